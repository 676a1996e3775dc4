/*
 * Tests that arrange station names and line labels on small line maps built in memory. Each Map
 * holds a Tdm1, a MapBuilder and prefs. A MapScene is built from them, arrangeSceneNames computes
 * a NameArrangement, and applyNameArrangement writes it into the builder's rows. The scene is then
 * rebuilt, so each check sees what would now be drawn. The shapes tests check shapeDistance and
 * shapesCloserThan on plain geometry. The fixtures tests run a table of build and check functions
 * through an Outcome. Other tests compare the recorded drawing and the rendered pixels of a
 * crowded map, the effect of a filter, and damaged numbers.
 */
#include "../render/mapbuilder.h"
#include "linemap/names/arrangenames.h"
#include "linemap/names/namearrangement.h"
#include "linemap/names/nameshapes.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "testsupport.h"

#include <QTest>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace corvetta;

namespace {

// A map of 400 × 300 pixels whose names stand free of their own line when nothing else is near:
// above and centred beside horizontal lines, right of vertical ones, 3 pixels off.
TLineMapPrefs fixturePrefs()
{
    // Every Map starts from these prefs; a fixture's build function may change map.prefs before
    // the scene is built, as the line-label fixture does for vertical lines.
    TLineMapPrefs p;
    p.Width = 400;
    p.Height = 300;
    p.LineRasterWidth = 10;
    p.LineDrawWidth = 6;
    // No line labels by default; buildCrowdedTown turns both ends on.
    p.LineTextPosStart = p.LineTextPosEnd = false;
    p.LineTextFont = {QStringLiteral("Arial"), 9, 1, true};
    p.LineTextDistance = 4;
    p.StationFont = {QStringLiteral("Arial"), 9};
    p.MultiStationFont = {QStringLiteral("Arial"), 9, 1, true};
    p.aStationDirectionPrefs[WE] = {ABOVE, 0, -3, DIRMIDDLE, 0};
    // For vertical lines BELOW with an x offset of 3 puts names right of the line; the line-label
    // fixture switches to ABOVE with −3 to put them left.
    p.aStationDirectionPrefs[NS] = {BELOW, 3, 0, DIRTOP, 0};
    p.aStationDirectionPrefs[NWSE] = {ABOVE, 0, 0, DIRTOP, 0};
    p.aStationDirectionPrefs[SWNE] = {ABOVE, 0, 0, DIRTOP, 0};
    p.MultiStationRoundParallel = true;
    p.MultiStationPosition = RIGHT_TOP_POS;
    return p;
}

// Station ids are handed out in order of creation, starting at 1, so a fixture never has to number
// them.
struct Map {
    Map() { prefs = fixturePrefs(); }
    ScriptedPrompts prompts;
    Tdm1 dm;
    test::MapBuilder builder{dm};
    TLineMapPrefs prefs;
    QHash<QString, int> ids;

    int station(const QString &name, int lineId, int x, int y)
    {
        // A second station with a name already used gets a new id, and the hash then maps the name
        // to that newer id.
        const int id = int(ids.size()) + 1;
        ids.insert(name, id);
        builder.station(id, name);
        builder.place(lineId, id, x, y);
        return id;
    }
    // A station of several lines.
    int transfer(const QString &name, const QList<std::tuple<int, int, int>> &at)
    {
        const int id = int(ids.size()) + 1;
        ids.insert(name, id);
        builder.station(id, name);
        // The same id is placed on each listed line, which is what makes the station a transfer
        // station.
        for (const auto &[line, x, y] : at)
            builder.place(line, id, x, y);
        return id;
    }
    // An unknown name yields 0, the default value of QHash::value.
    int stationId(const QString &name) const { return ids.value(name); }
    // Built fresh on each call from dm and builder.rows, so a scene taken after
    // applyNameArrangement shows the changed rows.
    MapScene scene() const { return MapScene::build(dm, builder.mapId, prefs, builder.rows); }
};

// What came of arranging a fixture.
struct Outcome {
    // Refers to the Map owned by fixtures(), which outlives every Outcome.
    Map &map;
    NameArrangement arrangement;
    QList<SceneText> texts; // every name and label as drawn afterwards

