/*
 * Tests the data module's network operations: adding, renaming and deleting stations, lines and
 * line maps, line colours, and the cleanup they do in the per-map and map-wide table files. The
 * Network fixture builds each project through the same operations and writes every file, including
 * each map's lms_, lmisp_ and lmimsp_ files. Tests then read files back from disk with fileRows
 * and column and compare, and most end by asserting that checkProjectIntegrity reports no
 * problems. The last test blocks one file or the whole folder to check that a failed write makes
 * an operation report failure.
 */
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <limits>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project folder with stations, lines and maps built through the operations themselves,
// with every file on disk as the editors would leave it.
struct Network : Fixture {
    // Every Network starts from an empty project, so the first ID each Add call returns is 1, as
    // the ID tests expect.
    Network() { openEmpty(); }

    // Adds each name in order and returns the new IDs in that same order.
    QList<int> stations(const QStringList &names)
    {
        QList<int> ids;
        for (const QString &n : names)
            ids.append(dm.AddStation(n).value);
        return ids;
    }

    // Creates the line, then gives it its stations by name; they are numbered from 1 in list
    // order, as replaceLineStationsNumbersFromOne checks.
    int line(const QString &name, const QStringList &stationNames)
    {
        const int id = dm.AddLine(name).value;
        dm.ReplaceLineStations(id, stationNames);
        return id;
    }

    // Adds a map together with a 400 x 400 preference record, so maps built here have a preference
    // row, unlike the bare map in deleteLineMapWithoutPrefsDeletesIt.
    int map(const QString &name)
    {
        const int id = dm.AddLineMap(name).value;
        TLineMapPrefs prefs;
        prefs.Width = 400;
        prefs.Height = 400;
        prefs.LineRasterWidth = 10;
        AppendLineMapPrefs(dm, id, prefs);
        return id;
    }

    // Draws the line as one horizontal section at height y, its stations 10 pixels apart,
    // with text settings, a station text preference and a transfer text preference.
    // withStationFiles false leaves the map without lms_ / lmisp_ / lmimsp_ files.
    void draw(int mapId, int lineId, int y, bool withStationFiles = true)
    {
        // The line's stations in line order, taken from the idxLineStations sort of the
        // line-station table.
        QList<int> ids;
        dm.cdsLineStations.setSortOrder("idxLineStations");
        for (int r : dm.cdsLineStations.rowsWhere(Table::fieldEquals({{"LineID", lineId}})))
            ids.append(dm.cdsLineStations.intValue(r, "StationID"));
        // The section runs from x 10 to endX, at least 20, so a one-station line still gets a
        // section of some length; with 3 stations endX is 30, matching the station positions 10,
        // 20 and 30 below.
        const int endX = 10 * qMax(2, int(ids.size()));
        appendLineMapLine(dm, {.LineMapID = mapId, .LineID = lineId});
        appendLineMapLineSection(dm, {mapId, lineId, 1, 1, 0, 10, y, endX, y, 90});
        appendLineMapLineConnection(dm, {mapId, lineId, 10, y, 1, 1});
        appendLineMapLineTextVisible(dm, {.LineMapID = mapId, .LineID = lineId});
        appendLineMapLineTextColor(dm, {.LineMapID = mapId, .LineID = lineId});
        appendLineMapLineTextOffset(dm, {mapId, lineId, 1, 1, 3});
        // These tables are map-wide, one file each with a LineMapID column, so they are saved here
        // once for every draw.
        QVERIFY(dm.saveLineMapLines() && dm.saveLineMapLineSections() && dm.saveLineMapLineConnections() &&
                dm.saveLineMapLineTextVisible() && dm.saveLineMapLineTextColor() && dm.saveLineMapLineTextOffset());
        // Leaving the map without station files is what
        // deleteLineWithoutStationFilesStillCleansTables needs.
        if (!withStationFiles)
            return;

        // The map's file is loaded first so a second line drawn on the same map adds its rows to
        // the first line's rows instead of replacing them.
        QVERIFY(dm.LoadLineMapStations(mapId));
        for (int i = 0; i < ids.size(); ++i)
            appendLineMapStation(dm, {lineId, 1, ids[i], 10 + 10 * i, y});
        dm.cdsLineMapStations.setSortOrder("idxLineStation");
        QVERIFY(dm.saveLineMapStations(mapId));

        // Each station gets a station preference, IDType 0, whose IDValue is the station ID.
        QVERIFY(dm.LoadLineMapStationPrefs(mapId));
        for (int s : ids)
            appendLineMapStationPrefs(dm, {.LineID = lineId, .IDType = 0, .IDValue = s, .Position = 1});
        // A section preference whose number happens to equal a station ID.
        appendLineMapStationPrefs(dm, {.LineID = lineId, .IDType = 1, .IDValue = ids.value(0), .Position = 0});
        QVERIFY(dm.saveLineMapStationPrefs(mapId));

        QVERIFY(dm.LoadLineMapMultiStationPrefs(mapId));
        // Transfer texts are keyed by station only, so a station already given one by a line drawn
        // earlier on this map is skipped and gets no duplicate.
        for (int s : ids)
            if (dm.cdsLineMapIndividualMultiStationPrefs.find("idxStationID", {s}) < 0)
                appendLineMapMultiStationPrefs(dm, {.StationID = s, .Position = 2});
        QVERIFY(dm.saveLineMapMultiStationPrefs(mapId));
    }

    // File name of a per-map table for one map ID; map 1's station file is lms_1.ptf, as
    // failedWriteStopsOperation uses directly.
    QString perMap(const char *prefix, int mapId) const
    {
        return Tdm1::perMapFileName(QString::fromLatin1(prefix), mapId);
    }

