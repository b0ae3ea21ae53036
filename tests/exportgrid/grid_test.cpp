/*
 * Tests how TkvlIEMatrix turns report views into an export grid. Each view passed to AddObject
 * becomes one or more numbered objects that share styles, AddPage closes a page at the content
 * added so far, and Prepare builds the column and row positions plus the cell map that GetCell,
 * GetStyle and GetObjectPos then read. The Grid fixture makes views through its helpers and keeps
 * ownership of them, so the matrix only refers to them and the same view can be added again after
 * Clear. Tests that need a fresh matrix per case build a local one instead of reusing m.
 */
#include "export/grid/iematrix.h"
#include "tests/exportgrid/gridfixture.h"

#include "platform/gfx/graphic.h"
#include "report/views/kvlline.h"
#include "report/views/kvlshape.h"

#include <gtest/gtest.h>

namespace {

struct Grid : ::testing::Test {
    // Runs in every fixture constructor, so the registration happens before any test body creates
    // a view.
    Grid() { registerGridTestClassesOnce(); }
    TkvlIEMatrix m{false, QString()};
    // Owns every view made by Memo and View. Being declared after m, it is destroyed before the
    // matrix.
    std::vector<std::unique_ptr<TkvlView>> views;

    TkvlMemoView *Memo(double L, double T, double W, double H, const QString &Text = QString())
    {
        // Made without a parent, so the views vector is its only owner.
        auto *v = NewMemo(nullptr, L, T, W, H, Text);
        views.emplace_back(v);
        return v;
    }
    template <class V> V *View(double L, double T, double W, double H)
    {
        auto *v = new V(nullptr);
        // Bounds are set after construction exactly as given, including the negative widths and
        // heights the line cases pass in.
        v->SetBounds(L, T, W, H);
        views.emplace_back(v);
        return v;
    }
    // Ids follow the order in which AddObject produced objects; one view may yield several, as
    // rectangles and drop shadows do.
    TkvlIEMObject *Obj(int i) { return m.GetObjectById(i); }
    // Column boundaries read through XPosCount and GetXPosById; they exist only after Prepare has
    // run.
    std::vector<double> XPos() const
    {
        std::vector<double> r;
        for (int i = 0; i < m.XPosCount(); ++i)
            r.push_back(m.GetXPosById(i));
        return r;
    }
    // Row boundaries, read the same way as XPos.
    std::vector<double> YPos() const
    {
        std::vector<double> r;
        for (int i = 0; i < m.YPosCount(); ++i)
            r.push_back(m.GetYPosById(i));
        return r;
    }
};

// Turns on all four frame sides with one width and colour, the setup the frame tests share.
void SetAllSides(TkvlView *v, double Width, TColor Color)
{
    v->Frame()->SetTyp(kvlFrameAll);
    v->Frame()->SetWidth(Width);
    v->Frame()->SetColor(Color);
}

} // namespace

TEST_F(Grid, StylesAreSharedUnlessACountedFieldDiffers)
{
    TkvlMemoView *a = Memo(0, 0, 50, 20, QStringLiteral("a"));
    TkvlMemoView *b = Memo(0, 20, 50, 20, QStringLiteral("b"));
    a->DisplayFormat()->ThousandSeparator = QStringLiteral(".");
    b->DisplayFormat()->ThousandSeparator = QStringLiteral("'");
    TkvlMemoView *c = Memo(0, 40, 50, 20, QStringLiteral("c"));
    c->DisplayFormat()->DecimalSeparator = QStringLiteral(",");
    TkvlMemoView *d = Memo(0, 60, 50, 20, QStringLiteral("d"));
    d->Font()->SetSize(11);
    // Added in the order a, b, c, d, so object ids 0 to 3 follow that order.
    for (auto *v : {a, b, c, d})
        m.AddObject(v);
    EXPECT_EQ(Obj(0)->StyleIndex, Obj(1)->StyleIndex);  // the thousands separator alone
    // A different decimal separator, unlike a different thousands separator, gives c its own
    // style.
    EXPECT_NE(Obj(2)->StyleIndex, Obj(0)->StyleIndex);
    EXPECT_NE(Obj(3)->StyleIndex, Obj(0)->StyleIndex);
    // Three styles: one shared by a and b, one for c and one for d with its font size 11.
    EXPECT_EQ(m.StylesCount(), 3);
}

