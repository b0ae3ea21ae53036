/*
 * Builds the report designer's main window and connects it to its TkvlDesignerCore, which drives
 * the window through calls such as SetTabs, PlaceWorkspace, ShowUnits and UpdateControls. User
 * actions flow back to the core: tab changes, code edits, commands and closing. Commands are kept
 * in a table indexed by command number and filled by the installers that buildCommands calls.
 * Every handler runs inside safely, so an exception shows an error box and never reaches the event
 * loop. Files and Clipboard are created on first use. A modal window runs its own event loop until
 * closed, while a window shown on its own deletes its core after the close.
 */
#include "designer/widgets/designerform.h"
#include "designer/widgets/designertools.h"
#include "designer/widgets/dialogformhost.h"
#include "designer/widgets/designerdebug.h"

#include "designer/core/bandcommands.h"
#include "designer/core/clipboard.h"
#include "designer/core/designerstate.h"
#include "designer/core/designerfiles.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/coordpanel.h"
#include "designer/widgets/designerdialogs.h"
#include "designer/widgets/designereditcmds.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designerobjcmds.h"
#include "designer/widgets/designerstateform.h"
#include "designer/widgets/designertoolbars.h"

#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/dockbar.h"
#include "designer/widgets/dockform.h"
#include "designer/widgets/docksite.h"
#include "designer/widgets/dockstore.h"
#include "designer/widgets/marginspanel.h"
#include "designer/widgets/ruler.h"
#include "designer/widgets/scrollbox.h"
#include "designer/widgets/syntaxmemo.h"
#include "engine/widgets/kvlcombobox.h"
#include "engine/widgets/kvlpreview.h"
#include "platform/rtl/inifile.h"
#include "report/core/kvlobjects.h"
#include "report/core/kvlresourcetext.h"
#include "report/dmp/kvldmppage.h"
#include "report/pages/kvlreportpage.h"
#include "report/utils/messages.h"
#include "script/core/qslanguages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Handlers raise nothing into the event loop: the error goes to the report library's box.
template <class F> bool safely(F &&Body)
{
    // Returns true only when Body ran to the end; each catch shows a message and falls through to
    // false, so callers can tell a completed step from a failed one.
    try {
        Body();
        return true;
    } catch (const Exception &e) {
        kvlErrorMsg(e.message());
    } catch (const std::exception &e) {
        kvlErrorMsg(QString::fromUtf8(e.what()));
    } catch (...) {
        // Other thrown types carry no text, so a fixed message is shown.
        kvlErrorMsg(QStringLiteral("Exception"));
    }
    return false;
}

// Bare container with an object name, used for the named panels of the layout.
QWidget *panel(QWidget *Parent, const char *Name)
{
    auto *w = new QWidget(Parent);
    w->setObjectName(QLatin1String(Name));
    return w;
}

// The designer files' view of this window.
class FormFilesWindow : public TkvlFilesWindow {
public:
    // Created by Files() and owned by the form through FFilesWindow, so the reference cannot
    // outlive the window.
    explicit FormFilesWindow(TkvlDesignerForm &Form) : FForm(Form) {}
    void SetCaption(const QString &Caption) override { FForm.SetCaption(Caption); }
    QStringList ScriptLines() override { return FForm.CodeLines(); }
    // The code tab is the state with no current page: tabChanged hands nullptr to SetPage for tab
    // 0.
    bool CodeTabShown() override { return FForm.Core()->Page() == nullptr; }
    TkvlCodeBuffer *CodeBuffer() override { return &FForm.CodeWindow()->Buffer(); }
    // Tells the core the selection changed as if from the window, then redraws the code view so a
    // found match shows there too.
    void ShowSelection() override
    {
        FForm.Core()->OnSelectionChanged(TkvlChangeSource::Window);
        FForm.CodeWindow()->UpdateView();
    }
    void EnableFindNext() override { FForm.Toolbars()->Action(cmFindNext)->setEnabled(true); }

private:
    TkvlDesignerForm &FForm;
};

// Calls back when the watched widget is moved or resized.
class GeometryWatch : public QObject {
public:
    GeometryWatch(QObject *Parent, std::function<void()> Changed) : QObject(Parent), FChanged(std::move(Changed)) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Move)
            FChanged();
        // Only observes: the event still goes through the base filter's result, so the widget
        // handles its own resize or move.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FChanged;
};

} // namespace

