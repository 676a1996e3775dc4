/*
 * Moves one line map's preference record between the cdsLineMapPrefs table and a TLineMapPrefs. A
 * reader and a writer address fields by name, and build the names of a colour (three fields ending
 * Red, Green, Blue) and a font (seven fields) from a prefix, so readRow and buildRow must list the
 * same names for a field to round-trip. Records are found by map ID through the idxMapID index.
 * Append, update and delete each change the in-memory table first and then save it through Tdm1,
 * failing without a message when the record is missing or the table refuses it. A grid width of 0
 * or less is replaced on reading by the template's, read from the program directory into a scratch
 * table.
 */
#include "linemap/prefs/linemapprefs.h"

#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace corvetta {

namespace {

// Field-name prefixes of the four orientation classes in TAlignment order, so index c of
// aStationDirectionPrefs uses fields such as "StationNSOffsetX" for c = 1.
const char *const kClassPrefixes[4] = {"StationWE", "StationNS", "StationNWSE", "StationSWNE"};

// Joins prefix and suffix into one field name: "StationWE" and "Rotation" give
// "StationWERotation".
QString name(const char *prefix, const char *suffix)
{
    return QLatin1String(prefix) + QLatin1String(suffix);
}

// Reads the fields of one row of cdsLineMapPrefs by name.
class PrefsRowReader {
public:
    // Keeps a reference to the table, so the reader must not outlive it; the row index is passed
    // on unchecked.
    PrefsRowReader(const Table &table, int row) : m_table(table), m_row(row) {}

    int integer(const QString &field) const { return m_table.intValue(m_row, field); }
    bool boolean(const QString &field) const { return m_table.boolValue(m_row, field); }
    QString text(const QString &field) const { return m_table.textValue(m_row, field); }
    // Only the low eight bits of the stored integer are kept, as the quint8 enum fields take; 258
    // reads as 2.
    quint8 code(const QString &field) const { return quint8(integer(field)); }
    // Recombines the three channel fields into a TColor: red 255, green 128, blue 0 give 255 + 256
    // × 128 = 33023.
    TColor color(const QString &prefix) const
    {
        return colorFromRgb(integer(prefix + QLatin1String("Red")), integer(prefix + QLatin1String("Green")),
                            integer(prefix + QLatin1String("Blue")));
    }
    // A font without its colour; the station fonts read theirs separately.
    TFontPrefs font(const QString &prefix) const
    {
        // Starts from TFontPrefs's defaults, so the colour stays 0 unless the caller reads it
        // separately.
        TFontPrefs f;
        f.charset = integer(prefix + QLatin1String("Charset"));
        f.name = text(prefix + QLatin1String("Name"));
        f.size = integer(prefix + QLatin1String("Size"));
        f.bold = boolean(prefix + QLatin1String("StyleBold"));
        f.italic = boolean(prefix + QLatin1String("StyleItalic"));
        f.underline = boolean(prefix + QLatin1String("StyleUnderline"));
        f.strikeOut = boolean(prefix + QLatin1String("StyleStrikeOut"));
        return f;
    }

private:
    const Table &m_table;
    int m_row;
};

// Fills a row of cdsLineMapPrefs by field name.
class PrefsRowWriter {
public:
    // set() is called on a const table and writes only into the caller's row, which append or
    // update later hand to the table.
    PrefsRowWriter(const Table &table, Row &row) : m_table(table), m_row(row) {}

