/*
 * Keeps the designer's view settings and moves them between the window and the report's ini file,
 * puts the window's texts on, builds the language menu and connects the View, zoom and file
 * commands. One TkvlDesignerState per window lives on a hidden child object: collect copies the
 * widgets into it and apply copies it back, so a save runs collect then write, and a restore runs
 * read then apply. Tool windows are found by class name among the form's children, and dock sites
 * by object name. kvlInstallViewCommands wires the menus, the zoom box, the wheel and status-panel
 * filters and the recent-files list, and ends by localizing the window.
 */
#include "designer/widgets/designerstateform.h"

#include "designer/core/designercore.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/designerfiles.h"
#include "designer/core/designerstate.h"
#include "designer/core/optionseditor.h"
#include "designer/widgets/coordpanel.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerfiles.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/dockbar.h"
#include "designer/widgets/docksite.h"
#include "designer/widgets/dockstore.h"
#include "designer/widgets/inspector.h"
#include "designer/widgets/reporttree.h"
#include "designer/widgets/ruler.h"
#include "designer/widgets/scrollbox.h"
#include "designer/widgets/syntaxmemo.h"
#include "engine/widgets/kvlcombobox.h"
#include "platform/rtl/apppath.h"
#include "platform/rtl/inifile.h"
#include "report/core/kvlresourcetext.h"
#include "report/options/kvlregistry.h"
#include "report/pages/kvlreportpage.h"
#include "report/dmp/kvldmppage.h"
#include "report/resources/kvlresources.h"
#include "report/utils/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <memory>

