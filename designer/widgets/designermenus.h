#pragma once
// The designer window's main menu: File, Edit, Report, View (with the tool bars' submenu),
// Tools and Help. A command that also has a tool-bar button has one action, the tool bars':
// its menu item mirrors that action's state and triggers it. The commands found only in the
// menus have their own actions here, named as the window's commands are; the parts of the
// designer that carry them out connect to their triggered signals.
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TkvlDesignerToolbars;

class TkvlDesignerMenus : public QObject {
    Q_OBJECT
public:
    TkvlDesignerMenus(QWidget *Owner, TkvlDesignerToolbars &Bars);

    QMenuBar *MainMenu;
    QMenu *FileMenu, *EditMenu, *ReportMenu, *ViewMenu, *ToolbarsMenu, *ToolsMenu, *HelpMenu;

    // File.
    QAction *NewItemCmd, *NewReportCmd, *SaveAsCmd, *ExitCmd;
    // The separator before Exit: recent files go above it.
    QAction *RecentFilesSeparator;
    // Edit.
    QAction *SelectAllOfTypeOnPageMI;
    // Report.
    QAction *ReportDataCmd, *VariablesCmd, *ReportOptionsCmd, *ReportStylesCmd, *ConnectionsMI;
    // View: tool bars and tool windows (checkable), rulers and guides (checkable), options.
    QAction *StandardTBCmd, *TextTBCmd, *FrameTBCmd, *AlignTBCmd, *ExtraTBCmd;
    QAction *InspectorTBCmd, *DataTreeTBCmd, *ReportTreeTBCmd;
    QAction *ShowRulersCmd, *ShowGuidesCmd, *DeleteGuidesCmd, *OptionsCmd;
    // Help.
    QAction *HelpContentsCmd, *AboutCmd;

    // Puts the captions (string-table numbers) on every menu and menu-only action again.
    void Localize();

private:
    QAction *item(QMenu *Menu, int Text, const char *Name, const char *Shortcut = nullptr, bool Checkable = false);
    QAction *mirror(QMenu *Menu, QAction *Bar, int Text);

    TkvlDesignerToolbars &FBars;
    QWidget *FOwner;
};
