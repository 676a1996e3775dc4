#include "linemap/geometry/geometry.h"
#include "storage/tdm1.h"

#include <algorithm>

namespace corvetta {

namespace {

int fieldOf(const Table &t, const char *name)
{
    return t.fieldIndex(QString::fromLatin1(name));
}

int intAt(const Table &t, int row, int field)
{
    return field < 0 ? 0 : t.value(row, field).toInt();
}

} // namespace

quint64 StationTextPrefsLookup::key(int lineId, int type, int value)
{
    return (quint64(quint32(lineId)) << 34) ^ (quint64(quint32(type) & 3u) << 32) ^ quint64(quint32(value));
}

quint64 StationTextPrefsLookup::sectionKey(int lineId, int sectionId)
{
    return (quint64(quint32(lineId)) << 32) | quint64(quint32(sectionId));
}

StationTextPrefsLookup::StationTextPrefsLookup(const Tdm1 &dm, int lineMapId)
{
    const Table &sp = dm.cdsLineMapIndividualStationPrefs;
    const int fLine = fieldOf(sp, "LineID"), fType = fieldOf(sp, "IDType"), fValue = fieldOf(sp, "IDValue"),
              fPos = fieldOf(sp, "Position"), fOx = fieldOf(sp, "OffsetX"), fOy = fieldOf(sp, "OffsetY"),
              fDir = fieldOf(sp, "TextDirection"), fRot = fieldOf(sp, "Rotation");
    m_individual.reserve(sp.rowCount());
    for (int r = 0; r < sp.rowCount(); ++r) {
        const int type = intAt(sp, r, fType);
        if (type < 0 || type > 2)
            continue;
        const quint64 k = key(intAt(sp, r, fLine), type, intAt(sp, r, fValue));
        if (m_individual.contains(k))
            continue; // the first row of a key wins, as a search would find it
        TStationDirectionPrefs p;
        p.Position = quint8(intAt(sp, r, fPos));
        p.OffsetX = intAt(sp, r, fOx);
        p.OffsetY = intAt(sp, r, fOy);
        p.TextDirection = quint8(intAt(sp, r, fDir));
        p.Rotation = intAt(sp, r, fRot);
        m_individual.insert(k, p);
    }

    const Table &sec = dm.cdsLineMapLineSections;
    const int fMap = fieldOf(sec, "LineMapID"), fSLine = fieldOf(sec, "LineID"), fSec = fieldOf(sec, "SectionID"),
              fDeg = fieldOf(sec, "Degree");
    for (int r = 0; r < sec.rowCount(); ++r) {
        if (intAt(sec, r, fMap) != lineMapId)
            continue;
        const quint64 k = sectionKey(intAt(sec, r, fSLine), intAt(sec, r, fSec));
        if (!m_degrees.contains(k))
            m_degrees.insert(k, intAt(sec, r, fDeg));
    }
}

TDirection StationTextPrefsLookup::sectionDegree(int lineId, int sectionId) const
{
    return m_degrees.value(sectionKey(lineId, sectionId), kNoDirection);
}

TStationTextPrefs StationTextPrefsLookup::resolve(const TLineMapPrefs &prefs, int lineId, int stationId,
                                                  int sectionId) const
{
    TStationTextPrefs out;
    out.LineDegree = sectionDegree(lineId, sectionId);
    const TAlignment cls = OrientationOf(out.LineDegree);
    TStationDirectionPrefs p = prefs.aStationDirectionPrefs[cls];
    for (const quint64 k : {key(lineId, 0, stationId), key(lineId, 1, sectionId), key(lineId, 2, int(cls))}) {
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

TStationTextPrefs ResolveStationTextPrefs(const Tdm1 &dm, int lineMapId, const TLineMapPrefs &prefs, int lineId,
                                          int stationId, int sectionId, int x, int y)
{
    TStationTextPrefs out = StationTextPrefsLookup(dm, lineMapId).resolve(prefs, lineId, stationId, sectionId);
    out.X = x;
    out.Y = y;
    const Table &st = dm.cdsStations;
    const int fId = fieldOf(st, "ID"), fName = fieldOf(st, "Station");
    for (int r = 0; r < st.rowCount(); ++r)
        if (intAt(st, r, fId) == stationId) {
            out.Text = st.value(r, fName).toString();
            break;
        }
    return out;
}

bool PointLooksSingle(const TLineMapPrefs &prefs)
{
    return prefs.MultiStationRoundSelfPos && prefs.MultiStationTextInheritSelfPos;
}

bool PositionIsFarSide(TAlignment cls, int position)
{
    if (cls == WE)
        return position == BELOW || position == BELOW_ABOVE;
    return position != ABOVE;
}

QList<StationRow> StationRowsByStation(const Tdm1 &dm, int skipLineId)
{
    const Table &t = dm.cdsLineMapStations;
    const int fLine = fieldOf(t, "LineID"), fSec = fieldOf(t, "LineSectionID"), fSt = fieldOf(t, "StationID"),
              fX = fieldOf(t, "XPos"), fY = fieldOf(t, "YPos");
    QList<StationRow> rows;
    rows.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        StationRow s{intAt(t, r, fLine), intAt(t, r, fSec), intAt(t, r, fSt), intAt(t, r, fX), intAt(t, r, fY)};
        if (skipLineId >= 0 && s.LineID == skipLineId)
            continue;
        rows.append(s);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const StationRow &a, const StationRow &b) {
        return a.StationID != b.StationID ? a.StationID < b.StationID : a.LineID < b.LineID;
    });
    return rows;
}

QList<StationGroup> ClassifyStations(const QList<StationRow> &rows, const TLineMapPrefs &prefs,
                                     const StationTextPrefsLookup &lookup)
{
    QList<StationGroup> groups;
    const auto degreeOf = [&lookup](int line, int section) { return lookup.sectionDegree(line, section); };
    for (int i = 0; i < rows.size();) {
        int j = i + 1;
        while (j < rows.size() && rows.at(j).StationID == rows.at(i).StationID)
            ++j;
        groups.append(ClassifyStationGroup(rows, i, j - i, prefs, degreeOf));
        i = j;
    }
    return groups;
}

} // namespace corvetta
