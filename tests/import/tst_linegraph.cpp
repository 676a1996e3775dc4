#include "import/linegraph.h"
#include "markingtranslator.h"
#include "testsupport.h"

#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

using Edges = QList<std::pair<int, int>>;

// A collection of the given features, written as a file would hold them.
QByteArray collection(const QByteArray &features)
{
    return "{\"type\":\"FeatureCollection\",\"features\":[" + features + "]}";
}

QByteArray point(const char *id, const char *label = nullptr, const char *coordinates = "[7.8,48.0]")
{
    QByteArray props = QByteArray("\"id\":\"") + id + "\"";
    if (label)
        props += QByteArray(",\"station_id\":\"") + id + "\",\"station_label\":\"" + label + "\"";
    return QByteArray("{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":") + coordinates +
           "},\"properties\":{" + props + "}}";
}

QByteArray edge(const char *from, const char *to, const char *line = "U1")
{
    return QByteArray("{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[]},"
                      "\"properties\":{\"id\":\"e\",\"from\":\"") +
           from + "\",\"to\":\"" + to + "\",\"lines\":[{\"id\":\"" + line + "\",\"label\":\"" + line + "\"}]}}";
}

} // namespace

class TstLineGraph : public QObject {
    Q_OBJECT
private slots:
    void junctionsAreDroppedAndTheirEdgesJoined();
    void badLineGraphsSayWhy_data();
    void badLineGraphsSayWhy();
};

void TstLineGraph::junctionsAreDroppedAndTheirEdgesJoined()
{
    ImportedNetwork net;
    const Result read = readLineGraphFile(importFixture(QStringLiteral("junctions.geojson")), net);
    QVERIFY2(read.ok, qPrintable(read.message()));

    // Stations in the order the lines first serve them; the two points of Beta are one station
    // at their mean, the station no line serves is left out, the name's line break a space.
    QStringList names;
    for (const ImportedStation &s : net.stations)
        names.append(QString::number(s.id) + QLatin1Char(' ') + s.name);
    QCOMPARE(names,
             (QStringList{"1 Alpha", "2 Beta", "3 Gamma", "4 Delta", "5 Epsilon", "6 North Gate", "7 East", "8 West"}));
    QCOMPARE(net.stations[1].longitude, 7.8201);
    QCOMPARE(net.stations[1].latitude, 48.0001);
    QCOMPARE(net.sourceStops, 9);

    QCOMPARE(net.lines.size(), 4);
    const ImportedLine &one = net.lines[0];
    QCOMPARE(one.name, QStringLiteral("1"));
    QCOMPARE(one.color, QColor(0xe8, 0x00, 0x1b));
    QCOMPARE(one.stations, QList<int>({1, 2, 3})); // A - junction - B becomes A - B
    QCOMPARE(one.edges, (Edges{{1, 2}, {2, 3}}));

    // A line without a label is named by its id; without a colour it gets one of the palette.
    // At the branching junction the trunk (Gamma, from the west) gets an edge to each branch.
    const ImportedLine &branching = net.lines[1];
    QCOMPARE(branching.name, QStringLiteral("L2"));
    QCOMPARE(branching.color, paletteColor(0));
    QCOMPARE(branching.edges, (Edges{{3, 4}, {3, 5}}));
    QCOMPARE(branching.stations, QList<int>({4, 3, 5}));
    QVERIFY(!branching.isRing());

    const ImportedLine &ring = net.lines[2];
    QCOMPARE(ring.name, QStringLiteral("Ring"));
    QCOMPARE(ring.color, QColor(0x00, 0xa0, 0x00));
    QCOMPARE(ring.stations, QList<int>({6, 7, 8, 6}));
    QVERIFY(ring.isRing());
    // Names are unique with letter case ignored.
    QCOMPARE(net.lines[3].name, QStringLiteral("ring (2)"));
    QCOMPARE(net.lines[3].stations, QList<int>({6, 7}));
    QCOMPARE(net.lines[3].color, paletteColor(1));

    // A line that joins no two stations is not imported.
    QCOMPARE(net.skipped.size(), 1);
    QCOMPARE(net.skipped[0].name, QStringLiteral("Ghost"));
    QCOMPARE(net.skipped[0].reason, SkippedRoute::TooFewStops);
}

void TstLineGraph::badLineGraphsSayWhy_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("PK\x03\x04 zip bytes")
                              << "The line graph is not valid JSON: illegal value (at byte 1).";
    QTest::newRow("no feature collection")
        << QByteArray("[1, 2]") << "The file is not a line graph: it holds no GeoJSON feature collection.";
    QTest::newRow("edge to an unknown node")
        << collection(point("a", "A") + "," + edge("a", "nowhere"))
        << "The edge \"e\" of the line graph names the node \"nowhere\", which the file does not have.";
    QTest::newRow("station without coordinates")
        << collection(point("a", "A", "[\"east\", 48]") + "," + point("b", "B") + "," + edge("a", "b"))
        << "The station \"A\" of the line graph has no valid coordinates.";
    QTest::newRow("no line between stations")
        << collection(point("a", "A") + "," + point("j") + "," + edge("a", "j"))
        << "The line graph holds no line between two stations: nothing to import.";
    QTest::newRow("empty collection") << collection("")
                                      << "The line graph holds no line between two stations: nothing to import.";
}

void TstLineGraph::badLineGraphsSayWhy()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    ImportedNetwork net;
    const Result read = readLineGraph(json, net);
    QVERIFY(!read.ok);
    QCOMPARE(read.message(), message);

    // In the windows' language, every word of it.
    const MarkingTranslator translation;
    const Result translated = readLineGraph(json, net);
    QCOMPARE(MarkingTranslator::plain(translated.message()), message);
    QCOMPARE(MarkingTranslator::untranslated(translated.message()), QString());
}

QTEST_GUILESS_MAIN(TstLineGraph)
#include "tst_linegraph.moc"
