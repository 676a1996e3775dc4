#pragma once

#include <QList>

#include <algorithm>
#include <utility>

namespace corvetta {

// How many entries two sequences of n1 and n2 entries share at their front, and then of the
// rest at their back; `same(i, j)` says whether entry i of the first equals entry j of the
// second.
template <typename Same> std::pair<qsizetype, qsizetype> sharedEnds(qsizetype n1, qsizetype n2, Same same)
{
    qsizetype front = 0;
    while (front < n1 && front < n2 && same(front, front))
        ++front;
    qsizetype back = 0;
    while (back < n1 - front && back < n2 - front && same(n1 - 1 - back, n2 - 1 - back))
        ++back;
    return {front, back};
}

// A change of a list, kept as the entries it touched and nothing else: runs of entries
// (slices), each with its place in the list and the entries on the other side of the change.
// swap() exchanges them with the list, so swapping once makes the change and swapping again
// takes it back; an undo step holds one of these and swaps it on undo and on redo.
//
// A change that keeps the length keeps one slice per run of changed entries (moving two
// sections far apart keeps two sections); one that adds or removes entries keeps the one run
// between the entries that stayed in front and those that stayed behind.
template <typename T> class ListChange {
public:
    // What turns `from` into `to`, to be swapped into a list equal to `from`.
    static ListChange between(const QList<T> &from, const QList<T> &to);

    bool isEmpty() const { return m_slices.isEmpty(); }
    // Exchanges the entries with `list` (which holds what the other side of the change left).
    void swap(QList<T> &list);
    // Whether swapping would leave `list` as it is: the change was taken back by later ones.
    bool isNoOp(const QList<T> &list) const;
    // Takes `later` (swapped into the list after this change) into this one, so that this
    // change leads from what was before it to what is after `later`. Possible when every run of
    // `later` lies within (or at the end of) a run of this change; false (nothing taken) if not.
    bool absorb(const ListChange &later);
    // The entries held, for what a step costs.
    qsizetype heldEntries() const;

private:
    struct Slice {
        int at = 0;    // where the run starts in the list
        int count = 0; // its length in the list now
        QList<T> held; // what swap() puts in its place
    };
    QList<Slice> m_slices; // ascending, not overlapping
};

template <typename T> ListChange<T> ListChange<T>::between(const QList<T> &from, const QList<T> &to)
{
    ListChange c;
    const qsizetype n1 = from.size(), n2 = to.size();
    const auto [front, back] = sharedEnds(n1, n2, [&](qsizetype i, qsizetype j) { return from.at(i) == to.at(j); });
    if (n1 == n2) {
        for (qsizetype i = front; i < n1 - back;) {
            if (from.at(i) == to.at(i)) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n1 - back && !(from.at(j) == to.at(j)))
                ++j;
            c.m_slices.append({int(i), int(j - i), to.mid(i, j - i)});
            i = j;
        }
    } else {
        c.m_slices.append({int(front), int(n1 - front - back), to.mid(front, n2 - front - back)});
    }
    return c;
}

template <typename T> void ListChange<T>::swap(QList<T> &list)
{
    // From the back, so that the places of the runs in front stay as they are.
    for (qsizetype k = m_slices.size() - 1; k >= 0; --k) {
        Slice &s = m_slices[k];
        QList<T> taken = list.mid(s.at, s.count);
        if (s.held.size() == s.count) {
            std::copy(s.held.cbegin(), s.held.cend(), list.begin() + s.at);
        } else {
            list.remove(s.at, s.count);
            list.insert(s.at, s.held.size(), T());
            std::copy(s.held.cbegin(), s.held.cend(), list.begin() + s.at);
        }
        s.count = int(s.held.size());
        s.held = std::move(taken);
    }
    // A run that changed its length moves those behind it.
    int shift = 0;
    for (Slice &s : m_slices) {
        s.at += shift;
        shift += s.count - int(s.held.size());
    }
}

template <typename T> bool ListChange<T>::isNoOp(const QList<T> &list) const
{
    for (const Slice &s : m_slices) {
        if (s.held.size() != s.count || s.at + s.count > list.size())
            return false;
        if (!std::equal(s.held.cbegin(), s.held.cend(), list.cbegin() + s.at))
            return false;
    }
    return true;
}

template <typename T> bool ListChange<T>::absorb(const ListChange &later)
{
    // Where each run of `later` stood before it was swapped in, and the run of this change
    // that holds it.
    QList<int> owner;
    int shift = 0;
    for (const Slice &b : later.m_slices) {
        const int before = b.at - shift, length = int(b.held.size());
        shift += b.count - length;
        int found = -1;
        for (int k = 0; k < m_slices.size() && found < 0; ++k) {
            const Slice &a = m_slices.at(k);
            if (a.at <= before && before + length <= a.at + a.count)
                found = k;
        }
        if (found < 0)
            return false;
        owner.append(found);
    }
    for (int i = 0; i < later.m_slices.size(); ++i) {
        const Slice &b = later.m_slices.at(i);
        const int delta = b.count - int(b.held.size());
        m_slices[owner.at(i)].count += delta;
        for (int k = owner.at(i) + 1; k < m_slices.size(); ++k)
            m_slices[k].at += delta;
    }
    return true;
}

template <typename T> qsizetype ListChange<T>::heldEntries() const
{
    qsizetype n = 0;
    for (const Slice &s : m_slices)
        n += s.held.size();
    return n;
}

} // namespace corvetta
