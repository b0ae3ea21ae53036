/*
 * Reads and writes a small XML dialect in which each element has a name, one raw attribute text
 * and child elements. TqsXMLDocument owns the root. Loading runs through TqsXMLReader, which pulls
 * tags from a buffered stream and builds the tree with an explicit stack. Saving runs through
 * TqsXMLWriter, which emits one element per line. Attribute values are found and changed by
 * scanning the raw text; StrToXML escapes them and XMLToStr decodes them. Elements from NewItem
 * live in document-owned blocks, and their FPooled flag makes Clear run the destructor instead of
 * delete.
 */
#include "script/xml/qsxml.h"

#include "platform/rtl/exceptions.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Every format error raised by the reader comes through here, so callers always see the same
// message.
[[noreturn]] void invalidFormat()
{
    throw Exception(QStringLiteral("Invalid file format"));
}

// Any code unit up to a space counts, so tabs and line breaks also separate attributes.
bool isBlank(QChar c) { return c.unicode() <= ' '; }

// Finds attribute `name` in a raw attribute text. Only real attribute names count: the
// scan walks name="value" pairs, so text inside another value never matches. A pair
// without '=' or quotes ends the scan.
bool findAttribute(QStringView text, QStringView name, qsizetype &pairStart, qsizetype &valueStart,
                   qsizetype &valueEnd)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype ns = i;
        while (i < n && text[i] != QLatin1Char('=') && !isBlank(text[i]))
            ++i;
        const qsizetype ne = i;
        while (i < n && isBlank(text[i]))
            ++i;
        // A name not followed by "=" stops the scan with no match. In 'a b="1"' the bare a hides
        // b.
        if (i >= n || text[i] != QLatin1Char('='))
            return false;
        ++i;
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n || text[i] != QLatin1Char('"'))
            return false;
        const qsizetype vs = ++i;
        while (i < n && text[i] != QLatin1Char('"'))
            ++i;
        if (i >= n)
            return false;
        // Names compare ignoring case. In 'x="1" y="2"', looking for Y gives pairStart 6,
        // valueStart 9, valueEnd 10. Pairs after a match are not checked.
        if (text.mid(ns, ne - ns).compare(name, Qt::CaseInsensitive) == 0) {
            pairStart = ns;
            valueStart = vs;
            valueEnd = i;
            return true;
        }
        ++i;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TqsXMLItem

TqsXMLItem::~TqsXMLItem()
{
    // The children are freed first; unlinking from the parent then keeps the parent's list free of
    // a dangling pointer.
    Clear();
    if (FParent)
        FParent->FItems.removeOne(this);
}

void TqsXMLItem::SetParent(TqsXMLItem *parent)
{
    if (FParent)
        FParent->FItems.removeOne(this);
    FParent = parent;
}

TqsXMLItem *TqsXMLItem::Add()
{
    auto *item = new TqsXMLItem;
    AddItem(item);
    return item;
}

void TqsXMLItem::AddItem(TqsXMLItem *item)
{
    item->SetParent(this);
    FItems.append(item);
}

void TqsXMLItem::ReserveItems(int count) { FItems.reserve(count); }

void TqsXMLItem::InsertItem(int index, TqsXMLItem *item)
{
    AddItem(item);
    // The item is appended, then moved to the clamped index. With three children, index 10 lands
    // last and a negative index lands first.
    FItems.move(FItems.size() - 1, qBound(0, index, int(FItems.size()) - 1));
}

int TqsXMLItem::Find(const QString &name) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TqsXMLItem *TqsXMLItem::FindItem(const QString &name)
{
    const int i = Find(name);
    if (i >= 0)
        return FItems[i];
    // The missing child is heap-allocated, not pooled.
    TqsXMLItem *item = Add();
    item->Name = name;
    return item;
}

int TqsXMLItem::IndexOf(const TqsXMLItem *item) const
{
    return int(FItems.indexOf(const_cast<TqsXMLItem *>(item)));
}

TqsXMLItem *TqsXMLItem::Root()
{
    TqsXMLItem *r = this;
    while (r->FParent)
        r = r->FParent;
    return r;
}

