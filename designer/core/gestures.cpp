/*
 * Turns mouse and key input on the designer page into edits of the report objects. A press picks
 * what is hit and which gesture runs, and that gesture is stored in FMode1; moves either hover
 * (choosing the gesture and the cursor) or drag (applying grid-checked steps); the release rounds
 * the results, finishes an insertion or a rubber-band selection, and calls DoModify. FMouseDown
 * links press, drag and release. FMode is the armed tool (select, insert, drag), while FMode1 is
 * the gesture in progress, and armedMode1 puts the insertion gesture back after each release.
 * Mouse positions arrive in pixels and are divided by Scale() into page units. Every drag step
 * passes CheckMove, which snaps it to the grid and can refuse it.
 */
#include "designer/core/gestures.h"

#include "designer/core/workspaceunits.h"
#include "platform/rtl/numeric.h"
#include "report/bands/kvlband.h"
#include "report/core/kvlobjects.h"
#include "report/appearance/frame.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/views/kvlline.h"
#include "report/views/kvlview.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

using M = TkvlDesignMode1;

// Pages and reports are dropped from a press's selection, so neither can be moved or sized by
// dragging.
bool isPageOrReport(const TkvlComponent *C) { return C->Is<TkvlPage>() || C->Is<TkvlReport>(); }

// True only for line views whose Diagonal flag is set; any other component, including a straight
// line, gives false.
bool isDiagonal(const TkvlComponent *C)
{
    const auto *l = rtl_cast<TkvlCustomLineView>(C);
    return l && l->Diagonal;
}

// Normalized absolute box (left, top, right, bottom).
TkvlRect absBox(const TkvlComponent *C)
{
    // A drag can leave Width or Height negative, so min/max normalizes the box: left 10 and width
    // -4 give the span 6..10.
    const double l = C->GetAbsLeft(), t = C->GetAbsTop();
    return TkvlRect{std::min(l, l + C->Width()), std::min(t, t + C->Height()), std::max(l, l + C->Width()),
                    std::max(t, t + C->Height())};
}

// Edges are inclusive, so two boxes that only touch (A.Right == B.Left) count as overlapping.
bool overlaps(const TkvlRect &A, const TkvlRect &B)
{
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

bool isBand(const TkvlComponent *C) { return C->Is<TkvlBand>(); }

} // namespace

// ---- small pieces -----------------------------------------------------------------------------

double TkvlGestures::Round8(double v) { return rtl::Round(v * 100000000.0) / 100000000.0; }

// The kind is kept in FCursor even without a view, because autoScroll reads it.
void TkvlGestures::SetCursor(TkvlCursorKind Kind)
{
    FCursor = Kind;
    if (FGView)
        FGView->SetCursorKind(Kind);
}

// Handles come in pairs by direction: ct1/ct2 are the top-left and bottom-right corners, ct3/ct4
// the top-right and bottom-left corners, ct5/ct6 the right and left middles, ct7/ct8 the top and
// bottom middles, and ct9/ct10 a diagonal line's two endpoints.
TkvlCursorKind TkvlGestures::CTtoCursor(TkvlCursorType Ct)
{
    switch (Ct) {
    case ct1:
    case ct2: return TkvlCursorKind::SizeNWSE;
    case ct3:
    case ct4: return TkvlCursorKind::SizeNESW;
    case ct5:
    case ct6: return TkvlCursorKind::SizeWE;
    case ct7:
    case ct8: return TkvlCursorKind::SizeNS;
    case ct9:
    case ct10: return TkvlCursorKind::Cross;
    case ct0: break;
    }
    return TkvlCursorKind::Default;
}

// The rect's four fields carry left, top, width and height as given, not right and bottom;
// dragScale even uses them for the group size and the two scale factors.
void TkvlGestures::notify(double L, double T, double W, double H)
{
    if (OnNotifyPosition)
        OnNotifyPosition(TkvlRect{L, T, W, H});
}

// An empty selection reports a default-constructed rect.
void TkvlGestures::notifySelection()
{
    if (OnNotifyPosition)
        OnNotifyPosition(SelectedCount() > 0 ? GetSelectionBounds() : TkvlRect{});
}

// Insert mode with a class picks line insertion for classes derived from the custom line view and
// object insertion for any other class; every other state means no gesture.
TkvlDesignMode1 TkvlGestures::armedMode1() const
{
    if (FMode != dmInsert || !FInsertion.ComponentClass)
        return M::dmNone;
    return FInsertion.ComponentClass->inheritsFrom(TkvlCustomLineView::StaticClass()) ? M::dmInsertLine
                                                                                      : M::dmInsertObject;
}

// ---- hit tests --------------------------------------------------------------------------------

TkvlCursorType TkvlGestures::MapLineHandle(const TkvlComponent *C, TkvlCursorType Ct)
{
    // Only line views are remapped. A diagonal keeps just its endpoints (ct1 becomes ct9, ct2
    // becomes ct10). A width-0 line maps its top corners to ct7 and its bottom corners to ct8. A
    // height-0 line maps its left corners to ct6 and its right corners to ct5. Every other handle,
    // and every handle of a non-diagonal line with both sizes nonzero, becomes ct0, so no sizing
    // starts.
    const auto *line = rtl_cast<TkvlCustomLineView>(C);
    if (!line || Ct == ct0)
        return Ct;
    if (line->Diagonal)
        return Ct == ct1 ? ct9 : Ct == ct2 ? ct10 : ct0;
    if (C->Width() == 0)
        return (Ct == ct1 || Ct == ct3) ? ct7 : (Ct == ct2 || Ct == ct4) ? ct8 : ct0;
    if (C->Height() == 0)
        return (Ct == ct1 || Ct == ct4) ? ct6 : (Ct == ct2 || Ct == ct3) ? ct5 : ct0;
    return ct0;
}

// Each handle is a square from 2 page units before its point to 3 after it, and the first point in
// table order wins where handles coincide. Example: an object at 100,50 sized 40x20 with the mouse
// at page 141,71 misses the top-left handle and hits bottom-right (140,70), giving ct2.
TkvlCursorType TkvlGestures::HandleAt(const TkvlComponent *C, int X, int Y) const
{
    const double l = C->GetAbsLeft(), t = C->GetAbsTop(), w = C->Width(), h = C->Height();
    const double pts[8][2] = {{l, t},         {l + w, t + h},     {l + w, t},     {l, t + h},
                              {l + w, t + h / 2}, {l, t + h / 2}, {l + w / 2, t}, {l + w / 2, t + h}};
    const double x = X / Scale(), y = Y / Scale();
    for (int i = 0; i < 8; ++i)
        if (x >= pts[i][0] - 2 && x <= pts[i][0] + 3 && y >= pts[i][1] - 2 && y <= pts[i][1] + 3)
            return MapLineHandle(C, TkvlCursorType(ct1 + i));
    return ct0;
}

