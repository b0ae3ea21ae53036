#pragma once
// The dialogs that the designer's commands, component editors and property editors open.
// The core asks for them through this interface only: the designer window installs the real
// dialogs, tests install a fake that records the calls. Every method of this base opens
// nothing and answers "cancelled", so a fake overrides only what it checks.
#include "designer/core/rulerticks.h"
#include "designer/core/workspace.h"

#include <QString>
#include <QStringList>
#include <functional>

class TFont;
class TPicture;
class TkvlCustomFill;
class TkvlCustomMemoView;
class TkvlDataBand;
class TkvlFrame;
class TkvlGroupHeader;
class TkvlReportPage;
class TkvlView;
struct TkvlDesignerOptions;
struct TkvlTemplateFolder;

class TkvlDesignerDialogs {
public:
    virtual ~TkvlDesignerDialogs() = default;

    // ---- objects: true when the user confirmed (and the object was changed) ----
    virtual bool EditMemo(TkvlCustomMemoView *Memo) { (void)Memo; return false; }
    virtual bool EditDisplayFormats(TkvlCustomMemoView *Memo) { (void)Memo; return false; }
    virtual bool EditHighlights(TkvlCustomMemoView *Memo) { (void)Memo; return false; }
    virtual bool EditFrame(TkvlFrame *Frame) { (void)Frame; return false; }
    // Font starts as the object's font and takes the choice (name, size and style).
    virtual bool EditFont(TFont *Font) { (void)Font; return false; }
    // A new fill for the caller to own, or nullptr when cancelled.
    virtual TkvlCustomFill *EditFill(const TkvlCustomFill *Fill, bool IsSimpleFill)
    {
        (void)Fill, (void)IsSimpleFill;
        return nullptr;
    }
    virtual bool EditHyperlink(TkvlView *View) { (void)View; return false; }
    virtual bool EditSysMemo(QString &Text) { (void)Text; return false; }
    virtual bool EditPicture(TPicture *Picture) { (void)Picture; return false; }
    virtual bool EditStrings(QString &Text) { (void)Text; return false; }
    virtual bool EditDataBand(TkvlDataBand *Band) { (void)Band; return false; }
    virtual bool EditGroup(TkvlGroupHeader *Group) { (void)Group; return false; }
    virtual bool EditPage(TkvlReportPage *Page, TkvlRulerUnits Units) { (void)Page, (void)Units; return false; }
    // The edited expression, or an empty text when cancelled.
    virtual QString EditExpression(const QString &Expr) { (void)Expr; return {}; }
    // The aggregate's text to insert, empty when cancelled.
    virtual QString InsertAggregate() { return {}; }

    // ---- the report and the designer ----
    virtual bool EditReportOptions(TkvlTemplateFolder &Templates) { (void)Templates; return false; }
    virtual bool EditReportData() { return false; }
    virtual bool EditStyles() { return false; }
    virtual bool EditVariables() { return false; }
    virtual bool EditTabOrder() { return false; }
    virtual void ShowConnections() {}
    virtual void ShowAbout() {}
    virtual bool EditDesignerOptions(TkvlDesignerOptions &Options, TkvlGridType Grid, bool StartupVisible,
                                     std::function<void()> RestoreState)
    {
        (void)Options, (void)Grid, (void)StartupVisible, (void)RestoreState;
        return false;
    }
    // The new-item gallery; AskSave is the save question before the report is replaced.
    virtual bool NewItem(const QStringList &Templates, std::function<bool()> AskSave)
    {
        (void)Templates, (void)AskSave;
        return false;
    }
    virtual bool StdWizard(bool DotMatrix) { (void)DotMatrix; return false; }
};
