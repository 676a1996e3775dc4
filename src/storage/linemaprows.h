/*
 * Declares one plain struct per line-map table, with a field for each column, and specializes
 * RowColumns for each so that the typed row operations can pair every member with its named
 * column. Free functions add whole rows, find and update station text rows by key, and delete rows
 * by narrower keys. The station, station text and transfer station text rows also have overloads
 * that take a Table, because those rows belong to one map's own table. That is why their structs
 * have no LineMapID. A field the caller leaves unset keeps the default shown here, and an append
 * writes that default.
 */
#pragma once

#include "storage/tdm1.h"
#include "storage/typedrows.h"

#include <optional>

namespace corvetta {

// Whole rows of the line-map tables, as the program reads and writes them (see typedrows.h
// for the operations on them). Each append…() adds one row with all its fields; saving the
// table's file is left to the caller.

struct LineMapLineRow {
    int LineMapID = 0, LineID = 0;
    // DefaultColor starts true, so a row built with only its two IDs carries the flag set and 0,
    // 0, 0 in the three colour columns.
    bool DefaultColor = true;
    int ColorRed = 0, ColorGreen = 0, ColorBlue = 0;
    // DefaultWidth starts true with a DrawWidth of 0, like the colour pair above.
    bool DefaultWidth = true;
    int DrawWidth = 0;
    // The vehicle colour has its own flag and components, set apart from the line colour.
    bool VehicleDefaultColor = true;
    int VehicleColorRed = 0, VehicleColorGreen = 0, VehicleColorBlue = 0;
};

struct LineMapLineSectionRow {
    // DeleteLine removes rows of this table by LineID, and DeleteLineMap removes them by
    // LineMapID. removeRowsAndSave fails when the table lacks the field it filters on, so these
    // two columns must keep their names.
    int LineMapID = 0, LineID = 0, SectionID = 0, GroupID = 0, LineDirection = 0;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0, Degree = 0;
};

struct LineMapLineConnectionRow {
    // Here the columns are named Section and Group, not SectionID and GroupID as in the section
    // rows, so match them by the names in RowColumns.
    int LineMapID = 0, LineID = 0, XPos = 0, YPos = 0, Section = 0, Group = 0;
    // Ending starts false, so a connection row counts as not ending unless the caller says so.
    bool Ending = false;
};

struct LineMapStationRow {
    // No map ID: the map is given by the table or file that holds the row. DeleteStation prunes
    // these rows by StationID, PruneLineFromMaps by LineID together with StationID, and both save
    // them sorted by idxLineStation.
    int LineID = 0, LineSectionID = 0, StationID = 0, XPos = 0, YPos = 0;
};

// The text placement of one station, section or orientation class of a line (IDType 0, 1, 2).
struct LineMapStationPrefsRow {
    // The key (LineID, IDType, IDValue) is what the find, set and delete calls take. DeleteStation
    // removes the rows with IDType 0 whose IDValue equals the station ID, so for type 0 IDValue
    // holds a station ID.
    int LineID = 0, IDType = 0, IDValue = 0, Position = 0, OffsetX = 0, OffsetY = 0, TextDirection = 0, Rotation = 0;
};

struct LineMapMultiStationPrefsRow {
    // Keyed by StationID alone, with no line. DeleteStation removes these rows from the file of
    // every map, not only from the maps that draw the station's lines.
    int StationID = 0, Position = 0, OffsetX = 0, OffsetY = 0, TextDirection = 0, Rotation = 0;
};

struct LineMapLineTextVisibleRow {
    int LineMapID = 0, LineID = 0;
    // By default a new row shows the text at the start and at the end but not elsewhere.
    bool Start = true, End = true, Other = false;
};

struct LineMapLineTextColorRow {
    int LineMapID = 0, LineID = 0;
    // The text colour flag starts true, like the line colour in LineMapLineRow.
    bool DefaultColor = true;
    int ColorRed = 0, ColorGreen = 0, ColorBlue = 0;
    // Unlike the text colour, the background flag starts false, with the colour components preset
    // to 255, 255, 255.
    bool DefaultBackgroundColor = false;
    int BackgroundColorRed = 255, BackgroundColorGreen = 255, BackgroundColorBlue = 255;
};

struct LineMapLineTextOffsetRow {
    // deleteLineMapLineTextOffset deletes by map, line and Position, so one call can remove the
    // offsets of several sections at once.
    int LineMapID = 0, LineID = 0, Position = 0, SectionID = 0, X = 0, Y = 0;
};

// The columns of each row, in the order of their table.
template <> struct RowColumns<LineMapLineRow> {
    // Each entry pairs a column name with the member it fills. The names must match the table's
    // field names, and a member left out of this list has no column.
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineRow::LineMapID), column("LineID", &LineMapLineRow::LineID),
        column("DefaultColor", &LineMapLineRow::DefaultColor), column("ColorRed", &LineMapLineRow::ColorRed),
        column("ColorGreen", &LineMapLineRow::ColorGreen), column("ColorBlue", &LineMapLineRow::ColorBlue),
        column("DefaultWidth", &LineMapLineRow::DefaultWidth), column("DrawWidth", &LineMapLineRow::DrawWidth),
        column("VehicleDefaultColor", &LineMapLineRow::VehicleDefaultColor),
        column("VehicleColorRed", &LineMapLineRow::VehicleColorRed),
        column("VehicleColorGreen", &LineMapLineRow::VehicleColorGreen),
        column("VehicleColorBlue", &LineMapLineRow::VehicleColorBlue));
};

