#include "linemap/prefs/linemapprefs.h"
#include "mapfigures.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QTest>

using namespace corvetta;
using namespace corvetta::mapfigures;

namespace {

// A small stored map: stations with geographic positions (the drawn point unless given), and
// lines drawn as polylines through points, a station standing at a point that names one.
struct Fixture {
    StoredMap map;
    Fixture()
    {
        map.name = QStringLiteral("fixture");
        map.width = 400;
        map.height = 400;
        map.raster = 20;
        map.lineWidth = 6;
    }
    struct At {
        int station = 0; // 0: no station here
        QPoint p;
    };
    // A line through the points; its sections join them one by one, its stations are those
    // named at points, served and run between in that order.
    Fixture &line(int id, const QList<At> &points)
    {
        MapLine l;
        l.id = id;
        l.name = QStringLiteral("L%1").arg(id);
        l.penWidth = map.lineWidth;
        for (int i = 0; i < points.size(); ++i) {
            const At &a = points[i];
            if (i + 1 < points.size()) {
                const QPoint s = a.p, e = points[i + 1].p;
                const int dx = e.x() - s.x(), dy = e.y() - s.y();
                const int degree =
                    dx == 0 ? (dy < 0 ? 0 : 180)
                            : (dx > 0 ? (dy < 0 ? 45 : (dy > 0 ? 135 : 90)) : (dy < 0 ? 315 : (dy > 0 ? 225 : 270)));
                map.sections.append({id, i + 1, s, e, degree});
            }
            if (a.station == 0)
                continue;
            map.stations.append({id, std::max(1, i < points.size() - 1 ? i + 1 : i), a.station, a.p});
            if (!l.served.isEmpty())
                l.stretches.append({l.served.back(), a.station});
            l.served.append(a.station);
            if (!map.stationNames.contains(a.station))
                map.stationNames.insert(a.station, QString(QChar('A' + a.station - 1)));
            if (!map.geography.contains(a.station))
                map.geography.insert(a.station, QPointF(a.p));
        }
        map.lines.append(l);
        return *this;
    }
    Fixture &geo(int station, QPointF p)
    {
        map.geography.insert(station, p);
        return *this;
    }
};

Fixture::At st(int station, int x, int y)
{
    return {station, QPoint(x, y)};
}
Fixture::At pt(int x, int y)
{
    return {0, QPoint(x, y)};
}

// How many of each rule a map breaks.
struct Broken {
    int notOctilinear = 0, notPlaced = 0, sharedPoint = 0, outsideLimits = 0;
    int crossings = 0, onTop = 0, throughSymbol = 0, circularOrder = 0, sharpTurns = 0, offDirection = 0;
    bool operator==(const Broken &) const = default;
};

Broken brokenIn(const Figures &f)
{
    return {int(f.notOctilinear.size()), int(f.notPlaced.size()),     int(f.sharedPoint.size()),
            int(f.outsideLimits.size()), int(f.crossings.size()),     int(f.onTop.size()),
            int(f.throughSymbol.size()), int(f.circularOrder.size()), int(f.sharpTurns.size()),
            int(f.offDirection.size())};
}

} // namespace

