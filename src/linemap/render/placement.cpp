/*
 * Computes where texts and symbols go on a drawn map, in integer pixels. makeTextPlacement is the
 * common end of every text placer: it clamps an origin and a cell size, turns the cell by an angle
 * and returns the whole-pixel box the turned text covers. placeLineLabel, placeStationName and
 * placeTransferName pick an unturned top-left corner from an anchor, a text cell and settings, add
 * fixed corrections for some 45° and 90° turns, and pass the result on. Sums are formed in 64-bit
 * integers and clamped only at the end.
 */
#include "linemap/render/placement.h"

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

using i64 = qint64;

// Narrows a 64-bit sum to int by clamping it into ±kMaxDrawCoordinate.
int clampDraw(i64 v)
{
    return int(std::clamp<i64>(v, -kMaxDrawCoordinate, kMaxDrawCoordinate));
}

// The three corrections of turned names: v/√2, v·(1 − 1/√2) and half of that, each
// rounded half up.
i64 R(double v)
{
    // Example: R(10) = floor(7.07 + 0.5) = 7, Q(10) = floor(2.93 + 0.5) = 3, T(10) = floor(1.46 +
    // 0.5) = 1.
    return i64(std::floor(v / std::sqrt(2.0) + 0.5));
}
i64 Q(double v)
{
    return i64(std::floor(v * (1.0 - 1.0 / std::sqrt(2.0)) + 0.5));
}
i64 T(double v)
{
    return i64(std::floor(v * (1.0 - 1.0 / std::sqrt(2.0)) / 2.0 + 0.5));
}

// Snaps values that are whole numbers but for rounding noise (cos 90° is not quite 0).
double snapped(double v)
{
    const double r = std::round(v);
    // Example: 40 · cos 90° is about 2.4e-15 and snaps to 0, so the ceil in makeTextPlacement adds
    // no pixel; 0.5 is kept as it is.
    return std::abs(v - r) < 1e-9 ? r : v;
}

} // namespace

TextPlacement makeTextPlacement(i64 x, i64 y, int angle, QSize cell)
{
    TextPlacement p;
    p.origin = QPoint(clampDraw(x), clampDraw(y));
    p.angle = angle;
    // Negative cell sizes become 0; the cell's top-left is always the clamped origin.
    const int w = std::clamp(cell.width(), 0, kMaxDrawCoordinate), h = std::clamp(cell.height(), 0, kMaxDrawCoordinate);
    p.cell = QRect(p.origin, QSize(w, h));
    // C++ % keeps the sign, so −360 and 720 also count as unturned and skip the trigonometry.
    if (angle % 360 == 0) {
        p.bounds = p.cell;
        return p;
    }
    // Screen y grows downward: a counter-clockwise turn takes (dx, dy) to
    // (dx·cos a + dy·sin a, −dx·sin a + dy·cos a).
    const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // Starting at 0 includes the origin corner (0, 0), so only the other three corners are turned.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto &[dx, dy] : {std::pair<double, double>{double(w), 0.0}, {0.0, double(h)}, {double(w), double(h)}}) {
        const double tx = snapped(dx * c + dy * s), ty = snapped(-dx * s + dy * c);
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    // floor and ceil widen fractional corners to whole pixels. Example, a 40×10 cell at 90°: the
    // corners turn to (0, −40), (10, 0) and (10, −40), so the box spans x from the origin to
    // origin + 9 and y from origin − 40 to origin − 1, above the origin.
    const i64 left = p.origin.x() + i64(std::floor(minX)), top = p.origin.y() + i64(std::floor(minY));
    const i64 right = p.origin.x() + i64(std::ceil(maxX)), bottom = p.origin.y() + i64(std::ceil(maxY));
    // QRect's bottom-right corner is inclusive, hence the −1 on the exclusive right and bottom
    // edges.
    p.bounds = QRect(QPoint(clampDraw(left), clampDraw(top)), QPoint(clampDraw(right) - 1, clampDraw(bottom) - 1));
    return p;
}

