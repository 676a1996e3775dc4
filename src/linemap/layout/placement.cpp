/*
 * Puts the stations of contracted chains back onto grid nodes of their edges' routed paths.
 * placeChains collects the nodes stations already stand on, then for each edge with a chain asks
 * placeOnPath for one node per chain station: first among straight, free inner nodes, then among
 * any free inner nodes. Each chosen node is marked taken so later chains avoid it. placeOnPath
 * picks the nodes by dynamic programming, trading each station's distance from its position
 * against even spacing along the path.
 */
#include "linemap/layout/placement.h"

#include "linemap/layout/grid.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace corvetta::layout {

std::vector<int> placeOnPath(const std::vector<int> &p, int w, const std::vector<QPointF> &positions, double spacing,
                             double *distance, const std::function<bool(int)> &usable)
{
    const int k = int(positions.size());
    // Finds the direction d whose offset leads from a to b. The column check rejects a step that
    // wraps from one row's end to the next row's start, so nodes that are not adjacent give -1.
    const auto dirOf = [&](int a, int b) {
        for (int d = 0; d < 8; ++d)
            if (b - a == kDy[d] * w + kDx[d] && std::abs(b % w - a % w) <= 1)
                return d;
        return -1;
    };
    std::vector<int> avail;
    // Only inner nodes qualify, since the path's ends are the edge's own stations. Without
    // `usable`, a node counts when the path enters and leaves it in the same direction.
    for (int i = 1; i + 1 < int(p.size()); ++i)
        if (usable ? usable(i) : dirOf(p[size_t(i - 1)], p[size_t(i)]) == dirOf(p[size_t(i)], p[size_t(i + 1)]))
            avail.push_back(i);
    const int a = int(avail.size());
    if (k == 0 || a < k)
        return {};
    // Example: a path of 9 nodes has m = 8 steps. With k = 3 stations the ideal gap is 2, so
    // indices 2, 4 and 6 pay no spacing cost, and neither does the final gap of 8 - 6.
    const double m = double(p.size() - 1);
    const double ideal = m / (k + 1);
    const auto dist = [&](int j, int ai) {
        const int grid = p[size_t(avail[size_t(ai)])];
        const QPointF g = positions[size_t(j)];
        return std::hypot(grid % w - g.x(), grid / w - g.y());
    };
    const double inf = std::numeric_limits<double>::infinity();
    // cost[j*a + ai] is the cheapest placement of stations 0..j with station j on avail[ai]. from
    // keeps the predecessor slot for the walk back.
    std::vector<double> cost(size_t(k) * size_t(a), inf);
    std::vector<int> from(size_t(k) * size_t(a), -1);
    for (int ai = 0; ai < a; ++ai)
        cost[size_t(ai)] = dist(0, ai) + spacing * std::abs(avail[size_t(ai)] - ideal);
    for (int j = 1; j < k; ++j)
        for (int ai = j; ai < a; ++ai) {
            const double here = dist(j, ai);
            for (int bi = j - 1; bi < ai; ++bi) {
                const double prev = cost[size_t(j - 1) * size_t(a) + size_t(bi)];
                if (prev == inf)
                    continue;
                const double c2 = prev + here + spacing * std::abs(avail[size_t(ai)] - avail[size_t(bi)] - ideal);
                if (c2 < cost[size_t(j) * size_t(a) + size_t(ai)]) {
                    cost[size_t(j) * size_t(a) + size_t(ai)] = c2;
                    from[size_t(j) * size_t(a) + size_t(ai)] = bi;
                }
            }
        }
    int best = -1;
    double bestCost = inf;
    // The last station also pays for its gap to the path's end.
    for (int ai = k - 1; ai < a; ++ai) {
        const double total =
            cost[size_t(k - 1) * size_t(a) + size_t(ai)] + spacing * std::abs(m - avail[size_t(ai)] - ideal);
        if (total < bestCost) {
            bestCost = total;
            best = ai;
        }
    }
    if (best < 0)
        return {};
    std::vector<int> grids(size_t(k), -1);
    double sum = 0;
    // Walks back from the best last slot; from at j = 0 is -1, which ends the walk.
    for (int j = k - 1; j >= 0; --j) {
        grids[size_t(j)] = p[size_t(avail[size_t(best)])];
        sum += dist(j, best);
        best = from[size_t(j) * size_t(a) + size_t(best)];
    }
    if (distance)
        *distance = sum;
    return grids;
}

bool placeChains(const ContractedGraph &c, const std::vector<std::vector<int>> &paths, int width,
                 const std::vector<QPointF> &stationGeo, const Costs &costs, std::vector<int> &stationGrid)
{
    // The grid nodes stations stand on already: no chain's station may stand there too (the
    // paths of a drawing at any price may pass them).
    std::unordered_set<int> taken;
    for (const int grid : stationGrid)
        if (grid >= 0)
            taken.insert(grid);
    for (int e = 0; e < int(c.edges.size()); ++e) {
        const ContractedEdge &ce = c.edges[size_t(e)];
        if (ce.chain.empty())
            continue;
        const std::vector<int> &p = paths[size_t(e)];
        std::vector<QPointF> positions;
        for (int st : ce.chain)
            positions.push_back(stationGeo[size_t(st)]);
        // Step offset out of path index i; equal offsets on both sides mean the path runs straight
        // through i.
        const auto dirAt = [&](int i) { return p[size_t(i + 1)] - p[size_t(i)]; };
        // Where the path runs straight on; else anywhere on it.
        std::vector<int> grids = placeOnPath(p, width, positions, costs.spacing, nullptr, [&](int i) {
            return dirAt(i - 1) == dirAt(i) && !taken.count(p[size_t(i)]);
        });
        // Falls back to bends when there are too few straight free nodes for the chain.
        if (grids.empty())
            grids = placeOnPath(p, width, positions, costs.spacing, nullptr,
                                [&](int i) { return !taken.count(p[size_t(i)]); });
        if (grids.empty())
            return false;
        for (size_t j = 0; j < grids.size(); ++j) {
            // The j-th grid returned belongs to the j-th chain station, because placeOnPath keeps
            // the order of `positions`.
            stationGrid[size_t(ce.chain[j])] = grids[j];
            taken.insert(grids[j]);
        }
    }
    return true;
}

} // namespace corvetta::layout
