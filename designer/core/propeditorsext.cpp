/*
 * Holds the designer's extra property editors for report objects. Each class reports its inspector
 * attributes through GetAttributes, then does its work in one of these ways: it opens a designer
 * dialog in Edit, fills the drop-down list in GetValues through GetStrProc, converts between text
 * and the stored value in GetValue and SetValue, or paints samples in OnDrawItem and OnDrawLBItem.
 * The anonymous helpers reach the designer core, its dialogs and its unit setting by casting the
 * editor's designer, and each falls back to null or to pixels when the cast fails. The
 * record-source and data-field editors rewrite a single-field text object's text after each
 * change.
 */
#include "designer/core/propeditorsext.h"

#include "designer/core/compeditors.h"
#include "designer/core/designercore.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/eventcode.h"
#include "designer/core/codeutils.h"
#include "designer/core/settings.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/picture.h"
#include "platform/rtl/stringlist.h"
#include "report/appearance/fill.h"
#include "report/appearance/frame.h"
#include "report/core/kvlcomponent.h"
#include "report/data/kvldataset.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/printers/kvlprinters.h"
#include "report/resources/kvlresources.h"
#include "report/styles/kvlstyles.h"
#include "report/utils/numbers.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlshape.h"
#include "report/views/kvlview.h"

#include <memory>

namespace {

// Attribute masks that the GetAttributes methods below combine with |, one per inspector
// attribute, each made by paBit.
constexpr TkvlPropertyAttributes M = paBit(paMultiSelect);
constexpr TkvlPropertyAttributes VL = paBit(paValueList);
constexpr TkvlPropertyAttributes DLG = paBit(paDialog);
constexpr TkvlPropertyAttributes RO = paBit(paReadOnly);
constexpr TkvlPropertyAttributes OD = paBit(paOwnerDraw);
constexpr TkvlPropertyAttributes SP = paBit(paSubProperties);
// Colours for the sample drawing, given as plain RGB numbers.
constexpr TColor kBlack = 0, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Looks up the resource text stored under Key.
QString text(const char *Key) { return kvlResources().Get(QString::fromLatin1(Key)); }

// Used by SetValue when the typed text can't be mapped to a value; it throws EPropertyError with
// the prInvProp resource text.
[[noreturn]] void invalidValue() { throw EPropertyError(text("prInvProp")); }

// Null when the designer is null or is not a TkvlDesignerCore, because dynamic_cast on pointers
// yields null in both cases.
TkvlDesignerCore *coreOf(TkvlCustomDesigner *Designer) { return dynamic_cast<TkvlDesignerCore *>(Designer); }

TkvlDesignerDialogs *dialogs(TkvlCustomDesigner *Designer)
{
    // Null without a designer core, so each caller checks the result before it opens a dialog.
    TkvlDesignerCore *core = coreOf(Designer);
    return core ? &core->Dialogs() : nullptr;
}

// Sizes in pixels without a designer stay unconverted.
int unitsOf(TkvlCustomDesigner *Designer)
{
    const TkvlDesignerCore *core = coreOf(Designer);
    return core ? core->Units() : duPixels;
}

TkvlReport *reportOf(const TkvlPropertyEditor &E)
{
    // Report of the component that GetkvComponent returns, or null when there is none; the
    // record-source editor treats null as no report.
    const TkvlComponent *c = E.GetkvComponent();
    return c ? c->Report() : nullptr;
}

// A text object that shows one data field writes it as its text: [Source."Field"].
void rewriteDataField(TPersistent *First)
{
    auto *memo = rtl_cast<TkvlCustomMemoView>(First);
    // Does nothing unless First is a text object marked as a data field with a record source; e.g.
    // a source named Orders and DataField Total give the text [Orders."Total"].
    if (!memo || !memo->IsDataField() || !memo->DataSet())
        return;
    memo->SetText(QLatin1Char('[') + memo->DataSet()->UserName() + QStringLiteral(".\"") + memo->DataField +
                  QStringLiteral("\"]"));
}

// ---- drawing ----

QRect square(const QRect &Cell)
{
    // For a cell with top 0 and height 20 (bottom 19), the square runs from x left to left+15 and
    // from y 1 to 15.
    return QRect(QPoint(Cell.left(), Cell.top() + 1), QPoint(Cell.left() + Cell.height() - 5, Cell.bottom() - 4));
}

void brushSquare(TCanvas &Canvas, TBrushStyle Style, const QRect &Square)
{
    // The brush is saved and restored, so the caller's later drawing keeps its own fill rather
    // than the black pattern.
    const gfx::Brush saved = Canvas.brush();
    Canvas.brush().color = kBlack;
    Canvas.brush().style = Style;
    Canvas.fillRect(Square);
    Canvas.setBrush(saved);
}

// A frame-style sample 32 pixels long, drawn as two 1-pixel lines ending on row Middle; the
// double style has no pen of its own and shows two solid lines 2 pixels apart.
void styleSample(TCanvas &Canvas, int Style, int Left, int Middle)
{
    Canvas.pen().color = kBlack;
    Canvas.pen().width = 1;
    const bool doubled = Style == fsDouble;
    Canvas.pen().style = doubled ? psSolid : TPenStyle(Style);
    // Outside the double style the two lines are adjacent and form one 2-pixel-thick line; the
    // double style leaves a 1-pixel gap between them.
    const int above = doubled ? Middle - 2 : Middle - 1;
    Canvas.moveTo(Left, above);
    Canvas.lineTo(Left + 32, above);
    Canvas.moveTo(Left, Middle);
    Canvas.lineTo(Left + 32, Middle);
    // Resetting to solid stops later drawing on this canvas from inheriting a dashed pen.
    Canvas.pen().style = psSolid;
}

void sampleBox(TCanvas &Canvas, int L, int T, int R, int B)
{
    const gfx::Brush saved = Canvas.brush();
    Canvas.brush().color = kWhite;
    Canvas.brush().style = bsSolid;
    Canvas.pen().color = kGrey;
    Canvas.pen().style = psSolid;
    // White box with a grey outline behind the sample; the brush is restored, but the pen stays
    // grey.
    Canvas.rectangle(L, T, R, B);
    Canvas.setBrush(saved);
}

// Three polylines of the three points, each 1 pixel lower than the one before.
void checkMark(TCanvas &Canvas, int Left, int Top, const QPoint (&P)[3])
{
    // Screens denser than 96 pixels per inch get the mark 2 pixels further in.
    const int o = Canvas.ppiY() > 96 ? 2 : 0;
    Canvas.pen().color = kBlack;
    Canvas.pen().style = psSolid;
    for (int shift = 0; shift < 3; ++shift) {
        QPoint pts[3];
        for (int i = 0; i < 3; ++i)
            pts[i] = QPoint(Left + o + P[i].x(), Top + o + P[i].y() + shift);
        Canvas.polyline(pts, 3);
    }
}

} // namespace