    // The rows of a file as a table of this project, in file order.
    Table fileRows(const QString &fileName, const Table &schema)
    {
        // An empty table with the project's name and fields, so the file is read against the known
        // schema; a failed load yields no rows rather than a partial table.
        Table t(schema.name(), schema.fields());
        if (!LoadTableFromPTF(path(fileName), t))
            t.clear();
        return t;
    }

    // Integer values of one field in row order; an empty predicate takes every row.
    QList<int> column(const Table &t, const QString &field, const Table::Predicate &where = {})
    {
        QList<int> out;
        for (int r = 0; r < t.rowCount(); ++r)
            if (!where || where(t, r))
                out.append(t.intValue(r, field));
        return out;
    }

    QList<int> stationsOfLine(int lineId)
    {
        // Read from line_stations.ptf on disk, not from the in-memory table, so the checks see
        // what the operation saved.
        const Table t = fileRows("line_stations.ptf", dm.cdsLineStations);
        return column(t, "StationID", Table::fieldEquals({{"LineID", lineId}}));
    }

    QList<int> numbersOfLine(int lineId)
    {
        const Table t = fileRows("line_stations.ptf", dm.cdsLineStations);
        return column(t, "LineStationNumber", Table::fieldEquals({{"LineID", lineId}}));
    }

    // Messages of the integrity check; an empty list means the project's files agree with each
    // other.
    QStringList problems() { return checkProjectIntegrity(dm).value; }
};

// Identifies the file on disk: a rewrite replaces it, so the number changes.
quint64 fileIdentity(const QString &path)
{
    // The inode number from stat, or 0 when stat fails.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

using Operation = std::function<bool(Network &)>;

} // namespace

// Lets std::function values travel as a QTest data column.
Q_DECLARE_METATYPE(Operation)

class TstNetworkOps : public QObject {
    Q_OBJECT
private slots:
    void newIdsTakeLargestPlusOne_data();
    void newIdsTakeLargestPlusOne();
    void newIdsNeverWrap_data();
    void newIdsNeverWrap();
    void addAndRenameCompareNamesExactly_data();
    void addAndRenameCompareNamesExactly();
    void saveStationsDropsRowsWithoutName();
    void lineColorFallsBackToProjectDefaultThenBlack();
    void setLineColorWritesWithoutHeader();
    void replaceLineStationsNumbersFromOne();
    void deleteStationClosesGapsInEveryLine();
    void deleteStationCleansMapFiles();
    void deleteStationOnNoLineLeavesMapFilesAlone();
    void deleteStationTakesItsTransferTextFromEveryMap();
    void deleteLineCleansMapsAndTables();
    void deleteLineWithoutStationFilesStillCleansTables();
    void shapeRowsFollowDeletedStationsAndLines();
    void deletedStationJoinsTheStretchesThroughIt();
    void removeLineStationsFromMaps();
    void pruneLineFromMapsPrunesEveryMap();
    void deleteLineMapRemovesFilesAndRows();
    void deleteLineMapWithoutPrefsDeletesIt();
    void rowDeletesSaveMapWideTables();
    void failedWriteStopsOperation_data();
    void failedWriteStopsOperation();
};

void TstNetworkOps::newIdsTakeLargestPlusOne_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("stations") << "station";
    QTest::newRow("lines") << "line";
    QTest::newRow("line maps") << "map";
}

void TstNetworkOps::newIdsTakeLargestPlusOne()
{
    QFETCH(QString, kind);
    Network n;
    // Each data row exercises the same add/delete sequence on one of the three kinds of record.
    const auto add = [&](const QString &name) {
        if (kind == "station")
            return n.dm.AddStation(name).value;
        if (kind == "line")
            return n.dm.AddLine(name).value;
        // A map also gets its preference record, so deleting it runs the full map cleanup.
        return n.map(name);
    };
    const auto remove = [&](int id) {
        if (kind == "station")
            return n.dm.DeleteStation(id);
        if (kind == "line")
            return n.dm.DeleteLine(id);
        return n.dm.DeleteLineMap(id);
    };
    QCOMPARE(add("A"), 1);
    QCOMPARE(add("B"), 2);
    QCOMPARE(add("C"), 3);
    // The largest ID comes back after its row is deleted; a gap below it is never filled.
    QVERIFY(remove(3));
    // With IDs 1 and 2 left, the largest is 2, so the next is 3.
    QCOMPARE(add("D"), 3);
    QVERIFY(remove(2));
    // IDs are now 1 and 3: the largest is 3, so E gets 4 and the freed 2 stays unused.
    QCOMPARE(add("E"), 4);
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::newIdsNeverWrap_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("largest"); // the largest ID in a damaged file
    QTest::addColumn<int>("expected");
    const int max = std::numeric_limits<int>::max();
    for (const char *file : {"stations.ptf", "lines.ptf", "line_maps.ptf"}) {
        // One below the largest int still leaves one ID: the next is exactly the largest int.
        QTest::addRow("%s: the last ID there is", file) << file << max - 1 << max;
        // With the largest int taken there is no next ID; -1 marks that the add must fail.
        QTest::addRow("%s: no ID left", file) << file << max << -1;
        // When the only ID is below 1, numbering starts at 1.
        QTest::addRow("%s: only IDs below 1", file) << file << -5 << 1;
    }
}

