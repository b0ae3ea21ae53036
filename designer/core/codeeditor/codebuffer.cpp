/*
 * Edits script text as a list of lines for the designer's code editor, without any widget. It
 * keeps a 1-based caret and a selection anchor and end, where (0, 0) means none. It also keeps a
 * scroll offset, run-line flags parallel to the lines, bookmarks on 0-based lines, breakpoints on
 * 1-based lines and an undo list. Every text change goes through ReplaceLines, which records undo,
 * keeps the flags and marks in step and fires the change callbacks. SetSelText is the usual entry
 * to it. Keys, IME input and searches map onto these edits, and a caret snapshot is pushed only
 * after the caret moved on its own.
 */
#include "designer/core/codeeditor/codebuffer.h"

#include <algorithm>

namespace {

// Points are ordered by line and then column; weighting the line by 1024 keeps this true only
// while columns stay below 1024, e.g. (5,2) gives 2053, before (1,3) at 3073.
bool before(QPoint a, QPoint b) { return a.y() * 1024 + a.x() < b.y() * 1024 + b.x(); }

int indentOf(const QString &s)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return i;
}

bool isBlank(const QString &s) { return TkvlCodeBuffer::TextLength(s) == 0; }

} // namespace

// The buffer starts with one empty line and one run flag, and -1 marks an unset bookmark, so the
// line list is never empty.
TkvlCodeBuffer::TkvlCodeBuffer() : FText{QString()}, FRunLines(1, 0)
{
    std::fill(std::begin(FBookmarks), std::end(FBookmarks), -1);
}

bool TkvlCodeBuffer::IsWordChar(QChar C)
{
    const char16_t c = C.unicode();
    // Any code unit above 126 counts as a word character, so non-ASCII letters join words.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || c > 126;
}

int TkvlCodeBuffer::TextLength(const QString &S)
{
    int n = int(S.size());
    // Trailing spaces do not count: "ab  " has length 2, and a line of only spaces has length 0,
    // which is what isBlank relies on.
    while (n > 0 && S[n - 1] == QLatin1Char(' '))
        --n;
    return n;
}

QString TkvlCodeBuffer::Text() const
{
    qsizetype size = 0;
    for (const QString &l : FText)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString &l : FText) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList TkvlCodeBuffer::SplitLines(const QString &Value)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = Value.size();
    // CR, LF and CR LF each end a line, so "a\r\nb\n" gives "a", "b" and "". The result always has
    // at least one element, because the final remainder is always appended.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Value[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << Value.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && Value[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    out << Value.mid(start);
    return out;
}

void TkvlCodeBuffer::SetText(const QString &Value)
{
    QStringList lines = SplitLines(Value);
    // A text ending in a line break has no empty line after it.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    SetLines(lines);
}

void TkvlCodeBuffer::SetLines(const QStringList &Value)
{
    // The old count is taken before FText is replaced, so that OnLinesChanged can report the whole
    // old range as replaced by the new one.
    const int old = LineCount();
    FText = Value;
    if (FText.isEmpty())
        FText << QString();
    // A fresh text clears run flags and undo and puts the caret at (1,1), so none of them point
    // into the old lines.
    FRunLines.assign(FText.size(), 0);
    FUndo.Clear();
    FMoved = true;
    FSelStart = FSelEnd = QPoint(0, 0);
    FInImeComposition = false;
    FPos = QPoint(1, 1);
    FOffset = QPoint(0, 0);
    if (OnLinesChanged)
        OnLinesChanged(0, old, LineCount());
    if (OnChangeText)
        OnChangeText();
    if (OnChangePos)
        OnChangePos();
}

bool TkvlCodeBuffer::RunLine(int Y) const
{
    return Y >= 1 && Y <= LineCount() && FRunLines[Y - 1];
}

void TkvlCodeBuffer::SetRunLine(int Y, bool Value)
{
    if (Y >= 1 && Y <= LineCount() && bool(FRunLines[Y - 1]) != Value) {
        FRunLines[Y - 1] = Value;
        if (OnMarksChanged)
            OnMarksChanged();
    }
}

