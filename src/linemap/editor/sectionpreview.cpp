#include "linemap/editor/sectionpreview.h"

#include "linemap/editor/sectioneditor.h"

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
    c.legs = c.diagonal ? legs.d : legs.h;
    return c;
}

} // namespace corvetta
