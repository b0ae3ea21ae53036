/*
 * Builds the designer window's pop-up menus: the band menu, a palette category's class list, the
 * page-tab menu and the object context menu. It connects the palette, the window's commands and
 * the menu-only actions to handlers that add bands, objects, pages and reports, and nearly every
 * handler runs through FForm.Run. Palette objects are armed as an insertion on the workspace and
 * placed when it emits Inserted, while bands are created at once and selected. An event filter on
 * the page tabs gives them a right-click menu and drag-to-reorder, keeping the press and drag
 * state in members between events.
 */
#include "designer/widgets/designerobjcmds.h"

#include "designer/core/bandcommands.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/designerstate.h"
#include "designer/core/insertion.h"
#include "designer/core/reporteditor.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designerstateform.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "platform/rtl/exceptions.h"
#include "report/bands/kvlband.h"
#include "report/core/kvlresourcetext.h"
#include "report/document/kvlreport.h"
#include "report/pages/kvldialogpage.h"
#include "report/pages/kvlreportpage.h"
#include "report/registry/kvlregistries.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvlwizard.h"
#include "report/styles/kvlstyles.h"
#include "report/utils/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace {

// Name of the dynamic property that carries an action's integer: a band kind in the band menu, a
// registry index in the class list, an editor command in the context menu.
const char *const kTag = "Tag";

// An action without the property yields 0, since an invalid QVariant converts to 0.
int tagOf(const QAction *A) { return A->property(kTag).toInt(); }

QAction *bandItem(QMenu *Menu, const TkvlBandMenuEntry &E)
{
    QAction *a = Menu->addAction(kvlGet(E.Caption));
    a->setObjectName(QLatin1String(E.Name));
    a->setProperty(kTag, E.Tag);
    return a;
}

// Collects the units and workspace settings that kvlCreateBand and kvlCreateChildBand get for
// sizing and placing a new band.
TkvlBandPlacement placement(TkvlDesignerCore &Core, TkvlWorkspace &W)
{
    TkvlBandPlacement p;
    p.Units = Core.Units();
    p.FreeBands = W.FFreeBandsPlacement;
    p.BandHeader = W.FBandHeader;
    p.GridY = W.FGridY;
    return p;
}

