/*
 * Shows the designer's page as a widget that hands every mouse and key event to a gestures object.
 * The gestures draw the page and call back into the widget, as its view, for cursors, scrolling,
 * popups and the in-place editor. The widget lies over a margins panel stacked beneath it: the
 * panel's position is the origin, and the widget's geometry is the gestures' workspace rectangle
 * moved by that origin, so GeometryChanged has to run after any size, scale or origin change. The
 * derived designer workspace adds hand, zoom, text and format tools that take presses before the
 * gestures do. It also takes drags from rulers and the data tree, opens a field list for data
 * memos, and runs a simulated move for pasted objects that Escape cancels.
 */
#include "designer/widgets/designerworkspace.h"

#include "designer/core/bandcommands.h"
#include "designer/core/datatree.h"
#include "designer/core/settings.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/dragmanager.h"
#include "designer/widgets/ruler.h"
#include "designer/widgets/inplacememo.h"
#include "designer/widgets/marginspanel.h"
#include "platform/gfx/paintercanvas.h"
#include "platform/ui/messages.h"
#include "platform/gfx/picturehelpers.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/stringlist.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/widgets/kvlpopupform.h"
#include "report/widgets/kvlformutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>

QCursor kvlPencilCursor()
{
    // A pencil lying from the lower left (its tip, the hot spot) to the upper right.
    QPixmap pm(32, 32);
    // A new pixmap's contents are undefined, so it is cleared first and only the drawn pencil
    // shows.
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        // Hard edges keep the few pixels of a cursor crisp.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QPolygon body({QPoint(5, 22), QPoint(20, 7), QPoint(25, 12), QPoint(10, 27)});
        p.setPen(Qt::black);
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(body);
        p.setBrush(QColor(230, 120, 120));  // the eraser end
        p.drawPolygon(QPolygon({QPoint(20, 7), QPoint(23, 4), QPoint(28, 9), QPoint(25, 12)}));
        p.setBrush(QColor(240, 220, 180));  // the sharpened wood
        // The wood triangle ends at (1, 30), the point the cursor's hot spot uses below.
        p.drawPolygon(QPolygon({QPoint(5, 22), QPoint(10, 27), QPoint(1, 30)}));
        p.setPen(Qt::black);
        // Two dark pixels mark the lead at the very tip.
        p.drawPoint(1, 30);
        p.drawPoint(2, 29);
    }
    // The hot spot (1, 30) is the drawn tip, so a click lands where the lead points.
    return QCursor(pm, 1, 30);
}

// A null Core gets a plain TkvlGestures; the designer workspace below passes guide gestures
// instead.
TkvlDesignerWorkspace::TkvlDesignerWorkspace(QWidget *Parent, std::unique_ptr<TkvlGestures> Core)
    : QWidget(Parent), FCore(Core ? std::move(Core) : std::make_unique<TkvlGestures>())
{
    // Qt skips erasing the background, since paintEvent copies a full buffer over every dirty
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers everything
    setMouseTracking(true);
    // The widget never takes focus; keys reach it through KeyDown calls, and FocusForPress hands
    // focus to the scroll box instead.
    setFocusPolicy(Qt::NoFocus);
    // The panel is a sibling under the same parent, not a child, and sits beneath this widget,
    // which covers part of it.
    FMarginsPanel = new TMarginsPanel(Parent, this);
    FMarginsPanel->stackUnder(this);
    FInplaceMemo = new TInplaceMemo(this);
    // The gestures reach this widget through both interfaces until the destructor clears them.
    FCore->SetView(this);
    FCore->SetGestureView(this);
    // The gestures' callbacks become Qt signals; a position change passes the rectangle's four
    // edges.
    FCore->OnModify = [this] { Q_EMIT Modified(); };
    FCore->OnSelectionChanged = [this] { Q_EMIT SelectionChanged(); };
    FCore->OnInsert = [this] { Q_EMIT Inserted(); };
    FCore->OnNotifyPosition = [this](const TkvlRect &r) { Q_EMIT PositionChanged(r.Left, r.Top, r.Right, r.Bottom); };
    // Sizes the panel and places the widget from the gestures' current state straight away.
    GeometryChanged();
}

TkvlDesignerWorkspace::~TkvlDesignerWorkspace()
{
    // FCore is a member and is destroyed after this body, so it must not call back into the widget
    // once the body starts.
    FCore->SetView(nullptr);
    FCore->SetGestureView(nullptr);
    // The panel points at us: it goes with us unless its parent took it already.
    delete FMarginsPanel;
}

void TkvlDesignerWorkspace::SetParent(QWidget *AParent)
{
    // Visibility is read first because QWidget::setParent hides a widget it moves.
    const bool shown = isVisible();
    FMarginsPanel->setParent(AParent);
    setParent(AParent);
    // The panel goes back under this widget in the new parent, and both get their old visibility.
    FMarginsPanel->stackUnder(this);
    FMarginsPanel->setVisible(shown);
    setVisible(shown);
}

