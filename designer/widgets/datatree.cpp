/*
 * A dockable form with four tabs that list the report's record sources and fields, its variables,
 * the script's functions and the script's classes. Each tab's panel and tree are built when first
 * needed. The functions and classes trees are filled once from a script catalogue, which is made
 * the first time either tab is shown. Tree nodes carry raw data-set or catalogue-element pointers
 * in item data roles, and the getters read these back from the active tab's current or selected
 * items. The tabs and panels can be moved into another widget, where UpdateSize places them by
 * hand on each resize. When the designer owns the form, the names of collapsed sources are kept
 * between openings.
 */
#include "designer/widgets/datatree.h"

#include "designer/core/datatree.h"
#include "designer/widgets/dialogtools.h"
#include "designer/widgets/dragmanager.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldataset.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"
#include "script/catalogue/qscatalogue.h"
#include "script/core/qsscript.h"
#include "script/xml/qsxml.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

using namespace kvldatatree;

namespace {

// Pointers are stored as quintptr values; the items never own what they point to.
constexpr int kDataSetRole = Qt::UserRole;
constexpr int kElementRole = Qt::UserRole + 1;
const QString kText = QStringLiteral("text");

QString res(const char *Key) { return kvlResources().Get(QString::fromLatin1(Key)); }

// Each image becomes an icon once: a pixmap made per node costs more than the node itself.
// A place of the strip without a picture stays without icon: a blank one would push its
// node's text out of line with its neighbours'. Pixmaps belong to the GUI thread, and so do these.
const QIcon &mainIcon(int Image)
{
    // looked tells a place that has not been checked yet apart from one that was checked and found
    // blank, since both hold a null icon.
    static std::vector<QIcon> icons;
    static std::vector<bool> looked;
    static const QIcon none;
    TImageList &images = kvlResources().GetMainButtonImages();
    // Negative or out-of-range indexes, such as the -1 used for placeholder nodes, get the null
    // icon and so no icon at all.
    if (Image < 0 || Image >= images.Count())
        return none;
    // The caches grow to the list's current size whenever a higher index arrives, so images added
    // to the list later are still found.
    if (size_t(Image) >= icons.size()) {
        icons.resize(size_t(images.Count()));
        looked.resize(icons.size());
    }
    QIcon &icon = icons[size_t(Image)];
    if (!looked[size_t(Image)]) {
        looked[size_t(Image)] = true;
        if (const QImage picture = images.Image(Image); !kvlBlankImage(picture))
            icon = QIcon(QPixmap::fromImage(picture));
    }
    return icon;
}

QTreeWidgetItem *node(QTreeWidgetItem *Parent, const QString &Text, int Image)
{
    // With a null parent the item stands alone until it is added to a tree.
    auto *item = new QTreeWidgetItem(Parent);
    item->setText(0, Text);
    if (const QIcon &icon = mainIcon(Image); !icon.isNull())
        item->setIcon(0, icon);
    return item;
}

QTreeWidgetItem *rootNode(QTreeWidget *Tree, const QString &Text, int Image)
{
    auto *item = node(nullptr, Text, Image);
    Tree->addTopLevelItem(item);
    return item;
}

TkvlDataSet *dataSetOf(const QTreeWidgetItem *Item)
{
    // An item that has no value in the role gives 0 and so a null pointer.
    return Item ? reinterpret_cast<TkvlDataSet *>(Item->data(0, kDataSetRole).value<quintptr>()) : nullptr;
}

TqsXMLItem *elementOf(const QTreeWidgetItem *Item)
{
    return Item ? reinterpret_cast<TqsXMLItem *>(Item->data(0, kElementRole).value<quintptr>()) : nullptr;
}

// Nodes with children are drawn bold.
void boldParents(QTreeWidgetItem *Item)
{
    // The check is made per node over the whole subtree, so only folders with children turn bold
    // and leaves do not.
    if (Item->childCount() > 0) {
        QFont f = Item->font(0);
        f.setBold(true);
        Item->setFont(0, f);
    }
    for (int i = 0; i < Item->childCount(); ++i)
        boldParents(Item->child(i));
}

// A word-wrapped label that keeps the sizes it measured: while a window opens its layouts ask
// again and again, at a few widths, and each answer lays the whole text out anew.
class WrappedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int Width) const override
    {
        return Measured(Width, [&] { return QSize(Width, QLabel::heightForWidth(Width)); }).height();
    }
    // The hints are stored under negative keys, which no width can clash with.
    QSize sizeHint() const override { return Measured(kHint, [this] { return QLabel::sizeHint(); }); }
    QSize minimumSizeHint() const override
    {
        return Measured(kMinimumHint, [this] { return QLabel::minimumSizeHint(); });
    }

