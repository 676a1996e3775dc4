/*
 * Resolves where a station's name text sits on a line map and groups a map's station rows by
 * station. StationTextPrefsLookup is built from a station-prefs table, either the project's or a
 * map's own rows, and from the map's line-section rows. It keys individual prefs by packed 64-bit
 * keys and section degrees by line and section. resolve lays the most specific individual row over
 * the map's default for the section's orientation class. stationRowsByStation yields rows sorted
 * by station, which classifyStations needs because it groups only adjacent rows.
 */
#include "linemap/geometry/geometry.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <algorithm>

namespace corvetta {

// Packs line, ID type (0 station, 1 section, 2 orientation class, as resolve uses them) and value:
// line from bit 34, type in bits 32–33, value in the low 32 bits; e.g. key(5, 1, 7) = (5 << 34) ^
// (1 << 32) ^ 7.
quint64 StationTextPrefsLookup::key(int lineId, int type, int value)
{
    return (quint64(quint32(lineId)) << 34) ^ (quint64(quint32(type) & 3u) << 32) ^ quint64(quint32(value));
}

// Line in the high 32 bits and section in the low 32 bits; clearSectionDegrees matches a line
// through key >> 32.
quint64 StationTextPrefsLookup::sectionKey(int lineId, int sectionId)
{
    return (quint64(quint32(lineId)) << 32) | quint64(quint32(sectionId));
}

StationTextPrefsLookup::StationTextPrefsLookup(const Tdm1 &dm, int lineMapId)
    : StationTextPrefsLookup(dm, lineMapId, dm.cdsLineMapIndividualStationPrefs)
{
}

StationTextPrefsLookup::StationTextPrefsLookup(const Tdm1 &dm, const MapRows &rows)
    : StationTextPrefsLookup(dm, rows.lineMapId(), rows.stationPrefs)
{
}

StationTextPrefsLookup::StationTextPrefsLookup(const Tdm1 &dm, int lineMapId, const Table &stationPrefs)
{
    setStationPrefs(stationPrefs);
    readSections(dm, lineMapId);
}

void StationTextPrefsLookup::setStationPrefs(const Table &sp)
{
    m_individual.clear();
    m_individual.reserve(sp.rowCount());
    for (const LineMapStationPrefsRow &row : readRows<LineMapStationPrefsRow>(sp)) {
        // Types outside 0..2 have no place in the key's two type bits and are dropped.
        if (row.IDType < 0 || row.IDType > 2)
            continue;
        const quint64 k = key(row.LineID, row.IDType, row.IDValue);
        if (m_individual.contains(k))
            continue; // the first row of a key wins, as a search would find it
        TStationDirectionPrefs p;
        p.Position = quint8(row.Position);
        p.OffsetX = clampMapValue(row.OffsetX);
        p.OffsetY = clampMapValue(row.OffsetY);
        p.TextDirection = quint8(row.TextDirection);
        p.Rotation = clampTextAngle(row.Rotation);
        m_individual.insert(k, p);
    }
}

void StationTextPrefsLookup::readSections(const Tdm1 &dm, int lineMapId)
{
    using S = LineMapLineSectionRow;
    for (const S &row : readRows<S>(dm.cdsLineMapLineSections, {{&S::LineMapID, lineMapId}})) {
        const quint64 k = sectionKey(row.LineID, row.SectionID);
        // As with prefs, only this map's sections are read, and the first row of a line and
        // section keeps its degree.
        if (!m_degrees.contains(k))
            m_degrees.insert(k, row.Degree);
    }
}

void StationTextPrefsLookup::clearSectionDegrees(int lineId)
{
    m_degrees.removeIf([lineId](const QHash<quint64, int>::iterator &it) { return int(it.key() >> 32) == lineId; });
}

void StationTextPrefsLookup::setSectionDegree(int lineId, int sectionId, TDirection degree)
{
    m_degrees.insert(sectionKey(lineId, sectionId), degree);
}

TDirection StationTextPrefsLookup::sectionDegree(int lineId, int sectionId) const
{
    // An unknown section gives kNoDirection, which resolve still hands to OrientationOf to pick
    // the default class.
    return m_degrees.value(sectionKey(lineId, sectionId), kNoDirection);
}

TStationTextPrefs StationTextPrefsLookup::resolve(const TLineMapPrefs &prefs, int lineId, int stationId, int sectionId,
                                                  bool withStationRow) const
{
    TStationTextPrefs out;
    out.LineDegree = sectionDegree(lineId, sectionId);
    const TAlignment cls = OrientationOf(out.LineDegree);
    // Starts from the map's default for the orientation class, then takes the first individual row
    // found, from most to least specific: station, section, class. With withStationRow false the
    // station row is passed over, so a section or class row applies instead.
    TStationDirectionPrefs p = prefs.aStationDirectionPrefs[cls];
    for (const quint64 k : {key(lineId, 0, stationId), key(lineId, 1, sectionId), key(lineId, 2, int(cls))}) {
        if (!withStationRow && k == key(lineId, 0, stationId))
            continue;
        const auto it = m_individual.constFind(k);
        if (it != m_individual.constEnd()) {
            p = *it;
            break;
        }
    }
    out.Position = p.Position;
    out.OffsetX = p.OffsetX;
    out.OffsetY = p.OffsetY;
    out.TextDirection = p.TextDirection;
    out.Rotation = p.Rotation;
    return out;
}

namespace {

TStationTextPrefs resolveWith(const Tdm1 &dm, const StationTextPrefsLookup &lookup, const TLineMapPrefs &prefs,
                              int lineId, int stationId, int sectionId, int x, int y)
{
    TStationTextPrefs out = lookup.resolve(prefs, lineId, stationId, sectionId);
    out.X = x;
    out.Y = y;
    // Text keeps its default when no station has this ID.
    if (const auto station = findRow<StationNameRow>(dm.cdsStations, {{&StationNameRow::ID, stationId}}))
        out.Text = station->Station;
    return out;
}

} // namespace

TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y)
{
    // Builds a new lookup on each call, so the whole prefs table and the map's sections are read
    // again every time.
    return resolveWith(dm, StationTextPrefsLookup(dm, lineMapId), prefs, lineId, stationId, sectionId, x, y);
}

TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, const MapRows &rows, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y)
{
    return resolveWith(dm, StationTextPrefsLookup(dm, rows), prefs, lineId, stationId, sectionId, x, y);
}

bool pointLooksSingle(const TLineMapPrefs &prefs)
{
    return prefs.MultiStationRoundSelfPos && prefs.MultiStationTextInheritSelfPos;
}

bool positionIsFarSide(TAlignment cls, int position)
{
    // For the WE class only BELOW and BELOW_ABOVE count as the far side; for any other class every
    // position but ABOVE does.
    if (cls == WE)
        return position == BELOW || position == BELOW_ABOVE;
    return position != ABOVE;
}

QList<StationRow> stationRowsByStation(const Tdm1 &dm, int skipLineId)
{
    return stationRowsByStation(dm.cdsLineMapStations, skipLineId);
}

QList<StationRow> stationRowsByStation(const MapRows &rows, int skipLineId)
{
    return stationRowsByStation(rows.stations, skipLineId);
}

QList<StationRow> stationRowsByStation(const Table &t, int skipLineId)
{
    QList<StationRow> rows;
    rows.reserve(t.rowCount());
    const RowReader<LineMapStationRow> read(t);
    for (int r = 0; r < t.rowCount(); ++r) {
        const LineMapStationRow s = read(r);
        // A negative skipLineId keeps the rows of every line.
        if (skipLineId >= 0 && s.LineID == skipLineId)
            continue;
        rows.append({s.LineID, s.LineSectionID, s.StationID, s.XPos, s.YPos});
    }
    // Sorts by station, then by line. The stable sort keeps file order among rows with the same
    // station and line, and it puts each station's rows side by side.
    std::stable_sort(rows.begin(), rows.end(), [](const StationRow &a, const StationRow &b) {
        return a.StationID != b.StationID ? a.StationID < b.StationID : a.LineID < b.LineID;
    });
    return rows;
}

QList<StationGroup> classifyStations(const QList<StationRow> &rows, const TLineMapPrefs &prefs,
                                     const StationTextPrefsLookup &lookup)
{
    QList<StationGroup> groups;
    const auto degreeOf = [&lookup](int line, int section) { return lookup.sectionDegree(line, section); };
    // Each pass takes the range [i, j) of rows with one StationID. Unsorted input would split one
    // station into several groups, and empty input gives no groups.
    for (int i = 0; i < rows.size();) {
        int j = i + 1;
        while (j < rows.size() && rows.at(j).StationID == rows.at(i).StationID)
            ++j;
        groups.append(classifyStationGroup(rows, i, j - i, prefs, degreeOf));
        i = j;
    }
    return groups;
}

} // namespace corvetta
