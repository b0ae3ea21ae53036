// The script editor's text: key sequences against the text, caret and marks they leave.
#include "designer/core/codeeditor/codebuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

namespace {

// One step of a sequence: a key with modifiers, typed text, or a caret placement.
struct Step {
    // Only one of pos, text and key takes effect per step: run checks pos first, then text, and
    // falls back to key only when both are empty.
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;
    // A null point (0, 0) means no caret placement; columns and lines are 1-based, so every real
    // position is non-null.
    QPoint pos;
};
// Builds a key step; its text and position stay empty, so run sends it through KeyDown.
Step K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {key, mods, {}, {}}; }
Step Ctrl(int key) { return K(key, Qt::ControlModifier); }
// Typed text goes through KeyPress with no modifiers; an empty string here would fall through to
// KeyDown with key 0.
Step T(const QString &text) { return {0, Qt::NoModifier, text, {}}; }
Step At(int x, int y) { return {0, Qt::NoModifier, {}, QPoint(x, y)}; }

void run(TkvlCodeBuffer &b, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        // A position wins over text and key, so a step is either a caret placement, typed text or
        // a key, never two of them.
        if (!s.pos.isNull())
            b.MouseTo(s.pos.x(), s.pos.y(), false);
        else if (!s.text.isEmpty())
            b.KeyPress(s.text, s.mods);
        else
            b.KeyDown(s.key, s.mods);
    }
}

QStringList numbered(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l;
}

// setup runs after SetLines and SetWindowSize, so marks refer to the case's lines; check runs
// after all steps; an empty expected list skips the text comparison.
struct Case {
    const char *name;
    QStringList lines;
    std::function<void(TkvlCodeBuffer &)> setup;
    std::vector<Step> steps;
    QStringList expected;
    // Expected caret as (column, line), both 1-based.
    QPoint caret;
    std::function<void(const TkvlCodeBuffer &)> check;
};

} // namespace