protected:
    void changeEvent(QEvent *Event) override
    {
        // Style or margin changes alter every measurement, so the cache is cleared.
        if (Event->type() == QEvent::StyleChange || Event->type() == QEvent::ContentsRectChange)
            FSizes.clear();
        QLabel::changeEvent(Event);
    }

private:
    static constexpr int kHint = -1, kMinimumHint = -2;

    template <class Measure> QSize Measured(int Key, Measure measure) const
    {
        // Text and font are compared on every call, so setText needs no hook to clear the cache.
        if (text() != FText || font() != FFont) {
            FSizes.clear();
            FText = text();
            FFont = font();
        }
        for (const auto &[key, size] : FSizes)
            if (key == Key)
                return size;
        // The cache holds at most 8 entries; a ninth distinct key clears it, and only that key is
        // kept.
        if (FSizes.size() >= 8)
            FSizes.clear();
        FSizes.emplace_back(Key, measure());
        return FSizes.back().second;
    }

    // The cache is mutable because the size queries are const.
    mutable std::vector<std::pair<int, QSize>> FSizes;  // by width, or one of the hints
    mutable QString FText;
    mutable QFont FFont;
};

} // namespace

TkvlDataTreeForm::TkvlDataTreeForm(QWidget *Owner, TkvlReport *Report, bool OwnedByDesigner)
    : TkvlDockForm(Owner), FReport(Report), FOwnedByDesigner(OwnedByDesigner), FTabs(new QTabBar(Body()))
{
    setWindowTitle(kvlGet(2100));
    setObjectName(QStringLiteral("kvlDataTreeForm"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs->setShape(QTabBar::RoundedNorth);
    FTabs->setExpanding(false);
    FTabs->setElideMode(Qt::ElideRight);
    FTabs->setUsesScrollButtons(false);
    for (int key : {2101, 2102, 2103, 2106})
        FTabs->addTab(kvlGet(key));
    // The bar is 26 pixels high at a logical DPI of 97 or more and 22 below that; UpdateSize uses
    // the same rule.
    FTabs->setFixedHeight(logicalDpiY() >= 97 ? 26 : 22);
    layout->addWidget(FTabs);
    // Tab 0 must be built here, because the hint panel and check boxes below are added into its
    // layout.
    BuildTab(0);
    // Record sources: the no-data hint instead of the tree, the check boxes under it.
    FNoDataPn = new QWidget(FPanels[0]);
    auto *nl = new QVBoxLayout(FNoDataPn);
    nl->setContentsMargins(10, 20, 10, 0);
    FNoDataL = new WrappedLabel(FNoDataPn);
    FNoDataL->setWordWrap(true);
    FNoDataL->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    FNoDataL->setMinimumHeight(140);
    FNoDataL->installEventFilter(this);
    nl->addWidget(FNoDataL);
    nl->addStretch();
    static_cast<QVBoxLayout *>(FPanels[0]->layout())->addWidget(FNoDataPn, 1);
    FNoDataPn->hide();
    FCBPanel = new QWidget(FPanels[0]);
    auto *cl = new QVBoxLayout(FCBPanel);
    cl->setContentsMargins(2, 2, 2, 2);
    FInsFieldCB = new QCheckBox(kvlGet(2104), FCBPanel);
    // Field insertion is checked by default, while caption insertion and sorting start unchecked.
    FInsFieldCB->setChecked(true);
    FInsCaptionCB = new QCheckBox(kvlGet(2105), FCBPanel);
    FSortCB = new QCheckBox(kvlGet(6004), FCBPanel);
    for (QCheckBox *cb : {FInsFieldCB, FInsCaptionCB, FSortCB})
        cl->addWidget(cb);
    FPanels[0]->layout()->addWidget(FCBPanel);
    FCBPanel->hide();
    // Sorting changes the order of the sources, so the whole data tree is rebuilt.
    connect(FSortCB, &QCheckBox::toggled, this, [this] { FillDataTree(); });
    // Only clicks switch tabs, through ShowTab, which also builds and fills the tab.
    connect(FTabs, &QTabBar::tabBarClicked, this, [this](int i) { ShowTab(i); });
    resize(240, 420);
    ShowTab(0);
}

QTreeWidget *TkvlDataTreeForm::Tree(int Index) const
{
    // The const getters need the tree to exist, hence the const_cast to build it.
    if (!FTrees[Index])
        const_cast<TkvlDataTreeForm *>(this)->BuildTab(Index);
    return FTrees[Index];
}

// A tab's panel and tree are made when the tab is first needed: most openings of a window
// holding the tree show only the first tab.
void TkvlDataTreeForm::BuildTab(int Index)
{
    QWidget *parent = FControlsParent ? FControlsParent : Body();
    QWidget *panel = FPanels[Index] = new QWidget(parent);
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    QTreeWidget *tree = FTrees[Index] = new QTreeWidget(panel);
    tree->setHeaderHidden(true);
    // Only the classes tree shows expand arrows, since its members are loaded on expansion.
    tree->setRootIsDecorated(Index == 3);
    tree->setFrameShape(QFrame::Box);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Presses on the viewport start node drags in eventFilter.
    tree->viewport()->installEventFilter(this);
    // A colour set before this tree existed is applied now.
    if (FColor.isValid())
        SetTreeColor(tree);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (OnDblClick)
            OnDblClick();
    });
    if (Index == 2) {
        // Functions: the description under a splitter.
        auto *split = new QSplitter(Qt::Vertical, panel);
        split->addWidget(tree);
        auto *desc = new QWidget(split);
        auto *dl = new QVBoxLayout(desc);
        FFunctionNameL = new QLabel(desc);
        FFunctionNameL->setWordWrap(true);
        QFont bold = FFunctionNameL->font();
        bold.setBold(true);
        FFunctionNameL->setFont(bold);
        FFunctionDescL = new QLabel(desc);
        FFunctionDescL->setWordWrap(true);
        dl->addWidget(FFunctionNameL);
        dl->addWidget(FFunctionDescL);
        dl->addStretch();
        split->addWidget(desc);
        // The tree takes three times the description's share of extra height.
        split->setStretchFactor(0, 3);
        pl->addWidget(split);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { FunctionsTreeChange(); });
    } else {
        pl->addWidget(tree, 1);
    }
    if (Index == 3)
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *i) { ExpandClass(i); });
    // Under a foreign parent there is no layout, so UpdateSize sets the geometry.
    if (FControlsParent)
        UpdateSize();
    else
        static_cast<QVBoxLayout *>(Body()->layout())->addWidget(panel, 1);
    panel->setVisible(Index == FTabs->currentIndex());
    // UpdateItems skips the variables tree while it does not exist, so one built after the first
    // update is filled here.
    if (Index == 1 && !FFirstTime)
        FillVariablesTree();
}

