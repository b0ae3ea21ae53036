/*
 * Provides guide lines for a report page in the designer: while objects are inserted, moved or
 * sized, their edges snap to the page's guides and line up with the edges of other objects; it
 * also draws those lines, lets the mouse add, drag and remove guides, shows a field button on
 * memos, and turns items dropped from the data tree into memos and bands. The page's guides live
 * as text in two string lists, and readGuides caches them as numbers in FH and FV for snapping.
 * SetInsertion calls CreateVirtualGuides, which refreshes both that cache and the list of objects
 * to line up with. CheckGuides fills FBounds (kept in step with that list) and FVirtualGuides;
 * DrawObjects draws the virtual guides and then clears them, so each paint shows only what the
 * last check found.
 */
#include "designer/core/guides.h"

#include "platform/rtl/format.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/stringlist.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "designer/core/sampleformat.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/utils/numbers.h"
#include "platform/gfx/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

using M = TkvlDesignMode1;
// Page units, as guides are stored. Example: an edge at 100 moved by dy 3 with a guide at 107
// gives |103 - 107| = 4 < 6, so dy becomes 7.
constexpr double kSnap = 6;       // a guide pulls an edge this close
// Other objects' edges never pull; they only produce virtual guides when the snapped position
// already matches them within this.
constexpr double kExact = 0.001;  // edges this close line up
constexpr TColor kGuideColor = 0xFFCC00;

// The underscore counts as a letter here; digits are handled by the caller.
bool isAsciiLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

gfx::Pen guidePen(TColor Color)
{
    gfx::Pen p;
    p.color = Color;
    p.style = psSolid;
    p.width = 1;
    return p;
}

void drawLine(TCanvas *Canvas, int x0, int y0, int x1, int y1)
{
    Canvas->moveTo(x0, y0);
    Canvas->lineTo(x1, y1);
}

} // namespace

// Keeps ASCII letters, underscores and digits not at index 0 of Name, and drops everything else,
// including all characters above 255. A digit can still end up first in the result when earlier
// characters were dropped, so DropItems checks for that. An empty Name gives an empty result,
// which DropItems skips.
QString ToIdent(const QString &Name)
{
    QString r;
    r.reserve(Name.size());
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        if (c > 255)
            continue;
        if (isAsciiLetter(c) || (i > 0 && c >= '0' && c <= '9'))
            r.append(QChar(c));
    }
    // If fewer than two thirds survive, the name is replaced. Example: "Total sum" has 9
    // characters and keeps 8, and 8 is not below 9 * 2 / 3 = 6, so "Totalsum" is returned.
    if (r.size() < Name.size() * 2 / 3)
        return QStringLiteral("Memo");
    return r;
}

// Any Exception from parsing makes the entry read as 0 instead of propagating, so a bad entry
// behaves as a guide at 0.
double kvlGuideValue(const TStringList &Guides, int Index)
{
    try {
        return kvlStrToFloat(Guides[Index]);
    } catch (const Exception &) {
        return 0;
    }
}

// Guides are kept as text, so the value is written back formatted.
void kvlSetGuideValue(TStringList &Guides, int Index, double Value)
{
    Guides.SetStrings(Index, rtl::FloatToStr(Value));
}

// ---- guides of the page -----------------------------------------------------------------------

void TkvlGuideGestures::SetShowGuides(bool Value)
{
    FShowGuides = Value;
    Repaint();
}

// Null when the page is not a report page; HoverGuide dereferences this only after checking that.
TStringList *TkvlGuideGestures::GetHGuides() const
{
    auto *rp = rtl_cast<TkvlReportPage>(Page());
    return rp ? &rp->HGuides() : nullptr;
}

TStringList *TkvlGuideGestures::GetVGuides() const
{
    auto *rp = rtl_cast<TkvlReportPage>(Page());
    return rp ? &rp->VGuides() : nullptr;
}

