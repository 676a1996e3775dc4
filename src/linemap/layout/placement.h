#pragma once

#include "linemap/layout/stages.h"

#include <QPointF>

#include <functional>
#include <vector>

namespace corvetta::layout {

// The stations of the chains back on the paths of their edges.

// Puts stations one after the other on grid nodes of a path (grid node = y * width + x) where it
// runs straight on: in their order, near their `positions`, and spaced as evenly as the path
// allows. Returns their grid nodes, none when the path has too few such nodes; `distance`, when
// given, receives the sum of their distances from their positions. `usable`, when given, tells
// instead which of the path's inner nodes (by index) a station may take.
std::vector<int> placeOnPath(const std::vector<int> &path, int width, const std::vector<QPointF> &positions,
                             double spacing, double *distance = nullptr, const std::function<bool(int)> &usable = {});

// Puts the stations of each chain of `graph` on grid nodes of its edge's path (`paths`, by
// edge), near their positions `stationGeo` (by station index). Fills `stationGrid` (by station
// index); false when a chain finds no room on its path.
bool placeChains(const ContractedGraph &graph, const std::vector<std::vector<int>> &paths, int width,
                 const std::vector<QPointF> &stationGeo, const Costs &costs, std::vector<int> &stationGrid);

} // namespace corvetta::layout
