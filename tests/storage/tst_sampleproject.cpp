/*
 * Checks the committed SampleTown project end to end. Most tests build a SampleProject, which
 * copies the sample into the fixture's folder and opens it. They then check that it opens without
 * prompts and passes the integrity check. They check the saved line geometry, the station kinds,
 * the rendered maps against their shipped images, and the name layout. The helpers in the
 * anonymous namespace recompute, from the stored section rows alone, the group numbers and
 * connection rows each line should carry, so the stored ones can be compared with them. The last
 * test needs no fixture: it compares the committed files byte for byte with the copy in the
 * program data folder.
 */
#include "linemap/geometry/geometry.h"
#include "linemap/geometry/integrity.h"
#include "linemap/names/arrangenames.h"
#include "linemap/output/mapexport.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/renderer.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTest>

#include <set>
#include <tuple>

using namespace corvetta;
using namespace corvetta::test;

namespace {

QString committedSampleDir()
{
    // The sample sits outside the test sources, so its path is resolved relative to
    // testSourceDir() rather than the working directory.
    return QDir(testSourceDir()).filePath(QStringLiteral("../data/samples/SampleTown"));
}

// The committed sample, copied so that opening it can never touch the repository's files.
struct SampleProject : Fixture {
    // Walks the sample tree recursively and recreates each file at the same relative path under
    // the fixture. Only after every file is in place does it open the .ppr, so files the project
    // refers to, such as the map images, exist.
    SampleProject()
    {
        const QDir source(committedSampleDir());
        QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = path(source.relativeFilePath(from));
            // QFile::copy does not create missing folders, so the target's parent folder is made
            // first; without it, files in subfolders such as images/ would not be copied.
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        opened = open(path(QStringLiteral("SampleTown.ppr")));
    }
    // Stays false if open() fails. Each test that builds a SampleProject verifies it before
    // looking at s.dm.
    bool opened = false;
};

// One row of cdsLineMapLineSections, reduced to the fields the geometry checks use.
struct SectionRow {
    int id = 0, group = 0, degree = 0;
    SectionPoints p;
};

using MapLineKey = std::pair<int, int>; // map, line

// Groups every section row by its (LineMapID, LineID) pair and sorts each group by SectionID. The
// chain checks below walk that order, comparing each section with the one before it. A key exists
// only if at least one row has it, so no list is empty.
QMap<MapLineKey, QList<SectionRow>> sectionsByMapLine(const Tdm1 &dm)
{
    QMap<MapLineKey, QList<SectionRow>> result;
    const Table &t = dm.cdsLineMapLineSections;
    for (int r = 0; r < t.rowCount(); ++r) {
        SectionRow s;
        s.id = t.intValue(r, QStringLiteral("SectionID"));
        s.group = t.intValue(r, QStringLiteral("GroupID"));
        s.degree = t.intValue(r, QStringLiteral("Degree"));
        s.p = {t.intValue(r, QStringLiteral("StartX")), t.intValue(r, QStringLiteral("StartY")),
               t.intValue(r, QStringLiteral("EndX")), t.intValue(r, QStringLiteral("EndY"))};
        // QMap::operator[] creates the empty list the first time a (map, line) pair is seen.
        result[{t.intValue(r, QStringLiteral("LineMapID")), t.intValue(r, QStringLiteral("LineID"))}].append(s);
    }
    for (auto &list : result)
        std::sort(list.begin(), list.end(), [](const SectionRow &a, const SectionRow &b) { return a.id < b.id; });
    return result;
}

using Point = std::pair<int, int>;
Point startOf(const SectionRow &s)
{
    return {s.p.StartX, s.p.StartY};
}
Point endOf(const SectionRow &s)
{
    return {s.p.EndX, s.p.EndY};
}

// The group numbers a line's sections must carry: a chain breaks at a gap, at a point where
// three or more section ends meet, and after it closes into a ring.
QList<int> expectedGroups(const QList<SectionRow> &sections, const QMap<Point, int> &endsAt)
{
    QList<int> groups;
    int group = 0;
    Point chainStart;
    for (int i = 0; i < sections.size(); ++i) {
        // A section continues the previous chain only if three things hold: it starts exactly
        // where the previous one ended, exactly two section ends meet there, and that point is not
        // where the current chain began. For example, (0,0)->(10,0), (10,0)->(10,10),
        // (20,20)->(30,20) gives groups 1, 1, 2 when two ends meet at (10,0).
        const bool linked = i > 0 && endOf(sections.at(i - 1)) == startOf(sections.at(i)) &&
                            endsAt.value(startOf(sections.at(i))) == 2 && endOf(sections.at(i - 1)) != chainStart;
        if (!linked) {
            // Incremented before the first append, so group numbers start at 1.
            ++group;
            chainStart = startOf(sections.at(i));
        }
        groups.append(group);
    }
    return groups;
}

// (x, y, section, group, ending) of every connection row a line must have.
using ConnectionKey = std::tuple<int, int, int, int, bool>;
// Builds a row for each section end lying at a point where three or more ends meet; false marks a
// start and true an end. The std::set drops duplicates and lets the stored rows be compared
// regardless of order.
std::set<ConnectionKey> expectedConnections(const QList<SectionRow> &sections, const QMap<Point, int> &endsAt)
{
    std::set<ConnectionKey> rows;
    for (const SectionRow &s : sections) {
        if (endsAt.value(startOf(s)) >= 3)
            rows.insert({s.p.StartX, s.p.StartY, s.id, s.group, false});
        if (endsAt.value(endOf(s)) >= 3)
            rows.insert({s.p.EndX, s.p.EndY, s.id, s.group, true});
    }
    // Needs a non-empty list; sectionsByMapLine never produces an empty one.
    const SectionRow &first = sections.first(), &last = sections.last();
    // A line that closes into a ring at a plain two-end point gets a row at both ends of the seam.
    // For example, A (0,0)->(10,0) and B (10,0)->(0,0) give (0,0,A,groupA,false) and
    // (0,0,B,groupB,true).
    if (sections.size() > 1 && startOf(first) == endOf(last) && endsAt.value(startOf(first)) == 2) {
        rows.insert({first.p.StartX, first.p.StartY, first.id, first.group, false});
        rows.insert({last.p.EndX, last.p.EndY, last.id, last.group, true});
    }
    return rows;
}

} // namespace

