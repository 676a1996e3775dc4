#include "import/stretches.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <tuple>
#include <vector>

namespace corvetta {

LocalPlane::LocalPlane(double middleLatitude)
{
    constexpr double kMetresPerDegree = 6371008.8 * M_PI / 180;
    m_yPerDegree = kMetresPerDegree;
    m_xPerDegree = kMetresPerDegree * std::cos(std::clamp(middleLatitude, -89.0, 89.0) * M_PI / 180);
}

QPointF LocalPlane::at(double latitude, double longitude) const
{
    return {longitude * m_xPerDegree, latitude * m_yPerDegree};
}

namespace {

using Pair = std::pair<int, int>;

Pair keyOf(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

bool placed(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The distance from p to the segment a-b, and how far along it (0 to 1) the nearest point is.
std::pair<double, double> toSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return {distance(p, {a.x() + t * dx, a.y() + t * dy}), t};
}

// A track with the distance along it to each of its points.
struct Track {
    const QList<QPointF> *points = nullptr;
    std::vector<double> along;

    explicit Track(const QList<QPointF> &p) : points(&p), along(size_t(p.size()), 0)
    {
        for (qsizetype i = 1; i < p.size(); ++i)
            along[size_t(i)] = along[size_t(i - 1)] + distance(p[i - 1], p[i]);
    }
    qsizetype segments() const { return std::max<qsizetype>(points->size() - 1, 0); }
    QPointF start(qsizetype s) const { return (*points)[s]; }
    QPointF end(qsizetype s) const { return (*points)[s + 1]; }
};

// Where a stop lies on a track: its segment and its distance along the track; no segment when
// it lies farther than kOnTrackMetres from it.
struct OnTrack {
    qsizetype segment = -1;
    double along = 0;
};

// The stations of a run along its track, one after the other: each is looked for from where
// the one before lay, and taken at the nearest point before the track moves away again.
std::vector<OnTrack> placeOnTrack(const Track &track, const QList<int> &stations, const QList<QPointF> &at)
{
    std::vector<OnTrack> out(size_t(stations.size()));
    qsizetype from = 0;
    for (qsizetype k = 0; k < stations.size(); ++k) {
        const QPointF p = at[stations[k]];
        if (!placed(p))
            continue;
        double best = std::numeric_limits<double>::infinity();
        OnTrack found;
        for (qsizetype s = from; s < track.segments(); ++s) {
            const auto [d, t] = toSegment(p, track.start(s), track.end(s));
            if (d < best) {
                best = d;
                found = {s, track.along[size_t(s)] + t * (track.along[size_t(s + 1)] - track.along[size_t(s)])};
            } else if (best <= kOnTrackMetres && d > best + 5 * kOnTrackMetres) {
                break; // past the stop: a later pass of the track near it is another visit
            }
        }
        if (best <= kOnTrackMetres) {
            out[size_t(k)] = found;
            from = found.segment;
        }
    }
    return out;
}

// The stations of a group, looked up by where they lie.
class StationGrid {
public:
    static constexpr double kCell = 250;

    void add(int station, const QPointF &p)
    {
        m_cells[cellOf(p)].append(station);
        m_all.append(station);
    }
    // Every station that may lie within `margin` of the box of a and b.
    template <typename Fn> void near(const QPointF &a, const QPointF &b, double margin, const Fn &fn) const
    {
        const auto [x0, y0] = cellOf({std::min(a.x(), b.x()) - margin, std::min(a.y(), b.y()) - margin});
        const auto [x1, y1] = cellOf({std::max(a.x(), b.x()) + margin, std::max(a.y(), b.y()) + margin});
        if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > double(m_all.size())) {
            for (int s : m_all)
                fn(s);
            return;
        }
        for (qint64 x = x0; x <= x1; ++x)
            for (qint64 y = y0; y <= y1; ++y)
                if (const auto it = m_cells.constFind({x, y}); it != m_cells.cend())
                    for (int s : *it)
                        fn(s);
    }

private:
    static std::pair<qint64, qint64> cellOf(const QPointF &p)
    {
        return {qint64(std::floor(p.x() / kCell)), qint64(std::floor(p.y() / kCell))};
    }
    QHash<std::pair<qint64, qint64>, QList<int>> m_cells;
    QList<int> m_all;
};

// The stretches of the lines of one group, as a graph to find ways in.
struct GroupGraph {
    QHash<int, QList<int>> next;
    QSet<Pair> removed; // express pairs that are no one's stretch any more
    StationGrid grid;