void TkvlGuideGestures::readGuides()
{
    // A null list leaves the target empty, so no guides snap.
    auto read = [](const TStringList *l, std::vector<double> &to) {
        to.clear();
        if (l)
            for (int i = 0; i < l->Count(); ++i)
                to.push_back(kvlGuideValue(*l, i));
    };
    read(GetHGuides(), FH);
    read(GetVGuides(), FV);
}

void TkvlGuideGestures::CreateVirtualGuides()
{
    // Index i here must match index i of FBounds in CheckGuides and in checkHH/checkVV.
    const auto &objs = Objects();
    FVirtualGuideObjects.clear();
    // Only objects on the page line up; the page and the report stand in the list too.
    for (TkvlComponent *c : objs)
        if (c->Is<TkvlReportComponent>())
            FVirtualGuideObjects.push_back(c);
    readGuides();
}

void TkvlGuideGestures::SetInsertion(const rtl::ClassInfo *AClass, double AWidth, double AHeight, uint16_t AFlag)
{
    // The base class records the insertion first, so the refreshed guides match it.
    TkvlGestures::SetInsertion(AClass, AWidth, AHeight, AFlag);
    CreateVirtualGuides();
}

// ---- snapping ---------------------------------------------------------------------------------

void TkvlGuideGestures::checkH(double y, double &dy) const
{
    // The first guide in list order that is within kSnap wins, not the nearest one; dy is replaced
    // so the edge lands exactly on it.
    for (const double g : FH)
        if (std::fabs(y + dy - g) < kSnap) {
            dy = g - y;
            return;
        }
}

void TkvlGuideGestures::checkV(double x, double &dx) const
{
    for (const double g : FV)
        if (std::fabs(x + dx - g) < kSnap) {
            dx = g - x;
            return;
        }
}

// Only records lines and never changes dy. It reads FBounds, so it is valid only inside
// CheckGuides. C is skipped so an object never lines up with itself; nullptr, used while
// inserting, skips none. Each match adds a horizontal line from x to the other object's left edge
// at the shared height.
void TkvlGuideGestures::checkHH(const TkvlComponent *C, double x, double y, double dy)
{
    const double to = y + dy;
    for (size_t i = 0, n = FBounds.size(); i < n; ++i) {
        if (FVirtualGuideObjects[i] == C)
            continue;
        const TkvlRect &o = FBounds[i];  // left, top, right, bottom
        if (std::fabs(to - o.Top) < kExact)
            FVirtualGuides.Add(x, o.Top, o.Left, o.Top);
        if (std::fabs(to - o.Bottom) < kExact)
            FVirtualGuides.Add(x, o.Bottom, o.Left, o.Bottom);
    }
}

// Vertical counterpart: a line at the shared x from the other object's top down to y.
void TkvlGuideGestures::checkVV(const TkvlComponent *C, double x, double y, double dx)
{
    const double to = x + dx;
    for (size_t i = 0, n = FBounds.size(); i < n; ++i) {
        if (FVirtualGuideObjects[i] == C)
            continue;
        const TkvlRect &o = FBounds[i];
        if (std::fabs(to - o.Left) < kExact)
            FVirtualGuides.Add(o.Left, o.Top, o.Left, y);
        if (std::fabs(to - o.Right) < kExact)
            FVirtualGuides.Add(o.Right, o.Top, o.Right, y);
    }
}

