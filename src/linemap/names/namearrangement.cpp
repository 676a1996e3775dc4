#include "linemap/names/namearrangement.h"

#include "linemap/names/nameshapes.h"
#include "linemap/prefs/stationtextrules.h"
#include "linemap/render/mapscene.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <QCoreApplication>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace corvetta {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using IndexEntry = std::pair<BBox, int>;
using RTree = bgi::rtree<IndexEntry, bgi::rstar<16>>;
// The names move while they are arranged: an index that takes changes cheaply.
using MovingTree = bgi::rtree<IndexEntry, bgi::quadratic<16>>;

// The entries of an index whose boxes meet `box`, into `out` (whose room is reused).
template <typename Tree>
const std::vector<const IndexEntry *> &found(const Tree &tree, const BBox &box, std::vector<const IndexEntry *> &out)
{
    out.clear();
    tree.query(bgi::intersects(box),
               boost::make_function_output_iterator([&](const IndexEntry &e) { out.push_back(&e); }));
    return out;
}

// Whether two boxes share more than an edge (the boxes here are never empty).
inline bool meet(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

BBox toBox(const QRectF &r, double grow = 0)
{
    return {BPoint(r.left() - grow, r.top() - grow), BPoint(r.right() + grow, r.bottom() + grow)};
}

// Preference of a placement, lower is better: what a name resolves to without a row of its
// own beats everything, then the side its neighbours take, then closeness to the symbol.
constexpr int kNotResolved = 100000;
constexpr int kOtherSide = 50000;
constexpr int kMaxCloseness = 40000;
// Turned names read worse than flat ones: they count as this much farther, in pixels.
constexpr int kDiagonalTurn = 30;
constexpr int kUprightTurn = 40;
// The local search gives up after this many placements tried per name (with a floor for
// small maps), so that a map without room for its names still comes back quickly.
constexpr qint64 kTriesPerName = 60;
constexpr qint64 kMinTries = 20000;

struct Obstacle {
    enum Type { Stroke, Symbol };
    Type type = Stroke;
    int lineId = 0, sectionId = 0; // strokes
    int stationId = 0;             // symbols
    NameShape shape;
};

struct Candidate {
    TextPlacement place;
    NameShape shape;
    QRectF bounds;
    int cost = 0;
    int side = -1; // station names: 0 the near side of the line, 1 the far side
    bool resolved = false;
    TStationDirectionPrefs station; // what a station name's own row says
    TransferTextPrefs transfer;     // what a transfer station's row says
    QPoint shift;                   // a line label's shift
    // What never moves (lines, symbols, the map's edges) is checked once per placement.
    mutable int fixedHit = -1;     // −1 not checked yet, 0 free, 1 blocked
    mutable double fixedArea = -1; // how much of it they cover; −1 not measured yet
};

struct Item {
    SceneText text; // as the renderer draws it
    int group = -1; // station and transfer station names: the station's group
    bool expanded = false;
    QList<Candidate> cands;
    int current = 0; // the placement as the map stands
    int chosen = 0;
    int baseSide = -1;
    quint64 run = 0; // (line, section) of a station name: its neighbours along the section
    bool movable = false;
    bool placed = false;
    // A line label stands at its line's end: it may cover the round end of its line there,
    // but keeps clear of the rest of the end section.
    int ownSectionId = -1;
    NameShape ownMiddle;
    int sectionId = 1;        // a label's end section, for its shift row
    QRectF region;            // where its placements could go (once expanded)
    QList<int> nearObstacles; // the lines and symbols there
    QList<QRectF> nearBounds; // their boxes, side by side for a quick first look
    SceneText::Kind kind() const { return text.kind; }
};

// The shifts a name tries beside its station, few enough to stay off the heap.
using Shifts = QVarLengthArray<QPoint, 16>;

struct Hit {
    enum Type { Edge, Fixed, Name };
    Type type = Edge;
    int index = -1;
    double area = 0;
};

QPointF centroid(const NameShape &s)
{
    QPointF c;
    for (int i = 0; i < s.count; ++i)
        c += s.corners[i];
    return s.count ? c / s.count : c;
}

int closeness(const Candidate &c, QPointF anchor)
{
    const QPointF d = centroid(c.shape) - anchor;
    const int angle = c.place.angle % 180;
    const int turn = angle == 0 ? 0 : (std::abs(angle) == 90 ? kUprightTurn : kDiagonalTurn);
    return std::min(kMaxCloseness, int(std::lround(std::hypot(d.x(), d.y()))) + turn);
}

double overlapArea(const QRectF &a, const QRectF &b)
{
    const QRectF i = a.intersected(b);
    return i.isValid() ? std::max(1.0, i.width() * i.height()) : 1.0;
}

// The unit step that moves a station name away from its line, by orientation class and side.
QPoint awayFromLine(TAlignment cls, bool farSide)
{
    switch (cls) {
    case NS:
        return farSide ? QPoint(1, 0) : QPoint(-1, 0);
    case NWSE:
        return farSide ? QPoint(-1, 1) : QPoint(1, -1);
    case SWNE:
        return farSide ? QPoint(1, 1) : QPoint(-1, -1);
    case WE:
    default:
        return farSide ? QPoint(0, 1) : QPoint(0, -1);
    }
}

// `count` steps of `step` pixels in each of the directions, nearest first.
Shifts stepsAlong(const Shifts &dirs, int step, int count)
{
    Shifts out;
    for (int k = 1; k <= count; ++k)
        for (const QPoint d : dirs)
            out.append(d * (k * step));
    return out;
}

// The steps along the line by which a station name may slide off what crosses its station:
// a name that starts at the station slides the way it reads, a centred one stays.
Shifts alongTheLine(TAlignment cls, int textDirection, int step, int count)
{
    Shifts dirs;
    switch (cls) {
    case WE:
        if (textDirection == DIRTOP)
            dirs = {{1, 0}};
        else if (textDirection == DIRBOTTOM)
            dirs = {{-1, 0}};
        break;
    case NS:
        dirs = {{0, -1}, {0, 1}};
        break;
    case NWSE:
        dirs = {{1, 1}, {-1, -1}};
        break;
    case SWNE:
        dirs = {{1, -1}, {-1, 1}};
        break;
    }
    return stepsAlong(dirs, step, count);
}

// The unit step that moves a transfer station name away from its symbol, by position.
QPoint awayFromSymbol(int position)
{
    if (position <= RIGHT_BOTTOM_POS)
        return {1, 0};
    if (position <= LEFT_BOTTOM_POS)
        return {-1, 0};
    if (position <= TOP_RIGHT_POS)
        return {0, -1};
    return {0, 1};
}

// The steps by which a transfer station name may slide beside its symbol: into the corner
// its position names, both ways from a middle position.
Shifts besideTheSymbol(int position, int step, int count)
{
    Shifts dirs;
    switch (position) {
    case RIGHT_TOP_POS:
    case LEFT_TOP_POS:
        dirs = {{0, -1}};
        break;
    case RIGHT_BOTTOM_POS:
    case LEFT_BOTTOM_POS:
        dirs = {{0, 1}};
        break;
    case RIGHT_MIDDLE_POS:
    case LEFT_MIDDLE_POS:
        dirs = {{0, -1}, {0, 1}};
        break;
    case TOP_LEFT_POS:
    case BOTTOM_LEFT_POS:
        dirs = {{1, 0}};
        break;
    case TOP_RIGHT_POS:
    case BOTTOM_RIGHT_POS:
        dirs = {{-1, 0}};
        break;
    default:
        dirs = {{1, 0}, {-1, 0}};
        break;
    }
    return stepsAlong(dirs, step, count);
}

// What a name is moved off before it is placed: its symbol and the strokes through it.
struct Surroundings {
    QList<NameShape> shapes;
    QList<QRectF> bounds;
    QList<int> throughLine; // the line whose middle runs through the symbol, else 0
    double widest = 0;      // the widest of them, symbol included
    void add(const NameShape &s, int through = 0)
    {
        shapes.append(s);
        bounds.append(s.bounds());
        throughLine.append(through);
        widest = std::max(widest, 2 * s.radius);
    }
    // The symbol (always first) and the strokes of these lines through it.
    Surroundings own(const QList<int> &lines) const
    {
        Surroundings out;
        for (int i = 0; i < shapes.size(); ++i)
            if (i == 0 || (throughLine[i] && lines.contains(throughLine[i])))
                out.add(shapes[i], throughLine[i]);
        return out;
    }
};

class Arranger {
public:
    Arranger(const MapScene &scene, int clearance);

    QList<NameCollision> collisions() const;
    int countCollisions() const;
    // Only the names `movable` takes move (all without it).
    void arrange(const NameFilter &movable = {});
    void fillChanges(NameArrangement &out) const;
    int names() const { return int(m_items.size()); }

private:
    void collectObstacles();
    void collectItems();
    void expand(int item);
    void stationCandidates(Item &item, bool all) const;
    void transferCandidates(Item &item, bool all) const;
    void labelCandidates(Item &item, bool all) const;
    void finishCandidates(Item &item, QPointF anchor) const;
    Candidate stationCandidate(const TStationDirectionPrefs &p, QPoint anchor, TDirection degree, QSize cell) const;
    NameShape symbolShape(const StationGroup &g) const;
    // The symbol of a station (first) and the lines and symbols within `reach` of it.
    Surroundings surroundings(const StationGroup &g, double reach) const;
    // The smallest shift, trying `alongs` in turn and each pushed `away` up to `maxPush`
    // steps, that keeps `shape` clear of `near`; nothing when none does.
    std::optional<QPoint> clearShift(const NameShape &shape, const Surroundings &near, QPoint away, int maxPush,
                                     const Shifts &alongs = {}) const;

    template <typename Visit> void forFixedNear(int item, const Candidate &c, Visit &&visit) const;
    bool fixedBlocked(int item, const Candidate &c) const;
    double fixedOverlap(int item, const Candidate &c, double bound = std::numeric_limits<double>::max()) const;
    void fixedHits(int item, const Candidate &c, QList<Hit> *hits) const;
    // Names in the way; stops at the first without `hits`, or once the area passes `bound`.
    bool nameHits(int item, const Candidate &c, QList<Hit> *hits = nullptr,
                  double bound = std::numeric_limits<double>::max()) const;
    bool collides(int item, const Candidate &c) const { return fixedBlocked(item, c) || nameHits(item, c); }
    int effectiveCost(int item, const Candidate &c) const;
    int preferredSide(int item) const;
    void place(int item, int cand);
    void unplace(int item);
    // The best placement that collides with nothing, or −1.
    int bestFree(int item, int side = -1);
    int leastOverlap(int item);
    bool hopeless(int item) const;
    bool eject(int item);
    bool harmoniseRuns();
    QList<NameObstacle> describeHits(int item, const QList<Hit> &hits) const;

    const MapScene &m_scene;
    const TLineMapPrefs &m_prefs;
    const double m_clearance;
    int m_symbol = 6, m_lineGap = 0;
    QRectF m_inside;
    QList<StationRow> m_rows;
    QList<StationGroup> m_groups;
    QList<Obstacle> m_obstacles;
    RTree m_fixed;
    MovingTree m_placed;
    std::vector<Item> m_items;
    QHash<quint64, std::array<int, 2>> m_runSides; // placed names per side along a section
    std::array<QList<StationTextPositionEntry>, 4> m_entries;
    QList<TransferTextPrefs> m_transferChoices; // every position, alignment and turn offered
    mutable qint64 m_tries = 0;
    mutable std::vector<const IndexEntry *> m_found; // what the last index query found
};

Arranger::Arranger(const MapScene &scene, int clearance)
    : m_scene(scene), m_prefs(scene.prefs()), m_clearance(std::max(0, clearance))
{
    m_symbol = std::max(6, m_prefs.LineDrawWidth);
    m_lineGap = m_prefs.LineDrawWidth / 2;
    const double c = m_clearance;
    m_inside = QRectF(QPointF(c, c), QPointF(m_prefs.Width - c, m_prefs.Height - c));
    for (const TAlignment cls : {WE, NS, NWSE, SWNE})
        m_entries[cls] = StationTextRules::stationPositionEntries(cls);
    for (int position = RIGHT_TOP_POS; position <= BOTTOM_RIGHT_POS; ++position) {
        const std::optional<int> forced = StationTextRules::forcedMultiAlignment(position);
        for (const int align : forced ? QList<int>{*forced} : QList<int>{DIRTOP, DIRMIDDLE, DIRBOTTOM})
            for (const TextDirectionChoice &d : StationTextRules::multiDirectionChoices(position, align))
                m_transferChoices.append({position, 0, 0, align, d.rotation});
    }
    m_rows = scene.stationRows();
    m_groups = classifyStations(m_rows, m_prefs, m_scene.textLookup());
    collectObstacles();
    collectItems();
    // Everything stands as drawn; the index holds every name.
    for (size_t i = 0; i < m_items.size(); ++i)
        place(int(i), m_items[i].current);
}

NameShape Arranger::symbolShape(const StationGroup &g) const
{
    const int s = m_symbol;
    const double centreShift = ((s + 1) / 2 - s / 2) / 2.0; // circles of odd size sit half a pixel on
    if (g.kind == StationKind::Single || (g.kind == StationKind::Point && pointLooksSingle(m_prefs))) {
        const StationRow &r = m_rows.at(g.reference);
        return NameShape::point(QPointF(r.X + centreShift, r.Y + centreShift), s / 2.0);
    }
    if (g.kind == StationKind::Parallel) {
        const auto [p1, p2] = parallelBarEnds(g.degree, g.minX, g.minY, g.maxX, g.maxY);
        return NameShape::segment(QPointF(p1) + QPointF(centreShift, centreShift),
                                  QPointF(p2) + QPointF(centreShift, centreShift), s / 2.0);
    }
    const SymbolBox b = symbolBoxOf(g.minX, g.minY, g.maxX, g.maxY, s);
    if (g.kind == StationKind::Point && m_prefs.MultiStationRoundSelfPos)
        return NameShape::point(QPointF((b.x1 + b.x2) / 2.0, (b.y1 + b.y2) / 2.0), (b.x2 - b.x1) / 2.0);
    return NameShape::box(QRectF(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2)));
}

