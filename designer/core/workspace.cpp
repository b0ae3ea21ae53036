/*
 * Draws and edits one report page in the designer. It holds the page's object list and selection,
 * the view scale, the grid settings and the margins. It paints the background grid, the page, the
 * objects, band captions and selection handles onto a canvas, turning page units into view pixels
 * by multiplying by FScale and rounding (px). Editing calls change the selection list in place and
 * end in SelectionChanged or Repaint; Repaint runs PrepareDraw to square bands with the page
 * before the view is invalidated. Band caption strips are laid out per band and cached by band,
 * with a pre-drawn image reused while nothing in the strip changes.
 */
#include "designer/core/workspace.h"

#include "designer/core/workspaceunits.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/paintercanvas.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/reflect/classinfo.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldialogcomponent.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/views/kvlline.h"

#include <QImage>
#include <algorithm>
#include <unordered_set>

namespace {

// A selection holding only the page or the report counts as empty.
bool isPageOrReport(const TkvlComponent *C) { return C->Is<TkvlPage>() || C->Is<TkvlReport>(); }

// A caption font: "Tahoma" of Round(8 * scale) points.
gfx::FontDesc captionFont(double Scale, bool Bold, int Orientation = 0)
{
    gfx::FontDesc f;
    f.name = QStringLiteral("Tahoma");
    // Converts Round(8 * Scale) points to pixels at 96 per inch; scale 1.5 gives 12 points and a
    // height of -16.
    f.height = -rtl::MulDiv(int(rtl::Round(8 * Scale)), 96, 72);
    f.style = Bold ? gfx::StyleBold : 0;
    f.orientation = Orientation;
    f.color = clBlack;
    return f;
}

gfx::Pen plainPen(TColor Color, TPenStyle Style = psSolid)
{
    gfx::Pen p;
    p.color = Color;
    p.style = Style;
    p.width = 1;
    return p;
}

void drawButtonImage(TCanvas *Canvas, int Index, int X, int Y)
{
    const TImageList &images = kvlResources().GetMainButtonImages();
    // An index beyond the image list draws nothing.
    if (Index < images.Count()) {
        const QImage &img = images.Image(Index);
        Canvas->drawImage(QRect(X, Y, img.width(), img.height()), img);
    }
}

} // namespace

// ---- lists ----------------------------------------------------------------------------------

bool TkvlObjectLists::IsSelected(const TkvlComponent *C) const
{
    return std::find(Selected.begin(), Selected.end(), C) != Selected.end();
}

void TkvlObjectLists::Load(TkvlPage *Page)
{
    Objects.clear();
    Selected.clear();
    if (!Page)
        return;
    // The list order is the page's objects, then its report if any, then the page; the selection
    // starts as the page alone, which SelectedCount reports as 0.
    Objects = Page->GetAllObjects();
    if (TkvlReport *r = Page->Report())
        Objects.push_back(r);
    Objects.push_back(Page);
    Selected.push_back(Page);
}

// ---- workspace ------------------------------------------------------------------------------

TkvlWorkspace::TkvlWorkspace()
    : FGridX(kvlWs01cm), FGridY(kvlWs01cm), FLists(&FOwnLists),
      FDialogControlClass(rtl::FindClass(u"TkvlDialogControl"))
{
    // The same caption height the gt1cm grid gives.
    FBandHeader = 5 * kvlWs01cm;
}

TkvlWorkspace::~TkvlWorkspace() = default;

int TkvlWorkspace::px(double v) const { return int(rtl::Round(v * FScale)); }

void TkvlWorkspace::SetPageDimensions(int AWidth, int AHeight, const TkvlMargins &AMargins)
{
    FPageWidth = AWidth;
    FPageHeight = AHeight;
    FMargins = AMargins;
    // SetScale tells the view the geometry changed, so the panel size follows the new page size.
    SetScale(FScale);
    AdjustBands(true);
}

void TkvlWorkspace::SetScale(double Value)
{
    FScale = Value;
    if (FView)
        FView->GeometryChanged();
}

QSize TkvlWorkspace::PanelSize() const
{
    return QSize(int(rtl::Round(FPageWidth * FScale)), int(rtl::Round(FPageHeight * FScale)));
}

QRect TkvlWorkspace::WorkspaceRect() const
{
    const QSize panel = PanelSize();
    // Example: page width 800, scale 1 and margins 20 and 20 give a rectangle from x 20 that is
    // 800 - 39 = 761 wide.
    return QRect(int(rtl::Round(FMargins.Left * FScale)), int(rtl::Round(FMargins.Top * FScale)),
                 panel.width() - int(rtl::Round((FMargins.Left + FMargins.Right - 1) * FScale)),
                 panel.height() - int(rtl::Round((FMargins.Top + FMargins.Bottom - 1) * FScale)));
}

