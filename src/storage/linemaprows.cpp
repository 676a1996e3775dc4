#include "storage/linemaprows.h"

namespace corvetta {

namespace {

const char *fieldName(TextPrefsField f)
{
    switch (f) {
    case TextPrefsField::OffsetX:
        return "OffsetX";
    case TextPrefsField::OffsetY:
        return "OffsetY";
    case TextPrefsField::TextDirection:
        return "TextDirection";
    }
    return "";
}

Table::Predicate stationPrefsKey(int lineId, int idType, int idValue)
{
    return Table::fieldEquals(
        {{QStringLiteral("LineID"), lineId}, {QStringLiteral("IDType"), idType}, {QStringLiteral("IDValue"), idValue}});
}

Table::Predicate multiStationKey(int stationId)
{
    return Table::fieldEquals({{QStringLiteral("StationID"), stationId}});
}

// Sets fields of the first row the predicate accepts.
bool setFields(Table &table, const Table::Predicate &key, std::initializer_list<std::pair<QString, QVariant>> values)
{
    const int r = table.findIf(key);
    if (r < 0)
        return false;
    Row row = table.row(r);
    for (const auto &[field, v] : values)
        table.set(row, field, v);
    return table.update(r, row);
}

} // namespace

bool appendLineMapLine(Tdm1 &dm, const LineMapLineRow &r)
{
    return dm.cdsLineMapLines.appendValues({{"LineMapID", r.LineMapID},
                                            {"LineID", r.LineID},
                                            {"DefaultColor", r.DefaultColor},
                                            {"ColorRed", r.ColorRed},
                                            {"ColorGreen", r.ColorGreen},
                                            {"ColorBlue", r.ColorBlue},
                                            {"DefaultWidth", r.DefaultWidth},
                                            {"DrawWidth", r.DrawWidth},
                                            {"VehicleDefaultColor", r.VehicleDefaultColor},
                                            {"VehicleColorRed", r.VehicleColorRed},
                                            {"VehicleColorGreen", r.VehicleColorGreen},
                                            {"VehicleColorBlue", r.VehicleColorBlue}});
}

bool appendLineMapLineSection(Tdm1 &dm, const LineMapLineSectionRow &r)
{
    return dm.cdsLineMapLineSections.appendValues({{"LineMapID", r.LineMapID},
                                                   {"LineID", r.LineID},
                                                   {"SectionID", r.SectionID},
                                                   {"GroupID", r.GroupID},
                                                   {"LineDirection", r.LineDirection},
                                                   {"StartX", r.StartX},
                                                   {"StartY", r.StartY},
                                                   {"EndX", r.EndX},
                                                   {"EndY", r.EndY},
                                                   {"Degree", r.Degree}});
}

bool appendLineMapLineConnection(Tdm1 &dm, const LineMapLineConnectionRow &r)
{
    return dm.cdsLineMapLineConnections.appendValues({{"LineMapID", r.LineMapID},
                                                      {"LineID", r.LineID},
                                                      {"XPos", r.XPos},
                                                      {"YPos", r.YPos},
                                                      {"Section", r.Section},
                                                      {"Group", r.Group},
                                                      {"Ending", r.Ending}});
}

bool appendLineMapStation(Table &t, const LineMapStationRow &r)
{
    return t.appendValues({{"LineID", r.LineID},
                           {"LineSectionID", r.LineSectionID},
                           {"StationID", r.StationID},
                           {"XPos", r.XPos},
                           {"YPos", r.YPos}});
}

bool appendLineMapStationPrefs(Table &t, const LineMapStationPrefsRow &r)
{
    return t.appendValues({{"LineID", r.LineID},
                           {"IDType", r.IDType},
                           {"IDValue", r.IDValue},
                           {"Position", r.Position},
                           {"OffsetX", r.OffsetX},
                           {"OffsetY", r.OffsetY},
                           {"TextDirection", r.TextDirection},
                           {"Rotation", r.Rotation}});
}

bool appendLineMapMultiStationPrefs(Table &t, const LineMapMultiStationPrefsRow &r)
{
    return t.appendValues({{"StationID", r.StationID},
                           {"Position", r.Position},
                           {"OffsetX", r.OffsetX},
                           {"OffsetY", r.OffsetY},
                           {"TextDirection", r.TextDirection},
                           {"Rotation", r.Rotation}});
}

bool appendLineMapLineTextVisible(Tdm1 &dm, const LineMapLineTextVisibleRow &r)
{
    return dm.cdsLineMapLineTextVisible.appendValues(
        {{"LineMapID", r.LineMapID}, {"LineID", r.LineID}, {"Start", r.Start}, {"End", r.End}, {"Other", r.Other}});
}

bool appendLineMapLineTextColor(Tdm1 &dm, const LineMapLineTextColorRow &r)
{
    return dm.cdsLineMapLineTextColor.appendValues({{"LineMapID", r.LineMapID},
                                                    {"LineID", r.LineID},
                                                    {"DefaultColor", r.DefaultColor},
                                                    {"ColorRed", r.ColorRed},
                                                    {"ColorGreen", r.ColorGreen},
                                                    {"ColorBlue", r.ColorBlue},
                                                    {"DefaultBackgroundColor", r.DefaultBackgroundColor},
                                                    {"BackgroundColorRed", r.BackgroundColorRed},
                                                    {"BackgroundColorGreen", r.BackgroundColorGreen},
                                                    {"BackgroundColorBlue", r.BackgroundColorBlue}});
}

bool appendLineMapLineTextOffset(Tdm1 &dm, const LineMapLineTextOffsetRow &r)
{
    return dm.cdsLineMapLineTextOffset.appendValues({{"LineMapID", r.LineMapID},
                                                     {"LineID", r.LineID},
                                                     {"Position", r.Position},
                                                     {"SectionID", r.SectionID},
                                                     {"X", r.X},
                                                     {"Y", r.Y}});
}

std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(const Table &t, int lineId, int idType, int idValue)
{
    const int r = t.findIf(stationPrefsKey(lineId, idType, idValue));
    if (r < 0)
        return std::nullopt;
    const auto v = [&](const char *f) { return t.intValue(r, QLatin1String(f)); };
    return LineMapStationPrefsRow{v("LineID"),  v("IDType"),  v("IDValue"),       v("Position"),
                                  v("OffsetX"), v("OffsetY"), v("TextDirection"), v("Rotation")};
}

std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(const Table &t, int stationId)
{
    const int r = t.findIf(multiStationKey(stationId));
    if (r < 0)
        return std::nullopt;
    const auto v = [&](const char *f) { return t.intValue(r, QLatin1String(f)); };
    return LineMapMultiStationPrefsRow{v("StationID"), v("Position"),      v("OffsetX"),
                                       v("OffsetY"),   v("TextDirection"), v("Rotation")};
}

bool setLineMapStationPrefsField(Table &t, int lineId, int idType, int idValue, TextPrefsField field, int value)
{
    return setFields(t, stationPrefsKey(lineId, idType, idValue), {{QLatin1String(fieldName(field)), value}});
}

bool setLineMapStationPrefsPlacement(Table &t, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation)
{
    return setFields(t, stationPrefsKey(lineId, idType, idValue),
                     {{QStringLiteral("Position"), position},
                      {QStringLiteral("TextDirection"), textDirection},
                      {QStringLiteral("Rotation"), rotation}});
}

bool setLineMapMultiStationPrefsField(Table &t, int stationId, TextPrefsField field, int value)
{
    return setFields(t, multiStationKey(stationId), {{QLatin1String(fieldName(field)), value}});
}

bool setLineMapMultiStationPrefsPlacement(Table &t, int stationId, int position, int textDirection, int rotation)
{
    return setFields(t, multiStationKey(stationId),
                     {{QStringLiteral("Position"), position},
                      {QStringLiteral("TextDirection"), textDirection},
                      {QStringLiteral("Rotation"), rotation}});
}

int deleteLineMapLineTextOffset(Tdm1 &dm, int lineMapId, int lineId, int position)
{
    return dm.cdsLineMapLineTextOffset.removeIf(Table::fieldEquals({{QStringLiteral("LineMapID"), lineMapId},
                                                                    {QStringLiteral("LineID"), lineId},
                                                                    {QStringLiteral("Position"), position}}));
}

int deleteLineMapStationPrefs(Table &t, int lineId, int idType, int idValue)
{
    return t.removeIf(stationPrefsKey(lineId, idType, idValue));
}

int deleteLineMapMultiStationPrefs(Table &t, int stationId)
{
    return t.removeIf(multiStationKey(stationId));
}

// --- the same on the data module's tables of the map loaded there ---------------------------

bool appendLineMapStation(Tdm1 &dm, const LineMapStationRow &row)
{
    return appendLineMapStation(dm.cdsLineMapStations, row);
}
bool appendLineMapStationPrefs(Tdm1 &dm, const LineMapStationPrefsRow &row)
{
    return appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, row);
}
bool appendLineMapMultiStationPrefs(Tdm1 &dm, const LineMapMultiStationPrefsRow &row)
{
    return appendLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, row);
}
std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue)
{
    return findLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue);
}
std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(Tdm1 &dm, int stationId)
{
    return findLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, stationId);
}
bool setLineMapStationPrefsField(Tdm1 &dm, int lineId, int idType, int idValue, TextPrefsField field, int value)
{
    return setLineMapStationPrefsField(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue, field, value);
}
bool setLineMapStationPrefsPlacement(Tdm1 &dm, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation)
{
    return setLineMapStationPrefsPlacement(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue, position,
                                           textDirection, rotation);
}
bool setLineMapMultiStationPrefsField(Tdm1 &dm, int stationId, TextPrefsField field, int value)
{
    return setLineMapMultiStationPrefsField(dm.cdsLineMapIndividualMultiStationPrefs, stationId, field, value);
}
bool setLineMapMultiStationPrefsPlacement(Tdm1 &dm, int stationId, int position, int textDirection, int rotation)
{
    return setLineMapMultiStationPrefsPlacement(dm.cdsLineMapIndividualMultiStationPrefs, stationId, position,
                                                textDirection, rotation);
}
int deleteLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue)
{
    return deleteLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue);
}
int deleteLineMapMultiStationPrefs(Tdm1 &dm, int stationId)
{
    return deleteLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, stationId);
}

} // namespace corvetta