void Arranger::collectObstacles()
{
    std::vector<IndexEntry> entries;
    for (const SceneLine &l : m_scene.lines()) {
        const int width = std::clamp(l.width, 0, kMaxLineWidth);
        for (const SceneSection &s : l.sections) {
            Obstacle o;
            o.type = Obstacle::Stroke;
            o.lineId = l.LineID;
            o.sectionId = s.SectionID;
            o.shape = NameShape::stroke(clampMapValue(s.StartX), clampMapValue(s.StartY), clampMapValue(s.EndX),
                                        clampMapValue(s.EndY), width);
            entries.emplace_back(toBox(o.shape.bounds()), int(m_obstacles.size()));
            m_obstacles.append(o);
        }
    }
    for (const StationGroup &g : m_groups) {
        Obstacle o;
        o.type = Obstacle::Symbol;
        o.stationId = m_rows.at(g.first).StationID;
        o.shape = symbolShape(g);
        entries.emplace_back(toBox(o.shape.bounds()), int(m_obstacles.size()));
        m_obstacles.append(o);
    }
    m_fixed = RTree(entries.begin(), entries.end());
}

Surroundings Arranger::surroundings(const StationGroup &g, double reach) const
{
    Surroundings out;
    const NameShape symbol = symbolShape(g);
    const int stationId = m_rows.at(g.first).StationID;
    out.add(symbol);
    for (const IndexEntry *q : found(m_fixed, toBox(symbol.bounds(), reach), m_found)) {
        const Obstacle &o = m_obstacles[q->second];
        if (o.type == Obstacle::Symbol && o.stationId == stationId)
            continue;
        if (!shapesCloserThan(o.shape, symbol, reach))
            continue;
        int through = 0;
        if (o.type == Obstacle::Stroke) {
            NameShape middle = o.shape;
            middle.radius = 0;
            middle.update();
            if (shapesCloserThan(middle, symbol, 0.01))
                through = o.lineId;
        }
        out.add(o.shape, through);
    }
    return out;
}

