// The workspace's drawing as pixels and recorded calls: grids, handles, columns, corner marks; and
// painting leaves the report as it was.
#include "tests/designerworkspace/wsfixture.h"
#include "tests/testsupport.h"

#include "platform/gfx/paintercanvas.h"
#include "platform/gfx/recordingcanvas.h"
#include "platform/rtl/stream.h"
#include "report/appearance/frame.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using wstest::Workspace;
using gfx::DrawRecord;

// Returns the Line records drawn with raster op rop, in drawing order. Handles use Xor, while
// frames and marks use Copy.
std::vector<const DrawRecord *> lines(const gfx::RecordingCanvas &c, gfx::RasterOp rop)
{
    std::vector<const DrawRecord *> out;
    for (const DrawRecord &r : c.records())
        if (r.kind == DrawRecord::Line && r.state.rop == rop)
            out.push_back(&r);
    return out;
}

TEST(WorkspaceDrawing, CentimetreGridLinesEveryFiveMillimetresEveryCentimetreDarker)
{
    Workspace w;
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        // 96 dpi on both axes, so 1 mm is 3.77953 pixels at scale 1.
        gfx::PainterCanvas c(&img, 96, 96);
        w.ws.DrawBackground(&c, 200, 100);
    }
    const QRgb dark = qRgb(0xE8, 0xE8, 0xE8), light = qRgb(0xF8, 0xF8, 0xF8), white = qRgb(0xFF, 0xFF, 0xFF);
    // 5 mm = 18.8977 pixels at scale 1; lines at Round(k * 3.77953) for k = 0, 5, 10, ...
    const std::vector<std::pair<int, QRgb>> expected = {
        {0, dark}, {19, light}, {38, dark}, {57, light}, {76, dark}, {94, light},
        {113, dark}, {132, light}, {151, dark}, {170, light}, {189, dark}};
    // Row 50 crosses every vertical line. Its non-white pixels give each line's x and colour,
    // alternating dark at every centimetre and light halfway.
    std::vector<std::pair<int, QRgb>> vertical;
    for (int x = 0; x < 200; ++x)
        if (img.pixel(x, 50) != white)  // row 50 holds no horizontal line
            vertical.push_back({x, img.pixel(x, 50)});
    EXPECT_EQ(vertical, expected);
    // Where two lines cross, the one of the later step is on top.
    EXPECT_EQ(img.pixel(57, 38), light);  // vertical of step 15 over horizontal of step 10
    EXPECT_EQ(img.pixel(38, 57), light);  // horizontal of step 15 over vertical of step 10
    EXPECT_EQ(img.pixel(19, 38), dark);
    // Pixel (99, 99) lies on no line, so it shows the white background.
    EXPECT_EQ(img.pixel(99, 99), white);
}

TEST(WorkspaceDrawing, GridFollowsEachChangeOfColourZoomSizeAndKind)
{
    // One workspace repainted after each change: what a paint keeps for the next must not show.
    struct Probe {
        int x, y;
        QRgb rgb;
    };
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF), grey = qRgb(0x80, 0x80, 0x80);
    const QRgb mint = qRgb(0xCC, 0xFF, 0xCC);  // 0xCCFFCC blue-green-red
    const struct {
        const char *change;
        std::function<void(TkvlWorkspace &)> apply;
        int width, height;
        std::vector<Probe> probes;
    } steps[] = {
        {"centimetres", [](TkvlWorkspace &) {}, 200, 100,
         {{50, 50, white}, {19, 50, qRgb(0xF8, 0xF8, 0xF8)}, {38, 50, qRgb(0xE8, 0xE8, 0xE8)}}},
        {"colour", [](TkvlWorkspace &ws) { ws.FColor = 0xCCFFCC; }, 200, 100,
         {{50, 50, mint}, {19, 50, qRgb(0xF8, 0xF8, 0xF8)}}},
        {"lighter grid", [](TkvlWorkspace &ws) { ws.FGridLCD = true; }, 200, 100,
         {{38, 50, qRgb(0xE2, 0xE2, 0xE2)}, {19, 50, qRgb(0xF2, 0xF2, 0xF2)}, {50, 50, mint}}},
        // 5 mm at zoom 2: Round(37.795) = 38, Round(75.59) = 76, Round(113.39) = 113
        {"zoom", [](TkvlWorkspace &ws) { ws.SetScale(2); }, 200, 100,
         {{19, 50, mint}, {38, 50, qRgb(0xF2, 0xF2, 0xF2)}, {76, 50, qRgb(0xE2, 0xE2, 0xE2)}, {50, 38, qRgb(0xF2, 0xF2, 0xF2)}}},
        {"size", [](TkvlWorkspace &) {}, 300, 150,
         {{250, 149, mint}, {265, 120, qRgb(0xF2, 0xF2, 0xF2)}, {250, 113, qRgb(0xF2, 0xF2, 0xF2)}, {299, 149, mint}}},
        // tenths of an inch: 9.6 pixels, every inch darker
        {"inches", [](TkvlWorkspace &ws) { ws.SetScale(1); ws.SetGridType(gt1in); }, 300, 150,
         {{10, 50, qRgb(0xF2, 0xF2, 0xF2)}, {96, 50, qRgb(0xE2, 0xE2, 0xE2)}, {50, 52, mint}, {50, 48, qRgb(0xF2, 0xF2, 0xF2)}}},
        {"dots", [](TkvlWorkspace &ws) { ws.SetGridType(gt1pt); ws.FGridX = ws.FGridY = 10; }, 300, 150,
         {{10, 20, grey}, {15, 20, mint}, {10, 25, mint}}},
        {"closer dots", [](TkvlWorkspace &ws) { ws.FGridX = 5; }, 300, 150,
         {{15, 20, grey}, {15, 25, mint}}},
        {"dialog dots", [](TkvlWorkspace &ws) { ws.SetGridType(gtDialog); }, 300, 150,
         {{15, 20, qRgb(0, 0, 0)}, {16, 20, mint}}},
    };
    // One workspace takes the steps in turn, so each change adds to the earlier ones. The mint
    // colour set in step two stays, and the lighter grid turns E8 into E2 and F8 into F2 from then
    // on.
    Workspace w;
    for (const auto &s : steps) {
        s.apply(w.ws);
        QImage img(s.width, s.height, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            gfx::PainterCanvas c(&img, 96, 96);
            w.ws.DrawBackground(&c, s.width, s.height);
        }
        for (const Probe &p : s.probes)
            EXPECT_EQ(img.pixel(p.x, p.y), p.rgb) << s.change << " at " << p.x << "," << p.y;
    }
}

