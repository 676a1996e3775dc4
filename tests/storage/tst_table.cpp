/*
 * Exercises Table through Qt Test slots, each building its own table from field and sort-order
 * definitions and checking it with appendValues, setValue, find, removeIf and the typed readers.
 * The cases cover unique orders refusing duplicate keys, lookup by a leading part of the active
 * order's key, null fields read as zero or empty, a batch append stopping at its first refused
 * row, clamping of out-of-range numbers, and re-sorting by every kind of field. find answers only
 * after setSortOrder has chosen an order, and rows appended afterwards take their place in it.
 */
#include "storage/table.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace corvetta;

class TstTable : public QObject {
    Q_OBJECT
private slots:
    void uniqueOrderRefusesDuplicates();
    void findByKeyPrefix();
    void nullsReadAsEmptyValues();
    void bulkAppendMatchesSingleAppends();
    void removeIfKeepsOrderAndUniqueKeys();
    void hugeFloatsReadAsClampedIntegers();
    void switchingOrdersSortsEveryKind_data();
    void switchingOrdersSortsEveryKind();
};

namespace {
// Two fields with a unique order on ID and a non-unique one on the name, so both uniqueness tests
// start from identical empty tables.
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
    // Refused although no sort order was ever chosen: a unique order guards its key whether or not
    // it is the active one.
    QVERIFY(!t.appendValues({{"ID", 1}, {"Station", "B"}}));
    QVERIFY(t.appendValues({{"ID", 2}, {"Station", "A"}})); // names may repeat in the table itself
    QCOMPARE(t.rowCount(), 2);
    // Re-keying a row onto another row's key is refused and leaves the row as it was.
    QVERIFY(!t.setValue(1, "ID", 1));
    // Row 1 is the one added with ID 2; the refused setValue must not have half-applied.
    QCOMPARE(t.intValue(1, "ID"), 2);
    // Removing the row frees key 2, so appending another row with ID 2 is accepted.
    t.removeRow(1);
    QVERIFY(t.appendValues({{"ID", 2}, {"Station", "C"}}));
}

void TstTable::findByKeyPrefix()
{
    Table t(QStringLiteral("cdsLineStations"),
            {{"LineID", FieldKind::Integer, 0},
             {"LineStationNumber", FieldKind::Integer, 0},
             {"StationID", FieldKind::Integer, 0}},
            {{"idxLineStations", {"LineID", "LineStationNumber"}, false}});
    t.appendValues({{"LineID", 2}, {"LineStationNumber", 2}, {"StationID", 7}});
    t.appendValues({{"LineID", 1}, {"LineStationNumber", 1}, {"StationID", 5}});
    t.appendValues({{"LineID", 2}, {"LineStationNumber", 1}, {"StationID", 6}});
    // Three rows have been appended, two of them with LineID 2, yet with no active order there is
    // no key and the lookup fails.
    QCOMPARE(t.find({2}), -1); // unsorted: no key to find by
    QVERIFY(t.setSortOrder("idxLineStations"));
    const int r = t.find({2});
    // Sorted by (LineID, LineStationNumber) the rows are (1,1), (2,1), (2,2), so a one-field key
    // finds the first row with LineID 2, at index 1.
    QCOMPARE(r, 1);
    QCOMPARE(t.intValue(r, "StationID"), 6);
    QCOMPARE(t.intValue(t.find({2, 2}), "StationID"), 7);
    QCOMPARE(t.find({3}), -1);
    // Rows added to a sorted table take their place in the order.
    t.appendValues({{"LineID", 1}, {"LineStationNumber", 2}, {"StationID", 9}});
    // The new row (1,2) sorts between (1,1) and (2,1), so it lands at index 1 and the others move
    // down.
    QCOMPARE(t.intValue(1, "StationID"), 9);
}

void TstTable::nullsReadAsEmptyValues()
{
    Table t(QStringLiteral("x"), {{"I", FieldKind::Integer, 0},
                                  {"B", FieldKind::Boolean, 0},
                                  {"F", FieldKind::Float, 0},
                                  {"T", FieldKind::Text, 10}});
    // A fresh row has every field null, and a table with no sort orders takes it.
    QVERIFY(t.append(t.newRow()));
    QVERIFY(t.isNull(0, "I"));
    QCOMPARE(t.intValue(0, "I"), 0);
    QCOMPARE(t.boolValue(0, "B"), false);
    QCOMPARE(t.floatValue(0, "F"), 0.0);
    QCOMPARE(t.textValue(0, "T"), QString());
    // The filter built from {"I", 0} matches the null integer field, so nulls compare as their
    // empty value here too.
    QVERIFY(Table::fieldEquals({{"I", 0}})(t, 0));
}

void TstTable::bulkAppendMatchesSingleAppends()
{
    Table t(QStringLiteral("x"), {{"K", FieldKind::Integer, 0}, {"V", FieldKind::Text, 8}},
            {{"idxK", {"K"}, false}, {"idxV", {"V"}, true}});
    QVERIFY(t.setSortOrder("idxK"));
    QVERIFY(t.appendValues({{"K", 5}, {"V", "e"}}));
    const QList<std::pair<int, QString>> rows{{3, "a"}, {5, "b"}, {1, "c"}, {3, "d"}, {2, "a"}, {0, "f"}};
    QList<Row> batch;
    for (const auto &[k, v] : rows) {
        Row r = t.newRow();
        t.set(r, "K", k);
        t.set(r, "V", v);
        batch.append(r);
    }
    // Stops at the row whose unique name is taken; those before it are in, in key order,
    // equal keys in the order added.
    QCOMPARE(t.appendRows(batch), qsizetype(4));
    // Trace: "e" (K 5) is in already; the batch adds 3 "a", 5 "b", 1 "c", 3 "d", then 2 "a" is
    // refused because idxV is unique, leaving 4 added and 0 "f" never tried.
    QStringList got;
    for (int r = 0; r < t.rowCount(); ++r)
        got << t.textValue(r, "V");
    // Key order 1, 3, 3, 5, 5: "c"; "a" then "d" as added; "e", appended before the batch, then
    // "b".
    QCOMPARE(got, QStringList({"c", "a", "d", "e", "b"}));
    // Of the two rows with key 3, find returns the first, row 1.
    QCOMPARE(t.find({3}), 1);
}

