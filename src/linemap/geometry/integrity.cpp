/*
 * Checks a loaded project's tables against each other and collects every problem with its file and
 * its 1-based row, or row 0 for a problem with a whole file. IntegrityChecker::run checks the
 * three named tables first, filling the station, line and map ID sets that every later reference
 * check reads, so those calls must stay in front. checkSections likewise fills m_sections before
 * checkMapFiles tests station positions against it. For each map, checkMapFiles calls the data
 * module's loaders and checks the three per-map tables, and the last step reports per-map files
 * whose map number is unknown. findIntegrityProblems returns the problems together with the
 * messages of those loads, checkProjectIntegrity turns them into text lines, and checkProject
 * opens a project before checking it.
 */
#include "linemap/geometry/integrity.h"

#include "base/prompts.h"
#include "linemap/geometry/geometry.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace corvetta {

// A row of 0 or less stands for the whole file, giving "file: text"; otherwise the result reads
// like "file, row 3: text".
QString IntegrityProblem::toString() const
{
    if (row <= 0)
        return QStringLiteral("%1: %2").arg(file, text);
    return QStringLiteral("%1, row %2: %3").arg(file).arg(row).arg(text);
}

namespace {

const QString kLineMapID = QStringLiteral("LineMapID");
const QString kLineID = QStringLiteral("LineID");
const QString kStationID = QStringLiteral("StationID");
// The two ends of a line's edge.
const QString kFromStationID = QStringLiteral("FromStationID");
const QString kToStationID = QStringLiteral("ToStationID");

bool namesStation(const QString &field)
{
    return field == kStationID || field == kFromStationID || field == kToStationID;
}

// A table in the order its rows were read: right after a load that is the file's order.
Table inReadOrder(const Table &table)
{
    // Only the copy loses its sort order, so the caller's table keeps the order it had.
    Table copy = table;
    copy.setSortOrder(QString());
    return copy;
}

using SectionKey = std::tuple<int, int, int>; // map, line, section

class IntegrityChecker {
public:
    explicit IntegrityChecker(Tdm1 &dm) : m_dm(dm) {}

    const Result &reported() const { return m_reported; }

    // The problems come out in check order: named tables, references, sections, then the per-map
    // files map by map, then orphan files.
    QList<IntegrityProblem> run()
    {
        checkNamedTable(m_dm.cdsStations, m_dm.cdsStations.fileName(), QStringLiteral("Station"), m_stations);
        checkNamedTable(m_dm.cdsLines, m_dm.cdsLines.fileName(), QStringLiteral("Line"), m_lines);
        checkNamedTable(m_dm.cdsLineMaps, m_dm.cdsLineMaps.fileName(), QStringLiteral("Name"), m_maps);

        checkReferences(m_dm.cdsNewStations, m_dm.cdsNewStations.fileName(), {kStationID});
        checkLineStations();
        checkReferences(m_dm.cdsLineGraphic, m_dm.cdsLineGraphic.fileName(), {kLineID});
        // Without a file of its own the project uses the program's template, whose rows
        // belong to no map of this project.
        if (QFileInfo::exists(m_dm.projectFile(m_dm.cdsLineMapPrefs.fileName())))
            checkReferences(m_dm.cdsLineMapPrefs, m_dm.cdsLineMapPrefs.fileName(), {kLineMapID});
        checkReferences(m_dm.cdsLineMapLines, m_dm.cdsLineMapLines.fileName(), {kLineMapID, kLineID});
        checkReferences(m_dm.cdsLineMapLineConnections, m_dm.cdsLineMapLineConnections.fileName(),
                        {kLineMapID, kLineID});
        checkReferences(m_dm.cdsLineMapLineTextVisible, m_dm.cdsLineMapLineTextVisible.fileName(),
                        {kLineMapID, kLineID});
        checkReferences(m_dm.cdsLineMapLineTextColor, m_dm.cdsLineMapLineTextColor.fileName(), {kLineMapID, kLineID});
        checkReferences(m_dm.cdsLineMapLineTextOffset, m_dm.cdsLineMapLineTextOffset.fileName(), {kLineMapID, kLineID});
        checkSections();
        checkReferences(m_dm.cdsStationPositions, m_dm.cdsStationPositions.fileName(), {kStationID});
        checkReferences(m_dm.cdsLineEdges, m_dm.cdsLineEdges.fileName(), {kLineID, kFromStationID, kToStationID});

        // The map IDs come from a QSet, which has no defined order, so they are sorted to keep the
        // report stable.
        QList<int> maps = m_maps.values();
        std::sort(maps.begin(), maps.end());
        for (int m : maps)
            checkMapFiles(m);
        checkOrphanMapFiles();
        return m_problems;
    }

private:
    // rowIndex counts from 0, so row index 0 is reported as row 1. File-level problems are
    // appended directly with row 0 instead.
    void report(const QString &file, int rowIndex, const QString &text)
    {
        m_problems.append({file, rowIndex + 1, text});
    }

