// The formatting table, snapping, the alignment palette and spacing on small object trees.
#include "designer/core/alignment.h"
#include "designer/core/formatting.h"
#include "designer/core/sampleformat.h"
#include "report/appearance/fill.h"
#include "report/core/kvlobjects.h"
#include "report/document/kvlreportunit.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/styles/kvlstyles.h"
#include "report/views/kvlpicture.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// About 3.78; the snapping test passes it as both grid steps, and its case comments divide by this
// figure.
constexpr double mm = 96 / 25.4;  // pixels in one millimetre

// Members are initialised in declaration order, so the report unit is set up before the report is
// built, and the report exists before the page is created on it. Each test or loop case makes its
// own Page, so nothing carries over between cases.
struct Page {
    // The comma expression calls kvlInitReportUnit for its effect and stores true, which puts that
    // call ahead of the other member initialisers.
    bool initialized = (kvlInitReportUnit(), true);
    std::unique_ptr<TkvlReport> report = std::make_unique<TkvlReport>(nullptr);
    TkvlReportPage *page = new TkvlReportPage(report.get());

    // Bands run 700 pixels wide from the page's left edge, which is the width the centring test
    // divides: (700 - 100) / 2 = 300.
    TkvlMasterData *band(double top, double height)
    {
        auto *b = new TkvlMasterData(page);
        b->SetBounds(0, top, 700, height);
        return b;
    }
    // Bounds are relative to the parent: an object at top 5 in a band at top 100 has an absolute
    // top of 105, which the alignment tests rely on.
    template <class T = TkvlMemoView> T *object(TkvlComponent *parent, double left, double top, double w, double h)
    {
        auto *o = new T(parent);
        o->SetBounds(left, top, w, h);
        return o;
    }
};

} // namespace

// ---- formatting ---------------------------------------------------------------------------------

TEST(FormattingTable, BoldReachesMemoAndPictureAndClearsOnlyTheMemosStyle)
{
    Page p;
    TkvlStyleItem *style = p.report->Styles().Add();
    style->SetName(QStringLiteral("Titolo"));
    auto *memo = p.object(p.page, 0, 0, 100, 20);
    memo->SetStyle(QStringLiteral("Titolo"));
    auto *picture = p.object<TkvlPictureView>(p.page, 0, 40, 50, 50);
    const std::vector<TkvlComponent *> sel{memo, picture};
    TSampleFormat sample;
    TkvlFormatAction a;
    a.Tag = tgBold;
    a.Down = true;
    // Changed is 2 because both objects took bold. StyleCleared and the empty Style() below show
    // that the memo's named style is dropped, and passing &sample lets the call copy the formatted
    // memo into it.
    const TkvlFormatResult r = kvlApplyFormat(sel, a, &sample);
    EXPECT_EQ(r.Changed, 2);
    EXPECT_TRUE(r.StyleCleared);
    EXPECT_TRUE(memo->Font()->HasStyle(fsBold));
    EXPECT_TRUE(picture->Font()->HasStyle(fsBold));
    EXPECT_EQ(memo->Style(), QString());
    EXPECT_TRUE(sample.Memo()->Font()->HasStyle(fsBold)) << "the formatted memo becomes the sample";

    // Down false on the same tag takes bold off again; this time the sample argument is left out.
    a.Down = false;
    kvlApplyFormat(sel, a);
    EXPECT_FALSE(memo->Font()->HasStyle(fsBold));
    EXPECT_FALSE(picture->Font()->HasStyle(fsBold));
}

TEST(FormattingTable, RestrictedObjectsAreSkippedAndCountNothing)
{
    Page p;
    auto *free = p.object(p.page, 0, 0, 100, 20);
    auto *locked = p.object(p.page, 0, 40, 100, 20);
    // With rfDontModify, kvlApplyFormat skips the object: its colour and its style stay, and it
    // adds nothing to Changed.
    locked->SetRestrictions(kvlBit(rfDontModify));
    locked->SetStyle(QStringLiteral("Fisso"));
    const std::vector<TkvlComponent *> both{free, locked}, lockedOnly{locked};
    TkvlFormatAction a;
    a.Tag = tgFontColor;
    a.Color = 0x0000FF;
    EXPECT_EQ(kvlApplyFormat(both, a).Changed, 1);
    EXPECT_EQ(free->Font()->Color(), 0x0000FF);
    EXPECT_NE(locked->Font()->Color(), 0x0000FF);
    EXPECT_EQ(locked->Style(), QStringLiteral("Fisso"));
    EXPECT_EQ(kvlApplyFormat(lockedOnly, a).Changed, 0) << "nothing changed: no undo step";
}

