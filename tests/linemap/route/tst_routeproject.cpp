#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/render/mapscene.h"
#include "linemap/route/routeproject.h"
#include "mapfigures.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <algorithm>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A copy of the sample town with a sixth line: from Tannery (not on the map) over Market
// Square and Town Hall (both on line 1) to Lighthouse (not on the map); between the two it has
// to get past line 2.
struct SampleTown : Fixture {
    QString project;
    explicit SampleTown(const QString &folder = QStringLiteral("town"))
    {
        const QString from = QDir(programDataDir()).filePath(QStringLiteral("Samples/SampleTown"));
        const QString to = path(folder);
        QDir().mkpath(to);
        for (const QString &f : QDir(from).entryList(QDir::Files))
            QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
        project = QDir(to).filePath(QStringLiteral("SampleTown.ppr"));
        if (!open(project))
            qFatal("the sample town does not open");
        appendStation(dm, {26, QStringLiteral("Tannery")});
        appendStation(dm, {27, QStringLiteral("Lighthouse")});
        appendLine(dm, {6, QStringLiteral("6")});
        const QList<int> order{26, 4, 6, 27};
        for (int i = 0; i < order.size(); ++i)
            appendLineStation(dm, {6, i + 1, order[i]});
        if (!dm.SaveStations() || !dm.SaveLines() || !dm.saveLineStations())
            qFatal("the sixth line was not written");
    }
    QString folder() const { return QFileInfo(project).absolutePath(); }
};

// Every table file of a project folder by name.
QHash<QString, QByteArray> tableFiles(const QString &folder)
{
    QHash<QString, QByteArray> out;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.ptf")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(f));
        if (file.open(QIODevice::ReadOnly))
            out.insert(f, file.readAll());
    }
    return out;
}

// A table file without the rows of line 6: the map-wide tables start their rows with the map
// and the line, the map's own files with the line, its station names with the station (only
// the names of the line's two new stations may change there).
QByteArray withoutLine6(const QString &file, const QByteArray &bytes)
{
    QList<QByteArray> prefixes{file.startsWith(QLatin1String("line_map_")) ? "1,6," : "6,"};
    if (file.startsWith(QLatin1String("lmimsp_")))
        prefixes = {"26,", "27,"};
    else if (file.endsWith(QLatin1String("_2.ptf")) ||
             (!file.startsWith(QLatin1String("line")) && !file.startsWith(QLatin1String("lm"))))
        prefixes.clear(); // the second map, the stations and the project's own tables
    QList<QByteArray> kept;
    for (const QByteArray &row : bytes.split('\n'))
        if (std::none_of(prefixes.cbegin(), prefixes.cend(), [&](const QByteArray &p) { return row.startsWith(p); }))
            kept.append(row);
    return kept.join('\n');
}

// Whether two pieces cross or touch inside both.
bool meet(const QLine &a, const QLine &b)
{
    const auto on = [](const QLine &l, QPoint p) {
        const qint64 cross = qint64(l.dx()) * (p.y() - l.y1()) - qint64(l.dy()) * (p.x() - l.x1());
        return cross == 0 && p.x() >= std::min(l.x1(), l.x2()) && p.x() <= std::max(l.x1(), l.x2()) &&
               p.y() >= std::min(l.y1(), l.y2()) && p.y() <= std::max(l.y1(), l.y2());
    };
    // On the raster: walk one piece point by point.
    const int steps = std::max(std::abs(a.dx()), std::abs(a.dy())) / 20;
    for (int i = 0; i <= steps; ++i) {
        const QPoint p(a.x1() + (steps ? a.dx() * i / steps : 0), a.y1() + (steps ? a.dy() * i / steps : 0));
        if (on(b, p))
            return true;
    }
    return false;
}

QList<QLine> sectionsOf(const Tdm1 &dm, int lineId)
{
    QList<QLine> out;
    for (const LineMapLineSectionRow &r :
         readRows<LineMapLineSectionRow>(dm.cdsLineMapLineSections, {{&LineMapLineSectionRow::LineMapID, 1},
                                                                     {&LineMapLineSectionRow::LineID, lineId}}))
        out.append(QLine(r.StartX, r.StartY, r.EndX, r.EndY));
    return out;
}

} // namespace