// Refused is not used. Each edge is snapped to page guides before its alignment is checked, so the
// virtual guides reflect the already adjusted delta.
void TkvlGuideGestures::CheckGuides(double &dx, double &dy, bool &Refused)
{
    (void)Refused;
    if (!FShowGuides)
        return;
    FVirtualGuides.Clear();
    // Each object's box read once per step; the checks below pass over it several times.
    FBounds.resize(FVirtualGuideObjects.size());
    for (size_t i = 0; i < FBounds.size(); ++i) {
        const TkvlComponent *o = FVirtualGuideObjects[i];
        const double l = o->GetAbsLeft(), t = o->GetAbsTop();
        FBounds[i] = TkvlRect{l, t, l + o->Width(), t + o->Height()};
    }
    const TkvlInsertion &in = FInsertion;
    // Sizing a band snaps only its bottom edge.
    if (FMode1 == M::dmSizeBand && FMouseDown) {
        if (FSizedBand)
            checkH(FSizedBand->Top() + FSizedBand->Height(), dy);
    } else if (FMode == dmInsert && in.ComponentClass) {
        checkV(in.Left, dx);
        checkH(in.Top, dy);
        checkVV(nullptr, in.Left, in.Top, dx);
        checkHH(nullptr, in.Left, in.Top, dy);
        if (!FMouseDown) {
            checkV(in.Left + in.Width, dx);
            checkH(in.Top + in.Height, dy);
            checkVV(nullptr, in.Left + in.Width, in.Top, dx);
            checkHH(nullptr, in.Left, in.Top + in.Height, dy);
        }
    } else if (FMode1 == M::dmMove) {
        // dx and dy are shared by all selected objects, so a later edge that finds a guide
        // overrides an earlier snap and the last match decides the delta.
        auto &sel = SelectedObjects();
        for (int i = 0, n = SelectedCount(); i < n; ++i) {
            const TkvlComponent *c = sel[size_t(i)];
            const double L = c->GetAbsLeft(), T = c->GetAbsTop(), W = c->Width(), H = c->Height();
            checkV(c->Left(), dx);
            checkVV(c, L, T, dx);
            checkHH(c, L, T, dy);
            checkH(T, dy);
            checkH(c->Top(), dy);
            checkV(c->Left() + W, dx);
            checkVV(c, L + W, T, dx);
            checkHH(c, L, T + H, dy);
            checkH(T + H, dy);
        }
    } else if (FMode1 == M::dmSize && SelectedCount() > 0) {
        // Only the first selected object is checked. By these tests ct1 moves the left and top
        // edges, ct2 the right and bottom, ct3 the top and right, ct4 the left and bottom, ct5 to
        // ct8 one edge each.
        const TkvlComponent *c = SelectedObjects().front();
        const double L = c->GetAbsLeft(), T = c->GetAbsTop(), W = c->Width(), H = c->Height();
        const TkvlCursorType ct = FCT;
        if (ct == ct1 || ct == ct4 || ct == ct6) {
            checkV(c->Left(), dx);
            checkVV(c, L, T, dx);
        }
        if (ct == ct1 || ct == ct3 || ct == ct7) {
            checkH(T, dy);
            checkHH(c, L, T, dy);
        }
        if (ct == ct2 || ct == ct3 || ct == ct5) {
            checkV(c->Left() + W, dx);
            checkVV(c, L + W, T, dx);
        }
        if (ct == ct2 || ct == ct4 || ct == ct8) {
            checkH(T + H, dy);
            checkHH(c, L, T + H, dy);
        }
    }
}

// ---- drawing ----------------------------------------------------------------------------------

