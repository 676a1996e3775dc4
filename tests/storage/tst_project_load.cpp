/*
 * Tests how a project is opened: each test writes a header file and table files into the Fixture's
 * folder, opens the header, and checks the loaded tables, the recorded prompts, the window state
 * shown and the files left on disk. The helpers in the anonymous namespace build table files
 * through ptfLines and inspect the folder afterwards. snapshot and inodeOf are how a test proves
 * that opening wrote nothing, or rewrote a file only once. Each test function makes its own
 * Fixture. Where one test opens twice or loads a map several times, the order of those calls is
 * itself what is checked.
 */
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <sys/stat.h>

#include <utility>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Builds a one-row header table with eight columns. The closing line carries 8, the column count,
// just as stationsFile closes with 2 and the per-map files with 8 or 6. Leaving out
// maxDriveMinutes gives 600.
QByteArray projectHeader(const QString &progName, const QString &progVersion, int maxDriveMinutes = 600)
{
    // The two-argument arg fills %1 and %2, and the second call fills the remaining %3. For
    // example ("X", "1.3", 480) yields the row "...","X","1.3","x",480,"2020-01-01 10:00:00",.
    return ptfLines(
        {"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
         "\"DataStandard\",\"DataVersion\",\"PTFVersion\",\"ProgName\",\"ProgVersion\",\"ProgType\","
         "\"MaxDriveMinutes\",\"LastSave\",",
         QStringLiteral("\"Kestrova Pro\",\"1.0.1\",\"1.0\",\"%1\",\"%2\",\"x\",%3,\"2020-01-01 10:00:00\",")
             .arg(progName, progVersion)
             .arg(maxDriveMinutes),
         "8);"});
}

QByteArray stationsFile(const QStringList &rows)
{
    // Rows are spliced in verbatim, each with its trailing comma. Nothing checks them, so a caller
    // can pass a deliberately bad row, as badValueKeepsTheRowsBeforeIt does with an ID of "x".
    return ptfLines(QStringList{"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                                "\"ID\",\"Station\","} +
                    rows + QStringList{"2);"});
}

// The name of the row with the given ID (stations.ptf and lines.ptf).
QString nameOf(Table &table, const char *nameField, int id)
{
    // find returns a negative row when the ID is absent, so the result is an empty QString. Tests
    // compare against QString() to assert that a row was not loaded.
    const int r = table.find(QStringLiteral("idxID"), {id});
    return r < 0 ? QString() : table.textValue(r, QLatin1String(nameField));
}

// Identifies a file on disk: an atomic rewrite gives it a new one.
ino_t inodeOf(const QString &path)
{
    // The struct is value-initialised so nothing is read from it on failure.
    struct stat st {};
    // A failed stat gives 0, so two missing files would compare equal.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Every file of the folder with its bytes, to show that nothing was written.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Only regular, non-hidden entries are taken; subfolders are skipped. A file that cannot be
    // opened is left out of the map instead of failing.
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            files.insert(fi.fileName(), f.readAll());
    }
    return files;
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the slot of the same name without the suffix.
class TstProjectLoad : public QObject {
    Q_OBJECT
private slots:
    void versionTest_data();
    void versionTest();
    void folderWithOnlyTheProjectFile();
    void buttonsFollowTheFilesPresent();
    void damagedFileOpensWithItsMessage_data();
    void damagedFileOpensWithItsMessage();
    void badValueKeepsTheRowsBeforeIt();
    void missingProjectFileStillOpens();
    void refusedConversionLeavesNothingOpen();
    void conversionWithRotatingBackups();
    void perMapOffsetColumnsRenamedOnce_data();
    void perMapOffsetColumnsRenamedOnce();
    void perMapLoadNeverKeepsAnotherMapsRows();
    void newProjectStartsFromDefaults();
    void everyTableKeepsItsFile();
};

