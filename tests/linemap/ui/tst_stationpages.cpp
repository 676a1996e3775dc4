#include "app/mainwindow.h"
#include "editorwindow.h"
#include "linemap/editor/canvasrules.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/editor/linetextpage.h"
#include "linemap/ui/editor/previewcanvas.h"
#include "linemap/ui/editor/stationpage.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"
#include "widgetsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Answers from a script, and lets a test look at the window while a question is asked.
struct HookPrompts : ScriptedPrompts {
    std::function<void(const QString &)> whileAsked;
    bool confirm(const QString &text, const QString &caption, Risk risk) override
    {
        if (whileAsked)
            whileAsked(text);
        return ScriptedPrompts::confirm(text, caption, risk);
    }
    int asked() const
    {
        return int(std::count_if(records.cbegin(), records.cend(),
                                 [](const PromptRecord &r) { return r.kind == PromptRecord::Confirm; }));
    }
};

enum Station { A = 1, B, C, D, E, F };

// A project on disk with one map "Town" (ID 1), 400 × 300 pixels on a raster of 20:
//   Red (1) serves A B C D and runs right from (20, 100) to (200, 100), then down to (200, 240);
//   Blue (2) serves E C F and runs down from (120, 20) to (120, 280), showing E at its start,
//   C at (120, 103) just below Red, and F at its end;
//   Ghost (3) serves A and B but was never drawn on the map.
struct Town {
    HookPrompts prompts;
    Tdm1 dm;
    QTemporaryDir dir;

    Town()
    {
        dm.state.programDirectory = programDataDir();
        dm.state.projectFilePath = path(QStringLiteral("test.ppr"));
        dm.state.projectDirectory = dir.path();
        const QStringList names{"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < names.size(); ++i)
            appendStation(dm, {i + 1, names[i]});
        appendLine(dm, {1, QStringLiteral("Red")});
        appendLine(dm, {2, QStringLiteral("Blue")});
        appendLine(dm, {3, QStringLiteral("Ghost")});
        appendLineGraphic(dm, {.LineID = 1, .ColorRed = 200});
        appendLineGraphic(dm, {.LineID = 2, .ColorBlue = 200});
        serve(1, {A, B, C, D});
        serve(2, {E, C, F});
        serve(3, {A, B});
        dm.AddLineMap(QStringLiteral("Town"));
        TLineMapPrefs p;
        p.Width = 400;
        p.Height = 300;
        p.LineRasterWidth = 20;
        p.LineDrawWidth = 6;
        AppendLineMapPrefs(dm, 1, p);
        appendLineMapLine(dm, {1, 1});
        appendLineMapLine(dm, {1, 2});
        appendLineMapLineSection(dm, {1, 1, 1, 1, 0, 20, 100, 200, 100, 90});
        appendLineMapLineSection(dm, {1, 1, 2, 1, 0, 200, 100, 200, 240, 180});
        appendLineMapLineSection(dm, {1, 2, 1, 1, 0, 120, 20, 120, 280, 180});
        appendLineMapLineConnection(dm, {1, 1, 1, 2, 200, 100});
        Table stations = dm.cdsLineMapStations;
        appendLineMapStation(stations, {2, 1, E, 120, 20});
        appendLineMapStation(stations, {2, 1, C, 120, 103});
        appendLineMapStation(stations, {2, 1, F, 120, 280});
        QVERIFY(dm.SaveStations() && dm.SaveLines() && dm.saveLineGraphic() && dm.saveLineStations() &&
                dm.saveLineMapLines() && dm.saveLineMapLineSections() && dm.saveLineMapLineConnections() &&
                dm.saveLineMapStations(1, stations) && dm.WriteProjectHeader());
        prompts.clear();
    }

    void serve(int lineId, const QList<int> &stations)
    {
        for (int i = 0; i < stations.size(); ++i)
            appendLineStation(dm, {lineId, i + 1, stations[i]});
    }

    QString path(const QString &fileName) const { return QDir(dir.path()).filePath(fileName); }
    QString mapImage() const { return path(QStringLiteral("images/line_map_1.jpg")); }

    // The project as `corvetta check` sees it, opened anew from its files: every message of
    // the opening and every problem found.
    QStringList checkFromDisk() const
    {
        ScriptedPrompts q;
        Tdm1 fresh;
        fresh.state.programDirectory = programDataDir();
        if (!fresh.LoadProject(path(QStringLiteral("test.ppr"))))
            return {QStringLiteral("not opened")};
        return q.messages() + checkProjectIntegrity(fresh).value;
    }

    // The rows of a per-map file as stored, as "station@x,y/section" for one line, or every
    // row of the file as "StationID:Position/TextDirection/Rotation/OffsetX/OffsetY".
    QStringList storedStations(int lineId) const
    {
        ScriptedPrompts q;
        Tdm1 fresh;
        Table t = fresh.cdsLineMapStations;
        fresh.state = dm.state;
        fresh.LoadLineMapStations(1, t);
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.intValue(r, "LineID") == lineId)
                out << QStringLiteral("%1@%2,%3/%4")
                           .arg(QChar('A' + t.intValue(r, "StationID") - 1))
                           .arg(t.intValue(r, "XPos"))
                           .arg(t.intValue(r, "YPos"))
                           .arg(t.intValue(r, "LineSectionID"));
        out.sort();
        return out;
    }

