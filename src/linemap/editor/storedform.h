#pragma once

// The stored form of a line's sections, as saving brings them into it: pure functions on the
// working copy, which touch no table or file (the save in savesections.h writes their result).

#include "linemap/geometry/geometry.h"

#include <QHash>
#include <QList>
#include <QPoint>

namespace corvetta {

// Splits every section at each end point of another section that lies strictly inside it.
// The parts follow one another from the old start to the old end, each with the old section's
// number, group, changes and displacement, and SC_SPLIT.
void splitSectionsAtEnds(QList<TLineSection> &sections);
// Orders the sections into groups (chains joined end to start, with exactly two section ends at
// each link; a chain closed on its own start is a ring) and numbers the groups 1, 2, …;
// sections that meet a chain end to end or start to start are reversed.
void groupSections(QList<TLineSection> &sections);
// Joins consecutive sections of one group that run on in the same direction. `newIndex` gets,
// for each section index before the merge, its index after it.
void mergeSections(QList<TLineSection> &sections, QList<int> *newIndex = nullptr);
// The connection points of a line: a row for each section end where three or more ends meet,
// and the two closing rows of a ring line.
QList<TLineConnection> connectionRowsOf(const QList<TLineSection> &sections);

// The index of the section a station at `at` lies on: the first one along `direction` (any
// direction of the same orientation), else the first it lies on at all; −1 when none.
int sectionOfStop(const QList<TLineSection> &sections, QPoint at, TDirection direction = kNoDirection);

// Where the stations and text rows of one stored section go: a section of the stored line and
// the displacement of the part of the old section that became it.
struct SectionTarget {
    int index = 0; // list index in the stored line
    int moveX = 0, moveY = 0;
};

// Brings a line's sections into their stored form: directions taken from the end points
// (whatever a damaged file said), split where another section's end touches them, chained
// into groups and straight runs merged. Returns, for each old SectionID, the sections of the
// stored form its parts became (one entry per section, in list order of the parts).
QHash<int, QList<SectionTarget>> normaliseSections(QList<TLineSection> &sections);

} // namespace corvetta