// Gives the handle that matches after dragSize mirrors a negative size. Table A is for negative
// width: it swaps left and right (ct1↔ct3, ct2↔ct4, ct5↔ct6). Table B is for negative height:
// ct1↔ct4, ct2↔ct3, ct7↔ct8. Table C is for both: ct1↔ct2, ct3↔ct4. Middle handles of the
// unchanged axis become ct0, and ct0, ct9 and ct10 pass through.
TkvlCursorType TkvlGestures::FlipHandle(TkvlCursorType Ct, bool NegWidth, bool NegHeight)
{
    static const TkvlCursorType A[8] = {ct3, ct4, ct1, ct2, ct6, ct5, ct0, ct0};
    static const TkvlCursorType B[8] = {ct4, ct3, ct2, ct1, ct0, ct0, ct8, ct7};
    static const TkvlCursorType C[8] = {ct2, ct1, ct4, ct3, ct0, ct0, ct0, ct0};
    if (Ct < ct1 || Ct > ct8 || (!NegWidth && !NegHeight))
        return Ct;
    const int i = Ct - ct1;
    return NegWidth && NegHeight ? C[i] : NegWidth ? A[i] : B[i];
}

// Hit test in page units. Zero-width objects gain 4 units left and right, zero-height objects 4
// above and below. Bands also count their header strip: FBandHeader is added on the left of
// vertical bands and on top of all others.
bool TkvlGestures::Contain(const TkvlComponent *C, double x, double y) const
{
    const TkvlRect r = absBox(C);
    double el = 0, er = 0, et = 0, eb = 0;
    if (C->Width() == 0)
        el = er = 4;
    else if (C->Height() == 0)
        et = eb = 4;
    if (const auto *b = rtl_cast<TkvlBand>(C)) {
        if (b->Vertical())
            el += FBandHeader;
        else
            et += FBandHeader;
    }
    // A diagonal line is hit near its stroke, not inside its box. The check is a 5-unit padded box
    // first, then the perpendicular distance to the line through its top-left with slope k=h/w;
    // the factor cos(atan(k)) turns the vertical offset into that distance. Example: 10x10 at the
    // origin, point (5,8): |5-8|·0.707 ≈ 2.1 < 5, a hit.
    if (C->Is<TkvlLineView>() && isDiagonal(C) && C->Width() != 0 && C->Height() != 0) {
        if (x < r.Left - 5 || x > r.Right + 5 || y < r.Top - 5 || y > r.Bottom + 5)
            return false;
        const double k = C->Height() / C->Width();
        const double d = std::fabs((k * (x - C->GetAbsLeft()) - (y - C->GetAbsTop())) * std::cos(std::atan(k)));
        return d < 5;
    }
    return x >= r.Left - el && x <= r.Right + er && y >= r.Top - et && y <= r.Bottom + eb;
}

// Looser test used for in-place edit and container hover. Zero-width objects get 4 units of slack
// left and right; all other objects get 4 units above and below, whatever their height. Negative
// sizes are not normalized here.
bool TkvlGestures::Contain2(const TkvlComponent *C, double x, double y)
{
    const double a = C->Width() == 0 ? 4 : 0, b = C->Width() == 0 ? 0 : 4;
    const double l = C->GetAbsLeft(), t = C->GetAbsTop();
    return x >= l - a && x <= l + C->Width() + a && y >= t - b && y <= t + C->Height() + b;
}

// Returns the first band in list order whose far edge lies within 2 page units of the point: the
// right edge for vertical bands, the bottom edge otherwise. The edge is taken from the band's own
// Left/Top, not its absolute position.
TkvlBand *TkvlGestures::BandEdgeAt(int X, int Y) const
{
    const double x = X / Scale(), y = Y / Scale();
    for (TkvlComponent *c : Lists()->Objects) {
        auto *b = rtl_cast<TkvlBand>(c);
        if (!b)
            continue;
        if (b->Vertical() ? std::fabs(x - (b->Left() + b->Width())) <= 2 : std::fabs(y - (b->Top() + b->Height())) <= 2)
            return b;
    }
    return nullptr;
}

// ---- the step gate ----------------------------------------------------------------------------

bool TkvlGestures::CheckMove(double &dx, double &dy, bool Alt)
{
    bool refused = false;
    // Snapping applies when grid alignment is on and Alt is up, or when alignment is off and Alt
    // is held. A direction passes once its move reaches a whole grid step. When neither passes,
    // the step is refused; the caller then does not advance its reference point, so small moves
    // add up. Example: grid 4 with dx 9.5 and dy 2 gives dx 8 and dy 0.
    if (FGridAlign != Alt) {
        // A grid step of zero or less leaves that direction unsnapped.
        const bool passX = FGridX <= 0 || std::fabs(dx) >= FGridX;
        const bool passY = FGridY <= 0 || std::fabs(dy) >= FGridY;
        if (!passX && !passY)
            refused = true;
        else {
            if (FGridX > 0)
                dx = std::trunc(dx / FGridX) * FGridX;
            if (FGridY > 0)
                dy = std::trunc(dy / FGridY) * FGridY;
        }
    }
    // A step that ends at zero in both directions changes nothing and is refused too, before
    // CheckGuides has its say.
    if (dx == 0 && dy == 0)
        refused = true;
    CheckGuides(dx, dy, refused);
    return !refused;
}

// ---- press ------------------------------------------------------------------------------------

TkvlComponent *TkvlGestures::pressHit(double x, double y) const
{
    // Only report components count, and the search runs from the end of the list, so the last
    // matching one wins.
    const auto &objs = Lists()->Objects;
    // Bands stand first in the list, so an object lying on a band is found before it.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        if ((*it)->Is<TkvlReportComponent>() && Contain(*it, x, y))
            return *it;
    return nullptr;
}

// The rectangle is kept in pixels; selectInRect divides by Scale only at the release.
void TkvlGestures::startRubberBand(int X, int Y)
{
    SelectOnly(nullptr);
    FMode1 = M::dmSelectionRect;
    FSelectionRect = TkvlRect{double(X), double(Y), double(X), double(Y)};
}

