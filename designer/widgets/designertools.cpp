#include "designer/widgets/designertools.h"

#include "designer/core/designercore.h"
#include "designer/widgets/datatree.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designerobjcmds.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/inspector.h"
#include "designer/widgets/reporttree.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>

void kvlAttachToolWindows(TkvlDesignerForm *Form)
{
    TkvlDesignerCore *core = Form->Core();
    TkvlToolWindowHooks &hooks = Form->ToolWindows;

    QPointer<TkvlObjectInspector> inspector = new TkvlObjectInspector(core, Form);
    inspector->OnModify = [core] { core->OnModify(TkvlChangeSource::Inspector); };
    inspector->OnSelectionChanged = [core] { core->OnSelectionChanged(TkvlChangeSource::Inspector); };
    Form->AddToolWindow(inspector, Form->DockSite(QStringLiteral("RightDockSite")));
    // The page's objects and the selection are the designer's; the inspector shows them again
    // whenever either changes.
    const auto show = [inspector, core] {
        if (!inspector)
            return;
        inspector->SetObjects(core->Objects);
        inspector->SetSelectedObjects(&core->SelectedObjects);
    };
    hooks.UpdateInspector = [inspector, show] {
        show();
        if (inspector)
            inspector->UpdateProperties();
    };
    hooks.InspectorSelectionChanged = show;
    hooks.CommitInspector = [inspector] {
        if (inspector)
            inspector->SetItemIndex(inspector->ItemIndex());
    };
    hooks.InspectorUpdating = [inspector](bool Enabled) {
        if (!inspector)
            return;
        if (Enabled)
            inspector->EnableUpdate();
        else
            inspector->DisableUpdate();
    };

    QPointer<TkvlDataTreeForm> dataTree = new TkvlDataTreeForm(Form, core->Report());
    // The designer's own tree offers what a dropped field creates, and takes several fields.
    dataTree->CBPanel()->show();
    dataTree->SetMultiSelectAllowed(true);
    // On a page, a double click on the hint that there is no record source opens the report's
    // data dialog (the script editor puts its own insertion in front of this).
    dataTree->OnDblClick = [Form, dataTree] {
        if (dataTree && Form->Core()->Page() && dataTree->GetActivePage() == 0 &&
            dataTree->NoDataL()->isVisibleTo(dataTree))
            Form->Menus()->ReportDataCmd->trigger();
    };
    Form->AddToolWindow(dataTree, Form->DockSite(QStringLiteral("LeftDockSite1")));
    hooks.UpdateDataTree = [dataTree] {
        if (dataTree)
            dataTree->UpdateItems();
    };
    // A record source selected on the page is the one picked in the tree.
    hooks.DataTreeSelectionChanged = [dataTree] {
        if (dataTree)
            dataTree->UpdateSelection();
    };

    QPointer<TkvlReportTreeForm> reportTree = new TkvlReportTreeForm(Form, core);
    reportTree->OnSelectionChanged = [core](QObject *) { core->OnSelectionChanged(TkvlChangeSource::ReportTree); };
    // Delete works as on the page: the workspace deletes the selection.
    reportTree->OnDeleteKey = [Form] {
        int key = Qt::Key_Delete;
        Form->WorkspaceControl()->KeyDown(key, Qt::NoModifier);
    };
    // The right button opens the workspace's object menu.
    if (auto *commands = Form->findChild<TkvlObjectCommands *>())
        reportTree->PopupMenu = commands->PagePopup;
    Form->AddToolWindow(reportTree, Form->DockSite(QStringLiteral("LeftDockSite2")));
    hooks.UpdateReportTree = [reportTree] {
        if (reportTree)
            reportTree->UpdateItems();
    };
    hooks.ReportTreeSelectionChanged = [reportTree] {
        if (reportTree)
            reportTree->UpdateSelection();
    };
    hooks.SetToolsColor = [inspector, dataTree, reportTree](TColor Color) {
        const QColor color = rtl::ToQColor(Color);
        if (inspector)
            inspector->SetColor(Color);
        if (dataTree)
            dataTree->SetColor(color);
        if (reportTree)
            reportTree->SetColor(color);
    };
}
