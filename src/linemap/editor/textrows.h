#pragma once

#include "base/result.h"
#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvetta {

class Table;
class Tdm1;

// The edits of the station text, transfer station text and line text pages of the line map
// editor, each a small function on the rows. They change only a row that exists (except the
// "Use defaults"/"No offset" boxes, which create or delete it) and return whether anything
// changed. The View* functions say what a page shows for the rows as they are.

// --- offset fields ------------------------------------------------------------------------

enum class OffsetAxis { Horizontal, Vertical };

// What happens when an offset field loses the focus.
struct OffsetCommit {
    enum Outcome {
        Written,  // the number was stored
        Restored, // the field was empty: it shows the stored value again
        Refused,  // not a whole number: `message` says so, the stored value stays
        NoRow,    // there is no row to write into
    };
    Outcome outcome = NoRow;
    QString shown;        // what the field shows afterwards (the stored value; empty without a row)
    QString message;      // for Refused, in the program's words
    bool changed = false; // Written with a value other than the stored one
};

// Reads a signed whole number as typed into an offset field (surrounding blanks ignored);
// a shift beyond the largest a map holds is taken as that largest one. Nothing for an empty
// field; anything else that is not a whole number fails with its message.
ResultOf<std::optional<int>> parseOffset(const QString &text);

// --- station texts (the station page) -------------------------------------------------------

// The three tabs of the station text settings and the row each edits.
enum class StationTextTab { CurrentStation = 0, CurrentSection = 1, SameAlignment = 2 };
struct StationTextKey {
    int lineId = 0;
    int idType = 0;  // 0 station, 1 section, 2 orientation class
    int idValue = 0; // StationID, SectionID or class 0–3
    bool operator==(const StationTextKey &) const = default;
};
// The row of a tab: (line, 0, station), (line, 1, section), (line, 2, class of `degree`).
StationTextKey stationTextKeyFor(StationTextTab tab, int lineId, int stationId, int sectionId, TDirection degree);

struct StationTextView {
    bool useDefaults = true;  // no row: "Use defaults" ticked, list and offsets hidden
    QStringList entries;      // the "Position" list for the class of the current direction
    int selected = -1;        // the entry the row's combination matches, −1 for none
    QString offsetX, offsetY; // empty without a row
    bool operator==(const StationTextView &) const = default;
};
// `degree`: the current direction (AktDegree), which chooses the list.
StationTextView viewStationText(const Table &stationPrefs, const StationTextKey &key, TDirection degree);
// Ticked: deletes the row. Unticked: appends it with the map's record for the class of `degree`
// (an existing row stays as it is).
bool setStationTextDefaults(Table &stationPrefs, const StationTextKey &key, bool useDefaults,
                            const TLineMapPrefs &prefs, TDirection degree);
// Writes the position, alignment and rotation of entry `index` of the list for `degree`.
bool chooseStationTextPosition(Table &stationPrefs, const StationTextKey &key, TDirection degree, int index);
OffsetCommit commitStationTextOffset(Table &stationPrefs, const StationTextKey &key, OffsetAxis axis,
                                     const QString &text);

// --- transfer station texts -------------------------------------------------------------------

// The transfer stations of the map: stations placed by two or more lines in `mapStations`
// plus every station with a row in `multiStationPrefs`, sorted by name (then ID).
QList<TMultiStation> collectTransferStations(const Tdm1 &dm, const Table &mapStations, const Table &multiStationPrefs);

