// The designer window's state, view options and texts, driven as a user does: the window is
// opened by the report's design road, a queued check acts on it and closes it.
#include "app/libinit.h"
#include "tests/designerwindow.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/designerstate.h"
#include "designer/core/optionseditor.h"
#include "designer/core/settings.h"
#include "designer/widgets/coordpanel.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designerstateform.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/dockbar.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/dockform.h"
#include "designer/widgets/docksite.h"
#include "designer/widgets/inspector.h"
#include "designer/widgets/reporttree.h"
#include "designer/widgets/ruler.h"
#include "designer/widgets/scrollbox.h"
#include "engine/widgets/kvlcombobox.h"
#include "platform/rtl/apppath.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/inifile.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlresourcetext.h"
#include "report/dmp/kvldmppage.h"
#include "report/memo/kvlmemo.h"
#include "report/options/kvlregistry.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Under the shots script (LIRRA_SHOTS_DIR set) the screen is kept as a picture.
void shot(const QString &Name)
{
    // Does nothing unless the environment variable names a folder; the half-second wait lets the
    // window paint before the whole screen is grabbed.
    const QString dir = qEnvironmentVariable("LIRRA_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(500);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(dir + QLatin1Char('/') + Name + QStringLiteral(".png"));
}

void wheel(QWidget *W, int Delta, Qt::KeyboardModifiers Mods)
{
    // A vertical-only wheel event at the widget's centre, sent straight to the widget, so its
    // effect can be checked on the next line.
    const QPointF at(W->width() / 2.0, W->height() / 2.0);
    QWheelEvent e(at, W->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
}

// Matches the exact meta-object class name of each child in turn and returns the first match, or
// nullptr when there is none.
QWidget *toolWindow(TkvlDesignerForm *F, const char *ClassName)
{
    for (QWidget *w : F->findChildren<QWidget *>())
        if (qstrcmp(w->metaObject()->className(), ClassName) == 0)
            return w;
    return nullptr;
}

// The first column in [From, To) of the panel's picture with anything drawn on its background.
int firstInk(TkvlCoordPanel *Panel, int From, int To)
{
    // Scans column by column and returns the first x where any pixel differs from the window
    // colour; the alpha is masked off on both sides, and -1 means nothing was drawn in the range.
    const QImage shot = Panel->grab().toImage();
    const QRgb background = Panel->palette().window().color().rgb() & 0xFFFFFF;
    for (int x = From; x < To && x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if ((shot.pixel(x, y) & 0xFFFFFF) != background)
                return x;
    return -1;
}

// A mouse move over W with the left button held.
void dragTo(QWidget *W, QPoint At)
{
    // The event's own button is NoButton while the held buttons hold LeftButton, which makes it a
    // drag move rather than a press.
    QMouseEvent e(QEvent::MouseMove, QPointF(At), QPointF(W->mapToGlobal(At)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// The options dialog's restore-defaults button, pressed, then the dialog cancelled.
class RestoringOptions : public TkvlDesignerDialogs {
public:
    // Runs the restore callback and then returns false like Cancel, so the test can see that a
    // restore outlives the cancelled dialog.
    bool EditDesignerOptions(TkvlDesignerOptions &, TkvlGridType, bool, std::function<void()> RestoreState) override
    {
        ++Opened;
        RestoreState();
        return false;
    }
    int Opened = 0;
};

// The user turns the grid off, picks a green page and a coarser centimetre grid, then OK.
class ChangingOptions : public TkvlDesignerDialogs {
public:
    // Keeps the options the dialog received in Before, then changes three of them and returns true
    // like OK.
    bool EditDesignerOptions(TkvlDesignerOptions &O, TkvlGridType, bool, std::function<void()>) override
    {
        Before = O;
        O.ShowGrid = false;
        O.WorkspaceColor = 0x00FF00;
        O.GridSize[0] = 0.5;
        return true;
    }
    TkvlDesignerOptions Before;
};

class DesignerView : public ::testing::Test {
protected:
    void SetUp() override { lirracal::InitializeLibraries(); }
    // The folder belongs to the fixture, so every test starts with no settings file, which is the
    // first-start case.
    QString iniPath() const { return dir.filePath(QStringLiteral("designer.ini")); }
    // The designer of Report opened once; Check acts on it, and the window is closed after.
    void design(TkvlReport &Report, std::function<void(TkvlDesignerForm *)> Check)
    {
        EXPECT_TRUE(designOnce(Report, std::move(Check)));
    }
    // Stands in for the message boxes and file dialogs: tests queue answers in it and read back
    // what was shown, saved or opened.
    ui::FakeServices fakes;
    QTemporaryDir dir;
};

} // namespace

// Three openings in turn: the first from no file, the second from what the first saved on closing,
// and the third after the file is deleted, which must look like the first.
TEST_F(DesignerView, FirstStartLayoutIsKeptFromOneOpeningToTheNextAndComesBackWhenDeleted)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    // The tool windows of the shared left site, top to bottom.
    const auto leftStack = [](TkvlDesignerForm *f) {
        TkvlDockSite *site = f->DockSite(QStringLiteral("LeftDockSite2"));
        QStringList names;
        for (int i = 0; i < site->DockClientCount(); ++i)
            names << QString::fromLatin1(site->DockClients(i)->metaObject()->className());
        return names;
    };
    // The checks that mark a first start: one window in the right site, the report tree above the
    // inspector, rulers and text bar shown, extra bar hidden, 100 % scale, grid shown and aligned,
    // and units in centimetres.
    const auto isFirstStart = [&](TkvlDesignerForm *f) {
        EXPECT_EQ(f->DockSite(QStringLiteral("RightDockSite"))->DockClientCount(), 1);
        EXPECT_EQ(leftStack(f), (QStringList{QStringLiteral("TkvlReportTreeForm"), QStringLiteral("TkvlObjectInspector")}));
        EXPECT_TRUE(toolWindow(f, "TkvlDataTreeForm")->isVisibleTo(f));
        EXPECT_TRUE(f->Toolbars()->TextTB->isVisibleTo(f));
        EXPECT_FALSE(f->Toolbars()->ExtraTB->isVisibleTo(f));
        EXPECT_TRUE(f->TopRuler()->isVisibleTo(f));
        EXPECT_EQ(f->Core()->Scale(), 1);
        EXPECT_EQ(f->Toolbars()->ScaleCB->currentText(), QStringLiteral("100%"));
        EXPECT_TRUE(f->WorkspaceControl()->Core().FShowGrid);
        EXPECT_TRUE(f->WorkspaceControl()->Core().FGridAlign);
        EXPECT_EQ(f->StatusPanel(0)->text(), QStringLiteral("Centimetri"));
    };
    design(report, [&](TkvlDesignerForm *f) {
        isFirstStart(f);
        shot(QStringLiteral("designer-first-start"));
        // The user hides a bar, a tool window and the rulers, zooms out and paints the page black.
        f->Menus()->TextTBCmd->trigger();
        f->Menus()->DataTreeTBCmd->trigger();
        f->Menus()->ShowRulersCmd->trigger();
        // One notch down with Ctrl: 1 becomes 0.95, the value the second opening expects.
        wheel(f->ScrollBox()->viewport(), -120, Qt::ControlModifier);
        f->Core()->WorkspaceColor = 0;
        // ... and moves the inspector above the report tree.
        TkvlDockSite *left = f->DockSite(QStringLiteral("LeftDockSite2"));
        // Docking at index 0 puts the inspector at the top of the site, above the report tree.
        left->Dock(static_cast<TkvlDockForm *>(toolWindow(f, "TkvlObjectInspector")), 0);
        EXPECT_FALSE(f->Toolbars()->TextTB->isVisibleTo(f));
        EXPECT_FALSE(toolWindow(f, "TkvlDataTreeForm")->isVisibleTo(f));
        EXPECT_FALSE(f->TopRuler()->isVisibleTo(f));
    });
    // Read only after the window has closed, since that is when the state is written.
    TMemIniFile saved(iniPath());
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("Scale")));
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("WorkspaceColor"), -1), 0);
    EXPECT_TRUE(saved.SectionExists(QStringLiteral("Dock5.LeftDockSite2")));

    design(report, [&](TkvlDesignerForm *f) {
        EXPECT_FALSE(f->Toolbars()->TextTB->isVisibleTo(f));
        EXPECT_FALSE(toolWindow(f, "TkvlDataTreeForm")->isVisibleTo(f));
        EXPECT_FALSE(f->TopRuler()->isVisibleTo(f));
        EXPECT_FALSE(f->Menus()->ShowRulersCmd->isChecked());
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 0.95);
        EXPECT_EQ(f->Core()->WorkspaceColor, TColor(0)) << "a black workspace is a state like another";
        EXPECT_EQ(leftStack(f), (QStringList{QStringLiteral("TkvlObjectInspector"), QStringLiteral("TkvlReportTreeForm")}));
    });

    // Deleting the file must bring back the first-start layout; isFirstStart is passed straight in
    // as the check.
    ASSERT_TRUE(QFile::remove(iniPath()));
    design(report, isFirstStart);
}

