/*
 * Tests for the two ini-file classes, each run against a conf.ini in its own temporary directory.
 * writeFile seeds raw bytes and fileBytes reads the file back, so a test can compare the exact
 * text on disk after each call. TIniFile is expected to write through on every change: the file
 * matches right after a write, and a second instance on the same path sees it at once. TMemIniFile
 * keeps changes in memory until UpdateFile. Sections and keys match regardless of case but keep
 * their first spelling, and rewritten files use LF line ends with no spaces around '='.
 */
#include "platform/rtl/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Each test gets a new, empty directory that is removed with the fixture, so no test sees a
    // file left by another.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("conf.ini")); }

    // ASSERT_TRUE in a void helper returns only from the helper, not from the test, so a failed
    // open leaves the file unwritten and the test carries on.
    void writeFile(const QByteArray &bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile f(path());
        // A missing or unreadable file gives empty bytes, so a comparison against expected text
        // fails rather than reading stale data.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, WritesGoToTheFileInOrderAndReadCaseInsensitively)
{
    // The file does not exist yet; the first write creates it.
    TIniFile ini(path());
    ini.WriteInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Top"), 10);
    ini.WriteInteger(QStringLiteral("SETUP_Main"), QStringLiteral("Left"), -20);
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Name"), QStringLiteral("Città"));
    ini.WriteInteger(QStringLiteral("setup_main"), QStringLiteral("TOP"), 11); // same key, spelled otherwise
    ini.WriteBool(QStringLiteral("Other"), QStringLiteral("Flag"), true);
    EXPECT_TRUE(ini.LastWriteOk());
    // Expected text: sections and keys in first-write order, Top overwritten in place under its
    // first spelling, no blank line between sections, true stored as 1, and the non-ASCII letter
    // stored as UTF-8.
    EXPECT_EQ(fileBytes(), QByteArray("[SETUP_Main]\nTop=11\nLeft=-20\n[Other]\nName=Citt\xc3\xa0\nFlag=1\n"));

    // A fresh instance can only know these values from the file, so the reads below check what was
    // written to disk.
    TIniFile other(path());
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Setup_Main"), QStringLiteral("top"), 0), 11);
    EXPECT_EQ(other.ReadString(QStringLiteral("OTHER"), QStringLiteral("name"), QString()), QStringLiteral("Città"));
    EXPECT_TRUE(other.ReadBool(QStringLiteral("Other"), QStringLiteral("Flag"), false));
    QStringList keys, sections;
    other.ReadSection(QStringLiteral("setup_main"), keys);
    other.ReadSections(sections);
    // ReadSection lists keys in file order and in their stored spelling, though it was asked with
    // a lowercase section name.
    EXPECT_EQ(keys, QStringList({QStringLiteral("Top"), QStringLiteral("Left")}));
    EXPECT_EQ(sections, QStringList({QStringLiteral("SETUP_Main"), QStringLiteral("Other")}));
}

TEST_F(IniFileTest, AnotherInstanceSeesEveryWriteAtOnce)
{
    TIniFile a(path()), b(path());
    // Before any write the file does not exist, so the default comes back.
    EXPECT_EQ(b.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
    for (int i = 0; i < 3; ++i) {
        a.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), i);
        // b reads a's new value immediately after each write, so it cannot be serving a copy taken
        // when it was constructed.
        EXPECT_EQ(b.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), i);
    }
    // b writes a key of its own without dropping a's.
    b.WriteInteger(QStringLiteral("S"), QStringLiteral("Other"), 5);
    // a still sees its own key next to the one b added, so b's write merged into the file instead
    // of replacing it with b's view.
    EXPECT_EQ(a.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), 2);
    EXPECT_EQ(a.ReadInteger(QStringLiteral("S"), QStringLiteral("Other"), -1), 5);
}

struct IntCase {
    const char *text;
    int expected; // default is -99
};