// Every report template of the template folder, for the new-item gallery.
QStringList templateFiles(const TkvlDesignerCore &Core)
{
    QStringList out;
    // No template folder gives an empty gallery list instead of listing the current directory.
    if (Core.TemplatePath.isEmpty())
        return out;
    const QDir dir(Core.TemplatePath);
    // An empty extension lists every file; an extension such as abc gives the filter *.abc.
    const QString ext = Core.TemplateExt.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + Core.TemplateExt;
    // Files only, sorted by name, returned as full paths joined onto the folder.
    for (const QString &f : dir.entryList({ext}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}

// A tool button cancels the armed insertion and gives the workspace its tool.
void setWorkspaceTool(TkvlDesignerForm &Form, TkvlPaletteTool Tool)
{
    // Indexed by the palette tool's value: index 3 gives dtText, and any value past the fifth
    // entry falls back to dtSelect.
    static constexpr TkvlDesignTool tools[] = {dtSelect, dtHand, dtZoom, dtText, dtFormat};
    // Clearing the insertion first means a class armed from the palette is not placed by the next
    // click on the page.
    Form.WorkspaceControl()->Core().SetInsertion(nullptr, 0, 0, 0);
    // Only a TDesignerWorkspace takes a tool; any other workspace control still loses its armed
    // insertion.
    if (auto *ws = dynamic_cast<TDesignerWorkspace *>(Form.WorkspaceControl()))
        ws->SetTool(size_t(Tool) < std::size(tools) ? tools[Tool] : dtSelect);
}

} // namespace

// Parented to the form, which deletes it; the menus made in buildMenus are children of the form as
// well.
TkvlObjectCommands::TkvlObjectCommands(TkvlDesignerForm &Form) : QObject(&Form), FForm(Form)
{
    setObjectName(QStringLiteral("ObjectCommands"));
    buildMenus();
    connectCommands();
}

void TkvlObjectCommands::buildMenus()
{
    BandsPopup = new QMenu(&FForm);
    BandsPopup->setObjectName(QStringLiteral("BandsPopup"));
    // Each entry becomes an item whose Tag is its band kind.
    for (const TkvlBandMenuEntry &e : kvlBandMenuEntries())
        bandItem(BandsPopup, e);
    VerticalbandsMI = BandsPopup->addMenu(kvlGet(2447));
    VerticalbandsMI->setObjectName(QStringLiteral("VerticalbandsMI"));
    for (const TkvlBandMenuEntry &e : kvlVerticalBandMenuEntries())
        bandItem(VerticalbandsMI, e);
    // Both menus are connected so that an item of either one inserts its band kind.
    for (QMenu *m : {BandsPopup, VerticalbandsMI})
        connect(m, &QMenu::triggered, this, [this](QAction *a) {
            // The action that opens the vertical submenu has a menu and no kind, so it inserts
            // nothing.
            if (a->menu() == nullptr)
                FForm.Run([&] { InsertBand(tagOf(a)); });
        });
    // Which kinds are available depends on the current page, so this is worked out each time the
    // menu opens.
    connect(BandsPopup, &QMenu::aboutToShow, this, [this] { bandsPopupShowing(); });

    ObjectsPopup = new QMenu(&FForm);
    ObjectsPopup->setObjectName(QStringLiteral("ObjectsPopup"));
    // The list itself is filled by ObjectsButtonClick just before each popup, with each entry's
    // registry index as its Tag.
    connect(ObjectsPopup, &QMenu::triggered, this,
            [this](QAction *a) { FForm.Run([&] { ObjectsButtonClick(tagOf(a), nullptr); }); });

    TkvlDesignerToolbars &bars = *FForm.Toolbars();
    TabPopup = new QMenu(&FForm);
    TabPopup->setObjectName(QStringLiteral("TabPopup"));
    // These are the tool bars' own actions, so their enabled state and shortcuts match the
    // buttons.
    TabPopup->addActions({bars.Action(cmNewPage), bars.Action(cmNewDialog), bars.Action(cmDeletePage),
                          bars.Action(cmPageSettings)});

    PagePopup = new QMenu(&FForm);
    PagePopup->setObjectName(QStringLiteral("PagePopup"));
    PagePopup->addActions({bars.Action(cmCut), bars.Action(cmCopy), bars.Action(cmPaste)});
    // pagePopupShowing inserts the component editor's items just above this separator, after
    // Paste, and hides the separator when there are none.
    SepMI12 = PagePopup->addSeparator();
    SepMI12->setObjectName(QStringLiteral("SepMI12"));
    PagePopup->addActions({bars.Action(cmDelete), bars.Action(cmSelectAll)});
    SepMI8 = PagePopup->addSeparator();
    SepMI8->setObjectName(QStringLiteral("SepMI8"));
    AddChildMI = PagePopup->addAction(kvlGet(2478));
    AddChildMI->setObjectName(QStringLiteral("AddChildMI"));
    EditMI1 = PagePopup->addAction(kvlGet(2415));
    EditMI1->setObjectName(QStringLiteral("EditMI1"));
    connect(AddChildMI, &QAction::triggered, this, [this] { FForm.Run([&] { AddChild(); }); });
    connect(EditMI1, &QAction::triggered, this, [this] { FForm.ExecuteCommand(cmEdit); });
    connect(PagePopup, &QMenu::aboutToShow, this, [this] { pagePopupShowing(); });
    // The workspace shows this menu on a right click over the page.
    FForm.WorkspaceControl()->SetPopupMenu(PagePopup);
}

void TkvlObjectCommands::connectCommands()
{
    TkvlDesignerForm &f = FForm;
    TkvlDesignerCore &core = *f.Core();
    TkvlDesignerToolbars &bars = *f.Toolbars();
    TkvlDesignerMenus &menus = *f.Menus();

    // A double click or Return on an object, and the Edit command, open its editor.
    f.Workspace().OnEdit = [self = QPointer<TkvlObjectCommands>(this)] {
        // OnEdit is a plain callback on the workspace, not a Qt connection, so it is not cut when
        // this object goes; the QPointer makes a late call do nothing.
        if (self)
            self->FForm.Run([&] { self->editSelected(); });
    };
    connect(&bars, &TkvlDesignerToolbars::ToolChosen, this, [this](int Tool) {
        FForm.Run([&] {
            // The band tool opens the band menu beside its palette button; the last matching
            // button wins, and with none the menu opens at the cursor.
            if (Tool == ptBand) {
                QWidget *button = nullptr;
                for (size_t i = 0; i < FForm.Toolbars()->PaletteButtons().size(); ++i)
                    if (FForm.Toolbars()->PaletteButtons()[i].Tool == ptBand)
                        button = FForm.Toolbars()->PaletteButton(int(i));
                ObjectBandBClick(button);
            } else {
                SelectTool(TkvlPaletteTool(Tool));
            }
        });
    });
    connect(&bars, &TkvlDesignerToolbars::ObjectChosen, this, [this](int Entry) {
        // The class list is anchored to the button of the chosen registry entry, found the same
        // way, last match winning.
        QWidget *sender = nullptr;
        const auto &buttons = FForm.Toolbars()->PaletteButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].Tool == ptRegistry && buttons[i].Tag == Entry)
                sender = FForm.Toolbars()->PaletteButton(int(i));
        FForm.Run([&] { ObjectsButtonClick(Entry, sender); });
    });
    connect(&bars, &TkvlDesignerToolbars::WizardChosen, this,
            [this](int Index) { FForm.Run([&] { ExtraTool(Index); }); });
    // A click on the page while an insertion is armed ends here and places the object.
    connect(f.WorkspaceControl(), &TkvlDesignerWorkspace::Inserted, this, [this] { FForm.Run([&] { insertArmed(); }); });

    f.SetCommandHandler(cmNewPage, [this] { NewPage(); });
    f.SetCommandHandler(cmNewDialog, [this] { NewDialog(); });
    f.SetCommandHandler(cmDeletePage, [this] { DeletePage(); });
    f.SetCommandHandler(cmNew, [this] { NewReport(); });
    f.SetCommandHandler(cmPageSettings, [this] { PageSettings(); });
    f.SetCommandHandler(cmShowCode, [this] { FForm.Tabs()->setCurrentIndex(0); });
    f.SetCommandHandler(cmRevertInherited, [&core] { RevertInherited(&core, false); });
    f.SetCommandHandler(cmRevertInheritedChild, [&core] { RevertInherited(&core, true); });
    // The pages are reloaded on the current page's index whether or not the tab order dialog
    // reported a change.
    f.SetCommandHandler(cmTabOrder, [&core] {
        if (core.Dialogs().EditTabOrder())
            core.SetModified(true);
        if (core.Page())
            core.ReloadPages(core.Report()->IndexOfObject(core.Page()));
    });

    // Connects a menu-only action so that its body runs through FForm.Run like the window's
    // commands.
    const auto menu = [this](QAction *A, std::function<void()> Body) {
        connect(A, &QAction::triggered, this, [this, Body] { FForm.Run(Body); });
    };
    menu(menus.NewReportCmd, [this] { NewReport(); });
    menu(menus.NewItemCmd, [this] { NewItem(); });
    menu(menus.ReportDataCmd, [&core] {
        // Goes ahead only when CheckOp answers true for the restriction flag and the dialog
        // reports a change; the data tree is then rebuilt.
        if (core.CheckOp(drDontEditReportData) && core.Dialogs().EditReportData()) {
            core.SetModified(true);
            core.UpdateDataTree();
        }
    });
    menu(menus.VariablesCmd, [&core] {
        if (core.CheckOp(drDontEditVariables) && core.Dialogs().EditVariables()) {
            core.SetModified(true);
            core.UpdateDataTree();
        }
    });
    menu(menus.ReportStylesCmd, [this, &core] {
        if (!core.CheckOp(drDontChangeReportOptions) || !core.Dialogs().EditStyles())
            return;
        core.SetModified(true);
        // The tool bars' style list is refreshed before the report applies its styles.
        FForm.Toolbars()->SetStyles(UpdateStyles(core.Report()));
        core.Report()->Styles().Apply();
    });
    menu(menus.ReportOptionsCmd, [&core] {
        if (!core.CheckOp(drDontChangeReportOptions))
            return;
        // The options dialog gets the template folder with a lister that returns no files.
        TkvlTemplateFolder templates{core.TemplatePath, [](const QString &) { return QStringList(); }};
        if (core.Dialogs().EditReportOptions(templates))
            core.SetModified(true);
    });
    menu(menus.ConnectionsMI, [&core] { core.Dialogs().ShowConnections(); });
    menu(menus.AboutCmd, [&core] { core.Dialogs().ShowAbout(); });
    menu(menus.HelpContentsCmd, [this] { Help(); });

    // The tab bar pointer is kept so eventFilter can recognise it without asking the form.
    FTabBar = f.Tabs();
    FTabBar->installEventFilter(this);
}

