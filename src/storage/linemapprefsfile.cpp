#include "storage/linemapprefsfile.h"

#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace corvetta {

namespace {

// --- files written before the offsets were renamed ---------------------------------------

// The old names of the offset columns and their names now.
const std::pair<const char *, const char *> kLegacyColumns[] = {
    {"StationWELineDistanceH", "StationWEOffsetX"},     {"StationWELineDistanceV", "StationWEOffsetY"},
    {"StationNSLineDistanceH", "StationNSOffsetX"},     {"StationNSLineDistanceV", "StationNSOffsetY"},
    {"StationNWSELineDistanceH", "StationNWSEOffsetX"}, {"StationNWSELineDistanceV", "StationNWSEOffsetY"},
    {"StationSWNELineDistanceH", "StationSWNEOffsetX"}, {"StationSWNELineDistanceV", "StationSWNEOffsetY"},
    {"MultiStationDistanceH", "MultiStationOffsetX"},   {"MultiStationDistanceV", "MultiStationOffsetY"},
};

// The file's bytes with the offset columns renamed in its header line, or nothing when the
// file does not carry the old names.
std::optional<QByteArray> renamedLegacyHeader(const QByteArray &bytes)
{
    return withHeaderLine(bytes, [](const QByteArray &line) -> std::optional<QByteArray> {
        QString header = QString::fromUtf8(line);
        if (!header.contains(QLatin1String(kLegacyColumns[0].first), Qt::CaseInsensitive))
            return std::nullopt;
        for (const auto &[oldName, newName] : kLegacyColumns)
            header.replace(QLatin1String(oldName), QLatin1String(newName), Qt::CaseInsensitive);
        return header.toUtf8();
    });
}

// The old offsets counted away from the line for the classes below; the new ones are plain
// screen offsets.
void flipLegacyOffsetSigns(Table &table)
{
    struct Flip {
        const char *offset;
        const char *position;
        int whenPosition;
    };
    static const Flip flips[] = {
        {"StationWEOffsetY", "StationWEPosition", 1},
        {"StationNSOffsetX", "StationNSPosition", 1},
        {"StationNWSEOffsetX", "StationNWSEPosition", 1},
        {"StationSWNEOffsetX", "StationSWNEPosition", 0},
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        Row row = table.row(r);
        for (const Flip &f : flips) {
            if (table.intValue(r, QLatin1String(f.position)) == f.whenPosition)
                table.set(row, QLatin1String(f.offset), -table.intValue(r, QLatin1String(f.offset)));
        }
        // The sort key (LineMapID) is untouched, so the row keeps its place.
        table.update(r, row);
    }
}

} // namespace

QStringList lineMapPrefsDefaults()
{
    return {
        QStringLiteral("LineTextPosStart=true"),
        QStringLiteral("LineTextPosEnd=true"),
        QStringLiteral("LineTextPosOther=false"),
        QStringLiteral("LineTextFontCharset=1"),
        QStringLiteral("LineTextFontName=Arial"),
        QStringLiteral("LineTextFontSize=8"),
        QStringLiteral("LineTextFontStyleBold=false"),
        QStringLiteral("LineTextFontStyleItalic=false"),
        QStringLiteral("LineTextFontStyleUnderline=false"),
        QStringLiteral("LineTextFontStyleStrikeOut=false"),
        QStringLiteral("LineTextDefaultColor=true"),
        QStringLiteral("LineTextColorRed=0"),
        QStringLiteral("LineTextColorGreen=0"),
        QStringLiteral("LineTextColorBlue=0"),
        QStringLiteral("LineTextDefaultBackgroundColor=false"),
        QStringLiteral("LineTextBackgroundColorRed=255"),
        QStringLiteral("LineTextBackgroundColorGreen=255"),
        QStringLiteral("LineTextBackgroundColorBlue=255"),
        QStringLiteral("LineTextDistance=0"),
    };
}

Result LoadLineMapPrefsTable(Tdm1 &dm, const QString &path)
{
    // A file with the old column names is read from renamed bytes and written back only
    // after its offsets are converted too, in one write: a file that has the new names but
    // still the old values would never be converted again. A project that is only being read
    // keeps its file as it is.
    const auto bytes = dm.readFileBytes(path);
    const std::optional<QByteArray> renamed = bytes ? renamedLegacyHeader(bytes.value) : std::nullopt;
    const bool loaded =
        bytes && mergeTableFromPTFBytes(renamed ? *renamed : bytes.value, dm.cdsLineMapPrefs, lineMapPrefsDefaults());
    if (!loaded) {
        dm.cdsLineMapPrefs.clear();
        return Result::failure(QCoreApplication::translate("MapPrefs", "File %1 (line-map-preferences) not found")
                                   .arg(dm.cdsLineMapPrefs.fileName()));
    }
    if (renamed) {
        flipLegacyOffsetSigns(dm.cdsLineMapPrefs);
        dm.cdsLineMapPrefs.setSortOrder(QStringLiteral("idxMapID"));
        if (!dm.state.leaveFilesAlone)
            SaveTableToPTF(path, dm.cdsLineMapPrefs);
    }
    return Result::success();
}

} // namespace corvetta