namespace {

// ---- the kept state --------------------------------------------------------------------------------

class TkvlViewStateHolder : public QObject {
public:
    using QObject::QObject;
    // The state lives as long as the form, because the holder is the form's child.
    TkvlDesignerState State;
};

TkvlDesignerCore &core(TkvlDesignerForm &Form) { return *Form.Core(); }

// The window as the file operations see it.
TkvlDesignerFiles &files(TkvlDesignerForm &Form) { return Form.Files(); }

QList<TkvlDockForm *> toolWindows(TkvlDesignerForm &Form)
{
    // findChildren searches recursively by default, so nested tool windows are included.
    return Form.findChildren<TkvlDockForm *>();
}

// The tool window of a class (by its settings name), or nullptr.
TkvlDockForm *toolWindow(TkvlDesignerForm &Form, const char *ClassName)
{
    // Matched by the exact meta-object class name, so a subclass declaring its own Q_OBJECT is not
    // found.
    for (TkvlDockForm *f : toolWindows(Form))
        if (qstrcmp(f->metaObject()->className(), ClassName) == 0)
            return f;
    return nullptr;
}

TkvlObjectInspector *inspector(TkvlDesignerForm &Form)
{
    // The class name matched exactly, so the window is taken as an inspector.
    return static_cast<TkvlObjectInspector *>(toolWindow(Form, "TkvlObjectInspector"));
}

// The two arrays run in parallel: the window classes, and the object names they have by default.
const char *const kToolClasses[] = {"TkvlObjectInspector", "TkvlDataTreeForm", "TkvlReportTreeForm", "TkvlWatchForm"};
const char *const kToolNames[] = {"kvlObjectInspector", "kvlDataTreeForm", "kvlReportTreeForm", "kvlWatchForm"};

// A host that renamed a tool window has its own layout: the dock sites are then not saved.
bool toolWindowsKeepDefaultNames(TkvlDesignerForm &Form)
{
    // A missing window or an empty name counts as keeping the default; any other name returns
    // false.
    for (int i = 0; i < 4; ++i)
        if (TkvlDockForm *f = toolWindow(Form, kToolClasses[i]))
            if (!f->objectName().isEmpty() && f->objectName() != QLatin1String(kToolNames[i]))
                return false;
    return true;
}

QList<QToolBar *> toolbarsInOrder(TkvlDesignerForm &Form, bool RestoreOrder)
{
    TkvlDesignerToolbars *b = Form.Toolbars();
    // Restoring visits AlignTB second, while saving visits it fourth; the other bars keep their
    // places.
    if (RestoreOrder)
        return {b->StandardTB, b->AlignTB, b->TextTB, b->FrameTB, b->ExtraTB};
    return {b->StandardTB, b->TextTB, b->FrameTB, b->AlignTB, b->ExtraTB};
}

QList<TkvlDockSite *> dockSites(TkvlDesignerForm &Form)
{
    QList<TkvlDockSite *> out;
    // Sites the form does not have are left out, so the list may hold fewer than four.
    for (const char *n : {"LeftDockSite1", "LeftDockSite2", "RightDockSite", "CodeDockSite"})
        if (TkvlDockSite *s = Form.DockSite(QLatin1String(n)))
            out << s;
    return out;
}

// What the window's widgets show, into the state.
void collect(TkvlDesignerForm &Form, TkvlDesignerState &S)
{
    TkvlDesignerCore &c = core(Form);
    TkvlWorkspace &ws = Form.WorkspaceControl()->Core();
    S.Scale = c.Scale();
    S.ShowGrid = ws.FShowGrid;
    S.GridAlign = ws.FGridAlign;
    // Grid sizes 1 to 4 go to indices 0 to 3.
    S.GridSize[0] = c.GridSize1;
    S.GridSize[1] = c.GridSize2;
    S.GridSize[2] = c.GridSize3;
    S.GridSize[3] = c.GridSize4;
    // UserUnits is stored, not Units.
    S.Units = c.UserUnits();
    S.WorkspaceColor = c.WorkspaceColor;
    S.GridLCD = ws.FGridLCD;
    S.RecentFiles = files(Form).RecentFiles().Files();
    S.FreeBands = ws.FFreeBandsPlacement;
    S.BandsGap = ws.FGapBetweenBands;
    S.ShowBandCaptions = ws.FShowBandCaptions;
    S.ShowStartup = c.ShowStartup;
}

void applyRulers(TkvlDesignerForm &Form, bool Show)
{
    Form.TopRuler()->setVisible(Show);
    Form.LeftRuler()->setVisible(Show);
    Form.Menus()->ShowRulersCmd->setChecked(Show);
}

// The state onto the window's widgets.
void apply(TkvlDesignerForm &Form, const TkvlDesignerState &S)
{
    TkvlDesignerCore &c = core(Form);
    TkvlWorkspace &ws = Form.WorkspaceControl()->Core();
    c.GridSize1 = S.GridSize[0];
    c.GridSize2 = S.GridSize[1];
    c.GridSize3 = S.GridSize[2];
    c.GridSize4 = S.GridSize[3];
    c.SetUnits(S.Units);
    c.SetScale(S.Scale);
    ws.SetShowGrid(S.ShowGrid);
    ws.FGridAlign = S.GridAlign;
    ws.FGridLCD = S.GridLCD;
    ws.FFreeBandsPlacement = S.FreeBands;
    ws.FGapBetweenBands = S.BandsGap;
    ws.SetShowBandCaptions(S.ShowBandCaptions);
    c.SetWorkspaceColor(S.WorkspaceColor);
    Form.SetToolsColor(S.ToolsColor);
    // The recent files go both to the core and to the file operations' list, which drives the File
    // menu.
    c.RecentFiles() = S.RecentFiles;
    files(Form).RecentFiles().SetFiles(S.RecentFiles);
    c.ShowStartup = S.ShowStartup;
    applyRulers(Form, S.ShowRulers);
    Form.Menus()->ShowGuidesCmd->setChecked(S.ShowGuides);
    // Repainted once at the end so that the fields written directly show.
    ws.Repaint();
}

// Each tool-bar and tool-window action checked exactly when its window shows.
void syncViewChecks(TkvlDesignerForm &Form)
{
    TkvlDesignerMenus *m = Form.Menus();
    TkvlDesignerToolbars *b = Form.Toolbars();
    const std::pair<QAction *, QWidget *> all[] = {
        {m->StandardTBCmd, b->StandardTB}, {m->TextTBCmd, b->TextTB},   {m->FrameTBCmd, b->FrameTB},
        {m->AlignTBCmd, b->AlignTB},       {m->ExtraTBCmd, b->ExtraTB},
        {m->InspectorTBCmd, toolWindow(Form, "TkvlObjectInspector")},
        {m->DataTreeTBCmd, toolWindow(Form, "TkvlDataTreeForm")},
        {m->ReportTreeTBCmd, toolWindow(Form, "TkvlReportTreeForm")}};
    for (const auto &[action, w] : all)
        action->setChecked(w && !w->isHidden());
}

void restoreProper(TkvlDesignerForm &Form, TCustomIniFile &Ini, bool RestoreMainForm)
{
    // A main-window restore moves only the main window and returns.
    if (RestoreMainForm) {
        kvlRestoreFormPosition(Ini, &Form);
        return;
    }
    // The preview designer leaves the tree and watch windows and the dock sites untouched.
    const bool preview = core(Form).IsPreviewDesigner();
    TkvlObjectInspector *insp = inspector(Form);
    if (insp) {
        // The splitter positions come before the state; the first read is given the inspector's
        // current width.
        insp->SetSplitterPos(kvlReadInspectorSplitPos(Ini, insp->width()));
        insp->SetSplitter1Pos(kvlReadInspectorSplit1Pos(Ini));
    }
    TkvlDesignerState &s = kvlDesignerViewState(Form);
    // The state read from the ini replaces the kept one whole before it is applied.
    s = kvlReadDesignerState(Ini);
    apply(Form, s);
    if (insp)
        kvlRestoreFormPosition(Ini, insp);
    if (!preview)
        for (const char *cls : {"TkvlDataTreeForm", "TkvlReportTreeForm", "TkvlWatchForm"})
            if (TkvlDockForm *f = toolWindow(Form, cls))
                kvlRestoreFormPosition(Ini, f);
    for (QToolBar *tb : toolbarsInOrder(Form, true)) {
        kvlRestoreToolbarPosition(Ini, tb);
        // 23 minus 7 gives 16 by 16 icons on every tool bar.
        tb->setIconSize(QSize(23, 23) - QSize(7, 7));
    }
    if (!preview) {
        for (TkvlDockSite *site : dockSites(Form))
            kvlRestoreDock(Ini, site);
        // A site's layout shows its windows: those stored hidden are hidden again.
        for (const char *cls : kToolClasses)
            if (TkvlDockForm *f = toolWindow(Form, cls))
                if (!Ini.ReadBool(QStringLiteral("Form5.") + QLatin1String(cls), QStringLiteral("Visible"), true))
                    f->hide();
    }
    // A watch window that is not docked goes to the code dock site when the form has one, and is
    // then shown either way.
    if (TkvlDockForm *watch = toolWindow(Form, "TkvlWatchForm")) {
        if (!watch->HostDockSite())
            if (TkvlDockSite *site = Form.DockSite(QStringLiteral("CodeDockSite")))
                site->Dock(watch);
        watch->show();
    }
    // The View checks are matched to the windows last, after every show and hide above.
    syncViewChecks(Form);
}

// The folder of an ini file exists or is made; false when it cannot be.
bool iniFolderReady(const TCustomIniFile &Ini)
{
    const QFileInfo file(Ini.FileName());
    // mkpath also returns true when the folder exists already.
    return QDir().mkpath(file.absolutePath());
}

} // namespace