// The sheet's top-left in the scrolled area is where the margins panel sits.
QPoint TkvlDesignerWorkspace::Origin() const { return FMarginsPanel->pos(); }

void TkvlDesignerWorkspace::SetOrigin(const QPoint &Value)
{
    // Moving the panel moves the origin; GeometryChanged then places the widget relative to it.
    FMarginsPanel->move(Value);
    GeometryChanged();
}

void TkvlDesignerWorkspace::SetColor(TColor Value)
{
    // The gestures keep the colour for painting the page; the panel takes it as its background.
    FCore->FColor = Value;
    kvlSetBackground(FMarginsPanel, Value);
    FMarginsPanel->update();
    update();
}

void TkvlDesignerWorkspace::Invalidate() { update(); }

void TkvlDesignerWorkspace::GeometryChanged()
{
    // The workspace rectangle is in panel coordinates: with WorkspaceRect at (20, 20) and the
    // panel at (10, 5), the widget lands at (30, 25) in the parent.
    FMarginsPanel->resize(FCore->PanelSize());
    setGeometry(FCore->WorkspaceRect().translated(FMarginsPanel->pos()));
    FMarginsPanel->update();
    update();
}

void TkvlDesignerWorkspace::BringToFront() { raise(); }

// Feeds the gestures a keyless move at (0, 0) so their hover state is worked out again; it
// bypasses MouseMove, so CursorPos keeps the last real position.
void TkvlDesignerWorkspace::RefreshHover() { FCore->MouseMove(Qt::NoModifier, 0, 0); }

TMarginsPanel *TkvlDesignerWorkspace::MarginsPanel() const { return FMarginsPanel; }

// ---- the gestures' view ----

void TkvlDesignerWorkspace::SetCursorKind(TkvlCursorKind Kind)
{
    // Cross and CrossHair share one Qt cursor; the pencil is drawn anew each time it is chosen.
    switch (Kind) {
    case TkvlCursorKind::Default: setCursor(Qt::ArrowCursor); break;
    case TkvlCursorKind::SizeNWSE: setCursor(Qt::SizeFDiagCursor); break;
    case TkvlCursorKind::SizeNESW: setCursor(Qt::SizeBDiagCursor); break;
    case TkvlCursorKind::SizeWE: setCursor(Qt::SizeHorCursor); break;
    case TkvlCursorKind::SizeNS: setCursor(Qt::SizeVerCursor); break;
    case TkvlCursorKind::Cross:
    case TkvlCursorKind::CrossHair: setCursor(Qt::CrossCursor); break;
    case TkvlCursorKind::SplitV: setCursor(Qt::SplitVCursor); break;
    case TkvlCursorKind::SplitH: setCursor(Qt::SplitHCursor); break;
    case TkvlCursorKind::IBeam: setCursor(Qt::IBeamCursor); break;
    case TkvlCursorKind::Pencil: setCursor(kvlPencilCursor()); break;
    case TkvlCursorKind::Hand: setCursor(Qt::PointingHandCursor); break;
    }
}

TkvlScrollBox *TkvlDesignerWorkspace::scrollBox() const
{
    // Walks up the ancestors to the nearest scroll box; null when the widget is not inside one.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *box = dynamic_cast<TkvlScrollBox *>(w))
            return box;
    return nullptr;
}

// Scroll positions relative to the sheet, whose top-left is Origin() in the scrolled area.
bool TkvlDesignerWorkspace::ScrollState(QSize &Client, QPoint &Pos)
{
    QAbstractScrollArea *area = scrollBox();
    if (!area)
        return false;
    Client = area->viewport()->size();
    // Scroll values are made relative to the sheet: scroll bars at (300, 200) with the origin at
    // (10, 5) give Pos (290, 195).
    Pos = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()) - Origin();
    return true;
}

void TkvlDesignerWorkspace::SetScrollPos(const QPoint &Pos)
{
    if (QAbstractScrollArea *area = scrollBox()) {
        // The inverse of ScrollState; the scroll bars clamp values outside their range, which the
        // hand tool relies on.
        const QPoint p = Pos + Origin();
        area->horizontalScrollBar()->setValue(p.x());
        area->verticalScrollBar()->setValue(p.y());
    }
}

bool TkvlDesignerWorkspace::HasPopup() const { return FPopup != nullptr; }

void TkvlDesignerWorkspace::PopupAt(int X, int Y)
{
    // Nothing opens while no popup menu is set; X and Y are widget coordinates.
    if (FPopup)
        FPopup->popup(mapToGlobal(QPoint(X, Y)));
}

bool TkvlDesignerWorkspace::InplaceVisible() const { return FInplaceMemo->isVisible(); }
void TkvlDesignerWorkspace::InplaceEdit(TkvlCustomMemoView *Memo) { FInplaceMemo->Edit(Memo); }
void TkvlDesignerWorkspace::InplaceDone() { FInplaceMemo->EditDone(); }