TEST(FormattingTable, ABadNumberRaisesBeforeAnyObjectChanged)
{
    struct Case {
        TkvlFormatTag tag;
        const char *text;
    };
    // "12,5" is refused as a font size, although the next test accepts "2,5" as a frame width; the
    // two words are refused for both tags.
    for (const Case c : {Case{tgFontSize, "12,5"}, Case{tgFontSize, "dodici"}, Case{tgFrameWidth, "largo"}}) {
        Page p;
        auto *memo = p.object(p.page, 0, 0, 100, 20);
        memo->SetStyle(QStringLiteral("Fisso"));
        // Size and style are recorded so the checks after the throw can show that nothing was
        // touched, not even the style that a successful format clears.
        const int size = memo->Font()->Size();
        const std::vector<TkvlComponent *> sel{memo};
        TkvlFormatAction a;
        a.Tag = c.tag;
        a.Text = QString::fromUtf8(c.text);
        EXPECT_ANY_THROW(kvlApplyFormat(sel, a)) << c.text;
        EXPECT_EQ(memo->Font()->Size(), size) << c.text;
        EXPECT_EQ(memo->Style(), QStringLiteral("Fisso")) << c.text;
    }
}

TEST(FormattingTable, FrameAndFillActionsReachViewsAndTheReportPage)
{
    Page p;
    auto *memo = p.object(p.page, 0, 0, 100, 20);
    memo->SetFillType(ftGradient);
    // The report page is selected next to the memo, so frame and fill actions reach it too.
    const std::vector<TkvlComponent *> sel{memo, p.page};
    TkvlFormatAction a;
    a.Tag = tgFrameLeft;
    a.Down = true;
    kvlApplyFormat(sel, a);
    a.Tag = tgFrameTop;
    kvlApplyFormat(sel, a);
    // Frame actions toggle single sides: left and then top leaves both bits set, and clearing left
    // below keeps only top.
    EXPECT_EQ(memo->Frame()->Typ(), kvlFrameBit(ftLeft) | kvlFrameBit(ftTop));
    EXPECT_EQ(p.page->Frame()->Typ(), kvlFrameBit(ftLeft) | kvlFrameBit(ftTop));
    a.Tag = tgFrameLeft;
    a.Down = false;
    kvlApplyFormat(sel, a);
    EXPECT_EQ(memo->Frame()->Typ(), kvlFrameBit(ftTop));

    a.Tag = tgFrameWidth;
    a.Text = QStringLiteral("2,5");  // either separator
    kvlApplyFormat(sel, a);
    EXPECT_DOUBLE_EQ(memo->Frame()->Width(), 2.5);

    a.Tag = tgFillColor;
    a.Color = 0x00FF00;
    kvlApplyFormat(sel, a);
    // The memo started with a gradient fill; a fill colour switches it to a plain brush, while the
    // page just takes the colour.
    EXPECT_EQ(memo->FillType(), ftBrush) << "a gradient gives way to a plain colour";
    EXPECT_EQ(memo->Color(), 0x00FF00);
    EXPECT_EQ(p.page->Color(), 0x00FF00);
}

// ---- snapping -----------------------------------------------------------------------------------

