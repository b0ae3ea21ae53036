// The object inspector driven with the mouse and the keyboard.
#include "inspectorfixture.h"

#include "designer/widgets/inspector.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/progress/kvlwindows.h"
#include "report/views/kvlpicture.h"
#include "tests/designerinspector/inspectorgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A view whose Tag setter refuses one object, as a duplicate name would.
class TFailingView : public TkvlView {
    LIRRA_CLASS(TFailingView, TkvlView)
public:
    using TkvlView::TkvlView;
    void Draw(TCanvas *, double, double, double, double) override {}
    bool refuse = false;
    int32_t Level = 0;
    // Throws before storing when refuse is set, so a refused Level keeps its old value.
    void SetLevel(int32_t v)
    {
        if (refuse)
            throw EComponentError(QStringLiteral("A component named X already exists"));
        Level = v;
    }
};
LIRRA_DEFINE_CLASS(TFailingView)
void TFailingView::DeclareClass(rtl::ClassBuilder<TFailingView> &b)
{
    b.prop<[](const TFailingView &v) { return v.Level; }, &TFailingView::SetLevel>("Level");
}

class Inspector : public ::testing::Test {
protected:
    // The comma expression registers the designer classes before FakeDesigner is built, and r
    // comes before designer in declaration order, so r.report is already built.
    Inspector() : designer((registerDesignerOnce(), r.report.get()))
    {
        designer.Objects = {r.band, r.memo1, r.memo2, r.picture};
        insp = std::make_unique<TkvlObjectInspector>(&designer, nullptr);
        insp->OnModify = [this] { ++modified; };
        insp->OnSelectionChanged = [this] { ++selectionChanged; };
        insp->resize(260, 600);
        insp->show();
        // The inspector gets the four objects of the small report; selections below pick from
        // them.
        insp->SetObjects(designer.Objects);
    }
    void select(std::initializer_list<TkvlComponent *> objects)
    {
        designer.SelectedObjects = objects;
        // The inspector receives the address of the designer's selection vector.
        insp->SetSelectedObjects(&designer.SelectedObjects);
    }
    int rowOf(const QString &name) const { return inspectorRow(*insp, name); }
    QPoint at(int row, int x) { return inspectorRowPoint(*insp, row, x); }
    void clickRow(const QString &name) { clickInspectorRow(*insp, name); }
    void type(const QString &text) { typeIntoInspector(*insp, text); }

    // Declared first, so the fake services are built before and destroyed after every other
    // member.
    ui::FakeServices services;
    SmallReport r;
    FakeDesigner designer;
    // Declared last of the objects, so the inspector is destroyed before the designer and the
    // report.
    std::unique_ptr<TkvlObjectInspector> insp;
    int modified = 0;
    int selectionChanged = 0;
};

TEST_F(Inspector, CursorStaysOnThePropertyAcrossSelections)
{
    select({r.memo1});
    clickRow(QStringLiteral("DataField"));
    select({r.picture});
    // The picture also has DataField, so the cursor stays on it.
    EXPECT_EQ(insp->GetName(insp->ItemIndex()), QStringLiteral("DataField"));
    select({r.band});
    // The band has no DataField, and the cursor goes to the first row.
    EXPECT_EQ(insp->ItemIndex(), 0);
    select({r.memo2});
    EXPECT_EQ(insp->GetName(insp->ItemIndex()), QStringLiteral("DataField"));
    EXPECT_EQ(insp->PropL->text(), QStringLiteral("DataField"));
    EXPECT_EQ(insp->DescrL->text(), QStringLiteral("Campo dell'origine dati collegato all'oggetto"));
}

TEST_F(Inspector, ObjectsBoxFollowsTheSelectionAndPicksOne)
{
    select({r.memo1, r.memo2});
    // With two objects selected the objects box shows no entry and the Name row is hidden.
    EXPECT_EQ(insp->ObjectsCB->currentIndex(), -1);
    EXPECT_EQ(rowOf(QStringLiteral("Name")), -1);
    insp->ObjectsCB->setFocus();
    // Down in the objects box picks a single object and reports one selection change.
    QTest::keyClick(insp->ObjectsCB, Qt::Key_Down);
    ASSERT_EQ(designer.SelectedObjects.size(), 1u);
    EXPECT_EQ(selectionChanged, 1);
    EXPECT_EQ(insp->ObjectsCB->currentText(), designer.SelectedObjects[0]->Name() + QStringLiteral(": ")
                                                  + designer.SelectedObjects[0]->ClassName());
    EXPECT_GE(rowOf(QStringLiteral("Name")), 0);
}

