#pragma once

#include "base/result.h"
#include "linemap/layout/layout.h"

#include <QSize>
#include <QString>

#include <functional>

namespace corvetta {

class Tdm1;

// Drawing a map of the open project automatically: the network is read from the project, laid
// out (linemap/layout/layout.h) and written as a new map beside the others, as the line map
// editor would have stored it. Nothing of an existing map changes.

// Where the stations' positions come from: the geographic positions the project keeps
// (station_positions.ptf), where the stations stand on the map now, or the first when every
// station has one and the second otherwise.
enum class ArrangeFrom { Automatic, Geographic, Map };

struct ArrangeOptions {
    ArrangeFrom from = ArrangeFrom::Automatic;
    layout::Limits limits;
    layout::Costs costs;
    std::function<bool()> cancelled; // asked now and then; true stops the layout
};

struct ArrangedMap {
    Result result;           // what the user is told, in order
    int lineMapId = -1;      // the new map; −1 when nothing was written
    QString name;            // its name
    bool geographic = false; // laid out from geographic positions
    layout::Stats stats;
};

// The network of a map as the layout takes it. The lines are those drawn on the map (all
// lines of the project when the map has none). The stretches of a line are those the project
// keeps (line_edges.ptf); else, for a line drawn on the map, its stations one after the other
// along its drawn sections; else its stations in their order. From the map, only the drawn
// lines and their stations on the map are taken. A station without a geographic position takes
// its place on the map, fitted onto the geography of the others; one without either is left
// without a position, for the layout to place between its neighbours.
Result layoutInputOfMap(Tdm1 &dm, int lineMapId, ArrangeFrom from, layout::Input &input, bool *geographic = nullptr);

// "Arrange automatically": a new map "<name> (arranged)" with the settings of map `lineMapId`,
// laid out from the network on it. When the layout cannot keep the map's rules, nothing is
// written and the result says why.
ArrangedMap arrangeLineMap(Tdm1 &dm, int lineMapId, const ArrangeOptions &options = {});

// A new map named `name` (made unique) of the whole network, from the template's settings and
// the stations' geographic positions: the first map of an imported network.
ArrangedMap drawNetworkMap(Tdm1 &dm, const QString &name, const ArrangeOptions &options = {});

// The name of the map arranged from map `name`, unique among the project's maps and no longer
// than a map's name may be.
QString arrangedMapName(const Tdm1 &dm, const QString &name);

} // namespace corvetta
