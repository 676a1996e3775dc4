#include "web/copywebfiles.h"

#include "base/prompts.h"
#include "storage/ptf.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace corvetta {

namespace {

constexpr qint64 kChunkSize = 1 << 20;
constexpr qint64 kPictureHead = 32; // the bytes that tell a picture's format

struct CopyItem {
    QString source;
    QString relativeTarget; // below the target directory, with '/'
    qint64 size = 0;
    // A table file is written from the bytes that were checked, not read a second time.
    std::optional<QByteArray> content;
    // A picture is checked again as it is copied, in case it changed since.
    bool picture = false;
};

struct CopyPlan {
    QStringList folders; // relative, created before the files
    QList<CopyItem> files;
    QList<RefusedFile> refused;
};

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Where a project entry really is, or an empty text when a link takes it out of `root`
// (the canonical project folder).
QString pathInside(const QFileInfo &fi, const QString &root)
{
    const QString real = fi.canonicalFilePath();
    return isInside(real, root) ? real : QString();
}

void addMatchingFiles(CopyPlan &plan, const QDir &dir, const QStringList &patterns)
{
    // One pattern at a time keeps the order of the patterns, as the viewer expects its
    // start page first.
    for (const QString &pattern : patterns) {
        const QFileInfoList found = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo &fi : found)
            plan.files.append({fi.filePath(), fi.fileName(), fi.size(), std::nullopt});
    }
}

// The project's table files (*.ptf, *.ppr) that a browser may run: each is read once (or
// taken as it was converted in memory) and checked, and copied from the bytes checked.
void addTableFiles(CopyPlan &plan, const QDir &project, const QString &root, const QStringList &patterns,
                   const QHash<QString, QByteArray> &inMemory = {})
{
    for (const QString &pattern : patterns) {
        const QFileInfoList found = project.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo &fi : found) {
            const QString real = pathInside(fi, root);
            if (real.isEmpty()) {
                plan.refused.append({fi.fileName(), RefusedFile::LeadsOutside});
                continue;
            }
            const auto converted = inMemory.constFind(fi.fileName());
            std::optional<QByteArray> bytes;
            if (converted != inMemory.constEnd())
                bytes = *converted;
            else if (ResultOf<QByteArray> read = readWholeFile(real))
                bytes = std::move(read.value);
            if (bytes && !isStrictPtf(*bytes)) {
                plan.refused.append({fi.fileName(), RefusedFile::NotATableFile});
                continue;
            }
            // A file that cannot be read fails when it is copied, with its own number.
            const qint64 size = bytes ? bytes->size() : fi.size();
            plan.files.append({real, fi.fileName(), size, std::move(bytes)});
        }
    }
}

// `skipped`: a canonical folder whose contents are left out (the target itself, when it
// lies inside the tree, so that every new copy does not also copy the previous one).
// `root`: the canonical project folder; entries whose links lead out of it are refused.
void addFolderTree(CopyPlan &plan, const QDir &base, const QString &folderName, const QString &skipped,
                   const QString &root)
{
    const QString top = base.filePath(folderName);
    if (pathInside(QFileInfo(top), root).isEmpty()) {
        plan.refused.append({folderName, RefusedFile::LeadsOutside});
        return;
    }
    plan.folders.append(folderName);
    // Links are not followed into folders; a link to a file is copied as that file's
    // contents only when the file lies inside the project.
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QList<CopyItem> files;
    QStringList folders;
    QList<RefusedFile> refused;
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
        if (isInside(fi.canonicalFilePath(), skipped))
            continue;
        const QString relative = folderName + QLatin1Char('/') + QDir(top).relativeFilePath(fi.filePath());
        if (!fi.isDir() && !fi.isFile())
            continue;
        const QString real = pathInside(fi, root);
        if (real.isEmpty()) {
            refused.append({relative, RefusedFile::LeadsOutside});
            continue;
        }
        if (fi.isDir()) {
            folders.append(relative);
            continue;
        }
        QFile file(real);
        if (!isViewerPicture(fi.fileName(), file.open(QIODevice::ReadOnly) ? file.read(kPictureHead) : QByteArray())) {
            refused.append({relative, RefusedFile::NotAPicture});
            continue;
        }
        files.append({real, relative, fi.size(), std::nullopt, true});
    }
    // Sorted so that a parent folder comes before its children and runs repeat.
    folders.sort();
    std::sort(files.begin(), files.end(),
              [](const CopyItem &a, const CopyItem &b) { return a.relativeTarget < b.relativeTarget; });
    std::sort(refused.begin(), refused.end(),
              [](const RefusedFile &a, const RefusedFile &b) { return a.name < b.name; });
    plan.folders += folders;
    plan.files += files;
    plan.refused += refused;
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString replaceQuestion(int count, const QString &target)
{
    const QString folder = QDir::toNativeSeparators(target);
    return count == 1
               ? QCoreApplication::translate("Website", "1 file already exists in %1 and would be replaced.\nReplace?")
                     .arg(folder)
               : QCoreApplication::translate("Website", "%1 files already exist in %2 and would be replaced.\nReplace?")
                     .arg(count)
                     .arg(folder);
}

