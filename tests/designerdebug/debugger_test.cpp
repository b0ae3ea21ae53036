// The debugger without its window: a report whose script changes a memo, run through the
// designer's core with the stops answered by the test.
#include "app/libinit.h"
#include "designer/core/codeeditor/codebuffer.h"
#include "designer/core/codeeditor/codecompletion.h"
#include "designer/core/debugger.h"
#include "designer/core/designercore.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/stringlist.h"
#include "report/utils/messages.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlobjects.h"
#include "report/memo/kvlmemo.h"
#include "report/seams/kvlfactories.h"
#include "report/pages/kvlreportpage.h"
#include "script/core/qsscript.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Lines 3, 4, 5 and 7 run; line 6 never does.
const QStringList kScript = {
    "var i: Integer;",             // 1
    "begin",                       // 2
    "  Memo1.Text := 'cambiato';", // 3
    "  i := 1;",                   // 4
    "  if i = 2 then",             // 5
    "    i := 3;",                 // 6
    "  i := i + 1;",               // 7
    "end.",                        // 8
};

// Stands in for both the designer window and the debugger's view. The core reads and writes tabs,
// code lines and scroll through the first interface, and the debugger reports stops, watches and
// errors through the second. Each call is recorded in a field so the tests can check what was
// shown.
class FakeView : public TkvlDesignerView, public TkvlDebugView {
public:
    TkvlWorkspace ws;
    // The debugger reads breakpoints, caret and run marks from this buffer. CodeLines and
    // SetCodeLines go to the same buffer, so whatever the core saves or restores is what the
    // debugger runs.
    TkvlCodeBuffer code;
    QStringList tabs;
    // Stays -1 until the core selects a tab; the compile-error test expects 0 afterwards.
    int tab = -1;
    QPoint scroll;

    // Stops met, and what the test does at each (nothing: Run).
    QList<int> stops;
    // Called from Wait with the debugger and the line just stopped at. It may step, toggle a
    // breakpoint, preview or stop; an empty function leaves the resuming to Wait.
    std::function<void(TkvlDebugger &, int Line)> atStop;
    // Set by the fixture right after the debugger is built. Wait dereferences it, so it must be
    // set before any run.
    TkvlDebugger *debugger = nullptr;
    int watchUpdates = 0;
    // Holds "row:column message" from the last ShowError.
    QString error;

    TkvlWorkspace &Workspace() override { return ws; }
    void SetTabs(const QStringList &Captions) override { tabs = Captions; }
    void SetTabIndex(int Index) override { tab = Index; }
    void ShowCodePanel(bool) override {}
    QStringList CodeLines() const override { return code.Lines(); }
    void SetCodeLines(const QStringList &Lines) override { code.SetLines(Lines); }
    void SetLanguage(const QString &) override {}
    QPoint ScrollPosition() const override { return scroll; }
    void SetScrollPosition(QPoint Value) override { scroll = Value; }
    // Answers every save question with IDNO, so no prompt ever waits for a user.
    int AskSave(const QString &) override { return IDNO; }

    // Keeps only the row of the stop, so the tests compare plain script lines such as {3, 4}.
    void ShowStop(QPoint Pos) override { stops << Pos.y(); }
    // Reads stops.back(), so it relies on ShowStop having recorded the stop before the debugger
    // waits.
    void Wait() override
    {
        // The nested loop of the window: here the test's answer, then a Run when the answer
        // left the script stopped.
        if (atStop)
            atStop(*debugger, stops.back());
        // An answer that resumed by stepping, previewing or stopping leaves Stopped false, and no
        // second Run is issued.
        if (debugger->Stopped())
            debugger->Run(TkvlDebugger::rsRun);
    }
    void UpdateWatches() override { ++watchUpdates; }
    void ShowError(QPoint Pos, const QString &Message) override
    {
        // For the compile-error test's broken fourth line this gives a text starting "4:".
        error = QStringLiteral("%1:%2 ").arg(Pos.y()).arg(Pos.x()) + Message;
    }
};

