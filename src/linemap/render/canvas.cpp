/*
 * Implements the three canvases a line map is drawn through. PainterCanvas turns each Canvas call
 * into QPainter calls on a painter it borrows. ImageCanvas gives PainterCanvas a painter over an
 * RGB32 image that it owns. RecordingCanvas only appends each call, with its arguments, to a list.
 * Canvas::textExtent and PainterCanvas::text take their metrics from one per-thread font cache, so
 * measured and drawn text cells agree. Each method that sets hints, pens, clips or transforms
 * saves and restores the painter around them, so calls can come in any order.
 */
#include "linemap/render/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace corvetta {

// Example: 8 points · 96 / 72 = 10.67, rounded to 11 pixels. Zero or negative sizes become 1.
int CanvasFont::pixelSize() const
{
    // Sizes from a damaged file stay within what a map can show.
    return int(std::clamp(std::nearbyint(pointSize * 96.0 / 72.0), 1.0, 100000.0));
}

QFont CanvasFont::toQFont() const
{
    QFont f(family);
    f.setPixelSize(pixelSize());
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Hinting would tie glyph shapes to the screen; the map must look alike everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// A font together with the metrics built from it, keyed by the CanvasFont it came from.
struct MeasuredFont {
    CanvasFont key;
    QFont font;
    QFontMetrics metrics;
};

// A map uses three or four fonts for thousands of texts; building the font and its metrics
// once per font keeps measuring out of the drawing time. The cache is never freed, so that
// no QFont outlives the application at exit.
const MeasuredFont &measured(const CanvasFont &f)
{
    // Each thread has its own list. unique_ptr keeps each entry at a fixed address as the vector
    // grows, so a returned reference survives later insertions; it lasts until that entry is
    // evicted.
    thread_local auto *cache = new std::vector<std::unique_ptr<MeasuredFont>>();
    for (const auto &e : *cache)
        if (e->key == f)
            return *e;
    // At sixteen fonts the oldest insertion is dropped regardless of use, because a hit does not
    // move its entry.
    if (cache->size() >= 16)
        cache->erase(cache->begin());
    const QFont q = f.toQFont();
    cache->push_back(std::make_unique<MeasuredFont>(MeasuredFont{f, q, QFontMetrics(q)}));
    return *cache->back();
}

} // namespace