void TkvlGestures::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // A press that comes while another is still active (FMouseDown stays set until the left
    // release) is ignored.
    if (FDisableUpdate || FMouseDown)
        return;
    if (FDblClicked) {  // the press that came with the double click
        FDblClicked = false;
        return;
    }
    // An open in-place editor is finished before the press is handled.
    if (FGView && FGView->InplaceVisible())
        FGView->InplaceDone();
    auto &sel = SelectedObjects();
    // The selection before the press; it is compared at the end to choose between a plain repaint
    // and SelectionChanged.
    const std::vector<TkvlComponent *> before = sel;
    if (FGView)
        FGView->FocusForPress(Page() && Page()->Is<TkvlReportPage>());
    FMouseDown = true;
    // The caches of the previous gesture are emptied: FMoveTop is rebuilt on the first move step,
    // and FSavedAlign below.
    FMoveTop.clear();
    FSavedAlign.clear();
    const double x = X / Scale(), y = Y / Scale();
    // The last accepted point in page units; drag measures each step from here.
    FLastMousePointX = x;
    FLastMousePointY = y;

    bool selecting = false;
    // Ctrl over a page with no gesture starts a rubber band even on an object; FMode1 then skips
    // the hit test below.
    if (FMode1 == M::dmNone && (Shift & Qt::ControlModifier)) {
        startRubberBand(X, Y);
        selecting = true;
    }
    // Hover may already have set dmSize, dmScale or dmSizeBand, and insert mode sets an insertion
    // gesture; in those cases the press keeps that gesture and no hit test runs.
    if (FMode1 == M::dmNone) {
        selecting = true;
        TkvlComponent *hit = pressHit(x, y);
        // A container gets the press first. If it takes the press, the gesture is dmContainer;
        // otherwise the topmost visible inner object under the point becomes the hit, and the
        // container stays the hit when none is there.
        if (hit && hit->HasStyle(csContainer)) {
            if (hit->ContainerMouseDown(nullptr, X, Y))
                FMode1 = M::dmContainer;
            else {
                const auto &inner = hit->GetContainerObjects();
                for (auto it = inner.rbegin(); it != inner.rend(); ++it)
                    if ((*it)->Visible() && Contain(*it, x, y)) {
                        hit = *it;
                        break;
                    }
            }
        }
        if (!hit)
            startRubberBand(X, Y);
        else {
            // A plain click on an unselected object replaces the selection; a plain click on a
            // selected one keeps the group so it can be dragged together. Shift toggles the object
            // in or out.
            const auto at = std::find(sel.begin(), sel.end(), hit);
            if (!(Shift & Qt::ShiftModifier)) {
                if (at == sel.end()) {
                    sel.clear();
                    sel.push_back(hit);
                }
            } else if (at != sel.end())
                sel.erase(at);
            else
                sel.push_back(hit);
            std::erase_if(sel, [](TkvlComponent *c) { return isPageOrReport(c); });
            // If only pages or reports were hit, the selection is cleared and no gesture starts.
            if (!sel.empty()) {
                if (FMode1 != M::dmContainer)
                    FMode1 = M::dmMove;
            } else {
                SelectOnly(nullptr);
                FMode1 = M::dmNone;
            }
        }
    }
    // Only the left button's release ends a gesture: other buttons select and start none, so
    // nothing follows the mouse afterwards and the next press is taken.
    const bool gesture = Button == Qt::LeftButton;
    // Alt drags a single band alone: its objects go to the page until the release.
    if (gesture && (Shift & Qt::AltModifier) && FMode1 == M::dmMove && SelectedCount() == 1 &&
        isBand(sel.front()))
        AdjustBands(false);
    // Hover set dmScale over the group's corner handle. FScaleRect grows during the drag and
    // FScaleRect1 keeps its start. Each object's OriginalRect keeps absolute left, top, width and
    // height, so dragScale recomputes from fixed values on every step and errors don't add up.
    if (gesture && FMode1 == M::dmScale) {
        const TkvlRect b = GetSelectionBounds();
        FScaleRect = TkvlRect{b.Left, b.Top, b.Left + b.Right, b.Top + b.Bottom};
        FScaleRect1 = FScaleRect;
        for (int i = 0, n = SelectedCount(); i < n; ++i) {
            TkvlComponent *c = sel[size_t(i)];
            c->OriginalRect = TkvlRect{c->GetAbsLeft(), c->GetAbsTop(), c->Width(), c->Height()};
        }
    }
    // A line starts with zero length at the preview point, and drag grows it from its end.
    if (gesture && FMode1 == M::dmInsertLine) {
        FInsertion.Width = 0;
        FInsertion.Height = 0;
    }
    // Only presses that went through selection report a change.
    if (selecting) {
        if (ListsEqual(before, sel))
            Repaint();
        else
            SelectionChanged();
    }
    // A right click with a popup drops the gesture and shows the menu; the selection just made
    // stays.
    if (Button == Qt::RightButton && FGView && FGView->HasPopup()) {
        FMode1 = M::dmNone;
        FMouseDown = false;
        Repaint();
        FGView->PopupAt(X, Y);
        return;
    }
    if (!gesture) {
        FMouseDown = false;
        FMode1 = armedMode1();
        return;
    }
    // Moved views have their alignment switched off for the drag. The old values are kept in
    // selection order, and MouseUp gives them back by counting views in the same order.
    if (FMode1 == M::dmMove) {
        FSavedAlign.clear();
        for (int i = 0, n = SelectedCount(); i < n; ++i)
            if (auto *v = rtl_cast<TkvlView>(sel[size_t(i)])) {
                FSavedAlign.push_back(v->Align());
                v->SetAlign(baNone);
            }
    }
}

// ---- move -------------------------------------------------------------------------------------

void TkvlGestures::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FDisableUpdate)
        return;
    // Set when the handler has already sent a position, so the fallback below is skipped.
    bool reported = false;
    // Without a press, hover picks the gesture; with a press, drag applies the step, and a refused
    // step also skips auto-scrolling.
    if (!FMouseDown)
        hover(Shift, X, Y, reported);
    else if (!drag(Shift, X, Y, reported))
        return;  // a refused step changes nothing
    else
        autoScroll(X, Y);
    if (reported)
        return;
    // With nothing selected, the cursor position is reported at zero size; a selection reports its
    // bounds only while a button is down.
    if (SelectedCount() == 0)
        notify(X / Scale(), Y / Scale(), 0, 0);
    else if (FMouseDown)
        notifySelection();
}