void TkvlWorkspace::UpdateBandHeader()
{
    // gtNone keeps the previous height.
    switch (FGridType) {
    case gt1pt: FBandHeader = 16; break;
    case gt1cm: FBandHeader = 5 * kvlWs01cm; break;
    case gt1in: FBandHeader = 2 * kvlWs01in; break;
    case gtDialog: FBandHeader = 16; break;
    case gtChar: FBandHeader = kvlWsCharY; break;
    case gtNone: break;
    }
    if (!FShowBandCaptions)
        FBandHeader = 0;
}

void TkvlWorkspace::SetGridType(TkvlGridType Value)
{
    FGridType = Value;
    UpdateBandHeader();
    // The hover state is refreshed only when a selection exists.
    if (FView && !FLists->Selected.empty())
        FView->RefreshHover();
    AdjustBands(true);
    Repaint();
}

void TkvlWorkspace::SetShowBandCaptions(bool Value)
{
    FShowBandCaptions = Value;
    UpdateBandHeader();
    AdjustBands(true);
    Repaint();
}

void TkvlWorkspace::SetShowGrid(bool Value)
{
    FShowGrid = Value;
    Repaint();
}

void TkvlWorkspace::DisableUpdate()
{
    FDisableUpdate = true;
    // Once set, Repaint skips PrepareDraw and Paint draws only the background; both modes go back
    // to plain selection.
    FMode = dmSelect;
    FMode1 = TkvlDesignMode1::dmNone;
}

void TkvlWorkspace::Repaint()
{
    // PrepareDraw runs before invalidating so the next paint sees squared bands.
    if (!FDisableUpdate)
        PrepareDraw();
    if (FView)
        FView->Invalidate();
}

void TkvlWorkspace::UpdateView()
{
    Repaint();
    if (OnNotifyPosition)
        OnNotifyPosition(SelectedCount() > 0 ? GetSelectionBounds() : TkvlRect{});
}

void TkvlWorkspace::DoModify()
{
    // The handler runs once per flagged change; the flag is cleared even when no handler is set.
    if (FModifyFlag && OnModify)
        OnModify();
    FModifyFlag = false;
}

void TkvlWorkspace::SelectionChanged()
{
    // When any selected component has a group, every other component of the page in one of those
    // groups is appended to the selection; the set avoids duplicates. Example: selecting one
    // member of group 2 selects all of group 2.
    auto &sel = SelectedObjects();
    const int count = SelectedCount();
    bool grouped = false;
    for (int i = 0; i < count && !grouped; ++i)
        grouped = sel[size_t(i)]->Is<TkvlReportComponent>() && sel[size_t(i)]->GroupIndex() != 0;
    if (grouped) {
        std::unordered_set<const TkvlComponent *> selected(sel.begin(), sel.end());
        std::vector<int32_t> groups;
        for (int i = 0; i < count; ++i) {
            TkvlComponent *c = sel[size_t(i)];
            if (c->Is<TkvlReportComponent>() && c->GroupIndex() != 0)
                groups.push_back(c->GroupIndex());
        }
        for (TkvlComponent *c : Objects())
            if (c->GroupIndex() != 0 && c->Is<TkvlReportComponent>() && !selected.count(c) &&
                std::find(groups.begin(), groups.end(), c->GroupIndex()) != groups.end()) {
                sel.push_back(c);
                selected.insert(c);
            }
    }
    if (OnSelectionChanged)
        OnSelectionChanged();
    Repaint();
}

void TkvlWorkspace::EditObject()
{
    if (SelectedObjects().size() == 1 && OnEdit)
        OnEdit();
}

// ---- selection ------------------------------------------------------------------------------

int TkvlWorkspace::SelectedCount() const
{
    const auto &sel = FLists->Selected;
    // Loops over the selection use this count, so a lone page or report is never treated as a
    // selected object.
    if (sel.size() == 1 && isPageOrReport(sel.front()))
        return 0;
    return int(sel.size());
}

TkvlRect TkvlWorkspace::GetSelectionBounds() const
{
    const auto &sel = FLists->Selected;
    const int count = SelectedCount();
    // A single object reports its own Left and Top; several report absolute positions.
    if (count == 1) {
        const TkvlComponent *c = sel.front();
        return TkvlRect{c->Left(), c->Top(), c->Width(), c->Height()};
    }
    double l = 1e10, t = 1e10, r = -1e10, b = -1e10;
    for (int i = 0; i < count; ++i) {
        const TkvlComponent *c = sel[size_t(i)];
        const double al = c->GetAbsLeft(), at = c->GetAbsTop();
        l = std::min(l, al);
        t = std::min(t, at);
        r = std::max(r, al + c->Width());
        b = std::max(b, at + c->Height());
    }
    return TkvlRect{l, t, r - l, b - t};
}

