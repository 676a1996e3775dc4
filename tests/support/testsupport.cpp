/*
 * Shared helpers for the test programs: the data and source folders fixed at build time, a scratch
 * folder, a Fixture holding a project state in its own temporary folder, small file helpers, and a
 * runner that captures what a verb prints. A namespace-scope object moves all user settings into a
 * temporary folder before any test code runs.
 */
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace corvetta::test {

namespace {

// No test reads or writes the settings of the user who runs it: each test program keeps its
// settings (recent projects, window places) in a folder of its own, removed when it ends.
struct PrivateSettings {
    PrivateSettings()
    {
        // Both formats point at the same folder; the member dir is constructed before this body
        // runs, so its path is valid here.
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.path());
    }
    QTemporaryDir dir;
};
// Built during static initialization, before main, and destroyed after it, which removes the
// folder with its settings.
const PrivateSettings privateSettings;

} // namespace

QString programDataDir()
{
    return QStringLiteral(CORVETTA_TEST_DATA_DIR);
}
QString testSourceDir()
{
    return QStringLiteral(CORVETTA_TEST_SOURCE_DIR);
}

QString scratchDir()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

Fixture::Fixture()
{
    dm.state.programDirectory = programDataDir();
}

QString Fixture::path(const QString &fileName) const
{
    return QDir(dir.path()).filePath(fileName);
}

void Fixture::write(const QString &fileName, const QByteArray &bytes) const
{
    QFile f(path(fileName));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray Fixture::read(const QString &fileName) const
{
    QFile f(path(fileName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Fixture::openEmpty()
{
    dm.state.projectFilePath = path(QStringLiteral("test.ppr"));
    dm.state.projectDirectory = dir.path();
}

bool Fixture::open(const QString &projectFilePath)
{
    prompts.show(dm.openProjectFile(projectFilePath));
    const QString question = dm.pendingQuestion();
    // The question is put only when one is pending; with none, false is passed without asking.
    const ResultOf<ProjectWindowState> loaded = dm.loadOpenedProject(!question.isEmpty() && prompts.confirm(question));
    prompts.show(loaded);
    shown = loaded.value;
    return loaded.ok;
}

int copyCode(const ResultOf<WebCopy> &copied)
{
    const int code = copied.value.code;
    const bool quiet = code == CopySucceeded || code == CopyCancelled || code == CopyFilesRefused;
    const QStringList told = quiet ? QStringList() : QStringList{QStringLiteral("Error while copying (%1)").arg(code)};
    // The code comes back only if ok agrees with success and the messages are exactly as expected,
    // none for the three quiet codes and one line otherwise; code 5 with ok false and {"Error
    // while copying (5)"} gives 5, anything else gives -1.
    return copied.ok == (code == CopySucceeded) && copied.messages == told ? code : -1;
}

QByteArray ptfLines(const QStringList &lines)
{
    // Starts with the UTF-8 byte order mark and ends every line, the last included, with CR LF.
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

QString importFixture(const QString &name)
{
    return testSourceDir() + QStringLiteral("/import/fixtures/") + name;
}

void writeFileAt(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QStringList entriesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(dir).relativeFilePath(it.next()));
    out.sort();
    return out;
}

VerbRun runVerb(const std::function<int()> &verb)
{
    QTemporaryFile outFile, errFile;
    if (!outFile.open() || !errFile.open())
        return {};
    std::fflush(stdout);
    std::fflush(stderr);
    // Flushing first keeps earlier buffered output on the real streams; the saved descriptors
    // restore them afterwards.
    const int savedOut = ::dup(1), savedErr = ::dup(2);
    ::dup2(outFile.handle(), 1);
    ::dup2(errFile.handle(), 2);
    VerbRun run;
    run.status = verb();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    // The redirected descriptors share the files' offset, which the verb's writes left at the end,
    // so reading must start again from the beginning.
    outFile.seek(0);
    errFile.seek(0);
    run.out = QString::fromUtf8(outFile.readAll());
    run.err = QString::fromUtf8(errFile.readAll());
    return run;
}

} // namespace corvetta::test
