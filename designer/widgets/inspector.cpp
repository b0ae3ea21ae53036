/*
 * The object inspector: a dock form with an object combo box, a tab bar for properties and events,
 * and a scrolled grid that the inspector paints row by row, with a hint panel below a splitter.
 * SetSelectedObjects builds a property list for the selection, moves event properties into a
 * second list, and applyTab picks one as FList; rebuildRows flattens it, with expanded
 * sub-properties, into FRows, which painting, hit tests and key handling all index by row. One
 * line edit (Edit1) with a "..." and a drop-down button floats over the current row;
 * AdjustControls places and fills it, and StoreValue writes typed text back through the row's
 * editor. While a value is being stored, FStoring turns a selection change into FRebuildPending,
 * and the rebuild runs after the store.
 */
#include "designer/widgets/inspector.h"

#include "platform/gfx/paintercanvas.h"
#include "platform/rtl/reflect/component.h"
#include "platform/ui/services.h"
#include "report/core/kvlcomponent.h"
#include "report/progress/kvlwindows.h"
#include "report/registry/kvlregistries.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"
#include "report/utils/messages.h"
#include "report/widgets/kvlpopupform.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Colour of the value text handed to owner-drawn editors; the same blue as QColor(0, 0, 128) used
// for plain values.
constexpr QRgb kNavy = 0x000080;

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

// Turns a Qt font and colour into a canvas font description: the height is stored negated, and the
// colour is packed with blue in the high byte and red in the low byte, so kNavy (blue 128) becomes
// 128 << 16 = 0x800000.
gfx::FontDesc canvasFont(const QFont &Font, QRgb Color)
{
    gfx::FontDesc d;
    d.name = Font.family();
    // A font with a pixel size of 12 gives -12; a point-sized font whose metrics height is 16
    // gives -13.
    d.height = -(Font.pixelSize() > 0 ? Font.pixelSize() : QFontMetrics(Font).height() - 3);
    d.color = int32_t(qBlue(Color) << 16 | qGreen(Color) << 8 | qRed(Color));
    return d;
}

// Bold names of the position and size rows, at the top level.
bool boldName(const QString &Name, int Depth)
{
    // Sub-properties that happen to share one of these names stay in the plain font.
    if (Depth != 0)
        return false;
    for (const char *n : {"Name", "Width", "Height", "Left", "Top"})
        if (Name == QLatin1String(n))
            return true;
    return false;
}

// The whole text selected with the cursor at its start, so that a value wider than its cell
// shows its beginning; typing still replaces it all.
void selectWhole(QLineEdit *Edit)
{
    // A negative length selects backwards from the end, leaving the cursor at 0: for "Arial", n =
    // 5 selects from 5 back to 0.
    const int n = int(Edit->text().size());
    Edit->setSelection(n, -n);
}

} // namespace

// The grid's surface: every row is drawn by the inspector.
class TkvlInspectorGrid : public QWidget {
public:
    // Created without a parent; QScrollArea::setWidget in the inspector's constructor reparents
    // it. Mouse tracking lets gridMove see moves with no button held, for the split cursor and
    // tooltips, and paintGrid fills the whole area first, so the widget can be marked opaque.
    explicit TkvlInspectorGrid(TkvlObjectInspector *Owner) : QWidget(nullptr), FOwner(Owner)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FOwner->paintGrid(p);
    }
    // Each mouse event is forwarded to the inspector, which owns the rows and all hit testing.
    void mousePressEvent(QMouseEvent *e) override { FOwner->gridPress(e); }
    void mouseMoveEvent(QMouseEvent *e) override { FOwner->gridMove(e); }
    void mouseReleaseEvent(QMouseEvent *) override { FOwner->gridRelease(); }
    void mouseDoubleClickEvent(QMouseEvent *) override { FOwner->gridDoubleClick(); }
    void wheelEvent(QWheelEvent *e) override { FOwner->gridWheel(e); }
    void leaveEvent(QEvent *) override { FOwner->gridLeave(); }

private:
    TkvlObjectInspector *FOwner;
};

namespace {

// Drop-down items drawn by the row's editor.
class EditorItemDelegate : public QStyledItemDelegate {
public:
    EditorItemDelegate(TkvlPropertyEditor *Editor, QObject *Parent) : QStyledItemDelegate(Parent), FEditor(Editor) {}
    // Colours follow the item's selection state; the editor draws the item through a 96-dpi canvas
    // over Qt's painter, with a transparent background mode so only what it paints shows.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette &pal = Option.palette;
        const QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        const QColor text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        gfx::PainterCanvas canvas(Painter, 96, 96);
        canvas.setFont(canvasFont(Option.font, text.rgb()));
        canvas.brush().color = rtl::FromQColor(back);
        canvas.setBkMode(gfx::BkMode::Transparent);
        FEditor->OnDrawLBItem(canvas, Index.row(), Option.rect, selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // Every item gets the editor's ItemHeight, which ComboBtnClick sets to the grid's row
        // height before the list is filled.
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FEditor->ItemHeight);
    }

private:
    TkvlPropertyEditor *FEditor;
};

} // namespace

// ---- creation ---------------------------------------------------------------------------

