#include "import/gtfs.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

namespace corvetta {

// --- route types ---------------------------------------------------------------------------

RouteTypeFilter RouteTypeFilter::defaults()
{
    RouteTypeFilter f;
    f.m_ranges = {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {7, 7}, {12, 12}, {100, 199}, {400, 499}, {900, 999}, {1400, 1499}};
    return f;
}

RouteTypeFilter RouteTypeFilter::all()
{
    RouteTypeFilter f;
    f.m_ranges = {{INT_MIN, INT_MAX}};
    return f;
}

RouteTypeFilter RouteTypeFilter::of(const QList<int> &types)
{
    RouteTypeFilter f;
    for (int t : types)
        f.m_ranges.append({t, t});
    return f;
}

bool RouteTypeFilter::contains(int type) const
{
    return std::any_of(m_ranges.cbegin(), m_ranges.cend(),
                       [type](const auto &r) { return type >= r.first && type <= r.second; });
}

ResultOf<RouteTypeFilter> RouteTypeFilter::parse(const QString &list)
{
    RouteTypeFilter f;
    for (QString entry : list.split(QLatin1Char(','))) {
        entry = entry.trimmed();
        if (entry == QLatin1String("default")) {
            f.m_ranges += defaults().m_ranges;
            continue;
        }
        if (entry == QLatin1String("all")) {
            f.m_ranges += all().m_ranges;
            continue;
        }
        const QStringList ends = entry.split(QLatin1Char('-'));
        bool okFirst = false, okLast = false;
        const uint first = ends.value(0).trimmed().toUInt(&okFirst);
        const uint last = ends.size() == 2 ? ends.value(1).trimmed().toUInt(&okLast) : first;
        if (ends.size() == 1)
            okLast = okFirst;
        if (ends.size() > 2 || !okFirst || !okLast || first > last || last > uint(INT_MAX))
            return Result::failure(QStringLiteral("\"%1\" is neither a route type, a range such as 700-899, "
                                                  "\"default\" nor \"all\".")
                                       .arg(entry));
        f.m_ranges.append({int(first), int(last)});
    }
    return {Result::success(), f};
}

QString routeTypeName(int type)
{
    static const std::map<int, const char *> basic = {
        {0, QT_TRANSLATE_NOOP("RouteType", "Tram")},        {1, QT_TRANSLATE_NOOP("RouteType", "Subway")},
        {2, QT_TRANSLATE_NOOP("RouteType", "Rail")},        {3, QT_TRANSLATE_NOOP("RouteType", "Bus")},
        {4, QT_TRANSLATE_NOOP("RouteType", "Ferry")},       {5, QT_TRANSLATE_NOOP("RouteType", "Cable tram")},
        {6, QT_TRANSLATE_NOOP("RouteType", "Aerial lift")}, {7, QT_TRANSLATE_NOOP("RouteType", "Funicular")},
        {11, QT_TRANSLATE_NOOP("RouteType", "Trolleybus")}, {12, QT_TRANSLATE_NOOP("RouteType", "Monorail")},
    };
    // The extended codes by hundreds.
    static const std::map<int, const char *> extended = {
        {1, QT_TRANSLATE_NOOP("RouteType", "Railway")},          {2, QT_TRANSLATE_NOOP("RouteType", "Coach")},
        {4, QT_TRANSLATE_NOOP("RouteType", "Urban railway")},    {7, QT_TRANSLATE_NOOP("RouteType", "Bus")},
        {8, QT_TRANSLATE_NOOP("RouteType", "Trolleybus")},       {9, QT_TRANSLATE_NOOP("RouteType", "Tram")},
        {10, QT_TRANSLATE_NOOP("RouteType", "Water transport")}, {11, QT_TRANSLATE_NOOP("RouteType", "Air")},
        {12, QT_TRANSLATE_NOOP("RouteType", "Ferry")},           {13, QT_TRANSLATE_NOOP("RouteType", "Aerial lift")},
        {14, QT_TRANSLATE_NOOP("RouteType", "Funicular")},       {15, QT_TRANSLATE_NOOP("RouteType", "Taxi")},
        {17, QT_TRANSLATE_NOOP("RouteType", "Miscellaneous")},
    };
    if (const auto it = basic.find(type); it != basic.end())
        return QString::fromLatin1(it->second);
    if (type >= 100)
        if (const auto it = extended.find(type / 100); it != extended.end())
            return QString::fromLatin1(it->second);
    return QStringLiteral("Route type %1").arg(type);
}

namespace {

// --- reading helpers ----------------------------------------------------------------------

// The IDs of a feed to their numbers, looked up by the bytes of a field without making a
// string of each: open addressing over one block of the IDs' bytes.
class IdIndex {
public:
    // False (nothing changes) when the ID is there already.
    bool insert(std::string_view id, int value)
    {
        if ((m_entries.size() + 1) * 2 > m_index.size())
            grow();
        const Key key(id);
        size_t at = key.hash & (m_index.size() - 1);
        for (; m_index[at] != 0; at = (at + 1) & (m_index.size() - 1))
            if (matches(m_entries[m_index[at] - 1], key, id))
                return false;
        Entry entry;
        entry.hash = key.hash;
        entry.length = quint32(id.size());
        entry.value = value;
        if (id.size() <= kShort) {
            entry.head[0] = key.head[0];
            entry.head[1] = key.head[1];
        } else {
            entry.offset = quint32(m_bytes.size());
            m_bytes.append(id);
        }
        m_entries.push_back(entry);
        m_index[at] = quint32(m_entries.size());
        return true;
    }
    // The number of the ID, or null when the feed has no such ID.
    const int *find(std::string_view id) const
    {
        if (m_index.empty())
            return nullptr;
        const Key key(id);
        for (size_t at = key.hash & (m_index.size() - 1); m_index[at] != 0; at = (at + 1) & (m_index.size() - 1)) {
            const Entry &entry = m_entries[m_index[at] - 1];
            if (matches(entry, key, id))
                return &entry.value;
        }
        return nullptr;
    }

private:
    // IDs of up to this many bytes (most) are kept in their entry, so that a lookup reads one
    // entry and a small index, both likely in the cache.
    static constexpr size_t kShort = 16;
    struct Key {
        explicit Key(std::string_view id)
        {
            if (id.size() > kShort) {
                hash = quint32(std::hash<std::string_view>{}(id));
                return;
            }
            std::memcpy(head, id.data(), id.size());
            // The two words mixed (as in splitmix64): cheap, and every bit counts.
            quint64 h = head[0] * 0x9E3779B97F4A7C15ull ^ (head[1] + id.size()) * 0xC2B2AE3D27D4EB4Full;
            h ^= h >> 31;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
            hash = quint32(h ^ (h >> 32));
        }
        quint32 hash = 0;
        quint64 head[2] = {0, 0};
    };
    struct Entry {
        quint32 hash = 0;
        quint32 length = 0;
        int value = 0;
        quint32 offset = 0;       // of a long ID in m_bytes
        quint64 head[2] = {0, 0}; // a short ID, padded with zeros
    };
    bool matches(const Entry &entry, const Key &key, std::string_view id) const
    {
        if (entry.hash != key.hash || entry.length != id.size())
            return false;
        if (id.size() <= kShort)
            return entry.head[0] == key.head[0] && entry.head[1] == key.head[1];
        return std::string_view(m_bytes.data() + entry.offset, id.size()) == id;
    }
    void grow()
    {
        std::vector<quint32> index(std::max<size_t>(64, m_index.size() * 2), 0);
        for (size_t e = 0; e < m_entries.size(); ++e) {
            size_t at = m_entries[e].hash & (index.size() - 1);
            while (index[at] != 0)
                at = (at + 1) & (index.size() - 1);
            index[at] = quint32(e + 1);
        }
        m_index.swap(index);
    }

