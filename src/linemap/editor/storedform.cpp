#include "linemap/editor/storedform.h"

#include <QHash>
#include <QPoint>
#include <QSet>

#include <algorithm>
#include <deque>
#include <numeric>

namespace corvetta {

namespace {

QPoint startOf(const TLineSection &s)
{
    return {s.StartX, s.StartY};
}

QPoint endOf(const TLineSection &s)
{
    return {s.EndX, s.EndY};
}

quint64 pointKey(QPoint p)
{
    return (quint64(quint32(p.x())) << 32) | quint32(p.y());
}

void reverse(TLineSection &s)
{
    std::swap(s.StartX, s.EndX);
    std::swap(s.StartY, s.EndY);
    s.Degree = oppositeOf(s.Degree);
    s.Changes ^= SC_REVERSE;
}

int endsAt(const TLineSection &s, QPoint p)
{
    return (startOf(s) == p ? 1 : 0) + (endOf(s) == p ? 1 : 0);
}

// --- splitting ---------------------------------------------------------------------------------

// The straight line a section lies on: its direction reduced to the smallest whole step
// (a, b), pointing right or down, and the offset a·y − b·x shared by every point of the line.
struct LineKey {
    qint64 a = 0, b = 0, c = 0;
    bool operator==(const LineKey &o) const { return a == o.a && b == o.b && c == o.c; }
};
size_t qHash(const LineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.a, k.b, k.c);
}

bool directionOf(const TLineSection &s, qint64 &a, qint64 &b)
{
    qint64 dx = qint64(s.EndX) - s.StartX, dy = qint64(s.EndY) - s.StartY;
    if (dx == 0 && dy == 0)
        return false;
    const qint64 g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    dx /= g;
    dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) {
        dx = -dx;
        dy = -dy;
    }
    a = dx;
    b = dy;
    return true;
}

// The position of a point along a line of direction (a, b).
qint64 along(qint64 a, qint64 b, QPoint p)
{
    return a * p.x() + b * p.y();
}

// The end points strictly inside section s, from its start to its end.
using PointsOnLines = QHash<LineKey, QList<std::pair<qint64, QPoint>>>; // sorted by position

QList<QPoint> pointsInside(const TLineSection &s, const PointsOnLines &lines)
{
    QList<QPoint> inside;
    qint64 a, b;
    if (!directionOf(s, a, b))
        return inside;
    const auto it = lines.constFind({a, b, a * s.StartY - b * s.StartX});
    if (it == lines.constEnd())
        return inside;
    const qint64 t0 = along(a, b, startOf(s)), t1 = along(a, b, endOf(s));
    const qint64 lo = std::min(t0, t1), hi = std::max(t0, t1);
    const auto &onLine = *it;
    auto from = std::upper_bound(onLine.cbegin(), onLine.cend(), lo,
                                 [](qint64 v, const std::pair<qint64, QPoint> &e) { return v < e.first; });
    for (auto i = from; i != onLine.cend() && i->first < hi; ++i)
        inside.append(i->second);
    if (t0 > t1)
        std::reverse(inside.begin(), inside.end());
    return inside;
}

// The end points strictly inside section s when the sections run in too many directions for
// the lines to be indexed (only ever met in a damaged file).
QList<QPoint> pointsInsideByScan(const TLineSection &s, const QList<QPoint> &ends)
{
    QList<std::pair<qint64, QPoint>> found;
    for (const QPoint &p : ends)
        if (PointOnSection(s.points(), p.x(), p.y(), false)) {
            const qint64 dx = qint64(p.x()) - s.StartX, dy = qint64(p.y()) - s.StartY;
            found.append({dx * dx + dy * dy, p});
        }
    std::sort(found.begin(), found.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    QList<QPoint> inside;
    for (const auto &f : found)
        inside.append(f.second);
    return inside;
}

} // namespace

