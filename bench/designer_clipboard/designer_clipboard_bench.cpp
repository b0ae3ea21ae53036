// The designer's clipboard against the serializer's own element text of the same objects:
// Copy of 10, 100 and 1000 memos in bands against WriteComponentStr of each, Paste against
// ReadComponentStr of each element. The report tree window built for 100, 1000 and 10 000
// objects against a QStandardItemModel filled with the same names in one pass. Each run five
// times, the fastest counting; the ratios are printed at the end.
#include "tests/nulldesigner.h"
#include "bench/support/ratioreporter.h"
#include "designer/core/clipboard.h"
#include "designer/widgets/reporttree.h"
#include "platform/rtl/reflect/classinfo.h"
#include "report/bands/kvlband.h"
#include "report/document/kvlreport.h"
#include "report/document/kvlreportunit.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/seams/kvldesigner.h"
#include "report/serial/xmlserializer.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// A designer for the benchmark: it takes every other behaviour from TNullDesigner and returns each
// expression it is asked to insert unchanged.
class BenchDesigner final : public TNullDesigner {
public:
    explicit BenchDesigner(TkvlReport *r) : TNullDesigner(nullptr, r, false) {}
    QString InsertExpression(const QString &e) override { return e; }
};

// N memos on bands of 20, all selected; a second report to paste into.
struct Fixture {
    // The source report: the page, the bands and the memos built in the constructor all hang below
    // it, and it is declared before designer so that designer gets an object that already exists.
    TkvlReport report{nullptr};
    TkvlReportPage *page;
    BenchDesigner designer{&report};
    // The paste target is a second report with its own empty page and designer. Paste runs never
    // touch the source objects, so the copied text stays the same on every run.
    TkvlReport target{nullptr};
    TkvlReportPage *targetPage;
    BenchDesigner targetDesigner{&target};
    // Holds the bands and memos in creation order, with each band placed just before its own
    // memos. For 10 memos that is 1 band and 10 memos, 11 entries; for 100 it is 105; for 1000 it
    // is 1050.
    std::vector<TkvlComponent *> objects;

    explicit Fixture(int memos)
    {
        page = new TkvlReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        TkvlBand *band = nullptr;
        for (int i = 0; i < memos; ++i) {
            // A new band opens every 20 memos. Band k sits at top 20 + (k-1)*30, so the first is
            // at 20 and the second at 50. The 20th memo of a band sits at left 10 + 19*34 = 656,
            // so with its width of 32 it ends at 688, inside the band's 700.
            if (i % 20 == 0) {
                band = new TkvlMasterData(page);
                band->SetName(QStringLiteral("MasterData%1").arg(i / 20 + 1));
                band->SetBounds(0, 20 + (i / 20) * 30, 700, 25);
                // The band is pushed before its memos. BM_ReadComponentStr depends on this,
                // because it sets each memo's parent to the last band it read.
                objects.push_back(band);
            }
            auto *m = new TkvlMemoView(band);
            m->SetName(QStringLiteral("Memo%1").arg(i + 1));
            m->SetBounds(10 + (i % 20) * 34, 0, 32, 18);
            m->SetText(QStringLiteral("[EVENTS.\"TITOLO\"] %1").arg(i));
            objects.push_back(m);
        }
        designer.SetPage(page);
        // Every band and memo is selected, so CopyText copies the same objects whose element text
        // the peer writes.
        designer.SelectedObjects = objects;
        targetPage = new TkvlReportPage(&target);
        targetPage->SetName(QStringLiteral("Page1"));
        targetDesigner.SetPage(targetPage);
    }
};

// Keeps one Fixture per size, built on first use and kept for the whole process. Repetitions and
// interleaved runs therefore share it, and no run ever times its construction.
Fixture &fixture(int memos)
{
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto &f = all[memos];
    if (!f)
        f = std::make_unique<Fixture>(memos);
    return *f;
}

void BM_Copy(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    TkvlClipboard cb(&f.designer);
    for (auto _ : state)
        benchmark::DoNotOptimize(cb.CopyText());
}

void BM_WriteComponentStr(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        TkvlXMLSerializer s;
        QString out;
        for (TkvlComponent *c : f.objects)
            out += u'<' + s.WriteComponentStr(c) + QStringLiteral("/>");
        benchmark::DoNotOptimize(out);
    }
}

// Empties the target page and the target designer's object and selection lists, so that every
// paste starts from the same empty target.
void clearTarget(Fixture &f)
{
    f.targetPage->Clear();
    f.targetDesigner.Objects.clear();
    f.targetDesigner.SelectedObjects.clear();
}

