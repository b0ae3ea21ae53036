// The designer window's tool windows as a user meets them: the report tree's keys, the data
// tree following the page's selection, the tools colour of the options, and the expression
// editor that the object editors open through the designer.
#include "app/libinit.h"
#include "tests/designerwindow.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/optionseditor.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/expreditorform.h"
#include "designer/widgets/reporttree.h"
#include "platform/rtl/color.h"
#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the first descendant of type T that findChildren yields, searching the whole widget
// tree, or null when there is none.
template <class T> T *toolWindow(TkvlDesignerForm *F)
{
    for (QWidget *w : F->findChildren<QWidget *>())
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

// Clicks the node of an object in the report tree.
void clickNode(TkvlReportTreeForm *Tree, const TkvlComponent *Object, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QTreeWidgetItem *node = Tree->NodeOf(Object);
    // An ASSERT in a void helper returns only from the helper, so the test goes on after a failure
    // here.
    ASSERT_NE(node, nullptr);
    // Scrolls first, so the item's visual rectangle lies inside the viewport and the click hits
    // it.
    Tree->Tree()->scrollToItem(node);
    QTest::mouseClick(Tree->Tree()->viewport(), Qt::LeftButton, Mods, Tree->Tree()->visualItemRect(node).center());
}

// Builds a data page with the data set Clienti and two report pages, each with a master band and a
// memo; memos[0] sits on Page1 and memos[1] on Page2.
class DesignerTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
        auto *data = new TkvlDataPage(&report);
        data->SetName(QStringLiteral("Data"));
        source = new TkvlUserDataSet(data);
        source->SetName(QStringLiteral("Clienti"));
        source->SetUserName(QStringLiteral("Clienti"));
        // One field per line: Nome and Citta.
        source->Fields().SetText(QStringLiteral("Nome\nCitta"));
        report.DataSets()->Add(source);
        for (int i = 1; i <= 2; ++i) {
            auto *page = new TkvlReportPage(&report);
            page->SetDefaults();
            page->SetName(QStringLiteral("Page%1").arg(i));
            auto *band = new TkvlMasterData(page);
            band->SetName(QStringLiteral("MasterData%1").arg(i));
            // The memo's bounds lie inside the band's: the band spans 0..700 by 40..80 and the
            // memo spans 20..120 by 50..70.
            band->SetBounds(0, 40, 700, 40);
            auto *memo = new TkvlMemoView(band);
            memo->SetName(QStringLiteral("Memo%1").arg(i));
            memo->SetBounds(20, 50, 100, 20);
            memos.push_back(memo);
        }
    }
    // The designer opened once; Check acts on it, and the window is closed after.
    void design(std::function<void(TkvlDesignerForm *)> Check) { EXPECT_TRUE(designOnce(report, std::move(Check))); }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    // Declared after dir, so the report is destroyed before the folder holding its ini file.
    TkvlReport report{nullptr};
    TkvlUserDataSet *source = nullptr;
    std::vector<TkvlMemoView *> memos;
};

} // namespace

