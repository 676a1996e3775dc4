#include "linemap/render/renderer.h"

#include "storage/tdm1.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvetta {

namespace {

TColor colorAt(const Table &t, int row, int fRed, int fGreen, int fBlue)
{
    return colorFromRgb(t.intAt(row, fRed), t.intAt(row, fGreen), t.intAt(row, fBlue));
}

// Map values to output pixels: unchanged at zoom 1, else scaled and rounded halves to even.
struct Zoom {
    double z = 1.0;
    bool one() const { return z == 1.0; }
    int operator()(int v) const
    {
        if (one())
            return v;
        // Values from a damaged file must not overflow when scaled up.
        return int(std::clamp(std::nearbyint(z * v), -1e9, 1e9));
    }
};

double R(double v)
{
    return std::floor(v / std::sqrt(2.0) + 0.5);
}
double Q(double v)
{
    return std::floor(v * (1.0 - 1.0 / std::sqrt(2.0)) + 0.5);
}
double T(double v)
{
    return std::floor(v * (1.0 - 1.0 / std::sqrt(2.0)) / 2.0 + 0.5);
}
int Ri(double v)
{
    return int(R(v));
}
int Qi(double v)
{
    return int(Q(v));
}
int Ti(double v)
{
    return int(T(v));
}

// The default colours of the lines, gathered once per drawing.
class LineColors {
public:
    explicit LineColors(const Tdm1 &dm)
    {
        const Table &g = dm.cdsLineGraphic;
        const int fLine = g.fieldIndex(QStringLiteral("LineID")), fR = g.fieldIndex(QStringLiteral("ColorRed")),
                  fG = g.fieldIndex(QStringLiteral("ColorGreen")), fB = g.fieldIndex(QStringLiteral("ColorBlue"));
        for (int r = 0; r < g.rowCount(); ++r) {
            const int line = g.intAt(r, fLine);
            if (!m_colors.contains(line))
                m_colors.insert(line, colorAt(g, r, fR, fG, fB));
        }
        const Table &p = dm.cdsPrefs;
        if (p.rowCount() > 0)
            m_project =
                colorAt(p, 0, p.fieldIndex(QStringLiteral("LineColorRed")),
                        p.fieldIndex(QStringLiteral("LineColorGreen")), p.fieldIndex(QStringLiteral("LineColorBlue")));
    }
    TColor of(const TLineMapPrefs &prefs, int lineId) const
    {
        if (!prefs.LineDefaultColor)
            return prefs.LineColor;
        const auto it = m_colors.constFind(lineId);
        return it != m_colors.constEnd() ? *it : m_project;
    }

private:
    QHash<int, TColor> m_colors;
    TColor m_project = 0;
};

QHash<int, QString> namesById(const Table &t, const char *nameField)
{
    QHash<int, QString> out;
    out.reserve(t.rowCount());
    const int fId = t.fieldIndex(QStringLiteral("ID")), fName = t.fieldIndex(QLatin1String(nameField));
    for (int r = 0; r < t.rowCount(); ++r) {
        const int id = t.intAt(r, fId);
        if (!out.contains(id))
            out.insert(id, t.value(r, fName).toString());
    }
    return out;
}

struct MapLine {
    int lineId = 0;
    bool defaultColor = true;
    TColor color = 0;
    bool defaultWidth = true;
    int width = 0;
};

struct MapSection {
    int id = 0;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    int degree = kNoDirection;
};

struct LabelVisible {
    bool start = true, end = true;
};
struct LabelColors {
    bool defaultColor = true;
    TColor color = 0;
    bool defaultBackground = false;
    TColor background = 0xffffff;
};

struct MultiPrefs {
    int position = 0, offsetX = 0, offsetY = 0, align = 0, rotation = 0;
};

// One drawing of one map. Everything it needs from the tables is read once into hashes, so
// every element costs the same whatever the size of the map.
class MapPainter {
public:
    MapPainter(const Tdm1 &dm, int mapId, const TLineMapPrefs &prefs, Canvas &canvas, double zoom)
        : m_dm(dm), m_mapId(mapId), m_prefs(prefs), m_canvas(canvas), m_zoom{zoom}, m_colors(dm)
    {
        const int ldw = prefs.LineDrawWidth;
        if (m_zoom.one()) {
            m_symbol = std::max(6, ldw);
            m_outline = ldw / 20 + 1;
            m_lineGap = ldw / 2;
        } else {
            m_symbol = m_zoom(ldw);
            m_outline = m_symbol / 20 + 1;
            m_lineGap = int(std::nearbyint(zoom * ldw / 2.0));
        }
    }

