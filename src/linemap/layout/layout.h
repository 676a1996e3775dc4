#pragma once

#include "base/result.h"
#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/prefs/maplimits.h"
#include "storage/linemaprows.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

namespace corvetta::layout {

// Drawing a whole map automatically: the stations and the stretches each line runs between
// them go in, a map comes out whose lines run on the raster in eight directions, side by side
// where they share a stretch, ready to refine in the line map editor.
//
// The steps: the line graph (stations as nodes, an edge for each pair of neighbouring stations
// with the lines that run there) has its chains of stations with two neighbours contracted
// into single edges; the contracted edges are routed one after the other as cheapest paths on
// a grid of square cells laid over the stations' positions, each station taking the free grid
// node near its position that suits its edges best; several orders are tried and the cheapest
// drawing kept, then improved by moving stations one cell at a time. Used grid edges and the
// diagonals crossing them are closed, so no two edges cross or overlap, and the edges keep the
// circular order they have around each station in the input. The stations of the chains go
// back onto straight parts of their edge's path. Finally the lines of each edge are ordered so
// that as few lines cross as possible, and each line is drawn on its own run beside the others.

// A station and where it stands: planar units of any scale with y growing downward (map
// pixels), or degrees of longitude (x) and latitude (y).
struct Station {
    int id = 0;
    double x = 0, y = 0;
    QString name; // for messages; the ID stands in when empty
};

// A line and the pairs of stations it runs between (in either order).
struct Line {
    int id = 0;
    QList<std::pair<int, int>> edges;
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
};

// The largest map the layout may make.
struct Limits {
    int maxWidth = kLargestMapSide;
    int maxHeight = kLargestMapSide;
    qint64 maxPixels = kLargestMapPixels;
};

// One stretch between two neighbouring stations as drawn: its path through the grid's nodes
// in map pixels, from the first station's centre to the second's.
struct EdgePath {
    int from = 0, to = 0; // station IDs
    QList<QPoint> points;
};

// One line of the map in the form the line map editor stores after "Save changes".
struct LineDrawing {
    int lineId = 0;
    QList<TLineSection> sections; // SectionID = index + 1
    QList<TLineConnection> connections;
    QList<LineMapStationRow> stations;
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
    QList<LineDrawing> lines;              // ascending line ID
    QList<std::pair<int, QPoint>> centres; // station ID and the centre of its grid node, ascending ID
    QList<EdgePath> paths;                 // one for each pair of neighbouring stations
    QList<QPoint> crossings;               // where stretches cross that cross in the input, on grid nodes
    // Where the ways of a station with many neighbours part, with the station's ID.
    QList<std::pair<int, QPoint>> junctions;
    Stats stats;
};

struct Outcome {
    Result result; // why nothing could be drawn, in the program's words
    MapLayout layout;
};

// Draws the map. `base` gives the raster and line width to start from (they are made smaller
// only when the map would not fit the limits). `cancelled`, when given, is asked now and then;
// a true answer stops the layout with a failure.
Outcome layoutMap(const Input &input, const TLineMapPrefs &base, const Limits &limits = {}, const Costs &costs = {},
                  const std::function<bool()> &cancelled = {});

// The preference record of the laid-out map: `base` with the map's size, raster and line width.
TLineMapPrefs laidOutPrefs(const TLineMapPrefs &base, const MapLayout &map);

// --- the hard rules ------------------------------------------------------------------------

// Checks a drawing against its input: no two stations on one grid node, no two paths crossing
// or overlapping, no two lines overlapping and lines crossing only at stations, no station of
// a line lost, the circular order of the neighbours kept at every station, every section in
// one of the eight directions, neighbouring stations at least one cell apart. Returns one text
// for each broken rule found.
QStringList checkLayout(const Input &input, const MapLayout &map);

} // namespace corvetta::layout
