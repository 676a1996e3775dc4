/*
 * Builds a map's private copies of the three per-map tables, then loads and saves them through the
 * data module. Each call passes the table and the map ID that load stored. Until load runs,
 * reloads and saves use map ID -1.
 */
#include "storage/maprows.h"

#include "storage/tdm1.h"

namespace corvetta {

namespace {

Table emptyLike(const Table &t)
{
    // The copy keeps the name, fields, sort orders, file name with its per-ID flag and the current
    // sort order, but none of the rows.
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

Result MapRows::load(Tdm1 &dm, int lineMapId)
{
    // Stored first so that the three reloads read this map's files. All three run even when an
    // earlier one fails, and their results are merged.
    m_lineMapId = lineMapId;
    Result result;
    result.take(reloadStations(dm));
    result.take(reloadStationPrefs(dm));
    result.take(reloadMultiStationPrefs(dm));
    return result;
}

Result MapRows::reloadStations(Tdm1 &dm)
{
    return dm.LoadLineMapStations(m_lineMapId, stations);
}

Result MapRows::reloadStationPrefs(Tdm1 &dm)
{
    return dm.LoadLineMapStationPrefs(m_lineMapId, stationPrefs);
}

Result MapRows::reloadMultiStationPrefs(Tdm1 &dm)
{
    return dm.LoadLineMapMultiStationPrefs(m_lineMapId, multiStationPrefs);
}

Result MapRows::saveStations(Tdm1 &dm)
{
    // The file lists the stations line by line.
    stations.setSortOrder(QStringLiteral("idxLineStation"));
    return dm.saveLineMapStations(m_lineMapId, stations);
}

Result MapRows::saveStationPrefs(Tdm1 &dm)
{
    return dm.saveLineMapStationPrefs(m_lineMapId, stationPrefs);
}

Result MapRows::saveMultiStationPrefs(Tdm1 &dm)
{
    return dm.saveLineMapMultiStationPrefs(m_lineMapId, multiStationPrefs);
}

} // namespace corvetta