void TstProjectLoad::versionTest_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asks");
    QTest::newRow("this version") << "1.3"
                                  << "Corvetta Rezo" << false;
    QTest::newRow("older own 1.2") << "1.2"
                                   << "Corvetta Rezo" << true;
    QTest::newRow("own 1.2.7") << "1.2.7"
                               << "Corvetta" << true;
    QTest::newRow("other 1.5") << "1.5"
                               << "Planer" << true;
    QTest::newRow("other 1.6") << "1.6"
                               << "Planer" << false;
    QTest::newRow("other 1.10 compares as text") << "1.10"
                                                 << "Planer" << true;
    QTest::newRow("other 1.3") << "1.3"
                               << "Planer" << true;
    QTest::newRow("name case matters") << "1.3"
                                       << "corvetta" << true;
    QTest::newRow("empty") << ""
                           << "Corvetta Rezo" << false;
    QTest::newRow("one part 1") << "1"
                                << "Corvetta Rezo" << true;
    QTest::newRow("one part 0") << "0"
                                << "Corvetta Rezo" << true;
    QTest::newRow("one part 2") << "2"
                                << "Planer" << false;
    QTest::newRow("0.x") << "0.9"
                         << "Corvetta Rezo" << true;
    QTest::newRow("2.0") << "2.0"
                         << "Planer" << false;
    QTest::newRow("empty second part") << "1."
                                       << "Planer" << true;
    QTest::newRow("four parts") << "1.2.3.4"
                                << "Corvetta Rezo" << false;
}

void TstProjectLoad::versionTest()
{
    QFETCH(QString, version);
    QFETCH(QString, name);
    QFETCH(bool, asks);
    // The pure decision is checked first; the rest runs the same case through a real open.
    QCOMPARE(Tdm1::needsAnsiConversion(version, name), asks);

    // The question itself, with its exact text, and nothing written when it is refused.
    Fixture fx;
    // The header keeps the default 600 minutes; only its name and version vary per row.
    fx.write("p.ppr", projectHeader(name, version));
    fx.open(fx.path("p.ppr"));
    // The question counts as asked only if the first recorded prompt is a confirmation. A leading
    // plain message would make this false.
    const bool asked = !fx.prompts.records.isEmpty() && fx.prompts.records[0].kind == PromptRecord::Confirm;
    QCOMPARE(asked, asks);
    // The text is compared exactly, including the CR LF pair and the quoted chapter title.
    if (asked)
        QCOMPARE(fx.prompts.records[0].text, QStringLiteral("ANSI conversion to Unicode and load project?\r\n\r\n"
                                                            "See manual, chapter \"2.2. Open an existing project\""));
}