namespace QTest {
template <> char *toString(const Broken &b)
{
    return qstrdup(QStringLiteral("octilinear %1, placed %2, one point %3, limits %4 | crossings %5, on top %6, "
                                  "through symbol %7, circular order %8, sharp %9, direction %10")
                       .arg(b.notOctilinear)
                       .arg(b.notPlaced)
                       .arg(b.sharedPoint)
                       .arg(b.outsideLimits)
                       .arg(b.crossings)
                       .arg(b.onTop)
                       .arg(b.throughSymbol)
                       .arg(b.circularOrder)
                       .arg(b.sharpTurns)
                       .arg(b.offDirection)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TstMapFigures : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void figures();
    void readsTheStoredTables();
};

void TstMapFigures::rules_data()
{
    QTest::addColumn<StoredMap>("map");
    QTest::addColumn<Broken>("broken");

    // Two lines crossing at a station they share: nothing broken.
    QTest::newRow("clean") << Fixture()
                                  .line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100)})
                                  .line(2, {st(4, 200, 0), st(2, 200, 100), st(5, 200, 200)})
                                  .map
                           << Broken{};
    QTest::newRow("section in no direction")
        << Fixture().line(1, {st(1, 100, 100), st(2, 200, 140)}).map << Broken{.notOctilinear = 1};
    {
        Fixture f;
        f.line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100)});
        f.map.stations.removeAt(1); // B is served but left off
        QTest::newRow("station not placed") << f.map << Broken{.notPlaced = 1};
    }
    {
        Fixture f;
        f.line(1, {st(1, 100, 100), st(2, 200, 100)});
        f.map.stations[1].sectionId = 7; // a section the line does not have
        QTest::newRow("station off its section") << f.map << Broken{.notPlaced = 1};
    }
    // Each line then also runs into the symbol of the other's station.
    QTest::newRow("two stations on one point")
        << Fixture().line(1, {st(1, 100, 100), st(2, 200, 100)}).line(2, {st(3, 200, 100), st(4, 200, 200)}).map
        << Broken{.sharedPoint = 1, .throughSymbol = 2};
    QTest::newRow("beyond the map's edge")
        << Fixture().line(1, {st(1, 300, 100), st(2, 440, 100)}).map << Broken{.outsideLimits = 2};
    {
        Fixture f;
        f.line(1, {st(1, 100, 100), st(2, 200, 100)});
        f.map.width = 10001;
        QTest::newRow("map too large") << f.map << Broken{.outsideLimits = 1};
    }

    // Crossings between stations count where the geography of the same stretches has none.
    QTest::newRow("crossing the geography has")
        << Fixture().line(1, {st(1, 100, 100), st(2, 300, 100)}).line(2, {st(3, 200, 0), st(4, 200, 200)}).map
        << Broken{};
    QTest::newRow("crossing the geography lacks") << Fixture()
                                                         .line(1, {st(1, 100, 100), st(2, 300, 100)})
                                                         .line(2, {st(3, 200, 0), st(4, 200, 200)})
                                                         .geo(4, {210, 60})
                                                         .map
                                                  << Broken{.crossings = 1};
    // Two lines between the same stations swapping sides between them.
    QTest::newRow("bundle crossing itself")
        << Fixture()
               .line(1, {st(1, 100, 100), pt(160, 100), pt(180, 120), st(2, 300, 120)})
               .line(2, {st(1, 100, 120), pt(160, 120), pt(180, 100), st(2, 300, 100)})
               .map
        << Broken{.crossings = 1};
    // Two lines sharing a stretch of their way between stations: on top of each other; they
    // come from one side and leave to the other, as the geography has them.
    QTest::newRow("on top") << Fixture()
                                   .line(1, {st(1, 100, 100), st(2, 300, 100)})
                                   .line(2, {st(3, 140, 160), pt(200, 100), pt(260, 100), st(4, 320, 40)})
                                   .map
                            << Broken{.onTop = 1};
    // Side by side closer than their strokes are wide.
    QTest::newRow("strokes overlapping") << Fixture()
                                                .line(1, {st(1, 100, 100), st(2, 300, 100)})
                                                .line(2, {st(3, 100, 164), pt(160, 104), pt(240, 104), st(4, 300, 164)})
                                                .map
                                         << Broken{.onTop = 1};
    QTest::newRow("through a station it does not serve")
        << Fixture()
               .line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100)})
               .line(2, {st(4, 200, 0), pt(200, 100), st(5, 200, 200)})
               .map
        << Broken{.throughSymbol = 1};
    {
        // An express line passing B without stopping, its stretches through B as stored:
        // beside B's symbol it breaks nothing; drawn through it, it runs through the symbol
        // and on top of the local line.
        for (const int y : {120, 100}) {
            Fixture f;
            f.line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100)});
            f.line(2, {st(1, 100, y), st(3, 300, y)});
            f.map.lines[1].stretches = {{1, 2}, {2, 3}};
            QTest::newRow(y == 120 ? "express beside a station" : "express through a station")
                << f.map << (y == 120 ? Broken{} : Broken{.onTop = 2, .throughSymbol = 1});
        }
    }
    {
        // An express line passing B without stopping, branching there to D: its stretches end
        // at B, where it has no row. Joined, it breaks nothing; its branch cut off from the rest,
        // each of its stretches at B is broken.
        for (const int top : {120, 140}) {
            Fixture f;
            f.line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100)});
            f.line(2, {st(1, 100, 120), st(3, 300, 120)});
            f.map.sections.append({2, 2, QPoint(200, top), QPoint(200, 220), 180});
            f.map.stations.append({2, 2, 4, QPoint(200, 220)});
            f.map.stationNames.insert(4, QStringLiteral("D"));
            f.map.geography.insert(4, QPointF(200, 220));
            f.map.lines[1].served.append(4);
            f.map.lines[1].stretches = {{1, 2}, {2, 3}, {2, 4}};
            QTest::newRow(top == 120 ? "express branching where it passes" : "express branch cut off")
                << f.map << (top == 120 ? Broken{} : Broken{.notPlaced = 3});
        }
    }
    // B lies a little north of A in the geography, the drawing swaps them round X.
    QTest::newRow("ways out of order") << Fixture()
                                              .line(1, {st(1, 300, 100), st(4, 200, 200), st(3, 100, 200)})
                                              .line(2, {st(2, 300, 200), st(4, 200, 200)})
                                              .geo(1, {300, 182})
                                              .geo(2, {277, 136})
                                              .map
                                       << Broken{.circularOrder = 1};
    QTest::newRow("sharp turn between stations")
        << Fixture().line(1, {st(1, 100, 100), pt(200, 100), st(2, 140, 160)}).map << Broken{.sharpTurns = 1};
    QTest::newRow("sharp turn where the geography turns")
        << Fixture().line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 140, 160)}).map << Broken{};
    // The geography turns by 88° at B, the drawing by 135°, each stretch within 45° of its own.
    QTest::newRow("sharp turn where the geography turns less")
        << Fixture()
               .line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 140, 160)})
               .geo(1, {107, 63})
               .geo(3, {179.5, 156.4})
               .map
        << Broken{.sharpTurns = 1};
    QTest::newRow("off its direction") << Fixture().line(1, {st(1, 100, 100), st(2, 200, 100)}).geo(2, {100, 200}).map
                                       << Broken{.offDirection = 1};
}

