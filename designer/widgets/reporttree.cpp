/*
 * Shows the report's objects as a tree and keeps that tree and the designer's selection in step.
 * UpdateItems rebuilds FModel from the report and creates one tree item per model node, in model
 * order. Each item stores its node index as user data, and FNodes stays parallel to the nodes, so
 * ObjectOf and NodeOf translate both ways. Selection flows from the tree through TreeChange into
 * the designer's SelectedObjects and back through UpdateSelection, with FUpdating stopping the
 * echo. A left press on an item starts a node drag through the drag controller, and a drop hands
 * the selected objects to the model's Drop. The event filter catches Delete and the right button.
 */
#include "designer/widgets/reporttree.h"

#include "designer/core/settings.h"
#include "designer/widgets/dragmanager.h"
#include "report/core/kvlobjects.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Maps an index into the main button images to an icon. An index outside the list gives an empty
// icon instead of reading past it.
QIcon objectIcon(int Image)
{
    TImageList &images = kvlResources().GetMainButtonImages();
    if (Image < 0 || Image >= images.Count())
        return {};
    return QIcon(QPixmap::fromImage(images.Image(Image)));
}

} // namespace

// The filter goes on both the tree and its viewport because key presses reach the tree but mouse
// presses reach the viewport. Qt's own editing and drag-and-drop are off, so dragging runs only
// through TkvlDragController. The viewport is the drop target, so drop positions are in viewport
// coordinates, which are the ones itemAt in targetAt expects.
TkvlReportTreeForm::TkvlReportTreeForm(QWidget *Owner, TkvlCustomDesigner *ADesigner)
    : TkvlDockForm(Owner), FDesigner(ADesigner), FReport(ADesigner->Report()), FTree(new QTreeWidget(Body()))
{
    setWindowTitle(kvlGet(2200));
    setObjectName(QStringLiteral("kvlReportTreeForm"));
    if (kvlDesignerComp() && kvlDesignerComp()->RTLLanguage)
        setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->setFrameShape(QFrame::Box);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setDragDropMode(QAbstractItemView::NoDragDrop);
    FTree->viewport()->installEventFilter(this);
    FTree->installEventFilter(this);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { TreeChange(); });
    TkvlDragController::Instance().RegisterTarget(FTree->viewport(), this);
    resize(200, 300);
}

// Removes the viewport registered in the constructor, so the controller is not left holding it
// after the form is gone.
TkvlReportTreeForm::~TkvlReportTreeForm() { TkvlDragController::Instance().UnregisterTarget(FTree->viewport()); }

TkvlComponent *TkvlReportTreeForm::ObjectOf(const QTreeWidgetItem *Item) const
{
    if (!Item)
        return nullptr;
    // The user data is the node index that UpdateItems stored. An index that no longer fits the
    // model gives nullptr; for example, index 5 when the model has 3 nodes.
    const int i = Item->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < int(FModel.Nodes().size()) ? FModel.Nodes()[size_t(i)].Object : nullptr;
}

QTreeWidgetItem *TkvlReportTreeForm::NodeOf(const TkvlComponent *Object) const
{
    const int i = FModel.IndexOf(Object);
    // A negative index means the object has no node in the current tree.
    return i < 0 ? nullptr : FNodes[size_t(i)];
}

void TkvlReportTreeForm::UpdateItems()
{
    {
        // Clearing and refilling the tree would fire itemSelectionChanged, and TreeChange would
        // then wipe the designer's selection; the blocker stops that. Painting is also held off
        // until every item exists.
        const QSignalBlocker block(FTree);
        FTree->setUpdatesEnabled(false);
        FTree->clear();
        FNodes.clear();
        FSelectedNodeList.clear();
        FModel.Build(FReport, !kvlDesignerAllows(drDontEditInternalDatasets));
        const auto &nodes = FModel.Nodes();
        FNodes.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto &n = nodes[i];
            // A node's Parent indexes an earlier node, so the model must list parents before their
            // children: FNodes[Parent] has to exist already. A negative Parent makes a top-level
            // item.
            QTreeWidgetItem *item = n.Parent < 0 ? new QTreeWidgetItem(FTree) : new QTreeWidgetItem(FNodes[size_t(n.Parent)]);
            item->setText(0, TkvlReportTreeModel::Text(n.Object));
            item->setData(0, Qt::UserRole, int(i));
            if (n.Image >= 0)
                item->setIcon(0, objectIcon(n.Image));
            FNodes.push_back(item);
        }
        FTree->expandAll();
        FTree->setUpdatesEnabled(true);
    }
    // Runs after the blocker's scope has ended; clear() dropped every selected item, so the
    // designer's selection is put back onto the new items.
    UpdateSelection();
}