void TkvlGestures::hover(Qt::KeyboardModifiers Shift, int X, int Y, bool &Reported)
{
    auto &sel = SelectedObjects();
    // In select mode the gesture is chosen again on every move. A single object is checked for a
    // size handle; several objects are checked for the scale handle at the bottom-right corner of
    // GetRightBottomObject, using the same 2-before/3-after window as HandleAt. Otherwise a band
    // edge is checked.
    if (FMode == dmSelect) {
        const int count = SelectedCount();
        TkvlCursorKind cursor = TkvlCursorKind::Default;
        FMode1 = M::dmNone;
        FCT = ct0;
        if (count == 1) {
            FCT = HandleAt(sel.front(), X, Y);
            if (FCT != ct0) {
                FMode1 = M::dmSize;
                cursor = CTtoCursor(FCT);
            }
        } else if (count > 1) {
            if (TkvlComponent *rb = GetRightBottomObject()) {
                const double x = X / Scale(), y = Y / Scale();
                const double hx = rb->GetAbsLeft() + rb->Width(), hy = rb->GetAbsTop() + rb->Height();
                if (x >= hx - 2 && x <= hx + 3 && y >= hy - 2 && y <= hy + 3) {
                    FMode1 = M::dmScale;
                    cursor = TkvlCursorKind::SizeNWSE;
                }
            }
        }
        if (FMode1 != M::dmSize && FMode1 != M::dmScale) {
            cursor = TkvlCursorKind::Default;
            // A band edge is taken only when no handle won; vertical bands show the horizontal
            // split cursor.
            if (TkvlBand *b = BandEdgeAt(X, Y)) {
                FMode1 = M::dmSizeBand;
                FSizedBand = b;
                cursor = b->Vertical() ? TkvlCursorKind::SplitH : TkvlCursorKind::SplitV;
            }
        }
        SetCursor(cursor);
    }
    const double x = X / Scale(), y = Y / Scale();
    // Alt targets in-place editing: the first memo view in Objects() order under the point, with
    // an I-beam cursor. MouseUp opens the editor. Returning here keeps the insertion preview still
    // while Alt is held.
    if (Shift & Qt::AltModifier) {
        SetCursor(TkvlCursorKind::Default);
        FMode1 = M::dmNone;
        for (TkvlComponent *c : Objects())
            if (auto *m = rtl_cast<TkvlCustomMemoView>(c); m && Contain2(m, x, y)) {
                FInplaceObject = m;
                SetCursor(TkvlCursorKind::IBeam);
                FMode1 = M::dmInplaceEdit;
                break;
            }
        return;
    }
    // Alt let go over an armed page: the armed gesture comes back.
    if (FMode == dmInsert && (FMode1 == M::dmNone || FMode1 == M::dmInplaceEdit))
    {
        FMode1 = armedMode1();
        SetCursor(FMode1 == M::dmInsertLine ? TkvlCursorKind::Pencil : TkvlCursorKind::CrossHair);
    }
    // The insertion preview follows the mouse in grid steps measured from its corner, with Alt
    // fixed to false. Example: grid 5, preview left at 10, mouse at 17.3: dx 7.3 snaps to 5 and
    // the left becomes 15; a refused step keeps the preview in place.
    if (FMode1 == M::dmInsertObject || FMode1 == M::dmInsertLine) {
        double dx = x - FInsertion.Left, dy = y - FInsertion.Top;
        if (CheckMove(dx, dy, false)) {
            FInsertion.Left += dx;
            FInsertion.Top += dy;
            Repaint();
        }
        Reported = true;
        // An object preview reports its size; a line preview reports only its start.
        if (FMode1 == M::dmInsertObject)
            notify(FInsertion.Left, FInsertion.Top, FInsertion.Width, FInsertion.Height);
        else
            notify(FInsertion.Left, FInsertion.Top, 0, 0);
        return;
    }
    // Containers get hover moves unless a size or scale handle is under the mouse.
    if (FMode == dmSelect && FMode1 != M::dmSize && FMode1 != M::dmScale)
        for (TkvlComponent *c : Objects())
            if (c->HasStyle(csContainer) && Contain2(c, x, y))
                c->ContainerMouseMove(nullptr, X, Y);
}

// ---- drag -------------------------------------------------------------------------------------

void TkvlGestures::invalidate()
{
    // Painting lays out aligned objects first; a drag step only asks for the paint.
    FPrepareDue = true;
    if (View())
        View()->Invalidate();
}

// PrepareDraw runs at most once for each due request. The flag is cleared even while updates are
// disabled, so a stale request does not run later.
void TkvlGestures::PrepareIfDue()
{
    if (FPrepareDue && !FDisableUpdate)
        PrepareDraw();
    FPrepareDue = false;
}

