/*
 * Runs the layout command-line verb in this process against a small project saved to disk, and
 * checks its exit codes, what it prints and what it leaves in the project. LayoutProject builds
 * the project through the fixture's data module and saves every table the map needs before a test
 * calls the verb. layoutVerb swaps the process's standard output and error for temporary files
 * around one call of runLayoutVerb. A bad command line is expected to end with exit code 2 and the
 * usage text, and a failure on a valid command line with exit code 1.
 */
#include "../linemap/render/mapbuilder.h"
#include "app/commandline.h"
#include "linemap/geometry/integrity.h"
#include "testsupport.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project on disk with a hand-drawn map "Town" (ID 1): two lines crossing at a station.
struct LayoutProject : Fixture {
    // Bound to dm; the station positions it gathers in rows.stations are what the last save in the
    // constructor writes.
    MapBuilder map{dm};
    LayoutProject()
    {
        openEmpty();
        dm.WriteProjectHeader();
        appendLineMap(dm, {1, QStringLiteral("Town")});
        AppendLineMapPrefs(dm, 1, TLineMapPrefs());
        // Five stations; station 2 is the crossing at (400, 300), where line A, level at y 300,
        // meets line B, upright at x 400.
        for (int s = 1; s <= 5; ++s)
            map.station(s, QStringLiteral("Stop %1").arg(s));
        map.line(1, QStringLiteral("A"), {{100, 300}, {700, 300}});
        map.line(2, QStringLiteral("B"), {{400, 40}, {400, 600}});
        // Each tuple is line, station, x, y: where that station sits on that line's drawn path.
        // Station 2 is placed once for each line.
        for (const auto &[line, s, x, y] : QList<std::tuple<int, int, int, int>>{{1, 1, 100, 300},
                                                                                 {1, 2, 400, 300},
                                                                                 {1, 3, 700, 300},
                                                                                 {2, 4, 400, 40},
                                                                                 {2, 2, 400, 300},
                                                                                 {2, 5, 400, 600}})
            map.place(line, s, x, y);
        // The stations' order along each line, numbered from 1: A runs 1, 2, 3 and B runs 4, 2, 5.
        for (const auto &[line, order] : QList<std::pair<int, QList<int>>>{{1, {1, 2, 3}}, {2, {4, 2, 5}}})
            for (int i = 0; i < order.size(); ++i)
                appendLineStation(dm, {line, i + 1, order[i]});
        // The verb reads the project from disk, so each table is written here; a table left
        // unsaved would be missing when the verb opens the file.
        dm.SaveStations();
        dm.SaveLines();
        dm.saveLineStations();
        dm.saveLineMaps();
        dm.saveLineMapPrefs();
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        dm.saveLineMapStations(1, map.rows.stations);
    }
    QString project() const { return path(QStringLiteral("test.ppr")); }
};

struct VerbResult {
    int exitCode = 0;
    QString out, err;
};

// Runs the verb in this process with its standard output and error caught in files.
VerbResult layoutVerb(const QStringList &args)
{
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        qFatal("no temporary file");
    // Flushing first sends anything still buffered to the real terminal; without it, earlier
    // output could end up in the capture.
    fflush(stdout);
    fflush(stderr);
    // The duplicates keep the original descriptors so they can be put back after the call.
    const int savedOut = dup(fileno(stdout)), savedErr = dup(fileno(stderr));
    dup2(out.handle(), fileno(stdout));
    dup2(err.handle(), fileno(stderr));
    VerbResult r;
    r.exitCode = runLayoutVerb(args);
    // Flushes again so the verb's buffered output reaches the files before the descriptors are
    // restored and the files are read.
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, fileno(stdout));
    dup2(savedErr, fileno(stderr));
    close(savedOut);
    close(savedErr);
    // Writing left both file positions at the end; without the seek, readAll would return nothing.
    out.seek(0);
    err.seek(0);
    r.out = QString::fromUtf8(out.readAll());
    r.err = QString::fromUtf8(err.readAll());
    return r;
}

} // namespace

class TestVerbLayout : public QObject {
    Q_OBJECT
private slots:
    void wrongArguments_data();
    void wrongArguments();
    void arrangesAMapAndPrintsItsId();
    void failuresSayWhy();
};

void TestVerbLayout::wrongArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("no project file given");
    QTest::newRow("no map") << QStringList{QStringLiteral("x.ppr")} << QStringLiteral("no map given");
    QTest::newRow("unknown source") << QStringList{QStringLiteral("x.ppr"), QStringLiteral("--map=1"),
                                                   QStringLiteral("--from"), QStringLiteral("air")}
                                    << QStringLiteral("--from knows geo and map");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("x.ppr"), QStringLiteral("--fast")}
                                    << QStringLiteral("unknown option --fast");
}

void TestVerbLayout::wrongArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const VerbResult r = layoutVerb(args);
    // Exit code 2 marks a bad command line, and each such error is expected to come with the usage
    // text.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("Usage: corvetta layout")));
}

void TestVerbLayout::arrangesAMapAndPrintsItsId()
{
    LayoutProject p;
    // With --stats, the first line is the ID of the new map: 2, since the project already holds
    // map 1. The figures follow it.
    VerbResult r =
        layoutVerb({p.project(), QStringLiteral("--map"), QStringLiteral("Town"), QStringLiteral("--stats")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("2\n")), qPrintable(r.out));
    for (const char *figure : {"bends per stretch:", "displacement:", "violations:          0",
                               "line crossings:", "positions:           on the map"})
        QVERIFY2(r.out.contains(QLatin1String(figure)), qPrintable(r.out));
    // By ID, a second time: a map of its own.
    r = layoutVerb({p.project(), QStringLiteral("--map=1")});
    // Arranging map 1 again adds map 3 instead of overwriting map 2. Without --stats only the ID
    // is printed.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("3\n"));
    // The project stays whole.
    Fixture check;
    // A fresh fixture reopens the saved file, so the checks see what the verb wrote and not the
    // state held in p.
    QVERIFY(check.open(p.project()));
    QCOMPARE(checkProjectIntegrity(check.dm).value, QStringList());
    // Map 3, the second arrangement, carries the "(arranged 2)" name the test expects.
    QCOMPARE(check.dm.LineMapIDByName(QStringLiteral("Town (arranged 2)")), 3);
}

void TestVerbLayout::failuresSayWhy()
{
    LayoutProject p;
    VerbResult r = layoutVerb({p.project(), QStringLiteral("--map"), QStringLiteral("Village")});
    // An unknown map name is a failure on a valid command line, so exit code 1 and not 2.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("no line map \"Village\"")), qPrintable(r.err));
    // The stations only have map positions, so --from geo fails, and standard output stays empty.
    r = layoutVerb({p.project(), QStringLiteral("--map"), QStringLiteral("Town"), QStringLiteral("--from"),
                    QStringLiteral("geo")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("has no geographic position")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // A project file that does not exist is also exit code 1, since the arguments themselves are
    // well formed.
    r = layoutVerb({p.path(QStringLiteral("missing.ppr")), QStringLiteral("--map"), QStringLiteral("Town")});
    QCOMPARE(r.exitCode, 1);
}

QTEST_MAIN(TestVerbLayout)
#include "tst_verb_layout.moc"
