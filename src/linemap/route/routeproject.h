#pragma once

// Drawing one line of the open project into one of its maps automatically (routeline.h), the
// way a user meets it: the line map editor's "Draw automatically" puts the result into the
// working copy of the open line as one step of the history, and "Save changes" stores it as
// the editor stores every line; the command line and the line maps manager do the same
// through the editor's own classes, so that all three give one result.

#include "base/prompts.h"
#include "base/result.h"
#include "linemap/editor/savesections.h"
#include "linemap/names/namearrangement.h"
#include "linemap/route/routeline.h"

#include <QList>
#include <QString>

#include <functional>

namespace corvetta {

class MapDocument;
class SectionEditor;
class Tdm1;

namespace route {

// The map of a document as it stands; the line open on the section page with its working
// copy (and the stations placed with it) instead of what is stored.
DrawnMap drawnMapOf(const MapDocument &doc);
// A line of the project: the stations it serves in their order, and the stretches it runs
// between (line_edges.ptf, else its stations one after the other).
LineToRoute lineToRoute(const Tdm1 &dm, int lineId);
// The stations' geographic positions (station_positions.ptf) on a plane.
Positions positionsOf(const Tdm1 &dm);

// What the open line's drawing is made of on the map now: nothing, a part (some of its
// stations are not on it), or all of it.
enum class Drawn { Nothing, Part, Whole };
Drawn drawnPart(const MapDocument &doc);

// "Draw automatically" for the line open in `editor`: routes it into the map (with `redraw`,
// the whole line anew) and puts the result into the working copy as one step of the history.
// A refusal changes nothing.
RoutedLine drawOpenLine(SectionEditor &editor, const RouteOptions &options);

// What a drawing breaks, as one list message whose entries name their stations; an empty
// message when it breaks nothing.
ListMessage violationList(const QString &lineName, const RoutedLine &routed);

// The section page's "Draw automatically": for a line that is drawn in part it asks whether to
// draw the whole line anew or go on from where its drawing ends, for a line drawn whole whether
// to draw it anew (through the data module's prompts); then drawOpenLine(). The result is
// the refusal, if any; the list says what the drawing breaks.
struct DrawnAutomatically {
    ListMessage broken;
    bool drawn = false;
};
ResultOf<DrawnAutomatically> drawAutomatically(SectionEditor &editor, const RouteOptions &options = {});

// "Save changes" of the section page: saves the open line (saveLineSections()), then places the
// names of the stations that were placed with its sections anew, where they collide with
// something; the other names stay as they are. `collisions` receives the names of the line that
// still collide, and the names its drawing now covers; the result has them as warnings.
ResultOf<SavedLine> saveDrawnLine(SectionEditor &editor, QList<NameCollision> *collisions = nullptr);

// Drawing line `lineId` into map `lineMapId` and saving it, as the editor would: the map's
// files are read, the line is drawn (a line the map shows already only with `redraw`, or from
// where its drawing ends), saved, its names placed and the map image written.
struct RoutedIntoMap {
    RoutedLine routed;
    QList<NameCollision> collisions;
    bool drawn = false; // something was added to the map
};
ResultOf<RoutedIntoMap> routeLineIntoMap(Tdm1 &dm, int lineMapId, int lineId, const RouteOptions &options,
                                         bool writeImage = true);

// The lines of the project that map `lineMapId` does not show, the one sharing the most stations
// with the map first (then by ID).
QList<int> linesMissingFrom(const Tdm1 &dm, int lineMapId);

// "Add lines automatically…" of the line maps manager: draws the lines into map `lineMapId` in
// their order (routeLineIntoMap()), then writes the map image once. Stops at the first line
// that cannot be written. `progress`, when given, hears of each line before it is drawn and may
// stop the rest. The list names every line with what it breaks.
// (The result says what stopped it.)
struct LinesAdded {
    ListMessage list;
    int added = 0;
};
ResultOf<LinesAdded> addLinesAutomatically(Tdm1 &dm, int lineMapId, const QList<int> &lines,
                                           const RouteOptions &options = {},
                                           const std::function<bool(int done, int lineId)> &progress = {});

} // namespace route
} // namespace corvetta