TkvlComponent *TkvlWorkspace::GetRightBottomObject() const
{
    const auto &sel = FLists->Selected;
    const int count = SelectedCount();
    TkvlComponent *found = nullptr;
    double maxR = 0, maxB = 0;
    for (int i = 0; i < count; ++i) {
        TkvlComponent *c = sel[size_t(i)];
        const double r = c->GetAbsLeft() + c->Width(), b = c->GetAbsTop() + c->Height();
        // Ties on the right edge go to the lower bottom edge; of two objects ending at x 100, the
        // lower one wins.
        if (r > maxR || (r == maxR && b > maxB)) {
            maxR = r;
            maxB = b;
            found = c;
        }
    }
    return found;
}

bool TkvlWorkspace::ListsEqual(const std::vector<TkvlComponent *> &A, const std::vector<TkvlComponent *> &B)
{
    // Equal means the same objects in the same order.
    return A == B;
}

void TkvlWorkspace::SelectOnly(TkvlComponent *C)
{
    auto &sel = SelectedObjects();
    sel.clear();
    // A null C selects the page.
    sel.push_back(C ? C : static_cast<TkvlComponent *>(FPage));
}

// ---- editing --------------------------------------------------------------------------------

void TkvlWorkspace::GroupObjects()
{
    // The selected objects' old groups are cleared first so those numbers can be reused. The new
    // number is the smallest positive one no other object uses; used {1, 2, 4} gives 3.
    const auto &sel = SelectedObjects();
    const int count = SelectedCount();
    for (int i = 0; i < count; ++i)
        sel[size_t(i)]->SetGroupIndex(0);
    std::vector<int32_t> used;
    for (const TkvlComponent *c : Objects())
        if (c->GroupIndex() > 0)
            used.push_back(c->GroupIndex());
    std::sort(used.begin(), used.end());
    int32_t n = 1;
    // The list is sorted and may repeat a number; repeats below n are passed over, and the first
    // gap ends the search.
    for (int32_t u : used)
        if (u == n)
            ++n;
        else if (u > n)
            break;
    for (int i = 0; i < count; ++i)
        sel[size_t(i)]->SetGroupIndex(n);
}

void TkvlWorkspace::UngroupObjects()
{
    const auto &sel = SelectedObjects();
    const int count = SelectedCount();
    for (int i = 0; i < count; ++i)
        sel[size_t(i)]->SetGroupIndex(0);
}

void TkvlWorkspace::DeleteObjects()
{
    if (SelectedCount() == 0)
        return;
    auto &sel = SelectedObjects();
    // The whole selection is checked before anything goes, so a refused delete changes nothing.
    for (const TkvlComponent *c : sel)
        if (!isPageOrReport(c) && !c->HasRestriction(rfDontDelete) && c->GetIsAncestor())
            throw EDesignerError(QStringLiteral("Could not delete ") + c->Name() +
                                 QStringLiteral(", it was introduced in the ancestor report"));
    std::unordered_set<const TkvlComponent *> freed;
    // The loop works on a copy because sel is pruned afterwards. A child selected with its parent
    // is skipped, since deleting the parent is treated as freeing all its descendants, which are
    // recorded first.
    const std::vector<TkvlComponent *> victims = sel;
    for (TkvlComponent *c : victims) {
        if (isPageOrReport(c) || c->HasRestriction(rfDontDelete) || freed.count(c))
            continue;
        freed.insert(c);
        for (TkvlComponent *d : c->GetAllObjects())
            freed.insert(d);
        // Pointers into the freed subtree are cleared before the delete.
        if (FInplaceObject && freed.count(FInplaceObject))
            FInplaceObject = nullptr;
        if (FSizedBand && freed.count(static_cast<TkvlComponent *>(FSizedBand)))
            FSizedBand = nullptr;
        delete c;
    }
    auto gone = [&](TkvlComponent *c) { return freed.count(c) != 0; };
    std::erase_if(sel, gone);
    std::erase_if(Objects(), gone);
    // An emptied selection falls back to the page.
    if (sel.empty())
        sel.push_back(FPage);
    AdjustBands(true);
    FModifyFlag = true;
    DoModify();
    SelectionChanged();
}

// ---- painting -------------------------------------------------------------------------------

