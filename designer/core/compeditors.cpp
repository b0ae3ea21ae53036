/*
 * Builds the check-mark items of the context menus of report views, bands, pages and subreports,
 * and applies a chosen item back to the objects. GetMenuItems adds each item from a resource key
 * with a numeric tag and a check state read from the component; Execute later receives that tag
 * with the new state. View and memo commands go through forSelected, which changes every selected
 * object of the right kind that lacks rfDontModify, while band, page footer and subreport commands
 * change only the editor's own component. Edit methods open a dialog through the designer core's
 * dialog set and report whether something changed.
 */
#include "designer/core/compeditors.h"

#include "designer/core/designercore.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/eventcode.h"
#include "platform/gfx/picture.h"
#include "report/appearance/hyperlink.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlline.h"
#include "report/views/kvlpicture.h"
#include "report/views/picturecache.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Band kinds by their number in the band table.
enum : int {
    bnPageHeader = 2,
    bnPageFooter = 3,
    bnFooter = 5,
    bnGroupFooter = 13,
    bnColumnHeader = 15,
    bnColumnFooter = 16,
};

// Dialogs are reached only through a TkvlDesignerCore; any other designer gives null, and callers
// then skip the dialog.
TkvlDesignerDialogs *dialogs(TkvlCustomDesigner *Designer)
{
    auto *core = dynamic_cast<TkvlDesignerCore *>(Designer);
    return core ? &core->Dialogs() : nullptr;
}

// Looks up the menu text by resource key; Tag is the number Execute later receives to tell which
// item was picked.
void add(TkvlComponentEditor &E, const char *Key, int Tag, bool Checked)
{
    E.AddItem(kvlResources().Get(QString::fromLatin1(Key)), Tag, Checked);
}

// The tag -1 lies outside every switch in this file, so picking a separator changes nothing.
void separator(TkvlComponentEditor &E) { E.AddItem(QStringLiteral("-"), -1, false); }

// Whether objects of the dynamic type of C are of kind T. Out of the loop below: it runs once
// per class met, and its call would otherwise cost the loop its registers.
template <class T> [[gnu::noinline]] bool isKind(const TkvlComponent *C)
{
    // Class info is compared rather than the class word, so subclasses of T also count as T.
    return C->ClassType()->inheritsFrom(T::StaticClass());
}

// The first word of an object: its table of virtual functions, so that two objects with the same
// word are of the same class. Read as bytes it costs one load, where typeid costs two.
static_assert(std::is_polymorphic_v<TkvlComponent>);
const void *classWord(const TkvlComponent *C)
{
    const void *word;
    std::memcpy(&word, C, sizeof word);
    return word;
}

// Every selected object of kind T that may be changed gets Apply; true when there was one.
template <class T, class F> bool forSelected(TkvlCustomDesigner *Designer, F Apply)
{
    // Selections are mostly of one class: its kind is decided once. The last class found of
    // kind T and the last one found not to be are remembered by their word, so that a mixed
    // selection decides again only when it meets a third class. What is passed over is counted
    // off the common path, which then reads one memory line of the object (its class word and
    // restrictions lie together) before the store.
    size_t passed = 0;
    // Both start empty, so the first object's kind is decided through isKind. Example, T a memo
    // and the selection memo, memo, line: the first memo sets yes, the second takes the fast path,
    // the line sets no and passed becomes 1.
    const void *yes = nullptr, *no = nullptr;
#pragma GCC unroll 4
    for (TkvlComponent *c : Designer->SelectedObjects) {
        const void *type = classWord(c);
        if (type != yes) [[unlikely]] {
            if (type == no || !isKind<T>(c)) {
                no = type;
                ++passed;
                continue;
            }
            yes = type;
        }
        // Checked per object, not per class, so one locked object is skipped while the others of
        // its class still change.
        if (c->HasRestriction(rfDontModify)) [[unlikely]] {
            ++passed;
            continue;
        }
        Apply(*static_cast<T *>(c));
    }
    // True when Apply ran at least once: the example above gives 1 < 3. An empty selection gives 0
    // < 0, false.
    return passed < Designer->SelectedObjects.size();
}