void TstMapFigures::rules()
{
    QFETCH(StoredMap, map);
    QFETCH(Broken, broken);
    const Figures f = measure(map);
    QCOMPARE(brokenIn(f), broken);
}

// The figures on small maps with known answers.
void TstMapFigures::figures()
{
    {
        // A lane shift: two bends, no detour. A U-turn: two bends, the way six times the
        // distance. A spur drawn beyond the last station belongs to no stretch.
        const Figures f =
            measure(Fixture()
                        .line(1, {st(1, 100, 100), pt(140, 100), pt(160, 120), st(2, 200, 120)})
                        .line(2, {st(3, 100, 200), pt(100, 300), pt(140, 300), st(4, 140, 200), pt(140, 160)})
                        .map);
        QCOMPARE(f.stretches, 2);
        QCOMPARE(f.bends, 4);
        QCOMPARE(f.bendsAtStations, 0);
        QCOMPARE(f.bendsPerStretch, 2.0);
        QCOMPARE(f.maxDetour, 6.0);
        QCOMPARE(f.maxDetourAt, QStringLiteral("L2 (C – D)"));
        QCOMPARE(f.detour95, 6.0);
        QCOMPARE(f.strayPieces.size(), 1);
        QVERIFY2(f.strayPieces[0].contains(QStringLiteral("40 px")), qPrintable(f.strayPieces[0]));
    }
    {
        // A line turning at a station is a bend there; crossings as drawn and in the geography.
        const Figures f = measure(Fixture()
                                      .line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 200)})
                                      .line(2, {st(4, 150, 0), st(5, 150, 200)})
                                      .line(3, {st(6, 250, 0), st(7, 250, 300)})
                                      .geo(7, {260, 120})
                                      .map);
        QCOMPARE(f.bends, 1);
        QCOMPARE(f.bendsAtStations, 1);
        QCOMPARE(f.crossingsAway, 2);
        QCOMPARE(f.geographicCrossings, 1);
        QCOMPARE(f.crossings.size(), 1);
        QVERIFY2(f.crossings[0].contains(QStringLiteral("L1 (B – C)")) && f.crossings[0].contains(QStringLiteral("L3")),
                 qPrintable(f.crossings[0]));
    }
    {
        // Displacement: none where the map is the geography scaled and moved; one station
        // moved two cells off stands out.
        Fixture f;
        f.line(1, {st(1, 100, 100), st(2, 200, 100), st(3, 300, 100), st(4, 300, 300)});
        for (const MapStationRow &r : f.map.stations)
            f.geo(r.stationId, QPointF(r.at) / 4 + QPointF(7, 3));
        QVERIFY(measure(f.map).maxDisplacement < 1e-9);
        f.geo(2, QPointF(200, 140) / 4 + QPointF(7, 3));
        const Figures moved = measure(f.map);
        QCOMPARE(moved.maxDisplaced, QStringLiteral("B"));
        QVERIFY2(moved.maxDisplacement > 1 && moved.maxDisplacement < 2,
                 qPrintable(QString::number(moved.maxDisplacement)));
    }
}