// ---- tools and palette ---------------------------------------------------------------------------

void TkvlObjectCommands::SelectTool(TkvlPaletteTool Tool) { setWorkspaceTool(FForm, Tool); }

// Entry indexes kvlObjects(): an entry with a class arms that class for insertion, and an entry
// without one opens its category's classes as a pop-up.
void TkvlObjectCommands::ObjectsButtonClick(int Entry, QWidget *Sender)
{
    // The select tool is set first, so an earlier insertion is cleared even when nothing new gets
    // armed.
    SelectTool(ptSelect);
    TkvlDesignerCore &core = *FForm.Core();
    TkvlPage *page = core.Page();
    const TkvlObjectCollection &objects = kvlObjects();
    // With no page, or an index outside the registry, nothing is armed or shown.
    if (!page || Entry < 0 || Entry >= objects.Count())
        return;
    const TkvlObjectItem &item = objects.Items(Entry);
    if (item.ClassRef) {
        double w = 0, h = 0;
        try {
            // A throw-away instance tells the class's own size.
            std::unique_ptr<TPersistent> probe(item.ClassRef->designCreate(page, uint16_t(item.Flags)));
            // An instance that is not a component, or a constructor that throws, leaves nothing
            // armed.
            auto *c = dynamic_cast<TkvlComponent *>(probe.get());
            if (!c)
                return;
            w = c->Width();
            h = c->Height();
        } catch (...) {
            return;
        }
        // A class that reports 0 by 0 takes the designer's default object size; a class with only
        // one side at 0 keeps its size.
        if (w == 0 && h == 0) {
            const QPointF size = core.GetDefaultObjectSize();
            w = size.x();
            h = size.y();
        }
        // The class, its size and flags wait on the workspace until the next click places them
        // through insertArmed.
        FForm.WorkspaceControl()->Core().SetInsertion(item.ClassRef, w, h, uint16_t(item.Flags));
        return;
    }
    ObjectsPopup->clear();
    // Dot-matrix pages get their own subset of the category's entries.
    const bool dotMatrix = kvlPageKind(page) == pkDMP;
    const TImageList &images = kvlResources().GetObjectImages();
    for (int i : kvlCategoryEntries(objects, item.CategoryName, dotMatrix)) {
        const TkvlObjectItem &e = objects.Items(i);
        // The hint text names the item when it is set; otherwise the class's own description does.
        const QString caption = e.ButtonHint.isEmpty() ? e.ClassRef->description() : kvlResources().Get(e.ButtonHint);
        QAction *a = ObjectsPopup->addAction(caption);
        a->setProperty(kTag, i);
        // An image index outside the list leaves the item without an icon.
        if (e.ButtonImageIndex >= 0 && e.ButtonImageIndex < images.Count())
            a->setIcon(QIcon(QPixmap::fromImage(images.Image(e.ButtonImageIndex))));
    }
    // mapToGlobal of (width, 0) is the button's top-right corner, so the menu opens beside it;
    // without a button it opens at the cursor.
    const QPoint at = Sender ? Sender->mapToGlobal(QPoint(Sender->width(), 0)) : QCursor::pos();
    ObjectsPopup->popup(at);
}