void TkvlCodeBuffer::SetWindowSize(int Columns, int Rows)
{
    FWindowSize = QPoint(std::max(0, Columns), std::max(0, Rows));
}

void TkvlCodeBuffer::SetOffset(int X, int Y)
{
    // X is only bounded by kMaxLength, not by the line's length, so the view may scroll past the
    // end of the text.
    FOffset = QPoint(std::clamp(X, 0, kMaxLength), std::clamp(Y, 0, std::max(0, LineCount() - 1)));
}

void TkvlCodeBuffer::SetPos(int X, int Y)
{
    FMessage.clear();
    X = std::clamp(X, 1, kMaxLength);
    Y = std::clamp(Y, 1, LineCount());
    FPos = QPoint(X, Y);
    // With a window of 80 columns and offset 0, X = 100 scrolls to offset 20; an X at or left of
    // the offset scrolls to X - 1.
    if (FWindowSize.x() > 0 && FWindowSize.y() > 0) {
        if (FOffset.y() >= LineCount())
            FOffset.ry() = LineCount() - 1;
        if (X > FOffset.x() + FWindowSize.x())
            FOffset.rx() = X - FWindowSize.x();
        else if (X <= FOffset.x())
            FOffset.rx() = X - 1;
        // The line is brought into view too when the column had to be, so that the caret
        // is never left outside the window.
        if (Y > FOffset.y() + FWindowSize.y())
            FOffset.ry() = Y - FWindowSize.y();
        else if (Y <= FOffset.y())
            FOffset.ry() = Y - 1;
    }
    if (OnChangePos)
        OnChangePos();
}

// The result is a 1-based offset into Text(): with lines "ab" and "cd", (1,2) gives 1 + 4 = 5, the
// 'c'.
int TkvlCodeBuffer::PlainPos(QPoint P) const
{
    int pos = P.x();
    const int last = std::min(P.y() - 1, LineCount());
    for (int i = 0; i < last; ++i)
        pos += int(FText[i].size()) + 2;
    return pos;
}

QPoint TkvlCodeBuffer::PointOf(int Plain) const
{
    int y = 0;
    // The inverse of PlainPos: offset 5 over "ab" subtracts 4 and gives (1,2). An offset on the CR
    // LF of a line stays on that line, past its end, and the last line takes any remainder.
    while (y < LineCount() - 1 && Plain > int(FText[y].size()) + 2) {
        Plain -= int(FText[y].size()) + 2;
        ++y;
    }
    return QPoint(std::max(1, Plain), y + 1);
}

QPoint TkvlCodeBuffer::SelFirst() const { return before(FSelEnd, FSelStart) ? FSelEnd : FSelStart; }
QPoint TkvlCodeBuffer::SelLast() const { return before(FSelEnd, FSelStart) ? FSelStart : FSelEnd; }

bool TkvlCodeBuffer::InSelection(int X, int Y) const
{
    if (!HasSelection())
        return false;
    const QPoint p(X, Y);
    // The first point is included and the last excluded, so a selection from (3,1) to (6,1) covers
    // columns 3 to 5.
    return !before(p, SelFirst()) && before(p, SelLast());
}

void TkvlCodeBuffer::Select(QPoint Anchor, QPoint End)
{
    FSelStart = Anchor;
    FSelEnd = End;
}

void TkvlCodeBuffer::ClearSelection() { FSelStart = FSelEnd = QPoint(0, 0); }

QString TkvlCodeBuffer::SelText() const
{
    if (!HasSelection())
        return QString();
    const QPoint a = SelFirst(), b = SelLast();
    if (a.y() == b.y())
        return FText[a.y() - 1].mid(a.x() - 1, b.x() - a.x());
    QString out = FText[a.y() - 1].mid(a.x() - 1);
    for (int y = a.y() + 1; y < b.y(); ++y)
        out += QLatin1String("\r\n") + FText[y - 1];
    out += QLatin1String("\r\n") + FText[b.y() - 1].left(b.x() - 1);
    return out;
}

void TkvlCodeBuffer::Snapshot()
{
    // Only a caret that moved since the last edit is pushed, so a run of typing records no extra
    // caret steps.
    if (!FMoved)
        return;
    FUndo.Push(FPos);
    FMoved = false;
}

