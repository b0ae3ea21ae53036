/*
 * Gathers the views of a report's pages as grid objects for the grid exporters. AddPage starts a
 * page below everything added so far. AddObject turns each view into a TkvlIEMObject with a shared
 * style and either text lines or a rendered picture, and records its four edges in the position
 * lists. Shadowed memos and rectangles are first split into simpler views, which go through
 * AddObject in turn. Styles are kept once each and found again by hash, objects are constructed in
 * blocks of 256, and bitmaps sit in the picture cache, with only the last object fetched through
 * GetObjectById kept loaded.
 */
#include "export/grid/iematrix.h"
#include "export/common/framewidths.h"

#include "platform/gfx/fontservice.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/picture.h"
#include "platform/rtl/numeric.h"
#include "report/base/codepage.h"
#include "report/memo/kvlmemo.h"
#include "report/views/kvlline.h"
#include "report/views/kvlshape.h"
#include "report/views/picturecache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Name of the view that carries a page's background; AddObject filters and renders it by its own
// flags.
const QString kPageBackground = QStringLiteral("_pagebackground");

// Text objects: memos, except hatch-filled ones while those become pictures.
TkvlCustomMemoView *AsMemo(TkvlView *Obj, bool BrushAsBitmap)
{
    // When BrushAsBitmap is set, a memo with a brush fill beyond bsClear is not treated as text,
    // so AddObject sends it down the picture path and AddStyle gives it a plain style.
    auto *m = rtl_cast<TkvlCustomMemoView>(Obj);
    if (m && BrushAsBitmap && m->FillType() == ftBrush && m->BrushStyle() > bsClear)
        return nullptr;
    return m;
}

bool IsLine(TkvlView *Obj)
{
    // Only a line of zero width or zero height counts. A slanted line view is not a line here and
    // is drawn as a picture when Images is on.
    return rtl_cast<TkvlCustomLineView>(Obj) && (Obj->Width() == 0 || Obj->Height() == 0);
}

bool IsRect(TkvlView *Obj)
{
    auto *s = rtl_cast<TkvlShapeView>(Obj);
    return s && s->Shape == skRectangle;
}

void CopyLine(TkvlFrameLine &To, const TkvlFrameLine &From)
{
    To.SetColor(From.Color());
    To.SetStyle(From.Style());
    To.SetWidth(From.Width());
}

bool SameLine(const TkvlFrameLine &a, const TkvlFrameLine &b)
{
    return a.Width() == b.Width() && a.Color() == b.Color() && a.Style() == b.Style();
}

void LinesFromFrame(TkvlIEMStyle &S, const TkvlFrame &F)
{
    CopyLine(S.LeftLine, *F.LeftLine());
    CopyLine(S.TopLine, *F.TopLine());
    CopyLine(S.RightLine, *F.RightLine());
    CopyLine(S.BottomLine, *F.BottomLine());
}

} // namespace

// ---------------------------------------------------------------- styles

TkvlIEMStyle::TkvlIEMStyle() = default;
TkvlIEMStyle::~TkvlIEMStyle() = default;

void TkvlIEMStyle::Assign(const TkvlIEMStyle &Source)
{
    Font.Assign(const_cast<TFont *>(&Source.Font));
    Color = Source.Color;
    BrushStyle = Source.BrushStyle;
    HAlign = Source.HAlign;
    VAlign = Source.VAlign;
    Rotation = Source.Rotation;
    WordWrap = Source.WordWrap;
    WordBreak = Source.WordBreak;
    FrameTyp = Source.FrameTyp;
    CopyLine(LeftLine, Source.LeftLine);
    CopyLine(TopLine, Source.TopLine);
    CopyLine(RightLine, Source.RightLine);
    CopyLine(BottomLine, Source.BottomLine);
    GapX = Source.GapX;
    GapY = Source.GapY;
    ParagraphGap = Source.ParagraphGap;
    CharSpacing = Source.CharSpacing;
    LineSpacing = Source.LineSpacing;
    Charset = Source.Charset;
    SetDisplayFormat(Source.DisplayFormat);
}

void TkvlIEMStyle::SetDisplayFormat(const TkvlFormat &Value)
{
    DisplayFormat.Kind = Value.Kind;
    DisplayFormat.FormatStr = Value.FormatStr;
    DisplayFormat.DecimalSeparator = Value.DecimalSeparator;
    DisplayFormat.ThousandSeparator = Value.ThousandSeparator;
}

