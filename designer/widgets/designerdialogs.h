/*
 * Declares the concrete set of dialogs the designer gives its core: each override opens its dialog
 * over the owner widget, passing the core or its report where the dialog needs them. kvlChooseFont
 * is also offered on its own for editing a TFont.
 */
#pragma once
// The designer's real dialogs behind the core's dialog interface, each modal over Owner.
#include "designer/core/designerdialogs.h"

#include <QPointer>

class QWidget;
class TFont;
class TkvlDesignerCore;

// The font dialog on Font; OK stores the chosen name, size and style there.
bool kvlChooseFont(TFont &Font);

// Holds no dialog state between calls; it keeps only the core and the owner.
class TkvlStdDesignerDialogs : public TkvlDesignerDialogs {
public:
    TkvlStdDesignerDialogs(TkvlDesignerCore *Core, QWidget *Owner);

    bool EditMemo(TkvlCustomMemoView *Memo) override;
    bool EditDisplayFormats(TkvlCustomMemoView *Memo) override;
    bool EditHighlights(TkvlCustomMemoView *Memo) override;
    bool EditFrame(TkvlFrame *Frame) override;
    bool EditFont(TFont *Font) override;
    TkvlCustomFill *EditFill(const TkvlCustomFill *Fill, bool IsSimpleFill) override;
    bool EditHyperlink(TkvlView *View) override;
    bool EditSysMemo(QString &Text) override;
    bool EditPicture(TPicture *Picture) override;
    bool EditStrings(QString &Text) override;
    bool EditDataBand(TkvlDataBand *Band) override;
    bool EditGroup(TkvlGroupHeader *Group) override;
    bool EditPage(TkvlReportPage *Page, TkvlRulerUnits Units) override;
    QString EditExpression(const QString &Expr) override;
    QString InsertAggregate() override;

    bool EditReportOptions(TkvlTemplateFolder &Templates) override;
    bool EditReportData() override;
    bool EditStyles() override;
    bool EditVariables() override;
    bool EditTabOrder() override;
    void ShowConnections() override;
    void ShowAbout() override;
    bool EditDesignerOptions(TkvlDesignerOptions &Options, TkvlGridType Grid, bool StartupVisible,
                             std::function<void()> RestoreState) override;
    bool NewItem(const QStringList &Templates, std::function<bool()> AskSave) override;
    bool StdWizard(bool DotMatrix) override;

private:
    TkvlDesignerCore *FCore;
    // A guarded pointer: if the owner widget is destroyed first, the dialogs receive a null owner.
    QPointer<QWidget> FOwner;
};
