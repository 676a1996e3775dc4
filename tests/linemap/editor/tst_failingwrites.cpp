#include "editorfixture.h"
#include "failingwrites.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/prefs/linemapedits.h"
#include "storage/networkedits.h"
#include "storage/networkrows.h"

#include <QDirIterator>
#include <QMap>
#include <QTest>

#include <memory>

using namespace corvetta;
using namespace corvetta::test;

Q_DECLARE_METATYPE(corvetta::test::FailingWrites)

namespace {

// Every file of the project folder with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        files.insert(QDir(folder).relativeFilePath(f.fileName()), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return files;
}

// The files that differ from `before`: changed, gone or new.
QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &now)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (now.value(it.key(), QByteArray("<gone>")) != it.value())
            changed << it.key();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()))
            changed << it.key();
    return changed;
}

// A project on disk with Red (line 1) drawn from (20,100) right to (100,100) and down to
// (100,200), serving the stations S1 … S4, and the map open in the editor.
struct Project : EditorFixture {
    explicit Project(int stations = 4)
    {
        for (int i = 1; i <= stations; ++i) {
            if (i > 6)
                appendStation(fx.dm, {i, QStringLiteral("S%1").arg(i)});
            appendLineStation(fx.dm, {1, i, i});
        }
        fx.dm.SaveStations();
        fx.dm.saveLineStations();
        storeLine(1, {{20, 100}, {100, 100}, {100, 200}});
        reopenDocument();
        fx.prompts.clear();
    }

    // The project as the next run of the program reads it.
    struct Disk {
        ScriptedPrompts prompts;
        Tdm1 dm;
    };
    std::unique_ptr<Disk> disk() const
    {
        auto d = std::make_unique<Disk>();
        d->dm.state.programDirectory = programDataDir();
        d->dm.LoadProject(fx.path(QStringLiteral("test.ppr")));
        d->dm.LoadLineMapStations(1);
        return d;
    }

    // The pages and settings a save works from, as the window keeps them open.
    std::unique_ptr<LineTextEditor> text;
    std::unique_ptr<StationEditor> stations;
    TLineMapPrefs settings;
};

// One save of the program: what the user does before it, the save itself (its messages),
// whether the user's work is still there to be saved again, and what the disk shows once it
// was saved.
struct SaveKind {
    std::function<void(Project &)> edit;
    std::function<QStringList(Project &)> save;
    std::function<bool(Project &)> workKept;
    std::function<bool(const Tdm1 &)> onDisk;
};

SaveKind saveKind(const QString &name)
{
    SaveKind k;
    if (name == QLatin1String("line")) {
        k.edit = [](Project &p) {
            p.ed->openLine(1);
            p.run(QStringLiteral("click:100,200 start 180 180 stop"));
        };
        k.save = [](Project &p) { return p.ed->save().messages; };
        k.workKept = [](Project &p) { return p.ed->isOpen(); };
        k.onDisk = [](const Tdm1 &dm) {
            return storedSections(dm, 1).size() == 2 && storedSections(dm, 1)[1].contains(QStringLiteral("100/240"));
        };
    } else if (name == QLatin1String("line text")) {
        k.edit = [](Project &p) {
            p.text = std::make_unique<LineTextEditor>(*p.doc);
            p.text->open(1);
            p.text->setNoOffset(false);
            p.text->commitOffset(OffsetAxis::Horizontal, QStringLiteral("-10"));
        };
        k.save = [](Project &p) { return p.text->save().messages; };
        k.workKept = [](Project &p) { return p.text->isOpen(); };
        k.onDisk = [](const Tdm1 &dm) {
            const Table &t = dm.cdsLineMapLineTextOffset;
            return t.rowCount() == 1 && t.intValue(0, QStringLiteral("X")) == -10;
        };
    } else if (name == QLatin1String("stations")) {
        k.edit = [](Project &p) {
            p.stations = std::make_unique<StationEditor>(*p.doc);
            p.stations->open(1);
            p.stations->distribute();
        };
        k.save = [](Project &p) { return p.stations->save().messages; };
        k.workKept = [](Project &p) { return p.stations->isOpen(); };
        k.onDisk = [](const Tdm1 &dm) { return dm.cdsLineMapStations.rowCount() == 4; };
    } else if (name == QLatin1String("new station")) {
        k.edit = [](Project &) {};
        k.save = [](Project &p) {
            return addTypedStations(p.fx.dm, {QStringLiteral("Bridge")}, false, false).messages;
        };
        // The name is not taken by a station that was never stored: typed again, it is added.
        k.workKept = [](Project &p) { return p.fx.dm.StationIDByName(QStringLiteral("Bridge")) < 0; };
        k.onDisk = [](const Tdm1 &dm) { return const_cast<Tdm1 &>(dm).StationIDByName(QStringLiteral("Bridge")) > 0; };
    } else if (name == QLatin1String("map settings")) {
        k.edit = [](Project &p) {
            lineMapSettings(p.fx.dm, QStringLiteral("Town"), p.settings);
            p.settings.LineRasterWidth = 25;
        };
        k.save = [](Project &p) { return saveLineMapSettings(p.fx.dm, QStringLiteral("Town"), p.settings).messages; };
        k.workKept = [](Project &p) { return p.settings.LineRasterWidth == 25; };
        k.onDisk = [](const Tdm1 &dm) {
            TLineMapPrefs stored;
            return ReadLineMapPrefs(const_cast<Tdm1 &>(dm), 1, stored) && stored.LineRasterWidth == 25;
        };
    }
    return k;
}

} // namespace

