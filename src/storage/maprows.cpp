#include "storage/maprows.h"

#include "storage/tdm1.h"

namespace corvetta {

namespace {

Table emptyLike(const Table &t)
{
    Table copy(t.name(), t.fields(), t.sortOrders());
    copy.setFileName(t.fileName(), t.hasFilePerId());
    copy.setSortOrder(t.sortOrder());
    return copy;
}

} // namespace

MapRows::MapRows(const Tdm1 &dm)
    : stations(emptyLike(dm.cdsLineMapStations)), stationPrefs(emptyLike(dm.cdsLineMapIndividualStationPrefs)),
      multiStationPrefs(emptyLike(dm.cdsLineMapIndividualMultiStationPrefs))
{
}

bool MapRows::load(Tdm1 &dm, int lineMapId)
{
    m_lineMapId = lineMapId;
    const bool a = reloadStations(dm);
    const bool b = reloadStationPrefs(dm);
    const bool c = reloadMultiStationPrefs(dm);
    return a && b && c;
}

bool MapRows::reloadStations(Tdm1 &dm)
{
    return dm.LoadLineMapStations(m_lineMapId, stations);
}

bool MapRows::reloadStationPrefs(Tdm1 &dm)
{
    return dm.LoadLineMapStationPrefs(m_lineMapId, stationPrefs);
}

bool MapRows::reloadMultiStationPrefs(Tdm1 &dm)
{
    return dm.LoadLineMapMultiStationPrefs(m_lineMapId, multiStationPrefs);
}

bool MapRows::saveStations(Tdm1 &dm)
{
    // The file lists the stations line by line.
    stations.setSortOrder(QStringLiteral("idxLineStation"));
    return dm.SaveLineMapStations(m_lineMapId, stations);
}

bool MapRows::saveStationPrefs(Tdm1 &dm)
{
    return dm.SaveLineMapStationPrefs(m_lineMapId, stationPrefs);
}

bool MapRows::saveMultiStationPrefs(Tdm1 &dm)
{
    return dm.SaveLineMapMultiStationPrefs(m_lineMapId, multiStationPrefs);
}

} // namespace corvetta
