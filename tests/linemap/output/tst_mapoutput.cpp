/*
 * Checks the map output helpers with data-driven QtTest slots: fitting a map into the 1200 pixel
 * view, typed zoom, width and height entries, status and memory texts, output format and file name
 * choice, and per-format file size limits. QtTest runs each x_data slot to fill a table of named
 * rows, then calls the matching x slot once per row, which reads columns by name with QFETCH and
 * compares them with QTEST. Slots share no state; where a current size is needed it is rebuilt
 * with fittingZoom. Texts are checked under an explicit en_US locale so separators stay fixed.
 */
#include "linemap/output/mapoutput.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace corvetta;

// Each test slot is paired with a _data slot of the same stem, which QtTest uses to find its row
// table; renaming one without the other leaves the test without data.
class TstMapOutput : public QObject {
    Q_OBJECT
private slots:
    void fitting_data();
    void fitting();
    void damagedSizes_data();
    void damagedSizes();
    void entries_data();
    void entries();
    void statusTexts_data();
    void statusTexts();
    void formats_data();
    void formats();
    void savedFileName_data();
    void savedFileName();
    void fileSizes_data();
    void fileSizes();
    void memoryCheck_data();
    void memoryCheck();
};

// Expected sizes assume a 1200 pixel limit on the longer side; maps already inside it keep zoom
// 1.0.
void TstMapOutput::fitting_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("small map at 100 %") << 1000 << 800 << 1.0 << 1000 << 800;
    QTest::newRow("exactly the limit") << 1200 << 1200 << 1.0 << 1200 << 1200;
    QTest::newRow("wide") << 2400 << 1000 << 0.5 << 1200 << 500;
    QTest::newRow("tall") << 1000 << 3000 << 0.4 << 400 << 1200;
    // 1200/3600 gives a zoom shown to three decimals as 0.333, yet the expected width stays 1200,
    // not 3600 × 0.333 = 1198.8, and the height is 100 × 0.333 = 33.3 cut to 33.
    QTest::newRow("three decimals") << 3600 << 100 << 0.333 << 1200 << 33;
}

void TstMapOutput::fitting()
{
    QFETCH(int, w);
    QFETCH(int, h);
    const ZoomedSize z = fittingZoom(w, h);
    QTEST(z.zoom, "zoom");
    QTEST(z.width, "width");
    QTEST(z.height, "height");
}

void TstMapOutput::damagedSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("problem"); // the end of the message, empty when the map can be drawn
    // Rows at INT_MAX check that the fitted size ends as 0 pixel in the message rather than
    // overflowing into a wrong size.
    const int max = std::numeric_limits<int>::max();
    QTest::newRow("wide at the integer limit") << max << 1000
                                               << "2147483647 x 1000 to at most 1200 pixel, it would be "
                                                  "1200 x 0 pixel at a zoom of 0 %.";
    QTest::newRow("tall at the integer limit") << 1000 << max << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    QTest::newRow("both at the integer limit") << max << max << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    // 1200/2400000 is 0.05 %, which the message rounds to 0 %, and 1000 × 0.0005 = 0.5 pixel
    // leaves no height.
    QTest::newRow("zoom rounds to 0") << 2400000 << 1000 << "it would be 1200 x 0 pixel at a zoom of 0 %.";
    // 1200/2000000 is 0.06 %, shown as 0.1 %, but 100 × 0.0006 = 0.06 pixel still gives a height
    // of 0.
    QTest::newRow("smallest zoom, no height") << 2000000 << 100 << "it would be 1200 x 0 pixel at a zoom of 0.1 %.";
    // The same zoom on a 2000 pixel height gives 1.2, so 1 pixel, and the map counts as drawable.
    QTest::newRow("smallest zoom with a picture") << 2000000 << 2000 << "";
    QTest::newRow("ordinary map") << 2400 << 1000 << "";
}

void TstMapOutput::damagedSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, problem);
    // Only the start and end of the message are checked, so the middle text can change without
    // breaking this test.
    const QString message = fittedSizeProblem(QStringLiteral("Netz"), w, h);
    if (problem.isEmpty()) {
        QCOMPARE(message, QString());
        return;
    }
    QVERIFY2(message.startsWith(QStringLiteral("The line map Netz cannot be drawn: brought down from ")),
             qPrintable(message));
    QVERIFY2(message.endsWith(problem), qPrintable(message));
}

