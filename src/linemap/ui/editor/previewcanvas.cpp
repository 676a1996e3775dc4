/*
 * A widget paints a painter's frame scaled by a view zoom and reports mouse input in map pixels; a
 * scroll area around it holds the zoom percentage. The scroll area owns the canvas and turns the
 * canvas's Ctrl+wheel steps into zoom steps. On each zoom change it resizes the canvas first, then
 * resets the scroll bars so the map point under an anchor stays where it was. While the "fitted"
 * flag is set, every resize of the view zooms to fit again.
 */
#include "linemap/ui/editor/previewcanvas.h"

#include "linemap/editor/previewpainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvetta {

PreviewCanvas::PreviewCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("iPreview"));
    // The paint event fills every rectangle it is given, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Map"));
}

void PreviewCanvas::setPainter(PreviewPainter *painter, QSize mapSize)
{
    m_painter = painter;
    m_mapSize = mapSize;
    // Resizes the widget for the new map size at the zoom already set.
    setZoom(m_zoom);
    update();
}

void PreviewCanvas::setZoom(double zoom)
{
    m_zoom = zoom;
    // The scroll area does not resize its widget, so the canvas takes its size from its own size
    // hint here; updateGeometry tells layouts that the hint changed.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize PreviewCanvas::sizeHint() const
{
    return {shownLength(m_mapSize.width(), m_zoom), shownLength(m_mapSize.height(), m_zoom)};
}

QPoint PreviewCanvas::mapPointAt(QPointF widgetPos) const
{
    // The position's pixel is taken first; its centre is then divided by the zoom and floored. At
    // zoom 2, x 5.7 gives pixel 5, and 5.5 / 2 = 2.75 gives map x 2. At zoom 0.5, pixel 3 gives
    // 3.5 / 0.5 = 7.
    const int px = int(std::floor(widgetPos.x())), py = int(std::floor(widgetPos.y()));
    return {int(std::floor((px + 0.5) / m_zoom)), int(std::floor((py + 0.5) / m_zoom))};
}

QRect PreviewCanvas::widgetRectOf(const QRect &mapRect) const
{
    if (mapRect.isEmpty())
        return {};
    // Rounds outward so every widget pixel the map rectangle touches is covered. Map x 1 to 2 at
    // zoom 1.5 gives 1.5 floored to 1, and 3 × 1.5 = 4.5 ceiled to 5.
    const int x1 = int(std::floor(mapRect.left() * m_zoom)), y1 = int(std::floor(mapRect.top() * m_zoom));
    const int x2 = int(std::ceil((mapRect.right() + 1) * m_zoom)), y2 = int(std::ceil((mapRect.bottom() + 1) * m_zoom));
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void PreviewCanvas::updateMapRect(const QRect &mapRect)
{
    // Smoothing when shown smaller reaches a pixel further.
    update(widgetRectOf(mapRect).adjusted(-2, -2, 2, 2));
}

void PreviewCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!m_painter) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    paintZoomedFrame(p, event->rect(), *m_painter, m_zoom, palette().window());
}

void PreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = mapPointAt(event->position());
    // Every press is reported, and a left press also counts as a click. Accepting the event keeps
    // it from reaching the scroll area.
    emit pressed(at, event->button());
    if (event->button() == Qt::LeftButton)
        emit clicked(at);
    event->accept();
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(mapPointAt(event->position()), event->button());
    event->accept();
}

void PreviewCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(mapPointAt(event->position()));
    event->accept();
}

void PreviewCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Without Ctrl, any part step that had built up is dropped.
        m_wheelRest = 0;
        event->ignore(); // the scroll area scrolls
        return;
    }
    // Wheel movement adds up until it makes whole steps of DefaultDeltasPerStep (120 units), and
    // the rest is kept, so small touchpad deltas still zoom. For example, 90 and then 90 make 180:
    // one step, with 60 kept. Division truncates toward zero, so −180 gives −1 step with −60 kept.
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        emit zoomWheel(steps, event->position().toPoint());
    event->accept();
}

// --- the scroll area -------------------------------------------------------------------------

PreviewScrollArea::PreviewScrollArea(QWidget *parent) : QScrollArea(parent), m_canvas(new PreviewCanvas)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidget(m_canvas);
    // The canvas keeps the size its zoom gives, not the viewport's size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    // The canvas reports wheel points in its own coordinates, and mapTo turns them into the
    // viewport coordinates that zoomBy expects as its anchor.
    connect(m_canvas, &PreviewCanvas::zoomWheel, this,
            [this](int steps, QPoint pos) { zoomBy(steps, m_canvas->mapTo(viewport(), pos)); });
}

