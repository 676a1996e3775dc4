#include "storage/tdm1.h"

#include "corvetta_version.h"
#include "storage/ptf.h"

#include <QDir>
#include <QFileInfo>

namespace corvetta {

namespace {

FieldDef I(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Integer, 0};
}
FieldDef B(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Boolean, 0};
}
FieldDef F(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Float, 0};
}
FieldDef T(const char *name, int width)
{
    return {QString::fromLatin1(name), FieldKind::Text, width};
}

SortOrder O(const char *name, std::initializer_list<const char *> keys, bool unique = false)
{
    SortOrder o{QString::fromLatin1(name), {}, unique};
    for (const char *k : keys)
        o.keys.append(QString::fromLatin1(k));
    return o;
}

QList<FieldDef> ints(std::initializer_list<const char *> names)
{
    QList<FieldDef> out;
    for (const char *n : names)
        out.append(I(n));
    return out;
}

QList<FieldDef> lineMapPrefsFields()
{
    QList<FieldDef> f = {
        I("LineMapID"),
        I("Width"),
        I("Height"),
        I("BackgroundColorRed"),
        I("BackgroundColorGreen"),
        I("BackgroundColorBlue"),
        B("BackgroundImageOn"),
        T("BackgroundImage", 128),
        I("LineRasterWidth"),
        B("LineDefaultColor"),
        I("LineColorRed"),
        I("LineColorGreen"),
        I("LineColorBlue"),
        I("LineDrawWidth"),
        B("LineTextPosStart"),
        B("LineTextPosEnd"),
        B("LineTextPosOther"),
        I("LineTextFontCharset"),
        T("LineTextFontName", 64),
        I("LineTextFontSize"),
        B("LineTextFontStyleBold"),
        B("LineTextFontStyleItalic"),
        B("LineTextFontStyleUnderline"),
        B("LineTextFontStyleStrikeOut"),
        B("LineTextDefaultColor"),
        I("LineTextColorRed"),
        I("LineTextColorGreen"),
        I("LineTextColorBlue"),
        B("LineTextDefaultBackgroundColor"),
        I("LineTextBackgroundColorRed"),
        I("LineTextBackgroundColorGreen"),
        I("LineTextBackgroundColorBlue"),
        I("LineTextDistance"),
        I("VehicleColorRed"),
        I("VehicleColorGreen"),
        I("VehicleColorBlue"),
        I("StationFontCharset"),
        I("StationFontColorRed"),
        I("StationFontColorGreen"),
        I("StationFontColorBlue"),
        T("StationFontName", 64),
        I("StationFontSize"),
        B("StationFontStyleBold"),
        B("StationFontStyleItalic"),
        B("StationFontStyleUnderline"),
        B("StationFontStyleStrikeOut"),
    };
    for (const char *prefix : {"StationWE", "StationNS", "StationNWSE", "StationSWNE"})
        for (const char *suffix : {"Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"})
            f.append({QString::fromLatin1(prefix) + QString::fromLatin1(suffix), FieldKind::Integer, 0});
    f += {
        I("MultiStationFontCharset"),
        I("MultiStationFontColorRed"),
        I("MultiStationFontColorGreen"),
        I("MultiStationFontColorBlue"),
        T("MultiStationFontName", 64),
        I("MultiStationFontSize"),
        B("MultiStationFontStyleBold"),
        B("MultiStationFontStyleItalic"),
        B("MultiStationFontStyleUnderline"),
        B("MultiStationFontStyleStrikeOut"),
        B("MultiStationRoundSelfPos"),
        B("MultiStationTextInheritSelfPos"),
        B("MultiStationRoundParallel"),
        B("MultiStationAutoPos"),
        I("MultiStationPosition"),
        I("MultiStationAlign"),
        I("MultiStationOffsetX"),
        I("MultiStationOffsetY"),
        I("MultiStationRotation"),
    };
    return f;
}

} // namespace

