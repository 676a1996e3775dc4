// The shared operations on stations, lines and line maps, with the delete cascades that
// keep every dependent table and per-map file free of references to what was deleted.

#include "storage/networkrows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>

namespace corvetta {

namespace {

constexpr int kNoFreeId = -2;

// Largest ID + 1, 1 for an empty table: the largest ID comes back after its row was deleted.
// IDs are positive, so a table holding only damaged IDs below 1 starts at 1 as well. When
// the largest ID is the largest integer there is no next one: kNoFreeId, never a wrap.
int nextId(Table &table)
{
    table.setSortOrder(QStringLiteral("idxID"));
    if (table.isEmpty())
        return 1;
    const int largest = table.intValue(table.rowCount() - 1, QStringLiteral("ID"));
    if (largest == std::numeric_limits<int>::max())
        return kNoFreeId;
    return std::max(largest, 0) + 1;
}

int idByName(Table &table, const QString &nameOrder, const QString &name)
{
    const int r = table.find(nameOrder, {name});
    return r < 0 ? -1 : table.intValue(r, QStringLiteral("ID"));
}

QString nameById(Table &table, const QString &nameField, int id)
{
    const int r = table.find(QStringLiteral("idxID"), {id});
    return r < 0 ? QString() : table.textValue(r, nameField);
}

// Names compare exactly: a rename that only changes the letter case is allowed.
bool renameRow(Table &table, const QString &nameOrder, const QString &nameField, const QString &oldName,
               const QString &newName)
{
    // An empty name would be dropped by the next save, taking the row with it while other
    // tables still refer to its ID.
    if (newName.isEmpty())
        return false;
    if (table.find(nameOrder, {newName}) >= 0)
        return false;
    const int r = table.find({oldName});
    if (r < 0)
        return false;
    if (!table.setValue(r, nameField, newName))
        return false;
    table.setSortOrder(QStringLiteral("idxID"));
    return true;
}

// Drops every row without a name, then writes the table in ID order.
Result purgeNamelessAndSave(Table &table, const QString &nameField, const QString &path)
{
    table.setSortOrder(QStringLiteral("idxID"));
    table.removeIf([&nameField](const Table &t, int r) { return t.textValue(r, nameField).isEmpty(); });
    return SaveTableToPTF(path, table);
}

// Adds a row named `name` under the next free ID and brings back that ID, or why not: an empty
// name, a name the table holds, no ID left (`what` names the kind of row in that message).
ResultOf<int> addNamedRow(Table &table, const QString &nameOrder, const QString &nameField, const QString &name,
                          const QString &what)
{
    if (name.isEmpty())
        return Result::failure(Failure::Input);
    if (table.find(nameOrder, {name}) >= 0)
        return Result::failure(Failure::Exists);
    const int id = nextId(table);
    if (id == kNoFreeId)
        return Result::failure(Failure::Full, Tdm1::noFreeIdMessage(what));
    if (!table.appendValues({{QStringLiteral("ID"), id}, {nameField, name}}))
        return Result::failure(Failure::Input);
    return {Result::success(), id};
}

Table::Predicate intEquals(const QString &field, int value)
{
    return [field, value](const Table &t, int r) { return t.intValue(r, field) == value; };
}

// The ID of a row just added, once its table was written; else the failed write, and the row is
// taken back, so that the table holds what its file holds and the user's next attempt adds it
// anew.
ResultOf<int> idIfWritten(Table &table, int id, const Result &written)
{
    if (written)
        return {written, id};
    table.removeIf(intEquals(QStringLiteral("ID"), id));
    return written;
}

// Whether the table's file (of the given map, for a table with a file per map) is in the
// project folder.
bool fileExists(const Tdm1 &dm, const Table &table, int lineMapId = -1)
{
    return QFileInfo::exists(dm.projectFile(table.fileNameFor(lineMapId)));
}

// The map IDs of line_maps.ptf as it is on disk (loaded into cdsLineMaps).
Result reloadLineMapIds(Tdm1 &dm, QList<int> &ids)
{
    Result loaded = dm.loadLineMaps();
    if (!loaded)
        return loaded;
    ids.clear();
    for (int r = 0; r < dm.cdsLineMaps.rowCount(); ++r)
        ids.append(dm.cdsLineMaps.intValue(r, QStringLiteral("ID")));
    return loaded;
}

// Removes the rows of a line from one map's lmisp_ and lms_ files, where they exist.
Result removeLineFromMapFiles(Tdm1 &dm, int lineMapId, int lineId)
{
    Result result;
    const auto ofLine = intEquals(QStringLiteral("LineID"), lineId);
    if (fileExists(dm, dm.cdsLineMapIndividualStationPrefs, lineMapId)) {
        if (!result.take(dm.LoadLineMapStationPrefs(lineMapId)))
            return result;
        dm.cdsLineMapIndividualStationPrefs.removeIf(ofLine);
        if (!result.take(dm.saveLineMapStationPrefs(lineMapId)))
            return result;
    }
    if (fileExists(dm, dm.cdsLineMapStations, lineMapId)) {
        if (!result.take(dm.LoadLineMapStations(lineMapId)))
            return result;
        dm.cdsLineMapStations.removeIf(ofLine);
        dm.cdsLineMapStations.setSortOrder(QStringLiteral("idxLineStation"));
        result.take(dm.saveLineMapStations(lineMapId));
    }
    return result;
}

Result removeLineFromAllMapFiles(Tdm1 &dm, int lineId)
{
    QList<int> mapIds;
    Result result = reloadLineMapIds(dm, mapIds);
    for (int m : mapIds)
        if (!result.take(removeLineFromMapFiles(dm, m, lineId)))
            break;
    return result;
}

// Loads a per-map file if it exists, removes the rows the predicate accepts and saves the
// file when any was removed. A missing file holds nothing to remove.
Result pruneMapFile(Tdm1 &dm, int lineMapId, Table &table, const Table::Predicate &accept, const QString &saveOrder,
                    Result (Tdm1::*load)(int), Result (Tdm1::*save)(int))
{
    if (!fileExists(dm, table, lineMapId))
        return Result::success();
    Result result = (dm.*load)(lineMapId);
    if (!result || table.removeIf(accept) == 0)
        return result;
    if (!saveOrder.isEmpty())
        table.setSortOrder(saveOrder);
    result.take((dm.*save)(lineMapId));
    return result;
}

// The save routine of a table that holds the rows of all maps; empty for the others.
std::function<Result()> mapWideSaver(Tdm1 &dm, const Table &table)
{
    if (&table == &dm.cdsLineMapLines)
        return [&dm] { return dm.saveLineMapLines(); };
    if (&table == &dm.cdsLineMapLineSections)
        return [&dm] { return dm.saveLineMapLineSections(); };
    if (&table == &dm.cdsLineMapLineConnections)
        return [&dm] { return dm.saveLineMapLineConnections(); };
    if (&table == &dm.cdsLineMapLineTextVisible)
        return [&dm] { return dm.saveLineMapLineTextVisible(); };
    if (&table == &dm.cdsLineMapLineTextColor)
        return [&dm] { return dm.saveLineMapLineTextColor(); };
    if (&table == &dm.cdsLineMapLineTextOffset)
        return [&dm] { return dm.saveLineMapLineTextOffset(); };
    return {};
}

// Removes rows and, for the map-wide tables, saves the table's file.
Result removeRowsAndSave(Tdm1 &dm, Table &table, const QStringList &fields, const Table::Predicate &accept)
{
    for (const QString &f : fields)
        if (!table.hasField(f))
            return Result::failure();
    table.removeIf(accept);
    const auto save = mapWideSaver(dm, table);
    return save ? save() : Result::success();
}

} // namespace

// --- stations ------------------------------------------------------------------------------

int Tdm1::StationIDByName(const QString &name)
{
    return idByName(cdsStations, QStringLiteral("idxStationName"), name);
}

QString Tdm1::StationNameByID(int id)
{
    return nameById(cdsStations, QStringLiteral("Station"), id);
}

QString Tdm1::noFreeIdMessage(const QString &what)
{
    // Whole sentences, so that a translation can decline each kind as its language needs.
    const char *text = "No new %1 can be added: the largest %1 ID is %2, the highest ID there is.";
    if (what == QLatin1String("station"))
        text = QT_TRANSLATE_NOOP("Project", "No new station can be added: the largest station ID is %1, the highest "
                                            "ID there is.");
    else if (what == QLatin1String("line"))
        text = QT_TRANSLATE_NOOP("Project", "No new line can be added: the largest line ID is %1, the highest ID "
                                            "there is.");
    else if (what == QLatin1String("line map"))
        text = QT_TRANSLATE_NOOP("Project", "No new line map can be added: the largest line map ID is %1, the "
                                            "highest ID there is.");
    else
        return QString::fromLatin1(text).arg(what).arg(std::numeric_limits<int>::max());
    return QCoreApplication::translate("Project", text).arg(std::numeric_limits<int>::max());
}

ResultOf<int> Tdm1::AddStation(const QString &name)
{
    const ResultOf<int> added = addNamedRow(cdsStations, QStringLiteral("idxStationName"), QStringLiteral("Station"),
                                            name, QStringLiteral("station"));
    if (!added)
        return added;
    return idIfWritten(cdsStations, added.value, SaveStations());
}

Result Tdm1::RenameStation(const QString &oldName, const QString &newName)
{
    if (!renameRow(cdsStations, QStringLiteral("idxStationName"), QStringLiteral("Station"), oldName, newName))
        return Result::failure();
    return SaveStations();
}

Result Tdm1::DeleteStationByName(const QString &name)
{
    const int id = StationIDByName(name);
    return id >= 0 ? DeleteStation(id) : Result::failure();
}

Result Tdm1::DeleteStation(int id)
{
    const QString lineIdField = QStringLiteral("LineID");
    const QString stationIdField = QStringLiteral("StationID");

    // 1. The station's rows on every map that draws one of its lines.
    cdsLineStations.setSortOrder(QStringLiteral("idxLineStations"));
    QList<int> lines;
    for (int r : cdsLineStations.rowsWhere(intEquals(stationIdField, id)))
        if (const int l = cdsLineStations.intValue(r, lineIdField); !lines.contains(l))
            lines.append(l);
    Result result;
    if (!lines.isEmpty()) {
        cdsLineMapLines.setSortOrder(QStringLiteral("idxMapLine"));
        QList<int> maps;
        for (int r : cdsLineMapLines.rowsWhere(
                 [&](const Table &t, int row) { return lines.contains(t.intValue(row, lineIdField)); }))
            if (const int m = cdsLineMapLines.intValue(r, QStringLiteral("LineMapID")); !maps.contains(m))
                maps.append(m);
        const auto ofStation = intEquals(stationIdField, id);
        const auto prefsOfStation =
            Table::fieldEquals({{QStringLiteral("IDType"), 0}, {QStringLiteral("IDValue"), id}});
        for (int m : maps) {
            // A map file that cannot be cleaned stops the cascade: deleting the station
            // anyway would leave the file pointing at a station that no longer exists.
            if (!result.take(pruneMapFile(*this, m, cdsLineMapStations, ofStation, QStringLiteral("idxLineStation"),
                                          &Tdm1::LoadLineMapStations, &Tdm1::saveLineMapStations)) ||
                !result.take(pruneMapFile(*this, m, cdsLineMapIndividualStationPrefs, prefsOfStation, {},
                                          &Tdm1::LoadLineMapStationPrefs, &Tdm1::saveLineMapStationPrefs)))
                return result;
        }
    }
    // A transfer station text belongs to the station alone and stays on a map that its lines
    // left: it goes from every map (a new station given the same ID must not inherit it).
    for (int r = 0; r < cdsLineMaps.rowCount(); ++r)
        if (!result.take(pruneMapFile(*this, cdsLineMaps.intValue(r, QStringLiteral("ID")),
                                      cdsLineMapIndividualMultiStationPrefs, intEquals(stationIdField, id), {},
                                      &Tdm1::LoadLineMapMultiStationPrefs, &Tdm1::saveLineMapMultiStationPrefs)))
            return result;

    // 2. Its place on the globe and the edges of the lines that run through it.
    if (cdsStationPositions.removeIf(intEquals(stationIdField, id)) > 0 && !result.take(saveStationPositions()))
        return result;
    // A line whose way runs through the station on two stretches (whether it stops there or
    // passes it) keeps its way whole: the two become one stretch between the neighbours.
    QMap<int, QList<int>> neighboursByLine;
    const QList<LineEdgeRow> edges = lineEdges(*this);
    for (const LineEdgeRow &e : edges) {
        if (e.FromStationID == id)
            neighboursByLine[e.LineID].append(e.ToStationID);
        else if (e.ToStationID == id)
            neighboursByLine[e.LineID].append(e.FromStationID);
    }
    QList<LineEdgeRow> joined;
    for (auto it = neighboursByLine.cbegin(); it != neighboursByLine.cend(); ++it) {
        const QList<int> &ends = it.value();
        if (ends.size() != 2 || ends[0] == ends[1] || ends.contains(id))
            continue;
        const LineEdgeRow forth{it.key(), ends[0], ends[1]};
        const LineEdgeRow back{it.key(), ends[1], ends[0]};
        if (!edges.contains(forth) && !edges.contains(back))
            joined.append(forth);
    }
    const auto edgeAtStation = [id](const Table &t, int row) {
        return t.intValue(row, QStringLiteral("FromStationID")) == id ||
               t.intValue(row, QStringLiteral("ToStationID")) == id;
    };
    if (cdsLineEdges.removeIf(edgeAtStation) > 0) {
        for (const LineEdgeRow &e : joined)
            appendLineEdge(*this, e);
        if (!result.take(saveLineEdges()))
            return result;
    }

    // 3. Take the station out of every line and close the gap in the numbering. A ring line
    // may hold the station twice, so look again after each removal.
    cdsLineStations.setSortOrder(QString());
    bool removedFromLine = false;
    for (int r = cdsLineStations.findIf(intEquals(stationIdField, id)); r >= 0;
         r = cdsLineStations.findIf(intEquals(stationIdField, id))) {
        const int line = cdsLineStations.intValue(r, lineIdField);
        const int number = cdsLineStations.intValue(r, QStringLiteral("LineStationNumber"));
        cdsLineStations.removeRow(r);
        removedFromLine = true;
        // Unsorted, so updating a number does not move rows.
        for (int s : cdsLineStations.rowsWhere(intEquals(lineIdField, line))) {
            const int n = cdsLineStations.intValue(s, QStringLiteral("LineStationNumber"));
            if (n > number)
                cdsLineStations.setValue(s, QStringLiteral("LineStationNumber"), n - 1);
        }
    }
    cdsLineStations.setSortOrder(QStringLiteral("idxLineStations"));
    if (removedFromLine && !result.take(SaveTableToPTF(projectFile(cdsLineStations.fileName()), cdsLineStations)))
        return result;

    // 4. The recall list of stations for a new line.
    if (cdsNewStations.removeIf(intEquals(stationIdField, id)) > 0 &&
        !result.take(SaveTableToPTF(projectFile(cdsNewStations.fileName()), cdsNewStations)))
        return result;

    // 5. The station itself.
    const int r = cdsStations.find(QStringLiteral("idxID"), {id});
    if (r < 0)
        return result.fail();
    cdsStations.removeRow(r);
    result.take(SaveStations());
    return result;
}

Result Tdm1::SaveStations()
{
    return purgeNamelessAndSave(cdsStations, QStringLiteral("Station"), projectFile(cdsStations.fileName()));
}

Result Tdm1::RememberNewStation(int stationId)
{
    // A station already on the list stays there once.
    appendNewStation(*this, stationId);
    return SaveTableToPTF(projectFile(cdsNewStations.fileName()), cdsNewStations);
}

Result Tdm1::ClearNewStations()
{
    cdsNewStations.clear();
    return SaveTableToPTF(projectFile(cdsNewStations.fileName()), cdsNewStations);
}

// --- lines ---------------------------------------------------------------------------------

int Tdm1::LineIDByName(const QString &name)
{
    return idByName(cdsLines, QStringLiteral("idxLineName"), name);
}

QString Tdm1::LineNameByID(int id)
{
    return nameById(cdsLines, QStringLiteral("Line"), id);
}

int Tdm1::LineCount() const
{
    return cdsLines.rowCount();
}

int Tdm1::LineColor(int lineId)
{
    int r = cdsLineGraphic.find(QStringLiteral("idxLineID"), {lineId});
    if (r >= 0)
        return cdsLineGraphic.intValue(r, QStringLiteral("ColorRed")) +
               cdsLineGraphic.intValue(r, QStringLiteral("ColorGreen")) * 256 +
               cdsLineGraphic.intValue(r, QStringLiteral("ColorBlue")) * 65536;
    if (cdsPrefs.isEmpty())
        return 0;
    return cdsPrefs.intValue(0, QStringLiteral("LineColorRed")) +
           cdsPrefs.intValue(0, QStringLiteral("LineColorGreen")) * 256 +
           cdsPrefs.intValue(0, QStringLiteral("LineColorBlue")) * 65536;
}

Result Tdm1::SetLineColor(int lineId, int red, int green, int blue)
{
    const int r = cdsLineGraphic.find(QStringLiteral("idxLineID"), {lineId});
    if (r >= 0) {
        Row row = cdsLineGraphic.row(r);
        cdsLineGraphic.set(row, QStringLiteral("ColorRed"), red);
        cdsLineGraphic.set(row, QStringLiteral("ColorGreen"), green);
        cdsLineGraphic.set(row, QStringLiteral("ColorBlue"), blue);
        cdsLineGraphic.update(r, row);
    } else {
        appendLineGraphic(*this, {lineId, red, green, blue});
    }
    return SaveTableToPTF(projectFile(cdsLineGraphic.fileName()), cdsLineGraphic);
}

ResultOf<int> Tdm1::AddLine(const QString &name)
{
    const ResultOf<int> added =
        addNamedRow(cdsLines, QStringLiteral("idxLineName"), QStringLiteral("Line"), name, QStringLiteral("line"));
    if (!added)
        return added;
    return idIfWritten(cdsLines, added.value, SaveLines());
}

Result Tdm1::RenameLine(const QString &oldName, const QString &newName)
{
    if (!renameRow(cdsLines, QStringLiteral("idxLineName"), QStringLiteral("Line"), oldName, newName))
        return Result::failure();
    return SaveLines();
}

Result Tdm1::DeleteLineByName(const QString &name)
{
    const int id = LineIDByName(name);
    return id >= 0 ? DeleteLine(id) : Result::failure();
}

Result Tdm1::DeleteLine(int id)
{
    // 1. The line on every map: its station rows in the per-map files, then its rows in
    // the tables of all maps (also when there is no map file at all).
    Result result;
    if (fileExists(*this, cdsLineMaps) && !result.take(removeLineFromAllMapFiles(*this, id)))
        return result;
    for (Table *t : {&cdsLineMapLineTextVisible, &cdsLineMapLineTextColor, &cdsLineMapLineTextOffset,
                     &cdsLineMapLineConnections, &cdsLineMapLineSections, &cdsLineMapLines})
        if (!result.take(deleteLineRows(*t, id)))
            return result;
    // Its edges, which hold the shape of the network the maps are drawn from.
    if (cdsLineEdges.removeIf(intEquals(QStringLiteral("LineID"), id)) > 0 && !result.take(saveLineEdges()))
        return result;

    // 2. The line and its station sequence. A failed write of lines.ptf stops here, so the
    // line does not come back on the next opening without its stations.
    const int r = cdsLines.find(QStringLiteral("idxID"), {id});
    if (r < 0)
        return result.fail();
    cdsLines.removeRow(r);
    if (!result.take(SaveLines()))
        return result;
    if (cdsLineStations.removeIf(intEquals(QStringLiteral("LineID"), id)) > 0) {
        cdsLineStations.setSortOrder(QStringLiteral("idxLineStations"));
        if (!result.take(SaveTableToPTF(projectFile(cdsLineStations.fileName()), cdsLineStations)))
            return result;
    }

    // 3. Its own colour.
    if (cdsLineGraphic.removeIf(intEquals(QStringLiteral("LineID"), id)) > 0)
        result.take(saveLineGraphic());
    return result;
}

Result Tdm1::SaveLines()
{
    return purgeNamelessAndSave(cdsLines, QStringLiteral("Line"), projectFile(cdsLines.fileName()));
}

Result Tdm1::ReplaceLineStations(int lineId, const QStringList &stationNames)
{
    // Resolve every name first: an unknown name would be stored as station -1.
    QList<int> ids;
    for (const QString &name : stationNames) {
        const int id = StationIDByName(name);
        if (id < 0)
            return Result::failure();
        ids.append(id);
    }
    cdsLineStations.removeIf(intEquals(QStringLiteral("LineID"), lineId));
    for (int i = 0; i < ids.size(); ++i)
        appendLineStation(*this, {lineId, i + 1, ids[i]});
    cdsLineStations.setSortOrder(QStringLiteral("idxLineStations"));
    return SaveTableToPTF(projectFile(cdsLineStations.fileName()), cdsLineStations);
}

Result Tdm1::RemoveLineStationsFromMaps(int lineId)
{
    if (!fileExists(*this, cdsLineMaps))
        return Result::success();
    return removeLineFromAllMapFiles(*this, lineId);
}

Result Tdm1::PruneLineFromMaps(int lineId, const QStringList &stationNames)
{
    QSet<int> kept;
    for (const QString &name : stationNames)
        kept.insert(StationIDByName(name));

    Result result;
    if (fileExists(*this, cdsLineMaps) && !result.take(loadLineMaps()))
        return result;
    if (fileExists(*this, cdsLineMapLines)) {
        if (!result.take(loadLineMapLines()))
            return result;
    } else {
        cdsLineMapLines.clear();
    }

    cdsLineMapLines.setSortOrder(QStringLiteral("idxMapLine"));
    QList<int> maps;
    for (int r : cdsLineMapLines.rowsWhere(intEquals(QStringLiteral("LineID"), lineId)))
        maps.append(cdsLineMapLines.intValue(r, QStringLiteral("LineMapID")));

    const auto prefsDropped = [&](const Table &t, int r) {
        return t.intValue(r, QStringLiteral("LineID")) == lineId && t.intValue(r, QStringLiteral("IDType")) == 0 &&
               !kept.contains(t.intValue(r, QStringLiteral("IDValue")));
    };
    const auto stationDropped = [&](const Table &t, int r) {
        return t.intValue(r, QStringLiteral("LineID")) == lineId &&
               !kept.contains(t.intValue(r, QStringLiteral("StationID")));
    };
    for (int m : maps) {
        if (!result.take(pruneMapFile(*this, m, cdsLineMapIndividualStationPrefs, prefsDropped, {},
                                      &Tdm1::LoadLineMapStationPrefs, &Tdm1::saveLineMapStationPrefs)) ||
            !result.take(pruneMapFile(*this, m, cdsLineMapStations, stationDropped, QStringLiteral("idxLineStation"),
                                      &Tdm1::LoadLineMapStations, &Tdm1::saveLineMapStations)))
            return result;
    }
    return result;
}

// --- line maps -----------------------------------------------------------------------------

int Tdm1::LineMapIDByName(const QString &name)
{
    return idByName(cdsLineMaps, QStringLiteral("idxMapName"), name);
}

ResultOf<int> Tdm1::AddLineMap(const QString &name)
{
    // The manager checks the name against the other maps before it adds one.
    const int id = nextId(cdsLineMaps);
    if (id == kNoFreeId)
        return Result::failure(Failure::Full, noFreeIdMessage(QStringLiteral("line map")));
    if (!appendLineMap(*this, {id, name}))
        return Result::failure(Failure::Input);
    return idIfWritten(cdsLineMaps, id, SaveTableToPTF(projectFile(cdsLineMaps.fileName()), cdsLineMaps));
}

Result Tdm1::RenameLineMap(const QString &oldName, const QString &newName)
{
    if (!renameRow(cdsLineMaps, QStringLiteral("idxMapName"), QStringLiteral("Name"), oldName, newName))
        return Result::failure();
    return SaveTableToPTF(projectFile(cdsLineMaps.fileName()), cdsLineMaps);
}

Result Tdm1::DeleteLineMap(int id)
{
    // 1. The map's own files; a missing one counts as deleted.
    for (const Table *t :
         {&cdsLineMapIndividualMultiStationPrefs, &cdsLineMapIndividualStationPrefs, &cdsLineMapStations}) {
        QFile file(projectFile(t->fileNameFor(id)));
        if (file.exists() && !file.remove())
            return Result::failedBecause(file.errorString());
    }

    // 2. Its rows in the tables of all maps. A table without a file counts as empty and is
    // written only if it held rows of the map all the same.
    Result result;
    const auto ofMap = intEquals(QStringLiteral("LineMapID"), id);
    for (Table *t : {&cdsLineMapLineConnections, &cdsLineMapLineSections, &cdsLineMapLineTextVisible,
                     &cdsLineMapLineTextColor, &cdsLineMapLineTextOffset, &cdsLineMapLines}) {
        const bool hasFile = fileExists(*this, *t);
        if (t->removeIf(ofMap) > 0 || hasFile) {
            if (!result.take(mapWideSaver(*this, *t)()))
                return result;
        }
    }

    // 3. The preference record; a map without one has nothing to delete here.
    if (cdsLineMapPrefs.removeIf(ofMap) > 0 && !result.take(saveLineMapPrefs()))
        return result;

    // 4. The map.
    const int r = cdsLineMaps.find(QStringLiteral("idxID"), {id});
    if (r < 0)
        return result.fail();
    const Row map = cdsLineMaps.row(r);
    cdsLineMaps.removeRow(r);
    // Still in its file, the map stays in the table, to be deleted again.
    if (!result.take(saveLineMaps()))
        cdsLineMaps.append(map);
    return result;
}

// --- row deletes of the line-map tables -------------------------------------------------------

Result Tdm1::deleteLineMapRows(Table &table, int lineMapId)
{
    return removeRowsAndSave(*this, table, {QStringLiteral("LineMapID")},
                             intEquals(QStringLiteral("LineMapID"), lineMapId));
}

Result Tdm1::deleteMapLineRows(Table &table, int lineMapId, int lineId)
{
    return removeRowsAndSave(
        *this, table, {QStringLiteral("LineMapID"), QStringLiteral("LineID")},
        Table::fieldEquals({{QStringLiteral("LineMapID"), lineMapId}, {QStringLiteral("LineID"), lineId}}));
}

Result Tdm1::deleteLineRows(Table &table, int lineId)
{
    return removeRowsAndSave(*this, table, {QStringLiteral("LineID")}, intEquals(QStringLiteral("LineID"), lineId));
}

} // namespace corvetta
