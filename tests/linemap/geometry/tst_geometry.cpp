/*
 * Tests the line-map geometry helpers: segment directions in degrees, orientation classes and unit
 * steps, point-on-section and nearest-point checks, section lengths, the lookup of station text
 * preferences, and the grouping of stations where several lines meet. Most tests are data-driven:
 * a _data slot lists rows, and the slot of the same name fetches them. The preference and grouping
 * tests fill a test::Fixture data module through append helpers. The last test checks that a
 * MapRows loaded for one map supplies its own rows in place of the module's tables. Several rows
 * hold coordinates at the int limits to check that no result overflows.
 */
#include "linemap/geometry/geometry.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QTest>

#include <limits>

#include <climits>

using namespace corvetta;

class TestGeometry : public QObject {
    Q_OBJECT

private slots:
    void directionOf_data();
    void directionOf();
    void orientationAndStep();
    void pointOnSection_data();
    void pointOnSection();
    void nearestPoint_data();
    void nearestPoint();
    void sectionLength_data();
    void sectionLength();
    void resolveOrder_data();
    void resolveOrder();
    void classify_data();
    void classify();
    void classifyKeepsTableOrder();
    void openMapReadsItsOwnRows();
};

void TestGeometry::directionOf_data()
{
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<int>("direction");
    // Directions run clockwise in steps of 45 with y growing downwards: 0 points to smaller y, 90
    // to larger x, 180 to larger y. Two equal points give -1.
    QTest::newRow("equal points") << 5 << 5 << 5 << 5 << -1;
    QTest::newRow("up") << 0 << 10 << 0 << 0 << 0;
    // From (0, 10) to (10, 0), x grows and y shrinks, which lies halfway between up and right: 45.
    QTest::newRow("rising") << 0 << 10 << 10 << 0 << 45;
    QTest::newRow("right") << 0 << 0 << 10 << 0 << 90;
    QTest::newRow("falling") << 0 << 0 << 10 << 10 << 135;
    QTest::newRow("down") << 0 << 0 << 0 << 10 << 180;
    QTest::newRow("down left") << 10 << 0 << 0 << 10 << 225;
    QTest::newRow("left") << 10 << 0 << 0 << 0 << 270;
    QTest::newRow("up left") << 10 << 10 << 0 << 0 << 315;
}

void TestGeometry::directionOf()
{
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(int, direction);
    QCOMPARE(DirectionOf(x1, y1, x2, y2), direction);
}

void TestGeometry::orientationAndStep()
{
    // A direction and its opposite share one class, e.g. 45 and 225 are both SWNE. The value -1
    // falls into WE.
    const QList<std::pair<int, TAlignment>> classes = {{0, NS},     {45, SWNE}, {90, WE},    {135, NWSE}, {180, NS},
                                                       {225, SWNE}, {270, WE},  {315, NWSE}, {-1, WE}};
    for (const auto &[d, cls] : classes)
        QCOMPARE(OrientationOf(d), cls);
    // A step and its opposite cancel out; diagonals move on both axes.
    for (int d = 0; d < 360; d += 45) {
        int sx, sy, ox, oy;
        unitStepOf(d, sx, sy);
        unitStepOf(oppositeOf(d), ox, oy);
        QCOMPARE(sx + ox, 0);
        QCOMPARE(sy + oy, 0);
        QCOMPARE(isDiagonal(d), sx != 0 && sy != 0);
        QCOMPARE(DirectionOf(0, 0, sx, sy), d);
    }
    // The value -1 has no direction and is its own opposite.
    QCOMPARE(oppositeOf(-1), -1);
}

