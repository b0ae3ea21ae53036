// The designer window's band menu, new report, page tabs, page commands and the object
// context menu, driven with the mouse on the real window.
#include "crossview.h"
#include "app/libinit.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/settings.h"
#include "designer/core/undobuffer.h"
#include "designer/widgets/syntaxmemo.h"
#include "platform/rtl/stream.h"
#include "report/pages/kvldialogpage.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designerobjcmds.h"
#include "designer/widgets/reporttree.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/scrollbox.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "platform/ui/fakes.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/dmp/kvldmppage.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/widgets/kvldialogpageform.h"
#include "report/registry/kvlregistries.h"
#include "tests/designerwindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

// An object whose component editor offers two commands.
class TTestGauge : public TkvlView {
    LIRRA_CLASS(TTestGauge, TkvlView)
public:
    using TkvlView::TkvlView;
};
// DeclareClass is empty, so the class adds no declared members of its own.
LIRRA_DEFINE_CLASS(TTestGauge)
void TTestGauge::DeclareClass(rtl::ClassBuilder<TTestGauge> &) {}

// A data component of the tests' own, registered and removed again.
class TTestDataSet : public TkvlUserDataSet {
    LIRRA_CLASS(TTestDataSet, TkvlUserDataSet)
public:
    using TkvlUserDataSet::TkvlUserDataSet;
};
LIRRA_DEFINE_CLASS(TTestDataSet)
void TTestDataSet::DeclareClass(rtl::ClassBuilder<TTestDataSet> &) {}

namespace {

// Editors are created by the factory inside the designer, so their calls are recorded in this
// global. Each test that reads it clears it first.
std::vector<std::pair<int, bool>> executed;

class TTestGaugeEditor : public TkvlComponentEditor {
public:
    using TkvlComponentEditor::TkvlComponentEditor;
    // Returning true makes the designer's Edit entry enabled and the menu's default action for a
    // gauge.
    bool HasEditor() override { return true; }
    // A caption of "-" becomes a separator. The last argument is the checked state, so "Due" shows
    // as checked.
    void GetMenuItems() override
    {
        AddItem(QStringLiteral("Uno"), 1, false);
        AddItem(QStringLiteral("-"), 0, false);
        AddItem(QStringLiteral("Due"), 2, true);
    }
    // Records the tag and the checked state it received, then reports success.
    bool Execute(int Tag, bool Checked) override
    {
        executed.emplace_back(Tag, Checked);
        return true;
    }
};
// The registry holds this object by address, and unregistration uses the same address. It
// therefore has static storage.
const TkvlComponentEditorClassInfo gaugeEditor{
    [](TkvlComponent *c, TkvlCustomDesigner *d, TkvlMenuItems *m) -> TkvlComponentEditor * {
        return new TTestGaugeEditor(c, d, m);
    }};

// Returns the currently open popup as a menu. It returns nullptr when none is open or the popup is
// not a QMenu.
QMenu *openPopup() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

QAction *named(QMenu *Menu, const char *Name)
{
    for (QAction *a : Menu->actions())
        if (a->objectName() == QLatin1String(Name))
            return a;
    return nullptr;
}

// Clicks the centre of the item's rectangle without waiting for the menu to be shown.
void clickItem(QMenu *Menu, QAction *Item)
{
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

QStringList tabTexts(const QTabBar *Tabs)
{
    QStringList out;
    for (int i = 0; i < Tabs->count(); ++i)
        out << Tabs->tabText(i);
    return out;
}

// Presses at the centre of tab From, moves halfway, then to the centre of tab To, and releases
// there. The intermediate move gives the tab bar motion with the button held before the drop.
void dragTab(QTabBar *Tabs, int From, int To)
{
    const QPoint a = Tabs->tabRect(From).center(), b = Tabs->tabRect(To).center();
    QTest::mousePress(Tabs, Qt::LeftButton, {}, a);
    QTest::mouseMove(Tabs, (a + b) / 2);
    QTest::mouseMove(Tabs, b);
    QTest::mouseRelease(Tabs, Qt::LeftButton, {}, b);
}

class DesignerCommands : public ::testing::Test {
protected:
    // The data page comes before Page1, so the tabs open as the code tab, the data page and then
    // Page1, at index 2.
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
        new TkvlDataPage(&report);
        page = new TkvlReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
    }
    // Opens the designer, runs Check in it and closes it without saving.
    void design(std::function<void(TkvlDesignerForm *)> Check)
    {
        EXPECT_TRUE(designOnce(report, [&](TkvlDesignerForm *f) {
            Check(f);
            fakes.messages.answers = {ui::mbNo};
        }));
    }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    TkvlReport report{nullptr};
    // Page1, which tests fill with bands or delete before design opens the report.
    TkvlReportPage *page = nullptr;
};

} // namespace

