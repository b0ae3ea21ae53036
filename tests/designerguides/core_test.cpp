// Guides, alignment lines and the field-drop helpers without widgets.
#include "designer/core/bandcommands.h"
#include "designer/core/guides.h"
#include "platform/rtl/stringlist.h"
#include "report/bands/kvlsubreport.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "tests/designerworkspace/wsfixture.h"

#include <gtest/gtest.h>

namespace {

using M = TkvlDesignMode1;

// A band from y 40 to 240 with memo A at page box (100, 60, 80, 40) and memo B at
// (300, 60, 80, 40), grid step 4, scale 1.
struct Page {
    // The comma expression runs wstest::initOnce before any other member is built, because members
    // are initialised in declaration order; report likewise comes before page, so report.get()
    // already holds the report when the page is created.
    bool initialized = (wstest::initOnce(), true);
    std::unique_ptr<TkvlReport> report = std::make_unique<TkvlReport>(nullptr);
    TkvlReportPage *page = new TkvlReportPage(report.get());
    TkvlMasterData *band = new TkvlMasterData(page);
    TkvlMemoView *a = new TkvlMemoView(band);
    TkvlMemoView *b = new TkvlMemoView(band);
    TkvlObjectLists lists;
    TkvlGuideGestures ws;

    Page()
    {
        page->SetName(QStringLiteral("Page1"));
        band->SetName(QStringLiteral("Band"));
        band->SetBounds(0, 40, 600, 200);
        a->SetName(QStringLiteral("A"));
        // Bounds are relative to the band, so the top of 20 inside a band starting at 40 gives the
        // absolute top of 60 that the struct comment and the cases use; A spans x 100 to 180 and y
        // 60 to 100.
        a->SetBounds(100, 20, 80, 40);
        b->SetName(QStringLiteral("B"));
        b->SetBounds(300, 20, 80, 40);
        ws.SetLists(&lists);
        ws.SetPage(page);
        ws.FFreeBandsPlacement = true;
        ws.FBandHeader = 20;
        ws.FGridX = ws.FGridY = 4;
        lists.Load(page);
        ws.SetPageDimensions(800, 1000, TkvlMargins{});
        ws.AdjustBands(true);
    }
    // Replays one whole gesture: hover over the start, press, one move and then release at the
    // target, so the object under the start point is the one that moves.
    void drag(QPoint from, QPoint to)
    {
        ws.MouseMove(Qt::NoModifier, from.x(), from.y());
        ws.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        ws.CreateVirtualGuides();  // as the workspace control does after every press
        ws.MouseMove(Qt::NoModifier, to.x(), to.y());
        ws.MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    }
};

TEST(GuideSnapping, MovedObjectLandsOnNearGuidesOnly)
{
    // Each row gives the guides to add, the release point and A's expected absolute left and top;
    // hguide and vguide are guide values as text, and a null one adds no guide.
    struct Case {
        const char *what;
        bool show;
        const char *hguide, *vguide;
        QPoint to;  // pressed at (140, 80) on memo A
        double left, top;  // A's absolute place after the release
    } cases[] = {
        {"step of 36 passes the grid, top 96 is within 6 of 100", true, "100", nullptr, {140, 116}, 100, 100},
        {"top 92 is 8 from the guide", true, "100", nullptr, {140, 112}, 100, 92},
        {"guides off", false, "100", nullptr, {140, 116}, 100, 96},
        {"left 148 snaps to a vertical guide at 150", true, nullptr, "150", {188, 80}, 150, 60},
        {"bottom 140 snaps to a guide at 144", true, "144", nullptr, {140, 120}, 100, 104},
        {"a step within the grid is refused even near a guide", true, "62", nullptr, {140, 82}, 100, 60},
    };
    // Each case uses a fresh Page, so no guide, selection or move carries over. Traced: releasing
    // at 116 after the press at 80 is a step of 36, so the top becomes 60 + 36 = 96, 4 from the
    // guide at 100, and snaps; 112 gives 92, 8 away, and stays; 188 - 140 = 48 puts the left at
    // 148, pulled to 150; a step of 40 gives top 100 and bottom 140, and the bottom goes to 144,
    // so the top becomes 104; a step of 2 is under the grid of 4 and A stays at 60.
    for (const Case &c : cases) {
        Page p;
        // With guides hidden the third case ends at the plain step of 96 even though a guide sits
        // at 100.
        p.ws.SetShowGuides(c.show);
        if (c.hguide)
            p.page->HGuides().Add(QString::fromLatin1(c.hguide));
        if (c.vguide)
            p.page->VGuides().Add(QString::fromLatin1(c.vguide));
        // Only A is selected, so only A moves with the drag.
        p.lists.Selected = {p.a};
        p.drag({140, 80}, c.to);
        EXPECT_NEAR(p.a->GetAbsLeft(), c.left, 1e-6) << c.what;
        EXPECT_NEAR(p.a->GetAbsTop(), c.top, 1e-6) << c.what;
    }
}

TEST(GuideSnapping, AlignmentLinesAtEqualEdgesOnly)
{
    struct Case {
        const char *what;
        double bTop, bLeft;
        int lines;
    } cases[] = {
        {"tops and bottoms equal", 20, 300, 2},
        {"one unit lower", 21, 300, 0},
        {"left edge on A's right edge, tops equal", 20, 176, 3},  // 176 + the 4 step = 180
    };
    // bTop and bLeft are band-relative: a top of 20 is A's own top, so tops and bottoms line up,
    // and 21 lines up with neither.
    for (const Case &c : cases) {
        Page p;
        p.b->SetBounds(c.bLeft, c.bTop, 80, 40);
        p.lists.Selected = {p.b};
        // The alignment lines are built here, as after a press, before the move is checked against
        // them.
        p.ws.CreateVirtualGuides();
        // No press happened, so the move mode is set by hand.
        p.ws.FMode1 = M::dmMove;
        // CheckMove takes the step by reference and may change it; every case expects the
        // horizontal step of 4 to come back unchanged.
        double dx = 4, dy = 0;
        ASSERT_TRUE(p.ws.CheckMove(dx, dy, false)) << c.what;
        EXPECT_EQ(dx, 4) << c.what;  // alignment lines never bend the step
        EXPECT_EQ(p.ws.VirtualGuides().Count(), c.lines) << c.what;
    }
}

TEST(GuideSnapping, InsertionSnapsItsOutline)
{
    Page p;
    p.page->VGuides().Add(QStringLiteral("50"));
    // Arms a memo insertion whose outline is 40 x 20; the mouse moves below place that outline.
    p.ws.SetInsertion(TkvlMemoView::StaticClass(), 40, 20, 0);
    p.ws.MouseMove(Qt::NoModifier, 49, 300);  // the outline's left follows to 48, then the guide
    EXPECT_NEAR(p.ws.FInsertion.Left, 50, 1e-9);
    p.ws.MouseMove(Qt::NoModifier, 42, 300);  // back two grid steps to 42, 8 away: no pull
    EXPECT_NEAR(p.ws.FInsertion.Left, 42, 1e-9);
}

TEST(GuidesWithTheMouse, DropDragAndRemoval)
{
    // A guide dropped from the top ruler at 12.7 mm on a 1 mm grid lands at 12 mm.
    Page p;
    // From here guides snap in kvlWs01cm grid steps rather than 4 units.
    p.ws.FGridX = p.ws.FGridY = kvlWs01cm;
    // The first argument false sends the guide to the horizontal list, as the assertion below
    // checks; int() cuts the position to a whole number before the grid does.
    p.ws.DropGuide(false, 0, int(12.7 * kvlWs01cm));
    ASSERT_EQ(p.page->HGuides().Count(), 1);
    EXPECT_NEAR(kvlGuideValue(p.page->HGuides(), 0), 12 * kvlWs01cm, 1e-6);

    // Held and dragged past the bottom of an 800 x 1000 page it goes on release.
    struct Case {
        const char *what;
        int releaseY;  // the guide at 200 follows the mouse from 203
        int left;
    } cases[] = {{"inside", 500, 1}, {"within 3 of the edge", 1001, 0}, {"just inside", 999, 1}, {"beyond the edge", 1100, 0},
                 {"near the top", 2, 0}};
    // Each case builds a fresh Page with one horizontal guide at 200 on the 800 x 1000 page.
    for (const Case &c : cases) {
        Page q;
        q.ws.FGridAlign = false;
        q.page->HGuides().Add(QStringLiteral("200"));
        // The pointer rests 3 below the guide, and HoverGuide must find the guide there before the
        // press can take hold of it.
        q.ws.MouseMove(Qt::NoModifier, 10, 203);
        ASSERT_TRUE(q.ws.HoverGuide(10, 203)) << c.what;
        q.ws.MouseDown(Qt::LeftButton, Qt::NoModifier, 10, 203);
        q.ws.DragGuide(10, c.releaseY);
        // ReleaseGuide gets the page size; the table keeps the guide when released at 500 or 999
        // and removes it at 1001, 1100 and 2.
        q.ws.ReleaseGuide(800, 1000);
        EXPECT_EQ(q.page->HGuides().Count(), c.left) << c.what;
    }
}

TEST(FieldDrop, ToIdent)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"<EVENTS.\"TITLE\">", "EVENTSTITLE"},
        {"1abc", "abc"},
        {"9to5", "to5"},
        {"_x1", "_x1"},
        {"Città", "Citt"},
        {"a.b.c", "abc"},  // 3 of 5 left: two thirds is 3
        {"a..b.c", "Memo"},  // 3 of 6: fewer than 4
        {"<A>", "Memo"},
        {"Ω", ""},  // nothing left: the item is skipped
        {"", ""},
    };
    // The table keeps ASCII letters, digits and underscores and drops leading digits; when fewer
    // than two thirds of the characters survive (16 of <EVENTS."TITLE"> keep 11, limit 10) the
    // result is Memo, and an empty result stays empty.
    for (const Case &c : cases)
        EXPECT_EQ(ToIdent(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FieldDrop, BandSizeAndFreeSpace)
{
    // Default band heights expected for each unit of measure.
    EXPECT_NEAR(kvlDefaultBandSize(duCM), 22.67718, 1e-9);
    EXPECT_NEAR(kvlDefaultBandSize(duInches), 28.8, 1e-9);
    EXPECT_EQ(kvlDefaultBandSize(duPixels), 20);
    EXPECT_EQ(kvlDefaultBandSize(duChars), 17);
    Page p;
    EXPECT_EQ(kvlFindFreeSpace(p.page, 20, 4), 264);  // 240 + 20 + 4 on a 4 grid
    EXPECT_NEAR(kvlFindFreeSpace(p.page, 0, 3.77953), 65 * 3.77953, 1e-6);  // 244 / 3.77953 = 64.56
    auto empty = std::make_unique<TkvlReport>(nullptr);
    // A page without bands gives 4, one grid step from the top.
    EXPECT_EQ(kvlFindFreeSpace(new TkvlReportPage(empty.get()), 0, 4), 4);
}

TEST(Deleting, SubreportRebuildsTheTabs)
{
    Page p;
    // The subreport is added after Page loaded its lists, so the lists are loaded again to include
    // it.
    auto *sub = new TkvlSubreport(p.band);
    sub->SetName(QStringLiteral("Sub"));
    p.lists.Load(p.page);
    // -100 is not a page index, so it shows whether OnReloadPages ran at all.
    int reloaded = -100;
    p.ws.OnReloadPages = [&](int i) { reloaded = i; };
    p.lists.Selected = {p.a};
    p.ws.DeleteObjects();
    // Deleting a plain memo must not rebuild the page tabs.
    EXPECT_EQ(reloaded, -100);
    p.lists.Selected = {sub};
    p.ws.DeleteObjects();
    // Deleting the subreport calls OnReloadPages with 0.
    EXPECT_EQ(reloaded, 0);
}

} // namespace

