/*
 * Draws a map scene step by step onto a Canvas and turns whole scenes into images, SVG and PDF
 * files. Each layer function makes a short-lived ScenePainter, which derives symbol size, outline
 * width and line gap from the map's line width and the zoom. The painter then draws onto a canvas,
 * or, with no canvas, records the texts it would draw into a list. The text-list functions
 * therefore run the same placement code as drawing, so their results match what is painted.
 * drawScene resizes the canvas, then draws background, raster, lines with labels and stations in
 * that order, and stops early only when the background fails. The file writers draw into a memory
 * buffer and write the file only after the drawing succeeded.
 */
#include "linemap/render/renderer.h"

#include "storage/networkrows.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

// A real number rounded (halves to even) and kept within the drawable range; not a number
// gives 0.
int roundedDrawValue(double v)
{
    // std::nearbyint rounds in the current floating-point mode, which by default is to nearest
    // with halves to even (2.5 → 2, 3.5 → 4). NaN stays NaN and must be caught before std::clamp;
    // infinities are clamped like any other value.
    const double r = std::nearbyint(v);
    if (std::isnan(r))
        return 0;
    return int(std::clamp(r, double(-kMaxDrawCoordinate), double(kMaxDrawCoordinate)));
}

// Map values to output pixels: unchanged at zoom 1, else scaled and rounded halves to even.
struct Zoom {
    double z = 1.0;
    bool one() const { return z == 1.0; }
    // For example, at z = 1.5 the value 5 gives 7.5 → 8 and 3 gives 4.5 → 4.
    int operator()(int v) const { return one() ? v : roundedDrawValue(z * v); }
};

// Draws the steps of one scene at one zoom onto a canvas, or (without a canvas) only
// gathers the texts it would draw.
class ScenePainter {
public:
    ScenePainter(const MapScene &scene, const RenderSettings &settings, Canvas *canvas,
                 QList<SceneText> *texts = nullptr)
        : m_scene(scene), m_prefs(scene.prefs()), m_settings(settings), m_canvas(canvas),
          m_texts(texts), m_zoom{settings.zoom}
    {
        // At zoom 1 the symbol is at least 6 pixels; at any other zoom it is the zoomed width with
        // no minimum. For example, LineDrawWidth 4 gives symbol 6, outline 1 and gap 2 at zoom 1,
        // and symbol 8, outline 1 and gap 4 at zoom 2.
        const int ldw = m_prefs.LineDrawWidth;
        if (m_zoom.one()) {
            m_symbol = std::max(6, ldw);
            m_outline = ldw / 20 + 1;
            m_lineGap = ldw / 2;
        } else {
            m_symbol = m_zoom(ldw);
            m_outline = m_symbol / 20 + 1;
            // Half the width is zoomed and rounded once, rather than halving an already rounded
            // width.
            m_lineGap = roundedDrawValue(settings.zoom * ldw / 2.0);
        }
    }

    void lineLabels(LineFilter which);
    void stations(int skipLineId);
    void singleStation(const StationRow &row);

private:
    void circle(int x, int y, int penWidth);
    void ordinaryName(int anchorX, int anchorY, const StationRow &row);
    void transferName(int stationId, const SymbolBox &box, bool pointRound);
    void put(SceneText &&t);
    // Each station font is built on first use and kept for the painter's life, so one pass over
    // many stations converts it only once.
    const CanvasFont &stationFont()
    {
        if (!m_stationFont)
            m_stationFont = canvasFontOf(m_prefs.StationFont, m_zoom.z);
        return *m_stationFont;
    }
    const CanvasFont &multiStationFont()
    {
        if (!m_multiFont)
            m_multiFont = canvasFontOf(m_prefs.MultiStationFont, m_zoom.z);
        return *m_multiFont;
    }

    // These are references to the caller's scene, preferences and settings, so the painter must
    // not outlive them; in this file it is only ever used as a temporary inside one call.
    const MapScene &m_scene;
    const TLineMapPrefs &m_prefs;
    const RenderSettings &m_settings;
    // Either pointer may be null: put draws to the canvas, appends to the list, or does both.
    Canvas *m_canvas;
    QList<SceneText> *m_texts;
    Zoom m_zoom;
    int m_symbol = 6, m_outline = 1, m_lineGap = 0;
    std::optional<CanvasFont> m_stationFont, m_multiFont;
};