// A tool bar in a control bar shows every button: its overflow button stays hidden.
static void expectWholeBars(TkvlDesignerForm *F)
{
    // Only the tool bars directly in the top control bar are checked, and hidden ones are skipped.
    const auto bars = F->ControlBar(QStringLiteral("DockTop"))->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(bars.isEmpty());
    for (QToolBar *bar : bars) {
        if (!bar->isVisibleTo(F))
            continue;
        SCOPED_TRACE(bar->objectName().toStdString());
        // Qt's tool bar gives its extension button this object name; if it is visible, some
        // buttons have been pushed into the overflow.
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        EXPECT_FALSE(more->isVisible());
        for (QAction *a : bar->actions()) {
            QWidget *w = bar->widgetForAction(a);
            // An action that is visible but has no widget, or whose widget is hidden, would mean a
            // button has dropped out of the bar.
            if (a->isVisible() && w) {
                EXPECT_TRUE(w->isVisible()) << a->text().toStdString();
            }
        }
    }
}

TEST_F(DesignerView, FirstStartShowsAReadableInspectorAndWholeToolBars)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [&](TkvlDesignerForm *f) {
        // The default layout's widths: the left site 160, the inspector's name column 75.
        auto *inspector = static_cast<TkvlObjectInspector *>(toolWindow(f, "TkvlObjectInspector"));
        // With the first-start layout both side sites are 160 wide; an inspector at least 150 wide
        // keeps the name column at the layout's 75.
        EXPECT_EQ(f->DockSite(QStringLiteral("LeftDockSite2"))->width(), 160);
        EXPECT_GE(inspector->width(), 150);
        EXPECT_EQ(inspector->SplitterPos(), 75);
        EXPECT_EQ(f->DockSite(QStringLiteral("RightDockSite"))->width(), 160);
        // On a wide window the bars' rows have room for all their buttons.
        // (A window manager takes its time over a new size.)
        const auto resized = [f](int Width) {
            f->resize(Width, 900);
            (void)QTest::qWaitFor([f, Width] { return f->width() == Width; }, 2000);
            QApplication::processEvents();
        };
        // The first-start layout maximizes the window, and it must leave that state before it can
        // be given an exact size.
        f->showNormal();
        resized(1600);
        expectWholeBars(f);
        shot(QStringLiteral("designer-whole-toolbars"));
        // Narrowed and widened again, the bars take back the room they need.
        resized(500);
        resized(1600);
        expectWholeBars(f);
    });
}

