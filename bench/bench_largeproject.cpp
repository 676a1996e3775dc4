// A large project at two sizes: 25,000 stations, 500 lines and 25 maps (1x), and four times
// that: 100,000 stations, 2,000 lines and 100 maps (4x). Every line serves 30 stations and is
// drawn on one map in 10 sections with its stations placed and texts set, 20 lines a map.
// Each step a user takes on such a project is measured at both sizes; the program prints how
// much longer each takes at 4x than at 1x. A step whose work grows with the data takes at most
// about 4 times as long; one that grows with its square takes 16 times: the goal is below 5.

#include "base/prompts.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/geometry/integrity.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/prefs/linemapprefs.h"
#include "linemap/render/mapscene.h"
#include "ratioharness.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkedits.h"
#include "storage/networkrows.h"
#include "storage/programdir.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

constexpr int kStationsPerScale = 25000, kLinesPerScale = 500, kMapsPerScale = 25;
constexpr int kStationsPerLine = 30, kSectionsPerLine = 10, kRaster = 10;

// The project of one size on disk, and a run of the program with it open.
struct LargeProject {
    QTemporaryDir dir;
    QString ppr;
    int stations = 0, lines = 0, maps = 0;
    ScriptedPrompts prompts;
    std::unique_ptr<Tdm1> dm;

    explicit LargeProject(int scale)
        : ppr(QDir(dir.path()).filePath(QStringLiteral("large.ppr"))), stations(kStationsPerScale * scale),
          lines(kLinesPerScale * scale), maps(kMapsPerScale * scale)
    {
        ScriptedPrompts quiet;
        Tdm1 build;
        build.state.programDirectory = defaultProgramDirectory();
        build.createProject(ppr);
        for (int s = 1; s <= stations; ++s)
            appendStation(build, {s, QStringLiteral("Station %1").arg(s)});
        for (int m = 1; m <= maps; ++m) {
            appendLineMap(build, {m, QStringLiteral("Map %1").arg(m)});
            TLineMapPrefs p;
            p.Width = 1200;
            p.Height = 1000;
            p.LineRasterWidth = kRaster;
            AppendLineMapPrefs(build, m, p);
        }
        QList<MapRows> rows;
        for (int m = 1; m <= maps; ++m)
            rows.append(MapRows(build));
        for (int l = 1; l <= lines; ++l) {
            const int map = (l - 1) % maps + 1, y = 40 + (l - 1) / maps * 40;
            appendLine(build, {l, QStringLiteral("Line %1").arg(l)});
            appendLineGraphic(build, {l, l % 256, 90, 200});
            appendLineMapLine(build, {map, l});
            // A staircase: right 60 pixels, down 10, right, down, ...
            int x = 40, yy = y;
            for (int k = 1; k <= kSectionsPerLine; ++k) {
                const bool right = k % 2 == 1;
                const int nx = right ? x + 60 : x, ny = right ? yy : yy + kRaster;
                appendLineMapLineSection(build, {map, l, k, 1, 0, x, yy, nx, ny, right ? 90 : 180});
                x = nx;
                yy = ny;
            }
            appendLineMapLineTextVisible(build, {map, l, true, l % 2 == 0, false});
            appendLineMapLineTextOffset(build, {map, l, 1, 1, -10, 0});
            for (int k = 1; k <= kStationsPerLine; ++k) {
                const int station = (l * 97 + k * 31) % stations + 1;
                appendLineStation(build, {l, k, station});
                // Three stations on each of the first five right-running sections.
                const int section = (k - 1) % 5 * 2 + 1, along = (k - 1) / 5 % 3 * 20 + 10;
                appendLineMapStation(rows[map - 1].stations, {l, section, station, 40 + (section - 1) / 2 * 60 + along,
                                                              y + (section - 1) / 2 * kRaster});
                if (k % 10 == 0)
                    appendLineMapStationPrefs(rows[map - 1].stationPrefs, {l, 0, station, 3, 4, 4, 0, 0});
            }
            appendLineMapMultiStationPrefs(rows[map - 1].multiStationPrefs, {(l * 97) % stations + 1, 2, 0, 0, 0, 0});
        }
        build.SaveStations();
        build.SaveLines();
        build.saveLineGraphic();
        build.saveLineStations();
        build.saveLineMaps();
        build.saveLineMapPrefs();
        build.saveLineMapLines();
        build.saveLineMapLineSections();
        build.saveLineMapLineTextVisible();
        build.saveLineMapLineTextOffset();
        for (MapRows &r : rows) {
            r.saveStations(build);
            r.saveStationPrefs(build);
            r.saveMultiStationPrefs(build);
        }
        reopen();
    }

    void reopen()
    {
        dm = std::make_unique<Tdm1>();
        dm->state.programDirectory = defaultProgramDirectory();
        dm->LoadProject(ppr);
    }
};

LargeProject &project(int scale)
{
    static std::map<int, std::unique_ptr<LargeProject>> projects;
    auto &p = projects[scale];
    if (!p)
        p = std::make_unique<LargeProject>(scale);
    return *p;
}

