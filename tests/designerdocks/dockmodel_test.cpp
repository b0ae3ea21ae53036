// The dock sites' model and the drag manager, without widgets.
#include "designer/core/docklayout.h"
#include "designer/core/dragmanager.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Docking into a default site, which per the note below is a left one, sets it to the dragged
// window's width. The example window is 150 wide and 400 high, so both PanelSize and Thickness
// become 150, and the splitter shows once a window is docked.
TEST(DockSiteModel, DockingSizesTheSiteAndEmptyingShrinksIt)
{
    TkvlDockSiteModel m;
    m.DockOver(150, 400); // a left site remembers the dragged window's width
    EXPECT_EQ(m.PanelSize, 150);
    m.DockDrop(QStringLiteral("Inspector"), 400);
    EXPECT_EQ(m.Thickness, 150);
    EXPECT_TRUE(m.SplitterVisible());
    // A site already thicker than the window keeps its thickness.
    m.Thickness = 220;
    m.DockOver(120, 300);
    m.DockDrop(QStringLiteral("DataTree"), 300, 0);
    EXPECT_EQ(m.Thickness, 220);
    // DockDrop with a third argument of 0 puts DataTree ahead of Inspector in Docked. Each entry
    // keeps the size passed to DockDrop.
    EXPECT_EQ(m.Docked, (std::vector<TkvlDockEntry>{{"DataTree", 300}, {"Inspector", 400}}));
    // UnDock matches names regardless of case, so "inspector" removes Inspector. Asking again then
    // returns false. Thickness stays 220 while any window is still docked.
    EXPECT_TRUE(m.UnDock(QStringLiteral("inspector")));
    EXPECT_FALSE(m.UnDock(QStringLiteral("Inspector")));
    EXPECT_EQ(m.Thickness, 220);
    // Removing the last docked window drops the thickness to 0 and hides the splitter.
    EXPECT_TRUE(m.UnDock(QStringLiteral("DataTree")));
    EXPECT_EQ(m.Thickness, 0);
    EXPECT_FALSE(m.SplitterVisible());

    // A top site takes the second DockOver value, the height, so Thickness becomes 90 rather than
    // 150.
    TkvlDockSiteModel top;
    top.Side = TkvlDockSide::Top;
    top.DockOver(150, 90); // a top site takes the height
    top.DockDrop(QStringLiteral("Watch"), 150);
    EXPECT_EQ(top.Thickness, 90);
}

TEST(DockSiteModel, CollapseAndSplitterDrag)
{
    // Collapsing sets Thickness to 0. Toggling back restores the 180 it had before.
    TkvlDockSiteModel m;
    m.Thickness = 180;
    m.ToggleCollapse();
    EXPECT_TRUE(m.Collapsed);
    EXPECT_EQ(m.Thickness, 0);
    m.ToggleCollapse();
    EXPECT_FALSE(m.Collapsed);
    EXPECT_EQ(m.Thickness, 180);

    // Each case starts at thickness 100 and drags the splitter by (dx, dy). Only the axis across
    // the site counts: 7 is ignored each time. Left and Top grow with a positive move
    // (100+30=130). Right and Bottom shrink with it (100-30=70). A drag of -500 stops at 0 rather
    // than reaching -400.
    struct Case
    {
        TkvlDockSide side;
        int dx, dy, thickness;
    } cases[] = {
        {TkvlDockSide::Left, 30, 7, 130},  {TkvlDockSide::Right, 30, 7, 70},  {TkvlDockSide::Top, 7, 30, 130},
        {TkvlDockSide::Bottom, 7, 30, 70}, {TkvlDockSide::Left, -500, 0, 0},
    };
    for (const Case &c : cases) {
        TkvlDockSiteModel s;
        s.Side = c.side;
        s.Thickness = 100;
        s.DragSplitter(c.dx, c.dy);
        // Side and dx are streamed so a failure names its case.
        EXPECT_EQ(s.Thickness, c.thickness) << int(c.side) << " " << c.dx;
    }
}

