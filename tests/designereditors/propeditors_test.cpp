// The property editors of the report objects: units, record sources and fields, script
// events, dialogs on a selection, and the drawn samples.
#include "editorsfixture.h"

#include "designer/core/propeditorsext.h"
#include "designer/core/settings.h"
#include "designer/core/undobuffer.h"
#include "platform/rtl/stream.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/recordingcanvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "report/appearance/fill.h"
#include "report/appearance/frame.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/printers/kvlprinters.h"
#include "report/views/kvlhighlight.h"
#include "report/views/kvlpicture.h"
#include "report/views/kvlshape.h"
#include "tests/document/documentfixture.h"

#include <gtest/gtest.h>

namespace {

class PropEditors : public ::testing::Test, public EditorsFixture {
protected:
    // The registered editor of a property of the objects, the first object's property.
    std::unique_ptr<TkvlPropertyEditor> editor(std::initializer_list<TPersistent *> Objects, const char *Name)
    {
        // The editor is built from the first object's property; each further object is joined with
        // AddObject, its property looked up in its own class.
        std::unique_ptr<TkvlPropertyEditor> e;
        for (TPersistent *o : Objects) {
            const rtl::PropInfo *p = o->ClassType()->findProp(QString::fromLatin1(Name));
            if (!e)
                e = CreateEditor(nullptr, core.get(), o, p);
            else
                e->AddObject(o, p);
        }
        return e;
    }
};

TEST_F(PropEditors, PositionsAndPaperInTheDesignersUnit)
{
    // 94.488 pixels is 2.5 cm, 34 pixels is two 17-pixel lines, and the paper width of 210 is in
    // millimetres.
    r.memo1->SetWidth(94.488);
    r.memo1->SetHeight(34);
    r.page->SetPaperWidth(210);
    struct Case {
        TkvlDesignerUnits units;
        QChar decimal;
        TPersistent *object;
        const char *prop;
        const char *shown;
    } cases[] = {
        {duCM, u'.', r.memo1, "Width", "2.50"},
        {duCM, u',', r.memo1, "Width", "2,50"},
        {duPixels, u'.', r.memo1, "Width", "94.49"},
        {duInches, u'.', r.memo1, "Height", "0.35"},
        {duChars, u'.', r.memo1, "Height", "2"},  // 17 pixels a line
        {duChars, u'.', r.memo1, "Left", "1.04"},  // 9.6 pixels a character
        {duCM, u'.', r.page, "PaperWidth", "21"},
        {duInches, u'.', r.page, "PaperWidth", "8.27"},
        {duPixels, u'.', r.page, "PaperWidth", "793.70"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.prop).arg(int(c.units)).toStdString());
        // The decimal sign is pinned per case, so the shown text does not depend on the machine's
        // locale.
        PinnedNumbers pin(c.decimal);
        core->SetUnits(c.units);
        EXPECT_EQ(editor({c.object}, c.prop)->GetValue(), QString::fromLatin1(c.shown));
    }
}

TEST_F(PropEditors, TypedNumbersAreStoredInPixelsOrMillimetres)
{
    PinnedNumbers pin(u',');
    core->SetUnits(duCM);
    auto width = editor({r.memo1, r.memo2}, "Width");
    width->SetValue(QStringLiteral("3"));
    // 3 cm is 3 × 96 / 2.54 ≈ 113.3858 pixels.
    EXPECT_NEAR(r.memo1->Width(), 113.3858, 1e-4);
    EXPECT_NEAR(r.memo2->Width(), 113.3858, 1e-4);
    // A comma, a point or stray spaces all read as one and a half centimetres, 56.6929 pixels.
    for (const char *typed : {"1,5", "1.5", " 1 .5"}) {
        width->SetValue(QString::fromLatin1(typed));
        EXPECT_NEAR(r.memo1->Width(), 56.6929, 1e-4) << typed;
    }
    // Text that is not a number throws and leaves the last stored width in place.
    EXPECT_THROW(width->SetValue(QStringLiteral("abc")), Exception);
    EXPECT_NEAR(r.memo1->Width(), 56.6929, 1e-4);

    core->SetUnits(duInches);
    editor({r.page}, "LeftMargin")->SetValue(QStringLiteral("1"));
    // Page margins are stored in millimetres, so one inch comes back as 25.4.
    EXPECT_NEAR(r.page->LeftMargin, 25.4, 1e-9);
    core->SetUnits(duChars);
    editor({r.memo1}, "Top")->SetValue(QStringLiteral("2"));
    // In characters, 2 lines of 17 pixels store 34 pixels.
    EXPECT_NEAR(r.memo1->Top(), 34, 1e-9);
}

