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

// Long stretches without stations made shorter: along each axis, a gap between neighbouring
// station coordinates longer than a bound is cut down to it, so that a network whose dense
// centre needs small cells still fits the map; the stations keep their order along both axes.
class Shortening {
public:
    // The bound is chosen as large as lets the stations (`pos`, by station index, those with
    // lines) span at most `maxX` × `maxY` lengths, but no shorter than `shortest`; no gap is
    // cut when they span no more already.
    static Shortening toFit(const LineGraph &graph, const std::vector<QPointF> &pos, double maxX, double maxY,
                            double shortest);
    QPointF operator()(QPointF p) const { return {along(m_x, p.x()), along(m_y, p.y())}; }
    bool cuts() const { return !m_x.empty() || !m_y.empty(); }

private:
    // Breakpoints (from, to), ascending; none: the axis stays as it is.
    using Axis = std::vector<std::pair<double, double>>;
    static Axis fit(std::vector<double> coords, double most, double shortest);
    static double along(const Axis &axis, double v);
    Axis m_x, m_y;
};

} // namespace corvetta::layout