TkvlObjectInspector::TkvlObjectInspector(TkvlCustomDesigner *Designer, QWidget *Owner)
    : TkvlDockForm(Owner), FDesigner(Designer)
{
    // The inspector cannot work without a designer: refused by throwing.
    if (!Designer)
        throw Exception(QStringLiteral("The Owner of the object inspector should be TkvlCustomDesigner"));
    setObjectName(QStringLiteral("kvlObjectInspector"));
    setWindowTitle(kvlResources().Get(QStringLiteral("2000")));
    resize(198, 474);
    // Every row's geometry derives from this: row i spans i * FRowHeight to (i + 1) * FRowHeight -
    // 1, in the grid's coordinates.
    FRowHeight = QFontMetrics(font()).height() + 3;

    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ObjectsCB = new QComboBox(Body());
    ObjectsCB->setObjectName(QStringLiteral("ObjectsCB"));
    layout->addWidget(ObjectsCB);
    layout->addSpacing(4);

    Tabs = new QTabBar(Body());
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setExpanding(false);
    Tabs->setDrawBase(false);
    Tabs->addTab(kvlResources().Get(QStringLiteral("oiProp")));
    Tabs->addTab(kvlResources().Get(QStringLiteral("oiEvent")));
    layout->addWidget(Tabs);

    Splitter1 = new QSplitter(Qt::Vertical, Body());
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);

    Box = new QScrollArea(Splitter1);
    Box->setObjectName(QStringLiteral("Box"));
    Box->setFrameShape(QFrame::StyledPanel);
    Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Box->setWidgetResizable(false);
    // One scroll step moves by one row.
    Box->verticalScrollBar()->setSingleStep(FRowHeight);
    // The viewport's resizes reach eventFilter, which calls FormResize to refit the grid's width.
    Box->viewport()->installEventFilter(this);
    Box->viewport()->setAutoFillBackground(true);
    PB = new TkvlInspectorGrid(this);
    PB->setObjectName(QStringLiteral("PB"));
    Box->setWidget(PB);

    // Edit1 is a child of the grid, so it scrolls with its row; its keys and mouse presses pass
    // through eventFilter first.
    Edit1 = new QLineEdit(PB);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(false);
    Edit1->hide();
    Edit1->installEventFilter(this);
    EditBtn = new QToolButton(PB);
    EditBtn->setObjectName(QStringLiteral("EditBtn"));
    EditBtn->setText(QStringLiteral("..."));
    // Both buttons refuse focus, so pressing them leaves the focus in Edit1 and the focus watcher
    // below does not commit.
    EditBtn->setFocusPolicy(Qt::NoFocus);
    EditBtn->hide();
    ComboBtn = new QToolButton(PB);
    ComboBtn->setObjectName(QStringLiteral("ComboBtn"));
    ComboBtn->setArrowType(Qt::DownArrow);
    ComboBtn->setFocusPolicy(Qt::NoFocus);
    ComboBtn->hide();

    HintPanel = new QWidget(Splitter1);
    HintPanel->setObjectName(QStringLiteral("HintPanel"));
    HintPanel->setAutoFillBackground(true);
    QPalette hp = HintPanel->palette();
    hp.setColor(QPalette::Window, Qt::white);
    HintPanel->setPalette(hp);
    auto *hintLayout = new QVBoxLayout(HintPanel);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(0);
    PropL = new QLabel(HintPanel);
    PropL->setObjectName(QStringLiteral("PropL"));
    PropL->setFixedHeight(16);
    PropL->setAutoFillBackground(true);
    QFont bold = PropL->font();
    bold.setBold(true);
    PropL->setFont(bold);
    QPalette pp = PropL->palette();
    pp.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    PropL->setPalette(pp);
    DescrL = new QLabel(HintPanel);
    DescrL->setObjectName(QStringLiteral("DescrL"));
    DescrL->setWordWrap(true);
    DescrL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hintLayout->addWidget(PropL);
    hintLayout->addWidget(DescrL, 1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({400, 65});

    // The name column starts at half the initial form width, 99 pixels.
    FSplitterPos = 198 / 2;
    SetColor(clWindow);

    connect(EditBtn, &QToolButton::clicked, this, [this] { EditBtnClick(); });
    // pressed fires before clicked; it records whether kvlPopupJustClosed(100) reports true, and
    // ComboBtnClick then swallows that click instead of reopening the list.
    connect(ComboBtn, &QToolButton::pressed, this,
            [this] { FComboPressAfterClose = kvlPopupJustClosed(100); });
    connect(ComboBtn, &QToolButton::clicked, this, [this] { ComboBtnClick(); });
    connect(ObjectsCB, &QComboBox::activated, this, [this](int i) { ObjectsCBClick(i); });
    connect(Tabs, &QTabBar::currentChanged, this, [this](int i) { TabChange(i); });
    // Commits Edit1's pending text when the focus leaves the inspector for a widget that is
    // neither inside it nor inside the drop-down form, so opening the list does not store
    // anything. The connection is kept for the destructor.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        if (Old && isAncestorOf(Old) && !(Now && (isAncestorOf(Now) || (FPopupForm && FPopupForm->isAncestorOf(Now)))))
            CommitOnLeave();
    });
    installEventFilter(this);
}

TkvlObjectInspector::~TkvlObjectInspector()
{
    // Our children drop their focus as they go, after this part of the object is gone.
    disconnect(FFocusWatch);
    // The drop-down form is created by ComboBtnClick and deleted here or when the next one is
    // made.
    if (FPopupForm)
        delete FPopupForm;
}

// ---- selection --------------------------------------------------------------------------

QString TkvlObjectInspector::entryText(TPersistent *Object) const
{
    // Entries read "Name: ClassName"; anything that is not a component gives an empty text.
    auto *c = rtl_cast<TComponent>(Object);
    return c ? c->Name() + QStringLiteral(": ") + c->ClassName() : QString();
}

