#include "linemap/names/namesearch.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace corvetta {

NameSearch::NameSearch(std::vector<NameItem> &items, const NameCandidates &candidates, NameCollisionIndex &index,
                       const NameCosts &costs)
    : m_items(items), m_candidates(candidates), m_index(index), m_costs(costs)
{
    for (const NameItem &item : m_items)
        if (item.placed && item.run && item.cands[item.chosen].side >= 0)
            ++m_runSides[item.run][size_t(item.cands[item.chosen].side)];
}

void NameSearch::expand(int i)
{
    NameItem &item = m_items[size_t(i)];
    if (item.expanded)
        return;
    const bool wasPlaced = item.placed;
    unplace(i);
    m_candidates.expand(item, m_index);
    // What never moves is looked up once for all the name's placements.
    m_index.noteFixedNear(item);
    if (wasPlaced)
        place(i, item.current);
}

int NameSearch::preferredSide(int i) const
{
    const NameItem &item = m_items[size_t(i)];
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

int NameSearch::effectiveCost(int i, const NameCandidate &c) const
{
    const int side = preferredSide(i);
    return c.cost + (side >= 0 && c.side >= 0 && c.side != side ? m_costs.otherSide : 0);
}

void NameSearch::place(int i, int cand)
{
    unplace(i);
    m_index.place(i, cand);
    const NameItem &item = m_items[size_t(i)];
    if (item.run && item.cands[cand].side >= 0)
        ++m_runSides[item.run][size_t(item.cands[cand].side)];
}

void NameSearch::unplace(int i)
{
    const NameItem &item = m_items[size_t(i)];
    if (!item.placed)
        return;
    if (item.run && item.cands[item.chosen].side >= 0)
        --m_runSides[item.run][size_t(item.cands[item.chosen].side)];
    m_index.unplace(i);
}

int NameSearch::bestFree(int i, int side)
{
    const NameItem &item = m_items[size_t(i)];
    QVarLengthArray<std::pair<int, int>, 64> order; // (cost, candidate)
    for (int k = 0; k < item.cands.size(); ++k)
        if (side < 0 || item.cands[k].side == side)
            order.append({effectiveCost(i, item.cands[k]), k});
    std::sort(order.begin(), order.end());
    for (const auto &[cost, k] : order)
        if (!m_index.fixedBlocked(i, item.cands[k]) && !m_index.nameHits(i, item.cands[k]))
            return k;
    return -1;
}

int NameSearch::leastOverlap(int i)
{
    const NameItem &item = m_items[size_t(i)];
    // Where only names are in the way, the least of them; where lines, symbols or the map's
    // edges are in the way of every placement, the least among the likeliest few: what stands
    // there now, what the name resolves to, and the most preferred.
    QList<std::pair<int, int>> pool; // (cost, candidate)
    for (int k = 0; k < item.cands.size(); ++k)
        if (!m_index.fixedBlocked(i, item.cands[k]))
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
        const NameCandidate &c = item.cands[k];
        const double fixed = m_index.fixedOverlap(i, c, bestArea);
        if (fixed > bestArea)
            continue;
        QList<NameHit> hits;
        m_index.nameHits(i, c, &hits, bestArea - fixed);
        double area = fixed;
        for (const NameHit &h : hits)
            area += h.area;
        if (area < bestArea || (area == bestArea && cost < bestCost)) {
            best = k;
            bestArea = area;
            bestCost = cost;
        }
    }
    return best;
}

bool NameSearch::hopeless(int i) const
{
    const NameItem &item = m_items[size_t(i)];
    return std::all_of(item.cands.cbegin(), item.cands.cend(),
                       [&](const NameCandidate &c) { return m_index.fixedBlocked(i, c); });
}

// Moves the names in the way of one of the name's placements to free placements of their
// own, when that frees the name.
bool NameSearch::eject(int i)
{
    NameItem &item = m_items[size_t(i)];
    struct Option {
        int blockers;
        int cost;
        int cand;
        QList<int> names;
    };
    QList<Option> options;
    for (int k = 0; k < item.cands.size(); ++k) {
        if (m_index.fixedBlocked(i, item.cands[k]))
            continue;
        QList<NameHit> hits;
        m_index.nameHits(i, item.cands[k], &hits);
        QList<int> names;
        bool movable = !hits.isEmpty();
        for (const NameHit &h : hits) {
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
bool NameSearch::harmoniseRuns()
{
    bool changed = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        NameItem &item = m_items[i];
        if (!item.movable || item.run == 0 || item.cands[item.chosen].resolved)
            continue;
        const int side = preferredSide(int(i));
        if (side < 0 || item.cands[item.chosen].side == side || m_index.collides(int(i), item.cands[item.chosen]))
            continue;
        const int was = item.chosen;
        unplace(int(i));
        const int free = bestFree(int(i), side);
        place(int(i), free >= 0 ? free : was);
        changed = changed || free >= 0;
    }
    return changed;
}

void NameSearch::arrange(const NameFilter &movable)
{
    const qint64 budget = std::max(m_costs.minTries, m_costs.triesPerName * qint64(m_items.size()));
    QList<int> order;
    for (size_t i = 0; i < m_items.size(); ++i) {
        NameItem &item = m_items[i];
        item.movable = (!movable || movable(item.text)) && m_index.collides(int(i), item.cands[item.current]);
        if (item.movable) {
            expand(int(i));
            order.append(int(i));
        }
    }
    // The most crowded first: what lies where the name's placements could go.
    QHash<int, int> crowd;
    for (const int i : order) {
        const NameItem &item = m_items[size_t(i)];
        crowd.insert(i, int(item.nearObstacles.size()) + m_index.placedNear(item.region));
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
    for (int round = 0; round < 4 && m_index.tries() < budget; ++round) {
        bool changed = false;
        for (const int i : open) {
            if (m_index.tries() >= budget)
                break;
            NameItem &item = m_items[size_t(i)];
            if (!m_index.collides(i, item.cands[item.chosen]))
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

} // namespace corvetta
