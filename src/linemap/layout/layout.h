#pragma once

#include "linemap/layout/rulecheck.h"
#include "linemap/layout/stages.h"
#include "linemap/prefs/linemapprefs.h"

#include <functional>

namespace corvetta::layout {

// Drawing a whole map automatically: the stations and the stretches each line runs between
// them go in, a map comes out whose lines run on the raster in eight directions, side by side
// where they share a stretch, ready to refine in the line map editor.
//
// The stages (stages.h names what each hands the next): the line graph (stations as nodes, an
// edge for each pair of neighbouring stations with the lines that run there) has its chains of
// stations with two neighbours contracted into single edges; the contracted edges are routed
// one after the other as cheapest paths on a grid of square cells laid over the stations'
// positions, each station taking the free grid node near its position that suits its edges
// best; several orders are tried and the cheapest drawing kept, then improved by moving
// stations one cell at a time. Used grid edges and the diagonals crossing them are closed, so
// no two edges cross or overlap, and the edges keep the circular order they have around each
// station in the input. The stations of the chains go back onto straight parts of their edge's
// path. Finally the lines of each edge are ordered so that as few lines cross as possible, and
// each line is drawn on its own run beside the others.

// Draws the map. `base` gives the raster and line width to start from (they are made smaller
// only when the map would not fit the limits). `cancelled`, when given, is asked now and then;
// a true answer stops the layout with a failure.
Outcome layoutMap(const Input &input, const TLineMapPrefs &base, const Limits &limits = {}, const Costs &costs = {},
                  const std::function<bool()> &cancelled = {});

} // namespace corvetta::layout
