#include "testsupport.h"

#include "app/commandline.h"
#include "web/webpreview.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// Every file below a folder with its bytes, by its path relative to the folder.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

// Says which files differ, for the failure message.
QString differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed.append(it.key() + QStringLiteral(" removed"));
        else if (after.value(it.key()) != it.value())
            changed.append(it.key() + QStringLiteral(" changed"));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            changed.append(it.key() + QStringLiteral(" added"));
    return changed.join(QStringLiteral(", "));
}

// A copy of a project written by an older version: texts in the Windows code page, the old
// offset column names in the map settings and the text rows, no prefs.ptf.
struct OldTown {
    QTemporaryDir dir;
    OldTown()
    {
        const QString source = testSourceDir() + QStringLiteral("/app/fixtures/old_town");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = path(QDir(source).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(from, to);
        }
    }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QString project() const { return path(QStringLiteral("town.ppr")); }
};

const QString kStation = QStringLiteral("M\u00fcllerstra\u00dfe");

} // namespace

class TstReadOnlyCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        static QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    }

    // One session of commands on the same older project, each compared byte for byte.
    void commandsLeaveAnOlderProjectAlone()
    {
        OldTown town;
        QTemporaryDir out;
        const auto outPath = [&](const QString &name) { return QDir(out.path()).filePath(name); };
        const QMap<QString, QByteArray> before = snapshot(town.dir.path());
        QVERIFY(before.contains("lmisp_1.ptf") && !before.contains("prefs.ptf"));

        struct Step {
            const char *what;
            std::function<int()> verb;
            int status;
        };
        const QString map = QStringLiteral("\u00dcbersicht");
        const QList<Step> steps = {
            {"render png",
             [&] {
                 return runRenderVerb({town.project(), "--map", map, "-o", outPath("map.png")});
             },
             0},
            {"render svg at a zoom",
             [&] {
                 return runRenderVerb({town.project(), "--map", "1", "--zoom", "300", "-o", outPath("map.svg")});
             },
             0},
            {"render pdf",
             [&] {
                 return runRenderVerb({town.project(), "--map", map, "-o", outPath("map.pdf")});
             },
             0},
            {"website",
             [&] {
                 return runWebsiteVerb({town.project(), outPath("site")});
             },
             0},
            // The check counts the conversion it would make as the one problem.
            {"check", [&] { return runCheckVerb({town.project()}); }, 1},
            {"render again",
             [&] {
                 return runRenderVerb({town.project(), "--map", map, "-o", outPath("again.jpg")});
             },
             0},
        };
        for (const Step &step : steps) {
            const VerbRun run = runVerb(step.verb);
            QVERIFY2(
                run.status == step.status,
                qPrintable(
                    QStringLiteral("%1 ended with %2: %3%4").arg(step.what).arg(run.status).arg(run.out, run.err)));
            QVERIFY2((run.out + run.err).contains(Tdm1::convertedInMemoryNote()), step.what);
            QVERIFY2(!(run.out + run.err).contains(Tdm1::conversionQuestion()), step.what);
            const QMap<QString, QByteArray> after = snapshot(town.dir.path());
            QVERIFY2(after == before, qPrintable(QStringLiteral("%1: %2").arg(step.what, differences(before, after))));
        }

        // What was converted in memory reached the outputs: the names read right, and the
        // website carries the table files converted.
        QFile svg(outPath("map.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(svg.readAll()).contains(kStation));
        QFile published(outPath("site/stations.ptf"));
        QVERIFY(published.open(QIODevice::ReadOnly));
        const QByteArray site = published.readAll();
        QVERIFY(site.startsWith("\xEF\xBB\xBF"));
        QVERIFY(QString::fromUtf8(site).contains(kStation));
        QCOMPARE(snapshot(outPath("site/images")).keys(), QStringList{"line_map_1.jpg"});
    }

    // The program converts the files when it opens the project, as ever; its web preview then
    // writes nothing into the project.
    void programConvertsAndItsWebPreviewLeavesTheProjectAlone()
    {
        OldTown town;
        Fixture fx;
        fx.dm.state.programDirectory = programDataDir();
        fx.prompts.confirmAnswers = {true};
        QVERIFY(fx.open(town.project()));
        QVERIFY(QFileInfo::exists(town.path("stations.ptf.bak1")));
        QVERIFY(QFileInfo::exists(town.path("prefs.ptf")));
        QCOMPARE(fx.dm.StationNameByID(1), kStation);

        const QMap<QString, QByteArray> before = snapshot(town.dir.path());
        QTemporaryDir web;
        QUrl start;
        const Result prepared = prepareWebPreview(fx.dm.state, fx.prompts, web.path(), start);
        QVERIFY2(prepared.ok, qPrintable(prepared.message()));
        QVERIFY(!start.isEmpty());
        const QMap<QString, QByteArray> after = snapshot(town.dir.path());
        QVERIFY2(after == before, qPrintable(differences(before, after)));
    }
};

QTEST_MAIN(TstReadOnlyCommands)
#include "tst_readonlycommands.moc"