// A press on another page kind clears whatever has focus in the window; on a report page the
// scroll box takes focus, so later keys go through it.
void TkvlDesignerWorkspace::FocusForPress(bool ReportPage)
{
    if (!ReportPage) {
        if (QWidget *f = window()->focusWidget())
            f->clearFocus();
    } else if (TkvlScrollBox *box = scrollBox())
        box->setFocus(Qt::MouseFocusReason);
}

// Where the mouse was last seen over the workspace or the margins.
QPoint TkvlDesignerWorkspace::CursorPos() const { return FLastMouse; }

// ---- handlers ----

void TkvlDesignerWorkspace::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    FCore->MouseDown(Button, Shift, X, Y);
}

void TkvlDesignerWorkspace::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Recorded before the gestures see the move, so CursorPos is already current while they handle
    // it.
    FLastMouse = QPoint(X, Y);
    FCore->MouseMove(Shift, X, Y);
}

void TkvlDesignerWorkspace::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    FCore->MouseUp(Button, Shift, X, Y);
}

void TkvlDesignerWorkspace::MouseLeave() { FCore->MouseLeave(); }

void TkvlDesignerWorkspace::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The Alt key's own press may come without the Alt state (X11 reports the state before it).
    if (Key == Qt::Key_Alt)
        Shift |= Qt::AltModifier;
    // EDesignerError is shown as a message rather than leaving the event handler.
    try {
        FCore->KeyDown(Key, Shift);
    } catch (const EDesignerError &e) {  // deleting an inherited object
        ui::ShowMessage(e.message());
    }
}

// Character input is ignored here; only key downs and ups reach the gestures.
void TkvlDesignerWorkspace::KeyPress(QChar &) {}

void TkvlDesignerWorkspace::KeyUp(int &Key, Qt::KeyboardModifiers Shift) { FCore->KeyUp(Key, Shift); }

void TkvlDesignerWorkspace::paintEvent(QPaintEvent *Event)
{
    // Drawn off screen and copied in one block, so the page never flickers.
    const QRect area = Event->rect();
    // The buffer covers just the dirty rectangle, not the whole widget.
    QImage buffer(area.size(), QImage::Format_RGB32);
    {
        QPainter p(&buffer);
        // The translation lets painting use widget coordinates: with a dirty rect at (100, 50), a
        // point at (120, 60) lands at (20, 10) in the buffer.
        p.translate(-area.topLeft());
        // The canvas paints at 96 dpi in both directions.
        gfx::PainterCanvas canvas(&p, 96, 96);
        TkvlGestures &c = *FCore;
        // Any pending preparation runs before the page is painted at the widget's full size; the
        // buffer clips it.
        c.PrepareIfDue();
        c.Paint(&canvas, width(), height());
        using M = TkvlDesignMode1;
        // One overlay at most, chosen by mode: the rubber band only while the button is down, the
        // insertion rectangle, or the line cross, which is told whether the button is down.
        if (c.FMode1 == M::dmSelectionRect && c.FMouseDown)
            c.DrawSelectionRect(&canvas);
        else if (c.FMode1 == M::dmInsertObject)
            c.DrawInsertionRect(&canvas);
        else if (c.FMode1 == M::dmInsertLine)
            c.DrawCross(&canvas, c.FMouseDown);
    }
    QPainter(this).drawImage(area.topLeft(), buffer);
}

void TkvlDesignerWorkspace::mousePressEvent(QMouseEvent *Event)
{
    // A press closes the editor even where a subclass's handler takes the press itself.
    if (FInplaceMemo->isVisible())
        FInplaceMemo->EditDone();
    // Fractional positions are cut to whole pixels before the gestures see them.
    const QPoint p = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y());
}

void TkvlDesignerWorkspace::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    MouseMove(Event->modifiers(), p.x(), p.y());
}

void TkvlDesignerWorkspace::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    MouseUp(Event->button(), Event->modifiers(), p.x(), p.y());
}

// The double click stands for its second press, which the gestures then swallow.
void TkvlDesignerWorkspace::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton) {
        // EditObject runs before the flag is set and the press is passed on; other buttons only
        // pass the press on, through the virtual MouseDown.
        FCore->EditObject();
        FCore->FDblClicked = true;
    }
    const QPoint p = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y());
}

void TkvlDesignerWorkspace::leaveEvent(QEvent *) { MouseLeave(); }

void TkvlDesignerWorkspace::moveEvent(QMoveEvent *)
{
    // The gestures are told of the move only when they set a handler.
    if (FCore->OnTopLeftChanged)
        FCore->OnTopLeftChanged();
}

// ---- the designer's workspace ---------------------------------------------------------------

namespace {
using M = TkvlDesignMode1;
} // namespace

TDesignerWorkspace::TDesignerWorkspace(QWidget *Parent)
    : TkvlDesignerWorkspace(Parent, std::make_unique<TkvlGuideGestures>())
{
    // The workspace is both the drop target and its handler; the destructor removes it again.
    TkvlDragController::Instance().RegisterTarget(this, this);
    // Page reloads the guides ask for go to the designer form's core, and are dropped when the
    // window is not a designer form.
    Guides().OnReloadPages = [this](int Index) {
        if (auto *form = designerForm())
            form->Core()->ReloadPages(Index);
    };
}

