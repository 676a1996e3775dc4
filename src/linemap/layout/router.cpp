#include "linemap/layout/router.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvetta::layout {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// States of a grid node in the search: arrived moving in direction 0 … 7, at the centre of the
// station the path starts from, at the centre of the station it ends at.
constexpr int kAtStart = 8;
constexpr int kAtEnd = 9;
constexpr int kStates = 10;

bool sharesLine(const std::vector<int> &a, const std::vector<int> &b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j])
            return true;
        if (a[i] < b[j])
            ++i;
        else
            ++j;
    }
    return false;
}

} // namespace

Router::Router(const ContractedGraph &graph, std::vector<QPointF> geo, std::vector<int> need, int width, int height,
               const Costs &costs)
    : m_graph(graph), m_geo(std::move(geo)), m_need(std::move(need)), m_w(width), m_h(height), m_costs(costs)
{
    const size_t nodes = size_t(m_w) * size_t(m_h);
    m_occ.assign(nodes, 0);
    m_closed.assign(nodes * 8, 0);
    // The grid's border: no path leaves it.
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x)
            for (int d = 0; d < 8; ++d) {
                const int nx = x + kDx[d], ny = y + kDy[d];
                if (nx < 0 || ny < 0 || nx >= m_w || ny >= m_h)
                    m_closed[(size_t(y) * m_w + x) * 8 + d] = 1;
            }
    m_pos.assign(graph.nodeStation.size(), -1);
    m_paths.assign(graph.edges.size(), {});
    m_routed.assign(graph.edges.size(), 0);
    m_targetStamp.assign(nodes, 0);
    m_targetCost.assign(nodes, 0);
}

int Router::dirBetween(int a, int b) const
{
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    for (int d = 0; d < 8; ++d)
        if (kDx[d] == dx && kDy[d] == dy)
            return d;
    return -1;
}

int Router::firstDirection(int edge, int node) const
{
    const std::vector<int> &p = m_paths[size_t(edge)];
    if (p.size() < 2)
        return -1;
    if (m_graph.edges[size_t(edge)].u == node)
        return dirBetween(p[0], p[1]);
    return dirBetween(p[p.size() - 1], p[p.size() - 2]);
}

double Router::turnCost(int steps) const
{
    switch (steps) {
    case 0:
        return 0;
    case 1:
        return m_costs.bend45;
    case 2:
        return m_costs.bend90;
    default:
        return m_costs.bend135 + m_costs.sharpAtStation;
    }
}

double Router::moveCost(int node, int grid) const
{
    const QPointF g = m_geo[size_t(node)];
    return m_costs.move * std::hypot(grid % m_w - g.x(), grid / m_w - g.y());
}

// Ports the edge may leave a placed station by: between the ports of the nearest routed edges
// before and after it in the station's circular order, leaving enough free ports on either
// side for the edges still to come there.
unsigned Router::allowedPorts(int node, int edge) const
{
    const int grid = m_pos[size_t(node)];
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    const int m = int(inc.size());
    unsigned freePorts = 0;
    for (int d = 0; d < 8; ++d)
        if (!m_closed[size_t(grid) * 8 + d])
            freePorts |= 1u << d;
    int at = -1;
    for (int i = 0; i < m; ++i)
        if (inc[size_t(i)] == edge && !m_routed[size_t(edge)]) {
            at = i;
            break;
        }
    if (at < 0)
        return freePorts;
    int before = 0, predPort = -1;
    for (int k = 1; k < m; ++k) {
        const int e = inc[size_t((at - k + m) % m)];
        if (m_routed[size_t(e)]) {
            predPort = firstDirection(e, node);
            break;
        }
        ++before;
    }
    if (predPort < 0)
        return freePorts; // the first edge here
    int after = 0, succPort = -1;
    for (int k = 1; k < m; ++k) {
        const int e = inc[size_t((at + k) % m)];
        if (m_routed[size_t(e)]) {
            succPort = firstDirection(e, node);
            break;
        }
        ++after;
    }
    // Clockwise from the predecessor's port to the successor's (all the way round when they
    // are the same edge).
    unsigned allowed = 0;
    const int span = succPort == predPort ? 8 : ((succPort - predPort) & 7);
    for (int q = 1; q < span; ++q) {
        const int port = (predPort + q) & 7;
        if (!(freePorts >> port & 1))
            continue;
        int freeBefore = 0, freeAfter = 0;
        for (int r = 1; r < q; ++r)
            freeBefore += freePorts >> ((predPort + r) & 7) & 1;
        for (int r = q + 1; r < span; ++r)
            freeAfter += freePorts >> ((predPort + r) & 7) & 1;
        if (freeBefore >= before && freeAfter >= after)
            allowed |= 1u << port;
    }
    return allowed;
}