    DrawResult background(const QString &replacementImage, TShowElements show, int width, int height);
    void raster(int width, int height);
    void lines();
    void lineLabels();
    void stations(TShowElements show, int openLineId);

private:
    void loadLines();
    void circle(int x, int y, int penWidth);
    void ordinaryName(int anchorX, int anchorY, const StationRow &row);
    void stationText(const TStationTextPrefs &tp);
    void transferName(int stationId, int bx1, int by1, int bx2, int by2, bool pointRound);
    QColor lineColor(int lineId) const { return toQColor(m_colors.of(m_prefs, lineId)); }

    const Tdm1 &m_dm;
    int m_mapId;
    const TLineMapPrefs &m_prefs;
    Canvas &m_canvas;
    Zoom m_zoom;
    LineColors m_colors;
    int m_symbol = 6, m_outline = 1, m_lineGap = 0;

    bool m_linesLoaded = false;
    QList<MapLine> m_lines;
    QHash<int, QList<MapSection>> m_sections;
    QHash<int, QString> m_lineNames;
    std::optional<StationTextPrefsLookup> m_lookup;
    QHash<int, QString> m_stationNames;
    QHash<int, MultiPrefs> m_multiPrefs;
};

void MapPainter::loadLines()
{
    if (m_linesLoaded)
        return;
    m_linesLoaded = true;
    const Table &t = m_dm.cdsLineMapLines;
    const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
              fDef = t.fieldIndex(QStringLiteral("DefaultColor")), fR = t.fieldIndex(QStringLiteral("ColorRed")),
              fG = t.fieldIndex(QStringLiteral("ColorGreen")), fB = t.fieldIndex(QStringLiteral("ColorBlue")),
              fDefW = t.fieldIndex(QStringLiteral("DefaultWidth")), fW = t.fieldIndex(QStringLiteral("DrawWidth"));
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.intAt(r, fMap) != m_mapId)
            continue;
        m_lines.append(
            {t.intAt(r, fLine), t.boolAt(r, fDef), colorAt(t, r, fR, fG, fB), t.boolAt(r, fDefW), t.intAt(r, fW)});
    }
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const MapLine &a, const MapLine &b) { return a.lineId < b.lineId; });

    const Table &s = m_dm.cdsLineMapLineSections;
    const int sMap = s.fieldIndex(QStringLiteral("LineMapID")), sLine = s.fieldIndex(QStringLiteral("LineID")),
              sId = s.fieldIndex(QStringLiteral("SectionID")), sSx = s.fieldIndex(QStringLiteral("StartX")),
              sSy = s.fieldIndex(QStringLiteral("StartY")), sEx = s.fieldIndex(QStringLiteral("EndX")),
              sEy = s.fieldIndex(QStringLiteral("EndY")), sDeg = s.fieldIndex(QStringLiteral("Degree"));
    for (int r = 0; r < s.rowCount(); ++r) {
        if (s.intAt(r, sMap) != m_mapId)
            continue;
        m_sections[s.intAt(r, sLine)].append(
            {s.intAt(r, sId), s.intAt(r, sSx), s.intAt(r, sSy), s.intAt(r, sEx), s.intAt(r, sEy), s.intAt(r, sDeg)});
    }
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        std::stable_sort(it->begin(), it->end(), [](const MapSection &a, const MapSection &b) { return a.id < b.id; });
}

