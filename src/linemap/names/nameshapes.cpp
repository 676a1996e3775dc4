#include "linemap/names/nameshapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvetta {

namespace {

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Squared distances: the root is taken once, at the end.
double pointSegmentDistance2(QPointF p, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
    const double ex = p.x() - (a.x() + t * dx), ey = p.y() - (a.y() + t * dy);
    return ex * ex + ey * ey;
}

bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double segmentDistance2(QPointF a, QPointF b, QPointF c, QPointF d)
{
    if (segmentsCross(a, b, c, d))
        return 0;
    return std::min({pointSegmentDistance2(a, c, d), pointSegmentDistance2(b, c, d), pointSegmentDistance2(c, a, b),
                     pointSegmentDistance2(d, a, b)});
}

// Whether a point lies inside (or on) a convex quadrangle, whichever way round it runs.
bool contains(const NameShape &s, QPointF p)
{
    if (s.count < 4)
        return false;
    bool neg = false, pos = false;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(s.corners[i], s.corners[(i + 1) % 4], p);
        neg = neg || c < 0;
        pos = pos || c > 0;
    }
    return !(neg && pos);
}

// The edges of a shape: none for a point (its corner stands for itself), one for a segment,
// four for a quadrangle.
int edgeCount(const NameShape &s)
{
    return s.count == 4 ? 4 : 1;
}
std::pair<QPointF, QPointF> edge(const NameShape &s, int i)
{
    if (s.count == 1)
        return {s.corners[0], s.corners[0]};
    if (s.count == 2)
        return {s.corners[0], s.corners[1]};
    return {s.corners[i], s.corners[(i + 1) % 4]};
}

} // namespace

void NameShape::update()
{
    if (count == 0) {
        m_box = QRectF();
        return;
    }
    double x1 = corners[0].x(), y1 = corners[0].y(), x2 = x1, y2 = y1;
    for (int i = 1; i < count; ++i) {
        x1 = std::min(x1, corners[i].x());
        y1 = std::min(y1, corners[i].y());
        x2 = std::max(x2, corners[i].x());
        y2 = std::max(y2, corners[i].y());
    }
    m_box = QRectF(QPointF(x1 - radius, y1 - radius), QPointF(x2 + radius, y2 + radius));
}

NameShape NameShape::translated(double dx, double dy) const
{
    NameShape s = *this;
    for (int i = 0; i < count; ++i)
        s.corners[i] += QPointF(dx, dy);
    s.m_box.translate(dx, dy);
    return s;
}

NameShape NameShape::point(QPointF centre, double radius)
{
    NameShape s;
    s.corners[0] = centre;
    s.count = 1;
    s.radius = radius;
    s.update();
    return s;
}

NameShape NameShape::segment(QPointF a, QPointF b, double radius)
{
    NameShape s;
    s.corners[0] = a;
    s.corners[1] = b;
    s.count = 2;
    s.radius = radius;
    s.update();
    return s;
}

NameShape NameShape::box(const QRectF &r)
{
    NameShape s;
    s.corners = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    s.count = 4;
    s.upright = s.rectangle = true;
    s.width = r.width();
    s.height = r.height();
    s.update();
    return s;
}

NameShape NameShape::text(const TextPlacement &place)
{
    const double w = place.cell.width(), h = place.cell.height();
    const QPointF o = place.origin;
    if (place.angle % 360 == 0)
        return box(QRectF(o, QSizeF(w, h)));
    // Screen y grows downward: a counter-clockwise turn takes (dx, dy) to
    // (dx·cos a + dy·sin a, −dx·sin a + dy·cos a), as the renderer turns the text.
    // The turns names take (multiples of 45°) exactly, others by the library.
    double c = 0, sn = 0;
    const int turn = ((place.angle % 360) + 360) % 360;
    if (turn % 45 == 0) {
        static const double h = std::sqrt(0.5);
        static const double cosines[8] = {1, h, 0, -h, -1, -h, 0, h};
        c = cosines[turn / 45];
        sn = cosines[(turn / 45 + 6) % 8];
    } else {
        const double a = place.angle * M_PI / 180.0;
        c = std::cos(a);
        sn = std::sin(a);
    }
    const auto turned = [&](double dx, double dy) { return o + QPointF(dx * c + dy * sn, -dx * sn + dy * c); };
    NameShape s;
    s.corners = {turned(0, 0), turned(w, 0), turned(w, h), turned(0, h)};
    s.count = 4;
    s.rectangle = true;
    s.u = QPointF(c, -sn);
    s.v = QPointF(sn, c);
    s.width = w;
    s.height = h;
    s.update();
    return s;
}

NameShape NameShape::stroke(int x1, int y1, int x2, int y2, int width)
{
    return segment(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5), std::max(1, width) / 2.0);
}