void TqsXMLItem::Clear()
{
    // The list is emptied before any child is destroyed, and each child's FParent is cleared, so
    // no child's destructor searches this list. Pooled children only get their destructor run,
    // because their storage belongs to a document's block.
    const QList<TqsXMLItem *> items = std::move(FItems);
    FItems.clear();
    for (TqsXMLItem *item : items) {
        item->FParent = nullptr;
        if (item->FPooled)
            item->~TqsXMLItem();
        else
            delete item;
    }
}

void TqsXMLItem::Assign(const TqsXMLItem *item)
{
    // Without the self check, Clear would destroy the source's children before they were copied.
    if (!item || item == this)
        return;
    Clear();
    Name = item->Name;
    Text = item->Text;
    Data = item->Data;
    // Copies are always heap-allocated through Add, even when the source was pooled.
    for (const TqsXMLItem *child : item->FItems)
        Add()->Assign(child);
}

QString TqsXMLItem::Prop(const QString &name) const
{
    qsizetype ps, vs, ve;
    if (!findAttribute(Text, name, ps, vs, ve))
        return QString();
    // Prop decodes the value, while RawProp hands back the escaped text.
    return XMLToStr(Text.mid(vs, ve - vs));
}

QStringView TqsXMLItem::RawProp(QStringView name) const
{
    qsizetype ps, vs, ve;
    if (!findAttribute(Text, name, ps, vs, ve))
        return {};
    // The view points into Text and is valid only while Text is unchanged.
    return QStringView(Text).mid(vs, ve - vs);
}

bool TqsXMLItem::PropExists(const QString &name) const
{
    qsizetype ps, vs, ve;
    return findAttribute(Text, name, ps, vs, ve);
}

void TqsXMLItem::SetProp(const QString &name, const QString &value)
{
    // Only the value is escaped; the name is written as given.
    const QString pair = name + QLatin1String("=\"") + StrToXML(value) + QLatin1Char('"');
    qsizetype ps, vs, ve;
    if (findAttribute(Text, name, ps, vs, ve)) {
        // The span runs from the name through the closing quote, so the whole pair is replaced. In
        // 'x="1" y="2"', setting y to 3 rewrites positions 6 to 10. The new name's spelling
        // replaces the old one.
        Text.replace(ps, ve + 1 - ps, pair);
        return;
    }
    if (!Text.isEmpty() && !Text.endsWith(QLatin1Char(' ')))
        Text += QLatin1Char(' ');
    Text += pair;
}

// ---------------------------------------------------------------------------------------
// TqsXMLDocument

TqsXMLDocument::TqsXMLDocument() : FRoot(new TqsXMLItem) {}

TqsXMLDocument::~TqsXMLDocument()
{
    // The root goes first: pooled descendants must be destroyed while their blocks still exist.
    delete FRoot;
    FreeStorage();
}

void TqsXMLDocument::Clear()
{
    FRoot->Clear();
    FRoot->Name.clear();
    FRoot->Text.clear();
    // Blocks are released only after the tree above has destroyed any pooled elements.
    FreeStorage();
}

TqsXMLItem *TqsXMLDocument::NewItem()
{
    if (FBlocks.empty() || FBlocks.back().used == FBlocks.back().size) {
        // Blocks double up to a bound that keeps them in the reused heap, out of fresh mappings.
        const size_t size = FBlocks.empty() ? 64 : std::min<size_t>(FBlocks.back().size * 2, 512);
        // Raw storage only; each element is built by the placement new below.
        FBlocks.push_back({std::allocator<TqsXMLItem>().allocate(size), 0, size});
    }
    Block &b = FBlocks.back();
    // Slots are never reused: used only grows until FreeStorage, so elements destroyed earlier
    // leave their slots empty.
    auto *item = new (b.items + b.used++) TqsXMLItem;
    item->FPooled = true;
    return item;
}

void TqsXMLDocument::AdoptStorage(TqsXMLDocument &other)
{
    // Kept in front: the last block stays the one being filled.
    FBlocks.insert(FBlocks.begin(), other.FBlocks.begin(), other.FBlocks.end());
    // After this, other frees none of these blocks, so the moved elements live until this document
    // frees its storage.
    other.FBlocks.clear();
}

void TqsXMLDocument::FreeStorage()
{
    for (const Block &b : FBlocks)
        std::allocator<TqsXMLItem>().deallocate(b.items, b.size);
    FBlocks.clear();
}

