#pragma once
// The designer window's editing and formatting commands: undo and redo, the clipboard,
// deleting, selecting, grouping, drawing order, the alignment palette and every formatting
// control of the text and frame bars.
#include "designer/core/sampleformat.h"
#include "platform/rtl/color.h"
#include "report/appearance/frame.h"

#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class QTimer;
struct TkvlFormatAction;
class TkvlDesignerFiles;
class TkvlDesignerForm;

class TkvlEditCommands : public QObject {
    Q_OBJECT
public:
    explicit TkvlEditCommands(TkvlDesignerForm &Form);
    ~TkvlEditCommands() override;

    // The last colour chosen on each colour button and the last frame style.
    TColor FontColor = clBlack, FillColor = clBlack, FrameColor = clBlack;
    TkvlFrameStyle LineStyle = fsSolid;
    // The format new memos take: the last memo formatted.
    TSampleFormat &SampleFormat() { return FSampleFormat; }
    // After a paste the workspace lets the pasted objects follow the mouse until dropped;
    // without a hook the paste is recorded at once.
    std::function<void()> SimulateMove;
    // Enables Paste for the clipboard's content (also every second).
    void UpdatePasteState();

protected:
    // Keys no control took reach the window's key table.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void install();
    void format(int Command);
    // Applies one formatting action to the selection (the dialogs first) as one undo step.
    void apply(TkvlFormatAction &A);
    void fontButton();
    void dmpStyle(int Style, bool Ticked);
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void selectSameType(bool OnPage);
    void drawingOrder(bool ToFront);
    void align(int Command);
    void highlight();
    void colorChosen(int Command, TColor Color);
    void addPopups();
    void updateStyleList();
    // One undo step for what a command changed.
    void modified();
    TkvlDesignerFiles &files();

    TkvlDesignerForm &FForm;
    TSampleFormat FSampleFormat;
    int FRotation = 0;
    bool FUpdatingStyles = false;
    QTimer *FTimer = nullptr;
    QMenu *FDMPPopup = nullptr;
    // The search state of Find, Replace and Find Next.
};

// Installs the handlers on the window's commands; the window owns the returned object.
TkvlEditCommands *kvlInstallEditCommands(TkvlDesignerForm &Form);
