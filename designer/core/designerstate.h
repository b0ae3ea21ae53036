#pragma once
// The designer window's remembered state as keys of the report's settings storage, free of
// widgets: the view options with their defaults, the inspector's splitters, the built-in
// default layout, the zoom arithmetic of the scale box and the wheel, the units panel's cycle
// and the template list.
#include "designer/core/controlstate.h"
#include "designer/core/workspace.h"
#include "designer/core/workspaceunits.h"
#include "platform/rtl/color.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TCustomIniFile;

// Section of the window's own keys.
QString kvlDesignerStateSection();
QString kvlInspectorStateSection();

struct TkvlDesignerState {
    double Scale = 1;
    bool ShowGrid = true, GridAlign = true, ShowRulers = true, ShowGuides = true;
    double GridSize[4] = {0.1, 0.1, 4, 4};  // cm, in, px, dialog px
    TkvlDesignerUnits Units = duCM;
    QString ScriptFontName = QStringLiteral("Courier New");
    int ScriptFontSize = 10;
    QString MemoFontName = QStringLiteral("Arial");
    int MemoFontSize = 10;
    bool UseObjectFont = true;
    TColor WorkspaceColor = clWindow, ToolsColor = clWindow;
    bool GridLCD = false, EditAfterInsert = false;
    QStringList RecentFiles;  // oldest first
    bool FreeBands = false;
    int BandsGap = 4;
    bool ShowBandCaptions = true, DropFields = true, ShowStartup = true;
    QStringList WatchList;
};

// The options dialog's fields of the state, there and back (the units are the window's).
struct TkvlDesignerOptions;
void kvlStateToOptions(const TkvlDesignerState &State, TkvlDesignerOptions &Options);
void kvlOptionsToState(const TkvlDesignerOptions &Options, TkvlDesignerState &State);

// Every key with its default when missing; a grid step read as 0 (or less) takes its default,
// and so does a scale that is not positive.
TkvlDesignerState kvlReadDesignerState(const TCustomIniFile &Ini);
// Every key, in the order the window has always written them.
void kvlWriteDesignerState(TCustomIniFile &Ini, const TkvlDesignerState &State);
// Whether the storage holds a saved state: a "Scale" key. A black workspace (colour 0) is a
// state like any other.
bool kvlHasDesignerState(const TCustomIniFile &Ini);

// The inspector's name column: half its width when missing or wider than Width - 10.
int kvlReadInspectorSplitPos(const TCustomIniFile &Ini, int InspectorWidth);
// The splitter above the description pane: 65 when missing or below 10.
int kvlReadInspectorSplit1Pos(const TCustomIniFile &Ini);
void kvlWriteInspectorSplits(TCustomIniFile &Ini, int SplitPos, int Split1Pos);

// The layout of a first start, as ";"-separated ini lines.
QString kvlDefaultDesignerLayoutText();
// Replaces everything Ini holds by the default layout.
void kvlLoadDefaultDesignerLayout(TCustomIniFile &Ini);

// Runs Restore over a copy in memory of Storage (which is only read), or over the default
// layout when RestoreDefault is set or Storage holds no saved state. A Restore that raises runs
// once more over the default layout; a second failure is passed on.
void kvlRestoreWithFallBack(const TCustomIniFile &Storage, bool RestoreDefault,
                            const std::function<void(TCustomIniFile &)> &Restore);

// ---- zoom ----
constexpr double kvlMinScale = 0.3, kvlMaxScale = 20;
// Percent that fits a page of PaperWidth mm into a scroll box BoxWidth pixels wide.
int kvlPageWidthPercent(int BoxWidth, double PaperWidth);
// Percent that shows the whole page (sizes in mm) in the scroll box.
int kvlWholePagePercent(QSize Box, double PaperWidth, double PaperHeight);
// The scale after one wheel event: +0.05 up, -0.05 down, never below kvlMinScale. Computed in
// whole percents, so 0.32 down gives 0.3 and not 0.27.
double kvlWheelScale(double Scale, int Delta);
// The scale box's text as a percentage ("120 %", "75%"); empty or unreadable gives nothing.
std::optional<double> kvlScalePercent(const QString &Text);

// ---- units panel ----
// Whether the units may be changed by the user on a page of this grid type.
bool kvlUnitsChangeable(TkvlGridType Grid);
// cm, then inches, then pixels, then cm again.
TkvlDesignerUnits kvlNextUnits(TkvlDesignerUnits Units);

// ---- status bar and rulers ----
// The coordinate panel's texts for a position report of the workspace (left, top, width and
// height in pixels; a scaling drag reports factors as the last two). Gesture: the mouse is
// down on the page or an object is being inserted; Mode1 is then the gesture under way, and
// one that reports no position (a rubber band) shows nothing. PageSelected: the page itself
// is the first selected. The ruler marks are given in any case.
TkvlPositionTexts kvlStatusPositionTexts(const TkvlRect &Rect, TkvlDesignerUnits Units, bool Gesture,
                                         TkvlDesignMode1 Mode1, bool PageSelected);

// Where a ruler's visible scale begins (Offset) and how far its scale is shifted (Start), so
// that its zero stays at the workspace's edge while the visible part never begins before the
// scroll box's client area. ClientStart: where that area begins along the ruler; Pos: the
// workspace's position in it (negative once scrolled past).
struct TkvlRulerOrigin {
    int Offset = 0, Start = 0;
    bool operator==(const TkvlRulerOrigin &) const = default;
};
TkvlRulerOrigin kvlRulerOrigin(int ClientStart, int Pos);

// ---- templates ----
// The folder templates are looked for in: the program folder for an empty or "." path, a
// relative path taken from the program folder; always with a trailing "/".
QString kvlTemplateFolder(const QString &TemplatePath, const QString &AppFolder);
// Full paths of the files of Folder ending in "." + Ext (any case), sorted by name.
QStringList kvlTemplateFiles(const QString &Folder, const QString &Ext);
// The host's list when it supplies one, else the files of the template folder.
QStringList kvlGetTemplateList(const QString &TemplatePath, const QString &Ext);
