// Export of the flight-log list of the generated 20,000-flight logbook to
// .xlsx and .ods: the snapshot of the view's cells on its own, then each
// file; as the .xlsx baseline the same cells written by libxlsxwriter
// directly with one format per column. Needs a display (xvfb-run).
#include "bench/Bench.h"

#include "exchange/ListExport.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>

namespace {
void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}

} // namespace

// The same cells as plain strings and numbers, one format per column.
double QvBenchDirectXlsx(const CListSnapshot& list, const std::string& path)
{
    QvTimer timer;
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Log");
    std::vector<lxw_format*> formats;
    for (int type : list.types)
    {
        lxw_format* format = workbook_add_format(workbook);
        format_set_num_format(format, type == SHEET_TYPE_DATE       ? "dd.mm.yyyy"
                                      : type == SHEET_TYPE_DURATION ? "[h]:mm"
                                                                    : "0");
        formats.push_back(format);
    }
    for (size_t c = 0; c < list.headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), list.headings[c].utf8_str(), nullptr);
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (size_t c = 0; c < list.headings.size(); ++c)
        {
            const CSheetValue value = list.GetValue(r, int(c));
            if (value.type == CSheetValue::Text)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.text.utf8_str(), nullptr);
            else if (value.type != CSheetValue::Empty)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.number, formats[c]);
        }
    workbook_close(workbook);
    return timer.Seconds();
}

QV_BENCH(spreadsheet_export)
{
    if (!dynamic_cast<wxApp*>(wxTheApp) || !std::getenv("DISPLAY"))
    {
        std::printf("  no display: run under xvfb-run for the list export\n");
        return;
    }
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc))
        return;
    doc.GetLogData()->SetYear(-1);
    doc.GetLogData()->Requery();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "spreadsheet_export", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    auto* view = new CViewLog(frame);
    view->InitialUpdate();

    QvTimer snapshotTimer;
    const CListSnapshot list = SnapshotList(*view);
    const double snapshot = snapshotTimer.Seconds();
    std::printf("  %d rows, %zu columns\n", list.GetRowCount(), list.headings.size());
    Report("snapshot of the list (main thread)", snapshot);
    double xlsx = 0;
    for (int kind : {SPREADSHEET_XLSX, SPREADSHEET_ODS})
    {
        const std::string path = workFolder + (kind == SPREADSHEET_XLSX ? "/bench.xlsx" : "/bench.ods");
        CString error;
        bool cancelled = false;
        QvTimer timer;
        if (!WriteListSpreadsheet(kind, list, wxString::FromUTF8(path), nullptr, error, cancelled))
            std::printf("  failed: %s\n", static_cast<const char*>(error.utf8_str()));
        const double seconds = timer.Seconds();
        if (kind == SPREADSHEET_XLSX)
            xlsx = seconds;
        Report(kind == SPREADSHEET_XLSX ? "write .xlsx" : "write .ods", seconds);
        Report(kind == SPREADSHEET_XLSX ? "snapshot + .xlsx" : "snapshot + .ods", snapshot + seconds, "< 2000 ms");
    }
    const double direct = QvBenchDirectXlsx(list, workFolder + "/direct.xlsx");
    Report("baseline: libxlsxwriter directly, one format per column", direct);
    std::printf("  .xlsx export / baseline: %.2f\n", direct > 0 ? xlsx / direct : 0.0);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    QvApp::SetDocument(nullptr);
}
