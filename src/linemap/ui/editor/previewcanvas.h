#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <optional>

namespace corvetta {

class PreviewPainter;

// The editor canvas `iPreview`: the painter's frame shown at a view zoom. The zoom changes only
// what the user sees; clicks are reported in map pixels.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget *parent = nullptr);

    // The painter whose frame is shown (not owned); its map size sizes the widget.
    void setPainter(PreviewPainter *painter, QSize mapSize);
    QSize mapSize() const { return m_mapSize; }

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // How much larger the cursor is drawn into the map so that it keeps its size on screen.
    double cursorScale() const { return m_zoom < 1.0 ? 1.0 / m_zoom : 1.0; }

    // The map pixel under a point of the widget (the one whose area holds the point's pixel
    // centre), and the part of the widget that shows a part of the map.
    QPoint mapPointAt(QPointF widgetPos) const;
    QRect widgetRectOf(const QRect &mapRect) const;
    // Repaints the part of the widget that shows a part of the map.
    void updateMapRect(const QRect &mapRect);

    QSize sizeHint() const override;

signals:
    // The left mouse button went down on the map (map pixels); any button went down, was
    // released; a double click.
    void clicked(QPoint mapPoint);
    void pressed(QPoint mapPoint, Qt::MouseButton button);
    void released(QPoint mapPoint, Qt::MouseButton button);
    void doubleClicked(QPoint mapPoint);
    // Ctrl + wheel: whole steps in (positive) or out, at a point of the widget.
    void zoomWheel(int steps, QPoint widgetPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    PreviewPainter *m_painter = nullptr;
    QSize m_mapSize;
    double m_zoom = 1.0;
    int m_wheelRest = 0; // wheel movement not yet a whole step
};

// `ScrollBox1`: the scrolling area around the canvas, with the view zoom steps.
class PreviewScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewScrollArea(QWidget *parent = nullptr);

    PreviewCanvas *canvas() const { return m_canvas; }

    // The fixed steps, 5 % … 400 %; the "Fit" step goes between them.
    static const QList<double> &zoomSteps();
    static constexpr double kMinZoomPercent = 5, kMaxZoomPercent = 400;
    double zoomPercent() const { return m_percent; }
    // The zoom at which the whole map fits the view without scroll bars (a tenth of a percent,
    // rounded down), at most 400 %.
    double fitPercent() const;
    // Whether the view shows the "Fit" step: it then follows the view's size.
    bool isFitted() const { return m_fitted; }
    // Zooms to a percentage (clamped to the steps' range, the "Fit" step included), keeping the
    // map point under `viewportPos` where it is (the middle of the view when not given).
    void setZoomPercent(double percent, std::optional<QPoint> viewportPos = std::nullopt);
    // The "Fit" step.
    void fit();
    // The next step in (positive) or out, the "Fit" step among them.
    void zoomBy(int steps, std::optional<QPoint> viewportPos = std::nullopt);
    // Scrolls so that a point of the map (map pixels) stands in the middle of the view, as far
    // as the map reaches.
    void centreOn(QPointF mapPoint);

signals:
    void zoomChanged(double percent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom(double percent, std::optional<QPoint> viewportPos, bool fitted);

    PreviewCanvas *m_canvas;
    double m_percent = 100;
    bool m_fitted = false;
};

} // namespace corvetta
