// Bands, child bands, page tabs and palette categories as the commands change the report.
#include "app/libinit.h"
#include "crossview.h"
#include "designer/core/bandcommands.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "report/bands/kvlband.h"
#include "report/bands/kvlsubreport.h"
#include "report/data/kvldataset.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"

#include <gtest/gtest.h>

// Defines TkvlCrossView's class data with no declared members; the category test below uses its
// StaticClass.
LIRRA_DEFINE_CLASS(TkvlCrossView)
void TkvlCrossView::DeclareClass(rtl::ClassBuilder<TkvlCrossView> &) {}

namespace {

class BandCommands : public ::testing::Test {
protected:
    // The libraries are initialised before any report object is built; the data page is created
    // first, so the tabs run code 0, data 1, Page1 2.
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        data = new TkvlDataPage(&report);
        page = new TkvlReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
    }
    // Creates a band of type B on On, or on Page1 when On is null, with the given top and height.
    template <class B> B *band(double Top, double Height, TkvlPage *On = nullptr)
    {
        auto *b = new B(On ? On : page);
        b->SetTop(Top);
        b->SetHeight(Height);
        return b;
    }
    // Pages created with report as their parent appear in report.Objects() in creation order.
    TkvlReport report{nullptr};
    TkvlDataPage *data = nullptr;
    TkvlReportPage *page = nullptr;
};

} // namespace

TEST_F(BandCommands, DefaultBandSizeFollowsTheUnit)
{
    EXPECT_NEAR(kvlDefaultBandSize(duCM), 22.67718, 1e-9);
    EXPECT_NEAR(kvlDefaultBandSize(duInches), 28.8, 1e-9);
    EXPECT_EQ(kvlDefaultBandSize(duPixels), 20);
    EXPECT_EQ(kvlDefaultBandSize(duChars), 17);
}

TEST_F(BandCommands, FreeSpaceIsBelowTheLowestHorizontalBandOnTheGrid)
{
    // No band: the caption strip and 4 pixels, on the grid.
    EXPECT_DOUBLE_EQ(kvlFindFreeSpace(page, 16, 4), 20);
    EXPECT_DOUBLE_EQ(kvlFindFreeSpace(page, 17, 4), 20);  // 21 rounds to 20
    // Its bottom, 20 + 22.67718 = 42.67718, is the lowest of the horizontal bands on this page.
    band<TkvlReportTitle>(20, 22.67718);
    band<TkvlMasterData>(5, 10);
    // A vertical band reaches lower but does not count.
    band<TkvlHeader>(0, 500)->SetVertical(true);
    // 42.67718 + 16 + 4 = 62.67718 -> 16 steps of 4.
    EXPECT_DOUBLE_EQ(kvlFindFreeSpace(page, 16, 4), 64);
    // A 1 mm grid keeps 8 decimals of the product: 62.67718 is 16.58 steps, so 17 x 3.77953.
    EXPECT_DOUBLE_EQ(kvlFindFreeSpace(page, 16, 3.77953), 64.25201);
    // Bands of another page do not count.
    auto *other = new TkvlReportPage(&report);
    // A page with no bands gets the same 20 as the empty case.
    EXPECT_DOUBLE_EQ(kvlFindFreeSpace(other, 16, 4), 20);
}

TEST_F(BandCommands, ANewBandIsNamedPlacedAndSized)
{
    band<TkvlReportTitle>(0, 40);
    TkvlBandPlacement p{duCM, false, 16, 4};
    // Tag 6 makes a master data band, named by class with a count from 1; with free bands off it
    // is given top 10000 and left to the layout.
    TkvlBand *stacked = kvlCreateBand(page, 6, p);
    ASSERT_NE(stacked, nullptr);
    EXPECT_TRUE(stacked->Is<TkvlMasterData>());
    EXPECT_EQ(stacked->Name(), QStringLiteral("MasterData1"));
    EXPECT_EQ(stacked->Parent(), page);
    EXPECT_EQ(stacked->Top(), 10000) << "the layout stacks it";
    EXPECT_NEAR(stacked->Height(), 22.67718, 1e-9);

    p.FreeBands = true;
    p.Units = duPixels;
    TkvlBand *free = kvlCreateBand(page, 6, p);
    EXPECT_EQ(free->Name(), QStringLiteral("MasterData2"));
    // The stacked band at 10000 is the lowest one now.
    EXPECT_DOUBLE_EQ(free->Top(), std::round((10000 + 22.67718 + 20) / 4) * 4);
    EXPECT_EQ(free->Height(), 20);

    // A tag of 18 or -1 and a null page yield no band.
    EXPECT_EQ(kvlCreateBand(page, 18, p), nullptr);
    EXPECT_EQ(kvlCreateBand(page, -1, p), nullptr);
    EXPECT_EQ(kvlCreateBand(nullptr, 6, p), nullptr);
}

