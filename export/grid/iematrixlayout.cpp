// Laying the grid's objects into cells: merged and split edge positions become columns and
// rows, each object gets its rectangle of cells, later objects win overlapped cells, and the
// partly covered earlier objects are cut into rectangular pieces.
#include "export/grid/iematrix.h"

#include "platform/gfx/graphic.h"

#include <algorithm>
#include <cmath>

// The order of steps matters. OrderByCells fixes the column and row edges and each record's cell
// rectangle, and the edge counts become the grid size. Render fills the cells with record indexes.
// Analyse runs last on the final rows, because it cuts objects by what the cells show. Clearing
// FPrevObject forgets the object GetObject returned last.
void TkvlIEMatrix::Prepare()
{
    FPrevObject = nullptr;
    OrderByCells();
    FWidth = XPosCount();
    FHeight = YPosCount();
    Render();
    if (!EmptyLines) {
        int i = 0;
        // The last row is never removed. After a deletion i stays where it is, because the next
        // row has moved into it.
        while (i < FHeight - 1) {
            bool empty = true;
            for (int x = 0; x < FWidth && empty; ++x)
                empty = GetCell(x, i) == -1;
            if (empty)
                DeleteMatrixLine(i);
            else
                ++i;
        }
    }
    Analyse();
    if (FramesOptimization)
        OptimizeFrames();
}

void TkvlIEMatrix::OrderPosArray(std::vector<double> &List, double MaxCell)
{
    std::sort(List.begin(), List.end());
    // A run of positions each closer than Inaccuracy to the next collapses into its highest.
    size_t keep = 0;
    // Example with Inaccuracy 0.5: positions 10, 10.3, 10.6 and 20 keep only 10.6 and 20.
    for (size_t i = 0; i < List.size(); ++i)
        if (i + 1 == List.size() || List[i + 1] - List[i] >= Inaccuracy)
            List[keep++] = List[i];
    List.resize(keep);
    if (MaxCell <= 0)
        return;
    // The count is taken before the loop. AddPos appends at the end, so new positions are not
    // scanned as gaps, and the list stays unsorted until the sort below. With MaxCell 10, the gap
    // from 0 to 25 gets 10 and 20.
    const size_t pairs = List.size();
    bool added = false;
    for (size_t i = 0; i + 1 < pairs; ++i) {
        const double a = List[i], b = List[i + 1];
        if (b - a <= MaxCell)
            continue;
        const int n = int(std::floor((b - a) / MaxCell));
        for (int k = 1; k <= n; ++k) {
            const size_t before = List.size();
            AddPos(List, a + k * MaxCell);
            added |= List.size() != before;
        }
    }
    if (added)
        std::sort(List.begin(), List.end());
}

void TkvlIEMatrix::OrderByCells()
{
    OrderPosArray(FXPos, MaxCellWidth);
    OrderPosArray(FYPos, MaxCellHeight);
    // First position at or above v, and the number of steps from there until a position at or
    // beyond v + size (or the last one) is reached. Objects come row by row, so the answer is
    // most often where the object before started or ended (Hint): both are tried before a
    // search of the whole list.
    struct Hint {
        size_t start = 0, end = 0;
    };
    // When v lies past the last position, at and span are left unchanged. Example with positions
    // 0, 10, 20 and 30: v 10 and size 15 give at 1 and span 2 (reaching 20, then 30). A size of 0
    // gives span 0, so the object fills no cell.
    auto place = [](const std::vector<double> &List, double v, double size, int &at, int &span, Hint &Last) {
        const auto isFirstAtOrAbove = [&](size_t i) {
            return i < List.size() && List[i] >= v && (i == 0 || List[i - 1] < v);
        };
        size_t found = Last.start;
        if (!isFirstAtOrAbove(found)) {
            found = Last.end;
            if (!isFirstAtOrAbove(found))
                found = size_t(std::lower_bound(List.begin(), List.end(), v) - List.begin());
        }
        const int i = int(found);
        if (i >= int(List.size()))
            return;
        at = i;
        span = 0;
        double reached = v;
        int j = i;
        while (reached < v + size && j < int(List.size()) - 1) {
            ++j;
            ++span;
            reached = List[size_t(j)];
        }
        Last = {size_t(i), size_t(j)};
    };
    Hint hintX, hintY;
    for (size_t k = 0; k < FObjects.size(); ++k) {
        TkvlIEMObjectList &r = FObjects[k];
        place(FXPos, r.Obj->Left, r.Obj->Width, r.x, r.dx, hintX);
        place(FYPos, r.Obj->Top, r.Obj->Height, r.y, r.dy, hintY);
    }
}

// Cells are stored row by row at x + y * FWidth, and writes outside the grid are ignored.
void TkvlIEMatrix::SetCell(int x, int y, int Value)
{
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
        FMatrix[size_t(x) + size_t(y) * size_t(FWidth)] = Value;
}

