#include "../render/mapbuilder.h"
#include "linemap/arrange/arrangemap.h"
#include "linemap/arrange/firstmap.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A town on disk: stations with geographic positions, lines with their stretches (a trunk
// shared by lines 1 and 2 that part at both ends, line 3 crossing it), and one hand-drawn map
// "Town" (ID 1) showing lines 1 and 3 roughly.
struct Town {
    Fixture f;
    MapBuilder map{f.dm};

    explicit Town(bool withPositions = true)
    {
        f.openEmpty();
        Tdm1 &dm = f.dm;
        dm.WriteProjectHeader();
        appendLineMap(dm, {1, QStringLiteral("Town")});
        TLineMapPrefs prefs;
        prefs.LineRasterWidth = 20;
        prefs.BackgroundColor = 0xeeddcc;
        prefs.MultiStationRoundParallel = true;
        AppendLineMapPrefs(dm, 1, prefs);
        // Stations on a plane of about 5 km, as longitude and latitude near 48° N.
        const QList<std::tuple<int, QString, double, double>> stations = {
            {1, "Hill", 7.800, 48.020},   {2, "Meadow", 7.800, 47.990},  {3, "Gate", 7.815, 48.005},
            {4, "Market", 7.830, 48.005}, {5, "Harbour", 7.845, 48.005}, {6, "Airport", 7.860, 48.020},
            {7, "Fair", 7.860, 47.990},   {8, "Mill", 7.830, 48.025},    {9, "Forest", 7.830, 47.985},
        };
        for (const auto &[id, name, lon, lat] : stations) {
            map.station(id, name);
            if (withPositions)
                appendStationPosition(dm, {id, lon, lat});
        }
        const auto line = [&](int id, const QString &name, const QList<int> &order) {
            for (int i = 0; i < order.size(); ++i)
                appendLineStation(dm, {id, i + 1, order[i]});
            for (int i = 0; i + 1 < order.size(); ++i)
                appendLineEdge(dm, {id, order[i], order[i + 1]});
            Q_UNUSED(name);
        };
        // Lines 1 and 3 drawn by hand; line 2 only in the network.
        map.line(1, QStringLiteral("A"), {{100, 100}, {300, 300}, {700, 300}, {900, 100}}, Qt::red);
        map.line(3, QStringLiteral("C"), {{500, 60}, {500, 560}}, Qt::blue);
        appendLine(dm, {2, QStringLiteral("B")});
        line(1, "A", {1, 3, 4, 5, 6});
        line(2, "B", {2, 3, 4, 5, 7});
        line(3, "C", {8, 4, 9});
        map.place(1, 1, 100, 100);
        map.place(1, 3, 300, 300);
        map.place(1, 4, 500, 300);
        map.place(1, 5, 700, 300);
        map.place(1, 6, 900, 100);
        map.place(3, 8, 500, 60);
        map.place(3, 4, 500, 300);
        map.place(3, 9, 500, 560);
        dm.SaveStations();
        dm.SaveLines();
        dm.saveLineStations();
        dm.saveLineGraphic();
        dm.saveLineMaps();
        dm.saveLineMapPrefs();
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        dm.saveLineMapLineConnections();
        dm.saveLineMapStations(1, map.rows.stations);
        if (withPositions) {
            dm.saveStationPositions();
            dm.saveLineEdges();
        }
    }

    // Every table file of the project, by name.
    QHash<QString, QByteArray> files() const
    {
        QHash<QString, QByteArray> out;
        for (const QString &name : QDir(f.dir.path()).entryList({QStringLiteral("*.ptf")}, QDir::Files))
            out.insert(name, f.read(name));
        return out;
    }
};

QStringList problems(Tdm1 &dm)
{
    return checkProjectIntegrity(dm).value;
}

// Draws the map and tells how many pixels differ from the background.
int drawnPixels(Tdm1 &dm, int mapId)
{
    TLineMapPrefs prefs;
    ReadLineMapPrefs(dm, mapId, prefs);
    MapRows rows(dm);
    rows.load(dm, mapId);
    const QImage image = renderSceneImage(MapScene::build(dm, mapId, prefs, rows), RenderSettings());
    if (image.size() != QSize(prefs.Width, prefs.Height))
        return 0;
    const QRgb background = toQColor(prefs.BackgroundColor).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            n += image.pixel(x, y) != background;
    return n;
}

} // namespace

class TestArrangeMap : public QObject {
    Q_OBJECT
private slots:
    void arrangesFromGeographyBesideTheOriginal();
    void arrangesAHandDrawnMapFromItsPlaces();
    void storedAsTheLineMapEditorStoresIt();
    void sameProjectTwiceSameFiles();
    void nothingWrittenWhenNoMapFitsTheLimits();
    void aSessionOfArrangingEditingAndDeleting();
    void firstMapOfTheWholeNetwork();
    void anExpressLineStopsOnlyWhereItServes();
};