// A check mark on every selected memo. The flag is part of the type, so that the loop stores
// at a fixed place of the object.
template <bool TkvlCustomMemoView::*Flag> bool setFlag(TkvlCustomDesigner *Designer, bool Value)
{
    return forSelected<TkvlCustomMemoView>(Designer, [Value](TkvlCustomMemoView &m) { m.*Flag = Value; });
}

// Unchecking either stretch item resets the mode to smDontStretch instead of picking the other
// mode.
TkvlStretchMode stretch(bool Checked, TkvlStretchMode Mode) { return Checked ? Mode : smDontStretch; }

} // namespace

// ---- views ------------------------------------------------------------------------------

void TkvlViewEditor::GetMenuItems()
{
    // When Component is not a view, no items are added.
    auto *v = rtl_cast<TkvlView>(Component);
    if (!v)
        return;
    // Tags 51 and 52 are two values of the one ShiftMode field, so at most one shows checked.
    add(*this, "mvShift", 51, v->ShiftMode == smAlways);
    add(*this, "mvShiftOver", 52, v->ShiftMode == smWhenOverlapped);
    add(*this, "mvVisible", 53, v->Visible());
    add(*this, "mvPrintable", 54, v->Printable());
}

bool TkvlViewEditor::Execute(int Tag, bool Checked)
{
    // Only tags 50 to 54 belong here; any other tag returns false and changes nothing, which lets
    // subclasses use lower numbers for their own items.
    if (Tag < 50 || Tag > 54)
        return false;
    std::unique_ptr<TkvlHyperlink> link;
    // Tag 50 edits Component's hyperlink in the dialog first; a cancel returns false before any
    // view is touched.
    if (Tag == 50) {
        auto *v = rtl_cast<TkvlView>(Component);
        TkvlDesignerDialogs *d = dialogs(Designer);
        if (!v || !d || !d->EditHyperlink(v))
            return false;
        // A copy of the edited link is kept outside the loop so that each selected view is given
        // the same link.
        link = std::make_unique<TkvlHyperlink>();
        link->Assign(v->Hyperlink());
    }
    return forSelected<TkvlView>(Designer, [&](TkvlView &v) {
        switch (Tag) {
        case 50: v.SetHyperlink(link.get()); break;
        // Unchecking either shift item sets smDontShift.
        case 51: v.ShiftMode = Checked ? smAlways : smDontShift; break;
        case 52: v.ShiftMode = Checked ? smWhenOverlapped : smDontShift; break;
        case 53: v.SetVisible(Checked); break;
        case 54: v.SetPrintable(Checked); break;
        }
    });
}

void TkvlCustomMemoEditor::GetMenuItems()
{
    auto *m = rtl_cast<TkvlCustomMemoView>(Component);
    if (!m)
        return;
    // Tag 50 is put in this menu but carried out by TkvlViewEditor::Execute; the base menu itself
    // offers only 51 to 54.
    add(*this, "mvFormat", 1, false);
    add(*this, "mvHyperlink", 50, false);
    add(*this, "mvClear", 2, false);
    separator(*this);
    add(*this, "mvAutoWidth", 3, m->AutoWidth);
    add(*this, "mvWWrap", 4, m->WordWrap);
    add(*this, "mvSuppress", 5, m->SuppressRepeated);
    add(*this, "mvHideZ", 6, m->HideZeros);
    add(*this, "mvExpr", 7, m->AllowExpressions);
    // The HTML item is left out for TkvlDMPMemoView.
    if (!rtl_cast<TkvlDMPMemoView>(m))
        add(*this, "mvHTML", 8, m->AllowHTMLTags);
    separator(*this);
    add(*this, "mvStretch", 40, m->StretchMode == smActualHeight);
    add(*this, "mvStretchToMax", 41, m->StretchMode == smMaxHeight);
    TkvlViewEditor::GetMenuItems();
}

