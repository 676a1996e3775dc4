#pragma once

// A whole project described in code: stations, lines with their colours and stations, and
// maps on which each line is a path of raster points with its stops. writeTownProject turns
// it into a project folder through the data module, so every file is written by the
// program's own table writer.

#include "linemap/prefs/linemapprefs.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace corvetta::samplegen {

// A raster point, counted in raster cells from the top left corner.
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell &) const = default;
};

struct NetworkLine {
    QString name;
    int red = 0, green = 0, blue = 0;
    QStringList stations; // travelling order
};

// Where a line stops on a map.
struct Stop {
    QString station;
    Cell at;
};

// One line drawn on a map: the corners of its path in travelling order (a ring ends where
// it starts) and its stops, in the same order, each on the path.
struct MapLine {
    QString line;
    QList<Cell> path;
    QList<Stop> stops;
};

// The name placement of one station of one line, replacing the map's default for its
// orientation class.
struct StationText {
    QString line, station;
    int position = 0, offsetX = 0, offsetY = 0, textDirection = 0, rotation = 0;
};

// The name placement of one transfer station.
struct TransferText {
    QString station;
    int position = 0, offsetX = 0, offsetY = 0, textDirection = 0, rotation = 0;
};

// A shift of a line's label at its start (1) or end (2), in pixels.
struct LabelShift {
    QString line;
    int position = 1;
    int x = 0, y = 0;
};

struct MapPlan {
    QString name;
    TLineMapPrefs prefs; // Width, Height, LineRasterWidth and the rest of the map's record
    // The width every line is drawn with; 0 draws them at the map's LineDrawWidth, which also
    // sizes the station symbols: a narrower line leaves the symbols standing out of it.
    int lineWidth = 0;
    QList<MapLine> lines;
    QList<StationText> stationTexts;
    QList<TransferText> transferTexts;
    QList<LabelShift> labelShifts;
};

struct TownPlan {
    QString projectFileName; // e.g. "SampleTown.ppr"
    QStringList stations;    // in the order of their IDs
    QList<NetworkLine> lines;
    QList<MapPlan> maps;
    QString lastSave; // the project header's LastSave, fixed so that a rebuild is byte-identical
};

// A closer view of part of a map: what lies inside `window` (in the source map's cells, edges
// included) enlarged `scale` times, with `margin` cells around it. Lines are cut where they
// leave the window, lines wholly outside are left out, and stops outside are not shown.
// The name placements of the source map carry over for the stations that remain.
MapPlan excerptOf(const MapPlan &source, const QString &name, const QRect &window, int scale, int margin);

// Everything in the plan that would break a stored map: paths off the eight directions,
// two sections in a row running the same way, stops off their path or out of the line's
// order, names that refer to nothing. Empty when the plan is sound.
QStringList checkTownPlan(const TownPlan &plan);

// Writes the plan as a project into `folder` (created when missing): the project file, the
// table files, the per-map files and images/line_map_<id>.jpg of each map. Files of an
// earlier run in the folder are replaced; a folder holding anything else is refused.
// `previewFolder`, when not empty, also receives each map as PNG with the raster shown.
bool writeTownProject(const TownPlan &plan, const QString &folder, const QString &previewFolder, QString *error);

} // namespace corvetta::samplegen
