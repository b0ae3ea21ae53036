/*
 * Wires the script debugger into a designer window. One helper object, a child of the window that
 * is found again by its object name, owns a TkvlDebugger and acts both as the debugger's view and
 * as the drop target of the code editor. The constructor creates the named actions, places some of
 * them on the code tool bar and routes the window's commands to them. It also hooks the language
 * list, the editor's change, position and completion callbacks and the data tree's double click,
 * and adds the watch window. While the script waits at a line, Wait runs a local event loop until
 * the debugger no longer reports a stop, and Release or the destructor quits that loop.
 */
#include "designer/widgets/designerdebug.h"

#include "designer/core/codeutils.h"
#include "designer/core/controlstate.h"
#include "designer/core/debugger.h"
#include "designer/widgets/coordpanel.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/dragmanager.h"
#include "designer/widgets/evaluateform.h"
#include "designer/widgets/syntaxmemo.h"
#include "designer/widgets/watchform.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/services.h"
#include "report/core/kvlresourcetext.h"
#include "report/document/kvlreport.h"
#include "report/seams/kvlfactories.h"
#include "report/utils/messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

namespace {

// Object name given to the helper, so kvlDesignerDebug can find the one attached to a window among
// that window's direct children.
constexpr const char *kProperty = "kvlDesignerDebug";

// Runs Body and shows any exception as an error message, so nothing propagates into the slot or
// callback that called it; a std::exception shows its what() text and anything else shows a fixed
// word.
template <class F> void safely(F &&Body)
{
    try {
        Body();
    } catch (const std::exception &e) {
        kvlErrorMsg(QString::fromUtf8(e.what()));
    } catch (...) {
        kvlErrorMsg(QStringLiteral("Exception"));
    }
}

} // namespace

// Private state of TkvlDesignerDebug. As TkvlDebugView it gives the debugger its feedback in the
// window, and as TkvlDragTarget it takes drops on the editor's viewport.
struct TkvlDesignerDebug::Impl : TkvlDebugView, TkvlDragTarget {
    TkvlDesignerForm &Form;
    // The editor goes before this object when the window is freed.
    QPointer<TkvlSyntaxMemo> Code;
    // Built in the constructor over the editor's buffer, with this object as its view, so the
    // window's code editor must exist when Impl is made.
    std::unique_ptr<TkvlDebugger> Debugger;
    QPointer<TkvlWatchForm> Watch;
    // Points at the loop that Wait is running, and is null otherwise; Release and the destructor
    // quit the loop through this pointer.
    QEventLoop *Loop = nullptr;
    // Actions keyed by object name, filled by the constructor's action helper and read by Action()
    // and by the command routing.
    QHash<QString, QAction *> Actions;

    explicit Impl(TkvlDesignerForm &F) : Form(F), Code(F.CodeWindow())
    {
        Debugger = std::make_unique<TkvlDebugger>(*F.Core(), Code->Buffer(), *this);
    }
    ~Impl() override
    {
        if (Loop)
            Loop->quit();
    }

    TkvlDesignerCore &core() const { return *Form.Core(); }
    TkvlReport *report() const { return Form.Core()->Report(); }

    // ---- the view of the debugger ----
    void ShowStop(QPoint Pos) override
    {
        // The code editor is tab 0, so a stop reached while another tab is shown first switches to
        // the code window, which makes the marked line visible.
        if (core().TabIndex() != 0)
            core().SwitchToCodeWindow();
        // Pos.y() is the line and Pos.x() the column: that line is marked as active and the caret
        // is placed on it.
        Code->SetActiveLine(Pos.y());
        Code->SetPos(Pos.x(), Pos.y());
    }
    // -1 removes the active-line mark.
    void ClearStop() override { Code->SetActiveLine(-1); }
    void MarksChanged() override { Code->UpdateView(); }
    void Wait() override
    {
        // The preview window runs modally: the designer takes the user while the line waits.
        QPointer<QWidget> active = QApplication::activeWindow();
        // The designer's top-level window is enabled and brought forward so the user can work in
        // it while the modal preview is open.
        QWidget *host = Form.window();
        host->setEnabled(true);
        host->raise();
        host->activateWindow();
        Code->setFocus();
        // exec() returns when Release or the destructor quits the loop, and the while loop enters
        // it again until Debugger->Stopped() is false, so a quit on its own does not end the wait.
        QEventLoop loop;
        Loop = &loop;
        while (Debugger->Stopped())
            loop.exec();
        // Cleared before the local loop goes out of scope, so no later quit can reach it.
        Loop = nullptr;
        // The window that was active before the stop gets the focus back; the QPointer is null if
        // that window was closed in the meantime.
        if (active) {
            active->activateWindow();
            active->setFocus();
        }
    }
    // Only a preview form that is a QWidget and not yet shown gets its modality changed; a window
    // that is already visible is left as it is.
    void PreviewOpening(TkvlReport &Report) override
    {
        // Modal to nothing: the designer stays usable while the run waits at a line.
        if (auto *w = dynamic_cast<QWidget *>(Report.PreviewForm); w && !w->isVisible())
            w->setWindowModality(Qt::WindowModal);
    }
    // Lets Wait's loop return; when no loop is running it does nothing.
    void Release() override
    {
        if (Loop)
            Loop->quit();
    }
    void UpdateWatches() override
    {
        if (Watch)
            Watch->UpdateWatches();
    }
    // Places the caret at the error position, shows the message in the editor and moves the focus
    // to the code.
    void ShowError(QPoint Pos, const QString &Message) override
    {
        Code->SetPos(Pos.x(), Pos.y());
        Code->ShowMessage(Message);
        Form.FocusCode();
    }