// Builds a report with page Page1 holding Memo1 (text "prima") and the script kScript. A designer
// core is bound to FakeView, and a debugger is built over the view's code buffer.
class Debugging : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        // No preview window: the run happens inside ShowReport and nothing waits for a user.
        savedFactory = kvlPreviewFormFactory;
        kvlPreviewFormFactory = nullptr;
        auto *page = new TkvlReportPage(&report);
        page->SetDefaults();
        page->SetName(QStringLiteral("Page1"));
        memo = new TkvlMemoView(page);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("prima"));
        report.OldStyleProgress = true; // the run happens inside ShowReport
        report.ScriptLanguage = QStringLiteral("DozovoZozedi");
        report.ScriptText().Assign(TStringList(kScript));
        // The core keeps a pointer to report, which is declared earlier and so outlives it.
        core = std::make_unique<TkvlDesignerCore>(nullptr, &report, false);
        report.Designer = core.get();
        core->SetView(&view, false);
        core->Init();
        core->ReloadReport();
        // The debugger runs from this buffer, so the script is placed in it directly as well as in
        // the report.
        view.code.SetLines(kScript);
        debugger = std::make_unique<TkvlDebugger>(*core, view.code, view);
        view.debugger = debugger.get();
    }
    void TearDown() override
    {
        // Cleared before the members are destroyed, so the report no longer refers to the core
        // that goes with them.
        report.Designer = nullptr;
        kvlPreviewFormFactory = savedFactory;
    }
    // Looks Memo1 up by name at each call, so the check sees whichever object the report holds
    // after a run; returns null when there is none.
    TkvlMemoView *memo1() const { return rtl_cast<TkvlMemoView>(report.FindObject(QStringLiteral("Memo1"))); }

    // Declared first, so it is built before and destroyed after every other member.
    ui::FakeServices fakes;
    decltype(kvlPreviewFormFactory) savedFactory = nullptr;
    TkvlReport report{nullptr};
    TkvlMemoView *memo = nullptr;
    FakeView view;
    std::unique_ptr<TkvlDesignerCore> core;
    // Declared last, so it is destroyed first, while the core and the view's buffer it refers to
    // still exist.
    std::unique_ptr<TkvlDebugger> debugger;
};

} // namespace

TEST_F(Debugging, RunWithoutBreakpointsNeverStopsAndStepStopsAtTheFirstLine)
{
    // With no breakpoint the whole script runs inside this call; afterwards the debugger is idle
    // and its hook is gone.
    debugger->Run(TkvlDebugger::rsRun);
    EXPECT_TRUE(view.stops.isEmpty());
    EXPECT_FALSE(debugger->Running());
    EXPECT_FALSE(debugger->HookAttached());

    // Step, Step, then Run: with no breakpoint the rest runs through.
    view.atStop = [](TkvlDebugger &D, int) {
        // Answers each stop with another step while the debugger is Stepping. Once it is not, Wait
        // resumes with rsRun.
        if (D.Stepping())
            D.Run(TkvlDebugger::rsStep);
    };
    debugger->Run(TkvlDebugger::rsStep);
    // Guards the comparison below, which needs at least two recorded stops.
    ASSERT_GE(view.stops.size(), 2);
    EXPECT_EQ(view.stops.mid(0, 2), (QList<int>{3, 4}));
    // The marks are drawn at the first stop: executable lines only.
    EXPECT_TRUE(view.code.RunLine(3));
    EXPECT_TRUE(view.code.RunLine(7));
    EXPECT_FALSE(view.code.RunLine(1));
    EXPECT_TRUE(view.code.RunLine(6)); // a statement, though never reached
    EXPECT_FALSE(debugger->Running());
}

TEST_F(Debugging, ABreakpointSetWhileStoppedTakesEffectAndRunAfterAStepRunStopsOnlyThere)
{
    view.atStop = [](TkvlDebugger &D, int Line) {
        if (Line == 3)
            D.ToggleBreakpoint(); // the caret is on line 7 meanwhile
    };
    view.code.SetPos(1, 7);
    debugger->Run(TkvlDebugger::rsStep);
    // The first stop is at 3 (stepping); Run from there stops at the new breakpoint only.
    EXPECT_EQ(view.stops, (QList<int>{3, 7}));

    view.stops.clear();
    view.atStop = nullptr;
    // A second plain run shows that the breakpoint set during the earlier run is still there and
    // that nothing stops at 3 any more.
    debugger->Run(TkvlDebugger::rsRun);
    EXPECT_EQ(view.stops, (QList<int>{7}));
}

