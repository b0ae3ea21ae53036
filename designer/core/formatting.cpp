/*
 * Applies one formatting action from the designer's toolbars to every selected object that may be
 * modified. kvlApplyFormat parses any number in the action first, hands each object to applyOne,
 * which dispatches on the tag to font, memo, frame, fill or dot-matrix changes, and then drops the
 * named style of memos for the tags clearsStyle lists. The last memo formatted becomes the sample,
 * and the result counts the objects and reports a cleared style or a dialog page's colour.
 * kvlSnapToGrid rounds an object's position and size to grid steps.
 */
#include "designer/core/formatting.h"

#include "designer/core/sampleformat.h"
#include "platform/gfx/tfont.h"
#include "platform/rtl/format.h"
#include "platform/rtl/reflect/classinfo.h"
#include "platform/rtl/variant.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "report/utils/numbers.h"
#include "report/views/kvlview.h"

#include <cmath>

namespace {

// The frame a frame action works on: a view's, or a report page's own.
TkvlFrame *frameOf(TkvlComponent *C)
{
    if (auto *v = rtl_cast<TkvlView>(C))
        return v->Frame();
    if (auto *p = rtl_cast<TkvlReportPage>(C))
        return p->Frame();
    return nullptr;
}

// Only the four side tags reach this from applyOne; any other tag would yield the right side's
// bit.
TkvlFrameTyp sideBit(TkvlFormatTag Tag)
{
    switch (Tag) {
    case tgFrameTop: return kvlFrameBit(ftTop);
    case tgFrameBottom: return kvlFrameBit(ftBottom);
    case tgFrameLeft: return kvlFrameBit(ftLeft);
    default: return kvlFrameBit(ftRight);
    }
}

TFontStyles fontBit(TkvlFormatTag Tag)
{
    // Called only for bold, italic and underline, so any other tag maps to underline.
    return Tag == tgBold ? FontStyleBit(fsBold) : Tag == tgItalic ? FontStyleBit(fsItalic) : FontStyleBit(fsUnderline);
}

// Tags after which a memo no longer follows its named style.
bool clearsStyle(TkvlFormatTag Tag)
{
    // Relies on the order of the tag enumeration: every tag up to tgFontColor, the frame tags from
    // tgFrameTop to tgFrameWidth, and the two edit tags.
    return Tag <= tgFontColor || (Tag >= tgFrameTop && Tag <= tgFrameWidth) || Tag == tgFrameEdit || Tag == tgFillEdit;
}

bool isDialogControl(const TkvlComponent *C)
{
    // The class is looked up by name once, on the first call; when it is not found every object
    // counts as a non-control.
    static const rtl::ClassInfo *const control = rtl::FindClass(u"TkvlDialogControl");
    return control && C->ClassType()->inheritsFrom(control);
}

// A dot-matrix memo, line or page takes or loses one print style.
void applyDMPStyle(TkvlComponent *C, TkvlFormatTag Tag, bool Add)
{
    // The tag's offset from tgDMPFirst picks the style, so tgDMPFirst + 2 adds or removes the bit
    // of style 2.
    const TkvlDMPFontStyles bit = kvlBit(TkvlDMPFontStyle(Tag - tgDMPFirst));
    const auto apply = [&](auto *Object) {
        if (Object)
            Object->SetFontStyle(Add ? Object->FontStyle() | bit : Object->FontStyle() & ~bit);
        return Object != nullptr;
    };
    // The || chain stops at the first kind the object is; an object of none of the three stays as
    // it is.
    apply(rtl_cast<TkvlDMPMemoView>(C)) || apply(rtl_cast<TkvlDMPLineView>(C)) || apply(rtl_cast<TkvlDMPPage>(C));
}

void applyFillColor(TkvlComponent *C, TColor Color, TkvlFormatResult &R)
{
    if (auto *v = rtl_cast<TkvlView>(C)) {
        v->SetFillType(ftBrush);
        v->SetColor(Color);
    } else if (auto *rp = rtl_cast<TkvlReportPage>(C)) {
        rp->SetColor(Color);
    } else if (auto *dp = rtl_cast<TkvlDialogPage>(C)) {
        dp->SetColor(Color);
        // Only a dialog page sets this flag, which reaches the caller through the result.
        R.DialogColor = true;
    } else if (isDialogControl(C)) {
        // Dialog controls are widgets: their colour is reached through the published property.
        if (const rtl::PropInfo *p = C->ClassType()->findProp(u"Color"))
            p->setValue(C, Variant(int(Color)));
    }
}

// One object; a kind the action does not apply to stays as it is (yet counts as changed, as
// every unrestricted selected object does).
void applyOne(TkvlComponent *C, const TkvlFormatAction &A, int FontSize, double FrameWidth, TkvlFormatResult &R)
{
    auto *memo = rtl_cast<TkvlCustomMemoView>(C);
    auto *view = rtl_cast<TkvlView>(C);
    TkvlFrame *frame = frameOf(C);
    TFont *font = C->Font();
    switch (A.Tag) {
    case tgFontName: font->SetName(A.Text); break;
    case tgFontSize: font->SetSize(FontSize); break;
    case tgBold:
    case tgItalic:
    case tgUnderline:
        font->SetStyle(A.Down ? font->Style() | fontBit(A.Tag) : font->Style() & ~fontBit(A.Tag));
        break;
    case tgFontColor: font->SetColor(A.Color); break;
    case tgFont:
        if (A.Font)
            C->SetFont(const_cast<TFont *>(A.Font));
        break;
    case tgHAlign:
        if (memo)
            memo->HAlign = A.HAlign;
        break;
    case tgVAlign:
        if (memo)
            memo->VAlign = A.VAlign;
        break;
    case tgRotation:
        if (memo)
            memo->SetRotation(A.Rotation);
        break;
    case tgStyle:
        if (memo)
            memo->SetStyle(A.Text);
        break;
    case tgFrameTop:
    case tgFrameBottom:
    case tgFrameLeft:
    case tgFrameRight:
        if (frame)
            frame->SetTyp(A.Down ? frame->Typ() | sideBit(A.Tag) : frame->Typ() & ~sideBit(A.Tag));
        break;
    case tgFrameAll:
    case tgFrameNo:
        if (frame)
            frame->SetTyp(A.Tag == tgFrameAll ? kvlFrameAll : 0);
        break;
    case tgFrameColor:
        if (frame)
            frame->SetColor(A.Color);
        break;
    case tgFrameStyle:
        if (frame)
            frame->SetStyle(A.LineStyle);
        break;
    case tgFrameWidth:
        if (frame)
            frame->SetWidth(FrameWidth);
        break;
    case tgFrameEdit:
        if (frame && A.Frame)
            frame->Assign(const_cast<TkvlFrame *>(A.Frame));
        break;
    case tgFillColor: applyFillColor(C, A.Color, R); break;
    case tgFillEdit:
        if (view && A.Fill)
            view->SetFill(const_cast<TkvlCustomFill *>(A.Fill));
        break;
    case tgSetToGrid: kvlSnapToGrid(C, A.GridX, A.GridY); break;
    // Highlight changes nothing per object here, yet each object still counts as changed.
    case tgHighlight: break;
    default:
        // A tag without its own case acts only inside the dot-matrix range; any other changes
        // nothing.
        if (A.Tag >= tgDMPFirst && A.Tag <= tgDMPLast)
            applyDMPStyle(C, A.Tag, A.Down);
        break;
    }
}

} // namespace

