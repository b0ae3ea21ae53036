#pragma once
// The window of a dialog page while the designer edits it inside its scroll box. Keys that
// reach the window go to the workspace (Ctrl+C, V, X, Z, Y, A and S run the designer's
// commands first), and a grip in its corner resizes it: the page takes the new size as one
// undo step.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;
class TkvlDesignerForm;

class TkvlDialogFormHost : public QObject {
public:
    // Belongs to Form.
    TkvlDialogFormHost(TkvlDesignerForm &Form, QWidget *DialogForm);

    // Lets the window go (its keys and size are its own again) and deletes itself later: a
    // command run from its key handler may be what ends the editing.
    void Release();

    QWidget *Grip() const { return FGrip; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void followSize();
    void resized();

    TkvlDesignerForm &FForm;
    QPointer<QWidget> FDialog;
    QPointer<QWidget> FGrip;
    QPoint FPressPos;
    QSize FPressSize;
    bool FDragging = false;
};
