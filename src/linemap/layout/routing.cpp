#include "linemap/layout/routing.h"

#include "linemap/layout/spacing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace corvetta::layout {

namespace {

Routed failed(const QString &why, Failure kind = Failure::NoDrawing)
{
    Routed out;
    out.result = Result::failure(kind, why);
    return out;
}

} // namespace

QString cancelledText()
{
    return QCoreApplication::translate("MapLayout", "Arranging the map was cancelled.");
}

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

Routed routeNetwork(const LineGraph &g, const ContractedGraph &c, double natural, const Costs &costs,
                    const Limits &limits, const std::function<bool()> &cancelled)
{
    Routed best;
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
    struct Attempt {
        double finer;
        bool spread;
    };
    // The largest grid a map can show: at the smallest raster, with cells wide enough for the
    // widest bundle and a cell's margin round the map. Where the stations would span more, the
    // long stretches without stations are shortened.
    int mostLines = 1;
    for (const ContractedEdge &e : c.edges)
        mostLines = std::max(mostLines, int(e.lines.size()));
    const double cellPixels = double(std::max(limits.minCellRasters, 2 * (mostLines / 2) + 2)) *
                              double(limits.minLineWidth + limits.rasterOverLine);
    double maxCellsX = limits.maxWidth / cellPixels - 3, maxCellsY = limits.maxHeight / cellPixels - 3;
    const double maxArea = double(limits.maxPixels) / (cellPixels * cellPixels);
    if ((maxCellsX + 3) * (maxCellsY + 3) > maxArea) {
        const double f = std::sqrt(maxArea / ((maxCellsX + 3) * (maxCellsY + 3)));
        maxCellsX = (maxCellsX + 3) * f - 3;
        maxCellsY = (maxCellsY + 3) * f - 3;
    }
    Routed fallback;
    double fallbackReached = -1;
    bool anyGrid = false;
    // Spreading may also close a way that the stations' own positions leave open: each finer
    // grid is tried both ways.
    for (const Attempt attempt :
         {Attempt{1.0, false}, Attempt{0.7, true}, Attempt{0.7, false}, Attempt{0.5, true}, Attempt{0.5, false},
          Attempt{0.35, true}, Attempt{0.35, false}, Attempt{0.25, true}, Attempt{0.25, false}}) {
        const double cell = natural * attempt.finer;
        std::vector<QPointF> routedPos = attempt.spread ? spreadCrowds(g, cell * costs.crowdedApart, limits) : g.pos;
        std::vector<QPointF> originalPos = g.pos;
        const Shortening shorter = Shortening::toFit(g, routedPos, maxCellsX * cell, maxCellsY * cell, cell);
        if (shorter.cuts())
            for (int s = 0; s < int(g.stationIds.size()); ++s) {
                routedPos[size_t(s)] = shorter(routedPos[size_t(s)]);
                originalPos[size_t(s)] = shorter(originalPos[size_t(s)]);
            }
        const QRectF area = extentOf(g, routedPos);
        const int margin = costs.candidateRadius + 2;
        const double spanX = area.width() / cell, spanY = area.height() / cell;
        if (!std::isfinite(spanX) || !std::isfinite(spanY) ||
            (spanX + 2 * margin + 1) * (spanY + 2 * margin + 1) > double(limits.maxGridNodes))
            continue;
        anyGrid = true;
        const int w = int(std::ceil(spanX)) + 2 * margin + 1, h = int(std::ceil(spanY)) + 2 * margin + 1;
        std::vector<QPointF> geo(g.stationIds.size()), original(g.stationIds.size());
        for (int s = 0; s < int(g.stationIds.size()); ++s) {
            geo[size_t(s)] = (routedPos[size_t(s)] - area.topLeft()) / cell + QPointF(margin, margin);
            original[size_t(s)] = (originalPos[size_t(s)] - area.topLeft()) / cell + QPointF(margin, margin);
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
        const auto newRouter = [&]() {
            return std::make_unique<Router>(c, Grid::uniform(w, h), nodeGeo, need, ways, costs, limits);
        };
        std::unique_ptr<Router> here;
        int hereOrder = 0;
        double hereCost = std::numeric_limits<double>::infinity();
        // The largest share of the edges an order drew before one found no way.
        double reached = 0;
        for (int o = 0; o < int(orders.size()); ++o) {
            if (cancelled && cancelled())
                return failed(cancelledText(), Failure::Cancelled);
            auto router = newRouter();
            const bool routedAll = router->routeAll(orders[size_t(o)], hereCost, cancelled);
            if (!routedAll && !here) {
                reached = std::max(reached, router->routedShare());
                // Where the first order gets nowhere near, the others will not either.
                if (o == 0 && reached < limits.nearlyRouted)
                    break;
            }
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
        if (!here && costs.partsApart && parts.size() > 1 && reached >= limits.nearlyRouted) {
            auto router = newRouter();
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
                        return failed(cancelledText(), Failure::Cancelled);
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
        // Negotiated, where an order came close: every edge drawn, the conflicts drawn again at
        // rising prices.
        if (!here && reached >= limits.promising) {
            auto router = newRouter();
            const int left =
                router->negotiate(orders.front(), limits.negotiationRounds, limits.fewConflicts, cancelled);
            if (cancelled && cancelled())
                return failed(cancelledText(), Failure::Cancelled);
            if (left == 0)
                here = std::move(router);
        }
        // The grid to draw on at any price when none keeps every path clear of the others: the
        // one on which an order came closest.
        if (!here && reached > fallbackReached) {
            fallbackReached = reached;
            fallback.router = newRouter();
            fallback.stationGeo = geo;
            fallback.originalGeo = original;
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
            return failed(cancelledText(), Failure::Cancelled);
        if (!best.router || left < sharpLeft) {
            best.router = std::move(here);
            best.stationGeo = std::move(geo);
            best.originalGeo = std::move(original);
            best.order = hereOrder;
            best.rounds = hereRounds;
            sharpLeft = left;
        }
        if (sharpLeft == 0)
            break;
    }
    if (cancelled && cancelled())
        return failed(cancelledText(), Failure::Cancelled);
    if (!best.router && fallback.router) {
        // No grid keeps every path clear of the others: drawn at any price, negotiated as far
        // as it goes.
        const int left = fallback.router->negotiate(orders.front(), limits.negotiationRounds,
                                                    std::numeric_limits<int>::max(), cancelled);
        if (cancelled && cancelled())
            return failed(cancelledText(), Failure::Cancelled);
        if (left >= 0) {
            fallback.conflicts = left;
            return fallback;
        }
    }
    if (!anyGrid)
        return failed(QCoreApplication::translate(
                          "MapLayout", "The stations lie too far apart for the distances between them: the map "
                                       "would need more than %1 grid cells.")
                          .arg(limits.maxGridNodes));
    if (!best.router)
        return failed(QCoreApplication::translate(
            "MapLayout", "The network cannot be arranged on the raster: some stretches between "
                         "stations find no way that keeps clear of the others."));
    return best;
}

} // namespace corvetta::layout