TkvlDesignerState &kvlDesignerViewState(TkvlDesignerForm &Form)
{
    const QString name = QStringLiteral("kvlViewState");
    // Only a direct child with this name counts; the first call makes it and later calls find it.
    auto *h = dynamic_cast<TkvlViewStateHolder *>(Form.findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    if (!h) {
        h = new TkvlViewStateHolder(&Form);
        h->setObjectName(name);
    }
    return h->State;
}

void kvlSaveDesignerState(TkvlDesignerForm &Form)
{
    TkvlDesignerCore &c = core(Form);
    TkvlReport *r = c.Report();
    // The preview designer, or a window without a report, saves nothing.
    if (c.IsPreviewDesigner() || !r)
        return;
    std::unique_ptr<TCustomIniFile> ini = r->GetIniFile();
    // No ini file, or a folder that cannot be made, ends the save before anything is written.
    if (!ini || !iniFolderReady(*ini))
        return;
    TkvlDesignerState &s = kvlDesignerViewState(Form);
    // The kept state is refreshed from the widgets first, so it holds what the window shows now.
    collect(Form, s);
    if (TkvlObjectInspector *insp = inspector(Form))
        kvlWriteInspectorSplits(*ini, insp->SplitterPos(), insp->Splitter1Pos());
    kvlWriteDesignerState(*ini, s);
    kvlSaveFormPosition(*ini, &Form);
    for (const char *cls : kToolClasses)
        if (TkvlDockForm *f = toolWindow(Form, cls))
            kvlSaveFormPosition(*ini, f);
    for (QToolBar *tb : toolbarsInOrder(Form, false))
        kvlSaveToolbarPosition(*ini, tb);
    // The dock layouts are written only while every tool window keeps its default name.
    if (toolWindowsKeepDefaultNames(Form))
        for (TkvlDockSite *site : dockSites(Form))
            kvlSaveDock(*ini, site);
    ini->UpdateFile();
}

void kvlRestoreDesignerState(TkvlDesignerForm &Form, bool RestoreDefault, bool RestoreMainForm)
{
    TkvlReport *r = core(Form).Report();
    // No report or no ini file restores nothing.
    std::unique_ptr<TCustomIniFile> ini = r ? r->GetIniFile() : nullptr;
    if (!ini)
        return;
    // RestoreDefault goes to kvlRestoreWithFallBack, which calls back with the ini to read from.
    kvlRestoreWithFallBack(*ini, RestoreDefault,
                           [&Form, RestoreMainForm](TCustomIniFile &Ini) { restoreProper(Form, Ini, RestoreMainForm); });
}

// ---- texts -----------------------------------------------------------------------------------------

namespace {

// Caption puts the text on the control, Hint makes it a tool tip, and Filter stores it as a form
// property.
enum class TkvlTextKind { Caption, Hint, Filter };

struct TkvlNamedText {
    int Text;
    const char *Name;  // object name of a control of the window
    TkvlTextKind Kind;
};

// The controls found by name; actions and menus carry their number themselves ("kvlHint" on
// the tool bars' actions, "kvlText" on the menus' items).
const TkvlNamedText kNamedTexts[] = {
    {2306, "LangL", TkvlTextKind::Caption},
    {2307, "AlignTB", TkvlTextKind::Caption},
    {2320, "TextTB", TkvlTextKind::Caption},
    {2321, "StyleCB", TkvlTextKind::Hint},
    {2322, "FontNameCB", TkvlTextKind::Hint},
    {2323, "FontSizeCB", TkvlTextKind::Hint},
    {2337, "FrameTB", TkvlTextKind::Caption},
    {2348, "FrameWidthCB", TkvlTextKind::Hint},
    {2349, "StandardTB", TkvlTextKind::Caption},
    {2370, "ScaleCB", TkvlTextKind::Hint},
    {2371, "ExtraToolsTB", TkvlTextKind::Caption},
    {2471, "OpenDialog", TkvlTextKind::Filter},
    {2472, "OpenScriptDialog", TkvlTextKind::Filter},
    {2473, "SaveScriptDialog", TkvlTextKind::Filter},
    {2475, "LangMenu", TkvlTextKind::Caption},
};

void setCaption(QObject *O, const QString &Text)
{
    // Labels get a trailing space; QMenu is tested before QWidget because a menu is also a widget
    // and would otherwise get a window title.
    if (auto *l = qobject_cast<QLabel *>(O))
        l->setText(Text + QLatin1Char(' '));
    else if (auto *m = qobject_cast<QMenu *>(O))
        m->setTitle(Text);
    else if (auto *w = qobject_cast<QWidget *>(O))
        w->setWindowTitle(Text);
    else if (auto *a = qobject_cast<QAction *>(O))
        a->setText(Text);
}

} // namespace

// Named controls first, then the actions' tool tips, then the menus and the zoom box's two fit
// entries; it runs again on every language change.
void kvlLocalizeDesigner(TkvlDesignerForm &Form)
{
    for (const TkvlNamedText &t : kNamedTexts) {
        const QString text = kvlGet(t.Text);
        // A dialog's filter is kept as a form property named after the dialog.
        if (t.Kind == TkvlTextKind::Filter) {
            Form.setProperty(t.Name, text);
            continue;
        }
        // Every child with the name gets the text, so duplicate names are all updated.
        for (QObject *o : Form.findChildren<QObject *>(QLatin1String(t.Name))) {
            if (t.Kind == TkvlTextKind::Hint) {
                // A hint on an object that is not a widget is skipped.
                if (auto *w = qobject_cast<QWidget *>(o))
                    w->setToolTip(text);
            } else {
                setCaption(o, text);
            }
        }
    }
    for (QAction *a : Form.findChildren<QAction *>()) {
        const QVariant hint = a->property("kvlHint");
        // A negative kvlHint number means no tool tip.
        if (hint.isValid() && hint.toInt() >= 0)
            a->setToolTip(kvlGet(hint.toInt()));
    }
    Form.Menus()->Localize();
    TkvlCustomComboBox *scale = Form.Toolbars()->ScaleCB;
    // Items 6 and 7 are the two fit entries kvlInstallViewCommands adds; a box with fewer than 8
    // items is left alone.
    if (scale->count() >= 8) {
        scale->setItemText(6, kvlResourceText(QStringLiteral("zmPageWidth")));
        scale->setItemText(7, kvlResourceText(QStringLiteral("zmWholePage")));
    }
}

// ---- language ----------------------------------------------------------------------------------------

QString kvlLanguageKey() { return QStringLiteral("\\Software\\Korvelle Works\\Resources"); }

QString kvlLanguageValue() { return QStringLiteral("Language"); }

namespace {

// The key exists when its section is in its file; the designer never creates it.
bool languageKeyExists()
{
    // kvlRegistryKeyLocation maps the key to an ini file and section; a key it cannot map counts
    // as missing.
    QString file, section;
    if (!kvlRegistryKeyLocation(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), file, section))
        return false;
    if (!QFileInfo(file).isFile())
        return false;
    return TMemIniFile(file).SectionExists(section);
}

void storeLanguage(const QString &Name)
{
    if (!languageKeyExists())
        return;
    // All values of the key are read so that the write keeps the other values.
    QList<TkvlRegistryValue> values = kvlReadRegistryValues(TkvlRegistryRoot::CurrentUser, kvlLanguageKey());
    bool found = false;
    for (TkvlRegistryValue &v : values)
        if (v.Name.compare(kvlLanguageValue(), Qt::CaseInsensitive) == 0) {
            v.Data = Name;
            found = true;
        }
    if (!found)
        values.append({kvlLanguageValue(), Name});
    kvlWriteRegistryKey(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), values);
}

} // namespace

