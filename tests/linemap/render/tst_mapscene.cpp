/*
 * Tests MapScene, the in-memory form of one line map that the render layers draw from. Each case
 * fills tables through MapBuilder, turns them into a scene with MapScene::build, and then either
 * checks the scene's lines, station rows and text lookup, or records what the layers paint on a
 * RecordingCanvas. Later cases edit the scene's working copy (sections, stations, text rows, label
 * rows) and check that the drawing follows those edits rather than the tables. A scene does not
 * see table changes made after it was built until it is told to reload. The last cases check a
 * background picture kept after its file is gone, and project numbers at the integer limits being
 * clamped into the drawable range.
 */
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "mapbuilder.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

#include <climits>
#include <cmath>

using namespace corvetta;
using Kind = RecordingCanvas::Kind;
using Call = RecordingCanvas::Call;

namespace {

TLineMapPrefs basePrefs()
{
    TLineMapPrefs p;
    p.Width = 400;
    p.Height = 300;
    p.LineDrawWidth = 6;
    p.LineTextPosStart = p.LineTextPosEnd = true;
    p.StationFont = {QStringLiteral("Arial"), 8};
    p.MultiStationFont = {QStringLiteral("Arial"), 9, 1, true};
    for (auto &d : p.aStationDirectionPrefs)
        d = {ABOVE, 0, 0, DIRTOP, 0};
    return p;
}

// Two horizontal lines: U1 (red) with stations 1 and 2, U2 (blue) with station 2 below U1's.
struct TwoLines {
    // The fixture owns the data module that the builder writes into.
    test::Fixture f;
    // MapBuilder keeps a reference to f.dm, so it must be declared after f: members are
    // initialised in declaration order, and the other order would bind to a module not yet built.
    test::MapBuilder map{f.dm};
    TwoLines()
    {
        map.station(1, QStringLiteral("Anger"));
        map.station(2, QStringLiteral("Bahnhof"));
        map.station(3, QStringLiteral("Chaussee"));
        // U1 runs flat from x 40 to 200 and then down and to the right to (300, 200). That gives
        // two sections, the second at 135 degrees, as builtFromTablesAndOwnRows checks.
        map.line(1, QStringLiteral("U1"), {{40, 100}, {200, 100}, {300, 200}}, QColor(200, 0, 0));
        map.line(2, QStringLiteral("U2"), {{40, 140}, {360, 140}}, QColor(0, 0, 200));
        // With no points, MapBuilder writes the line, its colour and its map row, but no section.
        // The scene still holds U3, with an empty section list.
        map.line(3, QStringLiteral("U3"), {}, QColor(0, 150, 0)); // drawn nowhere yet
        // place finds the first section that holds each point: (80, 100) and (160, 100) lie on
        // U1's first section, and (160, 140) lies on U2's only one.
        map.place(1, 1, 80, 100);
        map.place(1, 2, 160, 100);
        // Station 2 now has rows on both U1 and U2, 40 apart vertically, which makes it a transfer
        // station of the two lines.
        map.place(2, 2, 160, 140);
    }
    // Builds a fresh scene on each call from the data module and the map's own rows. Tables
    // changed after a scene was built therefore reach only scenes built later.
    MapScene scene(const TLineMapPrefs &prefs = basePrefs()) const
    {
        return MapScene::build(map.dm, map.mapId, prefs, map.rows);
    }
};

// Runs the paint callback on a fresh RecordingCanvas and returns the calls in the order they were
// made, so two ways of drawing can be compared call by call.
QList<Call> record(const std::function<void(Canvas &)> &paint)
{
    RecordingCanvas canvas;
    paint(canvas);
    return canvas.calls;
}

// Keeps only straight-line calls, each as a QLine from (x1, y1) to (x2, y2). Circles, rectangles
// and texts are dropped.
QList<QLine> strokes(const QList<Call> &calls)
{
    QList<QLine> out;
    for (const Call &c : calls)
        if (c.kind == Kind::Line)
            out.append(QLine(c.x1, c.y1, c.x2, c.y2));
    return out;
}

// Returns the first text whose stationId matches, or nothing. In these cases each station has one
// text, its name.
std::optional<SceneText> nameOf(const QList<SceneText> &texts, int stationId)
{
    for (const SceneText &t : texts)
        if (t.stationId == stationId)
            return t;
    return std::nullopt;
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows that QTest runs the
// slot of the same name with.
class TestMapScene : public QObject {
    Q_OBJECT

private slots:
    void builtFromTablesAndOwnRows();
    void layersComposeTheWholeDrawing();
    void layersLeaveOutTheOpenLine();
    void workingCopyOfSections();
    void workingCopyOfStationsAndTexts();
    void labelsReloadAndStyle();
    void textsAreWhereTheyAreDrawn();
    void backgroundDecodedOnce();
    void numbersAtTheIntegerLimits_data();
    void numbersAtTheIntegerLimits();
};

void TestMapScene::builtFromTablesAndOwnRows()
{
    TwoLines t;
    // Rows in the data module's own per-map table belong to no open map and are not drawn.
    appendLineMapStation(t.f.dm, {1, 1, 3, 60, 100});
    const MapScene scene = t.scene();
    // Three lines: U3 is counted even though it has no section.
    QCOMPARE(scene.lines().size(), 3);
    const SceneLine &u1 = scene.lines().at(0);
    QCOMPARE(u1.LineID, 1);
    QCOMPARE(u1.name, QStringLiteral("U1"));
    QCOMPARE(u1.color, colorFromRgb(200, 0, 0));
    QCOMPARE(u1.width, 6);
    QCOMPARE(u1.sections.size(), 2);
    // U1's second section: SectionID 2 from (200, 100) to (300, 200), with the direction 135 that
    // MapBuilder stored from DirectionOf.
    QCOMPARE(u1.sections.at(1), (SceneSection{2, 200, 100, 300, 200, 135}));
    QVERIFY(u1.label.start && u1.label.end);
    QCOMPARE(u1.label.textColor, colorFromRgb(200, 0, 0)); // the map says: in the line's colour
    QCOMPARE(u1.label.boxColor, colorFromRgb(255, 255, 255));
    // U3 exists in the scene with no sections, so line(3) is not null.
    QVERIFY(scene.line(3)->sections.isEmpty());
    // An unknown LineID gives a null pointer, not an empty line.
    QCOMPARE(scene.line(4), nullptr);

    const QList<StationRow> rows = scene.stationRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).StationID, 1);
    QCOMPARE(rows.at(1).LineID, 1); // station 2: line 1 before line 2
    QCOMPARE(rows.at(2).LineID, 2);
    QCOMPARE(scene.stationName(2), QStringLiteral("Bahnhof"));
    QCOMPARE(scene.textLookup().sectionDegree(1, 2), 135);
}

