#include "linemap/editor/sectioncommands.h"
#include "linemap/editor/sectioneditor.h"

#include "editorfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

// Registers QList<int> with the meta-type system so it can be a QTest data column, as the "moving"
// column of sectionsThatMoveAlong_data is.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The stored line used by the tests that need sections to begin with:
//   0: (40,40)-(120,40)  1: (120,40)-(120,100)  2: (120,100)-(200,100)
const QList<QPoint> kStairs = {{40, 40}, {120, 40}, {120, 100}, {200, 100}};

} // namespace

// QTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without the suffix.
class TstSectionEditor : public QObject {
    Q_OBJECT
private slots:
    void drawing_data();
    void drawing();
    void drawingStaysOnAMapOffTheRaster();
    void backingUpAfterATurnIntoTheEdge_data();
    void backingUpAfterATurnIntoTheEdge();
    void drawingFromBeyondTheEdge_data();
    void drawingFromBeyondTheEdge();
    void placingTheCursor_data();
    void placingTheCursor();
    void openingALine();
    void buttonsFollowTheState();
    void movingSections();
    void sectionsThatMoveAlong_data();
    void sectionsThatMoveAlong();
    void adjusting_data();
    void adjusting();
    void deleting();
    void lineColourAndWidth();
    void undoAndRedo_data();
    void undoAndRedo();
    void sessionChangesAreNoSteps_data();
    void sessionChangesAreNoSteps();
    void undoGoesBackToTheOpenedLine();
    void undoAndRedoOnlyWhileStopped();
    void historyKeepsTheLastThousandSteps();
    void historyEndsWithSaveAndCancel();
};

// Columns are the script, the expected section list entries, where the current run began, the
// cursor and the last direction, with -1 in the rows where none is set. Steps here are 20 pixels:
// from 40,40 the keys "90 90 270" reach 80 and come back to 60.
void TstSectionEditor::drawing_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QPoint>("runStart");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("degree");

    // Three steps right take x from 40 to 100, and the turn closes that section and moves the run
    // start to the corner 100,40, so the two downward steps form a second section of the same
    // group.
    QTest::newRow("right 3, down 2, stop: two sections of one pass")
        << "click:40,40 start 90 90 90 180 180 stop"
        << QStringList{"1 | 40/40 => 100/40 (90°)", "1 | 100/40 => 100/80 (180°)"} << QPoint(100, 40) << QPoint(100, 80)
        << 180;
    QTest::newRow("backing up shortens the run")
        << "click:40,40 start 90 90 270" << QStringList{} << QPoint(40, 40) << QPoint(60, 40) << 90;
    // Down twice to 40,80, where the turn closes the first section, then right to 80,80 and back
    // twice to 40,80; reaching the run start reopens the downward section, so the run start
    // returns to 40,40 with 180°.
    QTest::newRow("backing up to the run start reopens the previous section")
        << "click:40,40 start 180 180 90 90 270 270" << QStringList{} << QPoint(40, 40) << QPoint(40, 80) << 180;
    QTest::newRow("backing on runs along the reopened section")
        << "click:40,40 start 180 180 90 90 270 270 0" << QStringList{} << QPoint(40, 40) << QPoint(40, 60) << 180;
    // size:5 makes a step five raster units, 100 pixels; backing up from 60 would reach -40, but
    // the cursor halts at the run start 40,40.
    QTest::newRow("backing up never passes the run start")
        << "click:40,40 start 90 size:5 270" << QStringList{} << QPoint(40, 40) << QPoint(40, 40) << 90;
    // After 80,40 the 180 step goes to 80,60 and 0 comes straight back, so only one 90° section
    // remains and the last key extends it to 100.
    QTest::newRow("turning and turning back continues the section")
        << "click:40,40 start 90 90 180 0 90 stop" << QStringList{"1 | 40/40 => 100/40 (90°)"} << QPoint(40, 40)
        << QPoint(100, 40) << 90;
    QTest::newRow("a turn against the map edge draws nothing, turning back continues")
        << "click:40,300 start 90 90 180 90 stop" << QStringList{"1 | 40/300 => 100/300 (90°)"} << QPoint(40, 300)
        << QPoint(100, 300) << 90;
    // A 100-pixel step at 45° from 360,60 would end at 460,-40; both axes are cut to 40 so the end
    // is 400,20 and the angle stays 45°.
    QTest::newRow("a diagonal step clamped at the edge stays at 45 degrees")
        << "click:360,60 size:5 start 45 stop" << QStringList{"1 | 360/60 => 400/20 (45°)"} << QPoint(360, 60)
        << QPoint(400, 20) << 45;
    QTest::newRow("a second pass gets the next group")
        << "click:40,40 start 90 stop start 180 stop"
        << QStringList{"1 | 40/40 => 60/40 (90°)", "2 | 60/40 => 60/60 (180°)"} << QPoint(60, 40) << QPoint(60, 60)
        << 180;
    // With nothing of this pass to back into, the opposite direction starts a run that way.
    QTest::newRow("backing up at the start of a pass draws the other way")
        << "click:40,40 start 90 stop start 270 270 stop"
        << QStringList{"1 | 40/40 => 60/40 (90°)", "2 | 60/40 => 20/40 (270°)"} << QPoint(60, 40) << QPoint(20, 40)
        << 270;
    QTest::newRow("stop without a run adds nothing")
        << "click:40,40 start stop" << QStringList{} << QPoint(40, 40) << QPoint(40, 40) << -1;
}