std::optional<QPoint> Arranger::clearShift(const NameShape &shape, const Surroundings &near, QPoint away, int maxPush,
                                           const Shifts &alongs) const
{
    const QRectF b = shape.bounds();
    // Only what the name can reach in any of its shifts matters.
    const int px1 = std::min(0, away.x() * maxPush), px2 = std::max(0, away.x() * maxPush);
    const int py1 = std::min(0, away.y() * maxPush), py2 = std::max(0, away.y() * maxPush);
    int x1 = px1, x2 = px2, y1 = py1, y2 = py2;
    for (const QPoint a : alongs) {
        x1 = std::min(x1, a.x() + px1);
        x2 = std::max(x2, a.x() + px2);
        y1 = std::min(y1, a.y() + py1);
        y2 = std::max(y2, a.y() + py2);
    }
    const QRectF sweep = b.adjusted(x1 - m_clearance, y1 - m_clearance, x2 + m_clearance, y2 + m_clearance);
    std::array<int, 32> inReach;
    int reachable = 0;
    for (int n = 0; n < near.shapes.size() && reachable < int(inReach.size()); ++n)
        if (meet(sweep, near.bounds[n]))
            inReach[size_t(reachable++)] = n;
    const auto clearAt = [&](QPoint shift) {
        const QRectF moved = b.translated(shift).adjusted(-m_clearance, -m_clearance, m_clearance, m_clearance);
        for (int i = 0; i < reachable; ++i) {
            const int n = inReach[size_t(i)];
            if (meet(moved, near.bounds[n]) &&
                shapesCloserThan(shape.translated(shift.x(), shift.y()), near.shapes[n], m_clearance))
                return false;
        }
        return true;
    };
    for (int a = -1; a < alongs.size(); ++a) {
        const QPoint along = a < 0 ? QPoint() : alongs[a];
        // Pushing away from the line and symbol only frees a name more: where the largest push
        // does not free it, none does; else the smallest that does is found by halving.
        if (!clearAt(along + away * maxPush))
            continue;
        if (clearAt(along))
            return along;
        int lo = 0, hi = maxPush; // clear at hi, not at lo
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (clearAt(along + away * mid))
                hi = mid;
            else
                lo = mid;
        }
        return along + away * hi;
    }
    return std::nullopt;
}

