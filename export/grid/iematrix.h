#pragma once
// The export grid: the views of prepared pages, which lie anywhere on a page at fractional
// positions, become grid objects with shared cell styles, and then a grid of rows and columns
// in which every cell belongs to at most one object. The tabular filters (CSV, spreadsheet,
// word processor) feed it every exported view of a page, call Prepare and walk the cells.
#include "platform/gfx/tfont.h"
#include "platform/rtl/color.h"
#include "report/appearance/frame.h"
#include "report/core/kvlcomponent.h"
#include "report/printers/kvlprinters.h"
#include "report/text/kvldrawtext.h"
#include "report/views/kvlhighlight.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TBitmap;
class TMetafile;
class TkvlView;
class TkvlPictureCache;
class TkvlIEMatrix;

// One cell style; objects refer to it by its index in the grid's style list.
class TkvlIEMStyle {
public:
    TkvlIEMStyle();
    ~TkvlIEMStyle();
    TkvlIEMStyle(const TkvlIEMStyle &) = delete;
    TkvlIEMStyle &operator=(const TkvlIEMStyle &) = delete;

    void Assign(const TkvlIEMStyle &Source);
    void SetDisplayFormat(const TkvlFormat &Value);
    // The sharing rule: font charset, pitch and the thousands separator do not count.
    bool SameAs(const TkvlIEMStyle &Other) const;
    // Equal for styles that are the same by SameAs.
    size_t Hash() const;

    TFont Font;
    TColor Color = clNone;
    TBrushStyle BrushStyle = bsSolid;
    TkvlHAlign HAlign = haLeft;
    TkvlVAlign VAlign = vaTop;
    int Rotation = 0;
    bool WordWrap = false, WordBreak = false;
    TkvlFrameTyp FrameTyp = 0;
    TkvlFrameLine LeftLine, TopLine, RightLine, BottomLine;
    double GapX = 0, GapY = 0, ParagraphGap = 0, CharSpacing = 0, LineSpacing = 0;
    int Charset = 0;
    TkvlFormat DisplayFormat{nullptr};
};

// The lines of a text object. Most cells hold one line: it is kept in place, so that a grid of
// many cells takes no heap block per cell (the line shares the view's own string).
class TkvlIEMLines {
public:
    TkvlIEMLines() = default;
    ~TkvlIEMLines() { delete More(); }
    TkvlIEMLines(const TkvlIEMLines &Other) { *this = Other; }
    TkvlIEMLines &operator=(const TkvlIEMLines &Other);
    TkvlIEMLines &operator=(const QStringList &Lines);

    qsizetype size() const { return More() ? More()->size() : qsizetype(FState); }
    bool isEmpty() const { return size() == 0; }
    const QString *begin() const { return More() ? More()->constData() : &FOne; }
    const QString *end() const { return begin() + size(); }
    QString *begin() { return More() ? More()->data() : &FOne; }
    QString *end() { return begin() + size(); }
    const QString &operator[](qsizetype i) const { return begin()[i]; }
    const QString &constFirst() const { return *begin(); }
    void append(const QString &Line);
    void clear();
    bool operator==(const QStringList &Other) const;

private:
    QStringList *More() const { return FState > 1 ? reinterpret_cast<QStringList *>(FState) : nullptr; }
    QString FOne;             // the line while there is at most one
    // 0 or 1: the number of lines while there is no list; else the list of all lines (owned),
    // once there are two or more. One word for both keeps the object small.
    std::uintptr_t FState = 0;
};

// One grid object: text (one entry per line) or a picture kept in the grid's picture store.
class TkvlIEMObject {
public:
    TkvlIEMObject();
    ~TkvlIEMObject();
    TkvlIEMObject(const TkvlIEMObject &) = delete;
    TkvlIEMObject &operator=(const TkvlIEMObject &) = delete;

    // Ordered for a small object: a grid holds one per cell, and the fewer pages a large grid
    // touches, the fewer the system has to fault in again at every export.
    TkvlIEMLines Memo;
    TkvlIEMStyle *Style = nullptr;  // not owned
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double LineSpacing = 0;
    int StyleIndex = -1;
    int8_t Counter = 0;  // free for the filters: 1 once written
    bool IsText = true;
    bool HTMLTags = false;
    bool Exist = false;  // the object's cells were checked and form its whole rectangle