void TkvlGuideGestures::DrawObjects(TCanvas *Canvas)
{
    // Converts page units to pixels with rounding.
    const double s = Scale();
    auto px = [s](double v) { return int(rtl::Round(v * s)); };
    const QRect ws = WorkspaceRect();
    const int w = ws.width(), h = ws.height();
    if (auto *rp = rtl_cast<TkvlReportPage>(Page())) {
        Canvas->setRasterOp(gfx::RasterOp::Copy);
        // Column positions are scaled by kvlWs01cm before conversion; one that lands at pixel 0 is
        // not drawn.
        if (rp->Columns() > 1) {
            Canvas->setPen(guidePen(0xC0C0C0));
            const TStringList &pos = rp->ColumnPositions();
            for (int i = 0; i < rp->Columns() && i < pos.Count(); ++i) {
                const int x = px(kvlGuideValue(pos, i) * kvlWs01cm);
                if (x != 0)
                    drawLine(Canvas, x, 0, x, h);
            }
        }
        if (FShowGuides) {
            Canvas->setPen(guidePen(kGuideColor));
            for (int i = 0; i < rp->HGuides().Count(); ++i) {
                const int y = px(kvlGuideValue(rp->HGuides(), i));
                drawLine(Canvas, 0, y, w, y);
            }
            for (int i = 0; i < rp->VGuides().Count(); ++i) {
                const int x = px(kvlGuideValue(rp->VGuides(), i));
                drawLine(Canvas, x, 0, x, h);
            }
        }
    }
    TkvlGestures::DrawObjects(Canvas);
    // A 16 by 16 pixel box at the memo's top right, starting 2 pixels down, with a downward
    // triangle inside; OnFieldButton tests a 16-unit square at the same corner.
    if (FMemo && DropFields) {
        const int x = px(FMemo->Left() + FMemo->Width()), y = px(FMemo->GetAbsTop());
        const int x0 = x - 16, y0 = y + 2;
        Canvas->setRasterOp(gfx::RasterOp::Copy);
        Canvas->setPen(guidePen(0x808080));
        Canvas->setBrush(gfx::Brush{clBtnFace, bsSolid});
        Canvas->rectangle(x0, y0, x, y + 18);
        Canvas->setPen(guidePen(clBlack));
        Canvas->setBrush(gfx::Brush{clBlack, bsSolid});
        const QPoint tri[3] = {QPoint(x0 + 4, y0 + 6), QPoint(x0 + 7, y0 + 9), QPoint(x0 + 10, y0 + 6)};
        Canvas->polygon(tri, 3);
    }
    const M m1 = FMode1;
    // Virtual guides show only while the mouse is held or an object or line is being inserted, and
    // are cleared either way, so the next CheckGuides must find them again.
    if (FVirtualGuides.Count() > 0 && (FMouseDown || m1 == M::dmInsertObject || m1 == M::dmInsertLine)) {
        Canvas->setRasterOp(gfx::RasterOp::Copy);
        Canvas->setPen(guidePen(kGuideColor));
        for (int i = 0; i < FVirtualGuides.Count(); ++i) {
            const TkvlGuideItem &g = FVirtualGuides.Guides(i);
            drawLine(Canvas, px(g.Left), px(g.Top), px(g.Right), px(g.Bottom));
        }
    }
    FVirtualGuides.Clear();
}

// ---- deleting ---------------------------------------------------------------------------------

void TkvlGuideGestures::DeleteObjects()
{
    // The selection and the page are read before the base class deletes objects, since they may be
    // gone afterwards.
    bool subreport = false;
    for (int i = 0, n = SelectedCount(); i < n; ++i)
        if (SelectedObjects()[size_t(i)]->Is<TkvlSubreport>())
            subreport = true;
    FMemo = nullptr;
    TkvlPage *page = Page();
    TkvlGestures::DeleteObjects();
    // The reload callback gets the page's index among its parent's objects, or -1 if it is not
    // found there.
    if (subreport && OnReloadPages && page && page->Parent()) {
        const auto &kids = page->Parent()->Objects();
        const auto at = std::find(kids.begin(), kids.end(), static_cast<TkvlComponent *>(page));
        OnReloadPages(at == kids.end() ? -1 : int(at - kids.begin()));
    }
}

// ---- guides with the mouse --------------------------------------------------------------------

bool TkvlGuideGestures::HoverGuide(int X, int Y)
{
    // Works only in plain select mode on a report page, which also makes the dereferences of
    // GetHGuides and GetVGuides below valid.
    if (FMouseDown || FMode != dmSelect || (FMode1 != M::dmNone && FMode1 != M::dmMoveGuide) ||
        !rtl_cast<TkvlReportPage>(Page()))
        return false;
    const double x = X / Scale(), y = Y / Scale();
    bool found = false;
    const TStringList &hg = *GetHGuides(), &vg = *GetVGuides();
    // Every guide within 5 units matches, and the last match wins; vertical guides are tested
    // after horizontal ones, so they take precedence where both are in reach.
    for (int i = 0; i < hg.Count(); ++i) {
        const double g = kvlGuideValue(hg, i);
        if (g - 5 < y && y < g + 5) {
            FMode1 = M::dmMoveGuide;
            FGuide = i;
            FGuideVertical = false;
            found = true;
        }
    }
    for (int i = 0; i < vg.Count(); ++i) {
        const double g = kvlGuideValue(vg, i);
        if (g - 5 < x && x < g + 5) {
            FMode1 = M::dmMoveGuide;
            FGuide = i;
            FGuideVertical = true;
            found = true;
        }
    }
    if (found)
        SetCursor(FGuideVertical ? TkvlCursorKind::SplitH : TkvlCursorKind::SplitV);
    else if (FMode1 == M::dmMoveGuide)
        FMode1 = M::dmNone;
    return found;
}

