/*
 * Builds and updates the occupancy of the routing grid. uniform starts empty with its border ways
 * closed, and overDrawnMap also marks an existing map's runs and stations as used by no edge.
 * markPath and unmarkPath count a path's interior nodes and every way it closes up and down, so a
 * route can be tried and taken back as long as each unmark matches an earlier mark of the same
 * path. straightRun and straightPath test and build straight runs in one of the eight directions.
 */
#include "linemap/layout/grid.h"

#include <algorithm>

namespace corvetta::layout {

Grid Grid::uniform(int width, int height)
{
    Grid g;
    g.m_w = width;
    g.m_h = height;
    // Per-node arrays are width × height long and per-way arrays eight times that, indexed node *
    // 8 + direction.
    const size_t nodes = size_t(width) * size_t(height);
    g.m_paths.assign(nodes, 0);
    g.m_closed.assign(nodes * 8, 0);
    g.m_owner.assign(nodes * 8, -1);
    g.m_pathAt.assign(nodes, -1);
    g.m_stationAt.assign(nodes, -1);
    // The grid's border: no path leaves it.
    const auto closeOutward = [&](int x, int y) {
        for (int d = 0; d < 8; ++d)
            if (!g.inside(x + kDx[d], y + kDy[d]))
                g.m_closed[size_t(g.at(x, y)) * 8 + size_t(d)] = 1;
    };
    for (int x = 0; x < width; ++x) {
        closeOutward(x, 0);
        closeOutward(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        closeOutward(0, y);
        closeOutward(width - 1, y);
    }
    return g;
}

Grid Grid::overDrawnMap(int width, int height, const std::vector<std::vector<int>> &drawn,
                        const std::vector<int> &stations)
{
    Grid g = uniform(width, height);
    for (const std::vector<int> &run : drawn) {
        for (const int node : run)
            g.m_paths[size_t(node)] = uint16_t(std::min(0xffff, g.m_paths[size_t(node)] + 1));
        g.forEachWay(run, [&](int grid, int d) {
            uint16_t &closed = g.m_closed[size_t(grid) * 8 + size_t(d)];
            closed = uint16_t(std::min(0xffff, closed + 1)); // drawn ways are never opened again
        });
    }
    // kDrawnStation makes use() report Station while stationAt() still reads −1.
    for (const int node : stations)
        g.m_stationAt[size_t(node)] = kDrawnStation;
    return g;
}

int Grid::dirBetween(int a, int b) const
{
    // Column and row differences; a step that wraps across a row end gives a dx far outside −1 to
    // 1 and so yields −1. With width 10, a = 23 and b = 14 give dx 1, dy −1, direction 1.
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    for (int d = 0; d < 8; ++d)
        if (kDx[d] == dx && kDy[d] == dy)
            return d;
    return -1;
}

void Grid::putStation(int node, int station)
{
    m_stationAt[size_t(node)] = station;
}

void Grid::takeStation(int node)
{
    m_stationAt[size_t(node)] = -1;
}

template <class F> void Grid::forEachWay(const std::vector<int> &path, F &&f) const
{
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int a = path[i], b = path[i + 1], d = dirBetween(a, b);
        f(a, d);
        f(b, opposite(d));
        if (d & 1) {
            // The diagonal crossing this one.
            const int c1 = (a / m_w) * m_w + b % m_w, c2 = (b / m_w) * m_w + a % m_w;
            const int cd = dirBetween(c1, c2);
            f(c1, cd);
            f(c2, opposite(cd));
        }
    }
}

void Grid::markPath(int edge, const std::vector<int> &path)
{
    // The end nodes are stations and are not counted; pathAt holds the last edge marked through a
    // node.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        ++m_paths[size_t(path[i])];
        m_pathAt[size_t(path[i])] = edge;
    }
    forEachWay(path, [&](int grid, int d) {
        ++m_closed[size_t(grid) * 8 + size_t(d)];
        m_owner[size_t(grid) * 8 + size_t(d)] = edge;
    });
}

void Grid::unmarkPath(const std::vector<int> &path)
{
    // pathAt and owner are cleared only when their count falls to zero, so a node or way that
    // another path still uses keeps its entry.
    for (size_t i = 1; i + 1 < path.size(); ++i)
        if (--m_paths[size_t(path[i])] == 0)
            m_pathAt[size_t(path[i])] = -1;
    forEachWay(path, [&](int grid, int d) {
        if (--m_closed[size_t(grid) * 8 + size_t(d)] == 0)
            m_owner[size_t(grid) * 8 + size_t(d)] = -1;
    });
}

int Grid::straightRun(int a, int b, int need) const
{
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    const int len = std::max(std::abs(dx), std::abs(dy));
    // Refused when a equals b, when the offset is neither straight nor diagonal, or when the len −
    // 1 nodes between them are fewer than need; (0, 0) to (3, 3) has two nodes inside.
    if (len == 0 || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) || len - 1 < need)
        return -1;
    const int d = dirBetween(a, a + (dy / len) * m_w + dx / len);
    // Every way stepped along must be open and every node before b free; b itself is not checked.
    for (int step = 0, grid = a; step < len; ++step) {
        if (closed(grid, d))
            return -1;
        grid += kDy[d] * m_w + kDx[d];
        if (step + 1 < len && use(grid) != Free)
            return -1;
    }
    return d;
}

std::vector<int> Grid::straightPath(int a, int b) const
{
    const int dx = b % m_w - a % m_w, dy = b / m_w - a / m_w;
    const int len = std::max(std::abs(dx), std::abs(dy));
    std::vector<int> path{a};
    // Each step adds one unit offset, (dy / len) × width + dx / len.
    for (int step = 1; step <= len; ++step)
        path.push_back(a + step * ((dy / len) * m_w + dx / len));
    return path;
}

} // namespace corvetta::layout
