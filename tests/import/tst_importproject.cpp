/*
 * Tests importNetwork end to end, each time in a fresh Workspace whose request() builds the
 * ImportRequest. The checks cover the files an import leaves, the project as Fixture opens it, the
 * text of the ImportSummary, and that a failing import leaves the workspace exactly as it was.
 * Data-driven tests take a Prepare function that sets up the workspace before the import. Failing
 * imports run a second time with a MarkingTranslator or a German QTranslator installed, to check
 * that the message is fully translated and that the failure keeps its kind. The request's firstMap
 * callback is set by one test to see what state the import hands to map drawing.
 */
#include "import/importer.h"
#include "linemap/geometry/integrity.h"
#include "markingtranslator.h"
#include "storage/networkrows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"
#include "web/copywebfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A place for new projects, and the requests to import into it.
struct Workspace {
    // QTemporaryDir removes itself with the Workspace, so every test and every data row starts
    // from an empty folder.
    QTemporaryDir dir;
    // Only joins the name onto the temporary folder and creates nothing, so it also serves for
    // paths that must not exist yet.
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    // The source is passed through as given, so callers hand in absolute paths, while the project
    // file is always placed inside the workspace.
    ImportRequest request(const QString &source, const QString &projectFile) const
    {
        ImportRequest r;
        r.source = source;
        r.projectFile = path(projectFile);
        r.programDirectory = programDataDir();
        return r;
    }
};

// Listed in byte order ('_' sorts before 's', so line_stations.ptf comes before lines.ptf),
// because targets compares this list directly with entriesBelow of the project folder.
const QStringList kImportedFiles = {"city.ppr",     "line_edges.ptf", "line_graphic.ptf",      "line_stations.ptf",
                                    "lines.ptf",    "prefs.ptf",      "station_positions.ptf", "stations.ptf",
                                    "webloader.htm"};

// A project as an earlier import or the user left it: project file, tables, a picture.
void oldProject(const QString &folder)
{
    // Mixes a project file, a numbered table, a backup, the loader page and a picture in a
    // subfolder. A replacing import must therefore remove nested content too, which targets checks
    // by requiring kImportedFiles and nothing else.
    writeFileAt(QDir(folder).filePath("old.ppr"), "old");
    writeFileAt(QDir(folder).filePath("lms_1.ptf"), "old");
    writeFileAt(QDir(folder).filePath("stations.ptf.bak1"), "old");
    writeFileAt(QDir(folder).filePath("webloader.htm"), "old");
    writeFileAt(QDir(folder).filePath("images/line_map_1.jpg"), "old");
}

using Prepare = std::function<void(Workspace &)>;

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry these two types in the data-driven tests.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(corvetta::Failure)

class TstImportProject : public QObject {
    Q_OBJECT
private slots:
    void feedBecomesAProjectToWorkOn();
    void lineGraphBecomesAProject();
    void targets_data();
    void targets();
    void badSourcesLeaveNothing_data();
    void badSourcesLeaveNothing();
    void firstMapIsDrawnBeforeTheProjectMoves();
    void failuresKeepTheirKindInGerman_data();
    void failuresKeepTheirKindInGerman();
};

