#include "linemap/layout/placement.h"
#include "linemap/layout/router.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace corvetta::layout {

// The cost a station's position decides: its distance from where it stands, its edges, and
// the turns of their lines at it and at its neighbours.
double Router::localCost(int node) const
{
    double cost = moveCost(node, m_pos[size_t(node)]) + turnCostsAt(node);
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    for (int e : inc) {
        cost += pathCost(e);
        const int other = m_graph.other(e, node);
        for (int f : m_graph.incident[size_t(other)]) {
            if (f == e || !m_routed[size_t(f)] || !m_routed[size_t(e)] ||
                (std::find(inc.begin(), inc.end(), f) != inc.end() && f < e) ||
                !sharesLine(m_graph.edges[size_t(e)].lines, m_graph.edges[size_t(f)].lines))
                continue;
            cost += turnCost(turnSteps(firstDirection(e, other), opposite(firstDirection(f, other))));
        }
    }
    return cost;
}

// The least the station's position could cost at a grid node, whatever its paths.
double Router::leastLocalCost(int node, int grid) const
{
    double cost = moveCost(node, grid);
    const int x = grid % m_w, y = grid / m_w;
    for (int e : m_graph.incident[size_t(node)]) {
        const int at = m_pos[size_t(m_graph.other(e, node))];
        const int dx = std::abs(at % m_w - x), dy = std::abs(at / m_w - y);
        cost += std::max({std::max(dx, dy) * m_costs.step + std::min(dx, dy) * m_costs.diagonal,
                          (m_need[size_t(e)] + 1) * m_costs.step});
    }
    return cost;
}

int Router::improve(const std::function<bool()> &cancelled)
{
    const int nodes = int(m_pos.size());
    int rounds = 0;
    std::vector<char> dirty(size_t(nodes), 1);
    for (; rounds < m_costs.searchRounds; ++rounds) {
        if (cancelled && cancelled())
            break;
        double gain = 0;
        std::vector<char> moved(size_t(nodes), 0);
        for (int n = 0; n < nodes; ++n) {
            const int here = m_pos[size_t(n)];
            if (here < 0 || !dirty[size_t(n)])
                continue;
            const std::vector<int> &inc = m_graph.incident[size_t(n)];
            const double before = localCost(n);
            const std::vector<std::vector<int>> kept = pathsOf(inc);
            // Busier edges choose their ports first.
            std::vector<int> byLines(inc.begin(), inc.end());
            std::stable_sort(byLines.begin(), byLines.end(), [&](int a, int b) {
                return m_graph.edges[size_t(a)].lines.size() > m_graph.edges[size_t(b)].lines.size();
            });
            const auto lift = [&]() {
                for (int e : inc)
                    if (m_routed[size_t(e)])
                        unmark(e);
                unplace(n);
            };
            lift();
            double best = before;
            int bestGrid = here;
            std::vector<std::vector<int>> bestPaths;
            const int hx = here % m_w, hy = here / m_w;
            for (int d = 0; d < 8; ++d) {
                const int x = hx + kDx[d], y = hy + kDy[d];
                if (x < 0 || y < 0 || x >= m_w || y >= m_h)
                    continue;
                const int grid = y * m_w + x;
                if (m_grid.use(grid) != Grid::Free || leastLocalCost(n, grid) >= best - 1e-9)
                    continue;
                place(n, grid);
                bool ok = routeEach(byLines);
                if (ok) {
                    const double cost = localCost(n);
                    if (cost < best - 1e-9) {
                        best = cost;
                        bestGrid = grid;
                        bestPaths = pathsOf(inc);
                    }
                }
                lift();
            }
            place(n, bestGrid);
            const std::vector<std::vector<int>> &use = bestGrid == here ? kept : bestPaths;
            for (size_t i = 0; i < inc.size(); ++i)
                mark(inc[i], use[i]);
            gain += before - best;
            if (bestGrid != here)
                moved[size_t(n)] = 1;
        }
        // Next round, only stations whose neighbourhood changed are looked at again.
        std::fill(dirty.begin(), dirty.end(), 0);
        for (int n = 0; n < nodes; ++n)
            if (moved[size_t(n)]) {
                dirty[size_t(n)] = 1;
                for (int e : m_graph.incident[size_t(n)])
                    dirty[size_t(m_graph.other(e, n))] = 1;
            }
        if (gain <= m_costs.searchGain) {
            ++rounds;
            break;
        }
    }
    return rounds;
}

