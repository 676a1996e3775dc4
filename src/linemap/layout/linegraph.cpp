/*
 * Builds the layout's line graph from the input and contracts it for the later stages. Positions
 * are first projected into a plane, either degrees to local metres or planar as given, and
 * stations lacking one are filled in from their neighbours along the lines. buildLineGraph then
 * merges the lines' edges into one undirected edge per station pair and records which lines pass
 * stations they do not serve. It also splits edges where they cross and inserts junction points
 * wherever a point has more than eight edges. contract turns that graph into nodes joined by
 * chains of pass-through stations, with each node's edges in clockwise order.
 */
#include "linemap/layout/linegraph.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvetta::layout {

namespace {

// A position counts as known only when both coordinates are finite; NaN or infinity in either one
// leaves the station to be placed from its neighbours.
bool known(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Stations without a position (or with one that is no number) take the mean of their
// neighbours' along the lines, as far as those have one, each a little apart from that mean so
// that two of them do not fall on one point; stations no neighbour of which comes to have a
// position stand in a row below the others.
void placeWithoutPositions(const Input &input, std::vector<QPointF> &pos)
{
    // With a repeated station id the later index replaces the earlier one here, so the check below
    // collects a missing position only at the index this map holds for that id.
    QHash<int, int> indexOf;
    for (int i = 0; i < input.stations.size(); ++i)
        indexOf.insert(input.stations[i].id, i);
    std::vector<int> missing;
    for (int i = 0; i < int(pos.size()); ++i)
        if (!known(pos[size_t(i)]) && indexOf.value(input.stations[i].id) == i)
            missing.push_back(i);
    if (missing.empty())
        return;
    // Neighbour lists by station index, built from every line's edges. A pair joined by several
    // lines is listed several times and so weighs more in the mean below. Unknown ids and
    // self-loops are left out.
    std::vector<std::vector<int>> next(pos.size());
    for (const Line &line : input.lines)
        for (const auto &[a, b] : line.edges) {
            const int i = indexOf.value(a, -1), j = indexOf.value(b, -1);
            if (i >= 0 && j >= 0 && i != j) {
                next[size_t(i)].push_back(j);
                next[size_t(j)].push_back(i);
            }
        }
    // A typical distance, for the small steps apart.
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const QPointF &p : pos)
        if (known(p)) {
            lo = std::min({lo, p.x(), p.y()});
            hi = std::max({hi, p.x(), p.y()});
        }
    // lo and hi span the x and y values together, so step is a hundredth of that range: positions
    // from 0 to 5000 give a step of 50. With no known position, or only one, it falls back to 1.
    const double step = hi > lo ? (hi - lo) / 100 : 1;
    // Outwards from the stations with positions, a ring of neighbours at a time.
    for (bool placed = true; placed;) {
        placed = false;
        // Means are gathered first and written afterwards, so a round averages only positions
        // known when it began. A station two edges from any known one is therefore placed in the
        // round after its neighbour.
        std::vector<std::pair<int, QPointF>> found;
        for (const int i : missing) {
            if (known(pos[size_t(i)]))
                continue;
            QPointF sum;
            int n = 0;
            for (const int j : next[size_t(i)])
                if (known(pos[size_t(j)])) {
                    sum += pos[size_t(j)];
                    ++n;
                }
            if (n > 0)
                found.emplace_back(i, sum / n);
        }
        for (int k = 0; k < int(found.size()); ++k) {
            // The offset direction comes from the station index modulo 16, one of sixteen
            // directions 22.5 degrees apart. Index 18 gives 2·π/8, one step at 45 degrees towards
            // +x and +y. Two stations with the same mean but indices that differ modulo 16 thus
            // land apart.
            const double a = (found[size_t(k)].first % 16) * std::numbers::pi / 8;
            pos[size_t(found[size_t(k)].first)] = found[size_t(k)].second + QPointF(std::cos(a), std::sin(a)) * step;
            // Any placement allows another round. The loop ends on the first round that places
            // nothing, by which time every missing station connected to a known one has a
            // position.
            placed = true;
        }
    }
    int row = 0;
    // Stations with no positioned neighbour anywhere are lined up ten steps apart, starting at lo,
    // on a row ten steps beyond hi (y grows downward, so below). Without a usable range they go at
    // x 0, 10, 20 and so on, on y 0.
    for (const int i : missing)
        if (!known(pos[size_t(i)]))
            pos[size_t(i)] = QPointF(hi > lo ? lo + row++ * step * 10 : row++ * 10.0, hi > lo ? hi + step * 10 : 0);
}

} // namespace

