// The PDF of the whole generated logbook (20,000 flights, or
// QV_BENCH_PDF_FLIGHTS) in the EASA logbook layout: the query, the
// pagination and the PDF writing timed apart, with the same query run raw
// through SQLite as the baseline.
#include "bench/Bench.h"

#include "core/KxDb.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"
#include "views/LogList.h"
#include "views/report/Report.h"

#include <sqlite3.h>
#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

QV_BENCH(log_pdf)
{
    CQuillavenDoc doc;
    const char* size = std::getenv("QV_BENCH_PDF_FLIGHTS");
    if (!QvBenchOpenLogbook(workFolder, doc, size ? std::atoi(size) : 20000))
        return;
    const wxString path = doc.GetConnection()->GetConnection()->Path();
    QvReport::Layout layout;
    wxString reason;
    if (!QvReport::LoadLayout(GetProgramFolder(true) + "LogJARLandscape.rpt", layout, reason))
    {
        std::printf("  layout: %s\n", static_cast<const char*>(reason.utf8_str()));
        return;
    }
    bool changed = false;
    std::string sql = QvReport::MergeQuery(layout.query, "", "", "", changed);
    // The terms the flight-log list computes, as its print fills them in.
    const CLogList list(&doc);
    std::string unknown;
    if (!QvReport::ExpandQueryTerms(
            sql, [&list](const std::string& name, std::string& text) { return list.QueryTerm(name, text); }, unknown))
    {
        std::printf("  query: the list does not compute {%s}\n", unknown.c_str());
        return;
    }

    QvTimer total;
    // CPU time beside the wall time: the machine may be busy with others.
    const auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    const double cpuStart = cpu();
    KxDbSession session;
    session.Open(path, true);
    QvTimer queryTimer;
    QvReport::Rows rows;
    if (!QvReport::ReadRows(session, wxString::FromUTF8(sql), rows, reason))
    {
        std::printf("  query: %s\n", static_cast<const char*>(reason.utf8_str()));
        return;
    }
    const double query = queryTimer.Seconds();
    const double cpuQuery = cpu();
    QvReport::Context context;
    context.parameters["isenglish"] = QvReport::Value::Num(1);
    QvTimer pageTimer;
    QvReport::Document document;
    const size_t flights = rows.rows.size();
    double cpuFirst = 0;
    if (!document.Start(std::move(layout), std::move(rows), std::move(context), reason) ||
        !(cpuFirst = cpu(), document.LayOut(document.PageCount() - 1, reason)))
    {
        std::printf("  pagination: %s\n", static_cast<const char*>(reason.utf8_str()));
        return;
    }
    const double pagination = pageTimer.Seconds();
    const double cpuPages = cpu();
    QvTimer pdfTimer;
    const wxString pdf = wxString::FromUTF8(workFolder) + "/Logbook.pdf";
    if (!document.WritePdf(pdf, 0, document.PageCount() - 1, reason))
        std::printf("  PDF: %s\n", static_cast<const char*>(reason.utf8_str()));
    const double writing = pdfTimer.Seconds();
    const double cpuPdf = cpu();
    const double all = total.Seconds();

    // Baseline: the translated statement stepped raw.
    sqlite3_stmt* stmt = nullptr;
    QvTimer rawTimer;
    long count = 0;
    if (session.Prepare(wxString::FromUTF8(sql), &stmt))
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++count;
    sqlite3_finalize(stmt);
    const double raw = rawTimer.Seconds();

    std::printf("  %zu flights, %d pages, %.1f MB\n", flights, document.PageCount(),
                wxFileName::GetSize(pdf).ToDouble() / 1e6);
    std::printf("  query %.3f s (raw SQLite %.3f s, %ld rows), pagination %.3f s, PDF writing %.3f s\n", query, raw,
                count, pagination, writing);
    std::printf("  CPU: query %.3f s, pagination and first page %.3f s, the other pages %.3f s, PDF writing %.3f s\n",
                cpuQuery - cpuStart, cpuFirst - cpuQuery, cpuPages - cpuFirst, cpuPdf - cpuPages);
    std::printf("  total %.3f s (goal < 5 s), %.0f pages/s\n", all, document.PageCount() / all);
}
