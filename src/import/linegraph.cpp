/*
 * Turns a GeoJSON line graph into an ImportedNetwork of stations and lines. readLineGraph reads
 * every Point feature before any LineString, so an edge may name a node listed after it. Labelled
 * points become stations: points sharing a station_id merge into one station placed at their mean
 * position. Unlabelled points become junctions. Each edge is then filed under every line it lists,
 * and line by line the stations around each cluster of junctions are joined directly. Stations get
 * IDs in the order the lines first serve them, and stations no line serves are dropped;
 * readLineGraphFile reads a file and hands its bytes to readLineGraph.
 */
#include "import/linegraph.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

// A node or line ID as the file writes it: a text or a number.
QString keyOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Numeric IDs are turned into text, so they share one key space with text IDs; any other JSON
    // type gives an empty key, which callers treat as missing.
    if (v.isDouble())
        return v.toVariant().toString();
    return {};
}

// One Point feature of the file, found by its key through nodeOfKey in readLineGraph.
struct Node {
    int station = -1; // index into the stations, -1 for a junction
    double lon = 0, lat = 0;
};

// Gathers every point that shares one station ID, so the station can be placed at the mean of
// their positions.
struct StationDraft {
    QString name;
    // Dividing these sums by `points` gives the station's position; a draft is only created
    // together with its first point, so `points` is at least 1.
    double lonSum = 0, latSum = 0;
    int points = 0;
    int id = 0; // given once a line serves it
};

// Collects every edge one line runs along; the key is the line's id, or its label when it has
// none, and the label may be empty.
struct LineDraft {
    QString key, label;
    QColor color;
    QList<std::pair<int, int>> nodeEdges; // node indices
};

// Whether a coordinate pair [lon, lat] holds two finite numbers within the globe.
bool readPosition(const QJsonObject &geometry, double &lon, double &lat)
{
    const QJsonArray c = geometry.value(QLatin1String("coordinates")).toArray();
    // Fewer than two entries, or entries that are not numbers, leave lon and lat untouched and
    // report no position.
    if (c.size() < 2 || !c.at(0).isDouble() || !c.at(1).isDouble())
        return false;
    lon = c.at(0).toDouble();
    lat = c.at(1).toDouble();
    return std::abs(lon) <= 180 && std::abs(lat) <= 90;
}

QString edgeName(const QJsonObject &props, int index)
{
    const QString id = keyOf(props.value(QLatin1String("id")));
    // Edges without an id are named by their 1-based position among the LineString features, for
    // the error messages.
    return id.isEmpty() ? QCoreApplication::translate("Import", "number %1").arg(index + 1)
                        : QStringLiteral("\"%1\"").arg(id);
}

// The way from a junction to a station, on a plane that keeps angles near the junction.
std::pair<double, double> directionInto(const QList<Node> &nodes, const QList<StationDraft> &stations,
                                        const std::pair<int, int> &way)
{
    const Node &junction = nodes[way.second];
    const StationDraft &s = stations[way.first];
    const double lon = s.lonSum / s.points, lat = s.latSum / s.points;
    // Longitude differences shrink by the cosine of the junction's latitude, so east and north
    // steps have about the same length and angles between ways come out right.
    return {(lon - junction.lon) * std::cos(junction.lat * M_PI / 180), lat - junction.lat};
}

double angleBetween(const std::pair<double, double> &a, const std::pair<double, double> &b)
{
    // The atan2 of cross and dot product gives the signed turn from a to b; its absolute value is
    // the angle between them, from 0 to pi.
    const double turn = std::atan2(a.first * b.second - a.second * b.first, a.first * b.first + a.second * b.second);
    return std::abs(turn);
}

} // namespace