void TstProjectLoad::folderWithOnlyTheProjectFile()
{
    Fixture fx;
    // 480 differs from the default 600, so the check below proves the value came from this file.
    const QByteArray header = projectHeader("Corvetta Rezo", "1.3", 480);
    fx.write("city.ppr", header);
    QVERIFY(fx.open(fx.path("city.ppr")));

    // Absent table files raise no message at all, unlike damaged ones (see
    // damagedFileOpensWithItsMessage).
    QCOMPARE(fx.prompts.messages(), QStringList());
    QCOMPARE(fx.dm.state.maxDriveMinutes, 480);
    QCOMPARE(fx.dm.state.projectFilePath, fx.path("city.ppr"));
    QCOMPARE(fx.dm.state.projectDirectory, fx.dir.path());
    // With no table files present, every listed table stays empty; the table's name is printed on
    // failure.
    for (Table *t : {&fx.dm.cdsStations, &fx.dm.cdsLines, &fx.dm.cdsLineStations, &fx.dm.cdsLineMaps,
                     &fx.dm.cdsLineMapLines, &fx.dm.cdsLineMapLineSections})
        QVERIFY2(t->isEmpty(), qPrintable(t->name()));
    // The map preferences come from the template, which is not copied into the project.
    QCOMPARE(fx.dm.cdsLineMapPrefs.rowCount(), 1);
    // The template row lives only in memory, so the project folder gains no map-preferences file.
    QVERIFY(!QFileInfo::exists(fx.path("line_map_prefs.ptf")));

    // prefs.ptf is the only file written, named after the project; the header stays as it was.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files), (QStringList{"city.ppr", "prefs.ptf"}));
    QCOMPARE(fx.read("city.ppr"), header);
    // The in-memory prefs table is copied to serve as the schema for reading the written file
    // back.
    Table prefs = fx.dm.cdsPrefs;
    QVERIFY(LoadTableFromPTF(fx.path("prefs.ptf"), prefs));
    QCOMPARE(prefs.rowCount(), 1);
    QCOMPARE(prefs.textValue(0, "ProjectName"), QStringLiteral("city.ppr"));
    // The colour read from disk matches the one in memory, showing the file holds the current
    // preferences.
    QCOMPARE(prefs.intValue(0, "LineColorBlue"), fx.dm.cdsPrefs.intValue(0, "LineColorBlue"));

    QVERIFY(fx.shown.projectOpen);
    QCOMPARE(fx.shown.title, QStringLiteral("Corvetta Rezo – city.ppr"));
    // With only the header, the first two of the five steps are enabled.
    QCOMPARE(fx.shown.steps, (std::array<bool, 5>{true, true, false, false, false}));
}

void TstProjectLoad::buttonsFollowTheFilesPresent()
{
    Fixture fx;
    fx.write("a.ppr", projectHeader("Corvetta Rezo", "1.3"));
    // The non-ASCII station name checks that UTF-8 text survives the load.
    fx.write("stations.ptf", stationsFile({"1,\"Nord\",", "2,\"Süd\","}));
    fx.write("lines.ptf", ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                                    "\"ID\",\"Line\",", "1,\"U1\",", "2);"}));
    // stations.ptf and lines.ptf being present is what enables the third and fourth steps below.
    QVERIFY(fx.open(fx.path("a.ppr")));
    QCOMPARE(fx.dm.cdsStations.rowCount(), 2);
    QCOMPARE(nameOf(fx.dm.cdsStations, "Station", 2), QStringLiteral("Süd"));
    QCOMPARE(fx.shown.steps, (std::array<bool, 5>{true, true, true, true, false}));

    // Another project replaces every table and sets the buttons anew.
    QDir(fx.dir.path()).mkdir("other");
    // The second project lives in its own folder, so it sees none of the first project's table
    // files.
    fx.write("other/b.ppr", projectHeader("Corvetta Rezo", "1.3"));
    QVERIFY(fx.open(fx.path("other/b.ppr")));
    // The tables from a.ppr's folder must be gone, not merged into the new project.
    QVERIFY(fx.dm.cdsStations.isEmpty());
    QVERIFY(fx.dm.cdsLines.isEmpty());
    QCOMPARE(fx.shown.steps, (std::array<bool, 5>{true, true, false, false, false}));
    QCOMPARE(fx.shown.title, QStringLiteral("Corvetta Rezo – b.ppr"));
}

