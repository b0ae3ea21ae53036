// Dock sites driven with the mouse: tool windows dragged in and out, refused from another
// designer window, the splitter's grip and drag; and the stored positions of toolbars,
// dock sites and windows, hostile ones included.
#include "dockhost.h"

#include "designer/widgets/dockstore.h"
#include "designer/widgets/docktbpanel.h"
#include "designer/widgets/dragmanager.h"
#include "platform/rtl/inifile.h"
#include "platform/ui/windowbounds.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The widget's centre in screen coordinates.
QPoint globalCentre(const QWidget *w) { return w->mapToGlobal(w->rect().center()); }

// Press on the caption, move in steps to a screen point, release there (or press Esc).
void dragCaption(TkvlDockForm *form, QPoint to, bool escape = false)
{
    // The press lands 10 pixels into the caption, halfway down. The moves and the release go to
    // the caption's top-level window, each point mapped from the screen. The path is split into
    // four equal steps, so the drag threshold is passed before the last point.
    QWidget *caption = form->Caption();
    const QPoint from(10, caption->height() / 2);
    QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint start = caption->mapToGlobal(from);
    QWidget *window = caption->window();
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = start + (to - start) * step / 4;
        QTest::mouseMove(window, window->mapFromGlobal(p));
    }
    if (escape) {
        // Esc goes to the focused widget if any, else to the window, and before the release, so
        // the drag is still running when it arrives.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(to));
    QApplication::processEvents(); // the drop runs once the release is handled
}

class Docks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host is shown and the inspector floats at 500,100. Waiting for the host's exposure
        // makes mapToGlobal and the geometry below dependable.
        host.move(40, 40);
        host.show();
        host.inspector->move(500, 100);
        host.inspector->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // A point just inside the left site's edge (an empty site is 0 pixels wide).
    QPoint leftSitePoint() const { return host.left->mapToGlobal(QPoint(2, 100)); }

    // Supplies the left and right sites, the top and bottom bars, the centre, the tool windows
    // inspector and tree, and the toolbar.
    DockHost host;
};

TEST_F(Docks, ToolWindowDraggedInAndOut)
{
    // An empty site is 0 wide and shows no splitter.
    EXPECT_EQ(host.left->width(), 0);
    EXPECT_FALSE(host.left->Splitter()->isVisible());
    dragCaption(host.inspector, leftSitePoint());
    ASSERT_EQ(host.inspector->HostDockSite(), host.left);
    EXPECT_EQ(host.left->DockClientCount(), 1);
    // Thickness is 150 right after the drop. The widget takes that width only once events run,
    // hence the processEvents before the width check.
    EXPECT_EQ(host.left->Thickness(), 150); // the window's width
    QApplication::processEvents();
    EXPECT_EQ(host.left->width(), 150);
    EXPECT_TRUE(host.left->Splitter()->isVisible());
    // After the drop the shared drag manager is disarmed and no override cursor is left behind.
    EXPECT_FALSE(TkvlDragController::Instance().Manager().Armed());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Out again: dropped over the centre, it floats there with its old size.
    const QPoint drop = globalCentre(host.center);
    dragCaption(host.inspector, drop);
    EXPECT_EQ(host.inspector->HostDockSite(), nullptr);
    EXPECT_TRUE(host.inspector->isWindow());
    EXPECT_TRUE(host.inspector->isVisible());
    // It floats again at 150x300, its size before docking. The emptied site goes back to 0 and
    // hides its splitter.
    EXPECT_EQ(host.inspector->size(), QSize(150, 300));
    EXPECT_EQ(host.left->DockClientCount(), 0);
    EXPECT_EQ(host.left->Thickness(), 0);
    EXPECT_FALSE(host.left->Splitter()->isVisible());
}

TEST_F(Docks, EscCancelsTheDrag)
{
    // Outer bounds, frame included: after Esc the window must sit exactly where it was.
    const QRect before = ui::OuterBounds(host.inspector);
    dragCaption(host.inspector, leftSitePoint(), true);
    EXPECT_TRUE(host.inspector->isWindow());
    EXPECT_EQ(ui::OuterBounds(host.inspector), before);
    EXPECT_EQ(host.left->DockClientCount(), 0);
    EXPECT_FALSE(TkvlDragController::Instance().Manager().Armed());
}

