/*
 * Implements the designer window's editing commands: formatting from the tool bars, undo and redo,
 * the clipboard, selecting, drawing order and alignment. The constructor registers a handler for
 * each command on the window, adds the colour, rotation and dot-matrix style pop-ups, and installs
 * an application-wide event filter. That filter passes the window's key presses to the tool bars
 * and turns a press on a colour button's arrow into the colour selector. Formatting commands
 * collect their value into a TkvlFormatAction in format, and apply runs any font, frame or fill
 * dialog before kvlApplyFormat changes the selection. Changes are reported through modified, and a
 * timer plus the clipboard signal keep Paste's enabled state current.
 */
#include "designer/widgets/designereditcmds.h"

#include "designer/core/alignment.h"
#include "designer/core/clipboard.h"
#include "designer/core/designerfiles.h"
#include "designer/core/designerdialogs.h"
#include "designer/core/formatting.h"
#include "designer/core/undobuffer.h"
#include "platform/gfx/tfont.h"
#include "platform/rtl/stream.h"
#include "designer/widgets/designerfiles.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/colorselector.h"
#include "designer/widgets/designermenus.h"
#include "designer/widgets/designertoolbars.h"
#include "designer/widgets/designerworkspace.h"
#include "designer/widgets/syntaxmemo.h"
#include "engine/widgets/kvlcombobox.h"
#include "report/appearance/fill.h"
#include "report/bands/kvlband.h"
#include "report/core/kvlobjects.h"
#include "report/data/kvldialogcomponent.h"
#include "report/dmp/kvldmppage.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlshape.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QMenu>
#include <QToolButton>
#include <QTimer>
#include <memory>

namespace {

// The tag of each formatting command.
TkvlFormatTag tagOf(TkvlCommand C)
{
    // Several alignment commands share one tag, and the command itself tells which side is meant.
    // Any command not listed, such as cmFont, maps to tgFont, which makes apply open the font
    // dialog.
    switch (C) {
    case cmFontName: return tgFontName;
    case cmFontSize: return tgFontSize;
    case cmBold: return tgBold;
    case cmItalic: return tgItalic;
    case cmUnderline: return tgUnderline;
    case cmFontColor: return tgFontColor;
    case cmTextLeft:
    case cmTextCenter:
    case cmTextRight:
    case cmTextBlock: return tgHAlign;
    case cmTextTop:
    case cmTextMiddle:
    case cmTextBottom: return tgVAlign;
    case cmFrameTop: return tgFrameTop;
    case cmFrameBottom: return tgFrameBottom;
    case cmFrameLeft: return tgFrameLeft;
    case cmFrameRight: return tgFrameRight;
    case cmFrameAll: return tgFrameAll;
    case cmFrameNo: return tgFrameNo;
    case cmFillColor: return tgFillColor;
    case cmFrameColor: return tgFrameColor;
    case cmFrameStyle: return tgFrameStyle;
    case cmFrameWidth: return tgFrameWidth;
    case cmSetToGrid: return tgSetToGrid;
    case cmFrameEdit: return tgFrameEdit;
    case cmStyle: return tgStyle;
    case cmFillEdit: return tgFillEdit;
    case cmRotate: return tgRotation;
    default: return tgFont;
    }
}

// The commands whose handlers all call format; cmRotate gets its own handler in install.
constexpr TkvlCommand formatCommands[] = {
    cmFontName, cmFontSize, cmBold, cmItalic, cmUnderline, cmFontColor, cmTextLeft, cmTextCenter, cmTextRight,
    cmTextBlock, cmTextTop, cmTextMiddle, cmTextBottom, cmFrameTop, cmFrameBottom, cmFrameLeft, cmFrameRight,
    cmFrameAll, cmFrameNo, cmFillColor, cmFrameColor, cmFrameStyle, cmFrameWidth, cmSetToGrid, cmFrameEdit,
    cmStyle, cmFillEdit,
};

// The selection without the page standing for "nothing selected".
std::vector<TkvlComponent *> selection(TkvlDesignerCore &Core)
{
    // A selection made up of just the page or just the report means nothing is really selected, so
    // it becomes empty; for example, {page} gives {}, while {page, memo} is kept as it is.
    std::vector<TkvlComponent *> sel = Core.Lists().Selected;
    if (sel.size() == 1 && (sel.front() == Core.Page() || sel.front() == Core.Report()))
        sel.clear();
    return sel;
}

// What the search needs of the window.

} // namespace

