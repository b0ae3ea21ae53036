// The tool bars, menus and window keys of the real designer window as a user meets them:
// options that reach new objects, menu entries that follow the selection, keys that reach
// their commands.
#include "app/libinit.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/optionseditor.h"
#include "designer/core/clipboard.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "engine/widgets/kvlcombobox.h"
#include "platform/gfx/tfont.h"
#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"
#include "tests/designerwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The user unticks "edit after insert" in the options dialog; memo editors are counted.
class Dialogs : public TkvlDesignerDialogs {
public:
    // Returning true reports the dialog as confirmed, so the designer keeps the changed options.
    // The grid type, the flag and the callback are ignored.
    bool EditDesignerOptions(TkvlDesignerOptions &O, TkvlGridType, bool, std::function<void()>) override
    {
        O.EditAfterInsert = false;
        return true;
    }
    // Each call records the memo it was given and returns false, as a cancelled editor would. The
    // size of Edited is the number of times the designer opened a memo editor.
    bool EditMemo(TkvlCustomMemoView *Memo) override
    {
        Edited.push_back(Memo);
        return false;
    }
    // Memos in the order their editors were asked for. The core owns this object after SetDialogs,
    // so tests read it through a raw pointer kept before the move.
    std::vector<TkvlCustomMemoView *> Edited;
};

// Opens Menu where the window is and clicks Item in it.
void choose(TkvlDesignerForm *F, QMenu *Menu, QAction *Item)
{
    // Opens the menu 40 pixels into the form, mapped to screen coordinates, so it shows over the
    // window that owns it.
    Menu->popup(F->mapToGlobal(QPoint(40, 40)));
    // A failed ASSERT here returns only from this helper, and the test goes on with its next step.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
    // A hidden action has no place in the menu to click, so the item must be visible first.
    ASSERT_TRUE(Item->isVisible());
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

// Searches only the menu's own actions by object name, not its submenus, and returns the first
// match or nullptr.
QAction *named(QMenu *Menu, const char *Name)
{
    for (QAction *a : Menu->actions())
        if (a->objectName() == QLatin1String(Name))
            return a;
    return nullptr;
}

// Skips category buttons and looks only at ptRegistry tools, whose Tag indexes kvlObjects. It
// returns the first button registered for TkvlMemoView, or nullptr.
QToolButton *memoTool(TkvlDesignerForm *F)
{
    const auto &buttons = F->Toolbars()->PaletteButtons();
    // Position i in PaletteButtons is the same index PaletteButton takes.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (!buttons[i].IsCategory && buttons[i].Tool == ptRegistry &&
            kvlObjects().Items(buttons[i].Tag).ClassRef == TkvlMemoView::StaticClass())
            return F->Toolbars()->PaletteButton(int(i));
    return nullptr;
}

// Draws an object of the armed tool from At, 120 by 20 pixels.
void draw(TkvlDesignerForm *F, QPoint At)
{
    TkvlDesignerWorkspace *ws = F->WorkspaceControl();
    // The pointer moves over the start point before the press, so the armed tool is already under
    // it.
    QTest::mouseMove(ws, At);
    QTest::mousePress(ws, Qt::LeftButton, {}, At);
    // Two moves while the button is held make the workspace see a drag. The second move ends at
    // the opposite corner, 120 by 20 from At.
    QTest::mouseMove(ws, At + QPoint(60, 10));
    QTest::mouseMove(ws, At + QPoint(120, 20));
    QTest::mouseRelease(ws, Qt::LeftButton, {}, At + QPoint(120, 20));
}

// Clicks 5 pixels inside the component's absolute top-left corner. The coordinates are not scaled,
// so this only hits at a scale of 1.0.
void clickObject(TkvlDesignerForm *F, const TkvlComponent *C)
{
    QTest::mouseClick(F->WorkspaceControl(), Qt::LeftButton, {},
                      QPoint(int(C->GetAbsLeft() + 5), int(C->GetAbsTop() + 5)));
}

class BarsWindow : public ::testing::Test {
protected:
    // The libraries are set up before any report object is made. IniFile points into the temporary
    // directory, so each test starts with fresh designer settings, such as "edit after insert"
    // being on.
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
    }
    // A data page and a report page with a band holding a memo.
    void fill(TkvlReport &Report)
    {
        // The data page is made first, so the report page comes after it as the next object and
        // tab.
        new TkvlDataPage(&Report);
        auto *page = new TkvlReportPage(&Report);
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        auto *band = new TkvlMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        // The band is 700 by 100 at top 100. Memo1 sits 10 in from the band's corner and is 200
        // wide, so its absolute top is 10 below the band's.
        band->SetBounds(0, 100, 700, 100);
        auto *memo = new TkvlMemoView(band);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetBounds(10, 10, 200, 20);
        // The inherited-memo test expects a reset memo to show this text again.
        memo->SetText(QStringLiteral("testo"));
    }
    // The window is made active and waited for, so keys and clicks reach it. The checks then run
    // inside designOnce, whose result must be true.
    void design(TkvlReport &Report, std::function<void(TkvlDesignerForm *)> Check)
    {
        EXPECT_TRUE(designOnce(Report, [&](TkvlDesignerForm *f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            Check(f);
            // Set after Check so the question asked when the window closes is answered No,
            // whatever answers Check queued.
            fakes.messages.answers = {ui::mbNo};
        }));
    }
    // Looks the name up in the report the core holds at that moment, so tests act on the objects
    // the window shows. It returns nullptr once the object is gone.
    TkvlComponent *shown(TkvlDesignerForm *F, const char *Name)
    {
        return F->Core()->Report()->FindObject(QString::fromLatin1(Name));
    }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    // A report with no owner, which fill populates before design opens it.
    TkvlReport report{nullptr};
};

} // namespace