void TstImportProject::feedBecomesAProjectToWorkOn()
{
    Workspace ws;
    ImportSummary summary;
    // The target folder "town" does not exist beforehand; the import has to create it.
    const Result imported = importNetwork(ws.request(importFixture("town.zip"), "town/city.ppr"), summary);
    QVERIFY2(imported.ok, qPrintable(imported.message()));

    // Exactly the files the program writes, built beside the target: nothing else is left.
    QCOMPARE(
        entriesBelow(ws.dir.path()), QStringList({"town"}) + [] {
            // The expected entries are the folder itself plus each imported file inside it, so a
            // leftover staging or temporary entry anywhere in the workspace fails the comparison.
            QStringList files;
            for (const QString &f : kImportedFiles)
                files.append("town/" + f);
            return files;
        }());
    // Only project and table files are checked as strict PTF; webloader.htm is a page, not a
    // table.
    for (const QString &f : kImportedFiles)
        if (f.endsWith(".ptf") || f.endsWith(".ppr"))
            QVERIFY2(isStrictPtf(readWholeFile(ws.path("town/" + f)).value), qPrintable(f));
    // A folder like any the user makes, not one for its owner only.
    QVERIFY(QDir().mkdir(ws.path("made")));
    // Both folders are created under the same process settings, so equal permissions show that the
    // import did not narrow the folder's mode.
    QCOMPARE(QFileInfo(ws.path("town")).permissions(), QFileInfo(ws.path("made")).permissions());
    // Removed again so that the workspace holds only what the import and later steps write.
    QVERIFY(QDir().rmdir(ws.path("made")));
    // The web loader page opens the project where it is now.
    const QByteArray loader = readWholeFile(ws.path("town/webloader.htm")).value;
    // The encoded file URL of the final folder carries a trailing slash, matching how the loader
    // is expected to address the directory.
    QVERIFY(loader.contains(QUrl::fromLocalFile(ws.path("town/")).toEncoded()));
    QVERIFY(!loader.contains(".import-"));

    // The lines come in a fixed order: counts, stops merged into stations (16 stops became 14
    // stations), each skip reason, and last noMapDrawnMessage(), since this request sets no
    // firstMap.
    QCOMPARE(
        summary.describe(),
        (QStringList{
            "Imported 14 stations and 6 lines into " + QDir::toNativeSeparators(ws.path("town/city.ppr")) + ".",
            "The stations stand for 16 stops of the source.", "Skipped, of a route type not chosen: Bus (3): 1 route.",
            "Skipped, without trips: Ghost.", "Skipped, serving fewer than two stations: Solo.", noMapDrawnMessage()}));

    // Opened as the program opens it: clean, and every table where it belongs.
    Fixture fx;
    // Fixture collects any prompts that opening raises; an empty list below means the project
    // opened without a single question or warning.
    QVERIFY(fx.open(ws.path("town/city.ppr")));
    QCOMPARE(fx.prompts.messages(), QStringList());
    QCOMPARE(checkProjectIntegrity(fx.dm).value, QStringList());
    QCOMPARE(fx.dm.cdsStations.rowCount(), 14);
    // Station 13 keeps the comma and the inner quotes exactly as the feed wrote them.
    QCOMPARE(fx.dm.StationNameByID(13), QStringLiteral("Harbour, \"Old\" Pier North"));
    QCOMPARE(fx.dm.LineColor(fx.dm.LineIDByName("Ring")), 0xff0000); // blue, as red + green*256 + blue*65536
    // The sort order puts the rows of each line in stop sequence, so rowsWhere returns them in
    // travel order.
    fx.dm.cdsLineStations.setSortOrder("idxLineStations");
    QList<int> ring;
    for (int r : fx.dm.cdsLineStations.rowsWhere(Table::fieldEquals({{"LineID", 4}})))
        ring.append(fx.dm.cdsLineStations.intValue(r, "StationID"));
    QCOMPARE(ring, QList<int>({9, 10, 11, 9}));
    QCOMPARE(stationPositions(fx.dm).size(), 14);
    // Edges are counted per line and summed: 17 edges for the six lines, the ring's three
    // included.
    QCOMPARE(lineEdges(fx.dm).size(), 3 + 3 + 5 + 3 + 2 + 1);

    // A session of edits on the imported network: the shape follows, the project stays clean.
    QVERIFY(fx.dm.DeleteStationByName("Bridge"));
    QVERIFY(fx.dm.AddStation("Bridge").ok);
    QVERIFY(fx.dm.RenameLine("R3", "Tram 3"));
    QVERIFY(fx.dm.DeleteLineByName("Airport Express"));
    QVERIFY(fx.dm.ReplaceLineStations(fx.dm.LineIDByName("1"), {"Airport", "Bridge", "Central", "Dock"}));
    // A second Fixture reads the files again, so the checks see what the edits wrote to disk
    // rather than the first Fixture's memory.
    Fixture again;
    QVERIFY(again.open(ws.path("town/city.ppr")));
    QCOMPARE(checkProjectIntegrity(again.dm).value, QStringList());
    for (const LineEdgeRow &e : lineEdges(again.dm)) {
        QVERIFY(e.FromStationID != 2 && e.ToStationID != 2);
        QVERIFY(e.LineID != 2);
    }
    QCOMPARE(stationPositions(again.dm).size(), 13);
    QCOMPARE(again.dm.LineNameByID(3), QStringLiteral("Tram 3"));

    // Published like every other table file.
    const ResultOf<WebCopy> copied =
        CopyWebFiles(again.dm.state, again.prompts, ws.path("site"), true, false, OverwritePolicy::Replace);
    // The copy goes to a new folder under the Replace policy; the two files checked next are the
    // ones the import adds beyond the usual tables.
    QCOMPARE(copyCode(copied), int(CopySucceeded));
    QVERIFY(QFile::exists(ws.path("site/station_positions.ptf")));
    QVERIFY(QFile::exists(ws.path("site/line_edges.ptf")));
}