TEST_F(Inspector, RenameShowsAtOnce)
{
    select({r.memo1});
    EXPECT_EQ(insp->ObjectsCB->currentText(), QStringLiteral("Memo1: TkvlMemoView"));
    clickRow(QStringLiteral("Name"));
    type(QStringLiteral("Titolo"));
    EXPECT_EQ(r.memo1->Name(), QStringLiteral("Titolo"));
    // The objects box shows the new name at once, in the form name, colon, class name.
    EXPECT_EQ(insp->ObjectsCB->currentText(), QStringLiteral("Titolo: TkvlMemoView"));
    EXPECT_EQ(modified, 1);
}

TEST_F(Inspector, InvalidValueShowsTheErrorAndTheStoredValueAgain)
{
    select({r.memo1});
    clickRow(QStringLiteral("HAlign"));
    const QString old = insp->Edit1->text();
    type(QStringLiteral("haNowhere"));
    // The unknown enumeration value shows one error message.
    ASSERT_EQ(services.messages.shown.size(), 1);
    EXPECT_EQ(services.messages.shown[0].text, QStringLiteral("Valore non valido"));
    EXPECT_EQ(services.messages.shown[0].caption, QStringLiteral("Errore"));
    // The field shows the stored value again, and nothing counts as modified.
    EXPECT_EQ(insp->Edit1->text(), old);
    EXPECT_EQ(insp->GetName(insp->ItemIndex()), QStringLiteral("HAlign"));
    EXPECT_EQ(modified, 0);

    // Typed numbers go through the same editor: 12,5 resizes the memo.
    clickRow(QStringLiteral("Width"));
    // The comma here is a decimal separator: 12,5 stores 12.5.
    type(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(r.memo1->Width(), 12.5);
    EXPECT_EQ(modified, 1);
}

TEST_F(Inspector, ASetterFailingAfterOneObjectStillReportsTheChange)
{
    auto *a = new TFailingView(r.band);
    auto *b = new TFailingView(r.band);
    b->refuse = true;
    select({a, b});
    clickRow(QStringLiteral("Level"));
    // a takes the value first and then b's setter throws.
    type(QStringLiteral("5"));
    EXPECT_EQ(a->Level, 5);
    EXPECT_EQ(services.messages.shown.size(), 1);
    // One message for b and still one modification for a.
    EXPECT_EQ(modified, 1);  // the first object changed: undo and the save question must know
}

TEST_F(Inspector, BooleanToggledBesideTheSplitterSelectedFurtherRight)
{
    select({r.memo1});
    const int row = rowOf(QStringLiteral("Visible"));
    ASSERT_GE(row, 0);
    const int current = insp->ItemIndex();
    ASSERT_NE(current, row);
    const bool before = r.memo1->Visible();
    // A click 5 past the splitter toggles the value without moving the cursor.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(row, insp->SplitterPos() + 5));
    EXPECT_EQ(r.memo1->Visible(), !before);
    EXPECT_EQ(insp->ItemIndex(), current);
    EXPECT_EQ(modified, 1);
    // A click 40 past the splitter moves the cursor to the row and toggles nothing.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(row, insp->SplitterPos() + 40));
    EXPECT_EQ(r.memo1->Visible(), !before);
    EXPECT_EQ(insp->ItemIndex(), row);
}

TEST_F(Inspector, DropDownShowsEightRowsAndTheClosingPressDoesNotReopenIt)
{
    select({r.memo1});
    clickRow(QStringLiteral("Color"));
    ASSERT_TRUE(insp->ComboBtn->isVisible());
    QTest::mouseClick(insp->ComboBtn, Qt::LeftButton);
    QListWidget *list = insp->PopupList();
    ASSERT_TRUE(list);
    EXPECT_GT(list->count(), 8);
    // The window is 8 rows high plus 2, and the longer list scrolls.
    EXPECT_EQ(list->window()->height(), 8 * insp->RowHeight() + 2);
    EXPECT_TRUE(list->verticalScrollBar()->maximum() > 0);

    // The list closes as the press on the button takes the activation from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    QWidget other;
    other.show();
    // Activating another window takes the focus from the list, which closes it.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return insp->PopupList() == nullptr; }));
    services.clock.advance(50);
    // 50 after the close a press on the button does not reopen the list.
    QTest::mouseClick(insp->ComboBtn, Qt::LeftButton);
    EXPECT_EQ(insp->PopupList(), nullptr);
    services.clock.advance(200);
    // After 200 more the press opens it again.
    QTest::mouseClick(insp->ComboBtn, Qt::LeftButton);
    list = insp->PopupList();
    ASSERT_TRUE(list);

    // Choosing an entry stores it.
    const int red = list->findItems(QStringLiteral("clRed"), Qt::MatchExactly).value(0)
                        ? list->row(list->findItems(QStringLiteral("clRed"), Qt::MatchExactly)[0])
                        : -1;
    ASSERT_GE(red, 0);
    list->scrollToItem(list->item(red));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(red)).center());
    EXPECT_EQ(r.memo1->Color(), clRed);
    EXPECT_EQ(insp->Edit1->text(), QStringLiteral("clRed"));
    EXPECT_EQ(modified, 1);
}