TEST_F(PropEditors, EveryPaperOfThePrinterCanBeReadBackAndChosen)
{
    // Whatever the printer (a named queue or the virtual one with a table of bare numbers):
    // each entry of the list reads differently, and choosing it stores that paper.
    const TkvlCustomPrinter *printer = kvlPrinters().GetCurrentPrinter();
    ASSERT_NE(printer, nullptr);
    auto paper = editor({r.page}, "PaperSize");
    paper->GetValues();
    const QStringList shown = paper->Values();
    // The list has one entry for each paper the current printer reports, in the printer's order.
    ASSERT_EQ(shown.size(), printer->Papers().size());
    for (int i = 0; i < shown.size(); ++i) {
        const int number = printer->Papers()[i].number;
        EXPECT_FALSE(shown[i].isEmpty()) << number;
        // indexOf finding entry i at i proves no earlier entry has the same text, so every paper
        // can be chosen by its text.
        EXPECT_EQ(shown.indexOf(shown[i]), i) << shown[i].toStdString();
        paper->SetValue(shown[i]);
        EXPECT_EQ(r.page->PaperSize(), number) << shown[i].toStdString();
        EXPECT_EQ(paper->GetValue(), shown[i]);
    }
    const int before = r.page->PaperSize();
    // An empty text and an unknown paper name both throw, and the page keeps its paper.
    EXPECT_THROW(paper->SetValue(QString()), Exception);
    EXPECT_THROW(paper->SetValue(QStringLiteral("Nessuna carta")), Exception);
    EXPECT_EQ(r.page->PaperSize(), before);
}

TEST_F(PropEditors, RecordSourcesAndFields)
{
    auto *customers = new TkvlUserDataSet(r.report.get());
    customers->SetName(QStringLiteral("CustomersDS"));
    customers->SetUserName(QStringLiteral("Customers"));
    customers->Fields().SetText(QStringLiteral("Zip\nCompany\nAddress"));
    auto *orders = new TkvlUserDataSet(r.report.get());
    orders->SetName(QStringLiteral("OrdersDS"));
    orders->SetUserName(QStringLiteral("Orders"));
    // The record sources are added in this order, and the value list follows it, by user name.
    r.report->DataSets()->Add(customers);
    r.report->DataSets()->Add(orders);

    r.memo1->SetDataSet(orders);
    r.memo1->DataField = QStringLiteral("Company");
    r.memo2->SetText(QStringLiteral("plain"));
    auto ds = editor({r.memo1, r.memo2}, "DataSet");
    ds->GetValues();
    EXPECT_EQ(ds->Values(), (QStringList{"Customers", "Orders"}));
    ds->SetValue(QStringLiteral("Customers"));
    // memo1 has a bound field, so changing its record source rewrites its text to the new source
    // and the same field.
    EXPECT_EQ(r.memo1->Text().trimmed(), QStringLiteral("[Customers.\"Company\"]"));
    EXPECT_EQ(r.memo2->DataSet(), customers);
    // memo2 has no field, so it takes the new record source but keeps its own text.
    EXPECT_EQ(r.memo2->Text().trimmed(), QStringLiteral("plain"));
    EXPECT_EQ(ds->GetValue(), QStringLiteral("Customers"));

    // An unknown record source throws, and memo1 keeps the one it had.
    EXPECT_THROW(ds->SetValue(QStringLiteral("Nobody")), Exception);
    EXPECT_EQ(r.memo1->DataSet(), customers);

    auto field = editor({r.memo1}, "DataField");
    field->GetValues();
    // Field names are listed in the order they were set, not sorted.
    EXPECT_EQ(field->Values(), (QStringList{"Zip", "Company", "Address"}));
    field->SetValue(QStringLiteral("Zip"));
    EXPECT_EQ(r.memo1->Text().trimmed(), QStringLiteral("[Customers.\"Zip\"]"));

    // The band's own source: a record source is never its own value.
    auto bandDs = editor({r.band}, "DataSet");
    // An empty text clears the band's record source, which then reads as the "not assigned" text.
    bandDs->SetValue(QString());
    EXPECT_EQ(r.band->DataSet(), nullptr);
    EXPECT_EQ(bandDs->GetValue(), QStringLiteral("(Non assegnato)"));
}

