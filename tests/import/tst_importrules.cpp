/*
 * Unit tests for the rules the importer applies to its data, each calling the rule directly with
 * small hand-made inputs. The rules cover cleaning, cutting and numbering imported names; naming a
 * parent station after its platforms; grouping numbered stop posts that lie near each other; a
 * quick distance test against the exact distance; choosing a readable text colour for a line
 * colour; ordering a line's stations from its edges; and parsing hex colours and the fixed colour
 * palette.
 */
#include "import/gtfs.h"
#include "import/network.h"

#include <QTest>

#include <cmath>

using namespace corvetta;

using Edges = QList<std::pair<int, int>>;

class TstImportRules : public QObject {
    Q_OBJECT
private slots:
    void namesAreCutThenMadeUnique();
    void namesAreKeptAsWritten_data();
    void namesAreKeptAsWritten();
    void parentStationNames_data();
    void parentStationNames();
    void stopPosts();
    void nearPlaces();
    void readableNames_data();
    void readableNames();
    void stationOrderFromEdges_data();
    void stationOrderFromEdges();
    void colours();
};

void TstImportRules::namesAreCutThenMadeUnique()
{
    const QString long70 = QString(70, QLatin1Char('x'));
    UniqueNames names;
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof"));
    // Names compare without letter case, so the upper-case form counts as a second Hauptbahnhof,
    // yet it keeps its own spelling.
    QCOMPARE(names.take(QStringLiteral("HAUPTBAHNHOF")), QStringLiteral("HAUPTBAHNHOF (2)"));
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof (3)"));
    // A name that is itself taken by a suffixed one moves on.
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof (4)")), QStringLiteral("Hauptbahnhof (4)"));
    // The numbering for a stem skips any suffixed name already taken: after (3), "(4)" was taken
    // directly, so the next one becomes (5).
    QCOMPARE(names.take(QStringLiteral("Hauptbahnhof")), QStringLiteral("Hauptbahnhof (5)"));

    // Cut to 64 first, so that two long names alike in their first 64 characters repeat; the
    // suffix then fits within the 64.
    QCOMPARE(names.take(long70), QString(64, QLatin1Char('x')));
    // Both 70+ character names cut to the same 64 x's. The second gets " (2)", four characters, so
    // its stem is cut to 60 to stay within the limit.
    const QString second = names.take(long70 + QStringLiteral("y"));
    QCOMPARE(second, QString(60, QLatin1Char('x')) + QStringLiteral(" (2)"));
    // 60 characters plus " (2)" gives 64, which this checks as the limit.
    QCOMPARE(second.size(), kImportedNameLength);

    // Never between the halves of a character beyond the first plane.
    const QString emoji = QString(63, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x9A\x87");
    // 63 letters plus a four-byte UTF-8 character make 65 UTF-16 units. Cutting at 64 would split
    // the surrogate pair, so the whole character goes and 63 remain.
    QCOMPARE(cutToLength(emoji, 64), QString(63, QLatin1Char('a')));
    // Greek, Cyrillic and CJK names stay as they are, and compare without letter case.
    QCOMPARE(names.take(QString::fromUtf8("Σύνταγμα")), QString::fromUtf8("Σύνταγμα"));
    // Case folding also covers accented Greek capitals, so this matches the lower-case Σύνταγμα
    // taken above.
    QCOMPARE(names.take(QString::fromUtf8("ΣΎΝΤΑΓΜΑ")), QString::fromUtf8("ΣΎΝΤΑΓΜΑ (2)"));
    // The Han name shares nothing with earlier names and is taken unchanged.
    QCOMPARE(names.take(QString::fromUtf8("東京")), QString::fromUtf8("東京"));
}

void TstImportRules::namesAreKeptAsWritten_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("taken");
    // Each control character one space; inner blanks stay; the ends are trimmed.
    QTest::newRow("control characters") << QStringList{"  Main St,\r\nNorth\tGate  ", "\u2028\x01"}
                                        << QStringList{"Main St,  North Gate", ""};
    // The two names differ only in the doubled space, so both are kept as written and neither gets
    // a number.
    QTest::newRow("inner double spaces stay") << QStringList{"Busch Blvd @  N Boulevard", "Busch Blvd @ N Boulevard"}
                                              << QStringList{"Busch Blvd @  N Boulevard", "Busch Blvd @ N Boulevard"};
    // Cut to 64 where a space follows the 63rd character: no space at the end, and a name
    // alike after that gets its number after the trimmed text.
    const QString cutAtSpace = QString(63, 'x') + QStringLiteral(" Street");
    // Cutting the first name to 64 leaves a trailing space, which is trimmed to 63 x's. The second
    // name matches it in its first 64 characters, so it becomes a duplicate with a 60-character
    // stem.
    QTest::newRow("cut at a space") << QStringList{cutAtSpace, cutAtSpace + QStringLiteral(" North")}
                                    << QStringList{QString(63, 'x'), QString(60, 'x') + QStringLiteral(" (2)")};
    // 59 y's, a space and "zzzz" make exactly 64, so the first is kept whole. Its duplicate's
    // stem, cut to 60, ends in a space, which is trimmed before " (2)", giving 63 characters.
    const QString suffixAtSpace = QString(59, 'y') + QStringLiteral(" zzzz");
    QTest::newRow("the number after a trimmed stem")
        << QStringList{suffixAtSpace, suffixAtSpace}
        << QStringList{suffixAtSpace.left(64), QString(59, 'y') + QStringLiteral(" (2)")};
}

