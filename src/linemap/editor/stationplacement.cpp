/*
 * Builds the station page's working list of one line's stations from the stored rows, and computes
 * positions for them on the line's sections. Single steps and clicks move one station, and path
 * positions measure how far along the drawn line a point lies. StationArranger places hidden
 * stations automatically and writes the results into its station list: it first reuses a station's
 * spot on other lines, then spaces stations evenly between entries that already have positions or
 * between those and the line's ends. Sections are numbered from 1 in TLineStation.SectionId and in
 * anchors, but from 0 in SectionHit.sectionIndex. Whether the list runs from the line's start or
 * from its end is judged from stations already placed; otherwise the askSwap callback decides, and
 * a missing callback counts as No.
 */
#include "linemap/editor/stationplacement.h"

#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvetta {

// --- building the working copy --------------------------------------------------------

QList<TLineStation> buildLineStations(const Tdm1 &dm, const Table &mapStations, int lineId)
{
    // Stops in the line's order; stable_sort keeps rows with an equal LineStationNumber in their
    // read order.
    QList<LineStationRow> stops = readRows<LineStationRow>(dm.cdsLineStations, {{&LineStationRow::LineID, lineId}});
    std::stable_sort(stops.begin(), stops.end(), [](const LineStationRow &a, const LineStationRow &b) {
        return a.LineStationNumber < b.LineStationNumber;
    });

    // The names of this line's stations only: a project may hold many thousands.
    QHash<int, QString> names;
    for (const LineStationRow &s : std::as_const(stops))
        names.insert(s.StationID, QString());
    {
        const ColumnReader idOf(dm.cdsStations, &StationNameRow::ID);
        const ColumnReader nameOf(dm.cdsStations, &StationNameRow::Station);
        // One pass over all station rows fills in names only for IDs already in the hash, so the
        // cost of lookups does not grow with this line.
        for (int r = 0; r < dm.cdsStations.rowCount(); ++r)
            if (const auto it = names.find(idOf(r)); it != names.end())
                *it = nameOf(r);
    }

    QHash<int, LineMapStationRow> placed; // the first row of each station of this line
    // Later rows for the same station are ignored, so a station this line shows twice on the map
    // takes the position of its first row.
    for (const LineMapStationRow &row :
         readRows<LineMapStationRow>(mapStations, {{&LineMapStationRow::LineID, lineId}}))
        if (!placed.contains(row.StationID))
            placed.insert(row.StationID, row);

    QList<TLineStation> out;
    QSet<int> seen;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const int id = stops.at(i).StationID;
        // A stop that repeats the previous stop's station is dropped. A later, non-adjacent visit
        // stays as its own entry: stops A, B, A, A, C give the entries A, B, A, C.
        if (i > 0 && stops.at(i - 1).StationID == id)
            continue;
        TLineStation s;
        s.StationID = id;
        s.StationName = names.value(id);
        const auto it = placed.constFind(id);
        if (it != placed.constEnd()) {
            s.Visible = true;
            s.SectionId = it->LineSectionID;
            s.X = clampMapValue(it->XPos);
            s.Y = clampMapValue(it->YPos);
        }
        // seen is tested before the insert, so only second and later visits are marked Recurrence;
        // in A, B, A, C only the second A is.
        s.Recurrence = seen.contains(id);
        seen.insert(id);
        out.append(s);
    }
    return out;
}

// Every map station row of another line, in table order, with coordinates clamped as for the open
// line.
QList<StationRow> otherLineStationRows(const Table &mapStations, int lineId)
{
    QList<StationRow> out;
    const RowReader<LineMapStationRow> read(mapStations);
    for (int r = 0; r < mapStations.rowCount(); ++r) {
        const LineMapStationRow row = read(r);
        if (row.LineID != lineId)
            out.append(
                {row.LineID, row.LineSectionID, row.StationID, clampMapValue(row.XPos), clampMapValue(row.YPos)});
    }
    return out;
}

// --- single steps ------------------------------------------------------------------------

void ActivateStation(QList<TLineStation> &stations, int idx, int x, int y, int sectionId)
{
    if (idx < 0 || idx >= stations.size())
        return;
    const QString name = stations.at(idx).StationName;
    // Every entry with the same name gets the position, so a station's recurrences stay on the
    // spot of its first visit.
    for (TLineStation &s : stations)
        if (s.StationName == name) {
            s.Visible = true;
            s.X = x;
            s.Y = y;
            s.SectionId = sectionId;
        }
}