// Each row pairs a file with the exact message shown when it is damaged. The wording differs from
// file to file and says "not found" even though the file exists, so every string must match
// character for character.
void TstProjectLoad::damagedFileOpensWithItsMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("stations") << "stations.ptf"
                              << "Station-file stations.ptf not found";
    QTest::newRow("lines") << "lines.ptf"
                           << "Line-file lines.ptf not found";
    QTest::newRow("new stations") << "newstations.ptf"
                                  << "File (newstations.ptf) (new stations) not found";
    QTest::newRow("line stations") << "line_stations.ptf"
                                   << "File line_stations.ptf (lines-stations connections) not found";
    QTest::newRow("line graphic") << "line_graphic.ptf"
                                  << "File line_graphic.ptf (line-graphic) not found";
    QTest::newRow("map prefs") << "line_map_prefs.ptf"
                               << "File line_map_prefs.ptf (line-map-preferences) not found";
    QTest::newRow("maps") << "line_maps.ptf"
                          << "File line_maps.ptf (line-maps) not found";
    QTest::newRow("map lines") << "line_map_lines.ptf"
                               << "File line_map_lines.ptf not found";
    QTest::newRow("sections") << "line_map_line_sections.ptf"
                              << "File line_map_line_sections.ptf not found";
    QTest::newRow("intersections") << "line_map_line_intersections.ptf"
                                   << "File line_map_line_intersections.ptf not found";
    QTest::newRow("text offset") << "line_map_line_text_offset.ptf"
                                 << "File line_map_line_text_offset.ptf not found";
    QTest::newRow("station positions") << "station_positions.ptf"
                                       << "File station_positions.ptf (station-positions) not found";
    QTest::newRow("line edges") << "line_edges.ptf"
                                << "File line_edges.ptf (line-edges) not found";
    QTest::newRow("prefs") << "prefs.ptf"
                           << "Preferences file (prefs.ptf) not found";
}

void TstProjectLoad::damagedFileOpensWithItsMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    Fixture fx;
    fx.write("p.ppr", projectHeader("Corvetta Rezo", "1.3"));
    // One station row lets the check below show that the remaining files still load.
    fx.write("stations.ptf", stationsFile({"1,\"Nord\","}));
    // prefs.ptf is supplied because opening without it writes one (see
    // folderWithOnlyTheProjectFile), and that write would break the snapshot comparison.
    fx.write("prefs.ptf", ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                                    "\"ProjectName\",\"LineColorRed\",\"LineColorGreen\",\"LineColorBlue\",",
                                    "\"P\",1,2,3,", "4);"}));
    // Written last, so for the stations and prefs rows it overwrites the good file written above.
    fx.write(file, "porTables[porTables.length] = new Array(\"ID\",,1);"); // two commas: not a table file
    // The snapshot is taken after every write, so any difference afterwards can only come from
    // opening.
    const auto before = snapshot(fx.dir.path());

    QVERIFY(fx.open(fx.path("p.ppr")));
    // Exactly one message, meaning no other file is reported and no load-error line comes first.
    QCOMPARE(fx.prompts.messages(), QStringList{message});
    // The other files are read all the same, and opening writes nothing.
    if (file != "stations.ptf")
        QCOMPARE(fx.dm.cdsStations.rowCount(), 1);
    QCOMPARE(snapshot(fx.dir.path()), before);
}

void TstProjectLoad::badValueKeepsTheRowsBeforeIt()
{
    Fixture fx;
    fx.write("p.ppr", projectHeader("Corvetta Rezo", "1.3"));
    // The second row has the text "x" in the numeric ID column.
    fx.write("stations.ptf", stationsFile({"1,\"Nord\",", "\"x\",\"Mitte\",", "3,\"Süd\","}));
    QVERIFY(fx.open(fx.path("p.ppr")));
    // A bad value produces two messages, in this order: the load error with the full path, then
    // the file's own message.
    QCOMPARE(fx.prompts.messages(), (QStringList{"Error by load PTF-File: " + fx.path("stations.ptf"),
                                                 "Station-file stations.ptf not found"}));
    // Row 1, read before the bad row, is kept. Row 3, after it, is not loaded.
    QCOMPARE(nameOf(fx.dm.cdsStations, "Station", 1), QStringLiteral("Nord"));
    QCOMPARE(nameOf(fx.dm.cdsStations, "Station", 3), QString());
}

void TstProjectLoad::missingProjectFileStillOpens()
{
    Fixture fx;
    const QString path = fx.path("gone.ppr");
    // Opening still succeeds: the path is kept and the header table stays empty, giving 0 minutes.
    QVERIFY(fx.open(path));
    QCOMPARE(fx.prompts.messages().value(0), QStringLiteral("Project-file %1 not found").arg(path));
    QCOMPARE(fx.dm.state.maxDriveMinutes, 0);
    QCOMPARE(fx.dm.state.projectFilePath, path);
    QVERIFY(fx.dm.cdsProject.isEmpty());
}

