#include "import/gtfs.h"
#include "import/importer.h"
#include "linemap/geometry/integrity.h"
#include "storage/linemaprows.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A small feed in a few lines. Stops and routes are rows of their files after the header; a
// trip is "ROUTE DIRECTION [SHAPE]: STOP STOP ...".
struct Feed {
    QByteArray stops;  // stop_id,stop_name,stop_lat,stop_lon,parent_station
    QByteArray routes; // route_id,route_short_name,route_type,route_color,route_text_color
    QStringList trips;
    QByteArray shapes; // shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence

    void write(const QString &dir) const
    {
        const auto at = [&dir](const char *name) { return QDir(dir).filePath(QLatin1String(name)); };
        writeFileAt(at("stops.txt"), "stop_id,stop_name,stop_lat,stop_lon,parent_station\n" + stops);
        writeFileAt(at("routes.txt"), "route_id,route_short_name,route_type,route_color,route_text_color\n" + routes);
        QByteArray tripRows = "route_id,service_id,trip_id,direction_id,shape_id\n";
        QByteArray times = "trip_id,stop_id,stop_sequence\n";
        for (int t = 0; t < trips.size(); ++t) {
            const QStringList head = trips[t].section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '));
            const QStringList calls = trips[t].section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QByteArray id = "T" + QByteArray::number(t);
            tripRows += head.value(0).toUtf8() + ",daily," + id + "," + head.value(1).toUtf8() + "," +
                        head.value(2).toUtf8() + "\n";
            for (int k = 0; k < calls.size(); ++k)
                times += id + "," + calls[k].toUtf8() + "," + QByteArray::number(k + 1) + "\n";
        }
        writeFileAt(at("trips.txt"), tripRows);
        writeFileAt(at("stop_times.txt"), times);
        if (!shapes.isEmpty())
            writeFileAt(at("shapes.txt"), "shape_id,shape_pt_lat,shape_pt_lon,shape_pt_sequence\n" + shapes);
    }
};

// Six stations in a row from west to east, 750 m apart.
const QByteArray kRow = "A,A,48.0,7.80,\nB,B,48.0,7.81,\nC,C,48.0,7.82,\nD,D,48.0,7.83,\nE,E,48.0,7.84,\n"
                        "F,F,48.0,7.85,\n";