bool TkvlObjectCommands::editAfterInsert() const { return kvlDesignerViewState(FForm).EditAfterInsert; }

void TkvlObjectCommands::insertArmed()
{
    TkvlDesignerCore &core = *FForm.Core();
    TkvlDesignerWorkspace *ws = FForm.WorkspaceControl();
    // The context hands OnInsertObject the designer, the armed insertion and callbacks for
    // resetting the tool, raising the workspace and updating the page's size.
    TkvlInsertContext ctx;
    ctx.Designer = &core;
    ctx.Insertion = &ws->Core().FInsertion;
    ctx.EditAfterInsert = editAfterInsert();
    ctx.TextToolDown = FForm.Toolbars()->TextToolDown();
    ctx.PressSelectTool = [this] {
        FForm.Toolbars()->PressSelectTool();
        SelectTool(ptSelect);
    };
    ctx.BringWorkspaceToFront = [ws] { ws->raise(); };
    ctx.PageDimensionsChanged = [&core] { core.UpdatePageDimensions(); };
    if (OnInsertObject(ctx)) {
        core.OnSelectionChanged(TkvlChangeSource::Window);
        core.UpdatePage();
        // The report tree was built while the new object still sat on the page; the band
        // under it has taken it since.
        FForm.UpdateReportTree();
        // Sent again after the rebuild so that the rebuilt tree also receives the current
        // selection.
        core.OnSelectionChanged(TkvlChangeSource::Window);
    }
}