TkvlEditCommands::TkvlEditCommands(TkvlDesignerForm &Form) : QObject(&Form), FForm(Form)
{
    setObjectName(QStringLiteral("EditCommands"));
    install();
    addPopups();
    // The window sees its keys before the control that has the focus.
    qApp->installEventFilter(this);
}

bool TkvlEditCommands::eventFilter(QObject *Watched, QEvent *Event)
{
    // A press on a colour button, marked with the ColorCommand property in addPopups, is handled
    // here before the button's own menu logic runs.
    if (Event->type() == QEvent::MouseButtonPress && Watched->property("ColorCommand").isValid()) {
        auto *button = static_cast<QToolButton *>(Watched);
        const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        const auto *press = static_cast<QMouseEvent *>(Event);
        // Only a left press inside the arrow's strip, the rightmost arrow-width pixels, counts.
        // For example, on a 40-pixel button with a 12-pixel arrow it reacts from x = 28 onward;
        // every other press goes on to the button.
        if (press->button() != Qt::LeftButton || press->position().x() < button->width() - arrow)
            return false;
        if (button->isEnabled()) {
            const auto c = TkvlCommand(button->property("ColorCommand").toInt());
            const std::vector<TkvlComponent *> &sel = FForm.Core()->Lists().Selected;
            // The selector starts from the colour that kvlSelectorColor gives for the first
            // selected object, or for no object.
            FForm.Toolbars()->CreateColorSelector(c, kvlSelectorColor(c, sel.empty() ? nullptr : sel.front()));
        }
        // The arrow press is consumed even when the button is disabled, so the button's own empty
        // menu does not open.
        return true;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    // Keys of this window only, when they reach the focus widget (or the window itself): a
    // key the focus widget passes on comes by again on its way up.
    auto *target = qobject_cast<QWidget *>(Watched);
    QWidget *focus = QApplication::focusWidget();
    // Keys meant for other windows, and key events still travelling through a parent widget, are
    // left alone.
    if (!target || target->window() != &FForm || (target != focus && target != &FForm))
        return false;
    // The lists apply their own text on Return already (their editor passes the key on).
    for (const QWidget *w = focus; w; w = w->parentWidget())
        if (qobject_cast<const QComboBox *>(w))
            return false;
    // An edit box keeps its own clipboard keys.
    const bool editBox = qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus) ||
                         qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus);
    // The tool bars receive the key together with the current page kind (none before the core is
    // initialized) and whether the focus is in an edit box; their return value decides whether the
    // key is consumed.
    TkvlDesignerCore *core = FForm.Core();
    return FForm.Toolbars()->FormKeyDown(static_cast<QKeyEvent *>(Event),
                                         kvlPageKind(core->Initialized() ? core->Page() : nullptr),
                                         editBox ? kfInspectorEdit : kfOther);
}

TkvlEditCommands::~TkvlEditCommands() = default;

TkvlDesignerFiles &TkvlEditCommands::files() { return FForm.Files(); }

