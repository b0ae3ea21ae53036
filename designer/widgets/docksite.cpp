/*
 * Docks the designer's TkvlDockForm windows into a QSplitter (FStack) along one side of a window,
 * and keeps a TkvlDockSiteModel (FModel) as the record of side, thickness, collapse state and each
 * docked window's name and size. Changes go through the model first. applyThickness and applySizes
 * then push it onto the widgets, and syncModelSizes pulls sizes the user dragged inside the stack
 * back into the model before any step that reads or rewrites the entries. TDockSplitter is a
 * sibling widget in the parent's layout, placed by PlaceIn. It turns drags into DragSplitter calls
 * and clicks on its grip into ToggleCollapse. As a registered drop target, the site previews with
 * DragOver and docks at the index under the mouse with DragDrop.
 */
#include "designer/widgets/docksite.h"

#include "designer/widgets/dockform.h"
#include "designer/widgets/dragmanager.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSplitter>

namespace {

// Beside an empty (0 pixels thick) site a drop is still taken this close to its edge.
constexpr int kReach = 10;

const QColor kGripFill(208, 208, 192);
const QColor kDotShade(128, 128, 128);

} // namespace

// ---- TDockSplitter

TDockSplitter::TDockSplitter(TkvlDockSite *site) : QWidget(site->parentWidget()), FDockSite(site)
{
    // Tracking lets mouseMoveEvent run with no button held, so the cursor can follow the part of
    // the splitter under the mouse.
    setMouseTracking(true);
    // Stays hidden until applyThickness shows it as the model's SplitterVisible says.
    hide();
}

// A left or right site has an upright splitter strip, so its length is its height; top and bottom
// sites use the width.
int TDockSplitter::length() const { return kvlDockByWidth(FDockSite->Side()) ? height() : width(); }
int TDockSplitter::along(QPoint p) const { return kvlDockByWidth(FDockSite->Side()) ? p.y() : p.x(); }

void TDockSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const TkvlDockSide side = FDockSite->Side();
    // The grip and its dots are laid out by kvldocksplitter from the side and length, the same
    // helper CursorAt uses, so painting and hit-testing agree.
    p.fillRect(kvldocksplitter::GripRect(side, length()), kGripFill);
    for (const QPoint &d : kvldocksplitter::GripDots(side, length())) {
        // Each dot is a shaded 2-by-2 square with a white pixel over its top-left corner.
        p.fillRect(QRect(d, QSize(2, 2)), kDotShade);
        p.fillRect(QRect(d, QSize(1, 1)), Qt::white);
    }
}

void TDockSplitter::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FDown = true;
    FMoved = false;
    // Recorded at press time because the release decides from it whether this was a click on the
    // grip.
    FOnGrip = kvldocksplitter::CursorAt(FDockSite->Side(), along(e->position().toPoint()), length()) ==
              kvldocksplitter::Cursor::Hand;
    // Screen coordinates, because the splitter itself moves as the site's thickness changes, so
    // local coordinates would shift under the mouse during a drag.
    FLast = e->globalPosition().toPoint();
}

void TDockSplitter::mouseMoveEvent(QMouseEvent *e)
{
    if (FDown) {
        const QPoint now = e->globalPosition().toPoint();
        // On the grip the mouse has to leave the press point before it drags: a click there
        // collapses or expands the site.
        if (FOnGrip && !FMoved && (now - FLast).manhattanLength() < QApplication::startDragDistance())
            return;
        // Once past the threshold the press stays a drag, so later small steps are not held back.
        FMoved = true;
        // Only the step since the last move is passed on; e.g. FLast (100,50) and now (104,50)
        // gives DragSplitter(4, 0) and FLast becomes (104,50).
        const QPoint d = now - FLast;
        FLast = now;
        FDockSite->DragSplitter(d.x(), d.y());
        return;
    }
    using kvldocksplitter::Cursor;
    switch (kvldocksplitter::CursorAt(FDockSite->Side(), along(e->position().toPoint()), length())) {
    case Cursor::Hand: setCursor(Qt::PointingHandCursor); break;
    case Cursor::SplitHorizontal: setCursor(Qt::SplitHCursor); break;
    case Cursor::SplitVertical: setCursor(Qt::SplitVCursor); break;
    }
}

