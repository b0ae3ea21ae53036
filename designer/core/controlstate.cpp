/*
 * Works out, without touching any widget, what the designer window's tool bars, object palette,
 * position fields and status bar show, and which command a window key reaches. UpdateControls
 * starts from a table with every command enabled, visible and up, then switches commands off by
 * the page kind, the restriction bits and the class of the first selected object. When exactly one
 * object is selected, fillSingle presses buttons and fills the font, style and frame texts from
 * that object. The palette, position, colour and key helpers are standalone: each reads only its
 * arguments and returns plain values for the window to apply.
 */
#include "designer/core/controlstate.h"

#include "platform/gfx/tfont.h"
#include "platform/rtl/format.h"
#include "report/bands/kvlband.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/styles/kvlstyles.h"
#include "report/views/kvlline.h"
#include "report/views/kvlshape.h"
#include "report/views/kvlview.h"

#include <array>
#include <cmath>

namespace {
// Null-safe: a null pointer is never any class, so callers may pass the first selected object of
// an empty selection.
template <class T> bool isA(const TPersistent *p) { return p && p->Is<T>(); }
// The registry's class test: cheaper than a dynamic_cast across libraries.
template <class T> T *asA(TPersistent *p) { return isA<T>(p) ? static_cast<T *>(p) : nullptr; }
} // namespace

// Value-initialised from TkvlCommandState's member defaults, so each entry is enabled, visible and
// not pressed.
const std::array<TkvlCommandState, cmCount> kvlDefaultCommands{};

TkvlPageKind kvlPageKind(const TkvlPage *Page)
{
    if (!Page)
        return pkNone;
    // The first test that matches decides, so a page that answers to both TkvlDMPPage and
    // TkvlReportPage counts as DMP; any page that is none of the three tested classes is a dialog
    // page.
    if (isA<TkvlDMPPage>(Page))
        return pkDMP;
    if (isA<TkvlReportPage>(Page))
        return pkReport;
    if (isA<TkvlDataPage>(Page))
        return pkData;
    return pkDialog;
}

