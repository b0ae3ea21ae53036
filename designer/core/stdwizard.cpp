/*
 * Builds what the standard report wizard produces and keeps the field lists its pages edit.
 * TkvlStdWizardFields moves field names between four lists: the source's unpicked fields, the
 * selected fields, the selected fields still free for grouping, and the group list.
 * kvlStdWizardFinish then measures each chosen field's header and data width and fits the widths
 * to the printable width with kvlFitWizardColumns. It lays out title, column header, group header,
 * master data, group footer and page footer bands with memos on the report's second object. All
 * report changes run inside withDesignerLocked, and one TkvlWizardNamer per Finish names every
 * object it creates.
 */
#include "designer/core/stdwizard.h"

#include "platform/rtl/stream.h"
#include "platform/rtl/stringlist.h"
#include "report/appearance/frame.h"
#include "report/bands/kvlband.h"
#include "report/data/kvldataset.h"
#include "report/data/kvldatasetlist.h"
#include "report/dmp/kvldmppage.h"
#include "report/dmp/kvldmpviews.h"
#include "report/document/kvlreport.h"
#include "report/memo/kvlmemo.h"
#include "report/pages/kvlreportpage.h"
#include "report/seams/kvldesigner.h"
#include "report/styles/kvlstyles.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <memory>

namespace {

// Built-in style sheet, read by kvlLoadWizardStyleSheet when the folder has no wizstyle.xml; each
// style has one item per wizard role (title, header, group header, data, group footer, header
// line), looked up by those names.
const char kStyleSheet[] = R"xml(<?xml version="1.0" encoding="utf-8"?>
<stylesheet>
<style Name="Korvelle">
<item Name="Title" Color="8421504" Font.Color="16777215" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="536870911" Font.Color="128" Font.Style="1"/>
<item Name="Group header" Color="16053492" Font.Color="128" Font.Style="1"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Font.Style="1"/>
<item Name="Header line" Color="536870911" Frame.Typ="8" Frame.Width="2"/>
</style>
<style Name="Standard">
<item Name="Title" Color="536870911" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="536870911" Font.Style="1"/>
<item Name="Group header" Color="536870911" Frame.Typ="8"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Frame.Typ="4"/>
<item Name="Header line" Color="536870911" Frame.Typ="8" Frame.Width="2"/>
</style>
<style Name="Soft gray">
<item Name="Title" Color="14211288" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="15790320" Font.Style="1"/>
<item Name="Group header" Color="15790320" Font.Style="1"/>
<item Name="Data" Color="536870911" Font.Style="0"/>
<item Name="Group footer" Color="536870911" Frame.Typ="4"/>
<item Name="Header line" Color="536870911" Frame.Width="2"/>
</style>
<style Name="Corporate">
<item Name="Title" Color="0" Font.Color="16777215" Font.Height="-16" Font.Style="1"/>
<item Name="Header" Color="0" Font.Color="16777215" Font.Style="1"/>
<item Name="Group header" Color="52479" Font.Style="1"/>
<item Name="Data" Color="536870911"/>
<item Name="Group footer" Color="536870911" Font.Style="1"/>
<item Name="Header line" Color="536870911" Frame.Width="2"/>
</style>
</stylesheet>
)xml";

// Runs Body with the designer locked; the designer reloads the report afterwards, also when
// Body fails, and the error travels on.
template <class F>
void withDesignerLocked(TkvlCustomDesigner *Designer, F &&Body)
{
    // A null Designer is allowed: Body then runs with no lock and no reload, as kvlStdWizardFinish
    // does when it rebuilds the report inside its own locked body.
    if (Designer)
        Designer->Lock();
    try {
        Body();
    } catch (...) {
        if (Designer)
            Designer->ReloadReport();
        throw;
    }
    // The success path reloads here and the failure path reloaded before rethrowing, so
    // ReloadReport runs exactly once either way.
    if (Designer)
        Designer->ReloadReport();
}

