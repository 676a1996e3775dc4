#pragma once

// Figures and rule checks of a drawn line map, taken from the map as it is stored: its
// sections, its station rows, the stretches of its lines (line_edges.ptf, or the stations of a
// line one after the other) and the stations' geographic positions (station_positions.ptf).
//
// This is a judge of the automatic layout's results for the tests and the benchmarks, so it
// knows nothing of how the layout works and uses none of its code: it reads what a user would
// get and measures it the way a reader of the map would see it. Only the storage layer and the
// map's preference record are used to read a project.

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace corvetta {
class Tdm1;
}

namespace corvetta::mapfigures {

struct MapSection {
    int lineId = 0, sectionId = 0;
    QPoint start, end;
    int degree = 0; // as stored
};

struct MapStationRow {
    int lineId = 0, sectionId = 0, stationId = 0;
    QPoint at;
};

struct MapLine {
    int id = 0;
    QString name;
    int penWidth = 0;
    QList<int> served;                    // the stations the line serves
    QList<std::pair<int, int>> stretches; // pairs of stations the line runs between
};

// A map as stored, with what the checks compare it with.
struct StoredMap {
    int id = 0;
    QString name;
    int width = 0, height = 0, raster = 0, lineWidth = 0;
    bool roundParallel = false, roundSelfPos = false, inheritSelfPos = false;
    QList<MapLine> lines; // the lines drawn on the map, ascending ID
    QList<MapSection> sections;
    QList<MapStationRow> stations;
    QHash<int, QString> stationNames;
    // Where each station lies: planar, x to the right and y downward, in any unit.
    QHash<int, QPointF> geography;
    QStringList linesNotOnMap; // lines of the project with stations that the map leaves out
};

// The map's limits (the largest map the program makes, or the smaller size a user chose).
struct Limits {
    int maxWidth = 10000, maxHeight = 10000;
    qint64 maxPixels = 50000000;
};

struct Figures {
    // Never broken: each text names one broken rule by stations and lines.
    QStringList notOctilinear; // sections in none of the eight directions
    QStringList notPlaced;     // stations a line serves not placed on it, lines not joining a stretch
    QStringList sharedPoint;   // two stations on one point
    QStringList outsideLimits; // the map larger than allowed, or something drawn outside it

    // Kept wherever possible.
    QStringList crossings;     // lines crossing between stations where their geography does not
    QStringList onTop;         // two lines drawn on top of each other
    QStringList throughSymbol; // a line through the symbol of a station it does not stop at
    QStringList circularOrder; // the ways at a station in another order than in the geography
    QStringList sharpTurns;    // a line turning by more than 90° where the geography does not
    QStringList offDirection;  // a stretch more than 45° off its geographic direction

    int stretches = 0;       // the stretches of all lines
    int bends = 0;           // direction changes along the lines' drawn paths
    int bendsAtStations = 0; // of which at stations
    double bendsPerStretch = 0;
    double maxDetour = 0, detour95 = 0; // drawn path ÷ octilinear distance of its stations
    QString maxDetourAt;
    QStringList strayPieces;     // drawn pieces of a line that belong to none of its stretches
    int crossingsAway = 0;       // crossings of lines between stations as drawn
    int geographicCrossings = 0; // the same stretches as straight segments between positions
    double meanDisplacement = 0; // raster cells from the geography fitted onto the map
    double maxDisplacement = 0;
    QString maxDisplaced;

    int neverBroken() const;
    int violations() const; // of the rules kept wherever possible
};

// Checks and measures a map.
Figures measure(const StoredMap &map, const Limits &limits = {});

// The figures as printed by the command line, then every broken rule.
QString report(const StoredMap &map, const Figures &figures);

// A position in degrees (longitude east, latitude north) in the planar form of
// StoredMap::geography, around the latitude `midLatitude`.
QPointF planarOf(double longitude, double latitude, double midLatitude);

// The map of an open project by its name, else by its ID; −1 when there is none.
int findMap(const Tdm1 &dm, const QString &nameOrId);

// Reads map `lineMapId` of the open project, with the stretches of its lines and the
// geographic positions of its stations; `geographyFromMap`, when ≥ 0, takes the stations'
// positions on that map as their geography instead (a map arranged from another). Returns
// why it could not, or an empty text.
QString readStoredMap(Tdm1 &dm, int lineMapId, StoredMap &out, int geographyFromMap = -1);

} // namespace corvetta::mapfigures
