// What the tool bars, menus, palette and status bar show for a page and a selection.
#include "tbfixture.h"

#include "platform/rtl/formatsettings.h"
#include "report/bands/kvlband.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/views/kvlline.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using namespace tbtest;

namespace {

// One situation: a report, what is selected and what the window knows.
struct Scene : Report {
    // The selection handed to UpdateControls. run() copies it into the input, so a setup can fill
    // this vector and leave in.Selected alone.
    std::vector<TkvlComponent *> selected;
    // The window's side of the input. The constructor fills defaults, and each case overrides only
    // what it tests.
    TkvlControlInput in;
    Scene()
    {
        // The defaults show a report page with a page count of 2 and an object count of 3. These
        // leave delete-page off and select-all on unless a case changes them.
        in.Report = report.get();
        in.Page = page;
        in.PageKind = pkReport;
        in.PageCount = 2;
        in.ObjectCount = 3;
    }
    // Builds a fresh state from the current input each time, so call it again after every change
    // to the scene.
    TkvlControlState run()
    {
        in.Selected = selected;
        return UpdateControls(in);
    }
};

// One table row: a label printed on failure, a setup applied to a new Scene, and the command whose
// Enabled flag must equal enabled.
struct EnabledCase {
    const char *what;
    std::function<void(Scene &)> setup;
    TkvlCommand command;
    bool enabled;
};

} // namespace