TkvlDataTreeForm::~TkvlDataTreeForm()
{
    // The collapsed list is saved only when the designer owns the form and the data tree was
    // filled at least once.
    if (FOwnedByDesigner && !FFirstTime)
        CollapsedSources() = collapsedNow();
}

QStringList TkvlDataTreeForm::collapsedNow() const
{
    QStringList out;
    // Only the children of the first root, the sources, are checked, so an empty tree gives an
    // empty list.
    if (QTreeWidgetItem *root = FTrees[0]->topLevelItem(0))
        for (int i = 0; i < root->childCount(); ++i)
            if (!root->child(i)->isExpanded())
                out.append(root->child(i)->text(0));
    return out;
}

void TkvlDataTreeForm::UpdateItems()
{
    FillDataTree();
    FillVariablesTree();
    // From now on FillDataTree keeps the live collapse state rather than the stored one.
    FFirstTime = false;
}

void TkvlDataTreeForm::FillDataTree()
{
    // The collapsed names must be read before the tree is cleared.
    const QStringList collapsed = FFirstTime ? CollapsedSources() : collapsedNow();
    QTreeWidget *tree = FTrees[0];
    FUpdating = true;
    tree->setUpdatesEnabled(false);
    tree->clear();
    const std::vector<TkvlDataTreeSource> sources = Sources(FReport, FSortCB->isChecked());
    const bool none = sources.empty();
    // With no sources the hint panel takes the tree's place.
    FNoDataPn->setVisible(none);
    tree->setVisible(!none);
    if (none) {
        FNoDataL->setText(res("dtNoData") + QStringLiteral("\n\n") + res("dtNoData1"));
    } else {
        QTreeWidgetItem *root = rootNode(tree, res("dtData"), imSourceRoot);
        for (const TkvlDataTreeSource &s : sources) {
            QTreeWidgetItem *src = node(root, s.Alias, imSource);
            src->setData(0, kDataSetRole, QVariant::fromValue(quintptr(s.DataSet)));
            for (qsizetype i = 0; i < s.Fields.size(); ++i) {
                // Each field has its own image, and each field node carries its source's data set
                // so that a drop knows its source.
                QTreeWidgetItem *f = node(src, s.Fields[i], s.FieldImages[size_t(i)]);
                f->setData(0, kDataSetRole, QVariant::fromValue(quintptr(s.DataSet)));
            }
        }
        boldParents(root);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            root->child(i)->setExpanded(!collapsed.contains(root->child(i)->text(0)));
    }
    tree->setUpdatesEnabled(true);
    FUpdating = false;
}

