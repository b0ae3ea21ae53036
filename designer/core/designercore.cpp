/*
 * Keeps the designer's state between a report and its window: the page tabs, the object and
 * selection lists, units, zoom, and the chain that follows each modification. Init and Done
 * bracket its lifetime, and Done also runs from the destructor and FormClose. ReloadReport builds
 * the tabs through ReloadPages, which picks a page for SetPage, and SetPage loads that page's
 * objects through reloadObjects. An edit enters through OnModify, which syncs the lists and sets
 * FModifiedBy; SetModified then copies the code into the report, takes an undo snapshot and
 * refreshes every view except the one that made the change. All drawing and input go through the
 * TkvlDesignerView in FView.
 */
#include "designer/core/designercore.h"

#include "designer/core/codeutils.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "platform/rtl/stream.h"
#include "report/core/kvlobjects.h"
#include "report/core/kvlresourcetext.h"
#include "report/bands/kvlsubreport.h"
#include "report/dmp/kvldmppage.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "report/utils/messages.h"
#include "report/views/kvlpicture.h"
#include "report/views/picturecache.h"

#include <QFileInfo>
#include <cmath>

// DeclareClass below is empty, so the class is registered without members of its own.
LIRRA_DEFINE_CLASS(TkvlDesignerCore)

void TkvlDesignerCore::DeclareClass(rtl::ClassBuilder<TkvlDesignerCore> &) {}

namespace {

// One stored scroll position per tab index; store and restore use only indexes 1 to 254, so the
// code tab 0 never keeps one.
constexpr int kTabPositions = 256;
// Pixels per millimetre at 96 dpi (96 / 25.4).
constexpr double kPxPerMm = 3.77953;
// Width and height in pixels of one character cell in character units.
constexpr double kCharX = 9.6, kCharY = 17;

// Nearest integer, halves to the even one.
double roundEven(double v) { return std::nearbyint(v); }
// With the default rounding mode, 2.5 gives 2 and 3.5 gives 4, as in ScaleText.
int roundInt(double v) { return int(std::nearbyint(v)); }

} // namespace

// Dialogs start as the default set; SetDialogs can replace them later.
TkvlDesignerCore::TkvlDesignerCore(TComponent *AOwner, TkvlReport *AReport, bool APreviewDesigner)
    : TkvlCustomDesigner(AOwner, AReport, APreviewDesigner), FDialogs(std::make_unique<TkvlDesignerDialogs>())
{
    TemplateExt = kvlDesignerTemplateExt();
}

void TkvlDesignerCore::SetDialogs(std::unique_ptr<TkvlDesignerDialogs> Value)
{
    // A null Value brings the default dialogs back, so FDialogs is never null and InsertExpression
    // can call it unchecked.
    FDialogs = Value ? std::move(Value) : std::make_unique<TkvlDesignerDialogs>();
}

TkvlDesignerCore::~TkvlDesignerCore()
{
    // Done runs while FView still exists, because it detaches the workspace through the view.
    Done();
    if (FOwnsView)
        delete FView;
}

void TkvlDesignerCore::SetView(TkvlDesignerView *View, bool Owned)
{
    FView = View;
    // Owned decides whether the destructor deletes this view.
    FOwnsView = Owned;
}

void TkvlDesignerCore::Init()
{
    // Repeated calls do nothing until Done clears the flag.
    if (FInitialized)
        return;
    FInitialized = true;
    // The picture cache is made before the undo buffer, which is handed the cache at once.
    FPictureCache = std::make_unique<TkvlPictureCache>();
    FScale = 1;
    FUndoBuffer = std::make_unique<TkvlUndoBuffer>();
    FUndoBuffer->SetPictureCache(FPictureCache.get());
    FPagePositions = QStringList();
    // Fills the 256 scroll-position slots, one per tab index, with empty texts.
    for (int i = 0; i < kTabPositions; ++i)
        FPagePositions << QString();
    FRecentFiles.clear();
    kvlAddCodeRes();
    if (IsPreviewDesigner())
        FPreviewSettings = std::make_unique<TkvlPreviewDesignerSettings>();
    TkvlWorkspace &w = ws();
    w.SetLists(&FLists);
    // Workspace edits and selection changes enter the modification chain tagged as coming from the
    // workspace.
    w.OnModify = [this] { OnModify(TkvlChangeSource::Workspace); };
    w.OnSelectionChanged = [this] { OnSelectionChanged(TkvlChangeSource::Workspace); };
    if (Report())
        Report()->SelectPrinter();
}