// Draws the station's edges again with the station at the cheapest of `spots` (free grid
// nodes) where every edge finds a way and no line turns sharply at it. Keeps the drawing as it
// was when none does; false then.
bool Router::redraw(int node, const std::vector<int> &spots)
{
    const int here = m_pos[size_t(node)];
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    const std::vector<std::vector<int>> kept = pathsOf(inc);
    // Busier edges first, or round the station from each edge in turn.
    std::vector<int> byLines(inc.begin(), inc.end());
    std::stable_sort(byLines.begin(), byLines.end(), [&](int a, int b) {
        return m_graph.edges[size_t(a)].lines.size() > m_graph.edges[size_t(b)].lines.size();
    });
    std::vector<std::vector<int>> orders{byLines};
    for (size_t i = 0; i < inc.size(); ++i) {
        std::vector<int> round(inc.begin() + long(i), inc.end());
        round.insert(round.end(), inc.begin(), inc.begin() + long(i));
        orders.push_back(std::move(round));
    }
    const auto lift = [&]() {
        for (int e : inc)
            if (m_routed[size_t(e)])
                unmark(e);
        unplace(node);
    };
    lift();
    double best = std::numeric_limits<double>::infinity();
    int bestGrid = -1;
    std::vector<std::vector<int>> bestPaths;
    m_noSharpTurns = true;
    for (const int grid : spots)
        for (const std::vector<int> &order : orders) {
            if (m_grid.use(grid) != Grid::Free)
                break;
            place(node, grid);
            bool ok = routeEach(order);
            if (ok && !sharpTurnAt(node)) {
                const double cost = localCost(node);
                if (cost < best) {
                    best = cost;
                    bestGrid = grid;
                    bestPaths = pathsOf(inc);
                }
            }
            lift();
        }
    m_noSharpTurns = false;
    place(node, bestGrid >= 0 ? bestGrid : here);
    const std::vector<std::vector<int>> &use = bestGrid >= 0 ? bestPaths : kept;
    for (size_t i = 0; i < inc.size(); ++i)
        mark(inc[i], use[i]);
    return bestGrid >= 0;
}