TEST_F(Grid, StylesOfMemosAndLinesInTurnKeepNothingOfEachOther)
{
    // The styles are built one after another in the same place: a memo of a bold font with
    // number format, gaps and a rotation, then a line, then the same memo again and a line again.
    auto memo = [&](double T) {
        TkvlMemoView *v = Memo(0, T, 50, 20, QStringLiteral("1"));
        v->Font()->SetStyle(FontStyleBit(fsBold));
        v->DisplayFormat()->Kind = fkNumeric;
        v->DisplayFormat()->FormatStr = QStringLiteral("%2.2f");
        v->GapX = 3;
        v->SetRotation(90);
        return v;
    };
    m.AddObject(memo(0));
    m.AddObject(View<TkvlLineView>(0, 30, 50, 0));
    m.AddObject(memo(40));
    m.AddObject(View<TkvlLineView>(0, 70, 50, 0));
    // Repeating a memo or a line finds the style made for the earlier one, so only two styles
    // exist.
    EXPECT_EQ(Obj(2)->StyleIndex, Obj(0)->StyleIndex);
    EXPECT_EQ(Obj(3)->StyleIndex, Obj(1)->StyleIndex);
    EXPECT_EQ(m.StylesCount(), 2);
    // The line's style must hold defaults, not the bold font, numeric kind, GapX 3 or rotation 90
    // of the memo built just before it.
    const TkvlIEMStyle *line = Obj(1)->Style;
    EXPECT_EQ(line->Font.Style(), 0);
    // The default kind is read from a freshly constructed style, so the test does not depend on
    // its value.
    EXPECT_EQ(line->DisplayFormat.Kind, TkvlIEMStyle().DisplayFormat.Kind);
    EXPECT_EQ(line->GapX, 0);
    EXPECT_EQ(line->Rotation, 0);
}

TEST_F(Grid, LinesBecomeFramedCellsOfAtLeastOnePixel)
{
    // Input bounds l, t, w, h, then the expected cell and the single frame side that draws the
    // line.
    struct Case {
        double l, t, w, h;
        double left, top, width, height;
        TkvlFrameTyp frame;
    };
    // Negative extents are normalised: l 110 with w -100 gives left 10 and width 100, and t 100
    // with h -80 gives top 20 and height 80. A zero extent becomes 1. Horizontal lines are drawn
    // by the top side; vertical lines and points are drawn by the left side.
    const Case cases[] = {
        {10, 20, 100, 0, 10, 20, 100, 1, kvlFrameBit(ftTop)},    // horizontal
        {10, 20, 0, 80, 10, 20, 1, 80, kvlFrameBit(ftLeft)},     // vertical
        {110, 20, -100, 0, 10, 20, 100, 1, kvlFrameBit(ftTop)},  // drawn right to left
        {10, 100, 0, -80, 10, 20, 1, 80, kvlFrameBit(ftLeft)},   // drawn upwards
        {10, 20, 0, 0, 10, 20, 1, 1, kvlFrameBit(ftLeft)},       // a point
    };
    for (const Case &c : cases) {
        // Clears before each case so that Obj(0) is the line just added and the count check sees
        // only that line.
        m.Clear();
        m.AddObject(View<TkvlLineView>(c.l, c.t, c.w, c.h));
        ASSERT_EQ(m.ObjectsCount(), 1);
        const TkvlIEMObject *o = Obj(0);
        EXPECT_EQ(o->Left, c.left) << c.l << "," << c.w << "," << c.h;
        EXPECT_EQ(o->Top, c.top) << c.t << "," << c.h;
        EXPECT_EQ(o->Width, c.width) << c.w;
        EXPECT_EQ(o->Height, c.height) << c.h;
        EXPECT_EQ(o->Style->FrameTyp, c.frame) << c.w << "," << c.h;
        // Lines are exported as text cells, not as pictures.
        EXPECT_TRUE(o->IsText);
    }
}

