// One step in the line map editor on the dense generated map: moving the cursor, and a drawing
// step that lengthens the run, each with the canvas redrawn, against one full drawing of the
// map from its tables (what map output does) and against drawing a scene built once. And the
// largest map there is shown whole in a small window: one repaint of the view, and a cursor
// step, against one full drawing of that map.

#include "densemap.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/previewpainter.h"
#include "linemap/editor/sectioneditor.h"
#include "linemap/editor/sectionpreview.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "ratioharness.h"
#include "storage/networkrows.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

constexpr int kOpenLine = 7;

DenseMap &denseMap()
{
    static const std::unique_ptr<DenseMap> m = buildDenseMap(1500);
    return *m;
}

// The painter with line 7 open, its stored sections as the working copy, on the dense map.
PreviewPainter openEditor(const DenseMap &m, PreviewOverlay &overlay)
{
    PreviewPainter p(sceneOf(m));
    p.setShow(kEditorDefaultShow | SHOW_RASTER);
    const SceneLine *line = p.scene().line(kOpenLine);
    overlay.openLineId = kOpenLine;
    for (const SceneSection &s : line->sections) {
        TLineSection t;
        t.Group = 1;
        t.StartX = s.StartX;
        t.StartY = s.StartY;
        t.EndX = s.EndX;
        t.EndY = s.EndY;
        t.updateMeasures();
        overlay.sections.append(t);
        overlay.sectionColors.append(line->color);
    }
    overlay.lineColor = line->color;
    overlay.lineWidth = 6;
    overlay.markers = {QPoint(overlay.sections.first().StartX, overlay.sections.first().StartY)};
    overlay.markerHalfSize = 5;
    p.setOverlay(overlay);
    p.frame();
    return p;
}

void BM_FullDrawLineMap(benchmark::State &state)
{
    fullDraw(state, denseMap());
}

