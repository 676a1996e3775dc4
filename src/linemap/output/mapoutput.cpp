/*
 * Works out, checks and words the sizes a line map can be shown or saved at. Typed zoom percents,
 * widths and heights are parsed, turned into a zoom rounded to thousandths with the matching
 * rounded pixel size, and checked against the view's limits or the limits of a file format; the
 * answer is a SizeEntry that is Empty, Refused with a message, Accepted with the size, or left
 * default when the text matches the current value. Text helpers turn entries, pixel counts and
 * byte counts into status lines, and the rest estimates picture memory, reads free memory from the
 * system and maps file names to formats by extension.
 */
#include "linemap/output/mapoutput.h"

#include "base/prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

#include <unistd.h>

namespace corvetta {

namespace {

// Rounding to the nearest integer, halves to the even neighbour. Values far beyond any
// size (a typed 1e300) stay at a bound an integer holds, for the limits to refuse.
qint64 roundEven(double v)
{
    constexpr double kBound = 1e18;
    const double r = std::nearbyint(v);
    // With the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4. A NaN fails the comparison and ends at -1e18 like huge negatives, while huge
    // positives stop at 1e18.
    if (!(r > -kBound))
        return qint64(-kBound);
    return qint64(std::min(r, kBound));
}

// 0.3337 gives 333.7, then 334, then 0.334.
double roundToThousandths(double v)
{
    return double(roundEven(v * 1000)) / 1000;
}

bool isPicture(OutputFormat format)
{
    return format == OutputFormat::Jpeg || format == OutputFormat::Bmp || format == OutputFormat::Png;
}

QString formatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Jpeg:
        return QStringLiteral("JPEG");
    case OutputFormat::Bmp:
        return QStringLiteral("BMP");
    case OutputFormat::Png:
        return QStringLiteral("PNG");
    case OutputFormat::Svg:
        return QStringLiteral("SVG");
    case OutputFormat::Pdf:
        return QStringLiteral("PDF");
    case OutputFormat::Unknown:
        break;
    }
    return QString();
}

// Why a file of the format cannot be that large.
QString fileSideMessage(const SizeLimits &limits, const ZoomedSize &wanted)
{
    // Numbers are written the way the language of the messages writes them: the translation
    // names its locale, the command line (which loads none) writes them the English way.
    const QLocale c(
        QCoreApplication::translate("MapOutput", "en_US", "the locale whose number format the messages use"));
    const QString size = QCoreApplication::translate("MapOutput", "%1 x %2 pixel").arg(wanted.width).arg(wanted.height);
    if (isPicture(limits.format))
        return QCoreApplication::translate("MapOutput",
                                           "A %1 picture can be at most %2 pixel wide and high; at this size it would "
                                           "be %3. Choose a smaller size, or save as SVG or PDF, which can be of any "
                                           "size.")
            .arg(formatName(limits.format), c.toString(limits.maxSide), size);
    if (limits.format == OutputFormat::Svg)
        return QCoreApplication::translate("MapOutput",
                                           "An SVG drawing can be at most %1 pixel wide and high; at this size it "
                                           "would be %2.")
            .arg(c.toString(limits.maxSide), size);
    // Every format left over takes the PDF wording; checkLimits words refusals for Unknown with
    // its own message, so only PDF reaches this line.
    return QCoreApplication::translate("MapOutput",
                                       "A PDF drawing can be at most %1 pixel wide and high; at this size it would "
                                       "be %2.")
        .arg(c.toString(limits.maxSide), size);
}