// The canvas gets the text before the SceneText is moved into the list, so the move cannot empty
// what is drawn.
void ScenePainter::put(SceneText &&t)
{
    if (m_canvas)
        m_canvas->text(t.place.origin.x(), t.place.origin.y(), t.text, t.font, t.color, t.place.angle, t.background);
    if (m_texts)
        m_texts->append(std::move(t));
}

void ScenePainter::lineLabels(LineFilter which)
{
    const CanvasFont font = canvasFontOf(m_prefs.LineTextFont, m_zoom.z);
    // The gap between a line end and its label is kept in output pixels at every zoom.
    const int distance = m_prefs.LineTextDistance;
    for (const SceneLine &l : m_scene.lines()) {
        // A line without sections is skipped before first()/last() are used, since those need a
        // non-empty list.
        if (!which.accepts(l.LineID) || (!l.label.start && !l.label.end) || l.sections.isEmpty())
            continue;
        // The name is padded with a space on each side, and the extent is measured with the
        // padding so that the label box covers it.
        const QString text = QLatin1Char(' ') + l.name + QLatin1Char(' ');
        const QSize ext = Canvas::textExtent(text, font);
        for (const bool atStart : {true, false}) {
            if (!(atStart ? l.label.start : l.label.end))
                continue;
            const SceneSection &s = atStart ? l.sections.first() : l.sections.last();
            const QPoint shift = atStart ? l.label.startShift : l.label.endShift;
            // End and shift are zoomed separately and then added. At zoom 1.5, an end at 5 shifted
            // by 1 gives 8 + 2 = 10, where zooming 6 would give 9.
            const QPoint end(m_zoom(atStart ? s.StartX : s.EndX) + m_zoom(shift.x()),
                             m_zoom(atStart ? s.StartY : s.EndY) + m_zoom(shift.y()));
            const std::optional<TextPlacement> place = placeLineLabel(s.Degree, atStart, end, ext, distance);
            // A section that is not in one of the eight directions gets no label at that end.
            if (!place)
                continue;
            SceneText t;
            t.kind = SceneText::LineLabel;
            t.lineId = l.LineID;
            t.atStart = atStart;
            t.text = text;
            t.font = font;
            t.color = toQColor(l.label.textColor);
            t.background = toQColor(l.label.boxColor);
            t.place = *place;
            put(std::move(t));
        }
    }
}

void ScenePainter::circle(int x, int y, int penWidth)
{
    // Without a canvas nothing is drawn. The ellipse spans s div 2 before the centre and (s + 1)
    // div 2 after it, so s = 7 around x = 10 gives 7 to 14.
    if (!m_canvas)
        return;
    const int s = m_symbol;
    m_canvas->ellipse(x - s / 2, y - s / 2, x + (s + 1) / 2, y + (s + 1) / 2, Qt::black, penWidth, Qt::white);
}

// The name of an ordinary station placed by `row`, anchored at the (zoomed) point.
void ScenePainter::ordinaryName(int anchorX, int anchorY, const StationRow &row)
{
    const QString text = m_scene.stationName(row.StationID);
    // A station without a name produces no text at all, not even a recorded placement.
    if (text.isEmpty())
        return;
    // The resolved preferences hold map values: the anchor is replaced by the already zoomed
    // point, and the offsets are zoomed here, because placeStationName expects every value as
    // drawn.
    TStationTextPrefs tp = m_scene.textLookup().resolve(m_prefs, row.LineID, row.StationID, row.SectionID);
    tp.X = anchorX;
    tp.Y = anchorY;
    tp.OffsetX = m_zoom(tp.OffsetX);
    tp.OffsetY = m_zoom(tp.OffsetY);
    const CanvasFont &font = stationFont();
    SceneText t;
    t.kind = SceneText::StationName;
    t.lineId = row.LineID;
    t.stationId = row.StationID;
    t.text = text;
    t.font = font;
    t.color = toQColor(m_prefs.StationFont.color);
    t.place = placeStationName(tp, Canvas::textExtent(text, font), m_lineGap);
    put(std::move(t));
}

