/*
 * Runs the render command-line verb in this process against a small saved project and checks the
 * files it writes and the errors it reports. RenderProject saves one map of 2400 × 1000 with a
 * single level line across its middle. The picture's size and the colour of its middle pixel
 * therefore show how the size options and --show were applied. setMapPref overwrites one
 * preference of map 1 on disk, for damaged sizes and for hostile names. render captures only
 * standard error, because the verb's result is the output file. Every failure case also checks
 * that no output file is left behind.
 */
#include "app/commandline.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryFile>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <limits>
#include <unistd.h>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A project on disk with one map "Netz" (ID 1) of 2400 × 1000: a line across it with two
// stations.
struct RenderProject : Fixture {
    RenderProject()
    {
        openEmpty();
        dm.WriteProjectHeader();
        // The .value of each result is used as the new ID without checking whether the call
        // succeeded.
        const int a = dm.AddStation(QStringLiteral("Anger")).value;
        const int b = dm.AddStation(QStringLiteral("Bahnhof")).value;
        const int line = dm.AddLine(QStringLiteral("U1")).value;
        // The line's stations are given by name, in order: Anger first, then Bahnhof.
        dm.ReplaceLineStations(line, {QStringLiteral("Anger"), QStringLiteral("Bahnhof")});
        const int map = dm.AddLineMap(QStringLiteral("Netz")).value;
        TLineMapPrefs prefs;
        prefs.Width = 2400;
        prefs.Height = 1000;
        prefs.LineDefaultColor = false; // a black line, whatever the project's default
        prefs.LineDrawWidth = 8;
        prefs.StationFont.size = 10;
        AppendLineMapPrefs(dm, map, prefs);
        appendLineMapLine(dm, {.LineMapID = map, .LineID = line});
        // The section runs from (40, 500) to (2360, 500), level at half the map's height. So the
        // middle pixel of any picture of the whole map lies on the line.
        appendLineMapLineSection(dm, {map, line, 1, 1, 0, 40, 500, 2360, 500, 90});
        dm.saveLineMapLines();
        dm.saveLineMapLineSections();
        // One station at each end of the section, at the same points the section starts and ends.
        appendLineMapStation(dm, {line, 1, a, 40, 500});
        appendLineMapStation(dm, {line, 1, b, 2360, 500});
        dm.saveLineMapStations(map);
    }
};

// Sets one field of the map's preference record and writes line_map_prefs.ptf.
void setMapPref(Tdm1 &dm, const char *field, const QVariant &value)
{
    // Finds map 1's record through the idxMapID index. Each call saves the whole preference table
    // again, so two calls in a row keep both changes.
    const int r = dm.cdsLineMapPrefs.find(QStringLiteral("idxMapID"), {1});
    QVERIFY(r >= 0);
    QVERIFY(dm.cdsLineMapPrefs.setValue(r, QLatin1String(field), value));
    QVERIFY(dm.saveLineMapPrefs());
}

struct VerbResult {
    int exitCode = 0;
    QString err;
};

// Runs the verb in this process with its standard error caught in a file.
VerbResult render(const QStringList &args)
{
    QTemporaryFile capture;
    if (!capture.open())
        qFatal("no temporary file");
    fflush(stderr);
    // Same redirection as in the layout test, but for standard error only: flush, swap the
    // descriptor, run, flush, restore.
    const int saved = dup(fileno(stderr));
    dup2(capture.handle(), fileno(stderr));
    VerbResult r;
    r.exitCode = runRenderVerb(args);
    fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    capture.seek(0);
    r.err = QString::fromUtf8(capture.readAll());
    return r;
}

} // namespace

class TstVerbRender : public QObject {
    Q_OBJECT
private slots:
    void writesEveryFormat_data();
    void writesEveryFormat();
    void sizeAndShowOptions_data();
    void sizeAndShowOptions();
    void failures_data();
    void failures();
    void damagedSizesAreRefused_data();
    void damagedSizesAreRefused();
    void svgTextsAreEscaped_data();
    void svgTextsAreEscaped();
};