void TstImportRules::namesAreKeptAsWritten()
{
    QFETCH(QStringList, written);
    QFETCH(QStringList, taken);
    UniqueNames names;
    QStringList out;
    for (const QString &w : written)
        out.append(names.take(cleanImportedName(w)));
    QCOMPARE(out, taken);
}

void TstImportRules::parentStationNames_data()
{
    QTest::addColumn<QStringList>("stops"); // "ID name"
    QTest::addColumn<QString>("name");
    // The words shared by the stops before the platform word and number give the name.
    QTest::newRow("platform words and numbers go")
        << QStringList{"2901p1 Warszawa Stadion peron 1", "2901p2 Warszawa Stadion peron 2"} << "Warszawa Stadion";
    QTest::newRow("one platform alone") << QStringList{"9 Hauptbahnhof Gleis 3"} << "Hauptbahnhof";
    QTest::newRow("punctuation before the platform")
        << QStringList{"1 Central, track 1", "2 Central, track 2"} << "Central";
    QTest::newRow("abbreviated") << QStringList{"a Marktplatz Bstg. 1", "b Marktplatz Bstg. 2"} << "Marktplatz";
    // IDs compare as numbers: 9 is the smallest, although "10" and "11" would sort before "9" as
    // text.
    QTest::newRow("nothing shared: the smallest ID's name")
        << QStringList{"10 South Gate", "9 North Gate", "11 East Gate"} << "North Gate";
    // "Platform" is the only shared word and it is itself a platform word, so the name falls back
    // to that of the stop with ID "a", the smaller ID.
    QTest::newRow("only platform words shared")
        << QStringList{"b Platform 2 East", "a Platform 1 West"} << "Platform 1 West";
}

void TstImportRules::parentStationNames()
{
    QFETCH(QStringList, stops);
    QFETCH(QString, name);
    QList<std::pair<QString, QString>> named;
    for (const QString &s : stops)
        named.append({s.section(' ', 0, 0), s.section(' ', 1)});
    QCOMPARE(parentStationName(named), name);
}

