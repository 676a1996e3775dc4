/*
 * Defines the project catalogue: one Table per data set, each with its fields in column order, its
 * sort orders and a file name, plus helpers that turn file names into paths and read a table's
 * bytes either from a map of files held in memory or from disk. The constructor fixes the schemas
 * and file names; a table keeps its file when another table is assigned to it, so these names
 * survive loading. allTables() exposes the whole catalogue to code that walks it. loadTableFile()
 * and mergeTableFile() both read through readFileBytes(), so an in-memory copy of a project file
 * is used before the disk.
 */
#include "storage/tdm1.h"

#include "corvetta_version.h"
#include "storage/ptf.h"

#include <QDir>
#include <QFileInfo>

namespace corvetta {

namespace {

// Field builders: only textField() sets a width, and the other kinds get 0.
FieldDef intField(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Integer, 0};
}
FieldDef boolField(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Boolean, 0};
}
FieldDef floatField(const char *name)
{
    return {QString::fromLatin1(name), FieldKind::Float, 0};
}
FieldDef textField(const char *name, int width)
{
    return {QString::fromLatin1(name), FieldKind::Text, width};
}

// Builds a sort order from Latin-1 key names, keeping their order, so the first key sorts first;
// an order is unique only when asked.
SortOrder indexOn(const char *name, std::initializer_list<const char *> keys, bool unique = false)
{
    SortOrder o{QString::fromLatin1(name), {}, unique};
    for (const char *k : keys)
        o.keys.append(QString::fromLatin1(k));
    return o;
}

// All-integer field lists, in the order given, for tables that have no text or boolean columns.
QList<FieldDef> ints(std::initializer_list<const char *> names)
{
    QList<FieldDef> out;
    for (const char *n : names)
        out.append(intField(n));
    return out;
}

// The field order is the column order of the rows and of the table file, so inserting or
// reordering a field shifts every later value.
QList<FieldDef> lineMapPrefsFields()
{
    QList<FieldDef> f = {
        intField("LineMapID"),
        intField("Width"),
        intField("Height"),
        intField("BackgroundColorRed"),
        intField("BackgroundColorGreen"),
        intField("BackgroundColorBlue"),
        boolField("BackgroundImageOn"),
        textField("BackgroundImage", 128),
        intField("LineRasterWidth"),
        boolField("LineDefaultColor"),
        intField("LineColorRed"),
        intField("LineColorGreen"),
        intField("LineColorBlue"),
        intField("LineDrawWidth"),
        boolField("LineTextPosStart"),
        boolField("LineTextPosEnd"),
        boolField("LineTextPosOther"),
        intField("LineTextFontCharset"),
        textField("LineTextFontName", 64),
        intField("LineTextFontSize"),
        boolField("LineTextFontStyleBold"),
        boolField("LineTextFontStyleItalic"),
        boolField("LineTextFontStyleUnderline"),
        boolField("LineTextFontStyleStrikeOut"),
        boolField("LineTextDefaultColor"),
        intField("LineTextColorRed"),
        intField("LineTextColorGreen"),
        intField("LineTextColorBlue"),
        boolField("LineTextDefaultBackgroundColor"),
        intField("LineTextBackgroundColorRed"),
        intField("LineTextBackgroundColorGreen"),
        intField("LineTextBackgroundColorBlue"),
        intField("LineTextDistance"),
        intField("VehicleColorRed"),
        intField("VehicleColorGreen"),
        intField("VehicleColorBlue"),
        intField("StationFontCharset"),
        intField("StationFontColorRed"),
        intField("StationFontColorGreen"),
        intField("StationFontColorBlue"),
        textField("StationFontName", 64),
        intField("StationFontSize"),
        boolField("StationFontStyleBold"),
        boolField("StationFontStyleItalic"),
        boolField("StationFontStyleUnderline"),
        boolField("StationFontStyleStrikeOut"),
    };
    // Adds 20 integer fields, four directions times five settings, grouped by direction:
    // StationWEPosition through StationWERotation, then StationNSPosition and so on.
    for (const char *prefix : {"StationWE", "StationNS", "StationNWSE", "StationSWNE"})
        for (const char *suffix : {"Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"})
            f.append({QString::fromLatin1(prefix) + QString::fromLatin1(suffix), FieldKind::Integer, 0});
    // The multi-station settings follow the per-direction block.
    f += {
        intField("MultiStationFontCharset"),
        intField("MultiStationFontColorRed"),
        intField("MultiStationFontColorGreen"),
        intField("MultiStationFontColorBlue"),
        textField("MultiStationFontName", 64),
        intField("MultiStationFontSize"),
        boolField("MultiStationFontStyleBold"),
        boolField("MultiStationFontStyleItalic"),
        boolField("MultiStationFontStyleUnderline"),
        boolField("MultiStationFontStyleStrikeOut"),
        boolField("MultiStationRoundSelfPos"),
        boolField("MultiStationTextInheritSelfPos"),
        boolField("MultiStationRoundParallel"),
        boolField("MultiStationAutoPos"),
        intField("MultiStationPosition"),
        intField("MultiStationAlign"),
        intField("MultiStationOffsetX"),
        intField("MultiStationOffsetY"),
        intField("MultiStationRotation"),
    };
    return f;
}

} // namespace

