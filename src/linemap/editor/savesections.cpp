#include "linemap/editor/savesections.h"

#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/ptf.h"
#include "storage/savefile.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <climits>

namespace corvetta {

namespace {

QString loadMessage(const QString &path)
{
    return QCoreApplication::translate("MapEditor", "Error loading the file %1!").arg(QDir::toNativeSeparators(path));
}

QString saveMessage(const QString &path)
{
    return QCoreApplication::translate("MapEditor", "Error saving the file %1").arg(QDir::toNativeSeparators(path));
}

// Reads a table file into `table` without a message: an absent file gives an empty table, a
// file that cannot be read leaves the table as it was, and so does a file whose folder is gone
// (moved, unmounted): that says nothing of its rows. A table whose last write failed keeps its
// rows: they are newer than its file, and the save writes them.
bool readQuietly(const QString &path, Table &table)
{
    if (table.hasUnwrittenRows())
        return true;
    Table fresh(table.name(), table.fields(), table.sortOrders());
    fresh.setSortOrder(table.sortOrder());
    const QFileInfo file(path);
    if (!file.dir().exists() || (file.exists() && !LoadTableFromPTF(path, fresh)))
        return false;
    table = std::move(fresh);
    return true;
}

} // namespace

Result reloadMapTable(Tdm1 &dm, Table &table, const QString &prefix, int lineMapId)
{
    const QString path = dm.projectFile(Tdm1::perMapFileName(prefix, lineMapId));
    if (readQuietly(path, table))
        return Result::success();
    return Result::failure(loadMessage(path));
}

namespace {

class LineSaver {
public:
    LineSaver(Tdm1 &dm, MapRows &rows, int mapId, LineEditState &state, ResultOf<SavedLine> &result)
        : m_dm(dm), m_rows(rows), m_mapId(mapId), m_lineId(state.AktLineID), m_state(state), m_result(result)
    {
    }

    void run()
    {
        if (m_state.AktLineSections.isEmpty()) {
            removeLine();
            return;
        }
        if (!writeLineRecord())
            return;
        m_targets = normaliseSections(m_state.AktLineSections);
        if (m_state.LineSectionsDeleted) {
            removeMapRows<LineMapStationRow>(m_rows.stations, m_dm.cdsLineMapStations.fileName(),
                                             &MapRows::saveStations, placedRows());
            removeMapRows<LineMapStationPrefsRow>(m_rows.stationPrefs, m_dm.cdsLineMapIndividualStationPrefs.fileName(),
                                                  &MapRows::saveStationPrefs);
        } else {
            carryStations();
            carryStationTextRows();
        }
        updateEndText();
        if (writeSections())
            writeConnections();
        rebase();
    }

private:
    QString file(const Table &table) const { return m_dm.projectFile(table.fileName()); }
    QString mapFile(const QString &prefix) const { return m_dm.projectFile(Tdm1::perMapFileName(prefix, m_mapId)); }

    // Records a write; a failure of a table that stops the save is marked as the stopping one.
    bool wrote(const Result &written, const QString &path, bool stops = false)
    {
        // A write that succeeded may still report something: the project header that could
        // not be written.
        if (m_result.take(written, saveMessage(path))) {
            m_result.value.written.append(path);
            return true;
        }
        if (stops && m_result.value.stoppedAt.isEmpty())
            m_result.value.stoppedAt = path;
        return false;
    }

    bool reload(Table &table, const QString &prefix)
    {
        // A file that cannot be read is told; the save goes on.
        const Result reloaded = reloadMapTable(m_dm, table, prefix, m_mapId);
        m_result.messages += reloaded.messages;
        return reloaded.ok;
    }

    template <class R> Where<R> ofMapLine() const { return {{&R::LineMapID, m_mapId}, {&R::LineID, m_lineId}}; }

    // --- 1: the line record ---------------------------------------------------------------
    bool writeLineRecord()
    {
        const LineMapLineRow record{m_mapId,
                                    m_lineId,
                                    m_state.LineDefaultColor,
                                    colorRed(m_state.AktLineColor),
                                    colorGreen(m_state.AktLineColor),
                                    colorBlue(m_state.AktLineColor),
                                    m_state.LineDefaultWidth,
                                    m_state.AktDrawWidth,
                                    m_state.VehicleDefaultColor,
                                    colorRed(m_state.AktVehicleColor),
                                    colorGreen(m_state.AktVehicleColor),
                                    colorBlue(m_state.AktVehicleColor)};
        storeRow(m_dm.cdsLineMapLines, ofMapLine<LineMapLineRow>(), record);
        return wrote(m_dm.saveLineMapLines(), file(m_dm.cdsLineMapLines), true);
    }

