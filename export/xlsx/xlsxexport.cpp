/*
 * Exports a report as a spreadsheet workbook. Start opens the output and sets up a fresh grid
 * (TkvlIEMatrix) and workbook, and ExportObject places each exported view in the grid. FinishPage
 * records each page's set-up; when neither SingleSheet nor ChunkSize is set, it also turns that
 * page's rows into one sheet and empties the grid. Finish writes any remaining sheets, has the
 * workbook write its shared parts, and zips all parts into the output. FError keeps only the first
 * error, and Cleanup removes the workbook's temporary package folder whatever the outcome.
 */
#include "export/xlsx/xlsxexport.h"

#include "export/grid/iematrix.h"
#include "export/office/kvlfileutils.h"
#include "export/xlsx/xlsxoffice.h"
#include "export/xlsx/xlsxworkbook.h"
#include "export/zip/kvlzip.h"
#include "platform/rtl/reflect/classbuilder.h"
#include "platform/rtl/reflect/classinfo.h"
#include "platform/rtl/stream.h"
#include "report/document/kvlreport.h"
#include "report/options/kvloptions.h"
#include "report/pages/kvlreportpage.h"
#include "report/resources/kvlresources.h"
#include "report/views/kvlview.h"

#include <algorithm>
#include <exception>

LIRRA_DEFINE_CLASS(TkvlXLSXExport)

namespace {

const rtl::TypeInfo *PictureTypeInfo()
{
    // Built once, on first use, and shared by every instance.
    static const rtl::TypeInfo *t =
        rtl::EnumType(QStringLiteral("TkvlPictureType"), {"gpPNG", "gpBMP", "gpEMF", "gpWMF", "gpJPG", "gpGIF"});
    return t;
}

} // namespace

void TkvlXLSXExport::DeclareClass(rtl::ClassBuilder<TkvlXLSXExport> &b)
{
    using T = TkvlXLSXExport;
    // A ChunkSize of 0 turns chunking off; with SingleSheet also off, each page becomes its own
    // sheet.
    b.prop<&T::ChunkSize>("ChunkSize").def(0);
    b.prop<&T::EmptyLines>("EmptyLines").def(true);
    b.prop<&T::ExportPageBreaks>("ExportPageBreaks").def(true);
    b.prop<&T::OpenAfterExport>("OpenAfterExport").def(false);
    b.prop<&T::PictureType>("PictureType", PictureTypeInfo()).def(gpPNG);
    b.prop<&T::SingleSheet>("SingleSheet").def(true);
    b.prop<&T::Wysiwyg>("Wysiwyg").def(true);
    b.description([] { return kvlGet(9200); });
}

void kvlRegisterXLSXExportClasses() { rtl::RegisterClasses({TkvlXLSXExport::StaticClass()}); }

// The set-up of the page finished last, for the sheets written at the end.
struct TkvlXLSXExport::PageSetup {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    int PaperSize = 0;
    bool Landscape = false;
};

TkvlXLSXExport::TkvlXLSXExport(TComponent *AOwner)
    : TkvlCustomExportFilter(AOwner), FLastPage(std::make_unique<PageSetup>())
{
    FilterDesc = kvlGet(9200);
    DefaultExt = QStringLiteral(".xlsx");
}

TkvlXLSXExport::~TkvlXLSXExport() { Cleanup(); }

TModalResult TkvlXLSXExport::ShowModal()
{
    // No dialog is shown when a target stream is already set.
    if (Stream)
        return mrOk;
    return TModalResult(kvlRunExportDialog(*this));
}

void TkvlXLSXExport::Cleanup()
{
    // The package folder holds the saved pictures and is deleted before the workbook goes. The
    // destructor calls this too, so the folder does not outlive an aborted export.
    if (FBook && !FBook->Folder().isEmpty())
        DeleteFolder(FBook->Folder());
    FBook.reset();
    FMatrix.reset();
}

void TkvlXLSXExport::Fail(const QString &Message)
{
    // Later messages are dropped, so FError names the first failure.
    if (FError.isEmpty())
        FError = Message;
}

bool TkvlXLSXExport::Start()
{
    SetStartError(QString());
    FError.clear();
    // Any previous export's workbook and grid are dropped here.
    Cleanup();
    if (!kvlPrepareExportTarget(*this, QStringLiteral(".xlsx")))
        return false;
    if (!FOutput.Open(Stream, FileName)) {
        SetStartError(FOutput.Error());
        return false;
    }

    FMatrix = std::make_unique<TkvlIEMatrix>(UseFileCache, kvlReportTempDir(Report));
    TkvlIEMatrix &m = *FMatrix;
    m.Background = false;
    m.BackgroundImage = false;
    m.Printable = ExportNotPrintable;
    // The grid gets a wider tolerance (10 against 2) when Wysiwyg is off.
    m.Inaccuracy = Wysiwyg ? 2.0 : 10.0;
    m.MaxCellWidth = 0;
    m.MaxCellHeight = 0;
    m.Images = true;
    m.EMFPictures = true;
    m.WrapText = false;
    m.DeleteHTMLTags = true;
    m.BrushAsBitmap = false;
    m.EmptyLines = EmptyLines;
    m.FramesOptimization = true;
    m.DotMatrix = false;
    // A continuous export shows the page header once at the top and the footer once at the end.
    SuppressPageHeadersFooters = !EmptyLines;

    FBook = std::make_unique<TkvlXLSXWorkbook>(kvlReportTempDir(Report), PictureType);
    *FLastPage = PageSetup();
    return true;
}

