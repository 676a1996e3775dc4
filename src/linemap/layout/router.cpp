#include "linemap/layout/router.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

namespace corvetta::layout {

namespace {

// States of a grid node in the search: arrived moving in direction 0 … 7, at the centre of the
// station the path starts from, at the centre of the station it ends at.
constexpr int kAtStart = 8;
constexpr int kAtEnd = 9;
constexpr int kStates = 10;

// The direction nearest to the way from one grid node to another `dx`, `dy` away.
int nearestPort(int dx, int dy)
{
    constexpr double tan22 = 0.41421356237309503; // tan 22.5°: halfway between two directions
    const double ax = std::abs(dx), ay = std::abs(dy);
    if (ax <= tan22 * ay)
        return dy < 0 ? 0 : 4;
    if (ay <= tan22 * ax)
        return dx > 0 ? 2 : 6;
    return dx > 0 ? (dy < 0 ? 1 : 3) : (dy > 0 ? 5 : 7);
}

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

std::vector<int> placeOnPath(const std::vector<int> &p, int w, const std::vector<QPointF> &positions, double spacing,
                             double *distance)
{
    const int k = int(positions.size());
    const auto dirOf = [&](int a, int b) {
        for (int d = 0; d < 8; ++d)
            if (b - a == kDy[d] * w + kDx[d] && std::abs(b % w - a % w) <= 1)
                return d;
        return -1;
    };
    std::vector<int> avail;
    for (int i = 1; i + 1 < int(p.size()); ++i)
        if (dirOf(p[size_t(i - 1)], p[size_t(i)]) == dirOf(p[size_t(i)], p[size_t(i + 1)]))
            avail.push_back(i);
    const int a = int(avail.size());
    if (k == 0 || a < k)
        return {};
    const double m = double(p.size() - 1);
    const double ideal = m / (k + 1);
    const auto dist = [&](int j, int ai) {
        const int grid = p[size_t(avail[size_t(ai)])];
        const QPointF g = positions[size_t(j)];
        return std::hypot(grid % w - g.x(), grid / w - g.y());
    };
    const double inf = std::numeric_limits<double>::infinity();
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
    for (int j = k - 1; j >= 0; --j) {
        grids[size_t(j)] = p[size_t(avail[size_t(best)])];
        sum += dist(j, best);
        best = from[size_t(j) * size_t(a) + size_t(best)];
    }
    if (distance)
        *distance = sum;
    return grids;
}

Router::Router(const ContractedGraph &graph, std::vector<QPointF> geo, std::vector<int> need,
               std::vector<std::vector<QPointF>> ways, int width, int height, const Costs &costs)
    : m_graph(graph), m_geo(std::move(geo)), m_need(std::move(need)), m_ways(std::move(ways)), m_w(width), m_h(height),
      m_costs(costs)
{
    const size_t nodes = size_t(m_w) * size_t(m_h);
    m_occ.assign(nodes, 0);
    m_closed.assign(nodes * 8, 0);
    m_owner.assign(nodes * 8, -1);
    m_nodeEdge.assign(nodes, -1);
    // The grid's border: no path leaves it.
    const auto closeOutward = [&](int x, int y) {
        for (int d = 0; d < 8; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= m_w || ny >= m_h)
                m_closed[(size_t(y) * m_w + x) * 8 + d] = 1;
        }
    };
    for (int x = 0; x < m_w; ++x) {
        closeOutward(x, 0);
        closeOutward(x, m_h - 1);
    }
    for (int y = 0; y < m_h; ++y) {
        closeOutward(0, y);
        closeOutward(m_w - 1, y);
    }
    m_pos.assign(graph.nodeStation.size(), -1);
    m_stationAt.assign(nodes, -1);
    m_crowd.assign(nodes, 0);
    m_open.resize(graph.nodeStation.size());
    for (size_t n = 0; n < graph.nodeStation.size(); ++n)
        m_open[n] = int(graph.incident[n].size());
    m_paths.assign(graph.edges.size(), {});
    m_routed.assign(graph.edges.size(), 0);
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

bool Router::neighbours(int a, int b) const
{
    for (int e : m_graph.incident[size_t(a)])
        if (m_graph.other(e, a) == b)
            return true;
    return false;
}

// What a path pays for passing a grid node next to stations whose ports it may take from
// edges still to come.
double Router::crowding(int grid, int from, int to) const
{
    int crowd = m_crowd[size_t(grid)];
    if (crowd == 0)
        return 0;
    // The path's own stations do not count.
    for (const int node : {from, to}) {
        const int at = m_pos[size_t(node)];
        if (at >= 0 && m_open[size_t(node)] > 0 && std::abs(at % m_w - grid % m_w) <= 1 &&
            std::abs(at / m_w - grid / m_w) <= 1 && at != grid)
            --crowd;
    }
    return crowd * m_costs.crowd;
}

// Keeps m_crowd: how many stations with edges still to come stand next to each grid node.
void Router::crowdAround(int node, int delta)
{
    const int at = m_pos[size_t(node)];
    if (at < 0)
        return;
    const int x = at % m_w, y = at / m_w;
    for (int d = 0; d < 8; ++d) {
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (nx >= 0 && ny >= 0 && nx < m_w && ny < m_h)
            m_crowd[size_t(ny) * m_w + nx] += delta;
    }
}

void Router::openChanged(int node, int delta)
{
    const bool before = m_open[size_t(node)] > 0;
    m_open[size_t(node)] += delta;
    const bool after = m_open[size_t(node)] > 0;
    if (before != after)
        crowdAround(node, after ? 1 : -1);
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
        if (e == edge || !m_routed[size_t(e)] ||
            !sharesLine(m_graph.edges[size_t(e)].lines, m_graph.edges[size_t(edge)].lines))
            continue;
        cost += turnCost(turnSteps(port, opposite(firstDirection(e, node))));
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
        if (m_noSharpTurns)
            for (int d = 0; d < 8; ++d)
                if ((end.ports >> d & 1) && sharpPort(node, edge, d))
                    end.ports &= ~(1u << d);
        for (int d = 0; d < 8; ++d)
            end.portCost[d] = end.ports >> d & 1 ? portTurnCost(node, edge, d) : 0;
    }
    return end;
}

void Router::candidatesOf(int node, int edge, std::vector<std::pair<int, double>> &out) const
{
    out.clear();
    // The neighbours already drawn that the station's other edges go to, and the ports these
    // edges may take there.
    std::vector<std::pair<int, unsigned>> drawn;
    for (int f : m_graph.incident[size_t(node)]) {
        const int other = m_graph.other(f, node);
        if (f == edge || m_routed[size_t(f)] || m_pos[size_t(other)] < 0)
            continue;
        drawn.emplace_back(m_pos[size_t(other)], allowedPorts(other, f));
    }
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
                if (dist > r + 1e-9)
                    continue;
                // Room for the station's edges: ports to free nodes or to its neighbours.
                int room = 0;
                double crowd = 0;
                for (int d = 0; d < 8; ++d) {
                    const int nx = x + kDx[d], ny = y + kDy[d];
                    if (nx < 0 || ny < 0 || nx >= m_w || ny >= m_h || m_closed[size_t(grid) * 8 + d])
                        continue;
                    const int next = ny * m_w + nx;
                    const int s = m_stationAt[size_t(next)];
                    if (m_occ[size_t(next)] == 0)
                        ++room;
                    else if (s >= 0 && neighbours(node, s))
                        ++room;
                    if (s >= 0 && m_open[size_t(s)] > 0)
                        crowd += m_costs.crowd;
                }
                if (room < int(m_graph.incident[size_t(node)].size()))
                    continue;
                double cost = m_costs.move * dist + crowd;
                for (const auto &[at, ports] : drawn) {
                    const int port = nearestPort(x - at % m_w, y - at / m_w);
                    if (!(ports >> port & 1))
                        cost += m_costs.misdirected;
                }
                out.emplace_back(grid, cost);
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
    return searchIn(edge, from, to, need, sources, cands, wx0, wy0, wx1, wy1, path, blocking);
}

bool Router::searchIn(int edge, const End &from, const End &to, int need,
                      const std::vector<std::pair<int, double>> &sources,
                      const std::vector<std::pair<int, double>> &cands, int wx0, int wy0, int wx1, int wy1,
                      std::vector<int> &path, std::vector<int> *blocking)
{
    (void)edge;
    // Passing through another path, when looking for what blocks the way.
    const double through = 20 * m_costs.step;
    const int ww = wx1 - wx0 + 1, wh = wy1 - wy0 + 1;
    const int layers = need + 1;
    const size_t cells = size_t(ww) * size_t(wh);
    const size_t states = cells * kStates * size_t(layers);
    if (states > size_t(1) << 26)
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
            if (m_closed[size_t(grid) * 8 + d]) {
                if (!blocking || m_owner[size_t(grid) * 8 + d] < 0)
                    continue;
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
            if (m_occ[size_t(next)] == 0)
                relax(index(nextCell, d, nowCounted), g + crowding(next, from.node, to.node) + stray(next, nextCell),
                      lowerBound(next, nowCounted), int(state), origin);
            else if (blocking && m_occ[size_t(next)] == 1)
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
            const int d = dirBetween(path[i], path[i + 1]);
            if (d >= 0 && m_closed[size_t(path[i]) * 8 + d])
                add(m_owner[size_t(path[i]) * 8 + d]);
            if (i > 0 && m_occ[size_t(path[i])] == 1)
                add(m_nodeEdge[size_t(path[i])]);
        }
        return true;
    }
    // A path that meets itself is of no use (it cannot happen with positive costs, but the
    // grid is shared with a station not placed yet, so make sure).
    std::vector<int> sorted = path;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

void Router::place(int node, int grid)
{
    m_nodeDisp += displacement(node, grid);
    m_pos[size_t(node)] = grid;
    m_occ[size_t(grid)] = 2;
    m_stationAt[size_t(grid)] = node;
    if (m_open[size_t(node)] > 0)
        crowdAround(node, 1);
}

void Router::unplace(int node)
{
    const int grid = m_pos[size_t(node)];
    m_nodeDisp -= displacement(node, grid);
    if (grid >= 0 && m_open[size_t(node)] > 0)
        crowdAround(node, -1);
    if (grid >= 0) {
        m_occ[size_t(grid)] = 0;
        m_stationAt[size_t(grid)] = -1;
    }
    m_pos[size_t(node)] = -1;
}

void Router::mark(int edge, const std::vector<int> &path)
{
    chainChanged(edge);
    m_paths[size_t(edge)] = path;
    m_routed[size_t(edge)] = 1;
    openChanged(m_graph.edges[size_t(edge)].u, -1);
    openChanged(m_graph.edges[size_t(edge)].v, -1);
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        m_occ[size_t(path[i])] = 1;
        m_nodeEdge[size_t(path[i])] = edge;
    }
    const auto close = [&](int grid, int d) {
        ++m_closed[size_t(grid) * 8 + d];
        m_owner[size_t(grid) * 8 + d] = edge;
    };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int a = path[i], b = path[i + 1], d = dirBetween(a, b);
        close(a, d);
        close(b, opposite(d));
        if (d & 1) {
            // The diagonal crossing this one.
            const int c1 = (a / m_w) * m_w + b % m_w, c2 = (b / m_w) * m_w + a % m_w;
            const int cd = dirBetween(c1, c2);
            close(c1, cd);
            close(c2, opposite(cd));
        }
    }
}

