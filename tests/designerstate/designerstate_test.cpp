// The designer's settings keys, their defaults and repairs, the first start's layout, the zoom
// arithmetic, the units cycle and the template folder, without a window.
#include "designer/core/designerstate.h"
#include "designer/core/docklayout.h"
#include "designer/core/settings.h"
#include "platform/rtl/apppath.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own storage, filled from the given lines; the empty file name is passed to
// the constructor as it stands.
std::unique_ptr<TMemIniFile> memIni(const QStringList &Lines = {})
{
    auto ini = std::make_unique<TMemIniFile>(QString());
    ini->SetStrings(Lines);
    return ini;
}

// Opening for writing creates the file empty, and the temporary QFile closes it again as the
// statement ends, so only its name and extension matter to the tests.
void touch(const QString &Path) { QFile(Path).open(QIODevice::WriteOnly); }

} // namespace

// With no saved state, kvlHasDesignerState reports false and the reader falls back on these
// defaults; EditAfterInsert alone starts false.
TEST(DesignerStateKeys, AnEmptyStorageHasNoStateAndReadsTheDefaults)
{
    auto ini = memIni();
    EXPECT_FALSE(kvlHasDesignerState(*ini));
    const TkvlDesignerState s = kvlReadDesignerState(*ini);
    EXPECT_EQ(s.Scale, 1);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_TRUE(s.GridAlign);
    EXPECT_TRUE(s.ShowRulers);
    EXPECT_TRUE(s.ShowGuides);
    EXPECT_EQ(s.Units, duCM);
    EXPECT_DOUBLE_EQ(s.GridSize[0], 0.1);
    EXPECT_DOUBLE_EQ(s.GridSize[2], 4);
    EXPECT_EQ(s.ScriptFontName, QStringLiteral("Courier New"));
    EXPECT_EQ(s.MemoFontName, QStringLiteral("Arial"));
    EXPECT_EQ(s.WorkspaceColor, clWindow);
    EXPECT_EQ(s.BandsGap, 4);
    EXPECT_TRUE(s.DropFields);
    EXPECT_TRUE(s.ShowStartup);
    EXPECT_FALSE(s.EditAfterInsert);
}

// Values the window repairs when it reads them back.
TEST(DesignerStateKeys, OddStoredValuesAreRepaired)
{
    // Line is written into both the designer section and the inspector section, so one row drives
    // every reader; the other fields are the values expected back after the repairs.
    struct Case {
        const char *Line;
        int InspectorWidth;
        double Grid1;
        int SplitPos, Split1Pos;
        double Scale;
    } cases[] = {
        {"Grid1=0", 159, 0.1, 79, 65, 1},
        {"Grid1=-2", 159, 0.1, 79, 65, 1},
        {"Grid1=0.25", 159, 0.25, 79, 65, 1},
        {"Split1Pos=5", 159, 0.1, 79, 65, 1},
        {"Split1Pos=10", 159, 0.1, 79, 10, 1},
        {"SplitPos=500", 159, 0.1, 79, 65, 1},
        {"SplitPos=149", 159, 0.1, 149, 65, 1},
        {"SplitPos=150", 159, 0.1, 79, 65, 1},
        {"Scale=0", 159, 0.1, 79, 65, 1},
        {"Scale=1,5", 159, 0.1, 79, 65, 1.5},
    };
    for (const Case &c : cases) {
        // Every row starts from fresh storage, so one row's key never leaks into the next.
        auto ini = memIni({QStringLiteral("[Form5.TkvlDesignerForm]"), QString::fromLatin1(c.Line),
                           QStringLiteral("[Form5.TkvlObjectInspector]"), QString::fromLatin1(c.Line)});
        const TkvlDesignerState s = kvlReadDesignerState(*ini);
        // A Grid1 of 0 or -2 comes back as the default 0.1, while 0.25 is kept as written.
        EXPECT_DOUBLE_EQ(s.GridSize[0], c.Grid1) << c.Line;
        // "Scale=0" reads as 1, and "1,5" with a decimal comma reads as 1.5.
        EXPECT_DOUBLE_EQ(s.Scale, c.Scale) << c.Line;
        // The split position is judged against the inspector width given here, 159: 149 is kept,
        // while 150 and 500 both give the default 79.
        EXPECT_EQ(kvlReadInspectorSplitPos(*ini, c.InspectorWidth), c.SplitPos) << c.Line;
        // Split1Pos 5 is replaced by the default 65, while 10 is kept.
        EXPECT_EQ(kvlReadInspectorSplit1Pos(*ini), c.Split1Pos) << c.Line;
    }
}

