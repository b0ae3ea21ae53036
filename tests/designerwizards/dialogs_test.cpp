// The wizard, gallery and small designer windows driven through their widgets.
#include "designer/core/connstore.h"
#include "designer/core/resources/designerstrings.h"
#include "designer/widgets/newitemform.h"
#include "designer/widgets/smalldialogs.h"
#include "designer/widgets/stdwizardform.h"
#include "designer/widgets/stdwizards.h"
#include "designer/widgets/vareditorform.h"
#include "tests/designerwizards/wizardfixture.h"
#include "tests/document/documentfixture.h"

#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/controls/kvldialogcontrol.h"
#include "report/data/kvldatasetlist.h"
#include "report/document/kvlreport.h"
#include "report/options/kvloptions.h"
#include "report/options/kvlregistry.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"
#include "report/styles/kvlstyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder under both registry roots, so stored options,
// connections and window sizes never leak into the next test. fakes stands in for shell and help
// calls, which the tests read back.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerReportClassesOnce();
        kvlAddDesignerStrings();
        // Both roots point into dir here and are reset to empty in TearDown, so nothing lingers
        // after the folder is deleted.
        kvlSetRegistryRootFolder(TkvlRegistryRoot::LocalMachine, dir.filePath(QStringLiteral("machine")));
        kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, dir.filePath(QStringLiteral("user")));
    }
    void TearDown() override
    {
        kvlSetRegistryRootFolder(TkvlRegistryRoot::LocalMachine, QString());
        kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, QString());
    }
    // Declared first, so it is destroyed after report and designer, and its path exists before
    // SetUp runs.
    QTemporaryDir dir;
    ui::FakeServices fakes;
    TkvlReport report{nullptr};
    // Tests read designer.reloads to count how many times a form made the designer reload the
    // report.
    FakeDesigner designer{&report};
};

void click(QWidget *W)
{
    // A real mouse event through QTest, so the widget's own press/release handling and signals run
    // as for a user.
    QTest::mouseClick(W, Qt::LeftButton);
}

void clickRow(QListWidget *List, int Row)
{
    // Clicks the centre of the row's rectangle in the viewport, so selection and current-row
    // changes go through the list's mouse handling. The row must be visible for the rectangle to
    // be valid.
    const QRect r = List->visualItemRect(List->item(Row));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, r.center());
}

// Runs Check on the next modal window once it is shown, for a dialog a click opens.
void whenModal(std::function<void(QWidget *)> Check)
{
    // A zero timer fires inside the nested loop of the dialog's exec(), once activeModalWidget is
    // set. The click that opens the dialog returns only after Check closes it. ASSERT_TRUE here
    // leaves only the lambda.
    QTimer::singleShot(0, [Check] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_TRUE(w);
        Check(w);
    });
}

} // namespace