void TstVerbRender::writesEveryFormat_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("signature");
    // The output format follows the file's extension, and each row checks the first bytes of the
    // written file.
    QTest::newRow("png") << "map.png" << QByteArray("\x89PNG");
    QTest::newRow("jpeg") << "map.jpeg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("bmp") << "map.bmp" << QByteArray("BM");
    QTest::newRow("svg") << "map.svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "map.pdf" << QByteArray("%PDF");
}

void TstVerbRender::writesEveryFormat()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, signature);
    RenderProject p;
    const VerbResult r = render({p.path("test.ppr"), "--map", "Netz", "-o", p.path(fileName)});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(p.read(fileName).startsWith(signature));
    // The SVG is written at the fitted size too: 1200 wide, half of the map's 2400.
    if (fileName.endsWith("svg"))
        QVERIFY(p.read(fileName).contains("width=\"1200"));
}

void TstVerbRender::sizeAndShowOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("middle"); // the middle of the line
    // Without a size option, the 2400 × 1000 map is brought down to 1200 × 500. --zoom is a
    // percentage of the map's size, so 25 gives 600 × 250. --width or --height keeps the ratio
    // 2.4, so a width of 240 gives a height of 100.
    QTest::newRow("fitted by default") << QStringList{"--map", "Netz"} << QSize(1200, 500) << QColor(Qt::black);
    QTest::newRow("map by ID") << QStringList{"--map", "1"} << QSize(1200, 500) << QColor(Qt::black);
    QTest::newRow("zoom") << QStringList{"--map", "Netz", "--zoom", "25"} << QSize(600, 250) << QColor(Qt::black);
    QTest::newRow("width") << QStringList{"--map=Netz", "--width=240"} << QSize(240, 100) << QColor(Qt::black);
    QTest::newRow("height") << QStringList{"--map", "Netz", "--height", "100"} << QSize(240, 100) << QColor(Qt::black);
    // Leaving lines out of --show leaves the middle white, so that pixel shows whether lines were
    // drawn.
    QTest::newRow("without lines") << QStringList{"--map", "Netz", "--show", "stations,transfers"} << QSize(1200, 500)
                                   << QColor(Qt::white);
    // Files are not bound to the window's view: larger than a screen, for print.
    QTest::newRow("twice the screen") << QStringList{"--map", "Netz", "--width", "3000"} << QSize(3000, 1250)
                                      << QColor(Qt::black);
    // 150 % gives 3600 × 1500, above the 1200 × 500 fitted size.
    QTest::newRow("zoom beyond the view")
        << QStringList{"--map", "Netz", "--zoom", "150"} << QSize(3600, 1500) << QColor(Qt::black);
}

void TstVerbRender::sizeAndShowOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QSize, size);
    QFETCH(QColor, middle);
    RenderProject p;
    const VerbResult r = render(QStringList{p.path("test.ppr"), "-o", p.path("map.png")} + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QImage image(p.path("map.png"));
    QCOMPARE(image.size(), size);
    // The middle pixel lies on the line, between the stations at x 40 and x 2360, in every picture
    // size.
    QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2), middle);
}