TEST_F(DesignerCommands, TheBandMenuDisablesATitleThePageHasAndInsertsTheChosenBand)
{
    // A report title already on the page, 30 high.
    auto *title = new TkvlReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetHeight(30);
    design([&](TkvlDesignerForm *f) {
        // The new band's editor opens after the insertion and is cancelled.
        f->Core()->SetDialogs(std::make_unique<TkvlDesignerDialogs>());
        // The band tool opens its popup straight away, so openPopup can find it after the click.
        QTest::mouseClick(paletteButton(f, ptBand), Qt::LeftButton);
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("BandsPopup"));
        EXPECT_EQ(named(menu, "ReportTitleMI")->text(), QStringLiteral("Titolo del Report"));
        // The title entry is off because the page already has a title. The other band types stay
        // on.
        EXPECT_FALSE(named(menu, "ReportTitleMI")->isEnabled());
        for (const char *enabled : {"ReportSummaryMI", "PageHeaderMI", "PageFooterMI", "MasterDataMI", "ColumnFooterMI"})
            EXPECT_TRUE(named(menu, enabled)->isEnabled()) << enabled;
        EXPECT_EQ(named(menu, "OverlayMI")->text(), QStringLiteral("Sfondo"));
        // findChild also searches the menu's children, so the vertical-bands submenu is found.
        QMenu *vertical = menu->findChild<QMenu *>(QStringLiteral("VerticalbandsMI"));
        ASSERT_NE(vertical, nullptr);
        EXPECT_EQ(vertical->title(), QStringLiteral("Sezione verticale"));
        EXPECT_EQ(vertical->actions().size(), 8);

        clickItem(menu, named(menu, "MasterDataMI"));
        // Choosing an entry closes the popup.
        EXPECT_EQ(openPopup(), nullptr);
        TkvlDesignerCore *core = f->Core();
        // The inserted band is the only selected object.
        ASSERT_EQ(core->SelectedObjects.size(), 1u);
        auto *band = rtl_cast<TkvlMasterData>(core->SelectedObjects.front());
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->Name(), QStringLiteral("MasterData1"));
        EXPECT_EQ(band->Parent(), page);
        // The layout stacked it under the title instead of leaving it at 10000.
        EXPECT_GT(band->Top(), title->Top() + title->Height() - 1);
        EXPECT_LT(band->Top(), 1000);
        EXPECT_TRUE(core->Modified());
        EXPECT_TRUE(f->Toolbars()->Action(cmUndo)->isEnabled());
    });
}

