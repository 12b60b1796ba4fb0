// The PDF of the whole generated logbook (20,000 flights; QV_BENCH_PRINT_FLIGHTS
// another number) in the EASA logbook layout: the query, the pagination and
// the PDF writing timed apart, with the same query run raw through SQLite as
// the baseline; and the first page of a preview, once with every row read
// before the pages are split and once with the rows read a page at a time.
// QV_BENCH_PRINT_PDF names a file the written PDF is copied to (to compare
// the output of two builds).
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"
#include "views/LogList.h"
#include "views/report/Report.h"

#include <sqlite3.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {
// CPU time beside the wall time: the machine may be busy with others.
double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

QV_BENCH(log_pdf)
{
    CQuillavenDoc doc;
    const char* size = std::getenv("QV_BENCH_PRINT_FLIGHTS");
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

    // The first page: every row read first, or only the first page's rows
    // after a count (as the preview does).
    QvReport::QueryParts unordered = layout.query;
    unordered.order.clear();
    std::string countSql = QvReport::MergeQuery(unordered, "", "", "", changed);
    QvReport::ExpandQueryTerms(
        countSql, [&list](const std::string& name, std::string& text) { return list.QueryTerm(name, text); }, unknown);
    countSql = "SELECT COUNT(*) FROM (" + countSql + ")";
    std::vector<double> eagerCpu, eagerWall, lazyCpu, lazyWall;
    for (int run = 0; run < 3; ++run)
    {
        for (const bool lazy : {false, true})
        {
            QvReport::Context context;
            context.parameters["isenglish"] = QvReport::Value::Num(1);
            QvReport::Layout copy = layout;
            QvReport::Document document;
            const double cpu0 = Cpu();
            QvTimer wall;
            auto session = std::make_unique<KxDbSession>();
            session->Open(path, true);
            bool ok;
            if (lazy)
            {
                auto stream = std::make_unique<QvReport::RowStream>(std::move(session));
                ok = stream->Open(wxString::FromUTF8(sql), wxString::FromUTF8(countSql), reason) &&
                     document.Start(std::move(copy), std::move(stream), std::move(context), reason);
            }
            else
            {
                QvReport::Rows rows;
                ok = QvReport::ReadRows(*session, wxString::FromUTF8(sql), rows, reason) &&
                     document.Start(std::move(copy), std::move(rows), std::move(context), reason);
            }
            if (!ok)
            {
                std::printf("  first page: %s\n", static_cast<const char*>(reason.utf8_str()));
                return;
            }
            (lazy ? lazyCpu : eagerCpu).push_back(Cpu() - cpu0);
            (lazy ? lazyWall : eagerWall).push_back(wall.Seconds());
        }
    }
    std::printf("  first page (CPU median, wall): all rows read first %.3f s (%.3f s), a page's rows read %.3f s "
                "(%.3f s)\n",
                Median(eagerCpu), Median(eagerWall), Median(lazyCpu), Median(lazyWall));

    // The PDF as the program makes it: the rows counted, then read a page
    // at a time while the pages are laid out; QV_BENCH_PRINT_RUNS times (3),
    // medians with the load beside them.
    const char* runsText = std::getenv("QV_BENCH_PRINT_RUNS");
    const int pdfRuns = std::max(1, runsText ? std::atoi(runsText) : 3);
    std::vector<double> queries, paginations, writings, alls, cpuCounts, cpuFirsts, cpuOthers, cpuWritings, cpuAlls;
    size_t flights = 0;
    int pageCount = 0;
    const wxString pdf = wxString::FromUTF8(workFolder) + "/Logbook.pdf";
    for (int run = 0; run < pdfRuns; ++run)
    {
        QvTimer total;
        const auto cpu = Cpu;
        const double cpuStart = cpu();
        auto reading = std::make_unique<KxDbSession>();
        reading->Open(path, true);
        QvTimer queryTimer;
        auto stream = std::make_unique<QvReport::RowStream>(std::move(reading));
        stream->SetBrief(true);
        if (!stream->Open(wxString::FromUTF8(sql), wxString::FromUTF8(countSql), reason))
        {
            std::printf("  query: %s\n", static_cast<const char*>(reason.utf8_str()));
            return;
        }
        queries.push_back(queryTimer.Seconds());
        const double cpuQuery = cpu();
        QvReport::Context context;
        context.parameters["isenglish"] = QvReport::Value::Num(1);
        QvTimer pageTimer;
        QvReport::Document document;
        flights = static_cast<size_t>(stream->Count());
        double cpuFirst = 0;
        if (!document.Start(layout, std::move(stream), std::move(context), reason) ||
            !(cpuFirst = cpu(), document.LayOut(document.PageCount() - 1, reason)))
        {
            std::printf("  pagination: %s\n", static_cast<const char*>(reason.utf8_str()));
            return;
        }
        paginations.push_back(pageTimer.Seconds());
        const double cpuPages = cpu();
        document.LetGoOfWrittenPages();
        QvTimer pdfTimer;
        if (!document.WritePdf(pdf, 0, document.PageCount() - 1, reason))
            std::printf("  PDF: %s\n", static_cast<const char*>(reason.utf8_str()));
        writings.push_back(pdfTimer.Seconds());
        const double cpuPdf = cpu();
        alls.push_back(total.Seconds());
        pageCount = document.PageCount();
        cpuCounts.push_back(cpuQuery - cpuStart);
        cpuFirsts.push_back(cpuFirst - cpuQuery);
        cpuOthers.push_back(cpuPages - cpuFirst);
        cpuWritings.push_back(cpuPdf - cpuPages);
        cpuAlls.push_back(cpuPdf - cpuStart);
    }
    if (const char* keep = std::getenv("QV_BENCH_PRINT_PDF"))
        wxCopyFile(pdf, wxString::FromUTF8(keep));
    double load = 0;
    if (FILE* loadavg = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(loadavg, "%lf", &load) != 1)
            load = 0;
        std::fclose(loadavg);
    }
    const double query = Median(queries), pagination = Median(paginations), writing = Median(writings),
                 all = Median(alls);

    // Baseline: the translated statement stepped raw.
    KxDbSession session;
    session.Open(path, true);
    sqlite3_stmt* stmt = nullptr;
    QvTimer rawTimer;
    long count = 0;
    if (session.Prepare(wxString::FromUTF8(sql), &stmt))
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++count;
    sqlite3_finalize(stmt);
    const double raw = rawTimer.Seconds();

    std::printf("  %zu flights, %d pages, %.1f MB; medians of %d runs, load average (1 min) %.2f\n", flights,
                pageCount, wxFileName::GetSize(pdf).ToDouble() / 1e6, pdfRuns, load);
    std::printf("  count %.3f s (raw SQLite of all rows %.3f s, %ld rows), rows read and pages laid out %.3f s, PDF "
                "writing %.3f s\n",
                query, raw, count, pagination, writing);
    std::printf("  CPU: count %.3f s, pagination and first page %.3f s, the other pages (rows read) %.3f s, PDF "
                "writing %.3f s\n",
                Median(cpuCounts), Median(cpuFirsts), Median(cpuOthers), Median(cpuWritings));
    std::printf("  total %.3f s wall, %.3f s CPU (goal <= 3 s CPU at 20,000 flights), %.0f pages/s\n", all,
                Median(cpuAlls), pageCount / all);
}
