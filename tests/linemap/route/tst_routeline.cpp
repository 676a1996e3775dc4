#include "linemap/route/routeline.h"

#include <QTest>

#include <cmath>

using namespace corvetta;
using namespace corvetta::route;

namespace {

// A map of 800 × 600 pixels on a raster of 20, built from lines through points.
struct MapFixture {
    DrawnMap map;
    MapFixture()
    {
        map.width = 800;
        map.height = 600;
        map.raster = 20;
    }
    // Line `id` through the points, stopping at `stops` (station, point).
    void line(int id, const QList<QPoint> &points, const QList<std::pair<int, QPoint>> &stops)
    {
        for (int i = 1; i < points.size(); ++i)
            map.pieces.append({id, points[i - 1], points[i]});
        for (const auto &[station, at] : stops) {
            map.stops.append({id, station, at});
            map.lineStations[id].append(station);
        }
    }
};

LineToRoute lineOf(int id, const QList<int> &stations)
{
    LineToRoute l;
    l.lineId = id;
    l.stations = stations;
    for (int i = 0; i + 1 < stations.size(); ++i)
        l.stretches.append({stations[i], stations[i + 1]});
    return l;
}

QPoint stopOf(const RoutedLine &r, int station)
{
    for (const DrawnStop &s : r.stops)
        if (s.stationId == station)
            return s.at;
    return {-1, -1};
}

int turns(const RoutedLine &r)
{
    return r.stats.bends;
}

bool octilinear(const QLine &l)
{
    const int dx = std::abs(l.dx()), dy = std::abs(l.dy());
    return (dx || dy) && (dx == 0 || dy == 0 || dx == dy);
}

// Whether a point lies on one of the pieces.
bool onPieces(const QList<QLine> &pieces, QPoint p)
{
    for (const QLine &l : pieces) {
        const qint64 cross = qint64(l.dx()) * (p.y() - l.y1()) - qint64(l.dy()) * (p.x() - l.x1());
        if (cross == 0 && p.x() >= std::min(l.x1(), l.x2()) && p.x() <= std::max(l.x1(), l.x2()) &&
            p.y() >= std::min(l.y1(), l.y2()) && p.y() <= std::max(l.y1(), l.y2()))
            return true;
    }
    return false;
}

} // namespace

