// The editing and formatting commands in the real designer window, driven by its buttons
// and keys: a queued check works in the window the report's design road opens, then closes it.
#include "app/libinit.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/scrollbox.h"
#include "designer/widgets/syntaxmemo.h"
#include "designer/core/colortable.h"
#include "designer/widgets/colorselector.h"
#include "designer/widgets/designermenus.h"
#include "engine/widgets/kvlcombobox.h"
#include "engine/widgets/kvlpreview.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlobjects.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/styles/kvlstyles.h"
#include "report/views/kvlpicture.h"
#include "tests/designerwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Clicks the centre of the tab's rectangle, so the switch goes through the tab bar's own mouse
// handling, as a user's click would.
void clickTab(QTabBar *Tabs, int Index) { QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Index).center()); }

// Clicks the toolbar button bound to command C. If there is no such button, ASSERT_NE returns from
// this helper only, and the calling test carries on after recording the failure.
void press(TkvlDesignerForm *f, TkvlCommand C)
{
    QToolButton *b = f->Toolbars()->Button(C);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Key clicks sent to the form need it to be the active window, so each check waits for that first.
void activate(TkvlDesignerForm *f)
{
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
}

// Selects objects as the workspace would after a click (the test's setup, not a command).
void select(TkvlDesignerForm *f, std::vector<TkvlComponent *> Objects)
{
    // After replacing the list, OnSelectionChanged announces the change, and the toolbars then
    // reflect it, as the style box check in the first test reads.
    f->Core()->SelectedObjects = std::move(Objects);
    f->Core()->OnSelectionChanged(TkvlChangeSource::Window);
}

// Each test builds its report in the body, queues its checks with whenDesignerShows and then opens
// the designer. The checks run in the window and close it, and the two No answers queued in SetUp
// reply to the closing questions.
class EditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        // Settings the designer writes go to a file in the temporary directory, which
        // QTemporaryDir removes when the fixture ends.
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
        fakes.messages.answers = {ui::mbNo, ui::mbNo};  // closing: keep nothing
    }
    // A report page with a band holding a memo styled "Titolo" and a picture.
    TkvlReportPage *addPage(const char *Name)
    {
        auto *page = new TkvlReportPage(&report);
        page->SetDefaults();
        page->SetName(QStringLiteral("Page") + QLatin1String(Name));
        auto *band = new TkvlMasterData(page);
        band->SetName(QStringLiteral("Band") + QLatin1String(Name));
        band->SetBounds(0, 100, 700, 60);
        auto *memo = new TkvlMemoView(band);
        memo->SetName(QStringLiteral("Memo") + QLatin1String(Name));
        memo->SetBounds(10, 10, 200, 20);
        memo->SetStyle(QStringLiteral("Titolo"));
        auto *picture = new TkvlPictureView(band);
        picture->SetName(QStringLiteral("Picture") + QLatin1String(Name));
        picture->SetBounds(300, 10, 40, 40);
        return page;
    }
    template <class T> T *find(const char *Name)
    {
        // Looks the object up by name in the report at the time of the call. This is why the tests
        // call it again after an undo instead of keeping old pointers.
        return rtl_cast<T>(report.FindObject(QString::fromLatin1(Name)));
    }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    TkvlReport report{nullptr};
};

} // namespace