std::vector<QPointF> projectPositions(const Input &input)
{
    // Filling works on the projected positions, since the neighbour means and the step are taken
    // in the plane.
    std::vector<QPointF> out = projectedAsGiven(input);
    placeWithoutPositions(input, out);
    return out;
}

std::vector<QPointF> projectedAsGiven(const Input &input)
{
    std::vector<QPointF> out;
    out.reserve(input.stations.size());
    // Planar input is used unchanged, including any non-finite coordinate.
    if (input.positions == Positions::Planar) {
        for (const Station &s : input.stations)
            out.emplace_back(s.x, s.y);
        return out;
    }
    // Mean of the finite latitudes, each clamped to ±85 degrees so that the cosine below stays
    // away from zero; with no finite latitude the reference is the equator.
    double latSum = 0;
    int n = 0;
    for (const Station &s : input.stations)
        if (std::isfinite(s.y)) {
            latSum += std::clamp(s.y, -85.0, 85.0);
            ++n;
        }
    const double lat0 = n > 0 ? latSum / n : 0;
    const double metresPerDegree = 111320.0;
    // Metres per degree of longitude at the reference latitude: at 60 degrees the cosine is 0.5,
    // so one degree east becomes 55660 metres.
    const double k = std::cos(lat0 * std::numbers::pi / 180.0) * metresPerDegree;
    for (const Station &s : input.stations)
        out.emplace_back(s.x * k, -std::clamp(s.y, -90.0, 90.0) * metresPerDegree);
    return out;
}

double bearingBetween(QPointF from, QPointF to)
{
    // atan2(dx, -dy) measures from up (negative y) towards +x. A point to the right gives 90,
    // straight up gives 0, and to the left gives -90, which the next line turns into 270.
    const double a = std::atan2(to.x() - from.x(), -(to.y() - from.y())) * 180.0 / std::numbers::pi;
    return a < 0 ? a + 360.0 : a;
}

