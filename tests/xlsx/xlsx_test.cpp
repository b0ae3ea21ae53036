/*
 * Tests the XLSX export by exporting hand-made pages and reading back what was written. NewFilter
 * builds an unattended filter for a target file and RunExport writes the pages. ReadBook then runs
 * a Python script over the file and gets the workbook back as JSON: sheets with cells, merged
 * ranges and breaks, plus creator, media, content defaults, part sizes and a zip check. The rule
 * tests call the cell-reference, number-format, number-text and palette helpers directly, with no
 * export. The fixture keeps English format settings, a page set and a temporary folder for each
 * test.
 */
#include "export/xlsx/xlsxexport.h"
#include "export/xlsx/xlsxrules.h"
#include "tests/exportgrid/gridfixture.h"

#include "platform/rtl/formatsettings.h"
#include "report/document/kvlreport.h"
#include "report/options/kvloptions.h"
#include "report/views/kvlpicture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TkvlXLSXExport> NewFilter(const QString &FileName)
{
    // Created without registration; dialog, progress and file cache are turned off so the export
    // runs unattended and writes straight to FileName.
    auto f = TkvlCustomExportFilter::CreateNoRegister<TkvlXLSXExport>();
    f->ShowDialog = false;
    f->ShowProgress = false;
    f->UseFileCache = false;
    f->FileName = FileName;
    return f;
}

// The workbook as openpyxl and zipfile read it.
QJsonObject ReadBook(const QString &File)
{
    // The script lives in XLSX_TEST_DIR and is run with the system Python; it prints the workbook
    // as JSON.
    const QString script = QStringLiteral(XLSX_TEST_DIR "/readxlsx.py");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script, File});
    // Waits up to a minute. A nonzero exit fails the test with the script's error output, and
    // output that isn't a JSON object gives an empty object, so later lookups find nothing.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject Cell(const QJsonObject &Book, int Sheet, const char *Ref)
{
    // A missing sheet or cell gives an undefined value, which converts to an empty object instead
    // of failing here.
    return Book[QStringLiteral("sheets")].toArray()[Sheet].toObject()[QStringLiteral("cells")].toObject()
        [QLatin1String(Ref)].toObject();
}

// Makes a 200×20 memo at the left edge, top T, with number display settings. By default ',' is the
// decimal point and '.' groups thousands, so "1.234,56" reads as 1234.56.
TkvlMemoView *NumberMemo(TkvlComponent *Parent, double T, const QString &Text, TkvlFormatKind Kind,
                         const QString &Format = QStringLiteral("%2.2f"), const QString &Dec = QStringLiteral(","),
                         const QString &Th = QStringLiteral("."))
{
    TkvlMemoView *m = NewMemo(Parent, 0, T, 200, 20, Text);
    m->DisplayFormat()->Kind = Kind;
    m->DisplayFormat()->FormatStr = Format;
    m->DisplayFormat()->DecimalSeparator = Dec;
    m->DisplayFormat()->ThousandSeparator = Th;
    return m;
}

struct Xlsx : ::testing::Test {
    // Keeps English format settings for the test's lifetime and restores the previous ones
    // afterwards.
    rtl::ScopedFormatSettings fs{TFormatSettings::english()};
    HandMadePages pages;
    QTemporaryDir dir;
    QString Path(const char *Name) const { return dir.filePath(QLatin1String(Name)); }
};

} // namespace

TEST(XlsxRules, CellReferences)
{
    // Columns count from 0: 25 is Z, 26 starts the two-letter range at AA, 702 starts the
    // three-letter range at AAA, and 16383 is XFD.
    const std::pair<int, const char *> cases[] = {{0, "A1"},     {25, "Z1"},     {26, "AA1"},  {27, "AB1"},
                                                  {701, "ZZ1"},  {702, "AAA1"}, {16383, "XFD1"}};
    for (const auto &[col, want] : cases)
        EXPECT_EQ(xlsx::A1(col, 0), QByteArray(want)) << col;
    // Rows count from 0 too, so row index 1048575 prints as 1048576.
    EXPECT_EQ(xlsx::A1(2, 1048575), QByteArray("C1048576"));
}