void TestArrangeMap::arrangesFromGeographyBesideTheOriginal()
{
    Town t;
    const QHash<QString, QByteArray> before = t.files();
    const ArrangedMap a = arrangeLineMap(t.f.dm, 1);
    QVERIFY2(a.result, qPrintable(a.result.message()));
    QCOMPARE(a.name, QStringLiteral("Town (arranged)"));
    QVERIFY(a.geographic);
    // What it breaks of the rules kept wherever possible comes with it, as warnings.
    QCOMPARE(a.result.warnings.size(), a.stats.violations);
    // The original's rows are as they were; its own file is untouched.
    QCOMPARE(t.f.read(QStringLiteral("lms_1.ptf")), before.value(QStringLiteral("lms_1.ptf")));
    Tdm1 &dm = t.f.dm;
    // Same settings as the map it came from, its own size.
    TLineMapPrefs source, arranged;
    QVERIFY(ReadLineMapPrefs(dm, 1, source));
    QVERIFY(ReadLineMapPrefs(dm, a.lineMapId, arranged));
    QCOMPARE(arranged.BackgroundColor, source.BackgroundColor);
    QCOMPARE(arranged.MultiStationRoundParallel, true);
    QVERIFY(arranged.Width <= 10000 && arranged.Height <= 10000);
    // The lines of the map, drawn with their stations; line 2 joined them from the network.
    MapRows rows(dm);
    QVERIFY(rows.load(dm, a.lineMapId));
    QSet<std::pair<int, int>> placed;
    for (int r = 0; r < rows.stations.rowCount(); ++r)
        placed.insert({rows.stations.intValue(r, QStringLiteral("LineID")),
                       rows.stations.intValue(r, QStringLiteral("StationID"))});
    QCOMPARE(placed.size(), 5 + 3);
    QVERIFY(placed.contains({3, 8}) && placed.contains({1, 6}));
    QCOMPARE(problems(dm), QStringList());
    QVERIFY(drawnPixels(dm, a.lineMapId) > 100);
}

void TestArrangeMap::arrangesAHandDrawnMapFromItsPlaces()
{
    Town t(false);
    ArrangeOptions options;
    options.from = ArrangeFrom::Map;
    const ArrangedMap a = arrangeLineMap(t.f.dm, 1, options);
    QVERIFY2(a.result, qPrintable(a.result.message()));
    QVERIFY(!a.geographic);
    QCOMPARE(problems(t.f.dm), QStringList());
    // Asked for geography where the project has none at all, it says so and writes nothing.
    const QHash<QString, QByteArray> before = t.files();
    options.from = ArrangeFrom::Geographic;
    const ArrangedMap g = arrangeLineMap(t.f.dm, 1, options);
    QVERIFY(!g.result);
    QVERIFY2(g.result.message().contains(QStringLiteral("has no geographic position")), qPrintable(g.result.message()));
    QCOMPARE(t.files(), before);
}

void TestArrangeMap::storedAsTheLineMapEditorStoresIt()
{
    Town t;
    const ArrangedMap a = arrangeLineMap(t.f.dm, 1);
    QVERIFY(a.result);
    const QHash<QString, QByteArray> before = t.files();
    // Opening each line in the editor and saving it changes nothing.
    MapDocument doc(t.f.dm, a.lineMapId);
    QVERIFY(doc.load());
    SectionEditor editor(doc);
    for (int line : {1, 2, 3}) {
        QVERIFY(editor.openLine(line));
        QVERIFY(editor.save().ok);
    }
    const QHash<QString, QByteArray> after = t.files();
    for (const QString &name :
         {QStringLiteral("line_map_line_sections.ptf"), QStringLiteral("line_map_line_intersections.ptf"),
          QStringLiteral("line_map_lines.ptf"), QStringLiteral("lms_%1.ptf").arg(a.lineMapId)})
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
}

void TestArrangeMap::sameProjectTwiceSameFiles()
{
    Town one, two;
    QVERIFY(arrangeLineMap(one.f.dm, 1).result);
    QVERIFY(arrangeLineMap(two.f.dm, 1).result);
    QCOMPARE(one.files(), two.files());
}

void TestArrangeMap::nothingWrittenWhenNoMapFitsTheLimits()
{
    Town t;
    const QHash<QString, QByteArray> before = t.files();
    ArrangeOptions options;
    options.limits.maxWidth = options.limits.maxHeight = 20; // no map fits
    const ArrangedMap a = arrangeLineMap(t.f.dm, 1, options);
    QVERIFY(!a.result);
    QCOMPARE(a.lineMapId, -1);
    QVERIFY2(a.result.message().contains(QStringLiteral("nothing was written")), qPrintable(a.result.message()));
    QVERIFY2(a.result.message().contains(QStringLiteral("the largest allowed is 20 × 20 pixels")),
             qPrintable(a.result.message()));
    QCOMPARE(t.files(), before);
    QCOMPARE(t.f.dm.LineMapIDByName(QStringLiteral("Town (arranged)")), -1);
}

