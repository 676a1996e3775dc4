/*
 * Checks the pure drawing rules of the line map canvas against worked numbers: the contrast colour
 * of a line, the cursor's leg lengths and shape, the cursor colour from the section under it,
 * snapping to the raster, a section's raster middle, and where connection markers go. Most checks
 * are QTest data-driven pairs, where each `_data` method adds rows and its partner fetches one row
 * per run. The cursor colour and marker checks start from the shared `stairs()` line and change
 * single fields of its edit state.
 */
#include "linemap/editor/canvasrules.h"

#include <QTest>

using namespace corvetta;

// QList<QPoint> must be a registered metatype before it can serve as a QTest column in addColumn
// and QFETCH.
Q_DECLARE_METATYPE(QList<QPoint>)

namespace {

TLineSection section(int sx, int sy, int ex, int ey)
{
    TLineSection s;
    s.StartX = sx;
    s.StartY = sy;
    s.EndX = ex;
    s.EndY = ey;
    // Called after the four ends are set, so whatever the section derives from them matches those
    // ends.
    s.updateMeasures();
    return s;
}

// An open line of three sections: (40,40)-(120,40), (120,40)-(120,100), (120,100)-(200,100).
LineEditState stairs()
{
    LineEditState s;
    s.AktLineID = 1;
    s.LineMode = true;
    s.AktLineSections = {section(40, 40, 120, 40), section(120, 40, 120, 100), section(120, 100, 200, 100)};
    s.AktLineStep = 0;
    return s;
}

} // namespace

class TstCanvasRules : public QObject {
    Q_OBJECT
private slots:
    void contrastColor_data();
    void contrastColor();
    void cursorLegsAndShape_data();
    void cursorLegsAndShape();
    void cursorColor();
    void snapToRaster_data();
    void snapToRaster();
    void sectionMiddle_data();
    void sectionMiddle();
    void connectionMarkers_data();
    void connectionMarkers();
};

void TstCanvasRules::contrastColor_data()
{
    QTest::addColumn<QColor>("line");
    QTest::addColumn<QColor>("contrast");
    // Dark (brightness below 160): (255 − c)·0.6 + c; light: 0.7·c; both rounded halves to even.
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(153, 153, 153);
    // Brightness is below 160, so the dark rule applies: (255 − 200)·0.6 + 200 = 233 and 255·0.6 =
    // 153.
    QTest::newRow("dark red") << QColor(200, 0, 0) << QColor(233, 153, 153);
    QTest::newRow("grey 159 is dark") << QColor(159, 159, 159) << QColor(217, 217, 217);
    QTest::newRow("grey 160 is light") << QColor(160, 160, 160) << QColor(112, 112, 112);
    // 255·0.7 = 178.5, and rounding the half to even gives 178.
    QTest::newRow("white: 178.5 to 178") << QColor(255, 255, 255) << QColor(178, 178, 178);
    QTest::newRow("light: 3.5 to 4") << QColor(255, 255, 5) << QColor(178, 178, 4);
    QTest::newRow("light: 10.5 to 10") << QColor(15, 255, 255) << QColor(10, 178, 178);
}

void TstCanvasRules::contrastColor()
{
    QFETCH(QColor, line);
    QFETCH(QColor, contrast);
    QCOMPARE(toQColor(corvetta::contrastColor(fromQColor(line))), contrast);
}

void TstCanvasRules::cursorLegsAndShape_data()
{
    QTest::addColumn<int>("lineDrawWidth");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("diagonalOverStraight");

    // h = ⌊(w − 1)/2⌋ at least 8; d = ⌊h'/√2⌋ at least 6.
    QTest::newRow("6") << 6 << 8 << 6 << true;
    QTest::newRow("19: h 9, d 6") << 19 << 9 << 6 << true;
    QTest::newRow("21: always upright") << 21 << 10 << 7 << false;
    QTest::newRow("0") << 0 << 8 << 6 << true;
}

void TstCanvasRules::cursorLegsAndShape()
{
    QFETCH(int, lineDrawWidth);
    QFETCH(int, h);
    QFETCH(int, d);
    QFETCH(bool, diagonalOverStraight);
    const CursorLegs legs = cursorLegLengths(lineDrawWidth);
    QCOMPARE(legs.h, h);
    QCOMPARE(legs.d, d);
    const CursorShape overStraight = diagonalOverStraight ? CursorShape::Diagonal : CursorShape::Upright;
    for (TDirection dir : {0, 90, 180, 270})
        QCOMPARE(cursorShapeFor(dir, legs), overStraight);
    // The directions −1, 45 and 315 expect Upright whatever the width.
    for (TDirection dir : {-1, 45, 315})
        QCOMPARE(cursorShapeFor(dir, legs), CursorShape::Upright);
}

