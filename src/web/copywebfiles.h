#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

#include <functional>

namespace corvetta {

class Prompts;
struct ProjectState;

// How CopyWebFiles ended; anything but CopySucceeded is a failure, told with its number.
enum CopyWebFilesCode : int {
    CopySucceeded = 0,
    // The user declined to replace existing files or cancelled the progress; when declined
    // up front nothing was copied, when cancelled the files copied so far stay.
    CopyCancelled = 1,
    // The target directory does not exist and cannot be created (or is a file).
    CopyTargetNotCreated = 2,
    // Project files were asked for, but no project is open or its folder is gone.
    CopyNoProjectDirectory = 3,
    // Viewer files were asked for, but the program's CorvettaView folder is missing.
    CopyNoViewerDirectory = 4,
    // A folder below the target (inside images) cannot be created.
    CopyFolderNotCreated = 5,
    // A source file cannot be read.
    CopyReadFailed = 6,
    // A target file cannot be written; the file that was there keeps its old content.
    CopyWriteFailed = 7,
    // Everything else was copied, but project files were left out (see RefusedFile).
    CopyFilesRefused = 8,
};

// A project file that is not published, and why.
struct RefusedFile {
    enum Reason {
        // A .ptf or .ppr file that is not a table file in its strict form: the viewer runs
        // table files as scripts, so anything else in one could be code.
        NotATableFile,
        // A symbolic link (or a file reached through one) that leads out of the project folder.
        LeadsOutside,
        // A file in the images folder that is not a picture the viewer can show (by its name
        // and by its content): a page, a script or a drawing there could run in the browser.
        NotAPicture,
    };
    QString name; // relative to the project folder, with '/'
    Reason reason = NotATableFile;
    bool operator==(const RefusedFile &) const = default;
};

// What CopyWebFiles did, besides what its result tells: how it ended, and the project files
// it left out.
struct WebCopy {
    CopyWebFilesCode code = CopySucceeded;
    QList<RefusedFile> refused;
};

// Called while copying with the bytes copied so far and the bytes of the whole copy;
// returning false cancels the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

enum class OverwritePolicy {
    // One Yes/No question through the prompts when files in the target would be replaced.
    Ask,
    // Replace without a question (the command line, the program's own web folder).
    Replace,
};

// Whether a file of the images folder is a picture the viewer shows: a .jpg, .jpeg, .gif, .bmp
// or .png file whose first bytes (`head`, at least 18 of them when there are) are those of
// a JPEG, GIF, BMP or PNG picture.
bool isViewerPicture(const QString &fileName, const QByteArray &head);

// Copies a project and/or the browser viewer into `target` (created when missing):
// project files are the project folder's *.ptf, the pictures of its images folder (with its
// subfolders, see isViewerPicture), and its *.ppr; viewer files are *.htm, *.js, *.css and
// *.ico of the program directory's CorvettaView folder. A table file of an older project
// that was converted in memory (ProjectState::filesInMemory) is published converted. Nothing
// happens (success) unless the target is more than blanks and one of the options is set. Asks
// nothing but the overwrite question. Project files are published only when they are what they
// claim: table files in their strict form, and no link out of the project folder. The others
// are left out and listed in the value; the rest is copied and the code is CopyFilesRefused.
//
// The result succeeds only with CopySucceeded. A failure says "Error while copying (n)", except
// a cancelled copy (the user's choice) and one that left project files out (the caller names
// them), which fail without a message.
ResultOf<WebCopy> CopyWebFiles(const ProjectState &state, Prompts &prompts, const QString &target,
                               bool copyProjectFiles, bool copyViewerFiles,
                               OverwritePolicy overwrite = OverwritePolicy::Ask, const CopyProgress &progress = {});

// The table files of a project folder (*.ptf) that a browser must not run: those not in the
// strict form and links out of the folder. Empty when all are fine.
QList<RefusedFile> unsafeTableFiles(const QString &projectDirectory);

// One line per file: "lines.ptf: not a valid table file".
QString refusedFilesList(const QList<RefusedFile> &refused);

// "Error during copying (n)": the web preview's report.
QString copyErrorMessage(int result);
// "Error while copying (n)": what "Create website" and the website command report.
QString copyFailedMessage(int result);
// What went wrong, in a few words, for the command line.
QString describeCopyResult(int result);

} // namespace corvetta