// ---- bands ---------------------------------------------------------------------------------------

void TkvlObjectCommands::ObjectBandBClick(QWidget *Sender)
{
    SelectTool(ptSelect);
    // Anchored like the class list: beside the button, or at the cursor without one.
    const QPoint at = Sender ? Sender->mapToGlobal(QPoint(Sender->width(), 0)) : QCursor::pos();
    BandsPopup->popup(at);
}

void TkvlObjectCommands::bandsPopupShowing()
{
    const TkvlPage *page = FForm.Core()->Page();
    // Only the top-level items are checked; the vertical submenu's items keep their state and the
    // submenu item itself is skipped.
    for (QAction *a : BandsPopup->actions())
        if (!a->menu())
            a->setEnabled(kvlBandKindAvailable(page, tagOf(a)));
}

void TkvlObjectCommands::InsertBand(int Tag)
{
    TkvlDesignerCore &core = *FForm.Core();
    // A null band from kvlCreateBand is dropped by bandInserted.
    bandInserted(kvlCreateBand(core.Page(), Tag, placement(core, FForm.WorkspaceControl()->Core())));
}

void TkvlObjectCommands::AddChild()
{
    TkvlDesignerCore &core = *FForm.Core();
    // Only the first selected object is used as the parent band.
    if (!core.SelectedObjects.empty())
        bandInserted(kvlCreateChildBand(rtl_cast<TkvlBand>(core.SelectedObjects.front()),
                                        placement(core, FForm.WorkspaceControl()->Core())));
}