namespace {

// A restriction bit that is set forbids the action, so the command is allowed only while its bit
// is clear.
bool allows(const TkvlControlInput &In, TkvlDesignerRestriction r) { return (In.Restrictions & kvlBit(r)) == 0; }

// The frame the tool bar shows for an object: a view's own or a report page's.
TkvlFrame *frameOf(TkvlComponent *C)
{
    if (auto *v = asA<TkvlView>(C))
        return v->Frame();
    if (auto *p = asA<TkvlReportPage>(C))
        return p->Frame();
    return nullptr;
}

// The bits that tick the dot-matrix style menu; objects without such a style give 0, so nothing is
// ticked.
uint16_t dmpStyleOf(TkvlComponent *C)
{
    if (auto *m = asA<TkvlDMPMemoView>(C))
        return m->FontStyle();
    if (auto *l = asA<TkvlDMPLineView>(C))
        return l->FontStyle();
    if (auto *p = asA<TkvlDMPPage>(C))
        return p->FontStyle();
    return 0;
}

// The published properties the tool bars care about, looked up once per class.
struct Published {
    bool Font = false, Frame = false, Color = false, Fill = false;
};
// The four keys are built once and reused on every call; with a null class, that is an empty
// selection, every flag stays false.
Published publishedBy(const rtl::ClassInfo *cls)
{
    static const rtl::PropKey font(QStringLiteral("Font")), frame(QStringLiteral("Frame")),
        color(QStringLiteral("Color")), fill(QStringLiteral("Fill"));
    Published p;
    if (cls) {
        p.Font = cls->findProp(font) != nullptr;
        p.Frame = cls->findProp(frame) != nullptr;
        p.Color = cls->findProp(color) != nullptr;
        p.Fill = cls->findProp(fill) != nullptr;
    }
    return p;
}

// The digits of 0 .. 127, constant data that texts of a font size or a frame width point
// into: a selection change then neither allocates nor counts references for them.
struct SmallNumbers {
    char16_t digits[128][3] = {};
    uint8_t length[128] = {};
    // constexpr, so the table is complete at compile time. For example 42 gives length 2 and
    // digits '4' then '2'; 7 gives length 1 and the single digit '7'.
    constexpr SmallNumbers()
    {
        for (int i = 0; i < 128; ++i) {
            int n = i, len = i >= 100 ? 3 : i >= 10 ? 2 : 1;
            length[i] = uint8_t(len);
            for (int k = len - 1; k >= 0; --k, n /= 10)
                digits[i][k] = char16_t(u'0' + n % 10);
        }
    }
};
// Must outlive every string numberText returns, because fromRawData does not copy the digits; a
// constexpr object at namespace scope does.
constexpr SmallNumbers smallNumbers;

QString numberText(int n)
{
    // Sizes from 0 to 127 come from the table; negative values and values of 128 or more are
    // formatted normally.
    if (n >= 0 && n < 128)
        return QString::fromRawData(reinterpret_cast<const QChar *>(smallNumbers.digits[n]), smallNumbers.length[n]);
    return QString::number(n);
}

// A frame width as FloatToStr writes it; whole widths, the usual ones, without its digit work.
QString widthText(double w)
{
    // Whole, non-negative widths below 1e9 fit an int and print the same as FloatToStr, for
    // example 2.0 gives "2". Fractions such as 0.5, and -0.0 (excluded by signbit), go through
    // FloatToStr.
    if (w == std::trunc(w) && std::abs(w) < 1e9 && !std::signbit(w))
        return numberText(int(w));
    return rtl::FloatToStr(w);
}

// Runs only for a single selection, after UpdateControls has set the enabled flags, because press
// reads them; calling it earlier would press buttons that are later disabled.
void fillSingle(TkvlControlState &S, TkvlComponent *first)
{
    // Only enabled buttons show pressed: fillSingle runs once they are known.
    auto press = [&S](TkvlCommand c, bool down) { S[c].Down = down && S[c].Enabled; };
    if (TFont *f = first->Font()) {
        S.FontName = f->Name();
        S.FontSize = numberText(f->Size());
        // Each font style is one bit of Style(), so several of Bold, Italic and Underline can be
        // down at once.
        press(cmBold, f->Style() & (1u << fsBold));
        press(cmItalic, f->Style() & (1u << fsItalic));
        press(cmUnderline, f->Style() & (1u << fsUnderline));
    }
    // Exactly one of the four horizontal and one of the three vertical alignment buttons ends up
    // down, provided that button is enabled.
    if (auto *m = asA<TkvlCustomMemoView>(first)) {
        press(cmTextLeft, m->HAlign == haLeft);
        press(cmTextCenter, m->HAlign == haCenter);
        press(cmTextRight, m->HAlign == haRight);
        press(cmTextBlock, m->HAlign == haBlock);
        press(cmTextTop, m->VAlign == vaTop);
        press(cmTextMiddle, m->VAlign == vaCenter);
        press(cmTextBottom, m->VAlign == vaBottom);
        // Dot-matrix memos have no style, so SetStyle stays false for them and the style list
        // keeps what it shows.
        if (!isA<TkvlDMPMemoView>(m)) {
            S.SetStyle = true;
            S.StyleName = m->Style();  // empty: the list's first entry, "no style"
        }
    }
    if (TkvlFrame *fr = frameOf(first)) {
        press(cmFrameLeft, fr->Has(ftLeft));
        press(cmFrameRight, fr->Has(ftRight));
        press(cmFrameTop, fr->Has(ftTop));
        press(cmFrameBottom, fr->Has(ftBottom));
        // Only a view or a report page has a frame; for any other object FrameWidth stays empty.
        S.FrameWidth = widthText(fr->Width());
    }
}

} // namespace