void TstMapOutput::entries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The map is 2400 × 1000, opened at 50 % (1200 × 500).
    QTest::newRow("zoom unchanged") << "zoom"
                                    << "50" << int(SizeEntry::Unchanged) << "" << 0 << 0;
    // An empty field is its own outcome, neither refused nor accepted, and carries no message or
    // size.
    QTest::newRow("zoom emptied") << "zoom"
                                  << "" << int(SizeEntry::Empty) << "" << 0 << 0;
    // 100 % of 2400 × 1000 would be 2400 pixel wide, over the 1200 limit, so it is refused with
    // the limit message.
    QTest::newRow("zoom 100 too large") << "zoom"
                                        << "100" << int(SizeEntry::Refused)
                                        << "Value above the allowed maximum of 1200 Pixel width and height" << 0 << 0;
    QTest::newRow("zoom 25") << "zoom"
                             << "25" << int(SizeEntry::Accepted) << "" << 600 << 250;
    QTest::newRow("width 600") << "width"
                               << "600" << int(SizeEntry::Accepted) << "" << 600 << 250;
    QTest::newRow("width too large") << "width"
                                     << "1300" << int(SizeEntry::Refused) << "Maximum allowed is 1200 Pixel" << 0 << 0;
    QTest::newRow("height 250") << "height"
                                << "250" << int(SizeEntry::Accepted) << "" << 600 << 250;
    QTest::newRow("height unchanged") << "height"
                                      << "500" << int(SizeEntry::Unchanged) << "" << 0 << 0;
    // Numbers beyond any integer are refused by the limits, not wrapped into a small size.
    QTest::newRow("zoom beyond every integer")
        << "zoom"
        << "1e300" << int(SizeEntry::Refused) << "Value above the allowed maximum of 1200 Pixel width and height" << 0
        << 0;
    QTest::newRow("width beyond every integer")
        << "width"
        << "1e300" << int(SizeEntry::Refused) << "Maximum allowed is 1200 Pixel" << 0 << 0;
    QTest::newRow("height beyond 64 bits")
        << "height"
        << "99999999999999999999999" << int(SizeEntry::Refused) << "Maximum allowed is 1200 Pixel" << 0 << 0;
}

void TstMapOutput::entries()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    // fittingZoom(2400, 1000) gives 50 %, 1200 × 500, the base against which Unchanged is judged.
    const ZoomedSize current = fittingZoom(2400, 1000);
    SizeEntry e;
    if (field == "zoom")
        e = enterZoomPercent(text, current, 2400, 1000);
    else if (field == "width")
        e = enterWidth(text, current, 2400, 1000);
    else
        e = enterHeight(text, current, 2400, 1000);
    QTEST(int(e.outcome), "outcome");
    QTEST(e.message, "message");
    // Sizes are compared only for accepted rows; for other outcomes the row's 0 × 0 is not
    // checked.
    if (e.outcome == SizeEntry::Accepted) {
        QTEST(e.size.width, "width");
        QTEST(e.size.height, "height");
    }
}

void TstMapOutput::statusTexts_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("storage");
    // Storage uses 4 bytes a pixel: 800,000 × 4 = 3,200,000 bytes, divided by 1,048,576 gives 3.05
    // MB.
    QTest::newRow("1000 x 800") << 1000 << 800 << "Image size: 800,000 pixel"
                                << "Storage location (display/clipboard): 3.05 MB";
    QTest::newRow("bytes") << 10 << 10 << "Image size: 100 pixel"
                           << "Storage location (display/clipboard): 400 Bytes";
    // 16 × 16 × 4 = 1024 bytes, the exact point where the text switches from Bytes to 1 KB.
    QTest::newRow("kilobytes") << 16 << 16 << "Image size: 256 pixel"
                               << "Storage location (display/clipboard): 1 KB";
}