// Refills the combo box sorted case-insensitively; stable_sort keeps equal texts in the caller's
// order. Each entry carries the object pointer as its data, and no entry is made current. The flag
// makes ObjectsCBClick ignore any activation during the refill.
void TkvlObjectInspector::SetObjects(const std::vector<TkvlComponent *> &Objects)
{
    FUpdatingObjectsCB = true;
    ObjectsCB->clear();
    std::vector<std::pair<QString, TkvlComponent *>> entries;
    entries.reserve(Objects.size());
    for (TkvlComponent *o : Objects)
        entries.emplace_back(entryText(o), o);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &[text, o] : entries)
        ObjectsCB->addItem(text, QVariant::fromValue(static_cast<void *>(o)));
    ObjectsCB->setCurrentIndex(-1);
    FUpdatingObjectsCB = false;
}

void TkvlObjectInspector::setObjectsEntry(TkvlComponent *Object)
{
    // An object missing from the last SetObjects list is appended so it can still be shown.
    int i = ObjectsCB->findData(QVariant::fromValue(static_cast<void *>(Object)));
    if (i < 0) {
        ObjectsCB->addItem(entryText(Object), QVariant::fromValue(static_cast<void *>(Object)));
        i = ObjectsCB->count() - 1;
    }
    ObjectsCB->setCurrentIndex(i);
}

// Keeps the caller's vector by pointer, not a copy; ObjectsCBClick later writes into that same
// vector. During a store only the pointer is recorded and StoreValue or RunEdit rebuilds
// afterwards.
void TkvlObjectInspector::SetSelectedObjects(std::vector<TkvlComponent *> *Objects)
{
    if (FStoring) {
        FSelectedObjects = Objects;
        FRebuildPending = true;
        return;
    }
    FSelectedObjects = Objects;
    // FRows hold pointers to the lists' items, so they are emptied before the lists are replaced.
    FList = nullptr;
    FRows.clear();
    FEventList.reset();
    // A null selection gives no list, and Count() is then 0.
    FPropertyList = Objects ? kvlCreatePropertyList(*Objects, FDesigner, &FRules) : nullptr;
    if (FPropertyList) {
        // Script events go to the second tab, by the rule that gives them the event editor.
        FEventList = std::make_unique<TkvlPropertyList>(FDesigner);
        FPropertyList->MoveTo(*FEventList, [](const TkvlPropertyItem &item) {
            return isEventTypeName(item.Editor->GetPropInfo()->typeName());
        });
    }
    FUpdatingObjectsCB = true;
    // The combo box names an object only when exactly one is selected.
    if (Objects && Objects->size() == 1)
        setObjectsEntry(Objects->front());
    else
        ObjectsCB->setCurrentIndex(-1);
    FUpdatingObjectsCB = false;
    // The editor is placed once, for the row chosen below, not hidden and shown again.
    const bool disabled = FDisableUpdate;
    FDisableUpdate = true;
    applyTab();
    // The earlier value is restored rather than cleared, so a caller that had updates disabled
    // keeps them disabled.
    FDisableUpdate = disabled;
    if (Count() == 0)
        AdjustControls();
    else {
        // The row named like the last current one is chosen, else row 0: if "Font" was current and
        // the new object has none, row 0 becomes current and FLastPosition is put back to "Font".
        int row = 0;
        for (int i = 0; i < Count(); ++i)
            if (GetName(i) == FLastPosition) {
                row = i;
                break;
            }
        const QString keep = FLastPosition;
        SetItemIndex(row);
        if (GetName(row) != keep)
            FLastPosition = keep;  // going back to an object that has it puts the cursor there
    }
}

void TkvlObjectInspector::Inspect(const std::vector<TkvlComponent *> &Objects)
{
    // FTempList outlives the call because SetSelectedObjects keeps a pointer to it.
    FTempList = Objects;
    SetObjects(FTempList);
    SetSelectedObjects(&FTempList);
}

// Rebuilds all rows from the same selection vector, for instance after a value changed which
// properties exist.
void TkvlObjectInspector::UpdateProperties() { SetSelectedObjects(FSelectedObjects); }

void TkvlObjectInspector::applyTab()
{
    // Tab 1 shows the event list, tab 0 the property list.
    FList = Tabs->currentIndex() == 1 ? FEventList.get() : FPropertyList.get();
    // No row is current after a switch; AdjustControls then hides the editor and buttons.
    FItemIndex = -1;
    PropL->clear();
    DescrL->clear();
    FormResize();
}

void TkvlObjectInspector::TabChange(int Index)
{
    // A preview designer has no event tab: setCurrentIndex(0) emits currentChanged again, and that
    // nested call runs applyTab for tab 0.
    if (Index == 1 && FDesigner->IsPreviewDesigner()) {
        Tabs->setCurrentIndex(0);
        return;
    }
    applyTab();
}

