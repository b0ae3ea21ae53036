/*
 * Fills the designer's global registries: the object palette and its categories, a component
 * editor per report class, property editors chosen by type, owning class and property name, and
 * the lists of properties the inspector hides. kvlRegisterDesigner is the entry point: it runs the
 * common property editors, then the designer-specific registrations, then the inspector hints. The
 * first two each keep a static flag, so a second call adds nothing twice. The helpers in the
 * anonymous namespace run only from kvlRegisterDesignerEditors, in the order palette, component
 * editors, report property editors, hidden properties.
 */
#include "designer/core/designerreg.h"

#include "designer/core/compeditors.h"
#include "designer/core/inspectorhints.h"
#include "designer/core/propeditorsext.h"
#include "designer/core/propeditorsstd.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/tfont.h"
#include "report/appearance/fill.h"
#include "report/appearance/frame.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/options/kvloptions.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlline.h"
#include "report/views/kvlpicture.h"
#include "report/views/kvlshape.h"
#include "report/views/kvlview.h"

namespace {

// Shorthand that keeps the long Register calls below on one line each; it only forwards to
// kvlPropertyEditorClass.
template <class T> TkvlPropertyEditorClass ed() { return kvlPropertyEditorClass<T>(); }

// A type no report property uses yet: a rule for it waits for one.
const rtl::TypeInfo *typeNamed(rtl::TypeKind Kind, const char *Name)
{
    // A type already known under this name is reused, so repeated lookups share one TypeInfo
    // rather than creating a second type with the same name.
    const QString name = QString::fromLatin1(Name);
    if (const rtl::TypeInfo *t = rtl::FindType(name))
        return t;
    // Integer and float names become named aliases of their kind, for example TModalResult and
    // TDate below; every other kind gets a fresh type made by makeType.
    if (Kind == rtl::TypeKind::Integer || Kind == rtl::TypeKind::Float)
        return rtl::NamedType(Kind, name);
    return rtl::makeType(Kind, name);
}

// Class-typed properties are matched through the class's TypeInfo, so an editor registered this
// way applies wherever a property holds that class.
const rtl::TypeInfo *classType(const rtl::ClassInfo *Cls) { return Cls->type(); }

void registerPalette()
{
    TkvlObjectCollection &o = kvlObjects();
    // Categories are bit sets, so an object that belongs to several of them passes the bits joined
    // with |, as the memo and subreport entries below do.
    const TkvlObjectCategories report = kvlBit(ctReport);
    const QString draw = QStringLiteral("Draw");
    o.RegisterObject1(TkvlMemoView::StaticClass(), nullptr, {}, {}, 0, 2, kvlBit(ctData) | report);
    o.RegisterObject1(TkvlPictureView::StaticClass(), nullptr, {}, {}, 0, 3);
    o.RegisterObject1(TkvlSubreport::StaticClass(), nullptr, {}, {}, 0, 4, report | kvlBit(ctDMP));
    o.RegisterObject1(TkvlSysMemoView::StaticClass(), nullptr, {}, {}, 0, 32);
    // Both categories are registered before the line and shape entries that name the "Draw"
    // category.
    o.RegisterCategory(draw, nullptr, QStringLiteral("obCatDraw"), 6);
    o.RegisterCategory(QStringLiteral("Other"), nullptr, QStringLiteral("obCatOther"), 66);
    // The plain line is entry 0 of the Draw group; the loop below adds four more entries of the
    // same line class, passing i + 1 (1 to 4) and the matching number from diagonals.
    o.RegisterObject1(TkvlLineView::StaticClass(), nullptr, {}, draw, 0, 5, kvlBit(ctData) | report);
    const int diagonals[] = {7, 63, 64, 65};
    for (int i = 0; i < 4; ++i)
        o.RegisterObject1(TkvlLineView::StaticClass(), nullptr, QStringLiteral("obDiagLine"), draw, i + 1, diagonals[i]);
    const std::pair<const char *, int> shapes[] = {
        {"obRect", 8}, {"obRoundRect", 9}, {"obEllipse", 10}, {"obTrian", 11}, {"obDiamond", 31}};
    // Five shape entries share TkvlShapeView and differ only in their name string, in i (0 to 4)
    // and in the paired number.
    for (int i = 0; i < 5; ++i)
        o.RegisterObject1(TkvlShapeView::StaticClass(), nullptr, QString::fromLatin1(shapes[i].first), draw, i,
                          shapes[i].second);
}

void registerComponentEditors()
{
    TkvlComponentEditorCollection &c = kvlComponentEditors();
    // Each class gets its own editor; the memo and line editors are reused for the DMP memo and
    // DMP line classes.
    c.Register(TkvlReportPage::StaticClass(), kvlComponentEditorClass<TkvlPageEditor>());
    c.Register(TkvlView::StaticClass(), kvlComponentEditorClass<TkvlViewEditor>());
    c.Register(TkvlMemoView::StaticClass(), kvlComponentEditorClass<TkvlMemoEditor>());
    c.Register(TkvlSysMemoView::StaticClass(), kvlComponentEditorClass<TkvlSysMemoEditor>());
    c.Register(TkvlDMPMemoView::StaticClass(), kvlComponentEditorClass<TkvlMemoEditor>());
    c.Register(TkvlLineView::StaticClass(), kvlComponentEditorClass<TkvlLineEditor>());
    c.Register(TkvlDMPLineView::StaticClass(), kvlComponentEditorClass<TkvlLineEditor>());
    c.Register(TkvlPictureView::StaticClass(), kvlComponentEditorClass<TkvlPictureEditor>());
    c.Register(TkvlBand::StaticClass(), kvlComponentEditorClass<TkvlBandEditor>());
    c.Register(TkvlDataBand::StaticClass(), kvlComponentEditorClass<TkvlDataBandEditor>());
    c.Register(TkvlHeader::StaticClass(), kvlComponentEditorClass<TkvlHeaderEditor>());
    c.Register(TkvlPageHeader::StaticClass(), kvlComponentEditorClass<TkvlPageHeaderEditor>());
    c.Register(TkvlPageFooter::StaticClass(), kvlComponentEditorClass<TkvlPageFooterEditor>());
    c.Register(TkvlGroupHeader::StaticClass(), kvlComponentEditorClass<TkvlGroupHeaderEditor>());
    c.Register(TkvlColumnHeader::StaticClass(), kvlComponentEditorClass<TkvlColumnHeaderEditor>());
    c.Register(TkvlColumnFooter::StaticClass(), kvlComponentEditorClass<TkvlColumnFooterEditor>());
    c.Register(TkvlOverlay::StaticClass(), kvlComponentEditorClass<TkvlOverlayEditor>());
    // Dialog controls are widgets, known here by their registered class.
    if (const rtl::ClassInfo *control = rtl::FindClass(u"TkvlDialogControl"))
        c.Register(control, kvlComponentEditorClass<TkvlDialogControlEditor>());
    c.Register(TkvlSubreport::StaticClass(), kvlComponentEditorClass<TkvlSubreportEditor>());
}

void registerReportPropertyEditors()
{
    using K = rtl::TypeKind;
    TkvlPropertyEditorCollection &p = kvlPropertyEditors();
    // Extended lengths are tied to X or Y editors by the property name: Left, Width, the paper
    // width and the left and right margins take X editors, while Top, Height and the top and
    // bottom margins take Y editors.
    const rtl::TypeInfo *ext = rtl::types::Extended();
    const rtl::TypeInfo *str = rtl::types::String();
    const rtl::TypeInfo *integer = rtl::types::Integer();
    const rtl::ClassInfo *comp = TkvlComponent::StaticClass();
    const rtl::ClassInfo *page = TkvlReportPage::StaticClass();
    // These four rules name TkvlComponent as the class, so they cover the same property names on
    // classes derived from it.
    p.Register(ext, comp, QStringLiteral("Left"), ed<TkvlLocSizeXProperty>());
    p.Register(ext, comp, QStringLiteral("Top"), ed<TkvlLocSizeYProperty>());
    p.Register(ext, comp, QStringLiteral("Width"), ed<TkvlLocSizeXProperty>());
    p.Register(ext, comp, QStringLiteral("Height"), ed<TkvlLocSizeYProperty>());
    p.Register(ext, page, QStringLiteral("PaperWidth"), ed<TkvlPaperXProperty>());
    p.Register(ext, page, QStringLiteral("PaperHeight"), ed<TkvlPaperYProperty>());
    p.Register(ext, page, QStringLiteral("LeftMargin"), ed<TkvlPaperXProperty>());
    p.Register(ext, page, QStringLiteral("RightMargin"), ed<TkvlPaperXProperty>());
    p.Register(ext, page, QStringLiteral("TopMargin"), ed<TkvlPaperYProperty>());
    p.Register(ext, page, QStringLiteral("BottomMargin"), ed<TkvlPaperYProperty>());
    p.Register(integer, page, QStringLiteral("PaperSize"), ed<TkvlPaperProperty>());
    p.RegisterEventEditor(ed<TkvlEventProperty>());
    // With nullptr as the class and an empty name, a rule names only a type, so it covers every
    // property of that type.
    p.Register(rtl::types::Boolean(), nullptr, {}, ed<TkvlBooleanProperty>());
    p.Register(classType(TkvlFrame::StaticClass()), nullptr, {}, ed<TkvlFrameProperty>());
    p.Register(classType(TkvlCustomFill::StaticClass()), nullptr, {}, ed<TkvlFillProperty>());
    p.Register(classType(TPicture::StaticClass()), nullptr, {}, ed<TkvlPictureProperty>());
    p.Register(typeNamed(K::Class, "TBitmap"), nullptr, {}, ed<TkvlBitmapProperty>());
    p.Register(classType(TkvlDataSet::StaticClass()), nullptr, {}, ed<TkvlDataSetProperty>());
    p.Register(str, TkvlView::StaticClass(), QStringLiteral("DataField"), ed<TkvlDataFieldProperty>());
    p.Register(rtl::types::TStrings(), nullptr, {}, ed<TkvlStringsProperty>());
    p.Register(typeNamed(K::StringList, "TWideStrings"), TkvlCustomMemoView::StaticClass(), QStringLiteral("Memo"),
               ed<TkvlMemoProperty>());
    p.Register(kvlBrushStyleType(), nullptr, {}, ed<TkvlBrushProperty>());
    // The frame style rule uses the type declared by TkvlFrame's own Style property, so it keeps
    // matching whatever type that property is given.
    p.Register(TkvlFrame::StaticClass()->findProp(u"Style")->type(), nullptr, {}, ed<TkvlFrameStyleProperty>());
    // DisplayFormat is registered once for the memo and once for the DMP memo, with the same
    // editor each time.
    p.Register(str, TkvlMemoView::StaticClass(), QStringLiteral("DisplayFormat"), ed<TkvlDisplayFormatProperty>());
    p.Register(str, TkvlDMPMemoView::StaticClass(), QStringLiteral("DisplayFormat"), ed<TkvlDisplayFormatProperty>());
    p.Register(str, TkvlMemoView::StaticClass(), QStringLiteral("Style"), ed<TkvlStyleProperty>());
    p.Register(ext, TkvlDataBand::StaticClass(), QStringLiteral("ColumnWidth"), ed<TkvlLocSizeXProperty>());
    p.Register(ext, TkvlDataBand::StaticClass(), QStringLiteral("ColumnGap"), ed<TkvlLocSizeXProperty>());
    p.Register(str, TkvlPrintOptions::StaticClass(), QStringLiteral("Printer"), ed<TkvlPrinterProperty>());
    p.Register(integer, TkvlPrintOptions::StaticClass(), QStringLiteral("PrintOnSheet"), ed<TkvlPaperProperty>());
    // A property name with nullptr as the class: the rule matches that name on any class whose
    // property has the extended type.
    p.Register(ext, nullptr, QStringLiteral("NextCrossGap"), ed<TkvlLocSizeXProperty>());
    p.Register(ext, nullptr, QStringLiteral("AddWidth"), ed<TkvlLocSizeXProperty>());
    p.Register(ext, nullptr, QStringLiteral("AddHeight"), ed<TkvlLocSizeYProperty>());
}

void registerHiddenProperties()
{
    // Each entry pairs a class with a semicolon-separated list of property names that the
    // inspector should not show.
    const std::pair<const rtl::ClassInfo *, const char *> hidden[] = {
        {TkvlReport::StaticClass(),
         "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;DotMatrixReport;"
         "OldStyleProgress;ShowProgress;StoreInDFM;ParentReport"},
        {TkvlEngineOptions::StaticClass(), "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache"},
        {TkvlPreviewOptions::StaticClass(),
         "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;ZoomMode"},
        {TkvlReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password"},
        {TkvlReportPage::StaticClass(), "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides"},
        {TkvlDMPPage::StaticClass(), "BackPicture;Color;Font;Frame"},
        {TkvlReportComponent::StaticClass(), "GroupIndex"},
        {TkvlView::StaticClass(), "DataSetName;BrushStyle;URL"},
        {TkvlBand::StaticClass(), "Vertical"},
        {TkvlDataBand::StaticClass(), "DataSetName"},
        {TkvlGroupHeader::StaticClass(), "DrillName"},
        {TFont::StaticClass(), "Height;Pitch"},
        {TkvlHighlight::StaticClass(), "Active"},
        {TkvlPictureView::StaticClass(), "ImageIndex"},
        {TkvlSubreport::StaticClass(), "Page"},
        {TkvlDataPage::StaticClass(), "Left;Tag;Top;Visible"},
        {TkvlCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak"},
    };
    // Each list is passed to kvlHideProperties as one string, converted from Latin-1.
    for (const auto &[cls, names] : hidden)
        kvlHideProperties(cls, QString::fromLatin1(names));
}

} // namespace

void kvlRegisterCommonPropertyEditors()
{
    // Separate from the flag in kvlRegisterDesignerEditors, so calling this function on its own
    // first still leaves the designer editors to register later.
    static bool done = false;
    if (done)
        return;
    done = true;
    using K = rtl::TypeKind;
    TkvlPropertyEditorCollection &p = kvlPropertyEditors();
    const rtl::ClassInfo *font = TFont::StaticClass();
    // A component's name is a string property of the component class.
    p.Register(rtl::types::String(), TComponent::StaticClass(), QStringLiteral("Name"), ed<TkvlNameProperty>());
    p.Register(rtl::types::TColor(), nullptr, {}, ed<TkvlColorProperty>());
    p.Register(classType(font), nullptr, {}, ed<TkvlFontProperty>());
    // The Name and Charset rules name TFont as the owning class; they sit next to the whole-font
    // editor registered on the line above.
    p.Register(rtl::types::String(), font, QStringLiteral("Name"), ed<TkvlFontNameProperty>());
    p.Register(rtl::types::Integer(), font, QStringLiteral("Charset"), ed<TkvlFontCharsetProperty>());
    p.Register(typeNamed(K::Integer, "TModalResult"), nullptr, {}, ed<TkvlModalResultProperty>());
    p.Register(typeNamed(K::Integer, "TShortCut"), nullptr, {}, ed<TkvlShortCutProperty>());
    p.Register(rtl::types::TCursor(), nullptr, {}, ed<TkvlCursorProperty>());
    p.Register(rtl::types::TDateTime(), nullptr, {}, ed<TkvlDateTimeProperty>());
    p.Register(typeNamed(K::Float, "TDate"), nullptr, {}, ed<TkvlDateProperty>());
    p.Register(typeNamed(K::Float, "TTime"), nullptr, {}, ed<TkvlTimeProperty>());
}

void kvlRegisterDesignerEditors()
{
    // Its own flag, so repeated calls of kvlRegisterDesigner run the four helpers only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPalette();
    registerComponentEditors();
    registerReportPropertyEditors();
    registerHiddenProperties();
}

void kvlRegisterDesigner()
{
    // Common editors go first, then the designer-specific ones, then the inspector hints.
    kvlRegisterCommonPropertyEditors();
    kvlRegisterDesignerEditors();
    kvlAddInspectorHints();
}