// Null whenever the top-level window is not a designer form.
TkvlDesignerForm *TDesignerWorkspace::designerForm() const { return dynamic_cast<TkvlDesignerForm *>(window()); }

TDesignerWorkspace::~TDesignerWorkspace()
{
    TkvlDragController::Instance().UnregisterTarget(this);
    // The field-list popup is owned here; deleting null does nothing.
    delete FPopupForm;
}

void TDesignerWorkspace::SetTool(TkvlDesignTool Value)
{
    FTool = Value;
    applyToolCursor();
}

void TDesignerWorkspace::applyToolCursor()
{
    switch (FTool) {
    // Each tool shows a fixed cursor; the select tool shows whatever the gestures want at the
    // moment.
    case dtHand: setCursor(Qt::OpenHandCursor); break;
    case dtZoom: setCursor(Qt::CrossCursor); break;
    case dtText: setCursor(Qt::IBeamCursor); break;
    case dtFormat: setCursor(Qt::PointingHandCursor); break;
    case dtSelect: SetCursorKind(Core().Cursor()); break;
    }
}

TkvlRect TDesignerWorkspace::normalizedBand() const
{
    // A rubber band can be dragged in any direction; normalising turns (50, 80, 10, 20) into (10,
    // 20, 50, 80).
    const TkvlRect &r = Core().FSelectionRect;
    return TkvlRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom)};
}

void TDesignerWorkspace::DropGuide(bool Vertical, QPoint Pos) { Guides().DropGuide(Vertical, Pos.x(), Pos.y()); }

void TDesignerWorkspace::SimulateMove()
{
    // Starts dragging the selection as though the left button had been pressed 20 pixels inside
    // its top-left, so the objects follow the pointer until a release or Escape.
    TkvlGuideGestures &c = Guides();
    if (c.SelectedCount() == 0)
        return;
    const TkvlRect b = c.GetSelectionBounds();
    double l = b.Left, t = b.Top;
    if (c.SelectedCount() == 1) {  // one object's bounds are its own, not absolute
        l = c.SelectedObjects().front()->GetAbsLeft();
        t = c.SelectedObjects().front()->GetAbsTop();
    }
    // Move mode is set before the press so the press begins a move.
    c.FMode1 = M::dmMove;
    // Page units to this control's pixels, so the objects follow the pointer at any zoom.
    MouseDown(Qt::LeftButton, Qt::NoModifier, int(rtl::Round(l * c.Scale())) + 20, int(rtl::Round(t * c.Scale())) + 20);
    // Lets Escape undo the paste; any release clears it.
    FSimulateMove = true;
}

void TDesignerWorkspace::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    TkvlGuideGestures &c = Guides();
    switch (FTool) {
    case dtHand:
        // The hand remembers the press point and marks the button down; the gestures are not told.
        FHandPos = QPoint(X, Y);
        c.FMouseDown = true;
        return;
    // The format tool only marks the press; the work happens on release.
    case dtFormat: c.FMouseDown = true; return;
    case dtZoom:
    case dtText:
        // The zoom and text tools start a zero-sized band at the press; only a left press reaches
        // the gestures, and any other button leaves the mouse up, so paint draws no band.
        c.FMode1 = M::dmSelectionRect;
        c.FSelectionRect = TkvlRect{double(X), double(Y), double(X), double(Y)};
        if (Button == Qt::LeftButton)
            TkvlDesignerWorkspace::MouseDown(Button, Shift, X, Y);
        else
            c.FMouseDown = false;
        c.CreateVirtualGuides();
        return;
    case dtSelect: break;
    }
    // In select mode a press on a data memo's field button opens the field list and ends the
    // gesture without the gestures seeing the press.
    if (c.FMode == dmSelect && c.OnFieldButton(X, Y)) {
        openFieldList();
        c.FMode1 = M::dmNone;
        c.FMouseDown = false;
        return;
    }
    TkvlDesignerWorkspace::MouseDown(Button, Shift, X, Y);
    // Virtual guides exist from each press until the matching release clears them.
    c.CreateVirtualGuides();
}

void TDesignerWorkspace::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    TkvlGuideGestures &c = Guides();
    if (FTool == dtHand) {
        if (!c.FMouseDown)
            return;
        QSize client;
        QPoint pos;
        if (!ScrollState(client, pos))
            return;
        // The page follows the pointer: a drag of 30 pixels to the right moves the scroll position
        // 30 to the left.
        const QPoint to(pos.x() - (X - FHandPos.x()), pos.y() - (Y - FHandPos.y()));
        SetScrollPos(to);
        // Scrolling moves this widget under the pointer, so while the page follows, X stays at the
        // anchor and the anchor is kept; where a scroll bar is at its end nothing moves, and the
        // anchor takes the pointer's coordinate so the next move is measured from there.
        QPoint now;
        ScrollState(client, now);
        if (now.x() == pos.x())
            FHandPos.setX(X);
        if (now.y() == pos.y())
            FHandPos.setY(Y);
        return;
    }
    // A guide being dragged follows the pointer without the gestures' own move handling.
    if (c.FMouseDown && c.FMode1 == M::dmMoveGuide) {
        c.DragGuide(X, Y);
        return;
    }
    TkvlDesignerWorkspace::MouseMove(Shift, X, Y);
    // Tools other than select set their cursor again after the gestures may have changed it.
    if (FTool != dtSelect) {
        applyToolCursor();
        return;
    }
    // Hover runs only with the button up and no field list open; field buttons are checked only
    // when guide hover left the mode at none.
    if (!c.FMouseDown && !FPopupForm) {
        c.HoverGuide(X, Y);
        if (c.FMode1 == M::dmNone)
            c.HoverFieldButton(X, Y);
    }
}

