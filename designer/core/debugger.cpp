/*
 * Drives script debugging from the designer: running the report with preview, stopping at
 * breakpoints or after each line, and working out watch values and code-completion lists. Run sets
 * the running state and whether the line hook is attached, then calls Preview; Preview runs the
 * report under an undo snapshot that is restored afterwards. During the run, the script calls
 * OnRunLine on each executed line while the hook is attached. OnRunLine decides whether to stop,
 * shows the stop and waits in the view until Run or Stop releases it. The breakpoint table is
 * cached and rebuilt only when the code buffer reports a change in its marks.
 */
#include "designer/core/debugger.h"

#include "designer/core/codeeditor/codebuffer.h"
#include "designer/core/codeeditor/codecompletion.h"
#include "designer/core/designercore.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/document/kvlreport.h"
#include "report/options/kvloptions.h"
#include "report/seams/kvlengine.h"
#include "report/seams/kvlfactories.h"
#include "report/seams/kvlpreviewpages.h"
#include "report/utils/textutils.h"
#include "report/vars/kvlvariables.h"
#include "script/catalogue/qscatalogue.h"
#include "script/core/qsscript.h"
#include "script/tools/qstools.h"
#include "script/xml/qsxml.h"

#include <algorithm>

// ---- watches -------------------------------------------------------------------------------------

QString kvlWatchValueText(const Variant &Value)
{
    // Booleans print as True or False, string kinds in single quotes and Null as Null; any other
    // type uses the variant's own text conversion.
    switch (Value.type()) {
    case varBoolean:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case varOleStr:
    case varString:
    case varUString:
        return QLatin1Char('\'') + Value.toString() + QLatin1Char('\'');
    case varNull:
        return QStringLiteral("Null");
    default:
        break;
    }
    try {
        return Value.toString();
    } catch (const std::exception &) {
        return QString(); // arrays and objects have no text
    }
}

