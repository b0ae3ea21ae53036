// The variables editor window: the tree and its keys, expressions, the lines dialog and files.
#include "designer/widgets/bandeditorforms.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/vareditorform.h"
#include "report/vars/kvlvariables.h"
#include "tests/designerdialogs/dialogstest.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace dialogstest;

namespace {

// Adds two categories (names with a leading space) with their variables: Somma and Media under
// Totali, and Oggi under Date.
struct VarEditor : Fixture {
    VarEditor()
    {
        add(" Totali", "");
        add("Somma", "[A] + 1");
        add("Media", "[B] / 2");
        add(" Date", "");
        add("Oggi", "[DATE]");
    }
    void add(const char *Name, const char *Value)
    {
        TkvlVariable *v = report->Variables().Add();
        v->SetName(QString::fromUtf8(Name));
        v->SetValue(Variant(QString::fromUtf8(Value)));
    }
    // The tree as "parent/child" paths below the root.
    static QStringList tree(QTreeWidget *T)
    {
        QStringList l;
        QTreeWidgetItem *root = T->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            l << root->child(i)->text(0);
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                l << root->child(i)->text(0) + u'/' + root->child(i)->child(j)->text(0);
        }
        return l;
    }
    static QTreeWidgetItem *find(QTreeWidget *T, const QString &Text)
    {
        const auto found = T->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        // Returns the first exact match at any depth, or null.
        return found.isEmpty() ? nullptr : found.front();
    }
    static void select(QTreeWidget *T, const QString &Text)
    {
        QTreeWidgetItem *item = find(T, Text);
        // A failed ASSERT here returns from this helper only, and the test goes on.
        ASSERT_TRUE(item) << Text.toStdString();
        QTest::mouseClick(T->viewport(), Qt::LeftButton, {}, T->visualItemRect(item).center());
    }
    static QStringList names(const TkvlVariables &V)
    {
        QStringList l;
        for (int i = 0; i < V.Count(); ++i)
            l << V.Items(i)->Name();
        return l;
    }
    QTemporaryDir dir;
};

TEST_F(VarEditor, CategoriesAndVariablesFromTheTree)
{
    // Emptied first, so the root shows the placeholder until a category exists.
    report->Variables().Clear();
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    EXPECT_EQ(d.VarTree()->topLevelItem(0)->text(0), QStringLiteral("(nessuna variabile definita)"));
    Click(d.NewCategoryB());
    Click(d.NewCategoryB());
    EXPECT_EQ(d.VarTree()->topLevelItem(0)->text(0), QStringLiteral("Variabili"));
    select(d.VarTree(), QStringLiteral("New Category1"));
    // Insert adds a variable under the selected category. The numbering runs across categories, so
    // the second one is New Variable2.
    QTest::keyClick(d.VarTree(), Qt::Key_Insert);
    select(d.VarTree(), QStringLiteral("New Category2"));
    QTest::keyClick(d.VarTree(), Qt::Key_Insert);
    EXPECT_EQ(tree(d.VarTree()), (QStringList{"New Category1", "New Category1/New Variable1", "New Category2",
                                              "New Category2/New Variable2"}));
    select(d.VarTree(), QStringLiteral("New Category1"));
    EXPECT_TRUE(d.DeleteB()->isEnabled());  // a category, through its entry
    // Deleting a category also removes the variables below it.
    QTest::keyClick(d.VarTree(), Qt::Key_Delete);
    EXPECT_EQ(names(*d.Variables()), (QStringList{" New Category2", "New Variable2"}));
    EXPECT_EQ(tree(d.VarTree()), (QStringList{"New Category2", "New Category2/New Variable2"}));
    select(d.VarTree(), QStringLiteral("Variabili"));
    EXPECT_FALSE(d.DeleteB()->isEnabled());
    EXPECT_FALSE(d.EditB()->isEnabled());
}