void TestArrangeMap::aSessionOfArrangingEditingAndDeleting()
{
    Town t;
    Tdm1 &dm = t.f.dm;
    const ArrangedMap first = arrangeLineMap(dm, 1);
    QVERIFY(first.result);
    // The user redraws a line of the arranged map: a step more at its end.
    {
        MapDocument doc(dm, first.lineMapId);
        QVERIFY(doc.load());
        SectionEditor editor(doc);
        QVERIFY(editor.openLine(3));
        editor.clickSection(int(editor.state().AktLineSections.size()) - 1);
        editor.startStop();
        QVERIFY(editor.step(180));
        QVERIFY(editor.save().ok);
    }
    QCOMPARE(problems(dm), QStringList());
    // Arranging the original again makes a second map; arranging the arranged map a third.
    const ArrangedMap second = arrangeLineMap(dm, 1);
    QVERIFY(second.result);
    QCOMPARE(second.name, QStringLiteral("Town (arranged 2)"));
    const ArrangedMap third = arrangeLineMap(dm, first.lineMapId);
    QVERIFY(third.result);
    QCOMPARE(third.name, QStringLiteral("Town (arranged) (arranged)"));
    QCOMPARE(problems(dm), QStringList());
    // Deleting the first leaves the others whole.
    QVERIFY(deleteLineMapNamed(dm, first.name));
    QCOMPARE(problems(dm), QStringList());
    QVERIFY(drawnPixels(dm, second.lineMapId) > 100);
    QVERIFY(drawnPixels(dm, third.lineMapId) > 100);
    // A name too long for a map is cut so that the tail fits.
    const QString longName(70, QLatin1Char('x'));
    QCOMPARE(arrangedMapName(dm, longName).size(), 64);
    QVERIFY(arrangedMapName(dm, longName).endsWith(QStringLiteral(" (arranged)")));
}

void TestArrangeMap::firstMapOfTheWholeNetwork()
{
    Town t;
    Tdm1 &dm = t.f.dm;
    // A bound no map fits: nothing written, and the message gives the bound.
    const QHash<QString, QByteArray> before = t.files();
    const Result small = drawFirstMap(dm, QStringLiteral("Imported map"), QSize(20, 20));
    QVERIFY(!small);
    QVERIFY2(small.message().contains(QStringLiteral("20 × 20")), qPrintable(small.message()));
    QCOMPARE(t.files(), before);

    QVERIFY(drawFirstMap(dm, QStringLiteral("Imported map"), QSize()));
    const int a = dm.LineMapIDByName(QStringLiteral("Imported map"));
    QVERIFY(a > 0);
    const Result second = drawFirstMap(dm, QStringLiteral("Imported map"), QSize(2000, 1500));
    QVERIFY2(second, qPrintable(second.message()));
    QVERIFY2(second.messages.join(QLatin1Char(' ')).contains(QStringLiteral("\"Imported map (2)\" was drawn")),
             qPrintable(second.message()));
    QVERIFY2(second.messages.join(QLatin1Char(' ')).contains(QStringLiteral("9 stations on")),
             qPrintable(second.message()));
    const int b = dm.LineMapIDByName(QStringLiteral("Imported map (2)"));
    TLineMapPrefs prefs;
    ReadLineMapPrefs(dm, b, prefs);
    QVERIFY(prefs.Width <= 2000 && prefs.Height <= 1500);
    QCOMPARE(problems(dm), QStringList());
    QVERIFY(drawnPixels(dm, a) > 100);
    QVERIFY(drawnPixels(dm, b) > 100);
}

void TestArrangeMap::anExpressLineStopsOnlyWhereItServes()
{
    // An express line along the trunk of lines 1 and 2 that serves only Hill and Airport: its
    // stretches run through Gate, Market and Harbour.
    Town t;
    Tdm1 &dm = t.f.dm;
    appendLine(dm, {4, QStringLiteral("X")});
    appendLineStation(dm, {4, 1, 1});
    appendLineStation(dm, {4, 2, 6});
    const QList<int> through{1, 3, 4, 5, 6};
    for (int i = 0; i + 1 < through.size(); ++i)
        appendLineEdge(dm, {4, through[i], through[i + 1]});
    layout::Input input;
    QVERIFY(layoutInputOfMap(dm, -1, ArrangeFrom::Geographic, input));
    const auto express =
        std::find_if(input.lines.begin(), input.lines.end(), [](const layout::Line &l) { return l.id == 4; });
    QVERIFY(express != input.lines.end());
    QCOMPARE(express->stations, (QList<int>{1, 6}));
    QCOMPARE(express->edges.size(), 4);

    const Result drawn = drawFirstMap(dm, QStringLiteral("Imported map"), QSize());
    QVERIFY2(drawn, qPrintable(drawn.message()));
    const int id = dm.LineMapIDByName(QStringLiteral("Imported map"));
    MapRows rows(dm);
    QVERIFY(rows.load(dm, id));
    QSet<int> stops;
    for (int r = 0; r < rows.stations.rowCount(); ++r)
        if (rows.stations.intValue(r, QStringLiteral("LineID")) == 4)
            stops.insert(rows.stations.intValue(r, QStringLiteral("StationID")));
    QCOMPARE(stops, (QSet<int>{1, 6}));
}

QTEST_MAIN(TestArrangeMap)
#include "tst_arrangemap.moc"