    void add(int a, int b)
    {
        QList<int> &na = next[a];
        if (!na.contains(b))
            na.append(b);
        QList<int> &nb = next[b];
        if (!nb.contains(a))
            nb.append(a);
    }
    bool has(int a, int b) const { return !removed.contains(keyOf(a, b)); }
};

// What a line's track says about one of its pairs.
enum class TrackSays { Nothing, Keep, Fold };

// The way from u to v along a track through the group's stations on it: the most stations
// that follow each other along the track joined by the group's stretches. No value when the
// track passes no station of the group between u and v; an empty way when it passes some
// that the group's stretches do not join into a way (the track then tells nothing).
std::optional<QList<int>> wayAlongTrack(const GroupGraph &graph, const Track &track, const QList<QPointF> &at, int u,
                                        const OnTrack &from, int v, const OnTrack &to)
{
    // The stations near the track between u and v, with where they lie along it.
    QHash<int, std::pair<double, double>> nearest; // station → distance from the track, along
    for (qsizetype s = from.segment; s <= to.segment && s < track.segments(); ++s) {
        const QPointF a = track.start(s), b = track.end(s);
        graph.grid.near(a, b, kOnTrackMetres, [&](int station) {
            if (station == u || station == v)
                return;
            const auto [d, t] = toSegment(at[station], a, b);
            if (d > kOnTrackMetres)
                return;
            const double along = track.along[size_t(s)] + t * (track.along[size_t(s + 1)] - track.along[size_t(s)]);
            if (along <= from.along || along >= to.along)
                return;
            auto it = nearest.find(station);
            if (it == nearest.end() || d < it->first)
                nearest.insert(station, {d, along});
        });
    }
    if (nearest.isEmpty())
        return std::nullopt;
    QList<std::pair<double, int>> order; // along, station
    for (auto it = nearest.cbegin(); it != nearest.cend(); ++it)
        order.append({it->second, it.key()});
    std::sort(order.begin(), order.end());
    order.prepend({from.along, u});
    order.append({to.along, v});
    QHash<int, int> indexOf;
    for (int i = 0; i < order.size(); ++i)
        indexOf.insert(order[i].second, i);
    // The longest chain, in stations, from u to v, each step a stretch forward along the track.
    QList<int> most(order.size(), 0), previous(order.size(), -1);
    most[0] = 1;
    for (int i = 0; i < order.size(); ++i) {
        if (most[i] == 0)
            continue;
        const int station = order[i].second;
        for (int n : graph.next.value(station)) {
            const auto j = indexOf.constFind(n);
            if (j == indexOf.cend() || *j <= i || !graph.has(station, n))
                continue;
            if (i == 0 && n == v)
                continue; // the pair itself
            if (most[i] + 1 > most[*j]) {
                most[*j] = most[i] + 1;
                previous[*j] = i;
            }
        }
    }
    const int last = int(order.size()) - 1;
    if (most[last] < 3)
        return QList<int>();
    QList<int> way;
    for (int i = last; i >= 0; i = previous[i])
        way.prepend(order[i].second);
    return way;
}

// The shortest way from u to v through other stations of the group within the corridor of the
// straight line u-v, no longer than kDetourShare × |uv|; empty when there is none.
QList<int> wayThroughCorridor(const GroupGraph &graph, const QList<QPointF> &at, int u, int v)
{
    const QPointF pu = at[u], pv = at[v];
    const double direct = distance(pu, pv);
    const double width = std::max(kCorridorMetres, kCorridorShare * direct);
    const double longest = kDetourShare * direct;
    QHash<int, double> best;
    QHash<int, int> previous;
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    best.insert(u, 0);
    open.push({0, u});
    while (!open.empty()) {
        const auto [d, station] = open.top();
        open.pop();
        if (d > best.value(station, std::numeric_limits<double>::infinity()))
            continue;
        if (station == v)
            break;
        for (int n : graph.next.value(station)) {
            if ((station == u && n == v) || !graph.has(station, n))
                continue;
            const QPointF pn = at[n];
            if (!placed(pn))
                continue;
            if (n != v && toSegment(pn, pu, pv).first > width)
                continue;
            const double reach = d + distance(at[station], pn);
            if (reach + distance(pn, pv) > longest)
                continue;
            if (reach < best.value(n, std::numeric_limits<double>::infinity())) {
                best.insert(n, reach);
                previous.insert(n, station);
                open.push({reach, n});
            }
        }
    }
    if (!previous.contains(v))
        return {};
    QList<int> way{v};
    while (way.first() != u)
        way.prepend(previous.value(way.first()));
    return way;
}

} // namespace

FoldedStretches foldStretches(const StretchPlan &plan)
{
    const QList<QPointF> &at = plan.stations;
    FoldedStretches out;
    out.stretches.resize(plan.lines.size());

    // Each line's pairs, once each, with the run and place where it first serves them.
    struct Occurrence {
        int a = 0, b = 0;
        int run = 0;
        qsizetype index = 0; // of b in the run
        TrackSays track = TrackSays::Nothing;
        QList<int> way; // along the track, when it folds the pair
    };
    QList<QList<Occurrence>> pairsOfLine(plan.lines.size());
    QHash<int, GroupGraph> groups;
    for (qsizetype l = 0; l < plan.lines.size(); ++l) {
        const StretchPlan::Line &line = plan.lines[l];
        GroupGraph &graph = groups[line.group];
        QSet<Pair> seen;
        for (int r = 0; r < line.runs.size(); ++r) {
            const QList<int> &s = line.runs[r].stations;
            for (qsizetype i = 1; i < s.size(); ++i) {
                if (s[i - 1] == s[i] || seen.contains(keyOf(s[i - 1], s[i])))
                    continue;
                seen.insert(keyOf(s[i - 1], s[i]));
                pairsOfLine[l].append({s[i - 1], s[i], r, i, TrackSays::Nothing, {}});
                graph.add(s[i - 1], s[i]);
            }
        }
    }
    for (auto it = groups.begin(); it != groups.end(); ++it)
        for (auto n = it->next.cbegin(); n != it->next.cend(); ++n)
            if (placed(at[n.key()]))
                it->grid.add(n.key(), at[n.key()]);

    // What the tracks say, from the first run of the line that serves the pair on its track.
    std::vector<std::unique_ptr<Track>> tracks;
    for (const QList<QPointF> &t : plan.tracks)
        tracks.push_back(std::make_unique<Track>(t));
    for (qsizetype l = 0; l < plan.lines.size(); ++l) {
        const StretchPlan::Line &line = plan.lines[l];
        const GroupGraph &graph = groups[line.group];
        QList<std::vector<OnTrack>> placedRuns(line.runs.size());
        for (int r = 0; r < line.runs.size(); ++r) {
            const int t = line.runs[r].track;
            if (t >= 0 && t < int(tracks.size()) && tracks[size_t(t)]->segments() > 0)
                placedRuns[r] = placeOnTrack(*tracks[size_t(t)], line.runs[r].stations, at);
        }
        for (Occurrence &o : pairsOfLine[l]) {
            for (int r = 0; r < line.runs.size() && o.track == TrackSays::Nothing; ++r) {
                const std::vector<OnTrack> &onTrack = placedRuns[r];
                const QList<int> &s = line.runs[r].stations;
                for (qsizetype i = 1; i < s.size() && i < qsizetype(onTrack.size()); ++i) {
                    if (keyOf(s[i - 1], s[i]) != keyOf(o.a, o.b))
                        continue;
                    const OnTrack &from = onTrack[size_t(i - 1)], &to = onTrack[size_t(i)];
                    if (from.segment < 0 || to.segment < 0 || to.along <= from.along)
                        continue;
                    const std::optional<QList<int>> found =
                        wayAlongTrack(graph, *tracks[size_t(line.runs[r].track)], at, s[i - 1], from, s[i], to);
                    if (!found) {
                        o.track = TrackSays::Keep;
                    } else if (!found->isEmpty()) {
                        QList<int> way = *found;
                        if (s[i - 1] != o.a)
                            std::reverse(way.begin(), way.end());
                        o.track = TrackSays::Fold;
                        o.way = way;
                    }
                    break;
                }
            }
        }
    }

    // The pairs no track decides, shortest first, so that a longer express pair finds its way
    // through the shorter stretches left.
    struct Candidate {
        double length;
        Pair key;
        int group;
    };
    QHash<std::pair<int, Pair>, std::pair<bool, bool>> fate; // (group, key) → kept by a track, undecided
    for (qsizetype l = 0; l < plan.lines.size(); ++l)
        for (const Occurrence &o : std::as_const(pairsOfLine[l])) {
            auto &f = fate[{plan.lines[l].group, keyOf(o.a, o.b)}];
            f.first |= o.track == TrackSays::Keep;
            f.second |= o.track == TrackSays::Nothing;
        }
    std::vector<Candidate> candidates;
    for (auto it = fate.cbegin(); it != fate.cend(); ++it) {
        const auto &[group, key] = it.key();
        if (!it->first && !it->second) // every track folds it: no one's stretch
            groups[group].removed.insert(key);
        if (it->second && placed(at[key.first]) && placed(at[key.second]))
            candidates.push_back({distance(at[key.first], at[key.second]), key, group});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.length, a.group, a.key) < std::tie(b.length, b.group, b.key);
    });
    QHash<std::pair<int, Pair>, QList<int>> corridorWay; // from the smaller station of the key
    for (const Candidate &c : candidates) {
        GroupGraph &graph = groups[c.group];
        const QList<int> way = wayThroughCorridor(graph, at, c.key.first, c.key.second);
        if (way.isEmpty())
            continue;
        corridorWay.insert({c.group, c.key}, way);
        if (!fate.value({c.group, c.key}).first)
            graph.removed.insert(c.key);
    }

    // Each line's stretches: its pairs, an express pair replaced by its way, and each step of
    // that way that is itself an express pair no one keeps replaced in turn.
    for (qsizetype l = 0; l < plan.lines.size(); ++l) {
        const int group = plan.lines[l].group;
        const GroupGraph &graph = groups[group];
        QList<Pair> &stretches = out.stretches[l];
        QSet<Pair> seen;
        const auto add = [&](int a, int b) {
            if (a != b && !seen.contains(keyOf(a, b))) {
                seen.insert(keyOf(a, b));
                stretches.append({a, b});
            }
        };
        // A step of a way, through the ways of the express pairs it stands for.
        std::function<void(int, int, int)> step = [&](int a, int b, int depth) {
            const auto found = corridorWay.constFind({group, keyOf(a, b)});
            if (depth > 64 || found == corridorWay.cend() || graph.has(a, b)) {
                add(a, b);
                return;
            }
            QList<int> way = *found;
            if (way.first() != a)
                std::reverse(way.begin(), way.end());
            for (qsizetype i = 1; i < way.size(); ++i)
                step(way[i - 1], way[i], depth + 1);
        };
        for (const Occurrence &o : std::as_const(pairsOfLine[l])) {
            QList<int> way;
            if (o.track == TrackSays::Fold) {
                way = o.way;
            } else if (o.track == TrackSays::Nothing) {
                way = corridorWay.value({group, keyOf(o.a, o.b)});
                if (!way.isEmpty() && way.first() != o.a)
                    std::reverse(way.begin(), way.end());
            }
            if (way.isEmpty()) {
                add(o.a, o.b);
                continue;
            }
            ++out.folded;
            for (qsizetype i = 1; i < way.size(); ++i)
                step(way[i - 1], way[i], 0);
        }
    }
    return out;
}

} // namespace corvetta