bool TkvlGestures::drag(Qt::KeyboardModifiers Shift, int X, int Y, bool &Reported)
{
    const double x = X / Scale(), y = Y / Scale();
    const bool alt = Shift & Qt::AltModifier;
    // The step is measured from the last accepted point, not from the last mouse event.
    double dx = x - FLastMousePointX, dy = y - FLastMousePointY;
    auto &sel = SelectedObjects();
    // The reference point moves only by the snapped step, so the rest carries over. Example: grid
    // 5, a 7-unit move applies 5, and the remaining 2 count toward the next step.
    auto advance = [&] {
        FLastMousePointX += dx;
        FLastMousePointY += dy;
    };
    switch (FMode1) {
    // A band's width (vertical bands) or height grows by the step, then AdjustBandHeight and
    // AdjustBands(true) redo the layout.
    case M::dmSizeBand: {
        if (!FSizedBand || !CheckMove(dx, dy, alt))
            return false;
        TkvlBand *b = FSizedBand;
        if (b->Vertical())
            b->SetWidth(b->Width() + dx);
        else
            b->SetHeight(b->Height() + dy);
        AdjustBandHeight(b);
        AdjustBands(true);
        FModifyFlag = true;
        advance();
        invalidate();
        Reported = true;
        notify(b->Left(), b->Top(), b->Width(), b->Height());
        return true;
    }
    // The size is measured from the fixed top-left of the insertion, so it snaps to whole steps
    // directly. It may go negative when dragged up or left; finishInsertion normalizes it.
    case M::dmInsertObject:
        dx = x - FInsertion.Left;
        dy = y - FInsertion.Top;
        if (!CheckMove(dx, dy, alt))
            return false;
        FInsertion.Width = dx;
        FInsertion.Height = dy;
        invalidate();
        Reported = true;
        notify(FInsertion.Left, FInsertion.Top, FInsertion.Width, FInsertion.Height);
        return true;
    // A line grows from its current end point, step by step.
    case M::dmInsertLine:
        dx = x - (FInsertion.Left + FInsertion.Width);
        dy = y - (FInsertion.Top + FInsertion.Height);
        if (!CheckMove(dx, dy, alt))
            return false;
        FInsertion.Width += dx;
        FInsertion.Height += dy;
        invalidate();
        Reported = true;
        notify(FInsertion.Left, FInsertion.Top, FInsertion.Width, FInsertion.Height);
        return true;
    case M::dmMove: {
        // While Shift is held nothing moves and the reference point stays put, so releasing Shift
        // applies the whole gathered offset in one step.
        if (Shift & Qt::ShiftModifier)
            return true;
        if (!CheckMove(dx, dy, alt))
            return false;
        // On a step while FModifyFlag is unset, a single selected vertical band picks up every
        // unselected view that lies fully inside its column (with a 0.0001 tolerance).
        if (!FModifyFlag && SelectedCount() == 1) {
            auto *vb = rtl_cast<TkvlBand>(sel.front());
            if (vb && vb->Vertical()) {
                // A column band carries the views standing in its column.
                const double l = vb->GetAbsLeft(), r = l + vb->Width();
                for (TkvlComponent *c : Objects())
                    if (c->Is<TkvlView>() && c != vb && c->GetAbsLeft() >= l - 0.0001 &&
                        c->GetAbsLeft() + c->Width() <= r + 0.0001 && !Lists()->IsSelected(c))
                        sel.push_back(c);
            }
        }
        const int count = SelectedCount();
        if (count > 0) {
            // A vertical band at the front of the selection moves only sideways.
            if (auto *b = rtl_cast<TkvlBand>(sel.front()); b && b->Vertical())
                dy = 0;
        }
        // The flags are also rebuilt whenever the count changes, for example after the column band
        // picked up its views.
        if (FMoveTop.size() != size_t(count)) {
            // Which objects follow dy: not those whose parent moves with them.
            std::unordered_set<const TkvlComponent *> chosen(sel.begin(), sel.begin() + count);
            FMoveTop.assign(size_t(count), 1);
            for (int i = 0; i < count; ++i)
                if (chosen.count(sel[size_t(i)]->Parent()))
                    FMoveTop[size_t(i)] = 0;
        }
        for (int i = 0; i < count; ++i) {
            TkvlComponent *c = sel[size_t(i)];
            c->SetLeft(c->Left() + dx);
            if (!FMoveTop[size_t(i)])
                continue;
            const double top = c->Top() + dy;
            // An object for which GetIsAncestor is true cannot leave its parent vertically: a top
            // below -0.0001 or beyond the parent's height skips dy for that object, but dx still
            // applies.
            if (c->GetIsAncestor() && c->Parent() && (top < -0.0001 || top > c->Parent()->Height()))
                continue;
            c->SetTop(top);
        }
        FModifyFlag = true;
        advance();
        invalidate();
        Reported = true;
        notifySelection();
        return true;
    }
    case M::dmSize: {
        // Sizing needs exactly one selected object.
        if (SelectedCount() != 1 || !CheckMove(dx, dy, alt))
            return false;
        dragSize(dx, dy);
        FModifyFlag = true;
        advance();
        invalidate();
        Reported = true;
        const TkvlComponent *c = sel.front();
        notify(c->Left(), c->Top(), c->Width(), c->Height());
        return true;
    }
    case M::dmScale:
        if (!CheckMove(dx, dy, alt))
            return false;
        dragScale(dx, dy);
        FModifyFlag = true;
        advance();
        invalidate();
        Reported = true;
        return true;
    case M::dmSelectionRect:
        // The rubber band follows the raw pixels, with no grid.
        FSelectionRect.Right = X;
        FSelectionRect.Bottom = Y;
        invalidate();
        return true;
    case M::dmContainer:
        // Container moves go to the first selected object.
        if (SelectedCount() > 0)
            sel.front()->ContainerMouseMove(nullptr, X, Y);
        invalidate();
        return true;
    default:
        return true;
    }
}

void TkvlGestures::dragSize(double dx, double dy)
{
    TkvlComponent *c = SelectedObjects().front();
    // The start bounds are kept so an object for which GetIsAncestor is true can be put back if
    // sizing takes its top out of the parent.
    const double sl = c->Left(), st = c->Top(), sw = c->Width(), sh = c->Height();
    auto left = [&](double d) { c->SetLeft(c->Left() + d); };
    auto top = [&](double d) { c->SetTop(c->Top() + d); };
    auto width = [&](double d) { c->SetWidth(c->Width() + d); };
    auto height = [&](double d) { c->SetHeight(c->Height() + d); };
    // Top and left handles move that edge and shrink the size by the same step, so the opposite
    // edge stays put. Example: ct1 with dx 5 moves left from 100 to 105 and cuts width from 40 to
    // 35.
    switch (FCT) {
    case ct1:
    case ct9: left(dx), width(-dx), top(dy), height(-dy); break;
    case ct2:
    case ct10: width(dx), height(dy); break;
    case ct3: top(dy), width(dx), height(-dy); break;
    case ct4: left(dx), width(-dx), height(dy); break;
    case ct5: width(dx); break;
    case ct6: left(dx), width(-dx); break;
    case ct7: top(dy), height(-dy); break;
    case ct8: height(dy); break;
    case ct0: return;
    }
    // Non-diagonal objects with a negative size are mirrored back: left 100 with width -10 becomes
    // left 90 with width 10. The handle flips so the drag keeps holding the same edge. Diagonal
    // lines keep negative sizes.
    if (!isDiagonal(c)) {
        const bool negW = c->Width() < 0, negH = c->Height() < 0;
        FCT = FlipHandle(FCT, negW, negH);
        if (negW) {
            c->SetLeft(c->Left() + c->Width());
            c->SetWidth(-c->Width());
        }
        if (negH) {
            c->SetTop(c->Top() + c->Height());
            c->SetHeight(-c->Height());
        }
    }
    SetCursor(CTtoCursor(FCT));
    // Left is clamped at 0 without changing the width.
    if (c->Left() < 0)
        c->SetLeft(0);
    if (c->GetIsAncestor() && c->Parent() && (c->Top() < -0.0001 || c->Top() > c->Parent()->Height()))
        c->SetBounds(sl, st, sw, sh);
    // Sized bands lay out again with their neighbours after every step.
    if (auto *b = rtl_cast<TkvlBand>(c)) {
        if (FCT == ct1 || FCT == ct3 || FCT == ct7)  // the children keep their place on the page
            for (TkvlComponent *child : b->Objects())
                child->SetTop(child->Top() - dy);
        AdjustBandHeight(b);
        AdjustBands(true);
    }
}

