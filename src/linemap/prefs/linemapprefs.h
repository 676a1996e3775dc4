#pragma once

#include "base/result.h"
#include "storage/linemapprefsfile.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <optional>

namespace corvetta {

class Tdm1;

// Side of the line on which a station name stands, read per orientation class.
enum TStationPosition : quint8 { ABOVE = 0, BELOW = 1, ABOVE_BELOW = 2, BELOW_ABOVE = 3 };
// Alignment of a name to its anchor: "Left", "Center", "Right".
enum TTextDirection : quint8 { DIRTOP = 0, DIRMIDDLE = 1, DIRBOTTOM = 2 };
// Where a transfer station's name stands relative to its symbol.
enum TMultiStationPosition : quint8 {
    RIGHT_TOP_POS = 0,
    RIGHT_MIDDLE_POS,
    RIGHT_BOTTOM_POS,
    LEFT_TOP_POS,
    LEFT_MIDDLE_POS,
    LEFT_BOTTOM_POS,
    TOP_LEFT_POS,
    TOP_MIDDLE_POS,
    TOP_RIGHT_POS,
    BOTTOM_LEFT_POS,
    BOTTOM_MIDDLE_POS,
    BOTTOM_RIGHT_POS,
};

// Orientation classes of a section, also the index into aStationDirectionPrefs.
enum TAlignment : int { WE = 0, NS = 1, NWSE = 2, SWNE = 3 };

// A colour as stored in memory: red + 256 * green + 65536 * blue.
using TColor = int;
inline TColor colorFromRgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}
inline int colorRed(TColor c)
{
    return c & 0xff;
}
inline int colorGreen(TColor c)
{
    return (c >> 8) & 0xff;
}
inline int colorBlue(TColor c)
{
    return (c >> 16) & 0xff;
}
inline QColor toQColor(TColor c)
{
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}
inline TColor fromQColor(const QColor &c)
{
    return colorFromRgb(c.red(), c.green(), c.blue());
}

// A font as the preference record keeps it. Size is in points.
struct TFontPrefs {
    QString name = QStringLiteral("Arial");
    int size = 8;
    int charset = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color = 0; // not stored for the line label font

    QFont toQFont() const;
    void fromQFont(const QFont &font);
    bool operator==(const TFontPrefs &) const = default;
};

struct TStationDirectionPrefs {
    quint8 Position = ABOVE;
    int OffsetX = 0;
    int OffsetY = 0;
    quint8 TextDirection = DIRTOP;
    int Rotation = 0;
    bool operator==(const TStationDirectionPrefs &) const = default;
};

// The preference record of one line map, as held while the map is edited, drawn or exported.
struct TLineMapPrefs {
    QString Name;
    int Width = 1200;
    int Height = 800;
    TColor BackgroundColor = 0xffffff;
    bool BackgroundImageOn = false;
    QString BackgroundImage;
    int LineRasterWidth = 20;
    bool LineDefaultColor = true;
    TColor LineColor = 0;
    int LineDrawWidth = 6;

    bool LineTextPosStart = true;
    bool LineTextPosEnd = true;
    bool LineTextPosOther = false;
    TFontPrefs LineTextFont;
    bool LineTextDefaultColor = true;
    TColor LineTextColor = 0;
    bool LineTextDefaultBackgroundColor = false;
    TColor LineTextBackgroundColor = 0xffffff;
    int LineTextDistance = 0;
    TColor VehicleColor = 0;

    TFontPrefs StationFont;
    std::array<TStationDirectionPrefs, 4> aStationDirectionPrefs;

    TFontPrefs MultiStationFont;
    bool MultiStationRoundSelfPos = false;
    bool MultiStationTextInheritSelfPos = false;
    bool MultiStationRoundParallel = false;
    bool MultiStationAutoPos = false;
    quint8 MultiStationPosition = RIGHT_TOP_POS;
    quint8 MultiStationAlign = DIRTOP;
    int MultiStationOffsetX = 0;
    int MultiStationOffsetY = 0;
    int MultiStationRotation = 0;

    bool operator==(const TLineMapPrefs &) const = default;
};

// Moving a record between cdsLineMapPrefs, line_map_prefs.ptf and a TLineMapPrefs.
// The project file is line_map_prefs.ptf in the project directory.
// Reading the file into the table is LoadLineMapPrefsTable (storage/linemapprefsfile.h); the
// writes fail without a message (the caller words it).
// A grid width of 0 or less in the record is read as the template's (templateRasterWidth).
bool ReadLineMapPrefs(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs);
// The grid width of the preference template (its record of map 1 in the program directory);
// the program's default when the template has none.
int templateRasterWidth(Tdm1 &dm);
// The grid width stored for the map when it is 0 or less (a damaged record); none otherwise.
std::optional<int> damagedRasterWidth(Tdm1 &dm, int lineMapId);
Result AppendLineMapPrefs(Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs);
Result UpdateLineMapPrefs(Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs);
Result DeleteLineMapPrefs(Tdm1 &dm, int lineMapId);

} // namespace corvetta
