/*
 * Picks the project file path for a project that needs a folder of its own. choose() asks for a
 * file name through the prompts and adds the project extension when none is typed. It refuses the
 * open project's folder, then acts on what inspectImportFolder reports: a new or empty folder is
 * taken as it is, and one holding a project is refused or, when the caller passes replace, offered
 * for replacement. A folder holding other files leads to a subfolder named after the file.
 * startFolder() gives callers a place to start the chooser.
 */
#include "app/newprojectfolder.h"

#include "base/prompts.h"
#include "import/importer.h"

#include <QDir>
#include <QFileInfo>

namespace corvetta {

namespace {

// Folders appear in messages with the platform's own separators, for example backslashes on
// Windows.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Both paths are made absolute and cleaned, so "a/b/../c" and "a/c" match; an empty path never
// matches, so having no open project refuses no folder.
bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() &&
           QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

QString NewProjectFolder::startFolder(const QString &openProjectFile, const QString &fallback)
{
    // With no project open, the caller's fallback is returned unchanged.
    if (openProjectFile.isEmpty())
        return fallback;
    // The folder that holds the open project's folder.
    return QFileInfo(QFileInfo(openProjectFile).absolutePath()).absolutePath();
}

QString NewProjectFolder::choose(Prompts &prompts, const FileRequest &request, const QString &openProjectFile,
                                 const QString &caption, bool *replace)
{
    QString path = prompts.saveFile(request);
    if (path.isEmpty())
        return {};
    // A name typed without an extension, for example "net", becomes "net.ppr" before its folder is
    // inspected.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ppr");
    const QString folder = QFileInfo(path).absolutePath();
    // Empty when no project is open, and sameFolder then refuses nothing.
    const QString openFolder = openProjectFile.isEmpty() ? QString() : QFileInfo(openProjectFile).absolutePath();
    if (sameFolder(folder, openFolder)) {
        prompts.information(
            tr("The folder %1 holds the open project. Choose a new or empty folder.").arg(shownPath(folder)), caption);
        return {};
    }

    // The state is asked for the full file path, not for the folder alone.
    switch (inspectImportFolder(path)) {
    case ImportFolderState::New:
    case ImportFolderState::Empty:
        return path;
    case ImportFolderState::HoldsProject:
        // A caller that passes no replace flag offers no replacing, so a folder with a project is
        // simply refused.
        if (!replace) {
            prompts.information(
                tr("The folder %1 already holds a project. Choose a new or empty folder.").arg(shownPath(folder)),
                caption);
            return {};
        }
        if (!prompts.confirm(tr("The folder %1 already holds a project. Replace that project with the imported "
                                "network? Everything of the project there is deleted.")
                                 .arg(shownPath(folder)),
                             caption, Risk::Destructive))
            return {};
        *replace = true;
        // replace has just been set to true; on every other path it keeps whatever value the
        // caller gave it.
        return path;
    // Leaves the switch for the subfolder offer below.
    case ImportFolderState::HoldsOther:
        break;
    }
    // A folder that holds other files gets a new folder for the project.
    const QString base = QFileInfo(path).completeBaseName();
    // For example, /data/city.ppr chosen in a crowded /data becomes /data/city/city.ppr.
    const QString inner = QDir(QDir(folder).filePath(base)).filePath(QFileInfo(path).fileName());
    const ImportFolderState innerState = inspectImportFolder(inner);
    // A caller that passes replace gets the messages worded for an import.
    const bool import = replace != nullptr;
    // The subfolder must itself be new or empty; one holding a project or other files is refused,
    // and there is no deeper nesting.
    if (innerState != ImportFolderState::New && innerState != ImportFolderState::Empty) {
        prompts.information((import ? tr("The folder %1 holds other files, and so does %2 in it. Choose a new or empty "
                                         "folder for the imported project.")
                                    : tr("The folder %1 holds other files, and so does %2 in it. Choose a new or empty "
                                         "folder for the project."))
                                .arg(shownPath(folder), base),
                            caption);
        return {};
    }
    // The subfolder path is returned only after the user agrees; no folder is created here.
    if (!prompts.confirm((import ? tr("The folder %1 holds other files. Put the imported project into a new folder %2 "
                                      "there?")
                                 : tr("The folder %1 holds other files. Put the project into a new folder %2 there?"))
                             .arg(shownPath(folder), base),
                         caption))
        return {};
    return inner;
}

} // namespace corvetta
