// The designer window driven as a user does: the report's design road opens it modally, a
// queued check looks at it and closes it; the calendar's "Modifica" and the preview's edit
// button open it too.
#include "app/libinit.h"
#include "tests/designerwindow.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/optionseditor.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/dockform.h"
#include "designer/widgets/docksite.h"
#include "designer/widgets/syntaxmemo.h"
#include "engine/widgets/kvlpreview.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlobjects.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "tests/mainwin/mainwinfixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Walks the tabs from left to right, so a test can compare the whole strip with one QStringList; a
// bar with no tabs gives an empty list.
QStringList tabTexts(const QTabBar *Tabs)
{
    QStringList out;
    for (int i = 0; i < Tabs->count(); ++i)
        out << Tabs->tabText(i);
    return out;
}

// Clicks the centre of the tab's rectangle, so the switch goes through the tab bar's own mouse
// handling as a user's click would, not by setting the current index.
void clickTab(QTabBar *Tabs, int Index) { QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(Index).center()); }

// The palette's band button.
QToolButton *bandButton(TkvlDesignerForm *F)
{
    // Looks for the band tool in the palette's button descriptions; the index found there is
    // passed to PaletteButton, so that list and the buttons are taken to be in the same order.
    const auto &buttons = F->Toolbars()->PaletteButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].Tool == ptBand)
            return F->Toolbars()->PaletteButton(int(i));
    // Null when the palette has no band tool; every caller asserts non-null before using the
    // button.
    return nullptr;
}

// Each test initialises the libraries and gets the fake UI services, whose shown messages and
// queued answers the tests read and set, plus a temporary folder that is removed with the fixture.
class DesignerWindow : public ::testing::Test {
protected:
    void SetUp() override { lirracal::InitializeLibraries(); }
    // A report whose designer keeps its window positions in a file of the test's own.
    void own(TkvlReport &Report) { Report.IniFile = dir.filePath(QStringLiteral("designer.ini")); }
    // A member, so the fakes live through the whole test, including the modal loop that
    // DesignReport runs.
    ui::FakeServices fakes;
    // Holds the designer's ini file, so window positions written by one test never reach another
    // and the designer starts each test with its first-start layout.
    QTemporaryDir dir;
};

} // namespace

TEST_F(DesignerWindow, AnEmptyReportOpensOnItsPageAndShowsTheEmptyScript)
{
    // The test adds no pages, yet the window is expected to show a data page and Page1.
    TkvlReport report(nullptr);
    own(report);
    // Proves the check ran: if the designer never showed, DesignReport would still return and
    // every EXPECT inside the lambda would be skipped.
    bool checked = false;
    // Registered before DesignReport, which blocks in its modal loop; the check runs from inside
    // that loop and must end it by closing the window.
    whenDesignerShows([&](TkvlDesignerForm *f) {
        checked = true;
        EXPECT_EQ(tabTexts(f->Tabs()), (QStringList{"Codice", "Origine dati", "Page1"}));
        // Index 2 is Page1, so the window opens on the report page, not on the code.
        EXPECT_EQ(f->Tabs()->currentIndex(), 2);
        EXPECT_TRUE(f->WorkspaceControl()->isVisible());
        // The status panel shows the page's unit: centimetres on a report page, pixels on the data
        // page once tab 1 is clicked below.
        EXPECT_EQ(f->StatusPanel(0)->text(), QStringLiteral("Centimetri"));
        ASSERT_NE(bandButton(f), nullptr);
        EXPECT_TRUE(bandButton(f)->isEnabled());
        // On the code tab the script editor takes the workspace's place, so exactly one of the two
        // is visible.
        clickTab(f->Tabs(), 0);
        EXPECT_TRUE(f->CodeWindow()->isVisible());
        EXPECT_FALSE(f->WorkspaceControl()->isVisible());
        // The script of a new report is three lines: begin, an empty line, end.
        EXPECT_EQ(f->CodeWindow()->Lines(), (QStringList{"begin", "", "end."}));
        clickTab(f->Tabs(), 1);
        EXPECT_EQ(f->StatusPanel(0)->text(), QStringLiteral("Pixel"));
        // Closing ends the modal loop, so DesignReport returns and the checks after it run.
        f->close();
    });
    report.DesignReport();
    EXPECT_TRUE(checked);
    // Nothing was changed, so closing asked no question and no message box was shown.
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
    EXPECT_FALSE(report.Modified);
    // The report's link to its designer is cleared once the window has gone.
    EXPECT_EQ(report.Designer, nullptr);
}