void TkvlObjectInspector::ObjectsCBClick(int Index)
{
    // Ignores activations made while the box is refilled, cleared entries and a missing selection.
    if (FUpdatingObjectsCB || Index < 0 || !FSelectedObjects)
        return;
    auto *o = static_cast<TkvlComponent *>(ObjectsCB->itemData(Index).value<void *>());
    // Replaces the shared selection vector's contents with the one chosen object, then rebuilds
    // and tells the owner through OnSelectionChanged.
    FSelectedObjects->clear();
    FSelectedObjects->push_back(o);
    SetSelectedObjects(FSelectedObjects);
    Edit1->setFocus();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// ---- rows -------------------------------------------------------------------------------

void TkvlObjectInspector::rebuildRows()
{
    FRows.clear();
    // Depth-first: each item is followed by the rows of its sub-properties when it is expanded,
    // one depth deeper. The lambda passes itself in order to recurse.
    auto walk = [this](auto &&self, TkvlPropertyList *List, int Depth) -> void {
        for (int i = 0; i < List->Count(); ++i) {
            TkvlPropertyItem &item = List->Items(i);
            FRows.push_back({&item, List, Depth});
            if (item.Expanded && item.SubProperty)
                self(self, item.SubProperty.get(), Depth + 1);
        }
    };
    if (FList)
        walk(walk, FList, 0);
}

TkvlPropertyItem *TkvlObjectInspector::GetItem(int Index) const
{
    // Only GetItem checks its index; GetOffset, GetName, GetType and GetValue expect a valid row.
    return Index >= 0 && Index < Count() ? FRows[size_t(Index)].Item : nullptr;
}

int TkvlObjectInspector::GetOffset(int Index) const { return FRows[size_t(Index)].Depth; }
QString TkvlObjectInspector::GetName(int Index) const { return FRows[size_t(Index)].Item->Editor->GetName(); }
TkvlPropertyAttributes TkvlObjectInspector::GetType(int Index) const
{
    return FRows[size_t(Index)].Item->Editor->GetAttributes();
}
QString TkvlObjectInspector::GetValue(int Index) const { return FRows[size_t(Index)].Item->Editor->GetValue(); }

void TkvlObjectInspector::SetItemIndex(int Value)
{
    // Values past the last row clamp to it, and any negative value becomes -1 (no current row).
    if (Value > Count() - 1)
        Value = Count() - 1;
    if (Value < 0)
        Value = -1;
    Edit1->setVisible(Count() > 0);
    if (Count() == 0) {
        PropL->clear();
        DescrL->clear();
        return;
    }
    // Text typed into the previous row is stored before the cursor moves. The store may rebuild
    // the rows and shrink Count(), so the target is clamped again.
    if (FItemIndex >= 0 && FItemIndex < Count() && Edit1->isModified()) {
        const int row = FItemIndex;
        Edit1->setModified(false);
        StoreValue(row, Edit1->text());
        if (Value > Count() - 1)
            Value = Count() - 1;
    }
    FItemIndex = Value;
    // Each label is set once (a label relays itself out on every change).
    QString name, description;
    if (FItemIndex >= 0) {
        name = GetName(FItemIndex);
        FLastPosition = name;
        // The description comes from "prop<name>.<class name>" first, then "prop<name>"; a lookup
        // that returns its own key counts as missing.
        if (TPersistent *o = FRows[size_t(FItemIndex)].List->Component()) {
            const QString specific = QStringLiteral("prop") + name + QLatin1Char('.') + o->ClassName();
            description = kvlResources().Get(specific);
            if (description == specific)
                description = kvlResources().Get(QStringLiteral("prop") + name);
        }
    }
    PropL->setText(name);
    DescrL->setText(description);
    // Makes AdjustControls reset the buttons and read-only state for the new row; paintGrid also
    // draws no rows until AdjustControls clears it.
    FUpdatingPB = true;
    AdjustControls();
}

void TkvlObjectInspector::EnableUpdate()
{
    // Only repaints; the editor is placed again on the next AdjustControls.
    FDisableUpdate = false;
    PB->update();
}

void TkvlObjectInspector::SetColor(TColor Value)
{
    FColor = Value;
    QPalette p = Box->viewport()->palette();
    p.setColor(QPalette::Window, rtl::ToQColor(Value));
    Box->viewport()->setPalette(p);
    QPalette cp = ObjectsCB->palette();
    cp.setColor(QPalette::Base, rtl::ToQColor(Value));
    ObjectsCB->setPalette(cp);
    PB->update();
}

// The second splitter pane is the hint panel, so this is its height.
int TkvlObjectInspector::Splitter1Pos() const { return Splitter1->sizes().value(1); }

void TkvlObjectInspector::SetSplitter1Pos(int Value)
{
    // Keeps the total height: with a total of 465 and Value 100 the sizes become {365, 100}; the
    // grid keeps at least 1 pixel.
    const int total = Splitter1->sizes().value(0) + Splitter1->sizes().value(1);
    Splitter1->setSizes({std::max(total - Value, 1), Value});
}

void TkvlObjectInspector::SetSplitterPos(int Value)
{
    FSplitterPos = Value;
    AdjustControls();
}

// ---- layout -----------------------------------------------------------------------------

void TkvlObjectInspector::FormResize()
{
    // Rows are rebuilt first, then the grid is sized to hold them all: 20 rows of 17 pixels make
    // it 340 high, scrolled by the box.
    rebuildRows();
    PB->resize(Box->viewport()->width(), Count() * FRowHeight);
    AdjustControls();
}

void TkvlObjectInspector::AdjustControls()
{
    if (FDisableUpdate)
        return;
    if (FItemIndex < 0 || FItemIndex >= Count()) {
        EditBtn->hide();
        ComboBtn->hide();
        Edit1->hide();
        FUpdatingPB = false;
        PB->update();
        return;
    }
    const TkvlPropertyAttributes a = GetType(FItemIndex);
    // Button visibility and read-only state change only when the flag is set; other calls keep
    // what the current row already had.
    if (FUpdatingPB) {
        EditBtn->setVisible(a & paBit(paDialog));
        ComboBtn->setVisible(a & paBit(paValueList));
        Edit1->setReadOnly(a & paBit(paReadOnly));
    }
    const int top = FItemIndex * FRowHeight;
    // With a grid 200 wide and the split at 99, the value column is 99 wide; the "..." button
    // takes x 185 to 199, a drop-down beside it x 170 to 184, leaving Edit1 69 pixels starting at
    // x 101.
    int w = PB->width() - FSplitterPos - 2;
    if (EditBtn->isVisibleTo(PB)) {
        EditBtn->setGeometry(PB->width() - 15, top, 15, FRowHeight - 1);
        w -= 15;
    }
    if (ComboBtn->isVisibleTo(PB)) {
        // Beside the "..." button when both show.
        const int right = EditBtn->isVisibleTo(PB) ? PB->width() - 15 : PB->width();
        ComboBtn->setGeometry(right - 15, top, 15, FRowHeight - 1);
        w -= 15;
    }
    // Edit1 is refilled from the editor on every call, replacing whatever it held, so callers
    // store pending text before getting here.
    Edit1->setText(GetValue(FItemIndex));
    Edit1->setModified(false);
    Edit1->setGeometry(FSplitterPos + 2, top + 1, std::max(w, 1), FRowHeight - 2);
    Edit1->show();
    selectWhole(Edit1);
    // Scrolls just enough that the current row is fully in view.
    Box->ensureVisible(0, top + 1 + FRowHeight / 2, 0, FRowHeight / 2 + 1);
    FUpdatingPB = false;
    PB->update();
}

void TkvlObjectInspector::showEvent(QShowEvent *Event)
{
    TkvlDockForm::showEvent(Event);
    // The viewport has its real size only once shown, so the grid is sized again.
    FormResize();
}

// ---- storing values ---------------------------------------------------------------------

void TkvlObjectInspector::StoreValue(int Index, const QString &Text)
{
    TkvlPropertyEditor *editor = FRows[size_t(Index)].Item->Editor.get();
    // While set, a selection change raised by the setter is deferred through FRebuildPending
    // instead of swapping the lists under the running editor.
    FStoring = true;
    try {
        editor->SetValue(Text);
        FStoring = false;
        DoModify();
    } catch (const Exception &e) {
        // Read from the editor before the message box: its loop may rebuild the rows.
        const bool written = editor->WrittenCount() > 0;
        const QString stored = FRebuildPending ? QString() : editor->GetValue();
        const bool rebuild = FRebuildPending;
        FStoring = false;
        kvlErrorMsg(e.message());
        // When the rows were not rebuilt, Edit1 shows the value the objects actually hold after
        // the failed store.
        if (!rebuild)
            Edit1->setText(stored);
        // Objects written before a setter raised are changed: the designer must know.
        if (written)
            DoModify();
    }
    // The deferred rebuild runs now, and the same row index is made current again if it still
    // exists.
    if (FRebuildPending) {
        FRebuildPending = false;
        const int row = FItemIndex;
        UpdateProperties();
        if (row >= 0 && row < Count())
            SetItemIndex(row);
    }
    PB->update();
}

void TkvlObjectInspector::DoModify()
{
    // A stored Name changes the entry's text, so a single selected object's combo entry is
    // refreshed and kept current before OnModify reports the change.
    if (FSelectedObjects && FSelectedObjects->size() == 1) {
        TkvlComponent *o = FSelectedObjects->front();
        FUpdatingObjectsCB = true;
        const int i = ObjectsCB->findData(QVariant::fromValue(static_cast<void *>(o)));
        if (i >= 0) {
            ObjectsCB->setItemText(i, entryText(o));
            ObjectsCB->setCurrentIndex(i);
        }
        FUpdatingObjectsCB = false;
    }
    if (OnModify)
        OnModify();
}

// Runs the editor's own edit (dialog or toggle) and returns whether anything changed; after an
// exception it counts as changed when any object was written. Rebuilt tells the caller the rows
// were rebuilt, so its row indexes may be stale.
bool TkvlObjectInspector::RunEdit(TkvlPropertyEditor *Editor, bool &Rebuilt)
{
    bool changed = false;
    FStoring = true;
    try {
        changed = Editor->Edit();
    } catch (const Exception &e) {
        changed = Editor->WrittenCount() > 0;
        FStoring = false;
        kvlErrorMsg(e.message());
    }
    FStoring = false;
    Rebuilt = FRebuildPending;
    if (FRebuildPending) {
        FRebuildPending = false;
        UpdateProperties();
    }
    return changed;
}

void TkvlObjectInspector::EditBtnClick()
{
    if (FItemIndex < 0 || FItemIndex >= Count())
        return;
    bool rebuilt;
    // After a change the row index is clamped, since a rebuild may have removed rows, and the
    // editor is refilled with the new value.
    if (RunEdit(FRows[size_t(FItemIndex)].Item->Editor.get(), rebuilt)) {
        SetItemIndex(std::min(FItemIndex, Count() - 1));
        DoModify();
    }
}

void TkvlObjectInspector::CommitOnLeave()
{
    // Setting the same row again stores the pending text and reloads the stored value.
    if (!FDisableUpdate && FItemIndex >= 0 && Edit1->isModified())
        SetItemIndex(FItemIndex);
}

// ---- drop-down list ---------------------------------------------------------------------

QListWidget *TkvlObjectInspector::PopupList() const
{
    // Null unless the drop-down form exists and is showing.
    return FPopupForm && FPopupForm->isVisible() ? FPopupLB : nullptr;
}

void TkvlObjectInspector::ComboBtnClick()
{
    if (FComboPressAfterClose) {
        // The press that closed the list does not open it again.
        FComboPressAfterClose = false;
        Edit1->setFocus();
        return;
    }
    if (FItemIndex < 0 || FItemIndex >= Count())
        return;
    TkvlPropertyEditor *editor = FRows[size_t(FItemIndex)].Item->Editor.get();
    // Owner-drawn items are sized from this height through EditorItemDelegate.
    editor->ItemHeight = FRowHeight;
    editor->GetValues();
    const QStringList &values = editor->Values();
    // An editor that offers no values opens no list.
    if (values.isEmpty())
        return;
    // A fresh form and list are built for each opening, since the items and delegate depend on the
    // row's editor.
    if (FPopupForm)
        delete FPopupForm;
    FPopupForm = new TkvlPopupForm(this);
    auto *layout = new QVBoxLayout(FPopupForm);
    layout->setContentsMargins(0, 0, 0, 0);
    FPopupLB = new QListWidget(FPopupForm);
    FPopupLB->setObjectName(QStringLiteral("PopupLB"));
    FPopupLB->setFrameShape(QFrame::Box);
    FPopupLB->setFrameShadow(QFrame::Plain);
    FPopupLB->installEventFilter(this);
    FPopupLB->setUniformItemSizes(true);
    layout->addWidget(FPopupLB);
    const bool ownerDraw = editor->GetAttributes() & paBit(paOwnerDraw);
    if (ownerDraw)
        FPopupLB->setItemDelegate(new EditorItemDelegate(editor, FPopupLB));
    FPopupLB->addItems(values);
    for (int i = 0; i < FPopupLB->count(); ++i)
        FPopupLB->item(i)->setSizeHint(QSize(0, FRowHeight));
    // The entry matching Edit1's text exactly is preselected.
    const int current = values.indexOf(Edit1->text());
    if (current >= 0)
        FPopupLB->setCurrentRow(current);
    connect(FPopupLB, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { LBClick(FPopupLB->row(item)); });

    const QFontMetrics fm(FPopupLB->font());
    int width = 0;
    for (const QString &v : values)
        width = std::max(width, fm.horizontalAdvance(v));
    // Width is the widest value plus 8 pixels, plus the editor's extra for owner-drawn items and a
    // scroll bar's width past 8 items.
    width += 8;
    if (ownerDraw)
        width += editor->GetExtraLBSize();
    const int rows = std::min<int>(8, int(values.size()));
    if (values.size() > 8)
        width += QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int column = PB->width() - FSplitterPos;
    const QPoint below = Edit1->mapToGlobal(QPoint(0, Edit1->height()));
    int left;
    // A narrow list gets the value column's width and starts 3 pixels left of Edit1: column 99 and
    // widest 60 give width 100. A wider one keeps its width and ends at the column's right edge:
    // widest 150 gives width 158 and starts 61 pixels left of Edit1.
    if (width < column) {
        left = below.x() - 3;
        width = column + 1;
    } else {
        left = below.x() + column - width - 2;
    }
    // At most 8 rows show: with 12 values and 17-pixel rows the list is 136 pixels plus its two
    // frames.
    const int height = rows * FRowHeight + 2 * FPopupLB->frameWidth();
    if (left < 0)
        left = 0;
    int top = below.y();
    if (const QScreen *screen = Edit1->screen()) {
        const int bottom = screen->geometry().bottom() + 1;
        // A list that would pass the screen's bottom is moved up to end there.
        if (top + height > bottom)
            top = bottom - height;
    }
    FPopupForm->setGeometry(left, top, width, height);
    // While the form takes activation and focus, CommitOnLeave and AdjustControls do nothing.
    FDisableUpdate = true;
    FPopupForm->show();
    FPopupForm->activateWindow();
    FPopupLB->setFocus();
    FDisableUpdate = false;
}

// A chosen value is stored at once; clearing the modified flag first keeps a later SetItemIndex or
// focus loss from storing it again.
void TkvlObjectInspector::LBClick(int Row)
{
    if (!FPopupLB || Row < 0)
        return;
    Edit1->setText(FPopupLB->item(Row)->text());
    FPopupForm->hide();
    Edit1->setFocus();
    selectWhole(Edit1);
    if (FItemIndex >= 0 && FItemIndex < Count()) {
        Edit1->setModified(false);
        StoreValue(FItemIndex, Edit1->text());
    }
}

// ---- keys -------------------------------------------------------------------------------

bool TkvlObjectInspector::PopupKey(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no current row, currentRow() is -1 and LBClick does nothing.
        LBClick(FPopupLB->currentRow());
        return true;
    case Qt::Key_Escape:
        // Escape closes the list without storing anything.
        FPopupForm->hide();
        Edit1->setFocus();
        return true;
    default:
        return false;
    }
}

