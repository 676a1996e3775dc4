#include "import/gtfs.h"

#include "import/stretches.h"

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
            return Result::failure(Failure::Input,
                                   QStringLiteral("\"%1\" is neither a route type, a range such as 700-899, "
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
        const ResultOf<std::unique_ptr<FeedFile>> opened = source.file(name);
        if (!opened)
            return opened;
        const std::unique_ptr<FeedFile> &file = opened.value;
        Result result;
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
        Failure::Input,
        QCoreApplication::translate("Import", "The feed has no %1.").arg(missing.join(QStringLiteral(", "))));
}

// --- the feed as read -----------------------------------------------------------------------

struct Route {
    QString id, shortName, longName;
    QColor color, textColor;
    int type = 0;
    bool taken = false;
};

struct Trip {
    int route = 0;
    int shape = -1;       // in the order shape IDs were first met; -1: none
    bool reverse = false; // direction_id 1
};

struct Stop {
    QString id, name; // the name cleaned, not yet fitted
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
    int shape = -1; // of its first trip that has one
    // A pattern that comes back to the station it started from, having served three stations
    // or more, and not merely by going back the way it came: its stretches close a circle, and
    // it leaves its first station by another stretch than the one it comes back on (a line
    // that turns in a loop at its far end comes back the way it went: no ring).
    bool isRing() const
    {
        const qsizetype n = stations.size();
        if (n < 4 || stations.first() != stations.last())
            return false;
        if (std::minmax(stations[0], stations[1]) == std::minmax(stations[n - 2], stations[n - 1]))
            return false;
        QSet<int> distinct;
        QSet<std::pair<int, int>> stretches;
        for (qsizetype i = 0; i < stations.size(); ++i) {
            distinct.insert(stations[i]);
            if (i > 0 && stations[i - 1] != stations[i])
                stretches.insert({std::min(stations[i - 1], stations[i]), std::max(stations[i - 1], stations[i])});
        }
        // One connected way: a circle in it as soon as it has as many stretches as stations.
        return distinct.size() >= 3 && stretches.size() >= distinct.size();
    }
};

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
    FeedImport(const FeedSource &source, const RouteTypeFilter &types, const ImportProgressFn &progress,
               bool mergePosts)
        : m_reading{source, progress}, m_types(types), m_mergePosts(mergePosts)
    {
        for (const QString &name : kRequiredFiles)
            m_reading.bytesTotal += source.size(name);
        if (source.has(QStringLiteral("shapes.txt")))
            m_reading.bytesTotal += source.size(QStringLiteral("shapes.txt"));
    }

    Result run(ImportedNetwork &network)
    {
        Result result;
        if (!result.take(readRoutes()) || !result.take(readTrips()) || !result.take(readStops()) ||
            !result.take(readStopTimes()))
            return result;
        mergeStations(network);
        if (!result.take(buildLines(network)))
            return result;
        if (network.lines.isEmpty())
            return Result::failure(Failure::Input, nothingToImport(network));
        return result;
    }

