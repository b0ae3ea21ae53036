/*
 * Keeps an ini file as an in-memory model of preamble lines and sections whose lines are either
 * parsed key/value entries or raw text, so comments and blank lines survive a rewrite.
 * LoadFromFile parses the file into Data and records a snapshot of it, and UpdateFile serializes
 * the whole model and commits it through QSaveFile. Every accessor first calls BeforeAccess, and
 * every change ends in Changed. TMemIniFile loads once at construction, while TIniFile reloads
 * when the disk snapshot or the process-wide generation differs and writes on each change. Section
 * and key names match ignoring case and surrounding blanks, and the typed accessors convert
 * through ReadString and WriteString.
 */
#include "platform/rtl/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

// An ini file larger than this is not a settings file: read no more of it.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Bumped on every write through any TIniFile of the process, per file, so that
// other instances on the same file reload even within one clock tick.
QMutex gGenerationsLock;
QHash<QString, quint64> gGenerations;

// Returns 0 for a path that no instance has written yet.
quint64 generationOf(const QString &path)
{
    QMutexLocker lock(&gGenerationsLock);
    return gGenerations.value(path, 0);
}

// The counter is pre-incremented, so the first write of a path yields 1 and differs from the 0
// that generationOf reports before any write.
quint64 bumpGeneration(const QString &path)
{
    QMutexLocker lock(&gGenerationsLock);
    return ++gGenerations[path];
}

// A line is an entry when it parsed as key=value; otherwise raw holds its text verbatim and key
// and value stay empty.
struct Line {
    bool entry = false;
    QString key;   // as written in the file
    QString value; // unquoted
    QString raw;   // comments and blank lines, kept as they are
};

struct Section {
    QString name;
    QList<Line> lines;
    QHash<QString, int> keys; // folded key -> first line holding it

    // Rebuilds keys after lines were removed. For example, lines a=1, b=2, A=3 give a->0 and b->1:
    // index 2 is written first, then overwritten by 0.
    void reindex()
    {
        keys.clear();
        // Walking back leaves the first occurrence of a repeated key, the one readers see.
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            if (lines[i].entry)
                keys[lines[i].key.toCaseFolded()] = i;
    }
};

// Gives the lookup form of section and key names, so " Foo " and "foo" find the same entry.
QString fold(const QString &s) { return s.trimmed().toCaseFolded(); }

// Line breaks inside a name or value would split the file's structure.
QString oneLine(QString s)
{
    // "\r\n" is replaced before the lone characters, so a Windows line break becomes one blank,
    // not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Strips one matching pair of single or double quotes. "'a'" gives a, while "'a\"" and a lone
// quote character come back unchanged.
QString unquote(const QString &v)
{
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Quoted when reading would otherwise change it (surrounding blanks or quotes).
QString encodeValue(const QString &v)
{
    if (v.isEmpty())
        return v;
    const bool blanks = v.front().isSpace() || v.back().isSpace();
    // parseText trims values and then unquotes them, so a value like 'x' is written as "'x'" to
    // read back as 'x' rather than x, and " a" is written as "\" a\"" to keep its blank.
    const bool quoted = v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
    if (blanks || quoted)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

// Accepts an optional sign, then either decimal digits or hexadecimal digits after "$" or "0x".
// Anything else fails and leaves out untouched, as does a result outside int.
bool parseInt(const QString &text, int &out)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    // After the sign is removed, this rejects "- 5", "--5" and a bare sign.
    if (t.isEmpty() || t.front().isSpace() || t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))
        return false;
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal spans the whole 32 bits: $FFFFFFFF is -1.
        const QString digits = t.mid(t.front() == QLatin1Char('$') ? 1 : 2);
        if (digits.isEmpty())
            return false;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
                return false;
        }
        const quint64 u = digits.toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull)
            return false;
        // $80000000 becomes -2147483648 and $FFFFFFFF becomes -1. A leading minus then negates, so
        // "-$FFFFFFFF" gives 1.
        v = qint64(qint32(quint32(u)));
    } else {
        for (QChar c : t)
            if (!c.isDigit())
                return false;
        // "2147483648" parses here but fails the range check below, while "-2147483648" passes as
        // INT32_MIN.
        v = t.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    if (neg)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

} // namespace