TEST_F(DesignerWindow, ClosingAfterTypingAsksAndCancelKeepsTheWindow)
{
    TkvlReport report(nullptr);
    own(report);
    // Answers are used in order: the first close question gets Cancel, the second gets No.
    fakes.messages.answers = {ui::mbCancel, ui::mbNo};
    int closes = 0;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        clickTab(f->Tabs(), 0);
        f->CodeWindow()->setFocus();
        // One typed character modifies the script, which is what makes closing ask about saving.
        QTest::keyClicks(f->CodeWindow(), QStringLiteral("x"));
        ++closes;
        // First close: the answer is Cancel, so the window has to stay open.
        f->close();
        EXPECT_TRUE(f->isVisible()) << "Cancel keeps the window";
        ++closes;
        // Second close: the answer is No, so the window closes without saving and DesignReport
        // returns.
        f->close();
    });
    report.DesignReport();
    // Two closes prove the lambda ran to its end and did not stop at a failed check.
    EXPECT_EQ(closes, 2);
    // One save question per close, two in all.
    ASSERT_EQ(fakes.messages.shown.size(), 2);
    // A report never saved goes by the name Untitled.kv3 in the question.
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("Salvare le modifiche in Untitled.kv3?"));
    EXPECT_FALSE(report.Modified) << "No leaves the report unchanged";
    EXPECT_EQ(report.Designer, nullptr);
}

TEST_F(DesignerWindow, ToolWindowsDockIntoItsSites)
{
    TkvlReport report(nullptr);
    own(report);
    whenDesignerShows([&](TkvlDesignerForm *f) {
        for (const char *name : {"LeftDockSite1", "LeftDockSite2", "RightDockSite", "CodeDockSite"})
            EXPECT_NE(f->DockSite(QLatin1String(name)), nullptr) << name;
        EXPECT_NE(f->ControlBar(QStringLiteral("DockTop")), nullptr);
        EXPECT_NE(f->ControlBar(QStringLiteral("DockBottom")), nullptr);
        // The first start's layout: the data tree on the right, the report tree and the
        // inspector together on the left.
        TkvlDockSite *right = f->DockSite(QStringLiteral("RightDockSite"));
        // Counts 1, 0 and 2 are the first-start layout, which holds because the ini file lives in
        // a new temporary folder.
        EXPECT_EQ(right->DockClientCount(), 1);
        EXPECT_EQ(f->DockSite(QStringLiteral("LeftDockSite1"))->DockClientCount(), 0);
        EXPECT_EQ(f->DockSite(QStringLiteral("LeftDockSite2"))->DockClientCount(), 2);
        // Parented to the designer, so the right site accepts it; its count goes from 1 to 2.
        auto *tool = new TkvlDockForm(f);
        tool->setObjectName(QStringLiteral("Watches"));
        f->AddToolWindow(tool, right);
        EXPECT_EQ(tool->HostDockSite(), right);
        // A tool window of another designer is refused.
        QWidget other;
        // Parented to an unrelated widget: Dock must refuse it, and the right site still counts 2.
        auto *foreign = new TkvlDockForm(&other);
        EXPECT_FALSE(right->Dock(foreign));
        EXPECT_EQ(right->DockClientCount(), 2);
        delete foreign;
        f->close();
    });
    report.DesignReport();
}

