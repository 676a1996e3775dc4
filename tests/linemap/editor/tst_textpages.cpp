/*
 * Drives three editor pages against one test project: TransferStationEditor, LineTextEditor and,
 * to make a transfer station, StationEditor. Each test opens a page, edits it through its setters,
 * checks the rows the document now holds, and then either saves or cancels. Every edit that
 * changes a row goes on the document's undo stack, and undoing all of them clears the modified
 * flag. Save writes the files, empties the stack and closes the page, but keeps it open when a
 * file fails. Cancel reads the files again, closes the page and returns any load errors instead of
 * prompting.
 */
#include "editorproject.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/transferstationeditor.h"
#include "storage/linemaprows.h"

#include <QTest>

#include <functional>

using namespace corvetta;
using P = test::EditorProject;

class TestTextPages : public QObject {
    Q_OBJECT

private slots:
    void noTransferStationOpensNoPage();
    void transferStationTexts();
    void transferSaveFailureKeepsThePageOpen();
    void lineTexts();
    void lineTextSaveAndCancelReportEachFile();
    void cancelReportsUnreadableFiles_data();
    void cancelReportsUnreadableFiles();
};

// Each station of the map is placed by one line only: nothing to open.
void TestTextPages::noTransferStationOpensNoPage()
{
    P p;
    TransferStationEditor e(p.doc);
    // A failed open with an empty message means there is nothing to report, as opposed to an
    // error.
    const Result r = e.open();
    QVERIFY(!r.ok);
    QVERIFY(r.message().isEmpty());
    QVERIFY(!e.isOpen());
}

void TestTextPages::transferStationTexts()
{
    P p;
    // C placed by line 1 as well: a transfer station.
    StationEditor stations(p.doc);
    stations.open(1);
    stations.selectStation(2);
    stations.autoPlace();
    QVERIFY(stations.save().ok);

    TransferStationEditor e(p.doc);
    QVERIFY(e.open().ok);
    QCOMPARE(e.stationEntries(), QStringList{"C"});
    QCOMPARE(e.currentStationId(), int(P::C));
    // Line 2 shows C at (200, 203), line 1 at the nearest point of its own course.
    QCOMPARE(e.stationPoint(), std::optional<QPoint>(QPoint(200, 201)));
    QVERIFY(e.view().useDefaults);
    e.changePosition(TOP_MIDDLE_POS); // no row: nothing
    QVERIFY(p.doc.rows().multiStationPrefs.isEmpty());

    e.setUseDefaults(false);
    e.changePosition(TOP_MIDDLE_POS); // "Top Center"
    e.changeAlignment(DIRMIDDLE);     // "Center"
    e.changeDirection(1);             // "vertical"
    TransferStationView v = e.view();
    QCOMPARE(v.position, int(TOP_MIDDLE_POS));
    QCOMPARE(v.directions, (QStringList{"horizontal", "vertical"}));
    QCOMPARE(v.direction, 1);
    QCOMPARE(findLineMapMultiStationPrefs(p.doc.rows().multiStationPrefs, P::C)->Rotation, 90);
    e.changeAlignment(DIRTOP); // "Left": the rotation starts again at 0
    QCOMPARE(findLineMapMultiStationPrefs(p.doc.rows().multiStationPrefs, P::C)->Rotation, 0);
    QCOMPARE(e.commitOffset(OffsetAxis::Horizontal, QString()).outcome, OffsetCommit::Restored);

    QUndoStack *undo = p.doc.undoStack();
    // The five undo entries are setUseDefaults, the second changePosition, both alignment changes
    // and the direction. The first changePosition had no row, and the commitOffset restored a
    // blank field, so neither was recorded.
    QCOMPARE(undo->count(), 5);
    undo->undo();
    // Undoing the last alignment change brings back the rotation of 90 that it had reset to 0.
    QCOMPARE(findLineMapMultiStationPrefs(p.doc.rows().multiStationPrefs, P::C)->Rotation, 90);
    while (undo->canUndo())
        undo->undo();
    QVERIFY(p.doc.rows().multiStationPrefs.isEmpty());
    // Undoing every entry returns the document to its unmodified state, and redoing them all marks
    // it modified again.
    QVERIFY(!p.doc.isModified());
    while (undo->canRedo())
        undo->redo();
    QVERIFY(p.doc.isModified());

    const Result r = e.save();
    QVERIFY(r.ok && r.messages.isEmpty());
    QVERIFY(!e.isOpen());
    // A successful save both closes the page and empties the undo stack.
    QCOMPARE(undo->count(), 0);
    QCOMPARE(p.stored(p.doc.rows().multiStationPrefs, "lmimsp_").rowCount(), 1);
    QCOMPARE(p.problems(), QStringList());

    // Closed without saving: the file's row comes back.
    QVERIFY(e.open().ok);
    e.setUseDefaults(true);
    QVERIFY(p.doc.rows().multiStationPrefs.isEmpty());
    e.cancel();
    // Cancel reloads the stored file, so the row deleted by setUseDefaults(true) returns.
    QCOMPARE(p.doc.rows().multiStationPrefs.rowCount(), 1);
}

