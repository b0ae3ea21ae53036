#pragma once
// The designer window's view options, remembered layout and texts: state saved at close and
// restored at first show, the View menu's toggles, zoom from the scale box and the wheel, the
// units panel, the file commands of the File menu, the window's texts by string number and
// the language menu.
#include <QString>

class TkvlDesignerForm;
struct TkvlDesignerState;

// The options the window keeps beyond its widgets (rulers, guides, fonts, watches ...).
TkvlDesignerState &kvlDesignerViewState(TkvlDesignerForm &Form);

// Writes the state into the report's settings storage; nothing for a preview designer, and
// nothing (silently) when the storage cannot be written.
void kvlSaveDesignerState(TkvlDesignerForm &Form);
// Reads it back. RestoreDefault: the built-in layout; RestoreMainForm: only the window's own
// position. A storage without saved state gives the built-in layout; a restore that fails
// runs once more over the built-in layout.
void kvlRestoreDesignerState(TkvlDesignerForm &Form, bool RestoreDefault, bool RestoreMainForm);

// Every text of the window from the string table.
void kvlLocalizeDesigner(TkvlDesignerForm &Form);
// The "Lingua" submenu of the View menu (only when language files exist).
void kvlCreateLangMenu(TkvlDesignerForm &Form);
// The language key of the user's settings and its value.
QString kvlLanguageKey();
QString kvlLanguageValue();

// Connects the view and file commands to the window.
void kvlInstallViewCommands(TkvlDesignerForm &Form);
