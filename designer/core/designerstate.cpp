/*
 * Keeps the designer's persistent settings and its layout and zoom arithmetic.
 * kvlReadDesignerState and kvlWriteDesignerState move TkvlDesignerState to and from one ini
 * section, and the read checks each value so bad stored values fall back to the defaults. The
 * exchange template copies the fields that the state shares with the options dialog, in either
 * direction. kvlRestoreWithFallBack works on an in-memory copy of the stored settings, or on the
 * built-in default layout, and retries with the defaults if restoring throws. The remaining
 * functions compute zoom percentages, ruler origins, status texts and the template folder and file
 * list.
 */
#include "designer/core/designerstate.h"

#include "designer/core/docklayout.h"
#include "designer/core/optionseditor.h"
#include "designer/core/settings.h"
#include "platform/rtl/apppath.h"
#include "platform/rtl/inifile.h"
#include "platform/rtl/stringlist.h"
#include "report/utils/textutils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// The key tested by kvlHasDesignerState: stored settings count as present only when this key
// exists.
const QString kScale = QStringLiteral("Scale");
// GridSize[0] to GridSize[3] are stored under these keys, in this order.
const char *const kGrid[4] = {"Grid1", "Grid2", "Grid3", "Grid4"};

int roundInt(double v) { return int(std::lround(v)); }

double pixels(double mm) { return mm * 96 / 25.4; }

} // namespace

QString kvlDesignerStateSection() { return QStringLiteral("Form5.TkvlDesignerForm"); }
QString kvlInspectorStateSection() { return QStringLiteral("Form5.TkvlObjectInspector"); }

namespace {

// One list of the shared fields serves both directions.
template <class S, class O, class Copy> void exchange(S &St, O &Op, Copy &&copy)
{
    // Arguments keep the order (state field, options field) on every line, while the lambda
    // decides which side is written. Fields renamed across the two structs, such as FreeBands and
    // FreeBandsPlacement, are paired here. Scale, units, rulers, guides and the two lists are not
    // exchanged.
    for (int i = 0; i < 4; ++i)
        copy(St.GridSize[i], Op.GridSize[i]);
    copy(St.ShowGrid, Op.ShowGrid);
    copy(St.GridAlign, Op.GridAlign);
    copy(St.EditAfterInsert, Op.EditAfterInsert);
    copy(St.ShowBandCaptions, Op.ShowBandCaptions);
    copy(St.DropFields, Op.DropFields);
    copy(St.ShowStartup, Op.ShowStartup);
    copy(St.FreeBands, Op.FreeBandsPlacement);
    copy(St.UseObjectFont, Op.UseObjectFont);
    copy(St.GridLCD, Op.GridLCD);
    copy(St.BandsGap, Op.GapBetweenBands);
    copy(St.ScriptFontName, Op.CodeFontName);
    copy(St.ScriptFontSize, Op.CodeFontSize);
    copy(St.MemoFontName, Op.MemoFontName);
    copy(St.MemoFontSize, Op.MemoFontSize);
    copy(St.WorkspaceColor, Op.WorkspaceColor);
    copy(St.ToolsColor, Op.ToolsColor);
}

} // namespace

void kvlStateToOptions(const TkvlDesignerState &State, TkvlDesignerOptions &Options)
{
    // The lambda reads its first argument, so values flow from State to Options.
    exchange(State, Options, [](const auto &From, auto &To) { To = From; });
}

void kvlOptionsToState(const TkvlDesignerOptions &Options, TkvlDesignerState &State)
{
    // The lambda writes its first argument, so the State fields take the Options values.
    exchange(State, Options, [](auto &To, const auto &From) { To = From; });
}