void TkvlObjectCommands::bandInserted(TkvlBand *Band)
{
    // Creation may return null; then nothing changes.
    if (!Band)
        return;
    TkvlDesignerCore &core = *FForm.Core();
    core.Objects.push_back(Band);
    // The band becomes the only selection before the change is announced.
    core.SelectedObjects.assign(1, Band);
    // The workspace's lists take the new band before the layout stacks it.
    core.OnModify(TkvlChangeSource::Window);
    core.OnSelectionChanged(TkvlChangeSource::Window);
    // Both the button and the workspace tool go back to select, so the next click selects instead
    // of inserting.
    FForm.Toolbars()->PressSelectTool();
    SelectTool(ptSelect);
    if (editAfterInsert()) {
        // This context carries only the designer, with no page-size callback, unlike editSelected.
        TkvlInsertContext ctx;
        ctx.Designer = &core;
        OnEditObject(ctx);
    }
}

void TkvlObjectCommands::editSelected()
{
    TkvlDesignerCore &core = *FForm.Core();
    TkvlInsertContext ctx;
    ctx.Designer = &core;
    // The editor may change the page's size, so it gets the callback that updates the page
    // dimensions.
    ctx.PageDimensionsChanged = [&core] { core.UpdatePageDimensions(); };
    OnEditObject(ctx);
}

// ---- pages and reports ---------------------------------------------------------------------------

void TkvlObjectCommands::NewPage()
{
    // Goes ahead only when CheckOp accepts drDontCreatePage.
    if (FForm.Core()->CheckOp(drDontCreatePage))
        kvlNewPage(FForm.Core());
}

void TkvlObjectCommands::NewDialog()
{
    TkvlDesignerCore &core = *FForm.Core();
    // A dialog page needs a report to belong to.
    if (!core.CheckOp(drDontCreatePage) || !core.Report())
        return;
    // Locked before the page list changes; ReloadPages then shows index ObjectCount() - 1, the
    // report's last object.
    core.Lock();
    kvlCreateDialogPage(core.Report());
    core.ReloadPages(core.Report()->ObjectCount() - 1);
    core.SetModified(true);
}

void TkvlObjectCommands::DeletePage()
{
    TkvlDesignerCore &core = *FForm.Core();
    TkvlPage *page = core.Page();
    // The same rules as the button's state: never the data page, never the last report page.
    if (!core.CheckOp(drDontDeletePage) || !page || rtl_cast<TkvlDataPage>(page) || core.Pages().size() < 3 ||
        page->GetIsAncestor())
        return;
    // The same lock, change, reload and mark-modified order as NewDialog.
    core.Lock();
    kvlFreePage(page);
    core.ReloadPages(-2);
    core.SetModified(true);
}

bool TkvlObjectCommands::saveFirst()
{
    TkvlDesignerCore &core = *FForm.Core();
    // An unchanged report needs no question.
    if (!core.Modified())
        return true;
    const int answer = FForm.AskSave(kvlResourceText(QStringLiteral("dsSaveChangesTo")) + QLatin1Char(' ') +
                                     core.GetReportName() + QLatin1Char('?'));
    // Yes saves through cmSave and continues, No continues without saving, and Cancel stops: only
    // Cancel returns false.
    if (answer == IDYES)
        FForm.ExecuteCommand(cmSave);
    return answer != IDCANCEL;
}

void TkvlObjectCommands::NewReport()
{
    TkvlDesignerCore &core = *FForm.Core();
    // The permission is checked before the save question, so a refused operation asks nothing.
    if (!core.CheckOp(drDontCreateReport))
        return;
    if (!saveFirst())
        return;
    FForm.Toolbars()->PressSelectTool();
    SelectTool(ptSelect);
    TkvlWorkspace &ws = FForm.WorkspaceControl()->Core();
    // The new report gets the workspace's band header setting and a default band size in the
    // current units.
    kvlBuildNewReport(core, ws.FBandHeader, kvlDefaultBandSize(core.Units()));
}