void TqsXMLDocument::LoadFromStream(QIODevice *stream)
{
    // A load that raises leaves the elements read so far under the root.
    Clear();
    TqsXMLReader reader(stream);
    reader.ReadHeader();
    reader.ReadRootItem(FRoot);
}

void TqsXMLDocument::SaveToStream(QIODevice *stream) const
{
    TqsXMLWriter writer(stream);
    writer.AutoIndent = AutoIndent;
    writer.WriteHeader();
    writer.WriteRootItem(FRoot);
}

void TqsXMLDocument::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    LoadFromStream(&f);
}

void TqsXMLDocument::SaveToFile(const QString &fileName) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    SaveToStream(&f);
}

void TqsXMLDocument::LoadFromBytes(const QByteArray &bytes)
{
    // QBuffer needs a modifiable array, so the input is copied.
    QByteArray copy(bytes);
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    LoadFromStream(&buf);
}

QByteArray TqsXMLDocument::SaveToBytes() const
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    SaveToStream(&buf);
    buf.close();
    return out;
}

// ---------------------------------------------------------------------------------------
// TqsXMLReader

TqsXMLReader::TqsXMLReader(QIODevice *stream) : FStream(stream)
{
    // A sequential stream has no position to restore, so counting starts at 0.
    FPosition = stream->isSequential() ? 0 : stream->pos();
}

TqsXMLReader::~TqsXMLReader()
{
    // Buffering reads ahead of what was consumed. Seeking back to FPosition leaves the stream just
    // after the last byte used.
    if (!FStream->isSequential())
        FStream->seek(FPosition);
}

void TqsXMLReader::SetPosition(int64_t offset)
{
    FStream->seek(offset);
    FPosition = offset;
    // Buffered bytes are dropped so the next read comes from the new offset.
    FBufPos = FBufEnd = 0;
}

bool TqsXMLReader::Fill()
{
    // A true result means at least one byte waits in the buffer; the stream is read only once it
    // is drained.
    if (FBufPos < FBufEnd)
        return true;
    const qint64 n = FStream->read(FBuffer, sizeof FBuffer);
    if (n <= 0)
        return false;
    FBufPos = 0;
    FBufEnd = int(n);
    return true;
}

bool TqsXMLReader::NextByte(char &c)
{
    if (!Fill())
        return false;
    c = FBuffer[FBufPos++];
    ++FPosition;
    return true;
}

bool TqsXMLReader::ReadTag(QByteArray &tag)
{
    for (;;) {
        // Outside a tag everything up to the next '<' is skipped.
        for (;;) {
            if (!Fill())
                return false;
            const char *from = FBuffer + FBufPos;
            const auto *lt = static_cast<const char *>(memchr(from, '<', size_t(FBufEnd - FBufPos)));
            // The '<' itself is consumed. With "ab<c" buffered from 0, three bytes are taken and
            // reading continues at 'c'.
            const int taken = lt ? int(lt - from) + 1 : FBufEnd - FBufPos;
            FBufPos += taken;
            FPosition += taken;
            if (lt)
                break;
        }
        // Inside a tag: collect up to '>', taking whole runs of the buffer at once.
        tag.clear();
        for (;;) {
            // End of stream inside a tag is a format error, unlike end of stream outside one.
            if (!Fill())
                invalidFormat();
            const char *from = FBuffer + FBufPos;
            const int n = FBufEnd - FBufPos;
            int i = 0;
            while (i < n && from[i] != '>' && from[i] != '<')
                ++i;
            tag.append(from, i);
            FBufPos += i;
            FPosition += i;
            // This is checked after every run, so a tag that never closes cannot grow past
            // MaxTagBytes.
            if (tag.size() > MaxTagBytes)
                invalidFormat();
            if (i < n) {
                const char c = from[i];
                ++FBufPos;
                ++FPosition;
                // A '<' inside an ordinary tag is an error. Once the tag so far starts with "!--",
                // it is kept as comment text.
                if (c == '<' && !tag.startsWith("!--"))
                    invalidFormat();
                if (c == '>')
                    break;
                tag.append(c); // a '<' inside a comment
            }
        }
        if (!tag.startsWith("!--"))
            return true;
        // A comment ends at a '>' preceded by exactly two dashes in a row (a third dash
        // starts the count again).
        int dashes = 0;
        // For "!-- x --" the count ends at 2, so the '>' already read closes the comment. For "!--
        // x ---" the third dash resets the count to 0, so the comment goes on.
        for (qsizetype k = 3; k < tag.size(); ++k)
            dashes = (tag[k] == '-' && dashes < 2) ? dashes + 1 : 0;
        if (dashes == 2)
            continue; // the '>' just read closes the comment
        dashes = 0;   // that '>' broke any run of dashes
        char c;
        // The rest of a comment is read byte by byte until a "-->" is found.
        for (;;) {
            if (!NextByte(c))
                invalidFormat();
            if (c == '>' && dashes == 2)
                break;
            dashes = (c == '-' && dashes < 2) ? dashes + 1 : 0;
        }
    }
}

