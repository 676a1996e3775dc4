/*
 * Tests the main window against a scripted prompt object and real project files that the helpers
 * write in Portable Table Format: a .ppr header plus optional stations, lines and line-stations
 * tables. Shell pairs a Tdm1 with a TfmMain and records the URLs the window opens; ModalCloser
 * closes the real modal dialogs the window runs with exec. Each test opens or creates a project
 * and checks which of the five step buttons show, the title, the recent-projects list, the sample
 * copy and the messages recorded. main points the XDG data folders at temporary folders before the
 * QApplication exists, and init clears QSettings before each test so recent projects and window
 * places do not leak between tests; a second Shell within one test still reads what the first one
 * stored.
 */
#include "app/aboutbox.h"
#include "app/commandline.h"
#include "app/firstsavedialog.h"
#include "app/mainwindow.h"
#include "app/makerinfo.h"
#include "storage/networkrows.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// The XDG data folders of this test run: nothing in them unless a test puts it there.
QTemporaryDir *dataHome = nullptr;
// Both pointers are set in main to folders that live until main returns; tests write into them and
// remove what they wrote.
QTemporaryDir *dataDirs = nullptr;

// Builds a project header table, with the program name and version slotted into the ProgName and
// ProgVersion fields; the version written here decides whether opening asks for a conversion, as
// the 1.2 header below does.
QByteArray projectHeader(const QString &progName, const QString &progVersion)
{
    return ptfLines({QStringLiteral("/* Portable Table Format 1.0 */"),
                     QStringLiteral("porTables[porTables.length] = new Array("),
                     QStringLiteral("\"DataStandard\",\"DataVersion\",\"PTFVersion\",\"ProgName\",\"ProgVersion\","
                                    "\"ProgType\",\"MaxDriveMinutes\",\"LastSave\","),
                     QStringLiteral("\"Kestrova Pro\",\"1.0.1\",\"1.0\",\"%1\",\"%2\",\"Linux\",720,"
                                    "\"2026-01-01 10:00:00\",")
                         .arg(progName, progVersion),
                     QStringLiteral("8);")});
}

// Builds one PTF table: the format comment, the array opener, the header, the given rows, then the
// field count as "N);". For example table("\"ID\",\"Line\",", {"1,\"U1\","}, 2) ends with the line
// "2);".
QByteArray table(const QString &header, const QStringList &rows, int fields)
{
    QStringList lines = {QStringLiteral("/* Portable Table Format 1.0 */"),
                         QStringLiteral("porTables[porTables.length] = new Array("), header};
    lines += rows;
    lines += QString::number(fields) + QStringLiteral(");");
    return ptfLines(lines);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so a path like manual/index.html can be written into an
    // empty folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A project folder with the header and the named network files.
QString makeProject(const QString &folder, const QStringList &files, const QString &name = QStringLiteral("city"))
{
    // Always writes NAME.ppr with a version 1.3 header; of the three network files only those
    // named in files are written, and any other name is ignored.
    const QDir dir(folder);
    writeFile(dir.filePath(name + QStringLiteral(".ppr")),
              projectHeader(QStringLiteral("Corvetta Rezo"), QStringLiteral("1.3")));
    if (files.contains(QStringLiteral("stations.ptf")))
        writeFile(dir.filePath(QStringLiteral("stations.ptf")),
                  table(QStringLiteral("\"ID\",\"Station\","),
                        {QStringLiteral("1,\"Central\","), QStringLiteral("2,\"Harbour\",")}, 2));
    if (files.contains(QStringLiteral("lines.ptf")))
        writeFile(dir.filePath(QStringLiteral("lines.ptf")),
                  table(QStringLiteral("\"ID\",\"Line\","), {QStringLiteral("1,\"U1\",")}, 2));
    if (files.contains(QStringLiteral("line_stations.ptf")))
        writeFile(dir.filePath(QStringLiteral("line_stations.ptf")),
                  table(QStringLiteral("\"LineID\",\"LineStationNumber\",\"StationID\","),
                        {QStringLiteral("1,1,1,"), QStringLiteral("1,2,2,")}, 3));
    // Returns the .ppr path, which the tests pass to openProjectFile.
    return dir.filePath(name + QStringLiteral(".ppr"));
}

Tdm1 &withProgramDirectory(Tdm1 &dm, const QString &folder)
{
    // Used in Shell's member initializer, so the window is built on a data module whose program
    // directory is already set.
    dm.state.programDirectory = folder;
    return dm;
}

// The main window on a data module that answers its prompts from a script; the program's
// data folder is this build's unless another is given.
struct Shell {
    // The program directory defaults to this build's data folder; a test passes its own folder to
    // see the window without a sample.
    explicit Shell(const QString &programDirectory = programDataDir())
        : window(withProgramDirectory(dm, programDirectory), prompts)
    {
        // Records each URL instead of opening it, and answers with urlOpens, so a test can act as
        // if no browser started.
        window.openUrl = [this](const QUrl &url) {
            openedUrls.append(url);
            return urlOpens;
        };
    }

    // One bool per step button from StepProjectOptions to StepLineMaps, in that order, five in all
    // as the expected lists show.
    QList<bool> shownSteps() const
    {
        QList<bool> out;
        for (int step = StepProjectOptions; step <= StepLineMaps; ++step)
            out.append(window.isEditButtonShown(step));
        return out;
    }
    // Uses isHidden rather than isVisible, so the answer does not depend on whether the window
    // itself was shown.
    bool workPanelShown() const { return !window.findChild<QWidget *>(QStringLiteral("paWorkChoice"))->isHidden(); }
    bool projectMenuEnabled() const { return window.findChild<QMenu *>(QStringLiteral("mnProject"))->isEnabled(); }

    ScriptedPrompts prompts;
    Tdm1 dm;
    TfmMain window;
    QList<QUrl> openedUrls;
    // What the openUrl hook reports back; a test sets it to false to stand for a missing browser.
    bool urlOpens = true;
};

// Closes the next modal dialog with OK and tells what it was. Its timers die with it, so a
// dialog that never came cannot leave them behind for the next test.
struct ModalCloser {
    QString title;
    QString text;
    // Owner of the timers; when the closer is destroyed the QObject goes with it and any pending
    // timer is dropped.
    QObject context;
    void arm()
    {
        // A zero timer fires once the caller enters the dialog's nested event loop, so arm must be
        // called before the call that opens the dialog.
        QTimer::singleShot(0, &context, [this] { closeWhenShown(); });
    }
    void closeWhenShown()
    {
        // Polls every 10 ms until a modal QDialog is active, then closes that one dialog; one arm
        // closes at most one dialog.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, &context, [this] { closeWhenShown(); });
            return;
        }
        title = dialog->windowTitle();
        // All labels are joined with newlines, so tests check a remark with contains rather than
        // an exact match.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            text += label->text() + QLatin1Char('\n');
        // Accepting ends the dialog's exec, and the call under test goes on as if OK had been
        // pressed.
        dialog->accept();
    }
};

