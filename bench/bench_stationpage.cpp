// The station page of the line map editor on the dense generated map, with station and transfer
// station text rows: moving a station one raster cell as the window takes it (the station
// editor's step, the text rows compared, the canvas given the page's overlay and cursor and
// drawn again), the same without comparing the text rows, and a change of the station's text
// position; each against one full drawing of the map.

#include "densemap.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/editor/previewpainter.h"
#include "linemap/editor/stationeditor.h"
#include "linemap/editor/stationplacement.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "ratioharness.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

constexpr int kOpenLine = 7;

DenseMap &denseMap()
{
    static const std::unique_ptr<DenseMap> m = [] {
        std::unique_ptr<DenseMap> d = buildDenseMap(1500);
        // Text settings as a worked map has them: each line per direction, a station in ten on
        // its own, and every transfer station.
        for (int line = 1; line <= kLines; ++line)
            for (int cls = 0; cls < 4; ++cls)
                appendLineMapStationPrefs(d->rows.stationPrefs, {line, 2, cls, BELOW, 2, 3, DIRTOP, 0});
        const Table &st = d->rows.stations;
        for (int r = 0; r < st.rowCount(); r += 10)
            appendLineMapStationPrefs(d->rows.stationPrefs,
                                      {st.intValue(r, QStringLiteral("LineID")), 0,
                                       st.intValue(r, QStringLiteral("StationID")), ABOVE, 1, 1, DIRMIDDLE, 0});
        for (int station = 1; station <= 150; ++station)
            appendLineMapMultiStationPrefs(d->rows.multiStationPrefs, {station, TOP_MIDDLE_POS, 0, 4, DIRMIDDLE, 0});
        return d;
    }();
    return *m;
}

// The dense map on disk, opened in a document, with the station page of line 7 open and its
// first station placed by "Auto".
struct StationPage {
    QTemporaryDir dir;
    std::unique_ptr<MapDocument> doc;
    std::unique_ptr<StationEditor> editor;
    std::unique_ptr<PreviewPainter> painter;
    QList<TDirection> along; // the two directions along the station's section

    bool open(DenseMap &m)
    {
        Tdm1 &dm = m.dm;
        dm.state.projectDirectory = dir.path();
        dm.state.projectFilePath = QDir(dir.path()).filePath(QStringLiteral("bench.ppr"));
        dm.state.projectHeaderWritten = true;
        if (dm.cdsLineMaps.isEmpty())
            appendLineMap(dm, {1, QStringLiteral("Dense")});
        const bool prefsWritten = AppendLineMapPrefs(dm, 1, m.prefs) || UpdateLineMapPrefs(dm, 1, m.prefs);
        if (!prefsWritten || !dm.saveLineMapStations(1, m.rows.stations) ||
            !dm.saveLineMapStationPrefs(1, m.rows.stationPrefs) ||
            !dm.saveLineMapMultiStationPrefs(1, m.rows.multiStationPrefs))
            return false;
        // The line's stations in the order it serves them: those it shows on the map.
        dm.cdsLineStations.clear();
        const Table &st = m.rows.stations;
        int number = 0;
        for (int r = 0; r < st.rowCount(); ++r)
            if (st.intValue(r, QStringLiteral("LineID")) == kOpenLine)
                appendLineStation(dm, {kOpenLine, ++number, st.intValue(r, QStringLiteral("StationID"))});
        doc = std::make_unique<MapDocument>(dm, 1);
        if (!doc->load())
            return false;
        editor = std::make_unique<StationEditor>(*doc);
        if (!editor->open(kOpenLine).ok || editor->stationEntries().isEmpty())
            return false;
        if (!editor->stationOn())
            editor->autoPlace();
        const LineEditState &line = doc->lineState();
        along = directionsAlong(line.AktLineSections.value(line.AktLineStep).Degree);
        painter = std::make_unique<PreviewPainter>(MapScene::build(dm, 1, doc->prefs(), doc->rows()));
        painter->setShow(kEditorDefaultShow | SHOW_RASTER);
        show(true);
        return along.size() == 2;
    }

    // What the window does after every change.
    void show(bool compareTextRows)
    {
        if (compareTextRows)
            painter->setTextRows(doc->dm(), doc->rows());
        painter->setOverlay(stationPreviewOverlay(*editor));
        painter->setCursor(stationPreviewCursor(*editor, 6));
        benchmark::DoNotOptimize(painter->frame().constBits());
    }
};

void BM_FullDrawLineMap(benchmark::State &state)
{
    fullDraw(state, denseMap());
}

void stationStep(benchmark::State &state, bool compareTextRows)
{
    StationPage page;
    if (!page.open(denseMap())) {
        state.SkipWithError("cannot open the station page on the dense map");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        // Along the section and back: the station moves one cell (or stays at the end).
        page.editor->step(page.along.at(k++ % 2));
        page.show(compareTextRows);
    }
}

void BM_StationStep(benchmark::State &state)
{
    stationStep(state, true);
}

void BM_StationStepWithoutTextRows(benchmark::State &state)
{
    stationStep(state, false);
}

// The current station's own text setting switches between two positions: the rows change, the
// station's name is drawn anew.
void BM_StationTextChange(benchmark::State &state)
{
    StationPage page;
    if (!page.open(denseMap())) {
        state.SkipWithError("cannot open the station page on the dense map");
        return;
    }
    page.editor->setUseDefaults(false);
    page.show(true);
    int k = 0;
    for (auto _ : state) {
        page.editor->choosePosition(k++ % 2);
        page.show(true);
    }
}

BENCHMARK(BM_FullDrawLineMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationStepWithoutTextRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationTextChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        const double full = r.cpu("BM_FullDrawLineMap"), step = r.cpu("BM_StationStep");
        const double bare = r.cpu("BM_StationStepWithoutTextRows"), text = r.cpu("BM_StationTextChange");
        // CPU time: the machine may be shared, and drawing runs on one thread.
        printRatio("station step / full DrawLineMap: %.3f (goal <= 0.25)\n", step, full);
        if (step > 0 && bare > 0)
            std::printf("    of it comparing the text rows: %.3f\n", (step - bare) / step);
        printRatio("station text change / full DrawLineMap: %.3f (goal <= 0.5)\n", text, full);
    });
}
