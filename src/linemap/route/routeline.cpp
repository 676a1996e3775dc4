#include "linemap/route/routeline.h"

#include "linemap/layout/grid.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>

namespace corvetta::route {

namespace {

using layout::Grid;
using layout::kDx;
using layout::kDy;
using layout::opposite;
using layout::turnSteps;

constexpr double kInf = std::numeric_limits<double>::infinity();

// What drawing into a finished map costs besides the layout's own costs, in grid cells of the
// layout (a cell is Limits::minCellRasters rasters).
constexpr double kCrossingCells = 3;      // crossing another line between stations
constexpr double kGeoCrossingCells = 0.5; // … where the geography of the stretches crosses it
constexpr double kSkewAtStationCells = 1; // crossing another line at a shared station, not at a right angle
constexpr double kSpreadStopCells = 2;    // stopping beside another line's station, not parallel to it
constexpr double kNameCost = 1.5;         // a raster point under a name, in raster steps
constexpr double kBundleGain = 0.5;       // a step beside a line that runs the same stretch costs this much less
constexpr int kMaxNeed = 48;              // stations of one run counted in the search, at most
constexpr double kLookaheadCells = 4;     // places at a station weighed by the next run: up to this much dearer
constexpr qint64 kMaxStates = qint64(1) << 23;
constexpr qint64 kReachSteps = 200000; // states walked to prove a search in vain, from each end

// The offset of one lane to the right of direction d, in raster steps (as the layout draws
// bundles: one raster apart, diagonal lanes one raster apart on each axis).
QPoint normal(int d)
{
    return {-kDy[d], kDx[d]};
}

int directionOf(QPoint from, QPoint to)
{
    const int dx = (to.x() > from.x()) - (to.x() < from.x()), dy = (to.y() > from.y()) - (to.y() < from.y());
    for (int d = 0; d < 8; ++d)
        if (kDx[d] == dx && kDy[d] == dy)
            return d;
    return -1;
}

bool parallel(int d, int e)
{
    return (d & 3) == (e & 3);
}

// Whether segments ab and cd cross at a point inside both (touching ends do not count).
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const auto side = [](QPointF p, QPointF q, QPointF r) {
        const double v = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
        return (v > 1e-9) - (v < -1e-9);
    };
    const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    return s1 * s2 < 0 && s3 * s4 < 0;
}

// --- the map's raster with what is drawn on it ----------------------------------------------

// Raster points are the grid's nodes; node = y * width + x, at pixel (x·R, y·R).
class Raster {
public:
    static constexpr int kSeveral = -2;

    Raster(const DrawnMap &map, int skipLine)
    {
        m_r = std::max(1, map.raster);
        m_w = std::clamp(map.width, 0, kMaxSide) / m_r + 1;
        m_h = std::clamp(map.height, 0, kMaxSide) / m_r + 1;
        const size_t n = size_t(m_w) * size_t(m_h);
        line.assign(n, -1);
        ways.assign(n, 0);
        symbol.assign(n, -1);
        name.assign(n, 0);
        std::vector<std::vector<int>> runs;
        for (const DrawnPiece &p : map.pieces) {
            if (p.lineId == skipLine)
                continue;
            for (const std::vector<int> &run : nodesOf(p.start, p.end)) {
                for (size_t i = 0; i < run.size(); ++i) {
                    const int node = run[i];
                    int &l = line[size_t(node)];
                    l = l == -1 || l == p.lineId ? p.lineId : kSeveral;
                    if (i + 1 < run.size())
                        ways[size_t(node)] |= uint8_t(1u << dirBetween(node, run[i + 1]));
                    if (i > 0)
                        ways[size_t(node)] |= uint8_t(1u << dirBetween(node, run[i - 1]));
                }
                runs.push_back(run);
            }
        }
        // The symbols of the stations: their rows, and between the rows of one station that
        // lie close together (a transfer station's symbol spans them).
        QHash<int, QList<int>> byStation;
        for (const DrawnStop &s : map.stops)
            if (s.lineId != skipLine) {
                const int node = nodeAt(s.at);
                if (node >= 0)
                    byStation[s.stationId].append(node);
            }
        std::vector<int> stations;
        for (auto it = byStation.cbegin(); it != byStation.cend(); ++it) {
            int x0 = m_w, y0 = m_h, x1 = -1, y1 = -1;
            for (const int node : it.value()) {
                x0 = std::min(x0, x(node));
                x1 = std::max(x1, x(node));
                y0 = std::min(y0, y(node));
                y1 = std::max(y1, y(node));
            }
            const bool compact = x1 - x0 <= 2 && y1 - y0 <= 2;
            for (int yy = y0; yy <= y1; ++yy)
                for (int xx = x0; xx <= x1; ++xx) {
                    const int node = at(xx, yy);
                    if ((compact || it.value().contains(node)) && symbol[size_t(node)] < 0) {
                        symbol[size_t(node)] = it.key();
                        stations.push_back(node);
                    }
                }
        }
        for (const QRect &box : map.names) {
            const int bx0 = std::max(0, ceilDiv(box.left(), m_r)), bx1 = std::min(m_w - 1, floorDiv(box.right(), m_r));
            const int by0 = std::max(0, ceilDiv(box.top(), m_r)), by1 = std::min(m_h - 1, floorDiv(box.bottom(), m_r));
            for (int yy = by0; yy <= by1; ++yy)
                for (int xx = bx0; xx <= bx1; ++xx)
                    name[size_t(at(xx, yy))] = 1;
        }
        grid = Grid::overDrawnMap(m_w, m_h, runs, stations);
    }

    int width() const { return m_w; }
    int height() const { return m_h; }
    int raster() const { return m_r; }
    int x(int node) const { return node % m_w; }
    int y(int node) const { return node / m_w; }
    int at(int xx, int yy) const { return yy * m_w + xx; }
    bool inside(int xx, int yy) const { return xx >= 0 && yy >= 0 && xx < m_w && yy < m_h; }
    QPoint pixel(int node) const { return {x(node) * m_r, y(node) * m_r}; }
    int dirBetween(int a, int b) const { return directionOf(QPoint(x(a), y(a)), QPoint(x(b), y(b))); }
    // The raster point nearest a pixel, −1 outside the map.
    int nodeAt(QPoint p) const
    {
        const int xx = roundDiv(p.x(), m_r), yy = roundDiv(p.y(), m_r);
        return inside(xx, yy) ? at(xx, yy) : -1;
    }
    int chebyshev(int a, int b) const { return std::max(std::abs(x(a) - x(b)), std::abs(y(a) - y(b))); }
    // Steps on the raster with diagonals, the way a path goes at best.
    double octilinear(int a, int b) const
    {
        const int dx = std::abs(x(a) - x(b)), dy = std::abs(y(a) - y(b));
        return std::max(dx, dy) + (std::sqrt(2.0) - 1) * std::min(dx, dy);
    }

    // Whether a line may cross the one drawn through `node` going on in direction d: one other
    // line runs straight through it at a right angle to d, and it is no station.
    bool crossable(int node, int d, int self) const
    {
        const int l = line[size_t(node)];
        if (l < 0 || l == self || symbol[size_t(node)] >= 0 || grid.use(node) != Grid::Path)
            return false;
        const unsigned w = ways[size_t(node)];
        for (int e = 0; e < 4; ++e)
            if (w == ((1u << e) | (1u << (e + 4))))
                return turnSteps(d, e) == 2;
        return false;
    }

    // Whether a line may stop at `node` beside what is drawn there: nothing (a station symbol
    // alone), or one line drawn straight through it or ending there.
    bool passesOrEnds(int node) const
    {
        const unsigned w = ways[size_t(node)];
        if (w == 0)
            return true;
        if (line[size_t(node)] < 0)
            return false;
        if (std::popcount(w) == 1)
            return true;
        for (int e = 0; e < 4; ++e)
            if (w == ((1u << e) | (1u << (e + 4))))
                return true;
        return false;
    }