void TestMapScene::layersComposeTheWholeDrawing()
{
    // drawScene is the layers one after the other, in the map's drawing order.
    TwoLines t;
    const MapScene scene = t.scene();
    RenderSettings s;
    // A zoom that is not a whole number, with the raster on, so every layer has something to draw.
    s.zoom = 1.5;
    s.show = kOutputShowElements | SHOW_RASTER;
    const QList<Call> whole = record([&](Canvas &c) { QVERIFY(drawScene(scene, s, c).ok); });
    // The same layers called one by one in the order drawScene is expected to use: background,
    // raster, lines, labels, stations.
    const QList<Call> layers = record([&](Canvas &c) {
        QVERIFY(drawBackground(scene, s, c).ok);
        drawRaster(scene, s, c);
        drawLines(scene, s, c);
        drawLineLabels(scene, s, c);
        drawStations(scene, s, c);
    });
    // Both drawings must have the same number of calls, and each pair must match in kind and in
    // both corner points.
    QCOMPARE(whole.size(), layers.size());
    for (int i = 0; i < whole.size(); ++i) {
        QCOMPARE(whole[i].kind, layers[i].kind);
        QCOMPARE(QRect(QPoint(whole[i].x1, whole[i].y1), QPoint(whole[i].x2, whole[i].y2)),
                 QRect(QPoint(layers[i].x1, layers[i].y1), QPoint(layers[i].x2, layers[i].y2)));
    }
    // Without a size the map's own size at the zoom is drawn.
    QCOMPARE(drawnSize(scene, s), QSize(600, 450));
    // The first call is the background, reaching x = 400 × 1.5 = 600.
    QCOMPARE(whole.first().x2, 600);
}