    // std::nullopt when the station has no row of its own on that line.
    std::optional<LineMapStationPrefsRow> ownRow(int lineId, const QString &station) const
    {
        return findLineMapStationPrefs(map.builder.rows.stationPrefs, lineId, 0, map.stationId(station));
    }
    // Compares trimmed text, so padding added when drawing does not matter; nullptr when no drawn
    // text matches.
    const SceneText *text(const QString &shown) const
    {
        for (const SceneText &t : texts)
            if (t.text.trimmed() == shown)
                return &t;
        return nullptr;
    }
    // Looks only at station text changes, not at transfer texts or label shifts.
    bool changedStation(const QString &station) const
    {
        for (const StationTextChange &c : arrangement.stationTexts)
            if (c.stationId == map.stationId(station))
                return true;
        return false;
    }
    // Names that still collide after arranging, in the order of arrangement.after.
    QStringList unplaced() const
    {
        QStringList out;
        for (const NameCollision &c : arrangement.after)
            out.append(c.name);
        return out;
    }
};

// build fills the Map before arranging; check receives the Outcome after the arrangement has been
// applied.
struct Fixture {
    std::function<void(Map &)> build;
    std::function<void(const Outcome &)> check;
};

// The box a drawn text takes, turned as drawn.
NameShape drawnBox(const RecordingCanvas::Call &c)
{
    // Places the text's measured extent at its start point and turns it by the recorded angle, as
    // the renderer did.
    return NameShape::text(makeTextPlacement(c.x1, c.y1, c.angle, Canvas::textExtent(c.text, c.font)));
}

// The pixels where the ink of a name or a label lies on the ink of a line, in the renderer's own
// drawing of the map: measured on the pixels, not on the boxes the arranger computes. The lines
// are drawn alone; the ink of the names is what changes when they are drawn black instead of in
// the background's colour (station names), or when the labels are drawn at all. Ink is a pixel
// at least half way from what lies under it: the faint edge of a glyph or a stroke is not.
QStringList namesOnLines(const Map &map)
{
    // White background with no image, only the elements asked for, and RGB32 so pixels of the four
    // images compare directly.
    const auto draw = [&](TLineMapPrefs p, TShowElements show) {
        p.BackgroundColor = 0xffffff;
        p.BackgroundImageOn = false;
        RenderSettings settings;
        settings.show = show;
        return renderSceneImage(MapScene::build(map.dm, map.builder.mapId, p, map.builder.rows), settings)
            .convertToFormat(QImage::Format_RGB32);
    };
    // Four drawings: lines without labels, lines with labels, names in black and names in white on
    // the white background.
    TLineMapPrefs unlabelled = map.prefs, black = map.prefs, blank = map.prefs;
    unlabelled.LineTextPosStart = unlabelled.LineTextPosEnd = false;
    black.StationFont.color = black.MultiStationFont.color = 0x000000;
    blank.StationFont.color = blank.MultiStationFont.color = 0xffffff;
    const QImage lines = draw(unlabelled, SHOW_LINES), labelled = draw(map.prefs, SHOW_LINES);
    const QImage named = draw(black, SHOW_STATIONS | SHOW_MULTIPLE_STATIONS);
    const QImage unnamed = draw(blank, SHOW_STATIONS | SHOW_MULTIPLE_STATIONS);
    // A pixel is ink when any channel differs by at least 128; light grey (200, 200, 200) over
    // white differs by 55 and is not ink, black over white differs by 255.
    const auto ink = [](QRgb a, QRgb under) {
        return std::max({std::abs(qRed(a) - qRed(under)), std::abs(qGreen(a) - qGreen(under)),
                         std::abs(qBlue(a) - qBlue(under))}) >= 128;
    };
    QStringList where;
    // A pixel is reported when the line drawing has ink there and either the labels change it or
    // the black names differ from the white ones there.
    for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x) {
            const QRgb line = lines.pixel(x, y);
            if (ink(line, qRgb(255, 255, 255)) &&
                (ink(labelled.pixel(x, y), line) || ink(named.pixel(x, y), unnamed.pixel(x, y))))
                where.append(QStringLiteral("(%1, %2)").arg(x).arg(y));
        }
    // Each entry reads "(x, y)"; an empty list means no name or label ink lies on line ink.
    return where;
}