void TqsXMLReader::SplitTag(const QByteArray &tag, QString &name, QString &text)
{
    // Every blank before the closing bracket goes: "<a x/ >" closes the element as "<a x/>"
    // does, so what was read as open is never written back as closed.
    qsizetype len = tag.size();
    // Only trailing spaces are removed, not other blanks.
    while (len > 0 && tag[len - 1] == ' ')
        --len;
    const qsizetype blank = tag.indexOf(' ');
    // With no inner space the whole tag is the name, as in "a/". For 'a x="1" ' the name is "a"
    // and the text is 'x="1"'.
    if (blank < 0 || blank >= len) {
        // Names are Latin-1 and texts UTF-8, which the writer mirrors with toLatin1 and toUtf8.
        name = QString::fromLatin1(tag.constData(), len);
        text.clear();
    } else {
        name = QString::fromLatin1(tag.constData(), blank);
        text = QString::fromUtf8(tag.constData() + blank + 1, len - blank - 1);
    }
}

void TqsXMLReader::ReadHeader()
{
    QByteArray tag;
    // The first tag, after skipped text and comments, must be the "?xml" declaration.
    if (!ReadTag(tag) || !tag.startsWith("?xml"))
        invalidFormat();
}

void TqsXMLReader::ReadRootItem(TqsXMLItem *root)
{
    QByteArray tag;
    QString name, text;
    // Returns true when the element just read may hold children.
    auto parse = [&](TqsXMLItem *item) {
        SplitTag(tag, name, text);
        bool open = true;
        // A self-closing slash can end the name ("a/") or the attribute text ('a x="1"/').
        if (name.endsWith(QLatin1Char('/'))) {
            name.chop(1);
            open = false;
        }
        // A slash left in the name could not be written back as the same element.
        if (name.contains(QLatin1Char('/')))
            invalidFormat();
        if (text.endsWith(QLatin1Char('/'))) {
            text.chop(1);
            open = false;
        }
        item->Name = name;
        item->Text = text;
        return open;
    };
    // An empty name, or one beginning with "/", is an end tag.
    auto isEndTag = [&] {
        SplitTag(tag, name, text);
        return name.isEmpty() || name.startsWith(QLatin1Char('/'));
    };
    // An empty stream, or an end tag first, leaves the root untouched.
    if (!ReadTag(tag) || isEndTag())
        return;
    // A self-closed root has no children to read.
    if (!parse(root))
        return;
    // The stack holds the open elements; its top receives each new child.
    std::vector<TqsXMLItem *> stack{root};
    while (!stack.empty()) {
        if (!ReadTag(tag))
            return; // missing end tags at the end of the stream are tolerated
        if (isEndTag()) {
            // The end tag must name the innermost open element, ignoring case, so "/b" while "a"
            // is open is an error.
            if (QStringView(name).mid(1).compare(stack.back()->Name, Qt::CaseInsensitive) != 0)
                invalidFormat();
            stack.pop_back();
            continue;
        }
        // Elements read here are plain heap elements, not pooled.
        auto *item = new TqsXMLItem;
        stack.back()->AddItem(item);
        if (parse(item)) {
            // Only elements that will hold children count toward the depth, and the root counts as
            // 1.
            if (int(stack.size()) >= MaxDepth)
                invalidFormat();
            stack.push_back(item);
        }
    }
}

// ---------------------------------------------------------------------------------------
// TqsXMLWriter

TqsXMLWriter::TqsXMLWriter(QIODevice *stream) : FStream(stream) {}

// Flushing here sends anything still buffered to the stream.
TqsXMLWriter::~TqsXMLWriter() { Flush(); }

void TqsXMLWriter::Flush()
{
    if (!FBuffer.isEmpty()) {
        FStream->write(FBuffer);
        FBuffer.clear();
    }
}

