#include "linemap/output/mapoutput.h"

#include <QTest>

#include <limits>

using namespace corvetta;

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
};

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
    const int max = std::numeric_limits<int>::max();
    QTest::newRow("wide at the integer limit") << max << 1000
                                               << "2147483647 x 1000 to at most 1200 pixel, it would be "
                                                  "1200 x 0 pixel at a zoom of 0 %.";
    QTest::newRow("tall at the integer limit") << 1000 << max << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    QTest::newRow("both at the integer limit") << max << max << "it would be 0 x 1200 pixel at a zoom of 0 %.";
    QTest::newRow("zoom rounds to 0") << 2400000 << 1000 << "it would be 1200 x 0 pixel at a zoom of 0 %.";
    QTest::newRow("smallest zoom, no height") << 2000000 << 100 << "it would be 1200 x 0 pixel at a zoom of 0.1 %.";
    QTest::newRow("smallest zoom with a picture") << 2000000 << 2000 << "";
    QTest::newRow("ordinary map") << 2400 << 1000 << "";
}

void TstMapOutput::damagedSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, problem);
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
    QTest::newRow("zoom emptied") << "zoom"
                                  << "" << int(SizeEntry::Empty) << "" << 0 << 0;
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
    QTest::newRow("1000 x 800") << 1000 << 800 << "Image size: 800,000 pixel"
                                << "Storage location (display/clipboard): 3.05 MB";
    QTest::newRow("bytes") << 10 << 10 << "Image size: 100 pixel"
                           << "Storage location (display/clipboard): 400 Bytes";
    QTest::newRow("kilobytes") << 16 << 16 << "Image size: 256 pixel"
                               << "Storage location (display/clipboard): 1 KB";
}

void TstMapOutput::statusTexts()
{
    QFETCH(int, w);
    QFETCH(int, h);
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
    const QString jpeg = QStringLiteral("JPEG-Grafik (*.jpg *.jpeg)"), png = QStringLiteral("PNG (*.png)");
    QTest::newRow("no extension: the type's") << "a/town" << png << "a/town.png";
    QTest::newRow("no extension, JPEG") << "town" << jpeg << "town.jpg";
    QTest::newRow("a known extension stays") << "town.JPEG" << png << "town.JPEG";
    QTest::newRow("another known one stays") << "town.bmp" << jpeg << "town.bmp";
    QTest::newRow("a dot in the name") << "town 2024.03" << png << "town 2024.03.png";
    QTest::newRow("a dot at the end") << "town." << png << "town.png";
    QTest::newRow("no type told") << "town"
                                  << ""
                                  << "town";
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

QTEST_GUILESS_MAIN(TstMapOutput)
#include "tst_mapoutput.moc"