TEST(XlsxRules, NumberFormatCodes)
{
    // "%2.2f" becomes "0.00" by its precision, and %g, %d and an empty string give no code. %n and
    // %m add thousands grouping, and an Excel code passes unchanged. Text after the digits is
    // dropped but its space is kept, and unknown text falls back to "#,##0.00".
    const std::pair<const char *, const char *> cases[] = {
        {"%2.2f", "0.00"}, {"%g", ""},       {"%0.3n", "#,##0.000"}, {"%m", "#,##0.00"}, {"%d", ""},
        {"", ""},          {"0.00E+00", "0.00E+00"}, {"#,##0.00 kg", "#,##0.00 "},  {"abc", "#,##0.00"},
    };
    for (const auto &[format, want] : cases)
        EXPECT_EQ(xlsx::ConvertFormat(QLatin1String(format)), QLatin1String(want)) << format;
}

TEST(XlsxRules, OnlyRealNumbersPass)
{
    struct Case {
        const char *text;
        char dec, th;
        const char *want;  // nullptr: not a number
    };
    // Accepted text loses its thousands separators and gets '.' as the decimal point and an
    // upper-case E, e.g. "1.234,56" becomes "1234.56". Groups after a thousands separator must be
    // three digits, so "1,23" and "1.2345,6" fail. A lone sign, a bare or dangling E, several
    // points, units and empty text also fail.
    const Case cases[] = {
        {"1.234,56", ',', '.', "1234.56"}, {"-1.234.567", ',', '.', "-1234567"}, {"1E5", '.', ',', "1E5"},
        {"+2.5e-3", '.', ',', "2.5E-3"},   {"1234,5", ',', '.', "1234.5"},        {",5", ',', '.', ".5"},
        {"-", '.', ',', nullptr},          {"1-2", '.', ',', nullptr},            {"E", '.', ',', nullptr},
        {"1.2.3", '.', ',', nullptr},      {"12 kg", '.', ',', nullptr},          {"1,23", '.', ',', nullptr},
        {"1E", '.', ',', nullptr},         {"", '.', ',', nullptr},               {"1.2345,6", ',', '.', nullptr},
    };
    QByteArray value;
    for (const Case &c : cases) {
        const bool ok = xlsx::ParseNumberText(QString::fromLatin1(c.text), QLatin1Char(c.dec), QLatin1Char(c.th), value);
        EXPECT_EQ(ok, c.want != nullptr) << c.text;
        // Compared only when parsing succeeded, so a wrong verdict is not reported twice.
        if (c.want && ok) {
            EXPECT_EQ(value, QByteArray(c.want)) << c.text;
        }
    }
}

TEST(XlsxRules, PaletteKeepsAtMost56Colours)
{
    xlsx::Palette p;
    // Add returns the entry's index; adding a colour already present returns its index instead of
    // adding it again.
    EXPECT_EQ(p.Add(0xFFFFFF), 0);
    EXPECT_EQ(p.Add(0xFF0000), 1);
    EXPECT_EQ(p.Add(0xFFFFFF), 0);
    // Fills the palette to 56 entries with distinct greens 0x000100, 0x000200 and so on, 54 of
    // them after the two above.
    for (int i = 0; p.Entries().size() < 56; ++i)
        p.Add(0x000100 * (i + 1));
    EXPECT_EQ(p.Add(0xFE0000), 1);  // full: the nearest entry
    EXPECT_EQ(p.Entries().size(), 56u);
}

