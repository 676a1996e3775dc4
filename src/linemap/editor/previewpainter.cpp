/*
 * Draws the editor's canvas from a MapScene in cached layers and shrinks it for the widget, and
 * also checks a map's size and writes its image. PreviewPainter keeps a base image (background,
 * raster, lines and labels, leaving out the open line), a transparent station layer, and a frame.
 * The frame is the base with the open line's working sections, the station layer, the open line's
 * stations, the swap hint, the markers and an inverted cursor drawn over it. Setters only clear
 * the validity flags of the layers they touch, and frame() recomposes what is stale when asked.
 * Each compose raises a serial, which scaledFrame() compares to tell a full rescale from one of
 * just the region the cursor dirtied.
 */
#include "linemap/editor/previewpainter.h"

#include "storage/maprows.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvetta {

namespace {

QSize canvasSize(const MapScene &scene)
{
    // Measured with default settings, so the canvas size does not change with the view switches.
    // Each side is at least 1, because a zero side would make a null image.
    const QSize s = drawnSize(scene, RenderSettings());
    return {std::max(1, s.width()), std::max(1, s.height())};
}

RenderSettings settingsFor(TShowElements show)
{
    RenderSettings s;
    s.show = show;
    return s;
}

// The smallest box holding every pixel that is not fully transparent.
QRect paintedBounds(const QImage &image)
{
    // The box starts inverted. If no pixel is painted, bottom stays -1 and an empty QRect comes
    // back.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Each row is read as 32-bit pixels, which matches the premultiplied ARGB32 station layer
        // it is used on.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // Example: painted pixels only at (7,2) and (3,5) give top 2, bottom 5, left 3 and right 7, a
    // 5 × 4 box.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int scaled(int v, double scale)
{
    // Scales below 1 count as 1, so cursor sizes never shrink below their map size; for example 3
    // at scale 2.4 gives lround(7.2) = 7.
    return int(std::lround(v * std::max(1.0, scale)));
}

int cursorPenWidth(double scale)
{
    return std::max(1, scaled(3, scale));
}

// The stored map without a line open, as the layers would draw it with these switches. A
// background picture that cannot be read leaves the background colour, the map is drawn on it,
// and the result says why.
DrawResult drawStoredMap(const MapScene &scene, TShowElements show, Canvas &canvas, int skipLineId)
{
    const RenderSettings settings = settingsFor(show);
    // The background is always drawn; the raster and the lines follow their SHOW_ flags.
    const DrawResult bg = drawBackground(scene, settings, canvas);
    if (show & SHOW_RASTER)
        drawRaster(scene, settings, canvas);
    if (show & SHOW_LINES) {
        drawLines(scene, settings, canvas, skipLineId);
        // A skipLineId of 0 or below draws every line's labels; otherwise the skipped line's
        // labels are left out too, since the overlay draws them.
        drawLineLabels(scene, settings, canvas, skipLineId > 0 ? LineFilter::allBut(skipLineId) : LineFilter::all());
    }
    return bg;
}

bool sameRows(const Table &a, const Table &b)
{
    // A different count of fields makes the tables differ even when both have no rows.
    if (a.rowCount() != b.rowCount() || a.fields().size() != b.fields().size())
        return false;
    for (int r = 0; r < a.rowCount(); ++r)
        if (a.row(r) != b.row(r))
            return false;
    return true;
}

// Whether two tables of station text rows hold the same rows for every line but `lineId`.
bool sameRowsOfOtherLines(const Table &a, const Table &b, int lineId)
{
    const auto others = [lineId](const Table &t) {
        // The LineID column is looked up in each table on its own.
        const int fLine = t.fieldIndex(QStringLiteral("LineID"));
        QList<Row> out;
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intAt(r, fLine) != lineId)
                out.append(t.row(r));
        return out;
    };
    // The rows are compared in order, so reordered rows of other lines count as a change.
    return a.fields().size() == b.fields().size() && others(a) == others(b);
}

} // namespace

CanvasFont swapHintFont(const TLineMapPrefs &prefs)
{
    CanvasFont f;
    // The family is taken only when the station font names one; the size is always 10 points.
    if (!prefs.StationFont.name.trimmed().isEmpty())
        f.family = prefs.StationFont.name;
    f.pointSize = 10;
    return f;
}