TEST(SnapToGrid, PositionsAndSizesLandOnTheGridAndNothingShrinksToZero)
{
    struct Case {
        double left, top, width, height;
        double eLeft, eTop, eWidth, eHeight;  // in grid steps
    };
    const Case cases[] = {
        {0.1, 0.1, 0.1, 0.1, 0, 0, 1, 1},           // a 0.1-pixel object gets one step
        {10, 20, 30, 5, 3, 5, 8, 1},                // 10/3.78 = 2.65, 20/3.78 = 5.29, 30/3.78 = 7.94
        {-5, 0, 100, 1.8, -1, 0, 26, 1},            // 1.8/3.78 = 0.48 rounds to nothing: one step
    };
    // Positions round to the nearest step: 10 / 3.78 = 2.65 gives 3, and -5 / 3.78 = -1.32 gives
    // -1. Sizes round the same way, so 100 / 3.78 = 26.46 gives 26, but a size that would round to
    // 0 is kept at one step.
    for (const Case &c : cases) {
        Page p;
        auto *m = p.object(p.page, c.left, c.top, c.width, c.height);
        kvlSnapToGrid(m, mm, mm);
        EXPECT_NEAR(m->Left(), c.eLeft * mm, 1e-9) << c.left;
        EXPECT_NEAR(m->Top(), c.eTop * mm, 1e-9) << c.top;
        EXPECT_NEAR(m->Width(), c.eWidth * mm, 1e-9) << c.width;
        EXPECT_NEAR(m->Height(), c.eHeight * mm, 1e-9) << c.height;
    }
}

// ---- alignment palette --------------------------------------------------------------------------

TEST(AlignmentPalette, TopsMeetOnThePageAcrossBandsAndCentresStayInTheirOwnParents)
{
    Page p;
    auto *a = p.band(100, 40);
    auto *b = p.band(200, 60);
    auto *r = p.object(a, 10, 5, 100, 20);   // absolute top 105
    auto *o = p.object(b, 50, 20, 100, 10);  // absolute top 220
    const std::vector<TkvlComponent *> sel{r, o};

    // The first selected object, r, is the reference. o's absolute top becomes 105, so its top
    // relative to band b, which starts at 200, is 105 - 200 = -95, above its own band.
    kvlAlignObjects(sel, acTops);
    EXPECT_DOUBLE_EQ(o->GetAbsTop(), 105);
    EXPECT_DOUBLE_EQ(o->Top(), -95);

    kvlAlignObjects(sel, acBottoms);  // absolute bottom 125: top 115
    EXPECT_DOUBLE_EQ(o->GetAbsTop(), 115);

    kvlAlignObjects(sel, acVertCenters);  // centre 15 within each parent
    // r's centre lies at 5 + 20 / 2 = 15 in band a. o is 10 high, so it gets top 15 - 5 = 10 in
    // band b, which is absolute 200 + 10 = 210.
    EXPECT_DOUBLE_EQ(o->Top(), 10);
    EXPECT_DOUBLE_EQ(o->GetAbsTop(), 210);
}

TEST(AlignmentPalette, EachCommandFollowsTheFirstSelectedAndRespectsRestrictions)
{
    struct Case {
        TkvlAlignCommand cmd;
        double left, top, width, height;  // of the follower afterwards
        TkvlRestriction blocks;
    };
    // Reference: Left 10, Top 20, 100 x 40; follower: Left 50, Top 70, 30 x 10.
    const Case cases[] = {
        {acLefts, 10, 70, 30, 10, rfDontMove},
        {acRights, 80, 70, 30, 10, rfDontMove},
        {acHorzCenters, 45, 70, 30, 10, rfDontMove},
        {acVertCenters, 50, 35, 30, 10, rfDontMove},
        {acSameWidth, 50, 70, 100, 10, rfDontSize},
        {acSameHeight, 50, 70, 30, 40, rfDontSize},
    };
    // The reference is 10, 20, 100 x 40 and the follower is 30 x 10. Rights give 10 + 100 - 30 =
    // 80, horizontal centres 10 + 50 - 15 = 45, and vertical centres 20 + 20 - 5 = 35; the size
    // commands copy 100 or 40. Each case runs once free and once with the restriction that blocks
    // it.
    for (const Case &c : cases) {
        for (bool restricted : {false, true}) {
            Page p;
            auto *r = p.object(p.page, 10, 20, 100, 40);
            auto *o = p.object(p.page, 50, 70, 30, 10);
            if (restricted)
                o->SetRestrictions(kvlBit(c.blocks));
            const std::vector<TkvlComponent *> sel{r, o};
            kvlAlignObjects(sel, c.cmd);
            // With the blocking restriction the follower keeps exactly 50, 70, 30 x 10.
            const std::array<double, 4> want = restricted ? std::array<double, 4>{50, 70, 30, 10}
                                                          : std::array<double, 4>{c.left, c.top, c.width, c.height};
            EXPECT_DOUBLE_EQ(o->Left(), want[0]) << int(c.cmd) << restricted;
            EXPECT_DOUBLE_EQ(o->Top(), want[1]) << int(c.cmd) << restricted;
            EXPECT_DOUBLE_EQ(o->Width(), want[2]) << int(c.cmd) << restricted;
            EXPECT_DOUBLE_EQ(o->Height(), want[3]) << int(c.cmd) << restricted;
            EXPECT_DOUBLE_EQ(r->Left(), 10) << "the reference stays";
        }
    }
}

