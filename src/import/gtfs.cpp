#include "import/gtfs.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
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

namespace {

// The English name of a route type, or null for a code without a name.
const char *routeTypeSource(int type)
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
        return it->second;
    if (type >= 100)
        if (const auto it = extended.find(type / 100); it != extended.end())
            return it->second;
    return nullptr;
}

} // namespace

QString translatedRouteTypeName(int type)
{
    if (const char *name = routeTypeSource(type))
        return QCoreApplication::translate("RouteType", name);
    return QCoreApplication::translate("RouteType", "Route type %1").arg(type);
}

QString routeTypeName(int type)
{
    if (const char *name = routeTypeSource(type))
        return QString::fromLatin1(name);
    return QStringLiteral("Route type %1").arg(type);
}

namespace {

// --- reading helpers ----------------------------------------------------------------------

// A feed's ID as a key: its length, a hash and, for an ID of up to 16 bytes (most are), the
// ID itself in two words, so that a lookup compares whole keys in one step and a message can
// still name the ID.
class IdKey {
public:
    static constexpr size_t kShort = 16;

    IdKey() = default;
    explicit IdKey(std::string_view id) { set(id); }

    // Made in place, so that a key in a row kept for later is written once.
    __attribute__((always_inline)) void set(std::string_view id)
    {
        const char *p = id.data();
        const size_t n = id.size();
        m_length = quint32(n);
        m_head[0] = m_head[1] = 0;
        // Two loads that may overlap cover a short ID; with its length they tell every short ID
        // apart from every other.
        if (n > kShort) {
            m_hash = mixed(std::hash<std::string_view>{}(id), n);
            return;
        }
        if (n >= 8) {
            std::memcpy(&m_head[0], p, 8);
            std::memcpy(&m_head[1], p + n - 8, 8);
        } else if (n >= 4) {
            quint32 first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            m_head[0] = first;
            m_head[1] = last;
        } else if (n > 0) {
            m_head[0] = quint64(uchar(p[0])) | quint64(uchar(p[n / 2])) << 8 | quint64(uchar(p[n - 1])) << 16;
        }
        m_hash = mixed(m_head[0] * 0x9E3779B97F4A7C15ull ^ m_head[1], n);
    }

    bool isShort() const { return m_length <= kShort; }
    size_t length() const { return m_length; }
    quint32 hash() const { return m_hash; }
    bool sameShort(const quint64 head[2]) const { return head[0] == m_head[0] && head[1] == m_head[1]; }
    const quint64 *head() const { return m_head; }

    // A short ID as the feed writes it.
    std::string text() const
    {
        std::string out(m_length, '\0');
        const size_t n = m_length;
        if (n >= 8) {
            std::memcpy(out.data(), &m_head[0], 8);
            std::memcpy(out.data() + n - 8, &m_head[1], 8);
        } else if (n >= 4) {
            const quint32 first = quint32(m_head[0]), last = quint32(m_head[1]);
            std::memcpy(out.data(), &first, 4);
            std::memcpy(out.data() + n - 4, &last, 4);
        } else if (n > 0) {
            out[0] = char(m_head[0] & 0xFF);
            out[n / 2] = char((m_head[0] >> 8) & 0xFF);
            out[n - 1] = char((m_head[0] >> 16) & 0xFF);
        }
        return out;
    }

private:
    // Every bit of the input counts (the finish of splitmix64).
    static quint32 mixed(quint64 h, size_t length)
    {
        h ^= quint64(length) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return quint32(h ^ (h >> 32));
    }

