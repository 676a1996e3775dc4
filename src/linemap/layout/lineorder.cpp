#include "linemap/layout/lineorder.h"

#include <algorithm>

namespace corvetta::layout {

namespace {

bool carries(const ContractedEdge &e, int line)
{
    return std::binary_search(e.lines.begin(), e.lines.end(), line);
}

// How many lines of an edge pass station `s` between two lines that stop there (in the edge's
// order `o`): the symbol of the station would lie across them.
int passingInside(const LineGraph &g, const std::vector<int> &o, int s)
{
    if (g.passedBy[size_t(s)].empty())
        return 0;
    int first = -1, last = -1;
    for (int i = 0; i < int(o.size()); ++i)
        if (g.serves(o[size_t(i)], s)) {
            if (first < 0)
                first = i;
            last = i;
        }
    int inside = 0;
    for (int i = first + 1; i < last; ++i)
        inside += g.serves(o[size_t(i)], s) ? 0 : 1;
    return inside;
}

// A line passing a station inside the bundle of those that stop there weighs more than any
// number of crossings at stations.
constexpr int kPassingInside = 1000;

} // namespace

int crossingsAt(const ContractedGraph &graph, const std::vector<EdgePorts> &ports,
                const std::vector<std::vector<int>> &order, int node)
{
    // Walk round the station clockwise: each edge end in the order of its port, its lines in
    // the order met. Two lines cross when their ways through the station interleave.
    struct EndAt {
        int port;
        int edge;
        bool atU;
    };
    std::vector<EndAt> ends;
    for (int e : graph.incident[size_t(node)]) {
        const ContractedEdge &ce = graph.edges[size_t(e)];
        // An edge with both ends here cannot happen (loops are broken up).
        const bool atU = ce.u == node;
        ends.push_back({atU ? ports[size_t(e)].atU : ports[size_t(e)].atV, e, atU});
    }
    std::sort(ends.begin(), ends.end(), [](const EndAt &a, const EndAt &b) { return a.port < b.port; });
    std::vector<std::pair<int, int>> linePos; // (line, position round the station)
    int pos = 0;
    for (const EndAt &end : ends) {
        const std::vector<int> &o = order[size_t(end.edge)];
        if (end.atU)
            for (int line : o)
                linePos.emplace_back(line, pos++);
        else
            for (auto it = o.rbegin(); it != o.rend(); ++it)
                linePos.emplace_back(*it, pos++);
    }
    std::sort(linePos.begin(), linePos.end());
    struct Chord {
        int line, from, to;
    };
    std::vector<Chord> chords;
    for (size_t i = 0; i < linePos.size();) {
        size_t j = i;
        while (j < linePos.size() && linePos[j].first == linePos[i].first)
            ++j;
        for (size_t p = i; p < j; ++p)
            for (size_t q = p + 1; q < j; ++q)
                chords.push_back({linePos[i].first, linePos[p].second, linePos[q].second});
        i = j;
    }
    int crossings = 0;
    for (size_t i = 0; i < chords.size(); ++i)
        for (size_t j = i + 1; j < chords.size(); ++j) {
            const Chord &a = chords[i], &b = chords[j];
            if (a.line == b.line)
                continue;
            const bool inside1 = a.from < b.from && b.from < a.to;
            const bool inside2 = a.from < b.to && b.to < a.to;
            if (inside1 != inside2)
                ++crossings;
        }
    return crossings;
}

std::vector<std::vector<int>> orderLines(const LineGraph &lineGraph, const ContractedGraph &graph,
                                         const std::vector<EdgePorts> &ports, const Limits &limits, int &crossings)
{
    const int edges = int(graph.edges.size());
    std::vector<std::vector<int>> order(static_cast<size_t>(edges));
    for (int e = 0; e < edges; ++e)
        order[size_t(e)] = graph.edges[size_t(e)].lines;
    // What an order costs at a station: the lines crossing there, and the lines passing it
    // inside the bundle of those that stop there (on the edges there, and along the chain of an
    // edge, whose lines keep one order).
    const auto at = [&](int node) {
        int cost = crossingsAt(graph, ports, order, node);
        for (const int e : graph.incident[size_t(node)])
            cost += kPassingInside * passingInside(lineGraph, order[size_t(e)], graph.nodeStation[size_t(node)]);
        return cost;
    };
    const auto alongChain = [&](int e) {
        int cost = 0;
        for (const int s : graph.edges[size_t(e)].chain)
            cost += kPassingInside * passingInside(lineGraph, order[size_t(e)], s);
        return cost;
    };
    const auto atEnds = [&](int e) {
        const ContractedEdge &ce = graph.edges[size_t(e)];
        return at(ce.u) + at(ce.v) + alongChain(e);
    };
    // Whether a line of the edge passes a station at either end or along its chain.
    const auto passes = [&](int e) {
        const ContractedEdge &ce = graph.edges[size_t(e)];
        if (!lineGraph.passedBy[size_t(graph.nodeStation[size_t(ce.u)])].empty() ||
            !lineGraph.passedBy[size_t(graph.nodeStation[size_t(ce.v)])].empty())
            return true;
        return std::any_of(ce.chain.begin(), ce.chain.end(),
                           [&](int st) { return !lineGraph.passedBy[size_t(st)].empty(); });
    };

    // The stretch over which two lines run together from edge e on: through every station
    // where both go on into the same edge and nowhere else.
    const auto runOf = [&](int e0, int a, int b) {
        std::vector<int> run{e0};
        for (int side = 0; side < 2; ++side) {
            int e = e0;
            int node = side == 0 ? graph.edges[size_t(e0)].u : graph.edges[size_t(e0)].v;
            for (;;) {
                int nextA = -1, nextB = -1, countA = 0, countB = 0;
                for (int f : graph.incident[size_t(node)]) {
                    if (f == e)
                        continue;
                    if (carries(graph.edges[size_t(f)], a)) {
                        nextA = f;
                        ++countA;
                    }
                    if (carries(graph.edges[size_t(f)], b)) {
                        nextB = f;
                        ++countB;
                    }
                }
                if (countA != 1 || countB != 1 || nextA != nextB)
                    break;
                if (std::find(run.begin(), run.end(), nextA) != run.end())
                    break; // round a ring
                run.push_back(nextA);
                e = nextA;
                node = graph.other(e, node);
            }
        }
        return run;
    };
    const auto swapIn = [&](int e, int a, int b) {
        std::vector<int> &o = order[size_t(e)];
        auto ia = std::find(o.begin(), o.end(), a), ib = std::find(o.begin(), o.end(), b);
        std::iter_swap(ia, ib);
    };

    for (int pass = 0; pass < limits.orderPasses; ++pass) {
        bool improved = false;
        for (int e = 0; e < edges; ++e) {
            std::vector<int> &o = order[size_t(e)];
            const size_t k = o.size();
            if (k < 2)
                continue;
            if (k <= 4) {
                // Few lines: every order of them.
                int best = atEnds(e);
                std::vector<int> bestOrder = o, trial = o;
                std::sort(trial.begin(), trial.end());
                do {
                    o = trial;
                    const int c = atEnds(e);
                    if (c < best) {
                        best = c;
                        bestOrder = trial;
                        improved = true;
                    }
                } while (std::next_permutation(trial.begin(), trial.end()));
                o = bestOrder;
            } else {
                for (size_t i = 0; i + 1 < k; ++i) {
                    const int before = atEnds(e);
                    std::swap(o[i], o[i + 1]);
                    if (atEnds(e) < before)
                        improved = true;
                    else
                        std::swap(o[i], o[i + 1]);
                }
                // A line moved to either side of the bundle at once: one passing a station
                // inside the bundle of those that stop there gets out in one move.
                for (size_t i = 0; i < k && passes(e); ++i) {
                    const int before = atEnds(e);
                    const std::vector<int> kept = o;
                    std::rotate(o.begin(), o.begin() + long(i), o.begin() + long(i) + 1);
                    const int toLeft = atEnds(e);
                    const std::vector<int> left = o;
                    o = kept;
                    std::rotate(o.begin() + long(i), o.begin() + long(i) + 1, o.end());
                    const int toRight = atEnds(e);
                    if (std::min(toLeft, toRight) >= before) {
                        o = kept;
                        continue;
                    }
                    if (toLeft < toRight)
                        o = left;
                    improved = true;
                }
            }
            // Two neighbouring lines swapped along the whole stretch they share.
            for (size_t i = 0; i + 1 < order[size_t(e)].size(); ++i) {
                const int a = order[size_t(e)][i], b = order[size_t(e)][i + 1];
                const std::vector<int> run = runOf(e, a, b);
                if (run.size() < 2)
                    continue;
                std::vector<int> nodes;
                for (int f : run) {
                    nodes.push_back(graph.edges[size_t(f)].u);
                    nodes.push_back(graph.edges[size_t(f)].v);
                }
                std::sort(nodes.begin(), nodes.end());
                nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
                int before = 0, after = 0;
                for (int n : nodes)
                    before += at(n);
                for (int f : run)
                    before += alongChain(f);
                for (int f : run)
                    swapIn(f, a, b);
                for (int n : nodes)
                    after += at(n);
                for (int f : run)
                    after += alongChain(f);
                if (after < before)
                    improved = true;
                else
                    for (int f : run)
                        swapIn(f, a, b);
            }
        }
        if (!improved)
            break;
    }
    crossings = 0;
    for (int n = 0; n < int(graph.nodeStation.size()); ++n)
        crossings += crossingsAt(graph, ports, order, n);
    return order;
}

} // namespace corvetta::layout