void Router::unmark(int edge)
{
    const std::vector<int> path = m_paths[size_t(edge)];
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        m_occ[size_t(path[i])] = 0;
        m_nodeEdge[size_t(path[i])] = -1;
    }
    const auto open = [&](int grid, int d) {
        if (--m_closed[size_t(grid) * 8 + d] == 0)
            m_owner[size_t(grid) * 8 + d] = -1;
    };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int a = path[i], b = path[i + 1], d = dirBetween(a, b);
        open(a, d);
        open(b, opposite(d));
        if (d & 1) {
            const int c1 = (a / m_w) * m_w + b % m_w, c2 = (b / m_w) * m_w + a % m_w;
            const int cd = dirBetween(c1, c2);
            open(c1, cd);
            open(c2, opposite(cd));
        }
    }
    m_paths[size_t(edge)].clear();
    m_routed[size_t(edge)] = 0;
    chainChanged(edge);
    openChanged(m_graph.edges[size_t(edge)].u, 1);
    openChanged(m_graph.edges[size_t(edge)].v, 1);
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
            cost += turnCost(turnSteps(prev, d)) + (prev != d ? m_pathBend : 0);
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
            cost += turnCost(turnSteps(firstDirection(inc[i], node), opposite(firstDirection(inc[j], node))));
        }
    }
    return cost;
}