void TestGeometry::pointOnSection_data()
{
    QTest::addColumn<QList<int>>("section");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<bool>("strict");
    // horiz runs from right to left, so reversed sections are covered as well.
    const QList<int> diag{0, 0, 30, 30}, horiz{40, 10, 0, 10}, vert{5, 0, 5, 20};
    // The inclusive flag (true) counts the end points as on the section; the strict call (false)
    // does not. Both reject points off the line.
    QTest::newRow("diagonal start point") << diag << 0 << 0 << true << false;
    QTest::newRow("diagonal end point") << diag << 30 << 30 << true << false;
    QTest::newRow("diagonal inside") << diag << 10 << 10 << true << true;
    // One pixel off the diagonal is already off the section.
    QTest::newRow("beside diagonal") << diag << 10 << 11 << false << false;
    QTest::newRow("diagonal beyond end") << diag << 40 << 40 << false << false;
    QTest::newRow("horizontal reversed inside") << horiz << 20 << 10 << true << true;
    QTest::newRow("horizontal end") << horiz << 0 << 10 << true << false;
    QTest::newRow("vertical inside") << vert << 5 << 1 << true << true;
    QTest::newRow("vertical off line") << vert << 6 << 10 << false << false;
    // Damaged files: coordinates at the integer limits are judged without overflowing.
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Here dx and dy span 2^32 - 1, more than an int holds; the point (0, 1) must still be judged
    // as beside the diagonal.
    QTest::newRow("limits, beside") << QList<int>{lo, lo, hi, hi} << 0 << 1 << false << false;
    QTest::newRow("limits, inside") << QList<int>{lo, 0, hi, 0} << 0 << 0 << true << true;
}

void TestGeometry::pointOnSection()
{
    QFETCH(QList<int>, section);
    QFETCH(int, px);
    QFETCH(int, py);
    QFETCH(bool, inclusive);
    QFETCH(bool, strict);
    const SectionPoints s{section[0], section[1], section[2], section[3]};
    QCOMPARE(PointOnSection(s, px, py, true), inclusive);
    QCOMPARE(PointOnSection(s, px, py, false), strict);
}

void TestGeometry::nearestPoint_data()
{
    QTest::addColumn<QList<int>>("section");
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<QPoint>("nearest");
    QTest::addColumn<double>("distance");
    // The nearest point is clamped to the section's ends, so (35, 4) maps to (20, 0) at distance
    // √(15² + 4²).
    QTest::newRow("beyond the end") << QList<int>{0, 0, 20, 0} << QPoint(35, 4) << QPoint(20, 0)
                                    << std::hypot(15.0, 4.0);
    QTest::newRow("before the start") << QList<int>{0, 0, 20, 0} << QPoint(-3, -4) << QPoint(0, 0) << 5.0;
    QTest::newRow("beside the middle") << QList<int>{0, 0, 20, 0} << QPoint(7, 9) << QPoint(7, 0) << 9.0;
    // t·dx = 0.5 and 1.5: halves go to the even neighbour.
    QTest::newRow("half rounds down to even") << QList<int>{0, 0, 2, 2} << QPoint(1, 0) << QPoint(0, 0) << 1.0;
    // (2, 1) projects at t = 0.75, so t·dx = 1.5 rounds to 2 and gives (2, 2), one unit away.
    QTest::newRow("half rounds up to even") << QList<int>{0, 0, 2, 2} << QPoint(2, 1) << QPoint(2, 2) << 1.0;
    // The section spans 2^32 - 1 in x and the point lies on its end, so the distance must come out
    // as exactly 0.
    QTest::newRow("limits") << QList<int>{std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0}
                            << QPoint(std::numeric_limits<int>::max(), 0) << QPoint(std::numeric_limits<int>::max(), 0)
                            << 0.0;
}

void TestGeometry::nearestPoint()
{
    QFETCH(QList<int>, section);
    QFETCH(QPoint, p);
    QFETCH(QPoint, nearest);
    QFETCH(double, distance);
    const NearestPoint n = NearestPointOnSection({section[0], section[1], section[2], section[3]}, p.x(), p.y());
    QCOMPARE(QPoint(n.x, n.y), nearest);
    QCOMPARE(n.distance, distance);
}

void TestGeometry::sectionLength_data()
{
    QTest::addColumn<QList<int>>("section");
    QTest::addColumn<int>("length");
    // 30·√2 ≈ 42.4, and the length is expected as 42.
    QTest::newRow("diagonal 30") << QList<int>{0, 0, 30, 30} << 42;
    QTest::newRow("horizontal 30") << QList<int>{30, 5, 0, 5} << 30;
    QTest::newRow("vertical 20") << QList<int>{5, 0, 5, 20} << 20;
    // Longer than a number of pixels can say: the longest length instead of a wrapped one.
    QTest::newRow("diagonal across the limits")
        << QList<int>{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::max()}
        << std::numeric_limits<int>::max();
}