void TstVerbRender::failures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown map") << QStringList{"--map", "Stadt"} << "map.png"
                                 << "the project has no line map \"Stadt\"";
    QTest::newRow("unknown map ID") << QStringList{"--map", "7"} << "map.png"
                                    << "no line map \"7\"";
    // 16385 is one above the limit. The height then follows as 16385 / 2.4 = 6827.08, shown as
    // 6827.
    QTest::newRow("picture too wide") << QStringList{"--map", "Netz", "--width", "16385"} << "map.png"
                                      << "A PNG picture can be at most 16,384 pixel wide and high; at this size it "
                                         "would be 16385 x 6827 pixel. Choose a smaller size, or save as SVG or PDF";
    // A zoom of 700 gives 16800 × 7000, which is over the same limit for JPEG.
    QTest::newRow("picture zoom too large") << QStringList{"--map", "Netz", "--zoom", "700"} << "map.jpg"
                                            << "A JPEG picture can be at most 16,384 pixel";
    // A zoom of 50000 gives 1,200,000 × 500,000, over the PDF limit.
    QTest::newRow("drawing too large") << QStringList{"--map", "Netz", "--zoom", "50000"} << "map.pdf"
                                       << "A PDF drawing can be at most 1,000,000 pixel wide and high";
    QTest::newRow("zoom of nothing") << QStringList{"--map", "Netz", "--zoom", "0"} << "map.png"
                                     << "Value too small";
    QTest::newRow("zoom not a number") << QStringList{"--map", "Netz", "--zoom", "big"} << "map.png"
                                       << "--zoom needs a number";
    QTest::newRow("two sizes") << QStringList{"--map", "Netz", "--zoom", "20", "--width", "300"} << "map.png"
                               << "give only one of --zoom, --width and --height";
    QTest::newRow("unknown element") << QStringList{"--map", "Netz", "--show", "lines,trams"} << "map.png"
                                     << "not \"trams\"";
    // An extension with no output format fails only at saving, with the file named in the message.
    QTest::newRow("unknown format") << QStringList{"--map", "Netz"} << "map.tif"
                                    << "The file map.tif was not saved";
    QTest::newRow("background not a picture") << QStringList{"--map", "Netz", "--background", "notes.txt"} << "map.png"
                                              << "must be a .bmp, .jpg, .jpeg or .gif file";
    // A leading '@' marks a file in the project folder; failures() replaces it with the full path.
    // broken.jpg holds text, not a picture.
    QTest::newRow("background unreadable") << QStringList{"--map", "Netz", "--background", "@broken.jpg"} << "map.png"
                                           << "broken.jpg";
    QTest::newRow("no map") << QStringList{} << "map.png"
                            << "no map given";
}

void TstVerbRender::failures()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, message);
    RenderProject p;
    // Written for every row, so the "@broken.jpg" row finds a file that exists but cannot be read
    // as a picture.
    p.write("broken.jpg", "this is no picture");
    for (QString &o : options)
        if (o.startsWith('@'))
            o = p.path(o.mid(1));
    const VerbResult r = render(QStringList{p.path("test.ppr"), "-o", p.path(output)} + options);
    // Any nonzero exit code passes here; the message is matched as a substring of standard error.
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A failed render must not leave a partial or empty output file behind.
    QVERIFY(!QFile::exists(p.path(output)));
}

void TstVerbRender::damagedSizesAreRefused_data()
{
    QTest::addColumn<int>("width"); // of the map, as a damaged line_map_prefs.ptf may hold it
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    const int max = std::numeric_limits<int>::max();
    // At a width of 2147483647, fitting to 1200 wide gives a height of 1000 × 1200 / 2147483647 ≈
    // 0.00056, which rounds to 0. The zoom prints as 0 %, and the map is refused instead of being
    // drawn empty.
    QTest::newRow("width at the integer limit")
        << max << 1000 << QStringList{}
        << "The line map Netz cannot be drawn: brought down from 2147483647 x 1000 to at most 1200 pixel, it would be "
           "1200 x 0 pixel at a zoom of 0 %.";
    // With --zoom or --width given, the expected message still reports the fitted 0 × 1200 size.
    QTest::newRow("height at the integer limit, zoom given")
        << 1000 << max << QStringList{"--zoom", "50"} << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    QTest::newRow("both at the integer limit, width given")
        << max << max << QStringList{"--width", "600"} << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    // 1e308 percent is far beyond any integer size, yet the test expects the ordinary picture-size
    // limit as the error.
    QTest::newRow("zoom beyond every number")
        << 2400 << 1000 << QStringList{"--zoom", "1e308"} << "A PNG picture can be at most 16,384 pixel";
    // 0.0004 % and a height of 0.4 both round to zero and are expected to be refused like a zoom
    // of 0.
    QTest::newRow("zoom that rounds to 0") << 2400 << 1000 << QStringList{"--zoom", "0.0004"} << "Value too small";
    QTest::newRow("height that rounds to 0") << 2400 << 1000 << QStringList{"--height", "0.4"} << "Value too small";
    // A width that fits no 64-bit integer is still expected to be reported as a too-large picture,
    // with the sizes the message shows.
    QTest::newRow("width beyond 64 bits") << 2400 << 1000 << QStringList{"--width", "99999999999999999999999"}
                                          << "at this size it would be 1073741824 x 1073741824 pixel";
}