void TstNetworkOps::newIdsNeverWrap()
{
    QFETCH(QString, file);
    QFETCH(int, largest);
    QFETCH(int, expected);
    Network n;
    // The in-memory table belonging to the file under test.
    Table &table = file == "stations.ptf" ? n.dm.cdsStations : file == "lines.ptf" ? n.dm.cdsLines : n.dm.cdsLineMaps;
    // The name column is taken as the second field, so one code path fills stations, lines and
    // maps alike.
    const QString nameField = table.fields().at(1).name;
    QVERIFY(table.appendValues({{"ID", largest}, {nameField, "Old"}}));
    // The damaged file is written directly, so the next Add reads the planted ID from it.
    QVERIFY(SaveTableToPTF(n.path(file), table));
    // Bytes before the add, to show that a failed add leaves the file as it was.
    const QByteArray before = n.read(file);

    const ResultOf<int> added = file == "stations.ptf" ? n.dm.AddStation("New")
                                : file == "lines.ptf"  ? n.dm.AddLine("New")
                                                       : n.dm.AddLineMap("New");
    Table back = table;
    QVERIFY(LoadTableFromPTF(n.path(file), back));
    // On overflow the add fails with Full, names the largest int in its message, adds no row in
    // memory and writes nothing.
    if (expected < 0) {
        QVERIFY(added.failedWith(Failure::Full));
        QVERIFY(added.message().contains(QString::number(std::numeric_limits<int>::max())));
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(n.read(file), before);
    } else {
        QCOMPARE(added.value, expected);
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.textValue(back.find(QStringLiteral("idxID"), {expected}), nameField), QString("New"));
    }
    // Every ID on disk is either the planted one or positive: no ID wraps around to a negative
    // value.
    for (int r = 0; r < back.rowCount(); ++r)
        QVERIFY(back.intValue(r, "ID") == largest || back.intValue(r, "ID") > 0);
}

void TstNetworkOps::addAndRenameCompareNamesExactly_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("to a new name") << "Market"
                                   << "Harbour" << true;
    // Names are compared with letter case: PARK is not Park, so the rename goes through.
    QTest::newRow("only the letter case differs from another") << "Market"
                                                               << "PARK" << true;
    QTest::newRow("to another station's name") << "Market"
                                               << "Park" << false;
    QTest::newRow("to its own name") << "Market"
                                     << "Market" << false;
    QTest::newRow("old name missing") << "Nowhere"
                                      << "Harbour" << false;
    // A lookup in another case finds no station named market, so nothing is renamed.
    QTest::newRow("old name in other case") << "market"
                                            << "Harbour" << false;
    // An empty name would be purged by the next save while lines still refer to the ID.
    QTest::newRow("to an empty name") << "Market"
                                      << "" << false;
}