// The steps a project without network files shows: project options and stations only.
const QList<bool> kNewProjectSteps = {true, true, false, false, false};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startsWithoutProject();
    void controlsCarryTheirNamesTextsAndHints_data();
    void controlsCarryTheirNamesTextsAndHints();
    void openingShowsTheStepsTheFilesAllow_data();
    void openingShowsTheStepsTheFilesAllow();
    void openingASmallerProjectHidesStepsAgain();
    void openAsksForAProjectFile();
    void refusedConversionLeavesNoProject();
    void savedEditorShowsTheNextStep_data();
    void savedEditorShowsTheNextStep();
    void stepsStayShownWhileTheProjectIsOpen();
    void editorLeavingDataShowsTheNextSteps();
    void stationsEditorSavingShowsTheLinesButton();
    void webPreviewWithoutProjectSaysSo();
    void createWebsiteOpensItsDialog();
    void lineMapsButtonOpensTheManager();
    void mapFromTheCommandLineOpensTheEditor();
    void editorArguments_data();
    void editorArguments();
    void buildTreeOffersItsSample();
    void sampleProjectEntryFollowsTheInstalledSample_data();
    void sampleProjectEntryFollowsTheInstalledSample();
    void cancelledNewWritesNothingAndHidesThePanel();
    void newProjectWritesItsThreeFiles();
    void newProjectAfterAnOpenProjectStartsAtTheFirstSteps();
    void newProjectThatCannotBeWrittenIsNotOpen();
    void manualOpensFromTheProgramFolder();
    void manualMissingShowsAnError();
    void websiteAndContactOpenTheMakersAddress();
    void aboutBoxNamesProgramAndVersion();
    void recentProjectsListOpenedAndCreatedProjects();
    void recentProjectThatIsGoneLeavesTheList();
    void startPanelOffersTheFirstSteps();
    void mainWindowComesBackWhereItWas();
};

void TestMainWindow::init()
{
    // Each test starts with no recent projects and no remembered window places.
    QSettings().clear();
}

void TestMainWindow::startsWithoutProject()
{
    Shell shell;
    // With no project the title carries the program's version instead of a file name.
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo 1.3"));
    QVERIFY(!shell.workPanelShown());
    QVERIFY(!shell.projectMenuEnabled());
    // Constructing the window asks no question.
    QVERIFY(shell.prompts.records.isEmpty());
}

void TestMainWindow::controlsCarryTheirNamesTextsAndHints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // Rows with a hint are tool buttons whose tooltip and default action carry it; rows with a
    // text check the button's caption.
    QTest::newRow("new") << "sbNew" << QString() << "New";
    QTest::newRow("open") << "sbOpen" << QString() << "Open";
    QTest::newRow("web view") << "sbWebView" << QString() << "Web-application";
    QTest::newRow("project") << "sbEditProject"
                             << "Project options" << QString();
    QTest::newRow("stations") << "sbEditStations"
                              << "Edit stations" << QString();
    QTest::newRow("lines") << "sbEditLines"
                           << "Edit lines" << QString();
    QTest::newRow("assign") << "sbAssignStations"
                            << "Assign stations to line" << QString();
    QTest::newRow("maps") << "sbEditLineNetworkPlans"
                          << "Line maps" << QString();
    QTest::newRow("contact") << "sbContact" << QStringLiteral("Contact\n(report a fault, suggest an improvement …)")
                             << QString();
}