void splitSectionsAtEnds(QList<TLineSection> &sections)
{
    // Every end point where another section may be split. Splitting never makes a new one: a
    // part ends where an end point was, so each section ends up split at every end point strictly
    // inside it, in order from its start, whatever order the end points are met in.
    QList<QPoint> ends;
    QSet<quint64> seen;
    QSet<std::pair<qint64, qint64>> directions;
    for (const TLineSection &s : sections) {
        for (const QPoint p : {startOf(s), endOf(s)})
            if (!seen.contains(pointKey(p))) {
                seen.insert(pointKey(p));
                ends.append(p);
            }
        qint64 a, b;
        if (directionOf(s, a, b))
            directions.insert({a, b});
    }
    const bool indexed = directions.size() <= 8;
    PointsOnLines lines;
    if (indexed) {
        for (const auto &[a, b] : directions)
            for (const QPoint &p : ends)
                lines[{a, b, a * p.y() - b * p.x()}].append({along(a, b, p), p});
        for (auto &onLine : lines)
            std::sort(onLine.begin(), onLine.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    }

    QList<TLineSection> out;
    out.reserve(sections.size());
    for (const TLineSection &s : sections) {
        const QList<QPoint> cuts = indexed ? pointsInside(s, lines) : pointsInsideByScan(s, ends);
        if (cuts.isEmpty()) {
            out.append(s);
            continue;
        }
        TLineSection part = s;
        part.Changes |= SC_SPLIT;
        QPoint from = startOf(s);
        for (int k = 0; k <= cuts.size(); ++k) {
            const QPoint to = k < cuts.size() ? cuts[k] : endOf(s);
            TLineSection piece = part;
            piece.StartX = from.x();
            piece.StartY = from.y();
            piece.EndX = to.x();
            piece.EndY = to.y();
            piece.Length = sectionLength(piece.points());
            out.append(piece);
            from = to;
        }
    }
    sections = std::move(out);
}

void groupSections(QList<TLineSection> &sections)
{
    const int n = int(sections.size());
    // Which sections end at a point (in list order) and how many section ends meet there;
    // reversing a section changes neither.
    QHash<quint64, QList<int>> sectionsAt;
    QHash<quint64, int> endCount;
    for (int i = 0; i < n; ++i) {
        const QPoint a = startOf(sections[i]), b = endOf(sections[i]);
        sectionsAt[pointKey(a)].append(i);
        if (b != a)
            sectionsAt[pointKey(b)].append(i);
        ++endCount[pointKey(a)];
        ++endCount[pointKey(b)];
    }
    // The sections not yet in a group keep their order, so the first of them with an end at
    // a point is the one a scan of the rest of the list would meet first.
    QList<bool> grouped(n, false);
    const auto firstFreeAt = [&](QPoint p) {
        const auto it = sectionsAt.constFind(pointKey(p));
        if (it == sectionsAt.constEnd())
            return -1;
        for (int i : *it)
            if (!grouped[i])
                return i;
        return -1;
    };
    const auto othersAt = [&](QPoint p, int x, int y) {
        return endCount.value(pointKey(p)) - endsAt(sections[x], p) - endsAt(sections[y], p);
    };

    QList<TLineSection> out;
    out.reserve(n);
    int group = 1;
    for (int next = 0; next < n; ++group) {
        while (next < n && grouped[next])
            ++next;
        if (next >= n)
            break;
        std::deque<int> chain{next};
        grouped[next] = true;
        sections[next].Group = group;
        int first = next, last = next;
        bool ring = false;
        // Forward from the chain's end.
        for (;;) {
            const QPoint p = endOf(sections[last]);
            const int j = firstFreeAt(p);
            if (j < 0)
                break;
            if (endOf(sections[j]) == p)
                reverse(sections[j]);
            if (othersAt(p, last, j) > 0)
                break; // a junction
            sections[j].Group = group;
            grouped[j] = true;
            chain.push_back(j);
            last = j;
            if (startOf(sections[first]) == endOf(sections[last])) {
                ring = true;
                break;
            }
        }
        // Backward from the chain's start.
        while (!ring) {
            const QPoint p = startOf(sections[first]);
            const int j = firstFreeAt(p);
            if (j < 0)
                break;
            if (startOf(sections[j]) == p)
                reverse(sections[j]);
            if (othersAt(p, first, j) > 0)
                break;
            sections[j].Group = group;
            grouped[j] = true;
            chain.push_front(j);
            first = j;
            if (startOf(sections[first]) == endOf(sections[last]))
                break;
        }
        for (int i : chain)
            out.append(sections[i]);
    }
    sections = std::move(out);
}

void mergeSections(QList<TLineSection> &sections, QList<int> *newIndex)
{
    QList<TLineSection> out;
    out.reserve(sections.size());
    if (newIndex)
        newIndex->resize(sections.size());
    for (int p = 0; p < sections.size(); ++p) {
        const TLineSection &s = sections[p];
        if (!out.isEmpty()) {
            TLineSection &prev = out.last();
            if (prev.Group == s.Group && prev.Degree == s.Degree && endOf(prev) == startOf(s)) {
                prev.EndX = s.EndX;
                prev.EndY = s.EndY;
                prev.OldGroupID = s.OldGroupID;
                prev.Changes = s.Changes | SC_MODIFY;
                prev.Length = sectionLength(prev.points());
                if (newIndex)
                    (*newIndex)[p] = int(out.size()) - 1;
                continue;
            }
        }
        out.append(s);
        if (newIndex)
            (*newIndex)[p] = int(out.size()) - 1;
    }
    sections = std::move(out);
}

QList<TLineConnection> connectionRowsOf(const QList<TLineSection> &sections)
{
    const int n = int(sections.size());
    // The section ends at each point in scan order: section by section, start before end.
    QHash<quint64, QList<std::pair<int, bool>>> endsAtPoint;
    for (int i = 0; i < n; ++i) {
        endsAtPoint[pointKey(startOf(sections[i]))].append({i, false});
        endsAtPoint[pointKey(endOf(sections[i]))].append({i, true});
    }
    QList<TLineConnection> rows;
    const auto row = [&](int i, bool ending, QPoint p) {
        rows.append({i + 1, sections[i].Group, ending, p.x(), p.y()});
    };
    QSet<quint64> done;
    for (int i = 0; i < n; ++i) {
        for (const bool ending : {false, true}) {
            const QPoint p = ending ? endOf(sections[i]) : startOf(sections[i]);
            if (done.contains(pointKey(p)))
                continue;
            done.insert(pointKey(p));
            const QList<std::pair<int, bool>> &ends = endsAtPoint[pointKey(p)];
            if (ends.size() >= 3) {
                for (const auto &[section, end] : ends)
                    row(section, end, p);
            } else if (ends.size() == 2 && ends[0] == std::pair(0, false) && ends[1] == std::pair(n - 1, true)) {
                // The closing point of a ring line.
                row(0, false, p);
                row(n - 1, true, p);
            }
        }
    }
    return rows;
}

int sectionOfStop(const QList<TLineSection> &sections, QPoint at, TDirection direction)
{
    int any = -1;
    for (int i = 0; i < sections.size(); ++i) {
        if (!PointOnSection(sections[i].points(), at.x(), at.y(), true))
            continue;
        if (direction != kNoDirection && OrientationOf(sections[i].Degree) == OrientationOf(direction))
            return i;
        if (any < 0)
            any = i;
    }
    return any;
}

QHash<int, QList<SectionTarget>> normaliseSections(QList<TLineSection> &s)
{
    for (TLineSection &t : s)
        t.updateMeasures();
    splitSectionsAtEnds(s);
    groupSections(s);
    QHash<int, QList<SectionTarget>> targets;
    for (int i = 0; i < s.size(); ++i)
        if (s[i].OldSectionID > 0)
            targets[s[i].OldSectionID].append({i, s[i].MoveX, s[i].MoveY});
    QList<int> newIndex;
    mergeSections(s, &newIndex);
    for (auto &parts : targets) {
        QList<SectionTarget> renumbered;
        for (SectionTarget t : parts) {
            t.index = newIndex[t.index];
            const bool known = std::any_of(renumbered.cbegin(), renumbered.cend(),
                                           [&](const SectionTarget &o) { return o.index == t.index; });
            if (!known)
                renumbered.append(t);
        }
        parts = renumbered;
    }
    return targets;
}

} // namespace corvetta
