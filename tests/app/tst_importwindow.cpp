/*
 * Drives the network import through the main window and through ImportNetworkCommand directly,
 * with every question answered by ScriptedPrompts. Shell builds a TfmMain on a Tdm1 whose program
 * directory is the build's data folder, and records the line maps an import opens instead of
 * showing an editor. Each test fills the prompt answers first, triggers the import, and then reads
 * the recorded prompts in order, the data module's tables and the files under a QTemporaryDir. The
 * table-driven test stops the command at each step and compares the workspace listing before and
 * after.
 */
#include "app/importnetwork.h"
#include "app/mainwindow.h"
#include "linemap/geometry/integrity.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// The main window on a data module that answers its prompts from a script.
struct Shell {
    // The members are declared prompts, dm, window, so both prompts and dm are already constructed
    // when window's constructor receives them; reordering the fields would hand the window
    // unconstructed objects.
    Shell() : window(withProgramDirectory(dm), prompts)
    {
        // The hook only records the map ID, so a test can check which map the import opened
        // without a real editor dialog appearing.
        window.hooks.editLineMap = [this](int id) { mapsOpened.append(id); };
    }
    // Sets the program directory on dm and returns the same object, so the window sees the build's
    // data folder from its first moment inside the member initializer.
    static Tdm1 &withProgramDirectory(Tdm1 &dm)
    {
        dm.state.programDirectory = programDataDir();
        return dm;
    }
    // Triggers the menu action found by object name, the same path a user's click takes.
    void importNetwork() { child<QAction>(window, "actImportNetwork")->trigger(); }
    // The last information box: the import's summary (a list of what the first map breaks may
    // follow it).
    QString lastMessage() const
    {
        // Walks the records backwards so that a later information box wins over an earlier one.
        for (qsizetype i = prompts.records.size() - 1; i >= 0; --i)
            if (prompts.records[i].kind == PromptRecord::Information)
                return prompts.records[i].text;
        // An empty string when no information box was shown at all.
        return {};
    }

    // Answers are consumed and every question is appended to records, which the tests read by
    // index.
    ScriptedPrompts prompts;
    Tdm1 dm;
    TfmMain window;
    // IDs passed to the editLineMap hook, in call order.
    QList<int> mapsOpened;
};

// The route-type question as the town feed produces it: Tram, Subway and Rail come ticked, Bus
// unticked. Tram's 2 routes are why ticking only the first type yields 2 lines later on.
const QString kAllTicked = QStringLiteral("Import the routes of these types:\n[x] Tram (0): 2 routes\n"
                                          "[x] Subway (1): 3 routes\n[x] Rail (2): 3 routes\n[ ] Bus (3): 1 route");

using Script = std::function<void(ScriptedPrompts &, const QString &workspace)>;

} // namespace

// Lets a std::function be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Script)

class TstImportWindow : public QObject {
    Q_OBJECT
private slots:
    void severalImportsInOneSession();
    void stopPostsMergedWhenTicked_data();
    void stopPostsMergedWhenTicked();
    void stoppingAtAnyStepWritesNothing_data();
    void stoppingAtAnyStepWritesNothing();
};