void TstSectionEditor::drawing()
{
    QFETCH(QStringList, sections);
    QFETCH(QPoint, runStart);
    QFETCH(QPoint, cursor);
    QFETCH(int, degree);
    QFETCH(QString, script);
    EditorFixture f;
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    QCOMPARE(f.ed->sectionEntries(), sections);
    QCOMPARE(f.runStart(), runStart);
    QCOMPARE(f.cursor(), cursor);
    QCOMPARE(f.state().AktDegree, degree);
}

void TstSectionEditor::drawingStaysOnAMapOffTheRaster()
{
    // 418 pixels wide: the last raster line is at 400.
    EditorFixture f(418, 300);
    QVERIFY(f.ed->openLine(1));
    // With the raster of 20 the snap formula gives 420 for x = 417, which lies past the 418 edge,
    // so the cursor falls back to the last raster line at 400.
    f.run("click:417,0");
    QCOMPARE(f.cursor(), QPoint(400, 0));
    // Two steps right from 380 would reach 420, yet the section ends at 400.
    f.run("click:380,40 start 90 90 stop");
    QCOMPARE(f.ed->sectionEntries(), QStringList{"1 | 380/40 => 400/40 (90°)"});
    // The free cursor reaches the edge itself; a run from there cannot go further right.
    f.run("90");
    QCOMPARE(f.cursor(), QPoint(418, 40));
    f.run("start 90 stop");
    // The run started at the edge draws nothing, so the single section from before is all there
    // is.
    QCOMPARE(f.ed->sectionEntries().size(), 1);
}

// On a map of 600 × 400 with a raster of 10, a turn into the map's edge moves nothing. A key
// that then runs along the section drawn before shortens or continues it; any other key is a
// turn, and what was drawn stays. The rows stored after saving: start, end, degree.
void TstSectionEditor::backingUpAfterATurnIntoTheEdge_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("stored");
    // Three steps take 600,100 to 600,130; 90 pushes into the right edge and moves nothing; 270
    // does not run along the 180° section, so it is a turn and draws from 600,130 to 590,130.
    QTest::newRow("down the right edge, right into it, left")
        << "click:600,100 start 180 180 180 90 270 stop" << QStringList{"600,100 600,130 180", "600,130 590,130 270"};
    QTest::newRow("down, right along the bottom, down into it, up")
        << "click:100,370 start 180 180 180 90 90 90 180 0 stop"
        << QStringList{"100,370 100,400 180", "100,400 130,400 90", "130,400 130,390 0"};
    QTest::newRow("down the left edge, left into it, right")
        << "click:0,100 start 180 180 180 270 90 stop" << QStringList{"0,100 0,130 180", "0,130 10,130 90"};
    QTest::newRow("right along the top, up into it, down")
        << "click:100,0 start 90 90 90 0 180 stop" << QStringList{"100,0 130,0 90", "130,0 130,10 180"};
    QTest::newRow("into the edge diagonally, back the other diagonal")
        << "click:600,100 start 180 180 180 45 225 stop" << QStringList{"600,100 600,130 180", "600,130 590,140 225"};
    // The 0 key runs back along the downward section, shortening it from 130 to 120 instead of
    // starting a new one.
    QTest::newRow("into the edge, back up along the line: shorter")
        << "click:600,100 start 180 180 180 90 0 stop" << QStringList{"600,100 600,120 180"};
    QTest::newRow("into the edge, on along the line: longer")
        << "click:600,100 start 180 180 180 90 180 stop" << QStringList{"600,100 600,140 180"};
    // Two steps right reach the corner 600,400; 180 and 90 both push into an edge and draw
    // nothing; 0 then turns up to 600,390.
    QTest::newRow("into the corner from both sides, then out of it")
        << "click:580,400 start 90 90 180 90 0 stop" << QStringList{"580,400 600,400 90", "600,400 600,390 0"};
}

