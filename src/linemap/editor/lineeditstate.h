#pragma once

#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"

#include <QList>

namespace corvetta {

// What the direction buttons do while a line is started: draw a run, move the selected
// sections, or move one end of the current section with what hangs on it.
enum TWorkMode { WM_DRAW = 0, WM_MOVE = 1, WM_MODIFY = 2 };

// A station the line stops at, placed together with its sections (drawn automatically): its
// point, and the direction the section it lies on should run in, when it matters (−1 not).
struct PlacedStop {
    int stationId = 0;
    int x = 0, y = 0;
    TDirection direction = kNoDirection;
    bool operator==(const PlacedStop &) const = default;
};

// The single values of the line open on the section page: its colour and pen width with the
// "default" boxes, what was deleted, and the stations placed with the sections. Part of what
// is saved, so Undo takes them back.
struct LineValues {
    TColor AktLineColor = 0;
    int AktDrawWidth = 0;
    TColor AktVehicleColor = 0;
    // The three "default" boxes: line colour, pen width, vehicle colour.
    bool LineDefaultColor = true;
    bool LineDefaultWidth = true;
    bool VehicleDefaultColor = true;
    // What the colour box and the width field show; they are taken again when the
    // corresponding default box is unticked.
    TColor LineColorChoice = 0;
    int LineWidthChoice = 0;
    bool LineSectionsDeleted = false; // "Delete all" was used
    bool LineSectionsChanged = false; // a single section was deleted
    // Saving writes these as the line's station rows, each on the section it lies on (in the
    // direction asked for where it lies on two); one that lies on no section is left off.
    QList<PlacedStop> PlacedStops;

    bool operator==(const LineValues &) const = default;
};

// The document side of the open line: what saving writes. Only changes of this part enter
// the undo history.
struct LineDocumentData : LineValues {
    int AktLineID = -1; // −1: no line open
    QList<TLineSection> AktLineSections;
    QList<TLineConnection> aLineConnections; // the line's connection rows as opened (markers)

    bool operator==(const LineDocumentData &) const = default;
};

// The session side: where the user is in the line and what the page is doing. Undo leaves it
// where it is (it only keeps its indexes inside the list).
struct LineSessionState {
    int AktLineStep = -1;                   // the current section, −1 when the line has none
    int AktXPos = 0, AktYPos = 0;           // the cursor
    int AktStartXPos = 0, AktStartYPos = 0; // where the run being drawn starts
    TDirection AktDegree = kNoDirection;    // direction of the run, or of the section under the cursor
    int AktStepSize = 1;                    // raster cells per direction button press
    int AktLineStepGroup = 1;               // group given to the sections drawn now
    bool LineMode = false;                  // a line is open for section editing
    bool DrawMode = false;                  // between Start and Stop
    TWorkMode WorkMode = WM_DRAW;
    bool ModifyFromStartPosition = false; // Adjust: the start (true) or the end of the current section moves
    QList<int> ModifyMoveSections;        // Adjust: the sections that move along with that end
    QList<int> SelectedSections;          // Move: the selected list entries, ascending

    bool operator==(const LineSessionState &) const = default;
};

// The whole editing state of the line open on the section page: its working copy and where
// the user is in it. Two states compare equal when the user could not tell them apart.
//
// Positions are map pixels. Section indexes are list positions (SectionID − 1).
struct LineEditState : LineDocumentData, LineSessionState {
    bool operator==(const LineEditState &) const = default;
};

// The state with no line open that keeps what outlasts a line: the cursor (where a run would
// start), the step size and the work mode.
inline LineEditState withoutLine(const LineEditState &now)
{
    LineEditState s;
    s.AktXPos = s.AktStartXPos = now.AktXPos;
    s.AktYPos = s.AktStartYPos = now.AktYPos;
    s.AktStepSize = now.AktStepSize;
    s.WorkMode = now.WorkMode;
    return s;
}

} // namespace corvetta