TEST_F(Docks, ToolWindowOfAnotherDesignerIsRefused)
{
    // The second host's tree is refused by the first host's site both by dragging and by a direct
    // Dock call.
    DockHost other; // same name as the first: the owner itself decides
    other.move(60, 60);
    other.show();
    other.tree->move(520, 120);
    other.tree->show();
    dragCaption(other.tree, leftSitePoint());
    EXPECT_EQ(host.left->DockClientCount(), 0);
    EXPECT_EQ(other.tree->HostDockSite(), nullptr);
    EXPECT_TRUE(other.tree->isWindow());
    EXPECT_FALSE(host.left->Dock(other.tree));
    // Nor can a window docked in one designer leave for the other's site.
    ASSERT_TRUE(other.left->Dock(other.tree));
    // Once docked in its own host, it cannot move from there to the other host's site either, and
    // stays docked where it was.
    EXPECT_FALSE(other.left->DoUnDock(other.tree, host.left));
    EXPECT_EQ(other.tree->HostDockSite(), other.left);
}

TEST_F(Docks, GripCollapsesAndTheBarResizes)
{
    for (TkvlDockSite *site : {host.left, host.right}) {
        // Runs the same checks on the left and right sites, docking a different window in each.
        ASSERT_TRUE(site->Dock(site == host.left ? host.inspector : host.tree));
        QApplication::processEvents();
        TDockSplitter *bar = site->Splitter();
        ASSERT_TRUE(bar->isVisible());
        // A click at the grip's middle (x 3, half height) collapses the site to 0 but leaves the
        // bar visible. A second click there restores 150.
        const QPoint middle(3, bar->height() / 2);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, middle);
        QApplication::processEvents();
        EXPECT_EQ(site->width(), 0);
        EXPECT_TRUE(bar->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(3, bar->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(site->width(), 150);

        // Dragged, away from the grip or from it: 30 pixels towards the centre widen the site.
        const int towards = site == host.left ? 30 : -30;
        int expected = 150;
        // The first press is at y 10, away from the grip; the second is on the grip. Each drag
        // adds 30 (150 to 180 to 210). A drag that starts on the grip resizes without collapsing.
        for (const QPoint p : {QPoint(3, 10), QPoint(3, bar->height() / 2)}) {
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseMove(bar, p + QPoint(towards / 2, 0));
            QTest::mouseMove(bar, p + QPoint(towards, 0));
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, p + QPoint(towards, 0));
            QApplication::processEvents();
            expected += 30;
            EXPECT_EQ(site->width(), expected);
            EXPECT_FALSE(site->Collapsed());
        }
    }
}

// A toolbar dragged by its grip into the bottom bar, then out of it, where it floats.
TEST_F(Docks, ToolbarDraggedBetweenBarsAndOut)
{
    // The lambda presses at (2,5) on the toolbar, where its grip is. It moves in four steps
    // through the top-level window and releases at the target point.
    kvlMakeToolbarDraggable(host.toolbar);
    const auto drag = [&](QPoint to) {
        QWidget *window = host.toolbar->window();
        QTest::mousePress(host.toolbar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
        const QPoint start = host.toolbar->mapToGlobal(QPoint(2, 5));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, window->mapFromGlobal(start + (to - start) * step / 4));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(to));
        QApplication::processEvents();
    };
    drag(host.bottom->mapToGlobal(QPoint(60, 0)));
    ASSERT_EQ(kvlToolbarBar(host.toolbar), host.bottom);
    // Dropped at the bottom bar's x 60, the toolbar sits at 58: 60 less the 2-pixel press offset.
    EXPECT_EQ(host.toolbar->pos(), QPoint(58, 0));
    EXPECT_EQ(host.top->height(), 0);
    // The bar's height is rounded up to whole rows of 27. For a toolbar 30 high, (30+26)/27 = 2
    // rows, so 54.
    EXPECT_EQ(host.bottom->height(), 27 * ((host.toolbar->height() + 26) / 27));

    const QPoint out = globalCentre(host.center);
    drag(out);
    ASSERT_TRUE(kvlToolbarFloating(host.toolbar));
    // The floating window's outer corner is the drop point less the press offset (2,5). The host
    // still owns the toolbar.
    EXPECT_EQ(ui::OuterBounds(kvlToolbarFloatWindow(host.toolbar)).topLeft(), out - QPoint(2, 5));
    EXPECT_EQ(host.bottom->height(), 0);
    EXPECT_EQ(kvlToolbarOwner(host.toolbar), &host);
}