void kvlCreateLangMenu(TkvlDesignerForm &Form)
{
    TkvlResources &res = kvlResources();
    // The language list is rebuilt on every call, before the existing-menu check.
    res.BuildLanguagesList();
    const QStringList &languages = res.Languages();
    // No languages, or a menu already present, makes no menu, so a second call adds no duplicate.
    if (languages.isEmpty() || Form.findChild<QMenu *>(QStringLiteral("LangMenu")))
        return;
    // The stored choice is compared without case to check its item.
    const QString stored = kvlReadRegistryString(TkvlRegistryRoot::CurrentUser, kvlLanguageKey(), kvlLanguageValue());
    QMenu *view = Form.Menus()->ViewMenu;
    view->addSeparator();
    QMenu *menu = view->addMenu(kvlGet(2475));
    menu->setObjectName(QStringLiteral("LangMenu"));
    // A QActionGroup is exclusive by default, so checking one language unchecks the others.
    auto *group = new QActionGroup(menu);
    // The QPointer lets a language chosen after the window is gone still load, without localizing.
    QPointer<TkvlDesignerForm> form(&Form);
    for (const QString &name : languages) {
        QAction *a = menu->addAction(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setChecked(name.toUpper() == stored.toUpper());
        QObject::connect(a, &QAction::triggered, menu, [form, a] {
            a->setChecked(true);
            // A missing file changes nothing; another letter case is found by the table.
            kvlResources().LoadFromFile(rtl::AppPath() + a->text() + QStringLiteral(".kvc"));
            if (form)
                kvlLocalizeDesigner(*form);
            // The choice is stored only where the registry key already exists.
            storeLanguage(a->text());
        });
    }
}

// ---- commands ----------------------------------------------------------------------------------------

namespace {

// Menu items outside the command table show what they raise, as commands do.
template <class F> void shown(F &&Body)
{
    try {
        // Exceptions of other types are not caught here.
        Body();
    } catch (const Exception &e) {
        kvlErrorMsg(e.message());
    } catch (const std::exception &e) {
        kvlErrorMsg(QString::fromUtf8(e.what()));
    }
}

TkvlReportPage *reportPage(TkvlDesignerForm &Form)
{
    auto *p = rtl_cast<TkvlReportPage>(core(Form).Page());
    // Dot-matrix pages count as no report page here, so Delete Guides passes them by.
    return p && !rtl_cast<TkvlDMPPage>(p) ? p : nullptr;
}

void setScale(TkvlDesignerForm &Form, double Scale)
{
    core(Form).SetScale(Scale);
    // The box shows the scale the core holds after setting, not the number passed in.
    Form.Toolbars()->ScaleCB->setEditText(TkvlDesignerCore::ScaleText(core(Form).Scale()));
    // Focus goes back to the page.
    Form.ScrollBox()->setFocus();
}

void scaleChosen(TkvlDesignerForm &Form, const QString &Text)
{
    // The box also reports when it loses the focus, which happens while a closed window is
    // taken down: a hidden window has nothing to zoom.
    if (!Form.isVisible())
        return;
    TkvlCustomComboBox *cb = Form.Toolbars()->ScaleCB;
    QString t = Text;
    // findText gives the item's index, or -1 for typed text.
    const int item = cb->findText(Text);
    const QSize box = Form.ScrollBox()->size();
    if (auto *p = rtl_cast<TkvlReportPage>(core(Form).Page())) {
        // Items 6 and 7 become a percentage worked out from the scroll box and paper sizes; on a
        // page that is not a report page their text is parsed as it stands.
        if (item == 6)
            t = QString::number(kvlPageWidthPercent(box.width(), p->PaperWidth()));
        else if (item == 7)
            t = QString::number(kvlWholePagePercent(box, p->PaperWidth(), p->PaperHeight()));
    }
    // Text that does not parse changes nothing; otherwise 150 percent, for example, becomes a
    // scale of 1.5.
    const std::optional<double> percent = kvlScalePercent(t);
    if (!percent)
        return;
    setScale(Form, *percent / 100);
}

// The tool window of a class toggled: its docked width is kept by its site meanwhile.
void toggleToolWindow(TkvlDesignerForm &Form, const char *ClassName, bool Show)
{
    TkvlDockForm *f = toolWindow(Form, ClassName);
    if (!f)
        return;
    TkvlDockSite *site = f->HostDockSite();
    if (!Show) {
        // The width at hiding is kept as the site's panel size so that showing can give the site
        // that thickness back; a zero width is not kept.
        if (site && f->width() > 0)
            site->SetPanelSize(f->width());
        f->hide();
    } else {
        f->show();
        if (site && site->PanelSize() > 0)
            site->SetThickness(site->PanelSize());
    }
}

// Wheel over the page: Ctrl zooms, and the page scrolls by 16 pixels either way.
class TkvlWheelFilter : public QObject {
public:
    TkvlWheelFilter(TkvlDesignerForm *Form) : QObject(Form), FForm(Form) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Wheel)
            return QObject::eventFilter(Watched, Event);
        auto *e = static_cast<QWheelEvent *>(Event);
        const int delta = e->angleDelta().y();
        // A purely horizontal wheel is passed on.
        if (delta == 0)
            return false;
        // With Ctrl the scale changes first, and the page scrolls as well: 16 pixels up for a
        // forward turn, 16 down for a backward one.
        if ((e->modifiers() & Qt::ControlModifier) && core(*FForm).Page())
            setScale(*FForm, kvlWheelScale(core(*FForm).Scale(), delta));
        QScrollBar *bar = FForm->ScrollBox()->verticalScrollBar();
        bar->setValue(bar->value() + (delta > 0 ? -16 : 16));
        // Each vertical wheel event is consumed, so the scroll box does not scroll it a second
        // time.
        return true;
    }

private:
    TkvlDesignerForm *FForm;
};