// Each line as "NAME: its stations | its stretches", the stretches' ends and the stretches in
// the order of their names.
QStringList described(const ImportedNetwork &net)
{
    QHash<int, QString> name;
    for (const ImportedStation &s : net.stations)
        name.insert(s.id, s.name);
    QStringList out;
    for (const ImportedLine &l : net.lines) {
        QStringList stations, stretches;
        for (int s : l.stations)
            stations.append(name.value(s));
        for (const auto &[a, b] : l.edges)
            stretches.append(std::min(name.value(a), name.value(b)) + QLatin1Char('-') +
                             std::max(name.value(a), name.value(b)));
        std::sort(stretches.begin(), stretches.end());
        out.append(l.name + QStringLiteral(": ") + stations.join(QStringLiteral(", ")) + QStringLiteral(" | ") +
                   stretches.join(QLatin1Char(' ')));
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Feed)

class TstFeedNetwork : public QObject {
    Q_OBJECT
private slots:
    void networksAsRidersKnowThem_data();
    void networksAsRidersKnowThem();
    void lineNamesReadOnTheImportedMap();
};

void TstFeedNetwork::networksAsRidersKnowThem_data()
{
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<bool>("mergePosts");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("folded");

    const QByteArray localAndExpress = "L,Local,2,,\nX,Express,2,,\n";
    const QStringList allStops = {"L 0: A B C D E F", "L 1: F E D C B A"};
    QTest::newRow("an express beside the all-stops line runs through the stations it skips")
        << Feed{kRow, localAndExpress, allStops + QStringList{"X 0: A C F", "X 1: F C A"}, {}} << false
        << QStringList{"Local: A, B, C, D, E, F | A-B B-C C-D D-E E-F", "Express: A, C, F | A-B B-C C-D D-E E-F"} << 2;
    // Its track passes every station of the row (within 100 m): the same.
    QTest::newRow("an express on a track along the stations")
        << Feed{kRow, localAndExpress, allStops + QStringList{"X 0 sx: A C F"},
                "sx,48.0005,7.80,1\nsx,48.0005,7.85,2\n"}
        << false
        << QStringList{"Local: A, B, C, D, E, F | A-B B-C C-D D-E E-F", "Express: A, C, F | A-B B-C C-D D-E E-F"} << 2;
    // A track of its own, far from the stations between: the track decides, not the straight line.
    QTest::newRow("an express on a track of its own keeps its stretch")
        << Feed{kRow, localAndExpress, allStops + QStringList{"X 0 sx: A F"},
                "sx,48.0,7.80,1\nsx,48.03,7.825,2\nsx,48.0,7.85,3\n"}
        << false << QStringList{"Local: A, B, C, D, E, F | A-B B-C C-D D-E E-F", "Express: A, F | A-F"} << 0;
    // B lies 670 m off the straight line from A to C: only the track finds it.
    const QByteArray bent = "A,A,48.0,7.80,\nB,B,48.006,7.81,\nC,C,48.0,7.82,\n";
    QTest::newRow("a track through a station off the straight line")
        << Feed{bent,
                localAndExpress,
                {"L 0: A B C", "X 0 sx: A C"},
                "sx,48.0,7.80,1\nsx,48.006,7.81,2\nsx,48.0,7.82,3\n"}
        << false << QStringList{"Local: A, B, C | A-B B-C", "Express: A, C | A-B B-C"} << 1;
    QTest::newRow("without a track, a station off the straight line is not passed")
        << Feed{bent, localAndExpress, {"L 0: A B C", "X 0: A C"}, {}} << false
        << QStringList{"Local: A, B, C | A-B B-C", "Express: A, C | A-C"} << 0;
    // W lies 3 km north of the line from P to Z, 7.4 km long: beyond its corridor of 1.5 km.
    QTest::newRow("a long curved stretch without stations between its ends")
        << Feed{"P,P,48.0,7.80,\nW,W,48.03,7.85,\nZ,Z,48.0,7.90,\n",
                "C,Curve,2,,\nV,Via,2,,\n",
                {"C 0: P Z", "V 0: P W Z"},
                {}}
        << false << QStringList{"Curve: P, Z | P-Z", "Via: P, W, Z | P-W W-Z"} << 0;
    // A trunk A-B-C and two branches from C, to the north-east and to the south-east.
    const QByteArray branches = "A,A,48.0,7.80,\nB,B,48.0,7.81,\nC,C,48.0,7.82,\nD,D,48.006,7.83,\n"
                                "E,E,48.012,7.84,\nG,G,47.994,7.83,\nH,H,47.988,7.84,\n";
    QTest::newRow("an express on a branch")
        << Feed{branches,
                "N,North,2,,\nS,South,2,,\nX,Express,2,,\n",
                {"N 0: A B C D E", "S 0: A B C G H", "X 0: A C H"},
                {}}
        << false
        << QStringList{"North: A, B, C, D, E | A-B B-C C-D D-E", "South: A, B, C, G, H | A-B B-C C-G G-H",
                       "Express: A, C, H | A-B B-C C-G G-H"}
        << 2;
    // Express pairs are folded only through lines of their own route type.
    QTest::newRow("a rail line beside a parallel bus line")
        << Feed{kRow, "R,Rail,2,,\nB,Bus,3,,\n", {"R 0: A C F", "B 0: A B C D E F"}, {}} << false
        << QStringList{"Rail: A, C, F | A-C C-F", "Bus: A, B, C, D, E, F | A-B B-C C-D D-E E-F"} << 0;
    // The station order follows the stretches: an express's skipped stations are no stations
    // of it, and the line runs from where direction 0 starts.
    QTest::newRow("a line in the direction its main pattern runs")
        << Feed{kRow, localAndExpress, {"L 1: A B C D E F", "L 0: F E D C B A", "L 0: F E D C B A", "X 0: D B"}, {}}
        << false << QStringList{"Local: F, E, D, C, B, A | A-B B-C C-D D-E E-F", "Express: D, B | B-C C-D"} << 1;

    const QByteArray around = "A,A,48.0,7.80,\nB,B,48.0,7.81,\nC,C,48.006,7.82,\nD,D,48.012,7.81,\n"
                              "E,E,48.006,7.80,\n";
    QTest::newRow("a ring passing a station twice")
        << Feed{around, "R,Ring,3,,\n", {"R 0: A B C D B E A"}, {}} << false
        << QStringList{"Ring: A, B, C, D, E, A | A-B A-E B-C B-D B-E C-D"} << 0;
    // The two directions by different posts of a stop close a circle of stretches, but turn back.
    QTest::newRow("out and back by other posts is no ring")
        << Feed{"F,F,48.0,7.85,\nM1,M 01,48.006,7.85,\nM2,M 02,48.006,7.851,\nH,H,48.012,7.85,\n",
                "T,7,0,,\n",
                {"T 0: F M1 H", "T 1: H M2 F"},
                {}}
        << false << QStringList{"7: F, M 01, H, M 02 | F-M 01 F-M 02 H-M 01 H-M 02"} << 0;
    QTest::newRow("out and back is no ring")
        << Feed{around, "O,Out,3,,\n", {"O 0: A B C B A"}, {}} << false << QStringList{"Out: A, B, C | A-B B-C"} << 0;
    // Out, around a loop at the far end, and back the same way: no stretch joins D to A.
    QTest::newRow("a turning loop at the far end is no ring")
        << Feed{around, "O,Loop,3,,\n", {"O 0: A B C D E B A"}, {}} << false
        << QStringList{"Loop: A, B, C, D, E | A-B B-C B-E C-D D-E"} << 0;

    // Platforms naming a parent the feed has no row for: one station, named by what their
    // names share without the platform words, else by the platform with the smallest ID.
    QTest::newRow("parents without rows")
        << Feed{"T,Town,48.0,7.80,\nP2,Warszawa Stadion peron 2,48.0,7.8101,WS\nP1,Warszawa Stadion peron "
                "1,48.0,7.81,WS\n"
                "N2,South Gate,48.0,7.8201,NS\nN1,North Gate,48.0,7.82,NS\n",
                "R,S1,2,,\n",
                {"R 0: T P1 N1", "R 1: N2 P2 T"},
                {}}
        << false
        << QStringList{"S1: Town, Warszawa Stadion, North Gate | North Gate-Warszawa Stadion Town-Warszawa Stadion"}
        << 0;

    // Raszyńska 03 and 04 lie 100 m apart, 05 700 m from them.
    const Feed posts{"R3,Raszyńska 03,48.0,7.80,\nR4,Raszyńska 04,48.0009,7.80,\nR5,Raszyńska 05,48.0063,7.80,\n"
                     "P,Plac,48.0,7.81,\n",
                     "T,15,0,,\nU,16,0,,\n",
                     {"T 0: R3 P", "T 1: P R4", "U 0: R5 P"},
                     {}};
    QTest::newRow("stop posts kept apart")
        << posts << false
        << QStringList{"15: Raszyńska 03, Plac, Raszyńska 04 | Plac-Raszyńska 03 Plac-Raszyńska 04",
                       "16: Raszyńska 05, Plac | Plac-Raszyńska 05"}
        << 0;
    QTest::newRow("stop posts merged") << posts << true
                                       << QStringList{"15: Raszyńska, Plac | Plac-Raszyńska",
                                                      "16: Raszyńska 05, Plac | Plac-Raszyńska 05"}
                                       << 0;
}

void TstFeedNetwork::networksAsRidersKnowThem()
{
    QFETCH(Feed, feed);
    QFETCH(bool, mergePosts);
    QFETCH(QStringList, lines);
    QFETCH(int, folded);
    QTemporaryDir dir;
    feed.write(dir.filePath(QStringLiteral("feed")));
    ImportedNetwork net;
    const Result read = readGtfsFeed(dir.filePath(QStringLiteral("feed")), RouteTypeFilter::all(), net, {}, mergePosts);
    QVERIFY2(read.ok, qPrintable(read.message()));
    QCOMPARE(described(net), lines);
    QCOMPARE(net.foldedStretches, folded);
    QCOMPARE(net.postsMerged, mergePosts && net.postGroups > 0);
    for (const ImportedLine &l : net.lines)
        QCOMPARE(l.isRing(), l.name == QLatin1String("Ring"));

    // Written as a project, which the program opens clean.
    ImportRequest request;
    request.source = dir.filePath(QStringLiteral("feed"));
    request.projectFile = dir.filePath(QStringLiteral("project/net.ppr"));
    request.routeTypes = RouteTypeFilter::all();
    request.mergePosts = mergePosts;
    request.programDirectory = programDataDir();
    ImportSummary summary;
    const Result imported = importNetwork(request, summary);
    QVERIFY2(imported.ok, qPrintable(imported.message()));
    QCOMPARE(summary.foldedStretches, folded);
    Fixture fx;
    QVERIFY(fx.open(request.projectFile));
    QCOMPARE(fx.prompts.messages(), QStringList());
    QCOMPARE(checkProjectIntegrity(fx.dm).value, QStringList());
}

// The name of each line on the first map in a colour that reads on the line's colour: the
// feed's own when it does, else black or white.
void TstFeedNetwork::lineNamesReadOnTheImportedMap()
{
    QTemporaryDir dir;
    const Feed feed{kRow,
                    "G,Green,2,009955,FFFFFF\nY,Yellow,2,FFFF33,\nW,White on blue,2,0000FF,FFFFFF\n"
                    "N,No colour,2,,FF0000\n",
                    {"G 0: A B", "Y 0: B C", "W 0: C D", "N 0: D E"},
                    {}};
    feed.write(dir.path());
    ImportRequest request;
    request.source = dir.path();
    request.projectFile = dir.filePath(QStringLiteral("project/net.ppr"));
    request.programDirectory = programDataDir();
    request.firstMap = programFirstMapStep();
    ImportSummary summary;
    QVERIFY(importNetwork(request, summary));
    QVERIFY2(summary.mapDrawn, qPrintable(summary.mapNote.join('\n')));
    Fixture fx;
    QVERIFY(fx.open(request.projectFile));
    QCOMPARE(checkProjectIntegrity(fx.dm).value, QStringList());
    QStringList colours;
    const Table &t = fx.dm.cdsLineMapLineTextColor;
    for (int r = 0; r < t.rowCount(); ++r) {
        QVERIFY(!t.boolValue(r, "DefaultColor"));
        QVERIFY(t.boolValue(r, "DefaultBackgroundColor")); // the box keeps the line's colour
        colours.append(
            fx.dm.LineNameByID(t.intValue(r, "LineID")) + ' ' +
            QColor(t.intValue(r, "ColorRed"), t.intValue(r, "ColorGreen"), t.intValue(r, "ColorBlue")).name());
    }
    colours.sort();
    // White on #009955 reads at 3.7 : 1 only; red on the palette's first colour not at all.
    QCOMPARE(colours, (QStringList{"Green #000000", "No colour #000000", "White on blue #ffffff", "Yellow #000000"}));
}

QTEST_MAIN(TstFeedNetwork)
#include "tst_feednetwork.moc"
