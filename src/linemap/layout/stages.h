#pragma once

#include "base/result.h"
#include "linemap/prefs/maplimits.h"

#include <QLine>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace corvetta::layout {

// What the stages of the automatic layout hand one another, in the order they run:
//   the input (stations and the stretches of each line)
//   → the line graph and its contraction (linegraph.h)
//   → positions spaced for a grid: crowds spread apart (spacing.h)
//   → the stretches routed on the base grid (grid.h, router.h, routing.h)
//   → the stations of chains put back, the lines ordered on each edge and given lanes
//     (placement.h, lineorder.h, bundles.h)
//   → the lines drawn side by side at a size that fits the limits (mapsize.h)
//   → the map's figures and the rule check (figures.h, rulecheck.h).
// layout.h strings them together.

// --- the input ------------------------------------------------------------------------------

// A station and where it stands: planar units of any scale with y growing downward (map
// pixels), or degrees of longitude (x) and latitude (y).
struct Station {
    int id = 0;
    double x = 0, y = 0;
    QString name; // for messages; the ID stands in when empty
};

// A line, the pairs of stations it runs between (in either order), and the stations it serves.
// A station its edges pass but it does not serve (an express line's) gets no stop of the line:
// the line runs beside the station's symbol there.
struct Line {
    int id = 0;
    QList<std::pair<int, int>> edges;
    QList<int> stations; // none: every station its edges touch
    QString name;        // for messages; the ID stands in when empty
};

enum class Positions { Planar, Geographic };

struct Input {
    QList<Station> stations;
    QList<Line> lines;
    Positions positions = Positions::Planar;
};

// What a drawing costs; the layout keeps the cheapest it finds. Lengths are in grid cells.
struct Costs {
    double step = 1;           // each grid node a path passes
    double diagonal = 0.5;     // extra for a diagonal step
    double bend45 = 1;         // a path turning by 45°
    double bend90 = 1.5;       // by 90°
    double bend135 = 2;        // by 135°: never drawn on a path; priced for lines turning at a station
    double move = 2;           // a station per cell of distance from its position
    double sharpAtStation = 8; // extra for a line turning by 135° at a station
    double crowd = 1;          // a path passing next to a station that still has edges to come
    double misdirected = 4;    // a station placed where a drawn neighbour cannot reach it by a port it may use
    double corridor = 0.5;     // a path per grid node and cell it strays from the stations of its chain
    int candidateRadius = 3;   // a station may stand on the free grid nodes this near its position
    double spacing = 0.3;      // a station of a chain per cell off an even spacing along its path
    double chainStray = 0.5;   // cells a station of a chain may lie off the straight way between its ends
    double farthest = 2;       // cells a station may stand from its position where room allows
    double crowdedApart = 1.1; // on a grid finer than the typical distance, stations closer than
                               // this many cells are first spread apart
    int orders = 6;            // edge orders tried
    bool partsApart = true;    // a network in parts that no order draws whole: each part its own order
    int searchRounds = 100;    // rounds of moving stations, at most
    double searchGain = 0.01;  // a round must lower the cost by more than this to go on
    // Straightening the lines at the end: a line reads best turning at a station, so a bend
    // between two stations costs this much more there than the same turn at a station.
    double bendBetween = 3;
    // Straightening moves no station where the stations would stand further than this from
    // their positions on average (cells).
    double meanDisplacement = 0.75;
    int straightenRounds = 4; // rounds of straightening, at most
    // Finding what stands in an edge's way: passing through another path costs this many
    // steps.
    double through = 20;
    // Drawing an edge at any price: passing another path's grid node or way costs this many
    // steps, and as much again each round it was contested in.
    double contested = 4;
};

// The limits of the layout: the largest map it may make, and how far each stage may go.
struct Limits {
    int maxWidth = kLargestMapSide;
    int maxHeight = kLargestMapSide;
    qint64 maxPixels = kLargestMapPixels;

    int minLineWidth = 2;   // the thinnest line drawn when the raster shrinks
    int rasterOverLine = 4; // the raster is at least this much wider than a line
    // A grid cell is at least this many rasters wide, so that stations keep room for their
    // names.
    int minCellRasters = 6;
    qint64 maxGridNodes = 4000000;            // the largest grid searched
    qint64 maxSearchStates = qint64(1) << 26; // the largest window of one path search
    int spreadRounds = 200;                   // rounds of spreading crowded stations, at most
    // Spreading stops where stations heaped on a few spots would be compared with this many
    // others each.
    int spreadComparisons = 64;
    int negotiationRounds = 40; // rounds of drawing the edges in conflict again, at most
    int staleRounds = 4;        // … and no more once the conflicts have not fallen for this many
    // … nor once their searches have taken this many states from their queues (a few seconds).
    qint64 negotiationSteps = 20'000'000;
    // A grid is negotiated where an order drew this share of the edges before one found no
    // way, and where that leaves at most this many edges in conflict; an order that draws less
    // than `nearlyRouted` of them is not followed by others on that grid.
    double promising = 0.95;
    int fewConflicts = 4;
    double nearlyRouted = 0.8;
    int orderPasses = 50; // passes of ordering the lines on the edges, at most
    int lanePasses = 8;   // passes of shifting the lanes of bundles, at most
};