class TestSampleProject : public QObject {
    Q_OBJECT

private slots:
    void opensQuietlyWithATownOfLinesAndMaps()
    {
        SampleProject s;
        QVERIFY(s.opened);
        // Opening must raise no messages and leave no prompt records.
        QCOMPARE(s.prompts.messages(), QStringList());
        QVERIFY(s.prompts.records.isEmpty());
        QVERIFY(s.dm.cdsStations.rowCount() >= 18 && s.dm.cdsStations.rowCount() <= 25);
        QVERIFY(s.dm.LineCount() >= 4 && s.dm.LineCount() <= 5);
        QVERIFY(s.dm.LineMapIDByName(QStringLiteral("Town map")) > 0);
        // Every line has its own colour and is drawn on the town map.
        const int town = s.dm.LineMapIDByName(QStringLiteral("Town map"));
        // Collects each line's colour; a set smaller than the line count means two lines share a
        // colour.
        QSet<int> colours;
        for (int r = 0; r < s.dm.cdsLines.rowCount(); ++r) {
            const int line = s.dm.cdsLines.intValue(r, QStringLiteral("ID"));
            QVERIFY(s.dm.cdsLineGraphic.findIf(Table::fieldEquals({{QStringLiteral("LineID"), line}})) >= 0);
            colours.insert(s.dm.LineColor(line));
            QVERIFY2(s.dm.cdsLineMapLines.findIf(Table::fieldEquals(
                         {{QStringLiteral("LineMapID"), town}, {QStringLiteral("LineID"), line}})) >= 0,
                     qPrintable(s.dm.LineNameByID(line)));
        }
        QCOMPARE(colours.size(), s.dm.LineCount());
        // A shipped sample carries no paths of the machine it was made on.
        QVERIFY(!QFile::exists(s.path(QStringLiteral("webloader.htm"))));
    }

    void passesTheIntegrityCheck()
    {
        SampleProject s;
        QVERIFY(s.opened);
        // The value is the list of problems found; an empty list means none.
        QCOMPARE(checkProjectIntegrity(s.dm).value, QStringList());
    }