void TkvlGuideGestures::DragGuide(int X, int Y)
{
    // d is the mouse travel since the last applied move, in page units. With grid alignment the
    // guide moves only in whole steps once |d| reaches one step, and last advances only by the
    // applied amount, so the remainder carries over. Example: step 8 and d 19 give trunc(2.375) *
    // 8 = 16, leaving 3 for the next move.
    TStringList *list = FGuideVertical ? GetVGuides() : GetHGuides();
    if (!list || FGuide < 0 || FGuide >= list->Count())
        return;
    const double step = FGuideVertical ? FGridX : FGridY;
    double &last = FGuideVertical ? FLastMousePointX : FLastMousePointY;
    double d = (FGuideVertical ? X : Y) / Scale() - last;
    bool pass = true;
    if (FGridAlign && step > 0) {
        pass = std::fabs(d) >= step;
        d = std::trunc(d / step) * step;
    }
    double g = kvlGuideValue(*list, FGuide);
    if (pass && d != 0) {
        FModifyFlag = true;
        g = Round8(g + d);
        last += d;
    }
    kvlSetGuideValue(*list, FGuide, g);
    Repaint();
}

// A guide released within 3 units of either end of the view is deleted; limit is the view size in
// page units minus 3.
void TkvlGuideGestures::ReleaseGuide(int AWidth, int AHeight)
{
    TStringList *list = FGuideVertical ? GetVGuides() : GetHGuides();
    if (list && FGuide >= 0 && FGuide < list->Count()) {
        const double g = kvlGuideValue(*list, FGuide);
        const double limit = (FGuideVertical ? AWidth : AHeight) / Scale() - 3;
        if (g < 3 || g > limit) {
            list->Delete(FGuide);
            FModifyFlag = true;
        }
    }
    FGuide = -1;
    readGuides();
    Repaint();
}

// The drop point is truncated toward zero to the grid and appended as a new guide. The mode
// returns to select even when the page has no guide lists.
void TkvlGuideGestures::DropGuide(bool Vertical, int X, int Y)
{
    TStringList *list = Vertical ? GetVGuides() : GetHGuides();
    if (list) {
        double x = X / Scale(), y = Y / Scale();
        if (FGridAlign) {
            if (FGridX > 0)
                x = std::trunc(x / FGridX) * FGridX;
            if (FGridY > 0)
                y = std::trunc(y / FGridY) * FGridY;
        }
        list->Add(rtl::FloatToStr(Round8(Vertical ? x : y)));
        FModifyFlag = true;
        readGuides();
    }
    FMode = dmSelect;
    Repaint();
}

// ---- field button -----------------------------------------------------------------------------

bool TkvlGuideGestures::HoverFieldButton(int X, int Y)
{
    // Searches from the end of the list and stops at the first match: a memo view inside a data
    // band whose dataset lists at least one field, with the point inside its box less 4 units on
    // the right. Repaints and returns true only when the found memo changes.
    const double x = X / Scale(), y = Y / Scale();
    TkvlCustomMemoView *found = nullptr;
    const auto &objs = Objects();
    for (auto it = objs.rbegin(); it != objs.rend() && !found; ++it) {
        auto *m = rtl_cast<TkvlMemoView>(*it);
        if (!m)
            continue;
        auto *band = rtl_cast<TkvlDataBand>(m->Parent());
        if (!band || !band->DataSet())
            continue;
        if (x < m->Left() || x > m->Left() + m->Width() - 4 || y < m->GetAbsTop() || y > m->GetAbsTop() + m->Height())
            continue;
        TStringList fields;
        band->DataSet()->GetFieldList(fields);
        if (fields.Count() > 0)
            found = m;
    }
    const bool changed = found != FMemo;
    FMemo = found;
    if (changed)
        Repaint();
    return changed;
}

