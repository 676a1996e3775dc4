/*
 * Checks a town plan and writes it as a project through the data module `Tdm1`. `writeTownProject`
 * first collects every problem with `checkTownPlan` and `checkMapLine`, then clears the target
 * folder, then runs a `Writer`. The `Writer` adds stations, lines and each map's rows, saves the
 * tables shared by all maps, lets the program arrange names, renders the images and finally
 * rewrites the project header. Map paths are given in raster cells and multiplied by the map's
 * `LineRasterWidth` into pixels; `sectionsOf` turns them into straight sections. `excerptOf`
 * derives an enlarged map of a window from an existing map plan.
 */
#include "townplan.h"

#include "base/prompts.h"
#include "linemap/geometry/geometry.h"
#include "linemap/names/arrangenames.h"
#include "linemap/output/mapexport.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/programdir.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace corvetta::samplegen {

namespace {

// One straight piece of a map path in pixels, with the direction `DirectionOf` finds for it, or
// `kNoDirection` when it finds none.
struct Section {
    SectionPoints points;
    TDirection degree = kNoDirection;
};

// A path of n cells gives n-1 sections; an empty or one-cell path gives none. With raster 20,
// cells (4,18) and (44,18) become the section (80,360)-(880,360).
QList<Section> sectionsOf(const MapLine &line, int raster)
{
    QList<Section> sections;
    for (int i = 0; i + 1 < line.path.size(); ++i) {
        const Cell a = line.path.at(i), b = line.path.at(i + 1);
        Section s;
        s.points = {a.x * raster, a.y * raster, b.x * raster, b.y * raster};
        s.degree = DirectionOf(s.points.StartX, s.points.StartY, s.points.EndX, s.points.EndY);
        sections.append(s);
    }
    return sections;
}

// More than two points are required, so a two-point path with equal ends is not taken for a ring.
bool isRing(const MapLine &line)
{
    return line.path.size() > 2 && line.path.first() == line.path.last();
}

// The first section (0-based) on which the point lies, ends included; −1 for none.
int sectionIndexOf(const QList<Section> &sections, int x, int y)
{
    // On a shared corner the earlier section wins, because the search stops at the first match.
    for (int i = 0; i < sections.size(); ++i)
        if (PointOnSection(sections.at(i).points, x, y, true))
            return i;
    return -1;
}

// How far along the path the point lies, in pixels of the larger axis.
int distanceAlong(const QList<Section> &sections, int index, int x, int y)
{
    // Whole earlier sections are summed, then the part of the given one. Sections run in the eight
    // directions, so the larger axis delta is the length; a diagonal from (0,0) to (60,60) counts
    // 60. Only the order of these values is used.
    int d = 0;
    for (int i = 0; i < index; ++i) {
        const SectionPoints &p = sections.at(i).points;
        d += std::max(std::abs(p.EndX - p.StartX), std::abs(p.EndY - p.StartY));
    }
    const SectionPoints &p = sections.at(index).points;
    return d + std::max(std::abs(x - p.StartX), std::abs(y - p.StartY));
}

// Returns the first line with that name, or nullptr. The pointer points into `plan.lines` and
// stays valid only as long as `plan` does.
const NetworkLine *findLine(const TownPlan &plan, const QString &name)
{
    for (const NetworkLine &line : plan.lines)
        if (line.name == name)
            return &line;
    return nullptr;
}

// Gathers every problem of one map line instead of stopping at the first. An unknown line or a
// too-short path returns at once, because all later checks need the line and its sections.
QStringList checkMapLine(const TownPlan &plan, const MapPlan &map, const MapLine &mapLine)
{
    QStringList problems;
    const QString where = QStringLiteral("map \"%1\", line %2: ").arg(map.name, mapLine.line);
    const NetworkLine *line = findLine(plan, mapLine.line);
    if (!line)
        return {where + QStringLiteral("no such line")};
    if (mapLine.path.size() < 2)
        return {where + QStringLiteral("the path needs two points at least")};

    const int raster = map.prefs.LineRasterWidth;
    const QList<Section> sections = sectionsOf(mapLine, raster);
    for (int i = 0; i < sections.size(); ++i) {
        const SectionPoints &p = sections.at(i).points;
        const int dx = std::abs(p.EndX - p.StartX), dy = std::abs(p.EndY - p.StartY);
        // A section is rejected when neither straight nor at 45 degrees; dx 40 with dy 20, for
        // example, fails the equal-delta test.
        if (sections.at(i).degree == kNoDirection || (dx != 0 && dy != 0 && dx != dy))
            problems << where + QStringLiteral("section %1 runs in none of the eight directions").arg(i + 1);
        // Two neighbouring sections in the same direction form a straight run with a point in its
        // middle, and that is reported.
        if (i > 0 && sections.at(i).degree == sections.at(i - 1).degree)
            problems << where + QStringLiteral("sections %1 and %2 run the same way").arg(i).arg(i + 1);
        // The bounds are checked in pixels against the map's `Width` and `Height`; an end lying
        // exactly on the border passes.
        if (std::max(p.StartX, p.EndX) > map.prefs.Width || std::max(p.StartY, p.EndY) > map.prefs.Height ||
            std::min({p.StartX, p.EndX, p.StartY, p.EndY}) < 0)
            problems << where + QStringLiteral("section %1 leaves the map").arg(i + 1);
    }
    // A ring closes on itself; the closing link must be a real corner as well.
    if (isRing(mapLine) && sections.first().degree == sections.last().degree)
        problems << where + QStringLiteral("the ring closes without a corner");
    // Only simple paths: a path that touches itself would need its sections split there.
    for (int i = 0; i < sections.size(); ++i)
        for (int j = 0; j < sections.size(); ++j) {
            // Each section's ends are tested against every other section with `false` as the last
            // argument, unlike the `true` in `sectionIndexOf`, so the corner two neighbours share,
            // and a ring's shared start and end, are not reported.
            if (i == j)
                continue;
            const SectionPoints &p = sections.at(j).points;
            for (auto [x, y] : {std::pair{p.StartX, p.StartY}, std::pair{p.EndX, p.EndY}})
                if (PointOnSection(sections.at(i).points, x, y, false))
                    problems << where + QStringLiteral("section %1 ends inside section %2").arg(j + 1).arg(i + 1);
        }

    int lastIndexInLine = -1, lastDistance = -1;
    QSet<QString> seen;
    for (const Stop &stop : mapLine.stops) {
        if (seen.contains(stop.station))
            problems << where + QStringLiteral("%1 stops twice").arg(stop.station);
        seen.insert(stop.station);
        // The search starts after the last station found. On failure `lastIndexInLine` is kept, so
        // the next stop is still compared with the last good one.
        const int index = line->stations.indexOf(stop.station, lastIndexInLine + 1);
        if (index < 0)
            problems << where + QStringLiteral("%1 is not served next by this line").arg(stop.station);
        else
            lastIndexInLine = index;
        // Stop cells are scaled exactly as the path cells are, so `PointOnSection` compares like
        // with like.
        const int x = stop.at.x * raster, y = stop.at.y * raster;
        const int section = sectionIndexOf(sections, x, y);
        if (section < 0) {
            problems << where + QStringLiteral("%1 is off the path").arg(stop.station);
            continue;
        }
        // An equal distance is accepted; only a stop lying before the previous one is reported.
        const int distance = distanceAlong(sections, section, x, y);
        if (distance < lastDistance)
            problems << where + QStringLiteral("%1 lies behind the stop before it").arg(stop.station);
        lastDistance = distance;
    }
    return problems;
}

// Removes what an earlier run wrote; refuses a folder that holds anything else.
bool clearFolder(const QString &folder, const QString &projectFileName, QString *error)
{
    // A missing folder is created. If that fails, the comma expression stores the error and yields
    // false.
    QDir dir(folder);
    if (!dir.exists())
        return QDir().mkpath(folder) || (*error = QStringLiteral("cannot create %1").arg(folder), false);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (entries.isEmpty())
        return true;
    // The project file is the sign that an earlier run wrote this folder. Without it, nothing is
    // touched.
    if (!entries.contains(projectFileName)) {
        *error = QStringLiteral("%1 is not empty and holds no %2; not touching it").arg(folder, projectFileName);
        return false;
    }
    for (const QString &name : entries) {
        const QFileInfo info(dir.filePath(name));
        // Every entry is checked before anything is deleted. Any file not ending in .ptf or .ppr,
        // other than the loader file, and any folder other than `images`, refuses the whole folder
        // and leaves it as it is.
        const bool ours = (info.isFile() && (name.endsWith(QLatin1String(".ptf")) ||
                                             name.endsWith(QLatin1String(".ppr")) || name == kWebLoaderFile));
        const bool images = info.isDir() && name == QLatin1String("images");
        if (!ours && !images) {
            *error = QStringLiteral("%1 holds %2, which this tool did not write; not touching it").arg(folder, name);
            return false;
        }
    }
    QDir images(dir.filePath(QStringLiteral("images")));
    // Only plain files are listed in `images`. A name without the `line_map_` prefix stops the run
    // with the same error as a failed removal.
    for (const QString &name : images.entryList(QDir::Files))
        if (!name.startsWith(QLatin1String("line_map_")) || !images.remove(name)) {
            *error = QStringLiteral("cannot remove images/%1").arg(name);
            return false;
        }
    // Top-level files are removed, hidden ones included; the `images` folder itself stays.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!dir.remove(name)) {
            *error = QStringLiteral("cannot remove %1").arg(name);
            return false;
        }
    return true;
}