TEST(CodeBuffer, KeySequences)
{
    // Eight blanks then b, deeper than the line above, for the Backspace unindent case.
    const QString indented8 = QStringLiteral("        b");
    // Each x followed by Home is its own undo step, since moving the caret ends a typed run; 40
    // rounds make 40 steps, and 40 Ctrl+Z leave 8 x's, so only the latest 32 steps can be undone.
    std::vector<Step> forty;
    for (int i = 0; i < 40; ++i) {
        forty.push_back(T(QStringLiteral("x")));
        forty.push_back(K(Qt::Key_Home));
    }
    for (int i = 0; i < 40; ++i)
        forty.push_back(Ctrl(Qt::Key_Z));

    const std::vector<Case> cases = {
        {"typed run is one undo step", {""}, {}, {T("a"), T("b"), T("c"), Ctrl(Qt::Key_Z)}, {""}, {1, 1}, {}},
        {"typing, moving, typing: two steps", {""}, {},
         {T("a"), T("b"), K(Qt::Key_Left), T("X"), Ctrl(Qt::Key_Z)}, {"ab"}, {2, 1}, {}},
        {"40 steps leave 32", {""}, {}, forty, {"xxxxxxxx"}, {1, 1}, {}},
        {"typing beyond the text pads with blanks", {"abcde"}, {}, {At(20, 1), T("X")},
         {"abcde" + QString(14, ' ') + "X"}, {21, 1}, {}},
        {"Enter keeps the indentation", {"    foo"}, {}, {K(Qt::Key_End), K(Qt::Key_Return)}, {"    foo", "    "},
         {5, 2}, {}},
        {"Enter undone restores the one line", {"    foo"}, {},
         {K(Qt::Key_End), K(Qt::Key_Return), Ctrl(Qt::Key_Z)}, {"    foo"}, {8, 1}, {}},
        {"Enter in mid-line splits it", {"  ab cd"}, {}, {At(6, 1), K(Qt::Key_Return)}, {"  ab ", "  cd"}, {3, 2}, {}},
        {"Enter with a modifier does nothing", {"ab"}, {}, {K(Qt::Key_Return, Qt::ShiftModifier)}, {"ab"}, {1, 1}, {}},
        {"Enter moves the marks below, not the line's own", numbered(7),
         [](TkvlCodeBuffer &b) {
             b.AddBreakPoint(5, QString());
             b.AddBookmark(5, 1); // line 6
         },
         {At(1, 5), K(Qt::Key_End), K(Qt::Key_Return)}, {}, {1, 6},
         [](const TkvlCodeBuffer &b) {
             EXPECT_TRUE(b.IsBreakPoint(5));
             EXPECT_FALSE(b.IsBreakPoint(6));
             // Bookmark 1 moves from index 5 to 6, because the new line is inserted above it.
             EXPECT_EQ(b.Bookmark(1), 6); // line 7
         }},
        {"Backspace unindents to the line above", {"    a", indented8}, {}, {At(9, 2), K(Qt::Key_Backspace)},
         {"    a", "    b"}, {5, 2}, {}},
        {"Backspace at column 1 joins the lines", {"ab  ", "cd"}, {}, {At(1, 2), K(Qt::Key_Backspace)}, {"abcd"},
         {3, 1}, {}},
        {"Backspace deletes the character left", {"abc"}, {}, {At(3, 1), K(Qt::Key_Backspace)}, {"ac"}, {2, 1}, {}},
        {"Tab goes to the next stop", {"ab"}, {}, {K(Qt::Key_Tab)}, {QString(7, ' ') + "ab"}, {8, 1}, {}},
        {"Ctrl+Backspace deletes the word", {"one two"}, {}, {At(6, 1), K(Qt::Key_Backspace, Qt::ControlModifier)},
         {"one "}, {5, 1}, {}},
        {"Ctrl+Del outside a word deletes left", {"ab+cd"}, {}, {At(3, 1), K(Qt::Key_Delete, Qt::ControlModifier)},
         {"a+cd"}, {2, 1}, {}},
        {"Del at the line's end joins the next, padded", {"ab", "cd"}, {}, {At(5, 1), K(Qt::Key_Delete)},
         {"ab  cd"}, {5, 1}, {}},
        {"Del at the end of the last line", {"ab"}, {}, {K(Qt::Key_End), K(Qt::Key_Delete)}, {"ab"}, {3, 1}, {}},
        {"Ctrl+Y deletes the caret line", {"a", "b", "c"}, {}, {At(1, 2), Ctrl(Qt::Key_Y)}, {"a", "c"}, {1, 2}, {}},
        {"Ctrl+Y on the last line clears it", {"a", "bcd"}, {}, {At(3, 2), Ctrl(Qt::Key_Y)}, {"a", ""}, {1, 2}, {}},
        {"Ctrl+Shift+3 removes bookmark 3 of the line", {"a", "b"},
         [](TkvlCodeBuffer &b) { b.AddBookmark(0, 3); },
         {K(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier)}, {"a", "b"}, {1, 1},
         [](const TkvlCodeBuffer &b) { EXPECT_EQ(b.Bookmark(3), -1); }},
        {"Ctrl+Shift+3 on a line with bookmark 5 does nothing", {"a", "b"},
         [](TkvlCodeBuffer &b) { b.AddBookmark(0, 5); },
         {K(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier)}, {"a", "b"}, {1, 1},
         [](const TkvlCodeBuffer &b) {
             // A line holding bookmark 5 is left alone by Ctrl+Shift+3: slot 3 stays unset, which
             // Bookmark reports as -1.
             EXPECT_EQ(b.Bookmark(3), -1);
             EXPECT_EQ(b.Bookmark(5), 0);
         }},
        {"Ctrl+Shift+3 sets, Ctrl+3 goes there", {"a", "b", "c"}, {},
         {At(2, 3), K(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier), At(1, 1), Ctrl(Qt::Key_3)},
         {"a", "b", "c"}, {1, 3}, [](const TkvlCodeBuffer &b) { EXPECT_EQ(b.Bookmark(3), 2); }},
        {"Ctrl+Right to the next word", {"ab  cd  ", "  ef"}, {}, {K(Qt::Key_Right, Qt::ControlModifier)},
         {"ab  cd  ", "  ef"}, {5, 1}, {}},
        {"Ctrl+Right after the last word goes to the text's end", {"ab  cd  ", "  ef"}, {},
         {At(5, 1), K(Qt::Key_Right, Qt::ControlModifier)}, {"ab  cd  ", "  ef"}, {7, 1}, {}},
        {"Ctrl+Right from the end continues on the next line", {"ab  cd  ", "  ef"}, {},
         {At(7, 1), K(Qt::Key_Right, Qt::ControlModifier)}, {"ab  cd  ", "  ef"}, {3, 2}, {}},
        {"Ctrl+Left from beyond the text", {"ab  cd", "x"}, {}, {At(30, 1), K(Qt::Key_Left, Qt::ControlModifier)},
         {"ab  cd", "x"}, {5, 1}, {}},
        {"Ctrl+Left stops at the line start", {"ab", "  cd"}, {}, {At(3, 2), K(Qt::Key_Left, Qt::ControlModifier)},
         {"ab", "  cd"}, {1, 2}, {}},
        {"Up keeps the column beyond the text", {"a", "abcdef"}, {}, {At(6, 2), K(Qt::Key_Up)}, {"a", "abcdef"},
         {6, 1}, {}},
        {"PageUp at the top goes to line 1", numbered(100), {}, {At(1, 4), K(Qt::Key_PageUp)}, numbered(100), {1, 1},
         {}},
        {"PageDown moves a window less one line", numbered(100), {}, {K(Qt::Key_PageDown)}, numbered(100), {1, 10},
         [](const TkvlCodeBuffer &b) { EXPECT_EQ(b.Offset().y(), 9); }},
        {"PageDown at the end shows the last line on top", numbered(100), {},
         {Ctrl(Qt::Key_End), K(Qt::Key_PageDown)}, numbered(100), {9, 100},
         [](const TkvlCodeBuffer &b) { EXPECT_EQ(b.Offset().y(), 99); }},
        {"PageUp near the top takes the window to the top", numbered(100), {},
         {At(1, 20), K(Qt::Key_Up), K(Qt::Key_PageUp)}, numbered(100), {1, 9},
         [](const TkvlCodeBuffer &b) { EXPECT_EQ(b.Offset().y(), 0); }},
        {"Shift+arrows select from the old caret", {"abcd"}, {},
         {At(2, 1), K(Qt::Key_Right, Qt::ShiftModifier), K(Qt::Key_Right, Qt::ShiftModifier), T("X")}, {"aXd"},
         {3, 1}, {}},
        {"indent of the selected lines", {"a", "", "c"}, {},
         {K(Qt::Key_Down, Qt::ShiftModifier), K(Qt::Key_Down, Qt::ShiftModifier), K(Qt::Key_Right, Qt::ShiftModifier),
          Ctrl(Qt::Key_I)},
         {"  a", "  ", "  c"}, {2, 3}, [](const TkvlCodeBuffer &b) { EXPECT_TRUE(b.HasSelection()); }},
        {"unindent leaves out a last line selected at column 1", {"    a", "   b", "    c"}, {},
         {K(Qt::Key_Down, Qt::ShiftModifier), K(Qt::Key_Down, Qt::ShiftModifier), Ctrl(Qt::Key_U)},
         {"  a", " b", "    c"}, {1, 3}, {}},
        {"a selection over lines deleted takes its marks along", numbered(5),
         [](TkvlCodeBuffer &b) {
             b.AddBookmark(3, 2);      // line 4
             b.AddBreakPoint(3, "x"); // a deleted line
         },
         {At(1, 2), K(Qt::Key_Down, Qt::ShiftModifier), K(Qt::Key_Down, Qt::ShiftModifier), K(Qt::Key_Delete)},
         {"line 1", "line 4", "line 5"}, {1, 2},
         [](const TkvlCodeBuffer &b) {
             EXPECT_EQ(b.Bookmark(2), 1);
             // A breakpoint on a deleted line is removed with it rather than moved.
             EXPECT_TRUE(b.BreakPoints().empty());
         }},
        {"a 3,000-character line is kept whole", {QString(3000, 'a')}, {}, {K(Qt::Key_End), T("b")},
         {QString(1023, 'a') + "b" + QString(1977, 'a')}, {1024, 1}, {}},
    };
    // Each case gets a fresh buffer, so no undo history, marks or caret carry over between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TkvlCodeBuffer b;
        b.SetLines(c.lines);
        b.SetWindowSize(80, 10);
        if (c.setup)
            c.setup(b);
        run(b, c.steps);
        // Cases with an empty expected list check only the caret and their own marks.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(b.Lines(), c.expected);
        }
        EXPECT_EQ(b.Pos(), c.caret);
        if (c.check)
            c.check(b);
    }
}

