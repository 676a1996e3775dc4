#pragma once

// Arranging names, second stage: what a placement collides with.
//
// Takes the map's lines and station symbols, which never move, its edges, and the names with
// their placements (namecandidates.h). Keeps the lines and symbols in one R-tree and the
// placement each name stands at in another, and gives, for any placement of a name, whether it
// keeps the clearance from all of them, what it touches and how much they cover of it.

#include "linemap/names/namecandidates.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <QList>
#include <QRectF>

#include <limits>
#include <utility>
#include <vector>

namespace corvetta {

class MapScene;

// A line's section or a station symbol: what a name keeps clear of and never moves.
struct FixedObstacle {
    enum Type { Stroke, Symbol };
    Type type = Stroke;
    int lineId = 0, sectionId = 0; // strokes
    int stationId = 0;             // symbols
    NameShape shape;
};

// One thing a placement touches: the map's edge, a fixed obstacle or another name (`index`),
// covering `area` square pixels of it (at least 1).
struct NameHit {
    enum Type { Edge, Fixed, Name };
    Type type = Edge;
    int index = -1;
    double area = 0;
};

class NameCollisionIndex {
public:
    // The names are `items`, which may be filled after the index is made; none stands anywhere
    // until it is placed.
    NameCollisionIndex(const MapScene &scene, const NameStations &stations, double clearance,
                       std::vector<NameItem> &items);

    double clearance() const { return m_clearance; }
    const FixedObstacle &obstacle(int k) const { return m_obstacles[k]; }
    // The lines and symbols whose boxes meet `box` grown by `grow` on every side.
    const std::vector<int> &fixedIn(const QRectF &box, double grow) const;
    // Looks up once what never moves where the name's placements could go.
    void noteFixedNear(NameItem &item) const;

    // Stands name `item` at its placement `cand`, or nowhere.
    void place(int item, int cand);
    void unplace(int item);
    // How many names stand where `box` grown by the clearance reaches.
    int placedNear(const QRectF &box) const;

    // Whether the map's edges, a line or a symbol are in the way of placement `c` of name `item`.
    bool fixedBlocked(int item, const NameCandidate &c) const;
    // How much of `c` they cover, measured only up to `bound`.
    double fixedOverlap(int item, const NameCandidate &c, double bound = std::numeric_limits<double>::max()) const;
    void fixedHits(int item, const NameCandidate &c, QList<NameHit> *hits) const;
    // Names in the way; stops at the first without `hits`, or once the area passes `bound`.
    bool nameHits(int item, const NameCandidate &c, QList<NameHit> *hits = nullptr,
                  double bound = std::numeric_limits<double>::max()) const;
    bool collides(int item, const NameCandidate &c) const { return fixedBlocked(item, c) || nameHits(item, c); }
    // How many placements were checked against the names so far.
    qint64 tries() const { return m_tries; }

private:
    using BPoint = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using BBox = boost::geometry::model::box<BPoint>;
    using IndexEntry = std::pair<BBox, int>;
    using RTree = boost::geometry::index::rtree<IndexEntry, boost::geometry::index::rstar<16>>;
    // The names move while they are arranged: an index that takes changes cheaply.
    using MovingTree = boost::geometry::index::rtree<IndexEntry, boost::geometry::index::quadratic<16>>;

    template <typename Tree> const std::vector<const IndexEntry *> &found(const Tree &tree, const BBox &box) const;
    static BBox toBox(const QRectF &r, double grow = 0);
    // Calls `visit(obstacle, touches)` for the lines and symbols near the placement, until it
    // returns false.
    template <typename Visit> void forFixedNear(int item, const NameCandidate &c, Visit &&visit) const;

    const double m_clearance;
    QRectF m_inside;
    std::vector<NameItem> &m_items;
    QList<FixedObstacle> m_obstacles;
    RTree m_fixed;
    MovingTree m_placed;
    mutable qint64 m_tries = 0;
    mutable std::vector<const IndexEntry *> m_found; // what the last query found
    mutable std::vector<int> m_foundFixed;
};

} // namespace corvetta
