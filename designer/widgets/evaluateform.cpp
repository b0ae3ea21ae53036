/*
 * Evaluates an expression typed into ExpressionE with kvlCalcWatch against the given script and
 * shows the resulting text in ResultM, each time Enter is pressed. In watch mode the result parts
 * are hidden and OK and Cancel are shown, and the keys are left to QDialog.
 */
#include "designer/widgets/evaluateform.h"

#include "designer/core/debugger.h"
#include "report/core/kvlresourcetext.h"
#include "report/widgets/kvlformutils.h"
#include "script/core/qsscript.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TkvlEvaluateForm::TkvlEvaluateForm(QWidget *Owner, TqsScript *Script, bool IsWatch)
    : QDialog(Owner), FScript(Script), FIsWatch(IsWatch)
{
    setObjectName(QStringLiteral("kvlEvaluateForm"));
    setWindowTitle(kvlResourceText(QStringLiteral("5500")));
    if (layoutDirection() == Qt::RightToLeft)
        setLayoutDirection(Qt::RightToLeft);
    auto *l = new QVBoxLayout(this);
    auto *exprL = new QLabel(kvlResourceText(QStringLiteral("5501")), this);
    ExpressionE = new QLineEdit(this);
    ExpressionE->setObjectName(QStringLiteral("ExpressionE"));
    ExpressionE->installEventFilter(this);
    ResultL = new QLabel(kvlResourceText(QStringLiteral("5502")), this);
    ResultM = new QPlainTextEdit(this);
    ResultM->setObjectName(QStringLiteral("ResultM"));
    ResultM->setReadOnly(true);
    l->addWidget(exprL);
    l->addWidget(ExpressionE);
    l->addWidget(ResultL);
    l->addWidget(ResultM, 1);
    // OkB and CancelB are set by this call and used just below.
    l->addLayout(kvlOkCancelRow(this, kvlResourceText(QStringLiteral("1")), "OkB", kvlResourceText(QStringLiteral("2")),
                                OkB, CancelB));
    OkB->setVisible(IsWatch);
    CancelB->setVisible(IsWatch);
    ResultL->setVisible(!IsWatch);
    ResultM->setVisible(!IsWatch);
    // The watch form is smaller because its result area is hidden.
    kvlFitFixedForm(this, IsWatch ? QSize(281, 80) : QSize(281, 163));
}

void TkvlEvaluateForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Each time it is shown the old expression is selected, ready to be typed over, and the last
    // result is cleared.
    ExpressionE->selectAll();
    ExpressionE->setFocus();
    ResultM->clear();
}

void TkvlEvaluateForm::Evaluate()
{
    // FScript may be null; the second argument tells kvlCalcWatch whether there is one.
    ResultM->setPlainText(kvlCalcWatch(FScript, FScript != nullptr, ExpressionE->text()));
    ExpressionE->selectAll();
}

bool TkvlEvaluateForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // In watch mode the keys fall through to QDialog, where Escape rejects and Enter can press a
    // default button.
    if (Watched == ExpressionE && Event->type() == QEvent::KeyPress && !FIsWatch) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Evaluate();
            // Consumed, so the key is not handled again by the edit or the dialog.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