void TstProjectLoad::refusedConversionLeavesNothingOpen()
{
    Fixture fx;
    fx.write("old.ppr", projectHeader("Corvetta", "1.1"));
    // The content holds a non-ASCII byte so that a conversion would have something to change.
    fx.write("stations.ptf", "1,\"M\xFCller\"");
    const auto before = snapshot(fx.dir.path());
    // Only the first confirmation is answered, and it is answered no.
    fx.prompts.confirmAnswers = {false};

    // Refusing makes open return false and clears the path, the header table and the shown window
    // state.
    QVERIFY(!fx.open(fx.path("old.ppr")));
    QVERIFY(fx.dm.state.projectFilePath.isEmpty());
    QVERIFY(fx.dm.cdsProject.isEmpty());
    QCOMPARE(fx.shown, ProjectWindowState());
    // Nothing is converted, backed up or written when the question is refused.
    QCOMPARE(snapshot(fx.dir.path()), before);
}

void TstProjectLoad::conversionWithRotatingBackups()
{
    Fixture fx;
    // Version 1.2 under this name asks for conversion, as the versionTest rows show.
    const QByteArray oldHeader = projectHeader("Corvetta", "1.2");
    fx.write("old.ppr", oldHeader);
    // Written in the Windows code page, LF line ends, no byte-order mark: "Müller" and "€".
    const QByteArray ansiStations = "/* Portable Table Format 1.0 */\n"
                                    "porTables[porTables.length] = new Array(\n"
                                    "\"ID\",\"Station\",\n1,\"M\xFCller\",\n2,\"\x80 Platz\",\n2);\n";
    fx.write("stations.ptf", ansiStations);
    const QByteArray utf8Lines =
        ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(", "\"ID\",\"Line\",",
                  "1,\"Straßenbahn\",", "2);"});
    fx.write("lines.ptf", utf8Lines);
    // An ASCII-only file: the conversion prefixes it with a UTF-8 byte-order mark (checked below).
    fx.write("daygroups.ptf", "x");
    // Not a table file, so it is neither converted nor backed up, and it is reported when loaded.
    fx.write("line_stations.ptf", "not converted, only numbers");
    // Every confirmation is answered yes, on both opens below.
    fx.prompts.defaultConfirm = true;

    QVERIFY(fx.open(fx.path("old.ppr")));
    QCOMPARE(nameOf(fx.dm.cdsStations, "Station", 1), QStringLiteral("Müller"));
    QCOMPARE(nameOf(fx.dm.cdsStations, "Station", 2), QStringLiteral("€ Platz"));
    QCOMPARE(nameOf(fx.dm.cdsLines, "Line", 1), QStringLiteral("Straßenbahn"));

    // The converted file is the UTF-8, CR LF form that ptfLines produces.
    QCOMPARE(fx.read("stations.ptf"),
             ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                       "\"ID\",\"Station\",", "1,\"Müller\",", "2,\"€ Platz\",", "2);"}));
    QCOMPARE(fx.read("lines.ptf"), utf8Lines); // already UTF-8 with CR LF: unchanged
    QCOMPARE(fx.read("daygroups.ptf"), QByteArray("\xEF\xBB\xBFx"));
    QCOMPARE(fx.read("stations.ptf.bak1"), ansiStations);
    // The file that needed no change is still backed up.
    QCOMPARE(fx.read("lines.ptf.bak1"), utf8Lines);
    QCOMPARE(fx.read("old.ppr.bak1"), oldHeader);
    // No backup exists for the numbers-only file, and only one generation exists after the first
    // conversion.
    QVERIFY(!QFileInfo::exists(fx.path("line_stations.ptf.bak1")));
    QVERIFY(!QFileInfo::exists(fx.path("stations.ptf.bak2")));

    // The header now names this program, so the question is not asked again.
    Table header = fx.dm.cdsProject;
    QVERIFY(LoadTableFromPTF(fx.path("old.ppr"), header));
    QCOMPARE(header.textValue(0, "ProgName"), QStringLiteral("Corvetta Rezo"));
    QCOMPARE(header.textValue(0, "ProgVersion"), QStringLiteral("1.3"));
    // The header is rewritten with this program's name and version, but the 600 minutes from the
    // old header are kept.
    QCOMPARE(header.intValue(0, "MaxDriveMinutes"), 600);

    // A second conversion moves each first backup one generation down.
    const QByteArray convertedStations = fx.read("stations.ptf");
    // Restoring the old header makes the next open ask and convert again.
    fx.write("old.ppr", oldHeader);
    // Cleared so that the message check at the end sees only the second open.
    fx.prompts.clear();
    QVERIFY(fx.open(fx.path("old.ppr")));
    // After the second conversion, .bak2 holds the original code-page bytes and .bak1 holds the
    // first conversion's result.
    QCOMPARE(fx.read("stations.ptf.bak2"), ansiStations);
    QCOMPARE(fx.read("stations.ptf.bak1"), convertedStations);
    QCOMPARE(fx.read("stations.ptf"), convertedStations);
    QCOMPARE(fx.read("old.ppr.bak2"), oldHeader);
    // Files of numbers only are left as they are.
    QCOMPARE(fx.read("line_stations.ptf"), QByteArray("not converted, only numbers"));
    QCOMPARE(fx.prompts.messages(), QStringList{"File line_stations.ptf (lines-stations connections) not found"});
}