TEST_F(BandCommands, AVerticalMasterDataInCentimetresKeepsItsClassTopAndHeight)
{
    // A band with no parent, used only for the class defaults of top and height.
    TkvlMasterData model(nullptr);
    // Tag 106 is the vertical form of tag 6, so the default size goes to left and width while top
    // and height keep the class defaults.
    TkvlBand *b = kvlCreateBand(page, 106, TkvlBandPlacement{duCM, false, 16, 4});
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Is<TkvlMasterData>());
    EXPECT_TRUE(b->Vertical());
    EXPECT_NEAR(b->Left(), 22.67718, 1e-9);
    EXPECT_NEAR(b->Width(), 22.67718, 1e-9);
    EXPECT_EQ(b->Top(), model.Top());
    EXPECT_EQ(b->Height(), model.Height());
}

TEST_F(BandCommands, BandMenuTagsAndOnceOnlyKinds)
{
    // The tag modulo 100 names the class; the table and the menus agree.
    for (const auto &e : kvlBandMenuEntries())
        EXPECT_NE(kvlBandClass(e.Tag), nullptr) << e.Name;
    // Each vertical entry's tag less 100 names the same class as the horizontal one.
    for (const auto &e : kvlVerticalBandMenuEntries())
        EXPECT_EQ(kvlBandClass(e.Tag), kvlBandClass(e.Tag - 100)) << e.Name;
    EXPECT_EQ(kvlBandClass(14), TkvlChild::StaticClass());

    band<TkvlReportTitle>(0, 20);
    band<TkvlColumnFooter>(40, 20);
    // Only bands on Page1 count, so this header on the data page blocks nothing there.
    band<TkvlPageHeader>(0, 20, data);  // another page
    const struct {
        int Tag;
        bool Available;
    } cases[] = {{0, false}, {16, false}, {2, true}, {1, true}, {3, true}, {15, true}, {6, true}, {14, true}};
    // Tags 0 and 16 are refused on Page1 while the others stay available.
    for (const auto &c : cases)
        EXPECT_EQ(kvlBandKindAvailable(page, c.Tag), c.Available) << c.Tag;
}

TEST_F(BandCommands, AChildGoesBetweenABandAndItsChild)
{
    auto *master = band<TkvlMasterData>(0, 20);
    auto *old = band<TkvlChild>(30, 20);
    master->SetChild(old);
    // The new child is spliced in between: master, then added, then old.
    TkvlChild *added = kvlCreateChildBand(master, TkvlBandPlacement{duPixels, false, 16, 4});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(master->Child(), added);
    EXPECT_EQ(added->Child(), old);
    EXPECT_EQ(old->Child(), nullptr);

    // Without a child the new one ends the chain.
    auto *title = band<TkvlReportTitle>(0, 20);
    TkvlChild *only = kvlCreateChildBand(title, TkvlBandPlacement{});
    EXPECT_EQ(title->Child(), only);
    EXPECT_EQ(only->Child(), nullptr);

    // Column footers and overlays take no child, nor does a component that is no band, nor null.
    EXPECT_FALSE(kvlCanAddChild(band<TkvlColumnFooter>(0, 20)));
    EXPECT_FALSE(kvlCanAddChild(band<TkvlOverlay>(0, 20)));
    EXPECT_FALSE(kvlCanAddChild(new TkvlMemoView(page)));
    EXPECT_FALSE(kvlCanAddChild(nullptr));
}

