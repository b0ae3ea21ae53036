/*
 * A modal dialog for editing a memo object's text, with a text tab, a format tab and a highlight
 * tab. kvlEditMemo creates it, sets MemoView and runs it. Only on acceptance does it write the
 * collected Text back to the memo. The first show calls Prepare, which builds the text editor
 * once, fills it from the memo, and creates the format and highlight forms whose controls are
 * hosted in the second and third tabs. done saves the window position and the word-wrap choice to
 * the report's ini file, converts the editor's document into CRLF text, unhosts and deletes both
 * forms, and clears FPrepared so a later show prepares again.
 */
#include "designer/widgets/hostdialog.h"
#include "designer/widgets/memoeditorform.h"

#include "designer/core/memoeditor.h"
#include "designer/widgets/dockstore.h"
#include "designer/widgets/formateditorform.h"
#include "designer/widgets/highlighteditorform.h"
#include "designer/widgets/sysmemoform.h"
#include "platform/rtl/inifile.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/resources/kvlresources.h"
#include "report/seams/kvldesigner.h"
#include "report/widgets/kvlformutils.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The ini section that every read and write of this dialog's settings uses.
const QString kSection = QLatin1String(kvlMemoEditorSection);

// Yields nullptr when there is no designer or the designer has no report; callers then skip
// restoring and saving settings.
std::unique_ptr<TCustomIniFile> iniOf(TkvlCustomDesigner *Designer)
{
    return Designer && Designer->Report() ? Designer->Report()->GetIniFile() : nullptr;
}

// Makes an auto-raised button on the bar. When the glyph index gives a null icon, the hint text
// becomes the button's label so the button is not left blank.
QToolButton *toolButton(QToolBar *Bar, const char *Name, int Image, int Hint)
{
    auto *b = new QToolButton(Bar);
    b->setObjectName(QLatin1String(Name));
    b->setIcon(kvlGlyphIcon(Image));
    b->setToolTip(kvlGet(Hint));
    if (b->icon().isNull()) {
        b->setText(kvlGet(Hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    Bar->addWidget(b);
    return b;
}

// What ends a line in a document's raw text: paragraph and line separators, frame marks.
bool breaksLine(QChar C)
{
    switch (C.unicode()) {
    case 0xfdd0:
    case 0xfdd1:
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case u'\n':
        return true;
    default:
        return false;
    }
}

// The document's text with "\r\n" ending each line but the last, no-break spaces as spaces
// (as the plain text reads), made from the raw text into one string of the exact size.
QString crLfText(const QTextDocument &Doc)
{
    // Two passes over the raw text, which keeps the document's own separators. The first pass
    // counts breaks so the result is allocated once, since each break grows from one character to
    // two. For example, "ab" U+2029 "c" has size 4 and one break, giving "ab\r\nc" with size 5.
    const QString raw = Doc.toRawText();
    qsizetype breaks = 0;
    for (const QChar c : raw)
        breaks += breaksLine(c);
    // Uninitialized is sound only because the second loop writes exactly raw.size() + breaks
    // characters, matching the count above.
    QString out(raw.size() + breaks, Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : raw) {
        if (breaksLine(c)) {
            *to++ = u'\r';
            *to++ = u'\n';
        } else {
            *to++ = c == QChar::Nbsp ? QChar(u' ') : c;
        }
    }
    return out;
}

} // namespace

// Builds only the tab frames, the toolbar and the button row; the editor and the hosted forms wait
// for Prepare, so that they are made when the dialog is shown.
TkvlMemoEditorForm::TkvlMemoEditorForm(QWidget *Parent, TkvlCustomDesigner *Designer)
    : QDialog(Parent), FDesigner(Designer)
{
    setObjectName(QStringLiteral("MemoEditorForm"));
    setWindowTitle(kvlGet(3900));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(520, 352);
    resize(528, 400);
    PageControl1 = new QTabWidget(this);
    TextTS = new QWidget;
    FormatTS = new QWidget;
    HighlightTS = new QWidget;
    PageControl1->addTab(TextTS, kvlGet(3905));
    PageControl1->addTab(FormatTS, kvlGet(3906));
    PageControl1->addTab(HighlightTS, kvlGet(3907));
    auto *bar = new QToolBar(TextTS);
    bar->setIconSize(QSize(16, 16));
    ExprB = toolButton(bar, "ExprB", 70, 3901);
    AggregateB = toolButton(bar, "AggregateB", 85, 3902);
    WordWrapB = toolButton(bar, "WordWrapB", 25, 3904);
    WordWrapB->setCheckable(true);
    auto *tl = new QVBoxLayout(TextTS);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    tl->addWidget(bar);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1, 1);
    QPushButton *ok = nullptr, *cancel = nullptr;
    l->addLayout(kvlOkCancelRow(this, kvlGet(1), "OkB", kvlGet(2), ok, cancel));

    // An empty expression from the designer means nothing was chosen. The result is wrapped in the
    // memo's delimiters, or in "[,]" when no memo view is set.
    connect(ExprB, &QToolButton::clicked, this, [this] {
        if (!FDesigner || !Memo)
            return;
        const QString e = FDesigner->InsertExpression(QString());
        if (e.isEmpty())
            return;
        Memo->insertPlainText(kvlBracketExpression(e, MemoView ? MemoView->ExpressionDelimiters() : QStringLiteral("[,]")));
    });
    connect(AggregateB, &QToolButton::clicked, this, [this] {
        // The aggregate dialog is parented to the designer's main form when there is a designer,
        // otherwise to this dialog.
        const QString a = kvlInsertAggregate(FDesigner ? FDesigner->ParentForm : this, FDesigner);
        if (!a.isEmpty() && Memo)
            Memo->insertPlainText(a);
    });
    connect(WordWrapB, &QToolButton::toggled, this, [this] { ApplyWordWrap(); });
    // Entering the format tab (index 1) passes the current, possibly edited text to the format
    // form and refills it, so it reflects edits made in the text tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Page) {
        if (Page == 1 && FFormat && Memo) {
            FFormat->SetMemoText(Memo->toPlainText());
            FFormat->Refill();
        }
    });
}