    // IDs positive and unique, names present and unique (letter case counts).
    void checkNamedTable(const Table &table, const QString &file, const QString &nameField, QSet<int> &ids)
    {
        const Table t = inReadOrder(table);
        QHash<int, int> rowOfId;
        QHash<QString, int> rowOfName;
        for (int r = 0; r < t.rowCount(); ++r) {
            // A missing ID is reported as missing rather than as a nonpositive number. With IDs 3,
            // 3, the second row gets "the ID 3 is used twice (also row 1)".
            const int id = t.intValue(r, QStringLiteral("ID"));
            if (t.isNull(r, QStringLiteral("ID")))
                report(file, r, QStringLiteral("the ID is missing"));
            else if (id <= 0)
                report(file, r, QStringLiteral("the ID %1 is not a positive number").arg(id));
            else if (rowOfId.contains(id))
                report(file, r, QStringLiteral("the ID %1 is used twice (also row %2)").arg(id).arg(rowOfId[id] + 1));
            else
                rowOfId.insert(id, r);
            ids.insert(id);

            const QString name = t.textValue(r, nameField);
            // Names are compared exactly, so "Nord" and "nord" count as two different names.
            if (name.isEmpty())
                report(file, r, QStringLiteral("the name is empty"));
            else if (rowOfName.contains(name))
                report(file, r,
                       QStringLiteral("the name \"%1\" is used twice (also row %2)")
                           .arg(name, QString::number(rowOfName[name] + 1)));
            else
                rowOfName.insert(name, r);
        }
    }

    // Any field that names neither a station nor a line is looked up as a map ID, so callers must
    // pass only the five field names declared above.
    bool refersToExisting(const QString &field, int id) const
    {
        if (namesStation(field))
            return m_stations.contains(id);
        if (field == kLineID)
            return m_lines.contains(id);
        return m_maps.contains(id);
    }

    static QString kindOf(const QString &field)
    {
        if (namesStation(field))
            return QStringLiteral("station");
        if (field == kLineID)
            return QStringLiteral("line");
        return QStringLiteral("line map");
    }

    void checkReference(const Table &t, const QString &file, int r, const QString &field)
    {
        // The report reads like "LineID 7 refers to no line".
        const int id = t.intValue(r, field);
        if (!refersToExisting(field, id))
            report(file, r, QStringLiteral("%1 %2 refers to no %3").arg(field).arg(id).arg(kindOf(field)));
    }

    void checkReferences(const Table &table, const QString &file, const QStringList &fields)
    {
        const Table t = inReadOrder(table);
        for (int r = 0; r < t.rowCount(); ++r)
            for (const QString &f : fields)
                checkReference(t, file, r, f);
    }

    // Rows of one group sorted by a number field, in read order among equal numbers.
    static QList<int> sortedBy(const Table &t, QList<int> rows, const QString &field)
    {
        // A stable sort keeps read order among equal numbers, so when a number appears twice the
        // later row is the one that breaks the run.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return t.intValue(a, field) < t.intValue(b, field); });
        return rows;
    }