QString kvlCalcWatch(TqsScript *Script, bool Running, const QString &Expression)
{
    // Nothing is evaluated outside a run, so the watch window shows "not accessible" rather than a
    // stale value.
    if (!Script || !Running)
        return QStringLiteral("not accessible");
    try {
        // An evaluation failure is shown in place of the value, using the exception's message.
        return kvlWatchValueText(Script->Evaluate(Expression));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QString kvlWatchLine(TqsScript *Script, bool Running, const TkvlWatch &Watch)
{
    if (!Watch.Enabled)
        return Watch.Expression + QStringLiteral(": disabled");
    return Watch.Expression + QStringLiteral(": ") + kvlCalcWatch(Script, Running, Watch.Expression);
}

// Error entries that Body adds to the report are removed again, so evaluating watches leaves the
// report's error list as it found it.
void kvlKeepErrors(TkvlReport &Report, const std::function<void()> &Body)
{
    const int count = Report.Errors().Count();
    struct Trim {
        TkvlReport &r;
        int n;
        // Runs in a destructor, so the added errors are trimmed even when Body throws.
        ~Trim()
        {
            for (int i = r.Errors().Count() - 1; i >= n; --i)
                r.Errors().Delete(i);
        }
    } trim{Report, count};
    Body();
}

// ---- completion ----------------------------------------------------------------------------------

namespace {

struct Prefix {
    QLatin1StringView Text;
    TkvlCompletionKind Kind;
};
// "index property" before "property": the longer one first. The blank goes with the prefix.
constexpr Prefix kPrefixes[] = {
    {QLatin1StringView("index property "), ckProperty},
    {QLatin1StringView("property "), ckProperty},
    {QLatin1StringView("procedure "), ckProcedure},
    {QLatin1StringView("function "), ckFunction},
};

// Report, Engine and Outline are names reachable from the script but are not found by FindObject;
// they are matched case-insensitively before falling back to the report's objects.
TPersistent *startObject(TkvlReport &Report, const QString &Name)
{
    if (Name.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0)
        return &Report;
    if (Name.compare(QLatin1String("Engine"), Qt::CaseInsensitive) == 0)
        return Report.Engine();
    if (Name.compare(QLatin1String("Outline"), Qt::CaseInsensitive) == 0)
        return Report.PreviewPages() ? Report.PreviewPages()->Outline.get() : nullptr;
    return Report.FindObject(Name);
}

} // namespace

// Builds List as member names, each carrying its completion kind in the object slot, for a dotted
// path such as "Report.Engine". An empty path instead lists every object as "Name : Class".
void kvlCodeCompletion(TkvlReport &Report, const QString &Name, TStringList &List)
{
    List.Clear();
    QStringList parts;
    kvlSetCommaText(Name, parts, QLatin1Char('.'));
    if (parts.isEmpty()) {
        for (TkvlComponent *c : Report.AllObjects())
            List.Add(c->Name() + QStringLiteral(" : ") + c->ClassName());
        return;
    }
    for (QString &p : parts)
        p = p.trimmed();
    TqsScript *script = Report.Script();
    if (!script)
        return;
    TPersistent *start = startObject(Report, parts.front());
    QString className = start ? start->ClassName() : QString();
    // Before the first run there is no engine: its members are those of its class.
    if (!start && parts.front().compare(QLatin1String("Engine"), Qt::CaseInsensitive) == 0)
        className = TkvlCustomEngine::StaticClass()->name();
    TqsClassVariable *cls = nullptr;
    // For "Report.Engine" the loop starts at the Report class, at i = 0 looks up the member Engine
    // and takes its type name, and at i = 1 finds that class and stops. Any unknown class or
    // member along the path leaves List empty.
    for (qsizetype i = 0;; ++i) {
        if (className.isEmpty())
            return;
        cls = script->FindClass(className);
        if (!cls)
            return;
        if (i + 1 >= parts.size())
            break;
        TqsCustomVariable *member = cls->Find(parts[i + 1]);
        className = member ? member->TypeName() : QString();
    }

    TqsXMLItem scratch;
    GenerateMembers(cls->FProgram, cls->FClassRef, &scratch);
    TStringList sorted;
    // Sorted with duplicates ignored, so a member declared several times in a class chain appears
    // once.
    sorted.SetSorted(true);
    sorted.SetDuplicates(dupIgnore);
    for (int i = 0; i < scratch.Count(); ++i) {
        QString text = scratch.Items(i)->Prop(QStringLiteral("text"));
        TkvlCompletionKind kind = ckVariable;
        // The declaration keyword is stripped from the shown text and becomes the entry's kind;
        // text with no keyword is a variable.
        for (const Prefix &p : kPrefixes)
            if (text.startsWith(p.Text)) {
                text.remove(0, p.Text.size());
                kind = p.Kind;
                break;
            }
        sorted.AddObject(text, reinterpret_cast<void *>(intptr_t(kind)));
    }
    List.Assign(sorted);
}

// ---- the debugger --------------------------------------------------------------------------------

namespace {

// The line of a "line:column" position, -1 when it has none.
int lineOf(const QString &Pos)
{
    // "12:5" gives 12. A position with no digits before the colon, such as ":5", or with no colon,
    // such as "12", gives -1.
    const char16_t *p = reinterpret_cast<const char16_t *>(Pos.constData());
    const char16_t *end = p + Pos.size(), *first = p;
    int line = 0;
    for (; p != end && unsigned(*p - u'0') <= 9u; ++p)
        line = line * 10 + int(*p - u'0');
    return p != first && p != end && *p == u':' ? line : -1;
}

} // namespace

TkvlDebugger::TkvlDebugger(TkvlDesignerCore &Core, TkvlCodeBuffer &Code, TkvlDebugView &View)
    : FCore(Core), FCode(Code), FView(View)
{
    // Chains onto whatever handler the code buffer already had: it is moved into the new handler
    // and still runs after the breakpoint table is marked stale.
    FCode.OnMarksChanged = [this, repaint = std::move(FCode.OnMarksChanged)] {
        FBreaksDirty = true;
        if (repaint)
            repaint();
    };
}

bool TkvlDebugger::isBreakLine(int Line)
{
    const auto &list = FCode.BreakPoints();
    // Rebuilt when the marks changed or when the breakpoint count differs; the result is a flag
    // vector indexed by line, sized up to the highest breakpoint line.
    if (FBreaksDirty || list.size() != FBreakCount) {
        FBreaksDirty = false;
        FBreakCount = list.size();
        FBreakLines.clear();
        for (const TkvlCodeBuffer::BreakPoint &b : list)
            if (b.Line >= 0) {
                if (size_t(b.Line) >= FBreakLines.size())
                    FBreakLines.resize(size_t(b.Line) + 1, 0);
                FBreakLines[size_t(b.Line)] = 1;
            }
    }
    return Line >= 0 && size_t(Line) < FBreakLines.size() && FBreakLines[size_t(Line)];
}

// Leaves no handler pointing to a destroyed debugger.
TkvlDebugger::~TkvlDebugger() { attachHook(false); }

TqsScript *TkvlDebugger::script() const { return FCore.Report() ? FCore.Report()->Script() : nullptr; }

void TkvlDebugger::attachHook(bool On)
{
    TqsScript *s = script();
    // Does nothing without a script or when the hook is already in the requested state.
    if (!s || On == FHooked)
        return;
    FHooked = On;
    if (On)
        s->SetOnRunLine([this](TqsScript *Sender, const QString &Unit, const QString &Pos) { OnRunLine(Sender, Unit, Pos); });
    else
        s->SetOnRunLine({});
}

void TkvlDebugger::Preview()
{
    TkvlReport *r = FCore.Report();
    if (!r)
        return;
    // Commits any pending inspector edit so the run uses the current property values.
    if (TkvlDesignerView *v = FCore.View())
        v->CommitInspector();
    if (!FCore.CheckOp(drDontPreviewReport))
        return;
    // While the run is stopped at a line, Preview continues it instead of starting a second run.
    if (FStopped) {
        Run(rsRun);
        return;
    }
    TkvlDesignerView *view = FCore.View();
    if (view)
        r->SetScriptText(TStringList(view->CodeLines()));
    // A script that does not compile opens the code tab at the error position; if the position
    // cannot be parsed, QPoint's default is used.
    if (!r->PrepareScript()) {
        TqsScript *s = r->Script();
        QPoint pos;
        try {
            pos = qsPosToPoint(s->ErrorPos);
        } catch (const std::exception &) {
        }
        FCore.SwitchToCodeWindow();
        FView.ShowError(pos, s->ErrorMsg);
        return;
    }

    if (view)
        view->DetachDialogForm();
    // The page's index among the report objects, kept so the same page can be shown again after
    // the run; -1 when there is no page or it is not among them.
    int pageIndex = -1;
    if (TkvlPage *page = FCore.Page()) {
        const auto &objects = r->Objects();
        const auto it = std::find(objects.begin(), objects.end(), page);
        pageIndex = it == objects.end() ? -1 : int(it - objects.begin());
    }
    TkvlPreviewOptions *po = r->PreviewOptions();
    TkvlEngineOptions *eo = r->EngineOptions();
    // Modal, MDIChild, DestroyForms and OldStyleProgress are forced for the run and put back once
    // it ends.
    const bool modal = po->Modal, mdiChild = po->MDIChild, destroyForms = eo->DestroyForms,
               oldStyleProgress = r->OldStyleProgress;
    TkvlCustomPreview *preview = r->Preview();
    TkvlVariables variables;
    // A copy of the variables, written back after the run so values the script assigned do not
    // stay in the report.
    variables.Assign(&r->Variables());
    TkvlUndoBuffer *undo = FCore.UndoBuffer();
    // The run's own snapshot: whatever the script changes goes, and text typed since the
    // last snapshot stays.
    const int depth = undo ? undo->UndoCount() : 0;
    if (undo)
        undo->AddUndo(r);

    std::function<void(TkvlReport *)> hostOnPreview = r->OnPreview;
    // Wraps the host's handler so the view learns of the preview window first; the host handler is
    // put back once ShowReport returns.
    r->OnPreview = [this, &hostOnPreview](TkvlReport *R) {
        FView.PreviewOpening(*R);
        if (hostOnPreview)
            hostOnPreview(R);
    };
    try {
        r->SetPreview(nullptr);
        po->Modal = true;
        po->MDIChild = false;
        eo->DestroyForms = false;
        // Where a preview window can open, it opens before the report is prepared, so it is
        // there while the script waits at a line, whichever way the host shows its reports.
        if (kvlPreviewFormFactory)
            r->OldStyleProgress = false;
        // Watches are evaluated only while this flag is set, that is during ShowReport.
        FWatchesRunning = true;
        r->ShowReport(true);
    } catch (...) {
    }

    r->OnPreview = std::move(hostOnPreview);
    FWatchesRunning = false;
    FCore.Lock();
    // Returns to the snapshot taken before the run, so the report's state matches the moment the
    // run began.
    if (undo)
        undo->RestoreUndo(depth, r);
    r->Terminated = false;
    if (TqsScript *s = r->Script())
        s->ClearItems(r);
    r->SetPreview(preview);
    po->Modal = modal;
    po->MDIChild = mdiChild;
    eo->DestroyForms = destroyForms;
    r->OldStyleProgress = oldStyleProgress;
    r->Variables().Assign(&variables);
    // When no page index was recorded, the pages are reloaded with -2 and no page is selected;
    // otherwise the page at the recorded index is shown again.
    if (pageIndex == -1) {
        FCore.ReloadPages(-2);
        FCore.SetPage(nullptr);
    } else {
        FCore.ReloadPages(pageIndex);
    }
    UpdateWatches();
}

void TkvlDebugger::Run(TRunSource Source)
{
    // Reached from a stop during a run: choose step or continue and release the waiting line
    // handler. A plain continue without breakpoints drops the hook so the rest runs unhooked.
    if (FRunning) {
        FStep = Source == rsStep;
        if (Source == rsRun && FCode.BreakPoints().empty())
            attachHook(false);
        FStopped = false;
        FView.Release();
        return;
    }
    // The hook is attached only when some line can stop the run: when stepping, when running to
    // the cursor, or when breakpoints exist.
    attachHook(Source != rsRun || !FCode.BreakPoints().empty());
    // A run stops at every line only when the user asked for steps.
    FStep = Source == rsStep;
    FRunning = true;
    FCore.ScriptRunning = true;
    FFirstTime = true;
    // Resets the run state in its destructor, even if Preview throws, and removes the temporary
    // run-to-cursor breakpoints.
    struct End {
        TkvlDebugger &d;
        ~End()
        {
            d.FRunning = false;
            d.FCore.ScriptRunning = false;
            d.FStopped = false;
            d.attachHook(false);
            d.FCode.DeleteF4BreakPoints();
            d.FView.ClearStop();
        }
    } end{*this};
    Preview();
}

void TkvlDebugger::RunToCursor()
{
    // Adds a kF4 breakpoint at the cursor line; rsOther attaches the hook without stepping, so the
    // run stops there or at any earlier breakpoint.
    FCode.AddBreakPoint(FCode.Pos().y(), TkvlCodeBuffer::kF4);
    Run(rsOther);
}

void TkvlDebugger::ToggleBreakpoint() { FCode.ToggleBreakPoint(FCode.Pos().y(), QString()); }

void TkvlDebugger::Stop()
{
    // Terminates the report and releases a waiting stop, so the run can unwind to its end.
    attachHook(false);
    if (TkvlReport *r = FCore.Report())
        r->SetTerminated(true);
    FStopped = false;
    FView.Release();
}

void TkvlDebugger::OnRunLine(TqsScript *Sender, const QString &UnitName, const QString &SourcePos)
{
    (void)Sender;
    (void)UnitName;
    // Called for every executed line: the line number is read in place and looked up in a
    // table, so that running between breakpoints costs no more than an empty handler.
    const int line = lineOf(SourcePos);
    if (line < 0)
        return;
    // Outside stepping, a line stops the run only when it holds a breakpoint; with no breakpoints
    // at all, every line stops.
    if (!FStep && !FCode.BreakPoints().empty() && !isBreakLine(line))
        return;
    // A run-to-cursor breakpoint stops the run once and is then removed.
    if (FCode.GetBreakPointCondition(line) == TkvlCodeBuffer::kF4)
        FCode.DeleteBreakPoint(line);
    if (FFirstTime) {
        FFirstTime = false;
        if (TqsScript *s = script()) {
            const int lines = FCore.Report()->ScriptText().Count();
            for (int y = 1; y <= lines; ++y)
                FCode.SetRunLine(y, s->IsExecutableLine(y));
            FView.MarksChanged();
        }
    }
    // Falls back to column 0 of the parsed line if the full position cannot be converted.
    QPoint pos(0, line);
    try {
        pos = qsPosToPoint(SourcePos);
    } catch (const std::exception &) {
    }
    FView.ShowStop(pos);
    UpdateWatches();
    // FStopped stays true while FView.Wait holds the run at this line; Run and Stop end the wait
    // through FView.Release.
    FStopped = true;
    FView.Wait();
    FStopped = false;
}

QStringList TkvlDebugger::WatchLines() const
{
    QStringList out;
    TqsScript *s = script();
    for (const TkvlWatch &w : Watches)
        out << kvlWatchLine(s, FWatchesRunning, w);
    return out;
}

void TkvlDebugger::SetWatchTexts(const QStringList &Expressions)
{
    Watches.clear();
    // Empty expressions are dropped, so blank lines in the watch editor add no watches.
    for (const QString &e : Expressions)
        if (!e.isEmpty())
            Watches.push_back({e, false});
}

QStringList TkvlDebugger::WatchTexts() const
{
    QStringList out;
    for (const TkvlWatch &w : Watches)
        out << w.Expression;
    return out;
}

void TkvlDebugger::UpdateWatches()
{
    TkvlReport *r = FCore.Report();
    if (!r) {
        FView.UpdateWatches();
        return;
    }
    // The view refreshes inside kvlKeepErrors, so errors raised by evaluating watches do not
    // remain in the report.
    kvlKeepErrors(*r, [this] { FView.UpdateWatches(); });
}