TEST(DockSiteModel, SplitterGripAndCursor)
{
    using namespace kvldocksplitter;
    // A bar 100 pixels long has its middle at 50: the hand within 20 pixels of it.
    EXPECT_EQ(CursorAt(TkvlDockSide::Left, 30, 100), Cursor::Hand);
    EXPECT_EQ(CursorAt(TkvlDockSide::Left, 70, 100), Cursor::Hand);
    EXPECT_EQ(CursorAt(TkvlDockSide::Left, 29, 100), Cursor::SplitHorizontal);
    EXPECT_EQ(CursorAt(TkvlDockSide::Bottom, 71, 100), Cursor::SplitVertical);
    // The grip is 6 across and 29 along, starting at 36, so it spans 36..64 around the middle 50.
    // A Top site swaps the axes.
    EXPECT_EQ(GripRect(TkvlDockSide::Left, 100), QRect(0, 36, 6, 29));
    EXPECT_EQ(GripRect(TkvlDockSide::Top, 100), QRect(36, 0, 29, 6));
    // Seven dots run from 41 to 59, three apart (41, 44, ..., 59), at 2 across. A Top site swaps
    // the coordinates.
    const std::vector<QPoint> dots = GripDots(TkvlDockSide::Right, 100);
    ASSERT_EQ(dots.size(), 7u);
    EXPECT_EQ(dots.front(), QPoint(2, 41));
    EXPECT_EQ(dots.back(), QPoint(2, 59));
    EXPECT_EQ(GripDots(TkvlDockSide::Top, 100).front(), QPoint(41, 2));
}

// The set of window names that known accepts. It is passed to ApplyLayoutText to decide which
// stored entries may be docked.
const QSet<QString> kKnown{"Inspector", "DataTree", "ReportTree"};
bool known(const QString &name) { return kKnown.contains(name); }

// Each case gives the wanted places as {Left, Width} and the row width; kvlFitBarRow returns the
// places used. A toolbar that would overlap the one before starts at that one's end: 700 ends the
// first, so 651 becomes 700. A push carries along: 90 becomes 100, then 195 becomes 200. A bar
// past the row's end moves back: 951 > 800, so Left becomes 500. If moving back would overlap, it
// is cut instead: 700 + 200 = 900, and 600 + 150 = 750. A first bar wider than the row is cut to
// 500 and leaves the second 0 wide. A negative Left becomes 0.
TEST(ControlBarRow, ToolbarsTakeTheirWidthWhereTheRowHasRoom)
{
    using Row = std::vector<TkvlBarPlace>;
    struct Case
    {
        const char *name;
        Row wanted;
        int rowWidth;
        Row placed;
    } cases[] = {
        {"room for both", {{0, 600}, {651, 300}}, 1600, {{0, 600}, {651, 300}}},
        {"a wider first pushes the second", {{0, 700}, {651, 300}}, 1600, {{0, 700}, {700, 300}}},
        {"the push carries on along the row", {{0, 100}, {90, 100}, {195, 50}}, 1600, {{0, 100}, {100, 100}, {200, 50}}},
        {"past the end it moves back", {{0, 300}, {651, 300}}, 800, {{0, 300}, {500, 300}}},
        {"a first that needs the room cuts the second", {{0, 700}, {651, 300}}, 900, {{0, 700}, {700, 200}}},
        {"too narrow: the last is cut", {{0, 600}, {651, 300}}, 750, {{0, 600}, {600, 150}}},
        {"narrower than the first", {{0, 600}, {651, 300}}, 500, {{0, 500}, {500, 0}}},
        {"left of the start", {{-20, 100}}, 1600, {{0, 100}}},
        {"empty row", {}, 100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Row got = kvlFitBarRow(c.wanted, c.rowWidth);
        // Sizes are asserted first so the loop below never indexes past either vector.
        ASSERT_EQ(got.size(), c.placed.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Left, c.placed[i].Left) << i;
            EXPECT_EQ(got[i].Width, c.placed[i].Width) << i;
        }
    }
}

TEST(DockSiteModel, LayoutTextRoundTrip)
{
    TkvlDockSiteModel m;
    m.Docked = {{"DataTree", 210}, {"Inspector", 330}};
    TkvlDockSiteModel back;
    // LayoutText's output, read back with the known names and a 2000 limit, gives the same entries
    // in the same order.
    ASSERT_TRUE(back.ApplyLayoutText(m.LayoutText(), known, 2000));
    EXPECT_EQ(back.Docked, m.Docked);
}