TEST_F(EditWindow, BoldOnAMemoAndAPictureIsOneUndoStepAndResetsTheStyleBox)
{
    report.Styles().Add()->SetName(QStringLiteral("Titolo"));
    addPage("1");
    // checked proves that the queued callback ran; otherwise a designer that never showed would
    // pass without any check being made.
    bool checked = false;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        checked = true;
        activate(f);
        TkvlDesignerToolbars *bars = f->Toolbars();
        // The memo alone shows its style; a selection of several keeps what the list shows.
        select(f, {find<TkvlComponent>("Memo1")});
        EXPECT_EQ(bars->StyleCB->currentText(), QStringLiteral("Titolo"));
        // The band selected, Ctrl+A takes its children.
        select(f, {find<TkvlComponent>("Band1")});
        // With the band selected, Ctrl+A selects the band's children in their order, the memo and
        // then the picture.
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        auto *memo = find<TkvlMemoView>("Memo1");
        auto *picture = find<TkvlPictureView>("Picture1");
        ASSERT_EQ(f->Core()->Lists().Selected, (std::vector<TkvlComponent *>{memo, picture}));
        // The undo count is read now, so the step Bold adds can be checked relative to it.
        const int undos = f->Core()->UndoBuffer()->UndoCount();

        press(f, cmBold);
        EXPECT_TRUE(memo->Font()->HasStyle(fsBold));
        EXPECT_TRUE(picture->Font()->HasStyle(fsBold));
        EXPECT_EQ(memo->Style(), QString());
        // Index 0 in the style box follows from the memo's cleared style.
        EXPECT_EQ(bars->StyleCB->currentIndex(), 0);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1) << "one step for the whole selection";
        EXPECT_TRUE(bars->Action(cmUndo)->isEnabled());

        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        // Undo restores the objects, so both are looked up again by name before the checks.
        memo = find<TkvlMemoView>("Memo1");
        picture = find<TkvlPictureView>("Picture1");
        EXPECT_FALSE(memo->Font()->HasStyle(fsBold)) << "one undo takes both back";
        EXPECT_FALSE(picture->Font()->HasStyle(fsBold));
        EXPECT_EQ(memo->Style(), QStringLiteral("Titolo"));
        f->close();
    });
    // DesignReport opens the designer in which the queued callback runs; checked is read after it
    // returns.
    report.DesignReport();
    EXPECT_TRUE(checked);
}

TEST_F(EditWindow, TheAlignmentBarSpacesTheSelectionAsOneStep)
{
    addPage("1");
    // A third memo at left 10 shares Memo1's left edge, which gives the tie. With the picture at
    // 300, the step is (300 - 10) / 2 = 145.
    auto *third = new TkvlMemoView(find<TkvlComponent>("Band1"));
    third->SetName(QStringLiteral("Third"));
    third->SetBounds(10, 30, 50, 20);
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        auto *memo = find<TkvlComponent>("Memo1");
        auto *picture = find<TkvlComponent>("Picture1");
        select(f, {memo, third, picture});
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        press(f, cmSpaceH);  // 10, 10, 300: the tie second in the selection moves to 155
        EXPECT_DOUBLE_EQ(memo->Left(), 10);
        EXPECT_DOUBLE_EQ(third->Left(), 155);
        EXPECT_DOUBLE_EQ(picture->Left(), 300);
        // Align tops follows the first selected object, Memo1 at top 10, so Third moves up from 30
        // and the picture keeps 10. The two commands make two undo steps.
        press(f, cmAlignTop);
        EXPECT_DOUBLE_EQ(third->Top(), 10);
        EXPECT_DOUBLE_EQ(picture->Top(), 10);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 2);
        f->close();
    });
    report.DesignReport();
}

TEST_F(EditWindow, OnTheCodeTabSelectAllAndPasteWorkOnTheScript)
{
    addPage("1");
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        QApplication::clipboard()->setText(QStringLiteral("ShowMessage('ciao');"));
        // Tab 0 holds the code window. Once it has focus, Ctrl+A and Ctrl+V work on the script
        // text instead of the page selection.
        clickTab(f->Tabs(), 0);
        ASSERT_TRUE(f->CodeWindow()->isVisible());
        f->CodeWindow()->setFocus();
        EXPECT_TRUE(f->Toolbars()->Action(cmPaste)->isEnabled()) << "plain text still pastes into the script";
        QTest::keyClick(f->CodeWindow(), Qt::Key_A, Qt::ControlModifier);
        // A new script holds begin, an empty line and end., with the lines of the selected text
        // separated by CRLF.
        EXPECT_EQ(f->CodeWindow()->SelText().split(QStringLiteral("\r\n")), (QStringList{"begin", "", "end."}));
        // Pasting over the whole selection leaves the clipboard text as the script's only line.
        QTest::keyClick(f->CodeWindow(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f->CodeWindow()->Lines(), (QStringList{"ShowMessage('ciao');"}));
        // On a page, text that is no designer clipboard leaves Paste off.
        clickTab(f->Tabs(), 2);
        EXPECT_FALSE(f->Toolbars()->Action(cmPaste)->isEnabled());
        f->close();
    });
    report.DesignReport();
}