void TkvlReportTreeForm::UpdateSelection()
{
    // With an empty designer selection, the tree's current selection is left as it is.
    if (FDesigner->SelectedObjects.empty())
        return;
    // The setSelected calls below fire itemSelectionChanged; FUpdating makes TreeChange return at
    // once while the selection is being mirrored. Objects without a node are skipped, and the last
    // node found is scrolled to the top.
    FUpdating = true;
    FTree->clearSelection();
    QTreeWidgetItem *last = nullptr;
    for (TkvlComponent *c : FDesigner->SelectedObjects)
        if (QTreeWidgetItem *node = NodeOf(c)) {
            node->setSelected(true);
            last = node;
        }
    if (last)
        FTree->scrollToItem(last, QAbstractItemView::PositionAtTop);
    FUpdating = false;
}

// Rebuilds the items after the palette change.
void TkvlReportTreeForm::SetColor(const QColor &Color)
{
    QPalette p = FTree->palette();
    p.setColor(QPalette::Base, Color);
    FTree->setPalette(p);
    UpdateItems();
}

// The tree is rebuilt each time the window is shown, so changes made while it was hidden appear.
void TkvlReportTreeForm::showEvent(QShowEvent *Event)
{
    TkvlDockForm::showEvent(Event);
    UpdateItems();
}

// The designer's selection is cleared first. If the current item has no object, that selection
// stays empty and OnSelectionChanged is not called.
void TkvlReportTreeForm::TreeChange()
{
    if (FUpdating)
        return;
    FDesigner->SelectedObjects.clear();
    FSelectedNodeList.clear();
    QTreeWidgetItem *focused = FTree->currentItem();
    if (!focused || !ObjectOf(focused))
        return;
    const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
    // With zero or one selected items, only the current item counts. For example, a Ctrl-click
    // that deselects the last item leaves no selected items, but the focused item is still used.
    const QList<QTreeWidgetItem *> nodes = selected.size() > 1 ? selected : QList<QTreeWidgetItem *>{focused};
    for (QTreeWidgetItem *node : nodes)
        if (TkvlComponent *c = ObjectOf(node)) {
            FDesigner->SelectedObjects.push_back(c);
            FSelectedNodeList.push_back(node);
        }
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

// Only objects that the model accepts as drop targets count; anything else, including empty space,
// gives nullptr.
TkvlComponent *TkvlReportTreeForm::targetAt(QPoint ViewportPos) const
{
    TkvlComponent *c = ObjectOf(FTree->itemAt(ViewportPos));
    return TkvlReportTreeModel::AcceptsDrop(c) ? c : nullptr;
}

bool TkvlReportTreeForm::DragOver(TkvlDragObject &, QPoint Pos, TkvlDragState) { return targetAt(Pos) != nullptr; }

// Only drags started from this tree, with FNodeDrag as their source, are handled. The dragged
// objects are read from FSelectedNodeList before UpdateItems deletes those items.
void TkvlReportTreeForm::DragDrop(TkvlDragObject &Drag, QPoint Pos)
{
    TkvlComponent *target = targetAt(Pos);
    if (Drag.Source != &FNodeDrag || !target)
        return;
    std::vector<TkvlComponent *> dragged;
    for (QTreeWidgetItem *node : FSelectedNodeList)
        if (TkvlComponent *c = ObjectOf(node))
            dragged.push_back(c);
    const bool moved = TkvlReportTreeModel::Drop(dragged, target);
    // The tree shows the new parents; the dragged objects stay selected.
    const std::vector<TkvlComponent *> keep = FDesigner->SelectedObjects;
    UpdateItems();
    FDesigner->SelectedObjects = keep;
    // The old items were deleted by the rebuild, so the list is refilled with the new nodes of the
    // dragged objects.
    FSelectedNodeList.clear();
    for (TkvlComponent *c : dragged)
        if (QTreeWidgetItem *node = NodeOf(c))
            FSelectedNodeList.push_back(node);
    UpdateSelection();
    if (OnSelectionChanged)
        OnSelectionChanged(this);
    // The report is marked modified only when Drop reports that something moved.
    if (moved)
        FDesigner->SetModified(true);
}

bool TkvlReportTreeForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FTree && Event->type() == QEvent::KeyPress) {
        // Delete is consumed even when no handler is set, so the tree never acts on it itself.
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete) {
            if (OnDeleteKey)
                OnDeleteKey();
            return true;
        }
    }
    if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(Event);
        if (m->button() == Qt::RightButton) {
            // With no menu, the press passes on and the tree handles it normally.
            if (!PopupMenu)
                return false;
            // A right press is swallowed before Qt sees it, so the selection does not change and
            // the menu acts on the existing selection. When the report node is selected, the press
            // is swallowed and no menu opens.
            for (QTreeWidgetItem *node : FTree->selectedItems())
                if (ObjectOf(node) == FReport)
                    return true;
            PopupMenu->popup(m->globalPosition().toPoint());
            return true;
        }
        // Starts a drag but still falls through, so the tree also selects the pressed item.
        if (m->button() == Qt::LeftButton && FTree->itemAt(m->position().toPoint()))
            TkvlDragController::Instance().BeginDrag(&FNodeDrag, nullptr, m->globalPosition().toPoint());
    }
    return TkvlDockForm::eventFilter(Watched, Event);
}
