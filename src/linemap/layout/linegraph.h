#pragma once

#include "linemap/layout/stages.h"

#include <QPointF>

#include <vector>

namespace corvetta::layout {

// The first stage: the line graph of the input, and its contraction.

// Positions as a plane with y downward: degrees of longitude and latitude become metres of a
// local equirectangular projection around the stations' mean latitude. A station without a
// position takes one between its neighbours along the lines.
std::vector<QPointF> projectPositions(const Input &input);
// The same, the positions that are missing or no number left so.
std::vector<QPointF> projectedAsGiven(const Input &input);

LineGraph buildLineGraph(const Input &input);

// `standAlone` (by station index, may be empty) names stations that stay nodes of their own.
ContractedGraph contract(const LineGraph &graph, const std::vector<char> &standAlone = {});

// The compass bearing (0 up, clockwise, degrees) from one point to another, y downward.
double bearingBetween(QPointF from, QPointF to);

} // namespace corvetta::layout
