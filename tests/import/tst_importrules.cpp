#include "import/network.h"

#include <QTest>

using namespace corvetta;

using Edges = QList<std::pair<int, int>>;

class TstImportRules : public QObject {
    Q_OBJECT
private slots:
    void namesAreCutThenMadeUnique();
    void namesLoseControlCharacters();
    void stationOrderFromEdges_data();
    void stationOrderFromEdges();
    void colours();
};

void TstImportRules::namesAreCutThenMadeUnique()
{
    const QString long70 = QString(70, QLatin1Char('x'));
    UniqueNames names;
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof"));
    QCOMPARE(names.take(QStringLiteral("HAUPTBAHNHOF")), QStringLiteral("HAUPTBAHNHOF (2)"));
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof (3)"));
    // A name that is itself taken by a suffixed one moves on.
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof (4)")), QStringLiteral("Hauptbahnhof (4)"));
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof (5)"));

    // Cut to 64 first, so that two long names alike in their first 64 characters repeat; the
    // suffix then fits within the 64.
    QCOMPARE(names.take(long70), QString(64, QLatin1Char('x')));
    const QString second = names.take(long70 + QStringLiteral("y"));
    QCOMPARE(second, QString(60, QLatin1Char('x')) + QStringLiteral(" (2)"));
    QCOMPARE(second.size(), kImportedNameLength);

    // Never between the halves of a character beyond the first plane.
    const QString emoji = QString(63, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x9A\x87");
    QCOMPARE(cutToLength(emoji, 64), QString(63, QLatin1Char('a')));
    // Greek, Cyrillic and CJK names stay as they are, and compare without letter case.
    QCOMPARE(names.take(QString::fromUtf8("Σύνταγμα")), QString::fromUtf8("Σύνταγμα"));
    QCOMPARE(names.take(QString::fromUtf8("ΣΎΝΤΑΓΜΑ")), QString::fromUtf8("ΣΎΝΤΑΓΜΑ (2)"));
    QCOMPARE(names.take(QString::fromUtf8("東京")), QString::fromUtf8("東京"));
}

void TstImportRules::namesLoseControlCharacters()
{
    QCOMPARE(cleanImportedName(QStringLiteral("  Main St,\r\nNorth\tGate  ")), QStringLiteral("Main St, North Gate"));
    QCOMPARE(cleanImportedName(QStringLiteral("\u2028\x01")), QString());
}

void TstImportRules::stationOrderFromEdges_data()
{
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QList<int>>("order");
    // Ranks are the station numbers: 1 is met first.
    QTest::newRow("chain given in any order") << Edges{{3, 4}, {1, 2}, {3, 2}} << QList<int>{1, 2, 3, 4};
    QTest::newRow("chain starting at the end met first") << Edges{{4, 3}, {3, 2}, {2, 5}} << QList<int>{4, 3, 2, 5};
    QTest::newRow("a branch follows the trunk, walked to its end")
        << Edges{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}} << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("two branches, each whole") << Edges{{1, 2}, {2, 3}, {2, 4}, {4, 5}, {2, 6}, {6, 7}, {3, 8}, {8, 9}}
                                              << QList<int>{5, 4, 2, 3, 8, 9, 1, 6, 7};
    QTest::newRow("ring closes on its first station") << Edges{{2, 3}, {3, 1}, {1, 2}} << QList<int>{1, 2, 3, 1};
    QTest::newRow("a ring with a tail is no ring") << Edges{{1, 2}, {2, 3}, {3, 4}, {4, 2}} << QList<int>{1, 2, 3, 4};
    QTest::newRow("parts one after the other") << Edges{{5, 6}, {1, 2}} << QList<int>{1, 2, 5, 6};
    QTest::newRow("a loop on one station is ignored") << Edges{{1, 1}, {1, 2}} << QList<int>{1, 2};
}

void TstImportRules::stationOrderFromEdges()
{
    QFETCH(Edges, edges);
    QFETCH(QList<int>, order);
    QHash<int, int> ranks;
    for (int s = 1; s <= 9; ++s)
        ranks.insert(s, s);
    QCOMPARE(corvetta::stationOrderFromEdges(edges, ranks), order);
}

void TstImportRules::colours()
{
    QCOMPARE(colorFromHex(QStringLiteral("F59E00")), QColor(0xf5, 0x9e, 0x00));
    QCOMPARE(colorFromHex(QStringLiteral("#0a0B0c")), QColor(0x0a, 0x0b, 0x0c));
    for (const char *bad : {"", "F59E0", "F59E00A", "GGGGGG", "-12345"})
        QVERIFY2(!colorFromHex(QLatin1String(bad)).isValid(), bad);
    // Neighbours in the palette are far apart; it repeats only after all of its colours.
    QSet<QRgb> seen;
    for (int n = 0; n < 12; ++n) {
        seen.insert(paletteColor(n).rgb());
        const QColor a = paletteColor(n), b = paletteColor(n + 1);
        const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        QVERIFY2(distance > 150, qPrintable(QString::number(n)));
    }
    QCOMPARE(seen.size(), 12);
    QCOMPARE(paletteColor(12), paletteColor(0));
}

QTEST_GUILESS_MAIN(TstImportRules)
#include "tst_importrules.moc"