    void block(const QString &fileName)
    {
        QFile::remove(path(fileName));
        QDir(dir.path()).mkdir(fileName);
    }
    void unblock(const QString &fileName) { QDir(dir.path()).rmdir(fileName); }
};

// The one box of a save that failed, in a window without a main window to save elsewhere.
QString failedSaveBox(const QStringList &failures)
{
    return QStringLiteral("The changes could not be saved:\n\n%1\n\nThey are still in the window.")
        .arg(failures.join(QLatin1Char('\n')));
}

void clickAll(QWidget &w, const QStringList &names)
{
    for (const QString &n : names)
        click(w, qPrintable(n));
}

bool enabled(QWidget &w, const char *name)
{
    auto *c = child<QWidget>(w, name);
    return c->isVisibleTo(&w) && c->isEnabled();
}

bool checked(QWidget &w, const char *name)
{
    return child<QAbstractButton>(w, name)->isChecked();
}

// What a user's choice from a drop-down does.
void choose(QWidget &w, const char *name, int index)
{
    auto *box = child<QComboBox>(w, name);
    QVERIFY2(box->isVisibleTo(&w) && box->isEnabled(), name);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList items(QWidget &w, const char *name)
{
    QStringList out;
    if (auto *list = w.findChild<QListWidget *>(QLatin1String(name)))
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
    if (auto *box = w.findChild<QComboBox *>(QLatin1String(name)))
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
    return out;
}

// Types into a field and leaves it, as the user does by going to another control.
void typeAndLeave(QWidget &w, const char *name, const QString &text, QWidget *next)
{
    auto *field = child<QLineEdit>(w, name);
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    next->setFocus();
}

QString text(QWidget &w, const char *name)
{
    return child<QLineEdit>(w, name)->text();
}

QString currentPage(QWidget &w)
{
    return child<QStackedWidget>(w, "pcPrefs")->currentWidget()->objectName();
}

// The open line's stations the canvas shows, as "station@x,y".
QStringList shown(TfmEditLineMapLines &w)
{
    QStringList out;
    for (const StationRow &r : w.painter().overlay().stations)
        out << QStringLiteral("%1@%2,%3").arg(QChar('A' + r.StationID - 1)).arg(r.X).arg(r.Y);
    out.sort();
    return out;
}

// A station or transfer station text row as "position/direction/rotation x,y", or "none".
template <typename Row> QString describe(const std::optional<Row> &row)
{
    if (!row)
        return QStringLiteral("none");
    return QStringLiteral("%1/%2/%3 %4,%5")
        .arg(row->Position)
        .arg(row->TextDirection)
        .arg(row->Rotation)
        .arg(row->OffsetX)
        .arg(row->OffsetY);
}

QString stationText(TfmEditLineMapLines &w, int type, int value)
{
    return describe(findLineMapStationPrefs(w.document()->rows().stationPrefs, 1, type, value));
}

QString transferText(TfmEditLineMapLines &w, int stationId)
{
    return describe(findLineMapMultiStationPrefs(w.document()->rows().multiStationPrefs, stationId));
}

// Undoes with the button until nothing is left; returns how many steps there were.
int undoAll(TfmEditLineMapLines &w, const char *undoButton)
{
    int n = 0;
    while (enabled(w, undoButton) && n < 100) {
        click(w, undoButton);
        ++n;
    }
    return n;
}

} // namespace

class TestStationPages : public QObject {
    Q_OBJECT
private slots:
    void stationPageSession();
    void stationPageRefusalsAndFailures();
    void failedSaveOffersSaveProjectAs();
    void transferStationSession();
    void lineTextSession();
    void manySavesInOneRun();
};