// Two per-map file kinds share one layout after their key columns: the first has four keys, the
// second two.
void TstProjectLoad::perMapOffsetColumnsRenamedOnce_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("keyColumns");
    QTest::newRow("station texts") << "lmisp_"
                                   << "\"LineID\",\"IDType\",\"IDValue\",\"Position\",";
    QTest::newRow("transfer station texts") << "lmimsp_"
                                            << "\"StationID\",\"Position\",";
}

void TstProjectLoad::perMapOffsetColumnsRenamedOnce()
{
    QFETCH(QString, prefix);
    QFETCH(QString, keyColumns);
    Fixture fx;
    fx.openEmpty();
    // The key values must match the number of key columns: four for the first kind, two for the
    // second.
    const bool lines = prefix == "lmisp_";
    const QString values = lines ? "4,0,9,1," : "9,1,";
    const QString file = prefix + "7.ptf";
    // Builds the file with the given names for the two offset columns. It has 4+4=8 columns for
    // the first kind and 2+4=6 for the second, matching the closing count.
    const auto content = [&](const QString &x, const QString &y) {
        return ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                         keyColumns + "\"" + x + "\",\"" + y + "\",\"TextDirection\",\"Rotation\",",
                         values + "-5,12,0,45,", QString::number(lines ? 8 : 6) + ");"});
    };
    // The file starts with the column names LineDistanceH and LineDistanceV.
    fx.write(file, content("LineDistanceH", "LineDistanceV"));

    // Map 7 is read from prefix + "7.ptf".
    QVERIFY(lines ? fx.dm.LoadLineMapStationPrefs(7) : fx.dm.LoadLineMapMultiStationPrefs(7));
    const Table &t = lines ? fx.dm.cdsLineMapIndividualStationPrefs : fx.dm.cdsLineMapIndividualMultiStationPrefs;
    QCOMPARE(t.rowCount(), 1);
    // The values -5 and 12 are carried under the new names unchanged.
    QCOMPARE(t.intValue(0, "OffsetX"), -5); // offsets keep their values here
    QCOMPARE(t.intValue(0, "OffsetY"), 12);
    QCOMPARE(t.intValue(0, "Rotation"), 45);
    const QByteArray renamed = content("OffsetX", "OffsetY");
    // The file is rewritten on disk with only the two column names changed.
    QCOMPARE(fx.read(file), renamed);

    // The rewritten file loads as it is and is not written again.
    const ino_t written = inodeOf(fx.path(file));
    const Result again = lines ? fx.dm.LoadLineMapStationPrefs(7) : fx.dm.LoadLineMapMultiStationPrefs(7);
    QVERIFY(again);
    QCOMPARE(fx.read(file), renamed);
    QCOMPARE(inodeOf(fx.path(file)), written);
    QCOMPARE(t.intValue(0, "OffsetX"), -5);
    // The second load reports nothing.
    QCOMPARE(again.messages, QStringList());
}