// What lines of `edge` pay for turning at a placed station when the edge takes `port`.
double Router::portTurnCost(int node, int edge, int port) const
{
    double cost = 0;
    for (int e : m_graph.incident[size_t(node)]) {
        if (e == edge || !m_routed[size_t(e)] || !sharesLine(m_graph.edges[size_t(e)].lines,
                                                            m_graph.edges[size_t(edge)].lines))
            continue;
        cost += turnCost(TurnSteps(port, Opposite(firstDirection(e, node))));
    }
    return cost;
}

Router::End Router::endOf(int edge, int node) const
{
    End end;
    end.node = node;
    end.grid = m_pos[size_t(node)];
    if (end.grid >= 0) {
        end.ports = allowedPorts(node, edge);
        for (int d = 0; d < 8; ++d)
            end.portCost[d] = end.ports >> d & 1 ? portTurnCost(node, edge, d) : 0;
    }
    return end;
}

void Router::candidatesOf(int node, std::vector<std::pair<int, double>> &out) const
{
    out.clear();
    const QPointF g = m_geo[size_t(node)];
    const int limit = std::max(m_w, m_h);
    for (int r = m_costs.candidateRadius; r <= limit && out.empty(); r = r * 2 + 1) {
        const int x0 = std::max(0, int(std::floor(g.x() - r))), x1 = std::min(m_w - 1, int(std::ceil(g.x() + r)));
        const int y0 = std::max(0, int(std::floor(g.y() - r))), y1 = std::min(m_h - 1, int(std::ceil(g.y() + r)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int grid = y * m_w + x;
                if (m_occ[size_t(grid)] != 0)
                    continue;
                const double dist = std::hypot(x - g.x(), y - g.y());
                if (dist <= r + 1e-9)
                    out.emplace_back(grid, m_costs.move * dist);
            }
    }
}

int Router::straightNodes(const std::vector<int> &path) const
{
    int n = 0;
    for (size_t i = 1; i + 1 < path.size(); ++i)
        if (dirBetween(path[i - 1], path[i]) == dirBetween(path[i], path[i + 1]))
            ++n;
    return n;
}

// A cheapest path for the edge from one end to the other. With `need` > 0 the path passes at
// least that many grid nodes straight on (where the chain's stations go).
bool Router::search(int edge, const End &from, const End &to, int need, std::vector<int> &path)
{
    (void)edge;
    const int layers = need + 1;
    const size_t states = size_t(m_w) * size_t(m_h) * kStates * size_t(layers);
    if (states > size_t(1) << 26)
        return false;
    if (m_g.size() < states) {
        m_g.resize(states);
        m_parent.resize(states);
        m_origin.resize(states);
        m_stamp.assign(states, 0);
        m_round = 0;
    }
    if (++m_round == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        std::fill(m_targetStamp.begin(), m_targetStamp.end(), 0);
        m_round = 1;
    }
    const uint32_t round = m_round;

    // The target: its grid node, or the candidates of a station not placed yet.
    std::vector<std::pair<int, double>> cands;
    int tx0, tx1, ty0, ty1;
    if (to.grid >= 0) {
        tx0 = tx1 = to.grid % m_w;
        ty0 = ty1 = to.grid / m_w;
    } else {
        candidatesOf(to.node, cands);
        if (cands.empty())
            return false;
        tx0 = ty0 = std::numeric_limits<int>::max();
        tx1 = ty1 = std::numeric_limits<int>::min();
        for (const auto &[grid, cost] : cands) {
            m_targetStamp[size_t(grid)] = round;
            m_targetCost[size_t(grid)] = cost;
            tx0 = std::min(tx0, grid % m_w);
            tx1 = std::max(tx1, grid % m_w);
            ty0 = std::min(ty0, grid / m_w);
            ty1 = std::max(ty1, grid / m_w);
        }
    }
    const double step = m_costs.step, diag = m_costs.diagonal;
    const auto lowerBound = [&](int grid, int counted) {
        const int x = grid % m_w, y = grid / m_w;
        const int dx = std::max({0, tx0 - x, x - tx1}), dy = std::max({0, ty0 - y, y - ty1});
        const double geo = std::max(dx, dy) * step + std::min(dx, dy) * diag;
        return std::max(geo, (need - counted) * step);
    };
    const auto index = [&](int grid, int k, int counted) {
        return (size_t(grid) * kStates + size_t(k)) * size_t(layers) + size_t(counted);
    };
    uint32_t seq = 0;
    m_heap.clear();
    const auto cmp = [](const Entry &a, const Entry &b) { return a.f > b.f || (a.f == b.f && a.seq > b.seq); };
    const auto relax = [&](size_t state, double g, double h, int parent, int origin) {
        if (m_stamp[state] == round && m_g[state] <= g)
            return;
        m_stamp[state] = round;
        m_g[state] = g;
        m_parent[state] = parent;
        m_origin[state] = origin;
        m_heap.push_back({g + h, seq++, int(state), g});
        std::push_heap(m_heap.begin(), m_heap.end(), cmp);
    };

    if (from.grid >= 0) {
        relax(index(from.grid, kAtStart, 0), 0, lowerBound(from.grid, 0), -1, from.grid);
    } else {
        std::vector<std::pair<int, double>> sources;
        candidatesOf(from.node, sources);
        for (const auto &[grid, cost] : sources)
            relax(index(grid, kAtStart, 0), cost, lowerBound(grid, 0), -1, grid);
    }

    int goal = -1;
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), cmp);
        const Entry top = m_heap.back();
        m_heap.pop_back();
        const size_t state = size_t(top.state);
        if (top.g > m_g[state])
            continue;
        const int counted = int(state % size_t(layers));
        const int k = int((state / size_t(layers)) % kStates);
        const int grid = int(state / size_t(layers) / kStates);
        if (k == kAtEnd) {
            goal = int(state);
            break;
        }
        const int x = grid % m_w, y = grid / m_w;
        const int origin = m_origin[state];
        for (int d = 0; d < 8; ++d) {
            if (m_closed[size_t(grid) * 8 + d])
                continue;
            double g = top.g + step + (d & 1 ? diag : 0);
            int nowCounted = counted;
            if (k == kAtStart) {
                if (from.grid >= 0) {
                    if (!(from.ports >> d & 1))
                        continue;
                    g += from.portCost[d];
                }
            } else {
                const int turn = TurnSteps(k, d);
                if (turn >= 3)
                    continue;
                g += turnCost(turn);
                if (turn == 0 && nowCounted < need)
                    ++nowCounted;
            }
            const int next = (y + kDy[d]) * m_w + (x + kDx[d]);
            const bool isTarget = to.grid >= 0 ? next == to.grid : m_targetStamp[size_t(next)] == round;
            if (isTarget && next != origin && nowCounted >= need) {
                const int port = Opposite(d);
                if (to.grid >= 0) {
                    if (to.ports >> port & 1)
                        relax(index(next, kAtEnd, nowCounted), g + to.portCost[port], 0, int(state), origin);
                } else {
                    relax(index(next, kAtEnd, nowCounted), g + m_targetCost[size_t(next)], 0, int(state), origin);
                }
            }
            if (m_occ[size_t(next)] == 0)
                relax(index(next, d, nowCounted), g, lowerBound(next, nowCounted), int(state), origin);
        }
    }
    if (goal < 0)
        return false;
    path.clear();
    for (int s = goal; s >= 0; s = m_parent[size_t(s)]) {
        const int grid = int(size_t(s) / size_t(layers) / kStates);
        path.push_back(grid);
    }
    std::reverse(path.begin(), path.end());
    // A path that meets itself is of no use (it cannot happen with positive costs, but the
    // grid is shared with a station not placed yet, so make sure).
    std::vector<int> sorted = path;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