namespace {

double cross(QPointF a, QPointF b, QPointF c)
{
    // Twice the signed area of triangle abc. Its sign tells on which side of the line through a
    // and b the point c lies, and it is zero when c is on that line.
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Splits the stretches where they cross one another, at a crossing point each.
void addCrossings(LineGraph &g)
{
    const int n = int(g.edges.size());
    if (n < 2)
        return;
    // Buckets of a coarse grid over the stretches, so that only nearby ones are compared.
    double minX = g.pos[0].x(), minY = g.pos[0].y(), maxX = minX, maxY = minY, total = 0;
    for (const GraphEdge &e : g.edges)
        for (int s : {e.a, e.b}) {
            minX = std::min(minX, g.pos[size_t(s)].x());
            maxX = std::max(maxX, g.pos[size_t(s)].x());
            minY = std::min(minY, g.pos[size_t(s)].y());
            maxY = std::max(maxY, g.pos[size_t(s)].y());
        }
    for (const GraphEdge &e : g.edges)
        total += e.length;
    // Cells are at least twice the mean edge length and at least 1/512 of the extent in each
    // direction, which keeps the grid to about 513 cells a side. The 1e-9 floor avoids a division
    // by zero when all points coincide.
    const double bucket = std::max({total / n * 2, (maxX - minX) / 512, (maxY - minY) / 512, 1e-9});
    const int bw = int((maxX - minX) / bucket) + 1, bh = int((maxY - minY) / bucket) + 1;
    std::vector<std::vector<int>> grid(size_t(bw) * size_t(bh));
    const auto cellOf = [&](double v, double lo, int limit) {
        return std::clamp(int((v - lo) / bucket), 0, limit - 1);
    };
    for (int e = 0; e < n; ++e) {
        const QPointF a = g.pos[size_t(g.edges[size_t(e)].a)], b = g.pos[size_t(g.edges[size_t(e)].b)];
        // Each edge is entered in every cell its bounding box touches, so two edges that cross
        // share at least one cell. cellOf clamps against rounding at the upper border.
        const int x0 = cellOf(std::min(a.x(), b.x()), minX, bw), x1 = cellOf(std::max(a.x(), b.x()), minX, bw);
        const int y0 = cellOf(std::min(a.y(), b.y()), minY, bh), y1 = cellOf(std::max(a.y(), b.y()), minY, bh);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid[size_t(y) * size_t(bw) + size_t(x)].push_back(e);
    }
    // Every proper crossing, once: (first edge, second edge) with the place along each.
    struct Crossing {
        int e, f;
        double te, tf;
    };
    std::vector<Crossing> found;
    std::vector<std::pair<int, int>> pairs;
    for (const std::vector<int> &cell : grid)
        for (size_t i = 0; i < cell.size(); ++i)
            for (size_t j = i + 1; j < cell.size(); ++j)
                pairs.emplace_back(std::min(cell[i], cell[j]), std::max(cell[i], cell[j]));
    // A pair of edges sharing several cells is listed once per shared cell; sorting and unique
    // leave each pair once.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto &[e, f] : pairs) {
        const GraphEdge &x = g.edges[size_t(e)], &y = g.edges[size_t(f)];
        // Edges that meet at a station are never split against each other.
        if (x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b)
            continue;
        const QPointF a = g.pos[size_t(x.a)], b = g.pos[size_t(x.b)], c = g.pos[size_t(y.a)], d = g.pos[size_t(y.b)];
        const double o1 = cross(a, b, c), o2 = cross(a, b, d), o3 = cross(c, d, a), o4 = cross(c, d, b);
        // Both orientation tests need strictly opposite signs, so edges that only touch, end on
        // the other or run collinear are not counted.
        if (!(o1 * o2 < 0 && o3 * o4 < 0))
            continue;
        // te is the fraction along e from x.a to x.b, and tf the fraction along f from y.a to y.b.
        // With o3 = 2 and o4 = -6, te = 2/8 = 0.25, a quarter of the way from x.a.
        const double te = o3 / (o3 - o4), tf = o1 / (o1 - o2);
        found.push_back({e, f, te, tf});
    }
    if (found.empty())
        return;
    // Each crossing becomes a point of its own; each stretch is cut at its crossing points.
    std::vector<std::vector<std::pair<double, int>>> cuts(static_cast<size_t>(n));
    for (const Crossing &k : found) {
        const GraphEdge &x = g.edges[size_t(k.e)];
        // Each crossing gets its own point, appended after all existing points, with station id 0,
        // the crossing flag set and no junction; its position is taken along e.
        const int point = int(g.stationIds.size());
        g.stationIds.push_back(0);
        g.pos.push_back(g.pos[size_t(x.a)] + (g.pos[size_t(x.b)] - g.pos[size_t(x.a)]) * k.te);
        g.crossing.push_back(1);
        g.junctionOf.push_back(-1);
        g.incident.emplace_back();
        cuts[size_t(k.e)].emplace_back(k.te, point);
        cuts[size_t(k.f)].emplace_back(k.tf, point);
    }
    std::vector<GraphEdge> edges;
    // Incident lists are rebuilt from scratch because edge indices change: the pieces of each
    // original edge are appended in order and replace it.
    for (auto &list : g.incident)
        list.clear();
    for (int e = 0; e < n; ++e) {
        const GraphEdge &x = g.edges[size_t(e)];
        std::vector<std::pair<double, int>> &c = cuts[size_t(e)];
        // Sorting by t orders the cut points from x.a towards x.b, so consecutive stops are
        // neighbours along the edge.
        std::sort(c.begin(), c.end());
        std::vector<int> stops{x.a};
        for (const auto &[t, point] : c)
            stops.push_back(point);
        stops.push_back(x.b);
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            // Each piece keeps the edge's lines and origins, so its origins still name the stretch
            // it was cut from.
            GraphEdge piece = x;
            piece.a = std::min(stops[i], stops[i + 1]);
            piece.b = std::max(stops[i], stops[i + 1]);
            const QPointF d = g.pos[size_t(piece.a)] - g.pos[size_t(piece.b)];
            piece.length = std::hypot(d.x(), d.y());
            g.incident[size_t(piece.a)].push_back(int(edges.size()));
            g.incident[size_t(piece.b)].push_back(int(edges.size()));
            edges.push_back(piece);
        }
    }
    g.edges = std::move(edges);
}

