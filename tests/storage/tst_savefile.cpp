#include "storage/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace corvetta;

class TstSaveFile : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void replacesTheFileWhole();
    void failedWriteKeepsThePreviousFile();
    void unwritablePlaceSaysWhy();
};

void TstSaveFile::replacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.ptf"));
    QVERIFY(writeFileAtomically(path, QByteArray("old content, longer than the new")).ok);
    const Result r = writeFileAtomically(path, QByteArray("new"));
    QVERIFY(r.ok);
    QVERIFY(r.messages.isEmpty());
    QCOMPARE(read(path), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ptf")});
}

void TstSaveFile::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.ptf"));
    QVERIFY(writeFileAtomically(path, QByteArray("old")).ok);
    const Result r = writeFileAtomically(path, [](QIODevice &device) {
        device.write("half of the new");
        return Result::failure(QStringLiteral("the picture could not be encoded"));
    });
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, QStringList{QStringLiteral("the picture could not be encoded")});
    QCOMPARE(r.reason, QStringLiteral("the picture could not be encoded"));
    QCOMPARE(read(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ptf")});
}

void TstSaveFile::unwritablePlaceSaysWhy()
{
    QTemporaryDir dir;
    const Result r =
        writeFileAtomically(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/a.ptf")), QByteArray("x"));
    QVERIFY(!r.ok);
    QCOMPARE(r.messages, QStringList()); // the caller words it
    QCOMPARE(r.reason, QStringLiteral("No such file or directory"));
    QCOMPARE(r.because(QStringLiteral("Error saving the file a.ptf")),
             QStringLiteral("Error saving the file a.ptf: No such file or directory"));
}

QTEST_GUILESS_MAIN(TstSaveFile)
#include "tst_savefile.moc"
