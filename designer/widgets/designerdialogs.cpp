/*
 * Implements the core's dialog interface by passing each request to the matching dialog function,
 * together with the owner window and, where that function needs them, the core or its report. The
 * font dialog is adapted here by kvlChooseFont, which copies a TFont into the platform's font
 * choice and copies the result back. The style editor receives callbacks that open the frame and
 * fill dialogs for one style.
 */
#include "designer/widgets/designerdialogs.h"

#include "designer/core/designercore.h"
#include "designer/core/settings.h"
#include "designer/widgets/bandeditorforms.h"
#include "designer/widgets/expreditorform.h"
#include "designer/widgets/filleditorform.h"
#include "designer/widgets/formateditorform.h"
#include "designer/widgets/frameeditorform.h"
#include "designer/widgets/highlighteditorform.h"
#include "designer/widgets/hyperlinkeditorform.h"
#include "designer/widgets/memoeditorform.h"
#include "designer/widgets/newitemform.h"
#include "designer/widgets/optionseditorform.h"
#include "designer/widgets/pageeditorform.h"
#include "designer/widgets/reporteditorform.h"
#include "designer/widgets/smalldialogs.h"
#include "designer/widgets/stdwizardform.h"
#include "designer/widgets/styleeditorform.h"
#include "designer/widgets/sysmemoform.h"
#include "designer/widgets/vareditorform.h"
#include "platform/gfx/tfont.h"
#include "platform/ui/services.h"
#include "report/styles/kvlstyles.h"

#include <QWidget>
#include <memory>

// Copies the name, the size and the four style flags into the choice; a cancelled dialog leaves
// Font untouched and returns false.
bool kvlChooseFont(TFont &Font)
{
    ui::FontChoice c;
    c.family = Font.Name();
    c.pointSize = Font.Size();
    c.bold = Font.HasStyle(fsBold);
    c.italic = Font.HasStyle(fsItalic);
    c.underline = Font.HasStyle(fsUnderline);
    c.strikeOut = Font.HasStyle(fsStrikeOut);
    if (!ui::fontDialog().Execute(c))
        return false;
    // The dialog lists installed fonts only; an empty family keeps the name.
    if (!c.family.isEmpty())
        Font.SetName(c.family);
    Font.SetSize(c.pointSize);
    // The style is built from the four flags, each flag that is set adding its bit; for example,
    // bold and underline give FontStyleBit(fsBold) | FontStyleBit(fsUnderline).
    Font.SetStyle(TFontStyles((c.bold ? FontStyleBit(fsBold) : 0) | (c.italic ? FontStyleBit(fsItalic) : 0) |
                              (c.underline ? FontStyleBit(fsUnderline) : 0) |
                              (c.strikeOut ? FontStyleBit(fsStrikeOut) : 0)));
    return true;
}

// Keeps the core and the owner. The owner is held by a QPointer, so it reads as null once that
// widget has been deleted.
TkvlStdDesignerDialogs::TkvlStdDesignerDialogs(TkvlDesignerCore *Core, QWidget *Owner)
    : FCore(Core), FOwner(Owner)
{
}

bool TkvlStdDesignerDialogs::EditMemo(TkvlCustomMemoView *Memo) { return kvlEditMemo(FOwner, FCore, Memo); }

bool TkvlStdDesignerDialogs::EditDisplayFormats(TkvlCustomMemoView *Memo)
{
    return kvlEditDisplayFormats(FOwner, Memo);
}

bool TkvlStdDesignerDialogs::EditHighlights(TkvlCustomMemoView *Memo)
{
    return kvlEditHighlights(FOwner, FCore, Memo);
}

bool TkvlStdDesignerDialogs::EditFrame(TkvlFrame *Frame) { return kvlEditFrame(FOwner, Frame); }
// A null font returns false without opening the dialog.
bool TkvlStdDesignerDialogs::EditFont(TFont *Font) { return Font && kvlChooseFont(*Font); }

// Returns the edited fill as a new object, or null. The caller owns the result; the edit commands
// keep it in a unique_ptr.
TkvlCustomFill *TkvlStdDesignerDialogs::EditFill(const TkvlCustomFill *Fill, bool IsSimpleFill)
{
    return kvlEditFill(FOwner, Fill, IsSimpleFill);
}