void TkvlDesignerCore::Done()
{
    if (!FInitialized)
        return;
    FInitialized = false;
    // The workspace callbacks are cleared only when a view exists.
    if (FView) {
        FView->DetachDialogForm();
        TkvlWorkspace &w = ws();
        w.SetPage(nullptr);
        w.OnModify = nullptr;
        w.OnSelectionChanged = nullptr;
    }
    FLists.Objects.clear();
    FLists.Selected.clear();
    Objects.clear();
    SelectedObjects.clear();
    FUndoBuffer.reset();
    FPictureCache.reset();
    FRecentFiles.clear();
    FPagePositions.clear();
    // The remembered settings component becomes the process-wide one again.
    FPreviewSettings.reset();
}

// ---- pages ---------------------------------------------------------------------------------------

std::vector<TkvlPage *> TkvlDesignerCore::pages() const
{
    // The report's children that are pages, in child order; empty without a report.
    std::vector<TkvlPage *> out;
    if (Report())
        for (TkvlComponent *c : Report()->Objects())
            if (auto *p = rtl_cast<TkvlPage>(c))
                out.push_back(p);
    return out;
}

int TkvlDesignerCore::pageIndex(const TkvlPage *Page) const
{
    // Returns the position among all of the report's children, or -1 for a null page, no report,
    // or a page that is not a child.
    if (!Page || !Report())
        return -1;
    const auto &children = Report()->Objects();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == Page)
            return int(i);
    return -1;
}

void TkvlDesignerCore::ReloadReport()
{
    TkvlReport *r = Report();
    if (!r)
        return;
    // Counts page and list rebuilds; ReloadPages, SetPage and Lock raise it too.
    ++FGeneration;
    // A report with no pages gets a data page named Data and a first page, a dot-matrix page or a
    // report page with defaults, both named Page1.
    if (pages().empty()) {
        auto *data = new TkvlDataPage(r);
        data->SetName(QStringLiteral("Data"));
        TkvlPage *page;
        if (r->DotMatrixReport) {
            page = new TkvlDMPPage(r);
        } else {
            auto *rp = new TkvlReportPage(r);
            rp->SetDefaults();
            page = rp;
        }
        page->SetName(QStringLiteral("Page1"));
    }
    if (!IsPreviewDesigner())
        r->CheckDataPage();
    FView->SetLanguage(r->ScriptLanguage);
    FView->SetCodeLines(r->ScriptText().toQStringList());
    // -2 opens the first page that is not a data page.
    ReloadPages(-2);
    if (!r->FileName.isEmpty()) {
        // The file moves to the end of the recent list. Only the last 8 stay, so a ninth distinct
        // file pushes out the oldest at the front.
        FRecentFiles.removeAll(r->FileName);
        FRecentFiles << r->FileName;
        while (FRecentFiles.size() > 8)
            FRecentFiles.removeFirst();
    }
    UpdateCaption();
    if (FPictureCache) {
        // Rebuilt from every picture view in the report, so the cache holds only this report's
        // pictures.
        FPictureCache->Clear();
        for (TkvlComponent *c : r->GetAllObjects())
            if (auto *pv = rtl_cast<TkvlPictureView>(c))
                FPictureCache->AddPicture(pv);
    }
    if (FUndoBuffer)
        FUndoBuffer->ClearUndo();
    // Also records the loaded report as the first undo snapshot.
    SetModified(false);
}