void TkvlWorkspace::PrepareDraw()
{
    // The page aligns its children first; bands are then pinned to the page edge.
    auto *rp = rtl_cast<TkvlReportPage>(FPage);
    if (rp)
        rp->AlignChildren();
    const bool columns = rp && rp->Columns() > 1;
    for (TkvlComponent *c : Objects()) {
        c->IsDesigning = true;
        auto *b = rtl_cast<TkvlBand>(c);
        if (!b)
            continue;
        // Vertical bands are pinned to top 0, horizontal ones to left 0.
        if (b->Vertical()) {
            if (b->Top() != 0)
                b->SetTop(0);
            continue;
        }
        if (b->Left() != 0)
            b->SetLeft(0);
        const int n = b->BandNumber();
        // On a page with several columns, bands numbered 4 to 16 take the page's column width,
        // which is converted with kvlWs01cm.
        if (columns && n >= 4 && n <= 16 && b->Width() != rp->ColumnWidth * kvlWs01cm)
            b->SetWidth(rp->ColumnWidth * kvlWs01cm);
    }
}

void TkvlWorkspace::Paint(TCanvas *Canvas, int AWidth, int AHeight)
{
    DrawBackground(Canvas, AWidth, AHeight);
    if (FDisableUpdate)
        return;
    // The page draws shifted by the scaled margins so its printable area starts at the view's
    // origin.
    if (auto *rp = rtl_cast<TkvlReportPage>(FPage))
        rp->Draw(Canvas, FScale, FScale, -FMargins.Left * FScale, -FMargins.Top * FScale);
    DrawObjects(Canvas);
}

void TkvlWorkspace::DrawBackground(TCanvas *Canvas, int AWidth, int AHeight)
{
    // A lined grid fills its own background, so the plain fill is skipped for it.
    const bool lined = FShowGrid && (FGridType == gt1cm || FGridType == gt1in);
    if (!lined) {  // the lined grid lays its own background
        Canvas->setBrush(gfx::Brush{FColor, bsSolid});
        Canvas->fillRect(QRect(0, 0, AWidth, AHeight));
    }
    if (!FShowGrid)
        return;
    switch (FGridType) {
    case gt1cm:
    case gt1in: DrawMM(Canvas, AWidth, AHeight); break;
    case gt1pt:
    case gtDialog:
    case gtChar: DrawPoints(Canvas, AWidth, AHeight); break;
    case gtNone: break;
    }
}

void TkvlWorkspace::DrawMM(TCanvas *Canvas, int AWidth, int AHeight)
{
    // FGridLCD picks the base line colour passed to the grid.
    const TColor base = FGridLCD ? 0xE2E2E2 : 0xE8E8E8;
    const double step = (FGridType == gt1cm ? kvlWs01cm : kvlWs01in) * FScale;
    FGrid.DrawLines(Canvas, AWidth, AHeight, step, FGridType == gt1cm, base, FColor);
}

void TkvlWorkspace::DrawPoints(TCanvas *Canvas, int AWidth, int AHeight)
{
    const double sx = FGridX * FScale, sy = FGridY * FScale;
    // Dots are skipped when their spacing is 2 pixels or less; grid 4 at scale 0.5 draws nothing.
    if (!(sx > 2 && sy > 2))
        return;
    const QRgb dot = FGridType == gtDialog ? qRgb(0, 0, 0) : qRgb(0x80, 0x80, 0x80);
    FGrid.DrawDots(Canvas, AWidth, AHeight, sx, sy, dot, FColor);
}

void TkvlWorkspace::DrawObjects(TCanvas *Canvas)
{
    for (TkvlComponent *c : Objects())
        if (auto *rc = rtl_cast<TkvlReportComponent>(c))
            DrawObject(Canvas, rc);
    // Handles are left out while the mouse is down.
    if (!FMouseDown)
        DrawSqares(Canvas);
}

bool TkvlWorkspace::IsDialogControl(const TkvlComponent *C) const
{
    // The class is looked up by name at construction; when it is not found, nothing counts as a
    // dialog control.
    return FDialogControlClass && C->ClassType()->inheritsFrom(FDialogControlClass);
}