TkvlDesignerForm::TkvlDesignerForm(TkvlDesignerCore *Core) : QWidget(nullptr, Qt::Window), FCore(Core)
{
    setObjectName(QStringLiteral("kvlDesignerForm"));
    // With WA_DeleteOnClose off, Qt does not delete the window on close; closeEvent alone arranges
    // what gets freed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    resize(1000, 700);
}

TkvlDesignerForm::~TkvlDesignerForm()
{
    // A hosted dialog form is a child of the scroll box while edited, so it must be handed back
    // before Qt deletes this window's children; a modal loop still running is then told to quit so
    // ShowModal's exec returns.
    DetachDialogForm();
    if (FLoop)
        FLoop->quit();
}

// Stacks, from top to bottom: DockTop, a middle row (palette, two left dock sites, the back panel,
// the right dock site), DockBottom and the status bar. buildCommands runs last because it needs
// these widgets.
void TkvlDesignerForm::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    FDockTop = new TkvlControlBar(this);
    FDockTop->setObjectName(QStringLiteral("DockTop"));
    // buildCommands puts the second tool-bar row at y = 1 * RowSize() = 27.
    FDockTop->SetRowSize(27);
    outer->addWidget(FDockTop);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    outer->addLayout(middle, 1);

    // The object palette stands at the left (its tool bar comes from the tool-bar code).
    FPaletteHost = panel(this, "DockLeft");
    auto *paletteLayout = new QVBoxLayout(FPaletteHost);
    paletteLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(FPaletteHost);

    const auto site = [this](const char *Name, TkvlDockSide Side) {
        auto *s = new TkvlDockSite(this, Side);
        s->setObjectName(QLatin1String(Name));
        s->SetTopParentWin(this);
        return s;
    };
    FLeftDockSite1 = site("LeftDockSite1", TkvlDockSide::Left);
    FLeftDockSite2 = site("LeftDockSite2", TkvlDockSide::Left);
    FRightDockSite = site("RightDockSite", TkvlDockSide::Right);
    // The order of PlaceIn and addWidget calls on middle gives the left-to-right order; the right
    // site is placed after the back panel.
    FLeftDockSite1->PlaceIn(middle);
    FLeftDockSite2->PlaceIn(middle);

    // BackPanel: the tabs on top, then the page with its rulers or the code.
    QWidget *back = panel(this, "BackPanel");
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->setSpacing(0);
    middle->addWidget(back, 1);
    FRightDockSite->PlaceIn(middle);

    QWidget *tabPanel = panel(back, "TabPanel");
    auto *tabLayout = new QHBoxLayout(tabPanel);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    FTabs = new QTabBar(tabPanel);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    FTabs->setDocumentMode(true);
    FTabs->setExpanding(false);
    FTabs->setUsesScrollButtons(true);
    FTabs->setElideMode(Qt::ElideRight);
    FTabs->setFixedHeight(22);
    tabLayout->addWidget(FTabs, 1);
    backLayout->addWidget(tabPanel);
    // SetTabs and SetTabIndex raise FUpdatingTabs, so tab changes made from code are ignored in
    // tabChanged.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int Index) { safely([&] { tabChanged(Index); }); });

    FScrollBoxPanel = panel(back, "ScrollBoxPanel");
    auto *grid = new QGridLayout(FScrollBoxPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    FTopRuler = new TkvlRuler(FScrollBoxPanel);
    FTopRuler->setObjectName(QStringLiteral("TopRuler"));
    FTopRuler->setFixedHeight(20);
    FLeftRuler = new TkvlRuler(FScrollBoxPanel);
    FLeftRuler->setObjectName(QStringLiteral("LeftRuler"));
    FLeftRuler->SetVertical(true);
    FLeftRuler->setFixedWidth(20);
    FScrollBox = new TkvlScrollBox(FScrollBoxPanel);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // Cell (0,0) stays empty so each ruler lines up with the scroll box edge it measures.
    grid->addWidget(FTopRuler, 0, 1);
    grid->addWidget(FLeftRuler, 1, 0);
    grid->addWidget(FScrollBox, 1, 1);
    backLayout->addWidget(FScrollBoxPanel, 1);
    // The workspace starts inside the scroll box content; PlaceWorkspace may move it into a dialog
    // form and back.
    FWorkspace = new TDesignerWorkspace(FScrollBox->Content());
    FWorkspace->setObjectName(QStringLiteral("Workspace"));
    // Scrolling, a new workspace origin and a viewport move or resize each shift where the
    // workspace edge appears, so all three reposition the rulers.
    for (QScrollBar *bar : {FScrollBox->horizontalScrollBar(), FScrollBox->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { placeRulers(); });
    FWorkspace->Core().OnTopLeftChanged = [this] { placeRulers(); };
    FScrollBox->viewport()->installEventFilter(new GeometryWatch(this, [this] { placeRulers(); }));

    FCodePanel = panel(back, "CodePanel");
    auto *codeLayout = new QVBoxLayout(FCodePanel);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->setSpacing(0);
    auto *codeTB = new QToolBar(FCodePanel);
    codeTB->setObjectName(QStringLiteral("CodeTB"));
    // The label text comes from the resource table; the trailing space separates it from the combo
    // box.
    auto *langL = new QLabel(kvlResourceText(QStringLiteral("2306")) + QLatin1Char(' '), codeTB);
    langL->setObjectName(QStringLiteral("LangL"));
    FLangCB = new TkvlCustomComboBox(codeTB);
    FLangCB->setObjectName(QStringLiteral("LangCB"));
    codeTB->addWidget(langL);
    codeTB->addWidget(FLangCB);
    codeLayout->addWidget(codeTB);
    FCodeWindow = new TkvlSyntaxMemo(FCodePanel);
    FCodeWindow->setObjectName(QStringLiteral("CodeWindow"));
    codeLayout->addWidget(FCodeWindow, 1);
    auto *codeDock = new QVBoxLayout;
    codeLayout->addLayout(codeDock);
    FCodeDockSite = site("CodeDockSite", TkvlDockSide::Bottom);
    FCodeDockSite->PlaceIn(codeDock);
    backLayout->addWidget(FCodePanel, 1);
    // Hidden at start; ShowCodePanel shows it or the page area, never both.
    FCodePanel->hide();
    // Any script edit marks the report and the designer modified and enables saving. The qualified
    // call runs TkvlCustomDesigner's SetModified, bypassing any override in the core.
    FCodeWindow->OnChangeText = [this](TkvlSyntaxMemo *) {
        safely([&] {
            if (TkvlReport *r = FCore->Report())
                r->Modified = true;
            FCore->TkvlCustomDesigner::SetModified(true);
            SetSaveEnabled(true);
        });
    };

    FDockBottom = new TkvlControlBar(this);
    FDockBottom->setObjectName(QStringLiteral("DockBottom"));
    FDockBottom->SetRowSize(27);
    outer->addWidget(FDockBottom);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusBar->setSizeGripEnabled(true);
    // Panel 0 shows the units (ShowUnits), panel 1 is the coordinate panel and panel 2 shows the
    // status text from UpdateControls.
    const int widths[3] = {75, 230, 50};
    for (int i = 0; i < 3; ++i) {
        FStatus[i] = i == 1 ? new TkvlCoordPanel(FStatusBar) : new QLabel(FStatusBar);
        FStatus[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        FStatus[i]->setFixedWidth(widths[i]);
        FStatusBar->addWidget(FStatus[i]);
    }
    outer->addWidget(FStatusBar);
    buildCommands();
}

void TkvlDesignerForm::buildCommands()
{
    // Dialogs are set on the core before the tool bars and the command installers are created.
    FCore->SetDialogs(std::make_unique<TkvlStdDesignerDialogs>(FCore, this));
    FToolbars = new TkvlDesignerToolbars(this);
    // Two rows: the standard and alignment bars, then the text and frame bars; the extra
    // tools follow on the first row when there are any.
    const QList<QAction *> extra = FToolbars->ExtraTB->actions();
    // Worked example: StandardTB goes to (0,0), AlignTB to (StandardTB width, 0), and ExtraTB
    // follows at the sum of both widths; TextTB starts row 1 at (0, 27).
    const std::vector<std::vector<QToolBar *>> rows = {
        {FToolbars->StandardTB, FToolbars->AlignTB}, {FToolbars->TextTB, FToolbars->FrameTB}};
    for (size_t row = 0; row < rows.size(); ++row) {
        int x = 0;
        for (QToolBar *bar : rows[row]) {
            FDockTop->Insert(bar, QPoint(x, int(row) * FDockTop->RowSize()));
            x += bar->sizeHint().width();
        }
        if (row == 0 && !extra.isEmpty())
            FDockTop->Insert(FToolbars->ExtraTB, QPoint(x, 0));
    }
    FToolbars->ObjectsTB->setOrientation(Qt::Vertical);
    FPaletteHost->layout()->addWidget(FToolbars->ObjectsTB);
    FMenus = new TkvlDesignerMenus(this, *FToolbars);
    // The menu bar goes above DockTop in the outer layout; the cast relies on layout() being the
    // QVBoxLayout made in build.
    static_cast<QBoxLayout *>(layout())->setMenuBar(FMenus->MainMenu);
    // The Tools menu and the extra bar show only when some wizard has a button.
    FMenus->ToolsMenu->addActions(extra);
    FMenus->ToolsMenu->menuAction()->setVisible(!extra.isEmpty());
    FToolbars->ExtraTB->setVisible(!extra.isEmpty());
    // The tool bars emit plain ints, which are converted and dispatched through the handler table.
    connect(FToolbars, &TkvlDesignerToolbars::CommandTriggered, this,
            [this](int Command) { ExecuteCommand(TkvlCommand(Command)); });
    // Each installer registers its handlers with SetCommandHandler.
    kvlInstallObjectCommands(*this);
    kvlInstallViewCommands(*this);
    TkvlEditCommands *edit = kvlInstallEditCommands(*this);
    // A paste is dragged with the mouse until a click places it (Esc takes it back).
    auto *workspace = static_cast<TDesignerWorkspace *>(FWorkspace);
    edit->SimulateMove = [workspace] { workspace->SimulateMove(); };
    // The workspace keeps a pointer to the edit commands' sample format, so new memos take the
    // last formatting used.
    workspace->SetSample(&edit->SampleFormat());
    // After an abandoned paste the control states are recomputed, as the selection and Paste may
    // have changed.
    connect(workspace, &TDesignerWorkspace::PasteCancelled, this, [this] { UpdateControls(); });
}

void TkvlDesignerForm::SetCommandHandler(TkvlCommand Command, std::function<void()> Handler)
{
    // Commands at or beyond cmCount are ignored; a later call replaces an earlier handler, and an
    // empty one removes it.
    if (Command < cmCount)
        FCommandHandlers[size_t(Command)] = std::move(Handler);
}

void TkvlDesignerForm::ExecuteCommand(TkvlCommand Command)
{
    // A command without a handler does nothing.
    if (Command < cmCount && FCommandHandlers[size_t(Command)])
        safely(FCommandHandlers[size_t(Command)]);
}

void TkvlDesignerForm::Run(const std::function<void()> &Body) { safely(Body); }

TkvlDesignerFiles &TkvlDesignerForm::Files()
{
    // The window adapter is made first because TkvlDesignerFiles is given a pointer to it; the
    // form owns both.
    if (!FFiles) {
        FFilesWindow = std::make_unique<FormFilesWindow>(*this);
        FFiles = std::make_unique<TkvlDesignerFiles>(FCore, FFilesWindow.get());
    }
    return *FFiles;
}

TkvlClipboard &TkvlDesignerForm::Clipboard()
{
    if (!FClipboard)
        FClipboard = std::make_unique<TkvlClipboard>(FCore);
    // Set on every call, not only on creation, so the clipboard always uses the core's current
    // picture cache.
    FClipboard->PictureCache = FCore->PictureCache();
    return *FClipboard;
}

// ---- hosting points ------------------------------------------------------------------------------

TkvlControlBar *TkvlDesignerForm::ControlBar(const QString &Name) const
{
    if (Name == QLatin1String("DockTop"))
        return FDockTop;
    if (Name == QLatin1String("DockBottom"))
        return FDockBottom;
    // Only the two names given in build are recognised.
    return nullptr;
}

TkvlDockSite *TkvlDesignerForm::DockSite(const QString &Name) const
{
    // Matches the object names given to the sites in build.
    for (TkvlDockSite *s : {FLeftDockSite1, FLeftDockSite2, FRightDockSite, FCodeDockSite})
        if (s->objectName() == Name)
            return s;
    return nullptr;
}

void TkvlDesignerForm::AddToolWindow(TkvlDockForm *Form, TkvlDockSite *Site)
{
    if (!Form)
        return;
    // FToolWindows holds QPointers, so a deleted tool window reads as null later; with no site the
    // form is kept but not docked.
    FToolWindows.emplace_back(Form);
    if (Site)
        Site->Dock(Form);
}

// Valid indexes are 0 to 2; anything else gives nullptr.
QLabel *TkvlDesignerForm::StatusPanel(int Index) const { return Index >= 0 && Index < 3 ? FStatus[Index] : nullptr; }

// ---- the view ------------------------------------------------------------------------------------

TkvlWorkspace &TkvlDesignerForm::Workspace() { return FWorkspace->Core(); }

// Existing tabs are reused: with 5 tabs and 3 captions the last two go and the first three are
// renamed; with 2 tabs and 4 captions two are renamed and two added. The flag keeps currentChanged
// from these edits out of tabChanged.
void TkvlDesignerForm::SetTabs(const QStringList &Captions)
{
    FUpdatingTabs = true;
    while (FTabs->count() > Captions.size())
        FTabs->removeTab(FTabs->count() - 1);
    for (int i = 0; i < Captions.size(); ++i) {
        if (i < FTabs->count())
            FTabs->setTabText(i, Captions[i]);
        else
            FTabs->addTab(Captions[i]);
    }
    FUpdatingTabs = false;
}

void TkvlDesignerForm::SetTabIndex(int Index)
{
    FUpdatingTabs = true;
    FTabs->setCurrentIndex(Index);
    FUpdatingTabs = false;
}

void TkvlDesignerForm::tabChanged(int Index)
{
    // Ignored when the change came from code, when no tab is current or when the core is already
    // on that tab.
    if (FUpdatingTabs || Index < 0 || Index == FCore->TabIndex())
        return;
    // No switching while a preview page is designed or a script runs; the code tab and the
    // data page may be forbidden.
    const int tab = FCore->IsPreviewDesigner() || FCore->ScriptRunning
                        ? -1
                        : kvlTabTarget(Index, FTabs->count(), FCore->CheckOp(drDontEditReportScript),
                                       FCore->CheckOp(drDontEditInternalDatasets));
    // A refused switch puts the tab bar back on the core's tab; SetTabIndex keeps that from
    // re-entering here.
    if (tab < 0 || tab == FCore->TabIndex()) {
        SetTabIndex(FCore->TabIndex());
        return;
    }
    TkvlReport *r = FCore->Report();
    TkvlPage *page = nullptr;
    // Tab 0 is the code tab, and tab N is report object N-1, so tab 2 reads Object(1); an index
    // beyond the object count leaves page null.
    if (tab > 0 && r && tab - 1 < r->ObjectCount())
        page = rtl_cast<TkvlPage>(r->Object(tab - 1));
    FCore->SetPage(page);
}

void TkvlDesignerForm::ShowCodePanel(bool Code)
{
    FCodePanel->setVisible(Code);
    FScrollBoxPanel->setVisible(!Code);
}

QStringList TkvlDesignerForm::CodeLines() const { return FCodeWindow->Lines(); }

void TkvlDesignerForm::SetCodeLines(const QStringList &Lines) { FCodeWindow->SetLines(Lines); }

void TkvlDesignerForm::SetLanguage(const QString &Language)
{
    // MatchFixedString compares case-insensitively; a name not in the list is passed to
    // setCurrentText, and the highlighter gets the name either way.
    const int i = FLangCB->findText(Language, Qt::MatchFixedString);
    if (i >= 0)
        FLangCB->setCurrentIndex(i);
    else
        FLangCB->setCurrentText(Language);
    FCodeWindow->SetSyntax(Language);
}

QPoint TkvlDesignerForm::ScrollPosition() const
{
    return QPoint(FScrollBox->horizontalScrollBar()->value(), FScrollBox->verticalScrollBar()->value());
}

void TkvlDesignerForm::SetScrollPosition(QPoint Value)
{
    // The range is updated first, because QScrollBar::setValue clamps to its current range and
    // would cut a value beyond an outdated maximum.
    FScrollBox->UpdateRange();
    FScrollBox->horizontalScrollBar()->setValue(Value.x());
    FScrollBox->verticalScrollBar()->setValue(Value.y());
}

void TkvlDesignerForm::PlaceWorkspace(TkvlDialogPage *Dialog)
{
    auto *form = Dialog ? dynamic_cast<QWidget *>(Dialog->Form()) : nullptr;
    // With no dialog, or a dialog whose form is not a QWidget, the workspace returns to the scroll
    // box content.
    if (!form) {
        FWorkspace->SetParent(FScrollBox->Content());
        FWorkspace->show();
        FScrollBox->UpdateRange();
        return;
    }
    // The page's own window becomes a child of the scroll box while it is edited; the
    // workspace covers it and takes the mouse.
    FDialogForm = form;
    // The flags are saved so DetachDialogForm can give the form back its original window type.
    FDialogFlags = form->windowFlags();
    form->setParent(FScrollBox->Content(), Qt::Widget);
    form->move(10, 10);
    FWorkspace->SetParent(form);
    // The workspace sits at (0,0) with the form's rect, so it covers the whole form and takes its
    // mouse input.
    FWorkspace->SetOrigin(QPoint(0, 0));
    FWorkspace->setGeometry(form->rect());
    form->show();
    FWorkspace->show();
    FWorkspace->raise();
    FDialogHost = new TkvlDialogFormHost(*this, form);
    FScrollBox->UpdateRange();
}

void TkvlDesignerForm::DetachDialogForm()
{
    if (!FDialogForm)
        return;
    QWidget *form = FDialogForm;
    // Cleared before the rest, so a repeated call returns at once.
    FDialogForm = nullptr;
    if (FDialogHost)
        FDialogHost->Release();
    // The workspace is moved out only if still inside the form, before the form is hidden and
    // unparented, so it does not leave with the form.
    if (FWorkspace && FWorkspace->parentWidget() == form)
        FWorkspace->SetParent(FScrollBox->Content());
    form->hide();
    form->setParent(nullptr, FDialogFlags);
}

void TkvlDesignerForm::SetWorkspaceOrigin(QPoint Value)
{
    // While a dialog form is hosted the workspace stays at (0,0) in it and Value is ignored; range
    // and rulers are updated in both cases.
    if (!FDialogForm)
        FWorkspace->SetOrigin(Value);
    FScrollBox->UpdateRange();
    placeRulers();
}

void TkvlDesignerForm::PageDimensionsChanged()
{
    FScrollBox->UpdateRange();
    placeRulers();
}

void TkvlDesignerForm::SetWorkspaceColor(TColor Value) { FWorkspace->SetColor(Value); }

void TkvlDesignerForm::SetToolsColor(TColor Value)
{
    // ToolWindows' hooks are optional; an unset one does nothing.
    if (ToolWindows.SetToolsColor)
        ToolWindows.SetToolsColor(Value);
}

void TkvlDesignerForm::FocusCode()
{
    // Focus is only moved while the window is visible.
    if (isVisible())
        FCodeWindow->setFocus();
}

void TkvlDesignerForm::SetCodePos(int Column, int Line) { FCodeWindow->SetPos(Column, Line); }

void TkvlDesignerForm::FocusPage()
{
    if (isVisible())
        FScrollBox->setFocus();
}

// The rulers' zero stays at the workspace's edge, their scale visible from where the page
// shows in the scroll box.
void TkvlDesignerForm::placeRulers()
{
    QWidget *client = FScrollBox->viewport();
    // Where the workspace's top-left sits in the viewport, and where the viewport starts within
    // the panel that holds the rulers.
    const QPoint at = FWorkspace->mapTo(client, QPoint(0, 0));
    const QPoint clientStart = client->mapTo(FScrollBoxPanel, QPoint(0, 0));
    // The first argument is the distance from each ruler's start to the viewport's start;
    // kvlRulerOrigin turns it and the workspace position into the ruler's offset and start.
    const TkvlRulerOrigin top = kvlRulerOrigin(clientStart.x() - FTopRuler->x(), at.x());
    const TkvlRulerOrigin left = kvlRulerOrigin(clientStart.y() - FLeftRuler->y(), at.y());
    FTopRuler->SetOffset(top.Offset);
    FTopRuler->SetStart(top.Start);
    FLeftRuler->SetOffset(left.Offset);
    FLeftRuler->SetStart(left.Start);
}

void TkvlDesignerForm::ShowUnits(TkvlDesignerUnits Units)
{
    FStatus[0]->setText(kvlResourceText(TkvlDesignerCore::UnitsKey(Units)));
    FTopRuler->SetUnits(TkvlRulerUnits(Units));
    FLeftRuler->SetUnits(TkvlRulerUnits(Units));
}

void TkvlDesignerForm::ShowScale(double Scale)
{
    FTopRuler->SetScale(Scale);
    FLeftRuler->SetScale(Scale);
    // The rulers are rescaled before being placed, and the new scale text is then sent to
    // listeners.
    FScaleText = TkvlDesignerCore::ScaleText(Scale);
    placeRulers();
    Q_EMIT scaleChanged(FScaleText);
}

void TkvlDesignerForm::SetCaption(const QString &Caption) { setWindowTitle(Caption); }

void TkvlDesignerForm::SetSaveEnabled(bool Value) { Q_EMIT saveEnabledChanged(Value); }

void TkvlDesignerForm::UpdateControls()
{
    TkvlControlInput in;
    // Until the core is initialized the state is computed as if no page were open.
    TkvlPage *page = FCore->Initialized() ? FCore->Page() : nullptr;
    in.PageKind = kvlPageKind(page);
    in.Page = page;
    in.Report = FCore->Report();
    in.Selected = FCore->Lists().Selected;
    in.ObjectCount = int(FCore->Lists().Objects.size());
    in.PageCount = int(FCore->Pages().size());
    if (const TkvlUndoBuffer *undo = FCore->UndoBuffer()) {
        in.UndoCount = undo->UndoCount();
        in.RedoCount = undo->RedoCount();
    }
    // Clipboard() is only reached when the core is initialized, so the short-circuit also keeps it
    // from being created early.
    in.ClipboardHasObjects = FCore->Initialized() && Clipboard().PasteAvailable();
    in.Modified = FCore->Modified();
    if (const TkvlDesigner *comp = kvlDesignerComp())
        in.Restrictions = comp->Restrictions;
    // The tool bar set is switched only when the page kind changes, not on every update.
    if (in.PageKind != FToolbarKind) {
        FToolbarKind = in.PageKind;
        FToolbars->SwitchToolbar(in.PageKind);
    }
    const TkvlControlState state = ::UpdateControls(in);
    FToolbars->ApplyControls(state);
    FStatus[2]->setText(state.StatusText);
    Q_EMIT controlsUpdate();
}

namespace {
void call(const std::function<void()> &f)
{
    // An unset hook is skipped, so the wrappers below are harmless without tool windows.
    if (f)
        f();
}
} // namespace

void TkvlDesignerForm::UpdateInspector() { call(ToolWindows.UpdateInspector); }
void TkvlDesignerForm::InspectorSelectionChanged() { call(ToolWindows.InspectorSelectionChanged); }
void TkvlDesignerForm::CommitInspector() { call(ToolWindows.CommitInspector); }
void TkvlDesignerForm::UpdateDataTree() { call(ToolWindows.UpdateDataTree); }
void TkvlDesignerForm::DataTreeSelectionChanged() { call(ToolWindows.DataTreeSelectionChanged); }
void TkvlDesignerForm::UpdateReportTree() { call(ToolWindows.UpdateReportTree); }
void TkvlDesignerForm::ReportTreeSelectionChanged() { call(ToolWindows.ReportTreeSelectionChanged); }

void TkvlDesignerForm::DisableInspectorUpdate()
{
    // Hands false to the inspector hook; EnableInspectorUpdate hands true.
    if (ToolWindows.InspectorUpdating)
        ToolWindows.InspectorUpdating(false);
}

void TkvlDesignerForm::EnableInspectorUpdate()
{
    if (ToolWindows.InspectorUpdating)
        ToolWindows.InspectorUpdating(true);
}

int TkvlDesignerForm::AskSave(const QString &Text) { return kvlConfirmMsg(Text, MB_YESNOCANCEL); }

// ---- showing and closing -------------------------------------------------------------------------

void TkvlDesignerForm::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    // If showing already closed the window, no loop is started, since nothing would be left to
    // quit it.
    if (FClosed)
        return;
    QEventLoop loop;
    // FLoop lets closeEvent and the destructor end this loop; it is cleared when exec returns.
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
}

void TkvlDesignerForm::ShowModeless()
{
    setWindowModality(Qt::NonModal);
    show();
}

// The value is ignored.
void TkvlDesignerForm::SetMDIChild(bool Value) { (void)Value; }

void TkvlDesignerForm::SetPanel(QWidget *Panel)
{
    FPanel = Panel;
    // The core's ParentForm becomes the panel's top-level window; a form with a panel is not freed
    // on close.
    if (Panel)
        FCore->ParentForm = Panel->window();
}

void TkvlDesignerForm::DoShow()
{
    if (!FShown) {
        // Set before firstShow runs, so a failed first show is reported once and never retried.
        FShown = true;
        safely([&] { firstShow(); });
    }
}

void TkvlDesignerForm::MoveControlsIntoPanel()
{
    if (!FPanel)
        return;
    // The window becomes a plain child of the panel; a panel without a layout gets one with no
    // margins.
    setParent(FPanel, Qt::Widget);
    if (!FPanel->layout()) {
        auto *l = new QVBoxLayout(FPanel);
        l->setContentsMargins(0, 0, 0, 0);
    }
    FPanel->layout()->addWidget(this);
    show();
}

void TkvlDesignerForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    DoShow();
}