TEST_F(DialogsTest, StandardWizardFiveSteps)
{
    // Two fixture sources plus a user data set. Only the fixtures reach the combo, sorted so that
    // "Archive" precedes "Customers".
    FixtureSource customers(QStringLiteral("Customers"), {"Company", "City", "Site"}, {20, 10, 8});
    FixtureSource archive(QStringLiteral("Archive"), {"Id"}, {4});
    TkvlUserDataSet user(nullptr);
    user.SetUserName(QStringLiteral("AUser"));
    TkvlStdWizardForm form(nullptr, &designer, &report, false, dir.path());
    form.Prepare();
    form.show();

    // Only database record sources, by name; the report emptied at once.
    ASSERT_EQ(form.DatasetsCB->count(), 2);
    EXPECT_EQ(form.DatasetsCB->itemText(0), QStringLiteral("Archive"));
    EXPECT_EQ(report.ObjectCount(), 2);
    EXPECT_EQ(designer.reloads, 1);
    EXPECT_FALSE(form.BackB->isEnabled());
    // Index 1 is Customers, whose three fields fill FieldsLB.
    form.DatasetsCB->setCurrentIndex(1);
    EXPECT_EQ(form.FieldsLB->count(), 3);

    click(form.AddAllFieldsB);
    EXPECT_EQ(form.SelectedFieldsLB->count(), 3);
    // Two Next clicks go from page 0 through page 1 to index 2, the grouping page.
    click(form.NextB);
    click(form.NextB);
    EXPECT_EQ(form.Pages->currentIndex(), 2);
    // Row 2 of the available fields is Site, as the group text then shows; the list keeps the
    // source's field order.
    clickRow(form.AvailableFieldsLB, 2);
    click(form.AddGroupB);
    EXPECT_EQ(form.GroupsLB->count(), 1);
    EXPECT_EQ(form.GroupsLB->item(0)->text(), QStringLiteral("Site"));
    click(form.NextB);
    // The click lands at x = 6, on the indicator, because a stretched radio button takes clicks
    // only on its box and text.
    QTest::mouseClick(form.LandscapeRB, Qt::LeftButton, {}, QPoint(6, form.LandscapeRB->height() / 2));
    click(form.NextB);
    // The style page is last, so Next is disabled there.
    EXPECT_EQ(form.Pages->currentWidget(), form.StyleTab);
    EXPECT_FALSE(form.NextB->isEnabled());
    EXPECT_EQ(form.StyleLB->count(), 4);
    clickRow(form.StyleLB, 1);

    // Each character measures 6 pixels whatever fonts are installed, so "Company" is 7 × 6 = 42
    // wide.
    form.Measure = [](TkvlCustomMemoView &, bool, const QString &T) { return T.size() * 6.0; };
    click(form.FinishB);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The page that Finish builds is the report's object 1.
    auto *page = rtl_cast<TkvlReportPage>(report.Object(1));
    EXPECT_EQ(page->Orientation(), poLandscape);
    int groups = 0, datas = 0;
    for (TkvlComponent *c : page->Objects()) {
        if (auto *g = rtl_cast<TkvlGroupHeader>(c)) {
            ++groups;
            // The group condition is the source name followed by the quoted field name.
            EXPECT_EQ(g->Condition, QStringLiteral("Customers.\"Site\""));
        }
        if (auto *d = rtl_cast<TkvlMasterData>(c)) {
            ++datas;
            EXPECT_EQ(d->Objects().size(), 2u);
        }
    }
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(datas, 1);
    // Picking style row 1 adds that set's named styles to the report, among them "Header line".
    EXPECT_TRUE(report.Styles().Find(QStringLiteral("Header line")));
    // Finish reloads the designer a second time, after the reload made by Prepare.
    EXPECT_EQ(designer.reloads, 2);
}

TEST_F(DialogsTest, DotMatrixWizardHasNoStyleStep)
{
    // With true (dot matrix) there are four pages and no style tab. Next is already disabled on
    // the last page, index 3.
    TkvlStdWizardForm form(nullptr, &designer, &report, true, dir.path());
    form.Prepare();
    EXPECT_EQ(form.Pages->count(), 4);
    EXPECT_EQ(form.Pages->indexOf(form.StyleTab), -1);
    form.Pages->setCurrentIndex(3);
    EXPECT_FALSE(form.NextB->isEnabled());
}