TEST_F(DesignerView, TheDataTreeOffersWhatADroppedFieldCreatesAndTakesSeveralFields)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [&](TkvlDesignerForm *f) {
        auto *tree = static_cast<TkvlDataTreeForm *>(toolWindow(f, "TkvlDataTreeForm"));
        ASSERT_TRUE(tree);
        tree->ShowTab(0);
        for (QCheckBox *box : {tree->InsFieldCB(), tree->InsCaptionCB(), tree->SortCB()})
            EXPECT_TRUE(box->isVisibleTo(tree)) << box->text().toStdString();
        // Inserting the field is on by default; one click on the caption box turns it on as well.
        EXPECT_TRUE(tree->InsFieldCB()->isChecked());
        QTest::mouseClick(tree->InsCaptionCB(), Qt::LeftButton);
        EXPECT_TRUE(tree->InsCaptionCB()->isChecked());
        // Extended selection is what lets several fields be picked and dropped at once.
        EXPECT_EQ(tree->DataTree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    });
}

TEST_F(DesignerView, TheOptionsDialogsRestoreDefaultsBringsTheFirstStartLayoutBack)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [&](TkvlDesignerForm *f) {
        // The core takes ownership of the fake; the raw pointer is kept only to read the count
        // while the window lives.
        auto fake = std::make_unique<RestoringOptions>();
        RestoringOptions *dialogs = fake.get();
        f->Core()->SetDialogs(std::move(fake));
        // The frame bar and rulers are hidden first, so the restore has something to undo.
        f->Menus()->FrameTBCmd->trigger();
        f->Menus()->ShowRulersCmd->trigger();
        ASSERT_FALSE(f->Toolbars()->FrameTB->isVisibleTo(f));
        f->Menus()->OptionsCmd->trigger();
        EXPECT_EQ(dialogs->Opened, 1);
        // The dialog was cancelled, yet the restore it triggered has already put the bar and
        // rulers back.
        EXPECT_TRUE(f->Toolbars()->FrameTB->isVisibleTo(f));
        EXPECT_TRUE(f->TopRuler()->isVisibleTo(f));
    });
}

