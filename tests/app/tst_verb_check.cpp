/*
 * Runs the check and arrange-names verbs inside the test process on a fresh copy of a small town
 * project, and compares their printed output and exit status. Each test builds its own TownCopy,
 * which copies the fixture files into a temporary folder, and may overwrite one table through
 * write() before running a verb. Status 0 means nothing is wrong. Status 1 means problems or
 * collisions were found, or the named map does not exist. Status 2 covers usage errors and a
 * project file that cannot be read.
 */
#include "app/commandline.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Runs a verb with these arguments in this process.
VerbRun runVerb(int (*verb)(const QStringList &), const QStringList &args)
{
    // args is captured by reference, so the verb has to run before this function returns.
    return corvetta::test::runVerb([verb, &args] { return verb(args); });
}

VerbRun runCheck(const QStringList &args)
{
    return runVerb(runCheckVerb, args);
}

// A copy of the small town project, which the opening may write to. Its names collide with
// nothing, as they stand in lmisp_1.ptf and line_map_line_text_offset.ptf.
struct TownCopy {
    // Removed together with the TownCopy, so every test starts from the untouched fixture.
    QTemporaryDir dir;
    TownCopy()
    {
        const QDir source(testSourceDir() + QStringLiteral("/storage/fixtures/check_town"));
        // Only the files at the top of the fixture folder are copied; subfolders are not.
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), path(name));
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QString project() const { return path(QStringLiteral("town.ppr")); }
    // Replaces a table of the copy with the given rows. If the file cannot be opened, nothing is
    // written.
    void write(const QString &name, const QStringList &lines) const
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(ptfLines(lines));
    }
};

// The two header lines every table written by these tests starts with.
const QString kHead1 = QStringLiteral("/* Portable Table Format 1.0 */");
const QString kHead2 = QStringLiteral("porTables[porTables.length] = new Array(");

} // namespace

class TstVerbCheck : public QObject {
    Q_OBJECT
private slots:
    void cleanProjectPasses();
    void problemsPrintFileAndRow_data();
    void problemsPrintFileAndRow();
    void oldProjectAsksForConversion_data();
    void oldProjectAsksForConversion();
    void usageErrors_data();
    void usageErrors();
    void unreadableProjectFileIsNotOpened();
    void collidingNamesAreWarnings();
    void arrangeNames();
    void arrangeNamesUsage_data();
    void arrangeNamesUsage();
};

void TstVerbCheck::cleanProjectPasses()
{
    TownCopy town;
    const VerbRun run = runCheck({town.project()});
    QCOMPARE(run.out, QStringLiteral("No problems found.\n"));
    QCOMPARE(run.status, 0);
}

void TstVerbCheck::problemsPrintFileAndRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    QTest::newRow("gap in a line") << "line_stations.ptf"
                                   << QStringList{kHead1,   kHead2,   "\"LineID\",\"LineStationNumber\",\"StationID\",",
                                                  "1,1,1,", "1,2,2,", "1,4,3,",
                                                  "2,1,3,", "2,2,2,", "3);"}
                                   << "line_stations.ptf, row 3: LineStationNumber 4 of line 1 breaks the run 1, 2, 3, "
                                      "... (3 expected)\n1 problem found.\n";
    // Moving station 2 off its section also produces one name-collision warning. That warning is
    // counted apart from the problems.
    QTest::newRow("station beside its section")
        << "lms_1.ptf"
        << QStringList{kHead1,         kHead2,         "\"LineID\",\"LineSectionID\",\"StationID\",\"XPos\",\"YPos\",",
                       "1,1,1,20,20,", "1,1,2,80,25,", "1,2,3,120,60,",
                       "5);"}
        << "lms_1.ptf, row 2: station 2 at (80, 25) is not on section 1 of line 1\n"
           "Warning: line map Centre: Market touches line 1.\n"
           "1 problem found.\n"
           "1 name collides on the line maps (warnings; corvetta arrange-names places them free).\n";
    // The opening's own messages are printed as they are shown and count as problems.
    QTest::newRow("unreadable stations") << "stations.ptf"
                                         << QStringList{kHead1,           kHead2,           "\"ID\",\"Station\",",
                                                        "1,\"Harbour\",", "x2,\"Market\",", "2);"}
                                         << "";
}