void BM_DrawBuiltScene(benchmark::State &state)
{
    DenseMap &m = denseMap();
    const MapScene scene = sceneOf(m);
    ImageCanvas canvas(QSize(kSide, kSide));
    for (auto _ : state) {
        drawScene(scene, allElements(), canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

// The cursor moves one raster step back and forth, the line is not started.
void BM_EditorCursorStep(benchmark::State &state)
{
    DenseMap &m = denseMap();
    PreviewOverlay overlay;
    PreviewPainter p = openEditor(m, overlay);
    PreviewCursor c{true, QPoint(600, 600), 0, false, 8};
    int k = 0;
    for (auto _ : state) {
        c.pos.setX(600 + (k++ % 2) * kRaster);
        p.setCursor(c);
        benchmark::DoNotOptimize(p.frame().constBits());
    }
}

// A drawing step: the run grows and shrinks by one raster cell, the cursor follows, and the
// canvas is drawn again over the cached layers.
void BM_EditorDrawStep(benchmark::State &state)
{
    DenseMap &m = denseMap();
    PreviewOverlay overlay;
    PreviewPainter p = openEditor(m, overlay);
    const TLineSection last = overlay.sections.last();
    overlay.hasRun = true;
    overlay.runStart = QPoint(last.EndX, last.EndY);
    PreviewCursor c{true, overlay.runStart, 0, false, 8};
    int k = 0;
    for (auto _ : state) {
        overlay.runEnd = overlay.runStart + QPoint(kRaster * (1 + k++ % 2), 0);
        p.setOverlay(overlay);
        c.pos = overlay.runEnd;
        p.setCursor(c);
        benchmark::DoNotOptimize(p.frame().constBits());
    }
}

// The whole of one step as the window takes it: the section editor draws one raster cell on
// the dense map (on disk, opened in a map document), the canvas is given the editor's overlay
// and cursor and drawn again.
void BM_EditorStepThroughTheEditor(benchmark::State &state)
{
    DenseMap &m = denseMap();
    Tdm1 &dm = m.dm;
    QTemporaryDir dir;
    dm.state.projectDirectory = dir.path();
    dm.state.projectFilePath = QDir(dir.path()).filePath(QStringLiteral("bench.ppr"));
    dm.state.projectHeaderWritten = true;
    if (dm.cdsLineMaps.isEmpty())
        appendLineMap(dm, {1, QStringLiteral("Dense")});
    const bool prefsWritten = AppendLineMapPrefs(dm, 1, m.prefs) || UpdateLineMapPrefs(dm, 1, m.prefs);
    if (!prefsWritten || !dm.saveLineMapStations(1, m.rows.stations)) {
        state.SkipWithError("cannot write the bench project");
        return;
    }
    MapDocument doc(dm, 1);
    if (!doc.load()) {
        state.SkipWithError("cannot read the bench project");
        return;
    }
    SectionEditor editor(doc);
    editor.openLine(kOpenLine);
    editor.clickCanvas(600, 600);
    editor.startStop();
    PreviewPainter p(MapScene::build(dm, 1, doc.prefs(), doc.rows()));
    p.setShow(kEditorDefaultShow | SHOW_RASTER);
    p.setOverlay(sectionPreviewOverlay(editor));
    p.frame();
    int k = 0;
    for (auto _ : state) {
        // Right, then back: the run grows and shrinks by one cell.
        editor.step(k++ % 2 ? 270 : 90);
        p.setOverlay(sectionPreviewOverlay(editor));
        p.setCursor(sectionPreviewCursor(editor));
        benchmark::DoNotOptimize(p.frame().constBits());
    }
}

// A map as large as a map may be, and the zoom that fits it into a view of 500 × 400 pixels.
DenseMap &largeMap()
{
    static const std::unique_ptr<DenseMap> m =
        buildDenseMap(1500, QSize(kLargestMapSide, kLargestMapPixels / kLargestMapSide));
    return *m;
}
constexpr double kFitZoom = 0.05;

void BM_FullDrawLargeMap(benchmark::State &state)
{
    fullDraw(state, largeMap());
}

// The editor's painter on the large map with its frame and scaled copy made, and the view.
struct FittedView {
    PreviewPainter painter{sceneOf(largeMap())};
    QImage view;
    FittedView()
    {
        const QSize map = painter.frame().size();
        view = QImage(shownLength(map.width(), kFitZoom), shownLength(map.height(), kFitZoom), QImage::Format_RGB32);
        paint();
    }
    void paint()
    {
        QPainter p(&view);
        paintZoomedFrame(p, view.rect(), painter, kFitZoom, QBrush(Qt::gray));
    }
};

// The whole view painted again, as when the window is uncovered or scrolled.
void BM_RepaintAtFit(benchmark::State &state)
{
    FittedView v;
    for (auto _ : state) {
        v.paint();
        benchmark::DoNotOptimize(v.view.constBits());
    }
}

// The cursor moves one raster step back and forth at fit; the view is painted again.
void BM_CursorStepAtFit(benchmark::State &state)
{
    FittedView v;
    PreviewCursor c{true, QPoint(5000, 2500), 0, false, 8};
    int k = 0;
    for (auto _ : state) {
        c.pos.setX(5000 + (k++ % 2) * kRaster);
        v.painter.setCursor(c, 1 / kFitZoom);
        v.paint();
        benchmark::DoNotOptimize(v.view.constBits());
    }
}

// A new frame shown at fit: the whole map scaled down anew (after a drawing step or a save).
void BM_ScaleFrameAtFit(benchmark::State &state)
{
    FittedView v;
    const QImage &frame = v.painter.frame();
    QImage scaled(v.view.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        scaleDown(frame, kFitZoom, scaled, scaled.rect());
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

BENCHMARK(BM_FullDrawLineMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBuiltScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorCursorStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorDrawStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStepThroughTheEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDrawLargeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorStepAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleFrameAtFit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        const double full = r.cpu("BM_FullDrawLineMap"), scene = r.cpu("BM_DrawBuiltScene");
        const double cursor = r.cpu("BM_EditorCursorStep"), draw = r.cpu("BM_EditorDrawStep");
        const double whole = r.cpu("BM_EditorStepThroughTheEditor");
        // CPU time: the machine may be shared, and drawing runs on one thread.
        printRatio("(a) editor drawing step / full DrawLineMap: %.3f (goal <= 0.25)\n", draw, full);
        printRatio("    editor cursor step / full DrawLineMap: %.3f (goal <= 0.25)\n", cursor, full);
        printRatio("    editor step through the section editor / full DrawLineMap: %.3f (goal <= 0.25)\n", whole, full);
        printRatio("    editor drawing step / drawing a built scene: %.3f\n", draw, scene);
        const double large = r.cpu("BM_FullDrawLargeMap");
        printRatio("(b) repaint at fit of a 10,000 x 5,000 map / its full drawing: %.5f (goal <= 0.05)\n",
                   r.cpu("BM_RepaintAtFit"), large);
        printRatio("    cursor step at fit / full drawing: %.4f\n", r.cpu("BM_CursorStepAtFit"), large);
        printRatio("    whole frame scaled anew at fit / full drawing: %.3f\n", r.cpu("BM_ScaleFrameAtFit"), large);
    });
}
