// Arranging the names of the dense map against drawing it once: arranging (the scene built
// from the tables, every name placed free of the others) is to take at most one full drawing.

#include "densemap.h"
#include "linemap/names/namearrangement.h"
#include "ratioharness.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

DenseMap &denseMap()
{
    static std::unique_ptr<DenseMap> m = buildDenseMap(1500);
    return *m;
}

// The baseline: the map drawn as output draws it.
void BM_FullDraw(benchmark::State &state)
{
    fullDraw(state, denseMap());
}

// Building the scene and arranging every name.
void BM_ArrangeNames(benchmark::State &state)
{
    const DenseMap &m = denseMap();
    int after = 0, before = 0;
    for (auto _ : state) {
        const NameArrangement a = arrangeSceneNames(sceneOf(m));
        before = a.collidedBefore;
        after = int(a.after.size());
        benchmark::DoNotOptimize(a.stationTexts.constData());
    }
    state.counters["names"] = double(arrangeSceneNames(sceneOf(m)).names);
    state.counters["before"] = before;
    state.counters["after"] = after;
}

// What `corvetta check` does per map: the collisions as the map stands.
void BM_FindCollisions(benchmark::State &state)
{
    const DenseMap &m = denseMap();
    for (auto _ : state) {
        const QList<NameCollision> c = findNameCollisions(sceneOf(m));
        benchmark::DoNotOptimize(c.constData());
    }
}

BENCHMARK(BM_FullDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangeNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCollisions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &r) {
        printRatio("\nArranging the names takes %.2f full drawings of the same map in CPU time (goal: at most 1)",
                   r.cpu("BM_ArrangeNames"), r.cpu("BM_FullDraw"));
        printRatio(", %.2f in real time.\n", r.real("BM_ArrangeNames"), r.real("BM_FullDraw"));
        printRatio("Finding the collisions takes %.2f full drawings in CPU time.\n", r.cpu("BM_FindCollisions"),
                   r.cpu("BM_FullDraw"));
    });
}