void TkvlGestures::dragScale(double dx, double dy)
{
    TkvlRect &r = FScaleRect;
    const TkvlRect &s = FScaleRect1;
    // Right and bottom change only while they stay past left and top, so the group never collapses
    // or flips; a step that would cross is dropped for that direction.
    if (r.Right + dx > r.Left)
        r.Right += dx;
    if (r.Bottom + dy > r.Top)
        r.Bottom += dy;
    // A group with no width (or height) at the start keeps that direction unscaled.
    const double sw = s.Right - s.Left, sh = s.Bottom - s.Top;
    // Example: a group from 0 to 100 stretched to 150 gives kx 1.5. An object with original left
    // 20 and width 30 goes to left 30 and width 45.
    const double kx = sw != 0 ? (r.Right - r.Left) / sw : 1, ky = sh != 0 ? (r.Bottom - r.Top) / sh : 1;
    auto &sel = SelectedObjects();
    for (int i = 0, n = SelectedCount(); i < n; ++i) {
        TkvlComponent *c = sel[size_t(i)];
        const TkvlRect &o = c->OriginalRect;  // left, top, width, height
        double top = (o.Top - s.Top) * ky + s.Top;
        // Top is computed in page terms, then made relative to a parent band.
        if (c->Parent() && c->Parent()->Is<TkvlBand>())
            top -= c->Parent()->Top();
        c->SetLeft((o.Left - s.Left) * kx + s.Left);
        c->SetTop(top);
        c->SetWidth(o.Right * kx);
        c->SetHeight(o.Bottom * ky);
    }
    // Here the notify sends the group size followed by the two scale factors.
    notify(r.Right - r.Left, r.Bottom - r.Top, kx, ky);
}

void TkvlGestures::autoScroll(int X, int Y)
{
    QSize client;
    QPoint pos;
    // No scrolling while the hand cursor shows or when the view gives no scroll state.
    if (FCursor == TkvlCursorKind::Hand || !FGView || !FGView->ScrollState(client, pos))
        return;
    // The page margin is added in pixels to turn the point into scroll coordinates, and the view
    // scrolls just enough to bring it to the nearest edge. Example: client width 800, scroll x 0,
    // point x 850 gives a new scroll x of 50.
    const QPoint p(X + int(rtl::Round(Scale() * Margins().Left)), Y + int(rtl::Round(Scale() * Margins().Top)));
    QPoint to = pos;
    if (p.x() > client.width() + pos.x())
        to.rx() = p.x() - client.width();
    else if (p.x() < pos.x())
        to.rx() = p.x();
    if (p.y() > client.height() + pos.y())
        to.ry() = p.y() - client.height();
    else if (p.y() < pos.y())
        to.ry() = p.y();
    if (to != pos)
        FGView->SetScrollPos(to);
}

// ---- release ----------------------------------------------------------------------------------

void TkvlGestures::finishInsertion()
{
    TkvlInsertion &in = FInsertion;
    TkvlRect r{in.Left, in.Top, in.Left + in.Width, in.Top + in.Height};
    const bool line = in.ComponentClass->inheritsFrom(TkvlCustomLineView::StaticClass());
    // Example: width -30 with height 10 puts the line from left-30 to left, with its bottom at
    // top+10.
    if (line && in.Flags == 0) {
        // A straight line keeps its length; drawn leftwards or upwards it starts at the drag's end.
        if (in.Width < 0)
            r.Right = in.Left - in.Width;
        if (in.Height < 0)
            r.Bottom = in.Top - in.Height;
        if (in.Width < 0 && std::fabs(in.Width) > std::fabs(in.Height)) {
            r.Left = in.Left + in.Width;
            r.Right = in.Left;
        }
        if (in.Height < 0 && std::fabs(in.Height) > std::fabs(in.Width)) {
            r.Top = in.Top + in.Height;
            r.Bottom = in.Top;
        }
    } else if (!(line && in.ComponentClass->inheritsFrom(TkvlLineView::StaticClass()))) {
        if ((in.Width >= 0 && in.Width < 4) || (in.Height > 0 && in.Height < 4))
            r = TkvlRect{in.Left, in.Top, in.Left + in.OriginalWidth, in.Top + in.OriginalHeight};
        r = TkvlRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                     std::max(r.Top, r.Bottom)};
    }
    // Rounding to 8 decimals drops noise from the grid arithmetic before OnInsert sees the final
    // box.
    in.Left = Round8(r.Left);
    in.Top = Round8(r.Top);
    in.Width = Round8(r.Right - r.Left);
    in.Height = Round8(r.Bottom - r.Top);
    if (OnInsert)
        OnInsert();
}

bool TkvlGestures::touches(const TkvlComponent *C, const TkvlRect &R) const
{
    if (!overlaps(absBox(C), R))
        return false;
    // For anything but a diagonal line, box overlap is enough.
    if (!(C->Is<TkvlLineView>() && isDiagonal(C) && C->Width() != 0 && C->Height() != 0))
        return true;
    // The band's corners lie on both sides of the line (or on it).
    const double x0 = C->GetAbsLeft(), y0 = C->GetAbsTop(), w = C->Width(), h = C->Height();
    double lo = 1e300, hi = -1e300;
    for (const double px : {R.Left, R.Right})
        for (const double py : {R.Top, R.Bottom}) {
            const double side = (px - x0) * h - (py - y0) * w;
            lo = std::min(lo, side);
            hi = std::max(hi, side);
        }
    return lo <= 0 && hi >= 0;
}

void TkvlGestures::selectInRect()
{
    const TkvlRect &f = FSelectionRect;
    // Pixels go to page units, normalized so a rubber band drawn in any direction works.
    const double s = Scale();
    const TkvlRect r{std::min(f.Left, f.Right) / s, std::min(f.Top, f.Bottom) / s, std::max(f.Left, f.Right) / s,
                     std::max(f.Top, f.Bottom) / s};
    auto &sel = SelectedObjects();
    sel.clear();
    // The set keeps an object from being added twice.
    std::unordered_set<const TkvlComponent *> chosen;
    auto take = [&](TkvlComponent *c) {
        if (chosen.insert(c).second)
            sel.push_back(c);
    };
    for (TkvlComponent *c : Objects()) {
        // Bands and non-report objects are skipped; a container adds its visible inner objects
        // instead of itself.
        if (!c->Is<TkvlReportComponent>() || isBand(c))
            continue;
        if (c->HasStyle(csContainer)) {
            for (TkvlComponent *inner : c->GetContainerObjects())
                if (inner->Visible() && touches(inner, r))
                    take(inner);
        } else if (touches(c, r))
            take(c);
    }
    if (sel.empty())
        SelectOnly(nullptr);
}

