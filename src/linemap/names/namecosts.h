#pragma once

// What arranging names weighs: the cost of a placement (lower is better), which the candidates
// (namecandidates.h) and the search (namesearch.h) add up, and how long the search may go on.

#include <QtGlobal>

namespace corvetta {

struct NameCosts {
    // What a name resolves to without a row of its own costs nothing and beats everything; any
    // other placement costs `notResolved` and its closeness to the symbol, in pixels, at most
    // `maxCloseness`; a station name on the other side than its neighbours along the same
    // section takes `otherSide` more.
    int notResolved = 100000;
    int otherSide = 50000;
    int maxCloseness = 40000;
    // Turned names read worse than flat ones: they count as this much farther, in pixels.
    int diagonalTurn = 30;
    int uprightTurn = 40;
    // The search gives up after this many placements tried per name (with a floor for small
    // maps), so that a map without room for its names still comes back quickly.
    qint64 triesPerName = 60;
    qint64 minTries = 20000;
};

} // namespace corvetta