TEST_F(Inspector, DoubleClickOnThePlusBoxExpandsOnce)
{
    select({r.memo1});
    const int row = rowOf(QStringLiteral("Font"));
    const int rows = insp->Count();
    // A double click: press, release, then the double-click event in place of the second press.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(row, 5));
    QTest::mouseDClick(insp->PB, Qt::LeftButton, {}, at(row, 5));
    EXPECT_TRUE(insp->GetItem(row)->Expanded);
    EXPECT_GT(insp->Count(), rows);
    // The first child row is indented one level.
    EXPECT_EQ(insp->GetOffset(row + 1), 1);
    // A double click on the value toggles from the row itself.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(row, insp->SplitterPos() / 2 + 20));
    QTest::mouseDClick(insp->PB, Qt::LeftButton, {}, at(row, insp->SplitterPos() / 2 + 20));
    EXPECT_FALSE(insp->GetItem(row)->Expanded);
}

TEST_F(Inspector, EventsTabListsScriptEventsExceptInAPreviewDesigner)
{
    select({r.memo1});
    // OnBeforePrint is not among the properties of the first tab.
    EXPECT_EQ(rowOf(QStringLiteral("OnBeforePrint")), -1);
    QTest::mouseClick(insp->Tabs, Qt::LeftButton, {}, insp->Tabs->tabRect(1).center());
    EXPECT_EQ(insp->Tabs->currentIndex(), 1);
    EXPECT_GE(rowOf(QStringLiteral("OnBeforePrint")), 0);
    for (int i = 0; i < insp->Count(); ++i)
        EXPECT_TRUE(insp->GetName(i).startsWith(QLatin1String("On"))) << insp->GetName(i).toStdString();

    // The second argument makes this a preview designer, whose inspector stays on the first tab.
    FakeDesigner preview(r.report.get(), true);
    TkvlObjectInspector other(&preview, nullptr);
    other.show();
    preview.SelectedObjects = {r.memo1};
    other.SetSelectedObjects(&preview.SelectedObjects);
    QTest::mouseClick(other.Tabs, Qt::LeftButton, {}, other.Tabs->tabRect(1).center());
    EXPECT_EQ(other.Tabs->currentIndex(), 0);
}

TEST_F(Inspector, KeysMoveTheCursorAndEscUndoesTyping)
{
    select({r.memo1});
    clickRow(QStringLiteral("Align"));
    const int start = insp->ItemIndex();
    QTest::keyClick(insp->Edit1, Qt::Key_Down);
    EXPECT_EQ(insp->ItemIndex(), start + 1);
    QTest::keyClick(insp->Edit1, Qt::Key_Up);
    EXPECT_EQ(insp->ItemIndex(), start);
    QTest::keyClick(insp->Edit1, Qt::Key_Up);
    QTest::keyClick(insp->Edit1, Qt::Key_Up);
    // Two more Ups from start stop at row 0 if start is below 2.
    EXPECT_EQ(insp->ItemIndex(), std::max(0, start - 2));
    // A page is as many rows as fit in the viewport.
    const int page = insp->Box->viewport()->height() / insp->RowHeight();
    QTest::keyClick(insp->Edit1, Qt::Key_Home);
    QTest::keyClick(insp->Edit1, Qt::Key_PageDown);
    // The expectation counts from the row where Home was pressed, so Home leaves the row in place.
    EXPECT_EQ(insp->ItemIndex(), std::min(insp->Count() - 1, std::max(0, start - 2) + page));
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(insp->Edit1, Qt::Key_PageDown);
    EXPECT_EQ(insp->ItemIndex(), insp->Count() - 1);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(insp->Edit1, Qt::Key_PageUp);
    EXPECT_EQ(insp->ItemIndex(), 0);

    clickRow(QStringLiteral("TagStr"));
    QTest::keyClicks(insp->Edit1, QStringLiteral("abc"));
    // Esc restores the value and clears the edit's modified flag, so moving on stores nothing.
    QTest::keyClick(insp->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(insp->Edit1->isModified());
    QTest::keyClick(insp->Edit1, Qt::Key_Down);
    EXPECT_EQ(r.memo1->TagStr, QString());
    EXPECT_EQ(modified, 0);
}

TEST_F(Inspector, ARefreshDuringAStoreWaitsForTheEditor)
{
    // A fill kind change makes the designer refresh the inspector from inside the setter,
    // which frees the rows while the row's editor is still at work.
    select({r.memo1});
    // The report reaches the fixture's designer, whose refresh hook updates the inspector from
    // inside the setter.
    r.report->Designer = &designer;
    designer.onUpdateInspector = [this] { insp->UpdateProperties(); };
    clickRow(QStringLiteral("FillType"));
    type(QStringLiteral("ftGradient"));
    EXPECT_EQ(insp->GetName(insp->ItemIndex()), QStringLiteral("FillType"));
    EXPECT_EQ(insp->Edit1->text(), QStringLiteral("ftGradient"));
    EXPECT_TRUE(designer.log.contains(QStringLiteral("refresh")));
    // Cleared so the report keeps no pointer to the fixture's designer.
    r.report->Designer = nullptr;
}

} // namespace