// Builds the project in `m_dm` in a fixed order: stations before the lines that name them, all map
// rows before the shared tables are saved, saved tables before names are arranged, and arranged
// names before the images are drawn. It keeps a reference to the plan, so the plan must outlive
// it.
class Writer {
public:
    Writer(const TownPlan &plan, const QString &folder) : m_plan(plan), m_folder(folder)
    {
        // Set before `write` calls `createProject`.
        m_dm.state.programDirectory = defaultProgramDirectory();
    }

    bool write(const QString &previewFolder, QString *error)
    {
        if (!m_dm.createProject(QDir(m_folder).filePath(m_plan.projectFileName)))
            return fail(error, QStringLiteral("the project could not be created"));
        // The loader page holds the paths of this machine; a shipped sample must not.
        QFile::remove(m_dm.projectFile(kWebLoaderFile));

        // `ClearNewStations` runs once after every station has been added, and its table is
        // written then.
        for (const QString &station : m_plan.stations)
            if (!m_dm.AddStation(station))
                return fail(error, QStringLiteral("station %1 could not be added").arg(station));
        if (!m_dm.ClearNewStations())
            return fail(error, m_dm.cdsNewStations.fileName() + QStringLiteral(" could not be written"));
        for (const NetworkLine &line : m_plan.lines) {
            // `value` is read before the check, but `!added` short-circuits before the id is used.
            const ResultOf<int> added = m_dm.AddLine(line.name);
            const int id = added.value;
            if (!added || !m_dm.SetLineColor(id, line.red, line.green, line.blue) ||
                !m_dm.ReplaceLineStations(id, line.stations))
                return fail(error, QStringLiteral("line %1 could not be written").arg(line.name));
        }
        // `writeMap` saves each map's station tables itself, but only appends to the line, section
        // and connection tables, which are saved once afterwards for all maps.
        for (const MapPlan &map : m_plan.maps)
            if (!writeMap(map, error))
                return false;
        if (!saveMapWideTables())
            return fail(error, QStringLiteral("a line-map table could not be written"));
        // Whatever the town looks like, its names collide with nothing: the program arranges
        // them as "Arrange names" does, and a name it cannot free stops the tool.
        for (const MapPlan &map : m_plan.maps)
            if (!arrangeNames(map, error))
                return false;
        // Images come after the arrangement so they show the names where the program placed them.
        for (const MapPlan &map : m_plan.maps)
            if (!writeImages(map, previewFolder, error))
                return false;
        // Runs last, after everything else has written the project.
        if (!fixHeader())
            return fail(error, QStringLiteral("the project file could not be written"));
        // Any message recorded in `m_prompts` fails the run, even when every step reported
        // success.
        if (!m_prompts.records.isEmpty())
            return fail(error,
                        QStringLiteral("the data module said: ") + m_prompts.messages().join(QLatin1String("; ")));
        return true;
    }

private:
    static bool fail(QString *error, const QString &why)
    {
        *error = why;
        return false;
    }

