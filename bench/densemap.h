#pragma once

// The dense generated map the benchmarks draw and edit: 60 lines of 40 sections wandering over a
// 1200 × 1200 map on a raster of 20, with stations and transfer stations.

#include "base/prompts.h"
#include "linemap/geometry/geometry.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace corvetta::bench {

constexpr int kSide = 1200, kRaster = 20, kLines = 60, kSectionsPerLine = 40;

struct DenseMap {
    ScriptedPrompts prompts;
    Tdm1 dm;
    MapRows rows{dm};
    TLineMapPrefs prefs;
};

// 60 lines of 40 sections wandering over the raster; `stationRows` station rows of which a
// fifth are the rows of transfer stations (two lines each, at one point or apart). The map is
// `side` large; the lines wander within its top-left 1200 × 1200 pixels or, on a larger map,
// with longer steps over all of it.
inline std::unique_ptr<DenseMap> buildDenseMap(int stationRows, QSize side = QSize(kSide, kSide))
{
    const int width = side.width(), height = side.height();
    // Cells a step takes at most: the lines of a larger map reach as far.
    const int reach = std::max(1, std::min(width, height) / kSide) * 3;
    auto m = std::make_unique<DenseMap>();
    Tdm1 &dm = m->dm;
    std::mt19937 rng(4711);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    struct Section {
        int sx, sy, ex, ey;
    };
    std::vector<std::vector<Section>> lines(kLines + 1);
    for (int line = 1; line <= kLines; ++line) {
        dm.cdsLines.appendValues({{"ID", line}, {"Line", QStringLiteral("L%1").arg(line)}});
        dm.cdsLineGraphic.appendValues({{"LineID", line},
                                        {"ColorRed", uniform(0, 200)},
                                        {"ColorGreen", uniform(0, 200)},
                                        {"ColorBlue", uniform(0, 200)}});
        dm.cdsLineMapLines.appendValues({{"LineMapID", 1},
                                         {"LineID", line},
                                         {"DefaultColor", true},
                                         {"DefaultWidth", true},
                                         {"VehicleDefaultColor", true}});
        int x = uniform(5, width / kRaster - 5) * kRaster, y = uniform(5, height / kRaster - 5) * kRaster;
        int direction = uniform(0, 7) * 45;
        for (int s = 1; s <= kSectionsPerLine; ++s) {
            int sx, sy, nx, ny;
            int attempts = 0;
            do {
                // Wander, and head back toward the middle when the edge is in the way.
                direction = ++attempts > 2 ? DirectionOf(x, y, width / 2, height / 2)
                                           : (direction + 45 * uniform(-1, 1) + 360) % 360;
                unitStepOf(direction, sx, sy);
                const int cells = uniform(1, reach);
                nx = x + sx * cells * kRaster;
                ny = y + sy * cells * kRaster;
            } while (nx < kRaster || ny < kRaster || nx > width - kRaster || ny > height - kRaster);
            dm.cdsLineMapLineSections.appendValues({{"LineMapID", 1},
                                                    {"LineID", line},
                                                    {"SectionID", s},
                                                    {"GroupID", 1},
                                                    {"StartX", x},
                                                    {"StartY", y},
                                                    {"EndX", nx},
                                                    {"EndY", ny},
                                                    {"Degree", DirectionOf(x, y, nx, ny)}});
            lines[line].push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }

    const auto pointOn = [&](int line, int &section, int &px, int &py) {
        section = uniform(1, kSectionsPerLine);
        const Section &s = lines[line][section - 1];
        const int steps = std::max(std::abs(s.ex - s.sx), std::abs(s.ey - s.sy)) / kRaster;
        const int k = uniform(0, steps);
        px = s.sx + (s.ex > s.sx ? 1 : s.ex < s.sx ? -1 : 0) * k * kRaster;
        py = s.sy + (s.ey > s.sy ? 1 : s.ey < s.sy ? -1 : 0) * k * kRaster;
    };
    const auto place = [&](int line, int section, int station, int px, int py) {
        m->rows.stations.appendValues(
            {{"LineID", line}, {"LineSectionID", section}, {"StationID", station}, {"XPos", px}, {"YPos", py}});
    };
    const int transfers = stationRows / 5;
    int stationId = 0, rows = 0;
    while (rows < stationRows) {
        ++stationId;
        dm.cdsStations.appendValues({{"ID", stationId}, {"Station", QStringLiteral("Station %1").arg(stationId)}});
        const int line = uniform(1, kLines);
        int section, px, py;
        pointOn(line, section, px, py);
        place(line, section, stationId, px, py);
        ++rows;
        if (stationId <= transfers / 2 && rows < stationRows) {
            const int other = line % kLines + 1;
            int section2, qx, qy;
            pointOn(other, section2, qx, qy);
            // Half of them where both lines meet, the others one or two cells beside it.
            qx = px + (stationId % 2 ? 0 : kRaster * (stationId % 4 == 0 ? 1 : 2));
            qy = py + (stationId % 2 ? 0 : kRaster * (stationId % 3 == 0 ? 1 : 0));
            place(other, section2, stationId, qx, qy);
            ++rows;
        }
    }

    TLineMapPrefs &p = m->prefs;
    p.Width = width;
    p.Height = height;
    p.LineRasterWidth = kRaster;
    p.LineDrawWidth = 6;
    p.LineTextPosStart = p.LineTextPosEnd = true;
    p.LineTextFont = {QStringLiteral("Arial"), 9, 1, true};
    p.StationFont = {QStringLiteral("Arial"), 7};
    p.MultiStationFont = {QStringLiteral("Arial"), 8, 1, true};
    p.MultiStationRoundParallel = true;
    for (auto &d : p.aStationDirectionPrefs)
        d = {ABOVE, 0, 0, DIRTOP, 0};
    p.aStationDirectionPrefs[WE].Rotation = 45;
    return m;
}

// The scene of the map, built from its tables.
inline MapScene sceneOf(const DenseMap &m)
{
    return MapScene::build(m.dm, 1, m.prefs, m.rows);
}

// What map output shows: every element and the raster.
inline RenderSettings allElements()
{
    RenderSettings s;
    s.show = kOutputShowElements | SHOW_RASTER;
    return s;
}

// The baseline of the drawing benchmarks: the map drawn as output draws it, the scene built
// from the tables and then drawn.
inline void fullDraw(benchmark::State &state, const DenseMap &m)
{
    ImageCanvas canvas(QSize(m.prefs.Width, m.prefs.Height));
    for (auto _ : state) {
        drawScene(sceneOf(m), allElements(), canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

} // namespace corvetta::bench
