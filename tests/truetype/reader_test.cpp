// The table reader: moves, the font header's load, cmap formats, composite walks,
// checksum warnings and damaged fonts.
#include "export/truetype/cmaptable.h"
#include "export/truetype/fontheader.h"
#include "export/truetype/glyphtable.h"
#include "export/truetype/truetypecollection.h"
#include "platform/gfx/fontdesc.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/fakes.h"
#include "tests/truetype/fixtures.h"

#include <gtest/gtest.h>

using namespace ttfix;
using namespace ttf;

namespace {

// Reads the 16-byte directory record that tableRecord finds and returns its four big-endian words
// in record order: tag, checksum, offset and length.
TableEntry entryOf(const QByteArray &font, const char *tag)
{
    const int rec = tableRecord(font, tag);
    return {be32At(font, rec), be32At(font, rec + 4), be32At(font, rec + 8), be32At(font, rec + 12)};
}

TEST(StoreTable, HeadMovesFiftySixBytesAndNothingMovesInPlace)
{
    QByteArray font = readFile(liberationSans());
    const TableEntry head = entryOf(font, "head");
    // 54 is not a multiple of four, which is what makes the padding checks below meaningful.
    ASSERT_EQ(head.length, 54u);
    FontBuffer buf(reinterpret_cast<uint8_t *>(font.data()), size_t(font.size()));

    FontHeaderClass t(head);
    QByteArray out(200, '\xEE');
    // StoreTable copies the table to the given offset and returns the end rounded up to four
    // bytes: 100 + 54 = 154, padded to 156. So two zero bytes follow the copy, and the 0xEE fill
    // before 100 and from 156 on stays untouched.
    EXPECT_EQ(t.StoreTable(buf, out, 100), 156u);
    EXPECT_EQ(out.mid(100, 54), font.mid(head.offset, 54));
    EXPECT_EQ(out.mid(154, 2), QByteArray(2, '\0'));
    EXPECT_EQ(out.mid(156), QByteArray(44, '\xEE'));
    EXPECT_EQ(out.left(100), QByteArray(100, '\xEE'));
    // saved.offset records where the table was written, here the target offset and not its place
    // in the source.
    EXPECT_EQ(t.saved.offset, 100u);

    // The same buffer at the same place: no copy (the bytes after head stay as they were).
    const QByteArray before = font;
    const char *data = font.constData();
    // When source and target are the same bytes at the table's own offset, the call still returns
    // the padded end (offset + 56). The unchanged data pointer and contents show that nothing was
    // copied or detached.
    EXPECT_EQ(t.StoreTable(buf, font, head.offset), head.offset + 56);
    EXPECT_EQ(font.constData(), data);
    EXPECT_EQ(font, before);
}

// The collection reads the caller's bytes in place and writes nothing into them; the
// header's checksum, taken with its adjustment as zero, still matches (no warning).
TEST(FontHeader, LoadSharesTheCallersBytesAndChecksTheHeaderWithoutItsAdjustment)
{
    ui::FakeServices fakes;
    const QByteArray source = readFile(liberationSans());
    // Building from a pointer and size makes an independent copy, so the later comparison catches
    // any write the collection makes through the shared bytes.
    const QByteArray copy(source.constData(), source.size());
    // The word eight bytes into head is the checksum adjustment. It must be nonzero here, or
    // summing head with it taken as zero would match either way and prove nothing.
    const uint32_t at = entryOf(source, "head").offset + 8;
    ASSERT_NE(be32At(source, int(at)), 0u);
    TrueTypeCollection tc;
    tc.Initialize(source);
    TrueTypeFont *font = tc.LoadFont(gfx::FontDesc(), 0);
    ASSERT_NE(font, nullptr);
    // The collection's buffer points at the caller's data, so loading shares the bytes instead of
    // copying them.
    EXPECT_EQ(tc.buffer().constData(), source.constData());
    EXPECT_EQ(source, copy);
    EXPECT_EQ(font->font_header->unitsPerEm, 2048);
    EXPECT_EQ(font->font_header->get_indexToLocFormat(), IndexToLoc_LongType);
    // No recorded box means no checksum warning was raised while loading.
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

// One cmap lookup: a display name, the font file to load, the character and the glyph index
// expected for it, where 0 means the lookup finds nothing.
struct CmapCase {
    const char *name;
    QString (*file)();
    char16_t ch;
    uint16_t glyph;
};
// Fonts from the made fixture set; the expected glyph 0 for 'A' in both means the lookup yields
// nothing usable in these files.
QString Format12() { return made(QStringLiteral("format12.ttf")); }
QString Format0() { return made(QStringLiteral("composite.ttf")); }

const CmapCase kCmapCases[] = {
    {"Format4Letter", liberationSans, u'A', 36},
    {"Format4Accented", liberationSans, u'\u00C1', 131},
    {"Format4Missing", liberationSans, u'\u4E00', 0},
    {"Format4AboveLastSegment", liberationSans, u'\uFFFF', 0},
    {"Format12Alone", Format12, u'A', 0},
    {"Format0Alone", Format0, u'A', 0},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CmapCase &c, std::ostream *os) { *os << c.name; }

class Cmap : public ::testing::TestWithParam<CmapCase> {};

TEST_P(Cmap, GlyphOfCharacter)
{
    ui::FakeServices fakes;
    TrueTypeCollection tc;
    tc.Initialize(readFile(GetParam().file()));
    TrueTypeFont *font = tc.LoadFont(gfx::FontDesc(), 0);
    // A missing cmap table stops the case here, before the lookup dereferences it.
    ASSERT_NE(font->cmap_table, nullptr);
    EXPECT_EQ(font->cmap_table->GetGlyphIndex(GetParam().ch), GetParam().glyph);
}

INSTANTIATE_TEST_SUITE_P(Formats, Cmap, ::testing::ValuesIn(kCmapCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A composite glyph: header, then components of (flags, glyph, arguments, transform).
QByteArray composite(const std::vector<std::pair<uint16_t, uint16_t>> &components)
{
    // Ten header bytes whose first two are 0xFFFF; the test reads them back as numberOfContours
    // -1, which marks the glyph as composite, and the bounds stay zero.
    QByteArray g("\xFF\xFF\0\0\0\0\0\0\0\0", 10);
    for (size_t i = 0; i < components.size(); ++i) {
        uint16_t flags = components[i].first;
        // Every component but the last carries MORE_COMPONENTS, which is how the reader knows
        // another one follows.
        if (i + 1 < components.size())
            flags |= MORE_COMPONENTS;
        g.append(char(flags >> 8)).append(char(flags)).append(char(components[i].second >> 8)).append(char(components[i].second));
        // Counts the bytes after flags and glyph index. Two 16-bit arguments take 4 and two byte
        // arguments take 2, then scale, x-and-y scale or a 2x2 matrix add 2, 4 or 8. Word
        // arguments plus a scale give 4 + 2 = 6, so that component is 10 bytes long; the filler
        // bytes are 0x01.
        int extra = (flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2;
        extra += (flags & WE_HAVE_A_SCALE) ? 2 : (flags & WE_HAVE_AN_X_AND_Y_SCALE) ? 4 : (flags & WE_HAVE_A_TWO_BY_TWO) ? 8 : 0;
        g.append(QByteArray(extra, '\x01'));
    }
    return g;
}

struct GlyphCase {
    const char *name;
    std::vector<std::pair<uint16_t, uint16_t>> components;
    int cut;   // bytes cut from the end
    std::vector<uint16_t> expected;
    // When set, CheckGlyph must throw instead of returning components.
    bool damaged;
};

// MatrixCutShort removes one byte of the second component's 8-byte matrix.
// MoreComponentsPastTheEnd cuts the whole 6-byte second component (flags 0: 4 + 2), so the first
// one still announces another.
const GlyphCase kGlyphCases[] = {
    {"WordsAndScaleThenBytesAndMatrix",
     {{ARG_1_AND_2_ARE_WORDS | WE_HAVE_A_SCALE, 7}, {WE_HAVE_A_TWO_BY_TWO, 9}}, 0, {7, 9}, false},
    {"XAndYScale", {{WE_HAVE_AN_X_AND_Y_SCALE, 3}, {ARG_1_AND_2_ARE_WORDS, 4}, {0, 5}}, 0, {3, 4, 5}, false},
    {"MatrixCutShort", {{0, 2}, {WE_HAVE_A_TWO_BY_TWO, 9}}, 1, {}, true},
    {"MoreComponentsPastTheEnd", {{0, 2}, {0, 3}}, 6, {}, true},
};

void PrintTo(const GlyphCase &c, std::ostream *os) { *os << c.name; }

class CheckGlyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(CheckGlyph, ListsDirectComponentsWithinTheGlyph)
{
    const GlyphCase &c = GetParam();
    QByteArray glyf = composite(c.components);
    glyf.chop(c.cut);
    // The glyph's own length, taken before the padding is added, bounds CheckGlyph.
    const uint32_t size = uint32_t(glyf.size());
    glyf.append(QByteArray(16, '\x20'));   // what follows the glyph must not be read
    FontBuffer buf(reinterpret_cast<uint8_t *>(glyf.data()), size_t(glyf.size()));
    // The entry has checksum and offset 0, and its length covers the padding too. So only the
    // glyph size, not the table bounds, can stop a read past the glyph.
    GlyphTableClass t(TableEntry{Tag("glyf"), 0, 0, uint32_t(glyf.size())});
    // Load has to run before CheckGlyph and GetGlyphHeader read from the buffer.
    t.Load(buf);
    if (c.damaged) {
        EXPECT_THROW(t.CheckGlyph(0, size), Exception);
    } else {
        EXPECT_EQ(t.CheckGlyph(0, size), c.expected);
        EXPECT_EQ(t.GetGlyphHeader(0).numberOfContours, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CheckGlyph, ::testing::ValuesIn(kGlyphCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ChecksumCase {
    const char *name;
    // Tags of the tables that get one byte altered; the warning must name the first of them.
    std::vector<const char *> damaged;
};

void PrintTo(const ChecksumCase &c, std::ostream *os) { *os << c.name; }

class ChecksumWarning : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ChecksumWarning, ShownOnceAndTheFontStillPacks)
{
    ui::FakeServices fakes;
    QByteArray source = readFile(liberationSans());
    for (const char *tag : GetParam().damaged) {
        // Flipping bit 0x40 of the byte 20 into each listed table breaks that table's stored
        // checksum without changing its length.
        const uint32_t at = entryOf(source, tag).offset + 20;
        source[at] = char(source[at] ^ 0x40);
    }
    TrueTypeCollection tc;
    tc.Initialize(source);
    TrueTypeFont *font = tc.LoadFont(gfx::FontDesc(), 0);
    // Exactly one box even with two damaged tables, and its text names the first listed tag.
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    const ui::MessageRequest &box = fakes.messages.shown.front();
    EXPECT_EQ(box.caption, QStringLiteral("Font table checksum error"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Table ID \"%1\" checksum error.").arg(QLatin1String(GetParam().damaged[0]))))
        << box.text.toStdString();
    EXPECT_EQ(box.buttons, ui::mbYes | ui::mbNo);
    // Packs glyphs 36 and 68 into a subset, whose whole-file word sum must equal this fixed value.
    const QByteArray subset = tc.PackFont(font, {36, 68});
    EXPECT_EQ(wordSum(subset), 0xB1B0AFBAu);
    // Every table of the subset carries the checksum of its own bytes.
    TrueTypeCollection again;
    // Reloading the subset under the same fakes: the count staying at one shows the repacked
    // tables raised no warning of their own.
    again.Initialize(subset);
    again.LoadFont(gfx::FontDesc(), 0);
    EXPECT_EQ(fakes.messages.shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tables, ChecksumWarning,
                         ::testing::Values(ChecksumCase{"OneTable", {"name"}}, ChecksumCase{"TwoTables", {"kern", "post"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChecksumFault, RaisedWithThrowException)
{
    QByteArray source = readFile(liberationSans());
    const uint32_t at = entryOf(source, "name").offset;
    // Flipping the low bit of byte 30 of name makes only that table's checksum fail.
    source[at + 30] = char(source[at + 30] ^ 1);
    FontBuffer buf(reinterpret_cast<uint8_t *>(source.data()), size_t(source.size()));
    // With ChecksumFaultAction_ThrowException the mismatch comes out of PrepareFont as an
    // Exception instead of a box. Reaching FAIL means nothing was thrown.
    TrueTypeFont font(buf, 0, ChecksumFaultAction_ThrowException);
    try {
        font.PrepareFont({});
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Table ID \"name\" checksum error."))) << e.message().toStdString();
    }
}

// Damage applied to Liberation Sans: each is found before anything is read outside the bytes.
struct DamageCase {
    const char *name;
    void (*damage)(QByteArray &);
    const char *message;
};

// Each case damages one structure. UnknownLocaFormat and UnknownCollectionVersion expect their own
// messages; every other case expects the general format error. UnknownLocaFormat sets head byte
// 51, the low byte of indexToLocFormat, to 2.
const DamageCase kDamageCases[] = {
    {"CutInTheDirectory", [](QByteArray &f) { f.truncate(100); }, "TrueType font format error"},
    {"CutInTheLastTable", [](QByteArray &f) { f.chop(4000); }, "TrueType font format error"},
    {"TableBeyondTheEnd",
     [](QByteArray &f) { put32At(f, tableRecord(f, "glyf") + 12, 0x7FFFFFF0); },
     "TrueType font format error"},
    {"MoreMetricsThanHmtxHolds",
     [](QByteArray &f) {
         // hhea bytes 34 and 35 hold the count of long horizontal metrics; 0xFFFF asks for more
         // entries than hmtx holds.
         const int hhea = int(be32At(f, tableRecord(f, "hhea") + 8));
         f[hhea + 34] = '\xFF';
         f[hhea + 35] = '\xFF';
     },
     "TrueType font format error"},
    {"LocaGoingBackwards",
     [](QByteArray &f) { put32At(f, int(be32At(f, tableRecord(f, "loca") + 8)) + 4 * 37, 0); },
     "TrueType font format error"},
    {"GlyphPastGlyf",
     [](QByteArray &f) {
         // loca is in long format, 4 bytes per entry, so 4 * 37 is glyph 37's entry, which is also
         // where glyph 36 ends. Setting it to 0x7FFFFFF0 puts that end far past glyf. Setting it
         // to 0, as LocaGoingBackwards does, makes glyph 36 end before it starts.
         const int loca = int(be32At(f, tableRecord(f, "loca") + 8));
         put32At(f, loca + 4 * 37, 0x7FFFFFF0);
     },
     "TrueType font format error"},
    {"UnknownLocaFormat",
     [](QByteArray &f) { f[int(be32At(f, tableRecord(f, "head") + 8)) + 51] = 2; },
     "Unsupported Index to Location format"},
    {"ZeroUnitsPerEm",
     [](QByteArray &f) {
         // head bytes 18 and 19 hold unitsPerEm, which is set to zero.
         const int head = int(be32At(f, tableRecord(f, "head") + 8));
         f[head + 18] = 0;
         f[head + 19] = 0;
     },
     "TrueType font format error"},
    {"NameRecordPastStorage",
     [](QByteArray &f) {
         // After the 6-byte name header the records are 12 bytes each. Writing at +8 replaces each
         // record's length and offset with values beyond the string storage.
         const int name = int(be32At(f, tableRecord(f, "name") + 8));
         for (int i = 0; i < 60; ++i)
             put32At(f, name + 6 + 12 * i + 8, 0xFFF0FFF0);
     },
     "TrueType font format error"},
    {"CollectionOfTooManyFaces",
     [](QByteArray &f) { f = QByteArray("ttcf\0\1\0\0\x7F\0\0\0", 12) + f; },
     "TrueType font format error"},
    {"UnknownCollectionVersion",
     [](QByteArray &f) { f = QByteArray("ttcf\0\3\0\0\0\0\0\1\0\0\0\20", 16) + f; },
     "Unknown font collection version"},
    {"NotAFont", [](QByteArray &f) { f = "wOFF" + f; }, "TrueType font format error"},
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, RaisesAClearError)
{
    ui::FakeServices fakes;
    QByteArray source = readFile(liberationSans());
    // The damage is applied before Initialize, and load and pack both sit inside the try, so an
    // error from any stage counts.
    GetParam().damage(source);
    try {
        TrueTypeCollection tc;
        tc.Initialize(source);
        // Glyphs 36 (A) and 37 pack: the damage to loca is in their entries.
        tc.PackFont(tc.LoadFont(gfx::FontDesc(), 0), {36, 37, 131});
        // Reaching here means the damage went unnoticed.
        FAIL() << "no error";
    } catch (const Exception &e) {
        // Messages are compared whole, so a different error text fails the case.
        EXPECT_EQ(e.message(), QString::fromLatin1(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, Damaged, ::testing::ValuesIn(kDamageCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
