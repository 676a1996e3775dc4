#pragma once

// Names that collide with nothing: for every station name, transfer station name and line
// label of a map, the placement among those its stored text settings can express that keeps
// a clearance from every other name and label, every line, every station symbol and the
// edges of the map.
//
// The text boxes come from the renderer's own placement functions and font metrics at zoom 1,
// so what is checked is what the drawing, the SVG and the website show. The result says which
// rows to write; writing them is arrangenames.h's.
//
// What can be chosen:
// - a station name (also a point transfer station drawn as a station, and a parallel transfer
//   station, whose name stays on the side the map puts names): the station's own text row of
//   the line whose settings place it, with a side, alignment and turn from the editor's
//   position list and an offset that keeps it off its line and symbol;
// - a spread or point transfer station name: its transfer text row, any of the twelve
//   positions with the alignments and turns offered for it;
// - a line label: its shift, from the eight directions at one and two label heights (at most
//   three label heights from the line's end).
// Among free placements the one the name resolves to without a row of its own comes first,
// then the side its neighbours along the same section take, then the one closest to the
// symbol. Names that are free keep what they have.
//
// It works in three stages, a file each: the placements a name may take (namecandidates.h),
// what they collide with (namecollisionindex.h) and the choice among them (namesearch.h),
// weighed by the costs of namecosts.h.

#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/placement.h"
#include "linemap/render/renderer.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvetta {

class MapScene;

// The gap a name keeps to everything else, in pixels; the browser viewer measures text itself
// and may differ from the desktop by a pixel.
inline constexpr int kNameClearance = 2;

// One thing a name touches.
struct NameObstacle {
    enum Kind { Line, Symbol, OwnSymbol, StationName, LineLabel, MapEdge };
    Kind kind = Line;
    QString name;        // the line's or the station's name
    bool atStart = true; // line labels
    bool operator==(const NameObstacle &) const = default;
};

// One name that touches something.
struct NameCollision {
    SceneText::Kind kind = SceneText::StationName;
    int stationId = 0;        // station and transfer station names
    int lineId = 0;           // line labels; for station names the line whose row places it
    bool atStart = true;      // line labels
    QString name;             // the station's or the line's name
    QList<NameObstacle> with; // what it touches, each once
    bool operator==(const NameCollision &) const = default;
};
// "Harbour touches the label of line U1 at its end and line 2." and the like.
QString describeNameCollision(const NameCollision &collision);

// Rows to write or remove. A row that is not given stays as it is.
struct StationTextChange {
    int lineId = 0, stationId = 0;
    std::optional<TStationDirectionPrefs> row; // the station's own row (type 0); nothing: it goes
    bool operator==(const StationTextChange &) const = default;
};
struct TransferTextChange {
    int stationId = 0;
    std::optional<TransferTextPrefs> row; // nothing: the row goes
    bool operator==(const TransferTextChange &) const = default;
};
struct LabelShiftChange {
    int lineId = 0;
    int position = 1;            // 1 start, 2 end
    int sectionId = 1;           // the section at that end
    std::optional<QPoint> shift; // nothing: the row goes
    bool operator==(const LabelShiftChange &) const = default;
};

struct NameArrangement {
    int lineMapId = -1; // the map arranged
    QList<StationTextChange> stationTexts;
    QList<TransferTextChange> transferTexts;
    QList<LabelShiftChange> labelShifts;
    int names = 0;              // names and labels on the map
    int collidedBefore = 0;     // how many collided as the map stood
    QList<NameCollision> after; // what still collides: no free placement was found
    bool changesRows() const { return !stationTexts.isEmpty() || !transferTexts.isEmpty() || !labelShifts.isEmpty(); }
};

// The names of the scene that collide, as it stands.
QList<NameCollision> findNameCollisions(const MapScene &scene, int clearance = kNameClearance);

// Which names an arrangement may move.
using NameFilter = std::function<bool(const SceneText &)>;

// Arranges the names of the scene; changes nothing. With `movable` only the names it takes
// move (the others stay where they are, in the way or not).
NameArrangement arrangeSceneNames(const MapScene &scene, int clearance = kNameClearance,
                                  const NameFilter &movable = {});

} // namespace corvetta