void TkvlDesignerForm::firstShow()
{
    // The core is initialized before the palette, languages and restored state are set up, and
    // before the report is reloaded.
    FCore->Init();
    // A prepared page keeps the bands it was built with.
    if (FCore->IsPreviewDesigner()) {
        const auto &buttons = FToolbars->PaletteButtons();
        // In a preview designer each palette button whose tool is ptBand has its action disabled.
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].Tool == ptBand)
                if (QToolButton *b = FToolbars->PaletteButton(int(i)); b && b->defaultAction())
                    b->defaultAction()->setEnabled(false);
    }
    FScaleText = TkvlDesignerCore::ScaleText(1);
    QStringList languages;
    qsGetLanguageList(languages);
    FLangCB->clear();
    FLangCB->addItems(languages);
    // State is restored once before the report is reloaded and once after, with the last argument
    // false then true.
    kvlRestoreDesignerState(*this, false, false);
    FCore->ReloadReport();
    kvlRestoreDesignerState(*this, false, true);
    kvlCreateLangMenu(*this);
    TkvlDesigner *comp = kvlDesignerComp();
    // Connections are the host's business unless the designer runs on its own.
    FMenus->ConnectionsMI->setVisible(comp && comp->Standalone);
    if (comp)
        FCore->TemplatePath = comp->TemplateDir;
    kvlDesignerShow(this);
    // The report's application folder is used only when the component gave no template directory.
    if (FCore->TemplatePath.isEmpty() && FCore->Report())
        FCore->TemplatePath = FCore->Report()->GetApplicationFolder();
}

