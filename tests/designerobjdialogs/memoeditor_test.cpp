// The text-object editor: expressions inserted in the memo's delimiters, the hosted format and
// highlight pages written only on OK, the font, the keys and the word wrap kept between openings.
#include "designer/core/memoeditor.h"
#include "designer/widgets/formateditorform.h"
#include "designer/widgets/highlighteditorform.h"
#include "designer/widgets/memoeditorform.h"
#include "designer/widgets/sysmemoform.h"
#include "tests/designerobjdialogs/objfixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace objtest;

namespace {

// Each case pairs an expression with a delimiter setting. The text before the comma opens the
// expression and the text after it closes it, so "<A> + <B>" with "[,]" becomes "[<A> + <B>]".
// Multi-character delimiters such as "<<,>>" work the same way.
TEST(MemoEditorRules, ExpressionsAreEnclosedInTheDelimiters)
{
    const struct {
        const char *expr, *delimiters, *expected;
    } cases[] = {
        {"<EVENTS.\"TITOLO\">", "[,]", "[EVENTS.\"TITOLO\"]"},
        {"<A> + <B>", "[,]", "[<A> + <B>]"},
        {"<Page#>", "<<,>>", "<<Page#>>"},
        {"1 + 2", "[", "1 + 2["},  // no comma: the whole text closes
        {"<", "[,]", "[<]"},
    };
    // Streaming c.expr into the check names the failing case in the test output.
    for (const auto &c : cases)
        EXPECT_EQ(kvlBracketExpression(QString::fromUtf8(c.expr), QString::fromUtf8(c.delimiters)), QString::fromUtf8(c.expected))
            << c.expr;
}

// run queues Steps for the next modal dialog and then opens the memo editor on the fixture's memo.
// It returns kvlEditMemo's result: true after OK, false after Cancel.
struct MemoEditor : Fixture {
    bool run(std::function<void(TkvlMemoEditorForm *)> Steps, bool Ok = true)
    {
        // The handler is registered before kvlEditMemo is called, because the steps have to run
        // while that call is still in progress with the dialog open.
        whenModal([Steps, Ok](QDialog *d) {
            auto *f = static_cast<TkvlMemoEditorForm *>(d);
            Steps(f);
            // Some steps close the dialog themselves, for example with Ctrl+Enter or Escape. Only
            // a dialog that is still visible gets the OK or Cancel click chosen by Ok.
            if (f->isVisible())
                click(child<QWidget>(f, Ok ? "OkB" : "CancelB"));
        });
        return kvlEditMemo(nullptr, designer.get(), memo);
    }
    // The page is shown by clicking the centre of its tab, as a user would, so the tab bar's own
    // switching code runs.
    static void showPage(TkvlMemoEditorForm *f, int Index)
    {
        QTabBar *bar = f->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
    }
};

TEST_F(MemoEditor, InsertsPickedExpressionsAtTheCaretAndNothingOnCancel)
{
    memo->SetText(QStringLiteral("Titolo: "));
    // The designer answers the two expression picks in order: first an expression, then an empty
    // string, which stands for a cancelled pick.
    designer->answers = {QStringLiteral("<EVENTS.\"TITOLO\">"), QString()};
    ASSERT_TRUE(run([](TkvlMemoEditorForm *f) {
        // End puts the caret after "Titolo: ", so the picked expression is inserted there.
        QTest::keyClick(f->Memo, Qt::Key_End);
        click(f->ExprB);
        click(f->ExprB);  // cancelled
    }));
    // The text comes back line by line, which adds the trailing "\r\n" even though the original
    // text had none.
    EXPECT_EQ(memo->Text(), QStringLiteral("Titolo: [EVENTS.\"TITOLO\"]\r\n"));
    // Each ExprB press asks the designer once, and both requests are recorded with an empty
    // string.
    EXPECT_EQ(designer->asked, (QStringList{QString(), QString()}));
}

TEST_F(MemoEditor, AggregateReplacesTheSelection)
{
    memo->SetText(QStringLiteral("Totale: X"));
    ASSERT_TRUE(run([](TkvlMemoEditorForm *f) {
        QTest::keyClick(f->Memo, Qt::Key_End);
        // Shift+Left selects the final "X", which the aggregate expression then replaces.
        QTest::keyClick(f->Memo, Qt::Key_Left, Qt::ShiftModifier);
        // This nested handler serves the aggregate dialog that AggregateB opens. It must be queued
        // before the click that opens that dialog.
        whenModal([](QDialog *d) {
            auto *s = static_cast<TkvlSysMemoEditorForm *>(d);
            s->FunctionCB->setFocus();
            QTest::keyClicks(s->FunctionCB, QStringLiteral("COUNT"));
            s->DataBandCB->setFocus();
            QTest::keyClicks(s->DataBandCB, QStringLiteral("MasterData1"));
            click(child<QWidget>(s, "OKB"));
        });
        click(f->AggregateB);
    }));
    // The aggregate is written as FUNCTION(band) and wrapped in the memo's "[" and "]" delimiters.
    EXPECT_EQ(memo->Text(), QStringLiteral("Totale: [COUNT(MasterData1)]\r\n"));
}

TEST_F(MemoEditor, CtrlEnterKeepsTheTypedTextAndEscapeDropsIt)
{
    memo->SetText(QStringLiteral("one\r\ntwo"));
    whenModal([](QDialog *d) {
        auto *f = static_cast<TkvlMemoEditorForm *>(d);
        // Ctrl+A selects the whole text, so the typed lines replace both original lines.
        QTest::keyClick(f->Memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->Memo, QStringLiteral("new"));
        QTest::keyClick(f->Memo, Qt::Key_Return);
        QTest::keyClicks(f->Memo, QStringLiteral("lines"));
        // Ctrl+Return closes the dialog and keeps the text. That is why kvlEditMemo is called
        // directly here instead of through run.
        QTest::keyClick(f->Memo, Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(kvlEditMemo(nullptr, designer.get(), memo));
    EXPECT_EQ(memo->Text(), QStringLiteral("new\r\nlines\r\n"));
    whenModal([](QDialog *d) {
        auto *f = static_cast<TkvlMemoEditorForm *>(d);
        QTest::keyClicks(f->Memo, QStringLiteral("more"));
        // Escape cancels: the call returns false and the text from the previous accepted edit
        // stays.
        QTest::keyClick(f->Memo, Qt::Key_Escape);
    });
    EXPECT_FALSE(kvlEditMemo(nullptr, designer.get(), memo));
    EXPECT_EQ(memo->Text(), QStringLiteral("new\r\nlines\r\n"));
}

// Empty lines stay, a line break typed with Shift+Enter becomes a line of its own and a
// no-break space reads as a space.
TEST_F(MemoEditor, TextComesBackLineForLine)
{
    memo->SetText(QStringLiteral("uno\r\n\r\ndue\u00a0tre\r\n"));
    whenModal([](QDialog *d) {
        auto *f = static_cast<TkvlMemoEditorForm *>(d);
        QTest::keyClick(f->Memo, Qt::Key_End, Qt::ControlModifier);
        // Shift+Return inserts a soft line break, which comes back as a separate "x" line.
        QTest::keyClick(f->Memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(f->Memo, QStringLiteral("x"));
        QTest::keyClick(f->Memo, Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(kvlEditMemo(nullptr, designer.get(), memo));
    EXPECT_EQ(memo->Text(), QStringLiteral("uno\r\n\r\ndue tre\r\nx\r\n"));
}

TEST_F(MemoEditor, FormatsAndHighlightsFollowTheModalResult)
{
    memo->SetText(QStringLiteral("[A]"));
    memo->DisplayFormat();  // the one format and the one highlight every memo keeps
    memo->Highlight();
    // The cancelled pass runs first, so it is checked against the untouched memo. The accepted
    // pass then repeats the same steps.
    for (bool ok : {false, true}) {
        // The answer is set again on each pass so that Highlight's AddB gets the same condition
        // both times.
        designer->answers = {QStringLiteral("<A> > 1")};
        const bool accepted = run(
            [](TkvlMemoEditorForm *f) {
                // An expression typed meanwhile appears on the Format page.
                QTest::keyClick(f->Memo, Qt::Key_End);
                QTest::keyClicks(f->Memo, QStringLiteral(" [B]"));
                showPage(f, 1);
                ASSERT_TRUE(f->FormatTS->isAncestorOf(f->Format()->ComboBox1));
                // Two expressions are offered: [A] from the stored text and [B] typed just before.
                ASSERT_EQ(f->Format()->ComboBox1->count(), 2);
                QListWidget *cat = f->Format()->CategoryLB;
                // The category list is indexed by the format kind, so row fkDateTime is the
                // date-time category. The click lands on the centre of that item inside the
                // viewport.
                QTest::mouseClick(cat->viewport(), Qt::LeftButton, {}, cat->visualItemRect(cat->item(fkDateTime)).center());
                showPage(f, 2);
                ASSERT_TRUE(f->HighlightTS->isAncestorOf(f->Highlight()->AddB));
                click(f->Highlight()->AddB);
            },
            ok);
        EXPECT_EQ(accepted, ok);
        if (!ok) {
            // After Cancel, the single default format and highlight are unchanged, and so is the
            // text.
            ASSERT_EQ(memo->Formats()->Count(), 1);
            EXPECT_EQ(memo->Formats()->Items(0)->Kind, fkText);
            ASSERT_EQ(memo->Highlights()->Count(), 1);
            EXPECT_EQ(memo->Highlights()->Items(0)->Condition, QString());
            EXPECT_EQ(memo->Text(), QStringLiteral("[A]\r\n"));
        }
    }
    // After OK, the first format has the picked date-time kind, and the highlight holds the
    // condition the designer answered.
    ASSERT_EQ(memo->Formats()->Count(), 2);
    EXPECT_EQ(memo->Formats()->Items(0)->Kind, fkDateTime);
    ASSERT_EQ(memo->Highlights()->Count(), 1);
    EXPECT_EQ(memo->Highlights()->Items(0)->Condition, QStringLiteral("<A> > 1"));
    EXPECT_EQ(memo->Text(), QStringLiteral("[A] [B]\r\n"));
}

TEST_F(MemoEditor, AWhiteObjectFontIsShownBlack)
{
    memo->Font()->SetColor(clWhite);
    memo->Font()->SetName(QStringLiteral("Courier New"));
    designer->UseObjectFont = true;
    ASSERT_TRUE(run([](TkvlMemoEditorForm *f) {
        // The editor shows a white object font in black but keeps the family from the object font,
        // because UseObjectFont is set.
        EXPECT_EQ(f->Memo->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(f->Memo->font().family(), QStringLiteral("Courier New"));
    }));
    // Only the editor's display changes: the memo's own colour is still white after OK.
    EXPECT_EQ(memo->Font()->Color(), clWhite);
}

TEST_F(MemoEditor, WordWrapIsKeptAcrossOpeningsWithTheWholeText)
{
    // A 400-character word followed by " end" is long enough to need wrapping. Wrapping must not
    // add line breaks to the saved text.
    const QString longLine = QString(400, u'w') + QStringLiteral(" end");
    memo->SetText(longLine);
    ASSERT_TRUE(run([](TkvlMemoEditorForm *f) {
        EXPECT_FALSE(f->WordWrapB->isChecked());
        click(f->WordWrapB);
        EXPECT_EQ(f->Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }));
    EXPECT_EQ(memo->Text(), longLine + QStringLiteral("\r\n"));
    ASSERT_TRUE(run([](TkvlMemoEditorForm *f) {
        // The wrap state set in the first opening is still on in the second opening. The click
        // here turns it off again.
        EXPECT_TRUE(f->WordWrapB->isChecked());
        EXPECT_EQ(f->Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        click(f->WordWrapB);
    }));
    EXPECT_EQ(memo->Text(), longLine + QStringLiteral("\r\n"));
}

} // namespace