// A placement moved by its offsets, which the placement functions add as they are: the same
// as placing it anew with the offsets.
Candidate shiftedBy(const Candidate &plain, QPoint shift)
{
    if (shift.isNull())
        return plain;
    Candidate c = plain;
    c.place.origin += shift;
    c.place.cell.translate(shift);
    c.place.bounds.translate(shift);
    c.shape = plain.shape.translated(shift.x(), shift.y());
    c.bounds = c.shape.bounds();
    c.station.OffsetX += shift.x();
    c.station.OffsetY += shift.y();
    c.transfer.OffsetX += shift.x();
    c.transfer.OffsetY += shift.y();
    return c;
}

Candidate Arranger::stationCandidate(const TStationDirectionPrefs &p, QPoint anchor, TDirection degree,
                                     QSize cell) const
{
    TStationTextPrefs tp;
    tp.X = anchor.x();
    tp.Y = anchor.y();
    tp.LineDegree = degree;
    tp.Position = p.Position;
    tp.OffsetX = p.OffsetX;
    tp.OffsetY = p.OffsetY;
    tp.TextDirection = p.TextDirection;
    tp.Rotation = p.Rotation;
    Candidate c;
    c.place = placeStationName(tp, cell, m_lineGap);
    c.shape = NameShape::text(c.place);
    c.bounds = c.shape.bounds();
    c.station = p;
    c.side = positionIsFarSide(OrientationOf(degree), p.Position) ? 1 : 0;
    return c;
}

void Arranger::collectItems()
{
    const RenderSettings settings; // zoom 1, what map output shows
    QHash<int, int> groupOf;
    for (int i = 0; i < m_groups.size(); ++i)
        groupOf.insert(m_rows.at(m_groups[i].first).StationID, i);
    QList<SceneText> texts = sceneStationTexts(m_scene, settings);
    texts += lineLabelTexts(m_scene, settings);
    for (const SceneText &t : texts) {
        Item item;
        item.text = t;
        if (t.kind != SceneText::LineLabel) {
            const auto it = groupOf.constFind(t.stationId);
            if (it == groupOf.constEnd())
                continue;
            item.group = *it;
            stationCandidates(item, false);
        } else {
            const SceneLine *l = m_scene.line(t.lineId);
            if (!l || l->sections.isEmpty())
                continue;
            labelCandidates(item, false);
        }
        if (!item.cands.isEmpty())
            m_items.push_back(std::move(item));
    }
}

void Arranger::expand(int i)
{
    Item &item = m_items[size_t(i)];
    if (item.expanded)
        return;
    const bool wasPlaced = item.placed;
    unplace(i);
    item.cands.clear();
    if (item.kind() == SceneText::LineLabel)
        labelCandidates(item, true);
    else
        stationCandidates(item, true);
    item.expanded = true;
    // What never moves is looked up once for all the name's placements.
    item.region = QRectF();
    for (const Candidate &c : item.cands)
        item.region = item.region.united(c.bounds);
    item.nearObstacles.clear();
    item.nearBounds.clear();
    found(m_fixed, toBox(item.region, m_clearance), m_found);
    item.nearObstacles.reserve(qsizetype(m_found.size()));
    item.nearBounds.reserve(qsizetype(m_found.size()));
    for (const IndexEntry *q : m_found) {
        item.nearObstacles.append(q->second);
        item.nearBounds.append(m_obstacles[q->second].shape.bounds());
    }
    if (wasPlaced)
        place(i, item.current);
}

void Arranger::stationCandidates(Item &item, bool all) const
{
    if (item.kind() == SceneText::TransferName) {
        transferCandidates(item, all);
        return;
    }
    const StationGroup &g = m_groups.at(item.group);
    const StationRow &ref = m_rows.at(g.reference);
    const StationTextPrefsLookup &lookup = m_scene.textLookup();
    const TStationTextPrefs drawn = lookup.resolve(m_prefs, ref.LineID, ref.StationID, ref.SectionID);
    const TStationTextPrefs own = lookup.resolve(m_prefs, ref.LineID, ref.StationID, ref.SectionID, false);
    const TDirection degree = drawn.LineDegree;
    const TAlignment cls = OrientationOf(degree);
    const bool parallel = g.kind == StationKind::Parallel;
    // A parallel transfer station's name stands beside its outermost line, on the side the map
    // puts names: it keeps that side.
    const bool mapFarSide = positionIsFarSide(cls, m_prefs.aStationDirectionPrefs[cls].Position);
    const QPoint anchor =
        parallel ? parallelNameAnchor(cls, mapFarSide, g.minX, g.minY, g.maxX, g.maxY) : QPoint(ref.X, ref.Y);
    const QSize cell = item.text.place.cell.size();

    item.run = (quint64(quint32(ref.LineID)) << 32) | quint32(ref.SectionID);
    const auto asRow = [](const TStationTextPrefs &p) {
        return TStationDirectionPrefs{p.Position, p.OffsetX, p.OffsetY, p.TextDirection, p.Rotation};
    };
    item.cands.reserve(all ? 2 + int(m_entries[cls].size()) : 2);
    Candidate base = stationCandidate(asRow(own), anchor, degree, cell);
    base.resolved = true;
    item.baseSide = base.side;
    item.cands.append(base);
    item.cands.append(stationCandidate(asRow(drawn), anchor, degree, cell));
    if (all) {
        // Off the symbol and every line and symbol close by, sliding along the line where they
        // are in the way; else at least off its own line.
        const Surroundings near = surroundings(g, cell.height() + m_clearance);
        QList<int> ownLines{ref.LineID};
        if (parallel)
            for (int r = g.first; r < g.first + g.count; ++r)
                ownLines.append(m_rows.at(r).LineID);
        const Surroundings ownNear = near.own(ownLines);
        // Sliding along the line helps only where something besides its own line is near.
        const bool crossed = near.shapes.size() > ownNear.shapes.size();
        const int maxPush = int(std::ceil(near.widest / 2 + m_clearance)) + 3;
        const int step = int(std::ceil(near.widest / 2 + m_clearance)) + 1;
        const int steps = std::clamp((cell.height() + step) / std::max(1, step) + 1, 2, 4);
        for (const StationTextPositionEntry &e : m_entries[cls]) {
            const bool far = positionIsFarSide(cls, e.position);
            if (parallel && far != mapFarSide)
                continue;
            const QPoint away = awayFromLine(cls, far);
            const TStationDirectionPrefs p{quint8(e.position), 0, 0, quint8(e.textDirection), e.rotation};
            const Candidate plain = stationCandidate(p, anchor, degree, cell);
            // Flat names slide along the line off what crosses it; turned ones only move away.
            std::optional<QPoint> shift =
                clearShift(plain.shape, near, away, maxPush,
                           e.rotation == 0 && crossed ? alongTheLine(cls, e.textDirection, step, steps) : Shifts());
            if (!shift)
                shift = clearShift(plain.shape, ownNear, away, maxPush);
            item.cands.append(shiftedBy(plain, shift.value_or(QPoint())));
        }
    }
    finishCandidates(item, QPointF(anchor.x() + 0.5, anchor.y() + 0.5));
}

