#pragma once

// The editor canvas: the map as the editor shows it while a line is being worked on.
//
// Drawing order: background colour, background picture, raster, the other lines with their
// labels (one cached opaque layer); the open line's working sections, the run being drawn and
// the open line's labels; the stations of the other lines (one cached transparent layer); the
// open line's stations on the station page; the connection markers; the cursor.
//
// The two layers only change when what they show changes (the view switches, the line that is
// open, a new scene after a save), so a drawing step repaints only the open line, the markers
// and the cursor over copies of them. The cursor is drawn by inverting the pixels under its
// pen, so moving it alone touches nothing but the pixels under its old and new place.

#include "base/result.h"
#include "linemap/editor/stationplacement.h"
#include "linemap/prefs/maplimits.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/table.h"

#include <QBrush>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <optional>

class QPainter;

namespace corvetta {

class MapRows;
class Tdm1;

// What the view switches show when no page has changed them (all but the raster). The map
// image is drawn with these.
inline constexpr TShowElements kEditorDefaultShow = SHOW_IMAGE | SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;

// What the page that is open draws over the map. The open line's sections replace its stored
// ones in the scene (so its labels follow the working copy); its stored stations are not drawn.
struct PreviewOverlay {
    int openLineId = -1;          // −1: no line open; the whole stored map is drawn
    QList<TLineSection> sections; // the working copy, in list order
    QList<TColor> sectionColors;  // one per section (line colour, or the contrast colour)
    TColor lineColor = 0;         // the pen of the run and of the scene's copy of the line
    int lineWidth = 1;            // map pixels
    bool hasRun = false;          // the run being drawn, from runStart to runEnd
    QPoint runStart, runEnd;
    QList<StationRow> stations; // the open line's stations drawn one by one (station page)
    QList<QPoint> markers;      // connection markers
    int markerHalfSize = 0;     // a marker runs from p − m to p + m
    // While the station page asks whether the line runs against its station list: the names
    // of the first and last station of the list, in red, at the line's start and end.
    std::optional<SwapQuestion> swapHint;

    bool operator==(const PreviewOverlay &other) const;
};

// The cursor: an upright cross with legs of `legs` pixels, or a diagonal cross, drawn with an
// inverting pen three pixels wide in `color` (black inverts what is under it; another colour
// shows itself over white).
struct PreviewCursor {
    bool visible = false;
    QPoint pos;
    TColor color = 0;
    bool diagonal = false;
    int legs = 8;

    bool operator==(const PreviewCursor &) const = default;
};

class PreviewPainter {
public:
    explicit PreviewPainter(MapScene scene = MapScene());

    // A new scene (the map read again after a save): everything is drawn anew.
    void setScene(MapScene scene);
    const MapScene &scene() const { return m_scene; }

    // The view switches (SHOW_RASTER, SHOW_IMAGE, SHOW_LINES, SHOW_STATIONS,
    // SHOW_MULTIPLE_STATIONS).
    void setShow(TShowElements show);
    TShowElements show() const { return m_show; }

    // What the open page draws. When the open line changes, the line closed gets its stored
    // drawing back in the scene (after a save, give the painter the scene read anew instead).
    void setOverlay(const PreviewOverlay &overlay);
    const PreviewOverlay &overlay() const { return m_overlay; }

    // The text settings as they now stand: the map's station and transfer station text rows
    // and the data module's line label rows of this map. Only what a change touches is drawn
    // anew (the open line's names and labels, the transfer station names, the other lines'
    // labels); unchanged rows cost a comparison.
    void setTextRows(const Tdm1 &dm, const MapRows &rows);

    // Moves, shows or hides the cursor. The cursor is drawn `scale` times its size (at least 1),
    // so that it stays visible when the view shows the map smaller. Returns the part of the
    // canvas that changed (empty when the frame is redrawn anyway).
    QRect setCursor(const PreviewCursor &cursor, double scale = 1.0);
    const PreviewCursor &cursor() const { return m_cursor; }
    // The pixels the cursor covers at a scale.
    static QRect cursorBounds(const PreviewCursor &cursor, double scale);

    // Forgets both cached layers (the map behind the open line changed).
    void invalidateLayers();