// Draws a station, its neighbouring stations and all their edges again, with the paths of other
// edges that pass next to the station taken up too: the station on its own grid node or a free
// one round it, its edges drawn from it in each turn round it (placing the neighbours on the
// way), then the neighbours' other edges and the paths taken up. Keeps the cheapest drawing in
// which every edge finds a way and no line turns sharply at any of these stations, or the
// drawing as it was when there is none; false then.
bool Router::redrawAround(int node)
{
    const int here = m_pos[size_t(node)];
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    std::vector<int> nodes{node}, edges(inc.begin(), inc.end());
    const auto addEdge = [&](int e) {
        if (e >= 0 && m_routed[size_t(e)] && std::find(edges.begin(), edges.end(), e) == edges.end())
            edges.push_back(e);
    };
    for (int e : inc) {
        const int other = m_graph.other(e, node);
        if (std::find(nodes.begin(), nodes.end(), other) == nodes.end())
            nodes.push_back(other);
    }
    for (size_t i = 1; i < nodes.size(); ++i)
        for (int f : m_graph.incident[size_t(nodes[i])])
            addEdge(f);
    const int hx = here % m_w, hy = here / m_w;
    for (int d = 0; d < 8; ++d) {
        addEdge(m_grid.owner(here, d));
        const int x = hx + kDx[d], y = hy + kDy[d];
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            addEdge(m_grid.pathAt(y * m_w + x));
    }
    // The stations whose turns the new drawing must keep clear of sharp ones.
    std::vector<int> watched;
    for (int e : edges)
        for (int end : {m_graph.edges[size_t(e)].u, m_graph.edges[size_t(e)].v})
            if (std::find(watched.begin(), watched.end(), end) == watched.end())
                watched.push_back(end);
    const auto costOf = [&]() {
        double cost = 0;
        for (int e : edges)
            cost += pathCost(e);
        for (int n : watched)
            cost += turnCostsAt(n) + moveCost(n, m_pos[size_t(n)]);
        return cost;
    };
    std::vector<int> keptPos;
    for (int n : nodes)
        keptPos.push_back(m_pos[size_t(n)]);
    const std::vector<std::vector<int>> kept = pathsOf(edges);
    const auto lift = [&]() {
        for (int e : edges)
            if (m_routed[size_t(e)])
                unmark(e);
        for (int n : nodes)
            if (m_pos[size_t(n)] >= 0)
                unplace(n);
    };
    lift();
    std::vector<std::vector<int>> orders;
    for (size_t i = 0; i < inc.size(); ++i) {
        std::vector<int> order(inc.begin() + long(i), inc.end());
        order.insert(order.end(), inc.begin(), inc.begin() + long(i));
        order.insert(order.end(), edges.begin() + long(inc.size()), edges.end());
        orders.push_back(std::move(order));
    }
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> bestPos;
    std::vector<std::vector<int>> bestPaths;
    m_noSharpTurns = true;
    for (const int grid : spotsAround(here)) {
        for (const std::vector<int> &order : orders) {
            place(node, grid);
            bool ok = routeEach(order);
            for (int n : watched)
                ok = ok && !sharpTurnAt(n);
            if (ok) {
                const double cost = costOf();
                if (cost < best) {
                    best = cost;
                    bestPos.clear();
                    for (int n : nodes)
                        bestPos.push_back(m_pos[size_t(n)]);
                    bestPaths = pathsOf(edges);
                }
            }
            lift();
        }
        // The station's own grid node first, then the nearest others: the first that serves.
        if (!bestPos.empty())
            break;
    }
    m_noSharpTurns = false;
    const bool found = !bestPos.empty();
    const std::vector<int> &pos = found ? bestPos : keptPos;
    const std::vector<std::vector<int>> &paths = found ? bestPaths : kept;
    for (size_t i = 0; i < nodes.size(); ++i)
        place(nodes[i], pos[i]);
    for (size_t i = 0; i < edges.size(); ++i)
        mark(edges[i], paths[i]);
    return found;
}

void Router::limitDisplacement(std::vector<char> counted, double mean)
{
    m_counted = std::move(counted);
    int n = 0;
    for (char c : m_counted)
        n += c ? 1 : 0;
    for (int need : m_need)
        n += need;
    m_budget = mean * n + 1e-9;
    m_nodeDisp = 0;
    for (int node = 0; node < int(m_pos.size()); ++node)
        m_nodeDisp += displacement(node, m_pos[size_t(node)]);
    m_chainDisp.assign(m_paths.size(), -1);
    m_chainSum = 0;
    m_chainsChanged.clear();
    for (int e = 0; e < int(m_paths.size()); ++e)
        if (m_need[size_t(e)] > 0)
            m_chainsChanged.push_back(e);
}

// How far the stations of the edge's chain stand from their positions.
double Router::chainDisplacement(int edge) const
{
    const std::vector<QPointF> &way = m_ways[size_t(edge)];
    if (way.size() < 3 || !m_routed[size_t(edge)])
        return 0;
    const std::vector<QPointF> positions(way.begin() + 1, way.end() - 1);
    double sum = 0;
    if (placeOnPath(m_paths[size_t(edge)], m_w, positions, m_costs.spacing, &sum).empty())
        sum = 0;
    return sum;
}

void Router::chainChanged(int edge)
{
    if (m_chainDisp.empty() || m_need[size_t(edge)] == 0 || m_chainDisp[size_t(edge)] < 0)
        return;
    m_chainSum -= m_chainDisp[size_t(edge)];
    m_chainDisp[size_t(edge)] = -1;
    m_chainsChanged.push_back(edge);
}