void TstMapOutput::statusTexts()
{
    QFETCH(int, w);
    QFETCH(int, h);
    // Fixing the locale keeps the expected separators independent of the machine running the test.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTEST(imageSizeStatus(w, h, english), "size");
    QTEST(storageStatus(w, h, english), "storage");
    // A German user sees German thousands separators.
    QCOMPARE(imageSizeStatus(1000, 800, QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("Image size: 800.000 pixel"));
}

void TstMapOutput::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    // The extension is matched without regard to case and any directory part is ignored.
    QTest::newRow("jpg") << "a/map.JPG" << int(OutputFormat::Jpeg);
    QTest::newRow("jpeg") << "map.jpeg" << int(OutputFormat::Jpeg);
    QTest::newRow("bmp") << "map.bmp" << int(OutputFormat::Bmp);
    QTest::newRow("png") << "map.png" << int(OutputFormat::Png);
    QTest::newRow("svg") << "map.svg" << int(OutputFormat::Svg);
    QTest::newRow("pdf") << "map.pdf" << int(OutputFormat::Pdf);
    QTest::newRow("other") << "map.tif" << int(OutputFormat::Unknown);
    QTest::newRow("none") << "map" << int(OutputFormat::Unknown);
}

void TstMapOutput::formats()
{
    QFETCH(QString, name);
    QTEST(int(outputFormatFor(name)), "format");
}

// The name typed in the save chooser and the type chosen there give the file written.
void TstMapOutput::savedFileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    // Only the first pattern of a filter is used as the added extension, so the JPEG filter gives
    // .jpg.
    const QString jpeg = QStringLiteral("JPEG-Grafik (*.jpg *.jpeg)"), png = QStringLiteral("PNG (*.png)");
    QTest::newRow("no extension: the type's") << "a/town" << png << "a/town.png";
    QTest::newRow("no extension, JPEG") << "town" << jpeg << "town.jpg";
    // A typed extension the program can write wins over the chosen type, even when the two differ.
    QTest::newRow("a known extension stays") << "town.JPEG" << png << "town.JPEG";
    QTest::newRow("another known one stays") << "town.bmp" << jpeg << "town.bmp";
    QTest::newRow("a dot in the name") << "town 2024.03" << png << "town 2024.03.png";
    // A trailing dot is dropped before the type's extension is added, so no double dot appears.
    QTest::newRow("a dot at the end") << "town." << png << "town.png";
    QTest::newRow("no type told") << "town"
                                  << ""
                                  << "town";
    // Filters with no usable extension, an empty type, or an unsupported type leave the typed name
    // unchanged.
    QTest::newRow("a type without extension") << "town"
                                              << "All files (*)"
                                              << "town";
    QTest::newRow("a type we do not write") << "town"
                                            << "TIFF (*.tif)"
                                            << "town";
}

void TstMapOutput::savedFileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QTEST(outputFileName(typed, type), "file");
}

void TstMapOutput::fileSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("width"); // 0 when refused
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text"); // what the save dialog shows
    // The map is 1200 x 800: the view stops at 100 %, files go on.
    QTest::newRow("poster PNG") << "map.png" << 1000.0 << 12000 << 8000
                                << "12,000 x 8,000 pixel, 732.42 MB of memory while it is made";
    // 1365.3 % of 1200 × 800 gives 16383.6 × 10922.4, rounded to 16,384 × 10,922; at 8 bytes a
    // pixel that is 1,431,568,384 bytes, 1.33 GB.
    QTest::newRow("largest JPEG") << "map.jpg" << 1365.3 << 16384 << 10922
                                  << "16,384 x 10,922 pixel, 1.33 GB of memory while it is made";
    // 1365.4 % gives 16384.8, rounded to 16385, one over the BMP limit of 16,384, so the size is
    // refused.
    QTest::newRow("BMP one pixel too wide")
        << "map.bmp" << 1365.4 << 0 << 0
        << "A BMP picture can be at most 16,384 pixel wide and high; at this size it would be 16385 x 10923 pixel. "
           "Choose a smaller size, or save as SVG or PDF, which can be of any size.";
    QTest::newRow("SVG far beyond pictures") << "map.svg" << 10000.0 << 120000 << 80000 << "120,000 x 80,000 pixel";
    QTest::newRow("PDF near the drawing bound")
        << "map.pdf" << 80000.0 << 960000 << 640000 << "960,000 x 640,000 pixel";
    // Vector formats have their own limit of 1,000,000 pixel; 100000 % of 1200 is 1,200,000 and is
    // refused.
    QTest::newRow("PDF beyond every sheet")
        << "map.pdf" << 100000.0 << 0 << 0
        << "A PDF drawing can be at most 1,000,000 pixel wide and high; at this size it would be 1200000 x 800000 "
           "pixel.";
    QTest::newRow("scale without a pixel")
        << "map.png" << 0.01 << 0 << 0 << "Value too small: the image must be at least 1 pixel wide and high";
    // A huge scale is reported with a capped size in the text rather than an overflowed integer.
    QTest::newRow("scale beyond every number")
        << "map.svg" << 1e300 << 0 << 0
        << "An SVG drawing can be at most 1,000,000 pixel wide and high; at this size it would be 1073741824 x "
           "1073741824 pixel.";
    // NaN is treated like a scale that is too small, not accepted as a size.
    QTest::newRow("no scale at all") << "map.png" << std::nan("") << 0 << 0
                                     << "Value too small: the image must be at least 1 pixel wide and high";
    // An unknown format gives no text but still accepts the unscaled 1200 × 800.
    QTest::newRow("no format") << "map.tif" << 100.0 << 1200 << 800 << "";
}

