/*
 * Tests saving an open line: an EditorFixture plays a script of user steps, the editor's save
 * writes the line record, its sections and their connection points, and carries the line's
 * stations and station text rows along with their sections. The helpers read the written files
 * back into short strings, so every check sees what is on disk rather than what is held in memory.
 * A second set of helpers redoes the splitting, grouping and connection rows step by step, and a
 * random test compares them with splitSectionsAtEnds, groupSections and connectionRowsOf. The
 * failure tests block a file by putting a folder in its place.
 */
#include "linemap/editor/savesections.h"

#include "editorfixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// The stored line the station tests start from, with its stations:
//   section 1 (40,40)-(120,40): S1 at (60,40), S2 at (100,40)
//   section 2 (120,40)-(120,100): S3 at (120,80)
//   section 3 (120,100)-(200,100): S4 at (180,100)
// and the station text rows of sections 1 and 2, of station 1 and of class NS.
void storeStairs(EditorFixture &f)
{
    // The four points give the three consecutive sections listed above, each starting where the
    // one before it ends.
    f.storeLine(1, {{40, 40}, {120, 40}, {120, 100}, {200, 100}});
    Tdm1 &dm = f.fx.dm;
    // Each row is line, section, station, x, y, matching the fields that stationRows reads back.
    for (const LineMapStationRow &r : {LineMapStationRow{1, 1, 1, 60, 40}, LineMapStationRow{1, 1, 2, 100, 40},
                                       LineMapStationRow{1, 2, 3, 120, 80}, LineMapStationRow{1, 3, 4, 180, 100}})
        appendLineMapStation(dm.cdsLineMapStations, r);
    // Until this call the rows exist only in the table; it writes map 1's station file, lms_1.ptf.
    dm.saveLineMapStations(1);
    // Fields are line, IDType, IDValue, then Position and OffsetX: type 1 rows name sections 1 and
    // 2, type 0 names station 1, type 2 the class row.
    for (const LineMapStationPrefsRow &r :
         {LineMapStationPrefsRow{1, 1, 1, 1, 5}, LineMapStationPrefsRow{1, 1, 2, 0, 6},
          LineMapStationPrefsRow{1, 0, 1, 1}, LineMapStationPrefsRow{1, 2, 1, 1}})
        appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, r);
    dm.saveLineMapStationPrefs(1);
}

// The station rows of line `lineId` in lms_1.ptf: "station on section at x,y", by station.
QStringList stationRows(EditorFixture &f, int lineId = 1)
{
    Table &t = f.fx.dm.cdsLineMapStations;
    // Reloading from map 1's file makes the result show what the save wrote, not the rows held in
    // memory.
    f.fx.dm.LoadLineMapStations(1);
    // Sorting by station keeps the expected lists independent of the order the save writes rows
    // in.
    t.setSortOrder(QStringLiteral("idxStationID"));
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, "LineID") == lineId)
            rows.append(QStringLiteral("%1 on %2 at %3,%4")
                            .arg(t.intValue(r, "StationID"))
                            .arg(t.intValue(r, "LineSectionID"))
                            .arg(t.intValue(r, "XPos"))
                            .arg(t.intValue(r, "YPos")));
    return rows;
}

// The station text rows of line `lineId` in lmisp_1.ptf as "type/value", in file order.
QStringList textRows(EditorFixture &f, int lineId = 1)
{
    Table &t = f.fx.dm.cdsLineMapIndividualStationPrefs;
    f.fx.dm.LoadLineMapStationPrefs(1);
    // An empty sort order keeps file order, so the expected lists also check the order the save
    // writes.
    t.setSortOrder(QString());
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, "LineID") == lineId)
            rows.append(QStringLiteral("%1/%2").arg(t.intValue(r, "IDType")).arg(t.intValue(r, "IDValue")));
    return rows;
}

