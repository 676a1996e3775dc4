#include "storage/table.h"

#include <QTest>

using namespace corvetta;

class TstTable : public QObject {
    Q_OBJECT
private slots:
    void uniqueOrderRefusesDuplicates();
    void findByKeyPrefix();
    void nullsReadAsEmptyValues();
};

namespace {
Table stations()
{
    return Table(QStringLiteral("cdsStations"),
                 {{QStringLiteral("ID"), FieldKind::Integer, 0}, {QStringLiteral("Station"), FieldKind::Text, 64}},
                 {{QStringLiteral("idxID"), {QStringLiteral("ID")}, true},
                  {QStringLiteral("idxStationName"), {QStringLiteral("Station")}, false}});
}
} // namespace

void TstTable::uniqueOrderRefusesDuplicates()
{
    Table t = stations();
    QVERIFY(t.appendValues({{"ID", 1}, {"Station", "A"}}));
    QVERIFY(!t.appendValues({{"ID", 1}, {"Station", "B"}}));
    QVERIFY(t.appendValues({{"ID", 2}, {"Station", "A"}})); // names may repeat in the table itself
    QCOMPARE(t.rowCount(), 2);
    // Re-keying a row onto another row's key is refused and leaves the row as it was.
    QVERIFY(!t.setValue(1, "ID", 1));
    QCOMPARE(t.intValue(1, "ID"), 2);
    t.removeRow(1);
    QVERIFY(t.appendValues({{"ID", 2}, {"Station", "C"}}));
}

void TstTable::findByKeyPrefix()
{
    Table t(QStringLiteral("cdsLineStations"),
            {{"LineID", FieldKind::Integer, 0}, {"LineStationNumber", FieldKind::Integer, 0},
             {"StationID", FieldKind::Integer, 0}},
            {{"idxLineStations", {"LineID", "LineStationNumber"}, false}});
    t.appendValues({{"LineID", 2}, {"LineStationNumber", 2}, {"StationID", 7}});
    t.appendValues({{"LineID", 1}, {"LineStationNumber", 1}, {"StationID", 5}});
    t.appendValues({{"LineID", 2}, {"LineStationNumber", 1}, {"StationID", 6}});
    QCOMPARE(t.find({2}), -1); // unsorted: no key to find by
    QVERIFY(t.setSortOrder("idxLineStations"));
    const int r = t.find({2});
    QCOMPARE(r, 1);
    QCOMPARE(t.intValue(r, "StationID"), 6);
    QCOMPARE(t.intValue(t.find({2, 2}), "StationID"), 7);
    QCOMPARE(t.find({3}), -1);
    // Rows added to a sorted table take their place in the order.
    t.appendValues({{"LineID", 1}, {"LineStationNumber", 2}, {"StationID", 9}});
    QCOMPARE(t.intValue(1, "StationID"), 9);
}

void TstTable::nullsReadAsEmptyValues()
{
    Table t(QStringLiteral("x"),
            {{"I", FieldKind::Integer, 0}, {"B", FieldKind::Boolean, 0}, {"F", FieldKind::Float, 0},
             {"T", FieldKind::Text, 10}});
    QVERIFY(t.append(t.newRow()));
    QVERIFY(t.isNull(0, "I"));
    QCOMPARE(t.intValue(0, "I"), 0);
    QCOMPARE(t.boolValue(0, "B"), false);
    QCOMPARE(t.floatValue(0, "F"), 0.0);
    QCOMPARE(t.textValue(0, "T"), QString());
    QVERIFY(Table::fieldEquals({{"I", 0}})(t, 0));
}

QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"