// Five lines crossing on 400 × 300 pixels, stations a few raster cells apart, some of them
// beside a crossing line; point, parallel and spread transfer stations; labels at every end.
void buildCrowdedTown(Map &map)
{
    // Labels at both ends of every line, 6 pixels off, add texts that must also be kept clear.
    map.prefs.LineTextPosStart = map.prefs.LineTextPosEnd = true;
    map.prefs.LineTextDistance = 6;
    map.builder.line(1, "1", {{40, 60}, {220, 60}, {280, 120}, {360, 120}});
    map.builder.line(2, "2", {{120, 20}, {120, 200}, {180, 260}});
    map.builder.line(3, "3", {{40, 140}, {340, 140}});
    map.builder.line(4, "4", {{220, 30}, {220, 280}});
    map.builder.line(5, "5", {{60, 260}, {140, 180}, {300, 180}, {340, 220}});
    map.station("Westgate", 1, 60, 60);
    map.station("Mill", 1, 110, 60);
    map.station("Abbey", 1, 170, 60);
    map.transfer("Crossway", {{1, 220, 60}, {4, 220, 60}});
    map.station("Glen", 1, 250, 90);
    map.station("Eastend", 1, 330, 120);
    map.station("Zoo", 2, 120, 100);
    map.transfer("Central", {{2, 120, 140}, {3, 120, 140}});
    map.transfer("Riverside", {{2, 120, 180}, {5, 130, 180}});
    map.station("Docks", 2, 150, 230);
    map.station("Ferry", 3, 70, 140);
    map.station("Market", 3, 170, 140);
    map.station("Forum", 3, 240, 140);
    map.transfer("Twin", {{3, 290, 140}, {5, 290, 180}});
    map.station("Stop North", 4, 220, 100);
    map.station("Hillside", 4, 220, 220);
    map.station("South Park", 4, 220, 260);
    map.station("Lowfield", 5, 100, 220);
    map.station("Seaview", 5, 180, 180);
}

} // namespace

// Needed so QTest::addColumn and QFETCH can hold these types.
Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(NameShape)

class TestNameArrangement : public QObject {
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void fixtures_data();
    void fixtures();
    void crowdedDrawingAgrees();
    void onlyFilteredNamesMove();
    void damagedMapsStayCalm();
};

void TestNameArrangement::shapes_data()
{
    QTest::addColumn<NameShape>("a");
    QTest::addColumn<NameShape>("b");
    QTest::addColumn<double>("distance");

    // A box 20 wide and 10 high at (10, 10).
    const NameShape box = NameShape::box(QRectF(10, 10, 20, 10)); // 10…30 × 10…20
    // The second box starts at x = 33, so the gap is 33 − 30 = 3.
    QTest::newRow("boxes apart") << box << NameShape::box(QRectF(33, 10, 5, 5)) << 3.0;
    QTest::newRow("boxes overlapping") << box << NameShape::box(QRectF(25, 15, 10, 10)) << 0.0;
    QTest::newRow("stroke through a box") << box << NameShape::segment({0, 15}, {50, 15}, 1) << 0.0;
    // The third argument counts fully against the distance: 10 − 5 − 2 = 3; likewise 10 − 4 − 2 =
    // 4 for the short stroke and 35 − 30 − 3 = 2 for the symbol.
    QTest::newRow("stroke above a box") << box << NameShape::segment({0, 5}, {50, 5}, 2) << 3.0;
    QTest::newRow("stroke ending short of a box") << box << NameShape::segment({0, 15}, {4, 15}, 2) << 4.0;
    // The nearest points are the corner (30, 10) and the stroke's end (35, 5): √(5² + 5²) = 5√2 ≈
    // 7.07.
    QTest::newRow("diagonal stroke past a corner")
        << box << NameShape::segment({35, 5}, {45, 15}, 0) << 5 * std::sqrt(2.0);
    QTest::newRow("symbol beside a box") << box << NameShape::point({35, 15}, 3) << 2.0;
    // A name turned by 45° about its corner (0, 0): its cell runs up and to the right.
    const NameShape turned = NameShape::text(makeTextPlacement(0, 0, 45, QSize(20, 10)));
    QTest::newRow("turned name above a stroke") << turned << NameShape::segment({-10, 2}, {30, 2}, 1) << 0.0;
    QTest::newRow("turned name clear of a stroke below")
        << turned << NameShape::segment({-10, 12}, {30, 12}, 1) << 12 - 10 / std::sqrt(2.0) - 1;
    // The second name starts 4 pixels lower and turns the other way; the expected gap is 4/√2 ≈
    // 2.83.
    QTest::newRow("names turned both ways, side by side")
        << turned << NameShape::text(makeTextPlacement(0, 4, -45, QSize(20, 10))) << 4 / std::sqrt(2.0);
    QTest::newRow("names turned both ways from one corner")
        << turned << NameShape::text(makeTextPlacement(0, 0, -45, QSize(20, 10))) << 0.0;
}

