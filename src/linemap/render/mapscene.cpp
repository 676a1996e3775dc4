/*
 * Builds the drawable state of one line map from the project tables and keeps it current while the
 * editor changes lines, stations, names and labels. MapScene::build reads line colours, names and
 * label rows first, then the map's lines and sections, so each line's colour and label can be
 * resolved as it is created; station names, the text lookup, station rows and transfer rows
 * follow. Lines are kept sorted by LineID for binary search, and station rows are merged in
 * (StationID, LineID) order. Numbers are clamped as they enter, and the background picture is
 * decoded lazily and cached by file name.
 */
#include "linemap/render/mapscene.h"

#include "linemap/prefs/backgroundimage.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace corvetta {

namespace {

// Negative widths become 0 and anything above kMaxLineWidth becomes kMaxLineWidth, so 1500 becomes
// 1000.
int clampWidth(int width)
{
    return std::clamp(width, 0, kMaxLineWidth);
}

// Only the point size is limited; the other fields of the font record pass through as they are.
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

// Only the four end coordinates are clamped; the ID and the degree are kept as given.
SceneSection clampedSection(SceneSection s)
{
    s.StartX = clampMapValue(s.StartX);
    s.StartY = clampMapValue(s.StartY);
    s.EndX = clampMapValue(s.EndX);
    s.EndY = clampMapValue(s.EndY);
    return s;
}

// Stable, so sections sharing a SectionID keep the order in which they were appended.
void sortSections(QList<SceneSection> &sections)
{
    std::stable_sort(sections.begin(), sections.end(),
                     [](const SceneSection &a, const SceneSection &b) { return a.SectionID < b.SectionID; });
}

// Orders by StationID, then by LineID: the order setLineStations merges with.
bool stationOrder(const StationRow &a, const StationRow &b)
{
    return a.StationID != b.StationID ? a.StationID < b.StationID : a.LineID < b.LineID;
}

// The names of the stations a map can show: those its rows place or set texts for, and every
// station of the lines it draws (placed while the map is edited). A map is small beside a
// large project: the names of the others are left out.
QHash<int, QString> stationNamesOf(const Tdm1 &dm, const MapScene &scene, const MapRows &rows)
{
    // A set, so each station is looked up once however many rows mention it.
    QSet<int> wanted;
    {
        const ColumnReader station(rows.stations, &LineMapStationRow::StationID);
        for (int r = 0; r < rows.stations.rowCount(); ++r)
            wanted.insert(station(r));
    }
    {
        const ColumnReader station(rows.multiStationPrefs, &LineMapMultiStationPrefsRow::StationID);
        for (int r = 0; r < rows.multiStationPrefs.rowCount(); ++r)
            wanted.insert(station(r));
    }
    {
        const ColumnReader line(dm.cdsLineStations, &LineStationRow::LineID);
        const ColumnReader station(dm.cdsLineStations, &LineStationRow::StationID);
        // scene.line is a binary search, so m_lines must already be sorted when this runs.
        for (int r = 0; r < dm.cdsLineStations.rowCount(); ++r)
            if (scene.line(line(r)))
                wanted.insert(station(r));
    }
    QHash<int, QString> out;
    out.reserve(wanted.size());
    const ColumnReader idOf(dm.cdsStations, &StationNameRow::ID);
    const ColumnReader nameOf(dm.cdsStations, &StationNameRow::Station);
    // A station ID that appears on several rows keeps the name from the first of them.
    for (int r = 0; r < dm.cdsStations.rowCount(); ++r)
        if (wanted.contains(idOf(r)) && !out.contains(idOf(r)))
            out.insert(idOf(r), nameOf(r));
    return out;
}

quint64 shiftKey(int lineId, int position)
{
    return (quint64(quint32(lineId)) << 32) | quint32(position);
}

// Comparator for std::lower_bound over m_lines; it gives correct results only while m_lines is
// sorted by LineID.
auto lineOrder = [](const SceneLine &l, int id) { return l.LineID < id; };

} // namespace

