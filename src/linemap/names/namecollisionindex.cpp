/*
 * Builds the index that tells whether a name's placement keeps the clearance. The constructor
 * turns each line section into a stroke obstacle and each station group into a symbol obstacle and
 * loads their boxes into one R-tree once; names enter a second tree only through place and leave
 * through unplace. Every query writes into the shared m_found, so its result holds only until the
 * next query. forFixedNear feeds fixedBlocked, fixedOverlap and fixedHits, which keep their
 * answers on the candidate.
 */
#include "linemap/names/namecollisionindex.h"

#include "linemap/render/mapscene.h"

#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>

namespace corvetta {

namespace {

double overlapArea(const QRectF &a, const QRectF &b)
{
    const QRectF i = a.intersected(b);
    return i.isValid() ? std::max(1.0, i.width() * i.height()) : 1.0;
}

// How much of `bounds` lies outside the map, at least 1.
double outsideArea(const QRectF &bounds, const QRectF &inside)
{
    const QRectF in = bounds.intersected(inside);
    // A 10 by 10 box with a 6 by 10 part inside gives 100 − 60 = 40.
    return std::max(1.0, bounds.width() * bounds.height() - (in.isValid() ? in.width() * in.height() : 0.0));
}

// A line label may cover the round end of its own end section: of that section only the middle
// counts.
bool isOwnEnd(const NameItem &item, const FixedObstacle &o)
{
    // Both the line and the section must match; the line's other sections count in full.
    return item.kind() == SceneText::LineLabel && o.type == FixedObstacle::Stroke && o.lineId == item.text.lineId &&
           o.sectionId == item.ownSectionId;
}

} // namespace

NameCollisionIndex::NameCollisionIndex(const MapScene &scene, const NameStations &stations, double clearance,
                                       std::vector<NameItem> &items)
    : m_clearance(clearance), m_items(items)
{
    const TLineMapPrefs &prefs = scene.prefs();
    const double c = m_clearance;
    // The map shrunk by the clearance on every side, so a placement inside it keeps clear of the
    // edges: with width 800 and clearance 4, x runs from 4 to 796.
    m_inside = QRectF(QPointF(c, c), QPointF(prefs.Width - c, prefs.Height - c));
    std::vector<IndexEntry> entries;
    for (const SceneLine &l : scene.lines()) {
        const int width = std::clamp(l.width, 0, kMaxLineWidth);
        for (const SceneSection &s : l.sections) {
            FixedObstacle o;
            o.type = FixedObstacle::Stroke;
            o.lineId = l.LineID;
            o.sectionId = s.SectionID;
            o.shape = NameShape::stroke(clampMapValue(s.StartX), clampMapValue(s.StartY), clampMapValue(s.EndX),
                                        clampMapValue(s.EndY), width);
            // The entry's number is the obstacle's position in m_obstacles, because the obstacle
            // is appended right after.
            entries.emplace_back(toBox(o.shape.bounds()), int(m_obstacles.size()));
            m_obstacles.append(o);
        }
    }
    for (const StationGroup &g : stations.groups) {
        FixedObstacle o;
        o.type = FixedObstacle::Symbol;
        // A group's symbol carries the station id of the group's first row.
        o.stationId = stations.rows.at(g.first).StationID;
        o.shape = stations.symbolOf(g, prefs);
        entries.emplace_back(toBox(o.shape.bounds()), int(m_obstacles.size()));
        m_obstacles.append(o);
    }
    // Built in one go from all entries; no obstacle is added later.
    m_fixed = RTree(entries.begin(), entries.end());
}

// The entries of an index whose boxes meet `box`, into the room of the last query.
template <typename Tree>
const std::vector<const NameCollisionIndex::IndexEntry *> &NameCollisionIndex::found(const Tree &tree,
                                                                                     const BBox &box) const
{
    m_found.clear();
    tree.query(boost::geometry::index::intersects(box),
               boost::make_function_output_iterator([&](const IndexEntry &e) { m_found.push_back(&e); }));
    return m_found;
}

NameCollisionIndex::BBox NameCollisionIndex::toBox(const QRectF &r, double grow)
{
    return {BPoint(r.left() - grow, r.top() - grow), BPoint(r.right() + grow, r.bottom() + grow)};
}

const std::vector<int> &NameCollisionIndex::fixedIn(const QRectF &box, double grow) const
{
    m_foundFixed.clear();
    for (const IndexEntry *q : found(m_fixed, toBox(box, grow)))
        m_foundFixed.push_back(q->second);
    return m_foundFixed;
}

void NameCollisionIndex::noteFixedNear(NameItem &item) const
{
    // The union of every placement's box; the query below grows it by the clearance, so it covers
    // the reach of any single placement that forFixedNear later tests.
    item.region = QRectF();
    for (const NameCandidate &c : item.cands)
        item.region = item.region.united(c.bounds);
    item.nearObstacles.clear();
    item.nearBounds.clear();
    found(m_fixed, toBox(item.region, m_clearance));
    item.nearObstacles.reserve(qsizetype(m_found.size()));
    item.nearBounds.reserve(qsizetype(m_found.size()));
    for (const IndexEntry *q : m_found) {
        item.nearObstacles.append(q->second);
        item.nearBounds.append(m_obstacles[q->second].shape.bounds());
    }
}

void NameCollisionIndex::place(int i, int cand)
{
    NameItem &item = m_items[size_t(i)];
    // The old box must leave the tree first, or the name would stand there twice.
    if (item.placed)
        unplace(i);
    item.chosen = cand;
    item.placed = true;
    m_placed.insert({toBox(item.cands[cand].bounds), i});
}

void NameCollisionIndex::unplace(int i)
{
    NameItem &item = m_items[size_t(i)];
    if (!item.placed)
        return;
    // Removal needs the exact box that was inserted, so `chosen` may change only while the name is
    // not placed.
    m_placed.remove({toBox(item.cands[item.chosen].bounds), i});
    item.placed = false;
}

int NameCollisionIndex::placedNear(const QRectF &box) const
{
    // A name that is placed counts itself if it stands there.
    return int(found(m_placed, toBox(box, m_clearance)).size());
}

template <typename Visit> void NameCollisionIndex::forFixedNear(int i, const NameCandidate &c, Visit &&visit) const
{
    const NameItem &item = m_items[size_t(i)];
    const QRectF reach = c.bounds.adjusted(-m_clearance, -m_clearance, m_clearance, m_clearance);
    const auto check = [&](int k) {
        const FixedObstacle &o = m_obstacles[k];
        if (isOwnEnd(item, o))
            return visit(k, item.ownMiddle.count > 0 && shapesCloserThan(c.shape, item.ownMiddle, m_clearance));
        return visit(k, shapesCloserThan(c.shape, o.shape, m_clearance));
    };
    // Expanded names test only the obstacles noted by noteFixedNear, first by box, then by shape.
    if (item.expanded) {
        for (qsizetype n = 0; n < item.nearObstacles.size(); ++n)
            if (boxesMeet(reach, item.nearBounds[n]) && !check(item.nearObstacles[n]))
                return;
        return;
    }
    // Otherwise the tree is queried anew; either way the walk stops once visit returns false.
    for (const IndexEntry *q : found(m_fixed, toBox(reach)))
        if (!check(q->second))
            return;
}

void NameCollisionIndex::fixedHits(int i, const NameCandidate &c, QList<NameHit> *hits) const
{
    if (!m_inside.contains(c.bounds))
        hits->append({NameHit::Edge, -1, outsideArea(c.bounds, m_inside)});
    const NameItem &item = m_items[size_t(i)];
    forFixedNear(i, c, [&](int k, bool touches) {
        if (touches) {
            const FixedObstacle &o = m_obstacles[k];
            hits->append(
                {NameHit::Fixed, k, overlapArea(c.bounds, (isOwnEnd(item, o) ? item.ownMiddle : o.shape).bounds())});
        }
        return true;
    });
}

bool NameCollisionIndex::fixedBlocked(int i, const NameCandidate &c) const
{
    // The answer is worked out once per placement and kept on it; the walk stops at the first
    // obstacle that touches.
    if (c.fixedHit < 0) {
        bool blocked = !m_inside.contains(c.bounds);
        if (!blocked)
            forFixedNear(i, c, [&](int, bool touches) {
                blocked = touches;
                return !touches;
            });
        c.fixedHit = blocked ? 1 : 0;
        // A new answer drops any old area, so fixedOverlap measures again.
        c.fixedArea = -1; // measured when asked for
    }
    return c.fixedHit == 1;
}

double NameCollisionIndex::fixedOverlap(int i, const NameCandidate &c, double bound) const
{
    if (!fixedBlocked(i, c))
        return 0;
    // Only a full measurement is kept: with bound 50 and obstacles covering 30 and then 40, the
    // walk stops at 70, which is returned but not kept.
    if (c.fixedArea >= 0)
        return c.fixedArea;
    // Measured only as far as it matters: past the bound the placement has lost.
    const NameItem &item = m_items[size_t(i)];
    double area = 0;
    if (!m_inside.contains(c.bounds))
        area += outsideArea(c.bounds, m_inside);
    bool whole = true;
    forFixedNear(i, c, [&](int k, bool touches) {
        if (touches) {
            const FixedObstacle &o = m_obstacles[k];
            area += overlapArea(c.bounds, (isOwnEnd(item, o) ? item.ownMiddle : o.shape).bounds());
        }
        whole = area <= bound;
        return whole;
    });
    if (whole)
        c.fixedArea = area;
    return area;
}

bool NameCollisionIndex::nameHits(int i, const NameCandidate &c, QList<NameHit> *hits, double bound) const
{
    // Every call counts, whether or not it finds a name.
    ++m_tries;
    bool any = false;
    double area = 0;
    const BBox query = toBox(c.bounds, m_clearance);
    for (const IndexEntry *q : found(m_placed, query)) {
        const int j = q->second;
        if (j == i)
            continue;
        // The other name is compared at the placement it stands at now.
        const NameCandidate &other = m_items[size_t(j)].cands[m_items[size_t(j)].chosen];
        if (!shapesCloserThan(c.shape, other.shape, m_clearance))
            continue;
        any = true;
        // Without a list, the first name within the clearance settles it.
        if (!hits)
            return true;
        const double a = overlapArea(c.bounds, other.bounds);
        hits->append({NameHit::Name, j, a});
        area += a;
        // Past the bound the list is cut short and its area is not the whole.
        if (area > bound)
            return true;
    }
    return any;
}

} // namespace corvetta