TEST_F(Debugging, RunToCursorOnADeadLineLeavesNoMark)
{
    view.code.SetPos(1, 6);
    debugger->RunToCursor();
    EXPECT_TRUE(view.stops.isEmpty());
    EXPECT_TRUE(view.code.BreakPoints().empty());

    // On a live line it stops once and the mark is gone at once.
    view.code.SetPos(1, 4);
    // The run-to-cursor mark is already removed while the stop is shown.
    view.atStop = [this](TkvlDebugger &, int) { EXPECT_FALSE(view.code.IsBreakPoint(4)); };
    debugger->RunToCursor();
    EXPECT_EQ(view.stops, (QList<int>{4}));
}

TEST_F(Debugging, PreviewWhileStoppedResumesAndStopEndsTheRun)
{
    int previews = 0;
    view.atStop = [&](TkvlDebugger &D, int) {
        ++previews;
        // Preview resumes the run, so inside the answer the debugger is running but not stopped,
        // and Wait adds no Run of its own.
        D.Preview();
        EXPECT_FALSE(D.Stopped());
        EXPECT_TRUE(D.Running());
    };
    view.code.AddBreakPoint(3, QString());
    view.code.AddBreakPoint(7, QString());
    debugger->Run(TkvlDebugger::rsRun);
    EXPECT_EQ(view.stops, (QList<int>{3, 7}));
    EXPECT_EQ(previews, 2);

    view.stops.clear();
    // Stopping at the first breakpoint ends the run: only 3 is met and 7 never is. The report is
    // not left terminated.
    view.atStop = [](TkvlDebugger &D, int) { D.Stop(); };
    debugger->Run(TkvlDebugger::rsRun);
    EXPECT_EQ(view.stops, (QList<int>{3}));
    EXPECT_FALSE(debugger->Running());
    EXPECT_FALSE(report.Terminated);
}

TEST_F(Debugging, TheReportComesBackAsBeforeAndTheTypedScriptStays)
{
    // No undo step may be added by a debug run.
    const int depth = core->UndoBuffer()->UndoCount();
    // Typed since the last snapshot: one more line the run must not lose.
    QStringList typed = kScript;
    typed.insert(7, QStringLiteral("  i := i + 2;"));
    view.code.SetLines(typed);
    QString seen;
    view.code.AddBreakPoint(8, QString());
    // While stopped, the memo shows the script's assignment. After the run the memo, the typed
    // buffer, the report's script and the undo depth are all checked against their earlier values.
    view.atStop = [&](TkvlDebugger &, int) { seen = memo1()->Text(); };
    debugger->Run(TkvlDebugger::rsRun);
    EXPECT_EQ(seen.trimmed(), QStringLiteral("cambiato"));
    ASSERT_TRUE(memo1());
    EXPECT_EQ(memo1()->Text().trimmed(), QStringLiteral("prima"));
    EXPECT_EQ(view.code.Lines(), typed);
    EXPECT_EQ(report.ScriptText().toQStringList(), typed);
    EXPECT_EQ(core->UndoBuffer()->UndoCount(), depth);
}

TEST_F(Debugging, ACompileErrorOpensNoPreviewAndShowsItsLine)
{
    QStringList bad = kScript;
    // Index 3 is the fourth line ("  i := 1;"), so the error must be reported on row 4.
    bad[3] = QStringLiteral("  i := ;");
    view.code.SetLines(bad);
    debugger->Run(TkvlDebugger::rsStep);
    EXPECT_TRUE(view.stops.isEmpty());
    EXPECT_TRUE(view.error.startsWith(QStringLiteral("4:"))) << view.error.toStdString();
    EXPECT_EQ(view.tab, 0);
}

