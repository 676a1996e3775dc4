#include "linemap/arrange/storedlines.h"
#include "linemap/geometry/geometry.h"
#include "linemap/layout/layout.h"
#include "mapfigures.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace corvetta;
using namespace corvetta::layout;

Q_DECLARE_METATYPE(corvetta::layout::Limits)

namespace {

// A network from stations on a plane (x right, y down, in metres) and lines as station orders.
struct Net {
    Input input;
    Net &station(int id, double x, double y)
    {
        input.stations.append({id, x, y, QStringLiteral("S%1").arg(id)});
        return *this;
    }
    // A line through `stations`, stopping at `served` (none: at all of them).
    Net &line(int id, const QList<int> &stations, const QList<int> &served = {})
    {
        Line l{id, {}, served, QStringLiteral("L%1").arg(id)};
        for (int i = 0; i + 1 < stations.size(); ++i)
            l.edges.append({stations[i], stations[i + 1]});
        input.lines.append(l);
        return *this;
    }
};

TLineMapPrefs prefs()
{
    TLineMapPrefs p; // the template's raster 20 and line width 6
    p.MultiStationRoundParallel = true;
    return p;
}

// The map as stored, judged by the independent checker of maps.
mapfigures::Figures judged(const Input &in, const MapLayout &map, const Limits &limits = {})
{
    mapfigures::StoredMap m;
    m.width = map.width;
    m.height = map.height;
    m.raster = map.raster;
    m.lineWidth = map.lineWidth;
    m.roundParallel = prefs().MultiStationRoundParallel;
    const QList<LineDrawing> stored = storedLines(map);
    for (const LineDrawing &d : stored) {
        for (int i = 0; i < d.sections.size(); ++i) {
            const TLineSection &s = d.sections[i];
            m.sections.append({d.lineId, i + 1, {s.StartX, s.StartY}, {s.EndX, s.EndY}, s.Degree});
        }
        for (const LineMapStationRow &r : d.stations)
            m.stations.append({r.LineID, r.LineSectionID, r.StationID, {r.XPos, r.YPos}});
    }
    for (const Line &l : in.lines) {
        mapfigures::MapLine line;
        line.id = l.id;
        line.name = QStringLiteral("L%1").arg(l.id);
        line.penWidth = map.lineWidth;
        line.stretches = l.edges;
        line.served = l.stations;
        if (line.served.isEmpty())
            for (const auto &[a, b] : l.edges)
                for (const int s : {a, b})
                    if (!line.served.contains(s))
                        line.served.append(s);
        m.lines.append(line);
    }
    std::sort(m.lines.begin(), m.lines.end(),
              [](const mapfigures::MapLine &a, const mapfigures::MapLine &b) { return a.id < b.id; });
    double lat = 0;
    for (const Station &s : in.stations)
        lat += s.y / std::max<qsizetype>(1, in.stations.size());
    for (const Station &s : in.stations) {
        m.stationNames.insert(s.id, s.name);
        m.geography.insert(s.id,
                           in.positions == Positions::Planar ? QPointF(s.x, s.y) : mapfigures::planarOf(s.x, s.y, lat));
    }
    mapfigures::Limits bounds;
    bounds.maxWidth = limits.maxWidth;
    bounds.maxHeight = limits.maxHeight;
    bounds.maxPixels = limits.maxPixels;
    return mapfigures::measure(m, bounds);
}

// The rules kept wherever possible that a network with room to spare keeps: all but a stretch's
// direction, which gives way first.
QStringList brokenWithRoom(const Input &in, const MapLayout &map)
{
    const RuleCheck c = checkLayout(in, map);
    return c.crossings + c.onOneAnother + c.order + c.sharp;
}

// The map of `in`, judged: when the layout says it drew a map, its own check and the
// independent checker find no rule broken that is never to be broken.
Outcome laidOut(const Input &in, const Limits &limits = {}, const Costs &costs = {})
{
    Outcome out = layoutMap(in, prefs(), limits, costs);
    if (out.result)
        [&] {
            QCOMPARE(checkLayout(in, out.layout).broken, QStringList());
            QCOMPARE(out.result.warnings, checkLayout(in, out.layout).violations());
            const mapfigures::Figures f = judged(in, out.layout, limits);
            QVERIFY2(f.neverBroken() == 0, qPrintable(f.notPlaced.join('\n') + f.sharedPoint.join('\n') +
                                                      f.notOctilinear.join('\n') + f.outsideLimits.join('\n')));
        }();
    return out;
}

// A line of the map as the editor stores it; none (line ID 0) when the map has no such line.
LineDrawing lineOf(const MapLayout &map, int lineId)
{
    for (const DrawnLine &d : map.lines)
        if (d.lineId == lineId)
            return storedLine(d);
    return {};
}

QPoint centreOf(const MapLayout &map, int station)
{
    for (const auto &[id, p] : map.centres)
        if (id == station)
            return p;
    return {-1, -1};
}

// The station rows of a map, grouped by station, each group classified as the renderer does.
QHash<int, StationKind> transferKinds(const MapLayout &map, const TLineMapPrefs &p)
{
    QList<StationRow> rows;
    QHash<quint64, TDirection> degree;
    for (const LineDrawing &d : storedLines(map)) {
        for (int i = 0; i < d.sections.size(); ++i)
            degree.insert((quint64(d.lineId) << 32) | quint32(i + 1), d.sections[i].Degree);
        for (const LineMapStationRow &r : d.stations)
            rows.append({r.LineID, r.LineSectionID, r.StationID, r.XPos, r.YPos});
    }
    std::sort(rows.begin(), rows.end(), [](const StationRow &a, const StationRow &b) {
        return a.StationID != b.StationID ? a.StationID < b.StationID : a.LineID < b.LineID;
    });
    QHash<int, StationKind> kinds;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j < rows.size() && rows[j].StationID == rows[i].StationID)
            ++j;
        const StationGroup g = classifyStationGroup(rows, i, j - i, p, [&](int line, int section) {
            return degree.value((quint64(line) << 32) | quint32(section), kNoDirection);
        });
        kinds.insert(rows[i].StationID, g.kind);
        i = j;
    }
    return kinds;
}