void TqsXMLWriter::WriteLine(const QByteArray &s)
{
    FBuffer.append(s);
    // Without AutoIndent the whole document is written with no line breaks.
    if (AutoIndent)
        FBuffer.append("\r\n");
    // The buffer is written out once it exceeds 4096 bytes, so it can grow by up to one line
    // beyond that.
    if (FBuffer.size() > 4096)
        Flush();
}

void TqsXMLWriter::WriteHeader() { WriteLine(QByteArrayLiteral("<?xml version=\"1.0\"?>")); }

void TqsXMLWriter::WriteRootItem(const TqsXMLItem *item)
{
    WriteItem(item, 0);
    Flush();
}

void TqsXMLWriter::WriteItem(const TqsXMLItem *item, int level)
{
    QByteArray line;
    // Each level of nesting adds two spaces, because children are written at level + 2.
    if (AutoIndent)
        line.fill(' ', level);
    line += '<';
    line += item->Name.toLatin1();
    if (!item->Text.isEmpty()) {
        // Text that already starts with a space is written as is.
        if (!item->Text.startsWith(QLatin1Char(' ')))
            line += ' ';
        line += item->Text.toUtf8();
    }
    // The form depends only on children: an element read as <a></a> is written back as <a/>.
    line += item->Count() > 0 ? ">" : "/>";
    WriteLine(line);
    if (item->Count() == 0)
        return;
    for (int i = 0; i < item->Count(); ++i)
        WriteItem(item->Items(i), level + 2);
    line.clear();
    if (AutoIndent)
        line.fill(' ', level);
    line += "</";
    line += item->Name.toLatin1();
    line += '>';
    WriteLine(line);
}

// ---------------------------------------------------------------------------------------
// Text functions

namespace {
// 10 and 13 are line feed and carriage return.
bool xmlSpecial(char16_t c) { return c == 10 || c == 13 || c == '"' || c == '&' || c == '<' || c == '>'; }
} // namespace

void AppendXML(QString &out, QStringView s)
{
    qsizetype done = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (!xmlSpecial(c))
            continue;
        // The text before the special character is copied in one piece. 'a"b' becomes 'a&#34;b'.
        out.append(s.mid(done, i - done));
        out += QLatin1String("&#");
        out += QString::number(int(c));
        out += QLatin1Char(';');
        done = i + 1;
    }
    out.append(s.mid(done));
}

QString StrToXML(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && !xmlSpecial(s[i].unicode()))
        ++i;
    // When nothing needs escaping, the original string is returned as is.
    if (i == n)
        return s;
    QString out;
    out.reserve(n + 16);
    AppendXML(out, s);
    return out;
}

QString XMLToStr(const QString &s)
{
    const qsizetype n = s.size();
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // "&#" needs at least two more characters after it (a digit and ';') to be a reference.
        if (c == QLatin1Char('&') && i < n - 1) {
            if (s[i + 1] == QLatin1Char('#') && i + 3 < n) {
                const qsizetype semi = s.indexOf(QLatin1Char(';'), i + 2);
                // The ';' must come after at least one digit.
                if (semi > i + 2) {
                    // Decimal digits only; anything else, or a code beyond the last
                    // character, leaves the reference as text.
                    bool ok = true;
                    uint code = 0;
                    for (qsizetype k = i + 2; k < semi && ok; ++k) {
                        const char16_t d = s[k].unicode();
                        ok = d >= '0' && d <= '9';
                        // "&#10;" gives 10, while "&#x41;" fails the digit test and stays as text.
                        // Codes above 0xFFFF, such as 128512, become a surrogate pair.
                        code = code * 10 + (d - '0');
                        // Stopping past 0x10FFFF also stops a long digit run from overflowing
                        // code.
                        if (code > 0x10FFFF)
                            ok = false;
                    }
                    if (ok) {
                        if (code > 0xFFFF) {
                            out += QChar(QChar::highSurrogate(code));
                            out += QChar(QChar::lowSurrogate(code));
                        } else {
                            out += QChar(char16_t(code));
                        }
                        i = semi + 1;
                        continue;
                    }
                }
            } else if (QStringView(s).mid(i, 6) == QLatin1String("&quot;")) {
                out += QLatin1Char('"');
                i += 6;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}