void TestGeometry::sectionLength()
{
    QFETCH(QList<int>, section);
    QFETCH(int, length);
    TLineSection s;
    s.StartX = section[0], s.StartY = section[1], s.EndX = section[2], s.EndY = section[3];
    // Length and Degree are read only after updateMeasures, which fills both from the four
    // coordinates.
    s.updateMeasures();
    QCOMPARE(s.Length, length);
    QCOMPARE(s.Degree, DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY));
}

namespace {

// A map (id 1) with line 7 drawn horizontally (section 1) and vertically (section 2).
void twoSectionLine(Tdm1 &dm)
{
    appendStation(dm, {3, "Markt"});
    // Section 1 runs right (90) and section 2 down (180); the stored degree comes from
    // DirectionOf.
    for (const auto &[id, sx, sy, ex, ey] :
         QList<std::tuple<int, int, int, int, int>>{{1, 0, 0, 100, 0}, {2, 100, 0, 100, 100}})
        appendLineMapLineSection(dm, {1, 7, id, 1, 0, sx, sy, ex, ey, DirectionOf(sx, sy, ex, ey)});
    // The same section number on another map must not be taken.
    appendLineMapLineSection(dm, {.LineMapID = 2, .LineID = 7, .SectionID = 1});
}

// Appends a station preferences row with the three fields between position and rotation set to
// zero.
void individualRow(Tdm1 &dm, int line, int type, int value, int position, int rotation)
{
    appendLineMapStationPrefs(dm, {line, type, value, position, 0, 0, 0, rotation});
}

} // namespace

void TestGeometry::resolveOrder_data()
{
    // Rows present (station, section, class); the expected rotation tells which one won.
    QTest::addColumn<bool>("byStation");
    QTest::addColumn<bool>("bySection");
    QTest::addColumn<bool>("byClass");
    QTest::addColumn<int>("rotation");
    QTest::newRow("station wins even with the map's values") << true << true << true << 0;
    QTest::newRow("section over class") << false << true << true << 45;
    QTest::newRow("class over map") << false << false << true << -45;
    QTest::newRow("map record") << false << false << false << 0;
}

void TestGeometry::resolveOrder()
{
    QFETCH(bool, byStation);
    QFETCH(bool, bySection);
    QFETCH(bool, byClass);
    QFETCH(int, rotation);
    test::Fixture f;
    twoSectionLine(f.dm);
    TLineMapPrefs prefs;
    // The map's per-class records: WE carries rotation 0 and NS rotation 90, so each winning row
    // is recognised by its rotation.
    prefs.aStationDirectionPrefs[WE] = {ABOVE, 2, 3, DIRMIDDLE, 0};
    prefs.aStationDirectionPrefs[NS] = {BELOW, 0, 0, DIRTOP, 90};
    if (byStation) // the same values as the map's record, but found first
        appendLineMapStationPrefs(f.dm, {7, 0, 3, 0, 2, 3, 1, 0});
    if (bySection)
        individualRow(f.dm, 7, 1, 1, 1, 45);
    if (byClass)
        individualRow(f.dm, 7, 2, WE, 1, -45);
    // Rows of another line or another section never count.
    individualRow(f.dm, 8, 0, 3, 1, 90);
    individualRow(f.dm, 7, 1, 2, 1, 90);

    const TStationTextPrefs tp = ResolveStationTextPrefs(f.dm, 1, prefs, 7, 3, 1, 40, 0);
    QCOMPARE(tp.Rotation, rotation);
    QCOMPARE(tp.LineDegree, 90);
    QCOMPARE(tp.Text, QStringLiteral("Markt"));
    QCOMPARE(QPoint(tp.X, tp.Y), QPoint(40, 0));
    // The station row repeats the WE record's values, so both cases expect ABOVE, offset (2, 3)
    // and DIRMIDDLE; when a section or class row wins, BELOW is expected.
    if (byStation || !(bySection || byClass)) {
        QCOMPARE(tp.Position, quint8(ABOVE));
        QCOMPARE(QPoint(tp.OffsetX, tp.OffsetY), QPoint(2, 3));
        QCOMPARE(tp.TextDirection, quint8(DIRMIDDLE));
    } else {
        QCOMPARE(tp.Position, quint8(BELOW));
    }
    // The vertical section takes the NS record.
    QCOMPARE(ResolveStationTextPrefs(f.dm, 1, prefs, 7, 99, 2, 100, 50).Rotation, 90);
}