// A network of `stations` on a jittered square grid with lines running across it, straight
// and turning, from a seed: the same seed gives the same network.
Input generated(int stations, int lines, quint32 seed)
{
    Net n;
    const int side = int(std::ceil(std::sqrt(double(stations))));
    const auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < stations; ++i)
        n.station(i + 1, (i % side) * 500.0 + (next() - 0.5) * 250, (i / side) * 500.0 + (next() - 0.5) * 250);
    for (int l = 1; l <= lines; ++l) {
        int x = int(next() * side), y = int(next() * side);
        int dx = next() < 0.5 ? 1 : 0, dy = 1 - dx;
        QList<int> order{y * side + x + 1};
        for (int k = 0; k < 12; ++k) {
            if (next() < 0.25)
                std::swap(dx, dy);
            x += dx;
            y += dy;
            if (x >= side || y >= side || y * side + x >= stations)
                break;
            order.append(y * side + x + 1);
        }
        if (order.size() > 1)
            n.line(l, order);
    }
    return n.input;
}

// A line of stations close together, which sets the grid's cell, and a second line whose
// stations, further apart, follow a quarter of a circle of `radius` metres.
Input arcBesideAStraightLine(double radius)
{
    Net n;
    QList<int> straight, arc;
    for (int i = 0; i < 12; ++i) {
        n.station(100 + i, i * 100.0, -300);
        straight.append(100 + i);
    }
    for (int i = 0; i <= 6; ++i) {
        const double t = i * M_PI / 12;
        n.station(200 + i, radius * std::sin(t), radius - radius * std::cos(t));
        arc.append(200 + i);
    }
    return n.line(1, straight).line(2, arc).input;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void knownShapes_data();
    void knownShapes();
    void linesSharingATrunkRunSideBySide();
    void diagonalBundleFormsAParallelTransferStation();
    void stationWithEightNeighbours();
    void stationWithMoreNeighboursThanDirections_data();
    void stationWithMoreNeighboursThanDirections();
    void stationsOfAChainGoBackOnStraightParts();
    void crossingStretchesCrossAtACrossingPoint();
    void expressLinePassesBesideAStation();
    void aDenseCentreGetsRoomOfItsOwn();
    void linesTurnAtStationsRatherThanBetween_data();
    void linesTurnAtStationsRatherThanBetween();
    void hardRulesOnGeneratedNetworks_data();
    void hardRulesOnGeneratedNetworks();
    void sameInputSameMap();
    void partsDrawnEachInItsOwnOrder();
    void refusals_data();
    void refusals();
    void mapShrinksItsRasterToFitTheLimits();
    void drawnWhereNoWayKeepsEveryRule_data();
    void drawnWhereNoWayKeepsEveryRule();
    void checkerFindsBrokenRules();
};