void TestNameArrangement::shapes()
{
    QFETCH(NameShape, a);
    QFETCH(NameShape, b);
    QFETCH(double, distance);
    // A tolerance of 0.01 absorbs rounding in the turned cases; the message shows both values.
    QVERIFY2(std::abs(shapeDistance(a, b) - distance) < 0.01,
             qPrintable(QStringLiteral("%1 instead of %2").arg(shapeDistance(a, b)).arg(distance)));
    // The distance must not depend on the order of the arguments.
    QCOMPARE(shapeDistance(b, a), shapeDistance(a, b));
    QCOMPARE(shapesCloserThan(a, b, distance + 0.01), true);
    // Only checked for a positive distance, since 0 − 0.01 would ask for a negative threshold.
    if (distance > 0)
        QCOMPARE(shapesCloserThan(b, a, distance - 0.01), false);
}

void TestNameArrangement::fixtures_data()
{
    QTest::addColumn<Fixture>("fixture");

    // Line North ends 10 pixels above East, under the default name place; the name must stay above
    // and unturned, its box wholly right of 206 or left of 195.
    QTest::newRow("a line crossing where the name stands: it moves clear, on its side")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "East", {{40, 150}, {360, 150}});
                       m.builder.line(2, "North", {{200, 60}, {200, 140}});
                       m.station("Crossing", 1, 200, 150);
                   },
                   [](const Outcome &o) {
                       const auto row = o.ownRow(1, "Crossing");
                       QVERIFY(row);
                       QCOMPARE(row->Position, int(ABOVE));
                       QCOMPARE(row->Rotation, 0);
                       const QRect box = o.text("Crossing")->place.bounds;
                       QVERIFY2(box.left() >= 206 || box.right() < 195, "clear of line North");
                   }};
    // Beside runs 15 pixels above East along its whole length, so only the side below is free.
    QTest::newRow("a line along one side: the name goes to the free side")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "East", {{40, 150}, {360, 150}});
                       m.builder.line(2, "Beside", {{40, 135}, {360, 135}});
                       m.station("Lakeside", 1, 200, 150);
                   },
                   [](const Outcome &o) {
                       const auto row = o.ownRow(1, "Lakeside");
                       QVERIFY(row);
                       QCOMPARE(row->Position, int(BELOW));
                       QCOMPARE(row->TextDirection, int(DIRMIDDLE));
                   }};
    // Beside covers only Alder and Birch, yet Cedar goes below too, keeping one side for the run;
    // Across crosses at Cedar, so its name is shifted to start or end beside it.
    QTest::newRow("names along a straight run take one side")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "East", {{40, 150}, {360, 150}});
                       m.builder.line(2, "Beside", {{40, 135}, {200, 135}});
                       m.builder.line(3, "Across", {{240, 60}, {240, 250}});
                       m.station("Alder", 1, 100, 150);
                       m.station("Birch", 1, 160, 150);
                       m.station("Cedar", 1, 240, 150);
                   },
                   [](const Outcome &o) {
                       for (const QString name : {"Alder", "Birch", "Cedar"}) {
                           const auto row = o.ownRow(1, name);
                           QVERIFY2(row, qPrintable(name));
                           QVERIFY2(row->Position == BELOW, qPrintable(name));
                       }
                       // Line Across runs through Cedar: its name starts or ends beside it.
                       QVERIFY(o.ownRow(1, "Cedar")->TextDirection != DIRMIDDLE);
                   }};
    // Three names crowd the Across crossing; the parallel transfer keeps ABOVE, and Quay and Reed
    // are not changed.
    QTest::newRow("a crowded parallel transfer station keeps its side")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "Upper", {{40, 150}, {360, 150}});
                       m.builder.line(2, "Lower", {{40, 160}, {360, 160}});
                       m.builder.line(3, "Across", {{200, 60}, {200, 250}});
                       m.transfer("Parallel", {{1, 200, 150}, {2, 200, 160}});
                       m.station("Quay", 1, 140, 150);
                       m.station("Reed", 1, 262, 150);
                   },
                   [](const Outcome &o) {
                       const auto row = o.ownRow(1, "Parallel");
                       QVERIFY(row);
                       QCOMPARE(row->Position, int(ABOVE));
                       QVERIFY(!o.changedStation("Quay"));
                       QVERIFY(!o.changedStation("Reed"));
                   }};
    // Edge sits 10 pixels below the top and Rim 10 pixels from the right; QRect(2, 2, 396, 296)
    // spans 2…397 × 2…297, a margin of 2 on every side.
    QTest::newRow("names at the map's edges stay inside")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "Top", {{40, 10}, {360, 10}});
                       m.builder.line(2, "Side", {{390, 40}, {390, 260}});
                       m.station("Edge", 1, 200, 10);
                       m.station("Rim", 2, 390, 150);
                   },
                   [](const Outcome &o) {
                       QCOMPARE(o.ownRow(1, "Edge")->Position, int(BELOW));
                       QCOMPARE(o.ownRow(2, "Rim")->Position, int(ABOVE)); // left of the line
                       for (const SceneText &t : o.texts)
                           QVERIFY2(QRect(2, 2, 396, 296).contains(t.place.bounds), qPrintable(t.text));
                   }};
    QTest::newRow("a line label moves off a name")
        << Fixture{[](Map &m) {
                       m.prefs.aStationDirectionPrefs[NS] = {ABOVE, -3, 0, DIRTOP, 0}; // left of the line
                       m.builder.line(1, "1", {{100, 150}, {300, 150}});
                       m.builder.labelVisible(1, false, true);
                       m.builder.line(2, "North", {{340, 40}, {340, 260}});
                       m.station("Tor", 2, 340, 150);
                   },
                   [](const Outcome &o) {
                       QVERIFY(o.arrangement.stationTexts.isEmpty());
                       QCOMPARE(o.arrangement.labelShifts.size(), 1);
                       const LabelShiftChange &c = o.arrangement.labelShifts.first();
                       QCOMPARE(c.position, 2);
                       QCOMPARE(c.sectionId, 1);
                       QVERIFY(c.shift && !c.shift->isNull());
                   }};
    // Junction stands at two different points across three lines; one transfer text change with a
    // row, and that row is in multiStationPrefs once applied.
    QTest::newRow("a spread transfer station gets a transfer text row") << Fixture{
        [](Map &m) {
            m.builder.line(1, "Upper", {{40, 150}, {360, 150}});
            m.builder.line(2, "Lower", {{40, 170}, {360, 170}});
            m.builder.line(3, "Link", {{200, 150}, {220, 170}});
            m.transfer("Junction", {{1, 200, 150}, {2, 220, 170}, {3, 200, 150}});
        },
        [](const Outcome &o) {
            QCOMPARE(o.arrangement.transferTexts.size(), 1);
            QVERIFY(o.arrangement.transferTexts.first().row);
            QVERIFY(findLineMapMultiStationPrefs(o.map.builder.rows.multiStationPrefs, o.map.stationId("Junction")));
        }};
    QTest::newRow("a name with no free place is reported, not hidden")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "East", {{40, 150}, {360, 150}});
                       m.builder.line(2, "Above", {{40, 140}, {360, 140}});
                       m.builder.line(3, "Below", {{40, 160}, {360, 160}});
                       m.builder.line(4, "Left", {{185, 40}, {185, 260}});
                       m.builder.line(5, "Right", {{215, 40}, {215, 260}});
                       m.station("Pit", 1, 200, 150);
                   },
                   [](const Outcome &o) {
                       QCOMPARE(o.unplaced(), QStringList{"Pit"});
                       QVERIFY(describeNameCollision(o.arrangement.after.first()).startsWith("Pit touches line "));
                   }};
    // Two names collide at first, Fir under Beside and Ash moved by its own row onto Across; Elm's
    // free row stays, and Ash's new place equals what the station resolves to without a row, so
    // its row is removed.
    QTest::newRow("free names keep their rows; a row that says the default goes")
        << Fixture{[](Map &m) {
                       m.builder.line(1, "East", {{40, 150}, {360, 150}});
                       m.builder.line(2, "Beside", {{180, 135}, {220, 135}});
                       m.builder.line(3, "Across", {{280, 100}, {280, 140}});
                       m.station("Elm", 1, 100, 150);
                       m.station("Fir", 1, 200, 150);
                       m.station("Ash", 1, 300, 150);
                       // Elm stands below on a row of its own, free; Ash's own row puts it on line Across.
                       appendLineMapStationPrefs(m.builder.rows.stationPrefs, {1, 0, 1, BELOW, 0, 3, DIRMIDDLE, 0});
                       appendLineMapStationPrefs(m.builder.rows.stationPrefs, {1, 0, 3, ABOVE, -30, -3, DIRMIDDLE, 0});
                   },
                   [](const Outcome &o) {
                       QCOMPARE(o.arrangement.collidedBefore, 2);
                       QVERIFY(!o.changedStation("Elm"));
                       const LineMapStationPrefsRow elm{1, 0, 1, BELOW, 0, 3, DIRMIDDLE, 0};
                       QCOMPARE(o.ownRow(1, "Elm")->OffsetY, elm.OffsetY);
                       QVERIFY(o.ownRow(1, "Fir"));
                       QVERIFY(o.changedStation("Ash"));
                       QVERIFY2(!o.ownRow(1, "Ash"), "what the station resolves to needs no row");
                   }};
}