    // The first row of a group that breaks the run 1, 2, 3, ... of a number field.
    static std::pair<int, int> firstBreakInRun(const Table &t, const QList<int> &sortedRows, const QString &field)
    {
        // Returns the first row whose number differs from its 1-based place, with the number
        // expected there, or {−1, 0} when the run is whole. Only one break per group is reported.
        // For the numbers 1, 2, 2, 4 the second 2 is reported with 3 expected.
        for (int i = 0; i < sortedRows.size(); ++i)
            if (t.intValue(sortedRows[i], field) != i + 1)
                return {sortedRows[i], i + 1};
        return {-1, 0};
    }

    void checkLineStations()
    {
        const QString file = m_dm.cdsLineStations.fileName();
        const QString numberField = QStringLiteral("LineStationNumber");
        const Table t = inReadOrder(m_dm.cdsLineStations);
        // A QMap keeps the lines in ascending ID order, so their reports come out in that order.
        QMap<int, QList<int>> rowsOfLine;
        for (int r = 0; r < t.rowCount(); ++r) {
            checkReference(t, file, r, kLineID);
            checkReference(t, file, r, kStationID);
            // Rows are grouped even when their LineID refers to no line, so their numbering is
            // still checked.
            rowsOfLine[t.intValue(r, kLineID)].append(r);
        }
        for (auto it = rowsOfLine.cbegin(); it != rowsOfLine.cend(); ++it) {
            const auto [row, expected] = firstBreakInRun(t, sortedBy(t, it.value(), numberField), numberField);
            if (row >= 0)
                report(file, row,
                       QStringLiteral("LineStationNumber %1 of line %2 breaks the run 1, 2, 3, ... (%3 expected)")
                           .arg(t.intValue(row, numberField))
                           .arg(it.key())
                           .arg(expected));
        }
    }