double Router::displacement(int node, int grid) const
{
    if (m_counted.empty() || !m_counted[size_t(node)] || grid < 0)
        return 0;
    const QPointF g = m_geo[size_t(node)];
    return std::hypot(grid % m_w - g.x(), grid / m_w - g.y());
}

double Router::displacementSum() const
{
    for (int e : m_chainsChanged)
        if (m_chainDisp[size_t(e)] < 0) {
            m_chainDisp[size_t(e)] = chainDisplacement(e);
            m_chainSum += m_chainDisp[size_t(e)];
        }
    m_chainsChanged.clear();
    return m_nodeDisp + m_chainSum;
}

// Whether the stations stand within the limit of displacement, or no further from their
// positions than `before`.
bool Router::withinLimit(double before) const
{
    if (m_counted.empty())
        return true;
    const double now = displacementSum();
    return now <= before + 1e-9 || now <= m_budget;
}

int Router::bends(int edge) const
{
    const std::vector<int> &p = m_paths[size_t(edge)];
    int n = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i)
        if (m_grid.dirBetween(p[i - 1], p[i]) != m_grid.dirBetween(p[i], p[i + 1]))
            ++n;
    return n;
}

int Router::bendsAt(int node) const
{
    int n = 0;
    for (int e : m_graph.incident[size_t(node)])
        if (m_routed[size_t(e)])
            n += bends(e);
    return n;
}

// Where a path bends, its lines may turn at a station instead: one end of the edge moves to
// where the edge runs straight (a straightening of an edge's end), or a row of stations with
// two edges each is drawn again as straight runs from station to station (a row's).
std::vector<Router::Straightening> Router::straightenings() const
{
    std::vector<Straightening> out;
    const int nodes = int(m_pos.size());
    const auto degree = [&](int n) { return int(m_graph.incident[size_t(n)].size()); };
    const auto onwards = [&](int n, int e) {
        const std::vector<int> &inc = m_graph.incident[size_t(n)];
        return inc[0] == e ? inc[1] : inc[0];
    };
    std::vector<char> seen(size_t(nodes), 0);
    for (int start = 0; start < nodes; ++start) {
        if (seen[size_t(start)] || degree(start) != 2 || m_pos[size_t(start)] < 0)
            continue;
        // Walk to one end of the row, then along it to the other.
        int end = start, via = m_graph.incident[size_t(start)][0];
        for (;;) {
            const int next = m_graph.other(via, end);
            end = next;
            if (degree(next) != 2 || next == start)
                break;
            via = onwards(next, via);
        }
        seen[size_t(start)] = 1;
        if (degree(end) == 2) // a ring of such stations
            continue;
        Straightening row;
        row.row.push_back(end);
        for (int at = end, along = via;;) {
            row.edges.push_back(along);
            at = m_graph.other(along, at);
            row.row.push_back(at);
            if (degree(at) != 2)
                break;
            seen[size_t(at)] = 1;
            along = onwards(at, along);
        }
        if (row.row.front() == row.row.back())
            continue;
        int bent = 0;
        for (int e : row.edges)
            bent += bends(e);
        if (bent > 0)
            out.push_back(std::move(row));
    }
    for (int e = 0; e < int(m_paths.size()); ++e)
        if (m_routed[size_t(e)] && bends(e) > 0) {
            out.push_back({{}, {e}});
            for (const int node : {m_graph.edges[size_t(e)].u, m_graph.edges[size_t(e)].v})
                out.push_back({{node}, {e}});
        }
    return out;
}

