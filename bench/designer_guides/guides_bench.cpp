// One drag step through the guide checks on pages of 10, 100 and 1,000 memos in bands with as
// many page guides (half horizontal, half vertical), one memo moving, beside reading the same
// objects' boxes alone (goal: at most 3x, linear). The ratios are printed at the end.
#include "bench/support/ratioreporter.h"
#include "designer/core/guides.h"
#include "platform/rtl/reflect/classinfo.h"
#include "platform/rtl/stringlist.h"
#include "report/core/kvlobjects.h"
#include "report/document/kvlreportunit.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Ten bands, each 1920 wide and 60 high. Band b sits at top 20 + b*80, so the last one is at 740.
constexpr int kBands = 10;
constexpr int kWidth = 1920, kBandHeight = 60;

struct Page {
    // The report is declared first because page is created from report.get() in the next
    // initializer.
    std::unique_ptr<TkvlReport> report = std::make_unique<TkvlReport>(nullptr);
    TkvlReportPage *page = new TkvlReportPage(report.get());
    TkvlObjectLists lists;
    TkvlGuideGestures ws;
    TkvlComponent *moving = nullptr;

    explicit Page(int N)
    {
        page->SetName(QStringLiteral("Page1"));
        std::vector<TkvlBand *> bands;
        for (int b = 0; b < kBands; ++b) {
            auto *band = new TkvlMasterData(page);
            band->SetName(QStringLiteral("MasterData%1").arg(b + 1));
            band->SetBounds(0, 20 + b * (kBandHeight + 20), kWidth, kBandHeight);
            bands.push_back(band);
        }
        for (int i = 0; i < N; ++i) {
            // Memos are dealt round-robin over the bands, so band i % 10 gets memo i.
            auto *m = new TkvlMemoView(bands[size_t(i % kBands)]);
            m->SetName(QStringLiteral("Memo%1").arg(i + 1));
            // The column is (i/10)%40 and the row is (i/400)%3. For example, i = 405 lands on band
            // 5, column 0, row 1: left 8, top 20.7.
            m->SetBounds(8 + (i / kBands) % 40 * 45.3, 8 + (i / kBands / 40) % 3 * 12.7, 40, 10);
            // The memo that moves is the first one created, Memo1 on the first band.
            if (!moving)
                moving = m;
            // Guides away from the moving memo, so every one of them is tried.
            (i % 2 ? page->HGuides() : page->VGuides()).Add(QString::number(3000 + i * 7));
        }
        // Order matters here: the lists are loaded only after every object exists, and the virtual
        // guides are created only after the moving memo is selected.
        lists.Load(page);
        ws.SetLists(&lists);
        ws.SetPage(page);
        ws.FFreeBandsPlacement = true;
        ws.FGridX = ws.FGridY = 4;
        ws.SetPageDimensions(kWidth, 4000, TkvlMargins{});
        ws.AdjustBands(true);
        lists.Selected = {moving};
        ws.CreateVirtualGuides();
        ws.FMode1 = TkvlDesignMode1::dmMove;
    }
};

void BM_GuideStep(benchmark::State &state)
{
    Page p(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // Both offsets use i before it is incremented, so they flip together and the memo swings
        // back and forth. With i = 0 the step is 4.3, -4.1; with i = 1 it is -4.3, 4.1.
        double dx = (i & 1) ? -4.3 : 4.3, dy = (i++ & 1) ? 4.1 : -4.1;
        benchmark::DoNotOptimize(p.ws.CheckMove(dx, dy, false));
        benchmark::DoNotOptimize(dx + dy);
    }
}

void BM_ReadBounds(benchmark::State &state)
{
    Page p(int(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        // The floor reads the absolute box of every object in the same lists that the guide check
        // works on.
        for (const TkvlComponent *c : p.lists.Objects)
            sum += c->GetAbsLeft() + c->GetAbsTop() + c->Width() + c->Height();
        benchmark::DoNotOptimize(sum);
    }
}

// No repetitions here; RatioReporter keeps one time per name.
BENCHMARK(BM_GuideStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBounds)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QGuiApplication app(argc, argv);
    rtl::RegisterRootClasses();
    kvlInitReportUnit();
    kvlInitResources();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const char *name, const char *n) {
        // The key is the name and the size; a missing entry gives -1.
        const auto it = reporter.times.find(std::string(name) + "/" + n);
        return it == reporter.times.end() ? -1.0 : it->second;
    };
    for (const char *n : {"10", "100", "1000"}) {
        const double step = time("BM_GuideStep", n), floor = time("BM_ReadBounds", n);
        std::printf("%6s: guide step %9.3f us vs reading bounds %9.3f us  ratio %.2f (goal 3)\n", n, step, floor,
                    step / floor);
    }
    return 0;
}
