#pragma once

#include "linemap/prefs/linemapprefs.h"

namespace corvetta {

// A compass bearing on the screen (0 up, 90 right, y grows downward); −1: no direction yet.
using TDirection = int;
inline constexpr TDirection kNoDirection = -1;

// A straight run of a line between two points.
struct SectionPoints {
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
};

TDirection DirectionOf(int x1, int y1, int x2, int y2);
// The orientation class of a direction (WE for 90/270, NS for 0/180, NWSE for 135/315,
// SWNE for 45/225); WE for −1.
TAlignment OrientationOf(TDirection direction);
// The unit step of a direction: each component −1, 0 or 1.
void StepOf(TDirection direction, int &sx, int &sy);
// Whether (px, py) lies on the section: collinear and between the end points, the end
// points included (inclusive) or not (strict: strictly inside on every axis it extends).
bool PointOnSection(const SectionPoints &s, int px, int py, bool inclusive);
struct NearestPoint {
    double distance;
    int x, y;
};
// The point of the section nearest to (px, py), never outside the section.
NearestPoint NearestPointOnSection(const SectionPoints &s, int px, int py);
// |dx| for horizontal, |dy| for vertical, floor(|dx|·√2 + 0.5) for diagonal sections.
int SectionLength(const SectionPoints &s);

} // namespace corvetta
