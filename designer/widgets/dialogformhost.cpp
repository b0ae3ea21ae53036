#include "designer/widgets/dialogformhost.h"

#include "designer/core/designercore.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designerworkspace.h"
#include "report/pages/kvldialogpage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int gripSize = 12;
constexpr int minimumSize = 2 * gripSize;

// The corner handle: diagonal ridges, the resizing cursor.
class SizeGrip final : public QWidget {
public:
    explicit SizeGrip(QWidget *Parent) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("DialogSizeGrip"));
        setCursor(Qt::SizeFDiagCursor);
        setFixedSize(gripSize, gripSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int i = 3; i < gripSize; i += 4) {
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(gripSize - 1, i - 1, i - 1, gripSize - 1);
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(gripSize - 1, i, i, gripSize - 1);
        }
    }
};

// The commands that Ctrl with a letter runs on the window of a dialog page.
TkvlCommand ctrlCommand(int Key)
{
    switch (Key) {
    case Qt::Key_C: return cmCopy;
    case Qt::Key_V: return cmPaste;
    case Qt::Key_X: return cmCut;
    case Qt::Key_Z: return cmUndo;
    case Qt::Key_Y: return cmRedo;
    case Qt::Key_A: return cmSelectAll;
    case Qt::Key_S: return cmSave;
    default: return cmCount;
    }
}

} // namespace

TkvlDialogFormHost::TkvlDialogFormHost(TkvlDesignerForm &Form, QWidget *DialogForm)
    : QObject(&Form), FForm(Form), FDialog(DialogForm)
{
    FGrip = new SizeGrip(DialogForm);
    FGrip->installEventFilter(this);
    DialogForm->installEventFilter(this);
    // The workspace lays itself out from the page's dimensions; over a dialog page's window
    // it keeps the window's size instead.
    if (TkvlDesignerWorkspace *ws = Form.WorkspaceControl())
        ws->installEventFilter(this);
    followSize();
    FGrip->show();
}

void TkvlDialogFormHost::Release()
{
    if (FDialog)
        FDialog->removeEventFilter(this);
    if (TkvlDesignerWorkspace *ws = FForm.WorkspaceControl())
        ws->removeEventFilter(this);
    if (FGrip)
        FGrip->deleteLater();
    FDialog = nullptr;
    FGrip = nullptr;
    deleteLater();
}

// The workspace covers the window and the grip sits in its corner, above the workspace.
void TkvlDialogFormHost::followSize()
{
    if (TkvlDesignerWorkspace *ws = FForm.WorkspaceControl(); ws && ws->parentWidget() == FDialog)
        ws->setGeometry(FDialog->rect());
    FGrip->move(FDialog->width() - gripSize, FDialog->height() - gripSize);
    FGrip->raise();
}

// The user's new size goes into the page (its place on screen stays the page's own: inside
// the designer the window sits at the scroll box's corner).
void TkvlDialogFormHost::resized()
{
    TkvlDesignerCore *core = FForm.Core();
    auto *page = rtl_cast<TkvlDialogPage>(core->Page());
    if (!page || (page->Width() == FDialog->width() && page->Height() == FDialog->height()))
        return;
    page->SetWidth(FDialog->width());
    page->SetHeight(FDialog->height());
    core->OnModify(TkvlChangeSource::Window);
    FForm.UpdateControls();
}

bool TkvlDialogFormHost::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!FDialog)
        return false;
    if (Watched == FGrip) {
        // Only the mouse cases below read it as a mouse event.
        const auto mouse = [Event] { return static_cast<QMouseEvent *>(Event); };
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse()->button() != Qt::LeftButton)
                return false;
            FDragging = true;
            FPressPos = mouse()->globalPosition().toPoint();
            FPressSize = FDialog->size();
            return true;
        case QEvent::MouseMove:
            if (FDragging) {
                const QPoint d = mouse()->globalPosition().toPoint() - FPressPos;
                FDialog->resize(std::max(minimumSize, FPressSize.width() + d.x()),
                                std::max(minimumSize, FPressSize.height() + d.y()));
            }
            return FDragging;
        case QEvent::MouseButtonRelease:
            if (!FDragging || mouse()->button() != Qt::LeftButton)
                return false;
            FDragging = false;
            resized();
            return true;
        default: return false;
        }
    }
    if (Watched == FForm.WorkspaceControl()) {
        if ((Event->type() == QEvent::Resize || Event->type() == QEvent::Move) &&
            FForm.WorkspaceControl()->parentWidget() == FDialog && FForm.WorkspaceControl()->geometry() != FDialog->rect())
            followSize();
        return false;
    }
    if (Watched != FDialog)
        return false;
    switch (Event->type()) {
    case QEvent::Resize:
        followSize();
        FForm.PageDimensionsChanged();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(Event);
        TkvlDesignerWorkspace *ws = FForm.WorkspaceControl();
        int key = k->key();
        const Qt::KeyboardModifiers shift = k->modifiers();
        if (Event->type() == QEvent::KeyRelease) {
            ws->KeyUp(key, shift);
            return true;
        }
        const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (const TkvlCommand c = ctrlCommand(key); mods == Qt::ControlModifier && c != cmCount)
            FForm.ExecuteCommand(c);
        // A command may have replaced the page (undo, redo): the workspace is asked again.
        ws = FForm.WorkspaceControl();
        ws->KeyDown(key, shift);
        if (key != 0 && !k->text().isEmpty()) {
            QChar ch = k->text().at(0);
            ws->KeyPress(ch);
        }
        return true;
    }
    default: return false;
    }
}