// The connection rows of a line as "section end|start (group) at x,y", from the file.
QStringList connectionRows(EditorFixture &f, int lineId = 1)
{
    ScriptedPrompts prompts;
    // A separate Tdm1 that shares only the state loads the connections afresh, so the rows come
    // from the file and not from f's own table.
    Tdm1 dm;
    dm.state = f.fx.dm.state;
    dm.loadLineMapLineConnections();
    const Table &t = dm.cdsLineMapLineConnections;
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.intValue(r, "LineMapID") == 1 && t.intValue(r, "LineID") == lineId)
            rows.append(QStringLiteral("%1 %2 (%3) at %4,%5")
                            .arg(t.intValue(r, "Section"))
                            .arg(t.boolValue(r, "Ending") ? "end" : "start")
                            .arg(t.intValue(r, "Group"))
                            .arg(t.intValue(r, "XPos"))
                            .arg(t.intValue(r, "YPos")));
    return rows;
}

// Puts a folder where a table file should be written, so that writing it fails.
bool blockFile(EditorFixture &f, const QString &name)
{
    // The file is removed first so that mkdir can create a folder of the same name; returning
    // mkdir's result lets the caller's QVERIFY catch a setup that would not block anything.
    QFile::remove(f.fx.path(name));
    return QDir(f.fx.dir.path()).mkdir(name);
}

int rowsOfLine(const Table &t, int lineId)
{
    int n = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        n += t.intValue(r, "LineID") == lineId;
    return n;
}

// --- the stored form as first written down, step by step ----------------------------------------

QPoint startOf(const TLineSection &s)
{
    return {s.StartX, s.StartY};
}
QPoint endOf(const TLineSection &s)
{
    return {s.EndX, s.EndY};
}

void reverseSection(TLineSection &s)
{
    // Swapping both ends, turning the angle and toggling SC_REVERSE by XOR means reversing twice
    // gives back the same section and flags.
    std::swap(s.StartX, s.EndX);
    std::swap(s.StartY, s.EndY);
    s.Degree = oppositeOf(s.Degree);
    s.Changes ^= SC_REVERSE;
}

void splitSectionAt(QList<TLineSection> &s, int i, QPoint p)
{
    // The second part is a copy, so it keeps the group, ids and move of the section it comes from.
    TLineSection part = s[i];
    part.StartX = p.x();
    part.StartY = p.y();
    s[i].EndX = p.x();
    s[i].EndY = p.y();
    s[i].Changes |= SC_SPLIT;
    part.Changes |= SC_SPLIT;
    // Both lengths are recomputed from the new end points; the part is inserted right after i,
    // shifting every later index by one.
    s[i].Length = sectionLength(s[i].points());
    part.Length = sectionLength(part.points());
    s.insert(i + 1, part);
}

// Every other section's start, then its end, against section i as it is then.
void referenceSplit(QList<TLineSection> &s)
{
    // The bounds are read on each pass, so parts created by a split are checked too; when j > i
    // the insert moved section j to j + 1, and ++j keeps pointing at it. Example: A =
    // (40,40)-(120,40), B starting at (80,40): A splits into (40,40)-(80,40) and (80,40)-(120,40),
    // B moves to index 2 and j follows it.
    for (int i = 0; i < s.size(); ++i)
        for (int j = 0; j < s.size(); ++j) {
            if (j == i)
                continue;
            if (PointOnSection(s[i].points(), s[j].StartX, s[j].StartY, false)) {
                splitSectionAt(s, i, startOf(s[j]));
                if (i < j)
                    ++j;
            }
            // After a start split, s[i] is only the part before that point, so the end is tested
            // against that part alone.
            if (PointOnSection(s[i].points(), s[j].EndX, s[j].EndY, false)) {
                splitSectionAt(s, i, endOf(s[j]));
                if (i < j)
                    ++j;
            }
        }
}

bool anotherEndAt(const QList<TLineSection> &s, QPoint p, int a, int b)
{
    // True when any section other than a and b has an end at p; at such a branch point a chain
    // stops growing.
    for (int t = 0; t < s.size(); ++t)
        if (t != a && t != b && (startOf(s[t]) == p || endOf(s[t]) == p))
            return true;
    return false;
}