void TestTextPages::transferSaveFailureKeepsThePageOpen()
{
    P p;
    // A transfer text row alone lists the station, placed by two lines or not.
    appendLineMapMultiStationPrefs(p.doc.rows().multiStationPrefs, {P::F, 0, 0, 0, 0, 0});
    TransferStationEditor e(p.doc);
    QVERIFY(e.open().ok);
    e.changePosition(LEFT_BOTTOM_POS);
    // The expected message names only this file. The edit, its undo entry and the modified flag
    // all survive the failed save, so a second save can succeed.
    p.blockFile("lmimsp_1.ptf");
    const Result r = e.save();
    QCOMPARE(r.messages, QStringList{"Error saving the file " + p.f.dm.projectFile("lmimsp_1.ptf") +
                                     ": Filename refers to a directory"});
    QVERIFY(!r.ok && e.isOpen());
    QCOMPARE(findLineMapMultiStationPrefs(p.doc.rows().multiStationPrefs, P::F)->Position, int(LEFT_BOTTOM_POS));
    QCOMPARE(p.doc.undoStack()->count(), 1);
    QVERIFY(p.doc.isModified());
    p.unblockFile("lmimsp_1.ptf");
    QVERIFY(e.save().ok);
    QVERIFY(!p.doc.isModified());
}

void TestTextPages::lineTexts()
{
    P p;
    LineTextEditor e(p.doc);
    QCOMPARE(e.open(3).message(), QStringLiteral("Line has not been created"));
    QVERIFY(e.open(1).ok);
    QCOMPARE(e.lineCaption(), QStringLiteral("Line: North"));
    // Opening a line's text page loads that line into the document's line state, with editing mode
    // off.
    QCOMPARE(p.doc.lineState().AktLineID, 1);
    QCOMPARE(p.doc.lineState().AktLineSections.size(), 2);
    QVERIFY(!p.doc.lineState().LineMode);
    QVERIFY(e.visibility().defaults);
    QVERIFY(e.offset().noOffset);

    e.setVisibilityDefaults(false);
    e.setVisible(LineTextAtEnd, false);
    e.setColorDefaults(false);
    e.setColorFromLine(LineTextColorPart::Text, false);
    e.setColor(LineTextColorPart::Text, colorFromRgb(0, 128, 255));
    e.selectOffsetPosition(1);
    e.setNoOffset(false);
    // An invalid entry is refused with a message and adds no undo entry. Only the "-15" commit
    // below is recorded.
    QCOMPARE(e.commitOffset(OffsetAxis::Horizontal, "x1").message, QStringLiteral("'x1' is not a valid integer value"));
    e.commitOffset(OffsetAxis::Horizontal, "-15");

    Tdm1 &dm = p.f.dm;
    QCOMPARE(e.visibility(), (LineTextVisibilityView{false, true, false, false, true}));
    QCOMPARE(e.colors().textColor, colorFromRgb(0, 128, 255));
    // The end row names the line's last section.
    const Table &offsets = dm.cdsLineMapLineTextOffset;
    QCOMPARE(offsets.rowCount(), 1);
    // Position 2 is the end row here. Its SectionID, 2, is the line's last of two sections.
    QCOMPARE(offsets.intValue(0, "Position"), 2);
    QCOMPARE(offsets.intValue(0, "SectionID"), 2);
    QCOMPARE(offsets.intValue(0, "X"), -15);
    e.selectOffsetPosition(0);
    // The start position has no offset row, so its view shows "No offset" while the end row
    // remains.
    QVERIFY(e.offset().noOffset);

    QUndoStack *undo = p.doc.undoStack();
    // The seven entries are: both defaults switches, setVisible, setColorFromLine, setColor,
    // setNoOffset and the "-15" commit. selectOffsetPosition and the refused "x1" leave no entry.
    QCOMPARE(undo->count(), 7);
    undo->undo(); // the offset
    QCOMPARE(offsets.intValue(0, "X"), 0);
    // Undoing the offset also reselects the end position it was made for.
    QCOMPARE(e.offsetPosition(), LineTextAtEnd);
    undo->undo();
    // The second undo takes back setNoOffset and the third takes back setColor, which leaves the
    // stored green at 0. The redo then reapplies the colour.
    undo->undo(); // the colour
    QCOMPARE(dm.cdsLineMapLineTextColor.intValue(0, "ColorGreen"), 0);
    undo->redo();
    QCOMPARE(e.colors().textColor, colorFromRgb(0, 128, 255));

    const Result r = e.save();
    QVERIFY(r.ok && r.messages.isEmpty());
    QCOMPARE(undo->count(), 0);
    QCOMPARE(p.problems(), QStringList());
}

