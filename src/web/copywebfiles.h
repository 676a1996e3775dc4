#pragma once

#include <QString>

#include <functional>

namespace corvetta {

class Prompts;
struct ProjectState;

// Results of CopyWebFiles; anything but CopySucceeded is a failure shown with its number.
enum CopyWebFilesResult : int {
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

// Copies a project and/or the browser viewer into `target` (created when missing):
// project files are the project folder's *.ptf, its images folder with everything below
// it, and its *.ppr; viewer files are *.htm, *.js, *.css and *.ico of the program
// directory's CorvettaView folder. Nothing happens (CopySucceeded) unless the target is
// more than blanks and one of the options is set. Shows no message of its own apart from
// the overwrite question; the caller reports a non-zero result.
int CopyWebFiles(const ProjectState &state, Prompts &prompts, const QString &target, bool copyProjectFiles,
                 bool copyViewerFiles, OverwritePolicy overwrite = OverwritePolicy::Ask,
                 const CopyProgress &progress = {});

// "Error during copying (n)".
QString copyErrorMessage(int result);
// What went wrong, in a few words, for the command line.
QString describeCopyResult(int result);

} // namespace corvetta