// One whole session on the station page of Red: placing by right click, click, keys,
// buttons, double click and "Distribute stations"; the text settings; undo to the opened
// state and redo; Ctrl+S; reopening and closing without saving.
void TestStationPages::stationPageSession()
{
    Town t;
    QCOMPARE(t.checkFromDisk(), QStringList());
    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *page = static_cast<TStationPage *>(w.page(TfmEditLineMapLines::PageKind::Stations));
    PreviewCanvas *canvas = w.scrollArea()->canvas();

    selectLine(w, QStringLiteral("Red"));
    click(w, "bbEditStations");
    QVERIFY(w.isEditing());
    QCOMPARE(currentPage(w), QStringLiteral("tsStationPrefs"));
    QCOMPARE(child<QLabel>(w, "lLineName")->text(), QStringLiteral("Line: Red"));
    QCOMPARE(items(w, "lbStations"), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(items(w, "lbLineSections2"), (QStringList{"1", "2"}));
    QCOMPARE(items(w, "lbStepSize2"), (QStringList{"1", "2", "5", "10", "20", "50", "100"}));
    QCOMPARE(child<QTabBar>(w, "tcIndividualProperties")->tabText(2), QStringLiteral("Sections of same alignment"));
    // A is off: the cursor waits red in the middle of section 1, the text settings are hidden.
    QVERIFY(checked(w, "rbStationOff"));
    QVERIFY(!enabled(w, "tcIndividualProperties"));
    QCOMPARE(w.painter().cursor().pos, QPoint(100, 100));
    QCOMPARE(w.painter().cursor().color, kCursorRed);
    QCOMPARE(child<QLabel>(w, "lCursorPosition")->text(), QStringLiteral("Cursor position (x,y): [100, 100]"));
    // Only the two buttons along the section move.
    for (int dir = 0; dir < 360; dir += 45)
        QCOMPARE(enabled(w, qPrintable(QStringLiteral("bbStationDir%1").arg(dir))), dir == 90 || dir == 270);

    // The right mouse button selects the next station; a click near the line places it there,
    // once the time for a double click has passed, not snapped to the raster.
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(300, 250));
    QCOMPARE(child<QListWidget>(w, "lbStations")->currentRow(), 1);
    page->setSingleClickDelay(30);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(62, 88));
    QVERIFY(checked(w, "rbStationOff")); // not yet
    QTRY_VERIFY(checked(w, "rbStationOn"));
    QCOMPARE(shown(w), QStringList{"B@62,100"});
    QCOMPARE(w.painter().cursor().color, kCursorBlack);
    QVERIFY(enabled(w, "tcIndividualProperties"));
    // 30 pixels or more from every section: nothing happens.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(62, 130));
    QTest::qWait(100);
    QCOMPARE(shown(w), QStringList{"B@62,100"});

    // Steps of two raster cells along the section, by button and by key; a key across the
    // section does nothing.
    child<QListWidget>(w, "lbStepSize2")->setCurrentRow(1);
    click(w, "bbStationDir90");
    QCOMPARE(shown(w), QStringList{"B@102,100"});
    child<QListWidget>(w, "lbStations")->setFocus();
    key(w, Qt::Key_Left);
    key(w, Qt::Key_Up);
    QCOMPARE(shown(w), QStringList{"B@62,100"});

    // A double click on the map places the current station automatically: A, before B along
    // the line, at the line's start, without a question.
    child<QListWidget>(w, "lbStations")->setCurrentRow(0);
    page->setSingleClickDelay(10000);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(shown(w), (QStringList{"A@20,100", "B@62,100"}));
    QCOMPARE(t.prompts.asked(), 0);

    // "Distribute stations" asks the direction, showing the first and last names in red at
    // the line's ends meanwhile; C goes where Blue shows it, D to the end. One undo step.
    std::optional<SwapQuestion> hint;
    bool cursorDuringQuestion = true;
    t.prompts.whileAsked = [&](const QString &question) {
        QVERIFY2(question.startsWith(QStringLiteral("Change direction?\nNow A, ")), qPrintable(question));
        hint = w.painter().overlay().swapHint;
        cursorDuringQuestion = w.painter().cursor().visible;
    };
    click(w, "bbStationsArrange");
    t.prompts.whileAsked = nullptr;
    QCOMPARE(hint, (std::optional<SwapQuestion>(SwapQuestion{"A", {20, 100}, "D", {200, 240}})));
    QVERIFY(!cursorDuringQuestion);
    QVERIFY(!w.painter().overlay().swapHint);
    const QStringList all{"A@20,100", "B@62,100", "C@120,100", "D@200,240"};
    QCOMPARE(shown(w), all);
    QCOMPARE(child<QListWidget>(w, "lbStations")->currentRow(), 0);
    click(w, "bbUndoStation");
    QCOMPARE(shown(w), (QStringList{"A@20,100", "B@62,100"}));
    key(w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(shown(w), all);
    click(w, "bbStationsDeleteAll");
    QCOMPARE(shown(w), QStringList());
    QVERIFY(!enabled(w, "bbStationDir90"));
    key(w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shown(w), all);

    // Text settings of B: its own row, a position from the list for horizontal lines, and
    // offsets taken when their field is left or the tab changes.
    child<QListWidget>(w, "lbStations")->setCurrentRow(1);
    QVERIFY(checked(w, "cbStationDefaultProperties"));
    QVERIFY(!enabled(w, "cbStationTextPosition"));
    click(w, "cbStationDefaultProperties");
    QVERIFY(enabled(w, "cbStationTextPosition"));
    QCOMPARE(items(w, "cbStationTextPosition").size(), 14);
    const QImage before = w.painter().frame();
    choose(w, "cbStationTextPosition", 10); // "below, center"
    QCOMPARE(stationText(w, 0, B).section(' ', 0, 0), QStringLiteral("1/1/0"));
    QVERIFY(w.painter().frame() != before); // drawn at once
    const QString storedY = text(w, "eStationTextDistanceV");
    QWidget *away = child<QWidget>(w, "lbStations");
    typeAndLeave(w, "eStationTextDistanceV", QStringLiteral("abc"), away);
    QCOMPARE(t.prompts.messages(), QStringList{"'abc' is not a valid integer value"});
    QCOMPARE(text(w, "eStationTextDistanceV"), storedY);
    typeAndLeave(w, "eStationTextDistanceV", QString(), away);
    QCOMPARE(text(w, "eStationTextDistanceV"), storedY);
    typeAndLeave(w, "eStationTextDistanceV", QStringLiteral("-9"), away);
    QVERIFY(stationText(w, 0, B).endsWith(QStringLiteral(",-9")));
    auto *offsetX = child<QLineEdit>(w, "eStationTextDistanceH");
    offsetX->setFocus();
    offsetX->selectAll();
    QTest::keyClicks(offsetX, QStringLiteral("7"));
    child<QTabBar>(w, "tcIndividualProperties")->setCurrentIndex(1);
    QCOMPARE(stationText(w, 0, B), QStringLiteral("1/1/0 7,-9"));
    QVERIFY(checked(w, "cbStationDefaultProperties")); // section 1 has no row of its own
    QCOMPARE(stationText(w, 1, 1), QStringLiteral("none"));
    child<QTabBar>(w, "tcIndividualProperties")->setCurrentIndex(0);
    QCOMPARE(text(w, "eStationTextDistanceH"), QStringLiteral("7"));

    // Undo goes back to the page as it opened, redo forward again: placing B (the step and
    // the key that took it back left nothing), "Auto", "Distribute stations" and the four
    // text changes.
    t.prompts.clear();
    QCOMPARE(undoAll(w, "bbUndoStation"), 7);
    QCOMPARE(shown(w), QStringList());
    QCOMPARE(stationText(w, 0, B), QStringLiteral("none"));
    child<QListWidget>(w, "lbStations")->setFocus();
    while (enabled(w, "bbRedoStation"))
        key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shown(w), all);
    QCOMPARE(stationText(w, 0, B), QStringLiteral("1/1/0 7,-9"));

    // Ctrl+S saves: the stations and the text row are in the map's files, the map image is
    // written, the project is clean.
    key(w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(t.prompts.messages(), QStringList());
    QVERIFY(!w.isEditing());
    QCOMPARE(currentPage(w), QStringLiteral("tsEmptyPrefs"));
    QCOMPARE(t.storedStations(1), (QStringList{"A@20,100/1", "B@62,100/1", "C@120,100/1", "D@200,240/2"}));
    QVERIFY(QFileInfo::exists(t.mapImage()));
    QCOMPARE(t.checkFromDisk(), QStringList());
    // The stored stations are drawn with the map again.
    QCOMPARE(w.painter().overlay().openLineId, -1);

    // Reopened, the stations are where they were saved; hidden and left without saving,
    // they stay there.
    QFile::remove(t.mapImage());
    click(w, "bbEditStations");
    QCOMPARE(shown(w), all);
    QVERIFY(checked(w, "rbStationOn"));
    QCOMPARE(w.painter().cursor().pos, QPoint(20, 100));
    click(w, "bbStationsDeleteAll");
    click(w, "bbCancelStations");
    QVERIFY(!w.isEditing());
    QVERIFY(!QFileInfo::exists(t.mapImage()));
    QCOMPARE(t.storedStations(1), (QStringList{"A@20,100/1", "B@62,100/1", "C@120,100/1", "D@200,240/2"}));
    click(w, "bbEditStations");
    QCOMPARE(shown(w), all);
    QCOMPARE(stationText(w, 0, B), QStringLiteral("1/1/0 7,-9"));
    click(w, "bbCancelStations");
}