template <> struct RowColumns<LineMapLineSectionRow> {
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineSectionRow::LineMapID), column("LineID", &LineMapLineSectionRow::LineID),
        column("SectionID", &LineMapLineSectionRow::SectionID), column("GroupID", &LineMapLineSectionRow::GroupID),
        column("LineDirection", &LineMapLineSectionRow::LineDirection),
        column("StartX", &LineMapLineSectionRow::StartX), column("StartY", &LineMapLineSectionRow::StartY),
        column("EndX", &LineMapLineSectionRow::EndX), column("EndY", &LineMapLineSectionRow::EndY),
        column("Degree", &LineMapLineSectionRow::Degree));
};

template <> struct RowColumns<LineMapLineConnectionRow> {
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineConnectionRow::LineMapID), column("LineID", &LineMapLineConnectionRow::LineID),
        column("XPos", &LineMapLineConnectionRow::XPos), column("YPos", &LineMapLineConnectionRow::YPos),
        column("Section", &LineMapLineConnectionRow::Section), column("Group", &LineMapLineConnectionRow::Group),
        column("Ending", &LineMapLineConnectionRow::Ending));
};

template <> struct RowColumns<LineMapStationRow> {
    static constexpr auto list = std::make_tuple(
        column("LineID", &LineMapStationRow::LineID), column("LineSectionID", &LineMapStationRow::LineSectionID),
        column("StationID", &LineMapStationRow::StationID), column("XPos", &LineMapStationRow::XPos),
        column("YPos", &LineMapStationRow::YPos));
};

template <> struct RowColumns<LineMapStationPrefsRow> {
    static constexpr auto list = std::make_tuple(
        column("LineID", &LineMapStationPrefsRow::LineID), column("IDType", &LineMapStationPrefsRow::IDType),
        column("IDValue", &LineMapStationPrefsRow::IDValue), column("Position", &LineMapStationPrefsRow::Position),
        column("OffsetX", &LineMapStationPrefsRow::OffsetX), column("OffsetY", &LineMapStationPrefsRow::OffsetY),
        column("TextDirection", &LineMapStationPrefsRow::TextDirection),
        column("Rotation", &LineMapStationPrefsRow::Rotation));
};

template <> struct RowColumns<LineMapMultiStationPrefsRow> {
    static constexpr auto list = std::make_tuple(column("StationID", &LineMapMultiStationPrefsRow::StationID),
                                                 column("Position", &LineMapMultiStationPrefsRow::Position),
                                                 column("OffsetX", &LineMapMultiStationPrefsRow::OffsetX),
                                                 column("OffsetY", &LineMapMultiStationPrefsRow::OffsetY),
                                                 column("TextDirection", &LineMapMultiStationPrefsRow::TextDirection),
                                                 column("Rotation", &LineMapMultiStationPrefsRow::Rotation));
};

template <> struct RowColumns<LineMapLineTextVisibleRow> {
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineTextVisibleRow::LineMapID),
        column("LineID", &LineMapLineTextVisibleRow::LineID), column("Start", &LineMapLineTextVisibleRow::Start),
        column("End", &LineMapLineTextVisibleRow::End), column("Other", &LineMapLineTextVisibleRow::Other));
};

template <> struct RowColumns<LineMapLineTextColorRow> {
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineTextColorRow::LineMapID), column("LineID", &LineMapLineTextColorRow::LineID),
        column("DefaultColor", &LineMapLineTextColorRow::DefaultColor),
        column("ColorRed", &LineMapLineTextColorRow::ColorRed),
        column("ColorGreen", &LineMapLineTextColorRow::ColorGreen),
        column("ColorBlue", &LineMapLineTextColorRow::ColorBlue),
        column("DefaultBackgroundColor", &LineMapLineTextColorRow::DefaultBackgroundColor),
        column("BackgroundColorRed", &LineMapLineTextColorRow::BackgroundColorRed),
        column("BackgroundColorGreen", &LineMapLineTextColorRow::BackgroundColorGreen),
        column("BackgroundColorBlue", &LineMapLineTextColorRow::BackgroundColorBlue));
};