void TestLayout::knownShapes_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("crossings");
    QTest::addColumn<bool>("straight"); // every line one section

    QTest::newRow("a straight line stays straight") << Net()
                                                           .station(1, 0, 0)
                                                           .station(2, 500, 20)
                                                           .station(3, 1000, -10)
                                                           .station(4, 1500, 0)
                                                           .line(1, {1, 2, 3, 4})
                                                           .input
                                                    << 0 << true;
    // Two lines crossing at a shared station must cross there, once.
    QTest::newRow("a cross of two lines") << Net()
                                                 .station(1, 0, 500)
                                                 .station(2, 500, 500)
                                                 .station(3, 1000, 500)
                                                 .station(4, 500, 0)
                                                 .station(5, 500, 1000)
                                                 .line(1, {1, 2, 3})
                                                 .line(2, {4, 2, 5})
                                                 .input
                                          << 1 << true;
    QTest::newRow("a ring") << Net()
                                   .station(1, 0, 0)
                                   .station(2, 600, 0)
                                   .station(3, 1200, 0)
                                   .station(4, 1200, 600)
                                   .station(5, 600, 600)
                                   .station(6, 0, 600)
                                   .line(1, {1, 2, 3, 4, 5, 6, 1})
                                   .input
                            << 0 << false;
    QTest::newRow("a branch") << Net()
                                     .station(1, 0, 0)
                                     .station(2, 500, 0)
                                     .station(3, 1000, 0)
                                     .station(4, 1500, -500)
                                     .station(5, 1500, 500)
                                     .line(1, {1, 2, 3, 4})
                                     .line(2, {1, 2, 3, 5})
                                     .input
                              << 0 << false;
}

void TestLayout::knownShapes()
{
    QFETCH(Input, input);
    QFETCH(int, crossings);
    QFETCH(bool, straight);
    const Outcome out = laidOut(input);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(out.layout.stats.lineCrossings, crossings);
    QVERIFY(out.layout.stats.sharpestTurn <= 90);
    QCOMPARE(out.layout.stats.stations, input.stations.size());
    for (const LineDrawing &d : storedLines(out.layout)) {
        if (straight)
            QCOMPARE(d.sections.size(), 1);
        // Every section on the raster, inside the map.
        for (const TLineSection &s : d.sections) {
            QCOMPARE(s.StartX % out.layout.raster, 0);
            QCOMPARE(s.EndY % out.layout.raster, 0);
            QVERIFY(s.StartX >= 0 && s.EndX <= out.layout.width && s.StartY >= 0 && s.EndY <= out.layout.height);
        }
    }
    // A ring closes on itself: one group whose first start is its last end.
    if (QString(QTest::currentDataTag()) == QLatin1String("a ring")) {
        const LineDrawing ring = storedLines(out.layout).first();
        QCOMPARE(ring.sections.last().Group, 1);
        QCOMPARE(QPoint(ring.sections.first().StartX, ring.sections.first().StartY),
                 QPoint(ring.sections.last().EndX, ring.sections.last().EndY));
        QCOMPARE(ring.connections.size(), 2);
        QCOMPARE(ring.stations.size(), 6);
    }
}

void TestLayout::linesSharingATrunkRunSideBySide()
{
    // Line 1 comes from the north-west and leaves to the north-east, line 2 comes from the
    // south-west and leaves to the south-east: along the trunk line 1 runs north of line 2.
    const Input in = Net()
                         .station(1, 0, 0)
                         .station(2, 0, 1000)
                         .station(3, 500, 500)
                         .station(4, 1000, 500)
                         .station(5, 1500, 500)
                         .station(6, 2000, 0)
                         .station(7, 2000, 1000)
                         .line(1, {1, 3, 4, 5, 6})
                         .line(2, {2, 3, 4, 5, 7})
                         .input;
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(out.layout.stats.lineCrossings, 0);
    const LineDrawing l1 = lineOf(out.layout, 1), l2 = lineOf(out.layout, 2);
    QVERIFY(l1.lineId == 1 && l2.lineId == 2);
    // At the middle station of the trunk both lines stop one raster apart, line 1 above.
    QPoint a, b;
    for (const LineMapStationRow &r : l1.stations)
        if (r.StationID == 4)
            a = {r.XPos, r.YPos};
    for (const LineMapStationRow &r : l2.stations)
        if (r.StationID == 4)
            b = {r.XPos, r.YPos};
    QCOMPARE(a.x(), b.x());
    QCOMPARE(b.y() - a.y(), out.layout.raster);
    QCOMPARE(transferKinds(out.layout, prefs()).value(4), StationKind::Parallel);
}