void Arranger::transferCandidates(Item &item, bool all) const
{
    const StationGroup &g = m_groups.at(item.group);
    const SymbolBox box = symbolBoxOf(g.minX, g.minY, g.maxX, g.maxY, m_symbol);
    const QSize cell = item.text.place.cell.size();
    const auto candidate = [&](const TransferTextPrefs &p) {
        Candidate c;
        c.place = placeTransferName(p, box, cell);
        c.shape = NameShape::text(c.place);
        c.bounds = c.shape.bounds();
        c.transfer = p;
        return c;
    };
    item.cands.reserve(all ? 44 : 2);
    Candidate base = candidate({m_prefs.MultiStationPosition, m_prefs.MultiStationOffsetX, m_prefs.MultiStationOffsetY,
                                m_prefs.MultiStationAlign, m_prefs.MultiStationRotation});
    base.resolved = true;
    item.cands.append(base);
    item.cands.append(candidate(m_scene.transferTextPrefs(item.text.stationId)));
    if (all) {
        const Surroundings near = surroundings(g, cell.height() + m_clearance);
        const Surroundings symbol = near.own({});
        const bool crossed = near.shapes.size() > 1;
        const int maxPush = int(std::ceil(near.widest / 2 + m_clearance)) + 3;
        const int step = std::max(1, (cell.height() + 1) / 2);
        for (const TransferTextPrefs &p : m_transferChoices) {
            const QPoint away = awayFromSymbol(p.Position);
            const Candidate plain = candidate(p);
            std::optional<QPoint> shift =
                clearShift(plain.shape, near, away, maxPush,
                           p.Rotation == 0 && crossed ? besideTheSymbol(p.Position, step, 3) : Shifts());
            if (!shift)
                shift = clearShift(plain.shape, symbol, away, maxPush);
            item.cands.append(shiftedBy(plain, shift.value_or(QPoint())));
        }
    }
    finishCandidates(item, QPointF((box.x1 + box.x2) / 2.0, (box.y1 + box.y2) / 2.0));
}

void Arranger::labelCandidates(Item &item, bool all) const
{
    const SceneText &t = item.text;
    const SceneLine *l = m_scene.line(t.lineId);
    const SceneSection &s = t.atStart ? l->sections.first() : l->sections.last();
    const QPoint end(clampMapValue(t.atStart ? s.StartX : s.EndX), clampMapValue(t.atStart ? s.StartY : s.EndY));
    const QSize cell = t.place.cell.size();
    const int h = std::max(1, cell.height());
    const int distance = m_prefs.LineTextDistance;
    const auto candidate = [&](QPoint shift) -> std::optional<Candidate> {
        const std::optional<TextPlacement> place = placeLineLabel(s.Degree, t.atStart, end + shift, cell, distance);
        if (!place)
            return std::nullopt;
        Candidate c;
        c.place = *place;
        c.shape = NameShape::text(c.place);
        c.bounds = c.shape.bounds();
        c.shift = shift;
        return c;
    };
    const std::optional<Candidate> base = candidate(QPoint());
    if (!base)
        return;
    item.sectionId = s.SectionID;
    item.ownSectionId = s.SectionID;
    // The end section short of its round end, which the label keeps clear of like any line.
    const QPointF a(end.x() + 0.5, end.y() + 0.5);
    const QPointF b(clampMapValue(t.atStart ? s.EndX : s.StartX) + 0.5,
                    clampMapValue(t.atStart ? s.EndY : s.StartY) + 0.5);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const double radius = std::max(1, std::clamp(l->width, 0, kMaxLineWidth)) / 2.0;
    // The line's pen runs through pixel centres, half a pixel into a label flush with its end.
    const double keep = radius + m_clearance + 1;
    if (length > keep)
        item.ownMiddle = NameShape::segment(a + (b - a) * (keep / length), b, radius);

    item.cands.append(*base);
    item.cands.first().resolved = true;
    const QPoint stored = t.atStart ? l->label.startShift : l->label.endShift;
    if (const std::optional<Candidate> drawn = candidate(stored))
        item.cands.append(*drawn);
    if (all) {
        for (int k = 1; k <= 2; ++k)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0)
                        continue;
                    const std::optional<Candidate> c = candidate(QPoint(dx * k * h, dy * k * h));
                    if (!c)
                        continue;
                    // At most three label heights from the line's end.
                    const QRectF r = c->bounds;
                    const double ox = std::max({r.left() - a.x(), 0.0, a.x() - r.right()});
                    const double oy = std::max({r.top() - a.y(), 0.0, a.y() - r.bottom()});
                    if (std::hypot(ox, oy) <= 3.0 * h)
                        item.cands.append(*c);
                }
    }
    finishCandidates(item, a);
}

void Arranger::finishCandidates(Item &item, QPointF anchor) const
{
    // Costs; placements that come out the same are one (the cheapest, resolved if any is).
    const TextPlacement &resolved = item.cands.first().place;
    QList<Candidate> unique;
    unique.reserve(item.cands.size());
    // The cell is the same for all of a name's placements: where it turns about and how far
    // tell them apart.
    const auto samePlace = [](const TextPlacement &a, const TextPlacement &b) {
        return a.origin == b.origin && a.angle == b.angle;
    };
    for (Candidate &c : item.cands) {
        c.resolved = samePlace(c.place, resolved);
        c.cost = c.resolved ? 0 : kNotResolved + closeness(c, anchor);
        const auto same =
            std::find_if(unique.begin(), unique.end(), [&](const Candidate &u) { return samePlace(u.place, c.place); });
        if (same == unique.end())
            unique.append(c);
        else if (c.cost < same->cost)
            *same = c;
    }
    // The placement as drawn is the one the renderer computed; it is among the candidates,
    // since they come from the same placement functions.
    const TextPlacement &drawn = item.text.place;
    auto it = std::find_if(unique.begin(), unique.end(), [&](const Candidate &u) { return u.place == drawn; });
    if (it == unique.end()) {
        Candidate c;
        c.place = drawn;
        c.shape = NameShape::text(drawn);
        c.bounds = c.shape.bounds();
        c.cost = kNotResolved + kMaxCloseness;
        unique.append(c);
        it = unique.end() - 1;
    }
    item.current = item.chosen = int(it - unique.begin());
    item.cands = unique;
}

