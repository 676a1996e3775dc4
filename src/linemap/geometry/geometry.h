#pragma once

#include "linemap/prefs/linemapprefs.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

namespace corvetta {

class MapRows;
class Table;
class Tdm1;

// The largest coordinate, shift or distance a map holds, in map pixels, and the largest
// text angle in degrees either way. Values read from files are clamped to them before they
// are drawn.
inline constexpr int kMaxMapCoordinate = 1000000;
inline constexpr int kMaxTextAngle = 360;
inline int clampMapValue(int v)
{
    return std::clamp(v, -kMaxMapCoordinate, kMaxMapCoordinate);
}
inline int clampTextAngle(int v)
{
    return std::clamp(v, -kMaxTextAngle, kMaxTextAngle);
}

// A compass bearing on the screen (0 up, 90 right, y grows downward); −1: no direction yet.
// Only 0, 45, …, 315 and −1 occur.
using TDirection = int;
inline constexpr TDirection kNoDirection = -1;

// A straight run of a line between two points.
struct SectionPoints {
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

TDirection DirectionOf(int x1, int y1, int x2, int y2);
// The opposite bearing; −1 stays −1.
TDirection oppositeOf(TDirection direction);
// Whether a direction is one of the four diagonals.
bool isDiagonal(TDirection direction);
// The orientation class of a direction (WE for 90/270, NS for 0/180, NWSE for 135/315,
// SWNE for 45/225); WE for −1.
TAlignment OrientationOf(TDirection direction);
// The unit step of a direction: each component −1, 0 or 1.
void unitStepOf(TDirection direction, int &sx, int &sy);
// Whether (px, py) lies on the section: collinear and between the end points, the end
// points included (inclusive) or not (strict: strictly inside on every axis it extends).
bool PointOnSection(const SectionPoints &s, int px, int py, bool inclusive);
struct NearestPoint {
    double distance;
    int x, y;
};
// The point of the section nearest to (px, py), never outside the section.
NearestPoint NearestPointOnSection(const SectionPoints &s, int px, int py);
// |dx| for horizontal, |dy| for vertical, floor(|dx|·√2 + 0.5) for diagonal sections.
int sectionLength(const SectionPoints &s);

// --- the editor's working copies of one line ------------------------------------------------

enum TSectionChange : unsigned { SC_REVERSE = 1, SC_MOVE = 2, SC_MODIFY = 4, SC_SPLIT = 8 };
using TSectionChanges = unsigned; // a set of TSectionChange bits

// One section of the line being edited; list position = SectionID − 1.
struct TLineSection {
    int Group = 0;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    int Length = 0;
    TDirection Degree = kNoDirection;
    int OldSectionID = 0; // 0: drawn in this editing pass
    int OldGroupID = 0;
    TSectionChanges Changes = 0;
    int MoveX = 0, MoveY = 0; // displacement since the line was opened

    SectionPoints points() const { return {StartX, StartY, EndX, EndY}; }
    // Recomputes Length and Degree from the end points.
    void updateMeasures();
    bool operator==(const TLineSection &) const = default;
};

// One station of the line being edited, in the line's travelling order.
struct TLineStation {
    int StationID = 0;
    QString StationName;
    int SectionId = -1; // LineSectionID, −1 when the station is off this map
    bool Visible = false;
    int X = -1, Y = -1;
    bool Recurrence = false; // a later occurrence of a station the line serves twice
    bool operator==(const TLineStation &) const = default;
};

// One section end at a connection point (a branch or the closing point of a ring).
struct TLineConnection {
    int Section = 0;
    int Group = 0;
    bool Ending = false; // true: the section's end point, false: its start point
    int X = 0, Y = 0;
    bool operator==(const TLineConnection &) const = default;
};

struct TMultiStation {
    int StationID = 0;
    QString StationName;
    bool operator==(const TMultiStation &) const = default;
};

// A chain of consecutive sections (a group) of the line being edited.
struct TGroupInfo {
    int GroupID = 0;
    int FirstSection = 0; // section IDs, inclusive
    int LastSection = 0;
    bool Ring = false; // the chain closes on its own first start
    bool operator==(const TGroupInfo &) const = default;
};

// The resolved text placement of one station being drawn.
struct TStationTextPrefs {
    int X = 0, Y = 0; // anchor point (already zoomed when drawing)
    TDirection LineDegree = kNoDirection;
    quint8 Position = ABOVE;
    int OffsetX = 0, OffsetY = 0;
    quint8 TextDirection = DIRTOP;
    int Rotation = 0;
    QString Text;
    bool operator==(const TStationTextPrefs &) const = default;
};

// --- text preferences --------------------------------------------------------------------

// The individual station text rows of one map (a table like cdsLineMapIndividualStationPrefs)
// and the section degrees of its lines, gathered once so that many stations resolve without
// searching the tables again. Reads the tables without changing their sort order.
class StationTextPrefsLookup {
public:
    StationTextPrefsLookup() = default;
    // The data module's station text rows (cdsLineMapIndividualStationPrefs) and the sections
    // of map `lineMapId`.
    StationTextPrefsLookup(const Tdm1 &dm, int lineMapId);
    // The station text rows of `rows` and the sections of its map.
    StationTextPrefsLookup(const Tdm1 &dm, const MapRows &rows);
    // The station text rows of `stationPrefs` and the sections of map `lineMapId`.
    StationTextPrefsLookup(const Tdm1 &dm, int lineMapId, const Table &stationPrefs);

