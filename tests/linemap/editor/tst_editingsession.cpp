#include "editorfixture.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/stationeditor.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/ptf.h"

#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// The project as a later run of the program reads it from disk.
struct OnDisk {
    explicit OnDisk(const Fixture &fx)
    {
        dm.state.programDirectory = programDataDir();
        dm.LoadProject(fx.path(QStringLiteral("test.ppr")));
        dm.LoadLineMapStations(1);
        dm.LoadLineMapStationPrefs(1);
    }
    // The rows of a table that belong to line 1 of map 1, one text per row.
    QStringList rows(const Table &t) const
    {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.hasField(QStringLiteral("LineMapID")) && t.intValue(r, QStringLiteral("LineMapID")) != 1)
                continue;
            if (t.intValue(r, QStringLiteral("LineID")) != 1)
                continue;
            QStringList values;
            for (const QVariant &v : t.row(r))
                values.append(v.toString());
            out.append(values.join(QLatin1Char(',')));
        }
        return out;
    }
    ScriptedPrompts prompts;
    Tdm1 dm;
};

} // namespace

class TestEditingSession : public QObject {
    Q_OBJECT
private slots:
    void manySavesInOneRun();
};

// What a user does in one run of the program: a line drawn and saved again and again, its
// text shifted, its stations placed, and the line saved again after each, with the editor
// closed and opened in between. Every save reaches the disk, and nothing saved earlier is lost.
void TestEditingSession::manySavesInOneRun()
{
    EditorFixture f;
    Tdm1 &dm = f.fx.dm;
    for (int i = 1; i <= 4; ++i)
        appendLineStation(dm, {1, i, i});
    dm.saveLineStations();
    // What went wrong in a save: its messages, what was shown, what "corvetta check" finds.
    const auto faults = [&](const QStringList &messages) {
        const QStringList all = messages + f.fx.prompts.messages() + f.problems();
        f.fx.prompts.clear();
        return all.join(QLatin1Char('\n'));
    };

    // The line grows by one section with every save: a step down, a step right, from its end.
    QPoint end(20, 100);
    const auto extend = [&](int direction) {
        f.run(QStringLiteral("click:%1,%2 start %3 stop").arg(end.x()).arg(end.y()).arg(direction));
        end = f.cursor();
    };
    for (int cycle = 0; cycle < 5; ++cycle) {
        QVERIFY(f.ed->openLine(1));
        extend(cycle % 2 ? 180 : 90);
        QCOMPARE(faults(f.ed->save().messages), QString());
        QVERIFY(!f.ed->isOpen());
        QCOMPARE(f.stored().size(), cycle + 1);
        QCOMPARE(storedSections(OnDisk(f.fx).dm, 1), f.stored());
    }

    // The text at the line's start shifted, and one at its end.
    {
        LineTextEditor text(*f.doc);
        QVERIFY(text.open(1).ok);
        text.setNoOffset(false);
        QCOMPARE(text.commitOffset(OffsetAxis::Horizontal, QStringLiteral("-10")).outcome, OffsetCommit::Written);
        text.selectOffsetPosition(1);
        text.setNoOffset(false);
        text.commitOffset(OffsetAxis::Vertical, QStringLiteral("7"));
        QCOMPARE(faults(text.save().messages), QString());
    }
    const QStringList offsets{QStringLiteral("1,1,1,1,-10,0"), QStringLiteral("1,1,2,5,0,7")};
    QCOMPARE(OnDisk(f.fx).rows(OnDisk(f.fx).dm.cdsLineMapLineTextOffset), offsets);

    // The editor closed and opened again; the line saved once more with one more section:
    // the end text follows the line's new last section.
    f.reopenDocument();
    QVERIFY(f.ed->openLine(1));
    extend(180);
    QCOMPARE(faults(f.ed->save().messages), QString());
    {
        const OnDisk disk(f.fx);
        QCOMPARE(storedSections(disk.dm, 1).size(), 6);
        QCOMPARE(disk.rows(disk.dm.cdsLineMapLineTextOffset),
                 (QStringList{QStringLiteral("1,1,1,1,-10,0"), QStringLiteral("1,1,2,6,0,7")}));
    }

    // The stations placed along the line, then the line saved again: they stay.
    {
        StationEditor stations(*f.doc);
        QVERIFY(stations.open(1).ok);
        stations.distribute();
        QCOMPARE(faults(stations.save().messages), QString());
    }
    const QStringList placed = OnDisk(f.fx).rows(OnDisk(f.fx).dm.cdsLineMapStations);
    QCOMPARE(placed.size(), 4);
    QVERIFY(f.ed->openLine(1));
    QCOMPARE(faults(f.ed->save().messages), QString());
    QCOMPARE(OnDisk(f.fx).rows(OnDisk(f.fx).dm.cdsLineMapStations), placed);

    // Every table the editor wrote still names its own file.
    for (Table *t : dm.allTables())
        if (t != &dm.cdsProject)
            QVERIFY2(!t->fileName().isEmpty(), qPrintable(t->name()));
}

QTEST_GUILESS_MAIN(TestEditingSession)
#include "tst_editingsession.moc"
