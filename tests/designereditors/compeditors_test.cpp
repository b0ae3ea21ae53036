// The component editors: context-menu items with their check marks, the check-mark commands,
// and the double-click editors, over a designer core with fake dialogs.
#include "editorsfixture.h"

#include "designer/core/compeditors.h"
#include "designer/core/resources/designerstrings.h"
#include "report/appearance/hyperlink.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/controls/kvldialogcontrol.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmpviews.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlline.h"
#include "report/views/kvlpicture.h"
#include "report/views/picturecache.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class CompEditors : public ::testing::Test, public EditorsFixture {
public:
    // Each call asks the global editor registry for a fresh editor of C bound to the fixture's
    // designer core, and the caller keeps the returned editor; Menu is only needed when
    // GetMenuItems is to fill a list.
    std::unique_ptr<TkvlComponentEditor> editorOf(TkvlComponent *C, TkvlMenuItems *Menu = nullptr)
    {
        return kvlComponentEditors().GetComponentEditor(C, core.get(), Menu);
    }
    // The menu as tags, "*" after a checked one, "-" for a separator.
    QString menuOf(TkvlComponent *C)
    {
        // The list is filled by a throwaway editor, so nothing of the editor outlives the string
        // it yields.
        TkvlMenuItems items;
        editorOf(C, &items)->GetMenuItems();
        QStringList out;
        // A separator prints as "-" before its Tag is read, so the -1 tag a separator carries
        // never reaches the string.
        for (const TkvlMenuItem &i : items)
            out << (i.Separator ? QStringLiteral("-") : QString::number(i.Tag) + (i.Checked ? "*" : ""));
        return out.join(u' ');
    }
    template <class T> T *add(TComponent *Owner)
    {
        // CreateUniqueName gives each new object a name not yet taken in the report, so several
        // objects of one class can sit side by side across the cases of one test.
        auto *o = new T(Owner);
        o->CreateUniqueName();
        return o;
    }
};