bool TkvlObjectInspector::Edit1Key(QKeyEvent *Event)
{
    if (Count() == 0)
        return false;
    // A page is as many whole rows as fit in the viewport, at least 1.
    const int page = std::max(1, Box->viewport()->height() / FRowHeight);
    switch (Event->key()) {
    case Qt::Key_Escape:
        // Escape undoes the last edit in the box and marks it unmodified, so nothing is stored on
        // leaving.
        Edit1->undo();
        Edit1->setModified(false);
        return true;
    // Up and Down are consumed even at the first or last row, so they never reach the line edit or
    // the designer.
    case Qt::Key_Up:
        if (FItemIndex > 0)
            SetItemIndex(FItemIndex - 1);
        return true;
    case Qt::Key_Down:
        if (FItemIndex < Count() - 1)
            SetItemIndex(FItemIndex + 1);
        return true;
    case Qt::Key_PageUp:
        SetItemIndex(std::max(0, FItemIndex - page));
        return true;
    case Qt::Key_PageDown:
        SetItemIndex(std::min(Count() - 1, FItemIndex + page));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a dialog row opens the dialog; on other rows it stores modified text.
        if (FItemIndex >= 0 && (GetType(FItemIndex) & paBit(paDialog))) {
            EditBtnClick();
        } else if (FItemIndex >= 0 && Edit1->isModified()) {
            Edit1->setModified(false);
            StoreValue(FItemIndex, Edit1->text());
        }
        selectWhole(Edit1);
        return true;
    default:
        return false;
    }
}