void TkvlDesignerCore::ReloadPages(int Index)
{
    ++FGeneration;
    FView->DetachDialogForm();
    const std::vector<TkvlPage *> list = pages();
    // Tab 0 is always the code tab, and each page adds one tab after it.
    QStringList captions{kvlResourceText(QStringLiteral("dsCode"))};
    int position = 0;
    for (TkvlPage *p : list) {
        ++position;
        auto *rp = rtl_cast<TkvlReportPage>(p);
        if (rp && rp->SubReport())
            captions << rp->SubReport()->Name();
        else if (rtl_cast<TkvlDataPage>(p))
            captions << kvlResourceText(QStringLiteral("dsData"));
        else if (p->Name().isEmpty())
            captions << kvlResourceText(QStringLiteral("dsPage")) + QString::number(position);
        else
            captions << p->Name();
        p->IsDesigning = true;
    }
    FView->SetTabs(captions);

    TkvlPage *page = nullptr;
    // -1 means the code tab. Any other index that does not reach a page falls back to the first
    // page, which stays null when there are no pages.
    if (Index == -1) {
        page = nullptr;
    } else if (Index == -2) {
        for (TkvlPage *p : list)
            if (!rtl_cast<TkvlDataPage>(p)) {
                page = p;
                break;
            }
        if (!page && !list.empty())
            page = list.front();
    } else {
        // Indexes count the report's children, which are its pages.
        TkvlComponent *c = Report() && Index >= 0 && Index < Report()->ObjectCount() ? Report()->Object(Index) : nullptr;
        page = rtl_cast<TkvlPage>(c);
        if (!page && !list.empty())
            page = list.front();
    }
    SetPage(page);
}

void TkvlDesignerCore::storeScrollPosition()
{
    // Saved as the text "x:y", for example "120:40"; the code tab and out-of-range tabs are
    // skipped.
    if (FTabIndex >= 1 && FTabIndex < kTabPositions - 1 && FTabIndex < FPagePositions.size()) {
        const QPoint p = FView->ScrollPosition();
        FPagePositions[FTabIndex] = QString::number(p.x()) + QLatin1Char(':') + QString::number(p.y());
    }
}

void TkvlDesignerCore::restoreScrollPosition()
{
    if (FTabIndex < 1 || FTabIndex >= kTabPositions - 1 || FTabIndex >= FPagePositions.size())
        return;
    const QString text = FPagePositions[FTabIndex];
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QPoint p;
    // A missing colon or an empty text leaves p at (0, 0), and a text starting with ":" does the
    // same.
    if (colon > 0)
        p = QPoint(text.left(colon).toInt(), text.mid(colon + 1).toInt());
    FView->SetScrollPosition(p);
}

QString TkvlDesignerCore::PagePosition(int Tab) const
{
    // An empty text for tabs outside the stored range.
    return Tab >= 0 && Tab < FPagePositions.size() ? FPagePositions[Tab] : QString();
}

