#pragma once

#include "base/result.h"
#include "linemap/layout/stages.h"

#include <QHash>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

namespace corvetta::route {

// Drawing one line into a map that is drawn already, moving nothing else: the line's stations
// that the map does not show yet get places, and its stretches are routed on the map's own
// raster through the raster points that are free, with the automatic layout's costs. Where it
// runs along a stretch another line has, it joins that bundle on its side, one raster apart,
// so that shared stations become parallel transfer stations; it crosses other lines at a
// station both serve, or else between stations at right angles; it keeps off the names on the
// map where it can. Where no way keeps the map's rules, the cheapest way is drawn and what it
// breaks is listed.
//
// Everything here works on plain values (routeproject.h reads them from a project), in map
// pixels.

// One straight piece of a line as the map has it.
struct DrawnPiece {
    int lineId = 0;
    QPoint start, end;
};

// Where a line stops at a station on the map.
struct DrawnStop {
    int lineId = 0;
    int stationId = 0;
    QPoint at;
    // A routed stop: the compass direction of the line's section it belongs on where it lies on
    // two (one parallel to the lines it stands beside), −1 any.
    int direction = -1;
    bool operator==(const DrawnStop &) const = default;
};

// The map as it stands.
struct DrawnMap {
    int width = 0, height = 0; // pixels
    int raster = 1;
    QList<DrawnPiece> pieces; // every line's, the routed line's own among them
    QList<DrawnStop> stops;
    QList<QRect> names; // the boxes of the names and labels drawn
    // The stations each line on the map serves, in its order: a stretch of the routed line
    // that another line serves at both ends runs along that line.
    QHash<int, QList<int>> lineStations;
    QHash<int, QString> stationNames, lineNames; // for the messages
};

// The line to draw.
struct LineToRoute {
    int lineId = 0;
    QList<int> stations;                  // the stations it serves, in order
    QList<std::pair<int, int>> stretches; // the pairs of stations it runs between
};

// What the map's stations are drawn from: their positions (any planar unit, y downward), where
// the project keeps them. Stations without one have none here.
using Positions = QHash<int, QPointF>;

struct RouteOptions {
    // The line is drawn anew as a whole: what the map shows of it now counts for nothing.
    bool redraw = false;
    // Lines on the map may shift by one raster where a bundle needs a lane.
    bool makeRoom = false;
    layout::Costs costs;
    layout::Limits limits;
};

// One rule the drawing breaks, by station.
struct Violation {
    enum Kind { Crossing, OnTop, ThroughSymbol, SharpTurn, NotPlaced, Cramped };
    Kind kind = Crossing;
    int stationId = 0; // the station it is listed by
    QString text;      // in the program's words
};

// A line shifted to make room (only with RouteOptions::makeRoom): its pieces that moved, as
// they were and as they are now, and its stops that moved with them.
struct ShiftedLine {
    int lineId = 0;
    QList<std::pair<QLine, QLine>> pieces;
    QList<std::pair<DrawnStop, QPoint>> stops;
};

struct RouteStats {
    int stretches = 0; // routed
    int bends = 0;     // direction changes along the routed pieces
    int crossings = 0; // other lines crossed between stations
    int crossingsAtStations = 0;
    int geographicCrossings = -1; // of the stretches as straight segments; −1 without positions
    int bundled = 0;              // raster steps run beside a line that serves the same stretch
    int length = 0;               // raster steps
};

struct RoutedLine {
    Result result;          // a refusal: nothing was drawn
    QList<QLine> pieces;    // the new pieces of the line, each in one of the eight directions
    QList<DrawnStop> stops; // where the line stops at the stations it was not placed at before
    QList<int> placed;      // of those, the stations the map did not show at all
    QList<Violation> violations;
    QList<ShiftedLine> shifted;
    RouteStats stats;
};

// Draws the line into the map. Refused, with a message saying to place one of its stations
// first, when none of its stations is on the map and the positions cannot place it.
RoutedLine routeLine(const DrawnMap &map, const LineToRoute &line, const Positions &positions,
                     const RouteOptions &options = {});

} // namespace corvetta::route
