/*
 * Declares one component editor per kind of report object, layered so that subclasses extend a
 * base's menu and Execute. Memo, line and picture editors build on TkvlViewEditor, and the band
 * editors on TkvlBandEditor, with tag ranges kept apart so a base and a subclass never act on the
 * same number. Classes whose HasEditor returns true supply Edit too; the others keep what
 * TkvlComponentEditor gives.
 */
#pragma once
// The component editors of the standard report objects: the check-mark commands of an
// object's context menu (GetMenuItems, Execute) and the double-click editors (HasEditor,
// Edit). Dialogs open through the designer's dialog interface only.
#include "report/registry/kvlregistries.h"

// Pulls in the base constructors and makes ClassName return the class name as written, e.g.
// "TkvlMemoEditor"; it opens a public section, so the members after it are public.
#define KVL_COMPONENT_EDITOR(Name, Base)                                                     \
public:                                                                                      \
    using Base::Base;                                                                        \
    const char *ClassName() const override { return #Name; }

// Its menu holds tags 51 to 54, and its Execute also handles 50, which the memo editor puts in its
// menu.
class TkvlViewEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlViewEditor, TkvlComponentEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Adds tags 1 to 8, 40 and 41 in front of the view tags.
class TkvlCustomMemoEditor : public TkvlViewEditor {
    KVL_COMPONENT_EDITOR(TkvlCustomMemoEditor, TkvlViewEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Double-click opens the memo dialog; on OK DataField is cleared.
class TkvlMemoEditor : public TkvlCustomMemoEditor {
    KVL_COMPONENT_EDITOR(TkvlMemoEditor, TkvlCustomMemoEditor)
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Double-click edits only the memo's text, through its own dialog.
class TkvlSysMemoEditor : public TkvlCustomMemoEditor {
    KVL_COMPONENT_EDITOR(TkvlSysMemoEditor, TkvlCustomMemoEditor)
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Adds tags 0 and 1 for diagonal and stretch.
class TkvlLineEditor : public TkvlViewEditor {
    KVL_COMPONENT_EDITOR(TkvlLineEditor, TkvlViewEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Double-click opens the picture dialog through kvlEditPictureOf.
class TkvlPictureEditor : public TkvlViewEditor {
    KVL_COMPONENT_EDITOR(TkvlPictureEditor, TkvlViewEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Band commands act on Component alone, never on the rest of the selection.
class TkvlBandEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlBandEditor, TkvlComponentEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;

protected:
    // At most one object selected: the band commands apply.
    bool single() const;
    // True when Component carries rfDontModify; Execute then changes nothing.
    bool locked() const;
};

// Adds tags 0 to 4, apart from the band tags 10 to 14.
class TkvlDataBandEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlDataBandEditor, TkvlBandEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TkvlHeaderEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlHeaderEditor, TkvlBandEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

class TkvlPageHeaderEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlPageHeaderEditor, TkvlBandEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Checking ResetPageNumbers also sets StartNewPage.
class TkvlGroupHeaderEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlGroupHeaderEditor, TkvlBandEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TkvlColumnHeaderEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlColumnHeaderEditor, TkvlBandEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Offers no items and changes nothing.
class TkvlColumnFooterEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlColumnFooterEditor, TkvlBandEditor)
    void GetMenuItems() override {}
    bool Execute(int, bool) override { return false; }
};

class TkvlOverlayEditor : public TkvlBandEditor {
    KVL_COMPONENT_EDITOR(TkvlOverlayEditor, TkvlBandEditor)
    void GetMenuItems() override {}
    bool Execute(int, bool) override { return false; }
};

// Based directly on TkvlComponentEditor, so page footers get none of the band items.
class TkvlPageFooterEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlPageFooterEditor, TkvlComponentEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
};

// Edit opens the page dialog for the designer's current page.
class TkvlPageEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlPageEditor, TkvlComponentEditor)
    bool HasEditor() override { return true; }
    bool Edit() override;
};

class TkvlDialogControlEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlDialogControlEditor, TkvlComponentEditor)
    bool HasEditor() override { return true; }
    bool Edit() override;
};

// Edit moves the designer to the subreport's page instead of opening a dialog.
class TkvlSubreportEditor : public TkvlComponentEditor {
    KVL_COMPONENT_EDITOR(TkvlSubreportEditor, TkvlComponentEditor)
    void GetMenuItems() override;
    bool Execute(int Tag, bool Checked) override;
    bool HasEditor() override { return true; }
    bool Edit() override;
};

#undef KVL_COMPONENT_EDITOR

// Forward declarations are enough here, as the function takes only pointers.
class TPersistent;
class TPicture;
// The picture dialog on a copy of Picture, which Owner holds; on OK the picture is copied back
// and a picture view among the owners enters the designer's picture cache.
bool kvlEditPictureOf(TkvlCustomDesigner *Designer, TPersistent *Owner, TPicture *Picture);