// Lines First0 .. First0 + Count - 1 become New. Marks below the range move with their
// lines; a mark on a replaced line beyond the new ones goes away, except on the range's
// last line, whose rest ends the last new line.
void TkvlCodeBuffer::ReplaceLines(int First0, int Count, const QStringList &New)
{
    const int added = int(New.size());
    const int delta = added - Count;
    const int end = First0 + Count; // first line below the range, 0-based
    // Undo records the old lines before any of them are overwritten.
    FUndo.Replacing(FText, First0, Count, added);
    for (int i = 0; i < std::min(Count, added); ++i)
        FText[First0 + i] = New[i];
    if (delta > 0) {
        // Lines are added or removed at the range's end, so FRunLines stays the same length as
        // FText; new lines get cleared run flags.
        FText.insert(end, delta, QString());
        for (int i = Count; i < added; ++i)
            FText[First0 + i] = New[i];
        FRunLines.insert(FRunLines.begin() + end, delta, 0);
    } else if (delta < 0) {
        FText.remove(First0 + added, -delta);
        FRunLines.erase(FRunLines.begin() + First0 + added, FRunLines.begin() + end);
    }
    if (FText.isEmpty()) {
        FText << QString();
        FRunLines.assign(1, 0);
    }
    bool marks = false;
    if (delta != 0) {
        auto move = [&](int line0) -> int { // -1: gone
            if (line0 >= end)
                return line0 + delta;
            if (line0 >= First0 + added) // the last old line's rest ends the last new line
                return line0 == end - 1 && added > 0 ? First0 + added - 1 : -1;
            return line0;
        };
        for (int &b : FBookmarks)
            if (b >= 0) {
                const int n = move(b);
                marks |= n != b;
                b = n;
            }
        std::vector<BreakPoint> kept;
        kept.reserve(FBreakPoints.size());
        for (BreakPoint &bp : FBreakPoints) {
            const int n = move(bp.Line - 1);
            marks |= n != bp.Line - 1;
            // When two breakpoints collapse onto one line, the one met first in the list keeps it.
            if (n < 0 || std::any_of(kept.begin(), kept.end(), [&](const BreakPoint &k) { return k.Line == n + 1; }))
                continue;
            bp.Line = n + 1;
            kept.push_back(std::move(bp));
        }
        FBreakPoints = std::move(kept);
    }
    FModified = true;
    if (OnLinesChanged)
        OnLinesChanged(First0, Count, added);
    if (marks && OnMarksChanged)
        OnMarksChanged();
}

void TkvlCodeBuffer::ChangeDone()
{
    if (OnChangeText)
        OnChangeText();
}

void TkvlCodeBuffer::SetSelText(const QString &Value)
{
    // The caret is pushed before the change, so Undo can return to it.
    Snapshot();
    QPoint a = FPos, b = FPos;
    if (HasSelection()) {
        a = SelFirst();
        b = SelLast();
    }
    a.ry() = std::clamp(a.y(), 1, LineCount());
    b.ry() = std::clamp(b.y(), a.y(), LineCount());
    QString head = FText[a.y() - 1].left(a.x() - 1);
    // When the caret lies in virtual space past the line's end, the head is padded with spaces up
    // to it.
    if (head.size() < a.x() - 1)
        head += QString(a.x() - 1 - head.size(), QLatin1Char(' '));
    const QString &last = FText[b.y() - 1];
    const QString tail = b.x() - 1 < last.size() ? last.mid(b.x() - 1) : QString();
    QStringList parts = SplitLines(Value);
    // On "hello" with the caret at (3,1), inserting "XY" gives head "he", tail "llo" and caret 2 +
    // 1 + 2 = 5. Inserting "a\r\nb" instead puts the caret at (2,2), after the "b".
    const int caretX = int(parts.last().size()) + 1 + (parts.size() == 1 ? int(head.size()) : 0);
    parts.first().prepend(head);
    parts.last().append(tail);
    const int caretY = a.y() + int(parts.size()) - 1;
    ReplaceLines(a.y() - 1, b.y() - a.y() + 1, parts);
    ClearSelection();
    SetPos(caretX, caretY);
    ChangeDone();
}