private:
    Result readRoutes()
    {
        return m_reading.read(
            QStringLiteral("routes.txt"),
            {"route_id", "route_type", "route_short_name", "route_long_name", "route_color", "route_text_color"},
            {"route_id", "route_type"}, [this](CsvReader &reader, const CsvRecord &r) {
                Route route;
                route.id = r.text(0);
                if (!readNumber(r.field(1), route.type))
                    return Result::failure(
                        Failure::Input,
                        reader.where(r) + QCoreApplication::translate("Import", "route_type \"%1\" is not a number.")
                                              .arg(shown(r.field(1))));
                if (!m_routeOfId.insert(r.field(0), int(m_routes.size())))
                    return Result::failure(
                        Failure::Input,
                        reader.where(r) +
                            QCoreApplication::translate("Import", "the route \"%1\" is there twice.").arg(route.id));
                route.shortName = cleanImportedName(r.text(2));
                route.longName = cleanImportedName(r.text(3));
                route.color = colorFromHex(r.text(4));
                route.textColor = colorFromHex(r.text(5));
                route.taken = m_types.contains(route.type);
                m_routes.append(route);
                return Result::success();
            });
    }

    Result readTrips()
    {
        return m_reading.read(
            QStringLiteral("trips.txt"), {"trip_id", "route_id", "direction_id", "shape_id"}, {"trip_id", "route_id"},
            [this](CsvReader &reader, const CsvRecord &r) {
                const int *route = m_routeOfId.find(r.field(1));
                if (!route)
                    return Result::failure(
                        Failure::Input,
                        reader.where(r) + QCoreApplication::translate(
                                              "Import", "the trip \"%1\" runs on the route \"%2\", which routes.txt "
                                                        "does not have.")
                                              .arg(r.text(0), r.text(1)));
                // Trips of routes not taken are known, so that their stop times pass.
                int index = -1;
                if (m_routes[*route].taken) {
                    index = int(m_trips.size());
                    int shape = -1;
                    if (const std::string_view id = trimmed(r.field(3)); !id.empty()) {
                        if (const int *known = m_shapeOfId.find(id)) {
                            shape = *known;
                        } else {
                            shape = m_shapes++;
                            m_shapeOfId.insert(id, shape);
                        }
                    }
                    m_trips.push_back({*route, shape, trimmed(r.field(2)) == "1"});
                }
                if (!m_tripOfId.insert(r.field(0), index))
                    return Result::failure(
                        Failure::Input,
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
                        return Result::failure(Failure::Input,
                                               reader.where(r) +
                                                   QCoreApplication::translate(
                                                       "Import", "the stop \"%1\" lies at %2, %3, which is no place on "
                                                                 "the globe.")
                                                       .arg(stop.id, shown(lat), shown(lon)));
                    stop.hasPosition = true;
                }
                stop.parentKey = std::string(trimmed(r.field(4)));
                if (!m_stopOfId.insert(r.field(0), int(m_stops.size())))
                    return Result::failure(
                        Failure::Input,
                        reader.where(r) +
                            QCoreApplication::translate("Import", "the stop \"%1\" is there twice.").arg(stop.id));
                m_stops.push_back(std::move(stop));
                return Result::success();
            });
        // Stops that name a parent the feed has no row for are one station all the same.
        std::map<std::string, QList<int>> withoutRow;
        for (size_t s = 0; s < m_stops.size(); ++s) {
            Stop &stop = m_stops[s];
            if (stop.parentKey.empty())
                continue;
            if (const int *p = m_stopOfId.find(stop.parentKey))
                stop.parent = *p;
            else
                withoutRow[stop.parentKey].append(int(s));
        }
        for (const auto &[key, children] : withoutRow) {
            QList<std::pair<QString, QString>> named;
            for (int c : children)
                named.append({m_stops[size_t(c)].id, m_stops[size_t(c)].name.trimmed()});
            Stop parent;
            parent.id = shown(key);
            parent.name = parentStationName(named);
            const int index = int(m_stops.size());
            for (int c : children)
                m_stops[size_t(c)].parent = index;
            m_stops.push_back(std::move(parent));
        }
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
            return Result::failure(Failure::Input,
                                   where + QCoreApplication::translate("Import", "the trip \"%1\" is not in trips.txt.")
                                               .arg(name(p.trip, p.longTrip)));
        if (!stopKnown)
            return Result::failure(Failure::Input,
                                   where + QCoreApplication::translate("Import", "the stop \"%1\" is not in stops.txt.")
                                               .arg(name(p.stop, p.longStop)));
        return Result::failure(Failure::Input,
                               where + QCoreApplication::translate("Import", "stop_sequence \"%1\" is not a number.")
                                           .arg(shown(p.badSequence)));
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

    // Stops become stations: by their parent station, then the same name within 50 m, then,
    // when asked, the posts of one stop.
    void mergeStations(ImportedNetwork &network)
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
            QString name = s.name.trimmed();
            if (name.isEmpty())
                name = cleanImportedName(s.id).trimmed();
            return name.isEmpty() ? QStringLiteral("Stop") : name;
        };
        QList<NamedPlace> places;
        QHash<QString, QList<int>> rootsOfName;
        for (int i = 0; i < roots.size(); ++i) {
            const Place &p = placeOfRoot[roots[i]];
            const QString name = nameOf(roots[i]);
            // The same name, whatever blanks it has between its words.
            rootsOfName[name.simplified()].append(i);
            places.append(
                {name, p.stops > 0 ? p.latSum / p.stops : 0, p.stops > 0 ? p.lonSum / p.stops : 0, p.stops > 0});
        }
        UnionFind same(size_t(roots.size()));
        for (const QList<int> &group : std::as_const(rootsOfName)) {
            for (int a = 0; a < group.size(); ++a) {
                const NamedPlace &pa = places[group[a]];
                if (!pa.hasPosition)
                    continue;
                for (int b = a + 1; b < group.size(); ++b) {
                    const NamedPlace &pb = places[group[b]];
                    if (pb.hasPosition &&
                        withinMetres(pa.latitude, pa.longitude, pb.latitude, pb.longitude, kMergeDistanceMetres))
                        same.join(group[a], group[b]);
                }
            }
        }
        // The posts of one stop, told of always and merged when asked.
        const QList<int> postGroup = stopPostGroups(places, &network.postGroups);
        network.postsMerged = m_mergePosts && network.postGroups > 0;
        QHash<int, int> firstOfPostGroup;
        if (m_mergePosts)
            for (int i = 0; i < roots.size(); ++i)
                if (postGroup[i] >= 0) {
                    const auto it = firstOfPostGroup.constFind(postGroup[i]);
                    if (it == firstOfPostGroup.cend())
                        firstOfPostGroup.insert(postGroup[i], i);
                    else
                        same.join(*it, i);
                }

        // A station per group, at the mean of all its served stops.
        QHash<int, int> stationOfGroup;
        m_stationOfRoot.clear();
        for (int i = 0; i < roots.size(); ++i) {
            const int group = same.find(i);
            auto it = stationOfGroup.find(group);
            if (it == stationOfGroup.end()) {
                it = stationOfGroup.insert(group, int(m_stations.size()));
                const bool posts = m_mergePosts && postGroup[group] >= 0;
                m_stations.append({posts ? stopPostBase(places[group].name) : places[group].name, 0, 0, 0, 0});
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

    // A route that becomes a line, before its stretches are known.
    struct LineDraft {
        int route = 0;
        QString name;
        QList<Pattern> patterns; // the main one first, each as its trips run
        bool mainReverse = false;
    };

    Result buildLines(ImportedNetwork &network)
    {
        std::vector<QList<int>> stationsOfTrip;
        tripPatterns(stationsOfTrip);
        std::vector<QList<int>> tripsOfRoute(size_t(m_routes.size()));
        for (size_t t = 0; t < m_trips.size(); ++t)
            tripsOfRoute[size_t(m_trips[t].route)].append(int(t));

        QList<LineDraft> drafts;
        for (int ri = 0; ri < m_routes.size(); ++ri) {
            const Route &route = m_routes[ri];
            QString name = !route.shortName.trimmed().isEmpty()  ? route.shortName
                           : !route.longName.trimmed().isEmpty() ? route.longName
                                                                 : cleanImportedName(route.id);
            if (name.trimmed().isEmpty())
                name = QStringLiteral("Route");
            if (!route.taken) {
                network.skipped.append({route.id, fittedName(name), route.type, SkippedRoute::TypeNotChosen});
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
                    patterns.append({stations, reverse, 0, int(patterns.size()), -1});
                }
                Pattern &p = patterns[*it];
                ++p.trips;
                if (p.shape < 0)
                    p.shape = m_trips[size_t(t)].shape;
            }
            if (patterns.isEmpty()) {
                network.skipped.append({route.id, fittedName(name), route.type, SkippedRoute::NoTrips});
                continue;
            }
            QSet<int> served;
            for (const Pattern &p : std::as_const(patterns))
                served.unite(QSet<int>(p.stations.cbegin(), p.stations.cend()));
            if (served.size() < 2) {
                network.skipped.append({route.id, fittedName(name), route.type, SkippedRoute::TooFewStops});
                continue;
            }
            LineDraft draft{ri, name, patterns, false};
            sortPatterns(draft);
            drafts.append(draft);
        }
        if (drafts.isEmpty())
            return Result::success();

        // The stretches of all lines at once: lines of one route type fold each other's pairs.
        StretchPlan plan;
        Result result = placeStations(plan, drafts);
        if (!result)
            return result;
        for (const LineDraft &draft : std::as_const(drafts)) {
            StretchPlan::Line line;
            line.group = m_routes[draft.route].type;
            for (const Pattern &p : draft.patterns)
                line.runs.append({p.stations, p.shape < 0 ? -1 : m_trackOfShape.value(p.shape, -1)});
            plan.lines.append(line);
        }
        const FoldedStretches folded = foldStretches(plan);
        network.foldedStretches = folded.folded;

        UniqueNames lineNames;
        int colorless = 0;
        std::vector<int> idOfStation(size_t(m_stations.size()), 0);
        int stationCount = 0;
        for (qsizetype d = 0; d < drafts.size(); ++d) {
            const LineDraft &draft = drafts[d];
            const Route &route = m_routes[draft.route];
            ImportedLine line;
            line.edges = folded.stretches[d];
            line.stations = orderLine(draft, line.edges);
            // Station IDs in the order the lines first serve the stations.
            for (int &s : line.stations) {
                int &id = idOfStation[size_t(s)];
                if (id == 0)
                    id = ++stationCount;
                s = id;
            }
            line.id = int(network.lines.size()) + 1;
            line.name = lineNames.take(draft.name);
            line.color = route.color.isValid() ? route.color : paletteColor(colorless++);
            line.textColor = readableTextColor(line.color, route.textColor);
            network.lines.append(line);
        }
        // The stretches by station ID; a station that lines only pass (none serves it) would
        // come last.
        for (ImportedLine &line : network.lines)
            for (auto &[a, b] : line.edges)
                for (int *s : {&a, &b}) {
                    int &id = idOfStation[size_t(*s)];
                    if (id == 0)
                        id = ++stationCount;
                    *s = id;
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
        return Result::success();
    }

    // Direction 0 first (direction 1 only when the route has nothing else); then the most
    // trips, then the longest, then the first met. A ring pattern, when there is one, leads.
    static void sortPatterns(LineDraft &draft)
    {
        QList<Pattern> &patterns = draft.patterns;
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
        draft.mainReverse = mainReverse;
    }

    // The stations of a line in travelling order. A ring follows its ring pattern, a station
    // met twice where it is first met, and ends with its first station again. Any other line
    // is walked along its stretches: the longest way first, from the end where its main
    // pattern starts, then each branch from where it leaves; a station the line passes without
    // serving is left out.
    static QList<int> orderLine(const LineDraft &draft, const QList<std::pair<int, int>> &stretches)
    {
        // Every pattern as it runs in the main direction.
        QList<QList<int>> runs;
        for (const Pattern &p : draft.patterns) {
            runs.append(p.stations);
            if (p.reverse != draft.mainReverse)
                std::reverse(runs.last().begin(), runs.last().end());
        }
        QHash<int, int> rank;
        QList<int> served;
        for (const QList<int> &run : std::as_const(runs))
            for (int s : run)
                if (!rank.contains(s)) {
                    rank.insert(s, int(rank.size()));
                    served.append(s);
                }
        if (draft.patterns.first().isRing()) {
            served.append(served.first());
            return served;
        }
        const QList<int> &main = runs.first();
        const auto reversed = [&](const QList<int> &way) {
            QList<qsizetype> at;
            for (int s : main)
                if (const qsizetype i = way.indexOf(s); i >= 0)
                    at.append(i);
            if (at.size() >= 2 && at.first() != at.last())
                return at.first() > at.last();
            const auto r = [&rank](int s) { return rank.value(s, INT_MAX); };
            return r(way.last()) < r(way.first());
        };
        QList<int> order;
        for (int s : stationOrderFromEdges(stretches, rank, reversed))
            if (rank.contains(s))
                order.append(s);
        // Stretches that close a circle (the two directions by different platforms) make no
        // ring of a line whose trips turn back.
        if (order.size() > 2 && order.first() == order.last())
            order.removeLast();
        // A station only a trip of its own serves has no stretch: it comes last.
        for (int s : std::as_const(served))
            if (!order.contains(s))
                order.append(s);
        return order;
    }

    // The stations on a plane, and the tracks of the patterns that have one (from shapes.txt,
    // when the feed has it).
    Result placeStations(StretchPlan &plan, const QList<LineDraft> &drafts)
    {
        double latSum = 0;
        int placedCount = 0;
        for (const StationDraft &d : std::as_const(m_stations))
            if (d.stops > 0) {
                latSum += d.latSum / d.stops;
                ++placedCount;
            }
        const LocalPlane plane(placedCount > 0 ? latSum / placedCount : 0);
        const double nowhere = std::numeric_limits<double>::quiet_NaN();
        for (const StationDraft &d : std::as_const(m_stations))
            plan.stations.append(d.stops > 0 ? plane.at(d.latSum / d.stops, d.lonSum / d.stops)
                                             : QPointF(nowhere, nowhere));

        m_trackOfShape.clear();
        QList<int> wanted;
        for (const LineDraft &draft : drafts)
            for (const Pattern &p : draft.patterns)
                if (p.shape >= 0 && !m_trackOfShape.contains(p.shape)) {
                    m_trackOfShape.insert(p.shape, int(wanted.size()));
                    wanted.append(p.shape);
                }
        if (wanted.isEmpty() || !m_reading.source.has(QStringLiteral("shapes.txt")))
            return Result::success();
        // The points of the wanted shapes: sequence, latitude, longitude.
        std::vector<std::vector<std::tuple<double, double, double>>> points(size_t(wanted.size()));
        const Result read = m_reading.read(
            QStringLiteral("shapes.txt"), {"shape_id", "shape_pt_lat", "shape_pt_lon", "shape_pt_sequence"},
            {"shape_id", "shape_pt_lat", "shape_pt_lon", "shape_pt_sequence"}, [&](CsvReader &, const CsvRecord &r) {
                const int *shape = m_shapeOfId.find(trimmed(r.field(0)));
                const int track = shape ? m_trackOfShape.value(*shape, -1) : -1;
                double lat = 0, lon = 0, sequence = 0;
                // A point that is no place on the globe is left out: a track is only a hint.
                if (track < 0 || !readNumber(r.field(1), lat) || !readNumber(r.field(2), lon) ||
                    !readNumber(r.field(3), sequence) || std::abs(lat) > 90 || std::abs(lon) > 180)
                    return Result::success();
                points[size_t(track)].emplace_back(sequence, lat, lon);
                return Result::success();
            });
        if (!read)
            return read;
        for (auto &track : points) {
            std::stable_sort(track.begin(), track.end(),
                             [](const auto &a, const auto &b) { return std::get<0>(a) < std::get<0>(b); });
            QList<QPointF> line;
            line.reserve(qsizetype(track.size()));
            for (const auto &[sequence, lat, lon] : track)
                line.append(plane.at(lat, lon));
            plan.tracks.append(line);
        }
        return Result::success();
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
    bool m_mergePosts = false;
    QList<Route> m_routes;
    IdIndex m_routeOfId, m_tripOfId, m_stopOfId, m_shapeOfId;
    int m_shapes = 0;
    QHash<int, int> m_trackOfShape; // shape → its track in the plan
    std::vector<Trip> m_trips;
    std::vector<Stop> m_stops;
    CallsByTrip m_calls;
    Result m_rowFailure; // why the last row looked up could not be
    std::vector<bool> m_served;
    QList<StationDraft> m_stations;
    QHash<int, int> m_stationOfRoot;
};

} // namespace

ResultOf<QList<RouteTypeCount>> readRouteTypes(const QString &sourcePath)
{
    ResultOf<std::unique_ptr<FeedSource>> opened = FeedSource::open(sourcePath);
    Result result = opened;
    const std::unique_ptr<FeedSource> source = std::move(opened.value);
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
                    Failure::Input,
                    reader.where(r) +
                        QCoreApplication::translate("Import", "route_type \"%1\" is not a number.").arg(r.text(0)));
            ++count[type];
            return Result::success();
        });
    QList<RouteTypeCount> types;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        types.append({it.key(), it.value()});
    return {result, types};
}

