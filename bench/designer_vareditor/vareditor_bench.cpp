// The variables editor beside its peer, in one run: a dictionary file of 100, 1,000 and
// 10,000 variables in 10 categories read into the report, and the editor opened (tree
// filled, shown) and closed with OK; the peer reads the same file into a TkvlVariables and
// fills a plain QTreeWidget with the names. Goal: at most 2x, growing linearly.
#include "bench/support/ratioreporter.h"
#include "designer/core/resources/designerstrings.h"
#include "designer/widgets/vareditorform.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "report/resources/kvlresources.h"
#include "report/vars/kvlvariables.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The dictionary file of N variables in 10 categories, written once per size.
QString dictionary(int N)
{
    static std::map<int, QString> files;
    auto it = files.find(N);
    if (it != files.end())
        return it->second;
    TkvlVariables v;
    for (int c = 0; c < 10; ++c) {
        const QString category = QStringLiteral("Categoria%1").arg(c);
        TkvlVariable *cat = v.Add();
        cat->SetName(u' ' + category);
        cat->SetValue(Variant(QString()));
        for (int i = 0; i < N / 10; ++i) {
            TkvlVariable *var = v.Add();
            var->SetName(QStringLiteral("Variabile%1_%2").arg(c).arg(i));
            var->SetValue(Variant(QStringLiteral("<EVENTS.\"IMPORTO\"> * %1").arg(i)));
        }
    }
    const QString name = folder().filePath(QStringLiteral("vars%1.kq3").arg(N));
    v.SaveToFile(name);
    return files[N] = name;
}

void BM_VarEditorOk(benchmark::State &state)
{
    const QString file = dictionary(int(state.range(0)));
    TkvlReport report(nullptr);
    for (auto _ : state) {
        report.Variables().LoadFromFile(file);
        TkvlVarEditorForm f(&report);
        f.show();
        f.done(QDialog::Accepted);
        benchmark::DoNotOptimize(report.Variables().Count());
    }
}

void BM_VariablesTreePeer(benchmark::State &state)
{
    const QString file = dictionary(int(state.range(0)));
    for (auto _ : state) {
        TkvlVariables v;
        v.LoadFromFile(file);
        QTreeWidget tree;
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("Variabili")});
        QTreeWidgetItem *cat = root;
        for (int i = 0; i < v.Count(); ++i) {
            const QString &n = v.Items(i)->Name();
            if (TkvlVariables::IsCategory(n))
                cat = new QTreeWidgetItem(root, {n.mid(1)});
            else
                new QTreeWidgetItem(cat, {n});
        }
        tree.expandAll();
        tree.show();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}

BENCHMARK(BM_VarEditorOk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariablesTreePeer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    // The offscreen platform prints a line each time a dialog's layout sets its minimum size;
    // a real display prints nothing, so the line is not timed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &Message) {
        if (Message != QLatin1String("This plugin does not support propagateSizeHints()"))
            std::fprintf(stderr, "%s\n", qPrintable(Message));
    });
    QApplication app(argc, argv);
    kvlInitReportUnit();
    kvlAddDesignerStrings();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *n : {"100", "1000", "10000"})
        reporter.PrintRatio("BM_VarEditorOk", "BM_VariablesTreePeer", n);
    return 0;
}
