// The designer's workspace in a scroll box, driven with QTest mouse and keys.
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/dragmanager.h"
#include "designer/widgets/inplacememo.h"
#include "designer/widgets/ruler.h"
#include "designer/widgets/scrollbox.h"
#include "platform/rtl/stringlist.h"
#include "designer/widgets/datatree.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "tests/designerworkspace/wsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 700 x 1100 page without margins in a 500 x 400 scroll box: a band from 40 to 240 on a
// record source with two fields, memo (100, 60, 80, 40) and memo2 (300, 60, 80, 40) on it.
struct Window {
    // As in the other fixtures, the comma expression runs wstest::initOnce before any other member
    // is built.
    bool initialized = (wstest::initOnce(), true);
    std::unique_ptr<TkvlReport> report = std::make_unique<TkvlReport>(nullptr);
    TkvlReportPage *page = new TkvlReportPage(report.get());
    TkvlUserDataSet *events = new TkvlUserDataSet(report.get());
    TkvlMasterData *band = new TkvlMasterData(page);
    TkvlMemoView *memo = new TkvlMemoView(band);
    TkvlMemoView *memo2 = new TkvlMemoView(band);
    TkvlObjectLists lists;
    QWidget top;
    // top is declared before box, so the parent exists when the scroll box is created inside it.
    TkvlScrollBox *box = new TkvlScrollBox(&top);
    TDesignerWorkspace *ws;