TkvlDesignerState kvlReadDesignerState(const TCustomIniFile &Ini)
{
    const QString s = kvlDesignerStateSection();
    TkvlDesignerState d;
    TkvlDesignerState r;
    const auto b = [&](const char *Key, bool Def) { return Ini.ReadBool(s, QLatin1String(Key), Def); };
    const auto i = [&](const char *Key, int Def) { return Ini.ReadInteger(s, QLatin1String(Key), Def); };
    const auto str = [&](const char *Key, const QString &Def) { return Ini.ReadString(s, QLatin1String(Key), Def); };
    // d supplies each default and r the result; a value that is not positive, NaN included,
    // reverts to the default, and the scale is also capped at kvlMaxScale, with no lower bound
    // applied here.
    r.Scale = Ini.ReadFloat(s, kScale, d.Scale);
    if (!(r.Scale > 0))
        r.Scale = d.Scale;
    r.Scale = std::min(r.Scale, kvlMaxScale);
    r.ShowGrid = b("ShowGrid", d.ShowGrid);
    r.GridAlign = b("GridAlign", d.GridAlign);
    r.ShowRulers = b("ShowRulers", d.ShowRulers);
    r.ShowGuides = b("ShowGuides", d.ShowGuides);
    for (int n = 0; n < 4; ++n) {
        r.GridSize[n] = Ini.ReadFloat(s, QLatin1String(kGrid[n]), d.GridSize[n]);
        if (!(r.GridSize[n] > 0))
            r.GridSize[n] = d.GridSize[n];
    }
    const int units = i("Units", duCM);
    // A stored unit number outside duCM to duPixels falls back to duCM rather than being cast
    // unchecked.
    r.Units = units >= duCM && units <= duPixels ? TkvlDesignerUnits(units) : duCM;
    r.ScriptFontName = str("ScriptFontName", d.ScriptFontName);
    r.ScriptFontSize = i("ScriptFontSize", d.ScriptFontSize);
    r.MemoFontName = str("MemoFontName", d.MemoFontName);
    r.MemoFontSize = i("MemoFontSize", d.MemoFontSize);
    r.UseObjectFont = b("UseObjectFont", d.UseObjectFont);
    r.WorkspaceColor = TColor(i("WorkspaceColor", int(d.WorkspaceColor)));
    r.ToolsColor = TColor(i("ToolsColor", int(d.ToolsColor)));
    r.GridLCD = b("GridLCD", d.GridLCD);
    r.EditAfterInsert = b("EditAfterInsert", d.EditAfterInsert);
    TStringList recent;
    recent.SetCommaText(str("RecentFiles", QString()));
    // Empty entries are dropped from the recent files; the watch list below keeps every entry,
    // empty ones included.
    for (int n = 0; n < recent.Count(); ++n)
        if (!recent[n].isEmpty())
            r.RecentFiles << recent[n];
    r.FreeBands = b("FreeBands", d.FreeBands);
    r.BandsGap = i("BandsGap", d.BandsGap);
    r.ShowBandCaptions = b("ShowBandCaptions", d.ShowBandCaptions);
    r.DropFields = b("DropFields", d.DropFields);
    r.ShowStartup = b("ShowStartup", d.ShowStartup);
    // An ini value holds no line break: the expressions are kept as comma text.
    TStringList watches;
    watches.SetCommaText(str("WatchList", QString()));
    for (int n = 0; n < watches.Count(); ++n)
        r.WatchList << watches[n];
    return r;
}

void kvlWriteDesignerState(TCustomIniFile &Ini, const TkvlDesignerState &S)
{
    const QString s = kvlDesignerStateSection();
    const auto b = [&](const char *Key, bool V) { Ini.WriteBool(s, QLatin1String(Key), V); };
    const auto i = [&](const char *Key, int V) { Ini.WriteInteger(s, QLatin1String(Key), V); };
    const auto str = [&](const char *Key, const QString &V) { Ini.WriteString(s, QLatin1String(Key), V); };
    // Each value read by kvlReadDesignerState is written here under the same key.
    Ini.WriteFloat(s, kScale, S.Scale);
    b("ShowGrid", S.ShowGrid);
    b("GridAlign", S.GridAlign);
    b("ShowRulers", S.ShowRulers);
    b("ShowGuides", S.ShowGuides);
    for (int n = 0; n < 4; ++n)
        Ini.WriteFloat(s, QLatin1String(kGrid[n]), S.GridSize[n]);
    i("Units", int(S.Units));
    str("ScriptFontName", S.ScriptFontName);
    i("ScriptFontSize", S.ScriptFontSize);
    str("MemoFontName", S.MemoFontName);
    i("MemoFontSize", S.MemoFontSize);
    b("UseObjectFont", S.UseObjectFont);
    i("WorkspaceColor", int(S.WorkspaceColor));
    i("ToolsColor", int(S.ToolsColor));
    b("GridLCD", S.GridLCD);
    b("EditAfterInsert", S.EditAfterInsert);
    // Nothing sets it; written for readers of the storage that expect it.
    b("LocalizedOI", false);
    // Lists are stored as comma text, which kvlReadDesignerState splits again with SetCommaText.
    str("RecentFiles", TStringList(S.RecentFiles).CommaText());
    b("FreeBands", S.FreeBands);
    i("BandsGap", S.BandsGap);
    b("ShowBandCaptions", S.ShowBandCaptions);
    b("DropFields", S.DropFields);
    b("ShowStartup", S.ShowStartup);
    str("WatchList", TStringList(S.WatchList).CommaText());
}

bool kvlHasDesignerState(const TCustomIniFile &Ini) { return Ini.ValueExists(kvlDesignerStateSection(), kScale); }

int kvlReadInspectorSplitPos(const TCustomIniFile &Ini, int InspectorWidth)
{
    const int half = InspectorWidth / 2;
    // Defaults to half the inspector's width; a value greater than width minus 10 is also replaced
    // by half. For example, with width 159, a stored 150 exceeds 149 and becomes 79.
    const int v = Ini.ReadInteger(kvlInspectorStateSection(), QStringLiteral("SplitPos"), half);
    return v > InspectorWidth - 10 ? half : v;
}