// Coordinates are not clamped here; setLineSections clamps whatever list it receives.
QList<SceneSection> sceneSectionsOf(const QList<TLineSection> &sections)
{
    QList<SceneSection> out;
    out.reserve(sections.size());
    for (int i = 0; i < sections.size(); ++i) {
        const TLineSection &s = sections.at(i);
        // IDs come from list position: the first section gets 1, the third gets 3.
        out.append({i + 1, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
    }
    return out;
}

// Because the record is clamped here, the fallbacks in transferTextPrefs, resolveLabel and the
// default line width all see limited values.
MapScene::MapScene(const TLineMapPrefs &prefs) : m_prefs(clampedPrefs(prefs))
{
}

MapScene MapScene::build(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, const MapRows &rows)
{
    MapScene scene(prefs);
    // Set before readLabelRows, which filters the three label tables by it.
    scene.m_lineMapId = lineMapId;

    // For each line the first colour row wins; later rows with the same LineID are ignored.
    for (const LineGraphicRow &g : readRows<LineGraphicRow>(dm.cdsLineGraphic))
        if (!scene.m_lineColors.contains(g.LineID))
            scene.m_lineColors.insert(g.LineID, colorFromRgb(g.ColorRed, g.ColorGreen, g.ColorBlue));
    // Without a prefs row the project line colour stays 0, the last fallback of defaultLineColor.
    if (dm.cdsPrefs.rowCount() > 0) {
        const ProjectPrefsRow p = readRowAt<ProjectPrefsRow>(dm.cdsPrefs, 0);
        scene.m_projectLineColor = colorFromRgb(p.LineColorRed, p.LineColorGreen, p.LineColorBlue);
    }
    for (const LineNameRow &l : readRows<LineNameRow>(dm.cdsLines))
        if (!scene.m_lineNames.contains(l.ID))
            scene.m_lineNames.insert(l.ID, l.Line);
    // Colours, names and label rows must be in place before the loop below, because
    // defaultLineColor and resolveLabel are called for each line as it is created.
    scene.readLabelRows(dm);

    QSet<int> seen;
    for (const LineMapLineRow &row :
         readRows<LineMapLineRow>(dm.cdsLineMapLines, {{&LineMapLineRow::LineMapID, lineMapId}})) {
        if (seen.contains(row.LineID))
            continue; // one line is drawn once
        seen.insert(row.LineID);
        SceneLine l;
        l.LineID = row.LineID;
        l.name = scene.m_lineNames.value(row.LineID);
        // DefaultColor chooses the resolved default colour over the row's own RGB values.
        l.color = row.DefaultColor ? scene.defaultLineColor(row.LineID)
                                   : colorFromRgb(row.ColorRed, row.ColorGreen, row.ColorBlue);
        // With DefaultWidth set, the map's already clamped width is used; otherwise the row's
        // width is clamped here.
        l.width = clampWidth(row.DefaultWidth ? scene.m_prefs.LineDrawWidth : row.DrawWidth);
        l.label = scene.resolveLabel(row.LineID);
        scene.m_lines.append(l);
    }
    // Rows arrive in table order, so the list is sorted here; findLine, line and stationNamesOf
    // rely on this order.
    std::stable_sort(scene.m_lines.begin(), scene.m_lines.end(),
                     [](const SceneLine &a, const SceneLine &b) { return a.LineID < b.LineID; });
    using S = LineMapLineSectionRow;
    // Sections may arrive in any order; each line's list is sorted by SectionID once all are
    // appended.
    for (const S &row : readRows<S>(dm.cdsLineMapLineSections, {{&S::LineMapID, lineMapId}})) {
        SceneLine *l = scene.findLine(row.LineID);
        if (!l)
            continue; // sections of a line that is not on the map are not drawn
        l->sections.append(clampedSection({row.SectionID, row.StartX, row.StartY, row.EndX, row.EndY, row.Degree}));
    }
    for (SceneLine &l : scene.m_lines)
        sortSections(l.sections);

    // Must run after the lines are sorted, because it asks the scene which lines it draws.
    scene.m_stationNames = stationNamesOf(dm, scene, rows);
    scene.m_lookup = StationTextPrefsLookup(dm, lineMapId, rows.stationPrefs);
    // Clamping changes only coordinates, so the order stationRowsByStation returns is kept.
    scene.m_stations = stationRowsByStation(rows.stations);
    for (StationRow &r : scene.m_stations) {
        r.X = clampMapValue(r.X);
        r.Y = clampMapValue(r.Y);
    }
    // Uses the same setter the editor calls, so transfer rows get one first-row-wins rule and one
    // clamping in both paths.
    scene.setMultiStationRows(rows.multiStationPrefs);
    return scene;
}

const SceneLine *MapScene::line(int lineId) const
{
    // Binary search; null when the line is not in the scene. The pointer points into m_lines, so
    // inserting or erasing a line later can leave it dangling.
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
    // With LineDefaultColor off every line gets the map's LineColor; with it on, a line with no
    // project colour row gets m_projectLineColor.
    if (!m_prefs.LineDefaultColor)
        return m_prefs.LineColor;
    const auto it = m_lineColors.constFind(lineId);
    return it != m_lineColors.constEnd() ? *it : m_projectLineColor;
}

QList<StationRow> MapScene::stationRowsWithout(int skipLineId) const
{
    // Any negative ID returns every row, not only −1.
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
    // Falls back to the map-wide fields, which the constructor has already clamped.
    return {m_prefs.MultiStationPosition, m_prefs.MultiStationOffsetX, m_prefs.MultiStationOffsetY,
            m_prefs.MultiStationAlign, m_prefs.MultiStationRotation};
}

const ScenePicture &MapScene::backgroundPicture(const QString &replacement) const
{
    // A non-empty replacement is used even when the map's own background is switched off.
    QString file = replacement;
    if (file.isEmpty() && m_prefs.BackgroundImageOn)
        file = m_prefs.BackgroundImage;
    // The cache is keyed by file name alone: asking again for the same file returns the earlier
    // result, an earlier read error included, without reading the disk again. Alternating between
    // two files decodes on every change.
    if (m_pictureRead && m_picture.file == file)
        return m_picture;
    // Marked as read before decoding, so an empty name, an unknown format or a failed read is
    // remembered as well.
    m_pictureRead = true;
    m_picture = ScenePicture{file, QImage(), QString()};
    if (file.isEmpty())
        return m_picture;
    // An empty format gives an empty picture with no error message.
    const QByteArray format = backgroundImageFormat(file);
    if (format.isEmpty())
        return m_picture; // not a picture the map can carry
    QImageReader reader(file, format);
    // The reader uses only the given format rather than guessing from the bytes, and
    // setAutoTransform(false) keeps the stored pixel orientation.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    QImage img = reader.read();
    if (img.isNull()) {
        // Only the file's name, not its directory, goes before the reader's message.
        m_picture.error = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), reader.errorString());
        return m_picture;
    }
    // Drawing always gets one of two 32-bit formats: ARGB32 when the decoded image has an alpha
    // channel, else RGB32.
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_picture.image = img;
    return m_picture;
}

