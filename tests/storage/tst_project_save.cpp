/*
 * Tests how project files are written. It covers creating a project, rewriting the project header
 * only once per run, the row order each save routine writes, the generated web loader page, and
 * how failed writes are reported. Each test fills tables through a Fixture and calls a Tdm1 save
 * routine. It then reads the result back, either as raw bytes or through readBack, which parses a
 * file into an emptied copy of a table's schema. Failures are provoked by putting a plain file
 * where a folder is expected, so the system reason is "Not a directory".
 */
#include "storage/networkrows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

Table readBack(const Table &schema, const QString &path)
{
    // The copy supplies the fields and sort orders, and clearing it leaves only the rows read from
    // the file. The load result is ignored, so a failed read gives an empty table, which the
    // row-count checks catch.
    Table t = schema;
    t.clear();
    LoadTableFromPTF(path, t);
    return t;
}

// The address in the frame of a web loader page, as a browser reads the attribute.
QString frameAddress(const QByteArray &page)
{
    const QString text = QString::fromUtf8(page);
    // The capture stops at the first literal quote. A quote escaped as &quot; inside the address
    // therefore stays in the capture, to be decoded below.
    const QRegularExpression frame(QStringLiteral("<frame src=\"([^\"]*)\" name=\"Corvetta Anwendungen\""));
    const auto m = frame.match(text);
    // No frame gives an empty string, which then fails the URL validity check.
    if (!m.hasMatch())
        return QString();
    QString address = m.captured(1);
    address.replace(QLatin1String("&quot;"), QLatin1String("\""));
    address.replace(QLatin1String("&lt;"), QLatin1String("<"));
    address.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // &amp; is decoded last. Decoding it first would turn "&amp;quot;" into "&quot;" and then into
    // a quote, decoding twice.
    address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return address;
}

} // namespace

class TstProjectSave : public QObject {
    Q_OBJECT
private slots:
    void createProjectWritesThreeFiles();
    void failedCreateKeepsOnlyAProjectFileOfItsOwn_data();
    void failedCreateKeepsOnlyAProjectFileOfItsOwn();
    void headerRewrittenOncePerRun();
    void failedHeaderIsTriedAgain();
    void saveRoutineOrders_data();
    void saveRoutineOrders();
    void webLoaderPage();
    void webLoaderWithHostileFolderName();
    void failedWritesReportAndKeepNothingHalf();
};