void TestLayout::diagonalBundleFormsAParallelTransferStation()
{
    // Three lines along a diagonal, parting at both ends: the one from the west leaves to the
    // south, the one from the north to the east.
    const Input in = Net()
                         .station(1, 0, 0)
                         .station(2, 700, 700)
                         .station(3, 1400, 1400)
                         .station(4, 2100, 2100)
                         .station(10, -700, 0)
                         .station(11, 0, -700)
                         .station(12, -500, -500)
                         .station(20, 2800, 2100)
                         .station(21, 2100, 2800)
                         .station(22, 2600, 2600)
                         .line(1, {10, 1, 2, 3, 4, 21})
                         .line(2, {12, 1, 2, 3, 4, 22})
                         .line(3, {11, 1, 2, 3, 4, 20})
                         .input;
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(out.layout.stats.lineCrossings, 0);
    const QHash<int, StationKind> kinds = transferKinds(out.layout, prefs());
    for (int s : {2, 3})
        QCOMPARE(kinds.value(s), StationKind::Parallel);
    // The runs of the bundle are diagonal and a raster apart each way.
    QList<QPoint> rows;
    for (const LineDrawing &d : storedLines(out.layout))
        for (const LineMapStationRow &r : d.stations)
            if (r.StationID == 2) {
                rows.append({r.XPos, r.YPos});
                QVERIFY(isDiagonal(d.sections[r.LineSectionID - 1].Degree));
            }
    QCOMPARE(rows.size(), 3);
    std::sort(rows.begin(), rows.end(), [](QPoint p, QPoint q) { return p.x() < q.x(); });
    QCOMPARE(rows[1] - rows[0], rows[2] - rows[1]);
    QCOMPARE(std::abs(rows[1].x() - rows[0].x()), out.layout.raster);
    QCOMPARE(std::abs(rows[1].y() - rows[0].y()), out.layout.raster);
}

void TestLayout::stationWithEightNeighbours()
{
    Net n;
    n.station(1, 0, 0);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        n.station(10 + k, 1000 * std::sin(a), -1000 * std::cos(a));
        n.line(k + 1, {1, 10 + k});
    }
    const Outcome out = laidOut(n.input);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    // Each neighbour in its own direction, in the order round the station that it has.
    const QPoint c = centreOf(out.layout, 1);
    for (int k = 0; k < 8; ++k) {
        const QPoint p = centreOf(out.layout, 10 + k);
        QCOMPARE(DirectionOf(c.x(), c.y(), p.x(), p.y()), k * 45);
    }
}

void TestLayout::stationWithMoreNeighboursThanDirections_data()
{
    QTest::addColumn<int>("neighbours");
    QTest::addColumn<int>("junctions");
    QTest::newRow("nine") << 9 << 1;
    QTest::newRow("twelve") << 12 << 1;
    QTest::newRow("thirteen") << 13 << 2;
    QTest::newRow("fourteen") << 14 << 2;
}

void TestLayout::stationWithMoreNeighboursThanDirections()
{
    // A hub with lines to all sides, unevenly spread, and a second line through some of them.
    QFETCH(int, neighbours);
    QFETCH(int, junctions);
    Net n;
    n.station(1, 0, 0);
    for (int k = 0; k < neighbours; ++k) {
        const double a = 2 * M_PI * k / neighbours + 0.15 * std::sin(k);
        n.station(10 + k, 2000 * std::sin(a), -2000 * std::cos(a));
        n.station(50 + k, 4000 * std::sin(a), -4000 * std::cos(a));
        n.line(k + 1, {50 + k, 10 + k, 1});
    }
    n.line(100, {10, 1, 10 + neighbours / 2});
    // And a line that turns at the hub between the two neighbours nearest in direction.
    int closest = 0;
    double gap = 10;
    for (int k = 0; k + 1 < neighbours; ++k) {
        const double d = 2 * M_PI / neighbours + 0.15 * (std::sin(k + 1) - std::sin(k));
        if (d < gap) {
            gap = d;
            closest = k;
        }
    }
    n.line(101, {10 + closest, 1, 11 + closest});
    const Outcome out = laidOut(n.input);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(brokenWithRoom(n.input, out.layout), QStringList());
    // The ways part at points a little out from the hub, which are no stations.
    QCOMPARE(out.layout.junctions.size(), junctions);
    QCOMPARE(out.layout.junctions.first().first, 1);
    QCOMPARE(out.layout.centres.size(), 1 + 2 * neighbours);
    // Every line still serves all its stations, the hub included.
    for (int k = 0; k < neighbours; ++k) {
        const LineDrawing line = lineOf(out.layout, k + 1);
        QCOMPARE(line.lineId, k + 1);
        QSet<int> served;
        for (const LineMapStationRow &r : line.stations)
            served.insert(r.StationID);
        QCOMPARE(served, (QSet<int>{1, 10 + k, 50 + k}));
    }
    // That line does not go out and back on one shared way: its two neighbours leave the hub
    // in different directions.
    const auto leaves = [&](int neighbour) {
        for (const EdgePath &p : out.layout.paths)
            if (p.from == 1 && p.to == neighbour)
                return DirectionOf(p.points[0].x(), p.points[0].y(), p.points[1].x(), p.points[1].y());
        return -1;
    };
    QVERIFY(leaves(10 + closest) >= 0);
    QVERIFY(leaves(10 + closest) != leaves(11 + closest));
}

