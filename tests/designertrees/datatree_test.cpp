// The data tree window on a report with two record sources and some variables, driven by
// mouse and keys.
#include "designer/core/datatree.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/dialogtools.h"
#include "designer/widgets/dragmanager.h"
#include "tests/designerfiles/fakedesigner.h"

#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "report/vars/kvlvariables.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace designertest;

TEST(DataTree, FunctionInsertionTextCountsParametersInsideTheParentheses)
{
    // Each declaration yields its name, then parentheses holding one comma per parameter after the
    // first. "Index, Count" counts as two, so Copy gets two commas. A result type with no
    // parentheses gives the bare name, and a declaration with neither gives an empty text. Only
    // the first pair of parentheses counts, so Odd's result type adds nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"IntToStr(i: Integer): String", "IntToStr()"},
        {"Format(Fmt: String; Args: array): String", "Format(,)"},
        {"Copy(S: String; Index, Count: Integer): String", "Copy(,,)"},
        {"Pi: Extended", "Pi"},
        {"Nothing", ""},
        {"Odd(a: Integer): Set(x, y)", "Odd()"},
    };
    for (const auto &[declaration, expected] : cases)
        EXPECT_EQ(kvldatatree::FunctionText(QString::fromLatin1(declaration)), QString::fromLatin1(expected))
            << declaration;
}

namespace {

// Adds a parent widget and the form to the designer fixture. The form sits in a unique_ptr so a
// test can close and reopen it.
struct DataFixture : Fixture {
    QWidget owner;
    std::unique_ptr<TkvlDataTreeForm> form;

    // Makes a record source on the data page with the same name and user name and one field per
    // line, and registers it with the report. Tests call it before open(), whose UpdateItems reads
    // the sources.
    TkvlUserDataSet *source(const char *name, QStringList fields)
    {
        auto *ds = new TkvlUserDataSet(dataPage);
        ds->SetName(QString::fromLatin1(name));
        ds->SetUserName(QString::fromLatin1(name));
        ds->Fields().SetText(fields.join(QStringLiteral("\n")));
        report->DataSets()->Add(ds);
        return ds;
    }
    void open()
    {
        // The form is placed, shown and exposed before its trees are filled. The clicks and
        // visibility checks below need an exposed window.
        form = std::make_unique<TkvlDataTreeForm>(&owner, report.get());
        form->FloatAt(QRect(40, 40, 280, 480));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->UpdateItems();
    }
    QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
    {
        // Returns the first exact match anywhere in the tree, or null, so callers can assert
        // before clicking.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void click(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on
        // it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    }
    void clickTab(int index)
    {
        QTest::mouseClick(form->Tabs(), Qt::LeftButton, Qt::NoModifier, form->Tabs()->tabRect(index).center());
    }
    // Flattens two levels under the first top-level node: each source followed by its fields, in
    // display order.
    QStringList sourceOrder()
    {
        QStringList out;
        QTreeWidgetItem *root = form->DataTree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) {
            out.append(root->child(i)->text(0));
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                out.append(root->child(i)->child(j)->text(0));
        }
        return out;
    }
};

} // namespace