// Scanning the rest of the list, moving each attached section into place and starting again.
void referenceGroup(QList<TLineSection> &s)
{
    // m is the group number of the chain begun at k; the loop's ++k, ++m start the next chain
    // after the last section of this one.
    int m = 1;
    for (int k = 0; k < s.size(); ++k, ++m) {
        const int first = k;
        s[k].Group = m;
        bool ring = false;
        for (int j = k + 1; j < s.size(); ++j) {
            const QPoint p = endOf(s[k]);
            // A later section that ends where the chain ends is turned round so that it starts
            // there; it is turned before the branch test.
            if (endOf(s[j]) == p)
                reverseSection(s[j]);
            if (startOf(s[j]) != p)
                continue;
            if (anotherEndAt(s, p, k, j))
                break;
            s[j].Group = m;
            // Moving the joined section right after k and advancing k keeps each chain contiguous;
            // setting j = k restarts the scan just after it.
            s.move(j, k + 1);
            ++k;
            // The chain's end coming back to its first start closes a ring, and a ring is not
            // extended backwards.
            if (startOf(s[first]) == endOf(s[k])) {
                ring = true;
                break;
            }
            j = k;
        }
        if (ring)
            continue;
        // The backward pass adds sections whose end meets the chain's start; s.move(j, first) puts
        // each at the front, so index first always holds the chain's current start.
        for (int j = k + 1; j < s.size(); ++j) {
            const QPoint p = startOf(s[first]);
            if (startOf(s[j]) == p)
                reverseSection(s[j]);
            if (endOf(s[j]) != p)
                continue;
            if (anotherEndAt(s, p, first, j))
                break;
            s[j].Group = m;
            s.move(j, first);
            ++k;
            if (startOf(s[first]) == endOf(s[k]))
                break;
            j = k;
        }
    }
}

// Each unconsumed end counts the ends at its point: its own other end, then every later section's.
QList<TLineConnection> referenceConnections(const QList<TLineSection> &s)
{
    // For each end not yet counted, found gathers the other ends at its point: the section's own
    // end when its start equals it (a zero-length section), then both ends of every later section.
    const int n = int(s.size());
    QList<TLineConnection> rows;
    QSet<std::pair<int, bool>> consumed;
    const auto pointOf = [&](int i, bool ending) { return ending ? endOf(s[i]) : startOf(s[i]); };
    const auto row = [&](int i, bool ending) {
        const QPoint p = pointOf(i, ending);
        rows.append({i + 1, s[i].Group, ending, p.x(), p.y()});
    };
    for (int i = 0; i < n; ++i)
        for (const bool e : {false, true}) {
            if (consumed.contains({i, e}))
                continue;
            const QPoint p = pointOf(i, e);
            QList<std::pair<int, bool>> found;
            if (!e && endOf(s[i]) == p)
                found.append({i, true});
            for (int j = i + 1; j < n; ++j)
                for (const bool f : {false, true})
                    if (pointOf(j, f) == p)
                        found.append({j, f});
            for (const auto &x : found)
                consumed.insert(x);
            // Two or more found ends form a junction: a row for this end and one for each found
            // end. Example: (40,40)-(80,40), (80,40)-(120,40), (80,100)-(80,40) give three rows at
            // 80,40.
            if (found.size() >= 2) {
                row(i, e);
                for (const auto &[j, f] : found)
                    row(j, f);
            } else if (found.size() == 1 && i == 0 && !e && found[0] == std::pair(n - 1, true)) {
                row(0, false);
                row(n - 1, true);
            }
        }
    return rows;
}

} // namespace

class TstSaveSections : public QObject {
    Q_OBJECT
private slots:
    void storedForm_data();
    void storedForm();
    void stationsFollowTheirSections_data();
    void stationsFollowTheirSections();
    void lineRecordAndEndText();
    void deleteAllRemovesEveryTrace();
    void mergedSectionsKeepTheirOwnStationsAndTheFirstText();
    void failures();
    void stoppedSaveCanBeRepeated();
    void storedFormMatchesTheDirectScan();
};

