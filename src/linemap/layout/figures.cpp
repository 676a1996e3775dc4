/*
 * Turns a routed grid drawing and its sized line geometry into the finished map: pixel centres of
 * stations, junction points and crossing points, the point path of each input stretch, and the
 * drawing's statistics. Grid nodes become pixels by one rule: column and row times the cell, plus
 * the map's shift. Each contracted edge's grid path is first cut at its chain stations into one
 * piece per graph edge. The pieces of each stretch are then joined end to end, so a stretch split
 * by crossing points reads as one path between two stations. Bends and the sharpest turn are
 * gathered along the paths and at nodes where shared lines pass.
 */
#include "linemap/layout/figures.h"

#include "linemap/geometry/geometry.h"
#include "linemap/layout/grid.h"
#include "linemap/layout/lineorder.h"

#include <algorithm>
#include <cmath>

namespace corvetta::layout {

MapLayout mapOf(const LineGraph &g, const ContractedGraph &c, const GridDrawing &drawing, const SizedMap &sized,
                const Routed &routed, int crossings)
{
    MapLayout map;
    map.width = sized.size.width();
    map.height = sized.size.height();
    map.raster = sized.raster;
    map.lineWidth = sized.lineWidth;
    const int cell = sized.cell, dx = sized.shift.x(), dy = sized.shift.y();
    map.cell = cell;
    map.lines = sized.geometry.lines;
    // Lines come out in ascending line id, whatever order the geometry holds them in.
    std::sort(map.lines.begin(), map.lines.end(),
              [](const DrawnLine &a, const DrawnLine &b) { return a.lineId < b.lineId; });
    // Grid node to pixel centre: with a drawing 10 wide, cell 40 and shift (5, 5), node 23 is
    // column 3, row 2 and maps to (125, 85).
    const auto centreOf = [&](int grid) {
        return QPoint((grid % drawing.width) * cell + dx, (grid / drawing.width) * cell + dy);
    };
    // Only nodes that have a grid node (stationGrid ≥ 0) appear; a junction is listed under the id
    // of the station junctionOf names, and any other placed node counts as a crossing point of
    // stretches.
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        if (drawing.stationGrid[size_t(s)] >= 0) {
            if (g.isStation(s))
                map.centres.append({g.stationIds[size_t(s)], centreOf(drawing.stationGrid[size_t(s)])});
            else if (g.isJunction(s))
                map.junctions.append(
                    {g.stationIds[size_t(g.junctionOf[size_t(s)])], centreOf(drawing.stationGrid[size_t(s)])});
            else
                map.crossings.append(centreOf(drawing.stationGrid[size_t(s)]));
        }
    // Centres are kept in ascending station id.
    std::sort(map.centres.begin(), map.centres.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    // The path of each pair of neighbouring stations: the edges' paths cut at their chains, the
    // pieces of a stretch that crosses others joined again.
    Stats &stats = map.stats;
    int bends = 0, sharpest = 0;
    std::vector<QList<QPoint>> piece(g.edges.size()); // graph edge → its points from a to b
    for (int e = 0; e < int(c.edges.size()); ++e) {
        const ContractedEdge &ce = c.edges[size_t(e)];
        const std::vector<int> &p = drawing.paths[size_t(e)];
        // The stations this edge passes from u to v: its end nodes' stations with the chain
        // between, so graph edge i of the contracted edge joins stops i and i + 1.
        std::vector<int> stops{c.nodeStation[size_t(ce.u)]};
        stops.insert(stops.end(), ce.chain.begin(), ce.chain.end());
        stops.push_back(c.nodeStation[size_t(ce.v)]);
        size_t at = 0;
        QList<QPoint> points;
        for (size_t i = 0; i < p.size(); ++i) {
            points.append(centreOf(p[i]));
            // On reaching the grid node of the next stop, the points gathered since the last stop
            // become that graph edge's piece, reversed when the edge runs the other way so every
            // piece goes from its a to its b; the next piece starts at this same point.
            if (i > 0 && at + 1 < stops.size() && p[i] == drawing.stationGrid[size_t(stops[at + 1])]) {
                const int ge = ce.graphEdges[at];
                if (g.edges[size_t(ge)].a != stops[at])
                    std::reverse(points.begin(), points.end());
                piece[size_t(ge)] = points;
                ++at;
                points = {centreOf(p[i])};
            }
            // Each interior path node whose incoming and outgoing directions differ is one bend;
            // DirectionOf gives degrees, so dividing by 45 gives the grid direction and
            // multiplying the turn steps by 45 gives degrees back.
            if (i > 0 && i + 1 < p.size()) {
                const QPoint a = centreOf(p[i - 1]), b = centreOf(p[i]), n = centreOf(p[i + 1]);
                const int d1 = DirectionOf(a.x(), a.y(), b.x(), b.y()), d2 = DirectionOf(b.x(), b.y(), n.x(), n.y());
                if (d1 != d2) {
                    ++bends;
                    sharpest = std::max(sharpest, turnSteps(d1 / 45, d2 / 45) * 45);
                }
            }
        }
    }
    // Graph edges grouped by the input stretch they came from.
    std::vector<std::vector<int>> piecesOf(g.stretchLength.size());
    for (int ge = 0; ge < int(g.edges.size()); ++ge)
        for (const int origin : g.edges[size_t(ge)].origins)
            piecesOf[size_t(origin)].push_back(ge);
    for (const std::vector<int> &pieces : piecesOf) {
        // From the station at one end through the crossing points to the station at the other.
        int at = -1;
        for (int ge : pieces)
            for (int s : {g.edges[size_t(ge)].a, g.edges[size_t(ge)].b})
                if (g.isStation(s) && (at < 0 || s < at))
                    at = s;
        EdgePath path;
        path.from = g.stationIds[size_t(at)];
        std::vector<char> used(pieces.size(), 0);
        // Each pass takes one unused piece touching the current end, turns it to start there,
        // drops its first point when the path already ends on it, and moves the end to the piece's
        // far side; pieces.size() passes are enough to chain them all.
        for (size_t k = 0; k < pieces.size(); ++k)
            for (size_t i = 0; i < pieces.size(); ++i) {
                const GraphEdge &ge = g.edges[size_t(pieces[i])];
                if (used[i] || (ge.a != at && ge.b != at))
                    continue;
                used[i] = 1;
                QList<QPoint> pts = piece[size_t(pieces[i])];
                if (ge.a != at)
                    std::reverse(pts.begin(), pts.end());
                if (!path.points.isEmpty())
                    pts.removeFirst();
                path.points += pts;
                at = ge.a == at ? ge.b : ge.a;
                break;
            }
        path.to = g.stationIds[size_t(at)];
        map.paths.append(path);
    }
    // Lines turning at stations.
    for (int n = 0; n < int(c.nodeStation.size()); ++n) {
        const std::vector<int> &inc = c.incident[size_t(n)];
        for (size_t i = 0; i < inc.size(); ++i)
            for (size_t j = i + 1; j < inc.size(); ++j) {
                const auto &li = c.edges[size_t(inc[i])].lines, &lj = c.edges[size_t(inc[j])].lines;
                std::vector<int> both;
                // The line lists are taken as sorted, as std::set_intersection needs; only pairs
                // of edges sharing a line count as a turn.
                std::set_intersection(li.begin(), li.end(), lj.begin(), lj.end(), std::back_inserter(both));
                if (both.empty())
                    continue;
                const int pi = c.edges[size_t(inc[i])].u == n ? drawing.ports[size_t(inc[i])].atU
                                                              : drawing.ports[size_t(inc[i])].atV;
                const int pj = c.edges[size_t(inc[j])].u == n ? drawing.ports[size_t(inc[j])].atU
                                                              : drawing.ports[size_t(inc[j])].atV;
                // The turn is measured from one port to the reverse of the other: ports up (0) and
                // down (4) give 0 steps, a line going straight through, while up and right (2)
                // give turnSteps(0, 6) = 2, which is 90°.
                sharpest = std::max(sharpest, turnSteps(pi, opposite(pj)) * 45);
            }
    }
    double sum = 0, most = 0;
    int drawnStations = 0;
    for (int s = 0; s < int(g.stationIds.size()); ++s) {
        const int grid = drawing.stationGrid[size_t(s)];
        if (grid < 0 || !g.isStation(s))
            continue;
        // Displacement in grid cells between a drawn station's node and its originalGeo position;
        // node (4, 2) against (3.5, 2.0) gives 0.5.
        const double d = std::hypot(grid % drawing.width - routed.originalGeo[size_t(s)].x(),
                                    grid / drawing.width - routed.originalGeo[size_t(s)].y());
        sum += d;
        most = std::max(most, d);
        ++drawnStations;
    }
    stats.stations = drawnStations;
    stats.edges = int(g.stretchLength.size());
    stats.stretchCrossings = int(map.crossings.size());
    stats.contractedEdges = int(c.edges.size());
    stats.bends = bends;
    // Zero stretches or zero drawn stations give 0 rather than a division by zero.
    stats.bendsPerEdge = stats.edges > 0 ? double(bends) / stats.edges : 0;
    stats.sharpestTurn = sharpest;
    stats.meanDisplacement = drawnStations > 0 ? sum / drawnStations : 0;
    stats.maxDisplacement = most;
    stats.lineCrossings = crossings;
    // Lines crossing where the input's stretches cross are not crossings at stations.
    for (int n = 0; n < int(c.nodeStation.size()); ++n)
        if (!g.isStation(c.nodeStation[size_t(n)]))
            stats.lineCrossings -= crossingsAt(c, drawing.ports, drawing.order, n);
    stats.order = routed.order;
    stats.searchRounds = routed.rounds;
    return map;
}

} // namespace corvetta::layout