    // --- 6: stations -------------------------------------------------------------------------
    void carryStations()
    {
        using S = LineMapStationRow;
        Table &t = m_rows.stations;
        if (!reload(t, m_dm.cdsLineMapStations.fileName()))
            return;
        const QList<TLineSection> &s = m_state.AktLineSections;
        QList<S> kept;
        bool changed = false;
        for (S row : readRows<S>(t, {{&S::LineID, m_lineId}})) {
            bool placed = false;
            for (const SectionTarget &target : m_targets.value(row.LineSectionID)) {
                const qint64 px = qint64(row.XPos) + target.moveX, py = qint64(row.YPos) + target.moveY;
                const TLineSection &on = s[target.index];
                if (px < INT_MIN || px > INT_MAX || py < INT_MIN || py > INT_MAX ||
                    !PointOnSection(on.points(), int(px), int(py), true))
                    continue;
                if (target.moveX != 0 || target.moveY != 0 || row.LineSectionID != target.index + 1) {
                    row.XPos = int(px);
                    row.YPos = int(py);
                    row.LineSectionID = target.index + 1;
                    changed = true;
                }
                kept.append(row);
                placed = true;
                break;
            }
            if (!placed)
                changed = true; // the station's section is gone: so is its place on this line
        }
        // The stations placed with the sections take the place of what the line had there.
        const QList<S> placed = placedRows();
        m_placedTaken = true;
        for (const S &p : placed) {
            kept.removeIf([&](const S &k) { return k.StationID == p.StationID; });
            kept.append(p);
        }
        if (!changed && placed.isEmpty() && !t.hasUnwrittenRows())
            return;
        deleteRows<S>(t, {{&S::LineID, m_lineId}});
        appendRows(t, kept);
        wrote(m_rows.saveStations(m_dm), mapFile(m_dm.cdsLineMapStations.fileName()));
    }

    // The rows of the stations placed with the sections, on the stored sections.
    QList<LineMapStationRow> placedRows() const
    {
        QList<LineMapStationRow> rows;
        for (const PlacedStop &p : m_state.PlacedStops) {
            const int section = sectionOfStop(m_state.AktLineSections, QPoint(p.x, p.y), p.direction);
            if (section < 0)
                continue;
            if (std::any_of(rows.cbegin(), rows.cend(), [&](const auto &r) { return r.StationID == p.stationId; }))
                continue;
            rows.append({m_lineId, section + 1, p.stationId, p.x, p.y});
        }
        return rows;
    }

    // --- 7: station text rows of sections ---------------------------------------------------
    void carryStationTextRows()
    {
        using P = LineMapStationPrefsRow;
        Table &t = m_rows.stationPrefs;
        if (!reload(t, m_dm.cdsLineMapIndividualStationPrefs.fileName()))
            return;
        t.setSortOrder(QStringLiteral("idxLineIDTypeValue"));
        const Where<P> ofSections{{&P::LineID, m_lineId}, {&P::IDType, 1}};
        QList<P> renumbered, copies;
        bool changed = false;
        for (P row : readRows<P>(t, ofSections)) {
            const QList<SectionTarget> targets = m_targets.value(row.IDValue);
            if (targets.isEmpty()) {
                changed = true;
                continue;
            }
            if (row.IDValue != targets.first().index + 1) {
                row.IDValue = targets.first().index + 1;
                changed = true;
            }
            renumbered.append(row);
            // A section split into parts: each part keeps the setting.
            for (int k = 1; k < targets.size(); ++k) {
                P copy = row;
                copy.IDValue = targets[k].index + 1;
                copies.append(copy);
                changed = true;
            }
        }
        if (!changed && !t.hasUnwrittenRows())
            return;
        // One row per section: where two rows now name the same section, the first stays.
        QList<P> rows;
        QSet<int> sections;
        for (const P &row : renumbered + copies) {
            if (sections.contains(row.IDValue))
                continue;
            sections.insert(row.IDValue);
            rows.append(row);
        }
        deleteRows(t, ofSections);
        appendRows(t, rows);
        wrote(m_rows.saveStationPrefs(m_dm), mapFile(m_dm.cdsLineMapIndividualStationPrefs.fileName()));
    }

    // After "Delete all": every row of the line goes from one of the map's own files (and
    // `instead` come in).
    template <class R>
    void removeMapRows(Table &t, const QString &prefix, Result (MapRows::*save)(Tdm1 &), const QList<R> &instead = {})
    {
        if (!reload(t, prefix))
            return;
        deleteRows<R>(t, {{&R::LineID, m_lineId}});
        appendRows(t, instead);
        m_placedTaken = m_placedTaken || !instead.isEmpty();
        wrote((m_rows.*save)(m_dm), mapFile(prefix));
    }

