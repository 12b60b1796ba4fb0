// Export of the flight-log list of the generated 20,000-flight logbook
// (QV_BENCH_SHEET_FLIGHTS sets its size) to .xlsx and .ods: the snapshot of
// the view's cells, each file, and freeing the snapshot, as the whole
// export does them, and each as the window runs it (the rows taken while a
// worker writes them); as the .xlsx baseline the same cells written by
// libxlsxwriter directly in the mode the export uses (constant_memory),
// with the export's looks. Medians of
// QV_BENCH_SHEET_RUNS runs (3), CPU time with the wall time beside it;
// QV_BENCH_SHEET_KEEP names a folder for the files last written.
// Needs a display (xvfb-run).
#include "bench/Bench.h"

#include "exchange/ListExport.h"
#include "exchange/SpreadsheetMemory.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <unordered_map>
#include <malloc.h>
#include <memory>
#include <thread>

namespace {
// The process's CPU time in seconds: the figure a loaded machine leaves
// comparable.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU and wall seconds of the runs of one step.
struct Step
{
    std::vector<double> cpu, wall;
    double Cpu() const { return QvMedian(cpu); }
    double Wall() const { return QvMedian(wall); }
};

class StepTimer
{
public:
    explicit StepTimer(Step& step) : m_step(step), m_cpu(CpuSeconds()) {}
    ~StepTimer()
    {
        m_step.cpu.push_back(CpuSeconds() - m_cpu);
        m_step.wall.push_back(m_wall.Seconds());
    }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    Step& m_step;
    double m_cpu;
    QvTimer m_wall;
};

// The process's resident memory now, or at its peak since the peak was
// last reset, in MiB.
double ResidentMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0.0;
}

// Starts the peak resident memory afresh from what the process holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Report(const char* what, const Step& step)
{
    std::printf("  %-50s %8.1f ms CPU (%8.1f ms wall)\n", what, step.Cpu() * 1000.0, step.Wall() * 1000.0);
}

} // namespace

// The same cells written by the library alone, in the mode the export uses
// (constant_memory: each row goes to the file once the next starts), with
// the export's looks: the heading row bold, each column's number format and
// alignment, the columns' widths. The cells are made ready for it first,
// outside its time: each distinct text once in UTF-8 (what the library
// takes), each number as a double; the time is the library's alone.
double QvBenchDirectXlsx(const CListSnapshot& list, const std::string& path)
{
    struct ReadyCell
    {
        const char* text = nullptr; // null for a number or an empty cell
        double number = 0.0;
        bool empty = true;
    };
    const size_t columns = list.headings.size();
    std::deque<std::string> texts;
    std::unordered_map<const CString*, const char*> made;
    const auto utf8Of = [&](const CString& text) {
        const auto found = made.find(&text);
        if (found != made.end())
            return found->second;
        texts.emplace_back();
        AppendSheetUtf8(text, texts.back());
        return made[&text] = texts.back().c_str();
    };
    std::vector<const char*> headingTexts;
    for (const CString& heading : list.headings)
        headingTexts.push_back(utf8Of(heading));
    std::vector<ReadyCell> cells(size_t(list.GetRowCount()) * columns);
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (size_t c = 0; c < columns; ++c)
        {
            const CSheetValue value = list.GetSharedValue(r, int(c));
            ReadyCell& cell = cells[size_t(r) * columns + c];
            if (value.type == CSheetValue::Text)
            {
                cell.text = utf8Of(value.GetText());
                cell.empty = false;
            }
            else if (value.type != CSheetValue::Empty)
            {
                cell.number = value.number;
                cell.empty = false;
            }
        }

    const double cpu = CpuSeconds();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Log");
    std::vector<lxw_format*> formats, headings;
    for (int type : list.types)
    {
        const bool number = type == SHEET_TYPE_DATE || type == SHEET_TYPE_DURATION || type == SHEET_TYPE_INT16 ||
                            type == SHEET_TYPE_INT32 || type == SHEET_TYPE_MONEY;
        const lxw_format_alignments align = type == SHEET_TYPE_DURATION ? LXW_ALIGN_CENTER
                                            : type == SHEET_TYPE_DATE   ? LXW_ALIGN_LEFT
                                                                        : LXW_ALIGN_RIGHT;
        lxw_format* format = nullptr;
        lxw_format* heading = workbook_add_format(workbook);
        format_set_bold(heading);
        if (number)
        {
            format = workbook_add_format(workbook);
            format_set_num_format(format, type == SHEET_TYPE_DATE       ? "dd.mm.yyyy"
                                          : type == SHEET_TYPE_DURATION ? "[h]:mm"
                                          : type == SHEET_TYPE_MONEY    ? "#,##0.00"
                                                                        : "0");
            format_set_align(format, align);
            format_set_align(heading, align);
        }
        formats.push_back(format);
        headings.push_back(heading);
    }
    for (size_t c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headingTexts[c], headings[c]);
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (size_t c = 0; c < columns; ++c)
        {
            const ReadyCell& cell = cells[size_t(r) * columns + c];
            if (cell.text)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.text, formats[c]);
            else if (!cell.empty)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number, formats[c]);
        }
    for (size_t c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 12.0, nullptr);
    workbook_close(workbook);
    return CpuSeconds() - cpu;
}

