#include "views/ReportPrinting.h"

#include "core/base/AppLog.h"
#include "core/db/KxDb.h"
#include "core/base/KxVersionInfo.h"
#include "core/text/KxFormat.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/DbBase.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/MemoryGiveBack.h"
#include "platform/ProgramFolder.h"
#include "ui/KxMessageBox.h"
#include "ui/KxProgressDlg.h"
#include "views/PrintPreviewFrame.h"
#include "views/QuillavenView.h"
#include "views/ViewIds.h"
#include "views/report/Report.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/print.h>
#include <wx/gtk/print.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

wxString QvLayoutFailedText(const wxString& reason)
{
    return QvChosenText(IDS_VIEW_LAYOUT_NOT_LOADED) + "\n" + reason;
}

bool QvChooseLayoutFile(const wxString& layout, int viewOrientation, const wxString& programFolder, wxString& path,
                        int& orientation, wxString& missingPath)
{
    if (layout.length() >= 4 && layout.Lower().EndsWith(".rpt") && wxFileName::FileExists(layout))
    {
        path = layout;
        orientation = layout.length() >= 13 && layout.Lower().EndsWith("landscape.rpt") ? 2 : 1;
        return true;
    }
    const wxString portrait = programFolder + layout + ".rpt";
    const wxString landscape = programFolder + layout + "Landscape.rpt";
    const bool wantPortrait = viewOrientation == 1;
    const wxString& first = wantPortrait ? portrait : landscape;
    const wxString& second = wantPortrait ? landscape : portrait;
    if (wxFileName::FileExists(first))
    {
        path = first;
        orientation = wantPortrait ? 1 : 2;
        return true;
    }
    if (wxFileName::FileExists(second))
    {
        path = second;
        orientation = wantPortrait ? 2 : 1;
        return true;
    }
    missingPath = first;
    return false;
}

wxPrintData& QvPrintData()
{
    static wxPrintData data = [] {
        wxPrintData d;
        const wxString name = wxLocale::GetLanguageCanonicalName(wxLocale::GetSystemLanguage());
        d.SetPaperId(name.EndsWith("_US") || name.EndsWith("_CA") ? wxPAPER_LETTER : wxPAPER_A4);
        return d;
    }();
    return data;
}

void QvPaperPoints(double& width, double& height)
{
    const wxSize paper =
        wxThePrintPaperDatabase ? wxThePrintPaperDatabase->GetSize(QvPrintData().GetPaperId()) : wxSize();
    // Tenths of a millimetre; none known: the design's A4.
    width = paper.x * 72.0 / 254.0;
    height = paper.y * 72.0 / 254.0;
}

