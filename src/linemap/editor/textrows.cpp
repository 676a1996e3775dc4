/*
 * Implements the row edits behind the station text, transfer station text and line text pages.
 * Each function looks up the row keyed by line, map, station, section or orientation class, and
 * does one of three things: reports what the page shows, creates or deletes the row for a defaults
 * box, or changes columns only where the new value differs. Offset fields of all three kinds go
 * through one shared commit helper, which parses the typed text and decides whether to write,
 * restore or refuse. collectTransferStations joins the map's station rows, the transfer prefs rows
 * and the data module's station names. Nothing here keeps state; every function works on the
 * tables passed in.
 */
#include "linemap/editor/textrows.h"

#include "linemap/prefs/stationtextrules.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace corvetta {

// --- offset fields ------------------------------------------------------------------------

ResultOf<std::optional<int>> parseOffset(const QString &text)
{
    // Trimming first makes "  12 " read as 12, and makes blank-only text count as empty, which
    // succeeds with no value.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Result::success();
    bool ok = false;
    // Base 10 is given explicitly, so "010" reads as ten and "0x10" fails instead of being taken
    // as hexadecimal.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return Result::failure(QCoreApplication::translate("MapEditor", "'%1' is not a valid integer value").arg(t));
    // The number goes through clampMapValue before it is returned, so a value that fits an int but
    // lies beyond the map's range never reaches a row.
    return {Result::success(), clampMapValue(v)};
}

namespace {

// Leaving an offset field whose row holds `stored` (nothing without a row); `write` stores a
// typed number.
template <typename Write> OffsetCommit commitOffset(const QString &text, std::optional<int> stored, Write &&write)
{
    // Starts as NoRow with changed false, which is what a missing row returns unchanged.
    OffsetCommit c;
    if (!stored) {
        c.outcome = OffsetCommit::NoRow;
        return c;
    }
    // shown is set to the stored number first, so Refused and Restored both put it back in the
    // field; for example, stored 5 with text "abc" gives Refused, shown "5" and the parse message.
    c.shown = QString::number(*stored);
    const ResultOf<std::optional<int>> v = parseOffset(text);
    if (!v) {
        c.outcome = OffsetCommit::Refused;
        c.message = v.message();
    } else if (!v.value) {
        c.outcome = OffsetCommit::Restored;
    } else {
        // The short-circuit calls write only when the number differs, so typing "5" over a stored
        // 5 gives Written with changed false and no write. changed also carries write's own
        // result.
        c.changed = *v.value != *stored && write(*v.value);
        c.outcome = OffsetCommit::Written;
        c.shown = QString::number(*v.value);
    }
    return c;
}

TextPrefsField offsetField(OffsetAxis axis)
{
    // Maps the axis to the prefs column that both the station and the transfer offset setters
    // take.
    return axis == OffsetAxis::Horizontal ? TextPrefsField::OffsetX : TextPrefsField::OffsetY;
}

} // namespace

// --- station texts -------------------------------------------------------------------------

StationTextKey stationTextKeyFor(StationTextTab tab, int lineId, int stationId, int sectionId, TDirection degree)
{
    // idType 0, 1 and 2 select a station row, a section row or an orientation class row of the
    // same line.
    switch (tab) {
    case StationTextTab::CurrentStation:
        return {lineId, 0, stationId};
    case StationTextTab::CurrentSection:
        return {lineId, 1, sectionId};
    case StationTextTab::SameAlignment:
        break;
    }
    // SameAlignment, and any value outside the enum, lands here. The key uses the orientation
    // class of `degree`, so every direction of one class shares a single row.
    return {lineId, 2, int(OrientationOf(degree))};
}

