#pragma once

#include "linemap/editor/lineeditstate.h"

#include <QtGlobal>

namespace corvetta {

class MapDocument;

// Positions the editor works with stay far inside the int range, so that no sum or product of
// two of them overflows; a stored line is brought within them as it is opened.
inline constexpr qint64 kEditorCoordLimit = qint64(1) << 28;

// The stored drawing of line `lineId` on the document's map, as the section, station and line
// text pages open it: AktLineID, the three default boxes with the line's colours and pen
// width, the sections in SectionID order with their lengths, the connection rows, and
// AktLineStep (0, or −1 without sections). The rest of `s` is left as it is.
void loadStoredLine(const MapDocument &doc, int lineId, LineEditState &s);

} // namespace corvetta
