/*
 * Computes the compass geometry of map sections: the bearing between two points, its orientation
 * class and unit step, whether a point lies on a section, the section point nearest a given point,
 * and section lengths that count diagonal runs by √2. TLineSection::updateMeasures ties these
 * together, refreshing Length and Degree from the end points, so it has to be called after any
 * change of StartX, StartY, EndX or EndY.
 */
#include "linemap/geometry/geometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace corvetta {

// Only the signs of the differences count, because y grows downward. For example (0,0)→(3,−3)
// gives 45, (0,0)→(5,2) gives 135 although it is not a true diagonal, and two equal points give
// kNoDirection.
TDirection DirectionOf(int x1, int y1, int x2, int y2)
{
    if (x1 == x2)
        return y2 < y1 ? 0 : (y2 > y1 ? 180 : kNoDirection);
    if (x2 > x1)
        return y2 < y1 ? 45 : (y2 > y1 ? 135 : 90);
    return y2 < y1 ? 315 : (y2 > y1 ? 225 : 270);
}

TAlignment OrientationOf(TDirection direction)
{
    switch (direction) {
    case 0:
    case 180:
        return NS;
    case 135:
    case 315:
        return NWSE;
    case 45:
    case 225:
        return SWNE;
    default:
        return WE;
    }
}

// Any value that is not one of the eight bearings, kNoDirection included, leaves both components
// at 0.
void unitStepOf(TDirection direction, int &sx, int &sy)
{
    sx = sy = 0;
    switch (direction) {
    case 0:
        sy = -1;
        break;
    case 45:
        sx = 1;
        sy = -1;
        break;
    case 90:
        sx = 1;
        break;
    case 135:
        sx = 1;
        sy = 1;
        break;
    case 180:
        sy = 1;
        break;
    case 225:
        sx = -1;
        sy = 1;
        break;
    case 270:
        sx = -1;
        break;
    case 315:
        sx = -1;
        sy = -1;
        break;
    default:
        break;
    }
}

namespace {
bool between(int v, int a, int b, bool inclusive)
{
    const int lo = std::min(a, b), hi = std::max(a, b);
    return inclusive ? (lo <= v && v <= hi) : (lo < v && v < hi);
}
} // namespace

bool PointOnSection(const SectionPoints &s, int px, int py, bool inclusive)
{
    // Wide enough that differences and products of damaged coordinates cannot overflow.
    using I = __int128;
    // A zero cross product means the point is collinear with the section. For (0,0)–(4,4) and
    // (2,2) it is 4·2 − 2·4 = 0; for (2,3) it is 4·3 − 2·4 = 4, so the point is off the section.
    const I cross = (I(s.EndX) - s.StartX) * (I(py) - s.StartY) - (I(px) - s.StartX) * (I(s.EndY) - s.StartY);
    if (cross != 0)
        return false;
    if (inclusive)
        return between(px, s.StartX, s.EndX, true) && between(py, s.StartY, s.EndY, true);
    // In the strict case a section that starts where it ends contains no point. An axis the
    // section does not extend along is not tested, because a collinear point already shares that
    // coordinate: on (0,5)–(4,5), (2,5) is inside and (4,5) is not.
    const bool alongX = s.StartX != s.EndX, alongY = s.StartY != s.EndY;
    if (!alongX && !alongY)
        return false;
    return (!alongX || between(px, s.StartX, s.EndX, false)) && (!alongY || between(py, s.StartY, s.EndY, false));
}

NearestPoint NearestPointOnSection(const SectionPoints &s, int px, int py)
{
    const double dx = double(s.EndX) - s.StartX, dy = double(s.EndY) - s.StartY;
    const double len2 = dx * dx + dy * dy;
    int fx = s.StartX, fy = s.StartY;
    if (len2 > 0) {
        // t is the projection of the point onto the section, 0 at the start and 1 at the end; t <
        // 0 keeps the start. For (0,0)–(10,0) and the point (13,2), t = 1.3, so the end (10,0) is
        // taken and the distance is hypot(3,2) ≈ 3.61.
        const double t = ((double(px) - s.StartX) * dx + (double(py) - s.StartY) * dy) / len2;
        if (t > 1) {
            fx = s.EndX;
            fy = s.EndY;
        } else if (t >= 0) {
            // nearbyint follows the default rounding mode: halves to the even neighbour. The
            // point lies between the end points, so it fits where they fit.
            fx = int(s.StartX + std::nearbyint(t * dx));
            fy = int(s.StartY + std::nearbyint(t * dy));
        }
    }
    // When len2 is 0 the section is a single point and its start is the nearest point.
    return {std::hypot(double(px) - fx, double(py) - fy), fx, fy};
}

int sectionLength(const SectionPoints &s)
{
    const long long dx = std::llabs((long long)s.EndX - s.StartX), dy = std::llabs((long long)s.EndY - s.StartY);
    // A diagonal with dx = 3 gives floor(3·1.414… + 0.5) = 4. When dx and dy are both nonzero,
    // only dx is used, whether or not they are equal.
    const double length = dy == 0 ? double(dx) : (dx == 0 ? double(dy) : std::floor(double(dx) * std::sqrt(2.0) + 0.5));
    // Sections of damaged maps can be longer than a number of pixels can say.
    return int(std::min(length, double(std::numeric_limits<int>::max())));
}

} // namespace corvetta

namespace corvetta {

TDirection oppositeOf(TDirection direction)
{
    // For example 270 gives (270 + 180) % 360 = 90. Any negative value gives kNoDirection.
    return direction < 0 ? kNoDirection : (direction + 180) % 360;
}

bool isDiagonal(TDirection direction)
{
    return direction == 45 || direction == 135 || direction == 225 || direction == 315;
}

void TLineSection::updateMeasures()
{
    Length = sectionLength(points());
    Degree = DirectionOf(StartX, StartY, EndX, EndY);
}

} // namespace corvetta