StationTextView viewStationText(const Table &stationPrefs, const StationTextKey &key, TDirection degree)
{
    // The entries are filled before the row lookup, so the list is there even with defaults;
    // without a row, useDefaults stays true, selected stays −1 and the offsets stay empty.
    StationTextView v;
    const TAlignment cls = OrientationOf(degree);
    for (const StationTextPositionEntry &e : StationTextRules::stationPositionEntries(cls))
        v.entries.append(e.text);
    const auto row = findLineMapStationPrefs(stationPrefs, key.lineId, key.idType, key.idValue);
    if (!row)
        return v;
    v.useDefaults = false;
    v.selected = StationTextRules::stationPositionIndex(cls, row->Position, row->TextDirection, row->Rotation);
    v.offsetX = QString::number(row->OffsetX);
    v.offsetY = QString::number(row->OffsetY);
    return v;
}

bool setStationTextDefaults(Table &stationPrefs, const StationTextKey &key, bool useDefaults,
                            const TLineMapPrefs &prefs, TDirection degree)
{
    // Returns true only when a row was actually deleted, so ticking the box with no row reports no
    // change.
    if (useDefaults)
        return deleteLineMapStationPrefs(stationPrefs, key.lineId, key.idType, key.idValue) > 0;
    // An existing row is kept as it is rather than overwritten with defaults.
    if (findLineMapStationPrefs(stationPrefs, key.lineId, key.idType, key.idValue))
        return false;
    // The new row copies the map-wide record for the orientation class of `degree`, the same class
    // that stationTextKeyFor and viewStationText use.
    const TStationDirectionPrefs &d = prefs.aStationDirectionPrefs[OrientationOf(degree)];
    return appendLineMapStationPrefs(stationPrefs, {key.lineId, key.idType, key.idValue, d.Position, d.OffsetX,
                                                    d.OffsetY, d.TextDirection, d.Rotation});
}

bool chooseStationTextPosition(Table &stationPrefs, const StationTextKey &key, TDirection degree, int index)
{
    const QList<StationTextPositionEntry> entries = StationTextRules::stationPositionEntries(OrientationOf(degree));
    // Rejects an out-of-range index, including −1 from a list with nothing selected.
    if (index < 0 || index >= entries.size())
        return false;
    const StationTextPositionEntry &e = entries.at(index);
    const auto row = findLineMapStationPrefs(stationPrefs, key.lineId, key.idType, key.idValue);
    // Nothing is written when there is no row or when the entry matches the stored combination, so
    // a caller records no empty edit.
    if (!row || (row->Position == e.position && row->TextDirection == e.textDirection && row->Rotation == e.rotation))
        return false;
    return setLineMapStationPrefsPlacement(stationPrefs, key.lineId, key.idType, key.idValue, e.position,
                                           e.textDirection, e.rotation);
}

OffsetCommit commitStationTextOffset(Table &stationPrefs, const StationTextKey &key, OffsetAxis axis,
                                     const QString &text)
{
    // Without a row, stored stays empty, so commitOffset reports NoRow and never calls the writer.
    const auto row = findLineMapStationPrefs(stationPrefs, key.lineId, key.idType, key.idValue);
    std::optional<int> stored;
    if (row)
        stored = axis == OffsetAxis::Horizontal ? row->OffsetX : row->OffsetY;
    // The lambda captures by reference; this is sound because commitOffset calls it before
    // returning.
    return commitOffset(text, stored, [&](int v) {
        return setLineMapStationPrefsField(stationPrefs, key.lineId, key.idType, key.idValue, offsetField(axis), v);
    });
}

// --- transfer station texts -------------------------------------------------------------------

