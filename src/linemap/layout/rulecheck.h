#pragma once

#include "linemap/layout/stages.h"

#include <QStringList>

#include <vector>

namespace corvetta::layout {

// The rule check of a drawing.

// What a drawing breaks, in the program's words and by the names of stations and lines, one
// text for each broken rule found.
struct RuleCheck {
    // The rules never to be broken: every piece in one of the eight directions, every station a
    // line serves drawn on that line, every station on a node of the grid, no two stations on
    // one point.
    QStringList broken;
    // The rules kept wherever possible, each with its violations: no two paths crossing or
    // running on one another between stations (but where the input's stretches cross), no two
    // lines on one another and lines crossing only at stations, the circular order of the ways
    // at every station, no line turning by more than 90° where the geography turns less, each
    // stretch within 45° of its geographic direction.
    QStringList crossings, onOneAnother, order, sharp, direction;

    // The violations, in the order in which the rules give way to each other.
    QStringList violations() const { return crossings + onOneAnother + order + sharp + direction; }
};

// Checks a drawing against its input.
RuleCheck checkLayout(const Input &input, const MapLayout &map);

// Two lines that meet away from a station, and where.
struct LineConflict {
    int lineA = 0, lineB = 0; // line IDs
    QPoint at;
};

// Whether the drawn lines keep clear of each other: no two lines overlap anywhere, and they
// meet only within `reach` pixels (each way) of a station's centre. Counts the offending pairs
// of pieces, up to `limit`; `found`, when given, receives them.
int lineConflicts(const QList<DrawnLine> &lines, const std::vector<QPoint> &centres, int reach, int limit,
                  std::vector<LineConflict> *found = nullptr);

} // namespace corvetta::layout