TEST(WorkspaceDrawing, DotGridOnlyWhenItsScaledStepExceedsTwoPixels)
{
    const struct {
        double scale, step;
        size_t rows;  // one row picture per grid row below the height
    } cases[] = {{0.5, 4, 0}, {1, 4, 25}, {0.5, 8, 25}, {1, 0, 0}};
    for (const auto &c : cases) {
        Workspace w;
        w.ws.SetGridType(gt1pt);
        w.ws.FGridX = w.ws.FGridY = c.step;
        w.ws.SetScale(c.scale);
        gfx::RecordingCanvas canvas;
        w.ws.DrawBackground(&canvas, 100, 100);
        size_t rows = 0;
        for (const DrawRecord &r : canvas.records())
            rows += r.kind == DrawRecord::Image;
        EXPECT_EQ(rows, c.rows) << c.scale << " " << c.step;
    }
}

TEST(WorkspaceDrawing, HandlesAreInvertedSquaresOfThreeFiveOrSevenPixels)
{
    const struct {
        double scale;
        int size;
    } cases[] = {{0.5, 3}, {1, 5}, {2, 7}};
    for (const auto &c : cases) {
        Workspace w;
        auto *m = w.memo(w.page, "Memo1", 100, 100, 60, 20);
        auto *n = w.memo(w.page, "Memo2", 300, 200, 60, 20);
        w.load();
        w.ws.SetScale(c.scale);
        w.select({m});
        gfx::RecordingCanvas one;
        w.ws.DrawSqares(&one);
        const auto xored = lines(one, gfx::RasterOp::Xor);
        ASSERT_EQ(xored.size(), size_t(8 * c.size)) << c.scale;  // corners and edge middles
        for (const DrawRecord *r : xored) {
            // Each handle is drawn as size horizontal lines of length size, so scale 1 gives 8 × 5
            // = 40 lines.
            EXPECT_EQ(r->points[1].x() - r->points[0].x(), c.size);
            EXPECT_EQ(r->state.pen.color, clWhite);
        }
        // The first handle is centred on the scaled top-left corner.
        const int cx = int(std::nearbyint(100 * c.scale)), half = c.size / 2;
        EXPECT_EQ(xored.front()->points[0], QPoint(cx - half, cx - half));

        w.select({m, n});
        gfx::RecordingCanvas two;
        w.ws.DrawSqares(&two);
        const auto both = lines(two, gfx::RasterOp::Xor);
        ASSERT_EQ(both.size(), size_t(8 * c.size));  // four corners each
        int grip = 0;
        for (const DrawRecord *r : both)
            grip += r->state.pen.color == 0x808000;
        EXPECT_EQ(grip, c.size);  // the bottom-right handle of the right-bottom object
    }
}

