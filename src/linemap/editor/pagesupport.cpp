#include "linemap/editor/pagesupport.h"

#include "linemap/editor/mapdocument.h"
#include "storage/tdm1.h"

namespace corvetta {

bool hasLineRecord(const MapDocument &doc, int lineId)
{
    return lineId > 0 &&
           doc.dm().cdsLineMapLines.findIf(Table::fieldEquals(
               {{QStringLiteral("LineMapID"), doc.lineMapId()}, {QStringLiteral("LineID"), lineId}})) >= 0;
}

bool takeWrite(PageSaveResult &result, const Result &written, const QString &failure)
{
    result.messages += written.messages;
    if (!written)
        result.messages << written.because(failure);
    return written.ok;
}

} // namespace corvetta
