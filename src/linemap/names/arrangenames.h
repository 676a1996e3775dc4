#pragma once

// Arranging the names of a stored line map: the rows namearrangement.h chooses are written
// into the map's station text rows (lmisp_<id>.ptf), transfer station text rows
// (lmimsp_<id>.ptf) and label shifts (line_map_line_text_offset.ptf), the map image is drawn
// again, and the rows that were there before are kept so that the arrangement can be undone
// until something else changes them.

#include "base/result.h"
#include "linemap/names/namearrangement.h"
#include "storage/table.h"

#include <QList>

namespace corvetta {

class MapRows;
class Tdm1;

// The rows an arrangement replaced and the rows it wrote, for undoing it.
struct ArrangedNamesUndo {
    int lineMapId = -1;
    QList<Row> stationTextsBefore, stationTextsAfter;   // the map's station text rows
    QList<Row> transferTextsBefore, transferTextsAfter; // its transfer station text rows
    QList<Row> labelShiftsBefore, labelShiftsAfter;     // its rows of the label shift table
    bool isValid() const { return lineMapId >= 0; }
};

// What arranging did (the result says what the user is told, in order, one line a message).
struct ArrangedNames {
    NameArrangement arrangement; // the collisions before and after, the rows changed
    ArrangedNamesUndo undo;      // valid when rows were written
    // The same for one box: what was done, in a few sentences, with the names that found no
    // free place (arrangement.after) to be listed under it; and what else reading the map and
    // writing its image said (nothing when all went well).
    QString summary;
    QStringList notes;
};

// Writes the rows of an arrangement into the tables: the station text rows and transfer
// station text rows of `rows`, the label shifts of the data module. No file is written.
void applyNameArrangement(Tdm1 &dm, MapRows &rows, const NameArrangement &arrangement);

// Arranges the names of map `lineMapId`, reading its settings and its own rows from the
// project's files first. Fails, writing nothing, when the map cannot be read; a file that
// cannot be written is reported, and the rows stay as they were, in memory and on disk.
ResultOf<ArrangedNames> arrangeNames(Tdm1 &dm, int lineMapId);
// The same on rows already read (an open map's): `rows` change with the files. With `movable`
// only the names it takes are placed anew.
ResultOf<ArrangedNames> arrangeNames(Tdm1 &dm, const TLineMapPrefs &prefs, MapRows &rows,
                                     const NameFilter &movable = {});

// Draws the stored map as the editor writes its image when a page is saved, and writes it.
Result writeStoredMapImage(Tdm1 &dm, const TLineMapPrefs &prefs, const MapRows &rows);

// Puts back the rows an arrangement replaced. Refused, changing nothing, when the rows were
// changed since the arrangement wrote them.
Result undoArrangeNames(Tdm1 &dm, const ArrangedNamesUndo &undo);
Result undoArrangeNames(Tdm1 &dm, const TLineMapPrefs &prefs, MapRows &rows, const ArrangedNamesUndo &undo);

// The names of map `lineMapId` that collide, changing nothing. Fails when the map cannot be
// read.
ResultOf<QList<NameCollision>> findMapNameCollisions(Tdm1 &dm, int lineMapId);

} // namespace corvetta