// A toolbar whose buttons grow takes the room beside it, moving its neighbour along; in a
// narrowed window the row is cut, widened again the toolbars get back their places.
TEST_F(Docks, ToolbarsInABarTakeTheWidthTheirButtonsNeed)
{
    auto *second = new QToolBar(host.top);
    second->setObjectName(QStringLiteral("TextTB"));
    second->addAction(QStringLiteral("C"));
    // A second toolbar is placed at x 200 in the top bar, to the right of the first.
    host.top->Insert(second, QPoint(200, 0));
    QApplication::processEvents();
    // QToolBar shows this extension button when its actions do not fit. whole checks that a
    // toolbar has its full sizeHint width and no such button.
    const auto more = [](QToolBar *tb) { return tb->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")); };
    const auto whole = [&](QToolBar *tb) {
        EXPECT_EQ(tb->width(), tb->sizeHint().width()) << tb->objectName().toStdString();
        EXPECT_FALSE(more(tb)->isVisible()) << tb->objectName().toStdString();
    };
    whole(host.toolbar);
    whole(second);
    EXPECT_EQ(second->x(), 200);

    // The long actions widen the first past 200. The second is pushed to start exactly where the
    // first ends.
    for (const char *text : {"Lungo uno", "Lungo due", "Lungo tre", "Lungo quattro"})
        host.toolbar->addAction(QString::fromLatin1(text));
    QApplication::processEvents();
    whole(host.toolbar);
    whole(second);
    EXPECT_GT(host.toolbar->width(), 200);
    EXPECT_EQ(second->x(), host.toolbar->width());

    // In a window only 20 wider than the first toolbar, the second is kept inside the bar. Widened
    // with 100 to spare, both are whole again.
    host.resize(host.toolbar->width() + 20, host.height());
    QApplication::processEvents();
    EXPECT_LE(second->geometry().right(), host.top->width());
    host.resize(host.toolbar->sizeHint().width() + second->sizeHint().width() + 100, host.height());
    QApplication::processEvents();
    whole(host.toolbar);
    whole(second);

    // Hidden, the first gives the second back the place it was put at.
    host.toolbar->hide();
    QApplication::processEvents();
    EXPECT_EQ(second->x(), 200);
}

TEST(TBPanel, AlignsByItsParent)
{
    QToolBar across, down;
    down.setOrientation(Qt::Vertical);
    TkvlTBPanel panel;
    // A new panel is 8x8. Its alignment follows the orientation of the toolbar it is put in:
    // horizontal gives alLeft, vertical gives alTop.
    EXPECT_EQ(panel.size(), QSize(8, 8));
    panel.SetParent(&across);
    EXPECT_EQ(panel.Alignment(), TkvlTBPanel::alLeft);
    panel.SetParent(&down);
    EXPECT_EQ(panel.Alignment(), TkvlTBPanel::alTop);
    panel.SetParent(nullptr);
}

// ---- stored positions

class Stored : public Docks
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the host is shown before each test. Each test writes to its
        // own ini file in a fresh temporary directory.
        Docks::SetUp();
        ASSERT_TRUE(dir.isValid());
        ini = std::make_unique<TMemIniFile>(dir.filePath(QStringLiteral("designer.ini")));
    }
    QTemporaryDir dir;
    std::unique_ptr<TMemIniFile> ini;
};

TEST_F(Stored, ToolbarsReturnFloatingAndToTheirBar)
{
    kvlFloatToolbar(host.toolbar, QRect(300, 200, 160, 40));
    ASSERT_TRUE(kvlToolbarFloating(host.toolbar));
    kvlSaveToolbarPosition(*ini, host.toolbar);
    QStringList keys;
    ini->ReadSection(QStringLiteral("ToolBar5.StandardTB"), keys);
    // A floating toolbar saves its float state, visibility and bounds under "ToolBar5." plus its
    // object name, with no Dock5 key.
    EXPECT_EQ(keys, (QStringList{"Float", "Visible", "Left", "Top", "Width", "Height"})); // no bar: no Dock5
    host.top->Insert(host.toolbar, QPoint(0, 0));
    // Restoring takes it out of the top bar and floats it again at the saved corner and size.
    kvlRestoreToolbarPosition(*ini, host.toolbar);
    ASSERT_TRUE(kvlToolbarFloating(host.toolbar));
    EXPECT_EQ(ui::OuterBounds(kvlToolbarFloatWindow(host.toolbar)).topLeft(), QPoint(300, 200));
    EXPECT_EQ(host.toolbar->size(), QSize(160, 40));
    EXPECT_TRUE(host.toolbar->isVisible());

    host.bottom->Insert(host.toolbar, QPoint(40, 0));
    // The section is cleared first, so the next save alone decides what is restored.
    ini->EraseSection(QStringLiteral("ToolBar5.StandardTB"));
    kvlSaveToolbarPosition(*ini, host.toolbar);
    EXPECT_EQ(ini->ReadString(QStringLiteral("ToolBar5.StandardTB"), QStringLiteral("Dock5"), QString()),
              QStringLiteral("DockBottom"));
    kvlFloatToolbar(host.toolbar, QRect(100, 100, 90, 30));
    kvlRestoreToolbarPosition(*ini, host.toolbar);
    EXPECT_EQ(kvlToolbarBar(host.toolbar), host.bottom);
    EXPECT_EQ(host.toolbar->pos(), QPoint(40, 0));
    // Returned to the bottom bar at 40,0, the bar's height is a whole number of 27-pixel rows and
    // the top bar stays empty.
    EXPECT_GE(host.bottom->height(), host.toolbar->height()); // whole rows of 27
    EXPECT_EQ(host.bottom->height() % 27, 0);
    EXPECT_EQ(host.top->height(), 0);

    // Hidden it stays hidden; a bar position before the bar's start is put inside it.
    ini->WriteBool(QStringLiteral("ToolBar5.StandardTB"), QStringLiteral("Visible"), false);
    ini->WriteInteger(QStringLiteral("ToolBar5.StandardTB"), QStringLiteral("Left"), -5000);
    kvlRestoreToolbarPosition(*ini, host.toolbar);
    EXPECT_TRUE(host.toolbar->isHidden());
    EXPECT_EQ(host.toolbar->pos(), QPoint(0, 0));
}