void TestMapScene::layersLeaveOutTheOpenLine()
{
    TwoLines t;
    const MapScene scene = t.scene();
    const RenderSettings s;
    QCOMPARE(strokes(record([&](Canvas &c) { drawLines(scene, s, c, 1); })), QList<QLine>{QLine(40, 140, 360, 140)});

    // Collects the lineId of each label the filter lets through. A labelled line gives two, one
    // for each end.
    const auto labelLines = [&](LineFilter which) {
        QList<int> out;
        for (const SceneText &l : lineLabelTexts(scene, s, which))
            out.append(l.lineId);
        return out;
    };
    // U3 has no sections, so it gets no labels even when all lines are allowed.
    QCOMPARE(labelLines(LineFilter::all()), QList<int>({1, 1, 2, 2}));
    QCOMPARE(labelLines(LineFilter::allBut(1)), QList<int>({2, 2}));
    QCOMPARE(labelLines(LineFilter::only(1)), QList<int>({1, 1}));

    // Without line 2's row, station 2 is an ordinary station of line 1.
    const QList<Call> stations = record([&](Canvas &c) { drawStations(scene, s, c, 2); });
    QCOMPARE(stations.size(), 4); // two circles, two names
    // No rectangle: with only one row left, station 2 gets no transfer symbol.
    QVERIFY(std::all_of(stations.cbegin(), stations.cend(), [](const Call &c) { return c.kind != Kind::Rectangle; }));

    // One row drawn on its own: circle and name, as a single station.
    const QList<Call> single = record([&](Canvas &c) { drawSingleStation(scene, s, c, {2, 1, 2, 160, 140}); });
    // drawSingleStation draws one circle and one name for the row it is given, and nothing else.
    QCOMPARE(single.size(), 2);
    // The circle's box starts 3 before the centre on each axis: (160 − 3, 140 − 3).
    QCOMPARE(QPoint(single[0].x1, single[0].y1), QPoint(157, 137));
    QCOMPARE(single[1].text, QStringLiteral("Bahnhof"));

    // Working sections in a pen of their own, zoomed.
    const QList<Call> sections = record([&](Canvas &c) {
        // One section from (10, 20) to (30, 20), pen width 5, colour (1, 2, 3), at zoom 2.
        drawSections(c, {{1, 10, 20, 30, 20, 90}}, colorFromRgb(1, 2, 3), 5, 2.0);
    });
    // Both ends doubled by the zoom: (20, 40) to (60, 40).
    QCOMPARE(strokes(sections), QList<QLine>{QLine(20, 40, 60, 40)});
    // The pen width is zoomed too: 5 × 2 = 10.
    QCOMPARE(sections[0].penWidth, 10);
    QCOMPARE(sections[0].color, QColor(1, 2, 3));
}