Tdm1::Tdm1(Prompts *prompts)
    : cdsProject(QStringLiteral("cdsProject"),
                 {T("DataStandard", 20), T("DataVersion", 20), T("PTFVersion", 20), T("ProgName", 32),
                  T("ProgVersion", 8), T("ProgType", 20), I("MaxDriveMinutes"), T("LastSave", 20)}),
      cdsPrefs(QStringLiteral("cdsPrefs"),
               {T("ProjectName", 120), I("LineColorRed"), I("LineColorGreen"), I("LineColorBlue")}),
      cdsStations(QStringLiteral("cdsStations"), {I("ID"), T("Station", 64)},
                  {O("idxID", {"ID"}, true), O("idxStationName", {"Station"})}),
      cdsLines(QStringLiteral("cdsLines"), {I("ID"), T("Line", 64)},
               {O("idxID", {"ID"}, true), O("idxLineName", {"Line"})}),
      cdsNewStations(QStringLiteral("cdsNewStations"), {I("StationID")}, {O("idxID", {"StationID"}, true)}),
      cdsLineStations(QStringLiteral("cdsLineStations"), ints({"LineID", "LineStationNumber", "StationID"}),
                      {O("idxLineID", {"LineID"}), O("idxLineStations", {"LineID", "LineStationNumber"}),
                       O("idxStationID", {"StationID"}), O("idxLineStationNumber", {"LineStationNumber"}),
                       O("idxLineAndStation", {"LineID", "StationID"})}),
      cdsLineGraphic(QStringLiteral("cdsLineGraphic"), ints({"LineID", "ColorRed", "ColorGreen", "ColorBlue"}),
                     {O("idxLineID", {"LineID"})}),
      cdsDayGroups(QStringLiteral("cdsDayGroups"), {I("ID"), T("Group", 32), T("Days", 16), T("Text", 32)},
                   {O("idxID", {"ID"}), O("idxDays", {"Days"}), O("idxGroup", {"Group"}), O("idxText", {"Text"})}),
      cdsLineMaps(QStringLiteral("cdsLineMaps"), {I("ID"), T("Name", 64)},
                  {O("idxID", {"ID"}, true), O("idxMapName", {"Name"})}),
      cdsLineMapPrefs(QStringLiteral("cdsLineMapPrefs"), lineMapPrefsFields(), {O("idxMapID", {"LineMapID"})}),
      cdsLineMapLines(
          QStringLiteral("cdsLineMapLines"),
          {I("LineMapID"), I("LineID"), B("DefaultColor"), I("ColorRed"), I("ColorGreen"), I("ColorBlue"),
           B("DefaultWidth"), I("DrawWidth"), B("VehicleDefaultColor"), I("VehicleColorRed"), I("VehicleColorGreen"),
           I("VehicleColorBlue")},
          {O("idxMapLine", {"LineMapID", "LineID"}), O("idxLineID", {"LineID"}), O("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineSections(QStringLiteral("cdsLineMapLineSections"),
                             ints({"LineMapID", "LineID", "SectionID", "GroupID", "LineDirection", "StartX", "StartY",
                                   "EndX", "EndY", "Degree"}),
                             {O("idxMapLine", {"LineMapID", "LineID"}),
                              O("idxMapLineSection", {"LineMapID", "LineID", "SectionID"}), O("idxLineID", {"LineID"}),
                              O("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineConnections(
          QStringLiteral("cdsLineMapLineConnections"),
          {I("LineMapID"), I("LineID"), I("XPos"), I("YPos"), I("Section"), I("Group"), B("Ending")},
          {O("idxMapLine", {"LineMapID", "LineID"}), O("idxLineID", {"LineID"}), O("idxLineMapID", {"LineMapID"}),
           O("idxPos", {"LineMapID", "LineID", "Ending", "XPos", "YPos"})}),
      cdsLineMapStations(QStringLiteral("cdsLineMapStations"),
                         ints({"LineID", "LineSectionID", "StationID", "XPos", "YPos"}),
                         {O("idxStationID", {"StationID"}), O("idxLineID", {"LineID"}),
                          O("idxStationSection", {"StationID", "LineSectionID"}),
                          O("idxLineStation", {"LineID", "StationID"}), O("idxStationLine", {"StationID", "LineID"})}),
      cdsLineMapIndividualStationPrefs(
          QStringLiteral("cdsLineMapIndividualStationPrefs"),
          ints({"LineID", "IDType", "IDValue", "Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"}),
          {O("idxLineIDTypeValue", {"LineID", "IDType", "IDValue"}), O("idxTypeValue", {"IDType", "IDValue"}),
           O("idxLineID", {"LineID"})}),
      cdsLineMapIndividualMultiStationPrefs(
          QStringLiteral("cdsLineMapIndividualMultiStationPrefs"),
          ints({"StationID", "Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"}),
          {O("idxStationID", {"StationID"})}),
      cdsLineMapLineTextVisible(
          QStringLiteral("cdsLineMapLineTextVisible"), {I("LineMapID"), I("LineID"), B("Start"), B("End"), B("Other")},
          {O("idxMapLine", {"LineMapID", "LineID"}), O("idxLineID", {"LineID"}), O("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineTextColor(
          QStringLiteral("cdsLineMapLineTextColor"),
          {I("LineMapID"), I("LineID"), B("DefaultColor"), I("ColorRed"), I("ColorGreen"), I("ColorBlue"),
           B("DefaultBackgroundColor"), I("BackgroundColorRed"), I("BackgroundColorGreen"), I("BackgroundColorBlue")},
          {O("idxMapLine", {"LineMapID", "LineID"}), O("idxLineMapID", {"LineMapID"}), O("idxLineID", {"LineID"})}),
      cdsLineMapLineTextOffset(
          QStringLiteral("cdsLineMapLineTextOffset"), ints({"LineMapID", "LineID", "Position", "SectionID", "X", "Y"}),
          {O("idxMapLine", {"LineMapID", "LineID"}), O("idxLineMapID", {"LineMapID"}), O("idxLineID", {"LineID"}),
           O("idxMapLinePosition", {"LineMapID", "LineID", "Position"})}),
      cdsStationPositions(QStringLiteral("cdsStationPositions"), {I("StationID"), F("Longitude"), F("Latitude")},
                          {O("idxStationID", {"StationID"})}),
      cdsLineEdges(QStringLiteral("cdsLineEdges"), ints({"LineID", "FromStationID", "ToStationID"}),
                   {O("idxLineID", {"LineID"}), O("idxEdge", {"LineID", "FromStationID", "ToStationID"})}),
      m_prompts(prompts)
{
    // The files of the catalogue. The project file itself (cdsProject) is named by the user.
    cdsPrefs.setFileName(QStringLiteral("prefs.ptf"));
    cdsStations.setFileName(QStringLiteral("stations.ptf"));
    cdsLines.setFileName(QStringLiteral("lines.ptf"));
    cdsNewStations.setFileName(QStringLiteral("newstations.ptf"));
    cdsLineStations.setFileName(QStringLiteral("line_stations.ptf"));
    cdsLineGraphic.setFileName(QStringLiteral("line_graphic.ptf"));
    cdsDayGroups.setFileName(QStringLiteral("daygroups.ptf"));
    cdsLineMaps.setFileName(QStringLiteral("line_maps.ptf"));
    cdsLineMapPrefs.setFileName(QStringLiteral("line_map_prefs.ptf"));
    cdsLineMapLines.setFileName(QStringLiteral("line_map_lines.ptf"));
    cdsLineMapLineSections.setFileName(QStringLiteral("line_map_line_sections.ptf"));
    cdsLineMapLineConnections.setFileName(QStringLiteral("line_map_line_intersections.ptf"));
    cdsLineMapStations.setFileName(QStringLiteral("lms_"), true);
    cdsLineMapIndividualStationPrefs.setFileName(QStringLiteral("lmisp_"), true);
    cdsLineMapIndividualMultiStationPrefs.setFileName(QStringLiteral("lmimsp_"), true);
    cdsLineMapLineTextVisible.setFileName(QStringLiteral("line_map_line_text_visible.ptf"));
    cdsLineMapLineTextColor.setFileName(QStringLiteral("line_map_line_text_color.ptf"));
    cdsLineMapLineTextOffset.setFileName(QStringLiteral("line_map_line_text_offset.ptf"));
    cdsStationPositions.setFileName(QStringLiteral("station_positions.ptf"));
    cdsLineEdges.setFileName(QStringLiteral("line_edges.ptf"));
}

QList<Table *> Tdm1::allTables()
{
    return {&cdsProject,
            &cdsPrefs,
            &cdsStations,
            &cdsLines,
            &cdsNewStations,
            &cdsLineStations,
            &cdsLineGraphic,
            &cdsDayGroups,
            &cdsLineMaps,
            &cdsLineMapPrefs,
            &cdsLineMapLines,
            &cdsLineMapLineSections,
            &cdsLineMapLineConnections,
            &cdsLineMapStations,
            &cdsLineMapIndividualStationPrefs,
            &cdsLineMapIndividualMultiStationPrefs,
            &cdsLineMapLineTextVisible,
            &cdsLineMapLineTextColor,
            &cdsLineMapLineTextOffset,
            &cdsStationPositions,
            &cdsLineEdges};
}

QString Tdm1::projectFile(const QString &fileName) const
{
    return QDir(state.projectDirectory).filePath(fileName);
}

std::optional<QByteArray> Tdm1::readFileBytes(const QString &path) const
{
    if (!state.filesInMemory.isEmpty()) {
        const QFileInfo info(path);
        const auto converted = state.filesInMemory.constFind(info.fileName());
        if (converted != state.filesInMemory.constEnd() && info.absoluteFilePath() == projectFile(info.fileName()))
            return *converted;
    }
    return readWholeFile(path);
}

Result Tdm1::loadTableFile(const QString &path, Table &table) const
{
    const auto bytes = readFileBytes(path);
    return bytes ? loadTableFromPTFBytes(*bytes, path, table) : Result::failure();
}

bool Tdm1::mergeTableFile(const QString &path, Table &table, const QStringList &defaults) const
{
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        table.clear();
        return false;
    }
    return mergeTableFromPTFBytes(*bytes, table, defaults);
}

QString Tdm1::programFile(const QString &fileName) const
{
    return QDir(state.programDirectory).filePath(fileName);
}

QString projectWindowTitle(const QString &projectFileName)
{
    return QString::fromLatin1(kProgramName) + QStringLiteral(" \u2013 ") + projectFileName;
}

QString Tdm1::perMapFileName(const QString &prefix, int lineMapId)
{
    return prefix + QString::number(lineMapId) + QStringLiteral(".ptf");
}

} // namespace corvetta
