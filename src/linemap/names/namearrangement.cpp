/*
 * Builds a map's names and line labels as items with placement candidates, indexes where each
 * stands now, and reports or rearranges them. MapNames collects candidates and places every item's
 * current candidate in the collision index in its constructor. It then either lists what each
 * chosen candidate touches or runs the search and turns changed choices into rows.
 * arrangeSceneNames counts collisions first and stops when there are none; describeNameCollision
 * turns one collision into a translated sentence.
 */
#include "linemap/names/namearrangement.h"

#include "linemap/names/namecandidates.h"
#include "linemap/names/namecollisionindex.h"
#include "linemap/names/namecosts.h"
#include "linemap/names/namesearch.h"
#include "linemap/render/mapscene.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace corvetta {

namespace {

// The names of a map standing as drawn, through the stages: their placements
// (namecandidates.h) and the collision index (namecollisionindex.h) that the search
// (namesearch.h) works on; and what they come to, for the caller.
class MapNames {
public:
    // A negative clearance is raised to 0 for both candidates and index. Members initialise in
    // declaration order, so the index is built over the still empty m_items.
    MapNames(const MapScene &scene, int clearance, const NameCosts &costs = {})
        : m_scene(scene), m_costs(costs), m_candidates(scene, std::max(0, clearance), costs),
          m_index(scene, m_candidates.stations(), std::max(0, clearance), m_items)
    {
        // Filled only once the index exists. Each item is then placed under its position in
        // m_items, which is the number hits carry back to it.
        m_items = m_candidates.collect();
        for (size_t i = 0; i < m_items.size(); ++i)
            m_index.place(int(i), m_items[i].current);
    }

    // A search is built for each call over the shared items, candidates and index; what it picks
    // shows in each item's chosen, which fillChanges compares with current.
    void arrange(const NameFilter &movable) { NameSearch(m_items, m_candidates, m_index, m_costs).arrange(movable); }
    int names() const { return int(m_items.size()); }
    QList<NameCollision> collisions() const;
    int countCollisions() const;
    void fillChanges(NameArrangement &out) const;

private:
    QList<NameObstacle> describeHits(int item, const QList<NameHit> &hits) const;

    const MapScene &m_scene;
    const NameCosts m_costs;
    std::vector<NameItem> m_items; // before the index, which holds on to it
    NameCandidates m_candidates;
    NameCollisionIndex m_index;
};

// Turns raw hits into obstacles for item i. Hits that describe alike, such as two strokes of one
// line, are kept once, in first-seen order.
QList<NameObstacle> MapNames::describeHits(int i, const QList<NameHit> &hits) const
{
    QList<NameObstacle> with;
    const NameItem &item = m_items[size_t(i)];
    for (const NameHit &h : hits) {
        NameObstacle what;
        if (h.type == NameHit::Edge) {
            what.kind = NameObstacle::MapEdge;
        } else if (h.type == NameHit::Fixed) {
            const FixedObstacle &o = m_index.obstacle(h.index);
            if (o.type == FixedObstacle::Stroke) {
                what.kind = NameObstacle::Line;
                what.name = m_scene.lineName(o.lineId);
            } else if (o.stationId == item.text.stationId && item.kind() != SceneText::LineLabel) {
                what.kind = NameObstacle::OwnSymbol;
            } else {
                what.kind = NameObstacle::Symbol;
                what.name = m_scene.stationName(o.stationId);
            }
        } else {
            // Name hits carry the other item's position in m_items as their index.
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

// Only items whose chosen candidate collides are listed, in item order.
QList<NameCollision> MapNames::collisions() const
{
    QList<NameCollision> out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const NameItem &item = m_items[i];
        const NameCandidate &c = item.cands[item.chosen];
        if (!m_index.collides(int(i), c))
            continue;
        QList<NameHit> hits;
        // Fixed hits are gathered before name hits, so lines, symbols and edges come first in the
        // description.
        m_index.fixedHits(int(i), c, &hits);
        m_index.nameHits(int(i), c, &hits);
        NameCollision nc;
        nc.kind = item.kind();
        nc.stationId = item.text.stationId;
        nc.lineId = item.text.lineId;
        nc.atStart = item.text.atStart;
        // Line labels are named by their line, other names by their own text.
        nc.name = item.kind() == SceneText::LineLabel ? m_scene.lineName(item.text.lineId) : item.text.text;
        nc.with = describeHits(int(i), hits);
        out.append(nc);
    }
    return out;
}

// Uses the same test as collisions without describing the hits.
int MapNames::countCollisions() const
{
    int n = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        n += m_index.collides(int(i), m_items[i].cands[m_items[i].chosen]) ? 1 : 0;
    return n;
}

void MapNames::fillChanges(NameArrangement &out) const
{
    for (const NameItem &item : m_items) {
        // Names left where they stood produce no row.
        if (item.chosen == item.current)
            continue;
        const NameCandidate &c = item.cands[item.chosen];
        switch (item.kind()) {
        case SceneText::StationName: {
            StationTextChange ch{item.text.lineId, item.text.stationId, std::nullopt};
            // The resolved candidate is what settings place without a row of the name's own, so
            // the row is removed rather than written.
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
            // Position 1 is the line's start, 2 its end, with the section at that end.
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
    // No parts give an empty string and one part stands alone. Three parts A, B, C give "A, B and
    // C": all but the last joined by commas, then the last.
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
    return MapNames(scene, clearance).collisions();
}

// The filter is passed only to the search; counting and describing cover all names.
NameArrangement arrangeSceneNames(const MapScene &scene, int clearance, const NameFilter &movable)
{
    MapNames a(scene, clearance);
    NameArrangement out;
    out.lineMapId = scene.lineMapId();
    out.names = a.names();
    out.collidedBefore = a.countCollisions();
    // With nothing colliding, no search runs: no rows and an empty after.
    if (out.collidedBefore == 0)
        return out;
    a.arrange(movable);
    a.fillChanges(out);
    // Recomputed from the chosen placements, so it lists only what the search could not free.
    out.after = a.collisions();
    return out;
}

} // namespace corvetta
