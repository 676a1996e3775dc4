#include "storage/savefile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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

} // namespace

Result writeFileAtomically(const QString &path, const std::function<Result(QIODevice &)> &write)
{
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