bool TkvlCustomMemoEditor::Execute(int Tag, bool Checked)
{
    // The base runs first for every tag; since it returns false outside 50 to 54, viewResult
    // counts only for those tags.
    const bool viewResult = TkvlViewEditor::Execute(Tag, Checked);
    const bool own = (Tag >= 1 && Tag <= 8) || Tag == 40 || Tag == 41;
    if (!own)
        return viewResult;
    std::unique_ptr<TkvlFormatCollection> formats;
    // Tag 1 edits Component's formats in the dialog, and a copy of the result goes to each
    // selected memo; on cancel nothing is changed.
    if (Tag == 1) {
        auto *m = rtl_cast<TkvlCustomMemoView>(Component);
        TkvlDesignerDialogs *d = dialogs(Designer);
        if (!m || !d || !d->EditDisplayFormats(m))
            return viewResult;
        formats = std::make_unique<TkvlFormatCollection>();
        formats->Assign(m->Formats());
    }
    bool any;
    // Tags 3 to 8 each map to one setFlag instance; the range is already checked, so the default
    // case is tag 8.
    if (Tag >= 3 && Tag <= 8) {
        using M = TkvlCustomMemoView;
        switch (Tag) {
        case 3: any = setFlag<&M::AutoWidth>(Designer, Checked); break;
        case 4: any = setFlag<&M::WordWrap>(Designer, Checked); break;
        case 5: any = setFlag<&M::SuppressRepeated>(Designer, Checked); break;
        case 6: any = setFlag<&M::HideZeros>(Designer, Checked); break;
        case 7: any = setFlag<&M::AllowExpressions>(Designer, Checked); break;
        default: any = setFlag<&M::AllowHTMLTags>(Designer, Checked); break;
        }
    } else {
        any = forSelected<TkvlCustomMemoView>(Designer, [&](TkvlCustomMemoView &m) {
            switch (Tag) {
            case 1: m.Formats()->Assign(formats.get()); break;
            // Tag 2 empties the text of every selected memo that may be changed.
            case 2: m.Memo().Clear(); break;
            case 40: m.StretchMode = stretch(Checked, smActualHeight); break;
            case 41: m.StretchMode = stretch(Checked, smMaxHeight); break;
            }
        });
    }
    return viewResult || any;
}

bool TkvlMemoEditor::Edit()
{
    auto *m = rtl_cast<TkvlCustomMemoView>(Component);
    TkvlDesignerDialogs *d = dialogs(Designer);
    // False when the dialog cannot be reached or is cancelled; DataField then stays as it was.
    if (!m || !d || !d->EditMemo(m))
        return false;
    // Edited by hand, the object no longer stands for one data field.
    m->DataField.clear();
    return true;
}

bool TkvlSysMemoEditor::Edit()
{
    auto *m = rtl_cast<TkvlCustomMemoView>(Component);
    TkvlDesignerDialogs *d = dialogs(Designer);
    if (!m || !d)
        return false;
    // The dialog edits a local copy of the text, and the memo is set only on OK.
    QString text = m->Text();
    if (!d->EditSysMemo(text))
        return false;
    m->SetText(text);
    return true;
}

void TkvlLineEditor::GetMenuItems()
{
    auto *l = rtl_cast<TkvlCustomLineView>(Component);
    if (!l)
        return;
    // The Diagonal item is offered only for TkvlLineView, while tag 0 in Execute sets Diagonal on
    // each selected TkvlCustomLineView.
    if (rtl_cast<TkvlLineView>(l))
        add(*this, "lvDiagonal", 0, l->Diagonal);
    // For lines, the stretch item stands for smMaxHeight only.
    add(*this, "mvStretch", 1, l->StretchMode == smMaxHeight);
    TkvlViewEditor::GetMenuItems();
}

bool TkvlLineEditor::Execute(int Tag, bool Checked)
{
    const bool viewResult = TkvlViewEditor::Execute(Tag, Checked);
    // Tags 0 and 1 do not meet the base range 50 to 54, so at most one of the two handles any tag.
    if (Tag != 0 && Tag != 1)
        return viewResult;
    return forSelected<TkvlCustomLineView>(Designer, [&](TkvlCustomLineView &l) {
        if (Tag == 0)
            l.Diagonal = Checked;
        else
            l.StretchMode = stretch(Checked, smMaxHeight);
    }) || viewResult;
}