// Whether a line of `edge` would turn by more than 90° at a placed station if the edge took
// `port` there.
bool Router::sharpPort(int node, int edge, int port) const
{
    for (int e : m_graph.incident[size_t(node)])
        if (e != edge && m_routed[size_t(e)] &&
            sharesLine(m_graph.edges[size_t(e)].lines, m_graph.edges[size_t(edge)].lines) &&
            turnSteps(port, opposite(firstDirection(e, node))) > 2)
            return true;
    return false;
}

bool Router::sharpTurnAt(int node) const
{
    for (int e : m_graph.incident[size_t(node)])
        if (m_routed[size_t(e)] && sharpPort(node, e, firstDirection(e, node)))
            return true;
    return false;
}

void Router::clear(const std::vector<int> &edges)
{
    for (const int e : edges)
        if (m_routed[size_t(e)])
            unmark(e);
    for (const int e : edges)
        for (const int node : {m_graph.edges[size_t(e)].u, m_graph.edges[size_t(e)].v}) {
            if (m_pos[size_t(node)] < 0)
                continue;
            bool any = false;
            for (const int f : m_graph.incident[size_t(node)])
                any = any || m_routed[size_t(f)];
            if (!any)
                unplace(node);
        }
}

bool Router::routeEach(const std::vector<int> &edges)
{
    for (const int e : edges)
        if (!route(e))
            return false;
    return true;
}

