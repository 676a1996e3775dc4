#include "editorproject.h"
#include "linemap/editor/stationeditor.h"
#include "storage/linemaprows.h"

#include <QSignalSpy>
#include <QTest>

using namespace corvetta;
using P = test::EditorProject;

namespace {

QList<QPoint> positions(const StationEditor &e)
{
    QList<QPoint> out;
    for (const TLineStation &s : e.state().stations)
        out << (s.Visible ? QPoint(s.X, s.Y) : QPoint(-1, -1));
    return out;
}

int rowsOfLine(const Table &stations, int lineId)
{
    return int(stations.rowsWhere(Table::fieldEquals({{"LineID", lineId}})).size());
}

} // namespace

class TestStationEditor : public QObject {
    Q_OBJECT

private slots:
    void opening();
    void placingByHand();
    void distributeIsOneUndoStep();
    void autoAsksWithTheLineEndsShown();
    void textChangesUndo();
    void saveWritesTheLine();
    void saveReportsEachFileAndGoesOn();
    void cancelRereadsTheFiles();
};

void TestStationEditor::opening()
{
    P p;
    StationEditor e(p.doc);
    QSignalSpy docChanged(&p.doc, &MapDocument::changed);
    const Result ghost = e.open(3);
    QVERIFY(!ghost.ok);
    QCOMPARE(ghost.message(), QStringLiteral("Line has not been created"));
    QVERIFY(!e.isOpen());

    QVERIFY(e.open(1).ok);
    QVERIFY(docChanged.count() > 0);
    // The document holds the open line for the canvas: drawn, not edited.
    QCOMPARE(p.doc.lineState().AktLineID, 1);
    QCOMPARE(p.doc.lineState().AktLineSections.size(), 2);
    QVERIFY(!p.doc.lineState().LineMode);
    QCOMPARE(e.lineCaption(), QStringLiteral("Line: North"));
    QCOMPARE(e.stationEntries(), (QStringList{"A", "B", "C", "D", "E"}));
    QCOMPARE(e.sectionEntries(), (QStringList{"1", "2"}));
    QCOMPARE(e.currentStation(), 0);
    // The first station is off: cursor in the middle of section 1, red, no text settings.
    QVERIFY(!e.stationOn());
    QCOMPARE(e.cursor(), QPoint(200, 200));
    QCOMPARE(e.currentSection(), 0);
    QVERIFY(e.cursorRed());
    QVERIFY(!e.textSettingsVisible());
    QVERIFY(e.state().moveMode && e.stepSizeEnabled());
    QCOMPARE(e.stepSizeEntries(), (QStringList{"1", "2", "5", "10", "20", "50", "100"}));
    QVERIFY(e.directionEnabled(90) && e.directionEnabled(270));
    QVERIFY(!e.directionEnabled(0) && !e.directionEnabled(45));
    QCOMPARE(e.statusText(), QStringLiteral("Cursor position (x,y): [200, 200]"));
    QCOMPARE(p.doc.undoStack()->count(), 0);
}

void TestStationEditor::placingByHand()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    const StationPageState opened = e.state();
    const LineEditState openedLine = e.lineState();
    QUndoStack *undo = p.doc.undoStack();

    e.clickMap(200, 240); // 40 pixels from the line: nothing
    QCOMPARE(e.state(), opened);
    QCOMPARE(e.lineState(), openedLine);
    e.clickMap(133, 207); // nearest point, not snapped to the raster
    QVERIFY(e.stationOn() && !e.cursorRed() && e.textSettingsVisible());
    QCOMPARE(positions(e).first(), QPoint(133, 200));
    e.step(90);
    QCOMPARE(positions(e).first(), QPoint(143, 200));
    e.setStepSize(6); // 100 cells... of 10 pixels each: to the end of the section
    e.step(90);
    QCOMPARE(positions(e).first(), QPoint(400, 200));
    const int steps = undo->count();
    e.step(90); // at the end: nothing
    e.step(0);  // not along the section
    QCOMPARE(undo->count(), steps);

    // The current section clicked again: from its end to its middle; another section: its middle.
    e.selectSection(0);
    QCOMPARE(positions(e).first(), QPoint(200, 200));
    e.selectSection(1);
    QCOMPARE(positions(e).first(), QPoint(400, 300));
    QCOMPARE(e.state().stations.first().SectionId, 2);
    QVERIFY(e.directionEnabled(180) && !e.directionEnabled(90));

    e.setStationOn(false);
    QVERIFY(!e.stationOn() && e.cursorRed());
    e.setStationOn(true);
    QCOMPARE(positions(e).first(), QPoint(400, 300));

    // Placing, the moves of the station (merged into one step), off and on.
    QCOMPARE(undo->count(), 4);
    while (undo->canUndo())
        undo->undo();
    QCOMPARE(e.state(), opened);
    // The cursor is the session's: it is not taken back, it stays where the station was last
    // shown.
    QCOMPARE(e.cursor(), QPoint(133, 200));
    QCOMPARE(e.lineState().AktLineSections, openedLine.AktLineSections);
}

