#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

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
    // Station IDs in travelling order; a ring line ends with its first station again.
    QList<int> stations;
    // Each pair of stations the line serves one after the other, once per pair.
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
};

// The longest station or line name a project holds.
inline constexpr int kImportedNameLength = 64;

// A name as the source gives it, fit for the project: line breaks, tabs and other control
// characters become spaces, runs of blanks one space, no blanks at either end.
QString cleanImportedName(const QString &raw);

// Hands out names that differ from every name handed out before, letter case ignored, as the
// stations and lines editors require: a name is cut to the field's length, and one that was
// handed out already gets " (2)", " (3)", ... (cut further so that the whole fits).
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

// The order of a line's stations from its edges alone: a line that closes on itself is a
// ring (its first station again at the end); otherwise the longest way through it comes
// first, from one end to the other, then the stations of its branches in the order they
// are reached from it. Parts not joined to each other follow one another. `firstSeen` ranks
// the stations where a choice is to be made (lower first); the edges must not repeat.
QList<int> stationOrderFromEdges(const QList<std::pair<int, int>> &edges, const QHash<int, int> &firstSeen);

} // namespace corvetta