QList<TMultiStation> collectTransferStations(const Tdm1 &dm, const Table &mapStations, const Table &multiStationPrefs)
{
    // Maps each station to the distinct lines that place it, so a line that places a station twice
    // counts once.
    QHash<int, QList<int>> linesOf;
    for (const LineMapStationRow &row : readRows<LineMapStationRow>(mapStations)) {
        QList<int> &lines = linesOf[row.StationID];
        if (!lines.contains(row.LineID))
            lines.append(row.LineID);
    }
    QList<int> ids;
    // A station placed by at least two different lines counts as a transfer station.
    for (auto it = linesOf.cbegin(); it != linesOf.cend(); ++it)
        if (it->size() >= 2)
            ids.append(it.key());
    // Also adds every station that has a transfer prefs row, even when fewer lines place it now;
    // the contains check keeps IDs unique.
    for (const LineMapMultiStationPrefsRow &row : readRows<LineMapMultiStationPrefsRow>(multiStationPrefs))
        if (!ids.contains(row.StationID))
            ids.append(row.StationID);
    // Sorting by ID first means the stable sort by name below leaves stations with equal names in
    // ID order.
    std::sort(ids.begin(), ids.end());

    QHash<int, QString> names; // of these stations only: a project may hold many thousands
    for (const int id : ids)
        names.insert(id, QString());
    // A single pass over the station table fills names only for keys already in the hash; other
    // rows are skipped.
    const ColumnReader idOf(dm.cdsStations, &StationNameRow::ID);
    const ColumnReader nameOf(dm.cdsStations, &StationNameRow::Station);
    for (int r = 0; r < dm.cdsStations.rowCount(); ++r)
        if (const auto it = names.find(idOf(r)); it != names.end())
            *it = nameOf(r);

    QList<TMultiStation> out;
    // A station with no row in cdsStations keeps its empty name, which sorts before every
    // non-empty name.
    for (const int id : ids)
        out.append({id, names.value(id)});
    std::stable_sort(out.begin(), out.end(),
                     [](const TMultiStation &a, const TMultiStation &b) { return a.StationName < b.StationName; });
    return out;
}

namespace {

// A position that fixes its alignment overrides the stored TextDirection; otherwise the stored
// value is used.
int alignmentOf(const LineMapMultiStationPrefsRow &row)
{
    if (const auto forced = StationTextRules::forcedMultiAlignment(row.Position))
        return *forced;
    return row.TextDirection;
}

// Position codes outside this range match no entry of the position list.
bool isMultiPosition(int position)
{
    return position >= RIGHT_TOP_POS && position <= BOTTOM_RIGHT_POS;
}

} // namespace

// With no row, the view keeps its defaults: useDefaults true, every index −1 and empty lists.
TransferStationView viewTransferStation(const Table &multiStationPrefs, int stationId)
{
    TransferStationView v;
    const auto row = findLineMapMultiStationPrefs(multiStationPrefs, stationId);
    if (!row)
        return v;
    v.useDefaults = false;
    v.offsetX = QString::number(row->OffsetX);
    v.offsetY = QString::number(row->OffsetY);
    if (!isMultiPosition(row->Position))
        return v; // a code no entry stands for: nothing selected
    v.position = row->Position;
    v.alignment = alignmentOf(*row);
    // The alignment choice is enabled only when the position does not fix the alignment.
    v.alignmentEnabled = !StationTextRules::forcedMultiAlignment(row->Position).has_value();
    // The direction choices depend on the position and on the effective alignment, so they are
    // rebuilt for each view.
    const QList<TextDirectionChoice> choices = StationTextRules::multiDirectionChoices(row->Position, v.alignment);
    for (const TextDirectionChoice &c : choices)
        v.directions.append(c.text);
    // Selects the choice whose rotation matches the stored one.
    v.direction = StationTextRules::choiceIndex(choices, row->Rotation);
    return v;
}

bool setTransferStationDefaults(Table &multiStationPrefs, int stationId, bool useDefaults, const TLineMapPrefs &prefs)
{
    // Returns true only when a row was deleted.
    if (useDefaults)
        return deleteLineMapMultiStationPrefs(multiStationPrefs, stationId) > 0;
    // An existing row is kept as it is rather than overwritten with defaults.
    if (findLineMapMultiStationPrefs(multiStationPrefs, stationId))
        return false;
    return appendLineMapMultiStationPrefs(multiStationPrefs, {stationId, prefs.MultiStationPosition,
                                                              prefs.MultiStationOffsetX, prefs.MultiStationOffsetY,
                                                              prefs.MultiStationAlign, prefs.MultiStationRotation});
}