TEST_F(CompEditors, MenuItemsFollowTheObject)
{
    // make builds or changes the object on the running fixture, selected is 1 or 2 (2 adds a new
    // header to the selection after it) and menu is the expected menuOf string.
    struct Case {
        const char *what;
        std::function<TkvlComponent *(CompEditors &)> make;
        int selected;  // objects in the selection
        const char *menu;
    } cases[] = {
        {"memo", [](CompEditors &t) { return t.r.memo1; }, 1, "1 50 2 - 3 4* 5 6 7* 8 - 40 41 51* 52 53* 54*"},
        {"memo ticked otherwise",
         [](CompEditors &t) {
             // Against the plain memo case, tag 3 gains its tick from AutoWidth, tag 4 loses it
             // with WordWrap off and tag 8 gains it from AllowHTMLTags, as the tag-to-flag pairs
             // tested below give; the other changes move ticks among tags 41 and 51 to 54.
             TkvlMemoView *m = t.r.memo1;
             m->AutoWidth = true;
             m->WordWrap = false;
             m->AllowHTMLTags = true;
             m->StretchMode = smMaxHeight;
             m->ShiftMode = smWhenOverlapped;
             m->SetVisible(false);
             return m;
         },
         1, "1 50 2 - 3* 4 5 6 7* 8* - 40 41* 51 52* 53 54*"},
        {"dot-matrix memo",
         [](CompEditors &t) {
             // Even with AllowHTMLTags set, the dot-matrix memo's menu has no tag 8, so its memo
             // items stop at 7.
             auto *m = t.add<TkvlDMPMemoView>(t.r.band);
             m->WordWrap = true;
             m->AllowExpressions = true;
             m->AllowHTMLTags = true;
             return m;
         },
         1, "1 50 2 - 3 4* 5 6 7* - 40 41 51* 52 53* 54*"},
        {"line", [](CompEditors &t) { return t.add<TkvlLineView>(t.r.band); }, 1, "0 1 51* 52 53* 54*"},
        {"diagonal line",
         [](CompEditors &t) {
             // A diagonal, height-stretched line ticks tags 0 and 1, which the plain line leaves
             // clear.
             auto *l = t.add<TkvlLineView>(t.r.band);
             l->Diagonal = true;
             l->StretchMode = smMaxHeight;
             return l;
         },
         1, "0* 1* 51* 52 53* 54*"},
        {"dot-matrix line", [](CompEditors &t) { return t.add<TkvlDMPLineView>(t.r.band); }, 1, "1 51* 52 53* 54*"},
        {"picture", [](CompEditors &t) { return t.r.picture; }, 1, "0 1* 2 3* - 51* 52 53* 54*"},
        {"report title", [](CompEditors &t) { return t.add<TkvlReportTitle>(t.r.page); }, 1, "10 11 12 13 14"},
        {"page header", [](CompEditors &t) { return t.add<TkvlPageHeader>(t.r.page); }, 1, "10 13 0*"},
        {"page footer", [](CompEditors &t) { return t.add<TkvlPageFooter>(t.r.page); }, 1, "0* 1*"},
        {"header", [](CompEditors &t) { return t.add<TkvlHeader>(t.r.page); }, 1, "10 11 12 13 14 0"},
        {"footer", [](CompEditors &t) { return t.add<TkvlFooter>(t.r.page); }, 1, "10 11 12 13"},
        {"master data", [](CompEditors &t) { return t.r.band; }, 1, "10 11 12 13 14 0 1 2 3 4"},
        {"group header", [](CompEditors &t) { return t.add<TkvlGroupHeader>(t.r.page); }, 1,
         "10 11 12 13 14 0 1 2 3"},
        {"group footer", [](CompEditors &t) { return t.add<TkvlGroupFooter>(t.r.page); }, 1, "10 11 12 13"},
        {"child", [](CompEditors &t) { return t.add<TkvlChild>(t.r.page); }, 1, "10 11 12 13 14"},
        {"column header", [](CompEditors &t) { return t.add<TkvlColumnHeader>(t.r.page); }, 1, "10"},
        {"column footer", [](CompEditors &t) { return t.add<TkvlColumnFooter>(t.r.page); }, 1, ""},
        {"overlay", [](CompEditors &t) { return t.add<TkvlOverlay>(t.r.page); }, 1, ""},
        {"vertical data band",
         [](CompEditors &t) {
             // This changes the shared band; the loop sets it back after every case, so later
             // cases see a horizontal band again.
             t.r.band->SetVertical(true);
             return t.r.band;
         },
         1, "13 14 0 1"},
        {"two bands", [](CompEditors &t) { return t.r.band; }, 2, ""},
        {"two page footers", [](CompEditors &t) { return t.add<TkvlPageFooter>(t.r.page); }, 2, ""},
        {"subreport",
         [](CompEditors &t) {
             // With a second object selected, the subreport still offers its one ticked item,
             // while two bands or two page footers give an empty menu.
             auto *s = t.add<TkvlSubreport>(t.r.band);
             s->PrintOnParent = true;
             return s;
         },
         2, "0*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CompEditors &t = *this;
        TkvlComponent *o = c.make(t);
        // The selection is replaced, not extended, so no object from an earlier case reaches this
        // case's menu.
        core->SelectedObjects = {o};
        if (c.selected == 2)
            core->SelectedObjects.push_back(add<TkvlHeader>(r.page));
        EXPECT_EQ(menuOf(o), QString::fromLatin1(c.menu));
        // Undo what the case changed on the shared objects.
        r.band->SetVertical(false);
    }
}

TEST_F(CompEditors, CaptionsComeFromTheStringTable)
{
    TkvlMenuItems items;
    select({r.memo1});
    editorOf(r.memo1, &items)->GetMenuItems();
    ASSERT_GE(items.size(), 5u);
    // In the memo menu "1 50 2 - 3 …", item 0 is tag 1 and item 4 is tag 3 (AutoWidth), so these
    // pin the captions of those two commands.
    EXPECT_EQ(items[0].Caption, QStringLiteral("Formattazione..."));
    EXPECT_EQ(items[4].Caption, QStringLiteral("Larghezza automatica"));
    EXPECT_TRUE(items[3].Separator);
    EXPECT_EQ(items[3].Tag, -1);
}

TEST_F(CompEditors, CheckMarkCommandsSkipRestrictedObjects)
{
    auto *memo3 = add<TkvlMemoView>(r.band);
    // rfDontModify is the restriction every check-mark command in this test respects.
    r.memo2->SetRestrictions(kvlBit(rfDontModify));
    select({r.memo1, r.memo2, memo3});
    // Execute reports true because at least one selected memo could be written; the restricted one
    // keeps its old value.
    EXPECT_TRUE(editorOf(r.memo1)->Execute(3, true));
    EXPECT_TRUE(r.memo1->AutoWidth);
    EXPECT_FALSE(r.memo2->AutoWidth);
    EXPECT_TRUE(memo3->AutoWidth);

    // Kinds mixed back and forth: a picture between memos is skipped, a memo of another class
    // is written, a restricted one of the same class as the next is not.
    auto *sys = add<TkvlSysMemoView>(r.band);
    // The picture appears twice and the classes alternate, so the command must test each object on
    // its own rather than stop at the first one it cannot handle.
    select({r.memo1, r.picture, sys, r.memo2, r.picture, memo3});
    EXPECT_TRUE(editorOf(r.memo1)->Execute(4, false));
    for (TkvlCustomMemoView *m : std::initializer_list<TkvlCustomMemoView *>{r.memo1, sys, memo3})
        EXPECT_FALSE(m->WordWrap) << m->Name().toStdString();
    EXPECT_TRUE(r.memo2->WordWrap);

    // View commands reach every selected view, the picture too.
    select({r.memo1, r.picture});
    // Tag 52 is a view command, so the picture takes the same shift mode as the memos: on gives
    // smWhenOverlapped, off gives smDontShift.
    EXPECT_TRUE(editorOf(r.memo1)->Execute(52, true));
    EXPECT_EQ(r.picture->ShiftMode, smWhenOverlapped);
    EXPECT_TRUE(editorOf(r.memo1)->Execute(52, false));
    EXPECT_EQ(r.memo1->ShiftMode, smDontShift);

    // All selected objects restricted: nothing to report.
    r.memo1->SetRestrictions(kvlBit(rfDontModify));
    select({r.memo1, r.memo2});
    // With nothing changed, Execute returns false and the flag keeps its old value.
    EXPECT_FALSE(editorOf(r.memo1)->Execute(5, true));
    EXPECT_FALSE(r.memo1->SuppressRepeated);
}

TEST_F(CompEditors, EachMemoCheckMarkSetsItsOwnFlagOnEveryMemo)
{
    // Read through the published properties, so that a command writing the wrong flag shows.
    const std::pair<int, const char16_t *> marks[] = {{3, u"AutoWidth"},        {4, u"WordWrap"},
                                                      {5, u"SuppressRepeated"}, {6, u"HideZeros"},
                                                      {7, u"AllowExpressions"}, {8, u"AllowHTMLTags"}};
    auto *memo3 = add<TkvlMemoView>(r.band);
    const std::vector<TkvlMemoView *> memos{r.memo1, r.memo2, memo3};
    // Gives six '0'/'1' characters in the order of marks; a memo with only AutoWidth and WordWrap
    // set reads "110000".
    const auto flags = [&](TkvlMemoView *m) {
        QString out;
        for (const auto &[tag, name] : marks)
            out += m->ClassType()->findProp(name)->getOrd(m) ? u'1' : u'0';
        return out;
    };
    select({r.memo1, r.memo2, memo3});
    for (size_t k = 0; k < std::size(marks); ++k) {
        // Each tag is set and then cleared; the expected strings are taken before Execute with
        // only position k changed, so a command that moves another flag, or skips a memo, fails.
        for (const bool on : {true, false}) {
            std::vector<QString> expected;
            for (TkvlMemoView *m : memos) {
                expected.push_back(flags(m));
                expected.back()[qsizetype(k)] = on ? u'1' : u'0';
            }
            // The command goes through memo1's editor, yet all three selected memos must change.
            EXPECT_TRUE(editorOf(r.memo1)->Execute(marks[k].first, on));
            for (size_t i = 0; i < memos.size(); ++i)
                EXPECT_EQ(flags(memos[i]), expected[i]) << "tag " << marks[k].first << " on " << on << " memo " << i;
        }
    }
}

TEST_F(CompEditors, BandCommandsChangeTheFirstBandUnlessRestricted)
{
    auto *group = add<TkvlGroupHeader>(r.page);
    select({group});
    // Tag 3 on a group header sets two flags, but clearing it only takes back ResetPageNumbers and
    // leaves StartNewPage set.
    EXPECT_TRUE(editorOf(group)->Execute(3, true));
    EXPECT_TRUE(group->ResetPageNumbers);
    EXPECT_TRUE(group->StartNewPage);
    EXPECT_TRUE(editorOf(group)->Execute(3, false));
    EXPECT_FALSE(group->ResetPageNumbers);
    EXPECT_TRUE(group->StartNewPage);

    group->SetRestrictions(kvlBit(rfDontModify));
    // A restricted band refuses both tags: Execute returns false and the flags the test reads stay
    // false.
    EXPECT_FALSE(editorOf(group)->Execute(10, true));
    EXPECT_FALSE(editorOf(group)->Execute(0, true));
    EXPECT_FALSE(group->Stretched);
    EXPECT_FALSE(group->KeepTogether);

    auto *footer = add<TkvlPageFooter>(r.page);
    select({footer});
    // On a page footer, clearing tag 1 only affects PrintOnLastPage; PrintOnFirstPage stays set.
    EXPECT_TRUE(editorOf(footer)->Execute(1, false));
    EXPECT_FALSE(footer->PrintOnLastPage);
    EXPECT_TRUE(footer->PrintOnFirstPage);
    // An overlay's menu is empty, as the menu cases show, so tag 10 changes nothing and reports
    // false.
    EXPECT_FALSE(editorOf(add<TkvlOverlay>(r.page))->Execute(10, true));
}

TEST_F(CompEditors, HyperlinkAndFormatDialogsApplyToTheSelection)
{
    select({r.memo1, r.picture});
    // One hyperlink dialog serves the whole selection; its result is written to the memo and to
    // the picture alike.
    EXPECT_TRUE(editorOf(r.memo1)->Execute(50, true));
    EXPECT_EQ(r.memo1->Hyperlink()->FValue, QStringLiteral("https://example.org"));
    EXPECT_EQ(r.picture->Hyperlink()->FValue, QStringLiteral("https://example.org"));

    select({r.memo1, r.memo2});
    const int before = r.memo2->Formats()->Count();
    dialogs->ok = false;
    // On Cancel both commands return false, and memo2's formats keep their count.
    EXPECT_FALSE(editorOf(r.memo1)->Execute(1, true));
    EXPECT_FALSE(editorOf(r.memo1)->Execute(50, true));
    EXPECT_EQ(r.memo2->Formats()->Count(), before);
    dialogs->ok = true;
    // After OK, memo2 ends with as many formats as memo1, one more than before, so the edit made
    // through memo1 reaches the other selected memo.
    EXPECT_TRUE(editorOf(r.memo1)->Execute(1, true));
    EXPECT_EQ(r.memo2->Formats()->Count(), r.memo1->Formats()->Count());
    EXPECT_EQ(r.memo2->Formats()->Count(), before + 1);
    // Each Execute opens its dialog once, whether cancelled or not; tag 50 opens the hyperlink
    // dialog and tag 1 the format dialog.
    EXPECT_EQ(dialogs->calls, (QStringList{"hyperlink", "format", "hyperlink", "format"}));
}

TEST_F(CompEditors, DoubleClickEditors)
{
    auto *ds = new TkvlUserDataSet(r.report.get());
    ds->SetUserName(QStringLiteral("Customers"));
    // The memo is bound to a record source and field before editing, so the test can see that
    // editing its text clears the field binding.
    r.memo1->SetDataSet(ds);
    r.memo1->DataField = QStringLiteral("Company");
    select({r.memo1});
    auto memoEditor = editorOf(r.memo1);
    ASSERT_TRUE(memoEditor->HasEditor());
    // Edit returns what the fake memo dialog returns, and its "edited" text lands in the memo.
    EXPECT_TRUE(memoEditor->Edit());
    EXPECT_EQ(r.memo1->Text().trimmed(), QStringLiteral("edited"));
    EXPECT_TRUE(r.memo1->DataField.isEmpty());

    auto *sys = add<TkvlSysMemoView>(r.band);
    // The system memo dialog works on a string; the editor stores that string back as the memo's
    // text.
    EXPECT_TRUE(editorOf(sys)->Edit());
    EXPECT_EQ(sys->Text().trimmed(), QStringLiteral("[PAGE#]"));

    EXPECT_TRUE(editorOf(r.band)->Edit());
    EXPECT_TRUE(editorOf(add<TkvlGroupHeader>(r.page))->Edit());
    // A plain footer has no double-click editor, so it opens no dialog and adds nothing to the
    // calls list.
    EXPECT_FALSE(editorOf(add<TkvlFooter>(r.page))->HasEditor());

    // The picture enters the designer's cache with the new image.
    const int cached = core->PictureCache()->Count();
    EXPECT_TRUE(editorOf(r.picture)->Edit());
    EXPECT_EQ(r.picture->Picture()->Graphic()->width(), 3);
    EXPECT_EQ(core->PictureCache()->Count(), cached + 1);
    // The picture takes a positive index into the cache the designer keeps.
    EXPECT_GT(r.picture->ImageIndex, 0);

    dialogs->ok = false;
    // A cancelled picture dialog makes Edit return false and adds no cache entry.
    EXPECT_FALSE(editorOf(r.picture)->Edit());
    EXPECT_EQ(core->PictureCache()->Count(), cached + 1);
    // Each double-click editor opens exactly one dialog, in the order of the edits above; the
    // footer opens none.
    EXPECT_EQ(dialogs->calls, (QStringList{"memo", "sysmemo", "databand", "group", "picture", "picture"}));
}

TEST_F(CompEditors, SubreportShowsItsPageWhichOpensNoPageDialog)
{
    auto *sub = add<TkvlSubreport>(r.band);
    auto *subPage = new TkvlReportPage(r.report.get());
    subPage->CreateUniqueName();
    sub->SetPage(subPage);
    core->SetPage(r.page);
    // Modified is cleared first, so the check below proves that switching pages does not mark the
    // report as modified.
    core->SetModified(false);
    select({sub});
    // Edit on a subreport opens no dialog and returns false, yet turns the designer to the
    // subreport's own page.
    EXPECT_FALSE(editorOf(sub)->Edit());
    EXPECT_EQ(core->Page(), subPage);
    EXPECT_FALSE(core->Modified());

    // The subreport's page opens no page dialog, while the main page below opens exactly one and
    // returns true.
    EXPECT_FALSE(editorOf(subPage)->Edit());
    EXPECT_TRUE(dialogs->calls.isEmpty());

    core->SetPage(r.page);
    EXPECT_TRUE(editorOf(r.page)->Edit());
    EXPECT_EQ(dialogs->calls, QStringList{"page"});
}

} // namespace