void TstProjectLoad::perMapLoadNeverKeepsAnotherMapsRows()
{
    Fixture fx;
    fx.openEmpty();
    const QString header = "\"LineID\",\"LineSectionID\",\"StationID\",\"XPos\",\"YPos\",";
    fx.write("lms_1.ptf", ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                                    header, "1,1,5,100,40,", "1,1,6,140,40,", "5);"}));
    // Present but not a table file, to make the load for map 3 fail.
    fx.write("lms_3.ptf", "garbage");
    QVERIFY(fx.dm.LoadLineMapStations(1));
    QCOMPARE(fx.dm.cdsLineMapStations.rowCount(), 2);

    // A map without its file has no stations.
    QVERIFY(fx.dm.LoadLineMapStations(2));
    QVERIFY(fx.dm.cdsLineMapStations.isEmpty());

    // Map 1 is reloaded so that the failing load below has rows it must not keep.
    QVERIFY(fx.dm.LoadLineMapStations(1));
    const Result unreadable = fx.dm.LoadLineMapStations(3);
    QVERIFY(!unreadable);
    // The failure names the full path of the unreadable file.
    QCOMPARE(unreadable.messages, QStringList{QStringLiteral("Error loading the file %1!").arg(fx.path("lms_3.ptf"))});
    QVERIFY(fx.dm.cdsLineMapStations.isEmpty());
    // The table is emptied, but the unreadable file is left untouched.
    QCOMPARE(fx.read("lms_3.ptf"), QByteArray("garbage"));
}

void TstProjectLoad::newProjectStartsFromDefaults()
{
    Fixture fx;
    // 100 minutes differ from the defaults, so the check below shows the state follows the new
    // header rather than the old one.
    fx.write("a.ppr", projectHeader("Corvetta Rezo", "1.3", 100));
    fx.write("stations.ptf", stationsFile({"1,\"Nord\","}));
    QVERIFY(fx.open(fx.path("a.ppr")));
    // Taken after the open, so any change seen later would come from NewProject.
    const auto before = snapshot(fx.dir.path());

    QCOMPARE(fx.dm.NewProject().messages, QStringList());
    QCOMPARE(fx.dm.cdsProject.rowCount(), 1);
    QCOMPARE(fx.dm.state.maxDriveMinutes, fx.dm.cdsProject.intValue(0, "MaxDriveMinutes"));
    QCOMPARE(fx.dm.cdsPrefs.rowCount(), 1);
    QVERIFY(fx.dm.cdsStations.isEmpty());
    // Unlike opening, a new project leaves the map preferences empty.
    QVERIFY(fx.dm.cdsLineMapPrefs.isEmpty());
    QCOMPARE(snapshot(fx.dir.path()), before);

    // Without the installed defaults the user is told, and the tables stay empty.
    fx.dm.state.programDirectory = fx.path("nowhere");
    // The project message comes first and names the default header's full path under the program
    // folder.
    QCOMPARE(fx.dm.NewProject().messages,
             (QStringList{QStringLiteral("Project-file %1 not found").arg(fx.path("nowhere/default_project_kvx.ppr")),
                          "Preferences file (prefs.ptf) not found"}));
    // The previous project's header and prefs rows are dropped even though no defaults replaced
    // them.
    QVERIFY(fx.dm.cdsProject.isEmpty());
    QVERIFY(fx.dm.cdsPrefs.isEmpty());
}