void Router::place(int node, int grid)
{
    m_pos[size_t(node)] = grid;
    m_occ[size_t(grid)] = 2;
}

void Router::unplace(int node)
{
    const int grid = m_pos[size_t(node)];
    if (grid >= 0)
        m_occ[size_t(grid)] = 0;
    m_pos[size_t(node)] = -1;
}

void Router::mark(int edge, const std::vector<int> &path)
{
    m_paths[size_t(edge)] = path;
    m_routed[size_t(edge)] = 1;
    for (size_t i = 1; i + 1 < path.size(); ++i)
        m_occ[size_t(path[i])] = 1;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int a = path[i], b = path[i + 1], d = dirBetween(a, b);
        ++m_closed[size_t(a) * 8 + d];
        ++m_closed[size_t(b) * 8 + Opposite(d)];
        if (d & 1) {
            // The diagonal crossing this one.
            const int c1 = (a / m_w) * m_w + b % m_w, c2 = (b / m_w) * m_w + a % m_w;
            const int cd = dirBetween(c1, c2);
            ++m_closed[size_t(c1) * 8 + cd];
            ++m_closed[size_t(c2) * 8 + Opposite(cd)];
        }
    }
}

void Router::unmark(int edge)
{
    const std::vector<int> path = m_paths[size_t(edge)];
    for (size_t i = 1; i + 1 < path.size(); ++i)
        m_occ[size_t(path[i])] = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int a = path[i], b = path[i + 1], d = dirBetween(a, b);
        --m_closed[size_t(a) * 8 + d];
        --m_closed[size_t(b) * 8 + Opposite(d)];
        if (d & 1) {
            const int c1 = (a / m_w) * m_w + b % m_w, c2 = (b / m_w) * m_w + a % m_w;
            const int cd = dirBetween(c1, c2);
            --m_closed[size_t(c1) * 8 + cd];
            --m_closed[size_t(c2) * 8 + Opposite(cd)];
        }
    }
    m_paths[size_t(edge)].clear();
    m_routed[size_t(edge)] = 0;
}