void TstProjectSave::createProjectWritesThreeFiles()
{
    Fixture fx;
    const QString path = fx.path("tram.ppr");
    // Taken one second early because LastSave has only whole seconds; truncation could otherwise
    // place it before this moment.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Result created = fx.dm.createProject(path);
    QVERIFY(created);
    QCOMPARE(created.messages, QStringList());

    // Sorted by name, exactly these three files and no others.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"prefs.ptf", "tram.ppr", "webloader.htm"}));
    QCOMPARE(fx.dm.state.projectFilePath, path);
    QCOMPARE(fx.dm.state.projectDirectory, fx.dir.path());
    // The flag is set, so later saves in this run leave the header alone (see
    // headerRewrittenOncePerRun).
    QVERIFY(fx.dm.state.projectHeaderWritten);

    const Table header = readBack(fx.dm.cdsProject, path);
    QCOMPARE(header.rowCount(), 1);
    QCOMPARE(header.textValue(0, "DataStandard"), QStringLiteral("Kestrova Pro"));
    QCOMPARE(header.textValue(0, "DataVersion"), QStringLiteral("1.0.1"));
    QCOMPARE(header.textValue(0, "PTFVersion"), QStringLiteral("1.0"));
    QCOMPARE(header.textValue(0, "ProgName"), QStringLiteral("Corvetta Rezo"));
    QCOMPARE(header.textValue(0, "ProgVersion"), QStringLiteral("1.3"));
    QVERIFY(!header.textValue(0, "ProgType").isEmpty());
    // ProgType must be present and at most 20 characters long.
    QVERIFY(header.textValue(0, "ProgType").size() <= 20);
    QCOMPARE(header.intValue(0, "MaxDriveMinutes"), fx.dm.state.maxDriveMinutes);
    const QDateTime lastSave =
        QDateTime::fromString(header.textValue(0, "LastSave"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(lastSave.isValid(), qPrintable(header.textValue(0, "LastSave")));
    QVERIFY(lastSave >= before && lastSave <= QDateTime::currentDateTime());
    // A freshly written header must not trigger the ANSI question when the project is opened
    // again.
    QVERIFY(!Tdm1::needsAnsiConversion(header.textValue(0, "ProgVersion"), header.textValue(0, "ProgName")));

    const Table prefs = readBack(fx.dm.cdsPrefs, fx.path("prefs.ptf"));
    QCOMPARE(prefs.rowCount(), 1);
    QCOMPARE(prefs.textValue(0, "ProjectName"), QStringLiteral("tram.ppr"));
}

// What the main window shows after New: the project is open at its first two steps when the
// project file was written, whatever else failed; without a project file of its own (none
// written, or one in the way left as it was) no project is open.
void TstProjectSave::failedCreateKeepsOnlyAProjectFileOfItsOwn_data()
{
    // "plain" is special-cased: it is made as a file, so "plain/x" cannot be created. The other
    // names are made as folders.
    QTest::addColumn<QString>("folderInTheWay"); // made before creating, relative to the folder
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("open");
    QTest::newRow("all written") << QString() << "tram.ppr" << true << true;
    QTest::newRow("prefs.ptf cannot be written") << "prefs.ptf"
                                                 << "tram.ppr" << false << true;
    QTest::newRow("webloader.htm cannot be written") << "webloader.htm"
                                                     << "tram.ppr" << false << true;
    QTest::newRow("a folder in the project file's place") << "tram.ppr"
                                                          << "tram.ppr" << false << false;
    QTest::newRow("no folder for the project") << "plain"
                                               << "plain/x/tram.ppr" << false << false;
}

void TstProjectSave::failedCreateKeepsOnlyAProjectFileOfItsOwn()
{
    QFETCH(QString, folderInTheWay);
    QFETCH(QString, projectFile);
    QFETCH(bool, written);
    QFETCH(bool, open);
    Fixture fx;
    if (folderInTheWay == QLatin1String("plain"))
        fx.write(folderInTheWay, "a file, not a folder");
    else if (!folderInTheWay.isEmpty())
        QVERIFY(QDir(fx.dir.path()).mkdir(folderInTheWay));

    const ResultOf<ProjectWindowState> created = fx.dm.createProject(fx.path(projectFile));
    // Success means every file was written, and exactly then are there no messages.
    QCOMPARE(created.ok, written);
    QCOMPARE(created.messages.isEmpty(), written);
    // The message names the file that could not be written.
    if (!folderInTheWay.isEmpty() && folderInTheWay != QLatin1String("plain") && folderInTheWay != projectFile)
        QVERIFY2(created.message().contains(folderInTheWay), qPrintable(created.message()));
    QCOMPARE(created.value.projectOpen, open);
    // An open project keeps its path; a failed one leaves the path empty.
    QCOMPARE(fx.dm.state.projectFilePath.isEmpty(), !open);
    if (open) {
        QCOMPARE(created.value.title, QStringLiteral("Corvetta Rezo – tram.ppr"));
        QCOMPARE(created.value.steps, (std::array<bool, 5>{true, true, false, false, false}));
    } else {
        // A project that is not open shows the default window state.
        QCOMPARE(created.value, ProjectWindowState());
    }
}

void TstProjectSave::headerRewrittenOncePerRun()
{
    Fixture fx;
    QVERIFY(fx.dm.createProject(fx.path("a.ppr")));
    // After creation the header counts as written for this run.
    fx.write("a.ppr", "left alone");
    // appendLineMap adds one line-map row for saveLineMaps to write.
    appendLineMap(fx.dm, {1, "Netz"});
    QVERIFY(fx.dm.saveLineMaps());
    QCOMPARE(fx.read("a.ppr"), QByteArray("left alone"));

    // A later run: the first refreshing write rewrites the header, the next ones do not.
    Fixture run;
    run.openEmpty();
    run.dm.cdsProject.appendValues({{"ProgName", "Corvetta Rezo"}, {"ProgVersion", "1.3"}, {"MaxDriveMinutes", 33}});
    // The state's value is what the rewritten header must carry.
    run.dm.state.maxDriveMinutes = 33;
    // Writes that do not refresh the header leave it alone.
    QVERIFY(SaveTableToPTF(run.path("stations.ptf"), run.dm.cdsStations));
    QVERIFY(!QFileInfo::exists(run.path("test.ppr")));
    appendLineGraphic(run.dm, {.LineID = 1, .ColorRed = 255});
    // The first refreshing save of this run writes the header.
    QVERIFY(run.dm.saveLineGraphic());
    const Table header = readBack(run.dm.cdsProject, run.path("test.ppr"));
    QCOMPARE(header.intValue(0, "MaxDriveMinutes"), 33);
    QVERIFY(run.dm.state.projectHeaderWritten);
    // Overwritten so that the next two saves can be shown to leave it alone.
    run.write("test.ppr", "second");
    QVERIFY(run.dm.saveLineGraphic());
    QVERIFY(run.dm.saveLineMapStations(4));
    QCOMPARE(run.read("test.ppr"), QByteArray("second"));
}

void TstProjectSave::failedHeaderIsTriedAgain()
{
    Fixture fx;
    fx.openEmpty();
    fx.write("blocker", "a file, not a folder");
    const QString goodPath = fx.dm.state.projectFilePath;
    // A path under a plain file, so the header write fails with "Not a directory".
    fx.dm.state.projectFilePath = fx.path("blocker/test.ppr");
    const Result saved = fx.dm.saveLineMaps();
    // The table save still counts as success; the header failure is only reported as a message.
    QVERIFY(saved); // the table file itself was written
    QCOMPARE(saved.messages,
             QStringList{
                 QStringLiteral("Error saving the project file %1: Not a directory").arg(fx.path("blocker/test.ppr"))});
    // The flag stays unset after the failure, which is why the next save tries the header again.
    QVERIFY(!fx.dm.state.projectHeaderWritten);

    fx.dm.state.projectFilePath = goodPath;
    QVERIFY(fx.dm.saveLineMaps());
    QVERIFY(fx.dm.state.projectHeaderWritten);
    QVERIFY(QFileInfo::exists(goodPath));
}

void TstProjectSave::saveRoutineOrders_data()
{
    using Save = std::function<Result(Tdm1 &)>;
    using Tab = std::function<Table &(Tdm1 &)>;
    QTest::addColumn<Save>("save");
    QTest::addColumn<Tab>("table");
    QTest::addColumn<QString>("file");
    // An empty order means the file must keep whatever order the caller set before saving.
    QTest::addColumn<QString>("order"); // the order the file is written in; empty: as the caller left it

    QTest::newRow("station texts") << Save([](Tdm1 &d) { return d.saveLineMapStationPrefs(5); })
                                   << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapIndividualStationPrefs; })
                                   << "lmisp_5.ptf"
                                   << "idxLineIDTypeValue";
    QTest::newRow("transfer texts") << Save([](Tdm1 &d) { return d.saveLineMapMultiStationPrefs(5); })
                                    << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapIndividualMultiStationPrefs; })
                                    << "lmimsp_5.ptf"
                                    << "idxStationID";
    QTest::newRow("text visible") << Save([](Tdm1 &d) { return d.saveLineMapLineTextVisible(); })
                                  << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLineTextVisible; })
                                  << "line_map_line_text_visible.ptf"
                                  << "idxMapLine";
    QTest::newRow("text color") << Save([](Tdm1 &d) { return d.saveLineMapLineTextColor(); })
                                << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLineTextColor; })
                                << "line_map_line_text_color.ptf"
                                << "idxMapLine";
    QTest::newRow("text offset") << Save([](Tdm1 &d) { return d.saveLineMapLineTextOffset(); })
                                 << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLineTextOffset; })
                                 << "line_map_line_text_offset.ptf"
                                 << "idxMapLine";
    QTest::newRow("map stations") << Save([](Tdm1 &d) { return d.saveLineMapStations(5); })
                                  << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapStations; }) << "lms_5.ptf"
                                  << "";
    QTest::newRow("new stations") << Save([](Tdm1 &d) { return d.saveNewStations(); })
                                  << Tab([](Tdm1 &d) -> Table & { return d.cdsNewStations; }) << "newstations.ptf"
                                  << "";
    QTest::newRow("line stations") << Save([](Tdm1 &d) { return d.saveLineStations(); })
                                   << Tab([](Tdm1 &d) -> Table & { return d.cdsLineStations; }) << "line_stations.ptf"
                                   << "";
    QTest::newRow("line graphic") << Save([](Tdm1 &d) { return d.saveLineGraphic(); })
                                  << Tab([](Tdm1 &d) -> Table & { return d.cdsLineGraphic; }) << "line_graphic.ptf"
                                  << "";
    QTest::newRow("maps") << Save([](Tdm1 &d) { return d.saveLineMaps(); })
                          << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMaps; }) << "line_maps.ptf"
                          << "";
    QTest::newRow("map prefs") << Save([](Tdm1 &d) { return d.saveLineMapPrefs(); })
                               << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapPrefs; }) << "line_map_prefs.ptf"
                               << "";
    QTest::newRow("map lines") << Save([](Tdm1 &d) { return d.saveLineMapLines(); })
                               << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLines; }) << "line_map_lines.ptf"
                               << "";
    QTest::newRow("sections") << Save([](Tdm1 &d) { return d.saveLineMapLineSections(); })
                              << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLineSections; })
                              << "line_map_line_sections.ptf"
                              << "";
    QTest::newRow("intersections") << Save([](Tdm1 &d) { return d.saveLineMapLineConnections(); })
                                   << Tab([](Tdm1 &d) -> Table & { return d.cdsLineMapLineConnections; })
                                   << "line_map_line_intersections.ptf"
                                   << "";
    QTest::newRow("prefs") << Save([](Tdm1 &d) { return d.savePrefs(); })
                           << Tab([](Tdm1 &d) -> Table & { return d.cdsPrefs; }) << "prefs.ptf"
                           << "";
}