void TkvlDataTreeForm::FillVariablesTree()
{
    QTreeWidget *tree = FTrees[1];
    if (!tree)
        return; // filled when its tab is first shown
    FUpdating = true;
    tree->clear();
    // Filled away from the view and handed over whole: each node added to a tree in a view
    // costs model signals.
    QTreeWidgetItem *root = node(nullptr, res("dtVar"), imFolder);
    for (const TkvlDataTreeCategory &c : Variables(FReport)) {
        // A category with an empty name puts its variables directly under the root.
        QTreeWidgetItem *parent = c.Name.isEmpty() ? root : node(root, c.Name, imFolder);
        for (const QString &v : c.Variables)
            node(parent, v, imVariable);
    }
    QTreeWidgetItem *sys = node(root, res("dtSysVar"), imFolder);
    for (const QString &v : SystemVariables())
        node(sys, v, imVariable);
    boldParents(root);
    // The root is added only after it is complete.
    tree->addTopLevelItem(root);
    tree->expandAll();
    tree->scrollToItem(root);
    FUpdating = false;
}

void TkvlDataTreeForm::FillFunctions()
{
    // The catalogue must already exist: ShowTab creates it before calling this.
    TqsXMLItem *functions = FCatalogue->FindItem(QStringLiteral("Functions"));
    QTreeWidget *tree = FTrees[2];
    FUpdating = true;
    tree->clear();
    std::function<void(TqsXMLItem *, QTreeWidgetItem *)> add = [&](TqsXMLItem *e, QTreeWidgetItem *parent) {
        QString shown;
        // The top folder is named by a resource; inner folders look their caption up from the
        // element's text.
        if (e->Count() > 0)
            shown = parent ? kvlResources().Get(e->Prop(kText)) : res("dtFunc");
        else
            shown = e->Prop(kText).section(u' ', 1).left(255);
        // A node shown as "hidden", in any case, is left out together with everything under it.
        if (shown.compare(QStringLiteral("hidden"), Qt::CaseInsensitive) == 0)
            return;
        QTreeWidgetItem *item = parent ? node(parent, shown, e->Count() > 0 ? imFolder : imFunction)
                                       : rootNode(tree, shown, imFolder);
        // Only leaves carry their element, which the description labels and GetFieldName rely on.
        if (e->Count() == 0)
            item->setData(0, kElementRole, QVariant::fromValue(quintptr(e)));
        for (int i = 0; i < e->Count(); ++i)
            add(e->Items(i), item);
    };
    add(functions, nullptr);
    if (QTreeWidgetItem *root = tree->topLevelItem(0))
        boldParents(root);
    tree->expandAll();
    tree->scrollToTop();
    FUpdating = false;
}

void TkvlDataTreeForm::FillClasses()
{
    TqsXMLItem *classes = FCatalogue->FindItem(QStringLiteral("Classes"));
    QTreeWidget *tree = FTrees[3];
    tree->clear();
    QTreeWidgetItem *root = rootNode(tree, kvlGet(2106), imFolder);
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    for (int i = 0; i < classes->Count(); ++i) {
        TqsXMLItem *c = classes->Items(i);
        QTreeWidgetItem *item = node(root, c->Prop(kText), imClass);
        item->setData(0, kElementRole, QVariant::fromValue(quintptr(c)));
        // A placeholder child with no icon makes the class expandable until ExpandClass replaces
        // it.
        node(item, QStringLiteral("more..."), -1);
    }
    root->setExpanded(true);
}

