/*
 * Builds the designer's main menu bar and keeps it in step with the tool-bar actions. Most entries
 * are mirrors: each is a separate action that copies the enabled, visible, checkable, checked and
 * icon state of its tool-bar action whenever that action changes, and triggers that action when
 * chosen, so the command runs through the tool bars. The other entries are plain actions added to
 * the owner window, some with their own shortcuts. Entries made through menu, item and mirror
 * record their caption's resource number in a property, which Localize uses later to reload the
 * captions while keeping any shortcut text after the tab.
 */
#include "designer/widgets/designermenus.h"

#include "designer/widgets/designertoolbars.h"
#include "report/resources/kvlresources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// Property name holding the resource number of an entry's caption; Localize skips actions without
// it, so the tools menu keeps the caption it was created with.
const char *const kTextNumber = "kvlText";

QMenu *menu(QMenuBar *Bar, int Text, const char *Name)
{
    // Tags the menu action rather than the menu, since Localize reaches captions only through
    // actions.
    QMenu *m = Bar->addMenu(kvlGet(Text));
    m->setObjectName(QLatin1String(Name));
    m->menuAction()->setProperty(kTextNumber, Text);
    return m;
}

// A menu caption with the tool-bar action's shortcut shown beside it: the shortcut itself
// stays with the one action, so a key never finds two.
QString withShortcut(int Text, const QAction *Bar)
{
    // NativeText gives the keys as the platform shows them; with no shortcut the string is empty
    // and the caption stays bare, with no trailing tab.
    const QString keys = Bar->shortcut().toString(QKeySequence::NativeText);
    return keys.isEmpty() ? kvlGet(Text) : kvlGet(Text) + QLatin1Char('\t') + keys;
}

} // namespace