// The index maps folded section names to positions in sections. It must be rebuilt whenever a
// section is removed, because the positions after it shift.
struct TCustomIniFile::Data {
    QStringList preamble; // lines before the first section
    QList<Section> sections;
    QHash<QString, int> index; // folded section name -> position

    // What the model was last read from or written to.
    bool loaded = false;
    bool existed = false;
    // Stays -1 while the file is missing. Together with existed, modified and generation, it is
    // the snapshot that TIniFile::BeforeAccess compares with the disk.
    qint64 size = -1;
    QDateTime modified;
    quint64 generation = 0;

    // Leaves the snapshot fields alone; LoadFromFile sets them itself.
    void clear()
    {
        preamble.clear();
        sections.clear();
        index.clear();
    }

    void reindex()
    {
        index.clear();
        for (int i = 0; i < sections.size(); ++i)
            index.insert(sections[i].name.toCaseFolded(), i);
    }

    const Section *find(const QString &name) const
    {
        const auto it = index.constFind(fold(name));
        return it == index.cend() ? nullptr : &sections[*it];
    }

    Section *find(const QString &name)
    {
        const auto it = index.constFind(fold(name));
        return it == index.cend() ? nullptr : &sections[*it];
    }

    // Returns the existing section, or appends one whose name is made one-line and trimmed. The
    // reference is valid only until the next append to sections, because QList may reallocate.
    Section &obtain(const QString &name)
    {
        if (Section *s = find(name))
            return *s;
        Section s;
        s.name = oneLine(name).trimmed();
        sections.append(s);
        index.insert(fold(s.name), int(sections.size()) - 1);
        return sections.back();
    }

    const Line *findLine(const QString &section, const QString &key) const
    {
        const Section *s = find(section);
        if (!s)
            return nullptr;
        const auto it = s->keys.constFind(fold(key));
        return it == s->keys.cend() ? nullptr : &s->lines[*it];
    }

    // A single invalid UTF-8 sequence makes the whole buffer decode as Latin-1. A leading
    // byte-order mark is dropped either way.
    void parse(const QByteArray &bytes)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes); // older files in a single-byte code page
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        parseText(text);
    }

    // Lines before the first header go to the preamble verbatim, even when they hold "=". Inside a
    // section, "  k = 'v w'  " becomes key k with value v w.
    void parseText(const QString &text)
    {
        clear();
        Section *current = nullptr;
        const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
        for (QStringView lineView : lines) {
            if (lineView.endsWith(QLatin1Char('\r')))
                lineView.chop(1);
            const QString line = lineView.toString();
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1Char('['))) {
                const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
                // The name runs to the last "]": "[a]b]" gives a]b, "[ab" gives ab, and "[]" gives
                // an empty name.
                const QString name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
                // A repeated section continues the first one.
                current = &obtain(name);
                continue;
            }
            Line l;
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            // A line starting with ";" stays a comment even when it holds "=", and a line without
            // "=" is kept raw.
            if (current && eq >= 0 && !t.startsWith(QLatin1Char(';'))) {
                l.entry = true;
                l.key = t.left(eq).trimmed();
                l.value = unquote(t.mid(eq + 1).trimmed());
            } else {
                l.raw = line;
            }
            if (current)
                current->lines.append(l);
            else
                preamble.append(line);
        }
        // The split leaves one empty piece after the final line break.
        auto dropTrailingBlank = [](auto &list, auto isBlank) {
            if (!list.isEmpty() && isBlank(list.back()))
                list.removeLast();
        };
        if (current)
            dropTrailingBlank(sections.back().lines, [](const Line &l) { return !l.entry && l.raw.isEmpty(); });
        else
            dropTrailingBlank(preamble, [](const QString &s) { return s.isEmpty(); });
        // Indexing runs once per section after all its lines are in, so each key maps to its first
        // occurrence.
        for (Section &s : sections)
            s.reindex();
    }

    QByteArray serialize() const { return serializeText().toUtf8(); }

    // Every line is followed by "\n". A round trip keeps the text, but CRLF becomes LF, the BOM
    // and any Latin-1 encoding are lost, and entries are rewritten as key=value without their
    // spacing or unneeded quotes.
    QString serializeText() const
    {
        QString out;
        for (const QString &l : preamble)
            out += l + QLatin1Char('\n');
        for (const Section &s : sections) {
            out += QLatin1Char('[') + s.name + QLatin1String("]\n");
            for (const Line &l : s.lines) {
                if (l.entry)
                    out += l.key + QLatin1Char('=') + encodeValue(l.value) + QLatin1Char('\n');
                else
                    out += l.raw + QLatin1Char('\n');
            }
        }
        return out;
    }
};

