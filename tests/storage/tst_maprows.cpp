/*
 * Tests MapRows, which keeps one line map's station and transfer-text tables apart from the data
 * module's own tables. Each test opens an empty project through Fixture, loads rows for a map ID,
 * appends and saves through MapRows, then reloads or reads back through the data module. Two maps'
 * rows must stay separate, and a failed load must leave no rows of the map loaded before.
 */
#include "storage/linemaprows.h"
#include "storage/maprows.h"

#include "testsupport.h"

#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

class TstMapRows : public QObject {
    Q_OBJECT
private slots:
    void twoMapsKeepTheirOwnRows();
    void unreadableFileLeavesNoRowsOfAnotherMap();
};

void TstMapRows::twoMapsKeepTheirOwnRows()
{
    Fixture fx;
    fx.openEmpty();
    MapRows one(fx.dm), two(fx.dm);
    QVERIFY(one.load(fx.dm, 1)); // no files yet: empty tables
    QVERIFY(two.load(fx.dm, 2));
    QVERIFY(appendLineMapStation(one.stations, {5, 1, 7, 40, 60}));
    QVERIFY(appendLineMapStation(two.stations, {6, 2, 8, 10, 20}));
    QVERIFY(appendLineMapMultiStationPrefs(two.multiStationPrefs, {8, 7, 1, 2, 1, 90}));
    QVERIFY(one.saveStations(fx.dm));
    QVERIFY(two.saveStations(fx.dm));
    QVERIFY(two.saveMultiStationPrefs(fx.dm));

    // Reloading one map leaves the other's rows alone, and the data module's tables unused.
    QVERIFY(one.load(fx.dm, 1));
    // One row only: reloading map 1 replaced its rows from the file rather than adding to them.
    QCOMPARE(one.stations.rowCount(), 1);
    QCOMPARE(one.stations.intValue(0, "StationID"), 7);
    QCOMPARE(two.stations.intValue(0, "StationID"), 8);
    QCOMPARE(fx.dm.cdsLineMapStations.rowCount(), 0);
    // The files are the data module's own format: it reads them back.
    QVERIFY(fx.dm.LoadLineMapMultiStationPrefs(2));
    QCOMPARE(findLineMapMultiStationPrefs(fx.dm, 8)->Rotation, 90);
}

void TstMapRows::unreadableFileLeavesNoRowsOfAnotherMap()
{
    Fixture fx;
    fx.openEmpty();
    MapRows rows(fx.dm);
    QVERIFY(rows.load(fx.dm, 1));
    appendLineMapStation(rows.stations, {5, 1, 7, 40, 60});
    // A file that is no table makes loading map 2 fail while map 1's rows are still in memory.
    fx.write("lms_2.ptf", "not a table");
    const Result loaded = rows.load(fx.dm, 2);
    QVERIFY(!loaded);
    // The failed load still switches to map 2 and empties the stations, so no row of map 1 is left
    // under map 2's ID.
    QCOMPARE(rows.lineMapId(), 2);
    QCOMPARE(rows.stations.rowCount(), 0);
    // The single message names the full path of the file that could not be read.
    QCOMPARE(loaded.messages, QStringList{QStringLiteral("Error loading the file %1!").arg(fx.path("lms_2.ptf"))});
}

QTEST_GUILESS_MAIN(TstMapRows)
#include "tst_maprows.moc"