void TkvlDataTreeForm::ExpandClass(QTreeWidgetItem *Item)
{
    TqsXMLItem *c = elementOf(Item);
    // The root carries no element, and an already expanded class has had its element removed, so
    // both are left alone.
    if (!c || !Item->parent())
        return;
    qDeleteAll(Item->takeChildren());
    for (int i = 0; i < c->Count(); ++i) {
        const QString text = c->Items(i)->Prop(kText);
        node(Item, text, MemberImage(text));
    }
    Item->setData(0, kElementRole, QVariant());  // done once
}

void TkvlDataTreeForm::FunctionsTreeChange()
{
    // Filling the tree changes the current item; these changes are ignored.
    if (FUpdating)
        return;
    TqsXMLItem *e = elementOf(FTrees[2]->currentItem());
    // Folders have no element, so selecting one clears both labels.
    FFunctionNameL->setText(e ? e->Prop(kText) : QString());
    FFunctionDescL->setText(e ? kvlResources().Get(e->Prop(QStringLiteral("description"))) : QString());
}

void TkvlDataTreeForm::ShowTab(int Index)
{
    if (Index < 0 || Index >= 4)
        return;
    // Tree builds the tab's panel if it is missing.
    Tree(Index);
    FTabs->setCurrentIndex(Index);
    for (int i = 0; i < 4; ++i)
        if (FPanels[i])
            FPanels[i]->setVisible(i == Index);
    // The selection mode depends on whether panel 0 is visible, which has just changed.
    CheckMultiSelection();
    // The script's catalogue only feeds the functions and classes tabs.
    if (!FCatalogue && Index >= 2) {
        // The catalogue is made only once; without a script it stays empty.
        FCatalogue = std::make_unique<TqsXMLItem>();
        if (TqsScript *script = FReport->Script()) {
            script->AddRTTI();
            GenerateXMLContents(script, FCatalogue.get(), false);
        }
    }
    // Each of these trees is filled only while empty, so once per form.
    if (Index == 2 && FTrees[2]->topLevelItemCount() == 0)
        FillFunctions();
    if (Index == 3 && FTrees[3]->topLevelItemCount() == 0)
        FillClasses();
}

int TkvlDataTreeForm::GetActivePage() const { return FTabs->currentIndex(); }

QTreeWidgetItem *TkvlDataTreeForm::nodeAt(int SelectionIndex) const
{
    QTreeWidget *tree = Tree(GetActivePage());
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    // An index into the selection picks that selected node; any other index falls back to the
    // current item.
    if (SelectionIndex >= 0 && SelectionIndex < selected.size())
        return selected[SelectionIndex];
    return tree->currentItem();
}

QString TkvlDataTreeForm::GetFieldName(int SelectionIndex) const
{
    QTreeWidgetItem *item = nodeAt(SelectionIndex);
    if (!item)
        return {};
    switch (GetActivePage()) {
    case 0:
        // Only field nodes qualify: leaves that carry a data set.
        if (item->childCount() == 0 && dataSetOf(item))
            return FieldText(FReport->GetAlias(dataSetOf(item)), item->text(0));
        return {};
    case 1:
        // The variables root is skipped because it has no parent.
        return item->childCount() == 0 && item->parent() ? VariableText(item->text(0)) : QString();
    case 2:
        return item->childCount() == 0 && elementOf(item) ? FunctionText(item->text(0)) : QString();
    default:
        return {};
    }
}

TkvlDataSet *TkvlDataTreeForm::GetDataSet(int SelectionIndex) const
{
    // Source and field nodes both carry the data set, so either one gives it.
    return GetActivePage() == 0 ? dataSetOf(nodeAt(SelectionIndex)) : nullptr;
}

QString TkvlDataTreeForm::ActiveDS() const
{
    if (GetActivePage() != 0)
        return {};
    QTreeWidgetItem *item = FTrees[0]->currentItem();
    TkvlDataSet *ds = dataSetOf(item);
    // Only a source node qualifies: one that has children and is named like its data set.
    if (!ds || item->childCount() == 0 || item->text(0) != ds->UserName())
        return {};
    return FReport->GetAlias(ds);
}

int TkvlDataTreeForm::GetSelectionCount() const
{
    QTreeWidget *tree = Tree(GetActivePage());
    // Only the data tree allows multiple selection, so the other tabs report 1 or 0.
    if (GetActivePage() == 0)
        return int(tree->selectedItems().size());
    return tree->currentItem() ? 1 : 0;
}

