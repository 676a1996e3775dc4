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

} // namespace corvetta
