#include "linemap/layout/linegraph.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvetta::layout {

std::vector<QPointF> ProjectPositions(const Input &input)
{
    std::vector<QPointF> out;
    out.reserve(input.stations.size());
    if (input.positions == Positions::Planar) {
        for (const Station &s : input.stations)
            out.emplace_back(s.x, s.y);
        return out;
    }
    double latSum = 0;
    int n = 0;
    for (const Station &s : input.stations)
        if (std::isfinite(s.y)) {
            latSum += std::clamp(s.y, -85.0, 85.0);
            ++n;
        }
    const double lat0 = n > 0 ? latSum / n : 0;
    const double metresPerDegree = 111320.0;
    const double k = std::cos(lat0 * std::numbers::pi / 180.0) * metresPerDegree;
    for (const Station &s : input.stations)
        out.emplace_back(s.x * k, -std::clamp(s.y, -90.0, 90.0) * metresPerDegree);
    return out;
}

double Bearing(QPointF from, QPointF to)
{
    const double a = std::atan2(to.x() - from.x(), -(to.y() - from.y())) * 180.0 / std::numbers::pi;
    return a < 0 ? a + 360.0 : a;
}

LineGraph BuildLineGraph(const Input &input)
{
    LineGraph g;
    const std::vector<QPointF> projected = ProjectPositions(input);
    QHash<int, int> stationIndex;
    std::vector<QPointF> allPos;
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
            if (a < 0 || b < 0 || a == b) {
                ++g.skippedEdges;
                continue;
            }
            const int lo = std::min(a, b), hi = std::max(a, b);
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
            if (lines.empty() || lines.back() != li)
                if (std::find(lines.begin(), lines.end(), li) == lines.end())
                    lines.push_back(li);
        }
    }
    for (GraphEdge &e : g.edges)
        std::sort(e.lines.begin(), e.lines.end());
    return g;
}

namespace {

bool passesThrough(const LineGraph &g, const std::vector<char> &forced, int s)
{
    const auto &inc = g.incident[size_t(s)];
    return !forced[size_t(s)] && inc.size() == 2 && g.edges[size_t(inc[0])].lines == g.edges[size_t(inc[1])].lines;
}

} // namespace

ContractedGraph Contract(const LineGraph &g)
{
    const int n = int(g.stationIds.size());
    std::vector<char> forced(size_t(n), 0);
    ContractedGraph c;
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
            byBearing.emplace_back(Bearing(p, g.pos[size_t(next)]), e);
        }
        std::sort(byBearing.begin(), byBearing.end());
        for (size_t i = 0; i < byBearing.size(); ++i)
            c.incident[size_t(node)][i] = byBearing[i].second;
    }
    return c;
}

} // namespace corvetta::layout
