#include "linemap/render/mapscene.h"

#include "linemap/prefs/backgroundimage.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace corvetta {

namespace {

TColor colorAt(const Table &t, int row, int fRed, int fGreen, int fBlue)
{
    return colorFromRgb(t.intAt(row, fRed), t.intAt(row, fGreen), t.intAt(row, fBlue));
}

int clampWidth(int width)
{
    return std::clamp(width, 0, kMaxLineWidth);
}

void clampFont(TFontPrefs &font)
{
    font.size = std::clamp(font.size, 0, kMaxFontPoints);
}

// The numbers of a preference record that drawing multiplies or adds, brought within the
// limits of a map.
TLineMapPrefs clampedPrefs(TLineMapPrefs p)
{
    p.Width = std::clamp(p.Width, 0, kMaxMapCoordinate);
    p.Height = std::clamp(p.Height, 0, kMaxMapCoordinate);
    p.LineRasterWidth = clampMapValue(p.LineRasterWidth);
    p.LineDrawWidth = clampWidth(p.LineDrawWidth);
    p.LineTextDistance = clampMapValue(p.LineTextDistance);
    clampFont(p.LineTextFont);
    clampFont(p.StationFont);
    clampFont(p.MultiStationFont);
    for (TStationDirectionPrefs &d : p.aStationDirectionPrefs) {
        d.OffsetX = clampMapValue(d.OffsetX);
        d.OffsetY = clampMapValue(d.OffsetY);
        d.Rotation = clampTextAngle(d.Rotation);
    }
    p.MultiStationOffsetX = clampMapValue(p.MultiStationOffsetX);
    p.MultiStationOffsetY = clampMapValue(p.MultiStationOffsetY);
    p.MultiStationRotation = clampTextAngle(p.MultiStationRotation);
    return p;
}

SceneSection clampedSection(SceneSection s)
{
    s.StartX = clampMapValue(s.StartX);
    s.StartY = clampMapValue(s.StartY);
    s.EndX = clampMapValue(s.EndX);
    s.EndY = clampMapValue(s.EndY);
    return s;
}

void sortSections(QList<SceneSection> &sections)
{
    std::stable_sort(sections.begin(), sections.end(),
                     [](const SceneSection &a, const SceneSection &b) { return a.SectionID < b.SectionID; });
}

bool stationOrder(const StationRow &a, const StationRow &b)
{
    return a.StationID != b.StationID ? a.StationID < b.StationID : a.LineID < b.LineID;
}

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

// The IDs in field `field` of every row of `t`.
void addIds(QSet<int> &ids, const Table &t, const QString &field)
{
    const int f = t.fieldIndex(field);
    for (int r = 0; r < t.rowCount(); ++r)
        ids.insert(t.intAt(r, f));
}

// The names of the stations a map can show: those its rows place or set texts for, and every
// station of the lines it draws (placed while the map is edited). A map is small beside a
// large project: the names of the others are left out.
QHash<int, QString> stationNamesOf(const Tdm1 &dm, const MapScene &scene, const MapRows &rows)
{
    QSet<int> wanted;
    addIds(wanted, rows.stations, QStringLiteral("StationID"));
    addIds(wanted, rows.stationPrefs, QStringLiteral("StationID"));
    addIds(wanted, rows.multiStationPrefs, QStringLiteral("StationID"));
    {
        const Table &t = dm.cdsLineStations;
        const int fLine = t.fieldIndex(QStringLiteral("LineID")), fStation = t.fieldIndex(QStringLiteral("StationID"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (scene.line(t.intAt(r, fLine)))
                wanted.insert(t.intAt(r, fStation));
    }
    QHash<int, QString> out;
    out.reserve(wanted.size());
    const Table &t = dm.cdsStations;
    const int fId = t.fieldIndex(QStringLiteral("ID")), fName = t.fieldIndex(QStringLiteral("Station"));
    for (int r = 0; r < t.rowCount(); ++r) {
        const int id = t.intAt(r, fId);
        if (wanted.contains(id) && !out.contains(id))
            out.insert(id, t.value(r, fName).toString());
    }
    return out;
}

quint64 shiftKey(int lineId, int position)
{
    return (quint64(quint32(lineId)) << 32) | quint32(position);
}

auto lineOrder = [](const SceneLine &l, int id) { return l.LineID < id; };

} // namespace

QList<SceneSection> sceneSectionsOf(const QList<TLineSection> &sections)
{
    QList<SceneSection> out;
    out.reserve(sections.size());
    for (int i = 0; i < sections.size(); ++i) {
        const TLineSection &s = sections.at(i);
        out.append({i + 1, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
    }
    return out;
}

MapScene::MapScene(const TLineMapPrefs &prefs) : m_prefs(clampedPrefs(prefs))
{
}

MapScene MapScene::build(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, const MapRows &rows)
{
    MapScene scene(prefs);
    scene.m_lineMapId = lineMapId;

    {
        const Table &g = dm.cdsLineGraphic;
        const int fLine = g.fieldIndex(QStringLiteral("LineID")), fR = g.fieldIndex(QStringLiteral("ColorRed")),
                  fG = g.fieldIndex(QStringLiteral("ColorGreen")), fB = g.fieldIndex(QStringLiteral("ColorBlue"));
        scene.m_lineColors.reserve(g.rowCount());
        for (int r = 0; r < g.rowCount(); ++r) {
            const int line = g.intAt(r, fLine);
            if (!scene.m_lineColors.contains(line))
                scene.m_lineColors.insert(line, colorAt(g, r, fR, fG, fB));
        }
        const Table &p = dm.cdsPrefs;
        if (p.rowCount() > 0)
            scene.m_projectLineColor =
                colorAt(p, 0, p.fieldIndex(QStringLiteral("LineColorRed")),
                        p.fieldIndex(QStringLiteral("LineColorGreen")), p.fieldIndex(QStringLiteral("LineColorBlue")));
    }
    scene.m_lineNames = namesById(dm.cdsLines, "Line");
    scene.readLabelRows(dm);

    {
        const Table &t = dm.cdsLineMapLines;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fDef = t.fieldIndex(QStringLiteral("DefaultColor")), fR = t.fieldIndex(QStringLiteral("ColorRed")),
                  fG = t.fieldIndex(QStringLiteral("ColorGreen")), fB = t.fieldIndex(QStringLiteral("ColorBlue")),
                  fDefW = t.fieldIndex(QStringLiteral("DefaultWidth")), fW = t.fieldIndex(QStringLiteral("DrawWidth"));
        QSet<int> seen;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.intAt(r, fMap) != lineMapId)
                continue;
            const int id = t.intAt(r, fLine);
            if (seen.contains(id))
                continue; // one line is drawn once
            seen.insert(id);
            SceneLine l;
            l.LineID = id;
            l.name = scene.m_lineNames.value(id);
            l.color = t.boolAt(r, fDef) ? scene.defaultLineColor(id) : colorAt(t, r, fR, fG, fB);
            l.width = clampWidth(t.boolAt(r, fDefW) ? scene.m_prefs.LineDrawWidth : t.intAt(r, fW));
            l.label = scene.resolveLabel(id);
            scene.m_lines.append(l);
        }
        std::stable_sort(scene.m_lines.begin(), scene.m_lines.end(),
                         [](const SceneLine &a, const SceneLine &b) { return a.LineID < b.LineID; });
    }
    {
        const Table &s = dm.cdsLineMapLineSections;
        const int sMap = s.fieldIndex(QStringLiteral("LineMapID")), sLine = s.fieldIndex(QStringLiteral("LineID")),
                  sId = s.fieldIndex(QStringLiteral("SectionID")), sSx = s.fieldIndex(QStringLiteral("StartX")),
                  sSy = s.fieldIndex(QStringLiteral("StartY")), sEx = s.fieldIndex(QStringLiteral("EndX")),
                  sEy = s.fieldIndex(QStringLiteral("EndY")), sDeg = s.fieldIndex(QStringLiteral("Degree"));
        for (int r = 0; r < s.rowCount(); ++r) {
            if (s.intAt(r, sMap) != lineMapId)
                continue;
            SceneLine *l = scene.findLine(s.intAt(r, sLine));
            if (!l)
                continue; // sections of a line that is not on the map are not drawn
            l->sections.append(clampedSection({s.intAt(r, sId), s.intAt(r, sSx), s.intAt(r, sSy), s.intAt(r, sEx),
                                               s.intAt(r, sEy), s.intAt(r, sDeg)}));
        }
        for (SceneLine &l : scene.m_lines)
            sortSections(l.sections);
    }

    scene.m_stationNames = stationNamesOf(dm, scene, rows);
    scene.m_lookup = StationTextPrefsLookup(dm, lineMapId, rows.stationPrefs);
    scene.m_stations = stationRowsByStation(rows.stations);
    for (StationRow &r : scene.m_stations) {
        r.X = clampMapValue(r.X);
        r.Y = clampMapValue(r.Y);
    }
    scene.setMultiStationRows(rows.multiStationPrefs);
    return scene;
}

const SceneLine *MapScene::line(int lineId) const
{
    const auto it = std::lower_bound(m_lines.cbegin(), m_lines.cend(), lineId, lineOrder);
    return it != m_lines.cend() && it->LineID == lineId ? &*it : nullptr;
}

SceneLine *MapScene::findLine(int lineId)
{
    const auto it = std::lower_bound(m_lines.begin(), m_lines.end(), lineId, lineOrder);
    return it != m_lines.end() && it->LineID == lineId ? &*it : nullptr;
}

TColor MapScene::defaultLineColor(int lineId) const
{
    if (!m_prefs.LineDefaultColor)
        return m_prefs.LineColor;
    const auto it = m_lineColors.constFind(lineId);
    return it != m_lineColors.constEnd() ? *it : m_projectLineColor;
}

QList<StationRow> MapScene::stationRowsWithout(int skipLineId) const
{
    if (skipLineId < 0)
        return m_stations;
    QList<StationRow> out;
    out.reserve(m_stations.size());
    for (const StationRow &r : m_stations)
        if (r.LineID != skipLineId)
            out.append(r);
    return out;
}

TransferTextPrefs MapScene::transferTextPrefs(int stationId) const
{
    const auto it = m_transferPrefs.constFind(stationId);
    if (it != m_transferPrefs.constEnd())
        return *it;
    return {m_prefs.MultiStationPosition, m_prefs.MultiStationOffsetX, m_prefs.MultiStationOffsetY,
            m_prefs.MultiStationAlign, m_prefs.MultiStationRotation};
}

const ScenePicture &MapScene::backgroundPicture(const QString &replacement) const
{
    QString file = replacement;
    if (file.isEmpty() && m_prefs.BackgroundImageOn)
        file = m_prefs.BackgroundImage;
    if (m_pictureRead && m_picture.file == file)
        return m_picture;
    m_pictureRead = true;
    m_picture = ScenePicture{file, QImage(), QString()};
    if (file.isEmpty())
        return m_picture;
    const QByteArray format = backgroundImageFormat(file);
    if (format.isEmpty())
        return m_picture; // not a picture the map can carry
    QImageReader reader(file, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull()) {
        m_picture.error = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), reader.errorString());
        return m_picture;
    }
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_picture.image = img;
    return m_picture;
}