TkvlFormatResult kvlApplyFormat(std::span<TkvlComponent *const> Selected, const TkvlFormatAction &Action,
                                TSampleFormat *Sample)
{
    TkvlFormatResult r;
    // Read the numbers first: a bad one raises before anything changed.
    int fontSize = 0;
    double frameWidth = 0;
    if (Action.Tag == tgFontSize)
        fontSize = rtl::StrToInt(Action.Text.trimmed());
    if (Action.Tag == tgFrameWidth)
        frameWidth = kvlStrToFloat(Action.Text);
    const bool clear = clearsStyle(Action.Tag);
    // Each formatted memo becomes the sample in turn: only the last one stays.
    const TkvlCustomMemoView *lastMemo = nullptr;
    for (TkvlComponent *c : Selected) {
        // Null and modify-restricted objects are skipped and not counted in Changed, nor can they
        // become the sample.
        if (!c || c->HasRestriction(rfDontModify))
            continue;
        applyOne(c, Action, fontSize, frameWidth, r);
        if (auto *memo = rtl_cast<TkvlCustomMemoView>(c)) {
            // StyleCleared is set for every memo a clearing tag reaches, even one that had no
            // style to drop.
            if (clear) {
                if (!memo->Style().isEmpty())
                    memo->SetStyle(QString());
                r.StyleCleared = true;
            }
            lastMemo = memo;
        }
        ++r.Changed;
    }
    // With no memo among the changed objects the sample is left as it was.
    if (Sample && lastMemo)
        Sample->SetAsSample(lastMemo);
    return r;
}

void kvlSnapToGrid(TkvlComponent *Object, double GX, double GY)
{
    // Non-positive steps leave the object unchanged, which also keeps the divisions below away
    // from zero.
    if (!Object || GX <= 0 || GY <= 0)
        return;
    // nearbyint follows the current rounding mode, nearest step under the default one: with a step
    // of 0.5, a left of 1.3 becomes 1.5.
    const auto snap = [](double v, double step) { return step * std::nearbyint(v / step); };
    Object->SetLeft(snap(Object->Left(), GX));
    Object->SetTop(snap(Object->Top(), GY));
    Object->SetWidth(snap(Object->Width(), GX));
    Object->SetHeight(snap(Object->Height(), GY));
    // A size rounded to 0 becomes one step, so a 0.2-wide object on a 0.5 grid ends 0.5 wide
    // instead of vanishing.
    if (Object->Width() == 0)
        Object->SetWidth(GX);
    if (Object->Height() == 0)
        Object->SetHeight(GY);
}