std::optional<TextPlacement> placeLineLabel(TDirection degree, bool atStart, QPoint end, QSize cell, int distance)
{
    // Each label sits beyond its end along the line: with y growing downward, degree 0 puts a
    // start label below the start point and an end label above the end point, and 90 puts them
    // left and right.
    const i64 x = end.x(), y = end.y(), w = cell.width(), h = cell.height(), t = distance;
    // Per-axis offset for diagonal lines, distance divided by about √2 and rounded half up:
    // distance 10 gives 7.
    const i64 d = i64(std::floor(distance / 1.414 + 0.5));
    i64 lx = 0, ly = 0;
    switch (degree) {
    case 0:
    case 360:
        // w / 2 truncates, so a 41-pixel-wide cell is centred with 20 pixels left of x.
        lx = x - w / 2;
        ly = atStart ? y + t : y - h - t;
        break;
    case 45:
        lx = atStart ? x - w - d : x + d;
        ly = atStart ? y + d : y - h - d;
        break;
    case 90:
        lx = atStart ? x - w - t : x + t;
        ly = y - h / 2;
        break;
    case 135:
        lx = atStart ? x - w - d : x + d;
        ly = atStart ? y - h - d : y + d;
        break;
    case 180:
        lx = x - w / 2;
        ly = atStart ? y - h - t : y + t;
        break;
    case 225:
        lx = atStart ? x + d : x - w - d;
        ly = atStart ? y - h - d : y + d;
        break;
    case 270:
        lx = atStart ? x + t : x - w - t;
        ly = y - h / 2;
        break;
    case 315:
        lx = atStart ? x + d : x - w - d;
        ly = atStart ? y + d : y - h - d;
        break;
    default:
        return std::nullopt; // a section without a direction has no far side
    }
    // Line labels are never turned. Example: end (100, 50), cell 40×10, distance 6, degree 90, end
    // label: top-left (106, 45).
    return makeTextPlacement(lx, ly, 0, cell);
}

TextPlacement placeStationName(const TStationTextPrefs &tp, QSize cell, int lineGap)
{
    // lineGap keeps the name clear of the line and is added on whichever side the name goes.
    const i64 W = cell.width(), H = cell.height(), w2 = W / 2, h2 = H / 2, L = lineGap;
    const i64 X = tp.X, Y = tp.Y, Ox = tp.OffsetX, Oy = tp.OffsetY;
    const int rot = tp.Rotation;
    int angle = rot;
    i64 x = 0, y = 0;
    // Codes 2 and 3 have a placement of their own only beside horizontal lines; elsewhere
    // they stand on the far side like code 1.
    const bool nearSide = tp.Position == ABOVE;
    // Only the orientation of the line's degree matters here; the near side is left for NS, left
    // with an extra half-height gap for SWNE and right for NWSE.
    switch (OrientationOf(tp.LineDegree)) {
    case NS:
        if (nearSide) {
            x = X - W - L + Ox;
            y = Y - h2 + Oy;
            // Only ±45° get corrections here; any other rotation keeps the plain corner but is
            // still passed on as the angle.
            if (rot == -45) {
                x += Q(W);
                y += h2 - R(W) - R(3.0 * H / 4);
            } else if (rot == 45) {
                x += Q(W) - R(H);
                y += R(W) + R(H / 4.0);
            }
        } else {
            x = X + L + Ox;
            y = Y - h2 + Oy;
            if (rot == -45) {
                x += R(H);
                y += h2 - R(H / 4.0);
            } else if (rot == 45) {
                y += h2 - R(3.0 * H / 4);
            }
        }
        break;
    case SWNE:
        x = nearSide ? X - h2 - W - L + Ox : X + h2 + L + Ox;
        y = Y - h2 + Oy;
        break;
    case NWSE:
        x = nearSide ? X + h2 + L + Ox : X - h2 - W - L + Ox;
        y = Y - h2 + Oy;
        break;
    case WE: {
        const int align = tp.TextDirection;
        // DIRMIDDLE centres the cell on X, DIRBOTTOM ends it at X, any other alignment starts it
        // at X. Example: X = 200, Y = 100, a 60×12 cell, gap 4, middle alignment, above: top-left
        // (170, 84).
        x = align == DIRMIDDLE ? X - w2 + Ox : (align == DIRBOTTOM ? X - W + Ox : X + Ox);
        const bool above = tp.Position == ABOVE || tp.Position == ABOVE_BELOW;
        y = above ? Y - H - L + Oy : Y + L + Oy;
        if (tp.Position == ABOVE_BELOW || tp.Position == BELOW_ABOVE) {
            angle = 0; // these two always read horizontally
        } else if (tp.Position == ABOVE && align == DIRTOP) {
            if (rot == 45) {
                x -= R(H / 4.0);
                y += Q(H);
            } else if (rot == 90) {
                x -= h2;
                y += H;
            }
        } else if (tp.Position == ABOVE && align == DIRBOTTOM) {
            if (rot == -45) {
                x += R(H / 4.0) + Q(W);
                y += Q(H) - R(W);
            } else if (rot == -90) {
                x += W + h2;
                y += H - W;
            }
        } else if (tp.Position == BELOW && align == DIRTOP) {
            if (rot == -45)
                x += R(3.0 * H / 4);
            else if (rot == -90)
                x += h2;
        } else if (tp.Position == BELOW && align == DIRBOTTOM) {
            if (rot == 45) {
                x += Q(W) - R(3.0 * H / 4);
                y += R(W);
            } else if (rot == 90) {
                x += W - h2;
                y += W;
            }
        }
        break;
    }
    }
    // angle is tp.Rotation, except where the two two-sided positions forced 0.
    return makeTextPlacement(x, y, angle, cell);
}