// Only disables or hides: every command starts enabled, visible and up from kvlDefaultCommands,
// and each set call below writes just the Enabled flag of the commands it lists.
TkvlControlState UpdateControls(const TkvlControlInput &In)
{
    TkvlControlState S;
    const int count = int(In.Selected.size());
    TkvlComponent *first = count ? In.Selected[0] : nullptr;
    // Everything that depends on the object's class is keyed to the first selected object alone.
    // With several objects selected, the several flag turns most groups back on regardless of what
    // the first object is.
    const Published pub = publishedBy(first ? first->ClassType() : nullptr);
    const bool page = In.PageKind != pkNone;
    const bool dmpPage = In.PageKind == pkDMP;
    const bool memoOnPage = page && isA<TkvlCustomMemoView>(first);
    const bool firstIsPage = isA<TkvlPage>(first);
    const bool firstIsReport = isA<TkvlReport>(first);
    const bool several = count > 1;

    auto set = [&S](std::initializer_list<TkvlCommand> cs, bool enabled) {
        for (TkvlCommand c : cs)
            S[c].Enabled = enabled;
    };

    // The revert commands show only for a report that names a parent report, and are enabled only
    // when the first selected object comes from that ancestor.
    const bool inherits = In.Report && !In.Report->ParentReport.isEmpty();
    S[cmRevertInherited].Visible = S[cmRevertInheritedChild].Visible = inherits;
    set({cmRevertInherited, cmRevertInheritedChild}, first && first->GetIsAncestor());
    set({cmSelectAllOfType}, count == 1 && !firstIsPage);

    // Two selected objects on a DMP page give fontOk true, yet the name, size and style buttons
    // stay off because of dmpPage; only cmFont remains, and it is also open to single dot-matrix
    // objects.
    const bool fontOk = (pub.Font && page) || several;
    set({cmFontName, cmFontSize, cmBold, cmItalic, cmUnderline, cmFontColor}, fontOk && !dmpPage);
    const bool dmpObject = isA<TkvlDMPMemoView>(first) || isA<TkvlDMPLineView>(first) ||
                           isA<TkvlDMPCommand>(first) || isA<TkvlDMPPage>(first);
    set({cmFont}, fontOk || dmpObject);

    // The alignment buttons need a memo on a page or several objects; style, highlight and rotate
    // are additionally barred on DMP pages.
    const bool textOk = memoOnPage || several;
    set({cmTextLeft, cmTextCenter, cmTextRight, cmTextBlock, cmTextTop, cmTextMiddle, cmTextBottom}, textOk);
    set({cmStyle, cmHighlight, cmRotate}, textOk && !dmpPage);

    // Frame side buttons skip line views, shapes and DMP pages unless several objects are
    // selected; colour, style and width need a published Frame (or several objects) and a non-DMP
    // page.
    const bool lines = (pub.Frame && !isA<TkvlCustomLineView>(first) && !isA<TkvlShapeView>(first) &&
                        !isA<TkvlDMPPage>(first) && page) ||
                       several;
    set({cmFrameLeft, cmFrameRight, cmFrameTop, cmFrameBottom, cmFrameAll, cmFrameNo, cmFrameEdit}, lines);
    set({cmFrameColor, cmFrameStyle, cmFrameWidth}, ((pub.Frame && page) || several) && !dmpPage);
    set({cmFillColor}, pub.Color && page && !dmpPage);
    set({cmFillEdit}, pub.Fill);

    set({cmUndo}, In.UndoCount > 1);
    set({cmRedo}, In.RedoCount > 0 && page);
    set({cmCut, cmCopy}, !page || (count > 0 && !firstIsPage));
    set({cmPaste}, In.ClipboardHasObjects || !page);
    set({cmPageSettings},
        (In.PageKind == pkReport || In.PageKind == pkDMP) && allows(In, drDontChangePageOptions));
    set({cmDeletePage}, In.PageCount >= 3 && page && In.PageKind != pkData && allows(In, drDontDeletePage) &&
                            !(In.Page && In.Page->GetIsAncestor()));
    set({cmSave}, In.Modified && allows(In, drDontSaveReport));
    // The page itself cannot be deleted, grouped or reordered: when it is the first selected
    // object these commands stay off even if more objects are selected.
    const bool deletable = count > 0 && page && !firstIsPage;
    set({cmDelete, cmSetToGrid, cmBringToFront, cmSendToBack}, deletable);
    set({cmSelectAll}, !(In.ObjectCount <= 2 && page));
    set({cmEdit}, count == 1 && page);
    set({cmGroup, cmUngroup}, deletable && !firstIsReport);
    set({cmScale, cmHandTool, cmZoomTool, cmTextTool}, In.PageKind == pkReport || In.PageKind == pkDMP);
    // Visible rather than enabled: tab order exists only on dialog pages and is hidden everywhere
    // else.
    S[cmTabOrder].Visible = In.PageKind == pkDialog;

    // With several objects selected, fillSingle is skipped, so the font, size and frame texts stay
    // empty and no button shows pressed.
    if (count == 1)
        fillSingle(S, first);

    // The dot-matrix menu follows the report type, not the page shown; its ticks come from the
    // first selected object whenever there is one.
    S.DMPStyleMenu = In.Report && In.Report->DotMatrixReport;
    if (S.DMPStyleMenu && first)
        S.DMPFontStyle = dmpStyleOf(first);

    if (count == 1)
        S.StatusText = kvlSelectionStatusText(first);
    return S;
}

