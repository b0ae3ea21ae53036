#pragma once
// The evaluate window: an expression evaluated in the running script (Enter shows the value),
// or, in watch mode, only the expression of a watch with OK and Cancel.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TqsScript;

class TkvlEvaluateForm : public QDialog {
    Q_OBJECT
public:
    TkvlEvaluateForm(QWidget *Owner, TqsScript *Script, bool IsWatch);

    QLineEdit *ExpressionE = nullptr;
    QPlainTextEdit *ResultM = nullptr;
    QLabel *ResultL = nullptr;
    QPushButton *OkB = nullptr, *CancelB = nullptr;

    // Evaluates the expression into the result memo.
    void Evaluate();

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TqsScript *FScript;
    bool FIsWatch;
};