class TestRouteLine : public QObject {
    Q_OBJECT
private slots:
    // Two stations that other lines place, nothing else on the map: the line runs between
    // them as straight as the eight directions allow, with its other stations spread along it.
    void betweenPlacedStations_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("between"); // stations without a place between them
        QTest::addColumn<int>("bends");
        QTest::newRow("level") << QPoint(100, 300) << QPoint(600, 300) << 0 << 0;
        QTest::newRow("diagonal") << QPoint(100, 100) << QPoint(400, 400) << 0 << 0;
        QTest::newRow("neither") << QPoint(100, 100) << QPoint(600, 300) << 0 << 1;
        QTest::newRow("three between") << QPoint(100, 300) << QPoint(500, 300) << 3 << 0;
        QTest::newRow("more than there is room for") << QPoint(100, 300) << QPoint(160, 300) << 4 << -1;
    }
    void betweenPlacedStations()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, between);
        QFETCH(int, bends);
        MapFixture f;
        f.map.stops.append({8, 1, from});
        f.map.stops.append({9, 2, to});
        QList<int> stations{1};
        for (int i = 0; i < between; ++i)
            stations.append(10 + i);
        stations.append(2);
        const RoutedLine r = routeLine(f.map, lineOf(5, stations), {});
        QVERIFY(r.result.ok);
        QVERIFY(!r.pieces.isEmpty());
        for (const QLine &l : r.pieces)
            QVERIFY2(octilinear(l),
                     qPrintable(QStringLiteral("%1,%2 %3,%4").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2())));
        if (bends >= 0) {
            QCOMPARE(turns(r), bends);
            QVERIFY(r.violations.isEmpty());
        }
        QCOMPARE(stopOf(r, 1), from);
        QCOMPARE(stopOf(r, 2), to);
        // The stations between: on the line, in their order, evenly apart.
        QList<QPoint> along{from};
        for (int i = 0; i < between; ++i)
            along.append(stopOf(r, 10 + i));
        along.append(to);
        if (bends < 0) {
            // The line makes room (a detour) for as many as it can and lists none as lost, or
            // says which found no room.
            for (int i = 0; i < between; ++i)
                QVERIFY(stopOf(r, 10 + i) != QPoint(-1, -1) || !r.violations.isEmpty());
            return;
        }
        for (int i = 1; i + 1 < along.size(); ++i) {
            QVERIFY(onPieces(r.pieces, along[i]));
            QVERIFY(along[i].x() % 20 == 0 && along[i].y() % 20 == 0);
            const int gap = std::abs(along[i].x() - along[i - 1].x()), next = std::abs(along[i + 1].x() - along[i].x());
            QVERIFY2(std::abs(gap - next) <= 20, qPrintable(QStringLiteral("%1 then %2").arg(gap).arg(next)));
        }
    }

    // A stretch that another line runs too: the new line joins it on its side, one raster
    // apart, so that both stations become parallel transfer stations, and leaves it after.
    void joinsBundleAndLeavesIt()
    {
        MapFixture f;
        f.line(1, {{100, 300}, {700, 300}}, {{1, {100, 300}}, {2, {300, 300}}, {3, {500, 300}}, {4, {700, 300}}});
        // The new line comes from the north, runs 2 – 3 with line 1 and goes off to the north
        // east.
        f.map.stops.append({7, 5, {300, 60}});
        f.map.stops.append({7, 6, {640, 80}});
        const RoutedLine r = routeLine(f.map, lineOf(2, {5, 2, 3, 6}), {});
        QVERIFY(r.result.ok);
        QVERIFY2(r.violations.isEmpty(), qPrintable(r.violations.value(0).text));
        const QPoint at2 = stopOf(r, 2), at3 = stopOf(r, 3);
        QCOMPARE(at2.x(), 300);
        QCOMPARE(at3.x(), 500);
        QVERIFY(std::abs(at2.y() - 300) == 20);
        QCOMPARE(at3.y(), at2.y());
        // Between them it runs beside line 1 all the way.
        for (int x = 300; x <= 500; x += 20)
            QVERIFY(onPieces(r.pieces, {x, at2.y()}));
        QCOMPARE(r.stats.crossings, 0);
        QVERIFY(r.stats.bundled >= 10);
    }

    // Where the line it runs beside turns at their shared station, the new line stops beside
    // the row on the side it came along and turns there too, instead of going round the row.
    void turnsWithTheBundleAtAStation_data()
    {
        QTest::addColumn<bool>("turnDrawnFirst"); // the order of line 1's pieces in the map
        QTest::newRow("straight part first") << false;
        QTest::newRow("turn first") << true;
    }
    void turnsWithTheBundleAtAStation()
    {
        QFETCH(bool, turnDrawnFirst);
        MapFixture f;
        // Line 1 runs west – east along y 300 and turns south at station 2.
        const QList<std::pair<int, QPoint>> stops{{1, {300, 300}}, {2, {500, 300}}, {3, {500, 560}}};
        if (turnDrawnFirst)
            f.line(1, {{500, 560}, {500, 300}, {100, 300}}, stops);
        else
            f.line(1, {{100, 300}, {500, 300}, {500, 560}}, stops);
        f.map.stops.append({9, 4, {500, 60}});
        // The new line runs 1 – 2 with line 1 and then north.
        const RoutedLine r = routeLine(f.map, lineOf(2, {1, 2, 4}), {});
        QVERIFY(r.result.ok);
        QVERIFY2(r.violations.isEmpty(), qPrintable(r.violations.value(0).text));
        QCOMPARE(stopOf(r, 1), QPoint(300, 280));
        QCOMPARE(stopOf(r, 2), QPoint(500, 280));
        QCOMPARE(r.stats.bends, 1);
        QCOMPARE(r.stats.crossings, 0);
    }

    // A way round that lies far outside the stations' surroundings is found, and kept to the
    // rules: the line goes round the end of a row of symbols it may not cross.
    void farDetour()
    {
        MapFixture f;
        f.map.height = 2000;
        int id = 20;
        for (int y = 0; y <= 1400; y += 20)
            f.map.stops.append({9, id++, {400, y}});
        f.map.stops.append({8, 1, {200, 300}});
        f.map.stops.append({8, 2, {600, 300}});
        const RoutedLine r = routeLine(f.map, lineOf(4, {1, 2}), {});
        QVERIFY(r.result.ok);
        QVERIFY2(r.violations.isEmpty(), qPrintable(r.violations.value(0).text));
        QVERIFY(onPieces(r.pieces, {400, 1420}) || onPieces(r.pieces, {400, 1440}));
    }

    // Where the new line must get past another: at a station both serve when one is on the
    // way, else between stations, at a right angle.
    void crossesAnother_data()
    {
        QTest::addColumn<bool>("atStation");
        QTest::newRow("between stations") << false;
        QTest::newRow("at the shared station") << true;
    }
    void crossesAnother()
    {
        QFETCH(bool, atStation);
        MapFixture f;
        f.line(1, {{400, 0}, {400, 600}}, {{1, {400, 0}}, {2, {400, 300}}, {3, {400, 600}}});
        f.map.stops.append({7, 5, {100, 300}});
        f.map.stops.append({7, 6, {700, 300}});
        const RoutedLine r = routeLine(f.map, lineOf(2, atStation ? QList<int>{5, 2, 6} : QList<int>{5, 6}), {});
        QVERIFY(r.result.ok);
        QVERIFY2(r.violations.isEmpty(), qPrintable(r.violations.value(0).text));
        QCOMPARE(r.stats.crossings, atStation ? 0 : 1);
        QCOMPARE(r.stats.crossingsAtStations, atStation ? 1 : 0);
        if (atStation)
            QCOMPARE(stopOf(r, 2), QPoint(400, 300));
        // Never through the symbol of a station it does not serve, never along line 1.
        for (const QLine &l : r.pieces) {
            QVERIFY(!(l.x1() == 400 && l.x2() == 400));
            if (!atStation)
                QVERIFY(!onPieces({l}, {400, 300}));
        }
    }

    // A line drawn in part goes on from its last drawn station; the drawing it has stays.
    void extendsFromLastDrawnStation()
    {
        MapFixture f;
        f.line(3, {{100, 300}, {300, 300}}, {{1, {100, 300}}, {2, {300, 300}}});
        f.line(4, {{100, 100}, {300, 100}}, {{7, {100, 100}}, {8, {300, 100}}});
        LineToRoute line = lineOf(3, {1, 2, 9});
        const RoutedLine r = routeLine(f.map, line, {});
        QVERIFY(r.result.ok);
        QCOMPARE(r.stops.size(), 1);
        // On in the same direction, at the map's usual spacing (10 rasters).
        QCOMPARE(stopOf(r, 9), QPoint(500, 300));
        QCOMPARE(r.pieces, QList<QLine>{QLine(300, 300, 500, 300)});
        QCOMPARE(r.placed, QList<int>{9});
        // Drawn anew as a whole, its own drawing counts for nothing: no station is left to
        // start from.
        RouteOptions anew;
        anew.redraw = true;
        QVERIFY(!routeLine(f.map, line, {}, anew).result.ok);
    }

    // A station beyond the last placed one: by the positions (a fit of the nearest stations
    // with a place), else on in the line's direction.
    void beyondTheLastPlaced_data()
    {
        QTest::addColumn<bool>("withPositions");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("with positions") << true << QPoint(300, 500);
        QTest::newRow("without positions") << false << QPoint(700, 300);
    }
    void beyondTheLastPlaced()
    {
        QFETCH(bool, withPositions);
        QFETCH(QPoint, expected);
        MapFixture f;
        f.line(1, {{100, 300}, {500, 300}}, {{1, {100, 300}}, {2, {300, 300}}, {3, {500, 300}}});
        f.line(2, {{300, 100}, {300, 300}}, {{4, {300, 100}}, {2, {300, 300}}});
        Positions positions;
        if (withPositions) {
            // The geography is the map turned by 90° and made ten times smaller.
            const auto geo = [](QPoint p) { return QPointF(-p.y() / 10.0, p.x() / 10.0); };
            positions = {{1, geo({100, 300})},
                         {2, geo({300, 300})},
                         {3, geo({500, 300})},
                         {4, geo({300, 100})},
                         {9, geo({300, 500})}};
        }
        // Line 5 runs 1 – 3 beside line 1 and on to 9.
        const RoutedLine r = routeLine(f.map, lineOf(5, {1, 2, 3, 9}), positions);
        QVERIFY(r.result.ok);
        const QPoint at = stopOf(r, 9);
        QVERIFY2(std::abs(at.x() - expected.x()) <= 40 && std::abs(at.y() - expected.y()) <= 40,
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }

    // Hemmed in on every side: the line is drawn along its cheapest way all the same, and what
    // it breaks is listed by station.
    void noFreeWay()
    {
        MapFixture f;
        // Station 1 stands in a ring of the symbols of line 9's stations.
        f.map.stops.append({8, 1, {300, 300}});
        int id = 20;
        for (int dy = -20; dy <= 20; dy += 20)
            for (int dx = -20; dx <= 20; dx += 20)
                if (dx || dy)
                    f.map.stops.append({9, id++, {300 + dx, 300 + dy}});
        f.map.stops.append({8, 2, {600, 300}});
        const RoutedLine r = routeLine(f.map, lineOf(4, {1, 2}), {});
        QVERIFY(r.result.ok);
        QVERIFY(!r.pieces.isEmpty());
        QCOMPARE(stopOf(r, 2), QPoint(600, 300));
        QVERIFY(!r.violations.isEmpty());
        QCOMPARE(r.violations.first().kind, Violation::ThroughSymbol);
        QCOMPARE(r.violations.first().stationId, 1);
    }

    // Nothing to start from: no station of the line on the map, no positions.
    void refusedWithoutAPlacedStation()
    {
        MapFixture f;
        f.line(1, {{100, 300}, {500, 300}}, {{1, {100, 300}}, {2, {500, 300}}});
        const RoutedLine r = routeLine(f.map, lineOf(5, {7, 8}), {});
        QVERIFY(!r.result.ok);
        QCOMPARE(r.result.kind, Failure::Input);
        QVERIFY(r.result.message().contains(QLatin1String("Place one of its stations first")));
        QVERIFY(r.pieces.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRouteLine)
#include "tst_routeline.moc"
