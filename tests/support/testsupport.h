#pragma once

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "web/copywebfiles.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace corvetta::test {

// The folder with the program's data files of this build (default files, viewer).
QString programDataDir();
// tests/ in the source tree, for committed fixtures.
QString testSourceDir();
// Where tests that write many files keep their temporary projects: a folder in memory when
// the machine has one (nothing there waits for the disk), else the system's temporary folder.
QString scratchDir();

// A data module answering its prompts from a script, on a fresh temporary project folder.
struct Fixture {
    Fixture();
    ScriptedPrompts prompts;
    Tdm1 dm;
    QTemporaryDir dir;
    // Path of a file in the project folder.
    QString path(const QString &fileName) const;
    // Writes a file in the project folder.
    void write(const QString &fileName, const QByteArray &bytes) const;
    QByteArray read(const QString &fileName) const;
    // Makes the data module look at an open project "test.ppr" in the folder, without loading.
    void openEmpty();
    // Opens a project as the Open command does, showing on the scripted prompts what the
    // opening reported as it comes (before and after the conversion question). Returns
    // whether a project is open; `shown` gets what the main window shows afterwards.
    bool open(const QString &projectFilePath);
    ProjectWindowState shown;
};

// A PTF file from its lines (BOM and CR LF added).
QByteArray ptfLines(const QStringList &lines);

// A fixture of the import tests: tests/import/fixtures/<name>.
QString importFixture(const QString &name);
// Writes a file, making the folders it lies in.
void writeFileAt(const QString &path, const QByteArray &bytes);
// Every file and folder below `dir`, hidden ones too, relative and sorted: what an operation
// leaves behind.
QStringList entriesBelow(const QString &dir);

// How a copy of website files ended (its CopyWebFilesCode), or -1 when its result does not
// agree with it: only CopySucceeded succeeds, and every failure says "Error while copying (n)"
// but a cancelled copy and one that left project files out, which say nothing.
int copyCode(const ResultOf<WebCopy> &copied);

// What a command-line verb printed and returned.
struct VerbRun {
    int status = -1;
    QString out, err;
};
// Runs a verb in this process with its standard output and error caught in files.
VerbRun runVerb(const std::function<int()> &verb);

} // namespace corvetta::test