// A stored layout is read piece by piece: what cannot be used is skipped and the windows
// docked now are never lost.
TEST(DockSiteModel, HostileLayoutTexts)
{
    // Each case reads a text into a site that already holds ReportTree at 50. The result says
    // whether the text was accepted as a layout. A text is read only after a "kvldock 1" header;
    // each later line is a size and a name.
    struct Case
    {
        const char *name;
        QByteArray text;
        bool read;
        std::vector<TkvlDockEntry> docked;
    } cases[] = {
        {"empty", "", false, {{"ReportTree", 50}}},
        {"foreign", "\x01\x02\xff garbage", false, {{"ReportTree", 50}}},
        {"unknown window", "kvldock 1\n100 Ghost\n120 DataTree", true, {{"DataTree", 120}, {"ReportTree", 50}}},
        {"sizes off screen", "kvldock 1\n-40 DataTree\n99999999999 Inspector", true,
         {{"DataTree", 0}, {"Inspector", 2000}, {"ReportTree", 50}}},
        {"bad lines", "kvldock 1\nDataTree\nx Inspector\n12 in:valid\n7 Inspector extra\n", true, {{"ReportTree", 50}}},
        {"twice", "kvldock 1\n10 DataTree\n20 datatree", true, {{"DataTree", 10}, {"ReportTree", 50}}},
        {"moves a docked one", "kvldock 1\n30 ReportTree\n40 Inspector", true, {{"ReportTree", 30}, {"Inspector", 40}}},
    };
    for (const Case &c : cases) {
        TkvlDockSiteModel m;
        m.Docked = {{"ReportTree", 50}};
        EXPECT_EQ(m.ApplyLayoutText(c.text, known, 2000), c.read) << c.name;
        EXPECT_EQ(m.Docked, c.docked) << c.name;
    }
}

// ---- drag manager

struct Log
{
    // Every target and source in a test appends here, so one list shows the order of all calls.
    QStringList lines;
};

// Logs each DragOver as "name state x,y" and answers with a fixed accept flag. DragDrop logs "name
// drop x,y".
class FakeTarget : public TkvlDragTarget
{
public:
    FakeTarget(Log &log, QString name, bool accept) : FLog(log), FName(std::move(name)), FAccept(accept) {}
    bool DragOver(TkvlDragObject &, QPoint pos, TkvlDragState state) override
    {
        // Indexed by int(state), so the words are right only while TkvlDragState runs enter, move,
        // leave from 0.
        static const char *states[] = {"enter", "move", "leave"};
        FLog.lines << QStringLiteral("%1 %2 %3,%4").arg(FName, states[int(state)]).arg(pos.x()).arg(pos.y());
        return FAccept;
    }
    void DragDrop(TkvlDragObject &, QPoint pos) override
    {
        FLog.lines << QStringLiteral("%1 drop %2,%3").arg(FName).arg(pos.x()).arg(pos.y());
    }

private:
    Log &FLog;
    QString FName;
    bool FAccept;
};

// Logs EndDrag as whether a target was passed, whether the drag was cancelled, and the drag
// object's position. DropsOnNothing returns the floats flag.
class FakeSource : public TkvlDragSource
{
public:
    FakeSource(Log &log, bool floats) : FLog(log), FFloats(floats) {}
    void EndDrag(TkvlDragObject &d, TkvlDragTarget *target, bool cancelled) override
    {
        FLog.lines << QStringLiteral("end %1 %2 at %3,%4")
                          .arg(target ? "taken" : "nothing", cancelled ? "cancelled" : "dropped")
                          .arg(d.Pos.x())
                          .arg(d.Pos.y());
    }
    bool DropsOnNothing() const override { return FFloats; }

private:
    Log &FLog;
    bool FFloats;
};

// Two places side by side: "a" (x 0..99, takes drops) and "b" (x 100..199, refuses);
// positions are reported relative to the place.
class DragManagerTest : public ::testing::Test
{
protected:
    Log log;
    FakeTarget a{log, "a", true}, b{log, "b", false};
    // Locates the target under a point. Points outside x 0..199 and y 0..99 give no target. The
    // local point is x mod 100, so (150,50) reaches b as (50,50).
    TkvlDragManager manager{[this](const TkvlDragObject &, QPoint p, QPoint &local) -> TkvlDragTarget * {
        if (p.y() < 0 || p.y() >= 100 || p.x() < 0 || p.x() >= 200)
            return nullptr;
        local = QPoint(p.x() % 100, p.y());
        return p.x() < 100 ? static_cast<TkvlDragTarget *>(&a) : &b;
    }};
};