void deactivateStation(QList<TLineStation> &stations, int idx)
{
    if (idx < 0 || idx >= stations.size())
        return;
    // Hides every entry with this name and resets its coordinates and section to −1; clampSection
    // and pathPosition then treat that section as the first.
    const QString name = stations.at(idx).StationName;
    for (TLineStation &s : stations)
        if (s.StationName == name) {
            s.Visible = false;
            s.X = s.Y = -1;
            s.SectionId = -1;
        }
}

// Both directions on the same axis as degree: 45 and 225 both give {45, 225}. A negative degree
// (no direction) gives an empty list.
QList<TDirection> directionsAlong(TDirection degree)
{
    if (degree < 0)
        return {};
    const int d = degree % 180;
    return {d, d + 180};
}

QPoint stepAlongSection(const TLineSection &s, int x, int y, TDirection dir, int pixels)
{
    // A step that is not along the section's axis, or a section without a direction, leaves the
    // point unchanged.
    const TDirection degree = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
    if (degree < 0 || (dir != degree && dir != oppositeOf(degree)))
        return {x, y};
    // The end the step heads for: End when stepping in the section's direction, Start when
    // stepping against it.
    const int endX = dir == degree ? s.EndX : s.StartX, endY = dir == degree ? s.EndY : s.StartY;
    int sx, sy;
    unitStepOf(dir, sx, sy);
    // Remaining distance to that end along the axis the section moves on (both axes are equal
    // on a diagonal).
    const int left = sx != 0 ? (endX - x) * sx : (endY - y) * sy;
    // The step stops at that end instead of passing it: on a section from x 0 to x 100, a point at
    // x 90 stepping 20 lands on x 100.
    if (pixels >= left)
        return {endX, endY};
    return {x + sx * pixels, y + sy * pixels};
}

std::optional<SectionHit> nearestSectionToClick(const QList<TLineSection> &sections, int px, int py)
{
    std::optional<SectionHit> best;
    for (int i = 0; i < sections.size(); ++i) {
        const NearestPoint p = NearestPointOnSection(sections.at(i).points(), px, py);
        // Sections at kStationClickDistance or farther are ignored. The strictly smaller distance
        // wins, so on a tie the earlier section keeps the hit.
        if (p.distance >= kStationClickDistance)
            continue;
        if (!best || p.distance < best->distance)
            best = SectionHit{i, p.x, p.y, p.distance};
    }
    return best;
}

// --- path positions -----------------------------------------------------------------------

int offsetInSection(const TLineSection &s, int x, int y)
{
    // On a diagonal the offset is the x difference times √2, rounded, so 10 cells across give 14;
    // on a straight section it is the distance along its one axis.
    if (isDiagonal(DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY)))
        return int(std::floor(std::abs(x - s.StartX) * std::sqrt(2.0) + 0.5));
    return std::abs(x - s.StartX) + std::abs(y - s.StartY);
}

qint64 lineLength(const QList<TLineSection> &sections)
{
    qint64 sum = 0;
    for (const TLineSection &s : sections)
        sum += sectionLength(s.points());
    return sum;
}

qint64 pathPosition(const QList<TLineSection> &sections, const TLineStation &station)
{
    if (sections.isEmpty())
        return 0;
    // A hidden station's −1, or any out-of-range value, is clamped onto the first or last section.
    const int k = std::clamp(station.SectionId, 1, int(sections.size()));
    qint64 sum = 0;
    for (int i = 1; i < k; ++i)
        sum += sectionLength(sections.at(i - 1).points());
    return sum + offsetInSection(sections.at(k - 1), station.X, station.Y);
}

// --- automatic arrangement --------------------------------------------------------------------