TEST_F(DesignerCommands, ANewReportInPixelsHasTwentyPixelBandsAndCannotBeUndone)
{
    // Content in the old report that the new report must replace.
    new TkvlMemoView(new TkvlMasterData(page));
    // A file name is set so the check on FileName can show that the new report drops it.
    report.FileName = dir.filePath(QStringLiteral("old.kvl"));
    design([&](TkvlDesignerForm *f) {
        // With pixels as the unit, the new report's bands are checked at 20 high.
        f->Core()->SetUnits(duPixels);
        // A change first, so that there is something undo could bring back.
        QTest::mouseClick(paletteButton(f, ptBand), Qt::LeftButton);
        // Inserting a page header gives undo something to bring back.
        clickItem(openPopup(), named(openPopup(), "PageHeaderMI"));
        ASSERT_TRUE(f->Toolbars()->Action(cmUndo)->isEnabled());

        fakes.messages.answers = {ui::mbNo};  // do not save the old report
        QTest::mouseClick(f->Toolbars()->Button(cmNew), Qt::LeftButton);
        // The only message shown is the save question for the old report.
        EXPECT_EQ(fakes.messages.shown.size(), 1);
        EXPECT_EQ(tabTexts(f->Tabs()), (QStringList{"Codice", "Origine dati", "Page1"}));
        EXPECT_EQ(f->Tabs()->currentIndex(), 2);
        EXPECT_TRUE(report.FileName.isEmpty());
        auto *p1 = rtl_cast<TkvlReportPage>(report.FindObject(QStringLiteral("Page1")));
        ASSERT_NE(p1, nullptr);
        for (const char *name : {"ReportTitle1", "MasterData1", "PageFooter1"}) {
            auto *b = rtl_cast<TkvlBand>(report.FindObject(QString::fromLatin1(name)));
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->Parent(), p1);
            EXPECT_EQ(b->Height(), 20) << name;
        }
        auto *memo = rtl_cast<TkvlMemoView>(report.FindObject(QStringLiteral("Memo1")));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->Parent()->Name(), QStringLiteral("PageFooter1"));
        // 75.5906 and 18.89765 are 20 and 5 times 3.77953, the factor the right-edge check uses to
        // turn page measures into pixels.
        EXPECT_NEAR(memo->Width(), 75.5906, 1e-9);
        EXPECT_NEAR(memo->Height(), 18.89765, 1e-9);
        EXPECT_EQ(memo->HAlign, haRight);
        // The footer memo shows the page number, right-aligned.
        EXPECT_EQ(memo->Text().trimmed(), QStringLiteral("[Page#]"));
        // Its right edge is the right margin.
        EXPECT_NEAR(memo->Left() + memo->Width(), (p1->PaperWidth() - p1->LeftMargin - p1->RightMargin) * 3.77953,
                    0.01);
        // The buffer still holds one entry while Undo stays disabled, so the new report cannot be
        // undone back into the old one.
        EXPECT_FALSE(f->Core()->Modified());
        EXPECT_FALSE(f->Toolbars()->Action(cmUndo)->isEnabled());
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), 1);
    });
}

TEST_F(DesignerCommands, CancelInTheSaveQuestionKeepsTheReport)
{
    design([&](TkvlDesignerForm *f) {
        // The new band's editor opens after the insertion and is cancelled.
        f->Core()->SetDialogs(std::make_unique<TkvlDesignerDialogs>());
        QTest::mouseClick(paletteButton(f, ptBand), Qt::LeftButton);
        clickItem(openPopup(), named(openPopup(), "PageHeaderMI"));
        // Cancel in the save question stops the new report.
        fakes.messages.answers = {ui::mbCancel};
        QTest::mouseClick(f->Toolbars()->Button(cmNew), Qt::LeftButton);
        // The page header inserted before the New command is still there, and the report is still
        // modified.
        EXPECT_NE(report.FindObject(QStringLiteral("PageHeader1")), nullptr);
        EXPECT_TRUE(f->Core()->Modified());
    });
}