TEST_F(VarEditor, RenamingInTheTree)
{
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    struct {
        const char *node, *typed, *kept;
        int messages;
    } cases[] = {{"Somma", "MEDIA", "Somma", 1}, {"Somma", "SOMMA", "SOMMA", 1}, {"Date", "Giorni", "Giorni", 1}};
    for (const auto &c : cases) {
        select(d.VarTree(), QString::fromUtf8(c.node));
        QTest::keyClick(d.VarTree(), Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(d.VarTree()->indexWidget(d.VarTree()->currentIndex()));
        ASSERT_TRUE(e) << c.node;
        Retype(e, QString::fromUtf8(c.typed));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(find(d.VarTree(), QString::fromUtf8(c.kept))) << c.typed;
        EXPECT_EQ(services.messages.shown.size(), c.messages) << c.typed;
    }
    EXPECT_EQ(names(*d.Variables()), (QStringList{" Totali", "SOMMA", "Media", " Giorni", "Oggi"}));
}

TEST_F(VarEditor, ExpressionsAreStoredOnMoveSaveAndOkAndLostOnCancel)
{
    {
        TkvlVarEditorForm d(report.get(), nullptr);
        Show(d);
        select(d.VarTree(), QStringLiteral("Somma"));
        EXPECT_EQ(d.ExprMemo()->toPlainText(), QStringLiteral("[A] + 1"));
        Retype(d.ExprMemo(), QStringLiteral("[A] + 2"));
        // Cancel throws the edited expression away, and the report keeps "[A] + 1".
        Click(d.CancelB());
    }
    EXPECT_EQ(report->Variables().Variables(QStringLiteral("Somma")).toString(), QStringLiteral("[A] + 1"));
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    select(d.VarTree(), QStringLiteral("Somma"));
    Retype(d.ExprMemo(), QStringLiteral("[A] + 2"));
    select(d.VarTree(), QStringLiteral("Media"));  // stored on the move
    EXPECT_EQ(d.Variables()->Variables(QStringLiteral("Somma")).toString(), QStringLiteral("[A] + 2"));
    Retype(d.ExprMemo(), QStringLiteral("[B] / 3"));
    const QString file = dir.filePath(QStringLiteral("variabili.kq3"));
    ui::FileDialogResult a;
    a.accepted = true;
    a.files << file;
    // The fake file dialog answers the next save question with this file.
    services.files.answers << a;
    Click(d.SaveB());  // stored before saving
    TkvlVariables saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.Variables(QStringLiteral("Media")).toString(), QStringLiteral("[B] / 3"));
    select(d.VarTree(), QStringLiteral("Oggi"));
    Retype(d.ExprMemo(), QStringLiteral("[DATE] + 1"));
    // Ctrl+Return acts as OK, closing the window and storing the expression still being edited.
    QTest::keyClick(d.ExprMemo(), Qt::Key_Return, Qt::ControlModifier);  // OK
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(report->Variables().Variables(QStringLiteral("Oggi")).toString(), QStringLiteral("[DATE] + 1"));
    EXPECT_EQ(report->Variables().Variables(QStringLiteral("Somma")).toString(), QStringLiteral("[A] + 2"));
}