void TstImportWindow::severalImportsInOneSession()
{
    QTemporaryDir workspace;
    const QDir ws(workspace.path());
    Shell shell;
    QCOMPARE(child<QAction>(shell.window, "actImportNetwork")->text(), QStringLiteral("Import network…"));

    // The start panel's button begins the same import (here stopped at its first question).
    child<QPushButton>(shell.window, "btStartImport")->click();
    // No answers are scripted yet, so the import stops at its first question, the only record.
    QCOMPARE(shell.prompts.records.size(), 1);
    QCOMPARE(shell.prompts.records[0].kind, PromptRecord::OpenFile);
    // Clears records and answers, so the next import's records count from index 0.
    shell.prompts.clear();

    // A feed, the buses ticked as well: the project is open with every step of the work.
    shell.prompts.fileAnswers = {importFixture("town.zip"), ws.filePath("town/town")};
    // One answer for the single route-type question, ticking all four types including Bus.
    shell.prompts.itemAnswers = {{true, true, true, true}};
    shell.importNetwork();
    QCOMPARE(shell.dm.state.projectFilePath, ws.filePath("town/town.ppr"));
    // The feed is read before its place is asked for.
    QCOMPARE(shell.prompts.records[1].kind, PromptRecord::ChooseItems);
    QCOMPARE(shell.prompts.records[1].text, kAllTicked);
    QCOMPARE(shell.prompts.records[2].kind, PromptRecord::SaveFile);
    QVERIFY2(shell.lastMessage().startsWith("Imported 14 stations and 7 lines into " +
                                            QDir::toNativeSeparators(ws.filePath("town/town.ppr")) + ".\n"),
             qPrintable(shell.lastMessage()));
    QVERIFY2(shell.lastMessage().contains("Skipped, without trips: Ghost.\nSkipped, serving fewer than two "
                                          "stations: Solo.\nThe map \"Imported map\" was drawn automatically: "),
             qPrintable(shell.lastMessage()));
    QCOMPARE(shell.dm.cdsStations.rowCount(), 14);
    QCOMPARE(shell.dm.cdsLines.rowCount(), 7);
    // The title is the program name, an en dash and the project's file name once a project is
    // open.
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo \u2013 town.ppr"));
    // Every step button from StepProjectOptions to StepLineMaps must show, since the import fills
    // every table; the step number is printed on failure.
    for (int step = StepProjectOptions; step <= StepLineMaps; ++step)
        QVERIFY2(shell.window.isEditButtonShown(step), qPrintable(QString::number(step)));
    // An empty list from checkProjectIntegrity means no problem was found in the imported data.
    QCOMPARE(checkProjectIntegrity(shell.dm).value, QStringList());
    // Its first map is shown.
    QCOMPARE(shell.mapsOpened, QList<int>{shell.dm.LineMapIDByName("Imported map")});

    // A line graph into a folder that holds other files: the project goes into a new folder
    // there, and is the one open now.
    writeFileAt(ws.filePath("mine/notes.txt"), "mine");
    shell.prompts.clear();
    // The chosen place mine/graph.ppr lies in a folder that already holds notes.txt.
    shell.prompts.fileAnswers = {importFixture("junctions.geojson"), ws.filePath("mine/graph.ppr")};
    // Yes to putting the project into a new subfolder, which yields mine/graph/graph.ppr below.
    shell.prompts.confirmAnswers = {true};
    shell.importNetwork();
    // The graph is read first, and what it holds shown, as a feed's routes are.
    QCOMPARE(shell.prompts.records[1].kind, PromptRecord::List);
    QVERIFY2(shell.prompts.records[1].text.startsWith("The line graph holds 8 stations and "),
             qPrintable(shell.prompts.records[1].text));
    // Record 2 is the place question and record 3 the new-folder question.
    QCOMPARE(shell.prompts.records[3].text,
             "The folder " + QDir::toNativeSeparators(ws.filePath("mine")) +
                 " holds other files. Put the imported project into a new folder graph there?");
    QCOMPARE(shell.dm.state.projectFilePath, ws.filePath("mine/graph/graph.ppr"));
    QCOMPARE(shell.dm.cdsStations.rowCount(), 8);
    // The user's file in the chosen folder is left where it was.
    QVERIFY(QFile::exists(ws.filePath("mine/notes.txt")));

    // The open project's folder is refused.
    shell.prompts.clear();
    // other.ppr would land in mine/graph, the folder of the project opened by the previous import.
    shell.prompts.fileAnswers = {importFixture("town.zip"), ws.filePath("mine/graph/other.ppr")};
    shell.prompts.itemAnswers = {{true, true, true, true}};
    shell.importNetwork();
    QCOMPARE(shell.lastMessage(), "The folder " + QDir::toNativeSeparators(ws.filePath("mine/graph")) +
                                      " holds the open project. Choose a new or empty folder.");
    // The refused import leaves the open project as it was and writes no file.
    QCOMPARE(shell.dm.state.projectFilePath, ws.filePath("mine/graph/graph.ppr"));
    QVERIFY(!QFile::exists(ws.filePath("mine/graph/other.ppr")));

    // The feed again, in place of the first project, with the types as they come.
    shell.prompts.clear();
    // The fixture named town rather than town.zip; the place town/tram.ppr is the folder of the
    // first imported project.
    shell.prompts.fileAnswers = {importFixture("town"), ws.filePath("town/tram.ppr")};
    // Yes to the replace question, which the checks below show is record 3.
    shell.prompts.confirmAnswers = {true};
    // Only the first type, Tram, is ticked: its 2 routes give the 2 lines checked below.
    shell.prompts.itemAnswers = {{true, false, false, false}};
    shell.importNetwork();
    // Replacing a project is a question whose default is No.
    QCOMPARE(shell.prompts.records[3].kind, PromptRecord::Confirm);
    QCOMPARE(shell.prompts.records[3].risk, Risk::Destructive);
    QCOMPARE(shell.dm.state.projectFilePath, ws.filePath("town/tram.ppr"));
    QCOMPARE(shell.dm.cdsLines.rowCount(), 2);
    // Replacing removed the first project's town.ppr from that folder.
    QVERIFY(!QFile::exists(ws.filePath("town/town.ppr")));
    QCOMPARE(checkProjectIntegrity(shell.dm).value, QStringList());

    // The imported project is edited like any other: a station deleted takes its shape along.
    QVERIFY(shell.dm.DeleteStationByName("Bridge"));
    QCOMPARE(checkProjectIntegrity(shell.dm).value, QStringList());
}