void TstTable::removeIfKeepsOrderAndUniqueKeys()
{
    Table t = stations();
    for (int id = 1; id <= 6; ++id)
        QVERIFY(t.appendValues({{"ID", id}, {"Station", QString::number(id)}}));
    // IDs 2, 4 and 6 match, so three rows go and the count returned is 3; rows 1, 3 and 5 stay in
    // their order, making row 2 the one with ID 5.
    QCOMPARE(t.removeIf([](const Table &tb, int r) { return tb.intValue(r, "ID") % 2 == 0; }), 3);
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.intValue(2, "ID"), 5);
    // Station is left null here; only the unique ID order decides whether the row is taken.
    QVERIFY(t.appendValues({{"ID", 2}})); // its key is free again
    // ID 3 survived removeIf, so the unique order still holds it.
    QVERIFY(!t.appendValues({{"ID", 3}}));
}

void TstTable::hugeFloatsReadAsClampedIntegers()
{
    Table t(QStringLiteral("x"), {{"F", FieldKind::Float, 0}, {"S", FieldKind::SmallInt, 0}});
    QVERIFY(t.appendValues({{"F", 1e300}, {"S", 1e9}}));
    QVERIFY(t.appendValues({{"F", -2.7}, {"S", std::nan("")}}));
    // 1e300 does not fit an int, so reading it as one gives the largest int.
    QCOMPARE(t.intValue(0, "F"), std::numeric_limits<int>::max());
    // The SmallInt field holding 1e9 reads back as the largest 16-bit value.
    QCOMPARE(t.intValue(0, "S"), 32767);
    // Conversion of -2.7 drops the fraction towards zero, giving -2, not -3.
    QCOMPARE(t.intValue(1, "F"), -2);
    // A NaN stored in the SmallInt field reads as 0.
    QCOMPARE(t.intValue(1, "S"), 0);
}

QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"

void TstTable::switchingOrdersSortsEveryKind_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("expected"); // row numbers as added
    // Rows as added: (K, T, F) with nulls and ties; a tie keeps the order the rows were added in.
    QTest::newRow("numbers, nulls first") << "idxK" << QList<int>{2, 5, 4, 1, 6, 0, 3};
    // T by row: b, Z, ä, null, b, a, b; null row 3 first, then by character code Z before a before
    // b, and ä after all of them.
    QTest::newRow("texts by character, nulls first") << "idxT" << QList<int>{3, 1, 5, 0, 4, 6, 2};
    // Nulls of K first, split by T (row 5 "a" before row 2 "ä"); the two rows with K 3 are then
    // split by T, "Z" before "b".
    QTest::newRow("two keys") << "idxKT" << QList<int>{5, 2, 4, 1, 6, 0, 3};
    // F by row: 0.5, 2.0, 1.0, -3.0, 1.5, 2.5, 2.5; rows 5 and 6 tie and keep their added order.
    QTest::newRow("fractions") << "idxF" << QList<int>{3, 0, 2, 4, 1, 5, 6};
    // The empty name switches back to no order, the rows in the order they were added.
    QTest::newRow("as added") << "" << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

void TstTable::switchingOrdersSortsEveryKind()
{
    QFETCH(QString, order);
    QFETCH(QList<int>, expected);
    Table t(QStringLiteral("x"),
            {{"N", FieldKind::Integer, 0},
             {"K", FieldKind::Integer, 0},
             {"T", FieldKind::Text, 8},
             {"F", FieldKind::Float, 0}},
            {{"idxK", {"K"}, false}, {"idxT", {"T"}, false}, {"idxKT", {"K", "T"}, false}, {"idxF", {"F"}, false}});
    // A default QVariant is null, so set leaves those fields null.
    const QVariant null;
    const QList<QVariantList> rows{{7, "b", 0.5}, {3, "Z", 2.0},    {null, "ä", 1.0}, {9, null, -3.0},
                                   {2, "b", 1.5}, {null, "a", 2.5}, {3, "b", 2.5}};
    for (int n = 0; n < rows.size(); ++n) {
        Row r = t.newRow();
        t.set(r, "N", n);
        t.set(r, "K", rows[n][0]);
        t.set(r, "T", rows[n][1]);
        t.set(r, "F", rows[n][2]);
        QVERIFY(t.append(r));
    }
    // From every other order, so that each is reached from rows out of its order.
    const QStringList orders{"idxT", "idxK", "idxF", ""};
    for (const QString &from : orders) {
        if (from == order)
            continue;
        QVERIFY(t.setSortOrder(from));
        QVERIFY(t.setSortOrder(order));
        QList<int> got;
        for (int r = 0; r < t.rowCount(); ++r)
            got << t.intValue(r, "N");
        QCOMPARE(got, expected);
    }
}