// A line never drawn on the map, a map without transfer stations, and files that cannot be
// written.
void TestStationPages::stationPageRefusalsAndFailures()
{
    Town t;
    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    selectLine(w, QStringLiteral("Ghost"));
    click(w, "bbEditStations");
    click(w, "bbEditLineText");
    QVERIFY(!w.isEditing());
    QCOMPARE(t.prompts.messages(), (QStringList{"Line has not been created", "Line has not been created"}));
    // Each station of the map is shown by one line only.
    t.prompts.clear();
    click(w, "bbEditMultiStations");
    QVERIFY(!w.isEditing());
    QCOMPARE(t.prompts.records.size(), 1);
    QCOMPARE(t.prompts.records.first().kind, PromptRecord::Beep);

    // The station file cannot be written: said with its path and why; the other files are
    // written and the page stays open, to be saved again.
    t.prompts.clear();
    selectLine(w, QStringLiteral("Red"));
    click(w, "bbEditStations");
    click(w, "bbStationsArrange");
    t.block(QStringLiteral("lms_1.ptf"));
    click(w, "bbSaveStation");
    QCOMPARE(t.prompts.messages(),
             QStringList{failedSaveBox({QStringLiteral("Error saving the file %1: Filename refers to a directory")
                                            .arg(t.path(QStringLiteral("lms_1.ptf")))})});
    QVERIFY(w.isEditing());
    QVERIFY(QFileInfo::exists(t.path(QStringLiteral("lmisp_1.ptf"))));
    t.unblock(QStringLiteral("lms_1.ptf"));
    click(w, "bbSaveStation");
    QVERIFY(!w.isEditing());
    QCOMPARE(t.storedStations(1).size(), 4);

    // Left without saving while a station text file cannot be read: said with its path, and
    // the page closes.
    t.prompts.clear();
    click(w, "bbEditStations");
    QFile broken(t.path(QStringLiteral("lmisp_1.ptf")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a table") > 0);
    broken.close();
    click(w, "bbCancelStations");
    QCOMPARE(t.prompts.messages(),
             QStringList{QStringLiteral("Error loading the file %1!").arg(t.path(QStringLiteral("lmisp_1.ptf")))});
    QVERIFY(!w.isEditing());
}

// Where none of the map's files can be written, saving the station page says so in one box,
// with each file and why, and offers "Save project as…": the project's own files go to a new
// folder, which becomes the project's, and the save is done there. The folder of the open
// project and one that holds another project are refused on the way.
void TestStationPages::failedSaveOffersSaveProjectAs()
{
    Town t;
    writeFileAt(t.path(QStringLiteral("notes.txt")), "mine");
    writeFileAt(t.path(QStringLiteral("stations.ptf.bak1")), "old");
    TfmMain main(t.dm, t.prompts); // offers "Save project as…" to every window
    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    selectLine(w, QStringLiteral("Red"));
    click(w, "bbEditStations");
    click(w, "bbStationsArrange");
    const QStringList files{QStringLiteral("lms_1.ptf"), QStringLiteral("lmisp_1.ptf"), QStringLiteral("lmimsp_1.ptf")};
    QStringList failures;
    for (const QString &f : files) {
        t.block(f);
        failures.append(QStringLiteral("Error saving the file %1: Filename refers to a directory").arg(t.path(f)));
    }
    QTemporaryDir elsewhere;
    writeFileAt(QDir(elsewhere.path()).filePath(QStringLiteral("other/other.ppr")), "x");
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("copy/town.ppr"));

    // The way out tried twice into folders it cannot take, then into a new one.
    t.prompts.clear();
    t.prompts.choiceAnswers = {0, 0, 0};
    t.prompts.fileAnswers = {t.path(QStringLiteral("again.ppr")),
                             QDir(elsewhere.path()).filePath(QStringLiteral("other/town.ppr")), target};
    for (int i = 0; i < 3 && w.isEditing(); ++i)
        click(w, "bbSaveStation");
    QList<PromptRecord> boxes;
    for (const PromptRecord &r : t.prompts.records)
        if (r.kind == PromptRecord::Choose)
            boxes.append(r);
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.first().text, QStringLiteral("The changes could not be saved:\n\n%1\n\nThey are still in the "
                                                "window: save again, or save the project in another folder with "
                                                "\"Save project as…\".")
                                     .arg(failures.join(QLatin1Char('\n'))));
    QCOMPARE(boxes.first().buttons, (QStringList{QStringLiteral("Save project as…"), QStringLiteral("OK")}));
    QCOMPARE(
        t.prompts.messages(),
        (QStringList{
            QStringLiteral("The folder %1 holds the open project. Choose a new or empty folder.").arg(t.dir.path()),
            QStringLiteral("The folder %1 already holds a project. Choose a new or empty folder.")
                .arg(QDir(elsewhere.path()).filePath(QStringLiteral("other")))}));

    // Saved there, the page closed; the project is there now, the folder it came from as it was.
    QVERIFY(!w.isEditing());
    QCOMPARE(t.dm.state.projectFilePath, target);
    QCOMPARE(main.windowTitle(), projectWindowTitle(QStringLiteral("town.ppr")));
    const QDir copy = QFileInfo(target).absoluteDir();
    QVERIFY(!copy.exists(QStringLiteral("notes.txt")) && !copy.exists(QStringLiteral("stations.ptf.bak1")));
    QVERIFY(!copy.exists(QStringLiteral("test.ppr")));
    QVERIFY(copy.exists(QStringLiteral("images/line_map_1.jpg")));
    QVERIFY(!QFileInfo::exists(t.mapImage()));
    QCOMPARE(t.storedStations(1).size(), 4);
    ScriptedPrompts q;
    Tdm1 reopened;
    reopened.state.programDirectory = programDataDir();
    QVERIFY(reopened.LoadProject(target));
    QCOMPARE(q.messages(), QStringList());
    QCOMPARE(checkProjectIntegrity(reopened).value, QStringList());
}