// "Distribute stations" places C where line 2 shows it and spreads B and D between the ends.
void TestStationEditor::distributeIsOneUndoStep()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    const StationPageState opened = e.state();
    const LineEditState openedLine = e.lineState();
    p.f.prompts.confirmAnswers = {false};
    e.distribute();
    const QList<QPoint> spread = {{0, 200}, {100, 200}, {200, 200}, {400, 200}, {400, 400}};
    QCOMPARE(positions(e), spread);
    QCOMPARE(e.currentStation(), 0);
    QCOMPARE(e.cursor(), QPoint(0, 200));
    QVERIFY(e.state().moveMode);
    const StationPageState distributed = e.state();
    const LineEditState distributedLine = e.lineState();

    QUndoStack *undo = p.doc.undoStack();
    QCOMPARE(undo->count(), 1);
    undo->undo();
    QCOMPARE(e.state(), opened);
    QCOMPARE(e.lineState().AktLineSections, openedLine.AktLineSections);
    undo->redo();
    QCOMPARE(e.state(), distributed);
    QCOMPARE(e.lineState(), distributedLine);

    e.hideAll();
    QVERIFY(!e.state().moveMode && !e.stationOn());
    QCOMPARE(positions(e), QList<QPoint>(5, QPoint(-1, -1)));
    undo->undo();
    QCOMPARE(e.state(), distributed);
}

void TestStationEditor::autoAsksWithTheLineEndsShown()
{
    P p;
    StationEditor e(p.doc);
    QList<std::optional<SwapQuestion>> shown;
    e.setSwapHint([&](const SwapQuestion *q) { shown << (q ? std::optional(*q) : std::nullopt); });
    e.open(1);
    e.selectStation(1);
    // B: nothing placed before it; C is shown by line 2 but is alone after it, in the middle of
    // the list, so the direction is asked.
    p.f.prompts.confirmAnswers = {false};
    e.autoPlace();
    QCOMPARE(p.f.prompts.records.size(), 1);
    QCOMPARE(p.f.prompts.records[0].text,
             QStringLiteral("Change direction?\nNow A, the first station of the list, is taken to stand at the start "
                            "of the drawn line and E at its end (both named in red on the map). Yes turns this round: "
                            "E at the start, A at the end."));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0]->firstName, QStringLiteral("A"));
    QCOMPARE(shown[0]->firstAt, QPoint(0, 200));
    QCOMPARE(shown[0]->lastName, QStringLiteral("E"));
    QCOMPARE(shown[0]->lastAt, QPoint(400, 400));
    QVERIFY(!shown[1]);
    // Spacing (200 − 1) / 2 from the start of the line towards C.
    QCOMPARE(positions(e), (QList<QPoint>{{-1, -1}, {100, 200}, {-1, -1}, {-1, -1}, {-1, -1}}));
    QVERIFY(e.stationOn() && e.state().moveMode);
    QCOMPARE(e.cursor(), QPoint(100, 200));

    // A double click on C: placed where line 2 shows it, without a question.
    e.selectStation(2);
    e.autoPlace();
    QCOMPARE(p.f.prompts.records.size(), 1);
    QCOMPARE(positions(e)[2], QPoint(200, 200));
}