void TkvlDesignerCore::SetPage(TkvlPage *Value)
{
    ++FGeneration;
    // Must run before FTabIndex changes, so the old tab keeps its own position.
    storeScrollPosition();
    // The lists of the page left behind go at once, so nothing below works on them.
    FLists.Objects.clear();
    FLists.Selected.clear();
    Objects.clear();
    SelectedObjects.clear();
    ws().SetPage(nullptr);
    TkvlCustomDesigner::SetPage(Value);
    // The code tab is 0; a page's tab is its child index plus one.
    FTabIndex = Value ? pageIndex(Value) + 1 : 0;
    FView->SetTabIndex(FTabIndex);
    FView->DetachDialogForm();
    FView->ShowCodePanel(Value == nullptr);
    FView->UpdateControls();
    if (!Value) {
        FView->FocusCode();
        return;
    }
    TkvlWorkspace &w = ws();
    if (auto *rp = rtl_cast<TkvlReportPage>(Value)) {
        FView->PlaceWorkspace(nullptr);
        FView->SetWorkspaceColor(WorkspaceColor);
        w.SetScale(FScale);
        // Dot-matrix pages always use character units, and other report pages get back the units
        // the user last chose in SetUnits.
        applyUnits(rtl_cast<TkvlDMPPage>(rp) ? duChars : FOldUnits);
        UpdatePageDimensions();
        FView->FocusPage();
    } else if (auto *dp = rtl_cast<TkvlDialogPage>(Value)) {
        // Dialog pages are laid out in pixels with the dialog grid, at scale 1, without page
        // dimensions, on a workspace placed on the dialog itself.
        applyUnits(duPixels);
        w.SetGridType(gtDialog);
        w.FGridX = w.FGridY = GridSize4;
        FView->PlaceWorkspace(dp);
        FView->SetWorkspaceColor(dp->Color());
        w.SetScale(1);
        w.SetPageDimensions(0, 0, TkvlMargins{});
    } else if (rtl_cast<TkvlDataPage>(Value)) {
        applyUnits(duPixels);
        FView->PlaceWorkspace(nullptr);
        FView->SetWorkspaceColor(WorkspaceColor);
        w.SetScale(1);
        w.SetGridType(gtNone);
        w.FGridX = w.FGridY = GridSize4;
        UpdatePageDimensions();
        FView->FocusPage();
    } else if (Report()) {
        // Reached only for a page that is none of the three known kinds; the report's error list
        // records it, and its objects are still loaded below.
        Report()->Errors().Add(QStringLiteral("Page object is not page"));
    }
    reloadObjects();
    restoreScrollPosition();
}

void TkvlDesignerCore::reloadObjects()
{
    TkvlPage *page = Page();
    // The lists come from the page, so the sync below copies them into Objects and
    // SelectedObjects.
    FLists.Load(page);
    TkvlWorkspace &w = ws();
    w.SetPage(page);
    w.EnableUpdate();
    w.AdjustBands(true);
    FView->EnableInspectorUpdate();
    syncLists(TkvlChangeSource::Workspace);
    FView->UpdateDataTree();
    FView->UpdateReportTree();
    // The Window source makes every view, the inspector included, take up the new selection.
    OnSelectionChanged(TkvlChangeSource::Window);
}

void TkvlDesignerCore::syncLists(TkvlChangeSource Sender)
{
    // The sender's side is the source: workspace changes fill the public lists, and every other
    // sender fills FLists.
    if (Sender == TkvlChangeSource::Workspace) {
        Objects = FLists.Objects;
        SelectedObjects = FLists.Selected;
    } else {
        FLists.Objects = Objects;
        FLists.Selected = SelectedObjects;
    }
    // An empty selection never stays.
    if (FLists.Selected.empty() && Page()) {
        FLists.Selected.push_back(Page());
        SelectedObjects = FLists.Selected;
    }
}

void TkvlDesignerCore::Lock()
{
    ++FGeneration;
    // The lists are emptied even without a view, so nothing keeps pointing at objects of the tree
    // being replaced.
    FLists.Objects.clear();
    FLists.Selected.clear();
    Objects.clear();
    SelectedObjects.clear();
    if (!FView)
        return;
    FView->DetachDialogForm();
    TkvlWorkspace &w = ws();
    w.DisableUpdate();
    w.SetPage(nullptr);
    FView->DisableInspectorUpdate();
    // The tree the page belonged to is about to be replaced.
    TkvlCustomDesigner::SetPage(nullptr);
}

// ---- the modification chain ----------------------------------------------------------------------

