#include "linemap/editor/pagesupport.h"

#include "linemap/editor/mapdocument.h"
#include "storage/linemaprows.h"
#include "storage/tdm1.h"

namespace corvetta {

bool hasLineRecord(const MapDocument &doc, int lineId)
{
    using L = LineMapLineRow;
    return lineId > 0 &&
           findRowAt<L>(doc.dm().cdsLineMapLines, {{&L::LineMapID, doc.lineMapId()}, {&L::LineID, lineId}}) >= 0;
}

bool takeWrite(PageSaveResult &result, const Result &written, const QString &failure)
{
    result.messages += written.messages;
    if (!written)
        result.messages << written.because(failure);
    return written.ok;
}

} // namespace corvetta