// The fixture is 600 × 400 with a raster of 10, so each step moves 10 pixels. After saving with no
// messages, each row of the stored section table is formatted as start, end and degree, and the
// fixture must report no problems.
void TstSectionEditor::backingUpAfterATurnIntoTheEdge()
{
    QFETCH(QString, script);
    QFETCH(QStringList, stored);
    EditorFixture f(600, 400, 10);
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    QCOMPARE(f.ed->save().messages, QStringList());
    const Table &t = f.fx.dm.cdsLineMapLineSections;
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows << QStringLiteral("%1,%2 %3,%4 %5")
                    .arg(t.intValue(r, "StartX"))
                    .arg(t.intValue(r, "StartY"))
                    .arg(t.intValue(r, "EndX"))
                    .arg(t.intValue(r, "EndY"))
                    .arg(t.intValue(r, "Degree"));
    QCOMPARE(rows, stored);
    QCOMPARE(f.problems(), QStringList());
}

// The stored points lie outside the default map, and the drawn column is the last section list
// entry after the script.
void TstSectionEditor::drawingFromBeyondTheEdge_data()
{
    QTest::addColumn<QList<QPoint>>("stored");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QString>("drawn");

    // A map made smaller than its lines (400 x 300 here), or sections moved off it: the cursor
    // on such a section goes only the way of the key, or stays.
    const QList<QPoint> pastRight = {{40, 40}, {480, 40}, {480, 200}};
    // list:1 puts the cursor on the middle of the section from 480,40 to 480,200, that is 480,120;
    // one step down draws to 480,140 in group 2, the next group after the stored one.
    QTest::newRow("down beyond the right edge")
        << pastRight << "list:1 start 180 stop" << QPoint(480, 140) << "2 | 480/120 => 480/140 (180°)";
    QTest::newRow("up beyond the right edge")
        << pastRight << "list:1 start 0 0 stop" << QPoint(480, 80) << "2 | 480/120 => 480/80 (0°)";
    // Neither key can move the cursor from 480,120, and without stop no new entry is added, so the
    // stored section is still last.
    QTest::newRow("further out: nothing moves")
        << pastRight << "list:1 start 45 90" << QPoint(480, 120) << "1 | 480/40 => 480/200 (180°)";
    // Section 0 is already current after opening, so picking it again moves the cursor to its
    // start at -40,40, and one step down draws to -40,60.
    QTest::newRow("down beyond the left edge") << QList<QPoint>{{-40, 40}, {-40, 200}} << "list:0 start 180 stop"
                                               << QPoint(-40, 60) << "2 | -40/40 => -40/60 (180°)";
}

void TstSectionEditor::drawingFromBeyondTheEdge()
{
    QFETCH(QList<QPoint>, stored);
    QFETCH(QString, script);
    QFETCH(QPoint, cursor);
    QFETCH(QString, drawn);
    EditorFixture f;
    f.storeLine(1, stored);
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    QCOMPARE(f.cursor(), cursor);
    QCOMPARE(f.ed->sectionEntries().last(), drawn);
}

// Columns are the expected cursor, the current section index (AktLineStep) and the direction, with
// -1 where the cursor lies on no section.
void TstSectionEditor::placingTheCursor_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("degree");

    // Clicks snap per axis to R·⌊(c + R/2 − 3)/R⌋.
    QTest::newRow("click snaps down") << "click:49,49" << QPoint(40, 40) << 0 << 90;
    QTest::newRow("click snaps up") << "click:53,7" << QPoint(60, 0) << 0 << -1;
    // y = 71 gives ⌊78/20⌋ = 3, hence 60, which lies on the vertical section from 120,40 to
    // 120,100, so its 180° is taken.
    QTest::newRow("click on the middle of a section takes its direction")
        << "click:120,71" << QPoint(120, 60) << 0 << 180;
    // A step of 100 raster units from 40,40 upward and then left is cut at the map edge, ending at
    // 0,0.
    QTest::newRow("free cursor steps stop at the map edge") << "click:40,40 size:100 0 270" << QPoint(0, 0) << 0 << -1;
    QTest::newRow("another section: its middle") << "list:1" << QPoint(120, 60) << 1 << 180;
    QTest::newRow("again: its start (where section 0 ends first)") << "list:1 list:1" << QPoint(120, 40) << 1 << 90;
    QTest::newRow("again: its end") << "list:1 list:1 list:1" << QPoint(120, 100) << 1 << 180;
    QTest::newRow("again: its middle") << "list:1 list:1 list:1 list:1" << QPoint(120, 60) << 1 << 180;
    // In adjust mode the first pick of a section goes to its start and later picks alternate
    // between end and start, never to the middle.
    QTest::newRow("adjust: another section starts at its start") << "adjust list:2" << QPoint(120, 100) << 2 << 180;
    QTest::newRow("adjust: start, end, start") << "adjust list:2 list:2 list:2" << QPoint(120, 100) << 2 << 180;
    QTest::newRow("adjust: the end") << "adjust list:2 list:2" << QPoint(200, 100) << 2 << 90;
    QTest::newRow("adjust: clicks do not place the cursor")
        << "adjust list:2 click:300,200" << QPoint(120, 100) << 2 << 180;
}

