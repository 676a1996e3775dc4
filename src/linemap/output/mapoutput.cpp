#include "linemap/output/mapoutput.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

// Rounding to the nearest integer, halves to the even neighbour. Values far beyond any
// size (a typed 1e300) stay at a bound an integer holds, for the limits to refuse.
qint64 roundEven(double v)
{
    constexpr double kBound = 1e18;
    const double r = std::nearbyint(v);
    if (!(r > -kBound))
        return qint64(-kBound);
    return qint64(std::min(r, kBound));
}

double roundToThousandths(double v)
{
    return double(roundEven(v * 1000)) / 1000;
}

SizeEntry checkLimits(const ZoomedSize &wanted, const QString &sideMessage)
{
    SizeEntry e;
    if (wanted.width > kMaxMapSide || wanted.height > kMaxMapSide) {
        e.outcome = SizeEntry::Refused;
        e.message = sideMessage.arg(kMaxMapSide);
        return e;
    }
    if (qint64(wanted.width) * wanted.height > kMaxImagePixels) {
        e.outcome = SizeEntry::Refused;
        e.message = QCoreApplication::translate("MapOutput",
                                                "Value above maximum image size (width x height) of 530 megapixels");
        return e;
    }
    e.outcome = SizeEntry::Accepted;
    e.size = wanted;
    return e;
}

// Sizes beyond what an int holds are refused by the limits anyway.
int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, qint64(1) << 30));
}

} // namespace

ZoomedSize fittingZoom(int w, int h)
{
    ZoomedSize z{1.0, w, h};
    if (w > kMaxMapSide || h > kMaxMapSide) {
        if (h < w) {
            z.zoom = roundToThousandths(double(kMaxMapSide) / w);
            z.width = kMaxMapSide;
            z.height = int(roundEven(h * z.zoom));
        } else {
            z.zoom = roundToThousandths(double(kMaxMapSide) / h);
            z.width = int(roundEven(w * z.zoom));
            z.height = kMaxMapSide;
        }
    }
    return z;
}

QString fittedSizeProblem(const QString &mapName, int mapWidth, int mapHeight)
{
    const ZoomedSize z = fittingZoom(mapWidth, mapHeight);
    if (z.zoom > 0 && z.width >= 1 && z.height >= 1)
        return {};
    return QCoreApplication::translate("MapOutput",
                                       "The line map %1 cannot be drawn: brought down from %2 x %3 to at most %4 "
                                       "pixel, it would be %5 x %6 pixel at a zoom of %7 %.")
        .arg(mapName)
        .arg(mapWidth)
        .arg(mapHeight)
        .arg(kMaxMapSide)
        .arg(z.width)
        .arg(z.height)
        .arg(zoomPercentText(z.zoom));
}

QString zoomPercentText(double zoom)
{
    // A zoom has at most three decimals, so its percentage at most one.
    return QString::number(double(roundEven(zoom * 1000)) / 10, 'g', 12);
}

bool parseEntryNumber(const QString &text, double &value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value) && value >= 0;
}

SizeEntry enterZoomPercent(const QString &text, const ZoomedSize &current, int w, int h)
{
    SizeEntry e;
    if (text.trimmed() == zoomPercentText(current.zoom))
        return e;
    double value = 0;
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value)) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    const double f = roundToThousandths(value) / 100;
    const ZoomedSize wanted{f, clampToInt(roundEven(w * f)), clampToInt(roundEven(h * f))};
    return checkLimits(wanted, QCoreApplication::translate(
                                   "MapOutput", "Value above the allowed maximum of %1 Pixel width and height"));
}

SizeEntry enterWidth(const QString &text, const ZoomedSize &current, int w, int h)
{
    SizeEntry e;
    if (text.trimmed() == QString::number(current.width))
        return e;
    double value = 0;
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value) || w <= 0) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    const double f = roundToThousandths(value / w);
    const ZoomedSize wanted{f, clampToInt(roundEven(value)), clampToInt(roundEven(h * f))};
    return checkLimits(wanted, QCoreApplication::translate("MapOutput", "Maximum allowed is %1 Pixel"));
}

SizeEntry enterHeight(const QString &text, const ZoomedSize &current, int w, int h)
{
    SizeEntry e;
    if (text.trimmed() == QString::number(current.height))
        return e;
    double value = 0;
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value) || h <= 0) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    const double f = roundToThousandths(value / h);
    const ZoomedSize wanted{f, clampToInt(roundEven(w * f)), clampToInt(roundEven(value))};
    return checkLimits(wanted, QCoreApplication::translate("MapOutput", "Maximum allowed is %1 Pixel"));
}

QString imageSizeStatus(int width, int height, const QLocale &locale)
{
    return QCoreApplication::translate("MapOutput", "Image size: %1 pixel")
        .arg(locale.toString(qint64(width) * height));
}

QString storageStatus(int width, int height, const QLocale &locale)
{
    const qint64 b = 4 * qint64(width) * height;
    QString amount;
    if (b < 1024) {
        amount = QCoreApplication::translate("MapOutput", "%1 Bytes").arg(locale.toString(b));
    } else {
        double v = 0;
        const char *unit = "";
        if (b < 1048576) {
            v = b / 1024.0;
            unit = " KB";
        } else if (b < 1073741824) {
            v = b / 1048576.0;
            unit = " MB";
        } else {
            v = b / 1073741824.0;
            unit = " GB";
        }
        const double rounded = std::floor(v * 100 + 0.5) / 100; // two decimals, halves up
        amount = locale.toString(rounded, 'g', 15) + QLatin1String(unit);
    }
    return QCoreApplication::translate("MapOutput", "Storage location (display/clipboard): %1").arg(amount);
}

OutputFormat outputFormatFor(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return OutputFormat::Jpeg;
    if (ext == QLatin1String("bmp"))
        return OutputFormat::Bmp;
    if (ext == QLatin1String("png"))
        return OutputFormat::Png;
    if (ext == QLatin1String("svg"))
        return OutputFormat::Svg;
    if (ext == QLatin1String("pdf"))
        return OutputFormat::Pdf;
    return OutputFormat::Unknown;
}

QString unknownFormatMessage(const QString &fileName)
{
    return QCoreApplication::translate(
               "MapOutput", "The file %1 was not saved: choose a name ending in .jpg, .jpeg, .bmp, .png, .svg or .pdf.")
        .arg(QFileInfo(fileName).fileName());
}

} // namespace corvetta