namespace {

// The drop-down of the current row, opened with its button long after any list closed.
QListWidget *openDropDown(TkvlObjectInspector &Insp, ui::FakeClock &Clock)
{
    // Moves the clock 1000 past the later of now and the last list close, so the press is not
    // taken for the one that closed a list.
    Clock.ticks = std::max(Clock.ticks, kvlPopupFormCloseTime()) + 1000;
    QTest::mouseClick(Insp.ComboBtn, Qt::LeftButton);
    QListWidget *list = Insp.PopupList();
    // Returns null when no list opened; otherwise waits until its window is exposed.
    if (list) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    }
    return list;
}

TEST_F(Inspector, DropDownAnswersEnterEscAndTheWheel)
{
    select({r.memo1});
    clickRow(QStringLiteral("HAlign"));
    const TkvlHAlign before = r.memo1->HAlign;
    QListWidget *list = openDropDown(*insp, services.clock);
    ASSERT_TRUE(list);
    // Esc closes the list and changes nothing.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(insp->PopupList(), nullptr);
    EXPECT_EQ(r.memo1->HAlign, before);
    EXPECT_EQ(modified, 0);
    // Focus goes back to the editor, or no widget has focus.
    EXPECT_TRUE(insp->Edit1->hasFocus() || !QApplication::focusWidget());

    // Enter chooses the entry under the cursor, as a click does.
    list = openDropDown(*insp, services.clock);
    ASSERT_TRUE(list);
    QTest::keyClick(list, Qt::Key_Down);
    const QString chosen = list->currentItem()->text();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(insp->PopupList(), nullptr);
    EXPECT_EQ(insp->Edit1->text(), chosen);
    EXPECT_NE(r.memo1->HAlign, before);
    EXPECT_EQ(modified, 1);

    // Scrolling the grid takes the list away from its row: it closes.
    ASSERT_TRUE(openDropDown(*insp, services.clock));
    // One wheel notch down (delta -120) at (10, 10) of the grid.
    QWheelEvent wheel(QPointF(10, 10), insp->PB->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(insp->PB, &wheel);
    EXPECT_EQ(insp->PopupList(), nullptr);
}

TEST_F(Inspector, DropDownOfEightOrFewerValuesShowsThemAllWithoutAScrollBar)
{
    select({r.memo1});
    // A press on Frame's plus box expands it, so its Style row appears.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(rowOf(QStringLiteral("Frame")), 5));
    // HAlign: four plain texts; the frame style: eight drawn samples.
    for (const QString &row : {QStringLiteral("HAlign"), QStringLiteral("Style")}) {
        clickRow(row);
        QListWidget *list = openDropDown(*insp, services.clock);
        ASSERT_TRUE(list) << row.toStdString();
        EXPECT_LE(list->count(), 8);
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << row.toStdString();
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        // The last item ends inside the viewport, so nothing is cut off.
        EXPECT_LE(last.bottom(), list->viewport()->height() - 1) << row.toStdString();
        QTest::keyClick(list, Qt::Key_Escape);
    }
}

TEST_F(Inspector, AValueWiderThanItsCellShowsItsStart)
{
    // A 160-wide inspector leaves the DataSet value wider than its editor.
    insp->resize(160, 600);
    select({r.memo1});
    clickRow(QStringLiteral("DataSet"));
    ASSERT_GT(insp->Edit1->fontMetrics().horizontalAdvance(insp->Edit1->text()), insp->Edit1->width());
    // The cursor at 0 and the whole text selected keep the start of the value in view.
    EXPECT_EQ(insp->Edit1->cursorPosition(), 0);
    EXPECT_EQ(insp->Edit1->selectedText(), insp->Edit1->text());
    // Typing still replaces the whole value.
    QTest::keyClicks(insp->Edit1, QStringLiteral("Z"));
    EXPECT_EQ(insp->Edit1->text(), QStringLiteral("Z"));
}

} // namespace