    void checkSections()
    {
        const QString file = m_dm.cdsLineMapLineSections.fileName();
        const Table t = inReadOrder(m_dm.cdsLineMapLineSections);
        QMap<std::pair<int, int>, QList<int>> rowsOfMapLine;
        for (int r = 0; r < t.rowCount(); ++r) {
            checkReference(t, file, r, kLineMapID);
            checkReference(t, file, r, kLineID);
            const int map = t.intValue(r, kLineMapID), line = t.intValue(r, kLineID);
            rowsOfMapLine[{map, line}].append(r);

            const SectionPoints s{t.intValue(r, "StartX"), t.intValue(r, "StartY"), t.intValue(r, "EndX"),
                                  t.intValue(r, "EndY")};
            const int section = t.intValue(r, "SectionID");
            // The section is stored before the degenerate check, so stations on a zero-length
            // section can still be tested against it. A repeated SectionID replaces the earlier
            // points.
            m_sections.insert({map, line, section}, s);
            const int dx = s.EndX - s.StartX, dy = s.EndY - s.StartY;
            const int degree = t.intValue(r, "Degree");
            if (dx == 0 && dy == 0) {
                report(file, r,
                       QStringLiteral("section %1 of line %2 on map %3 starts where it ends")
                           .arg(section)
                           .arg(line)
                           .arg(map));
                // DirectionOf would give kNoDirection here, so the direction checks are skipped.
                continue;
            }
            // For example dx = 3 and dy = 2 is neither straight nor a 45° diagonal.
            if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))
                report(file, r,
                       QStringLiteral("section %1 of line %2 on map %3 runs in none of the eight directions")
                           .arg(section)
                           .arg(line)
                           .arg(map));
            // DirectionOf looks only at signs, so a section reported just above still gets a
            // bearing, and its Degree is compared against that bearing.
            const TDirection direction = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
            if (degree != direction)
                report(file, r,
                       QStringLiteral("section %1 of line %2 on map %3 has Degree %4, but runs in direction %5")
                           .arg(section)
                           .arg(line)
                           .arg(map)
                           .arg(degree)
                           .arg(direction));
        }
        for (auto it = rowsOfMapLine.cbegin(); it != rowsOfMapLine.cend(); ++it) {
            const auto [map, line] = it.key();
            const auto [row, expected] =
                firstBreakInRun(t, sortedBy(t, it.value(), QStringLiteral("SectionID")), QStringLiteral("SectionID"));
            if (row >= 0)
                report(file, row,
                       QStringLiteral("SectionID %1 of line %2 on map %3 breaks the run 1, 2, 3, ... (%4 expected)")
                           .arg(t.intValue(row, "SectionID"))
                           .arg(line)
                           .arg(map)
                           .arg(expected));
            // The groups in use must be exactly 1 ... G.
            QList<int> groups;
            // The distinct groups, sorted, must read 1 … G. For {1, 2, 4} the break is at 4 with 3
            // expected, and the first row in read order with GroupID 4 is reported. find_if always
            // finds a row, because each group was taken from these rows. Only the first break per
            // map and line is reported.
            for (int r : it.value())
                if (const int g = t.intValue(r, "GroupID"); !groups.contains(g))
                    groups.append(g);
            std::sort(groups.begin(), groups.end());
            for (int i = 0; i < groups.size(); ++i) {
                if (groups[i] == i + 1)
                    continue;
                const int bad = *std::find_if(it.value().cbegin(), it.value().cend(),
                                              [&](int r) { return t.intValue(r, "GroupID") == groups[i]; });
                report(file, bad,
                       QStringLiteral("GroupID %1 of line %2 on map %3 breaks the run 1, 2, 3, ... (%4 expected)")
                           .arg(groups[i])
                           .arg(line)
                           .arg(map)
                           .arg(i + 1));
                break;
            }
        }
    }

    void checkMapFiles(int map)
    {
        // The name is computed before loading, so a failed load can still be named.
        const QString stationsFile = m_dm.cdsLineMapStations.fileNameFor(map);
        // The loader's result goes into m_reported, whose messages findIntegrityProblems passes
        // on. When the result is false the file is reported as unreadable and its rows are not
        // checked.
        if (!m_reported.take(m_dm.LoadLineMapStations(map))) {
            m_problems.append({stationsFile, 0, QStringLiteral("the file cannot be read")});
        } else {
            const Table t = inReadOrder(m_dm.cdsLineMapStations);
            QHash<std::pair<int, int>, int> rowOfLineStation;
            for (int r = 0; r < t.rowCount(); ++r) {
                checkReference(t, stationsFile, r, kLineID);
                checkReference(t, stationsFile, r, kStationID);
                const int line = t.intValue(r, kLineID), station = t.intValue(r, kStationID);
                // A line may place a station only once; the first row that placed it is cited.
                if (const auto seen = rowOfLineStation.constFind({line, station}); seen != rowOfLineStation.cend())
                    report(stationsFile, r,
                           QStringLiteral("station %1 of line %2 is placed twice (also row %3)")
                               .arg(station)
                               .arg(line)
                               .arg(seen.value() + 1));
                else
                    rowOfLineStation.insert({line, station}, r);

                const int section = t.intValue(r, "LineSectionID");
                const int x = t.intValue(r, "XPos"), y = t.intValue(r, "YPos");
                // Sections are looked up for the map being checked, from what checkSections
                // gathered.
                const auto s = m_sections.constFind({map, line, section});
                if (s == m_sections.cend())
                    report(stationsFile, r,
                           QStringLiteral("station %1 sits on section %2 of line %3, which does not exist")
                               .arg(station)
                               .arg(section)
                               .arg(line));
                else if (!PointOnSection(s.value(), x, y, true))
                    report(stationsFile, r,
                           QStringLiteral("station %1 at (%2, %3) is not on section %4 of line %5")
                               .arg(station)
                               .arg(x)
                               .arg(y)
                               .arg(section)
                               .arg(line));
            }
        }

        const QString prefsFile = m_dm.cdsLineMapIndividualStationPrefs.fileNameFor(map);
        if (!m_reported.take(m_dm.LoadLineMapStationPrefs(map))) {
            m_problems.append({prefsFile, 0, QStringLiteral("the file cannot be read")});
        } else {
            const Table t = inReadOrder(m_dm.cdsLineMapIndividualStationPrefs);
            for (int r = 0; r < t.rowCount(); ++r) {
                checkReference(t, prefsFile, r, kLineID);
                const int station = t.intValue(r, "IDValue");
                // Only rows of IDType 0 name a station by IDValue; other types are checked only
                // for their LineID.
                if (t.intValue(r, "IDType") == 0 && !m_stations.contains(station))
                    report(prefsFile, r, QStringLiteral("IDValue %1 (IDType 0) refers to no station").arg(station));
            }
        }

        const QString multiFile = m_dm.cdsLineMapIndividualMultiStationPrefs.fileNameFor(map);
        if (!m_reported.take(m_dm.LoadLineMapMultiStationPrefs(map)))
            m_problems.append({multiFile, 0, QStringLiteral("the file cannot be read")});
        else
            checkReferences(m_dm.cdsLineMapIndividualMultiStationPrefs, multiFile, {kStationID});
    }

    // Per-map files left behind by a map that no longer exists.
    void checkOrphanMapFiles()
    {
        QStringList prefixes;
        for (const Table *t : {&m_dm.cdsLineMapStations, &m_dm.cdsLineMapIndividualStationPrefs,
                               &m_dm.cdsLineMapIndividualMultiStationPrefs})
            prefixes.append(QRegularExpression::escape(t->fileName()));
        // The name must be a known prefix, then digits, then ".ptf"; the second capture is the map
        // number. For example "<prefix>12.ptf" is reported when there is no map 12.
        const QRegularExpression perMapName(QStringLiteral("^(%1)(\\d+)\\.ptf$").arg(prefixes.join(QLatin1Char('|'))));
        const QDir dir(m_dm.state.projectDirectory);
        QStringList names = dir.entryList(QDir::Files);
        // Sorted so that orphan files are reported in a stable order.
        std::sort(names.begin(), names.end());
        for (const QString &name : names) {
            const auto match = perMapName.match(name);
            // toInt gives 0 for digits too long for an int, so such a file is tested as map 0.
            if (match.hasMatch() && !m_maps.contains(match.captured(2).toInt()))
                m_problems.append({name, 0, QStringLiteral("the file belongs to no line map")});
        }
    }

    Tdm1 &m_dm;
    Result m_reported; // what loading the per-map files reported
    QList<IntegrityProblem> m_problems;
    QSet<int> m_stations, m_lines, m_maps;
    QMap<SectionKey, SectionPoints> m_sections;
};

} // namespace