TEST_F(Grid, RectanglesAreReplacedByLinesOrOneFramedCell)
{
    auto *open = View<TkvlShapeView>(10, 10, 100, 50);
    // With colour clNone the rectangle is open and is split into its four edges.
    open->SetColor(clNone);
    m.AddObject(open);
    ASSERT_EQ(m.ObjectsCount(), 4);
    // Edges come in the order top, left, bottom, right, each one pixel thick: the bottom sits at
    // 10 + 50 = 60 and the right at 10 + 100 = 110.
    const double edges[4][4] = {{10, 10, 100, 1}, {10, 10, 1, 50}, {10, 60, 100, 1}, {110, 10, 1, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Obj(i)->Left, edges[i][0]) << i;
        EXPECT_EQ(Obj(i)->Top, edges[i][1]) << i;
        EXPECT_EQ(Obj(i)->Width, edges[i][2]) << i;
        EXPECT_EQ(Obj(i)->Height, edges[i][3]) << i;
        EXPECT_TRUE(Obj(i)->Memo.isEmpty());
    }

    m.Clear();
    auto *filled = View<TkvlShapeView>(10, 10, 100, 50);
    // A filled rectangle stays one cell: all sides framed, font size 1 and the fill colour, at its
    // full 100 by 50 size.
    filled->SetColor(0x00FFFF);
    m.AddObject(filled);
    ASSERT_EQ(m.ObjectsCount(), 1);
    const TkvlIEMObject *o = Obj(0);
    EXPECT_EQ(o->Style->FrameTyp, kvlFrameAll);
    EXPECT_EQ(o->Style->Font.Size(), 1);
    EXPECT_EQ(o->Style->Color, 0x00FFFF);
    EXPECT_EQ(o->Width, 100);
    EXPECT_EQ(o->Height, 50);
}

TEST_F(Grid, DropShadowAddsTwoStripsAndLeavesTheViewAsFound)
{
    TkvlMemoView *v = Memo(10, 20, 100, 50, QStringLiteral("x"));
    v->Frame()->SetDropShadow(true);
    v->Frame()->SetShadowWidth(4);
    v->Frame()->SetShadowColor(0x808080);
    m.AddObject(v);
    // The memo, plus one strip on the right and one at the bottom.
    ASSERT_EQ(m.ObjectsCount(), 3);
    // With shadow width 4 the memo shrinks to 96 by 46. The right strip starts at x 10 + 96 = 106,
    // y 20 + 4 = 24; the bottom strip starts at x 10 + 4 = 14, y 20 + 46 = 66.
    struct Box { double l, t, w, h; } const want[] = {{10, 20, 96, 46}, {106, 24, 4, 46}, {14, 66, 96, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Obj(i)->Left, want[i].l) << i;
        EXPECT_EQ(Obj(i)->Top, want[i].t) << i;
        EXPECT_EQ(Obj(i)->Width, want[i].w) << i;
        EXPECT_EQ(Obj(i)->Height, want[i].h) << i;
    }
    EXPECT_EQ(Obj(0)->Memo, QStringList{QStringLiteral("x")});
    EXPECT_EQ(Obj(1)->Style->Color, 0x808080);
    // As the test name requires, the view is left as found: its size and shadow flag are checked
    // after the matrix has used them.
    EXPECT_EQ(v->Width(), 100);
    EXPECT_EQ(v->Height(), 50);
    EXPECT_TRUE(v->Frame()->DropShadow());
}

TEST_F(Grid, NegativePositionsStartAtTheEdgeAndPagesStackWithTheirMargins)
{
    // A left edge of -5 is clamped to 0.
    m.AddObject(Memo(-5, 0, 50, 500));
    EXPECT_EQ(Obj(0)->Left, 0);
    // The memo ends at 500, so the first page breaks there and later objects shift down by it: the
    // next memo at 10 lands at 510.
    m.AddPage(poPortrait, 700, 1000, 20, 5, 10, 6, true, 0);
    m.AddObject(Memo(0, 10, 50, 20));
    EXPECT_EQ(Obj(1)->Top, 510);
    // The second page ends at 500 + 30 = 530. The fourth and sixth arguments come back as the left
    // and right margins. For the page whose last argument is 1 they are swapped and mirroring is
    // reported, while page 0 reports no mirroring despite the true flag.
    m.AddPage(poLandscape, 700, 1000, 20, 5, 10, 6, true, 1);
    EXPECT_EQ(m.GetPageBreak(0), 500);
    EXPECT_EQ(m.GetPageBreak(1), 530);
    EXPECT_EQ(m.GetPageLMargin(0), 20);
    EXPECT_EQ(m.GetPageRMargin(0), 10);
    EXPECT_FALSE(m.GetPageMirrorMargin(0));
    EXPECT_EQ(m.GetPageLMargin(1), 10);
    EXPECT_EQ(m.GetPageRMargin(1), 20);
    EXPECT_TRUE(m.GetPageMirrorMargin(1));
    EXPECT_EQ(m.GetPageOrientation(1), poLandscape);
    // Page indexes past the last page give 0 and nullptr rather than failing.
    EXPECT_EQ(m.GetPageBreak(2), 0);
    EXPECT_EQ(m.GetIEPages(2), nullptr);

    // A cleared grid starts from nothing: the next page ends where its own content does.
    m.Clear();
    m.AddObject(Memo(0, 10, 50, 20));
    m.AddPage(poPortrait, 700, 1000, 20, 5, 10, 6, false, 0);
    // After Clear the break is only the memo's own end at 30, and MaxWidth counts only its width
    // of 50.
    EXPECT_EQ(m.GetPageBreak(0), 30);
    EXPECT_EQ(m.MaxWidth(), 50);
}