    quint64 m_head[2] = {0, 0};
    quint32 m_length = 0;
    quint32 m_hash = 0;
};

// The IDs of a feed to their numbers, looked up by the bytes of a field without making a
// string of each: open addressing over slots that hold a short ID whole, so that most lookups
// read one slot of 32 bytes and nothing else.
class IdIndex {
public:
    // False (nothing changes) when the ID is there already.
    bool insert(std::string_view id, int value)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const IdKey key(id);
        size_t at = key.hash() & (m_slots.size() - 1);
        for (; m_slots[at].length != 0; at = (at + 1) & (m_slots.size() - 1))
            if (matches(m_slots[at], key, id))
                return false;
        Slot &slot = m_slots[at];
        slot.hash = key.hash();
        slot.length = quint32(id.size()) + 1;
        slot.value = value;
        if (key.isShort()) {
            slot.head[0] = key.head()[0];
            slot.head[1] = key.head()[1];
        } else {
            slot.offset = quint32(m_bytes.size());
            m_bytes.append(id);
        }
        ++m_count;
        return true;
    }
    // The number of the ID, or null when the feed has no such ID. `id` is read only when the
    // key is not short.
    const int *find(const IdKey &key, std::string_view id) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t at = key.hash() & (m_slots.size() - 1); m_slots[at].length != 0;
             at = (at + 1) & (m_slots.size() - 1))
            if (matches(m_slots[at], key, id))
                return &m_slots[at].value;
        return nullptr;
    }
    const int *find(std::string_view id) const { return find(IdKey(id), id); }
    // Asks the processor to fetch the slot where a lookup of the key begins, so that the
    // lookup a little later need not wait for it.
    void prefetch(const IdKey &key) const
    {
        if (m_slots.empty())
            return;
        const Slot *slot = m_slots.data() + (key.hash() & (m_slots.size() - 1));
#if defined(__x86_64__) || defined(__i386__)
        // Written out: GCC 12 drops a __builtin_prefetch of a member's element as having no effect.
        asm volatile("prefetcht0 %0" : : "m"(*slot));
#else
        __builtin_prefetch(slot);
#endif
    }

private:
    struct alignas(32) Slot {
        quint64 head[2] = {0, 0}; // a short ID as IdKey holds it
        quint32 hash = 0;
        quint32 length = 0; // of the ID, + 1; 0 for a free slot
        int value = 0;
        quint32 offset = 0; // of a long ID in m_bytes
    };
    static_assert(sizeof(Slot) == 32);

    bool matches(const Slot &slot, const IdKey &key, std::string_view id) const
    {
        if (slot.hash != key.hash() || slot.length != key.length() + 1)
            return false;
        if (key.isShort())
            return key.sameShort(slot.head);
        return std::string_view(m_bytes.data() + slot.offset, key.length()) == id;
    }
    void grow()
    {
        std::vector<Slot> bigger(std::max<size_t>(64, m_slots.size() * 2));
        for (const Slot &slot : m_slots) {
            if (slot.length == 0)
                continue;
            size_t at = slot.hash & (bigger.size() - 1);
            while (bigger[at].length != 0)
                at = (at + 1) & (bigger.size() - 1);
            bigger[at] = slot;
        }
        m_slots.swap(bigger);
    }

    std::string m_bytes; // the long IDs, one after the other
    std::vector<Slot> m_slots;
    size_t m_count = 0;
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

    // `row` is called as row(CsvReader &, const CsvRecord &) and returns a Result.
    template <typename Row>
    Result read(const QString &name, const QStringList &columns, const QStringList &required, const Row &row)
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
    return Result::failure(
        QCoreApplication::translate("Import", "The feed has no %1.").arg(missing.join(QStringLiteral(", "))));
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

// A trip calling at a stop.
struct Call {
    int stop;
    quint32 sequence;
};

// The calls of every trip, kept together by trip as the rows come in, in whatever order the
// feed has them: each trip fills blocks of a few calls (a cache line each), taken from large
// slabs as needed. The rows then need no grouping pass, and no row is held twice.
class CallsByTrip {
public:
    void reset(size_t trips)
    {
        m_first.assign(trips, -1);
        m_last.assign(trips, -1);
        m_slabs.clear();
        m_blocks = 0;
    }

    void add(int trip, Call call)
    {
        int b = m_last[size_t(trip)];
        if (b < 0 || block(b).count == kCalls) {
            const int fresh = newBlock();
            if (b < 0)
                m_first[size_t(trip)] = fresh;
            else
                block(b).next = fresh;
            m_last[size_t(trip)] = fresh;
            b = fresh;
        }
        Block &here = block(b);
        here.calls[here.count++] = call;
    }

    // The trip's calls in the order they were read.
    void collect(size_t trip, std::vector<Call> &out) const
    {
        out.clear();
        for (int b = m_first[trip]; b >= 0; b = block(b).next) {
            const Block &here = block(b);
            out.insert(out.end(), here.calls, here.calls + here.count);
        }
    }

    void clear()
    {
        std::vector<int>().swap(m_first);
        std::vector<int>().swap(m_last);
        m_slabs.clear();
        m_slabs.shrink_to_fit();
        m_blocks = 0;
    }

private:
    static constexpr int kCalls = 7;
    struct alignas(64) Block {
        Call calls[kCalls];
        int next;
        int count;
    };
    static constexpr int kSlabShift = 14; // 16384 blocks, a mebibyte a slab
    static constexpr int kSlabMask = (1 << kSlabShift) - 1;