// The rectangle is clipped to the grid, so any part lying outside it is dropped.
void TkvlIEMatrix::FillArea(int x, int y, int dx, int dy, int Value)
{
    const int x0 = std::max(x, 0), x1 = std::min(x + dx, FWidth);
    const int y0 = std::max(y, 0), y1 = std::min(y + dy, FHeight);
    for (int j = y0; j < y1; ++j)
        std::fill_n(FMatrix.begin() + ptrdiff_t(j) * FWidth + x0, std::max(x1 - x0, 0), Value);
}

// Objects are drawn in order, so a later one takes the cells it shares with earlier ones. When a
// style has no fill colour and lies over a filled cell, the object gets a copy of its style with
// the colour of the object under its top-left cell. This is skipped when that colour equals its
// own font colour.
void TkvlIEMatrix::Render()
{
    FMatrix.assign(size_t(FWidth) * size_t(FHeight), -1);
    for (int k = 0; k < ObjectsCount(); ++k) {
        TkvlIEMObjectList &r = FObjects[size_t(k)];
        TkvlIEMObject &O = *r.Obj;
        if (O.Style && O.Style->Color == clNone) {
            const int under = GetCell(r.x, r.y);
            if (under >= 0) {
                const TkvlIEMStyle *u = FObjects[size_t(under)].Obj->Style;
                if (u && u->Color != O.Style->Color && u->Color != O.Style->Font.Color()) {
                    TkvlIEMStyle &S = ScratchStyle();
                    S.Assign(*O.Style);
                    S.Color = u->Color;
                    O.StyleIndex = AddStyleCopy(S);
                    O.Style = FStyles[size_t(O.StyleIndex)].get();
                }
            }
        }
        FillArea(r.x, r.y, r.dx, r.dy, k);
    }
}

// Later edges move up by the row's height, so the rows stay adjacent; the last row has no height.
// Example: edges 0, 5 and 12 lose row 0 and become 0 and 7.
void TkvlIEMatrix::DeleteMatrixLine(int Index)
{
    if (Index < 0 || Index >= FHeight)
        return;
    const double h = Index + 1 < YPosCount() ? FYPos[size_t(Index) + 1] - FYPos[size_t(Index)] : 0;
    for (size_t j = size_t(Index) + 1; j < FYPos.size(); ++j)
        FYPos[j] -= h;
    FYPos.erase(FYPos.begin() + Index);
    FMatrix.erase(FMatrix.begin() + ptrdiff_t(Index) * FWidth, FMatrix.begin() + ptrdiff_t(Index + 1) * FWidth);
    --FHeight;
}

// w is the run of cell k from (x, y) to the right. The rectangle grows down while the row below
// starts with k and holds at least w cells of it. Rows of k that are 3 cells and then 2 cells wide
// give a 3 by 1 rectangle.
void TkvlIEMatrix::FindRectArea(int x, int y, int &w, int &h) const
{
    const int k = GetCell(x, y);
    auto run = [&](int row) {
        int n = 0;
        while (x + n < FWidth && GetCell(x + n, row) == k)
            ++n;
        return n;
    };
    w = run(y);
    h = 1;
    while (y + h < FHeight && GetCell(x, y + h) == k && run(y + h) >= w)
        ++h;
}

// Scans row by row for the first cell of each unchecked object. A rectangle of the object's full
// size is accepted, and the record is moved there, which covers rows that Prepare deleted. Any
// other rectangle becomes a new, already checked piece with its own index, so the scan never meets
// those cells as k again. The object itself stays unchecked for its remaining cells.
void TkvlIEMatrix::Analyse()
{
    for (int i = 0; i < FHeight; ++i)
        for (int j = 0; j < FWidth; ++j) {
            const int k = GetCell(j, i);
            if (k < 0 || FObjects[size_t(k)].Obj->Exist)
                continue;
            int w = 0, h = 0;
            FindRectArea(j, i, w, h);
            TkvlIEMObjectList &r = FObjects[size_t(k)];
            if (w == r.dx && h == r.dy) {
                r.x = j;
                r.y = i;
            }
            if (j == r.x && i == r.y && w == r.dx && h == r.dy)
                r.Obj->Exist = true;
            else
                CutObject(k, j, i, w, h);
        }
}

