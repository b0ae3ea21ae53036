/*
 * Edits the highlight conditions of a memo view through a TkvlHighlightEditor (FEditor), which
 * holds the items and the current index. ShowStep loads them from FMemo and FillList rebuilds the
 * list; every button then acts on FEditor's current item and refreshes through FillList or
 * UpdateControls. UpdateControls copies the item's flags into the check boxes, sets which controls
 * are enabled and repaints the sample, which draws from a reference to FEditor. HideStep writes
 * the items back only when the dialog was accepted.
 */
#include "designer/widgets/highlighteditorform.h"

#include "designer/widgets/designerdialogs.h"
#include "designer/widgets/filleditorform.h"
#include "designer/widgets/frameeditorform.h"
#include "platform/gfx/paintercanvas.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

class TkvlHighlightSample : public QWidget {
public:
    // Holds a reference to the form's editor, so it always draws the item that is current now.
    TkvlHighlightSample(QWidget *Parent, const TkvlHighlightEditor &Editor) : QWidget(Parent), FEditor(Editor) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        gfx::PainterCanvas c(&p, 96, 96);
        kvlDrawHighlightSample(&c, rect(), FEditor.CurrentItem());
    }

private:
    const TkvlHighlightEditor &FEditor;
};

} // namespace

TkvlHighlightEditorForm::TkvlHighlightEditorForm(QWidget *Parent, TkvlCustomDesigner *Designer)
    : TkvlHostDialog(Parent), FDesigner(Designer)
{
    setWindowTitle(kvlGet(4600));
    QWidget *c = Content();
    auto *conditionsGB = new QGroupBox(kvlGet(4601), c);
    HighlightsLB = new QListWidget(conditionsGB);
    HighlightsLB->setObjectName(QStringLiteral("HighlightsLB"));
    AddB = new QPushButton(kvlGet(4602), conditionsGB);
    DeleteB = new QPushButton(kvlGet(4603), conditionsGB);
    EditB = new QPushButton(kvlGet(4604), conditionsGB);
    UpB = new QToolButton(conditionsGB);
    UpB->setIcon(kvlGlyphIcon(100));
    // When the resources give no glyph, a plain arrow is shown instead.
    if (UpB->icon().isNull())
        UpB->setArrowType(Qt::UpArrow);
    DownB = new QToolButton(conditionsGB);
    DownB->setIcon(kvlGlyphIcon(101));
    if (DownB->icon().isNull())
        DownB->setArrowType(Qt::DownArrow);
    auto *cg = new QGridLayout(conditionsGB);
    // The list takes rows 0–4; the stretch on row 4 keeps the buttons at the top.
    cg->addWidget(HighlightsLB, 0, 0, 5, 1);
    cg->addWidget(AddB, 0, 1, 1, 2);
    cg->addWidget(DeleteB, 1, 1, 1, 2);
    cg->addWidget(EditB, 2, 1, 1, 2);
    cg->addWidget(UpB, 3, 1);
    cg->addWidget(DownB, 3, 2);
    cg->setRowStretch(4, 1);

    auto *styleGB = new QGroupBox(kvlGet(4605), c);
    FrameCB = new QCheckBox(styleGB);
    FillCB = new QCheckBox(styleGB);
    FontCB = new QCheckBox(styleGB);
    FrameB = new QPushButton(kvlGlyphIcon(36), kvlGet(4606), styleGB);
    FillB = new QPushButton(kvlGlyphIcon(38), kvlGet(4607), styleGB);
    FontB = new QPushButton(kvlGlyphIcon(59), kvlGet(4608), styleGB);
    VisibleCB = new QCheckBox(kvlGet(4609), styleGB);
    PaintBox1 = new TkvlHighlightSample(styleGB, FEditor);
    PaintBox1->setMinimumSize(150, 60);
    auto *sg = new QGridLayout(styleGB);
    sg->addWidget(FrameCB, 0, 0);
    sg->addWidget(FrameB, 0, 1);
    sg->addWidget(FillCB, 1, 0);
    sg->addWidget(FillB, 1, 1);
    sg->addWidget(FontCB, 2, 0);
    sg->addWidget(FontB, 2, 1);
    sg->addWidget(VisibleCB, 3, 0, 1, 2);
    // The sample spans all four rows and takes the spare width.
    sg->addWidget(PaintBox1, 0, 2, 4, 1);
    sg->setColumnStretch(2, 1);

    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(conditionsGB, 1);
    l->addWidget(styleGB);
    AddOkCancel("OKB");
    resize(420, 380);

    connect(HighlightsLB, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Row is -1 when no row is current; FillList blocks this signal while rebuilding.
        FEditor.Current = Row;
        UpdateControls();
    });
    connect(AddB, &QPushButton::clicked, this, [this] {
        const QString cond = FDesigner ? FDesigner->InsertExpression(QStringLiteral("Value = 0")) : QString();
        // Without a designer, or with an empty result, nothing is added.
        if (cond.isEmpty())
            return;
        FEditor.Add(cond);
        FillList();
    });
    connect(DeleteB, &QPushButton::clicked, this, [this] {
        FEditor.Delete();
        FillList();
    });
    connect(EditB, &QPushButton::clicked, this, [this] {
        TkvlHighlight *h = FEditor.CurrentItem();
        if (!h || !FDesigner)
            return;
        const QString cond = FDesigner->InsertExpression(h->Condition);
        if (cond.isEmpty())
            return;
        h->Condition = cond;
        // The order is unchanged, so only the current row's text is replaced instead of refilling
        // the list.
        HighlightsLB->currentItem()->setText(cond);
    });
    connect(UpB, &QToolButton::clicked, this, [this] {
        FEditor.Move(-1);
        FillList();
    });
    connect(DownB, &QToolButton::clicked, this, [this] {
        FEditor.Move(1);
        FillList();
    });
    // Each box is paired with the bool of the current item that it writes, through a member
    // pointer.
    const std::pair<QCheckBox *, bool TkvlHighlight::*> flags[] = {{FrameCB, &TkvlHighlight::ApplyFrame},
                                                                   {FillCB, &TkvlHighlight::ApplyFill},
                                                                   {FontCB, &TkvlHighlight::ApplyFont},
                                                                   {VisibleCB, &TkvlHighlight::Visible}};
    for (auto [cb, flag] : flags)
        connect(cb, &QCheckBox::clicked, this, [this, flag = flag](bool On) {
            if (TkvlHighlight *h = FEditor.CurrentItem())
                h->*flag = On;
            // Turning an apply flag on or off also enables or disables its button.
            UpdateControls();
        });
    connect(FrameB, &QPushButton::clicked, this, [this] {
        if (TkvlHighlight *h = FEditor.CurrentItem())
            kvlEditFrame(nullptr, h->Frame());
        UpdateControls();
    });
    connect(FillB, &QPushButton::clicked, this, [this] {
        TkvlHighlight *h = FEditor.CurrentItem();
        if (!h)
            return;
        // The unique_ptr frees the returned fill when the lambda ends; a null return leaves the
        // item's fill as it was.
        std::unique_ptr<TkvlCustomFill> fill(kvlEditFill(this, h->Fill()));
        if (fill)
            h->SetFill(fill.get());
        UpdateControls();
    });
    connect(FontB, &QPushButton::clicked, this, [this] {
        TkvlHighlight *h = FEditor.CurrentItem();
        if (!h)
            return;
        // The item's font is edited in place.
        kvlChooseFont(*h->Font());
        UpdateControls();
    });
}