void TDockSplitter::mouseReleaseEvent(QMouseEvent *e)
{
    // A release whose press did not start on this splitter is ignored.
    if (e->button() != Qt::LeftButton || !FDown)
        return;
    FDown = false;
    // A drag that began on the grip does not toggle, and a press off the grip never does.
    if (FOnGrip && !FMoved)
        FDockSite->ToggleCollapse();
}

// ---- TkvlDockSite

TkvlDockSite::TkvlDockSite(QWidget *parent, TkvlDockSide side) : QWidget(parent), FStack(new QSplitter(this))
{
    FModel.Side = side;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FStack);
    // A docked window cannot be squeezed to nothing inside the stack.
    FStack->setChildrenCollapsible(false);
    // Made before SetSide so that SetSide gives it its fixed thickness.
    FSplitter = new TDockSplitter(this);
    SetSide(side);
    // kReach lets the drag controller find the site even while it is 0 pixels thick.
    TkvlDragController::Instance().RegisterTarget(this, this, kReach);
}

TkvlDockSite::~TkvlDockSite()
{
    TkvlDragController::Instance().UnregisterTarget(this);
    // The splitter's parent is the site's parent, not the site, so the site deletes it; if that
    // parent already did, the QPointer is null and the delete does nothing.
    delete FSplitter.data();
}