void TstImportRules::stopPosts()
{
    QCOMPARE(stopPostBase(QStringLiteral("Raszyńska 03")), QStringLiteral("Raszyńska"));
    QCOMPARE(stopPostBase(QStringLiteral("Pl. Narutowicza 9")), QStringLiteral("Pl. Narutowicza"));
    // Of these cases, only a name followed by a number of one or two digits yields a base; three
    // or four digits, a bare name, a bare number and a letter after the digits yield none.
    for (const char *none : {"Bitwy Warszawskiej 1920", "Gate 101", "Raszyńska", "03", "Line 3a"})
        QVERIFY2(stopPostBase(QString::fromUtf8(none)).isEmpty(), none);
    // 01 and 02 100 m apart, 03 140 m beyond 02 (a step within 150 m), 04 far away, a stop of
    // another name beside them, and one without a position.
    const QList<NamedPlace> places = {
        {"Rondo 01", 52.0, 21.0, true},  {"Rondo 02", 52.0009, 21.0, true}, {"Rondo 03", 52.00216, 21.0, true},
        {"Rondo 04", 52.01, 21.0, true}, {"Most 01", 52.0, 21.0001, true},  {"Rondo 05", 0, 0, false},
    };
    int groups = 0;
    // 03 lies about 240 m from 01 but joins through 02, so groups grow step by step. 04 has no
    // neighbour within reach and gets -1 rather than a group of its own. So does the stop of
    // another name, and so does the stop without a position.
    QCOMPARE(stopPostGroups(places, &groups), (QList<int>{0, 0, 0, -1, -1, -1}));
    QCOMPARE(groups, 1);
}

// withinMetres() tells places far apart without their distance: it must agree with the
// distance everywhere, near the limit too, across the date line and near the poles.
void TstImportRules::nearPlaces()
{
    // 0.0009 degrees of latitude at about 111195 m per degree is just over 100 m.
    QCOMPARE(qRound(metresBetween(52.0, 21.0, 52.0009, 21.0)), 100);
    for (const auto &[lat, lon] : {std::pair{52.0, 21.0}, {0.0, 179.9995}, {-33.9, -70.6}, {89.9, 10.0}})
        for (int step = 0; step < 400; ++step) {
            // Offsets from 0 to about 300 m in all directions, finer near 50 and 150 m.
            const double angle = step * 0.37, metres = (step % 100) * 3.0 + (step / 100) * 0.7;
            const double lat2 = lat + metres * std::cos(angle) / 111195.0;
            // Dividing by the cosine of the latitude keeps the east-west offset in metres. At
            // 89.9° that cosine is about 0.0017, so the longitude moves by large angles.
            const double lon2 = lon + metres * std::sin(angle) / (111195.0 * std::cos(lat * M_PI / 180));
            for (double limit : {kMergeDistanceMetres, kStopPostDistanceMetres})
                QVERIFY2(withinMetres(lat, lon, lat2, lon2, limit) == (metresBetween(lat, lon, lat2, lon2) <= limit),
                         qPrintable(QStringLiteral("%1 %2 %3 %4 %5").arg(lat).arg(lon).arg(lat2).arg(lon2).arg(limit)));
        }
    // The two longitudes are 0.0002° apart across the date line, about 22 m at the equator.
    QVERIFY(withinMetres(0.0, 179.9999, 0.0, -179.9999, 50));
    // 201° is 21° plus 180°, the far side of the earth, so even a longitude outside the usual
    // range must count as far.
    QVERIFY(!withinMetres(52.0, 21.0, 52.0, 201.0, 150));
}

void TstImportRules::readableNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("given"); // empty: none
    QTest::addColumn<QString>("text");
    // An empty given colour becomes an invalid QColor, meaning the feed set no text colour.
    QTest::newRow("yellow without a text colour") << "#ffff33"
                                                  << ""
                                                  << "#000000";
    QTest::newRow("yellow with white") << "#ffff00"
                                       << "#ffffff"
                                       << "#000000";
    QTest::newRow("sand") << "#d5cfa3"
                          << ""
                          << "#000000";
    QTest::newRow("readable as given") << "#ffff00"
                                       << "#000080"
                                       << "#000080";
    QTest::newRow("white on dark blue") << "#09346d"
                                        << "#ffffff"
                                        << "#ffffff";
    QTest::newRow("red on a palette colour") << "#3cb44b"
                                             << "#ff0000"
                                             << "#000000";
    QTest::newRow("dark green on a dark palette colour") << "#4363d8"
                                                         << "#2c7d00"
                                                         << "#ffffff";
    // Text in the line's own colour has a contrast ratio of 1, so white is chosen instead.
    QTest::newRow("the same colour") << "#800000"
                                     << "#800000"
                                     << "#ffffff";
}