    // The drawn runs of a straight piece from a to b, on the raster, within the map.
    std::vector<std::vector<int>> nodesOf(QPoint a, QPoint b) const
    {
        std::vector<std::vector<int>> runs;
        const qint64 ax = roundDiv(a.x(), m_r), ay = roundDiv(a.y(), m_r), bx = roundDiv(b.x(), m_r),
                     by = roundDiv(b.y(), m_r);
        const qint64 dx = bx - ax, dy = by - ay, steps = std::max(std::abs(dx), std::abs(dy));
        if (steps > 4 * qint64(m_w + m_h) + 8) {
            // Far beyond the map (a damaged row): only what lies inside, sampled.
            return runs;
        }
        std::vector<int> run;
        for (qint64 i = 0; i <= steps; ++i) {
            const qint64 xx = steps ? ax + (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps : ax;
            const qint64 yy = steps ? ay + (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps : ay;
            if (!inside(int(xx), int(yy))) {
                if (run.size() > 0)
                    runs.push_back(std::move(run));
                run.clear();
                continue;
            }
            const int node = at(int(xx), int(yy));
            if (!run.empty() &&
                (run.back() == node || dirBetween(run.back(), node) < 0 || chebyshev(run.back(), node) != 1)) {
                if (run.back() == node)
                    continue;
                runs.push_back(std::move(run));
                run.clear();
            }
            run.push_back(node);
        }
        if (!run.empty())
            runs.push_back(std::move(run));
        return runs;
    }

    Grid grid;
    std::vector<int> line;     // node → the line drawn through it, −1 none, kSeveral
    std::vector<uint8_t> ways; // node → the directions drawn lines leave it by
    std::vector<int> symbol;   // node → the station whose symbol covers it, −1
    std::vector<uint8_t> name; // node → under a name

private:
    static constexpr int kMaxSide = 1 << 20;
    static int roundDiv(qint64 v, int r)
    {
        const qint64 q = v >= 0 ? (v + r / 2) / r : -((-v + r / 2) / r);
        return int(std::clamp<qint64>(q, -(qint64(1) << 30), qint64(1) << 30));
    }
    static int floorDiv(int v, int r) { return v >= 0 ? v / r : -((-v + r - 1) / r); }
    static int ceilDiv(int v, int r) { return -floorDiv(-v, r); }

    int m_w = 0, m_h = 0, m_r = 1;
};

// --- the search --------------------------------------------------------------------------------

// One end of a path: a raster point, what starting or ending there costs, and what leaving it
// by each way costs (kInf: not by that way).
struct End {
    int node = -1;
    double cost = 0;
    double ways[8] = {};
    int arrived = -1; // a source the line has arrived at already, moving in this direction
};

struct SearchCosts {
    double step = 1, diagonal = 0.5;
    double turn[5] = {0, 1, 1.5, kInf, kInf}; // by steps of 45° on a path
    double crossing = 1;
    double name = kNameCost;
    double bundleGain = kBundleGain;
    double through = 20; // best effort: a step breaking a rule
    bool bestEffort = false;
};

// Where a line may run: the raster, and for one run the lanes beside lines that run the same
// stretch (node → the orientations 0…3 of those lines there, as bits).
struct SearchSpace {
    const Raster &raster;
    int self = 0;
    std::vector<uint8_t> lanes;
    // The lines the run's stretches cross in the geography: crossing them costs this instead.
    QSet<int> crossedByGeography;
    double geographicCrossing = 0;
};

class Search {
public:
    Search(const SearchSpace &space, const SearchCosts &costs) : m_s(space), m_c(costs) {}

    // A target as the search reached it: at what cost, by which path (none: not reached).
    struct Reached {
        double cost = kInf;
        std::vector<int> path;
    };

    // The cheapest path from one of the sources to one of the targets, with at least `need`
    // free raster points inside it; empty when there is none.
    std::vector<int> find(const std::vector<End> &sources, const std::vector<End> &targets, int need)
    {
        std::vector<int> best;
        double cost = kInf;
        for (Reached &r : findAll(sources, targets, need, 0))
            if (r.cost < cost) {
                cost = r.cost;
                best = std::move(r.path);
            }
        return best;
    }

    // The cheapest path to each target that costs at most `slack` more than the cheapest of
    // all (with no slack: the cheapest alone).
    std::vector<Reached> findAll(const std::vector<End> &sources, const std::vector<End> &targets, int need,
                                 double slack)
    {
        const Raster &r = m_s.raster;
        std::vector<Reached> none(targets.size());
        if (sources.empty() || targets.empty())
            return none;
        int x0 = r.width(), x1 = -1, y0 = r.height(), y1 = -1;
        for (const auto *list : {&sources, &targets})
            for (const End &e : *list) {
                x0 = std::min(x0, r.x(e.node));
                x1 = std::max(x1, r.x(e.node));
                y0 = std::min(y0, r.y(e.node));
                y1 = std::max(y1, r.y(e.node));
            }
        const int span = std::max(x1 - x0, y1 - y0);
        bool checked = false;
        for (int margin = 8 + span / 2 + need;; margin *= 3) {
            const int wx0 = std::max(0, x0 - margin), wx1 = std::min(r.width() - 1, x1 + margin);
            const int wy0 = std::max(0, y0 - margin), wy1 = std::min(r.height() - 1, y1 + margin);
            std::vector<Reached> reached = findIn(sources, targets, need, slack, wx0, wy0, wx1, wy1);
            const bool whole = wx0 == 0 && wy0 == 0 && wx1 == r.width() - 1 && wy1 == r.height() - 1;
            const bool any =
                std::any_of(reached.begin(), reached.end(), [](const Reached &x) { return !x.path.empty(); });
            if (any || whole || m_tooLarge)
                return reached;
            // A search keeping the rules goes through every raster point it can reach before it
            // gives up: in a larger window only where a target can be reached at all.
            if (!m_c.bestEffort && !checked && !anyReachable(sources, targets, kReachSteps))
                return reached;
            checked = true;
        }
    }

private:
    // Whether the search keeping the rules can reach a target at all, by the steps it may take
    // and the turns it may make, leaving out what they cost and how many raster points it
    // needs: where this finds none, neither does the search, which would only learn it by
    // going through every raster point it can reach. A line runs into a corner of a dense map
    // mostly at one of its ends, so each end is walked from in turn, up to `budget` steps: one
    // that runs out of steps proves there is no way; false only then.
    bool anyReachable(const std::vector<End> &sources, const std::vector<End> &targets, qint64 budget) const
    {
        const Raster &r = m_s.raster;
        const Grid &grid = r.grid;
        const size_t nodes = size_t(r.width()) * size_t(r.height());
        const auto neighbour = [&](int node, int d) {
            const int nx = r.x(node) + kDx[d], ny = r.y(node) + kDy[d];
            return r.inside(nx, ny) ? r.at(nx, ny) : -1;
        };
        // Entering `node` moving in d as a raster point inside the path.
        const auto enterable = [&](int node, int d) {
            return (grid.use(node) == Grid::Free && r.symbol[size_t(node)] < 0) || r.crossable(node, d, m_s.self);
        };
        // Going on from `node`, entered moving in k, in direction d.
        const auto turnable = [&](int node, int k, int d) {
            const int t = turnSteps(k, d);
            return t != 4 && m_c.turn[t] != kInf && (grid.use(node) == Grid::Free || t == 0);
        };
        const auto leavesSource = [&](const End &e, int d) {
            return e.ways[d] != kInf && !(e.arrived >= 0 && turnSteps(e.arrived, d) == 4) && !grid.closed(e.node, d);
        };
        const auto entersTarget = [&](const End &e, int d) { return e.ways[opposite(d)] != kInf; };

        // From the sources: states (node, direction arrived in).
        {
            std::vector<uint8_t> seen(nodes, 0);
            std::vector<std::pair<int, int>> todo;
            std::vector<uint8_t> targetIn(nodes, 0);
            for (const End &t : targets)
                for (int d = 0; d < 8; ++d)
                    if (entersTarget(t, d))
                        targetIn[size_t(t.node)] |= uint8_t(1u << d);
            const auto go = [&](int node, int d) {
                const int next = neighbour(node, d);
                if (next < 0)
                    return false;
                if (targetIn[size_t(next)] >> d & 1)
                    return true;
                if (!(seen[size_t(next)] >> d & 1) && enterable(next, d)) {
                    seen[size_t(next)] |= uint8_t(1u << d);
                    todo.push_back({next, d});
                }
                return false;
            };
            for (const End &e : sources)
                for (int d = 0; d < 8; ++d)
                    if (leavesSource(e, d) && go(e.node, d))
                        return true;
            qint64 steps = 0;
            while (!todo.empty() && steps++ < budget) {
                const auto [node, k] = todo.back();
                todo.pop_back();
                for (int d = 0; d < 8; ++d)
                    if (turnable(node, k, d) && !grid.closed(node, d) && go(node, d))
                        return true;
            }
            if (todo.empty())
                return false;
        }
        // From the targets back: states (node, direction it is left in).
        {
            std::vector<uint8_t> seen(nodes, 0);
            std::vector<std::pair<int, int>> todo;
            std::vector<uint8_t> sourceOut(nodes, 0);
            for (const End &e : sources)
                for (int d = 0; d < 8; ++d)
                    if (leavesSource(e, d))
                        sourceOut[size_t(e.node)] |= uint8_t(1u << d);
            const auto back = [&](int node, int d) {
                // The path leaves `node` in direction d towards what is reached already.
                if (node < 0 || grid.closed(node, d))
                    return false;
                if (sourceOut[size_t(node)] >> d & 1)
                    return true;
                if (!(seen[size_t(node)] >> d & 1)) {
                    seen[size_t(node)] |= uint8_t(1u << d);
                    todo.push_back({node, d});
                }
                return false;
            };
            for (const End &t : targets)
                for (int d = 0; d < 8; ++d)
                    if (entersTarget(t, d) && back(neighbour(t.node, opposite(d)), d))
                        return true;
            qint64 steps = 0;
            while (!todo.empty() && steps++ < budget) {
                const auto [node, d] = todo.back();
                todo.pop_back();
                for (int k = 0; k < 8; ++k)
                    if (enterable(node, k) && turnable(node, k, d) && back(neighbour(node, opposite(k)), k))
                        return true;
            }
            return !todo.empty();
        }
    }

    struct Entry {
        double f, g;
        uint32_t seq;
        qint64 state;
        bool operator<(const Entry &o) const
        {
            if (f != o.f)
                return f > o.f;
            if (g != o.g)
                return g < o.g;
            return seq > o.seq;
        }
    };
    static constexpr int kAtStart = 8;
    static constexpr int kAtEnd = 9;
    static constexpr int kStates = 10;

    std::vector<Reached> findIn(const std::vector<End> &sources, const std::vector<End> &targets, int need,
                                double slack, int wx0, int wy0, int wx1, int wy1)
    {
        std::vector<Reached> reached(targets.size());
        const Raster &r = m_s.raster;
        const Grid &grid = r.grid;
        const int ww = wx1 - wx0 + 1, wh = wy1 - wy0 + 1;
        const int layers = need + 1;
        const qint64 states = qint64(ww) * wh * kStates * layers;
        if (states > kMaxStates) {
            m_tooLarge = true;
            return reached;
        }
        std::vector<float> g(size_t(states), std::numeric_limits<float>::infinity());
        std::vector<int32_t> parent(size_t(states), -1);
        std::vector<int> targetAt(size_t(ww) * size_t(wh), -1);
        const auto inWindow = [&](int node) {
            return r.x(node) >= wx0 && r.x(node) <= wx1 && r.y(node) >= wy0 && r.y(node) <= wy1;
        };
        const auto cell = [&](int node) { return qint64(r.y(node) - wy0) * ww + (r.x(node) - wx0); };
        const auto nodeOf = [&](qint64 c) { return r.at(int(c % ww) + wx0, int(c / ww) + wy0); };
        const auto index = [&](qint64 c, int k, int counted) { return (c * kStates + k) * layers + counted; };
        int tx0 = r.width(), tx1 = -1, ty0 = r.height(), ty1 = -1;
        for (int i = 0; i < int(targets.size()); ++i) {
            const int node = targets[size_t(i)].node;
            if (!inWindow(node))
                continue;
            targetAt[size_t(cell(node))] = i;
            tx0 = std::min(tx0, r.x(node));
            tx1 = std::max(tx1, r.x(node));
            ty0 = std::min(ty0, r.y(node));
            ty1 = std::max(ty1, r.y(node));
        }
        if (tx1 < 0)
            return reached;
        const double minStep = m_c.step * (1 - m_c.bundleGain);
        const auto lowerBound = [&](int node, int counted) {
            const int xx = r.x(node), yy = r.y(node);
            const int dx = std::max({0, tx0 - xx, xx - tx1}), dy = std::max({0, ty0 - yy, yy - ty1});
            return std::max(std::max(dx, dy) * minStep + std::min(dx, dy) * m_c.diagonal, (need - counted) * minStep);
        };
        std::priority_queue<Entry> open;
        uint32_t seq = 0;
        const auto relax = [&](qint64 state, double cost, double h, qint64 from) {
            if (g[size_t(state)] <= float(cost))
                return;
            g[size_t(state)] = float(cost);
            parent[size_t(state)] = int32_t(from);
            open.push({cost + h, cost, seq++, state});
        };
        std::vector<int> sourceAt(size_t(ww) * size_t(wh), -1);
        for (int i = 0; i < int(sources.size()); ++i) {
            const End &s = sources[size_t(i)];
            if (!inWindow(s.node))
                continue;
            sourceAt[size_t(cell(s.node))] = i;
            relax(index(cell(s.node), kAtStart, 0), s.cost, lowerBound(s.node, 0), -1);
        }
        double best = kInf;
        size_t left = 0;
        for (const int t : targetAt)
            left += t >= 0 ? 1 : 0;
        while (!open.empty()) {
            const Entry top = open.top();
            open.pop();
            if (float(top.g) > g[size_t(top.state)])
                continue;
            if (top.f > best + slack)
                break;
            const int counted = int(top.state % layers);
            const int k = int((top.state / layers) % kStates);
            const qint64 c = top.state / layers / kStates;
            if (k == kAtEnd) {
                Reached &to = reached[size_t(targetAt[size_t(c)])];
                if (!to.path.empty())
                    continue;
                to.cost = top.g;
                for (qint64 st = top.state; st >= 0; st = parent[size_t(st)])
                    to.path.push_back(nodeOf(st / layers / kStates));
                std::reverse(to.path.begin(), to.path.end());
                best = std::min(best, top.g);
                if (slack <= 0 || --left == 0)
                    break;
                continue;
            }
            const int node = nodeOf(c);
            const int xx = r.x(node), yy = r.y(node);
            const End *source = k == kAtStart ? &sources[size_t(sourceAt[size_t(c)])] : nullptr;
            // Going on through another line: straight on only.
            const bool crossingHere = k < 8 && grid.use(node) != Grid::Free;
            for (int d = 0; d < 8; ++d) {
                const int nx = xx + kDx[d], ny = yy + kDy[d];
                if (nx < wx0 || nx > wx1 || ny < wy0 || ny > wy1)
                    continue;
                double cost = top.g + m_c.diagonal * (d & 1);
                bool broken = false;
                if (source) {
                    const double w = source->ways[d];
                    if (w == kInf)
                        continue;
                    cost += w;
                    if (source->arrived >= 0) {
                        const int t = turnSteps(source->arrived, d);
                        if (t == 4)
                            continue;
                    }
                } else {
                    const int t = turnSteps(k, d);
                    if (t == 4)
                        continue;
                    if (m_c.turn[t] == kInf || (crossingHere && t != 0)) {
                        if (!m_c.bestEffort)
                            continue;
                        broken = true;
                        cost += t >= 3 ? m_c.turn[2] * 2 : m_c.turn[t];
                    } else {
                        cost += m_c.turn[t];
                    }
                }
                if (grid.closed(node, d)) {
                    if (!m_c.bestEffort || !r.inside(nx, ny))
                        continue;
                    broken = true;
                }
                const int next = r.at(nx, ny);
                const qint64 nc = cell(next);
                const uint8_t lane = m_s.lanes.empty() ? 0 : m_s.lanes[size_t(next)];
                cost += m_c.step * ((lane >> (d & 3) & 1) ? 1 - m_c.bundleGain : 1);
                if (r.name[size_t(next)])
                    cost += m_c.name;
                const int target = targetAt[size_t(nc)];
                int nowCounted = counted;
                const bool free = grid.use(next) == Grid::Free && r.symbol[size_t(next)] < 0;
                if (target >= 0 && nowCounted >= need) {
                    const End &t = targets[size_t(target)];
                    const double w = t.ways[opposite(d)];
                    if (w != kInf)
                        relax(index(nc, kAtEnd, nowCounted), cost + (broken ? m_c.through : 0) + w + t.cost, 0,
                              top.state);
                }
                if (free) {
                    if (nowCounted < need)
                        ++nowCounted;
                } else if (r.crossable(next, d, m_s.self)) {
                    cost +=
                        m_s.crossedByGeography.contains(r.line[size_t(next)]) ? m_s.geographicCrossing : m_c.crossing;
                } else {
                    if (!m_c.bestEffort)
                        continue;
                    broken = true;
                    if (r.symbol[size_t(next)] >= 0)
                        cost += m_c.through;
                }
                if (broken)
                    cost += m_c.through;
                relax(index(nc, d, nowCounted), cost, lowerBound(next, nowCounted), top.state);
            }
        }
        return reached;
    }

    const SearchSpace &m_s;
    SearchCosts m_c;
    bool m_tooLarge = false;
};

// --- the line and its stations ---------------------------------------------------------------

struct Station {
    enum Status { Free, Own, Shared };
    int id = 0;
    bool served = true;
    Status status = Free;
    int node = -1;     // its raster point once the line stops (or passes) there
    unsigned ways = 0; // the ways the line leaves it by
    int arrived = -1;  // the direction the line last arrived moving in, −1
    bool placedNow = false;
    bool hasTarget = false;
    QPointF target; // where it should go, in raster units
    QList<int> runs;
};

struct Run {
    int a = 0, b = 0;       // station indexes of its ends
    std::vector<int> chain; // stations between them, from a to b
    bool done = false;
    std::vector<int> path; // raster points from a to b
};

// Another line's stop at a station.
struct OtherStop {
    int lineId = 0;
    int node = -1;
    int orientation = -1; // of the line there, 0…3; −1 not known
};

class Router {
public:
    Router(const DrawnMap &map, const LineToRoute &line, const Positions &positions, const RouteOptions &options)
        : m_map(map), m_line(line), m_positions(positions), m_options(options),
          m_raster(map, options.redraw ? line.lineId : -1)
    {
        const int cell = std::max(1, options.limits.minCellRasters);
        const layout::Costs &c = options.costs;
        m_costs.step = c.step;
        m_costs.diagonal = c.diagonal;
        // A line reads best turning at a station: a bend between two stations costs more.
        m_costs.turn[1] = (c.bend45 + c.bendBetween) * cell;
        m_costs.turn[2] = (c.bend90 + c.bendBetween) * cell;
        m_stationTurn[1] = c.bend45 * cell;
        m_stationTurn[2] = c.bend90 * cell;
        m_costs.crossing = kCrossingCells * cell;
        m_costs.through = c.through * cell;
        m_sharpAtStation = (c.bend135 + c.sharpAtStation) * cell;
        m_moveCost = c.move;
        m_cell = cell;
    }

    RoutedLine run()
    {
        RoutedLine out;
        readStations();
        buildRuns();
        if (m_runs.empty()) {
            out.result = Result::success();
            return out;
        }
        m_spacing = usualSpacing();
        fitPositions();
        if (!anyPlaced() && !m_fit) {
            out.result = Result::failure(
                Failure::Input,
                QCoreApplication::translate("RouteLine",
                                            "%1 cannot be drawn automatically: none of its stations is on the map, and "
                                            "the project keeps no positions to place them by. Place one of its "
                                            "stations first.")
                    .arg(lineText(m_line.lineId)));
            return out;
        }
        routeRuns();
        collect(out);
        return out;
    }

private:
    QString stationName(int index) const
    {
        const int id = m_stations[size_t(index)].id;
        const QString n = m_map.stationNames.value(id);
        return n.isEmpty() ? QString::number(id) : n;
    }
    // "line 2", as another line is named inside a sentence.
    QString otherLine(int lineId) const
    {
        const QString n = m_map.lineNames.value(lineId);
        return QCoreApplication::translate("RouteLine", "line %1").arg(n.isEmpty() ? QString::number(lineId) : n);
    }
    QString lineText(int lineId) const
    {
        const QString n = m_map.lineNames.value(lineId);
        return QCoreApplication::translate("RouteLine", "Line %1").arg(n.isEmpty() ? QString::number(lineId) : n);
    }

    // --- reading -----------------------------------------------------------------------------

    int indexOf(int stationId)
    {
        const auto it = m_index.constFind(stationId);
        if (it != m_index.cend())
            return it.value();
        Station s;
        s.id = stationId;
        s.served = m_line.stations.isEmpty() || m_line.stations.contains(stationId);
        m_stations.push_back(s);
        m_index.insert(stationId, int(m_stations.size()) - 1);
        return int(m_stations.size()) - 1;
    }

    void readStations()
    {
        for (const int s : m_line.stations)
            indexOf(s);
        for (const auto &[a, b] : m_line.stretches) {
            if (a == b)
                continue;
            const int ia = indexOf(a), ib = indexOf(b);
            const std::pair<int, int> key{std::min(ia, ib), std::max(ia, ib)};
            if (std::find(m_edges.begin(), m_edges.end(), key) == m_edges.end())
                m_edges.push_back(key);
        }
        // The other lines' stops, and the routed line's own (unless it is drawn anew).
        for (const DrawnStop &s : m_map.stops) {
            if (s.lineId == m_line.lineId) {
                if (m_options.redraw || !m_index.contains(s.stationId))
                    continue;
                Station &st = m_stations[size_t(m_index.value(s.stationId))];
                const int node = m_raster.nodeAt(s.at);
                if (node < 0)
                    continue;
                st.status = Station::Own;
                st.node = node;
                continue;
            }
            OtherStop o;
            o.lineId = s.lineId;
            o.node = m_raster.nodeAt(s.at);
            if (o.node < 0)
                continue;
            o.orientation = orientationAt(s.lineId, s.at);
            m_others[s.stationId].append(o);
        }
        for (Station &s : m_stations) {
            if (s.status == Station::Free && m_others.contains(s.id))
                s.status = Station::Shared;
            if (s.status == Station::Own) {
                // The ways the line's own drawing leaves it by.
                for (const DrawnPiece &p : m_map.pieces)
                    if (p.lineId == m_line.lineId)
                        for (const auto &run : m_raster.nodesOf(p.start, p.end))
                            for (size_t i = 0; i < run.size(); ++i)
                                if (run[i] == s.node) {
                                    if (i + 1 < run.size())
                                        s.ways |= 1u << m_raster.dirBetween(s.node, run[i + 1]);
                                    if (i > 0)
                                        s.ways |= 1u << m_raster.dirBetween(s.node, run[i - 1]);
                                }
                if (s.ways)
                    for (int d = 0; d < 8; ++d)
                        if (s.ways >> d & 1)
                            s.arrived = opposite(d);
            }
        }
        // A stretch whose ends the line stops at already is drawn.
        std::vector<std::pair<int, int>> open;
        for (const auto &e : m_edges)
            if (m_stations[size_t(e.first)].status != Station::Own ||
                m_stations[size_t(e.second)].status != Station::Own)
                open.push_back(e);
        m_edges = open;
    }

    int orientationAt(int lineId, QPoint at) const
    {
        for (const DrawnPiece &p : m_map.pieces) {
            if (p.lineId != lineId)
                continue;
            const int d = directionOf(p.start, p.end);
            if (d < 0)
                continue;
            const qint64 cross = qint64(p.end.x() - p.start.x()) * (at.y() - p.start.y()) -
                                 qint64(p.end.y() - p.start.y()) * (at.x() - p.start.x());
            if (cross == 0 && at.x() >= std::min(p.start.x(), p.end.x()) &&
                at.x() <= std::max(p.start.x(), p.end.x()) && at.y() >= std::min(p.start.y(), p.end.y()) &&
                at.y() <= std::max(p.start.y(), p.end.y()))
                return d & 3;
        }
        return -1;
    }

    // Runs: the stretches joined through the stations that only pass a row on (two stretches,
    // no place on the map), from a station with a place, an end or a branch to the next.
    void buildRuns()
    {
        const int n = int(m_stations.size());
        std::vector<std::vector<int>> adj(static_cast<size_t>(n));
        for (int e = 0; e < int(m_edges.size()); ++e) {
            adj[size_t(m_edges[size_t(e)].first)].push_back(e);
            adj[size_t(m_edges[size_t(e)].second)].push_back(e);
        }
        const auto anchor = [&](int s) {
            return m_stations[size_t(s)].status != Station::Free || adj[size_t(s)].size() != 2;
        };
        std::vector<char> used(m_edges.size(), 0);
        const auto walk = [&](int from, int e) {
            Run r;
            r.a = from;
            int at = from;
            while (true) {
                used[size_t(e)] = 1;
                const auto &[p, q] = m_edges[size_t(e)];
                const int next = p == at ? q : p;
                if (anchor(next) || next == from) {
                    r.b = next;
                    break;
                }
                r.chain.push_back(next);
                const int f = adj[size_t(next)][0] == e ? adj[size_t(next)][1] : adj[size_t(next)][0];
                at = next;
                e = f;
                if (used[size_t(e)]) {
                    r.b = next;
                    r.chain.pop_back();
                    break;
                }
            }
            m_runs.push_back(r);
        };
        for (int s = 0; s < n; ++s)
            if (anchor(s))
                for (const int e : adj[size_t(s)])
                    if (!used[size_t(e)])
                        walk(s, e);
        // Rings of stations without a place: one of them stands for an end.
        for (int e = 0; e < int(m_edges.size()); ++e)
            if (!used[size_t(e)])
                walk(m_edges[size_t(e)].first, e);
        for (int r = 0; r < int(m_runs.size()); ++r) {
            m_stations[size_t(m_runs[size_t(r)].a)].runs.append(r);
            if (m_runs[size_t(r)].b != m_runs[size_t(r)].a)
                m_stations[size_t(m_runs[size_t(r)].b)].runs.append(r);
        }
    }

    bool placed(int s) const
    {
        const Station &st = m_stations[size_t(s)];
        return st.node >= 0 || st.status == Station::Shared;
    }

    bool anyPlaced() const
    {
        for (int s = 0; s < int(m_stations.size()); ++s)
            if (placed(s) && !m_stations[size_t(s)].runs.isEmpty())
                return true;
        return false;
    }

    // Where a station stands on the map now (raster units): its place, or the middle of the
    // other lines' stops at it.
    std::optional<QPointF> whereNow(int s) const
    {
        const Station &st = m_stations[size_t(s)];
        if (st.node >= 0)
            return QPointF(m_raster.x(st.node), m_raster.y(st.node));
        if (st.status == Station::Shared)
            return centreOf(m_others.value(st.id));
        if (st.hasTarget)
            return st.target;
        return std::nullopt;
    }

    QPointF centreOf(const QList<OtherStop> &stops) const
    {
        QPointF c;
        for (const OtherStop &o : stops)
            c += QPointF(m_raster.x(o.node), m_raster.y(o.node));
        return stops.isEmpty() ? c : c / stops.size();
    }

    // The map's usual distance between neighbouring stations of a line, in rasters.
    int usualSpacing() const
    {
        QHash<std::pair<int, int>, QPoint> stopOf;
        for (const DrawnStop &s : m_map.stops)
            stopOf.insert({s.lineId, s.stationId}, s.at);
        std::vector<int> gaps;
        for (auto it = m_map.lineStations.cbegin(); it != m_map.lineStations.cend(); ++it)
            for (int i = 0; i + 1 < it.value().size(); ++i) {
                const auto a = stopOf.constFind({it.key(), it.value()[i]}),
                           b = stopOf.constFind({it.key(), it.value()[i + 1]});
                if (a == stopOf.cend() || b == stopOf.cend())
                    continue;
                const int d = std::max(std::abs(a->x() - b->x()), std::abs(a->y() - b->y())) / m_raster.raster();
                if (d > 0)
                    gaps.push_back(d);
            }
        if (gaps.empty())
            return std::max(2, m_options.limits.minCellRasters);
        std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
        return std::max(2, gaps[gaps.size() / 2]);
    }

    // --- positions ---------------------------------------------------------------------------

    // The stations on the map with a position: where they stand (raster units).
    void fitPositions()
    {
        if (m_positions.isEmpty())
            return;
        QHash<int, std::pair<QPointF, int>> sum;
        for (const DrawnStop &s : m_map.stops) {
            if (s.lineId == m_line.lineId && m_options.redraw)
                continue;
            if (!m_positions.contains(s.stationId))
                continue;
            auto &e = sum[s.stationId];
            e.first += QPointF(double(s.at.x()) / m_raster.raster(), double(s.at.y()) / m_raster.raster());
            ++e.second;
        }
        for (auto it = sum.cbegin(); it != sum.cend(); ++it)
            m_known.push_back({m_positions.value(it.key()), it.value().first / it.value().second});
        m_fit = m_known.size() >= 2;
    }

    // Where the positions put a station on the map: a fit (scale, rotation, shift) of the
    // nearest six stations with a place and a position.
    std::optional<QPointF> fitted(int stationId) const
    {
        if (!m_fit || !m_positions.contains(stationId))
            return std::nullopt;
        const QPointF p = m_positions.value(stationId);
        std::vector<std::pair<double, int>> near;
        for (int i = 0; i < int(m_known.size()); ++i) {
            const QPointF d = m_known[size_t(i)].first - p;
            near.emplace_back(d.x() * d.x() + d.y() * d.y(), i);
        }
        const size_t k = std::min<size_t>(6, near.size());
        std::partial_sort(near.begin(), near.begin() + long(k), near.end());
        using C = std::complex<double>;
        C zm, wm;
        for (size_t i = 0; i < k; ++i) {
            const auto &[geo, map] = m_known[size_t(near[i].second)];
            zm += C(geo.x(), geo.y());
            wm += C(map.x(), map.y());
        }
        zm /= double(k);
        wm /= double(k);
        C num, den;
        for (size_t i = 0; i < k; ++i) {
            const auto &[geo, map] = m_known[size_t(near[i].second)];
            const C z = C(geo.x(), geo.y()) - zm, w = C(map.x(), map.y()) - wm;
            num += w * std::conj(z);
            den += z * std::conj(z);
        }
        if (std::abs(den) < 1e-12)
            return std::nullopt;
        const C a = num / den;
        const C w = a * (C(p.x(), p.y()) - zm) + wm;
        if (!std::isfinite(w.real()) || !std::isfinite(w.imag()))
            return std::nullopt;
        return QPointF(w.real(), w.imag());
    }

    // A place for a station the map does not show, reached from placed station `from` over
    // `steps` stretches: by the positions, else on in the direction the line runs there at the
    // map's usual spacing.
    void targetFor(int s, int from, int steps)
    {
        Station &st = m_stations[size_t(s)];
        if (const auto f = fitted(st.id)) {
            st.target = *f;
            st.hasTarget = true;
            return;
        }
        const Station &a = m_stations[size_t(from)];
        const std::optional<QPointF> origin = whereNow(from);
        if (!origin)
            return;
        int dir = -1;
        if (a.arrived >= 0) {
            dir = a.arrived;
        } else {
            // The way with the most room that no other line takes.
            const int at = a.node >= 0
                               ? a.node
                               : m_raster.nodeAt(QPoint(qRound(origin->x()), qRound(origin->y())) * m_raster.raster());
            int best = -1;
            for (int d = 0; d < 8; ++d) {
                int room = 0;
                for (int xx = m_raster.x(at) + kDx[d], yy = m_raster.y(at) + kDy[d];
                     m_raster.inside(xx, yy) && room < m_spacing * steps; xx += kDx[d], yy += kDy[d]) {
                    const int node = m_raster.at(xx, yy);
                    if (m_raster.grid.use(node) != Grid::Free)
                        break;
                    ++room;
                }
                if (at >= 0 && (m_raster.ways[size_t(at)] >> d & 1))
                    room /= 4;
                if (room > best) {
                    best = room;
                    dir = d;
                }
            }
        }
        if (dir < 0)
            return;
        const double len = double(m_spacing) * steps;
        QPointF t = *origin + QPointF(kDx[dir], kDy[dir]) * len;
        t.setX(std::clamp(t.x(), 1.0, double(m_raster.width() - 2)));
        t.setY(std::clamp(t.y(), 1.0, double(m_raster.height() - 2)));
        st.target = t;
        st.hasTarget = true;
    }

    // --- the ends of a run --------------------------------------------------------------------

    double stationTurn(int steps) const
    {
        switch (steps) {
        case 0:
            return 0;
        case 1:
            return m_stationTurn[1];
        case 2:
            return m_stationTurn[2];
        case 3:
            return m_sharpAtStation;
        default:
            return kInf;
        }
    }

    // What leaving a placed station of the line by way d costs: the turn from the ways the line
    // takes there already.
    double wayCost(const Station &st, int d) const
    {
        if (!st.ways)
            return 0;
        if (st.ways >> d & 1)
            return kInf;
        double best = kInf;
        for (int u = 0; u < 8; ++u)
            if (st.ways >> u & 1)
                best = std::min(best, stationTurn(turnSteps(opposite(u), d)));
        return best;
    }

    // An estimate of what the line's other runs from a station cost from raster point `node`.
    double lookahead(int s, int run, int node) const
    {
        double cost = 0;
        const QPointF at(m_raster.x(node), m_raster.y(node));
        for (const int r : m_stations[size_t(s)].runs) {
            if (r == run || m_runs[size_t(r)].done)
                continue;
            const int other = m_runs[size_t(r)].a == s ? m_runs[size_t(r)].b : m_runs[size_t(r)].a;
            const std::optional<QPointF> there = whereNow(other);
            if (!there)
                continue;
            const double dx = std::abs(there->x() - at.x()), dy = std::abs(there->y() - at.y());
            cost += m_costs.step * (std::max(dx, dy) + (std::sqrt(2.0) - 1) * std::min(dx, dy));
            // The lines in the way.
            const QPointF a = at * m_raster.raster(), b = *there * m_raster.raster();
            for (const DrawnPiece &p : m_map.pieces)
                if (p.lineId != m_line.lineId && segmentsCross(a, b, p.start, p.end))
                    cost += m_costs.crossing;
        }
        return cost;
    }

    // Where a run may start or end at station s.
    std::vector<End> endsAt(int s, int run, bool ahead = true)
    {
        std::vector<End> out;
        Station &st = m_stations[size_t(s)];
        if (st.node >= 0) {
            End e;
            e.node = st.node;
            e.arrived = st.arrived;
            for (int d = 0; d < 8; ++d)
                e.ways[d] = wayCost(st, d);
            out.push_back(e);
            return out;
        }
        if (st.status == Station::Shared) {
            const QList<OtherStop> stops = m_others.value(st.id);
            QSet<int> rows;
            for (const OtherStop &o : stops)
                rows.insert(o.node);
            QSet<int> seen;
            const auto add = [&](int node, const std::function<double(int)> &way) {
                if (node < 0 || seen.contains(node))
                    return;
                seen.insert(node);
                End e;
                e.node = node;
                e.cost = (ahead ? lookahead(s, run, node) : 0) + (m_raster.name[size_t(node)] ? m_costs.name : 0);
                bool any = false;
                for (int d = 0; d < 8; ++d) {
                    e.ways[d] = way(d);
                    any = any || e.ways[d] != kInf;
                }
                if (any)
                    out.push_back(e);
            };
            for (const OtherStop &o : stops) {
                // At the station's point, crossing the line there (a station the line only
                // passes is passed beside its symbol).
                if (st.served && m_raster.passesOrEnds(o.node))
                    add(o.node, [&](int d) {
                        if (m_raster.ways[size_t(o.node)] >> d & 1)
                            return kInf;
                        if (o.orientation < 0 || turnSteps(d, o.orientation) == 2)
                            return 0.0;
                        return kSkewAtStationCells * m_cell;
                    });
                // Beside it, one raster out from the station's rows, running along.
                for (const int side : {1, -1}) {
                    if (o.orientation < 0)
                        break;
                    const QPoint n = normal(o.orientation) * side;
                    int xx = m_raster.x(o.node), yy = m_raster.y(o.node);
                    do {
                        xx += n.x();
                        yy += n.y();
                    } while (m_raster.inside(xx, yy) && rows.contains(m_raster.at(xx, yy)));
                    if (!m_raster.inside(xx, yy))
                        continue;
                    const int node = m_raster.at(xx, yy);
                    if (m_raster.grid.use(node) != Grid::Free || m_raster.symbol[size_t(node)] >= 0)
                        continue;
                    const int e = o.orientation;
                    add(node, [&](int d) { return parallel(d, e) ? 0.0 : kSpreadStopCells * m_cell; });
                }
            }
            // Next to a row where the line there turns or ends (a lane left free inside a
            // bundle among them): along the ways drawn there.
            for (const OtherStop &o : stops) {
                const unsigned drawn = m_raster.ways[size_t(o.node)];
                const bool straight = std::popcount(drawn) == 2 && (drawn & 0x0f) == (drawn >> 4);
                if (drawn == 0 || straight)
                    continue;
                for (int d = 0; d < 8; ++d) {
                    const int xx = m_raster.x(o.node) + kDx[d], yy = m_raster.y(o.node) + kDy[d];
                    if (!m_raster.inside(xx, yy))
                        continue;
                    const int node = m_raster.at(xx, yy);
                    if (m_raster.grid.use(node) != Grid::Free || m_raster.symbol[size_t(node)] >= 0)
                        continue;
                    add(node, [&](int w) {
                        for (int e = 0; e < 8; ++e)
                            if ((drawn >> e & 1) && parallel(w, e))
                                return 0.0;
                        return kSpreadStopCells * m_cell;
                    });
                }
            }
            if (out.empty()) {
                // Hemmed in: the nearest free points around, as a spread transfer station.
                for (const OtherStop &o : stops)
                    for (int radius = 1; radius <= 2 && out.empty(); ++radius)
                        for (int yy = m_raster.y(o.node) - radius; yy <= m_raster.y(o.node) + radius; ++yy)
                            for (int xx = m_raster.x(o.node) - radius; xx <= m_raster.x(o.node) + radius; ++xx)
                                if (m_raster.inside(xx, yy) && m_raster.grid.use(m_raster.at(xx, yy)) == Grid::Free &&
                                    m_raster.symbol[size_t(m_raster.at(xx, yy))] < 0)
                                    add(m_raster.at(xx, yy), [&](int) { return kSpreadStopCells * m_cell; });
            }
            return out;
        }
        // A station without a place: the free points around where it should go.
        if (!st.hasTarget)
            return out;
        const int radius = std::max(2, m_spacing / 2);
        const int cx = qRound(st.target.x()), cy = qRound(st.target.y());
        for (int reach = radius; out.empty() && reach <= 4 * radius; reach *= 2)
            for (int yy = cy - reach; yy <= cy + reach; ++yy)
                for (int xx = cx - reach; xx <= cx + reach; ++xx) {
                    if (!m_raster.inside(xx, yy))
                        continue;
                    const int node = m_raster.at(xx, yy);
                    if (m_raster.grid.use(node) != Grid::Free || m_raster.symbol[size_t(node)] >= 0)
                        continue;
                    End e;
                    e.node = node;
                    const double dist = std::hypot(xx - st.target.x(), yy - st.target.y());
                    e.cost =
                        m_moveCost * dist + (m_raster.name[size_t(node)] ? m_costs.name : 0) + lookahead(s, run, node);
                    out.push_back(e);
                }
        return out;
    }

    // --- routing ------------------------------------------------------------------------------

    // The lanes beside the lines that run the same stretch: a line that stops at both ends of
    // the run, along its drawing between them.
    std::vector<uint8_t> lanesOf(const Run &run) const
    {
        std::vector<uint8_t> lanes;
        const int a = m_stations[size_t(run.a)].id, b = m_stations[size_t(run.b)].id;
        const QList<OtherStop> atA = m_others.value(a), atB = m_others.value(b);
        for (const OtherStop &p : atA)
            for (const OtherStop &q : atB) {
                if (p.lineId != q.lineId)
                    continue;
                const std::vector<int> way = drawnWay(p.lineId, p.node, q.node);
                if (way.size() < 2)
                    continue;
                if (lanes.empty())
                    lanes.assign(size_t(m_raster.width()) * size_t(m_raster.height()), 0);
                for (size_t i = 0; i + 1 < way.size(); ++i) {
                    const int d = m_raster.dirBetween(way[i], way[i + 1]);
                    for (const int node : {way[i], way[i + 1]})
                        for (const int side : {1, -1}) {
                            const QPoint n = normal(d) * side;
                            const int xx = m_raster.x(node) + n.x(), yy = m_raster.y(node) + n.y();
                            if (m_raster.inside(xx, yy))
                                lanes[size_t(m_raster.at(xx, yy))] |= uint8_t(1u << (d & 3));
                        }
                }
            }
        return lanes;
    }

    // The way a line is drawn from one raster point to another, along its pieces; empty when
    // it does not join them, or only by a long way round.
    std::vector<int> drawnWay(int lineId, int from, int to) const
    {
        QHash<int, QList<int>> next;
        for (const DrawnPiece &p : m_map.pieces)
            if (p.lineId == lineId)
                for (const auto &run : m_raster.nodesOf(p.start, p.end))
                    for (size_t i = 0; i + 1 < run.size(); ++i) {
                        next[run[i]].append(run[i + 1]);
                        next[run[i + 1]].append(run[i]);
                    }
        QHash<int, int> parent;
        std::queue<int> queue;
        queue.push(from);
        parent.insert(from, -1);
        while (!queue.empty() && !parent.contains(to)) {
            const int n = queue.front();
            queue.pop();
            for (const int m : next.value(n))
                if (!parent.contains(m)) {
                    parent.insert(m, n);
                    queue.push(m);
                }
        }
        if (!parent.contains(to))
            return {};
        std::vector<int> way;
        for (int n = to; n >= 0; n = parent.value(n))
            way.push_back(n);
        std::reverse(way.begin(), way.end());
        if (double(way.size()) > 3 * m_raster.octilinear(from, to) + 8)
            return {};
        return way;
    }

    void routeRuns()
    {
        int last = -1; // the station the last run ended at: the next goes on from there
        while (true) {
            int pick = -1;
            double best = kInf;
            // Runs between two stations with places first, then runs out from a station with a
            // place; each on from where the last one ended where one does, else from an end of
            // the line, else the shortest first.
            for (int pass = 0; pass < 2 && pick < 0; ++pass)
                for (int r = 0; r < int(m_runs.size()); ++r) {
                    Run &run = m_runs[size_t(r)];
                    if (run.done)
                        continue;
                    const bool pa = placed(run.a), pb = placed(run.b);
                    if (pass == 0 ? !(pa && pb) : !(pa || pb))
                        continue;
                    const auto wa = whereNow(run.a), wb = whereNow(run.b);
                    double rank = wa && wb ? std::hypot(wa->x() - wb->x(), wa->y() - wb->y()) : 0;
                    const auto isEnd = [&](int st) { return m_stations[size_t(st)].runs.size() == 1; };
                    if (last >= 0 && (run.a == last || run.b == last))
                        rank -= 1e9;
                    else if (isEnd(run.a) || isEnd(run.b))
                        rank -= 1e6;
                    if (rank < best) {
                        best = rank;
                        pick = r;
                    }
                }
            if (pick >= 0) {
                // From the station it goes on from, or from the line's end.
                Run &run = m_runs[size_t(pick)];
                const bool flip = run.b == last || (run.a != last && !placed(run.a)) ||
                                  (run.a != last && placed(run.b) && m_stations[size_t(run.b)].runs.size() == 1 &&
                                   m_stations[size_t(run.a)].runs.size() != 1);
                if (flip) {
                    std::swap(run.a, run.b);
                    std::reverse(run.chain.begin(), run.chain.end());
                }
            }
            if (pick < 0) {
                // A part of the line with no station on the map: placed by the positions.
                for (int r = 0; r < int(m_runs.size()) && pick < 0; ++r) {
                    Run &run = m_runs[size_t(r)];
                    if (run.done)
                        continue;
                    if (const auto f = fitted(m_stations[size_t(run.a)].id)) {
                        m_stations[size_t(run.a)].target = *f;
                        m_stations[size_t(run.a)].hasTarget = true;
                        const std::vector<End> at = endsAt(run.a, r);
                        if (!at.empty()) {
                            place(run.a, std::min_element(at.begin(), at.end(), [](const End &x, const End &y) {
                                             return x.cost < y.cost;
                                         })->node);
                            pick = r;
                        }
                    }
                }
            }
            if (pick < 0)
                break;
            Run &run = m_runs[size_t(pick)];
            if (!placed(run.a))
                std::swap(run.a, run.b), std::reverse(run.chain.begin(), run.chain.end());
            if (!placed(run.b) && !m_stations[size_t(run.b)].hasTarget)
                targetFor(run.b, run.a, int(run.chain.size()) + 1);
            routeOne(pick);
            last = run.b;
        }
        for (const Run &run : m_runs)
            if (!run.done)
                for (const int s : {run.a, run.b})
                    if (!placed(s) && m_stations[size_t(s)].served)
                        notPlaced(s);
    }

    void place(int s, int node)
    {
        Station &st = m_stations[size_t(s)];
        st.node = node;
        if (st.status == Station::Free)
            st.placedNow = true;
        if (m_raster.grid.use(node) == Grid::Free)
            m_raster.grid.putStation(node, s);
    }

    void notPlaced(int s)
    {
        for (const Violation &v : m_violations)
            if (v.kind == Violation::NotPlaced && v.stationId == m_stations[size_t(s)].id)
                return;
        m_violations.append({Violation::NotPlaced, m_stations[size_t(s)].id,
                             QCoreApplication::translate("RouteLine", "%1: no place was found for %2.")
                                 .arg(lineText(m_line.lineId), stationName(s))});
    }

    int servedInChain(const Run &run) const
    {
        int n = 0;
        for (const int s : run.chain)
            n += m_stations[size_t(s)].served ? 1 : 0;
        return n;
    }

    void routeOne(int r)
    {
        Run &run = m_runs[size_t(r)];
        run.done = true;
        std::vector<End> from = endsAt(run.a, r), to = endsAt(run.b, r);
        if (run.a == run.b) {
            // A ring closing on itself: out by one way and back by another.
            to = from;
        }
        if (from.empty() || to.empty()) {
            notPlaced(from.empty() ? run.a : run.b);
            return;
        }
        const SearchSpace space = spaceOf(run);
        const int need = needOf(run, from, to);
        std::vector<int> path;
        // Where the run ends at a station the line goes on from, the place it takes there is
        // the one the next run starts best from too.
        const int next = nextRunAt(run.b, r);
        if (next >= 0) {
            to = endsAt(run.b, r, false);
            const std::vector<Search::Reached> reached =
                Search(space, m_costs).findAll(from, to, need, kLookaheadCells * m_cell);
            path = viaBest(run.b, next, to, reached);
        } else {
            path = Search(space, m_costs).find(from, to, need);
        }
        bool broken = false;
        if (path.empty()) {
            SearchCosts relaxed = m_costs;
            relaxed.bestEffort = true;
            path = Search(space, relaxed).find(from, to, need);
            broken = true;
        }
        if (path.size() < 2) {
            notPlaced(run.b);
            return;
        }
        run.path = path;
        if (broken)
            listBroken(run);
        countCrossings(run);
        // The ends take their places; the path is the line's from now on.
        std::vector<char> wasFree(path.size(), 0);
        for (size_t i = 0; i < path.size(); ++i)
            wasFree[i] = m_raster.grid.use(path[i]) == Grid::Free && m_raster.symbol[size_t(path[i])] < 0;
        const int first = m_raster.dirBetween(path[0], path[1]);
        const int last = m_raster.dirBetween(path[path.size() - 2], path.back());
        if (m_stations[size_t(run.a)].node < 0)
            place(run.a, path.front());
        if (m_stations[size_t(run.b)].node < 0)
            place(run.b, path.back());
        Station &sa = m_stations[size_t(run.a)];
        Station &sb = m_stations[size_t(run.b)];
        sa.ways |= 1u << first;
        sb.ways |= 1u << opposite(last);
        sb.arrived = last;
        if (sa.arrived < 0)
            sa.arrived = opposite(first);
        for (size_t i = 0; i < path.size(); ++i)
            m_raster.line[size_t(path[i])] = m_line.lineId;
        m_raster.grid.markPath(-1, path);
        spreadChain(run, wasFree);
    }

    // The stations between the ends of a run, evenly along its path, on free raster points.
    void spreadChain(const Run &run, const std::vector<char> &wasFree)
    {
        std::vector<int> stations;
        for (const int s : run.chain)
            if (m_stations[size_t(s)].served)
                stations.push_back(s);
        if (stations.empty())
            return;
        const std::vector<int> &path = run.path;
        std::vector<double> along(path.size(), 0);
        for (size_t i = 1; i < path.size(); ++i)
            along[i] = along[i - 1] + ((m_raster.dirBetween(path[i - 1], path[i]) & 1) ? std::sqrt(2.0) : 1.0);
        std::vector<int> spots;
        for (size_t i = 1; i + 1 < path.size(); ++i)
            if (wasFree[i])
                spots.push_back(int(i));
        const int k = int(stations.size());
        int prev = -1;
        for (int j = 0; j < k; ++j) {
            const int left = k - j - 1; // stations still to come after this one
            const int lo = prev + 1, hi = int(spots.size()) - 1 - left;
            if (lo > hi) {
                m_violations.append({Violation::Cramped, m_stations[size_t(stations[size_t(j)])].id,
                                     QCoreApplication::translate("RouteLine", "%1: no room for %2 between %3 and %4.")
                                         .arg(lineText(m_line.lineId), stationName(stations[size_t(j)]),
                                              stationName(run.a), stationName(run.b))});
                continue;
            }
            const double want = along.back() * (j + 1) / (k + 1);
            int pick = lo;
            for (int i = lo; i <= hi; ++i)
                if (std::abs(along[size_t(spots[size_t(i)])] - want) <
                    std::abs(along[size_t(spots[size_t(pick)])] - want))
                    pick = i;
            prev = pick;
            Station &st = m_stations[size_t(stations[size_t(j)])];
            const int at = spots[size_t(pick)];
            st.node = path[size_t(at)];
            st.placedNow = true;
            st.ways = (1u << m_raster.dirBetween(path[size_t(at)], path[size_t(at) - 1])) |
                      (1u << m_raster.dirBetween(path[size_t(at)], path[size_t(at) + 1]));
        }
    }

    // Where a run may go: beside the lines of its stretch, across those its geography crosses.
    SearchSpace spaceOf(const Run &run) const
    {
        SearchSpace space{m_raster, m_line.lineId, lanesOf(run), {}, kGeoCrossingCells * m_cell};
        if (m_positions.isEmpty())
            return space;
        std::vector<int> along{run.a};
        along.insert(along.end(), run.chain.begin(), run.chain.end());
        along.push_back(run.b);
        for (size_t i = 0; i + 1 < along.size(); ++i) {
            const int a = m_stations[size_t(along[i])].id, b = m_stations[size_t(along[i + 1])].id;
            if (!m_positions.contains(a) || !m_positions.contains(b))
                continue;
            for (auto it = m_map.lineStations.cbegin(); it != m_map.lineStations.cend(); ++it) {
                if (it.key() == m_line.lineId || space.crossedByGeography.contains(it.key()))
                    continue;
                const QList<int> &o = it.value();
                for (int k = 0; k + 1 < o.size(); ++k) {
                    const int c = o[k], d = o[k + 1];
                    if (c == a || c == b || d == a || d == b || !m_positions.contains(c) || !m_positions.contains(d))
                        continue;
                    if (segmentsCross(m_positions.value(a), m_positions.value(b), m_positions.value(c),
                                      m_positions.value(d))) {
                        space.crossedByGeography.insert(it.key());
                        break;
                    }
                }
            }
        }
        return space;
    }

    // Room for the stations between the ends: counted in the search only where the ends lie
    // too close together to leave it anyway.
    int needOf(const Run &run, const std::vector<End> &from, const std::vector<End> &to) const
    {
        const int chain = servedInChain(run);
        int nearest = std::numeric_limits<int>::max();
        for (const End &a : from)
            for (const End &b : to)
                nearest = std::min(nearest, m_raster.chebyshev(a.node, b.node));
        return nearest - 1 < chain + 1 ? std::min(chain, kMaxNeed) : 0;
    }

    // A run still to draw from station s, where s is another line's station the line has no
    // place at yet, and its other end has a place or one to go to; −1.
    int nextRunAt(int s, int run) const
    {
        const Station &st = m_stations[size_t(s)];
        if (st.node >= 0 || st.status != Station::Shared)
            return -1;
        for (const int r : st.runs) {
            const Run &n = m_runs[size_t(r)];
            if (r == run || n.done || n.a == n.b)
                continue;
            const int other = n.a == s ? n.b : n.a;
            if (placed(other) || m_stations[size_t(other)].hasTarget)
                return r;
        }
        return -1;
    }

    // Of the paths to the places at station s, the one from whose end the next run goes on
    // cheapest; the cheapest path when the next run finds no way from any.
    std::vector<int> viaBest(int s, int next, const std::vector<End> &at, std::vector<Search::Reached> reached)
    {
        std::vector<End> via;
        std::vector<int> which;
        for (size_t i = 0; i < at.size(); ++i) {
            const std::vector<int> &p = reached[i].path;
            if (p.size() < 2)
                continue;
            End e = at[i];
            e.cost = reached[i].cost;
            e.arrived = m_raster.dirBetween(p[p.size() - 2], p.back());
            for (int d = 0; d < 8; ++d)
                if (e.ways[d] != kInf)
                    e.ways[d] += stationTurn(turnSteps(e.arrived, d));
            via.push_back(e);
            which.push_back(int(i));
        }
        if (via.empty())
            return {};
        const Run &n = m_runs[size_t(next)];
        const int other = n.a == s ? n.b : n.a;
        std::vector<End> to = endsAt(other, next);
        int pick = -1;
        if (!to.empty()) {
            const std::vector<int> on = Search(spaceOf(n), m_costs).find(via, to, 0);
            for (size_t i = 0; !on.empty() && i < via.size(); ++i)
                if (via[i].node == on.front())
                    pick = which[i];
        }
        if (pick < 0)
            for (size_t i = 0; i < which.size(); ++i)
                if (pick < 0 || reached[size_t(which[i])].cost < reached[size_t(pick)].cost)
                    pick = which[i];
        return std::move(reached[size_t(pick)].path);
    }

    // What a path drawn without keeping the rules breaks.
    void listBroken(const Run &run)
    {
        const std::vector<int> &path = run.path;
        QSet<QString> told;
        const auto tell = [&](Violation::Kind kind, int station, const QString &text) {
            if (told.contains(text))
                return;
            told.insert(text);
            m_violations.append({kind, m_stations[size_t(station)].id, text});
        };
        const QString between =
            QCoreApplication::translate("RouteLine", "between %1 and %2").arg(stationName(run.a), stationName(run.b));
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const int a = path[i], b = path[i + 1], d = m_raster.dirBetween(a, b);
            if (m_raster.grid.closed(a, d)) {
                const int other = m_raster.line[size_t(a)] >= 0 && m_raster.line[size_t(a)] != m_line.lineId
                                      ? m_raster.line[size_t(a)]
                                      : m_raster.line[size_t(b)];
                tell(Violation::OnTop, run.a,
                     other > 0 && other != m_line.lineId
                         ? QCoreApplication::translate("RouteLine", "%1 runs on top of %2 %3.")
                               .arg(lineText(m_line.lineId), otherLine(other), between)
                         : QCoreApplication::translate("RouteLine", "%1 runs on top of another line %2.")
                               .arg(lineText(m_line.lineId), between));
            }
            if (i + 1 < path.size() - 1) {
                const int sym = m_raster.symbol[size_t(b)];
                if (sym >= 0)
                    tell(Violation::ThroughSymbol, run.a,
                         QCoreApplication::translate("RouteLine", "%1 passes through the symbol of %2 %3.")
                             .arg(lineText(m_line.lineId), m_map.stationNames.value(sym, QString::number(sym)),
                                  between));
                else if (m_raster.grid.use(b) == Grid::Path && !m_raster.crossable(b, d, m_line.lineId))
                    tell(Violation::Crossing, run.a,
                         QCoreApplication::translate("RouteLine", "%1 crosses another line not at a right angle %2.")
                             .arg(lineText(m_line.lineId), between));
            }
            if (i > 0 && turnSteps(m_raster.dirBetween(path[i - 1], a), d) >= 3)
                tell(Violation::SharpTurn, run.a,
                     QCoreApplication::translate("RouteLine", "%1 turns sharply %2.")
                         .arg(lineText(m_line.lineId), between));
        }
    }

    void countCrossings(const Run &run)
    {
        const std::vector<int> &path = run.path;
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            const int node = path[i];
            const int l = m_raster.line[size_t(node)];
            if (m_raster.grid.use(node) == Grid::Path && l > 0 && l != m_line.lineId)
                m_crossings.push_back({l, run.a, run.b});
        }
        // At the ends: crossing a line at a shared station.
        for (const int end : {0, int(path.size()) - 1}) {
            const int node = path[size_t(end)];
            const int l = m_raster.line[size_t(node)];
            if (l > 0 && l != m_line.lineId)
                ++m_crossingsAtStations;
        }
    }