// One command reached by its key, its tool-bar button and its menu item runs one handler;
// the menu item follows the button's state.
TEST_F(DesignerWindow, KeysButtonsAndMenusReachOneCommand)
{
    TkvlReport report(nullptr);
    own(report);
    whenDesignerShows([&](TkvlDesignerForm *f) {
        int undos = 0;
        // Replaces the undo handler with a counter, so each way of reaching the command can be
        // counted.
        f->SetCommandHandler(cmUndo, [&] { ++undos; });
        // A report just opened has nothing to undo: the command is enabled here by hand.
        QAction *bar = f->Toolbars()->Action(cmUndo);
        bar->setEnabled(true);
        // Ctrl+Z reaches the window only while it is active, so the test waits for activation
        // before pressing the key.
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(undos, 1) << "Ctrl+Z";
        QTest::mouseClick(f->Toolbars()->Button(cmUndo), Qt::LeftButton);
        EXPECT_EQ(undos, 2) << "the button";
        QMenu *edit = f->Menus()->EditMenu;
        // The first action of the Edit menu is expected to be undo, captioned Annulla.
        QAction *item = edit->actions().value(0);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("Annulla")));
        item->trigger();
        EXPECT_EQ(undos, 3) << "the menu item";
        // The tool-bar action and the menu item share their enabled state, so disabling one shows
        // on the other.
        bar->setEnabled(false);
        EXPECT_FALSE(item->isEnabled()) << "the menu item follows the button";
        // A handler that fails shows its error and the window goes on.
        f->SetCommandHandler(cmRedo, [] { throw Exception(QStringLiteral("guasto")); });
        f->ExecuteCommand(cmRedo);
        ASSERT_EQ(fakes.messages.shown.size(), 1);
        EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("guasto"));
        // The menu bar carries the five menus by their Italian captions.
        QStringList menus;
        // Only visible actions are collected, so any hidden menu on the bar stays out of the list.
        for (QAction *a : f->Menus()->MainMenu->actions())
            if (a->isVisible())
                menus << a->text();
        EXPECT_EQ(menus, (QStringList{"&File", "&Modifica", "&Report", "&Visualizza", "&?"}));
        EXPECT_FALSE(f->Menus()->ConnectionsMI->isVisible()) << "no stand-alone designer";
        f->close();
    });
    report.DesignReport();
}

TEST_F(DesignerWindow, ThePreviewsEditButtonOpensAPreviewDesigner)
{
    TkvlPreview preview;
    // The preview gets its edit hook from the library start-up, not from the test.
    ASSERT_TRUE(preview.OnDesign) << "start-up links the designer";
    TkvlReport report(nullptr);
    own(report);
    // A page set up by hand with no data page, as the preview's prepared report has.
    auto *page = new TkvlReportPage(&report);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    bool preview_designer = false;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        // Recorded inside the callback, since the core is gone by the time OnDesign returns.
        preview_designer = f->Core()->IsPreviewDesigner();
        // A prepared page has no data page added.
        EXPECT_EQ(tabTexts(f->Tabs()), (QStringList{"Codice", "Page1"}));
        // ... and takes no new bands.
        ASSERT_NE(bandButton(f), nullptr);
        // In the preview designer the band tool is present but disabled.
        EXPECT_FALSE(bandButton(f)->isEnabled());
        f->close();
    });
    // The window is closed with no edit made, and OnDesign is expected to return false for that
    // session.
    EXPECT_FALSE(preview.OnDesign(report, {}));
    EXPECT_TRUE(preview_designer);
}

namespace {
// The user picks a blue workspace in the options and confirms.
class BlueWorkspaceOptions : public TkvlDesignerDialogs {
public:
    // Replaces the options dialog: nothing is shown, the workspace colour is set, and true answers
    // as the user's confirmation.
    bool EditDesignerOptions(TkvlDesignerOptions &O, TkvlGridType, bool, std::function<void()>) override
    {
        // The colour the test later expects on the report page.
        O.WorkspaceColor = 0xFF0000;
        return true;
    }
};
} // namespace

