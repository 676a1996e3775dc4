// Drawing a dense line map: the renderer (building the scene from the tables and drawing it,
// and drawing a scene built once, as the editor redraws) against replaying its primitives on
// a bare painter, and how the drawing time grows with four times the stations.

#include "base/prompts.h"
#include "densemap.h"
#include "linemap/geometry/geometry.h"
#include "linemap/render/mapscene.h"
#include "linemap/render/renderer.h"
#include "ratioharness.h"
#include "storage/maprows.h"
#include "storage/tdm1.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

DenseMap &denseMap(int factor)
{
    static std::map<int, std::unique_ptr<DenseMap>> maps;
    auto &m = maps[factor];
    if (!m)
        m = buildDenseMap(1500 * factor);
    return *m;
}

// What output does: the scene built from the tables, then drawn.
void BM_BuildAndDraw(benchmark::State &state)
{
    fullDraw(state, denseMap(int(state.range(0))));
}

// What the editor does on every change: a scene built once, drawn again.
void BM_DrawScene(benchmark::State &state)
{
    DenseMap &m = denseMap(int(state.range(0)));
    const MapScene scene = sceneOf(m);
    ImageCanvas canvas(QSize(kSide, kSide));
    for (auto _ : state) {
        drawScene(scene, allElements(), canvas);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

void BM_BuildScene(benchmark::State &state)
{
    DenseMap &m = denseMap(int(state.range(0)));
    for (auto _ : state) {
        const MapScene scene = sceneOf(m);
        benchmark::DoNotOptimize(scene.stationRows().constData());
    }
}

// The same drawing calls, recorded once, painted again without touching any table.
void BM_PrimitivesOnly(benchmark::State &state)
{
    DenseMap &m = denseMap(int(state.range(0)));
    RecordingCanvas rec;
    drawScene(sceneOf(m), allElements(), rec);
    ImageCanvas canvas(QSize(kSide, kSide));
    using Kind = RecordingCanvas::Kind;
    for (auto _ : state) {
        canvas.resize(kSide, kSide);
        for (const RecordingCanvas::Call &c : rec.calls) {
            switch (c.kind) {
            case Kind::Rectangle:
                canvas.rectangle(c.x1, c.y1, c.x2, c.y2, c.color, c.penWidth, c.fill);
                break;
            case Kind::Ellipse:
                canvas.ellipse(c.x1, c.y1, c.x2, c.y2, c.color, c.penWidth, c.fill);
                break;
            case Kind::Polygon:
                canvas.polygon(c.points, c.fill);
                break;
            case Kind::Line:
                canvas.line(c.x1, c.y1, c.x2, c.y2, c.color, c.penWidth);
                break;
            case Kind::Image:
                break;
            case Kind::Text:
                canvas.text(c.x1, c.y1, c.text, c.font, c.color, c.angle,
                            c.opaque ? std::optional<QColor>(c.fill) : std::nullopt);
                break;
            }
        }
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

BENCHMARK(BM_BuildAndDraw)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScene)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimitivesOnly)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto keepPicture = [] {
        // CORVETTA_BENCH_PNG=<path> keeps a picture of the 1x map to look at.
        if (const QString png = qEnvironmentVariable("CORVETTA_BENCH_PNG"); !png.isEmpty()) {
            DenseMap &m = denseMap(1);
            renderSceneImage(sceneOf(m), allElements()).save(png);
        }
    };
    return runWithRatios(
        argc, argv,
        [](const RatioReporter &r) {
            const double draw1 = r.cpu("BM_BuildAndDraw/1"), draw4 = r.cpu("BM_BuildAndDraw/4");
            const double scene1 = r.cpu("BM_DrawScene/1"), scene4 = r.cpu("BM_DrawScene/4");
            const double build1 = r.cpu("BM_BuildScene/1"), build4 = r.cpu("BM_BuildScene/4");
            const double prim1 = r.cpu("BM_PrimitivesOnly/1"), prim4 = r.cpu("BM_PrimitivesOnly/4");
            // CPU time: the machine may be shared, and drawing runs on one thread.
            printRatio("(a) build and draw / primitives only, 1x stations: %.3f (goal <= 1.5)\n", draw1, prim1);
            printRatio("    build and draw / primitives only, 4x stations: %.3f\n", draw4, prim4);
            printRatio("    draw a built scene / primitives only, 1x stations: %.3f\n", scene1, prim1);
            printRatio("    draw a built scene / primitives only, 4x stations: %.3f\n", scene4, prim4);
            printRatio("(b) build and draw 4x / 1x stations: %.3f (goal <= 4.5)\n", draw4, draw1);
            if (build1 > 0 && prim1 > 0)
                std::printf("(c) build the scene / primitives only, 1x stations: %.3f, 4x: %.3f\n", build1 / prim1,
                            prim4 > 0 ? build4 / prim4 : 0.0);
        },
        keepPicture);
}
