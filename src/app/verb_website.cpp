#include "app/commandline.h"

#include <QTextStream>

namespace corvetta {

int runWebsiteVerb(const QStringList &)
{
    QTextStream(stderr) << "corvetta: 'website' is not available in this build.\n";
    return 2;
}

} // namespace corvetta
