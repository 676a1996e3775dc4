#pragma once

#include "linemap/layout/stages.h"

#include <QStringList>

#include <vector>

namespace corvetta::layout {

// The rule check of a drawing.

// Checks a drawing against its input: no two stations on one grid node, no two paths crossing
// or overlapping, no two lines overlapping and lines crossing only at stations, no station of a
// line lost, the circular order of the neighbours kept at every station, every piece in one of
// the eight directions, neighbouring stations at least one cell apart. Returns one text for
// each broken rule found.
QStringList checkLayout(const Input &input, const MapLayout &map);

// Whether the drawn lines keep clear of each other: no two lines overlap anywhere, and they
// meet only within `reach` pixels (each way) of a station's centre. Counts the offending pairs
// of pieces, up to `limit`.
int lineConflicts(const QList<DrawnLine> &lines, const std::vector<QPoint> &centres, int reach, int limit);

} // namespace corvetta::layout