// The status text must always show the cursor as "[x, y]", whatever the script did.
void TstSectionEditor::placingTheCursor()
{
    QFETCH(QString, script);
    QFETCH(QPoint, cursor);
    QFETCH(int, current);
    QFETCH(int, degree);
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    QCOMPARE(f.cursor(), cursor);
    QCOMPARE(f.state().AktLineStep, current);
    QCOMPARE(f.state().AktDegree, degree);
    QCOMPARE(f.ed->statusText(),
             QStringLiteral("Cursor position (x,y): [%1, %2]").arg(f.cursor().x()).arg(f.cursor().y()));
}

// The stored connection at 120,40 must be loaded with the sections, and the entry for index 1
// keeps its stored section and group ids.
void TstSectionEditor::openingALine()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    appendLineMapLineConnection(f.fx.dm, {1, 1, 120, 40, 1, 1, true});
    QVERIFY(f.ed->openLine(1));
    const LineEditState &s = f.state();
    QCOMPARE(s.AktLineSections.size(), 3);
    QCOMPARE(s.AktLineSections[1].OldSectionID, 2);
    QCOMPARE(s.AktLineSections[1].OldGroupID, 1);
    QCOMPARE(s.aLineConnections.size(), 1);
    QCOMPARE(s.AktLineStep, 0);
    QCOMPARE(f.ed->selectedEntries(), QList<int>{0});
    QCOMPARE(f.ed->lineCaption(), QStringLiteral("Line: Red"));
    QCOMPARE(f.ed->sectionEntries().at(1), QStringLiteral("1 | 120/40 => 120/100 (180°)"));
    QVERIFY(!f.ed->openLine(2)); // one line at a time

    // The stored colour and width when the line has its own.
    EditorFixture g;
    appendLineMapLine(g.fx.dm, {1, 2, false, 1, 2, 3, false, 11});
    QVERIFY(g.ed->openLine(2));
    QCOMPARE(g.state().AktLineColor, colorFromRgb(1, 2, 3));
    QCOMPARE(g.state().AktDrawWidth, 11);
    QVERIFY(g.ed->lineColorBoxEnabled());
    QVERIFY(!g.ed->workModeEnabled(WM_MOVE)); // no sections
}

// Walks through draw, move and adjust, checking captions and enabled controls both stopped and
// started.
void TstSectionEditor::buttonsFollowTheState()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    SectionEditor &e = *f.ed;
    QVERIFY(!e.startStopEnabled());
    QVERIFY(e.openLine(1));

    // Draw, stopped: the free cursor, all modes, Delete and Save.
    QCOMPARE(e.startStopCaption(), QStringLiteral("Start"));
    QVERIFY(e.sectionListEnabled() && !e.sectionListMultiSelection());
    QVERIFY(e.workModeEnabled(WM_MOVE) && e.workModeEnabled(WM_MODIFY));
    QVERIFY(e.directionEnabled(135));
    QVERIFY(e.deleteButtonsVisible() && e.saveVisible());
    QCOMPARE(e.deleteCaption(), QStringLiteral("Delete"));

    // Draw, started: the other modes, the list, Delete and Save are off.
    f.run("start");
    QCOMPARE(e.startStopCaption(), QStringLiteral("Stop"));
    QVERIFY(!e.workModeEnabled(WM_MOVE) && !e.workModeEnabled(WM_MODIFY) && e.workModeEnabled(WM_DRAW));
    QVERIFY(!e.sectionListEnabled() && !e.deleteButtonsVisible() && !e.saveVisible());
    QVERIFY(!e.setWorkMode(WM_MOVE));
    f.run("stop");

    // Move: Start needs a selection; the delete buttons select.
    f.run("move"); // Stop made the last section current
    QVERIFY(e.sectionListMultiSelection());
    QCOMPARE(e.selectedEntries(), QList<int>{2});
    QCOMPARE(e.deleteCaption(), QStringLiteral("Select all"));
    QCOMPARE(e.deleteAllCaption(), QStringLiteral("Deselect all"));
    QVERIFY(!e.cursorVisible() && e.statusText().isEmpty());
    QVERIFY(!e.directionEnabled(90));
    // In move mode delall deselects everything, so Start has nothing to move and is disabled; del
    // then selects all three sections.
    f.run("delall");
    QVERIFY(!e.startStopEnabled());
    f.run("del");
    QCOMPARE(e.selectedEntries(), (QList<int>{0, 1, 2}));
    f.run("start");
    QVERIFY(e.directionEnabled(315));
    QVERIFY(!e.workModeEnabled(WM_DRAW) && !e.workModeEnabled(WM_MODIFY));
    f.run("stop");
    QVERIFY(!e.directionEnabled(90));

    // Adjust: no delete buttons; started, only the two directions along the current section.
    f.run("adjust list:1");
    QVERIFY(!e.deleteButtonsVisible() && e.saveVisible() && e.cursorVisible());
    f.run("start");
    // Section 1 is vertical, so while adjusting it only 0° and 180° are offered.
    for (int dir = 0; dir < 360; dir += 45)
        QCOMPARE(e.directionEnabled(dir), dir == 0 || dir == 180);
    QVERIFY(!e.saveVisible());
}