void MapScene::setLineSections(int lineId, const QList<SceneSection> &sections)
{
    // Unlike setLineStyle, a line missing from the scene is created here, with the map's default
    // colour, the clamped map width and its resolved label.
    SceneLine *l = findLine(lineId);
    if (!l) {
        SceneLine added;
        added.LineID = lineId;
        added.name = m_lineNames.value(lineId);
        added.color = defaultLineColor(lineId);
        added.width = m_prefs.LineDrawWidth;
        added.label = resolveLabel(lineId);
        // Inserting at the lower_bound position keeps m_lines sorted; l then points at the
        // inserted copy.
        const auto at = std::lower_bound(m_lines.begin(), m_lines.end(), lineId, lineOrder);
        l = &*m_lines.insert(at, added);
    }
    // The old sections are dropped wholesale; the new ones are clamped and sorted by SectionID
    // like those from build.
    l->sections.clear();
    l->sections.reserve(sections.size());
    for (const SceneSection &s : sections)
        l->sections.append(clampedSection(s));
    sortSections(l->sections);
    // Clearing first keeps degrees of sections that no longer exist from lingering in the lookup.
    m_lookup.clearSectionDegrees(lineId);
    for (const SceneSection &s : std::as_const(l->sections))
        m_lookup.setSectionDegree(lineId, s.SectionID, s.Degree);
}

void MapScene::setLineStyle(int lineId, TColor color, int width)
{
    // A line not in the scene is ignored; the width is clamped as in build.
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
    // The line's degrees are cleared even when the line was not in the scene.
    m_lookup.clearSectionDegrees(lineId);
}

