#include "storage/linemaprows.h"
#include "storage/ptf.h"

#include "testsupport.h"

#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

class TstLineMapRows : public QObject {
    Q_OBJECT
private slots:
    void rowsRoundTripThroughTheirFiles();
    void textPrefsByKey();
    void narrowDeletes();
};

void TstLineMapRows::rowsRoundTripThroughTheirFiles()
{
    Fixture fx;
    fx.openEmpty();
    QVERIFY(appendLineMapStationPrefs(fx.dm, {3, 0, 17, 1, -4, 6, 2, -45}));
    QVERIFY(appendLineMapLineSection(fx.dm, {1, 3, 1, 1, 0, 20, 40, 100, 40, 90}));
    QVERIFY(fx.dm.saveLineMapStationPrefs(1));
    QVERIFY(fx.dm.saveLineMapLineSections());
    QCOMPARE(fx.read("lmisp_1.ptf"),
             ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                       "\"LineID\",\"IDType\",\"IDValue\",\"Position\",\"OffsetX\",\"OffsetY\",\"TextDirection\","
                       "\"Rotation\",",
                       "3,0,17,1,-4,6,2,-45,", "8);"}));
    fx.dm.cdsLineMapLineSections.clear();
    QVERIFY(fx.dm.loadLineMapLineSections());
    QCOMPARE(fx.dm.cdsLineMapLineSections.rowCount(), 1);
    QCOMPARE(fx.dm.cdsLineMapLineSections.intValue(0, "EndX"), 100);
    QCOMPARE(fx.dm.cdsLineMapLineSections.intValue(0, "Degree"), 90);
}

void TstLineMapRows::textPrefsByKey()
{
    Fixture fx;
    appendLineMapStationPrefs(fx.dm, {3, 1, 2, 0, 0, 0, 0, 0});
    appendLineMapStationPrefs(fx.dm, {3, 0, 2, 0, 0, 0, 0, 0});
    QVERIFY(setLineMapStationPrefsField(fx.dm, 3, 0, 2, TextPrefsField::OffsetY, -7));
    QVERIFY(setLineMapStationPrefsPlacement(fx.dm, 3, 0, 2, 1, 2, 90));
    QVERIFY(!setLineMapStationPrefsField(fx.dm, 3, 2, 2, TextPrefsField::OffsetX, 1)); // no such row
    const auto row = findLineMapStationPrefs(fx.dm, 3, 0, 2);
    QVERIFY(row);
    QCOMPARE(row->OffsetY, -7);
    QCOMPARE(row->Position, 1);
    QCOMPARE(row->TextDirection, 2);
    QCOMPARE(row->Rotation, 90);
    // The section row with the same value is a different key and stays as it was.
    QCOMPARE(findLineMapStationPrefs(fx.dm, 3, 1, 2)->OffsetY, 0);

    appendLineMapMultiStationPrefs(fx.dm, {9, 4, 0, 0, 2, 0});
    QVERIFY(setLineMapMultiStationPrefsField(fx.dm, 9, TextPrefsField::OffsetX, 12));
    QVERIFY(setLineMapMultiStationPrefsPlacement(fx.dm, 9, 7, 1, 90));
    const auto multi = findLineMapMultiStationPrefs(fx.dm, 9);
    QCOMPARE(multi->OffsetX, 12);
    QCOMPARE(multi->Position, 7);
    QVERIFY(!findLineMapMultiStationPrefs(fx.dm, 10));
}

void TstLineMapRows::narrowDeletes()
{
    Fixture fx;
    appendLineMapLineTextOffset(fx.dm, {1, 3, 1, 1, 5, 5});
    appendLineMapLineTextOffset(fx.dm, {1, 3, 2, 4, 5, 5});
    appendLineMapLineTextOffset(fx.dm, {2, 3, 1, 1, 5, 5});
    QCOMPARE(deleteLineMapLineTextOffset(fx.dm, 1, 3, 1), 1);
    QCOMPARE(fx.dm.cdsLineMapLineTextOffset.rowCount(), 2);
    appendLineMapStationPrefs(fx.dm, {3, 0, 2, 0, 0, 0, 0, 0});
    appendLineMapStationPrefs(fx.dm, {4, 0, 2, 0, 0, 0, 0, 0});
    QCOMPARE(deleteLineMapStationPrefs(fx.dm, 3, 0, 2), 1);
    QCOMPARE(fx.dm.cdsLineMapIndividualStationPrefs.rowCount(), 1);
    appendLineMapMultiStationPrefs(fx.dm, {9, 4, 0, 0, 2, 0});
    QCOMPARE(deleteLineMapMultiStationPrefs(fx.dm, 9), 1);
    QCOMPARE(deleteLineMapMultiStationPrefs(fx.dm, 9), 0);
}

QTEST_GUILESS_MAIN(TstLineMapRows)
#include "tst_linemaprows.moc"
