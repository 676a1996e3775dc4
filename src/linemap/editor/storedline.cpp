/*
 * Loads one line of the open map into the editing state: the line record's colour and width
 * choices, its sections in SectionID order and its connection rows. Sections and connections are
 * cleared first, so a later call replaces the previous line's data. Stored coordinates are clamped
 * to ±kEditorCoordLimit and colour components to 0–255.
 */
#include "linemap/editor/storedline.h"

#include "linemap/editor/mapdocument.h"
#include "storage/linemaprows.h"

#include <algorithm>

namespace corvetta {

namespace {

int clampCoord(int v)
{
    // A stored coordinate beyond the limit becomes the limit itself, e.g. limit + 5 → limit.
    return int(std::clamp<qint64>(v, -kEditorCoordLimit, kEditorCoordLimit));
}

TColor clampedColor(int red, int green, int blue)
{
    // Each component is clamped on its own, e.g. (300, −4, 17) → (255, 0, 17).
    return colorFromRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

} // namespace

void loadStoredLine(const MapDocument &doc, int lineId, LineEditState &s)
{
    const Tdm1 &dm = doc.dm();
    const int mapId = doc.lineMapId();
    const TLineMapPrefs &prefs = doc.prefs();
    s.AktLineID = lineId;
    s.AktLineSections.clear();
    s.aLineConnections.clear();

    // The line record: the three boxes, the colours and the width. Without one every box is
    // ticked.
    using L = LineMapLineRow;
    const std::optional<L> stored = findRow<L>(dm.cdsLineMapLines, {{&L::LineMapID, mapId}, {&L::LineID, lineId}});
    const L line = stored ? *stored : L{};
    s.LineDefaultColor = line.DefaultColor;
    s.LineDefaultWidth = line.DefaultWidth;
    s.VehicleDefaultColor = line.VehicleDefaultColor;
    // With the default box set, the document's default colour for the line is used instead of the
    // stored RGB values.
    s.AktLineColor = s.LineDefaultColor ? doc.defaultLineColor(lineId)
                                        : clampedColor(line.ColorRed, line.ColorGreen, line.ColorBlue);
    s.LineColorChoice = s.AktLineColor;
    s.AktDrawWidth = s.LineDefaultWidth ? prefs.LineDrawWidth : line.DrawWidth;
    s.LineWidthChoice = s.AktDrawWidth;
    s.AktVehicleColor = s.VehicleDefaultColor
                            ? prefs.VehicleColor
                            : clampedColor(line.VehicleColorRed, line.VehicleColorGreen, line.VehicleColorBlue);

    // The sections in SectionID order.
    using S = LineMapLineSectionRow;
    QList<S> sections = readRows<S>(dm.cdsLineMapLineSections, {{&S::LineMapID, mapId}, {&S::LineID, lineId}});
    // The stable sort keeps rows that share a SectionID in the order they were read.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const S &a, const S &b) { return a.SectionID < b.SectionID; });
    s.AktLineSections.reserve(sections.size());
    for (const S &row : std::as_const(sections)) {
        TLineSection t;
        // OldSectionID and OldGroupID keep the stored numbers; normaliseSections keys its targets
        // by OldSectionID.
        t.Group = t.OldGroupID = row.GroupID;
        t.OldSectionID = row.SectionID;
        t.StartX = clampCoord(row.StartX);
        t.StartY = clampCoord(row.StartY);
        t.EndX = clampCoord(row.EndX);
        t.EndY = clampCoord(row.EndY);
        t.Degree = row.Degree;
        // The length is worked out from the clamped end points, not read from the row.
        t.Length = sectionLength(t.points());
        s.AktLineSections.append(t);
    }
    // −1 marks a line with no sections.
    s.AktLineStep = s.AktLineSections.isEmpty() ? -1 : 0;

    // The connection rows.
    using C = LineMapLineConnectionRow;
    for (const C &row : readRows<C>(dm.cdsLineMapLineConnections, {{&C::LineMapID, mapId}, {&C::LineID, lineId}}))
        s.aLineConnections.append({row.Section, row.Group, row.Ending, clampCoord(row.XPos), clampCoord(row.YPos)});
}

} // namespace corvetta