void TstCanvasRules::cursorColor()
{
    LineEditState s = stairs();
    // (120,70) lies on the vertical section 1, so red; (100,70) lies on no section, so black.
    s.AktXPos = 120;
    s.AktYPos = 70;
    QCOMPARE(sectionCursorColor(s), kCursorRed);
    s.AktXPos = 100;
    QCOMPARE(sectionCursorColor(s), kCursorBlack);

    // Adjusting the end of section 0: it and what moves along do not count.
    s.DrawMode = true;
    s.WorkMode = WM_MODIFY;
    s.ModifyMoveSections = {1};
    s.AktXPos = 120;
    s.AktYPos = 40;
    // (120,40) is the end of section 0 and the start of section 1, and both are left out while
    // adjusting, so black.
    QCOMPARE(sectionCursorColor(s), kCursorBlack);
    s.AktXPos = 160;
    s.AktYPos = 100;
    QCOMPARE(sectionCursorColor(s), kCursorRed);
    // (160,100) lies on section 2, which is neither adjusted nor moving along.
    QCOMPARE(sectionUnderCursor(s), 2);

    s.AktLineSections.clear();
    // With no sections at all, nothing is under the cursor.
    QCOMPARE(sectionCursorColor(s), kCursorBlack);
}

void TstCanvasRules::snapToRaster_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("raster");
    QTest::addColumn<int>("snapped");
    // R·⌊(c + ⌊R/2⌋ − 3)/R⌋
    QTest::newRow("down") << 49 << 20 << 40;
    QTest::newRow("up") << 53 << 20 << 60;
    QTest::newRow("zero") << 0 << 20 << 0;
    QTest::newRow("odd raster") << 12 << 15 << 15;
    // (0 + 1 − 3)/2 = −1 gives −2, so the −3 can pull a small raster below zero.
    QTest::newRow("a small raster rounds below zero") << 0 << 2 << -2;
}

void TstCanvasRules::snapToRaster()
{
    QFETCH(int, c);
    QFETCH(int, raster);
    QFETCH(int, snapped);
    QCOMPARE(corvetta::snapToRaster(c, raster), snapped);
}

void TstCanvasRules::sectionMiddle_data()
{
    QTest::addColumn<QList<QPoint>>("ends");
    QTest::addColumn<QPoint>("middle");
    // f = ⌊⌊|dx|/R⌋/2⌋·R, from the y extent when that is 0; R = 20.
    QTest::newRow("4 cells: 2") << QList<QPoint>{{40, 40}, {120, 40}} << QPoint(80, 40);
    QTest::newRow("3 cells: 1") << QList<QPoint>{{40, 40}, {100, 40}} << QPoint(60, 40);
    QTest::newRow("1 cell: the start") << QList<QPoint>{{40, 40}, {60, 40}} << QPoint(40, 40);
    QTest::newRow("leftwards") << QList<QPoint>{{120, 40}, {40, 40}} << QPoint(80, 40);
    QTest::newRow("vertical: the y extent") << QList<QPoint>{{120, 40}, {120, 100}} << QPoint(120, 60);
    // |dx| = 60 is 3 cells, giving f = 20; x moves 20 towards the end (60 → 40) and y moves 20
    // towards it (60 → 80).
    QTest::newRow("diagonal: both move") << QList<QPoint>{{60, 60}, {0, 120}} << QPoint(40, 80);
    // |dx| = 50 is ⌊2.5⌋ = 2 cells, so f = 20, off the raster end.
    QTest::newRow("off the raster") << QList<QPoint>{{0, 0}, {50, 0}} << QPoint(20, 0);
}

void TstCanvasRules::sectionMiddle()
{
    QFETCH(QList<QPoint>, ends);
    QFETCH(QPoint, middle);
    const TLineSection s = section(ends[0].x(), ends[0].y(), ends[1].x(), ends[1].y());
    QCOMPARE(corvetta::sectionMiddle(s, 20), middle);
}

void TstCanvasRules::connectionMarkers_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QPoint>>("markers");

    // Not started: the stored rows, one marker per run of rows at one point.
    QTest::newRow("stored points") << false << int(WM_DRAW) << QList<QPoint>{{120, 40}, {200, 100}, {120, 40}};
    QTest::newRow("drawing: none") << true << int(WM_DRAW) << QList<QPoint>{};
    // Section 1 selected: where its ends lie on the sections that stay.
    QTest::newRow("moving") << true << int(WM_MOVE) << QList<QPoint>{{120, 40}, {120, 100}};
    // The end of section 0 adjusted, 1 and 2 moving along: where they touch section 0.
    QTest::newRow("adjusting") << true << int(WM_MODIFY) << QList<QPoint>{{120, 40}};
}

void TstCanvasRules::connectionMarkers()
{
    QFETCH(bool, started);
    QFETCH(int, mode);
    QFETCH(QList<QPoint>, markers);
    LineEditState s = stairs();
    s.aLineConnections = {{1, 1, true, 120, 40}, {2, 1, false, 120, 40}, {3, 1, true, 200, 100}, {1, 1, true, 120, 40}};
    s.DrawMode = started;
    s.WorkMode = TWorkMode(mode);
    s.SelectedSections = {1};
    s.ModifyMoveSections = {1, 2};
    QCOMPARE(connectionMarkerPoints(s), markers);
    // Widths 6 and 7 both expect a half size of 5.
    QCOMPARE(markerHalfSizeFor(6), 5);
    QCOMPARE(markerHalfSizeFor(7), 5);
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCanvasRules)
#include "tst_canvasrules.moc"