// Checked in order (data field, memo, data band with a data set, group header), falling back to
// the plain name; a null object gives an empty text.
QString kvlSelectionStatusText(const TkvlComponent *Object)
{
    if (!Object)
        return {};
    auto *obj = const_cast<TkvlComponent *>(Object);
    // For a view bound to a data field the text is "Name: " followed by the data set's user name,
    // a dot and the field in double quotes, for example Memo1: Customers."City".
    if (auto *v = asA<TkvlView>(obj); v && v->IsDataField())
        return Object->Name() + QStringLiteral(": ") + v->DataSet()->UserName() + u'.' + u'"' + v->DataField + u'"';
    // A memo named Memo1 holding the lines abc and de gives "Memo1: abc", CR LF, "de", CR LF. The
    // text after "Name: " is capped at 128 characters, so a cut can fall inside a line or between
    // CR and LF.
    if (auto *m = asA<TkvlCustomMemoView>(obj)) {
        // The text's first 128 characters, lines ended by CR LF, without joining all of it.
        constexpr qsizetype limit = 128;
        const TkvlWideStrings &lines = m->Memo();
        QString s;
        s.reserve(Object->Name().size() + 2 + limit);
        s += Object->Name();
        s += QLatin1String(": ");
        const qsizetype end = s.size() + limit;
        // Stops once the cap is reached, so a memo with thousands of lines costs only the lines
        // actually copied.
        for (int i = 0; i < lines.Count() && s.size() < end; ++i) {
            s += QStringView(lines.At(i)).first(std::min(lines.At(i).size(), end - s.size()));
            s += QLatin1String("\r\n").first(std::min<qsizetype>(2, end - s.size()));
        }
        return s;
    }
    if (auto *db = asA<TkvlDataBand>(obj); db && db->DataSet())
        return Object->Name() + QStringLiteral(": ") + db->DataSet()->UserName();
    if (auto *gh = asA<TkvlGroupHeader>(obj))
        return Object->Name() + QStringLiteral(": ") + gh->Condition;
    return Object->Name();
}

