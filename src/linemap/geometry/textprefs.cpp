#include "linemap/geometry/geometry.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <algorithm>

namespace corvetta {

quint64 StationTextPrefsLookup::key(int lineId, int type, int value)
{
    return (quint64(quint32(lineId)) << 34) ^ (quint64(quint32(type) & 3u) << 32) ^ quint64(quint32(value));
}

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
    const int fLine = sp.fieldIndex(QStringLiteral("LineID")), fType = sp.fieldIndex(QStringLiteral("IDType")),
              fValue = sp.fieldIndex(QStringLiteral("IDValue")), fPos = sp.fieldIndex(QStringLiteral("Position")),
              fOx = sp.fieldIndex(QStringLiteral("OffsetX")), fOy = sp.fieldIndex(QStringLiteral("OffsetY")),
              fDir = sp.fieldIndex(QStringLiteral("TextDirection")), fRot = sp.fieldIndex(QStringLiteral("Rotation"));
    m_individual.reserve(sp.rowCount());
    for (int r = 0; r < sp.rowCount(); ++r) {
        const int type = sp.intAt(r, fType);
        if (type < 0 || type > 2)
            continue;
        const quint64 k = key(sp.intAt(r, fLine), type, sp.intAt(r, fValue));
        if (m_individual.contains(k))
            continue; // the first row of a key wins, as a search would find it
        TStationDirectionPrefs p;
        p.Position = quint8(sp.intAt(r, fPos));
        p.OffsetX = clampMapValue(sp.intAt(r, fOx));
        p.OffsetY = clampMapValue(sp.intAt(r, fOy));
        p.TextDirection = quint8(sp.intAt(r, fDir));
        p.Rotation = clampTextAngle(sp.intAt(r, fRot));
        m_individual.insert(k, p);
    }
}

void StationTextPrefsLookup::readSections(const Tdm1 &dm, int lineMapId)
{
    const Table &sec = dm.cdsLineMapLineSections;
    const int fMap = sec.fieldIndex(QStringLiteral("LineMapID")), fSLine = sec.fieldIndex(QStringLiteral("LineID")),
              fSec = sec.fieldIndex(QStringLiteral("SectionID")), fDeg = sec.fieldIndex(QStringLiteral("Degree"));
    for (int r = 0; r < sec.rowCount(); ++r) {
        if (sec.intAt(r, fMap) != lineMapId)
            continue;
        const quint64 k = sectionKey(sec.intAt(r, fSLine), sec.intAt(r, fSec));
        if (!m_degrees.contains(k))
            m_degrees.insert(k, sec.intAt(r, fDeg));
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
    return m_degrees.value(sectionKey(lineId, sectionId), kNoDirection);
}

TStationTextPrefs StationTextPrefsLookup::resolve(const TLineMapPrefs &prefs, int lineId, int stationId, int sectionId,
                                                  bool withStationRow) const
{
    TStationTextPrefs out;
    out.LineDegree = sectionDegree(lineId, sectionId);
    const TAlignment cls = OrientationOf(out.LineDegree);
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
    const Table &st = dm.cdsStations;
    const int fId = st.fieldIndex(QStringLiteral("ID")), fName = st.fieldIndex(QStringLiteral("Station"));
    for (int r = 0; r < st.rowCount(); ++r)
        if (st.intAt(r, fId) == stationId) {
            out.Text = st.value(r, fName).toString();
            break;
        }
    return out;
}

} // namespace

TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y)
{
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
    const int fLine = t.fieldIndex(QStringLiteral("LineID")), fSec = t.fieldIndex(QStringLiteral("LineSectionID")),
              fSt = t.fieldIndex(QStringLiteral("StationID")), fX = t.fieldIndex(QStringLiteral("XPos")),
              fY = t.fieldIndex(QStringLiteral("YPos"));
    QList<StationRow> rows;
    rows.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        StationRow s{t.intAt(r, fLine), t.intAt(r, fSec), t.intAt(r, fSt), t.intAt(r, fX), t.intAt(r, fY)};
        if (skipLineId >= 0 && s.LineID == skipLineId)
            continue;
        rows.append(s);
    }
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