    // What the editor establishes when it saves a line, which the integrity check leaves out.
    void keepsTheGeometryOfSavedLines()
    {
        SampleProject s;
        QVERIFY(s.opened);
        const auto all = sectionsByMapLine(s.dm);
        QVERIFY(!all.isEmpty());
        for (auto it = all.begin(); it != all.end(); ++it) {
            const QList<SectionRow> &sections = it.value();
            const QString where = QStringLiteral("map %1, line %2").arg(it.key().first).arg(it.key().second);
            TLineMapPrefs prefs;
            // The raster width comes from the prefs of the map being checked, so each map is
            // checked against its own grid.
            QVERIFY(ReadLineMapPrefs(s.dm, it.key().first, prefs));
            const int raster = prefs.LineRasterWidth;

            // Counts how many section ends of this line, on this map, fall on each point. Both
            // helpers use these counts to tell plain joins (2) from junctions (3 or more).
            QMap<Point, int> endsAt;
            for (const SectionRow &sec : sections) {
                ++endsAt[startOf(sec)];
                ++endsAt[endOf(sec)];
                for (int v : {sec.p.StartX, sec.p.StartY, sec.p.EndX, sec.p.EndY})
                    QVERIFY2(v % raster == 0, qPrintable(where + QStringLiteral(": off the raster")));
            }
            QList<int> groups;
            for (const SectionRow &sec : sections)
                groups.append(sec.group);
            // The stored group numbers must match those recomputed from the geometry, in SectionID
            // order.
            QCOMPARE(groups, expectedGroups(sections, endsAt));

            for (int i = 0; i < sections.size(); ++i) {
                // Two consecutive sections in one group must differ in Degree; the message treats
                // equal degrees as sections that were not merged.
                if (i > 0 && sections.at(i).group == sections.at(i - 1).group)
                    QVERIFY2(sections.at(i).degree != sections.at(i - 1).degree,
                             qPrintable(where + QStringLiteral(": sections %1, %2 not merged").arg(i).arg(i + 1)));
                // No end of any section of this line may lie on section i as PointOnSection judges
                // it, with false as its last argument.
                for (const SectionRow &other : sections)
                    for (const Point &p : {startOf(other), endOf(other)})
                        QVERIFY2(!PointOnSection(sections.at(i).p, p.first, p.second, false),
                                 qPrintable(where + QStringLiteral(": an end inside section %1").arg(i + 1)));
            }

            // Reads this line's stored connection rows into the same key shape, so set equality
            // finds both missing and extra rows.
            std::set<ConnectionKey> stored;
            const Table &c = s.dm.cdsLineMapLineConnections;
            for (int r : c.rowsWhere(Table::fieldEquals(
                     {{QStringLiteral("LineMapID"), it.key().first}, {QStringLiteral("LineID"), it.key().second}})))
                stored.insert({c.intValue(r, QStringLiteral("XPos")), c.intValue(r, QStringLiteral("YPos")),
                               c.intValue(r, QStringLiteral("Section")), c.intValue(r, QStringLiteral("Group")),
                               c.boolValue(r, QStringLiteral("Ending"))});
            QVERIFY2(stored == expectedConnections(sections, endsAt), qPrintable(where));
        }
    }

    // The sample shows every kind of transfer station the renderer draws.
    void showsEveryKindOfTransferStation()
    {
        SampleProject s;
        QVERIFY(s.opened);
        const int town = s.dm.LineMapIDByName(QStringLiteral("Town map"));
        TLineMapPrefs prefs;
        MapRows rows(s.dm);
        // Fills prefs and rows for the town map; classification below relies on both, so a failure
        // stops the test with its message.
        const Result prepared = prepareMapForOutput(s.dm, town, prefs, rows);
        QVERIFY2(prepared, qPrintable(prepared.message()));
        QVERIFY(prefs.MultiStationRoundParallel);
        const StationTextPrefsLookup lookup(s.dm, rows);
        QSet<int> kinds;
        // Records the kind of each classified station group; the four kinds checked next must each
        // appear at least once.
        for (const StationGroup &g : classifyStations(stationRowsByStation(rows), prefs, lookup))
            kinds.insert(int(g.kind));
        for (StationKind kind : {StationKind::Single, StationKind::Point, StationKind::Parallel, StationKind::Spread})
            QVERIFY2(kinds.contains(int(kind)), qPrintable(QString::number(int(kind))));
    }

    // On a map to hang on the wall an interchange shows as one: where lines cross, the
    // symbol is a square, not the round stop symbol; its corners cover the lines and the
    // paper around them, which a circle leaves showing.
    void interchangesWhereLinesCrossShowAsSuch()
    {
        SampleProject s;
        QVERIFY(s.opened);
        for (int r = 0; r < s.dm.cdsLineMaps.rowCount(); ++r) {
            const int map = s.dm.cdsLineMaps.intValue(r, QStringLiteral("ID"));
            TLineMapPrefs prefs;
            MapRows rows(s.dm);
            QVERIFY(prepareMapForOutput(s.dm, map, prefs, rows));
            // Renders the whole map into an image whose pixel coordinates are then used directly
            // with the groups' minX and minY.
            const QImage image = renderSceneImage(MapScene::build(s.dm, map, prefs, rows), RenderSettings());
            const QColor paper = toQColor(prefs.BackgroundColor);
            const int reach = prefs.LineDrawWidth / 2 - 1; // just inside the square's corner
            const StationTextPrefsLookup lookup(s.dm, rows);
            int crossings = 0;
            for (const StationGroup &g : classifyStations(stationRowsByStation(rows), prefs, lookup)) {
                if (g.kind != StationKind::Point)
                    continue;
                ++crossings;
                for (const QPoint corner :
                     {QPoint(-reach, -reach), QPoint(reach, -reach), QPoint(-reach, reach), QPoint(reach, reach)}) {
                    // For example, with LineDrawWidth 12 the reach is 5, so the pixels tested are
                    // at (minX +/- 5, minY +/- 5).
                    const QColor c = image.pixelColor(QPoint(g.minX, g.minY) + corner);
                    // A corner pixel fails if it shows the paper colour, or if it is strongly
                    // coloured: saturation is 40 or more on Qt's 0 to 255 scale, such as a line's
                    // colour.
                    QVERIFY2(c != paper && (c.saturation() < 40),
                             qPrintable(QStringLiteral("map %1: the interchange at %2, %3 shows %4 in a corner")
                                            .arg(map)
                                            .arg(g.minX)
                                            .arg(g.minY)
                                            .arg(c.name())));
                }
            }
            // Each map must show at least three Point-kind groups, so the corner checks run on
            // every map.
            QVERIFY(crossings >= 3);
        }
    }

