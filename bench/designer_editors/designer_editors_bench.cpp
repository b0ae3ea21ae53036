// Two editor commands on 100, 1,000 and 10,000 selected memos, each beside the same values
// written by the memos' own setters (its floor), in one run:
//   AutoWidth / AutoWidthFloor   the check-mark command "Larghezza automatica" (Execute);
//   WidthCm / WidthFloor         a width typed in centimetres through the position editor.
// They run interleaved at random, five times each; the goals are printed from the fastest run of
// each: at most 2x its floor, growing linearly.
// The check-mark floor stores one byte per memo; the command must also read each object's
// class and restrictions, which lie together in another memory line of the object, and it makes
// its editor first: at a hundred memos that counts.
#include "bench/support/ratioreporter.h"
#include "designer/core/propeditors.h"
#include "report/bands/kvlband.h"
#include "report/memo/kvlmemo.h"
#include "tests/designereditors/editorsfixture.h"

#include <QApplication>
#include <cstdio>

namespace {

struct Selection : EditorsFixture {
    explicit Selection(int Count)
    {
        core->SetUnits(duCM);
        for (int i = 0; i < Count; ++i) {
            auto *m = new TkvlMemoView(r.band);
            m->SetBounds(10 + i % 50, i % 20, 90, 18);
            memos.push_back(m);
        }
        core->SelectedObjects.assign(memos.begin(), memos.end());
    }
    std::vector<TkvlMemoView *> memos;
};

void AutoWidthFloor(benchmark::State &state)
{
    Selection s(int(state.range(0)));
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (TkvlMemoView *m : s.memos)
            m->AutoWidth = on;
        benchmark::ClobberMemory();
    }
}

void AutoWidth(benchmark::State &state)
{
    Selection s(int(state.range(0)));
    bool on = false;
    for (auto _ : state) {
        on = !on;
        auto editor = kvlComponentEditors().GetComponentEditor(s.memos.front(), s.core.get(), nullptr);
        benchmark::DoNotOptimize(editor->Execute(3, on));
    }
}

void WidthFloor(benchmark::State &state)
{
    Selection s(int(state.range(0)));
    const double widths[] = {2.5 * 96 / 2.54, 3 * 96 / 2.54};
    int i = 0;
    for (auto _ : state) {
        const double w = widths[i++ & 1];
        for (TkvlMemoView *m : s.memos)
            m->SetWidth(w);
        benchmark::ClobberMemory();
    }
}

void WidthCm(benchmark::State &state)
{
    Selection s(int(state.range(0)));
    const rtl::PropInfo *width = TkvlMemoView::StaticClass()->findProp(u"Width");
    auto editor = CreateEditor(nullptr, s.core.get(), s.memos.front(), width);
    for (size_t k = 1; k < s.memos.size(); ++k)
        editor->AddObject(s.memos[k], width);
    const QString typed[] = {QStringLiteral("2,5"), QStringLiteral("3")};
    int i = 0;
    for (auto _ : state)
        editor->SetValue(typed[i++ & 1]);
}

void memoArgs(benchmark::internal::Benchmark *b)
{
    b->ArgName("memos");
    for (int n : {100, 1000, 10000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
    b->MinTime(0.2);
    b->Repetitions(5);
}

} // namespace

BENCHMARK(AutoWidthFloor)->Apply(memoArgs);
BENCHMARK(AutoWidth)->Apply(memoArgs);
BENCHMARK(WidthFloor)->Apply(memoArgs);
BENCHMARK(WidthCm)->Apply(memoArgs);

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QApplication app(argc, argv);
    registerDesignerOnce();
    benchsupport::FastestRunReporter reporter;
    benchsupport::runInterleaved(argc, argv, reporter);
    const auto at = [&reporter](const char *what, int memos) {
        return reporter.FastestStartingWith(std::string(what) + "/memos:" + std::to_string(memos) + "/");
    };
    std::printf("\nGoals (each against its floor):\n");
    const std::pair<const char *, const char *> pairs[] = {{"AutoWidth", "AutoWidthFloor"}, {"WidthCm", "WidthFloor"}};
    for (const auto &[what, floor] : pairs) {
        std::printf("  %-9s", what);
        for (int n : {100, 1000, 10000})
            std::printf("  %d memos %.2fx", n, at(what, n) / std::max(1e-9, at(floor, n)));
        // Ten times the memos outgrow the processor's second-level cache: the floor grows by more than
        // ten as well, so the growth is shown beside the floor's.
        std::printf("  (goal <= 2)   10,000/1,000 %.1f, floor %.1f (10 is linear)\n",
                    at(what, 10000) / std::max(1e-9, at(what, 1000)),
                    at(floor, 10000) / std::max(1e-9, at(floor, 1000)));
    }
    return 0;
}