// The map as a project stores it: the lines' stretches from line_edges.ptf where the project
// has them (else the stations in order), the geography from station_positions.ptf, the pen
// width of a line with its own, lines the map leaves out.
void TstMapFigures::readsTheStoredTables()
{
    test::Fixture p;
    p.openEmpty();
    Tdm1 &dm = p.dm;
    QVERIFY(dm.WriteProjectHeader());
    appendLineMap(dm, {4, QStringLiteral("Plan")});
    TLineMapPrefs prefs;
    prefs.Width = 600;
    prefs.Height = 300;
    prefs.LineRasterWidth = 10;
    prefs.LineDrawWidth = 4;
    QVERIFY(AppendLineMapPrefs(dm, 4, prefs));
    for (int id = 1; id <= 4; ++id)
        appendStation(dm, {id, QStringLiteral("S%1").arg(id)});
    appendStationPosition(dm, {1, 8.0, 48.0});
    appendStationPosition(dm, {2, 8.1, 48.0});
    appendLine(dm, {1, QStringLiteral("Express")});
    appendLine(dm, {2, QStringLiteral("Left out")});
    for (const auto &[line, number, station] :
         QList<std::tuple<int, int, int>>{{1, 1, 1}, {1, 2, 3}, {2, 1, 3}, {2, 2, 4}})
        appendLineStation(dm, {line, number, station});
    appendLineEdge(dm, {1, 1, 2});
    appendLineEdge(dm, {1, 2, 3});
    appendLineMapLine(dm, {.LineMapID = 4, .LineID = 1, .DefaultWidth = false, .DrawWidth = 9});
    appendLineMapLineSection(dm, {4, 1, 1, 1, 0, 10, 20, 110, 20, 90});
    MapRows rows(dm);
    QVERIFY(rows.load(dm, 4));
    appendLineMapStation(rows.stations, {1, 1, 1, 10, 20});
    appendLineMapStation(rows.stations, {1, 1, 3, 110, 20});
    QVERIFY(rows.saveStations(dm));
    QVERIFY(dm.SaveStations() && dm.SaveLines() && dm.saveLineStations() && dm.saveLineMaps() &&
            dm.saveLineMapPrefs() && dm.saveLineMapLines() && dm.saveLineMapLineSections() &&
            dm.saveStationPositions() && dm.saveLineEdges());

    test::Fixture again;
    QVERIFY(again.open(p.path(QStringLiteral("test.ppr"))));
    QCOMPARE(findMap(again.dm, QStringLiteral("Plan")), 4);
    QCOMPARE(findMap(again.dm, QStringLiteral("4")), 4);
    QCOMPARE(findMap(again.dm, QStringLiteral("Nowhere")), -1);
    StoredMap map;
    QCOMPARE(readStoredMap(again.dm, 4, map), QString());
    QCOMPARE(map.name, QStringLiteral("Plan"));
    QCOMPARE(std::make_tuple(map.width, map.height, map.raster, map.lineWidth), std::make_tuple(600, 300, 10, 4));
    QCOMPARE(map.lines.size(), 1);
    QCOMPARE(map.lines[0].name, QStringLiteral("Express"));
    QCOMPARE(map.lines[0].penWidth, 9);
    QCOMPARE(map.lines[0].served, QList<int>({1, 3}));
    QCOMPARE(map.lines[0].stretches, (QList<std::pair<int, int>>{{1, 2}, {2, 3}}));
    QCOMPARE(map.linesNotOnMap, QStringList{QStringLiteral("Left out")});
    QCOMPARE(map.sections.size(), 1);
    QCOMPARE(map.stations.size(), 2);
    QCOMPARE(map.geography.size(), 2);
    QCOMPARE(map.geography.value(2) - map.geography.value(1), planarOf(8.1, 48, 48) - planarOf(8.0, 48, 48));
    // The express line passes S2 without stopping: one stretch, drawn, nothing broken.
    const Figures f = measure(map);
    QCOMPARE(f.stretches, 2);
    QCOMPARE(f.neverBroken(), 0);
    QCOMPARE(f.violations(), 0);
    QCOMPARE(f.maxDetour, 1.0);

    // The positions on another map stand in for the geography.
    QCOMPARE(readStoredMap(again.dm, 4, map, 4), QString());
    QCOMPARE(map.geography.value(3), QPointF(110, 20));
    QVERIFY(!readStoredMap(again.dm, 5, map).isEmpty());
}

QTEST_GUILESS_MAIN(TstMapFigures)
#include "tst_mapfigures.moc"