void TestMapScene::workingCopyOfSections()
{
    TwoLines t;
    MapScene scene = t.scene();
    const RenderSettings s;
    // Station 1 sits on U1's first section, horizontal: its name stands above, flush left.
    QCOMPARE(nameOf(sceneStationTexts(scene, s), 1)->place.origin.x(), 80);

    // The same section turned upright: the name moves to the left of the line.
    scene.setLineSections(1, {{2, 80, 40, 300, 200, 135}, {1, 80, 160, 80, 40, 0}});
    // The working sections are kept in SectionID order, whatever order they were given in.
    QCOMPARE(scene.line(1)->sections.first().SectionID, 1);
    // Section 1 now runs from (80, 160) straight up to (80, 40), direction 0. Station 1's name
    // placement reads this value.
    QCOMPARE(scene.textLookup().sectionDegree(1, 1), 0);
    const std::optional<SceneText> name = nameOf(sceneStationTexts(scene, s), 1);
    // The name now ends 3 to the left of the line, which is half the line width of 6, and is
    // right-aligned to that point.
    QCOMPARE(name->place.origin.x(), 80 - name->place.cell.width() - 3);
    // Leaving out U2 shows U1 alone, stroked in SectionID order: the upright section first, then
    // the diagonal.
    QCOMPARE(strokes(record([&](Canvas &c) { drawLines(scene, s, c, 2); })),
             QList<QLine>({QLine(80, 160, 80, 40), QLine(80, 40, 300, 200)}));

    // A line new to the map comes in its default colour and the map's width, in LineID order.
    scene.setLineSections(3, {{1, 10, 10, 50, 10, 90}});
    // LineID 0 is accepted and sorts before every other line.
    scene.setLineSections(0, {{1, 10, 20, 50, 20, 90}});
    QCOMPARE(scene.lines().size(), 4);
    QCOMPARE(scene.lines().at(0).LineID, 0);
    // A line without a map row takes the colour given to it in the project's line graphics.
    QCOMPARE(scene.line(3)->color, colorFromRgb(0, 150, 0));
    // It also takes the map's LineDrawWidth, 6.
    QCOMPARE(scene.line(3)->width, 6);
    scene.setLineStyle(3, colorFromRgb(9, 9, 9), 11);
    QCOMPARE(scene.line(3)->color, colorFromRgb(9, 9, 9));
    QCOMPARE(scene.line(3)->width, 11);

    // A removed line draws nothing, and its stations lose their section.
    scene.removeLine(1);
    QCOMPARE(scene.line(1), nullptr);
    QCOMPARE(scene.textLookup().sectionDegree(1, 1), kNoDirection);
    QVERIFY(lineLabelTexts(scene, s, LineFilter::only(1)).isEmpty());
}

void TestMapScene::workingCopyOfStationsAndTexts()
{
    TwoLines t;
    // Line 2 also serves stations 3 and 1, which its working copy places below.
    appendLineStation(t.f.dm, {2, 1, 2});
    appendLineStation(t.f.dm, {2, 2, 3});
    appendLineStation(t.f.dm, {2, 3, 1});
    MapScene scene = t.scene();
    const RenderSettings s;
    // Station 2 is a spread transfer station of lines 1 and 2.
    QCOMPARE(nameOf(sceneStationTexts(scene, s), 2)->kind, SceneText::TransferName);

    // Line 2's working copy moves its row next to station 3 and adds station 1.
    scene.setLineStations(2, {{2, 1, 3, 200, 140}, {2, 1, 1, 80, 140}});
    QList<int> order;
    for (const StationRow &r : scene.stationRows())
        order << r.StationID * 10 + r.LineID;
    QCOMPARE(order, QList<int>({11, 12, 21, 32}));
    const QList<SceneText> names = sceneStationTexts(scene, s);
    QCOMPARE(nameOf(names, 2)->kind, SceneText::StationName);
    QCOMPARE(nameOf(names, 1)->kind, SceneText::TransferName);

    // The working text rows: station 3's own placement puts it below the line, shifted.
    appendLineMapStationPrefs(t.map.rows.stationPrefs, {2, 0, 3, BELOW, 4, 0, DIRTOP, 0});
    // The scene takes the station text rows given here. Appending to the table alone is not
    // enough.
    scene.setStationTextRows(t.map.rows.stationPrefs);
    // Station 3 at (200, 140), BELOW with an x offset of 4: the origin is (200 + 4, 140 + 3),
    // where 3 is half the line width.
    QCOMPARE(nameOf(sceneStationTexts(scene, s), 3)->place.origin, QPoint(204, 143));

    // Station 1's own transfer-name row: LEFT_TOP_POS, no offsets, top alignment, no rotation.
    appendLineMapMultiStationPrefs(t.map.rows.multiStationPrefs, {1, LEFT_TOP_POS, 0, 0, DIRTOP, 0});
    scene.setMultiStationRows(t.map.rows.multiStationPrefs);
    const std::optional<SceneText> transfer = nameOf(sceneStationTexts(scene, s), 1);
    // The symbol box runs 3 beyond the centres (80, 100) and (80, 140), so its left edge is 77 and
    // its top is 97. The name ends 1 left of that edge and shares the top.
    QCOMPARE(transfer->place.origin, QPoint(77 - 1 - transfer->place.cell.width(), 97));
}

