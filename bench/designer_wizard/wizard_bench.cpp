// The standard wizard's Finish and the connection store beside their floors and peers, in one
// run:
//   Finish on record sources of 10, 100 and 1,000 fields with two groups, beside the same
//   bands and memos made by their constructors and setters alone (goal: at most 3x);
//   the connection store written with 10, 100 and 1,000 connections (half system, half user),
//   beside TIniFile writing the same values into two files (goal: at most 2x).
// Both should grow linearly. The ratios are printed at the end.
#include "bench/support/ratioreporter.h"
#include "designer/core/connstore.h"
#include "designer/core/stdwizard.h"
#include "platform/rtl/inifile.h"
#include "platform/rtl/stringlist.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldbdataset.h"
#include "report/data/kvldatasetlist.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "report/memo/kvlmemo.h"
#include "report/options/kvloptions.h"
#include "report/options/kvlregistry.h"
#include "report/pages/kvlreportpage.h"
#include "report/styles/kvlstyles.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A record source of N fields, each 12 characters wide on display.
class Source : public TkvlCustomDBDataSet {
public:
    explicit Source(int N) : TkvlCustomDBDataSet(nullptr)
    {
        SetUserName(QStringLiteral("EVENTS"));
        for (int i = 0; i < N; ++i)
            FNames << QStringLiteral("CAMPO%1").arg(i);
    }
    // Clears List before adding, so a second call on the same list gives the names again rather
    // than doubling them; names come in FNames order, CAMPO0 first.
    void GetFieldList(TStringList &List) override
    {
        List.Clear();
        for (const QString &n : FNames)
            List.Add(n);
    }
    // Every field reports the same display width, 12, whatever the name.
    int GetDisplayWidth(const QString &) override { return 12; }
    QStringList FNames;
};

// Bundles one source, a style sheet and the choice that points into both; choice.DataSet holds the
// address of source, so the choice is only usable while this Wizard lives.
struct Wizard {
    explicit Wizard(int N) : source(N)
    {
        kvlLoadWizardStyleSheet(sheet, QString());
        choice.DataSet = &source;
        // The first two field names become the groups and the rest the fields, so N = 10 gives
        // groups CAMPO0 and CAMPO1 and eight fields CAMPO2 to CAMPO9.
        choice.Groups = source.FNames.mid(0, 2);
        choice.Fields = source.FNames.mid(2);
        // The choice takes item 0 of the sheet loaded above.
        choice.Styles = sheet.Items(0);
    }
    Source source;
    TkvlStyleSheet sheet;
    TkvlStdWizardChoice choice;
};

void BM_WizardFinish(benchmark::State &state)
{
    Wizard w(int(state.range(0)));
    TkvlReport report(nullptr);
    // Each iteration rebuilds the report as empty before Finish runs, so objects from the previous
    // iteration do not pile up and every iteration measures the same work.
    for (auto _ : state) {
        kvlMakeEmptyReport(nullptr, report, false);
        kvlStdWizardFinish(nullptr, report, w.choice);
        benchmark::DoNotOptimize(report.ObjectCount());
    }
    // Empties the report's data set list before report and w go out of scope, as the floor does
    // after adding &w.source itself.
    report.DataSets()->Clear();
}

