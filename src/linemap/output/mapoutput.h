#pragma once

#include <QLocale>
#include <QString>

namespace corvetta {

// The rules of map output shared by the output window and `corvetta render`: which zoom
// a map opens at, which sizes an entry may ask for, and the texts of the status bar.

inline constexpr int kMaxMapSide = 1200;             // largest map side in pixels
inline constexpr qint64 kMaxImagePixels = 530000000; // largest output image area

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

// The zoom field shows the zoom in percent.
QString zoomPercentText(double zoom);
// Reads a number typed by the user ("." or "," as decimal separator); false if not a number.
bool parseEntryNumber(const QString &text, double &value);

SizeEntry enterZoomPercent(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight);
SizeEntry enterWidth(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight);
SizeEntry enterHeight(const QString &text, const ZoomedSize &current, int mapWidth, int mapHeight);

// "Image size: 800,000 pixel" (thousands separators of the locale).
QString imageSizeStatus(int width, int height, const QLocale &locale = QLocale());
// "Storage location (display/clipboard): 3.05 MB" for 4 bytes a pixel.
QString storageStatus(int width, int height, const QLocale &locale = QLocale());

enum class OutputFormat { Unknown, Jpeg, Bmp, Png, Svg, Pdf };
// The format a file name asks for, by its lower-cased extension.
OutputFormat outputFormatFor(const QString &fileName);
// The file a map is saved to, from the name chosen in the save chooser and the type chosen
// in its filter ("PNG (*.png)"): a name with the extension of a format we write keeps it and
// is written in that format; any other name gets the extension of the chosen type.
QString outputFileName(const QString &chosen, const QString &type);
// The message for a file name whose extension names no format we write.
QString unknownFormatMessage(const QString &fileName);

} // namespace corvetta