void TstMapOutput::fileSizes()
{
    QFETCH(QString, name);
    QFETCH(double, percent);
    QFETCH(int, width);
    QFETCH(int, height);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTEST(fileSizeText(percent, 1200, 800, outputFormatFor(name), english), "text");
    const SizeEntry e = fileSizeAtScale(percent, 1200, 800, outputFormatFor(name));
    QCOMPARE(e.outcome == SizeEntry::Accepted, width > 0);
    if (width > 0) {
        QCOMPARE(e.size.width, width);
        QCOMPARE(e.size.height, height);
    }
    // The window's own view keeps its limit; the command line's entries follow the file's.
    const ZoomedSize fitted = fittingZoom(1200, 800);
    // One decimal is enough to retype every percent in the table without changing which side of
    // 100 it falls on.
    const QString typed = QString::number(percent, 'f', 1);
    QCOMPARE(enterZoomPercent(typed, fitted, 1200, 800).outcome == SizeEntry::Accepted, percent > 0 && percent <= 100);
    // At 100 % the typed value equals the fitted zoom of 1.0, so the entry comes back Unchanged
    // with no size to compare.
    if (width > 0 && percent != 100)
        QCOMPARE(enterZoomPercent(typed, fitted, 1200, 800, fileLimits(outputFormatFor(name))).size.width, width);
}

void TstMapOutput::memoryCheck_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<QString>("problem");
    // Memory needs 8 bytes a pixel: 1000 × 1000 needs 8,000,000 bytes, which is why 8,000,000 free
    // passes and 7,999,999 fails.
    const qint64 gb = qint64(1) << 30;
    QTest::newRow("poster with room") << 12000 << 8000 << 2 * gb << "";
    QTest::newRow("exactly enough") << 1000 << 1000 << qint64(8000000) << "";
    // 16384 × 16384 × 8 bytes is exactly 2 GB, against 1 GB free.
    QTest::newRow("largest picture, little memory")
        << 16384 << 16384 << gb
        << "A picture of 16,384 x 16,384 pixel needs about 2 GB of memory while it is made, but only 1 GB are free. "
           "Choose a smaller size, or save as SVG or PDF.";
    QTest::newRow("one byte short") << 1000 << 1000 << qint64(7999999)
                                    << "A picture of 1,000 x 1,000 pixel needs about 7.63 MB of memory while it is "
                                       "made, but only 7.63 MB are free. Choose a smaller size, or save as SVG or PDF.";
    // A free amount of -1 means unknown and gives no problem, even for the largest picture.
    QTest::newRow("free memory unknown") << 16384 << 16384 << qint64(-1) << "";
}

void TstMapOutput::memoryCheck()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, free);
    QTEST(pictureMemoryProblem(width, height, free, QLocale(QLocale::English, QLocale::UnitedStates)), "problem");
    // This machine says what it has free.
    QVERIFY(availableMemory() > 0);
}

// The tests need no widgets, so a main without a GUI application is enough; the moc include
// supplies the Q_OBJECT code for this class.
QTEST_GUILESS_MAIN(TstMapOutput)
#include "tst_mapoutput.moc"