void TkvlCodeBuffer::DeleteRange(QPoint From, QPoint To)
{
    Select(From, To);
    // An empty range changes nothing but drops the selection.
    if (HasSelection())
        SetSelText(QString());
    else
        ClearSelection();
}

void TkvlCodeBuffer::MoveCaret(QPoint P, bool Extend)
{
    const QPoint old = FPos;
    SetPos(P.x(), P.y());
    if (Extend) {
        // A zero anchor column means no selection, so an extending move anchors it at the caret's
        // old place; further moves only push the end.
        if (FSelStart.x() == 0)
            FSelStart = old;
        FSelEnd = FPos;
    } else
        ClearSelection();
}

void TkvlCodeBuffer::MouseTo(int X, int Y, bool Extend)
{
    MoveCaret(QPoint(X, Y), Extend);
    // A mouse click counts as a move, so the next edit pushes the caret first.
    FMoved = true;
}

int TkvlCodeBuffer::WordStart(int Y, int X) const
{
    const QString &s = FText[Y - 1];
    // On "foo bar" with X = 6, WordStart gives 5 and WordEnd gives 8, which spans "bar"; WordEnd
    // never returns less than X.
    int i = std::min(X - 1, int(s.size()));
    while (i > 0 && IsWordChar(s[i - 1]))
        --i;
    return i + 1;
}

int TkvlCodeBuffer::WordEnd(int Y, int X) const
{
    const QString &s = FText[Y - 1];
    int i = X - 1;
    while (i < s.size() && IsWordChar(s[i]))
        ++i;
    return std::max(i + 1, X);
}

QPoint TkvlCodeBuffer::WordLeft() const
{
    const QString &s = FText[FPos.y() - 1];
    // Trailing spaces are skipped, then the gap before the word, then the word itself, so the
    // caret lands on the word's first column.
    int i = std::min(FPos.x() - 1, TextLength(s));
    while (i > 0 && !IsWordChar(s[i - 1]))
        --i;
    while (i > 0 && IsWordChar(s[i - 1]))
        --i;
    return QPoint(i + 1, FPos.y());
}

QPoint TkvlCodeBuffer::WordRight() const
{
    int y = FPos.y();
    int i = FPos.x() - 1;
    // At or past the line's end the caret goes to the next line's start; on the last line it stays
    // at the end.
    if (i >= LineLength(y)) {
        if (y >= LineCount())
            return QPoint(LineLength(y) + 1, y);
        ++y;
        i = 0;
    } else {
        const QString &s = FText[y - 1];
        while (i < s.size() && IsWordChar(s[i]))
            ++i;
    }
    const QString &s = FText[y - 1];
    const int len = TextLength(s);
    while (i < len && !IsWordChar(s[i]))
        ++i;
    return QPoint(std::min(i, len) + 1, y);
}

void TkvlCodeBuffer::SelectWordAtCaret()
{
    const int y = FPos.y();
    const int from = WordStart(y, FPos.x());
    const int to = WordEnd(y, FPos.x());
    if (to > from) {
        Select(QPoint(from, y), QPoint(to, y));
        // The caret goes to the word's end, after the selection.
        SetPos(to, y);
    } else
        ClearSelection();
}

void TkvlCodeBuffer::SelectAll()
{
    const QPoint end(LineLength(LineCount()) + 1, LineCount());
    Select(QPoint(1, 1), end);
    SetPos(end.x(), end.y());
}

void TkvlCodeBuffer::PageUp(bool Extend)
{
    const int rows = std::max(1, FWindowSize.y());
    const int step = std::max(1, rows - 1);
    QPoint p = FPos;
    if (FOffset.y() > rows) {
        FOffset.ry() -= step;
        p.ry() -= step;
    } else if (FOffset.y() == 0)
        p.ry() = 1;
    else {
        p.ry() -= FOffset.y();
        FOffset.ry() = 0;
    }
    MoveCaret(p, Extend);
}