    bool arrangeNames(const MapPlan &map, QString *error)
    {
        const ResultOf<ArrangedNames> done = corvetta::arrangeNames(m_dm, m_dm.LineMapIDByName(map.name));
        if (!done)
            return fail(error, done.message());
        // Collisions still left after the arrangement are listed by name and end the run.
        if (!done.value.arrangement.after.isEmpty()) {
            QStringList names;
            for (const NameCollision &c : done.value.arrangement.after)
                names.append(describeNameCollision(c));
            return fail(error,
                        QStringLiteral("on %1 some names find no free place: %2").arg(map.name, names.join(' ')));
        }
        return true;
    }

    bool writeMap(const MapPlan &map, QString *error)
    {
        const ResultOf<int> added = m_dm.AddLineMap(map.name);
        const int mapId = added.value;
        if (!added || !AppendLineMapPrefs(m_dm, mapId, map.prefs))
            return fail(error, QStringLiteral("map %1 could not be added").arg(map.name));
        // These tables hold one map at a time: they are saved by map id at the end of this method
        // and emptied for the next map.
        m_dm.cdsLineMapStations.clear();
        m_dm.cdsLineMapIndividualStationPrefs.clear();
        m_dm.cdsLineMapIndividualMultiStationPrefs.clear();

        for (const MapLine &mapLine : map.lines) {
            const NetworkLine *line = findLine(m_plan, mapLine.line);
            const int lineId = m_dm.LineIDByName(mapLine.line);
            LineMapLineRow lineRow;
            lineRow.LineMapID = mapId;
            lineRow.LineID = lineId;
            lineRow.ColorRed = line->red;
            lineRow.ColorGreen = line->green;
            lineRow.ColorBlue = line->blue;
            // A positive `lineWidth` overrides the map default. The town map's 7 gives DrawWidth 7
            // with DefaultWidth false; 0 or less stores `LineDrawWidth` and true.
            lineRow.DefaultWidth = map.lineWidth <= 0;
            lineRow.DrawWidth = map.lineWidth > 0 ? map.lineWidth : map.prefs.LineDrawWidth;
            appendLineMapLine(m_dm, lineRow);

            // A simple path is one chain, so one group; a ring is that chain closed on itself.
            const QList<Section> sections = sectionsOf(mapLine, map.prefs.LineRasterWidth);
            for (int i = 0; i < sections.size(); ++i) {
                const SectionPoints &p = sections.at(i).points;
                // Sections are numbered from 1 and all lie in group 1.
                appendLineMapLineSection(
                    m_dm, {mapId, lineId, i + 1, 1, 0, p.StartX, p.StartY, p.EndX, p.EndY, sections.at(i).degree});
            }
            if (isRing(mapLine)) {
                const Cell c = mapLine.path.first();
                const int x = c.x * map.prefs.LineRasterWidth, y = c.y * map.prefs.LineRasterWidth;
                appendLineMapLineConnection(m_dm, {mapId, lineId, x, y, 1, 1, false});
                appendLineMapLineConnection(m_dm, {mapId, lineId, x, y, int(sections.size()), 1, true});
                // Start and end are one point: one label there is enough.
                appendLineMapLineTextVisible(m_dm, {mapId, lineId, true, false, false});
            }
            // A stop's section is found again from its position and turned from 0-based into
            // 1-based; `checkMapLine` has already rejected stops off the path, which would give 0.
            for (const Stop &stop : mapLine.stops) {
                const int x = stop.at.x * map.prefs.LineRasterWidth, y = stop.at.y * map.prefs.LineRasterWidth;
                appendLineMapStation(
                    m_dm, {lineId, sectionIndexOf(sections, x, y) + 1, m_dm.StationIDByName(stop.station), x, y});
            }
        }
        for (const StationText &t : map.stationTexts)
            appendLineMapStationPrefs(m_dm, {m_dm.LineIDByName(t.line), 0, m_dm.StationIDByName(t.station), t.position,
                                             t.offsetX, t.offsetY, t.textDirection, t.rotation});
        for (const TransferText &t : map.transferTexts)
            appendLineMapMultiStationPrefs(
                m_dm, {m_dm.StationIDByName(t.station), t.position, t.offsetX, t.offsetY, t.textDirection, t.rotation});
        for (const LabelShift &s : map.labelShifts) {
            const MapLine *mapLine = nullptr;
            // The last map line with that name wins. When there is none, section 1 is used.
            for (const MapLine &l : map.lines)
                if (l.line == s.line)
                    mapLine = &l;
            const int lastSection = mapLine ? int(mapLine->path.size()) - 1 : 1;
            appendLineMapLineTextOffset(
                m_dm, {mapId, m_dm.LineIDByName(s.line), s.position, s.position == 1 ? 1 : lastSection, s.x, s.y});
        }
        // The sort order is set before saving, so rows are written in index order however they
        // were appended.
        m_dm.cdsLineMapStations.setSortOrder(QStringLiteral("idxLineStation"));
        if (!m_dm.saveLineMapStations(mapId) || !m_dm.saveLineMapStationPrefs(mapId) ||
            !m_dm.saveLineMapMultiStationPrefs(mapId))
            return fail(error, QStringLiteral("the files of map %1 could not be written").arg(map.name));
        return true;
    }