TEST(DataTree, ClickedNodesInsertFieldsAndVariables)
{
    DataFixture f;
    f.source("EVENTS", {QStringLiteral("TITLE"), QStringLiteral("START")});
    f.report->Variables().SetVariables(QStringLiteral("Totale"), 1);
    f.open();

    struct Case {
        int tab;
        const char *node;
        const char *expected;
    };
    // Clicking a field or variable sets the text an insert would use. A source node or the
    // system-variables group gives an empty text.
    const Case cases[] = {
        {0, "TITLE", "<EVENTS.\"TITLE\">"}, {0, "EVENTS", ""}, {1, "Page#", "<Page#>"},
        {1, "Totale", "<Totale>"},          {1, "Variabili di sistema", ""},
    };
    for (const Case &c : cases) {
        f.clickTab(c.tab);
        // Tab 0 holds the data tree and tab 1 the variables tree. The tab is clicked first so the
        // searched tree is the one shown.
        QTreeWidget *tree = c.tab == 0 ? f.form->DataTree() : f.form->VariablesTree();
        QTreeWidgetItem *item = f.find(tree, QString::fromUtf8(c.node));
        ASSERT_NE(item, nullptr) << c.node;
        f.click(tree, item);
        EXPECT_EQ(f.form->GetFieldName(-1), QString::fromLatin1(c.expected)) << c.node;
    }
    f.clickTab(0);
    // Clicking a source node itself makes it the active source, and GetDataSet then returns it.
    f.click(f.form->DataTree(), f.find(f.form->DataTree(), QStringLiteral("EVENTS")));
    EXPECT_EQ(f.form->ActiveDS(), QStringLiteral("EVENTS"));
    EXPECT_NE(f.form->GetDataSet(-1), nullptr);
}

TEST(DataTree, SortBoxOrdersSourcesAndFields)
{
    DataFixture f;
    f.source("ZETA", {QStringLiteral("B"), QStringLiteral("A")});
    f.source("ALFA", {QStringLiteral("Y"), QStringLiteral("X")});
    f.open();
    // Before sorting, sources and fields keep the order they were added in.
    EXPECT_EQ(f.sourceOrder(), (QStringList{"ZETA", "B", "A", "ALFA", "Y", "X"}));
    f.form->CBPanel()->show();
    // Clicks 6 pixels in from the left at half height, where the box is drawn, turning sorting on.
    // Sources and fields then read alphabetically.
    QTest::mouseClick(f.form->SortCB(), Qt::LeftButton, Qt::NoModifier, QPoint(6, f.form->SortCB()->height() / 2));
    EXPECT_EQ(f.sourceOrder(), (QStringList{"ALFA", "X", "Y", "ZETA", "A", "B"}));
}

TEST(DataTree, EveryShownIconDrawsSomethingSoThatTextsLineUp)
{
    // The button strip holds places without a picture (the record source's among them); such a
    // place must leave its node without icon rather than with an empty one that shifts its text.
    DataFixture f;
    f.source("EVENTS", {QStringLiteral("TITLE")});
    f.open();
    // Showing tab 1 first creates the variables tree, so both trees have items to walk.
    f.clickTab(1);
    // A breadth-first walk. The vector grows while it is read, so it is indexed rather than
    // iterated, because push_back may invalidate iterators.
    std::vector<QTreeWidgetItem *> nodes;
    for (QTreeWidget *tree : {f.form->DataTree(), f.form->VariablesTree()})
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            nodes.push_back(tree->topLevelItem(i));
    for (size_t n = 0; n < nodes.size(); ++n) {
        QTreeWidgetItem *item = nodes[n];
        for (int i = 0; i < item->childCount(); ++i)
            nodes.push_back(item->child(i));
        // Nodes without an icon pass, but an icon that draws nothing fails.
        if (!item->icon(0).isNull()) {
            EXPECT_FALSE(kvlBlankImage(item->icon(0).pixmap(16, 16).toImage())) << item->text(0).toStdString();
        }
    }
    // More than five nodes shows the walk went below the top-level items.
    EXPECT_GT(nodes.size(), 5u);
}

