/*
 * Keeps a dock site's tool windows, thickness and collapsed state as plain values that the dock,
 * drag and splitter handlers change. DockDrop and UnDockAt keep each name at most once and reset
 * the thickness as the site fills or empties, while ToggleCollapse and DragSplitter share
 * SavedSize and Collapsed. The layout is written as a header line plus one "size name" line per
 * window and read back against the names the caller knows. kvlFitBarRow places a toolbar row, and
 * the splitter functions derive cursor and grip geometry from the bar's length alone.
 */
#include "designer/core/docklayout.h"

#include <QSet>
#include <algorithm>

namespace {

const QByteArray kHeader = QByteArrayLiteral("kvldock 1");
// At most this many entries are taken from a stored layout; windows docked now are still appended
// after them.
constexpr int kMaxEntries = 64;

// Accepts 1 to 255 ASCII letters, digits or underscores not starting with a digit: "Tool_2"
// passes, "2Tool" and "Tool Box" do not.
bool isName(QStringView s)
{
    if (s.isEmpty() || s.size() > 255 || s.front().isDigit())
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber());
    });
}

} // namespace

int TkvlDockSiteModel::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < Docked.size(); ++i)
        if (Docked[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TkvlDockSiteModel::DockOver(int draggedWidth, int draggedHeight)
{
    PanelSize = kvlDockByWidth(Side) ? draggedWidth : draggedHeight;
}

void TkvlDockSiteModel::DockDrop(const QString &name, int alongSize, int index)
{
    // Removing an existing entry first turns a second drop into a move, and the index then counts
    // in the shortened list.
    const int at = IndexOf(name);
    if (at >= 0)
        Docked.erase(Docked.begin() + at);
    if (index < 0 || index > int(Docked.size()))
        index = int(Docked.size());
    Docked.insert(Docked.begin() + index, TkvlDockEntry{name, std::max(0, alongSize)});
    if (Collapsed) {
        // A window docked into a collapsed site opens it again.
        Collapsed = false;
        // SavedSize comes back before the PanelSize check, so a site collapsed at 40 with
        // PanelSize 100 reopens at 100.
        Thickness = SavedSize;
    }
    if (Thickness < PanelSize)
        Thickness = PanelSize;
}

bool TkvlDockSiteModel::UnDockAt(int at)
{
    if (at < 0 || at >= int(Docked.size()))
        return false;
    Docked.erase(Docked.begin() + at);
    // Clearing Collapsed keeps the next drop from restoring an old SavedSize; the site grows from
    // 0 to PanelSize instead.
    if (Docked.empty()) {
        Thickness = 0;
        Collapsed = false;
    }
    return true;
}

void TkvlDockSiteModel::ToggleCollapse()
{
    if (Collapsed) {
        Thickness = SavedSize;
        Collapsed = false;
    } else {
        SavedSize = Thickness;
        Thickness = 0;
        Collapsed = true;
    }
}

void TkvlDockSiteModel::DragSplitter(int dx, int dy)
{
    int delta = 0;
    switch (Side) {
    case TkvlDockSide::Left: delta = dx; break;
    case TkvlDockSide::Right: delta = -dx; break;
    case TkvlDockSide::Top: delta = dy; break;
    case TkvlDockSide::Bottom: delta = -dy; break;
    }
    // A right site 150 thick dragged by dx = -20 becomes 170; after any drag a toggle collapses
    // again instead of restoring SavedSize.
    Thickness = std::max(0, Thickness + delta);
    Collapsed = false;
}

QByteArray TkvlDockSiteModel::LayoutText() const
{
    QByteArray out = kHeader;
    for (const TkvlDockEntry &e : Docked)
        out += '\n' + QByteArray::number(e.Size) + ' ' + e.Name.toUtf8();
    return out;
}

bool TkvlDockSiteModel::ApplyLayoutText(const QByteArray &text, const std::function<bool(const QString &)> &known,
                                        int maxSize)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kHeader)
        return false;
    std::vector<TkvlDockEntry> next;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size() && int(next.size()) < kMaxEntries; ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype sp = line.indexOf(' ');
        if (sp <= 0)
            continue;
        bool ok = false;
        const long long size = line.left(sp).toLongLong(&ok);
        const QString name = QString::fromUtf8(line.mid(sp + 1)).trimmed();
        // Short-circuiting asks known only about a new, well-formed name; a repeated name,
        // compared without case, keeps its first line.
        if (!ok || !isName(name) || seen.contains(name.toLower()) || !known(name))
            continue;
        seen.insert(name.toLower());
        next.push_back({name, int(std::clamp<long long>(size, 0, std::max(0, maxSize)))});
    }
    // Windows docked now but not named keep their current sizes and follow the stored ones in
    // their present order.
    for (const TkvlDockEntry &e : Docked)
        if (!seen.contains(e.Name.toLower()))
            next.push_back(e);
    Docked = std::move(next);
    return true;
}

// Example: row width 70, bars 30 wide wanted at 0 and 50; the second ends at 80, so it moves to
// max(30, 40) = 40 and keeps its width.
std::vector<TkvlBarPlace> kvlFitBarRow(const std::vector<TkvlBarPlace> &wanted, int rowWidth)
{
    std::vector<TkvlBarPlace> row(wanted.size());
    // Left to right: none overlaps the one before it.
    int right = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        row[i].Width = std::max(0, wanted[i].Width);
        row[i].Left = std::max({0, wanted[i].Left, right});
        right = row[i].Left + row[i].Width;
    }
    // Right to left: back inside the row, never left of where packing all from the start
    // would put them.
    int packed = 0;
    std::vector<int> earliest(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        earliest[i] = packed;
        packed += row[i].Width;
    }
    int limit = std::max(0, rowWidth);
    for (size_t i = row.size(); i-- > 0;) {
        TkvlBarPlace &p = row[i];
        if (p.Left + p.Width > limit) {
            // earliest[i] sums the widths before bar i; bars of 40, 40, 40 in a row of 100 end at
            // 0, 40 and 80, the last narrowed to 20.
            p.Left = std::min(limit, std::max(earliest[i], limit - p.Width));
            p.Width = std::max(0, std::min(p.Width, limit - p.Left));
        }
        limit = std::min(limit, p.Left);
    }
    return row;
}

namespace kvldocksplitter {

Cursor CursorAt(TkvlDockSide side, int along, int length)
{
    if (std::abs(along - length / 2) <= HandReach)
        return Cursor::Hand;
    // A bar beside a left or right site is dragged sideways.
    return kvlDockByWidth(side) ? Cursor::SplitHorizontal : Cursor::SplitVertical;
}

QRect GripRect(TkvlDockSide side, int length)
{
    const int mid = length / 2;
    // From the middle minus 14 to the middle plus 15, across the whole bar.
    return kvlDockByWidth(side) ? QRect(0, mid - 14, Thickness, 29) : QRect(mid - 14, 0, 29, Thickness);
}

std::vector<QPoint> GripDots(TkvlDockSide side, int length)
{
    std::vector<QPoint> dots;
    // Seven dots 3 pixels apart from the middle minus 9 to plus 9, two pixels into the bar; a
    // length of 100 gives 41 to 59.
    const int first = length / 2 - 9;
    for (int k = 0; k < 7; ++k)
        dots.push_back(kvlDockByWidth(side) ? QPoint(2, first + 3 * k) : QPoint(first + 3 * k, 2));
    return dots;
}

} // namespace kvldocksplitter