TkvlMemoEditorForm::~TkvlMemoEditorForm() = default;

void TkvlMemoEditorForm::setVisible(bool Visible)
{
    // The text goes in before the window is shown: a shown editor lays it out at once.
    if (Visible && !isVisible() && !FPrepared)
        Prepare();
    QDialog::setVisible(Visible);
}

void TkvlMemoEditorForm::Prepare()
{
    // The editor is created once per dialog and kept across later prepares. The event filter
    // routes its Ctrl+Enter, Esc and Ctrl+A to eventFilter.
    if (!Memo) {
        Memo = new QPlainTextEdit(TextTS);
        Memo->setObjectName(QStringLiteral("Memo"));
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo->installEventFilter(this);
        TextTS->layout()->addWidget(Memo);
        setTabOrder(PageControl1, Memo);
    }
    QString text = MemoView ? MemoView->Text() : QString();
    // The object's text ends every line with a break; the editor shows no empty last line.
    // The control takes "\r\n" as one line break. Cut before the text is shared, so that
    // the cut needs no copy.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    QWidget *owner = FDesigner && FDesigner->ParentForm ? FDesigner->ParentForm : this;
    // New format and highlight forms are made on each Prepare; done deletes them, so every Prepare
    // must be paired with a done.
    FFormat = new TkvlFormatEditorForm(owner);
    FFormat->SetMemo(MemoView, text);
    FFormat->HostControls(FormatTS);
    FHighlight = new TkvlHighlightEditorForm(owner, FDesigner);
    FHighlight->SetMemoView(MemoView);
    FHighlight->HostControls(HighlightTS);
    if (FDesigner && FDesigner->ParentForm)
        setWindowIcon(FDesigner->ParentForm->windowIcon());

    // Without an ini file the word-wrap button stays unchecked, so the editor starts unwrapped.
    auto ini = iniOf(FDesigner);
    if (ini) {
        ini->WriteBool(kSection, QStringLiteral("Visible"), true);
        WordWrapB->setChecked(ini->ReadBool(kSection, QStringLiteral("WordWrap"), false));
    }
    ApplyWordWrap();

    // Either the memo object's own font, forced to black, or the designer's memo font, which falls
    // back to size 10 when no positive size is set. With no designer the editor keeps its default
    // font.
    if (FDesigner && FDesigner->UseObjectFont && MemoView) {
        TFont f;
        f.Assign(MemoView->Font());
        f.SetColor(clBlack);
        Memo->setFont(kvlQFont(f));
    } else if (FDesigner) {
        Memo->setFont(QFont(FDesigner->MemoFontName, FDesigner->MemoFontSize > 0 ? FDesigner->MemoFontSize : 10));
    }
    // Text is forced black whatever the palette, matching the black object font set above.
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Text, Qt::black);
    Memo->setPalette(pal);

    Memo->setPlainText(text);
    // Last: restoring the position shows the window (its "Visible" was written true above).
    FPrepared = true;
    if (ini)
        kvlRestoreFormPosition(*ini, this);
}