TEST_F(DialogsTest, GalleryListsWizardsAndRunsTheChoice)
{
    kvlRegisterStdWizards();
    // The second call adds nothing, so the gallery still lists exactly four items in registration
    // order.
    kvlRegisterStdWizards();  // a repeat is skipped
    {
        TkvlNewItemForm form(nullptr, &designer, {});
        ASSERT_EQ(form.ItemsLV->count(), 4);
        const QStringList expected = {"Autocomposizione standard del Report", "Report standard",
                                      "Autocomposizione report per stampanti ad aghi",
                                      "Report per stampanti ad aghi"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(form.ItemsLV->item(i)->text(), expected[i]);

        // OK with nothing selected changes nothing.
        form.show();
        // OK with no row selected: Apply returns false and the report keeps zero objects.
        click(form.OkB);
        EXPECT_FALSE(form.Apply({}));
        EXPECT_EQ(report.ObjectCount(), 0);
    }
    {
        // Cancel on the save question leaves the modified report alone.
        designer.SetModified(true);
        // The report is marked modified, so Apply calls its save question once. A false answer
        // stops it before anything is built.
        TkvlNewItemForm form(nullptr, &designer, {});
        form.show();
        clickRow(form.ItemsLV, 3);
        click(form.OkB);
        int asked = 0;
        EXPECT_FALSE(form.Apply([&] {
            ++asked;
            return false;
        }));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(report.ObjectCount(), 0);
    }
    {
        designer.SetModified(false);
        report.FileName = QStringLiteral("old.kv3");
        TkvlNewItemForm form(nullptr, &designer, {});
        form.show();
        clickRow(form.ItemsLV, 1);
        // A double-click on a row accepts the dialog just like OK. Apply then builds a plain
        // report: two objects, the page named Page1, the file name cleared and the designer marked
        // modified.
        QTest::mouseDClick(form.ItemsLV->viewport(), Qt::LeftButton, {},
                           form.ItemsLV->visualItemRect(form.ItemsLV->item(1)).center());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_TRUE(form.Apply({}));
        EXPECT_EQ(report.ObjectCount(), 2);
        EXPECT_EQ(report.Object(1)->Name(), QStringLiteral("Page1"));
        EXPECT_TRUE(report.FileName.isEmpty());
        EXPECT_TRUE(designer.Modified());
    }
    kvlUnregisterStdWizards();
    EXPECT_EQ(kvlWizards().Count(), 0);
}

TEST_F(DialogsTest, GalleryTemplates)
{
    // A template with one named page, saved in the test folder.
    const QString path = dir.filePath(QStringLiteral("tpl/base.kv3"));
    QDir().mkpath(dir.filePath(QStringLiteral("tpl")));
    {
        TkvlReport t(nullptr);
        kvlMakeEmptyReport(nullptr, t, false);
        t.Object(1)->SetName(QStringLiteral("TemplatePage"));
        t.SaveToFile(path);
    }
    // The lambda opens the gallery on one template path, picks its first template and optionally
    // ticks inherit with Space. It then presses OK and returns the form, so the caller can run
    // Apply on it.
    const auto choose = [&](bool Inherit, const QString &Path) {
        auto form = std::make_unique<TkvlNewItemForm>(nullptr, &designer, QStringList{Path});
        form->show();
        form->Pages->setCurrentWidget(form->TemplateTab);
        clickRow(form->TemplateLV, 0);
        if (Inherit) {
            QTest::keyClick(form->InheritCB, Qt::Key_Space);
            EXPECT_TRUE(form->InheritCB->isChecked());
        }
        click(form->OkB);
        return form;
    };

    report.FileName = QStringLiteral("mine.kv3");
    // Without inheriting, the template's objects are copied in, FileName is cleared and
    // ParentReport stays empty.
    choose(false, path)->Apply({});
    EXPECT_TRUE(report.FindObject(u"TemplatePage"));
    EXPECT_TRUE(report.FileName.isEmpty());
    EXPECT_TRUE(report.ParentReport.isEmpty());

    choose(true, path)->Apply({});
    // With inheriting, ParentReport holds the template path relative to the application folder.
    EXPECT_EQ(report.ParentReport, QDir(report.GetApplicationFolder()).relativeFilePath(path));
    EXPECT_TRUE(QDir::isRelativePath(report.ParentReport));
    EXPECT_TRUE(report.FindObject(u"TemplatePage"));
    EXPECT_TRUE(report.FileName.isEmpty());

    // A template that cannot be read: the error travels on, the report is reloaded unnamed.
    const int reloads = designer.reloads;
    report.FileName = QStringLiteral("mine.kv3");
    auto form = choose(false, dir.filePath(QStringLiteral("missing.kv3")));
    EXPECT_ANY_THROW(form->Apply({}));
    EXPECT_TRUE(report.FileName.isEmpty());
    EXPECT_EQ(designer.reloads, reloads + 1);
}

TEST_F(DialogsTest, ReportDataConnections)
{
    // Two "Main" entries (system and user) and one user "Other" are written; an empty result means
    // the write succeeded. The option is "other" in lower case, yet the "Other" row starts ticked.
    ASSERT_TRUE(kvlWriteConnections({{"Main", "m", false}, {"Main", "u", true}, {"Other", "o", true}}).isEmpty());
    report.ReportOptions()->SetConnectionName(QStringLiteral("other"));
    TkvlReportDataForm form(nullptr, &report, true);
    form.show();
    QListWidget *lb = form.DatasetsLB;
    ASSERT_EQ(lb->count(), 3);
    EXPECT_EQ(lb->item(0)->text(), QStringLiteral("Main"));
    EXPECT_EQ(lb->item(1)->text(), QStringLiteral("Main"));
    EXPECT_EQ(lb->item(2)->checkState(), Qt::Checked);
    // Ticking one unticks the other.
    lb->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(lb->item(2)->checkState(), Qt::Unchecked);
    lb->item(0)->setCheckState(Qt::Unchecked);
    click(form.OKB);
    EXPECT_TRUE(report.ReportOptions()->ConnectionName().isEmpty());
}

TEST_F(DialogsTest, ReportDataSourcesAndSize)
{
    // Three fixtures, with only Charlie in the report. The list sorts without regard to case, so
    // "alfa" comes first and Charlie sits at row 2, already ticked.
    FixtureSource b(QStringLiteral("Bravo"), {"X"}, {1});
    FixtureSource a(QStringLiteral("alfa"), {"X"}, {1});
    FixtureSource c(QStringLiteral("Charlie"), {"X"}, {1});
    report.DataSets()->Add(&c);
    {
        TkvlReportDataForm form(nullptr, &report, false);
        form.show();
        QListWidget *lb = form.DatasetsLB;
        ASSERT_GE(lb->count(), 3);
        EXPECT_EQ(lb->item(0)->text(), QStringLiteral("alfa"));
        EXPECT_EQ(lb->item(2)->checkState(), Qt::Checked);
        lb->item(2)->setCheckState(Qt::Unchecked);
        lb->item(1)->setCheckState(Qt::Checked);
        lb->item(0)->setCheckState(Qt::Checked);
        click(form.OKB);
    }
    // After OK the report holds the ticked sources in list order: alfa, then Bravo; Charlie is
    // gone.
    ASSERT_EQ(report.DataSets()->Count(), 2);
    EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), &a);
    EXPECT_EQ(report.DataSets()->Items(1)->DataSet(), &b);
    {
        TkvlReportDataForm form(nullptr, &report, false);
        form.show();
        // The size set here survives Cancel: a new form opens at 411 × 333 while the data sets
        // stay untouched.
        form.resize(411, 333);
        for (int i = 0; i < form.DatasetsLB->count(); ++i)
            form.DatasetsLB->item(i)->setCheckState(Qt::Unchecked);
        click(form.CancelB);
    }
    EXPECT_EQ(report.DataSets()->Count(), 2) << "Cancel writes nothing";
    TkvlReportDataForm again(nullptr, &report, false);
    EXPECT_EQ(again.size(), QSize(411, 333));
}