void TstVerbCheck::problemsPrintFileAndRow()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    TownCopy town;
    town.write(file, lines);
    const VerbRun run = runCheck({town.project()});
    if (expected.isEmpty()) {
        // No exact text is expected here. The opening's message comes first and the problem count
        // last, and the count is plural.
        QVERIFY2(run.out.startsWith(QStringLiteral("Station-file stations.ptf not found\n")), qPrintable(run.out));
        QVERIFY2(run.out.endsWith(QStringLiteral(" problems found.\n")), qPrintable(run.out));
    } else {
        QCOMPARE(run.out, expected);
    }
    QCOMPARE(run.status, 1);
}

void TstVerbCheck::oldProjectAsksForConversion_data()
{
    QTest::addColumn<bool>("convert");
    QTest::addColumn<int>("status");
    // Without --convert the project is converted in memory only: checked, and the conversion
    // it still needs is its one problem.
    QTest::newRow("in memory") << false << 1;
    QTest::newRow("--convert") << true << 0;
}

void TstVerbCheck::oldProjectAsksForConversion()
{
    QFETCH(bool, convert);
    QFETCH(int, status);
    TownCopy town;
    // Overwrites the project file with an older header. The check below compares the file byte for
    // byte.
    town.write("town.ppr",
               {kHead1, kHead2,
                "\"DataStandard\",\"DataVersion\",\"PTFVersion\",\"ProgName\",\"ProgVersion\",\"ProgType\","
                "\"MaxDriveMinutes\",\"LastSave\",",
                "\"Kestrova Pro\",\"1.0.1\",\"1.0\",\"Corvetta\",\"1.2\",\"\",720,\"2010-01-01 10:00:00\",", "8);"});
    QFile project(town.project());
    QVERIFY(project.open(QIODevice::ReadOnly));
    // The file as written, kept to prove that a run without --convert leaves it unchanged.
    const QByteArray header = project.readAll();
    project.close();
    QStringList args{town.project()};
    if (convert)
        args.append(QStringLiteral("--convert"));
    const VerbRun run = runCheck(args);
    if (convert) {
        QVERIFY2(run.out.startsWith(QStringLiteral("Question: ANSI conversion to Unicode and load project?")),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("\n-> Yes\n")), qPrintable(run.out));
    } else {
        QCOMPARE(run.out, Tdm1::convertedInMemoryNote() + QStringLiteral("\n1 problem found.\n"));
        QVERIFY(project.open(QIODevice::ReadOnly));
        QCOMPARE(project.readAll(), header);
    }
    QCOMPARE(run.status, status);
    // A backup of stations.ptf appears only when the conversion was written to disk.
    QCOMPARE(QFile::exists(town.path("stations.ptf.bak1")), convert);
}

void TstVerbCheck::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no project") << QStringList();
    QTest::newRow("only the option") << QStringList{"--convert"};
    QTest::newRow("two projects") << QStringList{"a.ppr", "b.ppr"};
    QTest::newRow("unknown option") << QStringList{"a.ppr", "--fix"};
    // A project file that does not exist is a usage error as well, with status 2.
    QTest::newRow("missing project file") << QStringList{"/nonexistent/town.ppr"};
}

void TstVerbCheck::usageErrors()
{
    QFETCH(QStringList, args);
    const VerbRun run = runCheck(args);
    QCOMPARE(run.status, 2);
    // Usage errors print nothing on standard output; their message goes to standard error under
    // the verb's prefix.
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.startsWith(QStringLiteral("corvetta check: ")));
}

void TstVerbCheck::unreadableProjectFileIsNotOpened()
{
    TownCopy town;
    QFile f(town.project());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a table file\n");
    f.close();
    const VerbRun run = runCheck({town.project()});
    // Unlike a usage error, this message is printed on standard output, though the status is still
    // 2.
    QCOMPARE(run.out, QStringLiteral("Project-file %1 not found\n").arg(town.project()));
    QCOMPARE(run.status, 2);
}

