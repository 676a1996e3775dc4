#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

namespace corvetta {

// A network read from a timetable feed or a line graph, before it becomes a project: what the
// project's stations, lines, station orders, colours and network shape will hold. IDs are the
// ones the project gets (1, 2, 3, ...); every name is already cut and unique.
struct ImportedStation {
    int id = 0;
    QString name;
    double longitude = 0, latitude = 0;
};

struct ImportedLine {
    int id = 0;
    QString name;
    QColor color;
    // The colour of its name on the maps the import draws, readable on the line's colour.
    QColor textColor;
    // The IDs of the stations it serves, in travelling order; a ring line ends with its first
    // station again.
    QList<int> stations;
    // Its stretches: each pair of neighbouring stations along its way, once per pair. An
    // express runs through the stations it passes without serving, so a stretch may join
    // stations that are not in `stations`.
    QList<std::pair<int, int>> edges;
    bool isRing() const { return stations.size() > 2 && stations.first() == stations.last(); }
};

// A route of a feed that did not become a line, and why.
struct SkippedRoute {
    enum Reason {
        TypeNotChosen, // its route type was not among those taken
        NoTrips,       // no trip runs on it
        TooFewStops,   // its trips serve fewer than two stations
    };
    QString routeId;
    QString name;
    int routeType = 0;
    Reason reason = TypeNotChosen;
};

struct ImportedNetwork {
    QList<ImportedStation> stations;
    QList<ImportedLine> lines;
    QList<SkippedRoute> skipped;
    // How many stops or points of the source became the stations (more than the stations
    // when stops were merged).
    int sourceStops = 0;
    // How many stretches of lines were express stretches, replaced by the way through the
    // stations they pass.
    int foldedStretches = 0;
    // Groups of stops named alike but for a post number, and whether each became one station.
    int postGroups = 0;
    bool postsMerged = false;
};

// The longest station or line name a project holds.
inline constexpr int kImportedNameLength = 64;

// A name as the source writes it, with each line break, tab or other control character
// replaced by one space; every other character, blanks included, stays.
QString cleanImportedName(const QString &raw);
// A cleaned name as the project keeps it: cut to the field's length, then without blanks at
// either end.
QString fittedName(const QString &name);

// Hands out names that differ from every name handed out before, letter case ignored, as the
// stations and lines editors require: a name is fitted (fittedName), and one that was handed
// out already gets " (2)", " (3)", ... after its fitted text (cut further and trimmed again
// so that the whole fits).
class UniqueNames {
public:
    QString take(const QString &name);

private:
    bool taken(const QString &name) const { return m_taken.contains(name.toCaseFolded()); }
    QSet<QString> m_taken;
    QHash<QString, int> m_nextSuffix; // by the folded name cut to the field
};

// A text cut to at most `length` UTF-16 units, never between the two halves of a character.
QString cutToLength(const QString &text, int length);

// A colour as feeds write it: six hexadecimal digits RRGGBB, with or without a leading '#'.
// Invalid when the text is anything else.
QColor colorFromHex(const QString &text);
// The colour for the n-th line (from 0) that brings none: a fixed palette of well-separated
// colours, repeated when there are more lines than colours.
QColor paletteColor(int n);

// How well two colours read on each other: the ratio of their relative luminances (each
// + 0.05), from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor &a, const QColor &b);
// The colour of a line's name on a box of the line's colour: the one the source gives when it
// contrasts at least 4.5 : 1 with the line's colour, else black or white, whichever contrasts
// more.
QColor readableTextColor(const QColor &line, const QColor &given = QColor());

// The name of a station that stops name as their parent when the source has no row for the
// parent: the longest leading words all their names share, without trailing platform words
// ("platform", "peron", "Gleis", ...) and numbers; when nothing is left, the name of the stop
// with the smallest ID. `stops` holds each stop's ID and name.
QString parentStationName(const QList<std::pair<QString, QString>> &stops);

// The name of a stop post without its post number ("Raszyńska 03" → "Raszyńska"): the
// name before a trailing number of one or two digits; empty when the name ends in none.
QString stopPostBase(const QString &name);
// Stops named alike but for a post number that lie within this distance (metres) of one
// another are the posts of one stop.
inline constexpr double kStopPostDistanceMetres = 150;

// A place of the source with its name, for grouping stop posts.
struct NamedPlace {
    QString name;
    double latitude = 0, longitude = 0;
    bool hasPosition = false;
};
// The posts of one stop among the places: for each place the number of its group (from 0),
// or -1 when it is the post of no group. A group holds two places or more whose names have
// the same stopPostBase() and that are joined by steps of at most kStopPostDistanceMetres.
// `groups` receives the number of groups.
QList<int> stopPostGroups(const QList<NamedPlace> &places, int *groups = nullptr);

// The great-circle distance between two places, in metres.
double metresBetween(double lat1, double lon1, double lat2, double lon2);
// Whether two places lie at most `metres` apart (by metresBetween()); places far apart are
// told without working out their distance.
bool withinMetres(double lat1, double lon1, double lat2, double lon2, double metres);

// The order of a line's stations from its edges alone: a line that closes on itself is a
// ring (its first station again at the end); otherwise the longest way through it comes
// first, from one end to the other, then the stations of its branches in the order they
// are reached from it. Parts not joined to each other follow one another. `firstSeen` ranks
// the stations where a choice is to be made (lower first); the edges must not repeat.
// `reversed`, when given, tells whether a way found runs backwards (it gets the way, from
// one end to the other); without it, a way starts at the end ranked first.
QList<int> stationOrderFromEdges(const QList<std::pair<int, int>> &edges, const QHash<int, int> &firstSeen,
                                 const std::function<bool(const QList<int> &way)> &reversed = {});

} // namespace corvetta