void TDesignerWorkspace::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    TkvlGuideGestures &c = Guides();
    // Any release ends a simulated move, so Escape no longer cancels it.
    FSimulateMove = false;
    switch (FTool) {
    case dtHand: c.FMouseDown = false; return;
    case dtZoom: zoomRelease(Button); c.ClearVirtualGuides(); return;
    case dtText: textRelease(); c.ClearVirtualGuides(); return;
    case dtFormat:
        // The format release copies the look, then raises the change and repaints.
        formatRelease(X, Y);
        c.FMouseDown = false;
        c.DoModify();
        c.Repaint();
        return;
    case dtSelect: break;
    }
    // A dragged guide is released first and is given the widget's size.
    if (c.FMouseDown && c.FMode1 == M::dmMoveGuide)
        c.ReleaseGuide(width(), height());
    TkvlDesignerWorkspace::MouseUp(Button, Shift, X, Y);
    c.ClearVirtualGuides();
}

void TDesignerWorkspace::zoomRelease(Qt::MouseButton Button)
{
    TkvlGuideGestures &c = Guides();
    c.FMouseDown = false;
    c.FMode1 = M::dmNone;
    const TkvlRect b = normalizedBand();
    c.FSelectionRect = b;
    // The band is in pixels at the old scale, which the scroll target below needs.
    const double old = c.Scale();
    QSize client;
    QPoint pos;
    const bool scrolls = ScrollState(client, pos);
    // Sixteen pixels are taken off the viewport's width and height before fitting.
    const double cw = client.width() - 16, ch = client.height() - 16;
    const double bw = b.Right - b.Left, bh = b.Bottom - b.Top;
    double scale = old;
    // The band is fitted only when it is wider and taller than 5 pixels and a viewport is known;
    // otherwise a click steps the zoom.
    const bool fit = bw > 5 && bh > 5 && scrolls && cw > 0 && ch > 0;
    if (fit)
        scale = (bw / cw >= bh / ch) ? cw / bw * old : ch / bh * old;
    else if (Button == Qt::LeftButton)
        scale = old >= 1 ? old + 1 : old + 0.25;
    else if (old >= 2)
        scale = old - 1;
    else if (old > 0.4)
        scale = old - 0.25;
    // The first taker applies the scale: a connected ScaleRequested, then the designer form's
    // core, else the gestures directly with a geometry update.
    if (receivers(SIGNAL(ScaleRequested(double))) > 0)
        Q_EMIT ScaleRequested(scale);
    else if (TkvlDesignerForm *form = designerForm())
        form->Core()->SetScale(scale);
    else {
        c.SetScale(scale);
        GeometryChanged();
    }
    // The scale in force after the request is read back rather than taken from the request.
    const double s = c.Scale();
    const TkvlMargins &m = c.Margins();
    // The band's corner is moved to page units by the old scale, margins are added, then it is
    // scaled anew: left 300 at old scale 1.5, margin 10 and new scale 3 gives (200 + 10) * 3 =
    // 630.
    double x = (b.Left / old + m.Left) * s, y = (b.Top / old + m.Top) * s;
    if (!fit) {
        // A step zoom centres the clicked point by taking off half the viewport.
        x -= client.width() / 2.0;
        y -= client.height() / 2.0;
    }
    if (scrolls)
        SetScrollPos(QPoint(int(rtl::Round(x)), int(rtl::Round(y))));
    c.Repaint();
}