// ---- pixels and units -------------------------------------------------------------------

double kvlPixelsToUnits(double Pixels, int Units, double Ratio)
{
    switch (Units) {
    // With 96 pixels to an inch and 2.54 cm to an inch, 96 pixels give 2.54 cm, 1 inch, or 10
    // characters at ratio 9.6; any other unit, pixels included, passes through unchanged.
    case duCM: return Pixels / 96 * 2.54;
    case duInches: return Pixels / 96;
    case duChars: return Pixels / Ratio;
    default: return Pixels;
    }
}

double kvlUnitsToPixels(double Value, int Units, double Ratio)
{
    switch (Units) {
    // Inverse of kvlPixelsToUnits: 2.54 cm gives 96 pixels, and 10 characters at ratio 9.6 give 96
    // pixels.
    case duCM: return Value * 96 / 2.54;
    case duInches: return Value * 96;
    case duChars: return Value * Ratio;
    default: return Value;
    }
}

// ---- dialog editors ---------------------------------------------------------------------

TkvlPropertyAttributes TkvlMemoProperty::GetAttributes() { return DLG | RO; }

bool TkvlMemoProperty::Edit()
{
    // Unlike the text object's double click, the data field stays.
    auto *memo = rtl_cast<TkvlCustomMemoView>(GetComponent());
    TkvlDesignerDialogs *d = dialogs(Designer());
    // False when the component is not a text object or there is no designer core; otherwise the
    // result is the dialog's.
    return memo && d && d->EditMemo(memo);
}

TkvlPropertyAttributes TkvlFrameProperty::GetAttributes() { return DLG | M | RO | SP; }