void TkvlPictureEditor::GetMenuItems()
{
    auto *p = rtl_cast<TkvlPictureView>(Component);
    if (!p)
        return;
    // Tags 0 to 3 are this editor's own; the separator then divides them from the view tags 51 to
    // 54.
    add(*this, "pvAutoSize", 0, p->AutoSize());
    add(*this, "mvStretch", 1, p->Stretched);
    add(*this, "pvCenter", 2, p->Center);
    add(*this, "pvAspect", 3, p->KeepAspectRatio);
    separator(*this);
    TkvlViewEditor::GetMenuItems();
}

bool TkvlPictureEditor::Execute(int Tag, bool Checked)
{
    const bool viewResult = TkvlViewEditor::Execute(Tag, Checked);
    // Anything outside 0 to 3 returns only what the base did.
    if (Tag < 0 || Tag > 3)
        return viewResult;
    return forSelected<TkvlPictureView>(Designer, [&](TkvlPictureView &p) {
        switch (Tag) {
        case 0: p.SetAutoSize(Checked); break;
        case 1: p.Stretched = Checked; break;
        case 2: p.Center = Checked; break;
        case 3: p.KeepAspectRatio = Checked; break;
        }
    }) || viewResult;
}

bool kvlEditPictureOf(TkvlCustomDesigner *Designer, TPersistent *Owner, TPicture *Picture)
{
    TkvlDesignerDialogs *d = dialogs(Designer);
    if (!Picture || !d)
        return false;
    // The dialog works on a copy, so a cancel leaves Picture as it was.
    TPicture copy;
    copy.Assign(Picture);
    if (!d->EditPicture(&copy))
        return false;
    Picture->Assign(&copy);
    // Undo and the preview read a view's picture from the cache: the new one must be there.
    auto *core = dynamic_cast<TkvlDesignerCore *>(Designer);
    // Owner need not be a picture view; the cache is updated only when it is one and the core has
    // a cache.
    if (auto *view = rtl_cast<TkvlPictureView>(Owner); view && core && core->PictureCache())
        core->PictureCache()->AddPicture(view);
    return true;
}

bool TkvlPictureEditor::Edit()
{
    auto *p = rtl_cast<TkvlPictureView>(Component);
    // Without a picture view no dialog is opened and false is returned.
    return p && kvlEditPictureOf(Designer, p, p->Picture());
}

// ---- bands ------------------------------------------------------------------------------

bool TkvlBandEditor::single() const { return Designer->SelectedObjects.size() <= 1; }

// Only the editor's own component is checked, since band commands change nothing else.
bool TkvlBandEditor::locked() const { return Component->HasRestriction(rfDontModify); }

void TkvlBandEditor::GetMenuItems()
{
    auto *b = rtl_cast<TkvlBand>(Component);
    // With more than one object selected no band items appear, as Execute would change Component
    // alone.
    if (!b || !single())
        return;
    // The band's number picks the items. Example: a horizontal page header (2) gets Stretch and
    // Print child only; split, keep child and start page are all excluded for it.
    const int n = b->BandNumber();
    if (!b->Vertical()) {
        add(*this, "mvStretch", 10, b->Stretched);
        if (n != bnPageHeader && n != bnPageFooter && n != bnColumnHeader && n != bnColumnFooter)
            add(*this, "bvSplit", 11, b->AllowSplit);
        if (n != bnPageHeader && n != bnColumnHeader)
            add(*this, "bvKeepChild", 12, b->KeepChild);
    }
    add(*this, "bvPrintChild", 13, b->PrintChildIfInvisible);
    if (n != bnPageHeader && n != bnPageFooter && n != bnFooter && n != bnGroupFooter && n != bnColumnHeader
        && n != bnColumnFooter)
        add(*this, "bvStartPage", 14, b->StartNewPage);
}

bool TkvlBandEditor::Execute(int Tag, bool Checked)
{
    auto *b = rtl_cast<TkvlBand>(Component);
    // Past this check the result is true whatever the tag, including tags only a subclass handles.
    if (!b || locked())
        return false;
    switch (Tag) {
    case 10: b->Stretched = Checked; break;
    case 11: b->AllowSplit = Checked; break;
    case 12: b->KeepChild = Checked; break;
    case 13: b->PrintChildIfInvisible = Checked; break;
    case 14: b->StartNewPage = Checked; break;
    }
    return true;
}