namespace {

// Writes the placement when it differs from the row's.
bool setPlacement(Table &t, const LineMapMultiStationPrefsRow &row, int position, int alignment, int rotation)
{
    // Returns false for an unchanged placement, so the caller records no undo step.
    if (row.Position == position && row.TextDirection == alignment && row.Rotation == rotation)
        return false;
    return setLineMapMultiStationPrefsPlacement(t, row.StationID, position, alignment, rotation);
}

} // namespace

bool changeTransferStationPosition(Table &multiStationPrefs, int stationId, int position)
{
    const auto row = findLineMapMultiStationPrefs(multiStationPrefs, stationId);
    if (!row || !isMultiPosition(position))
        return false;
    // The new position's fixed alignment is used when it has one; otherwise the row's alignment
    // stays. The rotation is reset to 0 because the direction choices depend on the position.
    const int alignment = StationTextRules::forcedMultiAlignment(position).value_or(row->TextDirection);
    return setPlacement(multiStationPrefs, *row, position, alignment, 0);
}

bool changeTransferStationAlignment(Table &multiStationPrefs, int stationId, int alignment)
{
    const auto row = findLineMapMultiStationPrefs(multiStationPrefs, stationId);
    // Refused when the current position fixes the alignment, or when the value lies outside DIRTOP
    // to DIRBOTTOM.
    if (!row || StationTextRules::forcedMultiAlignment(row->Position) || alignment < DIRTOP || alignment > DIRBOTTOM)
        return false;
    return setPlacement(multiStationPrefs, *row, row->Position, alignment, 0);
}

bool changeTransferStationDirection(Table &multiStationPrefs, int stationId, int index)
{
    const auto row = findLineMapMultiStationPrefs(multiStationPrefs, stationId);
    if (!row || !isMultiPosition(row->Position))
        return false;
    // Builds the same list that viewTransferStation shows, from the effective alignment, so
    // `index` points to the entry the user saw.
    const QList<TextDirectionChoice> choices =
        StationTextRules::multiDirectionChoices(row->Position, alignmentOf(*row));
    if (index < 0 || index >= choices.size())
        return false;
    // The stored TextDirection is written back unchanged; only the rotation moves.
    return setPlacement(multiStationPrefs, *row, row->Position, row->TextDirection, choices.at(index).rotation);
}

OffsetCommit commitTransferStationOffset(Table &multiStationPrefs, int stationId, OffsetAxis axis, const QString &text)
{
    // Works like the station offset: without a row, commitOffset returns NoRow.
    const auto row = findLineMapMultiStationPrefs(multiStationPrefs, stationId);
    std::optional<int> stored;
    if (row)
        stored = axis == OffsetAxis::Horizontal ? row->OffsetX : row->OffsetY;
    return commitOffset(text, stored, [&](int v) {
        return setLineMapMultiStationPrefsField(multiStationPrefs, stationId, offsetField(axis), v);
    });
}

// --- line texts ------------------------------------------------------------------------------

namespace {

using Visible = LineMapLineTextVisibleRow;
using Colors = LineMapLineTextColorRow;
using Offset = LineMapLineTextOffsetRow;

// Builds the match on LineMapID and LineID for any row type that has both members.
template <class R> Where<R> mapLine(int lineMapId, int lineId)
{
    return {{&R::LineMapID, lineMapId}, {&R::LineID, lineId}};
}

// Adds Position (the line end) to the key, so the start and the end each have their own offset
// row.
Where<Offset> offsetKey(int lineMapId, int lineId, LineTextEnd which)
{
    return {{&Offset::LineMapID, lineMapId}, {&Offset::LineID, lineId}, {&Offset::Position, int(which)}};
}

// Sets a member of the first row of the line on the map; false when there is none or it held
// the value already.
template <class R, class T> bool changeMapLine(Table &t, int lineMapId, int lineId, T R::*member, const T &value)
{
    // A missing row gives r < 0, and the short-circuit then skips changeColumn.
    const int r = findRowAt(t, mapLine<R>(lineMapId, lineId));
    return r >= 0 && changeColumn(t, r, member, value);
}

} // namespace