TEST_F(PropEditors, EventEditorWritesThenFindsTheHandler)
{
    struct Case {
        const char *language;
        QStringList script;
        QString header;
    } cases[] = {
        {"DozovoZozedi", {"begin", "", "end."}, "procedure MasterData1OnBeforePrint(Sender: TkvlComponent);"},
        {"JScript", {"var x = 1;"}, "function MasterData1OnBeforePrint(Sender)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        r.report->ScriptLanguage = QString::fromLatin1(c.language);
        view.lines = c.script;
        // The handler name is cleared per case, so each language starts with the event not yet
        // handled.
        r.band->OnBeforePrint.clear();
        auto e = editor({r.band}, "OnBeforePrint");
        ASSERT_STREQ(e->ClassName(), "TkvlEventProperty");
        EXPECT_TRUE(e->Edit());
        EXPECT_EQ(r.band->OnBeforePrint, QStringLiteral("MasterData1OnBeforePrint"));
        ASSERT_GE(view.lines.size(), 4);
        EXPECT_EQ(view.lines[0], c.header);
        // Writing the handler turns the designer to the code window, which has no page.
        EXPECT_EQ(core->Page(), nullptr);  // the code window
        EXPECT_EQ(view.pos, QPoint(3, 3));
        // Once written, the handler is the only value the event property offers.
        e->GetValues();
        EXPECT_EQ(e->Values(), QStringList{"MasterData1OnBeforePrint"});

        // Again: only a jump, the script stays.
        const QStringList written = view.lines;
        view.pos = {};
        // The handler exists now, so Edit returns false, writes nothing and only puts the caret at
        // (1, 3).
        EXPECT_FALSE(e->Edit());
        EXPECT_EQ(view.lines, written);
        EXPECT_EQ(view.pos, QPoint(1, 3));
    }

    // No main block: the name goes again and the error says why.
    r.report->ScriptLanguage = QStringLiteral("DozovoZozedi");
    view.lines = {"procedure A;", "begin", "end;"};
    r.band->OnBeforePrint.clear();
    try {
        // The script has a procedure but no main block, so Edit throws and the name it was about
        // to set is cleared again.
        editor({r.band}, "OnBeforePrint")->Edit();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossibile trovare la procedura principale"));
    }
    EXPECT_TRUE(r.band->OnBeforePrint.isEmpty());
    EXPECT_EQ(view.lines.size(), 3);
}

TEST_F(PropEditors, EventEditorDoesNothingWhenTheScriptIsLocked)
{
    // The restriction is set on a settings object the editor is never handed, and still Edit
    // returns false and the script keeps its three lines.
    TkvlDesigner settings(nullptr);
    settings.Restrictions = kvlBit(drDontEditReportScript);
    view.lines = {"begin", "", "end."};
    EXPECT_FALSE(editor({r.band}, "OnBeforePrint")->Edit());
    EXPECT_TRUE(r.band->OnBeforePrint.isEmpty());
    EXPECT_EQ(view.lines.size(), 3);
}

TEST_F(PropEditors, DialogsOnASelection)
{
    select({r.memo1, r.memo2});
    EXPECT_TRUE(editor({r.memo1, r.memo2}, "Frame")->Edit());
    EXPECT_EQ(r.memo1->Frame()->Typ(), 15u);
    // Only the first memo's frame changes: the frame editor opens one dialog, and its result does
    // not reach memo2.
    EXPECT_EQ(r.memo2->Frame()->Typ(), 0u);

    EXPECT_TRUE(editor({r.memo1, r.memo2}, "Fill")->Edit());
    // The fill dialog opens once, yet both memos end up with a gradient fill carrying its start
    // colour.
    for (TkvlMemoView *m : std::initializer_list<TkvlMemoView *>{r.memo1, r.memo2}) {
        auto *g = rtl_cast<TkvlGradientFill>(m->Fill());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->FStartColor, TColor(0x0000FF));
    }
    auto *shape = new TkvlShapeView(r.band);
    // A shape asks for the simple fill dialog, as the "simple fill" entry in the calls list shows.
    editor({shape}, "Fill")->Edit();

    const int before = r.memo2->Formats()->Count();
    EXPECT_TRUE(editor({r.memo1, r.memo2}, "DisplayFormat")->Edit());
    // One format dialog adds a format to memo2 as well as to the memo it opened on.
    EXPECT_EQ(r.memo2->Formats()->Count(), before + 1);

    // A picture set in the inspector enters the designer's picture cache.
    auto pic = editor({r.picture}, "Picture");
    EXPECT_EQ(pic->GetValue(), QStringLiteral("(Non assegnato)"));
    EXPECT_TRUE(pic->Edit());
    EXPECT_EQ(pic->GetValue(), QStringLiteral("(Immagine)"));
    // A picture set through the inspector takes a positive index in the designer's picture cache.
    EXPECT_GT(r.picture->ImageIndex, 0);

    dialogs->ok = false;
    // On Cancel the frame and fill editors return false.
    EXPECT_FALSE(editor({r.memo1, r.memo2}, "Frame")->Edit());
    EXPECT_FALSE(editor({r.memo1, r.memo2}, "Fill")->Edit());
    EXPECT_EQ(dialogs->calls,
              (QStringList{"frame", "fill", "simple fill", "format", "picture", "frame", "fill"}));
}