namespace {

// An empty report page 800 wide with the record source EVENTS (fields TITLE, START) and the
// armed text object of a dragged field, 80 x 20 at (40, 300).
struct DropPage {
    bool initialized = (wstest::initOnce(), true);
    std::unique_ptr<TkvlReport> report = std::make_unique<TkvlReport>(nullptr);
    TkvlReportPage *page = new TkvlReportPage(report.get());
    TkvlUserDataSet *events = new TkvlUserDataSet(report.get());
    TkvlObjectLists lists;
    TkvlGuideGestures ws;
    // Every component passed to OnInsertObject, in call order.
    std::vector<TkvlComponent *> told;

    DropPage()
    {
        page->SetName(QStringLiteral("Page1"));
        page->SetWidth(800);
        events->SetName(QStringLiteral("EventsDS"));
        events->SetUserName(QStringLiteral("EVENTS"));
        events->Fields().Add(QStringLiteral("TITLE"));
        events->Fields().Add(QStringLiteral("START"));
        report->DataSets()->Add(events);
        ws.SetLists(&lists);
        ws.SetPage(page);
        ws.FGridX = ws.FGridY = 4;
        lists.Load(page);
        ws.SetPageDimensions(800, 1000, TkvlMargins{});
        // told grows each time the workspace reports an inserted object.
        ws.OnInsertObject = [this](TkvlComponent *c) { told.push_back(c); };
    }
    // Arms a memo insertion and sets its outline to (40, 300) directly, as if the pointer had
    // placed it; width is the outline width, 20 high.
    void arm(double width = 80)
    {
        ws.SetInsertion(TkvlMemoView::StaticClass(), width, 20, 0);
        ws.FInsertion.Left = 40;
        ws.FInsertion.Top = 300;
    }
    // Builds a dragged field in the bracketed text form with no data set; ToIdent turns the first
    // such name into EVENTSTITLE.
    static TkvlDroppedItem field(const char *name) { return {QStringLiteral("<EVENTS.\"%1\">").arg(QLatin1String(name)), nullptr}; }
};

TEST(FieldDrop, FieldAndCaption)
{
    struct Case {
        const char *what;
        bool insField, insCaption;
        int created;
    } cases[] = {{"field", true, false, 1}, {"field and caption", true, true, 2}, {"caption only", false, true, 1},
                 {"neither", false, false, 0}};
    for (const Case &c : cases) {
        DropPage p;
        p.arm();
        // The first two options come from the case and say whether the field and its caption are
        // inserted.
        p.ws.DropItems({DropPage::field("TITLE")}, {c.insField, c.insCaption, true, nullptr});
        const auto memos = p.page->Objects();
        ASSERT_EQ(int(memos.size()), c.created) << c.what;
        if (c.insField) {
            auto *m = rtl_cast<TkvlMemoView>(p.page->FindObject(u"EVENTSTITLE"));
            ASSERT_NE(m, nullptr) << c.what;
            EXPECT_EQ(m->DataSet(), p.events) << c.what;
            EXPECT_EQ(m->DataField, QStringLiteral("TITLE")) << c.what;
            // The 20-high caption takes the outline place at 300, so the field goes to 300 + 20 =
            // 320.
            EXPECT_DOUBLE_EQ(m->Top(), c.insCaption ? 320 : 300) << c.what;  // below its caption
            EXPECT_DOUBLE_EQ(m->Left(), 40) << c.what;
        }
        if (c.insCaption) {
            // The caption is created after the field and so is last among the page objects.
            auto *cap = rtl_cast<TkvlMemoView>(memos.back());
            EXPECT_EQ(cap->Text().trimmed(), QStringLiteral("TITLE")) << c.what;
            EXPECT_DOUBLE_EQ(cap->Top(), 300) << c.what;
        }
        // The selection holds every created object and still one object when nothing was created.
        EXPECT_EQ(p.lists.Selected.size(), size_t(std::max(c.created, 1))) << c.what;
        EXPECT_EQ(p.ws.FInsertion.ComponentClass, nullptr) << c.what;
        // One notification per drop whenever anything was created, even for a field and its
        // caption together.
        EXPECT_EQ(p.told.size(), size_t(c.created ? 1 : 0)) << c.what;
    }
}

TEST(FieldDrop, RowsBandsAndVariables)
{
    {  // three 300-wide fields on an 800-wide page: the third starts a row below
        DropPage p;
        p.arm(300);
        // Three 300-wide fields from left 40: the second starts at 340, and a third at 640 would
        // end at 940 past the 800 page, so it starts a new row 20 lower.
        p.ws.DropItems({DropPage::field("TITLE"), DropPage::field("START"), DropPage::field("TITLE")},
                       {true, false, true, nullptr});
        ASSERT_EQ(p.page->Objects().size(), 3u);
        const double places[3][2] = {{40, 300}, {340, 300}, {40, 320}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(p.page->Objects()[size_t(i)]->Left(), places[i][0]) << i;
            EXPECT_DOUBLE_EQ(p.page->Objects()[size_t(i)]->Top(), places[i][1]) << i;
        }
        // The same name twice gets a unique one.
        EXPECT_EQ(p.page->Objects()[2]->Name(), QStringLiteral("EVENTSTITLE1"));
    }
    {  // the whole record source with its fields: one master band, fields left-aligned in it
        DropPage p;
        p.arm();
        // An item with empty text and a data set stands for the whole record source; the two
        // fields that follow go into the one master band created for it.
        p.ws.DropItems({{QString(), p.events}, DropPage::field("TITLE"), DropPage::field("START")},
                       {true, false, true, nullptr});
        ASSERT_EQ(p.page->Objects().size(), 1u);
        auto *band = rtl_cast<TkvlMasterData>(p.page->Objects().front());
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->DataSet(), p.events);
        ASSERT_EQ(band->Objects().size(), 2u);
        for (TkvlComponent *c : band->Objects())
            EXPECT_EQ(rtl_cast<TkvlView>(c)->Align(), baLeft);
        // The band takes the insertion top of 300.
        EXPECT_DOUBLE_EQ(band->Top(), 300);
    }
    {  // a variable from the variables tab
        DropPage p;
        p.arm();
        // Text without a data set and with both insert options off is dropped as a variable.
        p.ws.DropItems({{QStringLiteral("Page#"), nullptr}}, {false, false, false, nullptr});
        ASSERT_EQ(p.page->Objects().size(), 1u);
        auto *m = rtl_cast<TkvlMemoView>(p.page->Objects().front());
        EXPECT_EQ(m->Text().trimmed(), QStringLiteral("[Page#]"));
        // ToIdent drops the #, keeping 4 of 5 characters against a limit of 3.
        EXPECT_EQ(m->Name(), QStringLiteral("Page"));  // 4 of 5 characters left
    }
}

} // namespace
