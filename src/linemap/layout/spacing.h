#pragma once

#include "linemap/layout/stages.h"

#include <QRectF>

#include <vector>

namespace corvetta::layout {

// The stations' spacing before they go on a grid: the size of a grid cell, the chains cut
// where their stations would not fit a straight way, and crowded parts spread apart.

// The typical distance between neighbouring stations: the grid's natural cell.
double naturalCell(const LineGraph &graph);

// The rectangle the stations with lines stand in, at positions `pos` (by station index).
QRectF extentOf(const LineGraph &graph, const std::vector<QPointF> &pos);

// The contracted graph for a grid of cells `cell` wide: a chain whose ends lie too close
// together for its stations a cell apart on a straight way is cut at its middle station, and a
// chain that curves where it strays furthest from the straight way between its ends, until
// every chain fits.
ContractedGraph contractForCell(const LineGraph &graph, double cell, const Costs &costs);

// The positions with crowded parts of the network spread out: nodes closer than `least` to
// one another are pushed apart, a little at a time, until none is (or for a bounded number of
// rounds). Nodes that already stand far enough apart keep their distances, so a dense centre
// grows while the rest of the network keeps its shape.
std::vector<QPointF> spreadCrowds(const LineGraph &graph, double least, const Limits &limits);

} // namespace corvetta::layout
