/*
 * Runs the import verb in the test process on fixture feeds and checks what it reports on standard
 * error, its exit status and the files it leaves behind. The written project is then run through
 * check, and once through render. Every test works in its own QTemporaryDir. Status 0 is success,
 * even when no map could be drawn. Status 1 is a failure after the arguments were accepted. Status
 * 2 is a wrong argument list, after which nothing may appear in the working folder.
 */
#include "app/commandline.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Runs the import verb with these arguments in this process.
VerbRun import(const QStringList &args)
{
    // args is captured by reference, so the verb has to run before this function returns.
    return runVerb([&args] { return runImportVerb(args); });
}

VerbRun check(const QString &project)
{
    return runVerb([&project] { return runCheckVerb({project}); });
}

} // namespace

class TstVerbImport : public QObject {
    Q_OBJECT
private slots:
    void importThenCheckIsClean();
    void firstMapIsDrawnWithItsNamesFree();
    void expressFoldedAndPostsMerged();
    void mapTooLargeForTheBoundsIsRefusedWithItsReason();
    void wrongArgumentsExitWithTwo_data();
    void wrongArgumentsExitWithTwo();
    void failuresExitWithOneAndLeaveNothing();
};

void TstVerbImport::importThenCheckIsClean()
{
    QTemporaryDir dir;
    // The town folder does not exist yet; the import creates it.
    const QString project = QDir(dir.path()).filePath("town/town.ppr");
    const VerbRun imported =
        import({importFixture("town.zip"), "-o", project, "--route-types", "default,3", "--max-size", "1200x800"});
    QCOMPARE(imported.status, 0);
    // Nothing goes to standard output. Progress and the summary are written to standard error.
    QCOMPARE(imported.out, QString());
    QVERIFY2(imported.err.contains("Reading stop_times.txt\n"), qPrintable(imported.err));
    QVERIFY2(
        imported.err.contains("Imported 14 stations and 7 lines into " + QDir::toNativeSeparators(project) + ".\n"),
        qPrintable(imported.err));
    // The "Drawing the first map" step comes directly before the summary line.
    QVERIFY2(imported.err.contains("Drawing the first map\nImported 14"), qPrintable(imported.err));
    QVERIFY2(imported.err.contains("The map \"Imported map\" was drawn automatically: "), qPrintable(imported.err));

    // Names that found no free place are warnings only.
    const VerbRun checked = check(project);
    QVERIFY2(checked.out.contains(QStringLiteral("No problems found.\n")), qPrintable(checked.out));
    QCOMPARE(checked.status, 0);

    // The same place again only with --force; the project (without its name here) then gets
    // replaced whole.
    const QString again = QDir(dir.path()).filePath("town/graph");
    VerbRun refused = import({importFixture("junctions.geojson"), "-o", again});
    // Refused with status 1, and the existing project stays in place.
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("corvetta import: --force replaces that project.\n"), qPrintable(refused.err));
    QVERIFY(QFile::exists(project));
    const VerbRun replaced = import({importFixture("junctions.geojson"), "--force", "-o", again});
    QCOMPARE(replaced.status, 0);
    // Replacing the project removes the old town.ppr as well, not only the files that share its
    // name.
    QVERIFY(!QFile::exists(project));
    QVERIFY(QFile::exists(again + ".ppr"));
    QCOMPARE(check(again + ".ppr").status, 0);
}

void TstVerbImport::firstMapIsDrawnWithItsNamesFree()
{
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath("city/city.ppr");
    const VerbRun imported = import({importFixture("nodirection"), "-o", project});
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.err.endsWith("Its names were arranged: none touches another name, a line or a station.\n"),
             qPrintable(imported.err));

    // Clean, without a single warning, and drawn as any map of the program.
    const VerbRun checked = check(project);
    QCOMPARE(checked.out, QStringLiteral("No problems found.\n"));
    QCOMPARE(checked.status, 0);
    // The image is written outside the project folder.
    const QString png = QDir(dir.path()).filePath("city.png");
    const VerbRun rendered = runVerb([&] { return runRenderVerb({project, "--map", "Imported map", "-o", png}); });
    QCOMPARE(rendered.status, 0);
    QImage image(png);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 100 && image.height() >= 100);
}

void TstVerbImport::expressFoldedAndPostsMerged()
{
    QTemporaryDir dir;
    const QString kept = QDir(dir.path()).filePath("kept/kept.ppr");
    const VerbRun apart = import({importFixture("corridor"), "-o", kept});
    QCOMPARE(apart.status, 0);
    // 9 stations when the posts are kept apart against 8 when they are merged: the one group held
    // two posts.
    QVERIFY2(apart.err.contains("Imported 9 stations and 3 lines into "), qPrintable(apart.err));
    QVERIFY2(apart.err.contains("\nStop posts kept apart: 1 group of stops named alike but for a number, within "
                                "150 m (--merge-posts makes each group one station).\nExpress stretches folded into "
                                "the way through the stations they pass: 2.\n"),
             qPrintable(apart.err));

    const QString merged = QDir(dir.path()).filePath("merged/merged.ppr");
    const VerbRun together = import({importFixture("corridor"), "--merge-posts", "-o", merged});
    QCOMPARE(together.status, 0);
    QVERIFY2(together.err.contains("Imported 8 stations and 3 lines into "), qPrintable(together.err));
    QVERIFY2(together.err.contains("\nStop posts merged: the posts of 1 stop are now one station.\n"),
             qPrintable(together.err));
    for (const QString &project : {kept, merged}) {
        const VerbRun checked = check(project);
        QVERIFY2(checked.out.contains(QStringLiteral("No problems found.\n")), qPrintable(checked.out));
        QCOMPARE(checked.status, 0);
    }
}