    std::string m_bytes; // the long IDs, one after the other
    std::vector<Entry> m_entries;
    std::vector<quint32> m_index; // entry + 1 by hash; 0 for a free place
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

template <typename Number> bool readNumber(std::string_view s, Number &out)
{
    s = trimmed(s);
    if (s.empty())
        return false;
    if (s.front() == '+')
        s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

QString shown(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Opens a file of the feed and reads it with the CSV reader.
struct FeedReading {
    const FeedSource &source;
    const ImportProgressFn &progress;
    qint64 bytesRead = 0, bytesTotal = 0;

    Result read(const QString &name, const QStringList &columns, const QStringList &required,
                const std::function<Result(CsvReader &, const CsvRecord &)> &row)
    {
        Result result;
        const std::unique_ptr<FeedFile> file = source.file(name, result);
        if (!file)
            return result;
        CsvReader reader(*file, name);
        result = reader.read(
            columns, required, [&](const CsvRecord &r) { return row(reader, r); }, progress, bytesRead, bytesTotal);
        bytesRead += file->size();
        return result;
    }
};

const QStringList kRequiredFiles = {QStringLiteral("stops.txt"), QStringLiteral("routes.txt"),
                                    QStringLiteral("trips.txt"), QStringLiteral("stop_times.txt")};

Result checkFiles(const FeedSource &source, const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names)
        if (!source.has(name))
            missing.append(name);
    if (missing.isEmpty())
        return Result::success();
    return Result::failure(QStringLiteral("The feed has no %1.").arg(missing.join(QStringLiteral(", "))));
}

// --- the feed as read -----------------------------------------------------------------------

struct Route {
    QString id, shortName, longName;
    QColor color;
    int type = 0;
    bool taken = false;
};

struct Trip {
    int route = 0;
    bool reverse = false; // direction_id 1
};

struct Stop {
    QString id, name;
    double lat = 0, lon = 0;
    bool hasPosition = false;
    std::string parentKey;
    int parent = -1;
    int root = -1;
};

struct StopTime {
    int trip;
    int stop;
    quint32 sequence;
};

// One stop pattern of a route: the stations its trips serve, in order.
struct Pattern {
    QList<int> stations;
    bool reverse = false;
    int trips = 0;
    int firstSeen = 0;
    bool isRing() const
    {
        if (stations.size() < 4 || stations.first() != stations.last())
            return false;
        const QSet<int> distinct(stations.cbegin(), stations.cend() - 1);
        return distinct.size() == stations.size() - 1;
    }
};

// Great-circle distance in metres.
double metresBetween(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = M_PI / 180;
    const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    const double a = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::pow(std::sin(dLon / 2), 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x)
    {
        while (parent[size_t(x)] != x)
            x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
        return x;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }
};

class FeedImport {
public:
    FeedImport(const FeedSource &source, const RouteTypeFilter &types, const ImportProgressFn &progress)
        : m_reading{source, progress}, m_types(types)
    {
        for (const QString &name : kRequiredFiles)
            m_reading.bytesTotal += source.size(name);
    }

    Result run(ImportedNetwork &network)
    {
        Result result;
        if (!result.take(readRoutes()) || !result.take(readTrips()) || !result.take(readStops()) ||
            !result.take(readStopTimes()))
            return result;
        mergeStations();
        buildLines(network);
        if (network.lines.isEmpty())
            return Result::failure(nothingToImport(network));
        return result;
    }

private:
    Result readRoutes()
    {
        return m_reading.read(
            QStringLiteral("routes.txt"),
            {"route_id", "route_type", "route_short_name", "route_long_name", "route_color"},
            {"route_id", "route_type"}, [this](CsvReader &reader, const CsvRecord &r) {
                Route route;
                route.id = r.text(0);
                if (!readNumber(r.field(1), route.type))
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("route_type \"%1\" is not a number.").arg(shown(r.field(1))));
                if (!m_routeOfId.insert(r.field(0), int(m_routes.size())))
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("the route \"%1\" is there twice.").arg(route.id));
                route.shortName = cleanImportedName(r.text(2));
                route.longName = cleanImportedName(r.text(3));
                route.color = colorFromHex(r.text(4));
                route.taken = m_types.contains(route.type);
                m_routes.append(route);
                return Result::success();
            });
    }