bool TkvlWorkspace::HasScript(const TkvlComponent *C) const
{
    auto *rc = rtl_cast<TkvlReportComponent>(C);
    if (!rc)
        return false;
    // Any of the four common event texts counts as a script. A band returns here, so for bands
    // only OnAfterCalcHeight is checked beyond these.
    if (!rc->OnAfterData.isEmpty() || !rc->OnAfterPrint.isEmpty() || !rc->OnBeforePrint.isEmpty() ||
        !rc->OnPreviewClick.isEmpty())
        return true;
    if (auto *b = rtl_cast<TkvlBand>(C))
        return !b->OnAfterCalcHeight.isEmpty();
    // Dialog control events are read by property name through reflection; names the class lacks
    // are skipped.
    if (IsDialogControl(C)) {
        static const char16_t *const events[] = {u"OnClick",   u"OnDblClick", u"OnEnter",     u"OnExit",
                                                 u"OnKeyDown", u"OnKeyPress", u"OnKeyUp",     u"OnMouseDown",
                                                 u"OnMouseMove", u"OnMouseUp"};
        auto *obj = const_cast<TkvlComponent *>(C);
        for (const char16_t *e : events)
            if (const rtl::PropInfo *p = C->ClassType()->findProp(QStringView(e)))
                if (!p->getStr(obj).isEmpty())
                    return true;
    }
    return false;
}

// What a horizontal band's caption strip shows and where, in view pixels.
struct TkvlWorkspace::CaptionLayout {
    QRect Strip;           // the filled strip, when captions show
    TColor Fill = clBtnFace;
    QString Kind, Name;    // in bold, then ": " and the name
    int NameX = 0, TextY = 0;
    QString Right;         // at the right: the data band's source or the group's condition
    int RightX = 0, RightY = 0;
    bool Button = false;   // the data band's source button
    int ButtonX = 0, ButtonY = 0;
    bool Fits = false;     // everything lies inside the strip
};

TkvlWorkspace::CaptionLayout TkvlWorkspace::LayOutCaption(TCanvas *Canvas, TkvlBand *B, int Y1,
                                                          CaptionCache &Cache) const
{
    CaptionLayout L;
    const int w = px(B->Width());
    // The strip lies between the caption top Y1 and the band top, inset by one pixel.
    L.Strip = QRect(QPoint(1, Y1 + 1), QPoint(w - 1, px(B->Top()) - 1));
    L.Fill = B->Is<TkvlDataBand>() ? TColor(0x30A7E0) : clBtnFace;
    L.TextY = Y1 + 2;
    QString rightText;
    auto *db = rtl_cast<TkvlDataBand>(B);
    auto *gh = db ? nullptr : rtl_cast<TkvlGroupHeader>(B);
    if (FShowBandCaptions) {
        // The right-hand text is the data set's alias, otherwise a data band's row count,
        // otherwise a group header's condition.
        if (db && db->DataSet() && db->Report())
            rightText = db->Report()->GetAlias(db->DataSet());
        else if (db && db->RowCount() != 0)
            rightText = QString::number(db->RowCount());
        else if (gh)
            rightText = gh->Condition;
    }
    const QString kind = kvlResources().Get(B->BandName());
    // Text widths are measured again only when the scale, the canvas resolution or a caption text
    // changes; such a change also drops the cached image.
    if (Cache.Scale != FScale || Cache.Ppi != Canvas->ppiY() || Cache.Kind != kind || Cache.BandName != B->Name() ||
        Cache.Right != rightText) {
        Cache.Scale = FScale;
        Cache.Ppi = Canvas->ppiY();
        Cache.Kind = kind;
        Cache.BandName = B->Name();
        Cache.Name = QStringLiteral(": ") + B->Name();
        Cache.Right = rightText;
        Canvas->setFont(captionFont(FScale, true));
        Cache.KindWidth = Canvas->textWidth(kind);
        Cache.TextHeight = Canvas->textHeight(kind);
        Canvas->setFont(captionFont(FScale, false));
        Cache.NameWidth = Canvas->textWidth(Cache.Name);
        Cache.RightWidth = Canvas->textWidth(rightText);
        Cache.Image = QImage();
    }
    L.Kind = Cache.Kind;
    L.Name = Cache.Name;
    L.Right = Cache.Right;
    L.NameX = 6 + Cache.KindWidth;
    int right = L.NameX + Cache.NameWidth, left = 6;
    if (FShowBandCaptions) {
        if (db) {
            // The source button shows only above scale 0.7, 24 pixels left of the right-hand
            // text's right-aligned start.
            L.Button = FScale > 0.7;
            L.ButtonX = int(rtl::Round(B->Width() * FScale - Cache.RightWidth - 24));
            L.ButtonY = int(rtl::Round(2 * FScale + Y1));
            L.RightX = int(rtl::Round(B->Width() * FScale - Cache.RightWidth - 3));
        } else if (gh) {
            L.RightX = int(rtl::Round(B->Width() * FScale - Cache.RightWidth - 3));
        }
        L.RightY = Y1 + 3;
    }
    int bottom = L.TextY + Cache.TextHeight;
    if (!L.Right.isEmpty()) {
        left = std::min(left, L.RightX);
        right = std::max(right, L.RightX + Cache.RightWidth);
        bottom = std::max(bottom, L.RightY + Cache.TextHeight);
    }
    const TImageList &images = kvlResources().GetMainButtonImages();
    // The button counts toward the extent only when image 53 exists.
    if (L.Button && 53 < images.Count()) {
        left = std::min(left, L.ButtonX);
        right = std::max(right, L.ButtonX + images.Image(53).width());
        bottom = std::max(bottom, L.ButtonY + images.Image(53).height());
    }
    // The +1 on right and bottom allows for QRect's inclusive right and bottom edges.
    L.Fits = left >= L.Strip.left() && right <= L.Strip.right() + 1 && bottom <= L.Strip.bottom() + 1;
    return L;
}

