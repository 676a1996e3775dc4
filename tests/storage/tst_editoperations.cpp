// What the editors' operations tell the user when a file cannot be written, and what they
// leave in the tables then. The windows only show these results; their tests cover the
// paths on which everything is written.

#include "linemap/prefs/linemapedits.h"
#include "storage/networkedits.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project with stations A and B, line "1" through both, and map "Map" with a record.
struct Project : Fixture {
    Project()
    {
        openEmpty();
        dm.WriteProjectHeader();
        dm.AddStation("A");
        dm.AddStation("B");
        dm.ReplaceLineStations(dm.AddLine("1").value, {"A", "B"});
        TLineMapPrefs prefs;
        prefs.Name = "Map";
        saveLineMapSettings(dm, QString(), prefs);
        dm.RememberNewStation(1);
        saveDefaultLineColor(dm, 0, 0, 0);
    }

    // The file becomes a folder: it can be neither read nor written.
    void block(const QString &fileName)
    {
        QFile::remove(path(fileName));
        QDir(dir.path()).mkdir(fileName);
    }
    void unblock(const QString &fileName) { QDir(path(fileName)).removeRecursively(); }
};

using Operation = std::function<Result(Project &)>;

TLineMapPrefs named(const QString &name)
{
    TLineMapPrefs prefs;
    prefs.Name = name;
    return prefs;
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TstEditOperations : public QObject {
    Q_OBJECT
private slots:
    void failedWritesAreToldInTheProgramsWords_data();
    void failedWritesAreToldInTheProgramsWords();
    void aNewMapThatCannotBeStoredLeavesNothingBehind();
    void anUnreadablePreferenceFileIsToldAndLeftAlone();
};

void TstEditOperations::failedWritesAreToldInTheProgramsWords_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("ok"); // whether the change counts as stored (the editor closes)
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("new stations")
        << "stations.ptf" << Operation([](Project &p) {
               return addTypedStations(p.dm, {" C", "D ", "a"}, false, false);
           })
        << false
        << QStringList{"The following stations could not be saved: C,D: Filename refers to a directory",
                       "The following stations already existed: a"};
    QTest::newRow("recall list") << "newstations.ptf" << Operation([](Project &p) {
        return addTypedStations(p.dm, {"C"}, true, true);
    }) << false << QStringList{"Error saving the file newstations.ptf: Filename refers to a directory"};
    QTest::newRow("station rename") << "stations.ptf" << Operation([](Project &p) {
        return renameStationAsTyped(p.dm, "A", "Z");
    }) << false << QStringList{"Error changing the station A in Z: Filename refers to a directory"};
    QTest::newRow("new line") << "lines.ptf"
                              << Operation([](Project &p) { return saveLineAsEdited(p.dm, {}, "2", {}); }) << false
                              << QStringList{"Error saving the file lines.ptf: Filename refers to a directory"};
    QTest::newRow("line colour") << "line_graphic.ptf" << Operation([](Project &p) {
        return saveLineAsEdited(p.dm, "1", "1", 255);
    }) << true << QStringList{"Error saving the file line_graphic.ptf: Filename refers to a directory"};
    QTest::newRow("line stations") << "line_stations.ptf" << Operation([](Project &p) {
        return assignLineStations(p.dm, "1", {"B", "A"});
    }) << false << QStringList{"Error saving the file line_stations.ptf: Filename refers to a directory"};
    QTest::newRow("map settings") << "line_map_prefs.ptf" << Operation([](Project &p) {
        return saveLineMapSettings(p.dm, "Map", named("Map"));
    }) << true
                                  << QStringList{
                                         "File line_map_prefs.ptf (line-map-preferences) not found",
                                         "Error saving the file line_map_prefs.ptf: Filename refers to a directory"};
    QTest::newRow("map rename") << "line_maps.ptf" << Operation([](Project &p) {
        return saveLineMapSettings(p.dm, "Map", named("Plan"));
    }) << false << QStringList{"Error changing the mapname Map in Plan: Filename refers to a directory"};
    QTest::newRow("project options") << "webloader.htm" << Operation([](Project &p) {
        return saveDefaultLineColor(p.dm, 1, 2, 3);
    }) << true << QStringList{"Error saving the file webloader.htm: Filename refers to a directory"};
    QTest::newRow("project options, preferences")
        << "prefs.ptf" << Operation([](Project &p) { return saveDefaultLineColor(p.dm, 1, 2, 3); }) << false
        << QStringList{"Error saving the preferences file prefs.ptf: Filename refers to a directory"};
}

void TstEditOperations::failedWritesAreToldInTheProgramsWords()
{
    QFETCH(QString, blocked);
    QFETCH(Operation, operation);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    Project p;
    p.block(blocked);
    const Result result = operation(p);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.messages, messages);
    QVERIFY(p.prompts.records.isEmpty()); // told through the result only
}

void TstEditOperations::aNewMapThatCannotBeStoredLeavesNothingBehind()
{
    Project p;
    p.block("line_maps.ptf");
    const ResultOf<LineMapSaved> refused = saveLineMapSettings(p.dm, QString(), named("Plan"));
    QCOMPARE(refused.value.lineMapId, -1);
    QCOMPARE(refused.messages, QStringList{"Error saving the file line_maps.ptf: Filename refers to a directory"});
    QCOMPARE(p.dm.LineMapIDByName("Plan"), -1);

    // Once the file can be written, the same map is stored under the next free ID.
    p.unblock("line_maps.ptf");
    const ResultOf<LineMapSaved> stored = saveLineMapSettings(p.dm, QString(), named("Plan"));
    QVERIFY(stored);
    QVERIFY(stored.value.settingsSaved);
    QCOMPARE(stored.value.lineMapId, 2);
    TLineMapPrefs read;
    QVERIFY(lineMapSettings(p.dm, "Plan", read));
    QCOMPARE(read.Name, QStringLiteral("Plan"));
}

void TstEditOperations::anUnreadablePreferenceFileIsToldAndLeftAlone()
{
    // A map whose preference file cannot be read is deleted all the same: the user reads why
    // its record could not be read, and the file is left as it is, with the other maps' records.
    Project p;
    p.write("line_map_prefs.ptf", "not a table");
    const Result deleted = deleteLineMapNamed(p.dm, "Map");
    QVERIFY(deleted);
    QCOMPARE(deleted.messages, QStringList{"File line_map_prefs.ptf (line-map-preferences) not found"});
    QCOMPARE(p.dm.LineMapIDByName("Map"), -1);
    QCOMPARE(p.read("line_map_prefs.ptf"), QByteArray("not a table"));
}

QTEST_GUILESS_MAIN(TstEditOperations)
#include "tst_editoperations.moc"