void TestMainWindow::controlsCarryTheirNamesTextsAndHints()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    Shell shell;
    auto *button = shell.window.findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    if (!text.isEmpty())
        QCOMPARE(button->text(), text);
    if (!hint.isEmpty()) {
        // A hint is checked on a QToolButton, so a row with a hint fails if the control is another
        // kind of button.
        auto *toolButton = qobject_cast<QToolButton *>(button);
        QVERIFY(toolButton);
        QCOMPARE(toolButton->toolTip(), hint);
        QCOMPARE(toolButton->defaultAction()->statusTip(), hint);
    } else {
        QVERIFY(!button->statusTip().isEmpty()); // every control tells the status line what it does
    }
    // Pointing at the control puts its hint into the status line.
    shell.window.show();
    // An enter event at local point (2, 2), with the matching global point, stands for the pointer
    // arriving on the control.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    // The status line shows the hint for tool buttons and the button's own status tip for the
    // others.
    QCOMPARE(shell.window.statusBar()->currentMessage(), hint.isEmpty() ? button->statusTip() : hint);
}

void TestMainWindow::openingShowsTheStepsTheFilesAllow_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<bool>>("steps");
    // Each file lets one more step show: none gives options and stations, stations.ptf adds lines,
    // lines.ptf adds assigning, line_stations.ptf adds line maps.
    QTest::newRow("project file only") << QStringList() << QList<bool>{true, true, false, false, false};
    QTest::newRow("stations") << QStringList{"stations.ptf"} << QList<bool>{true, true, true, false, false};
    QTest::newRow("stations and lines") << QStringList{"stations.ptf", "lines.ptf"}
                                        << QList<bool>{true, true, true, true, false};
    QTest::newRow("everything") << QStringList{"stations.ptf", "lines.ptf", "line_stations.ptf"}
                                << QList<bool>{true, true, true, true, true};
}

void TestMainWindow::openingShowsTheStepsTheFilesAllow()
{
    QFETCH(QStringList, files);
    QFETCH(QList<bool>, steps);
    QTemporaryDir dir;
    const QString ppr = makeProject(dir.path(), files);
    Shell shell;
    QVERIFY(shell.window.openProjectFile(ppr));
    QCOMPARE(shell.shownSteps(), steps);
    QVERIFY(shell.workPanelShown());
    QVERIFY(shell.projectMenuEnabled());
    // The title uses an en dash between the program name and the file name.
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – city.ppr"));
}

void TestMainWindow::openingASmallerProjectHidesStepsAgain()
{
    QTemporaryDir full;
    QTemporaryDir small;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(
        makeProject(full.path(), {"stations.ptf", "lines.ptf", "line_stations.ptf"}, QStringLiteral("big"))));
    // All five steps show for the full project.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, true}));
    QVERIFY(shell.window.openProjectFile(makeProject(small.path(), {"stations.ptf"}, QStringLiteral("small"))));
    // Opening the smaller project recomputes the steps from its files rather than keeping those
    // already shown.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, false, false}));
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – small.ppr"));
}

void TestMainWindow::openAsksForAProjectFile()
{
    QTemporaryDir dir;
    Shell shell;
    // No answer is scripted, so the open question is cancelled and leaves record 0.
    shell.window.openProject(); // cancelled
    QVERIFY(!shell.workPanelShown());
    shell.prompts.fileAnswers = {makeProject(dir.path(), {"stations.ptf"})};
    shell.window.openProject();
    // Record 0 is the cancelled question and record 1 the answered one.
    QCOMPARE(shell.prompts.records.size(), 2);
    QCOMPARE(shell.prompts.records.at(1).kind, PromptRecord::OpenFile);
    // The caption field holds the file filter offered.
    QCOMPARE(shell.prompts.records.at(1).caption, QStringLiteral("Corvetta Projects (*.ppr)"));
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – city.ppr"));
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, false, false}));
}

void TestMainWindow::refusedConversionLeavesNoProject()
{
    QTemporaryDir first;
    QTemporaryDir old;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(first.path(), {"stations.ptf"})));
    const QString oldProject = QDir(old.path()).filePath(QStringLiteral("old.ppr"));
    // A 1.2 header is older than the program's 1.3, which brings the conversion question.
    writeFile(oldProject, projectHeader(QStringLiteral("Corvetta Rezo"), QStringLiteral("1.2")));
    // No to converting, so openProjectFile returns false.
    shell.prompts.confirmAnswers = {false};
    QVERIFY(!shell.window.openProjectFile(oldProject));
    QCOMPARE(shell.prompts.records.last().kind, PromptRecord::Confirm);
    // The refusal also closes the project that was open before.
    QVERIFY(!shell.workPanelShown());
    QVERIFY(!shell.projectMenuEnabled());
    // The title names no project either, not even the one open before.
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo 1.3"));
}

void TestMainWindow::savedEditorShowsTheNextStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QList<bool>>("steps");
    // Non-zero keys are sent with keyClick, where Return and Space press the button.
    QTest::addColumn<int>("key"); // how the user presses the button; 0 for the mouse
    QTest::newRow("stations saved") << "sbEditStations" << true << QList<bool>{true, true, true, false, false} << 0;
    QTest::newRow("stations saved, Enter")
        << "sbEditStations" << true << QList<bool>{true, true, true, false, false} << int(Qt::Key_Return);
    QTest::newRow("stations closed unsaved, Space")
        << "sbEditStations" << false << kNewProjectSteps << int(Qt::Key_Space);
    // Saving the project options shows no step beyond those of a new project.
    QTest::newRow("project options saved") << "sbEditProject" << true << kNewProjectSteps << 0;
}

