#include "sampletown.h"

namespace corvetta::samplegen {

namespace {

// The look of a printed town map: warm paper, lines in calm colours narrower than their
// white station symbols, names large enough to read from a step away, and interchanges that
// show as such -- a square where lines cross, a bar where they run side by side -- with
// their names in bold.
TLineMapPrefs townMapPrefs()
{
    TLineMapPrefs p;
    p.Name = QStringLiteral("Town map");
    p.Width = 1200;
    p.Height = 800;
    p.BackgroundColor = colorFromRgb(250, 248, 242);
    p.LineRasterWidth = 20;
    // The size of every station symbol; the lines themselves are drawn narrower (lineWidth).
    p.LineDrawWidth = 13;

    p.LineTextFont.size = 11;
    p.LineTextFont.bold = true;
    // Labels as white text in a box of the line's colour, a little off the line end.
    p.LineTextDefaultColor = false;
    p.LineTextColor = colorFromRgb(255, 255, 255);
    p.LineTextDefaultBackgroundColor = true;
    p.LineTextDistance = 0; // the gap is given as label shifts, see shiftEndLabels

    p.StationFont.size = 10;
    p.StationFont.color = colorFromRgb(38, 42, 48);
    p.aStationDirectionPrefs[WE] = {ABOVE, 0, -3, DIRMIDDLE, 0};
    p.aStationDirectionPrefs[NS] = {BELOW, 5, 0, DIRTOP, 0};
    p.aStationDirectionPrefs[NWSE] = {ABOVE, 0, 0, DIRTOP, 0};
    p.aStationDirectionPrefs[SWNE] = {ABOVE, 0, 0, DIRTOP, 0};

    // Interchanges draw a symbol of their own: where lines cross, a square instead of the
    // circle of a stop; where they run side by side, a rounded bar across them.
    p.MultiStationFont.size = 10;
    p.MultiStationFont.bold = true;
    p.MultiStationFont.color = colorFromRgb(20, 22, 26);
    p.MultiStationRoundSelfPos = false;
    p.MultiStationTextInheritSelfPos = false;
    p.MultiStationRoundParallel = true;
    p.MultiStationPosition = RIGHT_TOP_POS;
    return p;
}

// A line's labels stand `gap` pixels beyond its ends, away from the line. The map's own label
// distance stays the same number of pixels whatever size the map is drawn at, while the stop
// symbols grow with it: on a poster the labels would sit on the end stops. A shift of the
// label grows with the map, so the gap is given as shifts instead.
void shiftEndLabels(MapPlan &map, int gap)
{
    map.prefs.LineTextDistance = 0;
    // `gap` pixels from `from` towards `to` (a diagonal step counts its length, not its legs).
    const auto beyond = [gap](Cell from, Cell to) {
        const int dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
        const int step = dx != 0 && dy != 0 ? (gap * 5 + 3) / 7 : gap;
        return std::pair{dx * step, dy * step};
    };
    for (const MapLine &line : map.lines) {
        const qsizetype n = line.path.size();
        if (n < 2)
            continue;
        const auto [sx, sy] = beyond(line.path.at(1), line.path.at(0));
        map.labelShifts.append({line.line, 1, sx, sy});
        if (line.path.first() == line.path.last())
            continue; // a ring shows one label, at its start
        const auto [ex, ey] = beyond(line.path.at(n - 2), line.path.at(n - 1));
        map.labelShifts.append({line.line, 2, ex, ey});
    }
}

} // namespace

TownPlan sampleTownPlan()
{
    TownPlan plan;
    plan.projectFileName = QStringLiteral("SampleTown.ppr");
    plan.lastSave = QStringLiteral("2026-12-13 12:00:00");
    plan.stations = {"Westfield",  "Mill Lane",    "Park Avenue", "Market Square",  "Central Station",
                     "Town Hall",  "Eastbank",     "Brewery",     "North Gate",     "University",
                     "Cathedral",  "Old Town",     "Riverside",   "Harbour",        "Airport",
                     "Fairground", "Science Park", "Velodrome",   "Museum Quarter", "Botanic Garden",
                     "Zoo",        "Lakeside",     "Hospital",    "Ice Rink",       "Stadium"};

    const QStringList line1 = {"Westfield",       "Mill Lane", "Park Avenue", "Market Square",
                               "Central Station", "Town Hall", "Eastbank",    "Brewery"};
    const QStringList line2 = {"North Gate", "University", "Cathedral", "Central Station",
                               "Old Town",   "Riverside",  "Harbour"};
    const QStringList line3 = {"Airport",     "Science Park",   "Cathedral", "Museum Quarter",
                               "Park Avenue", "Botanic Garden", "Zoo"};
    const QStringList line4 = {"Lakeside", "Botanic Garden", "Market Square", "Old Town", "Hospital", "Stadium"};
    // The ring line serves its first station again at the end.
    const QStringList line5 = {"Fairground", "Velodrome", "Ice Rink", "Hospital", "Fairground"};
    // Colours of a printed map rather than of a screen: brick, petrol, moss, amber, plum.
    plan.lines = {
        {"1", 196, 62, 52, line1},  {"2", 28, 104, 148, line2}, {"3", 72, 140, 76, line3},
        {"4", 226, 150, 36, line4}, {"5", 134, 78, 140, line5},
    };

    MapPlan town;
    town.name = QStringLiteral("Town map");
    town.prefs = townMapPrefs();
    town.lineWidth = 7;
    town.lines = {
        {"1",
         {{4, 18}, {44, 18}, {50, 12}},
         {{"Westfield", {4, 18}},
          {"Mill Lane", {9, 18}},
          {"Park Avenue", {14, 18}},
          {"Market Square", {18, 18}},
          {"Central Station", {28, 18}},
          {"Town Hall", {36, 18}},
          {"Eastbank", {44, 18}},
          {"Brewery", {50, 12}}}},
        {"2",
         {{28, 3}, {28, 32}, {32, 36}, {38, 36}},
         {{"North Gate", {28, 3}},
          {"University", {28, 8}},
          {"Cathedral", {28, 12}},
          {"Central Station", {28, 18}},
          {"Old Town", {28, 24}},
          {"Riverside", {28, 30}},
          {"Harbour", {38, 36}}}},
        {"3",
         {{50, 4}, {44, 4}, {36, 12}, {20, 12}, {14, 18}, {14, 32}},
         {{"Airport", {50, 4}},
          {"Science Park", {40, 8}},
          {"Cathedral", {28, 12}},
          {"Museum Quarter", {22, 12}},
          {"Park Avenue", {14, 18}},
          {"Botanic Garden", {14, 22}},
          {"Zoo", {14, 32}}}},
        {"4",
         {{4, 30}, {6, 30}, {17, 19}, {21, 19}, {30, 28}, {46, 28}},
         {{"Lakeside", {4, 30}},
          {"Botanic Garden", {14, 22}},
          {"Market Square", {18, 19}},
          {"Old Town", {26, 24}},
          {"Hospital", {34, 28}},
          {"Stadium", {46, 28}}}},
        {"5",
         {{34, 22}, {46, 22}, {50, 26}, {50, 29}, {46, 33}, {38, 33}, {34, 29}, {34, 22}},
         {{"Fairground", {40, 22}}, {"Velodrome", {50, 28}}, {"Ice Rink", {42, 33}}, {"Hospital", {34, 28}}}},
    };
    // Names that would otherwise sit on a line or on another name.
    town.stationTexts = {
        // The diagonal to Brewery starts at Eastbank: its name goes below the line.
        {"1", "Eastbank", BELOW, 0, 0, DIRMIDDLE, 0},
    };
    town.transferTexts = {
        // Where two lines cross, the name goes into a free corner between them.
        {"Central Station", TOP_LEFT_POS, 14, 0, DIRTOP, 0},  {"Cathedral", TOP_LEFT_POS, 14, 0, DIRTOP, 0},
        {"Park Avenue", BOTTOM_RIGHT_POS, -14, 0, DIRTOP, 0}, {"Botanic Garden", RIGHT_TOP_POS, 3, 5, DIRTOP, 0},
        {"Old Town", RIGHT_MIDDLE_POS, 4, 0, DIRTOP, 0},      {"Hospital", TOP_LEFT_POS, 14, 0, DIRTOP, 0},
    };
    // Leave an even margin around the network.
    for (MapLine &line : town.lines) {
        for (Cell &c : line.path)
            c = {c.x + 2, c.y + 1};
        for (Stop &s : line.stops)
            s.at = {s.at.x + 2, s.at.y + 1};
    }
    // The centre around Central Station, twice as large.
    MapPlan inner = excerptOf(town, QStringLiteral("Inner city"), QRect(QPoint(12, 9), QPoint(34, 25)), 2, 2);
    // Read from further away: wider lines, larger symbols and names.
    inner.prefs.LineDrawWidth = 17;
    inner.lineWidth = 9;
    inner.prefs.LineTextFont.size = 13;
    inner.prefs.StationFont.size = 12;
    inner.prefs.MultiStationFont.size = 12;
    // The larger symbols push the names a little further out.
    for (TransferText &t : inner.transferTexts) {
        if (t.offsetX != 0)
            t.offsetX += t.offsetX < 0 ? -3 : 3;
        if (t.offsetY != 0)
            t.offsetY += t.offsetY < 0 ? -3 : 3;
    }
    shiftEndLabels(town, 10);
    shiftEndLabels(inner, 12);
    plan.maps = {town, inner};
    return plan;
}

} // namespace corvetta::samplegen
