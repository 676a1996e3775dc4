#include "../render/mapbuilder.h"
#include "linemap/editor/previewpainter.h"
#include "storage/linemaprows.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include <limits>

using namespace corvetta;

namespace {

const QColor kRed(200, 0, 0), kBlue(0, 0, 200), kGreen(0, 160, 0);

TLineMapPrefs basePrefs()
{
    TLineMapPrefs p;
    p.Width = 200;
    p.Height = 160;
    p.LineRasterWidth = 20;
    p.LineDrawWidth = 6;
    p.BackgroundColor = 0xffffff;
    p.LineTextPosStart = p.LineTextPosEnd = false;
    p.StationFont = {QStringLiteral("Arial"), 8};
    p.MultiStationFont = {QStringLiteral("Arial"), 8};
    for (auto &d : p.aStationDirectionPrefs)
        d = {ABOVE, 0, 0, DIRTOP, 0};
    return p;
}

// Two lines crossing at (100, 80): line 1 (red) across, line 2 (blue) down; a station of each
// line away from the crossing, and one of line 2 on line 1's redrawn course.
struct Map {
    test::Fixture f;
    test::MapBuilder b{f.dm};
    TLineMapPrefs prefs = basePrefs();

    Map()
    {
        b.line(1, QStringLiteral("Red"), {{20, 80}, {180, 80}}, kRed);
        b.line(2, QStringLiteral("Blue"), {{100, 20}, {100, 140}}, kBlue);
        b.station(1, QString());
        b.station(2, QString());
        b.place(1, 1, 40, 80);
        b.place(2, 2, 100, 40);
    }
    MapScene scene() const { return MapScene::build(f.dm, 1, prefs, b.rows); }
};

TLineSection section(int x1, int y1, int x2, int y2, int group = 1)
{
    TLineSection s;
    s.Group = group;
    s.StartX = x1;
    s.StartY = y1;
    s.EndX = x2;
    s.EndY = y2;
    s.updateMeasures();
    return s;
}

// Line 1 open, redrawn as an L from (20, 80) right to (100, 80) and down to (100, 120).
PreviewOverlay lineOneOpen()
{
    PreviewOverlay o;
    o.openLineId = 1;
    o.sections = {section(20, 80, 100, 80), section(100, 80, 100, 120)};
    o.sectionColors = {fromQColor(kRed), fromQColor(kRed)};
    o.lineColor = fromQColor(kRed);
    o.lineWidth = 6;
    return o;
}

QColor at(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y);
}

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

class TestPreviewPainter : public QObject {
    Q_OBJECT
private slots:
    // Without a line open the canvas is the stored map as the renderer draws it (the stations
    // come from a layer of their own: their soft edges may differ by a rounding step).
    void noLineOpenIsTheStoredMap()
    {
        Map m;
        PreviewPainter p(m.scene());
        RenderSettings s;
        s.show = kEditorDefaultShow;
        QCOMPARE(p.frame().size(), QSize(200, 160));
        QVERIFY(largestDifference(p.frame(), renderSceneImage(m.scene(), s)) <= 2);
        QCOMPARE(p.mapImage(), renderSceneImage(m.scene(), s));
    }

    // The open line is drawn from its working copy, over the other lines, under their
    // stations; its own stored course and stations are gone.
    void openLineReplacesItsStoredDrawing()
    {
        Map m;
        PreviewPainter p(m.scene());
        QCOMPARE(at(p.frame(), 100, 70), kBlue); // stored: line 2 crosses over line 1
        p.setOverlay(lineOneOpen());
        const QImage &img = p.frame();
        QCOMPARE(at(img, 100, 80), kRed);              // the open line lies over the other lines
        QCOMPARE(at(img, 100, 110), kRed);             // its new section
        QCOMPARE(at(img, 160, 80), QColor(Qt::white)); // its stored section is gone
        QCOMPARE(at(img, 40, 80), kRed);               // its stored station is not drawn
        QCOMPARE(at(img, 100, 40), QColor(Qt::white)); // the other line's station lies on top
    }