TEST_F(DesignerCommands, PageTabsReorderExceptTheCodeTabAndTheFirstPage)
{
    // These pages get names only, and the tabs show them after Page1.
    for (const char *name : {"Page2", "Page3"}) {
        auto *p = new TkvlReportPage(&report);
        p->SetName(QLatin1String(name));
    }
    design([&](TkvlDesignerForm *f) {
        QTabBar *tabs = f->Tabs();
        const QStringList start{"Codice", "Origine dati", "Page1", "Page2", "Page3"};
        ASSERT_EQ(tabTexts(tabs), start);
        // Dragging the data page's tab to index 3 leaves the order as it was.
        dragTab(tabs, 1, 3);
        EXPECT_EQ(tabTexts(tabs), start) << "the data page's tab stays";
        // Dropping Page3 onto index 1 leaves the order as it was too.
        dragTab(tabs, 4, 1);
        EXPECT_EQ(tabTexts(tabs), start) << "nothing lands on the data page's tab";
        // Refused drags do not mark the report as changed.
        EXPECT_FALSE(f->Core()->Modified());

        // Page3 dropped at index 2 becomes the first report page.
        dragTab(tabs, 4, 2);
        EXPECT_EQ(tabTexts(tabs), (QStringList{"Codice", "Origine dati", "Page3", "Page1", "Page2"}));
        // The current tab follows the page that was dragged.
        EXPECT_EQ(tabs->currentIndex(), 2);
        EXPECT_EQ(f->Core()->Page()->Name(), QStringLiteral("Page3"));
        // The report's objects are one behind the tabs, since the code tab has no object. Tab 2 is
        // therefore object 1, and object 0 is the data page.
        EXPECT_EQ(report.Object(1)->Name(), QStringLiteral("Page3"));
        EXPECT_TRUE(f->Core()->Modified());

        // The right button opens the page commands.
        QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(3).center());
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("TabPopup"));
        EXPECT_TRUE(menu->actions().contains(f->Toolbars()->Action(cmDeletePage)));
        // The popup is closed so the window can close at the end of design.
        menu->close();
    });
}

TEST_F(DesignerCommands, DeletePageIsOfferedOnlyWithAnotherReportPage)
{
    design([&](TkvlDesignerForm *f) {
        QAction *del = f->Toolbars()->Action(cmDeletePage);
        // With only one report page, Delete page is off.
        EXPECT_FALSE(del->isEnabled()) << "the only report page";
        QTest::mouseClick(f->Toolbars()->Button(cmNewPage), Qt::LeftButton);
        // The new page takes tab 3 and is shown.
        ASSERT_EQ(f->Tabs()->count(), 4);
        EXPECT_EQ(f->Tabs()->currentIndex(), 3);
        EXPECT_TRUE(del->isEnabled());
        // On the data page, Delete page is off even though two report pages exist.
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(1).center());
        EXPECT_FALSE(del->isEnabled()) << "never the data page";
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(3).center());
        QTest::mouseClick(f->Toolbars()->Button(cmDeletePage), Qt::LeftButton);
        // Deleting the shown Page2 leaves Page1 at tab 2.
        EXPECT_EQ(tabTexts(f->Tabs()), (QStringList{"Codice", "Origine dati", "Page1"}));
        EXPECT_EQ(f->Tabs()->currentIndex(), 2);
        EXPECT_FALSE(del->isEnabled());

        // A dialog page comes with its bounds.
        QTest::mouseClick(f->Toolbars()->Button(cmNewDialog), Qt::LeftButton);
        auto *dialog = rtl_cast<TkvlDialogPage>(f->Core()->Page());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(f->Tabs()->currentIndex(), 3);
    });
}