class TstFailingWrites : public QObject {
    Q_OBJECT
private slots:
    void everySaveSaysWhyAndKeepsTheFiles_data();
    void everySaveSaysWhyAndKeepsTheFiles();
    void stationsOfALineSaveThatStoppedPartWay();
    void readOnlyFolderIsSaidOnOpening();
};

// Each save, with its writes made to fail: it says so in the program's words with the system's
// reason, the files on disk stay as they were, the user's work stays, and once the cause is
// gone the same save writes it.
void TstFailingWrites::everySaveSaysWhyAndKeepsTheFiles_data()
{
    QTest::addColumn<FailingWrites>("how");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("message"); // the first message, before its reason
    const QList<std::pair<const char *, FailingWrites>> mechanisms{
        {"file size limit", FailingWrites::FileSizeLimit},
        {"read-only folder", FailingWrites::ReadOnlyFolder},
        {"file in the folder's place", FailingWrites::FileInFolderPlace}};
    const QList<std::pair<const char *, const char *>> saves{
        {"line", "Error saving the file %1/line_map_lines.ptf"},
        {"line text", "Error saving the file %1/line_map_line_text_visible.ptf"},
        {"stations", "Error saving the file %1/lms_1.ptf"},
        {"new station", "The following stations could not be saved: Bridge"},
        {"map settings", "Error saving the file line_map_prefs.ptf"},
    };
    for (const auto &[mechanism, how] : mechanisms)
        for (const auto &[save, message] : saves)
            QTest::addRow("%s, %s", save, mechanism)
                << how << QString::fromLatin1(save) << QString::fromLatin1(message);
}

void TstFailingWrites::everySaveSaysWhyAndKeepsTheFiles()
{
    QFETCH(FailingWrites, how);
    QFETCH(QString, save);
    QFETCH(QString, message);
    Project p;
    const QString folder = p.fx.dir.path();
    message = message.arg(folder);
    const SaveKind kind = saveKind(save);
    kind.edit(p);
    const QMap<QString, QByteArray> before = filesOf(folder);

    const ChildReport child = inChildWithFailingWrites(how, folder, [&](const std::function<void()> &removeCause) {
        QStringList out;
        out << QStringLiteral("failed: ") + kind.save(p).join(QLatin1Char('|'));
        out << QStringLiteral("kept: %1").arg(kind.workKept(p));
        removeCause();
        out << QStringLiteral("changed: ") + changedFiles(before, filesOf(folder)).join(QLatin1Char(','));
        out << QStringLiteral("again: ") + kind.save(p).join(QLatin1Char('|'));
        return out;
    });
    if (!child.skipped.isEmpty())
        QSKIP(qPrintable(child.skipped));
    QVERIFY(child.finished);
    QCOMPARE(child.lines.size(), 4);
    const QStringList failed = child.lines[0].mid(8).split(QLatin1Char('|'));
    const QString reason = QStringLiteral(": ") + failingWriteReason(how);
    QCOMPARE(failed.first(), message + reason);
    for (const QString &m : failed)
        QVERIFY2(m.endsWith(reason), qPrintable(m));
    QCOMPARE(child.lines[1], QStringLiteral("kept: 1"));
    QCOMPARE(child.lines[2], QStringLiteral("changed: "));
    QCOMPARE(child.lines[3], QStringLiteral("again: "));

    // What the later save wrote is what the next run reads, and the project is sound.
    QVERIFY(kind.onDisk(p.disk()->dm));
    QCOMPARE(p.problems(), QStringList());
    for (const QString &file : filesOf(folder).keys())
        QVERIFY2(file.endsWith(QLatin1String(".ptf")) || file.endsWith(QLatin1String(".ppr")) ||
                     file.endsWith(QLatin1String(".htm")),
                 qPrintable(file));
}