template <> struct RowColumns<LineMapLineTextOffsetRow> {
    static constexpr auto list = std::make_tuple(
        column("LineMapID", &LineMapLineTextOffsetRow::LineMapID), column("LineID", &LineMapLineTextOffsetRow::LineID),
        column("Position", &LineMapLineTextOffsetRow::Position),
        column("SectionID", &LineMapLineTextOffsetRow::SectionID), column("X", &LineMapLineTextOffsetRow::X),
        column("Y", &LineMapLineTextOffsetRow::Y));
};

// Each append returns false when the row could not be added to the table; nothing is written to
// disk here.
bool appendLineMapLine(Tdm1 &dm, const LineMapLineRow &row);
bool appendLineMapLineSection(Tdm1 &dm, const LineMapLineSectionRow &row);
bool appendLineMapLineConnection(Tdm1 &dm, const LineMapLineConnectionRow &row);
bool appendLineMapStation(Tdm1 &dm, const LineMapStationRow &row);
bool appendLineMapStationPrefs(Tdm1 &dm, const LineMapStationPrefsRow &row);
bool appendLineMapMultiStationPrefs(Tdm1 &dm, const LineMapMultiStationPrefsRow &row);
bool appendLineMapLineTextVisible(Tdm1 &dm, const LineMapLineTextVisibleRow &row);
bool appendLineMapLineTextColor(Tdm1 &dm, const LineMapLineTextColorRow &row);
bool appendLineMapLineTextOffset(Tdm1 &dm, const LineMapLineTextOffsetRow &row);

// The station text rows, found by key (line, type, value) or by station. Nothing when
// there is no such row.
std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue);
// Returns the first row whose StationID matches, or nothing.
std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(Tdm1 &dm, int stationId);

// Setting fields of the row found by key; false when there is no such row. The placement
// (position, alignment, rotation) is set together, the offsets and alignment one by one.
enum class TextPrefsField { OffsetX, OffsetY, TextDirection };
// Sets OffsetX, OffsetY or TextDirection of the row with this key, as chosen by field; Position
// and Rotation change only through the placement setter.
bool setLineMapStationPrefsField(Tdm1 &dm, int lineId, int idType, int idValue, TextPrefsField field, int value);
// Sets position, text direction and rotation in one call on the keyed row.
bool setLineMapStationPrefsPlacement(Tdm1 &dm, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation);
bool setLineMapMultiStationPrefsField(Tdm1 &dm, int stationId, TextPrefsField field, int value);
bool setLineMapMultiStationPrefsPlacement(Tdm1 &dm, int stationId, int position, int textDirection, int rotation);

// Deletes by the narrower keys; they leave saving to the caller and return how many rows went.
int deleteLineMapLineTextOffset(Tdm1 &dm, int lineMapId, int lineId, int position);
// Removes every row with this key and returns how many rows that was; 0 when there were none.
int deleteLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue);
// Removes the transfer station text rows of the station from the given table only; DeleteStation
// itself goes over every map's file.
int deleteLineMapMultiStationPrefs(Tdm1 &dm, int stationId);

// The per-map rows (stations, station text rows, transfer station text rows) live in the
// tables of whichever map is open (see MapRows); these take that table. The overloads on
// Tdm1 work on the data module's own tables.
bool appendLineMapStation(Table &table, const LineMapStationRow &row);
// These take a table such as MapRows::stationPrefs; the changes reach disk only when the matching
// MapRows save call runs.
bool appendLineMapStationPrefs(Table &table, const LineMapStationPrefsRow &row);
bool appendLineMapMultiStationPrefs(Table &table, const LineMapMultiStationPrefsRow &row);
std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(const Table &table, int lineId, int idType, int idValue);
std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(const Table &table, int stationId);
bool setLineMapStationPrefsField(Table &table, int lineId, int idType, int idValue, TextPrefsField field, int value);
bool setLineMapStationPrefsPlacement(Table &table, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation);
bool setLineMapMultiStationPrefsField(Table &table, int stationId, TextPrefsField field, int value);
bool setLineMapMultiStationPrefsPlacement(Table &table, int stationId, int position, int textDirection, int rotation);
int deleteLineMapStationPrefs(Table &table, int lineId, int idType, int idValue);
int deleteLineMapMultiStationPrefs(Table &table, int stationId);

} // namespace corvetta