// Names the objects Finish makes as CreateUniqueName does (the base name and the lowest free
// number) without trying every number from 1 again for each object: per base name the search
// goes on from the last number given, which stays right as long as names are only added.
class TkvlWizardNamer {
public:
    // Holds a reference to the report, so it must not outlive it; FindObject sees the report as it
    // is at each Name call.
    explicit TkvlWizardNamer(TkvlReport &Report) : FReport(Report) {}
    void Name(TkvlComponent *C)
    {
        const QString stem = C->BaseName();
        // A stem not seen yet starts at 0, so its first candidate ends in 1; the number written
        // back through this reference is where the next call for the stem resumes.
        int &n = FNext[stem];
        QString candidate;
        do
            candidate = stem + QString::number(++n);
        while (FReport.FindObject(candidate));
        // For a stem S with S1 already in the report, the first call tries S1, finds it taken and
        // names the object S2, leaving the counter at 2 so the next call starts at S3.
        C->SetName(candidate);
    }
    // An object named here is deleted: its number is free again.
    void Deleted(const QString &Stem, const QString &Name)
    {
        int &n = FNext[Stem];
        // Reads the number after the stem in Name and lowers the counter below it. Example:
        // counter 5 and deleted S3 give min(5, 2) = 2, so the next Name tries S3 again; deleting a
        // number above the counter leaves it unchanged.
        n = std::min(n, QStringView(Name).mid(Stem.size()).toInt() - 1);
    }

private:
    TkvlReport &FReport;
    // Per base name, the last number handed out.
    QHash<QString, int> FNext;
};

// A text memo of the mode's class on Parent, named uniquely.
TkvlCustomMemoView *newMemo(TkvlWizardNamer &Namer, TkvlComponent *Parent, bool DotMatrix)
{
    // Dot-matrix mode gets the DMP memo class, otherwise the normal memo class; both are created
    // as children of Parent and returned through their common base.
    TkvlCustomMemoView *m = DotMatrix ? static_cast<TkvlCustomMemoView *>(new TkvlDMPMemoView(Parent))
                                      : static_cast<TkvlCustomMemoView *>(new TkvlMemoView(Parent));
    Namer.Name(m);
    return m;
}

// Creates a band of type B on Page, names it and puts it at the page's left edge with the given
// top, width and height; a height of 0 is given where the caller sets it later from the band's
// memos.
template <class B>
B *newBand(TkvlWizardNamer &Namer, TkvlComponent *Page, double Top, double Height, double Width)
{
    auto *b = new B(Page);
    Namer.Name(b);
    b->SetBounds(0, Top, Width, Height);
    return b;
}

} // namespace

QByteArray kvlBuiltInWizardStyleSheet()
{
    // Copies the text up to its terminating zero into a new array on each call.
    return QByteArray(kStyleSheet);
}

void kvlLoadWizardStyleSheet(TkvlStyleSheet &Sheet, const QString &Folder)
{
    // A regular file in Folder takes precedence; when it is absent or not a regular file, the
    // built-in text is read through a memory stream instead.
    const QString file = Folder + QStringLiteral("/wizstyle.xml");
    if (QFileInfo(file).isFile()) {
        Sheet.LoadFromFile(file);
        return;
    }
    TMemoryStream s(kvlBuiltInWizardStyleSheet());
    Sheet.LoadFromStream(s);
}

void kvlMakeEmptyReport(TkvlCustomDesigner *Designer, TkvlReport &Report, bool DotMatrix)
{
    withDesignerLocked(Designer, [&] {
        // The data page is created before the printed page so the printed page is the report's
        // second object, the one kvlStdWizardFinish takes as Object(1).
        Report.Clear();
        Report.FileName.clear();
        Report.DotMatrixReport = DotMatrix;
        auto *data = new TkvlDataPage(&Report);
        data->SetName(QStringLiteral("Data"));
        if (DotMatrix) {
            auto *page = new TkvlDMPPage(&Report);
            page->SetName(QStringLiteral("Page1"));
            page->SetDefaults();
        } else {
            auto *page = new TkvlReportPage(&Report);
            page->SetName(QStringLiteral("Page1"));
            page->SetDefaults();
        }
    });
}