// A grid node has eight directions: a station with more neighbours gathers those that lie
// closest together in direction onto one way out, which parts at a junction point.
void addJunctions(LineGraph &g)
{
    constexpr int kPorts = 8;
    for (int s = 0; s < int(g.stationIds.size()); ++s) {
        // Each round moves gather edges to a new point and adds one trunk, so the degree at s
        // falls by gather - 1. The new point gets gather + 1 edges, at most six, and so never
        // needs a round of its own.
        while (int(g.incident[size_t(s)].size()) > kPorts) {
            const QPointF at = g.pos[size_t(s)];
            std::vector<std::pair<double, int>> around;
            for (int e : g.incident[size_t(s)])
                around.emplace_back(bearingBetween(at, g.pos[size_t(g.other(e, s))]), e);
            std::sort(around.begin(), around.end());
            // For example, degree 10 gives gather 3 and leaves 8 after one round; degree 20 gives
            // 5 three times, going to 16, 12 and then 8.
            const int degree = int(around.size());
            // As many as leave the station with eight ways, at most five at a time so that
            // the junction point keeps room round it.
            const int gather = std::min(degree - kPorts + 1, kPorts - 3);
            // The narrowest group, where a line does not come in by one of its ways and leave
            // by another (it would turn back on the way out); failing that, the narrowest.
            const auto turnsBack = [&](int i) {
                for (int a = 0; a < gather; ++a)
                    for (int b = a + 1; b < gather; ++b) {
                        // binary_search relies on each edge's lines being sorted, which
                        // buildLineGraph does and the trunks made below keep.
                        const auto &la = g.edges[size_t(around[size_t((i + a) % degree)].second)].lines;
                        const auto &lb = g.edges[size_t(around[size_t((i + b) % degree)].second)].lines;
                        for (const int line : la)
                            if (std::binary_search(lb.begin(), lb.end(), line))
                                return true;
                    }
                return false;
            };
            int first = 0;
            // 361 exceeds any span, so the first window is always taken as a start.
            double narrowest = 361;
            bool clean = false;
            for (int i = 0; i < degree; ++i) {
                double span = around[size_t((i + gather - 1) % degree)].first - around[size_t(i)].first;
                if (span < 0)
                    span += 360;
                const bool ok = !turnsBack(i);
                // A window free of turning back replaces any earlier one that is not, whatever its
                // span. Between windows of the same kind the narrower wins, and of equal spans the
                // first is kept. The span runs from the bearing of the window's first edge to that
                // of its last, wrapped past 360.
                if ((ok && !clean) || (ok == clean && span < narrowest)) {
                    narrowest = span;
                    first = i;
                    clean = ok;
                }
            }
            std::vector<int> group;
            QPointF towards;
            double shortest = std::numeric_limits<double>::max();
            for (int k = 0; k < gather; ++k) {
                const int e = around[size_t((first + k) % degree)].second;
                group.push_back(e);
                const QPointF d = g.pos[size_t(g.other(e, s))] - at;
                const double length = std::hypot(d.x(), d.y());
                if (length > 0)
                    towards += d / length;
                shortest = std::min(shortest, length);
            }
            const double towardsLength = std::hypot(towards.x(), towards.y());
            // Unit directions to the far ends are summed; if they cancel out, the point goes
            // straight up.
            towards = towardsLength > 0 ? towards / towardsLength : QPointF(0, -1);
            const int point = int(g.stationIds.size());
            g.stationIds.push_back(0);
            // The point lies a third of the shortest grouped edge away from s, well short of every
            // far end of the group.
            g.pos.push_back(at + towards * (shortest / 3));
            g.crossing.push_back(0);
            // When isJunction holds for s, the new point takes over s's junctionOf, so junction
            // points made from junction points refer back to the same entry.
            g.junctionOf.push_back(g.isJunction(s) ? g.junctionOf[size_t(s)] : s);
            g.incident.emplace_back();
            GraphEdge trunk;
            trunk.a = s;
            trunk.b = point;
            trunk.length = shortest / 3;
            // edge refers into g.edges, which gains the trunk only after this loop, so the
            // reference stays valid while the group is re-pointed.
            for (int e : group) {
                GraphEdge &edge = g.edges[size_t(e)];
                // far must be read before a and b are rewritten to the new point.
                const int far = g.other(e, s);
                trunk.lines.insert(trunk.lines.end(), edge.lines.begin(), edge.lines.end());
                trunk.origins.insert(trunk.origins.end(), edge.origins.begin(), edge.origins.end());
                edge.a = std::min(far, point);
                edge.b = std::max(far, point);
                const QPointF d = g.pos[size_t(far)] - g.pos[size_t(point)];
                edge.length = std::hypot(d.x(), d.y());
                auto &inc = g.incident[size_t(s)];
                inc.erase(std::find(inc.begin(), inc.end(), e));
                g.incident[size_t(point)].push_back(e);
            }
            std::sort(trunk.lines.begin(), trunk.lines.end());
            trunk.lines.erase(std::unique(trunk.lines.begin(), trunk.lines.end()), trunk.lines.end());
            // Origins are sorted but keep any repeats.
            std::sort(trunk.origins.begin(), trunk.origins.end());
            g.incident[size_t(s)].push_back(int(g.edges.size()));
            g.incident[size_t(point)].push_back(int(g.edges.size()));
            g.edges.push_back(std::move(trunk));
        }
    }
}

} // namespace