void TDesignerWorkspace::textRelease()
{
    TkvlGuideGestures &c = Guides();
    c.FMouseDown = false;
    c.FMode1 = M::dmNone;
    TkvlRect b = normalizedBand();
    // Any open in-place edit ends first, and the object that was being edited is forgotten.
    if (InplaceVisible())
        InplaceDone();
    c.FInplaceObject = nullptr;
    const double s = c.Scale();
    // A band at least 5 by 5 pixels creates a new memo there; a smaller one picks an existing memo
    // under it.
    if (b.Right - b.Left >= 5 && b.Bottom - b.Top >= 5) {
        if (c.FGridAlign) {
            // Cuts down to the grid step in pixels: a grid of 4 at scale 2 gives a step of 8, so
            // 37 becomes 32; a zero step leaves the value.
            auto cut = [](double v, double step) { return step > 0 ? std::trunc(v / step) * step : v; };
            const double gx = c.FGridX * s, gy = c.FGridY * s;
            b = TkvlRect{cut(b.Left, gx), cut(b.Top, gy), cut(b.Right, gx), cut(b.Bottom, gy)};
        }
        TkvlInsertion &in = c.FInsertion;
        const bool dmp = c.Page() && c.Page()->Is<TkvlDMPPage>();
        // A dot-matrix page gets its own memo class.
        in.ComponentClass = dmp ? TkvlDMPMemoView::StaticClass() : TkvlMemoView::StaticClass();
        // Pixels to page units: at scale 2 a band from 40 to 100 gives left 20 and width 30.
        in.Left = b.Left / s;
        in.Top = b.Top / s;
        in.Width = (b.Right - b.Left) / s;
        in.Height = (b.Bottom - b.Top) / s;
        in.Flags = 0;
        // OnInsert is told of the insertion prepared in FInsertion.
        if (c.OnInsert)
            c.OnInsert();
        // The class is cleared so FInsertion holds no pending object afterwards.
        in.ComponentClass = nullptr;
        c.AdjustBands(true);
        if (c.SelectedCount() > 0)
            c.FInplaceObject = rtl_cast<TkvlCustomMemoView>(c.SelectedObjects().front());
    } else {
        const TkvlRect r{b.Left / s, b.Top / s, b.Right / s, b.Bottom / s};
        const auto &objs = c.Objects();
        // Walks from the end of the object list and takes the first memo whose rectangle touches
        // the band.
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            auto *m = rtl_cast<TkvlCustomMemoView>(*it);
            if (!m)
                continue;
            const double t = m->GetAbsTop();
            if (m->Left() <= r.Right && r.Left <= m->Left() + m->Width() && t <= r.Bottom && r.Top <= t + m->Height()) {
                c.FInplaceObject = m;
                break;
            }
        }
    }
    // A memo found either way is selected on its own and opened in the in-place editor; otherwise
    // the page is only repainted.
    if (c.FInplaceObject) {
        c.SelectOnly(c.FInplaceObject);
        c.SelectionChanged();
        InplaceEdit(c.FInplaceObject);
    } else
        c.Repaint();
}

void TDesignerWorkspace::formatRelease(int X, int Y)
{
    TkvlGuideGestures &c = Guides();
    // The look comes from the first selected object, which has to be a memo.
    if (c.SelectedCount() == 0)
        return;
    auto *from = rtl_cast<TkvlCustomMemoView>(c.SelectedObjects().front());
    if (!from)
        return;
    const double s = c.Scale();
    // The release point becomes a one-pixel rectangle in page units: X = 30 at scale 2 spans 15 to
    // 15.5.
    const TkvlRect r{X / s, Y / s, (X + 1) / s, (Y + 1) / s};
    const auto &objs = c.Objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        auto *m = rtl_cast<TkvlMemoView>(*it);
        // The source memo itself and memos restricted against changes are skipped; only the first
        // hit from the end of the list changes.
        if (!m || m == from || m->HasRestriction(rfDontModify))
            continue;
        const double l = m->GetAbsLeft(), t = m->GetAbsTop();
        if (!(l <= r.Right && r.Left <= l + m->Width() && t <= r.Bottom && r.Top <= t + m->Height()))
            continue;
        m->SetColor(from->Color());
        m->SetFont(from->Font());
        m->SetFrame(from->Frame());
        m->SetBrushStyle(from->BrushStyle());
        m->HAlign = from->HAlign;
        m->VAlign = from->VAlign;
        // Marks the page modified; the caller then calls DoModify.
        c.FModifyFlag = true;
        break;
    }
}

void TDesignerWorkspace::openFieldList()
{
    TkvlGuideGestures &c = Guides();
    TkvlCustomMemoView *memo = c.FieldMemo();
    auto *band = memo ? rtl_cast<TkvlDataBand>(memo->Parent()) : nullptr;
    // Only a memo whose parent is a data band with a data set gets a list.
    if (!band || !band->DataSet())
        return;
    // An earlier list is deleted before the new one is built.
    delete FPopupForm;
    FListMemo = memo;
    FPopupForm = new TkvlPopupForm(this);
    FListBox = new QListWidget(FPopupForm);
    FListBox->setObjectName(QStringLiteral("FieldList"));
    FListBox->setFrameShape(QFrame::NoFrame);
    FListBox->setUniformItemSizes(true);
    FListBox->setIconSize(QSize(16, 16));
    auto *lay = new QVBoxLayout(FPopupForm);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(FListBox);
    TStringList fields;
    band->DataSet()->GetFieldList(fields);
    QIcon icon;
    // The field icon is used only when the image list has that index.
    if (TImageList &images = kvlResources().GetMainButtonImages(); kvldatatree::imFieldOther < images.Count())
        icon = QIcon(QPixmap::fromImage(images.Image(kvldatatree::imFieldOther)));
    for (int i = 0; i < fields.Count(); ++i) {
        auto *item = new QListWidgetItem(icon, fields[i], FListBox);
        item->setSizeHint(QSize(0, 16));
        // The memo's current field is preselected, compared without regard to case.
        if (fields[i].compare(memo->DataField, Qt::CaseInsensitive) == 0)
            FListBox->setCurrentItem(item);
    }
    const double s = c.Scale();
    // The 140-pixel popup lines up with the memo's right edge, 18 pixels under its top: left 100,
    // width 60 at scale 2 puts it at x = 320 - 140 = 180.
    QPoint at = mapToGlobal(QPoint(int(rtl::Round((memo->Left() + memo->Width()) * s)) - 140,
                                   int(rtl::Round(memo->GetAbsTop() * s)) + 18));
    // The popup is kept from leaving the screen on the left.
    if (at.x() < 0)
        at.setX(0);
    FPopupForm->setGeometry(QRect(at, QSize(140, 162)));
    connect(FListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { fieldChosen(FListBox->row(i)); });
    // When the popup goes, the list and memo pointers go with it, so a late click finds nothing.
    connect(FPopupForm, &QObject::destroyed, this, [this] {
        FListBox = nullptr;
        FListMemo = nullptr;
    });
    FPopupForm->show();
}