TEST_F(Stored, DockSiteLayoutRoundTrip)
{
    ASSERT_TRUE(host.left->Dock(host.inspector));
    ASSERT_TRUE(host.left->Dock(host.tree));
    host.left->SetThickness(210);
    QApplication::processEvents();
    // The left site saves its width under "Width" and its docked windows under "Data2005" as
    // uppercase hexadecimal.
    kvlSaveDock(*ini, host.left);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Dock5.LeftDockSite1"), QStringLiteral("Width"), 0), 210);
    const QString hex = ini->ReadString(QStringLiteral("Dock5.LeftDockSite1"), QStringLiteral("Data2005"), QString());
    EXPECT_FALSE(hex.isEmpty());
    EXPECT_EQ(hex, hex.toUpper());

    host.inspector->FloatAt(QRect(400, 100, 150, 300));
    host.tree->FloatAt(QRect(450, 150, 150, 300));
    ASSERT_EQ(host.left->DockClientCount(), 0);
    // Restoring docks both floated windows again in the saved order and sets the saved width.
    kvlRestoreDock(*ini, host.left);
    ASSERT_EQ(host.left->DockClientCount(), 2);
    EXPECT_EQ(host.left->DockClients(0), host.inspector);
    EXPECT_EQ(host.left->DockClients(1), host.tree);
    EXPECT_EQ(host.left->Thickness(), 210);
}

TEST_F(Stored, EmptyLayoutKeepsTheWindowsAndTakesTheSize)
{
    ASSERT_TRUE(host.left->Dock(host.inspector));
    const QString section = QStringLiteral("Dock5.LeftDockSite1");
    // An empty Data2005 leaves the docked windows alone, but "Width" is still applied. PanelSize
    // falls back to 100 without "Size".
    ini->WriteString(section, QStringLiteral("Data2005"), QString());
    ini->WriteInteger(section, QStringLiteral("Width"), 240);
    kvlRestoreDock(*ini, host.left);
    EXPECT_EQ(host.left->DockClients(0), host.inspector);
    EXPECT_EQ(host.left->Thickness(), 240);
    EXPECT_EQ(host.left->PanelSize(), 100); // "Size" missing
}

// Data2005 values are written in the same uppercase hexadecimal form that kvlSaveDock writes.
QString hexOf(const QByteArray &b) { return QString::fromLatin1(b.toHex().toUpper()); }