TEST_F(Grid, NearPositionsMergeIntoTheHighestAndLongCellsSplit)
{
    struct Case {
        std::vector<double> lefts;  // memos of width 10 from each left edge
        std::vector<double> columns;
    };
    // With Inaccuracy 0.5, positions less than 0.5 apart merge into the higher one: 100.0 and
    // 100.4 give 100.4, and their right edges 110.0 and 110.4 give 110.4. At exactly 0.5 apart
    // nothing merges, so four columns remain. In the chain 100.0, 100.3, 100.6 the ends are 0.6
    // apart, yet all three collapse into 100.6.
    const Case cases[] = {
        {{100.0, 100.4}, {100.4, 110.4}},
        {{100.0, 100.5}, {100.0, 100.5, 110.0, 110.5}},
        {{100.0, 100.3, 100.6}, {100.6, 110.6}},  // a chain collapses into its highest
    };
    for (const Case &c : cases) {
        // A local matrix per case keeps the positions of earlier cases out.
        TkvlIEMatrix g(false, QString());
        g.Inaccuracy = 0.5;
        for (double l : c.lefts)
            g.AddObject(Memo(l, 0, 10, 10));
        g.Prepare();
        std::vector<double> cols;
        for (int i = 0; i < g.XPosCount(); ++i)
            cols.push_back(g.GetXPosById(i));
        ASSERT_EQ(cols.size(), c.columns.size()) << c.lefts.size();
        for (size_t i = 0; i < cols.size(); ++i)
            EXPECT_NEAR(cols[i], c.columns[i], 1e-9) << i;
    }

    m.Inaccuracy = 0.5;
    // A memo 1200 tall with MaxCellHeight 500 is cut into rows at 0, 500 and 1000, closed by its
    // end at 1200.
    m.MaxCellHeight = 500;
    m.AddObject(Memo(0, 0, 10, 1200, QStringLiteral("tall")));
    m.Prepare();
    EXPECT_EQ(YPos(), (std::vector<double>{0, 500, 1000, 1200}));
    // The tall memo keeps its three rows whole.
    int x, y, dx, dy;
    m.GetObjectPos(0, x, y, dx, dy);
    EXPECT_EQ(dy, 3);
    // Splitting the rows does not split the object: it spans 3 rows and is still one object.
    EXPECT_EQ(m.ObjectsCount(), 1);
}