void TstProjectSave::saveRoutineOrders()
{
    using Save = std::function<Result(Tdm1 &)>;
    using Tab = std::function<Table &(Tdm1 &)>;
    QFETCH(Save, save);
    QFETCH(Tab, table);
    QFETCH(QString, file);
    QFETCH(QString, order);

    Fixture fx;
    fx.openEmpty();
    // The returned reference lets the rows below go straight into the table that this row's
    // routine saves.
    Table &t = table(fx.dm);
    // The first field rises from row to row, every other one falls, so that an order on the
    // first field and an order on any other one write the rows differently.
    for (int i = 3; i >= 1; --i) {
        Row row = t.newRow();
        for (int f = 0; f < t.fieldCount(); ++f) {
            const int v = f == 0 ? i : 10 - i;
            // Text fields get the number as a string, such as "7"; other fields get the integer.
            t.set(row, f, t.fields()[f].kind == FieldKind::Text ? QVariant(QString::number(v)) : QVariant(v));
        }
        QVERIFY(t.append(row));
    }
    // The order a caller may have left: one not led by the first field, else none.
    QString callersOrder;
    // The last sort order not led by the first field wins. If there is none, the empty name is
    // set.
    for (const SortOrder &o : t.sortOrders())
        if (o.keys.first() != t.fields().first().name)
            callersOrder = o.name;
    t.setSortOrder(callersOrder);

    QVERIFY(save(fx.dm));
    Table expected = t;
    // The expected bytes use the routine's own order when the row names one, otherwise the
    // caller's.
    expected.setSortOrder(order.isEmpty() ? callersOrder : order);
    QCOMPARE(fx.read(file), ptfBytes(expected));
    // Every save routine also writes the project header, since this is the first refreshing write
    // of the run.
    QVERIFY(fx.dm.state.projectHeaderWritten);
    QVERIFY(QFileInfo::exists(fx.dm.state.projectFilePath));
}

