#pragma once

#include "linemap/geometry/geometry.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace corvetta {

class Table;
class Tdm1;

// Placing the stations of one line on its drawn sections: the rules of the station page,
// on explicit inputs so that they can be tested without a window.
//
// Sections are numbered 1 … n in list order (a station's SectionId refers to these numbers);
// stations are the line's stations in the order of its station list. A SectionId outside
// 1 … n (a placement the stored rows carry for a section the line no longer has) is read
// as the nearest existing section, so no rule ever reads past the list.

// --- building the working copy --------------------------------------------------------

// The stations of line `lineId` in the order of its station list (cdsLineStations by
// LineStationNumber), a station equal to the one just before it taken once, each visible
// where `mapStations` (the open map's rows, like cdsLineMapStations) places it for this line
// and off otherwise. A station that occurred earlier in the list is marked Recurrence.
// Positions are clamped to what a map holds. Reads the tables without changing their sort
// order.
QList<TLineStation> buildLineStations(const Tdm1 &dm, const Table &mapStations, int lineId);

// The rows of `mapStations` of every line except `lineId`, in the table's current order:
// where other lines of the map show their stations.
QList<StationRow> otherLineStationRows(const Table &mapStations, int lineId);

// --- single steps ------------------------------------------------------------------------

// Every entry named like entry `idx` (both occurrences of a station the line serves twice)
// becomes visible at (x, y) on section `sectionId`.
void ActivateStation(QList<TLineStation> &stations, int idx, int x, int y, int sectionId);
// Every entry named like entry `idx` is switched off (no section, no position).
void deactivateStation(QList<TLineStation> &stations, int idx);

// The two directions along a section of this degree, the first being degree mod 180
// (0 → 0 and 180, 45 → 45 and 225, …); empty for −1.
QList<TDirection> directionsAlong(TDirection degree);

// One step of a station from (x, y) along section `s` in direction `dir` by `pixels` on each
// axis the section extends along. A step that would pass the section's end point in that
// direction ends on it; at that end point the step does nothing. A direction that does not
// run along the section leaves the point where it is.
QPoint stepAlongSection(const TLineSection &s, int x, int y, TDirection dir, int pixels);

// A click on the map near the line: the section nearest to the click and the nearest point
// on it (rounded to whole pixels, not snapped to the raster). Only a distance below 30 pixels
// counts; on ties the first section in list order wins.
struct SectionHit {
    int sectionIndex = -1; // index in the section list (SectionId − 1)
    int x = 0, y = 0;
    double distance = 0;
};
inline constexpr double kStationClickDistance = 30.0;
std::optional<SectionHit> nearestSectionToClick(const QList<TLineSection> &sections, int px, int py);

// --- path positions -----------------------------------------------------------------------

// The distance of (x, y) from the start of section `s` along it: |dx| + |dy| on a horizontal
// or vertical section, ⌊|dx|·√2 + 0.5⌋ on a diagonal one.
int offsetInSection(const TLineSection &s, int x, int y);
// The line length: the sum of the section lengths.
qint64 lineLength(const QList<TLineSection> &sections);
// The distance of a placed station from the start of the line along the sections.
qint64 pathPosition(const QList<TLineSection> &sections, const TLineStation &station);

// --- automatic arrangement --------------------------------------------------------------------

// What the window shows while it asks whether the line runs against its station list: the
// name of the first station of the list in red (font size 10) at the start of the line and
// the name of the last one at the end of the line.
struct SwapQuestion {
    QString firstName;
    QPoint firstAt;
    QString lastName;
    QPoint lastAt;
    bool operator==(const SwapQuestion &) const = default;
};
// Asks "Change direction?"; true (Yes) means the line was drawn from the last station of
// the list towards the first.
using AskSwap = std::function<bool(const SwapQuestion &)>;

// "Auto" and "Distribute stations" on the working copy of one line. Stations that other lines
// of the map show are put at the point of this line nearest to those placements; the others
// are spread at equal distances along the line between stations that already have a position,
// snapped to the raster. Only `stations` changes; entries that stay off may receive a virtual
// position (X, Y, SectionId set, Visible left false).
class StationArranger {
public:
    // `otherRows`: where other lines of the map show stations (otherLineStationRows), in the
    // order ties are decided in. `raster`: the map's raster width R.
    StationArranger(const QList<TLineSection> &sections, QList<TLineStation> &stations,
                    const QList<StationRow> &otherRows, int raster, AskSwap askSwap);

    // Places entry `current`; returns whether it was placed (false only for a line without
    // sections or an index outside the list).
    bool autoPlace(int current);
    // Places every entry that is off. Asks the direction question once, always. Returns
    // false (and changes nothing) for a line without sections or stations.
    bool distribute();

    // --- the rules both commands are built from ---
    // The nearest entry before / after `idx` that has a position (a visible entry, or an
    // entry off this line that other lines show, which then receives its virtual position);
    // entries with Recurrence are skipped. −1 when there is none.
    int prevStationWithPosition(int idx);
    int nextStationWithPosition(int idx);
    // Whether the entry lies within Percent % of the line length from its start / its end.
    bool stationNearStartOfLine(int idx, int percent) const;
    bool stationNearEndOfLine(int idx, int percent) const;
    // Whether entry b (later in the list) lies before entry a along the drawn line.
    bool swapDirection(int a, int b) const;
    // The direction deduced from the single placed entry `idx`, asking when it cannot tell.
    bool orientationFrom(int idx);
    // Whether other lines show the station of entry `idx`.
    bool shownByOtherLines(int idx) const;
    // The point of this line nearest to where other lines show the station: the smallest
    // distance over every such row and every section wins, the first on ties. No limit.
    std::optional<SectionHit> snapPoint(int stationId) const;
    // The question, with the names and points the window shows while it is asked.
    bool askSwap() const;

private:
    struct Anchor {
        int index = -1;
        int sectionId = 1;
        int x = 0, y = 0;
    };
    // Walks along the sections from the start of one section, keeping its place, so that
    // points at growing offsets are found without starting over.
    struct Walker {
        int sectionId = 1;
        qint64 sum = 0;
    };

    const TLineSection &section(int sectionId) const;
    int clampSection(int sectionId) const;
    int sectionCount() const { return int(m_sections.size()); }
    Anchor anchorOf(int idx) const;
    Anchor lineStart(int idx) const;
    Anchor lineEnd(int idx) const;
    qint64 pathDistance(const Anchor &t, const Anchor &u) const;
    SectionHit pointAt(Walker &w, qint64 offset) const;
    int recurrencesBetween(int a, int b, int except) const;
    bool hasPosition(int idx);
    void activate(int idx, const SectionHit &at);
    void activateAt(int idx, const Anchor &at);
    bool placeFromOtherLines(int idx);

    const QList<TLineSection> &m_sections;
    QList<TLineStation> &m_stations;
    QHash<int, QList<QPoint>> m_others; // station → where other lines show it, in row order
    int m_raster;
    AskSwap m_askSwap;
};

} // namespace corvetta