    // The bitmap, loaded from the store when the stored picture is one (empty on failure).
    TBitmap *GetImage();
    // The recorded picture (kept in memory: the store takes raster pictures only).
    TMetafile *GetMetafile();
    // Puts a loaded bitmap into the store (once, when it has a size) and frees it.
    void UnloadImage();
    bool IsMetaFile() const { return !FPicture || FPicture->IsMetaFile; }
    int ImageIndex() const { return FPicture ? FPicture->ImageIndex : -1; }

private:
    friend class TkvlIEMatrix;
    // What only pictures need, apart from the object: few objects of a grid are pictures.
    struct Picture {
        TkvlPictureCache *Store = nullptr;
        std::unique_ptr<TBitmap> Image;
        std::unique_ptr<TMetafile> Metafile;
        int ImageIndex = -1;
        bool IsMetaFile = true;
        ~Picture();
    };
    Picture &Pict(TkvlPictureCache *Store);
    std::unique_ptr<Picture> FPicture;
};

// Placement of one object: its top-left cell and its size in cells.
struct TkvlIEMObjectList {
    TkvlIEMObject *Obj = nullptr;  // owned by the grid
    int x = 0, y = 0, dx = 1, dy = 1;
};

struct TkvlIEMPage {
    double Value = 0;  // grid row position at which the page ends
    TPrinterOrientation Orientation{};
    double Width = 0, Height = 0;
    double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;  // millimetres
    bool MirrorMargin = false;
};

class TkvlIEMatrix {
public:
    TkvlIEMatrix(bool UseFileCache, const QString &TempDir);
    ~TkvlIEMatrix();
    TkvlIEMatrix(const TkvlIEMatrix &) = delete;
    TkvlIEMatrix &operator=(const TkvlIEMatrix &) = delete;

    // ---- options ----
    double Inaccuracy = 0;
    double MaxCellWidth = 0, MaxCellHeight = 0;
    bool Images = true;
    bool EMFPictures = false;
    bool WrapText = false;
    bool DeleteHTMLTags = false;
    bool BrushAsBitmap = true;
    bool EmptyLines = true;
    bool FramesOptimization = false;
    bool DotMatrix = false;
    bool Background = false;
    bool BackgroundImage = false;
    bool Printable = true;

    // ---- building ----
    void AddObject(TkvlView *Obj);
    void AddPage(TPrinterOrientation Orientation, double Width, double Height, double LeftMargin,
                 double TopMargin, double RightMargin, double BottomMargin, bool MirrorMargins, int Index);
    // Lays the objects added since the last Clear into cells; once per Clear.
    void Prepare();
    void Clear();

    // ---- sizes ----
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    double MaxWidth() const { return FMaxWidth; }
    double MaxHeight() const { return FMaxHeight; }
    int PagesCount() const { return int(FPages.size()); }
    int StylesCount() const { return int(FStyles.size()); }
    int ObjectsCount() const { return int(FObjects.size()); }

    // ---- cells and objects (after Prepare) ----
    int GetCell(int x, int y) const;
    // Release the picture of the object they returned last: one picture in memory at a time.
    TkvlIEMObject *GetObject(int x, int y);
    TkvlIEMObject *GetObjectById(int ObjIndex);
    void GetObjectPos(int ObjIndex, int &x, int &y, int &dx, int &dy) const;
    const TkvlIEMObjectList *GetRecord(int ObjIndex) const;
    TkvlIEMStyle *GetStyle(int x, int y) const;
    TkvlIEMStyle *GetStyleById(int Index) const;
    double GetXPosById(int Index) const;
    double GetYPosById(int Index) const;
    int XPosCount() const { return int(FXPos.size()); }
    int YPosCount() const { return int(FYPos.size()); }
    TkvlRect GetObjectBounds(const TkvlIEMObject *Obj) const;