// The drop-down arrows of the colour buttons open the colour selector; the rotation button
// opens its list of angles.
void TkvlEditCommands::addPopups()
{
    TkvlDesignerToolbars &bars = *FForm.Toolbars();
    for (TkvlCommand c : {cmFontColor, cmFillColor, cmFrameColor}) {
        // A command that has no tool bar button is skipped.
        QToolButton *button = bars.Button(c);
        if (!button)
            continue;
        // The menu only draws the arrow: a press on the arrow opens the selector instead.
        button->setMenu(new QMenu(button));
        // MenuButtonPopup draws the arrow as a separate part; a press on it is caught by
        // eventFilter before the empty menu can open.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setProperty("ColorCommand", int(c));
        button->installEventFilter(this);
    }
    // The fill button's glyph is tinted with the current fill colour from the start.
    bars.ChangeGlyphColor(cmFillColor, FillColor);
    if (QToolButton *rotate = bars.Button(cmRotate)) {
        auto *menu = new QMenu(rotate);
        menu->setObjectName(QStringLiteral("RotationPopup"));
        // Each angle sets FRotation and runs cmRotate, whose call to format passes the angle on;
        // for example, 90 makes a.Rotation equal to 90.
        for (int angle : {0, 45, 90, 180, 270}) {
            QAction *a = menu->addAction(QString::number(angle) + QChar(0x00B0));
            connect(a, &QAction::triggered, this, [this, angle] {
                FRotation = angle;
                FForm.ExecuteCommand(cmRotate);
            });
        }
        rotate->setMenu(menu);
        rotate->setPopupMode(QToolButton::InstantPopup);
    }
    // The dot-matrix styles in their order (bold ... 15 cpi), ticked from the selection as
    // the menu opens.
    FDMPPopup = new QMenu(&FForm);
    FDMPPopup->setObjectName(QStringLiteral("DMPPopup"));
    // One checkable entry per style from fsxBold to fsx15cpi. Because triggered reports the state
    // after the click, !Checked is the tick the entry had before the click, which is what
    // dmpStyle's Ticked expects.
    for (int style = fsxBold; style <= fsx15cpi; ++style) {
        QAction *a = FDMPPopup->addAction(kvlGet(2462 + style));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, style](bool Checked) { dmpStyle(style, !Checked); });
    }
    // Ticks are refreshed from the tool bars' current style bits each time the menu opens: entry i
    // is ticked when kvlBit of style i is set.
    connect(FDMPPopup, &QMenu::aboutToShow, this, [this] {
        const uint16_t bits = FForm.Toolbars()->DMPFontStyle();
        const QList<QAction *> items = FDMPPopup->actions();
        for (int style = 0; style < items.size(); ++style)
            items[style]->setChecked(bits & kvlBit(TkvlDMPFontStyle(style)));
    });
}

// The returned object is a child of the window, which deletes it.
TkvlEditCommands *kvlInstallEditCommands(TkvlDesignerForm &Form) { return new TkvlEditCommands(Form); }

void TkvlEditCommands::install()
{
    TkvlDesignerForm &f = FForm;
    TkvlDesignerToolbars &bars = *f.Toolbars();
    for (TkvlCommand c : formatCommands)
        f.SetCommandHandler(c, [this, c] { format(c); });
    // The lists report their text; the handlers read it back from the list.
    connect(&bars, &TkvlDesignerToolbars::TextChosen, this, [this](int Command, const QString &) {
        const auto c = TkvlCommand(Command);
        if (c == cmFontName || c == cmFontSize || c == cmStyle || c == cmFrameWidth)
            FForm.ExecuteCommand(c);
    });
    connect(&bars, &TkvlDesignerToolbars::ColorChosen, this, &TkvlEditCommands::colorChosen);
    // The chosen line style is stored in LineStyle, where format picks it up for the action.
    connect(&bars, &TkvlDesignerToolbars::LineStyleChosen, this, [this](int Style) {
        LineStyle = TkvlFrameStyle(Style);
        FForm.ExecuteCommand(cmFrameStyle);
    });
    f.SetCommandHandler(cmRotate, [this] { format(cmRotate); });
    f.SetCommandHandler(cmFont, [this] { fontButton(); });
    f.SetCommandHandler(cmHighlight, [this] { highlight(); });
    f.SetCommandHandler(cmFind, [this] { kvlFindOrReplace(&FForm, files(), false); });
    f.SetCommandHandler(cmReplace, [this] { kvlFindOrReplace(&FForm, files(), true); });
    // Find next does nothing while there is no search text yet.
    f.SetCommandHandler(cmFindNext, [this] {
        if (!files().SearchText().isEmpty())
            files().FindText();
    });
    f.SetCommandHandler(cmUndo, [this] { undo(); });
    f.SetCommandHandler(cmRedo, [this] { redo(); });
    f.SetCommandHandler(cmCut, [this] { cut(); });
    f.SetCommandHandler(cmCopy, [this] { copy(); });
    f.SetCommandHandler(cmPaste, [this] { paste(); });
    f.SetCommandHandler(cmDelete, [this] {
        // Delete and edit act only when a page is shown, not in the code window.
        if (FForm.Core()->Page())
            FForm.Workspace().DeleteObjects();
    });
    f.SetCommandHandler(cmEdit, [this] {
        if (FForm.Core()->Page())
            FForm.Workspace().EditObject();
    });
    // Grouping and ungrouping need a page and report the change themselves through modified.
    const auto grouping = [this](bool Group) {
        TkvlDesignerCore *core = FForm.Core();
        if (!core->Page())
            return;
        Group ? FForm.Workspace().GroupObjects() : FForm.Workspace().UngroupObjects();
        this->modified();
    };
    f.SetCommandHandler(cmGroup, [grouping] { grouping(true); });
    f.SetCommandHandler(cmUngroup, [grouping] { grouping(false); });
    f.SetCommandHandler(cmSelectAll, [this] { selectAll(); });
    f.SetCommandHandler(cmSelectAllOfType, [this] { selectSameType(false); });
    connect(f.Menus()->SelectAllOfTypeOnPageMI, &QAction::triggered, this,
            [this] { selectSameType(true); });
    f.SetCommandHandler(cmBringToFront, [this] { drawingOrder(true); });
    f.SetCommandHandler(cmSendToBack, [this] { drawingOrder(false); });
    for (TkvlCommand c : {cmAlignLeft, cmAlignHCenter, cmAlignHCenterPage, cmAlignRight, cmAlignTop, cmAlignVCenter,
                          cmAlignVCenterPage, cmAlignBottom, cmSpaceH, cmSpaceV, cmSameWidth, cmSameHeight})
        f.SetCommandHandler(c, [this, c] { align(c); });

    // Paste's state is checked every second, and also whenever the clipboard changes or the
    // controls are updated.
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TkvlEditCommands::UpdatePasteState);
    FTimer->start();
    if (QClipboard *cb = QApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &TkvlEditCommands::UpdatePasteState);
    connect(&f, &TkvlDesignerForm::controlsUpdate, this, [this] {
        UpdatePasteState();
        updateStyleList();
    });
}

