#pragma once

#include "linemap/editor/lineeditstate.h"

#include <QList>
#include <QPoint>

namespace corvetta {

// The rules the editor canvas draws by, as pure functions: the window's painter asks these
// and draws what they say, so that the shapes, sizes and colours are decided (and tested)
// here.

inline constexpr TColor kCursorBlack = 0x000000;
inline constexpr TColor kCursorRed = 0x0000ff; // red in the red + 256·green + 65536·blue form

// The colour in which the open line's unselected sections are drawn while sections are
// moved or adjusted: a dark colour is lightened toward white, a light one darkened.
TColor contrastColor(TColor lineColor);

// The lengths of the cursor's legs in pixels: h for the upright cross, d for the diagonal one.
struct CursorLegs {
    int h = 8;
    int d = 6;
    bool operator==(const CursorLegs &) const = default;
};
CursorLegs cursorLegLengths(int lineDrawWidth);

enum class CursorShape { Upright, Diagonal };
// A diagonal cross over a horizontal or vertical line when its legs are short, else upright.
CursorShape cursorShapeFor(TDirection aktDegree, const CursorLegs &legs);

// The cursor is red over a section of the open line, black elsewhere. While an end is being
// adjusted, the current section and the sections that move along do not count.
TColor sectionCursorColor(const LineEditState &s);
// The first section of the open line under the cursor (end points included), −1 for none.
// Adjusting leaves out the current section and the sections that move along.
int sectionUnderCursor(const LineEditState &s);

// The raster point nearest a click, per axis (c is the click coordinate).
int snapToRaster(int c, int raster);
// The raster point about halfway along a section: f cells from its start, f half the number of
// whole cells of its x extent (of its y extent when that gives 0).
QPoint sectionMiddle(const TLineSection &s, int raster);

// Half the side of a connection marker square (the square runs from p − m to p + m).
int markerHalfSizeFor(int lineDrawWidth);
// Where connection markers are drawn on the section page: at the stored connection points
// while the line is not started; while moving, where a selected section ends on one that
// stays; while adjusting, where a section that moves along ends on one that does not.
QList<QPoint> connectionMarkerPoints(const LineEditState &s);

} // namespace corvetta