void MapScene::setLineSections(int lineId, const QList<SceneSection> &sections)
{
    SceneLine *l = findLine(lineId);
    if (!l) {
        SceneLine added;
        added.LineID = lineId;
        added.name = m_lineNames.value(lineId);
        added.color = defaultLineColor(lineId);
        added.width = m_prefs.LineDrawWidth;
        added.label = resolveLabel(lineId);
        const auto at = std::lower_bound(m_lines.begin(), m_lines.end(), lineId, lineOrder);
        l = &*m_lines.insert(at, added);
    }
    l->sections.clear();
    l->sections.reserve(sections.size());
    for (const SceneSection &s : sections)
        l->sections.append(clampedSection(s));
    sortSections(l->sections);
    m_lookup.clearSectionDegrees(lineId);
    for (const SceneSection &s : std::as_const(l->sections))
        m_lookup.setSectionDegree(lineId, s.SectionID, s.Degree);
}

void MapScene::setLineStyle(int lineId, TColor color, int width)
{
    if (SceneLine *l = findLine(lineId)) {
        l->color = color;
        l->width = clampWidth(width);
    }
}

void MapScene::removeLine(int lineId)
{
    const auto it = std::lower_bound(m_lines.begin(), m_lines.end(), lineId, lineOrder);
    if (it != m_lines.end() && it->LineID == lineId)
        m_lines.erase(it);
    m_lookup.clearSectionDegrees(lineId);
}