bool TkvlFrameProperty::Edit()
{
    auto *frame = rtl_cast<TkvlFrame>(GetObjValue());
    TkvlDesignerDialogs *d = dialogs(Designer());
    // The dialog edits the frame object held by the property in place; false without a frame or
    // dialogs.
    return frame && d && d->EditFrame(frame);
}

TkvlPropertyAttributes TkvlFillProperty::GetAttributes() { return DLG | M | RO | SP; }

bool TkvlFillProperty::Edit()
{
    auto *fill = rtl_cast<TkvlCustomFill>(GetObjValue());
    TkvlDesignerDialogs *d = dialogs(Designer());
    if (!fill || !d)
        return false;
    // EditFill's second argument is true only when the component is a shape view.
    const bool simple = rtl_cast<TkvlShapeView>(GetComponent()) != nullptr;
    // A null result makes Edit return false; otherwise the unique_ptr frees the edited fill when
    // Edit returns, after SetObjValue has used it.
    std::unique_ptr<TkvlCustomFill> edited(d->EditFill(fill, simple));
    if (!edited)
        return false;
    // A new kind of fill refreshes the inspector: once, after the last object.
    TkvlCustomDesigner *designer = Designer();
    if (designer)
        designer->DisableInspectorUpdate();
    // Updates are re-enabled on both the normal and the throwing path, so a failed assignment
    // can't leave the inspector's updates disabled.
    try {
        SetObjValue(edited.get());
    } catch (...) {
        if (designer)
            designer->EnableInspectorUpdate();
        throw;
    }
    if (designer)
        designer->EnableInspectorUpdate();
    return true;
}

TkvlPropertyAttributes TkvlPictureProperty::GetAttributes() { return DLG | RO; }

QString TkvlPictureProperty::GetValue()
{
    auto *picture = rtl_cast<TPicture>(GetObjValue());
    // A null or empty picture reads as not assigned.
    return text(picture && !picture->Empty() ? "prPict" : "prNotAssigned");
}

bool TkvlPictureProperty::Edit()
{
    return kvlEditPictureOf(Designer(), GetComponent(), rtl_cast<TPicture>(GetObjValue()));
}

TkvlPropertyAttributes TkvlBitmapProperty::GetAttributes() { return DLG | RO; }

QString TkvlBitmapProperty::GetValue() { return text("prPict"); }

bool TkvlBitmapProperty::Edit()
{
    auto *bitmap = dynamic_cast<TBitmap *>(GetObjValue());
    if (!bitmap)
        return false;
    // The bitmap is wrapped in a temporary picture so the shared picture editor can work on it; on
    // success the edited bitmap is assigned back over the property's bitmap.
    TPicture picture;
    picture.SetGraphic(bitmap);
    if (!kvlEditPictureOf(Designer(), GetComponent(), &picture))
        return false;
    *bitmap = *picture.Bitmap();
    return true;
}

TkvlPropertyAttributes TkvlStringsProperty::GetAttributes() { return DLG | RO; }

bool TkvlStringsProperty::Edit()
{
    TkvlDesignerDialogs *d = dialogs(Designer());
    if (!d)
        return false;
    // All lines are edited as one string and written back through the property info to
    // GetComponent().
    QString lines = GetStrValue();
    if (!d->EditStrings(lines))
        return false;
    GetPropInfo()->setStr(GetComponent(), lines);
    return true;
}

TkvlPropertyAttributes TkvlDisplayFormatProperty::GetAttributes() { return DLG | M | RO; }

QString TkvlDisplayFormatProperty::GetValue()
{
    // Shows the property's type name in parentheses rather than any format text.
    return QLatin1Char('(') + GetPropInfo()->typeName() + QLatin1Char(')');
}

bool TkvlDisplayFormatProperty::Edit()
{
    auto *memo = rtl_cast<TkvlCustomMemoView>(GetComponent());
    TkvlDesignerDialogs *d = dialogs(Designer());
    if (!memo || !d || !d->EditDisplayFormats(memo))
        return false;
    // The formats the dialog edited on the first text object are copied aside and then assigned to
    // each selected text object that lacks the rfDontModify restriction.
    TkvlFormatCollection formats;
    formats.Assign(memo->Formats());
    for (TkvlComponent *c : Designer()->SelectedObjects)
        if (auto *m = rtl_cast<TkvlCustomMemoView>(c); m && !m->HasRestriction(rfDontModify))
            m->Formats()->Assign(&formats);
    return true;
}

// ---- record sources and fields ----------------------------------------------------------