void TstNetworkOps::addAndRenameCompareNamesExactly()
{
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    Network n;
    n.stations({"Market", "Park"});
    // The lines carry the stations' names, so each data row applies the same rename to a station
    // and a line and expects the same outcome.
    n.line("Market", {"Market", "Park"});
    n.line("Park", {"Park"});
    // A duplicate name fails with Exists and an empty one with Input; park in lower case is a new
    // name and gets ID 3.
    QVERIFY(n.dm.AddStation("Park").failedWith(Failure::Exists));
    QVERIFY(n.dm.AddStation("").failedWith(Failure::Input));
    QCOMPARE(n.dm.AddStation("park").value, 3);

    QCOMPARE(n.dm.RenameStation(oldName, newName).ok, renamed);
    QCOMPARE(n.dm.RenameLine(oldName, newName).ok, renamed);
    const Table onDisk = n.fileRows("stations.ptf", n.dm.cdsStations);
    QCOMPARE(onDisk.rowCount(), 3);
    // The first row on disk is station 1, Market, under its old or new name.
    QCOMPARE(onDisk.textValue(0, "Station"), renamed ? newName : QString("Market"));
    QCOMPARE(n.dm.StationIDByName(renamed ? newName : QString("Market")), 1);
    QCOMPARE(n.dm.LineNameByID(1), renamed ? newName : QString("Market"));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::saveStationsDropsRowsWithoutName()
{
    Network n;
    n.stations({"A", "B"});
    // Rows 7 and 6 have an empty name and row 5 has no name at all; only row 4, named D, joins
    // stations 1 and 2.
    n.dm.cdsStations.appendValues({{"ID", 7}, {"Station", ""}});
    n.dm.cdsStations.appendValues({{"ID", 5}});
    n.dm.cdsStations.appendValues({{"ID", 6}, {"Station", ""}});
    n.dm.cdsStations.appendValues({{"ID", 4}, {"Station", "D"}});
    QVERIFY(n.dm.SaveStations());
    const Table onDisk = n.fileRows("stations.ptf", n.dm.cdsStations);
    // On disk only 1, 2 and 4 remain, and the save also dropped the nameless rows from memory,
    // leaving 3.
    QCOMPARE(n.column(onDisk, "ID"), QList<int>({1, 2, 4}));
    QCOMPARE(n.dm.cdsStations.rowCount(), 3);
}

void TstNetworkOps::lineColorFallsBackToProjectDefaultThenBlack()
{
    Network n;
    appendLineGraphic(n.dm, {1, 1, 2, 3});
    QCOMPARE(n.dm.LineColor(1), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(n.dm.LineColor(2), 0); // no own colour, no project default
    n.dm.cdsPrefs.appendValues({{"LineColorRed", 0}, {"LineColorGreen", 0}, {"LineColorBlue", 255}});
    // With a project default of pure blue, a line without its own colour takes 255 * 65536.
    QCOMPARE(n.dm.LineColor(2), 255 * 65536);
}

void TstNetworkOps::setLineColorWritesWithoutHeader()
{
    Network n;
    QVERIFY(n.dm.SetLineColor(4, 10, 20, 30));
    QVERIFY(n.dm.SetLineColor(4, 40, 50, 60)); // replaces, does not add
    QVERIFY(n.dm.SetLineColor(2, 1, 1, 1));
    const Table onDisk = n.fileRows("line_graphic.ptf", n.dm.cdsLineGraphic);
    QCOMPARE(onDisk.rowCount(), 2);
    QCOMPARE(n.dm.LineColor(4), 40 + 50 * 256 + 60 * 65536);
    // Setting a colour writes no test.ppr project file.
    QVERIFY(!QFileInfo::exists(n.path("test.ppr")));
}

void TstNetworkOps::replaceLineStationsNumbersFromOne()
{
    Network n;
    n.stations({"A", "B", "C"});
    // A station may appear twice, as in a loop; the stored order is the given order.
    const int l = n.line("1", {"C", "A", "B", "C"});
    QCOMPARE(n.stationsOfLine(l), QList<int>({3, 1, 2, 3}));
    QCOMPARE(n.numbersOfLine(l), QList<int>({1, 2, 3, 4}));
    QVERIFY(n.dm.ReplaceLineStations(l, {"B", "A"}));
    QCOMPARE(n.stationsOfLine(l), QList<int>({2, 1}));
    // A name that is no station would be stored as station -1: nothing changes.
    QVERIFY(!n.dm.ReplaceLineStations(l, {"A", "Nowhere"}));
    QCOMPARE(n.stationsOfLine(l), QList<int>({2, 1}));
    // The failed replace left the in-memory rows unchanged too, not just the file.
    QCOMPARE(n.dm.cdsLineStations.rowCount(), 2);
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteStationClosesGapsInEveryLine()
{
    Network n;
    n.stations({"A", "B", "C", "D", "E"});
    const int l1 = n.line("1", {"A", "B", "C", "D", "E"});
    const int l2 = n.line("2", {"E", "C", "A"});
    const int ring = n.line("Ring", {"C", "D", "C"});
    // Stations 3 and 1 go on the list kept in newstations.ptf.
    QVERIFY(n.dm.RememberNewStation(3));
    QVERIFY(n.dm.RememberNewStation(1));

    QVERIFY(n.dm.DeleteStationByName("C"));
    QCOMPARE(n.stationsOfLine(l1), QList<int>({1, 2, 4, 5}));
    QCOMPARE(n.numbersOfLine(l1), QList<int>({1, 2, 3, 4}));
    QCOMPARE(n.stationsOfLine(l2), QList<int>({5, 1}));
    QCOMPARE(n.numbersOfLine(l2), QList<int>({1, 2}));
    // The ring C-D-C loses both of its C stops, leaving D alone as number 1.
    QCOMPARE(n.stationsOfLine(ring), QList<int>({4}));
    QCOMPARE(n.numbersOfLine(ring), QList<int>({1}));
    // C also leaves the newstations list; station 1 stays.
    QCOMPARE(n.column(n.fileRows("newstations.ptf", n.dm.cdsNewStations), "StationID"), QList<int>({1}));
    QCOMPARE(n.column(n.fileRows("stations.ptf", n.dm.cdsStations), "ID"), QList<int>({1, 2, 4, 5}));
    // A second delete finds no station named C and fails.
    QVERIFY(!n.dm.DeleteStationByName("C"));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteStationCleansMapFiles()
{
    Network n;
    n.stations({"A", "B", "C"});
    const int l1 = n.line("1", {"A", "B", "C"});
    const int l2 = n.line("2", {"B", "C"});
    const int m1 = n.map("North"), m2 = n.map("South");
    n.draw(m1, l1, 50);
    n.draw(m1, l2, 100);
    n.draw(m2, l2, 50);
    QCOMPARE(n.problems(), QStringList());

    // Deletes station B, ID 2, which both maps show.
    QVERIFY(n.dm.DeleteStation(2));
    for (int m : {m1, m2}) {
        // Each map's station and transfer-text files lose station 2 and keep station 3.
        const Table lms = n.fileRows(n.perMap("lms_", m), n.dm.cdsLineMapStations);
        QVERIFY(!n.column(lms, "StationID").contains(2));
        QVERIFY(n.column(lms, "StationID").contains(3));
        const Table mult = n.fileRows(n.perMap("lmimsp_", m), n.dm.cdsLineMapIndividualMultiStationPrefs);
        QVERIFY(!n.column(mult, "StationID").contains(2));
    }
    // Only station preferences go: the section preference with the same number stays.
    const Table prefs = n.fileRows(n.perMap("lmisp_", m2), n.dm.cdsLineMapIndividualStationPrefs);
    QCOMPARE(n.column(prefs, "IDType"), QList<int>({0, 1}));
    QCOMPARE(n.column(prefs, "IDValue"), QList<int>({3, 2}));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteStationOnNoLineLeavesMapFilesAlone()
{
    Network n;
    n.stations({"A", "B", "Lonely"});
    const int l = n.line("1", {"A", "B"});
    const int m = n.map("Map");
    n.draw(m, l, 50);
    // Every file whose name starts with l, leaving out line_stations.ptf and lines.ptf.
    QStringList files = QDir(n.dir.path()).entryList({"l*.ptf"}, QDir::Files);
    files.removeAll("line_stations.ptf");
    files.removeAll("lines.ptf");
    QHash<QString, quint64> before;
    for (const QString &f : files)
        before.insert(f, fileIdentity(n.path(f)));

    QVERIFY(n.dm.DeleteStationByName("Lonely"));
    for (const QString &f : files)
        QVERIFY2(fileIdentity(n.path(f)) == before.value(f), qPrintable(f + " was rewritten"));
    QCOMPARE(n.column(n.fileRows("stations.ptf", n.dm.cdsStations), "ID"), QList<int>({1, 2}));
}

void TstNetworkOps::deleteStationTakesItsTransferTextFromEveryMap()
{
    // C is on no line drawn on the map (its lines left it), but keeps a transfer text there.
    Network n;
    n.stations({"A", "B", "C"});
    const int m = n.map("Map");
    n.draw(m, n.line("1", {"A", "B"}), 50);
    QVERIFY(n.dm.LoadLineMapMultiStationPrefs(m));
    // A transfer text for station C, which no drawn line passes.
    appendLineMapMultiStationPrefs(n.dm, {.StationID = 3, .Position = 5});
    QVERIFY(n.dm.saveLineMapMultiStationPrefs(m));

    QVERIFY(n.dm.DeleteStationByName("C"));
    const auto transferTexts = [&] {
        return n.column(n.fileRows(n.perMap("lmimsp_", m), n.dm.cdsLineMapIndividualMultiStationPrefs), "StationID");
    };
    // C's text is gone even though C was on no line of this map.
    QCOMPARE(transferTexts(), QList<int>({1, 2}));
    QCOMPARE(n.problems(), QStringList());
    // The next station takes the ID, not the text.
    QCOMPARE(n.dm.AddStation("D").value, 3);
    QCOMPARE(transferTexts(), QList<int>({1, 2}));
}

void TstNetworkOps::deleteLineCleansMapsAndTables()
{
    Network n;
    n.stations({"A", "B", "C"});
    const int l1 = n.line("1", {"A", "B"});
    const int l2 = n.line("2", {"B", "C"});
    QVERIFY(n.dm.SetLineColor(l1, 9, 9, 9));
    const int m1 = n.map("North"), m2 = n.map("South");
    n.draw(m1, l1, 50);
    n.draw(m1, l2, 100);
    n.draw(m2, l1, 50);

    QVERIFY(n.dm.DeleteLineByName("1"));
    for (int m : {m1, m2}) {
        QVERIFY(!n.column(n.fileRows(n.perMap("lms_", m), n.dm.cdsLineMapStations), "LineID").contains(l1));
        QVERIFY(
            !n.column(n.fileRows(n.perMap("lmisp_", m), n.dm.cdsLineMapIndividualStationPrefs), "LineID").contains(l1));
    }
    QCOMPARE(n.column(n.fileRows(n.perMap("lms_", m1), n.dm.cdsLineMapStations), "StationID"), QList<int>({2, 3}));
    for (const Table *t :
         {&n.dm.cdsLineMapLines, &n.dm.cdsLineMapLineSections, &n.dm.cdsLineMapLineConnections,
          &n.dm.cdsLineMapLineTextVisible, &n.dm.cdsLineMapLineTextColor, &n.dm.cdsLineMapLineTextOffset})
        QCOMPARE(n.column(*t, "LineID"), QList<int>({l2}));
    QCOMPARE(n.column(n.fileRows("line_map_line_sections.ptf", n.dm.cdsLineMapLineSections), "LineID"),
             QList<int>({l2}));
    QCOMPARE(n.column(n.fileRows("lines.ptf", n.dm.cdsLines), "ID"), QList<int>({l2}));
    QCOMPARE(n.stationsOfLine(l1), QList<int>());
    QCOMPARE(n.stationsOfLine(l2), QList<int>({2, 3}));
    QCOMPARE(n.fileRows("line_graphic.ptf", n.dm.cdsLineGraphic).rowCount(), 0);
    // A second delete of the same ID fails.
    QVERIFY(!n.dm.DeleteLine(l1));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteLineWithoutStationFilesStillCleansTables()
{
    Network n;
    n.stations({"A", "B"});
    const int l = n.line("1", {"A", "B"});
    const int m = n.map("Map");
    n.draw(m, l, 50, false);
    QVERIFY(!QFileInfo::exists(n.path(n.perMap("lms_", m))));

    QVERIFY(n.dm.DeleteLine(l));
    // Each map-wide file still exists and holds no rows once the only line is deleted.
    for (const char *file :
         {"line_map_lines.ptf", "line_map_line_sections.ptf", "line_map_line_intersections.ptf",
          "line_map_line_text_visible.ptf", "line_map_line_text_color.ptf", "line_map_line_text_offset.ptf"}) {
        Table any;
        // The table starts without fields, so its field list comes from the file.
        QVERIFY(LoadTableSchemaFromPTF(n.path(file), any));
        QVERIFY2(any.rowCount() == 0, file);
    }
    // Deleting the line creates no station file for the map.
    QVERIFY(!QFileInfo::exists(n.path(n.perMap("lms_", m))));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::shapeRowsFollowDeletedStationsAndLines()
{
    Network n;
    n.stations({"A", "B", "C", "D", "E"});
    const int trunk = n.line("1", {"A", "B", "C"});
    const int branch = n.line("2", {"B", "D"});
    for (int s = 1; s <= 5; ++s)
        appendStationPosition(n.dm, {s, 7.8 + s / 1000.0, 47.99 - s / 1000.0});
    // The trunk runs 1-2-3; the branch runs 2 to 4 and back.
    for (auto [line, from, to] : {std::tuple{trunk, 1, 2}, {trunk, 2, 3}, {branch, 2, 4}, {branch, 4, 2}})
        appendLineEdge(n.dm, {line, from, to});
    QVERIFY(n.dm.saveStationPositions() && n.dm.saveLineEdges());
    // Table files in their strict form: a browser may run them, older versions pass them by.
    for (const char *file : {"station_positions.ptf", "line_edges.ptf"})
        QVERIFY2(isStrictPtf(n.read(file)), file);
    QCOMPARE(n.problems(), QStringList());

    // A fresh Tdm1 with the same state reads the files again, so the checks see disk contents, not
    // dm's memory.
    const auto onDisk = [&n] {
        Tdm1 reread;
        reread.state = n.dm.state;
        reread.loadStationPositions();
        reread.loadLineEdges();
        QList<int> stations;
        for (const StationPositionRow &p : stationPositions(reread))
            stations.append(p.StationID);
        return std::pair{stations, lineEdges(reread)};
    };
    // C, station 3, ends the trunk: its position and the stretch 2-3 go, with no stretch to join.
    QVERIFY(n.dm.DeleteStationByName("C"));
    QVERIFY(n.dm.DeleteStationByName("E")); // on no line: only its position goes
    auto [stations, edges] = onDisk();
    QCOMPARE(stations, QList<int>({1, 2, 4}));
    QCOMPARE(edges, (QList<LineEdgeRow>{{trunk, 1, 2}, {branch, 2, 4}, {branch, 4, 2}}));
    // The remaining positions keep their values; the second is still station 2's.
    QCOMPARE(stationPositions(n.dm).value(1), (StationPositionRow{2, 7.8 + 2 / 1000.0, 47.99 - 2 / 1000.0}));

    QVERIFY(n.dm.DeleteLineByName("2"));
    std::tie(stations, edges) = onDisk();
    QCOMPARE(stations, QList<int>({1, 2, 4}));
    QCOMPARE(edges, (QList<LineEdgeRow>{{trunk, 1, 2}}));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deletedStationJoinsTheStretchesThroughIt()
{
    Network n;
    n.stations({"A", "B", "C", "D", "E"});
    const int trunk = n.line("1", {"A", "B", "C"});
    const int express = n.line("X", {"A", "C"}); // passes B without stopping
    const int branch = n.line("2", {"D", "B", "E", "C"});
    const int shuttle = n.line("3", {"B", "D"});
    // The trunk runs A–B–C; the express on the same way through B; line 2 runs D–B–E and
    // branches at B to C; the shuttle goes to D and back.
    for (auto [line, from, to] : {std::tuple{trunk, 1, 2},
                                  {trunk, 2, 3},
                                  {express, 1, 2},
                                  {express, 3, 2},
                                  {branch, 4, 2},
                                  {branch, 2, 5},
                                  {branch, 2, 3},
                                  {shuttle, 2, 4},
                                  {shuttle, 4, 2}})
        appendLineEdge(n.dm, {line, from, to});
    QVERIFY(n.dm.saveLineEdges());
    // Stretches through a station a line passes are what its way is made of.
    QCOMPARE(n.problems(), QStringList());

    QVERIFY(n.dm.DeleteStationByName("B"));
    Tdm1 reread;
    reread.state = n.dm.state;
    QVERIFY(reread.loadLineEdges());
    // The ways through B become one stretch each; a branch point and a turn-back have no one
    // way to keep.
    QCOMPARE(lineEdges(reread), (QList<LineEdgeRow>{{trunk, 1, 3}, {express, 1, 3}}));
    QCOMPARE(n.problems(), QStringList());

    // A stretch that is there already is not added twice.
    const int f = n.dm.AddStation(QStringLiteral("F")).value;
    QVERIFY(f > 0);
    // Clears the two stretches left, trunk 1-3 and express 1-3.
    QVERIFY(n.dm.cdsLineEdges.removeIf([](const Table &, int) { return true; }) == 2);
    // The trunk runs 1-F-3 and already has the stretch 3-1.
    for (auto [from, to] : {std::pair{1, f}, {f, 3}, {3, 1}})
        appendLineEdge(n.dm, {trunk, from, to});
    QVERIFY(n.dm.saveLineEdges());
    QVERIFY(n.dm.DeleteStationByName("F"));
    // Joining 1-F and F-3 would give 1-3, which is the stretch 3-1 already there, so only 3-1
    // remains.
    QCOMPARE(lineEdges(n.dm), (QList<LineEdgeRow>{{trunk, 3, 1}}));
}

void TstNetworkOps::removeLineStationsFromMaps()
{
    Network n;
    n.stations({"A", "B"});
    const int l1 = n.line("1", {"A", "B"});
    const int l2 = n.line("2", {"A", "B"});
    // With no map yet there is nothing to clean, and the call still succeeds.
    QVERIFY(n.dm.RemoveLineStationsFromMaps(l1)); // no line_maps.ptf yet
    const int m = n.map("Map");
    n.draw(m, l1, 50);
    n.draw(m, l2, 100);
    QVERIFY(n.dm.RemoveLineStationsFromMaps(l1));
    QCOMPARE(n.column(n.fileRows(n.perMap("lms_", m), n.dm.cdsLineMapStations), "LineID"), QList<int>({l2, l2}));
    QCOMPARE(n.column(n.fileRows(n.perMap("lmisp_", m), n.dm.cdsLineMapIndividualStationPrefs), "LineID"),
             QList<int>({l2, l2, l2}));
}

void TstNetworkOps::pruneLineFromMapsPrunesEveryMap()
{
    Network n;
    n.stations({"A", "B", "C", "D"});
    const int l1 = n.line("1", {"A", "B", "C"});
    const int l2 = n.line("2", {"B", "C"});
    const int m1 = n.map("North"), m2 = n.map("South"), m3 = n.map("West");
    n.draw(m1, l1, 50);
    n.draw(m1, l2, 100);
    n.draw(m2, l1, 50);
    n.draw(m3, l2, 50);
    const quint64 untouched = fileIdentity(n.path(n.perMap("lms_", m3)));

    QVERIFY(n.dm.PruneLineFromMaps(l1, {"C", "A", "D"}));
    // The line's own stations are replaced only after the maps are pruned.
    QVERIFY(n.dm.ReplaceLineStations(l1, {"C", "A", "D"}));
    for (int m : {m1, m2}) {
        const Table lms = n.fileRows(n.perMap("lms_", m), n.dm.cdsLineMapStations);
        QCOMPARE(n.column(lms, "StationID", Table::fieldEquals({{"LineID", l1}})), QList<int>({1, 3}));
        const Table prefs = n.fileRows(n.perMap("lmisp_", m), n.dm.cdsLineMapIndividualStationPrefs);
        QCOMPARE(n.column(prefs, "IDValue", Table::fieldEquals({{"LineID", l1}, {"IDType", 0}})), QList<int>({1, 3}));
        // A section preference is no station and stays.
        QCOMPARE(n.column(prefs, "IDValue", Table::fieldEquals({{"LineID", l1}, {"IDType", 1}})), QList<int>({1}));
    }
    QCOMPARE(n.column(n.fileRows(n.perMap("lms_", m1), n.dm.cdsLineMapStations), "StationID",
                      Table::fieldEquals({{"LineID", l2}})),
             QList<int>({2, 3}));
    QCOMPARE(fileIdentity(n.path(n.perMap("lms_", m3))), untouched);
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteLineMapRemovesFilesAndRows()
{
    Network n;
    n.stations({"A", "B"});
    const int l = n.line("1", {"A", "B"});
    const int m1 = n.map("North"), m2 = n.map("South");
    n.draw(m1, l, 50);
    n.draw(m2, l, 50);

    // Deleting North removes its three per-map files and leaves South's.
    QVERIFY(n.dm.DeleteLineMap(m1));
    for (const char *prefix : {"lms_", "lmisp_", "lmimsp_"}) {
        QVERIFY(!QFileInfo::exists(n.path(n.perMap(prefix, m1))));
        QVERIFY(QFileInfo::exists(n.path(n.perMap(prefix, m2))));
    }
    // Map-wide tables, preferences included, keep only South's rows.
    for (const Table *t : {&n.dm.cdsLineMapLines, &n.dm.cdsLineMapLineSections, &n.dm.cdsLineMapLineConnections,
                           &n.dm.cdsLineMapLineTextVisible, &n.dm.cdsLineMapLineTextColor,
                           &n.dm.cdsLineMapLineTextOffset, &n.dm.cdsLineMapPrefs})
        QCOMPARE(n.column(*t, "LineMapID"), QList<int>({m2}));
    QCOMPARE(n.column(n.fileRows("line_map_prefs.ptf", n.dm.cdsLineMapPrefs), "LineMapID"), QList<int>({m2}));
    QCOMPARE(n.column(n.fileRows("line_maps.ptf", n.dm.cdsLineMaps), "ID"), QList<int>({m2}));
    // A second delete of the same map fails.
    QVERIFY(!n.dm.DeleteLineMap(m1));
    QCOMPARE(n.problems(), QStringList());
}

void TstNetworkOps::deleteLineMapWithoutPrefsDeletesIt()
{
    Network n;
    const int m = n.dm.AddLineMap("Bare").value;
    QCOMPARE(m, 1);
    // A hand-written station file for the map, which the delete must remove although the map has
    // no preference row.
    n.write(n.perMap("lms_", m),
            ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                      "\"LineID\",\"LineSectionID\",\"StationID\",\"XPos\",\"YPos\",", "5);"}));

    // A map without a preference record has none to delete: the map goes all the same.
    QVERIFY(n.dm.DeleteLineMap(m));
    QVERIFY(!QFileInfo::exists(n.path(n.perMap("lms_", m))));
    // The name no longer resolves: -1.
    QCOMPARE(n.dm.LineMapIDByName("Bare"), -1);
    QCOMPARE(n.column(n.fileRows("line_maps.ptf", n.dm.cdsLineMaps), "ID"), QList<int>());
    // Tables without a file count as empty and are not written, nor is the preference file.
    QVERIFY(!QFileInfo::exists(n.path("line_map_prefs.ptf")));
    QVERIFY(!QFileInfo::exists(n.path("line_map_line_sections.ptf")));
}

void TstNetworkOps::rowDeletesSaveMapWideTables()
{
    Network n;
    n.stations({"A", "B"});
    const int l1 = n.line("1", {"A", "B"});
    const int l2 = n.line("2", {"A", "B"});
    const int m = n.map("Map");
    n.draw(m, l1, 50);
    n.draw(m, l2, 100);

    // deleteMapLineRows removes one line's rows for one map from a map-wide table and saves the
    // file at once.
    QVERIFY(n.dm.deleteMapLineRows(n.dm.cdsLineMapLineSections, m, l1));
    QCOMPARE(n.column(n.fileRows("line_map_line_sections.ptf", n.dm.cdsLineMapLineSections), "LineID"),
             QList<int>({l2}));
    // deleteLineMapRows removes every row of the map and saves: the file ends empty.
    QVERIFY(n.dm.deleteLineMapRows(n.dm.cdsLineMapLineTextOffset, m));
    QCOMPARE(n.fileRows("line_map_line_text_offset.ptf", n.dm.cdsLineMapLineTextOffset).rowCount(), 0);

    // The per-map tables leave saving to the caller.
    QVERIFY(n.dm.LoadLineMapStations(m));
    const QByteArray lmsBefore = n.read(n.perMap("lms_", m));
    QVERIFY(n.dm.deleteLineRows(n.dm.cdsLineMapStations, l1));
    QCOMPARE(n.column(n.dm.cdsLineMapStations, "LineID"), QList<int>({l2, l2}));
    QCOMPARE(n.read(n.perMap("lms_", m)), lmsBefore);
    // A table without map IDs has no rows of a map to delete.
    QVERIFY(!n.dm.deleteLineMapRows(n.dm.cdsLineMapStations, m));
}

void TstNetworkOps::failedWriteStopsOperation_data()
{
    // blocked: the file that turns into a folder, so it can be neither read nor written;
    // empty: the whole project folder lies below a regular file.
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Operation>("stillThere");
    // A row that could not be written is taken back: added again, it gets the same ID.
    QTest::newRow("AddStation") << QString() << Operation([](Network &n) {
        return n.dm.AddStation("New").ok;
    }) << Operation([](Network &n) { return n.dm.StationIDByName("New") == -1 && n.dm.AddStation("New").value == 4; });
    QTest::newRow("RenameStation") << QString() << Operation([](Network &n) { return n.dm.RenameStation("A", "Z").ok; })
                                   << Operation([](Network &n) { return n.dm.StationIDByName("Z") == 1; });
    QTest::newRow("DeleteStation on a line")
        << QString() << Operation([](Network &n) { return n.dm.DeleteStation(2).ok; })
        << Operation([](Network &n) { return n.dm.StationIDByName("B") == 2; });
    // Station C is on no line but is on the newstations list.
    QTest::newRow("DeleteStation on the recall list")
        << QString() << Operation([](Network &n) { return n.dm.DeleteStation(3).ok; })
        << Operation([](Network &n) { return n.dm.StationIDByName("C") == 3; });
    QTest::newRow("DeleteLine") << QString() << Operation([](Network &n) { return n.dm.DeleteLine(1).ok; })
                                << Operation([](Network &n) { return n.dm.LineIDByName("1") == 1; });
    QTest::newRow("DeleteLineMap") << QString() << Operation([](Network &n) { return n.dm.DeleteLineMap(1).ok; })
                                   << Operation([](Network &n) { return n.dm.LineMapIDByName("Map") == 1; });
    // No state check: only the reported failure counts.
    QTest::newRow("SetLineColor") << QString() << Operation([](Network &n) { return n.dm.SetLineColor(1, 1, 2, 3).ok; })
                                  << Operation([](Network &) { return true; });
    QTest::newRow("ReplaceLineStations") << QString()
                                         << Operation([](Network &n) { return n.dm.ReplaceLineStations(1, {"C"}).ok; })
                                         << Operation([](Network &) { return true; });
    // Map 1 exists, so the retried map must get ID 2.
    QTest::newRow("AddLineMap") << QString() << Operation([](Network &n) {
        return n.dm.AddLineMap("Other").ok;
    }) << Operation([](Network &n) {
        return n.dm.LineMapIDByName("Other") == -1 && n.dm.AddLineMap("Other").value == 2;
    });
    // Deleting the line must fail without touching its stations in line_stations.ptf.
    QTest::newRow("DeleteLine keeps the stations of the line when lines.ptf fails")
        << "lines.ptf" << Operation([](Network &n) { return n.dm.DeleteLine(1).ok; }) << Operation([](Network &n) {
               return n.stationsOfLine(1) == QList<int>({1, 2});
           });
    QTest::newRow("DeleteStation stops at a map file it cannot clean")
        << "lms_1.ptf" << Operation([](Network &n) { return n.dm.DeleteStation(1).ok; }) << Operation([](Network &n) {
               return n.dm.StationIDByName("A") == 1 && n.stationsOfLine(1) == QList<int>({1, 2});
           });
    QTest::newRow("DeleteStation stops at the station positions it cannot write")
        << "station_positions.ptf" << Operation([](Network &n) { return n.dm.DeleteStation(1).ok; })
        << Operation([](Network &n) {
               return n.dm.StationIDByName("A") == 1 && n.stationsOfLine(1) == QList<int>({1, 2});
           });
    // The line stays in lines.ptf and keeps its stations.
    QTest::newRow("DeleteLine stops at the edges it cannot write")
        << "line_edges.ptf" << Operation([](Network &n) { return n.dm.DeleteLine(1).ok; }) << Operation([](Network &n) {
               return n.dm.LineIDByName("1") == 1 && n.stationsOfLine(1) == QList<int>({1, 2});
           });
    QTest::newRow("DeleteLineMap stops at a table it cannot write")
        << "line_map_line_sections.ptf" << Operation([](Network &n) { return n.dm.DeleteLineMap(1).ok; })
        << Operation([](Network &n) {
               // The map and its preference row stay, while its station file is already gone when
               // the blocked section table stops the delete.
               return n.dm.LineMapIDByName("Map") == 1 && n.dm.cdsLineMapPrefs.rowCount() == 1 &&
                      !QFileInfo::exists(n.path("lms_1.ptf"));
           });
    QTest::newRow("RememberNewStation") << QString()
                                        << Operation([](Network &n) { return n.dm.RememberNewStation(1).ok; })
                                        << Operation([](Network &) { return true; });
}

void TstNetworkOps::failedWriteStopsOperation()
{
    QFETCH(QString, blocked);
    QFETCH(Operation, operation);
    QFETCH(Operation, stillThere);
    Network n;
    n.stations({"A", "B", "C"});
    const int l = n.line("1", {"A", "B"});
    QVERIFY(n.dm.RememberNewStation(3));
    const int m = n.map("Map");
    n.draw(m, l, 50);
    appendStationPosition(n.dm, {1, 7.8, 48.0});
    appendLineEdge(n.dm, {l, 1, 2});
    QVERIFY(n.dm.saveStationPositions() && n.dm.saveLineEdges());
    n.dm.state.projectHeaderWritten = true;

    // An empty blocked moves the project folder below the regular file blocker, so no file in it
    // can be read or written.
    if (blocked.isEmpty()) {
        n.write("blocker", "x");
        n.dm.state.projectDirectory = n.path("blocker/project");
    } else {
        // Otherwise the named file is replaced by a folder of the same name.
        QVERIFY(QFile::remove(n.path(blocked)));
        QVERIFY(QDir(n.dir.path()).mkdir(blocked));
    }
    // Each operation must report failure.
    QVERIFY(!operation(n));
    // The real folder comes back before the check, so stillThere reads the project as it stands.
    n.dm.state.projectDirectory = n.dir.path();
    QVERIFY(stillThere(n));
}

QTEST_GUILESS_MAIN(TstNetworkOps)
#include "tst_network_ops.moc"