void TkvlHighlightEditorForm::ShowStep()
{
    FEditor.Load(FMemo);
    FillList();
}

void TkvlHighlightEditorForm::FillList()
{
    // Signals are blocked so that clear() does not send -1 to the row handler; Current is restored
    // afterwards so the rebuild cannot change it.
    const int current = FEditor.Current;
    HighlightsLB->blockSignals(true);
    HighlightsLB->clear();
    for (int i = 0; i < FEditor.Count(); ++i)
        HighlightsLB->addItem(FEditor.Items().Items(i)->Condition);
    HighlightsLB->setCurrentRow(current);
    HighlightsLB->blockSignals(false);
    FEditor.Current = current;
    UpdateControls();
}

void TkvlHighlightEditorForm::UpdateControls()
{
    const TkvlHighlight *h = FEditor.CurrentItem();
    // Everything but Add is off when no item is current.
    for (QWidget *w : std::initializer_list<QWidget *>{DeleteB, EditB, UpB, DownB, FrameCB, FillCB, FontCB, VisibleCB,
                                                       FrameB, FillB, FontB})
        w->setEnabled(h != nullptr);
    if (h) {
        FrameCB->setChecked(h->ApplyFrame);
        FillCB->setChecked(h->ApplyFill);
        FontCB->setChecked(h->ApplyFont);
        VisibleCB->setChecked(h->Visible);
        // The style buttons narrow this further: each works only while its apply flag is on.
        FrameB->setEnabled(h->ApplyFrame);
        FillB->setEnabled(h->ApplyFill);
        FontB->setEnabled(h->ApplyFont);
        // E.g. with 3 items, item 0 has Up off, and item 2 has Down off.
        UpB->setEnabled(FEditor.Current > 0);
        DownB->setEnabled(FEditor.Current < FEditor.Count() - 1);
    }
    // The sample is repainted for the current item or flags.
    PaintBox1->update();
}

void TkvlHighlightEditorForm::HideStep()
{
    // On Cancel the edits in FEditor are never written to the memo.
    if (ModalResult() == Accepted)
        FEditor.WriteBack();
}

bool kvlEditHighlights(QWidget *Owner, TkvlCustomDesigner *Designer, TkvlCustomMemoView *Memo)
{
    TkvlHighlightEditorForm f(Owner, Designer);
    f.SetMemoView(Memo);
    // Modal; true only when closed with OK.
    return f.exec() == QDialog::Accepted;
}
