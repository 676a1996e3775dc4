#pragma once

#include "linemap/geometry/geometry.h"
#include "linemap/layout/stages.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"

#include <QList>

namespace corvetta {

// One line of the map in the form the line map editor stores after "Save changes".
struct LineDrawing {
    int lineId = 0;
    QList<TLineSection> sections; // SectionID = index + 1
    QList<TLineConnection> connections;
    QList<LineMapStationRow> stations;
};

// A line of the automatic layout in the stored form: its pieces split, grouped and merged as
// the editor saves them, and its stops as station rows on the sections they lie on (along the
// direction they prefer where there is one).
LineDrawing storedLine(const layout::DrawnLine &line);
QList<LineDrawing> storedLines(const layout::MapLayout &map);

// The preference record of the laid-out map: `base` with the map's size, raster and line width.
TLineMapPrefs laidOutPrefs(const TLineMapPrefs &base, const layout::MapLayout &map);

} // namespace corvetta
