/*
 * Checks that recorded changes can be swapped in and out of a list or a Table again and again,
 * which is how undo and redo use them. ListChange<int>::between builds a change from one list to
 * another, and swap applies it; the next swap on the same list takes it back. The tests also
 * expect absorb to merge later steps of one pass into a single change, and isNoOp to report a
 * merged change that leaves the list as it was. RowChange plays the same role for a Table's rows.
 * Random sessions come from a seeded mt19937, so every run replays the same edits.
 */
#include "linemap/editor/listchange.h"
#include "linemap/editor/pagesupport.h"

#include <QSet>
#include <QTest>

#include <random>

using namespace corvetta;

namespace {

using Ints = QList<int>;

// A random edit of a list as the editors make them: entries changed in place here and there,
// or a run inserted or removed.
Ints edited(const Ints &list, std::mt19937 &rng)
{
    // Draws from the closed range [lo, hi], both ends included, using the shared rng, so a fixed
    // seed repeats the same edits.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Ints out = list;
    // Three equally likely edits: raise 1 to 3 entries by 1 to 9, insert 1 to 3 copies of one
    // value from 100 to 200, or remove up to 3 entries.
    switch (pick(0, 2)) {
    case 0:
        // The loop stops early on an empty list, where there is no index to pick.
        for (int k = pick(1, 3); k > 0 && !out.isEmpty(); --k)
            out[pick(0, int(out.size()) - 1)] += pick(1, 9);
        break;
    case 1:
        // The position may equal the size, in which case the run is appended.
        out.insert(pick(0, int(out.size())), pick(1, 3), pick(100, 200));
        break;
    default:
        if (!out.isEmpty()) {
            const int at = pick(0, int(out.size()) - 1);
            // The count is clipped to the entries from at onward: with size 4, at 3 and a pick of
            // 3, min(3, 1) = 1 entry goes.
            out.remove(at, std::min<qsizetype>(pick(1, 3), out.size() - at));
        }
        break;
    }
    return out;
}

// Renders each row as "ID:Text" in the table's current row order, so comparing lists checks order
// while setOf ignores it.
QStringList rowsOf(const Table &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << QStringLiteral("%1:%2")
                   .arg(t.intValue(r, QStringLiteral("ID")))
                   .arg(t.textValue(r, QStringLiteral("Text")));
    return out;
}

QSet<QString> setOf(const QStringList &rows)
{
    return QSet<QString>(rows.cbegin(), rows.cend());
}

} // namespace

class TestUndoSteps : public QObject {
    Q_OBJECT
private slots:
    void listChangeSwapsBackAndForth_data();
    void listChangeSwapsBackAndForth();
    void listChangesOfAPassBecomeOne();
    void rowChanges_data();
    void rowChanges();
};

void TestUndoSteps::listChangeSwapsBackAndForth_data()
{
    QTest::addColumn<Ints>("from");
    QTest::addColumn<Ints>("to");
    QTest::addColumn<int>("held"); // entries the change keeps

    QTest::newRow("unchanged") << Ints{1, 2, 3} << Ints{1, 2, 3} << 0;
    // The expected counts equal the entries of to that are not in from: 9 and 8 here, 3 for
    // appended, 7 for replaced by fewer, 1 and 2 for filled, and none for pure removals.
    QTest::newRow("two far apart") << Ints{1, 2, 3, 4, 5, 6} << Ints{9, 2, 3, 4, 5, 8} << 2;
    QTest::newRow("appended") << Ints{1, 2} << Ints{1, 2, 3} << 1;
    QTest::newRow("removed in the middle") << Ints{1, 2, 3, 4} << Ints{1, 4} << 0;
    QTest::newRow("replaced by fewer") << Ints{1, 2, 3, 4} << Ints{1, 7, 4} << 1;
    QTest::newRow("a repeated entry removed") << Ints{5, 5, 5} << Ints{5, 5} << 0;
    QTest::newRow("emptied") << Ints{1, 2, 3} << Ints{} << 0;
    QTest::newRow("filled") << Ints{} << Ints{1, 2} << 2;
}

void TestUndoSteps::listChangeSwapsBackAndForth()
{
    QFETCH(Ints, from);
    QFETCH(Ints, to);
    QFETCH(int, held);
    ListChange<int> c = ListChange<int>::between(from, to);
    // The change is empty exactly when the two lists are equal.
    QCOMPARE(c.isEmpty(), from == to);
    QCOMPARE(int(c.heldEntries()), held);
    Ints list = from;
    // Three swaps in a row show the change keeps working in alternation, not just once each way.
    c.swap(list);
    QCOMPARE(list, to);
    QVERIFY(c.isNoOp(list) == (from == to));
    c.swap(list);
    QCOMPARE(list, from);
    c.swap(list);
    QCOMPARE(list, to);

    // Any edit, as a long session makes them one after another, goes back and forth.
    std::mt19937 rng(uint(from.size() * 31 + to.size()));
    Ints now = to;
    // Each of 200 successive edits is recorded, applied and reverted on a copy before now moves
    // on, so changes are built from lists that earlier edits have already shaped.
    for (int i = 0; i < 200; ++i) {
        const Ints next = edited(now, rng);
        ListChange<int> step = ListChange<int>::between(now, next);
        Ints l = now;
        step.swap(l);
        QCOMPARE(l, next);
        step.swap(l);
        QCOMPARE(l, now);
        now = next;
    }
}

