/*
 * Runs the website command. It takes a project file and an output folder as its two positional
 * arguments plus two opt-out flags, opens the project with leaveFilesAlone set, and hands the
 * copying to CopyWebFiles with OverwritePolicy::Replace. It exits with 0 for help or success, 2
 * for argument mistakes and 1 when the project or the copy fails.
 */
#include "app/commandline.h"
#include "app/openproject.h"
#include "app/printingprompts.h"

#include "base/prompts.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"
#include "web/copywebfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace corvetta {

namespace {

constexpr const char *kWebsiteUsage =
    "Usage: corvetta website PROJECT.ppr OUTDIR [--no-project-files] [--no-viewer]\n"
    "Copies the project's table files, the pictures of its images folder and its project file,\n"
    "and the browser viewer, into OUTDIR (created when missing). Files already in OUTDIR are\n"
    "replaced. The project itself is left as it is.\n"
    "Table files that are not valid, links out of the project folder and files in images that\n"
    "are no pictures are left out and named; the command then ends with 1.\n";

} // namespace

int runWebsiteVerb(const QStringList &args)
{
    QTextStream err(stderr);
    QStringList positional;
    bool copyProjectFiles = true;
    bool copyViewerFiles = true;
    // Arguments are handled in order, so --help returns 0 at once unless an unknown "--" option
    // came before it. A single-dash argument other than -h counts as a positional.
    for (const QString &arg : args) {
        if (arg == QLatin1String("--no-project-files"))
            copyProjectFiles = false;
        else if (arg == QLatin1String("--no-viewer"))
            copyViewerFiles = false;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << kWebsiteUsage;
            return 0;
        } else if (arg.startsWith(QLatin1String("--"))) {
            err << "corvetta: unknown option " << arg << "\n" << kWebsiteUsage;
            return 2;
        } else
            positional.append(arg);
    }
    // Exactly two positionals are needed, and an output folder made only of blanks is refused.
    if (positional.size() != 2 || positional.at(1).trimmed().isEmpty()) {
        err << kWebsiteUsage;
        return 2;
    }
    if (!copyProjectFiles && !copyViewerFiles) {
        err << "corvetta: nothing to copy: both --no-project-files and --no-viewer were given.\n";
        return 2;
    }

    // The paths are made absolute so that messages name the full path whatever the working
    // directory is.
    const QString projectFile = QFileInfo(positional.at(0)).absoluteFilePath();
    if (!QFileInfo(projectFile).isFile()) {
        err << "corvetta: project file not found: " << QDir::toNativeSeparators(projectFile) << "\n";
        return 1;
    }
    // Every message goes to standard error; every question is answered No.
    PrintingPrompts prompts(err);
    Tdm1 dm;
    dm.state.programDirectory = defaultProgramDirectory();
    // The project is opened for reading only what it needs; the command must leave it as it is.
    dm.state.leaveFilesAlone = true;
    if (!openProject(dm, prompts, projectFile).projectOpen) {
        err << "corvetta: the project could not be opened.\n";
        return 1;
    }

    const QString target = QFileInfo(positional.at(1)).absoluteFilePath();
    const ResultOf<WebCopy> copied =
        CopyWebFiles(dm.state, prompts, target, copyProjectFiles, copyViewerFiles, OverwritePolicy::Replace);
    // Refused files are checked before the general failure, so they are named in a list instead of
    // being reported through the prompts.
    if (copied.value.code == CopyFilesRefused) {
        err << "corvetta: these project files were not published:\n" << refusedFilesList(copied.value.refused) << "\n";
        return 1;
    }
    if (!copied) {
        prompts.show(copied);
        err << "corvetta: " << describeCopyResult(copied.value.code) << ".\n";
        return 1;
    }
    QTextStream(stdout) << "Website written to " << QDir::toNativeSeparators(target) << "\n";
    return 0;
}

} // namespace corvetta