void TestGeometry::classify_data()
{
    // Two rows of station 1, on lines 1 and 2: positions and section degrees.
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<int>("degreeA");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<int>("degreeB");
    QTest::addColumn<bool>("roundParallel");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reference"); // row index: 0 line 1, 1 line 2
    // Kinds are passed as int so they fit a test column and compare as numbers.
    const int point = int(StationKind::Point), parallel = int(StationKind::Parallel), spread = int(StationKind::Spread);
    QTest::newRow("same point") << QPoint(40, 40) << 90 << QPoint(40, 40) << 270 << true << point << 1;
    QTest::newRow("same point, other classes") << QPoint(40, 40) << 90 << QPoint(40, 40) << 0 << true << point << 1;
    // Rows 20 apart in y on horizontal lines are parallel. Names are above, so row 0 (the upper
    // one) is the reference.
    QTest::newRow("horizontal lines one cell apart")
        << QPoint(40, 40) << 90 << QPoint(40, 60) << 270 << true << parallel << 0;
    // The same geometry with MultiStationRoundParallel off is expected as Spread.
    QTest::newRow("same, option off") << QPoint(40, 40) << 90 << QPoint(40, 60) << 90 << false << spread << 1;
    QTest::newRow("two cells apart in x") << QPoint(40, 40) << 90 << QPoint(80, 60) << 90 << true << spread << 1;
    QTest::newRow("crossing lines") << QPoint(40, 40) << 90 << QPoint(40, 60) << 0 << true << spread << 1;
    QTest::newRow("vertical lines side by side")
        << QPoint(40, 40) << 180 << QPoint(60, 40) << 0 << true << parallel << 0;
    // A 20 by 20 box on a diagonal counts as parallel; the 20 by 40 box below does not.
    QTest::newRow("diagonal square box") << QPoint(40, 40) << 45 << QPoint(60, 60) << 225 << true << parallel << 0;
    QTest::newRow("diagonal, not square") << QPoint(40, 40) << 45 << QPoint(60, 80) << 45 << true << spread << 1;
    // A damaged file: the box is measured without overflowing.
    QTest::newRow("diagonal at the integer limits")
        << QPoint(INT_MIN, INT_MIN) << 135 << QPoint(INT_MAX, INT_MAX) << 315 << true << parallel << 0;
}

void TestGeometry::classify()
{
    QFETCH(QPoint, a);
    QFETCH(int, degreeA);
    QFETCH(QPoint, b);
    QFETCH(int, degreeB);
    QFETCH(bool, roundParallel);
    QFETCH(int, kind);
    QFETCH(int, reference);
    TLineMapPrefs prefs;
    prefs.MultiStationRoundParallel = roundParallel;
    // Names above horizontal lines and left of vertical ones: the reference is the top / left row.
    prefs.aStationDirectionPrefs[WE].Position = ABOVE;
    prefs.aStationDirectionPrefs[NS].Position = ABOVE;
    prefs.aStationDirectionPrefs[SWNE].Position = ABOVE;
    const QList<StationRow> rows{{1, 1, 1, a.x(), a.y()}, {2, 1, 1, b.x(), b.y()}};
    // The lookup ignores its second argument and returns the degree set for each line.
    const auto degreeOf = [&](int line, int) { return line == 1 ? degreeA : degreeB; };
    const StationGroup g = classifyStationGroup(rows, 0, 2, prefs, degreeOf);
    QCOMPARE(int(g.kind), kind);
    QCOMPARE(g.reference, reference);
    // The group's box is expected to be the min/max box of both points.
    QCOMPARE(QRect(QPoint(g.minX, g.minY), QPoint(g.maxX, g.maxY)),
             QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                   QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))));

    // With names below (right of) the line the outer row is the other one.
    if (kind == int(StationKind::Parallel)) {
        // Every class is switched to BELOW, which must flip the reference to row 1.
        for (auto &d : prefs.aStationDirectionPrefs)
            d.Position = BELOW;
        QCOMPARE(classifyStationGroup(rows, 0, 2, prefs, degreeOf).reference, 1);
    }
}