TEST(DataTree, WithoutSourcesTheHintShowsAndItsDoubleClickReachesTheDesigner)
{
    DataFixture f;
    f.open();
    int calls = 0;
    f.form->OnDblClick = [&] { ++calls; };
    // With no record sources the tree is hidden and a hint label takes its place.
    EXPECT_FALSE(f.form->DataTree()->isVisible());
    ASSERT_TRUE(f.form->NoDataL()->isVisible());
    EXPECT_TRUE(f.form->NoDataL()->text().startsWith(QStringLiteral("Origine dati non specificata.\n\nAndare nel menù")));
    // A double click on the hint is forwarded once to OnDblClick.
    QTest::mouseDClick(f.form->NoDataL(), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

// The hint's sizes, asked at the same widths again and again while a window opens, follow
// its text and font: measured as a plain label with the same text and font would be.
TEST(DataTree, TheHintIsMeasuredForItsCurrentTextAndFont)
{
    DataFixture f;
    f.open();
    QLabel *hint = f.form->NoDataL();
    QLabel plain;
    plain.setWordWrap(true);
    plain.setAlignment(hint->alignment());
    plain.setMinimumHeight(hint->minimumHeight());
    // Compares the hint with a plain word-wrapping label that has the same text, font, alignment
    // and minimum height.
    auto same = [&](const char *step) {
        plain.setText(hint->text());
        plain.setFont(hint->font());
        // Width 60 is asked twice with 120 between, so a height cached for one width must not
        // answer for another.
        for (int width : {60, 120, 60, 400})
            EXPECT_EQ(hint->heightForWidth(width), plain.heightForWidth(width)) << step << " at " << width;
        EXPECT_EQ(hint->sizeHint(), plain.sizeHint()) << step;
        EXPECT_EQ(hint->minimumSizeHint(), plain.minimumSizeHint()) << step;
    };
    same("first text");
    // A longer text must change the measurements.
    hint->setText(hint->text().repeated(4));
    same("longer text");
    QFont big = hint->font();
    big.setPointSize(big.pointSize() * 2);
    // So must a font twice the size.
    hint->setFont(big);
    same("larger font");
}

TEST(DataTree, CollapsedSourcesAreRememberedByWholeName)
{
    // The remembered set outlives each form, so it is cleared before and after to keep other tests
    // unaffected.
    kvldatatree::CollapsedSources().clear();
    DataFixture f;
    f.source("EVENTS", {QStringLiteral("TITLE")});
    // VENTS is the tail of EVENTS. It must stay expanded when only EVENTS is collapsed.
    f.source("VENTS", {QStringLiteral("X")});
    f.open();
    QTreeWidgetItem *events = f.find(f.form->DataTree(), QStringLiteral("EVENTS"));
    ASSERT_TRUE(events->isExpanded());
    f.click(f.form->DataTree(), events);
    // Left arrow on the selected, expanded node collapses it.
    QTest::keyClick(f.form->DataTree(), Qt::Key_Left);
    EXPECT_FALSE(events->isExpanded());

    f.form.reset(); // the designer closes
    // A new form reads expansion from the remembered set, not from the destroyed tree.
    f.open();
    EXPECT_FALSE(f.find(f.form->DataTree(), QStringLiteral("EVENTS"))->isExpanded());
    EXPECT_TRUE(f.find(f.form->DataTree(), QStringLiteral("VENTS"))->isExpanded());
    f.form.reset();
    kvldatatree::CollapsedSources().clear();
}

TEST(DataTree, FunctionsShowTheirDescription)
{
    DataFixture f;
    f.open();
    f.clickTab(2);
    QTreeWidget *functions = f.form->FunctionsTree();
    ASSERT_GT(functions->topLevelItemCount(), 0);
    EXPECT_EQ(functions->topLevelItem(0)->text(0), QStringLiteral("Funzioni"));
    QTreeWidgetItem *intToStr = nullptr;
    // Keeps the last node found anywhere in the tree whose text starts with IntToStr.
    for (QTreeWidgetItem *i : functions->findItems(QStringLiteral("IntToStr"), Qt::MatchStartsWith | Qt::MatchRecursive))
        intToStr = i;
    ASSERT_NE(intToStr, nullptr);
    f.click(functions, intToStr);
    // Clicking a function shows its name in the description label and puts its FunctionText result
    // in GetFieldName.
    EXPECT_TRUE(f.form->FunctionNameL()->text().contains(QStringLiteral("IntToStr")));
    EXPECT_EQ(f.form->GetFieldName(-1), QStringLiteral("IntToStr()"));

    // Tab 3 holds the classes tree, whose root must exist before its text is read.
    f.clickTab(3);
    QTreeWidgetItem *root = f.form->ClassesTree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Classi"));
}

// The tabs past the first are made when first shown: they still take the colour set before
// and the variables filled before, and only the shown one is visible.
TEST(DataTree, TabsShownLaterTakeTheColourAndTheVariables)
{
    DataFixture f;
    f.report->Variables().SetVariables(QStringLiteral("Totale"), 1);
    f.open();
    const QColor colour(0xFF, 0xFF, 0xE0);
    // The colour is set while only the first tab exists. Tabs built later by a click must still
    // take it as their base colour.
    f.form->SetColor(colour);
    f.clickTab(1);
    QTreeWidget *vars = f.form->VariablesTree();
    EXPECT_TRUE(vars->isVisible());
    EXPECT_NE(f.find(vars, QStringLiteral("Totale")), nullptr);
    EXPECT_EQ(vars->palette().color(QPalette::Base), colour);
    f.clickTab(2);
    EXPECT_TRUE(f.form->FunctionsTree()->isVisible());
    EXPECT_FALSE(vars->isVisible());
    EXPECT_EQ(f.form->FunctionsTree()->palette().color(QPalette::Base), colour);
}

TEST(DataTree, ControlsMovedIntoAnotherWindowFollowItsSize)
{
    QWidget dialog; // outlives the tree, as the dialog that borrows its controls does
    DataFixture f;
    f.source("EVENTS", {QStringLiteral("TITLE")});
    f.open();
    dialog.resize(300, 200);
    // Moves the tab bar and the tree panel into the dialog, where they then follow its size.
    f.form->SetControlsParent(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(f.form->Tabs()->parentWidget(), &dialog);
    dialog.resize(400, 320);
    QApplication::processEvents();
    EXPECT_EQ(f.form->Tabs()->width(), 400);
    const int tabHeight = f.form->Tabs()->height();
    // The tab bar's height is accepted at either of two values.
    EXPECT_TRUE(tabHeight == 22 || tabHeight == 26);
    QWidget *panel = f.form->DataTree()->parentWidget();
    // The panel starts one pixel above the tab bar's bottom and fills the rest. With a tab height
    // of 22 it sits at y 21 and is 299 high in the 320-high dialog.
    EXPECT_EQ(panel->geometry(), QRect(0, tabHeight - 1, 400, 320 - tabHeight + 1));
    EXPECT_TRUE(f.form->DataTree()->isVisible());
    f.clickTab(1);
    EXPECT_TRUE(f.form->VariablesTree()->isVisible());
    EXPECT_FALSE(f.form->DataTree()->isVisible());
}

TEST(DataTree, DraggingAFieldStartsADragOfTheDesigner)
{
    DataFixture f;
    f.source("EVENTS", {QStringLiteral("TITLE")});
    f.open();
    QTreeWidget *tree = f.form->DataTree();
    QTreeWidgetItem *field = f.find(tree, QStringLiteral("TITLE"));
    ASSERT_NE(field, nullptr);
    const QPoint from = tree->visualItemRect(field).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Four moves of 10 pixels each way take the pointer 40 pixels diagonally from the press, far
    // enough to start a drag rather than a click.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(tree->viewport(), from + QPoint(10 * step, 10 * step));
    // The drag manager is one shared instance, and its drag source must be the form's node drag
    // source.
    const TkvlDragManager &drag = TkvlDragController::Instance().Manager();
    EXPECT_TRUE(drag.Dragging());
    EXPECT_EQ(drag.Drag().Source, f.form->NodeDragSource());
    EXPECT_EQ(f.form->GetFieldName(-1), QStringLiteral("<EVENTS.\"TITLE\">")) << "what a drop inserts";
    // After a release away from the start and an event pass, the manager must no longer be armed.
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 40));
    QApplication::processEvents();
    EXPECT_FALSE(drag.Armed());
}