void TkvlGestures::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    // A release whose press we never had (swallowed after a double click) finishes nothing.
    if (FDisableUpdate || Button != Qt::LeftButton || !FMouseDown)
        return;
    auto &sel = SelectedObjects();
    // Compared after the release to choose between a plain repaint and SelectionChanged.
    std::vector<TkvlComponent *> before = sel;
    FMouseDown = false;
    // Insertion finishes only in insert mode with a class set.
    if (FMode == dmInsert && FInsertion.ComponentClass &&
        (FMode1 == M::dmInsertObject || FMode1 == M::dmInsertLine))
        finishInsertion();
    switch (FMode1) {
    case M::dmSelectionRect: selectInRect(); break;
    case M::dmInplaceEdit:
        if (FInplaceObject) {
            SelectOnly(FInplaceObject);
            SelectionChanged();
            // The new selection has already been reported, so it is taken as the baseline and the
            // check below does not report it twice.
            before = sel;
            if (FGView)
                FGView->InplaceEdit(FInplaceObject);
        }
        FMode1 = M::dmNone;
        break;
    // Alignments come back in the order MouseDown saved them, and each box is rounded to 8
    // decimals.
    case M::dmMove:
    case M::dmSize: {
        size_t k = 0;
        for (int i = 0, n = SelectedCount(); i < n; ++i) {
            TkvlComponent *c = sel[size_t(i)];
            if (auto *v = rtl_cast<TkvlView>(c); v && k < FSavedAlign.size())
                v->SetAlign(TkvlAlign(FSavedAlign[k++]));
            c->SetLeft(Round8(c->Left()));
            c->SetTop(Round8(c->Top()));
            c->SetWidth(Round8(c->Width()));
            c->SetHeight(Round8(c->Height()));
        }
        FSavedAlign.clear();
        break;
    }
    case M::dmSizeBand:
        if (FSizedBand)
            FSizedBand->SetHeight(Round8(FSizedBand->Height()));
        break;
    case M::dmContainer:
        if (SelectedCount() > 0)
            sel.front()->ContainerMouseUp(nullptr, X, Y);
        break;
    default: break;
    }
    // Every left release ends with a band layout, a repaint or selection report, and DoModify.
    AdjustBands(true);
    if (ListsEqual(before, sel))
        Repaint();
    else
        SelectionChanged();
    DoModify();
    FCT = ct0;
    // The armed insertion gesture returns at once, so the next press can insert again.
    FMode1 = armedMode1();
    if (SelectedCount() > 0)
        notifySelection();
    else
        notify(X / Scale(), Y / Scale(), 0, 0);
}

// ---- leaving and arming -----------------------------------------------------------------------

void TkvlGestures::parkInsertion()
{
    // The preview is parked off the page on the grid: objects 1000 steps back, lines one step back
    // (half a step on the character grid). Whole-step moves from there keep it aligned.
    if (FMode1 == M::dmInsertObject) {
        FInsertion.Left = -1000 * FGridX;
        FInsertion.Top = -1000 * FGridY;
    } else if (FMode1 == M::dmInsertLine) {
        const double k = GridType() == gtChar ? 0.5 : 1;
        FInsertion.Left = -FGridX * k;
        FInsertion.Top = -FGridY * k;
    }
}

void TkvlGestures::MouseLeave()
{
    // Leaving during a press changes nothing.
    if (FDisableUpdate || FMouseDown)
        return;
    if (FMode1 == M::dmInsertObject || FMode1 == M::dmInsertLine) {
        parkInsertion();
        Repaint();
    }
    // Leaving in drag mode disarms the insertion.
    if (FMode == dmDrag)
        SetInsertion(nullptr, 0, 0, 0);
}

// The default sizes are also kept in OriginalWidth/Height for finishInsertion's click fallback. A
// null class returns to select mode.
void TkvlGestures::SetInsertion(const rtl::ClassInfo *AClass, double AWidth, double AHeight, uint16_t AFlag)
{
    FInsertion.ComponentClass = AClass;
    FInsertion.Width = FInsertion.OriginalWidth = AWidth;
    FInsertion.Height = FInsertion.OriginalHeight = AHeight;
    FInsertion.Flags = AFlag;
    FMode = dmInsert;
    if (!AClass) {
        FMode = dmSelect;
        FMode1 = M::dmNone;
        SetCursor(TkvlCursorKind::Default);
        return;
    }
    FMode1 = armedMode1();
    SetCursor(FMode1 == M::dmInsertLine ? TkvlCursorKind::Pencil : TkvlCursorKind::CrossHair);
    parkInsertion();
    Repaint();
}

// ---- keys -------------------------------------------------------------------------------------

void TkvlGestures::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (FDisableUpdate)
        return;
    // Alt runs a hover at the current cursor, so the in-place edit target shows without moving the
    // mouse.
    if ((Shift & Qt::AltModifier) && FGView) {
        const QPoint p = FGView->CursorPos();
        MouseMove(Shift, p.x(), p.y());
    }
    int dx = 0, dy = 0;
    switch (Key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: DoTab(); return;  // Shift+Tab comes as its own key
    case Qt::Key_Return:
    case Qt::Key_Enter: EditObject(); return;
    case Qt::Key_Delete: DeleteObjects(); return;
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return;
    }
    // Ctrl nudges by 1 unit, or by grid steps with Ctrl+Shift. Shift alone resizes by grid steps,
    // Alt sticks to a neighbour, and a bare arrow selects the nearest object in that direction.
    if (Shift & Qt::ControlModifier)
        DoNudge(dx, dy, !(Shift & Qt::ShiftModifier));
    else if (Shift & Qt::ShiftModifier)
        DoSize(dx, dy);
    else if (Shift & Qt::AltModifier)
        DoStick(dx, dy);
    else
        FindNearest(dx, dy);
    AdjustBands(true);
}

// DoModify runs on every key release.
void TkvlGestures::KeyUp(int, Qt::KeyboardModifiers)
{
    if (!FDisableUpdate)
        DoModify();
}