TEST(CodeBuffer, OutsideChangeDropsUndoAndSelection)
{
    TkvlCodeBuffer b;
    b.SetWindowSize(80, 10);
    run(b, {T("abc"), K(Qt::Key_Left, Qt::ShiftModifier)});
    ASSERT_TRUE(b.HasSelection());
    // The trailing CR LF does not produce an empty third line, as the next check shows.
    b.SetText(QStringLiteral("x\r\ny\r\n"));
    EXPECT_EQ(b.Lines(), QStringList({"x", "y"}));
    EXPECT_FALSE(b.HasSelection());
    EXPECT_EQ(b.Pos(), QPoint(1, 1));
    // SetText clears the undo history, so the Ctrl+Z below has nothing to undo.
    EXPECT_EQ(b.UndoCount(), 0);
    b.KeyDown(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(b.Lines(), QStringList({"x", "y"}));
    // The next edit is undoable again, back to the outside text.
    run(b, {T("q"), Ctrl(Qt::Key_Z)});
    EXPECT_EQ(b.Lines(), QStringList({"x", "y"}));
    // An empty list still yields one empty line.
    b.SetLines({});
    EXPECT_EQ(b.Lines(), QStringList({""}));
}

TEST(CodeBuffer, FindContinuesBehindEachHit)
{
    TkvlCodeBuffer b;
    b.SetLines({"aaaa"}); // a one-line script is searched too
    // from is a 1-based offset into the text joined with CR LF; Find starts there (0 also starts
    // at the beginning) and sets from just past the hit.
    int from = 0;
    // The second argument makes the match case-sensitive, as the FOO search below shows.
    ASSERT_TRUE(b.Find("aa", true, from));
    EXPECT_EQ(b.SelFirst(), QPoint(1, 1));
    // The next search starts behind the hit, so "aaaa" gives two hits for "aa", not three
    // overlapping ones.
    EXPECT_EQ(from, 3);
    ASSERT_TRUE(b.Find("aa", true, from));
    EXPECT_EQ(b.SelFirst(), QPoint(3, 1));
    EXPECT_EQ(b.SelLast(), QPoint(5, 1));
    EXPECT_EQ(from, 5);
    // A failed search leaves from where it was.
    EXPECT_FALSE(b.Find("aa", true, from));
    EXPECT_EQ(from, 5);

    b.SetLines({"begin", "  Foo := 1;"});
    from = 0;
    // Case-sensitive, FOO misses Foo; the case-insensitive search that follows finds it.
    EXPECT_FALSE(b.Find("FOO", true, from));
    ASSERT_TRUE(b.Find("FOO", false, from));
    EXPECT_EQ(b.Pos(), QPoint(3, 2));
    EXPECT_EQ(b.SelText(), "Foo");
    EXPECT_EQ(from, 13); // "begin", CR LF, 2 blanks and "Foo" end at 12
}

// Hits on later lines, a start inside a line end, and a search across a line end, each
// checked against the offset in the joined text.
TEST(CodeBuffer, FindOverSeveralLines)
{
    TkvlCodeBuffer b;
    b.SetLines({"ab", "", "xab", "ab"});
    // Every line, the last included, ends with CR LF in this joined form.
    const QString joined = "ab\r\n\r\nxab\r\nab\r\n";
    struct Case {
        QString What;
        int From;
        QPoint Hit; // (0, 0): none
    } cases[] = {
        {"ab", 2, QPoint(2, 3)},   // past the first hit
        {"ab", 3, QPoint(2, 3)},   // from inside the first line end
        {"ab", 8, QPoint(2, 3)},   // from the "x"
        {"AB", 10, QPoint(1, 4)},  // past the hit on line 3
        {"ab", 14, QPoint(0, 0)},  // past the last hit
        {"b\r\nab", 1, QPoint(3, 3)}, // across a line end
        {"xab\r\nab\r\nz", 1, QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        int from = c.From;
        const bool found = b.Find(c.What, false, from);
        // The streamed values name the failing case in the test output.
        EXPECT_EQ(found, !c.Hit.isNull()) << c.What.toStdString() << " from " << c.From;
        if (!found)
            continue;
        EXPECT_EQ(b.SelFirst(), c.Hit) << c.What.toStdString();
        // indexOf is 0-based, so From - 1 converts the start; e.g. "AB" from 10 searches from
        // index 9, finds index 11, and from must become 11 + 2 + 1 = 14, the 1-based offset just
        // past the hit.
        const int at = int(joined.indexOf(c.What, c.From - 1, Qt::CaseInsensitive));
        EXPECT_EQ(from, at + int(c.What.size()) + 1) << c.What.toStdString();
    }
}

TEST(CodeBuffer, PositionsInTheWholeText)
{
    TkvlCodeBuffer b;
    b.SetLines({"ab", "", "cde"});
    EXPECT_EQ(b.PlainPos(QPoint(2, 3)), 2 + 4 + 2);
    // The round trip must hold at line starts, just past a line's last character and on an empty
    // line.
    for (const QPoint p : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 2), QPoint(1, 3), QPoint(4, 3)})
        EXPECT_EQ(b.PointOf(b.PlainPos(p)), p);
}