    // ---- fields dropped into the script ----
    // The tree has no meta-object of its own: found by its C++ type.
    TkvlDataTreeForm *dataTree() const
    {
        // Returns the first dock-form child whose dynamic type is TkvlDataTreeForm, or null when
        // the window has none.
        for (TkvlDockForm *f : Form.findChildren<TkvlDockForm *>())
            if (auto *tree = dynamic_cast<TkvlDataTreeForm *>(f))
                return tree;
        return nullptr;
    }
    // The text a drop would insert: the data tree's field name, but only when the drag started
    // from that tree's node source; every other drag gives an empty string.
    QString fieldText(const TkvlDragObject &Drag) const
    {
        TkvlDataTreeForm *tree = dataTree();
        if (!tree || Drag.Source != tree->NodeDragSource())
            return QString();
        return tree->GetFieldName();
    }
    // A drag is accepted only when fieldText gives non-empty text, so an accepted drop always
    // inserts something.
    bool DragOver(TkvlDragObject &Drag, QPoint, TkvlDragState) override { return !fieldText(Drag).isEmpty(); }
    void DragDrop(TkvlDragObject &Drag, QPoint) override { insertText(fieldText(Drag)); }
    // Replaces the editor's selection with Text and focuses the editor; empty text changes
    // nothing.
    void insertText(const QString &Text)
    {
        if (Text.isEmpty())
            return;
        Code->SetSelText(Text);
        Code->setFocus();
    }

    // ---- commands ----
    QString askWatch(const QString &Initial)
    {
        // OK returns the trimmed expression and Cancel returns an empty string; without a report
        // the form gets no script.
        TkvlEvaluateForm form(&Form, report() ? report()->Script() : nullptr, true);
        form.ExpressionE->setText(Initial);
        return form.exec() == QDialog::Accepted ? form.ExpressionE->text().trimmed() : QString();
    }
    void evaluate()
    {
        // Starts with the editor's selected text; when there is a report, the dialog runs inside
        // kvlKeepErrors for that report.
        TkvlEvaluateForm form(&Form, report() ? report()->Script() : nullptr, false);
        form.ExpressionE->setText(Code->SelText());
        if (report())
            kvlKeepErrors(*report(), [&] { form.exec(); });
        else
            form.exec();
    }
    void languageChosen(QComboBox *List)
    {
        TkvlReport *r = report();
        if (!r)
            return;
        // Changing the language discards the script, so the user must confirm first; answering No
        // sets the list back to the report's current language.
        if (kvlConfirmMsg(kvlResourceText(QStringLiteral("dsClearScript")), MB_YESNO) != IDYES) {
            Form.SetLanguage(r->ScriptLanguage);
            return;
        }
        // The script is replaced by the empty code that kvlEmptyCode gives for the new language,
        // and the editor's syntax follows that language.
        r->ScriptLanguage = List->currentText();
        TStringList empty;
        kvlEmptyCode(empty, r->ScriptLanguage);
        Code->SetLines(empty.toQStringList());
        Code->SetSyntax(r->ScriptLanguage);
        core().SetModified(true);
        Code->setFocus();
    }
    void openScript()
    {
        // Loads a file the user picks, read as UTF-8 and split into lines, into the editor and
        // marks the design modified. A cancelled dialog does nothing, and a file that cannot be
        // opened shows its error.
        ui::FileDialogRequest q;
        q.filter = kvlResourceText(QStringLiteral("2472"));
        const ui::FileDialogResult a = ui::fileDialogs().Open(q);
        if (!a.accepted)
            return;
        QFile f(a.fileName());
        if (!f.open(QIODevice::ReadOnly))
            return kvlErrorMsg(f.errorString());
        Code->SetLines(TkvlCodeBuffer::SplitLines(QString::fromUtf8(f.readAll())));
        core().SetModified(true);
    }
    void saveScript()
    {
        // The dialog asks before overwriting an existing file. The editor's lines are joined with
        // CR LF and written as UTF-8; a failure to open, write or flush shows the file's error.
        ui::FileDialogRequest q;
        q.filter = kvlResourceText(QStringLiteral("2473"));
        q.overwritePrompt = true;
        const ui::FileDialogResult a = ui::fileDialogs().Save(q);
        if (!a.accepted)
            return;
        QFile f(a.fileName());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(Code->Lines().join(QStringLiteral("\r\n")).toUtf8()) < 0 || !f.flush())
            kvlErrorMsg(f.errorString());
    }
    void codeChanged()
    {
        // Only edits made while the code tab is shown count as changes to the report.
        if (core().TabIndex() != 0)
            return;
        if (TkvlReport *r = report())
            r->Modified = true;
        // The qualified call runs the base class's SetModified directly and skips any override in
        // the core.
        core().TkvlCustomDesigner::SetModified(true);
        Form.SetSaveEnabled(core().CheckOp(drDontSaveReport));
    }
    void positionChanged()
    {
        if (core().TabIndex() == 0) {
            const QPoint p = Code->GetPos();
            Form.StatusPanel(0)->setText(QString::asprintf("%d; %d", p.y(), p.x()));
            static_cast<TkvlCoordPanel *>(Form.StatusPanel(1))->SetTexts({});
            Form.StatusPanel(2)->clear();
        }
        Form.StatusBar()->update();
    }
    // A double click in the data tree inserts the focused node's text, and only while the code tab
    // is active.
    void dataTreeDblClick()
    {
        TkvlDataTreeForm *tree = dataTree();
        if (tree && core().TabIndex() == 0)
            insertText(tree->GetFieldName());
    }
};