void TstImportProject::lineGraphBecomesAProject()
{
    Workspace ws;
    ImportSummary summary;
    // A GeoJSON line graph goes through the same importNetwork call as a GTFS feed.
    QVERIFY(importNetwork(ws.request(importFixture("junctions.geojson"), "graph/city.ppr"), summary));
    QCOMPARE(summary.stations, 8);
    QCOMPARE(summary.lines, 4);
    Fixture fx;
    QVERIFY(fx.open(ws.path("graph/city.ppr")));
    QCOMPARE(checkProjectIntegrity(fx.dm).value, QStringList());
    // A repeated line name gets the same numbered suffix that repeated station names get.
    QCOMPARE(fx.dm.LineNameByID(4), QStringLiteral("ring (2)"));
}

void TstImportProject::targets_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<bool>("replace");
    // A non-empty message holds %1, which targets fills with the target folder in native
    // separators.
    QTest::addColumn<QString>("message"); // empty: the import goes through
    QTest::newRow("new folder below new folders")
        << Prepare([](Workspace &) {}) << "a/b/c/city.ppr" << false << QString();
    QTest::newRow("empty folder") << Prepare([](Workspace &ws) { QDir().mkpath(ws.path("c")); }) << "c/city.ppr"
                                  << false << QString();
    // The same folder as the next row, but with replace off, so an existing project blocks the
    // import.
    QTest::newRow("a project, not to be replaced")
        << Prepare([](Workspace &ws) { oldProject(ws.path("c")); }) << "c/city.ppr" << false
        << "The folder %1 already holds a project. An import writes a new project into a new or empty folder, or "
           "replaces a project when asked to.";
    QTest::newRow("a project, replaced") << Prepare([](Workspace &ws) { oldProject(ws.path("c")); }) << "c/city.ppr"
                                         << true << QString();
    // Even with replace on, any file that is not part of a project blocks the import, hidden files
    // included. The message lists the extra names sorted and comma-separated.
    QTest::newRow("more than a project") << Prepare([](Workspace &ws) {
        oldProject(ws.path("c"));
        writeFileAt(ws.path("c/notes.txt"), "mine");
        writeFileAt(ws.path("c/.hidden"), "mine");
    }) << "c/city.ppr" << true
                                         << "The folder %1 holds more than a project (.hidden, notes.txt). An import "
                                            "writes a new project into a new or empty folder only, or in place of a "
                                            "project that is all its folder holds.";
    // A table file without a project file does not count as a project, so it is reported as
    // foreign content even though its name matches an imported table.
    QTest::newRow("table files without a project file")
        << Prepare([](Workspace &ws) { writeFileAt(ws.path("c/stations.ptf"), "mine"); }) << "c/city.ppr" << true
        << "The folder %1 holds more than a project (stations.ptf). "
           "An import writes a new project into a new or empty folder "
           "only, or in place of a project that is all its folder "
           "holds.";
}

void TstImportProject::targets()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, projectFile);
    QFETCH(bool, replace);
    QFETCH(QString, message);
    Workspace ws;
    prepare(ws);
    // Snapshot taken after prepare(), so a failed import must leave the prepared content
    // untouched, the old project included.
    const QStringList before = entriesBelow(ws.dir.path());
    // The source here is the unpacked fixture folder rather than a zip.
    ImportRequest request = ws.request(importFixture("town"), projectFile);
    request.replace = replace;
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    const QString folder = QFileInfo(ws.path(projectFile)).absolutePath();
    if (!message.isEmpty()) {
        QVERIFY(!imported.ok);
        QCOMPARE(imported.message(), message.arg(QDir::toNativeSeparators(folder)));
        QCOMPARE(entriesBelow(ws.dir.path()), before);
        // In the windows' language, every word of it.
        const MarkingTranslator translation;
        const Result translated = importNetwork(request, summary);
        QCOMPARE(MarkingTranslator::plain(translated.message()), imported.message());
        QCOMPARE(MarkingTranslator::untranslated(translated.message()), QString());
        return;
    }
    QVERIFY2(imported.ok, qPrintable(imported.message()));
    // The folder holds the new project only: a replaced one went whole, pictures and all.
    QStringList files = entriesBelow(folder);
    QCOMPARE(files, kImportedFiles);
    // No entry anywhere in the workspace may carry ".replaced-" in its path, so the old project
    // leaves no copy set aside beside the new one.
    QVERIFY(!entriesBelow(ws.dir.path()).join(' ').contains(".replaced-"));
}