void TstSaveSections::storedForm_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("connections");

    // Each angle in a script is one step of 20 pixels: three steps at 90° from (40,40) end at
    // (100,40), two at 180° at (100,80). Rows read "group | start => end (angle)"; a plain corner
    // gives no connection rows.
    QTest::newRow("right 3, down 2") << "click:40,40 start 90 90 90 180 180 stop"
                                     << QStringList{"1 | 40/40 => 100/40 (90°)", "1 | 100/40 => 100/80 (180°)"}
                                     << QStringList{};
    // The second run goes up from (80,100) to (80,40), the middle of the first section, which is
    // split there; three ends meet at that point and each gets a connection row, and the run gets
    // group 3.
    QTest::newRow("an end on the middle of an older section splits it")
        << "click:40,40 start 90 90 90 90 stop click:80,100 start 0 0 0 stop"
        << QStringList{"1 | 40/40 => 80/40 (90°)", "2 | 80/40 => 120/40 (90°)", "3 | 80/100 => 80/40 (0°)"}
        << QStringList{"1 end (1) at 80,40", "2 start (2) at 80,40", "3 end (3) at 80,40"};
    QTest::newRow("two runs one way are one section")
        << "click:40,40 start 90 90 stop start 90 90 stop" << QStringList{"1 | 40/40 => 120/40 (90°)"} << QStringList{};
    QTest::newRow("a run drawn before the one it continues is joined at the front")
        << "click:80,40 start 90 90 stop click:40,40 start 90 90 stop" << QStringList{"1 | 40/40 => 120/40 (90°)"}
        << QStringList{};
    QTest::newRow("a run drawn towards the end of another is turned round")
        << "click:40,40 start 90 90 stop click:120,40 start 270 270 stop" << QStringList{"1 | 40/40 => 120/40 (90°)"}
        << QStringList{};
    // Four sides return to (40,40): one group, and the closing point's two ends give the two
    // connection rows.
    QTest::newRow("a ring drawn in one pass") << "click:40,40 start 90 90 180 180 270 270 0 0 stop"
                                              << QStringList{"1 | 40/40 => 80/40 (90°)", "1 | 80/40 => 80/80 (180°)",
                                                             "1 | 80/80 => 40/80 (270°)", "1 | 40/80 => 40/40 (0°)"}
                                              << QStringList{"1 start (1) at 40,40", "4 end (1) at 40,40"};
}

void TstSaveSections::storedForm()
{
    QFETCH(QString, script);
    QFETCH(QStringList, sections);
    QFETCH(QStringList, connections);
    EditorFixture f;
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    const ResultOf<SavedLine> result = f.ed->save();
    QVERIFY2(result.ok, qPrintable(result.messages.join('\n')));
    // A successful save closes the line.
    QVERIFY(!f.ed->isOpen());
    // The written files are expected in this order: line record, sections, connection points.
    QCOMPARE(result.value.written,
             (QStringList{f.fx.path("line_map_lines.ptf"), f.fx.path("line_map_line_sections.ptf"),
                          f.fx.path("line_map_line_intersections.ptf")}));
    // Reloading the sections table makes f.stored() show the file's contents.
    f.fx.dm.loadLineMapLineSections(); // what the file says
    QCOMPARE(f.stored(), sections);
    QCOMPARE(connectionRows(f), connections);
    QCOMPARE(f.problems(), QStringList{});
}