    Result readTrips()
    {
        return m_reading.read(
            QStringLiteral("trips.txt"), {"trip_id", "route_id", "direction_id"}, {"trip_id", "route_id"},
            [this](CsvReader &reader, const CsvRecord &r) {
                const int *route = m_routeOfId.find(r.field(1));
                if (!route)
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("the trip \"%1\" runs on the route \"%2\", which routes.txt "
                                                          "does not have.")
                                               .arg(r.text(0), r.text(1)));
                // Trips of routes not taken are known, so that their stop times pass.
                int index = -1;
                if (m_routes[*route].taken) {
                    index = int(m_trips.size());
                    m_trips.push_back({*route, trimmed(r.field(2)) == "1"});
                }
                if (!m_tripOfId.insert(r.field(0), index))
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("the trip \"%1\" is there twice.").arg(r.text(0)));
                return Result::success();
            });
    }

    Result readStops()
    {
        Result result = m_reading.read(
            QStringLiteral("stops.txt"), {"stop_id", "stop_name", "stop_lat", "stop_lon", "parent_station"},
            {"stop_id", "stop_name", "stop_lat", "stop_lon"}, [this](CsvReader &reader, const CsvRecord &r) {
                Stop stop;
                stop.id = r.text(0);
                stop.name = cleanImportedName(r.text(1));
                const std::string_view lat = trimmed(r.field(2)), lon = trimmed(r.field(3));
                if (!lat.empty() || !lon.empty()) {
                    if (!readNumber(lat, stop.lat) || !readNumber(lon, stop.lon) || std::abs(stop.lat) > 90 ||
                        std::abs(stop.lon) > 180)
                        return Result::failure(reader.where(r) +
                                               QStringLiteral("the stop \"%1\" lies at %2, %3, which is no place on "
                                                              "the globe.")
                                                   .arg(stop.id, shown(lat), shown(lon)));
                    stop.hasPosition = true;
                }
                stop.parentKey = std::string(trimmed(r.field(4)));
                if (!m_stopOfId.insert(r.field(0), int(m_stops.size())))
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("the stop \"%1\" is there twice.").arg(stop.id));
                m_stops.push_back(std::move(stop));
                return Result::success();
            });
        // A parent the feed does not have leaves the stop a station of its own.
        for (Stop &stop : m_stops)
            if (!stop.parentKey.empty())
                if (const int *p = m_stopOfId.find(stop.parentKey))
                    stop.parent = *p;
        return result;
    }

    Result readStopTimes()
    {
        m_served.assign(m_stops.size(), false);
        // The last trip looked up: rows of one trip often follow each other.
        std::string lastTrip;
        int lastTripIndex = -1;
        return m_reading.read(
            QStringLiteral("stop_times.txt"), {"trip_id", "stop_id", "stop_sequence"},
            {"trip_id", "stop_id", "stop_sequence"}, [&](CsvReader &reader, const CsvRecord &r) {
                const std::string_view tripId = r.field(0);
                if (tripId != lastTrip) {
                    const int *trip = m_tripOfId.find(tripId);
                    if (!trip)
                        return Result::failure(
                            reader.where(r) +
                            QStringLiteral("the trip \"%1\" is not in trips.txt.").arg(shown(tripId)));
                    lastTrip.assign(tripId);
                    lastTripIndex = *trip;
                }
                const int *stop = m_stopOfId.find(r.field(1));
                if (!stop)
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("the stop \"%1\" is not in stops.txt.").arg(r.text(1)));
                quint32 sequence = 0;
                if (!readNumber(r.field(2), sequence))
                    return Result::failure(reader.where(r) +
                                           QStringLiteral("stop_sequence \"%1\" is not a number.").arg(r.text(2)));
                if (lastTripIndex < 0)
                    return Result::success(); // a trip of a route not taken
                m_stopTimes.push_back({lastTripIndex, *stop, sequence});
                m_served[size_t(*stop)] = true;
                return Result::success();
            });
    }

    // Stops become stations: by their parent station, then the same name within 50 m.
    void mergeStations()
    {
        // The station each stop belongs to, following parents a few levels up (a platform's
        // boarding area, its platform, its station); a loop of parents ends anywhere in it.
        for (size_t s = 0; s < m_stops.size(); ++s) {
            int at = int(s);
            for (int depth = 0; depth < 8 && m_stops[size_t(at)].parent >= 0; ++depth)
                at = m_stops[size_t(at)].parent;
            m_stops[s].root = at;
        }
        // The places served, grouped by their station: positions summed over served stops.
        struct Place {
            double latSum = 0, lonSum = 0;
            int stops = 0;   // with a position
            int members = 0; // all
        };
        QHash<int, Place> placeOfRoot;
        QList<int> roots;
        for (size_t s = 0; s < m_stops.size(); ++s) {
            if (!m_served[s])
                continue;
            const int root = m_stops[s].root;
            auto it = placeOfRoot.find(root);
            if (it == placeOfRoot.end()) {
                it = placeOfRoot.insert(root, {});
                roots.append(root);
            }
            ++it->members;
            if (m_stops[s].hasPosition) {
                it->latSum += m_stops[s].lat;
                it->lonSum += m_stops[s].lon;
                ++it->stops;
            }
        }
        for (int root : roots) {
            Place &p = placeOfRoot[root];
            if (p.stops == 0 && m_stops[size_t(root)].hasPosition)
                p = {m_stops[size_t(root)].lat, m_stops[size_t(root)].lon, 1, p.members};
        }

        // The same name within 50 m: one station. Places without a position stay apart.
        const auto nameOf = [this](int root) {
            const Stop &s = m_stops[size_t(root)];
            const QString name = s.name.isEmpty() ? cleanImportedName(s.id) : s.name;
            return name.isEmpty() ? QStringLiteral("Stop") : name;
        };
        QHash<QString, QList<int>> rootsOfName;
        for (int i = 0; i < roots.size(); ++i)
            rootsOfName[nameOf(roots[i])].append(i);
        UnionFind same(size_t(roots.size()));
        for (const QList<int> &group : std::as_const(rootsOfName)) {
            for (int a = 0; a < group.size(); ++a) {
                const Place &pa = placeOfRoot[roots[group[a]]];
                if (pa.stops == 0)
                    continue;
                for (int b = a + 1; b < group.size(); ++b) {
                    const Place &pb = placeOfRoot[roots[group[b]]];
                    if (pb.stops > 0 && metresBetween(pa.latSum / pa.stops, pa.lonSum / pa.stops, pb.latSum / pb.stops,
                                                      pb.lonSum / pb.stops) <= kMergeDistanceMetres)
                        same.join(group[a], group[b]);
                }
            }
        }
        // A station per group, at the mean of all its served stops.
        QHash<int, int> stationOfGroup;
        m_stationOfRoot.clear();
        for (int i = 0; i < roots.size(); ++i) {
            const int group = same.find(i);
            auto it = stationOfGroup.find(group);
            if (it == stationOfGroup.end()) {
                it = stationOfGroup.insert(group, int(m_stations.size()));
                m_stations.append({nameOf(roots[group]), 0, 0, 0, 0});
            }
            const Place &p = placeOfRoot[roots[i]];
            StationDraft &station = m_stations[*it];
            station.latSum += p.latSum;
            station.lonSum += p.lonSum;
            station.stops += p.stops;
            station.members += p.members;
            m_stationOfRoot.insert(roots[i], *it);
        }
    }

    // The stations a trip serves in order, a station served twice in a row once.
    void tripPatterns(std::vector<QList<int>> &stationsOfTrip)
    {
        // Grouped by trip in two passes over the stop times, then each trip in its order.
        std::vector<size_t> start(m_trips.size() + 1, 0);
        for (const StopTime &t : m_stopTimes)
            ++start[size_t(t.trip) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<StopTime> grouped(m_stopTimes.size());
        std::vector<size_t> fill(start.begin(), start.end() - 1);
        for (const StopTime &t : m_stopTimes)
            grouped[fill[size_t(t.trip)]++] = t;
        std::vector<StopTime>().swap(m_stopTimes);

        std::vector<int> stationOfStop(m_stops.size(), -1);
        for (size_t stop = 0; stop < m_stops.size(); ++stop)
            if (m_served[stop])
                stationOfStop[stop] = m_stationOfRoot.value(m_stops[stop].root);
        const auto bySequence = [](const StopTime &a, const StopTime &b) { return a.sequence < b.sequence; };

        stationsOfTrip.assign(m_trips.size(), {});
        for (size_t trip = 0; trip < m_trips.size(); ++trip) {
            const auto first = grouped.begin() + qsizetype(start[trip]),
                       last = grouped.begin() + qsizetype(start[trip + 1]);
            if (!std::is_sorted(first, last, bySequence))
                std::stable_sort(first, last, bySequence);
            QList<int> &stations = stationsOfTrip[trip];
            stations.reserve(last - first);
            for (auto it = first; it != last; ++it) {
                const int station = stationOfStop[size_t(it->stop)];
                if (stations.isEmpty() || stations.last() != station)
                    stations.append(station);
            }
        }
    }

    void buildLines(ImportedNetwork &network)
    {
        std::vector<QList<int>> stationsOfTrip;
        tripPatterns(stationsOfTrip);
        std::vector<QList<int>> tripsOfRoute(size_t(m_routes.size()));
        for (size_t t = 0; t < m_trips.size(); ++t)
            tripsOfRoute[size_t(m_trips[t].route)].append(int(t));

        UniqueNames lineNames;
        int colorless = 0;
        std::vector<int> idOfStation(size_t(m_stations.size()), 0);
        int stationCount = 0;
        for (int ri = 0; ri < m_routes.size(); ++ri) {
            const Route &route = m_routes[ri];
            QString name = !route.shortName.isEmpty()  ? route.shortName
                           : !route.longName.isEmpty() ? route.longName
                                                       : cleanImportedName(route.id);
            if (name.isEmpty())
                name = QStringLiteral("Route");
            if (!route.taken) {
                network.skipped.append({route.id, name, route.type, SkippedRoute::TypeNotChosen});
                continue;
            }
            QList<Pattern> patterns;
            QHash<std::pair<bool, QList<int>>, int> patternOf;
            for (int t : tripsOfRoute[size_t(ri)]) {
                const QList<int> &stations = stationsOfTrip[size_t(t)];
                if (stations.isEmpty())
                    continue;
                const bool reverse = m_trips[size_t(t)].reverse;
                auto it = patternOf.find({reverse, stations});
                if (it == patternOf.end()) {
                    it = patternOf.insert({reverse, stations}, int(patterns.size()));
                    patterns.append({stations, reverse, 0, int(patterns.size())});
                }
                ++patterns[*it].trips;
            }
            if (patterns.isEmpty()) {
                network.skipped.append({route.id, name, route.type, SkippedRoute::NoTrips});
                continue;
            }
            ImportedLine line;
            if (!orderLine(patterns, line)) {
                network.skipped.append({route.id, name, route.type, SkippedRoute::TooFewStops});
                continue;
            }
            // Station IDs in the order the lines first serve the stations.
            for (int &s : line.stations) {
                int &id = idOfStation[size_t(s)];
                if (id == 0)
                    id = ++stationCount;
                s = id;
            }
            for (auto &[a, b] : line.edges) {
                a = idOfStation[size_t(a)];
                b = idOfStation[size_t(b)];
            }
            line.id = int(network.lines.size()) + 1;
            line.name = lineNames.take(name);
            line.color = route.color.isValid() ? route.color : paletteColor(colorless++);
            network.lines.append(line);
        }

        network.stations.resize(stationCount);
        for (size_t s = 0; s < idOfStation.size(); ++s) {
            if (idOfStation[s] == 0)
                continue;
            const StationDraft &d = m_stations[qsizetype(s)];
            ImportedStation &station = network.stations[idOfStation[s] - 1];
            station.id = idOfStation[s];
            station.name = d.name;
            network.sourceStops += d.members;
            if (d.stops > 0) {
                station.latitude = d.latSum / d.stops;
                station.longitude = d.lonSum / d.stops;
            }
        }
        UniqueNames stationNames;
        for (ImportedStation &s : network.stations)
            s.name = stationNames.take(s.name);
    }

    // The station order and edges of a line from its stop patterns; false when they serve
    // fewer than two stations.
    static bool orderLine(QList<Pattern> patterns, ImportedLine &line)
    {
        // Direction 0 first (direction 1 only when the route has nothing else); then the most
        // trips, then the longest, then the first met. A ring pattern, when there is one, leads.
        const bool anyForward =
            std::any_of(patterns.cbegin(), patterns.cend(), [](const Pattern &p) { return !p.reverse; });
        const bool mainReverse = !anyForward;
        const bool anyRing =
            std::any_of(patterns.cbegin(), patterns.cend(), [](const Pattern &p) { return p.isRing(); });
        std::sort(patterns.begin(), patterns.end(), [&](const Pattern &a, const Pattern &b) {
            if (anyRing && a.isRing() != b.isRing())
                return a.isRing();
            if (a.reverse != b.reverse)
                return a.reverse == mainReverse;
            if (a.trips != b.trips)
                return a.trips > b.trips;
            if (a.stations.size() != b.stations.size())
                return a.stations.size() > b.stations.size();
            return a.firstSeen < b.firstSeen;
        });
        // Every pattern as it runs in the main direction.
        for (Pattern &p : patterns)
            if (p.reverse != mainReverse)
                std::reverse(p.stations.begin(), p.stations.end());

        const bool ring = patterns.first().isRing();
        QSet<int> placed;
        for (const Pattern &p : std::as_const(patterns))
            for (qsizetype i = 0; i < p.stations.size(); ++i)
                if (!placed.contains(p.stations[i])) {
                    placed.insert(p.stations[i]);
                    line.stations.append(p.stations[i]);
                }
        if (line.stations.size() < 2)
            return false;
        if (ring)
            line.stations.append(line.stations.first());

        QSet<std::pair<int, int>> joined;
        for (const Pattern &p : std::as_const(patterns))
            for (qsizetype i = 1; i < p.stations.size(); ++i) {
                const int a = p.stations[i - 1], b = p.stations[i];
                if (a == b || joined.contains({std::min(a, b), std::max(a, b)}))
                    continue;
                joined.insert({std::min(a, b), std::max(a, b)});
                line.edges.append({a, b});
            }
        return true;
    }

    QString nothingToImport(const ImportedNetwork &network) const
    {
        QString text = QStringLiteral("Nothing to import: no route of the chosen types runs between two stations.");
        QMap<int, int> notChosen;
        for (const SkippedRoute &s : network.skipped)
            if (s.reason == SkippedRoute::TypeNotChosen)
                ++notChosen[s.routeType];
        if (!notChosen.isEmpty()) {
            QStringList types;
            for (auto it = notChosen.cbegin(); it != notChosen.cend(); ++it)
                types.append(QStringLiteral("%1 (%2): %3 %4")
                                 .arg(routeTypeName(it.key()))
                                 .arg(it.key())
                                 .arg(it.value())
                                 .arg(it.value() == 1 ? QStringLiteral("route") : QStringLiteral("routes")));
            text +=
                QStringLiteral(" The feed also has routes of these types: %1.").arg(types.join(QStringLiteral("; ")));
        }
        return text;
    }

    struct StationDraft {
        QString name;
        double latSum = 0, lonSum = 0;
        int stops = 0;   // with a position
        int members = 0; // the served stops it stands for
    };

    FeedReading m_reading;
    RouteTypeFilter m_types;
    QList<Route> m_routes;
    IdIndex m_routeOfId, m_tripOfId, m_stopOfId;
    std::vector<Trip> m_trips;
    std::vector<Stop> m_stops;
    std::vector<StopTime> m_stopTimes;
    std::vector<bool> m_served;
    QList<StationDraft> m_stations;
    QHash<int, int> m_stationOfRoot;
};

} // namespace