// Each table is built with its fields and sort orders. Only the idxID orders of cdsStations,
// cdsLines and cdsLineMaps, and the StationID order of cdsNewStations, are unique, so those refuse
// a second row with the same ID; cdsDayGroups' idxID is not unique. cdsProject and cdsPrefs have
// no sort orders, so find() on them always returns -1.
Tdm1::Tdm1()
    : cdsProject(QStringLiteral("cdsProject"),
                 {textField("DataStandard", 20), textField("DataVersion", 20), textField("PTFVersion", 20),
                  textField("ProgName", 32), textField("ProgVersion", 8), textField("ProgType", 20),
                  intField("MaxDriveMinutes"), textField("LastSave", 20)}),
      cdsPrefs(QStringLiteral("cdsPrefs"), {textField("ProjectName", 120), intField("LineColorRed"),
                                            intField("LineColorGreen"), intField("LineColorBlue")}),
      cdsStations(QStringLiteral("cdsStations"), {intField("ID"), textField("Station", 64)},
                  {indexOn("idxID", {"ID"}, true), indexOn("idxStationName", {"Station"})}),
      cdsLines(QStringLiteral("cdsLines"), {intField("ID"), textField("Line", 64)},
               {indexOn("idxID", {"ID"}, true), indexOn("idxLineName", {"Line"})}),
      cdsNewStations(QStringLiteral("cdsNewStations"), {intField("StationID")},
                     {indexOn("idxID", {"StationID"}, true)}),
      cdsLineStations(QStringLiteral("cdsLineStations"), ints({"LineID", "LineStationNumber", "StationID"}),
                      {indexOn("idxLineID", {"LineID"}), indexOn("idxLineStations", {"LineID", "LineStationNumber"}),
                       indexOn("idxStationID", {"StationID"}), indexOn("idxLineStationNumber", {"LineStationNumber"}),
                       indexOn("idxLineAndStation", {"LineID", "StationID"})}),
      cdsLineGraphic(QStringLiteral("cdsLineGraphic"), ints({"LineID", "ColorRed", "ColorGreen", "ColorBlue"}),
                     {indexOn("idxLineID", {"LineID"})}),
      cdsDayGroups(QStringLiteral("cdsDayGroups"),
                   {intField("ID"), textField("Group", 32), textField("Days", 16), textField("Text", 32)},
                   {indexOn("idxID", {"ID"}), indexOn("idxDays", {"Days"}), indexOn("idxGroup", {"Group"}),
                    indexOn("idxText", {"Text"})}),
      cdsLineMaps(QStringLiteral("cdsLineMaps"), {intField("ID"), textField("Name", 64)},
                  {indexOn("idxID", {"ID"}, true), indexOn("idxMapName", {"Name"})}),
      cdsLineMapPrefs(QStringLiteral("cdsLineMapPrefs"), lineMapPrefsFields(), {indexOn("idxMapID", {"LineMapID"})}),
      cdsLineMapLines(QStringLiteral("cdsLineMapLines"),
                      {intField("LineMapID"), intField("LineID"), boolField("DefaultColor"), intField("ColorRed"),
                       intField("ColorGreen"), intField("ColorBlue"), boolField("DefaultWidth"), intField("DrawWidth"),
                       boolField("VehicleDefaultColor"), intField("VehicleColorRed"), intField("VehicleColorGreen"),
                       intField("VehicleColorBlue")},
                      {indexOn("idxMapLine", {"LineMapID", "LineID"}), indexOn("idxLineID", {"LineID"}),
                       indexOn("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineSections(QStringLiteral("cdsLineMapLineSections"),
                             ints({"LineMapID", "LineID", "SectionID", "GroupID", "LineDirection", "StartX", "StartY",
                                   "EndX", "EndY", "Degree"}),
                             {indexOn("idxMapLine", {"LineMapID", "LineID"}),
                              indexOn("idxMapLineSection", {"LineMapID", "LineID", "SectionID"}),
                              indexOn("idxLineID", {"LineID"}), indexOn("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineConnections(QStringLiteral("cdsLineMapLineConnections"),
                                {intField("LineMapID"), intField("LineID"), intField("XPos"), intField("YPos"),
                                 intField("Section"), intField("Group"), boolField("Ending")},
                                {indexOn("idxMapLine", {"LineMapID", "LineID"}), indexOn("idxLineID", {"LineID"}),
                                 indexOn("idxLineMapID", {"LineMapID"}),
                                 indexOn("idxPos", {"LineMapID", "LineID", "Ending", "XPos", "YPos"})}),
      cdsLineMapStations(
          QStringLiteral("cdsLineMapStations"), ints({"LineID", "LineSectionID", "StationID", "XPos", "YPos"}),
          {indexOn("idxStationID", {"StationID"}), indexOn("idxLineID", {"LineID"}),
           indexOn("idxStationSection", {"StationID", "LineSectionID"}),
           indexOn("idxLineStation", {"LineID", "StationID"}), indexOn("idxStationLine", {"StationID", "LineID"})}),
      cdsLineMapIndividualStationPrefs(
          QStringLiteral("cdsLineMapIndividualStationPrefs"),
          ints({"LineID", "IDType", "IDValue", "Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"}),
          {indexOn("idxLineIDTypeValue", {"LineID", "IDType", "IDValue"}),
           indexOn("idxTypeValue", {"IDType", "IDValue"}), indexOn("idxLineID", {"LineID"})}),
      cdsLineMapIndividualMultiStationPrefs(
          QStringLiteral("cdsLineMapIndividualMultiStationPrefs"),
          ints({"StationID", "Position", "OffsetX", "OffsetY", "TextDirection", "Rotation"}),
          {indexOn("idxStationID", {"StationID"})}),
      cdsLineMapLineTextVisible(
          QStringLiteral("cdsLineMapLineTextVisible"),
          {intField("LineMapID"), intField("LineID"), boolField("Start"), boolField("End"), boolField("Other")},
          {indexOn("idxMapLine", {"LineMapID", "LineID"}), indexOn("idxLineID", {"LineID"}),
           indexOn("idxLineMapID", {"LineMapID"})}),
      cdsLineMapLineTextColor(QStringLiteral("cdsLineMapLineTextColor"),
                              {intField("LineMapID"), intField("LineID"), boolField("DefaultColor"),
                               intField("ColorRed"), intField("ColorGreen"), intField("ColorBlue"),
                               boolField("DefaultBackgroundColor"), intField("BackgroundColorRed"),
                               intField("BackgroundColorGreen"), intField("BackgroundColorBlue")},
                              {indexOn("idxMapLine", {"LineMapID", "LineID"}), indexOn("idxLineMapID", {"LineMapID"}),
                               indexOn("idxLineID", {"LineID"})}),
      cdsLineMapLineTextOffset(
          QStringLiteral("cdsLineMapLineTextOffset"), ints({"LineMapID", "LineID", "Position", "SectionID", "X", "Y"}),
          {indexOn("idxMapLine", {"LineMapID", "LineID"}), indexOn("idxLineMapID", {"LineMapID"}),
           indexOn("idxLineID", {"LineID"}), indexOn("idxMapLinePosition", {"LineMapID", "LineID", "Position"})}),
      cdsStationPositions(QStringLiteral("cdsStationPositions"),
                          {intField("StationID"), floatField("Longitude"), floatField("Latitude")},
                          {indexOn("idxStationID", {"StationID"})}),
      cdsLineEdges(QStringLiteral("cdsLineEdges"), ints({"LineID", "FromStationID", "ToStationID"}),
                   {indexOn("idxLineID", {"LineID"}), indexOn("idxEdge", {"LineID", "FromStationID", "ToStationID"})})
{
    // The files of the catalogue. The project file itself (cdsProject) is named by the user.
    cdsPrefs.setFileName(QStringLiteral("prefs.ptf"));
    // The file names are set once here; a table assigned to one of these later brings its schema
    // and rows, but the name set here stays.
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
    // A file name is not derived from its table's name: this table's file says intersections where
    // the table says connections.
    cdsLineMapLineConnections.setFileName(QStringLiteral("line_map_line_intersections.ptf"));
    // The last argument marks a file per ID, so the name is a prefix: fileNameFor(3) on this table
    // and perMapFileName("lms_", 3) both give "lms_3.ptf".
    cdsLineMapStations.setFileName(QStringLiteral("lms_"), true);
    cdsLineMapIndividualStationPrefs.setFileName(QStringLiteral("lmisp_"), true);
    cdsLineMapIndividualMultiStationPrefs.setFileName(QStringLiteral("lmimsp_"), true);
    cdsLineMapLineTextVisible.setFileName(QStringLiteral("line_map_line_text_visible.ptf"));
    cdsLineMapLineTextColor.setFileName(QStringLiteral("line_map_line_text_color.ptf"));
    cdsLineMapLineTextOffset.setFileName(QStringLiteral("line_map_line_text_offset.ptf"));
    cdsStationPositions.setFileName(QStringLiteral("station_positions.ptf"));
    cdsLineEdges.setFileName(QStringLiteral("line_edges.ptf"));
}

// Returns pointers to all 21 tables, with the project table first, in a list built afresh on each
// call. The pointers stay valid while this Tdm1 lives, and a table added to the class is seen by
// catalogue-wide code only once it is listed here.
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

// QDir::filePath joins the name to the project folder, so "lines.ptf" in folder proj gives
// "proj/lines.ptf"; an absolute name comes back unchanged.
QString Tdm1::projectFile(const QString &fileName) const
{
    return QDir(state.projectDirectory).filePath(fileName);
}

ResultOf<QByteArray> Tdm1::readFileBytes(const QString &path) const
{
    // The lookup is skipped when no files are held in memory.
    if (!state.filesInMemory.isEmpty()) {
        const QFileInfo info(path);
        const auto converted = state.filesInMemory.constFind(info.fileName());
        // The map is keyed by the bare file name, but a copy is used only when the path lies in
        // the project folder, so a file with the same name elsewhere is still read from disk.
        if (converted != state.filesInMemory.constEnd() && info.absoluteFilePath() == projectFile(info.fileName()))
            return {Result::success(), *converted};
    }
    // The disk read's result, success or failure, is returned unchanged.
    return readWholeFile(path);
}

Result Tdm1::loadTableFile(const QString &path, Table &table) const
{
    const auto bytes = readFileBytes(path);
    // On a read failure the table is not touched and the read's failure kind is returned;
    // otherwise the bytes and the path go to loadTableFromPTFBytes.
    return bytes ? loadTableFromPTFBytes(bytes.value, path, table) : Result::failure(bytes.kind);
}

bool Tdm1::mergeTableFile(const QString &path, Table &table, const QStringList &defaults) const
{
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        // A missing or unreadable file empties the table, keeping its fields, sort orders and
        // file, and reports false.
        table.clear();
        return false;
    }
    // defaults is passed through unchanged, and the result is that of the merge.
    return mergeTableFromPTFBytes(bytes.value, table, defaults);
}

QString Tdm1::programFile(const QString &fileName) const
{
    // The same join as projectFile(), but against the program folder.
    return QDir(state.programDirectory).filePath(fileName);
}

QString projectWindowTitle(const QString &projectFileName)
{
    // Gives the program name, a spaced en dash, then the file name as given, for example "name –
    // lines.ptf".
    return QString::fromLatin1(kProgramName) + QStringLiteral(" \u2013 ") + projectFileName;
}

QString Tdm1::perMapFileName(const QString &prefix, int lineMapId)
{
    // The same form as Table::fileNameFor() on a per-ID table, but from a given prefix: ("lmisp_",
    // 7) gives "lmisp_7.ptf", and a negative ID keeps its minus sign.
    return prefix + QString::number(lineMapId) + QStringLiteral(".ptf");
}

} // namespace corvetta
