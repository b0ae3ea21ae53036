// A script loop of 10 000 and 100 000 executed lines under Run from the designer: the
// designer's line handler with 1 and 100 breakpoints on lines never reached, and with none (Run
// then leaves the script without a handler), against the same script under an empty handler.
#include "bench/support/ratioreporter.h"
#include "designer/core/codeeditor/codebuffer.h"
#include "designer/core/debugger.h"
#include "designer/core/designercore.h"
#include "platform/rtl/reflect/classinfo.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "script/core/qsscript.h"
#include "script/grammar/qsgrammars.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// A debug view whose stop and wait do nothing, so a stop could never block a run.
class NoWindow : public TkvlDebugView {
public:
    void ShowStop(QPoint) override {}
    void Wait() override {}
};

// Line 5 runs once per turn of the loop.
QStringList loopScript(int Lines)
{
    return {"var i, s: Integer;", "begin", "  s := 0;", "  for i := 1 to " + QString::number(Lines) + " do",
            "    s := i + 1;", "end."};
}

struct Fixture {
    TkvlReport report{nullptr};
    TkvlDesignerCore core{nullptr, &report, false};
    TkvlCodeBuffer code;
    NoWindow window;
    TkvlDebugger debugger{core, code, window};
    TqsScript script;

    Fixture(int Lines, int Breakpoints)
    {
        code.SetLines(loopScript(Lines) + QStringList(200, QString()));
        for (int i = 0; i < Breakpoints; ++i)
            code.AddBreakPoint(100 + i, QString());
        script.AddRTTI();
        script.SyntaxType = QStringLiteral("DozovoZozedi");
        script.Lines = loopScript(Lines);
        // A failed compile is only reported on stderr; the benchmark still runs.
        if (!script.Compile())
            std::fprintf(stderr, "compile: %s\n", qPrintable(script.ErrorMsg));
    }
};

// The Fixture is built for each benchmark call, before the timed loop, so compiling is never
// timed.
void run(benchmark::State &state, int Breakpoints, bool Peer)
{
    Fixture f(int(state.range(0)), Breakpoints);
    // The peer is an empty handler called on every line. The designer's handler is installed only
    // when there are breakpoints; with none, the script runs with no handler.
    if (Peer)
        f.script.SetOnRunLine([](TqsScript *, const QString &, const QString &) {});
    else if (Breakpoints > 0) // Run with breakpoints hooks the designer's handler, without none
        f.script.SetOnRunLine([&f](TqsScript *S, const QString &U, const QString &P) { f.debugger.OnRunLine(S, U, P); });
    for (auto _ : state)
        f.script.Execute();
    // Items are executed lines: iterations times the loop count.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DesignerRun0(benchmark::State &state) { run(state, 0, false); }
void BM_DesignerRun1(benchmark::State &state) { run(state, 1, false); }
void BM_DesignerRun100(benchmark::State &state) { run(state, 100, false); }
void BM_EmptyHandler(benchmark::State &state) { run(state, 0, true); }

#define SIZES ->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_DesignerRun0) SIZES;
BENCHMARK(BM_DesignerRun1) SIZES;
BENCHMARK(BM_DesignerRun100) SIZES;
BENCHMARK(BM_EmptyHandler) SIZES;

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QGuiApplication app(argc, argv);
    rtl::RegisterRootClasses();
    kvlInitReportUnit();
    qsRegisterStandardLanguages();
    benchsupport::FastestRunReporter reporter;
    benchsupport::runInterleaved(argc, argv, reporter);
    for (const char *lines : {"10000", "100000"}) {
        const double d0 = reporter.Fastest("BM_DesignerRun0", lines), d1 = reporter.Fastest("BM_DesignerRun1", lines);
        const double d100 = reporter.Fastest("BM_DesignerRun100", lines);
        const double peer = reporter.Fastest("BM_EmptyHandler", lines);
        // ns per line = ms / lines * 1e6. For 10 000 lines at 2 ms: 2 / 10 000 * 1e6 = 200 ns.
        if (peer > 0)
            std::printf("%7s lines: designer 0 bp %.3f ms (%.2fx peer), 1 bp %.3f ms (%.2fx peer), 100 bp %.3f ms "
                        "(%.2fx peer, %.2fx of 1 bp, %.2fx of 0 bp); empty handler %.3f ms; %.1f ns per line\n",
                        lines, d0, d0 / peer, d1, d1 / peer, d100, d100 / peer, d100 / d1, d100 / d0, peer,
                        d100 / std::atof(lines) * 1e6);
    }
    return 0;
}