namespace {

// Division rounding toward minus infinity: −7 / 2 gives −4, where C++ division gives −3.
int floorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

StationArranger::StationArranger(const QList<TLineSection> &sections, QList<TLineStation> &stations,
                                 const QList<StationRow> &otherRows, int raster, AskSwap askSwap)
    : m_sections(sections), m_stations(stations), m_raster(std::max(1, raster)), m_askSwap(std::move(askSwap))
{
    // Maps a station ID to every point where another line shows that station.
    for (const StationRow &r : otherRows)
        m_others[r.StationID].append(QPoint(r.X, r.Y));
}

int StationArranger::clampSection(int sectionId) const
{
    return std::clamp(sectionId, 1, std::max(1, sectionCount()));
}

const TLineSection &StationArranger::section(int sectionId) const
{
    // Indexes m_sections directly, so at least one section must exist.
    return m_sections.at(clampSection(sectionId) - 1);
}

bool StationArranger::askSwap() const
{
    // The question carries the list's first and last names and the drawn line's start and end
    // points.
    SwapQuestion q;
    if (!m_stations.isEmpty()) {
        q.firstName = m_stations.first().StationName;
        q.lastName = m_stations.last().StationName;
    }
    if (!m_sections.isEmpty()) {
        q.firstAt = QPoint(m_sections.first().StartX, m_sections.first().StartY);
        q.lastAt = QPoint(m_sections.last().EndX, m_sections.last().EndY);
    }
    return m_askSwap ? m_askSwap(q) : false;
}

bool StationArranger::shownByOtherLines(int idx) const
{
    return m_others.contains(m_stations.at(idx).StationID);
}

std::optional<SectionHit> StationArranger::snapPoint(int stationId) const
{
    std::optional<SectionHit> best;
    const auto it = m_others.constFind(stationId);
    if (it == m_others.constEnd())
        return best;
    // Every point of every other line is tried against every section, with no distance limit,
    // unlike a click; the closest pair wins, and ties keep the first pair found.
    for (const QPoint &p : *it)
        for (int k = 0; k < m_sections.size(); ++k) {
            const NearestPoint n = NearestPointOnSection(m_sections.at(k).points(), p.x(), p.y());
            if (!best || n.distance < best->distance)
                best = SectionHit{k, n.x, n.y, n.distance};
        }
    return best;
}

bool StationArranger::hasPosition(int idx)
{
    TLineStation &s = m_stations[idx];
    // A recurrence never serves as an anchor, even when it is visible.
    if (s.Recurrence)
        return false;
    if (s.Visible)
        return true;
    // A hidden station that other lines show gets the snapped position written into its entry but
    // stays hidden; it can still serve as an anchor.
    if (const auto p = snapPoint(s.StationID)) {
        s.X = p->x;
        s.Y = p->y;
        s.SectionId = p->sectionIndex + 1;
        return true;
    }
    return false;
}

int StationArranger::prevStationWithPosition(int idx)
{
    // Returns the first entry before idx that has or gets a position. An idx beyond the list
    // starts from the last entry.
    for (int j = std::min(idx, int(m_stations.size())) - 1; j >= 0; --j)
        if (hasPosition(j))
            return j;
    return -1;
}

int StationArranger::nextStationWithPosition(int idx)
{
    for (int j = std::max(idx + 1, 0); j < m_stations.size(); ++j)
        if (hasPosition(j))
            return j;
    return -1;
}

bool StationArranger::stationNearStartOfLine(int idx, int percent) const
{
    const TLineStation &s = m_stations.at(idx);
    const qint64 limit = percent * lineLength(m_sections) / 100;
    const int k = clampSection(s.SectionId);
    qint64 sum = 0;
    for (int i = 1; i < k; ++i)
        sum += sectionLength(section(i).points());
    // When the sections before the station already exceed the limit, its own offset need not be
    // measured.
    if (sum > limit)
        return false;
    return sum + offsetInSection(section(k), s.X, s.Y) <= limit;
}

bool StationArranger::stationNearEndOfLine(int idx, int percent) const
{
    const TLineStation &s = m_stations.at(idx);
    const qint64 limit = percent * lineLength(m_sections) / 100;
    const int k = clampSection(s.SectionId);
    qint64 sum = 0;
    // Mirror of stationNearStartOfLine: full sections after the station's section, plus its
    // remaining distance to that section's end.
    for (int i = k + 1; i <= sectionCount(); ++i)
        sum += sectionLength(section(i).points());
    if (sum > limit)
        return false;
    const TLineSection &sec = section(k);
    int toEnd;
    if (isDiagonal(DirectionOf(sec.StartX, sec.StartY, sec.EndX, sec.EndY)))
        toEnd = int(std::floor(std::abs(s.X - sec.EndX) * std::sqrt(2.0) + 0.5));
    else
        toEnd = std::abs(s.X - sec.EndX) + std::abs(s.Y - sec.EndY);
    return sum + toEnd <= limit;
}

bool StationArranger::swapDirection(int a, int b) const
{
    const TLineStation &sa = m_stations.at(a), &sb = m_stations.at(b);
    const int ka = clampSection(sa.SectionId), kb = clampSection(sb.SectionId);
    // True when a lies after b along the drawn line. A later section decides first. On the same
    // section, a's larger x distance from the start decides; otherwise the y distance does, which
    // gives false on a horizontal section.
    if (ka != kb)
        return ka > kb;
    const TLineSection &s = section(ka);
    if (std::abs(sa.X - s.StartX) > std::abs(sb.X - s.StartX))
        return true;
    return std::abs(sa.Y - s.StartY) > std::abs(sb.Y - s.StartY);
}

bool StationArranger::orientationFrom(int idx)
{
    const int m = int(m_stations.size());
    const int fifth = m / 5;
    // fifth is a fifth of the list, rounded down; with 10 entries it is 2. An entry more than a
    // fifth from both list ends settles nothing, so the user is asked.
    if (idx > fifth) {
        if ((m - 1) - idx > fifth)
            return askSwap();
        // An entry near the list's end: if it lies within the first 14 % of the line, the list
        // runs backward; within the last 14 %, forward.
        if (stationNearStartOfLine(idx, 14))
            return true;
        if (stationNearEndOfLine(idx, 14))
            return false;
        return askSwap();
    }
    // An entry near the list's start: if it lies near the line's start, the list runs forward;
    // near the line's end, backward.
    if (stationNearStartOfLine(idx, 14))
        return false;
    if (stationNearEndOfLine(idx, 14))
        return true;
    return askSwap();
}

StationArranger::Anchor StationArranger::anchorOf(int idx) const
{
    const TLineStation &s = m_stations.at(idx);
    return {idx, clampSection(s.SectionId), s.X, s.Y};
}

StationArranger::Anchor StationArranger::lineStart(int idx) const
{
    // index names the list entry that belongs at the line's start; that entry's own position is
    // left unchanged.
    const TLineSection &s = m_sections.first();
    return {idx, 1, s.StartX, s.StartY};
}

StationArranger::Anchor StationArranger::lineEnd(int idx) const
{
    const TLineSection &s = m_sections.last();
    return {idx, sectionCount(), s.EndX, s.EndY};
}

qint64 StationArranger::pathDistance(const Anchor &t, const Anchor &u) const
{
    const TLineSection &st = section(t.sectionId);
    const bool diagonal = isDiagonal(DirectionOf(st.StartX, st.StartY, st.EndX, st.EndY));
    // Distance along the line from t to u, which callers pass with u not before t. On one section
    // it is the x difference times √2 rounded on a diagonal, the x difference if horizontal and
    // the y difference otherwise.
    if (t.sectionId == u.sectionId) {
        if (diagonal)
            return int(std::floor(std::abs(t.x - u.x) * std::sqrt(2.0) + 0.5));
        return st.StartY == st.EndY ? std::abs(t.x - u.x) : std::abs(t.y - u.y);
    }
    // Across sections: the rest of t's section, the full sections strictly between, and u's offset
    // into its own section.
    qint64 d = diagonal ? qint64(std::floor(std::abs(st.EndX - t.x) * std::sqrt(2.0) + 0.5))
                        : std::abs(st.EndX - t.x) + std::abs(st.EndY - t.y);
    for (int k = t.sectionId + 1; k < u.sectionId; ++k)
        d += sectionLength(section(k).points());
    return d + offsetInSection(section(u.sectionId), u.x, u.y);
}

// The Walker holds a 1-based section and the length summed before it since the walk began. It only
// moves forward, so calls that share a walker need non-decreasing offsets, as in distribute's gap
// loop.
SectionHit StationArranger::pointAt(Walker &w, qint64 offset) const
{
    // Advances while the offset lies past the current section; the last section keeps any excess,
    // which the clamp below then limits.
    while (w.sectionId < sectionCount() && sectionLength(section(w.sectionId).points()) < offset - w.sum) {
        w.sum += sectionLength(section(w.sectionId).points());
        ++w.sectionId;
    }
    const TLineSection &s = section(w.sectionId);
    const TDirection degree = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
    // Within the section (or at most the rest of the line beyond the last one).
    int z = int(std::clamp<qint64>(offset - w.sum, -(qint64(1) << 30), qint64(1) << 30));
    // On a diagonal, path length becomes cells per axis, keeping the sign: z 100 becomes
    // round(100/√2) = 71.
    if (isDiagonal(degree))
        z = int(std::floor(std::sqrt(double(z) * z / 2.0) + 0.5)) * (z < 0 ? -1 : 1);
    // Rounds to the nearest raster multiple, with halves going up: with raster 4, z 10 gives 12
    // and z 9 gives 8, and negative z rounds the same way.
    z = floorDiv(z + m_raster / 2, m_raster) * m_raster;
    // Never off the section: a point past its end (an offset beyond the end of the line, or a
    // section end off the raster) stays on the section.
    const int extent = std::max(std::abs(s.EndX - s.StartX), std::abs(s.EndY - s.StartY));
    z = std::clamp(z, 0, extent);
    int sx, sy;
    unitStepOf(degree, sx, sy);
    return {w.sectionId - 1, s.StartX + sx * z, s.StartY + sy * z, 0};
}

int StationArranger::recurrencesBetween(int a, int b, int except) const
{
    int n = 0;
    // Recurrences strictly between a and b, in either order, skipping except; they take no slot in
    // the spacing.
    for (int j = std::min(a, b) + 1; j < std::max(a, b); ++j)
        if (j != except && m_stations.at(j).Recurrence)
            ++n;
    return n;
}

void StationArranger::activate(int idx, const SectionHit &at)
{
    // SectionHit counts sections from 0, TLineStation from 1.
    ActivateStation(m_stations, idx, at.x, at.y, at.sectionIndex + 1);
}

void StationArranger::activateAt(int idx, const Anchor &at)
{
    ActivateStation(m_stations, idx, at.x, at.y, at.sectionId);
}

bool StationArranger::placeFromOtherLines(int idx)
{
    const auto p = snapPoint(m_stations.at(idx).StationID);
    if (!p)
        return false;
    activate(idx, *p);
    return true;
}

bool StationArranger::autoPlace(int c)
{
    const int m = int(m_stations.size());
    // Returns false only with no sections or with c out of range. A spot taken from other lines
    // comes before any interpolation.
    if (m_sections.isEmpty() || c < 0 || c >= m)
        return false;
    if (placeFromOtherLines(c))
        return true;

    const TLineSection &first = m_sections.first(), &last = m_sections.last();
    const int n = sectionCount();
    // The first entry goes to one end of the line; which end is judged from the next two entries
    // that have positions.
    if (c == 0) {
        const int s1 = nextStationWithPosition(0);
        const int s2 = s1 != -1 ? nextStationWithPosition(s1) : -1;
        bool swap;
        if (s1 == -1) {
            swap = askSwap();
        } else if (s2 == -1) {
            const TLineStation &e = m_stations.at(s1);
            // A single positioned entry that is the last one and sits exactly on the line's end
            // already shows the list runs forward, so no question is asked.
            const bool atEnd = s1 == m - 1 && e.SectionId == n && e.X == last.EndX && e.Y == last.EndY;
            swap = atEnd ? false : orientationFrom(s1);
        } else {
            // With two positioned entries, the list runs backward when the first of them lies
            // after the second along the line.
            swap = swapDirection(s1, s2);
        }
        activateAt(0, swap ? lineEnd(0) : lineStart(0));
        return true;
    }
    if (c == m - 1) {
        const int s1 = prevStationWithPosition(m - 1);
        const int s2 = s1 != -1 ? prevStationWithPosition(s1) : -1;
        bool swap;
        if (s1 == -1) {
            swap = askSwap();
        } else if (s2 == -1) {
            const TLineStation &e = m_stations.at(s1);
            const bool atStart = s1 == 0 && e.SectionId == 1 && e.X == first.StartX && e.Y == first.StartY;
            swap = atStart ? false : orientationFrom(s1);
        } else {
            swap = swapDirection(s2, s1);
        }
        activateAt(c, swap ? lineStart(c) : lineEnd(c));
        return true;
    }

    // A middle entry is interpolated between the nearest positioned entries before and after it in
    // the list.
    int t = prevStationWithPosition(c);
    int u = nextStationWithPosition(c);
    bool swap;
    if (t != -1 && u != -1) {
        swap = swapDirection(t, u);
        // After this, t is the anchor earlier along the drawn line and u the later one.
        if (swap)
            std::swap(t, u);
    } else if (u != -1) {
        const int u2 = nextStationWithPosition(u);
        swap = u2 != -1 ? swapDirection(u, u2) : orientationFrom(u);
        // In a reversed list c lies after u along the line, so u becomes the earlier anchor and
        // the line's end the later one.
        if (swap) {
            t = u;
            u = -1;
        }
    } else if (t != -1) {
        const int t0 = prevStationWithPosition(t);
        swap = t0 != -1 ? swapDirection(t0, t) : orientationFrom(t);
        if (swap) {
            u = t;
            t = -1;
        }
    } else {
        swap = askSwap();
    }
    // A missing anchor is the start or the end of the line, taken by the entry at that end
    // of the list; the entry itself keeps what it has.
    const Anchor ta = t != -1 ? anchorOf(t) : lineStart(swap ? m - 1 : 0);
    const Anchor ua = u != -1 ? anchorOf(u) : lineEnd(swap ? 0 : m - 1);

    const qint64 d = pathDistance(ta, ua);
    // Recurrences between the anchors take no slot, and max(1, …) keeps the divisor positive.
    const int count = std::max(1, std::abs(ua.index - ta.index) - recurrencesBetween(ta.index, ua.index, c));
    // Example: anchors at indexes 2 and 6, d 401, no recurrences: count 4 and spacing 100, so
    // entry 3 (steps 1) lands 100 past ta before raster rounding.
    const double spacing = double(d - 1) / count;
    const int steps = std::abs(c - ta.index) - recurrencesBetween(ta.index, c, -1);
    Walker w{ta.sectionId, 0};
    // The walker starts at the beginning of ta's section, so ta's own offset into that section is
    // added.
    const qint64 offset =
        qint64(std::floor(steps * spacing + 0.5)) + offsetInSection(section(ta.sectionId), ta.x, ta.y);
    activate(c, pointAt(w, offset));
    return true;
}

bool StationArranger::distribute()
{
    const int m = int(m_stations.size());
    if (m_sections.isEmpty() || m == 0)
        return false;
    // Asked once; the answer fixes the walking order for the whole run.
    const bool swap = askSwap();
    const int step = swap ? -1 : 1;
    const int begin = swap ? m - 1 : 0, end = swap ? -1 : m;

    // First, hidden entries shown by other lines take their snapped spots, in walking order.
    for (int i = begin; i != end; i += step)
        if (!m_stations.at(i).Visible)
            placeFromOtherLines(i);

    int lastIdx = -1;
    // The last non-recurrence entry after the first one; −1 for a one-entry list or when every
    // later entry is a recurrence.
    for (int i = m - 1; i >= 1; --i)
        if (!m_stations.at(i).Recurrence) {
            lastIdx = i;
            break;
        }
    // The list's first and last real entries go to the line's two ends, swapped for a backward
    // list, unless they are already visible.
    const int atStart = swap ? lastIdx : 0, atEnd = swap ? 0 : lastIdx;
    if (atStart != -1 && !m_stations.at(atStart).Visible)
        activateAt(atStart, lineStart(atStart));
    if (atEnd != -1 && !m_stations.at(atEnd).Visible)
        activateAt(atEnd, lineEnd(atEnd));

    struct Gap {
        int left, right, count;
        bool reversed;
    };
    QList<Gap> gaps;
    int left = begin, count = 0;
    // Walking order, skipping recurrences: each run of hidden entries closed by a visible one
    // becomes a gap between its two visible neighbours; hidden entries after the last visible one
    // form no gap.
    for (int i = begin + step; i != end; i += step) {
        const TLineStation &s = m_stations.at(i);
        if (s.Recurrence)
            continue;
        if (!s.Visible) {
            ++count;
        } else if (count > 0) {
            // reversed says whether the left neighbour lies after the right one along the line;
            // all gaps are judged before any is filled.
            gaps.append({left, i, count, swapDirection(left, i)});
            count = 0;
            left = i;
        } else {
            left = i;
        }
    }

    for (const Gap &g : gaps) {
        // Each gap is filled from the neighbour that is earlier along the line, so the walker only
        // moves forward.
        const int from = g.reversed ? g.right : g.left, to = g.reversed ? g.left : g.right;
        const int gapStep = g.reversed ? -step : step;
        const Anchor a = anchorOf(from), b = anchorOf(to);
        // Example: neighbours 300 apart with 2 hidden entries give spacing 100, placing them 100
        // and 200 past the first before raster rounding.
        const double spacing = double(pathDistance(a, b)) / (g.count + 1);
        const int base = offsetInSection(section(a.sectionId), a.x, a.y);
        Walker w{a.sectionId, 0};
        int k = 0;
        for (int i = from + gapStep; i != to; i += gapStep) {
            if (m_stations.at(i).Recurrence)
                continue;
            ++k;
            // The activation also moves every other entry with the same name, including the
            // recurrences skipped here.
            activate(i, pointAt(w, qint64(std::floor(k * spacing + 0.5)) + base));
        }
    }
    return true;
}

} // namespace corvetta