TkvlPropertyAttributes TkvlDataSetProperty::GetAttributes() { return VL | M; }

QString TkvlDataSetProperty::GetValue()
{
    auto *ds = rtl_cast<TkvlDataSet>(GetObjValue());
    TkvlReport *report = reportOf(*this);
    return ds && report ? report->GetAlias(ds) : text("prNotAssigned");
}

void TkvlDataSetProperty::GetValues()
{
    // After the base list, the report's record sources are offered, with the component itself
    // removed when it is a record source.
    TkvlPropertyEditor::GetValues();
    TkvlReport *report = reportOf(*this);
    if (!report)
        return;
    TStringList list;
    report->GetDataSetList(list);
    if (auto *self = rtl_cast<TkvlDataSet>(GetComponent()))
        if (const int i = list.IndexOf(self->UserName()); i >= 0)
            list.Delete(i);
    for (int i = 0; i < list.Count(); ++i)
        GetStrProc(list[i]);
}

void TkvlDataSetProperty::SetValue(const QString &Value)
{
    // Empty text clears the link.
    if (Value.isEmpty()) {
        SetObjValue(nullptr);
        return;
    }
    TkvlReport *report = reportOf(*this);
    TkvlDataSet *ds = report ? report->GetDataset(Value) : nullptr;
    // A record source reading from itself would loop when the report opens.
    if (!ds || ds == GetComponent())
        invalidValue();
    SetObjValue(ds);
    // Runs after the assignment, so the rewritten text names the new source.
    rewriteDataField(GetComponent());
}

TkvlPropertyAttributes TkvlDataFieldProperty::GetAttributes() { return VL | M; }

QString TkvlDataFieldProperty::GetValue() { return GetStrValue(); }

void TkvlDataFieldProperty::GetValues()
{
    TkvlPropertyEditor::GetValues();
    // Fields come from the record source of the component when the component is a view; otherwise
    // the list stays as the base left it.
    auto *view = rtl_cast<TkvlView>(GetComponent());
    if (!view || !view->DataSet())
        return;
    TStringList fields;
    view->DataSet()->GetFieldList(fields);
    for (int i = 0; i < fields.Count(); ++i)
        GetStrProc(fields[i]);
}

void TkvlDataFieldProperty::SetValue(const QString &Value)
{
    // The field is stored first because rewriteDataField reads DataField.
    SetStrValue(Value);
    rewriteDataField(GetComponent());
}

// ---- positions, sizes and paper ---------------------------------------------------------

TkvlPropertyAttributes TkvlLocSizeXProperty::GetAttributes() { return M; }

QString TkvlLocSizeXProperty::GetValue()
{
    // E.g. 192 pixels read 5.08 in centimetres, 2 in inches, and 20 in characters at ratio 9.6.
    return kvlFloatToStr(kvlPixelsToUnits(GetFloatValue(), unitsOf(Designer()), FRatio));
}

void TkvlLocSizeXProperty::SetValue(const QString &Value)
{
    // Typed text goes back to pixels, so 1 typed in inches stores 96.
    SetFloatValue(kvlUnitsToPixels(kvlStrToFloat(Value), unitsOf(Designer()), FRatio));
}

TkvlPropertyAttributes TkvlPaperXProperty::GetAttributes() { return M; }

namespace {

// 25.4 mm give 2.54 cm, 1 inch or 96 pixels; characters divide those pixels by Ratio, so 25.4 mm
// at 9.6 read 10.
double mmToUnits(double Mm, int Units, double Ratio)
{
    switch (Units) {
    case duCM: return Mm / 10;
    case duInches: return Mm / 25.4;
    case duPixels: return Mm * 96 / 25.4;
    case duChars: return Mm * 96 / 25.4 / Ratio;
    default: return Mm;
    }
}

// Inverse of mmToUnits: 1 inch stores 25.4 mm, and 96 pixels store 25.4 mm.
double unitsToMm(double Value, int Units, double Ratio)
{
    switch (Units) {
    case duCM: return Value * 10;
    case duInches: return Value * 25.4;
    case duPixels: return Value * 25.4 / 96;
    case duChars: return Value * 25.4 / 96 * Ratio;
    default: return Value;
    }
}

} // namespace

QString TkvlPaperXProperty::GetValue()
{
    return kvlFloatToStr(mmToUnits(GetFloatValue(), unitsOf(Designer()), FRatio));
}