// A line save that wrote its sections but not its stations (their file is the largest, and
// only it passes the size limit) keeps the line open; saved again once the cause is gone, the
// stations follow the line's new sections, as they would have at once.
void TstFailingWrites::stationsOfALineSaveThatStoppedPartWay()
{
    Project p(250);
    {
        StationEditor stations(*p.doc);
        QVERIFY(stations.open(1).ok);
        stations.distribute();
        QCOMPARE(stations.save().messages, QStringList());
    }
    const qint64 stationsFile = QFileInfo(p.fx.path(QStringLiteral("lms_1.ptf"))).size();
    QVERIFY(stationsFile > 3000);
    // A new section ending in the middle of the first one splits it on saving: the stations on
    // its right half move to section 2.
    QVERIFY(p.ed->openLine(1));
    p.run(QStringLiteral("click:60,40 start 180 180 180 stop"));
    const ChildReport child = inChildWithFailingWrites(
        FailingWrites::FileSizeLimit, p.fx.dir.path(),
        [&](const std::function<void()> &removeCause) {
            QStringList out;
            out << p.ed->save().messages.join(QLatin1Char('|'));
            out << QStringLiteral("open: %1").arg(p.ed->isOpen());
            removeCause();
            out << QStringLiteral("again: ") + p.ed->save().messages.join(QLatin1Char('|'));
            out << QStringLiteral("open: %1").arg(p.ed->isOpen());
            out << p.problems();
            return out;
        },
        rlim_t(stationsFile - 500));
    if (!child.skipped.isEmpty())
        QSKIP(qPrintable(child.skipped));
    QVERIFY(child.finished);
    QCOMPARE(child.lines.value(0),
             QStringLiteral("Error saving the file %1: File too large").arg(p.fx.path(QStringLiteral("lms_1.ptf"))));
    QCOMPARE(child.lines.value(1), QStringLiteral("open: 1"));
    QCOMPARE(child.lines.value(2), QStringLiteral("again: "));
    QCOMPARE(child.lines.value(3), QStringLiteral("open: 0"));
    QCOMPARE(child.lines.mid(4), QStringList()); // no problem found on disk
    const auto disk = p.disk();
    QCOMPARE(disk->dm.cdsLineMapStations.rowCount(), 250);
    QCOMPARE(storedSections(disk->dm, 1).size(), 4);
}

// Opening a project in a folder that cannot be written to says so once; a writable one says
// nothing.
void TstFailingWrites::readOnlyFolderIsSaidOnOpening()
{
    Project p;
    QCOMPARE(p.fx.dm.checkProjectFolderWritable().messages, QStringList());
    const ChildReport child = inChildWithFailingWrites(FailingWrites::ReadOnlyFolder, p.fx.dir.path(), [&](auto &&) {
        const Result r = p.fx.dm.checkProjectFolderWritable();
        return QStringList{QString::number(r.ok)} + r.messages;
    });
    if (!child.skipped.isEmpty())
        QSKIP(qPrintable(child.skipped));
    QCOMPARE(child.lines, (QStringList{QStringLiteral("0"),
                                       QStringLiteral("The project folder is read-only: changes cannot be saved.")}));
}

QTEST_GUILESS_MAIN(TstFailingWrites)
#include "tst_failingwrites.moc"