bool PreviewOverlay::operator==(const PreviewOverlay &o) const
{
    // Stations compare by line, section, station and position only, so a change in their other
    // fields does not make two overlays differ.
    const auto sameRows = [](const QList<StationRow> &a, const QList<StationRow> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StationRow &x, const StationRow &y) {
            return x.LineID == y.LineID && x.SectionID == y.SectionID && x.StationID == y.StationID && x.X == y.X &&
                   x.Y == y.Y;
        });
    };
    return openLineId == o.openLineId && sections == o.sections && sectionColors == o.sectionColors &&
           lineColor == o.lineColor && lineWidth == o.lineWidth && hasRun == o.hasRun && runStart == o.runStart &&
           runEnd == o.runEnd && sameRows(stations, o.stations) && markers == o.markers &&
           markerHalfSize == o.markerHalfSize && swapHint == o.swapHint;
}

PreviewPainter::PreviewPainter(MapScene scene) : m_scene(std::move(scene))
{
}

void PreviewPainter::setScene(MapScene scene)
{
    m_scene = std::move(scene);
    // The open line's working copy goes into the new scene in place of its stored drawing.
    const PreviewOverlay overlay = m_overlay;
    m_overlay = PreviewOverlay();
    m_stored.reset();
    m_stationPrefs.reset();
    m_multiStationPrefs.reset();
    m_labelsRead = false;
    setOverlay(overlay);
    invalidateLayers();
}

void PreviewPainter::setTextRows(const Tdm1 &dm, const MapRows &rows)
{
    // Station names of every line resolve through these rows; the open line's are drawn
    // with each frame, the other lines' in the station layer.
    if (!m_stationPrefs || !sameRows(*m_stationPrefs, rows.stationPrefs)) {
        // The open line's rows only place the names drawn with each frame.
        if (!m_stationPrefs || !sameRowsOfOtherLines(*m_stationPrefs, rows.stationPrefs, m_layerLine))
            m_stationsValid = false;
        m_scene.setStationTextRows(rows.stationPrefs);
        m_stationPrefs = rows.stationPrefs;
        m_frameValid = false;
    }
    if (!m_multiStationPrefs || !sameRows(*m_multiStationPrefs, rows.multiStationPrefs)) {
        m_scene.setMultiStationRows(rows.multiStationPrefs);
        m_multiStationPrefs = rows.multiStationPrefs;
        // Multi-station rows can touch any line, so both the station layer and the frame go stale.
        m_stationsValid = m_frameValid = false;
    }
    // The open line's labels are drawn with each frame, the other lines' in the base layer.
    QHash<int, SceneLineLabel> before;
    for (const SceneLine &l : m_scene.lines())
        before.insert(l.LineID, l.label);
    m_scene.reloadLineLabels(dm);
    for (const SceneLine &l : m_scene.lines()) {
        const auto it = before.constFind(l.LineID);
        // On the first call (m_labelsRead false) every line counts as changed. Later, only a line
        // whose label differs from its snapshot invalidates the frame, and it invalidates the base
        // only if it is not the open line.
        if (m_labelsRead && it != before.constEnd() && *it == l.label)
            continue;
        m_frameValid = false;
        if (l.LineID != m_layerLine)
            m_baseValid = false;
    }
    m_labelsRead = true;
}

void PreviewPainter::setShow(TShowElements show)
{
    if (show == m_show)
        return;
    m_show = show;
    invalidateLayers();
}