void TkvlCodeBuffer::PageDown(bool Extend)
{
    const int rows = std::max(1, FWindowSize.y());
    const int step = std::max(1, rows - 1);
    QPoint p = FPos;
    // When the last page is already shown, the caret goes to the last line and the offset to the
    // line before it.
    if (FOffset.y() + rows < LineCount()) {
        FOffset.ry() += step;
        p.ry() = std::min(p.y() + step, LineCount());
    } else {
        p.ry() = LineCount();
        FOffset.ry() = LineCount() - 1;
    }
    MoveCaret(p, Extend);
}

void TkvlCodeBuffer::Enter()
{
    Snapshot();
    ClearSelection();
    const int y = FPos.y();
    // The line is cut at its trimmed length, so trailing spaces before the caret do not move onto
    // the new line.
    const QString line = FText[y - 1].left(LineLength(y));
    const QString head = line.left(FPos.x() - 1);
    const QString rest = line.mid(FPos.x() - 1);
    // The new line takes the head's indentation: on "  foo(bar)" with the caret at 7, "bar)" moves
    // down as "  bar)" and the caret goes to (3, y+1). A blank head keeps the caret's column.
    const int indent = isBlank(head) ? FPos.x() : indentOf(head) + 1;
    ReplaceLines(y - 1, 1, {head, QString(indent - 1, QLatin1Char(' ')) + rest});
    SetPos(indent, y + 1);
    ChangeDone();
}

void TkvlCodeBuffer::Backspace()
{
    if (HasSelection()) {
        SetSelText(QString());
        return;
    }
    const int x = FPos.x(), y = FPos.y();
    const QString &s = FText[y - 1];
    if (x == 1) {
        // At column 1 the line joins the previous one, whose trimmed end becomes the caret.
        if (y > 1)
            DeleteRange(QPoint(LineLength(y - 1) + 1, y - 1), QPoint(1, y));
        return;
    }
    // On a blank line or at the end of the indentation, Backspace unindents. With lines "a", "  b"
    // and "    c" and the caret at (5,3), it steps back to column 3, the nearest earlier smaller
    // indentation.
    if (isBlank(s) || x == indentOf(s) + 1) {
        int target = 0;
        for (int i = y - 1; i >= 1 && !target; --i)
            if (!isBlank(FText[i - 1]) && indentOf(FText[i - 1]) + 1 < x)
                target = indentOf(FText[i - 1]) + 1;
        if (!target)
            target = indentOf(FText[0]) + 1;
        if (target >= x)
            target = 1;
        DeleteRange(QPoint(target, y), FPos);
        SetPos(target, y);
        return;
    }
    // In virtual space past the line's end there is nothing to delete, so the caret only moves
    // left.
    if (x - 1 > s.size()) { // in virtual space: nothing to delete
        SetPos(x - 1, y);
        return;
    }
    DeleteRange(QPoint(x - 1, y), FPos);
}

void TkvlCodeBuffer::Delete()
{
    if (HasSelection()) {
        SetSelText(QString());
        return;
    }
    const int x = FPos.x(), y = FPos.y();
    // Past the end, the next line is pulled up. SetSelText first pads this line with spaces up to
    // the caret, so "ab" with the caret at 5 becomes "ab  " followed by the next line.
    if (x > LineLength(y)) {
        if (y < LineCount())
            DeleteRange(FPos, QPoint(1, y + 1));
        return;
    }
    DeleteRange(FPos, QPoint(x + 1, y));
}

QString TkvlCodeBuffer::Cut()
{
    const QString text = Copy();
    // The selection is deleted when the copy returned text or a selection exists.
    if (!text.isEmpty() || HasSelection())
        SetSelText(QString());
    return text;
}

void TkvlCodeBuffer::Paste(const QString &Value)
{
    if (!Value.isEmpty())
        SetSelText(Value);
}

void TkvlCodeBuffer::DeleteLine()
{
    Snapshot();
    ClearSelection();
    const int y = FPos.y();
    // The last line cannot be removed, because the list must keep one line, so it is only emptied.
    if (y == LineCount()) {
        if (!FText[y - 1].isEmpty())
            ReplaceLines(y - 1, 1, {QString()});
        SetPos(1, y);
    } else {
        ReplaceLines(y - 1, 1, {});
        SetPos(FPos.x(), y);
    }
    ChangeDone();
}