void TestMapScene::labelsReloadAndStyle()
{
    TwoLines t;
    MapScene scene = t.scene();
    t.map.labelVisible(2, false, true);
    appendLineMapLineTextOffset(t.f.dm, {1, 2, 2, 1, 0, 30});
    QVERIFY(scene.line(2)->label.start); // the scene keeps what it was built from
    // reloadLineLabels reads the label tables from the data module again.
    scene.reloadLineLabels(t.f.dm);
    QCOMPARE(scene.line(2)->label,
             (SceneLineLabel{false, true, colorFromRgb(0, 0, 200), 0xffffff, QPoint(), QPoint(0, 30)}));
    const QList<SceneText> labels = lineLabelTexts(scene, RenderSettings(), LineFilter::only(2));
    QCOMPARE(labels.size(), 1);
    // U2 ends at (360, 140). The shift moves the label's centre line to 140 + 30 = 170, and the
    // label is centred on it vertically.
    QCOMPARE(labels[0].place.origin.y(), 170 - labels[0].place.cell.height() / 2);
}

void TestMapScene::textsAreWhereTheyAreDrawn()
{
    TwoLines t;
    TLineMapPrefs prefs = basePrefs();
    // Names on horizontal lines are turned 45 degrees, so the angle comparison below is not just
    // zero against zero.
    prefs.aStationDirectionPrefs[WE] = {ABOVE, 0, 0, DIRTOP, 45};
    const MapScene scene = t.scene(prefs);
    RenderSettings s;
    // A zoom of 0.75 makes every drawn position a rounded value.
    s.zoom = 0.75;
    // The expected order is line labels first, then station texts, the order drawScene paints them
    // in.
    QList<SceneText> expected = lineLabelTexts(scene, s) + sceneStationTexts(scene, s);
    const QList<Call> drawn = record([&](Canvas &c) { drawScene(scene, s, c); });
    QList<Call> texts;
    for (const Call &c : drawn)
        if (c.kind == Kind::Text)
            texts.append(c);
    QCOMPARE(texts.size(), expected.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(texts[i].text, expected[i].text);
        QCOMPARE(QPoint(texts[i].x1, texts[i].y1), expected[i].place.origin);
        QCOMPARE(texts[i].angle, expected[i].place.angle);
        // A text is drawn opaque exactly when its SceneText carries a background colour.
        QCOMPARE(texts[i].opaque, expected[i].background.has_value());
        // The cell's size is the extent of the drawn text in the font it was drawn with.
        QCOMPARE(expected[i].place.cell.size(), Canvas::textExtent(texts[i].text, texts[i].font));
    }
}