bool TkvlIEMStyle::SameAs(const TkvlIEMStyle &o) const
{
    // Every field that Hash mixes is compared here, so styles that are equal here hash alike; Hash
    // maps -0 to 0 for the same reason, since == treats them as equal.
    return Font.Size() == o.Font.Size() && Font.Name() == o.Font.Name() && Font.Color() == o.Font.Color() &&
           Font.Style() == o.Font.Style() && HAlign == o.HAlign && VAlign == o.VAlign && FrameTyp == o.FrameTyp &&
           SameLine(LeftLine, o.LeftLine) && SameLine(TopLine, o.TopLine) && SameLine(RightLine, o.RightLine) &&
           SameLine(BottomLine, o.BottomLine) && Color == o.Color && DisplayFormat.Kind == o.DisplayFormat.Kind &&
           DisplayFormat.DecimalSeparator == o.DisplayFormat.DecimalSeparator &&
           DisplayFormat.FormatStr == o.DisplayFormat.FormatStr && LineSpacing == o.LineSpacing && GapX == o.GapX &&
           GapY == o.GapY && ParagraphGap == o.ParagraphGap && CharSpacing == o.CharSpacing &&
           Charset == o.Charset && WordBreak == o.WordBreak && Rotation == o.Rotation && WordWrap == o.WordWrap &&
           BrushStyle == o.BrushStyle;
}

size_t TkvlIEMStyle::Hash() const
{
    size_t h = 0;
    // The usual hash-combine step, using the 64-bit golden-ratio constant.
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    // The bits of a double, with -0 as 0 (equal values hash alike); the library's hash of a
    // double goes through a byte-wise hash function, which showed in exports of many cells.
    const auto real = [](double d) { return d == 0 ? size_t(0) : size_t(std::bit_cast<uint64_t>(d)); };
    // Texts of styles are short names and codes: their length and three of their characters
    // tell most apart at a fraction of a full string hash; SameAs settles the rest.
    const auto text = [](const QString &t) {
        // For "Arial", n is 5 and the characters taken are A, i (index 2) and l, each shifted into
        // its own 16-bit lane above the length.
        const qsizetype n = t.size();
        return n == 0 ? size_t(0)
                      : size_t(n) ^ size_t(t[0].unicode()) << 16 ^ size_t(t[n / 2].unicode()) << 32 ^
                            size_t(t[n - 1].unicode()) << 48;
    };
    const auto line = [&](const TkvlFrameLine &l) {
        mix(real(l.Width()));
        mix(size_t(l.Color()));
        mix(size_t(l.Style()));
    };
    mix(size_t(Font.Size()));
    mix(text(Font.Name()));
    mix(size_t(Font.Color()));
    mix(size_t(Font.Style()));
    // Four small enumerations packed one byte each, so a single mix covers them.
    mix(size_t(HAlign) | size_t(VAlign) << 8 | size_t(FrameTyp) << 16 | size_t(BrushStyle) << 24);
    line(LeftLine);
    line(TopLine);
    line(RightLine);
    line(BottomLine);
    // Through uint32_t so that a negative colour value does not fill the upper bits.
    mix(size_t(uint32_t(Color)));
    mix(size_t(DisplayFormat.Kind));
    mix(text(DisplayFormat.DecimalSeparator));
    mix(text(DisplayFormat.FormatStr));
    for (double d : {LineSpacing, GapX, GapY, ParagraphGap, CharSpacing})
        mix(real(d));
    // Charset in the low bits, with the two flags at bits 16 and 17.
    mix(size_t(Charset) | size_t(WordBreak) << 16 | size_t(WordWrap) << 17);
    mix(size_t(Rotation));
    return h;
}

// ---------------------------------------------------------------- objects

TkvlIEMLines &TkvlIEMLines::operator=(const TkvlIEMLines &Other)
{
    // FState is 0 for no lines, 1 for one line kept in FOne, or otherwise the address of a
    // QStringList owned by this object. A copy duplicates that list, so each object frees its own.
    if (this != &Other) {
        clear();
        FOne = Other.FOne;
        FState = Other.More() ? reinterpret_cast<std::uintptr_t>(new QStringList(*Other.More())) : Other.FState;
    }
    return *this;
}

TkvlIEMLines &TkvlIEMLines::operator=(const QStringList &Lines)
{
    clear();
    // An empty list leaves the cleared state 0.
    if (Lines.size() == 1) {
        FOne = Lines.constFirst();
        FState = 1;
    } else if (Lines.size() > 1) {
        FState = reinterpret_cast<std::uintptr_t>(new QStringList(Lines));
    }
    return *this;
}

void TkvlIEMLines::append(const QString &Line)
{
    if (QStringList *more = More()) {
        more->append(Line);
    } else if (FState == 0) {
        FOne = Line;
        FState = 1;
    } else {
        // The second line moves the single line out of FOne into a new list, so FOne is left empty
        // whenever a list is held.
        FState = reinterpret_cast<std::uintptr_t>(new QStringList{std::exchange(FOne, QString()), Line});
    }
}

