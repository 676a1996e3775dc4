/*
 * Checks, from a table of file names, which image format each name maps to by its extension, and
 * that a name counts as a background image exactly when a format is found. The match ignores case
 * and looks only at the final suffix of the file name itself. Both .jpg and .jpeg map to jpeg.
 */
#include "linemap/prefs/backgroundimage.h"

#include <QTest>

using namespace corvetta;

class TstBackgroundImage : public QObject {
    Q_OBJECT
private slots:
    void formatByExtension_data();
    void formatByExtension();
};

void TstBackgroundImage::formatByExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bmp") << "/maps/town.bmp" << QByteArray("bmp");
    QTest::newRow("jpg upper case") << "/maps/TOWN.JPG" << QByteArray("jpeg");
    QTest::newRow("jpeg") << "town.jpeg" << QByteArray("jpeg");
    QTest::newRow("gif") << "town.Gif" << QByteArray("gif");
    // PNG has no entry, so it gets the empty format, just like an unknown suffix.
    QTest::newRow("png is not offered") << "town.png" << QByteArray();
    QTest::newRow("only the last extension counts") << "town.jpg.txt" << QByteArray();
    QTest::newRow("a folder named like a picture") << "/maps.jpg/town" << QByteArray();
    QTest::newRow("no name") << "" << QByteArray();
}

void TstBackgroundImage::formatByExtension()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QCOMPARE(backgroundImageFormat(file), format);
    QCOMPARE(isBackgroundImageFile(file), !format.isEmpty());
}

QTEST_GUILESS_MAIN(TstBackgroundImage)
#include "tst_backgroundimage.moc"
