/*
 * Declares these editors as subclasses of the standard editor bases, and each one overrides only
 * the hooks it uses. The dialog editors override GetAttributes and Edit, the list and text editors
 * override GetValue, GetValues and SetValue, and the owner-drawn enumerations override the two
 * draw hooks. KVL_EDITOR_NAME heads each class body. The Y editors for positions and paper differ
 * from the X ones only in the character ratio they pass: 17 instead of 9.6.
 */
#pragma once
// The property editors of the report objects beyond the standard ones: dialogs for frames,
// fills, pictures, lines, text and display formats; record sources and fields; positions
// and paper sizes in the designer's unit; script events; printers, papers and styles; brush
// and frame styles and Booleans drawn as samples.
#include "designer/core/propeditorsstd.h"

// Read-only dialog editor for a text object's text; the value itself is never typed.
class TkvlMemoProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlMemoProperty)
    TkvlPropertyAttributes GetAttributes() override;
    bool Edit() override;
};

class TkvlFrameProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlFrameProperty)
    TkvlPropertyAttributes GetAttributes() override;
    bool Edit() override;
};

// Dialog editor that can replace a fill with one of another kind and refreshes the inspector once
// afterwards.
class TkvlFillProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlFillProperty)
    TkvlPropertyAttributes GetAttributes() override;
    bool Edit() override;
};

class TkvlPictureProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlPictureProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    bool Edit() override;
};

// Edits a bitmap through the picture editor and copies the result back into it.
class TkvlBitmapProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlBitmapProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    bool Edit() override;
};

class TkvlStringsProperty : public TkvlClassProperty {
public:
    using TkvlClassProperty::TkvlClassProperty;
    KVL_EDITOR_NAME(TkvlStringsProperty)
    TkvlPropertyAttributes GetAttributes() override;
    bool Edit() override;
};