LineGraph buildLineGraph(const Input &input)
{
    LineGraph g;
    const std::vector<QPointF> projected = projectPositions(input);
    QHash<int, int> stationIndex;
    std::vector<QPointF> allPos;
    // The first station given with an id is kept. Later ones with the same id, and any still
    // without a finite position after filling, get no index, and edges naming them are skipped
    // below.
    for (int i = 0; i < input.stations.size(); ++i) {
        const Station &s = input.stations[i];
        const QPointF p = projected[size_t(i)];
        if (stationIndex.contains(s.id) || !std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        stationIndex.insert(s.id, int(g.stationIds.size()));
        g.stationIds.push_back(s.id);
        g.pos.push_back(p);
    }
    g.incident.resize(g.stationIds.size());
    QHash<quint64, int> edgeIndex;
    QHash<int, int> lineIndex;
    for (const Line &line : input.lines) {
        if (lineIndex.contains(line.id))
            continue;
        const int li = int(g.lineIds.size());
        lineIndex.insert(line.id, li);
        g.lineIds.push_back(line.id);
        for (const auto &[from, to] : line.edges) {
            const int a = stationIndex.value(from, -1), b = stationIndex.value(to, -1);
            // Edges naming an unknown or dropped station, or running from a station to itself, are
            // only counted.
            if (a < 0 || b < 0 || a == b) {
                ++g.skippedEdges;
                continue;
            }
            const int lo = std::min(a, b), hi = std::max(a, b);
            // The smaller index goes in the upper 32 bits: stations 3 and 7, in either direction,
            // give 3·2^32 + 7. Each station pair thus gets one edge that all its lines share.
            const quint64 key = (quint64(quint32(lo)) << 32) | quint32(hi);
            int e = edgeIndex.value(key, -1);
            if (e < 0) {
                e = int(g.edges.size());
                edgeIndex.insert(key, e);
                GraphEdge edge;
                edge.a = lo;
                edge.b = hi;
                const QPointF d = g.pos[size_t(lo)] - g.pos[size_t(hi)];
                edge.length = std::hypot(d.x(), d.y());
                g.edges.push_back(edge);
                g.incident[size_t(lo)].push_back(e);
                g.incident[size_t(hi)].push_back(e);
            }
            std::vector<int> &lines = g.edges[size_t(e)].lines;
            // The back() test skips the search when one line adds consecutive edges.
            if (lines.empty() || lines.back() != li)
                if (std::find(lines.begin(), lines.end(), li) == lines.end())
                    lines.push_back(li);
        }
    }
    // Sorted line lists let passesThrough compare them with == and let addJunctions search them
    // with binary_search.
    for (GraphEdge &e : g.edges)
        std::sort(e.lines.begin(), e.lines.end());
    // The stations a line's edges pass that it does not serve.
    g.passedBy.assign(g.stationIds.size(), {});
    QSet<int> linesSeen;
    for (const Line &line : input.lines) {
        const int li = lineIndex.value(line.id);
        if (linesSeen.contains(line.id))
            continue; // a line given twice is taken as first given
        linesSeen.insert(line.id);
        // A line listing no stations records no passings.
        if (line.stations.isEmpty())
            continue;
        const QSet<int> served(line.stations.begin(), line.stations.end());
        for (const auto &[from, to] : line.edges)
            for (const int id : {from, to}) {
                const int s = stationIndex.value(id, -1);
                if (s < 0 || served.contains(id))
                    continue;
                std::vector<int> &passing = g.passedBy[size_t(s)];
                if (std::find(passing.begin(), passing.end(), li) == passing.end())
                    passing.push_back(li);
            }
    }
    for (std::vector<int> &passing : g.passedBy)
        std::sort(passing.begin(), passing.end());
    g.crossing.assign(g.stationIds.size(), 0);
    g.junctionOf.assign(g.stationIds.size(), -1);
    for (int e = 0; e < int(g.edges.size()); ++e) {
        // Before any splitting each edge is its own stretch; the pieces and trunks made below
        // carry these indices in origins.
        g.edges[size_t(e)].origins = {e};
        g.stretchLength.push_back(g.edges[size_t(e)].length);
    }
    // Crossings are split first, so the degrees that addJunctions reduces count the pieces made
    // there.
    addCrossings(g);
    addJunctions(g);
    // Crossing and junction points appended above get empty passing lists.
    g.passedBy.resize(g.stationIds.size());
    return g;
}

namespace {

bool passesThrough(const LineGraph &g, const std::vector<char> &forced, int s)
{
    const auto &inc = g.incident[size_t(s)];
    // A station passes through only if it is not forced and has exactly two edges carrying the
    // same lines; such a station is folded into a chain.
    return !forced[size_t(s)] && inc.size() == 2 && g.edges[size_t(inc[0])].lines == g.edges[size_t(inc[1])].lines;
}

} // namespace

ContractedGraph contract(const LineGraph &g, const std::vector<char> &standAlone)
{
    const int n = int(g.stationIds.size());
    std::vector<char> forced = standAlone;
    // standAlone may be shorter than the graph, or empty; the missing entries are zero.
    forced.resize(size_t(n), 0);
    ContractedGraph c;
    // Each repeat forces at least one station that passed through before, so the loop runs at most
    // once per station, plus once more.
    for (;;) {
        c = ContractedGraph();
        c.stationNode.assign(size_t(n), -1);
        for (int s = 0; s < n; ++s)
            if (!g.incident[size_t(s)].empty() && !passesThrough(g, forced, s)) {
                c.stationNode[size_t(s)] = int(c.nodeStation.size());
                c.nodeStation.push_back(s);
            }
        std::vector<char> used(g.edges.size(), 0);
        bool again = false;
        for (int node = 0; node < int(c.nodeStation.size()) && !again; ++node) {
            const int s0 = c.nodeStation[size_t(node)];
            for (int e0 : g.incident[size_t(s0)]) {
                if (used[size_t(e0)])
                    continue;
                ContractedEdge ce;
                ce.u = node;
                ce.lines = g.edges[size_t(e0)].lines;
                int e = e0, cur = g.other(e0, s0);
                used[size_t(e)] = 1;
                ce.graphEdges.push_back(e);
                // The walk goes through pass-through stations until it meets a node, taking at
                // each one the other of its two edges. chain therefore lists stations in order
                // from u.
                while (c.stationNode[size_t(cur)] < 0) {
                    ce.chain.push_back(cur);
                    const auto &inc = g.incident[size_t(cur)];
                    e = inc[0] == e ? inc[1] : inc[0];
                    used[size_t(e)] = 1;
                    ce.graphEdges.push_back(e);
                    cur = g.other(e, cur);
                }
                ce.v = c.stationNode[size_t(cur)];
                if (ce.v == ce.u) {
                    // A loop back to its own station: its middle station stands on its own.
                    forced[size_t(ce.chain[ce.chain.size() / 2])] = 1;
                    again = true;
                    break;
                }
                c.edges.push_back(std::move(ce));
            }
        }
        if (again)
            continue;
        // Rings of stations that all pass through: three of their stations stand on their own.
        for (int e = 0; e < int(g.edges.size()); ++e) {
            if (used[size_t(e)])
                continue;
            std::vector<int> ring{g.edges[size_t(e)].a};
            int prevEdge = e, cur = g.edges[size_t(e)].b;
            while (cur != ring.front()) {
                ring.push_back(cur);
                const auto &inc = g.incident[size_t(cur)];
                prevEdge = inc[0] == prevEdge ? inc[1] : inc[0];
                cur = g.other(prevEdge, cur);
            }
            const size_t len = ring.size();
            // For a ring of 6 stations, those at 0, 2 and 4 are forced. Three nodes split the ring
            // into edges joining distinct nodes, where a single one would leave a loop back to
            // itself.
            for (size_t k : {size_t(0), len / 3, (2 * len) / 3})
                forced[size_t(ring[k])] = 1;
            again = true;
            break;
        }
        if (!again)
            break;
    }

    // Clockwise order around each node of the directions in which its edges leave it.
    c.incident.resize(c.nodeStation.size());
    // Each edge goes into the lists of both its end nodes.
    for (int e = 0; e < int(c.edges.size()); ++e) {
        c.incident[size_t(c.edges[size_t(e)].u)].push_back(e);
        c.incident[size_t(c.edges[size_t(e)].v)].push_back(e);
    }
    for (int node = 0; node < int(c.nodeStation.size()); ++node) {
        const QPointF p = g.pos[size_t(c.nodeStation[size_t(node)])];
        std::vector<std::pair<double, int>> byBearing;
        for (int e : c.incident[size_t(node)]) {
            const ContractedEdge &ce = c.edges[size_t(e)];
            int next;
            if (ce.chain.empty())
                next = c.nodeStation[size_t(c.other(e, node))];
            else
                next = ce.u == node ? ce.chain.front() : ce.chain.back();
            byBearing.emplace_back(bearingBetween(p, g.pos[size_t(next)]), e);
        }
        // Bearings run clockwise from up, so sorting by them gives the clockwise order; ties fall
        // back to the edge index.
        std::sort(byBearing.begin(), byBearing.end());
        for (size_t i = 0; i < byBearing.size(); ++i)
            c.incident[size_t(node)][i] = byBearing[i].second;
    }
    return c;
}

} // namespace corvetta::layout