void TkvlGestures::DoNudge(double X, double Y, bool Smooth)
{
    const int count = SelectedCount();
    if (count == 0)
        return;
    // On a character grid even a smooth nudge moves whole cells. Example: grid 5 with
    // Ctrl+Shift+Right moves by 5.
    if (!Smooth || GridType() == gtChar) {
        X *= FGridX;
        Y *= FGridY;
    }
    auto &sel = SelectedObjects();
    for (int i = 0; i < count; ++i) {
        TkvlComponent *c = sel[size_t(i)];
        c->SetLeft(c->Left() + X);
        c->SetTop(c->Top() + Y);
    }
    FModifyFlag = true;
    notifySelection();
    Repaint();
}

// Each size changes by one grid step, and a result below zero is undone for that direction.
// Example: width 3, grid 5, Left arrow gives -2, so the width goes back to 3.
void TkvlGestures::DoSize(double X, double Y)
{
    const int count = SelectedCount();
    if (count == 0)
        return;
    auto &sel = SelectedObjects();
    for (int i = 0; i < count; ++i) {
        TkvlComponent *c = sel[size_t(i)];
        const double w = c->Width(), h = c->Height();
        c->SetWidth(w + X * FGridX);
        if (c->Width() < 0)
            c->SetWidth(w);
        c->SetHeight(h + Y * FGridY);
        if (c->Height() < 0)
            c->SetHeight(h);
    }
    FModifyFlag = true;
    notifySelection();
    Repaint();
}

// Needs a single selected object. The strip is the band straight ahead of it across its own width
// or height; the half-plane is everything in that direction, bounded at 0.
TkvlComponent *TkvlGestures::neighbour(int X, int Y, bool StripOnly) const
{
    const auto &sel = Lists()->Selected;
    if (SelectedCount() != 1)
        return nullptr;
    const TkvlComponent *s = sel.front();
    const TkvlRect b = absBox(s);
    const double L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
    constexpr double far = 1e10;
    const bool horizontal = X != 0;
    TkvlRect strip, half;
    if (X > 0)
        strip = {L, T, far, B}, half = {L, 0, far, far};
    else if (X < 0)
        strip = {-far, T, R, B}, half = {0, 0, R, far};
    else if (Y > 0)
        strip = {L, T, R, far}, half = {0, T, far, far};
    else
        strip = {L, -far, R, B}, half = {0, 0, far, B};
    const QRect ws = WorkspaceRect();
    const double extent = ws.width() + ws.height();
    double best = far;
    TkvlComponent *found = nullptr;
    for (TkvlComponent *c : Lists()->Objects) {
        if (c == s || !c->Is<TkvlReportComponent>() || isBand(c))
            continue;
        const TkvlRect cb = absBox(c);
        // Objects in the strip score by how far their near edge is from the selection's edge along
        // the move. Example: moving right from L=100, a candidate with left 200 in the strip
        // scores 100.
        const double q = X > 0 ? cb.Left - L : X < 0 ? R - cb.Right : Y > 0 ? cb.Top - T : B - cb.Bottom;
        double score;
        if (overlaps(cb, strip))
            score = q;
        else if (StripOnly || !overlaps(cb, half))
            continue;
        else {
            // Off-strip candidates must lie more ahead than aside and must not touch. Their gap
            // distance is multiplied by the workspace's width plus height, which weighs them far
            // above strip candidates at a similar distance.
            double dx, dy;
            if (horizontal) {
                dx = X > 0 ? cb.Left - R : L - cb.Right;
                dy = cb.Top <= T ? T - cb.Bottom : cb.Top - B;
                if (dx < dy)
                    continue;
            } else {
                dy = Y > 0 ? cb.Top - B : T - cb.Bottom;
                dx = cb.Left <= L ? L - cb.Right : cb.Left - R;
                if (dy < dx)
                    continue;
            }
            if (dx == 0 && dy == 0)
                continue;
            score = std::sqrt(dx * dx + dy * dy) * extent;
        }
        if (score < best) {
            best = score;
            found = c;
        }
    }
    return found;
}

// Bare arrow keys move the selection to the neighbour found.
void TkvlGestures::FindNearest(int X, int Y)
{
    TkvlComponent *n = neighbour(X, Y, false);
    if (!n)
        return;
    SelectOnly(n);
    notifySelection();
    SelectionChanged();
}

// Moves the selection flush against the next object in the strip, using Left/Top. Example: right
// arrow with neighbour left 200 and own width 40 gives left 160.
void TkvlGestures::DoStick(int X, int Y)
{
    TkvlComponent *n = neighbour(X, Y, true);
    if (!n)
        return;
    TkvlComponent *s = SelectedObjects().front();
    double gap = 0;
    const auto *sm = rtl_cast<TkvlDMPMemoView>(s), *nm = rtl_cast<TkvlDMPMemoView>(n);
    // Dot-matrix memos keep one character cell between them when either facing side has a frame
    // line.
    if (sm && nm) {
        // Two frame lines would share a cell: one cell stays free between them.
        const TkvlFrame *sf = sm->Frame(), *nf = nm->Frame();
        if (X > 0 && (sf->Has(ftRight) || nf->Has(ftLeft)))
            gap = kvlWsCharX;
        else if (X < 0 && (sf->Has(ftLeft) || nf->Has(ftRight)))
            gap = kvlWsCharX;
        else if (Y > 0 && (sf->Has(ftBottom) || nf->Has(ftTop)))
            gap = kvlWsCharY;
        else if (Y < 0 && (sf->Has(ftTop) || nf->Has(ftBottom)))
            gap = kvlWsCharY;
    }
    if (X > 0)
        s->SetLeft(n->Left() - s->Width() - gap);
    else if (X < 0)
        s->SetLeft(n->Left() + n->Width() + gap);
    else if (Y > 0)
        s->SetTop(n->Top() - s->Height() - gap);
    else
        s->SetTop(n->Top() + n->Height() + gap);
    FModifyFlag = true;
    notifySelection();
    Repaint();
}

// Tab from a band goes to its first object, and from a view to its next sibling, wrapping to the
// first; anything else, or a selection other than one object, does nothing.
void TkvlGestures::DoTab()
{
    if (SelectedCount() != 1)
        return;
    TkvlComponent *c = SelectedObjects().front();
    TkvlComponent *next = nullptr;
    if (isBand(c)) {
        if (!c->Objects().empty())
            next = c->Objects().front();
    } else if (c->Is<TkvlView>() && c->Parent()) {
        const auto &kids = c->Parent()->Objects();
        const auto at = std::find(kids.begin(), kids.end(), c);
        if (at != kids.end())
            next = (at + 1 == kids.end()) ? kids.front() : *(at + 1);
    }
    if (!next)
        return;
    SelectOnly(next);
    notifySelection();
    SelectionChanged();
}