    Window()
    {
        page->SetName(QStringLiteral("Page1"));
        events->SetName(QStringLiteral("Events"));
        events->Fields().Add(QStringLiteral("TITLE"));
        events->Fields().Add(QStringLiteral("START"));
        events->SetUserName(QStringLiteral("EVENTS"));
        report->DataSets()->Add(events);
        band->SetName(QStringLiteral("Band"));
        band->SetBounds(0, 40, 600, 200);
        // The band is bound to EVENTS, so field lists shown for its memos offer TITLE and START.
        band->SetDataSet(events);
        memo->SetName(QStringLiteral("Memo"));
        memo->SetBounds(100, 20, 80, 40);
        memo2->SetName(QStringLiteral("Memo2"));
        memo2->SetBounds(300, 20, 80, 40);
        lists.Load(page);
        // The workspace is created after the lists are loaded and lives in the scroll box content.
        ws = new TDesignerWorkspace(box->Content());
        TkvlGestures &core = ws->Core();
        core.SetLists(&lists);
        core.SetPage(page);
        core.FFreeBandsPlacement = true;
        core.FBandHeader = 20;
        core.FGridX = core.FGridY = 4;
        core.SetPageDimensions(700, 1100, TkvlMargins{});
        box->setGeometry(0, 0, 500, 400);
        top.resize(500, 400);
        // The window is shown and exposed before any test, so QTest events reach mapped widgets.
        top.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
    TkvlGuideGestures &core() { return ws->Guides(); }
    // Presses at from, moves through each point of to and releases at the last one, or at from
    // when to is empty.
    void drag(QPoint from, std::initializer_list<QPoint> to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(ws, from);
        QTest::mousePress(ws, button, Qt::NoModifier, from);
        QPoint last = from;
        for (QPoint p : to) {
            QTest::mouseMove(ws, p);
            last = p;
        }
        QTest::mouseRelease(ws, button, Qt::NoModifier, last);
    }
};

TEST(WorkspaceGuides, GuideDraggedOffThePageDisappears)
{
    Window w;
    w.page->HGuides().Add(QStringLiteral("300"));
    w.page->VGuides().Add(QStringLiteral("450"));
    QSignalSpy modified(w.ws, &TkvlDesignerWorkspace::Modified);
    // The guide is at 300 and the pointer 2 below it, close enough for the resize cursor.
    QTest::mouseMove(w.ws, {20, 302});
    EXPECT_EQ(w.ws->cursor().shape(), Qt::SplitVCursor);
    // Two steps of 20 move the guide from 300 to 340.
    w.drag({20, 302}, {{20, 322}, {20, 342}});
    ASSERT_EQ(w.page->HGuides().Count(), 1);
    EXPECT_NEAR(kvlGuideValue(w.page->HGuides(), 0), 340, 1e-9);  // moved in grid steps
    // The whole drag counts as one change.
    EXPECT_EQ(modified.count(), 1);
    // The vertical one off the left edge.
    QTest::mouseMove(w.ws, {451, 380});
    EXPECT_EQ(w.ws->cursor().shape(), Qt::SplitHCursor);
    // The vertical guide at 450 is dragged to x 1 at the left edge and is removed.
    w.drag({451, 380}, {{200, 380}, {1, 380}});
    EXPECT_EQ(w.page->VGuides().Count(), 0);
    EXPECT_EQ(w.page->HGuides().Count(), 1);
    EXPECT_DOUBLE_EQ(w.memo->Left(), 100);  // nothing else moved
}

TEST(WorkspaceTools, ZoomClicks)
{
    struct Case {
        double from;
        Qt::MouseButton button;
        double to[2];
    } cases[] = {{0.75, Qt::LeftButton, {1, 2}}, {0.5, Qt::RightButton, {0.25, 0.25}}, {3, Qt::RightButton, {2, 1}}};
    for (const Case &c : cases) {
        Window w;
        w.ws->SetTool(dtZoom);
        w.core().SetScale(c.from);
        for (double expected : c.to) {
            QTest::mouseClick(w.ws, c.button, Qt::NoModifier, {10, 10});
            EXPECT_DOUBLE_EQ(w.core().Scale(), expected) << c.from;
        }
        // After the clicks the page is still the selected object.
        EXPECT_EQ(w.lists.Selected.front(), w.page);  // the zoom selects nothing
    }
}

TEST(WorkspaceTools, TextToolDrawsAMemoAndEditsIt)
{
    Window w;
    w.ws->SetTool(dtText);
    TkvlMemoView *made = nullptr;
    TkvlInsertion at;
    // The window creates the object from the insertion and selects it.
    QObject::connect(w.ws, &TkvlDesignerWorkspace::Inserted, [&] {
        at = w.core().FInsertion;
        made = new TkvlMemoView(w.page);
        made->SetBounds(at.Left, at.Top, at.Width, at.Height);
        w.lists.Objects.push_back(made);
        w.lists.Selected = {made};
    });
    // Traced: 41 and 301 are cut to 40 and 300, the 82 x 26 drag to 80 x 24.
    w.drag({41, 301}, {{90, 320}, {123, 327}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(at.ComponentClass, TkvlMemoView::StaticClass());
    const double expected[4] = {40, 300, 80, 24};  // cut down to the grid
    EXPECT_DOUBLE_EQ(at.Left, expected[0]);
    EXPECT_DOUBLE_EQ(at.Top, expected[1]);
    EXPECT_DOUBLE_EQ(at.Width, expected[2]);
    EXPECT_DOUBLE_EQ(at.Height, expected[3]);
    // The new memo opens straight into in-place editing.
    EXPECT_TRUE(w.ws->InplaceMemo()->isVisible());
    EXPECT_EQ(w.lists.Selected, std::vector<TkvlComponent *>{made});

    // A click on an existing text object edits it without creating anything.
    made = nullptr;
    // (320, 80) lies inside memo2, whose absolute box runs x 300 to 380 and y 60 to 100.
    QTest::mouseClick(w.ws, Qt::LeftButton, Qt::NoModifier, {320, 80});
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(w.lists.Selected, std::vector<TkvlComponent *>{w.memo2});
    EXPECT_TRUE(w.ws->InplaceMemo()->isVisible());
}

TEST(WorkspaceTools, FormatPainterSkipsProtectedObjects)
{
    Window w;
    w.memo->SetColor(0x00FF00);
    w.memo->HAlign = haCenter;
    w.memo->Font()->SetSize(20);
    // The rfDontModify bit protects memo2 from the format painter.
    w.memo2->SetRestrictions(kvlBit(rfDontModify));
    w.lists.Selected = {w.memo};
    w.ws->SetTool(dtFormat);
    QSignalSpy modified(w.ws, &TkvlDesignerWorkspace::Modified);
    // The painter copies from the selected memo onto the clicked one.
    QTest::mouseClick(w.ws, Qt::LeftButton, Qt::NoModifier, {320, 80});
    EXPECT_NE(w.memo2->Color(), TColor(0x00FF00));
    EXPECT_EQ(modified.count(), 0);
    // With the restriction cleared the same click copies the colour, the alignment and the font
    // size, in one change.
    w.memo2->SetRestrictions(0);
    QTest::mouseClick(w.ws, Qt::LeftButton, Qt::NoModifier, {320, 80});
    EXPECT_EQ(w.memo2->Color(), TColor(0x00FF00));
    EXPECT_EQ(w.memo2->HAlign, haCenter);
    EXPECT_EQ(w.memo2->Font()->Size(), 20);
    EXPECT_EQ(modified.count(), 1);
}

TEST(WorkspaceFields, ButtonListSetsTheDataField)
{
    Window w;
    // With field dropping on, hovering a memo gives it the field button.
    w.ws->SetDropFields(true);
    QTest::mouseMove(w.ws, {150, 80});
    EXPECT_EQ(w.core().FieldMemo(), w.memo);
    QSignalSpy modified(w.ws, &TkvlDesignerWorkspace::Modified);
    // (172, 65) is near memo's top right corner, since memo spans x 100 to 180 and y 60 to 100.
    QTest::mouseClick(w.ws, Qt::LeftButton, Qt::NoModifier, {172, 65});  // the button's face
    QListWidget *list = w.ws->FieldList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // The expected size of the pop-up window that holds the field list.
    EXPECT_EQ(list->window()->size(), QSize(140, 162));
    EXPECT_EQ(w.lists.Selected.front(), w.page);  // the press opened the list, selected nothing
    // Item 1 is START, the second field added to EVENTS.
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_EQ(w.memo->DataField, QStringLiteral("START"));
    // Choosing a field also sets the band's data set on the memo.
    EXPECT_EQ(w.memo->DataSet(), w.events);
    EXPECT_EQ(modified.count(), 1);
}

TEST(WorkspacePaste, EscAfterPasteTakesThePastedObjectsAway)
{
    Window w;
    // A pasted memo, selected, and the drag that follows it.
    auto *pasted = new TkvlMemoView(w.band);
    pasted->SetName(QStringLiteral("Memo3"));
    // Band-relative (200, 120) puts the pasted memo at absolute top 160.
    pasted->SetBounds(200, 120, 40, 20);
    w.lists.Objects.push_back(pasted);
    w.lists.Selected = {pasted};
    QSignalSpy modified(w.ws, &TkvlDesignerWorkspace::Modified);
    QSignalSpy cancelled(w.ws, &TDesignerWorkspace::PasteCancelled);
    // Starts the move that follows the pointer without any button pressed.
    w.ws->SimulateMove();
    QTest::mouseMove(w.ws, {240, 200});  // the pasted memo follows the pointer
    EXPECT_TRUE(w.ws->SimulatingMove());
    EXPECT_DOUBLE_EQ(pasted->Left(), 220);
    // Esc goes to the scroll box, which needs focus for the key event.
    w.box->setFocus();
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_EQ(std::count(w.lists.Objects.begin(), w.lists.Objects.end(), pasted), 0);
    // Only the two original memos are left on the band.
    EXPECT_EQ(w.band->Objects().size(), 2u);
    EXPECT_EQ(modified.count(), 0);
    // Cancelling the paste emits PasteCancelled once and no change.
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_DOUBLE_EQ(w.memo->Left(), 100);
    EXPECT_FALSE(w.ws->SimulatingMove());
}

TEST(WorkspaceGuides, GuideDraggedFromTheTopRuler)
{
    Window w;
    auto *ruler = new TkvlRuler(&w.top);
    ruler->setGeometry(0, 0, 500, 20);
    // The box moves down 20 to make room for the 20-high ruler above it.
    w.box->setGeometry(0, 20, 500, 380);
    ruler->show();
    QApplication::processEvents();
    // Screen points over the ruler and then over the workspace, sent to the ruler as a real
    // drag's events would be.
    auto onRuler = [&](QPoint wsPoint) { return ruler->mapFromGlobal(w.ws->mapToGlobal(wsPoint)); };
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, {100, 10});
    // The first move of 4 stays on the ruler; the next ones are over the workspace.
    for (QPoint p : {QPoint(100, 14), QPoint(100, 40), QPoint(100, 151)})
        QTest::mouseMove(ruler, p.y() == 14 ? p : onRuler(p));
    EXPECT_TRUE(TkvlDragController::Instance().Manager().Dragging());
    EXPECT_TRUE(TkvlDragController::Instance().Manager().Drag().Accepted);
    // Released at workspace y 151, which the 4 grid cuts down to 148.
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, onRuler({100, 151}));
    QApplication::processEvents();
    ASSERT_EQ(w.page->HGuides().Count(), 1);
    EXPECT_NEAR(kvlGuideValue(w.page->HGuides(), 0), 148, 1e-9);  // cut down to the 4 grid
    EXPECT_EQ(w.page->VGuides().Count(), 0);
    EXPECT_EQ(w.core().FMode, dmSelect);

    // With guides off the workspace refuses the drop.
    w.ws->SetShowGuides(false);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, {100, 10});
    for (QPoint p : {QPoint(100, 14), QPoint(100, 40), QPoint(100, 201)})
        QTest::mouseMove(ruler, p.y() == 14 ? p : onRuler(p));
    EXPECT_FALSE(TkvlDragController::Instance().Manager().Drag().Accepted);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, onRuler({100, 201}));
    QApplication::processEvents();
    EXPECT_EQ(w.page->HGuides().Count(), 1);
}