const QList<double> &PreviewScrollArea::zoomSteps()
{
    static const QList<double> steps{5, 10, 15, 20, 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
    return steps;
}

double PreviewScrollArea::fitPercent() const
{
    const QSize map = m_canvas->mapSize();
    const QSize view = maximumViewportSize();
    if (map.isEmpty() || view.isEmpty())
        return 100;
    // The smaller of the two ratios makes both sides fit. A 1000 × 500 map in an 800 × 600 view
    // gives min(0.8, 1.2) = 0.8, which is 80 %.
    const double fit = std::min(double(view.width()) / map.width(), double(view.height()) / map.height());
    return std::clamp(std::floor(fit * 1000) / 10, 0.1, kMaxZoomPercent);
}

void PreviewScrollArea::setZoomPercent(double percent, std::optional<QPoint> viewportPos)
{
    // The lower bound is 5 %, or the fit percentage when that is smaller, so a large map can still
    // be zoomed out until it fits. A zoom requested here never counts as fitted.
    applyZoom(std::clamp(percent, std::min(kMinZoomPercent, fitPercent()), kMaxZoomPercent), viewportPos, false);
}

void PreviewScrollArea::fit()
{
    applyZoom(fitPercent(), std::nullopt, true);
}

void PreviewScrollArea::applyZoom(double percent, std::optional<QPoint> viewportPos, bool fitted)
{
    const bool wasFitted = m_fitted;
    m_fitted = fitted;
    // The fitted flag changes even when the percentage stays the same, and zoomChanged is sent so
    // listeners notice the change of flag.
    if (percent == m_percent) {
        if (fitted != wasFitted)
            emit zoomChanged(percent);
        return;
    }
    const QPoint anchor = viewportPos.value_or(viewport()->rect().center());
    const double oldZoom = m_canvas->zoom();
    // The map point under the anchor, in map pixels (not rounded).
    const double mx = (anchor.x() - m_canvas->x()) / oldZoom, my = (anchor.y() - m_canvas->y()) / oldZoom;
    m_percent = percent;
    const double zoom = percent / 100.0;
    m_canvas->setZoom(zoom);
    // The canvas already has its new size, so the scroll bars can move the same map point back
    // under the anchor: value = mx × zoom − anchor. A scroll bar clamps any value outside its
    // range.
    horizontalScrollBar()->setValue(int(std::lround(mx * zoom - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(my * zoom - anchor.y())));
    emit zoomChanged(percent);
}

void PreviewScrollArea::zoomBy(int steps, std::optional<QPoint> viewportPos)
{
    QList<double> all = zoomSteps();
    const double fitAt = fitPercent();
    // The fit percentage joins the fixed steps in sorted order unless it equals one of them, so
    // stepping passes through Fit.
    if (!all.contains(fitAt))
        all.insert(std::lower_bound(all.begin(), all.end(), fitAt) - all.begin(), fitAt);
    // The step at or next to the current percentage, then `steps` further.
    int at = 0;
    // `at` ends on the highest step at or below the current percentage, or on index 0 when every
    // step is above it.
    while (at + 1 < all.size() && all.at(at + 1) <= m_percent)
        ++at;
    // At 80 %, `at` points at 75. One step in reaches 100. One step out first moves `at` up to 100
    // and then back to 75; without that move it would reach 67.
    if (steps < 0 && all.at(at) < m_percent)
        ++at; // between two steps: one step out is the lower one
    const int target = std::clamp(at + steps, 0, int(all.size()) - 1);
    const double percent = all.at(target);
    // The new zoom counts as fitted only when the target equals the fit percentage.
    applyZoom(percent, viewportPos, percent == fitAt);
}

void PreviewScrollArea::centreOn(QPointF mapPoint)
{
    const double zoom = m_canvas->zoom();
    const QSize view = viewport()->size();
    // The scroll bars clamp these values, so a point near the map's edge cannot reach the middle.
    horizontalScrollBar()->setValue(int(std::lround(mapPoint.x() * zoom - view.width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(mapPoint.y() * zoom - view.height() / 2.0)));
}

void PreviewScrollArea::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so the viewport has its new size before fit() measures it.
    QScrollArea::resizeEvent(event);
    // The "Fit" step follows the view.
    if (m_fitted)
        fit();
}

} // namespace corvetta