DrawResult MapPainter::background(const QString &replacementImage, TShowElements show, int width, int height)
{
    m_canvas.resize(width, height);
    const QColor bg = toQColor(m_prefs.BackgroundColor);
    m_canvas.rectangle(0, 0, width, height, bg, 0, bg);
    if (!(show & SHOW_IMAGE))
        return {};
    QString file = replacementImage;
    if (file.isEmpty() && m_prefs.BackgroundImageOn)
        file = m_prefs.BackgroundImage;
    if (file.isEmpty())
        return {};
    const QString ext = QFileInfo(file).suffix().toLower();
    QByteArray format;
    if (ext == QLatin1String("bmp"))
        format = "bmp";
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        format = "jpeg";
    else if (ext == QLatin1String("gif"))
        format = "gif";
    else
        return {}; // not a picture the map can carry
    QImageReader reader(file, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull())
        return {false, QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), reader.errorString())};
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The picture keeps its own pixels whatever the zoom; the part beyond the map is cut off.
    m_canvas.image(0, 0, img);
    return {};
}

void MapPainter::raster(int width, int height)
{
    const int rw = m_prefs.LineRasterWidth;
    if (rw <= 0)
        return; // no spacing, no raster
    const int g = m_zoom.one() ? rw : std::max(1, m_zoom(rw));
    const QColor silver(192, 192, 192);
    const auto at = [&](int k) { return m_zoom.one() ? k * g : int(std::nearbyint(m_zoom.z * k * double(rw))); };
    for (int k = 0; k <= width / g; ++k)
        m_canvas.line(at(k), 0, at(k), height, silver, 1);
    for (int k = 0; k <= height / g; ++k)
        m_canvas.line(0, at(k), width, at(k), silver, 1);
}

void MapPainter::lines()
{
    loadLines();
    for (const MapLine &l : std::as_const(m_lines)) {
        const auto it = m_sections.constFind(l.lineId);
        if (it == m_sections.constEnd())
            continue;
        const QColor color = l.defaultColor ? lineColor(l.lineId) : toQColor(l.color);
        const int width = m_zoom(l.defaultWidth ? m_prefs.LineDrawWidth : l.width);
        for (const MapSection &s : *it)
            m_canvas.line(m_zoom(s.sx), m_zoom(s.sy), m_zoom(s.ex), m_zoom(s.ey), color, width);
    }
}