bool Router::route(int edge)
{
    const ContractedEdge &ce = m_graph.edges[size_t(edge)];
    // Search from a placed end when there is one: a single start is the cheaper search.
    const bool reversed = m_pos[size_t(ce.u)] < 0 && m_pos[size_t(ce.v)] >= 0;
    const int a = reversed ? ce.v : ce.u, b = reversed ? ce.u : ce.v;
    const End from = endOf(edge, a), to = endOf(edge, b);
    const int need = m_need[size_t(edge)];
    std::vector<int> path;
    if (!search(edge, from, to, 0, path))
        return false;
    if (need > 0 && straightNodes(path) < need) {
        // Too short for the stations of its chain: the cheapest path that is long enough.
        if (!search(edge, from, to, need, path))
            return false;
    }
    if (reversed)
        std::reverse(path.begin(), path.end());
    if (m_pos[size_t(ce.u)] < 0)
        place(ce.u, path.front());
    if (m_pos[size_t(ce.v)] < 0)
        place(ce.v, path.back());
    mark(edge, path);
    return true;
}

double Router::pathCost(int edge) const
{
    const std::vector<int> &p = m_paths[size_t(edge)];
    double cost = 0;
    int prev = -1;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const int d = dirBetween(p[i], p[i + 1]);
        cost += m_costs.step + (d & 1 ? m_costs.diagonal : 0);
        if (prev >= 0)
            cost += turnCost(TurnSteps(prev, d));
        prev = d;
    }
    return cost;
}

