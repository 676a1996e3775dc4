/*
 * Checks writeFileAtomically and the journal kept by SaveTogether. A write replaces its target
 * whole, leaves no stray files, and on failure keeps the old content while reporting why. Writes
 * made while a SaveTogether lives are journaled, so restoreInterruptedSave can undo a save cut
 * short or, given a hash, only report the previous contents. Each test works in its own
 * QTemporaryDir.
 */
#include "storage/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace corvetta;

class TstSaveFile : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // An unreadable file reads as "<missing>", so a comparison failure shows that the file was
        // absent rather than an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void replacesTheFileWhole();
    void failedWriteKeepsThePreviousFile();
    void unwritablePlaceSaysWhy();
    void filesSavedTogetherChangeTogether();
};

void TstSaveFile::replacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.ptf"));
    // The old content is longer than the new, so leftover bytes from an in-place overwrite would
    // show up in the next check.
    QVERIFY(writeFileAtomically(path, QByteArray("old content, longer than the new")).ok);
    const Result r = writeFileAtomically(path, QByteArray("new"));
    QVERIFY(r.ok);
    QVERIFY(r.messages.isEmpty());
    QCOMPARE(read(path), QByteArray("new"));
    // Only the target remains, so no temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ptf")});
}

void TstSaveFile::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.ptf"));
    QVERIFY(writeFileAtomically(path, QByteArray("old")).ok);
    // The callback overload writes half the content and then fails, so the test checks that a
    // partial write never reaches the target.
    const Result r = writeFileAtomically(path, [](QIODevice &device) {
        device.write("half of the new");
        return Result::failure(QStringLiteral("the picture could not be encoded"));
    });
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, QStringList{QStringLiteral("the picture could not be encoded")});
    QCOMPARE(r.reason, QStringLiteral("the picture could not be encoded"));
    QCOMPARE(read(path), QByteArray("old"));
    // The failed write's partial output leaves no file behind either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ptf")});
}

void TstSaveFile::unwritablePlaceSaysWhy()
{
    QTemporaryDir dir;
    const Result r =
        writeFileAtomically(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/a.ptf")), QByteArray("x"));
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, QStringList()); // the caller words it
    // The reason carries the system's error text, separate from the caller's messages.
    QCOMPARE(r.reason, QStringLiteral("No such file or directory"));
    // because() joins the caller's wording and the reason with ": ".
    QCOMPARE(r.because(QStringLiteral("Error saving the file a.ptf")),
             QStringLiteral("Error saving the file a.ptf: No such file or directory"));
}

// A save of several files that a kill cut short is undone when the project opens next: a file
// it replaced gets its previous content back, one it made goes. A completed save leaves
// nothing of its journal. Looking without writing reads the previous contents instead.
void TstSaveFile::filesSavedTogetherChangeTogether()
{
    // dir holds the real save; killed and looked receive copies of its state taken mid-save.
    QTemporaryDir dir, killed, looked;
    const auto file = [](const QTemporaryDir &d, const QString &name) { return QDir(d.path()).filePath(name); };
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("images")));
    QVERIFY(writeFileAtomically(file(dir, "a.ptf"), QByteArray("old a")).ok);
    QVERIFY(writeFileAtomically(file(dir, "images/b.jpg"), QByteArray("old b")).ok);
    {
        // While this object lives, writes under dir are recorded in the journal in
        // .corvetta-saving.
        const SaveTogether together(dir.path());
        QVERIFY(writeFileAtomically(file(dir, "a.ptf"), QByteArray("new a")).ok);
        QVERIFY(writeFileAtomically(file(dir, "c.ptf"), QByteArray("new c")).ok);
        {
            const SaveTogether inner(dir.path()); // joins the outer one
            QVERIFY(writeFileAtomically(file(dir, "images/b.jpg"), QByteArray("new b")).ok);
        }
        // The journal exists while the save is still open.
        QVERIFY(QFileInfo::exists(file(dir, ".corvetta-saving/journal")));
        // The folder as a kill at this moment leaves it.
        const QStringList left = {"a.ptf",
                                  "c.ptf",
                                  "images/b.jpg",
                                  ".corvetta-saving/journal",
                                  ".corvetta-saving/1.previous",
                                  ".corvetta-saving/3.previous"};
        // Copied while the outer SaveTogether is still alive, so both snapshots look like a folder
        // left by a kill.
        for (const QString &name : left)
            for (const QTemporaryDir *to : {&killed, &looked}) {
                // QFile::copy needs the target folder, such as images/ or .corvetta-saving/, to
                // exist first.
                QDir(to->path()).mkpath(QFileInfo(file(*to, name)).path());
                QVERIFY2(QFile::copy(file(dir, name), file(*to, name)), qPrintable(name));
            }
    }
    // Once the outer object ends, the new contents stay and the journal folder is gone.
    QCOMPARE(read(file(dir, "a.ptf")), QByteArray("new a"));
    QCOMPARE(read(file(dir, "c.ptf")), QByteArray("new c"));
    QCOMPARE(read(file(dir, "images/b.jpg")), QByteArray("new b"));
    QVERIFY(!QFileInfo::exists(file(dir, ".corvetta-saving")));

    QHash<QString, QByteArray> previous;
    // Given a hash, restore fills it with previous contents and changes nothing on disk: the new
    // content and the journal stay, as the next checks show.
    QVERIFY(restoreInterruptedSave(looked.path(), &previous).ok);
    QCOMPARE(previous, (QHash<QString, QByteArray>{{QStringLiteral("a.ptf"), QByteArray("old a")}}));
    QCOMPARE(read(file(looked, "a.ptf")), QByteArray("new a"));
    QVERIFY(QFileInfo::exists(file(looked, ".corvetta-saving/journal")));

    // Without a hash, replaced files get their old content back, the file the save created is
    // deleted, and the journal folder is removed.
    QVERIFY(restoreInterruptedSave(killed.path()).ok);
    QCOMPARE(read(file(killed, "a.ptf")), QByteArray("old a"));
    QCOMPARE(read(file(killed, "images/b.jpg")), QByteArray("old b"));
    QVERIFY(!QFileInfo::exists(file(killed, "c.ptf")));
    QVERIFY(!QFileInfo::exists(file(killed, ".corvetta-saving")));
    QVERIFY(restoreInterruptedSave(killed.path()).ok); // nothing left to undo
}

// A QCoreApplication is enough here, since nothing is drawn.
QTEST_GUILESS_MAIN(TstSaveFile)
#include "tst_savefile.moc"