void TestMapScene::backgroundDecodedOnce()
{
    test::Fixture f;
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A 50 × 40 red BMP in the fixture's folder.
    QVERIFY(picture.save(f.path(QStringLiteral("town.bmp")), "BMP"));
    TLineMapPrefs prefs = basePrefs();
    prefs.BackgroundImageOn = true;
    prefs.BackgroundImage = f.path(QStringLiteral("town.bmp"));
    // A scene made from settings only, with no map tables.
    const MapScene scene(prefs);
    RenderSettings s;
    s.show = SHOW_IMAGE;
    // With only SHOW_IMAGE, rendering gives an image.
    QVERIFY(!renderSceneImage(scene, s).isNull());
    // The file is gone: the scene draws the picture it read.
    QVERIFY(QFile::remove(prefs.BackgroundImage));
    const QImage again = renderSceneImage(scene, s);
    // The pixel is still red after the file was removed, so the picture comes from the scene, not
    // from the disk.
    QCOMPARE(again.pixelColor(10, 10), QColor(Qt::red));
    // Another file is read when asked for; a picture that cannot be read keeps its message.
    s.backgroundImageFile = f.path(QStringLiteral("missing.jpg"));
    DrawResult r;
    // A file named in the settings is tried instead of the map's own. It does not exist, so no
    // image is produced.
    QVERIFY(renderSceneImage(scene, s, &r).isNull());
    QVERIFY(r.message().contains(QStringLiteral("missing.jpg")));
    // The result holds exactly one message, the same error that backgroundPicture reports for that
    // file.
    QCOMPARE(r.messages, QStringList{scene.backgroundPicture(s.backgroundImageFile).error});
}

void TestMapScene::numbersAtTheIntegerLimits_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("paint"); // also onto pixels, not only recorded
    // paint is set only where pixels are also drawn. The large zooms (300 %, 100000 %, huge and
    // infinite) are checked on the recording canvas alone.
    QTest::newRow("100 %") << 1.0 << true;
    QTest::newRow("50 %") << 0.5 << true;
    QTest::newRow("300 %") << 3.0 << false;
    QTest::newRow("100000 %") << 1000.0 << false;
    QTest::newRow("huge") << 1e300 << false;
    QTest::newRow("tiny") << 1e-300 << true;
    // NaN and infinity are passed as zooms too, and the range checks below must hold for them as
    // well.
    QTest::newRow("not a number") << std::nan("") << true;
    QTest::newRow("infinite") << HUGE_VAL << false;
}