TEST_F(IniFileTest, IntegerValuesThatAreNotIntegersReadAsTheDefault)
{
    // $ and 0x mark hex, and spaces around the number and one sign are allowed. $FFFFFFFF fits 32
    // bits and wraps to -1. $1FFFFFFFF needs 33 bits and 2147483648 is one over the int maximum,
    // so both give the default. Trailing letters, a decimal point, an inner space, a doubled sign
    // or a doubled prefix also give the default.
    const IntCase cases[] = {
        {"42", 42},       {" 42 ", 42},        {"-7", -7},           {"+7", 7},
        {"$FF", 255},     {"0x10", 16},        {"$FFFFFFFF", -1},    {"-$10", -16},
        {"2147483647", 2147483647},            {"-2147483648", INT32_MIN},
        {"2147483648", -99}, {"", -99},        {"abc", -99},         {"12abc", -99},
        {"1.5", -99},     {"$", -99},          {"- 3", -99},         {"--3", -99},
        {"$1FFFFFFFF", -99}, {"$ FF", -99},    {"$0x10", -99},       {"0x-1", -99},
    };
    // Key Ki holds case i, so a failing read names its case through the streamed text.
    QByteArray file("[S]\n");
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + cases[i].text + "\n";
    writeFile(file);
    TIniFile ini(path());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K") + QString::number(i), -99), cases[i].expected)
            << cases[i].text;
    // A missing key and a missing section both fall back to the default like a malformed value.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Missing"), -99), -99);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Missing"), QStringLiteral("K0"), -99), -99);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K12"), true)); // "abc": default
}

TEST_F(IniFileTest, FloatsReadWithPointOrComma)
{
    // b uses a comma as the decimal separator, d is text the float reader must reject, and e uses
    // an exponent.
    writeFile("[F]\na=1.5\nb=2,25\nc=x\nd=nan\ne=1e3\n");
    TIniFile ini(path());
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("F"), QStringLiteral("a"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("F"), QStringLiteral("b"), 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("F"), QStringLiteral("c"), 9), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("F"), QStringLiteral("d"), 9), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("F"), QStringLiteral("e"), 0), 1000);
    ini.WriteFloat(QStringLiteral("F"), QStringLiteral("g"), 0.1);
    // WriteFloat stores the shortest text that reads back as the value, so 0.1 is stored as "0.1".
    EXPECT_EQ(ini.ReadString(QStringLiteral("F"), QStringLiteral("g"), QString()), QStringLiteral("0.1"));
}

TEST_F(IniFileTest, ExistingFileKeepsCommentsAndFirstOfRepeatedKeys)
{
    // Seed with CR LF line ends, comments, spaces around '=', a repeated key x, a double-quoted
    // value with inner padding and a single-quoted one.
    writeFile("; top comment\r\n[A]\r\nx = 1 \r\n; about y\r\ny=\"  quoted  \"\r\nx=2\r\n\r\n[B]\r\nz='q'\r\n");
    TIniFile ini(path());
    // The first x wins over the later x=2, and the spaces around 1 are trimmed.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    // Surrounding double quotes are stripped and the padding inside them is kept; single quotes
    // are stripped the same way below.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), QStringLiteral("  quoted  "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("z"), QString()), QStringLiteral("q"));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("a"), values);
    // ReadSectionValues gives name=value pairs with unquoted values, and it lists the repeated x
    // only once.
    EXPECT_EQ(values, QStringList({QStringLiteral("x=1"), QStringLiteral("y=  quoted  ")}));

    ini.WriteString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("v"));
    // One write rewrites the whole file: CR LF becomes LF, "x = 1 " becomes x=1, comments and the
    // second x stay, y keeps its quotes while z loses them, and new goes after A's last key,
    // before the blank line.
    EXPECT_EQ(fileBytes(), QByteArray("; top comment\n[A]\nx=1\n; about y\ny=\"  quoted  \"\nx=2\nnew=v\n\n[B]\nz=q\n"));
}