int kvlReadInspectorSplit1Pos(const TCustomIniFile &Ini)
{
    const int v = Ini.ReadInteger(kvlInspectorStateSection(), QStringLiteral("Split1Pos"), 65);
    // Values below 10 revert to 65.
    return v < 10 ? 65 : v;
}

void kvlWriteInspectorSplits(TCustomIniFile &Ini, int SplitPos, int Split1Pos)
{
    Ini.WriteInteger(kvlInspectorStateSection(), QStringLiteral("SplitPos"), SplitPos);
    Ini.WriteInteger(kvlInspectorStateSection(), QStringLiteral("Split1Pos"), Split1Pos);
}

namespace {

// A dock site's stored layout holding these tool windows, top to bottom, as the settings keep it.
QString dockData(std::initializer_list<TkvlDockEntry> Windows)
{
    TkvlDockSiteModel site;
    site.Docked = Windows;
    // The layout bytes are stored as upper-case hex after "Data2005=".
    return QStringLiteral("Data2005=") + QString::fromLatin1(site.LayoutText().toHex().toUpper());
}

} // namespace

QString kvlDefaultDesignerLayoutText()
{
    // The tool windows' "Dock5" keys put them into their sites; the sites' layouts then order
    // them: the report tree above the inspector.
    // The bars keep the width of their own buttons: a fixed width would cut them short.
    return QStringLiteral(
               "[Form5.TkvlObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock5=LeftDockSite2;"
               "[Form5.TkvlDesignerForm];EditAfterInsert=1;Maximized=1;"
               "[Form5.TkvlDataTreeForm];Width=143;Dock5=RightDockSite;"
               "[Form5.TkvlReportTreeForm];Width=159;Dock5=LeftDockSite2;"
               "[Form5.TkvlWatchForm];Height=100;Dock5=CodeDockSite;"
               "[ToolBar5.StandardTB];Float=0;Visible=1;Left=0;Top=0;Dock5=DockTop;"
               "[ToolBar5.TextTB];Float=0;Visible=1;Left=0;Top=27;Dock5=DockTop;"
               "[ToolBar5.FrameTB];Float=0;Visible=1;Left=651;Top=27;Dock5=DockTop;"
               "[ToolBar5.AlignTB];Visible=1;"
               "[ToolBar5.ExtraToolsTB];Visible=0;"
               "[Dock5.LeftDockSite2];Width=160;") +
           dockData({{QStringLiteral("kvlReportTreeForm"), 200}, {QStringLiteral("kvlObjectInspector"), 400}}) +
           QStringLiteral(";[Dock5.RightDockSite];Width=160;") + dockData({{QStringLiteral("kvlDataTreeForm"), 600}});
}

void kvlLoadDefaultDesignerLayout(TCustomIniFile &Ini)
{
    QStringList lines;
    kvlSetCommaText(kvlDefaultDesignerLayoutText(), lines, QLatin1Char(';'));
    // The split lines become the whole content of Ini.
    Ini.SetStrings(lines);
}

void kvlRestoreWithFallBack(const TCustomIniFile &Storage, bool RestoreDefault,
                            const std::function<void(TCustomIniFile &)> &Restore)
{
    // Restore always reads this in-memory copy, so nothing it does reaches Storage.
    TMemIniFile mem{QString()};
    // Defaults are used when they are requested or when the storage lacks the Scale key.
    if (RestoreDefault || !kvlHasDesignerState(Storage))
        kvlLoadDefaultDesignerLayout(mem);
    else
        mem.SetStrings(Storage.GetStrings());
    try {
        Restore(mem);
    } catch (...) {
        // Any exception while restoring the stored settings triggers one retry on the default
        // layout; an exception from that retry is passed on to the caller.
        kvlLoadDefaultDesignerLayout(mem);
        Restore(mem);
    }
}

int kvlPageWidthPercent(int BoxWidth, double PaperWidth)
{
    // A 40-pixel allowance is taken off the box. For example, a 834-pixel box and 210 mm paper
    // give 794 / 793.7 × 100, which rounds to 100.
    return roundInt((BoxWidth - 40) / pixels(PaperWidth) * 100);
}

int kvlWholePagePercent(QSize Box, double PaperWidth, double PaperHeight)
{
    // Page sizes are rounded to whole pixels and kept at least 1; the smaller of the two fits,
    // after a 20-pixel allowance, wins. For example, a 814×1143 box with 210×297 mm paper gives w
    // 794 and h 1123, and both ratios round to 100.
    const double w = std::max(1, roundInt(pixels(PaperWidth)));
    const double h = std::max(1, roundInt(pixels(PaperHeight)));
    return roundInt(std::min((Box.height() - 20) / h, (Box.width() - 20) / w) * 100);
}