void QvDrawReportPage(wxDC& dc, const QvReport::Document& document, int page, double scale)
{
    if (auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext()))
    {
        // Device origin and scale of the context are the DC's own.
        cairo_save(cr);
        const wxPoint origin = dc.GetDeviceOrigin();
        cairo_translate(cr, origin.x, origin.y);
        document.DrawPage(cr, page, scale);
        cairo_restore(cr);
        return;
    }
    const int w = static_cast<int>(document.PageWidth() * scale), h = static_cast<int>(document.PageHeight() * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    document.DrawPage(cr, page, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    wxImage image(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            *out++ = static_cast<unsigned char>(pixel >> 16);
            *out++ = static_cast<unsigned char>(pixel >> 8);
            *out++ = static_cast<unsigned char>(pixel);
        }
    cairo_surface_destroy(surface);
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

namespace {
void LogStep(const wxString& text)
{
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelInfo, __FILE__, __LINE__, "CQuillavenView::DoPrint", text);
}

std::string Utf8(const wxString& s)
{
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// The PDF export's and the print's commands; their texts end in the
// command's name.
constexpr unsigned kPdfExportCommand = 32884;
constexpr unsigned kPrintCommand = 57607;

// Page work too long for a moment (a PDF written, a print laid out), as the
// progress window's task sees it: a step does about a tenth of a second of
// it; done tells whether all is done, finished how many pages are.
struct CPagesJob
{
    std::function<bool(wxString&)> step;
    std::function<bool()> done;
    std::function<int()> finished;
    int total = 0;
    int statusText = IDS_VIEW_PDF_WRITING_PAGE;
    bool ok = true;
    wxString reason;
};

// Runs the job's steps on the main thread, where the page model and the list
// it asks for numbers live; between two turns the progress window's loop
// draws, takes Esc or Cancel, and lets the program's end through. This
// thread only paces the turns and says how far the work has come.
bool PagesTask(IKxProgressDlg* progress)
{
    auto& job = *static_cast<CPagesJob*>(progress->GetData());
    while (progress->IsRunning())
    {
        bool done = false;
        int finished = 0;
        KxRunOnMainThread([&] {
            job.ok = job.step(job.reason);
            done = !job.ok || job.done();
            finished = job.finished();
        });
        if (done)
            return job.ok;
        progress->SetStatus(wxString::Format(QvChosenText(job.statusText), finished + 1, job.total),
                            static_cast<int>(100LL * finished / std::max(job.total, 1)));
    }
    return false;
}

// The job behind a progress window named after the command; true when it
// ran to its end (job.ok tells how), false when it was cancelled or the
// program ends.
bool RunPagesJob(CPagesJob& job, unsigned command, wxWindow* parent)
{
    const wxString title = CTranslator::GetText(command).AfterLast('\n');
    return CKxProgressDlg::Run(parent, &PagesTask, &job, title, true) != 1;
}

// Pages of the page model on a printer: all, or a range. Once the print
// dialog has been answered, the toolkit's print loop asks for one page after
// the other; meanwhile the print job shows its progress (the PDF export's
// window), and Esc, Cancel or the program's end stop it before its next page.
// A stopped job is cancelled in the toolkit, which then sends nothing to the
// printer (a print to a file writes no file).
class CReportPrintout : public wxPrintout
{
public:
    CReportPrintout(const QvReport::Document& document, const wxString& title, int first, int last,
                    wxPrinter& printer, wxWindow* parent)
        : wxPrintout(title),
          m_document(document),
          m_first(first),
          m_last(last),
          m_printer(printer),
          m_parent(parent)
    {
    }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = 1;
        *maxPage = m_document.PageCount();
        *from = m_first;
        *to = m_last;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_document.PageCount(); }
    void OnBeginPrinting() override
    {
        wxPrintout::OnBeginPrinting();
        const wxString title = CTranslator::GetText(kPrintCommand).AfterLast('\n');
        m_progress = std::make_unique<CKxProgressDlg>(nullptr, nullptr, title, true);
        m_progress->Open(m_parent ? wxGetTopLevelParent(m_parent) : nullptr);
    }
    void OnEndPrinting() override
    {
        if (m_progress)
            m_progress->Close();
        wxPrintout::OnEndPrinting();
    }
    bool OnPrintPage(int page) override
    {
        if (m_stopped)
            return false;
        if (m_progress && !m_progress->IsRunning())
        {
            StopJob();
            return false;
        }
        if (!DrawPage(page))
            return false;
        ++m_printed;
        if (m_progress)
        {
            const int total = std::max(PagesToPrint(), m_printed);
            m_progress->SetStatus(wxString::Format(QvChosenText(IDS_VIEW_PRINT_PRINTING_PAGE),
                                                   std::min(m_printed + 1, total), total),
                                  static_cast<int>(100LL * m_printed / total));
        }
        return true;
    }
    // Whether the job was stopped on its way.
    bool Stopped() const { return m_stopped; }

private:
    // The toolkit's print operation of the job, or null.
    GtkPrintOperation* Operation() const
    {
        auto* native = wxDynamicCast(m_printer.GetPrintDialogData().GetPrintData().GetNativeData(),
                                     wxGtkPrintNativeData);
        return native ? native->GetPrintJob() : nullptr;
    }
    // The pages the print dialog chose (its range), as the toolkit counts
    // them; the document's when it does not say.
    int PagesToPrint() const
    {
        GtkPrintOperation* operation = Operation();
        const int pages = operation ? gtk_print_operation_get_n_pages_to_print(operation) : 0;
        return pages > 0 ? pages : std::max(m_document.PageCount(), 1);
    }
    // Cancels the toolkit's job: it draws no further page and sends nothing.
    // Where it cannot be reached, the pages left are not drawn.
    void StopJob()
    {
        m_stopped = true;
        if (GtkPrintOperation* operation = Operation())
            gtk_print_operation_cancel(operation);
        LogStep("Printing - Stopped after " + std::to_string(m_printed) + " pages");
    }
    bool DrawPage(int page)
    {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        // The page goes onto the whole sheet, measured from the sheet's own
        // corner: the toolkit's origin of a printer context moves with the
        // printer's unprintable borders (and with the orientation), the
        // sheet's bounds in the drawing's own units do not.
        if (auto* cr = static_cast<cairo_t*>(dc->GetImpl()->GetCairoContext()))
        {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            const double w = x2 - x1, h = y2 - y1;
            if (w > 0 && h > 0 && w < 1e7 && h < 1e7)
            {
                cairo_save(cr);
                cairo_translate(cr, x1, y1);
                m_document.DrawPage(cr, page - 1, std::min(w / m_document.PageWidth(), h / m_document.PageHeight()));
                cairo_restore(cr);
                return true;
            }
        }
        int w = 0, h = 0;
        dc->GetSize(&w, &h);
        const double scale = std::min(w / m_document.PageWidth(), h / m_document.PageHeight());
        QvDrawReportPage(*dc, m_document, page - 1, scale);
        return true;
    }

    const QvReport::Document& m_document;
    int m_first, m_last;
    wxPrinter& m_printer;
    wxWindow* m_parent;
    std::unique_ptr<CKxProgressDlg> m_progress;
    int m_printed = 0;
    bool m_stopped = false;
};
} // namespace

bool QvExportPdf(const QvReport::Document& document, const wxString& path, wxString& errorText, wxWindow* parent)
{
    QvReport::PdfFile pdf(document);
    wxString reason;
    // A PDF of a moment is written at once; a longer one shows its progress,
    // can be cancelled, and lets the program's end through between pages.
    bool ok = pdf.Open(path, 0, document.PageCount() - 1, reason) && pdf.WriteFor(0.3, reason);
    if (ok && !pdf.Done())
    {
        CPagesJob job;
        job.step = [&pdf](wxString& why) { return pdf.WriteFor(0.1, why); };
        job.done = [&pdf] { return pdf.Done(); };
        job.finished = [&pdf] { return pdf.PagesWritten(); };
        job.total = pdf.PageTotal();
        // Cancelled, or the program ends: nothing was written, nothing is said.
        if (!RunPagesJob(job, kPdfExportCommand, parent))
            return false;
        ok = job.ok;
        reason = job.reason;
    }
    if (ok && pdf.Commit(reason))
        return true;
    // A page that could not be laid out is said as such; the file's own
    // failure (its folder refuses it, a write, the flush, the close or the
    // rename) names the file and the cause.
    errorText = pdf.GetFailure() == QvReport::PdfFile::Failure::Page
                    ? QvLayoutFailedText(reason)
                    : wxString::Format(QvChosenText(IDS_VIEW_PDF_NOT_WRITTEN), path) + " " + reason;
    return false;
}

bool QvLayOutForPrint(QvReport::Document& document, wxString& errorText, wxWindow* parent)
{
    wxString reason;
    const auto done = [&document] { return document.PagesLaidOut() >= document.PageCount(); };
    bool ok = document.LayOutFor(0.3, reason);
    if (ok && !done())
    {
        CPagesJob job;
        job.step = [&document](wxString& why) { return document.LayOutFor(0.1, why); };
        job.done = done;
        job.finished = [&document] { return document.PagesLaidOut(); };
        job.total = document.PageCount();
        job.statusText = IDS_VIEW_PRINT_PREPARING_PAGE;
        if (!RunPagesJob(job, kPrintCommand, parent))
            return false;
        ok = job.ok;
        reason = job.reason;
    }
    if (!ok)
        errorText = QvLayoutFailedText(reason);
    return ok;
}

bool QvPrintReportPages(const QvReport::Document& document, const wxString& title, int first, int last, bool prompt,
                        wxWindow* parent, bool* stopped)
{
    wxPrintDialogData data(QvPrintData());
    data.SetFromPage(first);
    data.SetToPage(last);
    data.SetMinPage(1);
    data.SetMaxPage(document.PageCount());
    wxPrinter printer(&data);
    CReportPrintout printout(document, title, first, last, printer, parent);
    const bool ok = printer.Print(parent, &printout, prompt);
    if (stopped)
        *stopped = printout.Stopped();
    if (printout.Stopped())
        return false;
    if (ok && prompt)
        QvPrintData() = printer.GetPrintDialogData().GetPrintData();
    return ok || (prompt && wxPrinter::GetLastError() == wxPRINTER_CANCELLED);
}

bool CQuillavenView::GetReportParameter(const wxString& name, QvReport::Value& value)
{
    CQuillavenDoc* doc = QvApp::GetDocument();
    const CSettings* settings = doc ? doc->GetSettings() : nullptr;
    const wxString n = name.Lower();
    if (n == "application")
        value = QvReport::Value::Str(
            Utf8(CTranslator::GetText(6099) + " " + CKxVersionInfo::GetInstance().GetProductVersion()));
    else if (n == "copyright")
        value = QvReport::Value::Str(Utf8(CKxVersionInfo::GetInstance().GetLegalCopyright()));
    else if (n == "owner")
        value = QvReport::Value::Str(settings ? Utf8(settings->GetName()) : std::string());
    else if (n == "license")
        value = QvReport::Value::Str(settings ? Utf8(settings->GetLicenceNumber()) : std::string());
    else if (n == "description")
        value = QvReport::Value::Str(Utf8(GetDescription()));
    else if (n == "isenglish")
        value = QvReport::Value::Num(CTranslator::GetLanguage() != CTranslator::German ? 1 : 0);
    else if (n == "dateformat")
        value = QvReport::Value::Str(Utf8(GetShortDatePattern()));
    else if (n == "coordinateformat")
        value = QvReport::Value::Str(settings ? std::to_string(settings->GetCoordinateFormat()) : "0");
    else if (n == "currencysymbol")
        value = QvReport::Value::Str(settings ? Utf8(settings->GetCurrencySymbol()) : std::string());
    else
        return false;
    return true;
}

bool CQuillavenView::GetReportQueryTerm(const std::string&, std::string&) const { return false; }

bool CQuillavenView::BuildReport(QvReport::Document& document, int& orientation, wxString& errorText, bool atOnce)
{
    wxString path, missing;
    if (!QvChooseLayoutFile(GetLayout(), GetOrientation(), GetProgramFolder(true), path, orientation, missing))
    {
        errorText = wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_NOT_FOUND), missing);
        return false;
    }
    wxBusyCursor wait;
    CQuillavenDoc* doc = QvApp::GetDocument();
    // The print reads through a connection of its own that cannot write.
    auto session = std::make_unique<KxDbSession>();
    const KxDbConnectionRef open = doc ? doc->GetConnection()->GetConnection() : KxDbConnectionRef();
    if (!open || !session->Open(open->Path(), true))
    {
        wxString reason;
        for (const KxDbError& e : session->Errors())
            reason += e.description;
        errorText = QvChosenText(IDS_VIEW_PRINT_CONNECTION_FAILED) + " " + reason;
        return false;
    }
    LogStep("Printing - Database connected");
    QvReport::Layout layout;
    wxString reason;
    if (!QvReport::LoadLayout(path, layout, reason))
    {
        errorText = wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_NOT_OPENED), path) + "\n" + reason;
        return false;
    }
    LogStep("Printing - Layout opened: " + path);
    // The orientation of the layout taken goes into the printer settings.
    QvPrintData().SetOrientation(orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    double paperWidth = 0, paperHeight = 0;
    QvPaperPoints(paperWidth, paperHeight);
    document.SetPaper(paperWidth, paperHeight);
    LogStep("Printing - Printer set");

    QvReport::Context context;
    context.title = Utf8(GetTitle());
    BeginReportParameters();
    try
    {
        for (const QvReport::Parameter& parameter : layout.parameters)
        {
            QvReport::Value value = parameter.value;
            if (GetReportParameter(wxString::FromUTF8(parameter.name), value) && parameter.type == 1 &&
                value.kind == QvReport::Value::Text)
                value = QvReport::Value::Num(value.AsNumber());
            context.parameters[Utf8(wxString::FromUTF8(parameter.name).Lower())] = value;
        }
    }
    catch (const CString& text)
    {
        EndReportParameters();
        errorText = QvChosenText(IDS_VIEW_REPORT_PARAMETERS_FAILED) + " " + text;
        return false;
    }
    EndReportParameters();
    LogStep("Printing - Parameter set");

    AddReportFunctions(context);

    CDbDataBase* data = GetData();
    bool changed = false;
    std::string sql = QvReport::MergeQuery(layout.query, data ? Utf8(data->GetWhere()) : std::string(),
                                           data ? Utf8(data->GetOrderBy()) : std::string(),
                                           data ? Utf8(data->GetDefaultOrderBy()) : std::string(), changed);
    if (changed)
        LogStep("Printing - SQL Query set");
    // The terms the list computes, and the rows it carries before its first
    // (read only when a sum of the layout carries them).
    const auto term = [this](const std::string& name, std::string& text) { return GetReportQueryTerm(name, text); };
    std::string unknown;
    bool ok = QvReport::ExpandQueryTerms(sql, term, unknown);
    const CString carry = GetReportCarryCondition();
    const bool carries = !carry.empty() && std::any_of(layout.sums.begin(), layout.sums.end(),
                                                       [](const QvReport::Sum& s) { return s.carry; });
    // The carried rows, the count and the printed rows are read in one read
    // transaction: they all see the logbook as it is now.
    auto rows = std::make_unique<QvReport::RowStream>(std::move(session));
    rows->SetBrief(atOnce);
    QvReport::Rows carried;
    QvReport::QueryParts unordered = layout.query;
    unordered.order.clear();
    if (ok && carries)
    {
        bool merged = false;
        std::string carrySql = QvReport::MergeQuery(unordered, Utf8(carry), std::string(), std::string(), merged);
        ok = QvReport::ExpandQueryTerms(carrySql, term, unknown);
        if (ok && !QvReport::ReadRows(rows->Session(), wxString::FromUTF8(carrySql), carried, reason))
        {
            ok = false;
            reason = QvReport::QueryFailedText(reason);
        }
    }
    // The printed rows are counted without their order (an order only costs).
    bool merged = false;
    std::string countSql =
        QvReport::MergeQuery(unordered, data ? Utf8(data->GetWhere()) : std::string(), std::string(), std::string(),
                             merged);
    ok = ok && QvReport::ExpandQueryTerms(countSql, term, unknown);
    if (!unknown.empty())
        reason = wxString::Format(QvChosenText(IDS_VIEW_LAYOUT_TERM_UNKNOWN), wxString::FromUTF8(unknown));
    // The document paginates by the count and lays out its first page,
    // reading only the rows it shows; the others follow when they are shown,
    // printed or written.
    if (ok &&
        !rows->Open(wxString::FromUTF8(sql), wxString::FromUTF8("SELECT COUNT(*) FROM (" + countSql + ")"), reason))
    {
        ok = false;
        reason = QvReport::QueryFailedText(reason);
    }
    if (!ok ||
        !document.Start(std::move(layout), std::move(rows), std::move(context), reason, carries ? &carried : nullptr))
    {
        errorText = QvLayoutFailedText(reason);
        return false;
    }
    return true;
}

