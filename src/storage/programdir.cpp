/*
 * Locates program data: kDataSubdir one level above the executable's folder, or above the working
 * directory when no application object exists.
 */
#include "storage/programdir.h"

#include "corvetta_version.h"

#include <QCoreApplication>
#include <QDir>

namespace corvetta {

QString defaultProgramDirectory()
{
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("../") + QLatin1String(kDataSubdir)));
}

} // namespace corvetta
