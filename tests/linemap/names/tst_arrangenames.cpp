#include "../render/mapbuilder.h"
#include "linemap/editor/previewpainter.h"
#include "linemap/names/arrangenames.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/ptf.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace corvetta;

namespace {

// A project on disk with one map, "Town": line East runs right at y = 150 with Crossing at
// x = 200, where line North comes down to 10 pixels above the line (Crossing's name sits on
// it, and North's label at its end on Crossing); Elm stands below its line on a row of its own,
// free; line East's label at its end stands where the name of Tor (left of line South) is.
struct Project {
    test::Fixture f;
    test::MapBuilder map{f.dm};

    Project()
    {
        f.openEmpty();
        Tdm1 &dm = f.dm;
        appendLineMap(dm, {1, "Town"});
        TLineMapPrefs prefs;
        prefs.Width = 400;
        prefs.Height = 300;
        prefs.LineDrawWidth = 6;
        prefs.LineTextPosStart = false;
        prefs.LineTextPosEnd = true;
        prefs.LineTextDistance = 4;
        prefs.aStationDirectionPrefs[WE] = {ABOVE, 0, -3, DIRMIDDLE, 0};
        prefs.aStationDirectionPrefs[NS] = {ABOVE, -3, 0, DIRTOP, 0};
        AppendLineMapPrefs(dm, 1, prefs);
        map.station(1, "Crossing");
        map.station(2, "Elm");
        map.station(3, "Tor");
        map.line(1, "East", {{40, 150}, {300, 150}});
        map.line(2, "North", {{200, 60}, {200, 140}});
        map.line(3, "South", {{340, 40}, {340, 260}});
        map.place(1, 1, 200, 150);
        map.place(1, 2, 100, 150);
        map.place(3, 3, 340, 150);
        appendLineMapStationPrefs(map.rows.stationPrefs, {1, 0, 2, BELOW, 0, 3, DIRMIDDLE, 0});
        dm.saveLineMapStations(1, map.rows.stations);
        dm.saveLineMapStationPrefs(1, map.rows.stationPrefs);
    }

    // The rows of a per-map file as stored on disk.
    Table stored(const Table &like, const QString &prefix) const
    {
        Table t = like;
        t.clear();
        const QString path = f.path(Tdm1::perMapFileName(prefix, 1));
        if (QFileInfo::exists(path))
            LoadTableFromPTF(path, t);
        return t;
    }
    QList<Row> stationTexts() const { return rowsOf(stored(map.rows.stationPrefs, QStringLiteral("lmisp_"))); }
    QList<Row> labelShifts() const
    {
        Table t = f.dm.cdsLineMapLineTextOffset;
        t.clear();
        if (QFileInfo::exists(f.path(t.fileName())))
            LoadTableFromPTF(f.path(t.fileName()), t);
        return rowsOf(t);
    }
    static QList<Row> rowsOf(const Table &t)
    {
        QList<Row> out;
        for (int r = 0; r < t.rowCount(); ++r)
            out.append(t.row(r));
        return out;
    }
    QList<NameCollision> collisions()
    {
        const ResultOf<QList<NameCollision>> r = findMapNameCollisions(f.dm, 1);
        if (!r)
            qWarning() << r.message();
        return r.value;
    }
};

} // namespace

class TestArrangeNames : public QObject {
    Q_OBJECT

private slots:
    void sessionOfArrangingAndUndoing();
    void fileThatCannotBeWrittenChangesNothing();
    void unknownMapIsSaid();
};