void TkvlDesignerCore::SetModified(bool Value)
{
    TkvlCustomDesigner::SetModified(Value);
    TkvlReport *r = Report();
    // The editor's code goes into the report before the snapshot, so undo also restores the
    // script.
    if (r && FView)
        r->SetScriptText(TStringList(FView->CodeLines()));
    if (FUndoBuffer && r) {
        TkvlComponent *snapshot = r;
        // A preview designer snapshots only its current page.
        if (IsPreviewDesigner() && Page())
            snapshot = Page();
        FUndoBuffer->AddUndo(snapshot);
        FUndoBuffer->ClearRedo();
    }
    if (!FView)
        return;
    FView->SetSaveEnabled(Modified());
    const TkvlChangeSource by = FModifiedBy;
    // Views are refreshed except the one that caused the change.
    if (by != TkvlChangeSource::Window)
        FView->UpdateControls();
    // An inspector edit of the page itself can change its tab caption, so the tabs are rebuilt.
    // The lock keeps the SetPage inside from raising selection events.
    if (by == TkvlChangeSource::Inspector && Page() && !SelectedObjects.empty() && SelectedObjects.front() == Page()) {
        FLockSelectionChanged = true;
        ReloadPages(pageIndex(Page()));
        FLockSelectionChanged = false;
    }
    if (by != TkvlChangeSource::Workspace)
        UpdatePage();
    if (by != TkvlChangeSource::Inspector)
        UpdateInspector();
    FView->UpdateReportTree();
    // Reset so that a later direct call counts as coming from no view, and refreshes all of them.
    FModifiedBy = TkvlChangeSource::None;
}

void TkvlDesignerCore::OnModify(TkvlChangeSource Sender)
{
    syncLists(Sender);
    // Must be set before SetModified, which reads it and then resets it.
    FModifiedBy = Sender;
    SetModified(true);
}

void TkvlDesignerCore::OnSelectionChanged(TkvlChangeSource Sender)
{
    // Dropped while ReloadPages rebuilds the tabs inside SetModified, and when there is no window.
    if (FLockSelectionChanged || !FView)
        return;
    syncLists(Sender);
    if (Sender == TkvlChangeSource::ReportTree) {
        TkvlComponent *first = SelectedObjects.empty() ? nullptr : SelectedObjects.front();
        // Choosing an object on another page switches to that page. SetPage empties the lists, so
        // the choice is put back and copied into FLists afterwards.
        if (first && first != Report() && first->Page() && first->Page() != Page()) {
            SetPage(first->Page());
            SelectedObjects = {first};
            syncLists(TkvlChangeSource::ReportTree);
            // Showing the page rebuilt the tree around the page's selection.
            FView->ReportTreeSelectionChanged();
        }
    } else {
        FView->ReportTreeSelectionChanged();
    }
    if (Sender != TkvlChangeSource::Workspace)
        ws().Repaint();
    if (Sender != TkvlChangeSource::Inspector)
        FView->InspectorSelectionChanged();
    FView->DataTreeSelectionChanged();
    FView->UpdateControls();
}

// The editor's lines joined by newlines; empty without a view.
QString TkvlDesignerCore::GetCode() { return FView ? FView->CodeLines().join(QLatin1Char('\n')) : QString(); }

QString TkvlDesignerCore::InsertExpression(const QString &Expr) { return FDialogs->EditExpression(Expr); }

void TkvlDesignerCore::UpdateDataTree()
{
    if (FView)
        FView->UpdateDataTree();
}

void TkvlDesignerCore::UpdatePage()
{
    // Does nothing on the code tab, where the workspace has no page.
    if (!FView || !ws().Page())
        return;
    ws().AdjustBands(true);
    ws().Repaint();
}

void TkvlDesignerCore::UpdateInspector()
{
    // InspectorLock suppresses the refresh.
    if (FView && !InspectorLock)
        FView->UpdateInspector();
}

void TkvlDesignerCore::DisableInspectorUpdate()
{
    if (FView)
        FView->DisableInspectorUpdate();
}

void TkvlDesignerCore::EnableInspectorUpdate()
{
    if (FView)
        FView->EnableInspectorUpdate();
}

// ---- units and zoom ------------------------------------------------------------------------------