    // Degree of a section of a line on this map; −1 when there is no such section.
    TDirection sectionDegree(int lineId, int sectionId) const;
    // Type 0 (station), then type 1 (section), then type 2 (orientation class of the
    // section), then the map's record for that class; the first that exists wins.
    // Fills everything except X, Y and Text. Without `withStationRow` the station's own row
    // (type 0) is passed over: what the station resolves to without a row of its own.
    TStationTextPrefs resolve(const TLineMapPrefs &prefs, int lineId, int stationId, int sectionId,
                              bool withStationRow = true) const;

    // Changing what the lookup holds (the editor's working copy): the station text rows all
    // at once, the section degrees line by line.
    void setStationPrefs(const Table &stationPrefs);
    void clearSectionDegrees(int lineId);
    void setSectionDegree(int lineId, int sectionId, TDirection degree);

private:
    static quint64 key(int lineId, int type, int value);
    static quint64 sectionKey(int lineId, int sectionId);
    void readSections(const Tdm1 &dm, int lineMapId);
    QHash<quint64, TStationDirectionPrefs> m_individual;
    QHash<quint64, int> m_degrees;
};

// The text placement of station `stationId` of line `lineId`, placed at (x, y) on section
// `sectionId` of map `lineMapId`, with the station's name as Text. The first form reads the
// data module's station text rows, the second those of an open map.
TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y);
TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, const MapRows &rows, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y);

// --- transfer stations ------------------------------------------------------------------

// One row of cdsLineMapStations.
struct StationRow {
    int LineID = 0;
    int SectionID = 0;
    int StationID = 0;
    int X = 0, Y = 0;
};

enum class StationKind { Single, Point, Parallel, Spread };

struct StationGroup {
    StationKind kind = StationKind::Single;
    int first = 0; // index of the group's first row
    int count = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int reference = 0;                // index of the row whose line and section place the name
    TDirection degree = kNoDirection; // degree of the reference row's section
};

// Whether a group drawn as a point transfer station looks exactly like a single station.
bool pointLooksSingle(const TLineMapPrefs &prefs);

// Classifies the rows [first, first + count) of one station (in line order) as single,
// point, parallel or spread transfer station and picks the row that places the name.
// `degreeOf(lineId, sectionId)` gives the degree of a row's section.
template <typename DegreeOf>
StationGroup classifyStationGroup(const QList<StationRow> &rows, int first, int count, const TLineMapPrefs &prefs,
                                  DegreeOf &&degreeOf);

// The station rows of a map in (StationID, LineID) order, leaving out the rows of `skipLineId`
// (the line open in the editor; −1 for none): of a table like cdsLineMapStations, of an open
// map's rows, or of the data module's cdsLineMapStations. Reads without changing the sort order.
QList<StationRow> stationRowsByStation(const Table &stations, int skipLineId = -1);
QList<StationRow> stationRowsByStation(const MapRows &rows, int skipLineId = -1);
QList<StationRow> stationRowsByStation(const Tdm1 &dm, int skipLineId = -1);
// Splits rows in (StationID, LineID) order into classified groups.
QList<StationGroup> classifyStations(const QList<StationRow> &rows, const TLineMapPrefs &prefs,
                                     const StationTextPrefsLookup &lookup);

// Which side of its line a name stands on, for choosing the outer row of a parallel
// transfer station: true for below/right (Position 1; 3 in the WE class; 2 and 3 elsewhere).
bool positionIsFarSide(TAlignment cls, int position);

// --- template definition -----------------------------------------------------------------

template <typename DegreeOf>
StationGroup classifyStationGroup(const QList<StationRow> &rows, int first, int count, const TLineMapPrefs &prefs,
                                  DegreeOf &&degreeOf)
{
    StationGroup g;
    g.first = first;
    g.count = count;
    const StationRow &r0 = rows.at(first);
    g.minX = g.maxX = r0.X;
    g.minY = g.maxY = r0.Y;
    g.reference = first;
    TDirection prevDegree = degreeOf(r0.LineID, r0.SectionID);
    g.degree = prevDegree;
    bool parallel = prefs.MultiStationRoundParallel;
    for (int i = first + 1; i < first + count; ++i) {
        const StationRow &r = rows.at(i);
        g.minX = std::min(g.minX, r.X);
        g.maxX = std::max(g.maxX, r.X);
        g.minY = std::min(g.minY, r.Y);
        g.maxY = std::max(g.maxY, r.Y);
        const TDirection d = degreeOf(r.LineID, r.SectionID);
        if (parallel) {
            const bool diagonal = isDiagonal(prevDegree);
            parallel = d % 180 == prevDegree % 180 && (diagonal || g.minY == g.maxY || g.minX == g.maxX);
            if (parallel && diagonal)
                parallel = qint64(g.maxX) - g.minX == qint64(g.maxY) - g.minY;
        }
        if (parallel) {
            // The name goes beside the outermost line, on the side the map puts names.
            const TAlignment cls = OrientationOf(prevDegree);
            const bool far = positionIsFarSide(cls, prefs.aStationDirectionPrefs[cls].Position);
            const StationRow &ref = rows.at(g.reference);
            const int refV = cls == NS ? ref.X : ref.Y;
            const int v = cls == NS ? r.X : r.Y;
            // Ties go to the later row, so that a point transfer station names its last line.
            if (far ? v >= refV : v <= refV) {
                g.reference = i;
                g.degree = d;
            }
        } else {
            g.reference = i;
            g.degree = d;
        }
        prevDegree = d;
    }
    if (count == 1) {
        g.kind = StationKind::Single;
    } else if (g.minX == g.maxX && g.minY == g.maxY) {
        g.kind = StationKind::Point;
        const StationRow &last = rows.at(first + count - 1);
        g.reference = first + count - 1;
        g.degree = degreeOf(last.LineID, last.SectionID);
    } else {
        g.kind = parallel ? StationKind::Parallel : StationKind::Spread;
    }
    return g;
}

} // namespace corvetta