TEST_F(Grid, ALaterMemoCutsTheOneBelowIntoFramedPieces)
{
    // R is added first with all sides framed, and M lies inside it, added later; columns and rows
    // fall at 0, 100, 200 and 300.
    TkvlMemoView *r = Memo(0, 0, 300, 300, QStringLiteral("R"));
    SetAllSides(r, 1, 0);
    m.AddObject(r);
    m.AddObject(Memo(100, 100, 100, 100, QStringLiteral("M")));
    m.Inaccuracy = 0.5;
    m.Prepare();
    // Four positions each way give three cells each way plus the closing line, where GetCell
    // answers -1.
    ASSERT_EQ(m.Width(), 4);
    ASSERT_EQ(m.Height(), 4);
    // No cell still names the covered memo; the upper band, the sides and the part below
    // are pieces, M its own cell.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_NE(m.GetCell(x, y), 0) << x << "," << y;
    EXPECT_EQ(m.GetCell(1, 1), 1);
    EXPECT_EQ(m.GetCell(3, 3), -1);
    // Each piece's id is read from the grid, so the test does not depend on the order in which
    // pieces are created.
    const int top = m.GetCell(0, 0), left = m.GetCell(0, 1), right = m.GetCell(2, 1), bottom = m.GetCell(1, 2);
    EXPECT_EQ(m.GetCell(2, 0), top);
    EXPECT_EQ(m.GetCell(0, 2), left);
    EXPECT_EQ(m.GetCell(2, 2), right);
    struct Piece { int k; QStringList text; TkvlFrameTyp frame; int x, y, dx, dy; };
    const TkvlFrameTyp L = kvlFrameBit(ftLeft), T = kvlFrameBit(ftTop), Rt = kvlFrameBit(ftRight),
                       B = kvlFrameBit(ftBottom);
    // The upper band spans 3 columns and keeps R's text with its top, left and right sides. The
    // side pieces span rows 1 and 2 with their outer side and the bottom. The piece under M has
    // only the bottom.
    const Piece pieces[] = {
        {top, {QStringLiteral("R")}, T | L | Rt, 0, 0, 3, 1},
        {left, {}, L | B, 0, 1, 1, 2},
        {right, {}, Rt | B, 2, 1, 1, 2},
        {bottom, {}, B, 1, 2, 1, 1},
    };
    for (const Piece &p : pieces) {
        TkvlIEMObject *o = m.GetObjectById(p.k);
        EXPECT_EQ(o->Memo, p.text) << p.k;
        EXPECT_EQ(o->Style->FrameTyp, p.frame) << p.k;
        int x, y, dx, dy;
        m.GetObjectPos(p.k, x, y, dx, dy);
        EXPECT_EQ(std::vector<int>({x, y, dx, dy}), std::vector<int>({p.x, p.y, p.dx, p.dy})) << p.k;
    }
    // The covered memo keeps no text, since its text moved to the upper piece.
    EXPECT_TRUE(Obj(0)->Memo.isEmpty());
}

TEST_F(Grid, ATransparentMemoTakesTheColourBelowItsCorner)
{
    struct Case { TColor font; TColor want; };
    // The transparent memo at 50,50 sits in cell 1,1 and takes the yellow of the memo under it.
    // When its font is that same yellow it stays clNone.
    const Case cases[] = {{0, 0x00FFFF}, {0x00FFFF, clNone}};  // not when its text is yellow too
    for (const Case &c : cases) {
        TkvlIEMatrix g(false, QString());
        TkvlMemoView *under = Memo(0, 0, 300, 300);
        under->SetColor(0x00FFFF);
        TkvlMemoView *over = Memo(50, 50, 100, 20, QStringLiteral("t"));
        over->SetColor(clNone);
        over->Font()->SetColor(c.font);
        g.AddObject(under);
        g.AddObject(over);
        g.Prepare();
        EXPECT_EQ(g.GetStyle(1, 1)->Color, c.want) << c.font;
    }
}

TEST_F(Grid, SharedEdgesAreDrawnOnceAndEmptyRowsCanGo)
{
    // FramesOptimization drops a side that a neighbour already draws; EmptyLines false removes
    // rows that hold nothing.
    m.FramesOptimization = true;
    m.EmptyLines = false;
    TkvlMemoView *upper = Memo(0, 0, 100, 20, QStringLiteral("u"));
    TkvlMemoView *lower = Memo(0, 20, 100, 20, QStringLiteral("l"));
    TkvlMemoView *right = Memo(100, 0, 100, 20, QStringLiteral("r"));
    TkvlMemoView *apart = Memo(0, 60, 100, 20, QStringLiteral("a"));  // an empty row above it
    for (auto *v : {upper, lower, right, apart}) {
        SetAllSides(v, 1, 0);
        m.AddObject(v);
    }
    m.Prepare();
    const TkvlFrameTyp all = kvlFrameAll;
    EXPECT_EQ(m.GetStyle(0, 0)->FrameTyp, all);
    // lower shares its top with upper's bottom, so it loses the top; right shares its left with
    // upper's right, so it loses the left.
    EXPECT_EQ(m.GetStyle(0, 1)->FrameTyp, all & ~kvlFrameBit(ftTop));
    EXPECT_EQ(m.GetStyle(1, 0)->FrameTyp, all & ~kvlFrameBit(ftLeft));
    // Rows 0-20, 20-40, (40-60 deleted) 60-80 then the closing position.
    EXPECT_EQ(YPos(), (std::vector<double>{0, 20, 40, 60}));
    // With the empty row gone, apart (object 3) sits in row 2.
    EXPECT_EQ(m.GetCell(0, 2), 3);
}

