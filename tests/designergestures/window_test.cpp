// The page workspace inside the real designer window, driven with the mouse and keys as a
// user does: what reaches it through the window's own controls and tools.
#include "app/libinit.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/inplacememo.h"
#include "designer/widgets/scrollbox.h"
#include "platform/ui/fakes.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "tests/designerwindow.h"

#include <QMouseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the user does to type on a text object: the mouse over it with Alt held (no button),
// then an Alt-click there. The editor that opened is returned.
TInplaceMemo *editInPlace(TkvlDesignerWorkspace *Ws, QPoint At)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(At), QPointF(Ws->mapToGlobal(At)), Qt::NoButton, Qt::NoButton,
                  Qt::AltModifier);
    QApplication::sendEvent(Ws, &e);
    QTest::mouseClick(Ws, Qt::LeftButton, Qt::AltModifier, At);
    TInplaceMemo *editor = Ws->InplaceMemo();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    return editor;
}

// A page with two memos, the second's text ending with a line break; the window shows the
// page, and the check runs on its workspace. Changes are not saved on closing.
class DesignerGestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
        page->SetDefaults();
        page->SetName(QStringLiteral("Page1"));
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetBounds(75, 38, 113, 19);
        memo->SetText(QStringLiteral("uno"));
        memo2->SetName(QStringLiteral("Memo2"));
        memo2->SetBounds(75, 113, 113, 38);
        memo2->SetText(QStringLiteral("primo\r\nsecondo\r\n"));
    }
    void design(std::function<void(TkvlDesignerForm *, TkvlDesignerWorkspace *)> Check)
    {
        fakes.messages.answers = {ui::mbNo, ui::mbNo};
        EXPECT_TRUE(designOnce(report, [&](TkvlDesignerForm *f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(2).center());
            Check(f, f->WorkspaceControl());
        }));
    }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    TkvlReport report{nullptr};
    TkvlReportPage *page = new TkvlReportPage(&report);
    TkvlMemoView *memo = new TkvlMemoView(page);
    TkvlMemoView *memo2 = new TkvlMemoView(page);
    const QPoint onMemo{130, 47}, onMemo2{130, 130}, blank{300, 300};
};

TEST_F(DesignerGestures, MiddleClickLeavesNoGestureRunning)
{
    design([&](TkvlDesignerForm *, TkvlDesignerWorkspace *ws) {
        QTest::mouseClick(ws, Qt::MiddleButton, {}, onMemo);
        QTest::mouseMove(ws, onMemo + QPoint(40, 40));  // no button held: nothing follows
        EXPECT_DOUBLE_EQ(memo->Left(), 75);
        EXPECT_DOUBLE_EQ(memo->Top(), 38);
        QTest::mouseClick(ws, Qt::LeftButton, {}, onMemo2);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo2});
    });
}

TEST_F(DesignerGestures, TypingInPlaceWritesTheLinesBack)
{
    design([&](TkvlDesignerForm *f, TkvlDesignerWorkspace *ws) {
        TInplaceMemo *editor = editInPlace(ws, onMemo);
        QTest::keyClicks(editor, QStringLiteral("ab"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("cd"));
        QTest::mouseClick(ws, Qt::LeftButton, {}, blank);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(memo->Text(), QStringLiteral("ab\r\ncd\r\n"));  // a memo's lines each end with a break

        // Untouched, the final line break survives; Esc after typing leaves the text alone.
        editInPlace(ws, onMemo2);
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("primo\nsecondo"));
        QTest::mouseClick(ws, Qt::LeftButton, {}, blank);
        EXPECT_EQ(memo2->Text(), QStringLiteral("primo\r\nsecondo\r\n"));
        editInPlace(ws, onMemo2);
        QTest::keyClicks(editor, QStringLiteral("xyz"));
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(memo2->Text(), QStringLiteral("primo\r\nsecondo\r\n"));
        EXPECT_TRUE(f->isVisible());
    });
}


TEST_F(DesignerGestures, KeysOfTheWindowReachTheWorkspace)
{
    design([&](TkvlDesignerForm *f, TkvlDesignerWorkspace *ws) {
        QTest::mouseClick(ws, Qt::LeftButton, {}, onMemo);
        QWidget *box = f->ScrollBox();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(memo->Left(), 76);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo2});
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo});
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo2});
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(page->FindObject(u"Memo2"), nullptr);
    });
}


TEST_F(DesignerGestures, KeysTypedInPlaceStayInTheEditor)
{
    design([&](TkvlDesignerForm *, TkvlDesignerWorkspace *ws) {
        TInplaceMemo *editor = editInPlace(ws, onMemo);
        // At the text's edges the caret cannot go further; the page must not take the keys.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo});
        EXPECT_DOUBLE_EQ(memo->Top(), 38);
        EXPECT_DOUBLE_EQ(memo->Left(), 75);
        EXPECT_TRUE(editor->isVisible());
    });
}


TEST_F(DesignerGestures, AnObjectCutWhileEditedInPlaceTakesNothingBack)
{
    design([&](TkvlDesignerForm *f, TkvlDesignerWorkspace *ws) {
        TInplaceMemo *editor = editInPlace(ws, onMemo);
        QTest::keyClicks(editor, QStringLiteral("nuovo"));
        // The tool bar's cut takes the selected object, the one under the editor.
        QToolBar *bar = f->Toolbars()->StandardTB;
        QTest::mouseClick(bar->widgetForAction(f->Toolbars()->Action(cmCut)), Qt::LeftButton);
        ASSERT_EQ(page->FindObject(u"Memo1"), nullptr);
        const int changes = f->Core()->UndoBuffer()->UndoCount();
        QTest::mouseClick(ws, Qt::LeftButton, {}, blank);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), changes);  // no change recorded
        EXPECT_EQ(editor->Object(), nullptr);
    });
}


TEST_F(DesignerGestures, AfterEscTheKeysGoToThePageAgain)
{
    design([&](TkvlDesignerForm *, TkvlDesignerWorkspace *ws) {
        TInplaceMemo *editor = editInPlace(ws, onMemo);
        QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_FALSE(editor->isVisible());
        // The user goes on with the keyboard, wherever the focus went.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Down);
        EXPECT_EQ(ws->Core().SelectedObjects(), std::vector<TkvlComponent *>{memo2});
    });
}


TEST_F(DesignerGestures, AHeldArrowKeyIsOneChange)
{
    design([&](TkvlDesignerForm *f, TkvlDesignerWorkspace *ws) {
        QTest::mouseClick(ws, Qt::LeftButton, {}, onMemo);
        const int changes = f->Core()->UndoBuffer()->UndoCount();
        QWidget *box = f->ScrollBox();
        auto send = [&](QEvent::Type t, bool rep) {
            QKeyEvent e(t, Qt::Key_Right, Qt::ControlModifier, QString(), rep);
            QApplication::sendEvent(box, &e);
        };
        // Held down: the system repeats the press, each repeat coming with its own release.
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        EXPECT_DOUBLE_EQ(memo->Left(), 79);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), changes + 1);  // one step to undo
    });
}

} // namespace