void TkvlDataBandEditor::GetMenuItems()
{
    // Band items 10 to 14 come first, then data band items 0 to 4; the ranges don't meet, so one
    // tag reaches at most one switch.
    TkvlBandEditor::GetMenuItems();
    auto *b = rtl_cast<TkvlDataBand>(Component);
    if (!b || !single())
        return;
    add(*this, "bvPrintIfEmpty", 0, b->PrintIfDetailEmpty);
    add(*this, "bvFooterAfterEach", 1, b->FooterAfterEach);
    if (!b->Vertical()) {
        add(*this, "bvKeepDetail", 2, b->KeepTogether);
        add(*this, "bvKeepFooter", 3, b->KeepFooter);
        add(*this, "bvKeepHeader", 4, b->KeepHeader);
    }
}

bool TkvlDataBandEditor::Execute(int Tag, bool Checked)
{
    // The base switch and this one each ignore the other's tags, so both can run for every tag.
    const bool result = TkvlBandEditor::Execute(Tag, Checked);
    auto *b = rtl_cast<TkvlDataBand>(Component);
    if (!b || locked())
        return result;
    switch (Tag) {
    case 0: b->PrintIfDetailEmpty = Checked; break;
    case 1: b->FooterAfterEach = Checked; break;
    case 2: b->KeepTogether = Checked; break;
    case 3: b->KeepFooter = Checked; break;
    case 4: b->KeepHeader = Checked; break;
    }
    return true;
}

bool TkvlDataBandEditor::Edit()
{
    auto *b = rtl_cast<TkvlDataBand>(Component);
    TkvlDesignerDialogs *d = dialogs(Designer);
    return b && d && d->EditDataBand(b);
}

void TkvlHeaderEditor::GetMenuItems()
{
    TkvlBandEditor::GetMenuItems();
    // The header adds one item, tag 0, after the band items.
    if (auto *b = rtl_cast<TkvlHeader>(Component); b && single())
        add(*this, "bvReprint", 0, b->ReprintOnNewPage);
}

bool TkvlHeaderEditor::Execute(int Tag, bool Checked)
{
    const bool result = TkvlBandEditor::Execute(Tag, Checked);
    auto *b = rtl_cast<TkvlHeader>(Component);
    if (!b || locked())
        return result;
    if (Tag == 0)
        b->ReprintOnNewPage = Checked;
    return true;
}

void TkvlPageHeaderEditor::GetMenuItems()
{
    TkvlBandEditor::GetMenuItems();
    // Page header tag 0 sets PrintOnFirstPage; it shares the number with the header's reprint
    // item, but each editor reads it its own way.
    if (auto *b = rtl_cast<TkvlPageHeader>(Component); b && single())
        add(*this, "bvOnFirst", 0, b->PrintOnFirstPage);
}

bool TkvlPageHeaderEditor::Execute(int Tag, bool Checked)
{
    const bool result = TkvlBandEditor::Execute(Tag, Checked);
    auto *b = rtl_cast<TkvlPageHeader>(Component);
    if (!b || locked())
        return result;
    if (Tag == 0)
        b->PrintOnFirstPage = Checked;
    return true;
}

void TkvlGroupHeaderEditor::GetMenuItems()
{
    TkvlBandEditor::GetMenuItems();
    auto *b = rtl_cast<TkvlGroupHeader>(Component);
    if (!b || !single())
        return;
    // Tags 0 to 3 follow the band items 10 to 14 in the menu.
    add(*this, "bvKeepGroup", 0, b->KeepTogether);
    add(*this, "bvReprint", 1, b->ReprintOnNewPage);
    add(*this, "bvDrillDown", 2, b->DrillDown);
    add(*this, "bvResetPageNo", 3, b->ResetPageNumbers);
}

bool TkvlGroupHeaderEditor::Execute(int Tag, bool Checked)
{
    const bool result = TkvlBandEditor::Execute(Tag, Checked);
    auto *b = rtl_cast<TkvlGroupHeader>(Component);
    if (!b || locked())
        return result;
    switch (Tag) {
    case 0: b->KeepTogether = Checked; break;
    case 1: b->ReprintOnNewPage = Checked; break;
    case 2: b->DrillDown = Checked; break;
    case 3:
        b->ResetPageNumbers = Checked;
        // Numbering from 1 again only makes sense on a page of its own.
        if (Checked)
            b->StartNewPage = true;
        break;
    }
    return true;
}