void BM_Paste(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    // The text is copied once, outside the timing, so only PasteText is measured.
    const QString text = TkvlClipboard(&f.designer).CopyText();
    TkvlClipboard cb(&f.targetDesigner);
    for (auto _ : state) {
        cb.PasteText(text);
        state.PauseTiming();
        clearTarget(f);
        state.ResumeTiming();
    }
}

// The serializer reading the same elements and placing them as the paste does.
void BM_ReadComponentStr(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    std::vector<QString> elements;
    {
        TkvlXMLSerializer s;
        for (TkvlComponent *c : f.objects)
            elements.push_back(s.WriteComponentStr(c));
    }
    for (auto _ : state) {
        TkvlXMLSerializer s;
        TkvlComponent *band = nullptr;
        // The first element is always a band (i = 0 opens one), so band is set before the first
        // memo is read.
        for (const QString &e : elements) {
            auto *obj = static_cast<TkvlComponent *>(s.ReadComponentStr(&f.target, e));
            if (obj->Is<TkvlBand>())
                (band = obj)->SetParent(f.targetPage);
            else
                obj->SetParent(band);
        }
        state.PauseTiming();
        clearTarget(f);
        state.ResumeTiming();
    }
}

// A report of N objects (memos on bands of 20) in a tree window.
struct TreeFixture {
    Fixture objects;
    QWidget owner;
    TkvlReportTreeForm form{&owner, &objects.designer};
    // n - n/21 memos give about n objects in all once the bands are counted. For 100: 96 memos and
    // 5 bands, 101 objects. For 10 000: 9524 memos and 477 bands, 10 001 objects.
    explicit TreeFixture(int n) : objects(n - n / 21) {}
};

TreeFixture &treeFixture(int n)
{
    static std::map<int, std::unique_ptr<TreeFixture>> all;
    auto &f = all[n];
    if (!f)
        f = std::make_unique<TreeFixture>(n);
    return *f;
}

void BM_ReportTree(benchmark::State &state)
{
    TreeFixture &f = treeFixture(int(state.range(0)));
    // The Fixture constructor selected every object; the selection is cleared here, before the
    // timed loop.
    f.objects.designer.SelectedObjects.clear();
    for (auto _ : state)
        f.form.UpdateItems();
}

void BM_StandardItemModel(benchmark::State &state)
{
    TreeFixture &f = treeFixture(int(state.range(0)));
    QTreeView view;
    for (auto _ : state) {
        QStandardItemModel model;
        // Maps each component to its item so that a child can find its parent's row; the report
        // itself maps to the root.
        std::map<const TkvlComponent *, QStandardItem *> items;
        auto *root = new QStandardItem(QStringLiteral("Report"));
        model.appendRow(root);
        items[&f.objects.report] = root;
        // items[c->Parent()] must already hold the parent's item, so this needs GetAllObjects to
        // list each parent before its children.
        for (TkvlComponent *c : f.objects.report.GetAllObjects()) {
            auto *item = new QStandardItem(c->Name());
            items[c] = item;
            items[c->Parent()]->appendRow(item);
        }
        view.setModel(&model);
        // expandAll makes the view lay out every row, so the peer pays for a full view, as the
        // tree window does.
        view.expandAll();
        // Detaches the view before model, a local, is destroyed at the end of the iteration.
        view.setModel(nullptr);
    }
}

BENCHMARK(BM_Copy)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteComponentStr)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadComponentStr)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTree)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardItemModel)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::useOffscreenAndProjectFonts(LIRRA_SOURCE_ROOT);
    QApplication app(argc, argv);
    // The classes are registered before any benchmark runs, because fixtures are built lazily
    // inside the runs.
    rtl::RegisterRootClasses();
    kvlInitReportUnit();
    benchsupport::FastestRunReporter reporter;
    benchsupport::runInterleaved(argc, argv, reporter);
    for (const char *memos : {"10", "100", "1000"}) {
        const double copy = reporter.Fastest("BM_Copy", memos), write = reporter.Fastest("BM_WriteComponentStr", memos);
        const double paste = reporter.Fastest("BM_Paste", memos), read = reporter.Fastest("BM_ReadComponentStr", memos);
        // A size is printed only when both peer times are positive, which keeps the divisions off
        // zero.
        if (write > 0 && read > 0)
            std::printf("%5s memos: Copy %.3f ms / write %.3f ms = %.2fx; Paste %.3f ms / read %.3f ms = %.2fx\n", memos,
                        copy, write, copy / write, paste, read, paste / read);
    }
    for (const char *objects : {"100", "1000", "10000"}) {
        const double tree = reporter.Fastest("BM_ReportTree", objects), peer = reporter.Fastest("BM_StandardItemModel", objects);
        if (peer > 0)
            std::printf("%5s objects: report tree %.3f ms / item model %.3f ms = %.2fx\n", objects, tree, peer,
                        tree / peer);
    }
    return 0;
}