    // --- the result ---------------------------------------------------------------------------

    int geographicCrossings(int lineId) const
    {
        int n = 0;
        const QList<int> others = m_map.lineStations.value(lineId);
        for (const auto &[a, b] : m_edgesAll) {
            const int ia = m_stations[size_t(a)].id, ib = m_stations[size_t(b)].id;
            if (!m_positions.contains(ia) || !m_positions.contains(ib))
                continue;
            for (int i = 0; i + 1 < others.size(); ++i) {
                const int c = others[i], d = others[i + 1];
                if (c == ia || c == ib || d == ia || d == ib || !m_positions.contains(c) || !m_positions.contains(d))
                    continue;
                if (segmentsCross(m_positions.value(ia), m_positions.value(ib), m_positions.value(c),
                                  m_positions.value(d)))
                    ++n;
            }
        }
        return n;
    }

    void collect(RoutedLine &out)
    {
        out.result = Result::success();
        for (Run &run : m_runs) {
            if (run.path.size() < 2)
                continue;
            ++out.stats.stretches;
            size_t start = 0;
            for (size_t i = 1; i < run.path.size(); ++i) {
                const bool last = i + 1 == run.path.size();
                if (!last && m_raster.dirBetween(run.path[i - 1], run.path[i]) ==
                                 m_raster.dirBetween(run.path[i], run.path[i + 1]))
                    continue;
                out.pieces.append(QLine(m_raster.pixel(run.path[start]), m_raster.pixel(run.path[i])));
                if (!last)
                    ++out.stats.bends;
                start = i;
            }
            out.stats.length += int(run.path.size()) - 1;
            if (!lanesOf(run).empty()) {
                const std::vector<uint8_t> lanes = lanesOf(run);
                for (size_t i = 1; i < run.path.size(); ++i)
                    if (lanes[size_t(run.path[i])] >> (m_raster.dirBetween(run.path[i - 1], run.path[i]) & 3) & 1)
                        ++out.stats.bundled;
            }
        }
        // Turns at the line's stations.
        for (int s = 0; s < int(m_stations.size()); ++s) {
            const Station &st = m_stations[size_t(s)];
            if (st.node < 0 || std::popcount(st.ways) != 2)
                continue;
            int u = -1, v = -1;
            for (int d = 0; d < 8; ++d)
                if (st.ways >> d & 1)
                    (u < 0 ? u : v) = d;
            const int t = turnSteps(opposite(u), v);
            if (t > 0 && st.status != Station::Own)
                ++out.stats.bends;
            if (t >= 3 && !geographyTurnsSharply(s))
                m_violations.append({Violation::SharpTurn, st.id,
                                     QCoreApplication::translate("RouteLine", "%1 turns sharply at %2.")
                                         .arg(lineText(m_line.lineId), stationName(s))});
        }
        for (const Station &st : m_stations) {
            if (!st.served || st.node < 0 || st.status == Station::Own)
                continue;
            out.stops.append({m_line.lineId, st.id, m_raster.pixel(st.node), stopDirection(st)});
            if (st.status == Station::Free)
                out.placed.append(st.id);
        }
        // Crossings beyond those of the geography.
        out.stats.crossings = int(m_crossings.size());
        out.stats.crossingsAtStations = m_crossingsAtStations;
        m_edgesAll.clear();
        for (const auto &[a, b] : m_line.stretches)
            if (a != b && m_index.contains(a) && m_index.contains(b))
                m_edgesAll.push_back({m_index.value(a), m_index.value(b)});
        if (!m_positions.isEmpty()) {
            QHash<int, int> drawn;
            for (const Crossing &c : m_crossings)
                ++drawn[c.lineId];
            out.stats.geographicCrossings = 0;
            QSet<int> lines;
            for (const Crossing &c : m_crossings)
                lines.insert(c.lineId);
            for (auto it = m_map.lineStations.cbegin(); it != m_map.lineStations.cend(); ++it)
                if (it.key() != m_line.lineId)
                    out.stats.geographicCrossings += geographicCrossings(it.key());
            QHash<int, int> allowed;
            for (const int l : lines)
                allowed.insert(l, geographicCrossings(l));
            for (const Crossing &c : m_crossings) {
                if (allowed[c.lineId]-- > 0)
                    continue;
                m_violations.append(
                    {Violation::Crossing, m_stations[size_t(c.a)].id,
                     QCoreApplication::translate("RouteLine", "%1 crosses %2 between %3 and %4.")
                         .arg(lineText(m_line.lineId), otherLine(c.lineId), stationName(c.a), stationName(c.b))});
            }
        }
        out.violations = m_violations;
    }