// Sections 2 and 0 are selected; 90 moves them 20 right, then size:5 and 0 move them 100 up,
// giving MoveX 20 and MoveY -100. Section 2 goes from 120/100 => 200/100 to 140/0 => 220/0.
void TstSectionEditor::movingSections()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    f.run("move sel:2,0 start 90 size:5 0 stop");
    const QList<TLineSection> &s = f.state().AktLineSections;
    // Moved unclamped, off the map; the section between stays.
    QCOMPARE(SectionEditor::sectionEntry(s[0]), QStringLiteral("1 | 60/-60 => 140/-60 (90°)"));
    QCOMPARE(SectionEditor::sectionEntry(s[1]), QStringLiteral("1 | 120/40 => 120/100 (180°)"));
    QCOMPARE(SectionEditor::sectionEntry(s[2]), QStringLiteral("1 | 140/0 => 220/0 (90°)"));
    QCOMPARE(QPoint(s[2].MoveX, s[2].MoveY), QPoint(20, -100));
    QCOMPARE(s[2].Changes, TSectionChanges(SC_MOVE));
    QCOMPARE(s[1].Changes, TSectionChanges(0));
    // While started, the selected sections show where they still touch the others.
    f.run("start");
    // After the move neither selected section touches section 1 any more, so no marker is shown,
    // and the unselected section 1 is drawn in the contrast colour.
    QCOMPARE(f.ed->connectionMarkers(), QList<QPoint>{});
    QCOMPARE(f.ed->sectionColor(1), contrastColor(f.state().AktLineColor));
    QCOMPARE(f.ed->sectionColor(2), f.state().AktLineColor);
}

// Each pair of points is one section; fromStart true means the start of the current section is the
// end that moves, and the moving column lists the indices that must follow, in the order returned.
void TstSectionEditor::sectionsThatMoveAlong_data()
{
    QTest::addColumn<QList<QPoint>>("ends"); // start and end of each section
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<QList<int>>("moving");

    const QList<QPoint> stairs = {{40, 40}, {120, 40}, {120, 40}, {120, 100}, {120, 100}, {200, 100}};
    QTest::newRow("everything on the moving end") << stairs << 0 << false << QList<int>{1, 2};
    QTest::newRow("nothing on the moving end") << stairs << 0 << true << QList<int>{};
    QTest::newRow("the middle section: one on each end") << stairs << 1 << true << QList<int>{0};
    // The third section starts at 40,40, the fixed start of section 0, so only section 1 follows
    // the moving end at 120,40.
    QTest::newRow("a branch at the fixed end stays")
        << QList<QPoint>{{40, 40}, {120, 40}, {120, 40}, {120, 100}, {40, 40}, {40, 100}} << 0 << false
        << QList<int>{1};
    QTest::newRow("a structure closing onto the fixed end: none")
        << QList<QPoint>{{0, 0}, {40, 0}, {40, 0}, {40, 40}, {40, 40}, {0, 40}, {0, 40}, {0, 0}} << 0 << false
        << QList<int>{};
    // The scan starts again from the first section after each one it takes.
    QTest::newRow("in the order they are found")
        << QList<QPoint>{{120, 100}, {200, 100}, {40, 40}, {120, 40}, {120, 40}, {120, 100}} << 1 << false
        << QList<int>{2, 0};
}

void TstSectionEditor::sectionsThatMoveAlong()
{
    QFETCH(QList<int>, moving);
    QFETCH(int, current);
    QFETCH(bool, fromStart);
    QFETCH(QList<QPoint>, ends);
    QList<TLineSection> sections;
    // Points are consumed in pairs, so a trailing odd point would be ignored; updateMeasures runs
    // after the four ends are set.
    for (int i = 0; i + 1 < ends.size(); i += 2) {
        TLineSection s;
        s.StartX = ends[i].x();
        s.StartY = ends[i].y();
        s.EndX = ends[i + 1].x();
        s.EndY = ends[i + 1].y();
        s.updateMeasures();
        sections.append(s);
    }
    QCOMPARE(sectionsMovingAlong(sections, current, fromStart), moving);
}