void TestMapScene::numbersAtTheIntegerLimits()
{
    // A damaged project: every number the drawing multiplies or adds at the integer limits.
    // Nothing may overflow (the sanitizer build checks that), and everything drawn stays
    // within the drawable range.
    QFETCH(double, zoom);
    QFETCH(bool, paint);
    // Every limit value in the project below is one of these two numbers.
    const int lo = INT_MIN, hi = INT_MAX;
    test::Fixture f;
    test::MapBuilder map{f.dm};
    for (int id = 1; id <= 4; ++id)
        map.station(id, QStringLiteral("Station %1").arg(id));
    // Writes a line straight into the tables: one section from a to b, a map row whose own width
    // INT_MAX applies only when ownWidth is set (DefaultWidth is its negation), and shift rows for
    // both label ends.
    const auto line = [&](int id, QPoint a, QPoint b, bool ownWidth) {
        appendLine(f.dm, {id, QStringLiteral("L%1").arg(id)});
        appendLineMapLine(f.dm, {.LineMapID = 1, .LineID = id, .DefaultWidth = !ownWidth, .DrawWidth = hi});
        appendLineMapLineSection(f.dm,
                                 {1, id, 1, 0, 0, a.x(), a.y(), b.x(), b.y(), DirectionOf(a.x(), a.y(), b.x(), b.y())});
        for (int position : {1, 2})
            appendLineMapLineTextOffset(f.dm, {.LineMapID = 1, .LineID = id, .Position = position, .X = hi, .Y = lo});
    };
    line(1, {lo, lo}, {hi, hi}, false);
    line(2, {hi, 0}, {lo, 0}, true);
    line(3, {hi, hi}, {lo, lo}, false);
    // Puts a row straight on section 1, without MapBuilder's search for the section that holds the
    // point.
    const auto place = [&](int lineId, int stationId, int x, int y) {
        appendLineMapStation(map.rows.stations, {lineId, 1, stationId, x, y});
    };
    place(1, 1, hi, hi); // spread
    place(2, 1, lo, hi);
    place(1, 2, hi, lo); // point
    place(2, 2, hi, lo);
    place(2, 3, lo, lo); // single
    place(1, 4, lo, lo); // parallel, diagonal
    place(3, 4, hi, hi);
    // A station text row with limit values in its offsets and rotation.
    appendLineMapStationPrefs(map.rows.stationPrefs, {1, 2, NWSE, hi, hi, lo, hi, lo});
    // A transfer text row for station 1 with its position, offsets, alignment and rotation at the
    // limits.
    appendLineMapMultiStationPrefs(map.rows.multiStationPrefs, {1, hi, hi, hi, lo, hi});
    TLineMapPrefs prefs = basePrefs();
    // Every size, width, distance, font size, offset and rotation in the map settings is also set
    // to a limit.
    prefs.Width = prefs.Height = hi;
    prefs.LineDrawWidth = hi;
    prefs.LineRasterWidth = hi;
    prefs.LineTextDistance = hi;
    prefs.LineTextFont.size = prefs.StationFont.size = prefs.MultiStationFont.size = hi;
    for (auto &d : prefs.aStationDirectionPrefs)
        d = {BELOW, lo, hi, DIRBOTTOM, lo};
    prefs.MultiStationRoundParallel = true;
    prefs.MultiStationOffsetX = prefs.MultiStationOffsetY = lo;
    prefs.MultiStationRotation = lo;

    const MapScene scene = MapScene::build(f.dm, 1, prefs, map.rows);
    QCOMPARE(scene.line(1)->sections.at(0).StartX, -kMaxMapCoordinate);
    QCOMPARE(scene.line(2)->width, kMaxLineWidth);
    QCOMPARE(scene.stationRows().at(0).X, kMaxMapCoordinate);

    RenderSettings s;
    s.zoom = zoom;
    // A fixed 200 × 150 output, so the pixel canvas stays small at any zoom.
    s.width = 200;
    s.height = 150;
    s.show = kOutputShowElements | SHOW_RASTER;
    RecordingCanvas rec;
    QVERIFY(drawScene(scene, s, rec).ok);
    // Clamping must not drop the texts: four stations give at least four texts.
    QVERIFY(rec.ofKind(Kind::Text).size() >= 4);
    // Every recorded coordinate and pen width must lie within twice kMaxDrawCoordinate. Font sizes
    // and angles have their own limits.
    const int limit = 2 * kMaxDrawCoordinate;
    const auto inRange = [&](int v) { return v >= -limit && v <= limit; };
    for (const Call &c : std::as_const(rec.calls)) {
        QVERIFY(inRange(c.x1) && inRange(c.y1) && inRange(c.x2) && inRange(c.y2));
        QVERIFY(c.penWidth >= 0 && c.penWidth <= limit);
        QVERIFY(c.font.pointSize <= kMaxFontPoints);
        QVERIFY(std::abs(c.angle) <= kMaxTextAngle);
    }
    // The editor's layers and queries with the same numbers.
    drawSingleStation(scene, s, rec, {1, 1, 3, hi, lo});
    // A section from corner to corner with colour 0 and pen width INT_MAX, at the row's zoom.
    drawSections(rec, {{1, lo, lo, hi, hi, 135}}, 0, hi, zoom);
    QVERIFY(!sceneStationTexts(scene, s).isEmpty());
    // Painting onto pixels must succeed, and the image keeps the requested 200 × 150.
    if (paint) {
        ImageCanvas image;
        QVERIFY(drawScene(scene, s, image).ok);
        QCOMPARE(image.image().size(), QSize(200, 150));
    }
}

// Creates the application object and runs every private slot of TestMapScene.
QTEST_MAIN(TestMapScene)
#include "tst_mapscene.moc"