void TkvlIEMLines::clear()
{
    FOne.clear();
    // Frees the list, if there is one, before the state is zeroed.
    delete More();
    FState = 0;
}

bool TkvlIEMLines::operator==(const QStringList &Other) const
{
    // begin and end walk either form, so one- and many-line objects compare alike.
    return std::equal(begin(), end(), Other.begin(), Other.end());
}

TkvlIEMObject::TkvlIEMObject() = default;
TkvlIEMObject::~TkvlIEMObject() = default;
TkvlIEMObject::Picture::~Picture() = default;

TkvlIEMObject::Picture &TkvlIEMObject::Pict(TkvlPictureCache *Store)
{
    // Made on first use. Store is set only then, so a later call with another store keeps the
    // first one.
    if (!FPicture) {
        FPicture = std::make_unique<Picture>();
        FPicture->Store = Store;
    }
    return *FPicture;
}

TBitmap *TkvlIEMObject::GetImage()
{
    Picture *p = FPicture.get();
    // A metafile picture, or no picture at all, is returned as it is. A bitmap picture that was
    // unloaded is rebuilt from the cache the first time it is asked for again.
    if (!p || p->IsMetaFile)
        return p ? p->Image.get() : nullptr;
    if (!p->Image) {
        p->Image = std::make_unique<TBitmap>();
        // Only an index above 0 is looked up. A stored graphic that is a metafile leaves the new
        // bitmap empty.
        if (p->ImageIndex > 0) {
            TPicture stored;
            p->Store->GetPicture(&stored, p->ImageIndex);
            if (stored.Graphic() && stored.Graphic()->kind() != TGraphic::Metafile)
                p->Image->setImage(static_cast<const TBitmap *>(stored.Graphic())->image());
        }
    }
    return p->Image.get();
}

TMetafile *TkvlIEMObject::GetMetafile()
{
    Picture &p = Pict(nullptr);
    if (!p.Metafile)
        p.Metafile = std::make_unique<TMetafile>();
    return p.Metafile.get();
}

void TkvlIEMObject::UnloadImage()
{
    Picture *p = FPicture.get();
    if (!p || !p->Image)
        return;
    // A non-empty bitmap with a negative index is not yet in the cache, so it is handed over with
    // its ImageIndex before the bitmap is freed.
    if (p->Image->width() > 0 && p->Image->height() > 0 && p->ImageIndex < 0) {
        TPicture stored;
        stored.SetGraphic(p->Image.get());
        p->Store->AddPicture(&stored, p->ImageIndex);
    }
    p->Image.reset();
    p->IsMetaFile = false;
}

// ---------------------------------------------------------------- the grid

TkvlIEMatrix::TkvlIEMatrix(bool UseFileCache, const QString &TempDir)
    : FPictureCache(std::make_unique<TkvlPictureCache>())
{
    FPictureCache->SetUseFileCache(UseFileCache);
    FPictureCache->SetTempDir(TempDir);
}

TkvlIEMatrix::~TkvlIEMatrix() { Clear(); }

// Grid objects are made in blocks, one heap block for many objects: a report of many cells
// would otherwise take one block per cell.
struct TkvlIEMatrix::ObjectBlock {
    // A new block is taken only when the last one holds all 256.
    static constexpr int kSize = 256;
    // Raw bytes aligned for TkvlIEMObject; NewObject constructs objects in them in place.
    alignas(TkvlIEMObject) std::byte Memory[kSize * sizeof(TkvlIEMObject)];
    int Used = 0;
    ~ObjectBlock()
    {
        // Destroys only the Used objects that were constructed, last first.
        for (int i = Used; i-- > 0;)
            std::launder(reinterpret_cast<TkvlIEMObject *>(Memory) + i)->~TkvlIEMObject();
    }
};

TkvlIEMObject *TkvlIEMatrix::NewObject()
{
    // Blocks are held through unique_ptr, so objects keep their addresses while the vector of
    // blocks grows.
    if (FObjectBlocks.empty() || FObjectBlocks.back()->Used == ObjectBlock::kSize)
        FObjectBlocks.push_back(std::unique_ptr<ObjectBlock>(new ObjectBlock));  // memory left unset
    ObjectBlock &b = *FObjectBlocks.back();
    // The next free slot: with Used at 3, the object goes at byte offset 3 ×
    // sizeof(TkvlIEMObject).
    auto *o = new (b.Memory + size_t(b.Used) * sizeof(TkvlIEMObject)) TkvlIEMObject;
    ++b.Used;
    return o;
}