bool TkvlStdDesignerDialogs::EditHyperlink(TkvlView *View) { return kvlEditHyperlink(FOwner, FCore, View); }
bool TkvlStdDesignerDialogs::EditSysMemo(QString &Text) { return kvlEditSysMemo(FOwner, FCore, Text); }
bool TkvlStdDesignerDialogs::EditPicture(TPicture *Picture) { return kvlEditPicture(Picture, FOwner); }
bool TkvlStdDesignerDialogs::EditStrings(QString &Text) { return kvlEditStrings(Text, FOwner); }
bool TkvlStdDesignerDialogs::EditDataBand(TkvlDataBand *Band) { return kvlEditDataBand(Band, FCore, FOwner); }
bool TkvlStdDesignerDialogs::EditGroup(TkvlGroupHeader *Group) { return kvlEditGroup(Group, FCore, FOwner); }

bool TkvlStdDesignerDialogs::EditPage(TkvlReportPage *Page, TkvlRulerUnits Units)
{
    return kvlEditPage(Page, Units, FOwner);
}

// Edits against the core's report and returns the new expression text.
QString TkvlStdDesignerDialogs::EditExpression(const QString &Expr)
{
    return kvlEditExpression(FOwner, FCore->Report(), Expr);
}

QString TkvlStdDesignerDialogs::InsertAggregate() { return kvlInsertAggregate(FOwner, FCore); }

bool TkvlStdDesignerDialogs::EditReportOptions(TkvlTemplateFolder &Templates)
{
    return kvlEditReportOptions(FCore->Report(), FCore, Templates, FOwner);
}

bool TkvlStdDesignerDialogs::EditReportData()
{
    // The data dialog is told whether the designer component runs standalone; when there is no
    // designer component, it counts as not standalone.
    const TkvlDesigner *settings = kvlDesignerComp();
    return kvlExecuteReportData(FOwner, FCore->Report(), settings && settings->Standalone);
}

bool TkvlStdDesignerDialogs::EditStyles()
{
    // The style editor's frame and fill buttons open the frame and fill dialogs over it.
    TkvlStyleDialogs dialogs;
    // The frame dialog edits the style's own frame object.
    dialogs.EditFrame = [](TkvlStyleItem *Style, QWidget *Owner) { return kvlEditFrame(Owner, Style->Frame()); };
    dialogs.EditFill = [](TkvlStyleItem *Style, QWidget *Owner) {
        // The returned fill is owned here and freed when the lambda ends, after SetFill has
        // received it. A null result leaves the style unchanged and reports false.
        std::unique_ptr<TkvlCustomFill> fill(kvlEditFill(Owner, Style->Fill()));
        if (!fill)
            return false;
        Style->SetFill(fill.get());
        return true;
    };
    return kvlEditStyles(FCore->Report(), dialogs, FOwner);
}

bool TkvlStdDesignerDialogs::EditVariables() { return kvlEditVariables(FCore->Report(), FOwner); }
bool TkvlStdDesignerDialogs::EditTabOrder() { return kvlExecuteTabOrder(FCore); }
void TkvlStdDesignerDialogs::ShowConnections() { kvlExecuteConnections(FOwner, FCore->Report()); }
void TkvlStdDesignerDialogs::ShowAbout() { kvlExecuteAbout(FOwner); }

bool TkvlStdDesignerDialogs::EditDesignerOptions(TkvlDesignerOptions &Options, TkvlGridType Grid,
                                                 bool StartupVisible, std::function<void()> RestoreState)
{
    return kvlEditDesignerOptions(Options, Grid, StartupVisible, std::move(RestoreState), FOwner);
}

bool TkvlStdDesignerDialogs::NewItem(const QStringList &Templates, std::function<bool()> AskSave)
{
    return kvlExecuteNewItem(FCore, Templates, AskSave);
}

bool TkvlStdDesignerDialogs::StdWizard(bool DotMatrix) { return kvlExecuteStdWizard(FCore, DotMatrix); }