QV_BENCH(spreadsheet_export)
{
    if (!dynamic_cast<wxApp*>(wxTheApp) || !std::getenv("DISPLAY"))
    {
        std::printf("  no display: run under xvfb-run for the list export\n");
        return;
    }
    const char* size = std::getenv("QV_BENCH_SHEET_FLIGHTS");
    const char* runsText = std::getenv("QV_BENCH_SHEET_RUNS");
    const int runs = std::max(1, runsText ? std::atoi(runsText) : 3);
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc, size ? std::atoi(size) : 20000))
        return;
    doc.GetLogData()->SetYear(-1);
    doc.GetLogData()->Requery();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "spreadsheet_export", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    auto* view = new CViewLog(frame);
    view->InitialUpdate();

    // Each run as the export runs: snapshot, file, snapshot freed; then the
    // baseline writes the cells of a snapshot of its own.
    Step snapshot, freed, direct;
    Step written[2], whole[2];
    // The most memory each export took beyond what the process held before it.
    double peak[2] = {0.0, 0.0};
    // The export as the window runs it: rows taken beside the writer.
    Step beside[2];
    double peakBeside[2] = {0.0, 0.0};
    const int kinds[2] = {SPREADSHEET_XLSX, SPREADSHEET_ODS};
    int rows = 0;
    size_t columns = 0;
    for (int run = 0; run < runs; ++run)
    {
        for (int k = 0; k < 2; ++k)
        {
            const std::string path = workFolder + (kinds[k] == SPREADSHEET_XLSX ? "/bench.xlsx" : "/bench.ods");
            // Each export starts as in the program, where the one before
            // gave its memory back: the order of the kinds does not count.
            ::malloc_trim(0);
            ResetPeak();
            const double residentBefore = ResidentMiB("VmRSS:");
            auto all = std::make_unique<StepTimer>(whole[k]);
            std::unique_ptr<CListSnapshot> list;
            {
                StepTimer timer(snapshot);
                list = std::make_unique<CListSnapshot>(SnapshotList(*view));
            }
            rows = list->GetRowCount();
            columns = list->headings.size();
            {
                StepTimer timer(written[k]);
                CString error;
                bool cancelled = false;
                if (!WriteListSpreadsheet(kinds[k], *list, wxString::FromUTF8(path), nullptr, error, cancelled))
                    std::printf("  failed: %s\n", static_cast<const char*>(error.utf8_str()));
            }
            // Freed as the export's worker frees it.
            {
                StepTimer timer(freed);
                list.reset();
                ::malloc_trim(0);
            }
            all.reset();
            peak[k] = std::max(peak[k], ResidentMiB("VmHWM:") - residentBefore);
            // The same as the window runs it: the rows taken here while a
            // worker writes them, the snapshot read once.
            ::malloc_trim(0);
            ResetPeak();
            const double residentBeside = ResidentMiB("VmRSS:");
            {
                StepTimer timer(beside[k]);
                auto read = std::make_unique<CListSnapshot>();
                StartListSnapshot(*view, *read, true);
                CString error;
                bool written = false, cancelled = false;
                std::thread writer([&] {
                    written = WriteListSpreadsheet(kinds[k], *read, wxString::FromUTF8(path), nullptr, error, cancelled);
                    read->WaitForEnd();
                    read.reset();
                    ::malloc_trim(0);
                });
                TakeListRows(*view, *read);
                writer.join();
                if (!written)
                    std::printf("  failed: %s\n", static_cast<const char*>(error.utf8_str()));
            }
            peakBeside[k] = std::max(peakBeside[k], ResidentMiB("VmHWM:") - residentBeside);
        }
        const CListSnapshot list = SnapshotList(*view);
        // Its CPU time alone, the wall time of the same call beside it.
        QvTimer wall;
        direct.cpu.push_back(QvBenchDirectXlsx(list, workFolder + "/direct.xlsx"));
        direct.wall.push_back(wall.Seconds());
    }
    // QV_BENCH_SHEET_KEEP names a folder that keeps the files last written.
    if (const char* keep = std::getenv("QV_BENCH_SHEET_KEEP"))
        for (const char* name : {"/bench.xlsx", "/bench.ods", "/direct.xlsx"})
            wxCopyFile(wxString::FromUTF8(workFolder + name), wxString::FromUTF8(std::string(keep) + name));
    double load = 0.0;
    std::ifstream("/proc/loadavg") >> load;
    std::printf("  %d rows, %zu columns, medians of %d runs, load average (1 min) %.2f\n", rows, columns, runs, load);
    Report("snapshot of the list (main thread)", snapshot);
    Report("write .xlsx", written[0]);
    Report("write .ods", written[1]);
    Report("free the snapshot", freed);
    Report("whole .xlsx export (snapshot, write, free)", whole[0]);
    Report("whole .ods export (snapshot, write, free)", whole[1]);
    Report("baseline: libxlsxwriter directly (constant_memory)", direct);
    std::printf("  peak memory of the whole export beyond the start: .xlsx %.1f MiB, .ods %.1f MiB\n", peak[0],
                peak[1]);
    std::printf("  whole .xlsx export / baseline: %.2f CPU (%.2f wall), target <= 1.5\n",
                direct.Cpu() > 0 ? whole[0].Cpu() / direct.Cpu() : 0.0,
                direct.Wall() > 0 ? whole[0].Wall() / direct.Wall() : 0.0);
    std::printf("  write .xlsx alone / baseline: %.2f CPU\n", direct.Cpu() > 0 ? written[0].Cpu() / direct.Cpu() : 0.0);
    std::printf("  whole .ods / whole .xlsx: %.2f CPU (%.2f wall), target <= 1.5\n",
                whole[0].Cpu() > 0 ? whole[1].Cpu() / whole[0].Cpu() : 0.0,
                whole[0].Wall() > 0 ? whole[1].Wall() / whole[0].Wall() : 0.0);
    Report("as the window runs it: .xlsx (rows beside the writer)", beside[0]);
    Report("as the window runs it: .ods (rows beside the writer)", beside[1]);
    std::printf("  peak memory beyond the start as the window runs it: .xlsx %.1f MiB, .ods %.1f MiB\n",
                peakBeside[0], peakBeside[1]);
    std::printf("  .xlsx as the window runs it / baseline: %.2f CPU (%.2f wall), target <= 1.5\n",
                direct.Cpu() > 0 ? beside[0].Cpu() / direct.Cpu() : 0.0,
                direct.Wall() > 0 ? beside[0].Wall() / direct.Wall() : 0.0);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    QvApp::SetDocument(nullptr);
}