    // The canvas with everything on it, redrawn where it is out of date.
    const QImage &frame();
    // The frame shown smaller, at a zoom below 1: each pixel the mean of the map pixels it
    // covers, so that thin lines stay visible. The copy is kept until the frame or the zoom
    // changes; a cursor that moves is scaled anew only where it was and where it is.
    const QImage &scaledFrame(double zoom);
    // Whether the next frame() redraws the layers, and whether it draws at all.
    bool layersValid() const { return m_baseValid && m_stationsValid; }
    bool frameValid() const { return m_frameValid && layersValid(); }
    // The background picture's reading error of the last layer drawing, empty when fine.
    QString pictureError() const { return m_pictureError; }

    // The map as the editor writes it as its image: the stored map with the default view
    // switches, no open line, no cursor.
    QImage mapImage() const;

private:
    void drawBase();
    void drawStationLayer();
    void compose();
    void drawOverlay(Canvas &canvas) const;

    MapScene m_scene;
    TShowElements m_show = kEditorDefaultShow;
    PreviewOverlay m_overlay;
    PreviewCursor m_cursor;
    double m_cursorScale = 1.0;
    int m_layerLine = -1;              // the line left out of the layers
    std::optional<SceneLine> m_stored; // the open line as the scene had it before

    QImage m_base;     // steps up to the other lines with their labels
    QImage m_stations; // the other lines' stations, transparent elsewhere
    QRect m_stationBounds;
    QImage m_frame;
    quint64 m_frameSerial = 0; // counts the frames composed
    QImage m_scaled;           // scaledFrame()
    double m_scaledZoom = 0;
    quint64 m_scaledSerial = 0;
    QRegion m_scaledDirty; // map pixels changed in the frame since it was scaled
    bool m_baseValid = false, m_stationsValid = false, m_frameValid = false;
    QString m_pictureError;
    // The text rows the scene was last given; none since the scene was set.
    std::optional<Table> m_stationPrefs, m_multiStationPrefs;
    bool m_labelsRead = false;
};

// The largest map the editor draws (its canvas keeps three pictures of the map's size): the
// largest map there is.
inline constexpr qint64 kMaxEditorMapPixels = kLargestMapPixels;
// Why a map of this size cannot be opened in the editor (no pixel: a damaged size; or larger
// than a map may be); empty when it can.
QString editorMapSizeProblem(const QString &mapName, int width, int height);

// The font of the station names written while the direction question is asked.
CanvasFont swapHintFont(const TLineMapPrefs &prefs);

// The length of `mapLength` map pixels shown at a zoom, in whole pixels (a part pixel counts).
int shownLength(int mapLength, double zoom);
// The part of an image shown at a zoom that shows a part of the map (every pixel touching it).
QRect shownRect(const QRect &mapRect, double zoom);

// Scales `target`'s rectangle `area` anew from `source` shown at `zoom` (below 1): each pixel
// becomes the mean of the source pixels whose area it covers, [x / zoom, (x + 1) / zoom).
// Both images RGB32; `target` is shownLength() of the source's sides.
void scaleDown(const QImage &source, double zoom, QImage &target, const QRect &area);

// Draws the part `area` of the painter's frame shown at `zoom` (widget pixels) with `p`: an
// enlarged map with sharp pixels, a reduced one from the painter's scaled copy. What the
// map does not cover is filled with `outside`.
void paintZoomedFrame(QPainter &p, const QRect &area, PreviewPainter &painter, double zoom, const QBrush &outside);

// Draws the cursor by inverting what lies under its pen; drawing it again at the same place
// restores the pixels. The image must be RGB32 or ARGB32_Premultiplied.
void drawInvertingCursor(QImage &image, const PreviewCursor &cursor, double scale = 1.0);

// Where the map image of a map is kept: images/line_map_<LineMapID>.jpg in the project folder.
QString lineMapImagePath(const QString &projectDirectory, int lineMapId);

// Writes the map image as JPEG to lineMapImagePath(), atomically; the images folder is created
// when missing. A failure says "Error saving the file <path>"; the file before stays whole.
Result SaveLineMapImage(const QImage &image, const QString &projectDirectory, int lineMapId);

} // namespace corvetta
