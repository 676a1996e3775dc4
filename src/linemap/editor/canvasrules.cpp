/*
 * Holds pure integer rules for the editor canvas: colours, cursor leg lengths and shape,
 * hit-testing of sections, raster snapping, section midpoints and connection marker positions.
 * Each rule reads only its arguments or a LineEditState, so a result can be compared exactly in
 * tests. roundHalfEven and floorDiv fix how divisions round, so that no floating-point rounding
 * shifts a pixel.
 */
#include "linemap/editor/canvasrules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

// n / d rounded to the nearest integer, halves to the even neighbour (n ≥ 0, d > 0).
int roundHalfEven(int n, int d)
{
    // 7/2 gives q = 3 with remainder 1, a tie with an odd quotient, so the result is 4. 5/2 gives
    // q = 2, which is even, so the result stays 2.
    const int q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && q % 2 != 0))
        return q + 1;
    return q;
}

// Rounds toward negative infinity, where C++ division truncates toward zero: for −1/2, q is 0, the
// remainder is nonzero and the signs differ, so the result is −1.
int floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return int(q);
}

// The current section counts as moving along, together with those listed in ModifyMoveSections.
bool movesAlong(const LineEditState &s, int index)
{
    return index == s.AktLineStep || s.ModifyMoveSections.contains(index);
}

bool adjusting(const LineEditState &s)
{
    return s.DrawMode && s.WorkMode == WM_MODIFY;
}

} // namespace

TColor contrastColor(TColor lineColor)
{
    const int c[3] = {colorRed(lineColor), colorGreen(lineColor), colorBlue(lineColor)};
    // ⌊0.3·red + 0.59·green + 0.11·blue⌋, in whole numbers so that no rounding creeps in.
    const int brightness = (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
    int out[3];
    for (int i = 0; i < 3; ++i) {
        if (brightness < 160)
            out[i] = std::min(255, roundHalfEven(765 + 2 * c[i], 5)); // (255 − c)·0.6 + c
        else
            out[i] = roundHalfEven(7 * c[i], 10); // 0.7·c
    }
    return colorFromRgb(out[0], out[1], out[2]);
}

CursorLegs cursorLegLengths(int lineDrawWidth)
{
    // A width of 21 gives half = 10, h = 10 and d = ⌊10/√2⌋ = 7. A width of 0 gives half = −1, so
    // both legs take their minimums.
    const int half = floorDiv(qint64(lineDrawWidth) - 1, 2);
    CursorLegs legs;
    legs.h = std::max(8, half);
    legs.d = std::max(6, int(std::floor(half / std::sqrt(2.0))));
    return legs;
}

CursorShape cursorShapeFor(TDirection aktDegree, const CursorLegs &legs)
{
    const bool straight = aktDegree == 0 || aktDegree == 90 || aktDegree == 180 || aktDegree == 270;
    // d stays below 7 only when half ≤ 9, that is, for a line draw width of at most 20.
    return straight && legs.d < 7 ? CursorShape::Diagonal : CursorShape::Upright;
}

int sectionUnderCursor(const LineEditState &s)
{
    const bool skipMoving = adjusting(s);
    // The first hit in list order wins, and sections that move along are skipped only while
    // adjusting.
    for (int i = 0; i < s.AktLineSections.size(); ++i) {
        if (skipMoving && movesAlong(s, i))
            continue;
        if (PointOnSection(s.AktLineSections[i].points(), s.AktXPos, s.AktYPos, true))
            return i;
    }
    return -1;
}

TColor sectionCursorColor(const LineEditState &s)
{
    // With no line open or no sections, the cursor is black without any hit-testing.
    if (s.AktLineID <= 0 || s.AktLineSections.isEmpty())
        return kCursorBlack;
    return sectionUnderCursor(s) >= 0 ? kCursorRed : kCursorBlack;
}

int snapToRaster(int c, int raster)
{
    const int r = std::max(1, raster);
    // With raster 10, the click is shifted by 5 − 3 before flooring. A click at 7 gives ⌊9/10⌋ =
    // 0, while a click at 8 snaps to 10. A raster below 1 is treated as 1.
    return int(qint64(r) * floorDiv(qint64(c) + r / 2 - 3, r));
}

QPoint sectionMiddle(const TLineSection &s, int raster)
{
    const int r = std::max(1, raster);
    // From (0,0) to (50,30) at raster 10: the x extent spans 5 whole cells, so f is 2 · 10 = 20
    // and the middle is (20,20). A vertical run from (0,0) to (0,35) falls back to y and gives
    // (0,10).
    const qint64 cellsX = std::abs(qint64(s.EndX) - s.StartX) / r;
    qint64 f = cellsX / 2 * r;
    if (f == 0)
        f = std::abs(qint64(s.EndY) - s.StartY) / r / 2 * r;
    // Each axis moves by f toward the end point, and an axis that does not change stays put.
    const auto towards = [f](int from, int to) { return from == to ? from : int(from + (to > from ? f : -f)); };
    return {towards(s.StartX, s.EndX), towards(s.StartY, s.EndY)};
}

int markerHalfSizeFor(int lineDrawWidth)
{
    // A width of 5 gives 2 + 2 = 4, so the square runs from p − 4 to p + 4.
    return floorDiv(lineDrawWidth, 2) + 2;
}

QList<QPoint> connectionMarkerPoints(const LineEditState &s)
{
    QList<QPoint> points;
    if (!s.LineMode)
        return points;
    // Outside Start and Stop, only repeats of the immediately preceding point are dropped. A point
    // that comes back later is listed again.
    if (!s.DrawMode) {
        for (const TLineConnection &c : s.aLineConnections) {
            const QPoint p(c.X, c.Y);
            if (points.isEmpty() || points.last() != p)
                points.append(p);
        }
        return points;
    }
    if (s.WorkMode == WM_DRAW)
        return points;

    // The sections that move against those that stay.
    const QList<int> &moving = s.WorkMode == WM_MOVE ? s.SelectedSections : s.ModifyMoveSections;
    const QSet<int> movingSet(moving.cbegin(), moving.cend());
    for (int m : moving) {
        // Indexes outside the list are skipped rather than read.
        if (m < 0 || m >= s.AktLineSections.size())
            continue;
        const TLineSection &a = s.AktLineSections[m];
        for (int o = 0; o < s.AktLineSections.size(); ++o) {
            if (movingSet.contains(o))
                continue;
            const SectionPoints other = s.AktLineSections[o].points();
            // Per pair, the start of the moving section is checked first and at most one point is
            // added. A point lying on several sections that stay is listed once for each of them.
            if (PointOnSection(other, a.StartX, a.StartY, true))
                points.append({a.StartX, a.StartY});
            else if (PointOnSection(other, a.EndX, a.EndY, true))
                points.append({a.EndX, a.EndY});
        }
    }
    return points;
}

} // namespace corvetta
