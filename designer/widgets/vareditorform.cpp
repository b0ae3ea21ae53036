/*
 * Edits the report's variable dictionary in a dialog, with a tree of categories and variables at
 * the top left, the selected variable's expression below, and a data tree whose fields go into the
 * expression by double-click or drop. Reads go through Vars(), which serves the report's own
 * dictionary until Work() makes a copy at the first change. Changes go through Work() and set
 * FModified, and done() copies the copy back only on acceptance. Leaving a variable (by selection
 * change, Save, list editing or OK) first stores the expression typed for it. FUpdating mutes the
 * tree's signal handlers while nodes are built or renamed in code.
 */
#include "designer/widgets/vareditorform.h"

#include "designer/core/vareditor.h"
#include "designer/widgets/bandeditorforms.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/dragmanager.h"
#include "designer/widgets/dialogtools.h"
#include "platform/gfx/picturehelpers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/services.h"
#include "report/document/kvlreport.h"
#include "report/resources/kvlresources.h"
#include "report/utils/messages.h"
#include "report/vars/kvlvariables.h"
#include "report/widgets/kvlformutils.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tree's text shows a category without its blank, so lookups with IndexOf and IsCategory
// always use this stored name.
constexpr int kNameRole = Qt::UserRole;  // the entry's name, a category's with its blank
const QString kSection = QStringLiteral("Form5.TkvlVarEditorForm");

// An index past the main button images gives an empty icon.
QIcon mainImage(int Index)
{
    const TImageList &images = kvlResources().GetMainButtonImages();
    return Index < images.Count() ? QIcon(QPixmap::fromImage(images.Image(Index))) : QIcon();
}

// Load and Save both use this filter.
QString dictionaryFilter() { return kvlGet(2909); }

} // namespace

