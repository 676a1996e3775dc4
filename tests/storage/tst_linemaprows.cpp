/*
 * Tests the typed row helpers that move whole structs in and out of storage tables: appending,
 * reading, finding by key fields, storing, replacing, deleting and changing single columns. A
 * Where lists member-and-value pairs, and a row matches only when every listed field equals its
 * value. The tests cover a round trip through the PTF files, keyed setters for text preferences,
 * deletes that touch only the matching rows, tables whose columns differ from the row type, null
 * handling, and the refusal of rows that would repeat a unique key.
 */
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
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
    void findReplaceStoreDelete();
    void columnsTheRowDoesNotKnowOrTheTableLacks();
    void singleColumnChangesKeepNulls();
    void uniqueKeysRefuseTypedRows();
};

void TstLineMapRows::rowsRoundTripThroughTheirFiles()
{
    Fixture fx;
    fx.openEmpty();
    // The positional values follow the column order written to the file: LineID 3, IDType 0,
    // IDValue 17, Position 1, OffsetX -4, OffsetY 6, TextDirection 2, Rotation -45.
    QVERIFY(appendLineMapStationPrefs(fx.dm, {3, 0, 17, 1, -4, 6, 2, -45}));
    QVERIFY(appendLineMapLineSection(fx.dm, {1, 3, 1, 1, 0, 20, 40, 100, 40, 90}));
    QVERIFY(fx.dm.saveLineMapStationPrefs(1));
    QVERIFY(fx.dm.saveLineMapLineSections());
    QCOMPARE(fx.read("lmisp_1.ptf"),
             ptfLines({"/* Portable Table Format 1.0 */", "porTables[porTables.length] = new Array(",
                       "\"LineID\",\"IDType\",\"IDValue\",\"Position\",\"OffsetX\",\"OffsetY\",\"TextDirection\","
                       "\"Rotation\",",
                       "3,0,17,1,-4,6,2,-45,", "8);"}));
    // Clearing first means the single row checked below can only have come back from the file.
    fx.dm.cdsLineMapLineSections.clear();
    QVERIFY(fx.dm.loadLineMapLineSections());
    QCOMPARE(fx.dm.cdsLineMapLineSections.rowCount(), 1);
    QCOMPARE(fx.dm.cdsLineMapLineSections.intValue(0, "EndX"), 100);
    QCOMPARE(fx.dm.cdsLineMapLineSections.intValue(0, "Degree"), 90);
}

void TstLineMapRows::textPrefsByKey()
{
    Fixture fx;
    // These two rows differ only in IDType, so the setters below, which match LineID, IDType and
    // IDValue together, change only the IDType 0 row.
    appendLineMapStationPrefs(fx.dm, {3, 1, 2, 0, 0, 0, 0, 0});
    appendLineMapStationPrefs(fx.dm, {3, 0, 2, 0, 0, 0, 0, 0});
    QVERIFY(setLineMapStationPrefsField(fx.dm, 3, 0, 2, TextPrefsField::OffsetY, -7));
    // Sets Position, TextDirection and Rotation in one call, to 1, 2 and 90 as checked below.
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

    // Multi-station preferences are keyed by StationID alone, here 9.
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
    // Rows differ in the first or third value, so deleting (1, 3, 1) removes exactly one row and
    // returns that count.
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
    // Once the row is gone, the same delete finds nothing and returns 0.
    QCOMPARE(deleteLineMapMultiStationPrefs(fx.dm, 9), 0);
}