void TstVerbRender::damagedSizesAreRefused()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    RenderProject p;
    // Width and height are written one after the other; each call saves the table, so the verb
    // sees both.
    setMapPref(p.dm, "Width", width);
    setMapPref(p.dm, "Height", height);
    const VerbResult r = render(QStringList{p.path("test.ppr"), "--map", "Netz", "-o", p.path("map.png")} + options);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(p.path("map.png")));
}

void TstVerbRender::svgTextsAreEscaped_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    // The texts hold an ampersand, markup and both kinds of quote, a closing title tag followed by
    // a script, and a quote that ends an attribute and adds an event handler.
    const QStringList texts = {"Bus & Tram", "<b>a</b> \"double\" 'single'", "</title><script>alert(1)</script>",
                               "x\" onload=\"alert(1)"};
    for (const char *place : {"map name", "station name", "line name", "font name"})
        for (const QString &text : texts)
            QTest::addRow("%s %s", place, qPrintable(text)) << QString::fromLatin1(place) << text;
}

// Every text of a project that reaches an SVG file (names, fonts) comes out as text: the
// file is well-formed XML, holds no script and no event attribute, and the title and the
// drawn names say the texts as they are.
void TstVerbRender::svgTextsAreEscaped()
{
    QFETCH(QString, place);
    QFETCH(QString, text);
    RenderProject p;
    QString map = QStringLiteral("Netz");
    // A renamed map is then addressed by its new name, and the SVG title must read exactly that
    // name.
    if (place == "map name") {
        QVERIFY(p.dm.RenameLineMap(map, text));
        map = text;
    } else if (place == "station name") {
        QVERIFY(p.dm.RenameStation(QStringLiteral("Anger"), text));
    } else if (place == "line name") {
        QVERIFY(p.dm.RenameLine(QStringLiteral("U1"), text));
        // Turns on the line text at the line's start, with a size, so that the line's name is
        // drawn and can be found among the texts.
        setMapPref(p.dm, "LineTextPosStart", true);
        setMapPref(p.dm, "LineTextFontSize", 10);
    } else {
        // The same text goes into all three font fields. For fonts, only the XML structure is
        // checked, not the drawn texts.
        setMapPref(p.dm, "StationFontName", text);
        setMapPref(p.dm, "LineTextFontName", text);
        setMapPref(p.dm, "MultiStationFontName", text);
    }
    const VerbResult r = render({p.path("test.ppr"), "--map", map, "-o", p.path("map.svg")});
    QCOMPARE(r.exitCode, 0);

    QXmlStreamReader xml(p.read("map.svg"));
    QStringList faults, drawn;
    QString title;
    while (!xml.atEnd()) {
        // Only start elements matter: each is checked for a script name and for attributes
        // starting with "on", both without regard to case.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name().compare(QLatin1String("script"), Qt::CaseInsensitive) == 0)
            faults.append(QStringLiteral("a script element"));
        for (const QXmlStreamAttribute &a : xml.attributes())
            if (a.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive))
                faults.append(QStringLiteral("the attribute ") + a.name().toString());
        // title.isNull keeps only the first title; readElementText moves past the element, so its
        // children are not visited on their own.
        if (xml.name() == QLatin1String("title") && title.isNull())
            title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("text"))
            drawn.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    // After a parse error the title read may be partial, so it is compared only when the whole
    // file parsed.
    if (xml.hasError())
        faults.append(QStringLiteral("not well-formed: ") + xml.errorString());
    else if (title != map)
        faults.append(QStringLiteral("the title reads ") + title);
    // Only station and line names must appear among the drawn texts, after trimming surrounding
    // whitespace.
    if ((place == "station name" || place == "line name") && !drawn.contains(text))
        faults.append(QStringLiteral("the texts drawn are ") + drawn.join(QStringLiteral(" | ")));
    // Every fault found is reported together in one failure message.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstVerbRender)
#include "tst_verb_render.moc"
