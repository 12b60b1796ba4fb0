// The flight-log filter sheet on a logbook whose flights carry distinct
// remark lines (QV_BENCH_FILTER_LINES, 50,000): "New filter..." built and
// shown until idle, and the remark box of its Extras page filled as the
// sheet fills it, beside the old way (a sorted box taking the lines one at a
// time), which grows with the square of the lines and is measured only up
// to QV_BENCH_FILTER_OLD_UP_TO lines (5,000). Needs a display (xvfb-run).
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "model/AppAccess.h"
#include "model/LogFilter.h"
#include "model/QuillavenDoc.h"
#include "settings/DlgLogFilter.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "ui/KxEdit.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>

void QvBenchUntilIdle(wxWindow* window);

namespace {
void Report(const char* what, int lines, double seconds)
{
    std::printf("  %-50s %6d lines %10.1f ms\n", what, lines, seconds * 1000.0);
}

// Gives the first count flights one remark line each, all distinct, in no
// order of their own.
bool WriteRemarks(CQuillavenDoc& doc, int count)
{
    static const char* const kWords[] = {"Rundflug",       "Übungsflug mit Gast", "ILS approach",  "checkride",
                                         "Schulung",       "Cross-country",       "night landing", "Platzrunden",
                                         "Ärger mit Funk", "touch and go"};
    CKxDbConnection* connection = doc.GetConnection();
    std::vector<long> ids;
    CKxDbCommand select(connection, "SELECT Id FROM Log ORDER BY Id");
    for (CKxDbRecordset* rs = select.ExecuteWithResult(); rs->HasRecord() && static_cast<int>(ids.size()) < count;
         rs->MoveNext())
    {
        long id = 0;
        rs->FillValueLong(0, id, 0);
        ids.push_back(id);
    }
    CKxDbSavepoint savepoint(connection);
    CKxDbPreparedCommand update(connection, "UPDATE Log SET Comment=? WHERE Id=?");
    for (size_t i = 0; i < ids.size(); ++i)
    {
        update.BindString(1,
                          wxString::Format("%s %lu", wxString::FromUTF8(kWords[(i * 7) % 10]),
                                           static_cast<unsigned long>((i * 7919) % ids.size())),
                          false);
        update.BindLong(2, ids[i]);
        if (!update.Execute())
            return false;
    }
    return savepoint.Release();
}

// A remark box on a dialog, filled as the sheet fills it or the old way.
double FillBox(wxWindow* parent, const std::vector<CString>& lines, bool oldWay)
{
    auto* dialog = new wxDialog(parent, wxID_ANY, "Remarks");
    QvTimer timer;
    if (oldWay)
    {
        auto* box = new CKxComboBox(true);
        box->Create(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN | wxCB_SORT);
        for (const CString& line : lines)
            box->Append(line);
    }
    else
        QvUi::Combo(dialog, wxID_ANY, lines, true);
    dialog->Show();
    QvBenchUntilIdle(dialog);
    const double seconds = timer.Seconds();
    dialog->Destroy();
    QvBenchUntilIdle(parent);
    return seconds;
}
} // namespace

QV_BENCH(log_filter)
{
    if (dynamic_cast<wxApp*>(wxTheApp) == nullptr || !std::getenv("DISPLAY"))
    {
        std::printf("  needs a display (xvfb-run)\n");
        return;
    }
    const char* linesText = std::getenv("QV_BENCH_FILTER_LINES");
    const int lines = linesText ? std::atoi(linesText) : 50000;
    const char* oldText = std::getenv("QV_BENCH_FILTER_OLD_UP_TO");
    const int oldUpTo = oldText ? std::atoi(oldText) : 5000;
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc, lines) || !WriteRemarks(doc, lines))
    {
        std::printf("  cannot write the remarks\n");
        return;
    }
    const std::vector<CString> all = QvSet::LogCommentList(&doc);
    std::printf("  %zu distinct remark lines; medians of 3 runs\n", all.size());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Quillaven bench");
    frame->Show();
    QvBenchUntilIdle(frame);

    for (int count : {1000, 2500, 5000, 10000, 50000})
    {
        if (count > static_cast<int>(all.size()))
            break;
        const std::vector<CString> some(all.begin(), all.begin() + count);
        for (const bool oldWay : {true, false})
        {
            if (oldWay && count > oldUpTo)
                continue;
            std::vector<double> runs;
            for (int run = 0; run < 3; ++run)
                runs.push_back(FillBox(frame, some, oldWay));
            Report(oldWay ? "remark box, old way (sorted box, row by row)" : "remark box, one step in sorted order",
                   count, QvMedian(runs));
        }
    }

    std::vector<double> runs;
    for (int run = 0; run < 3; ++run)
    {
        CLogFilter filter;
        QvTimer timer;
        {
            CDlgLogFilter sheet(frame, &doc, &filter, true);
            sheet.BuildWindow();
            sheet.Show();
            sheet.SetActivePage(3);
            QvBenchUntilIdle(&sheet);
            runs.push_back(timer.Seconds());
            sheet.Hide();
        }
        QvBenchUntilIdle(frame);
    }
    Report("\"New filter...\" shown on its Extras page", static_cast<int>(all.size()), QvMedian(runs));
    frame->Destroy();
    QvApp::SetDocument(nullptr);
}