TEST_F(DesignerCommands, TheContextMenuCarriesTheComponentEditorsCommands)
{
    // The editor class is registered for TTestGauge before the window opens.
    kvlComponentEditors().Register(TTestGauge::StaticClass(), &gaugeEditor);
    auto *band = new TkvlMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 20, 700, 100);
    auto *gauge = new TTestGauge(band);
    gauge->SetName(QStringLiteral("Gauge1"));
    // The gauge spans 100 to 180 across and 30 to 70 down inside the band, which is 100 high.
    gauge->SetBounds(100, 30, 80, 40);
    executed.clear();
    design([&](TkvlDesignerForm *f) {
        TkvlDesignerWorkspace *ws = f->WorkspaceControl();
        // A point 10 inside an object's absolute top-left corner.
        const auto at = [&](TkvlComponent *c) {
            return QPoint(int(c->GetAbsLeft() + 10), int(c->GetAbsTop() + 10));
        };
        QTest::mousePress(ws, Qt::RightButton, {}, at(gauge));
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->objectName(), QStringLiteral("PagePopup"));
        QStringList captions;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                captions << (a->isSeparator() ? QStringLiteral("-") : a->objectName().isEmpty() ? a->text() : a->objectName());
        // Cut, copy and paste first, then the editor's commands in its order.
        EXPECT_EQ(captions.mid(3, 4), (QStringList{"Uno", "-", "Due", "-"}));
        // at(4) and at(5) count hidden actions too. They match the visible list only while nothing
        // hidden comes before them.
        EXPECT_EQ(menu->actions().at(4)->text(), QString()) << "a separator draws no caption";
        EXPECT_FALSE(captions.contains(QStringLiteral("AddChildMI")));
        auto *obj = f->findChild<TkvlObjectCommands *>();
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->EditMI1->isEnabled());
        EXPECT_EQ(menu->defaultAction(), obj->EditMI1);
        QAction *due = menu->actions().at(5);
        // "Due" was added with its checked state on.
        EXPECT_TRUE(due->isChecked());
        // The click toggles the check, so Execute receives tag 2 with false.
        clickItem(menu, due);
        EXPECT_EQ(executed, (std::vector<std::pair<int, bool>>{{2, false}}));
        EXPECT_TRUE(f->Core()->Modified());

        // On the band: the child-band command, and the gauge's commands gone.
        QTest::mousePress(ws, Qt::RightButton, {}, QPoint(400, int(band->GetAbsTop() + 80)));
        menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(obj->AddChildMI->isVisible());
        for (QAction *a : menu->actions())
            EXPECT_NE(a->text(), QStringLiteral("Uno"));
        clickItem(menu, obj->AddChildMI);
        // AddChildMI gave the band a child band, named Child1.
        EXPECT_NE(band->Child(), nullptr);
        EXPECT_EQ(band->Child()->Name(), QStringLiteral("Child1"));
    });
    // The editor is unregistered so that it does not stay in the registry for later tests.
    kvlComponentEditors().UnRegister(&gaugeEditor);
}

TEST_F(DesignerCommands, ACategoryOnADotMatrixPageListsOnlyCrossTabsAndDataComponents)
{
    TkvlObjectCollection &objects = kvlObjects();
    const QString category = QStringLiteral("ProvaCategoria");
    // The category is added last, so its index is Count() - 1, which the palette button's Tag is
    // matched against.
    objects.RegisterCategory(category, nullptr, QString());
    const int entry = objects.Count() - 1;
    // Each of the three classes is registered for both report and dot-matrix pages.
    const TkvlObjectCategories both = kvlBit(ctReport) | kvlBit(ctDMP);
    objects.RegisterObject1(TTestGauge::StaticClass(), nullptr, {}, category, 0, -1, both);
    objects.RegisterObject1(TkvlCrossView::StaticClass(), nullptr, {}, category, 0, -1, both);
    objects.RegisterObject1(TTestDataSet::StaticClass(), nullptr, {}, category, 0, -1, both);
    // The report page from SetUp is removed, and a dot-matrix page named Page1 takes its place.
    delete page;
    report.DotMatrixReport = true;
    (new TkvlDMPPage(&report))->SetName(QStringLiteral("Page1"));
    design([&](TkvlDesignerForm *f) {
        QToolButton *button = nullptr;
        const auto &buttons = f->Toolbars()->PaletteButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].IsCategory && buttons[i].Tag == entry)
                button = f->Toolbars()->PaletteButton(int(i));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("ObjectsPopup"));
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << a->text();
        // The gauge is left out even though it is registered for dot-matrix pages. Only the cross
        // view and the data set are listed, in registration order.
        EXPECT_EQ(captions, (QStringList{TkvlCrossView::StaticClass()->description(),
                                         TTestDataSet::StaticClass()->description()}));
        // The menu's item arms the workspace for its class.
        clickItem(menu, menu->actions().at(0));
        EXPECT_EQ(f->WorkspaceControl()->Core().FInsertion.ComponentClass, TkvlCrossView::StaticClass());
        // The workspace is now in insert mode for the cross view's class.
        EXPECT_EQ(f->WorkspaceControl()->Core().FMode, dmInsert);
    });
    for (const rtl::ClassInfo *c : {TTestGauge::StaticClass(), TkvlCrossView::StaticClass(), TTestDataSet::StaticClass()})
        objects.Unregister(c);
}