Result readLineGraph(const QByteArray &json, ImportedNetwork &network)
{
    // The network is cleared first, so nothing from an earlier read is kept.
    network = {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        return Result::failure(
            Failure::Input, QCoreApplication::translate("Import", "The line graph is not valid JSON: %1 (at byte %2).")
                                .arg(error.errorString())
                                .arg(error.offset));
    const QJsonValue featuresValue = doc.object().value(QLatin1String("features"));
    // A document whose top level is an array yields an empty object here, and the isObject test
    // rejects it.
    if (!doc.isObject() || !featuresValue.isArray())
        return Result::failure(Failure::Input,
                               QCoreApplication::translate(
                                   "Import", "The file is not a line graph: it holds no GeoJSON feature collection."));
    const QJsonArray features = featuresValue.toArray();

    // The points first: edges may come before the nodes they join.
    QHash<QString, int> nodeOfKey;
    QList<Node> nodes;
    QHash<QString, int> stationOfId;
    QList<StationDraft> stations;
    for (const QJsonValue &f : features) {
        const QJsonObject feature = f.toObject();
        const QJsonObject geometry = feature.value(QLatin1String("geometry")).toObject();
        if (geometry.value(QLatin1String("type")).toString() != QLatin1String("Point"))
            continue;
        const QJsonObject props = feature.value(QLatin1String("properties")).toObject();
        const QString label = cleanImportedName(props.value(QLatin1String("station_label")).toString());
        // A label of only blanks counts as none, and the point becomes a junction.
        const bool labelled = !label.trimmed().isEmpty();
        QString stationId = keyOf(props.value(QLatin1String("station_id")));
        QString key = keyOf(props.value(QLatin1String("id")));
        // A point without an id is keyed by its station_id; with neither, no edge could name it,
        // so it is skipped.
        if (key.isEmpty())
            key = stationId;
        if (key.isEmpty() || nodeOfKey.contains(key))
            continue; // a point no edge can name, or the same node again
        Node node;
        double lon = 0, lat = 0;
        // Only stations must have a valid position; a junction's own position matters only when
        // directionInto measures angles from it.
        const bool placed = readPosition(geometry, lon, lat);
        node.lon = lon;
        node.lat = lat;
        if (labelled) {
            if (!placed)
                return Result::failure(Failure::Input,
                                       QCoreApplication::translate(
                                           "Import", "The station \"%1\" of the line graph has no valid coordinates.")
                                           .arg(fittedName(label)));
            // A labelled point without a station_id forms a station of its own, keyed "#" plus its
            // node key so it cannot collide with a given station_id.
            if (stationId.isEmpty())
                stationId = QLatin1Char('#') + key;
            auto it = stationOfId.find(stationId);
            if (it == stationOfId.end()) {
                it = stationOfId.insert(stationId, int(stations.size()));
                stations.append({label, 0, 0, 0, 0});
            }
            StationDraft &s = stations[*it];
            s.lonSum += lon;
            s.latSum += lat;
            ++s.points;
            node.station = *it;
        }
        nodeOfKey.insert(key, int(nodes.size()));
        nodes.append(node);
    }

    // The edges, gathered per line.
    QHash<QString, int> lineOfKey;
    QList<LineDraft> lines;
    // Counts every LineString, skipped ones included, so an error message names the edge's
    // position in the file.
    int edgeIndex = -1;
    for (const QJsonValue &f : features) {
        const QJsonObject feature = f.toObject();
        const QJsonObject geometry = feature.value(QLatin1String("geometry")).toObject();
        if (geometry.value(QLatin1String("type")).toString() != QLatin1String("LineString"))
            continue;
        ++edgeIndex;
        const QJsonObject props = feature.value(QLatin1String("properties")).toObject();
        int ends[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            const QString key = keyOf(props.value(QLatin1String(i == 0 ? "from" : "to")));
            const auto node = nodeOfKey.constFind(key);
            if (node == nodeOfKey.cend())
                return Result::failure(
                    Failure::Input,
                    QCoreApplication::translate(
                        "Import", "The edge %1 of the line graph names the node \"%2\", which the file does not have.")
                        .arg(edgeName(props, edgeIndex), key));
            ends[i] = *node;
        }
        // An edge whose two ends are the same node joins nothing and is dropped.
        if (ends[0] == ends[1])
            continue;
        for (const QJsonValue &l : props.value(QLatin1String("lines")).toArray()) {
            const QJsonObject line = l.toObject();
            QString label = cleanImportedName(line.value(QLatin1String("label")).toString());
            if (label.trimmed().isEmpty())
                label.clear();
            QString key = keyOf(line.value(QLatin1String("id")));
            // An entry with neither id nor non-blank label cannot be told apart from others, so it
            // is dropped.
            if (key.isEmpty())
                key = label;
            if (key.isEmpty())
                continue;
            auto it = lineOfKey.find(key);
            if (it == lineOfKey.end()) {
                it = lineOfKey.insert(key, int(lines.size()));
                // The colour of the first entry for a line is kept; later entries for the same key
                // only add edges.
                lines.append({key, label, colorFromHex(line.value(QLatin1String("color")).toString()), {}});
            }
            lines[*it].nodeEdges.append({ends[0], ends[1]});
        }
    }

    // Junctions dropped: the stations around a cluster of junctions (of one line) are joined
    // through it. Two stations become one edge; at a branching, the station on the trunk gets
    // an edge to each branch. The trunk is the way in that points most against the others.
    QHash<int, int> firstSeen; // by station ID
    UniqueNames lineNames;
    int colorless = 0;
    for (const LineDraft &draft : lines) {
        // Neighbours of each node along this line only, in both directions.
        QHash<int, QList<int>> next;
        for (const auto &[a, b] : draft.nodeEdges) {
            next[a].append(b);
            next[b].append(a);
        }
        QList<std::pair<int, int>> stationEdges;
        QSet<std::pair<int, int>> seen;
        // Keeps one edge per unordered pair of stations and none from a station to itself, for
        // example two nodes of the same station joined directly.
        const auto join = [&](int from, int to) {
            if (from == to || seen.contains({std::min(from, to), std::max(from, to)}))
                return;
            seen.insert({std::min(from, to), std::max(from, to)});
            stationEdges.append({from, to});
        };
        QSet<int> clustered;
        for (const auto &[a, b] : draft.nodeEdges) {
            if (nodes[a].station >= 0 && nodes[b].station >= 0) {
                join(nodes[a].station, nodes[b].station);
                continue;
            }
            // When both ends are junctions the cluster search starts at the first end; a cluster
            // already walked from another edge is not walked again.
            const int junction = nodes[a].station < 0 ? a : b;
            if (clustered.contains(junction))
                continue;
            // The cluster of junctions around this one, and the ways into it from stations.
            QList<int> cluster{junction};
            clustered.insert(junction);
            QList<std::pair<int, int>> ways; // station, the junction it comes in at
            // Walks outward through connected junctions; each station met is recorded once, with
            // the first junction it was reached from.
            for (qsizetype i = 0; i < cluster.size(); ++i)
                for (int n : next.value(cluster[i])) {
                    if (nodes[n].station >= 0) {
                        const bool known = std::any_of(ways.cbegin(), ways.cend(),
                                                       [&](const auto &w) { return w.first == nodes[n].station; });
                        if (!known)
                            ways.append({nodes[n].station, cluster[i]});
                    } else if (!clustered.contains(n)) {
                        clustered.insert(n);
                        cluster.append(n);
                    }
                }
            // A cluster with exactly two stations around it is a plain pass-through and joins
            // them; one or no station is a dead end and joins nothing.
            if (ways.size() == 2)
                join(ways[0].first, ways[1].first);
            if (ways.size() < 3)
                continue;
            // Example: ways heading west (-1,0), north-east (1,1) and south-east (1,-1) sum to
            // 135+135=270 degrees for west and 135+90=225 for each branch, so west becomes the
            // trunk and is joined to both branches.
            int trunk = 0;
            double widest = -1;
            for (int i = 0; i < ways.size(); ++i) {
                double apart = 0;
                for (int j = 0; j < ways.size(); ++j)
                    if (j != i)
                        apart += angleBetween(directionInto(nodes, stations, ways[i]),
                                              directionInto(nodes, stations, ways[j]));
                if (apart > widest) {
                    widest = apart;
                    trunk = i;
                }
            }
            for (int i = 0; i < ways.size(); ++i)
                if (i != trunk)
                    join(ways[trunk].first, ways[i].first);
        }
        const QString name = draft.label.isEmpty() ? cleanImportedName(draft.key) : draft.label;
        // A line that ends up joining no two stations is reported as skipped, with -1 as its route
        // type.
        if (stationEdges.isEmpty()) {
            network.skipped.append({draft.key, fittedName(name), -1, SkippedRoute::TooFewStops});
            continue;
        }

        ImportedLine line;
        // Line IDs count from 1 over the lines kept, so skipped lines leave no gaps.
        line.id = int(network.lines.size()) + 1;
        line.name = lineNames.take(name);
        // Lines without a usable colour take palette colours in turn.
        line.color = draft.color.isValid() ? draft.color : paletteColor(colorless++);
        line.textColor = readableTextColor(line.color);
        for (const auto &[a, b] : stationEdges) {
            for (int s : {a, b}) {
                // A station's ID is given the first time any line's edge touches it, so IDs run
                // from 1 in order of first service, and firstSeen's size is the next free ID minus
                // one.
                if (stations[s].id == 0) {
                    stations[s].id = int(firstSeen.size()) + 1;
                    firstSeen.insert(stations[s].id, stations[s].id);
                }
            }
            line.edges.append({stations[a].id, stations[b].id});
        }
        line.stations = stationOrderFromEdges(line.edges, firstSeen);
        network.lines.append(line);
    }
    // Fails when every line was skipped, for example a file of junctions only.
    if (network.lines.isEmpty())
        return Result::failure(Failure::Input,
                               QCoreApplication::translate(
                                   "Import", "The line graph holds no line between two stations: nothing to import."));

    // The stations in the order the lines first serve them.
    network.stations.resize(firstSeen.size());
    UniqueNames stationNames;
    // Every ID from 1 to firstSeen's size belongs to exactly one served draft, so each slot gets
    // filled.
    QList<const StationDraft *> byId(firstSeen.size(), nullptr);
    for (const StationDraft &s : stations) {
        if (s.id == 0)
            continue;
        byId[s.id - 1] = &s;
        // sourceStops counts only the points of stations some line serves.
        network.sourceStops += s.points;
    }
    for (int i = 0; i < byId.size(); ++i) {
        const StationDraft &s = *byId[i];
        network.stations[i] = {i + 1, stationNames.take(s.name), s.lonSum / s.points, s.latSum / s.points};
    }
    return Result::success();
}

Result readLineGraphFile(const QString &path, ImportedNetwork &network)
{
    QFile file(path);
    // An unreadable file fails as a read error; a readable one is parsed whole.
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(Failure::Read,
                               QCoreApplication::translate("Import", "The line graph %1 cannot be read: %2")
                                   .arg(path, file.errorString()));
    return readLineGraph(file.readAll(), network);
}

} // namespace corvetta
