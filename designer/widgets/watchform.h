#pragma once
// The watch list: a tool window of the designer that cannot be closed, with a check box per
// watch (ticked: evaluated at every stop) and buttons to add, delete and edit watches.
#include "designer/widgets/dockform.h"

#include <functional>

class QListWidget;
class QToolButton;
class TkvlDebugger;

class TkvlWatchForm : public TkvlDockForm {
    Q_OBJECT
public:
    TkvlWatchForm(QWidget *Owner, TkvlDebugger &Debugger);

    QListWidget *WatchLB = nullptr;
    QToolButton *AddB = nullptr, *DeleteB = nullptr, *EditB = nullptr;

    // Recomputes the lines from the debugger's watches.
    void UpdateWatches();
    // Asks for an expression (the owner's evaluate window in watch mode); empty: cancelled.
    std::function<QString(const QString &Initial)> AskExpression;

    void AddBClick();
    void DeleteBClick();
    void EditBClick();

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    TkvlDebugger &FDebugger;
    bool FUpdating = false;
};