TEST_F(DesignerCommands, ForbiddenCodeTabAndDataPageGiveTheirPlaceToTheNextTab)
{
    (new TkvlReportPage(&report))->SetName(QStringLiteral("Page2"));
    // Each case gives restrictions, the tab clicked and the tab expected. With the script and the
    // internal data sets both forbidden, a click on the code tab lands on Page1 at 2.
    const struct {
        TkvlDesignerRestrictions Restrictions;
        int Clicked, Shown;
    } cases[] = {
        {0, 0, 0},
        {kvlBit(drDontEditReportScript), 0, 1},
        {kvlBit(drDontEditReportScript) | kvlBit(drDontEditInternalDatasets), 0, 2},
        {kvlBit(drDontEditInternalDatasets), 1, 2},
    };
    for (const auto &c : cases) {
        // A new settings object for each case, alive while that case's window is open.
        TkvlDesigner settings(nullptr);
        settings.Restrictions = c.Restrictions;
        design([&](TkvlDesignerForm *f) {
            QTabBar *tabs = f->Tabs();
            // The case starts from tab 3, so the click below is always a change of tab.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
            ASSERT_EQ(tabs->currentIndex(), 3);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.Clicked).center());
            EXPECT_EQ(tabs->currentIndex(), c.Shown) << c.Restrictions;
            EXPECT_EQ(f->Core()->TabIndex(), c.Shown);
            // The code window is visible only while the code tab is shown.
            EXPECT_EQ(f->CodeWindow()->isVisible(), c.Shown == 0);
        });
    }
}

// The window of a dialog page in the designer: its corner grip resizes it and the page takes
// the size as one step; the keys reach the workspace through it (Ctrl+arrow nudges the
// selection), and Ctrl+Y, which no shortcut of the window has, redoes.
TEST_F(DesignerCommands, TheDialogPageWindowResizesByItsGripAndPassesKeysToTheWorkspace)
{
    // A dialog page 300 by 200, with a memo 20 in from its corner.
    auto *dialog = new TkvlDialogPage(&report);
    dialog->SetName(QStringLiteral("Dialog1"));
    dialog->SetWidth(300);
    dialog->SetHeight(200);
    auto *memo = new TkvlMemoView(dialog);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(20, 20, 80, 20);
    design([&](TkvlDesignerForm *f) {
        // Tab 3 is the dialog page, after the code tab, the data page and Page1.
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(3).center());
        auto *page = rtl_cast<TkvlDialogPage>(f->Core()->Page());
        ASSERT_NE(page, nullptr);
        auto *form = dynamic_cast<TkvlDialogForm *>(page->Form());
        ASSERT_NE(form, nullptr);
        auto *grip = form->findChild<QWidget *>(QStringLiteral("DialogSizeGrip"));
        ASSERT_NE(grip, nullptr);
        // The grip sits in the window's bottom-right corner.
        EXPECT_EQ(grip->geometry().bottomRight(), form->rect().bottomRight());
        EXPECT_EQ(f->WorkspaceControl()->geometry(), form->rect()) << "the workspace covers the window";
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        const QSize before = form->size();
        // The pointer's screen position drives the drag; the grip moves along under it.
        const QPoint start = grip->mapToGlobal(grip->rect().center());
        // The grip moves as the window grows, so each point is mapped from screen coordinates into
        // the grip's current position.
        QTest::mousePress(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start));
        QTest::mouseMove(grip, grip->mapFromGlobal(start + QPoint(20, 10)));
        QTest::mouseMove(grip, grip->mapFromGlobal(start + QPoint(40, 30)));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start + QPoint(40, 30)));
        // The window grows by the pointer's 40 by 30 of travel.
        EXPECT_EQ(form->size(), before + QSize(40, 30));
        // The page's size follows the window, so a 300-wide window becomes 340.
        EXPECT_DOUBLE_EQ(page->Width(), before.width() + 40);
        EXPECT_DOUBLE_EQ(page->Height(), before.height() + 30);
        EXPECT_EQ(f->WorkspaceControl()->geometry(), form->rect()) << "the workspace follows the window";
        EXPECT_EQ(grip->geometry().bottomRight(), form->rect().bottomRight());
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1) << "one step for the whole drag";

        auto *shown = rtl_cast<TkvlMemoView>(page->FindObject(QStringLiteral("Memo1")));
        ASSERT_NE(shown, nullptr);
        // The memo is selected directly, and the core is told the selection changed.
        f->Core()->SelectedObjects = {shown};
        f->Core()->OnSelectionChanged(TkvlChangeSource::Window);
        // Ctrl+Right moves the memo one unit, from 20 to 21, as one more undo step.
        QTest::keyClick(f->ScrollBox(), Qt::Key_Right, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(shown->Left(), 21);
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 2);
        QTest::keyClick(f->ScrollBox(), Qt::Key_Z, Qt::ControlModifier);
        // The page is fetched again after each undo and redo, so the check reads whatever page the
        // core holds.
        page = rtl_cast<TkvlDialogPage>(f->Core()->Page());
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->FindObject(QStringLiteral("Memo1"))->Left(), 20);
        QTest::keyClick(f->ScrollBox(), Qt::Key_Y, Qt::ControlModifier);
        page = rtl_cast<TkvlDialogPage>(f->Core()->Page());
        ASSERT_NE(page, nullptr);
        EXPECT_DOUBLE_EQ(page->FindObject(QStringLiteral("Memo1"))->Left(), 21) << "Ctrl+Y redoes";
    });
}

