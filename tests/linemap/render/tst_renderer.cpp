/*
 * Tests the renderer end to end. Each case fills tables through MapBuilder, builds a MapScene and
 * draws it with drawScene onto a RecordingCanvas, then picks out calls by kind and compares their
 * corners, pens, colours, fonts and angles with values worked out from the map settings. The cases
 * cover station circles and the three kinds of transfer symbol, the placement of names and labels,
 * label colours and shifts, lines and the raster, background pictures and their errors, tables
 * left unchanged by drawing, SVG and PDF output, and a whole town compared with a stored picture.
 * Expected numbers at fractional zooms use round-half-to-even, and text sizes come from
 * Canvas::textExtent.
 */
#include "linemap/render/renderer.h"
#include "mapbuilder.h"
#include "testsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

using namespace corvetta;
using Kind = RecordingCanvas::Kind;
using Call = RecordingCanvas::Call;

namespace {

// Unlike the scene tests, lines are 3 wide and labels are off at both ends, so most recordings
// hold only lines, stations and their names.
TLineMapPrefs basePrefs()
{
    TLineMapPrefs p;
    p.Width = 400;
    p.Height = 300;
    p.LineDrawWidth = 3;
    p.LineTextPosStart = p.LineTextPosEnd = false;
    p.StationFont = {QStringLiteral("Arial"), 8};
    p.MultiStationFont = {QStringLiteral("Arial"), 9, 1, true};
    for (auto &d : p.aStationDirectionPrefs)
        d = {ABOVE, 0, 0, DIRTOP, 0};
    return p;
}

MapScene sceneOf(const test::MapBuilder &map, const TLineMapPrefs &prefs)
{
    return MapScene::build(map.dm, map.mapId, prefs, map.rows);
}

// An empty background file name leaves the map's own background picture in use, as backgroundImage
// checks.
RenderSettings settings(double zoom, TShowElements show, int width = 0, int height = 0,
                        const QString &background = QString())
{
    RenderSettings s;
    s.zoom = zoom;
    s.show = show;
    s.width = width;
    s.height = height;
    s.backgroundImageFile = background;
    return s;
}

// By default lines and both kinds of station are drawn, with no raster and no picture. A failed
// drawing only warns, so the case's own checks report what is missing.
QList<Call> draw(const test::MapBuilder &map, const TLineMapPrefs &prefs, double zoom = 1.0,
                 TShowElements show = SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS)
{
    RecordingCanvas canvas;
    const DrawResult r = drawScene(sceneOf(map, prefs), settings(zoom, show), canvas);
    if (!r.ok)
        qWarning() << r.message();
    return canvas.calls;
}

QList<Call> only(const QList<Call> &calls, Kind kind)
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == kind)
            out.append(c);
    return out;
}

// Line labels are drawn opaque in their boxes, and station and transfer names are not. This splits
// the two kinds of text.
QList<Call> texts(const QList<Call> &calls, bool opaque)
{
    QList<Call> out;
    for (const Call &c : only(calls, Kind::Text))
        if (c.opaque == opaque)
            out.append(c);
    return out;
}

// Compares two calls field by field, including polygon points, text, font, angle and opacity, so
// two drawings can be checked call by call.
bool sameCall(const Call &a, const Call &b)
{
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.color == b.color &&
           a.fill == b.fill && a.penWidth == b.penWidth && a.points == b.points && a.text == b.text &&
           a.font == b.font && a.angle == b.angle && a.opaque == b.opaque;
}

} // namespace

class TestRenderer : public QObject {
    Q_OBJECT

private slots:
    void stationCircle_data();
    void stationCircle();
    void withoutTransferStations();
    void pointTransferLooksOrdinary();
    void pointTransferSymbol();
    void parallelBarOrRectangle_data();
    void parallelBarOrRectangle();
    void diagonalBarStaysSquareWhenZoomed();
    void stationNamePlacement_data();
    void stationNamePlacement();
    void transferNamePlacement_data();
    void transferNamePlacement();
    void labelVisibility_data();
    void labelVisibility();
    void labelGapIsNotZoomed_data();
    void labelGapIsNotZoomed();
    void labelColours();
    void linesAndRaster();
    void backgroundImage();
    void backgroundImageErrors();
    void tablesLeftAsFound();
    void svgAndPdf();
    void svgTextsStayText();
    void referencePicture();
};

void TestRenderer::stationCircle_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("drawWidth");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pen");
    QTest::newRow("zoom 1 has a minimum of 6") << 1.0 << 3 << 6 << 1;
    QTest::newRow("zoom 0.5 has none") << 0.5 << 3 << 2 << 1; // round(1.5) goes to the even 2
    QTest::newRow("zoom 0.5, width 5") << 0.5 << 5 << 2 << 1; // round(2.5) goes to the even 2
    QTest::newRow("wide lines, thicker outline") << 1.0 << 40 << 40 << 3;
    // Width 7 gives a circle 7 across: an odd size is kept as it is.
    QTest::newRow("odd size") << 1.0 << 7 << 7 << 1;
}