void TestLayout::stationsOfAChainGoBackOnStraightParts()
{
    // Two branching stations joined by a chain of seven stations along a curve.
    Net n;
    n.station(1, 0, 0).station(2, -500, -500).station(3, -500, 500);
    QList<int> chain{1};
    for (int k = 0; k < 7; ++k) {
        n.station(10 + k, 600.0 * (k + 1), 80 * std::sin(k));
        chain.append(10 + k);
    }
    n.station(20, 4800, 0).station(21, 5300, -500).station(22, 5300, 500);
    chain.append(20);
    n.line(1, QList<int>{2} + chain + QList<int>{21});
    n.line(2, QList<int>{3} + chain + QList<int>{22});
    const Outcome out = laidOut(n.input);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    // None of the chain's stations is lost, none stands on a bend, and all are a cell apart.
    const int cell = out.layout.cell;
    for (const EdgePath &p : out.layout.paths)
        for (int i = 1; i + 1 < p.points.size(); ++i)
            for (int s = 10; s < 17; ++s)
                if (p.points[i] == centreOf(out.layout, s)) {
                    const QPoint a = p.points[i - 1], b = p.points[i], c = p.points[i + 1];
                    QCOMPARE(DirectionOf(a.x(), a.y(), b.x(), b.y()), DirectionOf(b.x(), b.y(), c.x(), c.y()));
                }
    for (int s = 10; s < 16; ++s) {
        const QPoint d = centreOf(out.layout, s + 1) - centreOf(out.layout, s);
        QVERIFY(std::max(std::abs(d.x()), std::abs(d.y())) >= cell);
    }
}

void TestLayout::crossingStretchesCrossAtACrossingPoint()
{
    // Two lines whose stretches cross between stations: the map shows them crossing there,
    // and nowhere else.
    const Input in = Net()
                         .station(1, 0, 500)
                         .station(2, 2000, 500)
                         .station(3, 1000, 0)
                         .station(4, 1000, 1000)
                         .line(1, {1, 2})
                         .line(2, {3, 4})
                         .input;
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(out.layout.stats.stretchCrossings, 1);
    QCOMPARE(out.layout.crossings.size(), 1);
    QCOMPARE(out.layout.stats.lineCrossings, 0);
}