// An inherited report keeps its dictionary's structure, so UpdateControls disables Load and list
// editing for it.
TkvlVarEditorForm::TkvlVarEditorForm(TkvlReport *AReport, QWidget *Owner)
    : QDialog(Owner), FReport(AReport),
      FIsInheritedReport(AReport->GetIsAncestor()), FCategoryIcon(mainImage(66)), FVariableIcon(mainImage(80))
{
    setObjectName(QStringLiteral("TkvlVarEditorForm"));
    setWindowTitle(kvlGet(2900));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    FNewCategory = kvlToolButton(bar, 65, kvlGet(2901), "NewCategoryB");
    FNewVar = kvlToolButton(bar, 67, kvlGet(2902), "NewVarB");
    FEdit = kvlToolButton(bar, 68, kvlGet(2903), "EditB");
    FDelete = kvlToolButton(bar, 81, kvlGet(2904), "DeleteB");
    FEditList = kvlToolButton(bar, 69, kvlGet(2905), "EditListB");
    bar->addSeparator();
    FLoad = kvlToolButton(bar, 1, kvlGet(2906), "LoadB");
    FSave = kvlToolButton(bar, 2, kvlGet(2907), "SaveB");
    bar->addSeparator();
    FCancel = kvlToolButton(bar, 55, kvlGet(2), "CancelB");
    FOk = kvlToolButton(bar, 56, kvlGet(1), "OkB");
    v->addWidget(bar);

    FSplit1 = new QSplitter(Qt::Vertical, this);
    FSplit1->setObjectName(QStringLiteral("Splitter1"));
    FSplit2 = new QSplitter(Qt::Horizontal, FSplit1);
    FSplit2->setObjectName(QStringLiteral("Splitter2"));
    FTree = new QTreeWidget(FSplit2);
    FTree->setObjectName(QStringLiteral("VarTree"));
    FTree->setHeaderHidden(true);
    // In-place editing opens only through Rename, so Edited sees only names typed on purpose.
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter gives eventFilter the tree's keys: Insert, Delete, F2 and Enter.
    FTree->installEventFilter(this);
    auto *panel = new QWidget(FSplit2);
    panel->setObjectName(QStringLiteral("Panel"));
    // The data tree belongs to the owner window, and only its controls are placed in the panel.
    FDataTree = std::make_unique<TkvlDataTreeForm>(Owner, FReport, false);
    FDataTree->OnDblClick = [this] { InsertFromDataTree(); };
    FDataTree->SetControlsParent(panel);
    FDataTree->UpdateItems();
    auto *exprBox = new QWidget(FSplit1);
    auto *el = new QVBoxLayout(exprBox);
    el->setContentsMargins(0, 0, 0, 0);
    el->setSpacing(0);
    auto *caption = new QLabel(u' ' + kvlGet(2908), exprBox);
    caption->setObjectName(QStringLiteral("ExprPanel"));
    caption->setFixedHeight(17);
    FExpr = new QPlainTextEdit(exprBox);
    FExpr->setObjectName(QStringLiteral("ExprMemo"));
    FExpr->setFrameShape(QFrame::NoFrame);
    // The filter keeps the expression to one line and lets Ctrl+Enter accept from it.
    FExpr->installEventFilter(this);
    el->addWidget(caption);
    el->addWidget(FExpr);
    v->addWidget(FSplit1, 1);
    // Form must be set before registering, because the drag callbacks reach the dialog through it.
    FExprTarget.Form = this;
    TkvlDragController::Instance().RegisterTarget(FExpr, &FExprTarget);

    connect(FNewCategory, &QToolButton::clicked, this, [this] { NewCategory(); });
    connect(FNewVar, &QToolButton::clicked, this, [this] { NewVariable(); });
    connect(FEdit, &QToolButton::clicked, this, [this] { Rename(); });
    connect(FDelete, &QToolButton::clicked, this, [this] { Delete(); });
    connect(FEditList, &QToolButton::clicked, this, [this] { EditList(); });
    connect(FLoad, &QToolButton::clicked, this, [this] {
        ui::FileDialogRequest r;
        r.filter = dictionaryFilter();
        r.defaultExt = QStringLiteral("kq3");
        const ui::FileDialogResult a = ui::fileDialogs().Open(r);
        if (!a.accepted || a.fileName().isEmpty())
            return;
        // A file that does not read leaves the copy and the tree as they were.
        try {
            kvlLoadVariablesKeeping(Work(), a.fileName());
            // FModified is set only after the load succeeds.
            FModified = true;
        } catch (const Exception &e) {
            kvlErrorMsg(e.message());
            return;
        }
        FillVariables();
    });
    connect(FSave, &QToolButton::clicked, this, [this] {
        // The pending expression is stored into the copy first, so the file holds what is on
        // screen.
        SelectRoot();
        ui::FileDialogRequest r;
        r.filter = dictionaryFilter();
        r.defaultExt = QStringLiteral("kq3");
        const ui::FileDialogResult a = ui::fileDialogs().Save(r);
        if (!a.accepted || a.fileName().isEmpty())
            return;
        try {
            Work().SaveToFile(a.fileName());
        } catch (const Exception &e) {
            kvlErrorMsg(e.message());
        }
    });
    connect(FCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(FOk, &QToolButton::clicked, this, &QDialog::accept);
    // Selected receives the node being left, so that node's expression can be stored before the
    // new one is shown.
    connect(FTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *C, QTreeWidgetItem *P) { Selected(C, P); });
    // itemChanged also fires for text and data set in code, which is why Edited checks FUpdating.
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *I) { Edited(I); });

    // The width is at least 532, or wider if the toolbar needs more room for its buttons.
    resize(std::max(532, bar->sizeHint().width()), 548);
    FillVariables();
    kvlMirrorIfRightToLeft(this);
}

TkvlVarEditorForm::~TkvlVarEditorForm()
{
    TkvlDragController::Instance().UnregisterTarget(FExpr);
}

// The copy is made at the first change: an opening that only looks reads the report's own
// dictionary, which the copy would equal.
TkvlVariables &TkvlVarEditorForm::Work()
{
    // Once made, the copy replaces the report's dictionary for every read through Vars().
    if (!FVariables) {
        FVariables = std::make_unique<TkvlVariables>();
        FVariables->Assign(&FReport->Variables());
    }
    return *FVariables;
}

const TkvlVariables &TkvlVarEditorForm::Vars() const { return FVariables ? *FVariables : FReport->Variables(); }

// When the data tree gives no field name, nothing is inserted.
void TkvlVarEditorForm::InsertFromDataTree()
{
    const QString text = FDataTree->GetFieldName();
    if (text.isEmpty())
        return;
    FExpr->insertPlainText(text);
    FExpr->setFocus();
}

bool TkvlVarEditorForm::ExprTarget::DragOver(TkvlDragObject &drag, QPoint, TkvlDragState)
{
    // Only drags started from the data tree's nodes are taken, and only while a field is selected
    // there.
    return drag.Source == Form->FDataTree->NodeDragSource() && !Form->FDataTree->GetFieldName().isEmpty();
}