// Calls `visit(obstacle index, touches)` for the lines and symbols that come near the
// placement, until it returns false.
template <typename Visit> void Arranger::forFixedNear(int i, const Candidate &c, Visit &&visit) const
{
    const Item &item = m_items[size_t(i)];
    const QRectF reach = c.bounds.adjusted(-m_clearance, -m_clearance, m_clearance, m_clearance);
    const auto check = [&](int k) {
        const Obstacle &o = m_obstacles[k];
        if (item.kind() == SceneText::LineLabel && o.type == Obstacle::Stroke && o.lineId == item.text.lineId &&
            o.sectionId == item.ownSectionId) {
            // The label's own end section: its middle counts, its end does not.
            return visit(k, item.ownMiddle.count > 0 && shapesCloserThan(c.shape, item.ownMiddle, m_clearance));
        }
        return visit(k, shapesCloserThan(c.shape, o.shape, m_clearance));
    };
    if (item.expanded) {
        for (qsizetype n = 0; n < item.nearObstacles.size(); ++n)
            if (meet(reach, item.nearBounds[n]) && !check(item.nearObstacles[n]))
                return;
        return;
    }
    for (const IndexEntry *q : found(m_fixed, toBox(reach), m_found))
        if (!check(q->second))
            return;
}

void Arranger::fixedHits(int i, const Candidate &c, QList<Hit> *hits) const
{
    if (!m_inside.contains(c.bounds)) {
        const QRectF in = c.bounds.intersected(m_inside);
        const double inside = in.isValid() ? in.width() * in.height() : 0.0;
        hits->append({Hit::Edge, -1, std::max(1.0, c.bounds.width() * c.bounds.height() - inside)});
    }
    const Item &item = m_items[size_t(i)];
    forFixedNear(i, c, [&](int k, bool touches) {
        if (touches) {
            const Obstacle &o = m_obstacles[k];
            const bool ownEnd = item.kind() == SceneText::LineLabel && o.type == Obstacle::Stroke &&
                                o.lineId == item.text.lineId && o.sectionId == item.ownSectionId;
            hits->append({Hit::Fixed, k, overlapArea(c.bounds, (ownEnd ? item.ownMiddle : o.shape).bounds())});
        }
        return true;
    });
}

bool Arranger::fixedBlocked(int i, const Candidate &c) const
{
    if (c.fixedHit < 0) {
        bool blocked = !m_inside.contains(c.bounds);
        if (!blocked)
            forFixedNear(i, c, [&](int, bool touches) {
                blocked = touches;
                return !touches;
            });
        c.fixedHit = blocked ? 1 : 0;
        c.fixedArea = -1; // measured when asked for
    }
    return c.fixedHit == 1;
}

double Arranger::fixedOverlap(int i, const Candidate &c, double bound) const
{
    if (!fixedBlocked(i, c))
        return 0;
    if (c.fixedArea >= 0)
        return c.fixedArea;
    // Measured only as far as it matters: past the bound the placement has lost.
    const Item &item = m_items[size_t(i)];
    double area = 0;
    if (!m_inside.contains(c.bounds)) {
        const QRectF in = c.bounds.intersected(m_inside);
        area += std::max(1.0, c.bounds.width() * c.bounds.height() - (in.isValid() ? in.width() * in.height() : 0.0));
    }
    bool whole = true;
    forFixedNear(i, c, [&](int k, bool touches) {
        if (touches) {
            const Obstacle &o = m_obstacles[k];
            const bool ownEnd = item.kind() == SceneText::LineLabel && o.type == Obstacle::Stroke &&
                                o.lineId == item.text.lineId && o.sectionId == item.ownSectionId;
            area += overlapArea(c.bounds, (ownEnd ? item.ownMiddle : o.shape).bounds());
        }
        whole = area <= bound;
        return whole;
    });
    if (whole)
        c.fixedArea = area;
    return area;
}

bool Arranger::nameHits(int i, const Candidate &c, QList<Hit> *hits, double bound) const
{
    ++m_tries;
    bool any = false;
    double area = 0;
    const BBox query = toBox(c.bounds, m_clearance);
    for (const IndexEntry *q : found(m_placed, query, m_found)) {
        const int j = q->second;
        if (j == i)
            continue;
        const Candidate &other = m_items[size_t(j)].cands[m_items[size_t(j)].chosen];
        if (!shapesCloserThan(c.shape, other.shape, m_clearance))
            continue;
        any = true;
        if (!hits)
            return true;
        const double a = overlapArea(c.bounds, other.bounds);
        hits->append({Hit::Name, j, a});
        area += a;
        if (area > bound)
            return true;
    }
    return any;
}

int Arranger::preferredSide(int i) const
{
    const Item &item = m_items[size_t(i)];
    if (item.baseSide < 0)
        return -1;
    std::array<int, 2> n = m_runSides.value(item.run, {0, 0});
    if (item.placed) {
        const int s = item.cands[item.chosen].side;
        if (s >= 0)
            --n[size_t(s)];
    }
    if (n[0] == n[1])
        return item.baseSide;
    return n[0] > n[1] ? 0 : 1;
}

int Arranger::effectiveCost(int i, const Candidate &c) const
{
    const int side = preferredSide(i);
    return c.cost + (side >= 0 && c.side >= 0 && c.side != side ? kOtherSide : 0);
}

void Arranger::place(int i, int cand)
{
    Item &item = m_items[size_t(i)];
    if (item.placed)
        unplace(i);
    item.chosen = cand;
    item.placed = true;
    m_placed.insert({toBox(item.cands[cand].bounds), i});
    if (item.run && item.cands[cand].side >= 0)
        ++m_runSides[item.run][size_t(item.cands[cand].side)];
}

