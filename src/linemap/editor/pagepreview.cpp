/*
 * Turns the editors' state into what the canvas draws: the open line and its stations as an
 * overlay, and the cursor for the station and transfer station pages. A default-constructed
 * overlay or cursor draws nothing, and it is returned whenever there is nothing to show.
 */
#include "linemap/editor/pagepreview.h"

#include "linemap/editor/canvasrules.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/transferstationeditor.h"

namespace corvetta {

PreviewOverlay openLineOverlay(const LineEditState &s)
{
    PreviewOverlay o;
    // An ID of zero or below means no line is open.
    if (s.AktLineID <= 0)
        return o;
    o.openLineId = s.AktLineID;
    o.sections = s.AktLineSections;
    // Every stored section gets the line's one colour.
    o.sectionColors = QList<TColor>(s.AktLineSections.size(), s.AktLineColor);
    o.lineColor = s.AktLineColor;
    o.lineWidth = s.AktDrawWidth;
    return o;
}

PreviewOverlay stationPreviewOverlay(const StationEditor &e)
{
    if (!e.isOpen())
        return PreviewOverlay();
    PreviewOverlay o = openLineOverlay(e.lineState());
    o.stations = e.shownStationRows();
    o.swapHint = e.swapQuestion();
    return o;
}

PreviewCursor stationPreviewCursor(const StationEditor &e, int lineDrawWidth)
{
    PreviewCursor c;
    // There is also no cursor while no section is current.
    if (!e.isOpen() || e.swapQuestion() || e.currentSection() < 0)
        return c;
    c.visible = true;
    c.pos = e.cursor();
    c.color = e.cursorRed() ? kCursorRed : kCursorBlack;
    const CursorLegs legs = cursorLegLengths(lineDrawWidth);
    // The line's current degree chooses an upright or a diagonal cross, and the leg length comes
    // from the matching entry.
    c.diagonal = cursorShapeFor(e.lineState().AktDegree, legs) == CursorShape::Diagonal;
    c.legs = c.diagonal ? legs.d : legs.h;
    return c;
}

PreviewCursor transferStationPreviewCursor(const TransferStationEditor &e, int lineDrawWidth)
{
    PreviewCursor c;
    const std::optional<QPoint> at = e.isOpen() ? e.stationPoint() : std::nullopt;
    if (!at)
        return c;
    c.visible = true;
    c.pos = *at;
    c.color = kCursorBlack;
    // Always upright and black here, with the horizontal leg length.
    c.legs = cursorLegLengths(lineDrawWidth).h;
    return c;
}

} // namespace corvetta
