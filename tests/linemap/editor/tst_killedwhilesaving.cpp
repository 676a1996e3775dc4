// A program killed while it saves must leave every file of the project whole. A child process
// (this test program, started with --keep-saving) saves a large project again and again, in
// turn two versions of it, through the same calls the editor window makes: a station renamed,
// a line moved on the section page with its stations, the line's label shifted on the line text
// page, the map image written. It is killed (SIGKILL) at random moments. After each kill every
// file holds one of the two versions, whole; the project opens and, as the kill left it, the
// check finds nothing it would call damage, also where the kill fell between two files of one
// save (which some kills must); saving the line again leaves it clean; and no file the program
// left behind is one that opening the project or publishing it would take.
//
// CORVETTA_KILLS sets how many kills (default 150, within about 20 seconds).

#include "base/prompts.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/previewpainter.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/linemaprows.h"
#include "storage/networkedits.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"
#include "web/copywebfiles.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <random>

using namespace corvetta;

namespace {

constexpr int kStations = 4000, kLines = 150, kStationsPerLine = 16, kSectionsPerLine = 16;
constexpr int kLine = 1; // the line whose drawing and label change between the versions
constexpr int kRaster = 10;
// How far down line kLine is moved in each version, its stations with it.
constexpr int kMovedBy[2] = {0, kRaster};

int lineY(int line)
{
    return 20 + line * 6;
}
const char *const kLabelShift[2] = {"-10", "15"};
const QString kStationName[2] = {QStringLiteral("Station 1"), QStringLiteral("Station 1 (new)")};

QString projectFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("big.ppr"));
}

// A project of kStations stations and kLines lines, all drawn on one map with their stations
// placed; line kLine in version 0.
void buildProject(const QString &dir)
{
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = test::programDataDir();
    dm.createProject(projectFile(dir));
    for (int s = 1; s <= kStations; ++s)
        appendStation(dm, {s, QStringLiteral("Station %1").arg(s)});
    dm.SaveStations();
    TLineMapPrefs p;
    newLineMapSettings(dm, p);
    p.Name = QStringLiteral("Network");
    p.Width = 1200;
    p.Height = 1000;
    p.LineRasterWidth = kRaster;
    saveLineMapSettings(dm, QString(), p);
    MapRows rows(dm);
    rows.load(dm, 1);
    for (int l = 1; l <= kLines; ++l) {
        appendLine(dm, {l, QStringLiteral("Line %1").arg(l)});
        appendLineGraphic(dm, {l, l % 256, 80, 160});
        appendLineMapLine(dm, {1, l});
        const int y = lineY(l);
        // Sections of 20 pixels to the right from x = 80, the last one to x = 400.
        for (int k = 1; k <= kSectionsPerLine; ++k) {
            const int x0 = 80 + (k - 1) * 20, x1 = k == kSectionsPerLine ? 400 : x0 + 20;
            appendLineMapLineSection(dm, {1, l, k, 1, 0, x0, y, x1, y, 90});
        }
        for (int k = 1; k <= kStationsPerLine; ++k) {
            const int station = (l * 37 + k * 11) % kStations + 1;
            appendLineStation(dm, {l, k, station});
            appendLineMapStation(rows.stations, {l, k / 2 + 1, station, 80 + (k / 2) * 20 + 10, y});
        }
    }
    dm.SaveLines();
    dm.saveLineGraphic();
    dm.saveLineStations();
    dm.saveLineMapLines();
    dm.saveLineMapLineSections();
    rows.saveStations(dm);
}