// Arranging, undoing, arranging again and editing in one run of the program: the files always
// hold what the map shows, and an undo never puts back rows over the user's later changes.
void TestArrangeNames::sessionOfArrangingAndUndoing()
{
    Project p;
    const QList<NameCollision> before = p.collisions();
    // Crossing on line North and North's end label, Tor and East's end label on each other.
    QCOMPARE(before.size(), 4); // Crossing on line North, Tor and the label of East on each other
    // A map's name is the user's: a "%2" in it stays as typed in what the user reads.
    QVERIFY(
        p.f.dm.RenameLineMap(p.f.dm.cdsLineMaps.textValue(0, QStringLiteral("Name")), QStringLiteral("Plan %2 %4")));
    const QList<Row> textsBefore = p.stationTexts(), shiftsBefore = p.labelShifts();

    ResultOf<ArrangedNames> first;
    for (int round = 0; round < 3; ++round) {
        ResultOf<ArrangedNames> done = arrangeNames(p.f.dm, 1);
        QVERIFY2(done.ok, qPrintable(done.message()));
        QVERIFY(done.value.undo.isValid());
        QCOMPARE(done.value.arrangement.collidedBefore, 4);
        QVERIFY(done.message().contains(QStringLiteral("Now no name collides")));
        if (round == 0)
            QVERIFY2(done.message().startsWith(QStringLiteral("Line map Plan %2 %4: 4 of ")),
                     qPrintable(done.message()));
        QCOMPARE(p.collisions(), QList<NameCollision>());
        QVERIFY(QFileInfo::exists(lineMapImagePath(p.f.dir.path(), 1)));
        // Elm's own row was free and stays; Crossing got one; the labels moved.
        QVERIFY(findLineMapStationPrefs(p.stored(p.map.rows.stationPrefs, "lmisp_"), 1, 0, 2));
        QVERIFY(findLineMapStationPrefs(p.stored(p.map.rows.stationPrefs, "lmisp_"), 1, 0, 1));
        QVERIFY(!p.labelShifts().isEmpty());
        if (round == 0)
            first = done;
        else
            QCOMPARE(p.stationTexts(), Project::rowsOf([&] {
                         Table t = p.map.rows.stationPrefs;
                         t.clear();
                         t.appendRows(first.value.undo.stationTextsAfter);
                         return t;
                     }()));

        // Arranging what is arranged changes nothing.
        const ResultOf<ArrangedNames> again = arrangeNames(p.f.dm, 1);
        QVERIFY(!again.value.undo.isValid());
        QVERIFY(again.message().contains(QStringLiteral("nothing was changed")));

        const Result undone = undoArrangeNames(p.f.dm, done.value.undo);
        QVERIFY2(undone.ok, qPrintable(undone.message()));
        QCOMPARE(p.stationTexts(), textsBefore);
        QCOMPARE(p.labelShifts(), shiftsBefore);
        QCOMPARE(p.collisions(), before);
    }

    // The user changes a name after arranging: the arrangement can no longer be undone.
    const ResultOf<ArrangedNames> done = arrangeNames(p.f.dm, 1);
    MapRows rows(p.f.dm);
    QVERIFY(rows.load(p.f.dm, 1).ok);
    QVERIFY(setLineMapStationPrefsField(rows.stationPrefs, 1, 0, 2, TextPrefsField::OffsetY, 9));
    QVERIFY(rows.saveStationPrefs(p.f.dm).ok);
    const QList<Row> edited = p.stationTexts();
    const Result refused = undoArrangeNames(p.f.dm, done.value.undo);
    QVERIFY(!refused.ok);
    QVERIFY(refused.message().contains(QStringLiteral("were changed after they were arranged")));
    QCOMPARE(p.stationTexts(), edited);
}

// A row file that cannot be written leaves every row as it was, in memory and on disk, even
// those of files written before it; once it can be written, arranging works.
void TestArrangeNames::fileThatCannotBeWrittenChangesNothing()
{
    Project p;
    const QList<Row> textsBefore = p.stationTexts();
    const QString shiftFile = p.f.dm.cdsLineMapLineTextOffset.fileName();
    QVERIFY(QDir(p.f.dir.path()).mkdir(shiftFile)); // a folder where the label shifts go

    const ResultOf<ArrangedNames> done = arrangeNames(p.f.dm, 1);
    QVERIFY(!done.ok);
    QVERIFY2(done.message().contains(shiftFile), qPrintable(done.message()));
    QVERIFY(!done.value.undo.isValid());
    QCOMPARE(p.stationTexts(), textsBefore);
    QCOMPARE(p.f.dm.cdsLineMapLineTextOffset.rowCount(), 0);
    QCOMPARE(p.collisions().size(), 4);

    QVERIFY(QDir(p.f.dir.path()).rmdir(shiftFile));
    QVERIFY(arrangeNames(p.f.dm, 1).ok);
    QCOMPARE(p.collisions(), QList<NameCollision>());
}

void TestArrangeNames::unknownMapIsSaid()
{
    Project p;
    const ResultOf<ArrangedNames> done = arrangeNames(p.f.dm, 7);
    QVERIFY(!done.ok);
    QCOMPARE(done.message(), QStringLiteral("The line map 7 does not exist."));
    QVERIFY(!findMapNameCollisions(p.f.dm, 7).ok);
}

QTEST_MAIN(TestArrangeNames)
#include "tst_arrangenames.moc"
