/*
 * Builds what the canvas paints for the section page from a SectionEditor's read-only queries: one
 * overlay of the open line (sections with their per-section colours, the run, the connection
 * markers and the placed stations) and one cursor. Both come back default-constructed while no
 * line is open, and the cursor also while it is hidden.
 */
#include "linemap/editor/sectionpreview.h"

#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/storedform.h"

namespace corvetta {

PreviewOverlay sectionPreviewOverlay(const SectionEditor &e)
{
    PreviewOverlay o;
    if (!e.isOpen())
        return o;
    const LineEditState &s = e.state();
    o.openLineId = s.AktLineID;
    o.sections = s.AktLineSections;
    for (int i = 0; i < s.AktLineSections.size(); ++i)
        o.sectionColors.append(e.sectionColor(i));
    o.lineColor = s.AktLineColor;
    o.lineWidth = s.AktDrawWidth;
    o.hasRun = e.hasRun();
    o.runStart = e.runStart();
    o.runEnd = e.cursorPosition();
    o.markers = e.connectionMarkers();
    o.markerHalfSize = e.markerHalfSize();
    // The stations placed with the sections (drawn automatically), where they lie on them.
    for (const PlacedStop &p : s.PlacedStops) {
        // Only stops whose point lies on one of the sections (sectionOfStop gives an index of 0 or
        // more) are drawn; the station entry takes the 1-based section number, hence section + 1.
        const int section = sectionOfStop(s.AktLineSections, QPoint(p.x, p.y), p.direction);
        if (section >= 0)
            o.stations.append({s.AktLineID, section + 1, p.stationId, p.x, p.y});
    }
    return o;
}

PreviewCursor sectionPreviewCursor(const SectionEditor &e)
{
    PreviewCursor c;
    if (!e.isOpen() || !e.cursorVisible())
        return c;
    c.visible = true;
    c.pos = e.cursorPosition();
    c.color = e.cursorColor();
    c.diagonal = e.cursorShape() == CursorShape::Diagonal;
    const CursorLegs legs = e.cursorLegs();
    // The leg length follows the cursor's shape: a diagonal cursor takes the d leg, any other the
    // h leg.
    c.legs = c.diagonal ? legs.d : legs.h;
    return c;
}

} // namespace corvetta