// A black workspace is a saved state like any other; names with commas and blanks survive.
TEST(DesignerStateKeys, EveryKeyRoundTripsIncludingABlackWorkspace)
{
    // Every value is set away from its default, so a key that is not written or not read would
    // come back different.
    TkvlDesignerState s;
    s.Scale = 0.75;
    s.ShowGrid = false;
    s.ShowGuides = false;
    s.GridSize[1] = 0.5;
    s.Units = duPixels;
    // Colour 0 is written on purpose, to show that a black workspace is stored and read back
    // rather than taken for "unset".
    s.WorkspaceColor = 0;
    s.MemoFontName = QStringLiteral("Liberation Sans");
    s.EditAfterInsert = true;
    // One name holds a blank and the other a comma; the list must come back element for element,
    // so neither character may split an entry.
    s.RecentFiles = {QStringLiteral("/tmp/a b.kv3"), QStringLiteral("/tmp/c,d.kv3")};
    s.BandsGap = 9;
    s.WatchList = {QStringLiteral("Report.Name"), QStringLiteral("1+1")};
    auto ini = memIni();
    kvlWriteDesignerState(*ini, s);
    EXPECT_TRUE(kvlHasDesignerState(*ini));
    // The writer also stores the LocalizedOI key, which no field of the state sets here.
    EXPECT_TRUE(ini->ValueExists(QStringLiteral("Form5.TkvlDesignerForm"), QStringLiteral("LocalizedOI")));
    const TkvlDesignerState r = kvlReadDesignerState(*ini);
    EXPECT_DOUBLE_EQ(r.Scale, 0.75);
    EXPECT_FALSE(r.ShowGrid);
    EXPECT_FALSE(r.ShowGuides);
    EXPECT_DOUBLE_EQ(r.GridSize[1], 0.5);
    EXPECT_EQ(r.Units, duPixels);
    EXPECT_EQ(r.WorkspaceColor, TColor(0));
    EXPECT_EQ(r.MemoFontName, s.MemoFontName);
    EXPECT_TRUE(r.EditAfterInsert);
    EXPECT_EQ(r.RecentFiles, s.RecentFiles);
    EXPECT_EQ(r.BandsGap, 9);
    EXPECT_EQ(r.WatchList, s.WatchList);
}

TEST(DesignerStateKeys, TheFirstStartLayoutPlacesTheToolWindowsAndBars)
{
    // A stale section is planted first: after the load it is gone, so the default layout replaces
    // the storage instead of merging into it.
    auto ini = memIni({QStringLiteral("[Stale]"), QStringLiteral("x=1")});
    kvlLoadDefaultDesignerLayout(*ini);
    EXPECT_FALSE(ini->SectionExists(QStringLiteral("Stale")));
    // The default layout holds keys, yet it does not count as a saved designer state.
    EXPECT_FALSE(kvlHasDesignerState(*ini));
    // A missing key reads as "?", so a failed check shows that the key was absent rather than some
    // default.
    const auto str = [&](const char *Section, const char *Key) {
        return ini->ReadString(QLatin1String(Section), QLatin1String(Key), QStringLiteral("?"));
    };
    EXPECT_EQ(str("Form5.TkvlObjectInspector", "Dock5"), QStringLiteral("LeftDockSite2"));
    EXPECT_EQ(str("Form5.TkvlReportTreeForm", "Dock5"), QStringLiteral("LeftDockSite2"));
    EXPECT_EQ(str("Form5.TkvlDataTreeForm", "Dock5"), QStringLiteral("RightDockSite"));
    EXPECT_EQ(str("Form5.TkvlWatchForm", "Dock5"), QStringLiteral("CodeDockSite"));
    EXPECT_EQ(str("Form5.TkvlDesignerForm", "Maximized"), QStringLiteral("1"));
    EXPECT_EQ(str("Form5.TkvlDesignerForm", "EditAfterInsert"), QStringLiteral("1"));
    // These are the bar positions the first start gives: the text bar at top 27 and the frame bar
    // at left 651.
    EXPECT_EQ(str("ToolBar5.TextTB", "Top"), QStringLiteral("27"));
    EXPECT_EQ(str("ToolBar5.FrameTB", "Left"), QStringLiteral("651"));
    EXPECT_EQ(str("ToolBar5.ExtraToolsTB", "Visible"), QStringLiteral("0"));
    // With the first-start layout and an inspector width of 159, the name column is 75 rather than
    // the 79 read from empty storage.
    EXPECT_EQ(kvlReadInspectorSplitPos(*ini, 159), 75);
    // The layout turns EditAfterInsert on, unlike the empty-storage default that the first test
    // checks.
    EXPECT_TRUE(kvlReadDesignerState(*ini).EditAfterInsert);
}