// ---- field lists ---------------------------------------------------------------------------

void TkvlStdWizardFields::SetSource(TkvlDataSet *Source)
{
    // Resets every list: the source's fields become the unpicked list in the source's order,
    // nothing is selected, and UpdateAvailable drops all groups. A null Source leaves all lists
    // empty.
    FSource = Source;
    FFields.clear();
    FSelected.clear();
    UpdateAvailable();
    if (Source) {
        TStringList list;
        Source->GetFieldList(list);
        for (int i = 0; i < list.Count(); ++i)
            FFields.append(list[i]);
    }
}

void TkvlStdWizardFields::UpdateAvailable()
{
    // Only selected fields can be grouped, so the grouping candidates are recopied from the
    // selection and any groups chosen so far are lost; every change to the selection calls this.
    FAvailable = FSelected;
    FGroups.clear();
}

// Moves the entries at Rows from From to the end of To and returns the row to make current in
// From. Rows is first sorted, stripped of duplicates and of out-of-range rows. With no valid row,
// the result is 0, or -1 for an empty From.
int TkvlStdWizardFields::MoveRows(QStringList &From, QStringList &To, std::vector<int> Rows)
{
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    Rows.erase(std::remove_if(Rows.begin(), Rows.end(), [&](int r) { return r < 0 || r >= From.size(); }),
               Rows.end());
    if (Rows.empty())
        return From.isEmpty() ? -1 : 0;
    // Entries are appended in ascending row order, whatever order the caller passed.
    for (int r : Rows)
        To.append(From[r]);
    // Removal goes from the highest row down so the lower indexes stay valid while entries go.
    for (auto it = Rows.rbegin(); it != Rows.rend(); ++it)
        From.removeAt(*it);
    if (From.isEmpty())
        return -1;
    // The current row is the first moved row, clamped to the new end. Example: From a,b,c,d and
    // Rows {3,1,1,9} become {1,3}; To gets b,d; From is a,c; the result is min(1, 1) = 1.
    return std::min(Rows.front(), int(From.size()) - 1);
}

int TkvlStdWizardFields::AddFields(std::vector<int> Rows)
{
    // Groups are reset by UpdateAvailable even when nothing moved.
    const int current = MoveRows(FFields, FSelected, std::move(Rows));
    UpdateAvailable();
    return current;
}

int TkvlStdWizardFields::RemoveFields(std::vector<int> Rows)
{
    const int current = MoveRows(FSelected, FFields, std::move(Rows));
    UpdateAvailable();
    return current;
}

void TkvlStdWizardFields::AddAllFields()
{
    // With nothing left to add, the selection and groups stay as they are. Otherwise SetSource
    // re-reads the source, so the selection becomes every field in the source's order rather than
    // the order fields were picked.
    if (FFields.isEmpty())
        return;
    SetSource(FSource);
    FSelected = FFields;
    FFields.clear();
    UpdateAvailable();
}

void TkvlStdWizardFields::RemoveAllFields()
{
    // Re-reading the source empties the selection and the groups and restores all fields in source
    // order.
    SetSource(FSource);
}

int TkvlStdWizardFields::Swap(QStringList &List, int Row, int Delta)
{
    // An out-of-range Row or target leaves the list alone and returns Row, so callers detect "no
    // move" by comparing the result with Row.
    const int to = Row + Delta;
    if (Row < 0 || Row >= List.size() || to < 0 || to >= List.size())
        return Row;
    List.swapItemsAt(Row, to);
    return to;
}

int TkvlStdWizardFields::MoveField(int Row, int Delta)
{
    const int to = Swap(FSelected, Row, Delta);
    // Reordering the selection rebuilds the grouping lists and loses the groups, so this is done
    // only after a real move.
    if (to != Row)
        UpdateAvailable();
    return to;
}

int TkvlStdWizardFields::AddGroup(int Row)
{
    // Moves one grouping candidate to the group list and returns the row to select among the
    // remaining candidates.
    return MoveRows(FAvailable, FGroups, {Row});
}