void PreviewPainter::setOverlay(const PreviewOverlay &overlay)
{
    // An equal overlay changes nothing, so repeated calls cost no redraw.
    if (overlay == m_overlay)
        return;
    // When another line opens, the line that was open gets its stored sections and style back. If
    // it had none stored, it was not in the scene when opened and is removed. The scene's drawing
    // of the new line is kept for the moment it closes.
    if (overlay.openLineId != m_overlay.openLineId) {
        // The line that was open gets its stored drawing back; the one opened now is kept.
        if (m_overlay.openLineId > 0) {
            if (m_stored) {
                m_scene.setLineSections(m_stored->LineID, m_stored->sections);
                m_scene.setLineStyle(m_stored->LineID, m_stored->color, m_stored->width);
            } else {
                m_scene.removeLine(m_overlay.openLineId);
            }
        }
        m_stored.reset();
        if (overlay.openLineId > 0)
            if (const SceneLine *l = m_scene.line(overlay.openLineId))
                m_stored = *l;
    }
    // On every change the working sections and style go into the scene, so the labels drawn per
    // frame follow them.
    if (overlay.openLineId > 0) {
        m_scene.setLineSections(overlay.openLineId, sceneSectionsOf(overlay.sections));
        m_scene.setLineStyle(overlay.openLineId, overlay.lineColor, overlay.lineWidth);
    }
    m_overlay = overlay;
    // The base and station layers leave out m_layerLine, so they need redrawing only when the open
    // line changes.
    if (overlay.openLineId != m_layerLine) {
        m_baseValid = m_stationsValid = false;
        m_layerLine = overlay.openLineId;
    }
    m_frameValid = false;
}

QRect PreviewPainter::cursorBounds(const PreviewCursor &cursor, double scale)
{
    if (!cursor.visible)
        return {};
    // Example: legs 5 at scale 2 give 10, plus a pen of 6 gives a reach of 16, so a 33 × 33 box
    // around the position.
    const int reach = scaled(cursor.legs, scale) + cursorPenWidth(scale);
    return QRect(cursor.pos.x() - reach, cursor.pos.y() - reach, 2 * reach + 1, 2 * reach + 1);
}

QRect PreviewPainter::setCursor(const PreviewCursor &cursor, double scale)
{
    // A zoomed-out view keeps its cursor at scale 1, as scaled() does.
    scale = std::max(1.0, scale);
    if (cursor == m_cursor && scale == m_cursorScale)
        return {};
    QRect changed;
    // With a stale frame nothing is drawn and an empty rectangle comes back, since compose() draws
    // the new cursor itself.
    if (m_frameValid) {
        // Inverting again at the old place takes the old cursor away.
        if (m_cursor.visible) {
            drawInvertingCursor(m_frame, m_cursor, m_cursorScale);
            changed = cursorBounds(m_cursor, m_cursorScale);
        }
        if (cursor.visible) {
            drawInvertingCursor(m_frame, cursor, scale);
            changed |= cursorBounds(cursor, scale);
        }
        // The touched area, clipped to the frame, is remembered so that scaledFrame() rescales
        // only that part.
        m_scaledDirty |= changed & m_frame.rect();
    }
    m_cursor = cursor;
    m_cursorScale = scale;
    return changed;
}

void PreviewPainter::invalidateLayers()
{
    m_baseValid = m_stationsValid = m_frameValid = false;
}

void PreviewPainter::drawBase()
{
    m_base = QImage(canvasSize(m_scene), QImage::Format_RGB32);
    QPainter p(&m_base);
    PainterCanvas canvas(p, m_base.size());
    const DrawResult drawn = drawStoredMap(m_scene, m_show, canvas, m_layerLine);
    // A picture that failed leaves its message in m_pictureError; a later good draw clears it.
    m_pictureError = drawn.ok ? QString() : drawn.message();
    m_baseValid = true;
}

void PreviewPainter::drawStationLayer()
{
    m_stations = QImage(canvasSize(m_scene), QImage::Format_ARGB32_Premultiplied);
    // It starts transparent, so that only the stations cover the frame when it is laid over it.
    m_stations.fill(Qt::transparent);
    {
        QPainter p(&m_stations);
        PainterCanvas canvas(p, m_stations.size());
        drawStations(m_scene, settingsFor(m_show), canvas, m_layerLine);
    }
    // Only the part with stations on it is laid over each frame.
    m_stationBounds = paintedBounds(m_stations);
    m_stationsValid = true;
}