    bool saveMapWideTables()
    {
        // As with the stations, each table is ordered by its index before it is written.
        m_dm.cdsLineMapLines.setSortOrder(QStringLiteral("idxMapLine"));
        m_dm.cdsLineMapLineSections.setSortOrder(QStringLiteral("idxMapLineSection"));
        m_dm.cdsLineMapLineConnections.setSortOrder(QStringLiteral("idxMapLine"));
        return m_dm.saveLineMapLines() && m_dm.saveLineMapLineSections() && m_dm.saveLineMapLineConnections() &&
               m_dm.saveLineMapLineTextVisible() && m_dm.saveLineMapLineTextColor() && m_dm.saveLineMapLineTextOffset();
    }

    // Reads the map back from the saved project, so the image shows the arranged names. It is
    // written as `images/line_map_<id>.jpg`, the prefix `clearFolder` removes on the next run.
    bool writeImages(const MapPlan &map, const QString &previewFolder, QString *error)
    {
        const int mapId = m_dm.LineMapIDByName(map.name);
        TLineMapPrefs prefs;
        MapRows rows(m_dm);
        if (const Result prepared = prepareMapForOutput(m_dm, mapId, prefs, rows); !prepared)
            return fail(error, prepared.message());
        const MapScene scene = MapScene::build(m_dm, mapId, prefs, rows);
        RenderSettings settings;
        const QImage image = renderSceneImage(scene, settings);
        const QString images = m_dm.projectFile(QStringLiteral("images"));
        // The result of `mkpath` is not checked; a folder that cannot be created shows up as a
        // failed `writeMapImage`.
        QDir().mkpath(images);
        if (const Result written =
                writeMapImage(image, QDir(images).filePath(QStringLiteral("line_map_%1.jpg").arg(mapId)));
            !written)
            return fail(error, written.message());
        if (!previewFolder.isEmpty()) {
            QDir().mkpath(previewFolder);
            // The raster is turned on only after the project image is rendered, so the raster
            // appears on the preview PNG alone.
            settings.show |= SHOW_RASTER;
            const QImage preview = renderSceneImage(scene, settings);
            if (const Result written =
                    writeMapImage(preview, QDir(previewFolder).filePath(QStringLiteral("line_map_%1.png").arg(mapId)));
                !written)
                return fail(error, written.message());
        }
        return true;
    }

