#include "linemap/layout/mapsize.h"

#include "linemap/layout/rulecheck.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvetta::layout {

SizedMap sizeMap(const LineGraph &g, const ContractedGraph &c, const GridDrawing &drawing, int reach, int raster,
                 int lineWidth, const Limits &limits)
{
    // The lines side by side; the cells grow until the bundles keep clear of each other.
    SizedMap out;
    raster = std::max(1, raster);
    lineWidth = std::max(1, lineWidth);
    const int firstCell = std::max(limits.minCellRasters, 2 * reach + 2);
    std::vector<QPoint> centres;
    LineGeometry geometry;
    int cellRasters = firstCell;
    const auto centresAt = [&](int cell) {
        centres.clear();
        for (int grid : drawing.stationGrid)
            if (grid >= 0)
                centres.emplace_back((grid % drawing.width) * cell, (grid / drawing.width) * cell);
    };
    const int smallest = limits.minLineWidth + limits.rasterOverLine;
    const auto mapSize = [&](const QRect &bounds, int cell) {
        return QSize(bounds.right() - bounds.left() + 2 * cell, bounds.bottom() - bounds.top() + 2 * cell);
    };
    const auto fits = [&](QSize s) {
        return s.width() <= limits.maxWidth && s.height() <= limits.maxHeight &&
               qint64(s.width()) * s.height() <= limits.maxPixels;
    };
    // Whether the drawing fits the limits once the raster is as small as it may be.
    const auto fitsAtSmallest = [&](const QRect &bounds, int cellRasters) {
        const QSize s = mapSize(bounds, cellRasters * raster);
        const double k = double(std::min(raster, smallest)) / raster;
        return fits(QSize(int(std::ceil(s.width() * k)), int(std::ceil(s.height() * k))));
    };
    // Where the bundles cannot keep clear of each other (paths drawn through others), the cells
    // grow no further than the map allows, and the drawing with the fewest conflicts is kept.
    bool drawn = false;
    int fewest = std::numeric_limits<int>::max(), bestCell = -1;
    LineGeometry best;
    for (; cellRasters <= firstCell + 4 * (reach + 1); ++cellRasters) {
        geometry = drawLinesOnGrid(g, c, drawing, cellRasters * raster, raster);
        if (!geometry.ok)
            continue;
        if (bestCell >= 0 && !fitsAtSmallest(geometry.bounds, cellRasters))
            break;
        centresAt(cellRasters * raster);
        const int conflicts =
            lineConflicts(geometry.lines, centres, cellRasters * raster / 2, bestCell < 0 ? 1 : fewest);
        if (conflicts == 0) {
            drawn = true;
            break;
        }
        if (bestCell < 0 || conflicts < fewest) {
            // The first count stops at one conflict: counted whole only once there is another to compare.
            fewest = bestCell < 0 ? std::numeric_limits<int>::max() : conflicts;
            best = geometry;
            bestCell = cellRasters;
        }
    }
    if (!drawn && bestCell >= 0) {
        geometry = best;
        cellRasters = bestCell;
    } else if (!drawn) {
        // No lanes fit the cells: the lines of each edge drawn on one run, on top of each other.
        GridDrawing stacked = drawing;
        for (std::vector<int> &lanes : stacked.lanes)
            std::fill(lanes.begin(), lanes.end(), 0);
        cellRasters = firstCell;
        geometry = drawLinesOnGrid(g, c, stacked, cellRasters * raster, raster);
        if (!geometry.ok) {
            out.result = Result::failure(QCoreApplication::translate(
                "MapLayout", "The lines cannot be drawn side by side: the bundles of lines do not fit "
                             "between the stations."));
            return out;
        }
    }

    // The map's size: the drawing and a cell's margin all round, within the limits; the raster
    // (and with it everything) shrinks when it would not fit.
    QSize size = mapSize(geometry.bounds, cellRasters * raster);
    if (!fits(size)) {
        const double scale = std::min({double(limits.maxWidth) / size.width(), double(limits.maxHeight) / size.height(),
                                       std::sqrt(double(limits.maxPixels) / (double(size.width()) * size.height()))});
        int smaller = std::min(raster - 1, int(std::floor(raster * scale)));
        while (smaller >= smallest) {
            LineGeometry again = drawLinesOnGrid(g, c, drawing, cellRasters * smaller, smaller);
            const QSize s = mapSize(again.bounds, cellRasters * smaller);
            if (again.ok && fits(s)) {
                geometry = again;
                size = s;
                raster = smaller;
                break;
            }
            --smaller;
        }
        if (smaller < smallest) {
            // Smaller cells then, at the smallest raster: bundles as wide as a cell may no
            // longer keep clear of each other, and names have less room, but the map fits.
            for (int fewer = cellRasters - 1; fewer >= 2 && smaller < smallest; --fewer) {
                LineGeometry again = drawLinesOnGrid(g, c, drawing, fewer * smallest, smallest);
                if (!again.ok) {
                    GridDrawing stacked = drawing;
                    for (std::vector<int> &lanes : stacked.lanes)
                        std::fill(lanes.begin(), lanes.end(), 0);
                    again = drawLinesOnGrid(g, c, stacked, fewer * smallest, smallest);
                }
                const QSize s = mapSize(again.bounds, fewer * smallest);
                if (again.ok && fits(s)) {
                    geometry = again;
                    size = s;
                    raster = smaller = smallest;
                    cellRasters = fewer;
                    drawn = false;
                }
            }
        }
        if (smaller < smallest) {
            const double least = double(smallest) / raster;
            out.result = Result::failure(
                QCoreApplication::translate(
                    "MapLayout", "The network needs a map of at least %1 × %2 pixels; the largest allowed is "
                                 "%3 × %4 pixels and %5 million pixels in all.")
                    .arg(int(std::ceil(size.width() * least)))
                    .arg(int(std::ceil(size.height() * least)))
                    .arg(limits.maxWidth)
                    .arg(limits.maxHeight)
                    .arg(limits.maxPixels / 1000000.0, 0, 'g', 3));
            return out;
        }
        lineWidth = std::min(lineWidth, raster - limits.rasterOverLine);
    }
    const int cell = cellRasters * raster;
    const int dx = cell - geometry.bounds.left(), dy = cell - geometry.bounds.top();
    translateLines(geometry.lines, dx, dy);
    out.sideBySide = drawn;
    out.geometry = std::move(geometry);
    out.size = size;
    out.raster = raster;
    out.lineWidth = lineWidth;
    out.cell = cell;
    out.shift = QPoint(dx, dy);
    return out;
}

} // namespace corvetta::layout
