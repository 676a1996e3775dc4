/*
 * Checks how loadStoredLine fills a LineEditState from one map's stored rows of a line. The first
 * test feeds rows that are out of order, out of range or belong to map 2, and expects them sorted,
 * clamped to kEditorCoordLimit and filtered to map 1, with fields the rows do not cover left
 * alone. The second opens a line without rows and expects the map's defaults, an emptied section
 * list and step −1.
 */
#include "linemap/editor/storedline.h"

#include "editorfixture.h"

#include <QTest>

#include <climits>

using namespace corvetta;
using namespace corvetta::test;

class TstStoredLine : public QObject {
    Q_OBJECT
private slots:
    void damagedRowsOpenWithinTheEditorsLimits();
    void aLineWithoutRowsOpensWithTheMapsSettings();
};

void TstStoredLine::damagedRowsOpenWithinTheEditorsLimits()
{
    EditorFixture f;
    Tdm1 &dm = f.fx.dm;
    // The expected colours show channel values out of 0..255 brought into it: 300 and −5 become
    // 255 and 0, and 999 becomes 255.
    appendLineMapLine(dm, {1, 1, false, 300, -5, 20, false, 7, false, 999, 0, 0});
    // Out of SectionID order, one end far off the int range the editor works in, and a
    // section and connection of the same line on another map.
    appendLineMapLineSection(dm, {1, 1, 2, 1, 0, 120, 40, 120, 100, 180});
    // INT_MIN is expected back as −kEditorCoordLimit, and the INT_MAX connection below as
    // +kEditorCoordLimit.
    appendLineMapLineSection(dm, {1, 1, 1, 1, 0, INT_MIN, 40, 120, 40, 90});
    appendLineMapLineSection(dm, {2, 1, 3, 1, 0, 0, 0, 0, 0, 0});
    appendLineMapLineConnection(dm, {1, 1, INT_MAX, 40, 1, 1, true});
    appendLineMapLineConnection(dm, {2, 1, 5, 5, 1, 1, false});

    LineEditState s;
    s.AktXPos = 77;
    loadStoredLine(*f.doc, 1, s);
    QCOMPARE(s.AktLineID, 1);
    QCOMPARE(s.AktLineSections.size(), 2);
    QCOMPARE(s.AktLineSections[0].OldSectionID, 1);
    QCOMPARE(s.AktLineSections[0].StartX, int(-kEditorCoordLimit));
    QCOMPARE(s.AktLineSections[1].OldSectionID, 2);
    // The length is worked out from the ends, not read from the row: from (120, 40) to (120, 100)
    // gives 60.
    QCOMPARE(s.AktLineSections[1].Length, 60);
    QCOMPARE(s.AktLineStep, 0);
    QVERIFY(!s.LineDefaultColor && !s.LineDefaultWidth && !s.VehicleDefaultColor);
    QCOMPARE(s.AktLineColor, colorFromRgb(255, 0, 20));
    QCOMPARE(s.LineColorChoice, s.AktLineColor);
    QCOMPARE(s.AktVehicleColor, colorFromRgb(255, 0, 0));
    QCOMPARE(s.AktDrawWidth, 7);
    QCOMPARE(s.aLineConnections.size(), 1);
    QCOMPARE(s.aLineConnections[0].X, int(kEditorCoordLimit));
    QVERIFY(s.aLineConnections[0].Ending);
    QCOMPARE(s.AktXPos, 77); // the rest of the state is left as it was
}

void TstStoredLine::aLineWithoutRowsOpensWithTheMapsSettings()
{
    EditorFixture f;
    LineEditState s;
    s.LineDefaultColor = s.LineDefaultWidth = s.VehicleDefaultColor = false;
    // The stale section must be cleared. With no sections the step is expected to be −1 rather
    // than 0.
    s.AktLineSections = {TLineSection()};
    loadStoredLine(*f.doc, 2, s);
    QVERIFY(s.LineDefaultColor && s.LineDefaultWidth && s.VehicleDefaultColor);
    QCOMPARE(s.AktDrawWidth, 6);
    QCOMPARE(s.AktLineColor, f.doc->defaultLineColor(2));
    QVERIFY(s.AktLineSections.isEmpty());
    QCOMPARE(s.AktLineStep, -1);
}

QTEST_GUILESS_MAIN(TstStoredLine)
#include "tst_storedline.moc"