void TstSaveSections::stationsFollowTheirSections_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("stations");
    QTest::addColumn<QStringList>("texts");

    // The texts come out ordered by type, station row first, although storeStairs appended the
    // section rows first.
    QTest::newRow("unchanged") << "list:2"
                               << QStringList{"1 on 1 at 60,40", "2 on 1 at 100,40", "3 on 2 at 120,80",
                                              "4 on 3 at 180,100"}
                               << QStringList{"0/1", "1/1", "1/2", "2/1"};
    // A branch from (80,40) splits section 1; the sections after it move up by one.
    QTest::newRow("a split section: each station goes to the part that holds it")
        << "click:80,40 start 180 stop"
        << QStringList{"1 on 1 at 60,40", "2 on 2 at 100,40", "3 on 3 at 120,80", "4 on 4 at 180,100"}
        << QStringList{"0/1", "1/1", "1/2", "1/3", "2/1"};
    // Deleting section 2 drops S3 and the 1/2 text row; old section 3 becomes section 2.
    QTest::newRow("a deleted section: its stations and texts go")
        << "list:1 del" << QStringList{"1 on 1 at 60,40", "2 on 1 at 100,40", "4 on 2 at 180,100"}
        << QStringList{"0/1", "1/1", "2/1"};
    // Section 3 moves down one step, so S4 goes from (180,100) to (180,120).
    QTest::newRow("a moved section carries its stations")
        << "move sel:2 start 180 stop"
        << QStringList{"1 on 1 at 60,40", "2 on 1 at 100,40", "3 on 2 at 120,80", "4 on 3 at 180,120"}
        << QStringList{"0/1", "1/1", "1/2", "2/1"};
    // Stretching the first run by one step moves what follows 20 to the right: S3 to 140, S4 to
    // 200.
    QTest::newRow("adjusting carries the stations of what moves along")
        << "adjust list:0 list:0 start 90 stop"
        << QStringList{"1 on 1 at 60,40", "2 on 1 at 100,40", "3 on 2 at 140,80", "4 on 3 at 200,100"}
        << QStringList{"0/1", "1/1", "1/2", "2/1"};
    // Moved down, then split by a branch ending on it: both parts carry the move.
    QTest::newRow("a moved section split later")
        << "move sel:2 start 180 stop draw click:160,160 start 0 0 stop"
        << QStringList{"1 on 1 at 60,40", "2 on 1 at 100,40", "3 on 2 at 120,80", "4 on 4 at 180,120"}
        << QStringList{"0/1", "1/1", "1/2", "2/1"};
    QTest::newRow("shortened under a station: the station goes")
        << "adjust list:0 start size:3 90 stop"
        << QStringList{"2 on 1 at 100,40", "3 on 2 at 120,80", "4 on 3 at 180,100"}
        << QStringList{"0/1", "1/1", "1/2", "2/1"};
}

void TstSaveSections::stationsFollowTheirSections()
{
    QFETCH(QString, script);
    QFETCH(QStringList, stations);
    QFETCH(QStringList, texts);
    EditorFixture f;
    storeStairs(f);
    QVERIFY(f.ed->openLine(1));
    f.run(script);
    const ResultOf<SavedLine> result = f.ed->save();
    QVERIFY2(result.ok, qPrintable(result.messages.join('\n')));
    QCOMPARE(stationRows(f), stations);
    QCOMPARE(textRows(f), texts);
    // The document's own rows are what was written.
    QCOMPARE(rowsOfLine(f.doc->rows().stations, 1), stations.size());
    QCOMPARE(f.problems(), QStringList{});
}

void TstSaveSections::lineRecordAndEndText()
{
    EditorFixture f;
    storeStairs(f);
    appendLineMapLineTextOffset(f.fx.dm, {1, 1, 2, 3, 5, 5});
    appendLineMapLineTextOffset(f.fx.dm, {1, 1, 1, 1, 7, 7});
    f.fx.dm.saveLineMapLineTextOffset();
    QVERIFY(f.ed->openLine(1));
    f.ed->setLineDefaultColor(false);
    f.ed->setLineColor(colorFromRgb(10, 20, 30));
    f.run("click:80,40 start 180 stop"); // five sections after the split
    QVERIFY(f.ed->save().ok);

    Tdm1 &dm = f.fx.dm;
    dm.loadLineMapLines();
    QCOMPARE(dm.cdsLineMapLines.rowCount(), 1);
    QCOMPARE(dm.cdsLineMapLines.boolValue(0, "DefaultColor"), false);
    // The custom colour (10, 20, 30) is stored, so its green channel reads 20.
    QCOMPARE(dm.cdsLineMapLines.intValue(0, "ColorGreen"), 20);
    QCOMPARE(dm.cdsLineMapLines.boolValue(0, "DefaultWidth"), true);
    QCOMPARE(dm.cdsLineMapLines.intValue(0, "DrawWidth"), 6);
    dm.loadLineMapLineTextTables();
    const Table &t = dm.cdsLineMapLineTextOffset;
    // The Position 2 row named section 3 and now names section 5, the last of the five sections;
    // the Position 1 row keeps section 1.
    for (int r = 0; r < t.rowCount(); ++r)
        QCOMPARE(t.intValue(r, "SectionID"), t.intValue(r, "Position") == 2 ? 5 : 1);
}