// The first start stacks the report tree above the inspector in their shared site.
TEST(DesignerStateKeys, TheFirstStartLayoutStacksTheReportTreeAboveTheInspector)
{
    auto ini = memIni();
    kvlLoadDefaultDesignerLayout(*ini);
    // Reads a site's binary "Data2005" value and parses it into a dock model whose name check
    // accepts every name, then returns the docked names in order.
    const auto stacked = [&](const char *Site) {
        QByteArray data;
        // ReadBinaryStream returns the number of bytes read, so a missing value fails here.
        EXPECT_GT(ini->ReadBinaryStream(QLatin1String(Site), QStringLiteral("Data2005"), data), 0) << Site;
        TkvlDockSiteModel model;
        EXPECT_TRUE(model.ApplyLayoutText(data, [](const QString &) { return true; }, 1000)) << Site;
        QStringList names;
        for (const TkvlDockEntry &e : model.Docked)
            names << e.Name;
        return names;
    };
    EXPECT_EQ(stacked("Dock5.LeftDockSite2"), (QStringList{QStringLiteral("kvlReportTreeForm"), QStringLiteral("kvlObjectInspector")}));
    EXPECT_EQ(stacked("Dock5.RightDockSite"), QStringList{QStringLiteral("kvlDataTreeForm")});
}

// A restore that raises runs once more over the first start's layout; the storage itself is
// only read, and a second failure reaches the caller.
TEST(DesignerStateKeys, AFailingRestoreFallsBackToTheDefaultLayout)
{
    // The scale 2 lets a run show whether it read the stored keys; "ZZ" is dock data that a real
    // restore could not use.
    auto stored = memIni({QStringLiteral("[Form5.TkvlDesignerForm]"), QStringLiteral("Scale=2"),
                          QStringLiteral("[Dock5.LeftDockSite2]"), QStringLiteral("Data2005=ZZ")});
    // Taken before any run, so each case can prove the storage was only read.
    const QStringList before = stored->GetStrings();
    struct Case {
        int Failures;      // how many restores raise
        bool Default;      // RestoreDefault
        int Runs;          // restores run
        double LastScale;  // "Scale" the last run read (0: missing)
        bool Raises;
    } cases[] = {{0, false, 1, 2, false}, {1, false, 2, 0, false}, {0, true, 1, 0, false}, {2, false, 2, 0, true}};
    for (const Case &c : cases) {
        int runs = 0;
        double scale = -1;
        bool raised = false;
        try {
            kvlRestoreWithFallBack(*stored, c.Default, [&](TCustomIniFile &Ini) {
                ++runs;
                scale = Ini.ReadFloat(kvlDesignerStateSection(), QStringLiteral("Scale"), 0);
                // The callback gets a storage object other than the one passed in, which is why
                // GetStrings can match before at the end.
                EXPECT_NE(&Ini, stored.get());
                if (runs <= c.Failures)
                    throw Exception(QStringLiteral("broken"));
            });
        } catch (const Exception &) {
            raised = true;
        }
        EXPECT_EQ(runs, c.Runs) << c.Failures << c.Default;
        EXPECT_EQ(scale, c.LastScale) << c.Failures << c.Default;
        EXPECT_EQ(raised, c.Raises) << c.Failures << c.Default;
        EXPECT_EQ(stored->GetStrings(), before);
    }
}