// Section 0 of kStairs is 80 pixels long: size:3 moves its start by 60 to 100, size:4 would leave
// zero length and size:5 would pass the fixed end at 120, so those two are refused.
void TstSectionEditor::adjusting_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("sections");

    const QStringList stairs = {"1 | 40/40 => 120/40 (90°)", "1 | 120/40 => 120/100 (180°)",
                                "1 | 120/100 => 200/100 (90°)"};
    // The second pick puts the cursor on the end at 120,40; one step right lengthens the section
    // to 140 and the two sections beyond shift 20 right with it.
    QTest::newRow("longer at the end: what hangs on it follows")
        << "adjust list:0 list:0 start 90" << true
        << QStringList{"1 | 40/40 => 140/40 (90°)", "1 | 140/40 => 140/100 (180°)", "1 | 140/100 => 220/100 (90°)"};
    QTest::newRow("shorter at the start: nothing hangs on it")
        << "adjust list:0 start size:3 90" << true
        << QStringList{"1 | 100/40 => 120/40 (90°)", "1 | 120/40 => 120/100 (180°)", "1 | 120/100 => 200/100 (90°)"};
    QTest::newRow("down to nothing: refused") << "adjust list:0 start size:4 90" << false << stairs;
    QTest::newRow("past the fixed end: refused") << "adjust list:0 start size:5 90" << false << stairs;
    // Picking section 1 in adjust mode puts the cursor on its start 120,40; one step up moves that
    // start to 120,20 and the end of section 0 follows.
    QTest::newRow("the middle one up: the first follows")
        << "adjust list:1 start 0" << true
        << QStringList{"1 | 40/20 => 120/20 (90°)", "1 | 120/20 => 120/100 (180°)", "1 | 120/100 => 200/100 (90°)"};
}

// Everything but the last word runs as a script; the last word is passed straight to step so its
// return value can be checked.
void TstSectionEditor::adjusting()
{
    QFETCH(QString, script);
    QFETCH(bool, done);
    QFETCH(QStringList, sections);
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    const QStringList steps = script.section(QLatin1Char(' '), 0, -2).split(QLatin1Char(' '));
    f.run(steps.join(QLatin1Char(' ')));
    const LineEditState before = f.state();
    QCOMPARE(f.ed->step(script.section(QLatin1Char(' '), -1).toInt()), done);
    QCOMPARE(f.ed->sectionEntries(), sections);
    // A refused step must leave the state exactly as before and beep.
    if (!done) {
        QCOMPARE(f.state(), before);
        QCOMPARE(f.fx.prompts.records.last().kind, PromptRecord::Beep);
        return;
    }
    const LineEditState &s = f.state();
    // An applied step marks the current section SC_MODIFY and every section in ModifyMoveSections
    // SC_MOVE.
    QVERIFY(s.AktLineSections[s.AktLineStep].Changes & SC_MODIFY);
    for (int i : s.ModifyMoveSections)
        QVERIFY(s.AktLineSections[i].Changes & SC_MOVE);
    // The cursor stays on the moving end.
    const TLineSection &c = s.AktLineSections[s.AktLineStep];
    QCOMPARE(f.cursor(), s.ModifyFromStartPosition ? QPoint(c.StartX, c.StartY) : QPoint(c.EndX, c.EndY));
}

void TstSectionEditor::deleting()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    appendLineMapLineConnection(f.fx.dm, {1, 1, 120, 40, 1, 1, true});
    QVERIFY(f.ed->openLine(1));
    // Deleting the last section makes the one before current and puts the cursor on its middle,
    // 120,60.
    f.run("list:2 del");
    QCOMPARE(f.ed->sectionEntries().size(), 2);
    QCOMPARE(f.state().AktLineStep, 1);
    QCOMPARE(f.cursor(), QPoint(120, 60)); // the middle of the one before
    QVERIFY(f.state().LineSectionsChanged);
    f.run("list:0 del");
    QCOMPARE(f.state().AktLineStep, 0);
    QCOMPARE(f.ed->sectionEntries(), QStringList{"1 | 120/40 => 120/100 (180°)"});
    // Deleting the only remaining section leaves no current section (-1), so move, adjust and
    // Delete are disabled.
    f.run("del");
    QCOMPARE(f.state().AktLineStep, -1);
    QVERIFY(!f.ed->workModeEnabled(WM_MOVE) && !f.ed->workModeEnabled(WM_MODIFY));
    QVERIFY(!f.ed->deleteEnabled());

    // A new pass draws one section, then delete all clears sections and connections, sets
    // LineSectionsDeleted instead of LineSectionsChanged and resets the group counter to 1.
    f.run("start 90 stop delall");
    const LineEditState &s = f.state();
    QVERIFY(s.AktLineSections.isEmpty() && s.aLineConnections.isEmpty());
    QVERIFY(s.LineSectionsDeleted && !s.LineSectionsChanged);
    QCOMPARE(s.AktLineStepGroup, 1);
    f.run("start 90 stop del");
    QVERIFY(!f.state().LineSectionsChanged); // after "Delete all" it stays off
}