namespace {

// The squared gap between the box (x1, y1)–(x2, y2) and the segment p–q (a point when p = q).
double boxSegmentDistance2(double x1, double y1, double x2, double y2, QPointF p, QPointF q)
{
    const auto pointToBox2 = [&](QPointF v) {
        const double dx = std::max({x1 - v.x(), 0.0, v.x() - x2}), dy = std::max({y1 - v.y(), 0.0, v.y() - y2});
        return dx * dx + dy * dy;
    };
    // Does the segment run through the box? Clip it to the box's slabs: every point p + t·d
    // with t·pk <= qk for the four edges.
    double t0 = 0, t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const auto clip = [&](double pk, double qk) {
        if (pk == 0)
            return qk >= 0;
        const double t = qk / pk;
        if (pk < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (clip(-dx, p.x() - x1) && clip(dx, x2 - p.x()) && clip(-dy, p.y() - y1) && clip(dy, y2 - p.y()))
        return 0;
    double d2 = std::min(pointToBox2(p), pointToBox2(q));
    if (p != q)
        for (const QPointF c : {QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2)})
            d2 = std::min(d2, pointSegmentDistance2(c, p, q));
    return d2;
}

// The squared gap between a rectangle and a point or segment, measured in the rectangle's own
// frame, where it is an upright box.
double rectangleDistance2(const NameShape &r, const NameShape &other)
{
    const QPointF o = r.corners[0];
    const auto local = [&](QPointF p) {
        const QPointF d = p - o;
        return QPointF(d.x() * r.u.x() + d.y() * r.u.y(), d.x() * r.v.x() + d.y() * r.v.y());
    };
    const QPointF p = local(other.corners[0]);
    const QPointF q = other.count == 2 ? local(other.corners[1]) : p;
    return boxSegmentDistance2(0, 0, r.width, r.height, p, q);
}

// Whether two rectangles come closer than `gap`, one of them turned: on none of their four edge
// directions are they `gap` apart. Near corners this counts a little more as close than the
// exact gap does, never less.
bool rectanglesCloserThan(const NameShape &a, const NameShape &b, double gap)
{
    for (const QPointF axis : {a.u, a.v, b.u, b.v}) {
        double minA = std::numeric_limits<double>::max(), maxA = -minA, minB = minA, maxB = -minA;
        for (int i = 0; i < 4; ++i) {
            const double pa = a.corners[i].x() * axis.x() + a.corners[i].y() * axis.y();
            const double pb = b.corners[i].x() * axis.x() + b.corners[i].y() * axis.y();
            minA = std::min(minA, pa);
            maxA = std::max(maxA, pa);
            minB = std::min(minB, pb);
            maxB = std::max(maxB, pb);
        }
        if (minB - maxA >= gap || minA - maxB >= gap)
            return false;
    }
    return true;
}

// The squared gap between the outlines (radii left out), stopping as soon as it is below
// `stop2`; 0 when they overlap.
double outlineDistance2(const NameShape &a, const NameShape &b, double stop2)
{
    if (a.upright && b.upright) {
        const double dx = std::max({a.corners[0].x() - b.corners[2].x(), 0.0, b.corners[0].x() - a.corners[2].x()});
        const double dy = std::max({a.corners[0].y() - b.corners[2].y(), 0.0, b.corners[0].y() - a.corners[2].y()});
        return dx * dx + dy * dy;
    }
    if (a.rectangle && b.count <= 2)
        return rectangleDistance2(a, b);
    if (b.rectangle && a.count <= 2)
        return rectangleDistance2(b, a);
    if (contains(a, b.corners[0]) || contains(b, a.corners[0]))
        return 0;
    double d2 = std::numeric_limits<double>::max();
    for (int i = 0; i < edgeCount(a); ++i) {
        const auto [p, q] = edge(a, i);
        for (int j = 0; j < edgeCount(b); ++j) {
            const auto [r, s] = edge(b, j);
            d2 = std::min(d2, segmentDistance2(p, q, r, s));
            if (d2 < stop2)
                return d2;
        }
    }
    return d2;
}

} // namespace

double shapeDistance(const NameShape &a, const NameShape &b)
{
    if (a.count == 0 || b.count == 0)
        return std::numeric_limits<double>::max();
    return std::max(0.0, std::sqrt(outlineDistance2(a, b, 0)) - a.radius - b.radius);
}

bool shapesCloserThan(const NameShape &a, const NameShape &b, double gap)
{
    if (a.count == 0 || b.count == 0)
        return false;
    const double limit = gap + a.radius + b.radius;
    if (limit <= 0)
        return false;
    // Boxes around both settle most pairs at once.
    const QRectF ba = a.bounds(), bb = b.bounds();
    if (ba.right() + gap <= bb.left() || bb.right() + gap <= ba.left() || ba.bottom() + gap <= bb.top() ||
        bb.bottom() + gap <= ba.top())
        return false;
    if (a.rectangle && b.rectangle && !(a.upright && b.upright))
        return rectanglesCloserThan(a, b, gap);
    const double limit2 = limit * limit;
    return outlineDistance2(a, b, limit2) < limit2;
}

} // namespace corvetta