int Router::straighten(double farthest, double worthPerBend, const std::function<bool()> &cancelled)
{
    // Each is tried first without keeping it; then they are taken, the most bends removed for
    // the least distance from the stations' positions first, while they still pay.
    std::vector<Straightening> all = straightenings();
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < int(all.size()); ++i) {
        if (cancelled && cancelled())
            return 0;
        double gain = 0, moved = 0;
        if (tryStraightening(all[size_t(i)], farthest, worthPerBend, false, gain, moved))
            order.emplace_back(moved > 0 ? gain / moved : std::numeric_limits<double>::max() / 2 + gain, i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    int done = 0;
    for (const auto &[worth, i] : order) {
        if (cancelled && cancelled())
            break;
        double gain = 0, moved = 0;
        if (tryStraightening(all[size_t(i)], farthest, worthPerBend, true, gain, moved))
            ++done;
    }
    return done;
}

bool Router::tryStraightening(Straightening &s, double farthest, double worthPerBend, bool keep, double &gain,
                              double &moved)
{
    int bent = 0;
    for (int e : s.edges)
        bent += m_routed[size_t(e)] ? bends(e) : 0;
    if (bent == 0)
        return false;
    if (s.row.empty())
        return straightenPath(s.edges[0], worthPerBend, keep, gain, moved);
    return s.row.size() == 1 ? straightenEnd(s.edges[0], s.row[0], farthest, worthPerBend, keep, gain, moved, s.spot)
                             : straightenRow(s.row, s.edges, farthest, worthPerBend, keep, gain, moved);
}

// The edge's path drawn again between its stations as they stand, each bend costing
// `worthPerBend` more.
bool Router::straightenPath(int e, double worthPerBend, bool keep, double &gain, double &moved)
{
    const auto cost = [&]() { return pathCost(e) + worthPerBend * bends(e) + m_costs.move * chainDisplacement(e); };
    const double before = cost();
    const double sum = displacementSum();
    const std::vector<int> kept = m_paths[size_t(e)];
    unmark(e);
    m_pathBend = worthPerBend;
    m_noSharpTurns = true;
    const bool routed = route(e);
    m_noSharpTurns = false;
    m_pathBend = 0;
    bool better = false;
    if (routed) {
        const double after = cost();
        better = after < before - m_costs.searchGain && withinLimit(sum);
        if (better) {
            gain = before - after;
            moved = displacementSum() - sum;
        }
        if (better && keep)
            return true;
        unmark(e);
    }
    mark(e, kept);
    return better;
}

bool Router::straightenEnd(int e, int node, double farthest, double worthPerBend, bool keep, double &gain,
                           double &moved, int &spot)
{
    const int other = m_graph.other(e, node);
    const int at = m_pos[size_t(other)], here = m_pos[size_t(node)];
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    const double before = localCost(node) + worthPerBend * bendsAt(node);
    const double sum = displacementSum();
    const std::vector<std::vector<int>> kept = pathsOf(inc);
    for (int f : inc)
        unmark(f);
    unplace(node);
    // The free grid nodes near the station's position from which the edge can run straight to
    // the station at its other end.
    const QPointF g = m_geo[size_t(node)];
    const int ax = at % m_w, ay = at / m_w;
    const int reach = int(std::ceil(std::hypot(ax - g.x(), ay - g.y()) + farthest));
    const unsigned farPorts = allowedPorts(other, e);
    std::vector<std::pair<double, int>> spots;
    for (int d = 0; d < 8; ++d) {
        if (!(farPorts >> d & 1) || sharpPort(other, e, d))
            continue;
        for (int k = 1; k <= reach; ++k) {
            const int x = ax + k * kDx[d], y = ay + k * kDy[d];
            if (x < 0 || y < 0 || x >= m_w || y >= m_h || m_grid.use(y * m_w + x) != Grid::Free)
                break;
            const double dist = std::hypot(x - g.x(), y - g.y());
            if (dist <= farthest && m_grid.straightRun(at, y * m_w + x, m_need[size_t(e)]) >= 0)
                spots.emplace_back(dist, y * m_w + x);
        }
    }
    std::sort(spots.begin(), spots.end());
    // The spot found best before is tried alone first.
    if (spot >= 0) {
        const auto hinted = std::find_if(spots.begin(), spots.end(), [&](const auto &p) { return p.second == spot; });
        if (hinted != spots.end())
            std::rotate(spots.begin(), hinted, hinted + 1);
    }
    std::vector<int> rest;
    for (int f : inc)
        if (f != e)
            rest.push_back(f);
    std::stable_sort(rest.begin(), rest.end(), [&](int p, int q) {
        return m_graph.edges[size_t(p)].lines.size() > m_graph.edges[size_t(q)].lines.size();
    });
    double best = before - m_costs.searchGain;
    int bestGrid = -1;
    std::vector<std::vector<int>> bestPaths;
    m_noSharpTurns = true;
    for (const auto &[dist, grid] : spots) {
        if (bestGrid >= 0 && bestGrid == spot)
            break;
        if (leastLocalCost(node, grid) >= best)
            continue;
        place(node, grid);
        std::vector<int> path = m_grid.straightPath(at, grid);
        if (m_graph.edges[size_t(e)].u != other)
            std::reverse(path.begin(), path.end());
        mark(e, path);
        bool ok = routeEach(rest);
        if (ok && !sharpTurnAt(node) && withinLimit(sum)) {
            const double cost = localCost(node) + worthPerBend * bendsAt(node);
            if (cost < best) {
                best = cost;
                bestGrid = grid;
                moved = displacementSum() - sum;
                bestPaths = pathsOf(inc);
            }
        }
        for (int f : inc)
            if (m_routed[size_t(f)])
                unmark(f);
        unplace(node);
    }
    m_noSharpTurns = false;
    spot = bestGrid;
    const bool take = keep && bestGrid >= 0;
    place(node, take ? bestGrid : here);
    const std::vector<std::vector<int>> &use = take ? bestPaths : kept;
    for (size_t i = 0; i < inc.size(); ++i)
        mark(inc[i], use[i]);
    gain = before - best;
    return bestGrid >= 0;
}

// The row is drawn again as straight runs, each of its stations on a free grid node within
// `farthest` cells of its position: the cheapest such drawing, found run by run.
bool Router::straightenRow(const std::vector<int> &row, const std::vector<int> &edges, double farthest,
                           double worthPerBend, bool keep, double &gain, double &moved)
{
    const int k = int(row.size()) - 2; // stations inside the row
    int bent = 0;
    for (int e : edges)
        bent += bends(e);
    const auto sharing = [&](int a, int b) {
        return sharesLine(m_graph.edges[size_t(a)].lines, m_graph.edges[size_t(b)].lines);
    };
    const int first = row.front(), last = row.back();
    double before = worthPerBend * bent;
    for (int e : edges)
        before += pathCost(e);
    for (int i = 1; i <= k; ++i)
        before += moveCost(row[size_t(i)], m_pos[size_t(row[size_t(i)])]) + turnCostsAt(row[size_t(i)]);
    before += portTurnCost(first, edges.front(), firstDirection(edges.front(), first)) +
              portTurnCost(last, edges.back(), firstDirection(edges.back(), last));
    const double sumBefore = displacementSum();

    std::vector<int> keptPos;
    for (int i = 1; i <= k; ++i)
        keptPos.push_back(m_pos[size_t(row[size_t(i)])]);
    const std::vector<std::vector<int>> kept = pathsOf(edges);
    for (int e : edges)
        unmark(e);
    for (int i = 1; i <= k; ++i)
        unplace(row[size_t(i)]);

    // The spots of each station: its ends' grid nodes, and the free ones near the others.
    std::vector<std::vector<int>> spots(size_t(k) + 2);
    spots[0] = {m_pos[size_t(first)]};
    spots[size_t(k) + 1] = {m_pos[size_t(last)]};
    for (int i = 1; i <= k; ++i) {
        const QPointF g = m_geo[size_t(row[size_t(i)])];
        const int r = int(std::ceil(farthest));
        for (int y = std::max(0, int(g.y()) - r); y <= std::min(m_h - 1, int(g.y()) + r + 1); ++y)
            for (int x = std::max(0, int(g.x()) - r); x <= std::min(m_w - 1, int(g.x()) + r + 1); ++x)
                if (std::hypot(x - g.x(), y - g.y()) <= farthest && m_grid.use(y * m_w + x) == Grid::Free)
                    spots[size_t(i)].push_back(y * m_w + x);
    }
    const unsigned firstPorts = allowedPorts(first, edges.front());
    const unsigned lastPorts = allowedPorts(last, edges.back());
    const double inf = std::numeric_limits<double>::infinity();
    // cost[i][spot][direction arriving], from the first end; from[…] the spot and direction
    // before.
    std::vector<std::vector<std::array<double, 8>>> cost(size_t(k) + 2);
    std::vector<std::vector<std::array<int, 8>>> from(size_t(k) + 2);
    for (int i = 0; i <= k + 1; ++i) {
        std::array<double, 8> none;
        none.fill(inf);
        std::array<int, 8> nowhere;
        nowhere.fill(-1);
        cost[size_t(i)].assign(spots[size_t(i)].size(), none);
        from[size_t(i)].assign(spots[size_t(i)].size(), nowhere);
    }
    for (int i = 1; i <= k + 1; ++i) {
        const int e = edges[size_t(i - 1)];
        for (size_t b = 0; b < spots[size_t(i)].size(); ++b) {
            const int to = spots[size_t(i)][b];
            const double here = i <= k ? moveCost(row[size_t(i)], to) : 0;
            for (size_t a = 0; a < spots[size_t(i - 1)].size(); ++a) {
                const int at = spots[size_t(i - 1)][a];
                const int d = m_grid.straightRun(at, to, m_need[size_t(e)]);
                if (d < 0)
                    continue;
                const int len = std::max(std::abs(to % m_w - at % m_w), std::abs(to / m_w - at / m_w));
                double step = len * (m_costs.step + (d & 1 ? m_costs.diagonal : 0)) + here;
                if (i == k + 1) {
                    if (!(lastPorts >> opposite(d) & 1) || sharpPort(last, e, opposite(d)))
                        continue;
                    step += portTurnCost(last, e, opposite(d));
                }
                for (int din = 0; din < 8; ++din) {
                    double prev;
                    if (i == 1) {
                        if (din != 0 || !(firstPorts >> d & 1) || sharpPort(first, e, d))
                            continue;
                        prev = portTurnCost(first, e, d);
                    } else {
                        prev = cost[size_t(i - 1)][a][size_t(din)];
                        const int turn = turnSteps(din, d);
                        if (prev == inf || turn > 2)
                            continue;
                        if (sharing(edges[size_t(i - 2)], e))
                            prev += turnCost(turn);
                    }
                    if (prev + step < cost[size_t(i)][b][size_t(d)]) {
                        cost[size_t(i)][b][size_t(d)] = prev + step;
                        from[size_t(i)][b][size_t(d)] = int(a) * 8 + din;
                    }
                }
            }
        }
    }
    int bestDir = -1;
    double best = before - m_costs.searchGain;
    for (int d = 0; d < 8; ++d)
        if (cost[size_t(k) + 1][0][size_t(d)] < best) {
            best = cost[size_t(k) + 1][0][size_t(d)];
            bestDir = d;
        }
    bool done = bestDir >= 0;
    if (done) {
        // The spots chosen, back from the last end; then the stations placed and the runs
        // drawn one after the other (one that meets another of them undoes all).
        std::vector<int> chosen(size_t(k) + 2);
        chosen[0] = spots[0][0];
        for (int i = k + 1, b = 0, d = bestDir; i >= 1; --i) {
            chosen[size_t(i)] = spots[size_t(i)][size_t(b)];
            const int back = from[size_t(i)][size_t(b)][size_t(d)];
            b = back / 8;
            d = back % 8;
        }
        for (int i = 1; i <= k && done; ++i) {
            done = m_grid.use(chosen[size_t(i)]) == Grid::Free;
            if (done)
                place(row[size_t(i)], chosen[size_t(i)]);
        }
        for (int i = 1; i <= k + 1 && done; ++i) {
            const int e = edges[size_t(i - 1)];
            done = m_grid.straightRun(chosen[size_t(i - 1)], chosen[size_t(i)], m_need[size_t(e)]) >= 0;
            if (!done)
                break;
            std::vector<int> path = m_grid.straightPath(chosen[size_t(i - 1)], chosen[size_t(i)]);
            if (m_graph.edges[size_t(e)].u != row[size_t(i - 1)])
                std::reverse(path.begin(), path.end());
            mark(e, path);
        }
        done = done && withinLimit(sumBefore);
        if (done) {
            gain = before - best;
            moved = displacementSum() - sumBefore;
        }
    }
    if (done && keep)
        return true;
    for (int e : edges)
        if (m_routed[size_t(e)])
            unmark(e);
    for (int i = 1; i <= k; ++i)
        if (m_pos[size_t(row[size_t(i)])] >= 0)
            unplace(row[size_t(i)]);
    for (int i = 1; i <= k; ++i)
        place(row[size_t(i)], keptPos[size_t(i - 1)]);
    for (size_t i = 0; i < edges.size(); ++i)
        mark(edges[i], kept[i]);
    return done;
}

// A grid node and the free ones round it.
std::vector<int> Router::spotsAround(int grid) const
{
    std::vector<int> spots{grid};
    const int hx = grid % m_w, hy = grid / m_w;
    for (int d = 0; d < 8; ++d) {
        const int x = hx + kDx[d], y = hy + kDy[d];
        if (x >= 0 && y >= 0 && x < m_w && y < m_h && m_grid.use(y * m_w + x) == Grid::Free)
            spots.push_back(y * m_w + x);
    }
    return spots;
}

int Router::removeSharpTurns(const std::function<bool()> &cancelled)
{
    int left = 0;
    for (int n = 0; n < int(m_pos.size()); ++n) {
        const int here = m_pos[size_t(n)];
        if (here < 0 || !sharpTurnAt(n))
            continue;
        if (cancelled && cancelled())
            return left + 1;
        // The station on its own node or a neighbouring one; else the neighbouring station at
        // the other end of a sharply turning edge moves, and the edge comes in another way.
        if (redraw(n, spotsAround(here)))
            continue;
        bool done = false;
        for (const int e : m_graph.incident[size_t(n)]) {
            if (done || !sharpPort(n, e, firstDirection(e, n)))
                continue;
            const int other = m_graph.other(e, n);
            done = redraw(other, spotsAround(m_pos[size_t(other)])) && !sharpTurnAt(n);
        }
        // A station hemmed in by its neighbours and paths passing it: all of them drawn again.
        if (!done)
            done = redrawAround(n);
        if (!done)
            ++left;
    }
    return left;
}

int Router::pullIn(double farthest, const std::function<bool()> &cancelled)
{
    int left = 0;
    for (int n = 0; n < int(m_pos.size()); ++n) {
        const int here = m_pos[size_t(n)];
        if (here < 0 || moveCost(n, here) <= m_costs.move * farthest + 1e-9)
            continue;
        if (cancelled && cancelled())
            return left + 1;
        // The free grid nodes near enough to the station's position, nearest first.
        const QPointF g = m_geo[size_t(n)];
        std::vector<std::pair<double, int>> near;
        const int r = int(std::ceil(farthest));
        for (int y = std::max(0, int(g.y()) - r); y <= std::min(m_h - 1, int(g.y()) + r + 1); ++y)
            for (int x = std::max(0, int(g.x()) - r); x <= std::min(m_w - 1, int(g.x()) + r + 1); ++x) {
                const double d = std::hypot(x - g.x(), y - g.y());
                if (d <= farthest && m_grid.use(y * m_w + x) == Grid::Free)
                    near.emplace_back(d, y * m_w + x);
            }
        std::sort(near.begin(), near.end());
        std::vector<int> spots;
        for (const auto &[d, grid] : near)
            spots.push_back(grid);
        if (!redraw(n, spots))
            ++left;
    }
    return left;
}

} // namespace corvetta::layout