void TstSectionEditor::lineColourAndWidth()
{
    EditorFixture f;
    SectionEditor &e = *f.ed;
    QVERIFY(e.openLine(1));
    const TColor own = colorFromRgb(200, 0, 0);
    QCOMPARE(f.state().AktLineColor, own);
    QCOMPARE(f.state().AktDrawWidth, 6);
    QVERIFY(!e.lineColorBoxEnabled() && !e.lineWidthFieldEnabled());

    e.setLineColor(0x00ff00); // the box is disabled while the default is ticked
    QCOMPARE(f.state().AktLineColor, own);
    e.setLineDefaultColor(false);
    e.setLineColor(0x00ff00);
    QCOMPARE(f.state().AktLineColor, 0x00ff00);
    e.setLineDefaultColor(true);
    QCOMPARE(f.state().AktLineColor, own);
    e.setLineDefaultColor(false); // the box still shows the chosen colour
    QCOMPARE(f.state().AktLineColor, 0x00ff00);

    e.setLineDefaultWidth(false);
    e.setLineWidth(9);
    // A width of 0 is not taken, so 9 stays.
    e.setLineWidth(0);
    QCOMPARE(f.state().AktDrawWidth, 9);
    e.setLineDefaultWidth(true);
    QCOMPARE(f.state().AktDrawWidth, 6);
}

// Columns are a setup script run before counting, the change that must add exactly one undo entry,
// and that entry's text.
void TstSectionEditor::undoAndRedo_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("command");

    QTest::newRow("a drawing pass is one step") << "click:40,200"
                                                << "start 90 90 180 270 0 stop"
                                                << "Drawing step";
    QTest::newRow("stop adds the run") << "click:40,200 start 90 90"
                                       << "stop"
                                       << "Drawing step";
    QTest::newRow("a move pass is one step") << "move sel:0,2"
                                             << "start 45 45 90 stop"
                                             << "Move sections";
    QTest::newRow("an adjust pass is one step") << "adjust list:0 list:0"
                                                << "start 90 90 stop"
                                                << "Adjust section";
    QTest::newRow("delete") << "list:1"
                            << "del"
                            << "Delete section";
    QTest::newRow("delete all") << ""
                                << "delall"
                                << "Delete all sections";
}

// Undo must restore the snapshot taken before the change and clear the modified flag; redo must
// restore the later snapshot and set it again.
void TstSectionEditor::undoAndRedo()
{
    QFETCH(QString, setup);
    QFETCH(QString, change);
    QFETCH(QString, command);
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    f.run(setup);
    QUndoStack *stack = f.doc->undoStack();
    const int count = stack->count();
    const LineDocumentData before = f.state();
    f.run(change);
    const LineDocumentData after = f.state();
    QVERIFY(after != before);
    QCOMPARE(stack->count(), count + 1);
    QCOMPARE(stack->undoText(), command);
    QVERIFY(f.doc->isModified());
    stack->undo();
    QCOMPARE(LineDocumentData(f.state()), before);
    QVERIFY(!f.doc->isModified());
    stack->redo();
    QCOMPARE(LineDocumentData(f.state()), after);
    QVERIFY(f.doc->isModified());
}

// Scripts that only move the cursor, switch mode or selection, or return a pass to its start.
void TstSectionEditor::sessionChangesAreNoSteps_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("cursor") << "click:300,200 list:2 list:2 size:5 0 90";
    QTest::newRow("work mode and selection") << "move sel:1,2 sel:0 adjust list:1 draw";
    QTest::newRow("start and stop without a change")
        << "click:40,200 start stop move sel:1 start stop adjust start stop";
    // 90 draws one step, 180 turns, 0 backs up to the corner and 270 backs up to the click point,
    // so the pass ends where it started.
    QTest::newRow("a drawn section backed into again") << "click:40,200 start 90 180 0 270 stop";
}

void TstSectionEditor::sessionChangesAreNoSteps()
{
    QFETCH(QString, script);
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    const LineDocumentData opened = f.state();
    // The flag may change during a pass, so only the last emission, if any, is checked.
    QSignalSpy modified(f.doc.get(), &MapDocument::modifiedChanged);
    f.run(script);
    QCOMPARE(LineDocumentData(f.state()), opened);
    QCOMPARE(f.doc->undoStack()->count(), 0);
    QVERIFY(!f.doc->isModified());
    // A pass that came back to its start is dropped, and the window shows no change again.
    QVERIFY(modified.isEmpty() || !modified.last().at(0).toBool());
}