LineTextVisibilityView viewLineTextVisibility(const Tdm1 &dm, int lineMapId, int lineId, const TLineMapPrefs &prefs)
{
    // Without a row, the view shows the map's three defaults with editing disabled; with a row, it
    // shows the row's values, including Other, and enables editing.
    const auto row = findRow(dm.cdsLineMapLineTextVisible, mapLine<Visible>(lineMapId, lineId));
    if (!row)
        return {true, prefs.LineTextPosStart, prefs.LineTextPosEnd, prefs.LineTextPosOther, false};
    return {false, row->Start, row->End, row->Other, true};
}

bool setLineTextVisibilityDefaults(Tdm1 &dm, int lineMapId, int lineId, bool defaults, const TLineMapPrefs &prefs)
{
    if (defaults)
        return deleteRows(dm.cdsLineMapLineTextVisible, mapLine<Visible>(lineMapId, lineId)) > 0;
    // Creates a row only when there is none; otherwise reports no change.
    if (findRowAt(dm.cdsLineMapLineTextVisible, mapLine<Visible>(lineMapId, lineId)) >= 0)
        return false;
    return appendLineMapLineTextVisible(
        dm, {lineMapId, lineId, prefs.LineTextPosStart, prefs.LineTextPosEnd, prefs.LineTextPosOther});
}

bool setLineTextVisible(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, bool visible)
{
    // Only the Start and End columns can be set here; Other keeps the value it was created with.
    return changeMapLine(dm.cdsLineMapLineTextVisible, lineMapId, lineId,
                         which == LineTextAtStart ? &Visible::Start : &Visible::End, visible);
}

LineTextColorView viewLineTextColor(const Tdm1 &dm, int lineMapId, int lineId, const TLineMapPrefs &prefs,
                                    TColor lineColor)
{
    const auto row = findRow(dm.cdsLineMapLineTextColor, mapLine<Colors>(lineMapId, lineId));
    LineTextColorView v;
    // Without a row, the colours come from the map prefs; where a "from line" flag is set, the
    // line's colour is shown instead of the stored one.
    if (!row) {
        v.textFromLine = prefs.LineTextDefaultColor;
        v.textColor = v.textFromLine ? lineColor : prefs.LineTextColor;
        v.backgroundFromLine = prefs.LineTextDefaultBackgroundColor;
        v.backgroundColor = v.backgroundFromLine ? lineColor : prefs.LineTextBackgroundColor;
        return v;
    }
    v.defaults = false;
    v.enabled = true;
    v.textFromLine = row->DefaultColor;
    // A row's stored colour is rebuilt from its three components.
    v.textColor = v.textFromLine ? lineColor : colorFromRgb(row->ColorRed, row->ColorGreen, row->ColorBlue);
    v.backgroundFromLine = row->DefaultBackgroundColor;
    v.backgroundColor = v.backgroundFromLine ? lineColor
                                             : colorFromRgb(row->BackgroundColorRed, row->BackgroundColorGreen,
                                                            row->BackgroundColorBlue);
    return v;
}