namespace {

// Different relative spellings of one path resolve to the same absolute path, and so share one
// generation entry.
QString absolutePath(const QString &fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// Date-times as days since 1899-12-30, the time of day as the fraction.
const QDate kEpoch(1899, 12, 30);

// 1900-01-01 12:00 gives 2 + 0.5 = 2.5, and 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
double toDays(const QDate &d, const QTime &t)
{
    const double days = double(kEpoch.daysTo(d));
    const double frac = t.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight.
    return days < 0 ? days - frac : days + frac;
}

void fromDays(double v, QDate &d, QTime &t)
{
    const double whole = std::trunc(v);
    double frac = std::fabs(v - whole);
    d = kEpoch.addDays(qint64(whole));
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    if (ms >= 86400000)
        ms = 86400000 - 1;
    t = QTime::fromMSecsSinceStartOfDay(int(ms));
}

} // namespace

// Stores the name only; each subclass decides when to load.
TCustomIniFile::TCustomIniFile(const QString &fileName) : FFileName(fileName), D(std::make_unique<Data>()) {}

TCustomIniFile::~TCustomIniFile() = default;

// Although const, this replaces the model through D. The snapshot is taken first. A missing file,
// or one that fails to open, leaves an empty model that is still marked loaded.
void TCustomIniFile::LoadFromFile() const
{
    const QString path = absolutePath(FFileName);
    const QFileInfo fi(path);
    const bool exists = fi.exists();
    D->clear();
    D->loaded = true;
    D->existed = exists;
    D->size = exists ? fi.size() : -1;
    D->modified = exists ? fi.lastModified() : QDateTime();
    D->generation = generationOf(path);
    if (!exists)
        return;
    QFile f(path);
    // Read what the file holds: a read of the cap itself would reserve the whole cap first.
    if (f.open(QIODevice::ReadOnly))
        D->parse(f.read(std::min(f.size(), kMaxFileSize)));
}

// Creates the parent directory, then writes the whole model. QSaveFile leaves the old file intact
// unless commit succeeds.
bool TCustomIniFile::UpdateFile()
{
    const QString path = absolutePath(FFileName);
    const QFileInfo fi(path);
    QDir().mkpath(fi.absolutePath());
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = D->serialize();
        ok = f.write(bytes) == bytes.size() && f.commit();
    }
    if (!ok)
        f.cancelWriting();
    // After a failed write, WriteString calls Changed even for an unchanged value, so the write is
    // tried again.
    FLastWriteOk = ok;
    // Bumped even when the write fails, so other instances on the path reload on their next
    // access.
    D->generation = bumpGeneration(path);
    // On success, the snapshot is refreshed so that this instance's own BeforeAccess does not
    // reload what it just wrote.
    if (ok) {
        const QFileInfo after(path);
        D->existed = true;
        D->size = after.size();
        D->modified = after.lastModified();
    }
    return ok;
}

// Returns the first occurrence of the key. An empty value that is found comes back as empty, not
// as def.
QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    BeforeAccess();
    const Line *l = D->findLine(section, ident);
    return l ? l->value : def;
}