    void everyMapRendersAndShipsItsImage()
    {
        SampleProject s;
        QVERIFY(s.opened);
        QVERIFY(s.dm.cdsLineMaps.rowCount() >= 1);
        for (int r = 0; r < s.dm.cdsLineMaps.rowCount(); ++r) {
            const int map = s.dm.cdsLineMaps.intValue(r, QStringLiteral("ID"));
            TLineMapPrefs prefs;
            MapRows rows(s.dm);
            const Result prepared = prepareMapForOutput(s.dm, map, prefs, rows);
            QVERIFY2(prepared, qPrintable(prepared.message()));
            DrawResult result;
            const QImage image = renderSceneImage(MapScene::build(s.dm, map, prefs, rows), RenderSettings(), &result);
            QVERIFY2(result.ok, qPrintable(result.message()));
            // The rendered image must have exactly the width and height set in the map's prefs.
            QCOMPARE(image.size(), QSize(prefs.Width, prefs.Height));
            // Each line drawn on the map shows in its colour.
            QSet<QRgb> colours;
            // Samples every second pixel in both directions, with the alpha byte masked off, so
            // colours compare as plain RGB.
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    colours.insert(image.pixel(x, y) & 0xffffff);
            // Each line placed on this map must have its map colour, as GetLineColor gives it with
            // this map's prefs, among the sampled pixels.
            for (int l : s.dm.cdsLineMapLines.rowsWhere(Table::fieldEquals({{QStringLiteral("LineMapID"), map}}))) {
                const TColor c = GetLineColor(s.dm, prefs, s.dm.cdsLineMapLines.intValue(l, QStringLiteral("LineID")));
                QVERIFY2(colours.contains(toQColor(c).rgb() & 0xffffff),
                         qPrintable(QStringLiteral("map %1 lacks the colour of a line").arg(map)));
            }
            // The shipped image is named by map ID. A missing or unreadable file gives a null
            // image, whose size does not match.
            const QImage shipped(s.path(QStringLiteral("images/line_map_%1.jpg").arg(map)));
            QCOMPARE(shipped.size(), image.size());
        }
    }

    // The sample shows what arranging names gives: on no map does a name touch anything.
    void namesCollideWithNothing()
    {
        SampleProject s;
        QVERIFY(s.opened);
        for (int r = 0; r < s.dm.cdsLineMaps.rowCount(); ++r) {
            const ResultOf<QList<NameCollision>> found =
                findMapNameCollisions(s.dm, s.dm.cdsLineMaps.intValue(r, QStringLiteral("ID")));
            QVERIFY(found.ok);
            // Any collision found fails the test with its description.
            for (const NameCollision &c : found.value)
                QFAIL(qPrintable(describeNameCollision(c)));
        }
    }

    // A program run from the build finds the sample in its own data folder, as an installed one does.
    void theBuildTreeHoldsTheSampleInTheProgramDataFolder()
    {
        // Resolved under programDataDir(), where both a build and an installed program look for
        // samples.
        const QDir built(QDir(programDataDir()).filePath(QStringLiteral("Samples/SampleTown")));
        QVERIFY(QFileInfo(built.filePath(QStringLiteral("SampleTown.ppr"))).isFile());
        // Every committed file must exist in the built copy with identical bytes; extra files in
        // the built copy are not looked for.
        QDirIterator it(committedSampleDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString committed = it.next();
            QFile a(committed), b(built.filePath(QDir(committedSampleDir()).relativeFilePath(committed)));
            QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(b.fileName()));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(b.fileName()));
        }
    }
};

// QTEST_MAIN creates a full application object, which the rendering tests' image work runs under.
QTEST_MAIN(TestSampleProject)
#include "tst_sampleproject.moc"
