/*
 * Builds a small consistent project through the storage helpers, applies one kind of damage per
 * data row, and checks that checkProjectIntegrity returns exactly the expected findings, each
 * naming a file and, where one applies, a row. The clean row shows that the fixture alone yields
 * no findings, so every other row's messages come from its damage only. Row numbers in the
 * messages count from 1, while the table calls count from 0: setting the name at index 1 of
 * cdsStations is reported as row 2. A separate test checks that the template's map preferences are
 * not judged as the project's own.
 */
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapprefs.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"
#include "testsupport.h"

#include <QTest>

#include <functional>

using namespace corvetta;
using namespace corvetta::test;

namespace {

// A small clean project: two lines through three stations, both drawn on one map.
//   Red:  A-B-C on section 1 (10,10)-(30,10) and section 2 (30,10)-(50,30)
//   Blue: B-C on section 1 (30,50)-(30,10)
struct CleanProject : Fixture {
    CleanProject()
    {
        openEmpty();
        // Station IDs 1 to 3 are the values that every later StationID in the fixture refers to.
        for (auto [id, name] : {std::pair{1, "A"}, {2, "B"}, {3, "C"}})
            appendStation(dm, {id, name});
        appendLine(dm, {1, "Red"});
        appendLine(dm, {2, "Blue"});
        // Each tuple is (LineID, LineStationNumber, StationID): Red numbers A, B and C as 1, 2, 3,
        // and Blue numbers B and C as 1, 2, so each line's numbers run from 1 without a gap.
        for (auto [line, number, station] : {std::tuple{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 1, 2}, {2, 2, 3}})
            appendLineStation(dm, {line, number, station});
        // The recall list has one row, so a row appended by a damage becomes row 2.
        appendNewStation(dm, 1);
        appendLineGraphic(dm, {.LineID = 1, .ColorRed = 255});
        // Map 1 is the only map, so any other LineMapID, such as 2, 4 or 9 below, refers to no
        // map.
        appendLineMap(dm, {1, "Map"});
        TLineMapPrefs prefs;
        prefs.Width = 100;
        prefs.Height = 100;
        AppendLineMapPrefs(dm, 1, prefs);
        for (int line : {1, 2})
            appendLineMapLine(dm, {.LineMapID = 1, .LineID = line});
        // The degrees follow each section's direction with y growing downwards: (10,10)-(30,10)
        // runs along +x as 90, (30,10)-(50,30) runs along +x and +y as 135, and (30,50)-(30,10)
        // runs along -y as 0.
        section(1, 1, 1, 10, 10, 30, 10, 90);
        section(1, 2, 1, 30, 10, 50, 30, 135);
        section(2, 1, 1, 30, 50, 30, 10, 0);

        // Each tuple is (LineID, SectionID, StationID, X, Y); Red's station 3 at (40,20) lies
        // halfway along section 2, and Blue's station 3 at (30,30) lies on Blue's vertical
        // section.
        for (auto [line, sectionId, station, x, y] :
             {std::tuple{1, 1, 1, 10, 10}, {1, 1, 2, 30, 10}, {1, 2, 3, 40, 20}, {2, 1, 2, 30, 10}, {2, 1, 3, 30, 30}})
            appendLineMapStation(dm, {line, sectionId, station, x, y});
        // With this order the rows of lms_1.ptf are numbered by line and then station, which the
        // expected messages rely on: Red's station 3 is row 3, and Blue's stations are rows 4 and
        // 5.
        dm.cdsLineMapStations.setSortOrder("idxLineStation");
        dm.saveLineMapStations(1);
        // Type 1 and 2 values are a section and an orientation class, not stations.
        for (auto [type, value] : {std::pair{0, 2}, {1, 8}, {2, 0}})
            appendLineMapStationPrefs(dm, {.LineID = 1, .IDType = type, .IDValue = value});
        dm.saveLineMapStationPrefs(1);
        // A single row, for station 2, so an appended row becomes row 2 of lmimsp_1.ptf.
        appendLineMapMultiStationPrefs(dm, {.StationID = 2});
        dm.saveLineMapMultiStationPrefs(1);
    }

    // The values are passed as map 1, line, section, group, a fixed 0, start point, end point and
    // degree, the same field order the round trip in tst_linemaprows uses.
    void section(int line, int id, int group, int x1, int y1, int x2, int y2, int degree)
    {
        appendLineMapLineSection(dm, {1, line, id, group, 0, x1, y1, x2, y2, degree});
    }