void TkvlDesignerForm::closeEvent(QCloseEvent *Event)
{
    // A repeated close after a successful one is accepted at once.
    if (FClosed) {
        Event->accept();
        return;
    }
    bool allowed = false;
    // A CloseQuery that throws counts as a refusal, and the window stays open.
    if (!safely([&] { allowed = FCore->CloseQuery(); }) || !allowed) {
        Event->ignore();
        return;
    }
    Event->accept();
    FClosed = true;
    // Each step has its own safely, so a failing state save does not skip FormClose.
    safely([&] { kvlSaveDesignerState(*this); });
    safely([&] { FCore->FormClose(); });
    // Floating tool windows are hidden; docked ones go with the window.
    for (const QPointer<TkvlDockForm> &f : FToolWindows)
        if (f && f->Floating())
            f->hide();
    if (FLoop) {
        FLoop->quit();
    } else if (!FPanel) {
        // A window shown on its own frees its designer once the close has run.
        rtl::ComponentRef<TkvlDesignerCore> core(FCore);
        // The zero-delay timer lets closeEvent and its callers on the stack finish before the core
        // is deleted; qApp as context keeps the call from depending on this window.
        QTimer::singleShot(0, qApp, [core] { delete core.get(); });
    }
}

// ---- start-up ------------------------------------------------------------------------------------