// Shows the type name and copies the edited display formats to the selected text objects.
class TkvlDisplayFormatProperty : public TkvlStringProperty {
public:
    using TkvlStringProperty::TkvlStringProperty;
    KVL_EDITOR_NAME(TkvlDisplayFormatProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    bool Edit() override;
};

// Chooses a record source by its alias and rejects the component itself.
class TkvlDataSetProperty : public TkvlPropertyEditor {
public:
    using TkvlPropertyEditor::TkvlPropertyEditor;
    KVL_EDITOR_NAME(TkvlDataSetProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void GetValues() override;
    void SetValue(const QString &Value) override;
};

class TkvlDataFieldProperty : public TkvlPropertyEditor {
public:
    using TkvlPropertyEditor::TkvlPropertyEditor;
    KVL_EDITOR_NAME(TkvlDataFieldProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void GetValues() override;
    void SetValue(const QString &Value) override;
};

// Positions and sizes held in pixels, shown in the designer's unit.
class TkvlLocSizeXProperty : public TkvlFloatProperty {
public:
    // Ratio applies only to the character unit; at the default 9.6, 96 pixels read 10 characters.
    explicit TkvlLocSizeXProperty(TkvlCustomDesigner *Designer, double Ratio = 9.6)
        : TkvlFloatProperty(Designer), FRatio(Ratio)
    {
    }
    KVL_EDITOR_NAME(TkvlLocSizeXProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void SetValue(const QString &Value) override;

protected:
    double FRatio;  // one character cell in pixels
};

class TkvlLocSizeYProperty : public TkvlLocSizeXProperty {
public:
    // Same conversion with a 17-pixel character cell, so 34 pixels read 2 characters.
    explicit TkvlLocSizeYProperty(TkvlCustomDesigner *Designer) : TkvlLocSizeXProperty(Designer, 17) {}
    KVL_EDITOR_NAME(TkvlLocSizeYProperty)
};

// Paper sizes and margins held in millimetres, shown in the designer's unit.
class TkvlPaperXProperty : public TkvlFloatProperty {
public:
    // The character unit goes through pixels: 25.4 mm make 96 pixels, which is 10 characters at
    // 9.6.
    explicit TkvlPaperXProperty(TkvlCustomDesigner *Designer, double Ratio = 9.6)
        : TkvlFloatProperty(Designer), FRatio(Ratio)
    {
    }
    KVL_EDITOR_NAME(TkvlPaperXProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void SetValue(const QString &Value) override;

protected:
    // Pixels per character cell, as in TkvlLocSizeXProperty.
    double FRatio;
};

class TkvlPaperYProperty : public TkvlPaperXProperty {
public:
    // With 17 pixels per character cell, 25.4 mm read about 5.65 characters.
    explicit TkvlPaperYProperty(TkvlCustomDesigner *Designer) : TkvlPaperXProperty(Designer, 17) {}
    KVL_EDITOR_NAME(TkvlPaperYProperty)
};

// Lists the script's matching handlers, and Edit opens the script at the handler named by the
// property.
class TkvlEventProperty : public TkvlStringProperty {
public:
    using TkvlStringProperty::TkvlStringProperty;
    KVL_EDITOR_NAME(TkvlEventProperty)
    TkvlPropertyAttributes GetAttributes() override;
    void GetValues() override;
    bool Edit() override;
};

class TkvlBrushProperty : public TkvlEnumProperty {
public:
    using TkvlEnumProperty::TkvlEnumProperty;
    KVL_EDITOR_NAME(TkvlBrushProperty)
    TkvlPropertyAttributes GetAttributes() override;
    void OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool Selected) override;
    void OnDrawItem(TCanvas &Canvas, const QRect &Rect) override;
};

class TkvlFrameStyleProperty : public TkvlEnumProperty {
public:
    using TkvlEnumProperty::TkvlEnumProperty;
    KVL_EDITOR_NAME(TkvlFrameStyleProperty)
    TkvlPropertyAttributes GetAttributes() override;
    // Extra list width for the sample box, which each list row draws from 2 to 36 pixels past its
    // left edge.
    int GetExtraLBSize() override { return 36; }
    void OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool Selected) override;
    void OnDrawItem(TCanvas &Canvas, const QRect &Rect) override;
};

// Drawn as a box that gets a check mark for a true value or for list row 1.
class TkvlBooleanProperty : public TkvlEnumProperty {
public:
    using TkvlEnumProperty::TkvlEnumProperty;
    KVL_EDITOR_NAME(TkvlBooleanProperty)
    TkvlPropertyAttributes GetAttributes() override;
    void OnDrawLBItem(TCanvas &Canvas, int Index, const QRect &Rect, bool Selected) override;
    void OnDrawItem(TCanvas &Canvas, const QRect &Rect) override;
};

class TkvlPrinterProperty : public TkvlStringProperty {
public:
    using TkvlStringProperty::TkvlStringProperty;
    KVL_EDITOR_NAME(TkvlPrinterProperty)
    TkvlPropertyAttributes GetAttributes() override;
    void GetValues() override;
};

// Stores a paper number, but shows and accepts the current printer's paper names, or the number
// where a paper has no name.
class TkvlPaperProperty : public TkvlIntegerProperty {
public:
    using TkvlIntegerProperty::TkvlIntegerProperty;
    KVL_EDITOR_NAME(TkvlPaperProperty)
    TkvlPropertyAttributes GetAttributes() override;
    QString GetValue() override;
    void GetValues() override;
    void SetValue(const QString &Value) override;
};

class TkvlStyleProperty : public TkvlStringProperty {
public:
    using TkvlStringProperty::TkvlStringProperty;
    KVL_EDITOR_NAME(TkvlStyleProperty)
    TkvlPropertyAttributes GetAttributes() override;
    void GetValues() override;
};

// A unit's value of a size held in pixels, and back; Ratio: a character cell in pixels.
double kvlPixelsToUnits(double Pixels, int Units, double Ratio);
// Inverse of kvlPixelsToUnits; any unit other than centimetres, inches and characters passes
// through unchanged.
double kvlUnitsToPixels(double Value, int Units, double Ratio);