void TkvlWorkspace::DrawCaptionStrip(TCanvas *Canvas, const CaptionLayout &L, QPoint Origin) const
{
    // Origin is subtracted so the same drawing works directly on the view (origin 0) or into an
    // image starting at the strip's corner.
    const int ox = Origin.x(), oy = Origin.y();
    if (FShowBandCaptions) {
        Canvas->setBrush(gfx::Brush{L.Fill, bsSolid});
        Canvas->fillRect(L.Strip.translated(-Origin));
    }
    Canvas->setFont(captionFont(FScale, true));
    Canvas->textOut(6 - ox, L.TextY - oy, L.Kind);
    Canvas->setFont(captionFont(FScale, false));
    Canvas->textOut(L.NameX - ox, L.TextY - oy, L.Name);
    if (L.Button)
        drawButtonImage(Canvas, 53, L.ButtonX - ox, L.ButtonY - oy);
    if (!L.Right.isEmpty())
        Canvas->textOut(L.RightX - ox, L.RightY - oy, L.Right);
}

void TkvlWorkspace::DrawBandCaption(TCanvas *Canvas, TkvlBand *B)
{
    Canvas->setBkMode(gfx::BkMode::Transparent);
    Canvas->setRasterOp(gfx::RasterOp::Copy);
    Canvas->setPen(plainPen(0x808080));
    Canvas->setBrush(gfx::Brush{clWhite, bsClear});
    if (!B->Vertical()) {
        const int y1 = px(B->Top() - FBandHeader), w = px(B->Width()), y2 = px(B->Top() + B->Height());
        Canvas->rectangle(0, y1, w + 1, y2 + 1);
        // The cache is keyed by band pointer.
        if (FCaptionStrips.size() > 512)  // bands deleted since leave their entries behind
            FCaptionStrips.clear();
        CaptionCache &c = FCaptionStrips[B];
        const CaptionLayout L = LayOutCaption(Canvas, B, y1, c);
        // The cached image is used only when everything fits inside the strip; otherwise the texts
        // are drawn directly and may overflow it.
        if (FShowBandCaptions && L.Fits && !L.Strip.isEmpty()) {
            // The strip is opaque: its image, drawn once, stands for the fill and the texts.
            const QPoint origin = L.Strip.topLeft();
            const QPoint rightAt = QPoint(L.RightX, L.RightY) - origin, buttonAt = QPoint(L.ButtonX, L.ButtonY) - origin;
            // The image is redrawn when the size, fill, button or text positions change; text
            // changes already cleared it in LayOutCaption.
            if (c.Image.isNull() || c.Size != L.Strip.size() || c.Fill != L.Fill || c.Button != L.Button ||
                c.RightAt != rightAt || c.ButtonAt != buttonAt) {
                c.Size = L.Strip.size();
                c.Fill = L.Fill;
                c.Button = L.Button;
                c.RightAt = rightAt;
                c.ButtonAt = buttonAt;
                c.Image = QImage(L.Strip.size(), QImage::Format_RGB32);
                gfx::PainterCanvas strip(&c.Image, Canvas->ppiX(), Canvas->ppiY());
                strip.setBkMode(gfx::BkMode::Transparent);
                strip.setRasterOp(gfx::RasterOp::Copy);
                DrawCaptionStrip(&strip, L, origin);
                strip.flush();
            }
            Canvas->drawImage(L.Strip, c.Image);
        } else {
            DrawCaptionStrip(Canvas, L, QPoint());
        }
        if (!FShowBandCaptions)
            return;
        if (auto *db = rtl_cast<TkvlDataBand>(B); db && db->Columns > 1) {
            Canvas->setPen(plainPen(clBlack, psDot));
            Canvas->setBrush(gfx::Brush{clWhite, bsClear});
            const double step = db->ColumnWidth + db->ColumnGap;
            // The column at index k starts at (k-1) * (width + gap); width 200 and gap 20 put the
            // second column at 220.
            for (int k = 1; k <= db->Columns; ++k)
                Canvas->rectangle(int(rtl::Round(step * (k - 1) * FScale)), px(B->Top()),
                                  int(rtl::Round((step * (k - 1) + db->ColumnWidth) * FScale)),
                                  px(B->Top() + B->Height()));
        }
        return;
    }
    const bool data = B->Is<TkvlDataBand>();
    const QString kind = kvlResources().Get(B->BandName());
    // A vertical band's caption strip lies to its left, with text at orientation 900 running
    // upward.
    const int x1 = px(B->Left() - FBandHeader);
    Canvas->rectangle(x1, 0, px(B->Left() + B->Width()) + 1, px(B->Height()));
    if (FShowBandCaptions) {
        Canvas->setBrush(gfx::Brush{data ? TColor(0xEEBB00) : clBtnFace, bsSolid});
        Canvas->fillRect(QRect(QPoint(x1 + 1, 1), QPoint(px(B->Left()) - 1, px(B->Height()) - 1)));
    }
    Canvas->setFont(captionFont(FScale, false, 900));
    const int nameWidth = Canvas->textWidth(B->Name());
    // Each upward text starts at its own width plus a gap, so the name ends near the top and the
    // bold kind sits just below it.
    Canvas->textOut(x1 + 2, nameWidth + 4, B->Name());
    Canvas->setFont(captionFont(FScale, true, 900));
    const QString head = kind + QStringLiteral(": ");
    Canvas->textOut(x1 + 2, Canvas->textWidth(head) + nameWidth + 6, head);
}