bool CQuillavenView::DoPrint(int mode, wxString& errorText, bool lastPageOnly, const wxString& pdfPath)
{
    LogStep(wxString("Printing - Mode: ") + (mode == 0 ? "Print" : mode == 1 ? "Preview" : "Export"));
    // Printing stays true to the end on every path, exceptions included.
    struct Printing
    {
        bool& flag;
        explicit Printing(bool& f) : flag(f) { flag = true; }
        ~Printing() { flag = false; }
    } printing(m_printing);
    // No give-back runs beside the print; what its pages took is handed back
    // to the system once it ends.
    const QvMemoryGiveBackHold hold;
    struct GiveBack
    {
        ~GiveBack() { QvGiveMemoryBackSoon(); }
    } giveBack;
    try
    {
        QvReport::Document document;
        int orientation = 1;
        if (!BuildReport(document, orientation, errorText, mode != 1))
            return false;
        if (mode == 1)
        {
            const wxString caption = CTranslator::GetPlainText(4470) + " - " + GetTitle();
            CPrintPreviewFrame::Run(this, document, caption);
            LogStep("Printing - Preview opened");
            return true;
        }
        const int pages = document.PageCount();
        // A PDF writes each page as it is laid out (a page that cannot be
        // laid out leaves no file); a print lays out every page before the
        // print dialog, so that no page fails on its way to paper.
        if (mode != 2 && !QvLayOutForPrint(document, errorText, wxGetTopLevelParent(this)))
            return false;
        if (mode == 2)
        {
            LogStep("Printing - Export started");
            document.LetGoOfWrittenPages();
            return QvExportPdf(document, pdfPath, errorText, wxGetTopLevelParent(this));
        }
        // Through the print dialog: a print straight to a default printer
        // waits without end inside the toolkit when no printer answers, and
        // the dialog names the printers that do (and Cancel).
        bool stopped = false;
        const bool ok = QvPrintReportPages(document, GetTitle(), lastPageOnly ? pages : 1, pages, true, this, &stopped);
        LogStep(wxString("Printing - Printing ") + (stopped ? "Cancelled" : ok ? "Ok" : "Error"));
        // A job stopped on its way (Esc, Cancel, the program's end) printed
        // nothing, and nothing is said.
        if (!ok && !stopped)
            errorText = QvChosenText(IDS_VIEW_PRINT_FAILED);
        return ok;
    }
    catch (const std::exception& e)
    {
        errorText = QvChosenText(IDS_VIEW_PRINT_FAILED_BECAUSE) + " " + wxString::FromUTF8(e.what());
    }
    catch (const CString& text)
    {
        errorText = QvChosenText(IDS_VIEW_PRINT_FAILED_BECAUSE) + " " + text;
    }
    return false;
}