// However a table of the catalogue is read again or replaced — by a project opened, by a
// table read afresh and put in its place, by an undo step's copy, by another table of the
// catalogue — it keeps naming its own file, so that its next save goes there.
void TstProjectLoad::everyTableKeepsItsFile()
{
    Fixture f;
    // Each table's file name and per-ID flag are recorded before any project is opened. The loop
    // below relies on allTables returning the tables in the same order, so that index i matches.
    QList<std::pair<QString, bool>> files;
    for (Table *t : f.dm.allTables())
        files.append({t->fileName(), t->hasFilePerId()});
    // The first table is the project header, which has no fixed file name.
    QCOMPARE(files.first().first, QString()); // the project file is named by the user
    // Every other name must contain an underscore or end in .ptf; the offending name is printed on
    // failure.
    for (qsizetype i = 1; i < files.size(); ++i)
        QVERIFY2(files[i].first.contains(QLatin1Char('_')) || files[i].first.endsWith(QLatin1String(".ptf")),
                 qPrintable(files[i].first));

    // A project kept in the source tree, opened in place.
    const QString dir = testSourceDir() + QStringLiteral("/storage/fixtures/check_town");
    QVERIFY(f.open(dir + QStringLiteral("/town.ppr")));
    // Loading map 1 ensures the per-map tables have been filled too.
    f.dm.LoadLineMapStations(1);
    f.dm.LoadLineMapStationPrefs(1);
    f.dm.LoadLineMapMultiStationPrefs(1);
    const QString stationsFile = dir + QStringLiteral("/stations.ptf");
    const QList<Table *> tables = f.dm.allTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        Table &t = *tables[i];
        // Compares against the name recorded before opening and warns with the table's name and
        // the step that changed it.
        const auto keeps = [&](const char *how) {
            const bool same = t.fileName() == files[i].first && t.hasFilePerId() == files[i].second;
            if (!same)
                qWarning("%s lost its file after %s: '%s'", qPrintable(t.name()), how, qPrintable(t.fileName()));
            return same;
        };
        QVERIFY(keeps("opening the project"));
        Table fresh(t.name(), t.fields(), t.sortOrders());
        // Copy-assigning a freshly built table with the same schema must not replace the target's
        // file name.
        t = fresh;
        QVERIFY(keeps("taking a table read afresh"));
        // The same check for move assignment.
        t = Table(t.name(), t.fields(), t.sortOrders());
        QVERIFY(keeps("taking a table read afresh (moved)"));
        // Copy construction carries the file name along, as the next line checks.
        const Table undoStep = t;
        QCOMPARE(undoStep.fileName(), files[i].first);
        t = undoStep;
        QVERIFY(keeps("taking an undo step's copy"));
        Table &other = *tables[(i + 1) % tables.size()];
        // Two swaps restore both tables, and each must end up naming its own file again.
        std::swap(t, other);
        std::swap(t, other);
        QVERIFY(keeps("a swap with another table"));
        // Return values are ignored: many tables do not match the columns of stations.ptf. Only
        // the kept file name is checked.
        LoadTableFromPTF(stationsFile, t);
        MergeTableFromPTF(stationsFile, t, {});
        QVERIFY(keeps("reading a file"));
        LoadTableSchemaFromPTF(stationsFile, t);
        QVERIFY(keeps("reading a file with its columns"));
        // Assigns the next table in the catalogue; for the last table, that is the first one.
        t = other;
        QVERIFY(keeps("taking another table of the catalogue"));
    }
}

// Provides main with a non-GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstProjectLoad)
#include "tst_project_load.moc"