void TstImportWindow::stopPostsMergedWhenTicked_data()
{
    // Whether the stop-post check box is ticked in the answer.
    QTest::addColumn<bool>("merge");
    QTest::addColumn<int>("stations");
    // The corridor feed has one group of two posts: unticked they stay 9 stations, merged they are
    // 9 − 1 = 8.
    QTest::newRow("left unticked") << false << 9;
    QTest::newRow("ticked") << true << 8;
}

// The route types come with a check box for the feed's stop posts, unticked.
void TstImportWindow::stopPostsMergedWhenTicked()
{
    QFETCH(bool, merge);
    QFETCH(int, stations);
    QTemporaryDir workspace;
    Shell shell;
    shell.prompts.fileAnswers = {importFixture("corridor"), QDir(workspace.path()).filePath("c/c.ppr")};
    // Two answers, one for each of the feed's two route types, Tram and Rail.
    shell.prompts.itemAnswers = {{true, true}};
    // The answer to the check box shown under the route types.
    shell.prompts.optionAnswers = {merge};
    shell.importNetwork();
    QCOMPARE(shell.prompts.records[1].kind, PromptRecord::ChooseItems);
    // The check box is written "{ }" in the recorded text, the unticked state it is offered in.
    QCOMPARE(shell.prompts.records[1].text,
             QStringLiteral("Import the routes of these types:\n[x] Tram (0): 1 route\n[x] Rail (2): 2 routes\n"
                            "Stop posts: 1 group of stops in the feed named alike but for a number of one or two "
                            "digits, within 150 m (\"Main Street 01\", \"Main Street 02\"). Merged, each group is "
                            "one station named without the number.\n{ } Merge stop posts"));
    QCOMPARE(shell.dm.cdsStations.rowCount(), stations);
    // The merge line appears in the summary exactly when the box was ticked.
    QCOMPARE(shell.lastMessage().contains("Stop posts merged: the posts of 1 stop are now one station."), merge);
    // The folded-stretch count is in the summary in both rows.
    QVERIFY2(shell.lastMessage().contains("Express stretches folded into the way through the stations they pass: 2."),
             qPrintable(shell.lastMessage()));
    QCOMPARE(checkProjectIntegrity(shell.dm).value, QStringList());
}

