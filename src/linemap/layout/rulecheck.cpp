#include "linemap/layout/rulecheck.h"

#include "linemap/geometry/geometry.h"
#include "linemap/layout/linegraph.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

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

RuleCheck checkLayout(const Input &input, const MapLayout &map)
{
    RuleCheck out;
    const LineGraph g = buildLineGraph(input);
    // Stations and lines by name, their IDs where they have none.
    QHash<int, QString> stationNames, lineNames;
    for (const Station &st : input.stations)
        stationNames.insert(st.id, st.name.isEmpty() ? QStringLiteral("#%1").arg(st.id) : st.name);
    for (const Line &l : input.lines)
        lineNames.insert(l.id, l.name.isEmpty() ? QStringLiteral("#%1").arg(l.id) : l.name);
    const auto station = [&](int id) { return stationNames.value(id, QStringLiteral("#%1").arg(id)); };
    const auto line = [&](int id) { return lineNames.value(id, QStringLiteral("#%1").arg(id)); };
    const auto tr = [](const char *text) { return QCoreApplication::translate("MapLayout", text); };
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
            out.broken.append(tr("%1 does not stand on a node of the grid.").arg(station(id)));
        const quint64 key = (quint64(quint32(p.x())) << 32) | quint32(p.y());
        if (taken.contains(key))
            out.broken.append(tr("%1 and %2 stand on one point.").arg(station(taken.value(key)), station(id)));
        else
            taken.insert(key, id);
    }

    // Every station of every line drawn, on its line.
    QHash<int, const DrawnLine *> drawingOf;
    for (const DrawnLine &d : map.lines)
        drawingOf.insert(d.lineId, &d);
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        if (g.isStation(s) && !g.incident[size_t(s)].empty() && !centre.contains(g.stationIds[size_t(s)]))
            out.broken.append(tr("%1 is not drawn.").arg(station(g.stationIds[size_t(s)])));
    for (int li = 0; li < int(g.lineIds.size()); ++li) {
        QSet<int> stations;
        for (const GraphEdge &e : g.edges)
            if (std::binary_search(e.lines.begin(), e.lines.end(), li))
                for (int s : {e.a, e.b})
                    if (g.serves(li, s))
                        stations.insert(g.stationIds[size_t(s)]);
        const int lineId = g.lineIds[size_t(li)];
        const DrawnLine *d = drawingOf.value(lineId);
        if (!d) {
            if (!stations.isEmpty())
                out.broken.append(tr("Line %1 is not drawn.").arg(line(lineId)));
            continue;
        }
        QSet<int> rowed;
        for (const StationStop &stop : d->stops) {
            rowed.insert(stop.stationId);
            if (std::none_of(d->pieces.begin(), d->pieces.end(), [&](const QLine &l) {
                    return PointOnSection({l.x1(), l.y1(), l.x2(), l.y2()}, stop.at.x(), stop.at.y(), true);
                }))
                out.broken.append(tr("Line %1 stops at %2 off its way.").arg(line(lineId), station(stop.stationId)));
        }
        QList<int> sorted(stations.begin(), stations.end());
        std::sort(sorted.begin(), sorted.end());
        for (int s : sorted)
            if (!rowed.contains(s))
                out.broken.append(tr("Line %1 does not stop at %2.").arg(line(lineId), station(s)));
        for (const QLine &l : d->pieces) {
            const int dx = l.dx(), dy = l.dy();
            if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)))
                out.broken.append(tr("A section of line %1 runs in none of the eight directions.").arg(line(lineId)));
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
    QSet<quint64> told; // pairs of paths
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
                    const quint64 pair =
                        (quint64(quint32(std::min(s.path, t.path))) << 32) | quint32(std::max(s.path, t.path));
                    if (!told.contains(pair) && clash(s.a, s.b, t.a, t.b, allowed)) {
                        told.insert(pair);
                        out.crossings.append(
                            tr("The ways %1 – %2 and %3 – %4 cross or run on one another between stations.")
                                .arg(station(ps.from), station(ps.to), station(pt.from), station(pt.to)));
                    }
                }
    }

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
            out.order.append(tr("The ways at %1 leave it in another order than in the geography.").arg(station(s)));
    }

    // Each stretch within 45° of its geographic direction.
    for (const EdgePath &p : map.paths) {
        if (p.points.size() < 2 || !indexOf.contains(p.from) || !indexOf.contains(p.to))
            continue;
        const QPointF a = g.pos[size_t(indexOf.value(p.from))], b = g.pos[size_t(indexOf.value(p.to))];
        if (a == b)
            continue; // stations on one point have no direction between them
        const double drawn = bearingBetween(p.points.first(), p.points.last());
        const double geographic = bearingBetween(a, b);
        const double off = std::abs(std::remainder(drawn - geographic, 360.0));
        if (off > 45 + 1e-6)
            out.direction.append(tr("%1 – %2 runs %3° off its direction.")
                                     .arg(station(p.from), station(p.to))
                                     .arg(int(std::lround(off))));
    }

    // No line turning by more than 90° at a station where the geography turns less.
    QHash<quint64, int> pathOf; // (station, neighbour) → path
    const auto pairKey = [](int a, int b) { return (quint64(quint32(a)) << 32) | quint32(b); };
    for (int i = 0; i < map.paths.size(); ++i) {
        pathOf.insert(pairKey(map.paths[i].from, map.paths[i].to), i);
        pathOf.insert(pairKey(map.paths[i].to, map.paths[i].from), i);
    }
    const auto leavesBy = [&](int at, int towards) {
        const EdgePath &p = map.paths[pathOf.value(pairKey(at, towards))];
        const QPoint a = p.from == at ? p.points[0] : p.points[p.points.size() - 1];
        const QPoint b = p.from == at ? p.points[1] : p.points[p.points.size() - 2];
        return bearingBetween(a, b);
    };
    for (const Line &l : input.lines) {
        QHash<int, QList<int>> next; // station → its neighbours on the line
        for (const auto &[a, b] : l.edges) {
            if (a == b || !pathOf.contains(pairKey(a, b)))
                continue;
            next[a].append(b);
            next[b].append(a);
        }
        QList<int> at = next.keys();
        std::sort(at.begin(), at.end());
        for (const int s : at) {
            const QList<int> &n = next.value(s);
            if (n.size() != 2 || !indexOf.contains(s) || !indexOf.contains(n[0]) || !indexOf.contains(n[1]))
                continue;
            const QPointF here = g.pos[size_t(indexOf.value(s))];
            if (here == g.pos[size_t(indexOf.value(n[0]))] || here == g.pos[size_t(indexOf.value(n[1]))])
                continue;
            const double geographic =
                std::abs(std::remainder(bearingBetween(here, g.pos[size_t(indexOf.value(n[0]))]) -
                                            bearingBetween(here, g.pos[size_t(indexOf.value(n[1]))]),
                                        360.0));
            const double drawn = std::abs(std::remainder(leavesBy(s, n[0]) - leavesBy(s, n[1]), 360.0));
            // The angle between the two ways out: under 90° is a turn sharper than 90°.
            if (drawn < 90 - 1e-6 && geographic >= 90)
                out.sharp.append(tr("Line %1 turns back sharply at %2.").arg(line(l.id), station(s)));
        }
    }

    // The lines themselves: never on top of one another, meeting only at stations.
    std::vector<QPoint> centres;
    for (const auto &[id, p] : map.centres)
        centres.push_back(p);
    for (const QPoint &p : map.crossings)
        centres.push_back(p);
    for (const auto &[station, p] : map.junctions)
        centres.push_back(p);
    std::vector<LineConflict> conflicts;
    lineConflicts(map.lines, centres, cell / 2, std::numeric_limits<int>::max(), &conflicts);
    QSet<quint64> toldLines;
    for (const LineConflict &c : conflicts) {
        // Once for each pair of lines near each station.
        int nearest = 0;
        qint64 least = std::numeric_limits<qint64>::max();
        for (const auto &[id, p] : map.centres) {
            const qint64 dx = p.x() - c.at.x(), dy = p.y() - c.at.y();
            if (dx * dx + dy * dy < least) {
                least = dx * dx + dy * dy;
                nearest = id;
            }
        }
        const quint64 key = (quint64(quint32(nearest)) << 40) ^ (quint64(quint32(c.lineA)) << 20) ^ quint32(c.lineB);
        if (toldLines.contains(key))
            continue;
        toldLines.insert(key);
        out.onOneAnother.append(tr("Lines %1 and %2 run on one another or cross away from a station, near %3.")
                                    .arg(line(c.lineA), line(c.lineB), station(nearest)));
    }
    return out;
}