QPoint parallelNameAnchor(TAlignment cls, bool farSide, int minX, int minY, int maxX, int maxY)
{
    // Picks one corner of the box by orientation and side; any orientation not listed is handled
    // like WE.
    switch (cls) {
    case NS:
        return farSide ? QPoint(maxX, minY) : QPoint(minX, minY);
    case SWNE:
        return farSide ? QPoint(maxX, maxY) : QPoint(minX, minY);
    case NWSE:
        return farSide ? QPoint(minX, maxY) : QPoint(maxX, minY);
    case WE:
    default:
        return farSide ? QPoint(minX, maxY) : QPoint(minX, minY);
    }
}

std::pair<QPoint, QPoint> parallelBarEnds(TDirection degree, int minX, int minY, int maxX, int maxY)
{
    // 135 and 315 give the diagonal from (minX, maxY) to (maxX, minY); every other degree gives
    // (minX, minY) to (maxX, maxY), a plain vertical or horizontal segment when the box has equal
    // x or y values.
    const bool rising = degree == 135 || degree == 315;
    return {QPoint(minX, rising ? maxY : minY), QPoint(maxX, rising ? minY : maxY)};
}

SymbolBox symbolBoxOf(int minX, int minY, int maxX, int maxY, int s)
{
    // An odd size puts the extra pixel after: s = 5 grows the box by 2 before and 3 after, 5 in
    // all.
    const i64 before = i64(s) / 2, after = (i64(s) + 1) / 2;
    return {clampDraw(minX - before), clampDraw(minY - before), clampDraw(maxX + after), clampDraw(maxY + after)};
}

