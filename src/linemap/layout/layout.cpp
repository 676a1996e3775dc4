#include "linemap/layout/layout.h"

#include "linemap/layout/bundles.h"
#include "linemap/layout/figures.h"
#include "linemap/layout/linegraph.h"
#include "linemap/layout/lineorder.h"
#include "linemap/layout/mapsize.h"
#include "linemap/layout/placement.h"
#include "linemap/layout/routing.h"
#include "linemap/layout/spacing.h"

#include <QCoreApplication>

#include <algorithm>

namespace corvetta::layout {

namespace {

// A failure of a stage is one of finding no drawing, unless the user stopped it or there was
// nothing to draw.
Outcome failed(const Result &why)
{
    Outcome out;
    out.result = why;
    if (out.result.kind == Failure::Other)
        out.result.kind = Failure::NoDrawing;
    return out;
}

Outcome failed(const QString &why, Failure kind = Failure::NoDrawing)
{
    return failed(Result::failure(kind, why));
}

// The routed drawing on its grid, with the chains' stations put back on their paths and the
// lines of each edge in order, in lanes. False when a chain finds no room.
bool drawOnGrid(const LineGraph &g, const ContractedGraph &c, const Routed &routed, const Costs &costs,
                const Limits &limits, GridDrawing &drawing, int &crossings, int &reach)
{
    const Router &router = *routed.router;
    drawing.width = router.width();
    drawing.height = router.height();
    drawing.stationGrid.assign(g.stationIds.size(), -1);
    for (int n = 0; n < int(c.nodeStation.size()); ++n)
        drawing.stationGrid[size_t(c.nodeStation[size_t(n)])] = router.nodePositions()[size_t(n)];
    if (!placeChains(c, router.paths(), router.width(), routed.stationGeo, costs, drawing.stationGrid))
        return false;
    drawing.paths = router.paths();
    for (int e = 0; e < int(c.edges.size()); ++e)
        drawing.ports.push_back(
            {router.firstDirection(e, c.edges[size_t(e)].u), router.firstDirection(e, c.edges[size_t(e)].v)});
    drawing.order = orderLines(g, c, drawing.ports, limits, crossings);
    int mostLines = 1;
    for (const ContractedEdge &e : c.edges)
        mostLines = std::max(mostLines, int(e.lines.size()));
    reach = mostLines / 2;
    drawing.lanes = assignLanes(c, drawing, reach, limits);
    return true;
}

} // namespace

Outcome layoutMap(const Input &input, const TLineMapPrefs &base, const Limits &limits, const Costs &costs,
                  const std::function<bool()> &cancelled)
{
    const LineGraph g = buildLineGraph(input);
    if (g.edges.empty())
        return failed(
            QCoreApplication::translate("MapLayout", "There is nothing to arrange: no line runs between two stations."),
            Failure::Input);
    const double cell = naturalCell(g);
    ContractedGraph c = contractForCell(g, cell, costs);
    Routed routed = routeNetwork(g, c, cell, costs, limits, cancelled);
    GridDrawing drawing;
    int crossings = 0, reach = 0;
    if (routed.router && !drawOnGrid(g, c, routed, costs, limits, drawing, crossings, reach)) {
        // A row of stations that finds no room on the way drawn for it (a way drawn at any
        // price may be short): every station then finds a place of its own.
        c = contract(g, std::vector<char>(g.stationIds.size(), 1));
        routed = routeNetwork(g, c, cell, costs, limits, cancelled);
        drawing = GridDrawing();
        if (routed.router && !drawOnGrid(g, c, routed, costs, limits, drawing, crossings, reach))
            return failed(QCoreApplication::translate(
                "MapLayout", "The network cannot be arranged on the raster: a row of stations finds no "
                             "room on its way."));
    }
    if (!routed.router)
        return failed(routed.result);
    const SizedMap sized = sizeMap(g, c, drawing, reach, base.LineRasterWidth, base.LineDrawWidth, limits);
    if (!sized.result)
        return failed(sized.result);

    Outcome out;
    out.layout = mapOf(g, c, drawing, sized, routed, crossings);
    // The rules a map keeps wherever it can that this one breaks, where no drawing keeps them
    // all: warnings that come with the map.
    const RuleCheck check = checkLayout(input, out.layout);
    if (!check.broken.isEmpty()) {
        Outcome wrong = failed(QCoreApplication::translate(
            "MapLayout", "The automatic layout drew a map that breaks rules no map may break:"));
        wrong.result.messages += check.broken;
        return wrong;
    }
    out.result.warnings = check.violations();
    out.layout.stats.violations = int(out.result.warnings.size());
    return out;
}

} // namespace corvetta::layout