bool TkvlGuideGestures::OnFieldButton(int X, int Y) const
{
    if (!FMemo || !DropFields)
        return false;
    const double x = X / Scale(), y = Y / Scale();
    const double r = FMemo->Left() + FMemo->Width(), t = FMemo->GetAbsTop();
    return x >= r - 16 && x <= r && y >= t && y <= t + 16;
}

// ---- dropping from the data tree --------------------------------------------------------------

namespace {

// Drops the first and last characters; names shorter than 2 give an empty string.
QString inner(const QString &Name) { return Name.size() >= 2 ? Name.mid(1, Name.size() - 2) : QString(); }

// base1, base2 ... the first the report does not use.
QString uniqueName(const TkvlReport *Report, const QString &Base)
{
    // Counts from 1; with no report, Base1 is returned.
    for (int n = 1;; ++n) {
        const QString c = Base + QString::number(n);
        if (!Report || !Report->FindObject(c))
            return c;
    }
}

TkvlCustomMemoView *newMemo(TkvlPage *Page)
{
    if (Page->Is<TkvlDMPPage>())
        return new TkvlDMPMemoView(Page);
    return new TkvlMemoView(Page);
}

} // namespace

// Does nothing while an insertion is already set, or when DropItems would reject these options.
// The width is the field's display width, capped at 50, times 8, rounded to whole grid steps.
// Example: width 10 with grid 6 gives Round(80 / 6) = 13, so 78.
void TkvlGuideGestures::ArmFieldDrag(const QString &FieldName, const TkvlFieldDropOptions &Options, double DefaultHeight)
{
    if (FInsertion.ComponentClass)
        return;
    if (!(Options.InsField || Options.InsCaption || !Options.DataTab))
        return;
    double w = 10;
    TkvlReport *report = Page() ? Page()->Report() : nullptr;
    if (report && !FieldName.isEmpty()) {
        TkvlDataSet *ds = nullptr;
        QString field;
        try {
            report->GetDatasetAndField(inner(FieldName), ds, field);
            if (ds && !field.isEmpty())
                w = ds->GetDisplayWidth(field);
        } catch (const Exception &) {
            w = 10;  // a record source that cannot tell
        }
    }
    const double step = FGridX > 0 ? FGridX : 1;
    const double width = rtl::Round(std::min(w, 50.0) * 8 / step) * step;
    SetInsertion(TkvlMemoView::StaticClass(), width, DefaultHeight, 0);
}

