#pragma once

#include "base/result.h"
#include "import/feedfiles.h"
#include "import/gtfs.h"
#include "import/network.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvetta {

class Tdm1;

// What an import reads: a timetable feed (a zip archive, a folder, or the stops.txt in one) or
// a line graph in GeoJSON (.json, .geojson). Anything else is taken for a feed, so that a file
// that is not a zip archive is said to be one.
enum class ImportSourceKind { Feed, LineGraph };
ImportSourceKind importSourceKind(const QString &path);
// The path to read: the folder of a feed's stops.txt, else the path itself.
QString importSourcePath(const QString &path);

// The folder a new project goes into, as it is before the import.
enum class ImportFolderState {
    New,          // does not exist yet
    Empty,        // exists and holds nothing
    HoldsProject, // holds a project and nothing else: .ppr and table files, images/, backups
    HoldsOther,   // holds something else (or is not a plain folder)
};
// `other` receives, for HoldsOther, what in the folder is not a project's (a few names).
ImportFolderState inspectImportFolder(const QString &projectFile, QStringList *other = nullptr);

// Whether a project may be written there: into a new or empty folder, or, when `replace` is
// set, in place of a project that is all its folder holds. Fails with the reason otherwise.
Result checkImportTarget(const QString &projectFile, bool replace);

// Draws the first map of the project just written. It gets the open project, the largest size
// the map may take (an invalid size: its own choice) and a question to ask now and then: true
// means the user stopped the import (the step then fails, and the import writes nothing). Its
// messages say what was drawn, or why nothing was.
using FirstMapStep = std::function<Result(Tdm1 &project, const QSize &maxSize, const std::function<bool()> &cancelled)>;

// The step that draws the first map of an imported project in this program: the automatic
// layout draws the whole network from the stations' positions as the map "Imported map",
// then its names are arranged.
FirstMapStep programFirstMapStep();
// The name of that map.
QString firstMapName();

// The bounds a user may set on the size of the first map, in pixels.
inline constexpr int kSmallestImportMapSide = 100;
// A size given as WIDTHxHEIGHT ("1200x800"), each side within the bounds above and the
// largest side a map may have. Fails, saying why, for anything else.
ResultOf<QSize> parseImportMapSize(const QString &text);

struct ImportRequest {
    QString source;
    QString projectFile;  // the new project's .ppr
    bool replace = false; // replace a project that is all the target folder holds
    RouteTypeFilter routeTypes = RouteTypeFilter::defaults();
    bool mergePosts = false;   // the posts of one stop become one station (stopPostGroups())
    QSize maxMapSize;          // invalid: the layout's own choice
    FirstMapStep firstMap;     // none: the project gets no map
    ImportProgressFn progress; // while the source is read; false cancels
    QString programDirectory;  // where the new project's default files come from
};

// What an import did, for the summary a user reads.
struct ImportSummary {
    QString projectFile;
    int stations = 0, lines = 0;
    int sourceStops = 0; // stops or points of the source that became the stations
    int foldedStretches = 0;
    int postGroups = 0;
    bool postsMerged = false;
    QList<SkippedRoute> skipped;
    bool mapDrawn = false;
    QStringList mapNote; // what drawing the first map reported, or why no map was drawn
    // The rules the first map breaks where no drawing keeps them all, listed after the summary.
    QStringList mapWarnings;

    // In English, one paragraph a line: what was imported, the routes skipped with their
    // reasons, and the map.
    QStringList describe() const;
};

// The skipped routes as a summary tells them: how many of each type not chosen, and the names
// of those without trips and of those serving fewer than two stations.
struct SkippedRouteGroups {
    QMap<int, int> notChosen; // routes by route type
    QStringList withoutTrips, tooFewStops;
};
SkippedRouteGroups groupSkippedRoutes(const QList<SkippedRoute> &skipped);
// Names joined by commas, the first ten and "and n more" (in English; `more` replaces it,
// with %1 for the number).
QString someNames(const QStringList &names, const QString &more = QString());

// Reads the source and writes it as a new project: built in a temporary folder beside the
// target and moved into place only when complete, with the program's own creation and save
// routines (the project file, prefs.ptf, the web loader page, stations.ptf, lines.ptf,
// line_stations.ptf, line_graphic.ptf, station_positions.ptf, line_edges.ptf). The first-map
// step then runs on the new project before it is moved; its failure leaves the project
// without a map, which the summary says. On the maps it draws, each line's name gets its
// readable colour (line_map_line_text_color.ptf) on a box of the line's colour. On failure or cancellation nothing is
// left behind (a replaced project stays as it was).
Result importNetwork(const ImportRequest &request, ImportSummary &summary);

// Writes a network read before (the second half of importNetwork).
Result writeImportedProject(const ImportedNetwork &network, const ImportRequest &request, ImportSummary &summary);

// What the summary says when there is no step to draw a map.
QString noMapDrawnMessage();
// What it says before the reasons why the first-map step drew nothing.
QString mapNotDrawnPrefix();

} // namespace corvetta
