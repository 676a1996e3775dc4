#pragma once

#include "linemap/editor/previewpainter.h"

namespace corvetta {

class StationEditor;
class TransferStationEditor;
struct LineEditState;

// What the canvas draws for the station, transfer station and line text pages.

// The open line of the station and line text pages: its stored sections in its colour and
// pen (nothing when no line is open).
PreviewOverlay openLineOverlay(const LineEditState &line);

// The station page: the open line with its shown stations, each with its resolved name, and
// while the direction is asked the names of the first and last station of the list in red at
// the line's ends.
PreviewOverlay stationPreviewOverlay(const StationEditor &editor);
// The cursor on the current station, or where an unplaced one would go: red while the station
// is off the map, black on it; taken away while the direction is asked and on a line without
// sections. `lineDrawWidth` is the map's, which sizes the cursor.
PreviewCursor stationPreviewCursor(const StationEditor &editor, int lineDrawWidth);

// The transfer station page draws the map as it stands, with the cursor on the station chosen
// in the list (none when no line places it).
PreviewCursor transferStationPreviewCursor(const TransferStationEditor &editor, int lineDrawWidth);

} // namespace corvetta