int TkvlStdWizardFields::RemoveGroup(int Row)
{
    return MoveRows(FGroups, FAvailable, {Row});
}

int TkvlStdWizardFields::MoveGroup(int Row, int Delta)
{
    // Reordering groups does not touch the selection, so the candidates stay as they are.
    return Swap(FGroups, Row, Delta);
}

// ---- column widths -------------------------------------------------------------------------

void kvlFitWizardColumns(std::vector<TkvlWizardColumn> &Columns, double PageWidth, bool Fit)
{
    // Each column starts at the wider of its header width H and data width D. excess sums how much
    // the data widths exceed their headers.
    double total = 0, totalH = 0, excess = 0;
    for (TkvlWizardColumn &c : Columns) {
        c.Width = c.H > c.D ? c.H : c.D;
        total += c.Width;
        totalH += c.H;
        if (c.D >= c.H)
            excess += c.D - c.H;
    }
    // With fitting off, or when the natural widths already fit, they are final.
    if (!Fit || total <= PageWidth)
        return;
    // When the headers alone do not fit, every column is scaled from its header width. Example:
    // headers 300 and 100 on a 200-wide page give 150 and 50.
    if (totalH > PageWidth) {
        for (TkvlWizardColumn &c : Columns)
            c.Width = c.H * PageWidth / totalH;
        return;
    }
    // Here the names fit, so the data is wider than the names somewhere: excess > 0.
    const double cut = total - PageWidth;
    for (TkvlWizardColumn &c : Columns)
        if (c.D > c.H)
            c.Width -= (c.D - c.H) / excess * cut;
}

// ---- Finish --------------------------------------------------------------------------------