void TestRenderer::stationCircle()
{
    QFETCH(double, zoom);
    QFETCH(int, drawWidth);
    QFETCH(int, size);
    QFETCH(int, pen);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(1, QStringLiteral("Markt"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.place(1, 1, 100, 100);
    TLineMapPrefs prefs = basePrefs();
    prefs.LineDrawWidth = drawWidth;

    const QList<Call> ellipses = only(draw(map, prefs, zoom), Kind::Ellipse);
    QCOMPARE(ellipses.size(), 1);
    const Call &c = ellipses[0];
    // The centre's x at the zoom, rounded to the nearest integer with halves to even, which is
    // what std::nearbyint does in the default rounding mode.
    const int x = int(std::nearbyint(100 * zoom));
    QCOMPARE(c.x2 - c.x1, size);
    QCOMPARE(c.y2 - c.y1, size);
    // The box starts half the size left of the centre, using integer division: a circle 7 across
    // starts 3 to the left.
    QCOMPARE(c.x1, x - size / 2);
    QCOMPARE(c.penWidth, pen);
    QCOMPARE(c.color, QColor(Qt::black));
    QCOMPARE(c.fill, QColor(Qt::white));
}

void TestRenderer::withoutTransferStations()
{
    // Each row stands alone: the second line's row adds a ring of double width and no name.
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(1, QStringLiteral("Markt"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.line(2, QStringLiteral("2"), {{0, 120}, {300, 120}});
    map.place(2, 1, 100, 120);
    map.place(1, 1, 100, 100);
    // With only SHOW_STATIONS, no transfer symbol is drawn and the two rows of station 1 stay
    // separate.
    const QList<Call> calls = draw(map, basePrefs(), 1.0, SHOW_STATIONS);
    const QList<Call> ellipses = only(calls, Kind::Ellipse);
    QCOMPARE(ellipses.size(), 2);
    QCOMPARE(QPoint(ellipses[0].x1, ellipses[0].y1), QPoint(97, 97)); // line 1 comes first
    QCOMPARE(ellipses[0].penWidth, 1);
    QCOMPARE(ellipses[1].penWidth, 2);
    // Only one name is drawn for the two rows.
    QCOMPARE(texts(calls, false).size(), 1);
    // SHOW_LINES is off, so no line is stroked.
    QVERIFY(only(calls, Kind::Line).isEmpty());

    // Single stations are drawn only with "Stations" on when transfer stations are shown.
    map.rows.stations.clear();
    map.place(1, 1, 100, 100);
    QVERIFY(only(draw(map, basePrefs(), 1.0, SHOW_MULTIPLE_STATIONS), Kind::Ellipse).isEmpty());
    QCOMPARE(only(draw(map, basePrefs(), 1.0, SHOW_MULTIPLE_STATIONS | SHOW_STATIONS), Kind::Ellipse).size(), 1);
}

void TestRenderer::pointTransferLooksOrdinary()
{
    // Two lines through one point with both point options on draw exactly what a single
    // station of the last line would.
    TLineMapPrefs prefs = basePrefs();
    // Both point options on: the point is drawn round, and its name follows the single station's
    // rules.
    prefs.MultiStationRoundSelfPos = prefs.MultiStationTextInheritSelfPos = true;
    // Names on vertical lines go BELOW with an x offset of 3, which tells them apart from the
    // horizontal line's ABOVE.
    prefs.aStationDirectionPrefs[NS] = {BELOW, 3, 0, DIRTOP, 0};

    QList<Call> asTransfer, asSingle;
    for (bool both : {true, false}) {
        test::Fixture f;
        test::MapBuilder map{f.dm};
        map.station(5, QStringLiteral("Kreuz"));
        map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
        map.line(2, QStringLiteral("2"), {{100, 0}, {100, 300}});
        if (both)
            map.place(1, 5, 100, 100);
        map.place(2, 5, 100, 100);
        (both ? asTransfer : asSingle) = draw(map, prefs);
    }
    // Same number of calls, and each call must be identical. The call index is printed when one
    // differs.
    QCOMPARE(asTransfer.size(), asSingle.size());
    for (int i = 0; i < asTransfer.size(); ++i)
        QVERIFY2(sameCall(asTransfer[i], asSingle[i]), qPrintable(QString::number(i)));
    const QList<Call> names = texts(asTransfer, false);
    QCOMPARE(names.size(), 1);
    QCOMPARE(names[0].font.pointSize, 8); // the station font
    // Placed by the vertical line's record: right of it, the offset added.
    QCOMPARE(names[0].x1, 100 + 1 + 3);
}

void TestRenderer::pointTransferSymbol()
{
    // Without inheriting the text the point gets the transfer symbol and a transfer name.
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(5, QStringLiteral("Kreuz"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.line(2, QStringLiteral("2"), {{100, 0}, {100, 300}});
    map.place(1, 5, 100, 100);
    map.place(2, 5, 100, 100);
    TLineMapPrefs prefs = basePrefs();

    QList<Call> calls = draw(map, prefs);
    // No circle: without the point options, the crossing gets a square symbol.
    QCOMPARE(only(calls, Kind::Ellipse).size(), 0);
    QList<Call> rects = only(calls, Kind::Rectangle);
    QCOMPARE(rects.size(), 2); // background, symbol
    // The symbol runs 3 beyond the centre (100, 100) on each side.
    QCOMPARE(QRect(QPoint(rects[1].x1, rects[1].y1), QPoint(rects[1].x2, rects[1].y2)),
             QRect(QPoint(97, 97), QPoint(103, 103)));
    QCOMPARE(texts(calls, false).at(0).font.pointSize, 9); // the transfer font

    prefs.MultiStationRoundSelfPos = true; // round, but named like a transfer station in the station font
    calls = draw(map, prefs);
    QCOMPARE(only(calls, Kind::Ellipse).size(), 1);
    QCOMPARE(texts(calls, false).at(0).font.pointSize, 8);
    QCOMPARE(texts(calls, false).at(0).x1, 103 + 1); // right of the symbol, top edges aligned
    QCOMPARE(texts(calls, false).at(0).y1, 97);
}

void TestRenderer::parallelBarOrRectangle_data()
{
    QTest::addColumn<bool>("roundParallel");
    // With MultiStationRoundParallel the stations become two circles joined by a bar. Without it
    // they become a single rectangle.
    QTest::newRow("rounded bar") << true;
    QTest::newRow("rectangle") << false;
}

void TestRenderer::parallelBarOrRectangle()
{
    QFETCH(bool, roundParallel);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(4, QStringLiteral("Hafen"));
    map.line(1, QStringLiteral("1"), {{0, 40}, {300, 40}});
    map.line(2, QStringLiteral("2"), {{300, 60}, {0, 60}});
    map.place(1, 4, 100, 40);
    map.place(2, 4, 100, 60);
    TLineMapPrefs prefs = basePrefs();
    prefs.MultiStationRoundParallel = roundParallel;
    const QList<Call> calls = draw(map, prefs, 1.0, SHOW_STATIONS | SHOW_MULTIPLE_STATIONS);
    const QList<Call> rects = only(calls, Kind::Rectangle);
    const QList<Call> names = texts(calls, false);
    QCOMPARE(names.size(), 1);
    if (roundParallel) {
        const QList<Call> ellipses = only(calls, Kind::Ellipse);
        QCOMPARE(ellipses.size(), 2);
        // Each circle's box starts 3 before its row's centre.
        QCOMPARE(QPoint(ellipses[0].x1, ellipses[0].y1), QPoint(97, 37));
        QCOMPARE(QPoint(ellipses[1].x1, ellipses[1].y1), QPoint(97, 57));
        // The white inside between the centres, then the two edges of the bar.
        QCOMPARE(rects.size(), 2);
        // The inside of the bar is filled from centre to centre, one pixel past on the right and
        // bottom: (97, 40) to (103, 61), drawn without an outline.
        QCOMPARE(QRect(QPoint(rects[1].x1, rects[1].y1), QPoint(rects[1].x2, rects[1].y2)),
                 QRect(QPoint(97, 40), QPoint(103, 61)));
        QCOMPARE(rects[1].penWidth, 0);
        const QList<Call> edges = only(calls, Kind::Line);
        QCOMPARE(edges.size(), 2);
        // The two edges are stroked separately at x 97 and x 102, from centre to centre.
        QCOMPARE(QLine(edges[0].x1, edges[0].y1, edges[0].x2, edges[0].y2), QLine(97, 40, 97, 60));
        QCOMPARE(QLine(edges[1].x1, edges[1].y1, edges[1].x2, edges[1].y2), QLine(102, 40, 102, 60));
        // The ordinary rules, above the upper line.
        QCOMPARE(names[0].font.pointSize, 8);
        const QSize ext = Canvas::textExtent(names[0].text, names[0].font);
        QCOMPARE(QPoint(names[0].x1, names[0].y1), QPoint(100, 40 - ext.height() - 1));
    } else {
        QVERIFY(only(calls, Kind::Ellipse).isEmpty());
        QCOMPARE(rects.size(), 2);
        // One rectangle around both circles' boxes, from (97, 37) to (103, 63), drawn with pen 1.
        QCOMPARE(QRect(QPoint(rects[1].x1, rects[1].y1), QPoint(rects[1].x2, rects[1].y2)),
                 QRect(QPoint(97, 37), QPoint(103, 63)));
        QCOMPARE(rects[1].penWidth, 1);
        // In this mode the name uses the transfer font, 9 points.
        QCOMPARE(names[0].font.pointSize, 9);
    }
}

void TestRenderer::diagonalBarStaysSquareWhenZoomed()
{
    // At zoom 0.35 the y values 110 and 130 round to 38 and 46 (halves to even), the x values
    // 100 and 120 to 35 and 42: the bar takes its height from its width and stays at 45°.
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(4, QStringLiteral("Hafen"));
    map.line(1, QStringLiteral("1"), {{0, 210}, {200, 10}});
    map.line(2, QStringLiteral("2"), {{20, 230}, {220, 30}});
    map.place(1, 4, 100, 110);
    map.place(2, 4, 120, 130);
    TLineMapPrefs prefs = basePrefs();
    prefs.MultiStationRoundParallel = true;
    // Only transfer stations, at zoom 0.35.
    const QList<Call> ellipses = only(draw(map, prefs, 0.35, SHOW_MULTIPLE_STATIONS), Kind::Ellipse);
    QCOMPARE(ellipses.size(), 2);
    QCOMPARE(QPoint(ellipses[0].x1, ellipses[0].y1), QPoint(35, 38)); // size 1: the box starts at the centre
    // The second circle's x is 42. Its y is 38 + (42 − 35) = 45 rather than the rounded 46, so the
    // bar's height equals its width.
    QCOMPARE(QPoint(ellipses[1].x1, ellipses[1].y1), QPoint(42, 45));
}

void TestRenderer::stationNamePlacement_data()
{
    // A station at (200, 150) on a line of the given direction; LineDrawWidth 6 gives L = 3.
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("expected"); // in W, H, h2, L
    // Horizontal line, above, left aligned: the name starts at X and its bottom is L above the
    // line.
    QTest::newRow("WE above left") << 90 << 0 << 0 << 0 << "X, Y-H-L";
    QTest::newRow("WE below right") << 270 << 1 << 2 << 0 << "X-W, Y+L";
    QTest::newRow("WE above centre") << 90 << 0 << 1 << 0 << "X-W/2, Y-H-L";
    // Turned 90 degrees, the text runs upward from its origin, so the origin moves to X − h2 and
    // sits L above the line.
    QTest::newRow("WE above left turned 90") << 90 << 0 << 0 << 90 << "X-h2, Y-L";
    QTest::newRow("WE code 2 reads flat") << 90 << 2 << 0 << 90 << "X, Y-H-L";
    // On a vertical line "left" puts the name's right end L left of the line, vertically centred
    // on Y.
    QTest::newRow("NS left") << 0 << 0 << 0 << 0 << "X-W-L, Y-h2";
    QTest::newRow("NS right") << 180 << 1 << 0 << 0 << "X+L, Y-h2";
    // On diagonal lines the name stands beside the line, h2 further out than on a vertical line.
    QTest::newRow("SWNE below") << 45 << 1 << 0 << 0 << "X+h2+L, Y-h2";
    QTest::newRow("NWSE above") << 135 << 0 << 0 << 0 << "X+h2+L, Y-h2";
    // Below a falling diagonal: to the left, with the whole width W on that side.
    QTest::newRow("NWSE below") << 315 << 1 << 0 << 0 << "X-h2-W-L, Y-h2";
}

void TestRenderer::stationNamePlacement()
{
    QFETCH(int, degree);
    QFETCH(int, position);
    QFETCH(int, align);
    QFETCH(int, rotation);
    QFETCH(QString, expected);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(1, QStringLiteral("Rathaus"));
    int sx, sy;
    unitStepOf(degree, sx, sy);
    // The line runs 100 × (sx, sy) each way from (200, 150), so the station is in its middle in
    // every direction.
    map.line(1, QStringLiteral("1"), {{200 - 100 * sx, 150 - 100 * sy}, {200 + 100 * sx, 150 + 100 * sy}});
    map.place(1, 1, 200, 150);
    appendLineMapStationPrefs(map.rows.stationPrefs, {1, 0, 1, position, 0, 0, align, rotation});
    TLineMapPrefs prefs = basePrefs();
    prefs.LineDrawWidth = 6;
    const QList<Call> names = texts(draw(map, prefs), false);
    QCOMPARE(names.size(), 1);
    // The name's extent in the station font at zoom 1, for W and H.
    const QSize ext = Canvas::textExtent(QStringLiteral("Rathaus"), canvasFontOf(prefs.StationFont, 1.0));
    const int W = ext.width(), H = ext.height(), h2 = H / 2, L = 3, X = 200, Y = 150;
    const QHash<QString, QPoint> table{
        {"X, Y-H-L", {X, Y - H - L}},
        {"X-W, Y+L", {X - W, Y + L}},
        {"X-W/2, Y-H-L", {X - W / 2, Y - H - L}},
        {"X-h2, Y-L", {X - h2, Y - L}},
        {"X-W-L, Y-h2", {X - W - L, Y - h2}},
        {"X+L, Y-h2", {X + L, Y - h2}},
        {"X+h2+L, Y-h2", {X + h2 + L, Y - h2}},
        {"X-h2-W-L, Y-h2", {X - h2 - W - L, Y - h2}},
    };
    QVERIFY(table.contains(expected));
    QCOMPARE(QPoint(names[0].x1, names[0].y1), table.value(expected));
    // Position codes 2 and above are expected unturned, whatever the row's rotation.
    QCOMPARE(names[0].angle, position >= 2 ? 0 : rotation);
}

void TestRenderer::transferNamePlacement_data()
{
    // A spread transfer station with its box from (bx1, by1) = (97, 97) to (bx2, by2) = (143, 123).
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right top") << 0 << 0 << 0 << "bx2+1, by1";
    QTest::newRow("left middle") << 4 << 2 << 0 << "bx1-1-W, cy-H/2";
    QTest::newRow("top centre") << 7 << 1 << 0 << "cx-W/2, by1-1-H";
    QTest::newRow("top centre turned") << 7 << 1 << 90 << "cx-H/2, by1-1";
    QTest::newRow("bottom right turned") << 11 << 0 << 90 << "bx2-H, by2+1+W";
    QTest::newRow("bottom left turned down") << 9 << 0 << -90 << "bx1+H, by2+1";
}

void TestRenderer::transferNamePlacement()
{
    QFETCH(int, position);
    QFETCH(int, align);
    QFETCH(int, rotation);
    QFETCH(QString, expected);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(9, QStringLiteral("Bahnhof"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.line(2, QStringLiteral("2"), {{0, 120}, {300, 120}});
    map.place(1, 9, 100, 100);
    // Rows at (100, 100) and (140, 120): the symbol box runs 3 beyond both centres, from (97, 97)
    // to (143, 123).
    map.place(2, 9, 140, 120);
    // The station's own row wins over the map's settings (given with offsets to show that).
    appendLineMapMultiStationPrefs(map.rows.multiStationPrefs, {9, position, 0, 0, align, rotation});
    TLineMapPrefs prefs = basePrefs();
    // Map-wide offsets of 50 that the station's own row must override; the expected positions
    // contain no 50.
    prefs.MultiStationOffsetX = prefs.MultiStationOffsetY = 50;
    const QList<Call> names = texts(draw(map, prefs, 1.0, SHOW_MULTIPLE_STATIONS), false);
    QCOMPARE(names.size(), 1);
    const QSize ext = Canvas::textExtent(QStringLiteral("Bahnhof"), canvasFontOf(prefs.MultiStationFont, 1.0));
    const int W = ext.width(), H = ext.height(), bx1 = 97, by1 = 97, bx2 = 143, by2 = 123;
    // Centre with integer halves: cx = 97 + 46/2 = 120 and cy = 123 − 26/2 = 110.
    const int cx = bx1 + (bx2 - bx1) / 2, cy = by2 - (by2 - by1) / 2;
    const QHash<QString, QPoint> table{
        {"bx2+1, by1", {bx2 + 1, by1}},
        {"bx1-1-W, cy-H/2", {bx1 - 1 - W, cy - H / 2}},
        {"cx-W/2, by1-1-H", {cx - W / 2, by1 - 1 - H}},
        {"cx-H/2, by1-1", {cx - H / 2, by1 - 1}},
        {"bx2-H, by2+1+W", {bx2 - H, by2 + 1 + W}},
        {"bx1+H, by2+1", {bx1 + H, by2 + 1}},
    };
    QVERIFY(table.contains(expected));
    QCOMPARE(QPoint(names[0].x1, names[0].y1), table.value(expected));
    // Transfer names keep the row's rotation, unlike station names at position code 2.
    QCOMPARE(names[0].angle, rotation);
}

void TestRenderer::labelVisibility_data()
{
    QTest::addColumn<bool>("mapStart");
    QTest::addColumn<bool>("mapEnd");
    QTest::addColumn<int>("row"); // −1 none, else bit 1 start, bit 2 end
    QTest::addColumn<int>("labels");
    QTest::newRow("map says both") << true << true << -1 << 2;
    QTest::newRow("map says start") << true << false << -1 << 1;
    // The line's own row overrides the map: both ends hidden, although the map shows both.
    QTest::newRow("row says neither") << true << true << 0 << 0;
    // The row alone decides: only the end is shown, although the map shows neither end.
    QTest::newRow("row says end") << false << false << 2 << 1;
}

void TestRenderer::labelVisibility()
{
    QFETCH(bool, mapStart);
    QFETCH(bool, mapEnd);
    QFETCH(int, row);
    QFETCH(int, labels);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.line(3, QStringLiteral("S3"), {{20, 50}, {120, 50}, {220, 150}});
    map.line(4, QStringLiteral("S4"), {}); // no sections: never labelled
    if (row >= 0)
        map.labelVisible(3, row & 1, row & 2);
    TLineMapPrefs prefs = basePrefs();
    prefs.LineTextPosStart = mapStart;
    prefs.LineTextPosEnd = mapEnd;
    prefs.LineTextPosOther = true; // never drawn
    const QList<Call> boxes = texts(draw(map, prefs), true);
    QCOMPARE(boxes.size(), labels);
    // Every label is S3, its name padded with a space on each side. S4 has no sections and gets
    // none.
    for (const Call &c : boxes)
        QCOMPARE(c.text, QStringLiteral(" S3 "));
}

void TestRenderer::labelGapIsNotZoomed_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QString>("start"); // expected top-left corners, in x, y, w, h, t, d
    QTest::addColumn<QString>("end");
    QTest::newRow("horizontal") << QList<QPoint>{{20, 50}, {120, 50}} << "x-w-t, y-h/2"
                                << "x+t, y-h/2";
    QTest::newRow("down") << QList<QPoint>{{60, 20}, {60, 120}} << "x-w/2, y-h-t"
                          << "x-w/2, y+t";
    QTest::newRow("rising") << QList<QPoint>{{20, 120}, {120, 20}} << "x-w-d, y+d"
                            << "x+d, y-h-d";
}

void TestRenderer::labelGapIsNotZoomed()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QString, start);
    QFETCH(QString, end);
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.line(3, QStringLiteral("S3"), points);
    TLineMapPrefs prefs = basePrefs();
    prefs.LineTextPosStart = prefs.LineTextPosEnd = true;
    prefs.LineTextDistance = 10;
    prefs.LineTextFont = {QStringLiteral("Arial"), 8};
    // Zoom 2, labels only.
    const QList<Call> boxes = texts(draw(map, prefs, 2.0), true);
    QCOMPARE(boxes.size(), 2);
    // The label font is zoomed: 8 × 2 = 16 points.
    QCOMPARE(boxes[0].font.pointSize, 16);
    const QSize ext = Canvas::textExtent(QStringLiteral(" S3 "), boxes[0].font);
    // t is LineTextDistance, not zoomed. d is the diagonal gap, 7, about 10/√2.
    const int w = ext.width(), h = ext.height(), t = 10, d = 7;
    const auto corner = [&](const QString &rule, QPoint p) {
        // Only the line's end point is doubled by the zoom; the gap is not.
        const int x = p.x() * 2, y = p.y() * 2;
        const QHash<QString, QPoint> table{
            {"x-w-t, y-h/2", {x - w - t, y - h / 2}}, {"x+t, y-h/2", {x + t, y - h / 2}},
            {"x-w/2, y-h-t", {x - w / 2, y - h - t}}, {"x-w/2, y+t", {x - w / 2, y + t}},
            {"x-w-d, y+d", {x - w - d, y + d}},       {"x+d, y-h-d", {x + d, y - h - d}}};
        // An unknown rule gives (−1, −1), which no drawn corner matches.
        return table.value(rule, QPoint(-1, -1));
    };
    QCOMPARE(QPoint(boxes[0].x1, boxes[0].y1), corner(start, points.first()));
    QCOMPARE(QPoint(boxes[1].x1, boxes[1].y1), corner(end, points.last()));
}

void TestRenderer::labelColours()
{
    // Text and box colours follow the line's row when it has one, else the map's settings;
    // "default" means the line's default colour. A shift row moves the label, zoomed.
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.line(1, QStringLiteral("A"), {{20, 50}, {120, 50}}, QColor(200, 0, 0));
    map.line(2, QStringLiteral("B"), {{20, 90}, {120, 90}}, QColor(0, 0, 200));
    appendLineMapLineTextColor(f.dm, {.LineMapID = 1,
                                      .LineID = 2,
                                      .DefaultColor = false,
                                      .ColorRed = 0,
                                      .ColorGreen = 255,
                                      .ColorBlue = 0,
                                      .DefaultBackgroundColor = true});
    appendLineMapLineTextOffset(f.dm, {1, 1, 1, 1, 5, -4});
    TLineMapPrefs prefs = basePrefs();
    prefs.LineTextPosStart = true;
    prefs.LineTextDefaultColor = true;
    prefs.LineTextDefaultBackgroundColor = false;
    prefs.LineTextBackgroundColor = colorFromRgb(255, 255, 0);
    // Zoom 0.5, labels only, at the start of each line.
    const QList<Call> boxes = texts(draw(map, prefs, 0.5), true);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].color, QColor(200, 0, 0));
    QCOMPARE(boxes[0].fill, QColor(255, 255, 0));
    QCOMPARE(boxes[1].color, QColor(0, 255, 0));
    QCOMPARE(boxes[1].fill, QColor(0, 0, 200));
    const QSize ext = Canvas::textExtent(QStringLiteral(" A "), boxes[0].font);
    // At zoom 0.5 the start lies at x 10. The label ends left of it, moved 2 right by the shift.
    QCOMPARE(boxes[0].x1, 10 + 2 - ext.width()); // round(0.5·5) = 2, halves to even
    // y: 50 × 0.5 = 25, the shift −4 × 0.5 = −2, and the label is centred by half its height.
    QCOMPARE(boxes[0].y1, 25 - 2 - ext.height() / 2);

    QCOMPARE(GetLineColor(f.dm, prefs, 1), colorFromRgb(200, 0, 0));
    QCOMPARE(GetLineColor(f.dm, prefs, 99), colorFromRgb(0, 0, 0)); // no colour, no project row

    // With the map's single line colour every line and label takes it.
    prefs.LineDefaultColor = false;
    prefs.LineColor = colorFromRgb(1, 2, 3);
    const QList<Call> calls = draw(map, prefs);
    for (const Call &c : only(calls, Kind::Line))
        QCOMPARE(c.color, QColor(1, 2, 3));
    QCOMPARE(GetLineColor(f.dm, prefs, 1), colorFromRgb(1, 2, 3));
}

void TestRenderer::linesAndRaster()
{
    test::Fixture f;
    test::MapBuilder map{f.dm};
    // The project's line colour (9, 8, 7) is used for a line with no colour of its own.
    f.dm.cdsPrefs.appendValues(
        {{"ProjectName", "P"}, {"LineColorRed", 9}, {"LineColorGreen", 8}, {"LineColorBlue", 7}});
    map.line(2, QStringLiteral("2"), {{10, 10}, {50, 10}, {90, 50}});
    map.line(1, QStringLiteral("1"), {{10, 60}, {50, 60}});
    // Line 1 has its own colour and width on this map.
    f.dm.cdsLineMapLines.setValue(f.dm.cdsLineMapLines.rowCount() - 1, QStringLiteral("DefaultColor"), false);
    f.dm.cdsLineMapLines.setValue(f.dm.cdsLineMapLines.rowCount() - 1, QStringLiteral("ColorRed"), 100);
    f.dm.cdsLineMapLines.setValue(f.dm.cdsLineMapLines.rowCount() - 1, QStringLiteral("DefaultWidth"), false);
    f.dm.cdsLineMapLines.setValue(f.dm.cdsLineMapLines.rowCount() - 1, QStringLiteral("DrawWidth"), 9);
    // A line of another map is not drawn.
    appendLineMapLine(f.dm, {.LineMapID = 2, .LineID = 7});
    appendLineMapLineSection(f.dm, {.LineMapID = 2, .LineID = 7, .SectionID = 1, .EndX = 5});
    TLineMapPrefs prefs = basePrefs();
    prefs.Width = 100;
    prefs.Height = 70;
    prefs.LineRasterWidth = 20;
    prefs.LineDrawWidth = 5;

    QList<Call> calls = draw(map, prefs, 1.0, SHOW_RASTER | SHOW_LINES);
    QList<Call> lines = only(calls, Kind::Line);
    // Raster: x = 0, 20, …, 100 and y = 0, 20, 40, 60, silver; then line 1, then line 2.
    QCOMPARE(lines.size(), 6 + 4 + 1 + 2);
    // lines[5] is the sixth vertical raster line, at x 100, the map's width.
    QCOMPARE(lines[5].x1, 100);
    // lines[9] is the last horizontal raster line, at y 60. The next, at 80, would lie beyond the
    // height of 70.
    QCOMPARE(lines[9].y1, 60);
    QCOMPARE(lines[0].color, QColor(192, 192, 192));
    QCOMPARE(QLine(lines[10].x1, lines[10].y1, lines[10].x2, lines[10].y2), QLine(10, 60, 50, 60));
    QCOMPARE(lines[10].color, QColor(100, 0, 0));
    QCOMPARE(lines[10].penWidth, 9);
    QCOMPARE(lines[11].color, QColor(9, 8, 7)); // the project's line colour
    QCOMPARE(lines[12].penWidth, 5);

    // Zoomed: raster positions are rounded from the unrounded spacing, widths are zoomed.
    calls = draw(map, prefs, 1.5, SHOW_RASTER | SHOW_LINES);
    lines = only(calls, Kind::Line);
    // The raster spacing at zoom 1.5 is 20 × 1.5 = 30.
    QCOMPARE(lines[1].x1, 30);
    QCOMPARE(lines[10].penWidth, 14); // round(13.5) = 14
    // The diagonal from (50, 10) to (90, 50), each value × 1.5.
    QCOMPARE(QLine(lines[12].x1, lines[12].y1, lines[12].x2, lines[12].y2), QLine(75, 15, 135, 75));

    // A raster spacing of 0 draws no raster.
    prefs.LineRasterWidth = 0;
    QCOMPARE(only(draw(map, prefs, 1.0, SHOW_RASTER), Kind::Line).size(), 0);
}

void TestRenderer::backgroundImage()
{
    test::Fixture f;
    QImage big(300, 200, QImage::Format_RGB32);
    big.fill(QColor(255, 0, 0));
    // A blue pixel marks the picture's own top-left corner.
    big.setPixel(0, 0, qRgb(0, 0, 255));
    // The same picture saved as BMP with an upper-case extension, as JPEG and as PNG.
    QVERIFY(big.save(f.path(QStringLiteral("big.BMP")), "BMP"));
    QVERIFY(big.save(f.path(QStringLiteral("big.jpeg")), "JPEG"));
    QVERIFY(big.save(f.path(QStringLiteral("big.png")), "PNG"));
    TLineMapPrefs prefs = basePrefs();
    prefs.Width = 100;
    prefs.Height = 80;
    prefs.BackgroundColor = colorFromRgb(0, 255, 0);
    prefs.BackgroundImageOn = true;
    prefs.BackgroundImage = f.path(QStringLiteral("big.BMP"));

    DrawResult r;
    const auto render = [&](const QString &file, TShowElements show, double zoom, int w, int h) {
        // A scene made from the settings alone, rebuilt on each call. r holds the result of the
        // latest call.
        return renderSceneImage(MapScene(prefs), settings(zoom, show, w, h, file), &r);
    };
    // At zoom 2 the image keeps its own size and is cut at the map's edges.
    QImage out = render(QString(), SHOW_IMAGE, 2.0, 200, 160);
    QVERIFY(r.ok);
    QCOMPARE(out.size(), QSize(200, 160));
    // The blue corner lands at (0, 0): the picture starts at the map's corner and is not zoomed.
    QCOMPARE(out.pixelColor(0, 0), QColor(0, 0, 255));
    QCOMPARE(out.pixelColor(199, 159), QColor(255, 0, 0));
    RecordingCanvas rec;
    QVERIFY(drawScene(MapScene(prefs), settings(2.0, SHOW_IMAGE, 200, 160), rec).ok);
    // The recorded image call carries the picture at its own 300 × 200.
    QCOMPARE(only(rec.calls, Kind::Image).at(0).imageSize, QSize(300, 200));

    // A larger map than the image: the rest keeps the background colour.
    out = render(QString(), SHOW_IMAGE, 4.0, 400, 320);
    QCOMPARE(out.pixelColor(299, 199), QColor(255, 0, 0));
    // One pixel past the picture's edge, the map's green background shows.
    QCOMPARE(out.pixelColor(300, 200), QColor(0, 255, 0));

    // The image is drawn only with SHOW_IMAGE; a given file replaces the map's own.
    out = render(QString(), SHOW_LINES, 1.0, 100, 80);
    QCOMPARE(out.pixelColor(50, 50), QColor(0, 255, 0));
    out = render(f.path(QStringLiteral("big.jpeg")), SHOW_IMAGE, 1.0, 100, 80);
    QVERIFY(r.ok);
    // JPEG is lossy, so the red only needs to be close.
    QVERIFY(qAbs(out.pixelColor(50, 50).red() - 255) < 8);
    // Switched off, the map's image is not drawn, the given one is.
    prefs.BackgroundImageOn = false;
    out = render(QString(), SHOW_IMAGE, 1.0, 100, 80);
    QCOMPARE(out.pixelColor(50, 50), QColor(0, 255, 0));
    // Any other extension draws nothing, without complaint.
    out = render(f.path(QStringLiteral("big.png")), SHOW_IMAGE, 1.0, 100, 80);
    QVERIFY(r.ok);
    QCOMPARE(out.pixelColor(50, 50), QColor(0, 255, 0));
}

void TestRenderer::backgroundImageErrors()
{
    test::Fixture f;
    // Text under a .jpg name: a picture that cannot be decoded.
    f.write(QStringLiteral("broken.jpg"), QByteArray("this is no picture"));
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    // PNG data under a .gif name.
    QVERIFY(small.save(f.path(QStringLiteral("really_png.gif")), "PNG"));
    const TLineMapPrefs prefs = basePrefs();
    for (const QString &name :
         {QStringLiteral("broken.jpg"), QStringLiteral("missing.bmp"), QStringLiteral("really_png.gif")}) {
        DrawResult r;
        const QImage out =
            renderSceneImage(MapScene(prefs), settings(1.0, SHOW_IMAGE | SHOW_LINES, 50, 50, f.path(name)), &r);
        QVERIFY2(!r.ok, qPrintable(name));
        QVERIFY(r.message().contains(name));
        // A failed picture gives no image at all, not one drawn without the picture.
        QVERIFY(out.isNull());
    }
}

void TestRenderer::tablesLeftAsFound()
{
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(1, QStringLiteral("A"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.line(2, QStringLiteral("2"), {{0, 120}, {300, 120}});
    map.place(2, 1, 100, 120);
    map.place(1, 1, 100, 100);
    // Sort orders set before drawing, which the drawing must leave in place.
    QVERIFY(map.rows.stations.setSortOrder(QStringLiteral("idxLineStation")));
    QVERIFY(f.dm.cdsLineMapLineSections.setSortOrder(QStringLiteral("idxLineID")));
    // A copy of every station row, to compare after drawing.
    const QList<Row> before = [&] {
        QList<Row> rows;
        for (int r = 0; r < map.rows.stations.rowCount(); ++r)
            rows.append(map.rows.stations.row(r));
        return rows;
    }();
    const QList<Call> first = draw(map, basePrefs(), 1.0, SHOW_LINES | SHOW_MULTIPLE_STATIONS);
    QCOMPARE(map.rows.stations.sortOrder(), QStringLiteral("idxLineStation"));
    QCOMPARE(f.dm.cdsLineMapLineSections.sortOrder(), QStringLiteral("idxLineID"));
    // The lines table had no sort order and must still have none.
    QCOMPARE(f.dm.cdsLineMapLines.sortOrder(), QString());
    for (int r = 0; r < before.size(); ++r)
        QCOMPARE(map.rows.stations.row(r), before[r]);
    // The data module's own per-map table is not where a map's rows come from.
    QVERIFY(f.dm.cdsLineMapStations.isEmpty());
    // A second drawing is the same: nothing is carried over between calls.
    const QList<Call> second = draw(map, basePrefs(), 1.0, SHOW_LINES | SHOW_MULTIPLE_STATIONS);
    // A second drawing from the same tables is identical, call by call.
    QCOMPARE(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        QVERIFY(sameCall(first[i], second[i]));
}

void TestRenderer::svgAndPdf()
{
    test::Fixture f;
    test::MapBuilder map{f.dm};
    map.station(1, QStringLiteral("Markt"));
    map.line(1, QStringLiteral("1"), {{0, 100}, {300, 100}});
    map.place(1, 1, 100, 100);
    const TLineMapPrefs prefs = basePrefs();
    const QString svg = f.path(QStringLiteral("map.svg")), pdf = f.path(QStringLiteral("map.pdf"));
    const MapScene scene = sceneOf(map, prefs);
    QVERIFY(renderSceneSvg(scene, settings(1.0, kOutputShowElements), svg).ok);
    const QByteArray svgText = f.read(QStringLiteral("map.svg"));
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains("Markt"));
    QVERIFY(renderScenePdf(scene, settings(1.0, kOutputShowElements), pdf).ok);
    // A PDF file starts with the %PDF header.
    QVERIFY(f.read(QStringLiteral("map.pdf")).startsWith("%PDF"));
    // A place that cannot be written is reported, not passed over.
    QVERIFY(
        !renderScenePdf(scene, settings(1.0, kOutputShowElements), f.path(QStringLiteral("no/such/dir/map.pdf"))).ok);
}

void TestRenderer::svgTextsStayText()
{
    // Names from a project file are text in the SVG, whatever they contain; the file parses.
    test::Fixture f;
    test::MapBuilder map{f.dm};
    // Names with characters that are special in XML: ampersand, angle brackets and both kinds of
    // quotes.
    const QString station = QStringLiteral("Bus & Tram <\"Nord\"> 'Süd'");
    const QString script = QStringLiteral("</text><script>alert(1)</script>");
    // A control character, which XML 1.0 does not allow in text.
    const QString control = QStringLiteral("Bell\x07Tower");
    map.station(1, station);
    map.station(2, script);
    map.station(3, control);
    map.line(1, QStringLiteral("1 & <2>"), {{0, 100}, {300, 100}});
    map.place(1, 1, 100, 100);
    map.place(1, 2, 200, 100);
    map.place(1, 3, 250, 100);
    TLineMapPrefs prefs = basePrefs();
    prefs.Name = QStringLiteral("Bus & Tram</title><script>alert(1)</script>");
    prefs.LineTextPosStart = true;
    // A font name with a quote that would end an attribute if it were written unescaped.
    prefs.StationFont.name = QStringLiteral("Arial\" onload=\"alert(1)");
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QVERIFY(renderSceneSvg(sceneOf(map, prefs), settings(1.0, kOutputShowElements), &svg).ok);

    QXmlStreamReader xml(svg.data());
    QString title;
    QStringList texts, families;
    // Walks every start element, collecting title and text contents and font-family attributes.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QVERIFY2(xml.name() != QLatin1String("script"), "a script element");
        QVERIFY(!xml.attributes().hasAttribute(QStringLiteral("onload")));
        if (xml.attributes().hasAttribute(QStringLiteral("font-family")))
            families.append(xml.attributes().value(QStringLiteral("font-family")).toString());
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("text"))
            texts.append(xml.readElementText());
    }
    // The whole document must parse, whatever the names contain.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(title, prefs.Name);
    QVERIFY(texts.contains(station));
    QVERIFY(texts.contains(script));
    // The bell character comes out as U+FFFD, the replacement character.
    QVERIFY(texts.contains(QStringLiteral("Bell\uFFFDTower")));
    // The line label is the line's name with a space on each side, kept as text.
    QVERIFY(texts.contains(QStringLiteral(" 1 & <2> ")));
    // The font family is kept exactly as given, as attribute text.
    QVERIFY(families.contains(prefs.StationFont.name));
}

namespace {

// A small town: two crossing lines, a branch, a pair of parallel lines, with every kind of
// station and label.
void buildTown(test::MapBuilder &map, TLineMapPrefs &prefs)
{
    // Twelve stations, numbered 1 to 12 in this order.
    const QStringList names{"Nordtor", "Markt",   "Rathaus", "Hafen",    "Südbahnhof", "Westend",
                            "Ostpark", "Schloss", "Uni",     "Am Deich", "Mühle",      "Flughafen"};
    for (int i = 0; i < names.size(); ++i)
        map.station(i + 1, names[i]);
    map.line(1, QStringLiteral("U1"), {{200, 20}, {200, 140}, {300, 240}}, QColor(220, 30, 40));
    map.line(2, QStringLiteral("U2"), {{40, 140}, {360, 140}}, QColor(30, 90, 200));
    map.line(3, QStringLiteral("S5"), {{40, 160}, {160, 160}, {200, 200}, {200, 280}}, QColor(20, 150, 60));
    map.line(4, QStringLiteral("Bus 7"), {{360, 40}, {240, 40}, {240, 100}}, QColor(240, 150, 0));
    map.place(1, 1, 200, 20);
    map.place(1, 2, 200, 80);
    map.place(1, 3, 200, 140); // crossing with U2: point transfer station
    map.place(1, 4, 260, 200);
    map.place(1, 5, 300, 240);
    map.place(2, 6, 40, 140);
    map.place(2, 3, 200, 140);
    map.place(2, 7, 320, 140);
    map.place(2, 8, 100, 140); // U2 and S5 run side by side: parallel transfer station
    map.place(3, 8, 100, 160);
    map.place(3, 9, 180, 180);
    map.place(3, 10, 200, 260);
    map.place(4, 11, 300, 40);
    map.place(4, 2, 240, 80); // Markt: U1 and the bus two cells apart, a spread transfer station
    map.labelVisible(4, false, true);
    map.line(5, QStringLiteral("T2"), {{220, 120}, {320, 220}, {380, 220}}, QColor(150, 60, 160));
    map.place(5, 4, 280, 180); // Hafen: beside U1 on the diagonal, a rising bar
    map.place(5, 12, 360, 220);

    // prefs is replaced by basePrefs, and only the changes below are made to it.
    prefs = basePrefs();
    prefs.Name = QStringLiteral("Town");
    prefs.Width = 400;
    prefs.Height = 300;
    prefs.LineRasterWidth = 20;
    prefs.LineDrawWidth = 6;
    prefs.BackgroundColor = colorFromRgb(250, 250, 240);
    prefs.LineTextPosStart = prefs.LineTextPosEnd = true;
    prefs.LineTextFont = {QStringLiteral("Arial"), 9, 1, true};
    prefs.LineTextDefaultColor = false;
    prefs.LineTextColor = colorFromRgb(255, 255, 255);
    prefs.LineTextDefaultBackgroundColor = true;
    prefs.LineTextDistance = 4;
    prefs.StationFont = {QStringLiteral("Arial"), 8};
    prefs.MultiStationFont = {QStringLiteral("Arial"), 8, 1, true};
    // Names on horizontal lines are turned 45 degrees, so the picture includes turned text.
    prefs.aStationDirectionPrefs[WE] = {ABOVE, 0, 0, DIRTOP, 45};
    prefs.aStationDirectionPrefs[NS] = {BELOW, 0, 0, DIRTOP, 0};
    prefs.aStationDirectionPrefs[NWSE] = {ABOVE, 0, 0, DIRTOP, 0};
    prefs.aStationDirectionPrefs[SWNE] = {BELOW, 0, 0, DIRTOP, 0};
    prefs.MultiStationRoundParallel = true;
    prefs.MultiStationRoundSelfPos = true;
    prefs.MultiStationPosition = RIGHT_BOTTOM_POS;
}

} // namespace

void TestRenderer::referencePicture()
{
    test::Fixture f;
    test::MapBuilder map{f.dm};
    TLineMapPrefs prefs;
    buildTown(map, prefs);
    DrawResult r;
    const QImage actual =
        renderSceneImage(sceneOf(map, prefs), settings(1.5, kOutputShowElements | SHOW_RASTER, 600, 450), &r);
    QVERIFY(r.ok);
    const QString referencePath = test::testSourceDir() + QStringLiteral("/linemap/render/reference_town.png");
    const QString actualPath = QCoreApplication::applicationDirPath() + QStringLiteral("/reference_town_actual.png");
    // With this variable set, the case rewrites the stored picture in the source tree and skips
    // the comparison.
    if (qEnvironmentVariableIsSet("CORVETTA_UPDATE_REFERENCE")) {
        QVERIFY(actual.save(referencePath));
        QSKIP("reference picture written");
    }
    // Converted to 32-bit RGB so each scan line can be read as QRgb values.
    const QImage expected = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(referencePath));
    QCOMPARE(actual.size(), expected.size());
    // Anti-aliased edges may differ by a few levels between font and raster engine builds.
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int d = std::max(
                {qAbs(qRed(a[x]) - qRed(e[x])), qAbs(qGreen(a[x]) - qGreen(e[x])), qAbs(qBlue(a[x]) - qBlue(e[x]))});
            // A pixel counts as different when any channel is more than 24 levels apart.
            if (d > 24)
                ++differing;
        }
    }
    // Up to one pixel in 2000 may differ: 600 × 450 / 2000 = 135. Above that the case fails.
    if (differing > actual.width() * actual.height() / 2000) {
        // The actual picture is saved beside the test program for comparison by eye.
        actual.save(actualPath);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ from the reference; the drawing is in %2")
                             .arg(differing)
                             .arg(actualPath)));
    }
}

QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