TEST(DesignerStatusBar, PositionTextsFollowTheGesture)
{
    // Italian settings give the decimal comma that the expected texts use.
    rtl::ScopedFormatSettings italian(TFormatSettings::italian());
    using M = TkvlDesignMode1;
    // Given in pixels at 37.7953 per cm: left 2 cm, top 1 cm, width 3 cm, height 0.5 cm, hence
    // "2,00; 1,00" and "3,00; 0,50".
    const TkvlRect object{75.5906, 37.7953, 113.3859, 18.89765};
    struct Case {
        bool Gesture;
        M Mode1;
        bool PageSelected;
        TkvlRect Rect;
        const char *C1, *C2, *C3;
    } cases[] = {
        {false, M::dmNone, false, object, "2,00; 1,00", "3,00; 0,50", ""},
        {false, M::dmSize, true, object, "2,00; 1,00", "", ""},
        {true, M::dmMove, false, object, "2,00; 1,00", "3,00; 0,50", ""},
        {true, M::dmSizeBand, true, object, "2,00; 1,00", "3,00; 0,50", ""},
        {true, M::dmInsertLine, false, {37.7953, 0, 0, 0}, "1,00; 0,00", "0,00; 0,00", ""},
        {true, M::dmScale, false, {37.7953, 0, 1.5, 0.5}, "1,00; 0,00", "", "%150,00; %50,00"},
        {true, M::dmSelectionRect, false, object, "", "", ""},
        {true, M::dmNone, false, object, "", "", ""},
    };
    for (const Case &c : cases) {
        const TkvlPositionTexts t = kvlStatusPositionTexts(c.Rect, duCM, c.Gesture, c.Mode1, c.PageSelected);
        EXPECT_EQ(t.Coord1, QLatin1String(c.C1)) << int(c.Mode1);
        EXPECT_EQ(t.Coord2, QLatin1String(c.C2)) << int(c.Mode1);
        EXPECT_EQ(t.Coord3, QLatin1String(c.C3)) << int(c.Mode1);
        // The rulers are marked whatever the panel shows.
        EXPECT_NEAR(t.RulerLeft, c.Rect.Left / 37.7953, 1e-9);
    }
}

// The workspace at L inside a scroll box whose client area begins at 22 along the ruler.
TEST(DesignerStatusBar, RulerOriginsFollowTheWorkspace)
{
    // With the client area beginning at 22: L 15 gives 37; L 0 gives 22; L -30 keeps 22, and the
    // 30 that L lies below zero goes to the second value.
    struct Case {
        int L;
        TkvlRulerOrigin Origin;
    } cases[] = {{15, {37, 0}}, {0, {22, 0}}, {-30, {22, 30}}};
    for (const Case &c : cases)
        EXPECT_EQ(kvlRulerOrigin(22, c.L), c.Origin) << c.L;
}