void TkvlObjectCommands::NewItem()
{
    TkvlDesignerCore &core = *FForm.Core();
    if (!core.CheckOp(drDontCreateReport))
        return;
    // The gallery gets the template files and the save question as a callback it can call itself.
    core.Dialogs().NewItem(templateFiles(core), [this] { return saveFirst(); });
}

void TkvlObjectCommands::ExtraTool(int WizardIndex)
{
    TkvlWizardCollection &wizards = kvlWizards();
    // A negative or too large index, or an entry without a class, runs nothing.
    if (WizardIndex < 0 || WizardIndex >= wizards.Count() || !wizards.Items(WizardIndex).ClassRef)
        return;
    // The created object is freed when the function returns, whether or not it is a wizard.
    std::unique_ptr<TPersistent> made(wizards.Items(WizardIndex).ClassRef->create(FForm.Core()));
    auto *wizard = dynamic_cast<TkvlCustomWizard *>(made.get());
    // Only a wizard whose Execute returns true marks the report modified.
    if (wizard && wizard->Execute())
        FForm.Core()->SetModified(true);
}

void TkvlObjectCommands::PageSettings()
{
    TkvlDesignerCore &core = *FForm.Core();
    auto *page = rtl_cast<TkvlReportPage>(core.Page());
    // Only a report page that is not a subreport has page settings; other pages, or a refused
    // CheckOp, do nothing.
    if (!core.CheckOp(drDontChangePageOptions) || !page || page->IsSubReport())
        return;
    if (core.Dialogs().EditPage(page, TkvlRulerUnits(core.Units()))) {
        core.SetModified(true);
        core.UpdatePageDimensions();
    }
}

void TkvlObjectCommands::Help()
{
    TkvlDesignerCore &core = *FForm.Core();
    // With nothing selected the help topic depends on the page alone.
    const TkvlComponent *first = core.SelectedObjects.empty() ? nullptr : core.SelectedObjects.front();
    kvlResources().Help(kvlHelpTopicClass(core.Page(), first));
}

// ---- the object context menu ---------------------------------------------------------------------

void TkvlObjectCommands::pagePopupShowing()
{
    // The editor items of the previous opening are deleted before new ones are added; only those
    // kept in FEditorItems go.
    for (QAction *a : FEditorItems)
        delete a;
    FEditorItems.clear();
    TkvlDesignerCore &core = *FForm.Core();
    TkvlComponent *first = core.SelectedObjects.empty() ? nullptr : core.SelectedObjects.front();
    AddChildMI->setVisible(kvlCanAddChild(first));
    // The editor writes its items into scratch during GetMenuItems, so the list lives only for
    // this opening.
    TkvlMenuItems scratch;
    std::unique_ptr<TkvlComponentEditor> editor =
        first ? kvlComponentEditors().GetComponentEditor(first, &core, &scratch) : nullptr;
    // Without a selected object or a registered editor, Edit is disabled and the separator hidden.
    if (!editor) {
        EditMI1->setEnabled(false);
        SepMI12->setVisible(false);
        return;
    }
    const bool hasEditor = editor->HasEditor();
    EditMI1->setEnabled(hasEditor);
    // With an editor that can edit, Edit also becomes the menu's default action; otherwise there
    // is none.
    PagePopup->setDefaultAction(hasEditor ? EditMI1 : nullptr);
    editor->GetMenuItems();
    // The separator shows only when the editor added items.
    SepMI12->setVisible(!scratch.empty());
    for (const TkvlMenuItem &m : scratch) {
        // A separator keeps no caption: the style would draw it as a section title.
        const bool separator = m.Separator || m.Caption == QLatin1String("-");
        QAction *a = new QAction(separator ? QString() : m.Caption, PagePopup);
        a->setSeparator(separator);
        a->setProperty(kTag, m.Tag);
        a->setCheckable(m.Checked);
        a->setChecked(m.Checked);
        const TImageList &images = kvlResources().GetMainButtonImages();
        if (m.ImageIndex >= 0 && m.ImageIndex < images.Count())
            a->setIcon(QIcon(QPixmap::fromImage(images.Image(m.ImageIndex))));
        // Each item is connected on its own; deleting it at the next opening also drops its
        // connection.
        connect(a, &QAction::triggered, this, [this, a] { FForm.Run([&] { componentMenuClick(a); }); });
        // Inserted before SepMI12, so the editor's items follow Paste in their own order.
        PagePopup->insertAction(SepMI12, a);
        FEditorItems.push_back(a);
    }
}

