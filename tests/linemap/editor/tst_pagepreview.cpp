#include "editorproject.h"
#include "linemap/editor/canvasrules.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/transferstationeditor.h"

#include <QTest>

using namespace corvetta;
using P = test::EditorProject;

class TestPagePreview : public QObject {
    Q_OBJECT

private slots:
    void stationPage();
    void transferStationAndLineTextPages();
};

// The station page draws the open line with its shown stations; the cursor is red while the
// current station is off, and gives way to the red end names while the direction is asked.
void TestPagePreview::stationPage()
{
    P p;
    StationEditor e(p.doc);
    QCOMPARE(stationPreviewOverlay(e), PreviewOverlay());
    QVERIFY(!stationPreviewCursor(e, 6).visible);
    e.open(1);
    const LineEditState &line = p.doc.lineState();
    PreviewOverlay o = stationPreviewOverlay(e);
    QCOMPARE(o.openLineId, 1);
    QCOMPARE(o.sections, line.AktLineSections);
    QCOMPARE(o.sectionColors, QList<TColor>(2, line.AktLineColor));
    QCOMPARE(o.lineWidth, line.AktDrawWidth);
    QVERIFY(o.stations.isEmpty() && !o.swapHint);
    // A is off: the cursor waits red in the middle of section 1; beside a horizontal line of
    // width 6 it is the small diagonal cross, beside a wide line the upright one.
    PreviewCursor c = stationPreviewCursor(e, 6);
    QVERIFY(c.visible);
    QCOMPARE(c.pos, QPoint(200, 200));
    QCOMPARE(c.color, kCursorRed);
    QVERIFY(c.diagonal);
    QCOMPARE(c.legs, 6);
    QVERIFY(!stationPreviewCursor(e, 21).diagonal);
    QCOMPARE(stationPreviewCursor(e, 21).legs, 10);

    // While "Change direction?" is asked for B.
    std::optional<SwapQuestion> hint;
    bool cursorShown = true;
    e.setSwapHint([&](const SwapQuestion *q) {
        if (!q)
            return;
        hint = stationPreviewOverlay(e).swapHint;
        cursorShown = stationPreviewCursor(e, 6).visible;
    });
    e.selectStation(1);
    e.autoPlace();
    QCOMPARE(hint, (std::optional<SwapQuestion>(SwapQuestion{"A", {0, 200}, "E", {400, 400}})));
    QVERIFY(!cursorShown);
    o = stationPreviewOverlay(e);
    QVERIFY(!o.swapHint);
    QCOMPARE(o.stations.size(), 1);
    QCOMPARE(QPoint(o.stations[0].X, o.stations[0].Y), QPoint(100, 200));
    QCOMPARE(o.stations[0].StationID, int(P::B));
    c = stationPreviewCursor(e, 6);
    QVERIFY(c.visible);
    QCOMPARE(c.pos, QPoint(100, 200));
    QCOMPARE(c.color, kCursorBlack);
}

void TestPagePreview::transferStationAndLineTextPages()
{
    P p;
    StationEditor stations(p.doc);
    stations.open(1);
    stations.selectStation(2);
    stations.autoPlace(); // C where line 2 shows it: a transfer station
    QVERIFY(stations.save().ok);

    TransferStationEditor t(p.doc);
    QVERIFY(!transferStationPreviewCursor(t, 6).visible);
    QVERIFY(t.open().ok);
    const PreviewCursor c = transferStationPreviewCursor(t, 6);
    QVERIFY(c.visible);
    QCOMPARE(c.pos, QPoint(200, 201));
    QCOMPARE(c.color, kCursorBlack);
    QVERIFY(!c.diagonal);
    t.cancel();

    QCOMPARE(openLineOverlay(p.doc.lineState()), PreviewOverlay()); // no line open
    LineTextEditor l(p.doc);
    QVERIFY(l.open(1).ok);
    const PreviewOverlay o = openLineOverlay(p.doc.lineState());
    QCOMPARE(o.openLineId, 1);
    QCOMPARE(o.sections.size(), 2);
    QVERIFY(o.stations.isEmpty());
}

QTEST_MAIN(TestPagePreview)
#include "tst_pagepreview.moc"