void Arranger::unplace(int i)
{
    Item &item = m_items[size_t(i)];
    if (!item.placed)
        return;
    m_placed.remove({toBox(item.cands[item.chosen].bounds), i});
    if (item.run && item.cands[item.chosen].side >= 0)
        --m_runSides[item.run][size_t(item.cands[item.chosen].side)];
    item.placed = false;
}

int Arranger::bestFree(int i, int side)
{
    const Item &item = m_items[size_t(i)];
    QVarLengthArray<std::pair<int, int>, 64> order; // (cost, candidate)
    for (int k = 0; k < item.cands.size(); ++k)
        if (side < 0 || item.cands[k].side == side)
            order.append({effectiveCost(i, item.cands[k]), k});
    std::sort(order.begin(), order.end());
    for (const auto &[cost, k] : order)
        if (!fixedBlocked(i, item.cands[k]) && !nameHits(i, item.cands[k]))
            return k;
    return -1;
}

int Arranger::leastOverlap(int i)
{
    const Item &item = m_items[size_t(i)];
    // Where only names are in the way, the least of them; where lines, symbols or the map's
    // edges are in the way of every placement, the least among the likeliest few: what stands
    // there now, what the name resolves to, and the most preferred.
    QList<std::pair<int, int>> pool; // (cost, candidate)
    for (int k = 0; k < item.cands.size(); ++k)
        if (!fixedBlocked(i, item.cands[k]))
            pool.append({effectiveCost(i, item.cands[k]), k});
    if (pool.isEmpty()) {
        for (int k = 0; k < item.cands.size(); ++k)
            pool.append({effectiveCost(i, item.cands[k]), k});
        std::sort(pool.begin(), pool.end());
        QList<std::pair<int, int>> few = pool.mid(0, 4);
        for (const auto &p : pool)
            if ((p.second == item.current || item.cands[p.second].resolved) && !few.contains(p))
                few.append(p);
        pool = few;
    }
    int best = item.chosen;
    double bestArea = std::numeric_limits<double>::max();
    int bestCost = std::numeric_limits<int>::max();
    for (const auto &[cost, k] : pool) {
        const Candidate &c = item.cands[k];
        const double fixed = fixedOverlap(i, c, bestArea);
        if (fixed > bestArea)
            continue;
        QList<Hit> hits;
        nameHits(i, c, &hits, bestArea - fixed);
        double area = fixed;
        for (const Hit &h : hits)
            area += h.area;
        if (area < bestArea || (area == bestArea && cost < bestCost)) {
            best = k;
            bestArea = area;
            bestCost = cost;
        }
    }
    return best;
}

bool Arranger::hopeless(int i) const
{
    const Item &item = m_items[size_t(i)];
    return std::all_of(item.cands.cbegin(), item.cands.cend(), [&](const Candidate &c) { return fixedBlocked(i, c); });
}

// Moves the names in the way of one of the name's placements to free placements of their
// own, when that frees the name.
bool Arranger::eject(int i)
{
    Item &item = m_items[size_t(i)];
    struct Option {
        int blockers;
        int cost;
        int cand;
        QList<int> names;
    };
    QList<Option> options;
    for (int k = 0; k < item.cands.size(); ++k) {
        if (fixedBlocked(i, item.cands[k]))
            continue;
        QList<Hit> hits;
        nameHits(i, item.cands[k], &hits);
        QList<int> names;
        bool movable = !hits.isEmpty();
        for (const Hit &h : hits) {
            if (!m_items[size_t(h.index)].movable || names.size() > 2) {
                movable = false;
                break;
            }
            if (!names.contains(h.index))
                names.append(h.index);
        }
        if (movable && names.size() <= 2)
            options.append({int(names.size()), effectiveCost(i, item.cands[k]), k, names});
    }
    std::sort(options.begin(), options.end(), [](const Option &a, const Option &b) {
        return std::tie(a.blockers, a.cost, a.cand) < std::tie(b.blockers, b.cost, b.cand);
    });
    const int old = item.chosen;
    for (const Option &o : options.mid(0, 6)) {
        QList<std::pair<int, int>> moved; // (name, its old placement)
        place(i, o.cand);
        bool ok = true;
        for (const int j : o.names) {
            const int was = m_items[size_t(j)].chosen;
            unplace(j);
            const int free = bestFree(j);
            if (free < 0) {
                place(j, was);
                ok = false;
                break;
            }
            place(j, free);
            moved.append({j, was});
        }
        if (ok)
            return true;
        for (const auto &[j, was] : moved)
            place(j, was);
        place(i, old);
    }
    return false;
}

// Names along one section read as one row or column: a name on the other side than most of
// its neighbours goes over when it is free there.
bool Arranger::harmoniseRuns()
{
    bool changed = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if (!item.movable || item.run == 0 || item.cands[item.chosen].resolved)
            continue;
        const int side = preferredSide(int(i));
        if (side < 0 || item.cands[item.chosen].side == side || collides(int(i), item.cands[item.chosen]))
            continue;
        const int was = item.chosen;
        unplace(int(i));
        const int free = bestFree(int(i), side);
        place(int(i), free >= 0 ? free : was);
        changed = changed || free >= 0;
    }
    return changed;
}

void Arranger::arrange(const NameFilter &movable)
{

    const qint64 budget = std::max(kMinTries, kTriesPerName * qint64(m_items.size()));
    QList<int> order;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        item.movable = (!movable || movable(item.text)) && collides(int(i), item.cands[item.current]);
        if (item.movable) {
            expand(int(i));
            order.append(int(i));
        }
    }
    // The most crowded first: what lies where the name's placements could go.
    QHash<int, int> crowd;
    for (const int i : order) {
        const Item &item = m_items[size_t(i)];
        crowd.insert(i,
                     int(item.nearObstacles.size() + found(m_placed, toBox(item.region, m_clearance), m_found).size()));
    }
    // Labels make way for names: a label can stand in eight directions, a name only beside
    // its station.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool labelA = m_items[size_t(a)].kind() == SceneText::LineLabel;
        const bool labelB = m_items[size_t(b)].kind() == SceneText::LineLabel;
        if (labelA != labelB)
            return labelB;
        return crowd.value(a) > crowd.value(b);
    });
    for (const int i : order)
        unplace(i);
    // Greedy: each at its best free placement, or where it overlaps least.
    for (const int i : order) {
        const int free = bestFree(i);
        place(i, free >= 0 ? free : leastOverlap(i));
    }
    // Local search: free what still collides by moving the names in its way.
    QList<int> open;
    for (const int i : order)
        if (!hopeless(i))
            open.append(i);
    for (int round = 0; round < 4 && m_tries < budget; ++round) {
        bool changed = false;
        for (const int i : open) {
            if (m_tries >= budget)
                break;
            Item &item = m_items[size_t(i)];
            if (!collides(i, item.cands[item.chosen]))
                continue;
            const int free = bestFree(i);
            if (free >= 0) {
                place(i, free);
                changed = true;
            } else if (eject(i)) {
                changed = true;
            }
        }
        changed = harmoniseRuns() || changed;
        if (!changed)
            break;
    }
}