void TkvlObjectCommands::componentMenuClick(QAction *Item)
{
    TkvlDesignerCore &core = *FForm.Core();
    // With no selection nothing runs.
    if (core.SelectedObjects.empty())
        return;
    // A fresh editor is asked, without a menu list, since the one made in pagePopupShowing is
    // gone.
    std::unique_ptr<TkvlComponentEditor> editor =
        kvlComponentEditors().GetComponentEditor(core.SelectedObjects.front(), &core, nullptr);
    // A checkable item arrives toggled already: the editor gets the state it had, negated.
    if (editor && editor->Execute(tagOf(Item), Item->isCheckable() ? Item->isChecked() : true))
        core.SetModified(true);
}

// ---- page tabs -----------------------------------------------------------------------------------

bool TkvlObjectCommands::eventFilter(QObject *Watched, QEvent *Event)
{
    // The tab bar is compared by the pointer kept here: while the window is taken down its
    // children still send events, and the window can no longer be asked.
    if (Watched == FTabBar)
        return tabMouse(Event);
    return QObject::eventFilter(Watched, Event);
}

bool TkvlObjectCommands::tabMouse(QEvent *Event)
{
    // Returns true when the event is consumed, so that the tab bar does not see it.
    const auto type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    QTabBar *tabs = FTabBar;
    auto *me = static_cast<QMouseEvent *>(Event);
    const QPoint pos = me->position().toPoint();
    // A right press opens the tab menu at the pointer and is not passed on.
    if (type == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
        TabPopup->popup(me->globalPosition().toPoint());
        return true;
    }
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        FMouseDown = true;
        FDragging = false;
        FPressPos = pos;
        return false;  // the tab bar switches to the pressed tab
    }
    if (type == QEvent::MouseMove && FMouseDown) {
        // A drag starts once the Manhattan distance reaches the drag distance: with 10, a move of
        // 6 right and 5 down measures 11 and starts it.
        if (!FDragging && (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
            FDragging = true;
            // The source is the current tab, which the press has already switched to.
            FDragFrom = tabs->currentIndex();
        }
        // Moves are kept from the tab bar only while dragging.
        return FDragging;
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        const bool dropped = FDragging;
        // Both flags reset on every left release, dragged or not.
        FMouseDown = FDragging = false;
        if (!dropped)
            return false;
        // tabAt gives -1 when the release is outside every tab; kvlMovePageTab decides what that
        // means.
        const int to = tabs->tabAt(pos);
        FForm.Run([&] {
            TkvlDesignerCore &core = *FForm.Core();
            TkvlReport *r = core.Report();
            TkvlPage *page = core.Page();
            // The move goes ahead only when the drag started on the tab one past the current
            // page's index in the report and kvlMovePageTab reports success.
            if (!page || FDragFrom != core.Report()->IndexOfObject(page) + 1 || !kvlMovePageTab(r, FDragFrom, to))
                return;
            core.Lock();
            // The pages are reloaded on the moved page's new index.
            core.ReloadPages(r->IndexOfObject(page));
            core.SetModified(true);
        });
        // A finished drag is consumed even when the move was refused.
        return true;
    }
    return false;
}

// The object is parented to the form, which owns it, so the pointer is not kept.
void kvlInstallObjectCommands(TkvlDesignerForm &Form) { new TkvlObjectCommands(Form); }