// The map in the middle of the list, and its first line (line l is drawn on map (l - 1) % maps + 1).
int middleMap(const LargeProject &p)
{
    return p.maps / 2;
}
int firstLineOf(int map)
{
    return map;
}

void BM_OpenProject(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    for (auto _ : state) {
        Tdm1 dm;
        dm.state.programDirectory = defaultProgramDirectory();
        benchmark::DoNotOptimize(dm.LoadProject(p.ppr));
    }
}

// The line map editor opens on a map: its settings and rows read, its scene built.
void BM_OpenMapInEditor(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    const int map = middleMap(p);
    for (auto _ : state) {
        MapDocument doc(*p.dm, map);
        doc.load();
        benchmark::DoNotOptimize(MapScene::build(*p.dm, map, doc.prefs(), doc.rows()));
    }
}

// "Edit line", the end of its last section moved on by one raster step, "Save changes".
void BM_EditAndSaveLine(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    const int map = middleMap(p);
    MapDocument doc(*p.dm, map);
    doc.load();
    for (auto _ : state) {
        SectionEditor e(doc);
        e.openLine(firstLineOf(map));
        const int last = int(doc.lineState().AktLineSections.size()) - 1;
        e.setWorkMode(WM_MODIFY);
        e.clickSection(last);
        e.clickSection(last);
        e.startStop();
        e.step(doc.lineState().AktLineSections.at(last).Degree);
        e.startStop();
        if (!e.save().ok)
            state.SkipWithError("the line was not saved");
    }
}

// "Edit stations", "Distribute stations", "Save changes".
void BM_PlaceAndSaveStations(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    const int map = middleMap(p);
    MapDocument doc(*p.dm, map);
    doc.load();
    for (auto _ : state) {
        StationEditor e(doc);
        e.open(firstLineOf(map));
        e.distribute();
        if (!e.save().ok)
            state.SkipWithError("the stations were not saved");
    }
}

// "Edit line text", a shift of the start label, "Save changes".
void BM_SaveLineText(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    const int map = middleMap(p);
    MapDocument doc(*p.dm, map);
    doc.load();
    int shift = 0;
    for (auto _ : state) {
        LineTextEditor e(doc);
        e.open(firstLineOf(map));
        e.setNoOffset(false);
        e.commitOffset(OffsetAxis::Horizontal, QString::number(++shift % 20));
        e.save();
    }
}

// A new station typed in the stations editor, renamed, and deleted again (its cascade through
// every line and map).
void BM_AddRenameDeleteStation(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    for (auto _ : state) {
        addTypedStations(*p.dm, {QStringLiteral("Brand new")}, false, false);
        renameStationAsTyped(*p.dm, QStringLiteral("Brand new"), QStringLiteral("Renamed"));
        if (!deleteStationNamed(*p.dm, QStringLiteral("Renamed")))
            state.SkipWithError("the station was not deleted");
    }
}

// A station of the network deleted: out of its lines and off every map that draws them.
void BM_DeleteStation(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    int next = 1;
    for (auto _ : state) {
        if (!p.dm->DeleteStation(next++))
            state.SkipWithError("the station was not deleted");
    }
}

// A line deleted with its rows on its map.
void BM_DeleteLine(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    int next = p.lines;
    for (auto _ : state) {
        if (!p.dm->DeleteLine(next--))
            state.SkipWithError("the line was not deleted");
    }
}

// What "corvetta check" does after opening: every table and every map's files.
void BM_CheckProject(benchmark::State &state)
{
    LargeProject &p = project(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(checkProjectIntegrity(*p.dm).value);
}

// The slow steps take a few runs each, the quick ones more; both sizes of every step.
BENCHMARK(BM_OpenProject)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMapInEditor)->Arg(1)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAndSaveLine)->Arg(1)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceAndSaveStations)->Arg(1)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLineText)->Arg(1)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddRenameDeleteStation)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteStation)->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteLine)->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckProject)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        std::printf("\nHow much longer each step takes on the project four times as large (goal: below 5)\n");
        for (const char *step :
             {"BM_OpenProject", "BM_OpenMapInEditor", "BM_EditAndSaveLine", "BM_PlaceAndSaveStations",
              "BM_SaveLineText", "BM_AddRenameDeleteStation", "BM_DeleteStation", "BM_DeleteLine", "BM_CheckProject"}) {
            const std::string name(step), suffix = "/iterations:";
            const auto time = [&](int scale) {
                for (const char *iterations : {"3", "5", "20"})
                    if (const double t = r.cpu(name + "/" + std::to_string(scale) + suffix + iterations); t > 0)
                        return t;
                return 0.0;
            };
            if (time(1) > 0 && time(4) > 0)
                std::printf("  %-26s %6.2f  (1x %.1f ms, 4x %.1f ms)\n", step + 3, time(4) / time(1), time(1), time(4));
        }
    });
}
