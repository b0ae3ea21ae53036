#pragma once
// The designer window's commands that decide what a report holds: tools and palette, the
// band menu, child bands, new and deleted pages, a new report, the new-item gallery and the
// extra tools, the page tabs and their menu, the object context menu with the component
// editor's commands, the report dialogs and help. The report-side work is in
// designer/core/bandcommands.h; this unit has the menus and the mouse.
#include "designer/core/controlstate.h"

#include <QObject>
#include <QPoint>
#include <vector>

class QAction;
class QMenu;
class QTabBar;
class QWidget;
class TkvlBand;
class TkvlDesignerForm;

class TkvlObjectCommands : public QObject {
    Q_OBJECT
public:
    explicit TkvlObjectCommands(TkvlDesignerForm &Form);

    // The band menu with its vertical submenu; each item's "Tag" property is its kind.
    QMenu *BandsPopup, *VerticalbandsMI;
    // A palette category's classes.
    QMenu *ObjectsPopup;
    // The right-button menu of the page tabs.
    QMenu *TabPopup;
    // The object context menu of the workspace.
    QMenu *PagePopup;
    QAction *AddChildMI, *EditMI1, *SepMI12, *SepMI8;

    // ---- commands (what the buttons and menus reach) ----
    void SelectTool(TkvlPaletteTool Tool);
    void ObjectsButtonClick(int Entry, QWidget *Sender);
    void ObjectBandBClick(QWidget *Sender);
    void InsertBand(int Tag);
    void AddChild();
    void NewPage();
    void NewDialog();
    void DeletePage();
    void NewReport();
    void NewItem();
    void ExtraTool(int WizardIndex);
    void PageSettings();
    void Help();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QTabBar *FTabBar = nullptr;
    // The option "edit after insert": a new object or band opens its editor at once.
    bool editAfterInsert() const;
    void buildMenus();
    void connectCommands();
    void bandsPopupShowing();
    void pagePopupShowing();
    void componentMenuClick(QAction *Item);
    void insertArmed();
    // The component editor of the one selected object edits it.
    void editSelected();
    // A new band on the page: listed, selected alone, recorded, then edited when asked.
    void bandInserted(TkvlBand *Band);
    // The save question before the report is replaced; false when the user cancelled.
    bool saveFirst();
    bool tabMouse(QEvent *Event);

    TkvlDesignerForm &FForm;
    std::vector<QAction *> FEditorItems;
    bool FMouseDown = false;
    bool FDragging = false;
    int FDragFrom = -1;
    QPoint FPressPos;
};

// Installs the commands above on the window (called once while it builds its commands).
void kvlInstallObjectCommands(TkvlDesignerForm &Form);
