#include "linemap/names/namecandidates.h"

#include "linemap/names/namecollisionindex.h"
#include "linemap/render/mapscene.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvetta {

namespace {

// The shifts a name tries beside its station, few enough to stay off the heap.
using Shifts = QVarLengthArray<QPoint, 16>;

QPointF centroid(const NameShape &s)
{
    QPointF c;
    for (int i = 0; i < s.count; ++i)
        c += s.corners[i];
    return s.count ? c / s.count : c;
}

int closeness(const NameCandidate &c, QPointF anchor, const NameCosts &costs)
{
    const QPointF d = centroid(c.shape) - anchor;
    const int angle = c.place.angle % 180;
    const int turn = angle == 0 ? 0 : (std::abs(angle) == 90 ? costs.uprightTurn : costs.diagonalTurn);
    return std::min(costs.maxCloseness, int(std::lround(std::hypot(d.x(), d.y()))) + turn);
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

// The symbol of a station (first) and the lines and symbols within `reach` of it.
Surroundings surroundings(const NameStations &stations, const TLineMapPrefs &prefs, const StationGroup &g, double reach,
                          const NameCollisionIndex &index)
{
    Surroundings out;
    const NameShape symbol = stations.symbolOf(g, prefs);
    const int stationId = stations.rows.at(g.first).StationID;
    out.add(symbol);
    for (const int k : index.fixedIn(symbol.bounds(), reach)) {
        const FixedObstacle &o = index.obstacle(k);
        if (o.type == FixedObstacle::Symbol && o.stationId == stationId)
            continue;
        if (!shapesCloserThan(o.shape, symbol, reach))
            continue;
        int through = 0;
        if (o.type == FixedObstacle::Stroke) {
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

// The smallest shift, trying `alongs` in turn and each pushed `away` up to `maxPush` steps,
// that keeps `shape` `clearance` clear of `near`; nothing when none does.
std::optional<QPoint> clearShift(const NameShape &shape, double clearance, const Surroundings &near, QPoint away,
                                 int maxPush, const Shifts &alongs = {})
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
    const QRectF sweep = b.adjusted(x1 - clearance, y1 - clearance, x2 + clearance, y2 + clearance);
    std::array<int, 32> inReach;
    int reachable = 0;
    for (int n = 0; n < near.shapes.size() && reachable < int(inReach.size()); ++n)
        if (boxesMeet(sweep, near.bounds[n]))
            inReach[size_t(reachable++)] = n;
    const auto clearAt = [&](QPoint shift) {
        const QRectF moved = b.translated(shift).adjusted(-clearance, -clearance, clearance, clearance);
        for (int i = 0; i < reachable; ++i) {
            const int n = inReach[size_t(i)];
            if (boxesMeet(moved, near.bounds[n]) &&
                shapesCloserThan(shape.translated(shift.x(), shift.y()), near.shapes[n], clearance))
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
NameCandidate shiftedBy(const NameCandidate &plain, QPoint shift)
{
    if (shift.isNull())
        return plain;
    NameCandidate c = plain;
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

} // namespace

NameShape NameStations::symbolOf(const StationGroup &g, const TLineMapPrefs &prefs) const
{
    const int s = symbol;
    const double centreShift = ((s + 1) / 2 - s / 2) / 2.0; // circles of odd size sit half a pixel on
    if (g.kind == StationKind::Single || (g.kind == StationKind::Point && pointLooksSingle(prefs))) {
        const StationRow &r = rows.at(g.reference);
        return NameShape::point(QPointF(r.X + centreShift, r.Y + centreShift), s / 2.0);
    }
    if (g.kind == StationKind::Parallel) {
        const auto [p1, p2] = parallelBarEnds(g.degree, g.minX, g.minY, g.maxX, g.maxY);
        return NameShape::segment(QPointF(p1) + QPointF(centreShift, centreShift),
                                  QPointF(p2) + QPointF(centreShift, centreShift), s / 2.0);
    }
    const SymbolBox b = symbolBoxOf(g.minX, g.minY, g.maxX, g.maxY, s);
    if (g.kind == StationKind::Point && prefs.MultiStationRoundSelfPos)
        return NameShape::point(QPointF((b.x1 + b.x2) / 2.0, (b.y1 + b.y2) / 2.0), (b.x2 - b.x1) / 2.0);
    return NameShape::box(QRectF(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2)));
}

NameCandidates::NameCandidates(const MapScene &scene, double clearance, const NameCosts &costs)
    : m_scene(scene), m_prefs(scene.prefs()), m_clearance(clearance), m_costs(costs)
{
    m_stations.symbol = std::max(6, m_prefs.LineDrawWidth);
    m_lineGap = m_prefs.LineDrawWidth / 2;
    for (const TAlignment cls : {WE, NS, NWSE, SWNE})
        m_entries[cls] = StationTextRules::stationPositionEntries(cls);
    for (int position = RIGHT_TOP_POS; position <= BOTTOM_RIGHT_POS; ++position) {
        const std::optional<int> forced = StationTextRules::forcedMultiAlignment(position);
        for (const int align : forced ? QList<int>{*forced} : QList<int>{DIRTOP, DIRMIDDLE, DIRBOTTOM})
            for (const TextDirectionChoice &d : StationTextRules::multiDirectionChoices(position, align))
                m_transferChoices.append({position, 0, 0, align, d.rotation});
    }
    m_stations.rows = scene.stationRows();
    m_stations.groups = classifyStations(m_stations.rows, m_prefs, m_scene.textLookup());
}

std::vector<NameItem> NameCandidates::collect() const
{
    const RenderSettings settings; // zoom 1, what map output shows
    std::vector<NameItem> items;
    QHash<int, int> groupOf;
    for (int i = 0; i < m_stations.groups.size(); ++i)
        groupOf.insert(m_stations.rows.at(m_stations.groups[i].first).StationID, i);
    QList<SceneText> texts = sceneStationTexts(m_scene, settings);
    texts += lineLabelTexts(m_scene, settings);
    for (const SceneText &t : texts) {
        NameItem item;
        item.text = t;
        if (t.kind != SceneText::LineLabel) {
            const auto it = groupOf.constFind(t.stationId);
            if (it == groupOf.constEnd())
                continue;
            item.group = *it;
            stationCandidates(item, nullptr);
        } else {
            const SceneLine *l = m_scene.line(t.lineId);
            if (!l || l->sections.isEmpty())
                continue;
            labelCandidates(item, false);
        }
        if (!item.cands.isEmpty())
            items.push_back(std::move(item));
    }
    return items;
}

void NameCandidates::expand(NameItem &item, const NameCollisionIndex &index) const
{
    item.cands.clear();
    if (item.kind() == SceneText::LineLabel)
        labelCandidates(item, true);
    else
        stationCandidates(item, &index);
    item.expanded = true;
}

NameCandidate NameCandidates::stationCandidate(const TStationDirectionPrefs &p, QPoint anchor, TDirection degree,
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
    NameCandidate c;
    c.place = placeStationName(tp, cell, m_lineGap);
    c.shape = NameShape::text(c.place);
    c.bounds = c.shape.bounds();
    c.station = p;
    c.side = positionIsFarSide(OrientationOf(degree), p.Position) ? 1 : 0;
    return c;
}

void NameCandidates::stationCandidates(NameItem &item, const NameCollisionIndex *index) const
{
    const bool all = index != nullptr;
    if (item.kind() == SceneText::TransferName) {
        transferCandidates(item, index);
        return;
    }
    const StationGroup &g = m_stations.groups.at(item.group);
    const StationRow &ref = m_stations.rows.at(g.reference);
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
    NameCandidate base = stationCandidate(asRow(own), anchor, degree, cell);
    base.resolved = true;
    item.baseSide = base.side;
    item.cands.append(base);
    item.cands.append(stationCandidate(asRow(drawn), anchor, degree, cell));
    if (all) {
        // Off the symbol and every line and symbol close by, sliding along the line where they
        // are in the way; else at least off its own line.
        const Surroundings near = surroundings(m_stations, m_prefs, g, cell.height() + m_clearance, *index);
        QList<int> ownLines{ref.LineID};
        if (parallel)
            for (int r = g.first; r < g.first + g.count; ++r)
                ownLines.append(m_stations.rows.at(r).LineID);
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
            const NameCandidate plain = stationCandidate(p, anchor, degree, cell);
            // Flat names slide along the line off what crosses it; turned ones only move away.
            std::optional<QPoint> shift =
                clearShift(plain.shape, m_clearance, near, away, maxPush,
                           e.rotation == 0 && crossed ? alongTheLine(cls, e.textDirection, step, steps) : Shifts());
            if (!shift)
                shift = clearShift(plain.shape, m_clearance, ownNear, away, maxPush);
            item.cands.append(shiftedBy(plain, shift.value_or(QPoint())));
        }
    }
    finishCandidates(item, QPointF(anchor.x() + 0.5, anchor.y() + 0.5));
}

void NameCandidates::transferCandidates(NameItem &item, const NameCollisionIndex *index) const
{
    const bool all = index != nullptr;
    const StationGroup &g = m_stations.groups.at(item.group);
    const SymbolBox box = symbolBoxOf(g.minX, g.minY, g.maxX, g.maxY, m_stations.symbol);
    const QSize cell = item.text.place.cell.size();
    const auto candidate = [&](const TransferTextPrefs &p) {
        NameCandidate c;
        c.place = placeTransferName(p, box, cell);
        c.shape = NameShape::text(c.place);
        c.bounds = c.shape.bounds();
        c.transfer = p;
        return c;
    };
    item.cands.reserve(all ? 44 : 2);
    NameCandidate base =
        candidate({m_prefs.MultiStationPosition, m_prefs.MultiStationOffsetX, m_prefs.MultiStationOffsetY,
                   m_prefs.MultiStationAlign, m_prefs.MultiStationRotation});
    base.resolved = true;
    item.cands.append(base);
    item.cands.append(candidate(m_scene.transferTextPrefs(item.text.stationId)));
    if (all) {
        const Surroundings near = surroundings(m_stations, m_prefs, g, cell.height() + m_clearance, *index);
        const Surroundings symbol = near.own({});
        const bool crossed = near.shapes.size() > 1;
        const int maxPush = int(std::ceil(near.widest / 2 + m_clearance)) + 3;
        const int step = std::max(1, (cell.height() + 1) / 2);
        for (const TransferTextPrefs &p : m_transferChoices) {
            const QPoint away = awayFromSymbol(p.Position);
            const NameCandidate plain = candidate(p);
            std::optional<QPoint> shift =
                clearShift(plain.shape, m_clearance, near, away, maxPush,
                           p.Rotation == 0 && crossed ? besideTheSymbol(p.Position, step, 3) : Shifts());
            if (!shift)
                shift = clearShift(plain.shape, m_clearance, symbol, away, maxPush);
            item.cands.append(shiftedBy(plain, shift.value_or(QPoint())));
        }
    }
    finishCandidates(item, QPointF((box.x1 + box.x2) / 2.0, (box.y1 + box.y2) / 2.0));
}

void NameCandidates::labelCandidates(NameItem &item, bool all) const
{
    const SceneText &t = item.text;
    const SceneLine *l = m_scene.line(t.lineId);
    const SceneSection &s = t.atStart ? l->sections.first() : l->sections.last();
    const QPoint end(clampMapValue(t.atStart ? s.StartX : s.EndX), clampMapValue(t.atStart ? s.StartY : s.EndY));
    const QSize cell = t.place.cell.size();
    const int h = std::max(1, cell.height());
    const int distance = m_prefs.LineTextDistance;
    const auto candidate = [&](QPoint shift) -> std::optional<NameCandidate> {
        const std::optional<TextPlacement> place = placeLineLabel(s.Degree, t.atStart, end + shift, cell, distance);
        if (!place)
            return std::nullopt;
        NameCandidate c;
        c.place = *place;
        c.shape = NameShape::text(c.place);
        c.bounds = c.shape.bounds();
        c.shift = shift;
        return c;
    };
    const std::optional<NameCandidate> base = candidate(QPoint());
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
    if (const std::optional<NameCandidate> drawn = candidate(stored))
        item.cands.append(*drawn);
    if (all) {
        for (int k = 1; k <= 2; ++k)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0)
                        continue;
                    const std::optional<NameCandidate> c = candidate(QPoint(dx * k * h, dy * k * h));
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

void NameCandidates::finishCandidates(NameItem &item, QPointF anchor) const
{
    // Costs; placements that come out the same are one (the cheapest, resolved if any is).
    const TextPlacement &resolved = item.cands.first().place;
    QList<NameCandidate> unique;
    unique.reserve(item.cands.size());
    // The cell is the same for all of a name's placements: where it turns about and how far
    // tell them apart.
    const auto samePlace = [](const TextPlacement &a, const TextPlacement &b) {
        return a.origin == b.origin && a.angle == b.angle;
    };
    for (NameCandidate &c : item.cands) {
        c.resolved = samePlace(c.place, resolved);
        c.cost = c.resolved ? 0 : m_costs.notResolved + closeness(c, anchor, m_costs);
        const auto same = std::find_if(unique.begin(), unique.end(),
                                       [&](const NameCandidate &u) { return samePlace(u.place, c.place); });
        if (same == unique.end())
            unique.append(c);
        else if (c.cost < same->cost)
            *same = c;
    }
    // The placement as drawn is the one the renderer computed; it is among the candidates,
    // since they come from the same placement functions.
    const TextPlacement &drawn = item.text.place;
    auto it = std::find_if(unique.begin(), unique.end(), [&](const NameCandidate &u) { return u.place == drawn; });
    if (it == unique.end()) {
        NameCandidate c;
        c.place = drawn;
        c.shape = NameShape::text(drawn);
        c.bounds = c.shape.bounds();
        c.cost = m_costs.notResolved + m_costs.maxCloseness;
        unique.append(c);
        it = unique.end() - 1;
    }
    item.current = item.chosen = int(it - unique.begin());
    item.cands = unique;
}

} // namespace corvetta
