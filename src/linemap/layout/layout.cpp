#include "linemap/layout/layout.h"

#include "linemap/layout/bundles.h"
#include "linemap/layout/linegraph.h"
#include "linemap/layout/lineorder.h"
#include "linemap/layout/router.h"

#include <QCoreApplication>
#include <QHash>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <queue>

namespace corvetta::layout {

namespace {

// The smallest raster the layout makes a map with, and the smallest line width.
constexpr int kMinLineWidth = 2;
constexpr int kRasterOverLine = 4;
// A grid cell is at least this many rasters wide, so that stations keep room for their names.
constexpr int kMinCellRasters = 6;
// The largest grid the layout searches.
constexpr qint64 kMaxGridNodes = 4000000;

Outcome failed(const QString &why)
{
    Outcome out;
    out.result = Result::failure(why);
    return out;
}

// The orders in which the edges are routed: the busiest parts first, in several ways.
std::vector<std::vector<int>> edgeOrders(const LineGraph &g, const ContractedGraph &c, int wanted)
{
    const int edges = int(c.edges.size()), nodes = int(c.nodeStation.size());
    std::vector<double> length(size_t(edges), 0);
    std::vector<int> lines(static_cast<size_t>(edges));
    for (int e = 0; e < edges; ++e) {
        for (int ge : c.edges[size_t(e)].graphEdges)
            length[size_t(e)] += g.edges[size_t(ge)].length;
        lines[size_t(e)] = int(c.edges[size_t(e)].lines.size());
    }
    std::vector<int> load(size_t(nodes), 0);
    for (int n = 0; n < nodes; ++n)
        for (int e : c.incident[size_t(n)])
            load[size_t(n)] += lines[size_t(e)];
    std::vector<int> byLoad(static_cast<size_t>(nodes));
    for (int n = 0; n < nodes; ++n)
        byLoad[size_t(n)] = n;
    std::stable_sort(byLoad.begin(), byLoad.end(), [&](int a, int b) {
        if (load[size_t(a)] != load[size_t(b)])
            return load[size_t(a)] > load[size_t(b)];
        return c.incident[size_t(a)].size() > c.incident[size_t(b)].size();
    });
    // The node nearest the middle of the network.
    QPointF mid;
    for (int s : c.nodeStation)
        mid += g.pos[size_t(s)];
    mid /= std::max(1, nodes);
    std::vector<int> byMiddle = byLoad;
    std::stable_sort(byMiddle.begin(), byMiddle.end(), [&](int a, int b) {
        const QPointF da = g.pos[size_t(c.nodeStation[size_t(a)])] - mid,
                      db = g.pos[size_t(c.nodeStation[size_t(b)])] - mid;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });

    using Better = std::function<bool(int, int)>;
    const Better busyLong = [&](int a, int b) {
        if (lines[size_t(a)] != lines[size_t(b)])
            return lines[size_t(a)] > lines[size_t(b)];
        if (length[size_t(a)] != length[size_t(b)])
            return length[size_t(a)] > length[size_t(b)];
        return a < b;
    };
    const Better busyShort = [&](int a, int b) {
        if (lines[size_t(a)] != lines[size_t(b)])
            return lines[size_t(a)] > lines[size_t(b)];
        if (length[size_t(a)] != length[size_t(b)])
            return length[size_t(a)] < length[size_t(b)];
        return a < b;
    };
    const Better longest = [&](int a, int b) {
        if (length[size_t(a)] != length[size_t(b)])
            return length[size_t(a)] > length[size_t(b)];
        return a < b;
    };
    const auto sorted = [&](const Better &better) {
        std::vector<int> o(static_cast<size_t>(edges));
        for (int e = 0; e < edges; ++e)
            o[size_t(e)] = e;
        std::sort(o.begin(), o.end(), better);
        return o;
    };
    // Grows the drawing from one node: always the best edge that touches what is drawn.
    const auto grown = [&](const std::vector<int> &starts, const Better &better) {
        std::vector<int> o;
        std::vector<char> reached(size_t(nodes), 0), taken(size_t(edges), 0);
        const auto worse = [&](int a, int b) { return better(b, a); };
        std::priority_queue<int, std::vector<int>, decltype(worse)> frontier(worse);
        const auto reach = [&](int n) {
            if (reached[size_t(n)])
                return;
            reached[size_t(n)] = 1;
            for (int e : c.incident[size_t(n)])
                if (!taken[size_t(e)])
                    frontier.push(e);
        };
        for (int start : starts) {
            if (reached[size_t(start)])
                continue;
            reach(start);
            while (!frontier.empty()) {
                const int e = frontier.top();
                frontier.pop();
                if (taken[size_t(e)])
                    continue;
                taken[size_t(e)] = 1;
                o.push_back(e);
                reach(c.edges[size_t(e)].u);
                reach(c.edges[size_t(e)].v);
            }
        }
        return o;
    };
    // Breadth first from the busiest node, each node's edges in their circular order.
    const auto breadth = [&](const std::vector<int> &starts) {
        std::vector<int> o;
        std::vector<char> reached(size_t(nodes), 0), taken(size_t(edges), 0);
        std::queue<int> queue;
        for (int start : starts) {
            if (reached[size_t(start)])
                continue;
            reached[size_t(start)] = 1;
            queue.push(start);
            while (!queue.empty()) {
                const int n = queue.front();
                queue.pop();
                for (int e : c.incident[size_t(n)]) {
                    if (taken[size_t(e)])
                        continue;
                    taken[size_t(e)] = 1;
                    o.push_back(e);
                    const int m = c.other(e, n);
                    if (!reached[size_t(m)]) {
                        reached[size_t(m)] = 1;
                        queue.push(m);
                    }
                }
            }
        }
        return o;
    };

    std::vector<std::vector<int>> all{grown(byLoad, busyLong),  sorted(busyLong), grown(byMiddle, busyLong),
                                      grown(byLoad, busyShort), breadth(byLoad),  sorted(longest)};
    std::vector<std::vector<int>> out;
    for (auto &o : all) {
        if (int(out.size()) >= std::max(1, wanted))
            break;
        if (std::find(out.begin(), out.end(), o) == out.end())
            out.push_back(std::move(o));
    }
    return out;
}

// Puts the stations of each chain on grid nodes of its edge's path.
bool placeChains(const ContractedGraph &c, const Router &router, const std::vector<QPointF> &stationGeo,
                 const Costs &costs, std::vector<int> &stationGrid)
{
    for (int e = 0; e < int(c.edges.size()); ++e) {
        const ContractedEdge &ce = c.edges[size_t(e)];
        if (ce.chain.empty())
            continue;
        std::vector<QPointF> positions;
        for (int st : ce.chain)
            positions.push_back(stationGeo[size_t(st)]);
        const std::vector<int> grids = placeOnPath(router.paths()[size_t(e)], router.width(), positions, costs.spacing);
        if (grids.empty())
            return false;
        for (size_t j = 0; j < grids.size(); ++j)
            stationGrid[size_t(ce.chain[j])] = grids[j];
    }
    return true;
}

// The positions with crowded parts of the network spread out: nodes closer than `least` to
// one another are pushed apart, a little at a time, until none is (or for a bounded number of
// rounds). Nodes that already stand far enough apart keep their distances, so a dense centre
// grows while the rest of the network keeps its shape.
std::vector<QPointF> spreadCrowds(const LineGraph &g, double least)
{
    std::vector<QPointF> pos = g.pos;
    if (!(least > 0))
        return pos;
    const int n = int(pos.size());
    std::vector<int> used;
    for (int s = 0; s < n; ++s)
        if (!g.incident[size_t(s)].empty())
            used.push_back(s);
    if (used.empty())
        return pos;
    // Buckets are counted from the stations' corner, so that far-off coordinates (a damaged
    // project) cannot overflow a bucket's number.
    QPointF corner = pos[size_t(used.front())];
    for (int s : used)
        corner = QPointF(std::min(corner.x(), pos[size_t(s)].x()), std::min(corner.y(), pos[size_t(s)].y()));
    const auto bucketOf = [&](int s) {
        const QPointF p = (pos[size_t(s)] - corner) / least;
        return std::pair<qint64, qint64>(qint64(std::clamp(std::floor(p.x()), -1e9, 1e9)),
                                         qint64(std::clamp(std::floor(p.y()), -1e9, 1e9)));
    };
    std::vector<QPointF> push(static_cast<size_t>(n));
    QHash<quint64, std::vector<int>> buckets;
    const auto key = [](qint64 x, qint64 y) { return (quint64(quint32(x)) << 32) | quint32(y); };
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        // Buckets a distance wide: a station need only be compared with those in the nine
        // buckets round its own.
        buckets.clear();
        for (int s : used) {
            const auto [bx, by] = bucketOf(s);
            buckets[key(bx, by)].push_back(s);
        }
        std::fill(push.begin(), push.end(), QPointF());
        bool crowded = false;
        // Stations heaped on a few spots (a damaged network) would be compared each with each:
        // spreading stops where that begins to cost more than a few comparisons a station.
        qint64 compared = 0;
        const qint64 mostCompared = 64 * qint64(used.size()) + 1024;
        for (int s : used) {
            if (compared > mostCompared)
                return pos;
            const auto [bx, by] = bucketOf(s);
            for (qint64 dy = -1; dy <= 1; ++dy)
                for (qint64 dx = -1; dx <= 1; ++dx) {
                    const auto it = buckets.constFind(key(bx + dx, by + dy));
                    if (it == buckets.constEnd())
                        continue;
                    compared += qint64(it->size());
                    for (int t : *it) {
                        if (t <= s)
                            continue;
                        const QPointF d = pos[size_t(t)] - pos[size_t(s)];
                        const double dist = std::hypot(d.x(), d.y());
                        if (dist >= least * 0.999)
                            continue;
                        crowded = true;
                        QPointF away = dist > least * 1e-6 ? d / dist : QPointF();
                        if (away.isNull()) {
                            // On one spot: apart in a direction that depends only on the two.
                            const double a = (s * 7 + t * 13) % 16 * std::numbers::pi / 8;
                            away = QPointF(std::cos(a), std::sin(a));
                        }
                        // Each goes a quarter of what is missing: pushed from several sides at
                        // once, a station does not overshoot.
                        const QPointF shift = away * ((least - dist) / 4);
                        push[size_t(s)] -= shift;
                        push[size_t(t)] += shift;
                    }
                }
        }
        if (!crowded)
            break;
        for (int s : used)
            pos[size_t(s)] += push[size_t(s)];
    }
    return pos;
}

} // namespace

