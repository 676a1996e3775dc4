#pragma once

// Arranging names, last stage: the placement each name takes.
//
// Takes the names with their placements (namecandidates.h), standing as the map stands in the
// collision index (namecollisionindex.h). Moves the names that collide and that the filter
// lets move: labels first, then the most crowded, each to its best free placement or else to
// where it overlaps least; then, within a budget of tries (namecosts.h), a local search frees
// what still collides by moving the names in its way, and sends names along one section to the
// side most of them take. Gives each name's placement in NameItem::chosen.

#include "linemap/names/namearrangement.h"
#include "linemap/names/namecandidates.h"
#include "linemap/names/namecollisionindex.h"
#include "linemap/names/namecosts.h"

#include <QHash>

#include <array>
#include <vector>

namespace corvetta {

class NameSearch {
public:
    NameSearch(std::vector<NameItem> &items, const NameCandidates &candidates, NameCollisionIndex &index,
               const NameCosts &costs);

    // Only the names `movable` takes move (all without it).
    void arrange(const NameFilter &movable = {});

private:
    // Gives the name all its placements, standing where it stood.
    void expand(int item);
    // The side of its line most names along the same section take, else its own; −1 for
    // names that have no side.
    int preferredSide(int item) const;
    int effectiveCost(int item, const NameCandidate &c) const;
    void place(int item, int cand);
    void unplace(int item);
    // The best placement that collides with nothing, or −1.
    int bestFree(int item, int side = -1);
    int leastOverlap(int item);
    bool hopeless(int item) const;
    bool eject(int item);
    bool harmoniseRuns();

    std::vector<NameItem> &m_items;
    const NameCandidates &m_candidates;
    NameCollisionIndex &m_index;
    const NameCosts m_costs;
    QHash<quint64, std::array<int, 2>> m_runSides; // placed names per side along a section
};

} // namespace corvetta