    // The direction of the section a stop belongs on: along the lines it stands beside.
    int stopDirection(const Station &st) const
    {
        for (const OtherStop &o : m_others.value(st.id))
            for (int d = 0; d < 8; ++d)
                if (o.orientation >= 0 && (st.ways >> d & 1) && parallel(d, o.orientation))
                    return (d & 3) * 45;
        for (int d = 0; d < 8; ++d)
            if (st.ways >> d & 1)
                return d * 45;
        return -1;
    }

    bool geographyTurnsSharply(int s) const
    {
        const Station &st = m_stations[size_t(s)];
        if (!m_positions.contains(st.id))
            return false;
        QList<QPointF> near;
        for (const auto &[a, b] : m_line.stretches) {
            const int other = a == st.id ? b : b == st.id ? a : 0;
            if (other && m_positions.contains(other))
                near.append(m_positions.value(other) - m_positions.value(st.id));
        }
        if (near.size() != 2)
            return false;
        const double dot = near[0].x() * near[1].x() + near[0].y() * near[1].y();
        // The line turns by more than 90° where its two neighbours lie less than 90° apart.
        return dot > 0;
    }

    struct Crossing {
        int lineId = 0;
        int a = 0, b = 0; // the run's ends
    };

    const DrawnMap &m_map;
    const LineToRoute &m_line;
    const Positions &m_positions;
    const RouteOptions &m_options;
    Raster m_raster;
    SearchCosts m_costs;
    double m_sharpAtStation = kInf;
    double m_stationTurn[3] = {0, 1, 1.5}; // a line turning at a station by 45°, 90°
    double m_moveCost = 2;
    int m_cell = 6;
    int m_spacing = 6;

    std::vector<Station> m_stations;
    QHash<int, int> m_index;
    std::vector<std::pair<int, int>> m_edges, m_edgesAll;
    std::vector<Run> m_runs;
    QHash<int, QList<OtherStop>> m_others;
    std::vector<std::pair<QPointF, QPointF>> m_known; // position, place on the map (rasters)
    bool m_fit = false;
    QList<Violation> m_violations;
    std::vector<Crossing> m_crossings;
    int m_crossingsAtStations = 0;
};

} // namespace

RoutedLine routeLine(const DrawnMap &map, const LineToRoute &line, const Positions &positions,
                     const RouteOptions &options)
{
    return Router(map, line, positions, options).run();
}

} // namespace corvetta::route
