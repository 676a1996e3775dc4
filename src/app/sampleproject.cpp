/*
 * Finds the installed SampleTown sample and gives the user a writable copy of it.
 * locateSampleProject checks the program's folder before the desktop's data folders.
 * userCopyOfSampleProject reuses a copy that is already in the user's writable data folder.
 * Otherwise it copies the whole installed folder into a ".part" folder and renames that into place
 * only after every file has been copied.
 */
#include "app/sampleproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvetta {

namespace {

const char *const kSampleFolder = "Corvetta/Samples/SampleTown";
const char *const kSampleFile = "SampleTown.ppr";

QString userSampleFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // No writable data location gives an empty text, and userCopyOfSampleProject then opens the
    // installed file itself.
    return home.isEmpty() ? QString() : QDir(home).filePath(QString::fromLatin1(kSampleFolder));
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Each entry's path relative to the source root is rebuilt under the target, so the tree
        // is mirrored. The first mkpath or copy that fails stops the whole copy with false.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString locateSampleProject(const QString &programDirectory)
{
    if (!programDirectory.isEmpty()) {
        const QString own =
            QDir(programDirectory).filePath(QStringLiteral("Samples/SampleTown/") + QString::fromLatin1(kSampleFile));
        if (QFileInfo(own).isFile())
            return own;
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(kSampleFolder) +
                                                                           QLatin1Char('/') +
                                                                           QString::fromLatin1(kSampleFile));
}

ResultOf<QString> userCopyOfSampleProject(const QString &installedProjectFile)
{
    const QString folder = userSampleFolder();
    const QString installedFolder = QFileInfo(installedProjectFile).absolutePath();
    // When there is nowhere to copy to, or the installed sample already lies in the user's folder,
    // the installed file is returned as a success.
    if (folder.isEmpty() || QDir(folder) == QDir(installedFolder))
        return {Result::success(), installedProjectFile};
    const QString copy = QDir(folder).filePath(QString::fromLatin1(kSampleFile));
    if (QFileInfo::exists(copy))
        return {Result::success(), copy};
    // A half-made copy would be taken for the user's own next time: build it aside first.
    const QString partial = folder + QStringLiteral(".part");
    // A ".part" folder left by an earlier interrupted run is cleared first, because QFile::copy
    // does not overwrite existing files.
    QDir(partial).removeRecursively();
    if (!copyFolder(installedFolder, partial) || !QDir().rename(partial, folder)) {
        // On failure the partial folder is removed, so the user's folder is never left holding a
        // half copy.
        QDir(partial).removeRecursively();
        return Result::failure(QCoreApplication::translate("Project", "The sample project could not be copied to %1.")
                                   .arg(QDir::toNativeSeparators(folder)));
    }
    return {Result::success(), copy};
}

} // namespace corvetta