QPoint TkvlDataTreeForm::GetLastPosition() const
{
    QTreeWidget *tree = Tree(GetActivePage());
    int top = 0;
    // Counts the rows walked from the first one down to the topmost visible one; itemBelow skips
    // collapsed children, so when the third visible row is on top the count is 2.
    if (QTreeWidgetItem *item = tree->itemAt(0, 0))
        for (QTreeWidgetItem *i = tree->topLevelItem(0); i && i != item; i = tree->itemBelow(i))
            ++top;
    return {GetActivePage(), top};
}

void TkvlDataTreeForm::SetLastPosition(QPoint Position)
{
    // Restores what GetLastPosition gave: the tab first, then the row counted the same way.
    ShowTab(Position.x());
    QTreeWidget *tree = Tree(GetActivePage());
    QTreeWidgetItem *item = tree->topLevelItem(0);
    for (int i = 0; item && i < Position.y(); ++i)
        item = tree->itemBelow(item);
    // A count larger than the number of rows scrolls nothing.
    if (item)
        tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TkvlDataTreeForm::UpdateSelection()
{
    if (GetActivePage() != 0)
        return;
    QTreeWidget *tree = FTrees[0];
    tree->clearSelection();
    TkvlCustomDesigner *designer = FReport->Designer;
    // A data set is selected only when the designer has exactly one object selected.
    if (!designer || designer->SelectedObjects.size() != 1)
        return;
    auto *ds = rtl_cast<TkvlDataSet>(designer->SelectedObjects.front());
    if (!ds)
        return;
    for (QTreeWidgetItem *i = tree->topLevelItem(0); i; i = tree->itemBelow(i))
        if (dataSetOf(i) == ds) {
            i->setSelected(true);
            tree->setCurrentItem(i);
            return;
        }
}

void TkvlDataTreeForm::SetColor(const QColor &Color)
{
    FColor = Color;
    // Trees built later get the colour in BuildTab.
    for (QTreeWidget *t : FTrees)
        if (t)
            SetTreeColor(t);
}

void TkvlDataTreeForm::SetTreeColor(QTreeWidget *Tree) const
{
    QPalette p = Tree->palette();
    p.setColor(QPalette::Base, FColor);
    Tree->setPalette(p);
}

void TkvlDataTreeForm::SetMultiSelectAllowed(bool Value)
{
    FMultiSelectAllowed = Value;
    CheckMultiSelection();
}

void TkvlDataTreeForm::CheckMultiSelection()
{
    // Multiple selection is used only while the data panel is visible in this form and allowed.
    const bool multi = FPanels[0]->isVisibleTo(this) && FMultiSelectAllowed;
    FTrees[0]->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TkvlDataTreeForm::SetControlsParent(QWidget *AParent)
{
    FControlsParent = AParent;
    // Reparenting hides a widget in Qt, so the tab bar is shown again below and ShowTab shows the
    // active panel.
    FTabs->setParent(AParent);
    for (QWidget *p : FPanels)
        if (p)
            p->setParent(AParent);
    // Resizes of the new parent reach eventFilter, which calls UpdateSize.
    AParent->installEventFilter(this);
    UpdateSize();
    FTabs->show();
    ShowTab(GetActivePage());
}

void TkvlDataTreeForm::UpdateSize()
{
    QWidget *parent = FTabs->parentWidget();
    if (!parent || parent != FControlsParent)
        return;  // in its own window the layout places them
    const int w = parent->contentsRect().width(), h = parent->contentsRect().height();
    const int tabHeight = logicalDpiY() >= 97 ? 26 : 22;
    FTabs->setGeometry(0, 0, w, tabHeight);
    for (QWidget *p : FPanels)
        if (p)
            p->setGeometry(0, tabHeight - 1, w, std::max(0, h - tabHeight + 1));
}

bool TkvlDataTreeForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FControlsParent && Event->type() == QEvent::Resize)
        UpdateSize();
    if (Watched == FNoDataL && Event->type() == QEvent::MouseButtonDblClick) {
        if (OnDblClick)
            OnDblClick();
        // A double click on the no-data hint acts like one on a node, and is consumed.
        return true;
    }
    if (Event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(Event);
        for (QTreeWidget *t : FTrees)
            if (t && Watched == t->viewport() && m->button() == Qt::LeftButton && t->itemAt(m->position().toPoint()))
                TkvlDragController::Instance().BeginDrag(&FNodeDrag, nullptr, m->globalPosition().toPoint());
    }
    return TkvlDockForm::eventFilter(Watched, Event);
}