// `sideMessage` says why the window's view cannot be that large.
SizeEntry checkLimits(const ZoomedSize &wanted, const SizeLimits &limits, const QString &sideMessage)
{
    SizeEntry e;
    // Sides are checked before the pixel count, so a size that breaks both is refused with the
    // side message.
    if (wanted.width > limits.maxSide || wanted.height > limits.maxSide) {
        e.outcome = SizeEntry::Refused;
        // An Unknown format stands for the window's view, whose message gets the side limit as %1;
        // a file format gets its own wording with the wanted size.
        e.message =
            limits.format == OutputFormat::Unknown ? sideMessage.arg(limits.maxSide) : fileSideMessage(limits, wanted);
        return e;
    }
    // The product is taken in qint64 because two ints near the side limits can multiply past what
    // an int holds.
    if (qint64(wanted.width) * wanted.height > limits.maxPixels) {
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
    // Negative results become 0 and large ones stop at 2^30 = 1073741824, so the value always fits
    // an int.
    return int(std::clamp<qint64>(v, 0, qint64(1) << 30));
}

} // namespace

// Within kMaxMapSide on both sides the map keeps zoom 1 and its own size. Otherwise the longer
// side (the height when both are equal) becomes exactly kMaxMapSide, the zoom is that ratio
// rounded to thousandths, and the other side is scaled by the rounded zoom: a map 4·kMaxMapSide
// wide and 400 high gets zoom 0.25 and height 100. A very thin map can come out 0 pixels high,
// which fittedSizeProblem reports.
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

SizeLimits viewLimits()
{
    return {};
}

// Pictures are bounded by side and by pixel count; SVG and PDF only by side, since no product of
// two ints reaches the qint64 maximum.
SizeLimits fileLimits(OutputFormat format)
{
    if (isPicture(format))
        return {format, kMaxPictureSide, kMaxImagePixels};
    return {format, kMaxDrawingSide, std::numeric_limits<qint64>::max()};
}

QString zoomPercentText(double zoom, const QLocale &locale)
{
    // A zoom has at most three decimals, so its percentage at most one.
    QLocale plain = locale;
    // Without the group separator a zoom of 15 reads 1500, not 1,500; a zoom of 0.125 gives 125,
    // then 12.5, written "12.5".
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(double(roundEven(zoom * 1000)) / 10, 'g', 12);
}

bool parseEntryNumber(const QString &text, double &value)
{
    QString t = text.trimmed();
    // A comma counts as a decimal point and the C locale then parses, so "12,5" and "12.5" both
    // give 12.5; negative, infinite and NaN values are rejected.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value) && value >= 0;
}

SizeEntry enterZoomPercent(const QString &text, const ZoomedSize &current, int w, int h, const SizeLimits &limits)
{
    SizeEntry e;
    // Text that reads the same as the current zoom returns a default entry without parsing, so a
    // shown, rounded percent is not turned into a new zoom.
    if (QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')) == zoomPercentText(current.zoom))
        return e;
    double value = 0;
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value)) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    // The typed percent is rounded to thousandths before it becomes a zoom: "50" gives 0.5, and a
    // map 1001 wide becomes 500.5, rounded to the even 500.
    const double f = roundToThousandths(value) / 100;
    const ZoomedSize wanted{f, clampToInt(roundEven(w * f)), clampToInt(roundEven(h * f))};
    return checkLimits(
        wanted, limits,
        QCoreApplication::translate("MapOutput", "Value above the allowed maximum of %1 Pixel width and height"));
}

SizeEntry enterWidth(const QString &text, const ZoomedSize &current, int w, int h, const SizeLimits &limits)
{
    SizeEntry e;
    if (text.trimmed() == QString::number(current.width))
        return e;
    double value = 0;
    // A map without width cannot give a zoom from a width, so the entry is treated as Empty
    // instead of dividing by zero.
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value) || w <= 0) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    // The width is the typed value itself, the zoom its ratio rounded to thousandths, and the
    // height follows from the rounded zoom: w 1000, h 600, typed 333 gives zoom 0.333 and height
    // 199.8, so 200.
    const double f = roundToThousandths(value / w);
    const ZoomedSize wanted{f, clampToInt(roundEven(value)), clampToInt(roundEven(h * f))};
    return checkLimits(wanted, limits, QCoreApplication::translate("MapOutput", "Maximum allowed is %1 Pixel"));
}