void TkvlDockSite::SetSide(TkvlDockSide side)
{
    FModel.Side = side;
    const bool byWidth = kvlDockByWidth(side);
    // On a left or right site the windows stack top to bottom.
    FStack->setOrientation(byWidth ? Qt::Vertical : Qt::Horizontal);
    if (FSplitter) {
        // The old fixed size is lifted first, or a site turned from left to top would keep its
        // fixed width as well as the new fixed height.
        FSplitter->setMinimumSize(0, 0);
        FSplitter->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (byWidth)
            FSplitter->setFixedWidth(kvldocksplitter::Thickness);
        else
            FSplitter->setFixedHeight(kvldocksplitter::Thickness);
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    applyThickness();
}

void TkvlDockSite::PlaceIn(QBoxLayout *layout, int index)
{
    // -1 means after the last item of the layout.
    if (index < 0)
        index = layout->count();
    const bool inner = FModel.Side == TkvlDockSide::Left || FModel.Side == TkvlDockSide::Top;
    // The splitter sits on the side that faces the rest of the window.
    layout->insertWidget(index, inner ? static_cast<QWidget *>(this) : FSplitter.data());
    layout->insertWidget(index + 1, inner ? FSplitter.data() : static_cast<QWidget *>(this));
    applyThickness();
}

void TkvlDockSite::applyThickness()
{
    // Only the thickness is fixed; the length follows the layout.
    if (kvlDockByWidth(FModel.Side))
        setFixedWidth(FModel.Thickness);
    else
        setFixedHeight(FModel.Thickness);
    if (FSplitter)
        FSplitter->setVisible(FModel.SplitterVisible());
}

// The windows' shares along the site as the model has them.
void TkvlDockSite::applySizes()
{
    // Entries are in the stack's order, so sizes match windows by index.
    QList<int> sizes;
    for (const TkvlDockEntry &e : FModel.Docked)
        sizes << e.Size;
    FStack->setSizes(sizes);
}

void TkvlDockSite::SetThickness(int value)
{
    // Negative values become 0; setting a thickness also opens a collapsed site.
    FModel.Thickness = std::max(0, value);
    FModel.Collapsed = false;
    applyThickness();
}

void TkvlDockSite::ToggleCollapse()
{
    FModel.ToggleCollapse();
    applyThickness();
}

void TkvlDockSite::DragSplitter(int dx, int dy)
{
    FModel.DragSplitter(dx, dy);
    applyThickness();
}

int TkvlDockSite::DockClientCount() const { return FStack->count(); }

// Null for a stacked widget that is not a TkvlDockForm.
TkvlDockForm *TkvlDockSite::DockClients(int index) const { return dynamic_cast<TkvlDockForm *>(FStack->widget(index)); }

bool TkvlDockSite::Accepts(const TkvlDockForm *form) const
{
    // The owner itself, not its name: two designer windows have the same name.
    return form && FTopParentWin && form->Owner() == FTopParentWin;
}

void TkvlDockSite::syncModelSizes()
{
    // Copies by index up to the shorter of the two lists; needed before any model change so sizes
    // the user set by dragging inside the stack are kept.
    const QList<int> sizes = FStack->sizes();
    for (int i = 0; i < int(FModel.Docked.size()) && i < sizes.size(); ++i)
        FModel.Docked[size_t(i)].Size = sizes[i];
}

bool TkvlDockSite::Dock(TkvlDockForm *form, int index)
{
    if (!Accepts(form))
        return false;
    // A window docked elsewhere must be released by that site first; if it refuses, the window
    // stays where it was.
    if (TkvlDockSite *from = form->HostDockSite()) {
        if (from != this && !from->DoUnDock(form, this))
            return false;
    }
    syncModelSizes();
    const bool byWidth = kvlDockByWidth(FModel.Side);
    // A floating window brings its current size, a docked one the size it had when it last
    // floated.
    const QSize size = form->isWindow() ? form->size() : form->UndockSize();
    FModel.DockOver(size.width(), size.height());
    // Moved within the site: its entry goes, the site keeps its thickness.
    if (const int at = FStack->indexOf(form); at >= 0) {
        FModel.Docked.erase(FModel.Docked.begin() + at);
        // Its own entry is gone, so later slots shift by one; e.g. the window at 1 dropped at 3
        // goes to 2.
        if (index > at)
            --index;
    }
    if (index < 0 || index > int(FModel.Docked.size()))
        index = int(FModel.Docked.size());
    // Taken before insertWidget makes it a child and its size stops being its floating size.
    if (form->isWindow())
        form->SetUndockSize(form->size());
    FStack->insertWidget(index, form);
    form->show();
    // The size along the site: the height on a left or right site, the width on a top or bottom
    // one.
    FModel.DockDrop(form->objectName(), byWidth ? size.height() : size.width(), index);
    applyThickness();
    applySizes();
    return true;
}

bool TkvlDockSite::DoUnDock(TkvlDockForm *form, TkvlDockSite *newTarget)
{
    // Only a target belonging to another top window is refused; nullptr, floating, is always
    // allowed.
    if (newTarget && newTarget->TopParentWin() != FTopParentWin)
        return false;
    formLeft(form);
    return true;
}

void TkvlDockSite::formLeft(TkvlDockForm *form)
{
    const int at = FStack->indexOf(form);
    if (at < 0)
        return;
    // Sizes are synced before the entry at this index goes, so the others keep the sizes shown.
    syncModelSizes();
    FModel.UnDockAt(at);
    form->hide();
    // Reparenting takes it out of FStack and makes it a tool window of its owner.
    form->setParent(form->Owner(), Qt::Tool);
    applyThickness();
}

TkvlDockForm *TkvlDockSite::ReloadDockedControl(const QString &name) const
{
    // An empty name is turned down here, since every name contains the empty string and would
    // match.
    if (!FTopParentWin || name.isEmpty())
        return nullptr;
    const QList<TkvlDockForm *> forms = FTopParentWin->findChildren<TkvlDockForm *>();
    TkvlDockForm *containing = nullptr;
    // An exact name, regardless of case, wins; otherwise the first window whose name contains it
    // is used. Forms found under the top window but owned by another are skipped.
    for (TkvlDockForm *f : forms) {
        if (f->Owner() != FTopParentWin)
            continue;
        if (f->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
        if (!containing && f->objectName().contains(name, Qt::CaseInsensitive))
            containing = f;
    }
    return containing;
}

QByteArray TkvlDockSite::SaveLayout()
{
    syncModelSizes();
    return FModel.LayoutText();
}

bool TkvlDockSite::LoadLayout(const QByteArray &text)
{
    syncModelSizes();
    // Works on a copy so that text that fails to apply leaves the model untouched.
    TkvlDockSiteModel next = FModel;
    const QScreen *s = screen();
    // With no screen a 4096-pixel square is assumed as the limit.
    const QSize area = s ? s->availableGeometry().size() : QSize(4096, 4096);
    const int maxSize = kvlDockByWidth(FModel.Side) ? area.height() : area.width();
    const auto known = [this](const QString &name) { return ReloadDockedControl(name) != nullptr; };
    if (!next.ApplyLayoutText(text, known, maxSize))
        return false;
    const bool wasEmpty = FModel.Docked.empty();
    // Inserting at index i puts windows already in the stack into the order the text gives; names
    // with no window are skipped.
    for (size_t i = 0; i < next.Docked.size(); ++i) {
        TkvlDockForm *form = nullptr;
        // Windows docked here now are found by their place, the others by name.
        for (int k = 0; k < FStack->count() && !form; ++k)
            if (DockClients(k) && DockClients(k)->objectName().compare(next.Docked[i].Name, Qt::CaseInsensitive) == 0)
                form = DockClients(k);
        if (!form)
            form = ReloadDockedControl(next.Docked[i].Name);
        if (!form)
            continue;
        if (TkvlDockSite *from = form->HostDockSite(); from && from != this && !from->DoUnDock(form, this))
            continue;
        if (form->isWindow())
            form->SetUndockSize(form->size());
        FStack->insertWidget(int(i), form);
        form->show();
    }
    // The model follows what the stack holds now.
    std::vector<TkvlDockEntry> docked;
    // Windows left in the stack that the text does not name stay, with size 0.
    for (int k = 0; k < FStack->count(); ++k) {
        const QString name = FStack->widget(k)->objectName();
        const int at = next.IndexOf(name);
        docked.push_back({name, at >= 0 ? next.Docked[size_t(at)].Size : 0});
    }
    FModel.Docked = std::move(docked);
    // A site that was empty and now holds windows is opened to at least PanelSize.
    if (wasEmpty && !FModel.Docked.empty() && FModel.Thickness < FModel.PanelSize)
        FModel.Thickness = FModel.PanelSize;
    applyThickness();
    applySizes();
    return true;
}

QRect TkvlDockSite::dropRect() const
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // The preview is at least PanelSize thick at the outer edge; e.g. an empty right site with
    // PanelSize 180 and width 0 gives a rectangle starting 180 pixels left of the site's corner.
    const int thick = std::max(FModel.Thickness, FModel.PanelSize);
    switch (FModel.Side) {
    case TkvlDockSide::Left: return QRect(corner, QSize(thick, height()));
    case TkvlDockSide::Right: return QRect(corner + QPoint(width() - thick, 0), QSize(thick, height()));
    case TkvlDockSide::Top: return QRect(corner, QSize(width(), thick));
    case TkvlDockSide::Bottom: break;
    }
    return QRect(corner + QPoint(0, height() - thick), QSize(width(), thick));
}

int TkvlDockSite::dropIndex(QPoint pos) const
{
    const bool byWidth = kvlDockByWidth(FModel.Side);
    // The first window whose middle lies past the mouse along the site; e.g. windows spanning 0–99
    // and 100–299 have middles 49 and 199, so 150 gives 1 and 250 gives 2.
    for (int i = 0; i < FStack->count(); ++i) {
        const QRect g = FStack->widget(i)->geometry();
        const int mid = byWidth ? g.center().y() : g.center().x();
        if ((byWidth ? pos.y() : pos.x()) < mid)
            return i;
    }
    return FStack->count();
}

bool TkvlDockSite::DragOver(TkvlDragObject &drag, QPoint, TkvlDragState state)
{
    auto *form = dynamic_cast<TkvlDockForm *>(drag.Control);
    if (state == TkvlDragState::Leave || !Accepts(form))
        return false;
    const QSize size = form->isWindow() ? form->size() : form->UndockSize();
    // The model is given the dragged window's size before the preview rectangle is worked out.
    FModel.DockOver(size.width(), size.height());
    TkvlDragController::Instance().SetDragRect(dropRect());
    return true;
}

void TkvlDockSite::DragDrop(TkvlDragObject &drag, QPoint pos)
{
    // Drops of anything but a dock form do nothing.
    if (auto *form = dynamic_cast<TkvlDockForm *>(drag.Control))
        Dock(form, dropIndex(pos));
}