    // The header carries the time of writing; a fixed one keeps a rebuild byte-identical.
    bool fixHeader()
    {
        // Row 0 holds the project header; an empty table fails the step.
        if (m_dm.cdsProject.isEmpty())
            return false;
        m_dm.cdsProject.setValue(0, QStringLiteral("LastSave"), m_plan.lastSave);
        // Writes the whole header table back to the project file, replacing what was written there
        // before.
        return SaveTableToPTF(m_dm.state.projectFilePath, m_dm.cdsProject).ok;
    }

    const TownPlan &m_plan;
    QString m_folder;
    ScriptedPrompts m_prompts;
    Tdm1 m_dm;
};

} // namespace

// The window is given in source cells, with its right and bottom edges inclusive. The window
// (12,9)-(34,25) is 23 by 17 cells; with scale 2, margin 2 and raster 20 the map is (46+4)*20 =
// 1000 by (34+4)*20 = 760 pixels, and `place` maps cell (12,9) to (2,2) and (34,25) to (46,34).
// The prefs, raster width included, are copied from the source.
MapPlan excerptOf(const MapPlan &source, const QString &name, const QRect &window, int scale, int margin)
{
    MapPlan map = source;
    map.name = name;
    map.prefs.Name = name;
    map.prefs.Width = (window.width() * scale + 2 * margin) * source.prefs.LineRasterWidth;
    map.prefs.Height = (window.height() * scale + 2 * margin) * source.prefs.LineRasterWidth;
    map.lines.clear();
    const auto place = [&](Cell c) {
        return Cell{(c.x - window.left()) * scale + margin, (c.y - window.top()) * scale + margin};
    };
    const auto inside = [&](Cell c) {
        return c.x >= window.left() && c.x <= window.right() && c.y >= window.top() && c.y <= window.bottom();
    };

    QSet<QString> shown;
    for (const MapLine &line : source.lines) {
        // Walk the path cell by cell and keep the first run of cells inside the window.
        QList<Cell> run;
        bool left = false;
        // Each section is stepped one cell at a time with sign steps, ±1 on both axes for a
        // diagonal. Once a run has started, the first cell outside sets `left` and ends the whole
        // path, so a line that enters the window again keeps only its first pass.
        for (int i = 0; i + 1 < line.path.size() && !left; ++i) {
            Cell c = line.path.at(i);
            const Cell end = line.path.at(i + 1);
            const int sx = (end.x > c.x) - (end.x < c.x), sy = (end.y > c.y) - (end.y < c.y);
            for (;;) {
                if (inside(c)) {
                    // The end cell of one section is the start of the next; this test keeps it
                    // from entering the run twice.
                    if (run.isEmpty() || !(run.last() == c))
                        run.append(c);
                } else if (!run.isEmpty()) {
                    left = true;
                    break;
                }
                if (c == end)
                    break;
                c = {c.x + sx, c.y + sy};
            }
        }
        // A line with fewer than two cells inside the window is left out of the excerpt.
        if (run.size() < 2)
            continue;
        MapLine cut;
        cut.line = line.line;
        // Only the corners remain: a cell where the direction changes.
        cut.path.append(place(run.first()));
        // A middle cell is kept when the step into it differs from the step out of it: in the run
        // (1,1),(2,1),(3,2), cell (2,1) stays.
        for (int i = 1; i + 1 < run.size(); ++i) {
            const Cell a = run.at(i - 1), b = run.at(i), c = run.at(i + 1);
            if (b.x - a.x != c.x - b.x || b.y - a.y != c.y - b.y)
                cut.path.append(place(b));
        }
        cut.path.append(place(run.last()));
        // Stops are kept where their cell lies on the run. `shown` collects their stations to
        // filter the name placements below.
        for (const Stop &stop : line.stops)
            if (run.contains(stop.at)) {
                cut.stops.append({stop.station, place(stop.at)});
                shown.insert(stop.station);
            }
        map.lines.append(cut);
    }
    // Station texts are kept by station alone, whatever line they name.
    map.stationTexts.removeIf([&](const StationText &t) { return !shown.contains(t.station); });
    map.transferTexts.removeIf([&](const TransferText &t) { return !shown.contains(t.station); });
    // The source's label shifts describe the ends of the source's paths, so none are carried over.
    map.labelShifts.clear();
    return map;
}

