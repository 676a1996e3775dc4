#pragma once

#include "linemap/layout/stages.h"

#include <QRect>

#include <vector>

namespace corvetta::layout {

// Lines side by side: each edge's lines get lanes, and each line is drawn on its own run beside
// the others.

// The lane of each line on each edge: neighbouring lines one raster apart, each bundle shifted
// so that lines going on through a station keep their place where they can. Slots stay within
// −reach … reach.
std::vector<std::vector<int>> assignLanes(const ContractedGraph &graph, const GridDrawing &drawing, int reach,
                                          const Limits &limits);

struct LineGeometry {
    bool ok = true;
    QList<DrawnLine> lines; // in line index order
    QRect bounds;           // of every point drawn and every station's centre
};

// Draws every line on its own run beside the others: each grid node stands `cell` pixels from
// the next, a line's run `raster` pixels from its neighbour's. Fails (ok false) when the runs do
// not fit the cells.
LineGeometry drawLinesOnGrid(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing,
                             int cell, int raster);

// Moves every point of the drawing by (dx, dy).
void translateLines(QList<DrawnLine> &lines, int dx, int dy);

} // namespace corvetta::layout