TEST_F(DesignerWindow, ADialogPageKeepsItsColourWhenTheWorkspaceColourChanges)
{
    TkvlReport report(nullptr);
    own(report);
    // Pages in order: data, Page1, Dialog1, giving tabs Codice, Origine dati, Page1, Dialog1;
    // index 3 is the dialog page and index 2 is Page1.
    auto *data = new TkvlDataPage(&report);
    data->SetName(QStringLiteral("Data"));
    auto *page = new TkvlReportPage(&report);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    auto *dialog = new TkvlDialogPage(&report);
    dialog->SetName(QStringLiteral("Dialog1"));
    dialog->SetColor(0x00FF00);
    whenDesignerShows([&](TkvlDesignerForm *f) {
        // Installed before the options command, so the command reaches the replaced dialog and no
        // real window opens.
        f->Core()->SetDialogs(std::make_unique<BlueWorkspaceOptions>());
        clickTab(f->Tabs(), 3);
        ASSERT_EQ(f->Core()->Page(), dialog);
        // Run while the dialog page is shown: the new workspace colour must not repaint it.
        f->Menus()->OptionsCmd->trigger();
        EXPECT_EQ(f->WorkspaceControl()->Core().FColor, TColor(0x00FF00)) << "the dialog page shows its own colour";
        // Back on Page1, the workspace takes the colour chosen in the options.
        clickTab(f->Tabs(), 2);
        EXPECT_EQ(f->WorkspaceControl()->Core().FColor, TColor(0xFF0000)) << "report pages show the new colour";
        f->close();
    });
    report.DesignReport();
}

// ---- the calendar's "Modifica" ----

class ModificaTest : public MainWindowTest {};

TEST_F(ModificaTest, OpensTheTemplateAndClosingUnchangedAsksNothing)
{
    lirracal::InitializeLibraries();
    // The template goes into the report folder, where the Modifica menu looks for the reports it
    // lists.
    const QString folder = TfMain::ReportFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Elenco.kv3");
    {
        TkvlReport tpl(nullptr);
        auto *data = new TkvlDataPage(&tpl);
        data->SetName(QStringLiteral("Data"));
        auto *page = new TkvlReportPage(&tpl);
        page->SetDefaults();
        page->SetName(QStringLiteral("Page1"));
        tpl.SaveToFile(file);
    }
    // The file's bytes before the session, compared at the end to prove nothing was saved; an
    // unreadable file gives an empty array.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    showAndConnect();
    // The button opens the popup whose items carry the report file names as their data.
    QTest::mouseClick(w->bEditReport, Qt::LeftButton);
    QMenu *menu = w->PopupEditReport;
    ASSERT_NE(menu, nullptr);
    QAction *item = nullptr;
    // Picks the item for Elenco.kv3; if several match, the last one wins.
    for (QAction *a : menu->actions())
        if (a->data().toString() == QStringLiteral("Elenco.kv3"))
            item = a;
    ASSERT_NE(item, nullptr);
    bool opened = false;
    whenDesignerShows([&](TkvlDesignerForm *f) {
        opened = true;
        EXPECT_EQ(tabTexts(f->Tabs()), (QStringList{"Codice", "Origine dati", "Page1"}));
        EXPECT_TRUE(f->windowTitle().endsWith(QStringLiteral("Elenco.kv3")));
        f->close();
        // The report is shown afterwards: its preview goes too, whenever it shows.
        auto *closer = new QTimer(qApp);
        closer->setObjectName(QStringLiteral("previewCloser"));
        QObject::connect(closer, &QTimer::timeout, closer, [closer] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("TkvlPreviewForm")) {
                    top->close();
                    closer->deleteLater();
                }
        });
        closer->start(20);
    });
    // Runs the whole design session and the report's showing, returning only after the designer
    // closes.
    item->trigger();
    menu->hide();
    // Removes the poller if no preview ever showed, so it cannot keep running into later tests.
    for (QTimer *t : qApp->findChildren<QTimer *>(QStringLiteral("previewCloser")))
        delete t;
    EXPECT_TRUE(opened);
    // Passes when there were no messages, or when none of them is the save question.
    EXPECT_TRUE(fakes.messages.shown.isEmpty() || !messageTexts().join(QString()).contains(QStringLiteral("Salvare")));
    EXPECT_FALSE(dm->fREP->Modified);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte-for-byte equality with the file's content before: closing an unchanged template writes
    // nothing.
    EXPECT_EQ(f.readAll(), before) << "nothing was saved";
    QFile::remove(file);
}
