#pragma once

// Generated networks that are hard to draw, for the layout's tests and benchmark: dense cities
// whose lines all run through one centre, and bus networks of thousands of stops whose routes
// share the main streets. The same parameters give the same network on every machine.

#include "linemap/layout/stages.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvetta::stress {

// A small generator of its own, so that a seed gives the same numbers everywhere.
class Random {
public:
    explicit Random(quint32 seed) : m_state(seed * 2654435761u + 12345u) {}
    double next() // in [0, 1)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }
    int below(int n) { return std::min(n - 1, int(next() * n)); }

private:
    quint32 m_state;
};

// A dense city: `lines` lines, each from one edge of a city about 24 km wide through the centre
// to the far edge, bending gently on the way. Stations stand about 300 m apart in the centre and
// up to 1 km apart outside (330 stations for 8 lines, 640 for 20). Where a line comes within 180 m of another's station
// it stops there (a transfer station); a third of the lines follow an earlier line through the centre for a few
// stations (a shared corridor). Positions in metres, planar.
inline layout::Input denseCity(int lines, quint32 seed)
{
    layout::Input in;
    Random r(seed);
    struct Placed {
        QPointF at;
        int id;
    };
    std::vector<Placed> stations;
    const auto stationNear = [&](QPointF p, double within) {
        int best = -1;
        double bestDist = within;
        for (const Placed &s : stations) {
            const double d = std::hypot(s.at.x() - p.x(), s.at.y() - p.y());
            if (d < bestDist) {
                bestDist = d;
                best = s.id;
            }
        }
        return best;
    };
    const auto newStation = [&](QPointF p) {
        const int id = int(stations.size()) + 1;
        stations.push_back({p, id});
        in.stations.append({id, p.x(), p.y(), QStringLiteral("City %1 S%2").arg(seed).arg(id)});
        return id;
    };
    QList<QList<int>> drawn; // the stations of each line so far
    // Cities of more lines have their stations a little further apart.
    const double spacing = 0.84 + 0.021 * (lines - 8);
    for (int l = 0; l < lines; ++l) {
        const double angle = std::numbers::pi * (l + r.between(-0.3, 0.3)) / lines;
        const double offset = r.between(-1200, 1200); // how far from the centre the line passes
        const double bend = r.between(-0.35, 0.35);   // radians over the whole way
        const QPointF dir(std::cos(angle), std::sin(angle)), side(-dir.y(), dir.x());
        const double reach = r.between(10000, 14000), back = r.between(10000, 14000);
        QList<int> order;
        const auto stop = [&](int id) {
            if (!order.contains(id))
                order.append(id);
        };
        // A shared corridor: a run of an earlier line's central stations, taken as they come.
        QList<int> corridor;
        if (l > 0 && r.next() < 0.34) {
            const QList<int> &other = drawn[r.below(int(drawn.size()))];
            int nearest = 0;
            double least = 1e18;
            for (int i = 0; i < other.size(); ++i) {
                const QPointF p = stations[size_t(other[i] - 1)].at;
                if (std::hypot(p.x(), p.y()) < least) {
                    least = std::hypot(p.x(), p.y());
                    nearest = i;
                }
            }
            const int from = std::max(0, nearest - 2 - r.below(3)),
                      to = std::min(int(other.size()) - 1, nearest + 2 + r.below(3));
            for (int i = from; i <= to; ++i)
                corridor.append(other[i]);
        }
        bool corridorTaken = false;
        for (double t = -back; t <= reach;) {
            const double u = (t + back) / (reach + back) - 0.5; // −0.5 … 0.5 along the way
            const double turn = bend * u;
            const QPointF p =
                dir * t + side * (offset + t * std::sin(turn) * 0.5) + QPointF(r.between(-60, 60), r.between(-60, 60));
            const double radius = std::hypot(p.x(), p.y());
            if (!corridor.isEmpty() && !corridorTaken && radius < 2500) {
                // Into the corridor at its nearer end, out at the other.
                const QPointF first = stations[size_t(corridor.first() - 1)].at,
                              last = stations[size_t(corridor.last() - 1)].at;
                const bool forward =
                    std::hypot(first.x() - p.x(), first.y() - p.y()) <= std::hypot(last.x() - p.x(), last.y() - p.y());
                QList<int> run = corridor;
                if (!forward)
                    std::reverse(run.begin(), run.end());
                for (int id : run)
                    stop(id);
                corridorTaken = true;
                // Go on beyond the corridor's far end.
                const QPointF end = stations[size_t(run.last() - 1)].at;
                t = std::max(t, QPointF::dotProduct(end, dir)) + 400;
                continue;
            }
            const int near = stationNear(p, radius < 3000 ? 180 : 120);
            stop(near > 0 ? near : newStation(p));
            t += spacing * (radius < 2500   ? r.between(300, 400)
                            : radius < 6000 ? r.between(420, 620)
                                            : r.between(620, 900));
        }
        drawn.append(order);
        layout::Line line;
        line.id = l + 1;
        for (int i = 0; i + 1 < order.size(); ++i)
            line.edges.append({order[i], order[i + 1]});
        in.lines.append(line);
    }
    return in;
}