ResultOf<QList<IntegrityProblem>> findIntegrityProblems(Tdm1 &dm)
{
    IntegrityChecker checker(dm);
    ResultOf<QList<IntegrityProblem>> found;
    // run() is called before reported() is read, so the messages of all per-map loads are
    // included.
    found.value = checker.run();
    found.messages = checker.reported().messages;
    return found;
}

ResultOf<QStringList> checkProjectIntegrity(Tdm1 &dm)
{
    const ResultOf<QList<IntegrityProblem>> found = findIntegrityProblems(dm);
    ResultOf<QStringList> lines(found);
    for (const IntegrityProblem &p : found.value)
        lines.value.append(p.toString());
    return lines;
}

ResultOf<ProjectCheck> checkProject(Tdm1 &dm, Prompts &prompts, const QString &projectFilePath, bool convert)
{
    ResultOf<ProjectCheck> checked;
    ProjectCheck &check = checked.value;
    // Set before the project is opened, so opening and loading see whether conversion is allowed.
    dm.state.leaveFilesAlone = !convert;
    const Result read = dm.openProjectFile(projectFilePath);
    prompts.show(read);
    const QString question = dm.pendingQuestion();
    // The question is asked only when one is pending; when it is empty, false is passed without
    // asking.
    const ResultOf<ProjectWindowState> loaded = dm.loadOpenedProject(!question.isEmpty() && prompts.confirm(question));
    prompts.show(loaded);
    // The messages of opening go into check.opening, while checked.messages holds only those of
    // the integrity check.
    check.opening = read.messages + loaded.messages;
    // Whether the project opened is judged by whether the data module now holds a project file
    // path; only then are its tables checked.
    check.opened = !dm.state.projectFilePath.isEmpty();
    if (check.opened) {
        const ResultOf<QStringList> found = checkProjectIntegrity(dm);
        checked.messages = found.messages;
        check.problems = found.value;
    }
    return checked;
}

} // namespace corvetta