void TstImportProject::badSourcesLeaveNothing_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    // Only messages containing %1 get the source path filled in, in native separators.
    QTest::newRow("a zip that is not a zip")
        << Prepare([](Workspace &ws) { writeFileAt(ws.path("feed.zip"), "no zip"); }) << "feed.zip"
        << "The feed %1 is not a zip archive that can be read: Not a zip archive.";
    // The real stops, routes and trips files are combined with a stop_times.txt naming stop "Z".
    // Row numbering counts data rows after the header, so the first data row is row 1.
    QTest::newRow("stop times naming an unknown stop") << Prepare([](Workspace &ws) {
        QDir().mkpath(ws.path("feed"));
        for (const char *f : {"stops.txt", "routes.txt", "trips.txt"})
            QFile::copy(importFixture(QStringLiteral("town/") + f), ws.path(QStringLiteral("feed/") + f));
        writeFileAt(ws.path("feed/stop_times.txt"), "trip_id,stop_id,stop_sequence\nT1a,Z,1\n");
    }) << "feed"
                                                       << "stop_times.txt, row 1: the stop \"Z\" is not in stops.txt.";
    // The source is a file inside the feed folder rather than the folder itself. The only route
    // has type 3, which the message reports as a type that exists but was not chosen.
    QTest::newRow("no usable route") << Prepare([](Workspace &ws) {
        writeFileAt(ws.path("feed/stops.txt"), "stop_id,stop_name,stop_lat,stop_lon\nA,A,1,1\nB,B,1,2\n");
        writeFileAt(ws.path("feed/routes.txt"), "route_id,route_type\nR,3\n");
        writeFileAt(ws.path("feed/trips.txt"), "route_id,trip_id\nR,T\n");
        writeFileAt(ws.path("feed/stop_times.txt"), "trip_id,stop_id,stop_sequence\nT,A,1\nT,B,2\n");
    }) << "feed/stops.txt"
                                     << "Nothing to import: no route of the chosen types runs between two stations. "
                                        "The feed also has routes of these types: Bus (3): 1 route.";
    // The graph has one edge and no nodes, so its first edge (numbered from 1) names a missing
    // node.
    QTest::newRow("a line graph edge naming an unknown node") << Prepare([](Workspace &ws) {
        writeFileAt(ws.path("graph.geojson"),
                    "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                    "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[]},\"properties\":"
                    "{\"from\":\"a\",\"to\":\"b\",\"lines\":[]}}]}");
    }) << "graph.geojson"
                                                              << "The edge number 1 of the line graph names the node "
                                                                 "\"a\", which the file does not have.";
    // An absolute fixture path; the test body recognises this row by its message and installs a
    // progress callback that cancels.
    QTest::newRow("cancelled") << Prepare([](Workspace &) {}) << importFixture("town") << importCancelledMessage();
}

void TstImportProject::badSourcesLeaveNothing()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, source);
    QFETCH(QString, message);
    Workspace ws;
    prepare(ws);
    const QStringList before = entriesBelow(ws.dir.path());
    // Sources from the data rows are relative to the workspace, except the absolute fixture path
    // of the cancelled row.
    const QString path = QFileInfo(source).isAbsolute() ? source : ws.path(source);
    // The target sits below two folders that do not exist yet, so a failure must not leave created
    // parent folders behind either.
    ImportRequest request = ws.request(path, "new/deeper/city.ppr");
    if (message == importCancelledMessage())
        request.progress = [](const ImportProgress &p) { return p.file != QLatin1String("stop_times.txt"); };
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    QVERIFY(!imported.ok);
    QCOMPARE(imported.message(), message.contains("%1") ? message.arg(QDir::toNativeSeparators(path)) : message);
    QCOMPARE(entriesBelow(ws.dir.path()), before);

    // In the windows' language, every word of it, and again nothing left behind.
    const MarkingTranslator translation;
    const Result translated = importNetwork(request, summary);
    QCOMPARE(MarkingTranslator::plain(translated.message()), imported.message());
    QCOMPARE(MarkingTranslator::untranslated(translated.message()), QString());
    // The translated run must also leave the workspace as the snapshot recorded.
    QCOMPARE(entriesBelow(ws.dir.path()), before);
}