std::vector<std::vector<int>> Router::pathsOf(const std::vector<int> &edges) const
{
    std::vector<std::vector<int>> out;
    out.reserve(edges.size());
    for (const int e : edges)
        out.push_back(m_paths[size_t(e)]);
    return out;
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

bool Router::findBlocking(int edge, std::vector<int> &blocking)
{
    const ContractedEdge &ce = m_graph.edges[size_t(edge)];
    const bool reversed = m_pos[size_t(ce.u)] < 0 && m_pos[size_t(ce.v)] >= 0;
    const int a = reversed ? ce.v : ce.u, b = reversed ? ce.u : ce.v;
    std::vector<int> path;
    if (search(edge, endOf(edge, a), endOf(edge, b), 0, path, &blocking) && !blocking.empty())
        return true;
    // No way even through other paths: the ports left at its stations do not fit. The edges
    // there give way, so that the stations' edges are drawn again around this one.
    blocking.clear();
    for (int node : {ce.u, ce.v})
        for (int f : m_graph.incident[size_t(node)])
            if (f != edge && m_routed[size_t(f)] && std::find(blocking.begin(), blocking.end(), f) == blocking.end())
                blocking.push_back(f);
    return !blocking.empty();
}

bool Router::routeAll(const std::vector<int> &order, double bound, const std::function<bool()> &cancelled)
{
    // An edge that finds no way takes up the paths in its way; they are routed again next.
    std::deque<int> queue(order.begin(), order.end());
    int ripped = 0;
    const int mostRipped = 4 + int(order.size()) / 8;
    double sofar = 0;
    for (int done = 0; !queue.empty(); ++done) {
        const int e = queue.front();
        queue.pop_front();
        if (cancelled && (done & 15) == 0 && cancelled())
            return false;
        if (!route(e)) {
            std::vector<int> blocking;
            if (ripped >= mostRipped || !findBlocking(e, blocking)) {
                return false;
            }
            for (int b : blocking) {
                sofar -= pathCost(b);
                unmark(b);
            }
            // A station left without a drawn edge may take another place.
            for (int node : {m_graph.edges[size_t(e)].u, m_graph.edges[size_t(e)].v}) {
                bool any = false;
                for (int f : m_graph.incident[size_t(node)])
                    any = any || m_routed[size_t(f)];
                if (!any)
                    unplace(node);
            }
            ripped += int(blocking.size());
            if (!route(e)) {
                return false;
            }
            for (auto it = blocking.rbegin(); it != blocking.rend(); ++it)
                queue.push_front(*it);
        }
        sofar += pathCost(e);
        if (sofar > bound)
            return false;
    }
    return true;
}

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
                if (m_occ[size_t(grid)] != 0 || leastLocalCost(n, grid) >= best - 1e-9)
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
            if (m_occ[size_t(grid)] != 0)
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
        addEdge(m_owner[size_t(here) * 8 + d]);
        const int x = hx + kDx[d], y = hy + kDy[d];
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            addEdge(m_nodeEdge[size_t(y) * m_w + x]);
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
        if (dirBetween(p[i - 1], p[i]) != dirBetween(p[i], p[i + 1]))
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

int Router::straightRun(int a, int b, int need) const
{
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    const int len = std::max(std::abs(dx), std::abs(dy));
    if (len == 0 || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) || len - 1 < need)
        return -1;
    const int d = dirBetween(a, a + (dy / len) * m_w + dx / len);
    for (int step = 0, grid = a; step < len; ++step) {
        if (m_closed[size_t(grid) * 8 + d])
            return -1;
        grid += kDy[d] * m_w + kDx[d];
        if (step + 1 < len && m_occ[size_t(grid)] != 0)
            return -1;
    }
    return d;
}