// Without its text rows the town's names sit on their line and on the labels: check says so,
// and the project stays clean.
void TstVerbCheck::collidingNamesAreWarnings()
{
    TownCopy town;
    QVERIFY(QFile::remove(town.path("lmisp_1.ptf")));
    QVERIFY(QFile::remove(town.path("line_map_line_text_offset.ptf")));
    const VerbRun run = runCheck({town.project()});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Five warnings, then the "no problems" line, then the collision summary: 7 non-empty lines.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.first(), QStringLiteral("Warning: line map Centre: Harbour touches line 1, its own symbol and the "
                                           "label of line 1 at its start."));
    QCOMPARE(lines.at(5), QStringLiteral("No problems found."));
    QVERIFY(lines.at(6).startsWith(QStringLiteral("5 names collide on the line maps (warnings")));
}

// --report lists and changes nothing; arranging writes the rows; then all is free.
void TstVerbCheck::arrangeNames()
{
    TownCopy town;
    QVERIFY(QFile::remove(town.path("lmisp_1.ptf")));
    QVERIFY(QFile::remove(town.path("line_map_line_text_offset.ptf")));
    // The project file is read before any run, to show later that --report left it untouched.
    const QByteArray project = [&] {
        QFile f(town.project());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    VerbRun run = runVerb(runArrangeNamesVerb, {town.project(), "--map", "Centre", "--report"});
    // --report exits with 1 while names collide, and writes neither lmisp_1.ptf nor the images
    // folder.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.out.startsWith(QStringLiteral("Harbour touches line 1,")), qPrintable(run.out));
    QVERIFY(run.out.endsWith(QStringLiteral("\n5 names collide.\n")));
    QVERIFY(!QFile::exists(town.path("lmisp_1.ptf")));
    QVERIFY(!QDir(town.path("images")).exists());
    QFile unchanged(town.project());
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), project);

    // "--map=1" selects the same map by its number, in the joined option form.
    run = runVerb(runArrangeNamesVerb, {town.project(), "--map=1"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Line map Centre: 5 of 5 names and labels collided; 5 were placed anew.\n"
                                     "Now no name collides with anything.\n"));
    QVERIFY(QFile::exists(town.path("lmisp_1.ptf")));
    QVERIFY(QFile::exists(town.path("images/line_map_1.jpg")));

    // Options may come before the project. After arranging, the report finds nothing and check is
    // clean again.
    run = runVerb(runArrangeNamesVerb, {"--report", "--map", "Centre", town.project()});
    QCOMPARE(run.out, QStringLiteral("No name collides with anything.\n"));
    QCOMPARE(run.status, 0);
    QCOMPARE(runCheck({town.project()}).out, QStringLiteral("No problems found.\n"));
}

void TstVerbCheck::arrangeNamesUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("no map") << QStringList{"PROJECT"} << 2 << "no map given";
    QTest::newRow("map without name") << QStringList{"PROJECT", "--map"} << 2 << "--map needs a value";
    QTest::newRow("unknown option") << QStringList{"PROJECT", "--map", "1", "--all"} << 2 << "unknown option --all";
    QTest::newRow("map the project lacks")
        << QStringList{"PROJECT", "--map", "Harbour"} << 1 << "the project has no line map \"Harbour\"";
    QTest::newRow("no project") << QStringList{"--map", "1"} << 2 << "no project file given";
}

void TstVerbCheck::arrangeNamesUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, error);
    TownCopy town;
    // The placeholder stands for the copy's path, which exists only once the TownCopy is built.
    args.replaceInStrings(QStringLiteral("PROJECT"), town.project());
    const VerbRun run = runVerb(runArrangeNamesVerb, args);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(QStringLiteral("corvetta arrange-names: ") + error), qPrintable(run.err));
    // A failed run must not create the images folder.
    QVERIFY(!QDir(town.path("images")).exists());
}

QTEST_MAIN(TstVerbCheck)
#include "tst_verb_check.moc"