TEST(WorkspaceDrawing, ColumnsOfADataBandAreDottedRectangles)
{
    Workspace w;
    auto *band = w.band<TkvlMasterData>("MasterData1", 100, 40);
    // Two columns 100 wide with a 20 gap put the second dotted rectangle at 100 + 20 = 120.
    band->Columns = 2;
    band->ColumnWidth = 100;
    band->ColumnGap = 20;
    w.load();
    gfx::RecordingCanvas c;
    w.ws.DrawObject(&c, band);
    std::vector<QRect> dotted;
    for (const DrawRecord &r : c.records())
        if (r.kind == DrawRecord::Rectangle && r.state.pen.style == psDot)
            dotted.push_back(r.rect);
    ASSERT_EQ(dotted.size(), 2u);
    EXPECT_EQ(dotted[0].left(), 0);
    EXPECT_EQ(dotted[1].left(), 120);
    EXPECT_EQ(dotted[1].top(), 100);
}

// A caption drawn once is reused while its band and the zoom are unchanged: a renamed band, a data
// band given a row count, a narrower band or another zoom paints as a fresh workspace paints it.
TEST(WorkspaceDrawing, BandCaptionsFollowTheirBand)
{
    auto paint = [](Workspace &w) {
        QImage img(720, 160, QImage::Format_RGB32);
        gfx::PainterCanvas c(&img, 96, 96);
        w.ws.Paint(&c, img.width(), img.height());
        // flush pushes any pending drawing into img before it is returned.
        c.flush();
        return img;
    };
    const struct {
        const char *name;
        std::function<void(TkvlWorkspace &, TkvlMasterData *)> change;
    } cases[] = {
        {"renamed", [](TkvlWorkspace &, TkvlMasterData *b) { b->SetName(QStringLiteral("Elenco")); }},
        {"row count", [](TkvlWorkspace &, TkvlMasterData *b) { b->SetRowCount(7); }},
        {"narrower", [](TkvlWorkspace &, TkvlMasterData *b) { b->SetWidth(500); }},
        {"zoomed", [](TkvlWorkspace &ws, TkvlMasterData *) { ws.SetScale(1.25); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Workspace shown;
        auto *band = shown.band<TkvlMasterData>("MasterData1", 40, 60);
        shown.load();
        // Painting first fills the workspace's kept caption, so the repaint after the change must
        // differ from it. It must also equal a fresh workspace built with the change already made.
        const QImage before = paint(shown);
        c.change(shown.ws, band);
        const QImage after = paint(shown);
        Workspace fresh;
        // fresh gets the change before load, so it has no earlier caption to reuse.
        c.change(fresh.ws, fresh.band<TkvlMasterData>("MasterData1", 40, 60));
        fresh.load();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, paint(fresh));
    }
}

TEST(WorkspaceDrawing, CornerMarksOnlyWithoutAFullFrame)
{
    const struct {
        TkvlFrameTyp frame;
        bool edges;
        int marks;
    } cases[] = {{0, true, 8}, {kvlFrameBit(ftLeft), true, 8}, {kvlFrameAll, true, 0}, {0, false, 0}};
    for (const auto &c : cases) {
        Workspace w;
        auto *m = w.memo(w.page, "Memo1", 100, 100, 60, 20);
        m->Frame()->SetTyp(c.frame);
        w.ws.FShowEdges = c.edges;
        gfx::RecordingCanvas with, without;
        w.ws.DrawObject(&with, m);
        m->Draw(&without, 1, 1, 0, 0);
        EXPECT_EQ(int(lines(with, gfx::RasterOp::Copy).size() - lines(without, gfx::RasterOp::Copy).size()),
                  c.marks)
            << c.frame << c.edges;
    }
}

// Painting reads the report: the template saves to the same bytes before and after.
TEST(WorkspaceDrawing, PaintingLeavesTheTemplateUnchanged)
{
    Workspace w;
    // A real template from the source tree, so painting covers many kinds of object.
    ASSERT_TRUE(w.report->LoadFromFile(QString::fromUtf8(LIRRA_SOURCE_ROOT "/data/LirraCal_Report/Elenco eventi.kv3")));
    auto *page = rtl_cast<TkvlReportPage>(w.report->FindObject(u"Page1"));
    ASSERT_NE(page, nullptr);
    w.ws.SetPage(page);
    w.lists.Load(page);
    w.ws.SetPageDimensions(794, 1123, TkvlMargins{38, 38, 38, 38});
    w.ws.PrepareDraw();
    // Saves the whole report to memory. The bytes before and after painting at two zooms, with two
    // objects selected, must match.
    auto bytes = [&] {
        TMemoryStream s;
        w.report->SaveToStream(s);
        return s.Bytes();
    };
    const QByteArray before = bytes();
    w.select({page->FindObject(u"MTitolo"), page->FindObject(u"MemoTitolo")});
    for (double scale : {1.0, 2.0}) {
        w.ws.SetScale(scale);
        gfx::RecordingCanvas c;
        w.ws.Paint(&c, 800, 600);
        // More than 50 records shows that the page was really drawn, so the byte comparison tests
        // a real paint.
        EXPECT_GT(c.records().size(), 50u);
    }
    EXPECT_EQ(bytes(), before);
}

} // namespace