TEST_F(Xlsx, CellsValuesTypesFormatsAndMergedRanges)
{
    TkvlBand *b = pages.AddPage();
    // Three columns made by the row above the spanning memo.
    NewMemo(b, 0, 0, 100, 20, QStringLiteral("a"));
    NewMemo(b, 100, 0, 100, 20, QStringLiteral("b"));
    NewMemo(b, 200, 0, 100, 20, QStringLiteral("c"));
    NewMemo(b, 0, 20, 300, 20, QStringLiteral("spanning"));
    // Number rows start at y 40, 20 units each, so they land in rows 3 to 8 of column A as the
    // wants table expects.
    NumberMemo(b, 40, QStringLiteral("1.234,56"), fkNumeric);
    NumberMemo(b, 60, QStringLiteral("1.234,56"), fkText);
    NumberMemo(b, 80, QStringLiteral("12 kg"), fkNumeric);
    NumberMemo(b, 100, QStringLiteral("1E5"), fkNumeric, QStringLiteral("%g"), QStringLiteral("."),
               QStringLiteral(","));
    NumberMemo(b, 120, QStringLiteral("1.2.3"), fkNumeric, QStringLiteral("%2.2f"), QStringLiteral("."),
               QStringLiteral(","));
    NumberMemo(b, 140, QStringLiteral("1-2"), fkNumeric, QStringLiteral("%2.2f"), QStringLiteral("."),
               QStringLiteral(","));
    // The tab is removed and CR LF becomes one line feed. The ampersand and angle brackets come
    // back unchanged, so they were written escaped.
    NewMemo(b, 0, 160, 200, 40, QStringLiteral("ab\tc\r\nsecond & <line>"));
    TkvlMemoView *red = NewMemo(b, 0, 200, 200, 20, QStringLiteral("red"));
    red->SetColor(clRed);
    TkvlMemoView *turned = NewMemo(b, 0, 220, 200, 60, QStringLiteral("up"));
    turned->SetRotation(270);

    auto f = NewFilter(Path("cells.xlsx"));
    ASSERT_TRUE(RunExport(*f, pages));
    const QJsonObject book = ReadBook(f->FileName);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Page 1"));

    // Rows by memo: the grid has one row per 20 units here, after the three heading cells.
    auto rowOf = [&](const QString &text) {
        const QJsonObject cells = sheets[0].toObject()[QStringLiteral("cells")].toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.value().toObject()[QStringLiteral("value")].toVariant().toString() == text)
                return it.key();
        return QString();
    };
    const QJsonObject cells = sheets[0].toObject()[QStringLiteral("cells")].toObject();
    struct Want {
        int row;  // sheet row (from 1) in column A
        QJsonValue value;
        const char *type, *format;
    };
    // Row 4 stays text with "@" because its kind is text. Rows 5, 7 and 8 fail number parsing, so
    // they stay strings but keep the 0.00 code. "1E5" under %g becomes 100000 with General.
    const Want wants[] = {
        {3, 1234.56, "n", "0.00"},         {4, QStringLiteral("1.234,56"), "s", "@"},
        {5, QStringLiteral("12 kg"), "s", "0.00"}, {6, 100000.0, "n", "General"},
        {7, QStringLiteral("1.2.3"), "s", "0.00"}, {8, QStringLiteral("1-2"), "s", "0.00"},
        {9, QStringLiteral("abc\nsecond & <line>"), "s", "@"},
    };
    for (const Want &w : wants) {
        const QString ref = QStringLiteral("A%1").arg(w.row);
        const QJsonObject c = cells[ref].toObject();
        EXPECT_EQ(c[QStringLiteral("value")], w.value) << ref.toStdString();
        EXPECT_EQ(c[QStringLiteral("type")].toString(), QLatin1String(w.type)) << ref.toStdString();
        EXPECT_EQ(c[QStringLiteral("format")].toString(), QLatin1String(w.format)) << ref.toStdString();
    }
    const QJsonArray merged = sheets[0].toObject()[QStringLiteral("merged")].toArray();
    EXPECT_TRUE(merged.contains(QStringLiteral("A2:C2"))) << QJsonDocument(merged).toJson().toStdString();
    EXPECT_EQ(rowOf(QStringLiteral("spanning")), QStringLiteral("A2"));

    const QJsonObject redCell = cells[rowOf(QStringLiteral("red"))].toObject();
    // Only the last six hex digits are compared, so any alpha prefix the reader adds is ignored.
    EXPECT_EQ(redCell[QStringLiteral("fill")].toString().right(6).toUpper(), QStringLiteral("FF0000"));
    const QJsonObject up = cells[rowOf(QStringLiteral("up"))].toObject();
    // A memo rotated 270 is expected right-aligned and top-aligned, with text rotation 180 in the
    // sheet.
    EXPECT_EQ(up[QStringLiteral("h")].toString(), QStringLiteral("right"));
    EXPECT_EQ(up[QStringLiteral("v")].toString(), QStringLiteral("top"));
    EXPECT_EQ(up[QStringLiteral("rot")].toInt(), 180);
}