// A bus network: stops on a jittered grid of streets 300 m apart, `routes` routes wandering
// along the streets (mostly straight on, towards the middle more often than away), until about
// `stops` stops are served. Geographic positions around 48° north.
inline layout::Input busNetwork(int stops, int routes, quint32 seed)
{
    layout::Input in;
    in.positions = layout::Positions::Geographic;
    Random r(seed);
    const int side = int(std::ceil(std::sqrt(double(stops) * 1.6)));
    const double step = 300.0;
    std::vector<QPointF> at(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            at[size_t(y) * size_t(side) + size_t(x)] =
                QPointF(x * step + r.between(-70, 70), y * step + r.between(-70, 70));
    std::vector<char> served(at.size(), 0);
    int servedCount = 0;
    const int perRoute = std::max(8, stops * 5 / 2 / std::max(1, routes));
    for (int k = 0; k < routes; ++k) {
        int x = r.below(side), y = r.below(side);
        int dx = 0, dy = 0;
        (r.next() < 0.5 ? dx : dy) = r.next() < 0.5 ? 1 : -1;
        QList<int> order;
        const int length = perRoute / 2 + r.below(perRoute);
        for (int s = 0; s < length; ++s) {
            order.append(y * side + x);
            if (r.next() < 0.18) {
                // A turn, more often towards the middle.
                const int tx = x < side / 2 ? 1 : -1, ty = y < side / 2 ? 1 : -1;
                if (dx != 0) {
                    dx = 0;
                    dy = r.next() < 0.65 ? ty : -ty;
                } else {
                    dy = 0;
                    dx = r.next() < 0.65 ? tx : -tx;
                }
            }
            // On to a stop the route has not served, turning where it must.
            const auto free = [&](int ddx, int ddy) {
                return x + ddx >= 0 && x + ddx < side && y + ddy >= 0 && y + ddy < side &&
                       !order.contains((y + ddy) * side + x + ddx);
            };
            if (!free(dx, dy)) {
                std::swap(dx, dy);
                if (!free(dx, dy)) {
                    dx = -dx;
                    dy = -dy;
                }
                if (!free(dx, dy))
                    break;
            }
            x += dx;
            y += dy;
        }
        if (order.size() < 2)
            continue;
        layout::Line line;
        line.id = k + 1;
        for (int i = 0; i + 1 < order.size(); ++i)
            line.edges.append({order[i] + 1, order[i + 1] + 1});
        for (int node : order)
            if (!served[size_t(node)]) {
                served[size_t(node)] = 1;
                ++servedCount;
            }
        in.lines.append(line);
    }
    // Metres to degrees around 48° north.
    const double metresPerDegree = 111320.0, lat0 = 48.0;
    const double perLongitude = metresPerDegree * std::cos(lat0 * std::numbers::pi / 180.0);
    for (int node = 0; node < int(at.size()); ++node)
        if (served[size_t(node)])
            in.stations.append({node + 1, 11.0 + at[size_t(node)].x() / perLongitude,
                                lat0 - at[size_t(node)].y() / metresPerDegree,
                                QStringLiteral("Bus %1 stop %2").arg(seed).arg(node + 1)});
    return in;
}

} // namespace corvetta::stress