// The same bands and memos, placed where Finish places them, by constructors and setters.
void BM_BandsAndMemosFloor(benchmark::State &state)
{
    Wizard w(int(state.range(0)));
    const TkvlStdWizardChoice &c = w.choice;
    TkvlReport report(nullptr);
    int names = 0;
    // Bands and memos share one counter, so names run Band1, Memo2, Band3 and so on with no
    // duplicates within a report.
    auto memo = [&](TkvlComponent *Parent, double X, double Y, double W, double H) {
        auto *m = new TkvlMemoView(Parent);
        m->SetName(QStringLiteral("Memo%1").arg(++names));
        m->SetBounds(X, Y, W, H);
        return m;
    };
    auto band = [&](TkvlBand *B, double Y, double H) {
        B->SetName(QStringLiteral("Band%1").arg(++names));
        B->SetBounds(0, Y, 718, H);
        return B;
    };
    for (auto _ : state) {
        // Restarting the counter gives every iteration the same names as the first.
        names = 0;
        kvlMakeEmptyReport(nullptr, report, false);
        // Clearing before Add leaves exactly one entry, w.source, each iteration.
        report.DataSets()->Clear();
        report.DataSets()->Add(&w.source);
        auto *page = rtl_cast<TkvlReportPage>(report.Object(1));
        auto *title = band(new TkvlReportTitle(page), 0, 26);
        memo(title, 0, 0, 718, 22)->SetText(QStringLiteral("Report"));
        auto *header = band(new TkvlPageHeader(page), 30, 26);
        memo(header, 0, 0, 718, 26)->SetStyle(kvlwizstyle::HeaderLine);
        // Header captions go ten to a row, 70 wide and 22 high: field index 23 sits at x = 3 * 70
        // = 210 and y = 2 * 22 = 44.
        for (qsizetype i = 0; i < c.Fields.size(); ++i) {
            auto *m = memo(header, double(i % 10) * 70, double(i / 10) * 22, 70, 22);
            m->SetText(c.Fields[i]);
            m->SetStyle(kvlwizstyle::Header);
        }
        // One group header per group, each with a condition such as EVENTS."CAMPO0" and a memo
        // bound to that field.
        for (const QString &g : c.Groups) {
            auto *b = rtl_cast<TkvlGroupHeader>(band(new TkvlGroupHeader(page), 100, 26));
            b->Condition = QStringLiteral("EVENTS.\"") + g + QLatin1Char('"');
            auto *m = memo(b, 0, 0, 718, 22);
            m->SetDataSet(c.DataSet);
            m->DataField = g;
            m->SetStyle(kvlwizstyle::GroupHeader);
        }
        auto *data = rtl_cast<TkvlMasterData>(band(new TkvlMasterData(page), 200, 19));
        data->SetDataSet(c.DataSet);
        // The data memos use the same ten-column grid with rows 19 high, matching the band's
        // height.
        for (qsizetype i = 0; i < c.Fields.size(); ++i) {
            auto *m = memo(data, double(i % 10) * 70, double(i / 10) * 19, 70, 19);
            m->SetDataSet(c.DataSet);
            m->DataField = c.Fields[i];
            m->SetStyle(kvlwizstyle::Data);
        }
        // Two empty footers, one per group, at y 1000 and 970.
        for (int i = 0; i < 2; ++i)
            band(new TkvlGroupFooter(page), 1000 - 30 * i, 0);
        auto *footer = band(new TkvlPageFooter(page), 1000, 26);
        memo(footer, 0, 0, 718, 26);
        memo(footer, 0, 1, 60, 22)->SetText(QStringLiteral("[Date] [Time]"));
        memo(footer, 100, 1, 75, 22)->SetText(QStringLiteral("Page [Page#]"));
        report.SetStyles(c.Styles);
        benchmark::DoNotOptimize(report.ObjectCount());
    }
    report.DataSets()->Clear();
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::vector<TkvlConnection> connections(int N)
{
    std::vector<TkvlConnection> out;
    // Odd indexes are user connections and even ones are system, so N = 10 gives five of each.
    for (int i = 0; i < N; ++i)
        out.push_back({QStringLiteral("Connessione%1").arg(i),
                       QStringLiteral("Provider=Firebird;Database=/srv/calendario/eventi%1.fdb;User=SYSDBA").arg(i),
                       i % 2 == 1});
    return out;
}

void BM_ConnStoreWrite(benchmark::State &state)
{
    // Both registry roots point into the temporary folder, so the store writes its two halves
    // there; this runs once per benchmark run, outside the timed loop.
    kvlSetRegistryRootFolder(TkvlRegistryRoot::LocalMachine, folder().filePath(QStringLiteral("machine")));
    kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, folder().filePath(QStringLiteral("user")));
    const std::vector<TkvlConnection> list = connections(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kvlWriteConnections(list).size());
}

void BM_IniFilePeer(benchmark::State &state)
{
    const std::vector<TkvlConnection> list = connections(int(state.range(0)));
    // The peer writes under the same section name the store uses.
    const QString section = QString::fromLatin1(kvlConnectionsKey);
    const QString files[2] = {folder().filePath(QStringLiteral("peer-machine.ini")),
                              folder().filePath(QStringLiteral("peer-user.ini"))};
    for (auto _ : state)
        for (int user = 0; user < 2; ++user) {
            // A fresh TIniFile per file per iteration, with its section erased first, so each
            // write starts from an empty section instead of adding to the last one.
            TIniFile ini(files[user]);
            ini.EraseSection(section);
            for (const TkvlConnection &c : list)
                if (c.User == (user == 1))
                    ini.WriteString(section, c.Name, c.ConnString);
            // Writing the file to disk is inside the timed loop, as the store's write is.
            benchmark::DoNotOptimize(ini.UpdateFile());
        }
}

BENCHMARK(BM_WizardFinish)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandsAndMemosFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnStoreWrite)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFilePeer)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    // The application object exists before any report or font work begins.
    QGuiApplication app(argc, argv);
    kvlInitReportUnit();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each ratio divides ours by the floor or peer at the same size, matched by the argument text.
    for (const char *n : {"10", "100", "1000"})
        reporter.PrintRatio("BM_WizardFinish", "BM_BandsAndMemosFloor", n);
    for (const char *n : {"10", "100", "1000"})
        reporter.PrintRatio("BM_ConnStoreWrite", "BM_IniFilePeer", n);
    // Clears both redirected roots once the runs are over, undoing the settings made in
    // BM_ConnStoreWrite.
    kvlSetRegistryRootFolder(TkvlRegistryRoot::LocalMachine, QString());
    kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, QString());
    return 0;
}