// Creates the section when needed and turns line breaks in the key and value into blanks. The key
// is trimmed but the value is not, since encodeValue quotes surrounding blanks. Only the first
// occurrence of a repeated key is changed.
void TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    BeforeAccess();
    Section &s = D->obtain(section);
    const QString key = oneLine(ident).trimmed();
    const QString v = oneLine(value);
    const auto it = s.keys.constFind(key.toCaseFolded());
    if (it != s.keys.cend()) {
        // Returning without Changed keeps TIniFile from rewriting the file for an equal value.
        if (s.lines[*it].value == v && FLastWriteOk)
            return; // nothing to change
        s.lines[*it].value = v;
    } else {
        Line l;
        l.entry = true;
        l.key = key;
        l.value = v;
        // New keys go after the section's last entry, before trailing comments or blanks.
        qsizetype at = s.lines.size();
        while (at > 0 && !s.lines[at - 1].entry)
            --at;
        // In a section without entries the walk reaches 0, and the key is appended at the end
        // instead.
        if (at == 0)
            at = s.lines.size();
        s.lines.insert(at, l);
        // Only lines that hold no key follow the new one, so no indexed line moved: the new
        // key alone is indexed (a whole reindex per new key made writing a section quadratic).
        s.keys.insert(key.toCaseFolded(), int(at));
    }
    Changed();
}

// Each key is listed once, in file order, spelled as in its first occurrence. Later duplicates
// fail the index test.
void TCustomIniFile::ReadSection(const QString &section, QStringList &keys) const
{
    BeforeAccess();
    keys.clear();
    if (const Section *s = D->find(section))
        for (qsizetype i = 0; i < s->lines.size(); ++i)
            if (s->lines[i].entry && s->keys.value(s->lines[i].key.toCaseFolded()) == i)
                keys.append(s->lines[i].key);
}

// Names come out in file order. Parsing merges repeated headers through obtain, so each folded
// name appears once.
void TCustomIniFile::ReadSections(QStringList &sections) const
{
    BeforeAccess();
    sections.clear();
    for (const Section &s : D->sections)
        sections.append(s.name);
}

// Gives key=value with the unquoted value, taken from the first occurrence of each key.
void TCustomIniFile::ReadSectionValues(const QString &section, QStringList &values) const
{
    BeforeAccess();
    values.clear();
    if (const Section *s = D->find(section))
        for (qsizetype i = 0; i < s->lines.size(); ++i)
            if (s->lines[i].entry && s->keys.value(s->lines[i].key.toCaseFolded()) == i)
                values.append(s->lines[i].key + QLatin1Char('=') + s->lines[i].value);
}

