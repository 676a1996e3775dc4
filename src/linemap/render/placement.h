#pragma once

// Where the texts of a line map stand: line labels at the line ends, the names of ordinary
// stations beside their line, and the names of transfer stations around their symbol.
//
// Pure functions of whole numbers: the caller measures the text cell (W × H) and passes
// every value as it is drawn (anchors, offsets and widths already zoomed), and receives the
// reference point and angle for RotatedTextOut with the rectangles the text takes. The
// browser viewer places its texts by the same rules; both are checked against one table of
// cases (tests/linemap/render/placement_cases.json).
//
// Arithmetic runs in 64 bits and the results are kept within ±kMaxDrawCoordinate, so no
// value from a damaged file can overflow here.

#include "linemap/geometry/geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <utility>

namespace corvetta {

// The largest distance from the origin at which anything is drawn, in output pixels.
inline constexpr int kMaxDrawCoordinate = 1 << 28;

// A placed text.
struct TextPlacement {
    QPoint origin; // top-left corner of the unturned text cell; the text turns about it
    int angle = 0; // degrees counter-clockwise
    QRect cell;    // the unturned text cell: origin, W × H
    QRect bounds;  // the smallest whole-pixel box around the cell turned by `angle`
    bool operator==(const TextPlacement &) const = default;
};

// A placement from its reference point, angle and cell size (computes cell and bounds).
TextPlacement makeTextPlacement(qint64 x, qint64 y, int angle, QSize cell);

// The label of a line at its start (`atStart`) or end point `end` (shift already added),
// on a section of direction `degree`: beyond the line end, `distance` pixels from it
// (diagonals: ⌊distance/1.414 + 0.5⌋ on each axis). Nothing for a section without one of
// the eight directions (360 counts as 0).
std::optional<TextPlacement> placeLineLabel(TDirection degree, bool atStart, QPoint end, QSize cell, int distance);

// The name of an ordinary station: tp.X, tp.Y is the anchor, tp.OffsetX/OffsetY the shift as
// drawn; `lineGap` is half the map's line width as drawn. Names beside horizontal lines
// with positions 2 and 3 always read flat (angle 0); a few turned names are moved so that
// their end stays next to the station.
TextPlacement placeStationName(const TStationTextPrefs &tp, QSize cell, int lineGap);

// Where the name of a parallel transfer station of orientation class `cls` is anchored: at
// the corner of the positions' box (minX, minY)–(maxX, maxY) beside the outermost line on
// the side the map puts names (`farSide`: below or right of the line).
QPoint parallelNameAnchor(TAlignment cls, bool farSide, int minX, int minY, int maxX, int maxY);
// The two ends of the bar of a parallel transfer station whose lines run in `degree`: across
// the lines from corner to corner of the positions' box.
std::pair<QPoint, QPoint> parallelBarEnds(TDirection degree, int minX, int minY, int maxX, int maxY);

// The text placement of one transfer station (from its own row or the map's defaults).
struct TransferTextPrefs {
    int Position = RIGHT_TOP_POS; // TMultiStationPosition; other codes count as RIGHT_TOP_POS
    int OffsetX = 0, OffsetY = 0;
    int TextDirection = DIRTOP;
    int Rotation = 0;
    bool operator==(const TransferTextPrefs &) const = default;
};

// The box of a station symbol of size s around the positions (minX, minY)–(maxX, maxY):
// from (minX − s div 2, minY − s div 2) to (maxX + (s + 1) div 2, maxY + (s + 1) div 2),
// the right and bottom edges excluded.
struct SymbolBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const SymbolBox &) const = default;
};
SymbolBox symbolBoxOf(int minX, int minY, int maxX, int maxY, int s);

// The name of a spread or point transfer station around its symbol box; tp's offsets as drawn.
TextPlacement placeTransferName(const TransferTextPrefs &tp, const SymbolBox &box, QSize cell);

} // namespace corvetta
