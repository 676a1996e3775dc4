#include "storage/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace corvetta {

namespace {

// Hands every write on to the file until all of it is written. A write the file takes only in
// part (the disk is full, the file reached the size limit of the process) is tried again for
// the rest, which then fails with the system's reason. Without it a short write leaves no error
// behind, and the file would replace the previous one cut short.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QSaveFile &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const qint64 n = m_file.write(data + done, len - done);
            if (n <= 0) {
                m_failed = true;
                setErrorString(m_file.errorString());
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    QSaveFile &m_file;
    bool m_failed = false;
};

// Why the file cannot be opened for writing, as the system says it ("Permission denied",
// "Read-only file system"): for a file or folder it may not write to, Qt words the failure its
// own way and names no cause.
QString openFailure(const QString &path, const QSaveFile &file)
{
    const QFileInfo info(path);
    for (const QString &target : {info.exists() ? path : QString(), info.absolutePath()}) {
        if (!target.isEmpty() && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    return file.errorString();
}

// The save of several files under way (single-threaded, like the program).
struct SavingTogether {
    QString folder; // absolute, without a trailing separator
    int depth = 0;
    QStringList files;   // relative to the folder, in the order they were first written
    QList<bool> existed; // whether each was there before
};
SavingTogether *g_together = nullptr;

QString savingPath(const QString &folder, const QString &name)
{
    return QDir(QDir(folder).filePath(kSavingFolder)).filePath(name);
}

QString journalPath(const QString &folder)
{
    return savingPath(folder, QStringLiteral("journal"));
}

QString previousPath(const QString &folder, qsizetype number)
{
    return savingPath(folder, QStringLiteral("%1.previous").arg(number));
}

// Keeps what `path` holds before the save of several files replaces it, and lists it in the
// journal. Best effort: a folder that cannot take the journal cannot take the file either,
// and the write then fails with the system's own reason.
void keepPrevious(const QString &path)
{
    SavingTogether &s = *g_together;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!absolute.startsWith(s.folder + QLatin1Char('/')))
        return;
    const QString relative = absolute.mid(s.folder.size() + 1);
    if (relative.startsWith(kSavingFolder) || s.files.contains(relative))
        return;
    if (!QDir(s.folder).mkpath(kSavingFolder))
        return;
    const QString previous = previousPath(s.folder, s.files.size() + 1);
    const bool existed = QFileInfo::exists(absolute);
    if (existed) {
        QFile::remove(previous);
        // The write puts a new file in its place, so a second name keeps the previous one.
        if (::link(QFile::encodeName(absolute).constData(), QFile::encodeName(previous).constData()) != 0 &&
            !QFile::copy(absolute, previous))
            return;
    }
    s.files.append(relative);
    s.existed.append(existed);
    QByteArray journal;
    for (qsizetype i = 0; i < s.files.size(); ++i)
        journal += QByteArray::number(i + 1) + (s.existed[i] ? " kept " : " new ") + s.files[i].toUtf8() + '\n';
    QSaveFile file(journalPath(s.folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(journal) != journal.size() || !file.commit()) {
        s.files.removeLast();
        s.existed.removeLast();
    }
}

} // namespace

SaveTogether::SaveTogether(const QString &folder)
{
    if (g_together) {
        ++g_together->depth;
        return;
    }
    m_outermost = true;
    g_together = new SavingTogether{QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), 1, {}, {}};
}

SaveTogether::~SaveTogether()
{
    if (!g_together || --g_together->depth > 0 || !m_outermost)
        return;
    // The save is complete once the journal is gone; what it kept goes after it.
    if (!g_together->files.isEmpty()) {
        QFile::remove(journalPath(g_together->folder));
        QDir(QDir(g_together->folder).filePath(kSavingFolder)).removeRecursively();
    }
    delete g_together;
    g_together = nullptr;
}

Result restoreInterruptedSave(const QString &folder, QHash<QString, QByteArray> *previous)
{
    const QString dir = QDir(folder).filePath(kSavingFolder);
    QFile journal(journalPath(folder));
    if (!journal.open(QIODevice::ReadOnly)) {
        // Without a journal the save was complete, or had not replaced anything yet.
        if (!previous && QFileInfo::exists(dir))
            QDir(dir).removeRecursively();
        return Result::success();
    }
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        const QString relative = QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + 2));
        // Only files inside the folder: a journal naming others is not one this program wrote.
        if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
            QDir::cleanPath(relative).startsWith(QLatin1String("..")))
            continue;
        const QString path = QDir(folder).filePath(relative);
        const QString kept = previousPath(folder, parts[0].toLongLong());
        const bool existed = parts[1] == "kept";
        if (previous) {
            if (!relative.contains(QLatin1Char('/')) && existed) {
                QFile f(kept);
                if (f.open(QIODevice::ReadOnly))
                    previous->insert(relative, f.readAll());
            }
            continue;
        }
        const bool failed =
            existed ? (::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) != 0 &&
                       QFileInfo::exists(kept))
                    : (QFileInfo::exists(path) && !QFile::remove(path));
        if (failed)
            return Result::failedBecause(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!previous && (!QFile::remove(journalPath(folder)) || !QDir(dir).removeRecursively()))
        return Result::failedBecause(QString::fromLocal8Bit(std::strerror(errno)));
    return Result::success();
}

Result writeFileAtomically(const QString &path, const std::function<Result(QIODevice &)> &write)
{
    if (g_together)
        keepPrevious(path);
    QSaveFile file(path);
    // Unbuffered: every write reaches the file at once and says whether it was taken.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::failedBecause(openFailure(path, file));
    WholeWrites device(file);
    Result written = write(device);
    if (written && (device.failed() || file.error() != QFileDevice::NoError))
        written = Result::failure();
    if (!written) {
        // The system's reason first, taken before cancelling gives one of its own; else what
        // the writer said.
        if (device.failed())
            written.reason = device.errorString();
        else if (file.error() != QFileDevice::NoError)
            written.reason = file.errorString();
        else if (written.reason.isEmpty())
            written.reason = written.message();
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Result::failedBecause(file.errorString());
    return Result::success();
}

Result writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&bytes](QIODevice &device) {
        return device.write(bytes) == bytes.size() ? Result::success() : Result::failedBecause(device.errorString());
    });
}

} // namespace corvetta