void TkvlObjectInspector::keyPressEvent(QKeyEvent *Event)
{
    // The designer gets the first chance at keys reaching the form itself.
    if (OnDesignerKey && OnDesignerKey(Event))
        return;
    TkvlDockForm::keyPressEvent(Event);
}

bool TkvlObjectInspector::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FPopupLB && FPopupLB && Event->type() == QEvent::KeyPress)
        return PopupKey(static_cast<QKeyEvent *>(Event));
    if (Watched == Edit1) {
        switch (Event->type()) {
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(Event);
            if (Edit1Key(k))
                return true;
            // Edit shortcuts act on the edit box alone; other keys reach the designer.
            if (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste))
                return false;
            // Ctrl and Alt combinations are offered to the designer; a key it handles stops here.
            if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && OnDesignerKey && OnDesignerKey(k))
                return true;
            return false;
        }
        case QEvent::MouseButtonPress:
            // The second press of a double click on a value lands here.
            if (ui::clock().TickCount() - FTickCount < QApplication::doubleClickInterval()) {
                // Pushing the stamp far back keeps a third quick press from opening the dialog
                // again.
                FTickCount = -1000000;
                EditBtnClick();
                return true;
            }
            return false;
        case QEvent::MouseButtonDblClick:
            EditBtnClick();
            return true;
        default:
            return false;
        }
    }
    // A viewport resize refits the grid to the new width.
    if (Watched == Box->viewport() && Event->type() == QEvent::Resize)
        FormResize();
    return TkvlDockForm::eventFilter(Watched, Event);
}