void ScenePainter::transferName(int stationId, const SymbolBox &box, bool pointRound)
{
    const QString text = m_scene.stationName(stationId);
    if (text.isEmpty())
        return;
    TransferTextPrefs tp = m_scene.transferTextPrefs(stationId);
    tp.OffsetX = m_zoom(tp.OffsetX);
    tp.OffsetY = m_zoom(tp.OffsetY);
    // Round point stations take the ordinary station font and colour; all other transfer stations
    // take the multi-station font and its colour.
    const CanvasFont &font = pointRound ? stationFont() : multiStationFont();
    SceneText t;
    t.kind = SceneText::TransferName;
    t.stationId = stationId;
    t.text = text;
    t.font = font;
    t.color = toQColor(pointRound ? m_prefs.StationFont.color : m_prefs.MultiStationFont.color);
    t.place = placeTransferName(tp, box, Canvas::textExtent(text, font));
    put(std::move(t));
}

void ScenePainter::singleStation(const StationRow &row)
{
    const int x = m_zoom(row.X), y = m_zoom(row.Y);
    circle(x, y, m_outline);
    ordinaryName(x, y, row);
}

void ScenePainter::stations(int skipLineId)
{
    const TShowElements show = m_settings.show;
    // Rows of skipLineId are left out, so the line open in the editor can draw its own stations on
    // top.
    const QList<StationRow> rows = m_scene.stationRowsWithout(skipLineId);

    if (!(show & SHOW_MULTIPLE_STATIONS)) {
        // Every row on its own; further lines of a station add a heavier ring, no second name.
        for (int i = 0; i < rows.size(); ++i) {
            const StationRow &r = rows.at(i);
            // A new station starts wherever the StationID differs from the previous row. The rows
            // of one station must therefore be adjacent to get a single name.
            const bool first = i == 0 || rows.at(i - 1).StationID != r.StationID;
            const int x = m_zoom(r.X), y = m_zoom(r.Y);
            // The extra rows of a station get double the outline on the same circle.
            circle(x, y, first ? m_outline : 2 * m_outline);
            if (first)
                ordinaryName(x, y, r);
        }
        return;
    }

    const int s = m_symbol;
    // Each group names its reference row by index into rows, and that row supplies the name and
    // text placement.
    const QList<StationGroup> groups = classifyStations(rows, m_prefs, m_scene.textLookup());
    for (const StationGroup &g : groups) {
        const StationRow &ref = rows.at(g.reference);
        // A point station that the preferences draw like a single station is drawn even without
        // SHOW_STATIONS; only true single stations depend on that bit.
        if (g.kind == StationKind::Single || (g.kind == StationKind::Point && pointLooksSingle(m_prefs))) {
            if (g.kind == StationKind::Single && !(show & SHOW_STATIONS))
                continue;
            singleStation(ref);
            continue;
        }
        const int minX = m_zoom(g.minX), minY = m_zoom(g.minY), maxX = m_zoom(g.maxX);
        int maxY = m_zoom(g.maxY);
        if (g.kind == StationKind::Parallel) {
            // For example, at zoom 1.5 the box (1,3)–(4,6) zooms to (2,4)–(6,9), with spans 4 and
            // 5, so maxY becomes 8.
            if (!m_zoom.one() && isDiagonal(g.degree))
                maxY = minY + (maxX - minX); // keep the bar at 45° whatever the rounding
            // Only the bar needs a canvas; the name is placed in either case, so the gathered
            // texts match the drawn ones.
            if (m_canvas) {
                const auto [p1, p2] = parallelBarEnds(g.degree, minX, minY, maxX, maxY);
                DrawParallelSymbol(*m_canvas, p1, p2, Qt::white, Qt::black, m_outline, s);
            }
            const TAlignment cls = OrientationOf(g.degree);
            // The side comes from the Position preference of the group's orientation class.
            const bool far = positionIsFarSide(cls, m_prefs.aStationDirectionPrefs[cls].Position);
            const QPoint anchor = parallelNameAnchor(cls, far, minX, minY, maxX, maxY);
            ordinaryName(anchor.x(), anchor.y(), ref);
            continue;
        }
        // Spread and point transfer stations share one box around all their positions. Only point
        // stations with MultiStationRoundSelfPos draw it as an ellipse and use the station font.
        const SymbolBox box = symbolBoxOf(minX, minY, maxX, maxY, s);
        const bool round = g.kind == StationKind::Point && m_prefs.MultiStationRoundSelfPos;
        if (m_canvas) {
            if (round)
                m_canvas->ellipse(box.x1, box.y1, box.x2, box.y2, Qt::black, m_outline, Qt::white);
            else
                m_canvas->rectangle(box.x1, box.y1, box.x2, box.y2, Qt::black, m_outline, Qt::white);
        }
        transferName(ref.StationID, box, round);
    }
}