// The units panel: a double click cycles the units where the page lets the user choose.
class TkvlUnitsPanelFilter : public QObject {
public:
    TkvlUnitsPanelFilter(TkvlDesignerForm *Form) : QObject(Form), FForm(Form) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The double click is consumed whether or not the units could change.
        if (Event->type() == QEvent::MouseButtonDblClick) {
            TkvlDesignerCore &c = core(*FForm);
            if (kvlUnitsChangeable(FForm->WorkspaceControl()->Core().GridType()))
                c.SetUnits(kvlNextUnits(c.Units()));
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TkvlDesignerForm *FForm;
};

// A position report of the workspace: the coordinate panel and the rulers' marks.
void showPosition(TkvlDesignerForm &Form, const TkvlRect &Rect)
{
    TkvlWorkspace &ws = Form.WorkspaceControl()->Core();
    const std::vector<TkvlComponent *> &selected = ws.SelectedObjects();
    // Whether a page is the first selection is passed on, along with whether a drag or insertion
    // is under way.
    const bool pageSelected = !selected.empty() && rtl_cast<TkvlPage>(selected.front());
    const TkvlPositionTexts t = kvlStatusPositionTexts(Rect, core(Form).Units(), ws.FMouseDown || ws.FMode == dmInsert,
                                                       ws.FMode1, pageSelected);
    // Panel 1 is taken as the coordinate panel.
    static_cast<TkvlCoordPanel *>(Form.StatusPanel(1))->SetTexts(t);
    Form.TopRuler()->SetPosition(t.RulerLeft);
    Form.LeftRuler()->SetPosition(t.RulerTop);
}

void editOptions(TkvlDesignerForm &Form)
{
    TkvlDesignerCore &c = core(Form);
    TkvlWorkspace &ws = Form.WorkspaceControl()->Core();
    TkvlDesignerState &s = kvlDesignerViewState(Form);
    // The dialog starts from what the window shows now.
    collect(Form, s);
    TkvlDesignerOptions o;
    kvlStateToOptions(s, o);
    o.Units = TkvlRulerUnits(c.Units());
    QPointer<TkvlDesignerForm> form(&Form);
    // The dialog's restore action reloads the defaults into the window without moving the main
    // window; the QPointer covers a window closed meanwhile.
    const auto restore = [form] {
        if (form)
            kvlRestoreDesignerState(*form, true, false);
    };
    if (!c.Dialogs().EditDesignerOptions(o, ws.GridType(), true, restore))
        return;
    kvlOptionsToState(o, s);
    // The scale is taken from the core, not from the options.
    s.Scale = c.Scale();
    // When the dialog's units equal the core's units the user units stay; a different choice
    // replaces them.
    s.Units = TkvlDesignerUnits(o.Units) == c.Units() ? c.UserUnits() : TkvlDesignerUnits(o.Units);
    apply(Form, s);
    if (ws.GridType() == gtDialog)
        ws.FGridX = ws.FGridY = c.GridSize4;
    ws.Repaint();
}

} // namespace

