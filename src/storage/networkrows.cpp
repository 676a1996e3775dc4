#include "storage/networkrows.h"

#include "storage/tdm1.h"

namespace corvetta {

bool AppendStation(Tdm1 &dm, const StationNameRow &r)
{
    return dm.cdsStations.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Station"), r.Station}});
}

bool AppendLine(Tdm1 &dm, const LineNameRow &r)
{
    return dm.cdsLines.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Line"), r.Line}});
}

bool AppendLineStation(Tdm1 &dm, const LineStationRow &r)
{
    return dm.cdsLineStations.appendValues({{QStringLiteral("LineID"), r.LineID},
                                            {QStringLiteral("LineStationNumber"), r.LineStationNumber},
                                            {QStringLiteral("StationID"), r.StationID}});
}

bool AppendLineGraphic(Tdm1 &dm, const LineGraphicRow &r)
{
    return dm.cdsLineGraphic.appendValues({{QStringLiteral("LineID"), r.LineID},
                                           {QStringLiteral("ColorRed"), r.ColorRed},
                                           {QStringLiteral("ColorGreen"), r.ColorGreen},
                                           {QStringLiteral("ColorBlue"), r.ColorBlue}});
}

bool AppendLineMap(Tdm1 &dm, const LineMapNameRow &r)
{
    return dm.cdsLineMaps.appendValues({{QStringLiteral("ID"), r.ID}, {QStringLiteral("Name"), r.Name}});
}

bool AppendNewStation(Tdm1 &dm, int stationId)
{
    return dm.cdsNewStations.appendValues({{QStringLiteral("StationID"), stationId}});
}

} // namespace corvetta
