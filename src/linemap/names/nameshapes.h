#pragma once

// The shapes a name must keep clear of, in continuous map coordinates (a pixel (x, y) is the
// unit square from (x, y) to (x + 1, y + 1)): a text cell turned about its corner, a line's
// stroke with its round ends, a station symbol, a box.
//
// Each is a convex outline of up to four corners (one corner: a point, two: a segment, four:
// a quadrangle) widened on every side by a radius, so that one distance function serves
// every pair.

#include "linemap/render/placement.h"

#include <QPointF>
#include <QRectF>

#include <array>

namespace corvetta {

struct NameShape {
    std::array<QPointF, 4> corners{};
    int count = 0;        // 1, 2 or 4
    double radius = 0;    // widening on every side
    bool upright = false; // a box with edges along the axes (corners: top left, top right, ...)
    // A rectangle (a box or a text cell): its corners are corners[0] + w·u, + w·u + h·v and
    // + h·v, with u and v unit vectors at right angles.
    bool rectangle = false;
    QPointF u{1, 0}, v{0, 1};
    double width = 0, height = 0;

    // The smallest box around the shape, radius included.
    const QRectF &bounds() const { return m_box; }
    NameShape translated(double dx, double dy) const;

    static NameShape point(QPointF centre, double radius);
    static NameShape segment(QPointF a, QPointF b, double radius);
    static NameShape box(const QRectF &rect);
    // The text cell of a placement, turned by its angle about its origin.
    static NameShape text(const TextPlacement &place);
    // A stroke from pixel (x1, y1) to pixel (x2, y2), `width` pixels wide, with round ends:
    // the pen runs through the pixels' centres.
    static NameShape stroke(int x1, int y1, int x2, int y2, int width);

    // Measures the box again after the corners or the radius were changed.
    void update();

private:
    QRectF m_box;
};

// Whether two boxes share more than an edge (a first look before measuring shapes).
inline bool boxesMeet(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// The gap between two shapes; 0 when they touch or overlap.
double shapeDistance(const NameShape &a, const NameShape &b);
// Whether the gap between two shapes is less than `gap` (cheaper than measuring it).
bool shapesCloserThan(const NameShape &a, const NameShape &b, double gap);

} // namespace corvetta