void MapPainter::lineLabels()
{
    loadLines();
    QHash<int, LabelVisible> visible;
    {
        const Table &t = m_dm.cdsLineMapLineTextVisible;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fS = t.fieldIndex(QStringLiteral("Start")), fE = t.fieldIndex(QStringLiteral("End"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intAt(r, fMap) == m_mapId && !visible.contains(t.intAt(r, fLine)))
                visible.insert(t.intAt(r, fLine), {t.boolAt(r, fS), t.boolAt(r, fE)});
    }
    QHash<int, LabelColors> colors;
    {
        const Table &t = m_dm.cdsLineMapLineTextColor;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fDef = t.fieldIndex(QStringLiteral("DefaultColor")), fR = t.fieldIndex(QStringLiteral("ColorRed")),
                  fG = t.fieldIndex(QStringLiteral("ColorGreen")), fB = t.fieldIndex(QStringLiteral("ColorBlue")),
                  fDefB = t.fieldIndex(QStringLiteral("DefaultBackgroundColor")),
                  fBR = t.fieldIndex(QStringLiteral("BackgroundColorRed")),
                  fBG = t.fieldIndex(QStringLiteral("BackgroundColorGreen")),
                  fBB = t.fieldIndex(QStringLiteral("BackgroundColorBlue"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intAt(r, fMap) == m_mapId && !colors.contains(t.intAt(r, fLine)))
                colors.insert(t.intAt(r, fLine), {t.boolAt(r, fDef), colorAt(t, r, fR, fG, fB), t.boolAt(r, fDefB),
                                                  colorAt(t, r, fBR, fBG, fBB)});
    }
    QHash<quint64, QPoint> offsets; // (line, position) → shift
    {
        const Table &t = m_dm.cdsLineMapLineTextOffset;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fPos = t.fieldIndex(QStringLiteral("Position")), fX = t.fieldIndex(QStringLiteral("X")),
                  fY = t.fieldIndex(QStringLiteral("Y"));
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.intAt(r, fMap) != m_mapId)
                continue;
            const quint64 k = (quint64(quint32(t.intAt(r, fLine))) << 32) | quint32(t.intAt(r, fPos));
            if (!offsets.contains(k))
                offsets.insert(k, QPoint(t.intAt(r, fX), t.intAt(r, fY)));
        }
    }
    if (m_lineNames.isEmpty())
        m_lineNames = namesById(m_dm.cdsLines, "Line");

    const CanvasFont font = canvasFontOf(m_prefs.LineTextFont, m_zoom.z);
    // The gap between a line end and its label is kept in output pixels at every zoom.
    const int t = m_prefs.LineTextDistance;
    const int d = int(std::floor(t / 1.414 + 0.5));
    const LabelColors mapColors{m_prefs.LineTextDefaultColor, m_prefs.LineTextColor,
                                m_prefs.LineTextDefaultBackgroundColor, m_prefs.LineTextBackgroundColor};

    for (const MapLine &l : std::as_const(m_lines)) {
        const LabelVisible vis = visible.value(l.lineId, {m_prefs.LineTextPosStart, m_prefs.LineTextPosEnd});
        if (!vis.start && !vis.end)
            continue;
        const auto sit = m_sections.constFind(l.lineId);
        if (sit == m_sections.constEnd() || sit->isEmpty())
            continue;
        const LabelColors c = colors.value(l.lineId, mapColors);
        const QColor textColor = c.defaultColor ? lineColor(l.lineId) : toQColor(c.color);
        const QColor boxColor = c.defaultBackground ? lineColor(l.lineId) : toQColor(c.background);
        const QString text = QLatin1Char(' ') + m_lineNames.value(l.lineId) + QLatin1Char(' ');
        const QSize ext = Canvas::textExtent(text, font);
        const int w = ext.width(), h = ext.height();

        for (int position : {1, 2}) {
            if ((position == 1 && !vis.start) || (position == 2 && !vis.end))
                continue;
            const MapSection &s = position == 1 ? sit->first() : sit->last();
            int x = m_zoom(position == 1 ? s.sx : s.ex);
            int y = m_zoom(position == 1 ? s.sy : s.ey);
            const auto oit = offsets.constFind((quint64(quint32(l.lineId)) << 32) | quint32(position));
            if (oit != offsets.constEnd()) {
                x += m_zoom(oit->x());
                y += m_zoom(oit->y());
            }
            int lx = 0, ly = 0;
            const bool start = position == 1;
            switch (s.degree) {
            case 0:
            case 360:
                lx = x - w / 2;
                ly = start ? y + t : y - h - t;
                break;
            case 45:
                lx = start ? x - w - d : x + d;
                ly = start ? y + d : y - h - d;
                break;
            case 90:
                lx = start ? x - w - t : x + t;
                ly = y - h / 2;
                break;
            case 135:
                lx = start ? x - w - d : x + d;
                ly = start ? y - h - d : y + d;
                break;
            case 180:
                lx = x - w / 2;
                ly = start ? y - h - t : y + t;
                break;
            case 225:
                lx = start ? x + d : x - w - d;
                ly = start ? y - h - d : y + d;
                break;
            case 270:
                lx = start ? x + t : x - w - t;
                ly = y - h / 2;
                break;
            case 315:
                lx = start ? x + d : x - w - d;
                ly = start ? y + d : y - h - d;
                break;
            default:
                continue; // a section without a direction has no far side
            }
            m_canvas.text(lx, ly, text, font, textColor, 0, boxColor);
        }
    }
}

void MapPainter::circle(int x, int y, int penWidth)
{
    const int s = m_symbol;
    m_canvas.ellipse(x - s / 2, y - s / 2, x + (s + 1) / 2, y + (s + 1) / 2, Qt::black, penWidth, Qt::white);
}

// The name of an ordinary station placed by `row`, anchored at the (zoomed) point.
void MapPainter::ordinaryName(int anchorX, int anchorY, const StationRow &row)
{
    TStationTextPrefs tp = m_lookup->resolve(m_prefs, row.LineID, row.StationID, row.SectionID);
    tp.X = anchorX;
    tp.Y = anchorY;
    tp.Text = m_stationNames.value(row.StationID);
    stationText(tp);
}