TEST_F(IniFileTest, ValuesRoundTripExactlyAndCannotBreakTheStructure)
{
    TIniFile ini(path());
    const QString values[] = {QStringLiteral("  padded "), QStringLiteral("\"quoted\""), QStringLiteral("a=b;c"),
                              QString()};
    for (const QString &v : values) {
        ini.WriteString(QStringLiteral("V"), QStringLiteral("k"), v);
        // A fresh instance must return every value unchanged: padding, quotes, '=' and ';' inside
        // the value, and an empty string, which must differ from the "?" given for a missing key.
        EXPECT_EQ(TIniFile(path()).ReadString(QStringLiteral("V"), QStringLiteral("k"), QStringLiteral("?")), v);
    }
    // A line break in a value must not create a section or a key.
    ini.WriteString(QStringLiteral("V"), QStringLiteral("k"), QStringLiteral("x\n[Evil]\r\nk=1"));
    TIniFile again(path());
    EXPECT_FALSE(again.SectionExists(QStringLiteral("Evil")));
    // Each line break, LF or CR LF, turns into one space, so the value stays on the key's own
    // line.
    EXPECT_EQ(again.ReadString(QStringLiteral("V"), QStringLiteral("k"), QString()), QStringLiteral("x [Evil] k=1"));
}

TEST_F(IniFileTest, EraseAndDelete)
{
    TIniFile ini(path());
    ini.EraseSection(QStringLiteral("Nothing"));
    ini.DeleteKey(QStringLiteral("Nothing"), QStringLiteral("k"));
    EXPECT_FALSE(QFile::exists(path())) << "removing what is not there writes nothing";

    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("3"));
    // Lowercase section name and uppercase key still find A's k.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("j")));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    // Erasing B drops its header line as well as its keys.
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nj=2\n"));
}

TEST_F(IniFileTest, UnwritableFileIsNoErrorAndKeepsValuesInMemory)
{
    // A regular file where the folder should be: nobody, root included, can write below it.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Opening this path must fail because its parent is a regular file.
    TIniFile ini(dir.filePath(QStringLiteral("blocker/conf.ini")));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 3);
    // The write call returns normally; only LastWriteOk shows that the file was not written.
    EXPECT_FALSE(ini.LastWriteOk());
    // The value is still in memory and reads back even though no file holds it.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 3);
    EXPECT_FALSE(ini.UpdateFile());
}

// New keys go before a section's trailing comment and blank line; each is found at once and
// overwritten in place, and the lines after them still read.
TEST_F(IniFileTest, NewKeysBeforeTrailingLinesAreFoundAndOverwritten)
{
    writeFile("[A]\nx=1\n; end of A\n\n[B]\ny=2\n");
    // TMemIniFile is used here, so every read below is served from memory before UpdateFile writes
    // anything.
    TMemIniFile ini(path());
    for (const char *k : {"k1", "k2", "k3"})
        ini.WriteString(QStringLiteral("A"), QLatin1String(k), QString::fromLatin1(k).toUpper());
    // Different case for section and key, so this must overwrite k2 in place rather than add a
    // second key.
    ini.WriteString(QStringLiteral("a"), QStringLiteral("K2"), QStringLiteral("again"));
    const std::pair<const char *, const char *> reads[] = {{"x", "1"}, {"k1", "K1"}, {"k2", "again"}, {"k3", "K3"}};
    for (const auto &[key, value] : reads)
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QLatin1String(key), QString()), QLatin1String(value)) << key;
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("y"), QString()), QStringLiteral("2"));
    ASSERT_TRUE(ini.UpdateFile());
    // k1 to k3 sit between x=1 and the comment, in write order, and k2 holds its overwritten
    // value.
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nx=1\nk1=K1\nk2=again\nk3=K3\n; end of A\n\n[B]\ny=2\n"));
}