void TestStationEditor::textChangesUndo()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    e.setUseDefaults(false); // the station is off: no text settings to change
    QVERIFY(p.doc.rows().stationPrefs.isEmpty());
    e.clickMap(100, 200);
    const int placed = p.doc.undoStack()->count();

    QVERIFY(e.textView().useDefaults);
    e.setUseDefaults(false);
    e.choosePosition(10);
    StationTextView v = e.textView();
    QVERIFY(!v.useDefaults);
    QCOMPARE(v.entries.size(), 14);
    QCOMPARE(v.selected, 10);
    const OffsetCommit refused = e.commitOffset(OffsetAxis::Horizontal, QStringLiteral("ten"));
    QCOMPARE(refused.outcome, OffsetCommit::Refused);
    QCOMPARE(refused.message, QStringLiteral("'ten' is not a valid integer value"));
    QVERIFY(e.commitOffset(OffsetAxis::Vertical, QStringLiteral("7")).changed);
    const auto row = findLineMapStationPrefs(p.doc.rows().stationPrefs, 1, 0, P::A);
    QCOMPARE(row->Position, 1);
    QCOMPARE(row->TextDirection, 1);
    QCOMPARE(row->OffsetY, 7);
    e.setTextTab(StationTextTab::SameAlignment);
    QVERIFY(e.textView().useDefaults);
    QCOMPARE(e.textKey(), (StationTextKey{1, 2, int(WE)}));

    QUndoStack *undo = p.doc.undoStack();
    QCOMPARE(undo->count(), placed + 3);
    undo->undo();
    QCOMPARE(findLineMapStationPrefs(p.doc.rows().stationPrefs, 1, 0, P::A)->OffsetY, 0);
    QCOMPARE(e.textTab(), StationTextTab::CurrentStation); // back where the change was made
    undo->undo();
    undo->undo();
    QVERIFY(p.doc.rows().stationPrefs.isEmpty());
    undo->redo();
    QCOMPARE(e.textView().selected, 0);
    QVERIFY(!e.textView().useDefaults);
}

void TestStationEditor::saveWritesTheLine()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    p.f.prompts.confirmAnswers = {false};
    e.distribute();
    const Result saved = e.save();
    QVERIFY(saved.ok);
    QVERIFY(saved.messages.isEmpty());
    QVERIFY(!e.isOpen());
    QCOMPARE(p.doc.lineState().AktLineID, -1);
    QCOMPARE(p.doc.undoStack()->count(), 0);
    const Table stored = p.stored(p.doc.rows().stations, "lms_");
    QCOMPARE(rowsOfLine(stored, 1), 5);
    QCOMPARE(rowsOfLine(stored, 2), 2);
    QCOMPARE(p.problems(), QStringList());

    // Reopened, the stations are where they were saved; "Hide all" and save removes them all.
    e.open(1);
    QCOMPARE(positions(e), (QList<QPoint>{{0, 200}, {100, 200}, {200, 200}, {400, 200}, {400, 400}}));
    QVERIFY(e.stationOn());
    QCOMPARE(e.cursor(), QPoint(0, 200));
    QCOMPARE(e.shownStationRows().size(), 5);
    e.hideAll();
    QVERIFY(e.shownStationRows().isEmpty());
    QVERIFY(e.save().ok);
    QCOMPARE(rowsOfLine(p.stored(p.doc.rows().stations, "lms_"), 1), 0);
    QCOMPARE(rowsOfLine(p.stored(p.doc.rows().stations, "lms_"), 2), 2);
    QCOMPARE(p.problems(), QStringList());
}

void TestStationEditor::saveReportsEachFileAndGoesOn()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    e.clickMap(50, 200);
    p.blockFile("lmisp_1.ptf");
    p.blockFile("lmimsp_1.ptf");
    const Result r = e.save();
    QCOMPARE(r.messages,
             (QStringList{
                 "Error saving the file " + p.f.dm.projectFile("lmisp_1.ptf") + ": Filename refers to a directory",
                 "Error saving the file " + p.f.dm.projectFile("lmimsp_1.ptf") + ": Filename refers to a directory"}));
    QVERIFY(!r.ok && e.isOpen()); // to be saved again
    QCOMPARE(rowsOfLine(p.stored(p.doc.rows().stations, "lms_"), 1), 1);
    p.unblockFile("lmisp_1.ptf");
    p.unblockFile("lmimsp_1.ptf");
    QVERIFY(e.save().ok);
    QCOMPARE(rowsOfLine(p.stored(p.doc.rows().stations, "lms_"), 1), 1);
    QCOMPARE(p.problems(), QStringList());
}

void TestStationEditor::cancelRereadsTheFiles()
{
    P p;
    StationEditor e(p.doc);
    e.open(1);
    p.f.prompts.confirmAnswers = {false};
    e.distribute();
    e.setUseDefaults(false);
    QCOMPARE(p.doc.rows().stationPrefs.rowCount(), 1);
    e.cancel();
    QVERIFY(!e.isOpen());
    QCOMPARE(rowsOfLine(p.doc.rows().stations, 1), 0);
    QCOMPARE(rowsOfLine(p.doc.rows().stations, 2), 2);
    QVERIFY(p.doc.rows().stationPrefs.isEmpty());
    QCOMPARE(p.doc.undoStack()->count(), 0);
    QVERIFY(p.f.prompts.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestStationEditor)
#include "tst_stationeditor.moc"
