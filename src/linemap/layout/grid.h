#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace corvetta::layout {

// Grid directions, clockwise from up: the compass bearing is 45 times the direction.
inline constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
inline int opposite(int d)
{
    return (d + 4) & 7;
}
// How far two directions turn from one another, in steps of 45° (0 to 4).
inline int turnSteps(int from, int to)
{
    const int t = (to - from) & 7;
    return t > 4 ? 8 - t : t;
}

// The base grid the stretches are routed on: nodes in rows and columns (node = y * width + x),
// each joined to its eight neighbours, and what each node and each way out of it is used for.
// A node holds at most one station or one path; a way out of a node is closed while a path
// uses it, and so is the diagonal crossing a used diagonal, so that no two paths cross or
// overlap between nodes. A path drawn as best it can be, where no way keeps these rules, may
// pass other paths' nodes and ways: the grid counts how many use each, and those used more
// than once are the conflicts of the drawing.
//
// Variants: `uniform` is an empty grid whose border no path leaves. A grid laid over a map
// that is drawn already starts with the sections and stations on it as used nodes and closed
// ways that belong to no edge, so that new paths keep clear of them and cannot take them up.
class Grid {
public:
    enum Use { Free, Path, Station };

    Grid() = default;
    static Grid uniform(int width, int height);
    // A grid laid over a map that is drawn already: `drawn` are runs of grid nodes, each one
    // straight piece from one end to the other (ends included), `stations` the nodes of the
    // stations' symbols. Their nodes are used and the ways they take closed, by no edge.
    static Grid overDrawnMap(int width, int height, const std::vector<std::vector<int>> &drawn,
                             const std::vector<int> &stations);

    int width() const { return m_w; }
    int height() const { return m_h; }
    int x(int node) const { return node % m_w; }
    int y(int node) const { return node / m_w; }
    int at(int x, int y) const { return y * m_w + x; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    // The direction from a node to a neighbouring one, −1 when they are no neighbours.
    int dirBetween(int a, int b) const;

    Use use(int node) const
    {
        return m_stationAt[size_t(node)] != kNoStation ? Station : m_paths[size_t(node)] > 0 ? Path : Free;
    }
    // How many paths pass a node.
    int paths(int node) const { return m_paths[size_t(node)]; }
    bool closed(int node, int d) const { return m_closed[size_t(node) * 8 + size_t(d)] != 0; }
    // How many paths close a way (a grid border closes it once more).
    int closedBy(int node, int d) const { return m_closed[size_t(node) * 8 + size_t(d)]; }
    // The edge whose path closes a way, −1 when none does (or what closes it is no edge).
    int owner(int node, int d) const { return m_owner[size_t(node) * 8 + size_t(d)]; }
    // The edge whose path passes a node, −1.
    int pathAt(int node) const { return m_pathAt[size_t(node)]; }
    // The graph node of the station on a grid node, −1.
    int stationAt(int node) const { return std::max(kNoStation, m_stationAt[size_t(node)]); }

    void putStation(int node, int station);
    void takeStation(int node);
    // Marks the path of `edge` (grid nodes from one station to the other) as used, and takes
    // it off again.
    void markPath(int edge, const std::vector<int> &path);
    void unmarkPath(const std::vector<int> &path);

    // The direction of a free straight run of grid nodes from `a` to `b` with at least `need`
    // nodes inside, −1 when there is none.
    int straightRun(int a, int b, int need) const;
    // The grid nodes of the straight way from `a` to `b` (which must lie in one direction).
    std::vector<int> straightPath(int a, int b) const;

private:
    // Calls f(grid node, direction) for each way a path closes: its steps both ways, and the
    // diagonals its diagonal steps cross.
    template <class F> void forEachWay(const std::vector<int> &path, F &&f) const;

    int m_w = 0, m_h = 0;
    std::vector<uint16_t> m_paths;  // grid node → how many paths pass it
    std::vector<uint16_t> m_closed; // grid node * 8 + direction: how many reasons close it
    std::vector<int> m_owner;       // grid node * 8 + direction: the edge that closes it, −1
    std::vector<int> m_pathAt;      // grid node → the edge whose path passes it, −1
    // grid node → graph node placed there, kNoStation; kDrawnStation: a station of the map the
    // grid is laid over, which is no graph node
    static constexpr int kNoStation = -1, kDrawnStation = -2;
    std::vector<int> m_stationAt;
};

} // namespace corvetta::layout