bool TCustomIniFile::SectionExists(const QString &section) const
{
    BeforeAccess();
    return D->find(section) != nullptr;
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const
{
    BeforeAccess();
    return D->findLine(section, ident) != nullptr;
}

// removeAt shifts every later section down, so the whole index is rebuilt.
void TCustomIniFile::EraseSection(const QString &section)
{
    BeforeAccess();
    const auto it = D->index.constFind(fold(section));
    if (it == D->index.cend())
        return;
    D->sections.removeAt(*it);
    D->reindex();
    Changed();
}

// Removes every occurrence of a repeated key, not only the first, then reindexes because the line
// positions shift.
void TCustomIniFile::DeleteKey(const QString &section, const QString &ident)
{
    BeforeAccess();
    Section *s = D->find(section);
    const QString k = fold(ident);
    if (!s || !s->keys.contains(k))
        return;
    s->lines.removeIf([&](const Line &l) { return l.entry && l.key.toCaseFolded() == k; });
    s->reindex();
    Changed();
}

// A missing key reads as an empty string, which parseInt rejects, so it yields def just like
// "abc".
int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int def) const
{
    int v = 0;
    return parseInt(ReadString(section, ident, QString()), v) ? v : def;
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

// Any nonzero integer is true, e.g. "2" or "$FF". Text such as "true" is not a number and gives
// def.
bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The comma becomes a dot, so "1,5" reads as 1.5 under the C locale. Infinities and NaN give def.
double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double def) const
{
    QString t = ReadString(section, ident, QString()).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : def;
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Writes the shortest text that reads back to the same double, always with ".", e.g. 0.1 as
    // "0.1".
    WriteString(section, ident, QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}

// Only yyyy-MM-dd is accepted, and the time part is zero, so 1900-01-01 reads as 2.
double TCustomIniFile::ReadDate(const QString &section, const QString &ident, double def) const
{
    const QDate d = QDate::fromString(ReadString(section, ident, QString()).trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? toDays(d, QTime(0, 0)) : def;
}

void TCustomIniFile::WriteDate(const QString &section, const QString &ident, double value)
{
    QDate d;
    QTime t;
    fromDays(value, d, t);
    // The time of day is dropped: 2.5 is written as 1900-01-01.
    WriteString(section, ident, d.toString(QStringLiteral("yyyy-MM-dd")));
}

double TCustomIniFile::ReadDateTime(const QString &section, const QString &ident, double def) const
{
    const QDateTime dt = QDateTime::fromString(ReadString(section, ident, QString()).trimmed(),
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? toDays(dt.date(), dt.time()) : def;
}

// Seconds precision only; the format drops milliseconds.
void TCustomIniFile::WriteDateTime(const QString &section, const QString &ident, double value)
{
    QDate d;
    QTime t;
    fromDays(value, d, t);
    WriteString(section, ident,
                d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss")));
}

double TCustomIniFile::ReadTime(const QString &section, const QString &ident, double def) const
{
    const QTime t = QTime::fromString(ReadString(section, ident, QString()).trimmed(), QStringLiteral("HH:mm:ss"));
    // Gives the fraction of a day with no date part, so 06:00:00 reads as 0.25.
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : def;
}

// The whole-day part is ignored, so both 2.25 and -1.25 are written as 06:00:00.
void TCustomIniFile::WriteTime(const QString &section, const QString &ident, double value)
{
    QDate d;
    QTime t;
    fromDays(value, d, t);
    WriteString(section, ident, t.toString(QStringLiteral("HH:mm:ss")));
}

// Returns the byte count. An odd length or a non-hex character gives 0 and an empty value, while
// "0aFF" gives 2 bytes.
int TCustomIniFile::ReadBinaryStream(const QString &section, const QString &ident, QByteArray &value) const
{
    value.clear();
    const QString text = ReadString(section, ident, QString()).trimmed();
    if (text.size() % 2 != 0)
        return 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return 0;
    }
    value = QByteArray::fromHex(text.toLatin1());
    return int(value.size());
}

void TCustomIniFile::WriteBinaryStream(const QString &section, const QString &ident, const QByteArray &value)
{
    // Writes two uppercase hex digits per byte, which ReadBinaryStream accepts back.
    WriteString(section, ident, QString::fromLatin1(value.toHex().toUpper()));
}

// The split of the serialized text leaves an empty piece after the final line break, and that
// piece is removed here.
QStringList TCustomIniFile::GetStrings() const
{
    BeforeAccess();
    QStringList lines = D->serializeText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Replaces the whole model. Because the lines are joined with "\n", parseText drops a final empty
// line given by the caller.
void TCustomIniFile::SetStrings(const QStringList &lines)
{
    BeforeAccess();
    D->parseText(lines.join(QLatin1Char('\n')));
    Changed();
}

// Reads the file once; later changes on disk are not picked up by this constructor.
TMemIniFile::TMemIniFile(const QString &fileName) : TCustomIniFile(fileName) { LoadFromFile(); }

// Empties the model without calling Changed, so nothing is written and the snapshot stays as it
// was.
void TMemIniFile::Clear() { Model().clear(); }

TIniFile::TIniFile(const QString &fileName) : TCustomIniFile(fileName) {}

// The first access always loads, because loaded starts false. Otherwise a reload happens when
// existence, size, modification time or generation differ from the snapshot.
void TIniFile::BeforeAccess() const
{
    // Reload when this file changed on disk or through another instance since it was read.
    const Data &d = Model();
    const QString path = absolutePath(FileName());
    const QFileInfo fi(path);
    const bool exists = fi.exists();
    if (d.loaded && generationOf(path) == d.generation && exists == d.existed
        && (!exists || (fi.size() == d.size && fi.lastModified() == d.modified)))
        return;
    LoadFromFile();
}

// Each change is written at once. If the write fails, the change stays in memory and FLastWriteOk
// records the failure.
void TIniFile::Changed() { UpdateFile(); }