void TestTextPages::lineTextSaveAndCancelReportEachFile()
{
    P p;
    LineTextEditor e(p.doc);
    e.open(1);
    e.setVisibilityDefaults(false);
    p.blockFile("line_map_line_text_color.ptf");
    const Result r = e.save();
    QCOMPARE(r.messages, QStringList{"Error saving the file " + p.f.dm.projectFile("line_map_line_text_color.ptf") +
                                     ": Filename refers to a directory"});
    QVERIFY(!r.ok && e.isOpen()); // the changes stay, to be saved again
    // Each file is saved on its own. The visibility file is written even though the colour file
    // fails.
    QVERIFY(QFileInfo::exists(p.f.path("line_map_line_text_visible.ptf")));
    p.unblockFile("line_map_line_text_color.ptf");
    QVERIFY(e.save().ok);
    QVERIFY(QFileInfo::exists(p.f.path("line_map_line_text_color.ptf")));

    // Closed without saving: the stored rows come back; a file that cannot be read is named.
    e.open(1);
    e.setVisibilityDefaults(true);
    QVERIFY(p.f.dm.cdsLineMapLineTextVisible.isEmpty());
    // The offset file is made unreadable only after the page is open, so the failure shows up on
    // cancel.
    p.f.write("line_map_line_text_offset.ptf", "not a table");
    const Result cancelled = e.cancel();
    QVERIFY(!e.isOpen());
    QCOMPARE(p.f.dm.cdsLineMapLineTextVisible.rowCount(), 1);
    // The cancel result is false but the page is closed anyway, and the visibility row that could
    // still be read is restored.
    QVERIFY(!cancelled);
    QVERIFY(cancelled.messages.contains("Error loading the file " +
                                        p.f.dm.projectFile("line_map_line_text_offset.ptf") + "!"));
    QVERIFY(p.f.prompts.messages().isEmpty()); // the window shows them
}

// Each page closed without saving reads its files again; one that cannot be read comes back
// in the result for the window to show, and the page closes all the same.
void TestTextPages::cancelReportsUnreadableFiles_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("file");
    QTest::newRow("stations") << "stations"
                              << "lms_1.ptf";
    QTest::newRow("station texts") << "stations"
                                   << "lmisp_1.ptf";
    QTest::newRow("transfer texts") << "transfer"
                                    << "lmimsp_1.ptf";
    QTest::newRow("line label colours") << "line text"
                                        << "line_map_line_text_color.ptf";
}

// All three editors share one document. Only the page chosen by the row is opened, and the lambda
// calls its cancel by reference.
void TestTextPages::cancelReportsUnreadableFiles()
{
    QFETCH(QString, page);
    QFETCH(QString, file);
    P p;
    StationEditor stations(p.doc);
    TransferStationEditor transfer(p.doc);
    LineTextEditor text(p.doc);
    std::function<Result()> cancel;
    if (page == "stations") {
        QVERIFY(stations.open(1).ok);
        cancel = [&] { return stations.cancel(); };
    } else if (page == "transfer") {
        // C placed by line 1 as well: a transfer station.
        stations.open(1);
        stations.selectStation(2);
        stations.autoPlace();
        QVERIFY(stations.save().ok);
        QVERIFY(transfer.open().ok);
        cancel = [&] { return transfer.cancel(); };
    } else {
        QVERIFY(text.open(1).ok);
        cancel = [&] { return text.cancel(); };
    }
    // The file is corrupted after opening, so only the reload done by cancel can fail on it.
    p.f.write(file, "not a table");
    const Result cancelled = cancel();
    QVERIFY(!stations.isOpen() && !transfer.isOpen() && !text.isOpen());
    QVERIFY(!cancelled);
    // The load error is expected as the last message of the result.
    QCOMPARE(cancelled.messages.last(), "Error loading the file " + p.f.dm.projectFile(file) + "!");
    // Cancel only reads the file; it leaves the corrupt contents as they are.
    QCOMPARE(p.f.read(file), QByteArray("not a table"));
    QVERIFY(p.f.prompts.messages().isEmpty());
}

QTEST_GUILESS_MAIN(TestTextPages)
#include "tst_textpages.moc"