TEST_F(DesignerView, OptionsTakenWithOKAreShownAndSaved)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [&](TkvlDesignerForm *f) {
        auto fake = std::make_unique<ChangingOptions>();
        ChangingOptions *dialogs = fake.get();
        f->Core()->SetDialogs(std::move(fake));
        f->Menus()->OptionsCmd->trigger();
        // Before shows the dialog was handed the current state: grid on and a 0.1 grid step.
        EXPECT_TRUE(dialogs->Before.ShowGrid);
        EXPECT_DOUBLE_EQ(dialogs->Before.GridSize[0], 0.1);
        EXPECT_FALSE(f->WorkspaceControl()->Core().FShowGrid);
        EXPECT_EQ(f->Core()->WorkspaceColor, TColor(0x00FF00));
        EXPECT_DOUBLE_EQ(f->Core()->GridSize1, 0.5);
    });
    // The new options reach the file when the window closes.
    TMemIniFile saved(iniPath());
    EXPECT_DOUBLE_EQ(saved.ReadFloat(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("Grid1"), 0), 0.5);
    EXPECT_FALSE(saved.ReadBool(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("ShowGrid"), true));
}

// A host that renames a tool window keeps its own docking: positions and keys are saved,
// the dock sites are not.
TEST_F(DesignerView, ARenamedToolWindowStopsTheDockSitesFromBeingSaved)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    // Renaming the data tree window is all the check does; the assertions below read what closing
    // saved.
    design(report, [](TkvlDesignerForm *f) { toolWindow(f, "TkvlDataTreeForm")->setObjectName(QStringLiteral("Altro")); });
    TMemIniFile saved(iniPath());
    // The tool window's section is still keyed by its class name, and the designer's scale is
    // saved, while every dock site section is left out.
    EXPECT_TRUE(saved.SectionExists(QStringLiteral("Form5.TkvlDataTreeForm")));
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("Scale")));
    for (const char *site : {"Dock5.LeftDockSite1", "Dock5.LeftDockSite2", "Dock5.RightDockSite", "Dock5.CodeDockSite"})
        EXPECT_FALSE(saved.SectionExists(QLatin1String(site))) << site;
}

