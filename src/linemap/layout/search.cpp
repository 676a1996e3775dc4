#include "linemap/layout/router.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace corvetta::layout {

namespace {

// States of a grid node in the search: arrived moving in direction 0 … 7, at the centre of the
// station the path starts from, at the centre of the station it ends at.
constexpr int kAtStart = 8;
constexpr int kAtEnd = 9;
constexpr int kStates = 10;

} // namespace

// A cheapest path for the edge from one end to the other. With `need` > 0 the path passes at
// least that many grid nodes straight on (where the chain's stations go).
namespace {

// The search's scratch space, shared by all searches of a thread: every entry carries the
// number of the search that wrote it, so nothing needs clearing between searches.
struct Scratch {
    struct Entry {
        double f;
        uint32_t seq;
        int state;
        double g;
    };
    std::vector<double> g;
    std::vector<int> parent;
    std::vector<int> origin;
    std::vector<uint32_t> stamp;
    std::vector<uint32_t> targetStamp;
    std::vector<double> targetCost;
    std::vector<uint32_t> wayStamp;
    std::vector<double> wayCost;
    std::vector<Entry> heap;
    uint32_t round = 0;

    uint32_t begin(size_t states, size_t cells)
    {
        if (g.size() < states) {
            g.resize(states);
            parent.resize(states);
            origin.resize(states);
            stamp.resize(states, 0);
        }
        if (targetStamp.size() < cells) {
            targetStamp.resize(cells, 0);
            targetCost.resize(cells);
            wayStamp.resize(cells, 0);
            wayCost.resize(cells);
        }
        if (++round == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            std::fill(targetStamp.begin(), targetStamp.end(), 0);
            std::fill(wayStamp.begin(), wayStamp.end(), 0);
            round = 1;
        }
        heap.clear();
        return round;
    }
};

Scratch &scratch()
{
    static thread_local Scratch s;
    return s;
}

} // namespace

bool Router::search(int edge, const End &from, const End &to, int need, std::vector<int> &path,
                    std::vector<int> *blocking)
{
    // A placed station with no port left for the edge: no search can help.
    if ((from.grid >= 0 && from.ports == 0) || (to.grid >= 0 && to.ports == 0))
        return false;
    if (m_soft && blocking)
        return false; // a drawing at any price finds no blocking paths
    std::vector<std::pair<int, double>> sources, cands;
    if (from.grid < 0) {
        candidatesOf(from.node, edge, sources);
        if (sources.empty())
            return false;
    }
    if (to.grid < 0) {
        candidatesOf(to.node, edge, cands);
        if (cands.empty())
            return false;
    }
    // Paths seldom stray far from their ends: the search keeps to a window round them, and
    // only a search that finds nothing there looks further.
    int x0 = m_w, x1 = -1, y0 = m_h, y1 = -1;
    const auto take = [&](int grid) {
        x0 = std::min(x0, grid % m_w);
        x1 = std::max(x1, grid % m_w);
        y0 = std::min(y0, grid / m_w);
        y1 = std::max(y1, grid / m_w);
    };
    if (from.grid >= 0)
        take(from.grid);
    for (const auto &c : sources)
        take(c.first);
    if (to.grid >= 0)
        take(to.grid);
    for (const auto &c : cands)
        take(c.first);
    const int span = std::max(x1 - x0, y1 - y0);
    const int margin = 4 + need + span / 2;
    const int wx0 = std::max(0, x0 - margin), wx1 = std::min(m_w - 1, x1 + margin);
    const int wy0 = std::max(0, y0 - margin), wy1 = std::min(m_h - 1, y1 + margin);
    if (searchIn(edge, from, to, need, sources, cands, wx0, wy0, wx1, wy1, path, blocking))
        return true;
    // At any price the whole grid is searched.
    return m_soft && (wx0 > 0 || wy0 > 0 || wx1 < m_w - 1 || wy1 < m_h - 1) &&
           searchIn(edge, from, to, need, sources, cands, 0, 0, m_w - 1, m_h - 1, path, blocking);
}

