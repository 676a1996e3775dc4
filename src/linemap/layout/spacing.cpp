#include "linemap/layout/spacing.h"

#include "linemap/layout/linegraph.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvetta::layout {

double naturalCell(const LineGraph &g)
{
    // A cell as large as the typical distance between neighbouring stations.
    std::vector<double> lengths = g.stretchLength;
    std::sort(lengths.begin(), lengths.end());
    const double cell = lengths.empty() ? 0 : lengths[lengths.size() / 2];
    if (cell > 0)
        return cell;
    const QRectF extent = extentOf(g, g.pos);
    return std::max({extent.width(), extent.height(), 1.0}) / 10.0;
}

QRectF extentOf(const LineGraph &g, const std::vector<QPointF> &pos)
{
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (int s = 0; s < int(g.stationIds.size()); ++s) {
        if (g.incident[size_t(s)].empty())
            continue;
        const QPointF p = pos[size_t(s)];
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

ContractedGraph contractForCell(const LineGraph &g, double cell, const Costs &costs)
{
    // A chain cut at a station: its stations then find their own places near their positions.
    ContractedGraph c = contract(g);
    std::vector<char> standAlone(g.stationIds.size(), 0);
    for (;;) {
        bool cut = false;
        for (const ContractedEdge &e : c.edges) {
            if (e.chain.empty())
                continue;
            const QPointF a = g.pos[size_t(c.nodeStation[size_t(e.u)])], b = g.pos[size_t(c.nodeStation[size_t(e.v)])];
            const double span = std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) / cell;
            if (span < double(e.chain.size()) + 1) {
                standAlone[size_t(e.chain[e.chain.size() / 2])] = 1;
                cut = true;
                continue;
            }
            // A chain that curves is cut where it strays furthest from the straight way
            // between its ends: its stations go back on a straight part of its path, so each
            // keeps near its position only when it lies near that way.
            const QPointF ab = b - a;
            const double length = std::hypot(ab.x(), ab.y());
            int furthest = -1;
            double most = costs.chainStray * cell;
            for (const int st : e.chain) {
                const QPointF ap = g.pos[size_t(st)] - a;
                const double off =
                    length > 0 ? std::abs(ab.x() * ap.y() - ab.y() * ap.x()) / length : std::hypot(ap.x(), ap.y());
                if (off > most) {
                    most = off;
                    furthest = st;
                }
            }
            if (furthest >= 0) {
                standAlone[size_t(furthest)] = 1;
                cut = true;
            }
        }
        if (!cut)
            break;
        c = contract(g, standAlone);
    }
    return c;
}

std::vector<QPointF> spreadCrowds(const LineGraph &g, double least, const Limits &limits)
{
    std::vector<QPointF> pos = g.pos;
    if (!(least > 0))
        return pos;
    const int n = int(pos.size());
    std::vector<int> used;
    for (int s = 0; s < n; ++s)
        if (!g.incident[size_t(s)].empty())
            used.push_back(s);
    if (used.empty())
        return pos;
    // Buckets are counted from the stations' corner, so that far-off coordinates (a damaged
    // project) cannot overflow a bucket's number.
    QPointF corner = pos[size_t(used.front())];
    for (int s : used)
        corner = QPointF(std::min(corner.x(), pos[size_t(s)].x()), std::min(corner.y(), pos[size_t(s)].y()));
    const auto bucketOf = [&](int s) {
        const QPointF p = (pos[size_t(s)] - corner) / least;
        return std::pair<qint64, qint64>(qint64(std::clamp(std::floor(p.x()), -1e9, 1e9)),
                                         qint64(std::clamp(std::floor(p.y()), -1e9, 1e9)));
    };
    std::vector<QPointF> push(static_cast<size_t>(n));
    QHash<quint64, std::vector<int>> buckets;
    const auto key = [](qint64 x, qint64 y) { return (quint64(quint32(x)) << 32) | quint32(y); };
    for (int round = 0; round < limits.spreadRounds; ++round) {
        // Buckets a distance wide: a station need only be compared with those in the nine
        // buckets round its own.
        buckets.clear();
        for (int s : used) {
            const auto [bx, by] = bucketOf(s);
            buckets[key(bx, by)].push_back(s);
        }
        std::fill(push.begin(), push.end(), QPointF());
        bool crowded = false;
        // Stations heaped on a few spots (a damaged network) would be compared each with each:
        // spreading stops where that begins to cost more than a few comparisons a station.
        qint64 compared = 0;
        const qint64 mostCompared = limits.spreadComparisons * qint64(used.size()) + 1024;
        for (int s : used) {
            if (compared > mostCompared)
                return pos;
            const auto [bx, by] = bucketOf(s);
            for (qint64 dy = -1; dy <= 1; ++dy)
                for (qint64 dx = -1; dx <= 1; ++dx) {
                    const auto it = buckets.constFind(key(bx + dx, by + dy));
                    if (it == buckets.constEnd())
                        continue;
                    compared += qint64(it->size());
                    for (int t : *it) {
                        if (t <= s)
                            continue;
                        const QPointF d = pos[size_t(t)] - pos[size_t(s)];
                        const double dist = std::hypot(d.x(), d.y());
                        if (dist >= least * 0.999)
                            continue;
                        crowded = true;
                        QPointF away = dist > least * 1e-6 ? d / dist : QPointF();
                        if (away.isNull()) {
                            // On one spot: apart in a direction that depends only on the two.
                            const double a = (s * 7 + t * 13) % 16 * std::numbers::pi / 8;
                            away = QPointF(std::cos(a), std::sin(a));
                        }
                        // Each goes a quarter of what is missing: pushed from several sides at
                        // once, a station does not overshoot.
                        const QPointF shift = away * ((least - dist) / 4);
                        push[size_t(s)] -= shift;
                        push[size_t(t)] += shift;
                    }
                }
        }
        if (!crowded)
            break;
        for (int s : used)
            pos[size_t(s)] += push[size_t(s)];
    }
    return pos;
}

Shortening Shortening::toFit(const LineGraph &g, const std::vector<QPointF> &pos, double maxX, double maxY,
                             double shortest)
{
    std::vector<double> xs, ys;
    for (int s = 0; s < int(g.stationIds.size()); ++s)
        if (!g.incident[size_t(s)].empty()) {
            xs.push_back(pos[size_t(s)].x());
            ys.push_back(pos[size_t(s)].y());
        }
    Shortening out;
    out.m_x = fit(std::move(xs), maxX, shortest);
    out.m_y = fit(std::move(ys), maxY, shortest);
    return out;
}

Shortening::Axis Shortening::fit(std::vector<double> coords, double most, double shortest)
{
    std::sort(coords.begin(), coords.end());
    coords.erase(std::unique(coords.begin(), coords.end()), coords.end());
    if (coords.size() < 2 || !(most > 0) || coords.back() - coords.front() <= most)
        return {};
    std::vector<double> gaps;
    for (size_t i = 0; i + 1 < coords.size(); ++i)
        gaps.push_back(coords[i + 1] - coords[i]);
    // The largest bound on a gap that fits: the span shrinks as the bound does.
    const auto spanWith = [&](double bound) {
        double span = 0;
        for (const double gap : gaps)
            span += std::min(gap, bound);
        return span;
    };
    double lo = 0, hi = *std::max_element(gaps.begin(), gaps.end());
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (spanWith(mid) <= most ? lo : hi) = mid;
    }
    lo = std::max(lo, shortest);
    if (lo >= *std::max_element(gaps.begin(), gaps.end()))
        return {};
    Axis axis{{coords.front(), coords.front()}};
    double to = coords.front();
    for (size_t i = 0; i < gaps.size(); ++i) {
        to += std::min(gaps[i], lo);
        axis.emplace_back(coords[i + 1], to);
    }
    return axis;
}

double Shortening::along(const Axis &axis, double v)
{
    if (axis.empty())
        return v;
    if (v <= axis.front().first)
        return axis.front().second + (v - axis.front().first);
    if (v >= axis.back().first)
        return axis.back().second + (v - axis.back().first);
    const auto next = std::upper_bound(axis.begin(), axis.end(), v,
                                       [](double x, const std::pair<double, double> &p) { return x < p.first; });
    const auto prev = next - 1;
    const double t = (v - prev->first) / (next->first - prev->first);
    return prev->second + t * (next->second - prev->second);
}

} // namespace corvetta::layout