void MapScene::setLineStations(int lineId, const QList<StationRow> &rows)
{
    QList<StationRow> added;
    added.reserve(rows.size());
    // Rows are taken by value so LineID can be forced to lineId, whatever the caller set.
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
    // All transfer rows are replaced; the first row of a station wins, offsets and rotation are
    // clamped, position and text direction are kept as given.
    m_transferPrefs.clear();
    for (const LineMapMultiStationPrefsRow &row : readRows<LineMapMultiStationPrefsRow>(t))
        if (!m_transferPrefs.contains(row.StationID))
            m_transferPrefs.insert(row.StationID, {row.Position, clampMapValue(row.OffsetX), clampMapValue(row.OffsetY),
                                                   row.TextDirection, clampTextAngle(row.Rotation)});
}

void MapScene::readLabelRows(const Tdm1 &dm)
{
    // Resetting all three maps lets rows deleted from the tables disappear on reload.
    m_labelRows = LabelRows();
    using V = LineMapLineTextVisibleRow;
    for (const V &row : readRows<V>(dm.cdsLineMapLineTextVisible, {{&V::LineMapID, m_lineMapId}}))
        if (!m_labelRows.visible.contains(row.LineID))
            m_labelRows.visible.insert(row.LineID, {row.Start, row.End});
    using C = LineMapLineTextColorRow;
    for (const C &row : readRows<C>(dm.cdsLineMapLineTextColor, {{&C::LineMapID, m_lineMapId}}))
        if (!m_labelRows.colors.contains(row.LineID))
            m_labelRows.colors.insert(
                row.LineID, {row.DefaultColor, colorFromRgb(row.ColorRed, row.ColorGreen, row.ColorBlue),
                             row.DefaultBackgroundColor,
                             colorFromRgb(row.BackgroundColorRed, row.BackgroundColorGreen, row.BackgroundColorBlue)});
    using O = LineMapLineTextOffsetRow;
    for (const O &row : readRows<O>(dm.cdsLineMapLineTextOffset, {{&O::LineMapID, m_lineMapId}})) {
        // Positions 1 and 2 are the start and end that resolveLabel asks for; the first row for a
        // (line, position) pair wins.
        const quint64 k = shiftKey(row.LineID, row.Position);
        if (!m_labelRows.shifts.contains(k))
            m_labelRows.shifts.insert(k, QPoint(clampMapValue(row.X), clampMapValue(row.Y)));
    }
}

SceneLineLabel MapScene::resolveLabel(int lineId) const
{
    SceneLineLabel label;
    // Each part falls back on its own: a line with a visibility row but no colour row takes the
    // map's colours.
    const auto vis = m_labelRows.visible.value(lineId, {m_prefs.LineTextPosStart, m_prefs.LineTextPosEnd});
    label.start = vis.first;
    label.end = vis.second;
    const LabelRows::Colors c =
        m_labelRows.colors.value(lineId, {m_prefs.LineTextDefaultColor, m_prefs.LineTextColor,
                                          m_prefs.LineTextDefaultBackgroundColor, m_prefs.LineTextBackgroundColor});
    // A default flag means the colour from defaultLineColor, not the pen colour set on the line's
    // map row.
    label.textColor = c.defaultColor ? defaultLineColor(lineId) : c.color;
    label.boxColor = c.defaultBackground ? defaultLineColor(lineId) : c.background;
    // A missing shift is the null QPoint (0, 0), so that end is placed unshifted.
    label.startShift = m_labelRows.shifts.value(shiftKey(lineId, 1));
    label.endShift = m_labelRows.shifts.value(shiftKey(lineId, 2));
    return label;
}

void MapScene::reloadLineLabels(const Tdm1 &dm)
{
    // Only labels are recomputed; colours, widths and sections of the lines keep their current
    // values.
    readLabelRows(dm);
    for (SceneLine &l : m_lines)
        l.label = resolveLabel(l.LineID);
}

void MapScene::setStationName(int stationId, const QString &name)
{
    // Overwrites any name already known for the station.
    m_stationNames.insert(stationId, name);
}

void MapScene::setLineName(int lineId, const QString &name)
{
    // A line already in the scene is renamed too; one added later takes the name from m_lineNames.
    m_lineNames.insert(lineId, name);
    if (SceneLine *l = findLine(lineId))
        l->name = name;
}

} // namespace corvetta