namespace {
// A dialog control of the test's own kind over a real edit.
class EditControl : public TkvlDialogControl {
public:
    explicit EditControl(TComponent *Owner) : TkvlDialogControl(Owner)
    {
        // A real QLineEdit gives the control a widget with its own place in the focus chain.
        SetControl(std::make_unique<QLineEdit>());
    }
};
} // namespace

TEST_F(DialogsTest, TabOrderMovesAndCancelRestores)
{
    // Page order is E1, Src, E2, E3. Src is not a dialog control, so the editor lists three rows.
    auto *page = new TkvlDialogPage(&report);
    page->SetName(QStringLiteral("Dialog1"));
    auto *e1 = new EditControl(page);
    e1->SetName(QStringLiteral("E1"));
    auto *source = new TkvlUserDataSet(page);
    source->SetName(QStringLiteral("Src"));
    auto *e2 = new EditControl(page);
    e2->SetName(QStringLiteral("E2"));
    auto *e3 = new EditControl(page);
    e3->SetName(QStringLiteral("E3"));
    designer.SetPage(page);
    const auto names = [&] {
        QStringList out;
        for (TkvlComponent *c : page->Objects())
            out << c->Name();
        return out;
    };

    {
        TkvlTabOrderEditorForm form(nullptr, &designer);
        form.show();
        ASSERT_EQ(form.ControlsLB->count(), 3);
        EXPECT_TRUE(form.ControlsLB->item(0)->text().startsWith(QStringLiteral("E1: ")));
        clickRow(form.ControlsLB, 0);
        click(form.UpB);  // nothing above the first
        EXPECT_EQ(names(), QStringList({"E1", "Src", "E2", "E3"}));
        // Down swaps E1 with the next control, E2, while Src keeps its slot: E2, Src, E1, E3. The
        // current row follows E1 to row 1.
        click(form.DownB);
        EXPECT_EQ(names(), QStringList({"E2", "Src", "E1", "E3"}));
        EXPECT_EQ(form.ControlsLB->currentRow(), 1);
        // Tab goes through the new order.
        EXPECT_EQ(e2->Control()->nextInFocusChain(), e1->Control());
        click(form.DownB);
        EXPECT_EQ(names(), QStringList({"E2", "Src", "E3", "E1"}));
        click(form.OkB);
    }
    // After OK the order E2, Src, E3, E1 stays, and the focus chain runs E2 → E3 → E1.
    EXPECT_EQ(e3->Control()->nextInFocusChain(), e1->Control());
    {
        TkvlTabOrderEditorForm form(nullptr, &designer);
        form.show();
        // Row 2 is E1. Up moves it at once in the page, and Cancel then restores both the order
        // and the focus chain.
        clickRow(form.ControlsLB, 2);
        click(form.UpB);
        EXPECT_EQ(names(), QStringList({"E2", "Src", "E1", "E3"}));
        click(form.CancelB);
    }
    EXPECT_EQ(names(), QStringList({"E2", "Src", "E3", "E1"}));
    EXPECT_EQ(e2->Control()->nextInFocusChain(), e3->Control());
    EXPECT_EQ(e3->Control()->nextInFocusChain(), e1->Control());
}