QString TkvlDesignerCore::UnitsKey(TkvlDesignerUnits Units)
{
    // Resource keys of the unit names; an unknown value gives an empty key.
    switch (Units) {
    case duCM: return QStringLiteral("dsCm");
    case duInches: return QStringLiteral("dsInch");
    case duPixels: return QStringLiteral("dsPix");
    case duChars: return QStringLiteral("dsChars");
    }
    return QString();
}

void TkvlDesignerCore::SetWorkspaceColor(TColor Value)
{
    WorkspaceColor = Value;
    // A dialog page keeps its own colour, which SetPage took from the dialog.
    if (FView && !rtl_cast<TkvlDialogPage>(Page()))
        FView->SetWorkspaceColor(Value);
}

// For example 1.5 gives "150%" and 0.125 gives "12%" (12.5 rounds to the even 12).
QString TkvlDesignerCore::ScaleText(double Scale) { return QString::number(roundInt(Scale * 100)) + QLatin1Char('%'); }

void TkvlDesignerCore::SetUnits(TkvlDesignerUnits Value)
{
    // Pages that force a unit leave the user's choice for report pages alone.
    auto *rp = rtl_cast<TkvlReportPage>(Page());
    // The choice is remembered only with no page or on a report page that is not dot-matrix. On a
    // data page, picking cm applies it now, but the next report page returns to the remembered
    // units.
    if (!Page() || (rp && !rtl_cast<TkvlDMPPage>(rp)))
        FOldUnits = Value;
    applyUnits(Value);
}

void TkvlDesignerCore::applyUnits(TkvlDesignerUnits Value)
{
    FUnits = Value;
    if (!FView)
        return;
    FView->ShowUnits(Value);
    TkvlWorkspace &w = ws();
    // Dialog and data pages set their own grid.
    if (!Page() || rtl_cast<TkvlReportPage>(Page())) {
        switch (Value) {
        case duCM:
            // 37.7953 pixels make one centimetre at 96 dpi.
            w.FGridX = w.FGridY = GridSize1 * 37.7953;
            w.SetGridType(gt1cm);
            break;
        case duInches:
            w.FGridX = w.FGridY = 96 * GridSize2;
            w.SetGridType(gt1in);
            break;
        case duPixels:
            w.FGridX = w.FGridY = GridSize3;
            w.SetGridType(gt1pt);
            break;
        case duChars:
            w.FGridX = kCharX;
            w.FGridY = kCharY;
            w.SetGridType(gtChar);
            break;
        }
    }
    // Raising the selection event again makes the views show the selected objects' values in the
    // new units.
    if (!SelectedObjects.empty())
        OnSelectionChanged(TkvlChangeSource::Window);
}

void TkvlDesignerCore::SetScale(double Value)
{
    if (FView)
        FView->SetAutoScroll(false);
    // A zero scale becomes 1, and anything above 20 is capped at 20.
    if (Value == 0)
        Value = 1;
    if (Value > 20)
        Value = 20;
    FScale = Value;
    // Auto-scroll stays off until the workspace has its new scale and page dimensions.
    if (FView) {
        ws().SetScale(Value);
        FView->ShowScale(Value);
        UpdatePageDimensions();
        FView->SetAutoScroll(true);
    }
}

void TkvlDesignerCore::UpdatePageDimensions()
{
    if (!FView)
        return;
    TkvlWorkspace &w = ws();
    if (auto *rp = rtl_cast<TkvlReportPage>(Page())) {
        FView->SetScrollPosition(QPoint(0, 0));
        FView->SetWorkspaceOrigin(QPoint(10, 10));
        // Millimetres to 96-dpi pixels, so a 210 mm wide sheet becomes 793.7, rounded to 794.
        const auto px = [](double mm) { return roundInt(mm * 96 / 25.4); };
        const TkvlMargins m{px(rp->LeftMargin), px(rp->TopMargin), px(rp->RightMargin), px(rp->BottomMargin)};
        double height = rp->PaperHeight();
        // A large design height makes the design area 20 sheets tall.
        if (rp->LargeDesignHeight)
            height *= 20;
        w.SetPageDimensions(px(rp->PaperWidth()), px(height), m);
    } else if (auto *dp = rtl_cast<TkvlDataPage>(Page())) {
        FView->SetWorkspaceOrigin(QPoint(0, 0));
        w.SetPageDimensions(roundInt(dp->Width()), roundInt(dp->Height()), TkvlMargins{});
    }
    // Sent for every page kind, even those whose dimensions were not changed above.
    FView->PageDimensionsChanged();
}