void PreviewPainter::drawOverlay(Canvas &canvas) const
{
    const PreviewOverlay &o = m_overlay;
    if (o.openLineId <= 0)
        return;
    const QList<SceneSection> sections = sceneSectionsOf(o.sections);
    // Each section is drawn alone so that it can take its own colour. A section without one falls
    // back to the line colour.
    for (int i = 0; i < sections.size(); ++i)
        drawSections(canvas, {sections.at(i)}, o.sectionColors.value(i, o.lineColor), o.lineWidth, 1.0);
    // The run being drawn, if there is one, is drawn as one more section in the line colour.
    if (o.hasRun) {
        SceneSection run;
        run.StartX = o.runStart.x();
        run.StartY = o.runStart.y();
        run.EndX = o.runEnd.x();
        run.EndY = o.runEnd.y();
        drawSections(canvas, {run}, o.lineColor, o.lineWidth, 1.0);
    }
    // Only the open line's labels; the base holds the other lines'.
    drawLineLabels(m_scene, settingsFor(m_show), canvas, LineFilter::only(o.openLineId));
}

void PreviewPainter::compose()
{
    // The layers come first. Then the frame starts as a copy of the base and each part is drawn
    // over the one before, with the cursor last so that it inverts everything under it.
    if (!m_baseValid)
        drawBase();
    if (!m_stationsValid)
        drawStationLayer();
    m_frame = m_base;
    {
        QPainter p(&m_frame);
        PainterCanvas canvas(p, m_frame.size());
        drawOverlay(canvas);
        if (m_stationBounds.isValid())
            p.drawImage(m_stationBounds.topLeft(), m_stations, m_stationBounds);
        const RenderSettings settings = settingsFor(m_show);
        for (const StationRow &row : m_overlay.stations)
            drawSingleStation(m_scene, settings, canvas, row);
        if (const std::optional<SwapQuestion> &q = m_overlay.swapHint) {
            const CanvasFont font = swapHintFont(m_scene.prefs());
            canvas.text(q->firstAt.x(), q->firstAt.y(), q->firstName, font, Qt::red, 0, std::nullopt);
            canvas.text(q->lastAt.x(), q->lastAt.y(), q->lastName, font, Qt::red, 0, std::nullopt);
        }
        // Example: a half size of 3 at (10,10) gives a square from 7 to 13 on each axis.
        const int m = m_overlay.markerHalfSize;
        for (const QPoint &pt : m_overlay.markers)
            canvas.rectangle(pt.x() - m, pt.y() - m, pt.x() + m, pt.y() + m, Qt::black, 1, Qt::red);
    }
    if (m_cursor.visible)
        drawInvertingCursor(m_frame, m_cursor, m_cursorScale);
    m_frameValid = true;
    // The new serial tells scaledFrame() that the whole frame changed.
    ++m_frameSerial;
}

const QImage &PreviewPainter::frame()
{
    // Any stale layer forces a recompose, not just a stale frame.
    if (!m_frameValid || !m_baseValid || !m_stationsValid)
        compose();
    return m_frame;
}

const QImage &PreviewPainter::scaledFrame(double zoom)
{
    const QImage &full = frame();
    // A new frame, another zoom or no copy yet rebuilds the whole reduced image. Otherwise only
    // the rectangles the cursor touched since the last call are scaled again.
    if (m_scaledSerial != m_frameSerial || m_scaledZoom != zoom || m_scaled.isNull()) {
        m_scaled = QImage(std::max(1, shownLength(full.width(), zoom)), std::max(1, shownLength(full.height(), zoom)),
                          QImage::Format_RGB32);
        scaleDown(full, zoom, m_scaled, m_scaled.rect());
        m_scaledSerial = m_frameSerial;
        m_scaledZoom = zoom;
    } else {
        for (const QRect &r : m_scaledDirty)
            scaleDown(full, zoom, m_scaled, shownRect(r, zoom));
    }
    // Cleared either way, since a full rebuild covers those rectangles too.
    m_scaledDirty = QRegion();
    return m_scaled;
}

int shownLength(int mapLength, double zoom)
{
    // The small epsilon keeps a product that is whole but for rounding from gaining a pixel; 1000
    // pixels at zoom 0.3 give 300 even if the product lands a hair above.
    return int(std::ceil(mapLength * zoom - 1e-9));
}