void TkvlIEMatrix::Clear()
{
    // FPrevObject points into the blocks freed below, so it is dropped without unloading any
    // image.
    FPrevObject = nullptr;
    FObjects.clear();
    FObjectBlocks.clear();
    FStyles.clear();
    FStyleIndex.clear();
    // The hit slots hold style indices into FStyles, which is emptied above.
    FStyleHits.fill(StyleHit());
    FXPos.clear();
    FYPos.clear();
    FXPosHint = FYPosHint = 0;
    FPages.clear();
    FFontList.clear();
    FMatrix.clear();
    FDeltaY = 0;
    FWidth = FHeight = 0;
    FMaxWidth = FMaxHeight = 0;
    FPictureCache->Clear();
}

void TkvlIEMatrix::AddPos(std::vector<double> &List, double Value, size_t *Hint)
{
    const size_t n = List.size();
    // Only the last 100 entries are searched, so a value seen further back is added again. With n
    // at 250, entries 150 to 249 are checked.
    const size_t stop = n > 100 ? n - 100 : 0;
    // Where the last equal value was found, and the entry after it, are looked at first: the
    // edges of the objects of a row repeat those of the row before.
    if (Hint)
        for (size_t i : {*Hint, *Hint + 1})
            if (i >= stop && i < n && List[i] == Value) {
                *Hint = i;
                return;
            }
    // Searches back from the end, newest first; Hint is left at the entry found or at the one
    // appended.
    for (size_t i = n; i > stop; --i)
        if (List[i - 1] == Value) {
            if (Hint)
                *Hint = i - 1;
            return;
        }
    List.push_back(Value);
    if (Hint)
        *Hint = n;
}

// Found by hash: a report of many styles would otherwise compare each object with all of them.
int TkvlIEMatrix::FindStyle(const TkvlIEMStyle &Style, size_t Hash) const
{
    int found = -1;
    // equal_range gives every index kept under this hash. Taking the lowest match makes the result
    // independent of the order the index yields them in.
    const auto [from, to] = FStyleIndex.equal_range(Hash);
    for (auto it = from; it != to; ++it)
        if ((found < 0 || it->second < found) && FStyles[size_t(it->second)]->SameAs(Style))
            found = it->second;   // the first of equal styles, as a walk of the list finds it
    return found;
}

int TkvlIEMatrix::AddStyleCopy(const TkvlIEMStyle &Style)
{
    const size_t hash = Style.Hash();
    // Kept styles never change, so a style found once stays the answer for its equals: the
    // few styles of a report's rows are found here without a search of the index.
    StyleHit &hit = FStyleHits[hash % FStyleHits.size()];
    // The hash is the cheap test; SameAs confirms, since different styles can share a slot or even
    // a hash.
    if (hit.Index >= 0 && hit.Hash == hash && FStyles[size_t(hit.Index)]->SameAs(Style))
        return hit.Index;
    int found = FindStyle(Style, hash);
    if (found < 0) {
        auto kept = std::make_unique<TkvlIEMStyle>();
        // A copy is kept because the scratch style is overwritten for the next object.
        kept->Assign(Style);
        found = KeepStyle(std::move(kept), hash);
    }
    hit = {hash, found};
    return found;
}

TkvlIEMStyle &TkvlIEMatrix::ScratchStyle()
{
    // Both are made together. FBlankStyle keeps default values and is used to reset the scratch
    // style for views that are not memos.
    if (!FScratchStyle) {
        FBlankStyle = std::make_unique<TkvlIEMStyle>();
        FScratchStyle = std::make_unique<TkvlIEMStyle>();
    }
    return *FScratchStyle;
}

int TkvlIEMatrix::KeepStyle(std::unique_ptr<TkvlIEMStyle> Style, size_t Hash)
{
    FStyles.push_back(std::move(Style));
    const int index = int(FStyles.size()) - 1;
    FStyleIndex.emplace(Hash, index);
    return index;
}

int TkvlIEMatrix::GetFontCharset(const TFont &Font)
{
    // Charsets are cached by font name. A font with no font file takes Arial's charset, which is
    // cached under its own name; if Arial has no file either, 0 is returned and nothing is cached.
    for (const auto &e : FFontList)
        if (e.first == Font.Name())
            return e.second;
    gfx::FontDesc d = Font.Desc();
    auto &fonts = gfx::FontService::instance();
    if (fonts.fontFile(d).isEmpty()) {
        d.name = QStringLiteral("Arial");
        if (fonts.fontFile(d).isEmpty())
            return 0;
    }
    const int charset = fonts.outlineMetrics(d).windowsCharset();
    FFontList.emplace_back(Font.Name(), charset);
    return charset;
}