TEST(ControlState, EnabledCommandsFollowPageSelectionAndRestrictions)
{
    // Returns a setup that adds n line views named Line0, Line1 and so on, and selects them all.
    // One line keeps the frame buttons off and three turn them on.
    auto lines = [](int n) {
        return [n](Scene &s) {
            for (int i = 0; i < n; ++i)
                s.selected.push_back(s.add<TkvlLineView>(s.page, QByteArray("Line" + QByteArray::number(i)).data()));
        };
    };
    auto pageOnly = [](Scene &s) { s.selected = {s.page}; };
    // Models the script tab, with no page and no page kind. Cut, copy, paste and select all are on
    // there although nothing is selected.
    auto codeTab = [](Scene &s) {
        s.in.PageKind = pkNone;
        s.in.Page = nullptr;
    };
    // Returns a setup that sets the page count and marks the shown page as inherited. An inherited
    // page keeps delete-page off even with three pages.
    auto pages = [](int n, bool inherited) {
        return [n, inherited](Scene &s) {
            s.in.PageCount = n;
            s.page->Ancestor = inherited;
        };
    };
    auto memo = [](Scene &s) { s.selected = {s.add<TkvlMemoView>(s.page, "Memo1")}; };
    // Shows a dot-matrix page in a dot-matrix report with one dot-matrix memo selected. Font name,
    // frame colour and style list go off, while font styles and alignment stay on.
    auto dmp = [](Scene &s) {
        auto *p = new TkvlDMPPage(s.report.get());
        s.in.Page = p;
        s.in.PageKind = pkDMP;
        s.report->DotMatrixReport = true;
        s.selected = {s.add<TkvlDMPMemoView>(p, "DMPMemo1")};
    };
    // The rows built with [&] call pages and codeTab, which live until the loop below ends, so
    // those references stay valid while each case runs.
    const EnabledCase cases[] = {
        {"page alone: no delete", pageOnly, cmDelete, false},
        {"page alone: no cut", pageOnly, cmCut, false},
        {"page alone: no copy", pageOnly, cmCopy, false},
        {"memo: delete", memo, cmDelete, true},
        {"code tab: cut", codeTab, cmCut, true},
        {"code tab: copy", codeTab, cmCopy, true},
        {"code tab: paste", codeTab, cmPaste, true},
        {"report page, empty clipboard: no paste", pageOnly, cmPaste, false},
        {"one line: no frame line", lines(1), cmFrameTop, false},
        {"one line: no all lines", lines(1), cmFrameAll, false},
        {"three lines: frame line", lines(3), cmFrameTop, true},
        {"three lines: frame editor", lines(3), cmFrameEdit, true},
        {"memo: frame line", memo, cmFrameLeft, true},
        {"two pages: keep", pages(2, false), cmDeletePage, false},
        {"three pages: delete", pages(3, false), cmDeletePage, true},
        {"three pages, inherited page: keep", pages(3, true), cmDeletePage, false},
        {"three pages, restricted", [&](Scene &s) { pages(3, false)(s); s.in.Restrictions = kvlBit(drDontDeletePage); },
         cmDeletePage, false},
        {"three pages, data page shown",
         [&](Scene &s) { pages(3, false)(s); s.in.Page = s.data; s.in.PageKind = pkData; }, cmDeletePage, false},
        {"modified: save", [](Scene &s) { s.in.Modified = true; }, cmSave, true},
        {"modified, save restricted",
         [](Scene &s) { s.in.Modified = true; s.in.Restrictions = kvlBit(drDontSaveReport); }, cmSave, false},
        {"one snapshot: no undo", [](Scene &s) { s.in.UndoCount = 1; }, cmUndo, false},
        {"two snapshots: undo", [](Scene &s) { s.in.UndoCount = 2; }, cmUndo, true},
        {"redo on code tab", [&](Scene &s) { codeTab(s); s.in.RedoCount = 1; }, cmRedo, false},
        {"dot-matrix page: no font name", dmp, cmFontName, false},
        {"dot-matrix page: no frame colour", dmp, cmFrameColor, false},
        {"dot-matrix memo: font styles", dmp, cmFont, true},
        {"dot-matrix memo: text alignment", dmp, cmTextLeft, true},
        {"dot-matrix page: no style list", dmp, cmStyle, false},
        {"memo on report page: font name", memo, cmFontName, true},
        {"memo: fill colour", memo, cmFillColor, true},
        {"band: no text alignment", [](Scene &s) { s.selected = {s.add<TkvlMasterData>(s.page, "MasterData1")}; },
         cmTextLeft, false},
        {"page and report only: no select all", [](Scene &s) { s.in.ObjectCount = 2; }, cmSelectAll, false},
        {"a memo besides: select all", [](Scene &s) { s.in.ObjectCount = 3; }, cmSelectAll, true},
        {"code tab: select all", [&](Scene &s) { codeTab(s); s.in.ObjectCount = 2; }, cmSelectAll, true},
        {"report first: no group",
         [](Scene &s) { s.selected = {s.report.get(), s.add<TkvlMemoView>(s.page, "Memo1")}; }, cmGroup, false},
        {"data page: no zoom", [](Scene &s) { s.in.Page = s.data; s.in.PageKind = pkData; }, cmScale, false},
        {"page options restricted",
         [](Scene &s) { s.in.Restrictions = kvlBit(drDontChangePageOptions); }, cmPageSettings, false},
    };
    // Each case gets a new Scene so no setup carries over, and the label names the failing case.
    for (const EnabledCase &c : cases) {
        Scene s;
        c.setup(s);
        EXPECT_EQ(s.run()[c.command].Enabled, c.enabled) << c.what;
    }
}