TEST_F(Debugging, WatchTextsWhileStoppedAndWithoutARun)
{
    struct Case {
        const char *expression, *text;
    };
    const Case cases[] = {
        {"i = 1", "True"}, {"i = 2", "False"}, {"'abc'", "'abc'"}, {"Null", "Null"}, {"i + 41", "42"},
    };
    QStringList seen;
    QString error;
    int errorsBefore = -1, errorsAfter = -1;
    view.code.AddBreakPoint(5, QString());
    for (const Case &c : cases)
        debugger->Watches.push_back({QString::fromLatin1(c.expression), true});
    // An unknown name adds one more line, so the list holds one entry more than the cases.
    debugger->Watches.push_back({QStringLiteral("NoSuchName"), true});
    view.atStop = [&](TkvlDebugger &D, int) {
        seen = D.WatchLines();
        errorsBefore = report.Errors().Count();
        D.UpdateWatches();
        errorsAfter = report.Errors().Count();
        // Evaluating the unknown name gives a non-empty text that is not "not accessible".
        // Refreshing the watches must not add to the report's errors.
        error = kvlCalcWatch(report.Script(), true, QStringLiteral("NoSuchName"));
    };
    debugger->Run(TkvlDebugger::rsRun);
    ASSERT_EQ(seen.size(), int(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(seen[int(i)], QString::fromLatin1(cases[i].expression) + ": " + cases[i].text);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("not accessible"));
    EXPECT_EQ(errorsAfter, errorsBefore);

    // No run: not accessible; restored watches come back disabled.
    EXPECT_EQ(debugger->WatchLines().front(), QStringLiteral("i = 1: not accessible"));
    // Watches restored from texts come back disabled, while their texts are kept in the same
    // order.
    debugger->SetWatchTexts({"i", "Memo1.Text"});
    EXPECT_EQ(debugger->WatchLines(), (QStringList{"i: disabled", "Memo1.Text: disabled"}));
    EXPECT_EQ(debugger->WatchTexts(), (QStringList{"i", "Memo1.Text"}));
}

TEST_F(Debugging, CompletionLists)
{
    ASSERT_TRUE(report.PrepareScript());
    TStringList list;
    // An empty prefix lists the report's objects as "Name : Type".
    kvlCodeCompletion(report, QString(), list);
    EXPECT_TRUE(list.toQStringList().contains(QStringLiteral("Memo1 : TkvlMemoView"))) << list.toQStringList().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(list.toQStringList().contains(QStringLiteral("Page1 : TkvlReportPage")));

    // The list still held the objects from the call above, so a count of 0 also shows the call
    // empties it first.
    kvlCodeCompletion(report, QStringLiteral("Nessuno"), list);
    EXPECT_EQ(list.Count(), 0);

    // A member's declared type leads on: the engine options' members.
    TStringList reportList, optionsList, engineList;
    kvlCodeCompletion(report, QStringLiteral("report"), reportList);
    // Spaces around the dot, and the lower case "report" above, still resolve to the members.
    kvlCodeCompletion(report, QStringLiteral("Report . EngineOptions"), optionsList);
    kvlCodeCompletion(report, QStringLiteral("Engine"), engineList);
    // Finds an exact entry and returns the kind stored in its object slot, or -1 when the entry is
    // absent.
    const auto kindOf = [](const TStringList &L, const QString &Text) {
        const int i = L.toQStringList().indexOf(Text);
        return i < 0 ? -1 : int(intptr_t(L.Objects(i)));
    };
    EXPECT_EQ(kindOf(optionsList, QStringLiteral("DestroyForms: Boolean")), int(ckProperty));
    EXPECT_EQ(kindOf(reportList, QStringLiteral("DestroyForms: Boolean")), -1);
    EXPECT_GT(reportList.Count(), 0);
    const QStringList engine = engineList.toQStringList();
    EXPECT_TRUE(std::any_of(engine.begin(), engine.end(), [](const QString &t) { return t.startsWith(QLatin1String("AddAnchor(")); }))
        << engine.join(QLatin1Char('|')).toStdString();
    // Each list is sorted case-insensitively and shows bare "name: type" texts without declaration
    // keywords.
    for (TStringList *l : {&reportList, &optionsList, &engineList}) {
        const QStringList texts = l->toQStringList();
        QStringList sorted = texts;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(texts, sorted);
        for (const QString &t : texts)
            EXPECT_FALSE(t.startsWith(QLatin1String("property ")) || t.startsWith(QLatin1String("function ")) ||
                         t.startsWith(QLatin1String("procedure ")) || t.startsWith(QLatin1String("index property")))
                << t.toStdString();
    }
    // A member that is not there ends the chain.
    kvlCodeCompletion(report, QStringLiteral("Report.Nessuno"), optionsList);
    // optionsList had entries from before, so 0 again shows the list is replaced.
    EXPECT_EQ(optionsList.Count(), 0);
}