void TkvlVarEditorForm::ExprTarget::DragDrop(TkvlDragObject &drag, QPoint pos)
{
    // The drop point is not used: the field goes in at the expression's cursor, as with a
    // double-click.
    if (DragOver(drag, pos, TkvlDragState::Move))
        Form->InsertFromDataTree();
}

// Only direct children of the root count, so a variable is never taken for a category.
bool TkvlVarEditorForm::IsCategory(const QTreeWidgetItem *Item) const { return Item && Item->parent() == FRoot && TkvlVariables::IsCategory(Item->data(0, kNameRole).toString()); }

QTreeWidgetItem *TkvlVarEditorForm::NewNode(const QString &Name, bool Category) const
{
    auto *item = new QTreeWidgetItem(QStringList{Name});
    item->setIcon(0, Category ? FCategoryIcon : FVariableIcon);
    // A category is stored with its leading blank: for example, "Totals" is stored as " Totals".
    item->setData(0, kNameRole, Category ? QString(u' ' + Name) : Name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void TkvlVarEditorForm::FillVariables()
{
    // Muting Selected and Edited here stops them from reacting to half-built nodes.
    FUpdating = true;
    FTree->clear();
    // The nodes are made away from the view and handed to it in one piece: a node added to
    // a shown tree costs a model signal for each of its settings.
    FRoot = new QTreeWidgetItem;
    FRoot->setIcon(0, FCategoryIcon);
    // One pass over the dictionary: each category with the variables up to the next one;
    // entries before the first category show under the root only when there is no category.
    const TkvlVariables &vars = Vars();
    const int count = vars.Count();
    bool anyCategory = false;
    // The scan stops at the first category.
    for (int i = 0; i < count && !anyCategory; ++i)
        anyCategory = TkvlVariables::IsCategory(vars.Items(i)->Name());
    QList<QTreeWidgetItem *> top, children;
    // A null parent makes the loop skip entries until a category opens.
    QTreeWidgetItem *parent = anyCategory ? nullptr : FRoot;
    auto flush = [&] {
        if (parent)
            parent->addChildren(children);
        children.clear();
    };
    // For example, [" A", "x", "y", " B", "z"] gives A(x, y) and B(z), while ["x", "y"] gives x
    // and y under the root, and ["x", " A", "y"] gives A(y) with x not shown.
    for (int i = 0; i < count; ++i) {
        const QString &name = vars.Items(i)->Name();
        if (TkvlVariables::IsCategory(name)) {
            flush();
            parent = NewNode(name.mid(1), true);
            top.append(parent);
        } else if (parent) {
            children.append(NewNode(name, false));
        }
    }
    // This attaches the variables of the last category.
    flush();
    FRoot->addChildren(top);
    FTree->addTopLevelItem(FRoot);
    UpdateItem0();
    FTree->expandAll();
    // This is muted, so Selected is called next by hand with no previous node, and nothing is
    // stored from the old tree.
    FTree->setCurrentItem(FRoot);
    FUpdating = false;
    Selected(FRoot, nullptr);
}

void TkvlVarEditorForm::UpdateItem0()
{
    // The flag is restored rather than cleared, so a caller that is already muted stays muted;
    // setText would otherwise reach Edited.
    const bool was = FUpdating;
    FUpdating = true;
    FRoot->setText(0, kvlResources().Get(FRoot->childCount() ? QStringLiteral("vaVar") : QStringLiteral("vaNoVar")));
    FUpdating = was;
}

void TkvlVarEditorForm::UpdateControls()
{
    // Buttons are left as they are during rebuilds and updated by the Selected call that follows.
    if (FUpdating)
        return;
    FLoad->setEnabled(!FIsInheritedReport);
    FEditList->setEnabled(!FIsInheritedReport);
    // Edit and Delete follow the selected node every time.
    const QTreeWidgetItem *item = FTree->currentItem();
    // The root, and any name not found in the dictionary, give -1, which disables Edit and Delete.
    const int at = item && item != FRoot ? Vars().IndexOf(item->data(0, kNameRole).toString()) : -1;
    const bool editable = at >= 0 && !Vars().Items(at)->IsInherited;
    FEdit->setEnabled(editable);
    FDelete->setEnabled(editable);
}

void TkvlVarEditorForm::StoreExpression(QTreeWidgetItem *Item)
{
    // Only a variable node whose expression was typed in is written; showing a node clears the
    // modified flag.
    if (!Item || Item == FRoot || IsCategory(Item) || !FExpr->document()->isModified())
        return;
    const int at = Work().IndexOf(Item->data(0, kNameRole).toString());
    if (at >= 0) {
        Work().Items(at)->SetValue(Variant(FExpr->toPlainText()));
        FModified = true;
    }
    // The flag is cleared even when the name was not found, so the text is not offered again.
    FExpr->document()->setModified(false);
}

void TkvlVarEditorForm::Selected(QTreeWidgetItem *Current, QTreeWidgetItem *Previous)
{
    if (FUpdating)
        return;
    // The previous node is stored before the editor is refilled; otherwise its typed text would be
    // lost.
    StoreExpression(Previous);
    UpdateControls();
    const bool variable = Current && Current != FRoot && !IsCategory(Current);
    const int at = variable ? Vars().IndexOf(Current->data(0, kNameRole).toString()) : -1;
    // A category or the root shows an empty expression.
    FExpr->setPlainText(at >= 0 ? Vars().Items(at)->Value().toString() : QString());
    FExpr->document()->setModified(false);
}

void TkvlVarEditorForm::SelectRoot()
{
    StoreExpression(FTree->currentItem());
    // The Selected call that this triggers finds the modified flag already cleared, so the
    // expression is not stored twice.
    FTree->setCurrentItem(FRoot);
}

void TkvlVarEditorForm::NewCategory()
{
    // kvlNewCategory adds the entry to the copy and returns its name; the node goes at the root's
    // end.
    const QString name = kvlNewCategory(Work());
    FModified = true;
    FUpdating = true;
    FRoot->addChild(NewNode(name, true));
    FUpdating = false;
    FTree->expandAll();
    UpdateItem0();
}

void TkvlVarEditorForm::NewVariable()
{
    // A variable needs an existing category or variable to place it by; Insert makes a category
    // first when the root is empty.
    if (!FRoot->childCount())
        return;
    // For example, with variable x under category A selected, the target becomes A; with the root
    // selected, the target is the root's last child.
    QTreeWidgetItem *target = FTree->currentItem();
    if (!target || target == FRoot)
        target = FRoot->child(FRoot->childCount() - 1);
    else if (!IsCategory(target))
        target = target->parent();
    // Without categories the variables hang from the root.
    if (!IsCategory(target))
        target = FRoot;
    const QString name = kvlNewVariable(Work(), target == FRoot ? QString() : target->text(0));
    // An empty name means no variable was added, and nothing is flagged.
    if (name.isEmpty())
        return;
    FModified = true;
    FUpdating = true;
    target->addChild(NewNode(name, false));
    FUpdating = false;
    FTree->expandAll();
}

void TkvlVarEditorForm::Rename()
{
    QTreeWidgetItem *item = FTree->currentItem();
    // The editor's result comes back through itemChanged to Edited.
    if (item && item != FRoot && FEdit->isEnabled())
        FTree->editItem(item);
}

void TkvlVarEditorForm::Edited(QTreeWidgetItem *Item)
{
    if (FUpdating || Item == FRoot)
        return;
    // The old name comes from the stored role, because the node's text already holds what was
    // typed.
    const QString stored = Item->data(0, kNameRole).toString();
    const bool category = TkvlVariables::IsCategory(stored);
    const QString old = category ? stored.mid(1) : stored;
    const QString typed = Item->text(0);
    // An unchanged name, including the text restored below, stops here.
    if (typed == old)
        return;
    FUpdating = true;
    // Muting covers setData and setText, which would call this method again.
    if (FEdit->isEnabled() && kvlRenameEntry(Work(), old, typed, category)) {
        Item->setData(0, kNameRole, category ? QString(u' ' + typed) : typed);
        FModified = true;
    } else {
        Item->setText(0, old);
        // A rejected rename restores the old text; the duplicate message is shown only when
        // renaming was allowed.
        if (FEdit->isEnabled())
            kvlErrorMsg(kvlResources().Get(QStringLiteral("vaDupName")));
    }
    FUpdating = false;
}

void TkvlVarEditorForm::Delete()
{
    QTreeWidgetItem *item = FTree->currentItem();
    if (!item || item == FRoot || !FDelete->isEnabled())
        return;
    const QString name = item->data(0, kNameRole).toString();
    if (TkvlVariables::IsCategory(name))
        Work().DeleteCategory(name.mid(1));
    else
        Work().DeleteVariable(name);
    FModified = true;
    // Clearing the flag makes the selection change after the node's removal return from
    // StoreExpression before looking up the deleted name.
    FExpr->document()->setModified(false);
    delete item;
    // The root's caption switches to its "no variables" text when its last child goes.
    UpdateItem0();
    UpdateControls();
}

void TkvlVarEditorForm::EditList()
{
    // The pending expression is stored first, so the lines include it.
    SelectRoot();
    QString text = kvlDictionaryLines(Vars()).join(u'\n');
    if (kvlEditStrings(text, this)) {
        // Accepted lines replace the copy's entries, and the tree is rebuilt from them.
        kvlDictionaryFromLines(Work(), text.split(u'\n'));
        FModified = true;
        FillVariables();
    }
    FTree->setCurrentItem(FRoot);
}

bool TkvlVarEditorForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(Event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Ctrl+Enter accepts from any watched widget, even while a name editor is open.
        if (enter && (k->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
        if (Watched == FExpr && enter)
            return true;  // one line
        // Keys of the tree, unless a name is being edited there.
        if (Watched == FTree && !FTree->indexWidget(FTree->currentIndex())) {
            switch (k->key()) {
            case Qt::Key_Insert:
                // With no children under the root, Insert makes a category, because NewVariable
                // would do nothing there.
                FRoot->childCount() ? NewVariable() : NewCategory();
                return true;
            case Qt::Key_Delete:
                Delete();
                return true;
            case Qt::Key_F2:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Rename();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TkvlVarEditorForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F1) {
        kvlResources().Help(QStringLiteral("TkvlVarEditorForm"));  // by name: no meta-object of its own
        return;
    }
    // This covers keys that reach the dialog itself rather than a filtered widget.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & Qt::ControlModifier)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TkvlVarEditorForm::setVisible(bool Visible)
{
    // The panes get their sizes before the window's children are shown: sized after, the
    // data tree's panel would be laid out twice, first at a width it never keeps.
    if (Visible && !isVisible()) {
        // These defaults are the expression's height and the data panel's width, used when there
        // is no settings file.
        int split1 = 76, split2 = 400;
        if (const std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile()) {
            split1 = ini->ReadInteger(kSection, QStringLiteral("Split1Pos"), split1);
            split2 = ini->ReadInteger(kSection, QStringLiteral("Split2Pos"), split2);
            // These are recorded only when a file was read; otherwise the sentinel (-1, -1)
            // remains.
            FSavedSplits = {split1, split2};
        }
        // The splitters get their real sizes first: sizes given to a splitter not laid out
        // yet are scaled when it is.
        layout()->activate();
        // The handle takes its part of the length: sizes that leave it none are scaled down,
        // and the panel would shrink at every opening.
        FSplit1->setSizes({std::max(1, FSplit1->height() - FSplit1->handleWidth() - split1), split1});
        // For example, a splitter 500 high with a handle of 5 gets sizes {419, 76}.
        FSplit2->setSizes({std::max(1, FSplit2->width() - FSplit2->handleWidth() - split2), split2});
    }
    QDialog::setVisible(Visible);
}

void TkvlVarEditorForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    FTree->setFocus();
    // The data tree returns to the tab and top item saved by the previous done().
    const TkvlExprTreePosition &last = kvlVarEditorTreePosition();
    FDataTree->SetLastPosition({last.Tab, last.TopItem});
}

void TkvlVarEditorForm::done(int Result)
{
    if (Result == Accepted) {
        // The pending expression is stored before the copy is written into the report.
        SelectRoot();
        // Unchanged, the copy equals the report's dictionary already.
        if (FModified && FVariables)
            FReport->Variables().Assign(FVariables.get());
    }
    // The settings file is opened again only when the panes were moved.
    const QPoint splits(FSplit1->sizes().value(1), FSplit2->sizes().value(1));
    if (splits != FSavedSplits)
        if (const std::unique_ptr<TCustomIniFile> ini = FReport->GetIniFile()) {
            ini->WriteInteger(kSection, QStringLiteral("Split1Pos"), splits.x());
            ini->WriteInteger(kSection, QStringLiteral("Split2Pos"), splits.y());
        }
    // The data tree's position is kept for the next opening.
    const QPoint last = FDataTree->GetLastPosition();
    kvlVarEditorTreePosition() = {last.x(), last.y()};
    QDialog::done(Result);
}

bool kvlEditVariables(TkvlReport *Report, QWidget *Owner)
{
    // The dialog is modal and lives on the stack; the result is true on OK even if nothing
    // changed.
    TkvlVarEditorForm f(Report, Owner);
    return f.exec() == QDialog::Accepted;
}