// The style list follows the report's styles; when it changed, the controls are applied
// again so that the list shows the selection's style.
void TkvlEditCommands::updateStyleList()
{
    TkvlDesignerCore *core = FForm.Core();
    TkvlCustomComboBox *list = FForm.Toolbars()->StyleCB;
    // FUpdatingStyles blocks re-entry while the UpdateControls call below is running.
    if (FUpdatingStyles || !core->Initialized())
        return;
    const QStringList styles = UpdateStyles(core->Report());
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    // The list is rebuilt only when its items differ from the report's styles, compared in order.
    if (shown == styles)
        return;
    FForm.Toolbars()->SetStyles(styles);
    FUpdatingStyles = true;
    FForm.UpdateControls();
    FUpdatingStyles = false;
}

void TkvlEditCommands::modified()
{
    // The change is reported to the core with the window as its source.
    FForm.Core()->OnModify(TkvlChangeSource::Window);
    // Undo and redo follow the new snapshot.
    FForm.UpdateControls();
}

void TkvlEditCommands::UpdatePasteState()
{
    TkvlDesignerCore *core = FForm.Core();
    if (!core->Initialized())
        return;
    // In the code window, where there is no page, Paste is enabled; on a page it is enabled only
    // when the designer clipboard has something to paste.
    FForm.Toolbars()->Action(cmPaste)->setEnabled(!core->Page() || FForm.Clipboard().PasteAvailable());
}

// ---- formatting ------------------------------------------------------------------------------