void TkvlCodeBuffer::Indent(bool Right)
{
    if (!HasSelection())
        return;
    const QPoint a = SelFirst(), b = SelLast();
    const int first = a.y();
    // A selection that ends at column 1 of a later line leaves that line out.
    const int last = b.x() == 1 && b.y() > a.y() ? b.y() - 1 : b.y();
    QStringList lines = FText.mid(first - 1, last - first + 1);
    if (Right) {
        for (QString &l : lines)
            l.prepend(QLatin1String("  "));
    } else {
        // Left indentation removes at most two spaces, and no more than the smallest indentation
        // of the non-blank lines; when that is zero nothing changes.
        int cut = 2;
        for (const QString &l : lines)
            if (!isBlank(l))
                cut = std::min(cut, indentOf(l));
        if (cut == 0)
            return;
        for (QString &l : lines)
            if (!isBlank(l))
                l.remove(0, cut);
    }
    // Setting FMoved forces a caret snapshot, so each indentation is its own undo step.
    FMoved = true;
    Snapshot();
    // The anchor and end are saved and selected again afterwards, so the selection survives the
    // replacement.
    const QPoint s = FSelStart, e = FSelEnd;
    ReplaceLines(first - 1, int(lines.size()), lines);
    Select(s, e);
    ChangeDone();
}

void TkvlCodeBuffer::Undo()
{
    TkvlCodeUndo::Step step;
    if (!FUndo.Pop(step))
        return;
    FMoved = true;
    // A step with a negative First only restores the caret.
    if (step.First >= 0)
        ReplaceLines(step.First, step.Count, step.Old);
    ClearSelection();
    SetPos(step.Pos.x(), step.Pos.y());
    ChangeDone();
}