TEST(ControlState, OneMemoShowsItsFontAlignmentFrameAndStyle)
{
    // Italian number formatting makes the decimal separator a comma, which is why the width reads
    // "1,5".
    rtl::ScopedFormatSettings it(TFormatSettings::italian());
    Scene s;
    auto *m = s.add<TkvlMemoView>(s.page, "Memo1");
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(14);
    f.SetStyle(TFontStyles(1u << fsBold));
    m->SetFont(&f);
    m->HAlign = haRight;
    m->VAlign = vaBottom;
    // Top and left lines are set, so only those two frame buttons show pressed and bottom stays
    // up.
    m->Frame()->SetTyp(kvlFrameBit(ftTop) | kvlFrameBit(ftLeft));
    m->Frame()->SetWidth(1.5);
    s.selected = {m};
    const TkvlControlState st = s.run();
    EXPECT_EQ(st.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(st.FontSize, QStringLiteral("14"));
    EXPECT_TRUE(st[cmBold].Down);
    EXPECT_FALSE(st[cmItalic].Down);
    EXPECT_TRUE(st[cmTextRight].Down);
    EXPECT_FALSE(st[cmTextLeft].Down);
    EXPECT_TRUE(st[cmTextBottom].Down);
    EXPECT_TRUE(st[cmFrameTop].Down);
    EXPECT_TRUE(st[cmFrameLeft].Down);
    EXPECT_FALSE(st[cmFrameBottom].Down);
    EXPECT_EQ(st.FrameWidth, QStringLiteral("1,5"));
    // An ordinary memo enables the style list.
    EXPECT_TRUE(st.SetStyle);
    EXPECT_TRUE(st.StyleName.isEmpty());  // the list's first entry
    // The status text is the object's name, a colon and a space, then the memo's text, which is
    // empty here.
    EXPECT_EQ(st.StatusText, QStringLiteral("Memo1: "));

    // Several objects: the texts clear and the buttons come up.
    s.selected = {m, s.add<TkvlMemoView>(s.page, "Memo2")};
    // With two memos no single font, width or alignment applies. The texts are empty, the buttons
    // come up and the status text clears.
    const TkvlControlState two = s.run();
    EXPECT_TRUE(two.FontName.isEmpty());
    EXPECT_TRUE(two.FrameWidth.isEmpty());
    EXPECT_FALSE(two[cmBold].Down);
    EXPECT_FALSE(two[cmTextRight].Down);
    EXPECT_TRUE(two.StatusText.isEmpty());
}

TEST(ControlState, ADisabledButtonIsReleased)
{
    Scene s;
    auto *m = s.add<TkvlMemoView>(s.page, "Memo1");
    TFont f;
    f.SetStyle(TFontStyles(1u << fsBold));
    m->SetFont(&f);
    s.selected = {m};
    // Only the page kind changes, and the page stays a report page. That is enough to disable
    // bold, and the disabled button reports up although the memo's font is bold.
    s.in.PageKind = pkDMP;  // the font buttons go grey on a dot-matrix page
    const TkvlControlState st = s.run();
    EXPECT_FALSE(st[cmBold].Enabled);
    EXPECT_FALSE(st[cmBold].Down);
}

TEST(ControlState, DotMatrixStyleBitsTickTheStyleMenu)
{
    Scene s;
    s.report->DotMatrixReport = true;
    auto *p = new TkvlDMPPage(s.report.get());
    auto *m = s.add<TkvlDMPMemoView>(p, "DMPMemo1");
    // Three style flags are set. The expected integer adds one value per flag, so the bits reach
    // the state as they were set.
    m->SetFontStyle(kvlBit(fsxBold) | kvlBit(fsxCondensed) | kvlBit(fsx15cpi));
    s.in.Page = p;
    s.in.PageKind = pkDMP;
    s.selected = {m};
    const TkvlControlState st = s.run();
    EXPECT_TRUE(st.DMPStyleMenu);
    EXPECT_EQ(st.DMPFontStyle, 1 + 32 + 256);
    EXPECT_FALSE(st.SetStyle);  // a dot-matrix memo has no style list
}

TEST(ControlState, InheritanceShowsTheRevertEntries)
{
    Scene s;
    auto *m = s.add<TkvlMemoView>(s.page, "Memo1");
    s.selected = {m};
    // Without a parent report no revert entry is visible.
    EXPECT_FALSE(s.run()[cmRevertInherited].Visible);
    // Naming a parent report shows the revert entries. The one for the selected object stays
    // disabled until that object is marked inherited.
    s.report->ParentReport = QStringLiteral("base.kv3");
    EXPECT_TRUE(s.run()[cmRevertInheritedChild].Visible);
    EXPECT_FALSE(s.run()[cmRevertInherited].Enabled);
    m->Ancestor = true;
    EXPECT_TRUE(s.run()[cmRevertInherited].Enabled);
}

// Sizes and widths, whole or not, small or large, read as the number formatting writes them.
TEST(ControlState, FontSizeAndFrameWidthTexts)
{
    // Whole numbers print with no decimals, and fractions print with a comma and only the digits
    // needed. For example 250.25 reads "250,25" and 1.0 reads "1".
    rtl::ScopedFormatSettings it(TFormatSettings::italian());
    struct Case {
        int size;
        double width;
        const char *sizeText, *widthText;
    } cases[] = {
        {0, 0, "0", "0"},       {8, 0.5, "8", "0,5"},     {10, 1, "10", "1"},
        {127, 10, "127", "10"}, {128, 127, "128", "127"}, {1000, 250.25, "1000", "250,25"},
    };
    for (const Case &c : cases) {
        Scene s;
        auto *m = s.add<TkvlMemoView>(s.page, "Memo1");
        // Size and width are set on the memo's own font and frame, then read back through the
        // control state.
        m->Font()->SetSize(c.size);
        m->Frame()->SetWidth(c.width);
        s.selected = {m};
        const TkvlControlState st = s.run();
        EXPECT_EQ(st.FontSize, QLatin1String(c.sizeText)) << c.size;
        EXPECT_EQ(st.FrameWidth, QLatin1String(c.widthText)) << c.width;
    }
}

TEST(ControlState, StatusTextDescribesTheObject)
{
    Scene s;
    auto *m = s.add<TkvlMemoView>(s.page, "Memo1");
    // A 200-character text is cut to its first 128 characters after "Memo1: ".
    m->SetText(QString(200, u'x'));
    EXPECT_EQ(kvlSelectionStatusText(m), QStringLiteral("Memo1: ") + QString(128, u'x'));
    // The text's lines end in CR LF, and the cut may fall inside one.
    m->SetText(QStringLiteral("ab\r\ncd"));
    // Lines end in CR LF and one more CR LF follows the last line, so "ab\r\ncd" shows as
    // "ab\r\ncd\r\n".
    EXPECT_EQ(kvlSelectionStatusText(m), QStringLiteral("Memo1: ab\r\ncd\r\n"));
    m->SetText(QString(127, u'x') + QStringLiteral("\r\ny"));
    // With 127 x's then CR LF, the 128-character cut keeps the CR and drops the LF and the "y".
    EXPECT_EQ(kvlSelectionStatusText(m), QStringLiteral("Memo1: ") + QString(127, u'x') + u'\r');

    // A record source whose user name, not its component name, appears in the texts below.
    auto *ds = new TkvlUserDataSet(s.report.get());
    ds->SetName(QStringLiteral("DS"));
    ds->SetUserName(QStringLiteral("Eventi"));
    auto *bound = s.add<TkvlMemoView>(s.page, "Memo2");
    bound->SetDataSet(ds);
    bound->DataField = QStringLiteral("Titolo");
    // A memo bound to a field shows the source's user name, a dot and the quoted field name
    // instead of its text.
    EXPECT_EQ(kvlSelectionStatusText(bound), QStringLiteral("Memo2: Eventi.\"Titolo\""));

    auto *band = s.add<TkvlMasterData>(s.page, "MasterData1");
    band->SetDataSet(ds);
    // A data band shows its source's user name, and a group header shows its condition. A page
    // shows only its name, with no colon.
    EXPECT_EQ(kvlSelectionStatusText(band), QStringLiteral("MasterData1: Eventi"));
    auto *gh = s.add<TkvlGroupHeader>(s.page, "GroupHeader1");
    gh->Condition = QStringLiteral("[Data]");
    EXPECT_EQ(kvlSelectionStatusText(gh), QStringLiteral("GroupHeader1: [Data]"));
    EXPECT_EQ(kvlSelectionStatusText(s.page), QStringLiteral("Page1"));
}

TEST(ControlState, PositionTextsInEveryUnit)
{
    // Comma decimals with two places in every coordinate.
    rtl::ScopedFormatSettings it(TFormatSettings::italian());
    struct Case {
        TkvlDesignerUnits units;
        TkvlPositionMode mode;
        bool pageSelected;
        // Given in pixels, as the pixel case reads them back unchanged. The inch and centimetre
        // cases show 96 per inch, so 37.7953 makes 1 cm and 48 makes half an inch.
        TkvlRect r;  // left, top, width, height
        const char *c1, *c2, *c3;
    } cases[] = {
        {duChars, pmIdle, false, {95, 40, 20, 34}, "9,00; 2,00", "2,00; 2,00", ""},
        {duCM, pmDrawing, false, {37.7953, 75.5906, 18.89765, 0}, "1,00; 2,00", "0,50; 0,00", ""},
        {duInches, pmIdle, true, {96, 48, 10, 10}, "1,00; 0,50", "", ""},
        {duPixels, pmScaling, false, {10, 20, 1.5, 0.25}, "10,00; 20,00", "", "%150,00; %25,00"},
        {duCM, pmScaling, false, {37.7953, 0, 2, 1}, "1,00; 0,00", "", "%200,00; %100,00"},
    };
    // Coord1 holds left; top in every case. Idle and drawing put width; height in Coord2, and a
    // selected page leaves it empty. Scaling leaves Coord2 empty and puts width and height in
    // Coord3 as percentages, so 1.5 reads "%150,00".
    for (const Case &c : cases) {
        const TkvlPositionTexts t = kvlPositionTexts(c.r, c.units, c.mode, c.pageSelected);
        EXPECT_EQ(t.Coord1, QString::fromUtf8(c.c1)) << int(c.units) << " " << int(c.mode);
        EXPECT_EQ(t.Coord2, QString::fromUtf8(c.c2)) << int(c.units) << " " << int(c.mode);
        EXPECT_EQ(t.Coord3, QString::fromUtf8(c.c3)) << int(c.units) << " " << int(c.mode);
    }
}

TEST(ControlState, ScriptLanguageChoosesFilterAndExtension)
{
    struct Case {
        const char *lang;
        int filter;
        const char *ext;
    } cases[] = {{"DozovoZozedi", 1, "pas"}, {"d++iraved", 2, "cpp"}, {"JSCRIPT", 3, "js"},
                 {"DevavAraroz", 4, "vb"},   {"Klingon", 5, ""},     {"", 5, ""}};
    for (const Case &c : cases) {
        // The language text comes back unchanged. The listed languages get filters 1 to 4, and an
        // unknown or empty one falls to filter 5 with no default extension.
        const TkvlSyntaxType t = UpdateSyntaxType(QString::fromLatin1(c.lang));
        EXPECT_EQ(t.Syntax, QString::fromLatin1(c.lang));
        EXPECT_EQ(t.FilterIndex, c.filter) << c.lang;
        EXPECT_EQ(t.DefaultExt, QString::fromLatin1(c.ext)) << c.lang;
    }
}

TEST(ControlState, StyleListAndFrameWidths)
{
    rtl::ScopedFormatSettings it(TFormatSettings::italian());
    Scene s;
    s.report->Styles().Add()->SetName(QStringLiteral("Titolo"));
    // The list starts with a no-style entry, which an empty StyleName selects, followed by the
    // report's styles in order.
    EXPECT_EQ(UpdateStyles(s.report.get()), (QStringList{QStringLiteral("Nessun stile"), QStringLiteral("Titolo")}));
    // The frame width choices, formatted with the current settings: 13 of them, from "0,1" to
    // "10".
    const QStringList w = kvlFrameWidths();
    ASSERT_EQ(w.size(), 13);
    EXPECT_EQ(w.first(), QStringLiteral("0,1"));
    EXPECT_EQ(w[3], QStringLiteral("1,5"));
    EXPECT_EQ(w.last(), QStringLiteral("10"));
}