    // Changes one map's station rows and writes them back.
    void editMapStations(const std::function<void(Table &)> &edit)
    {
        // Loading first means the edit works on the rows already stored for map 1; the sort order
        // is set again before saving so that the row numbers stay in line-and-station order.
        dm.LoadLineMapStations(1);
        edit(dm.cdsLineMapStations);
        dm.cdsLineMapStations.setSortOrder("idxLineStation");
        dm.saveLineMapStations(1);
    }
};

using Damage = std::function<void(CleanProject &)>;

} // namespace

// Registers the std::function type so that QTest can hold it in a data column.
Q_DECLARE_METATYPE(Damage)

class TstIntegrity : public QObject {
    Q_OBJECT
private slots:
    void reportsEachProblemWithFileAndRow_data();
    void reportsEachProblemWithFileAndRow();
    void templateMapPrefsAreNotTheProjects();
};

// Each row pairs a damage with the complete list it must produce, so an extra, missing or
// reordered finding fails the row.
void TstIntegrity::reportsEachProblemWithFileAndRow_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("clean") << Damage([](CleanProject &) {}) << QStringList();

    // Names and IDs.
    QTest::newRow("empty station name") << Damage([](CleanProject &p) { p.dm.cdsStations.setValue(1, "Station", ""); })
                                        << QStringList{"stations.ptf, row 2: the name is empty"};
    QTest::newRow("line name twice") << Damage([](CleanProject &p) {
        // The second "Red" becomes row 3, and the message cites the row that holds the name first.
        appendLine(p.dm, {3, "Red"});
    }) << QStringList{"lines.ptf, row 3: the name \"Red\" is used twice (also row 1)"};
    QTest::newRow("names differing in case") << Damage([](CleanProject &p) {
        // "MAP" beside "Map" is accepted, so the duplicate check treats names that differ in case
        // as different.
        appendLineMap(p.dm, {2, "MAP"});
    }) << QStringList();
    QTest::newRow("station ID not positive") << Damage([](CleanProject &p) {
        // Appended after the three fixture stations, so the station reported is row 4.
        appendStation(p.dm, {0, "Zero"});
    }) << QStringList{"stations.ptf, row 4: the ID 0 is not a positive number"};
    QTest::newRow("line ID missing") << Damage([](CleanProject &p) { p.dm.cdsLines.setNull(1, "ID"); })
                                     << QStringList{"lines.ptf, row 2: the ID is missing",
                                                    "line_stations.ptf, row 4: LineID 2 refers to no line",
                                                    "line_stations.ptf, row 5: LineID 2 refers to no line",
                                                    "line_map_lines.ptf, row 2: LineID 2 refers to no line",
                                                    "line_map_line_sections.ptf, row 3: LineID 2 refers to no line",
                                                    "lms_1.ptf, row 4: LineID 2 refers to no line",
                                                    "lms_1.ptf, row 5: LineID 2 refers to no line"};

    // References between the tables of all maps.
    QTest::newRow("line station of a missing station") << Damage([](CleanProject &p) {
        // Appended after the five fixture line stations, so it is row 6.
        appendLineStation(p.dm, {2, 3, 9});
    }) << QStringList{"line_stations.ptf, row 6: StationID 9 refers to no station"};
    QTest::newRow("recall list of a missing station")
        << Damage([](CleanProject &p) { appendNewStation(p.dm, 7); })
        << QStringList{"newstations.ptf, row 2: StationID 7 refers to no station"};
    QTest::newRow("colour of a missing line") << Damage([](CleanProject &p) { appendLineGraphic(p.dm, {.LineID = 5}); })
                                              << QStringList{"line_graphic.ptf, row 2: LineID 5 refers to no line"};
    QTest::newRow("line on a missing map")
        << Damage([](CleanProject &p) { appendLineMapLine(p.dm, {.LineMapID = 2, .LineID = 1}); })
        << QStringList{"line_map_lines.ptf, row 3: LineMapID 2 refers to no line map"};
    // Map 4 does not exist, so the appended preference row, which is row 2, is reported.
    QTest::newRow("preferences of a missing map")
        << Damage([](CleanProject &p) { AppendLineMapPrefs(p.dm, 4, TLineMapPrefs()); })
        << QStringList{"line_map_prefs.ptf, row 2: LineMapID 4 refers to no line map"};
    QTest::newRow("text offset of a missing line") << Damage([](CleanProject &p) {
        // The fixture writes no text offsets, so this is row 1.
        appendLineMapLineTextOffset(p.dm, {.LineMapID = 1, .LineID = 7, .Position = 1});
    }) << QStringList{"line_map_line_text_offset.ptf, row 1: LineID 7 refers to no line"};

    // Numbering.
    QTest::newRow("position of a missing station") << Damage([](CleanProject &p) {
        // The first row refers to station 1 and passes; only the second row, for station 4, is
        // reported.
        appendStationPosition(p.dm, {1, 7.8, 48.0});
        appendStationPosition(p.dm, {4, 7.9, 48.1});
    }) << QStringList{"station_positions.ptf, row 2: StationID 4 refers to no station"};
    QTest::newRow("edges of a missing line and to a missing station")
        << Damage([](CleanProject &p) {
               // The first edge is valid; the third reports both missing endpoints, so a single
               // row can yield more than one finding.
               appendLineEdge(p.dm, {1, 1, 2});
               appendLineEdge(p.dm, {3, 2, 3});
               appendLineEdge(p.dm, {2, 8, 9});
           })
        << QStringList{"line_edges.ptf, row 2: LineID 3 refers to no line",
                       "line_edges.ptf, row 3: FromStationID 8 refers to no station",
                       "line_edges.ptf, row 3: ToStationID 9 refers to no station"};
    // Index 2 is Red's station C; numbered 4 instead of 3, it leaves a gap after 1, 2.
    QTest::newRow("gap in a line's station numbers")
        << Damage([](CleanProject &p) { p.dm.cdsLineStations.setValue(2, "LineStationNumber", 4); })
        << QStringList{"line_stations.ptf, row 3: LineStationNumber 4 of line 1 breaks the run 1, 2, 3, ... (3 "
                       "expected)"};
    // Blue's second station numbered 1 repeats the first, and the run expects 2 at that row.
    QTest::newRow("station number twice")
        << Damage([](CleanProject &p) { p.dm.cdsLineStations.setValue(4, "LineStationNumber", 1); })
        << QStringList{"line_stations.ptf, row 5: LineStationNumber 1 of line 2 breaks the run 1, 2, 3, ... (2 "
                       "expected)"};
    // Renaming Red's section 2 to 3 also strands Red's station 3 in lms_1.ptf, which still sits on
    // section 2.
    QTest::newRow("gap in section IDs")
        << Damage([](CleanProject &p) { p.dm.cdsLineMapLineSections.setValue(1, "SectionID", 3); })
        << QStringList{"line_map_line_sections.ptf, row 2: SectionID 3 of line 1 on map 1 breaks the run 1, 2, 3, ... "
                       "(2 expected)",
                       "lms_1.ptf, row 3: station 3 sits on section 2 of line 1, which does not exist"};
    // Blue has only one section, and a group number of 2 there does not start the run at 1.
    QTest::newRow("groups not starting at 1")
        << Damage([](CleanProject &p) { p.dm.cdsLineMapLineSections.setValue(2, "GroupID", 2); })
        << QStringList{"line_map_line_sections.ptf, row 3: GroupID 2 of line 2 on map 1 breaks the run 1, 2, 3, ... (1 "
                       "expected)"};

    // Section geometry.
    QTest::newRow("degree against the direction")
        << Damage([](CleanProject &p) { p.dm.cdsLineMapLineSections.setValue(1, "Degree", 90); })
        << QStringList{"line_map_line_sections.ptf, row 2: section 2 of line 1 on map 1 has Degree 90, but runs in "
                       "direction 135"};
    // Adds a section for Blue whose start and end are both (30,10), so the section has no length.
    QTest::newRow("section without length")
        << Damage([](CleanProject &p) { p.section(2, 2, 1, 30, 10, 30, 10, -1); })
        << QStringList{"line_map_line_sections.ptf, row 4: section 2 of line 2 on map 1 starts where it ends"};
    // From (30,10) to (40,30) the steps are 10 and 20: neither horizontal, vertical nor a diagonal
    // with equal steps.
    QTest::newRow("section off the eight directions")
        << Damage([](CleanProject &p) { p.section(2, 2, 1, 30, 10, 40, 30, 135); })
        << QStringList{"line_map_line_sections.ptf, row 4: section 2 of line 2 on map 1 runs in none of the eight "
                       "directions"};

    // The per-map files.
    QTest::newRow("station beside its section") << Damage([](CleanProject &p) {
        // On section 2, from (30,10) to (50,30), x 40 requires y 20, so y 21 is off the section.
        p.editMapStations([](Table &t) { t.setValue(t.find("idxLineStation", {1, 3}), "YPos", 21); });
    }) << QStringList{"lms_1.ptf, row 3: station 3 at (40, 21) is not on section 2 of line 1"};
    // Moving the station to (50,30), the section's end point, produces no finding, so a station on
    // an end point counts as lying on the section.
    QTest::newRow("section end point is on the section") << Damage([](CleanProject &p) {
        p.editMapStations([](Table &t) {
            const int r = t.find("idxLineStation", {1, 3});
            t.setValue(r, "XPos", 50);
            t.setValue(r, "YPos", 30);
        });
    }) << QStringList();
    QTest::newRow("station placed twice for a line") << Damage([](CleanProject &p) {
        // The extra placement of station 1 at (20,10) lies on Red's section 1, so only the
        // duplicate is reported; the sort puts it at row 2, next to the first placement.
        p.editMapStations([](Table &t) { appendLineMapStation(t, {1, 1, 1, 20, 10}); });
    }) << QStringList{"lms_1.ptf, row 2: station 1 of line 1 is placed twice (also row 1)"};
    QTest::newRow("map station of a missing line")
        << Damage([](CleanProject &p) {
               p.editMapStations([](Table &t) { appendLineMapStation(t, {6, 1, 1, 10, 10}); });
           })
        << QStringList{"lms_1.ptf, row 6: LineID 6 refers to no line",
                       "lms_1.ptf, row 6: station 1 sits on section 1 of line 6, which does not exist"};
    QTest::newRow("station preference of a missing station") << Damage([](CleanProject &p) {
        // Loading first keeps the three fixture rows, so the appended row is row 4; its IDType 0
        // makes IDValue 8 a station ID.
        p.dm.LoadLineMapStationPrefs(1);
        appendLineMapStationPrefs(p.dm, {.LineID = 2, .IDType = 0, .IDValue = 8});
        p.dm.saveLineMapStationPrefs(1);
    }) << QStringList{"lmisp_1.ptf, row 4: IDValue 8 (IDType 0) refers to no station"};
    QTest::newRow("transfer preference of a missing station") << Damage([](CleanProject &p) {
        // Loading first keeps the fixture row for station 2, so station 6 is row 2.
        p.dm.LoadLineMapMultiStationPrefs(1);
        appendLineMapMultiStationPrefs(p.dm, {.StationID = 6});
        p.dm.saveLineMapMultiStationPrefs(1);
    }) << QStringList{"lmimsp_1.ptf, row 2: StationID 6 refers to no station"};
    QTest::newRow("unreadable map file") << Damage([](CleanProject &p) {
        // The replacement text has the table's outline but a value line that is not a single
        // value, and the finding names only the file, with no row.
        p.write("lmimsp_1.ptf",
                ptfLines({"porTables[porTables.length] = new Array(", "\"StationID\",", "x y,", "1);"}));
    }) << QStringList{"lmimsp_1.ptf: the file cannot be read"};
    // The copy of lms_1.ptf holds valid rows, yet only the file itself is reported, because map 9
    // does not exist.
    QTest::newRow("file of a missing map") << Damage([](CleanProject &p) { p.write("lms_9.ptf", p.read("lms_1.ptf")); })
                                           << QStringList{"lms_9.ptf: the file belongs to no line map"};
}

// Each row starts from a fresh CleanProject, so no damage leaks into the next row.
void TstIntegrity::reportsEachProblemWithFileAndRow()
{
    QFETCH(Damage, damage);
    QFETCH(QStringList, expected);
    CleanProject p;
    damage(p);
    QCOMPARE(checkProjectIntegrity(p.dm).value, expected);
}

void TstIntegrity::templateMapPrefsAreNotTheProjects()
{
    // Without its own line_map_prefs.ptf a project works on the program's template, whose
    // record belongs to no map of the project.
    Fixture f;
    // The table gets a row for map 1 while the project has no maps; with no line_map_prefs.ptf of
    // its own this yields nothing, but once an empty file exists the same row is reported.
    f.openEmpty();
    f.dm.cdsLineMapPrefs.appendValues({{"LineMapID", 1}});
    QCOMPARE(checkProjectIntegrity(f.dm).value, QStringList());
    f.write("line_map_prefs.ptf", "");
    QCOMPARE(checkProjectIntegrity(f.dm).value,
             QStringList{"line_map_prefs.ptf, row 1: LineMapID 1 refers to no line map"});
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TstIntegrity)
#include "tst_integrity.moc"