Result readRouteTypes(const QString &sourcePath, QList<RouteTypeCount> &types)
{
    types.clear();
    Result result;
    const std::unique_ptr<FeedSource> source = FeedSource::open(sourcePath, result);
    if (!source || !result.take(checkFiles(*source, {QStringLiteral("routes.txt")})))
        return result;
    QMap<int, int> count;
    const ImportProgressFn none;
    FeedReading reading{*source, none};
    result =
        reading.read(QStringLiteral("routes.txt"), {"route_type"}, {"route_id", "route_type"},
                     [&count](CsvReader &reader, const CsvRecord &r) {
                         int type = 0;
                         if (!readNumber(r.field(0), type))
                             return Result::failure(
                                 reader.where(r) + QStringLiteral("route_type \"%1\" is not a number.").arg(r.text(0)));
                         ++count[type];
                         return Result::success();
                     });
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        types.append({it.key(), it.value()});
    return result;
}

Result readGtfsFeed(const QString &sourcePath, const RouteTypeFilter &types, ImportedNetwork &network,
                    const ImportProgressFn &progress)
{
    network = {};
    Result result;
    const std::unique_ptr<FeedSource> source = FeedSource::open(sourcePath, result);
    if (!source || !result.take(checkFiles(*source, kRequiredFiles)))
        return result;
    FeedImport feed(*source, types, progress);
    result = feed.run(network);
    if (!result)
        network = {};
    return result;
}

} // namespace corvetta