int copyOne(const CopyItem &item, const QString &destination, qint64 &done, qint64 total, const CopyProgress &progress)
{
    // Written beside the old file and renamed over it, so a failed copy never leaves a
    // half-written table file in the website.
    int stopped = CopySucceeded; // why the copy stopped before the end, if it did
    const auto wrote = [&](qint64 bytes) {
        done += bytes;
        if (progress && !progress(done, total))
            stopped = CopyCancelled;
        return stopped == CopySucceeded;
    };
    std::optional<QFile> in;
    if (!item.content) {
        in.emplace(item.source);
        if (!in->open(QIODevice::ReadOnly))
            return CopyReadFailed;
    }
    const Result written = writeFileAtomically(destination, [&](QIODevice &out) {
        if (item.content) {
            if (out.write(*item.content) != item.content->size())
                stopped = CopyWriteFailed;
            else
                wrote(item.content->size());
        } else {
            for (bool first = true;; first = false) {
                const QByteArray chunk = in->read(kChunkSize);
                if (chunk.isEmpty()) {
                    if (in->error() != QFileDevice::NoError)
                        stopped = CopyReadFailed;
                    break;
                }
                if (first && item.picture && !isViewerPicture(item.relativeTarget, chunk.left(kPictureHead))) {
                    stopped = CopyReadFailed;
                    break;
                }
                if (out.write(chunk) != chunk.size()) {
                    stopped = CopyWriteFailed;
                    break;
                }
                if (!wrote(chunk.size()))
                    break;
            }
        }
        return stopped == CopySucceeded ? Result::success() : Result::failure();
    });
    if (stopped != CopySucceeded)
        return stopped;
    return written ? CopySucceeded : CopyWriteFailed;
}

} // namespace

namespace {

int copyFiles(const ProjectState &state, Prompts &prompts, const QString &target, bool copyProjectFiles,
              bool copyViewerFiles, OverwritePolicy overwrite, const CopyProgress &progress,
              QList<RefusedFile> &refused)
{
    if (target.trimmed().isEmpty() || (!copyProjectFiles && !copyViewerFiles))
        return CopySucceeded;

    const QDir targetDir(QDir::current().absoluteFilePath(target));
    CopyPlan plan;
    if (copyProjectFiles) {
        const QDir project(state.projectDirectory);
        if (state.projectDirectory.isEmpty() || !project.exists())
            return CopyNoProjectDirectory;
        const QString root = QFileInfo(state.projectDirectory).canonicalFilePath();
        addTableFiles(plan, project, root, {QStringLiteral("*.ptf")}, state.filesInMemory);
        if (QFileInfo(project.filePath(QStringLiteral("images"))).isDir())
            addFolderTree(plan, project, QStringLiteral("images"), QFileInfo(targetDir.path()).canonicalFilePath(),
                          root);
        addTableFiles(plan, project, root, {QStringLiteral("*.ppr")});
    }
    refused = plan.refused;
    if (copyViewerFiles) {
        const QDir viewer(QDir(state.programDirectory).filePath(QStringLiteral("CorvettaView")));
        if (state.programDirectory.isEmpty() || !viewer.exists())
            return CopyNoViewerDirectory;
        addMatchingFiles(
            plan, viewer,
            {QStringLiteral("*.htm"), QStringLiteral("*.js"), QStringLiteral("*.css"), QStringLiteral("*.ico")});
    }

    // Copying a project into its own folder must not replace a file by itself.
    QList<CopyItem> files;
    int replaced = 0;
    qint64 total = 0;
    for (const CopyItem &item : std::as_const(plan.files)) {
        const QString destination = targetDir.filePath(item.relativeTarget);
        if (sameFile(item.source, destination))
            continue;
        if (QFileInfo::exists(destination))
            ++replaced;
        files.append(item);
        total += item.size;
    }
    if (replaced > 0 && overwrite == OverwritePolicy::Ask &&
        !prompts.confirm(replaceQuestion(replaced, targetDir.path()), QString(), Risk::Destructive))
        return CopyCancelled;

    if (!targetDir.mkpath(QStringLiteral(".")))
        return CopyTargetNotCreated;
    for (const QString &folder : std::as_const(plan.folders))
        if (!targetDir.mkpath(folder))
            return CopyFolderNotCreated;

    qint64 done = 0;
    if (progress && !progress(done, total))
        return CopyCancelled;
    for (const CopyItem &item : std::as_const(files)) {
        const int result = copyOne(item, targetDir.filePath(item.relativeTarget), done, total, progress);
        if (result != CopySucceeded)
            return result;
    }
    return plan.refused.isEmpty() ? CopySucceeded : CopyFilesRefused;
}

} // namespace