SizeEntry enterHeight(const QString &text, const ZoomedSize &current, int w, int h, const SizeLimits &limits)
{
    SizeEntry e;
    if (text.trimmed() == QString::number(current.height))
        return e;
    double value = 0;
    if (text.trimmed().isEmpty() || !parseEntryNumber(text, value) || h <= 0) {
        e.outcome = SizeEntry::Empty;
        return e;
    }
    // Same steps as enterWidth with the roles of width and height swapped.
    const double f = roundToThousandths(value / h);
    const ZoomedSize wanted{f, clampToInt(roundEven(w * f)), clampToInt(roundEven(value))};
    return checkLimits(wanted, limits, QCoreApplication::translate("MapOutput", "Maximum allowed is %1 Pixel"));
}

QString imageSizeStatus(int width, int height, const QLocale &locale)
{
    return QCoreApplication::translate("MapOutput", "Image size: %1 pixel")
        .arg(locale.toString(qint64(width) * height));
}

QString storageStatus(int width, int height, const QLocale &locale)
{
    // Four bytes for each pixel of the shown picture.
    return QCoreApplication::translate("MapOutput", "Storage location (display/clipboard): %1")
        .arg(byteSizeText(4 * qint64(width) * height, locale));
}

QString byteSizeText(qint64 b, const QLocale &locale)
{
    // Units step by 1024: 1023 stays in bytes, 1536 becomes 1.5 KB.
    if (b < 1024)
        return QCoreApplication::translate("MapOutput", "%1 Bytes").arg(locale.toString(b));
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
    // Adding 0.5 before floor rounds halves up, 1.005 KB style values to two decimals; 'g' with 15
    // digits drops trailing zeros, so 1.50 is written 1.5.
    const double rounded = std::floor(v * 100 + 0.5) / 100; // two decimals, halves up
    return locale.toString(rounded, 'g', 15) + QLatin1String(unit);
}

SizeEntry fileSizeAtScale(double percent, int w, int h, OutputFormat format)
{
    // NaN or negative percents become 0, which the zero-size check below then refuses.
    if (!std::isfinite(percent) || percent < 0)
        percent = 0;
    const double f = roundToThousandths(percent) / 100;
    const ZoomedSize wanted{f, clampToInt(roundEven(w * f)), clampToInt(roundEven(h * f))};
    SizeEntry entry = checkLimits(wanted, fileLimits(format), QString());
    // A size within the limits can still be empty: 0.01 % of a map 40 wide gives 0.004, which
    // rounds to 0 pixels.
    if (entry.outcome == SizeEntry::Accepted && (wanted.zoom <= 0 || wanted.width < 1 || wanted.height < 1)) {
        entry.outcome = SizeEntry::Refused;
        entry.message = QCoreApplication::translate(
            "MapOutput", "Value too small: the image must be at least 1 pixel wide and high");
    }
    return entry;
}

SizeEntry fileSizeFromPreview(double percent, const ZoomedSize &preview, int w, int h, OutputFormat format)
{
    // Both percents are compared as their one-decimal text, so a typed 33.3 matches a preview at
    // zoom 0.333; the preview's own size is then reused, so the file matches what is shown, as
    // long as it is not empty and the format allows it. Otherwise the size is worked out again
    // from w and h.
    if (zoomPercentText(percent / 100) == zoomPercentText(preview.zoom) && preview.width >= 1 && preview.height >= 1) {
        const SizeEntry entry = checkLimits(preview, fileLimits(format), QString());
        if (entry.outcome == SizeEntry::Accepted)
            return entry;
    }
    return fileSizeAtScale(percent, w, h, format);
}