// ---- the grid ---------------------------------------------------------------------------

void TkvlObjectInspector::paintGrid(QPainter &Painter)
{
    // The background is filled even while rows are suppressed. The current row is drawn last,
    // after all the others.
    Painter.fillRect(PB->rect(), rtl::ToQColor(FColor));
    if (FUpdatingPB || FDisableUpdate)
        return;
    Painter.setFont(PB->font());
    for (int i = 0; i < Count(); ++i)
        if (i != FItemIndex)
            drawOneLine(Painter, i, false);
    if (FItemIndex >= 0 && FItemIndex < Count())
        drawOneLine(Painter, FItemIndex, true);
}

void TkvlObjectInspector::drawOneLine(QPainter &Painter, int Index, bool Current)
{
    const Row &row = FRows[size_t(Index)];
    TkvlPropertyEditor *editor = row.Item->Editor.get();
    editor->ItemHeight = FRowHeight;
    // Above 96 dpi, indents and the expand box move 2 pixels further right.
    const int offset = PB->logicalDpiX() > 96 ? 2 : 0;
    const int top = Index * FRowHeight;
    const int bottom = (Index + 1) * FRowHeight - 1;
    const QRect nameCell(0, top, FSplitterPos, FRowHeight - 1);
    const bool hasSub = row.Item->SubProperty != nullptr;
    // Names start at 13 plus 12 per depth level (offset 0): a depth-1 row without sub-properties
    // starts at 25; with them the expand box sits at 14 and the name at 25.
    int x = (hasSub ? offset + 1 : offset + 13) + row.Depth * (12 + offset);

    Painter.setPen(buttonFace());
    Painter.drawLine(0, bottom, PB->width(), bottom);
    // The current row's name cell is shaded and has no split line; its value is shown by Edit1
    // instead.
    if (Current)
        Painter.fillRect(nameCell, buttonFace());
    else
        Painter.drawLine(FSplitterPos - 1, top, FSplitterPos - 1, bottom);

    if (hasSub) {
        const int bx = x + 1;
        const int by = top + 3 + offset;
        Painter.setPen(QColor(128, 128, 128));
        Painter.setBrush(Qt::white);
        // An 8 by 8 box with a minus sign; a collapsed row also gets the vertical stroke, making a
        // plus.
        Painter.drawRect(bx, by, 8, 8);
        Painter.setPen(Qt::black);
        Painter.drawLine(bx + 2, by + 4, bx + 6, by + 4);
        if (!row.Item->Expanded)
            Painter.drawLine(bx + 4, by + 2, bx + 4, by + 6);
        Painter.setBrush(Qt::NoBrush);
        x += 12 + offset;
    }
    const QString name = editor->GetName();
    QFont f = PB->font();
    f.setBold(boldName(name, row.Depth));
    Painter.setFont(f);
    Painter.setPen(PB->palette().color(QPalette::WindowText));
    Painter.save();
    // Long names are clipped at the split line.
    Painter.setClipRect(nameCell);
    Painter.drawText(QRect(x, top + 1, FSplitterPos - x, FRowHeight - 1), Qt::AlignLeft | Qt::AlignTop, name);
    Painter.restore();
    Painter.setFont(PB->font());
    // The current row's value cell is covered by Edit1.
    if (Current)
        return;

    const QRect valueCell(FSplitterPos + 2, top + 1, PB->width() - FSplitterPos - 2, FRowHeight);
    if (editor->GetAttributes() & paBit(paOwnerDraw)) {
        gfx::PainterCanvas canvas(&Painter, 96, 96);
        canvas.setFont(canvasFont(PB->font(), kNavy));
        canvas.setBkMode(gfx::BkMode::Transparent);
        editor->OnDrawItem(canvas, valueCell);
    } else {
        Painter.setPen(QColor(0, 0, 128));
        Painter.drawText(valueCell, Qt::AlignLeft | Qt::AlignTop, editor->GetValue());
    }
}