void TkvlIEMatrix::CutObject(int k, int x, int y, int w, int h)
{
    TkvlIEMObject &O = *FObjects[size_t(k)].Obj;
    TkvlIEMObject *P = NewObject();
    P->StyleIndex = O.StyleIndex;
    P->Style = O.Style;
    // The piece's edges come from the grid, and an edge past the last position is clamped to it.
    P->Left = FXPos[size_t(x)];
    P->Top = FYPos[size_t(y)];
    P->Width = FXPos[size_t(std::min(x + w, XPosCount() - 1))] - P->Left;
    P->Height = FYPos[size_t(std::min(y + h, YPosCount() - 1))] - P->Top;
    P->IsText = O.IsText;
    P->HTMLTags = O.HTMLTags;
    // The content goes to a piece that starts above the object's lower third and left of its right
    // third. For example, with Top 0 and Height 30, the piece must start above 20. A bitmap is
    // loaded and handed over together with its store, and the object is left with empty text.
    if (O.Top + O.Height - P->Top > O.Height / 3 && O.Left + O.Width - P->Left > O.Width / 3) {
        if (!O.IsMetaFile()) {
            O.GetImage();
            TkvlIEMObject::Picture &p = P->Pict(O.FPicture->Store);
            p.Image = std::move(O.FPicture->Image);
            p.IsMetaFile = false;
        }
        P->Memo = O.Memo;
        P->IsText = O.IsText;
        O.Memo.clear();
        O.IsText = true;
    }
    // n is the index that the new record gets once it is appended.
    const int n = ObjectsCount();
    TkvlIEMObjectList rec;
    rec.Obj = P;
    rec.x = x;
    rec.y = y;
    rec.dx = w;
    rec.dy = h;
    FObjects.push_back(std::move(rec));
    ReplaceArea(k, x, y, w, h, n);
    CloneFrames(k, n);
    FObjects[size_t(n)].Obj->Exist = true;
}

void TkvlIEMatrix::ReplaceArea(int k, int x, int y, int w, int h, int NewIndex)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (GetCell(i, j) == k)
                SetCell(i, j, NewIndex);
}

// Styles are shared by index, so a frame change is made on a copy that is looked up or kept, never
// on the shared style itself.
void TkvlIEMatrix::RestyleObject(TkvlIEMObject &O, const TkvlIEMStyle &From, TkvlFrameTyp Frame)
{
    TkvlIEMStyle &S = ScratchStyle();
    S.Assign(From);
    S.FrameTyp = Frame;
    O.StyleIndex = AddStyleCopy(S);
    O.Style = FStyles[size_t(O.StyleIndex)].get();
}

// A piece keeps only the frame sides that lie on the object's own outer edges. The top piece of an
// object framed all round keeps its top, left and right sides but not its bottom.
void TkvlIEMatrix::CloneFrames(int k, int n)
{
    const TkvlIEMObject &O = *FObjects[size_t(k)].Obj;
    TkvlIEMObject &P = *FObjects[size_t(n)].Obj;
    if (!O.Style || !P.Style)
        return;
    const TkvlFrameTyp f = O.Style->FrameTyp;
    TkvlFrameTyp S = 0;
    if ((f & kvlFrameBit(ftTop)) && P.Top == O.Top)
        S |= kvlFrameBit(ftTop);
    if ((f & kvlFrameBit(ftLeft)) && P.Left == O.Left)
        S |= kvlFrameBit(ftLeft);
    if ((f & kvlFrameBit(ftBottom)) && P.Top + P.Height == O.Top + O.Height)
        S |= kvlFrameBit(ftBottom);
    if ((f & kvlFrameBit(ftRight)) && P.Left + P.Width == O.Left + O.Width)
        S |= kvlFrameBit(ftRight);
    if (S != P.Style->FrameTyp)
        RestyleObject(P, *O.Style, S);
}

// When a cell's top or left neighbour belongs to another object whose facing line has the same
// width and colour, the cell's own side is dropped, so the shared edge is drawn once. A restyled
// object is seen with its new style in its later cells.
void TkvlIEMatrix::OptimizeFrames()
{
    auto lineMatch = [](const TkvlFrameLine &a, const TkvlFrameLine &b) {
        return a.Width() == b.Width() && a.Color() == b.Color();
    };
    for (int y = 0; y < FHeight; ++y)
        for (int x = 0; x < FWidth; ++x) {
            const int k = GetCell(x, y);
            if (k < 0)
                continue;
            TkvlIEMObject &O = *FObjects[size_t(k)].Obj;
            if (!O.Style)
                continue;
            TkvlFrameTyp S = O.Style->FrameTyp;
            if ((S & kvlFrameBit(ftTop)) && y > 0) {
                const int a = GetCell(x, y - 1);
                const TkvlIEMStyle *u = a >= 0 && a != k ? FObjects[size_t(a)].Obj->Style : nullptr;
                if (u && (u->FrameTyp & kvlFrameBit(ftBottom)) && lineMatch(u->BottomLine, O.Style->TopLine))
                    S &= ~kvlFrameBit(ftTop);
            }
            if ((S & kvlFrameBit(ftLeft)) && x > 0) {
                const int a = GetCell(x - 1, y);
                const TkvlIEMStyle *u = a >= 0 && a != k ? FObjects[size_t(a)].Obj->Style : nullptr;
                if (u && (u->FrameTyp & kvlFrameBit(ftRight)) && lineMatch(u->RightLine, O.Style->LeftLine))
                    S &= ~kvlFrameBit(ftLeft);
            }
            if (S != O.Style->FrameTyp)
                RestyleObject(O, *O.Style, S);
        }
}