struct TransferStationView {
    bool useDefaults = true;       // no row: the lists and offsets are cleared and hidden
    int position = -1;             // entry of the twelve positions
    int alignment = -1;            // "Left", "Center", "Right"
    bool alignmentEnabled = false; // only the two middle positions let the user choose
    QStringList directions;        // the direction entries for the position (and alignment)
    int direction = -1;
    QString offsetX, offsetY;
    bool operator==(const TransferStationView &) const = default;
};
TransferStationView viewTransferStation(const Table &multiStationPrefs, int stationId);
// Ticked: deletes the row. Unticked: appends it with the map's transfer station defaults.
bool setTransferStationDefaults(Table &multiStationPrefs, int stationId, bool useDefaults, const TLineMapPrefs &prefs);
// A new position: the alignment becomes the position's fixed one (the middle positions keep
// theirs) and the rotation 0.
bool changeTransferStationPosition(Table &multiStationPrefs, int stationId, int position);
// Only for the two middle positions: the new alignment and rotation 0.
bool changeTransferStationAlignment(Table &multiStationPrefs, int stationId, int alignment);
// The rotation of direction entry `index` for the row's position and alignment.
bool changeTransferStationDirection(Table &multiStationPrefs, int stationId, int index);
OffsetCommit commitTransferStationOffset(Table &multiStationPrefs, int stationId, OffsetAxis axis, const QString &text);

// --- line texts (rows of all maps in the data module) --------------------------------------

enum LineTextEnd { LineTextAtStart = 1, LineTextAtEnd = 2 }; // the Position of an offset row

struct LineTextVisibilityView {
    bool defaults = true; // "Defaults" ticked: no row
    bool start = true, end = true, other = false;
    bool enabled = false; // "Start of line" and "End of line" can be changed
    bool operator==(const LineTextVisibilityView &) const = default;
};
LineTextVisibilityView viewLineTextVisibility(const Tdm1 &dm, int lineMapId, int lineId, const TLineMapPrefs &prefs);
// Ticked: deletes the row. Unticked: appends a row with the map's three defaults, if none.
bool setLineTextVisibilityDefaults(Tdm1 &dm, int lineMapId, int lineId, bool defaults, const TLineMapPrefs &prefs);
bool setLineTextVisible(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, bool visible);

struct LineTextColorView {
    bool defaults = true;            // "Use defaults" ticked: no row
    bool textFromLine = true;        // "Set text color from line default"
    TColor textColor = 0;            // what the text colour box shows
    bool backgroundFromLine = false; // "Set background color from line default"
    TColor backgroundColor = 0;
    bool enabled = false; // the two "from line default" boxes can be changed
    // A colour box (with its label) is shown only while its "from line default" box is not ticked.
    bool textColorVisible() const { return !textFromLine; }
    bool backgroundColorVisible() const { return !backgroundFromLine; }
    bool operator==(const LineTextColorView &) const = default;
};
// `lineColor`: the line's default line colour, which a "from line default" box stands for.
LineTextColorView viewLineTextColor(const Tdm1 &dm, int lineMapId, int lineId, const TLineMapPrefs &prefs,
                                    TColor lineColor);
// Ticked: deletes the row. Unticked: appends a row with the map's label colours, if none.
bool setLineTextColorDefaults(Tdm1 &dm, int lineMapId, int lineId, bool defaults, const TLineMapPrefs &prefs);
enum class LineTextColorPart { Text, Background };
bool setLineTextColorFromLine(Tdm1 &dm, int lineMapId, int lineId, LineTextColorPart part, bool fromLine);
bool setLineTextColor(Tdm1 &dm, int lineMapId, int lineId, LineTextColorPart part, TColor color);

struct LineTextOffsetView {
    bool noOffset = true; // no row for the position: fields show "0" and are disabled
    QString x = QStringLiteral("0"), y = QStringLiteral("0");
    bool enabled = false;
    bool operator==(const LineTextOffsetView &) const = default;
};
LineTextOffsetView viewLineTextOffset(const Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which);
// Ticked: deletes the row of that end. Unticked: appends one, if none, with no shift and the
// section at that end (1 for the start, `sectionCount` for the end).
bool setLineTextNoOffset(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, bool noOffset, int sectionCount);
OffsetCommit commitLineTextOffset(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, OffsetAxis axis,
                                  const QString &text);

} // namespace corvetta
