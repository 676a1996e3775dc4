#pragma once

#include "linemap/layout/grid.h"
#include "linemap/layout/stages.h"

#include <functional>
#include <limits>
#include <vector>

namespace corvetta::layout {

// Whether two ascending lists of lines share one.
bool sharesLine(const std::vector<int> &a, const std::vector<int> &b);

// Routes the edges of a contracted graph on a base grid, one after the other, as cheapest
// paths between grid nodes near their stations' positions (search.cpp: the path search;
// router.cpp: placing stations, routing, ripping up and routing again; localsearch.cpp: the
// passes that improve a drawing). Every grid node holds at most one station or one path; a
// used grid edge and the diagonal crossing it are closed.
class Router {
public:
    // `grid`: the base grid, free or with what is drawn on it already. `geo`: each node's
    // position in grid coordinates; `need`: for each edge, the stations of its chain, which need
    // as many grid nodes on straight parts of its path. `ways`: for each edge, the positions of
    // the stations of its chain from u to v (empty without a chain), which its path keeps near.
    Router(const ContractedGraph &graph, Grid grid, std::vector<QPointF> geo, std::vector<int> need,
           std::vector<std::vector<QPointF>> ways, const Costs &costs, const Limits &limits);

    int width() const { return m_grid.width(); }
    int height() const { return m_grid.height(); }
    const Grid &grid() const { return m_grid; }

    // Routes the edges in this order. Stops when an edge finds no path, or when the cost so far
    // passes `bound`; false then. `atAnyPrice`: an edge that finds no way of its own is drawn
    // through other paths instead.
    bool routeAll(const std::vector<int> &order, double bound, const std::function<bool()> &cancelled,
                  bool atAnyPrice = false);
    // Moves single stations to a neighbouring grid node, re-routing their edges, while that
    // makes the drawing cheaper. Returns the rounds done.
    int improve(const std::function<bool()> &cancelled);
    // Draws the edges of each station where a line turns by more than 90° again, at the
    // station's grid node or a neighbouring one, so that no line turns that sharply, where the
    // other paths leave room. Returns how many stations still have such a turn.
    // A station hemmed in by its neighbours is drawn again together with them.
    int removeSharpTurns(const std::function<bool()> &cancelled);
    // Draws the edges of each station further than `farthest` cells from its position again,
    // with the station on a free grid node within that distance, where the other paths leave
    // room. Returns how many stations are still further away.
    int pullIn(double farthest, const std::function<bool()> &cancelled);
    // Where paths bend, draws them again so that their lines turn at stations instead: an
    // edge's path alone, a station at one end moved (within `farthest` cells of its position)
    // to where the edge runs straight, or a row of stations with two edges each drawn as
    // straight runs from station to station. Each is taken where it lowers the cost with
    // `worthPerBend` added for each bend between stations, no line turns sharply, and the
    // stations keep within the limit of displacement; those that remove the most for the least
    // displacement first. Returns how many were taken.
    int straighten(double farthest, double worthPerBend, const std::function<bool()> &cancelled);

    // Draws every edge in this order not drawn yet, each on a way of its own where there is one,
    // else at the least price through other paths (negotiated congestion): the edges in conflict
    // are drawn again, one after the other, with the grid nodes they contest growing dearer each
    // round, for at most `rounds` rounds; none when more than `hopeless` edges are in conflict
    // at first. Returns how many edges are still in conflict (0: the drawing keeps every rule of
    // the grid), −1 when an edge cannot be drawn at all.
    int negotiate(const std::vector<int> &order, int rounds, int hopeless, const std::function<bool()> &cancelled);
    // The edges whose paths share a grid node or a way with another path, or pass a station;
    // `where`, when given, receives the grid nodes where they do.
    std::vector<int> conflicted(std::vector<int> *where = nullptr) const;

    // Takes these edges off the grid again, and their stations left without a drawn edge.
    void clear(const std::vector<int> &edges);

    double totalCost() const;
    // How many states the searches of this router have taken from their queues so far.
    qint64 steps() const { return m_steps; }
    // The share of the edges drawn.
    double routedShare() const;
    // From now on straightening moves no station where that would take the mean distance of
    // the stations (the `counted` nodes and the stations of chains) from their positions past
    // `mean` cells, unless it lowers that distance.
    void limitDisplacement(std::vector<char> counted, double mean);

    const std::vector<int> &nodePositions() const { return m_pos; }        // node → grid node
    const std::vector<std::vector<int>> &paths() const { return m_paths; } // edge → grid nodes, u to v
    int firstDirection(int edge, int node) const;                          // the port the edge leaves node by

private:
    struct End {
        int node = -1;      // graph node
        int grid = -1;      // grid node when placed
        unsigned ports = 0; // allowed ports when placed
        double portCost[8] = {};
    };