TEST(WorkspaceFields, FieldDraggedFromTheDataTreeWithItsCaption)
{
    Window w;
    QWidget owner;
    TkvlDataTreeForm form(&owner, w.report.get());
    // The form spans x 600 to 880, right of the 500-wide scroll box.
    form.FloatAt(QRect(600, 40, 280, 480));  // beside the page, not over it
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Fills the tree from the report's record sources.
    form.UpdateItems();
    // Both options on, so the drop makes the field and its caption.
    form.InsFieldCB()->setChecked(true);
    form.InsCaptionCB()->setChecked(true);
    QTreeWidget *tree = form.DataTree();
    const auto found = tree->findItems(QStringLiteral("TITLE"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    // The item is scrolled into view before its rectangle is read.
    tree->scrollToItem(found.front());
    const QPoint from = tree->visualItemRect(found.front()).center();
    QSignalSpy modified(w.ws, &TkvlDesignerWorkspace::Modified);
    auto onTree = [&](QPoint wsPoint) { return tree->viewport()->mapFromGlobal(w.ws->mapToGlobal(wsPoint)); };
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A first small move inside the tree starts the drag before the pointer leaves it.
    QTest::mouseMove(tree->viewport(), from + QPoint(10, 10));
    QTest::mouseMove(tree->viewport(), onTree({150, 350}));
    QTest::mouseMove(tree->viewport(), onTree({200, 300}));
    EXPECT_TRUE(TkvlDragController::Instance().Manager().Drag().Accepted);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, onTree({200, 300}));
    QApplication::processEvents();

    auto *field = rtl_cast<TkvlMemoView>(w.page->FindObject(u"EVENTSTITLE"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->DataSet(), w.events);
    EXPECT_EQ(field->DataField, QStringLiteral("TITLE"));
    // The outline hung up and to the left of the pointer: (192, 292), 80 x 20; the caption
    // takes that place and the field goes below it.
    EXPECT_DOUBLE_EQ(field->GetAbsLeft(), 192);
    // The caption keeps the outline top of 292, and the 20-high caption pushes the field to 312.
    EXPECT_DOUBLE_EQ(field->GetAbsTop(), 312);
    EXPECT_DOUBLE_EQ(field->Width(), 80);
    ASSERT_EQ(w.lists.Selected.size(), 2u);
    // The caption is the last of the two selected objects.
    auto *caption = rtl_cast<TkvlMemoView>(w.lists.Selected.back());
    EXPECT_EQ(caption->Text().trimmed(), QStringLiteral("TITLE"));
    EXPECT_DOUBLE_EQ(caption->GetAbsTop(), 292);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(w.core().FInsertion.ComponentClass, nullptr);
    EXPECT_EQ(w.core().FMode, dmSelect);
}

} // namespace