void TstImportRules::readableNames()
{
    QFETCH(QString, line);
    QFETCH(QString, given);
    QFETCH(QString, text);
    const QColor chosen = readableTextColor(QColor(line), given.isEmpty() ? QColor() : QColor(given));
    QCOMPARE(chosen.name(), text);
    // Whenever the given colour is kept, it must have a contrast of at least 4.5 against the line
    // colour.
    if (chosen.name() == given)
        QVERIFY(contrastRatio(chosen, QColor(line)) >= 4.5);
    // Black on white is the largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
}

void TstImportRules::stationOrderFromEdges_data()
{
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QList<int>>("order");
    // Ranks are the station numbers: 1 is met first.
    QTest::newRow("chain given in any order") << Edges{{3, 4}, {1, 2}, {3, 2}} << QList<int>{1, 2, 3, 4};
    // The chain's ends are 4 and 5; 4 has the lower rank, so the walk starts there.
    QTest::newRow("chain starting at the end met first") << Edges{{4, 3}, {3, 2}, {2, 5}} << QList<int>{4, 3, 2, 5};
    QTest::newRow("a branch follows the trunk, walked to its end")
        << Edges{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}, {6, 7}} << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // Four runs meet at 2. The expected order puts the six-station run 5 to 9 first, then 1, then
    // 6 and 7, each branch whole.
    QTest::newRow("two branches, each whole") << Edges{{1, 2}, {2, 3}, {2, 4}, {4, 5}, {2, 6}, {6, 7}, {3, 8}, {8, 9}}
                                              << QList<int>{5, 4, 2, 3, 8, 9, 1, 6, 7};
    QTest::newRow("ring closes on its first station") << Edges{{2, 3}, {3, 1}, {1, 2}} << QList<int>{1, 2, 3, 1};
    // Station 2 has three neighbours, so the cycle 2-3-4 does not close the line and 2 is not
    // repeated.
    QTest::newRow("a ring with a tail is no ring") << Edges{{1, 2}, {2, 3}, {3, 4}, {4, 2}} << QList<int>{1, 2, 3, 4};
    // Unconnected parts follow one another by the rank of the stations they start from.
    QTest::newRow("parts one after the other") << Edges{{5, 6}, {1, 2}} << QList<int>{1, 2, 5, 6};
    QTest::newRow("a loop on one station is ignored") << Edges{{1, 1}, {1, 2}} << QList<int>{1, 2};
}

void TstImportRules::stationOrderFromEdges()
{
    QFETCH(Edges, edges);
    QFETCH(QList<int>, order);
    QHash<int, int> ranks;
    // Every station number used in the data rows is between 1 and 9, and each ranks as its own
    // number.
    for (int s = 1; s <= 9; ++s)
        ranks.insert(s, s);
    QCOMPARE(corvetta::stationOrderFromEdges(edges, ranks), order);
}

void TstImportRules::colours()
{
    QCOMPARE(colorFromHex(QStringLiteral("F59E00")), QColor(0xf5, 0x9e, 0x00));
    QCOMPARE(colorFromHex(QStringLiteral("#0a0B0c")), QColor(0x0a, 0x0b, 0x0c));
    // Only exactly six hex digits are accepted, with or without '#' and in either case; too few or
    // too many, non-hex letters and a sign all give an invalid colour.
    for (const char *bad : {"", "F59E0", "F59E00A", "GGGGGG", "-12345"})
        QVERIFY2(!colorFromHex(QLatin1String(bad)).isValid(), bad);
    // Neighbours in the palette are far apart; it repeats only after all of its colours.
    QSet<QRgb> seen;
    for (int n = 0; n < 12; ++n) {
        seen.insert(paletteColor(n).rgb());
        // At n = 11 the neighbour is paletteColor(12), which equals paletteColor(0), so the pair
        // across the wrap is checked too.
        const QColor a = paletteColor(n), b = paletteColor(n + 1);
        // The distance is the sum of the absolute channel differences, from 0 to 765.
        const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        QVERIFY2(distance > 150, qPrintable(QString::number(n)));
    }
    // Twelve distinct colours before the palette starts again at its first colour.
    QCOMPARE(seen.size(), 12);
    QCOMPARE(paletteColor(12), paletteColor(0));
}

QTEST_GUILESS_MAIN(TstImportRules)
#include "tst_importrules.moc"
