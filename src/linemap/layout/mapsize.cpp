#include "linemap/layout/mapsize.h"

#include "linemap/layout/rulecheck.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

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
    bool drawn = false;
    for (; cellRasters <= firstCell + 4 * (reach + 1); ++cellRasters) {
        geometry = drawLinesOnGrid(g, c, drawing, cellRasters * raster, raster);
        if (!geometry.ok) {
            continue;
        }
        centresAt(cellRasters * raster);
        if (lineConflicts(geometry.lines, centres, cellRasters * raster / 2, 1) == 0) {
            drawn = true;
            break;
        }
    }
    if (!drawn && !geometry.ok) {
        out.result = Result::failure(QCoreApplication::translate(
            "MapLayout", "The lines cannot be drawn side by side: the bundles of lines do not fit "
                         "between the stations."));
        return out;
    }
    if (!drawn)
        cellRasters = firstCell + 4 * (reach + 1);

    // The map's size: the drawing and a cell's margin all round, within the limits; the raster
    // (and with it everything) shrinks when it would not fit.
    const auto mapSize = [&](const QRect &bounds, int cell) {
        return QSize(bounds.right() - bounds.left() + 2 * cell, bounds.bottom() - bounds.top() + 2 * cell);
    };
    QSize size = mapSize(geometry.bounds, cellRasters * raster);
    const auto fits = [&](QSize s) {
        return s.width() <= limits.maxWidth && s.height() <= limits.maxHeight &&
               qint64(s.width()) * s.height() <= limits.maxPixels;
    };
    if (!fits(size)) {
        const double scale = std::min({double(limits.maxWidth) / size.width(), double(limits.maxHeight) / size.height(),
                                       std::sqrt(double(limits.maxPixels) / (double(size.width()) * size.height()))});
        int smaller = std::min(raster - 1, int(std::floor(raster * scale)));
        const int smallest = limits.minLineWidth + limits.rasterOverLine;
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