double Router::turnCostsAt(int node) const
{
    const std::vector<int> &inc = m_graph.incident[size_t(node)];
    double cost = 0;
    for (size_t i = 0; i < inc.size(); ++i) {
        if (!m_routed[size_t(inc[i])])
            continue;
        for (size_t j = i + 1; j < inc.size(); ++j) {
            if (!m_routed[size_t(inc[j])] ||
                !sharesLine(m_graph.edges[size_t(inc[i])].lines, m_graph.edges[size_t(inc[j])].lines))
                continue;
            cost += turnCost(TurnSteps(firstDirection(inc[i], node), Opposite(firstDirection(inc[j], node))));
        }
    }
    return cost;
}

double Router::totalCost() const
{
    double cost = 0;
    for (int e = 0; e < int(m_paths.size()); ++e)
        if (m_routed[size_t(e)])
            cost += pathCost(e);
    for (int n = 0; n < int(m_pos.size()); ++n) {
        cost += turnCostsAt(n);
        if (m_pos[size_t(n)] >= 0)
            cost += moveCost(n, m_pos[size_t(n)]);
    }
    return cost;
}

bool Router::routeAll(const std::vector<int> &order, double bound, const std::function<bool()> &cancelled)
{
    double sofar = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int e = order[i];
        if (cancelled && (i & 15) == 0 && cancelled())
            return false;
        if (!route(e)) {
            if (qEnvironmentVariableIsSet("LAYOUT_DEBUG"))
                qDebug("order failed at %d of %d: edge %d (%d-%d) need %d placed %d %d", int(i), int(order.size()), e,
                       m_graph.edges[size_t(e)].u, m_graph.edges[size_t(e)].v, m_need[size_t(e)],
                       m_pos[size_t(m_graph.edges[size_t(e)].u)], m_pos[size_t(m_graph.edges[size_t(e)].v)]);
            return false;
        }
        sofar += pathCost(e);
        if (sofar > bound)
            return false;
    }
    return true;
}

// The cost a station's position decides: its distance from where it stands, its edges, and
// the turns at it and at its neighbours.
double Router::localCost(int node) const
{
    double cost = moveCost(node, m_pos[size_t(node)]) + turnCostsAt(node);
    for (int e : m_graph.incident[size_t(node)]) {
        cost += pathCost(e);
        cost += turnCostsAt(m_graph.other(e, node));
    }
    return cost;
}

int Router::improve(const std::function<bool()> &cancelled)
{
    const int nodes = int(m_pos.size());
    int rounds = 0;
    for (; rounds < m_costs.searchRounds; ++rounds) {
        if (cancelled && cancelled())
            break;
        double gain = 0;
        for (int n = 0; n < nodes; ++n) {
            const int here = m_pos[size_t(n)];
            if (here < 0)
                continue;
            const std::vector<int> &inc = m_graph.incident[size_t(n)];
            const double before = localCost(n);
            std::vector<std::vector<int>> kept;
            for (int e : inc)
                kept.push_back(m_paths[size_t(e)]);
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
                if (m_occ[size_t(grid)] != 0)
                    continue;
                place(n, grid);
                bool ok = true;
                for (int e : byLines)
                    if (!route(e)) {
                        ok = false;
                        break;
                    }
                if (ok) {
                    const double cost = localCost(n);
                    if (cost < best - 1e-9) {
                        best = cost;
                        bestGrid = grid;
                        bestPaths.clear();
                        for (int e : inc)
                            bestPaths.push_back(m_paths[size_t(e)]);
                    }
                }
                lift();
            }
            place(n, bestGrid);
            const std::vector<std::vector<int>> &use = bestGrid == here ? kept : bestPaths;
            for (size_t i = 0; i < inc.size(); ++i)
                mark(inc[i], use[i]);
            gain += before - best;
        }
        if (gain <= m_costs.searchGain) {
            ++rounds;
            break;
        }
    }
    return rounds;
}

} // namespace corvetta::layout
