/*
 * Typed wrappers over the generic row helpers (appendRow, findRow, findRowAt, setColumn,
 * deleteRows) for the line map tables. Station preference rows are keyed by line ID, ID type and
 * ID value, and multi-station preference rows by station ID. The Table overloads work on any table
 * of those row types, and the Tdm1 overloads at the end forward to the data module's tables for
 * the loaded map. The field and placement setters change only the first matching row and return
 * false when none matches. The deleters return the count that deleteRows gives.
 */
#include "storage/linemaprows.h"

namespace corvetta {

namespace {

using SP = LineMapStationPrefsRow;
using MSP = LineMapMultiStationPrefsRow;

// Builds the three-column key shared by find, set and delete of station preference rows, so all
// three match the same rows.
Where<SP> stationPrefsKey(int lineId, int idType, int idValue)
{
    return {{&SP::LineID, lineId}, {&SP::IDType, idType}, {&SP::IDValue, idValue}};
}

// Maps a TextPrefsField to the int member it names. OffsetX and OffsetY map to their own members,
// and any other value falls back to TextDirection.
template <class R> int R::*memberOf(TextPrefsField f)
{
    return f == TextPrefsField::OffsetX ? &R::OffsetX : f == TextPrefsField::OffsetY ? &R::OffsetY : &R::TextDirection;
}

// Sets a field of the first row the condition finds; false when there is none.
template <class R> bool setField(Table &t, const Where<R> &where, TextPrefsField field, int value)
{
    // findRowAt gives a negative row when nothing matches; the short-circuit then returns false
    // without touching the table.
    const int r = findRowAt<R>(t, where);
    return r >= 0 && setColumn(t, r, memberOf<R>(field), value);
}

// Sets the placement (position, alignment, rotation) of the first row the condition finds.
template <class R> bool setPlacement(Table &t, const Where<R> &where, int position, int textDirection, int rotation)
{
    const int r = findRowAt<R>(t, where);
    // The columns are set in the order position, direction, rotation. If one of them fails, the
    // later ones are not set and false is returned, but the earlier ones stay changed.
    return r >= 0 && setColumn(t, r, &R::Position, position) && setColumn(t, r, &R::TextDirection, textDirection) &&
           setColumn(t, r, &R::Rotation, rotation);
}

} // namespace

// The line, section, connection and line text rows go straight into the data module's own tables.
bool appendLineMapLine(Tdm1 &dm, const LineMapLineRow &r)
{
    return appendRow(dm.cdsLineMapLines, r);
}

bool appendLineMapLineSection(Tdm1 &dm, const LineMapLineSectionRow &r)
{
    return appendRow(dm.cdsLineMapLineSections, r);
}

bool appendLineMapLineConnection(Tdm1 &dm, const LineMapLineConnectionRow &r)
{
    return appendRow(dm.cdsLineMapLineConnections, r);
}

// The station-related appends take a Table, so the caller can pass a table other than the data
// module's.
bool appendLineMapStation(Table &t, const LineMapStationRow &r)
{
    return appendRow(t, r);
}

bool appendLineMapStationPrefs(Table &t, const LineMapStationPrefsRow &r)
{
    return appendRow(t, r);
}

bool appendLineMapMultiStationPrefs(Table &t, const LineMapMultiStationPrefsRow &r)
{
    return appendRow(t, r);
}

bool appendLineMapLineTextVisible(Tdm1 &dm, const LineMapLineTextVisibleRow &r)
{
    return appendRow(dm.cdsLineMapLineTextVisible, r);
}

bool appendLineMapLineTextColor(Tdm1 &dm, const LineMapLineTextColorRow &r)
{
    return appendRow(dm.cdsLineMapLineTextColor, r);
}

bool appendLineMapLineTextOffset(Tdm1 &dm, const LineMapLineTextOffsetRow &r)
{
    return appendRow(dm.cdsLineMapLineTextOffset, r);
}

// Returns an empty optional when no row has this line, ID type and ID value.
std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(const Table &t, int lineId, int idType, int idValue)
{
    return findRow<SP>(t, stationPrefsKey(lineId, idType, idValue));
}

std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(const Table &t, int stationId)
{
    // Multi-station preferences are matched by station ID alone.
    return findRow<MSP>(t, {{&MSP::StationID, stationId}});
}

bool setLineMapStationPrefsField(Table &t, int lineId, int idType, int idValue, TextPrefsField field, int value)
{
    return setField<SP>(t, stationPrefsKey(lineId, idType, idValue), field, value);
}

bool setLineMapStationPrefsPlacement(Table &t, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation)
{
    return setPlacement<SP>(t, stationPrefsKey(lineId, idType, idValue), position, textDirection, rotation);
}

bool setLineMapMultiStationPrefsField(Table &t, int stationId, TextPrefsField field, int value)
{
    return setField<MSP>(t, {{&MSP::StationID, stationId}}, field, value);
}

bool setLineMapMultiStationPrefsPlacement(Table &t, int stationId, int position, int textDirection, int rotation)
{
    return setPlacement<MSP>(t, {{&MSP::StationID, stationId}}, position, textDirection, rotation);
}

int deleteLineMapLineTextOffset(Tdm1 &dm, int lineMapId, int lineId, int position)
{
    using O = LineMapLineTextOffsetRow;
    // Removes every row with this map, line and position, and returns the count deleteRows
    // reports.
    return deleteRows<O>(dm.cdsLineMapLineTextOffset,
                         {{&O::LineMapID, lineMapId}, {&O::LineID, lineId}, {&O::Position, position}});
}

int deleteLineMapStationPrefs(Table &t, int lineId, int idType, int idValue)
{
    // Removes all rows under the same three-column key the find and set functions use.
    return deleteRows<SP>(t, stationPrefsKey(lineId, idType, idValue));
}

int deleteLineMapMultiStationPrefs(Table &t, int stationId)
{
    return deleteRows<MSP>(t, {{&MSP::StationID, stationId}});
}

// --- the same on the data module's tables of the map loaded there ---------------------------

bool appendLineMapStation(Tdm1 &dm, const LineMapStationRow &row)
{
    // Station rows of the loaded map go into cdsLineMapStations.
    return appendLineMapStation(dm.cdsLineMapStations, row);
}
bool appendLineMapStationPrefs(Tdm1 &dm, const LineMapStationPrefsRow &row)
{
    // Station preference rows of the loaded map go into cdsLineMapIndividualStationPrefs.
    return appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, row);
}
bool appendLineMapMultiStationPrefs(Tdm1 &dm, const LineMapMultiStationPrefsRow &row)
{
    // Multi-station preference rows of the loaded map go into
    // cdsLineMapIndividualMultiStationPrefs.
    return appendLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, row);
}
std::optional<LineMapStationPrefsRow> findLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue)
{
    // The lookup runs on the loaded map's individual station preference table only.
    return findLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue);
}
std::optional<LineMapMultiStationPrefsRow> findLineMapMultiStationPrefs(Tdm1 &dm, int stationId)
{
    return findLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, stationId);
}
bool setLineMapStationPrefsField(Tdm1 &dm, int lineId, int idType, int idValue, TextPrefsField field, int value)
{
    // The same first-match rule applies: false when the loaded map has no row under the key.
    return setLineMapStationPrefsField(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue, field, value);
}
bool setLineMapStationPrefsPlacement(Tdm1 &dm, int lineId, int idType, int idValue, int position, int textDirection,
                                     int rotation)
{
    // Forwards to the Table version, with the same partial-update behaviour on failure.
    return setLineMapStationPrefsPlacement(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue, position,
                                           textDirection, rotation);
}
bool setLineMapMultiStationPrefsField(Tdm1 &dm, int stationId, TextPrefsField field, int value)
{
    // Sets the field of the loaded map's first multi-station row for this station.
    return setLineMapMultiStationPrefsField(dm.cdsLineMapIndividualMultiStationPrefs, stationId, field, value);
}
bool setLineMapMultiStationPrefsPlacement(Tdm1 &dm, int stationId, int position, int textDirection, int rotation)
{
    // Changes the placement on the loaded map's multi-station preferences only.
    return setLineMapMultiStationPrefsPlacement(dm.cdsLineMapIndividualMultiStationPrefs, stationId, position,
                                                textDirection, rotation);
}
int deleteLineMapStationPrefs(Tdm1 &dm, int lineId, int idType, int idValue)
{
    // Returns how many of the loaded map's station preference rows were removed.
    return deleteLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, lineId, idType, idValue);
}
int deleteLineMapMultiStationPrefs(Tdm1 &dm, int stationId)
{
    // Returns how many of the loaded map's multi-station preference rows were removed for this
    // station.
    return deleteLineMapMultiStationPrefs(dm.cdsLineMapIndividualMultiStationPrefs, stationId);
}

} // namespace corvetta
