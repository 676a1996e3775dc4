#include "linemap/layout/bundles.h"
#include "linemap/layout/layout.h"
#include "linemap/layout/linegraph.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace corvetta::layout {

namespace {

int sign(qint64 v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int orient(QPoint a, QPoint b, QPoint c)
{
    return sign(qint64(b.x() - a.x()) * (c.y() - a.y()) - qint64(b.y() - a.y()) * (c.x() - a.x()));
}

bool within(QPoint p, QPoint a, QPoint b)
{
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y() &&
           p.y() <= std::max(a.y(), b.y());
}

// Whether two segments share more than the point `allowed` (which may be a common end).
bool clash(QPoint a, QPoint b, QPoint c, QPoint d, const QSet<quint64> &allowed)
{
    const auto key = [](QPoint p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 == 0 && o2 == 0) {
        // Collinear: overlapping over a stretch always clashes; touching at one point only
        // where that point is a station both end at.
        QList<QPoint> shared;
        for (const QPoint p : {a, b})
            if (within(p, c, d))
                shared.append(p);
        for (const QPoint p : {c, d})
            if (within(p, a, b) && !shared.contains(p))
                shared.append(p);
        if (shared.isEmpty())
            return false;
        if (shared.size() > 1)
            return true;
        return !allowed.contains(key(shared.first()));
    }
    if (o1 * o2 > 0 || o3 * o4 > 0)
        return false;
    // They meet at one point: fine only at a station both paths end at.
    QPoint at;
    if (o1 == 0)
        at = c;
    else if (o2 == 0)
        at = d;
    else if (o3 == 0)
        at = a;
    else if (o4 == 0)
        at = b;
    else
        return true; // a proper crossing
    return !allowed.contains(key(at));
}

} // namespace

QStringList checkLayout(const Input &input, const MapLayout &map)
{
    QStringList problems;
    const LineGraph g = buildLineGraph(input);
    const int cell = std::max(1, map.cell);
    QHash<int, QPoint> centre;
    for (const auto &[id, p] : map.centres)
        centre.insert(id, p);

    // Stations on grid nodes, one each.
    QHash<quint64, int> taken;
    bool haveOrigin = false;
    QPoint origin;
    for (const auto &[id, p] : map.centres) {
        if (!haveOrigin) {
            origin = p;
            haveOrigin = true;
        }
        if ((p.x() - origin.x()) % cell != 0 || (p.y() - origin.y()) % cell != 0)
            problems.append(QStringLiteral("Station %1 does not stand on a grid node").arg(id));
        const quint64 key = (quint64(quint32(p.x())) << 32) | quint32(p.y());
        if (taken.contains(key))
            problems.append(QStringLiteral("Stations %1 and %2 stand on one grid node").arg(taken.value(key)).arg(id));
        else
            taken.insert(key, id);
    }

    // Every station of every line drawn, on its line, neighbours a cell apart.
    QHash<int, const LineDrawing *> drawingOf;
    for (const LineDrawing &d : map.lines)
        drawingOf.insert(d.lineId, &d);
    for (const GraphEdge &e : g.edges) {
        if (!g.isStation(e.a) || !g.isStation(e.b))
            continue;
        const int a = g.stationIds[size_t(e.a)], b = g.stationIds[size_t(e.b)];
        if (!centre.contains(a) || !centre.contains(b))
            continue;
        const QPoint d = centre.value(a) - centre.value(b);
        if (std::max(std::abs(d.x()), std::abs(d.y())) < cell)
            problems.append(QStringLiteral("Neighbouring stations %1 and %2 are less than a cell apart").arg(a).arg(b));
    }
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        if (g.isStation(s) && !g.incident[size_t(s)].empty() && !centre.contains(g.stationIds[size_t(s)]))
            problems.append(QStringLiteral("Station %1 is lost").arg(g.stationIds[size_t(s)]));
    for (int li = 0; li < int(g.lineIds.size()); ++li) {
        QSet<int> stations;
        for (const GraphEdge &e : g.edges)
            if (std::binary_search(e.lines.begin(), e.lines.end(), li))
                for (int s : {e.a, e.b})
                    if (g.isStation(s))
                        stations.insert(g.stationIds[size_t(s)]);
        const int lineId = g.lineIds[size_t(li)];
        const LineDrawing *d = drawingOf.value(lineId);
        if (!d) {
            if (!stations.isEmpty())
                problems.append(QStringLiteral("Line %1 is lost").arg(lineId));
            continue;
        }
        QSet<int> rowed;
        for (const LineMapStationRow &r : d->stations) {
            rowed.insert(r.StationID);
            const int k = r.LineSectionID - 1;
            if (k < 0 || k >= d->sections.size() || !PointOnSection(d->sections[k].points(), r.XPos, r.YPos, true))
                problems.append(
                    QStringLiteral("Station %1 of line %2 does not lie on its section").arg(r.StationID).arg(lineId));
        }
        QList<int> sorted(stations.begin(), stations.end());
        std::sort(sorted.begin(), sorted.end());
        for (int s : sorted)
            if (!rowed.contains(s))
                problems.append(QStringLiteral("Station %1 of line %2 is lost").arg(s).arg(lineId));
        for (const TLineSection &s : d->sections) {
            const int dx = s.EndX - s.StartX, dy = s.EndY - s.StartY;
            if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) ||
                s.Degree != DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY))
                problems.append(
                    QStringLiteral("A section of line %1 runs in none of the eight directions").arg(lineId));
        }
    }

    // Paths between stations: clear of each other, meeting only at the stations they share.
    // The ways of a station with many neighbours share their first part, up to the junction
    // point where they part: there, and only between ways of that station, they may overlap.
    const auto pointKey = [](QPoint p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    QHash<quint64, int> junctionPoints; // → the station whose ways part there
    for (const auto &[station, p] : map.junctions)
        junctionPoints.insert(pointKey(p), station);
    // How many points from the start a path runs on its station's shared way: up to the last
    // of that station's junction points it passes before anything else.
    const auto sharedUpTo = [&](const QList<QPoint> &p, int station) {
        int upTo = 0;
        for (int k = 1; k + 1 < p.size(); ++k) {
            const auto it = junctionPoints.constFind(pointKey(p[k]));
            if (it == junctionPoints.constEnd())
                continue;
            if (*it != station)
                break;
            upTo = k;
        }
        return upTo;
    };
    struct Seg {
        int path;
        QPoint a, b;
        int sharedBy; // the station whose shared way this is part of, or 0
    };
    std::vector<Seg> segs;
    for (int i = 0; i < map.paths.size(); ++i) {
        const EdgePath &path = map.paths[i];
        const QList<QPoint> &p = path.points;
        QList<QPoint> back = p;
        std::reverse(back.begin(), back.end());
        const int head = sharedUpTo(p, path.from), tail = int(p.size()) - 1 - sharedUpTo(back, path.to);
        for (int k = 0; k + 1 < p.size(); ++k)
            if (p[k] != p[k + 1])
                segs.push_back({i, p[k], p[k + 1], k < head ? path.from : (k >= tail ? path.to : 0)});
    }
    QHash<quint64, QList<int>> segsAt; // by cell of the segment's start
    const auto cellKey = [&](int cx, int cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); };
    for (int i = 0; i < int(segs.size()); ++i) {
        const QPoint lo(std::min(segs[size_t(i)].a.x(), segs[size_t(i)].b.x()),
                        std::min(segs[size_t(i)].a.y(), segs[size_t(i)].b.y()));
        segsAt[cellKey(qFloor(double(lo.x()) / cell), qFloor(double(lo.y()) / cell))].append(i);
    }
    // Where the input's own stretches cross, their paths cross too.
    QSet<quint64> crossingPoints;
    for (const QPoint &p : map.crossings)
        crossingPoints.insert((quint64(quint32(p.x())) << 32) | quint32(p.y()));
    // Where a station's ways part, they meet too.
    for (const auto &[station, p] : map.junctions)
        crossingPoints.insert(pointKey(p));
    int crossings = 0;
    for (int i = 0; i < int(segs.size()); ++i) {
        const Seg &s = segs[size_t(i)];
        const int cx = qFloor(double(std::min(s.a.x(), s.b.x())) / cell),
                  cy = qFloor(double(std::min(s.a.y(), s.b.y())) / cell);
        for (int ox = -1; ox <= 1; ++ox)
            for (int oy = -1; oy <= 1; ++oy)
                for (int j : segsAt.value(cellKey(cx + ox, cy + oy))) {
                    if (j <= i || segs[size_t(j)].path == s.path)
                        continue;
                    const Seg &t = segs[size_t(j)];
                    if (s.sharedBy != 0 && s.sharedBy == t.sharedBy)
                        continue;
                    const EdgePath &ps = map.paths[s.path], &pt = map.paths[t.path];
                    QSet<quint64> allowed = crossingPoints;
                    for (int id : {ps.from, ps.to})
                        if (id == pt.from || id == pt.to) {
                            const QPoint c = centre.value(id);
                            allowed.insert((quint64(quint32(c.x())) << 32) | quint32(c.y()));
                        }
                    if (clash(s.a, s.b, t.a, t.b, allowed))
                        ++crossings;
                }
    }
    if (crossings > 0)
        problems.append(QStringLiteral("%1 places where the paths between stations cross or overlap").arg(crossings));

    // The circular order of the neighbours round each station.
    // Ways that leave a station together are told apart where they part: clockwise from the
    // way back to the station.
    QHash<int, QList<std::pair<int, int>>>
        leaving; // station → (neighbour, direction it leaves in, × 8 + where it parts)
    const auto leavingOf = [&](const QList<QPoint> &points) {
        const auto dir = [&](int k) {
            return DirectionOf(points[k].x(), points[k].y(), points[k + 1].x(), points[k + 1].y()) / 45;
        };
        const int out = dir(0);
        for (int k = 1; k + 1 < points.size(); ++k)
            if (junctionPoints.contains(pointKey(points[k])))
                return out * 8 + ((dir(k) - dir(k - 1) + 4 + 8) % 8);
        return out * 8;
    };
    for (const EdgePath &p : map.paths) {
        if (p.points.size() < 2)
            continue;
        QList<QPoint> back = p.points;
        std::reverse(back.begin(), back.end());
        leaving[p.from].append({p.to, leavingOf(p.points)});
        leaving[p.to].append({p.from, leavingOf(back)});
    }
    QHash<int, int> indexOf;
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        indexOf.insert(g.stationIds[size_t(s)], s);
    QList<int> stations = leaving.keys();
    std::sort(stations.begin(), stations.end());
    for (int s : stations) {
        QList<std::pair<int, int>> drawn = leaving.value(s);
        if (drawn.size() < 3)
            continue;
        QList<std::pair<double, int>> geographic;
        for (const auto &[n, dir] : drawn)
            geographic.append({bearingBetween(g.pos[size_t(indexOf.value(s))], g.pos[size_t(indexOf.value(n))]), n});
        std::sort(geographic.begin(), geographic.end());
        std::sort(drawn.begin(), drawn.end(), [](const auto &l, const auto &r) { return l.second < r.second; });
        const int k = int(drawn.size());
        int shift = -1;
        for (int i = 0; i < k; ++i)
            if (drawn[i].first == geographic[0].second)
                shift = i;
        bool same = shift >= 0;
        for (int i = 0; same && i < k; ++i)
            same = drawn[(shift + i) % k].first == geographic[i].second;
        if (!same)
            problems.append(QStringLiteral("The neighbours of station %1 are not in their circular order").arg(s));
    }

    // The lines themselves: never on top of one another, meeting only at stations.
    std::vector<QPoint> centres;
    for (const auto &[id, p] : map.centres)
        centres.push_back(p);
    for (const QPoint &p : map.crossings)
        centres.push_back(p);
    for (const auto &[station, p] : map.junctions)
        centres.push_back(p);
    const int conflicts = lineConflicts(map.lines, centres, cell / 2, std::numeric_limits<int>::max());
    if (conflicts > 0)
        problems.append(QStringLiteral("%1 places where lines overlap or cross away from a station").arg(conflicts));
    return problems;
}

} // namespace corvetta::layout
