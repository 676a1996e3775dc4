#pragma once

#include "linemap/editor/previewpainter.h"

namespace corvetta {

class SectionEditor;

// What the canvas draws for the section page: the open line's working copy in its colour (or
// the contrast colour), the run, the connection markers, and the cursor.
PreviewOverlay sectionPreviewOverlay(const SectionEditor &editor);
PreviewCursor sectionPreviewCursor(const SectionEditor &editor);

} // namespace corvetta