// --- the line graph -------------------------------------------------------------------------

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
    // station index → the lines that pass it without serving it, ascending
    std::vector<std::vector<int>> passedBy;

    bool isJunction(int s) const { return junctionOf[size_t(s)] >= 0; }
    bool isStation(int s) const { return !crossing[size_t(s)] && !isJunction(s); }
    // Whether line `line` stops at station `s` (one of its edges touches it).
    bool serves(int line, int s) const
    {
        return isStation(s) && !std::binary_search(passedBy[size_t(s)].begin(), passedBy[size_t(s)].end(), line);
    }

    int other(int edge, int station) const { return edges[edge].a == station ? edges[edge].b : edges[edge].a; }
};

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

// --- on the grid ----------------------------------------------------------------------------

// Where each edge of the contracted graph leaves its two stations: the grid direction
// (0 up, clockwise in steps of 45°) at u and at v.
struct EdgePorts {
    int atU = 0, atV = 0;
};

// Where everything stands on the grid once the edges are routed and the lines ordered.
struct GridDrawing {
    int width = 0, height = 0;           // grid nodes
    std::vector<int> stationGrid;        // station index → grid node, −1 when not drawn
    std::vector<std::vector<int>> paths; // contracted edge → grid nodes from u to v
    std::vector<EdgePorts> ports;        // contracted edge → the directions it leaves u and v by
    std::vector<std::vector<int>> order; // contracted edge → its lines, left to right from u
    std::vector<std::vector<int>> lanes; // contracted edge → each line's run: offset in rasters to the right
};

// --- the drawn map --------------------------------------------------------------------------

// Where a line stops at a station it serves, in map pixels, with the grid direction of the
// pieces the stop belongs to best (along the busiest edge at the station).
struct StationStop {
    int stationId = 0;
    QPoint at;
    int direction = 0;
};

// One line as the layout draws it: straight pieces in map pixels, each in one of the eight
// directions (pieces may touch, meet at corners, or repeat one another), and its stops.
struct DrawnLine {
    int lineId = 0;
    QList<QLine> pieces;
    QList<StationStop> stops; // in the order of the stations in the input
};

// One stretch between two neighbouring stations as drawn: its path through the grid's nodes
// in map pixels, from the first station's centre to the second's.
struct EdgePath {
    int from = 0, to = 0; // station IDs
    QList<QPoint> points;
};

// Figures of a drawing. Distances are in grid cells.
struct Stats {
    int stations = 0; // stations drawn
    int edges = 0;    // stretches between neighbouring stations
    int contractedEdges = 0;
    int bends = 0; // turns on the paths between stations
    double bendsPerEdge = 0;
    int sharpestTurn = 0; // degrees, on paths and of lines at stations
    double meanDisplacement = 0;
    double maxDisplacement = 0;
    int lineCrossings = 0;    // pairs of lines crossing at stations
    int stretchCrossings = 0; // places where stretches of the input cross without a station
    int violations = 0;       // broken hard rules found by the checker
    int order = 0;            // which edge order won
    int searchRounds = 0;
};

struct MapLayout {
    int width = 0, height = 0; // map pixels
    int raster = 0, lineWidth = 0;
    int cell = 0;                          // grid cell in map pixels
    QList<DrawnLine> lines;                // ascending line ID
    QList<std::pair<int, QPoint>> centres; // station ID and the centre of its grid node, ascending ID
    QList<EdgePath> paths;                 // one for each pair of neighbouring stations
    QList<QPoint> crossings;               // where stretches cross that cross in the input, on grid nodes
    // Where the ways of a station with many neighbours part, with the station's ID.
    QList<std::pair<int, QPoint>> junctions;
    Stats stats;
};

struct Outcome {
    // Why nothing could be drawn, in the program's words. A map that breaks rules no drawing
    // could keep is drawn, with a warning for each rule it breaks.
    Result result;
    MapLayout layout;
};

} // namespace corvetta::layout