TEST_F(Xlsx, ASheetOfManyCellsKeepsEveryValueAndStyle)
{
    // Rows of ten memos, enough for a worksheet of several hundred kilobytes: numbers under a
    // number format in every third column, a bold column, grey even rows, a framed last column.
    constexpr int kRows = 400, kColumns = 10;
    TkvlBand *b = pages.AddPage();
    // The band is sized to hold all 400 rows of 20 units.
    b->SetBounds(0, 0, 1000, kRows * 20);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TkvlMemoView *m = NewMemo(b, c * 90, r * 20, 90, 20, QString());
            if (c % 3 == 0) {
                m->DisplayFormat()->Kind = fkNumeric;
                m->DisplayFormat()->FormatStr = QStringLiteral("%2.2f");
                m->DisplayFormat()->DecimalSeparator = QStringLiteral(".");
                // For example, row 5 and column 3 give "188.05": 5 × 37 + 3 = 188, and 5 % 100 is
                // padded to two digits. The expected value below rebuilds it as 188 + 5 / 100.
                m->SetText(QStringLiteral("%1.%2").arg(r * 37 + c).arg(r % 100, 2, 10, QLatin1Char('0')));
            } else {
                m->SetText(QStringLiteral("Sala %1").arg((r + c) % 20));
            }
            if (c == 1)
                m->Font()->SetStyle(FontStyleBit(fsBold));
            if (r % 2 == 0)
                m->SetColor(clSilver);
            if (c == kColumns - 1)
                m->Frame()->SetTyp(kvlFrameAll);
        }
    auto f = NewFilter(Path("many.xlsx"));
    ASSERT_TRUE(RunExport(*f, pages));
    const QJsonObject book = ReadBook(f->FileName);
    const QJsonObject sheet = book[QStringLiteral("sheets")].toArray()[0].toObject();
    const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
    // Every memo becomes exactly one cell, 4000 in all.
    ASSERT_EQ(cells.size(), kRows * kColumns);
    int wrong = 0;
    // Only five failures are reported; the row loop stops once five are found.
    for (int r = 0; r < kRows && wrong < 5; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Column letters counted from 'A' work because there are only ten columns.
            const QString ref = QString(QLatin1Char(char('A' + c))) + QString::number(r + 1);
            const QJsonObject cell = cells[ref].toObject();
            const bool number = c % 3 == 0;
            const QJsonValue value = number ? QJsonValue(r * 37 + c + (r % 100) / 100.0)
                                            : QJsonValue(QStringLiteral("Sala %1").arg((r + c) % 20));
            // Left, top, right, bottom; an edge shared with the framed cell above is drawn once.
            const QJsonValue edge = c == kColumns - 1 ? QJsonValue(QStringLiteral("thin")) : QJsonValue();
            const QJsonArray borders{edge, r == 0 ? edge : QJsonValue(), edge, edge};
            const bool same = cell[QStringLiteral("value")] == value &&
                              cell[QStringLiteral("type")].toString() == QLatin1String(number ? "n" : "s") &&
                              cell[QStringLiteral("format")].toString() == QLatin1String(number ? "0.00" : "@") &&
                              cell[QStringLiteral("bold")].toBool() == (c == 1) &&
                              cell[QStringLiteral("font")].toString() == QLatin1String("Arial") &&
                              cell[QStringLiteral("size")].toDouble() == 10 &&
                              cell[QStringLiteral("fill")].toString().right(6).toUpper() ==
                                  QLatin1String(r % 2 == 0 ? "C0C0C0" : "FFFFFF") &&
                              cell[QStringLiteral("borders")].toArray() == borders;
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << ref.toStdString() << ": "
                              << QJsonDocument(cell).toJson(QJsonDocument::Compact).toStdString();
        }
    // testzip is null when the reading script found no damaged zip member.
    EXPECT_TRUE(book[QStringLiteral("testzip")].isNull());
    // The worksheet is larger than one piece of the writer.
    EXPECT_GT(book[QStringLiteral("sizes")].toObject()[QStringLiteral("xl/worksheets/sheet1.xml")].toInt(), 2 * 65536);
}

