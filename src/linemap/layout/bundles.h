#pragma once

#include "linemap/layout/lineorder.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace corvetta::layout {

// Where everything stands on the grid once the edges are routed and the lines ordered.
struct GridDrawing {
    int width = 0, height = 0;           // grid nodes
    std::vector<int> stationGrid;        // station index → grid node, −1 when not drawn
    std::vector<std::vector<int>> paths; // contracted edge → grid nodes from u to v
    std::vector<EdgePorts> ports;        // contracted edge → the directions it leaves u and v by
    std::vector<std::vector<int>> order; // contracted edge → its lines, left to right from u
    std::vector<std::vector<int>> lanes; // contracted edge → each line's run: offset in rasters to the right
};

// The lane of each line on each edge: neighbouring lines one raster apart, each bundle shifted
// so that lines going on through a station keep their place where they can. Slots stay within
// −reach … reach.
std::vector<std::vector<int>> assignLanes(const ContractedGraph &graph, const GridDrawing &drawing, int reach);

struct LineGeometry {
    bool ok = true;
    QList<LineDrawing> lines; // in line index order
    QRect bounds;             // of every point drawn and every station's centre
};

// Draws every line on its own run beside the others: each grid node stands `cell` pixels from
// the next, a line's run `raster` pixels from its neighbour's. Sections are brought into the
// stored form of the line map editor. Fails (ok false) when the runs do not fit the cells.
LineGeometry drawLinesOnGrid(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing,
                             int cell, int raster);

// Moves every point of the drawing by (dx, dy).
void translateLines(QList<LineDrawing> &lines, int dx, int dy);

// Whether the drawn lines keep clear of each other: no two lines overlap anywhere, and they
// meet only within `reach` pixels (each way) of a station's centre. Counts the offending pairs
// of sections, up to `limit`.
int lineConflicts(const QList<LineDrawing> &lines, const std::vector<QPoint> &centres, int reach, int limit);

} // namespace corvetta::layout
