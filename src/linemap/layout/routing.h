#pragma once

#include "base/result.h"
#include "linemap/layout/router.h"
#include "linemap/layout/stages.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvetta::layout {

// The routing stage: the contracted graph drawn on a grid, from the natural cell to finer ones
// until every edge finds its way; several edge orders tried on each grid, and a network in
// parts drawn part by part when no order draws it whole. The drawing found is then improved
// (router.h: moving stations, removing sharp turns, pulling stations in, straightening).

struct Routed {
    Result result;                  // why nothing was drawn
    std::unique_ptr<Router> router; // the drawing, none when nothing was drawn
    // Positions in the grid's coordinates, by station index: those routed from (spread where
    // crowded), and the input's own.
    std::vector<QPointF> stationGeo, originalGeo;
    int order = 0;     // the edge order that won
    int rounds = 0;    // rounds of moving stations
    int conflicts = 0; // edges whose paths still meet others' (a drawing at any price)
};

Routed routeNetwork(const LineGraph &graph, const ContractedGraph &contracted, double cell, const Costs &costs,
                    const Limits &limits, const std::function<bool()> &cancelled);

// The orders in which the edges are routed: the busiest parts first, in several ways, at most
// `wanted` of them.
std::vector<std::vector<int>> edgeOrders(const LineGraph &graph, const ContractedGraph &contracted, int wanted);

// The text of a layout stopped by the user.
QString cancelledText();

} // namespace corvetta::layout