bool setLineTextColorDefaults(Tdm1 &dm, int lineMapId, int lineId, bool defaults, const TLineMapPrefs &prefs)
{
    if (defaults)
        return deleteRows(dm.cdsLineMapLineTextColor, mapLine<Colors>(lineMapId, lineId)) > 0;
    if (findRowAt(dm.cdsLineMapLineTextColor, mapLine<Colors>(lineMapId, lineId)) >= 0)
        return false;
    // The prefs colours are split into red, green and blue for the row's separate columns.
    const TColor c = prefs.LineTextColor, b = prefs.LineTextBackgroundColor;
    return appendLineMapLineTextColor(dm, {lineMapId, lineId, prefs.LineTextDefaultColor, colorRed(c), colorGreen(c),
                                           colorBlue(c), prefs.LineTextDefaultBackgroundColor, colorRed(b),
                                           colorGreen(b), colorBlue(b)});
}

bool setLineTextColorFromLine(Tdm1 &dm, int lineMapId, int lineId, LineTextColorPart part, bool fromLine)
{
    return changeMapLine(dm.cdsLineMapLineTextColor, lineMapId, lineId,
                         part == LineTextColorPart::Text ? &Colors::DefaultColor : &Colors::DefaultBackgroundColor,
                         fromLine);
}

bool setLineTextColor(Tdm1 &dm, int lineMapId, int lineId, LineTextColorPart part, TColor color)
{
    Table &t = dm.cdsLineMapLineTextColor;
    const int r = findRowAt(t, mapLine<Colors>(lineMapId, lineId));
    if (r < 0)
        return false;
    const bool text = part == LineTextColorPart::Text;
    // Each component is compared and written on its own; |= avoids short-circuiting, so green and
    // blue are still written after red changes, and the result is true if any one of them
    // differed.
    bool changed = changeColumn(t, r, text ? &Colors::ColorRed : &Colors::BackgroundColorRed, colorRed(color));
    changed |= changeColumn(t, r, text ? &Colors::ColorGreen : &Colors::BackgroundColorGreen, colorGreen(color));
    changed |= changeColumn(t, r, text ? &Colors::ColorBlue : &Colors::BackgroundColorBlue, colorBlue(color));
    return changed;
}

LineTextOffsetView viewLineTextOffset(const Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which)
{
    const auto row = findRow(dm.cdsLineMapLineTextOffset, offsetKey(lineMapId, lineId, which));
    // Without a row, the default view shows noOffset with "0" and "0" and the fields disabled.
    if (!row)
        return {};
    return {false, QString::number(row->X), QString::number(row->Y), true};
}

bool setLineTextNoOffset(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, bool noOffset, int sectionCount)
{
    if (noOffset)
        return deleteLineMapLineTextOffset(dm, lineMapId, lineId, int(which)) > 0;
    // An existing offset row is kept rather than reset.
    if (findRowAt(dm.cdsLineMapLineTextOffset, offsetKey(lineMapId, lineId, which)) >= 0)
        return false;
    // The section index is 1 for the start, and for the end it is sectionCount floored at 1:
    // sectionCount 7 gives 7, and 0 gives 1.
    return appendLineMapLineTextOffset(
        dm, {lineMapId, lineId, int(which), which == LineTextAtStart ? 1 : std::max(1, sectionCount), 0, 0});
}

OffsetCommit commitLineTextOffset(Tdm1 &dm, int lineMapId, int lineId, LineTextEnd which, OffsetAxis axis,
                                  const QString &text)
{
    Table &t = dm.cdsLineMapLineTextOffset;
    // One member pointer selects X or Y for both the read and the write below.
    int Offset::*const member = axis == OffsetAxis::Horizontal ? &Offset::X : &Offset::Y;
    std::optional<int> stored;
    if (const auto row = findRow(t, offsetKey(lineMapId, lineId, which)))
        stored = (*row).*member;
    return commitOffset(text, stored, [&](int v) {
        // The row is looked up again inside the writer by the same key; the writer runs only when
        // a stored value was found.
        const int r = findRowAt(t, offsetKey(lineMapId, lineId, which));
        return r >= 0 && setColumn(t, r, member, v);
    });
}

} // namespace corvetta