// The check compares the rebuilt scene's collisions with a.after, so the arrangement's own
// prediction must match what the applied rows produce.
void TestNameArrangement::fixtures()
{
    QFETCH(Fixture, fixture);
    Map map;
    fixture.build(map);
    const NameArrangement a = arrangeSceneNames(map.scene());
    QVERIFY(a.collidedBefore > 0);
    applyNameArrangement(map.dm, map.builder.rows, a);

    // What is drawn now is what the arrangement meant: the same names collide, or none.
    const MapScene after = map.scene();
    QCOMPARE(findNameCollisions(after), a.after);
    Outcome outcome{map, a, sceneStationTexts(after, RenderSettings()) + lineLabelTexts(after, RenderSettings())};
    fixture.check(outcome);
    // A failed QVERIFY inside the check lambda returns only from the lambda, so the test stops
    // here explicitly.
    if (QTest::currentTestFailed())
        return;
    // Arranging again changes nothing.
    const NameArrangement again = arrangeSceneNames(after);
    // A second pass starts from the names still colliding; when none are left it must change no
    // row.
    QCOMPARE(again.collidedBefore, int(a.after.size()));
    if (a.after.isEmpty())
        QVERIFY(!again.changesRows());
}

// A crowded town: the drawing itself, as recorded and as drawn on pixels, shows no two texts
// touching and no text on a line, once the names are arranged.
void TestNameArrangement::crowdedDrawingAgrees()
{
    // More than five collisions before arranging, and the pixels must show name ink on lines, or
    // the later pixel check would prove nothing.
    Map map;
    buildCrowdedTown(map);

    const NameArrangement a = arrangeSceneNames(map.scene());
    QVERIFY(a.collidedBefore > 5);
    // Before the arranging, the pixels show names on lines.
    QVERIFY(!namesOnLines(map).isEmpty());
    applyNameArrangement(map.dm, map.builder.rows, a);
    QCOMPARE(a.after, QList<NameCollision>());

    // Records the full output drawing; pens of width 6 or more match LineDrawWidth and leave out
    // the station symbols' outlines.
    RecordingCanvas canvas;
    RenderSettings settings;
    settings.show = kOutputShowElements;
    QVERIFY(drawScene(map.scene(), settings, canvas).ok);
    const QList<RecordingCanvas::Call> texts = canvas.ofKind(RecordingCanvas::Kind::Text);
    QList<NameShape> strokes;
    for (const RecordingCanvas::Call &c : canvas.ofKind(RecordingCanvas::Kind::Line))
        if (c.penWidth >= 6) // the lines, not the outlines of station symbols
            strokes.append(NameShape::stroke(c.x1, c.y1, c.x2, c.y2, c.penWidth));
    QVERIFY(texts.size() > 20);
    // Each pair of texts is compared once, and every text with every line stroke; any touch fails
    // with both names.
    for (int i = 0; i < texts.size(); ++i) {
        const NameShape box = drawnBox(texts[i]);
        for (int j = i + 1; j < texts.size(); ++j)
            QVERIFY2(shapeDistance(box, drawnBox(texts[j])) > 0,
                     qPrintable(texts[i].text + QStringLiteral(" on ") + texts[j].text));
        for (const NameShape &s : strokes)
            QVERIFY2(shapeDistance(box, s) > 0, qPrintable(texts[i].text + QStringLiteral(" on a line")));
    }
    // And on the pixels of the drawing, which the boxes above do not see.
    const QStringList inked = namesOnLines(map);
    // Only the first eight pixel positions are printed, with the total count.
    QVERIFY2(inked.isEmpty(), qPrintable(QStringLiteral("%1 pixels of a name on a line, at %2")
                                             .arg(inked.size())
                                             .arg(inked.mid(0, 8).join(QStringLiteral(" ")))));
}

