#pragma once
// The report's variables: categories and their variables in a tree, each variable's
// expression below it, the dictionary as lines, and dictionary files. Edits a copy that OK
// writes into the report.
#include "designer/core/dragmanager.h"

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <memory>

class QPlainTextEdit;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TkvlDataTreeForm;
class TkvlReport;
class TkvlVariables;

class TkvlVarEditorForm final : public QDialog {
public:
    // Owner: the designer window, which also owns the data tree placed at the right.
    explicit TkvlVarEditorForm(TkvlReport *AReport, QWidget *Owner = nullptr);
    ~TkvlVarEditorForm() override;

    // The edited copy of the report's variables.
    TkvlVariables *Variables() { return &Work(); }

    QTreeWidget *VarTree() const { return FTree; }
    TkvlDataTreeForm *DataTree() const { return FDataTree.get(); }
    QPlainTextEdit *ExprMemo() const { return FExpr; }
    QToolButton *NewCategoryB() const { return FNewCategory; }
    QToolButton *NewVarB() const { return FNewVar; }
    QToolButton *EditB() const { return FEdit; }
    QToolButton *DeleteB() const { return FDelete; }
    QToolButton *EditListB() const { return FEditList; }
    QToolButton *LoadB() const { return FLoad; }
    QToolButton *SaveB() const { return FSave; }
    QToolButton *OkB() const { return FOk; }
    QToolButton *CancelB() const { return FCancel; }

    void done(int Result) override;
    void setVisible(bool Visible) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    TkvlVariables &Work();
    const TkvlVariables &Vars() const;
    void FillVariables();
    QTreeWidgetItem *NewNode(const QString &Name, bool Category) const;
    void UpdateItem0();
    void UpdateControls();
    void StoreExpression(QTreeWidgetItem *Item);
    void Selected(QTreeWidgetItem *Current, QTreeWidgetItem *Previous);
    void NewCategory();
    void NewVariable();
    void Rename();
    void Edited(QTreeWidgetItem *Item);
    void Delete();
    void EditList();
    void SelectRoot();
    bool IsCategory(const QTreeWidgetItem *Item) const;
    void InsertFromDataTree();

    // The expression line takes drops of the data tree's nodes.
    struct ExprTarget final : TkvlDragTarget {
        TkvlVarEditorForm *Form = nullptr;
        bool DragOver(TkvlDragObject &drag, QPoint pos, TkvlDragState state) override;
        void DragDrop(TkvlDragObject &drag, QPoint pos) override;
    } FExprTarget;

    TkvlReport *FReport;
    std::unique_ptr<TkvlVariables> FVariables;  // made at the first change
    bool FIsInheritedReport;
    bool FUpdating = false;
    bool FModified = false;  // the copy differs from the report's dictionary
    QPoint FSavedSplits{-1, -1};  // the panes' sizes as read from the settings file
    QIcon FCategoryIcon, FVariableIcon;

    std::unique_ptr<TkvlDataTreeForm> FDataTree;
    QTreeWidget *FTree;
    QTreeWidgetItem *FRoot = nullptr;
    QPlainTextEdit *FExpr;
    QSplitter *FSplit1, *FSplit2;
    QToolButton *FNewCategory, *FNewVar, *FEdit, *FDelete, *FEditList, *FLoad, *FSave, *FCancel, *FOk;
};

// The designer's variables command: true when OK wrote the variables into the report.
bool kvlEditVariables(TkvlReport *Report, QWidget *Owner);