TkvlCustomDesigner *kvlCreateDesignerForm(TComponent *AOwner, TkvlReport *AReport, bool APreviewDesigner)
{
    // The form is built around the core, tool windows and debugger are attached, and the core is
    // then given the form as its view; only the core is returned.
    auto *core = new TkvlDesignerCore(AOwner, AReport, APreviewDesigner);
    auto *form = new TkvlDesignerForm(core);
    kvlAttachToolWindows(form);
    kvlAttachDebugger(*form);
    core->SetView(form, true);
    return core;
}

bool kvlDesignPreview(TkvlReport &Report, const std::vector<TkvlPage *> &LentPages)
{
    std::vector<rtl::ComponentRef<TkvlPage>> copies;
    for (TkvlPage *lent : LentPages) {
        // Each lent page is copied into a new page of the same kind (a DMP page or a report page)
        // created for the report.
        TkvlPage *copy = rtl_cast<TkvlDMPPage>(lent) ? static_cast<TkvlPage *>(new TkvlDMPPage(&Report))
                                                     : new TkvlReportPage(&Report);
        copy->AssignAll(lent);
        copies.emplace_back(copy);
    }
    // The lent pages are overwritten only when the preview design reports a change, copy i going
    // back to page i; a copy the ref no longer holds is skipped.
    const bool changed = Report.DesignPreviewPage();
    if (changed)
        for (size_t i = 0; i < copies.size(); ++i)
            if (TkvlPage *copy = copies[i].get())
                LentPages[i]->AssignAll(copy);
    return changed;
}

void kvlRegisterDesignerForm()
{
    // Registers both entry points with the report library.
    kvlDesignerClass = &kvlCreateDesignerForm;
    kvlPreviewDesigner = &kvlDesignPreview;
}