void TstImportProject::firstMapIsDrawnBeforeTheProjectMoves()
{
    Workspace ws;
    ImportRequest request = ws.request(importFixture("nodirection"), "net/city.ppr");
    // The callback must receive this size unchanged, as checked below.
    request.maxMapSize = QSize(800, 600);
    QSize sizeGiven;
    QString drawnIn;
    // The third argument is not used here. The callback records where the project is open while
    // the map is drawn.
    request.firstMap = [&](Tdm1 &project, const QSize &maxSize, const std::function<bool()> &) {
        sizeGiven = maxSize;
        drawnIn = project.state.projectDirectory;
        // The project is open with the network in its tables.
        if (project.cdsStations.rowCount() != 3 || lineEdges(project).size() != 4)
            return Result::failure(QStringLiteral("the network is not there"));
        if (!project.AddLineMap(QStringLiteral("Network")))
            return Result::failure();
        // A map drawn against rules kept wherever possible: its warnings say which.
        Result drawn;
        drawn.warn(QStringLiteral("A – B runs 60° off its direction."));
        return drawn;
    };
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    QVERIFY(imported);
    // The import lists them after its summary, not among its own warnings.
    QCOMPARE(summary.mapWarnings, QStringList{"A – B runs 60° off its direction."});
    QCOMPARE(imported.warnings, QStringList());
    QCOMPARE(sizeGiven, QSize(800, 600));
    // The project was open somewhere other than its final folder while the map was drawn; opening
    // the final project below still finds the map, so it moved with the project.
    QVERIFY(drawnIn != ws.path("net"));
    QVERIFY(summary.mapDrawn);
    QVERIFY(summary.mapNote.isEmpty());
    Fixture fx;
    QVERIFY(fx.open(ws.path("net/city.ppr")));
    // The map added in the callback is the project's first line map.
    QCOMPARE(fx.dm.LineMapIDByName("Network"), 1);

    // A step that fails leaves the project without a map, and says why.
    Workspace other;
    request = other.request(importFixture("nodirection"), "net/city.ppr");
    request.firstMap = [](Tdm1 &, const QSize &, const std::function<bool()> &) {
        return Result::failure(QStringLiteral("the network is too dense."));
    };
    // The import still succeeds when the map step fails. The summary is reused from the first run,
    // yet mapWarnings must come back empty, so each run resets it.
    QVERIFY(importNetwork(request, summary));
    QVERIFY(!summary.mapDrawn);
    QCOMPARE(summary.mapWarnings, QStringList());
    // The note is "No map was drawn: " followed by the callback's failure text.
    QCOMPARE(summary.mapNote, QStringList{"No map was drawn: the network is too dense."});
    QVERIFY(QFile::exists(other.path("net/city.ppr")));
}

void TstImportProject::failuresKeepTheirKindInGerman_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<Failure>("kind");
    const Prepare nothing = [](Workspace &) {};
    // The source file exists but is no zip, which must count as bad input.
    QTest::newRow("not a zip") << Prepare([](Workspace &ws) { writeFileAt(ws.path("feed.zip"), "no zip"); })
                               << "feed.zip" << false << Failure::Input;
    // Nothing is written to gone.zip, so the source is missing.
    QTest::newRow("no feed there") << nothing << "gone.zip" << false << Failure::NotFound;
    // An empty source means the town fixture. Without replace, the folder holding notes.txt makes
    // the target the cause of the failure.
    QTest::newRow("a folder holding more")
        << Prepare([](Workspace &ws) { writeFileAt(ws.path("c/notes.txt"), "x"); }) << "" << false << Failure::Exists;
    // With cancel set, the test body installs a progress callback that stops the import at its
    // first report.
    QTest::newRow("cancelled") << nothing << "" << true << Failure::Cancelled;
}

// What a failure is does not depend on the language it is told in.
void TstImportProject::failuresKeepTheirKindInGerman()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, source);
    QFETCH(bool, cancel);
    QFETCH(Failure, kind);
    Workspace ws;
    prepare(ws);
    // The target folder "c" is the one the "a folder holding more" row prepares.
    ImportRequest request = ws.request(source.isEmpty() ? importFixture("town") : ws.path(source), "c/city.ppr");
    if (cancel)
        request.progress = [](const ImportProgress &) { return false; };
    ImportSummary summary;
    const Result english = importNetwork(request, summary);
    QVERIFY(english.failedWith(kind));

    // Loads the German catalogue from the program's data folder; the test fails here if that file
    // cannot be loaded.
    QTranslator german;
    QVERIFY(
        german.load(QStringLiteral("corvetta_de"), QDir(programDataDir()).filePath(QStringLiteral("translations"))));
    // The translator is removed right after the run, before any check, so the checks and the rows
    // after this one run in English.
    QCoreApplication::installTranslator(&german);
    const Result translated = importNetwork(request, summary);
    QCoreApplication::removeTranslator(&german);
    QVERIFY(translated.failedWith(kind));
    // A differing message shows that the German catalogue was actually used; otherwise the kind
    // check above would prove nothing about translation.
    QVERIFY2(translated.message() != english.message(), qPrintable(translated.message()));
}

// A QCoreApplication is enough here, as nothing needs a GUI, and installTranslator works on it.
QTEST_GUILESS_MAIN(TstImportProject)
#include "tst_importproject.moc"