int TkvlIEMatrix::AddStyle(TkvlView *Obj)
{
    // -1 marks no style. AddObject never reaches here with a rectangle, because it splits
    // rectangles first.
    if (IsRect(Obj))
        return -1;
    // Built in a kept style and copied only when it is new: most objects share a style, and a
    // style of their own per object would cost a handful of heap blocks each.
    TkvlIEMStyle *S = &ScratchStyle();
    const TkvlFrame &F = *Obj->Frame();
    if (auto *m = AsMemo(Obj, BrushAsBitmap)) {
        // Every field is set here, so the scratch style needs no reset first.
        const TkvlHighlight *h = m->Highlights()->Count() > 0 ? m->Highlight() : nullptr;
        if (h && h->Active) {
            S->Font.Assign(h->Font());
            S->Color = h->FillType() == ftBrush ? h->Color() : clNone;
        } else {
            S->Font.Assign(m->Font());
            S->Color = m->Color();
        }
        S->SetDisplayFormat(*m->DisplayFormat());
        S->HAlign = m->HAlign;
        S->VAlign = m->VAlign;
        S->LineSpacing = m->LineSpacing;
        S->GapX = m->GapX;
        S->GapY = m->GapY;
        S->CharSpacing = m->CharSpacing;
        S->ParagraphGap = m->ParagraphGap;
        S->WordBreak = m->WordBreak;
        S->WordWrap = m->WordWrap;
        S->Rotation = m->Rotation();
        // A font set to the default charset takes the charset of its font file.
        S->Charset = S->Font.Charset() == TFont::DefaultCharset ? GetFontCharset(S->Font) : S->Font.Charset();
        S->FrameTyp = F.Typ();
        LinesFromFrame(*S, F);
        S->BrushStyle = m->FillType() == ftBrush ? m->BrushStyle() : bsClear;
    } else if (IsLine(Obj)) {
        // Reset from the blank style first, because the scratch style still holds the previous
        // object's fields.
        S->Assign(*FBlankStyle);
        S->Color = Obj->Color();
        // A vertical line (width 0) becomes a left frame and a horizontal one a top frame.
        S->FrameTyp = Obj->Width() == 0 ? kvlFrameBit(ftLeft) : kvlFrameBit(ftTop);
        LinesFromFrame(*S, F);
        S->Font.SetName(QStringLiteral("Arial"));
        S->Font.SetSize(1);
    } else {
        S->Assign(*FBlankStyle);
        S->Font.Assign(Obj->Font());
        S->Color = Obj->Color();
        LinesFromFrame(*S, F);
        // A line view that reaches here is slanted, and it gets no frame side.
        S->FrameTyp = rtl_cast<TkvlCustomLineView>(Obj) ? 0 : F.Typ();
    }
    // With DotMatrix, every object except a straight line gets a 9-point font.
    if (DotMatrix && !IsLine(Obj))
        S->Font.SetSize(9);
    return AddStyleCopy(*S);
}

void TkvlIEMatrix::AddShadowed(TkvlView *Obj)
{
    // The object is added shrunk by the shadow width with its shadow off, then two memo strips in
    // the shadow colour are added. With L 0, T 0, W 100, H 50 and SW 5, the object is 95 by 45,
    // the right strip is at (95, 5) and 5 by 45, and the bottom strip is at (5, 45) and 95 by 5.
    TkvlFrame &F = *Obj->Frame();
    const double SW = F.ShadowWidth();
    const double W = Obj->Width(), H = Obj->Height();
    const double L = Obj->GetAbsLeft(), T = Obj->GetAbsTop();
    {
        // Size and shadow come back on every path, also when adding fails.
        struct Restore {
            TkvlView *v;
            double w, h;
            ~Restore()
            {
                v->SetWidth(w);
                v->SetHeight(h);
                // Set back to true because AddObject comes here only when the drop shadow is on.
                v->Frame()->SetDropShadow(true);
            }
        } restore{Obj, W, H};
        Obj->SetWidth(W - SW);
        Obj->SetHeight(H - SW);
        F.SetDropShadow(false);
        // With the shadow off, AddObject treats the view as a plain memo and does not come back
        // here.
        AddObject(Obj);
    }
    const TColor shadow = F.ShadowColor();
    auto strip = [&](double x, double y, double w, double h) {
        TkvlMemoView s(nullptr);
        s.SetName(QStringLiteral("Shadow"));
        s.Font()->SetSize(1);
        s.SetColor(shadow);
        s.SetBounds(x, y, w, h);
        AddObject(&s);
    };
    strip(L + W - SW, T + SW, SW, H - SW);
    strip(L + SW, T + H - SW, W - SW, SW);
}

