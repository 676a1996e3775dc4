/*
 * Copies a project's own files into a new or empty folder and takes back a copy that fails
 * partway. copyProjectFiles first refuses the project's own folder and any folder that already
 * holds entries. It then creates folders through makeFolder, which notes each one it makes in a
 * CopyUndo, and notes each copied file there too. Every early return runs CopyUndo's destructor,
 * which removes what was noted unless done was set at the very end.
 */
#include "storage/projectcopy.h"

#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace corvetta {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Undoes a copy that did not finish: the files copied, the folders made, innermost first.
struct CopyUndo {
    // Folders are listed outermost first, in the order makeFolder creates them.
    QStringList files, folders;
    bool done = false;
    ~CopyUndo()
    {
        // Files go before folders, so a folder is already empty when rmdir reaches it.
        if (done)
            return;
        for (const QString &f : files)
            QFile::remove(f);
        // Reversed order removes children before their parents; a folder that still holds
        // something fails rmdir and stays.
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
    }
};

// Makes a folder and those above it that are missing, noting each for the undo.
bool makeFolder(const QString &folder, CopyUndo &undo)
{
    QStringList missing;
    // Walks up to the first ancestor that exists; prepending keeps outermost first, e.g. with only
    // /a present, /a/b/c gives [/a/b, /a/b/c].
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).absolutePath()) {
        missing.prepend(f);
        // At the root, absolutePath returns the path itself, so the walk stops there.
        if (QFileInfo(f).absolutePath() == f)
            break;
    }
    for (const QString &f : missing) {
        if (!QDir().mkdir(f))
            return false;
        undo.folders.append(f);
    }
    // Also fails when the path exists as a file rather than a folder.
    return QFileInfo(folder).isDir();
}

} // namespace

// The project file comes first, then *.ptf and the web loader page in name order, then everything
// under images as sorted paths such as "images/x/y.png"; symlinks are skipped.
QStringList projectOwnFiles(const QString &projectFile)
{
    const QFileInfo project(projectFile);
    const QDir folder = project.absoluteDir();
    QStringList out{project.fileName()};
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries) {
        if (e.isSymLink())
            continue;
        if (e.suffix().compare(QLatin1String("ptf"), Qt::CaseInsensitive) == 0 || e.fileName() == kWebLoaderFile)
            out.append(e.fileName());
    }
    QDirIterator images(folder.filePath(QStringLiteral("images")), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
    QStringList pictures;
    while (images.hasNext()) {
        const QFileInfo e(images.next());
        if (!e.isSymLink())
            pictures.append(folder.relativeFilePath(e.absoluteFilePath()));
    }
    pictures.sort();
    return out + pictures;
}

Result copyProjectFiles(const QString &projectFile, const QString &targetProjectFile)
{
    const QDir from = QFileInfo(projectFile).absoluteDir();
    const QString toFolder = QFileInfo(targetProjectFile).absolutePath();
    const QString projectName = QFileInfo(projectFile).fileName();
    if (QDir::cleanPath(from.absolutePath()) == QDir::cleanPath(toFolder))
        return Result::failure(
            QCoreApplication::translate("Project", "The project is already in the folder %1.").arg(shown(toFolder)));
    // A folder that does not exist counts as new; hidden and system entries make it non-empty.
    if (QFileInfo::exists(toFolder) &&
        !QDir(toFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return Result::failure(
            QCoreApplication::translate("Project", "The folder %1 is not empty; choose a new or empty folder.")
                .arg(shown(toFolder)));
    // Declared before the first folder is made, so every return below removes what was made.
    CopyUndo undo;
    const auto cannot = [](const QString &path, const QString &reason) {
        return Result::failure(QCoreApplication::translate("Project", "The project could not be copied to %1: %2")
                                   .arg(shown(path), reason));
    };
    if (!makeFolder(toFolder, undo))
        return cannot(toFolder, QCoreApplication::translate("Project", "the folder cannot be made"));
    for (const QString &file : projectOwnFiles(projectFile)) {
        const QString source = from.filePath(file);
        // The project file takes the target's name; every other file keeps its relative path under
        // the new folder.
        const QString target = file == projectName ? targetProjectFile : QDir(toFolder).filePath(file);
        // Image files can sit in subfolders that do not exist yet.
        if (!makeFolder(QFileInfo(target).absolutePath(), undo))
            return cannot(QFileInfo(target).absolutePath(),
                          QCoreApplication::translate("Project", "the folder cannot be made"));
        QFile in(source);
        if (!in.copy(target))
            return cannot(target, in.errorString());
        // Noted only after a successful copy, so undo never removes a file it did not create.
        undo.files.append(target);
        // A copy out of a folder the user could not write is the user's to write.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    // Keeps the copy; the destructor now does nothing.
    undo.done = true;
    return Result::success();
}

} // namespace corvetta
