// Saving a line in the line map editor on the dense map: one save of a line of 1,000 sections (a
// long wandering chain, a ring and branches that split it, with its stations and texts) against a
// full render of the map (the scene built from the tables and drawn).

#include "densemap.h"
#include "linemap/editor/savesections.h"
#include "linemap/render/canvas.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "ratioharness.h"
#include "storage/linemaprows.h"
#include "storage/maprows.h"
#include "storage/networkrows.h"
#include "storage/ptf.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

constexpr int kLineId = kLines + 1;
constexpr int kChainSections = 704, kBranches = 20, kBranchSections = 10, kLineStations = 300, kTextRows = 50;

// The dense map on disk, with the line being edited and its working copy.
struct EditorBench {
    std::unique_ptr<DenseMap> m = buildDenseMap(1500);
    QTemporaryDir dir;
    std::unique_ptr<MapRows> rows;
    LineEditState work;
    // What the save changes, as it was before, to start every round alike.
    Table lines, sections, connections, textOffset;
    QByteArray stationsFile, textsFile;

    EditorBench()
    {
        Tdm1 &dm = m->dm;
        dm.state.projectDirectory = dir.path();
        dm.state.projectFilePath = QDir(dir.path()).filePath(QStringLiteral("bench.ppr"));
        dm.state.projectHeaderWritten = true;
        appendLineMap(dm, {1, QStringLiteral("Dense")});
        appendLine(dm, {kLineId, QStringLiteral("Long line")});
        appendLineMapLine(dm, {1, kLineId});

        std::mt19937 rng(815);
        const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const auto inside = [](int v) { return v >= kRaster && v <= kSide - kRaster; };
        QList<TLineSection> stored;
        const auto add = [](QList<TLineSection> &list, int group, int x, int y, int nx, int ny) {
            TLineSection s;
            s.Group = group;
            s.StartX = x;
            s.StartY = y;
            s.EndX = nx;
            s.EndY = ny;
            s.updateMeasures();
            list.append(s);
        };
        // A chain wandering over the whole map, turning at every section.
        const auto wander = [&](QList<TLineSection> &list, int group, int x, int y, int direction, int count) {
            for (int i = 0; i < count; ++i) {
                int sx, sy, nx, ny, attempts = 0;
                do {
                    direction = ++attempts > 4 ? DirectionOf(x, y, kSide / 2, kSide / 2)
                                               : (direction + 45 * (uniform(0, 1) ? 1 : -1) + 360) % 360;
                    unitStepOf(direction, sx, sy);
                    const int cells = uniform(1, 3);
                    nx = x + sx * cells * kRaster;
                    ny = y + sy * cells * kRaster;
                } while (!inside(nx) || !inside(ny));
                add(list, group, x, y, nx, ny);
                x = nx;
                y = ny;
            }
        };
        wander(stored, 1, kSide / 2, kSide / 2, 90, kChainSections);
        // A ring of 96 one-cell sections, each side a wave.
        int x = 100, y = 100;
        for (const auto &side : {std::array{90, 45, 90, 135}, std::array{180, 135, 180, 225},
                                 std::array{270, 225, 270, 315}, std::array{0, 315, 0, 45}})
            for (int k = 0; k < 24; ++k) {
                int sx, sy;
                unitStepOf(side[k % 4], sx, sy);
                add(stored, 2, x, y, x + sx * kRaster, y + sy * kRaster);
                x += sx * kRaster;
                y += sy * kRaster;
            }
        for (int i = 0; i < stored.size(); ++i) {
            const TLineSection &s = stored[i];
            appendLineMapLineSection(dm, {1, kLineId, i + 1, s.Group, 0, s.StartX, s.StartY, s.EndX, s.EndY, s.Degree});
        }
        for (const TLineConnection &c : connectionRowsOf(stored))
            appendLineMapLineConnection(dm, {1, kLineId, c.X, c.Y, c.Section, c.Group, c.Ending});
        appendLineMapLineTextOffset(dm, {1, kLineId, 1, 1, 4, 4});
        appendLineMapLineTextOffset(dm, {1, kLineId, 2, int(stored.size()), 4, 4});

        // A raster point on a stored section, strictly inside it when `strictly`.
        const auto pointOn = [&](int section, bool strictly, QPoint &p) {
            const TLineSection &s = stored[section];
            const int cells = std::max(std::abs(s.EndX - s.StartX), std::abs(s.EndY - s.StartY)) / kRaster;
            if (strictly && cells < 2)
                return false;
            const int k = strictly ? uniform(1, cells - 1) : uniform(0, cells);
            int sx, sy;
            unitStepOf(s.Degree, sx, sy);
            p = QPoint(s.StartX + sx * k * kRaster, s.StartY + sy * k * kRaster);
            return true;
        };
        for (int i = 0; i < kLineStations; ++i) {
            const int station = 100000 + i, section = uniform(0, int(stored.size()) - 1);
            QPoint p;
            pointOn(section, false, p);
            appendStation(dm, {station, QStringLiteral("Line stop %1").arg(i)});
            appendLineMapStation(m->rows.stations, {kLineId, section + 1, station, p.x(), p.y()});
        }
        for (int i = 0; i < kTextRows; ++i)
            appendLineMapStationPrefs(m->rows.stationPrefs, {kLineId, 1, 1 + i * 13, 1, 5, 5});

        for (const Result &written :
             {dm.saveLineMapLines(), dm.saveLineMapLineSections(), dm.saveLineMapLineConnections(),
              dm.saveLineMapLineTextOffset(), dm.saveLineMapStations(1, m->rows.stations),
              dm.saveLineMapStationPrefs(1, m->rows.stationPrefs)})
            if (!written)
                std::fprintf(stderr, "cannot write the bench project: %s\n", qPrintable(written.message()));
        rows = std::make_unique<MapRows>(dm);
        if (const Result loaded = rows->load(dm, 1); !loaded)
            std::fprintf(stderr, "cannot read the bench project: %s\n", qPrintable(loaded.message()));

        // The working copy: the stored sections, and branches drawn from the middle of chain
        // sections, which split them on save.
        work.AktLineID = kLineId;
        work.LineMode = true;
        work.AktLineSections = stored;
        for (int i = 0; i < work.AktLineSections.size(); ++i) {
            TLineSection &s = work.AktLineSections[i];
            s.OldSectionID = i + 1;
            s.OldGroupID = s.Group;
        }
        for (int b = 0; b < kBranches; ++b) {
            QPoint p;
            while (!pointOn(uniform(0, kChainSections - 1), true, p)) {
            }
            wander(work.AktLineSections, 3 + b, p.x(), p.y(), 45 * uniform(0, 7), kBranchSections);
        }
        work.AktLineStep = 0;

        lines = dm.cdsLineMapLines;
        sections = dm.cdsLineMapLineSections;
        connections = dm.cdsLineMapLineConnections;
        textOffset = dm.cdsLineMapLineTextOffset;
        stationsFile = readWholeFile(dm.projectFile(dm.cdsLineMapStations.fileNameFor(1))).value;
        textsFile = readWholeFile(dm.projectFile(dm.cdsLineMapIndividualStationPrefs.fileNameFor(1))).value;
    }