void TkvlPaperXProperty::SetValue(const QString &Value)
{
    SetFloatValue(unitsToMm(kvlStrToFloat(Value), unitsOf(Designer()), FRatio));
}

// ---- script events ----------------------------------------------------------------------

TkvlPropertyAttributes TkvlEventProperty::GetAttributes() { return VL | M; }

void TkvlEventProperty::GetValues()
{
    TkvlPropertyEditor::GetValues();
    TkvlCustomDesigner *d = Designer();
    if (!d || !d->Report())
        return;
    // The script is split into lines so kvlGetEventHandlersList can list handlers for the report's
    // script language and this property's type.
    TStringList code(d->GetCode().split(QLatin1Char('\n')));
    TStringList handlers;
    kvlGetEventHandlersList(code, d->Report()->ScriptLanguage, GetPropInfo()->type(), handlers);
    for (int i = 0; i < handlers.Count(); ++i)
        GetStrProc(handlers[i]);
}

bool TkvlEventProperty::Edit()
{
    TkvlDesignerCore *core = coreOf(Designer());
    // Nothing opens without a designer core or when CheckOp with drDontEditReportScript fails.
    if (!core || !core->CheckOp(drDontEditReportScript))
        return false;
    TkvlComponent *first = GetkvComponent();
    if (!first)
        return false;
    // The handler name joins the component name and the property name, e.g. Memo1 and OnClick give
    // Memo1OnClick; an inherited component gets _inherited appended.
    QString name = first->Name() + GetName();
    if (first->GetIsAncestor())
        name += QStringLiteral("_inherited");
    // The callback writes the handler name passed back by kvlOpenEventHandler into the property.
    return kvlOpenEventHandler(core, GetStrValue(), name, GetPropInfo()->type(),
                               [this](const QString &Name) { SetStrValue(Name); });
}

// ---- owner-drawn lists ------------------------------------------------------------------

TkvlPropertyAttributes TkvlBrushProperty::GetAttributes() { return VL | M | OD; }

void TkvlBrushProperty::OnDrawItem(TCanvas &Canvas, const QRect &Rect)
{
    TkvlPropertyEditor::OnDrawItem(Canvas, Rect);
    // Draws the current brush style as a black pattern square over the cell the base has drawn.
    brushSquare(Canvas, TBrushStyle(GetOrdValue()), square(Rect));
}

void TkvlBrushProperty::OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool Selected)
{
    TkvlPropertyEditor::OnDrawLBItem(Canvas, Index, Rect, Selected);
    const int side = Rect.height() - 4;
    // Each row shows the brush style whose ordinal equals the row index, in a square inset 2
    // pixels.
    brushSquare(Canvas, TBrushStyle(Index), QRect(Rect.left() + 2, Rect.top() + 2, side, side));
}

TkvlPropertyAttributes TkvlFrameStyleProperty::GetAttributes() { return VL | M | OD; }

void TkvlFrameStyleProperty::OnDrawItem(TCanvas &Canvas, const QRect &Rect)
{
    // The text starts 38 pixels in, to the right of the 34-pixel sample box.
    Canvas.textOut(Rect.left() + 38, Rect.top(), GetValue());
    sampleBox(Canvas, Rect.left(), Rect.top() + 1, Rect.left() + 34, Rect.bottom() - 4);
    // Starting 1 pixel in keeps the 32-pixel sample inside the box.
    styleSample(Canvas, int(GetOrdValue()), Rect.left() + 1, (Rect.top() + Rect.bottom()) / 2);
}

void TkvlFrameStyleProperty::OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool)
{
    Canvas.fillRect(Rect);
    // Row text is drawn only for indexes inside Values(), while the sample is drawn for any index.
    if (Index >= 0 && Index < Values().size())
        Canvas.textOut(Rect.left() + 40, Rect.top() + 1, Values()[Index]);
    sampleBox(Canvas, Rect.left() + 2, Rect.top() + 2, Rect.left() + 36, Rect.bottom() - 2);
    // The row index is taken as the frame style's ordinal.
    styleSample(Canvas, Index, Rect.left() + 3, (Rect.top() + Rect.bottom()) / 2);
}

TkvlPropertyAttributes TkvlBooleanProperty::GetAttributes() { return VL | M | OD; }

