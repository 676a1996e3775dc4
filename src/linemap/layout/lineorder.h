#pragma once

#include "linemap/layout/stages.h"

#include <vector>

namespace corvetta::layout {

// The order of the lines on each edge, from left to right looking from u towards v, chosen so
// that as few pairs of lines cross as the network allows, and a line passing a station it does
// not serve runs beside the lines that stop there, never between them. Lines change their order
// only at stations, so every crossing is at a station. `crossings` gets the number of crossing
// pairs.
std::vector<std::vector<int>> orderLines(const LineGraph &lineGraph, const ContractedGraph &graph,
                                         const std::vector<EdgePorts> &ports, const Limits &limits, int &crossings);

// The crossings at one station for given orders (for the figures and the tests).
int crossingsAt(const ContractedGraph &graph, const std::vector<EdgePorts> &ports,
                const std::vector<std::vector<int>> &order, int node);

} // namespace corvetta::layout
