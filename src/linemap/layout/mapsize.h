#pragma once

#include "base/result.h"
#include "linemap/layout/bundles.h"
#include "linemap/layout/stages.h"

#include <QSize>

namespace corvetta::layout {

// The map's size: the lines drawn side by side on cells that grow until the bundles keep clear
// of each other, and the raster (with everything) made smaller until the map fits the limits.
struct SizedMap {
    Result result;          // why no map fits
    bool sideBySide = true; // the bundles keep clear of each other
    LineGeometry geometry;  // moved into the map
    QSize size;
    int raster = 0, lineWidth = 0, cell = 0; // map pixels
    QPoint shift;                            // from the grid's pixels to the map's
};

// `reach`: lanes reach this far from an edge's middle. `raster` and `lineWidth` to start from.
SizedMap sizeMap(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing, int reach,
                 int raster, int lineWidth, const Limits &limits);

} // namespace corvetta::layout
