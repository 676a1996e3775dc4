// What the undo history of the line map editor keeps: a line of 1,000 sections, and 1,000 small
// edits on it (one section selected and moved one raster cell, each edit one Start … Stop pass
// in Move mode), all kept for undo. Reports the heap bytes the history holds per edit, against
// the heap bytes of the line's sections: a step that keeps only what it changed stays a small
// fraction of the line, whatever the line's length.

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/sectioneditor.h"
#include "ratioharness.h"
#include "storage/linemaprows.h"
#include "storage/networkrows.h"
#include "storage/tdm1.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

using namespace corvetta;
using namespace corvetta::bench;

namespace {

constexpr int kSections = 1000, kSteps = 1000, kRaster = 20, kPerRow = 40;

// The bytes the program holds on the heap now.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

// A project with one map and one line of 1,000 sections (rows of 40 one-cell sections), opened
// on the section page.
struct LongLine {
    ScriptedPrompts prompts;
    Tdm1 dm;
    QTemporaryDir dir;
    std::unique_ptr<MapDocument> doc;
    std::unique_ptr<SectionEditor> editor;

    bool open()
    {
        dm.state.projectDirectory = dir.path();
        dm.state.projectFilePath = QDir(dir.path()).filePath(QStringLiteral("bench.ppr"));
        dm.state.projectHeaderWritten = true;
        appendLineMap(dm, {1, QStringLiteral("Long line")});
        appendLine(dm, {1, QStringLiteral("L1")});
        appendLineMapLine(dm, {1, 1});
        for (int i = 0; i < kSections; ++i) {
            const int x = kRaster * (1 + i % kPerRow), y = kRaster * (1 + i / kPerRow);
            appendLineMapLineSection(dm, {1, 1, i + 1, 1 + i / kPerRow, 0, x, y, x + kRaster, y, 90});
        }
        doc = std::make_unique<MapDocument>(dm, 1);
        doc->load();
        editor = std::make_unique<SectionEditor>(*doc);
        return editor->openLine(1) && editor->state().AktLineSections.size() == kSections &&
               editor->setWorkMode(WM_MOVE);
    }

    // One small edit: section i (of the line) selected and moved one raster cell to the right.
    bool edit(int i)
    {
        editor->setSelectedSections({i % kSections});
        editor->startStop();
        const bool moved = editor->step(90);
        editor->startStop();
        return moved;
    }
};

double g_bytesPerStep = 0, g_lineBytes = 0;

void BM_UndoHistoryMemory(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LongLine line;
        if (!line.open()) {
            state.SkipWithError("cannot open the long line");
            return;
        }
        // The line's sections as one copy of their own.
        const qint64 beforeCopy = heapInUse();
        QList<TLineSection> copy = line.editor->state().AktLineSections;
        copy.detach();
        g_lineBytes = double(heapInUse() - beforeCopy);
        copy = {};
        state.ResumeTiming();

        const qint64 before = heapInUse();
        for (int i = 0; i < kSteps; ++i)
            if (!line.edit(i)) {
                state.SkipWithError("an edit was refused");
                return;
            }
        const qint64 after = heapInUse();
        g_bytesPerStep = double(after - before) / kSteps;
        state.counters["steps kept"] = line.doc->undoStack()->count();
        state.counters["bytes per step"] = g_bytesPerStep;
        state.counters["line bytes"] = g_lineBytes;
        state.PauseTiming();
        line.editor.reset();
        line.doc.reset();
        state.ResumeTiming();
    }
}

// Undoing and redoing the whole history of 1,000 edits.
void BM_UndoRedoAll(benchmark::State &state)
{
    LongLine line;
    if (!line.open()) {
        state.SkipWithError("cannot open the long line");
        return;
    }
    for (int i = 0; i < kSteps; ++i)
        line.edit(i);
    QUndoStack *stack = line.doc->undoStack();
    for (auto _ : state) {
        stack->setIndex(0);
        stack->setIndex(stack->count());
    }
}

BENCHMARK(BM_UndoHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv, [](const RatioReporter &) {
        std::printf("history bytes per small edit: %.0f; the line's sections: %.0f bytes\n", g_bytesPerStep,
                    g_lineBytes);
        printRatio("history bytes per small edit / line bytes: %.4f (goal <= 0.05)\n", g_bytesPerStep, g_lineBytes);
    });
}
