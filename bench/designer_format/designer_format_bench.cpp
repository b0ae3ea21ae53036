// A formatting button (bold) over 10, 100 and 1000 selected memos, with the one undo snapshot
// the button records, against the peer: the same memos' font setters plus one snapshot. Each
// run five times, the fastest counting; ratios and the cost per memo are printed at the end.
#include "bench/support/ratioreporter.h"
#include "designer/core/formatting.h"
#include "designer/core/sampleformat.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/reflect/classinfo.h"
#include "report/bands/kvlband.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// A report of N memos on bands of 20, every memo selected.
struct Fixture {
    TkvlReport report{nullptr};
    std::vector<TkvlComponent *> selected;
    // Unlike the clipboard fixture, only the memos go into selected, never the bands.
    explicit Fixture(int memos)
    {
        auto *page = new TkvlReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        TkvlBand *band = nullptr;
        for (int i = 0; i < memos; ++i) {
            if (i % 20 == 0) {
                band = new TkvlMasterData(page);
                band->SetName(QStringLiteral("MasterData%1").arg(i / 20 + 1));
                band->SetBounds(0, 20 + (i / 20) * 30, 700, 25);
            }
            auto *m = new TkvlMemoView(band);
            m->SetName(QStringLiteral("Memo%1").arg(i + 1));
            m->SetBounds(10 + (i % 20) * 34, 0, 32, 18);
            m->SetText(QStringLiteral("[EVENTS.\"TITOLO\"] %1").arg(i));
            selected.push_back(m);
        }
    }
};

// One Fixture per size is kept for the process, so its construction is never timed.
Fixture &fixture(int memos)
{
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto &f = all[memos];
    if (!f)
        f = std::make_unique<Fixture>(memos);
    return *f;
}

// The undo stack keeps one snapshot between runs, as the designer's does.
void snapshot(TkvlUndoBuffer &Undo, TkvlReport &Report)
{
    // A snapshot of the whole report, taken the same way by both benchmarks.
    Undo.AddUndo(&Report);
}

void BM_FormatButton(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    TkvlUndoBuffer undo;
    TSampleFormat sample;
    TkvlFormatAction a;
    a.Tag = tgBold;
    for (auto _ : state) {
        // Down flips on each iteration, so the runs alternate between setting and clearing bold.
        a.Down = !a.Down;
        kvlApplyFormat(f.selected, a, &sample);
        snapshot(undo, f.report);
        // The undo buffer is cleared outside the timing, so each timed AddUndo starts from an
        // empty buffer.
        state.PauseTiming();
        undo.ClearUndo();
        state.ResumeTiming();
    }
}

void BM_SettersAndSnapshot(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    TkvlUndoBuffer undo;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        for (TkvlComponent *c : f.selected) {
            TFont *font = c->Font();
            // Sets or clears only the bold bit and keeps the font's other style bits.
            font->SetStyle(down ? font->Style() | FontStyleBit(fsBold) : font->Style() & ~FontStyleBit(fsBold));
        }
        snapshot(undo, f.report);
        state.PauseTiming();
        undo.ClearUndo();
        state.ResumeTiming();
    }
}

// Each size runs 5 repetitions, reported in microseconds.
#define SIZES ->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FormatButton) SIZES;
BENCHMARK(BM_SettersAndSnapshot) SIZES;

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QGuiApplication app(argc, argv);
    rtl::RegisterRootClasses();
    kvlInitReportUnit();
    benchsupport::FastestRunReporter reporter;
    benchsupport::runInterleaved(argc, argv, reporter);
    for (const char *memos : {"10", "100", "1000"}) {
        const double ours = reporter.Fastest("BM_FormatButton", memos), peer = reporter.Fastest("BM_SettersAndSnapshot", memos);
        if (peer > 0)
            std::printf("%5s memos: button %.1f us / setters and snapshot %.1f us = %.2fx; button per memo %.2f us\n",
                        memos, ours, peer, ours / peer, ours / std::atof(memos));
    }
    return 0;
}