void TestLayout::expressLinePassesBesideAStation()
{
    // Two lines stopping at every station of a corridor, and an express line between them in
    // number that stops only at its ends: at the stations it passes it runs beside the others,
    // not between them through the symbol, and has no stop there.
    const Input in = Net()
                         .station(1, 0, 0)
                         .station(2, 1000, 0)
                         .station(3, 2000, 0)
                         .station(4, 3000, 0)
                         .station(5, 4000, 0)
                         .station(6, 5000, -800)
                         .station(7, 5000, 800)
                         .line(1, {1, 2, 3, 4, 5, 6})
                         .line(2, {1, 2, 3, 4, 5, 7}, {1, 5, 7})
                         .line(3, {1, 2, 3, 4, 5, 7})
                         .input;
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    const auto stops = [&](int line) {
        QList<int> at;
        for (const LineMapStationRow &r : lineOf(out.layout, line).stations)
            at.append(r.StationID);
        std::sort(at.begin(), at.end());
        return at;
    };
    QCOMPARE(stops(2), (QList<int>{1, 5, 7}));
    QCOMPARE(stops(1), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(stops(3), (QList<int>{1, 2, 3, 4, 5, 7}));
    const mapfigures::Figures f = judged(in, out.layout);
    QVERIFY2(f.throughSymbol.isEmpty(), qPrintable(f.throughSymbol.join('\n')));
    QCOMPARE(f.neverBroken(), 0);
}

void TestLayout::aDenseCentreGetsRoomOfItsOwn()
{
    // A downtown of 6 × 6 stations 150 m apart, crossed by six lines each way that run on for
    // five stations a kilometre apart on both sides: far too close together for a grid of a
    // kilometre.
    constexpr int k = 6;
    Net n;
    const auto id = [](int x, int y) { return 1000 + 100 * x + y; };
    for (int x = -5; x < k + 5; ++x)
        for (int y = 0; y < k; ++y) {
            const double px = x < 0 ? x * 1000.0 : (x >= k ? (k - 1) * 150.0 + (x - k + 1) * 1000.0 : x * 150.0);
            n.station(id(x, y), px, y * 150.0);
        }
    for (int y = -5; y < k + 5; ++y)
        for (int x = 0; x < k; ++x) {
            if (y >= 0 && y < k)
                continue;
            const double py = y < 0 ? y * 1000.0 : (k - 1) * 150.0 + (y - k + 1) * 1000.0;
            n.station(id(x, y) + 50000, x * 150.0, py);
        }
    for (int y = 0; y < k; ++y) {
        QList<int> order;
        for (int x = -5; x < k + 5; ++x)
            order.append(id(x, y));
        n.line(y + 1, order);
    }
    for (int x = 0; x < k; ++x) {
        QList<int> order;
        for (int y = -5; y < k + 5; ++y)
            order.append(y >= 0 && y < k ? id(x, y) : id(x, y) + 50000);
        n.line(100 + x, order);
    }
    const Outcome out = laidOut(n.input);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(brokenWithRoom(n.input, out.layout), QStringList());
    QVERIFY2(out.layout.stats.sharpestTurn <= 90, qPrintable(QString::number(out.layout.stats.sharpestTurn)));
    // Without spreading the downtown first, only a much finer grid has room for it, and the
    // long lines outside bend on it.
    Costs unspread;
    unspread.crowdedApart = 0;
    const Outcome finer = laidOut(n.input, {}, unspread);
    QVERIFY2(finer.result, qPrintable(finer.result.message()));
    QVERIFY2(out.layout.width / out.layout.cell < finer.layout.width / finer.layout.cell * 2 / 3,
             qPrintable(QStringLiteral("%1 against %2 cells")
                            .arg(out.layout.width / out.layout.cell)
                            .arg(finer.layout.width / finer.layout.cell)));
    QVERIFY(out.layout.stats.bends < finer.layout.stats.bends);
}

void TestLayout::linesTurnAtStationsRatherThanBetween_data()
{
    QTest::addColumn<int>("network");
    QTest::addColumn<double>("limit"); // of the stations' mean displacement
    QTest::addColumn<bool>("straight");
    QTest::newRow("a row of stations on an arc") << 0 << 0.75 << true;
    QTest::newRow("the arc with no room to move its stations") << 0 << 0.0 << false;
    QTest::newRow("paths bending where they need not") << 1 << 0.75 << true;
}

void TestLayout::linesTurnAtStationsRatherThanBetween()
{
    QFETCH(int, network);
    QFETCH(double, limit);
    QFETCH(bool, straight);
    const Input in = network == 0 ? arcBesideAStraightLine(900) : generated(250, 40, 2);
    Costs unstraightened;
    unstraightened.straightenRounds = 0;
    Costs costs;
    costs.meanDisplacement = limit;
    const Outcome before = layoutMap(in, prefs(), {}, unstraightened), after = layoutMap(in, prefs(), {}, costs);
    QVERIFY2(before.result && after.result, qPrintable(after.result.message()));
    QVERIFY(before.layout.stats.bends > 0);
    QCOMPARE(brokenWithRoom(in, after.layout), QStringList());
    QVERIFY(after.layout.stats.bends <= before.layout.stats.bends);
    if (straight)
        QCOMPARE(after.layout.stats.bends, 0);
    QVERIFY(after.layout.stats.sharpestTurn <= 90);
    QVERIFY2(after.layout.stats.meanDisplacement <= std::max(limit, before.layout.stats.meanDisplacement) + 1e-9,
             qPrintable(QString::number(after.layout.stats.meanDisplacement)));
    QVERIFY(after.layout.stats.maxDisplacement <= unstraightened.farthest + 1e-9 ||
            after.layout.stats.maxDisplacement <= before.layout.stats.maxDisplacement);
}

void TestLayout::hardRulesOnGeneratedNetworks_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("lines");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("small") << 30 << 5 << 1u;
    QTest::newRow("dense") << 60 << 14 << 7u;
    QTest::newRow("many lines on few stations") << 25 << 16 << 11u;
    QTest::newRow("large") << 250 << 40 << 3u;
    // Its first drawing has a line turning back by 135° at a station, with room round it.
    QTest::newRow("a sharp turn to straighten") << 120 << 16 << 45u;
    // A line turning back sharply at a station whose neighbours hem it in: they are drawn again
    // with it.
    QTest::newRow("a sharp turn among close neighbours") << 120 << 16 << 64u;
    // Stations packed so closely that only a finer grid gives the line room to turn.
    QTest::newRow("a sharp turn in a packed cluster") << 120 << 16 << 8u;
    QTest::newRow("many lines in a packed cluster") << 60 << 40 << 8u;
}

void TestLayout::hardRulesOnGeneratedNetworks()
{
    QFETCH(int, stations);
    QFETCH(int, lines);
    QFETCH(quint32, seed);
    const Input in = generated(stations, lines, seed);
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(brokenWithRoom(in, out.layout), QStringList());
    // The quality goals that hold on every network with room to spare.
    QVERIFY2(out.layout.stats.sharpestTurn <= 90, qPrintable(QString::number(out.layout.stats.sharpestTurn)));
    QVERIFY2(out.layout.stats.maxDisplacement <= 3, qPrintable(QString::number(out.layout.stats.maxDisplacement)));
}

