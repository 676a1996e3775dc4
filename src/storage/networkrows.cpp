/*
 * Adds one typed row to the matching Tdm1 table through appendRow, and reads station positions and
 * line edges as typed lists. The appends leave saving the file to the caller.
 */
#include "storage/networkrows.h"

#include "storage/tdm1.h"

namespace corvetta {

bool appendStation(Tdm1 &dm, const StationNameRow &r)
{
    return appendRow(dm.cdsStations, r);
}

bool appendLine(Tdm1 &dm, const LineNameRow &r)
{
    return appendRow(dm.cdsLines, r);
}

bool appendLineStation(Tdm1 &dm, const LineStationRow &r)
{
    return appendRow(dm.cdsLineStations, r);
}

bool appendLineGraphic(Tdm1 &dm, const LineGraphicRow &r)
{
    return appendRow(dm.cdsLineGraphic, r);
}

bool appendLineMap(Tdm1 &dm, const LineMapNameRow &r)
{
    return appendRow(dm.cdsLineMaps, r);
}

bool appendNewStation(Tdm1 &dm, int stationId)
{
    // Recall list rows carry only a StationID, so the value is appended directly without a row
    // struct.
    return dm.cdsNewStations.appendValues({{QStringLiteral("StationID"), stationId}});
}

bool appendStationPosition(Tdm1 &dm, const StationPositionRow &r)
{
    return appendRow(dm.cdsStationPositions, r);
}

bool appendLineEdge(Tdm1 &dm, const LineEdgeRow &r)
{
    return appendRow(dm.cdsLineEdges, r);
}

QList<StationPositionRow> stationPositions(const Tdm1 &dm)
{
    // The readers sort a local Table copy, so a const dm can still be read in index order.
    Table t = dm.cdsStationPositions;
    t.setSortOrder(QStringLiteral("idxStationID"));
    return readRows<StationPositionRow>(t);
}

QList<LineEdgeRow> lineEdges(const Tdm1 &dm)
{
    Table t = dm.cdsLineEdges;
    // idxEdge sets the order of the returned edges.
    t.setSortOrder(QStringLiteral("idxEdge"));
    return readRows<LineEdgeRow>(t);
}

} // namespace corvetta