std::vector<int> Router::straightPath(int a, int b) const
{
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    const int len = std::max(std::abs(dx), std::abs(dy));
    std::vector<int> path{a};
    for (int step = 1; step <= len; ++step)
        path.push_back(a + step * ((dy / len) * m_w + dx / len));
    return path;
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
            if (x < 0 || y < 0 || x >= m_w || y >= m_h || m_occ[size_t(y) * m_w + x] != 0)
                break;
            const double dist = std::hypot(x - g.x(), y - g.y());
            if (dist <= farthest && straightRun(at, y * m_w + x, m_need[size_t(e)]) >= 0)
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
        std::vector<int> path = straightPath(at, grid);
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
                if (std::hypot(x - g.x(), y - g.y()) <= farthest && m_occ[size_t(y) * m_w + x] == 0)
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
                const int d = straightRun(at, to, m_need[size_t(e)]);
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
            done = m_occ[size_t(chosen[size_t(i)])] == 0;
            if (done)
                place(row[size_t(i)], chosen[size_t(i)]);
        }
        for (int i = 1; i <= k + 1 && done; ++i) {
            const int e = edges[size_t(i - 1)];
            done = straightRun(chosen[size_t(i - 1)], chosen[size_t(i)], m_need[size_t(e)]) >= 0;
            if (!done)
                break;
            std::vector<int> path = straightPath(chosen[size_t(i - 1)], chosen[size_t(i)]);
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
        if (x >= 0 && y >= 0 && x < m_w && y < m_h && m_occ[size_t(y * m_w + x)] == 0)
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
                if (d <= farthest && m_occ[size_t(y * m_w + x)] == 0)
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
