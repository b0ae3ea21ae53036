// Attribute text of single objects: every property kind, defaults, ancestors, paths.
#include "standins.h"

#include "platform/gfx/tfont.h"
#include "platform/rtl/formatsettings.h"
#include "report/appearance/frame.h"
#include "report/serial/xmlserializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Each test gets a fresh report and a serializer whose Owner is that report. The test classes are
// registered first, so that reading text which starts with a class name such as TTestKinds can
// create that class.
class SerializerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestClasses();
        report = std::make_unique<TTestReport>();
        // With the report as Owner, Link="Memo1" read back in EveryKindRoundTrips resolves to the
        // memo the report holds.
        s.Owner = report.get();
    }
    TkvlXMLSerializer s;
    std::unique_ptr<TTestReport> report;
};

// Sets every property kind of one object away from its starting value. It writes the object as one
// line of attribute text, reads that line back as a second object, and compares the values one by
// one.
TEST_F(SerializerTest, EveryKindRoundTrips)
{
    auto *memo = new TTestMemo(report.get());
    memo->SetName(QStringLiteral("Memo1"));
    auto *o = new TTestKinds(report.get());
    o->SetLeft(12.25);
    o->Count = 7;
    o->Plain = -3;
    // 2^40 does not fit in 32 bits, so any step that passed this value through a plain int would
    // lose it.
    o->Big = int64_t(1) << 40;
    o->Letter = 'Z';
    o->Kind = tkBlue;
    o->Flag = false;
    // The set is held as a bit mask; 0b101 is 5, with bits 0 and 2 set.
    o->Options = 0b101;
    o->Ratio = 1.0 / 3.0;
    o->When = 45000.75;
    // Quote, angle bracket, ampersand and CR LF must all be escaped inside an XML attribute and
    // come back unchanged.
    o->Caption = QStringLiteral("A \"quoted\" <b> & line\r\nnext");
    o->Data = Variant(QStringLiteral("[Sum1] + 1"));
    // The empty middle line checks that a blank line survives. The expected Memo.Text below shows
    // the lines joined by an escaped CR LF.
    o->Memo = {QStringLiteral("one"), QStringLiteral(""), QStringLiteral("three")};
    o->Frame()->SetColor(0x123456);
    o->Link = memo;
    o->OnClick = QStringLiteral("Proc1");
    o->Hidden = 99;
    o->HiddenText = QStringLiteral("hidden ü");
    // The length 3 is given explicitly because the first byte is zero, and the char-pointer
    // constructor alone would stop there.
    o->Blob = QByteArray("\x00\x01\xff", 3);
    // One quoted value and one null Variant. After reading, both entries must still be there in
    // this order, with v2 at index 1.
    o->Extra.SetVariables(QStringLiteral("v1"), Variant(QStringLiteral("a \"b\"")));
    o->Extra.SetVariables(QStringLiteral("v2"), Variant());

    const QString text = s.WriteComponentStr(o);
    // The class name comes first, followed by the attributes; ReadComponentStr needs that name to
    // create the object.
    EXPECT_TRUE(text.startsWith(QLatin1String("TTestKinds ")));
    // A reference is written as the name of the object it points to.
    EXPECT_TRUE(text.contains(QLatin1String(" Link=\"Memo1\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(" Memo.Text=\"one&#13;&#10;&#13;&#10;three\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(" Data=\"[Sum1] + 1\"")));
    EXPECT_FALSE(text.contains(QLatin1String("OnHost")));

    // Link is compared only after FixupReferences, which resolves the reference names gathered
    // while reading.
    auto *r = static_cast<TTestKinds *>(s.ReadComponentStr(report.get(), text));
    ASSERT_NE(r, nullptr);
    s.FixupReferences();
    EXPECT_EQ(s.Errors.Count(), 0) << s.Errors.Text().toStdString();
    EXPECT_DOUBLE_EQ(r->Left(), 12.25);
    EXPECT_EQ(r->Count, 7);
    EXPECT_EQ(r->Plain, -3);
    EXPECT_EQ(r->Big, int64_t(1) << 40);
    EXPECT_EQ(r->Letter, 'Z');
    EXPECT_EQ(r->Kind, tkBlue);
    EXPECT_FALSE(r->Flag);
    EXPECT_EQ(r->Options, 0b101);
    // 1/3 goes through decimal text, so it is compared within 1e-14 rather than exactly.
    EXPECT_NEAR(r->Ratio, 1.0 / 3.0, 1e-14);
    EXPECT_DOUBLE_EQ(r->When, 45000.75);
    EXPECT_EQ(r->Caption, o->Caption);
    EXPECT_EQ(r->Data.toString(), QStringLiteral("[Sum1] + 1"));
    EXPECT_EQ(r->Memo, o->Memo);
    EXPECT_EQ(r->Frame()->Color(), 0x123456);
    EXPECT_EQ(r->Link.get(), memo);
    EXPECT_EQ(r->OnClick, QStringLiteral("Proc1"));
    EXPECT_EQ(r->Hidden, 99);
    EXPECT_EQ(r->HiddenText, o->HiddenText);
    EXPECT_EQ(r->Blob, o->Blob);
    ASSERT_EQ(r->Extra.Count(), 2);
    EXPECT_EQ(r->Extra.Variables(QStringLiteral("v1")).toString(), QStringLiteral("a \"b\""));
    // The entry with the null value is still present, at its original place.
    EXPECT_EQ(r->Extra.Items(1)->Name(), QStringLiteral("v2"));
}

