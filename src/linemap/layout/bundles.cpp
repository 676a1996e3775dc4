#include "linemap/layout/bundles.h"

#include "linemap/geometry/geometry.h"
#include "linemap/layout/grid.h"

#include <QHash>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace corvetta::layout {

namespace {

// Which way a line travels an edge relative to the edge's own direction from u to v.
int travelledLane(const ContractedEdge &e, int lane, int intoNode)
{
    // Into v it travels u → v; into u against it.
    return e.v == intoNode ? lane : -lane;
}

int laneOf(const GridDrawing &d, int edge, int line)
{
    const std::vector<int> &o = d.order[size_t(edge)];
    const auto it = std::find(o.begin(), o.end(), line);
    return d.lanes[size_t(edge)][size_t(it - o.begin())];
}

bool carries(const ContractedEdge &e, int line)
{
    return std::binary_search(e.lines.begin(), e.lines.end(), line);
}

int portAt(const ContractedGraph &g, const GridDrawing &d, int edge, int node)
{
    return g.edges[size_t(edge)].u == node ? d.ports[size_t(edge)].atU : d.ports[size_t(edge)].atV;
}

} // namespace

std::vector<std::vector<int>> assignLanes(const ContractedGraph &graph, const GridDrawing &drawing, int reach,
                                          const Limits &limits)
{
    const int edges = int(graph.edges.size());
    GridDrawing d = drawing;
    std::vector<int> base(static_cast<size_t>(edges));
    d.lanes.assign(size_t(edges), {});
    const auto fill = [&](int e) {
        std::vector<int> &s = d.lanes[size_t(e)];
        s.resize(d.order[size_t(e)].size());
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = base[size_t(e)] + int(i);
    };
    for (int e = 0; e < edges; ++e) {
        const int k = int(d.order[size_t(e)].size());
        base[size_t(e)] = -((k - 1) / 2);
        fill(e);
    }
    // How well edge e's lanes fit the edges its lines go on into: a line that keeps its place
    // through a station runs on without a jog; on straight through most of all.
    const auto fit = [&](int e) {
        const ContractedEdge &ce = graph.edges[size_t(e)];
        int score = 0;
        for (const int node : {ce.u, ce.v}) {
            const int myPort = portAt(graph, d, e, node);
            for (size_t i = 0; i < d.order[size_t(e)].size(); ++i) {
                const int line = d.order[size_t(e)][i];
                int next = -1, count = 0;
                for (int f : graph.incident[size_t(node)])
                    if (f != e && carries(graph.edges[size_t(f)], line)) {
                        next = f;
                        ++count;
                    }
                if (count != 1)
                    continue;
                const ContractedEdge &cf = graph.edges[size_t(next)];
                const int in = travelledLane(ce, d.lanes[size_t(e)][i], node);
                const int out = -travelledLane(cf, laneOf(d, next, line), node);
                if (in == out)
                    score += opposite(myPort) == portAt(graph, d, next, node) ? 3 : 1;
            }
        }
        return score;
    };
    for (int pass = 0; pass < limits.lanePasses; ++pass) {
        bool changed = false;
        for (int e = 0; e < edges; ++e) {
            const int k = int(d.order[size_t(e)].size());
            const int centred = -((k - 1) / 2);
            int bestBase = base[size_t(e)], bestScore = fit(e);
            for (int b = -reach; b + k - 1 <= reach; ++b) {
                if (b == bestBase)
                    continue;
                const int old = base[size_t(e)];
                base[size_t(e)] = b;
                fill(e);
                const int score = fit(e);
                base[size_t(e)] = old;
                fill(e);
                const bool closer = std::abs(b - centred) < std::abs(bestBase - centred);
                if (score > bestScore || (score == bestScore && closer)) {
                    bestScore = score;
                    bestBase = b;
                }
            }
            if (bestBase != base[size_t(e)]) {
                base[size_t(e)] = bestBase;
                fill(e);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    return d.lanes;
}

namespace {

// One line's run along one edge, as a chain of points, and what is known about its ends.
struct Run {
    int edge = 0;
    std::vector<QPoint> points; // from u's end to v's end
};

QPoint unit(int d)
{
    return {kDx[d], kDy[d]};
}

// The offset of one lane to the right of direction d.
QPoint normal(int d, int raster)
{
    return {-kDy[d] * raster, kDx[d] * raster};
}

qint64 dot(QPoint a, QPoint b)
{
    return qint64(a.x()) * b.x() + qint64(a.y()) * b.y();
}

// Whether p lies on the segment from a to b (end points included).
bool onSegment(QPoint p, QPoint a, QPoint b)
{
    const qint64 cross = qint64(b.x() - a.x()) * (p.y() - a.y()) - qint64(b.y() - a.y()) * (p.x() - a.x());
    if (cross != 0)
        return false;
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y() &&
           p.y() <= std::max(a.y(), b.y());
}

class LineBuilder {
public:
    LineBuilder(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing, int cell,
                int raster)
        : m_g(graph), m_c(contracted), m_d(drawing), m_cell(cell), m_raster(raster)
    {
    }

    QPoint pixel(int grid) const { return {(grid % m_d.width) * m_cell, (grid / m_d.width) * m_cell}; }

    bool build(int line, DrawnLine &out)
    {
        m_ok = true;
        m_runs.clear();
        m_extra.clear();
        m_runOf.clear();
        for (int e = 0; e < int(m_c.edges.size()); ++e)
            if (carries(m_c.edges[size_t(e)], line)) {
                m_runOf.insert(e, int(m_runs.size()));
                m_runs.push_back(runFor(e, laneOf(m_d, e, line)));
            }
        // Join the runs at each station the line passes.
        std::vector<Row> rows;
        for (int node = 0; node < int(m_c.nodeStation.size()); ++node) {
            std::vector<End> ends;
            for (int e : m_c.incident[size_t(node)])
                if (m_runOf.contains(e))
                    ends.push_back({m_runOf.value(e), m_c.edges[size_t(e)].u == node, portAt(m_c, m_d, e, node)});
            if (ends.empty())
                continue;
            std::sort(ends.begin(), ends.end(), [](const End &a, const End &b) { return a.port < b.port; });
            m_extraPoints.clear();
            for (size_t j = 1; j < ends.size(); ++j)
                join(ends[0], ends[j]);
            if (m_g.serves(line, m_c.nodeStation[size_t(node)]))
                rows.push_back(stationRow(node, ends));
        }
        // The stations of the chains, on straight parts of their edge's path.
        for (const Run &run : m_runs)
            chainRows(run, line, rows);
        if (!m_ok)
            return false;

        QList<QLine> pieces;
        const auto add = [&](QPoint a, QPoint b) {
            if (a != b)
                pieces.append(QLine(a, b));
        };
        for (const Run &run : m_runs) {
            if (run.points.size() < 2)
                return false;
            for (size_t i = 0; i + 1 < run.points.size(); ++i)
                add(run.points[i], run.points[i + 1]);
        }
        for (const auto &[a, b] : m_extra)
            add(a, b);

        out.lineId = m_g.lineIds[size_t(line)];
        out.pieces = pieces;
        out.stops.clear();
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.station < b.station; });
        for (const Row &r : rows) {
            // A stop lies on the line.
            if (std::none_of(pieces.begin(), pieces.end(), [&](const QLine &l) {
                    return PointOnSection({l.x1(), l.y1(), l.x2(), l.y2()}, r.at.x(), r.at.y(), true);
                }))
                return false;
            out.stops.append({m_g.stationIds[size_t(r.station)], r.at, r.direction});
        }
        return true;
    }

private:
    struct End {
        int run;
        bool atU;
        int port;
    };
    struct Row {
        int station;
        QPoint at;
        int direction; // the grid direction whose sections the row prefers
    };

    Run runFor(int e, int lane)
    {
        Run run;
        run.edge = e;
        const std::vector<int> &p = m_d.paths[size_t(e)];
        // Each straight part of the path, shifted by the lane; consecutive parts meet where
        // their shifted lines cross.
        int prevDir = -1;
        QPoint prevOffset;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const int d = dirOf(p[i], p[i + 1]);
            const QPoint offset = normal(d, m_raster) * lane;
            const QPoint at = pixel(p[i]);
            if (prevDir < 0) {
                run.points.push_back(at + offset);
            } else if (d != prevDir) {
                QPoint corner;
                if (!intersect(at + prevOffset, prevDir, at + offset, d, corner)) {
                    m_ok = false;
                    corner = at + offset;
                }
                run.points.push_back(corner);
            }
            prevDir = d;
            prevOffset = offset;
        }
        run.points.push_back(pixel(p.back()) + prevOffset);
        return run;
    }

    int dirOf(int a, int b) const
    {
        const int dx = b % m_d.width - a % m_d.width, dy = b / m_d.width - a / m_d.width;
        for (int d = 0; d < 8; ++d)
            if (kDx[d] == dx && kDy[d] == dy)
                return d;
        return 0;
    }

    // The point where the line through a in direction da meets the line through b in
    // direction db.
    static bool intersect(QPoint a, int da, QPoint b, int db, QPoint &at, qint64 *ta = nullptr, qint64 *tb = nullptr)
    {
        const QPoint d1 = unit(da), d2 = unit(db);
        const qint64 det = -qint64(d1.x()) * d2.y() + qint64(d1.y()) * d2.x();
        if (det == 0)
            return false;
        const qint64 wx = b.x() - a.x(), wy = b.y() - a.y();
        const qint64 tn = -wx * d2.y() + wy * d2.x();
        const qint64 un = qint64(d1.x()) * wy - qint64(d1.y()) * wx;
        if (tn % det != 0 || un % det != 0)
            return false;
        const qint64 t = tn / det;
        at = QPoint(int(a.x() + t * d1.x()), int(a.y() + t * d1.y()));
        if (ta)
            *ta = t;
        if (tb)
            *tb = un / det;
        return true;
    }

    QPoint &endPoint(const End &e)
    {
        return e.atU ? m_runs[size_t(e.run)].points.front() : m_runs[size_t(e.run)].points.back();
    }
    QPoint innerPoint(const End &e) const
    {
        const std::vector<QPoint> &p = m_runs[size_t(e.run)].points;
        return e.atU ? p[1] : p[p.size() - 2];
    }
    // The direction the line travels arriving at the station along this end's run.
    int intoStation(const End &e) const { return opposite(e.port); }

    // Shortens the run at this end back to `to`, which must lie on its last part.
    void trim(const End &e, QPoint to)
    {
        std::vector<QPoint> &p = m_runs[size_t(e.run)].points;
        if (p.size() < 2 || !onSegment(to, innerPoint(e), endPoint(e))) {
            m_ok = false;
            return;
        }
        if (to == innerPoint(e)) {
            if (p.size() <= 2) {
                m_ok = false;
                return;
            }
            if (e.atU)
                p.erase(p.begin());
            else
                p.pop_back();
        } else {
            endPoint(e) = to;
        }
    }

    void extra(QPoint a, QPoint b)
    {
        if (a == b)
            return;
        m_extra.emplace_back(a, b);
        m_extraPoints.push_back(a);
        m_extraPoints.push_back(b);
    }

    // Joins two points by one piece in one of the eight directions, or by two: first along the
    // diagonal, then straight on.
    void connect(QPoint a, QPoint b)
    {
        const QPoint d = b - a;
        if (d.x() == 0 || d.y() == 0 || std::abs(d.x()) == std::abs(d.y())) {
            extra(a, b);
            return;
        }
        const int k = std::min(std::abs(d.x()), std::abs(d.y()));
        const QPoint corner = a + QPoint(d.x() > 0 ? k : -k, d.y() > 0 ? k : -k);
        extra(a, corner);
        extra(corner, b);
    }

    // Joins the line's run arriving at a station with a run leaving it.
    void join(const End &in, const End &out)
    {
        const QPoint a = endPoint(in), b = endPoint(out);
        const int din = intoStation(in), dout = out.port;
        if (din == dout) {
            if (a == b)
                return;
            // Straight on with a different place in the bundle: a jog at 45° near the
            // station, leaving the arriving run where the jog reaches the other place.
            QPoint p;
            qint64 t = 0, best = -1;
            bool found = false;
            for (const int turn : {1, 7}) {
                QPoint corner;
                qint64 ta = 0, tb = 0;
                if (!intersect(a, din, b, (din + turn) & 7, corner, &ta, &tb) || tb > 0)
                    continue; // the jog would run away from b
                const qint64 far = ta < 0 ? -ta : ta;
                if (!found || far < best) {
                    found = true;
                    best = far;
                    p = corner;
                    t = ta;
                }
            }
            if (!found) {
                // b lies on the arriving run's line: straight on to it.
                if (dot(b - a, unit(din)) > 0)
                    extra(a, b);
                else
                    trim(in, b);
                return;
            }
            if (t > 0)
                extra(a, p);
            else if (t < 0)
                trim(in, p);
            extra(p, b);
            return;
        }
        QPoint x;
        qint64 ta = 0, tb = 0;
        if (!intersect(a, din, b, dout, x, &ta, &tb)) {
            if (dout == opposite(din)) {
                // Back the way it came (two of its edges leave by one way, in a drawing that
                // could keep no better): straight across to the other run, or round a corner.
                connect(a, b);
                return;
            }
            m_ok = false;
            return;
        }
        if (ta > 0)
            extra(a, x);
        else if (ta < 0)
            trim(in, x);
        if (tb < 0)
            extra(x, b);
        else if (tb > 0)
            trim(out, x);
    }

    // The line's station row at a station: the point of the line nearest the station's centre,
    // on the busiest edge there when several are as near.
    Row stationRow(int node, const std::vector<End> &ends)
    {
        const QPoint centre = pixel(m_d.stationGrid[size_t(m_c.nodeStation[size_t(node)])]);
        // The busiest edge at the station (the first by port on a tie).
        int busiest = -1, busiestPort = 0;
        size_t most = 0;
        for (int e : m_c.incident[size_t(node)]) {
            const size_t k = m_c.edges[size_t(e)].lines.size();
            const int port = portAt(m_c, m_d, e, node);
            if (k > most || (k == most && port < busiestPort)) {
                most = k;
                busiest = e;
                busiestPort = port;
            }
        }
        Row row{m_c.nodeStation[size_t(node)], endPoint(ends[0]), ends[0].port};
        qint64 best = -1;
        bool bestOnBusiest = false;
        const auto consider = [&](QPoint p, bool onBusiest, int direction) {
            const qint64 dist = dot(p - centre, p - centre);
            if (best < 0 || dist < best || (dist == best && onBusiest && !bestOnBusiest)) {
                best = dist;
                bestOnBusiest = onBusiest;
                row.at = p;
                row.direction = direction;
            }
        };
        for (const End &e : ends)
            consider(endPoint(e), m_runs[size_t(e.run)].edge == busiest, e.port);
        for (const QPoint &p : m_extraPoints)
            consider(p, false, busiestPort);
        if (!bestOnBusiest) {
            // The row prefers sections along the busiest edge when it lies on one.
            for (const End &e : ends)
                if (m_runs[size_t(e.run)].edge == busiest && endPoint(e) == row.at)
                    row.direction = e.port;
        } else {
            row.direction = busiestPort;
        }
        return row;
    }

    void chainRows(const Run &run, int line, std::vector<Row> &rows)
    {
        const ContractedEdge &ce = m_c.edges[size_t(run.edge)];
        if (ce.chain.empty())
            return;
        const std::vector<int> &p = m_d.paths[size_t(run.edge)];
        const int lane = laneOf(m_d, run.edge, line);
        for (int station : ce.chain) {
            if (!m_g.serves(line, station))
                continue;
            const int grid = m_d.stationGrid[size_t(station)];
            const auto it = std::find(p.begin(), p.end(), grid);
            if (it == p.end() || it == p.begin() || it + 1 == p.end()) {
                m_ok = false;
                continue;
            }
            const int d = dirOf(*(it - 1), *it);
            rows.push_back({station, pixel(grid) + normal(d, m_raster) * lane, d});
        }
    }

    const LineGraph &m_g;
    const ContractedGraph &m_c;
    const GridDrawing &m_d;
    int m_cell, m_raster;
    bool m_ok = true;
    std::vector<Run> m_runs;
    QHash<int, int> m_runOf;
    std::vector<std::pair<QPoint, QPoint>> m_extra;
    std::vector<QPoint> m_extraPoints; // the joins made at the station being joined
};

} // namespace

