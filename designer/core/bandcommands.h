#pragma once
// What the designer's object, band and page commands do to the report, without widgets: the
// band kinds of the band menu, where a new band goes and how big it is, child bands, new and
// deleted pages, the empty standard report, page tabs and the palette's category lists. The
// designer window's commands call these and keep only the menus and mouse to themselves.
#include "designer/core/workspaceunits.h"

#include <QString>
#include <span>
#include <vector>

class TkvlBand;
class TkvlChild;
class TkvlComponent;
class TkvlDesignerCore;
class TkvlDialogPage;
class TkvlObjectCollection;
class TkvlPage;
class TkvlReport;
namespace rtl {
class ClassInfo;
}

// ---- band kinds ----

// One item of the band menu: its tag (kind modulo 100, vertical from 100), its caption's
// string-table number and its object name.
struct TkvlBandMenuEntry {
    int Tag;
    int Caption;
    const char *Name;
};
// The 18 horizontal kinds in menu order, then the vertical submenu's 8.
std::span<const TkvlBandMenuEntry> kvlBandMenuEntries();
std::span<const TkvlBandMenuEntry> kvlVerticalBandMenuEntries();
// The band class of a tag; nullptr when the tag names no kind.
const rtl::ClassInfo *kvlBandClass(int Tag);
// False for the kinds a page holds once (titles, summaries, page and column headers and
// footers) when Page already has such a band as a direct child.
bool kvlBandKindAvailable(const TkvlPage *Page, int Tag);

// ---- sizes and placement ----

// The height of a new band (the width of a vertical one) in pixels for the unit.
double kvlDefaultBandSize(TkvlDesignerUnits Units);
// Below the lowest horizontal band of the page, past a band caption and 4 pixels, on the
// vertical grid.
double kvlFindFreeSpace(const TkvlPage *Page, double BandHeader, double GridY);

// How the workspace lays out a new band.
struct TkvlBandPlacement {
    TkvlDesignerUnits Units = duCM;
    bool FreeBands = false;  // bands stay where they are put
    double BandHeader = 0;   // caption strip height
    double GridY = 1;
};
// A named band of the tag's kind on Page, placed and sized: horizontal bands at the free
// space (free placement) or at Top 10000 for the layout to stack; vertical ones as wide as
// the default size. nullptr for a tag of no kind.
TkvlBand *kvlCreateBand(TkvlPage *Page, int Tag, const TkvlBandPlacement &Placement);
// Whether the context menu offers a child band for the object.
bool kvlCanAddChild(const TkvlComponent *Object);
// A new child band between Band and its present child, which then follows the new one.
TkvlChild *kvlCreateChildBand(TkvlBand *Band, const TkvlBandPlacement &Placement);

// ---- pages ----

// A named dialog page at the default bounds, with the settings' default font.
TkvlDialogPage *kvlCreateDialogPage(TkvlReport *Report);
// Frees the page and the subreport object that prints it.
void kvlFreePage(TkvlPage *Page);
// Drags tab From onto tab To (tab 0 is the code tab, tab i page i - 1): the page moves in
// the report's list. False when either tab is the code tab or the first page's.
bool kvlMovePageTab(TkvlReport *Report, int From, int To);
// The tab a click on Tab shows, with the code tab and the data page allowed or not; -1
// keeps the present one.
int kvlTabTarget(int Tab, int TabCount, bool ScriptAllowed, bool InternalDatasetsAllowed);

// Replaces the report's contents with the empty standard report: a data page, "Page1" with
// a title, a master data band and a page footer carrying the page number. BandHeader is the
// caption strip height, BandSize the default band size. The designer's defaults (paper,
// margins, font, language) are applied through Core.
void kvlBuildNewReport(TkvlDesignerCore &Core, double BandHeader, double BandSize);

// ---- palette ----

// The class entries of a palette category in registry order; on a dot-matrix page only the
// cross-tabs and the data components.
std::vector<int> kvlCategoryEntries(const TkvlObjectCollection &Objects, const QString &CategoryName, bool DotMatrix);
// The help topic's owner for the designer's state: the code editor, a dialog page, a data
// component or the designer window.
QString kvlHelpTopicClass(const TkvlPage *Page, const TkvlComponent *FirstSelected);