void TkvlObjectInspector::gridPress(QMouseEvent *Event)
{
    if (Count() == 0 || Event->button() != Qt::LeftButton)
        return;
    const QPoint pos = Event->position().toPoint();
    // Presses within x from FSplitterPos - 3 to FSplitterPos + 1 start a splitter drag: 96 to 100
    // for a split at 99.
    if (pos.x() > FSplitterPos - 4 && pos.x() < FSplitterPos + 2) {
        FDown = true;
        return;
    }
    const int row = pos.y() / FRowHeight;
    if (row < 0 || row >= Count())
        return;
    TkvlPropertyEditor *editor = FRows[size_t(row)].Item->Editor.get();
    // The first 15 pixels of a boolean row's value column act as a check box: RunEdit flips the
    // value without moving the current row.
    if (pos.x() >= FSplitterPos && pos.x() < FSplitterPos + 15
        && qstrcmp(editor->ClassName(), "TkvlBooleanProperty") == 0) {
        // The check box flips without making the row current.
        bool rebuilt;
        const bool changed = RunEdit(editor, rebuilt);
        // After a rebuild the current row's editor was already placed by SetSelectedObjects;
        // otherwise Edit1 is refilled in case the flipped row is the current one.
        if (!rebuilt && FItemIndex >= 0) {
            FUpdatingPB = true;
            AdjustControls();
        }
        PB->update();
        if (changed)
            DoModify();
        return;
    }
    SetItemIndex(row);
    Edit1->setFocus();
    // Remembered so that a press on Edit1 within the double-click interval is taken as a double
    // click.
    FTickCount = ui::clock().TickCount();
    const int depth = GetOffset(row);
    FDisableDblClick = false;
    // The expand box is hit at x between depth * 12 and depth * 12 + 13 exclusive: 13 to 24 at
    // depth 1.
    if (pos.x() > depth * 12 && pos.x() < depth * 12 + 13 && FRows[size_t(row)].Item->SubProperty) {
        TkvlPropertyItem *item = FRows[size_t(row)].Item;
        item->Expanded = !item->Expanded;
        FormResize();
        // The double click that follows must not fold the row up again.
        FDisableDblClick = true;
    }
}

void TkvlObjectInspector::gridMove(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    if (FDown) {
        // Dragging keeps the split at least 30 pixels from each side of the grid.
        if (pos.x() > 30 && pos.x() < PB->width() - 30) {
            FSplitterPos = pos.x();
            FUpdatingPB = true;
            AdjustControls();
        }
        return;
    }
    FSplitCursor = pos.x() > FSplitterPos - 4 && pos.x() < FSplitterPos + 2;
    PB->setCursor(FSplitCursor ? Qt::SplitHCursor : Qt::ArrowCursor);
    const int row = pos.y() / FRowHeight;
    // No tooltip near the split, over the indent area or below the last row.
    if (FSplitCursor || pos.x() <= 12 || row < 0 || row >= Count()) {
        QToolTip::hideText();
        return;
    }
    const QFontMetrics fm(PB->font());
    QString text;
    int available;
    QPoint anchor;
    const int depth = GetOffset(row);
    if (pos.x() > FSplitterPos - 4) {
        text = GetValue(row);
        // The current row's value is in Edit1, so its tooltip needs a text wider than 1000 pixels.
        available = row == FItemIndex ? 1000 : PB->width() - FSplitterPos;
        anchor = QPoint(FSplitterPos + 1, row * FRowHeight);
    } else {
        text = GetName(row);
        available = FSplitterPos - (depth * 12 + 12);
        anchor = QPoint(depth * 12 + 12, row * FRowHeight);
    }
    // A tooltip appears only when the text is wider than its cell, placed over the cell's corner.
    if (fm.horizontalAdvance(text) > available)
        QToolTip::showText(PB->mapToGlobal(anchor - QPoint(2, 2)), text, PB);
    else
        QToolTip::hideText();
}

void TkvlObjectInspector::gridRelease() { FDown = false; }

void TkvlObjectInspector::gridDoubleClick()
{
    if (FDisableDblClick) {
        FDisableDblClick = false;
        return;
    }
    TkvlPropertyItem *item = GetItem(FItemIndex);
    if (item && item->SubProperty) {
        item->Expanded = !item->Expanded;
        FormResize();
    }
}

void TkvlObjectInspector::gridWheel(QWheelEvent *Event)
{
    // The wheel turns the grid under the pointer while the list keeps the focus; the list
    // would stay behind, beside another row.
    if (PopupList())
        FPopupForm->hide();
    // Each 120 units of wheel angle scroll one row; the division truncates, so 240 scrolls two
    // rows up.
    const int notches = Event->angleDelta().y() / 120;
    QScrollBar *bar = Box->verticalScrollBar();
    bar->setValue(bar->value() - notches * FRowHeight);
    Event->accept();
}

void TkvlObjectInspector::gridLeave() { QToolTip::hideText(); }