void TestMainWindow::savedEditorShowsTheNextStep()
{
    QFETCH(QString, button);
    QFETCH(bool, saved);
    QFETCH(QList<bool>, steps);
    QFETCH(int, key);
    QTemporaryDir dir;
    Shell shell;
    // A project with only the .ppr file, so the steps start at kNewProjectSteps.
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {})));
    QCOMPARE(shell.shownSteps(), kNewProjectSteps);
    int calls = 0;
    // Counts calls and returns the row's saved flag, standing in for the editor's result; the same
    // lambda serves both hooks.
    const auto editor = [&calls, saved] {
        ++calls;
        return saved;
    };
    shell.window.hooks.editStations = editor;
    shell.window.hooks.editProject = editor;
    auto *pressed = shell.window.findChild<QPushButton *>(button);
    if (key)
        QTest::keyClick(pressed, Qt::Key(key));
    else
        QTest::mouseClick(pressed, Qt::LeftButton);
    // Exactly one editor call per press, by mouse or by key.
    QCOMPARE(calls, 1);
    QCOMPARE(shell.shownSteps(), steps);
}

void TestMainWindow::stepsStayShownWhileTheProjectIsOpen()
{
    QTemporaryDir dir;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {"stations.ptf"})));
    bool saves = true;
    shell.window.hooks.editLines = [&saves] { return saves; };
    shell.window.hooks.assignStations = [&saves] { return saves; };
    // With saves true the lines and assign editors each report a save, which shows assigning and
    // line maps.
    shell.window.editLines();
    shell.window.assignStations();
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, true}));
    saves = false;
    shell.window.editLines();
    shell.window.assignStations();
    // Editors reporting no save afterwards do not hide steps already shown.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, true}));
}

void TestMainWindow::editorLeavingDataShowsTheNextSteps()
{
    // An editor that does not report its saves still lets the steps its data allows appear.
    QTemporaryDir dir;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {})));
    shell.window.hooks.editStations = [&shell] {
        // One station and one line appear while the editor runs, yet it returns false.
        appendStation(shell.dm, {1, QStringLiteral("A")});
        appendLine(shell.dm, {1, QStringLiteral("U1")});
        return false;
    };
    shell.window.editStations();
    // The assign step shows because a line exists; line maps stays hidden because no line has
    // stations.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, false}));
}

void TestMainWindow::stationsEditorSavingShowsTheLinesButton()
{
    QTemporaryDir dir;
    Shell shell;
    shell.prompts.fileAnswers = {QDir(dir.path()).filePath(QStringLiteral("town.ppr"))};
    // Closes the first-save remark that newProject shows before the save question.
    ModalCloser note;
    note.arm();
    shell.window.newProject();
    QCOMPARE(shell.shownSteps(), kNewProjectSteps);

    // The real stations editor: enter two stations and save them.
    QString title;
    // Fires inside the editor's modal loop: it adds two stations through the real controls, saves
    // and closes the editor.
    QTimer::singleShot(0, &shell.window, [&title] {
        auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        title = editor->windowTitle();
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btNewStation")), Qt::LeftButton);
        editor->findChild<QPlainTextEdit *>(QStringLiteral("mStationNames"))->setPlainText("Central\nHarbour");
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btSave")), Qt::LeftButton);
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("btClose")), Qt::LeftButton);
    });
    QTest::mouseClick(shell.window.findChild<QPushButton *>(QStringLiteral("sbEditStations")), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Edit stations"));
    QCOMPARE(shell.dm.cdsStations.rowCount(), 2);
    // Saving the editor writes stations.ptf next to town.ppr.
    QVERIFY(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("stations.ptf"))));
    // The saved stations show the lines step and nothing beyond it.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, false, false}));
}

void TestMainWindow::webPreviewWithoutProjectSaysSo()
{
    Shell shell;
    QTest::mouseClick(shell.window.findChild<QToolButton *>(QStringLiteral("sbWebView")), Qt::LeftButton);
    // Exactly one message is said and no URL is opened.
    QCOMPARE(shell.prompts.messages(), QStringList{QStringLiteral("No project loaded")});
    QVERIFY(shell.openedUrls.isEmpty());
}

void TestMainWindow::createWebsiteOpensItsDialog()
{
    QTemporaryDir dir;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {"stations.ptf"})));
    ModalCloser dialog;
    dialog.arm();
    shell.window.findChild<QAction *>(QStringLiteral("miCreateWebsite"))->trigger();
    QCOMPARE(dialog.title, QStringLiteral("Create website"));
}

void TestMainWindow::lineMapsButtonOpensTheManager()
{
    QTemporaryDir dir;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {"stations.ptf", "lines.ptf", "line_stations.ptf"})));
    ModalCloser dialog;
    dialog.arm();
    QTest::mouseClick(shell.window.findChild<QPushButton *>(QStringLiteral("sbEditLineNetworkPlans")), Qt::LeftButton);
    QCOMPARE(dialog.title, QStringLiteral("Edit line maps"));
    // The line-map manager leaves all five steps as they were.
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, true}));
}