double kvlWheelScale(double Scale, int Delta)
{
    if (Delta == 0)
        return Scale;
    // One wheel event moves the zoom by 5 percent whatever the size of Delta, starting from the
    // zoom rounded to whole percent. For example, 1.23 becomes 128, which is 1.28, and the result
    // is clamped to the allowed range.
    int percent = roundInt(Scale * 100) + (Delta > 0 ? 5 : -5);
    percent = std::clamp(percent, roundInt(kvlMinScale * 100), roundInt(kvlMaxScale * 100));
    return percent / 100.0;
}

std::optional<double> kvlScalePercent(const QString &Text)
{
    QString t = Text;
    // Only the first '%' is blanked; all spaces are then removed and a comma is read as the
    // decimal point. For example, "150 %" gives 150, a percent and not a factor, and "1,5" gives
    // 1.5.
    const int pc = t.indexOf(QLatin1Char('%'));
    if (pc >= 0)
        t[pc] = QLatin1Char(' ');
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Text that does not parse, and values that are zero, negative or NaN, give no value.
    if (!ok || !(v > 0))
        return std::nullopt;
    return v;
}

// Dialog and character grids keep units of their own, so the user's choice applies only to the
// other grid types.
bool kvlUnitsChangeable(TkvlGridType Grid) { return Grid != gtDialog && Grid != gtChar; }

TkvlDesignerUnits kvlNextUnits(TkvlDesignerUnits Units)
{
    // Cycles from centimetres to inches to pixels and back to centimetres; any other value goes to
    // centimetres.
    switch (Units) {
    case duCM: return duInches;
    case duInches: return duPixels;
    default: return duCM;
    }
}

TkvlPositionTexts kvlStatusPositionTexts(const TkvlRect &Rect, TkvlDesignerUnits Units, bool Gesture,
                                         TkvlDesignMode1 Mode1, bool PageSelected)
{
    using M = TkvlDesignMode1;
    // Outside a gesture the idle texts are shown and the page selection counts; during a gesture
    // it is always passed as false.
    if (!Gesture)
        return kvlPositionTexts(Rect, Units, pmIdle, PageSelected);
    switch (Mode1) {
    case M::dmMove:
    case M::dmSize:
    case M::dmSizeBand:
    case M::dmInsertObject:
    case M::dmInsertLine: return kvlPositionTexts(Rect, Units, pmDrawing, false);
    case M::dmScale: return kvlPositionTexts(Rect, Units, pmScaling, false);
    default: break;
    }
    // For any other mode the drawing texts are kept but both coordinates are emptied.
    TkvlPositionTexts t = kvlPositionTexts(Rect, Units, pmDrawing, false);
    t.Coord1.clear();
    t.Coord2.clear();
    return t;
}

TkvlRulerOrigin kvlRulerOrigin(int ClientStart, int Pos)
{
    // A negative Pos keeps the origin at ClientStart and returns -Pos as the offset; otherwise the
    // origin moves by Pos with no offset. For example, Pos -30 gives {ClientStart, 30} and Pos 30
    // gives {ClientStart + 30, 0}.
    if (Pos < 0)
        return {ClientStart, -Pos};
    return {ClientStart + Pos, 0};
}

QString kvlTemplateFolder(const QString &TemplatePath, const QString &AppFolder)
{
    const QString path = TemplatePath.trimmed();
    QString folder;
    // An empty path or "." means the application folder, a relative path is joined to that folder,
    // and an absolute path is kept. For example, "tpl" under /opt/app becomes /opt/app/tpl/.
    if (path.isEmpty() || path == QLatin1String("."))
        folder = AppFolder;
    else if (QDir::isRelativePath(path))
        folder = QDir(AppFolder).filePath(path);
    else
        folder = path;
    folder = QDir::cleanPath(folder);
    // After cleanPath the result is made to end in exactly one '/'.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QStringList kvlTemplateFiles(const QString &Folder, const QString &Ext)
{
    QStringList out;
    const QString suffix = QLatin1Char('.') + Ext;
    const QDir dir(Folder);
    // Hidden and system files are included, and the list is sorted by name ignoring case. The
    // extension test also ignores case, and results are absolute paths.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (f.fileName().endsWith(suffix, Qt::CaseInsensitive))
            out << f.absoluteFilePath();
    return out;
}

QStringList kvlGetTemplateList(const QString &TemplatePath, const QString &Ext)
{
    QStringList list;
    // When kvlDesignerGetTemplateList fills the list and returns true, its list is used as is and
    // no folder is scanned.
    if (kvlDesignerGetTemplateList(list))
        return list;
    return kvlTemplateFiles(kvlTemplateFolder(TemplatePath, rtl::AppPath()), Ext);
}