void kvlStdWizardFinish(TkvlCustomDesigner *Designer, TkvlReport &Report, const TkvlStdWizardChoice &Choice,
                        const TkvlWizardMeasure &Measure)
{
    // All heights and row steps below are multiples of this unit.
    const double u = kvlWizardUnit;
    const bool dmp = Choice.DotMatrix;
    withDesignerLocked(Designer, [&] {
        Report.FileName.clear();
        Report.DotMatrixReport = dmp;
        // The report's data set list ends up holding only the chosen set, or nothing when none was
        // chosen.
        Report.DataSets()->Clear();
        if (Choice.DataSet)
            Report.DataSets()->Add(Choice.DataSet);

        // The layout goes on the second page; a report that lost it gets a fresh one.
        auto *page = Report.ObjectCount() > 1 ? rtl_cast<TkvlReportPage>(Report.Object(1)) : nullptr;
        if (!page) {
            // The rebuild starts with Report.Clear, so the data set list is set again afterwards.
            // Designer is null here because the outer call already holds the lock and reloads at
            // its end.
            kvlMakeEmptyReport(nullptr, Report, dmp);
            Report.DataSets()->Clear();
            if (Choice.DataSet)
                Report.DataSets()->Add(Choice.DataSet);
            page = rtl_cast<TkvlReportPage>(Report.Object(1));
        }
        page->SetOrientation(Choice.Landscape ? poLandscape : poPortrait);
        TkvlWizardNamer namer(Report);
        // Printable width in pixels at 96 per inch, taking paper width and margins as millimetres.
        // Example: 210 - 10 - 10 = 190 gives 190 * 96 / 25.4, about 718.
        const double W = (page->PaperWidth() - page->LeftMargin - page->RightMargin) * 96 / 25.4;

        // Column widths, measured on two memos of the mode's class without owner.
        const qsizetype n = Choice.Fields.size();
        std::vector<TkvlWizardColumn> cols(static_cast<size_t>(n));
        double hMax = 0;
        {
            // These two owner-less memos, one with the header style and one with the data style in
            // normal mode, serve only for measuring; unique_ptr frees them at the end of the
            // block, and they never join the report.
            std::unique_ptr<TkvlCustomMemoView> hm, dm;
            if (dmp) {
                hm = std::make_unique<TkvlDMPMemoView>(nullptr);
                dm = std::make_unique<TkvlDMPMemoView>(nullptr);
            } else {
                hm = std::make_unique<TkvlMemoView>(nullptr);
                dm = std::make_unique<TkvlMemoView>(nullptr);
                if (Choice.Styles) {
                    hm->ApplyStyle(Choice.Styles->Find(kvlwizstyle::Header));
                    dm->ApplyStyle(Choice.Styles->Find(kvlwizstyle::Data));
                }
            }
            // When Measure is set, it alone gives the width; otherwise the memo takes the text and
            // reports CalcWidth.
            const auto measure = [&Measure](TkvlCustomMemoView &m, bool header, const QString &text) {
                if (Measure)
                    return Measure(m, header, text);
                m.SetText(text);
                return m.CalcWidth();
            };
            for (qsizetype i = 0; i < n; ++i) {
                const QString &f = Choice.Fields[i];
                const int dw = Choice.DataSet ? Choice.DataSet->GetDisplayWidth(f) : 0;
                TkvlWizardColumn &c = cols[size_t(i)];
                c.H = measure(*hm, true, f);
                // The data width is measured on a run of '0' characters as long as the field's
                // display width; with no data set or a negative width, the string is empty.
                c.D = measure(*dm, false, QString(std::max(dw, 0), QLatin1Char('0')));
                // hMax, the widest header, is the label width in columnar mode.
                hMax = std::max(hMax, c.H);
            }
        }
        kvlFitWizardColumns(cols, W, Choice.FitWidth);

        // Title.
        auto *title = newBand<TkvlReportTitle>(namer, page, 0, 7 * u, W);
        {
            TkvlCustomMemoView *m = newMemo(namer, title, dmp);
            // baWidth makes the title memo follow the band's width.
            m->SetBounds(0, 0, W, 6 * u);
            m->SetAlign(baWidth);
            m->HAlign = haCenter;
            m->VAlign = vaCenter;
            m->SetText(QStringLiteral("Report"));
            m->SetStyle(kvlwizstyle::Title);
        }
        // y is the top for the next band; each section moves it down by 30 or by its band's
        // height.
        double y = 30;

        // Places the columns in rows: a column that would pass the page's right edge by more
        // than a pixel starts a new row RowStep below.
        const auto placeRows = [&](double RowStep, const std::function<void(qsizetype, double, double)> &Put) {
            // Returns the top of the last row used. Example: W 700 and widths 300, 300, 200: x
            // reaches 600, and 600 + 200 > 701, so the third column starts at x 0 one RowStep
            // lower, and the result is RowStep.
            double x = 0, row = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const double w = cols[size_t(i)].Width;
                // The extra pixel keeps a column that overshoots only through rounding on the same
                // row.
                if (x + w > W + 1) {
                    x = 0;
                    row += RowStep;
                }
                Put(i, x, row);
                x += w;
            }
            return row;
        };

        // Column header.
        if (!Choice.Columnar) {
            // Only the tabular layout has a column header band; the columnar layout puts each name
            // beside its value in the data band.
            auto *header = newBand<TkvlPageHeader>(namer, page, y, 7 * u, W);
            TkvlCustomMemoView *line = newMemo(namer, header, dmp);
            // The header line spans the full width with zero height and is stretched to the
            // header's final height below.
            line->SetBounds(0, 0, W, 0);
            line->SetStyle(kvlwizstyle::HeaderLine);
            const double lastRow = placeRows(6 * u, [&](qsizetype i, double x, double row) {
                TkvlCustomMemoView *m = newMemo(namer, header, dmp);
                m->SetBounds(x, row, cols[size_t(i)].Width, 6 * u);
                m->SetText(Choice.Fields[i]);
                m->SetStyle(kvlwizstyle::Header);
            });
            // The band ends one row below the top of its last row.
            header->SetHeight(lastRow + 6 * u);
            line->SetHeight(header->Height());
            // In dot-matrix mode the line memo is removed again, and its number is handed back to
            // the namer so the next memo reuses it.
            if (dmp) {
                namer.Deleted(line->BaseName(), line->Name());
                delete line;
            }
            y += header->Height();
        }

        // Group headers.
        const QString sourceName = Choice.DataSet ? Choice.DataSet->UserName() : QString();
        for (const QString &g : Choice.Groups) {
            auto *band = newBand<TkvlGroupHeader>(namer, page, y, 7 * u, W);
            // Example: a source named Orders and group field City give the condition
            // Orders."City".
            band->Condition = sourceName + QStringLiteral(".\"") + g + QLatin1Char('"');
            y += 30;
            TkvlCustomMemoView *m = newMemo(namer, band, dmp);
            m->SetBounds(0, 0, W, 6 * u);
            m->SetAlign(baWidth);
            m->VAlign = vaCenter;
            // The group memo shows the group field's value from the chosen data set.
            m->SetDataSet(Choice.DataSet);
            m->DataField = g;
            m->SetStyle(kvlwizstyle::GroupHeader);
        }

        // Master data.
        auto *data = newBand<TkvlMasterData>(namer, page, y, 0, W);
        data->SetDataSet(Choice.DataSet);
        y += 30;
        // Adds one data-field memo, one 5u row high, to the master data band.
        const auto valueMemo = [&](qsizetype i, double x, double top, double w) {
            TkvlCustomMemoView *m = newMemo(namer, data, dmp);
            m->SetBounds(x, top, w, 5 * u);
            m->SetDataSet(Choice.DataSet);
            m->DataField = Choice.Fields[i];
            m->SetStyle(kvlwizstyle::Data);
        };
        double rowTop = 0;
        // Columnar mode: one row per field, with a label hMax wide at the left and the value 5u to
        // its right at its measured data width D rather than the fitted width.
        if (Choice.Columnar) {
            for (qsizetype i = 0; i < n; ++i) {
                TkvlCustomMemoView *label = newMemo(namer, data, dmp);
                label->SetBounds(0, rowTop, hMax, 5 * u);
                label->SetText(Choice.Fields[i]);
                label->SetStyle(kvlwizstyle::Header);
                valueMemo(i, 5 * u + hMax, rowTop, cols[size_t(i)].D);
                rowTop += 5 * u;
            }
        } else {
            rowTop = placeRows(5 * u, [&](qsizetype i, double x, double row) {
                valueMemo(i, x, row, cols[size_t(i)].Width);
            });
        }
        // One row is added below rowTop, the last row's top (tabular) or the position after the
        // last field (columnar).
        data->SetHeight(rowTop + 5 * u);
        y += data->Height();

        // Group footers, the first made the lowest.
        y = 1000;
        for (qsizetype i = 0; i < Choice.Groups.size(); ++i) {
            newBand<TkvlGroupFooter>(namer, page, y, 0, W);
            y -= 30;
        }

        // Page footer.
        auto *footer = newBand<TkvlPageFooter>(namer, page, 1000, 7 * u, W);
        {
            TkvlCustomMemoView *line = newMemo(namer, footer, dmp);
            // The footer's first memo is a full-width strip whose only drawing is a 2-wide top
            // frame line.
            line->SetAlign(baWidth);
            line->Frame()->SetTyp(kvlFrameBit(ftTop));
            line->Frame()->SetWidth(2);
            TkvlCustomMemoView *date = newMemo(namer, footer, dmp);
            date->SetBounds(0, 1, date->Width(), 6 * u);
            // The date memo sizes its width to its text.
            date->AutoWidth = true;
            date->SetText(QStringLiteral("[Date] [Time]"));
            TkvlCustomMemoView *pageNo = newMemo(namer, footer, dmp);
            pageNo->SetBounds(100, 1, 2 * 37.7953, 6 * u);
            pageNo->SetAlign(baRight);
            pageNo->HAlign = haRight;
            pageNo->SetText(QStringLiteral("Page [Page#]"));
        }
        // Applies the alignments set on the footer's and title's memos now that all of them exist.
        footer->AlignChildren();
        title->AlignChildren();

        // The style set is given to the report only in normal mode, the only mode where the
        // measuring memos were styled from it.
        if (!dmp && Choice.Styles)
            Report.SetStyles(Choice.Styles);
    });
}