void TstSaveSections::deleteAllRemovesEveryTrace()
{
    EditorFixture f;
    storeStairs(f);
    Tdm1 &dm = f.fx.dm;
    // Line 2 shares the map and keeps everything.
    f.storeLine(2, {{40, 200}, {200, 200}});
    appendLineMapStation(dm.cdsLineMapStations, {2, 1, 5, 100, 200});
    dm.saveLineMapStations(1);
    appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, {2, 1, 1});
    dm.saveLineMapStationPrefs(1);
    for (int line : {1, 2}) {
        appendLineMapLineConnection(dm, {1, line, 120, 40, 1, 1, true});
        appendLineMapLineTextVisible(dm, {1, line});
        appendLineMapLineTextColor(dm, {1, line});
        appendLineMapLineTextOffset(dm, {1, line, 2, 1});
    }
    dm.saveLineMapLineConnections();
    dm.saveLineMapLineTextVisible();
    dm.saveLineMapLineTextColor();
    dm.saveLineMapLineTextOffset();

    QVERIFY(f.ed->openLine(1));
    f.run("delall");
    const ResultOf<SavedLine> result = f.ed->save();
    QVERIFY(result.ok);
    QVERIFY(!f.ed->isOpen());

    ScriptedPrompts prompts;
    // A fresh Tdm1 loading the whole project checks every table as it stands on disk.
    Tdm1 fresh;
    fresh.state.programDirectory = programDataDir();
    fresh.LoadProject(f.fx.path("test.ppr"));
    fresh.LoadLineMapStations(1);
    fresh.LoadLineMapStationPrefs(1);
    for (Table *t : {&fresh.cdsLineMapLines, &fresh.cdsLineMapLineSections, &fresh.cdsLineMapLineConnections,
                     &fresh.cdsLineMapLineTextVisible, &fresh.cdsLineMapLineTextColor, &fresh.cdsLineMapLineTextOffset,
                     &fresh.cdsLineMapStations, &fresh.cdsLineMapIndividualStationPrefs}) {
        QCOMPARE(rowsOfLine(*t, 1), 0);
        QVERIFY2(rowsOfLine(*t, 2) > 0, qPrintable(t->name()));
    }
    QCOMPARE(f.problems(), QStringList{});

    // Deleting everything and drawing anew drops the old stations and texts of the line.
    EditorFixture g;
    storeStairs(g);
    QVERIFY(g.ed->openLine(1));
    g.run("delall click:40,40 start 90 stop");
    QVERIFY(g.ed->save().ok);
    QCOMPARE(stationRows(g), QStringList{});
    QCOMPARE(textRows(g), QStringList{});
    // One 90° step from (40,40) gives the single section up to (60,40).
    QCOMPARE(g.stored(), QStringList{"1 | 40/40 => 60/40 (90°)"});
}

// Two sections of one straight run (as an older file may hold them), the second moved along
// when the first is stretched: saved, they merge into one. Each station moves by its own
// section's displacement, and of the two sections' text rows the first one's stays.
void TstSaveSections::mergedSectionsKeepTheirOwnStationsAndTheFirstText()
{
    EditorFixture f;
    // Three points on one straight run give two sections that the save merges.
    f.storeLine(1, {{40, 40}, {100, 40}, {160, 40}});
    Tdm1 &dm = f.fx.dm;
    appendLineMapStation(dm.cdsLineMapStations, {1, 1, 1, 60, 40});
    appendLineMapStation(dm.cdsLineMapStations, {1, 2, 2, 140, 40});
    QVERIFY(dm.saveLineMapStations(1));
    appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, {1, 1, 1, 1, 5});
    appendLineMapStationPrefs(dm.cdsLineMapIndividualStationPrefs, {1, 1, 2, 0, 6});
    QVERIFY(dm.saveLineMapStationPrefs(1));
    // Reopening makes the editor see the rows just written.
    f.reopenDocument();
    QVERIFY(f.ed->openLine(1));
    // Section 1 is stretched to 120 and section 2 moves along 20 to the right: S2 at (140,40) goes
    // to (160,40), while S1 on section 1 stays.
    f.run("adjust list:0 list:0 start 90 stop");
    QCOMPARE(f.ed->sectionEntries(), (QStringList{"1 | 40/40 => 120/40 (90°)", "1 | 120/40 => 180/40 (90°)"}));
    QCOMPARE(f.ed->save().messages, QStringList());
    QCOMPARE(f.stored(), QStringList{"1 | 40/40 => 180/40 (90°)"});
    QCOMPARE(stationRows(f), (QStringList{"1 on 1 at 60,40", "2 on 1 at 160,40"}));
    QCOMPARE(textRows(f), QStringList{"1/1"});
    // The kept row is section 1's own, with Position 1 and OffsetX 5 from storeStairs-like data
    // above.
    const auto kept = findLineMapStationPrefs(dm, 1, 1, 1);
    QVERIFY(kept);
    QCOMPARE(kept->Position, 1);
    QCOMPARE(kept->OffsetX, 5);
    QCOMPARE(f.problems(), QStringList{});
}

