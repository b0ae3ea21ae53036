/*
 * Turns band menu tags into band classes and creates bands, child bands and pages on a report. It
 * also moves page tabs, builds the empty standard report and filters palette entries. A tag's kind
 * is its value modulo 100, and tags from 100 up mark vertical bands. The kind maps through a
 * switch to the band class, which kvlCreateBand instantiates on the page and then names, sizes and
 * places. Page tabs count a code tab before the report's objects, so tab i stands for object i -
 * 1.
 */
#include "designer/core/bandcommands.h"

#include "designer/core/designercore.h"
#include "designer/core/settings.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/numeric.h"
#include "platform/rtl/stream.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/data/kvldialogcomponent.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPixelsPerMM = 3.77953;

// Each tag equals its position here, so the menu order matches the kinds of bandClassAt.
const std::array<TkvlBandMenuEntry, 18> horizontalEntries{{
    {0, 2429, "ReportTitleMI"},    {1, 2430, "ReportSummaryMI"}, {2, 2431, "PageHeaderMI"},
    {3, 2432, "PageFooterMI"},     {4, 2433, "HeaderMI"},        {5, 2434, "FooterMI"},
    {6, 2435, "MasterDataMI"},     {7, 2436, "DetailDataMI"},    {8, 2437, "SubdetailDataMI"},
    {9, 2438, "Data4levelMI"},     {10, 2439, "Data5levelMI"},   {11, 2440, "Data6levelMI"},
    {12, 2441, "GroupHeaderMI"},   {13, 2442, "GroupFooterMI"},  {14, 2443, "ChildMI"},
    {15, 2444, "ColumnHeaderMI"},  {16, 2445, "ColumnFooterMI"}, {17, 2446, "OverlayMI"},
}};

// The vertical tags minus 100 name the kinds 4 to 8 and 12 to 14 of bandClassAt, so tag 106 yields
// the master data class.
const std::array<TkvlBandMenuEntry, 8> verticalEntries{{
    {104, 2448, "VHeaderMI"},     {105, 2449, "VFooterMI"},      {106, 2450, "VMasterDataMI"},
    {107, 2451, "VDetailDataMI"}, {108, 2452, "VSubdetailDataMI"}, {112, 2453, "VGroupHeaderMI"},
    {113, 2454, "VGroupFooterMI"}, {114, 2455, "VChildMI"},
}};

// Kinds outside 0 to 17 give nullptr, which every caller treats as "no such band".
const rtl::ClassInfo *bandClassAt(int Kind)
{
    switch (Kind) {
    case 0: return TkvlReportTitle::StaticClass();
    case 1: return TkvlReportSummary::StaticClass();
    case 2: return TkvlPageHeader::StaticClass();
    case 3: return TkvlPageFooter::StaticClass();
    case 4: return TkvlHeader::StaticClass();
    case 5: return TkvlFooter::StaticClass();
    case 6: return TkvlMasterData::StaticClass();
    case 7: return TkvlDetailData::StaticClass();
    case 8: return TkvlSubdetailData::StaticClass();
    case 9: return TkvlDataBand4::StaticClass();
    case 10: return TkvlDataBand5::StaticClass();
    case 11: return TkvlDataBand6::StaticClass();
    case 12: return TkvlGroupHeader::StaticClass();
    case 13: return TkvlGroupFooter::StaticClass();
    case 14: return TkvlChild::StaticClass();
    case 15: return TkvlColumnHeader::StaticClass();
    case 16: return TkvlColumnFooter::StaticClass();
    case 17: return TkvlOverlay::StaticClass();
    }
    return nullptr;
}

// The kinds a page holds at most once.
bool onceOnly(int Kind) { return Kind == 0 || Kind == 1 || Kind == 2 || Kind == 3 || Kind == 15 || Kind == 16; }

// A null report counts as having no pages.
int tabPages(const TkvlReport *Report) { return Report ? Report->ObjectCount() : 0; }

} // namespace

std::span<const TkvlBandMenuEntry> kvlBandMenuEntries() { return horizontalEntries; }
std::span<const TkvlBandMenuEntry> kvlVerticalBandMenuEntries() { return verticalEntries; }

// Negative tags are refused before the modulo, because a negative remainder would fall through the
// switch anyway.
const rtl::ClassInfo *kvlBandClass(int Tag) { return Tag < 0 ? nullptr : bandClassAt(Tag % 100); }