TEST_F(BarsWindow, TheEditAfterInsertOptionDecidesWhetherANewMemosEditorOpens)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        // The unique_ptr moves into the core on the next step, so seen keeps access to Edited.
        auto dialogs = std::make_unique<Dialogs>();
        Dialogs *seen = dialogs.get();
        f->Core()->SetDialogs(std::move(dialogs));
        QToolButton *tool = memoTool(f);
        ASSERT_NE(tool, nullptr);
        const TkvlComponent *band = shown(f, "MasterData1");
        // 250 to the right of the band's left edge is past Memo1, which spans 10 to 210, so the
        // new memo is drawn on empty band.
        const QPoint at(int(band->GetAbsLeft() + 250), int(band->GetAbsTop() + 40));

        QTest::mouseClick(tool, Qt::LeftButton);
        draw(f, at);
        // The editor was opened for the memo just drawn, which is also the one selection.
        ASSERT_EQ(seen->Edited.size(), 1u) << "the option is on at first start";
        EXPECT_EQ(seen->Edited.front(), f->Core()->Lists().Selected.front());

        // The Options entry runs Dialogs::EditDesignerOptions, which turns the option off.
        choose(f, f->Menus()->ViewMenu, f->Menus()->OptionsCmd);
        QTest::mouseClick(tool, Qt::LeftButton);
        // 30 lower: the first memo covers 40 to 60 below the band top, and the second one 70 to
        // 90, so they do not overlap.
        draw(f, at + QPoint(0, 30));
        EXPECT_EQ(seen->Edited.size(), 1u);
        // The selection has moved to the second memo, which had no editor.
        EXPECT_NE(seen->Edited.front(), f->Core()->Lists().Selected.front()) << "a second memo was drawn";
    });
}

TEST_F(BarsWindow, SelectSameTypeOnThePageFollowsTheSelectionAsItsTwinDoes)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        QAction *onPage = f->Menus()->SelectAllOfTypeOnPageMI;
        // A single memo is selected, so there is one type to match.
        clickObject(f, shown(f, "Memo1"));
        ASSERT_EQ(f->Core()->Lists().Selected.size(), 1u);
        EXPECT_TRUE(onPage->isEnabled());
        // The band added with Shift: two objects, no one type to match.
        const TkvlComponent *band = shown(f, "MasterData1");
        // x 400 and y 50 in the band lie clear of Memo1, so the Shift click adds the band itself.
        QTest::mouseClick(f->WorkspaceControl(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(int(band->GetAbsLeft() + 400), int(band->GetAbsTop() + 50)));
        ASSERT_GT(f->Core()->Lists().Selected.size(), 1u);
        // The toolbar's select-same-type command and its on-page menu twin are both off for a
        // mixed selection.
        EXPECT_FALSE(f->Toolbars()->Action(cmSelectAllOfType)->isEnabled());
        EXPECT_FALSE(onPage->isEnabled());
    });
}

TEST_F(BarsWindow, CtrlEShowsTheCodeTab)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        // A page is being designed before the key, so the nullptr after it shows the page was
        // left.
        ASSERT_NE(f->Core()->Page(), nullptr);
        f->WorkspaceControl()->setFocus();
        QTest::keyClick(f->WorkspaceControl(), Qt::Key_E, Qt::ControlModifier);
        // Tab 0 is the code tab.
        EXPECT_EQ(f->Tabs()->currentIndex(), 0);
        EXPECT_EQ(f->Core()->Page(), nullptr);
    });
}

TEST_F(BarsWindow, AFontSizeTypedInTheListIsAppliedWithEnter)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        clickObject(f, shown(f, "Memo1"));
        TkvlCustomComboBox *size = f->Toolbars()->FontSizeCB;
        QLineEdit *edit = size->lineEdit();
        // The click gives the size field focus, so the key clicks below reach it.
        QTest::mouseClick(edit, Qt::LeftButton);
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        // Selecting all makes the typed digits replace the current size instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("13"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(shown(f, "Memo1")->Font()->Size(), 13);
        // Each size applied with Enter adds exactly one undo step.
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1);
        // A size the list holds, once more one step.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("24"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(shown(f, "Memo1")->Font()->Size(), 24);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 2);
    });
}