TEST_F(DesignerView, AnIniFolderThatCannotBeMadeSavesNothingAndSaysNothing)
{
    // A plain file sits where a folder would have to be, so "plain/sub" cannot be created.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    TkvlReport report(nullptr);
    report.IniFile = dir.filePath(QStringLiteral("plain/sub/designer.ini"));
    design(report, [](TkvlDesignerForm *) {});
    EXPECT_FALSE(QFile::exists(report.IniFile));
    // The save is skipped with no message, so the fake's list of shown messages stays empty.
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_F(DesignerView, ZoomFromTheWheelAndTheScaleBox)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [](TkvlDesignerForm *f) {
        QWidget *page = f->ScrollBox()->viewport();
        TkvlCustomComboBox *box = f->Toolbars()->ScaleCB;
        // Two notches down from 1 give 0.9, and the scale box follows with "90%"; one notch up
        // gives 0.95.
        wheel(page, -120, Qt::ControlModifier);
        wheel(page, -120, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 0.9);
        EXPECT_EQ(box->currentText(), QStringLiteral("90%"));
        wheel(page, 120, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 0.95);
        // Without Ctrl the page scrolls by 16 pixels and the scale stays.
        QScrollBar *v = f->ScrollBox()->verticalScrollBar();
        // Without Ctrl, a notch of -120 scrolls down 16 pixels and +120 scrolls back up, leaving
        // the scale alone.
        v->setValue(100);
        wheel(page, -120, {});
        EXPECT_EQ(v->value(), 116);
        wheel(page, 120, {});
        EXPECT_EQ(v->value(), 100);
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 0.95);

        // The page-width item after 200 %: the A4 page's 793.7 pixels fill the box but 40.
        ASSERT_GE(box->count(), 8);
        EXPECT_EQ(box->itemText(6), kvlResourceText(QStringLiteral("zmPageWidth")));
        box->setCurrentIndex(5);
        QTest::keyClick(box, Qt::Key_Down);
        // The expected page-width scale: the scroll box width minus 40, over the A4 width in
        // pixels, rounded to two decimals; a width of 1000 gives 1.21.
        const double expected = std::round((f->ScrollBox()->width() - 40) / (210 * 96 / 25.4) * 100) / 100;
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), expected);
        // A typed percentage.
        box->setEditText(QStringLiteral("150 %"));
        // Return commits the typed text, and the blank before "%" is ignored.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(f->Core()->Scale(), 1.5);
    });
}

// A memo 3 cm x 0.5 cm at 2 cm, 1 cm on the page: the status bar shows where it is and how
// big, each pair in its place, and the rulers mark its left and top edges.
TEST_F(DesignerView, TheCoordinatePanelAndTheRulersFollowTheSelection)
{
    // Italian settings give the decimal comma in the panel texts.
    rtl::ScopedFormatSettings italian(TFormatSettings::italian());
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    auto *page = new TkvlReportPage(&report);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    auto *memo = new TkvlMemoView(page);
    memo->SetName(QStringLiteral("Memo1"));
    // In pixels at 37.7953 per cm: 2 cm, 1 cm from the page corner, 3 cm by 0.5 cm, so it spans
    // about 76 to 189 across and 38 to 57 down.
    memo->SetBounds(75.5906, 37.7953, 113.3859, 18.89765);
    // Dragging the memo changes the report, so closing asks whether to save, and this answer is
    // No.
    fakes.messages.answers = {ui::mbNo};  // the moved memo is not saved
    design(report, [&](TkvlDesignerForm *f) {
        // The tabs: the code, the data page, then Page1.
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(2).center());
        auto *panel = static_cast<TkvlCoordPanel *>(f->StatusPanel(1));
        QWidget *ws = f->WorkspaceControl();
        // This point lies inside the memo's pixel rect; workspace pixels match the page's, as the
        // edge check at (76, 38) below relies on.
        const QPoint onMemo(132, 47);

        QTest::mouseClick(ws, Qt::LeftButton, {}, onMemo);
        EXPECT_EQ(panel->Texts().Coord1, QStringLiteral("2,00; 1,00"));
        EXPECT_EQ(panel->Texts().Coord2, QStringLiteral("3,00; 0,50"));
        EXPECT_TRUE(panel->Texts().Coord3.isEmpty());
        // Each text stands right of its picture's place (the glyphs' bearing aside).
        EXPECT_NEAR(firstInk(panel, 0, 110), 20, 2);
        EXPECT_NEAR(firstInk(panel, 110, panel->width()), 130, 2);
        // The marks stand on the memo's edges.
        for (TkvlRuler *r : {f->TopRuler(), f->LeftRuler()}) {
            // kvlRulerMarker turns the ruler's scale and marked position into a pixel, which is
            // then compared on screen with the memo's left or top edge, within one pixel.
            const std::optional<int> mark = kvlRulerMarker(r->ScaleParams(), r->Position());
            ASSERT_TRUE(mark.has_value());
            const QPoint ruler = r->mapToGlobal(QPoint(*mark, *mark));
            const QPoint edge = ws->mapToGlobal(QPoint(76, 38));
            EXPECT_NEAR(r->Vertical() ? ruler.y() : ruler.x(), r->Vertical() ? edge.y() : edge.x(), 1);
        }

        // Dragging the memo shows where it goes; a rubber band shows nothing.
        QTest::mousePress(ws, Qt::LeftButton, {}, onMemo);
        dragTo(ws, onMemo + QPoint(40, 0));
        EXPECT_NE(panel->Texts().Coord1, QStringLiteral("2,00; 1,00"));
        EXPECT_EQ(panel->Texts().Coord2, QStringLiteral("3,00; 0,50"));
        QTest::mouseRelease(ws, Qt::LeftButton, {}, onMemo + QPoint(40, 0));
        const QPoint blank(300, 300);
        // A press on an empty spot starts a rubber band, and while it is dragged both texts are
        // empty.
        QTest::mousePress(ws, Qt::LeftButton, {}, blank);
        dragTo(ws, blank + QPoint(30, 30));
        EXPECT_TRUE(panel->Texts().Coord1.isEmpty());
        EXPECT_TRUE(panel->Texts().Coord2.isEmpty());
        QTest::mouseRelease(ws, Qt::LeftButton, {}, blank + QPoint(30, 30));

        // The page itself: only its position, and no size picture.
        QTest::mouseClick(ws, Qt::LeftButton, {}, blank);
        ASSERT_TRUE(rtl_cast<TkvlPage>(f->WorkspaceControl()->Core().SelectedObjects().front()));
        EXPECT_FALSE(panel->Texts().Coord1.isEmpty());
        EXPECT_TRUE(panel->Texts().Coord2.isEmpty());
        EXPECT_EQ(firstInk(panel, 110, panel->width()), -1);
        // The factors of a scaling drag stand alone where the size would.
        panel->SetTexts({QString(), QString(), QStringLiteral("%150,00; %50,00")});
        EXPECT_EQ(firstInk(panel, 0, 110), -1);
        EXPECT_NEAR(firstInk(panel, 110, panel->width()), 110, 2);
    });
}