// One session on the transfer station page: the list, "Use defaults", the positions with
// fixed and chosen alignment, the directions, offsets, undo, a failed and a good save.
void TestStationPages::transferStationSession()
{
    Town t;
    // Red shows C too, and F has transfer text settings of its own.
    Table stations = t.dm.cdsLineMapStations;
    t.dm.LoadLineMapStations(1, stations);
    appendLineMapStation(stations, {1, 1, C, 120, 100});
    Table multi = t.dm.cdsLineMapIndividualMultiStationPrefs;
    appendLineMapMultiStationPrefs(multi, {F, BOTTOM_RIGHT_POS, 2, 3, DIRBOTTOM, 90});
    QVERIFY(t.dm.saveLineMapStations(1, stations) && t.dm.saveLineMapMultiStationPrefs(1, multi));
    QCOMPARE(t.checkFromDisk(), QStringList());

    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    click(w, "bbEditMultiStations");
    QVERIFY(w.isEditing());
    QCOMPARE(currentPage(w), QStringLiteral("tsMultiStationPrefs"));
    QCOMPARE(items(w, "lbMultiStations"), (QStringList{"C", "F"}));
    QCOMPARE(child<QListWidget>(w, "lbMultiStations")->currentRow(), 0);
    // The cursor points at C, between where the two lines show it.
    QCOMPARE(w.painter().cursor().pos, QPoint(120, 101));
    QVERIFY(checked(w, "cbMultiStationDefaultProperties"));
    QVERIFY(!enabled(w, "cbMultiStationPosition"));

    click(w, "cbMultiStationDefaultProperties"); // a row with the map's settings
    QCOMPARE(transferText(w, C), QStringLiteral("0/0/0 0,0"));
    QCOMPARE(items(w, "cbMultiStationPosition").size(), 12);
    QCOMPARE(items(w, "cbMultiStationAlign"), (QStringList{"Left", "Center", "Right"}));
    QVERIFY(!enabled(w, "cbMultiStationAlign")); // "Right Top" aligns left
    const QImage before = w.painter().frame();
    choose(w, "cbMultiStationPosition", TOP_MIDDLE_POS);
    QVERIFY(w.painter().frame() != before);
    QVERIFY(enabled(w, "cbMultiStationAlign"));
    choose(w, "cbMultiStationAlign", DIRMIDDLE);
    QCOMPARE(items(w, "cbMultiStationDirection"), (QStringList{"horizontal", "vertical"}));
    choose(w, "cbMultiStationDirection", 1);
    QCOMPARE(transferText(w, C), QStringLiteral("7/1/90 0,0"));
    choose(w, "cbMultiStationAlign", DIRTOP); // "Left": the direction starts again
    QCOMPARE(transferText(w, C), QStringLiteral("7/0/0 0,0"));
    QCOMPARE(items(w, "cbMultiStationDirection"), (QStringList{"horizontal", "diagonal"}));
    choose(w, "cbMultiStationPosition", LEFT_BOTTOM_POS);
    QCOMPARE(child<QComboBox>(w, "cbMultiStationAlign")->currentText(), QStringLiteral("Right"));
    QVERIFY(!enabled(w, "cbMultiStationAlign"));
    QWidget *away = child<QWidget>(w, "lbMultiStations");
    typeAndLeave(w, "eMultiStationTextDistanceV", QStringLiteral("5"), away);
    typeAndLeave(w, "eMultiStationTextDistanceH", QStringLiteral("x"), away);
    QCOMPARE(t.prompts.messages(), QStringList{"'x' is not a valid integer value"});
    QCOMPARE(transferText(w, C), QStringLiteral("5/2/0 0,5"));

    // F shows its own row.
    child<QListWidget>(w, "lbMultiStations")->setCurrentRow(1);
    QVERIFY(!checked(w, "cbMultiStationDefaultProperties"));
    QCOMPARE(child<QComboBox>(w, "cbMultiStationDirection")->currentText(), QStringLiteral("vertical"));
    QCOMPARE(text(w, "eMultiStationTextDistanceH"), QStringLiteral("2"));

    // Undo to the rows as opened, then forward again.
    QCOMPARE(undoAll(w, "bbUndoMultiStation"), 7);
    QCOMPARE(transferText(w, C), QStringLiteral("none"));
    QCOMPARE(child<QListWidget>(w, "lbMultiStations")->currentRow(), 0);
    while (enabled(w, "bbRedoMultiStation"))
        click(w, "bbRedoMultiStation");
    QCOMPARE(transferText(w, C), QStringLiteral("5/2/0 0,5"));

    // A file that cannot be written keeps the page open; then Ctrl+S saves.
    t.prompts.clear();
    t.block(QStringLiteral("lmimsp_1.ptf"));
    click(w, "bbSaveMultiStations");
    QCOMPARE(t.prompts.messages(),
             QStringList{failedSaveBox({QStringLiteral("Error saving the file %1: Filename refers to a directory")
                                            .arg(t.path(QStringLiteral("lmimsp_1.ptf")))})});
    QVERIFY(w.isEditing());
    QVERIFY(!QFileInfo::exists(t.mapImage()));
    t.unblock(QStringLiteral("lmimsp_1.ptf"));
    child<QListWidget>(w, "lbMultiStations")->setFocus();
    key(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.isEditing());
    QCOMPARE(t.prompts.messages().size(), 1);
    QVERIFY(QFileInfo::exists(t.mapImage()));
    QCOMPARE(t.checkFromDisk(), QStringList());
    Table saved = t.dm.cdsLineMapIndividualMultiStationPrefs;
    t.dm.LoadLineMapMultiStationPrefs(1, saved);
    QCOMPARE(saved.rowCount(), 2);
    QCOMPARE(findLineMapMultiStationPrefs(saved, C)->Position, int(LEFT_BOTTOM_POS));

    // Left without saving, a change is gone.
    click(w, "bbEditMultiStations");
    click(w, "cbMultiStationDefaultProperties");
    QCOMPARE(transferText(w, C), QStringLiteral("none"));
    click(w, "bbCancelMultiStations");
    QCOMPARE(transferText(w, C), QStringLiteral("5/2/0 0,5"));
}