// A text with the characters XML cannot carry (most control characters, lone surrogates)
// replaced by U+FFFD.
QString xmlCharacters(const QString &text)
{
    QString clean = text;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        const char16_t u = c.unicode();
        // A valid surrogate pair is skipped as a whole. A high surrogate at the end, or one
        // followed by anything else, falls through and is replaced, as is a lone low surrogate.
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
            ++i; // a pair is one character
            continue;
        }
        // Tab, newline and carriage return are the only control characters kept, so U+0007 becomes
        // U+FFFD. Each replacement swaps one UTF-16 unit for one, so the length and the index stay
        // valid.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xfffe || u == 0xffff || c.isSurrogate())
            clean[i] = QChar(0xfffd);
    }
    return clean;
}

// What the SVG generator writes as it is given (the title, font names) made into text.
QString svgText(const QString &text)
{
    // The characters are cleaned first; then &, <, > and " are turned into entities.
    return xmlCharacters(text).toHtmlEscaped();
}

// Paints onto an SVG generator: texts and font names from the project reach the document
// as text, never as markup.
class SvgCanvas : public PainterCanvas {
public:
    using PainterCanvas::PainterCanvas;
    void text(int x, int y, const QString &text, const CanvasFont &font, const QColor &color, int angle,
              const std::optional<QColor> &background) override
    {
        // The generator escapes the text itself, but writes the font name as it is.
        CanvasFont named = font;
        // The family is cleaned and escaped, while the text is only cleaned, because escaping it
        // here as well would show the entities literally.
        named.family = svgText(font.family);
        PainterCanvas::text(x, y, xmlCharacters(text), named, color, angle, background);
    }
};

} // namespace

QSize drawnSize(const MapScene &scene, const RenderSettings &settings)
{
    const Zoom zoom{settings.zoom};
    // A positive width or height in the settings wins. Otherwise the map's size is zoomed and
    // negatives become 0; width 0 with a map width of 800 at zoom 0.5 gives 400.
    return {settings.width > 0 ? settings.width : std::max(0, zoom(scene.prefs().Width)),
            settings.height > 0 ? settings.height : std::max(0, zoom(scene.prefs().Height))};
}

DrawResult drawBackground(const MapScene &scene, const RenderSettings &settings, Canvas &canvas)
{
    const QSize size = drawnSize(scene, settings);
    const QColor bg = toQColor(scene.prefs().BackgroundColor);
    // The fill covers the whole drawn size before anything else, so earlier content on a reused
    // canvas is hidden.
    canvas.rectangle(0, 0, size.width(), size.height(), bg, 0, bg);
    if (!(settings.show & SHOW_IMAGE))
        return {};
    // The scene picks the picture from settings.backgroundImageFile. A picture error fails the
    // whole step; a null image without an error simply draws nothing.
    const ScenePicture &picture = scene.backgroundPicture(settings.backgroundImageFile);
    if (!picture.error.isEmpty())
        return Result::failure(picture.error);
    // The picture keeps its own pixels whatever the zoom; the part beyond the map is cut off.
    if (!picture.image.isNull())
        canvas.image(0, 0, picture.image);
    return {};
}

