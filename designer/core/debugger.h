#pragma once
// Running the report's script from the designer and stopping it at lines: the run flags,
// the line event's decisions, the watch list and its texts, evaluation, and the member lists
// of code completion. No widget: the window waits, shows the stop and redraws through
// TkvlDebugView.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TkvlCodeBuffer;
class TkvlDesignerCore;
class TkvlReport;
class TqsScript;
class TStringList;
class Variant;

// What the debugger asks of its window.
class TkvlDebugView {
public:
    virtual ~TkvlDebugView() = default;
    // The code tab is shown with Pos (X column, Y line) as active line and caret.
    virtual void ShowStop(QPoint Pos) = 0;
    // The active-line mark goes.
    virtual void ClearStop() {}
    // The run-line marks changed.
    virtual void MarksChanged() {}
    // Returns once Stopped is false again; the user interface stays alive meanwhile.
    virtual void Wait() = 0;
    // Wakes a Wait (Stopped was just cleared).
    virtual void Release() {}
    virtual void UpdateWatches() {}
    // A compile error: the code tab with the caret at Pos and the message in the editor.
    virtual void ShowError(QPoint Pos, const QString &Message) { (void)Pos, (void)Message; }
    // The preview window of a run is about to show.
    virtual void PreviewOpening(TkvlReport &Report) { (void)Report; }
};

// A watch: its expression and whether it is evaluated.
struct TkvlWatch {
    QString Expression;
    bool Enabled = true;
};

// A value as the watch list and the evaluate window show it.
QString kvlWatchValueText(const Variant &Value);
// The expression evaluated in Script while Running, else "not accessible".
QString kvlCalcWatch(TqsScript *Script, bool Running, const QString &Expression);
// A watch line: "expr: value" enabled, "expr: disabled" otherwise.
QString kvlWatchLine(TqsScript *Script, bool Running, const TkvlWatch &Watch);
// Runs Body and drops the lines it added at the end of the report's error list.
void kvlKeepErrors(TkvlReport &Report, const std::function<void()> &Body);

// The member list for the dotted name in front of the caret: the report's objects as
// "name : class" for an empty name, else the members of the class the name leads to, sorted,
// each once, their kind (TkvlCompletionKind) in the object slot.
void kvlCodeCompletion(TkvlReport &Report, const QString &Name, TStringList &List);

class TkvlDebugger {
public:
    // What started a run or resumes it.
    enum TRunSource { rsRun, rsStep, rsOther };

    // Code outlives the debugger or goes without further changes of its marks.
    TkvlDebugger(TkvlDesignerCore &Core, TkvlCodeBuffer &Code, TkvlDebugView &View);
    ~TkvlDebugger();
    TkvlDebugger(const TkvlDebugger &) = delete;
    TkvlDebugger &operator=(const TkvlDebugger &) = delete;

    bool Running() const { return FRunning; }
    bool Stepping() const { return FStep; }
    bool Stopped() const { return FStopped; }
    bool HookAttached() const { return FHooked; }

    // Compiles the script in the editor and previews the report; the report comes back as
    // it was before. While stopped at a line it only resumes.
    void Preview();
    // Run or Step: resumes a stopped run, or starts one.
    void Run(TRunSource Source);
    // A temporary breakpoint at the caret line, then a run.
    void RunToCursor();
    void ToggleBreakpoint();
    void Stop();

    // The script's line event.
    void OnRunLine(TqsScript *Sender, const QString &UnitName, const QString &SourcePos);

    // The watch list; the watch window shows Lines().
    std::vector<TkvlWatch> Watches;
    bool WatchesRunning() const { return FWatchesRunning; }
    QStringList WatchLines() const;
    // Watches restored from text come back disabled.
    void SetWatchTexts(const QStringList &Expressions);
    QStringList WatchTexts() const;
    // Recomputes the watch window; the errors evaluation adds are dropped.
    void UpdateWatches();

private:
    void attachHook(bool On);
    TqsScript *script() const;
    // Whether the line has a breakpoint, from a table rebuilt when the editor's marks change.
    bool isBreakLine(int Line);

    TkvlDesignerCore &FCore;
    TkvlCodeBuffer &FCode;
    TkvlDebugView &FView;
    bool FRunning = false, FStep = false, FStopped = false, FFirstTime = false;
    bool FWatchesRunning = false;
    bool FHooked = false;
    bool FBreaksDirty = true;
    size_t FBreakCount = 0;
    std::vector<unsigned char> FBreakLines;
};