TEST_F(DialogsTest, ConnectionsEscSavesAndItemDialog)
{
    // A single system entry, named Main, with string db=1.
    ASSERT_TRUE(kvlWriteConnections({{"Main", "db=1", false}}).isEmpty());
    int handlerCalls = 0;
    {
        TkvlConnEditorForm form(nullptr, &report);
        form.show();
        ASSERT_EQ(form.ConnLV->topLevelItemCount(), 1);
        EXPECT_EQ(form.ConnLV->topLevelItem(0)->text(1), QStringLiteral("System"));
        // Edit: move Main to the user store, the "..." button without a handler first.
        form.ConnLV->setCurrentItem(form.ConnLV->topLevelItem(0));
        // Armed before the EditB click, because that click blocks in the item dialog's exec()
        // until Check presses OK.
        whenModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<TkvlConnectionItemEdit *>(w);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->ConnE->text(), QStringLiteral("db=1"));
            // Without OnEditConnection the button leaves the text as it was. Once the handler is
            // set, the next click calls it once, and its result "db=1;x" becomes the text.
            click(dlg->ConnB);
            EXPECT_EQ(dlg->ConnE->text(), QStringLiteral("db=1"));
            report.OnEditConnection = [&](const QString &s) -> QString {
                ++handlerCalls;
                return s + QStringLiteral(";x");
            };
            click(dlg->ConnB);
            // On the indicator: a stretched radio button takes clicks only on its box and text.
            QTest::mouseClick(dlg->UserRB, Qt::LeftButton, {}, QPoint(6, dlg->UserRB->height() / 2));
            click(dlg->OkB);
        });
        click(form.EditB);
        EXPECT_EQ(form.ConnLV->topLevelItem(0)->text(1), QStringLiteral("User"));
        // Escape ends the editor as Accepted and saves the list: one stored entry, now a user
        // entry holding the edited string.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(handlerCalls, 1);
    const std::vector<TkvlConnection> stored = kvlReadConnections();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].User);
    EXPECT_EQ(stored[0].ConnString, QStringLiteral("db=1;x"));

    // The close box writes nothing; a name the store cannot keep is not accepted.
    {
        TkvlConnEditorForm form(nullptr, &report);
        form.show();
        whenModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<TkvlConnectionItemEdit *>(w);
            ASSERT_TRUE(dlg);
            // A name containing "=" keeps OK disabled until the name is replaced.
            QTest::keyClicks(dlg->NameE, QStringLiteral("a=b"));
            EXPECT_FALSE(dlg->OkB->isEnabled());
            dlg->NameE->clear();
            QTest::keyClicks(dlg->NameE, QStringLiteral("New"));
            click(dlg->OkB);
        });
        click(form.NewB);
        EXPECT_EQ(form.ConnLV->topLevelItemCount(), 2);
        // close() leaves the store with its single entry, although the list showed two.
        form.close();
    }
    EXPECT_EQ(kvlReadConnections().size(), 1u);
}