void TkvlBooleanProperty::OnDrawItem(TCanvas &Canvas, const QRect &Rect)
{
    TkvlPropertyEditor::OnDrawItem(Canvas, Rect);
    const QRect box = square(Rect);
    const gfx::Brush saved = Canvas.brush();
    Canvas.brush().style = bsClear;
    // The clear brush leaves only the box outline over the base's background.
    Canvas.rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    Canvas.setBrush(saved);
    // Any non-zero ordinal counts as true and gets the check mark.
    if (GetOrdValue() != 0)
        checkMark(Canvas, Rect.left(), Rect.top(), {QPoint(2, 5), QPoint(4, 7), QPoint(9, 2)});
}

void TkvlBooleanProperty::OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool Selected)
{
    TkvlPropertyEditor::OnDrawLBItem(Canvas, Index, Rect, Selected);
    const int side = Rect.height() - 4;
    const gfx::Brush saved = Canvas.brush();
    Canvas.brush().color = clWindow;
    Canvas.brush().style = bsSolid;
    Canvas.pen().color = kBlack;
    Canvas.rectangle(Rect.left() + 2, Rect.top() + 2, Rect.left() + 2 + side, Rect.top() + 2 + side);
    Canvas.setBrush(saved);
    // Only row 1 gets the check mark; any other row shows an empty box.
    if (Index == 1)
        checkMark(Canvas, Rect.left(), Rect.top(), {QPoint(5, 6), QPoint(7, 8), QPoint(12, 3)});
}

// ---- printers, papers, styles -----------------------------------------------------------

TkvlPropertyAttributes TkvlPrinterProperty::GetAttributes() { return VL; }

void TkvlPrinterProperty::GetValues()
{
    TkvlPropertyEditor::GetValues();
    // The default entry comes first, followed by the name of each printer that kvlPrinters lists.
    GetStrProc(text("prDefault"));
    for (const QString &name : kvlPrinters().Printers())
        GetStrProc(name);
}

TkvlPropertyAttributes TkvlPaperProperty::GetAttributes() { return VL; }

namespace {

// A paper as the inspector shows it: by its name, or by its number where the printer gives it
// none (the virtual printer's table has no names), so that no two entries read alike.
QString paperText(const print::NumberedName &Paper)
{
    return Paper.name.isEmpty() ? QString::number(Paper.number) : Paper.name;
}

} // namespace

QString TkvlPaperProperty::GetValue()
{
    const TkvlCustomPrinter *printer = kvlPrinters().GetCurrentPrinter();
    if (!printer)
        return TkvlIntegerProperty::GetValue();
    // The stored paper number is looked up in the current printer; an unknown number falls back to
    // the custom paper, and if that is missing too, to the plain number.
    int i = printer->PaperIndex(int(GetOrdValue()));
    if (i < 0)
        i = printer->PaperIndex(kvlCustomPaper);
    return i < 0 ? TkvlIntegerProperty::GetValue() : paperText(printer->Papers()[i]);
}

void TkvlPaperProperty::GetValues()
{
    TkvlPropertyEditor::GetValues();
    // Without a current printer, the list stays as the base left it.
    if (const TkvlCustomPrinter *printer = kvlPrinters().GetCurrentPrinter())
        for (const auto &paper : printer->Papers())
            GetStrProc(paperText(paper));
}

void TkvlPaperProperty::SetValue(const QString &Value)
{
    const TkvlCustomPrinter *printer = kvlPrinters().GetCurrentPrinter();
    // Without a printer there is no paper list to match the text against.
    if (!printer)
        invalidValue();
    // A text the printer does not list must not silently become its first paper.
    for (const auto &paper : printer->Papers())
        if (paperText(paper).compare(Value.trimmed(), Qt::CaseInsensitive) == 0) {
            // The match ignores case and the spaces around the typed text; the paper's number is
            // stored, not its index.
            SetOrdValue(paper.number);
            return;
        }
    invalidValue();
}

TkvlPropertyAttributes TkvlStyleProperty::GetAttributes() { return VL | M; }

void TkvlStyleProperty::GetValues()
{
    TkvlPropertyEditor::GetValues();
    TkvlCustomDesigner *d = Designer();
    if (!d || !d->Report())
        return;
    QStringList names;
    // Names of the report's styles; nothing is added without a designer or a report.
    d->Report()->Styles().GetList(names);
    for (const QString &n : names)
        GetStrProc(n);
}