void TstSaveSections::failures()
{
    // The line record cannot be written: nothing else is written, the line stays open as it was.
    {
        EditorFixture f;
        storeStairs(f);
        QVERIFY(f.ed->openLine(1));
        f.run("click:80,40 start 180 stop");
        // Snapshot of the editing state, compared after the failed save.
        const LineEditState before = f.state();
        QVERIFY(blockFile(f, "line_map_lines.ptf"));
        const ResultOf<SavedLine> result = f.ed->save();
        QVERIFY(!result.ok);
        QCOMPARE(result.value.written, QStringList{});
        QCOMPARE(result.messages, QStringList{"Error saving the file " + f.fx.path("line_map_lines.ptf") +
                                              ": Filename refers to a directory"});
        // The line stays open exactly as it was, with its undo history and the modified mark.
        QCOMPARE(f.state(), before);
        QVERIFY(f.doc->undoStack()->canUndo());
        QVERIFY(f.doc->isModified());
        // The files still hold the old four stations and three sections.
        QCOMPARE(stationRows(f).size(), 4);
        QCOMPARE(f.stored().size(), 3);
    }
    // The sections cannot be written: the connection points are left alone, the line stays open.
    {
        EditorFixture f;
        storeStairs(f);
        QVERIFY(f.ed->openLine(1));
        f.run("click:80,40 start 180 stop");
        QVERIFY(blockFile(f, "line_map_line_sections.ptf"));
        const ResultOf<SavedLine> result = f.ed->save();
        QVERIFY(!result.ok);
        // stoppedAt names the file that failed; the station file written before it stays written,
        // and no connection file is created.
        QCOMPARE(result.value.stoppedAt, f.fx.path("line_map_line_sections.ptf"));
        QVERIFY(result.value.written.contains(f.fx.path("lms_1.ptf")));
        QVERIFY(!result.value.written.contains(f.fx.path("line_map_line_intersections.ptf")));
        QVERIFY(!QFile::exists(f.fx.path("line_map_line_intersections.ptf")));
        QVERIFY(f.ed->isOpen());
        QCOMPARE(f.ed->sectionEntries().size(), 5); // the stored form
        // The history starts at the stored form, which is not all written: still unsaved.
        QCOMPARE(f.doc->undoStack()->count(), 0);
        QVERIFY(f.doc->isModified());
    }
    // A file of the map that cannot be read is reported, left as it is, and the save goes on.
    {
        EditorFixture f;
        storeStairs(f);
        QVERIFY(f.ed->openLine(1));
        f.run("list:1 del");
        // The station file is damaged after the delete is planned; the save reports it, leaves it
        // untouched and still rewrites the text rows.
        f.fx.write("lms_1.ptf", "not a table");
        const ResultOf<SavedLine> result = f.ed->save();
        QVERIFY(result.ok);
        QCOMPARE(result.messages, QStringList{"Error loading the file " + f.fx.path("lms_1.ptf") + "!"});
        QCOMPARE(f.fx.read("lms_1.ptf"), QByteArray("not a table"));
        QCOMPARE(f.stored().size(), 2);
        QCOMPARE(textRows(f), (QStringList{"0/1", "1/1", "2/1"}));
    }
    // The connection points cannot be written: the line stays open.
    {
        EditorFixture f;
        QVERIFY(f.ed->openLine(1));
        f.run("click:40,40 start 90 stop");
        QVERIFY(blockFile(f, "line_map_line_intersections.ptf"));
        const ResultOf<SavedLine> result = f.ed->save();
        QVERIFY(!result.ok);
        QCOMPARE(result.value.stoppedAt, f.fx.path("line_map_line_intersections.ptf"));
        QCOMPARE(result.messages.last(), "Error saving the file " + f.fx.path("line_map_line_intersections.ptf") +
                                             ": Filename refers to a directory");
        QVERIFY(f.ed->isOpen());
    }
}