    // The tables and files as before the first save.
    void restore()
    {
        Tdm1 &dm = m->dm;
        dm.cdsLineMapLines = lines;
        dm.cdsLineMapLineSections = sections;
        dm.cdsLineMapLineConnections = connections;
        dm.cdsLineMapLineTextOffset = textOffset;
        writeWholeFile(dm.projectFile(dm.cdsLineMapStations.fileNameFor(1)), stationsFile);
        writeWholeFile(dm.projectFile(dm.cdsLineMapIndividualStationPrefs.fileNameFor(1)), textsFile);
    }
};

EditorBench &editorBench()
{
    static EditorBench b;
    return b;
}

void BM_SaveLongLine(benchmark::State &state)
{
    EditorBench &b = editorBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.restore();
        LineEditState work = b.work;
        state.ResumeTiming();
        const ResultOf<SavedLine> result = saveLineSections(b.m->dm, *b.rows, 1, work);
        if (!result.ok)
            state.SkipWithError("the save failed");
        benchmark::DoNotOptimize(work.AktLineSections.size());
    }
}

// The scene built from the tables and drawn, as output does.
void BM_FullRender(benchmark::State &state)
{
    EditorBench &b = editorBench();
    RenderSettings settings;
    settings.show = kOutputShowElements | SHOW_RASTER;
    ImageCanvas canvas(QSize(kSide, kSide));
    for (auto _ : state) {
        drawScene(MapScene::build(b.m->dm, 1, b.m->prefs, *b.rows), settings, canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

BENCHMARK(BM_SaveLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto saveOnce = [] {
        // What one save does to the line, once.
        EditorBench &b = editorBench();
        LineEditState work = b.work;
        const ResultOf<SavedLine> result = saveLineSections(b.m->dm, *b.rows, 1, work);
        int groups = 0;
        for (const TLineSection &s : work.AktLineSections)
            groups = std::max(groups, s.Group);
        std::printf("line of %d sections saved as %d sections in %d groups, %d connection rows%s\n",
                    int(b.work.AktLineSections.size()), int(work.AktLineSections.size()), groups,
                    int(work.aLineConnections.size()), result.ok ? "" : " - THE SAVE FAILED");
    };
    return runWithRatios(
        argc, argv,
        [](const RatioReporter &r) {
            const double save = r.cpu("BM_SaveLongLine"), render = r.cpu("BM_FullRender");
            // CPU time: the machine may be shared, and both run on one thread. The save also waits
            // for its files to reach the disk, which the real time shows.
            if (save > 0 && render > 0)
                std::printf("save a line of 1,000 sections / full render: %.3f (goal <= 2; real time %.3f)\n",
                            save / render, r.real("BM_SaveLongLine") / std::max(1e-9, r.real("BM_FullRender")));
        },
        saveOnce);
}