void TkvlIEMatrix::AddRectangle(TkvlView *Obj)
{
    const double L = Obj->GetAbsLeft(), T = Obj->GetAbsTop(), W = Obj->Width(), H = Obj->Height();
    // With no fill, four line views share the rectangle's frame, one per edge. Each has zero
    // height or zero width, so IsLine takes them.
    if (Obj->Color() == clNone) {
        const double edges[4][4] = {{L, T, W, 0}, {L, T, 0, H}, {L, T + H, W, 0}, {L + W, T, 0, H}};
        for (const auto &e : edges) {
            TkvlLineView line(nullptr);
            line.SetName(QStringLiteral("Line"));
            line.SetFrame(Obj->Frame());
            line.SetBounds(e[0], e[1], e[2], e[3]);
            AddObject(&line);
        }
        return;
    }
    TkvlMemoView r(nullptr);
    r.SetName(QStringLiteral("Rect"));
    r.SetFrame(Obj->Frame());
    // With a fill, one memo is drawn with all four frame sides on.
    r.Frame()->SetTyp(kvlFrameAll);
    r.SetColor(Obj->Color());
    r.Font()->SetSize(1);
    r.SetBounds(L, T, W, H);
    AddObject(&r);
}

void TkvlIEMatrix::RenderPicture(TkvlView *Obj, TkvlIEMObject &O)
{
    O.IsText = false;
    const double AbsLeft = Obj->GetAbsLeft(), AbsTop = Obj->GetAbsTop();
    const double W = Obj->Width(), H = Obj->Height();
    const TkvlRect R = Obj->GetRealBounds();
    double dx = R.Right - R.Left, dy = R.Bottom - R.Top;
    // The real bounds can differ from the view's size. The picture is not shifted if the sizes
    // match or the near edges agree, is shifted by all of the excess if the far edges agree, and
    // otherwise is centred. With W 100, a real width of 120 and neither edge matching, the offset
    // is 10, so the picture starts 10 to the left.
    auto offset = [](double d, double size, double lo, double hi, double abs) {
        if (d == size || lo == abs)
            return 0.0;
        if (hi == abs + size)
            return d - size;
        return (d - size) / 2;
    };
    const double ox = offset(dx, W, R.Left, R.Right, AbsLeft);
    const double oy = offset(dy, H, R.Top, R.Bottom, AbsTop);
    double originX = AbsLeft - ox, originY = AbsTop - oy;
    O.Left -= ox;
    O.Top -= oy;
    // A size that rounds to 0 becomes 1. A negative size is flipped, and both the object and the
    // drawing origin move left or up by it.
    if (rtl::Round(dx) == 0)
        dx = 1;
    if (dx < 0) {
        dx = -dx;
        O.Left -= dx;
        originX -= dx;
    }
    if (rtl::Round(dy) == 0)
        dy = 1;
    if (dy < 0) {
        dy = -dy;
        O.Top -= dy;
        originY -= dy;
    }
    O.Width = dx;
    O.Height = dy;

    TkvlFrame &F = *Obj->Frame();
    const TkvlFrameWidths saved(F);
    // A framed view is drawn with frame width 0 because its frame lines already go into the style.
    // Line views get their widths back, since their frame is what draws them.
    const bool zeroFrame = F.Typ() != 0 && F.Width() > 0;
    if (zeroFrame) {
        F.SetWidth(0);
        if (IsLine(Obj) || rtl_cast<TkvlCustomLineView>(Obj))
            saved.RestoreTo(F);  // a line is drawn by its frame width
    }
    // Puts the frame widths back however the drawing ends, throwing included.
    struct Restore {
        const TkvlFrameWidths &w;
        TkvlFrame &f;
        bool on;
        ~Restore()
        {
            if (on)
                w.RestoreTo(f);
        }
    } restore{saved, F, zeroFrame};

    // With EMFPictures the view is drawn into a metafile of the rounded size. Otherwise it goes
    // into a bitmap one pixel larger each way, which is then stored in the cache.
    if (EMFPictures) {
        TMetafile *mf = O.GetMetafile();
        mf->setSize(int(rtl::Round(dx)), int(rtl::Round(dy)));
        O.FPicture->IsMetaFile = true;
        try {
            // The negative origin maps the view's absolute position to the picture's top-left
            // corner.
            Obj->Draw(&mf->canvas(), 1, 1, -originX, -originY);
        } catch (...) {
            // a view that fails half-way keeps what it drew
        }
    } else {
        TkvlIEMObject::Picture &p = O.Pict(FPictureCache.get());
        p.IsMetaFile = false;
        p.Image = std::make_unique<TBitmap>();
        p.Image->setSize(int(rtl::Round(dx)) + 1, int(rtl::Round(dy)) + 1);
        Obj->Draw(p.Image->canvas(), 1, 1, -originX, -originY);
    }
    // Frees the bitmap straight after drawing; GetImage loads it back on demand. A metafile
    // picture has no bitmap, so nothing is unloaded for it.
    O.UnloadImage();
}