// corvetta PROJECT.ppr --map NAME-or-ID: the editor opens on the map named, by name or ID.
void TestMainWindow::mapFromTheCommandLineOpensTheEditor()
{
    QTemporaryDir dir;
    Shell shell;
    QList<int> opened;
    shell.window.hooks.editLineMap = [&opened](int id) { opened.append(id); };
    // Returns false while no project is open.
    QVERIFY(!shell.window.openLineMapEditor(QStringLiteral("Town"))); // no project yet
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {"stations.ptf", "lines.ptf", "line_stations.ptf"})));
    // AddLineMap returns the new map's ID: 1 for Town, 2 for the map named "7".
    QCOMPARE(shell.dm.AddLineMap(QStringLiteral("Town")).value, 1);
    QCOMPARE(shell.dm.AddLineMap(QStringLiteral("7")).value, 2);
    // Clears the records so the only message counted is the one for the missing map.
    shell.prompts.clear();
    QVERIFY(shell.window.openLineMapEditor(QStringLiteral("Town")));
    // No map is named "1", so it opens the map with ID 1.
    QVERIFY(shell.window.openLineMapEditor(QStringLiteral("1")));
    QVERIFY(shell.window.openLineMapEditor(QStringLiteral("7"))); // a name before an ID
    QVERIFY(!shell.window.openLineMapEditor(QStringLiteral("Harbour")));
    // Town → 1, "1" → 1, "7" → 2 (the map named 7); the missing Harbour adds nothing.
    QCOMPARE(opened, (QList<int>{1, 1, 2}));
    QCOMPARE(shell.prompts.messages(), QStringList{QStringLiteral("The line map Harbour does not exist.")});
}

void TestMainWindow::editorArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("map");
    QTest::newRow("nothing") << QStringList() << true << QString() << QString();
    QTest::newRow("project") << QStringList{"a.ppr"} << true << "a.ppr" << QString();
    QTest::newRow("map after") << QStringList{"a.ppr", "--map", "Town map"} << true << "a.ppr"
                               << "Town map";
    QTest::newRow("map before") << QStringList{"--map", "3", "a.ppr"} << true << "a.ppr"
                                << "3";
    // Rows with ok false only need some error text; project and map are not compared for them.
    QTest::newRow("map without name") << QStringList{"a.ppr", "--map"} << false << QString() << QString();
    QTest::newRow("map without project") << QStringList{"--map", "Town"} << false << QString() << QString();
    QTest::newRow("two maps") << QStringList{"a.ppr", "--map", "A", "--map", "B"} << false << QString() << QString();
    QTest::newRow("two projects") << QStringList{"a.ppr", "b.ppr"} << false << QString() << QString();
    QTest::newRow("other option") << QStringList{"a.ppr", "--zoom"} << false << QString() << QString();
}

void TestMainWindow::editorArguments()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QString, project);
    QFETCH(QString, map);
    const EditorArguments a = parseEditorArguments(args);
    QCOMPARE(a.ok, ok);
    if (!ok) {
        QVERIFY(!a.error.isEmpty());
        return;
    }
    QCOMPARE(a.project, project);
    QCOMPARE(a.map, map);
    // withMap follows whether a map name was given.
    QCOMPARE(a.withMap, !map.isEmpty());
}

void TestMainWindow::buildTreeOffersItsSample()
{
    Shell shell;
    QVERIFY(shell.window.findChild<QAction *>(QStringLiteral("miLoadSample"))->isVisible());
    // Compared as QFileInfo rather than as strings, so different spellings of the same path still
    // match.
    QCOMPARE(QFileInfo(shell.window.sampleProjectPath()),
             QFileInfo(QDir(programDataDir()).filePath(QStringLiteral("Samples/SampleTown/SampleTown.ppr"))));
}

void TestMainWindow::sampleProjectEntryFollowsTheInstalledSample_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::newRow("program's data folder") << true;
    QTest::newRow("desktop's data folders") << false;
}

void TestMainWindow::sampleProjectEntryFollowsTheInstalledSample()
{
    QFETCH(bool, inProgramFolder);
    // A program folder with the default files and no sample yet.
    QTemporaryDir program;
    // Copies only the top-level files of the build's data folder, so the copy has no Samples
    // folder and thus no sample.
    for (const QString &name : QDir(programDataDir()).entryList(QDir::Files))
        QFile::copy(QDir(programDataDir()).filePath(name), QDir(program.path()).filePath(name));
    {
        Shell shell(program.path());
        QVERIFY(shell.window.sampleProjectPath().isEmpty());
        QVERIFY(!shell.window.findChild<QAction *>(QStringLiteral("miLoadSample"))->isVisible());
    }
    // The sample goes either into the program folder or under the XDG_DATA_DIRS folder set in
    // main.
    const QString installed = inProgramFolder
                                  ? QDir(program.path()).filePath(QStringLiteral("Samples/SampleTown"))
                                  : QDir(dataDirs->path()).filePath(QStringLiteral("Corvetta/Samples/SampleTown"));
    makeProject(installed, {"stations.ptf", "lines.ptf"}, QStringLiteral("SampleTown"));
    // A file in a subfolder, to check that the copy takes subfolders along.
    writeFile(QDir(installed).filePath(QStringLiteral("images/line_map_1.jpg")), "picture");
    const QStringList shipped = QDir(installed).entryList(QDir::Files);
    // Where the user's copy is made, under the XDG_DATA_HOME folder set in main.
    const QString userCopy = QDir(dataHome->path()).filePath(QStringLiteral("Corvetta/Samples/SampleTown"));

    // Two runs: the first makes the user's copy, the second must find and open that copy.
    for (int run = 0; run < 2; ++run) {
        Shell shell(program.path());
        QAction *entry = shell.window.findChild<QAction *>(QStringLiteral("miLoadSample"));
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->text(), QStringLiteral("Load sample project"));
        entry->trigger();
        QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – SampleTown.ppr"));
        QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, true, false}));
        // The user works in a copy; the installed sample is not written to.
        QCOMPARE(QDir(shell.dm.state.projectDirectory), QDir(userCopy));
        QVERIFY(QFile::exists(QDir(userCopy).filePath(QStringLiteral("images/line_map_1.jpg"))));
        QCOMPARE(QDir(installed).entryList(QDir::Files), shipped);
        QVERIFY(shell.prompts.messages().isEmpty());
        // The second run finds the user's copy and keeps it as the user left it.
        QCOMPARE(shell.dm.cdsLines.rowCount(), run == 0 ? 1 : 2);
        writeFile(
            QDir(userCopy).filePath(QStringLiteral("lines.ptf")),
            table(QStringLiteral("\"ID\",\"Line\","), {QStringLiteral("1,\"U1\","), QStringLiteral("2,\"U2\",")}, 2));
    }
    // The data folders are shared by the whole run, so the sample is removed for the tests that
    // follow.
    QDir(QDir(dataDirs->path()).filePath(QStringLiteral("Corvetta"))).removeRecursively();
    QDir(QDir(dataHome->path()).filePath(QStringLiteral("Corvetta"))).removeRecursively();
}

