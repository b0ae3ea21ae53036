// The editing and formatting commands in the real designer window, driven by its buttons
// and keys: a queued check works in the window the report's design road opens, then closes it.
#include "app/libinit.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/scrollbox.h"
#include "designer/widgets/syntaxmemo.h"
#include "engine/widgets/kvlcombobox.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlobjects.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/styles/kvlstyles.h"
#include "report/views/kvlpicture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

TkvlDesignerForm *shownDesigner()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TkvlDesignerForm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

void whenDesignerShows(std::function<void(TkvlDesignerForm *)> Check, int Attempts = 500)
{
    QTimer::singleShot(10, qApp, [Check, Attempts] {
        if (TkvlDesignerForm *f = shownDesigner()) {
            Check(f);
            return;
        }
        if (Attempts > 0)
            whenDesignerShows(Check, Attempts - 1);
        else
            ADD_FAILURE() << "the designer did not open";
    });
}

void clickTab(QTabBar *Tabs, int Index) { QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Index).center()); }

void press(TkvlDesignerForm *f, TkvlCommand C)
{
    QToolButton *b = f->Toolbars()->Button(C);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

void activate(TkvlDesignerForm *f)
{
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
}

// Selects objects as the workspace would after a click (the test's setup, not a command).
void select(TkvlDesignerForm *f, std::vector<TkvlComponent *> Objects)
{
    f->Core()->SelectedObjects = std::move(Objects);
    f->Core()->OnSelectionChanged(TkvlChangeSource::Window);
}

class EditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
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
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        auto *memo = find<TkvlMemoView>("Memo1");
        auto *picture = find<TkvlPictureView>("Picture1");
        ASSERT_EQ(f->Core()->Lists().Selected, (std::vector<TkvlComponent *>{memo, picture}));
        const int undos = f->Core()->UndoBuffer()->UndoCount();

        press(f, cmBold);
        EXPECT_TRUE(memo->Font()->HasStyle(fsBold));
        EXPECT_TRUE(picture->Font()->HasStyle(fsBold));
        EXPECT_EQ(memo->Style(), QString());
        EXPECT_EQ(bars->StyleCB->currentIndex(), 0);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1) << "one step for the whole selection";
        EXPECT_TRUE(bars->Action(cmUndo)->isEnabled());

        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        memo = find<TkvlMemoView>("Memo1");
        picture = find<TkvlPictureView>("Picture1");
        EXPECT_FALSE(memo->Font()->HasStyle(fsBold)) << "one undo takes both back";
        EXPECT_FALSE(picture->Font()->HasStyle(fsBold));
        EXPECT_EQ(memo->Style(), QStringLiteral("Titolo"));
        f->close();
    });
    report.DesignReport();
    EXPECT_TRUE(checked);
}

TEST_F(EditWindow, TheAlignmentBarSpacesTheSelectionAsOneStep)
{
    addPage("1");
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
        clickTab(f->Tabs(), 0);
        ASSERT_TRUE(f->CodeWindow()->isVisible());
        f->CodeWindow()->setFocus();
        EXPECT_TRUE(f->Toolbars()->Action(cmPaste)->isEnabled()) << "plain text still pastes into the script";
        QTest::keyClick(f->CodeWindow(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(f->CodeWindow()->SelText().split(QStringLiteral("\r\n")), (QStringList{"begin", "", "end."}));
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
        clickTab(f->Tabs(), 3);
        ASSERT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page2"));
        f->resize(500, 400);
        QApplication::processEvents();
        f->ScrollBox()->verticalScrollBar()->setValue(120);
        f->ScrollBox()->horizontalScrollBar()->setValue(40);
        const QPoint scroll = f->ScrollPosition();
        ASSERT_GT(scroll.y(), 0) << "the page is taller than the window";
        select(f, {find<TkvlComponent>("Memo2")});
        press(f, cmItalic);
        ASSERT_TRUE(find<TkvlMemoView>("Memo2")->Font()->HasStyle(fsItalic));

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