double TkvlDesignerCore::mmToUnits(double mm, bool X) const
{
    switch (FUnits) {
    case duCM: return mm / 10;
    case duInches: return mm / 25.4;
    case duPixels: return mm * 96 / 25.4;
    // Character units round to whole cells: 25.4 mm across is 96 pixels, and 96 / 9.6 gives 10
    // cells.
    case duChars: return roundEven(mm * kPxPerMm / (X ? kCharX : kCharY));
    }
    return mm;
}

double TkvlDesignerCore::UnitsTomm(double Value, bool X) const
{
    switch (FUnits) {
    case duCM: return Value * 10;
    case duInches: return Value * 25.4;
    case duPixels: return Value / 96 * 25.4;
    // The cell count is rounded first, so 10 cells across turn back into 96 / 3.77953, which is
    // 25.4 mm.
    case duChars: return roundEven(Value) * (X ? kCharX : kCharY) / kPxPerMm;
    }
    return Value;
}

QPointF TkvlDesignerCore::GetDefaultObjectSize() const
{
    switch (FUnits) {
    // Sizes are in pixels: 2.5 by 0.5 cm, 1 by 0.2 inch, 80 by 16 pixels, or 10 cells by one line.
    case duCM: return QPointF(2.5 * 37.7953, 0.5 * 37.7953);
    case duInches: return QPointF(96, 19.2);
    case duPixels: return QPointF(80, 16);
    case duChars: return QPointF(10 * kCharX, kCharY);
    }
    return QPointF();
}

// ---- commands ------------------------------------------------------------------------------------

bool TkvlDesignerCore::CheckOp(TkvlDesignerRestriction Op) const { return kvlDesignerAllows(Op); }

void TkvlDesignerCore::SetReportDefaults()
{
    TkvlReport *r = Report();
    if (!r)
        return;
    // The new report takes the designer's default language and its empty code.
    const QString language = kvlDesignerDefaultLanguage();
    r->ScriptLanguage = language;
    TStringList code;
    kvlEmptyCode(code, language);
    if (FView) {
        FView->SetCodeLines(code.toQStringList());
        FView->SetLanguage(language);
    }
    if (r->ObjectCount() > 1) {
        // Only the report's second child gets the paper defaults, and only when it is a report
        // page.
        if (auto *page = rtl_cast<TkvlReportPage>(r->Object(1))) {
            if (TkvlDesigner *comp = kvlDesignerComp()) {
                // Turning the sheet turns its margins: the margins come last.
                page->SetOrientation(comp->DefaultOrientation);
                page->SetPaperSize(comp->DefaultPaperSize);
                page->LeftMargin = comp->DefaultLeftMargin;
                page->RightMargin = comp->DefaultRightMargin;
                page->TopMargin = comp->DefaultTopMargin;
                page->BottomMargin = comp->DefaultBottomMargin;
            } else {
                page->SetDefaults();
            }
        }
    }
    // Without a view the generated empty code goes straight into the report.
    r->SetScriptText(FView ? TStringList(FView->CodeLines()) : code);
}

QString TkvlDesignerCore::GetReportName() const
{
    const QString file = Report() ? Report()->FileName : QString();
    // Without a file name the name is "Untitled." plus the template extension; otherwise it is the
    // file name without its folder.
    if (file.isEmpty())
        return QStringLiteral("Untitled.") + TemplateExt;
    return QFileInfo(file).fileName();
}