void drawRaster(const MapScene &scene, const RenderSettings &settings, Canvas &canvas)
{
    const int rw = scene.prefs().LineRasterWidth;
    if (rw <= 0)
        return; // no spacing, no raster
    const Zoom zoom{settings.zoom};
    const QSize size = drawnSize(scene, settings);
    const int width = size.width(), height = size.height();
    // The spacing is kept at least 1 so that the divisions below cannot be by zero; width 1 at
    // zoom 0.3 rounds to 0 and becomes 1.
    const int g = zoom.one() ? rw : std::max(1, zoom(rw));
    const QColor silver(192, 192, 192);
    const auto at = [&](int k) { return zoom.one() ? k * g : roundedDrawValue(zoom.z * k * double(rw)); };
    for (int k = 0; k <= width / g; ++k)
        canvas.line(at(k), 0, at(k), height, silver, 1);
    for (int k = 0; k <= height / g; ++k)
        canvas.line(0, at(k), width, at(k), silver, 1);
}

void drawSections(Canvas &canvas, const QList<SceneSection> &sections, TColor color, int width, double zoom)
{
    const Zoom z{zoom};
    const QColor pen = toQColor(color);
    // The width is clamped to 0…kMaxLineWidth before zooming, and each coordinate passes through
    // clampMapValue before it is zoomed.
    const int w = z(std::clamp(width, 0, kMaxLineWidth));
    for (const SceneSection &s : sections)
        canvas.line(z(clampMapValue(s.StartX)), z(clampMapValue(s.StartY)), z(clampMapValue(s.EndX)),
                    z(clampMapValue(s.EndY)), pen, w);
}

void drawLines(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, int skipLineId)
{
    // A negative skipLineId draws every line, even one whose id equals it.
    for (const SceneLine &l : scene.lines())
        if (l.LineID != skipLineId || skipLineId < 0)
            drawSections(canvas, l.sections, l.color, l.width, settings.zoom);
}

void drawLineLabels(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, LineFilter which)
{
    ScenePainter(scene, settings, &canvas).lineLabels(which);
}

void drawStations(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, int skipLineId)
{
    // Nothing is drawn unless one of the two station bits is set; stations repeats the finer
    // checks per group.
    if (settings.show & (SHOW_STATIONS | SHOW_MULTIPLE_STATIONS))
        ScenePainter(scene, settings, &canvas).stations(skipLineId);
}

void drawSingleStation(const MapScene &scene, const RenderSettings &settings, Canvas &canvas, const StationRow &row)
{
    StationRow r = row;
    // The row's coordinates go through clampMapValue before the painter zooms them.
    r.X = clampMapValue(r.X);
    r.Y = clampMapValue(r.Y);
    ScenePainter(scene, settings, &canvas).singleStation(r);
}

QList<SceneText> lineLabelTexts(const MapScene &scene, const RenderSettings &settings, LineFilter which)
{
    QList<SceneText> out;
    // With no canvas the painter only records, so the list holds the same placements
    // drawLineLabels would paint.
    ScenePainter(scene, settings, nullptr, &out).lineLabels(which);
    return out;
}

QList<SceneText> sceneStationTexts(const MapScene &scene, const RenderSettings &settings, int skipLineId)
{
    QList<SceneText> out;
    // This uses the same show-bit test as drawStations, so the two agree on when the list is
    // empty.
    if (settings.show & (SHOW_STATIONS | SHOW_MULTIPLE_STATIONS))
        ScenePainter(scene, settings, nullptr, &out).stations(skipLineId);
    return out;
}

DrawResult drawScene(const MapScene &scene, const RenderSettings &settings, Canvas &canvas)
{
    const QSize size = drawnSize(scene, settings);
    // The canvas is resized first, so every layer can rely on the drawn size.
    canvas.resize(size.width(), size.height());
    const DrawResult bg = drawBackground(scene, settings, canvas);
    if (!bg.ok)
        return bg;
    // Raster and lines depend on their show bits, and line labels are drawn only together with
    // lines; drawStations checks its own bits.
    if (settings.show & SHOW_RASTER)
        drawRaster(scene, settings, canvas);
    if (settings.show & SHOW_LINES) {
        drawLines(scene, settings, canvas);
        drawLineLabels(scene, settings, canvas);
    }
    drawStations(scene, settings, canvas);
    return {};
}

