#pragma once

// Arranging names, first stage: the placements each name may take.
//
// Takes the map scene: its station names, transfer station names and line labels as the
// renderer places them, and its stations grouped as the renderer draws them. Gives one
// NameItem per name with its placements and their costs (namecosts.h): at first only the few
// the map gives it (what it resolves to without a row of its own, what its row says, what is
// drawn); `expand` adds every placement the name's stored text settings can express, each
// moved clear of the lines and symbols close by, which it asks the collision index
// (namecollisionindex.h) for.

#include "linemap/geometry/geometry.h"
#include "linemap/names/namecosts.h"
#include "linemap/names/nameshapes.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/prefs/stationtextrules.h"
#include "linemap/render/placement.h"
#include "linemap/render/renderer.h"

#include <QList>
#include <QPoint>
#include <QRectF>

#include <array>
#include <vector>

namespace corvetta {

class MapScene;
class NameCollisionIndex;

// The stations of a map as names see them: their rows, grouped into transfer stations as the
// renderer groups them, and the size of their symbols.
struct NameStations {
    QList<StationRow> rows;
    QList<StationGroup> groups;
    int symbol = 6;
    // The outline of a group's symbol, as drawn.
    NameShape symbolOf(const StationGroup &g, const TLineMapPrefs &prefs) const;
};

// One placement of a name, with what its row says.
struct NameCandidate {
    TextPlacement place;
    NameShape shape;
    QRectF bounds;
    int cost = 0;
    int side = -1; // station names: 0 the near side of the line, 1 the far side
    bool resolved = false;
    TStationDirectionPrefs station; // what a station name's own row says
    TransferTextPrefs transfer;     // what a transfer station's row says
    QPoint shift;                   // a line label's shift
    // What never moves (lines, symbols, the map's edges) is checked once per placement; the
    // collision index keeps the answers here.
    mutable int fixedHit = -1;     // −1 not checked yet, 0 free, 1 blocked
    mutable double fixedArea = -1; // how much of it they cover; −1 not measured yet
};

// One name, its placements, and the one it stands at.
struct NameItem {
    SceneText text; // as the renderer draws it
    int group = -1; // station and transfer station names: the station's group
    bool expanded = false;
    QList<NameCandidate> cands;
    int current = 0; // the placement as the map stands
    int chosen = 0;
    int baseSide = -1;
    quint64 run = 0; // (line, section) of a station name: its neighbours along the section
    bool movable = false;
    bool placed = false;
    // A line label stands at its line's end: it may cover the round end of its line there,
    // but keeps clear of the rest of the end section.
    int ownSectionId = -1;
    NameShape ownMiddle;
    int sectionId = 1;        // a label's end section, for its shift row
    QRectF region;            // where its placements could go (once expanded)
    QList<int> nearObstacles; // the lines and symbols there
    QList<QRectF> nearBounds; // their boxes, side by side for a quick first look
    SceneText::Kind kind() const { return text.kind; }
};

class NameCandidates {
public:
    NameCandidates(const MapScene &scene, double clearance, const NameCosts &costs);

    const NameStations &stations() const { return m_stations; }
    // Every name of the map with the placements the map gives it, standing at the one drawn.
    std::vector<NameItem> collect() const;
    // Gives the name every placement its settings can express; `current` is the one drawn.
    void expand(NameItem &item, const NameCollisionIndex &index) const;

private:
    // With the index, every placement the settings express; without, those the map gives.
    void stationCandidates(NameItem &item, const NameCollisionIndex *index) const;
    void transferCandidates(NameItem &item, const NameCollisionIndex *index) const;
    void labelCandidates(NameItem &item, bool all) const;
    // Costs the placements, merges those that come out the same and finds the one drawn.
    void finishCandidates(NameItem &item, QPointF anchor) const;
    NameCandidate stationCandidate(const TStationDirectionPrefs &p, QPoint anchor, TDirection degree, QSize cell) const;

    const MapScene &m_scene;
    const TLineMapPrefs &m_prefs;
    const double m_clearance;
    const NameCosts m_costs;
    int m_lineGap = 0;
    NameStations m_stations;
    std::array<QList<StationTextPositionEntry>, 4> m_entries;
    QList<TransferTextPrefs> m_transferChoices; // every position, alignment and turn offered
};

} // namespace corvetta
