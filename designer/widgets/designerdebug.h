#pragma once
// Running and debugging the report's script from the designer window: the code tool bar
// (language, script files, run, step, stop, evaluate, breakpoints), the watch window, the
// editor's events and completion, and record-source fields dropped into the script.
#include <QObject>

class QAction;
class TkvlDebugger;
class TkvlDesignerForm;
class TkvlWatchForm;

class TkvlDesignerDebug;

// Attaches the debugger to the window (it lives as long as the window).
TkvlDesignerDebug *kvlAttachDebugger(TkvlDesignerForm &Form);
// The debugger of a window, nullptr when none is attached.
TkvlDesignerDebug *kvlDesignerDebug(const TkvlDesignerForm &Form);

class TkvlDesignerDebug : public QObject {
    Q_OBJECT
public:
    ~TkvlDesignerDebug() override;

    TkvlDebugger &Debugger();
    TkvlWatchForm *WatchForm() const;
    // PreviewCmd, RunScriptB, StepScriptB, StopScriptB, RunToCursorB, BreakPointB,
    // EvaluateB, OpenScriptB, SaveScriptB.
    QAction *Action(const char *Name) const;

private:
    friend TkvlDesignerDebug *kvlAttachDebugger(TkvlDesignerForm &Form);
    explicit TkvlDesignerDebug(TkvlDesignerForm &Form);
    struct Impl;
    Impl *d;
};