// The report tree's right button opens the workspace's object menu for the selection.
TEST_F(DesignerCommands, TheReportTreeOpensTheObjectMenu)
{
    auto *band = new TkvlMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 20, 700, 100);
    design([&](TkvlDesignerForm *f) {
        auto *tree = f->findChild<TkvlReportTreeForm *>();
        ASSERT_NE(tree, nullptr);
        auto *shown = f->Core()->Page()->FindObject(QStringLiteral("MasterData1"));
        // The band is selected through the core, so the menu is built for it.
        f->Core()->SelectedObjects = {shown};
        f->Core()->OnSelectionChanged(TkvlChangeSource::Window);
        QTreeWidgetItem *node = tree->NodeOf(shown);
        ASSERT_NE(node, nullptr);
        // Scrolled into view so the node's rectangle can be clicked.
        tree->Tree()->scrollToItem(node);
        QTest::mouseClick(tree->Tree()->viewport(), Qt::RightButton, {}, tree->Tree()->visualItemRect(node).center());
        QMenu *menu = openPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("PagePopup"));
        // AddChildMI is visible only in the menu built for a band.
        EXPECT_TRUE(f->findChild<TkvlObjectCommands *>()->AddChildMI->isVisible()) << "built for the band";
        menu->close();
    });
}