TEST_F(EditWindow, UndoThenRedoKeepThePageAndTheScrollPosition)
{
    addPage("1");
    addPage("2");
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        // Tab 3 is the second report page here, as the name check confirms.
        clickTab(f->Tabs(), 3);
        ASSERT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page2"));
        // The smaller window makes the page scroll. Events are processed so the scroll bars get
        // their ranges before values are set, and the position is read back because the bars may
        // clamp the values.
        f->resize(500, 400);
        QApplication::processEvents();
        f->ScrollBox()->verticalScrollBar()->setValue(120);
        f->ScrollBox()->horizontalScrollBar()->setValue(40);
        const QPoint scroll = f->ScrollPosition();
        ASSERT_GT(scroll.y(), 0) << "the page is taller than the window";
        select(f, {find<TkvlComponent>("Memo2")});
        press(f, cmItalic);
        ASSERT_TRUE(find<TkvlMemoView>("Memo2")->Font()->HasStyle(fsItalic));

        // Undo and redo must leave the same tab, page and scroll offsets. After the redo nothing
        // is left to redo, so Redo turns off.
        press(f, cmUndo);
        EXPECT_FALSE(find<TkvlMemoView>("Memo2")->Font()->HasStyle(fsItalic));
        EXPECT_EQ(f->Tabs()->currentIndex(), 3);
        EXPECT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page2"));
        EXPECT_EQ(f->ScrollPosition(), scroll);
        EXPECT_TRUE(f->Toolbars()->Action(cmRedo)->isEnabled());

        press(f, cmRedo);
        EXPECT_TRUE(find<TkvlMemoView>("Memo2")->Font()->HasStyle(fsItalic));
        EXPECT_EQ(f->Tabs()->currentIndex(), 3);
        EXPECT_EQ(f->ScrollPosition(), scroll);
        EXPECT_FALSE(f->Toolbars()->Action(cmRedo)->isEnabled());
        f->close();
    });
    report.DesignReport();
}

TEST_F(EditWindow, APreviewDesignerUndoesAndRedoesOnItsOnePage)
{
    TkvlPreview preview;
    // In this test the preview's OnDesign callback opens the designer, and IsPreviewDesigner
    // confirms which kind of designer it is.
    ASSERT_TRUE(preview.OnDesign);
    addPage("1");
    bool checked = false;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        checked = true;
        ASSERT_TRUE(f->Core()->IsPreviewDesigner());
        activate(f);
        select(f, {find<TkvlComponent>("Memo1")});
        press(f, cmUnderline);
        ASSERT_TRUE(find<TkvlMemoView>("Memo1")->Font()->HasStyle(fsUnderline));
        // Undo here rebuilds the page from a snapshot. The memo is a new object found by name, the
        // designer shows its page, and the report still counts one object because the old page is
        // gone.
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        TkvlMemoView *memo = find<TkvlMemoView>("Memo1");
        ASSERT_NE(memo, nullptr) << "the page came back from its snapshot";
        EXPECT_FALSE(memo->Font()->HasStyle(fsUnderline));
        EXPECT_EQ(f->Core()->Page(), memo->Page());
        EXPECT_EQ(report.ObjectCount(), 1) << "the old page went";
        press(f, cmRedo);
        EXPECT_TRUE(find<TkvlMemoView>("Memo1")->Font()->HasStyle(fsUnderline));
        EXPECT_EQ(report.ObjectCount(), 1);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), 2);
        f->close();
    });
    preview.OnDesign(report, {});
    EXPECT_TRUE(checked);
}

// Bring to front and send to back change the drawing order, except for an object that may
// not move, which still counts as a change; same-type selection on the parent and the page.
TEST_F(EditWindow, DrawingOrderAndSameTypeSelectionFromTheEditMenu)
{
    addPage("1");
    auto *second = new TkvlMemoView(find<TkvlComponent>("Band1"));
    second->SetName(QStringLiteral("Second"));
    auto *band2 = new TkvlMasterData(find<TkvlComponent>("Page1"));
    band2->SetBounds(0, 300, 700, 40);
    auto *elsewhere = new TkvlMemoView(band2);
    elsewhere->SetName(QStringLiteral("Elsewhere"));
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        auto *band = find<TkvlComponent>("Band1");
        auto *memo = find<TkvlComponent>("Memo1");
        // Lists Band1's children by name in the order the band keeps them, which is the drawing
        // order the two commands change.
        const auto order = [band] {
            QStringList names;
            for (TkvlComponent *c : band->Objects())
                names << c->Name();
            return names;
        };
        // Second was created last, so the band starts as Memo1, Picture1, Second. Bring to front
        // moves Memo1 to the end, and send to back returns it to the start.
        ASSERT_EQ(order(), (QStringList{"Memo1", "Picture1", "Second"}));
        select(f, {memo});
        f->Toolbars()->Action(cmBringToFront)->trigger();
        EXPECT_EQ(order(), (QStringList{"Picture1", "Second", "Memo1"}));
        f->Toolbars()->Action(cmSendToBack)->trigger();
        EXPECT_EQ(order(), (QStringList{"Memo1", "Picture1", "Second"}));

        memo->SetRestrictions(kvlBit(rfDontMove));
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        f->Toolbars()->Action(cmBringToFront)->trigger();
        EXPECT_EQ(order(), (QStringList{"Memo1", "Picture1", "Second"}));
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1);
        EXPECT_TRUE(f->Core()->Modified());

        // Memo1 is selected again before each same-type command because each command replaces the
        // selection. The first command gathers the memos of the same band and leaves the picture
        // out; the page-wide item also adds Elsewhere from the second band.
        select(f, {memo});
        f->Toolbars()->Action(cmSelectAllOfType)->trigger();
        EXPECT_EQ(f->Core()->Lists().Selected, (std::vector<TkvlComponent *>{memo, second}));
        select(f, {memo});
        f->Menus()->SelectAllOfTypeOnPageMI->trigger();
        EXPECT_EQ(f->Core()->Lists().Selected, (std::vector<TkvlComponent *>{memo, second, elsewhere}));
        f->close();
    });
    report.DesignReport();
}