TEST_F(IniFileTest, MemIniFileWritesOnlyOnUpdate)
{
    writeFile("[A]\nk=1\n");
    TMemIniFile mem(path());
    mem.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    mem.WriteString(QStringLiteral("B"), QStringLiteral("j"), QStringLiteral("3"));
    // The file is untouched until UpdateFile is called.
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nk=1\n"));
    EXPECT_EQ(mem.ReadString(QStringLiteral("a"), QStringLiteral("K"), QString()), QStringLiteral("2"));
    EXPECT_TRUE(mem.UpdateFile());
    // k is overwritten in place and the new section B is appended at the end.
    EXPECT_EQ(fileBytes(), QByteArray("[A]\nk=2\n[B]\nj=3\n"));
    // Clear empties only the memory copy; the last line checks that the file still holds B.
    mem.Clear();
    EXPECT_FALSE(mem.SectionExists(QStringLiteral("A")));
    EXPECT_EQ(TIniFile(path()).ReadString(QStringLiteral("B"), QStringLiteral("j"), QString()), QStringLiteral("3"));
}

TEST_F(IniFileTest, WholeFileAsLines)
{
    TIniFile ini(path());
    // SetStrings replaces the whole content and writes it at once.
    ini.SetStrings({QStringLiteral("; c"), QStringLiteral("[S]"), QStringLiteral("a=1"), QStringLiteral("b = 2")});
    EXPECT_EQ(fileBytes(), QByteArray("; c\n[S]\na=1\nb=2\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("b"), 0), 2);
    // "b = 2" comes back as b=2 from GetStrings as well as in the file.
    EXPECT_EQ(ini.GetStrings(),
              QStringList({QStringLiteral("; c"), QStringLiteral("[S]"), QStringLiteral("a=1"), QStringLiteral("b=2")}));
}

TEST_F(IniFileTest, DatesTimesAndBytes)
{
    TIniFile ini(path());
    struct Case {
        const char *key;
        double value; // days since 1899-12-30
        const char *text;
    };
    const Case dateTimes[] = {
        {"noon", 46023.5, "2026-01-01 12:00:00"},
        {"epoch", 0, "1899-12-30 00:00:00"},
        {"before", -1.25, "1899-12-29 06:00:00"},
    };
    for (const Case &c : dateTimes) {
        ini.WriteDateTime(QStringLiteral("D"), QLatin1String(c.key), c.value);
        EXPECT_EQ(ini.ReadString(QStringLiteral("D"), QLatin1String(c.key), QString()), QLatin1String(c.text)) << c.key;
        EXPECT_DOUBLE_EQ(ini.ReadDateTime(QStringLiteral("D"), QLatin1String(c.key), -9), c.value) << c.key;
    }
    ini.WriteDate(QStringLiteral("D"), QStringLiteral("d"), 46023.75);
    // ReadDate returns only the whole day: 46023.75 reads as 46023.
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("D"), QStringLiteral("d"), -9), 46023);
    ini.WriteTime(QStringLiteral("D"), QStringLiteral("t"), 46023.75);
    // WriteTime stores only the fraction, so 0.75 (18:00) comes back without the day.
    EXPECT_DOUBLE_EQ(ini.ReadTime(QStringLiteral("D"), QStringLiteral("t"), -9), 0.75);
    // Text that holds only a time is not a date, so ReadDate gives the default.
    EXPECT_DOUBLE_EQ(ini.ReadDate(QStringLiteral("D"), QStringLiteral("t"), -9), -9);

    QByteArray bytes;
    ini.WriteBinaryStream(QStringLiteral("B"), QStringLiteral("b"), QByteArray("\x00\xff" "A", 3));
    // Each byte is written as two uppercase hex digits, so 3 bytes become 6 characters.
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("b"), QString()), QStringLiteral("00FF41"));
    EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("B"), QStringLiteral("b"), bytes), 3);
    EXPECT_EQ(bytes, QByteArray("\x00\xff" "A", 3));
    // A non-hex digit, an odd number of digits and an empty value each read as 0 bytes and leave
    // the buffer empty.
    for (const char *bad : {"0G", "ABC", ""}) {
        ini.WriteString(QStringLiteral("B"), QStringLiteral("x"), QLatin1String(bad));
        EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("B"), QStringLiteral("x"), bytes), 0) << bad;
        EXPECT_TRUE(bytes.isEmpty());
    }
}

} // namespace