bool Router::searchIn(int edge, const End &from, const End &to, int need,
                      const std::vector<std::pair<int, double>> &sources,
                      const std::vector<std::pair<int, double>> &cands, int wx0, int wy0, int wx1, int wy1,
                      std::vector<int> &path, std::vector<int> *blocking)
{
    (void)edge;
    // Passing through another path, when looking for what blocks the way.
    const double through = m_costs.through * m_costs.step;
    const int ww = wx1 - wx0 + 1, wh = wy1 - wy0 + 1;
    const int layers = need + 1;
    const size_t cells = size_t(ww) * size_t(wh);
    const size_t states = cells * kStates * size_t(layers);
    if (qint64(states) > m_limits.maxSearchStates)
        return false;
    Scratch &sc = scratch();
    const uint32_t round = sc.begin(states, cells);
    // Grid nodes by their place in the window.
    const auto local = [&](int grid) { return size_t(grid / m_w - wy0) * size_t(ww) + size_t(grid % m_w - wx0); };
    const auto global = [&](size_t cell) { return int((int(cell) / ww + wy0) * m_w + int(cell) % ww + wx0); };

    int tx0, tx1, ty0, ty1;
    if (to.grid >= 0) {
        tx0 = tx1 = to.grid % m_w;
        ty0 = ty1 = to.grid / m_w;
    } else {
        tx0 = ty0 = std::numeric_limits<int>::max();
        tx1 = ty1 = std::numeric_limits<int>::min();
        for (const auto &[grid, cost] : cands) {
            if (grid % m_w < wx0 || grid % m_w > wx1 || grid / m_w < wy0 || grid / m_w > wy1)
                continue;
            sc.targetStamp[local(grid)] = round;
            sc.targetCost[local(grid)] = cost;
            tx0 = std::min(tx0, grid % m_w);
            tx1 = std::max(tx1, grid % m_w);
            ty0 = std::min(ty0, grid / m_w);
            ty1 = std::max(ty1, grid / m_w);
        }
    }
    const double step = m_costs.step, diag = m_costs.diagonal;
    // Straying from the positions of the chain's stations.
    const std::vector<QPointF> &way = m_ways[size_t(edge)];
    const auto stray = [&](int grid, size_t cell) {
        if (way.size() < 3 || m_costs.corridor <= 0)
            return 0.0;
        if (sc.wayStamp[cell] == round)
            return sc.wayCost[cell];
        const QPointF p(grid % m_w, grid / m_w);
        double best = std::numeric_limits<double>::max();
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const QPointF a = way[i], b = way[i + 1], ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
            const QPointF q = a + ab * t - p;
            best = std::min(best, QPointF::dotProduct(q, q));
        }
        const double cost = m_costs.corridor * std::max(0.0, std::sqrt(best) - 0.5);
        sc.wayStamp[cell] = round;
        sc.wayCost[cell] = cost;
        return cost;
    };
    const auto lowerBound = [&](int grid, int counted) {
        const int x = grid % m_w, y = grid / m_w;
        const int dx = std::max({0, tx0 - x, x - tx1}), dy = std::max({0, ty0 - y, y - ty1});
        const double geo = std::max(dx, dy) * step + std::min(dx, dy) * diag;
        return std::max(geo, (need - counted) * step);
    };
    const auto index = [&](size_t cell, int k, int counted) {
        return (cell * kStates + size_t(k)) * size_t(layers) + size_t(counted);
    };
    uint32_t seq = 0;
    // The cheapest first; among equally cheap, the one furthest on its way.
    const auto cmp = [](const Scratch::Entry &a, const Scratch::Entry &b) {
        if (a.f != b.f)
            return a.f > b.f;
        if (a.g != b.g)
            return a.g < b.g;
        return a.seq > b.seq;
    };
    const auto relax = [&](size_t state, double g, double h, int parent, int origin) {
        if (sc.stamp[state] == round && sc.g[state] <= g)
            return;
        sc.stamp[state] = round;
        sc.g[state] = g;
        sc.parent[state] = parent;
        sc.origin[state] = origin;
        sc.heap.push_back({g + h, seq++, int(state), g});
        std::push_heap(sc.heap.begin(), sc.heap.end(), cmp);
    };

    if (from.grid >= 0) {
        relax(index(local(from.grid), kAtStart, 0), 0, lowerBound(from.grid, 0), -1, from.grid);
    } else {
        for (const auto &[grid, cost] : sources)
            if (grid % m_w >= wx0 && grid % m_w <= wx1 && grid / m_w >= wy0 && grid / m_w <= wy1)
                relax(index(local(grid), kAtStart, 0), cost, lowerBound(grid, 0), -1, grid);
    }

    int goal = -1;
    while (!sc.heap.empty()) {
        std::pop_heap(sc.heap.begin(), sc.heap.end(), cmp);
        const Scratch::Entry top = sc.heap.back();
        sc.heap.pop_back();
        ++m_steps;
        const size_t state = size_t(top.state);
        if (top.g > sc.g[state])
            continue;
        const int counted = int(state % size_t(layers));
        const int k = int((state / size_t(layers)) % kStates);
        const int grid = global(state / size_t(layers) / kStates);
        if (k == kAtEnd) {
            goal = int(state);
            break;
        }
        const int x = grid % m_w, y = grid / m_w;
        const int origin = sc.origin[state];
        for (int d = 0; d < 8; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < wx0 || nx > wx1 || ny < wy0 || ny > wy1)
                continue;
            double g = top.g + step + (d & 1 ? diag : 0);
            if (m_grid.closed(grid, d)) {
                if (m_soft)
                    g += contested(grid);
                else if (!blocking || m_grid.owner(grid, d) < 0)
                    continue;
                else
                    g += through;
            }
            int nowCounted = counted;
            if (k == kAtStart) {
                if (from.grid >= 0) {
                    if (!(from.ports >> d & 1))
                        continue;
                    g += from.portCost[d];
                }
            } else {
                const int turn = turnSteps(k, d);
                if (turn >= 3)
                    continue;
                g += turnCost(turn) + (turn ? m_pathBend : 0);
                if (turn == 0 && nowCounted < need)
                    ++nowCounted;
            }
            const int next = ny * m_w + nx;
            const size_t nextCell = local(next);
            const bool isTarget = to.grid >= 0 ? next == to.grid : sc.targetStamp[nextCell] == round;
            if (isTarget && next != origin && nowCounted >= need) {
                const int port = opposite(d);
                if (to.grid >= 0) {
                    if (to.ports >> port & 1)
                        relax(index(nextCell, kAtEnd, nowCounted), g + to.portCost[port], 0, int(state), origin);
                } else {
                    relax(index(nextCell, kAtEnd, nowCounted), g + sc.targetCost[nextCell], 0, int(state), origin);
                }
            }
            const Grid::Use use = m_grid.use(next);
            if (use == Grid::Free)
                relax(index(nextCell, d, nowCounted), g + crowding(next, from.node, to.node) + stray(next, nextCell),
                      lowerBound(next, nowCounted), int(state), origin);
            else if (m_soft)
                // Through another path, or as a last way through a station.
                relax(index(nextCell, d, nowCounted),
                      g + contested(next) * (use == Grid::Path ? 1 : 10) + stray(next, nextCell),
                      lowerBound(next, nowCounted), int(state), origin);
            else if (blocking && use == Grid::Path)
                relax(index(nextCell, d, nowCounted), g + through, lowerBound(next, nowCounted), int(state), origin);
        }
    }
    if (goal < 0)
        return false;
    path.clear();
    for (int st = goal; st >= 0; st = sc.parent[size_t(st)])
        path.push_back(global(size_t(st) / size_t(layers) / kStates));
    std::reverse(path.begin(), path.end());
    if (blocking) {
        blocking->clear();
        const auto add = [&](int e) {
            if (e >= 0 && std::find(blocking->begin(), blocking->end(), e) == blocking->end())
                blocking->push_back(e);
        };
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const int d = m_grid.dirBetween(path[i], path[i + 1]);
            if (d >= 0 && m_grid.closed(path[i], d))
                add(m_grid.owner(path[i], d));
            if (i > 0 && m_grid.use(path[i]) == Grid::Path)
                add(m_grid.pathAt(path[i]));
        }
        return true;
    }
    // A path that meets itself is of no use (it cannot happen with positive costs, but the
    // grid is shared with a station not placed yet, so make sure).
    std::vector<int> sorted = path;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

} // namespace corvetta::layout