    // --- 8: the text at the line's end -----------------------------------------------------
    void updateEndText()
    {
        const QString path = file(m_dm.cdsLineMapLineTextOffset);
        Table &t = m_dm.cdsLineMapLineTextOffset;
        if (!readQuietly(path, t)) {
            m_result.tell(loadMessage(path));
            return;
        }
        using O = LineMapLineTextOffsetRow;
        const int last = int(m_state.AktLineSections.size());
        const int r = findRowAt<O>(t, {{&O::LineMapID, m_mapId}, {&O::LineID, m_lineId}, {&O::Position, 2}});
        const bool current = r < 0 || readRowAt<O>(t, r).SectionID == last;
        if (current && !t.hasUnwrittenRows())
            return;
        if (!current)
            setColumn(t, r, &O::SectionID, last);
        wrote(m_dm.saveLineMapLineTextOffset(), path);
    }

    // --- 9: sections -------------------------------------------------------------------------
    bool writeSections()
    {
        QList<LineMapLineSectionRow> rows;
        rows.reserve(m_state.AktLineSections.size());
        for (int i = 0; i < m_state.AktLineSections.size(); ++i) {
            TLineSection &s = m_state.AktLineSections[i];
            s.Degree = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
            rows.append({m_mapId, m_lineId, i + 1, s.Group, 0, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
        }
        Table &t = m_dm.cdsLineMapLineSections;
        deleteRows(t, ofMapLine<LineMapLineSectionRow>());
        appendRows(t, rows);
        return wrote(m_dm.saveLineMapLineSections(), file(t), true);
    }

    // --- 10: connection points ---------------------------------------------------------------
    void writeConnections()
    {
        QList<LineMapLineConnectionRow> rows;
        for (const TLineConnection &c : connectionRowsOf(m_state.AktLineSections))
            rows.append({m_mapId, m_lineId, c.X, c.Y, c.Section, c.Group, c.Ending});
        Table &t = m_dm.cdsLineMapLineConnections;
        deleteRows(t, ofMapLine<LineMapLineConnectionRow>());
        appendRows(t, rows);
        wrote(m_dm.saveLineMapLineConnections(), file(t), true);
    }

    // The working copy now stands for what was written: saving it again writes the same.
    void rebase()
    {
        for (int i = 0; i < m_state.AktLineSections.size(); ++i) {
            TLineSection &s = m_state.AktLineSections[i];
            s.OldSectionID = i + 1;
            s.OldGroupID = s.Group;
            s.MoveX = s.MoveY = 0;
            s.Changes = 0;
        }
        m_state.aLineConnections = connectionRowsOf(m_state.AktLineSections);
        m_state.ModifyMoveSections.clear();
        // The placed stations are rows of the map now (or rows waiting to be written); when
        // the rows could not be read, they wait for the next save.
        if (m_placedTaken)
            m_state.PlacedStops.clear();
    }

    // --- a line without sections --------------------------------------------------------------
    void removeLine()
    {
        removeMapRows<LineMapStationPrefsRow>(m_rows.stationPrefs, m_dm.cdsLineMapIndividualStationPrefs.fileName(),
                                              &MapRows::saveStationPrefs);
        removeMapRows<LineMapStationRow>(m_rows.stations, m_dm.cdsLineMapStations.fileName(), &MapRows::saveStations);
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLineTextVisible, m_mapId, m_lineId),
              file(m_dm.cdsLineMapLineTextVisible));
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLineTextColor, m_mapId, m_lineId),
              file(m_dm.cdsLineMapLineTextColor));
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLineTextOffset, m_mapId, m_lineId),
              file(m_dm.cdsLineMapLineTextOffset));
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLines, m_mapId, m_lineId), file(m_dm.cdsLineMapLines), true);
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLineSections, m_mapId, m_lineId), file(m_dm.cdsLineMapLineSections),
              true);
        wrote(m_dm.deleteMapLineRows(m_dm.cdsLineMapLineConnections, m_mapId, m_lineId),
              file(m_dm.cdsLineMapLineConnections), true);
        m_state.aLineConnections.clear();
    }

    Tdm1 &m_dm;
    MapRows &m_rows;
    int m_mapId;
    int m_lineId;
    LineEditState &m_state;
    ResultOf<SavedLine> &m_result;
    QHash<int, QList<SectionTarget>> m_targets; // old SectionID → where it went
    bool m_placedTaken = false;                 // the placed stations are in the rows
};

} // namespace

ResultOf<SavedLine> saveLineSections(Tdm1 &dm, MapRows &rows, int lineMapId, LineEditState &state)
{
    ResultOf<SavedLine> result;
    // The stations are placed on the sections: their files change together or not at all.
    const SaveTogether together(dm.state.projectDirectory);
    LineSaver(dm, rows, lineMapId, state, result).run();
    return result;
}

} // namespace corvetta
