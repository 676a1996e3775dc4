#include "linemap/layout/router.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace corvetta::layout {

namespace {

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

} // namespace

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

Router::Router(const ContractedGraph &graph, Grid grid, std::vector<QPointF> geo, std::vector<int> need,
               std::vector<std::vector<QPointF>> ways, const Costs &costs, const Limits &limits)
    : m_graph(graph), m_grid(std::move(grid)), m_w(m_grid.width()), m_h(m_grid.height()), m_geo(std::move(geo)),
      m_need(std::move(need)), m_ways(std::move(ways)), m_costs(costs), m_limits(limits)
{
    m_pos.assign(graph.nodeStation.size(), -1);
    m_crowd.assign(size_t(m_w) * size_t(m_h), 0);
    m_open.resize(graph.nodeStation.size());
    for (size_t n = 0; n < graph.nodeStation.size(); ++n)
        m_open[n] = int(graph.incident[n].size());
    m_paths.assign(graph.edges.size(), {});
    m_routed.assign(graph.edges.size(), 0);
}

int Router::firstDirection(int edge, int node) const
{
    const std::vector<int> &p = m_paths[size_t(edge)];
    if (p.size() < 2)
        return -1;
    if (m_graph.edges[size_t(edge)].u == node)
        return m_grid.dirBetween(p[0], p[1]);
    return m_grid.dirBetween(p[p.size() - 1], p[p.size() - 2]);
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
        if (!m_grid.closed(grid, d))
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
        if (m_soft) {
            // At any price: every way out, those the circular order or other paths keep the
            // edge from dearly.
            for (int d = 0; d < 8; ++d) {
                if (!m_grid.inside(m_grid.x(end.grid) + kDx[d], m_grid.y(end.grid) + kDy[d]))
                    continue;
                if (!(end.ports >> d & 1))
                    end.portCost[d] = portTurnCost(node, edge, d) + contested(end.grid);
                end.ports |= 1u << d;
            }
        }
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
                if (m_grid.use(grid) != Grid::Free)
                    continue;
                const double dist = std::hypot(x - g.x(), y - g.y());
                if (dist > r + 1e-9)
                    continue;
                // Room for the station's edges: ports to free nodes or to its neighbours.
                int room = 0;
                double crowd = 0;
                for (int d = 0; d < 8; ++d) {
                    const int nx = x + kDx[d], ny = y + kDy[d];
                    if (nx < 0 || ny < 0 || nx >= m_w || ny >= m_h || m_grid.closed(grid, d))
                        continue;
                    const int next = ny * m_w + nx;
                    const int s = m_grid.stationAt(next);
                    if (m_grid.use(next) == Grid::Free)
                        ++room;
                    else if (s >= 0 && neighbours(node, s))
                        ++room;
                    if (s >= 0 && m_open[size_t(s)] > 0)
                        crowd += m_costs.crowd;
                }
                if (room < int(m_graph.incident[size_t(node)].size()) && !(m_soft && r > m_costs.candidateRadius))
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
        if (m_grid.dirBetween(path[i - 1], path[i]) == m_grid.dirBetween(path[i], path[i + 1]))
            ++n;
    return n;
}

void Router::place(int node, int grid)
{
    m_nodeDisp += displacement(node, grid);
    m_pos[size_t(node)] = grid;
    m_grid.putStation(grid, node);
    if (m_open[size_t(node)] > 0)
        crowdAround(node, 1);
}

void Router::unplace(int node)
{
    const int grid = m_pos[size_t(node)];
    m_nodeDisp -= displacement(node, grid);
    if (grid >= 0 && m_open[size_t(node)] > 0)
        crowdAround(node, -1);
    if (grid >= 0)
        m_grid.takeStation(grid);
    m_pos[size_t(node)] = -1;
}

void Router::mark(int edge, const std::vector<int> &path)
{
    chainChanged(edge);
    m_paths[size_t(edge)] = path;
    m_routed[size_t(edge)] = 1;
    openChanged(m_graph.edges[size_t(edge)].u, -1);
    openChanged(m_graph.edges[size_t(edge)].v, -1);
    m_grid.markPath(edge, path);
}

