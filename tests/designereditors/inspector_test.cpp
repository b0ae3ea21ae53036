// The editors reached the way a user reaches them: through the object inspector, with the
// mouse and the keyboard, over a designer core measuring in centimetres.
#include "editorsfixture.h"

#include "designer/widgets/inspector.h"
#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "tests/document/documentfixture.h"
#include "tests/designerinspector/inspectorgrid.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class InspectorEditors : public ::testing::Test, public EditorsFixture {
protected:
    InspectorEditors()
    {
        // Centimetres are set before the inspector is built, so every row it shows is in that
        // unit.
        core->SetUnits(duCM);
        insp = std::make_unique<TkvlObjectInspector>(core.get(), nullptr);
        // Counts change notifications, so a test can see that one typed value on two objects fires
        // one notice.
        insp->OnModify = [this] { ++modified; };
        insp->resize(260, 600);
        // The inspector is sized and shown so its rows, tabs and edit box exist on screen for the
        // simulated clicks.
        insp->show();
        insp->SetObjects(core->Objects);
    }
    void show(std::initializer_list<TkvlComponent *> objects)
    {
        select(objects);
        // The inspector gets a pointer to the core's selection, so it shows exactly what select
        // just set.
        insp->SetSelectedObjects(&core->SelectedObjects);
    }
    int rowOf(const QString &name) const { return inspectorRow(*insp, name); }
    QPoint at(int row, int x) { return inspectorRowPoint(*insp, row, x); }
    void clickRow(const QString &name) { clickInspectorRow(*insp, name); }
    void type(const QString &text) { typeIntoInspector(*insp, text); }

    // Message boxes are recorded here instead of shown, so a rejected value can be counted.
    ui::FakeServices services;
    std::unique_ptr<TkvlObjectInspector> insp;
    int modified = 0;
};

TEST_F(InspectorEditors, WidthTypedInCentimetres)
{
    PinnedNumbers pin(u',');
    show({r.memo1, r.memo2});
    clickRow(QStringLiteral("Width"));
    type(QStringLiteral("2,5"));
    // 2.5 cm at 96 pixels to 2.54 cm is 2.5 × 37.795 ≈ 94.488 pixels, stored on both selected
    // memos.
    EXPECT_NEAR(r.memo1->Width(), 94.488, 1e-3);
    EXPECT_NEAR(r.memo2->Width(), 94.488, 1e-3);
    EXPECT_EQ(insp->GetValue(insp->ItemIndex()), QStringLiteral("2,50"));
    EXPECT_EQ(modified, 1);

    // Text that is not a number shows one message, puts the last good value back in the edit box
    // and leaves the width alone.
    type(QStringLiteral("abc"));
    ASSERT_EQ(services.messages.shown.size(), 1);
    EXPECT_EQ(insp->Edit1->text(), QStringLiteral("2,50"));
    EXPECT_NEAR(r.memo1->Width(), 94.488, 1e-3);
}

TEST_F(InspectorEditors, DoubleClickOnAnEmptyEventWritesTheHandler)
{
    view.lines = {"begin", "", "end."};
    show({r.band});
    // The second tab holds the event rows, so OnBeforePrint can only be found after switching to
    // it.
    QTest::mouseClick(insp->Tabs, Qt::LeftButton, {}, insp->Tabs->tabRect(1).center());
    clickRow(QStringLiteral("OnBeforePrint"));
    QTest::mouseDClick(insp->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.band->OnBeforePrint, QStringLiteral("MasterData1OnBeforePrint"));
    ASSERT_FALSE(view.lines.isEmpty());
    EXPECT_EQ(view.lines[0], QStringLiteral("procedure MasterData1OnBeforePrint(Sender: TkvlComponent);"));
    EXPECT_EQ(view.pos, QPoint(3, 3));
    // Writing a handler turns the designer to the code window, which has no page.
    EXPECT_EQ(core->Page(), nullptr);
}

TEST_F(InspectorEditors, BooleanCheckBoxFlipsTheSelection)
{
    show({r.memo1, r.memo2});
    const int row = rowOf(QStringLiteral("AutoWidth"));
    ASSERT_GE(row, 0);
    // Six pixels past the splitter lands inside the value column, where a click on a boolean row
    // flips it for the whole selection.
    QTest::mouseClick(insp->PB, Qt::LeftButton, {}, at(row, insp->SplitterPos() + 6));
    EXPECT_TRUE(r.memo1->AutoWidth);
    EXPECT_TRUE(r.memo2->AutoWidth);
}

} // namespace