void TkvlIEMatrix::AddObject(TkvlView *Obj)
{
    const bool background = Obj->Name() == kPageBackground;
    // A page background is added only when Background is set, or when neither Printable nor the
    // view's own Printable is set.
    if (background && !Background && !(!Printable && !Obj->Printable()))
        return;
    if (rtl_cast<TkvlCustomMemoView>(Obj) && Obj->Frame()->DropShadow()) {
        AddShadowed(Obj);
        return;
    }
    if (IsRect(Obj)) {
        AddRectangle(Obj);
        return;
    }
    TkvlIEMObject *O = NewObject();
    // AddStyle returns -1 only for rectangles, which returned above, so the index is valid here.
    O->StyleIndex = AddStyle(Obj);
    O->Style = FStyles[size_t(O->StyleIndex)].get();
    const double AbsLeft = Obj->GetAbsLeft(), AbsTop = Obj->GetAbsTop();
    // Negative positions are clamped to 0. FDeltaY places everything below the earlier pages, so
    // the pages stack into one tall grid.
    O->Left = AbsLeft < 0 ? 0 : AbsLeft;
    O->Top = AbsTop < 0 ? FDeltaY : AbsTop + FDeltaY;
    O->Width = Obj->Width();
    O->Height = Obj->Height();

    if (auto *m = AsMemo(Obj, BrushAsBitmap)) {
        if (WrapText || (DeleteHTMLTags && m->AllowHTMLTags)) {
            const QString t = m->WrapText(true);
            // Wrapped text comes back as one string with CR LF between lines. An empty result
            // gives no lines rather than one empty line.
            O->Memo = t.isEmpty() ? QStringList() : t.split(QStringLiteral("\r\n"));
        } else {
            for (int i = 0; i < m->Memo().Count(); ++i)
                O->Memo.append(m->Memo().At(i));
        }
        if (!DeleteHTMLTags)
            O->HTMLTags = m->AllowHTMLTags;
        // With a font charset of 255, each line goes through OemToStr by way of its ANSI bytes.
        if (m->Font()->Charset() == 255)
            for (QString &line : O->Memo)
                line = AnsiToUnicode(OemToStr(UnicodeToAnsi(line, 255)), 1);
        O->IsText = true;
        O->LineSpacing = m->LineSpacing;
    } else if (IsLine(Obj)) {
        // A line drawn leftwards or upwards has a negative size. It is flipped so that Left and
        // Top are the near edges, and a zero extent becomes 1.
        if (O->Width < 0) {
            O->Left += O->Width;
            O->Width = -O->Width;
        }
        if (O->Height < 0) {
            O->Top += O->Height;
            O->Height = -O->Height;
        }
        if (O->Width == 0)
            O->Width = 1;
        if (O->Height == 0)
            O->Height = 1;
    } else if (Images && (!background || BackgroundImage)) {
        RenderPicture(Obj, *O);
    }

    FMaxHeight = std::max(FMaxHeight, O->Top + O->Height);
    FMaxWidth = std::max(FMaxWidth, O->Left + O->Width);
    // Both edges on each axis go into the position lists that GetXPosById and GetYPosById read.
    AddPos(FXPos, O->Left, &FXPosHint);
    AddPos(FXPos, O->Left + O->Width, &FXPosHint);
    AddPos(FYPos, O->Top, &FYPosHint);
    AddPos(FYPos, O->Top + O->Height, &FYPosHint);
    TkvlIEMObjectList rec;
    rec.Obj = O;
    FObjects.push_back(rec);
}

void TkvlIEMatrix::AddPage(TPrinterOrientation Orientation, double Width, double Height, double LeftMargin,
                           double TopMargin, double RightMargin, double BottomMargin, bool MirrorMargins, int Index)
{
    // Everything added after this goes below the lowest edge seen so far, and the page records
    // that height as its break.
    FDeltaY = FMaxHeight;
    TkvlIEMPage p;
    p.Value = FMaxHeight;
    p.Orientation = Orientation;
    p.Width = Width;
    p.Height = Height;
    p.TopMargin = TopMargin;
    p.BottomMargin = BottomMargin;
    // Margins are swapped only on odd Index pages: with MirrorMargins set, page 1 takes
    // RightMargin as its left margin.
    p.MirrorMargin = MirrorMargins && Index % 2 == 1;
    p.LeftMargin = p.MirrorMargin ? RightMargin : LeftMargin;
    p.RightMargin = p.MirrorMargin ? LeftMargin : RightMargin;
    FPages.push_back(p);
}