LineGeometry drawLinesOnGrid(const LineGraph &graph, const ContractedGraph &contracted, const GridDrawing &drawing,
                             int cell, int raster)
{
    LineGeometry geo;
    LineBuilder builder(graph, contracted, drawing, cell, raster);
    for (int line = 0; line < int(graph.lineIds.size()); ++line) {
        DrawnLine d;
        bool used = false;
        for (const ContractedEdge &e : contracted.edges)
            if (carries(e, line)) {
                used = true;
                break;
            }
        if (!used)
            continue;
        if (!builder.build(line, d)) {
            geo.ok = false;
            return geo;
        }
        geo.lines.append(d);
    }
    int minX = std::numeric_limits<int>::max(), minY = minX, maxX = std::numeric_limits<int>::min(), maxY = maxX;
    const auto take = [&](QPoint p) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    };
    for (const DrawnLine &d : geo.lines)
        for (const QLine &l : d.pieces) {
            take(l.p1());
            take(l.p2());
        }
    for (int grid : drawing.stationGrid)
        if (grid >= 0)
            take(builder.pixel(grid));
    geo.bounds = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
    return geo;
}

void translateLines(QList<DrawnLine> &lines, int dx, int dy)
{
    for (DrawnLine &d : lines) {
        for (QLine &l : d.pieces)
            l.translate(dx, dy);
        for (StationStop &stop : d.stops)
            stop.at += QPoint(dx, dy);
    }
}

} // namespace corvetta::layout