// A colour chosen in the font-colour drop-down goes to the selection and stays the button's
// colour for its body. (The drop-down is opened as the button's arrow opens it: a press on
// the window would race the pop-up's focus under the offscreen platform.)
TEST_F(EditWindow, TheFontColourDropDownAppliesAndTheButtonKeepsItsColour)
{
    addPage("1");
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        select(f, {find<TkvlComponent>("Memo1")});
        // The selector is created as the button's arrow creates it. The click point puts cells 18
        // pixels apart, so it lands in row 1, column 1, and that cell's colour goes to the memo.
        TkvlColorSelector *selector = f->Toolbars()->CreateColorSelector(cmFontColor, clBlack);
        QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(1 * 18 + 14, 1 * 18 + 14));  // row 1, column 1
        EXPECT_EQ(find<TkvlMemoView>("Memo1")->Font()->Color(), 0xC0C0C0);
        // The memo is reset to black so the next click can show the body reapplying the last
        // colour; x 4 keeps the click on the button's body.
        find<TkvlMemoView>("Memo1")->Font()->SetColor(clBlack);
        QToolButton *button = f->Toolbars()->Button(cmFontColor);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        EXPECT_EQ(find<TkvlMemoView>("Memo1")->Font()->Color(), 0xC0C0C0) << "the body applies the last colour";
        // "Other..." asks the colour dialog for a colour of the user's own.
        fakes.colors.answer = 0xC03080;
        selector = f->Toolbars()->CreateColorSelector(cmFontColor, clBlack);
        QTest::mouseClick(selector, Qt::LeftButton, {}, kvlColorGrid::ButtonRect(selector->size()).center());
        EXPECT_EQ(fakes.colors.calls, 1);
        EXPECT_EQ(find<TkvlMemoView>("Memo1")->Font()->Color(), 0xC03080);
        // Runs pending deferred deletions before the window closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f->close();
    });
    report.DesignReport();
}

// The font button's dialog starts from the first selected object's font; its choice reaches
// every selected object as one step, and Cancel changes and records nothing.
TEST_F(EditWindow, TheFontDialogSetsTheWholeSelectionAsOneStep)
{
    addPage("1");
    find<TkvlMemoView>("Memo1")->Font()->SetName(QStringLiteral("Nimbus Roman"));
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        auto *memo = find<TkvlMemoView>("Memo1");
        auto *picture = find<TkvlPictureView>("Picture1");
        select(f, {memo, picture});
        const int undos = f->Core()->UndoBuffer()->UndoCount();

        // The fake records the font the dialog was shown; its family comes from Memo1, the first
        // selected object.
        fakes.fonts.accept = false;
        press(f, cmFont);
        ASSERT_EQ(fakes.fonts.shown.size(), 1);
        EXPECT_EQ(fakes.fonts.shown[0].family, QStringLiteral("Nimbus Roman"));
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos) << "a cancelled dialog is no change";
        EXPECT_EQ(memo->Style(), QStringLiteral("Titolo"));

        fakes.fonts.accept = true;
        // The answer's flags give a style of bold and underline, which the loop below checks on
        // both objects.
        fakes.fonts.answer = {QStringLiteral("URW Gothic"), 14, true, false, true, false};
        press(f, cmFont);
        for (TkvlComponent *c : std::initializer_list<TkvlComponent *>{memo, picture}) {
            EXPECT_EQ(c->Font()->Name(), QStringLiteral("URW Gothic")) << c->Name().toStdString();
            EXPECT_EQ(c->Font()->Size(), 14);
            EXPECT_EQ(c->Font()->Style(), FontStyleBit(fsBold) | FontStyleBit(fsUnderline));
        }
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1);
        // A single Ctrl+Z brings the memo back to its earlier family.
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(find<TkvlMemoView>("Memo1")->Font()->Name(), QStringLiteral("Nimbus Roman"));
        f->close();
    });
    report.DesignReport();
}