// ---- drawing ----

int checkMarks(const gfx::RecordingCanvas &C)
{
    // Each check mark is drawn as polylines, so counting polylines counts the strokes of the mark.
    int n = 0;
    for (const gfx::DrawRecord &r : C.records())
        n += r.kind == gfx::DrawRecord::Polyline ? 1 : 0;
    return n;
}

TEST_F(PropEditors, BooleanShowsACheckMarkOnlyForTrue)
{
    const QRect cell(100, 32, 120, 16);
    for (bool value : {false, true}) {
        r.memo1->AutoWidth = value;
        gfx::RecordingCanvas c;
        editor({r.memo1}, "AutoWidth")->OnDrawItem(c, cell);
        // True draws three polylines and false draws none.
        ASSERT_EQ(checkMarks(c), value ? 3 : 0);
        if (value) {
            const auto &first = c.records()[c.records().size() - 3];
            // In the cell at (100, 32) the mark starts 2 pixels in and 5 down, at (102, 37), dips
            // to (104, 39) and rises to (109, 34); the last of the three starts two pixels lower,
            // at (102, 39).
            EXPECT_EQ(first.points, (std::vector<QPoint>{{102, 37}, {104, 39}, {109, 34}}));
            EXPECT_EQ(c.records().back().points.front(), QPoint(102, 39));
        }
    }
    // A denser screen moves the mark 2 pixels in; the list's "True" row has its own.
    gfx::RecordingCanvas dense(120, 120);
    auto e = editor({r.memo1}, "AutoWidth");
    e->GetValues();
    // Row 1 of the list is "True", drawn on a 120 dpi canvas, where the mark's first point lands
    // at (7, 24).
    e->OnDrawLBItem(dense, 1, QRect(0, 16, 80, 16), false);
    ASSERT_EQ(checkMarks(dense), 3);
    EXPECT_EQ(dense.records()[dense.records().size() - 3].points.front(), QPoint(7, 24));
    gfx::RecordingCanvas falseRow;
    // Row 0 of the list is "False" and draws no mark.
    e->OnDrawLBItem(falseRow, 0, QRect(0, 0, 80, 16), false);
    EXPECT_EQ(checkMarks(falseRow), 0);
}

