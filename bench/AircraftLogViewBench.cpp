// The aircraft-log view on the generated 20,000-flight logbook, the
// aircraft with most rows given a big log (8,500 rows): the folder's first
// visit (refresh and the last screen of rows), then all years and one year: the refresh (tabs, carried values,
// sums) plus the cell texts of every row with their running totals, beside
// the sums run raw through sqlite3. Needs a display (xvfb-run).
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "core/db/KxJetSql.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "ui/KxListCtrl.h"
#include "views/ViewAircraftLog.h"

#include <sqlite3.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}
} // namespace

double QvBenchRunRaw(CKxDbConnection* connection, const std::string& jet)
{
    std::string sql;
    std::string error;
    if (!KxTranslateJetSql(jet, sql, error))
    {
        std::printf("  cannot translate: %s\n", error.c_str());
        return 0;
    }
    QvTimer timer;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection->GetConnection()->Handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
        }
    sqlite3_finalize(statement);
    return timer.Seconds();
}

namespace {
// Every cell of every row (the running totals included).
size_t AllCells(CViewAircraftLog& view)
{
    CKxListCtrl* list = view.GetList();
    size_t length = 0;
    for (int row = 0; row < list->GetItemCount(); ++row)
        for (int column = 0; column < list->GetColumnCount(); ++column)
            length += view.GetCellText(row, column).length();
    return length;
}
} // namespace

QV_BENCH(aircraft_log_view)
{
    if (!dynamic_cast<wxApp*>(wxTheApp) || !std::getenv("DISPLAY"))
    {
        std::printf("  no display: run under xvfb-run\n");
        return;
    }
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc))
        return;
    CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Settings SET ActiveModules=1");
    doc.GetSettings()->Load(doc.GetConnection());
    long aircraftId = -1;
    int year = 2024;
    {
        CKxDbCommand cmd(doc.GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            "SELECT AircraftId,COUNT(*) FROM AircraftLog GROUP BY AircraftId ORDER BY COUNT(*) DESC");
        if (rs->HasRecord())
            rs->FillValueLong(0, aircraftId, -1);
        CKxDbRecordset* last = cmd.ExecuteWithResultSql(
            wxString::Format("SELECT MAX(YEAR(TakeOffTime)) FROM AircraftLog WHERE AircraftId=%ld", aircraftId));
        if (last->HasRecord())
            last->FillValueInt(0, year, 2024);
    }
    if (aircraftId < 0)
    {
        std::printf("  the logbook holds no aircraft log\n");
        return;
    }
    // A big aircraft log: the aircraft's rows topped up to 8,500 (an
    // aircraft flown by a club for decades), spread over the same years.
    QvBenchGrowAircraftLog(doc, aircraftId, 8500);
    // The listed aircraft keeps its log and is active.
    CKxDbCommand::ExecuteDirect(doc.GetConnection(),
                                wxString::Format("UPDATE Aircraft SET IsActive=1,HasLog=1 WHERE Id=%ld", aircraftId));
    doc.GetAircraftData()->Requery();
    CAircraftLogData* logs = doc.GetAircraftLogData();
    logs->SetYearAndAircraft(-1, aircraftId);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "aircraft_log_view", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    auto* view = new CViewAircraftLog(frame);
    view->SetSize(frame->GetClientSize());
    view->InitialUpdate();
    // What the folder does on its first visit: the refresh, the last row
    // selected and the last screen of rows drawn, their running totals
    // included.
    {
        logs->Clear();
        logs->SetYearAndAircraft(-1, aircraftId);
        QvTimer timer;
        view->OnUpdate();
        size_t length = 0;
        CKxListCtrl* list = view->GetList();
        for (int row = std::max(0, list->GetItemCount() - 40); row < list->GetItemCount(); ++row)
            for (int column = 0; column < list->GetColumnCount(); ++column)
                length += view->GetCellText(row, column).length();
        Report(wxString::Format("refresh + last screen, all years (%d rows, %zu characters)", list->GetItemCount(),
                                length)
                   .utf8_str()
                   .data(),
               timer.Seconds(), "< 100 ms");
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const int shownYear = pass == 0 ? -1 : year;
        logs->Clear();
        logs->SetYearAndAircraft(shownYear, aircraftId);
        QvTimer timer;
        view->OnUpdate();
        const size_t length = AllCells(*view);
        const double seconds = timer.Seconds();
        Report(wxString::Format("refresh + all cells, %s (%d rows, %zu characters)",
                                shownYear < 0 ? wxString("all years") : wxString::Format("%d", shownYear),
                                view->GetList()->GetItemCount(), length)
                   .utf8_str()
                   .data(),
               seconds, "< 200 ms");
        {
            QvTimer again;
            AllCells(*view);
            Report("  all cells once more (rows loaded, totals known)", again.Seconds());
        }
        const CString sums = "SELECT SUM(FlightTime),SUM(Landings) FROM AircraftLog WHERE " + logs->GetWhere();
        const double raw =
            QvBenchRunRaw(doc.GetConnection(), std::string(sums.utf8_str())) +
            (shownYear > 0
                 ? QvBenchRunRaw(
                       doc.GetConnection(),
                       std::string(wxString::Format("SELECT COUNT(*),SUM(FlightTime),SUM(Landings) FROM AircraftLog "
                                                    "WHERE AircraftId=%ld AND YEAR(TakeOffTime)<%d AND "
                                                    "((Flags\\8) MOD 2)<>1",
                                                    aircraftId, shownYear)
                                       .utf8_str()))
                 : 0.0);
        Report("  the sums (and carried values) raw through sqlite3", raw);
    }
    frame->Destroy();
    QvApp::SetDocument(nullptr);
}