void TkvlWorkspace::DrawScriptSign(TCanvas *Canvas, TkvlComponent *C)
{
    const double l = C->GetAbsLeft();
    double t = C->GetAbsTop();
    if (auto *b = rtl_cast<TkvlBand>(C); b && !b->Vertical())
        t += 2 - FBandHeader;
    Canvas->setRasterOp(gfx::RasterOp::Copy);
    Canvas->setPen(plainPen(clRed));
    // Four vertical strokes of 7, 5, 3 and 1 units form a small triangle.
    for (int i = 0; i < 4; ++i) {
        const int x = px(l + 2 + i);
        Canvas->moveTo(x, px(t + 1 + i));
        Canvas->lineTo(x, px(t + 1 + i + 7 - 2 * i));
    }
}

void TkvlWorkspace::DrawObject(TCanvas *Canvas, TkvlReportComponent *C)
{
    C->Draw(Canvas, FScale, FScale, FOffsetX, FOffsetY);
    Canvas->setRasterOp(gfx::RasterOp::Copy);
    if (auto *b = rtl_cast<TkvlBand>(C)) {
        DrawBandCaption(Canvas, b);
    } else if (!C->Is<TkvlCustomLineView>() && !C->Is<TkvlDialogComponent>() && !IsDialogControl(C)) {
        auto *v = rtl_cast<TkvlView>(C);
        // Corner marks show only with FShowEdges, off the data page, and when the frame is not
        // already drawn on all sides.
        if (FShowEdges && v && !(FPage && FPage->Is<TkvlDataPage>()) && v->Frame()->Typ() != kvlFrameAll) {
            const double l = C->GetAbsLeft(), t = C->GetAbsTop();
            const double r = l + C->Width(), b = t + C->Height();
            // Two strokes per corner: 3 units along one edge and 4 along the other.
            const double strokes[8][4] = {{l, t + 3, l, t},     {l, t, l + 4, t},     {l, b - 3, l, b},
                                          {l, b, l + 4, b},     {r - 3, t, r, t},     {r, t, r, t + 4},
                                          {r - 3, b, r, b},     {r, b, r, b - 4}};
            Canvas->setPen(plainPen(clBlack));
            for (const auto &s : strokes) {
                Canvas->moveTo(px(s[0]), px(s[1]));
                Canvas->lineTo(px(s[2]), px(s[3]));
            }
        }
    }
    if (HasScript(C))
        DrawScriptSign(Canvas, C);
    if (C->GetIsAncestor())
        drawButtonImage(Canvas, 99, px(C->GetAbsLeft() + 2), px(C->GetAbsTop() + 1));
}

// Scale 0.5 gives 3-pixel handles, 1.0 gives 5 and 2.0 gives 7.
int TkvlWorkspace::HandleSize() const { return FScale < 0.7 ? 3 : FScale <= 1.7 ? 5 : 7; }