    void set(const QString &field, const QVariant &v) { m_table.set(m_row, field, v); }
    // Splits a TColor into its channel fields, the inverse of PrefsRowReader::color: 33023 writes
    // red 255, green 128, blue 0.
    void color(const QString &prefix, TColor c)
    {
        set(prefix + QLatin1String("Red"), colorRed(c));
        set(prefix + QLatin1String("Green"), colorGreen(c));
        set(prefix + QLatin1String("Blue"), colorBlue(c));
    }
    void font(const QString &prefix, const TFontPrefs &f)
    {
        set(prefix + QLatin1String("Charset"), f.charset);
        set(prefix + QLatin1String("Name"), f.name);
        set(prefix + QLatin1String("Size"), f.size);
        set(prefix + QLatin1String("StyleBold"), f.bold);
        set(prefix + QLatin1String("StyleItalic"), f.italic);
        set(prefix + QLatin1String("StyleUnderline"), f.underline);
        set(prefix + QLatin1String("StyleStrikeOut"), f.strikeOut);
    }

private:
    const Table &m_table;
    Row &m_row;
};

// Overwrites every stored field of p from row r; Name is left as it was, since the record has no
// name field and the callers set it themselves.
void readRow(const Table &table, int r, TLineMapPrefs &p)
{
    const PrefsRowReader in(table, r);
    p.Width = in.integer(QStringLiteral("Width"));
    p.Height = in.integer(QStringLiteral("Height"));
    p.BackgroundColor = in.color(QStringLiteral("BackgroundColor"));
    p.BackgroundImageOn = in.boolean(QStringLiteral("BackgroundImageOn"));
    p.BackgroundImage = in.text(QStringLiteral("BackgroundImage"));
    p.LineRasterWidth = in.integer(QStringLiteral("LineRasterWidth"));
    p.LineDefaultColor = in.boolean(QStringLiteral("LineDefaultColor"));
    p.LineColor = in.color(QStringLiteral("LineColor"));
    p.LineDrawWidth = in.integer(QStringLiteral("LineDrawWidth"));

    p.LineTextPosStart = in.boolean(QStringLiteral("LineTextPosStart"));
    p.LineTextPosEnd = in.boolean(QStringLiteral("LineTextPosEnd"));
    p.LineTextPosOther = in.boolean(QStringLiteral("LineTextPosOther"));
    p.LineTextFont = in.font(QStringLiteral("LineTextFont")); // its colour is never stored
    p.LineTextDefaultColor = in.boolean(QStringLiteral("LineTextDefaultColor"));
    p.LineTextColor = in.color(QStringLiteral("LineTextColor"));
    p.LineTextDefaultBackgroundColor = in.boolean(QStringLiteral("LineTextDefaultBackgroundColor"));
    p.LineTextBackgroundColor = in.color(QStringLiteral("LineTextBackgroundColor"));
    p.LineTextDistance = in.integer(QStringLiteral("LineTextDistance"));
    p.VehicleColor = in.color(QStringLiteral("VehicleColor"));

    p.StationFont = in.font(QStringLiteral("StationFont"));
    p.StationFont.color = in.color(QStringLiteral("StationFontColor"));
    // Five fields per orientation class, each under that class's prefix.
    for (int c = 0; c < 4; ++c) {
        TStationDirectionPrefs &d = p.aStationDirectionPrefs[c];
        d.Position = in.code(name(kClassPrefixes[c], "Position"));
        d.OffsetX = in.integer(name(kClassPrefixes[c], "OffsetX"));
        d.OffsetY = in.integer(name(kClassPrefixes[c], "OffsetY"));
        d.TextDirection = in.code(name(kClassPrefixes[c], "TextDirection"));
        d.Rotation = in.integer(name(kClassPrefixes[c], "Rotation"));
    }

    p.MultiStationFont = in.font(QStringLiteral("MultiStationFont"));
    p.MultiStationFont.color = in.color(QStringLiteral("MultiStationFontColor"));
    p.MultiStationRoundSelfPos = in.boolean(QStringLiteral("MultiStationRoundSelfPos"));
    p.MultiStationTextInheritSelfPos = in.boolean(QStringLiteral("MultiStationTextInheritSelfPos"));
    p.MultiStationRoundParallel = in.boolean(QStringLiteral("MultiStationRoundParallel"));
    p.MultiStationAutoPos = in.boolean(QStringLiteral("MultiStationAutoPos"));
    p.MultiStationPosition = in.code(QStringLiteral("MultiStationPosition"));
    p.MultiStationAlign = in.code(QStringLiteral("MultiStationAlign"));
    p.MultiStationOffsetX = in.integer(QStringLiteral("MultiStationOffsetX"));
    p.MultiStationOffsetY = in.integer(QStringLiteral("MultiStationOffsetY"));
    p.MultiStationRotation = in.integer(QStringLiteral("MultiStationRotation"));
}

// A fresh row of the table's layout carrying the map ID and every stored field of p, for
// AppendLineMapPrefs or UpdateLineMapPrefs to place; Name is not written.
Row buildRow(const Table &table, int lineMapId, const TLineMapPrefs &p)
{
    Row row = table.newRow();
    PrefsRowWriter out(table, row);
    out.set(QStringLiteral("LineMapID"), lineMapId);
    out.set(QStringLiteral("Width"), p.Width);
    out.set(QStringLiteral("Height"), p.Height);
    out.color(QStringLiteral("BackgroundColor"), p.BackgroundColor);
    out.set(QStringLiteral("BackgroundImageOn"), p.BackgroundImageOn);
    out.set(QStringLiteral("BackgroundImage"), p.BackgroundImage);
    out.set(QStringLiteral("LineRasterWidth"), p.LineRasterWidth);
    out.set(QStringLiteral("LineDefaultColor"), p.LineDefaultColor);
    out.color(QStringLiteral("LineColor"), p.LineColor);
    out.set(QStringLiteral("LineDrawWidth"), p.LineDrawWidth);

    out.set(QStringLiteral("LineTextPosStart"), p.LineTextPosStart);
    out.set(QStringLiteral("LineTextPosEnd"), p.LineTextPosEnd);
    out.set(QStringLiteral("LineTextPosOther"), p.LineTextPosOther);
    out.font(QStringLiteral("LineTextFont"), p.LineTextFont);
    out.set(QStringLiteral("LineTextDefaultColor"), p.LineTextDefaultColor);
    out.color(QStringLiteral("LineTextColor"), p.LineTextColor);
    out.set(QStringLiteral("LineTextDefaultBackgroundColor"), p.LineTextDefaultBackgroundColor);
    out.color(QStringLiteral("LineTextBackgroundColor"), p.LineTextBackgroundColor);
    out.set(QStringLiteral("LineTextDistance"), p.LineTextDistance);
    out.color(QStringLiteral("VehicleColor"), p.VehicleColor);

    out.font(QStringLiteral("StationFont"), p.StationFont);
    // The station and transfer station fonts keep their colour in an extra colour field; the line
    // label font writes none, so its colour never round-trips.
    out.color(QStringLiteral("StationFontColor"), p.StationFont.color);
    for (int c = 0; c < 4; ++c) {
        const TStationDirectionPrefs &d = p.aStationDirectionPrefs[c];
        out.set(name(kClassPrefixes[c], "Position"), int(d.Position));
        out.set(name(kClassPrefixes[c], "OffsetX"), d.OffsetX);
        out.set(name(kClassPrefixes[c], "OffsetY"), d.OffsetY);
        out.set(name(kClassPrefixes[c], "TextDirection"), int(d.TextDirection));
        out.set(name(kClassPrefixes[c], "Rotation"), d.Rotation);
    }

    out.font(QStringLiteral("MultiStationFont"), p.MultiStationFont);
    out.color(QStringLiteral("MultiStationFontColor"), p.MultiStationFont.color);
    out.set(QStringLiteral("MultiStationRoundSelfPos"), p.MultiStationRoundSelfPos);
    out.set(QStringLiteral("MultiStationTextInheritSelfPos"), p.MultiStationTextInheritSelfPos);
    out.set(QStringLiteral("MultiStationRoundParallel"), p.MultiStationRoundParallel);
    out.set(QStringLiteral("MultiStationAutoPos"), p.MultiStationAutoPos);
    out.set(QStringLiteral("MultiStationPosition"), int(p.MultiStationPosition));
    out.set(QStringLiteral("MultiStationAlign"), int(p.MultiStationAlign));
    out.set(QStringLiteral("MultiStationOffsetX"), p.MultiStationOffsetX);
    out.set(QStringLiteral("MultiStationOffsetY"), p.MultiStationOffsetY);
    out.set(QStringLiteral("MultiStationRotation"), p.MultiStationRotation);
    return row;
}

// The row index of the map's record, negative when it has none; every caller tests r < 0.
int findPrefsRow(Tdm1 &dm, int lineMapId)
{
    return dm.cdsLineMapPrefs.find(QStringLiteral("idxMapID"), {lineMapId});
}

} // namespace

