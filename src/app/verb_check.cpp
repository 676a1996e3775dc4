#include "app/commandline.h"

#include <QTextStream>

namespace corvetta {

int runCheckVerb(const QStringList &)
{
    QTextStream(stderr) << "corvetta: 'check' is not available in this build.\n";
    return 2;
}

} // namespace corvetta