TEST_F(PropEditors, FrameStyleListDrawsEightSamplesTheDoubleAsTwoLines)
{
    auto e = editor({r.memo1->Frame()}, "Style");
    ASSERT_STREQ(e->ClassName(), "TkvlFrameStyleProperty");
    e->GetValues();
    ASSERT_EQ(e->Values().size(), 8);
    // The list is widened by 36 pixels to make room for the line samples.
    EXPECT_EQ(e->GetExtraLBSize(), 36);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        gfx::RecordingCanvas c;
        const QRect item(0, 0, 120, 17);  // middle row 8
        e->OnDrawLBItem(c, i, item, false);
        std::vector<const gfx::DrawRecord *> lines;
        for (const gfx::DrawRecord &r : c.records())
            if (r.kind == gfx::DrawRecord::Line)
                lines.push_back(&r);
        // Every sample draws two lines, the second one at the item's middle row.
        ASSERT_EQ(lines.size(), 2u);
        const int gap = lines[1]->points[0].y() - lines[0]->points[0].y();
        EXPECT_EQ(gap, i == fsDouble ? 2 : 1);
        EXPECT_EQ(lines[1]->points[0], QPoint(3, 8));
        EXPECT_EQ(lines[1]->points[1], QPoint(35, 8));
        // The first line carries the sample's own pen style, except the double style, which draws
        // two solid lines; the canvas pen is solid again afterwards.
        EXPECT_EQ(lines[0]->state.pen.style, i == fsDouble ? psSolid : TPenStyle(i));
        EXPECT_EQ(c.pen().style, psSolid);
    }
}

TEST_F(PropEditors, BrushSwatchUsesTheStyle)
{
    auto *brush = rtl_cast<TkvlBrushFill>(r.memo1->Fill());
    ASSERT_NE(brush, nullptr);
    auto e = editor({brush}, "Style");
    ASSERT_STREQ(e->ClassName(), "TkvlBrushProperty");
    brush->FStyle = bsCross;
    gfx::RecordingCanvas c;
    e->OnDrawItem(c, QRect(10, 0, 100, 16));
    const gfx::DrawRecord &fill = c.records().back();
    EXPECT_EQ(fill.kind, gfx::DrawRecord::FillRect);
    // The swatch is the last thing drawn: a filled rectangle in the brush's style, colour 0.
    EXPECT_EQ(fill.state.brush.style, bsCross);
    EXPECT_EQ(fill.state.brush.color, TColor(0));
    // In a cell at x 10, the swatch spans (10, 1) to (21, 11).
    EXPECT_EQ(fill.rect, QRect(QPoint(10, 1), QPoint(21, 11)));
}

} // namespace

namespace {

TEST_F(PropEditors, PictureSetInTheInspectorSurvivesUndoThenRedo)
{
    TkvlUndoBuffer &undo = *core->UndoBuffer();
    // One snapshot before the edit and one after it give undo a state to go back to and redo a
    // state to come back to.
    undo.AddUndo(r.report.get());
    ASSERT_TRUE(editor({r.picture}, "Picture")->Edit());
    undo.AddUndo(r.report.get());
    // The picture is looked up again by name after each step, so the check reads whatever object
    // the restore leaves under that name.
    auto picture = [&] { return rtl_cast<TkvlPictureView>(r.report->FindObject(u"Picture1")); };

    undo.AddRedo(r.report.get());
    ASSERT_TRUE(undo.GetUndo(r.report.get()));
    ASSERT_NE(picture(), nullptr);
    // Undo brings back the picture without an image.
    EXPECT_TRUE(picture()->Picture()->Empty());
    ASSERT_TRUE(undo.GetRedo(r.report.get()));
    ASSERT_NE(picture(), nullptr);
    ASSERT_FALSE(picture()->Picture()->Empty());
    // Redo brings back the fake dialog's 3 by 2 image, width 3.
    EXPECT_EQ(picture()->Picture()->Graphic()->width(), 3);
}

} // namespace