void TestMainWindow::cancelledNewWritesNothingAndHidesThePanel()
{
    QTemporaryDir dir;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(dir.path(), {"stations.ptf"})));
    // The listing taken after opening is compared after the cancelled new project.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    ModalCloser note;
    // The remark must be closed before the save question comes; no file answer is scripted, so
    // that question is cancelled.
    note.arm();
    shell.window.newProject();
    QCOMPARE(note.title, QStringLiteral("Remark"));
    QVERIFY(note.text.contains(TDlgFirstSave::remarkText()));
    QCOMPARE(shell.prompts.records.last().kind, PromptRecord::SaveFile);
    QCOMPARE(shell.prompts.records.last().caption, QStringLiteral("Corvetta Project (*.ppr)"));
    // The work panel is hidden, while the title and tables below still show the project that was
    // open.
    QVERIFY(!shell.workPanelShown());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    QCOMPARE(shell.dm.cdsStations.rowCount(), 2); // the open project's tables are untouched
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – city.ppr"));
}

void TestMainWindow::newProjectWritesItsThreeFiles()
{
    QTemporaryDir dir;
    Shell shell;
    shell.prompts.fileAnswers = {QDir(dir.path()).filePath(QStringLiteral("town.ppr"))};
    ModalCloser note;
    note.arm();
    shell.window.newProject();
    // Sorted by name, so the comparison does not depend on how the folder lists its files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"prefs.ptf", "town.ppr", "webloader.htm"}));
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – town.ppr"));
    QCOMPARE(shell.shownSteps(), kNewProjectSteps);
    QVERIFY(shell.workPanelShown());
    QVERIFY(shell.projectMenuEnabled());
    QVERIFY(shell.prompts.messages().isEmpty());
}

void TestMainWindow::newProjectAfterAnOpenProjectStartsAtTheFirstSteps()
{
    QTemporaryDir old;
    QTemporaryDir fresh;
    Shell shell;
    QVERIFY(shell.window.openProjectFile(makeProject(old.path(), {"stations.ptf", "lines.ptf", "line_stations.ptf"})));
    shell.prompts.fileAnswers = {QDir(fresh.path()).filePath(QStringLiteral("next.ppr"))};
    ModalCloser note;
    note.arm();
    shell.window.newProject();
    QCOMPARE(shell.shownSteps(), kNewProjectSteps);
    // The old project's two stations are gone from the tables.
    QCOMPARE(shell.dm.cdsStations.rowCount(), 0);
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – next.ppr"));
}

void TestMainWindow::newProjectThatCannotBeWrittenIsNotOpen()
{
    QTemporaryDir dir;
    // A folder that cannot exist: its parent is a regular file.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("plain")), "x");
    Shell shell;
    shell.prompts.fileAnswers = {QDir(dir.path()).filePath(QStringLiteral("plain/town.ppr"))};
    ModalCloser note;
    note.arm();
    shell.window.newProject();
    // Messages are joined so the error text is found whatever its place among them.
    QVERIFY(shell.prompts.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Error saving the project file")));
    QVERIFY(!shell.workPanelShown());
    QVERIFY(!shell.projectMenuEnabled());
    // The failed save leaves no project path, so nothing counts as open.
    QVERIFY(shell.dm.state.projectFilePath.isEmpty());
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo 1.3"));
}

void TestMainWindow::manualOpensFromTheProgramFolder()
{
    QTemporaryDir programDir;
    writeFile(QDir(programDir.path()).filePath(QStringLiteral("manual/index.html")), "<html></html>\n");
    Shell shell;
    // Set after construction; the manual is found from the program directory current when
    // showManual runs.
    shell.dm.state.programDirectory = programDir.path();
    auto *manual = shell.window.findChild<QAction *>(QStringLiteral("miManual"));
    QCOMPARE(manual->shortcut(), QKeySequence(Qt::Key_F1));
    manual->trigger();
    // The manual is opened as a file URL.
    QCOMPARE(shell.openedUrls, QList<QUrl>{QUrl::fromLocalFile(QDir(programDir.path()).filePath("manual/index.html"))});
    QVERIFY(shell.prompts.records.isEmpty());

    // The hook now reports failure, as when no browser starts.
    shell.urlOpens = false; // no web browser
    shell.window.showManual();
    // One Error record, and no other prompt, is the whole reaction.
    QCOMPARE(shell.prompts.records.size(), 1);
    QCOMPARE(shell.prompts.records.at(0).kind, PromptRecord::Error);
    QCOMPARE(shell.prompts.records.at(0).caption, QStringLiteral("Error"));
}

void TestMainWindow::manualMissingShowsAnError()
{
    QTemporaryDir programDir;
    Shell shell;
    shell.dm.state.programDirectory = programDir.path();
    shell.window.showManual();
    QVERIFY(shell.openedUrls.isEmpty());
    QCOMPARE(shell.prompts.records.size(), 1);
    QCOMPARE(shell.prompts.records.at(0).kind, PromptRecord::Error);
    QCOMPARE(shell.prompts.records.at(0).caption, QStringLiteral("Error"));
    // The error names the file it looked for.
    QVERIFY(shell.prompts.records.at(0).text.contains(QStringLiteral("manual/index.html")));
}

void TestMainWindow::websiteAndContactOpenTheMakersAddress()
{
    Shell shell;
    shell.window.findChild<QAction *>(QStringLiteral("miWebsite"))->trigger();
    // The menu action is triggered while the window is hidden; the Contact button is clicked after
    // show.
    shell.window.show();
    QTest::mouseClick(shell.window.findChild<QPushButton *>(QStringLiteral("sbContact")), Qt::LeftButton);
    // Both open the same address.
    QCOMPARE(shell.openedUrls, (QList<QUrl>{QUrl(makerWebAddress()), QUrl(makerWebAddress())}));
}

void TestMainWindow::aboutBoxNamesProgramAndVersion()
{
    TAboutBox box;
    box.show();
    QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("ProductName"))->text(), QStringLiteral("Corvetta Rezo"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Version"))->text(), QStringLiteral("Version 1.3"));
    // The icon label has a pixmap.
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("ProgramIcon"))->pixmap().isNull());
}