// The rulers' zero stays on the workspace's edge as the page scrolls, and their scale never
// begins before the scroll box's client area.
TEST_F(DesignerView, TheRulersFollowTheScrolledPage)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    auto *page = new TkvlReportPage(&report);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    design(report, [&](TkvlDesignerForm *f) {
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(2).center());
        TkvlCustomComboBox *box = f->Toolbars()->ScaleCB;
        // At 300 % the page is larger than the view, so both scroll bars can move by 300.
        box->setEditText(QStringLiteral("300%"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        ASSERT_DOUBLE_EQ(f->Core()->Scale(), 3);
        QWidget *client = f->ScrollBox()->viewport();
        QWidget *ws = f->WorkspaceControl();
        for (int scrolled : {0, 300}) {
            f->ScrollBox()->horizontalScrollBar()->setValue(scrolled);
            f->ScrollBox()->verticalScrollBar()->setValue(scrolled);
            for (TkvlRuler *r : {f->TopRuler(), f->LeftRuler()}) {
                const auto along = [r](QPoint P) { return r->Vertical() ? P.y() : P.x(); };
                const TkvlRulerScale s = r->ScaleParams();
                // Wherever the page is scrolled, the ruler's zero must land on the workspace's
                // origin on screen.
                const int zero = kvlRulerZero(s);
                EXPECT_EQ(along(r->mapToGlobal(QPoint(zero, zero))), along(ws->mapToGlobal(QPoint(0, 0))))
                    << "scrolled " << scrolled;
                // The scale begins at whichever comes later, the client area's edge or the
                // workspace's edge; once scrolled, the workspace starts before the client area, so
                // the client edge wins.
                const int visible = std::max(along(client->mapToGlobal(QPoint(0, 0))), along(ws->mapToGlobal(QPoint(0, 0))));
                EXPECT_EQ(along(r->mapToGlobal(QPoint(s.Offset, s.Offset))), visible) << "scrolled " << scrolled;
            }
        }
    });
}