// Saves version `v` of what changes, as a user would in the windows, whatever version each
// file holds now. Returns what went wrong, empty when nothing did.
QString saveVersion(Tdm1 &dm, MapDocument &doc, int v)
{
    QStringList problems;
    const QString now = dm.StationNameByID(1);
    if (now != kStationName[v])
        if (const Result r = renameStationAsTyped(dm, now, kStationName[v]); !r)
            problems << r.message();

    // Section page: the whole line moved to this version's place, its stations with it.
    SectionEditor sections(doc);
    sections.openLine(kLine);
    sections.setStepSize(1);
    sections.setWorkMode(WM_MOVE);
    sections.deleteSection(); // "Select all"
    sections.startStop();
    const int wanted = lineY(kLine) + kMovedBy[v];
    for (int y = doc.lineState().AktLineSections.at(0).StartY; y != wanted; y += y < wanted ? kRaster : -kRaster)
        sections.step(y < wanted ? 180 : 0);
    sections.startStop();
    const ResultOf<SavedLine> saved = sections.save();
    problems += saved.messages;

    // Line text page: the label at the start shifted.
    LineTextEditor text(doc);
    text.open(kLine);
    text.setNoOffset(false);
    text.commitOffset(OffsetAxis::Horizontal, QString::fromLatin1(kLabelShift[v]));
    problems += text.save().messages;

    // What the window does after a page closed: the map image.
    const MapScene scene = MapScene::build(dm, 1, doc.prefs(), doc.rows());
    problems += SaveLineMapImage(renderSceneImage(scene, RenderSettings()), dm.state.projectDirectory, 1).messages;
    return problems.join(QLatin1Char('\n'));
}

// The child: opens the project and saves the versions in turn until it is killed.
int keepSaving(const QString &ppr)
{
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = test::programDataDir();
    if (!dm.LoadProject(ppr))
        return 3;
    MapDocument doc(dm, 1);
    if (!doc.load())
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (int v = 1;; v = 1 - v)
        if (const QString problem = saveVersion(dm, doc, v); !problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 4;
        }
}

// Every file below the folder, by its path relative to it.
QHash<QString, QByteArray> filesBelow(const QString &dir)
{
    QHash<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

} // namespace

class TestKilledWhileSaving : public QObject {
    Q_OBJECT

private slots:
    void everyFileStaysWhole();
};

