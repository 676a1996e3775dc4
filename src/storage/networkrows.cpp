#include "storage/networkrows.h"

#include "storage/tdm1.h"

namespace corvetta {

bool appendStation(Tdm1 &dm, const StationNameRow &r)
{
    return dm.cdsStations.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Station"), r.Station}});
}

bool appendLine(Tdm1 &dm, const LineNameRow &r)
{
    return dm.cdsLines.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Line"), r.Line}});
}

bool appendLineStation(Tdm1 &dm, const LineStationRow &r)
{
    return dm.cdsLineStations.appendValues({{QStringLiteral("LineID"), r.LineID},
                                            {QStringLiteral("LineStationNumber"), r.LineStationNumber},
                                            {QStringLiteral("StationID"), r.StationID}});
}

bool appendLineGraphic(Tdm1 &dm, const LineGraphicRow &r)
{
    return dm.cdsLineGraphic.appendValues({{QStringLiteral("LineID"), r.LineID},
                                           {QStringLiteral("ColorRed"), r.ColorRed},
                                           {QStringLiteral("ColorGreen"), r.ColorGreen},
                                           {QStringLiteral("ColorBlue"), r.ColorBlue}});
}

bool appendLineMap(Tdm1 &dm, const LineMapNameRow &r)
{
    return dm.cdsLineMaps.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Name"), r.Name}});
}

bool appendNewStation(Tdm1 &dm, int stationId)
{
    return dm.cdsNewStations.appendValues({{QStringLiteral("StationID"), stationId}});
}

bool appendStationPosition(Tdm1 &dm, const StationPositionRow &r)
{
    return dm.cdsStationPositions.appendValues({{QStringLiteral("StationID"), r.StationID},
                                                {QStringLiteral("Longitude"), r.Longitude},
                                                {QStringLiteral("Latitude"), r.Latitude}});
}

bool appendLineEdge(Tdm1 &dm, const LineEdgeRow &r)
{
    return dm.cdsLineEdges.appendValues({{QStringLiteral("LineID"), r.LineID},
                                         {QStringLiteral("FromStationID"), r.FromStationID},
                                         {QStringLiteral("ToStationID"), r.ToStationID}});
}

QList<StationPositionRow> stationPositions(const Tdm1 &dm)
{
    Table t = dm.cdsStationPositions;
    t.setSortOrder(QStringLiteral("idxStationID"));
    const int station = t.fieldIndex(QStringLiteral("StationID"));
    const int lon = t.fieldIndex(QStringLiteral("Longitude")), lat = t.fieldIndex(QStringLiteral("Latitude"));
    QList<StationPositionRow> out;
    out.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r)
        out.append({t.intAt(r, station), t.value(r, lon).toDouble(), t.value(r, lat).toDouble()});
    return out;
}

QList<LineEdgeRow> lineEdges(const Tdm1 &dm)
{
    Table t = dm.cdsLineEdges;
    t.setSortOrder(QStringLiteral("idxEdge"));
    const int line = t.fieldIndex(QStringLiteral("LineID"));
    const int from = t.fieldIndex(QStringLiteral("FromStationID")), to = t.fieldIndex(QStringLiteral("ToStationID"));
    QList<LineEdgeRow> out;
    out.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r)
        out.append({t.intAt(r, line), t.intAt(r, from), t.intAt(r, to)});
    return out;
}

} // namespace corvetta