CanvasFont canvasFontOf(const TFontPrefs &font, double zoom)
{
    CanvasFont f;
    f.family = font.name;
    // The size is zoomed only when the zoom is not 1, then kept within ±kMaxFontPoints, so a
    // negative size keeps its sign; size 9 at zoom 1.5 gives 13.5 → 14.
    f.pointSize =
        std::clamp(zoom == 1.0 ? font.size : roundedDrawValue(zoom * font.size), -kMaxFontPoints, kMaxFontPoints);
    f.bold = font.bold;
    f.italic = font.italic;
    f.underline = font.underline;
    f.strikeOut = font.strikeOut;
    return f;
}

TColor GetLineColor(const Tdm1 &dm, const TLineMapPrefs &prefs, int lineId)
{
    if (!prefs.LineDefaultColor)
        return prefs.LineColor;
    // The line's graphic row is found by LineID; only the first row of cdsPrefs supplies the
    // project default.
    if (const auto g = findRow<LineGraphicRow>(dm.cdsLineGraphic, {{&LineGraphicRow::LineID, lineId}}))
        return colorFromRgb(g->ColorRed, g->ColorGreen, g->ColorBlue);
    if (dm.cdsPrefs.rowCount() > 0) {
        const ProjectPrefsRow p = readRowAt<ProjectPrefsRow>(dm.cdsPrefs, 0);
        return colorFromRgb(p.LineColorRed, p.LineColorGreen, p.LineColorBlue);
    }
    return 0;
}

void RotatedTextOut(Canvas &canvas, int x, int y, const QString &text, const CanvasFont &font, const QColor &color,
                    int angle)
{
    canvas.text(x, y, text, font, color, angle, std::nullopt);
}

void DrawParallelSymbol(Canvas &canvas, QPoint p1, QPoint p2, const QColor &fill, const QColor &outline,
                        int outlineWidth, int s)
{
    const auto circle = [&](QPoint c) {
        canvas.ellipse(c.x() - s / 2, c.y() - s / 2, c.x() + (s + 1) / 2, c.y() + (s + 1) / 2, outline, outlineWidth,
                       fill);
    };
    // Both end circles are drawn first; when p1 equals p2 that is the whole symbol.
    circle(p1);
    circle(p2);
    if (p1 == p2)
        return;
    if (p1.x() == p2.x()) {
        const int x = p1.x(), ya = std::min(p1.y(), p2.y()), yb = std::max(p1.y(), p2.y());
        // The fill spans the circle's width, and the rectangle's far edges are exclusive, hence
        // the +1. For s = 7 at x = 10 the edges are at 7 and 13.
        const int left = x - s / 2, right = x + (s + 1) / 2 - 1;
        canvas.rectangle(left, ya, right + 1, yb + 1, fill, 0, fill);
        canvas.line(left, ya, left, yb, outline, outlineWidth);
        canvas.line(right, ya, right, yb, outline, outlineWidth);
        return;
    }
    if (p1.y() == p2.y()) {
        const int y = p1.y(), xa = std::min(p1.x(), p2.x()), xb = std::max(p1.x(), p2.x());
        const int top = y - s / 2, bottom = y + (s + 1) / 2 - 1;
        canvas.rectangle(xa, top, xb + 1, bottom + 1, fill, 0, fill);
        canvas.line(xa, top, xb, top, outline, outlineWidth);
        canvas.line(xa, bottom, xb, bottom, outline, outlineWidth);
        return;
    }
    // A diagonal bar: the two edges run beside the centre line, one on each side.
    const double half = s / 2.0 / std::sqrt(2.0);
    int kPlus, kMinus; // offsets toward growing and shrinking coordinates
    if (s % 2 == 0) {
        // For even s the two offsets differ by one. For s = 8, half is about 2.83, giving kPlus 2
        // and kMinus 3; for s = 7, half is about 2.47 and both are 2.
        kPlus = int(std::floor(half - 0.5));
        kMinus = int(std::floor(half + 0.5));
    } else {
        kPlus = kMinus = int(std::floor(half));
    }
    const int sx = p2.x() > p1.x() ? 1 : -1, sy = p2.y() > p1.y() ? 1 : -1;
    // The edge offsets are perpendicular to the bar: (1, −sx·sy) and its opposite.
    const bool falling = sx * sy > 0;
    // For a falling bar (x and y grow together), s = 8 gives a = (2, −3) and b = (−3, 2); for a
    // rising bar it gives a = (2, 2) and b = (−3, −3).
    const QPoint a(kPlus, falling ? -kMinus : kPlus);
    const QPoint b(-kMinus, falling ? kPlus : -kMinus);
    canvas.polygon({p1 + a, p2 + a, p2 + b, p1 + b}, fill);
    canvas.line(p1.x() + a.x(), p1.y() + a.y(), p2.x() + a.x(), p2.y() + a.y(), outline, outlineWidth);
    canvas.line(p1.x() + b.x(), p1.y() + b.y(), p2.x() + b.x(), p2.y() + b.y(), outline, outlineWidth);
}