// Whether one property is written, without and with an ancestor, and with defaults forced.
TEST_F(SerializerTest, DefaultsAndAncestorsDecideWhatIsWritten)
{
    // Each row gives one property three expected attribute texts: written plainly, written against
    // an ancestor, and written with SerializeDefaultValues forced. An empty text means the
    // attribute must be absent.
    struct Case {
        const char *name;
        void (*set)(TTestKinds &);  // applied to the object
        void (*anc)(TTestKinds &);  // applied to the ancestor
        const char *plain;           // expected attribute without ancestor ("" = absent)
        const char *vsAncestor;      // expected attribute against the ancestor
        const char *forced;          // with SerializeDefaultValues, no ancestor
    };
    // Leaves an object, or its ancestor, at its constructed values.
    auto none = [](TTestKinds &) {};
    // Some rows show less obvious rules. Letter 'b' is written as its code 98. A Ratio of
    // 2.0000001 counts as equal to an ancestor's 2, while 2.5 does not. An empty Caption is never
    // written, even when the ancestor's is "x".
    const Case cases[] = {
        {"int at default", none, none, "", "", " Count=\"5\""},
        {"int off default", [](TTestKinds &o) { o.Count = 6; }, none, " Count=\"6\"", " Count=\"6\"", " Count=\"6\""},
        {"int equal to ancestor", [](TTestKinds &o) { o.Count = 6; }, [](TTestKinds &a) { a.Count = 6; },
         " Count=\"6\"", "", " Count=\"6\""},
        {"int without default", none, none, " Plain=\"0\"", "", " Plain=\"0\""},
        {"bool at default", none, none, "", "", " Flag=\"True\""},
        {"bool off default", [](TTestKinds &o) { o.Flag = false; }, none, " Flag=\"False\"", " Flag=\"False\"",
         " Flag=\"False\""},
        {"enum equal to ancestor", [](TTestKinds &o) { o.Kind = tkRed; }, [](TTestKinds &a) { a.Kind = tkRed; },
         " Kind=\"tkRed\"", "", " Kind=\"tkRed\""},
        {"set mask", [](TTestKinds &o) { o.Options = 6; }, none, " Options=\"6\"", " Options=\"6\"", " Options=\"6\""},
        {"char code", [](TTestKinds &o) { o.Letter = 'b'; }, none, " Letter=\"98\"", " Letter=\"98\"",
         " Letter=\"98\""},
        {"float always without ancestor", none, none, " Ratio=\"0\"", "", " Ratio=\"0\""},
        {"float within tolerance", [](TTestKinds &o) { o.Ratio = 2.0000001; }, [](TTestKinds &a) { a.Ratio = 2; },
         " Ratio=\"2.0000001\"", "", " Ratio=\"2.0000001\""},
        {"float beyond tolerance", [](TTestKinds &o) { o.Ratio = 2.5; }, [](TTestKinds &a) { a.Ratio = 2; },
         " Ratio=\"2.5\"", " Ratio=\"2.5\"", " Ratio=\"2.5\""},
        {"empty string never", none, [](TTestKinds &a) { a.Caption = QStringLiteral("x"); }, "", "", ""},
        {"string equal to ancestor", [](TTestKinds &o) { o.Caption = QStringLiteral("x"); },
         [](TTestKinds &a) { a.Caption = QStringLiteral("x"); }, " Caption=\"x\"", "", " Caption=\"x\""},
        {"empty list written", none, none, " Memo.Text=\"\"", "", " Memo.Text=\"\""},
        {"list differs", [](TTestKinds &o) { o.Memo = {QStringLiteral("a")}; }, none, " Memo.Text=\"a\"",
         " Memo.Text=\"a\"", " Memo.Text=\"a\""},
        {"null variant", none, none, "", "", ""},
        {"nested differs", [](TTestKinds &o) { o.Frame()->SetColor(255); }, none, " Frame.Color=\"255\"",
         " Frame.Color=\"255\"", " Frame.Color=\"255\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object and ancestor are made for each row, both without an owner, so one row's
        // setters cannot reach the next row.
        TTestKinds o(nullptr), a(nullptr);
        c.set(o);
        c.anc(a);
        // The key is the expected attribute up to and including '=', taken from plain, or from
        // forced when plain is empty. For example, " Count=\"5\"" gives " Count=". The leading
        // space stops it from matching inside a longer name. When both texts are empty the key is
        // empty, and attr yields an empty string for any text.
        const QString key = [&] {
            const QString p = QString::fromLatin1(c.plain[0] ? c.plain : c.forced);
            return p.isEmpty() ? QString() : p.left(p.indexOf(u'=') + 1);
        }();
        auto attr = [&](const QString &text) -> QString {
            if (key.isEmpty())
                return QString();
            const qsizetype i = text.indexOf(key);
            if (i < 0)
                return QString();
            // The search for the closing quote starts one character past the opening quote. For
            // example, with key " Count=" (7 characters), the opening quote is at i+7 and the
            // search starts at i+8. It finds the quote at i+9, so mid takes 10 characters: `
            // Count="6"`.
            return text.mid(i, text.indexOf(u'"', i + key.size() + 1) - i + 1);
        };
        // A new serializer is made for each row, because SerializeDefaultValues, once set, would
        // carry over into the next row.
        TkvlXMLSerializer w;
        EXPECT_EQ(attr(w.ObjToXML(&o)), QString::fromLatin1(c.plain));
        // The third argument is the ancestor; values equal to the ancestor's are left out.
        EXPECT_EQ(attr(w.ObjToXML(&o, QString(), &a)), QString::fromLatin1(c.vsAncestor));
        w.SerializeDefaultValues = true;
        EXPECT_EQ(attr(w.ObjToXML(&o)), QString::fromLatin1(c.forced));
    }
}

TEST_F(SerializerTest, ReferenceAgainstAncestorAndPropData)
{
    auto *memo = new TTestMemo(report.get());
    memo->SetName(QStringLiteral("Memo1"));
    TTestKinds o(nullptr), a(nullptr);
    a.Link = memo;
    // The ancestor refers, the object does not: written as "nil".
    EXPECT_TRUE(s.ObjToXML(&o, QString(), &a).contains(QLatin1String(" Link=\"nil\"")));
    o.Link = memo;
    EXPECT_FALSE(s.ObjToXML(&o, QString(), &a).contains(QLatin1String("Link=")));
    // Non-published data equal to the ancestor's is left out; a difference writes it.
    o.Hidden = a.Hidden = 4;
    // Hidden equal on both sides: the PropData attribute, which carries non-published data, is not
    // written at all.
    EXPECT_FALSE(s.ObjToXML(&o, QString(), &a).contains(QLatin1String("PropData")));
    o.Hidden = 5;
    EXPECT_TRUE(s.ObjToXML(&o, QString(), &a).contains(QLatin1String(" PropData=\"")));
}

TEST_F(SerializerTest, FloatsFollowTheUsersSeparatorAndReadEither)
{
    // Copies the current settings and changes only the decimal separator. The scoped object
    // applies them until the end of the test.
    TFormatSettings fs = rtl::FormatSettings();
    fs.DecimalSeparator = u',';
    rtl::ScopedFormatSettings scoped(fs);
    TTestKinds o(nullptr);
    o.Ratio = 10.5;
    EXPECT_TRUE(s.ObjToXML(&o).contains(QLatin1String(" Ratio=\"10,5\"")));
    // Writing uses the comma. Reading accepts a comma, a point, and even spaces inside the number:
    // " 10 .5" still reads as 10.5.
    for (const char *text : {" Ratio=\"10,5\"", " Ratio=\"10.5\"", " Ratio=\" 10 .5\""}) {
        TTestKinds r(nullptr);
        s.XMLToObj(QString::fromLatin1(text), &r);
        EXPECT_DOUBLE_EQ(r.Ratio, 10.5) << text;
    }
}

// Every spelling of a number reads as the C library's conversion of it (comma as the point),
// short or long, within the bounds of a size.
TEST_F(SerializerTest, DecimalsReadAsTheFullConversion)
{
    // The spellings include values that need 16 or 17 significant digits, a negative zero, an
    // exponent and a leading plus. Each must match strtod of the same text, with the comma
    // replaced by a point, exactly.
    for (const char *text : {"3.5", "-2,25", "0.1", "0.3", "-0", "7", "1234567.89012345", "1234567.890123456",
                             "0.000000000000001", "3000000.0000000005", "1e3", "+7.5", "2.675", "0.1234567890123"}) {
        QByteArray c(text);
        c.replace(',', '.');
        const double expected = std::strtod(c.constData(), nullptr);
        TTestKinds r(nullptr);
        s.XMLToObj(QStringLiteral(" Ratio=\"%1\"").arg(QLatin1String(text)), &r);
        EXPECT_EQ(r.Ratio, expected) << text;
        // -0 == 0 compares true, so only the sign bit shows whether "-0" was read as a negative
        // zero.
        EXPECT_EQ(std::signbit(r.Ratio), std::signbit(expected)) << text;
    }
    // Every spelling, including "1e3" and "+7.5", reads without adding an error.
    EXPECT_EQ(s.Errors.Count(), 0) << s.Errors.Text().toStdString();
}

TEST_F(SerializerTest, MemoTextDropsOneFinalLineBreak)
{
    TTestMemo m(nullptr);
    m.Lines = {QStringLiteral("A"), QStringLiteral("B")};
    const QString text = s.ObjToXML(&m);
    // Two lines are written as A, CR LF, B, with no break after the last line.
    EXPECT_TRUE(text.endsWith(QLatin1String(" Text=\"A&#13;&#10;B\""))) << text.toStdString();
    TTestMemo r(nullptr);
    s.XMLToObj(text, &r);
    EXPECT_EQ(r.Lines, m.Lines);
    // Old-form files carry UTF-8 bytes as single-byte characters.
    TTestMemo old(nullptr);
    // OldFormat stays set on s from here on. fromLatin1 turns each UTF-8 byte of é into a
    // character of its own, and old-form reading joins them back into one character.
    s.OldFormat = true;
    s.XMLToObj(QString::fromLatin1(QByteArray(" Text=\"caf\xc3\xa9\"")), &old);
    EXPECT_EQ(old.Lines, QStringList{QString::fromUtf8("café")});
}

TEST_F(SerializerTest, PathsShortFormsAndSpecialNames)
{
    TTestMemo m(nullptr);
    // Shows dotted paths into the nested Font, the short names l, t, w, h and x, and a comma as
    // the decimal point. Font.Bogus names nothing on the font, yet the error count below stays
    // zero.
    s.XMLToObj(QStringLiteral(" Font.Name=\"Courier\" Font.Bogus=\"1\" l=\"1,5\" t=\"2\" w=\"30\" h=\"40.25\""
                              " x=\"a&#13;&#10;b\" Tag=\"3\""),
               &m);
    EXPECT_EQ(m.Font()->Name(), QStringLiteral("Courier"));
    EXPECT_DOUBLE_EQ(m.Left(), 1.5);
    EXPECT_DOUBLE_EQ(m.Top(), 2);
    EXPECT_DOUBLE_EQ(m.Width(), 30);
    EXPECT_DOUBLE_EQ(m.Height(), 40.25);
    EXPECT_EQ(m.Lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(m.Tag(), 3);
    EXPECT_EQ(s.Errors.Count(), 0);

    // Property names ignore case; "Text" does not.
    TTestMemo n(nullptr);
    // TAG sets Tag despite its case. Lowercase "text" is not taken as the memo's Text, so Lines
    // stays empty.
    s.XMLToObj(QStringLiteral(" TAG=\"4\" text=\"zz\""), &n);
    EXPECT_EQ(n.Tag(), 4);
    EXPECT_TRUE(n.Lines.isEmpty());

    // The report keeps its own name.
    TTestReport r;
    r.SetName(QStringLiteral("Mine"));
    // A Name attribute is not applied to the report itself.
    s.XMLToObj(QStringLiteral(" Name=\"Other\""), &r);
    EXPECT_EQ(r.Name(), QStringLiteral("Mine"));
}

TEST_F(SerializerTest, BadValuesAreListedOnceAndTheRestStillApplies)
{
    TTestKinds o(nullptr);
    // Count appears twice with the same bad text. The quote of the last attribute, Plain, is never
    // closed.
    s.XMLToObj(QStringLiteral(" Count=\"abc\" Kind=\"tkPurple\" Flag=\"False\" Ratio=\"1..2\" Count=\"abc\""
                              " Letter=\"70000\" Caption=\"ok\" Plain=\"7"),
               &o);
    EXPECT_FALSE(o.Flag);
    EXPECT_EQ(o.Caption, QStringLiteral("ok"));
    // The refused Count keeps its default of 5. Plain stays 0, because the unclosed value is not
    // applied.
    EXPECT_EQ(o.Count, 5);
    EXPECT_EQ(o.Kind, tkGreen);  // an unknown identifier is no value at all
    EXPECT_EQ(o.Plain, 0);
    EXPECT_EQ(o.Letter, 'a');  // beyond a character code: refused, not wrapped
    // Count twice with the same text: one message; Kind, Ratio, Letter, the unclosed quote: one each.
    EXPECT_EQ(s.Errors.Count(), 5) << s.Errors.Text().toStdString();
    // Each message must sort strictly before the next, so the list is in order and holds no
    // duplicates.
    for (int i = 1; i < s.Errors.Count(); ++i)
        EXPECT_LT(s.Errors[i - 1], s.Errors[i]);
}

TEST_F(SerializerTest, PropDataSurvivesGarbage)
{
    // Each string is either not hex at all or a short byte sequence. Reading none of them may set
    // Hidden.
    for (const char *hex : {"ZZ", "06", "0600486964", "060048696464656E01", "0100FF"}) {
        TTestKinds o(nullptr);
        s.XMLToObj(QStringLiteral(" PropData=\"%1\"").arg(QLatin1String(hex)), &o);
        EXPECT_EQ(o.Hidden, 0) << hex;
    }
}

} // namespace