namespace {

QString sizeEntryText(const SizeEntry &entry, OutputFormat format, const QLocale &locale)
{
    // Without a known format nothing is shown; refused and empty entries show their message,
    // vector formats just the size, and pictures add the memory making them takes.
    if (format == OutputFormat::Unknown)
        return QString();
    if (entry.outcome != SizeEntry::Accepted)
        return entry.message;
    const QString size = QCoreApplication::translate("MapOutput", "%1 x %2 pixel")
                             .arg(locale.toString(entry.size.width), locale.toString(entry.size.height));
    if (!isPicture(format))
        return size;
    return QCoreApplication::translate("MapOutput", "%1, %2 of memory while it is made")
        .arg(size, byteSizeText(pictureMemoryNeeded(entry.size.width, entry.size.height), locale));
}

} // namespace

QString fileSizeText(double percent, int w, int h, OutputFormat format, const QLocale &locale)
{
    return sizeEntryText(fileSizeAtScale(percent, w, h, format), format, locale);
}

QString fileSizeText(double percent, const ZoomedSize &preview, int w, int h, OutputFormat format,
                     const QLocale &locale)
{
    return sizeEntryText(fileSizeFromPreview(percent, preview, w, h, format), format, locale);
}

qint64 pictureMemoryNeeded(int width, int height)
{
    // Eight bytes per pixel, negative sides counting as 0: 1000 x 1000 pixels give 8000000 bytes.
    return 2 * 4 * qint64(std::max(width, 0)) * std::max(height, 0);
}

QString pictureMemoryProblem(int width, int height, qint64 availableBytes, const QLocale &locale)
{
    const qint64 needed = pictureMemoryNeeded(width, height);
    // A negative figure means free memory is unknown, and the picture is then let through.
    if (availableBytes < 0 || needed <= availableBytes)
        return QString();
    return QCoreApplication::translate("MapOutput",
                                       "A picture of %1 x %2 pixel needs about %3 of memory while it is made, but "
                                       "only %4 are free. Choose a smaller size, or save as SVG or PDF.")
        .arg(locale.toString(width), locale.toString(height), byteSizeText(needed, locale),
             byteSizeText(availableBytes, locale));
}

qint64 availableMemory()
{
    // What the kernel estimates it can give without swapping; the free pages otherwise.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    // Linux reports MemAvailable in /proc/meminfo; when the file cannot be read or has no usable
    // line, the sysconf figure below is used.
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = meminfo.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            // "MemAvailable:" is 13 characters long; the first word after it is the figure in kB,
            // so 8000000 becomes 8192000000 bytes.
            const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok && kb >= 0)
                return kb * 1024;
        }
    }
    // Free physical pages times page size; -1 when either query fails, which pictureMemoryProblem
    // takes as no limit.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize <= 0)
        return -1;
    return qint64(pages) * pageSize;
}

OutputFormat outputFormatFor(const QString &fileName)
{
    // Only the text after the last dot counts, in any case: "map.tar.PNG" is PNG, and a name
    // without an extension is Unknown.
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

QString outputFileName(const QString &chosen, const QString &type)
{
    if (outputFormatFor(chosen) != OutputFormat::Unknown)
        return chosen;
    // A chosen name that already ends in a known extension is kept; otherwise the suffix of the
    // chosen file type is added, but only when that suffix itself names a format that can be
    // written.
    const QString suffix = filterSuffix(type);
    if (suffix.isEmpty() || outputFormatFor(QStringLiteral("x.") + suffix) == OutputFormat::Unknown)
        return chosen;
    // A name already ending in a dot gets only the suffix, so "map." becomes "map.png", not
    // "map..png".
    return chosen.endsWith(QLatin1Char('.')) ? chosen + suffix : chosen + QLatin1Char('.') + suffix;
}

QString unknownFormatMessage(const QString &fileName)
{
    return QCoreApplication::translate(
               "MapOutput", "The file %1 was not saved: choose a name ending in .jpg, .jpeg, .bmp, .png, .svg or .pdf.")
        .arg(QFileInfo(fileName).fileName());
}

} // namespace corvetta
