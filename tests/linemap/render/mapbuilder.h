#pragma once

#include "linemap/geometry/geometry.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

namespace corvetta::test {

// Fills the tables of one line map from points, as the editor would have stored them: the
// map-wide tables in the data module, the map's own rows in `rows`.
struct MapBuilder {
    explicit MapBuilder(Tdm1 &module) : dm(module) {}

    Tdm1 &dm;
    int mapId = 1;
    QHash<int, QList<QPoint>> points; // line → its section end points in order
    MapRows rows{dm};

    void station(int id, const QString &name) { appendStation(dm, {id, name}); }

    // A line through the points; `color` gives it a colour of its own in the project.
    void line(int id, const QString &name, const QList<QPoint> &pts, QColor color = QColor())
    {
        appendLine(dm, {id, name});
        if (color.isValid())
            appendLineGraphic(dm, {id, color.red(), color.green(), color.blue()});
        appendLineMapLine(dm, {.LineMapID = mapId, .LineID = id});
        for (int i = 1; i < pts.size(); ++i) {
            const QPoint a = pts[i - 1], b = pts[i];
            appendLineMapLineSection(
                dm, {mapId, id, i, 1, 0, a.x(), a.y(), b.x(), b.y(), DirectionOf(a.x(), a.y(), b.x(), b.y())});
        }
        points.insert(id, pts);
    }

    // Places a station of a line on the first section of the line that holds the point.
    void place(int lineId, int stationId, int x, int y)
    {
        const QList<QPoint> pts = points.value(lineId);
        int section = 1;
        for (int i = 1; i < pts.size(); ++i)
            if (PointOnSection({pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y()}, x, y, true)) {
                section = i;
                break;
            }
        appendLineMapStation(rows.stations, {lineId, section, stationId, x, y});
    }

    void labelVisible(int lineId, bool start, bool end)
    {
        appendLineMapLineTextVisible(dm, {mapId, lineId, start, end, false});
    }
};

} // namespace corvetta::test