// With a filter only the names it takes move; the others stay where they are, in the way or
// not (drawing one line into a map places the names of that line's stations only).
void TestNameArrangement::onlyFilteredNamesMove()
{
    Map map;
    buildCrowdedTown(map);
    const auto onLine3 = [](const SceneText &t) { return t.kind == SceneText::StationName && t.lineId == 3; };
    const auto drawn = [&] {
        const MapScene scene = map.scene();
        return sceneStationTexts(scene, RenderSettings()) + lineLabelTexts(scene, RenderSettings());
    };
    const QList<SceneText> before = drawn();
    // kNameClearance is passed explicitly so that the filter can follow it.
    const NameArrangement a = arrangeSceneNames(map.scene(), kNameClearance, onLine3);
    for (const StationTextChange &c : a.stationTexts)
        QCOMPARE(c.lineId, 3);
    QVERIFY(a.transferTexts.isEmpty());
    QVERIFY(a.labelShifts.isEmpty());
    for (const NameCollision &c : a.after)
        QVERIFY2(!(c.kind == SceneText::StationName && c.lineId == 3), qPrintable(describeNameCollision(c)));

    applyNameArrangement(map.dm, map.builder.rows, a);
    const QList<SceneText> after = drawn();
    QCOMPARE(after.size(), before.size());
    int moved = 0;
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].text, before[i].text);
        if (onLine3(before[i]))
            moved += after[i].place == before[i].place ? 0 : 1;
        else
            QVERIFY2(after[i].place == before[i].place, qPrintable(before[i].text));
    }
    QVERIFY(moved > 0);
}

// Numbers from a damaged file (huge coordinates, a map without size) never stop the arranging.
void TestNameArrangement::damagedMapsStayCalm()
{
    // Width 0 and coordinates of ±900000: both names must still be counted and reported with a
    // map-edge obstacle rather than stop the arranging.
    Map map;
    map.prefs.Width = 0;
    map.builder.line(1, "Far", {{-900000, 5}, {900000, 5}});
    map.station("Far away", 1, 900000, 5);
    map.station("Nowhere", 1, -900000, 5);
    const NameArrangement a = arrangeSceneNames(map.scene());
    QCOMPARE(a.names, 2);
    QCOMPARE(a.after.size(), 2); // nothing fits on a map without width
    for (const NameCollision &c : a.after)
        QVERIFY(c.with.contains(NameObstacle{NameObstacle::MapEdge, QString(), true}));
}

QTEST_MAIN(TestNameArrangement)
#include "tst_namearrangement.moc"