// ---------------------------------------------------------------- accessors

int TkvlIEMatrix::GetCell(int x, int y) const
{
    // FMatrix is row-major: cell (2, 3) in a grid 10 wide is entry 32. Out of range, or with no
    // matrix, the result is -1.
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight || FMatrix.empty())
        return -1;
    return FMatrix[size_t(x) + size_t(y) * size_t(FWidth)];
}

TkvlIEMObject *TkvlIEMatrix::GetObjectById(int ObjIndex)
{
    // Only the last object fetched keeps its bitmap loaded: the previous one is unloaded first, so
    // an image from an earlier call may already be gone.
    if (FPrevObject)
        FPrevObject->UnloadImage();
    FPrevObject = ObjIndex >= 0 && ObjIndex < ObjectsCount() ? FObjects[size_t(ObjIndex)].Obj : nullptr;
    return FPrevObject;
}

TkvlIEMObject *TkvlIEMatrix::GetObject(int x, int y)
{
    const int k = GetCell(x, y);
    if (k < 0)
        return nullptr;
    return GetObjectById(k);
}

void TkvlIEMatrix::GetObjectPos(int ObjIndex, int &x, int &y, int &dx, int &dy) const
{
    // Unlike the other lookups, a bad index throws here instead of returning null.
    if (ObjIndex < 0 || ObjIndex >= ObjectsCount())
        throw std::out_of_range("grid object index out of range");
    const TkvlIEMObjectList &r = FObjects[size_t(ObjIndex)];
    x = r.x;
    y = r.y;
    dx = r.dx;
    dy = r.dy;
}

const TkvlIEMObjectList *TkvlIEMatrix::GetRecord(int ObjIndex) const
{
    return ObjIndex >= 0 && ObjIndex < ObjectsCount() ? &FObjects[size_t(ObjIndex)] : nullptr;
}

TkvlIEMStyle *TkvlIEMatrix::GetStyle(int x, int y) const
{
    const int k = GetCell(x, y);
    return k < 0 ? nullptr : FObjects[size_t(k)].Obj->Style;
}

TkvlIEMStyle *TkvlIEMatrix::GetStyleById(int Index) const
{
    return Index >= 0 && Index < StylesCount() ? FStyles[size_t(Index)].get() : nullptr;
}

// at throws std::out_of_range on a bad index; a negative one is converted to a large size_t and
// caught the same way.
double TkvlIEMatrix::GetXPosById(int Index) const { return FXPos.at(size_t(Index)); }
double TkvlIEMatrix::GetYPosById(int Index) const { return FYPos.at(size_t(Index)); }

TkvlRect TkvlIEMatrix::GetObjectBounds(const TkvlIEMObject *Obj) const
{
    return {Obj->Left, Obj->Top, Obj->Left + Obj->Width, Obj->Top + Obj->Height};
}

const TkvlIEMPage *TkvlIEMatrix::GetIEPages(int Index) const
{
    return Index >= 0 && Index < PagesCount() ? &FPages[size_t(Index)] : nullptr;
}

// Each getter returns the field of the given page, or Type{} (zero or false) when the page index
// is out of range.
#define LIRRA_PAGE_GETTER(Name, Type, Field)                                                                 \
    Type TkvlIEMatrix::Name(int Page) const                                                                  \
    {                                                                                                        \
        const TkvlIEMPage *p = GetIEPages(Page);                                                             \
        return p ? p->Field : Type{};                                                                        \
    }
LIRRA_PAGE_GETTER(GetPageBreak, double, Value)
LIRRA_PAGE_GETTER(GetPageWidth, double, Width)
LIRRA_PAGE_GETTER(GetPageHeight, double, Height)
LIRRA_PAGE_GETTER(GetPageLMargin, double, LeftMargin)
LIRRA_PAGE_GETTER(GetPageTMargin, double, TopMargin)
LIRRA_PAGE_GETTER(GetPageRMargin, double, RightMargin)
LIRRA_PAGE_GETTER(GetPageBMargin, double, BottomMargin)
LIRRA_PAGE_GETTER(GetPageOrientation, TPrinterOrientation, Orientation)
LIRRA_PAGE_GETTER(GetPageMirrorMargin, bool, MirrorMargin)
#undef LIRRA_PAGE_GETTER