TEST_F(BandCommands, PageTabsMoveExceptTheCodeTabAndTheFirstPage)
{
    auto *second = new TkvlReportPage(&report);
    auto *third = new TkvlReportPage(&report);
    // Tabs: 0 code, 1 data, 2 page, 3 second, 4 third.
    const struct {
        int From, To;
    } refused[] = {{1, 3}, {3, 1}, {0, 2}, {2, 0}, {2, 2}, {2, 5}};
    // Each refused move involves the code tab or the data page, stays in place or goes past the
    // last tab, 4.
    for (const auto &c : refused)
        EXPECT_FALSE(kvlMovePageTab(&report, c.From, c.To)) << c.From << "->" << c.To;
    // The refusals leave the order unchanged.
    EXPECT_EQ(report.Objects(), (std::vector<TkvlComponent *>{data, page, second, third}));
    // report.Objects() leaves out the code tab, so tab n is object n - 1: moving tab 4 to 2 puts
    // third before page.
    EXPECT_TRUE(kvlMovePageTab(&report, 4, 2));
    EXPECT_EQ(report.Objects(), (std::vector<TkvlComponent *>{data, third, page, second}));
}

TEST_F(BandCommands, TabTargetsFollowTheRestrictions)
{
    const struct {
        int Tab;
        bool Script, Datasets;
        int Target;
    } cases[] = {{0, true, true, 0},   {0, false, true, 1}, {0, false, false, 2}, {1, true, false, 2},
                 {1, true, true, 1},   {3, false, false, 3}, {4, true, true, -1}, {-1, true, true, -1}};
    // The second argument is the tab count; a forbidden code or data tab passes to the next
    // allowed one, e.g. tab 0 with the script forbidden and data sets allowed goes to 1, while a
    // tab at or past the count, or negative, gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(kvlTabTarget(c.Tab, 4, c.Script, c.Datasets), c.Target) << c.Tab;
    // Only the code tab and the data page, both forbidden: nothing to show.
    EXPECT_EQ(kvlTabTarget(0, 2, false, false), -1);
}

TEST_F(BandCommands, ADotMatrixCategoryListsOnlyCrossTabsAndDataComponents)
{
    TkvlObjectCollection objects;
    objects.RegisterCategory(QStringLiteral("Cat"), nullptr, QStringLiteral("hint"));
    objects.RegisterObject(TkvlMemoView::StaticClass(), nullptr, QStringLiteral("Cat"));
    objects.RegisterObject(TkvlCrossView::StaticClass(), nullptr, QStringLiteral("Cat"));
    objects.RegisterObject(TkvlUserDataSet::StaticClass(), nullptr, QStringLiteral("Cat"));
    objects.RegisterObject(TkvlReportTitle::StaticClass(), nullptr, QStringLiteral("Other"));
    EXPECT_EQ(kvlCategoryEntries(objects, QStringLiteral("Cat"), false), (std::vector<int>{1, 2, 3}));
    // With the third argument true the memo at position 1 is dropped, leaving the cross view and
    // the data set.
    EXPECT_EQ(kvlCategoryEntries(objects, QStringLiteral("Cat"), true), (std::vector<int>{2, 3}));
    // An unknown category gives an empty list.
    EXPECT_TRUE(kvlCategoryEntries(objects, QStringLiteral("None"), false).empty());
}

TEST_F(BandCommands, FreeingAPrintedPageFreesItsSubreport)
{
    auto *sub = new TkvlSubreport(page);
    auto *printed = new TkvlReportPage(&report);
    sub->SetPage(printed);
    // subRef lets the test see sub being freed: its get() is expected to return null afterwards.
    rtl::ComponentRef<TkvlSubreport> subRef(sub);
    // Freeing the page that sub prints also frees sub, which sits on Page1; the report keeps only
    // the data page and Page1.
    kvlFreePage(printed);
    EXPECT_EQ(subRef.get(), nullptr);
    EXPECT_EQ(report.Objects(), (std::vector<TkvlComponent *>{data, page}));
}