void TDesignerWorkspace::fieldChosen(int Row)
{
    TkvlGuideGestures &c = Guides();
    // A click is ignored once the list or memo is gone, or when no row was clicked.
    if (!FListMemo || Row < 0 || !FListBox)
        return;
    auto *band = rtl_cast<TkvlDataBand>(FListMemo->Parent());
    if (band) {
        // The memo is bound to its band's data set and to the chosen field.
        FListMemo->SetDataSet(band->DataSet());
        FListMemo->DataField = FListBox->item(Row)->text();
    }
    if (FPopupForm)
        FPopupForm->close();
    // The choice is recorded as a change and the page repainted.
    c.FModifyFlag = true;
    c.DoModify();
    c.Repaint();
}

void TDesignerWorkspace::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TkvlGuideGestures &c = Guides();
    // Escape during a simulated move deletes the pasted objects.
    if (FSimulateMove && Key == Qt::Key_Escape) {
        // The pasted objects go without a trace: no move is recorded and no change raised.
        FSimulateMove = false;
        c.FMouseDown = false;
        c.FMode1 = M::dmNone;
        c.FSavedAlign.clear();
        c.ClearVirtualGuides();
        // OnModify is taken out while deleting so no change is raised, then restored.
        const auto modify = std::move(c.OnModify);
        c.OnModify = nullptr;
        try {
            // An EDesignerError from the deletion is swallowed; the cancel goes ahead anyway.
            c.DeleteObjects();
        } catch (const EDesignerError &) {
        }
        c.FModifyFlag = false;
        c.OnModify = modify;
        Q_EMIT PasteCancelled();
        return;
    }
    TkvlDesignerWorkspace::KeyDown(Key, Shift);
}

void TDesignerWorkspace::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // Only the select tool edits on a double click; other tools take it as one more press.
    if (FTool == dtSelect)
        TkvlDesignerWorkspace::mouseDoubleClickEvent(Event);
    else {
        const QPoint p = Event->position().toPoint();
        MouseDown(Event->button(), Event->modifiers(), p.x(), p.y());
    }
}

// ---- drops from the rulers and the data tree --------------------------------------------------

TkvlDataTreeForm *TDesignerWorkspace::dataTreeOf(const TkvlDragObject &Drag) const
{
    // A drag without a source is never from a data tree; otherwise every widget is searched for
    // the tree whose node drag source matches.
    if (!Drag.Source)
        return nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *tree = dynamic_cast<TkvlDataTreeForm *>(w); tree && tree->NodeDragSource() == Drag.Source)
            return tree;
    return nullptr;
}

TkvlFieldDropOptions TDesignerWorkspace::dropOptions(const TkvlDataTreeForm *Tree) const
{
    TkvlFieldDropOptions o;
    // The options come from the tree's two check boxes, its active tab, and this workspace's
    // FSample.
    o.InsField = Tree->InsFieldCB()->isChecked();
    o.InsCaption = Tree->InsCaptionCB()->isChecked();
    o.DataTab = Tree->IsDataField();
    o.Sample = FSample;
    return o;
}

QPoint TDesignerWorkspace::snapToGrid(QPoint Pos) const
{
    const TkvlGuideGestures &c = Guides();
    if (!c.FGridAlign)
        return Pos;
    // The grid step in pixels is grid times scale: a grid of 5 at scale 1.5 gives 7.5, so x = 31
    // snaps to 30.
    const double s = c.Scale();
    auto cut = [s](int v, double step) {
        return step > 0 ? int(rtl::Round(std::trunc(v / (step * s)) * step * s)) : v;
    };
    return QPoint(cut(Pos.x(), c.FGridX), cut(Pos.y(), c.FGridY));
}