// One session on the line text page of Red: where the name is shown, its colours, its shift
// at each end; undo; save; and closing without saving.
void TestStationPages::lineTextSession()
{
    Town t;
    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    selectLine(w, QStringLiteral("Red"));
    click(w, "bbEditLineText");
    QVERIFY(w.isEditing());
    QCOMPARE(currentPage(w), QStringLiteral("tsLineTextPrefs"));
    QCOMPARE(child<QLabel>(w, "lLineName")->text(), QStringLiteral("Line: Red"));
    QVERIFY(!child<QWidget>(w, "cbLineTextVisibleOther")->isVisibleTo(&w));
    auto *editor = static_cast<TLineTextPage *>(w.page(TfmEditLineMapLines::PageKind::LineText))->editor();

    // Show at: the map's defaults until "Defaults" is unticked.
    QVERIFY(checked(w, "cbLineTextVisibleDefaultProperties"));
    QVERIFY(checked(w, "cbLineTextVisibleEnd"));
    QVERIFY(!enabled(w, "cbLineTextVisibleEnd"));
    click(w, "cbLineTextVisibleDefaultProperties");
    const QImage both = w.painter().frame();
    click(w, "cbLineTextVisibleEnd");
    QVERIFY(!editor->visibility().end);
    QVERIFY(w.painter().frame() != both); // the label at the end is gone at once

    // Colours: a text colour of the line's own, typed into the colour box.
    QVERIFY(checked(w, "cbLineTextColorDefaultProperties"));
    click(w, "cbLineTextColorDefaultProperties");
    QVERIFY(checked(w, "cbLineTextDefaultLineColor"));
    QVERIFY(!child<QWidget>(w, "cobLineTextColor")->isVisibleTo(&w));
    click(w, "cbLineTextDefaultLineColor");
    QVERIFY(child<QWidget>(w, "cobLineTextColor")->isVisibleTo(&w));
    auto *hex = child<QWidget>(w, "cobLineTextColor")->findChild<QLineEdit *>(QStringLiteral("eHexColor"));
    typeAndLeave(*hex->parentWidget(), "eHexColor", QStringLiteral("00ff00"), child<QWidget>(w, "cbLineTextPosition"));
    QCOMPARE(editor->colors().textColor, colorFromRgb(0, 255, 0));

    // The shift at the end: a row for the last section; ticking "No offset" again for the end
    // takes only its row.
    choose(w, "cbLineTextPosition", 1);
    QVERIFY(checked(w, "cbLineTextNoChange"));
    QCOMPARE(text(w, "eLineTextDistanceH"), QStringLiteral("0"));
    QVERIFY(!enabled(w, "eLineTextDistanceH"));
    click(w, "cbLineTextNoChange");
    typeAndLeave(w, "eLineTextDistanceV", QStringLiteral("-12"), child<QWidget>(w, "cbLineTextPosition"));
    const Table &offsets = t.dm.cdsLineMapLineTextOffset;
    QCOMPARE(offsets.rowCount(), 1);
    QCOMPARE(offsets.intValue(0, "Position"), 2);
    QCOMPARE(offsets.intValue(0, "SectionID"), 2);
    QCOMPARE(offsets.intValue(0, "Y"), -12);
    choose(w, "cbLineTextPosition", 0);
    click(w, "cbLineTextNoChange");
    QCOMPARE(offsets.rowCount(), 2);
    choose(w, "cbLineTextPosition", 1);
    QCOMPARE(text(w, "eLineTextDistanceV"), QStringLiteral("-12"));
    click(w, "cbLineTextNoChange");
    QCOMPARE(offsets.rowCount(), 1);
    QCOMPARE(offsets.intValue(0, "Position"), 1);

    // Undo to nothing of the line's own, redo forward again.
    QCOMPARE(undoAll(w, "btUndoLineText"), 9);
    QVERIFY(t.dm.cdsLineMapLineTextVisible.isEmpty() && t.dm.cdsLineMapLineTextColor.isEmpty() && offsets.isEmpty());
    QVERIFY(checked(w, "cbLineTextVisibleDefaultProperties"));
    while (enabled(w, "btRedoLineText"))
        click(w, "btRedoLineText");
    QCOMPARE(offsets.rowCount(), 1);

    // Ctrl+S writes the three files and the map image.
    child<QWidget>(w, "cbLineTextPosition")->setFocus();
    key(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.isEditing());
    QCOMPARE(t.prompts.messages(), QStringList());
    for (const char *file : {"line_map_line_text_visible.ptf", "line_map_line_text_color.ptf",
                             "line_map_line_text_offset.ptf", "images/line_map_1.jpg"})
        QVERIFY2(QFileInfo::exists(t.path(QLatin1String(file))), file);
    QCOMPARE(t.checkFromDisk(), QStringList());
    // The map now shows the line's name at its start only.
    QVERIFY(w.painter().scene().line(1)->label.start);
    QVERIFY(!w.painter().scene().line(1)->label.end);

    // Left without saving, the files are read again.
    click(w, "bbEditLineText");
    click(w, "cbLineTextVisibleDefaultProperties");
    QVERIFY(t.dm.cdsLineMapLineTextVisible.isEmpty());
    click(w, "btCancelLineText");
    QCOMPARE(t.dm.cdsLineMapLineTextVisible.rowCount(), 1);
    QVERIFY(!w.painter().scene().line(1)->label.end);
}