TEST_F(Stored, HostileLayoutsLoseNoWindow)
{
    struct Case
    {
        const char *name;
        QString data;
        int width;
        int thickness; // -1: between 1 and the window's width
    } cases[] = {
        {"odd hexadecimal", "ABC", 200, 200},
        {"not hexadecimal", "ZZ", 200, 200},
        {"foreign bytes", hexOf("\x00\x13\xff garbage"), 200, 200},
        {"unknown window", hexOf("kvldock 1\n80 Ghost"), 200, 200},
        {"huge sizes", hexOf("kvldock 1\n99999999 Inspector"), 99999999, -1},
        {"negative width", hexOf("kvldock 1\n-5 Inspector"), -50, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case redocks tree on the right and inspector on the left at 150, then stores the
        // case's data and width and a Size of -7. Whatever the data, the left site keeps only
        // inspector, tree stays on the right, and PanelSize is not negative.
        host.right->Dock(host.tree);
        ASSERT_TRUE(host.left->Dock(host.inspector));
        host.left->SetThickness(150);
        const QString section = QStringLiteral("Dock5.LeftDockSite1");
        ini->WriteString(section, QStringLiteral("Data2005"), c.data);
        ini->WriteInteger(section, QStringLiteral("Width"), c.width);
        ini->WriteInteger(section, QStringLiteral("Size"), -7);
        kvlRestoreDock(*ini, host.left);
        EXPECT_EQ(host.left->DockClientCount(), 1);
        EXPECT_EQ(host.left->DockClients(0), host.inspector);
        EXPECT_EQ(host.tree->HostDockSite(), host.right);
        if (c.thickness >= 0) {
            // A stored width below 0 collapses the site, and its grip opens it again.
            if (c.width < 0) {
                EXPECT_TRUE(host.left->Collapsed());
                host.left->ToggleCollapse();
                EXPECT_GT(host.left->Thickness(), 0);
            } else {
                // Data that cannot be read leaves the stored width (200) as the thickness.
                EXPECT_EQ(host.left->Thickness(), c.thickness);
            }
        } else {
            // A huge stored size ends up between 1 and the host's width.
            EXPECT_GT(host.left->Thickness(), 0);
            EXPECT_LE(host.left->Thickness(), host.width());
        }
        EXPECT_GE(host.left->PanelSize(), 0);
    }
}

TEST_F(Stored, FormsReturnToTheirBoundsAndSites)
{
    // A docked tool window saves its site's name under Dock5 in "Form5." plus its class name.
    // Restoring after floating docks it there again.
    ASSERT_TRUE(host.left->Dock(host.inspector));
    kvlSaveFormPosition(*ini, host.inspector);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Form5.TestToolWindow"), QStringLiteral("Dock5"), QString()),
              QStringLiteral("LeftDockSite1"));
    host.inspector->FloatAt(QRect(300, 120, 150, 300));
    kvlRestoreFormPosition(*ini, host.inspector);
    EXPECT_EQ(host.inspector->HostDockSite(), host.left);

    // A floating dialog: bounds, and off-screen positions brought back onto the screen.
    TestDialog dialog(&host);
    dialog.setWindowFlag(Qt::Dialog);
    dialog.show();
    // The setters place the dialog's outer frame at 100,80, 250x180.
    ui::SetOuterLeft(&dialog, 100);
    ui::SetOuterTop(&dialog, 80);
    ui::SetOuterWidth(&dialog, 250);
    ui::SetOuterHeight(&dialog, 180);
    kvlSaveFormPosition(*ini, &dialog);
    // A floating dialog saves an empty Dock5.
    EXPECT_EQ(ini->ReadString(QStringLiteral("Form5.TestDialog"), QStringLiteral("Dock5"), QStringLiteral("x")), QString());
    // Moved after saving, it returns exactly to the saved outer bounds.
    ui::SetOuterLeft(&dialog, 10);
    kvlRestoreFormPosition(*ini, &dialog);
    EXPECT_EQ(ui::OuterBounds(&dialog), QRect(100, 80, 250, 180));
    // Far off-screen bounds are brought back onto the screen's available area, and a stored
    // Visible of false hides it.
    ini->WriteInteger(QStringLiteral("Form5.TestDialog"), QStringLiteral("Left"), -90000);
    ini->WriteInteger(QStringLiteral("Form5.TestDialog"), QStringLiteral("Top"), 90000);
    ini->WriteBool(QStringLiteral("Form5.TestDialog"), QStringLiteral("Visible"), false);
    kvlRestoreFormPosition(*ini, &dialog);
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(ui::OuterBounds(&dialog)));
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(Stored, TheDesignerKeepsItsOwnVisibility)
{
    host.hide();
    kvlSaveFormPosition(*ini, &host);
    // The host's section is "Form5." plus its class name.
    const QString section = QString::fromLatin1("Form5.") + QString::fromLatin1(host.metaObject()->className());
    ini->WriteBool(section, QStringLiteral("Visible"), true);
    // Restoring never changes the host's own visibility. Hidden, it stays hidden despite Visible
    // true. Shown, it stays shown despite Visible false.
    kvlRestoreFormPosition(*ini, &host);
    EXPECT_TRUE(host.isHidden());
    host.show();
    ini->WriteBool(section, QStringLiteral("Visible"), false);
    kvlRestoreFormPosition(*ini, &host);
    EXPECT_TRUE(host.isVisible());
}

} // namespace