void TestGeometry::classifyKeepsTableOrder()
{
    // Rows come out grouped by station and ordered by line, whatever the table's order;
    // the open line is left out and the table's order is not changed.
    test::Fixture f;
    Table &t = f.dm.cdsLineMapStations;
    // setSortOrder returns whether the index was found; the order set here must survive the reads
    // below.
    QVERIFY(t.setSortOrder(QStringLiteral("idxLineStation")));
    const QList<QList<int>> rows{{2, 1, 5, 40, 40}, {1, 1, 5, 40, 40}, {1, 1, 3, 10, 10}, {3, 1, 5, 40, 40}};
    for (const QList<int> &r : rows)
        appendLineMapStation(t, {r[0], r[1], r[2], r[3], r[4]});
    // Station 3 comes first, then station 5's rows sorted by line as 1, 2, 3.
    const QList<StationRow> all = stationRowsByStation(f.dm);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all[0].StationID, 3);
    QCOMPARE((QList<int>{all[1].LineID, all[2].LineID, all[3].LineID}), (QList<int>{1, 2, 3}));
    const QList<StationRow> withoutOpen = stationRowsByStation(f.dm, 2);
    QCOMPARE(withoutOpen.size(), 3);
    QCOMPARE(t.sortOrder(), QStringLiteral("idxLineStation"));

    TLineMapPrefs prefs;
    const StationTextPrefsLookup lookup(f.dm, 1);
    // Station 3 is alone (Single); station 5's three rows share one point (Point).
    const QList<StationGroup> groups = classifyStations(all, prefs, lookup);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(int(groups[0].kind), int(StationKind::Single));
    QCOMPARE(int(groups[1].kind), int(StationKind::Point));
    QCOMPARE(groups[1].count, 3);
    QCOMPARE(groups[1].reference, 3); // the last line's row
}

void TestGeometry::openMapReadsItsOwnRows()
{
    // The data module's per-map tables hold another map's rows; an open map resolves and
    // groups from its own.
    test::Fixture f;
    f.openEmpty();
    twoSectionLine(f.dm);
    // Rows are loaded for map 1 before the appends below, so rows appended to f.dm afterwards land
    // only in the module's tables.
    MapRows rows(f.dm);
    QVERIFY(rows.load(f.dm, 1));
    individualRow(f.dm, 7, 0, 3, 1, 90);
    appendLineMapStation(f.dm, {8, 1, 3, 0, 0});
    appendLineMapStationPrefs(rows.stationPrefs, {7, 0, 3, 1, 0, 0, 0, 45});
    appendLineMapStation(rows.stations, {7, 2, 3, 100, 50});
    TLineMapPrefs prefs;
    const TStationTextPrefs tp = ResolveStationTextPrefs(f.dm, rows, prefs, 7, 3, 2, 100, 50);
    QCOMPARE(tp.Rotation, 45);
    // LineDegree 180 is the direction of section 2, the vertical one.
    QCOMPARE(tp.LineDegree, 180);
    QCOMPARE(tp.Text, QStringLiteral("Markt"));
    // Only the row appended to rows.stations is returned; the line-8 row in the module is not
    // seen.
    const QList<StationRow> own = stationRowsByStation(rows);
    QCOMPARE(own.size(), 1);
    QCOMPARE(own[0].LineID, 7);
    QCOMPARE(StationTextPrefsLookup(f.dm, rows).resolve(prefs, 7, 3, 2).Rotation, 45);
    // A lookup by map id reads the module's tables and finds the rotation-90 row instead.
    QCOMPARE(StationTextPrefsLookup(f.dm, 1).resolve(prefs, 7, 3, 2).Rotation, 90);
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