    // ---- pages (0 / false / nullptr at or past the count) ----
    double GetPageBreak(int Page) const;
    double GetPageWidth(int Page) const;
    double GetPageHeight(int Page) const;
    double GetPageLMargin(int Page) const;
    double GetPageTMargin(int Page) const;
    double GetPageRMargin(int Page) const;
    double GetPageBMargin(int Page) const;
    TPrinterOrientation GetPageOrientation(int Page) const;
    bool GetPageMirrorMargin(int Page) const;
    const TkvlIEMPage *GetIEPages(int Index) const;

    // Character set of a font as the system reports it (cached by name; 0 when unknown).
    int GetFontCharset(const TFont &Font);
    // The index of a style equal to Style, or of a copy of it kept when it is new.
    int AddStyleCopy(const TkvlIEMStyle &Style);

private:
    struct Impl;
    // Appends Value unless one of the last 100 entries equals it; Hint keeps where it was.
    void AddPos(std::vector<double> &List, double Value, size_t *Hint = nullptr);
    int AddStyle(TkvlView *Obj);
    int FindStyle(const TkvlIEMStyle &Style, size_t Hash) const;  // -1 when no style is the same
    int KeepStyle(std::unique_ptr<TkvlIEMStyle> Style, size_t Hash);
    // A style to build a looked-up one in (never kept itself).
    TkvlIEMStyle &ScratchStyle();
    TkvlIEMObject *NewObject();                       // owned by the grid until Clear
    void AddShadowed(TkvlView *Obj);
    void AddRectangle(TkvlView *Obj);
    void RenderPicture(TkvlView *Obj, TkvlIEMObject &O);
    void OrderPosArray(std::vector<double> &List, double MaxCell);
    void OrderByCells();
    void Render();
    void SetCell(int x, int y, int Value);
    void FillArea(int x, int y, int dx, int dy, int Value);
    void DeleteMatrixLine(int Index);
    void Analyse();
    void FindRectArea(int x, int y, int &w, int &h) const;
    void CutObject(int k, int x, int y, int w, int h);
    void ReplaceArea(int k, int x, int y, int w, int h, int NewIndex);
    void CloneFrames(int k, int n);
    void OptimizeFrames();
    void RestyleObject(TkvlIEMObject &O, const TkvlIEMStyle &From, TkvlFrameTyp Frame);

    // Placement records in blocks of a fixed size, so that a grid of many objects neither
    // copies them into ever larger arrays nor takes a larger block of fresh memory each time.
    class Records {
    public:
        size_t size() const { return FSize; }
        TkvlIEMObjectList &operator[](size_t i) { return FBlocks[i / kBlock][i % kBlock]; }
        const TkvlIEMObjectList &operator[](size_t i) const { return FBlocks[i / kBlock][i % kBlock]; }
        void push_back(const TkvlIEMObjectList &Record)
        {
            if (FSize == FBlocks.size() * kBlock)
                FBlocks.push_back(std::make_unique<TkvlIEMObjectList[]>(kBlock));
            (*this)[FSize++] = Record;
        }
        void clear()
        {
            FBlocks.clear();
            FSize = 0;
        }

    private:
        static constexpr size_t kBlock = 2048;
        std::vector<std::unique_ptr<TkvlIEMObjectList[]>> FBlocks;
        size_t FSize = 0;
    };

    struct ObjectBlock;
    Records FObjects;
    std::vector<std::unique_ptr<ObjectBlock>> FObjectBlocks;
    std::vector<std::unique_ptr<TkvlIEMStyle>> FStyles;
    std::unordered_multimap<size_t, int> FStyleIndex;   // style hash to index in FStyles
    struct StyleHit {
        size_t Hash = 0;
        int Index = -1;
    };
    std::array<StyleHit, 16> FStyleHits;   // styles found lately, by their hash
    std::unique_ptr<TkvlIEMStyle> FBlankStyle, FScratchStyle;  // AddStyle's work space
    std::vector<double> FXPos, FYPos;
    size_t FXPosHint = 0, FYPosHint = 0;
    std::vector<TkvlIEMPage> FPages;
    std::vector<int> FMatrix;
    std::vector<std::pair<QString, int>> FFontList;
    std::unique_ptr<TkvlPictureCache> FPictureCache;
    TkvlIEMObject *FPrevObject = nullptr;
    double FDeltaY = 0;
    int FWidth = 0, FHeight = 0;
    double FMaxWidth = 0, FMaxHeight = 0;
};