bool kvlBandKindAvailable(const TkvlPage *Page, int Tag)
{
    const rtl::ClassInfo *cls = kvlBandClass(Tag);
    // Only a horizontal once-only kind on a real page is checked; unknown tags and vertical ones
    // are reported as available.
    if (!Page || !cls || Tag >= 100 || !onceOnly(Tag))
        return true;
    // The class is compared for equality, so a band of a derived class does not block the kind.
    for (const TkvlComponent *c : Page->Objects())
        if (c->ClassType() == cls)
            return false;
    return true;
}

double kvlDefaultBandSize(TkvlDesignerUnits Units)
{
    switch (Units) {
    // 6 mm at 3.77953 pixels per millimetre is about 22.68 pixels; inches give 28.8 and characters
    // 17.
    case duCM: return 6 * kPixelsPerMM;
    case duInches: return 3 * 9.6;
    case duPixels: return 20;
    case duChars: return 17;
    }
    // Any other enum value falls back to the pixel size.
    return 20;
}

double kvlFindFreeSpace(const TkvlPage *Page, double BandHeader, double GridY)
{
    double bottom = 0;
    if (Page)
        for (const TkvlComponent *c : Page->Objects())
            if (const auto *b = rtl_cast<TkvlBand>(c); b && !b->Vertical())
                bottom = std::max(bottom, b->Top() + b->Height());
    // Bands ending at 100 with a caption of 18 give 122; on a grid of 8 this snaps to the nearest
    // multiple, 120, which can lie slightly above the raw value.
    double y = bottom + BandHeader + 4;
    if (GridY > 0)
        y = double(rtl::Round(y / GridY)) * GridY;
    // Rounding to eight decimals removes the floating-point noise that the grid division leaves.
    return std::round(y * 1e8) / 1e8;
}

TkvlBand *kvlCreateBand(TkvlPage *Page, int Tag, const TkvlBandPlacement &Placement)
{
    const rtl::ClassInfo *cls = kvlBandClass(Tag);
    if (!Page || !cls)
        return nullptr;
    // The created object is checked as a band, so a class entry that builds something else yields
    // nullptr instead of a bad cast.
    auto *band = dynamic_cast<TkvlBand *>(cls->designCreate(Page, 0));
    if (!band)
        return nullptr;
    band->CreateUniqueName();
    const double size = kvlDefaultBandSize(Placement.Units);
    // A vertical band takes the default size as both its Left and its Width.
    if (Tag >= 100) {
        band->SetVertical(true);
        band->SetLeft(size);
        band->SetWidth(size);
    } else {
        // Without free placement the layout stacks the band after those of its group.
        band->SetTop(Placement.FreeBands ? kvlFindFreeSpace(Page, Placement.BandHeader, Placement.GridY) : 10000);
        band->SetHeight(size);
    }
    return band;
}

bool kvlCanAddChild(const TkvlComponent *Object)
{
    return rtl_cast<TkvlBand>(Object) && !rtl_cast<TkvlColumnFooter>(Object) && !rtl_cast<TkvlOverlay>(Object);
}

TkvlChild *kvlCreateChildBand(TkvlBand *Band, const TkvlBandPlacement &Placement)
{
    if (!Band || !kvlCanAddChild(Band))
        return nullptr;
    // The present child must be read before SetChild replaces it; it is then hung below the new
    // band, so the chain stays unbroken.
    TkvlChild *old = Band->Child();
    // Kind 14 maps to the child class in bandClassAt, which justifies the static cast.
    auto *child = static_cast<TkvlChild *>(kvlCreateBand(Band->Page(), 14, Placement));
    if (!child)
        return nullptr;
    Band->SetChild(child);
    child->SetChild(old);
    return child;
}

TkvlDialogPage *kvlCreateDialogPage(TkvlReport *Report)
{
    auto *page = new TkvlDialogPage(Report);
    page->CreateUniqueName();
    page->SetBounds(265, 150, 300, 200);
    if (const TkvlDesigner *comp = kvlDesignerComp())
        page->SetFont(comp->DefaultFont());
    return page;
}

void kvlFreePage(TkvlPage *Page)
{
    // A report page's subreport object is deleted before the page itself, because it is reached
    // through the page.
    if (auto *rp = rtl_cast<TkvlReportPage>(Page))
        delete rp->SubReport();
    delete Page;
}