void TkvlXLSXExport::ExportObject(TkvlComponent *Obj)
{
    TkvlCustomExportFilter::ExportObject(Obj);
    // Without a grid (Start not run, or failed), objects go only to the base class.
    if (!FMatrix)
        return;
    // Objects lie at their place within the page plus the grid's margin of error.
    if (TkvlPage *page = Obj->Page())
        page->SetTop(FMatrix->Inaccuracy);
    auto *v = rtl_cast<TkvlView>(Obj);
    // The page background view and views not marked for export stay out of the grid.
    if (v && v->Name() != QLatin1String("_pagebackground") && (v->Visibility & kvlBit(vsExport)))
        FMatrix->AddObject(v);
}

void TkvlXLSXExport::WriteSheets(int FirstRow, int LastRow, int Index, bool RowBreaks)
{
    // Every sheet takes the margins, paper and orientation of the page finished last; in per-page
    // mode that is the page being written.
    TkvlXLSXSheetRange r;
    r.FirstRow = FirstRow;
    r.LastRow = LastRow;
    r.Index = Index;
    r.LeftMargin = FLastPage->Left;
    r.TopMargin = FLastPage->Top;
    r.RightMargin = FLastPage->Right;
    r.BottomMargin = FLastPage->Bottom;
    r.PaperSize = FLastPage->PaperSize;
    r.Landscape = FLastPage->Landscape;
    r.RowBreaks = RowBreaks;
    FBook->AddSheet(*FMatrix, r);
}

void TkvlXLSXExport::FinishPage(TkvlPage *Page, int Index)
{
    if (!FMatrix || !FError.isEmpty())
        return;
    if (auto *p = rtl_cast<TkvlReportPage>(Page)) {
        FLastPage->Left = p->LeftMargin;
        FLastPage->Top = p->TopMargin;
        FLastPage->Right = p->RightMargin;
        FLastPage->Bottom = p->BottomMargin;
        FLastPage->PaperSize = p->PaperSize();
        FLastPage->Landscape = p->Orientation() == poLandscape;
        FMatrix->AddPage(p->Orientation(), p->PaperWidth(), p->PaperHeight(), p->LeftMargin, p->TopMargin,
                         p->RightMargin, p->BottomMargin, p->MirrorMargins, Index);
    }
    // SingleSheet and chunked exports keep gathering rows until Finish.
    if (SingleSheet || ChunkSize > 0)
        return;
    try {
        FMatrix->Prepare();
        // Height() counts grid lines, so the rows run from 0 to Height() - 2: a height of 5 gives
        // rows 0 to 3. The sheet is numbered Index + 1.
        WriteSheets(0, FMatrix->Height() - 2, Index + 1, false);
        // Clearing stops one page's rows from being carried into the next sheet.
        FMatrix->Clear();
    } catch (const std::exception &e) {
        // Once FError is set, FinishPage returns at once for all later pages.
        Fail(QString::fromUtf8(e.what()));
    }
}

void TkvlXLSXExport::Finish()
{
    // No workbook means Start never finished, so the partial output is dropped.
    if (!FBook) {
        FOutput.Discard();
        Cleanup();
        return;
    }
    if (!ExportFailed && FError.isEmpty()) {
        try {
            TkvlIEMatrix &m = *FMatrix;
            if (SingleSheet || ChunkSize > 0)
                m.Prepare();
            const int lastRow = m.Height() - 2;
            if (SingleSheet) {
                WriteSheets(0, lastRow, 1, ExportPageBreaks);
            } else if (ChunkSize > 0) {
                int index = 1;
                // A lastRow of 249 with ChunkSize 100 gives sheets 1 to 3, holding rows 0 to 99,
                // 100 to 199 and 200 to 249.
                for (int first = 0; first <= lastRow; first += ChunkSize)
                    WriteSheets(first, std::min(first + ChunkSize - 1, lastRow), index++, false);
            }
            // A workbook needs a sheet, even for a report with nothing to show.
            if (FBook->SheetCount() == 0) {
                m.Clear();
                m.Prepare();
                // Rows 0 to -1 give an empty sheet, because AddSheet writes no cells when the last
                // row comes before the first.
                WriteSheets(0, -1, 1, false);
            }
            FBook->Finish(Report ? Report->ReportOptions()->Author : QString());
            // The XML parts come from memory, the pictures from the package folder.
            TkvlZipArchive zip;
            zip.RootFolder = FBook->Folder();
            for (const auto &[name, part] : FBook->Parts()) {
                // Sheets arrive already deflated, with their CRC and size; the other parts go in
                // as plain bytes.
                if (part.Packed)
                    zip.AddPacked(name, part.Bytes, part.Crc, part.Size);
                else
                    zip.AddData(name, part.Bytes);
            }
            if (!FBook->Folder().isEmpty())
                zip.AddDir(FBook->Folder());
            zip.SaveToStream(*FOutput.Stream(), &FBook->Deflater());
            // Only the first archive error is reported.
            if (zip.Errors().Count() > 0)
                Fail(zip.Errors()[0]);
        } catch (const std::exception &e) {
            Fail(QString::fromUtf8(e.what()));
        }
    }
    // The temporary folder is removed before any exception is thrown.
    Cleanup();
    if (ExportFailed || !FError.isEmpty()) {
        FOutput.Discard();
        // The driver reports a failure of its own already; one of this filter it learns here.
        if (!ExportFailed)
            throw Exception(FError);
        return;
    }
    kvlCompleteExport(FOutput, Report, OpenAfterExport, FileName);
}