TEST_F(DialogsTest, AboutLinksOpenTheirText)
{
    TkvlAboutAddresses a;
    a.Web = QStringLiteral("https://example.org/x");
    a.Sales = QStringLiteral("s@example.org");
    a.Support = QStringLiteral("h@example.org");
    TkvlAboutForm form(nullptr, a);
    form.show();
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    click(form.WebL);
    click(form.SalesL);
    click(form.SupportL);
    // The web address is opened as given, while the two mail addresses are opened with "mailto:"
    // in front.
    EXPECT_EQ(fakes.shell.urls,
              QStringList({"https://example.org/x", "mailto:s@example.org", "mailto:h@example.org"}));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

// F1 opens the help file at the window's page (none listed for the gallery and the wizard).
TEST_F(DialogsTest, F1OpensTheWindowsHelpPage)
{
    FixtureSource events(QStringLiteral("Events"), {"Title"}, {20});
    // The old value is saved so it can be restored, or removed if it was unset, after the loop.
    const QByteArray oldHome = qgetenv("LIRRACAL_HOME");
    qputenv("LIRRACAL_HOME", dir.path().toUtf8());
    // An empty file is enough; F1 must name this path in the help folder set above.
    QFile help(dir.filePath(QStringLiteral("KVUser.chm")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    TkvlNewItemForm gallery(nullptr, &designer, {});
    TkvlStdWizardForm wizard(nullptr, &designer, &report, false, dir.path());
    wizard.Prepare();
    TkvlVarEditorForm variables(&report);
    const struct {
        QDialog *window;
        QWidget *focus;
        const char *page;
    } cases[] = {{&gallery, gallery.ItemsLV, ""}, {&wizard, wizard.DatasetsCB, ""}, {&variables, variables.VarTree(), "Variables.htm"}};
    for (const auto &c : cases) {
        c.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
        c.focus->setFocus();
        // Cleared for each window, so exactly one F1 call per case is counted.
        fakes.help.shown.clear();
        QTest::keyClick(c.focus, Qt::Key_F1);
        ASSERT_EQ(fakes.help.shown.size(), 1) << c.page;
        EXPECT_EQ(fakes.help.shown[0].first, help.fileName());
        EXPECT_EQ(fakes.help.shown[0].second, QString::fromLatin1(c.page));
        c.window->hide();
    }
    if (oldHome.isNull())
        qunsetenv("LIRRACAL_HOME");
    else
        qputenv("LIRRACAL_HOME", oldHome);
}