TkvlDesignerMenus::TkvlDesignerMenus(QWidget *Owner, TkvlDesignerToolbars &Bars)
    : QObject(Owner), FBars(Bars), FOwner(Owner)
{
    MainMenu = new QMenuBar(Owner);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    FileMenu = menu(MainMenu, 2378, "FileMenu");
    NewItemCmd = item(FileMenu, 2418, "NewItemCmd");
    NewReportCmd = item(FileMenu, 2419, "NewReportCmd");
    mirror(FileMenu, Bars.Action(cmNewPage), 2420);
    mirror(FileMenu, Bars.Action(cmNewDialog), 2421);
    FileMenu->addSeparator();
    mirror(FileMenu, Bars.Action(cmOpen), 2422);
    mirror(FileMenu, Bars.Action(cmSave), 2423);
    SaveAsCmd = item(FileMenu, 2424, "SaveAsCmd");
    FileMenu->addSeparator();
    mirror(FileMenu, Bars.Action(cmPageSettings), 2426);
    mirror(FileMenu, Bars.Action(cmPreview), 2427);
    RecentFilesSeparator = FileMenu->addSeparator();
    ExitCmd = item(FileMenu, 2428, "ExitCmd", "Alt+X");

    EditMenu = menu(MainMenu, 2379, "EditMenu");
    mirror(EditMenu, Bars.Action(cmUndo), 2405);
    mirror(EditMenu, Bars.Action(cmRedo), 2406);
    EditMenu->addSeparator();
    mirror(EditMenu, Bars.Action(cmCut), 2407);
    mirror(EditMenu, Bars.Action(cmCopy), 2408);
    mirror(EditMenu, Bars.Action(cmPaste), 2409);
    mirror(EditMenu, Bars.Action(cmDelete), 2412);
    mirror(EditMenu, Bars.Action(cmSelectAll), 2414);
    // Kept in a variable because it is used twice: once as a mirror, and again as the source of
    // the on-page item's enabled state.
    QAction *sameType = Bars.Action(cmSelectAllOfType);
    mirror(EditMenu, sameType, 6300);
    SelectAllOfTypeOnPageMI = item(EditMenu, 6301, "SelectAllOfTypeOnPageMI");
    // Both select-same-type entries need the same selection.
    connect(sameType, &QAction::changed, SelectAllOfTypeOnPageMI,
            [this, sameType] { SelectAllOfTypeOnPageMI->setEnabled(sameType->isEnabled()); });
    // mirror returns the menu-side action, so the object name goes on the menu entry and the
    // tool-bar action keeps its own.
    mirror(EditMenu, Bars.Action(cmRevertInherited), 6302)->setObjectName(QStringLiteral("RevertInheritedMI"));
    mirror(EditMenu, Bars.Action(cmRevertInheritedChild), 6303)
        ->setObjectName(QStringLiteral("RevertInheritedChildMI"));
    EditMenu->addSeparator();
    mirror(EditMenu, Bars.Action(cmGroup), 2410);
    mirror(EditMenu, Bars.Action(cmUngroup), 2411);
    mirror(EditMenu, Bars.Action(cmEdit), 2415);
    mirror(EditMenu, Bars.Action(cmBringToFront), 2416);
    mirror(EditMenu, Bars.Action(cmSendToBack), 2417);
    EditMenu->addSeparator();
    mirror(EditMenu, Bars.Action(cmDeletePage), 2413);
    mirror(EditMenu, Bars.Action(cmTabOrder), 2404);
    EditMenu->addSeparator();
    mirror(EditMenu, Bars.Action(cmFind), 2380);
    mirror(EditMenu, Bars.Action(cmFindNext), 2381);
    mirror(EditMenu, Bars.Action(cmReplace), 2382);

    ReportMenu = menu(MainMenu, 2383, "ReportMenu");
    ReportDataCmd = item(ReportMenu, 2384, "ReportDataCmd");
    VariablesCmd = item(ReportMenu, 2425, "VariablesCmd");
    ReportOptionsCmd = item(ReportMenu, 2385, "ReportOptionsCmd");
    ReportStylesCmd = item(ReportMenu, 2386, "ReportStylesCmd");
    ConnectionsMI = item(ReportMenu, 2474, "ConnectionsMI");

    ViewMenu = menu(MainMenu, 2387, "ViewMenu");
    ToolbarsMenu = ViewMenu->addMenu(kvlGet(2388));
    ToolbarsMenu->setObjectName(QStringLiteral("ToolbarsCmd"));
    ToolbarsMenu->menuAction()->setProperty(kTextNumber, 2388);
    StandardTBCmd = item(ToolbarsMenu, 2389, "StandardTBCmd", nullptr, true);
    TextTBCmd = item(ToolbarsMenu, 2390, "TextTBCmd", nullptr, true);
    FrameTBCmd = item(ToolbarsMenu, 2391, "FrameTBCmd", nullptr, true);
    AlignTBCmd = item(ToolbarsMenu, 2392, "AlignTBCmd", nullptr, true);
    ExtraTBCmd = item(ToolbarsMenu, 2393, "ExtraTBCmd", nullptr, true);
    // F11 belongs to the tool bars' inspector command; the menu item shows and triggers it.
    InspectorTBCmd = item(ToolbarsMenu, 2394, "InspectorTBCmd", nullptr, true);
    // The item stays checkable with its own state; the caption shows the tool-bar shortcut, and
    // the connection below triggers the item whenever the tool-bar action fires, so each F11 press
    // flips the item's check.
    InspectorTBCmd->setText(withShortcut(2394, Bars.Action(cmObjectInspector)));
    connect(Bars.Action(cmObjectInspector), &QAction::triggered, InspectorTBCmd, &QAction::trigger);
    DataTreeTBCmd = item(ToolbarsMenu, 2395, "DataTreeTBCmd", nullptr, true);
    ReportTreeTBCmd = item(ToolbarsMenu, 2396, "ReportTreeTBCmd", nullptr, true);
    ShowRulersCmd = item(ViewMenu, 2397, "ShowRulersCmd", nullptr, true);
    ShowGuidesCmd = item(ViewMenu, 2398, "ShowGuidesCmd", nullptr, true);
    DeleteGuidesCmd = item(ViewMenu, 2399, "DeleteGuidesCmd");
    ViewMenu->addSeparator();
    OptionsCmd = item(ViewMenu, 2400, "OptionsCmd");

    // Filled with the extra tools; shown only when there are some.
    ToolsMenu = MainMenu->addMenu(QStringLiteral("Strumenti"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    // Hiding the menu action hides the whole top-level entry until something makes it visible
    // again.
    ToolsMenu->menuAction()->setVisible(false);

    HelpMenu = menu(MainMenu, 2401, "HelpMenu");
    HelpContentsCmd = item(HelpMenu, 2402, "HelpContentsCmd", "F1");
    HelpMenu->addSeparator();
    AboutCmd = item(HelpMenu, 2403, "AboutCmd");
}

QAction *TkvlDesignerMenus::item(QMenu *Menu, int Text, const char *Name, const char *Shortcut, bool Checkable)
{
    // Parented to the owner and added to its actions so the shortcut works while no menu is open;
    // with WindowShortcut, ExitCmd's Alt+X fires only when the owner's window is active.
    auto *a = new QAction(kvlGet(Text), FOwner);
    a->setObjectName(QLatin1String(Name));
    a->setProperty(kTextNumber, Text);
    a->setCheckable(Checkable);
    if (Shortcut) {
        a->setShortcut(QKeySequence(QString::fromLatin1(Shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    FOwner->addAction(a);
    Menu->addAction(a);
    return a;
}

QAction *TkvlDesignerMenus::mirror(QMenu *Menu, QAction *Bar, int Text)
{
    // The shortcut appears only in the text, never set on this action, so a key press reaches just
    // Bar.
    auto *a = new QAction(withShortcut(Text, Bar), Menu);
    a->setProperty(kTextNumber, Text);
    const auto follow = [a, Bar] {
        a->setEnabled(Bar->isEnabled());
        a->setVisible(Bar->isVisible());
        a->setCheckable(Bar->isCheckable());
        a->setChecked(Bar->isChecked());
        a->setIcon(Bar->icon());
    };
    // Runs once so the mirror starts from the bar action's current state, before any change signal
    // arrives.
    follow();
    // Using a as the context object drops the connection when the mirror is destroyed.
    connect(Bar, &QAction::changed, a, follow);
    // trigger() flips a checkable command as its button does.
    connect(a, &QAction::triggered, Bar, &QAction::trigger);
    Menu->addAction(a);
    return a;
}

void TkvlDesignerMenus::Localize()
{
    const auto apply = [](QAction *a) {
        const QVariant n = a->property(kTextNumber);
        if (!n.isValid())
            return;
        // section takes the text after the first tab: a caption ending in a tab and "F11" keeps
        // "F11", and a caption without a tab gives an empty string, so only the resource text is
        // set.
        const QString shortcut = a->text().section(QLatin1Char('\t'), 1);
        a->setText(shortcut.isEmpty() ? kvlGet(n.toInt()) : kvlGet(n.toInt()) + QLatin1Char('\t') + shortcut);
    };
    // findChildren searches recursively, so the nested tool-bars menu and its items are reached
    // too; its menu action is also among the view menu's actions and gets the same caption twice.
    for (QMenu *m : MainMenu->findChildren<QMenu *>()) {
        apply(m->menuAction());
        for (QAction *a : m->actions())
            apply(a);
    }
}