TEST_F(VarEditor, LinesRebuildTheDictionaryKeepingValues)
{
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    bool seen = false;
    // Runs inside the modal loop that the EditListB click opens.
    QTimer::singleShot(0, [&] {
        auto *lines = dynamic_cast<TkvlStringsEditorForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(lines);
        seen = true;
        // The lines dialog shows categories flush and variables indented by one space, the reverse
        // of their stored names.
        EXPECT_EQ(lines->Memo()->toPlainText(), QStringLiteral("Totali\n Somma\n Media\nDate\n Oggi"));
        lines->Memo()->setFocus();
        QTest::keyClick(lines->Memo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(lines->Memo(), QStringLiteral("Totals"));
        for (const char *l : {" Somma", " Sum2"}) {
            QTest::keyClick(lines->Memo(), Qt::Key_Return);
            QTest::keyClicks(lines->Memo(), QString::fromUtf8(l));
        }
        Click(lines->OkB());
    });
    Click(d.EditListB());
    EXPECT_TRUE(seen);
    // The typed lines drop Media, Date and Oggi. Somma keeps its expression because the value is
    // kept by name, and Sum2 is new.
    EXPECT_EQ(tree(d.VarTree()), (QStringList{"Totals", "Totals/Somma", "Totals/Sum2"}));
    EXPECT_EQ(d.Variables()->Variables(QStringLiteral("Somma")).toString(), QStringLiteral("[A] + 1"));
    EXPECT_EQ(d.VarTree()->currentItem(), d.VarTree()->topLevelItem(0));
}

TEST_F(VarEditor, AMalformedFileKeepsTheTree)
{
    const QString bad = dir.filePath(QStringLiteral("rotto.kq3"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cut off in the middle of an element, so loading it fails.
    f.write("<variables><item Name=\"x\"");
    f.close();
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    const QStringList before = tree(d.VarTree());
    ui::FileDialogResult a;
    a.accepted = true;
    a.files << bad;
    services.files.answers << a;
    Click(d.LoadB());
    // One message for the bad file, and both the tree and, after OK, the report's variables stay
    // as they were.
    EXPECT_EQ(services.messages.shown.size(), 1);
    EXPECT_EQ(tree(d.VarTree()), before);
    Click(d.OkB());
    EXPECT_EQ(names(report->Variables()), (QStringList{" Totali", "Somma", "Media", " Date", "Oggi"}));
}

// Drags Text's node of Tree onto the middle of Target, the mouse moving in steps.
void DragOnto(QTreeWidget *Tree, const QString &Text, QWidget *Target)
{
    QTreeWidgetItem *item = VarEditor::find(Tree, Text);
    ASSERT_TRUE(item) << Text.toStdString();
    const QPoint from = Tree->visualItemRect(item).center();
    // Mapped through global coordinates because the mouse events go to the tree's viewport even
    // when the point lies over another widget.
    const QPoint to = Tree->viewport()->mapFromGlobal(Target->mapToGlobal(Target->rect().center()));
    QTest::mousePress(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Eight moves instead of one jump, so the view sees the motion go past its drag threshold.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(Tree->viewport(), from + (to - from) * step / 8);
    QTest::mouseRelease(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
}

TEST_F(VarEditor, TheDataTreeInsertsByDoubleClickAndByDropOnlyFromItself)
{
    QWidget designer;
    // Has the same parent as the editor below, yet drops from it are still refused.
    TkvlDataTreeForm other(&designer, report.get(), false);  // another window's tree
    other.FloatAt(QRect(700, 40, 240, 400));
    other.show();
    other.UpdateItems();
    other.ShowTab(1);
    TkvlVarEditorForm d(report.get(), &designer);
    Show(d);
    select(d.VarTree(), QStringLiteral("Oggi"));
    QTabBar *tabs = d.DataTree()->Tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTreeWidget *vars = d.DataTree()->VariablesTree();
    ASSERT_TRUE(vars->isVisible());
    // The click focuses the memo, and Ctrl+End puts the caret after "[DATE]" so the inserts go at
    // the end.
    QTest::mouseClick(d.ExprMemo(), Qt::LeftButton, {}, {1, 1});
    QTest::keyClick(d.ExprMemo(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(d.ExprMemo(), QStringLiteral(" + "));
    QTreeWidgetItem *media = find(vars, QStringLiteral("Media"));
    ASSERT_TRUE(media);
    const QPoint at = vars->visualItemRect(media).center();
    QTest::mouseClick(vars->viewport(), Qt::LeftButton, {}, at);
    // A double click inserts the variable at the caret as "<Media>".
    QTest::mouseDClick(vars->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(d.ExprMemo()->toPlainText(), QStringLiteral("[DATE] + <Media>"));
    struct {
        QTreeWidget *from;
        const char *expected;
    } drops[] = {{other.VariablesTree(), "[DATE] + <Media>"}, {vars, "[DATE] + <Media><Somma>"}};
    for (const auto &c : drops) {
        DragOnto(c.from, QStringLiteral("Somma"), d.ExprMemo());
        EXPECT_EQ(d.ExprMemo()->toPlainText(), QString::fromUtf8(c.expected));
    }
}

TEST_F(VarEditor, TheDataTreeReopensOnItsLastTab)
{
    // The first opening shows tab 0. After choosing tab 1 and cancelling, the next opening shows
    // tab 1, so the tab is kept even on Cancel.
    for (int expected : {0, 1}) {
        TkvlVarEditorForm d(report.get(), nullptr);
        Show(d);
        EXPECT_EQ(d.DataTree()->Tabs()->currentIndex(), expected);
        QTabBar *tabs = d.DataTree()->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        Click(d.CancelB());
    }
}

// The panes' sizes go to the settings file when they were moved, and come back at the next
// opening.
TEST_F(VarEditor, MovedPanesAreKeptForTheNextOpening)
{
    // Settings go to a file in the temporary folder, which must exist once OK is clicked.
    report->IniFile = dir.filePath(QStringLiteral("designer.ini"));
    auto rightPane = [](TkvlVarEditorForm &d) {
        return d.findChild<QSplitter *>(QStringLiteral("Splitter2"))->sizes().value(1);
    };
    int moved = 0;
    {
        TkvlVarEditorForm d(report.get(), nullptr);
        Show(d);
        const int before = rightPane(d);
        QWidget *handle = d.findChild<QSplitter *>(QStringLiteral("Splitter2"))->handle(1);
        const QPoint c = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, c);
        QTest::mouseMove(handle, c - QPoint(30, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, c - QPoint(30, 0));
        moved = rightPane(d);
        // Dragging the handle 30 pixels left makes the right pane 30 pixels wider.
        ASSERT_EQ(moved, before + 30);
        Click(d.OkB());
    }
    ASSERT_TRUE(QFile::exists(report->IniFile));
    TkvlVarEditorForm d(report.get(), nullptr);
    Show(d);
    EXPECT_EQ(rightPane(d), moved);
}

} // namespace
