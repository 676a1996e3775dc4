#pragma once

// Drawing a line map scene (mapscene.h): background, raster, lines with their labels,
// stations and transfer stations, at any zoom factor, onto any Canvas.
//
// drawScene draws the whole map in that order. The editor composes the same steps itself
// from the layer functions, each of which draws one step onto a canvas at the settings'
// zoom without clearing it. Drawing only reads the scene.

#include "base/result.h"
#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/placement.h"
#include "linemap/render/showelements.h"

#include <QImage>
#include <QString>

#include <optional>

class QIODevice;

namespace corvetta {

class Tdm1;

// How a scene is drawn.
struct RenderSettings {
    // Coordinates, widths, offsets and font sizes are multiplied by the zoom and rounded
    // (halves to even) unless it is exactly 1.
    double zoom = 1.0;
    // The drawn (already zoomed) size; 0 takes the map's size at the zoom.
    int width = 0, height = 0;
    TShowElements show = kOutputShowElements;
    // Replaces the map's own background picture when not empty.
    QString backgroundImageFile;
    bool operator==(const RenderSettings &) const = default;
};

// The size a scene is drawn at with these settings.
QSize drawnSize(const MapScene &scene, const RenderSettings &settings);

// What a drawing reports: a failure carries why (the background image could not be read, the
// document could not be started or written).
using DrawResult = Result;

// Draws the whole map onto `canvas`, which is first resized to the drawn size. A background
// image that cannot be read ends the drawing with ok = false and the reader's message; a
// file whose extension is not .bmp, .jpg, .jpeg or .gif is not drawn.
DrawResult drawScene(const MapScene &scene, const RenderSettings &settings, Canvas &canvas);

// Which lines a layer takes.
struct LineFilter {
    enum Mode : quint8 { All, AllBut, Only };
    Mode mode = All;
    int lineId = -1;
    static LineFilter all() { return {}; }
    static LineFilter allBut(int lineId) { return {AllBut, lineId}; }
    static LineFilter only(int lineId) { return {Only, lineId}; }
    bool accepts(int id) const { return mode == All || ((mode == Only) == (id == lineId)); }
};

// --- the steps of the drawing ------------------------------------------------------------
// The background colour over the drawn size, then (with SHOW_IMAGE) the picture at its own
// pixel size, cut at the edges. Fails like drawScene when the picture cannot be read.
DrawResult drawBackground(const MapScene &scene, const RenderSettings &settings, Canvas &canvas);
// The silver raster over the drawn size (none for a raster width below 1).
void drawRaster(const MapScene &scene, const RenderSettings &settings, Canvas &canvas);
// Every line's sections in its pen, in LineID order, leaving out `skipLineId`.
void drawLines(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, int skipLineId = -1);
// The labels at the line ends.
void drawLineLabels(const MapScene &scene, const RenderSettings &settings, Canvas &canvas,
                    LineFilter which = LineFilter::all());
// Stations and transfer stations as the settings' show bits ask, leaving out the rows of
// `skipLineId` (the line open in the editor).
void drawStations(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, int skipLineId = -1);
// One station row drawn as a single station: its circle and its resolved name.
void drawSingleStation(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, const StationRow &row);
// Sections as strokes of one pen (map pixels and width, zoomed here).
void drawSections(Canvas &canvas, const QList<SceneSection> &sections, TColor color, int width, double zoom);

// --- which text is where ----------------------------------------------------------------
struct SceneText {
    enum Kind { LineLabel, StationName, TransferName };
    Kind kind = LineLabel;
    int lineId = 0;      // the labelled line; for station names the line whose row places it
    int stationId = 0;   // station and transfer station names
    bool atStart = true; // line labels: at the line's start or end
    QString text;
    CanvasFont font;
    QColor color;
    std::optional<QColor> background; // line labels are drawn on a box
    TextPlacement place;
};
// The labels drawLineLabels draws, in drawing order.
QList<SceneText> lineLabelTexts(const MapScene &scene, const RenderSettings &settings,
                                LineFilter which = LineFilter::all());
// The station and transfer station names drawStations draws, in drawing order.
QList<SceneText> sceneStationTexts(const MapScene &scene, const RenderSettings &settings, int skipLineId = -1);

// --- drawing helpers ---------------------------------------------------------------------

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

// The font of a preference record at a zoom factor (point size rounded when zoom is not 1,
// and never above kMaxFontPoints).
CanvasFont canvasFontOf(const TFontPrefs &font, double zoom);

// --- whole maps into images and files ----------------------------------------------------
// The scene drawn into a new image of the drawn size (RGB32). On a background image error
// the image is null and `result` (if given) carries the message.
QImage renderSceneImage(const MapScene &scene, const RenderSettings &settings, DrawResult *result = nullptr);
// The scene as an SVG document titled with the map's name, written to `device` (or to the
// file `path`, atomically).
DrawResult renderSceneSvg(const MapScene &scene, const RenderSettings &settings, QIODevice *device);
DrawResult renderSceneSvg(const MapScene &scene, const RenderSettings &settings, const QString &path);
// The scene as a one-page PDF of the drawn size at 96 dpi, written atomically to `path`.
DrawResult renderScenePdf(const MapScene &scene, const RenderSettings &settings, const QString &path);

} // namespace corvetta