TEST(AlignmentPalette, CentringUsesTheParentBandOrTheGivenArea)
{
    Page p;
    auto *band = p.band(100, 60);
    auto *inBand = p.object(band, 0, 0, 100, 20);
    auto *onPage = p.object(p.page, 0, 0, 100, 20);
    const std::vector<TkvlComponent *> sel{inBand, onPage};
    // The two calls, one with true and one with false, centre both axes between them. The memo in
    // the band is centred in its band of 700 x 60, and the 500 x 300 area is used only for the
    // object placed directly on the page: (300 - 20) / 2 = 140.
    kvlCenterObjects(sel, true, 500, 300);
    kvlCenterObjects(sel, false, 500, 300);
    EXPECT_DOUBLE_EQ(inBand->Left(), 300);  // (700 - 100) / 2
    EXPECT_DOUBLE_EQ(inBand->Top(), 20);    // (60 - 20) / 2
    EXPECT_DOUBLE_EQ(onPage->Left(), 200);  // (500 - 100) / 2
    EXPECT_DOUBLE_EQ(onPage->Top(), 140);
}

// ---- spacing ------------------------------------------------------------------------------------

TEST(Spacing, OrdersByNumericPositionWithTiesInSelectionOrder)
{
    struct Case {
        std::vector<double> lefts;     // in selection order
        std::vector<double> expected;  // afterwards, same order
    };
    const Case cases[] = {
        {{10, 10, 70}, {10, 40, 70}},             // the second of the tie is the middle one
        {{-20, -5, 30}, {-20, 5, 30}},            // negatives in numeric order
        {{9999, 10000, 10100}, {9999, 10049.5, 10100}},  // five digits after four
        {{70, 10, 40, 0}, {70, 23.333333333333332, 46.666666666666664, 0}},
    };
    // The first and last by position keep their places, and the others step evenly between them.
    // {70, 10, 40, 0} sorts to 0, 10, 40, 70, so the step is 70 / 3 = 23.33 and the second and
    // third selected get 23.33 and 46.67. Ties keep selection order, and 9999 sorts before 10000
    // by value, which gives the midpoint 10049.5.
    for (const Case &c : cases) {
        for (bool horizontal : {true, false}) {
            Page p;
            std::vector<TkvlComponent *> sel;
            for (double v : c.lefts)
                sel.push_back(horizontal ? p.object(p.page, v, 0, 10, 10) : p.object(p.page, 0, v, 10, 10));
            kvlSpaceObjects(sel, horizontal);
            for (size_t i = 0; i < sel.size(); ++i)
                EXPECT_NEAR(horizontal ? sel[i]->Left() : sel[i]->Top(), c.expected[i], 1e-9)
                    << "case " << c.lefts[0] << " object " << i << (horizontal ? " left" : " top");
        }
    }
}

TEST(Spacing, ARestrictedMiddleStaysAndTheNextStepsFromIt)
{
    Page p;
    auto *a = p.object(p.page, 0, 0, 10, 10);
    auto *b = p.object(p.page, 5, 0, 10, 10);
    auto *c = p.object(p.page, 20, 0, 10, 10);
    auto *d = p.object(p.page, 90, 0, 10, 10);
    // The step comes from the outer objects: (90 - 0) / 3 = 30. b may not move and keeps 5, and c
    // is placed one step after b's actual left, 5 + 30 = 35, rather than at 60.
    b->SetRestrictions(kvlBit(rfDontMove));
    const std::vector<TkvlComponent *> sel{a, b, c, d};
    kvlSpaceObjects(sel, true);
    EXPECT_DOUBLE_EQ(b->Left(), 5);
    EXPECT_DOUBLE_EQ(c->Left(), 35);  // 5 + 30
    EXPECT_DOUBLE_EQ(d->Left(), 90);
}
