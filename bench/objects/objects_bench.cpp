// A one-page template of 1,000, 10,000 and 100,000 memos in one band, loaded from its file
// and prepared, against its peer in the same run: the same memos created in code (named,
// placed, given their text) and prepared. The template is written once per size, outside
// the timer. Ours and the peer run interleaved, five repetitions each, the fastest kept.
// Growth should be linear: the time per 1,000 memos the same at every size.
//
//   bench_objects                                   every size
//   bench_objects --benchmark_filter=/100000        one size
#include "bench/support/groupedlist.h"
#include "bench/support/ratioreporter.h"

#include "report/bands/kvlband.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/options/kvloptions.h"
#include "report/pages/kvlreportpage.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kColumns = 200;

// The template made in code: one page, a report title band, the memos in a grid of 200
// columns of small memos side by side, as many rows as they fill (500 at 100,000 memos).
std::unique_ptr<TkvlReport> create(int Memos)
{
    auto report = std::make_unique<TkvlReport>(nullptr);
    report->EngineOptions()->NewSilentMode = simSilent;
    auto *page = new TkvlReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetPaperSize(9);
    auto *band = new TkvlReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    band->SetBounds(0, 0, 700, 1000);
    for (int i = 0; i < Memos; ++i) {
        auto *m = new TkvlMemoView(band);
        m->SetName(QStringLiteral("Memo%1").arg(i + 1));
        m->SetBounds((i % kColumns) * 3.5, (i / kColumns) * 2, 3.5, 2);
        m->SetText(QStringLiteral("Voce %1").arg(i + 1));
    }
    return report;
}

struct Templates {
    ui::FakeServices fakes;
    QTemporaryDir dir;
    std::map<int, QString> files;

    // The template file of that many memos, written on first use.
    const QString &file(int Memos)
    {
        QString &f = files[Memos];
        if (f.isEmpty()) {
            f = dir.filePath(QStringLiteral("objects%1.kv3").arg(Memos));
            create(Memos)->SaveToFile(f);
        }
        return f;
    }
};

Templates *gTemplates = nullptr;

std::unique_ptr<TkvlReport> load(int Memos)
{
    auto report = std::make_unique<TkvlReport>(nullptr);
    if (!report->LoadFromFile(gTemplates->file(Memos), true))
        std::fprintf(stderr, "the template did not load\n");
    report->EngineOptions()->NewSilentMode = simSilent;
    return report;
}

void prepare(TkvlReport &Report)
{
    if (!Report.PrepareReport())
        std::fprintf(stderr, "preparation failed: %s\n", qPrintable(Report.Errors().Text()));
}

// Making the report is timed; its destruction is not.
template <class Make>
void makeRuns(benchmark::State &state, Make make)
{
    const int memos = int(state.range(0));
    gTemplates->file(memos);
    for (auto _ : state) {
        std::unique_ptr<TkvlReport> r = make(memos);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

// Preparing is timed; making the report and its destruction are not.
template <class Make>
void prepareRuns(benchmark::State &state, Make make)
{
    const int memos = int(state.range(0));
    gTemplates->file(memos);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TkvlReport> r = make(memos);
        state.ResumeTiming();
        prepare(*r);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

void BM_Load(benchmark::State &state) { makeRuns(state, load); }
void BM_Create(benchmark::State &state) { makeRuns(state, create); }
void BM_PrepareLoaded(benchmark::State &state) { prepareRuns(state, load); }
void BM_PrepareCreated(benchmark::State &state) { prepareRuns(state, create); }

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Load) SIZES;
BENCHMARK(BM_Create) SIZES;
BENCHMARK(BM_PrepareLoaded) SIZES;
BENCHMARK(BM_PrepareCreated) SIZES;

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QGuiApplication app(argc, argv);
    benchsupport::registerEngineClasses();
    Templates templates;
    gTemplates = &templates;
    benchsupport::FastestRunReporter reporter;
    benchsupport::runInterleaved(argc, argv, reporter);
    std::printf("\nmilliseconds per 1,000 memos, fastest of 5: loading the template against creating the same\n"
                "memos in code, and preparing each\n");
    std::printf("%8s %9s %9s %7s %10s %10s %7s\n", "memos", "load", "create", "ratio", "prep.load", "prep.made",
                "ratio");
    // A side that did not run (a filter on the command line) shows as 0.
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
    for (const char *memos : {"1000", "10000", "100000"}) {
        const double load = reporter.Fastest("BM_Load", memos), made = reporter.Fastest("BM_Create", memos);
        const double prepLoad = reporter.Fastest("BM_PrepareLoaded", memos);
        const double prepMade = reporter.Fastest("BM_PrepareCreated", memos);
        if (load <= 0 && made <= 0 && prepLoad <= 0 && prepMade <= 0)
            continue;
        const double k = 1000.0 / std::atof(memos);
        std::printf("%8s %9.3f %9.3f %6.2fx %10.3f %10.3f %6.2fx\n", memos, load * k, made * k, ratio(load, made),
                    prepLoad * k, prepMade * k, ratio(prepLoad, prepMade));
    }
    std::printf("goals: loading at most 1.5x the creation; each column the same per 1,000 memos at every size\n");
    return 0;
}