void TstProjectSave::webLoaderPage()
{
    Fixture fx;
    fx.openEmpty();
    // A fixed program folder makes the page match the stored fixture byte for byte.
    fx.dm.state.programDirectory = QStringLiteral("/opt/corvetta/share/corvetta");
    QVERIFY(fx.dm.WriteWebLoader());
    QFile fixture(testSourceDir() + QStringLiteral("/storage/fixtures/webloader.htm"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray expected = fixture.readAll();
    // The placeholder is filled with the project folder's path minus its first character.
    expected.replace("@PROJECT@", fx.dir.path().mid(1).toUtf8());
    QCOMPARE(fx.read("webloader.htm"), expected);
}

void TstProjectSave::webLoaderWithHostileFolderName()
{
    Fixture fx;
    // The folder name holds a quote, an ampersand, angle brackets, a hash and a percent sequence.
    // Each of these would break the attribute or the URL if copied in unescaped.
    const QString folder = fx.path(QStringLiteral("a\"b&c <x>#1%41"));
    QVERIFY(QDir().mkpath(folder));
    fx.dm.state.projectDirectory = folder;
    // The program folder gets an ampersand and quotes too, because it forms the viewer part of the
    // address.
    fx.dm.state.programDirectory = fx.path(QStringLiteral("prog & \"co\""));
    QVERIFY(fx.dm.WriteWebLoader());
    QFile written(folder + "/webloader.htm");
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray page = written.readAll();
    QFile fixture(testSourceDir() + QStringLiteral("/storage/fixtures/webloader.htm"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // No quote from a folder name reaches the page: it has the quotes of the plain page only.
    QCOMPARE(page.count('"'), fixture.readAll().count('"'));
    // The page keeps its 14 CR LF line breaks.
    QCOMPARE(page.count("\r\n"), 14);

    // The address leads to the viewer, and its query names exactly the project folder.
    const QUrl address(frameAddress(page), QUrl::StrictMode);
    QVERIFY2(address.isValid(), qPrintable(frameAddress(page)));
    // The address must lead to the viewer file as resolved under the program folder.
    QCOMPARE(address.toLocalFile(), fx.dm.programFile(QStringLiteral("CorvettaView/index.htm")));
    const QUrlQuery query(address);
    QCOMPARE(query.queryItems().size(), 1);
    // Fully decoded, the single query value is itself a file URL whose local path is the project
    // folder with a trailing slash.
    const QString value = query.queryItemValue(QStringLiteral("publicsql_path"), QUrl::FullyDecoded);
    QCOMPARE(QUrl(value).toLocalFile(), folder + QLatin1Char('/'));
}

void TstProjectSave::failedWritesReportAndKeepNothingHalf()
{
    Fixture fx;
    fx.write("blocker", "a file, not a folder");
    // The project folder is a plain file, so every write below fails with "Not a directory".
    fx.dm.state.projectDirectory = fx.path("blocker");
    fx.dm.state.projectFilePath = fx.path("blocker/p.ppr");
    fx.dm.cdsPrefs.appendValues({{"ProjectName", "p.ppr"}});

    const Result prefs = fx.dm.savePrefs();
    QVERIFY(!prefs);
    // savePrefs is the one routine that words its own message, naming the file and the system's
    // reason.
    QCOMPARE(prefs.messages, QStringList{"Error saving the preferences file prefs.ptf: Not a directory"});
    // The other routines report nothing of their own: they give the system's reason for the
    // caller's words.
    for (const Result &r : {fx.dm.saveLineMaps(), fx.dm.saveLineMapStations(1), fx.dm.WriteWebLoader()}) {
        QVERIFY(!r);
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.reason, QStringLiteral("Not a directory"));
    }
    // Still unset, since none of the failed saves wrote the header.
    QVERIFY(!fx.dm.state.projectHeaderWritten);
    const Result header = fx.dm.WriteProjectHeader();
    QVERIFY(!header);
    QCOMPARE(
        header.messages,
        QStringList{QStringLiteral("Error saving the project file %1: Not a directory").arg(fx.path("blocker/p.ppr"))});
    // Creating a project inside the plain file fails as well.
    QVERIFY(!fx.dm.createProject(fx.path("blocker/q.ppr")));
    QCOMPARE(fx.read("blocker"), QByteArray("a file, not a folder"));
    // With hidden files included, the blocker is the only file left, so no partial or temporary
    // file remains.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"blocker"});
}

// The same non-GUI main and moc include as the load tests.
QTEST_GUILESS_MAIN(TstProjectSave)
#include "tst_project_save.moc"
