#pragma once

// Drawing a stored line map: background, raster, lines with their labels, stations and
// transfer stations, at any zoom factor, onto any Canvas.
//
// The caller loads the map's per-map tables first (Tdm1::LoadLineMapStations,
// LoadLineMapStationPrefs, LoadLineMapMultiStationPrefs for the map id); the map-wide tables
// (lines, sections, label settings, line colours, names) are read as they are. Drawing is
// stateless: the tables are read without changing their sort orders or rows.

#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/canvas.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace corvetta {

class Tdm1;

// What to draw; a set of these bits.
enum TShowElement : unsigned {
    SHOW_RASTER = 1,
    SHOW_IMAGE = 2,
    SHOW_LINES = 4,
    SHOW_STATIONS = 8,
    SHOW_MULTIPLE_STATIONS = 16,
    SHOW_STATION_MIN_DISTANCE = 32, // reserved; draws nothing
};
using TShowElements = unsigned;
// What map output shows when it opens: everything but the raster.
inline constexpr TShowElements kOutputShowElements = SHOW_IMAGE | SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;

struct DrawResult {
    bool ok = true;
    QString error; // why the background image could not be drawn
};

// Draws map `lineMapId` onto `canvas`, which is first resized to width × height (the already
// zoomed size). `backgroundImageFile`, when not empty, replaces the map's own background image.
// Coordinates, widths, offsets and font sizes are multiplied by `zoom` and rounded (halves to
// even) unless zoom is exactly 1.
// A background image that cannot be read ends the drawing with ok = false and the reader's
// message; a file whose extension is not .bmp, .jpg, .jpeg or .gif is not drawn.
// `openLineId` (the line open in the editor, −1 for none) leaves that line's station rows out.
DrawResult DrawLineMap(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                       const TLineMapPrefs &prefs, Canvas &canvas, double zoom, int width, int height,
                       int openLineId = -1);

// The default colour of a line on a map: the map's LineColor when LineDefaultColor is off,
// else the line's cdsLineGraphic colour, else the project's default line colour, else black.
TColor GetLineColor(const Tdm1 &dm, const TLineMapPrefs &prefs, int lineId);

// Text turned by `angle` degrees counter-clockwise about (x, y), the top-left corner of the
// unturned text cell; transparent background.
void RotatedTextOut(Canvas &canvas, int x, int y, const QString &text, const CanvasFont &font, const QColor &color,
                    int angle);

// The rounded bar of a parallel transfer station from p1 to p2 (horizontal, vertical or
// diagonal): a circle of size s at each end joined by two strokes along the outer edges.
void DrawParallelSymbol(Canvas &canvas, QPoint p1, QPoint p2, const QColor &fill, const QColor &outline,
                        int outlineWidth, int s);

// The font of a preference record at a zoom factor (point size rounded when zoom is not 1).
CanvasFont canvasFontOf(const TFontPrefs &font, double zoom);

// Convenience: the map drawn into a new width × height image (RGB32). On a background image
// error the image is null and `result` (if given) carries the message.
QImage renderLineMapImage(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                          const TLineMapPrefs &prefs, double zoom, int width, int height, DrawResult *result = nullptr);
// The map as an SVG document written to `device` (or to the file `path`, atomically).
DrawResult renderLineMapSvg(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, QIODevice *device);
DrawResult renderLineMapSvg(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, const QString &path);
// The map as a one-page PDF of width × height pixels at 96 dpi, written atomically to `path`.
DrawResult renderLineMapPdf(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, const QString &path);

} // namespace corvetta