QImage renderSceneImage(const MapScene &scene, const RenderSettings &settings, DrawResult *result)
{
    // The image is made at the drawn size before drawScene resizes the canvas to that same size.
    ImageCanvas canvas(drawnSize(scene, settings));
    const DrawResult r = drawScene(scene, settings, canvas);
    if (result)
        *result = r;
    // `result` is filled whether or not the drawing succeeded, and a failure returns a null image.
    return r.ok ? canvas.image() : QImage();
}

DrawResult renderSceneSvg(const MapScene &scene, const RenderSettings &settings, QIODevice *device)
{
    const QSize size = drawnSize(scene, settings);
    QSvgGenerator gen;
    gen.setOutputDevice(device);
    gen.setSize(size);
    // The view box equals the size at 96 dpi, so one SVG unit is one drawn pixel.
    gen.setViewBox(QRect(QPoint(0, 0), size));
    gen.setResolution(96);
    gen.setTitle(svgText(scene.prefs().Name));
    QPainter p;
    if (!p.begin(&gen))
        return Result::failure(QCoreApplication::translate("MapOutput", "The SVG document could not be started."));
    SvgCanvas canvas(p, size);
    const DrawResult r = drawScene(scene, settings, canvas);
    // The painter is ended before returning so the generator finishes writing the document to the
    // device.
    p.end();
    return r;
}

DrawResult renderSceneSvg(const MapScene &scene, const RenderSettings &settings, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The document is built in memory first, so a failed drawing never touches the file at `path`.
    DrawResult r = renderSceneSvg(scene, settings, &buffer);
    if (!r.ok)
        return r;
    if (const Result written = writeFileAtomically(path, buffer.data()); !written)
        return Result::failure(written.because(path));
    return r;
}

DrawResult renderScenePdf(const MapScene &scene, const RenderSettings &settings, const QString &path)
{
    const QSize size = drawnSize(scene, settings);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DrawResult r;
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is given in points at 72 per inch against 96 pixels per inch, so 960 pixels
        // become 720 points; ExactMatch keeps that size.
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / 96.0, size.height() * 72.0 / 96.0), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setTitle(scene.prefs().Name);
        QPainter p;
        if (!p.begin(&pdf))
            return Result::failure(QCoreApplication::translate("MapOutput", "The PDF document could not be started."));
        PainterCanvas canvas(p, size);
        r = drawScene(scene, settings, canvas);
        p.end();
    }
    // The writer lives only in the block, so it is gone before the buffer is checked and written;
    // a failed drawing writes nothing.
    if (!r.ok)
        return r;
    if (const Result written = writeFileAtomically(path, buffer.data()); !written)
        return Result::failure(written.because(path));
    return r;
}

} // namespace corvetta