namespace {

// The dot-matrix style menu's entries, by their captions, with their ticks.
std::vector<std::pair<QString, bool>> dmpEntries(QMenu *Menu)
{
    std::vector<std::pair<QString, bool>> out;
    for (QAction *a : Menu->actions())
        out.emplace_back(a->text(), a->isChecked());
    return out;
}

} // namespace

// In a dot-matrix report the font button opens the style menu, ticked from the first
// selected object; an unticked entry adds its style to every selected dot-matrix object, a
// ticked one takes it away, each as one step; restricted objects keep theirs.
TEST_F(EditWindow, TheDotMatrixStyleMenuTogglesStylesOfTheSelection)
{
    report.DotMatrixReport = true;
    // Names an object and places it 96 x 17 at the given top within its parent.
    const auto place = [](auto *Object, const char *Name, double Top) {
        Object->SetName(QString::fromLatin1(Name));
        Object->SetBounds(0, Top, 96, 17);
        return Object;
    };
    auto *page = new TkvlDMPPage(&report);
    page->SetName(QStringLiteral("Page1"));
    auto *band = place(new TkvlMasterData(page), "Band1", 0);
    band->SetHeight(100);
    place(new TkvlDMPMemoView(band), "Memo1", 0)->SetFontStyle(kvlBit(fsxBold) | kvlBit(fsxWide));
    place(new TkvlDMPLineView(band), "Line1", 34);
    place(new TkvlDMPMemoView(band), "Locked", 51)->SetRestrictions(kvlBit(rfDontModify));
    whenDesignerShows([&](TkvlDesignerForm *f) {
        activate(f);
        auto *memo = find<TkvlDMPMemoView>("Memo1");
        auto *line = find<TkvlDMPLineView>("Line1");
        auto *locked = find<TkvlDMPMemoView>("Locked");
        select(f, {memo, line, locked});
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        press(f, cmFont);
        // The menu is taken from the active pop-up widget that the press left open.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("DMPPopup"));
        const auto entries = dmpEntries(menu);
        ASSERT_EQ(entries.size(), 9u);
        // Entries are indexed by the style value itself, so the menu follows the order of the
        // style enum. Memo1 has bold and wide, and only those two are ticked.
        for (int style = fsxBold; style <= fsx15cpi; ++style) {
            EXPECT_EQ(entries[size_t(style)].first, kvlGet(2462 + style));
            EXPECT_EQ(entries[size_t(style)].second, style == fsxBold || style == fsxWide) << style;
        }
        EXPECT_TRUE(fakes.fonts.shown.isEmpty()) << "no font dialog in a dot-matrix report";

        QAction *condensed = menu->actions().at(fsxCondensed);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(condensed).center());
        EXPECT_EQ(memo->FontStyle(), kvlBit(fsxBold) | kvlBit(fsxWide) | kvlBit(fsxCondensed));
        // The line had no style before, so condensed becomes its only one.
        EXPECT_EQ(line->FontStyle(), kvlBit(fsxCondensed));
        EXPECT_EQ(locked->FontStyle(), 0);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1);

        // Bold is ticked (the memo is first): the entry takes it away, also where it is missing.
        press(f, cmFont);
        // The menu is reopened for the second toggle, and its ticks now include condensed.
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->actions().at(fsxCondensed)->isChecked());
        QAction *bold = menu->actions().at(fsxBold);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(bold).center());
        // Memo1 loses only bold and keeps wide and condensed.
        EXPECT_EQ(memo->FontStyle(), kvlBit(fsxWide) | kvlBit(fsxCondensed));
        EXPECT_EQ(line->FontStyle(), kvlBit(fsxCondensed));
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 2);
        f->close();
    });
    report.DesignReport();
}