void TstLineMapRows::findReplaceStoreDelete()
{
    using S = LineMapLineSectionRow;
    Fixture fx;
    Table &t = fx.dm.cdsLineMapLineSections;
    QCOMPARE(appendRows<S>(t, {{1, 3, 2, 1, 0, 0, 0, 10, 0, 90},
                               {1, 3, 1, 1, 0, 0, 5, 0, 0, 0},
                               {2, 3, 1, 1, 0, 0, 0, 0, 9, 180},
                               {1, 4, 1, 1, 0, 7, 7, 7, 8, 180}}),
             4);
    const Where<S> line3{{&S::LineMapID, 1}, {&S::LineID, 3}};
    const QList<S> rows = readRows(t, line3);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).SectionID, 2); // in the table's order, as added
    // The second match is the section 1 row, whose StartY is 5.
    QCOMPARE(rows.at(1).StartY, 5);
    QCOMPARE(readRows<S>(t).size(), 4);
    QVERIFY(!findRow<S>(t, {{&S::LineMapID, 3}}));

    // Storing replaces the first row of the key, else adds one.
    S changed = *findRow(t, line3);
    changed.EndX = 40;
    // The key matches, so the first match, the section 2 row, is overwritten and the count stays
    // at 4.
    QVERIFY(storeRow(t, line3, changed));
    QCOMPARE(readRows(t, line3).at(0).EndX, 40);
    // No row has LineMapID 5, so storing adds a row: 4 becomes 5.
    QVERIFY(storeRow<S>(t, {{&S::LineMapID, 5}}, {5, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(t.rowCount(), 5);

    QCOMPARE(deleteRows(t, line3), 2);
    QCOMPARE(deleteRows(t, line3), 0);
    QCOMPARE(t.rowCount(), 3);
    // The row for map 2 survives the delete unchanged.
    QCOMPARE(findRow<S>(t, {{&S::LineMapID, 2}})->EndY, 9);
}

void TstLineMapRows::columnsTheRowDoesNotKnowOrTheTableLacks()
{
    // An older file: no Other column; a newer one: a column no row type names.
    Table t(QStringLiteral("cdsLineMapLineTextVisible"), {{QStringLiteral("LineMapID"), FieldKind::Integer, 0},
                                                          {QStringLiteral("LineID"), FieldKind::Integer, 0},
                                                          {QStringLiteral("Start"), FieldKind::Boolean, 0},
                                                          {QStringLiteral("End"), FieldKind::Boolean, 0},
                                                          {QStringLiteral("Note"), FieldKind::Text, 20}});
    using V = LineMapLineTextVisibleRow;
    // The row type has no Note field, so Note is left null; its Other value has no column to go
    // to.
    QVERIFY(appendRow(t, V{1, 2, true, false, true}));
    QVERIFY(t.isNull(0, QStringLiteral("Note")));
    t.setValue(0, QStringLiteral("Note"), QStringLiteral("kept"));
    const V read = readRowAt<V>(t, 0);
    QCOMPARE(read.Start, true);
    QCOMPARE(read.End, false);
    QCOMPARE(read.Other, false); // the table lacks it: it reads as false, not the row's default
    // Replacing writes only the columns the row type knows, so Note keeps "kept" while End changes
    // to true.
    QVERIFY(replaceRow(t, 0, V{1, 2, false, true, true}));
    QCOMPARE(t.textValue(0, QStringLiteral("Note")), QStringLiteral("kept"));
    QCOMPARE(t.boolValue(0, QStringLiteral("End")), true);
    // The table has no Other column, so setting it fails.
    QVERIFY(!setColumn(t, 0, &V::Other, true));
}

void TstLineMapRows::singleColumnChangesKeepNulls()
{
    using O = LineMapLineTextOffsetRow;
    Fixture fx;
    Table &t = fx.dm.cdsLineMapLineTextOffset;
    // Only the two key columns are given; every other column of the row stays null.
    QVERIFY(t.appendValues({{QStringLiteral("LineMapID"), 1}, {QStringLiteral("LineID"), 3}}));
    QVERIFY(setColumn(t, 0, &O::X, 12));
    QCOMPARE(t.intValue(0, QStringLiteral("X")), 12);
    QVERIFY(t.isNull(0, QStringLiteral("Y")));
    QVERIFY(!changeColumn(t, 0, &O::X, 12)); // already so
    QVERIFY(changeColumn(t, 0, &O::Y, 0));   // a null is no 0
    QVERIFY(!t.isNull(0, QStringLiteral("Y")));
}

void TstLineMapRows::uniqueKeysRefuseTypedRows()
{
    Fixture fx;
    Table &maps = fx.dm.cdsLineMaps;
    // The third row repeats ID 1 and is refused, and the count comes back as 2, not 3: the row
    // after the refused one is not counted as added.
    QCOMPARE(appendRows<LineMapNameRow>(maps, {{1, QStringLiteral("A")},
                                               {2, QStringLiteral("B")},
                                               {1, QStringLiteral("again")},
                                               {3, QStringLiteral("C")}}),
             2);
    // ID 2 is already held by row B.
    QVERIFY(!appendRow(maps, LineMapNameRow{2, QStringLiteral("twice")}));
    // Re-keying a row onto another's key is refused and leaves it as it was.
    QVERIFY(!replaceRow(maps, 1, LineMapNameRow{1, QStringLiteral("B")}));
    // The row at index 1 still reads B, so the refused replace changed nothing.
    QCOMPARE(readRows<LineMapNameRow>(maps).at(1).Name, QStringLiteral("B"));
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TstLineMapRows)
#include "tst_linemaprows.moc"