// First makes one data band for each distinct dataset dropped without a field name. Then it
// creates memos for the field items, laid out left to right and wrapping at the page width.
// Finally it deletes bands that received no memos.
TkvlComponent *TkvlGuideGestures::DropItems(const std::vector<TkvlDroppedItem> &Items, const TkvlFieldDropOptions &O)
{
    TkvlPage *page = Page();
    if (!page || (!O.InsField && !O.InsCaption && O.DataTab)) {
        SetInsertion(nullptr, 0, 0, 0);  // the drag is over either way
        return nullptr;
    }
    TkvlReport *report = page->Report();
    auto &sel = SelectedObjects();
    sel.clear();
    std::vector<std::pair<QString, TkvlDataBand *>> bands;
    auto bandOf = [&](const TkvlDataSet *ds) -> TkvlDataBand * {
        for (auto &[name, b] : bands)
            if (ds && name == ds->UserName())
                return b;
        return nullptr;
    };
    for (const TkvlDroppedItem &it : Items)
        if (it.FieldName.isEmpty() && it.DataSet && !bandOf(it.DataSet)) {
            // A dataset that has a master gets a detail band; otherwise a master band.
            TkvlDataBand *b = it.DataSet->IsHasMaster() ? static_cast<TkvlDataBand *>(new TkvlDetailData(page))
                                                        : new TkvlMasterData(page);
            b->CreateUniqueName();
            b->SetDataSet(it.DataSet);
            bands.emplace_back(it.DataSet->UserName(), b);
        }
    TkvlInsertion &in = FInsertion;
    const double rowStart = in.Left;
    TkvlComponent *last = nullptr;
    auto add = [&](TkvlComponent *c) {
        Objects().push_back(c);
        sel.push_back(c);
        last = c;
    };
    for (const TkvlDroppedItem &it : Items) {
        const QString &N = it.FieldName;
        if (N.isEmpty())
            continue;
        QString name = ToIdent(N);
        if (name.isEmpty())
            continue;
        TkvlCustomMemoView *m = newMemo(page);
        if (name[0].isDigit())
            name = QStringLiteral("Memo");
        // A name that is "Memo", equals a dataset's name or is already used gets a number; when it
        // clashes with a dataset, "Memo" becomes the base.
        const bool sourceNamed = report && report->GetDataset(name);
        if (name == QLatin1String("Memo") || sourceNamed || (report && report->FindObject(name)))
            name = uniqueName(report, sourceNamed ? QStringLiteral("Memo") : name);
        m->SetName(name);
        TkvlDataSet *ds = nullptr;
        QString field;
        if (report)
            report->GetDatasetAndField(inner(N), ds, field);
        // Wraps to a new row one height lower, or two heights lower when captions sit above the
        // fields.
        if (page->Width() < in.Left + in.Width) {
            in.Left = rowStart;
            in.Top += in.Height * (O.InsCaption ? 2 : 1);
        }
        // With the data tab active and fields not wanted, only a caption is made for this item.
        if (O.DataTab && !O.InsField) {
            delete m;
            m = nullptr;
        } else {
            if (ds && !field.isEmpty()) {
                m->SetDataSet(ds);
                m->DataField = field;
            } else
                m->SetText(QLatin1Char('[') + (N.startsWith(QLatin1Char('<')) ? inner(N) : N) + QLatin1Char(']'));
            // When a band was made for the field's dataset, the band spans the page width at this
            // row and the memo is left-aligned inside it.
            if (TkvlDataBand *b = bandOf(ds)) {
                b->SetBounds(0, Round8(in.Top), page->Width(), Round8(in.Height));
                m->SetParent(b);
                m->SetAlign(baLeft);
                m->SetBounds(page->Width(), 0, Round8(in.Width), Round8(in.Height));
            } else
                m->SetBounds(Round8(in.Left), Round8(O.InsCaption ? in.Top + in.Height : in.Top), Round8(in.Width),
                             Round8(in.Height));
            if (O.Sample)
                O.Sample->ApplySample(m);
            add(m);
        }
        // The caption shows the resolved field name, or the dropped text when none resolved.
        if (O.DataTab && O.InsCaption) {
            TkvlCustomMemoView *cap = newMemo(page);
            cap->SetName(uniqueName(report, cap->BaseName()));
            cap->SetBounds(Round8(in.Left), Round8(in.Top), Round8(in.Width), Round8(in.Height));
            cap->SetText(field.isEmpty() ? N : field);
            if (O.Sample)
                O.Sample->ApplySample(cap);
            add(cap);
        }
        in.Left += in.Width;
        // last may come from an earlier item when this one added nothing.
        if (OnInsertObject && last)
            OnInsertObject(last);
    }
    // Bands with memos are added after their memos and resized to fit them.
    for (auto &[name, b] : bands) {
        if (b->Objects().empty()) {
            delete b;
            continue;
        }
        Objects().push_back(b);
        AdjustBandHeight(b);
    }
    SetInsertion(nullptr, 0, 0, 0);
    // If nothing was created, the page is selected so the selection is never empty.
    if (sel.empty())
        sel.push_back(page);
    FModifyFlag = true;
    return last;
}