void TstVerbImport::mapTooLargeForTheBoundsIsRefusedWithItsReason()
{
    QTemporaryDir dir;
    const QString project = QDir(dir.path()).filePath("town/town.ppr");
    const VerbRun imported =
        import({importFixture("town.zip"), "-o", project, "--route-types", "default,3", "--max-size", "100x100"});
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.err.contains("\nNo map was drawn: the automatic layout found no drawing that keeps the rules "
                                   "of a map.\nThe network needs a map of at least "),
             qPrintable(imported.err));
    QVERIFY(!imported.err.contains("was drawn automatically"));
    const VerbRun checked = check(project);
    QCOMPARE(checked.out, QStringLiteral("No problems found.\n"));
    // Without a drawn map, no section table is written for map 1.
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath("town/lms_1.ptf")));
}

void TstVerbImport::wrongArgumentsExitWithTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");
    QTest::newRow("nothing") << QStringList() << "no source given";
    QTest::newRow("no project") << QStringList{"feed.zip"} << "no project file given (-o PROJECT.ppr)";
    QTest::newRow("-o without a value") << QStringList{"feed.zip", "-o"} << "-o needs the project file to write";
    QTest::newRow("two sources") << QStringList{"a.zip", "b.zip", "-o", "p.ppr"}
                                 << "only one source can be imported at a time";
    QTest::newRow("not a project file") << QStringList{"a.zip", "-o", "p.txt"}
                                        << "the project file p.txt does not end in .ppr";
    QTest::newRow("unknown option") << QStringList{"a.zip", "-o", "p.ppr", "--map"} << "unknown option --map";
    QTest::newRow("route types")
        << QStringList{"a.zip", "-o", "p.ppr", "--route-types", "bus"}
        << "\"bus\" is neither a route type, a range such as 700-899, \"default\" nor \"all\".";
    // Each row below lies just past one limit. 99 is under 100, 10001 is over 10000, and 10000 ×
    // 5001 = 50,010,000 pixels is over 50 million.
    const QString sizes = QStringLiteral(
        " is no map size: give WIDTHxHEIGHT, each from 100 to 10000 pixels and 50 million pixels in all, such as "
        "1200x800.");
    QTest::newRow("size too small") << QStringList{"a.zip", "-o", "p.ppr", "--max-size", "99x800"}
                                    << "\"99x800\"" + sizes;
    QTest::newRow("side too large") << QStringList{"a.zip", "-o", "p.ppr", "--max-size", "10001x800"}
                                    << "\"10001x800\"" + sizes;
    QTest::newRow("too many pixels") << QStringList{"a.zip", "-o", "p.ppr", "--max-size", "10000x5001"}
                                     << "\"10000x5001\"" + sizes;
    QTest::newRow("size without its height")
        << QStringList{"a.zip", "-o", "p.ppr", "--max-size", "800"} << "\"800\"" + sizes;
}

void TstVerbImport::wrongArgumentsExitWithTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, why);
    QTemporaryDir dir;
    // The temporary folder becomes the working folder, so a relative p.ppr would land in it. The
    // empty listing below proves that nothing was written.
    QDir::setCurrent(dir.path());
    const VerbRun r = import(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("corvetta import: " + why + "\nUsage: corvetta import SOURCE"), qPrintable(r.err));
    QCOMPARE(entriesBelow(dir.path()), QStringList());
}

void TstVerbImport::failuresExitWithOneAndLeaveNothing()
{
    QTemporaryDir dir;
    // The file has a .zip name, but its content is not a zip archive.
    const QString notZip = QDir(dir.path()).filePath("feed.zip");
    QFile f(notZip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("stop_id\n");
    f.close();
    // The output lies in folders that do not exist yet. After the failure they must not exist
    // either: only feed.zip remains.
    const VerbRun r = import({notZip, "-o", QDir(dir.path()).filePath("out/new/p.ppr")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, "The feed " + QDir::toNativeSeparators(notZip) +
                        " is not a zip archive that can be read: Not a zip archive.\n"
                        "corvetta import: nothing was imported.\n");
    QCOMPARE(entriesBelow(dir.path()), QStringList{"feed.zip"});
}

QTEST_MAIN(TstVerbImport)
#include "tst_verb_import.moc"
