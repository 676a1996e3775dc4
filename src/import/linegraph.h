#pragma once

#include "base/result.h"
#include "import/network.h"

#include <QByteArray>
#include <QString>

namespace corvetta {

// Reads a line graph in GeoJSON, the interchange form of schematic-map research tools: a
// feature collection of points (`id`, and for a station `station_id` and `station_label`) and
// line strings between them (`from`, `to` and the `lines` that use them, each with `id`,
// `label` and `color`). Points without a label are junctions: they are dropped and the edges
// through them joined, one edge from a station to each station beyond. Points sharing a
// `station_id` are one station, lying at their mean. A line without a label is named by its
// id. Stations no line serves are left out.
//
// Fails, with what is wrong in the program's words, on a file that is not such a collection,
// an edge naming a node the file does not have, a station without coordinates, or a graph
// without any line between two stations.
Result readLineGraph(const QByteArray &json, ImportedNetwork &network);
Result readLineGraphFile(const QString &path, ImportedNetwork &network);

} // namespace corvetta