TEST_F(Grid, PicturesAreDrawnByTheirBoundsAndTheFrameIsLeftAsFound)
{
    auto *shape = View<TkvlShapeView>(10, 10, 40, 30);
    // A filled ellipse with mixed side widths: 2 overall, 3 on the left and 1 on the top.
    shape->Shape = skEllipse;
    shape->SetColor(0x0000FF);
    SetAllSides(shape, 2, 0);
    shape->Frame()->LeftLine()->SetWidth(3);
    shape->Frame()->TopLine()->SetWidth(1);
    m.AddObject(shape);
    // AddObject must leave every side width as it was set.
    EXPECT_EQ(shape->Frame()->Width(), 2);
    EXPECT_EQ(shape->Frame()->LeftLine()->Width(), 3);
    EXPECT_EQ(shape->Frame()->TopLine()->Width(), 1);
    EXPECT_EQ(shape->Frame()->RightLine()->Width(), 2);

    TkvlIEMObject *o = Obj(0);
    EXPECT_FALSE(o->IsText);
    EXPECT_GT(o->ImageIndex(), 0);  // stored, not held
    TBitmap *bmp = o->GetImage();
    ASSERT_TRUE(bmp);
    // The bitmap is one pixel larger each way than the 40 by 30 bounds.
    EXPECT_EQ(bmp->width(), 41);
    EXPECT_EQ(bmp->height(), 31);
    // At the centre pixel the test expects TColor 0x0000FF to read back as QColor(255, 0, 0).
    EXPECT_EQ(bmp->image().pixelColor(20, 15), QColor(255, 0, 0));  // the ellipse's fill

    m.Clear();
    // With Images off, the same view, still owned by the fixture after Clear, becomes an empty
    // text cell.
    m.Images = false;
    m.AddObject(shape);
    EXPECT_TRUE(Obj(0)->IsText);
    EXPECT_TRUE(Obj(0)->Memo.isEmpty());
}

TEST_F(Grid, AnObjectOfNoWidthOwnsNoCell)
{
    // The memo of width 0 at x 50 must appear in no cell of the prepared grid.
    m.Inaccuracy = 0.5;
    m.AddObject(Memo(0, 0, 100, 20, QStringLiteral("a")));
    m.AddObject(Memo(50, 0, 0, 20, QStringLiteral("zero")));
    m.Prepare();
    for (int x = 0; x < m.Width(); ++x)
        for (int y = 0; y < m.Height(); ++y)
            EXPECT_NE(m.GetCell(x, y), 1);
    // Coordinates outside the grid give -1 from GetCell and nullptr from GetObject.
    EXPECT_EQ(m.GetCell(-1, 0), -1);
    EXPECT_EQ(m.GetObject(99, 99), nullptr);
}

// The lines of an object keep one line in place and a list from the second on: copies, appends
// and clears across that change keep every line and share nothing with the copy's source.
TEST(GridLines, CopiesAppendsAndClearsAcrossOneAndManyLines)
{
    // An empty list, a single line and three lines with an empty middle cover both storage forms
    // and the change between them.
    const QStringList lists[] = {{}, {QStringLiteral("one")}, {QStringLiteral("a"), QString(), QStringLiteral("c")}};
    for (const QStringList &list : lists) {
        TkvlIEMLines lines;
        lines = list;
        EXPECT_TRUE(lines == list) << list.size();
        // copy is taken before the append, so it must still equal the original list afterwards.
        TkvlIEMLines copy(lines);
        lines.append(QStringLiteral("more"));
        EXPECT_TRUE(copy == list) << list.size();
        EXPECT_TRUE(lines == QStringList(list) << QStringLiteral("more")) << list.size();
        copy = lines;
        const TkvlIEMLines &same = copy;
        // Self-assignment must keep the lines intact.
        copy = same;  // assigned to itself
        lines.clear();
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_TRUE(copy == QStringList(list) << QStringLiteral("more")) << list.size();
        // Appending an empty string after clear still adds a line, so the size is 1.
        lines.append(QString());  // an empty line counts
        EXPECT_EQ(lines.size(), 1);
    }
}