TEST(DesignerZoom, WheelStepsAndFittingPercents)
{
    // Each notch of 120 moves the scale by 0.05; 0.32 goes down to 0.3, which is also the lowest
    // value, and 20 is the highest; a zero delta changes nothing.
    struct Wheel {
        double From;
        int Delta;
        double To;
    } wheels[] = {{0.32, -120, 0.3}, {1, -120, 0.95}, {1, 120, 1.05}, {0.3, -120, 0.3}, {20, 120, 20}, {1, 0, 1}};
    for (const Wheel &w : wheels)
        EXPECT_DOUBLE_EQ(kvlWheelScale(w.From, w.Delta), w.To) << w.From << " " << w.Delta;
    // A4 portrait: 210 mm is 793.7 pixels; (1000 - 40) / 793.7 = 120.95 %.
    EXPECT_EQ(kvlPageWidthPercent(1000, 210), 121);
    // 794 x 1123 pixels in 1000 x 800: the height decides, (800 - 20) / 1123 = 69.5 %.
    EXPECT_EQ(kvlWholePagePercent(QSize(1000, 800), 210, 297), 69);
    // Here the width decides: (600 - 20) / 794 = 73.0 %, while the height would allow far more.
    EXPECT_EQ(kvlWholePagePercent(QSize(600, 2000), 210, 297), 73);
    struct Text {
        const char *Text;
        double Percent;  // 0: nothing
    } texts[] = {{"120 %", 120}, {"75%", 75}, {" 1 5 0 ", 150}, {"12,5", 12.5}, {"", 0}, {"%", 0}, {"abc", 0}, {"-5", 0}};
    for (const Text &t : texts) {
        const std::optional<double> p = kvlScalePercent(QString::fromLatin1(t.Text));
        EXPECT_EQ(p.value_or(0), t.Percent) << t.Text;
    }
}

TEST(DesignerUnitsPanel, CyclesOnPagesThatLetTheUserChoose)
{
    // The units cycle runs cm, inches, pixels and back to cm.
    EXPECT_EQ(kvlNextUnits(duCM), duInches);
    EXPECT_EQ(kvlNextUnits(duInches), duPixels);
    EXPECT_EQ(kvlNextUnits(duPixels), duCM);
    // Point, centimetre and inch grids let the user choose units; character and dialog grids do
    // not.
    for (TkvlGridType g : {gt1pt, gt1cm, gt1in})
        EXPECT_TRUE(kvlUnitsChangeable(g));
    EXPECT_FALSE(kvlUnitsChangeable(gtChar));
    EXPECT_FALSE(kvlUnitsChangeable(gtDialog));
}

TEST(DesignerTemplates, FolderRulesAndFilesByExtension)
{
    const QString app = QStringLiteral("/opt/lirra/");
    struct Case {
        const char *Path;
        const char *Folder;
    } cases[] = {{"", "/opt/lirra/"},         {" . ", "/opt/lirra/"},       {"modelli", "/opt/lirra/modelli/"},
                 {"modelli/", "/opt/lirra/modelli/"}, {"/srv/t", "/srv/t/"}, {"../t", "/opt/t/"}};
    for (const Case &c : cases)
        EXPECT_EQ(kvlTemplateFolder(QString::fromLatin1(c.Path), app), QLatin1String(c.Folder)) << c.Path;

    QTemporaryDir dir;
    // Only "A.KV3" and "b.kv3" match: the extension matches whatever its case, "c.kv3.bak",
    // "d.txt" and "ekv3" do not, and the folder "sub.kv3" is skipped.
    for (const char *name : {"b.kv3", "A.KV3", "c.kv3.bak", "d.txt", "ekv3"})
        touch(dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("sub.kv3"));
    const QStringList files = kvlTemplateFiles(dir.path() + QLatin1Char('/'), QStringLiteral("kv3"));
    // The result holds full paths, with A.KV3 before b.kv3.
    EXPECT_EQ(files, (QStringList{dir.filePath(QStringLiteral("A.KV3")), dir.filePath(QStringLiteral("b.kv3"))}));
    // A folder that does not exist gives an empty list, with no error.
    EXPECT_TRUE(kvlTemplateFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("kv3")).isEmpty());
}

TEST(DesignerTemplates, TheHostsListWinsOverTheFolder)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("x.kv3")));
    {
        // While this host exists, its OnGetTemplateList decides the list and the folder is not
        // used; once the block destroys it, the folder's files come back.
        TkvlDesigner host(nullptr);
        host.OnGetTemplateList = [](QStringList &List) { List << QStringLiteral("from host"); };
        EXPECT_EQ(kvlGetTemplateList(dir.path(), QStringLiteral("kv3")), QStringList{QStringLiteral("from host")});
    }
    EXPECT_EQ(kvlGetTemplateList(dir.path(), QStringLiteral("kv3")), QStringList{dir.filePath(QStringLiteral("x.kv3"))});
}