void TkvlWorkspace::DrawPoint(TCanvas *Canvas, double X, double Y, int N) const
{
    // Fills an N by N square centred on the point with N horizontal lines.
    const int cx = px(X) - N / 2, cy = px(Y) - N / 2;
    for (int i = 0; i < N; ++i) {
        Canvas->moveTo(cx, cy + i);
        Canvas->lineTo(cx + N, cy + i);
    }
}

void TkvlWorkspace::DrawSqares(TCanvas *Canvas)
{
    const int count = SelectedCount();
    if (count == 0)
        return;
    const auto &sel = FLists->Selected;
    const int n = HandleSize();
    // With several objects selected, only the right-bottom one gets the differently coloured
    // corner handle.
    const TkvlComponent *grip = count > 1 ? GetRightBottomObject() : nullptr;
    // XOR drawing means drawing the same handles again erases them.
    Canvas->setRasterOp(gfx::RasterOp::Xor);
    for (int i = 0; i < count; ++i) {
        const TkvlComponent *c = sel[size_t(i)];
        const double l = c->GetAbsLeft(), t = c->GetAbsTop(), w = c->Width(), h = c->Height();
        const bool line = c->Is<TkvlCustomLineView>();
        Canvas->setPen(plainPen(clWhite));
        DrawPoint(Canvas, l, t, n);
        if (!line) {
            DrawPoint(Canvas, l + w, t, n);
            DrawPoint(Canvas, l, t + h, n);
            if (count == 1) {
                DrawPoint(Canvas, l + w / 2, t, n);
                DrawPoint(Canvas, l + w / 2, t + h, n);
                DrawPoint(Canvas, l, t + h / 2, n);
                DrawPoint(Canvas, l + w, t + h / 2, n);
            }
        }
        if (c == grip)
            Canvas->setPen(plainPen(0x808000));
        DrawPoint(Canvas, l + w, t + h, n);
    }
    Canvas->setRasterOp(gfx::RasterOp::Copy);
}

void TkvlWorkspace::DrawSelectionRect(TCanvas *Canvas) const
{
    Canvas->setRasterOp(gfx::RasterOp::Xor);
    Canvas->setPen(plainPen(0xC0C0C0, psDot));
    Canvas->setBrush(gfx::Brush{clWhite, bsClear});
    // FSelectionRect is already in view pixels and is not scaled.
    Canvas->rectangle(int(rtl::Round(FSelectionRect.Left)), int(rtl::Round(FSelectionRect.Top)),
                      int(rtl::Round(FSelectionRect.Right)), int(rtl::Round(FSelectionRect.Bottom)));
    Canvas->setRasterOp(gfx::RasterOp::Copy);
}

void TkvlWorkspace::DrawInsertionRect(TCanvas *Canvas) const
{
    double l = FInsertion.Left, t = FInsertion.Top;
    double r = l + FInsertion.Width, b = t + FInsertion.Height;
    // A drag toward the left or up gives negative sizes, so the corners are swapped.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    Canvas->setRasterOp(gfx::RasterOp::Copy);
    Canvas->setPen(plainPen(clBlack, psDot));
    Canvas->setBrush(gfx::Brush{clWhite, bsClear});
    Canvas->rectangle(px(l), px(t), px(r) + 1, px(b) + 1);
}

void TkvlWorkspace::DrawCross(TCanvas *Canvas, bool Full) const
{
    const TkvlInsertion &ins = FInsertion;
    double x = ins.Left, y = ins.Top;
    // With Flags set, the cross goes to the far corner; otherwise it moves only along the longer
    // axis.
    if (Full) {
        if (ins.Flags != 0) {
            x += ins.Width;
            y += ins.Height;
        } else if (std::abs(ins.Height) >= std::abs(ins.Width)) {
            y += ins.Height;
        } else {
            x += ins.Width;
        }
    }
    const double sx = x * FScale, sy = y * FScale;
    const int ix = int(rtl::Round(sx)), iy = int(rtl::Round(sy));
    Canvas->setRasterOp(gfx::RasterOp::Xor);
    Canvas->setPen(plainPen(0xC0C0C0));
    // Each arm spans 9 pixels, from 4 before the point to 5 after it.
    Canvas->moveTo(int(rtl::Round(sx - 4)), iy);
    Canvas->lineTo(int(rtl::Round(sx + 5)), iy);
    Canvas->moveTo(ix, int(rtl::Round(sy - 4)));
    Canvas->lineTo(ix, int(rtl::Round(sy + 5)));
    if (Full) {
        Canvas->moveTo(px(ins.Left), px(ins.Top));
        Canvas->lineTo(ix, iy);
    }
    Canvas->setRasterOp(gfx::RasterOp::Copy);
}