TEST(CodeBuffer, ClipboardTextAndPaste)
{
    TkvlCodeBuffer b;
    b.SetLines({"one", "two"});
    EXPECT_EQ(b.Copy(), QString()); // nothing selected
    b.SelectAll();
    // Lines are joined with CR LF, with none after the last.
    EXPECT_EQ(b.Copy(), "one\r\ntwo");
    // Cut returns the same text and leaves a single empty line.
    EXPECT_EQ(b.Cut(), "one\r\ntwo");
    EXPECT_EQ(b.Lines(), QStringList({""}));
    b.Paste("x\r\ny\nz");
    EXPECT_EQ(b.Lines(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(b.Pos(), QPoint(2, 3));
}

TEST(CodeBuffer, CompositionReplacesItsRangeAndCommitTypes)
{
    TkvlCodeBuffer b;
    b.SetLines({"ab"});
    b.SetPos(2, 1);
    // The composition is inserted at the caret; the second argument is the caret's place inside
    // it, counted in characters.
    b.SetComposition("k", 1);
    // A new composition replaces the previous one: "ka" takes the place of "k", giving "akab"
    // rather than "akkab", with the caret at 2 + 2 = 4.
    b.SetComposition("ka", 2);
    EXPECT_EQ(b.Lines(), QStringList({"akab"}));
    EXPECT_EQ(b.Pos(), QPoint(4, 1));
    b.SetComposition("ka", 0);
    EXPECT_EQ(b.Pos(), QPoint(2, 1));
    // The committed text replaces the composed "ka" and the caret lands behind it.
    b.CommitComposition(QString::fromUtf8("か"));
    EXPECT_EQ(b.Lines(), QStringList({QString::fromUtf8("aかb")}));
    EXPECT_EQ(b.Pos(), QPoint(3, 1));
    EXPECT_FALSE(b.InComposition());
    // A cancelled composition leaves nothing.
    b.SetComposition("zz", 2);
    // An empty composition removes the "zz" shown before.
    b.SetComposition(QString(), 0);
    EXPECT_EQ(b.Lines(), QStringList({QString::fromUtf8("aかb")}));
}

TEST(CodeBuffer, ListenersHearOnlyTheLinesReplaced)
{
    TkvlCodeBuffer b;
    b.SetLines(numbered(1000));
    std::vector<std::array<int, 3>> heard;
    // Arguments are the 0-based first line, how many lines were replaced and how many took their
    // place.
    b.OnLinesChanged = [&](int f, int r, int a) { heard.push_back({f, r, a}); };
    run(b, {At(3, 500), T("x"), K(Qt::Key_Return), K(Qt::Key_Backspace)});
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (std::array<int, 3>{499, 1, 1}));
    EXPECT_EQ(heard[1], (std::array<int, 3>{499, 1, 2}));
    EXPECT_EQ(heard[2], (std::array<int, 3>{499, 2, 1}));
    EXPECT_TRUE(b.Modified());
}

TEST(CodeBuffer, TypingRule)
{
    struct {
        QString text;
        Qt::KeyboardModifiers mods;
        QString typed;
    } const cases[] = {
        {" ", Qt::NoModifier, " "},
        {" ", Qt::ControlModifier, ""},
        {"a", Qt::ControlModifier | Qt::AltModifier, "a"}, // right Alt with Control
        {QString(QChar(127)), Qt::ControlModifier, ""},
        {QString(QChar(127)), Qt::NoModifier, QString(QChar(127))},
        {"\x01", Qt::ControlModifier, ""},
        {QString::fromUtf8("é"), Qt::NoModifier, QString::fromUtf8("é")},
    };
    for (const auto &c : cases) {
        TkvlCodeBuffer b;
        b.KeyPress(c.text, c.mods);
        EXPECT_EQ(b.Line(0), c.typed) << c.text.toStdString();
    }
}

// Edits made without moving the caret by keys (a caller's insertions, a composition) form
// one step, wherever they land: undoing it gives back the text before all of them.
TEST(CodeBuffer, OneStepUndoesScatteredEdits)
{
    // A fixed seed gives the same 200 rounds on every run.
    std::mt19937 rng(7);
    // The empty piece makes a pure deletion; the others add one or more line breaks.
    const QString pieces[] = {"", "x", "\r\n", "ab\r\ncd", "\r\n\r\n"};
    for (int round = 0; round < 200; ++round) {
        TkvlCodeBuffer b;
        b.SetLines(numbered(8));
        b.KeyDown(Qt::Key_Down, Qt::NoModifier); // the next edit opens a step
        const QStringList before = b.Lines();
        for (int e = 0; e < 4; ++e) {
            // y2 lies at most two lines below y1 and within the line count, which changes as
            // pieces add or remove lines.
            const int y1 = 1 + int(rng() % b.LineCount()), y2 = std::min(b.LineCount(), y1 + int(rng() % 3));
            // Columns up to 9 may lie past a line's text.
            b.Select(QPoint(1 + int(rng() % 9), y1), QPoint(1 + int(rng() % 9), y2));
            b.SetSelText(pieces[rng() % std::size(pieces)]);
        }
        // Four edits with no caret move by keys in between must make a single undo step.
        ASSERT_EQ(b.UndoCount(), 1);
        b.Undo();
        ASSERT_EQ(b.Lines(), before) << "round " << round;
    }
}