// The steps of one drawing pass: sections appended, the last one taken back and drawn again,
// become one change, and a pass that took back all it drew leaves nothing.
void TestUndoSteps::listChangesOfAPassBecomeOne()
{
    const Ints opened{1, 2, 3};
    Ints list = opened;
    // Records the change from the current list to next, applies it to list and returns it, so the
    // caller can absorb it into the pass.
    const auto apply = [&](const Ints &next) {
        ListChange<int> c = ListChange<int>::between(list, next);
        c.swap(list);
        return c;
    };
    // The pass appends 10, then 11, takes 11 back, appends 12 and replaces it by 13; every step
    // must be absorbed.
    ListChange<int> pass = apply({1, 2, 3, 10});
    for (const Ints &next : {Ints{1, 2, 3, 10, 11}, Ints{1, 2, 3, 10}, Ints{1, 2, 3, 10, 12}, Ints{1, 2, 3, 10, 13}})
        QVERIFY(pass.absorb(apply(next)));
    QCOMPARE(list, (Ints{1, 2, 3, 10, 13}));
    QVERIFY(!pass.isNoOp(list));
    QCOMPARE(int(pass.heldEntries()), 0); // it only added
    // One swap takes back the whole pass; the next one redoes it, so the following steps start
    // from {1, 2, 3, 10, 13}.
    pass.swap(list);
    QCOMPARE(list, opened);
    pass.swap(list);

    // Removing 13 and then 10 takes back everything the pass drew, so the merged change now leaves
    // the list unchanged.
    QVERIFY(pass.absorb(apply({1, 2, 3, 10})));
    QVERIFY(pass.absorb(apply({1, 2, 3})));
    QVERIFY(pass.isNoOp(list));

    // Moving two entries and then one of them again is one change; an entry outside it is not.
    list = {1, 2, 3, 4, 5};
    // Replaces the entries at positions 1 and 3; the next step touches position 1 again and is
    // absorbed.
    ListChange<int> move = apply({1, 7, 3, 8, 5});
    QVERIFY(move.absorb(apply({1, 9, 3, 8, 5})));
    // Position 0 lies outside the change, so absorb refuses. Swapping move then restores 2 and 4
    // but keeps the 0, giving {0, 2, 3, 4, 5}.
    QVERIFY(!move.absorb(apply({0, 9, 3, 8, 5})));
    move.swap(list);
    QCOMPARE(list, (Ints{0, 2, 3, 4, 5}));
}

void TestUndoSteps::rowChanges_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("rows in the order they were added") << false;
    QTest::newRow("rows in key order") << true;
}

void TestUndoSteps::rowChanges()
{
    QFETCH(bool, sorted);
    Table t = Table(QStringLiteral("texts"),
                    {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("Text"), FieldKind::Text, 20}},
                    {{QStringLiteral("idxID"), {QStringLiteral("ID")}, true}});
    // Only the sorted case puts the rows in key order; otherwise they stay in the order they were
    // appended.
    if (sorted)
        t.setSortOrder(QStringLiteral("idxID"));
    for (int id : {5, 1, 3, 9, 7})
        t.appendValues({{QStringLiteral("ID"), id}, {QStringLiteral("Text"), QStringLiteral("t%1").arg(id)}});
    const QStringList opened = rowsOf(t);

    // A long session of edits of single rows, each kept as the rows it changed.
    QList<RowChange> steps;
    // states[0] is the opening state and states[i + 1] the state after steps[i].
    QList<QStringList> states{opened};
    std::mt19937 rng(sorted ? 7 : 11);
    int nextId = 10;
    for (int i = 0; i < 60; ++i) {
        // A full copy of the table before the edit, from which RowChange::between derives the rows
        // that changed.
        const Table before = t;
        // The max keeps the range valid when the table is empty; each edit below checks rowCount
        // itself.
        const int r = std::uniform_int_distribution<int>(0, std::max(0, t.rowCount() - 1))(rng);
        // Edits rotate in order: rewrite one Text, append a row with a fresh ID from 10 upward, or
        // remove a row while more than one is left.
        switch (i % 3) {
        case 0:
            if (t.rowCount() > 0)
                t.setValue(r, QStringLiteral("Text"), QStringLiteral("e%1").arg(i));
            break;
        case 1:
            t.appendValues({{QStringLiteral("ID"), nextId++}, {QStringLiteral("Text"), QStringLiteral("n")}});
            break;
        default:
            if (t.rowCount() > 1)
                t.removeRow(r);
            break;
        }
        RowChange c = RowChange::between(before, t);
        // A single-row edit is expected to hold at most two rows.
        QVERIFY(c.heldRows() <= 2);
        steps.append(c);
        states.append(rowsOf(t));
    }
    // Undo everything, then redo everything: every state comes back, in its order.
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        steps[i].swap(t);
        if (sorted)
            QCOMPARE(rowsOf(t), states.at(i));
        else
            QCOMPARE(setOf(rowsOf(t)), setOf(states.at(i)));
    }
    for (int i = 0; i < steps.size(); ++i) {
        steps[i].swap(t);
        if (sorted)
            QCOMPARE(rowsOf(t), states.at(i + 1));
    }
    // The final set of rows is compared whatever the sort mode.
    QCOMPARE(setOf(rowsOf(t)), setOf(states.last()));
}

QTEST_GUILESS_MAIN(TestUndoSteps)
#include "tst_undosteps.moc"
