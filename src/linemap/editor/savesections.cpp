#include "linemap/editor/savesections.h"

#include "storage/maprows.h"
#include "storage/ptf.h"
#include "storage/tdm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPoint>
#include <QSet>

#include <algorithm>
#include <climits>
#include <deque>
#include <numeric>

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

QPoint startOf(const TLineSection &s)
{
    return {s.StartX, s.StartY};
}

QPoint endOf(const TLineSection &s)
{
    return {s.EndX, s.EndY};
}

quint64 pointKey(QPoint p)
{
    return (quint64(quint32(p.x())) << 32) | quint32(p.y());
}

void reverse(TLineSection &s)
{
    std::swap(s.StartX, s.EndX);
    std::swap(s.StartY, s.EndY);
    s.Degree = oppositeOf(s.Degree);
    s.Changes ^= SC_REVERSE;
}

int endsAt(const TLineSection &s, QPoint p)
{
    return (startOf(s) == p ? 1 : 0) + (endOf(s) == p ? 1 : 0);
}

// --- splitting ---------------------------------------------------------------------------------

// The straight line a section lies on: its direction reduced to the smallest whole step
// (a, b), pointing right or down, and the offset a·y − b·x shared by every point of the line.
struct LineKey {
    qint64 a = 0, b = 0, c = 0;
    bool operator==(const LineKey &o) const { return a == o.a && b == o.b && c == o.c; }
};
size_t qHash(const LineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.a, k.b, k.c);
}

bool directionOf(const TLineSection &s, qint64 &a, qint64 &b)
{
    qint64 dx = qint64(s.EndX) - s.StartX, dy = qint64(s.EndY) - s.StartY;
    if (dx == 0 && dy == 0)
        return false;
    const qint64 g = std::gcd(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    dx /= g;
    dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) {
        dx = -dx;
        dy = -dy;
    }
    a = dx;
    b = dy;
    return true;
}

// The position of a point along a line of direction (a, b).
qint64 along(qint64 a, qint64 b, QPoint p)
{
    return a * p.x() + b * p.y();
}

// The end points strictly inside section s, from its start to its end.
using PointsOnLines = QHash<LineKey, QList<std::pair<qint64, QPoint>>>; // sorted by position

QList<QPoint> pointsInside(const TLineSection &s, const PointsOnLines &lines)
{
    QList<QPoint> inside;
    qint64 a, b;
    if (!directionOf(s, a, b))
        return inside;
    const auto it = lines.constFind({a, b, a * s.StartY - b * s.StartX});
    if (it == lines.constEnd())
        return inside;
    const qint64 t0 = along(a, b, startOf(s)), t1 = along(a, b, endOf(s));
    const qint64 lo = std::min(t0, t1), hi = std::max(t0, t1);
    const auto &onLine = *it;
    auto from = std::upper_bound(onLine.cbegin(), onLine.cend(), lo,
                                 [](qint64 v, const std::pair<qint64, QPoint> &e) { return v < e.first; });
    for (auto i = from; i != onLine.cend() && i->first < hi; ++i)
        inside.append(i->second);
    if (t0 > t1)
        std::reverse(inside.begin(), inside.end());
    return inside;
}

// The end points strictly inside section s when the sections run in too many directions for
// the lines to be indexed (only ever met in a damaged file).
QList<QPoint> pointsInsideByScan(const TLineSection &s, const QList<QPoint> &ends)
{
    QList<std::pair<qint64, QPoint>> found;
    for (const QPoint &p : ends)
        if (PointOnSection(s.points(), p.x(), p.y(), false)) {
            const qint64 dx = qint64(p.x()) - s.StartX, dy = qint64(p.y()) - s.StartY;
            found.append({dx * dx + dy * dy, p});
        }
    std::sort(found.begin(), found.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    QList<QPoint> inside;
    for (const auto &f : found)
        inside.append(f.second);
    return inside;
}

} // namespace