    void sectionColoursRunAndMarkers()
    {
        Map m;
        PreviewPainter p(m.scene());
        PreviewOverlay o = lineOneOpen();
        o.sectionColors[1] = fromQColor(kGreen); // the contrast colour of an unselected section
        o.hasRun = true;
        o.runStart = {100, 120};
        o.runEnd = {160, 120};
        o.markers = {{20, 80}};
        o.markerHalfSize = 5;
        p.setOverlay(o);
        const QImage &img = p.frame();
        QCOMPARE(at(img, 60, 80), kRed);
        QCOMPARE(at(img, 100, 100), kGreen);
        QCOMPARE(at(img, 140, 120), kRed); // the run in the line's pen
        // The marker: black outline, red inside, from p − m to p + m − 1.
        QCOMPARE(at(img, 20, 80), QColor(Qt::red));
        QCOMPARE(at(img, 15, 75), QColor(Qt::black));
        QCOMPARE(at(img, 24, 84), QColor(Qt::black));
        QVERIFY(at(img, 25, 85) != QColor(Qt::black));
    }

    // A step redraws only over the cached layers; every way of getting to a state draws what a
    // painter starting afresh from that state draws.
    void cachedLayersDrawWhatAFreshPainterDraws()
    {
        Map m;
        PreviewPainter p(m.scene());
        p.frame();
        PreviewOverlay o = lineOneOpen();
        p.setOverlay(o);
        p.frame();
        QVERIFY(p.layersValid());

        PreviewCursor c{true, {100, 120}, 0, false, 8};
        p.setCursor(c);
        o.hasRun = true;
        o.runStart = {100, 120};
        o.runEnd = {140, 120};
        p.setOverlay(o);
        QVERIFY(p.layersValid()); // a drawing step keeps the layers
        c.pos = {140, 120};
        p.setCursor(c);
        p.frame();
        c.pos = {160, 120};
        c.color = 0x0000ff;
        QVERIFY(!p.setCursor(c).isEmpty()); // moved by inverting on the drawn frame

        const auto fresh = [&](TShowElements show) {
            PreviewPainter q(m.scene());
            q.setShow(show);
            q.setOverlay(o);
            q.setCursor(c);
            return q.frame();
        };
        QCOMPARE(p.frame(), fresh(kEditorDefaultShow));

        p.setShow(kEditorDefaultShow | SHOW_RASTER);
        QVERIFY(!p.layersValid());
        QCOMPARE(p.frame(), fresh(kEditorDefaultShow | SHOW_RASTER));
        p.setShow(SHOW_LINES);
        QCOMPARE(p.frame(), fresh(SHOW_LINES));

        // Closing the line brings back its stored drawing.
        p.setShow(kEditorDefaultShow);
        p.setCursor(PreviewCursor());
        p.setOverlay(PreviewOverlay());
        QVERIFY(!p.layersValid());
        PreviewPainter q(m.scene());
        QCOMPARE(p.frame(), q.frame());
    }