namespace {

class TTestButtonControl : public TkvlDialogControl {
    LIRRA_CLASS(TTestButtonControl, TkvlDialogControl)
public:
    using TkvlDialogControl::TkvlDialogControl;
};

} // namespace
LIRRA_DEFINE_CLASS(TTestButtonControl)
// A control kind publishes its click event.
void TTestButtonControl::DeclareClass(rtl::ClassBuilder<TTestButtonControl> &b)
{
    // OnClick is published as an event property, which lets the dialog-control editor find the
    // click handler to write.
    b.prop<&TTestButtonControl::OnClick>("OnClick", kvltypes::Event("TkvlNotifyEvent"));
}

namespace {

TEST_F(CompEditors, DialogControlHandlerIsWrittenThenFound)
{
    struct Case {
        const char *language;
        QStringList script;
        QString header;
        QString body;
    } cases[] = {
        {"DozovoZozedi", {"begin", "", "end."}, "procedure Button1OnClick(Sender: TkvlComponent);", "begin"},
        {"D++Iraved", {"{", "", "}"}, "void Button1OnClick(TkvlComponent Sender)", "{"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The button has no owner and lives on the stack; its name Button1 is what the handler
        // name Button1OnClick is built from.
        TTestButtonControl button(nullptr);
        button.SetName(QStringLiteral("Button1"));
        r.report->ScriptLanguage = QString::fromLatin1(c.language);
        // view.lines is the script the editor reads and writes back.
        view.lines = c.script;
        auto editor = editorOf(&button);
        // The class name proves the registered dialog-control editor was chosen for this control
        // kind.
        ASSERT_STREQ(editor->ClassName(), "TkvlDialogControlEditor");
        EXPECT_TRUE(editor->Edit());
        EXPECT_EQ(button.OnClick, QStringLiteral("Button1OnClick"));
        ASSERT_GE(view.lines.size(), 4);
        EXPECT_EQ(view.lines[0], c.header);
        EXPECT_EQ(view.lines[1], c.body);
        EXPECT_EQ(view.pos, QPoint(3, 3));

        const QStringList written = view.lines;
        // The handler now exists, so a second Edit returns false, leaves the script as it was and
        // only moves the caret to (1, 3).
        EXPECT_FALSE(editorOf(&button)->Edit());
        EXPECT_EQ(view.lines, written);
        EXPECT_EQ(view.pos, QPoint(1, 3));
    }

    // Without a main block no handler is named that the script does not have.
    TTestButtonControl button(nullptr);
    button.SetName(QStringLiteral("Button2"));
    r.report->ScriptLanguage = QStringLiteral("DozovoZozedi");
    view.lines = {"procedure A;", "begin", "end;"};
    // The script has a procedure but no main block, so Edit throws before naming a handler or
    // writing a line.
    EXPECT_THROW(editorOf(&button)->Edit(), Exception);
    EXPECT_TRUE(button.OnClick.isEmpty());
    EXPECT_EQ(view.lines.size(), 3);
}

} // namespace