QSize Canvas::textExtent(const QString &text, const CanvasFont &font)
{
    const QFontMetrics &fm = measured(font).metrics;
    // These are the same metrics PainterCanvas::text uses for its background cell, so a measured
    // cell and a drawn one match.
    return {fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
}

// --- PainterCanvas -------------------------------------------------------------------------

PainterCanvas::PainterCanvas(QPainter &painter, QSize size) : m_painter(&painter), m_size(size)
{
}

void PainterCanvas::resize(int width, int height)
{
    m_size = QSize(width, height);
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill)
{
    // QRect takes inclusive corners, so the far corner is one less: (2,3)–(6,5) becomes a 4×2 box.
    // An equal x or y gives an empty box, which draws nothing.
    const QRect box(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    if (box.isEmpty())
        return;
    if (penWidth > 0) {
        // The border is the outline fill with an inset inner fill on top, so it stays inside the
        // box with hard edges. A 4×2 box with pen 1 leaves an inner height of 0; the inner
        // rectangle is then invalid and the whole box stays outline colour.
        m_painter->fillRect(box, outline);
        const QRect inner = box.adjusted(penWidth, penWidth, -penWidth, -penWidth);
        if (inner.isValid())
            m_painter->fillRect(inner, fill);
    } else {
        m_painter->fillRect(box, fill);
    }
}

void PainterCanvas::ellipse(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill)
{
    // QRectF covers the exact area, so no −1 is needed here.
    QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    if (box.isEmpty())
        return;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    if (penWidth > 0) {
        // A stroke straddles its path, so the path is inset by half the pen width to keep the
        // outer edge of the border on the box.
        const double half = penWidth / 2.0;
        QRectF stroke = box.adjusted(half, half, -half, -half);
        if (stroke.width() <= 0 || stroke.height() <= 0) {
            // Too small for a ring: the border colour fills it all.
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(outline);
            m_painter->drawEllipse(box);
        } else {
            QPen pen(outline, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            m_painter->setPen(pen);
            m_painter->setBrush(fill);
            m_painter->drawEllipse(stroke);
        }
    } else {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(fill);
        m_painter->drawEllipse(box);
    }
    m_painter->restore();
}

void PainterCanvas::polygon(const QList<QPoint> &points, const QColor &fill)
{
    // Fewer than three points enclose nothing.
    if (points.size() < 3)
        return;
    QPolygonF poly;
    for (const QPoint &p : points)
        poly << QPointF(p.x() + 0.5, p.y() + 0.5);
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(QPen(fill, 1));
    m_painter->setBrush(fill);
    m_painter->drawPolygon(poly);
    m_painter->restore();
}

void PainterCanvas::line(int x1, int y1, int x2, int y2, const QColor &color, int penWidth)
{
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(QPen(color, std::max(1, penWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The endpoints sit at pixel centres, and the width is at least 1, so a penWidth of 0 still
    // draws a one-pixel stroke.
    m_painter->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    m_painter->restore();
}

void PainterCanvas::image(int x, int y, const QImage &image)
{
    m_painter->save();
    // The clip is in the painter's current coordinates and keeps the image inside the recorded map
    // size even when the device is larger.
    m_painter->setClipRect(QRect(QPoint(0, 0), m_size));
    m_painter->drawImage(QPoint(x, y), image);
    m_painter->restore();
}

void PainterCanvas::text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
                         const std::optional<QColor> &background)
{
    const MeasuredFont &mf = measured(font);
    const QFont &qf = mf.font;
    const QFontMetrics &fm = mf.metrics;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Translating first makes (x, y) the pivot of the turn. The background is then filled in the
    // turned frame, so it turns with the text.
    m_painter->translate(x, y);
    // Screen y grows downward, so a counter-clockwise turn is a negative QPainter angle.
    if (angle != 0)
        m_painter->rotate(-double(angle));
    if (background)
        m_painter->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.ascent() + fm.descent()), *background);
    m_painter->setFont(qf);
    m_painter->setPen(color);
    // drawText takes a baseline point, so offsetting by the ascent puts the cell's top at the
    // origin.
    m_painter->drawText(QPoint(0, fm.ascent()), text);
    m_painter->restore();
}

// --- ImageCanvas ---------------------------------------------------------------------------

ImageCanvas::ImageCanvas(QSize size) : PainterCanvas(nullptr, size)
{
    // The base gets no painter. Inside this constructor, resize dispatches to ImageCanvas::resize,
    // which creates the image and the painter.
    resize(size.width(), size.height());
}

ImageCanvas::~ImageCanvas()
{
    // Ends painting while m_image still exists.
    if (m_ownPainter)
        m_ownPainter->end();
}

void ImageCanvas::resize(int width, int height)
{
    // The painter must end before m_image is replaced. The image is at least 1×1, while m_size
    // keeps the requested size.
    if (m_ownPainter)
        m_ownPainter->end();
    m_ownPainter.reset();
    m_image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    m_ownPainter = std::make_unique<QPainter>(&m_image);
    m_painter = m_ownPainter.get();
    m_size = QSize(width, height);
}

QImage ImageCanvas::image()
{
    // Ending the painter flushes pending painting into m_image. A fresh painter then resumes on
    // it, so later calls keep drawing over the same picture.
    if (m_ownPainter)
        m_ownPainter->end();
    const QImage out = m_image;
    m_ownPainter = std::make_unique<QPainter>(&m_image);
    m_painter = m_ownPainter.get();
    return out;
}

// --- RecordingCanvas -----------------------------------------------------------------------

void RecordingCanvas::resize(int width, int height)
{
    m_size = QSize(width, height);
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill)
{
    Call c;
    c.kind = Kind::Rectangle;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.color = outline, c.penWidth = penWidth, c.fill = fill;
    calls.append(c);
}

void RecordingCanvas::ellipse(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill)
{
    Call c;
    c.kind = Kind::Ellipse;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.color = outline, c.penWidth = penWidth, c.fill = fill;
    calls.append(c);
}

void RecordingCanvas::polygon(const QList<QPoint> &points, const QColor &fill)
{
    Call c;
    c.kind = Kind::Polygon;
    c.points = points, c.fill = fill;
    calls.append(c);
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2, const QColor &color, int penWidth)
{
    Call c;
    c.kind = Kind::Line;
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2, c.color = color, c.penWidth = penWidth;
    calls.append(c);
}

void RecordingCanvas::image(int x, int y, const QImage &image)
{
    Call c;
    c.kind = Kind::Image;
    // Only the image's size is kept, not its pixels.
    c.x1 = x, c.y1 = y, c.imageSize = image.size();
    calls.append(c);
}

void RecordingCanvas::text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
                           const std::optional<QColor> &background)
{
    Call c;
    c.kind = Kind::Text;
    c.x1 = x, c.y1 = y, c.text = text, c.font = font, c.color = color, c.angle = angle;
    // A text background is kept in fill, and opaque tells whether one was given.
    c.opaque = background.has_value();
    if (background)
        c.fill = *background;
    calls.append(c);
}

QList<RecordingCanvas::Call> RecordingCanvas::ofKind(Kind kind) const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == kind)
            out.append(c);
    return out;
}

} // namespace corvetta