void TkvlEditCommands::format(int Command)
{
    const auto c = TkvlCommand(Command);
    TkvlDesignerToolbars &bars = *FForm.Toolbars();
    TkvlDesignerCore *core = FForm.Core();
    // Nothing happens while the tool bars are updating their own controls, when there is no page,
    // or when nothing is selected.
    if (bars.UpdatingControls() || !core->Page() || core->Lists().Selected.empty())
        return;
    TkvlFormatAction a;
    a.Tag = tagOf(c);
    // Down is the button's check state after the click, which the toggle buttons such as bold use.
    a.Down = bars.Action(c)->isChecked();
    switch (c) {
    case cmFontName: a.Text = bars.FontNameCB->currentText(); break;
    case cmFontSize: a.Text = bars.FontSizeCB->currentText(); break;
    case cmFrameWidth: a.Text = bars.FrameWidthCB->currentText(); break;
    // Index 0 of the style list means no style and is sent as empty text.
    case cmStyle: a.Text = bars.StyleCB->currentIndex() <= 0 ? QString() : bars.StyleCB->currentText(); break;
    case cmFontColor: a.Color = FontColor; break;
    case cmFillColor: a.Color = FillColor; break;
    case cmFrameColor: a.Color = FrameColor; break;
    case cmFrameStyle: a.LineStyle = LineStyle; break;
    case cmRotate: a.Rotation = FRotation; break;
    default: break;
    }
    // The alignment buttons act as one group: the pressed one wins.
    const auto group = [&](std::initializer_list<TkvlCommand> Buttons) {
        for (TkvlCommand b : Buttons)
            bars.Action(b)->setChecked(b == c);
    };
    // For example, cmTextRight gives HAlign haRight and unchecks left, center and block; any other
    // horizontal command ends up as haBlock.
    if (a.Tag == tgHAlign) {
        a.HAlign = c == cmTextLeft ? haLeft : c == cmTextCenter ? haCenter : c == cmTextRight ? haRight : haBlock;
        group({cmTextLeft, cmTextCenter, cmTextRight, cmTextBlock});
    } else if (a.Tag == tgVAlign) {
        a.VAlign = c == cmTextTop ? vaTop : c == cmTextMiddle ? vaCenter : vaBottom;
        group({cmTextTop, cmTextMiddle, cmTextBottom});
    }
    // Snapping to the grid uses the workspace's grid steps.
    if (a.Tag == tgSetToGrid) {
        a.GridX = FForm.Workspace().FGridX;
        a.GridY = FForm.Workspace().FGridY;
    }
    apply(a);
}

// Shared by format and dmpStyle: runs any dialog the tag needs, applies the action to the
// selection and records the change.
void TkvlEditCommands::apply(TkvlFormatAction &A)
{
    TkvlDesignerToolbars &bars = *FForm.Toolbars();
    TkvlDesignerCore *core = FForm.Core();
    const std::vector<TkvlComponent *> sel = core->Lists().Selected;
    if (sel.empty())
        return;
    // The dialogs edit a private copy of the first object's font, frame or fill, once. A
    // cancelled dialog changes nothing and records nothing.
    std::unique_ptr<TFont> font;
    std::unique_ptr<TkvlFrame> frame;
    std::unique_ptr<TkvlCustomFill> fill;
    // The font dialog works on a copy of the first selected object's font; Cancel returns before
    // anything is applied.
    if (A.Tag == tgFont) {
        font = std::make_unique<TFont>();
        font->Assign(sel.front()->Font());
        if (!core->Dialogs().EditFont(font.get()))
            return;
        A.Font = font.get();
    } else if (A.Tag == tgFrameEdit) {
        // The frame dialog needs a view, so a first selected object that is not a view ends the
        // command.
        auto *v = rtl_cast<TkvlView>(sel.front());
        if (!v)
            return;
        frame = std::make_unique<TkvlFrame>();
        frame->Assign(v->Frame());
        if (!core->Dialogs().EditFrame(frame.get()))
            return;
        A.Frame = frame.get();
    } else if (A.Tag == tgFillEdit) {
        // The fill dialog opens on the first view in the selection, as a simple fill when that
        // view is a shape; no view, or a cancelled dialog, ends the command.
        for (TkvlComponent *s : sel)
            if (auto *v = rtl_cast<TkvlView>(s)) {
                fill.reset(core->Dialogs().EditFill(v->Fill(), rtl_cast<TkvlShapeView>(v) != nullptr));
                break;
            }
        if (!fill)
            return;
        A.Fill = fill.get();
    }
    // The temporary font, frame or fill stays alive until kvlApplyFormat has used the pointers
    // stored in A.
    const TkvlFormatResult r = kvlApplyFormat(sel, A, &FSampleFormat);
    // When the result asks for it, the workspace colour follows the chosen colour.
    if (r.DialogColor)
        FForm.SetWorkspaceColor(A.Color);
    if (r.StyleCleared) {
        // The style list is reset to no style without emitting its signals.
        const QSignalBlocker block(bars.StyleCB);
        bars.StyleCB->setCurrentIndex(0);
    }
    // The change is recorded only when at least one object changed.
    if (r.Changed > 0)
        modified();
}