    Block &block(int b) { return m_slabs[size_t(b >> kSlabShift)][size_t(b & kSlabMask)]; }
    const Block &block(int b) const { return m_slabs[size_t(b >> kSlabShift)][size_t(b & kSlabMask)]; }
    int newBlock()
    {
        if ((m_blocks & kSlabMask) == 0)
            m_slabs.push_back(std::make_unique_for_overwrite<Block[]>(size_t(1) << kSlabShift));
        Block &fresh = block(m_blocks);
        fresh.next = -1;
        fresh.count = 0;
        return m_blocks++;
    }

    std::vector<int> m_first, m_last; // trip → its first and last block, −1 before its first call
    std::vector<std::unique_ptr<Block[]>> m_slabs;
    int m_blocks = 0;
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
            return Result::failure(Failure::Input, nothingToImport(network));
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
                                           QCoreApplication::translate("Import", "route_type \"%1\" is not a number.")
                                               .arg(shown(r.field(1))));
                if (!m_routeOfId.insert(r.field(0), int(m_routes.size())))
                    return Result::failure(
                        reader.where(r) +
                        QCoreApplication::translate("Import", "the route \"%1\" is there twice.").arg(route.id));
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
                                           QCoreApplication::translate(
                                               "Import", "the trip \"%1\" runs on the route \"%2\", which routes.txt "
                                                         "does not have.")
                                               .arg(r.text(0), r.text(1)));
                // Trips of routes not taken are known, so that their stop times pass.
                int index = -1;
                if (m_routes[*route].taken) {
                    index = int(m_trips.size());
                    m_trips.push_back({*route, trimmed(r.field(2)) == "1"});
                }
                if (!m_tripOfId.insert(r.field(0), index))
                    return Result::failure(
                        reader.where(r) +
                        QCoreApplication::translate("Import", "the trip \"%1\" is there twice.").arg(r.text(0)));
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
                                               QCoreApplication::translate(
                                                   "Import", "the stop \"%1\" lies at %2, %3, which is no place on "
                                                             "the globe.")
                                                   .arg(stop.id, shown(lat), shown(lon)));
                    stop.hasPosition = true;
                }
                stop.parentKey = std::string(trimmed(r.field(4)));
                if (!m_stopOfId.insert(r.field(0), int(m_stops.size())))
                    return Result::failure(
                        reader.where(r) +
                        QCoreApplication::translate("Import", "the stop \"%1\" is there twice.").arg(stop.id));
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

    // A row of stop_times.txt, looked up only when a few more rows have been read: meanwhile
    // the processor fetches what the lookups need instead of waiting for it row by row.
    static constexpr size_t kRowsAhead = 32;
    struct PendingStopTime {
        qint64 row = 0; // 0: none
        IdKey trip, stop;
        std::string longTrip, longStop; // the IDs too long for their keys
        quint32 sequence = 0;
        bool sequenceOk = false;
        std::string badSequence;
    };

    // Looks the row up and keeps it; false, with the reason in m_rowFailure, when it names a
    // trip or stop the feed lacks or has no number for its place in the trip.
    bool resolve(PendingStopTime &p)
    {
        if (p.row == 0)
            return true;
        const int *trip = m_tripOfId.find(p.trip, p.longTrip);
        const int *stop = m_stopOfId.find(p.stop, p.longStop);
        if (!trip || !stop || !p.sequenceOk) [[unlikely]] {
            m_rowFailure = whyUnresolved(p, trip != nullptr, stop != nullptr);
            p.row = 0;
            return false;
        }
        p.row = 0;
        if (*trip >= 0) { // else a trip of a route not taken
            m_calls.add(*trip, {*stop, p.sequence});
            m_served[size_t(*stop)] = true;
        }
        return true;
    }

    [[gnu::noinline]] static Result whyUnresolved(const PendingStopTime &p, bool tripKnown, bool stopKnown)
    {
        const QString where = rowPlace(QStringLiteral("stop_times.txt"), p.row);
        const auto name = [](const IdKey &key, const std::string &longId) {
            return shown(key.isShort() ? key.text() : longId);
        };
        if (!tripKnown)
            return Result::failure(where + QCoreApplication::translate("Import", "the trip \"%1\" is not in trips.txt.")
                                               .arg(name(p.trip, p.longTrip)));
        if (!stopKnown)
            return Result::failure(where + QCoreApplication::translate("Import", "the stop \"%1\" is not in stops.txt.")
                                               .arg(name(p.stop, p.longStop)));
        return Result::failure(
            where +
            QCoreApplication::translate("Import", "stop_sequence \"%1\" is not a number.").arg(shown(p.badSequence)));
    }

    Result readStopTimes()
    {
        m_served.assign(m_stops.size(), false);
        m_calls.reset(m_trips.size());
        // The rows read but not yet looked up, oldest first, in a ring.
        std::array<PendingStopTime, kRowsAhead> pending;
        size_t oldest = 0, waiting = 0;
        const auto resolveOldest = [&] {
            const bool resolved = resolve(pending[oldest]);
            oldest = (oldest + 1) % kRowsAhead;
            --waiting;
            return resolved;
        };
        Result result = m_reading.read(QStringLiteral("stop_times.txt"), {"trip_id", "stop_id", "stop_sequence"},
                                       {"trip_id", "stop_id", "stop_sequence"}, [&](CsvReader &, const CsvRecord &r) {
                                           if (waiting == kRowsAhead && !resolveOldest())
                                               return std::exchange(m_rowFailure, Result());
                                           PendingStopTime &p = pending[(oldest + waiting++) % kRowsAhead];
                                           const std::string_view trip = r.field(0), stop = r.field(1);
                                           p.row = r.number();
                                           p.trip.set(trip);
                                           p.stop.set(stop);
                                           if (!p.trip.isShort())
                                               p.longTrip.assign(trip);
                                           if (!p.stop.isShort())
                                               p.longStop.assign(stop);
                                           p.sequenceOk = readNumber(r.field(2), p.sequence);
                                           if (!p.sequenceOk)
                                               p.badSequence.assign(r.field(2));
                                           m_tripOfId.prefetch(p.trip);
                                           m_stopOfId.prefetch(p.stop);
                                           return Result::success();
                                       });
        // The last rows; or the rows before a failure of the reading itself, which come first.
        if (!result.failedWith(Failure::Cancelled))
            while (waiting > 0)
                if (!resolveOldest())
                    return std::exchange(m_rowFailure, Result());
        return result;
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
        std::vector<int> stationOfStop(m_stops.size(), -1);
        for (size_t stop = 0; stop < m_stops.size(); ++stop)
            if (m_served[stop])
                stationOfStop[stop] = m_stationOfRoot.value(m_stops[stop].root);
        const auto bySequence = [](const Call &a, const Call &b) { return a.sequence < b.sequence; };

        stationsOfTrip.assign(m_trips.size(), {});
        std::vector<Call> calls;
        for (size_t trip = 0; trip < m_trips.size(); ++trip) {
            m_calls.collect(trip, calls);
            const auto first = calls.begin(), last = calls.end();
            if (!std::is_sorted(first, last, bySequence))
                std::stable_sort(first, last, bySequence);
            if (first == last)
                continue;
            QList<int> &stations = stationsOfTrip[trip];
            stations.resize(last - first);
            int *out = stations.data();
            int *end = out;
            *end++ = stationOfStop[size_t(first->stop)];
            for (auto it = first + 1; it != last; ++it) {
                const int station = stationOfStop[size_t(it->stop)];
                if (end[-1] != station)
                    *end++ = station;
            }
            stations.resize(end - out);
        }
        m_calls.clear();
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
        QString text = QCoreApplication::translate(
            "Import", "Nothing to import: no route of the chosen types runs between two stations.");
        QMap<int, int> notChosen;
        for (const SkippedRoute &s : network.skipped)
            if (s.reason == SkippedRoute::TypeNotChosen)
                ++notChosen[s.routeType];
        if (!notChosen.isEmpty()) {
            QStringList types;
            for (auto it = notChosen.cbegin(); it != notChosen.cend(); ++it)
                types.append(QStringLiteral("%1 (%2): %3")
                                 .arg(translatedRouteTypeName(it.key()))
                                 .arg(it.key())
                                 .arg(it.value() == 1
                                          ? QCoreApplication::translate("Import", "1 route")
                                          : QCoreApplication::translate("Import", "%1 routes").arg(it.value())));
            text += QCoreApplication::translate("Import", " The feed also has routes of these types: %1.")
                        .arg(types.join(QStringLiteral("; ")));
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
    CallsByTrip m_calls;
    Result m_rowFailure; // why the last row looked up could not be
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
    result = reading.read(
        QStringLiteral("routes.txt"), {"route_type"}, {"route_id", "route_type"},
        [&count](CsvReader &reader, const CsvRecord &r) {
            int type = 0;
            if (!readNumber(r.field(0), type))
                return Result::failure(
                    reader.where(r) +
                    QCoreApplication::translate("Import", "route_type \"%1\" is not a number.").arg(r.text(0)));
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