void TestLayout::partsDrawnEachInItsOwnOrder()
{
    // Two networks side by side that no one order of all their edges draws on the natural grid,
    // while each is drawn there by an order of its own.
    Input in = generated(60, 14, 252);
    const Input other = generated(60, 14, 1252);
    for (Station s : other.stations) {
        s.id += 10000;
        s.x += 20000;
        in.stations.append(s);
    }
    for (Line l : other.lines) {
        l.id += 10000;
        for (auto &[from, to] : l.edges) {
            from += 10000;
            to += 10000;
        }
        in.lines.append(l);
    }
    const Outcome out = laidOut(in);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QCOMPARE(brokenWithRoom(in, out.layout), QStringList());
    Costs whole;
    whole.partsApart = false;
    const Outcome finer = laidOut(in, {}, whole);
    QVERIFY2(finer.result, qPrintable(finer.result.message()));
    QVERIFY2(out.layout.width / out.layout.cell < finer.layout.width / finer.layout.cell,
             qPrintable(QStringLiteral("%1 against %2 cells")
                            .arg(out.layout.width / out.layout.cell)
                            .arg(finer.layout.width / finer.layout.cell)));
}

void TestLayout::sameInputSameMap()
{
    const Input in = generated(80, 12, 5);
    const Outcome a = layoutMap(in, prefs()), b = layoutMap(in, prefs());
    QVERIFY(a.result && b.result);
    QCOMPARE(a.layout.width, b.layout.width);
    QCOMPARE(a.layout.height, b.layout.height);
    QCOMPARE(a.layout.centres, b.layout.centres);
    const QList<LineDrawing> la = storedLines(a.layout), lb = storedLines(b.layout);
    QCOMPARE(la.size(), lb.size());
    for (int i = 0; i < la.size(); ++i) {
        QCOMPARE(la[i].sections, lb[i].sections);
        QCOMPARE(la[i].connections, lb[i].connections);
        QCOMPARE(la[i].stations.size(), lb[i].stations.size());
    }
}

void TestLayout::refusals_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("says");

    QTest::newRow("no stretch") << Net().station(1, 0, 0).line(1, {1}).input << QStringLiteral("nothing to arrange");
    QTest::newRow("stretches to unknown stations")
        << Net().station(1, 0, 0).line(1, {1, 2, 3}).input << QStringLiteral("nothing to arrange");
}

void TestLayout::refusals()
{
    QFETCH(Input, input);
    QFETCH(QString, says);
    const Outcome out = layoutMap(input, prefs());
    QVERIFY(!out.result);
    QVERIFY2(out.result.message().contains(says), qPrintable(out.result.message()));
    QVERIFY(out.layout.lines.isEmpty());
}

void TestLayout::mapShrinksItsRasterToFitTheLimits()
{
    const Input in = generated(120, 10, 9);
    const Outcome free = laidOut(in);
    QVERIFY(free.result);
    Limits tight;
    tight.maxWidth = free.layout.width * 2 / 3;
    tight.maxHeight = free.layout.height * 2 / 3;
    const Outcome smaller = laidOut(in, tight);
    QVERIFY2(smaller.result, qPrintable(smaller.result.message()));
    QVERIFY(smaller.layout.raster < free.layout.raster);
    QVERIFY(smaller.layout.raster >= smaller.layout.lineWidth + 4);
    QVERIFY(smaller.layout.width <= tight.maxWidth && smaller.layout.height <= tight.maxHeight);

    // Far too small for the network: still a map within the limits, on cells as small as they
    // may be; only a size no map fits is refused.
    Limits cramped;
    cramped.maxWidth = cramped.maxHeight = 200;
    const Outcome small = laidOut(in, cramped);
    QVERIFY2(small.result, qPrintable(small.result.message()));
    QVERIFY(small.layout.width <= 200 && small.layout.height <= 200);
    QVERIFY(small.layout.cell < smaller.layout.cell);
    Limits impossible;
    impossible.maxWidth = impossible.maxHeight = 20;
    const Outcome none = layoutMap(in, prefs(), impossible);
    QVERIFY(!none.result);
    QVERIFY2(none.result.message().contains(QStringLiteral("the largest allowed is 20 × 20 pixels")),
             qPrintable(none.result.message()));
}