ResultOf<int> countStopPostGroups(const QString &sourcePath)
{
    ResultOf<std::unique_ptr<FeedSource>> opened = FeedSource::open(sourcePath);
    Result result = opened;
    const std::unique_ptr<FeedSource> source = std::move(opened.value);
    if (!source || !result.take(checkFiles(*source, {QStringLiteral("stops.txt")})))
        return result;
    QList<NamedPlace> places;
    const ImportProgressFn none;
    FeedReading reading{*source, none};
    result = reading.read(QStringLiteral("stops.txt"),
                          {"stop_name", "stop_lat", "stop_lon", "parent_station", "location_type"},
                          {"stop_id", "stop_name"}, [&places](CsvReader &, const CsvRecord &r) {
                              // Stations and stops of their own only: no platforms, entrances or nodes.
                              int type = 0;
                              if (!trimmed(r.field(3)).empty() || (readNumber(r.field(4), type) && type > 1))
                                  return Result::success();
                              NamedPlace place;
                              place.name = cleanImportedName(r.text(0)).trimmed();
                              place.hasPosition = readNumber(r.field(1), place.latitude) &&
                                                  readNumber(r.field(2), place.longitude) &&
                                                  std::abs(place.latitude) <= 90 && std::abs(place.longitude) <= 180;
                              places.append(place);
                              return Result::success();
                          });
    if (!result)
        return result;
    int groups = 0;
    stopPostGroups(places, &groups);
    return {result, groups};
}

Result readGtfsFeed(const QString &sourcePath, const RouteTypeFilter &types, ImportedNetwork &network,
                    const ImportProgressFn &progress, bool mergePosts)
{
    network = {};
    ResultOf<std::unique_ptr<FeedSource>> opened = FeedSource::open(sourcePath);
    Result result = opened;
    const std::unique_ptr<FeedSource> source = std::move(opened.value);
    if (!source || !result.take(checkFiles(*source, kRequiredFiles)))
        return result;
    FeedImport feed(*source, types, progress, mergePosts);
    result = feed.run(network);
    if (!result)
        network = {};
    return result;
}

} // namespace corvetta
