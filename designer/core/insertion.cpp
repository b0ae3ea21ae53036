/*
 * Turns the designer's armed insertion into a report object: the class creates it on the current
 * page, and it is sized, named, given the sample format if it is a text object, handed to an
 * enclosing container or else to the designer's object list, selected, and the report marked
 * modified. A subreport also gets a new report page laid out like the page it was drawn on, and
 * the page tabs are rebuilt at the last page. The same file opens the component editor of the
 * first selected object, creates pages, and resets inherited objects by streaming each one out and
 * back in.
 */
#include "designer/core/insertion.h"

#include "designer/core/sampleformat.h"
#include "designer/core/settings.h"
#include "designer/core/workspace.h"
#include "platform/rtl/stream.h"
#include "report/bands/kvlsubreport.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldialogcomponent.h"
#include "report/dmp/kvldmppage.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"
#include "report/seams/kvldesigner.h"
#include "report/views/kvlline.h"

#include <algorithm>

namespace {

// Callers pass optional hooks as std::function; an empty one is skipped, so no caller has to test
// it first.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}

// Counts the pages among the report's objects and subtracts one: with three pages the result is 2,
// with none it is -1.
int lastPageIndex(const TkvlReport *Report)
{
    const auto &objs = Report->Objects();
    return int(std::count_if(objs.begin(), objs.end(), [](TkvlComponent *c) { return c->Is<TkvlPage>(); })) - 1;
}

// Dialog controls live in a widget library: known here by name only.
bool isDialogObject(const TkvlComponent *C)
{
    // Looked up once, on the first call; when no class of that name is registered, only dialog
    // components count.
    static const rtl::ClassInfo *const control = rtl::FindClass(u"TkvlDialogControl");
    return C->Is<TkvlDialogComponent>() || (control && C->InheritsFrom(control));
}

// The first container whose box encloses the object is asked to take it. The list holds the
// page's objects, the report and the page: on a page without containers nobody is asked.
bool offerToContainer(const TkvlCustomDesigner &D, TkvlComponent *Obj)
{
    const std::vector<TkvlComponent *> &Objects = D.Objects;
    const TkvlReport *report = D.Report();
    // No search is made when the page's container count equals what the new object adds itself (1
    // if it is a container, 0 if not) and the report is not a container either.
    if (D.Page()->ContainerCount() == int(Obj->HasStyle(csContainer)) && !(report && report->HasStyle(csContainer)))
        return false;
    const double l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    const double r = l + Obj->Width(), b = t + Obj->Height();
    for (TkvlComponent *c : Objects) {
        if (c == Obj || !c->HasStyle(csContainer))
            continue;
        const double cl = c->GetAbsLeft(), ct = c->GetAbsTop();
        // The whole box must lie inside the container's, edges included: an object at 10..50 fits
        // a container at 0..100, one at 90..110 does not. The first match decides, even when its
        // ContainerAdd refuses.
        if (l >= cl && t >= ct && r <= cl + c->Width() && b <= ct + c->Height())
            return c->ContainerAdd(Obj);
    }
    return false;
}

// The subreport's page is laid out like the page the subreport was drawn on.
void copyPageLayout(const TkvlReportPage &From, TkvlReportPage &To)
{
    To.SetOrientation(From.Orientation());
    To.SetSizeAndDimensions(From.PaperSize(), From.PaperWidth(), From.PaperHeight());
    To.LeftMargin = From.LeftMargin;
    To.RightMargin = From.RightMargin;
    To.TopMargin = From.TopMargin;
    To.BottomMargin = From.BottomMargin;
    To.Bin = From.Bin;
    To.BinOtherPages = From.BinOtherPages;
    To.SetColumns(From.Columns());
    To.ColumnWidth = From.ColumnWidth;
    To.SetColumnPositions(const_cast<TkvlReportPage &>(From).ColumnPositions());
    To.PrintOnPreviousPage = From.PrintOnPreviousPage;
    To.MirrorMargins = From.MirrorMargins;
    To.EndlessWidth = From.EndlessWidth;
    To.EndlessHeight = From.EndlessHeight;
    To.LargeDesignHeight = From.LargeDesignHeight;
    To.Duplex = From.Duplex;
    // Called after every setting is copied, so the page's dimensions are worked out from all of
    // them.
    To.UpdateDimensions();
}

} // namespace