    bool route(int edge);
    // Routes the edge at any price: through other paths where no way of its own is left.
    bool routeSoft(int edge);
    // What passing a used grid node or way costs a path drawn at any price.
    double contested(int grid) const;
    // Routes the edges in this order; false at the first that finds no way.
    bool routeEach(const std::vector<int> &edges);
    // The paths of these edges as they stand.
    std::vector<std::vector<int>> pathsOf(const std::vector<int> &edges) const;
    // With `blocking` the search may pass through other paths at a price, to find the paths
    // that stand in its way (returned in `blocking`).
    bool search(int edge, const End &from, const End &to, int need, std::vector<int> &path,
                std::vector<int> *blocking = nullptr);
    bool searchIn(int edge, const End &from, const End &to, int need,
                  const std::vector<std::pair<int, double>> &sources,
                  const std::vector<std::pair<int, double>> &targets, int x0, int y0, int x1, int y1,
                  std::vector<int> &path, std::vector<int> *blocking);
    bool findBlocking(int edge, std::vector<int> &blocking);
    End endOf(int edge, int node) const;
    unsigned allowedPorts(int node, int edge) const;
    double turnCost(int steps) const;
    double portTurnCost(int node, int edge, int port) const;
    void candidatesOf(int node, int edge, std::vector<std::pair<int, double>> &out) const;
    double moveCost(int node, int grid) const;
    double crowding(int grid, int from, int to) const;
    bool neighbours(int a, int b) const;
    int straightNodes(const std::vector<int> &path) const;

    void mark(int edge, const std::vector<int> &path);
    void unmark(int edge);
    void place(int node, int grid);
    void unplace(int node);

    double pathCost(int edge) const;
    double turnCostsAt(int node) const;
    bool sharpTurnAt(int node) const;
    struct Straightening {
        std::vector<int> row;   // none: the edge's path; one station: an end of the edge; more: a row
        std::vector<int> edges; // the edge, or the row's edges in its order
        int spot = -1;          // for an end: the grid node found best when last tried
    };
    std::vector<Straightening> straightenings() const;
    // Tries a straightening; with `keep` it is taken when it pays. `gain` receives what it
    // saves, `moved` how much further the stations stand from their positions in all.
    bool tryStraightening(Straightening &s, double farthest, double worthPerBend, bool keep, double &gain,
                          double &moved);
    bool straightenPath(int edge, double worthPerBend, bool keep, double &gain, double &moved);
    bool straightenEnd(int edge, int node, double farthest, double worthPerBend, bool keep, double &gain, double &moved,
                       int &spot);
    bool straightenRow(const std::vector<int> &row, const std::vector<int> &edges, double farthest, double worthPerBend,
                       bool keep, double &gain, double &moved);
    bool redraw(int node, const std::vector<int> &spots);
    int bends(int edge) const;
    int bendsAt(int node) const;
    bool redrawAround(int node);
    double displacement(int node, int grid) const;
    double displacementSum() const;
    double chainDisplacement(int edge) const;
    void chainChanged(int edge);
    bool withinLimit(double before) const;
    std::vector<int> spotsAround(int grid) const;
    bool sharpPort(int node, int edge, int port) const;
    double localCost(int node) const;
    double leastLocalCost(int node, int grid) const;
    void crowdAround(int node, int delta);
    void openChanged(int node, int delta);

    const ContractedGraph &m_graph;
    Grid m_grid;
    int m_w, m_h;
    std::vector<QPointF> m_geo;
    std::vector<int> m_need;
    std::vector<std::vector<QPointF>> m_ways;
    Costs m_costs;
    Limits m_limits;

    std::vector<int> m_pos;   // graph node → grid node, −1 when not placed
    std::vector<int> m_open;  // graph node → its edges not routed yet
    std::vector<int> m_crowd; // grid node → stations next to it with edges not routed yet
    std::vector<std::vector<int>> m_paths;
    std::vector<char> m_routed;
    bool m_noSharpTurns = false;  // while set, no edge takes a port where a line turns sharply
    qint64 m_steps = 0;           // states taken from the searches' queues
    bool m_soft = false;          // while set, paths may pass used grid nodes and ways at a price
    std::vector<float> m_history; // grid node → how often it was contested while negotiating
    double m_pathBend = 0;        // extra for each bend of a path, while straightening
    // The limit of displacement: the nodes that are stations (the stations of chains count
    // too), and the sum of their distances from their positions allowed.
    std::vector<char> m_counted;
    double m_budget = std::numeric_limits<double>::infinity();
    double m_nodeDisp = 0;                    // of the counted nodes
    mutable std::vector<double> m_chainDisp;  // edge → the distances of its chain's stations, −1 not known
    mutable double m_chainSum = 0;            // of those known
    mutable std::vector<int> m_chainsChanged; // edges whose distances are to be found again
};

} // namespace corvetta::layout