void MapPainter::stationText(const TStationTextPrefs &tp)
{
    if (tp.Text.isEmpty())
        return;
    const CanvasFont font = canvasFontOf(m_prefs.StationFont, m_zoom.z);
    const QSize ext = Canvas::textExtent(tp.Text, font);
    const int W = ext.width(), H = ext.height(), w2 = W / 2, h2 = H / 2, L = m_lineGap;
    const int X = tp.X, Y = tp.Y, Ox = m_zoom(tp.OffsetX), Oy = m_zoom(tp.OffsetY);
    const int rot = tp.Rotation;
    int angle = rot;
    int x = 0, y = 0;
    const TAlignment cls = OrientationOf(tp.LineDegree);
    // Codes 2 and 3 have a placement of their own only beside horizontal lines; elsewhere
    // they stand on the far side like code 1.
    const bool nearSide = tp.Position == ABOVE;
    switch (cls) {
    case NS:
        if (nearSide) {
            x = X - W - L + Ox;
            y = Y - h2 + Oy;
            if (rot == -45) {
                x += Qi(W);
                y += h2 - Ri(W) - Ri(3.0 * H / 4);
            } else if (rot == 45) {
                x += Qi(W) - Ri(H);
                y += Ri(W) + Ri(H / 4.0);
            }
        } else {
            x = X + L + Ox;
            y = Y - h2 + Oy;
            if (rot == -45) {
                x += Ri(H);
                y += h2 - Ri(H / 4.0);
            } else if (rot == 45) {
                y += h2 - Ri(3.0 * H / 4);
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
        x = align == DIRMIDDLE ? X - w2 + Ox : (align == DIRBOTTOM ? X - W + Ox : X + Ox);
        const bool above = tp.Position == ABOVE || tp.Position == ABOVE_BELOW;
        y = above ? Y - H - L + Oy : Y + L + Oy;
        if (tp.Position == ABOVE_BELOW || tp.Position == BELOW_ABOVE) {
            angle = 0; // these two always read horizontally
        } else if (tp.Position == ABOVE && align == DIRTOP) {
            if (rot == 45) {
                x -= Ri(H / 4.0);
                y += Qi(H);
            } else if (rot == 90) {
                x -= h2;
                y += H;
            }
        } else if (tp.Position == ABOVE && align == DIRBOTTOM) {
            if (rot == -45) {
                x += Ri(H / 4.0) + Qi(W);
                y += Qi(H) - Ri(W);
            } else if (rot == -90) {
                x += W + h2;
                y += H - W;
            }
        } else if (tp.Position == BELOW && align == DIRTOP) {
            if (rot == -45)
                x += Ri(3.0 * H / 4);
            else if (rot == -90)
                x += h2;
        } else if (tp.Position == BELOW && align == DIRBOTTOM) {
            if (rot == 45) {
                x += Qi(W) - Ri(3.0 * H / 4);
                y += Ri(W);
            } else if (rot == 90) {
                x += W - h2;
                y += W;
            }
        }
        break;
    }
    }
    RotatedTextOut(m_canvas, x, y, tp.Text, font, toQColor(m_prefs.StationFont.color), angle);
}

void MapPainter::transferName(int stationId, int bx1, int by1, int bx2, int by2, bool pointRound)
{
    const QString text = m_stationNames.value(stationId);
    if (text.isEmpty())
        return;
    const MultiPrefs mp = m_multiPrefs.value(stationId, {m_prefs.MultiStationPosition, m_prefs.MultiStationOffsetX,
                                                         m_prefs.MultiStationOffsetY, m_prefs.MultiStationAlign,
                                                         m_prefs.MultiStationRotation});
    const TFontPrefs &fontPrefs = pointRound ? m_prefs.StationFont : m_prefs.MultiStationFont;
    const CanvasFont font = canvasFontOf(fontPrefs, m_zoom.z);
    const QSize ext = Canvas::textExtent(text, font);
    const int W = ext.width(), H = ext.height();
    const int Ox = m_zoom(mp.offsetX), Oy = m_zoom(mp.offsetY), rot = mp.rotation, align = mp.align;
    const int cx = bx1 + (bx2 - bx1) / 2, cy = by2 - (by2 - by1) / 2;
    const int alignedX = align == DIRMIDDLE ? cx - W / 2 + Ox : (align == DIRBOTTOM ? cx - W + Ox : cx + Ox);
    int x = 0, y = 0;
    switch (mp.position) {
    default:
    case RIGHT_TOP_POS:
        x = bx2 + 1 + Ox;
        y = by1 + Oy;
        if (rot == -45)
            x += Ri(H);
        break;
    case RIGHT_MIDDLE_POS:
        x = bx2 + 1 + Ox;
        y = cy - H / 2 + Oy;
        if (rot == -45) {
            x += Ri(H);
            y += Ti(H);
        } else if (rot == 45) {
            y += Ti(H);
        }
        break;
    case RIGHT_BOTTOM_POS:
        x = bx2 + 1 + Ox;
        y = by2 - H + Oy;
        if (rot == -45) {
            x += Ri(H);
            y += Qi(H);
        } else if (rot == 45) {
            y += Qi(H);
        }
        break;
    case LEFT_TOP_POS:
        x = bx1 - 1 - W + Ox;
        y = by1 + Oy;
        if (rot == -45) {
            x += Qi(W);
            y -= Ri(W);
        } else if (rot == 45) {
            x += Qi(W) - Ri(H);
            y += Ri(W);
        }
        break;
    case LEFT_MIDDLE_POS:
        x = bx1 - 1 - W + Ox;
        y = cy - H / 2 + Oy;
        if (rot == -45) {
            x += Qi(W);
            y += Ti(H) - Ri(W);
        } else if (rot == 45) {
            x += Qi(W) - Ri(H);
            y += Ti(H) + Ri(W);
        }
        break;
    case LEFT_BOTTOM_POS:
        x = bx1 - 1 - W + Ox;
        y = by2 - H + Oy;
        if (rot == -45) {
            x += Qi(W);
            y += Qi(H) - Ri(W);
        } else if (rot == 45) {
            x += Qi(W) - Ri(H);
            y += Qi(H) + Ri(W);
        }
        break;
    case TOP_LEFT_POS:
        x = bx1 + Ox;
        y = by1 - 1 - H + Oy;
        if (rot == 45)
            y += Qi(H);
        else if (rot == 90)
            y = by1 - 1 + Oy;
        break;
    case TOP_MIDDLE_POS:
        x = alignedX;
        y = by1 - 1 - H + Oy;
        if (align == DIRTOP && rot == 45) {
            y += Qi(H);
        } else if (align == DIRMIDDLE && rot == 90) {
            x = cx - H / 2 + Ox;
            y += H;
        } else if (align == DIRBOTTOM && rot == -45) {
            x += Qi(W);
            y += Qi(H) - Ri(W);
        }
        break;
    case TOP_RIGHT_POS:
        x = bx2 - W + Ox;
        y = by1 - 1 - H + Oy;
        if (rot == -90) {
            x = bx2 + Ox;
            y += H - W;
        } else if (rot == -45) {
            x += Qi(W);
            y += Qi(H) - Ri(W);
        }
        break;
    case BOTTOM_LEFT_POS:
        x = bx1 + Ox;
        y = by2 + 1 + Oy;
        if (rot == -90)
            x += H;
        else if (rot == -45)
            x += Ri(H);
        break;
    case BOTTOM_MIDDLE_POS:
        x = alignedX;
        y = by2 + 1 + Oy;
        if (align == DIRTOP && rot == -45) {
            x += Ri(H);
        } else if (align == DIRMIDDLE && rot == 90) {
            x = cx - H / 2 + Ox;
            y += W;
        } else if (align == DIRBOTTOM && rot == 45) {
            x -= Ri(W) + Ri(H);
            y += Ri(W);
        }
        break;
    case BOTTOM_RIGHT_POS:
        x = bx2 - W + Ox;
        y = by2 + 1 + Oy;
        if (rot == 45) {
            x += Qi(W) - Ri(H);
            y += Ri(W);
        } else if (rot == 90) {
            x = bx2 - H + Ox;
            y += W;
        }
        break;
    }
    RotatedTextOut(m_canvas, x, y, text, font, toQColor(fontPrefs.color), rot);
}

void MapPainter::stations(TShowElements show, int openLineId)
{
    m_lookup.emplace(m_dm, m_mapId);
    m_stationNames = namesById(m_dm.cdsStations, "Station");
    const QList<StationRow> rows = StationRowsByStation(m_dm, openLineId);

    if (!(show & SHOW_MULTIPLE_STATIONS)) {
        // Every row on its own; further lines of a station add a heavier ring, no second name.
        for (int i = 0; i < rows.size(); ++i) {
            const StationRow &r = rows.at(i);
            const bool first = i == 0 || rows.at(i - 1).StationID != r.StationID;
            const int x = m_zoom(r.X), y = m_zoom(r.Y);
            circle(x, y, first ? m_outline : 2 * m_outline);
            if (first)
                ordinaryName(x, y, r);
        }
        return;
    }

    {
        const Table &t = m_dm.cdsLineMapIndividualMultiStationPrefs;
        const int fSt = t.fieldIndex(QStringLiteral("StationID")), fPos = t.fieldIndex(QStringLiteral("Position")),
                  fOx = t.fieldIndex(QStringLiteral("OffsetX")), fOy = t.fieldIndex(QStringLiteral("OffsetY")),
                  fDir = t.fieldIndex(QStringLiteral("TextDirection")), fRot = t.fieldIndex(QStringLiteral("Rotation"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (!m_multiPrefs.contains(t.intAt(r, fSt)))
                m_multiPrefs.insert(t.intAt(r, fSt), {t.intAt(r, fPos), t.intAt(r, fOx), t.intAt(r, fOy),
                                                      t.intAt(r, fDir), t.intAt(r, fRot)});
    }

    const int s = m_symbol;
    const QList<StationGroup> groups = ClassifyStations(rows, m_prefs, *m_lookup);
    for (const StationGroup &g : groups) {
        const StationRow &ref = rows.at(g.reference);
        if (g.kind == StationKind::Single || (g.kind == StationKind::Point && PointLooksSingle(m_prefs))) {
            if (g.kind == StationKind::Single && !(show & SHOW_STATIONS))
                continue;
            const int x = m_zoom(ref.X), y = m_zoom(ref.Y);
            circle(x, y, m_outline);
            ordinaryName(x, y, ref);
            continue;
        }
        const int minX = m_zoom(g.minX), minY = m_zoom(g.minY), maxX = m_zoom(g.maxX);
        int maxY = m_zoom(g.maxY);
        if (g.kind == StationKind::Parallel) {
            if (!m_zoom.one() && IsDiagonal(g.degree))
                maxY = minY + (maxX - minX); // keep the bar at 45° whatever the rounding
            const bool rising = g.degree == 135 || g.degree == 315;
            DrawParallelSymbol(m_canvas, QPoint(minX, rising ? maxY : minY), QPoint(maxX, rising ? minY : maxY),
                               Qt::white, Qt::black, m_outline, s);
            const TAlignment cls = OrientationOf(g.degree);
            const bool far = PositionIsFarSide(cls, m_prefs.aStationDirectionPrefs[cls].Position);
            QPoint anchor;
            switch (cls) {
            case NS:
                anchor = far ? QPoint(maxX, minY) : QPoint(minX, minY);
                break;
            case SWNE:
                anchor = far ? QPoint(maxX, maxY) : QPoint(minX, minY);
                break;
            case WE:
                anchor = far ? QPoint(minX, maxY) : QPoint(minX, minY);
                break;
            case NWSE:
                anchor = far ? QPoint(minX, maxY) : QPoint(maxX, minY);
                break;
            }
            ordinaryName(anchor.x(), anchor.y(), ref);
            continue;
        }
        const int bx1 = minX - s / 2, by1 = minY - s / 2, bx2 = maxX + (s + 1) / 2, by2 = maxY + (s + 1) / 2;
        const bool round = g.kind == StationKind::Point && m_prefs.MultiStationRoundSelfPos;
        if (round)
            m_canvas.ellipse(bx1, by1, bx2, by2, Qt::black, m_outline, Qt::white);
        else
            m_canvas.rectangle(bx1, by1, bx2, by2, Qt::black, m_outline, Qt::white);
        transferName(ref.StationID, bx1, by1, bx2, by2, round);
    }
}

} // namespace

CanvasFont canvasFontOf(const TFontPrefs &font, double zoom)
{
    CanvasFont f;
    f.family = font.name;
    f.pointSize = zoom == 1.0 ? font.size : int(std::nearbyint(zoom * font.size));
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
    return LineColors(dm).of(prefs, lineId);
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
    circle(p1);
    circle(p2);
    if (p1 == p2)
        return;
    if (p1.x() == p2.x()) {
        const int x = p1.x(), ya = std::min(p1.y(), p2.y()), yb = std::max(p1.y(), p2.y());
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
        kPlus = int(std::floor(half - 0.5));
        kMinus = int(std::floor(half + 0.5));
    } else {
        kPlus = kMinus = int(std::floor(half));
    }
    const int sx = p2.x() > p1.x() ? 1 : -1, sy = p2.y() > p1.y() ? 1 : -1;
    // The edge offsets are perpendicular to the bar: (1, −sx·sy) and its opposite.
    const bool falling = sx * sy > 0;
    const QPoint a(kPlus, falling ? -kMinus : kPlus);
    const QPoint b(-kMinus, falling ? kPlus : -kMinus);
    canvas.polygon({p1 + a, p2 + a, p2 + b, p1 + b}, fill);
    canvas.line(p1.x() + a.x(), p1.y() + a.y(), p2.x() + a.x(), p2.y() + a.y(), outline, outlineWidth);
    canvas.line(p1.x() + b.x(), p1.y() + b.y(), p2.x() + b.x(), p2.y() + b.y(), outline, outlineWidth);
}

DrawResult DrawLineMap(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                       const TLineMapPrefs &prefs, Canvas &canvas, double zoom, int width, int height, int openLineId)
{
    MapPainter painter(dm, lineMapId, prefs, canvas, zoom);
    const DrawResult bg = painter.background(backgroundImageFile, show, width, height);
    if (!bg.ok)
        return bg;
    if (show & SHOW_RASTER)
        painter.raster(width, height);
    if (show & SHOW_LINES) {
        painter.lines();
        painter.lineLabels();
    }
    if (show & (SHOW_STATIONS | SHOW_MULTIPLE_STATIONS))
        painter.stations(show, openLineId);
    return {};
}

QImage renderLineMapImage(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                          const TLineMapPrefs &prefs, double zoom, int width, int height, DrawResult *result)
{
    ImageCanvas canvas(QSize(width, height));
    const DrawResult r = DrawLineMap(dm, lineMapId, backgroundImageFile, show, prefs, canvas, zoom, width, height);
    if (result)
        *result = r;
    return r.ok ? canvas.image() : QImage();
}

DrawResult renderLineMapSvg(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, QIODevice *device)
{
    QSvgGenerator gen;
    gen.setOutputDevice(device);
    gen.setSize(QSize(width, height));
    gen.setViewBox(QRect(0, 0, width, height));
    gen.setResolution(96);
    gen.setTitle(prefs.Name);
    QPainter p;
    if (!p.begin(&gen))
        return {false, QStringLiteral("The SVG document could not be started.")};
    PainterCanvas canvas(p, QSize(width, height));
    const DrawResult r = DrawLineMap(dm, lineMapId, backgroundImageFile, show, prefs, canvas, zoom, width, height);
    p.end();
    return r;
}

DrawResult renderLineMapSvg(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DrawResult r = renderLineMapSvg(dm, lineMapId, backgroundImageFile, show, prefs, zoom, width, height, &buffer);
    if (!r.ok)
        return r;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(buffer.data()) != buffer.data().size() || !out.commit())
        return {false, QStringLiteral("%1: %2").arg(path, out.errorString())};
    return r;
}

DrawResult renderLineMapPdf(const Tdm1 &dm, int lineMapId, const QString &backgroundImageFile, TShowElements show,
                            const TLineMapPrefs &prefs, double zoom, int width, int height, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DrawResult r;
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setTitle(prefs.Name);
        QPainter p;
        if (!p.begin(&pdf))
            return {false, QStringLiteral("The PDF document could not be started.")};
        PainterCanvas canvas(p, QSize(width, height));
        r = DrawLineMap(dm, lineMapId, backgroundImageFile, show, prefs, canvas, zoom, width, height);
        p.end();
    }
    if (!r.ok)
        return r;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(buffer.data()) != buffer.data().size() || !out.commit())
        return {false, QStringLiteral("%1: %2").arg(path, out.errorString())};
    return r;
}

} // namespace corvetta
