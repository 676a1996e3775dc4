#pragma once

#include "linemap/layout/layout.h"

#include <QPointF>

#include <vector>

namespace corvetta::layout {

// The line graph: the stations that lines run between, and an edge for each pair of
// neighbouring stations with the lines that run there. Stations and lines are numbered by
// their place in the input; everything is kept in input order, so the same input always gives
// the same graph.
struct GraphEdge {
    int a = 0, b = 0;       // station indexes, a < b
    std::vector<int> lines; // line indexes, ascending
    double length = 0;      // after projection
    // The stretches between two stations of the input it is part of: one, or several for the
    // way from a station to its junction point.
    std::vector<int> origins;
};

// Where two stretches of the input cross without a station, the graph gets a crossing point:
// a node that is not a station, which the stretches pass straight through. So the graph with
// its stretches in their geographic directions can always be drawn without further crossings.
// A station with more neighbours than a grid node has directions gets junction points: its
// stretches to neighbours that lie close together in direction leave it as one way, and part
// at a point a little out from the station that is not a station either.
struct LineGraph {
    std::vector<int> stationIds; // station index → ID; 0 for a crossing or junction point
    std::vector<QPointF> pos;    // projected, y downward
    std::vector<char> crossing;  // station index → whether it is a crossing point
    std::vector<int> junctionOf; // station index → for a junction point, the station whose ways it parts; −1
    std::vector<int> lineIds;    // line index → ID
    std::vector<GraphEdge> edges;
    std::vector<std::vector<int>> incident; // station index → edge indexes
    // Edges that name the same station twice or a station the input does not have.
    int skippedEdges = 0;
    std::vector<double> stretchLength; // of each stretch between two stations of the input

    bool isJunction(int s) const { return junctionOf[size_t(s)] >= 0; }
    bool isStation(int s) const { return !crossing[size_t(s)] && !isJunction(s); }

    int other(int edge, int station) const { return edges[edge].a == station ? edges[edge].b : edges[edge].a; }
};

// Positions as a plane with y downward: degrees of longitude and latitude become metres of a
// local equirectangular projection around the stations' mean latitude.
std::vector<QPointF> projectPositions(const Input &input);

LineGraph buildLineGraph(const Input &input);

// The contracted graph: chains of stations with two neighbours and the same lines on both
// sides become one edge between the stations at their ends.
struct ContractedEdge {
    int u = 0, v = 0;            // node indexes
    std::vector<int> chain;      // station indexes between them, from u to v
    std::vector<int> lines;      // line indexes, ascending
    std::vector<int> graphEdges; // from u to v
};

struct ContractedGraph {
    std::vector<int> nodeStation; // node → station index
    std::vector<int> stationNode; // station index → node, −1 for stations inside chains or unused
    std::vector<ContractedEdge> edges;
    // node → incident edges in clockwise order of the direction in which they leave the node
    std::vector<std::vector<int>> incident;

    int other(int edge, int node) const { return edges[edge].u == node ? edges[edge].v : edges[edge].u; }
};

// `standAlone` (by station index, may be empty) names stations that stay nodes of their own.
ContractedGraph contract(const LineGraph &graph, const std::vector<char> &standAlone = {});

// The compass bearing (0 up, clockwise, degrees) from one point to another, y downward.
double bearingBetween(QPointF from, QPointF to);

} // namespace corvetta::layout
