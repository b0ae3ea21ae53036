/*
 * Declares the shared ground for the editor tests: a fake designer window, fake dialogs, and a
 * fixture that ties them to a designer core over the inspector tests' small report. FakeView holds
 * the script as a string list and the caret as a point, so tests can set the script before an edit
 * and read back what the editor wrote and where it put the caret. FakeDialogs records each dialog
 * asked for. EditorsFixture owns the report, the view and the core, and the core owns the dialogs.
 */
#pragma once
// A designer core over a fake window and fake dialogs, on the small report page of the
// inspector tests.
#include "designer/core/designercore.h"
#include "designer/core/designerdialogs.h"
#include "tests/designerinspector/inspectorfixture.h"

#include <QStringList>
#include <memory>

class FakeView : public TkvlDesignerView {
public:
    TkvlWorkspace ws;
    QStringList lines;
    bool code = false;
    QPoint pos;  // the caret: column, line
    TkvlWorkspace &Workspace() override { return ws; }
    void SetTabs(const QStringList &) override {}
    void SetTabIndex(int) override {}
    // Only whether the code panel was asked for is kept; nothing is shown.
    void ShowCodePanel(bool Code) override { code = Code; }
    QStringList CodeLines() const override { return lines; }
    void SetCodeLines(const QStringList &Lines) override { lines = Lines; }
    void SetLanguage(const QString &) override {}
    QPoint ScrollPosition() const override { return {}; }
    void SetScrollPosition(QPoint) override {}
    void SetCodePos(int Column, int Line) override { pos = QPoint(Column, Line); }
    // Answering 0 means no save question ever blocks a test.
    int AskSave(const QString &) override { return 0; }
};

// Records every dialog asked for; OK writes a recognisable change, Cancel changes nothing.
class FakeDialogs : public TkvlDesignerDialogs {
public:
    bool ok = true;
    QStringList calls;
    bool EditMemo(TkvlCustomMemoView *Memo) override;
    bool EditDisplayFormats(TkvlCustomMemoView *Memo) override;
    bool EditFrame(TkvlFrame *Frame) override;
    TkvlCustomFill *EditFill(const TkvlCustomFill *Fill, bool IsSimpleFill) override;
    bool EditHyperlink(TkvlView *View) override;
    bool EditSysMemo(QString &Text) override;
    bool EditPicture(TPicture *Picture) override;
    bool EditDataBand(TkvlDataBand *Band) override;
    bool EditGroup(TkvlGroupHeader *Group) override;
    bool EditPage(TkvlReportPage *Page, TkvlRulerUnits Units) override;
};

// Members are destroyed in reverse order, so core goes first, while the report, the view and the
// dialogs it points to are still alive.
struct EditorsFixture {
    EditorsFixture();
    ~EditorsFixture();
    void select(std::initializer_list<TkvlComponent *> Objects);

    SmallReport r;
    FakeView view;
    // Owned by core and set in the constructor; a plain pointer so tests can flip ok and read
    // calls.
    FakeDialogs *dialogs;
    std::unique_ptr<TkvlDesignerCore> core;
};