ResultOf<WebCopy> CopyWebFiles(const ProjectState &state, Prompts &prompts, const QString &target,
                               bool copyProjectFiles, bool copyViewerFiles, OverwritePolicy overwrite,
                               const CopyProgress &progress)
{
    ResultOf<WebCopy> result;
    result.value.code = CopyWebFilesCode(copyFiles(state, prompts, target, copyProjectFiles, copyViewerFiles, overwrite,
                                                   progress, result.value.refused));
    if (result.value.code == CopySucceeded)
        return result;
    if (result.value.code == CopyCancelled || result.value.code == CopyFilesRefused)
        result.fail();
    else
        result.fail(copyFailedMessage(result.value.code));
    return result;
}

bool isViewerPicture(const QString &fileName, const QByteArray &head)
{
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                           QStringLiteral("bmp"), QStringLiteral("png")};
    if (!extensions.contains(QFileInfo(fileName).suffix().toLower()))
        return false;
    if (head.startsWith("\xFF\xD8\xFF") || head.startsWith("GIF87a") || head.startsWith("GIF89a") ||
        head.startsWith("\x89PNG\r\n\x1A\n"))
        return true;
    // A BMP file: "BM", and the size of one of the known info headers behind the file header.
    if (!head.startsWith("BM") || head.size() < 18)
        return false;
    const auto byte = [&](int i) { return quint32(quint8(head[i])); };
    const quint32 infoSize = byte(14) | byte(15) << 8 | byte(16) << 16 | byte(17) << 24;
    return infoSize == 12 || infoSize == 16 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
           infoSize == 108 || infoSize == 124;
}

QList<RefusedFile> unsafeTableFiles(const QString &projectDirectory)
{
    CopyPlan plan;
    const QDir project(projectDirectory);
    if (!projectDirectory.isEmpty() && project.exists())
        addTableFiles(plan, project, QFileInfo(projectDirectory).canonicalFilePath(), {QStringLiteral("*.ptf")});
    return plan.refused;
}

QString refusedFilesList(const QList<RefusedFile> &refused)
{
    QStringList lines;
    for (const RefusedFile &f : refused) {
        switch (f.reason) {
        case RefusedFile::NotATableFile:
            lines.append(QCoreApplication::translate("Website", "%1: not a valid table file").arg(f.name));
            break;
        case RefusedFile::LeadsOutside:
            lines.append(
                QCoreApplication::translate("Website", "%1: a link to a place outside the project folder").arg(f.name));
            break;
        case RefusedFile::NotAPicture:
            lines.append(QCoreApplication::translate("Website", "%1: not a picture the viewer can show").arg(f.name));
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString copyErrorMessage(int result)
{
    return QCoreApplication::translate("Website", "Error during copying (%1)").arg(result);
}

QString copyFailedMessage(int result)
{
    return QCoreApplication::translate("Website", "Error while copying (%1)").arg(result);
}

QString describeCopyResult(int result)
{
    switch (result) {
    case CopySucceeded:
        return QStringLiteral("copied");
    case CopyCancelled:
        return QStringLiteral("cancelled");
    case CopyTargetNotCreated:
        return QStringLiteral("the target directory cannot be created");
    case CopyNoProjectDirectory:
        return QStringLiteral("no project folder to copy from");
    case CopyNoViewerDirectory:
        return QStringLiteral("the viewer folder CorvettaView is missing in the program directory");
    case CopyFolderNotCreated:
        return QStringLiteral("a folder inside the target cannot be created");
    case CopyReadFailed:
        return QStringLiteral("a file cannot be read");
    case CopyWriteFailed:
        return QStringLiteral("a file in the target cannot be written");
    case CopyFilesRefused:
        return QStringLiteral("project files were left out");
    }
    return QStringLiteral("unknown failure");
}

} // namespace corvetta