QList<NameObstacle> Arranger::describeHits(int i, const QList<Hit> &hits) const
{
    QList<NameObstacle> with;
    const Item &item = m_items[size_t(i)];
    for (const Hit &h : hits) {
        NameObstacle what;
        if (h.type == Hit::Edge) {
            what.kind = NameObstacle::MapEdge;
        } else if (h.type == Hit::Fixed) {
            const Obstacle &o = m_obstacles[h.index];
            if (o.type == Obstacle::Stroke) {
                what.kind = NameObstacle::Line;
                what.name = m_scene.lineName(o.lineId);
            } else if (o.stationId == item.text.stationId && item.kind() != SceneText::LineLabel) {
                what.kind = NameObstacle::OwnSymbol;
            } else {
                what.kind = NameObstacle::Symbol;
                what.name = m_scene.stationName(o.stationId);
            }
        } else {
            const SceneText &other = m_items[size_t(h.index)].text;
            if (other.kind == SceneText::LineLabel) {
                what.kind = NameObstacle::LineLabel;
                what.name = m_scene.lineName(other.lineId);
                what.atStart = other.atStart;
            } else {
                what.kind = NameObstacle::StationName;
                what.name = other.text;
            }
        }
        if (!with.contains(what))
            with.append(what);
    }
    return with;
}

QList<NameCollision> Arranger::collisions() const
{
    QList<NameCollision> out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        const Candidate &c = item.cands[item.chosen];
        if (!collides(int(i), c))
            continue;
        QList<Hit> hits;
        fixedHits(int(i), c, &hits);
        nameHits(int(i), c, &hits);
        NameCollision nc;
        nc.kind = item.kind();
        nc.stationId = item.text.stationId;
        nc.lineId = item.text.lineId;
        nc.atStart = item.text.atStart;
        nc.name = item.kind() == SceneText::LineLabel ? m_scene.lineName(item.text.lineId) : item.text.text;
        nc.with = describeHits(int(i), hits);
        out.append(nc);
    }
    return out;
}

int Arranger::countCollisions() const
{
    int n = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        n += collides(int(i), m_items[i].cands[m_items[i].chosen]) ? 1 : 0;
    return n;
}

void Arranger::fillChanges(NameArrangement &out) const
{
    for (const Item &item : m_items) {
        if (item.chosen == item.current)
            continue;
        const Candidate &c = item.cands[item.chosen];
        switch (item.kind()) {
        case SceneText::StationName: {
            StationTextChange ch{item.text.lineId, item.text.stationId, std::nullopt};
            if (!c.resolved)
                ch.row = c.station;
            out.stationTexts.append(ch);
            break;
        }
        case SceneText::TransferName: {
            TransferTextChange ch{item.text.stationId, std::nullopt};
            if (!c.resolved)
                ch.row = c.transfer;
            out.transferTexts.append(ch);
            break;
        }
        case SceneText::LineLabel: {
            LabelShiftChange ch{item.text.lineId, item.text.atStart ? 1 : 2, item.sectionId, std::nullopt};
            if (!c.resolved)
                ch.shift = c.shift;
            out.labelShifts.append(ch);
            break;
        }
        }
    }
}

} // namespace

QString describeNameCollision(const NameCollision &c)
{
    QStringList parts;
    for (const NameObstacle &o : c.with) {
        switch (o.kind) {
        case NameObstacle::Line:
            parts.append(QCoreApplication::translate("NameArrangement", "line %1").arg(o.name));
            break;
        case NameObstacle::Symbol:
            parts.append(QCoreApplication::translate("NameArrangement", "the symbol of %1").arg(o.name));
            break;
        case NameObstacle::OwnSymbol:
            parts.append(QCoreApplication::translate("NameArrangement", "its own symbol"));
            break;
        case NameObstacle::StationName:
            parts.append(QCoreApplication::translate("NameArrangement", "the name %1").arg(o.name));
            break;
        case NameObstacle::LineLabel:
            parts.append(
                o.atStart
                    ? QCoreApplication::translate("NameArrangement", "the label of line %1 at its start").arg(o.name)
                    : QCoreApplication::translate("NameArrangement", "the label of line %1 at its end").arg(o.name));
            break;
        case NameObstacle::MapEdge:
            parts.append(QCoreApplication::translate("NameArrangement", "the edge of the map"));
            break;
        }
    }
    const QString with = parts.size() <= 1
                             ? parts.join(QString())
                             : QCoreApplication::translate("NameArrangement", "%1 and %2")
                                   .arg(parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")), parts.last());
    if (c.kind == SceneText::LineLabel)
        return c.atStart
                   ? QCoreApplication::translate("NameArrangement", "The label of line %1 at its start touches %2.")
                         .arg(c.name, with)
                   : QCoreApplication::translate("NameArrangement", "The label of line %1 at its end touches %2.")
                         .arg(c.name, with);
    return QCoreApplication::translate("NameArrangement", "%1 touches %2.").arg(c.name, with);
}

QList<NameCollision> findNameCollisions(const MapScene &scene, int clearance)
{
    return Arranger(scene, clearance).collisions();
}

NameArrangement arrangeSceneNames(const MapScene &scene, int clearance, const NameFilter &movable)
{
    Arranger a(scene, clearance);
    NameArrangement out;
    out.lineMapId = scene.lineMapId();
    out.names = a.names();
    out.collidedBefore = a.countCollisions();
    if (out.collidedBefore == 0)
        return out;
    a.arrange(movable);
    a.fillChanges(out);
    out.after = a.collisions();
    return out;
}

} // namespace corvetta