TEST_F(DragManagerTest, BeginsPastTheThresholdAndDropsOnTheAcceptingPlace)
{
    FakeSource source(log, false);
    // Threshold 5: the move to (297,47) is only 3 pixels off in each axis, so nothing starts and
    // no target is called.
    manager.BeginDrag(&source, nullptr, QPoint(300, 50), 5);
    manager.MouseMove(QPoint(297, 47)); // not yet far enough
    EXPECT_FALSE(manager.Dragging());
    EXPECT_EQ(manager.Cursor(), TkvlDragCursor::Default);
    // Fifty pixels away the drag begins; with no target under the point the cursor is NoDrop.
    manager.MouseMove(QPoint(250, 50));
    EXPECT_TRUE(manager.Dragging());
    EXPECT_EQ(manager.Cursor(), TkvlDragCursor::NoDrop);
    // Over b, which refuses, the cursor stays NoDrop.
    manager.MouseMove(QPoint(150, 50));
    EXPECT_EQ(manager.Cursor(), TkvlDragCursor::NoDrop);
    // Moving from b to a sends b a leave before a's enter. Over a, which accepts, the cursor
    // becomes Drag.
    manager.MouseMove(QPoint(50, 50));
    manager.MouseMove(QPoint(60, 55));
    EXPECT_EQ(manager.Cursor(), TkvlDragCursor::Drag);
    // The release moves to its point first, then drops on a and ends the source with the taking
    // target. After that the manager is disarmed.
    manager.MouseUp(QPoint(61, 56));
    EXPECT_FALSE(manager.Armed());
    EXPECT_EQ(log.lines, (QStringList{"b enter 50,50", "b leave 50,50", "a enter 50,50", "a move 60,55",
                                      "a move 61,56", "a drop 61,56", "end taken dropped at 61,56"}));
}

TEST_F(DragManagerTest, RefusedPlacesNothingAndEsc)
{
    struct Case
    {
        const char *name;
        bool floats;
        QPoint last;
        bool cancel;
        QString end;
        TkvlDragCursor cursor;
    } cases[] = {
        {"refused", false, QPoint(150, 10), false, "end nothing dropped at 150,10", TkvlDragCursor::NoDrop},
        {"nothing", false, QPoint(500, 10), false, "end nothing dropped at 500,10", TkvlDragCursor::NoDrop},
        {"refused, source floats", true, QPoint(150, 10), false, "end nothing dropped at 150,10", TkvlDragCursor::Drag},
        {"esc over a taker", false, QPoint(10, 10), true, "end nothing cancelled at 10,10", TkvlDragCursor::Drag},
    };
    for (const Case &c : cases) {
        log.lines.clear();
        FakeSource source(log, c.floats);
        // Threshold 0: the first move starts the drag at once. In every case EndDrag gets no
        // target and no drop reaches a place. Esc over a taker also ends with no target and
        // "cancelled". Only a source that floats shows Drag over a refusing place.
        manager.BeginDrag(&source, nullptr, QPoint(400, 10), 0);
        manager.MouseMove(c.last);
        EXPECT_EQ(manager.Cursor(), c.cursor) << c.name;
        if (c.cancel)
            manager.Cancel();
        else
            manager.MouseUp(c.last);
        EXPECT_EQ(log.lines.last(), c.end) << c.name;
        // "drop " with its space matches a target's drop line but not the word "dropped" in the
        // end line.
        EXPECT_FALSE(log.lines.join(' ').contains("drop ")) << c.name;
        // After the end nothing more reaches anyone.
        const qsizetype n = log.lines.size();
        manager.MouseMove(QPoint(20, 20));
        manager.MouseUp(QPoint(20, 20));
        EXPECT_EQ(log.lines.size(), n) << c.name;
    }
}

TEST_F(DragManagerTest, ReleaseBeforeTheDragBeganIsAClick)
{
    FakeSource source(log, true);
    manager.BeginDrag(&source, nullptr, QPoint(10, 10), 5);
    // Released within the threshold: the manager disarms and neither targets nor the source hear
    // anything, not even EndDrag.
    manager.MouseUp(QPoint(11, 11));
    EXPECT_FALSE(manager.Armed());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(DragManagerTest, APlaceThatGoesAwayIsNotCalledAgain)
{
    FakeSource source(log, false);
    // With threshold 0, BeginDrag itself enters a at (10,10).
    manager.BeginDrag(&source, nullptr, QPoint(10, 10), 0);
    // After TargetGone, Cancel sends a no leave; only the source's end is logged.
    manager.TargetGone(&a);
    manager.Cancel();
    EXPECT_EQ(log.lines, (QStringList{"a enter 10,10", "end nothing cancelled at 10,10"}));
}

} // namespace