// A size of 0 or less leaves the QFont's default point size; charset and colour are not carried
// into the QFont.
QFont TFontPrefs::toQFont() const
{
    QFont font(name);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

// The size falls back from whole points to fractional points to pixels, converting pixels at 72/96
// so 16 pixels become 12 points; when none is positive the earlier size stays. Charset and colour
// are not touched.
void TFontPrefs::fromQFont(const QFont &font)
{
    name = font.family();
    if (font.pointSize() > 0)
        size = font.pointSize();
    else if (font.pointSizeF() > 0)
        size = int(std::lround(font.pointSizeF()));
    else if (font.pixelSize() > 0)
        size = int(std::lround(font.pixelSize() * 72.0 / 96.0));
    bold = font.bold();
    italic = font.italic();
    underline = font.underline();
    strikeOut = font.strikeOut();
}

// Returns false and leaves prefs untouched when the map has no record. The grid width replacement
// happens only in prefs: the row keeps its stored value, which is what damagedRasterWidth reports.
bool ReadLineMapPrefs(Tdm1 &dm, int lineMapId, TLineMapPrefs &prefs)
{
    const int r = findPrefsRow(dm, lineMapId);
    if (r < 0)
        return false;
    readRow(dm.cdsLineMapPrefs, r, prefs);
    if (prefs.LineRasterWidth <= 0)
        prefs.LineRasterWidth = templateRasterWidth(dm);
    return true;
}

// The template is merged into a scratch table of the same name, fields and sort orders, so
// cdsLineMapPrefs keeps the project's records. A failed merge, no record of map 1, or a stored
// width of 0 or less each give TLineMapPrefs's default, 20.
int templateRasterWidth(Tdm1 &dm)
{
    const Table &like = dm.cdsLineMapPrefs;
    Table scratch(like.name(), like.fields(), like.sortOrders());
    const int fallback = TLineMapPrefs().LineRasterWidth;
    if (!MergeTableFromPTF(dm.programFile(like.fileName()), scratch, lineMapPrefsDefaults()))
        return fallback;
    const int r = scratch.find(QStringLiteral("idxMapID"), {1});
    const int width = r < 0 ? 0 : scratch.intValue(r, QStringLiteral("LineRasterWidth"));
    return width > 0 ? width : fallback;
}

// Reads the raw table value, before ReadLineMapPrefs replaces it; a map without a record gives
// none.
std::optional<int> damagedRasterWidth(Tdm1 &dm, int lineMapId)
{
    const int r = findPrefsRow(dm, lineMapId);
    if (r < 0)
        return std::nullopt;
    const int stored = dm.cdsLineMapPrefs.intValue(r, QStringLiteral("LineRasterWidth"));
    return stored > 0 ? std::nullopt : std::optional<int>(stored);
}

// Refuses a second record for the same map: an existing record or a rejected row fails with an
// empty reason, which saveLineMapSettings takes as its cue to try UpdateLineMapPrefs; the file is
// saved only after the row is in.
Result AppendLineMapPrefs(Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs)
{
    if (findPrefsRow(dm, lineMapId) >= 0)
        return Result::failure();
    if (!dm.cdsLineMapPrefs.append(buildRow(dm.cdsLineMapPrefs, lineMapId, prefs)))
        return Result::failure();
    return dm.saveLineMapPrefs();
}

// A missing record fails with an empty reason, which saveLineMapSettings takes as its cue to try
// AppendLineMapPrefs; the result otherwise is that of saving the table.
Result UpdateLineMapPrefs(Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs)
{
    const int r = findPrefsRow(dm, lineMapId);
    if (r < 0)
        return Result::failure();
    if (!dm.cdsLineMapPrefs.update(r, buildRow(dm.cdsLineMapPrefs, lineMapId, prefs)))
        return Result::failure();
    return dm.saveLineMapPrefs();
}

// The row leaves the in-memory table before the file is saved; the returned result is the save's.
Result DeleteLineMapPrefs(Tdm1 &dm, int lineMapId)
{
    const int r = findPrefsRow(dm, lineMapId);
    if (r < 0)
        return Result::failure();
    dm.cdsLineMapPrefs.removeRow(r);
    return dm.saveLineMapPrefs();
}

} // namespace corvetta