bool TkvlGroupHeaderEditor::Edit()
{
    auto *b = rtl_cast<TkvlGroupHeader>(Component);
    TkvlDesignerDialogs *d = dialogs(Designer);
    return b && d && d->EditGroup(b);
}

void TkvlColumnHeaderEditor::GetMenuItems()
{
    // Only the Stretch item, with the same tag 10 as the band menu, without calling the base menu.
    if (auto *b = rtl_cast<TkvlBand>(Component); b && single())
        add(*this, "mvStretch", 10, b->Stretched);
}

bool TkvlColumnHeaderEditor::Execute(int Tag, bool Checked)
{
    auto *b = rtl_cast<TkvlBand>(Component);
    if (!b || locked())
        return false;
    if (Tag == 10)
        b->Stretched = Checked;
    return true;
}

void TkvlPageFooterEditor::GetMenuItems()
{
    auto *b = rtl_cast<TkvlPageFooter>(Component);
    // Based directly on TkvlComponentEditor, so selection size and restriction are checked here
    // instead of through single() and locked().
    if (!b || Designer->SelectedObjects.size() > 1)
        return;
    add(*this, "bvOnFirst", 0, b->PrintOnFirstPage);
    add(*this, "bvOnLast", 1, b->PrintOnLastPage);
}

bool TkvlPageFooterEditor::Execute(int Tag, bool Checked)
{
    auto *b = rtl_cast<TkvlPageFooter>(Component);
    if (!b || b->HasRestriction(rfDontModify))
        return false;
    if (Tag == 0)
        b->PrintOnFirstPage = Checked;
    else if (Tag == 1)
        b->PrintOnLastPage = Checked;
    return true;
}

// ---- pages, dialog controls, subreports -------------------------------------------------

bool TkvlPageEditor::Edit()
{
    auto *page = rtl_cast<TkvlReportPage>(Component);
    auto *core = dynamic_cast<TkvlDesignerCore *>(Designer);
    // Subreport pages are refused here; TkvlSubreportEditor handles those.
    if (!page || page->IsSubReport() || !core)
        return false;
    // The dialog edits the designer's current page, not Component itself, in the units the core is
    // set to.
    auto *current = rtl_cast<TkvlReportPage>(core->Page());
    if (!current)
        return false;
    return core->Dialogs().EditPage(current, TkvlRulerUnits(core->Units()));
}

bool TkvlDialogControlEditor::Edit()
{
    // Controls without an OnClick property have no editor and Edit returns false.
    const rtl::PropInfo *click = Component->ClassType()->findProp(u"OnClick");
    if (!click)
        return false;
    // Opens the handler named in OnClick, offering the component name plus "OnClick" as a new
    // name, e.g. Button1OnClick; the callback writes the chosen name back into the property.
    return kvlOpenEventHandler(Designer, click->getStr(Component), Component->Name() + QStringLiteral("OnClick"),
                               click->type(), [&](const QString &Name) { click->setStr(Component, Name); });
}

void TkvlSubreportEditor::GetMenuItems()
{
    // The only item is tag 0, print on parent, which Execute refuses when the subreport is locked.
    if (auto *s = rtl_cast<TkvlSubreport>(Component))
        add(*this, "srParent", 0, s->PrintOnParent);
}

bool TkvlSubreportEditor::Execute(int Tag, bool Checked)
{
    auto *s = rtl_cast<TkvlSubreport>(Component);
    if (!s || s->HasRestriction(rfDontModify))
        return false;
    if (Tag == 0)
        s->PrintOnParent = Checked;
    return true;
}

bool TkvlSubreportEditor::Edit()
{
    auto *s = rtl_cast<TkvlSubreport>(Component);
    // A double-click moves the designer to the subreport's page; the result is false in every
    // case, as no property of the subreport changes.
    if (s && s->Page())
        Designer->SetPage(s->Page());
    return false;
}