void Router::unmark(int edge)
{
    m_grid.unmarkPath(m_paths[size_t(edge)]);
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
        // Too short for the stations of its chain: the cheapest path that is long enough (at
        // any price, the short one when none is found).
        std::vector<int> longer;
        if (search(edge, from, to, need, longer))
            path = std::move(longer);
        else if (!m_soft)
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
        const int d = m_grid.dirBetween(p[i], p[i + 1]);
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

bool Router::routeAll(const std::vector<int> &order, double bound, const std::function<bool()> &cancelled,
                      bool atAnyPrice)
{
    // An edge that finds no way takes up the paths in its way; they are routed again next.
    // At any price, an edge that still finds none is drawn through the others.
    std::deque<int> queue(order.begin(), order.end());
    int ripped = 0;
    const int mostRipped = 4 + int(order.size()) / 8;
    double sofar = 0;
    for (int done = 0; !queue.empty(); ++done) {
        const int e = queue.front();
        queue.pop_front();
        if (m_routed[size_t(e)])
            continue;
        if (cancelled && (done & 15) == 0 && cancelled())
            return false;
        if (!route(e)) {
            std::vector<int> blocking;
            if (ripped >= mostRipped || !findBlocking(e, blocking)) {
                if (atAnyPrice && routeSoft(e))
                    continue;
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
            if (!route(e) && !(atAnyPrice && routeSoft(e)))
                return false;
            for (auto it = blocking.rbegin(); it != blocking.rend(); ++it)
                queue.push_front(*it);
        }
        sofar += pathCost(e);
        if (sofar > bound)
            return false;
    }
    return true;
}

bool Router::routeSoft(int edge)
{
    m_soft = true;
    const bool routed = route(edge);
    m_soft = false;
    if (routed)
        return true;
    // Last of all, between two placed ends: along the diagonal, then straight on, through
    // whatever stands there.
    const ContractedEdge &ce = m_graph.edges[size_t(edge)];
    const int a = m_pos[size_t(ce.u)], b = m_pos[size_t(ce.v)];
    if (a < 0 || b < 0 || a == b)
        return false;
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    const int k = std::min(std::abs(dx), std::abs(dy));
    const int corner = a + (dy > 0 ? k : -k) * m_w + (dx > 0 ? k : -k);
    std::vector<int> path = m_grid.straightPath(a, corner);
    if (corner != b) {
        const std::vector<int> on = m_grid.straightPath(corner, b);
        path.insert(path.end(), on.begin() + 1, on.end());
    }
    mark(edge, path);
    return true;
}

double Router::contested(int grid) const
{
    return m_costs.contested * m_costs.step * (1 + (m_history.empty() ? 0.0 : double(m_history[size_t(grid)])));
}

double Router::routedShare() const
{
    if (m_routed.empty())
        return 1;
    return double(std::count(m_routed.begin(), m_routed.end(), 1)) / double(m_routed.size());
}

std::vector<int> Router::conflicted(std::vector<int> *where) const
{
    std::vector<int> edges;
    for (int e = 0; e < int(m_paths.size()); ++e) {
        if (!m_routed[size_t(e)])
            continue;
        const std::vector<int> &p = m_paths[size_t(e)];
        bool conflict = false;
        for (size_t i = 0; i < p.size(); ++i) {
            bool here = i > 0 && i + 1 < p.size() && (m_grid.paths(p[i]) > 1 || m_grid.stationAt(p[i]) >= 0);
            if (i + 1 < p.size()) {
                const int d = m_grid.dirBetween(p[i], p[i + 1]);
                here = here || m_grid.closedBy(p[i], d) > 1;
            }
            if (here && where)
                where->push_back(p[i]);
            conflict = conflict || here;
        }
        if (conflict)
            edges.push_back(e);
    }
    return edges;
}

int Router::negotiate(const std::vector<int> &order, int rounds, int hopeless, const std::function<bool()> &cancelled)
{
    if (m_history.empty())
        m_history.assign(size_t(m_w) * size_t(m_h), 0);
    // Every edge drawn: on a way of its own, taking up others in its way as far as the budget
    // allows, else at the least price through other paths.
    if (!routeAll(order, std::numeric_limits<double>::infinity(), cancelled, true))
        return -1;
    if (int(conflicted().size()) > hopeless)
        return int(conflicted().size());
    // Then the edges in conflict drawn again, one after the other, while the contested grid
    // nodes grow dearer each round, until none is left, the conflicts stop falling, or the
    // rounds or the steps allowed for them run out.
    const qint64 firstSteps = m_steps;
    std::vector<int> position(m_paths.size(), 0);
    for (int i = 0; i < int(order.size()); ++i)
        position[size_t(order[size_t(i)])] = i;
    int fewest = std::numeric_limits<int>::max(), stale = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<int> where;
        std::vector<int> edges = conflicted(&where);
        if (edges.empty())
            return 0;
        if (int(edges.size()) < fewest) {
            fewest = int(edges.size());
            stale = 0;
        } else if (++stale > m_limits.staleRounds) {
            break;
        }
        if (m_steps - firstSteps > m_limits.negotiationSteps)
            break;
        if (cancelled && cancelled())
            return int(edges.size());
        for (const int grid : where)
            m_history[size_t(grid)] += 1;
        std::sort(edges.begin(), edges.end(), [&](int a, int b) { return position[size_t(a)] < position[size_t(b)]; });
        for (const int e : edges) {
            const std::vector<int> kept = m_paths[size_t(e)];
            unmark(e);
            if (!routeSoft(e))
                mark(e, kept);
        }
    }
    return int(conflicted().size());
}

} // namespace corvetta::layout