TEST_F(DesignerView, TheUnitsPanelCyclesExceptOnADotMatrixPage)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    auto *page = new TkvlReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    auto *dmp = new TkvlDMPPage(&report);
    dmp->SetName(QStringLiteral("Matrix"));
    design(report, [](TkvlDesignerForm *f) {
        QLabel *units = f->StatusPanel(0);
        // Starting in centimetres, three double clicks go to inches, then pixels, and back to
        // centimetres.
        for (const char *key : {"dsInch", "dsPix", "dsCm"}) {
            QTest::mouseDClick(units, Qt::LeftButton);
            EXPECT_EQ(units->text(), kvlResourceText(QLatin1String(key)));
        }
        // Tab 3 is the dot-matrix page; there the panel shows characters, and a double click
        // leaves it unchanged.
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(3).center());
        const QString chars = units->text();
        EXPECT_EQ(chars, kvlResourceText(QStringLiteral("dsChars")));
        QTest::mouseDClick(units, Qt::LeftButton);
        EXPECT_EQ(units->text(), chars);
    });
}

// Tab reaches the page as a key instead of moving the focus.
TEST_F(DesignerView, TabStaysWithThePage)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [](TkvlDesignerForm *f) {
        f->activateWindow();
        // Key events reach the focused widget only once the window is active, so the test waits
        // for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        f->ScrollBox()->setFocus();
        QWidget *before = QApplication::focusWidget();
        // The Tab goes to the widget that holds the focus, and the focus must stay put.
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), before);
    });
}

TEST_F(DesignerView, EveryControlShowsATextAndNotItsNumber)
{
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    design(report, [](TkvlDesignerForm *f) {
        kvlLocalizeDesigner(*f);
        // Matches a text made of four digits and blanks only, which is what an untranslated
        // resource number would show.
        const QRegularExpression bare(QStringLiteral("^\\s*\\d{4}\\s*$"));
        const auto check = [&](const QString &Text, const QString &Where) {
            // Only the part before a tab is checked, so a shortcut text after the tab does not
            // matter.
            EXPECT_FALSE(bare.match(Text.section(QLatin1Char('\t'), 0, 0)).hasMatch()) << Where.toStdString();
        };
        for (QAction *a : f->findChildren<QAction *>()) {
            check(a->text(), QStringLiteral("action ") + a->objectName() + a->text());
            check(a->toolTip(), QStringLiteral("hint ") + a->objectName() + a->toolTip());
        }
        for (QWidget *w : f->findChildren<QWidget *>()) {
            check(w->toolTip(), QStringLiteral("hint of ") + w->objectName());
            check(w->windowTitle(), QStringLiteral("caption of ") + w->objectName());
            if (auto *l = qobject_cast<QLabel *>(w))
                check(l->text(), QStringLiteral("label ") + l->objectName());
            if (auto *m = qobject_cast<QMenu *>(w))
                check(m->title(), QStringLiteral("menu ") + m->objectName());
        }
        EXPECT_EQ(f->Toolbars()->StandardTB->windowTitle(), kvlGet(2349));
        // The open dialog's filter holds a description and a pattern, separated by "|".
        EXPECT_EQ(f->property("OpenDialog").toString(), QStringLiteral("Report (*.kv3)|*.kv3"));
    });
}