TEST_F(DesignerTools, TheReportTreeSelectsAcrossPagesAndDeleteDeletesThere)
{
    // Deleting the memo modifies the report, so closing asks about saving; No keeps the file
    // untouched.
    fakes.messages.answers = {ui::mbNo};  // to the save question on closing
    design([&](TkvlDesignerForm *f) {
        auto *tree = toolWindow<TkvlReportTreeForm>(f);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page1"));
        // A memo of the other page: its page is shown and the memo stays picked in the tree.
        clickNode(tree, memos[1]);
        EXPECT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page2"));
        EXPECT_EQ(f->Core()->SelectedObjects, std::vector<TkvlComponent *>{memos[1]});
        QList<QTreeWidgetItem *> picked = tree->Tree()->selectedItems();
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.front()->text(0), QStringLiteral("Memo2"));

        // Delete pressed in the tree removes the picked object from both the report and the tree.
        QTest::keyClick(tree->Tree(), Qt::Key_Delete);
        EXPECT_EQ(report.FindObject(QStringLiteral("Memo2")), nullptr);
        EXPECT_TRUE(tree->Tree()->findItems(QStringLiteral("Memo2"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        EXPECT_TRUE(f->Core()->Modified());

        // The report and the pages are never deleted.
        clickNode(tree, &report);
        QTest::keyClick(tree->Tree(), Qt::Key_Delete);
        EXPECT_EQ(report.FindObject(QStringLiteral("Page2")), f->Core()->Page());
        EXPECT_NE(report.FindObject(QStringLiteral("MasterData2")), nullptr);
    });
}

TEST_F(DesignerTools, ARecordSourceSelectedInTheDesignerIsPickedInTheDataTree)
{
    design([&](TkvlDesignerForm *f) {
        auto *reportTree = toolWindow<TkvlReportTreeForm>(f);
        auto *dataTree = toolWindow<TkvlDataTreeForm>(f);
        ASSERT_TRUE(reportTree && dataTree);
        // Brings up the data tree's first tab, where the data set and the no-data hint are checked
        // in these tests.
        dataTree->ShowTab(0);
        clickNode(reportTree, source);
        ASSERT_EQ(f->Core()->SelectedObjects, std::vector<TkvlComponent *>{source});
        QList<QTreeWidgetItem *> picked = dataTree->DataTree()->selectedItems();
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.front()->text(0), QStringLiteral("Clienti"));
        // Another object leaves nothing picked there.
        clickNode(reportTree, memos[0]);
        // A selection with no record source clears the pick in the data tree.
        EXPECT_TRUE(dataTree->DataTree()->selectedItems().isEmpty());
    });
}


namespace {
// Counts the openings of the report data dialog.
class CountingReportData : public TkvlDesignerDialogs {
public:
    bool EditReportData() override
    {
        ++Opened;
        return false;
    }
    int Opened = 0;
};
} // namespace

TEST_F(DesignerTools, ADoubleClickOnTheNoDataHintOpensTheReportData)
{
    // With no data sets, the data tree shows its no-data hint.
    report.DataSets()->Clear();
    design([&](TkvlDesignerForm *f) {
        auto fake = std::make_unique<CountingReportData>();
        // A raw pointer is kept before ownership moves to the core, so the count can still be read
        // afterwards.
        CountingReportData *dialogs = fake.get();
        f->Core()->SetDialogs(std::move(fake));
        auto *dataTree = toolWindow<TkvlDataTreeForm>(f);
        ASSERT_NE(dataTree, nullptr);
        dataTree->ShowTab(0);
        ASSERT_TRUE(dataTree->NoDataL()->isVisibleTo(dataTree));
        QTest::mouseDClick(dataTree->NoDataL(), Qt::LeftButton);
        EXPECT_EQ(dialogs->Opened, 1);
        // On the code tab the double click belongs to the script editor.
        f->Core()->SwitchToCodeWindow();
        QTest::mouseDClick(dataTree->NoDataL(), Qt::LeftButton);
        EXPECT_EQ(dialogs->Opened, 1);
    });
}

namespace {
// The user picks a tools colour in the options and confirms.
class ToolsColorOptions : public TkvlDesignerDialogs {
public:
    // Replaces the options dialog: it sets the tools colour to Chosen and confirms without showing
    // a window.
    bool EditDesignerOptions(TkvlDesignerOptions &O, TkvlGridType, bool, std::function<void()>) override
    {
        O.ToolsColor = Chosen;
        return true;
    }
    TColor Chosen = 0x80FFFF;
};
} // namespace

TEST_F(DesignerTools, TheToolsColourOfTheOptionsPaintsTheToolWindowsAndComesBack)
{
    const TColor chosen = 0x80FFFF;
    // Checks the base colour of both trees against the chosen colour, converted through the same
    // rtl helper.
    const auto painted = [&](TkvlDesignerForm *f) {
        const QColor expected = rtl::ToQColor(chosen);
        EXPECT_EQ(toolWindow<TkvlReportTreeForm>(f)->Tree()->palette().color(QPalette::Base), expected);
        EXPECT_EQ(toolWindow<TkvlDataTreeForm>(f)->DataTree()->palette().color(QPalette::Base), expected);
    };
    design([&](TkvlDesignerForm *f) {
        auto fake = std::make_unique<ToolsColorOptions>();
        fake->Chosen = chosen;
        f->Core()->SetDialogs(std::move(fake));
        f->Menus()->OptionsCmd->trigger();
        painted(f);
    });
    // A second session with the default dialogs must show the same colour, so the choice outlives
    // the first window.
    design(painted);
}

namespace {
// When the expression editor shows, Act works in it.
void whenExpressionEditorShows(std::function<void(TkvlExprEditorForm *)> Act, int Attempts = 300)
{
    // Polls every 10 ms with single shots, up to 300 retries, for an expression editor that is
    // both the active modal widget and visible; it is queued before the caller blocks in the
    // editor's modal loop.
    QTimer::singleShot(10, qApp, [Act, Attempts] {
        if (auto *e = qobject_cast<TkvlExprEditorForm *>(QApplication::activeModalWidget()); e && e->isVisible()) {
            Act(e);
            return;
        }
        // Once the retries run out, the test fails instead of hanging.
        if (Attempts > 0)
            whenExpressionEditorShows(Act, Attempts - 1);
        else
            ADD_FAILURE() << "the expression editor did not open";
    });
}
} // namespace

TEST_F(DesignerTools, InsertExpressionOpensTheExpressionEditor)
{
    design([&](TkvlDesignerForm *f) {
        // Arranged before InsertExpression, which blocks until the editor closes; Return confirms
        // the typed text.
        whenExpressionEditorShows([](TkvlExprEditorForm *e) {
            EXPECT_EQ(e->ExprMemo->text(), QStringLiteral("Value = 0"));
            e->ExprMemo->selectAll();
            QTest::keyClicks(e->ExprMemo, QStringLiteral("Value > 1"));
            QTest::keyClick(e->ExprMemo, Qt::Key_Return);
        });
        // The result is the edited text, not the starting expression.
        EXPECT_EQ(f->Core()->InsertExpression(QStringLiteral("Value = 0")), QStringLiteral("Value > 1"));
        whenExpressionEditorShows([](TkvlExprEditorForm *e) { QTest::keyClick(e->ExprMemo, Qt::Key_Escape); });
        // Escape cancels the editor, and InsertExpression returns an empty string.
        EXPECT_EQ(f->Core()->InsertExpression(QStringLiteral("Value")), QString());
    });
}