TextPlacement placeTransferName(const TransferTextPrefs &tp, const SymbolBox &box, QSize cell)
{
    const i64 W = cell.width(), H = cell.height();
    const i64 bx1 = box.x1, by1 = box.y1, bx2 = box.x2, by2 = box.y2;
    const i64 Ox = tp.OffsetX, Oy = tp.OffsetY;
    const int rot = tp.Rotation, align = tp.TextDirection;
    // Integer division rounds cx toward x1 and cy toward y2: a box from 10 to 13 on both axes has
    // cx = 11 and cy = 12.
    const i64 cx = bx1 + (bx2 - bx1) / 2, cy = by2 - (by2 - by1) / 2;
    // Horizontal alignment for the two middle positions, with the same three rules as a station
    // name beside a horizontal line.
    const i64 alignedX = align == DIRMIDDLE ? cx - W / 2 + Ox : (align == DIRBOTTOM ? cx - W + Ox : cx + Ox);
    i64 x = 0, y = 0;
    switch (tp.Position) {
    // Unknown positions fall through to RIGHT_TOP_POS. Each position keeps one pixel between text
    // and box: x2 + 1 on the right, x1 − 1 − W on the left, y1 − 1 − H above and y2 + 1 below.
    default:
    case RIGHT_TOP_POS:
        x = bx2 + 1 + Ox;
        y = by1 + Oy;
        if (rot == -45)
            x += R(H);
        break;
    case RIGHT_MIDDLE_POS:
        x = bx2 + 1 + Ox;
        y = cy - H / 2 + Oy;
        if (rot == -45) {
            x += R(H);
            y += T(H);
        } else if (rot == 45) {
            y += T(H);
        }
        break;
    case RIGHT_BOTTOM_POS:
        x = bx2 + 1 + Ox;
        y = by2 - H + Oy;
        if (rot == -45) {
            x += R(H);
            y += Q(H);
        } else if (rot == 45) {
            y += Q(H);
        }
        break;
    case LEFT_TOP_POS:
        x = bx1 - 1 - W + Ox;
        y = by1 + Oy;
        if (rot == -45) {
            x += Q(W);
            y -= R(W);
        } else if (rot == 45) {
            x += Q(W) - R(H);
            y += R(W);
        }
        break;
    case LEFT_MIDDLE_POS:
        x = bx1 - 1 - W + Ox;
        y = cy - H / 2 + Oy;
        if (rot == -45) {
            x += Q(W);
            y += T(H) - R(W);
        } else if (rot == 45) {
            x += Q(W) - R(H);
            y += T(H) + R(W);
        }
        break;
    case LEFT_BOTTOM_POS:
        x = bx1 - 1 - W + Ox;
        y = by2 - H + Oy;
        if (rot == -45) {
            x += Q(W);
            y += Q(H) - R(W);
        } else if (rot == 45) {
            x += Q(W) - R(H);
            y += Q(H) + R(W);
        }
        break;
    case TOP_LEFT_POS:
        x = bx1 + Ox;
        y = by1 - 1 - H + Oy;
        // At 90° the origin moves to just above the box, because text turned by 90° in
        // makeTextPlacement extends upward from its origin.
        if (rot == 45)
            y += Q(H);
        else if (rot == 90)
            y = by1 - 1 + Oy;
        break;
    case TOP_MIDDLE_POS:
        x = alignedX;
        y = by1 - 1 - H + Oy;
        if (align == DIRTOP && rot == 45) {
            y += Q(H);
        } else if (align == DIRMIDDLE && rot == 90) {
            // A name turned by 90° is centred on its height, since the turned cell is H pixels
            // wide on screen.
            x = cx - H / 2 + Ox;
            y += H;
        } else if (align == DIRBOTTOM && rot == -45) {
            x += Q(W);
            y += Q(H) - R(W);
        }
        break;
    case TOP_RIGHT_POS:
        x = bx2 - W + Ox;
        y = by1 - 1 - H + Oy;
        // Text turned by −90° hangs down and to the left of its origin, so the origin moves to x2
        // and W above the box, keeping the turned text right-aligned one pixel above it.
        if (rot == -90) {
            x = bx2 + Ox;
            y += H - W;
        } else if (rot == -45) {
            x += Q(W);
            y += Q(H) - R(W);
        }
        break;
    case BOTTOM_LEFT_POS:
        x = bx1 + Ox;
        y = by2 + 1 + Oy;
        if (rot == -90)
            x += H;
        else if (rot == -45)
            x += R(H);
        break;
    case BOTTOM_MIDDLE_POS:
        x = alignedX;
        y = by2 + 1 + Oy;
        if (align == DIRTOP && rot == -45) {
            x += R(H);
        } else if (align == DIRMIDDLE && rot == 90) {
            x = cx - H / 2 + Ox;
            y += W;
        } else if (align == DIRBOTTOM && rot == 45) {
            x -= R(W) + R(H);
            y += R(W);
        }
        break;
    case BOTTOM_RIGHT_POS:
        x = bx2 - W + Ox;
        y = by2 + 1 + Oy;
        if (rot == 45) {
            x += Q(W) - R(H);
            y += R(W);
        } else if (rot == 90) {
            x = bx2 - H + Ox;
            y += W;
        }
        break;
    }
    // The rotation is passed on unchanged; only the corner has been corrected.
    return makeTextPlacement(x, y, rot, cell);
}

} // namespace corvetta