void kvlInstallViewCommands(TkvlDesignerForm &Form)
{
    TkvlDesignerMenus *m = Form.Menus();
    TkvlDesignerToolbars *b = Form.Toolbars();
    TkvlDesignerForm *f = &Form;

    // Tool bars and tool windows: the check marks follow the windows before the menu opens.
    const std::pair<QAction *, QToolBar *> bars[] = {
        {m->StandardTBCmd, b->StandardTB}, {m->TextTBCmd, b->TextTB}, {m->FrameTBCmd, b->FrameTB},
        {m->AlignTBCmd, b->AlignTB},       {m->ExtraTBCmd, b->ExtraTB}};
    for (const auto &[action, bar] : bars)
        QObject::connect(action, &QAction::triggered, bar, [bar](bool Checked) {
            // The control-bar parent is measured again so that showing or hiding a bar changes its
            // height.
            bar->setVisible(Checked);
            if (TkvlControlBar *cb = qobject_cast<TkvlControlBar *>(bar->parentWidget()))
                cb->UpdateHeight();
        });
    const std::pair<QAction *, const char *> tools[] = {{m->InspectorTBCmd, "TkvlObjectInspector"},
                                                        {m->DataTreeTBCmd, "TkvlDataTreeForm"},
                                                        {m->ReportTreeTBCmd, "TkvlReportTreeForm"}};
    for (const auto &[action, cls] : tools)
        QObject::connect(action, &QAction::triggered, f,
                         [f, cls](bool Checked) { toggleToolWindow(*f, cls, Checked); });
    // The check marks follow the windows just before the submenu opens, since windows can be
    // closed elsewhere.
    QObject::connect(m->ToolbarsMenu, &QMenu::aboutToShow, f, [f] { syncViewChecks(*f); });

    // Rulers, guides and grid.
    QObject::connect(m->ShowRulersCmd, &QAction::triggered, f, [f](bool Checked) {
        // The choice goes to the kept state so that the next save writes it.
        kvlDesignerViewState(*f).ShowRulers = Checked;
        applyRulers(*f, Checked);
    });
    QObject::connect(m->ShowGuidesCmd, &QAction::triggered, f, [f](bool Checked) {
        kvlDesignerViewState(*f).ShowGuides = Checked;
        f->WorkspaceControl()->Core().Repaint();
    });
    QObject::connect(m->DeleteGuidesCmd, &QAction::triggered, f, [f] {
        // Only a report page that is not dot matrix has guides to clear.
        if (TkvlReportPage *p = reportPage(*f)) {
            p->ClearGuides();
            f->WorkspaceControl()->Core().Repaint();
            core(*f).SetModified(true);
        }
    });
    // Show Grid and Grid Align take their state from the tool bars' checkable actions.
    Form.SetCommandHandler(cmShowGrid, [f, b] {
        f->WorkspaceControl()->Core().SetShowGrid(b->Action(cmShowGrid)->isChecked());
        f->WorkspaceControl()->Core().Repaint();
    });
    Form.SetCommandHandler(cmGridAlign,
                           [f, b] { f->WorkspaceControl()->Core().FGridAlign = b->Action(cmGridAlign)->isChecked(); });
    // Errors from the options dialog are shown as messages.
    QObject::connect(m->OptionsCmd, &QAction::triggered, f, [f] { shown([&] { editOptions(*f); }); });

    // Zoom.
    TkvlCustomComboBox *scale = b->ScaleCB;
    // The fit entries are added once, landing at 6 and 7 when the box holds six presets.
    if (scale->count() < 8) {
        scale->addItem(kvlResourceText(QStringLiteral("zmPageWidth")));
        scale->addItem(kvlResourceText(QStringLiteral("zmWholePage")));
    }
    // Of the tool bars' text choices only the scale command is handled here.
    QObject::connect(b, &TkvlDesignerToolbars::TextChosen, f, [f](int Command, const QString &Text) {
        if (Command == cmScale)
            scaleChosen(*f, Text);
    });
    // A typed percentage counts on Enter as a chosen item does.
    if (QLineEdit *edit = scale->lineEdit())
        QObject::connect(edit, &QLineEdit::returnPressed, f, [f, scale] { scaleChosen(*f, scale->currentText()); });
    // A scale set elsewhere in the form shows in the box.
    QObject::connect(f, &TkvlDesignerForm::scaleChanged, scale,
                     [scale](const QString &Text) { scale->setEditText(Text); });
    auto *wheel = new TkvlWheelFilter(f);
    // The filter sits on the scroll box's viewport, which receives the wheel events over the page.
    Form.ScrollBox()->viewport()->installEventFilter(wheel);
    Form.StatusPanel(0)->installEventFilter(new TkvlUnitsPanelFilter(f));
    QObject::connect(Form.WorkspaceControl(), &TkvlDesignerWorkspace::PositionChanged, f,
                     [f](double Left, double Top, double Width, double Height) {
                         showPosition(*f, TkvlRect{Left, Top, Width, Height});
                     });

    // Files: saving goes through the file operations (with the save dialog for a new name).
    QObject::connect(m->ExitCmd, &QAction::triggered, f, [f] { f->close(); });
    // The core's saves go through the file operations, which can ask for a file name.
    core(Form).SaveFileHook = [f](bool SaveAs, bool UseOnSaveEvent) { return files(*f).SaveFile(SaveAs, UseOnSaveEvent); };
    const auto save = [f](bool SaveAs) {
        // The inspector's pending edit is committed first so that the save includes it.
        f->CommitInspector();
        if (core(*f).CheckOp(drDontSaveReport))
            core(*f).SaveFile(SaveAs, true);
    };
    Form.SetCommandHandler(cmSave, [save] { save(false); });
    QObject::connect(m->SaveAsCmd, &QAction::triggered, f, [save] { shown([&] { save(true); }); });
    Form.SetCommandHandler(cmOpen, [f] {
        if (core(*f).CheckOp(drDontLoadReport))
            files(*f).LoadFile(QString(), true);
    });
    // A second separator marks the top of the recent-files block, which is drawn between it and
    // RecentFilesSeparator.
    QAction *recentTop = new QAction(m->FileMenu);
    recentTop->setSeparator(true);
    m->FileMenu->insertAction(m->RecentFilesSeparator, recentTop);
    TkvlRecentFiles &recent = files(Form).RecentFiles();
    // Each recent file loads after the same permission check, with errors shown as messages.
    const auto render = [f, m, recentTop] {
        kvlRenderRecentFiles(m->FileMenu, recentTop, m->RecentFilesSeparator, files(*f).RecentFiles(),
                             [f](const QString &FileName) {
                                 if (core(*f).CheckOp(drDontLoadReport))
                                     shown([&] { files(*f).LoadFile(FileName, true); });
                             });
    };
    // The list is replaced whole on every change.
    QObject::connect(&recent, &QAbstractItemModel::modelReset, f, render);
    // Drawn once now, then again on every reset of the list model.
    render();
    // The texts go on last, after the zoom entries and the recent files exist.
    kvlLocalizeDesigner(Form);
}