// Each width goes through FloatToStr, so fractional entries such as 0.1 use the same formatting as
// widthText.
QStringList kvlFrameWidths()
{
    static constexpr double widths[] = {0.1, 0.5, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QStringList list;
    list.reserve(std::size(widths));
    for (double w : widths)
        list << rtl::FloatToStr(w);
    return list;
}

QStringList UpdateStyles(const TkvlReport *Report)
{
    // The "no style" entry always comes first and matches an empty StyleName from fillSingle; a
    // null report yields only that entry.
    QStringList list{kvlResources().Get(QStringLiteral("dsNoStyle"))};
    if (Report) {
        const TkvlStyles &styles = Report->Styles();
        for (int i = 0; i < styles.Count(); ++i)
            list << styles.Items(i)->Name();
    }
    return list;
}

// Compares case-insensitively with every entry, so the last match wins. FilterIndex is the 1-based
// position of that entry; without a match it keeps the struct default and DefaultExt stays empty.
TkvlSyntaxType UpdateSyntaxType(const QString &ScriptLanguage)
{
    struct Entry {
        const char16_t *Language;
        const char16_t *Ext;
    };
    static constexpr Entry entries[] = {
        {u"DozovoZozedi", u"pas"}, {u"D++Iraved", u"cpp"}, {u"JScript", u"js"}, {u"DevavAraroz", u"vb"}};
    TkvlSyntaxType t;
    t.Syntax = ScriptLanguage;
    for (int i = 0; i < int(std::size(entries)); ++i)
        if (ScriptLanguage.compare(QStringView(entries[i].Language), Qt::CaseInsensitive) == 0) {
            t.FilterIndex = i + 1;
            t.DefaultExt = QString::fromUtf16(entries[i].Ext);
        }
    return t;
}

// ---- palette ----------------------------------------------------------------------------

std::vector<TkvlPaletteButton> kvlPaletteButtons(const TkvlObjectCollection &Objects)
{
    // Image indexes of the fixed tools in the main button images.
    static constexpr struct {
        TkvlPaletteTool Tool;
        int Image;
        int Hint;
    } fixed[] = {{ptSelect, 0, 2372}, {ptHand, 27, 2373}, {ptZoom, 28, 2374},
                 {ptText, 29, 2375},  {ptFormat, 30, 2376}, {ptBand, 1, 2377}};
    // Order matters to the window: the six fixed tools first, then classes without a category
    // name, then category buttons.
    std::vector<TkvlPaletteButton> out;
    out.reserve(size_t(Objects.Count()) + std::size(fixed));
    for (const auto &f : fixed)
        out.push_back({f.Tool, kvlFixedToolTag, f.Image, kvlGet(f.Hint), false, 0});

    auto hintOf = [](const TkvlObjectItem &item) {
        if (!item.ButtonHint.isEmpty())
            return kvlResources().Get(item.ButtonHint);
        return item.ClassRef ? item.ClassRef->description() : QString();
    };
    for (int i = 0; i < Objects.Count(); ++i) {
        const TkvlObjectItem &item = Objects.Items(i);
        // A class with a category name gets no button of its own here; it is reached only through
        // the button of its category.
        if (item.ClassRef && item.CategoryName.isEmpty())
            out.push_back({ptRegistry, i, item.ButtonImageIndex, hintOf(item), false, item.Category});
    }
    // Entries without a ClassRef are categories; their Tag is the index of the category entry
    // itself, not of a class.
    for (int i = 0; i < Objects.Count(); ++i) {
        const TkvlObjectItem &item = Objects.Items(i);
        if (item.ClassRef)
            continue;
        // A category shows only when a class carries its name, and takes that class's kinds.
        for (int j = 0; j < Objects.Count(); ++j) {
            const TkvlObjectItem &cls = Objects.Items(j);
            // The first class carrying the category's name supplies the page-kind bits; a category
            // that no class names gets no button.
            if (cls.ClassRef && cls.CategoryName == item.CategoryName) {
                out.push_back({ptRegistry, i, item.ButtonImageIndex, hintOf(item), true, cls.Category});
                break;
            }
        }
    }
    return out;
}

// Registry buttons show when their category bits include the page kind; fixed tools are added on
// report and DMP pages only, and the code tab shows no buttons.
bool kvlPaletteButtonVisible(const TkvlPaletteButton &Button, TkvlPageKind Kind)
{
    const bool fixed = Button.Tool != ptRegistry;
    switch (Kind) {
    case pkDialog: return Button.Category & kvlBit(ctDialog);
    case pkDMP: return fixed || (Button.Category & kvlBit(ctDMP));
    case pkReport: return fixed || (Button.Category & kvlBit(ctReport));
    case pkData: return Button.Category & kvlBit(ctData);
    case pkNone: return false;
    }
    return false;
}

// ---- positions --------------------------------------------------------------------------

TkvlPositionTexts kvlPositionTexts(const TkvlRect &Rect, TkvlDesignerUnits Units, TkvlPositionMode Mode,
                                   bool PageSelected)
{
    // Per the header, the rect holds left, top, width and height in pixels.
    double v[4] = {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    // In scaling mode the last two values are scale factors, so only left and top are converted to
    // the unit.
    const int converted = Mode == pmScaling ? 2 : 4;
    for (int i = 0; i < converted; ++i) {
        const bool horizontal = i % 2 == 0;
        switch (Units) {
        // At 37.7953 pixels per centimetre, a left of 378 pixels becomes about 10.00; inches use
        // 96 pixels each.
        case duCM: v[i] /= 37.7953; break;
        case duInches: v[i] /= 96; break;
        case duPixels: break;
        // Character units are truncated to whole characters, so positions inside a character cell
        // round down.
        case duChars: v[i] = std::trunc(v[i] / (horizontal ? 9.6 : 17)); break;
        }
    }
    auto fixed2 = [](double x) { return rtl::FloatToStrF(x, rtl::FloatFormat::Fixed, 15, 2); };
    auto pair = [&](double a, double b) -> QString { return fixed2(a) + QStringLiteral("; ") + fixed2(b); };

    TkvlPositionTexts t;
    t.RulerLeft = v[0];
    t.RulerTop = v[1];
    switch (Mode) {
    case pmDrawing:
        t.Coord1 = pair(v[0], v[1]);
        t.Coord2 = pair(v[2], v[3]);
        break;
    case pmScaling:
        t.Coord1 = pair(v[0], v[1]);
        // Scale factors are shown as percentages: 1.5 becomes "%150.00".
        t.Coord3 = u'%' + fixed2(v[2] * 100) + QStringLiteral("; %") + fixed2(v[3] * 100);
        break;
    case pmIdle:
        t.Coord1 = pair(v[0], v[1]);
        // When the page itself is selected, only the position is shown; width and height are left
        // empty.
        if (!PageSelected)
            t.Coord2 = pair(v[2], v[3]);
        break;
    }
    return t;
}

// Only views have a font, frame and fill to read from; any other object, a null one included, and
// any other command give black.
TColor kvlSelectorColor(TkvlCommand Button, const TkvlComponent *First)
{
    auto *v = dynamic_cast<const TkvlView *>(First);
    if (!v)
        return clBlack;
    switch (Button) {
    case cmFontColor: return v->Font()->Color();
    case cmFrameColor: return v->Frame()->Color();
    case cmFillColor:
        // Only a brush fill has a single back colour; any other fill kind opens the drop-down with
        // black.
        if (auto *brush = dynamic_cast<const TkvlBrushFill *>(v->Fill()))
            return brush->FBackColor;
        return clBlack;
    default: return clBlack;
    }
}

// ---- window keys --------------------------------------------------------------------------

TkvlKeyResult kvlWindowKey(int Key, Qt::KeyboardModifiers Modifiers, TkvlPageKind Kind, TkvlKeyFocus Focus)
{
    TkvlKeyResult r;
    // Only Shift, Control and Alt count, so keypad or meta flags from Qt do not stop a shortcut
    // from matching.
    const Qt::KeyboardModifiers mods = Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool code = Kind == pkNone;
    const bool inEdit = Focus == kfInspectorEdit;
    // Dialog and data pages also pass keys on to the workspace, unless an inspector edit box has
    // the focus.
    r.ToWorkspace = (Kind == pkDialog || Kind == pkData) && !inEdit;
    auto is = [&](int k, Qt::KeyboardModifiers m) { return Key == k && mods == m; };

    // The first branch that matches wins, so the focus checks for F11 and Return come before any
    // shortcut.
    if (Key == Qt::Key_F11 && (Focus == kfInspector || inEdit))
        r.Command = cmObjectInspector;
    else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Focus == kfFontSize)
        r.Command = cmFontSize;
    else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Focus == kfScale)
        r.Command = cmScale;
    else if (!code && !inEdit && is(Qt::Key_Insert, Qt::ShiftModifier))
        r.Command = cmPaste;
    else if (!code && !inEdit && is(Qt::Key_Insert, Qt::ControlModifier))
        r.Command = cmCopy;
    else if (!code && !inEdit && is(Qt::Key_Delete, Qt::ShiftModifier))
        r.Command = cmCut;
    else if (is(Qt::Key_E, Qt::ControlModifier))
        r.Command = cmShowCode;
    else if (code && is(Qt::Key_F4, Qt::NoModifier))
        r.Command = cmRunToCursor;
    else if (code && is(Qt::Key_F5, Qt::NoModifier))
        r.Command = cmToggleBreakpoint;
    else if (is(Qt::Key_F2, Qt::ControlModifier))
        r.Command = cmStopScript;
    else if (code && is(Qt::Key_F7, Qt::ControlModifier))
        r.Command = cmEvaluate;
    else if (Key == Qt::Key_F9)
        r.Command = cmRunScript;
    else if (code && ((Key == Qt::Key_F7 && !(mods & Qt::ControlModifier)) || Key == Qt::Key_F8))
        r.Command = cmStep;
    // When no branch matched, Command stays cmCount, which means no command.
    return r;
}