TEST_F(Xlsx, SheetModes)
{
    // Three pages, each with one memo at the top and one 500 units lower.
    for (int i = 0; i < 3; ++i) {
        TkvlBand *b = pages.AddPage();
        NewMemo(b, 0, 0, 200, 20, QStringLiteral("page %1 top").arg(i + 1));
        NewMemo(b, 0, 500, 200, 20, QStringLiteral("page %1 bottom").arg(i + 1));
    }
    struct Case {
        const char *name;
        bool single;
        int chunk;
        int sheets;
        int breaks;  // on the first sheet
    };
    // A single sheet puts all pages on one sheet with two page breaks. Per page (chunk 0, or a
    // negative chunk treated the same way) gives three sheets and no breaks. Chunks of 4 rows give
    // at least two sheets, the exact count left open.
    const Case cases[] = {
        {"single", true, 0, 1, 2}, {"per page", false, 0, 3, 0}, {"negative chunk", false, -1, 3, 0},
        {"chunks of 4", false, 4, 0, 0},
    };
    for (const Case &c : cases) {
        // The same path is reused, and each run overwrites the previous workbook.
        auto f = NewFilter(Path("modes.xlsx"));
        f->SingleSheet = c.single;
        f->ChunkSize = c.chunk;
        ASSERT_TRUE(RunExport(*f, pages)) << c.name;
        const QJsonObject book = ReadBook(f->FileName);
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        if (c.sheets > 0)
            EXPECT_EQ(sheets.size(), c.sheets) << c.name;
        else
            EXPECT_GE(sheets.size(), 2) << c.name;
        for (int s = 0; s < sheets.size(); ++s)
            EXPECT_EQ(sheets[s].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Page %1").arg(s + 1));
        EXPECT_EQ(sheets[0].toObject()[QStringLiteral("breaks")].toArray().size(), c.breaks) << c.name;
        // Every text appears once over all sheets.
        QStringList texts;
        for (const auto &s : sheets) {
            const QJsonObject cells = s.toObject()[QStringLiteral("cells")].toObject();
            for (const auto &v : cells)
                texts << v.toObject()[QStringLiteral("value")].toString();
        }
        texts.sort();
        // Sorting makes the comparison independent of sheet and cell order, while any duplicate or
        // missing text still shows.
        EXPECT_EQ(texts, QStringList({QStringLiteral("page 1 bottom"), QStringLiteral("page 1 top"),
                                      QStringLiteral("page 2 bottom"), QStringLiteral("page 2 top"),
                                      QStringLiteral("page 3 bottom"), QStringLiteral("page 3 top")}))
            << c.name;
    }
}

TEST_F(Xlsx, PerPageSheetsWithDifferentFormatsKeepTheirOwnCodes)
{
    TkvlBand *p1 = pages.AddPage();
    // Under NumberMemo's default ',' decimal point, "1,5" reads as 1.5.
    NumberMemo(p1, 0, QStringLiteral("1,5"), fkNumeric, QStringLiteral("%2.1f"));
    TkvlBand *p2 = pages.AddPage();
    NumberMemo(p2, 0, QStringLiteral("2,25"), fkNumeric, QStringLiteral("%2.3f"));
    auto f = NewFilter(Path("formats.xlsx"));
    f->SingleSheet = false;
    ASSERT_TRUE(RunExport(*f, pages));
    const QJsonObject book = ReadBook(f->FileName);
    // Each sheet keeps its own code: 0.0 on the first, 0.000 on the second.
    EXPECT_EQ(Cell(book, 0, "A1")[QStringLiteral("format")].toString(), QStringLiteral("0.0"));
    EXPECT_EQ(Cell(book, 0, "A1")[QStringLiteral("value")].toDouble(), 1.5);
    EXPECT_EQ(Cell(book, 1, "A1")[QStringLiteral("format")].toString(), QStringLiteral("0.000"));
    EXPECT_EQ(Cell(book, 1, "A1")[QStringLiteral("value")].toDouble(), 2.25);
}

// A number spanning cells and sheets: each sheet merges its own part of the object and holds
// the number in that part's first cell; an object partly covered by a later one is merged in
// the pieces left of it.
TEST_F(Xlsx, MergedRangesFollowTheObjectOnEverySheet)
{
    struct Case {
        const char *name;
        int chunk;  // grid rows per sheet, 0 for one sheet
        std::vector<QStringList> merged;                       // per sheet
        std::vector<std::pair<const char *, QJsonValue>> first, second;  // cells of sheet 1 and 2
    };
    // The headings make columns A to C. The number memo (top 20, height 60, width 200) covers rows
    // 2 to 4 in A and B, and r1 to r3 fill C2 to C4. "under" covers rows 6 and 7 across all three
    // columns, and "over" takes B6, leaving A6:A7 and C6:C7 merged with "under" in A6. With two
    // grid rows per sheet, the number is merged A2:B2 on sheet 1 and A1:B2 on sheet 2, with its
    // value repeated in A1.
    const Case cases[] = {
        {"one sheet", 0, {{QStringLiteral("A2:B4"), QStringLiteral("A6:A7"), QStringLiteral("C6:C7")}},
         {{"A2", 1234.56}, {"C2", QStringLiteral("r1")}, {"C4", QStringLiteral("r3")},
          {"A6", QStringLiteral("under")}, {"B6", QStringLiteral("over")}},
         {}},
        {"sheets of two rows", 2, {{QStringLiteral("A2:B2")}, {QStringLiteral("A1:B2")}},
         {{"A2", 1234.56}, {"C2", QStringLiteral("r1")}},
         {{"A1", 1234.56}, {"C1", QStringLiteral("r2")}, {"C2", QStringLiteral("r3")}}},
    };
    TkvlBand *b = pages.AddPage();
    NewMemo(b, 0, 0, 100, 20, QStringLiteral("a"));
    NewMemo(b, 100, 0, 100, 20, QStringLiteral("b"));
    NewMemo(b, 200, 0, 100, 20, QStringLiteral("c"));
    TkvlMemoView *n = NumberMemo(b, 20, QStringLiteral("1.234,56"), fkNumeric);
    n->SetHeight(60);
    for (int r = 0; r < 3; ++r)
        NewMemo(b, 200, 20 + 20 * r, 100, 20, QStringLiteral("r%1").arg(r + 1));
    NewMemo(b, 0, 100, 300, 40, QStringLiteral("under"));
    NewMemo(b, 100, 100, 100, 20, QStringLiteral("over"));
    for (const Case &c : cases) {
        auto f = NewFilter(Path("merged.xlsx"));
        // SingleSheet is set only for chunk 0, so the two-row case is split by ChunkSize.
        f->SingleSheet = c.chunk == 0;
        f->ChunkSize = c.chunk;
        ASSERT_TRUE(RunExport(*f, pages)) << c.name;
        const QJsonObject book = ReadBook(f->FileName);
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        // Only the sheets listed in the case are checked; further sheets may exist.
        ASSERT_GE(sheets.size(), qsizetype(c.merged.size())) << c.name;
        for (size_t s = 0; s < c.merged.size(); ++s) {
            QStringList merged;
            for (const auto &m : sheets[qsizetype(s)].toObject()[QStringLiteral("merged")].toArray())
                merged << m.toString();
            QStringList want = c.merged[s];
            want.sort();
            // Only the expected list is sorted, so the ranges must come from the reading script
            // already in sorted order.
            EXPECT_EQ(merged, want) << c.name << " sheet " << s + 1;
        }
        for (const auto &[ref, value] : c.first)
            EXPECT_EQ(Cell(book, 0, ref)[QStringLiteral("value")], value) << c.name << " " << ref;
        for (const auto &[ref, value] : c.second)
            EXPECT_EQ(Cell(book, 1, ref)[QStringLiteral("value")], value) << c.name << " " << ref;
    }
}

TEST_F(Xlsx, AuthorAndPictureMedia)
{
    TkvlBand *b = pages.AddPage();
    NewMemo(b, 0, 0, 200, 20, QStringLiteral("x"));
    auto *picture = new TkvlPictureView(b);
    picture->SetBounds(0, 40, 100, 40);
    // A coloured picture gives the export an image to store as media.
    picture->SetColor(clBlue);
    TkvlReport report(nullptr);
    // The ampersand and angle brackets must survive into the workbook's creator.
    report.ReportOptions()->Author = QStringLiteral("Niccolò & Figli <srl>");
    QTemporaryDir temp;  // the report's temporary folder: the picture's package folder goes there
    report.EngineOptions()->TempDir = temp.path();
    auto f = NewFilter(Path("author.xlsx"));
    f->Report = &report;
    ASSERT_TRUE(RunExport(*f, pages));
    // The picture's package folder is made under this temporary folder, and it must be empty once
    // the export ends.
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const QJsonObject book = ReadBook(f->FileName);
    EXPECT_EQ(book[QStringLiteral("creator")].toString(), QStringLiteral("Niccolò & Figli <srl>"));
    const QJsonArray media = book[QStringLiteral("media")].toArray();
    ASSERT_FALSE(media.isEmpty());
    const QJsonArray defaults = book[QStringLiteral("defaults")].toArray();
    // Each stored media extension must have a default content entry of its own.
    for (const auto &ext : media)
        EXPECT_TRUE(defaults.contains(ext)) << ext.toString().toStdString();
    // The picture is stored as PNG.
    EXPECT_EQ(media[0].toString(), QStringLiteral("png"));
}

TEST_F(Xlsx, UnwritableTargetFailsAndLeavesNoFolder)
{
    pages.AddPage();
    // The folders in the path don't exist, so the export cannot create the file.
    auto f = NewFilter(Path("missing/sub/out.xlsx"));
    EXPECT_FALSE(RunExport(*f, pages));
    // The failure is reported through StartError, and no partial file is left.
    EXPECT_FALSE(f->StartError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("missing/sub/out.xlsx")));
}