// One run of the program: Red saved again and again, its text shifted, its stations placed,
// and Red saved again after each, in one window and then in another. Every save reaches the
// disk and keeps what earlier ones wrote.
void TestStationPages::manySavesInOneRun()
{
    Town t;
    // Red's rows in one of the map-wide line text files, as stored.
    const auto storedOffsets = [&] {
        ScriptedPrompts q;
        Tdm1 fresh;
        fresh.state = t.dm.state;
        fresh.loadLineMapLineTextTables();
        QStringList out;
        const Table &o = fresh.cdsLineMapLineTextOffset;
        for (int r = 0; r < o.rowCount(); ++r)
            out << QStringLiteral("%1:%2/%3,%4")
                       .arg(o.intValue(r, "Position"))
                       .arg(o.intValue(r, "SectionID"))
                       .arg(o.intValue(r, "X"))
                       .arg(o.intValue(r, "Y"));
        return out;
    };
    const auto saved = [&](const char *what) {
        const QStringList faults = t.prompts.messages() + t.checkFromDisk();
        t.prompts.clear();
        if (!faults.isEmpty())
            qWarning("after %s: %s", what, qPrintable(faults.join(QLatin1Char('\n'))));
        return faults.isEmpty();
    };
    QPoint end(200, 240);
    const auto extendRed = [&](TfmEditLineMapLines &w, const char *direction) {
        selectLine(w, QStringLiteral("Red"));
        click(w, "bbEditLine");
        QTest::mouseClick(child<QWidget>(w, "iPreview"), Qt::LeftButton, {}, end);
        clickAll(w, {"bbLineDrawOnOff", direction, "bbLineDrawOnOff"});
        end = w.painter().cursor().pos;
        click(w, "bbSaveLine");
        QVERIFY(!w.isEditing());
    };

    TfmEditLineMapLines w(t.dm, t.prompts);
    QVERIFY(w.openForMap(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (const char *direction : {"bbDir180", "bbDir90", "bbDir180"}) {
        extendRed(w, direction);
        QVERIFY(saved("saving the line"));
    }
    QCOMPARE(end, QPoint(220, 280));

    // The text at Red's start shifted 10 pixels to the left.
    click(w, "bbEditLineText");
    click(w, "cbLineTextNoChange");
    typeAndLeave(w, "eLineTextDistanceH", QStringLiteral("-10"), child<QWidget>(w, "cbLineTextPosition"));
    click(w, "btSaveLineText");
    QVERIFY(saved("saving the line text"));
    QCOMPARE(storedOffsets(), QStringList{QStringLiteral("1:1/-10,0")});
    extendRed(w, "bbDir90");
    QVERIFY(saved("saving the line after its text"));
    QCOMPARE(storedOffsets(), QStringList{QStringLiteral("1:1/-10,0")});

    // Red's stations distributed along it; saving the line again keeps them.
    click(w, "bbEditStations");
    click(w, "bbStationsArrange");
    click(w, "bbSaveStation");
    QVERIFY(saved("saving the stations"));
    const QStringList placed = t.storedStations(1);
    QCOMPARE(placed.size(), 4);
    extendRed(w, "bbDir180");
    QVERIFY(saved("saving the line after its stations"));
    QCOMPARE(t.storedStations(1), placed);

    // The editor closed and opened again in the same run.
    QVERIFY(w.close());
    TfmEditLineMapLines again(t.dm, t.prompts);
    QVERIFY(again.openForMap(1));
    again.show();
    extendRed(again, "bbDir90");
    QVERIFY(saved("saving the line in a new window"));
    QCOMPARE(t.storedStations(1), placed);
    QCOMPARE(storedOffsets(), QStringList{QStringLiteral("1:1/-10,0")});
}

QTEST_MAIN(TestStationPages)
#include "tst_stationpages.moc"