void TkvlDesignerCore::UpdateCaption()
{
    if (FView)
        FView->SetCaption(QStringLiteral("Korvelle - ") + GetReportName());
}

bool TkvlDesignerCore::SaveFile(bool SaveAs, bool UseOnSaveEvent)
{
    // A set hook replaces the whole save.
    if (SaveFileHook)
        return SaveFileHook(SaveAs, UseOnSaveEvent);
    TkvlReport *r = Report();
    if (!r)
        return false;
    if (UseOnSaveEvent) {
        // An empty optional means the event did not handle the save, and the plain save below runs
        // instead. A false result still returns true but leaves the report modified.
        if (const std::optional<bool> saved = kvlDesignerSaveReport(r, SaveAs)) {
            if (*saved) {
                UpdateCaption();
                SetModified(false);
            }
            return true;
        }
    }
    // Choosing a new name needs the save dialog, which the file commands bring.
    if (SaveAs || r->FileName.isEmpty())
        return false;
    // Saves silently under the existing name.
    r->SaveToFile(r->FileName);
    UpdateCaption();
    SetModified(false);
    return true;
}

// ---- closing -------------------------------------------------------------------------------------

bool TkvlDesignerCore::CloseQuery()
{
    // Pending inspector edits are committed first, so they count as changes before the question is
    // asked.
    if (FView)
        FView->CommitInspector();
    if (ScriptRunning)
        return false;
    TkvlReport *r = Report();
    if (r && FView)
        r->SetScriptText(TStringList(FView->CodeLines()));
    const TkvlDesigner *comp = kvlDesignerComp();
    // Closes without asking when the designer component turns the question off, nothing changed,
    // drDontSaveReport is not allowed, or there is no window.
    if ((comp && !comp->CloseQuery) || !Modified() || !CheckOp(drDontSaveReport) || !FView)
        return true;
    const QString text = IsPreviewDesigner()
                             ? kvlResourceText(QStringLiteral("dsSavePreviewChanges"))
                             : kvlResourceText(QStringLiteral("dsSaveChangesTo")) + QLatin1Char(' ') + GetReportName() +
                                   QLatin1Char('?');
    const int answer = FView->AskSave(text);
    if (answer == IDCANCEL)
        return false;
    // A preview designer never saves here: No clears the modified flag, and the window closes
    // either way.
    if (IsPreviewDesigner()) {
        if (answer == IDNO)
            TkvlCustomDesigner::SetModified(false);
        return true;
    }
    // A failed save keeps the window open.
    if (answer == IDYES && !SaveFile(false, true))
        return false;
    TkvlCustomDesigner::SetModified(answer != IDNO);
    return true;
}

void TkvlDesignerCore::FormClose()
{
    Done();
    if (TkvlReport *r = Report()) {
        // The report takes the final modified flag and drops its link to the designer only if that
        // link is this one.
        r->Modified = Modified();
        if (r->Designer == this)
            r->Designer = nullptr;
    }
}

// ---- the window ----------------------------------------------------------------------------------

void TkvlDesignerCore::ShowModal()
{
    // Each window command from here on forwards to the view and does nothing without one.
    if (FView)
        FView->ShowModal();
}

void TkvlDesignerCore::ShowModeless()
{
    if (FView)
        FView->ShowModeless();
}

void TkvlDesignerCore::SetMDIChild(bool Value)
{
    if (FView)
        FView->SetMDIChild(Value);
}

void TkvlDesignerCore::StartupMessage()
{
    // Shown only when ShowStartup is set.
    if (ShowStartup && FView)
        kvlDesignerShowStartupScreen(FView->WindowObject());
}

void TkvlDesignerCore::SetPanel(QWidget *Panel)
{
    if (FView)
        FView->SetPanel(Panel);
}

void TkvlDesignerCore::DoShow()
{
    if (FView)
        FView->DoShow();
}

void TkvlDesignerCore::MoveControlsIntoPanel()
{
    if (FView)
        FView->MoveControlsIntoPanel();
}