    void cursor_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("black inverts white") << QColor(Qt::white) << 0 << QColor(Qt::black);
        QTest::newRow("black inverts black") << QColor(Qt::black) << 0 << QColor(Qt::white);
        QTest::newRow("red over white") << QColor(Qt::white) << 0x0000ff << QColor(Qt::red);
    }
    void cursor()
    {
        QFETCH(QColor, background);
        QFETCH(int, color);
        QFETCH(QColor, shown);
        QImage img(60, 60, QImage::Format_RGB32);
        img.fill(background);
        const QImage before = img;
        const PreviewCursor c{true, {30, 30}, color, false, 8};
        drawInvertingCursor(img, c);
        QCOMPARE(at(img, 30, 30), shown); // where the legs cross, inverted once
        QCOMPARE(at(img, 38, 30), shown); // legs of 8 pixels
        QCOMPARE(at(img, 30, 22), shown);
        QCOMPARE(at(img, 31, 31), shown); // three pixels wide
        QCOMPARE(at(img, 41, 30), background);
        QCOMPARE(at(img, 34, 34), background);
        drawInvertingCursor(img, c);
        QCOMPARE(img, before); // drawing it again takes it away
    }

    void diagonalAndScaledCursor()
    {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        drawInvertingCursor(img, {true, {50, 50}, 0, true, 6});
        QCOMPARE(at(img, 56, 56), QColor(Qt::black));
        QCOMPARE(at(img, 44, 56), QColor(Qt::black));
        QCOMPARE(at(img, 56, 50), QColor(Qt::white));
        img.fill(Qt::white);
        // Four times its size, for a view showing the map at a quarter.
        const PreviewCursor c{true, {50, 50}, 0, false, 8};
        drawInvertingCursor(img, c, 4.0);
        QCOMPARE(at(img, 82, 50), QColor(Qt::black));
        QCOMPARE(at(img, 50, 55), QColor(Qt::black));
        QVERIFY(PreviewPainter::cursorBounds(c, 4.0).contains(QRect(18, 44, 65, 13)));
    }

    // While the direction question is asked, the first and last station names stand in red at
    // the line's ends; the answer takes them away.
    void swapHint()
    {
        Map m;
        PreviewPainter p(m.scene());
        PreviewOverlay o = lineOneOpen();
        p.setOverlay(o);
        const QImage without = p.frame();
        o.swapHint = SwapQuestion{QStringLiteral("First"), {20, 100}, QStringLiteral("Last"), {120, 130}};
        p.setOverlay(o);
        const QImage with = p.frame();
        const auto redIn = [](const QImage &img, const QRect &r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
                }
            return n;
        };
        const QSize first = Canvas::textExtent(QStringLiteral("First"), swapHintFont(m.prefs));
        const QSize last = Canvas::textExtent(QStringLiteral("Last"), swapHintFont(m.prefs));
        QCOMPARE(swapHintFont(m.prefs).pointSize, 10);
        QCOMPARE(redIn(without, QRect(QPoint(20, 100), first)), 0);
        QVERIFY(redIn(with, QRect(QPoint(20, 100), first)) > 10);
        QVERIFY(redIn(with, QRect(QPoint(120, 130), last)) > 10);
        QCOMPARE(redIn(with, QRect(QPoint(20, 100) - QPoint(0, first.height()), first)), 0); // below the point
        o.swapHint.reset();
        p.setOverlay(o);
        QCOMPARE(p.frame(), without);
    }

    // Station texts, transfer station texts and line labels changed while a page is open are
    // drawn as a painter given the changed rows from the start draws them; rows that did not
    // change keep the layers.
    void textRowsRedrawWhatTheyTouch()
    {
        Map m;
        m.b.station(3, QStringLiteral("Kreuz"));
        m.b.place(1, 3, 100, 80);
        m.b.place(2, 3, 100, 80);
        m.f.dm.cdsStations.clear();
        m.b.station(1, QStringLiteral("Anger"));
        m.b.station(2, QStringLiteral("Berg"));
        m.b.station(3, QStringLiteral("Kreuz"));
        // The transfer station page: no line open.
        PreviewOverlay o;
        PreviewPainter p(m.scene());
        p.setTextRows(m.f.dm, m.b.rows);
        const auto fresh = [&] {
            PreviewPainter q(m.scene());
            q.setOverlay(o);
            return q.frame();
        };
        QImage last = p.frame();
        QCOMPARE(last, fresh());
        p.setTextRows(m.f.dm, m.b.rows);
        QVERIFY(p.frameValid());

        const auto changedTo = [&](const char *what) {
            p.setTextRows(m.f.dm, m.b.rows);
            const QImage now = p.frame();
            QVERIFY2(now != last, what);
            QVERIFY2(now == fresh(), what);
            last = now;
        };
        // The transfer station's name moves to its left.
        appendLineMapMultiStationPrefs(m.b.rows.multiStationPrefs, {.StationID = 3, .Position = 4, .TextDirection = 2});
        changedTo("transfer text");

        // The station page of line 1: its station name goes below the line.
        o = lineOneOpen();
        o.stations = {{1, 1, 1, 40, 80}};
        p.setOverlay(o);
        last = p.frame();
        appendLineMapStationPrefs(m.b.rows.stationPrefs, {.LineID = 1, .IDType = 0, .IDValue = 1, .Position = BELOW});
        changedTo("station text");
        // A name of another line, in the cached station layer, goes to the other side.
        appendLineMapStationPrefs(m.b.rows.stationPrefs, {.LineID = 2, .IDType = 0, .IDValue = 2, .Position = BELOW});
        changedTo("station text of another line");
        // Labels: the other line's (in the cached layer) and the open line's.
        m.b.labelVisible(2, true, false);
        changedTo("label of another line");
        m.b.labelVisible(1, false, true);
        changedTo("label of the open line");
        p.setTextRows(m.f.dm, m.b.rows);
        QVERIFY(p.frameValid());
    }

    // A background picture that cannot be read leaves the background colour and says why.
    void unreadablePicture()
    {
        Map m;
        m.f.write(QStringLiteral("bad.jpg"), "not a picture");
        m.prefs.BackgroundImageOn = true;
        m.prefs.BackgroundImage = m.f.path(QStringLiteral("bad.jpg"));
        PreviewPainter p(m.scene());
        QCOMPARE(at(p.frame(), 5, 5), QColor(Qt::white));
        QCOMPARE(at(p.frame(), 60, 80), kRed);
        QVERIFY(!p.pictureError().isEmpty());
    }

    void mapSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("says");
        const QString damaged =
            QStringLiteral("The line map Town cannot be edited: its size of %1 × %2 pixels is damaged.");
        const QString tooLarge = QStringLiteral("The line map Town cannot be edited: at %1 × %2 pixels it is too large "
                                                "(a map has at most 10000 pixels a side and 50000000 pixels in all).");
        QTest::newRow("largest side") << 10000 << 5000 << true << QString();
        QTest::newRow("large, within the limit") << 7000 << 7000 << true << QString();
        QTest::newRow("no width") << 0 << 300 << false << damaged;
        QTest::newRow("negative height") << 300 << -20 << false << damaged;
        QTest::newRow("too many pixels") << 10000 << 10000 << false << tooLarge;
        QTest::newRow("a side too long") << 10001 << 100 << false << tooLarge;
        QTest::newRow("at the integer limit") << std::numeric_limits<int>::max() << 2 << false << tooLarge;
    }
    // A damaged or too large map size is refused before the editor tries to hold pictures of it.
    void mapSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, editable);
        QFETCH(QString, says);
        const QString problem = editorMapSizeProblem(QStringLiteral("Town"), width, height);
        QCOMPARE(problem.isEmpty(), editable);
        if (!editable)
            QCOMPARE(problem, says.arg(width).arg(height));
    }

    void mapImageFile()
    {
        test::Fixture f;
        QImage img(120, 90, QImage::Format_RGB32);
        img.fill(Qt::red);
        const Result r = SaveLineMapImage(img, f.dir.path(), 7);
        QVERIFY2(r.ok, qPrintable(r.message()));
        QCOMPARE(lineMapImagePath(f.dir.path(), 7), f.path(QStringLiteral("images/line_map_7.jpg")));
        QImageReader reader(f.path(QStringLiteral("images/line_map_7.jpg")));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(120, 90));

        // A file standing where the folder belongs: reported, nothing else written.
        test::Fixture g;
        g.write(QStringLiteral("images"), "x");
        const Result bad = SaveLineMapImage(img, g.dir.path(), 7);
        QVERIFY(!bad.ok);
        QCOMPARE(bad.messages,
                 QStringList{QStringLiteral("Error saving the file %1: Not a directory")
                                 .arg(QDir::toNativeSeparators(g.path(QStringLiteral("images/line_map_7.jpg"))))});
        QCOMPARE(g.read(QStringLiteral("images")), QByteArray("x"));
    }
};

QTEST_MAIN(TestPreviewPainter)
#include "tst_previewpainter.moc"
