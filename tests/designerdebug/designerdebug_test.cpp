// The debugger in the designer window, driven with keys: a breakpoint stops the run with the
// preview open, the watch list shows live values, Stop ends the run, and the language list
// asks before it throws the script away.
#include "app/libinit.h"
#include "designer/core/codeeditor/codebuffer.h"
#include "designer/core/debugger.h"
#include "designer/widgets/designerdebug.h"
#include "designer/widgets/designerform.h"
#include "designer/widgets/evaluateform.h"
#include "designer/widgets/syntaxmemo.h"
#include "designer/widgets/watchform.h"
#include "platform/ui/fakes.h"
#include "report/core/kvlobjects.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/document/kvlreport.h"
#include "tests/designerwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

QDialog *shownPreview()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && w->inherits("TkvlPreviewForm"))
            return d;
    return nullptr;
}

// Runs Then once When holds, from the event loop (inside whatever loop runs then); a
// condition that never comes fails the test instead of hanging it.
void once(std::function<bool()> When, std::function<void()> Then, int Attempts = 1000)
{
    QTimer::singleShot(10, qApp, [When, Then, Attempts] {
        if (When())
            return Then();
        if (Attempts > 0)
            return once(When, Then, Attempts - 1);
        ADD_FAILURE() << "waited in vain";
        // Let every loop go so that the test ends.
        if (QDialog *p = shownPreview())
            p->reject();
    });
}

const QStringList kScript = {
    "var i: Integer;", "begin", "  Memo1.Text := 'cambiato';", "  i := 1;", "  i := i + 1;", "end.",
};

class DebugWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        lirracal::InitializeLibraries();
        report.IniFile = dir.filePath(QStringLiteral("designer.ini"));
        auto *page = new TkvlReportPage(&report);
        page->SetDefaults();
        page->SetName(QStringLiteral("Page1"));
        auto *memo = new TkvlMemoView(page);
        memo->SetName(QStringLiteral("Memo1"));
        memo->SetText(QStringLiteral("prima"));
        report.ScriptLanguage = QStringLiteral("DozovoZozedi");
        report.ScriptText().Assign(TStringList(kScript));
        // As the calendar's reports: prepared before their preview shows.
        report.OldStyleProgress = true;
    }
    QString memoText() const
    {
        auto *m = rtl_cast<TkvlMemoView>(report.FindObject(QStringLiteral("Memo1")));
        return m ? m->Text().trimmed() : QStringLiteral("(gone)");
    }
    ui::FakeServices fakes;
    QTemporaryDir dir;
    TkvlReport report{nullptr};
};

} // namespace

TEST_F(DebugWindow, ABreakpointStopsTheRunWithThePreviewOpenAndStopEndsIt)
{
    bool stopped = false, ended = false;
    QStringList watchLines;
    int activeLine = -1;
    QString memoWhileStopped;
    once([] { return shownDesigner() != nullptr; }, [&] {
        TkvlDesignerForm *f = shownDesigner();
        TkvlDesignerDebug *dbg = kvlDesignerDebug(*f);
        ASSERT_TRUE(dbg);
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(0).center());
        TkvlSyntaxMemo *code = f->CodeWindow();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        code->setFocus();
        // The caret to line 4 ("i := 1;"), F5 sets the breakpoint there.
        QTest::keyClick(code, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(code, Qt::Key_Down);
        QTest::keyClick(code, Qt::Key_F5);
        EXPECT_TRUE(code->IsBreakPoint(4));
        dbg->Debugger().Watches.push_back({QStringLiteral("i"), true});
        dbg->Debugger().Watches.push_back({QStringLiteral("Memo1.Text"), false});

        // At the stop (inside the nested loop): the line, the watches; then Ctrl+F2.
        once([dbg] { return dbg->Debugger().Stopped(); }, [&, f, dbg, code] {
            stopped = true;
            activeLine = code->ActiveLine();
            memoWhileStopped = memoText();
            // The tabs stay while the run holds the report.
            QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(2).center());
            EXPECT_EQ(f->Tabs()->currentIndex(), 0);
            EXPECT_TRUE(code->isVisible());
            EXPECT_TRUE(shownPreview() != nullptr) << "the preview is open while the script waits";
            // A watch added during the stop is evaluated at once: its window answers from a
            // queued check.
            once([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->inherits("TkvlEvaluateForm"); },
                 [] {
                     auto *form = qobject_cast<TkvlEvaluateForm *>(QApplication::activeModalWidget());
                     QTest::keyClicks(form->ExpressionE, QStringLiteral("i + 41"));
                     QTest::keyClick(form->ExpressionE, Qt::Key_Return);
                 });
            QTest::mouseClick(dbg->WatchForm()->AddB, Qt::LeftButton);
            QListWidget *lb = dbg->WatchForm()->WatchLB;
            for (int i = 0; i < lb->count(); ++i)
                watchLines << lb->item(i)->text();
            // The designer takes the keys while the script waits (the user comes back to it
            // from the closed evaluate window).
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f, 2000));
            QTest::keyClick(code, Qt::Key_F2, Qt::ControlModifier);
            if (dbg->Debugger().Stopped()) {
                ADD_FAILURE() << "Ctrl+F2 did not reach the designer";
                dbg->Debugger().Stop();
            }
            // The run ends; the preview window closes by the user's hand.
            once([] { return shownPreview() != nullptr; }, [] { shownPreview()->reject(); });
        });
        QTest::keyClick(code, Qt::Key_F9);
        ended = !dbg->Debugger().Running();
        EXPECT_EQ(code->ActiveLine(), -1);
        EXPECT_TRUE(code->Lines() == kScript);
        f->close();
    });
    report.DesignReport();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(ended);
    EXPECT_EQ(activeLine, 4);
    EXPECT_EQ(memoWhileStopped, QStringLiteral("cambiato"));
    EXPECT_EQ(watchLines, (QStringList{"i: 0", "Memo1.Text: disabled", "i + 41: 41"}));
    EXPECT_EQ(memoText(), QStringLiteral("prima"));
    EXPECT_TRUE(report.OldStyleProgress) << "the host's way comes back after the run";
}

TEST_F(DebugWindow, ChangingTheLanguageAnsweredNoKeepsScriptAndLanguage)
{
    fakes.messages.answers = {ui::mbNo};
    QString language;
    QStringList lines;
    once([] { return shownDesigner() != nullptr; }, [&] {
        TkvlDesignerForm *f = shownDesigner();
        QTest::mouseClick(f->Tabs(), Qt::LeftButton, {}, f->Tabs()->tabRect(0).center());
        QComboBox *lang = f->LanguageList();
        lang->setFocus();
        QTest::keyClick(lang, Qt::Key_Down);
        language = lang->currentText();
        lines = f->CodeWindow()->Lines();
        f->close();
    });
    report.DesignReport();
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    EXPECT_EQ(fakes.messages.shown[0].text, QStringLiteral("Questo cancellerà tutto il codice. Sei sicuro di continuare ?"));
    EXPECT_EQ(language, QStringLiteral("DozovoZozedi"));
    EXPECT_EQ(lines, kScript);
    EXPECT_EQ(report.ScriptLanguage, QStringLiteral("DozovoZozedi"));
}
