#pragma once

#include "linemap/layout/mapsize.h"
#include "linemap/layout/routing.h"
#include "linemap/layout/stages.h"

namespace corvetta::layout {

// The map of a drawing that fits: the lines, the stations' centres, the crossing and junction
// points, the path of each stretch between two stations, and the drawing's figures (all but the
// violations, which the rule check finds). `crossings`: pairs of lines crossing at stations.
MapLayout mapOf(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing,
                const SizedMap &sized, const Routed &routed, int crossings);

} // namespace corvetta::layout
