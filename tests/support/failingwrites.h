#pragma once

// Makes the writes of a child process fail, the ways a disk fails a user: a file size limit
// (as a full disk does, a write stops part way), a project folder that cannot be written to, or
// a file where the project folder should be (a folder moved away, a drive gone). All of them
// work for root as well, where permission bits stop nothing.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvetta::test {

enum class FailingWrites {
    // Files may grow to `limit` bytes; SIGXFSZ is ignored, so a write past it fails with
    // "File too large".
    FileSizeLimit,
    // The folder is read-only: a read-only bind mount in a mount namespace of the child's own
    // (root), or no write permission (anyone else).
    ReadOnlyFolder,
    // The folder is moved aside and a file of the same name takes its place: every write into
    // it fails with "Not a directory". Removing the cause moves the folder back.
    FileInFolderPlace,
};

// What the child reported: the lines `work` returned, or why the mechanism was not available.
struct ChildReport {
    QString skipped;
    QStringList lines;
    bool finished = false; // the child ran to its end
};

// The reason the system gives for a write that fails as `how` makes it fail.
inline QString failingWriteReason(FailingWrites how)
{
    if (how == FailingWrites::FileSizeLimit)
        return QStringLiteral("File too large");
    if (how == FailingWrites::FileInFolderPlace)
        return QStringLiteral("Not a directory");
    return geteuid() == 0 ? QStringLiteral("Read-only file system") : QStringLiteral("Permission denied");
}

// Runs `work` in a forked child whose writes into `folder` fail as `how` says. `work` gets a
// function that removes the cause (for the saves after it) and returns what it has to report,
// one line each. Nothing of the cause outlives the child.
inline ChildReport inChildWithFailingWrites(FailingWrites how, const QString &folder,
                                            const std::function<QStringList(const std::function<void()> &)> &work,
                                            rlim_t limit = 16)
{
    ChildReport report;
    int fds[2];
    if (pipe(fds) != 0) {
        report.skipped = QStringLiteral("no pipe");
        return report;
    }
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray away = path + ".away";
    const pid_t pid = fork();
    if (pid < 0) {
        report.skipped = QStringLiteral("no child process");
        return report;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const auto say = [&](const QString &line) {
            QByteArray bytes = line.toUtf8().replace('\n', "\\n") + '\n';
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n = ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
        };
        std::function<void()> removeCause;
        if (how == FailingWrites::FileSizeLimit) {
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, SIG_IGN);
            rlimit limited{limit, old.rlim_max};
            if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
                say(QStringLiteral("SKIP no file size limit"));
                _exit(0);
            }
            removeCause = [old] { setrlimit(RLIMIT_FSIZE, &old); };
        } else if (how == FailingWrites::FileInFolderPlace) {
            if (::rename(path.constData(), away.constData()) != 0) {
                say(QStringLiteral("SKIP the folder cannot be moved aside"));
                _exit(0);
            }
            QFile file(folder);
            if (!file.open(QIODevice::WriteOnly)) {
                ::rename(away.constData(), path.constData());
                say(QStringLiteral("SKIP no file in the folder's place"));
                _exit(0);
            }
            file.close();
            removeCause = [path, away] {
                ::unlink(path.constData());
                ::rename(away.constData(), path.constData());
            };
        } else if (geteuid() != 0) {
            chmod(path.constData(), 0555);
            removeCause = [path] { chmod(path.constData(), 0755); };
        } else {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                say(QStringLiteral("SKIP no read-only mount for root here"));
                _exit(0);
            }
            removeCause = [path] { umount2(path.constData(), MNT_DETACH); };
        }
        bool removed = false;
        const QStringList lines = work([&] {
            if (!removed)
                removeCause();
            removed = true;
        });
        if (!removed)
            removeCause();
        for (const QString &line : lines)
            say(line);
        say(QStringLiteral("END"));
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that died before it removed the cause leaves the folder aside: it comes back.
    struct stat moved {};
    if (how == FailingWrites::FileInFolderPlace && ::stat(away.constData(), &moved) == 0 && S_ISDIR(moved.st_mode)) {
        ::unlink(path.constData());
        ::rename(away.constData(), path.constData());
    }
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (text.startsWith(QLatin1String("SKIP ")))
            report.skipped = text.mid(5);
        else if (text == QLatin1String("END"))
            report.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        else
            report.lines.append(text);
    }
    return report;
}

} // namespace corvetta::test