// Returns every problem found, an empty list meaning the plan can be written. Transfer texts are
// checked against the station list only.
QStringList checkTownPlan(const TownPlan &plan)
{
    QStringList problems;
    for (const NetworkLine &line : plan.lines)
        for (const QString &station : line.stations)
            if (!plan.stations.contains(station))
                problems << QStringLiteral("line %1: no station %2").arg(line.name, station);
    for (const MapPlan &map : plan.maps) {
        for (const MapLine &mapLine : map.lines)
            problems << checkMapLine(plan, map, mapLine);
        for (const StationText &t : map.stationTexts)
            if (!findLine(plan, t.line) || !plan.stations.contains(t.station))
                problems << QStringLiteral("map \"%1\": text of %2 on line %3 refers to nothing")
                                .arg(map.name, t.station, t.line);
        for (const TransferText &t : map.transferTexts)
            if (!plan.stations.contains(t.station))
                problems << QStringLiteral("map \"%1\": no station %2").arg(map.name, t.station);
    }
    return problems;
}

// The plan is checked before the folder is touched, so a faulty plan leaves the disk unchanged;
// only after the folder is cleared does the `Writer` run.
bool writeTownProject(const TownPlan &plan, const QString &folder, const QString &previewFolder, QString *error)
{
    const QStringList problems = checkTownPlan(plan);
    if (!problems.isEmpty()) {
        *error = problems.join(QLatin1Char('\n'));
        return false;
    }
    if (!clearFolder(folder, plan.projectFileName, error))
        return false;
    return Writer(plan, folder).write(previewFolder, error);
}

} // namespace corvetta::samplegen
