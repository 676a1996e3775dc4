#pragma once

#include "base/result.h"
#include "import/feedfiles.h"
#include "import/network.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace corvetta {

// Which route types an import takes: a set of codes, given as single codes and ranges.
class RouteTypeFilter {
public:
    // Tram, subway, rail, cable tram, funicular, monorail and the extended codes for railway
    // (100-199), urban railway (400-499), tram (900-999) and funicular (1400-1499); buses and
    // the rest are taken only when asked for.
    static RouteTypeFilter defaults();
    static RouteTypeFilter all();
    // From a list such as "default,3,700-899": codes, ranges "a-b", "default" and "all",
    // separated by commas. Fails, saying why, when an entry is none of these.
    static ResultOf<RouteTypeFilter> parse(const QString &list);
    // Exactly the given codes.
    static RouteTypeFilter of(const QList<int> &types);

    bool contains(int type) const;

private:
    QList<std::pair<int, int>> m_ranges;
};

// What a route type is called ("Tram", "Bus", ...), in English; "Route type n" for a code
// without a name.
QString routeTypeName(int type);
// The same in the language of the windows (English where no translation is loaded).
QString translatedRouteTypeName(int type);

// The route types of a feed, each with how many routes it has, by code.
struct RouteTypeCount {
    int type = 0;
    int routes = 0;
};
// Reads routes.txt of a feed (zip archive or folder) only, for a choice of the types to take.
ResultOf<QList<RouteTypeCount>> readRouteTypes(const QString &source);

// Reads a timetable feed in the General Transit Feed Specification form, as a zip archive or a
// folder, into a network:
// - stations: the stops that the taken routes serve, merged by parent_station (stops naming a
//   parent the feed has no row for are one station named by parentStationName()), then when
//   they have the same name and lie within 50 m of each other, and, with `mergePosts`, when
//   they are the posts of one stop (stopPostGroups(), named without the number); each at the
//   mean of its stops;
// - lines: one per route of the taken types that serves two stations or more, named by
//   route_short_name, else route_long_name, else route_id, coloured by route_color or else
//   from a palette, its name's colour route_text_color when that reads on the line's colour
//   (readableTextColor());
// - stretches: each pair of stations some pattern of the line serves one after the other,
//   an express pair replaced by the way through the stations it passes (foldStretches(), with
//   the tracks of shapes.txt where the trips have them);
// - each line's stations: a ring (a pattern that comes back to its first station around a
//   circle) in the order of that pattern; any other line walked along its stretches from the
//   end where its most frequent pattern in direction 0 starts, branches after the longest
//   way.
// stop_times.txt is read piece by piece and need not be grouped by trip. A missing file or
// column, a trip or stop that is not there, or a feed without any route to take fails with
// the reason.
Result readGtfsFeed(const QString &source, const RouteTypeFilter &types, ImportedNetwork &network,
                    const ImportProgressFn &progress = {}, bool mergePosts = false);

// How many groups of stop posts (stopPostGroups()) the stations of a feed's stops.txt form,
// whatever routes serve them.
ResultOf<int> countStopPostGroups(const QString &source);

// Two places closer than this (metres) with the same name are one station.
inline constexpr double kMergeDistanceMetres = 50;

} // namespace corvetta