void TestKilledWhileSaving::everyFileStaysWhole()
{
    QTemporaryDir dir(QDir(test::scratchDir()).filePath(QStringLiteral("corvetta-kill-XXXXXX")));
    buildProject(dir.path());
    const QString ppr = projectFile(dir.path());

    // The two versions, saved once each in this process.
    QHash<QString, QByteArray> version[2];
    QElapsedTimer clock;
    {
        ScriptedPrompts prompts;
        Tdm1 dm;
        dm.state.programDirectory = test::programDataDir();
        QVERIFY(dm.LoadProject(ppr));
        MapDocument doc(dm, 1);
        QVERIFY(doc.load());
        QCOMPARE(saveVersion(dm, doc, 0), QString());
        version[0] = filesBelow(dir.path());
        clock.start();
        QCOMPARE(saveVersion(dm, doc, 1), QString());
        version[1] = filesBelow(dir.path());
        QCOMPARE(saveVersion(dm, doc, 0), QString());
        // Saving a version again writes the same files.
        QCOMPARE(filesBelow(dir.path()), version[0]);
    }
    const qint64 cycleMs = std::max<qint64>(clock.elapsed(), 5);
    const QString ppName = QFileInfo(ppr).fileName();
    QStringList changing;
    for (auto it = version[0].cbegin(); it != version[0].cend(); ++it)
        if (version[1].value(it.key()) != it.value() && it.key() != ppName)
            changing << it.key();
    QVERIFY2(changing.size() >= 4, qPrintable(changing.join(", ")));

    const int wanted =
        qEnvironmentVariableIsSet("CORVETTA_KILLS") ? qEnvironmentVariableIntValue("CORVETTA_KILLS") : 150;
    std::mt19937 random(20240917);
    QSet<QString> leftBehind;
    int kills = 0, midWrite = 0;
    QElapsedTimer budget;
    budget.start();
    while (kills < wanted && (qEnvironmentVariableIsSet("CORVETTA_KILLS") || budget.elapsed() < 20000)) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--keep-saving"), ppr});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        QThread::usleep(random() % quint32(cycleMs * 2000));
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        child.kill();
        QVERIFY(child.waitForFinished());
        ++kills;

        // Every file whole: the one version or the other.
        const QHash<QString, QByteArray> files = filesBelow(dir.path());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString &name = it.key();
            if (!version[0].contains(name)) {
                leftBehind.insert(name);
                continue;
            }
            if (name == ppName)
                continue; // its header says when it was written; it must open (below)
            QVERIFY2(it.value() == version[0][name] || it.value() == version[1][name],
                     qPrintable(QStringLiteral("kill %1: %2 is neither version (%3 bytes)")
                                    .arg(kills)
                                    .arg(name)
                                    .arg(it.value().size())));
        }
        for (const QString &name : version[0].keys())
            QVERIFY2(files.contains(name), qPrintable(QStringLiteral("kill %1: %2 is gone").arg(kills).arg(name)));
        // Files of both versions at once: the kill came in the middle of a save.
        QSet<int> versions;
        for (const QString &name : changing)
            versions.insert(files.value(name) == version[0][name] ? 0 : 1);
        midWrite += versions.size() > 1;

        // The project opens without a word and, as the kill left it, the check finds nothing
        // it would call damage; saving the line again leaves it clean.
        ScriptedPrompts prompts;
        Tdm1 dm;
        dm.state.programDirectory = test::programDataDir();
        const Result opened = dm.LoadProject(ppr);
        QVERIFY2(opened.ok && opened.messages.isEmpty(), qPrintable(opened.message()));
        const QStringList damage = checkProjectIntegrity(dm).value;
        QVERIFY2(damage.isEmpty(),
                 qPrintable(QStringLiteral("kill %1 (%2) left: %3")
                                .arg(kills)
                                .arg(versions.size() > 1 ? "between two files of one save" : "between two saves")
                                .arg(damage.mid(0, 4).join(QStringLiteral(" / ")))));
        if (kills % 10 == 0) {
            MapDocument doc(dm, 1);
            QVERIFY(doc.load());
            SectionEditor sections(doc);
            QVERIFY(sections.openLine(kLine));
            const ResultOf<SavedLine> saved = sections.save();
            QVERIFY2(saved.ok && saved.messages.isEmpty(), qPrintable(saved.messages.join("\n")));
            ScriptedPrompts again;
            Tdm1 fresh;
            fresh.state.programDirectory = test::programDataDir();
            QVERIFY(fresh.LoadProject(ppr));
            QCOMPARE(checkProjectIntegrity(fresh).value, QStringList());
        }
    }
    qInfo("%d kills survived (%d of them between two files of one save), %lld files left behind, "
          "one save of the project takes %lld ms",
          kills, midWrite, qlonglong(leftBehind.size()), qlonglong(cycleMs));
    // Else the test never saw the moment it is for.
    QVERIFY2(midWrite > 0, "no kill landed between two files of one save");

    // What a killed save left behind is taken neither by opening the project nor by
    // publishing it.
    ScriptedPrompts prompts;
    Tdm1 dm;
    dm.state.programDirectory = test::programDataDir();
    QVERIFY(dm.LoadProject(ppr));
    QCOMPARE(checkProjectIntegrity(dm).value, QStringList());
    QTemporaryDir site;
    const ResultOf<WebCopy> copied =
        CopyWebFiles(dm.state, prompts, site.path(), true, false, OverwritePolicy::Replace);
    QCOMPARE(test::copyCode(copied), int(CopySucceeded));
    for (const QString &name : filesBelow(site.path()).keys())
        QVERIFY2(!leftBehind.contains(name), qPrintable(name + QStringLiteral(" was published")));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--keep-saving") == 0)
        return keepSaving(QString::fromLocal8Bit(argv[2]));
    TestKilledWhileSaving test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedwhilesaving.moc"