// A memo drawn with the palette inside a band belongs to the band, and the report tree shows
// it there at once.
TEST_F(DesignerCommands, AMemoDrawnInABandLandsInItAndTheTreeShowsItThere)
{
    auto *band = new TkvlMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 100, 700, 100);
    design([&](TkvlDesignerForm *f) {
        // The memo editor that opens after insertion is cancelled by the default dialogs.
        f->Core()->SetDialogs(std::make_unique<TkvlDesignerDialogs>());  // the memo editor, cancelled
        const auto &buttons = f->Toolbars()->PaletteButtons();
        QToolButton *memoTool = nullptr;
        // The palette button registered for TkvlMemoView. Category buttons and tools other than
        // registry tools are skipped.
        for (size_t i = 0; i < buttons.size(); ++i)
            if (!buttons[i].IsCategory && buttons[i].Tool == ptRegistry &&
                kvlObjects().Items(buttons[i].Tag).ClassRef == TkvlMemoView::StaticClass())
                memoTool = f->Toolbars()->PaletteButton(int(i));
        ASSERT_NE(memoTool, nullptr);
        QTest::mouseClick(memoTool, Qt::LeftButton);
        TkvlDesignerWorkspace *ws = f->WorkspaceControl();
        auto *shown = f->Core()->Page()->FindObject(QStringLiteral("MasterData1"));
        // The drag starts 50 right and 30 down inside the band and covers 120 by 20 from there.
        const QPoint from(int(shown->GetAbsLeft() + 50), int(shown->GetAbsTop() + 30));
        QTest::mouseMove(ws, from);  // the armed object follows the pointer first
        QTest::mousePress(ws, Qt::LeftButton, {}, from);
        QTest::mouseMove(ws, from + QPoint(60, 10));
        QTest::mouseMove(ws, from + QPoint(120, 20));
        QTest::mouseRelease(ws, Qt::LeftButton, {}, from + QPoint(120, 20));
        const auto &sel = f->Core()->Lists().Selected;
        // The drawn memo is the only selected object.
        ASSERT_EQ(sel.size(), 1u);
        auto *memo = rtl_cast<TkvlMemoView>(sel.front());
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->Parent(), shown);
        auto *tree = f->findChild<TkvlReportTreeForm *>();
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem *node = tree->NodeOf(memo);
        ASSERT_NE(node, nullptr);
        // In the tree, the memo's node is a child of the band's node.
        EXPECT_EQ(node->parent(), tree->NodeOf(shown));
    });
}

namespace {

// Records the bands whose dialog the designer opens, and confirms.
class BandDialogs : public TkvlDesignerDialogs {
public:
    // Keeps a reference to the caller's vector, which must outlive this object while the core
    // holds it.
    explicit BandDialogs(std::vector<TkvlDataBand *> &Seen) : FSeen(Seen) {}
    bool EditDataBand(TkvlDataBand *Band) override
    {
        // Each call records the band. Returning true confirms the dialog.
        FSeen.push_back(Band);
        return true;
    }

private:
    std::vector<TkvlDataBand *> &FSeen;
};

} // namespace

// A double click on a band opens its editor, as the Edit command does, and the change is
// one undo step.
TEST_F(DesignerCommands, ADoubleClickOrTheEditCommandOpensTheObjectsEditor)
{
    auto *band = new TkvlMasterData(page);
    band->SetName(QStringLiteral("MasterData1"));
    band->SetBounds(0, 100, 700, 100);
    std::vector<TkvlDataBand *> seen;
    design([&](TkvlDesignerForm *f) {
        // seen is declared outside the lambda, so it outlives the dialogs the core owns.
        f->Core()->SetDialogs(std::make_unique<BandDialogs>(seen));
        auto *shown = rtl_cast<TkvlDataBand>(f->Core()->Page()->FindObject(QStringLiteral("MasterData1")));
        ASSERT_NE(shown, nullptr);
        const int undos = f->Core()->UndoBuffer()->UndoCount();
        const QPoint at(int(shown->GetAbsLeft() + 300), int(shown->GetAbsTop() + 50));
        // The first click selects the band, and the double click then opens its editor.
        QTest::mouseClick(f->WorkspaceControl(), Qt::LeftButton, {}, at);  // selects the band
        QTest::mouseDClick(f->WorkspaceControl(), Qt::LeftButton, {}, at);
        // The double click opened the band dialog once, for that band.
        EXPECT_EQ(seen, std::vector<TkvlDataBand *>{shown});
        // A confirmed band dialog adds exactly one undo step.
        EXPECT_EQ(f->Core()->UndoBuffer()->UndoCount(), undos + 1);
        // The Edit command opens the same dialog for the selected band a second time.
        f->ExecuteCommand(cmEdit);
        EXPECT_EQ(seen.size(), 2u);
    });
}
