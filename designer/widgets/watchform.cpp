/*
 * Shows the debugger's watches as a dockable list with one checkable row per watch, whose text
 * comes from the debugger's WatchLines. Rows match FDebugger.Watches by index. Each button and
 * check box changes Watches and then calls the debugger's UpdateWatches. Add and Edit take the
 * expression from the AskExpression callback. FUpdating mutes the check handler while
 * UpdateWatches() rebuilds the rows.
 */
#include "designer/widgets/watchform.h"

#include "designer/core/debugger.h"
#include "report/core/kvlresourcetext.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QListWidget>
#include <QToolButton>

TkvlWatchForm::TkvlWatchForm(QWidget *Owner, TkvlDebugger &Debugger) : TkvlDockForm(Owner), FDebugger(Debugger)
{
    setObjectName(QStringLiteral("kvlWatchForm"));
    setWindowTitle(kvlResourceText(QStringLiteral("5900")));
    auto *l = new QVBoxLayout(Body());
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *bar = new QHBoxLayout;
    // Each button's hint text also serves as its tooltip.
    const auto button = [this, bar](const char *Name, const char *Hint) {
        auto *b = new QToolButton(Body());
        b->setObjectName(QLatin1String(Name));
        b->setText(kvlResourceText(QLatin1String(Hint)));
        b->setToolTip(b->text());
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    AddB = button("AddB", "5901");
    DeleteB = button("DeleteB", "5902");
    EditB = button("EditB", "5903");
    bar->addStretch(1);
    l->addLayout(bar);
    WatchLB = new QListWidget(Body());
    WatchLB->setObjectName(QStringLiteral("WatchLB"));
    l->addWidget(WatchLB, 1);
    connect(AddB, &QToolButton::clicked, this, [this] { AddBClick(); });
    connect(DeleteB, &QToolButton::clicked, this, [this] { DeleteBClick(); });
    connect(EditB, &QToolButton::clicked, this, [this] { EditBClick(); });
    connect(WatchLB, &QListWidget::itemDoubleClicked, this, [this] { EditBClick(); });
    connect(WatchLB, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        const int row = WatchLB->row(Item);
        // Changes made during a rebuild, and rows with no matching watch, are ignored.
        if (FUpdating || row < 0 || size_t(row) >= FDebugger.Watches.size())
            return;
        const bool on = Item->checkState() == Qt::Checked;
        // itemChanged fires for any change to the row, so the debugger is only told when the check
        // state really differs.
        if (FDebugger.Watches[size_t(row)].Enabled == on)
            return;
        FDebugger.Watches[size_t(row)].Enabled = on;
        FDebugger.UpdateWatches();
    });
    resize(250, 150);
}

void TkvlWatchForm::UpdateWatches()
{
    FUpdating = true;
    // The current row is kept by index; for example, after the last of three rows is deleted, row
    // 2 no longer exists and no row is selected.
    const int current = WatchLB->currentRow();
    const QStringList lines = FDebugger.WatchLines();
    // Repainting is held off while the list is cleared and refilled.
    WatchLB->setUpdatesEnabled(false);
    WatchLB->clear();
    for (int i = 0; i < lines.size(); ++i) {
        auto *item = new QListWidgetItem(lines[i], WatchLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Line i must belong to Watches[i]; the check shows that watch's Enabled flag.
        item->setCheckState(FDebugger.Watches[size_t(i)].Enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (current >= 0 && current < WatchLB->count())
        WatchLB->setCurrentRow(current);
    WatchLB->setUpdatesEnabled(true);
    FUpdating = false;
}

void TkvlWatchForm::AddBClick()
{
    // With no callback, or an empty answer, nothing is added; a new watch starts enabled.
    const QString e = AskExpression ? AskExpression(QString()) : QString();
    if (e.isEmpty())
        return;
    FDebugger.Watches.push_back({e, true});
    FDebugger.UpdateWatches();
}

void TkvlWatchForm::DeleteBClick()
{
    const int row = WatchLB->currentRow();
    if (row < 0 || size_t(row) >= FDebugger.Watches.size())
        return;
    FDebugger.Watches.erase(FDebugger.Watches.begin() + row);
    FDebugger.UpdateWatches();
}

void TkvlWatchForm::EditBClick()
{
    const int row = WatchLB->currentRow();
    if (row < 0 || size_t(row) >= FDebugger.Watches.size() || !AskExpression)
        return;
    const QString e = AskExpression(FDebugger.Watches[size_t(row)].Expression);
    // An empty answer keeps the old expression.
    if (e.isEmpty())
        return;
    FDebugger.Watches[size_t(row)].Expression = e;
    FDebugger.UpdateWatches();
}

// The list lives as long as the designer.
void TkvlWatchForm::closeEvent(QCloseEvent *Event) { Event->ignore(); }