void TstSaveSections::stoppedSaveCanBeRepeated()
{
    // A moved section with a station, saved while the sections file cannot be written, then again:
    // the station is moved once.
    EditorFixture f;
    storeStairs(f);
    QVERIFY(f.ed->openLine(1));
    f.run("move sel:2 start 180 stop");
    QVERIFY(blockFile(f, "line_map_line_sections.ptf"));
    QVERIFY(!f.ed->save().ok);
    // Removing the blocking folder lets the second save write the sections file.
    QVERIFY(QDir(f.fx.dir.path()).rmdir("line_map_line_sections.ptf"));
    QVERIFY(f.ed->save().ok);
    // S4 moved 20 down once, not 40, although two saves ran.
    QCOMPARE(stationRows(f).last(), QStringLiteral("4 on 3 at 180,120"));
    // The moved section no longer touches (120,100), the end of section 2, so it forms its own
    // group 2.
    QCOMPARE(f.stored().last(), QStringLiteral("2 | 120/120 => 200/120 (90°)"));
    QCOMPARE(f.problems(), QStringList{});
}

void TstSaveSections::storedFormMatchesTheDirectScan()
{
    // Random little lines on a small raster, with shared ends, overlaps, branches and rings; every
    // fourth in any direction at all, as only a damaged file has them.
    QRandomGenerator rng(2024);
    // A fixed seed makes the 400 rounds the same on every run.
    for (int round = 0; round < 400; ++round) {
        const bool anyDirection = round % 4 == 3;
        QList<TLineSection> sections;
        const int n = 1 + int(rng.bounded(12));
        // Starts lie on a five by five raster of 20 pixels.
        QPoint p(20 * int(rng.bounded(5)), 20 * int(rng.bounded(5)));
        for (int i = 0; i < n; ++i) {
            // One section in three jumps to a new start; the others continue from the previous
            // end, giving shared ends and rings.
            if (rng.bounded(3) == 0)
                p = QPoint(20 * int(rng.bounded(5)), 20 * int(rng.bounded(5)));
            int sx, sy;
            unitStepOf(45 * int(rng.bounded(8)), sx, sy);
            // One section in twelve has no length; the others span one to three cells.
            int cells = rng.bounded(12) == 0 ? 0 : 1 + int(rng.bounded(3));
            if (anyDirection) {
                // Steps of -3 to 3 in x and y give slopes off the 45° directions, and zero-length
                // sections when both are 0.
                sx = int(rng.bounded(7)) - 3;
                sy = int(rng.bounded(7)) - 3;
                cells = 1;
            }
            TLineSection s;
            s.StartX = p.x();
            s.StartY = p.y();
            s.EndX = p.x() + sx * cells * 20;
            s.EndY = p.y() + sy * cells * 20;
            s.updateMeasures();
            // OldSectionID, random groups and MoveX make the comparisons also check that these
            // fields are carried through splits and moves.
            s.OldSectionID = i + 1;
            s.Group = 1 + int(rng.bounded(3));
            s.MoveX = int(rng.bounded(3)) * 20;
            sections.append(s);
            p = endOf(s);
        }
        QList<TLineSection> mine = sections, reference = sections;
        splitSectionsAtEnds(mine);
        referenceSplit(reference);
        // Comparing after each stage shows which stage first differs.
        QCOMPARE(mine, reference);
        groupSections(mine);
        referenceGroup(reference);
        QCOMPARE(mine, reference);
        QCOMPARE(connectionRowsOf(mine), referenceConnections(reference));
    }
}

QTEST_GUILESS_MAIN(TstSaveSections)
#include "tst_savesections.moc"