void TestLayout::drawnWhereNoWayKeepsEveryRule_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<Limits>("limits");
    QTest::addColumn<bool>("listed"); // whether the map must break a rule kept wherever possible

    // Three stations in a row, each pair a stretch of its own: the stretch between the outer
    // two has no way that keeps clear of the middle station's.
    QTest::newRow("a triangle of stretches on one line") << Net()
                                                                .station(1, 0, 0)
                                                                .station(2, 1000, 0)
                                                                .station(3, 2000, 0)
                                                                .line(1, {1, 2, 3})
                                                                .line(2, {1, 3})
                                                                .line(3, {3, 1, 2})
                                                                .input
                                                         << Limits() << false;
    // A corridor where an express and a limited line run on stretches of their own over the
    // local line's stations.
    {
        Net n;
        QList<int> all;
        for (int i = 1; i <= 9; ++i) {
            n.station(i, 300 * std::sin(i), 1000 * i);
            all.append(i);
        }
        n.line(1, all).line(2, {1, 3, 5, 7, 9}).line(3, {1, 5, 9});
        QTest::newRow("express stretches over a corridor") << n.input << Limits() << false;
    }
    // Twelve lines through one crowded centre, on a map far too small for them.
    {
        Net n;
        n.station(1, 0, 0);
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6;
            n.station(10 + k, 150 * std::cos(a), 150 * std::sin(a))
                .station(30 + k, 9000 * std::cos(a), 9000 * std::sin(a));
            n.line(k + 1, {30 + k, 10 + k, 1, 10 + (k + 5) % 12, 30 + (k + 5) % 12});
        }
        Limits small;
        small.maxWidth = small.maxHeight = 400;
        QTest::newRow("a crowded centre on a small map") << n.input << small << true;
    }
    // Stations on one point, and one without a position at all.
    QTest::newRow("stations on one point") << Net()
                                                  .station(1, 0, 0)
                                                  .station(2, 0, 0)
                                                  .station(3, 0, 0)
                                                  .station(4, 500, 0)
                                                  .line(1, {1, 2, 3, 4})
                                                  .line(2, {4, 2})
                                                  .input
                                           << Limits() << false;
    QTest::newRow("a station without a position")
        << Net().station(1, 0, 0).station(2, qQNaN(), qQNaN()).station(3, 2000, 0).line(1, {1, 2, 3}).input << Limits()
        << false;
}

void TestLayout::drawnWhereNoWayKeepsEveryRule()
{
    QFETCH(Input, input);
    QFETCH(Limits, limits);
    QFETCH(bool, listed);
    // A map, keeping the rules never to be broken (laidOut judges it), with what it breaks of
    // the others listed by the names of its stations and lines.
    const Outcome out = laidOut(input, limits);
    QVERIFY2(out.result, qPrintable(out.result.message()));
    QVERIFY(out.layout.width <= limits.maxWidth && out.layout.height <= limits.maxHeight);
    QCOMPARE(out.layout.stats.violations, out.result.warnings.size());
    if (listed)
        QVERIFY(!out.result.warnings.isEmpty());
    for (const QString &w : out.result.warnings)
        QVERIFY2(w.contains(QLatin1Char('S')) || w.contains(QLatin1Char('L')), qPrintable(w));
}

void TestLayout::checkerFindsBrokenRules()
{
    const Input in = Net()
                         .station(1, 0, 0)
                         .station(2, 1000, 0)
                         .station(3, 2000, 0)
                         .station(4, 1000, 1000)
                         .line(1, {1, 2, 3})
                         .line(2, {2, 4})
                         .input;
    const Outcome out = laidOut(in);
    QVERIFY(out.result);
    QCOMPARE(checkLayout(in, out.layout).violations(), QStringList());
    // `says` among the rules never to be broken, or (`kept`) among those kept wherever possible.
    const auto broken = [&](const std::function<void(MapLayout &)> &tamper, const QString &says, bool kept = false) {
        MapLayout m = out.layout;
        tamper(m);
        const RuleCheck check = checkLayout(in, m);
        const QStringList problems = kept ? check.violations() : check.broken;
        QVERIFY2(problems.join('\n').contains(says), qPrintable((check.broken + check.violations()).join('\n')));
    };
    broken([](MapLayout &m) { m.centres[1].second = m.centres[0].second; },
           QStringLiteral("S1 and S2 stand on one point"));
    broken([](MapLayout &m) { m.lines[1].stops.clear(); }, QStringLiteral("Line L2 does not stop at S2"));
    broken(
        [](MapLayout &m) {
            QLine &piece = m.lines[0].pieces[0];
            piece.setP2(piece.p2() + QPoint(0, 7));
        },
        QStringLiteral("A section of line L1 runs in none of the eight directions"));
    broken(
        [](MapLayout &m) {
            // Line 2 laid on top of line 1.
            m.lines[1].pieces = m.lines[0].pieces;
        },
        QStringLiteral("Lines L1 and L2 run on one another or cross away from a station"), true);
    // The path to station 4 swung round to the other side of station 2.
    const auto swung = [&](MapLayout &m) {
        for (EdgePath &p : m.paths)
            if (p.to == 4 || p.from == 4)
                for (QPoint &q : p.points)
                    q.setY(2 * centreOf(out.layout, 2).y() - q.y());
    };
    broken(swung, QStringLiteral("The ways at S2 leave it in another order than in the geography"), true);
    broken(swung, QStringLiteral("S2 – S4 runs 180° off its direction"), true);
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