// The font button: the dot-matrix style menu in a dot-matrix report, else the font dialog.
void TkvlEditCommands::fontButton()
{
    TkvlDesignerToolbars &bars = *FForm.Toolbars();
    if (!bars.DMPStyleMenu()) {
        format(cmFont);
        return;
    }
    QToolButton *button = bars.Button(cmFont);
    // The pop-up opens at the font button's bottom-left corner, or at the mouse position when
    // there is no button.
    FDMPPopup->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void TkvlEditCommands::dmpStyle(int Style, bool Ticked)
{
    TkvlDesignerCore *core = FForm.Core();
    if (FForm.Toolbars()->UpdatingControls() || !core->Page())
        return;
    TkvlFormatAction a;
    // The tag comes from kvlDMPStyleTag for this style number.
    a.Tag = kvlDMPStyleTag(Style);
    // A ticked entry takes its style away, an unticked one adds it.
    a.Down = !Ticked;
    apply(a);
}

// Only the three colour commands store a colour and run; any other command is ignored. The stored
// colour is also used by later clicks on the button itself.
void TkvlEditCommands::colorChosen(int Command, TColor Color)
{
    const auto c = TkvlCommand(Command);
    if (c == cmFontColor)
        FontColor = Color;
    else if (c == cmFillColor)
        FillColor = Color;
    else if (c == cmFrameColor)
        FrameColor = Color;
    else
        return;
    FForm.ExecuteCommand(c);
}

void TkvlEditCommands::highlight()
{
    TkvlDesignerCore *core = FForm.Core();
    const std::vector<TkvlComponent *> sel = selection(*core);
    // Only a memo view at the head of the selection opens the dialog, and Cancel changes nothing.
    auto *first = sel.empty() ? nullptr : rtl_cast<TkvlCustomMemoView>(sel.front());
    if (!first || !core->Dialogs().EditHighlights(first))
        return;
    // Every other memo takes the whole list, not just its first condition.
    for (TkvlComponent *c : sel)
        if (auto *m = rtl_cast<TkvlMemoView>(c); m && m != first && !m->HasRestriction(rfDontModify))
            m->Highlights()->Assign(first->Highlights());
    modified();
}

// ---- undo and redo ---------------------------------------------------------------------------

namespace {

// A page of the same kind as Page, without owner, for a preview designer's snapshot.
TkvlPage *emptyPageLike(const TkvlPage *Page)
{
    // The snapshot is read into a page of the same class as the page it replaces.
    if (rtl_cast<TkvlDMPPage>(Page))
        return new TkvlDMPPage(nullptr);
    return new TkvlReportPage(nullptr);
}

} // namespace

void TkvlEditCommands::undo()
{
    TkvlDesignerCore *core = FForm.Core();
    TkvlUndoBuffer *buffer = core->UndoBuffer();
    TkvlReport *report = core->Report();
    // Without a page the code window is shown, so undo goes to the editor.
    if (!core->Page()) {
        FForm.CodeWindow()->Undo();
        return;
    }
    // Undo needs an UndoCount of at least 2 and does nothing with 0 or 1.
    if (!buffer || !report || buffer->UndoCount() < 2)
        return;
    TkvlPage *page = core->Page();
    // The page index to reload: a preview designer always reloads index 1, any other designer
    // reloads the current page's position in the report.
    const int index = core->IsPreviewDesigner() ? 1 : report->IndexOfObject(page);
    core->Lock();
    // The editor's text is stored in the report first, so the redo snapshot taken next includes
    // the current script edits.
    report->SetScriptText(TStringList(FForm.CodeLines()));
    const QPoint scroll = FForm.ScrollPosition();
    // In a preview designer only the page is swapped: the current page goes to redo and is
    // deleted, and a fresh page of the same kind reads the undo snapshot and is attached to the
    // report. In any other designer the whole report is saved for redo and restored, and the
    // editor gets the restored script.
    if (core->IsPreviewDesigner()) {
        TkvlPage *fresh = emptyPageLike(page);
        buffer->AddRedo(page);
        delete page;
        buffer->GetUndo(fresh);
        fresh->SetParent(report);
    } else {
        buffer->AddRedo(report);
        buffer->GetUndo(report);
        FForm.SetCodeLines(report->ScriptText().toQStringList());
    }
    core->ReloadPages(index);
    // The scroll position taken before the reload is put back, so the view does not jump.
    FForm.SetScrollPosition(scroll);
    if (!core->Modified())
        FForm.SetSaveEnabled(true);
    FForm.UpdateControls();
}

void TkvlEditCommands::redo()
{
    TkvlDesignerCore *core = FForm.Core();
    TkvlUndoBuffer *buffer = core->UndoBuffer();
    TkvlReport *report = core->Report();
    TkvlPage *page = core->Page();
    // Redo needs a page and at least one redo snapshot, and it never acts on the code window.
    if (!buffer || !report || !page || buffer->RedoCount() == 0)
        return;
    const int index = core->IsPreviewDesigner() ? 1 : report->IndexOfObject(page);
    core->Lock();
    const QPoint scroll = FForm.ScrollPosition();
    // The reverse of undo: the redo snapshot is loaded, then that restored state is saved again as
    // an undo step.
    if (core->IsPreviewDesigner()) {
        TkvlPage *fresh = emptyPageLike(page);
        buffer->GetRedo(fresh);
        buffer->AddUndo(fresh);
        delete page;
        fresh->SetParent(report);
    } else {
        // Reloading is set only while the report reads the snapshot.
        report->Reloading = true;
        buffer->GetRedo(report);
        report->Reloading = false;
        buffer->AddUndo(report);
        FForm.SetCodeLines(report->ScriptText().toQStringList());
    }
    core->ReloadPages(index);
    FForm.SetScrollPosition(scroll);
    FForm.UpdateControls();
}

// ---- clipboard -------------------------------------------------------------------------------

void TkvlEditCommands::cut()
{
    TkvlDesignerCore *core = FForm.Core();
    if (!core->Page()) {
        FForm.CodeWindow()->CutToClipboard();
        return;
    }
    // Cut copies the selection first and then deletes it.
    FForm.Clipboard().Copy();
    // Deleting reports the change (one undo step) and the new selection.
    FForm.Workspace().DeleteObjects();
    core->UpdateInspector();
}

void TkvlEditCommands::copy()
{
    if (!FForm.Core()->Page()) {
        FForm.CodeWindow()->CopyToClipboard();
        return;
    }
    FForm.Clipboard().Copy();
    // Paste is checked again at once instead of waiting for the timer.
    UpdatePasteState();
}

void TkvlEditCommands::paste()
{
    TkvlDesignerCore *core = FForm.Core();
    if (!core->Page()) {
        FForm.CodeWindow()->PasteFromClipboard();
        return;
    }
    // After pasting, the workspace is raised, and the inspector and the selection listeners are
    // updated.
    FForm.Clipboard().Paste();
    FForm.WorkspaceControl()->raise();
    core->UpdateInspector();
    core->OnSelectionChanged(TkvlChangeSource::Window);
    const std::vector<TkvlComponent *> &sel = core->Lists().Selected;
    TkvlComponent *first = sel.empty() ? nullptr : sel.front();
    // Nothing was pasted when the selection is empty or is just the page.
    if (!first || first == core->Page())
        return;
    // A pasted dialog control, or a missing SimulateMove callback, records the change directly;
    // otherwise SimulateMove takes over the pasted objects.
    if (rtl_cast<TkvlDialogComponent>(first) || !SimulateMove)
        modified();
    else
        SimulateMove();
}

// ---- selecting -------------------------------------------------------------------------------

void TkvlEditCommands::selectAll()
{
    TkvlDesignerCore *core = FForm.Core();
    TkvlPage *page = core->Page();
    if (!page) {
        FForm.CodeWindow()->SelectAll();
        return;
    }
    // Select all takes the objects of a container: the page, or a band when one band is selected
    // or one object inside a band is selected. For example, a single memo on a band selects all of
    // that band's objects.
    TkvlComponent *container = page;
    const std::vector<TkvlComponent *> &sel = core->Lists().Selected;
    if (sel.size() == 1) {
        if (rtl_cast<TkvlBand>(sel.front()))
            container = sel.front();
        else if (rtl_cast<TkvlBand>(sel.front()->Parent()))
            container = sel.front()->Parent();
    }
    // An empty container leaves the selection as it was.
    if (container->Objects().empty())
        return;
    core->SelectedObjects = container->Objects();
    core->OnSelectionChanged(TkvlChangeSource::Window);
}

void TkvlEditCommands::selectSameType(bool OnPage)
{
    TkvlDesignerCore *core = FForm.Core();
    const std::vector<TkvlComponent *> &sel = core->Lists().Selected;
    // Needs exactly one selected object, and that object must not be the page.
    if (!core->Page() || sel.size() != 1 || sel.front() == core->Page())
        return;
    TkvlComponent *one = sel.front();
    // The search covers the whole page or only the object's parent, and it matches the exact
    // class, not subclasses.
    TkvlComponent *container = OnPage ? core->Page() : one->Parent();
    if (!container)
        return;
    std::vector<TkvlComponent *> same;
    for (TkvlComponent *c : container->GetAllObjects())
        if (c->ClassType() == one->ClassType())
            same.push_back(c);
    core->SelectedObjects = std::move(same);
    core->OnSelectionChanged(TkvlChangeSource::Window);
}

void TkvlEditCommands::drawingOrder(bool ToFront)
{
    TkvlDesignerCore *core = FForm.Core();
    TkvlPage *page = core->Page();
    if (!page)
        return;
    const std::vector<TkvlComponent *> sel = selection(*core);
    for (TkvlComponent *c : sel) {
        TkvlComponent *parent = c->Parent();
        // Only report components that have a parent and lack the no-move restriction are moved.
        // The last index is the front and 0 is the back; for example, with five objects, bringing
        // one to the front moves it to index 4.
        if (!rtl_cast<TkvlReportComponent>(c) || !parent || c->HasRestriction(rfDontMove))
            continue;
        parent->MoveObject(parent->IndexOfObject(c), ToFront ? parent->ObjectCount() - 1 : 0);
    }
    // The workspace draws in the order of its object list.
    core->Lists().Load(page);
    // The core's object list is refreshed from the reloaded lists, and an empty selection falls
    // back to the page.
    core->Objects = core->Lists().Objects;
    core->SelectedObjects = sel.empty() ? std::vector<TkvlComponent *>{page} : sel;
    modified();
}

// ---- alignment palette -----------------------------------------------------------------------

void TkvlEditCommands::align(int Command)
{
    TkvlDesignerCore *core = FForm.Core();
    if (!core->Page())
        return;
    const std::vector<TkvlComponent *> sel = selection(*core);
    const auto c = TkvlCommand(Command);
    // The smallest selection whose change is recorded: 1 for centring on the page, 3 for even
    // spacing, and 2 for every other command. For example, spacing two objects records nothing.
    size_t needed = 2;
    if (c == cmAlignHCenterPage || c == cmAlignVCenterPage) {
        needed = 1;
        // The workspace size in pixels is divided by the zoom to get page units, and a scale that
        // is not positive counts as 1; for example, 800 pixels at scale 2 gives 400.
        const double scale = core->Scale() > 0 ? core->Scale() : 1;
        kvlCenterObjects(sel, c == cmAlignHCenterPage, FForm.WorkspaceControl()->width() / scale,
                         FForm.WorkspaceControl()->height() / scale);
    } else if (c == cmSpaceH || c == cmSpaceV) {
        needed = 3;
        kvlSpaceObjects(sel, c == cmSpaceH);
    } else {
        // cmAlignLeft, and any command not listed below, uses acLefts.
        TkvlAlignCommand a = acLefts;
        switch (c) {
        case cmAlignRight: a = acRights; break;
        case cmAlignHCenter: a = acHorzCenters; break;
        case cmAlignTop: a = acTops; break;
        case cmAlignBottom: a = acBottoms; break;
        case cmAlignVCenter: a = acVertCenters; break;
        case cmSameWidth: a = acSameWidth; break;
        case cmSameHeight: a = acSameHeight; break;
        default: break;
        }
        kvlAlignObjects(sel, a);
    }
    // The align functions are called whatever the selection size, but only a selection of at least
    // the needed count reports the change.
    if (sel.size() >= needed)
        modified();
}