void TstSectionEditor::undoGoesBackToTheOpenedLine()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    const LineDocumentData opened = f.state();
    // A box ticked off and on again leaves nothing to undo.
    f.ed->setLineDefaultWidth(false);
    f.ed->setLineDefaultWidth(true);
    QCOMPARE(f.doc->undoStack()->count(), 0);
    QSignalSpy changed(f.doc.get(), &MapDocument::changed);
    // Three passes in draw, move and adjust, then one delete, are four steps; the repeated colour
    // and width changes add four more.
    f.run("click:40,200 click:60,200 start 90 90 0 stop move sel:0,1 start 180 stop adjust list:2 start 270 stop "
          "draw list:1 del");
    f.ed->setLineDefaultColor(false);
    f.ed->setLineColor(0x123456);
    f.ed->setLineColor(0x654321);
    f.ed->setLineDefaultWidth(false);
    f.ed->setLineWidth(12);
    f.ed->setLineWidth(13);
    f.ed->setStepSize(5);
    f.run("move sel:3");
    const LineEditState last = f.state();
    QVERIFY(changed.count() > 0);
    QUndoStack *stack = f.doc->undoStack();
    // Three passes, a delete, the colour box, the colours, the width box, the widths.
    QCOMPARE(stack->count(), 8);
    while (stack->canUndo()) {
        stack->undo();
        // Whatever the steps take away, the session stays inside the list.
        const LineEditState &s = f.state();
        // After each undo, the current index and every selected index must still fall within the
        // restored section list.
        QVERIFY(s.AktLineStep < s.AktLineSections.size());
        for (int i : s.SelectedSections)
            QVERIFY(i < s.AktLineSections.size());
    }
    QCOMPARE(LineDocumentData(f.state()), opened);
    QVERIFY(!f.doc->isModified());
    // The session is not part of the history.
    QCOMPARE(f.state().AktStepSize, 5);
    QCOMPARE(f.state().WorkMode, WM_MOVE);
    while (stack->canRedo())
        stack->redo();
    QCOMPARE(LineDocumentData(f.state()), LineDocumentData(last));
    QVERIFY(f.doc->isModified());
}

// Undo is allowed only while no run is started and the editor is open; after save it is closed.
void TstSectionEditor::undoAndRedoOnlyWhileStopped()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    QVERIFY(f.ed->undoAllowed());
    f.run("click:40,200 start 90 180");
    QVERIFY(!f.ed->undoAllowed());
    f.run("stop");
    QVERIFY(f.ed->undoAllowed());
    f.ed->save();
    QVERIFY(!f.ed->undoAllowed());
}

void TstSectionEditor::historyKeepsTheLastThousandSteps()
{
    EditorFixture f;
    f.storeLine(1, kStairs);
    QVERIFY(f.ed->openLine(1));
    f.run("move sel:0");
    const int limit = MapDocument::kUndoLimit;
    // Even i moves the selected section down, odd i moves it right, giving limit + 5 passes. The
    // stack holds only limit entries, so passes 0 to 4 can no longer be undone.
    for (int i = 0; i < limit + 5; ++i)
        f.run(i % 2 ? "start 90 stop" : "start 180 stop");
    QUndoStack *stack = f.doc->undoStack();
    QCOMPARE(stack->count(), limit);
    const TLineSection moved = f.state().AktLineSections.at(0);
    while (stack->canUndo())
        stack->undo();
    // The five oldest passes (three down, two right) are kept; the opened state cannot be
    // reached any more, so the map stays changed.
    const TLineSection first = f.state().AktLineSections.at(0);
    // The three kept downward passes add 60 to y and the two rightward ones add 40 to x.
    QCOMPARE(QPoint(first.StartX, first.StartY), QPoint(40 + 2 * 20, 40 + 3 * 20));
    QVERIFY(f.doc->isModified());
    while (stack->canRedo())
        stack->redo();
    QCOMPARE(f.state().AktLineSections.at(0), moved);
}

// Save and cancel both close the editor and empty the undo stack; after cancel only the saved
// section is stored and the unfinished 180 run is gone.
void TstSectionEditor::historyEndsWithSaveAndCancel()
{
    EditorFixture f;
    QVERIFY(f.ed->openLine(1));
    f.run("click:40,40 start 90 stop");
    QVERIFY(f.doc->undoStack()->canUndo());
    QVERIFY(f.doc->isModified());
    QVERIFY(f.ed->save().ok);
    QVERIFY(!f.ed->isOpen());
    QCOMPARE(f.doc->undoStack()->count(), 0);
    QVERIFY(!f.doc->isModified());

    QVERIFY(f.ed->openLine(1));
    f.run("start 180");
    QVERIFY(f.ed->cancel().messages.isEmpty());
    QVERIFY(!f.ed->isOpen());
    QCOMPARE(f.doc->undoStack()->count(), 0);
    QCOMPARE(f.stored(), QStringList{"1 | 40/40 => 60/40 (90°)"});
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstSectionEditor)
#include "tst_sectioneditor.moc"