namespace {

struct Seg {
    int line;
    QPoint a, b;
};

int orientation(QPoint a, QPoint b, QPoint c)
{
    const qint64 v = qint64(b.x() - a.x()) * (c.y() - a.y()) - qint64(b.y() - a.y()) * (c.x() - a.x());
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// How two segments meet: 0 not at all, 1 at one point (found in `at`), 2 along a stretch.
int meet(const Seg &s, const Seg &t, QPoint &at, QPoint &to)
{
    const int o1 = orientation(s.a, s.b, t.a), o2 = orientation(s.a, s.b, t.b);
    const int o3 = orientation(t.a, t.b, s.a), o4 = orientation(t.a, t.b, s.b);
    if (o1 == 0 && o2 == 0) {
        // Collinear: how much of them is shared?
        const bool vertical = s.a.x() == s.b.x() && t.a.x() == t.b.x();
        const auto key = [&](QPoint p) { return vertical ? p.y() : p.x(); };
        const int s0 = std::min(key(s.a), key(s.b)), s1 = std::max(key(s.a), key(s.b));
        const int t0 = std::min(key(t.a), key(t.b)), t1 = std::max(key(t.a), key(t.b));
        const int lo = std::max(s0, t0), hi = std::min(s1, t1);
        if (lo > hi)
            return 0;
        // The points of s at the two ends of the shared stretch.
        const auto pointAt = [&](int v) {
            if (vertical)
                return QPoint(s.a.x(), v);
            const int dx = s.b.x() - s.a.x(), dy = s.b.y() - s.a.y();
            return QPoint(v, s.a.y() + (dy == 0 ? 0 : (v - s.a.x()) * (dy / std::abs(dx))));
        };
        at = pointAt(lo);
        to = pointAt(hi);
        return lo < hi ? 2 : 1;
    }
    if (o1 * o2 > 0 || o3 * o4 > 0)
        return 0;
    // They meet at one point; find it on the grid of half pixels.
    if (o1 == 0) {
        at = t.a;
        return 1;
    }
    if (o2 == 0) {
        at = t.b;
        return 1;
    }
    if (o3 == 0) {
        at = s.a;
        return 1;
    }
    if (o4 == 0) {
        at = s.b;
        return 1;
    }
    const double dx1 = s.b.x() - s.a.x(), dy1 = s.b.y() - s.a.y(), dx2 = t.b.x() - t.a.x(), dy2 = t.b.y() - t.a.y();
    const double den = dx1 * dy2 - dy1 * dx2;
    const double u = ((t.a.x() - s.a.x()) * dy2 - (t.a.y() - s.a.y()) * dx2) / den;
    at = QPoint(int(std::lround(s.a.x() + u * dx1)), int(std::lround(s.a.y() + u * dy1)));
    return 1;
}

// The straight runs of a line: its pieces split where another of its pieces ends on them,
// repeats dropped, and joined again through every point where exactly two of them meet in one
// direction. However a line's pieces come, its runs are the same.
std::vector<std::pair<QPoint, QPoint>> straightRuns(const QList<QLine> &pieces)
{
    // The four ways a piece may lie, each with the offset shared by its points and the place of
    // a point along it.
    const auto classOf = [](QPoint d) {
        if (d.y() == 0 && d.x() != 0)
            return 0;
        if (d.x() == 0 && d.y() != 0)
            return 1;
        if (d.x() == d.y() && d.x() != 0)
            return 2;
        if (d.x() == -d.y() && d.x() != 0)
            return 3;
        return -1;
    };
    const auto offsetOf = [](int k, QPoint p) -> qint64 {
        switch (k) {
        case 0:
            return p.y();
        case 1:
            return p.x();
        case 2:
            return qint64(p.y()) - p.x();
        default:
            return qint64(p.y()) + p.x();
        }
    };
    const auto placeOf = [](int k, QPoint p) { return k == 1 ? p.y() : p.x(); };
    const auto lineKey = [](int k, qint64 offset) { return (quint64(k) << 62) ^ quint64(offset); };
    QHash<quint64, std::vector<std::pair<int, QPoint>>> endsOn; // points on each line, by place
    for (const QLine &l : pieces)
        for (const QPoint p : {l.p1(), l.p2()})
            for (int k = 0; k < 4; ++k)
                endsOn[lineKey(k, offsetOf(k, p))].emplace_back(placeOf(k, p), p);
    for (auto &points : endsOn) {
        std::sort(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        points.erase(
            std::unique(points.begin(), points.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
            points.end());
    }
    // The pieces split, each from its lower place to its higher, once.
    std::set<std::tuple<int, qint64, int, int>> parts; // class, offset, from, to
    std::vector<std::pair<QPoint, QPoint>> runs;
    for (const QLine &l : pieces) {
        const int k = classOf(l.p2() - l.p1());
        if (k < 0) {
            runs.emplace_back(l.p1(), l.p2()); // in no direction: kept as it is
            continue;
        }
        const qint64 offset = offsetOf(k, l.p1());
        const int lo = std::min(placeOf(k, l.p1()), placeOf(k, l.p2())),
                  hi = std::max(placeOf(k, l.p1()), placeOf(k, l.p2()));
        const std::vector<std::pair<int, QPoint>> &points = endsOn[lineKey(k, offset)];
        auto it = std::lower_bound(points.begin(), points.end(), lo, [](const auto &e, int v) { return e.first < v; });
        int from = lo;
        for (++it; it != points.end() && it->first <= hi; ++it) {
            parts.insert({k, offset, from, it->first});
            from = it->first;
        }
    }
    // How many parts end at each point.
    const auto pointOf = [&](int k, qint64 offset, int place) {
        switch (k) {
        case 0:
            return QPoint(place, int(offset));
        case 1:
            return QPoint(int(offset), place);
        case 2:
            return QPoint(place, int(offset + place));
        default:
            return QPoint(place, int(offset - place));
        }
    };
    QHash<quint64, int> ends;
    const auto key = [](QPoint p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    for (const auto &[k, offset, from, to] : parts) {
        ++ends[key(pointOf(k, offset, from))];
        ++ends[key(pointOf(k, offset, to))];
    }
    // Parts follow one another on their line in `parts`: joined where only the two meet.
    bool open = false;
    int runClass = 0, runFrom = 0, runTo = 0;
    qint64 runOffset = 0;
    const auto close = [&]() {
        if (open)
            runs.emplace_back(pointOf(runClass, runOffset, runFrom), pointOf(runClass, runOffset, runTo));
        open = false;
    };
    for (const auto &[k, offset, from, to] : parts) {
        if (open && runClass == k && runOffset == offset && runTo == from &&
            ends.value(key(pointOf(k, offset, from))) == 2) {
            runTo = to;
            continue;
        }
        close();
        open = true;
        runClass = k;
        runOffset = offset;
        runFrom = from;
        runTo = to;
    }
    close();
    return runs;
}

} // namespace

int lineConflicts(const QList<DrawnLine> &lines, const std::vector<QPoint> &centres, int reach, int limit,
                  std::vector<LineConflict> *found)
{
    std::vector<Seg> segs;
    for (int l = 0; l < lines.size(); ++l)
        for (const auto &[a, b] : straightRuns(lines[l].pieces))
            segs.push_back({l, a, b});
    if (segs.empty())
        return 0;
    // Buckets of a coarse grid, so that only nearby sections are compared.
    int minX = segs[0].a.x(), minY = segs[0].a.y(), maxX = minX, maxY = minY;
    for (const Seg &s : segs)
        for (const QPoint p : {s.a, s.b}) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    const int bucket = std::max(1, std::max(reach * 2, std::max(maxX - minX, maxY - minY) / 256 + 1));
    const int bw = (maxX - minX) / bucket + 1, bh = (maxY - minY) / bucket + 1;
    std::vector<std::vector<int>> grid(size_t(bw) * size_t(bh));
    for (int i = 0; i < int(segs.size()); ++i) {
        const Seg &s = segs[size_t(i)];
        const int x0 = (std::min(s.a.x(), s.b.x()) - minX) / bucket, x1 = (std::max(s.a.x(), s.b.x()) - minX) / bucket;
        const int y0 = (std::min(s.a.y(), s.b.y()) - minY) / bucket, y1 = (std::max(s.a.y(), s.b.y()) - minY) / bucket;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid[size_t(y) * bw + x].push_back(i);
    }
    // Stations by bucket too.
    std::vector<std::vector<QPoint>> stationsIn(grid.size());
    for (const QPoint &c : centres) {
        if (c.x() < minX - reach || c.x() > maxX + reach || c.y() < minY - reach || c.y() > maxY + reach)
            continue;
        const int x0 = std::max(0, (c.x() - reach - minX) / bucket),
                  x1 = std::min(bw - 1, (c.x() + reach - minX) / bucket);
        const int y0 = std::max(0, (c.y() - reach - minY) / bucket),
                  y1 = std::min(bh - 1, (c.y() + reach - minY) / bucket);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                stationsIn[size_t(y) * bw + x].push_back(c);
    }
    // The station whose reach a point lies in, as its centre; none: (INT_MIN, INT_MIN).
    const QPoint none(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    const auto stationNear = [&](QPoint p) {
        const int bx = std::clamp((p.x() - minX) / bucket, 0, bw - 1),
                  by = std::clamp((p.y() - minY) / bucket, 0, bh - 1);
        for (const QPoint &c : stationsIn[size_t(by) * bw + bx])
            if (std::abs(p.x() - c.x()) <= reach && std::abs(p.y() - c.y()) <= reach)
                return c;
        return none;
    };
    const auto nearStation = [&](QPoint p) { return stationNear(p) != none; };
    QSet<quint64> counted;
    int conflicts = 0;
    for (const std::vector<int> &cellSegs : grid)
        for (size_t i = 0; i < cellSegs.size(); ++i)
            for (size_t j = i + 1; j < cellSegs.size(); ++j) {
                const Seg &s = segs[size_t(cellSegs[i])], &t = segs[size_t(cellSegs[j])];
                if (s.line == t.line)
                    continue;
                QPoint at, to;
                const int how = meet(s, t, at, to);
                // Lines cross or touch at stations only; where two lines must cross at a
                // station they may share a short stretch inside it.
                if (how == 0 || (how == 1 && nearStation(at)) ||
                    (how == 2 && nearStation(at) && stationNear(at) == stationNear(to)))
                    continue;
                const quint64 key = (quint64(quint32(cellSegs[i])) << 32) | quint32(cellSegs[j]);
                if (counted.contains(key))
                    continue;
                counted.insert(key);
                if (found)
                    found->push_back({lines[s.line].lineId, lines[t.line].lineId, at});
                if (++conflicts >= limit)
                    return conflicts;
            }
    return conflicts;
}

} // namespace corvetta::layout