TEST_F(Xlsx, AnEmptyPageGivesNoSecondBreak)
{
    NewMemo(pages.AddPage(), 0, 0, 200, 20, QStringLiteral("first"));
    pages.AddPage();  // ends where the first page ends
    TkvlBand *third = pages.AddPage();
    // The third page gets two rows of its own, after the empty page.
    NewMemo(third, 0, 0, 200, 20, QStringLiteral("third"));
    NewMemo(third, 0, 40, 200, 20, QStringLiteral("third, below"));
    auto f = NewFilter(Path("empty.xlsx"));
    ASSERT_TRUE(RunExport(*f, pages));
    const QJsonObject sheet = ReadBook(f->FileName)[QStringLiteral("sheets")].toArray()[0].toObject();
    const QJsonArray breaks = sheet[QStringLiteral("breaks")].toArray();
    // The empty second page adds no break of its own, so only one break remains.
    ASSERT_EQ(breaks.size(), 1) << QJsonDocument(sheet).toJson().toStdString();
    // The break (after sheet row id) lies between the row of "first" and the row of "third".
    const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
    QString thirdRef;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toObject()[QStringLiteral("value")].toString() == QStringLiteral("third"))
            thirdRef = it.key();
    const int after = breaks[0].toInt();
    EXPECT_GE(after, 1);
    // mid(1) drops the single column letter; the break must come after row 1 or later and before
    // the row of "third".
    EXPECT_LT(after, thirdRef.mid(1).toInt());
}

TEST_F(Xlsx, AGridWiderThanASheetStopsWithAnErrorAndLeavesNoFile)
{
    TkvlBand *b = pages.AddPage();
    // 16385 memos, each 3 units wide at x = 3i, give 16385 grid columns, one more than the 16384 a
    // sheet holds; the band is made wide enough for all of them.
    b->SetBounds(0, 0, 3 * 16400, 100);
    for (int i = 0; i <= 16384; ++i)
        NewMemo(b, 3 * i, 0, 3, 20, QStringLiteral("x"));
    TkvlReport report(nullptr);
    auto f = NewFilter(Path("wide.xlsx"));
    f->Report = &report;
    // The export fails (so the driver reports it once) and names the limit.
    QString message;
    try {
        // The failure arrives as an exception; if none is thrown the message stays empty and the
        // check below fails.
        RunExport(*f, pages);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains(QStringLiteral("16384"))) << message.toStdString();
    // No workbook is left behind after the error.
    EXPECT_FALSE(QFileInfo::exists(f->FileName));
}
