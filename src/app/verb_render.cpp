#include "app/commandline.h"

#include <QTextStream>

namespace corvetta {

int runRenderVerb(const QStringList &)
{
    QTextStream(stderr) << "corvetta: 'render' is not available in this build.\n";
    return 2;
}

} // namespace corvetta
