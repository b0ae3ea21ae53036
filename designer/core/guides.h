#pragma once
// Page guides and alignment lines of the workspace, without widgets: guides are lines kept
// with each report page as texts, dragged out of the rulers; moved, sized or inserted
// objects snap to them, and lines show where an edge meets another object's edge exactly.
// Also the small helpers of fields dropped onto a page and of new bands.
#include "designer/core/gestures.h"
#include "designer/core/workspaceunits.h"

#include <functional>
#include <vector>

class TSampleFormat;
class TStringList;
class TkvlDataSet;
class TkvlCustomMemoView;

// One alignment line from (Left, Top) to (Right, Bottom), page units.
struct TkvlGuideItem {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TkvlVirtualGuides {
public:
    void Add(double Left, double Top, double Right, double Bottom) { FItems.push_back({Left, Top, Right, Bottom}); }
    const TkvlGuideItem &Guides(int Index) const { return FItems[size_t(Index)]; }
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TkvlGuideItem> FItems;
};

// The workspace's tools.
enum TkvlDesignTool : uint8_t { dtSelect, dtHand, dtZoom, dtText, dtFormat };

// An object name from a field name: letters, digits and '_' (no digit first, nothing above
// code 255); "Memo" when fewer than two thirds of the characters remain.
QString ToIdent(const QString &Name);
// Guide texts of a page; unreadable entries read as 0.
double kvlGuideValue(const TStringList &Guides, int Index);
void kvlSetGuideValue(TStringList &Guides, int Index, double Value);

// A node dragged from the data tree: a field, variable or function as its text (say
// <EVENTS."TITLE"> or [Page#]), or a whole record source with an empty text.
struct TkvlDroppedItem {
    QString FieldName;
    TkvlDataSet *DataSet = nullptr;
};

// The data tree's state at the drop.
struct TkvlFieldDropOptions {
    bool InsField = true, InsCaption = false;
    bool DataTab = true;  // the tree shows the record sources and their fields
    const TSampleFormat *Sample = nullptr;
};

class TkvlGuideGestures : public TkvlGestures {
public:
    // Guides shown and snapping to them.
    bool ShowGuides() const { return FShowGuides; }
    void SetShowGuides(bool Value);
    // The window's setting: whether the field button shows on text objects in data bands.
    bool DropFields = false;

    // The current page's guide lists; nullptr on pages other than report pages.
    TStringList *GetHGuides() const;
    TStringList *GetVGuides() const;

    // Alignment is checked against the objects as they are now (and the guides re-read).
    void CreateVirtualGuides();
    void ClearVirtualGuides() { FVirtualGuideObjects.clear(); }
    int VirtualGuideObjectCount() const { return int(FVirtualGuideObjects.size()); }
    const TkvlVirtualGuides &VirtualGuides() const { return FVirtualGuides; }

    void SetInsertion(const rtl::ClassInfo *AClass, double AWidth, double AHeight, uint16_t AFlag) override;
    void DrawObjects(TCanvas *Canvas) override;
    void DeleteObjects() override;

    // ---- guides with the mouse (control pixels) ----
    // Hover over a guide arms dmMoveGuide with a split cursor; true when one is under the mouse.
    bool HoverGuide(int X, int Y);
    // A step of the held guide.
    void DragGuide(int X, int Y);
    // A guide let go near or beyond the edge of a AWidth x AHeight control goes away.
    void ReleaseGuide(int AWidth, int AHeight);
    int HeldGuide() const { return FGuide; }
    // A guide dropped from a ruler at a control pixel: Vertical for the left ruler.
    void DropGuide(bool Vertical, int X, int Y);

    // ---- field button ----
    // The text object in a data band under the mouse that shows the field button.
    TkvlCustomMemoView *FieldMemo() const { return FMemo; }
    // Recomputes FieldMemo; true when it changed.
    bool HoverFieldButton(int X, int Y);
    bool OnFieldButton(int X, int Y) const;
    void ForgetFieldMemo() { FMemo = nullptr; }

    // ---- dropping from the data tree ----
    // Arms a text object for a field being dragged (unless a class is armed already).
    void ArmFieldDrag(const QString &FieldName, const TkvlFieldDropOptions &Options, double DefaultHeight);
    // Text objects, captions and data bands for the dropped items at the armed insertion;
    // they end up selected and the insertion disarmed. Returns the last object created.
    TkvlComponent *DropItems(const std::vector<TkvlDroppedItem> &Items, const TkvlFieldDropOptions &Options);
    // Told of every drop's last object (the settings component's handler).
    std::function<void(TkvlComponent *)> OnInsertObject;

    // A deleted subreport takes its page: the window rebuilds its tabs at this index.
    std::function<void(int Index)> OnReloadPages;

protected:
    void CheckGuides(double &dx, double &dy, bool &Refused) override;

private:
    void readGuides();
    void checkH(double y, double &dy) const;
    void checkV(double x, double &dx) const;
    void checkHH(const TkvlComponent *C, double x, double y, double dy);
    void checkVV(const TkvlComponent *C, double x, double y, double dx);

    bool FShowGuides = true;
    int FGuide = -1;
    bool FGuideVertical = false;
    TkvlCustomMemoView *FMemo = nullptr;
    TkvlVirtualGuides FVirtualGuides;
    std::vector<TkvlComponent *> FVirtualGuideObjects;
    std::vector<TkvlRect> FBounds;  // their absolute boxes at the current step
    std::vector<double> FH, FV;  // the guides as numbers, read at each press
};