Outcome layoutMap(const Input &input, const TLineMapPrefs &base, const Limits &limits, const Costs &costs,
                  const std::function<bool()> &cancelled)
{
    const QString cancelledText = QCoreApplication::translate("MapLayout", "Arranging the map was cancelled.");
    const LineGraph g = buildLineGraph(input);
    if (g.edges.empty())
        return failed(QCoreApplication::translate("MapLayout",
                                                  "There is nothing to arrange: no line runs between two stations."));
    ContractedGraph c = contract(g);

    // The grid: a cell as large as the typical distance between neighbouring stations.
    std::vector<double> lengths = g.stretchLength;
    std::sort(lengths.begin(), lengths.end());
    double cellSize = lengths[lengths.size() / 2];
    // The rectangle the stations with lines stand in.
    const auto extentOf = [&g](const std::vector<QPointF> &pos) {
        double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
        for (int s = 0; s < int(g.stationIds.size()); ++s) {
            if (g.incident[size_t(s)].empty())
                continue;
            const QPointF p = pos[size_t(s)];
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    };
    const QRectF extent = extentOf(g.pos);
    if (!(cellSize > 0))
        cellSize = std::max({extent.width(), extent.height(), 1.0}) / 10.0;

    // A chain whose ends lie too close together for its stations a cell apart on a straight
    // way is cut at its middle station, until every chain fits: its stations then find their
    // own places near their positions.
    {
        std::vector<char> standAlone(g.stationIds.size(), 0);
        for (;;) {
            bool cut = false;
            for (const ContractedEdge &e : c.edges) {
                if (e.chain.empty())
                    continue;
                const QPointF a = g.pos[size_t(c.nodeStation[size_t(e.u)])],
                              b = g.pos[size_t(c.nodeStation[size_t(e.v)])];
                const double span = std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) / cellSize;
                if (span < double(e.chain.size()) + 1) {
                    standAlone[size_t(e.chain[e.chain.size() / 2])] = 1;
                    cut = true;
                    continue;
                }
                // A chain that curves is cut where it strays furthest from the straight way
                // between its ends: its stations go back on a straight part of its path, so each
                // keeps near its position only when it lies near that way.
                const QPointF ab = b - a;
                const double length = std::hypot(ab.x(), ab.y());
                int furthest = -1;
                double most = costs.chainStray * cellSize;
                for (const int st : e.chain) {
                    const QPointF ap = g.pos[size_t(st)] - a;
                    const double off =
                        length > 0 ? std::abs(ab.x() * ap.y() - ab.y() * ap.x()) / length : std::hypot(ap.x(), ap.y());
                    if (off > most) {
                        most = off;
                        furthest = st;
                    }
                }
                if (furthest >= 0) {
                    standAlone[size_t(furthest)] = 1;
                    cut = true;
                }
            }
            if (!cut)
                break;
            c = contract(g, standAlone);
        }
    }

    std::unique_ptr<Router> best;
    std::vector<QPointF> stationGeo;
    int bestOrder = 0, rounds = 0;
    int sharpLeft = 0;
    const std::vector<std::vector<int>> orders = edgeOrders(g, c, costs.orders);
    // The network's parts that no line joins: by edge, each part its own.
    std::vector<std::vector<char>> parts;
    {
        std::vector<char> reached(c.nodeStation.size(), 0);
        for (int start = 0; start < int(c.nodeStation.size()); ++start) {
            if (reached[size_t(start)] || c.incident[size_t(start)].empty())
                continue;
            std::vector<char> part(c.edges.size(), 0);
            std::vector<int> stack{start};
            reached[size_t(start)] = 1;
            while (!stack.empty()) {
                const int n = stack.back();
                stack.pop_back();
                for (const int e : c.incident[size_t(n)]) {
                    part[size_t(e)] = 1;
                    const int m = c.other(e, n);
                    if (!reached[size_t(m)]) {
                        reached[size_t(m)] = 1;
                        stack.push_back(m);
                    }
                }
            }
            parts.push_back(std::move(part));
        }
        // The largest first: where a part finds no drawing, it is most often the largest.
        std::stable_sort(parts.begin(), parts.end(), [](const std::vector<char> &a, const std::vector<char> &b) {
            return std::count(a.begin(), a.end(), 1) > std::count(b.begin(), b.end(), 1);
        });
    }
    // When no order finds room for every edge, a finer grid gives more; so it does where
    // stations crowd so closely that a line still turns back sharply at one of them. On a finer
    // grid the stations that crowd closer together than a cell or so are first spread apart, so
    // that a dense centre gets room of its own instead of a grid that is fine everywhere.
    // How far a station stands from its position is measured from where it stands in the input:
    // spreading keeps the middle of the network where it was.
    std::vector<QPointF> originalGeo;
    struct Attempt {
        double finer;
        bool spread;
    };
    // Spreading may also close a way that the stations' own positions leave open: each finer
    // grid is tried both ways.
    for (const Attempt attempt :
         {Attempt{1.0, false}, Attempt{0.7, true}, Attempt{0.7, false}, Attempt{0.5, true}, Attempt{0.5, false},
          Attempt{0.35, true}, Attempt{0.35, false}, Attempt{0.25, true}, Attempt{0.25, false}}) {
        const double cell = cellSize * attempt.finer;
        const std::vector<QPointF> routedPos = attempt.spread ? spreadCrowds(g, cell * costs.crowdedApart) : g.pos;
        const QRectF area = extentOf(routedPos);
        const int margin = costs.candidateRadius + 2;
        const double spanX = area.width() / cell, spanY = area.height() / cell;
        if (!std::isfinite(spanX) || !std::isfinite(spanY) ||
            (spanX + 2 * margin + 1) * (spanY + 2 * margin + 1) > double(kMaxGridNodes)) {
            if (best)
                break;
            return failed(QCoreApplication::translate(
                              "MapLayout", "The stations lie too far apart for the distances between them: the map "
                                           "would need more than %1 grid cells.")
                              .arg(kMaxGridNodes));
        }
        const int w = int(std::ceil(spanX)) + 2 * margin + 1, h = int(std::ceil(spanY)) + 2 * margin + 1;
        std::vector<QPointF> geo(g.stationIds.size()), original(g.stationIds.size());
        for (int s = 0; s < int(g.stationIds.size()); ++s) {
            geo[size_t(s)] = (routedPos[size_t(s)] - area.topLeft()) / cell + QPointF(margin, margin);
            original[size_t(s)] = (g.pos[size_t(s)] - area.topLeft()) / cell + QPointF(margin, margin);
        }
        std::vector<QPointF> nodeGeo;
        for (int s : c.nodeStation)
            nodeGeo.push_back(geo[size_t(s)]);
        std::vector<int> need;
        std::vector<std::vector<QPointF>> ways;
        for (const ContractedEdge &e : c.edges) {
            need.push_back(int(e.chain.size()));
            std::vector<QPointF> way;
            if (!e.chain.empty()) {
                way.push_back(geo[size_t(c.nodeStation[size_t(e.u)])]);
                for (int st : e.chain)
                    way.push_back(geo[size_t(st)]);
                way.push_back(geo[size_t(c.nodeStation[size_t(e.v)])]);
            }
            ways.push_back(std::move(way));
        }
        std::unique_ptr<Router> here;
        int hereOrder = 0;
        double hereCost = std::numeric_limits<double>::infinity();
        for (int o = 0; o < int(orders.size()); ++o) {
            if (cancelled && cancelled())
                return failed(cancelledText);
            auto router = std::make_unique<Router>(c, nodeGeo, need, ways, w, h, costs);
            const bool routedAll = router->routeAll(orders[size_t(o)], hereCost, cancelled);
            if (!routedAll)
                continue;
            const double cost = router->totalCost();
            if (cost < hereCost) {
                hereCost = cost;
                here = std::move(router);
                hereOrder = o;
            }
        }
        // A network in several parts that no order draws whole: each part takes the cheapest
        // order that draws it, on the one grid, before a finer grid is tried.
        if (!here && costs.partsApart && parts.size() > 1) {
            auto router = std::make_unique<Router>(c, nodeGeo, need, ways, w, h, costs);
            const double inf = std::numeric_limits<double>::infinity();
            bool whole = true;
            for (const std::vector<char> &part : parts) {
                std::vector<std::vector<int>> partOrders;
                for (const std::vector<int> &order : orders) {
                    std::vector<int> edges;
                    for (const int e : order)
                        if (part[size_t(e)])
                            edges.push_back(e);
                    partOrders.push_back(std::move(edges));
                }
                int cheapest = -1;
                double least = inf;
                for (int o = 0; o < int(partOrders.size()); ++o) {
                    if (cancelled && cancelled())
                        return failed(cancelledText);
                    const double before = router->totalCost();
                    if (router->routeAll(partOrders[size_t(o)], inf, cancelled) &&
                        router->totalCost() - before < least) {
                        least = router->totalCost() - before;
                        cheapest = o;
                    }
                    router->clear(partOrders[size_t(o)]);
                }
                if (cheapest < 0 || !router->routeAll(partOrders[size_t(cheapest)], inf, cancelled)) {
                    whole = false;
                    break;
                }
            }
            if (whole)
                here = std::move(router);
        }
        if (!here)
            continue;
        const int hereRounds = here->improve(cancelled);
        // What the cost alone leaves: lines turning sharply at a station, stations far from
        // where they stand.
        const int left = here->removeSharpTurns(cancelled);
        here->pullIn(costs.farthest, cancelled);
        // Then the lines straightened: bends between stations become turns at them, while the
        // stations keep near their positions.
        std::vector<char> counted;
        for (int st : c.nodeStation)
            counted.push_back(g.isStation(st) ? 1 : 0);
        here->limitDisplacement(counted, costs.meanDisplacement);
        for (int round = 0; round < costs.straightenRounds; ++round)
            if (here->straighten(costs.farthest, costs.bendBetween, cancelled) == 0)
                break;
        if (cancelled && cancelled())
            return failed(cancelledText);
        if (!best || left < sharpLeft) {
            best = std::move(here);
            stationGeo = std::move(geo);
            originalGeo = std::move(original);
            bestOrder = hereOrder;
            rounds = hereRounds;
            sharpLeft = left;
        }
        if (sharpLeft == 0)
            break;
    }
    if (cancelled && cancelled())
        return failed(cancelledText);
    if (!best)
        return failed(QCoreApplication::translate(
            "MapLayout", "The network cannot be arranged on the raster: some stretches between "
                         "stations find no way that keeps clear of the others."));

    GridDrawing drawing;
    drawing.width = best->width();
    drawing.height = best->height();
    drawing.stationGrid.assign(g.stationIds.size(), -1);
    for (int n = 0; n < int(c.nodeStation.size()); ++n)
        drawing.stationGrid[size_t(c.nodeStation[size_t(n)])] = best->nodePositions()[size_t(n)];
    if (!placeChains(c, *best, stationGeo, costs, drawing.stationGrid))
        return failed(QCoreApplication::translate(
            "MapLayout", "The network cannot be arranged on the raster: a row of stations finds no "
                         "room on its way."));
    drawing.paths = best->paths();
    for (int e = 0; e < int(c.edges.size()); ++e)
        drawing.ports.push_back(
            {best->firstDirection(e, c.edges[size_t(e)].u), best->firstDirection(e, c.edges[size_t(e)].v)});
    int crossings = 0;
    drawing.order = orderLines(c, drawing.ports, crossings);
    int mostLines = 1;
    for (const ContractedEdge &e : c.edges)
        mostLines = std::max(mostLines, int(e.lines.size()));
    const int reach = mostLines / 2;
    drawing.lanes = assignLanes(c, drawing, reach);

    // The lines side by side; the cells grow until the bundles keep clear of each other.
    int raster = std::max(1, base.LineRasterWidth);
    int lineWidth = std::max(1, base.LineDrawWidth);
    const int firstCell = std::max(kMinCellRasters, 2 * reach + 2);
    std::vector<QPoint> centres;
    LineGeometry geometry;
    int cellRasters = firstCell;
    const auto centresAt = [&](int cell) {
        centres.clear();
        for (int grid : drawing.stationGrid)
            if (grid >= 0)
                centres.emplace_back((grid % drawing.width) * cell, (grid / drawing.width) * cell);
    };
    bool drawn = false;
    for (; cellRasters <= firstCell + 4 * (reach + 1); ++cellRasters) {
        geometry = drawLinesOnGrid(g, c, drawing, cellRasters * raster, raster);
        if (!geometry.ok) {
            continue;
        }
        centresAt(cellRasters * raster);
        if (lineConflicts(geometry.lines, centres, cellRasters * raster / 2, 1) == 0) {
            drawn = true;
            break;
        }
    }
    if (!drawn && !geometry.ok)
        return failed(QCoreApplication::translate(
            "MapLayout", "The lines cannot be drawn side by side: the bundles of lines do not fit "
                         "between the stations."));
    if (!drawn)
        cellRasters = firstCell + 4 * (reach + 1);

    // The map's size: the drawing and a cell's margin all round, within the limits; the raster
    // (and with it everything) shrinks when it would not fit.
    const auto mapSize = [&](const QRect &bounds, int cell) {
        return QSize(bounds.right() - bounds.left() + 2 * cell, bounds.bottom() - bounds.top() + 2 * cell);
    };
    QSize size = mapSize(geometry.bounds, cellRasters * raster);
    const auto fits = [&](QSize s) {
        return s.width() <= limits.maxWidth && s.height() <= limits.maxHeight &&
               qint64(s.width()) * s.height() <= limits.maxPixels;
    };
    if (!fits(size)) {
        const double scale = std::min({double(limits.maxWidth) / size.width(), double(limits.maxHeight) / size.height(),
                                       std::sqrt(double(limits.maxPixels) / (double(size.width()) * size.height()))});
        int smaller = std::min(raster - 1, int(std::floor(raster * scale)));
        const int smallest = kMinLineWidth + kRasterOverLine;
        while (smaller >= smallest) {
            LineGeometry again = drawLinesOnGrid(g, c, drawing, cellRasters * smaller, smaller);
            const QSize s = mapSize(again.bounds, cellRasters * smaller);
            if (again.ok && fits(s)) {
                geometry = again;
                size = s;
                raster = smaller;
                break;
            }
            --smaller;
        }
        if (smaller < smallest) {
            const double least = double(smallest) / raster;
            return failed(QCoreApplication::translate(
                              "MapLayout", "The network needs a map of at least %1 × %2 pixels; the largest allowed is "
                                           "%3 × %4 pixels and %5 million pixels in all.")
                              .arg(int(std::ceil(size.width() * least)))
                              .arg(int(std::ceil(size.height() * least)))
                              .arg(limits.maxWidth)
                              .arg(limits.maxHeight)
                              .arg(limits.maxPixels / 1000000.0, 0, 'g', 3));
        }
        lineWidth = std::min(lineWidth, raster - kRasterOverLine);
    }
    const int cell = cellRasters * raster;
    const int dx = cell - geometry.bounds.left(), dy = cell - geometry.bounds.top();
    translateLines(geometry.lines, dx, dy);

    Outcome out;
    MapLayout &map = out.layout;
    map.width = size.width();
    map.height = size.height();
    map.raster = raster;
    map.lineWidth = lineWidth;
    map.cell = cell;
    map.lines = geometry.lines;
    std::sort(map.lines.begin(), map.lines.end(),
              [](const LineDrawing &a, const LineDrawing &b) { return a.lineId < b.lineId; });
    const auto centreOf = [&](int grid) {
        return QPoint((grid % drawing.width) * cell + dx, (grid / drawing.width) * cell + dy);
    };
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        if (drawing.stationGrid[size_t(s)] >= 0) {
            if (g.isStation(s))
                map.centres.append({g.stationIds[size_t(s)], centreOf(drawing.stationGrid[size_t(s)])});
            else if (g.isJunction(s))
                map.junctions.append(
                    {g.stationIds[size_t(g.junctionOf[size_t(s)])], centreOf(drawing.stationGrid[size_t(s)])});
            else
                map.crossings.append(centreOf(drawing.stationGrid[size_t(s)]));
        }
    std::sort(map.centres.begin(), map.centres.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // The path of each pair of neighbouring stations: the edges' paths cut at their chains, the
    // pieces of a stretch that crosses others joined again.
    Stats &stats = map.stats;
    int bends = 0, sharpest = 0;
    std::vector<QList<QPoint>> piece(g.edges.size()); // graph edge → its points from a to b
    for (int e = 0; e < int(c.edges.size()); ++e) {
        const ContractedEdge &ce = c.edges[size_t(e)];
        const std::vector<int> &p = drawing.paths[size_t(e)];
        std::vector<int> stops{c.nodeStation[size_t(ce.u)]};
        stops.insert(stops.end(), ce.chain.begin(), ce.chain.end());
        stops.push_back(c.nodeStation[size_t(ce.v)]);
        size_t at = 0;
        QList<QPoint> points;
        for (size_t i = 0; i < p.size(); ++i) {
            points.append(centreOf(p[i]));
            if (i > 0 && at + 1 < stops.size() && p[i] == drawing.stationGrid[size_t(stops[at + 1])]) {
                const int ge = ce.graphEdges[at];
                if (g.edges[size_t(ge)].a != stops[at])
                    std::reverse(points.begin(), points.end());
                piece[size_t(ge)] = points;
                ++at;
                points = {centreOf(p[i])};
            }
            if (i > 0 && i + 1 < p.size()) {
                const QPoint a = centreOf(p[i - 1]), b = centreOf(p[i]), n = centreOf(p[i + 1]);
                const int d1 = DirectionOf(a.x(), a.y(), b.x(), b.y()), d2 = DirectionOf(b.x(), b.y(), n.x(), n.y());
                if (d1 != d2) {
                    ++bends;
                    sharpest = std::max(sharpest, turnSteps(d1 / 45, d2 / 45) * 45);
                }
            }
        }
    }
    std::vector<std::vector<int>> piecesOf(g.stretchLength.size());
    for (int ge = 0; ge < int(g.edges.size()); ++ge)
        for (const int origin : g.edges[size_t(ge)].origins)
            piecesOf[size_t(origin)].push_back(ge);
    for (const std::vector<int> &pieces : piecesOf) {
        // From the station at one end through the crossing points to the station at the other.
        int at = -1;
        for (int ge : pieces)
            for (int s : {g.edges[size_t(ge)].a, g.edges[size_t(ge)].b})
                if (g.isStation(s) && (at < 0 || s < at))
                    at = s;
        EdgePath path;
        path.from = g.stationIds[size_t(at)];
        std::vector<char> used(pieces.size(), 0);
        for (size_t k = 0; k < pieces.size(); ++k)
            for (size_t i = 0; i < pieces.size(); ++i) {
                const GraphEdge &ge = g.edges[size_t(pieces[i])];
                if (used[i] || (ge.a != at && ge.b != at))
                    continue;
                used[i] = 1;
                QList<QPoint> pts = piece[size_t(pieces[i])];
                if (ge.a != at)
                    std::reverse(pts.begin(), pts.end());
                if (!path.points.isEmpty())
                    pts.removeFirst();
                path.points += pts;
                at = ge.a == at ? ge.b : ge.a;
                break;
            }
        path.to = g.stationIds[size_t(at)];
        map.paths.append(path);
    }
    // Lines turning at stations.
    for (int n = 0; n < int(c.nodeStation.size()); ++n) {
        const std::vector<int> &inc = c.incident[size_t(n)];
        for (size_t i = 0; i < inc.size(); ++i)
            for (size_t j = i + 1; j < inc.size(); ++j) {
                const auto &li = c.edges[size_t(inc[i])].lines, &lj = c.edges[size_t(inc[j])].lines;
                std::vector<int> both;
                std::set_intersection(li.begin(), li.end(), lj.begin(), lj.end(), std::back_inserter(both));
                if (both.empty())
                    continue;
                const int pi = c.edges[size_t(inc[i])].u == n ? drawing.ports[size_t(inc[i])].atU
                                                              : drawing.ports[size_t(inc[i])].atV;
                const int pj = c.edges[size_t(inc[j])].u == n ? drawing.ports[size_t(inc[j])].atU
                                                              : drawing.ports[size_t(inc[j])].atV;
                sharpest = std::max(sharpest, turnSteps(pi, opposite(pj)) * 45);
            }
    }
    double sum = 0, most = 0;
    int drawnStations = 0;
    for (int s = 0; s < int(g.stationIds.size()); ++s) {
        const int grid = drawing.stationGrid[size_t(s)];
        if (grid < 0 || !g.isStation(s))
            continue;
        const double d = std::hypot(grid % drawing.width - originalGeo[size_t(s)].x(),
                                    grid / drawing.width - originalGeo[size_t(s)].y());
        sum += d;
        most = std::max(most, d);
        ++drawnStations;
    }
    stats.stations = drawnStations;
    stats.edges = int(g.stretchLength.size());
    stats.stretchCrossings = int(map.crossings.size());
    stats.contractedEdges = int(c.edges.size());
    stats.bends = bends;
    stats.bendsPerEdge = stats.edges > 0 ? double(bends) / stats.edges : 0;
    stats.sharpestTurn = sharpest;
    stats.meanDisplacement = drawnStations > 0 ? sum / drawnStations : 0;
    stats.maxDisplacement = most;
    stats.lineCrossings = crossings;
    // Lines crossing where the input's stretches cross are not crossings at stations.
    for (int n = 0; n < int(c.nodeStation.size()); ++n)
        if (!g.isStation(c.nodeStation[size_t(n)]))
            stats.lineCrossings -= crossingsAt(c, drawing.ports, drawing.order, n);
    stats.order = bestOrder;
    stats.searchRounds = rounds;
    const QStringList problems = checkLayout(input, map);
    stats.violations = int(problems.size());
    if (!drawn)
        out.result = Result::failure(
            QCoreApplication::translate("MapLayout", "The lines cannot be drawn side by side: the bundles of lines do "
                                                     "not fit between the stations."));
    else if (stats.violations > 0)
        out.result = Result::failure(
            QCoreApplication::translate("MapLayout", "The network cannot be arranged on the raster without breaking "
                                                     "the map's rules (%1 problems remain).")
                .arg(stats.violations));
    return out;
}

TLineMapPrefs laidOutPrefs(const TLineMapPrefs &base, const MapLayout &map)
{
    TLineMapPrefs prefs = base;
    prefs.Width = map.width;
    prefs.Height = map.height;
    prefs.LineRasterWidth = map.raster;
    prefs.LineDrawWidth = map.lineWidth;
    return prefs;
}

} // namespace corvetta::layout
