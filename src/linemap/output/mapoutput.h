#pragma once

#include <QLocale>
#include <QString>

namespace corvetta {

// The rules of map output shared by the output window and `corvetta render`: which zoom
// a map opens at, which sizes an entry may ask for, and the texts of the status bar.

inline constexpr int kMaxMapSide = 1200;             // largest side of the window's view in pixels
inline constexpr qint64 kMaxImagePixels = 530000000; // largest output image area
// Files are made for print and posters, larger than any screen: pictures (PNG, JPEG, BMP) up
// to this side, as long as the memory for them is free; drawings (SVG, PDF) at any scale a
// map needs -- the bound only keeps the numbers of a damaged entry from overflowing.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int kMaxDrawingSide = 1000000;

struct ZoomedSize {
    double zoom = 1.0;
    int width = 0;
    int height = 0;
};

// The zoom a map of W × H opens at: 1, or the zoom (three decimals) that brings its
// larger side down to the largest map side.
ZoomedSize fittingZoom(int mapWidth, int mapHeight);
// Why a map of W × H cannot be drawn at the zoom it opens at: a damaged size so large that
// the fitting zoom is 0, or a side that comes out as no pixel. Empty when it can be drawn.
QString fittedSizeProblem(const QString &mapName, int mapWidth, int mapHeight);

// What an entry in the zoom, width or height field leads to.
struct SizeEntry {
    enum Outcome {
        Unchanged, // the text is what the field showed: nothing to do
        Empty,     // beep and restore the field
        Refused,   // show `message` and restore the field
        Accepted,  // take `size`
    };
    Outcome outcome = Unchanged;
    QString message;
    ZoomedSize size;
};

enum class OutputFormat { Unknown, Jpeg, Bmp, Png, Svg, Pdf };

// Which sizes an entry may ask for: those of the window's own view (the format Unknown), or
// those of a file of the format.
struct SizeLimits {
    OutputFormat format = OutputFormat::Unknown;
    int maxSide = kMaxMapSide;
    qint64 maxPixels = kMaxImagePixels;
};
SizeLimits viewLimits();
SizeLimits fileLimits(OutputFormat format);

// The zoom field shows the zoom in percent, with the decimal point of `locale` (the command
// line's ".", the window's language's in the window) and no group separators.
QString zoomPercentText(double zoom, const QLocale &locale = QLocale::c());
// Reads a number typed by the user ("." or "," as decimal separator); false if not a number.
bool parseEntryNumber(const QString &text, double &value);

SizeEntry enterZoomPercent(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight,
                           const SizeLimits &limits = viewLimits());
SizeEntry enterWidth(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight,
                     const SizeLimits &limits = viewLimits());
SizeEntry enterHeight(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight,
                      const SizeLimits &limits = viewLimits());

// The size of a file written at `percent` of the map's size (three decimals), accepted or
// refused by the limits of its format; a size without a pixel is refused too.
SizeEntry fileSizeAtScale(double percent, int mapWidth, int mapHeight, OutputFormat format);
// The size of a file saved from a preview of `preview` size at `percent`: the preview's own
// sides when the percentage is the preview's zoom (a fitted preview has a side of exactly
// the largest map side, which the zoom's three decimals may miss by a pixel), else as
// fileSizeAtScale().
SizeEntry fileSizeFromPreview(double percent, const ZoomedSize &preview, int mapWidth, int mapHeight,
                              OutputFormat format);
// What a file written at `percent` will be, for the save dialog to show as the scale is
// typed: "12,000 x 8,000 pixel", with the memory a picture takes while it is made, or why
// it cannot be written. With the preview's size, as fileSizeFromPreview() makes it.
QString fileSizeText(double percent, int mapWidth, int mapHeight, OutputFormat format,
                     const QLocale &locale = QLocale());
QString fileSizeText(double percent, const ZoomedSize &preview, int mapWidth, int mapHeight, OutputFormat format,
                     const QLocale &locale = QLocale());

// The memory drawing and writing a picture of W x H takes at most: the drawn image, and the
// copy an encoder may make of it.
qint64 pictureMemoryNeeded(int width, int height);
// Why a picture of W x H cannot be made when `availableBytes` are free (a negative value:
// unknown, nothing is refused); empty when it can.
QString pictureMemoryProblem(int width, int height, qint64 availableBytes, const QLocale &locale = QLocale());
// The memory the system can give the program now, or -1 when it does not say.
qint64 availableMemory();

// "Image size: 800,000 pixel" (thousands separators of the locale).
QString imageSizeStatus(int width, int height, const QLocale &locale = QLocale());
// "Storage location (display/clipboard): 3.05 MB" for 4 bytes a pixel.
QString storageStatus(int width, int height, const QLocale &locale = QLocale());
// "3.05 MB": bytes below 1024 as they are, else in KB, MB or GB with two decimals.
QString byteSizeText(qint64 bytes, const QLocale &locale = QLocale());

// The format a file name asks for, by its lower-cased extension.
OutputFormat outputFormatFor(const QString &fileName);
// The file a map is saved to, from the name chosen in the save chooser and the type chosen
// in its filter ("PNG (*.png)"): a name with the extension of a format we write keeps it and
// is written in that format; any other name gets the extension of the chosen type.
QString outputFileName(const QString &chosen, const QString &type);
// The message for a file name whose extension names no format we write.
QString unknownFormatMessage(const QString &fileName);

} // namespace corvetta