void MapScene::setLineStations(int lineId, const QList<StationRow> &rows)
{
    QList<StationRow> added;
    added.reserve(rows.size());
    for (StationRow r : rows) {
        r.LineID = lineId;
        r.X = clampMapValue(r.X);
        r.Y = clampMapValue(r.Y);
        added.append(r);
    }
    std::stable_sort(added.begin(), added.end(), stationOrder);
    QList<StationRow> kept;
    kept.reserve(m_stations.size());
    for (const StationRow &r : std::as_const(m_stations))
        if (r.LineID != lineId)
            kept.append(r);
    QList<StationRow> merged;
    merged.reserve(kept.size() + added.size());
    std::merge(kept.cbegin(), kept.cend(), added.cbegin(), added.cend(), std::back_inserter(merged), stationOrder);
    m_stations = std::move(merged);
}

void MapScene::setStationTextRows(const Table &lmisp)
{
    m_lookup.setStationPrefs(lmisp);
}

void MapScene::setMultiStationRows(const Table &t)
{
    m_transferPrefs.clear();
    const int fSt = t.fieldIndex(QStringLiteral("StationID")), fPos = t.fieldIndex(QStringLiteral("Position")),
              fOx = t.fieldIndex(QStringLiteral("OffsetX")), fOy = t.fieldIndex(QStringLiteral("OffsetY")),
              fDir = t.fieldIndex(QStringLiteral("TextDirection")), fRot = t.fieldIndex(QStringLiteral("Rotation"));
    for (int r = 0; r < t.rowCount(); ++r) {
        const int station = t.intAt(r, fSt);
        if (!m_transferPrefs.contains(station))
            m_transferPrefs.insert(station,
                                   {t.intAt(r, fPos), clampMapValue(t.intAt(r, fOx)), clampMapValue(t.intAt(r, fOy)),
                                    t.intAt(r, fDir), clampTextAngle(t.intAt(r, fRot))});
    }
}

