/*
 * Turns the automatic layout's drawn lines into the rows the line map editor stores. Each piece
 * becomes a section, and the sections go through the editor's own split, group and merge steps.
 * Connection rows are then derived from the sections, and each stop becomes a station row on the
 * section it lies on. laidOutPrefs copies the layout's size, raster and line width onto a base
 * preference record.
 */
#include "linemap/arrange/storedlines.h"

#include "linemap/editor/savesections.h"
#include "linemap/editor/storedform.h"

#include <set>
#include <tuple>

namespace corvetta {

namespace {

// The stored form of the line map editor; runs drawn twice are drawn once.
void normalise(QList<TLineSection> &sections)
{
    // Splitting comes first so that the duplicate check below compares the split pieces.
    splitSectionsAtEnds(sections);
    std::set<std::tuple<int, int, int, int>> seen;
    QList<TLineSection> once;
    for (const TLineSection &s : sections) {
        // The key is the same for both directions of a run: (4,0)→(0,0) and (0,0)→(4,0) both give
        // (0,0,4,0), ordered by x and then by y.
        const auto key = s.StartX < s.EndX || (s.StartX == s.EndX && s.StartY < s.EndY)
                             ? std::tuple(s.StartX, s.StartY, s.EndX, s.EndY)
                             : std::tuple(s.EndX, s.EndY, s.StartX, s.StartY);
        if (!seen.insert(key).second)
            continue;
        once.append(s);
    }
    sections = once;
    // Measures are brought up to date on the kept pieces before they are split and grouped again.
    for (TLineSection &s : sections)
        s.updateMeasures();
    splitSectionsAtEnds(sections);
    groupSections(sections);
    mergeSections(sections);
    // The direction is recomputed from the end points, and the change marks and old IDs are
    // cleared, so every section looks freshly saved.
    for (TLineSection &s : sections) {
        s.Degree = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
        s.Changes = 0;
        s.OldSectionID = 0;
        s.OldGroupID = 0;
    }
}

} // namespace

LineDrawing storedLine(const layout::DrawnLine &line)
{
    LineDrawing out;
    out.lineId = line.lineId;
    for (const QLine &piece : line.pieces) {
        TLineSection s;
        s.StartX = piece.x1();
        s.StartY = piece.y1();
        s.EndX = piece.x2();
        s.EndY = piece.y2();
        s.updateMeasures();
        out.sections.append(s);
    }
    normalise(out.sections);
    out.connections = connectionRowsOf(out.sections);
    for (const layout::StationStop &stop : line.stops) {
        // The layout puts every stop on its line.
        const int section = std::max(0, sectionOfStop(out.sections, stop.at, stop.direction * 45));
        // Section rows are numbered from 1 (SectionID = index + 1), hence section + 1.
        out.stations.append({out.lineId, section + 1, stop.stationId, stop.at.x(), stop.at.y()});
    }
    return out;
}

QList<LineDrawing> storedLines(const layout::MapLayout &map)
{
    QList<LineDrawing> out;
    for (const layout::DrawnLine &line : map.lines)
        out.append(storedLine(line));
    return out;
}

TLineMapPrefs laidOutPrefs(const TLineMapPrefs &base, const layout::MapLayout &map)
{
    TLineMapPrefs prefs = base;
    prefs.Width = map.width;
    prefs.Height = map.height;
    prefs.LineRasterWidth = map.raster;
    prefs.LineDrawWidth = map.lineWidth;
    return prefs;
}

} // namespace corvetta