// Relies on Prepare, called from setVisible, having created Memo. The cursor starts at the top of
// the text.
void TkvlMemoEditorForm::showEvent(QShowEvent *Event)
{
    Memo->setFocus();
    Memo->moveCursor(QTextCursor::Start);
    Memo->ensureCursorVisible();
    QDialog::showEvent(Event);
}

// Wrapping to the widget's width hides the horizontal scroll bar; unwrapped text keeps it always
// shown.
void TkvlMemoEditorForm::ApplyWordWrap()
{
    if (!Memo)
        return;
    const bool wrap = WordWrapB->isChecked();
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

// The keypad modifier is dropped so that Ctrl with the keypad Enter counts like Ctrl+Return and
// accepts. Esc rejects whatever modifiers are held. Every other key goes on to the editor.
bool TkvlMemoEditorForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Memo && Event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(Event);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
            accept();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (k->key() == Qt::Key_A && mods == Qt::ControlModifier) {
            Memo->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// The help key is handled first; any key kvlHelpKey does not take gets the dialog's default
// handling.
void TkvlMemoEditorForm::keyPressEvent(QKeyEvent *Event)
{
    if (!kvlHelpKey(this, Event))
        QDialog::keyPressEvent(Event);
}

// Runs on both accept and reject. The position and word-wrap setting are written and flushed, and
// Text is captured from the editor before the hosted forms are unhosted with the same result and
// deleted.
void TkvlMemoEditorForm::done(int Result)
{
    if (auto ini = iniOf(FDesigner)) {
        kvlSaveFormPosition(*ini, this);
        ini->WriteBool(kSection, QStringLiteral("WordWrap"), WordWrapB->isChecked());
        ini->UpdateFile();
    }
    if (Memo)
        Text = crLfText(*Memo->document());
    if (FFormat) {
        FFormat->UnhostControls(Result);
        delete FFormat;
        FFormat = nullptr;
    }
    if (FHighlight) {
        FHighlight->UnhostControls(Result);
        delete FHighlight;
        FHighlight = nullptr;
    }
    FPrepared = false;
    QDialog::done(Result);
}

// Returns false on cancel, leaving the memo untouched. On acceptance Memo is dereferenced, so it
// must not be null.
bool kvlEditMemo(QWidget *Owner, TkvlCustomDesigner *Designer, TkvlCustomMemoView *Memo)
{
    TkvlMemoEditorForm f(Owner, Designer);
    f.MemoView = Memo;
    if (f.exec() != QDialog::Accepted)
        return false;
    Memo->SetText(f.Text);
    return true;
}