bool kvlMovePageTab(TkvlReport *Report, int From, int To)
{
    // One tab more than the report has objects: the code tab comes first. Tab 1 is also excluded,
    // so with 4 objects only tabs 2 to 4 move; From 3 To 2 becomes MoveObject(2, 1).
    const int tabs = tabPages(Report) + 1;
    if (From < 2 || To < 2 || From >= tabs || To >= tabs || From == To)
        return false;
    Report->MoveObject(From - 1, To - 1);
    return true;
}

int kvlTabTarget(int Tab, int TabCount, bool ScriptAllowed, bool InternalDatasetsAllowed)
{
    if (Tab < 0 || Tab >= TabCount)
        return -1;
    // The fallbacks chain: tab 0 with neither script nor internal datasets allowed becomes 2. With
    // only two tabs that is out of range and gives -1.
    if (Tab == 0 && !ScriptAllowed)
        Tab = 1;
    if (Tab == 1 && !InternalDatasetsAllowed)
        Tab = 2;
    return Tab < TabCount ? Tab : -1;
}

void kvlBuildNewReport(TkvlDesignerCore &Core, double BandHeader, double BandSize)
{
    TkvlReport *r = Core.Report();
    if (!r)
        return;
    Core.Lock();
    r->Clear();
    r->FileName.clear();
    auto *data = new TkvlDataPage(r);
    data->SetName(QStringLiteral("Data"));
    auto *page = new TkvlReportPage(r);
    page->SetName(QStringLiteral("Page1"));
    // The defaults are applied before the bands are built, because the memo's bounds below read
    // the page's paper width and margins.
    Core.SetReportDefaults();

    const double H = BandHeader, D = BandSize;
    const auto band = [&](TkvlBand *b, const char *Name, double Top) {
        b->SetName(QLatin1String(Name));
        b->SetTop(Top);
        b->SetHeight(D);
        return b;
    };
    // With a caption of 20 and a band size of 22.68, the bands get Tops 20, 85.36 and 150.72,
    // which leaves gaps between them.
    band(new TkvlReportTitle(page), "ReportTitle1", H);
    band(new TkvlMasterData(page), "MasterData1", 2 * H + 2 * D);
    TkvlBand *footer = band(new TkvlPageFooter(page), "PageFooter1", 3 * H + 4 * D);
    auto *memo = new TkvlMemoView(footer);
    memo->SetName(QStringLiteral("Memo1"));
    // The memo is 20 mm wide and starts 20 mm before the printable width ends, so its right edge
    // meets the right margin.
    memo->SetBounds((page->PaperWidth() - page->LeftMargin - page->RightMargin - 20) * kPixelsPerMM, 0,
                    2 * 10 * kPixelsPerMM, 5 * kPixelsPerMM);
    memo->HAlign = haRight;
    memo->SetText(QStringLiteral("[Page#]"));

    Core.ReloadPages(-2);
    Core.UpdateCaption();
    // The old report is gone for good: undo starts again from the empty one.
    if (TkvlUndoBuffer *undo = Core.UndoBuffer()) {
        undo->ClearUndo();
        undo->ClearRedo();
    }
    Core.SetModified(false);
}

std::vector<int> kvlCategoryEntries(const TkvlObjectCollection &Objects, const QString &CategoryName, bool DotMatrix)
{
    std::vector<int> out;
    for (int i = 0; i < Objects.Count(); ++i) {
        const TkvlObjectItem &item = Objects.Items(i);
        // Entries with no class are skipped, and the returned numbers are indices into Objects,
        // not into the filtered list.
        if (!item.ClassRef || item.CategoryName != CategoryName)
            continue;
        if (DotMatrix) {
            const QString &name = item.ClassRef->name();
            if (name != QLatin1String("TkvlCrossView") && name != QLatin1String("TkvlDBCrossView") &&
                !item.ClassRef->inheritsFrom(TkvlDialogComponent::StaticClass()))
                continue;
        }
        out.push_back(i);
    }
    return out;
}

QString kvlHelpTopicClass(const TkvlPage *Page, const TkvlComponent *FirstSelected)
{
    // The checks run in this order, so a dialog page wins over a selected dialog component, and no
    // page at all means the code editor.
    if (!Page)
        return QStringLiteral("TkvlSyntaxMemo");
    if (rtl_cast<TkvlDialogPage>(Page))
        return QStringLiteral("TkvlDialogPage");
    if (rtl_cast<TkvlDialogComponent>(FirstSelected))
        return QStringLiteral("TkvlDialogComponent");
    return QStringLiteral("TkvlDesignerForm");
}