class TestRouteProject : public QObject {
    Q_OBJECT
private slots:
    // The sixth line is drawn beside line 1 with parallel transfer stations at both stations
    // they share, gets past line 2 once, and every other row of the map stays as it was.
    void sampleTownGetsASixthLine()
    {
        SampleTown town;
        const QHash<QString, QByteArray> before = tableFiles(town.folder());
        const ResultOf<route::RoutedIntoMap> done = route::routeLineIntoMap(town.dm, 1, 6, {});
        QVERIFY2(done.ok, qPrintable(done.message()));
        QVERIFY(done.value.drawn);
        QVERIFY2(done.value.routed.violations.isEmpty(), qPrintable(done.value.routed.violations.value(0).text));
        QCOMPARE(done.value.routed.placed.size(), 2);

        const QHash<QString, QByteArray> after = tableFiles(town.folder());
        QCOMPARE(after.keys().size(), before.keys().size());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(withoutLine6(it.key(), after.value(it.key())) == withoutLine6(it.key(), it.value()),
                     qPrintable(it.key()));
        QVERIFY(after.value(QStringLiteral("lms_1.ptf")) != before.value(QStringLiteral("lms_1.ptf")));

        // Parallel transfer stations at Market Square and Town Hall, as the map draws them.
        MapRows rows(town.dm);
        QVERIFY(rows.load(town.dm, 1).ok);
        TLineMapPrefs prefs;
        ReadLineMapPrefs(town.dm, 1, prefs);
        const MapScene scene = MapScene::build(town.dm, 1, prefs, rows);
        const QList<StationRow> stationRows = stationRowsByStation(rows);
        for (const StationGroup &g : classifyStations(stationRows, prefs, scene.textLookup())) {
            const int station = stationRows[g.first].StationID;
            if (station == 4 || station == 6)
                QVERIFY2(g.kind == StationKind::Parallel, qPrintable(QString::number(station)));
        }
        int crossings = 0;
        for (const QLine &a : sectionsOf(town.dm, 6))
            for (const QLine &b : sectionsOf(town.dm, 2))
                crossings += meet(a, b) ? 1 : 0;
        QCOMPARE(crossings, 1);

        // The independent judge finds no rule that must never break broken.
        mapfigures::StoredMap stored;
        QCOMPARE(mapfigures::readStoredMap(town.dm, 1, stored), QString());
        const mapfigures::Figures figures = mapfigures::measure(stored);
        QVERIFY2(figures.neverBroken() == 0, qPrintable(mapfigures::report(stored, figures)));
        QVERIFY(figures.onTop.isEmpty());
        QVERIFY(figures.throughSymbol.isEmpty());
    }

    // "Draw automatically" in the editor is one step: undo gives back the line as it was,
    // redo the drawing; saved, the files are those the command line writes.
    void editorStepUndoAndSave()
    {
        SampleTown editorTown(QStringLiteral("a")), cliTown(QStringLiteral("b"));
        QVERIFY(route::routeLineIntoMap(cliTown.dm, 1, 6, {}).value.drawn);

        MapDocument doc(editorTown.dm, 1);
        QVERIFY(doc.load().ok);
        SectionEditor editor(doc);
        QVERIFY(editor.openLine(6));
        const LineDocumentData opened = doc.lineState();
        const route::RoutedLine routed = route::drawOpenLine(editor, {});
        QVERIFY(routed.result.ok);
        const LineDocumentData drawn = doc.lineState();
        QVERIFY(!(drawn == opened));
        QCOMPARE(drawn.PlacedStops.size(), 4);
        QCOMPARE(doc.undoStack()->count(), 1);
        doc.undoStack()->undo();
        QVERIFY(static_cast<const LineDocumentData &>(doc.lineState()) == opened);
        doc.undoStack()->redo();
        QVERIFY(static_cast<const LineDocumentData &>(doc.lineState()) == drawn);
        const ResultOf<SavedLine> saved = route::saveDrawnLine(editor);
        QVERIFY2(saved.ok, qPrintable(saved.message()));

        const QHash<QString, QByteArray> viaEditor = tableFiles(editorTown.folder()),
                                         viaCommandLine = tableFiles(cliTown.folder());
        QCOMPARE(viaEditor.keys().size(), viaCommandLine.keys().size());
        for (auto it = viaEditor.cbegin(); it != viaEditor.cend(); ++it)
            QVERIFY2(it.value() == viaCommandLine.value(it.key()), qPrintable(it.key()));
    }

    // Undone and saved, the map is what it was before.
    void undoneAndSavedLeavesTheMap()
    {
        SampleTown town;
        const QHash<QString, QByteArray> before = tableFiles(town.folder());
        MapDocument doc(town.dm, 1);
        QVERIFY(doc.load().ok);
        SectionEditor editor(doc);
        QVERIFY(editor.openLine(6));
        QVERIFY(route::drawOpenLine(editor, {}).result.ok);
        doc.undoStack()->undo();
        QVERIFY(route::saveDrawnLine(editor).ok);
        // Saving a line without sections removes it from the map's tables: nothing of it was
        // there, so the map's files read as before.
        const QHash<QString, QByteArray> after = tableFiles(town.folder());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(it.value() == after.value(it.key()), qPrintable(it.key()));
    }
};

QTEST_MAIN(TestRouteProject)
#include "tst_routeproject.moc"