namespace {

QMenu *recentMenu(const Shell &shell)
{
    // Found by object name, so the tests read the real menu.
    return shell.window.findChild<QMenu *>(QStringLiteral("mnRecentProjects"));
}

// The projects File › Recent projects offers, top down.
QStringList recentEntries(const Shell &shell)
{
    QStringList paths;
    // Only actions named miRecentProject… are projects, so other actions in the menu such as the
    // clear entry are skipped; each carries its path in data().
    for (QAction *entry : recentMenu(shell)->actions())
        if (entry->objectName().startsWith(QLatin1String("miRecentProject")))
            paths.append(entry->data().toString());
    return paths;
}

} // namespace

void TestMainWindow::recentProjectsListOpenedAndCreatedProjects()
{
    QTemporaryDir a, b, c;
    const QString city = makeProject(a.path(), {});
    const QString harbour = makeProject(b.path(), {"stations.ptf"}, QStringLiteral("harbour"));
    const QString fresh = QDir(c.path()).filePath(QStringLiteral("fresh.ppr"));
    {
        Shell shell;
        // The menu is disabled until a project has been opened or created.
        QCOMPARE(recentMenu(shell)->title(), QStringLiteral("&Recent projects"));
        QVERIFY(!recentMenu(shell)->menuAction()->isEnabled());
        QVERIFY(shell.window.openProjectFile(city));
        QVERIFY(shell.window.openProjectFile(harbour));
        shell.prompts.fileAnswers = {fresh};
        ModalCloser note;
        note.arm();
        shell.window.newProject();
        QVERIFY(recentMenu(shell)->menuAction()->isEnabled());
        // Newest first: the created project, then the second and the first opened.
        QCOMPARE(recentEntries(shell), (QStringList{fresh, harbour, city}));
    }

    // The next run offers the same list and opens from it; the opened project moves up.
    Shell shell;
    QCOMPARE(recentEntries(shell), (QStringList{fresh, harbour, city}));
    auto *second = shell.window.findChild<QAction *>(QStringLiteral("miRecentProject2"));
    // The entry's text has a mnemonic with its number, the file name and then further text in
    // parentheses.
    QVERIFY(second->text().startsWith(QStringLiteral("&2 harbour.ppr  (")));
    second->trigger();
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – harbour.ppr"));
    QCOMPARE(shell.shownSteps(), (QList<bool>{true, true, true, false, false}));
    // The old entries are removed once control returns to the event loop, so the list is read only
    // after it.
    QCoreApplication::processEvents(); // the menu's old entries go once the click is done
    // The opened project moves to the top; the others keep their order.
    QCOMPARE(recentEntries(shell), (QStringList{harbour, fresh, city}));
    QVERIFY(shell.prompts.messages().isEmpty());

    shell.window.findChild<QAction *>(QStringLiteral("miClearRecentProjects"))->trigger();
    QVERIFY(recentEntries(shell).isEmpty());
    QVERIFY(!recentMenu(shell)->menuAction()->isEnabled());
    // Clearing the list deletes no project file.
    QVERIFY(QFile::exists(city)); // the list goes, the projects stay
}

void TestMainWindow::recentProjectThatIsGoneLeavesTheList()
{
    QTemporaryDir a;
    auto b = std::make_unique<QTemporaryDir>();
    const QString city = makeProject(a.path(), {"stations.ptf"});
    const QString gone = makeProject(b->path(), {}, QStringLiteral("gone"));
    Shell shell;
    QVERIFY(shell.window.openProjectFile(gone));
    // city is opened last, so it is entry 1 and gone is entry 2.
    QVERIFY(shell.window.openProjectFile(city));
    // Deletes the temporary folder and gone.ppr with it.
    b.reset();

    shell.window.findChild<QAction *>(QStringLiteral("miRecentProject2"))->trigger();
    QCOMPARE(shell.prompts.messages(),
             QStringList{QStringLiteral("The project %1 no longer exists and was removed from the list.")
                             .arg(QDir::toNativeSeparators(gone))});
    QCoreApplication::processEvents();
    // The missing project is removed and city stays.
    QCOMPARE(recentEntries(shell), QStringList{city});
    // The open project stays open.
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – city.ppr"));
    // A fresh Shell reads the list as stored after the removal.
    QCOMPARE(recentEntries(Shell()), QStringList{city}); // and the next run knows
}