TEST_F(BarsWindow, TheEditMenuResetsAnInheritedMemoToItsParent)
{
    {
        // The base report lives only in this scope. It is saved and destroyed before the child is
        // set up.
        TkvlReport base(nullptr);
        fill(base);
        base.SaveToFile(dir.filePath(QStringLiteral("base.kv3")));
    }
    // The child is given a file name in the same temporary directory, and the parent is then named
    // by its bare file name.
    report.FileName = dir.filePath(QStringLiteral("child.kv3"));
    report.SetParentReport(QStringLiteral("base.kv3"));
    // Memo1 is found in the child without fill, so it came from the parent.
    auto *memo = rtl_cast<TkvlMemoView>(report.FindObject(u"Memo1"));
    ASSERT_NE(memo, nullptr);
    // The text is changed so that it differs from the parent's "testo".
    memo->SetText(QStringLiteral("cambiato"));
    design(report, [&](TkvlDesignerForm *f) {
        QMenu *edit = f->Menus()->EditMenu;
        QAction *revert = named(edit, "RevertInheritedMI");
        ASSERT_NE(revert, nullptr);
        // The edit menu also holds the entry for resetting the children.
        ASSERT_NE(named(edit, "RevertInheritedChildMI"), nullptr);
        auto *m = rtl_cast<TkvlMemoView>(shown(f, "Memo1"));
        clickObject(f, m);
        ASSERT_EQ(f->Core()->Lists().Selected, std::vector<TkvlComponent *>{m});
        EXPECT_TRUE(revert->isEnabled());
        choose(f, edit, revert);
        // The text is trimmed before comparing.
        EXPECT_EQ(m->Text().trimmed(), QStringLiteral("testo"));
        // Resetting to the parent counts as a change to the report.
        EXPECT_TRUE(f->Core()->Modified());
    });
}

TEST_F(BarsWindow, TheResetEntriesHideInAReportThatInheritsNothing)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        clickObject(f, shown(f, "Memo1"));
        QAction *revert = named(f->Menus()->EditMenu, "RevertInheritedMI");
        ASSERT_NE(revert, nullptr);
        // With no parent report, the entry is hidden, not merely disabled.
        EXPECT_FALSE(revert->isVisible());
    });
}

TEST_F(BarsWindow, ShiftDelInTheWorkspaceCutsTheSelection)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        // The clipboard is emptied so that PasteAvailable can only come from the cut.
        QApplication::clipboard()->clear();
        clickObject(f, shown(f, "Memo1"));
        // The key goes to whichever widget the click on the memo focused.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Delete, Qt::ShiftModifier);
        // Shift+Del removed the memo from the report.
        EXPECT_EQ(shown(f, "Memo1"), nullptr);
        EXPECT_TRUE(f->Clipboard().PasteAvailable()) << "cut, not only deleted";
        EXPECT_TRUE(f->Toolbars()->Action(cmPaste)->isEnabled());
    });
}

// The zoom tool: a left click zooms in (100 % becomes 200 %); another page shown brings the
// select tool back, and a click selects again.
TEST_F(BarsWindow, ThePalettesZoomToolZoomsUntilAnotherPageIsShown)
{
    fill(report);
    design(report, [&](TkvlDesignerForm *f) {
        // paletteButton is provided by the designer-window test helpers.
        QToolButton *zoom = paletteButton(f, ptZoom);
        ASSERT_NE(zoom, nullptr);
        ASSERT_DOUBLE_EQ(f->Core()->Scale(), 1.0);
        QTest::mouseClick(zoom, Qt::LeftButton);
        // A left click with the zoom tool armed doubles the scale from 1.0 to 2.0.
        QTest::mouseClick(f->WorkspaceControl(), Qt::LeftButton, {}, QPoint(300, 300));
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 2.0);

        QTabBar *tabs = f->Tabs();
        const int pageTab = tabs->currentIndex();
        // Switching to the data page and back to the report page is what the test means by another
        // page shown.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());  // the data page
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pageTab).center());
        ASSERT_EQ(tabs->currentIndex(), pageTab);
        EXPECT_FALSE(zoom->isChecked());
        // The scale after the page switch is read rather than assumed, and only the next click's
        // effect on it is checked.
        const double scale = f->Core()->Scale();
        const TkvlComponent *band = shown(f, "MasterData1");
        // Model coordinates are multiplied by the scale to get workspace pixels. At 2.0, a point
        // 300 right of the band's left edge is clicked 600 pixels from the workspace's left.
        QTest::mouseClick(f->WorkspaceControl(), Qt::LeftButton, {},
                          QPoint(int((band->GetAbsLeft() + 300) * scale), int((band->GetAbsTop() + 50) * scale)));
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), scale);
        // The click selected the band instead of zooming again, so the select tool is back.
        EXPECT_EQ(f->Core()->Lists().Selected, std::vector<TkvlComponent *>{const_cast<TkvlComponent *>(band)});
    });
}