bool TkvlCodeBuffer::Find(const QString &SearchText, bool CaseSensitive, int &SearchFrom)
{
    if (SearchText.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // SearchFrom is a 1-based offset into Text(), and on a hit it is set past the match, so
    // repeated calls find the next one.
    const qsizetype from = std::max(SearchFrom, 1) - 1; // in the text with CR LF line ends
    qsizetype at = -1;
    QPoint p;
    if (SearchText.contains(QLatin1Char('\r')) || SearchText.contains(QLatin1Char('\n'))) {
        // Only a search across line ends needs the joined text.
        at = Text().indexOf(SearchText, from, cs);
        if (at < 0)
            return false;
        p = PointOf(int(at) + 1);
    } else {
        // A hit lies within one line: walk the lines in place, so that a search costs no copy
        // of the text and no second walk to turn the offset into a line and column.
        qsizetype start = 0;
        for (int y = 0; y < LineCount(); ++y) {
            const QString &l = FText[y];
            const qsizetype next = start + l.size() + 2;
            if (from < start + l.size()) {
                const qsizetype col = l.indexOf(SearchText, std::max<qsizetype>(from - start, 0), cs);
                if (col >= 0) {
                    at = start + col;
                    p = QPoint(int(col) + 1, y + 1);
                    break;
                }
            }
            start = next;
        }
        if (at < 0)
            return false;
    }
    SetPos(p.x(), p.y());
    Select(p, QPoint(p.x() + int(SearchText.size()), p.y()));
    SearchFrom = int(at + SearchText.size()) + 1;
    return true;
}

void TkvlCodeBuffer::ShowMessage(const QString &Text) { FMessage = Text; }

int TkvlCodeBuffer::IsBookmark(int Line0) const
{
    // The lowest number on a line is returned, because two numbers can mark the same line.
    for (int i = 0; i < kBookmarks; ++i)
        if (FBookmarks[i] == Line0)
            return i;
    return -1;
}

void TkvlCodeBuffer::AddBookmark(int Line0, int Number)
{
    if (Number < 0 || Number >= kBookmarks)
        return;
    FBookmarks[Number] = Line0;
    if (OnMarksChanged)
        OnMarksChanged();
}

void TkvlCodeBuffer::DeleteBookmark(int Number)
{
    if (Number < 0 || Number >= kBookmarks)
        return;
    FBookmarks[Number] = -1;
    if (OnMarksChanged)
        OnMarksChanged();
}

void TkvlCodeBuffer::GotoBookmark(int Number)
{
    if (Number >= 0 && Number < kBookmarks && FBookmarks[Number] >= 0) {
        ClearSelection();
        SetPos(1, FBookmarks[Number] + 1);
    }
}

void TkvlCodeBuffer::ToggleBookmark(int Number)
{
    const int line = FPos.y() - 1;
    const int here = IsBookmark(line);
    // When the line carries a different bookmark, toggling does nothing.
    if (here < 0)
        AddBookmark(line, Number);
    else if (here == Number)
        DeleteBookmark(Number);
}

void TkvlCodeBuffer::AddBreakPoint(int Line, const QString &Condition)
{
    // Changing an existing breakpoint's condition fires no OnMarksChanged.
    for (BreakPoint &bp : FBreakPoints)
        if (bp.Line == Line) {
            bp.Condition = Condition;
            return;
        }
    FBreakPoints.push_back({Line, Condition});
    if (OnMarksChanged)
        OnMarksChanged();
}

void TkvlCodeBuffer::ToggleBreakPoint(int Line, const QString &Condition)
{
    if (IsBreakPoint(Line))
        DeleteBreakPoint(Line);
    else
        AddBreakPoint(Line, Condition);
}

void TkvlCodeBuffer::DeleteBreakPoint(int Line)
{
    const auto n = std::erase_if(FBreakPoints, [&](const BreakPoint &bp) { return bp.Line == Line; });
    if (n && OnMarksChanged)
        OnMarksChanged();
}

bool TkvlCodeBuffer::IsBreakPoint(int Line) const
{
    return std::any_of(FBreakPoints.begin(), FBreakPoints.end(), [&](const BreakPoint &bp) { return bp.Line == Line; });
}

QString TkvlCodeBuffer::GetBreakPointCondition(int Line) const
{
    for (const BreakPoint &bp : FBreakPoints)
        if (bp.Line == Line)
            return bp.Condition;
    return QString();
}

void TkvlCodeBuffer::DeleteF4BreakPoints()
{
    const auto n = std::erase_if(FBreakPoints, [](const BreakPoint &bp) { return bp.Condition == kF4; });
    if (n && OnMarksChanged)
        OnMarksChanged();
}

void TkvlCodeBuffer::SetComposition(const QString &Text, int Cursor)
{
    // The first non-empty preedit string records where composing starts and deletes any selection
    // there.
    if (!FInImeComposition) {
        if (Text.isEmpty())
            return;
        FInImeComposition = true;
        FCompSelStart = HasSelection() ? SelFirst() : FPos;
        if (HasSelection())
            SetSelText(QString());
        FCompSelEnd = FCompSelStart;
    }
    // Each update replaces the previous preedit text between the composition start and end.
    Select(FCompSelStart, FCompSelEnd);
    if (HasSelection())
        SetSelText(Text);
    else {
        ClearSelection();
        SetPos(FCompSelStart.x(), FCompSelStart.y());
        if (!Text.isEmpty())
            SetSelText(Text);
    }
    FCompSelEnd = FPos;
    // Empty text has removed the preedit text, which ends the composition.
    if (Text.isEmpty()) {
        FInImeComposition = false;
        return;
    }
    // Cursor is clamped into the preedit text and counted from its start through PlainPos and
    // PointOf, so it can cross a line end.
    const QPoint at = PointOf(PlainPos(FCompSelStart) + std::clamp(Cursor, 0, int(Text.size())));
    SetPos(at.x(), at.y());
}

void TkvlCodeBuffer::CommitComposition(const QString &Text)
{
    if (FInImeComposition) {
        // The preedit text is removed first, so the committed text is typed only once.
        SetComposition(QString(), 0);
        FInImeComposition = false;
    }
    KeyPress(Text, Qt::NoModifier);
}

void TkvlCodeBuffer::KeyPress(const QString &Text, Qt::KeyboardModifiers Mods)
{
    // Control with right Alt (AltGr) is no Control.
    const bool ctrl = (Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier);
    QString typed;
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        // Characters below 33 are dropped except the space, and with Control both the space and
        // DEL are dropped.
        if ((u == ' ' && !ctrl) || (u >= 33 && !(ctrl && u == 127)))
            typed += c;
    }
    if (typed.isEmpty())
        return;
    SetSelText(typed);
    // Clearing FMoved keeps consecutive typing free of caret snapshots.
    FMoved = false;
}