void splitSectionsAtEnds(QList<TLineSection> &sections)
{
    // Every end point where another section may be split. Splitting never makes a new one: a
    // part ends where an end point was, so each section ends up split at every end point strictly
    // inside it, in order from its start, whatever order the end points are met in.
    QList<QPoint> ends;
    QSet<quint64> seen;
    QSet<std::pair<qint64, qint64>> directions;
    for (const TLineSection &s : sections) {
        for (const QPoint p : {startOf(s), endOf(s)})
            if (!seen.contains(pointKey(p))) {
                seen.insert(pointKey(p));
                ends.append(p);
            }
        qint64 a, b;
        if (directionOf(s, a, b))
            directions.insert({a, b});
    }
    const bool indexed = directions.size() <= 8;
    PointsOnLines lines;
    if (indexed) {
        for (const auto &[a, b] : directions)
            for (const QPoint &p : ends)
                lines[{a, b, a * p.y() - b * p.x()}].append({along(a, b, p), p});
        for (auto &onLine : lines)
            std::sort(onLine.begin(), onLine.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
    }

    QList<TLineSection> out;
    out.reserve(sections.size());
    for (const TLineSection &s : sections) {
        const QList<QPoint> cuts = indexed ? pointsInside(s, lines) : pointsInsideByScan(s, ends);
        if (cuts.isEmpty()) {
            out.append(s);
            continue;
        }
        TLineSection part = s;
        part.Changes |= SC_SPLIT;
        QPoint from = startOf(s);
        for (int k = 0; k <= cuts.size(); ++k) {
            const QPoint to = k < cuts.size() ? cuts[k] : endOf(s);
            TLineSection piece = part;
            piece.StartX = from.x();
            piece.StartY = from.y();
            piece.EndX = to.x();
            piece.EndY = to.y();
            piece.Length = sectionLength(piece.points());
            out.append(piece);
            from = to;
        }
    }
    sections = std::move(out);
}

void groupSections(QList<TLineSection> &sections)
{
    const int n = int(sections.size());
    // Which sections end at a point (in list order) and how many section ends meet there;
    // reversing a section changes neither.
    QHash<quint64, QList<int>> sectionsAt;
    QHash<quint64, int> endCount;
    for (int i = 0; i < n; ++i) {
        const QPoint a = startOf(sections[i]), b = endOf(sections[i]);
        sectionsAt[pointKey(a)].append(i);
        if (b != a)
            sectionsAt[pointKey(b)].append(i);
        ++endCount[pointKey(a)];
        ++endCount[pointKey(b)];
    }
    // The sections not yet in a group keep their order, so the first of them with an end at
    // a point is the one a scan of the rest of the list would meet first.
    QList<bool> grouped(n, false);
    const auto firstFreeAt = [&](QPoint p) {
        const auto it = sectionsAt.constFind(pointKey(p));
        if (it == sectionsAt.constEnd())
            return -1;
        for (int i : *it)
            if (!grouped[i])
                return i;
        return -1;
    };
    const auto othersAt = [&](QPoint p, int x, int y) {
        return endCount.value(pointKey(p)) - endsAt(sections[x], p) - endsAt(sections[y], p);
    };

    QList<TLineSection> out;
    out.reserve(n);
    int group = 1;
    for (int next = 0; next < n; ++group) {
        while (next < n && grouped[next])
            ++next;
        if (next >= n)
            break;
        std::deque<int> chain{next};
        grouped[next] = true;
        sections[next].Group = group;
        int first = next, last = next;
        bool ring = false;
        // Forward from the chain's end.
        for (;;) {
            const QPoint p = endOf(sections[last]);
            const int j = firstFreeAt(p);
            if (j < 0)
                break;
            if (endOf(sections[j]) == p)
                reverse(sections[j]);
            if (othersAt(p, last, j) > 0)
                break; // a junction
            sections[j].Group = group;
            grouped[j] = true;
            chain.push_back(j);
            last = j;
            if (startOf(sections[first]) == endOf(sections[last])) {
                ring = true;
                break;
            }
        }
        // Backward from the chain's start.
        while (!ring) {
            const QPoint p = startOf(sections[first]);
            const int j = firstFreeAt(p);
            if (j < 0)
                break;
            if (startOf(sections[j]) == p)
                reverse(sections[j]);
            if (othersAt(p, first, j) > 0)
                break;
            sections[j].Group = group;
            grouped[j] = true;
            chain.push_front(j);
            first = j;
            if (startOf(sections[first]) == endOf(sections[last]))
                break;
        }
        for (int i : chain)
            out.append(sections[i]);
    }
    sections = std::move(out);
}

void mergeSections(QList<TLineSection> &sections, QList<int> *newIndex)
{
    QList<TLineSection> out;
    out.reserve(sections.size());
    if (newIndex)
        newIndex->resize(sections.size());
    for (int p = 0; p < sections.size(); ++p) {
        const TLineSection &s = sections[p];
        if (!out.isEmpty()) {
            TLineSection &prev = out.last();
            if (prev.Group == s.Group && prev.Degree == s.Degree && endOf(prev) == startOf(s)) {
                prev.EndX = s.EndX;
                prev.EndY = s.EndY;
                prev.OldGroupID = s.OldGroupID;
                prev.Changes = s.Changes | SC_MODIFY;
                prev.Length = sectionLength(prev.points());
                if (newIndex)
                    (*newIndex)[p] = int(out.size()) - 1;
                continue;
            }
        }
        out.append(s);
        if (newIndex)
            (*newIndex)[p] = int(out.size()) - 1;
    }
    sections = std::move(out);
}

QList<TLineConnection> connectionRowsOf(const QList<TLineSection> &sections)
{
    const int n = int(sections.size());
    // The section ends at each point in scan order: section by section, start before end.
    QHash<quint64, QList<std::pair<int, bool>>> endsAtPoint;
    for (int i = 0; i < n; ++i) {
        endsAtPoint[pointKey(startOf(sections[i]))].append({i, false});
        endsAtPoint[pointKey(endOf(sections[i]))].append({i, true});
    }
    QList<TLineConnection> rows;
    const auto row = [&](int i, bool ending, QPoint p) {
        rows.append({i + 1, sections[i].Group, ending, p.x(), p.y()});
    };
    QSet<quint64> done;
    for (int i = 0; i < n; ++i) {
        for (const bool ending : {false, true}) {
            const QPoint p = ending ? endOf(sections[i]) : startOf(sections[i]);
            if (done.contains(pointKey(p)))
                continue;
            done.insert(pointKey(p));
            const QList<std::pair<int, bool>> &ends = endsAtPoint[pointKey(p)];
            if (ends.size() >= 3) {
                for (const auto &[section, end] : ends)
                    row(section, end, p);
            } else if (ends.size() == 2 && ends[0] == std::pair(0, false) && ends[1] == std::pair(n - 1, true)) {
                // The closing point of a ring line.
                row(0, false, p);
                row(n - 1, true, p);
            }
        }
    }
    return rows;
}

Result reloadMapTable(Tdm1 &dm, Table &table, const QString &prefix, int lineMapId)
{
    const QString path = dm.projectFile(Tdm1::perMapFileName(prefix, lineMapId));
    if (readQuietly(path, table))
        return Result::success();
    return Result::failure(loadMessage(path));
}

namespace {

// Where the stations and text rows of one stored section go: a section of the saved line and
// the displacement of the part of the old section that became it.
struct Target {
    int index = 0; // list index in the saved line
    int moveX = 0, moveY = 0;
};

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
        normalise();
        if (m_state.LineSectionsDeleted) {
            removeMapRows(m_rows.stations, m_dm.cdsLineMapStations.fileName(), &MapRows::saveStations);
            removeMapRows(m_rows.stationPrefs, m_dm.cdsLineMapIndividualStationPrefs.fileName(),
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

    Table::Predicate ofLine() const { return Table::fieldEquals({{QStringLiteral("LineID"), m_lineId}}); }

    // --- 1: the line record ---------------------------------------------------------------
    bool writeLineRecord()
    {
        Table &t = m_dm.cdsLineMapLines;
        const int r = t.findIf(
            Table::fieldEquals({{QStringLiteral("LineMapID"), m_mapId}, {QStringLiteral("LineID"), m_lineId}}));
        Row row = r >= 0 ? t.row(r) : t.newRow();
        const auto set = [&](const char *field, const QVariant &v) { t.set(row, QLatin1String(field), v); };
        set("LineMapID", m_mapId);
        set("LineID", m_lineId);
        set("DefaultColor", m_state.LineDefaultColor);
        set("ColorRed", colorRed(m_state.AktLineColor));
        set("ColorGreen", colorGreen(m_state.AktLineColor));
        set("ColorBlue", colorBlue(m_state.AktLineColor));
        set("DefaultWidth", m_state.LineDefaultWidth);
        set("DrawWidth", m_state.AktDrawWidth);
        set("VehicleDefaultColor", m_state.VehicleDefaultColor);
        set("VehicleColorRed", colorRed(m_state.AktVehicleColor));
        set("VehicleColorGreen", colorGreen(m_state.AktVehicleColor));
        set("VehicleColorBlue", colorBlue(m_state.AktVehicleColor));
        if (r >= 0)
            t.update(r, row);
        else
            t.append(row);
        return wrote(m_dm.saveLineMapLines(), file(m_dm.cdsLineMapLines), true);
    }

    // --- 2 to 5: the stored form and where the old sections went -------------------------
    void normalise()
    {
        QList<TLineSection> &s = m_state.AktLineSections;
        // The direction is taken from the end points, whatever a damaged file said.
        for (TLineSection &t : s)
            t.updateMeasures();
        splitSectionsAtEnds(s);
        groupSections(s);
        for (int i = 0; i < s.size(); ++i)
            if (s[i].OldSectionID > 0)
                m_targets[s[i].OldSectionID].append({i, s[i].MoveX, s[i].MoveY});
        QList<int> newIndex;
        mergeSections(s, &newIndex);
        for (auto &targets : m_targets) {
            QList<Target> renumbered;
            for (Target t : targets) {
                t.index = newIndex[t.index];
                const bool known = std::any_of(renumbered.cbegin(), renumbered.cend(),
                                               [&](const Target &o) { return o.index == t.index; });
                if (!known)
                    renumbered.append(t);
            }
            targets = renumbered;
        }
    }

    // --- 6: stations -------------------------------------------------------------------------
    void carryStations()
    {
        Table &t = m_rows.stations;
        if (!reload(t, m_dm.cdsLineMapStations.fileName()))
            return;
        const int fLine = t.fieldIndex(QStringLiteral("LineID")), fSec = t.fieldIndex(QStringLiteral("LineSectionID")),
                  fX = t.fieldIndex(QStringLiteral("XPos")), fY = t.fieldIndex(QStringLiteral("YPos"));
        const QList<TLineSection> &s = m_state.AktLineSections;
        QList<Row> kept;
        bool changed = false;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.intAt(r, fLine) != m_lineId)
                continue;
            const int section = t.intAt(r, fSec), x = t.intAt(r, fX), y = t.intAt(r, fY);
            bool placed = false;
            for (const Target &target : m_targets.value(section)) {
                const qint64 px = qint64(x) + target.moveX, py = qint64(y) + target.moveY;
                const TLineSection &on = s[target.index];
                if (px < INT_MIN || px > INT_MAX || py < INT_MIN || py > INT_MAX ||
                    !PointOnSection(on.points(), int(px), int(py), true))
                    continue;
                Row row = t.row(r);
                if (target.moveX != 0 || target.moveY != 0 || section != target.index + 1) {
                    t.set(row, fX, int(px));
                    t.set(row, fY, int(py));
                    t.set(row, fSec, target.index + 1);
                    changed = true;
                }
                kept.append(row);
                placed = true;
                break;
            }
            if (!placed)
                changed = true; // the station's section is gone: so is its place on this line
        }
        if (!changed && !t.hasUnwrittenRows())
            return;
        t.removeIf(ofLine());
        t.appendRows(kept);
        wrote(m_rows.saveStations(m_dm), mapFile(m_dm.cdsLineMapStations.fileName()));
    }

    // --- 7: station text rows of sections ---------------------------------------------------
    void carryStationTextRows()
    {
        Table &t = m_rows.stationPrefs;
        if (!reload(t, m_dm.cdsLineMapIndividualStationPrefs.fileName()))
            return;
        t.setSortOrder(QStringLiteral("idxLineIDTypeValue"));
        const int fLine = t.fieldIndex(QStringLiteral("LineID")), fType = t.fieldIndex(QStringLiteral("IDType")),
                  fValue = t.fieldIndex(QStringLiteral("IDValue"));
        QList<Row> renumbered, copies;
        bool changed = false;
        for (int r = 0; r < t.rowCount(); ++r) {
            if (t.intAt(r, fLine) != m_lineId || t.intAt(r, fType) != 1)
                continue;
            const QList<Target> targets = m_targets.value(t.intAt(r, fValue));
            if (targets.isEmpty()) {
                changed = true;
                continue;
            }
            Row row = t.row(r);
            if (t.intAt(r, fValue) != targets.first().index + 1) {
                t.set(row, fValue, targets.first().index + 1);
                changed = true;
            }
            renumbered.append(row);
            // A section split into parts: each part keeps the setting.
            for (int k = 1; k < targets.size(); ++k) {
                Row copy = row;
                t.set(copy, fValue, targets[k].index + 1);
                copies.append(copy);
                changed = true;
            }
        }
        if (!changed && !t.hasUnwrittenRows())
            return;
        // One row per section: where two rows now name the same section, the first stays.
        QList<Row> rows;
        QSet<int> sections;
        for (const Row &row : renumbered + copies) {
            const int section = row.at(fValue).toInt();
            if (sections.contains(section))
                continue;
            sections.insert(section);
            rows.append(row);
        }
        t.removeIf([&](const Table &tt, int r) { return tt.intAt(r, fLine) == m_lineId && tt.intAt(r, fType) == 1; });
        t.appendRows(rows);
        wrote(m_rows.saveStationPrefs(m_dm), mapFile(m_dm.cdsLineMapIndividualStationPrefs.fileName()));
    }

    // After "Delete all": every row of the line goes from one of the map's own files.
    void removeMapRows(Table &t, const QString &prefix, Result (MapRows::*save)(Tdm1 &))
    {
        if (!reload(t, prefix))
            return;
        t.removeIf(ofLine());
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
        const int last = int(m_state.AktLineSections.size());
        const int r = t.findIf(Table::fieldEquals({{QStringLiteral("LineMapID"), m_mapId},
                                                   {QStringLiteral("LineID"), m_lineId},
                                                   {QStringLiteral("Position"), 2}}));
        const bool current = r < 0 || t.intValue(r, QStringLiteral("SectionID")) == last;
        if (current && !t.hasUnwrittenRows())
            return;
        if (!current)
            t.setValue(r, QStringLiteral("SectionID"), last);
        wrote(m_dm.saveLineMapLineTextOffset(), path);
    }

    // --- 9: sections -------------------------------------------------------------------------
    bool writeSections()
    {
        Table &t = m_dm.cdsLineMapLineSections;
        const auto f = [&](const char *name) { return t.fieldIndex(QLatin1String(name)); };
        const int fMap = f("LineMapID"), fLine = f("LineID"), fId = f("SectionID"), fGroup = f("GroupID"),
                  fDir = f("LineDirection"), fSx = f("StartX"), fSy = f("StartY"), fEx = f("EndX"), fEy = f("EndY"),
                  fDeg = f("Degree");
        t.removeIf(
            [&](const Table &tt, int r) { return tt.intAt(r, fMap) == m_mapId && tt.intAt(r, fLine) == m_lineId; });
        QList<Row> rows;
        rows.reserve(m_state.AktLineSections.size());
        for (int i = 0; i < m_state.AktLineSections.size(); ++i) {
            TLineSection &s = m_state.AktLineSections[i];
            s.Degree = DirectionOf(s.StartX, s.StartY, s.EndX, s.EndY);
            Row row = t.newRow();
            t.set(row, fMap, m_mapId);
            t.set(row, fLine, m_lineId);
            t.set(row, fId, i + 1);
            t.set(row, fGroup, s.Group);
            t.set(row, fDir, 0);
            t.set(row, fSx, s.StartX);
            t.set(row, fSy, s.StartY);
            t.set(row, fEx, s.EndX);
            t.set(row, fEy, s.EndY);
            t.set(row, fDeg, s.Degree);
            rows.append(row);
        }
        t.appendRows(rows);
        return wrote(m_dm.saveLineMapLineSections(), file(m_dm.cdsLineMapLineSections), true);
    }

    // --- 10: connection points ---------------------------------------------------------------
    void writeConnections()
    {
        Table &t = m_dm.cdsLineMapLineConnections;
        const auto f = [&](const char *name) { return t.fieldIndex(QLatin1String(name)); };
        const int fMap = f("LineMapID"), fLine = f("LineID"), fX = f("XPos"), fY = f("YPos"), fSec = f("Section"),
                  fGroup = f("Group"), fEnd = f("Ending");
        t.removeIf(
            [&](const Table &tt, int r) { return tt.intAt(r, fMap) == m_mapId && tt.intAt(r, fLine) == m_lineId; });
        QList<Row> rows;
        for (const TLineConnection &c : connectionRowsOf(m_state.AktLineSections)) {
            Row row = t.newRow();
            t.set(row, fMap, m_mapId);
            t.set(row, fLine, m_lineId);
            t.set(row, fX, c.X);
            t.set(row, fY, c.Y);
            t.set(row, fSec, c.Section);
            t.set(row, fGroup, c.Group);
            t.set(row, fEnd, c.Ending);
            rows.append(row);
        }
        t.appendRows(rows);
        wrote(m_dm.saveLineMapLineConnections(), file(m_dm.cdsLineMapLineConnections), true);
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
    }

    // --- a line without sections --------------------------------------------------------------
    void removeLine()
    {
        removeMapRows(m_rows.stationPrefs, m_dm.cdsLineMapIndividualStationPrefs.fileName(),
                      &MapRows::saveStationPrefs);
        removeMapRows(m_rows.stations, m_dm.cdsLineMapStations.fileName(), &MapRows::saveStations);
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
    QHash<int, QList<Target>> m_targets; // old SectionID → where it went
};

} // namespace

ResultOf<SavedLine> saveLineSections(Tdm1 &dm, MapRows &rows, int lineMapId, LineEditState &state)
{
    ResultOf<SavedLine> result;
    LineSaver(dm, rows, lineMapId, state, result).run();
    return result;
}

} // namespace corvetta