bool TDesignerWorkspace::DragOver(TkvlDragObject &Drag, QPoint Pos, TkvlDragState State)
{
    TkvlGuideGestures &c = Guides();
    const bool reportPage = c.Page() && c.Page()->Is<TkvlReportPage>();
    // Leaving undoes whichever drag had been armed: the ruler preview, or the pending insertion.
    if (State == TkvlDragState::Leave) {
        if (FRulerDrag) {
            FRulerDrag = false;
            c.FMode = dmSelect;
            update();
        } else if (FTreeArmed) {
            FTreeArmed = false;
            c.SetInsertion(nullptr, 0, 0, 0);
        }
        return false;
    }
    if (auto *ruler = dynamic_cast<TkvlRuler *>(Drag.Control)) {
        // Guides can be dragged from a ruler only onto a report page that shows them.
        if (!ShowGuides() || !reportPage)
            return false;
        c.FMode = dmDrag;
        FRulerDrag = true;
        FRulerVertical = ruler->Vertical();
        FRulerPos = snapToGrid(Pos);
        update();
        // Feeding a move lets hover and cursor follow the snapped point.
        MouseMove(Qt::NoModifier, FRulerPos.x(), FRulerPos.y());
        return true;
    }
    TkvlDataTreeForm *tree = dataTreeOf(Drag);
    if (!tree || !reportPage)
        return false;
    // The drag is refused when the designer's core does not allow inserting objects.
    if (TkvlDesignerForm *form = designerForm(); form && !form->Core()->CheckOp(drDontInsertObject))
        return false;
    const QString field = tree->GetFieldName();
    // A field or an active data set is needed.
    if (field.isEmpty() && tree->ActiveDS().isEmpty())
        return false;
    const TkvlFieldDropOptions o = dropOptions(tree);
    // The insertion is armed once per drag, with the height from the form's default object size or
    // the default band size.
    if (!c.FInsertion.ComponentClass) {
        const TkvlDesignerForm *form = designerForm();
        const double h = form ? form->Core()->GetDefaultObjectSize().y() : kvlDefaultBandSize(duPixels);
        c.ArmFieldDrag(field, o, h);
        FTreeArmed = c.FInsertion.ComponentClass != nullptr;
    }
    // The insertion follows the pointer, offset 8 pixels up and left.
    if (c.FInsertion.ComponentClass)
        MouseMove(Qt::NoModifier, Pos.x() - 8, Pos.y() - 8);
    c.FMode = c.FInsertion.ComponentClass ? dmInsert : dmDrag;
    return true;
}

void TDesignerWorkspace::DragDrop(TkvlDragObject &Drag, QPoint Pos)
{
    TkvlGuideGestures &c = Guides();
    if (auto *ruler = dynamic_cast<TkvlRuler *>(Drag.Control)) {
        FRulerDrag = false;
        // The guide is dropped only on a report page that shows guides; the mode goes back to
        // select and a change is raised either way.
        if (ShowGuides() && c.Page() && c.Page()->Is<TkvlReportPage>())
            c.DropGuide(ruler->Vertical(), Pos.x(), Pos.y());
        c.FMode = dmSelect;
        c.DoModify();
        update();
        return;
    }
    TkvlDataTreeForm *tree = dataTreeOf(Drag);
    if (!tree)
        return;
    std::vector<TkvlDroppedItem> items;
    // At least one item is dropped; with nothing selected the index passed is -1.
    const int n = std::max(tree->GetSelectionCount(), 1);
    for (int i = 0; i < n; ++i) {
        const int at = tree->GetSelectionCount() > 0 ? i : -1;
        items.push_back({tree->GetFieldName(at), tree->GetDataSet(at)});
    }
    // An insertion handler is set only when none exists and the designer component has one; the
    // handler looks it up again at each call.
    if (c.OnInsertObject == nullptr)
        if (TkvlDesigner *settings = kvlDesignerComp(); settings && settings->OnInsertObject)
            c.OnInsertObject = [](TkvlComponent *Object) {
                if (TkvlDesigner *s = kvlDesignerComp(); s && s->OnInsertObject)
                    s->OnInsertObject(Object);
            };
    FTreeArmed = false;
    // The armed state ends before the items are inserted with the tree's current options.
    c.DropItems(items, dropOptions(tree));
    c.FModifyFlag = true;
    c.FMouseDown = true;  // the release lays the bands out and raises the change
    c.FMode1 = TkvlDesignMode1::dmNone;
    // A synthetic left release at the drop point finishes the insertion.
    c.MouseUp(Qt::LeftButton, Qt::NoModifier, Pos.x(), Pos.y());
    c.FMode = dmSelect;
    c.SelectionChanged();
}

void TDesignerWorkspace::paintEvent(QPaintEvent *Event)
{
    TkvlDesignerWorkspace::paintEvent(Event);
    // The ruler preview is drawn over the page only during a ruler drag.
    if (!FRulerDrag)
        return;
    QPainter p(this);
    p.setPen(Qt::black);
    // A line across the whole widget at the snapped point: vertical for a vertical ruler,
    // horizontal otherwise.
    if (FRulerVertical)
        p.drawLine(FRulerPos.x(), 0, FRulerPos.x(), height());
    else
        p.drawLine(0, FRulerPos.y(), width(), FRulerPos.y());
}