void MapScene::readLabelRows(const Tdm1 &dm)
{
    m_labelRows = LabelRows();
    {
        const Table &t = dm.cdsLineMapLineTextVisible;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fS = t.fieldIndex(QStringLiteral("Start")), fE = t.fieldIndex(QStringLiteral("End"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intAt(r, fMap) == m_lineMapId && !m_labelRows.visible.contains(t.intAt(r, fLine)))
                m_labelRows.visible.insert(t.intAt(r, fLine), {t.boolAt(r, fS), t.boolAt(r, fE)});
    }
    {
        const Table &t = dm.cdsLineMapLineTextColor;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fDef = t.fieldIndex(QStringLiteral("DefaultColor")), fR = t.fieldIndex(QStringLiteral("ColorRed")),
                  fG = t.fieldIndex(QStringLiteral("ColorGreen")), fB = t.fieldIndex(QStringLiteral("ColorBlue")),
                  fDefB = t.fieldIndex(QStringLiteral("DefaultBackgroundColor")),
                  fBR = t.fieldIndex(QStringLiteral("BackgroundColorRed")),
                  fBG = t.fieldIndex(QStringLiteral("BackgroundColorGreen")),
                  fBB = t.fieldIndex(QStringLiteral("BackgroundColorBlue"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intAt(r, fMap) == m_lineMapId && !m_labelRows.colors.contains(t.intAt(r, fLine)))
                m_labelRows.colors.insert(t.intAt(r, fLine), {t.boolAt(r, fDef), colorAt(t, r, fR, fG, fB),
                                                              t.boolAt(r, fDefB), colorAt(t, r, fBR, fBG, fBB)});
    }
    {
        const Table &t = dm.cdsLineMapLineTextOffset;
        const int fMap = t.fieldIndex(QStringLiteral("LineMapID")), fLine = t.fieldIndex(QStringLiteral("LineID")),
                  fPos = t.fieldIndex(QStringLiteral("Position")), fX = t.fieldIndex(QStringLiteral("X")),
                  fY = t.fieldIndex(QStringLiteral("Y"));
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.intAt(r, fMap) != m_lineMapId)
                continue;
            const quint64 k = shiftKey(t.intAt(r, fLine), t.intAt(r, fPos));
            if (!m_labelRows.shifts.contains(k))
                m_labelRows.shifts.insert(k, QPoint(clampMapValue(t.intAt(r, fX)), clampMapValue(t.intAt(r, fY))));
        }
    }
}

SceneLineLabel MapScene::resolveLabel(int lineId) const
{
    SceneLineLabel label;
    const auto vis = m_labelRows.visible.value(lineId, {m_prefs.LineTextPosStart, m_prefs.LineTextPosEnd});
    label.start = vis.first;
    label.end = vis.second;
    const LabelRows::Colors c =
        m_labelRows.colors.value(lineId, {m_prefs.LineTextDefaultColor, m_prefs.LineTextColor,
                                          m_prefs.LineTextDefaultBackgroundColor, m_prefs.LineTextBackgroundColor});
    label.textColor = c.defaultColor ? defaultLineColor(lineId) : c.color;
    label.boxColor = c.defaultBackground ? defaultLineColor(lineId) : c.background;
    label.startShift = m_labelRows.shifts.value(shiftKey(lineId, 1));
    label.endShift = m_labelRows.shifts.value(shiftKey(lineId, 2));
    return label;
}

void MapScene::reloadLineLabels(const Tdm1 &dm)
{
    readLabelRows(dm);
    for (SceneLine &l : m_lines)
        l.label = resolveLabel(l.LineID);
}

void MapScene::setStationName(int stationId, const QString &name)
{
    m_stationNames.insert(stationId, name);
}

void MapScene::setLineName(int lineId, const QString &name)
{
    m_lineNames.insert(lineId, name);
    if (SceneLine *l = findLine(lineId))
        l->name = name;
}

} // namespace corvetta