// Made a child of the window, so Qt deletes it together with the window; the object name lets
// kvlDesignerDebug find it.
TkvlDesignerDebug::TkvlDesignerDebug(TkvlDesignerForm &Form) : QObject(&Form), d(new Impl(Form))
{
    setObjectName(QLatin1String(kProperty));
    Impl *p = d;
    // Creates one named action in Scope, with the resource caption as both text and tooltip. A
    // non-empty key becomes a shortcut that works only in Scope and its children. Triggering the
    // action runs Body through safely, and the action is recorded by its name.
    const auto action = [&](const char *Name, const char *Caption, QKeySequence Key, QWidget *Scope, auto Body) {
        auto *a = new QAction(kvlResourceText(QLatin1String(Caption)), Scope);
        a->setObjectName(QLatin1String(Name));
        a->setToolTip(a->text());
        if (!Key.isEmpty()) {
            a->setShortcut(Key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        Scope->addAction(a);
        connect(a, &QAction::triggered, this, [Body] { safely(Body); });
        p->Actions.insert(QLatin1String(Name), a);
        return a;
    };
    TkvlDebugger &dbg = *d->Debugger;
    // Step, run to cursor, breakpoint, evaluate and the script-file actions belong to the editor's
    // parent panel, while preview, run and stop belong to the whole window.
    QWidget *codePanel = Form.CodeWindow()->parentWidget();
    // Ctrl+P stays with the tool bars' preview command, which runs this action.
    action("PreviewCmd", "2353", {}, &Form, [p] { p->Debugger->Preview(); });
    action("RunScriptB", "2302", QKeySequence(Qt::Key_F9), &Form, [p] { p->Debugger->Run(TkvlDebugger::rsRun); });
    action("StopScriptB", "2304", QKeySequence(Qt::CTRL | Qt::Key_F2), &Form, [p] { p->Debugger->Stop(); });
    action("StepScriptB", "2303", QKeySequence(Qt::Key_F8), codePanel, [p] { p->Debugger->Run(TkvlDebugger::rsStep); });
    action("RunToCursorB", "2477", QKeySequence(Qt::Key_F4), codePanel, [p] { p->Debugger->RunToCursor(); });
    // The editor is redrawn after the toggle so the breakpoint mark appears at once.
    action("BreakPointB", "2476", QKeySequence(Qt::Key_F5), codePanel, [p] {
        p->Debugger->ToggleBreakpoint();
        p->Code->UpdateView();
    });
    action("EvaluateB", "2305", QKeySequence(Qt::CTRL | Qt::Key_F7), codePanel, [p] { p->evaluate(); });
    action("OpenScriptB", "2300", {}, codePanel, [p] { p->openScript(); });
    action("SaveScriptB", "2301", {}, codePanel, [p] { p->saveScript(); });
    // If the panel has a tool bar named CodeTB, open and save are placed before its existing first
    // button with a separator after them, and the debug actions are added at the end after another
    // separator.
    if (auto *bar = codePanel->findChild<QToolBar *>(QStringLiteral("CodeTB"))) {
        QAction *first = bar->actions().isEmpty() ? nullptr : bar->actions().front();
        for (const char *n : {"OpenScriptB", "SaveScriptB"})
            bar->insertAction(first, d->Actions.value(QLatin1String(n)));
        bar->insertSeparator(first);
        bar->addSeparator();
        for (const char *n : {"RunScriptB", "StepScriptB", "StopScriptB", "EvaluateB", "BreakPointB", "RunToCursorB"})
            bar->addAction(d->Actions.value(QLatin1String(n)));
    }

    // The tool bars' and menus' commands of the same names run these actions.
    const std::pair<TkvlCommand, const char *> routed[] = {
        {cmPreview, "PreviewCmd"},   {cmRunScript, "RunScriptB"},    {cmStopScript, "StopScriptB"},
        {cmStep, "StepScriptB"},     {cmRunToCursor, "RunToCursorB"}, {cmToggleBreakpoint, "BreakPointB"},
        {cmEvaluate, "EvaluateB"}};
    // Each routed command triggers its action, so menus, tool bars and shortcuts all run the same
    // body, wrapped in safely.
    for (const auto &[command, name] : routed)
        Form.SetCommandHandler(command, [a = d->Actions.value(QLatin1String(name))] { a->trigger(); });

    // The language list asks before it throws the script away.
    QComboBox *lang = Form.LanguageList();
    // activated fires only when the user makes a choice, not when the code calls setCurrentIndex,
    // and the handler reads the text from the list.
    connect(lang, &QComboBox::activated, this, [p, lang] { safely([&] { p->languageChosen(lang); }); });

    TkvlSyntaxMemo *code = Form.CodeWindow();
    code->OnChangeText = [p](TkvlSyntaxMemo *) { safely([p] { p->codeChanged(); }); };
    code->OnChangePos = [p](TkvlSyntaxMemo *) { safely([p] { p->positionChanged(); }); };
    // Completion starts from an empty list, and the list stays empty when there is no report.
    code->OnCodeCompletion = [p](const QString &Name, TStringList &List) {
        List.Clear();
        if (TkvlReport *r = p->report())
            kvlCodeCompletion(*r, Name, List);
    };
    // Drops on the editor's viewport go to Impl; the destructor unregisters the viewport.
    TkvlDragController::Instance().RegisterTarget(code->viewport(), d);

    // The watch window works on the same debugger and asks for new expressions through askWatch.
    d->Watch = new TkvlWatchForm(&Form, dbg);
    d->Watch->AskExpression = [p](const QString &Initial) { return p->askWatch(Initial); };
    Form.AddToolWindow(d->Watch);
    // The data tree's double click is chained: on the code tab it inserts into the script, and on
    // other tabs the handler that was there before runs. Only a tree that exists at this point
    // gets hooked.
    if (TkvlDataTreeForm *tree = d->dataTree()) {
        std::function<void()> previous = tree->OnDblClick;
        tree->OnDblClick = [p, previous] {
            if (p->Form.Core()->TabIndex() == 0)
                safely([p] { p->dataTreeDblClick(); });
            else if (previous)
                previous();
        };
    }
}

TkvlDesignerDebug::~TkvlDesignerDebug()
{
    // The editor may already be gone when the window is freed, and the QPointer shows whether it
    // is; only a live viewport is unregistered.
    if (d->Code)
        TkvlDragController::Instance().UnregisterTarget(d->Code->viewport());
    // Deleting Impl quits any waiting loop and frees the debugger.
    delete d;
}

TkvlDebugger &TkvlDesignerDebug::Debugger() { return *d->Debugger; }

TkvlWatchForm *TkvlDesignerDebug::WatchForm() const { return d->Watch; }

QAction *TkvlDesignerDebug::Action(const char *Name) const { return d->Actions.value(QLatin1String(Name)); }

// A second attach returns the helper that already exists, so a window never gets two of them.
TkvlDesignerDebug *kvlAttachDebugger(TkvlDesignerForm &Form)
{
    if (TkvlDesignerDebug *existing = kvlDesignerDebug(Form))
        return existing;
    return new TkvlDesignerDebug(Form);
}

TkvlDesignerDebug *kvlDesignerDebug(const TkvlDesignerForm &Form)
{
    // Searches only the direct children, by the object name set in the constructor.
    return Form.findChild<TkvlDesignerDebug *>(QLatin1String(kProperty), Qt::FindDirectChildrenOnly);
}
