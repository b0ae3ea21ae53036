#pragma once
// The formatting controls of the designer's text and frame bars as one table by tag: every
// selected object the action may change gets the new value, objects restricted against
// modifying are left alone, and the caller records one undo step when anything changed.
#include "platform/rtl/color.h"
#include "report/appearance/frame.h"
#include "report/text/kvldrawtext.h"

#include <QString>
#include <span>

class TFont;
class TkvlComponent;
class TkvlCustomFill;
class TSampleFormat;

// The tags of the formatting controls.
enum TkvlFormatTag : uint8_t {
    tgFontName = 0, tgFontSize = 1, tgBold = 2, tgItalic = 3, tgUnderline = 4, tgFontColor = 5,
    tgHighlight = 6, tgHAlign = 7, tgVAlign = 11,
    tgFrameTop = 20, tgFrameBottom = 21, tgFrameLeft = 22, tgFrameRight = 23, tgFrameAll = 24, tgFrameNo = 25,
    tgFillColor = 26, tgFrameColor = 27, tgFrameStyle = 28, tgFrameWidth = 29, tgRotation = 30,
    tgSetToGrid = 31, tgFrameEdit = 32, tgStyle = 33,
    // The dot-matrix styles, fsxBold ... fsx15cpi in order.
    tgDMPFirst = 34, tgDMPLast = 42,
    tgFont = 43, tgFillEdit = 44,
};
// The tag of a dot-matrix style's menu item.
constexpr TkvlFormatTag kvlDMPStyleTag(int Style) { return TkvlFormatTag(tgDMPFirst + Style); }

// One press of a formatting control with what it carries.
struct TkvlFormatAction {
    TkvlFormatTag Tag = tgFontName;
    bool Down = false;                 // bold, italic, underline, frame sides, dot-matrix styles
    QString Text;                      // font name and size, frame width, style (empty: none)
    TColor Color = 0;                  // font, fill and frame colour
    TkvlFrameStyle LineStyle = fsSolid;
    TkvlHAlign HAlign = haLeft;
    TkvlVAlign VAlign = vaTop;
    int Rotation = 0;
    double GridX = 1, GridY = 1;       // snapping
    // The dialogs' results; nullptr after Cancel (the objects still count as changed).
    const TFont *Font = nullptr;
    const TkvlFrame *Frame = nullptr;
    const TkvlCustomFill *Fill = nullptr;
};

struct TkvlFormatResult {
    int Changed = 0;            // objects that count as changed
    bool StyleCleared = false;  // a memo lost its style: the style list goes to its first entry
    bool DialogColor = false;   // a dialog page took the fill colour (the workspace follows)
};

// Applies the action to Selected in order. A font size or frame width that is no number
// raises before any object changed. Sample, when given, takes each formatted memo.
TkvlFormatResult kvlApplyFormat(std::span<TkvlComponent *const> Selected, const TkvlFormatAction &Action,
                                TSampleFormat *Sample = nullptr);

// Left and Width on the GX grid, Top and Height on GY, through the object's setters; a size
// rounded to nothing becomes one step.
void kvlSnapToGrid(TkvlComponent *Object, double GX, double GY);