// A language file of the program folder: the View menu offers it, choosing it switches the
// texts, and the choice is stored only in a key that already exists.
TEST_F(DesignerView, ALanguageFileSwitchesTheTexts)
{
    // Writes a language file into the program folder that replaces texts 2387 and 2302; the test
    // removes it again at the end.
    const QString file = rtl::AppPath() + QStringLiteral("zzprova.kvc");
    QFile kvc(file);
    ASSERT_TRUE(kvc.open(QIODevice::WriteOnly));
    kvc.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1252\">\n"
              "<StrRes Name=\"2387\" Text=\"Ansicht\"/>\n<StrRes Name=\"2302\" Text=\"Ausfuehren\"/>\n</Resources>\n");
    kvc.close();
    // The resource texts are global, so the current ones are kept to be put back after the test.
    const QString oldView = kvlGet(2387), oldRun = kvlGet(2302);
    // Points the current-user registry root at the temporary folder, so every key the test writes
    // stays inside it.
    kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, dir.filePath(QStringLiteral("config")));
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    const auto choose = [&] {
        design(report, [](TkvlDesignerForm *f) {
            auto *menu = f->findChild<QMenu *>(QStringLiteral("LangMenu"));
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QStringLiteral("Lingua"));
            QAction *item = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("Zzprova"))
                    item = a;
            ASSERT_NE(item, nullptr);
            item->trigger();
            EXPECT_TRUE(item->isChecked());
            EXPECT_EQ(f->Menus()->ViewMenu->title(), QStringLiteral("Ansicht"));
            EXPECT_EQ(f->Toolbars()->Action(cmRunScript)->toolTip(), QStringLiteral("Ausfuehren"));
        });
    };
    choose();
    QString keyFile, section;
    ASSERT_TRUE(kvlRegistryKeyLocation(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), keyFile, section));
    // With no language key present, choosing a language writes nothing and the key file is not
    // created.
    EXPECT_FALSE(QFile::exists(keyFile)) << "the key is never created";

    // Once the key exists with another value, the choice is written into it beside "Other", which
    // is kept.
    ASSERT_TRUE(kvlWriteRegistryKey(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), {{QStringLiteral("Other"), QStringLiteral("1")}}));
    choose();
    EXPECT_EQ(kvlReadRegistryString(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), kvlLanguageValue()),
              QStringLiteral("Zzprova"));
    EXPECT_EQ(kvlReadRegistryString(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), QStringLiteral("Other")),
              QStringLiteral("1"));
    // The next opening checks the stored language.
    design(report, [](TkvlDesignerForm *f) {
        auto *menu = f->findChild<QMenu *>(QStringLiteral("LangMenu"));
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            EXPECT_EQ(a->isChecked(), a->text() == QLatin1String("Zzprova")) << a->text().toStdString();
    });

    // Putting the texts and the language list back and clearing the registry folder keeps the
    // changes from reaching later tests.
    QFile::remove(file);
    kvlResources().Add(QStringLiteral("2387"), oldView);
    kvlResources().Add(QStringLiteral("2302"), oldRun);
    kvlResources().BuildLanguagesList();
    kvlSetRegistryRootFolder(TkvlRegistryRoot::CurrentUser, QString());
}

// Save As asks for a name, the name joins the File menu's recent files above Exit and stays
// there at the next opening, and choosing it opens that template; Open obeys the host.
TEST_F(DesignerView, SaveAsRecentFilesAndOpenUnderTheHostsRestrictions)
{
    const QString saved = dir.filePath(QStringLiteral("primo.kv3"));
    TkvlReport report(nullptr);
    report.IniFile = iniPath();
    // Recent files sit above RecentFilesSeparator, so only visible items before it are searched
    // for the saved name.
    const auto recentItem = [](TkvlDesignerForm *f) -> QAction * {
        const QList<QAction *> items = f->Menus()->FileMenu->actions();
        const int exit = items.indexOf(f->Menus()->RecentFilesSeparator);
        for (int i = 0; i < exit; ++i)
            if (items[i]->isVisible() && items[i]->text().contains(QLatin1String("primo.kv3")))
                return items[i];
        return nullptr;
    };
    // Queues the save dialog's answer: accepted, with the path of primo.kv3.
    fakes.files.answers = {ui::FileDialogResult{true, {saved}, 1}};
    design(report, [&](TkvlDesignerForm *f) {
        f->Menus()->SaveAsCmd->trigger();
        EXPECT_TRUE(QFile::exists(saved));
        EXPECT_NE(recentItem(f), nullptr);
    });
    // Exactly one save dialog was shown.
    ASSERT_EQ(fakes.files.saved.size(), 1);

    // A fresh report sharing the same settings file shows that the recent list is read from the
    // settings.
    TkvlReport other(nullptr);
    other.IniFile = iniPath();
    design(other, [&](TkvlDesignerForm *f) {
        QAction *item = recentItem(f);
        ASSERT_NE(item, nullptr) << "kept in the settings";
        item->trigger();
        // Choosing the recent item loads that file into the report, setting its FileName.
        EXPECT_EQ(QFileInfo(other.FileName).fileName(), QStringLiteral("primo.kv3"));
        f->activateWindow();
        // Ctrl+O is delivered as a key event, so the window must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        {
            TkvlDesigner host(nullptr);
            // While a host with drDontLoadReport exists, Ctrl+O shows no open dialog; once the
            // block destroys it, Ctrl+O opens one.
            host.Restrictions = kvlBit(drDontLoadReport);
            QTest::keyClick(f, Qt::Key_O, Qt::ControlModifier);
            EXPECT_TRUE(fakes.files.opened.isEmpty());
        }
        QTest::keyClick(f, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(fakes.files.opened.size(), 1);
    });
}