QRect shownRect(const QRect &mapRect, double zoom)
{
    if (mapRect.isEmpty())
        return {};
    // The rectangle is rounded outward, so every shown pixel the map rectangle touches is
    // included; map x 3 to 5 at zoom 0.5 give shown x 1 to 2.
    const int x1 = int(std::floor(mapRect.left() * zoom)), y1 = int(std::floor(mapRect.top() * zoom));
    const int x2 = int(std::ceil((mapRect.right() + 1) * zoom)), y2 = int(std::ceil((mapRect.bottom() + 1) * zoom));
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

void scaleDown(const QImage &source, double zoom, QImage &target, const QRect &area)
{
    const QRect todo = area & target.rect();
    if (todo.isEmpty() || source.isNull() || zoom <= 0)
        return;
    const int sw = source.width(), sh = source.height();
    // The source pixels [first, end) a shown pixel covers: at least one, never past the edge.
    const auto span = [zoom](int t, int size) {
        const int first = std::min(size - 1, int(std::floor(t / zoom + 1e-9)));
        const int end = std::clamp(int(std::floor((t + 1) / zoom + 1e-9)), first + 1, size);
        return std::pair{first, end};
    };
    // The column spans are worked out once for the area and used on every row.
    std::vector<std::pair<int, int>> columns(size_t(todo.width()));
    for (int tx = todo.left(); tx <= todo.right(); ++tx)
        columns[size_t(tx - todo.left())] = span(tx, sw);
    std::vector<quint32> red(size_t(todo.width())), green(red.size()), blue(red.size());
    for (int ty = todo.top(); ty <= todo.bottom(); ++ty) {
        const auto [y0, y1] = span(ty, sh);
        std::fill(red.begin(), red.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        std::fill(blue.begin(), blue.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (size_t i = 0; i < columns.size(); ++i) {
                quint32 r = 0, g = 0, b = 0;
                for (int x = columns[i].first; x < columns[i].second; ++x) {
                    r += qRed(line[x]);
                    g += qGreen(line[x]);
                    b += qBlue(line[x]);
                }
                red[i] += r;
                green[i] += g;
                blue[i] += b;
            }
        }
        QRgb *out = reinterpret_cast<QRgb *>(target.scanLine(ty)) + todo.left();
        const quint32 rows = quint32(y1 - y0);
        for (size_t i = 0; i < columns.size(); ++i) {
            const quint32 n = rows * quint32(columns[i].second - columns[i].first);
            // Each shown pixel is the box average of its source pixels, rounded to nearest by
            // adding n / 2 before dividing. Alpha is not read, and the output is opaque.
            out[i] = qRgb(int((red[i] + n / 2) / n), int((green[i] + n / 2) / n), int((blue[i] + n / 2) / n));
        }
    }
}

void paintZoomedFrame(QPainter &p, const QRect &area, PreviewPainter &painter, double zoom, const QBrush &outside)
{
    // Below zoom 1 the reduced copy is drawn, at 1 or above the full frame.
    const QImage &frame = zoom < 1.0 ? painter.scaledFrame(zoom) : painter.frame();
    if (zoom <= 1.0) {
        // One shown pixel a map pixel (or the scaled copy's pixel).
        p.drawImage(area.topLeft(), frame, area);
    } else {
        // The map area under the widget rectangle is widened by a pixel each way, so that pixels
        // partly in view at the edges are drawn, then clipped to the frame.
        const QRect source = QRectF(area.x() / zoom, area.y() / zoom, area.width() / zoom, area.height() / zoom)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1) &
                             frame.rect();
        // The target is that source rectangle scaled back up, and the clip trims what overhangs
        // the area.
        const QRectF target(source.x() * zoom, source.y() * zoom, source.width() * zoom, source.height() * zoom);
        p.save();
        p.setClipRect(area);
        // Enlarged pixels stay sharp.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, frame, source);
        p.restore();
    }
    // Whatever the map does not cover (a map smaller than the widget).
    const QSize mapSize = painter.frame().size();
    // Example: a 400-pixel-wide map at zoom 0.5 covers 200 shown pixels, and the rest of the area
    // is filled with the `outside` brush.
    const QRect covered(0, 0, shownLength(mapSize.width(), zoom), shownLength(mapSize.height(), zoom));
    const QRegion rest = QRegion(area) - QRegion(covered);
    for (const QRect &r : rest)
        p.fillRect(r, outside);
}

QImage PreviewPainter::mapImage() const
{
    // Drawn afresh with the default switches and no line skipped, then all stations. The overlay,
    // markers and cursor never reach this image.
    QImage image(canvasSize(m_scene), QImage::Format_RGB32);
    QPainter p(&image);
    PainterCanvas canvas(p, image.size());
    drawStoredMap(m_scene, kEditorDefaultShow, canvas, -1);
    drawStations(m_scene, settingsFor(kEditorDefaultShow), canvas);
    p.end();
    return image;
}

QString editorMapSizeProblem(const QString &mapName, int width, int height)
{
    // Sides that are not positive are refused first. Too long a side, or too many pixels, is
    // refused next, with the product taken in 64 bits so that large sides cannot overflow int.
    if (width < 1 || height < 1)
        return QCoreApplication::translate("MapEditor",
                                           "The line map %1 cannot be edited: its size of %2 × %3 pixels is damaged.")
            .arg(mapName)
            .arg(width)
            .arg(height);
    if (width > kLargestMapSide || height > kLargestMapSide || qint64(width) * height > kMaxEditorMapPixels)
        return QCoreApplication::translate("MapEditor",
                                           "The line map %1 cannot be edited: at %2 × %3 pixels it is too "
                                           "large (a map has at most %4 pixels a side and %5 pixels in all).")
            .arg(mapName)
            .arg(width)
            .arg(height)
            .arg(kLargestMapSide)
            .arg(kMaxEditorMapPixels);
    // An empty text means the size can be edited.
    return QString();
}

void drawInvertingCursor(QImage &image, const PreviewCursor &cursor, double scale)
{
    if (!cursor.visible || image.isNull())
        return;
    const int x = cursor.pos.x(), y = cursor.pos.y();
    const int leg = scaled(cursor.legs, scale);
    // One path for both strokes, so that the pixels where they cross are inverted once.
    QPainterPath path;
    if (cursor.diagonal) {
        path.moveTo(x - leg, y - leg);
        path.lineTo(x + leg, y + leg);
        path.moveTo(x - leg, y + leg);
        path.lineTo(x + leg, y - leg);
    } else {
        path.moveTo(x - leg, y);
        path.lineTo(x + leg, y);
        path.moveTo(x, y - leg);
        path.lineTo(x, y + leg);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // NOT(source XOR destination) is its own inverse, so drawing the same cursor twice gives the
    // pixels back, which setCursor() relies on.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Pixel centres: a stroke along y = c covers the pixels of row c.
    p.translate(0.5, 0.5);
    p.strokePath(path, QPen(toQColor(cursor.color), cursorPenWidth(scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QString lineMapImagePath(const QString &projectDirectory, int lineMapId)
{
    // For example images/line_map_7.jpg inside the project folder.
    return QDir(projectDirectory).filePath(QStringLiteral("images/line_map_%1.jpg").arg(lineMapId));
}

Result SaveLineMapImage(const QImage &image, const QString &projectDirectory, int lineMapId)
{
    const QString path = lineMapImagePath(projectDirectory, lineMapId);
    const QString message =
        QCoreApplication::translate("MapEditor", "Error saving the file %1").arg(QDir::toNativeSeparators(path));
    // No image or no project folder fails at once, with the same text a failed write gives.
    if (image.isNull() || projectDirectory.isEmpty())
        return Result::failure(message);
    // A folder that cannot be made shows in the write, with the system's reason.
    QDir().mkpath(QDir(projectDirectory).filePath(QStringLiteral("images")));
    const Result written = writeFileAtomically(path, [&image](QIODevice &file) {
        QImageWriter writer(&file, "jpg");
        writer.setQuality(90);
        // Converted to RGB32, since JPEG keeps no alpha.
        return writer.write(image.convertToFormat(QImage::Format_RGB32)) ? Result::success()
                                                                         : Result::failure(writer.errorString());
    });
    return written ? Result::success() : Result::failure(written.because(message));
}

} // namespace corvetta