// Without a project the window offers what a first hour needs, each one click away; the
// recent projects come first in a later run. The window keeps its size whichever panel shows.
void TestMainWindow::startPanelOffersTheFirstSteps()
{
    QTemporaryDir a, b;
    const QString city = makeProject(a.path(), {"stations.ptf"});
    // A name with an ampersand, to check how the start panel shows it.
    const QString harbour = makeProject(b.path(), {}, QStringLiteral("harbour & port"));
    {
        Shell shell;
        QVERIFY(shell.window.openProjectFile(city));
        QVERIFY(shell.window.openProjectFile(harbour));
    }
    Shell shell;
    shell.window.show();
    // Taken once shown, to compare after the work panel replaces the start panel.
    const QSize size = shell.window.size();
    auto *start = shell.window.findChild<QWidget *>(QStringLiteral("paStart"));
    QVERIFY(start->isVisible());
    QVERIFY(!shell.workPanelShown());
    for (const char *name : {"btStartNew", "btStartOpen", "btStartSample"})
        QVERIFY2(child<QPushButton>(shell.window, name)->isVisible(), name);
    // The import button follows File › Import network… where this build has it.
    QCOMPARE(shell.window.findChild<QPushButton *>(QStringLiteral("btStartImport")) != nullptr,
             shell.window.findChild<QAction *>(QStringLiteral("actImportNetwork")) != nullptr);
    auto *first = child<QPushButton>(shell.window, "btRecentProject1");
    auto *second = child<QPushButton>(shell.window, "btRecentProject2");
    // The & is doubled so the button shows it literally instead of taking it as a mnemonic.
    QCOMPARE(first->text(), QStringLiteral("harbour && port.ppr"));
    QCOMPARE(second->text(), QStringLiteral("city.ppr"));
    // The tooltip gives the full path in native separators.
    QCOMPARE(second->toolTip(), QDir::toNativeSeparators(city));
    // Only two projects are in the list, so the third button is hidden.
    QVERIFY(!child<QPushButton>(shell.window, "btRecentProject3")->isVisible());
    QVERIFY(!child<QLabel>(shell.window, "lNoRecentProjects")->isVisible());

    // Open asks for a file; cancelled, the start panel stays.
    QTest::mouseClick(child<QPushButton>(shell.window, "btStartOpen"), Qt::LeftButton);
    QCOMPARE(shell.prompts.records.last().kind, PromptRecord::OpenFile);
    QVERIFY(start->isVisible());

    // One click on a recent project opens it; the work panel takes the start panel's place.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – city.ppr"));
    QVERIFY(!start->isVisible());
    QVERIFY(shell.workPanelShown());
    QCOMPARE(shell.window.size(), size);
    // The start panel's buttons are refilled after the open, so first now shows city.
    QCOMPARE(first->text(), QStringLiteral("city.ppr")); // the opened project moved up

    // Cleared, the list says where projects will appear.
    shell.window.clearRecentProjects();
    // isHidden is used because the start panel is not shown at this point.
    QVERIFY(first->isHidden());
    QVERIFY(!child<QLabel>(shell.window, "lNoRecentProjects")->isHidden());

    // A new project that is cancelled returns to the start panel; the sample opens in one click.
    shell.prompts.fileAnswers.clear();
    ModalCloser note;
    note.arm();
    QTest::mouseClick(child<QPushButton>(shell.window, "btStartNew"), Qt::LeftButton);
    QVERIFY(start->isVisible());
    // Opens the build's sample, which is copied into the user's data folder.
    QTest::mouseClick(child<QPushButton>(shell.window, "btStartSample"), Qt::LeftButton);
    QCOMPARE(shell.window.windowTitle(), QStringLiteral("Corvetta Rezo – SampleTown.ppr"));
    QVERIFY(!start->isVisible());
    // Removes that copy so no later test sees it.
    QDir(QDir(dataHome->path()).filePath(QStringLiteral("Corvetta"))).removeRecursively();
}

void TestMainWindow::mainWindowComesBackWhereItWas()
{
    QPoint place;
    {
        Shell shell;
        shell.window.show();
        // Waits until the window is on screen, so the position moved to below is the one the
        // window really has.
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        // A move of (37, 23) that the default placement would not give.
        shell.window.move(shell.window.pos() + QPoint(37, 23));
        place = shell.window.pos();
        // Closing the window stores its position for the next Shell.
        shell.window.close();
    }
    Shell shell;
    // The new window starts where the first one was closed.
    QCOMPARE(shell.window.pos(), place);
}

int main(int argc, char *argv[])
{
    // Before the application exists, so that no sample project of this machine is seen.
    QTemporaryDir home;
    QTemporaryDir dirs;
    // Both QTemporaryDirs live until main returns, which keeps the pointers valid for every test;
    // the folders are deleted when main ends.
    dataHome = &home;
    dataDirs = &dirs;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dirs.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
