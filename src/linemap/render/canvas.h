#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace corvetta {

// A font as the renderer uses it: the size is in points and turns into
// round(points · 96 / 72) pixels, so that text measures the same on every device.
struct CanvasFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 8;
    bool bold = false, italic = false, underline = false, strikeOut = false;

    int pixelSize() const;
    QFont toQFont() const;
    bool operator==(const CanvasFont &) const = default;
};

// The drawing surface of a line map. Coordinates are whole pixels, origin top left, y down.
// A pixel (x, y) is the unit square with its top-left corner at (x, y); a box from
// (x1, y1) to (x2, y2) covers the pixels x1 … x2 − 1 and y1 … y2 − 1.
// Every pen is solid with round ends and joins.
class Canvas {
public:
    virtual ~Canvas() = default;

    // Makes the surface width × height pixels; content is undefined until filled.
    virtual void resize(int width, int height) = 0;
    virtual QSize size() const = 0;

    // The box filled with `fill`, its border `penWidth` pixels wide (inside the box) in `outline`.
    // penWidth 0 draws no border.
    virtual void rectangle(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) = 0;
    // The ellipse inscribed in the box, filled, with a border inside the box.
    virtual void ellipse(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) = 0;
    // A filled polygon without border through the given pixels.
    virtual void polygon(const QList<QPoint> &points, const QColor &fill) = 0;
    // A stroke from pixel (x1, y1) to pixel (x2, y2).
    virtual void line(int x1, int y1, int x2, int y2, const QColor &color, int penWidth) = 0;
    // An image at its own pixel size with its top-left corner at (x, y), cut at the edges.
    virtual void image(int x, int y, const QImage &image) = 0;
    // Text whose unturned cell has its top-left corner at (x, y), its baseline turned by
    // `angle` degrees counter-clockwise about that corner. With a background the cell is
    // filled first (opaque text); without, only the glyphs are drawn.
    virtual void text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
                      const std::optional<QColor> &background) = 0;

    // The unturned text cell: advance width × (ascent + descent) of the font. The same on
    // every canvas.
    static QSize textExtent(const QString &text, const CanvasFont &font);
};

// Paints with QPainter on any paint device (an image, an SVG generator, a PDF page). The
// device keeps its size: resize() only records the size the map is drawn at.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter &painter, QSize size);

    void resize(int width, int height) override;
    QSize size() const override { return m_size; }
    void rectangle(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) override;
    void ellipse(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) override;
    void polygon(const QList<QPoint> &points, const QColor &fill) override;
    void line(int x1, int y1, int x2, int y2, const QColor &color, int penWidth) override;
    void image(int x, int y, const QImage &image) override;
    void text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
              const std::optional<QColor> &background) override;

protected:
    PainterCanvas(QPainter *painter, QSize size) : m_painter(painter), m_size(size) {}
    QPainter *m_painter;
    QSize m_size;
};

// Paints into an image it owns; resize() makes a new image of the new size.
class ImageCanvas : public PainterCanvas {
public:
    explicit ImageCanvas(QSize size = QSize(1, 1));
    ~ImageCanvas() override;

    void resize(int width, int height) override;
    // The picture drawn so far (finishes pending painting).
    QImage image();
    using PainterCanvas::image;

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_ownPainter;
};

// Stores every call with its exact arguments, for checking what a drawing consists of.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { Rectangle, Ellipse, Polygon, Line, Image, Text };
    struct Call {
        Kind kind;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // box or end points; text and image: x1, y1
        QColor color;                       // outline / stroke / text colour
        QColor fill;                        // fill / text background
        int penWidth = 0;
        QList<QPoint> points; // polygon
        QString text;
        CanvasFont font;
        int angle = 0;
        bool opaque = false;
        QSize imageSize;
    };

    void resize(int width, int height) override;
    QSize size() const override { return m_size; }
    void rectangle(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) override;
    void ellipse(int x1, int y1, int x2, int y2, const QColor &outline, int penWidth, const QColor &fill) override;
    void polygon(const QList<QPoint> &points, const QColor &fill) override;
    void line(int x1, int y1, int x2, int y2, const QColor &color, int penWidth) override;
    void image(int x, int y, const QImage &image) override;
    void text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
              const std::optional<QColor> &background) override;

    QList<Call> calls;
    // The calls of one kind, in drawing order.
    QList<Call> ofKind(Kind kind) const;

private:
    QSize m_size;
};

} // namespace corvetta