TkvlComponent *OnInsertObject(TkvlInsertContext &Ctx)
{
    TkvlCustomDesigner *d = Ctx.Designer;
    TkvlInsertion &ins = *Ctx.Insertion;
    // A refused insertion or a negative Top disarms the tool and presses the select tool, so
    // nothing stays armed.
    if (!kvlDesignerAllows(drDontInsertObject) || ins.Top < 0) {
        ins = TkvlInsertion{};
        call(Ctx.PressSelectTool);
        return nullptr;
    }
    // Without a class, with a zero-size box or without a page, nothing is made and the insertion
    // stays armed.
    if (!ins.ComponentClass || (ins.Width == 0 && ins.Height == 0) || !d->Page())
        return nullptr;

    TPersistent *made = ins.ComponentClass->designCreate(d->Page(), ins.Flags);
    auto *obj = dynamic_cast<TkvlComponent *>(made);
    // designCreate may give back a persistent that is not a component; it is deleted here, since
    // nobody else holds it.
    if (!obj) {
        delete made;
        return nullptr;
    }
    obj->SetBounds(ins.Left, ins.Top, ins.Width, ins.Height);
    obj->CreateUniqueName();

    // Lines are drawn one after another with one click on the tool.
    if (!obj->Is<TkvlCustomLineView>()) {
        // Every other class disarms after one object; the select tool is pressed unless the text
        // tool is held down.
        ins = TkvlInsertion{};
        if (!Ctx.TextToolDown)
            call(Ctx.PressSelectTool);
    }

    if (auto *memo = dynamic_cast<TkvlCustomMemoView *>(obj)) {
        if (Ctx.Sample)
            Ctx.Sample->ApplySample(memo);
        if (d->Page()->Is<TkvlDataPage>())
            memo->Wysiwyg = false;
    }

    // The object ends up in exactly one place: the container that accepted it, or the designer's
    // list.
    if (!offerToContainer(*d, obj))
        d->Objects.push_back(obj);

    // The selection is replaced by the new object alone.
    d->SelectedObjects.assign(1, obj);
    kvlDesignerInsertObject(obj);

    if (auto *sub = dynamic_cast<TkvlSubreport *>(obj)) {
        TkvlReport *report = d->Report();
        TkvlReportPage *page = kvlCreateReportPage(report);
        if (auto *drawnOn = dynamic_cast<TkvlReportPage *>(d->Page()))
            copyPageLayout(*drawnOn, *page);
        sub->SetPage(page);
        d->SetModified(true);
        // The page tabs are rebuilt at the index of the last page.
        d->ReloadPages(lastPageIndex(report));
    } else {
        d->SetModified(true);
        // Dialog objects are not opened in an editor right after insertion.
        if (Ctx.EditAfterInsert && !isDialogObject(obj))
            OnEditObject(Ctx);
    }
    call(Ctx.BringWorkspaceToFront);
    return obj;
}

// Only the first selected object is edited. The result is false with no selection, with
// rfDontEdit, with no editor, or when the editor reports no change; only then is the report left
// unmodified.
bool OnEditObject(TkvlInsertContext &Ctx)
{
    TkvlCustomDesigner *d = Ctx.Designer;
    if (d->SelectedObjects.empty())
        return false;
    TkvlComponent *first = d->SelectedObjects.front();
    if (first->HasRestriction(rfDontEdit))
        return false;
    std::unique_ptr<TkvlComponentEditor> editor = kvlComponentEditors().GetComponentEditor(first, d, nullptr);
    if (!editor || !editor->HasEditor() || !editor->Edit())
        return false;
    d->SetModified(true);
    // Editing the page itself may change its size, so the workspace is told.
    if (first == d->Page())
        call(Ctx.PageDimensionsChanged);
    return true;
}

TkvlReportPage *kvlCreateReportPage(TkvlReport *Report)
{
    // A dot-matrix report gets the dot-matrix page class; either page gets a unique name and its
    // defaults.
    TkvlReportPage *page = Report->DotMatrixReport ? new TkvlDMPPage(Report) : new TkvlReportPage(Report);
    page->CreateUniqueName();
    page->SetDefaults();
    return page;
}

TkvlReportPage *kvlNewPage(TkvlCustomDesigner *Designer)
{
    Designer->Lock();
    TkvlReportPage *page = kvlCreateReportPage(Designer->Report());
    Designer->ReloadPages(lastPageIndex(Designer->Report()));
    Designer->SetModified(true);
    return page;
}

// Only objects taken from an ancestor report are reset; the result tells whether any was, and only
// then are the inspector and modified flag touched.
bool RevertInherited(TkvlCustomDesigner *Designer, bool WithChildren)
{
    bool any = false;
    for (TkvlComponent *c : Designer->SelectedObjects) {
        if (!c->GetIsAncestor())
            continue;
        // The flag stays on for the read as well: a read without it would first free the
        // object's own children, which the reset is not meant to touch.
        struct Flag {
            TkvlComponent *c;
            // The destructor clears the flag when the scope ends, also when saving or loading
            // raises.
            ~Flag() { c->AncestorOnlyStream = false; }
        } flag{c};
        c->AncestorOnlyStream = true;
        TMemoryStream m;
        c->SaveToStream(m, WithChildren);
        // Rewound so the read starts at what was just written.
        m.SetPosition(0);
        c->LoadFromStream(m);
        any = true;
    }
    if (any) {
        Designer->UpdateInspector();
        Designer->SetModified(true);
    }
    return any;
}