void TstImportWindow::stoppingAtAnyStepWritesNothing_data()
{
    QTest::addColumn<Script>("script");
    // Compared with the last entry of prompts.messages(); a %1 is filled with the workspace path
    // in native separators.
    QTest::addColumn<QString>("message"); // the last message shown, empty for none
    // No answers at all: the source question is cancelled.
    QTest::newRow("no source chosen") << Script([](ScriptedPrompts &, const QString &) {}) << QString();
    // The route types are answered but no place is, so the place question is cancelled.
    QTest::newRow("no place chosen") << Script([](ScriptedPrompts &p, const QString &) {
        p.fileAnswers = {importFixture("town.zip")};
        p.itemAnswers = {{true, true, true, true}};
    }) << QString();
    // itemAnswers is left empty, so the route-type question has no scripted answer.
    QTest::newRow("route types cancelled") << Script([](ScriptedPrompts &p, const QString &ws) {
        p.fileAnswers = {importFixture("town.zip"), ws + "/new/city.ppr"};
    }) << QString();
    QTest::newRow("no route type ticked") << Script([](ScriptedPrompts &p, const QString &ws) {
        p.fileAnswers = {importFixture("town.zip"), ws + "/new/city.ppr"};
        p.itemAnswers = {{false, false, false, false}};
    }) << "No route type was chosen, so nothing was imported.";
    // An existing project in old/ makes the place a replacement, and the confirm answer is No.
    QTest::newRow("project not replaced") << Script([](ScriptedPrompts &p, const QString &ws) {
        writeFileAt(ws + "/old/old.ppr", "old");
        p.fileAnswers = {importFixture("town.zip"), ws + "/old/city.ppr"};
        p.itemAnswers = {{true, true, true, true}};
        p.confirmAnswers = {false};
    }) << QString();
    // A file named .zip whose bytes are not an archive.
    QTest::newRow("a zip that is not a zip") << Script([](ScriptedPrompts &p, const QString &ws) {
        writeFileAt(ws + "/feed.zip", "no zip");
        p.fileAnswers = {ws + "/feed.zip", ws + "/new/city.ppr"};
    }) << "The feed %1/feed.zip is not a zip archive that can be read: Not a zip archive.";
    // A PNG signature in a file chosen as the source, which is read as a feed and refused with the
    // same message as the broken zip.
    QTest::newRow("a picture chosen as the network") << Script([](ScriptedPrompts &p, const QString &ws) {
        writeFileAt(ws + "/map.png", "\x89PNG");
        p.fileAnswers = {ws + "/map.png", ws + "/new/city.ppr"};
    }) << "The feed %1/map.png is not a zip archive that can be read: Not a zip archive.";
    // A single brace, so the JSON error points at byte 1.
    QTest::newRow("a broken line graph") << Script([](ScriptedPrompts &p, const QString &ws) {
        writeFileAt(ws + "/graph.geojson", "{");
        p.fileAnswers = {ws + "/graph.geojson", ws + "/new/city.ppr"};
    }) << "The line graph is not valid JSON: unterminated object (at byte 1).";
    // The same answers as an import that goes through; the progress hook in the test cancels it.
    QTest::newRow("progress cancelled") << Script([](ScriptedPrompts &p, const QString &ws) {
        p.fileAnswers = {importFixture("town"), ws + "/new/city.ppr"};
        p.itemAnswers = {{true, true, true, true}};
    }) << "The import was cancelled; nothing was written.";
}

void TstImportWindow::stoppingAtAnyStepWritesNothing()
{
    QFETCH(Script, script);
    QFETCH(QString, message);
    QTemporaryDir workspace;
    ScriptedPrompts prompts;
    // The script runs before the listing is taken, so files it writes itself are part of the
    // baseline.
    script(prompts, workspace.path());
    const QStringList before = entriesBelow(workspace.path());
    QWidget parent;
    // The command is built without a main window, on a bare parent widget.
    ImportNetworkCommand command(prompts, &parent, programDataDir());
    int steps = 0;
    // Every row gets the same hook; only a run that reports progress a second time is cancelled
    // there, on that second call.
    command.onProgress = [&steps](QProgressDialog &dialog) {
        if (++steps == 2)
            dialog.cancel();
    };
    // Every row expects run to return an empty string.
    QCOMPARE(command.run(workspace.path()), QString());
    // value() with index −1 yields an empty QString, so the rows expecting no message match when
    // nothing was said.
    QCOMPARE(prompts.messages().value(prompts.messages().size() - 1),
             message.contains("%1") ? message.arg(QDir::toNativeSeparators(workspace.path())) : message);
    // Any file or folder written during the run would make the listing differ from the baseline.
    QCOMPARE(entriesBelow(workspace.path()), before);
    // A source that cannot be read is said before any place is asked for.
    if (message.contains("not a zip") || QString(QTest::currentDataTag()).contains("line graph"))
        for (const PromptRecord &r : prompts.records)
            QVERIFY(r.kind != PromptRecord::SaveFile && r.kind != PromptRecord::Confirm);
}

// Builds main for this test class with a QApplication, which the widgets need.
QTEST_MAIN(TstImportWindow)
#include "tst_importwindow.moc"