bool TkvlCodeBuffer::KeyDown(int Key, Qt::KeyboardModifiers Mods)
{
    const bool ctrl = Mods & Qt::ControlModifier;
    const bool shift = Mods & Qt::ShiftModifier;
    const bool alt = Mods & Qt::AltModifier;
    const int x = FPos.x(), y = FPos.y();
    // True means the key was handled; false leaves it to the view.
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        FMoved = true;
        QPoint p = FPos;
        switch (Key) {
        case Qt::Key_Left: p = ctrl ? WordLeft() : QPoint(x - 1, y); break;
        case Qt::Key_Right: p = ctrl ? WordRight() : QPoint(x + 1, y); break;
        // Up and Down keep the column even past a shorter line's end, which leaves the caret in
        // virtual space.
        case Qt::Key_Up: p.ry() = y - 1; break;
        case Qt::Key_Down: p.ry() = y + 1; break;
        case Qt::Key_Home: p = ctrl ? QPoint(1, 1) : QPoint(1, y); break;
        case Qt::Key_End:
            p = ctrl ? QPoint(LineLength(LineCount()) + 1, LineCount()) : QPoint(LineLength(y) + 1, y);
            break;
        case Qt::Key_PageUp: PageUp(shift); return true;
        case Qt::Key_PageDown: PageDown(shift); return true;
        }
        p.ry() = std::clamp(p.y(), 1, LineCount());
        MoveCaret(p, shift);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with any modifier other than the keypad flag is left to the view.
        if (Mods & ~Qt::KeypadModifier)
            return false;
        FMoved = true;
        Enter();
        return true;
    case Qt::Key_Tab:
        if (ctrl || alt)
            return false;
        FMoved = true;
        // Spaces fill up to the next tab stop: from column 1 seven spaces reach column 8, and from
        // column 8 eight spaces reach column 16.
        SetSelText(QString(8 - x % 8, QLatin1Char(' ')));
        return true;
    case Qt::Key_Backspace:
        FMoved = true;
        if (ctrl) {
            SelectWordAtCaret();
            if (HasSelection())
                SetSelText(QString());
        } else
            Backspace();
        FMessage.clear();
        return true;
    case Qt::Key_Delete:
        if (shift)
            return false; // cut: the view owns the clipboard
        FMoved = true;
        if (ctrl) {
            const QString &s = FText[y - 1];
            if (x - 1 < s.size() && IsWordChar(s[x - 1]))
                DeleteRange(QPoint(WordStart(y, x), y), QPoint(WordEnd(y, x), y));
            else if (x > 1 && x - 1 <= s.size())
                DeleteRange(QPoint(x - 1, y), FPos);
        } else
            Delete();
        FMessage.clear();
        return true;
    case Qt::Key_Insert:
        FMoved = true;
        return false; // copy and paste: the view owns the clipboard
    default: break;
    }
    if (!ctrl)
        return false;
    // Control with a digit jumps to that bookmark; with Shift added it toggles the bookmark on the
    // caret's line.
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
        if (shift)
            ToggleBookmark(Key - Qt::Key_0);
        else
            GotoBookmark(Key - Qt::Key_0);
        return true;
    }
    // Shifted digits arrive as their symbols on most layouts.
    static const char16_t kShifted[] = u")!@#$%^&*(";
    for (int n = 0; n < kBookmarks; ++n)
        if (shift && Key == kShifted[n]) {
            ToggleBookmark(n);
            return true;
        }
    switch (Key) {
    case Qt::Key_A: SelectAll(); return true;
    case Qt::Key_Y: DeleteLine(); return true;
    case Qt::Key_I: Indent(true); return true;
    case Qt::Key_U: Indent(false); return true;
    case Qt::Key_Z: Undo(); return true;
    default: return false;
    }
}
