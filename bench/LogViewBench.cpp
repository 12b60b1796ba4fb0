// The flight-log view on the generated 20,000-flight logbook: opening it
// (type presence, columns, count, numbering, carried totals, sum row and the
// cells of the first screen) for all years and for one year with both sum
// types, the totals and sums beside the same statements run raw, and
// sorting with the selection kept. The window part needs a display (run the
// benchmark under xvfb-run); without one only the work apart from the
// window is measured.
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "core/db/KxJetSql.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "ui/KxListCtrl.h"
#include "views/LogList.h"
#include "views/ViewLog.h"

#include <sqlite3.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>

namespace {
// A window application when there is a display, else a console one: the
// other workloads run without a display as before.
wxAppConsole* CreateBenchApp()
{
    if (std::getenv("DISPLAY"))
        return new wxApp;
    return new wxAppConsole;
}
wxAppInitializer g_benchApp(CreateBenchApp);

void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}

// The cells of one screen (40 rows) from the first row given.
void ScreenCells(CLogList& list, const std::vector<QvLogColumn>& columns, int first, int count)
{
    size_t length = 0;
    for (int row = first; row < first + 40 && row < count; ++row)
        for (const QvLogColumn& c : columns)
            length += list.GetCellText(row, c.id).length();
    if (length == 0)
        std::printf("  (empty screen)\n");
}

void ScreenCells(CViewLog& view, int first)
{
    CKxListCtrl* list = view.GetList();
    size_t length = 0;
    for (int row = first; row < first + 40 && row < list->GetItemCount(); ++row)
        for (int column = 0; column < list->GetColumnCount(); ++column)
            length += view.GetCellText(row, column).length();
    if (length == 0)
        std::printf("  (empty screen)\n");
}

int ColumnOf(CViewLog& view, int id)
{
    for (int i = 0; i < view.GetList()->GetColumnCount(); ++i)
        if (view.GetList()->GetColumnId(i) == id)
            return i;
    return -1;
}

void SetSumType(CQuillavenDoc& doc, int sumType)
{
    CKxDbCommand::ExecuteDirect(doc.GetConnection(),
                                wxString::Format("UPDATE Settings SET QuillavenViewSumType=%d", sumType));
    doc.GetSettings()->Load(doc.GetConnection());
}
} // namespace

void QvBenchUntilIdle(wxWindow* window)
{
    window->Refresh(false);
    window->Update();
    for (int i = 0; i < 100; ++i)
    {
        wxTheApp->Yield(true);
        if (!wxTheApp->Pending())
            break;
    }
}

QV_BENCH(log_view)
{
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc))
        return;
    // Many columns: night and IFR ratings, block times, flight numbers by position.
    CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Settings SET HasRatingNight=1,HasRatingIfr=1,"
                                                     "HasBlockTime=1,FlightNoType=0,QuillavenViewSumType=0");
    doc.GetSettings()->Load(doc.GetConnection());
    CLogData& logs = *doc.GetLogData();
    logs.SetYear(-1);
    logs.Requery();

    const bool windows = dynamic_cast<wxApp*>(wxTheApp) != nullptr && std::getenv("DISPLAY");
    if (!windows)
    {
        std::printf("  no display: the list's work without its window (run under xvfb-run for the window)\n");
        for (int year : {-1, 2024})
            for (int sumType : {0, 1})
            {
                SetSumType(doc, sumType);
                logs.Clear();
                QvTimer timer;
                logs.SetYear(year);
                logs.Requery();
                CLogList list(&doc);
                list.ReadTypePresence();
                const auto columns = list.BuildColumns();
                list.ComputeCarriedTotals(sumType == 0);
                logs.LoadRows(std::max(0, logs.GetCount() - 60), logs.GetCount() - 1);
                ScreenCells(list, columns, std::max(0, logs.GetCount() - 40), logs.GetCount());
                list.ComputeSumTexts(columns);
                Report(wxString::Format("open %s, sum type %d (no window)", year < 0 ? "all years" : "2024", sumType)
                           .utf8_str()
                           .data(),
                       timer.Seconds(), "< 300 ms");
            }
        SetSumType(doc, 0);
        QvApp::SetDocument(nullptr);
        return;
    }

    auto* frame = new wxFrame(nullptr, wxID_ANY, "log_view", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    // Opening: all years, sum type 0, the last screen.
    CViewLog* view = nullptr;
    {
        QvTimer timer;
        view = new CViewLog(frame);
        view->SetSize(frame->GetClientSize());
        view->InitialUpdate();
        ScreenCells(*view, std::max(0, logs.GetCount() - 40));
        // Its first paint belongs to the opening, not to the next step.
        QvBenchUntilIdle(frame);
        Report("open the view: all years, sum type 0, first screen, until idle", timer.Seconds(), "< 300 ms");
    }
    std::printf("  %d entries, %d columns\n", view->GetList()->GetItemCount(), view->GetList()->GetColumnCount());
    for (int sumType : {0, 1})
    {
        SetSumType(doc, sumType);
        {
            QvTimer timer;
            view->SetYear(2024);
            ScreenCells(*view, 0);
            QvBenchUntilIdle(frame);
            Report(wxString::Format("year 2024, sum type %d, first screen, until idle", sumType).utf8_str().data(),
                   timer.Seconds(), "< 300 ms");
        }
        {
            QvTimer timer;
            view->SetYear(-1);
            ScreenCells(*view, std::max(0, logs.GetCount() - 40));
            QvBenchUntilIdle(frame);
            Report(wxString::Format("all years, sum type %d, first screen, until idle", sumType).utf8_str().data(),
                   timer.Seconds(), "< 300 ms");
        }
    }
    SetSumType(doc, 0);

    // Carried totals and the sum row of a year, beside the statements raw.
    view->SetYear(2024);
    {
        QvTimer timer;
        view->ComputeCarriedTotals(true);
        view->UpdateSums();
        Report("ComputeCarriedTotals + UpdateSums (2024, sum type 0)", timer.Seconds(), "< 100 ms");
        CLogList& list = view->GetLogList();
        const double raw = QvBenchRunRaw(doc.GetConnection(), std::string(list.CarriedTotalsSql(2024).utf8_str())) +
                           QvBenchRunRaw(doc.GetConnection(), std::string(list.SumsSql().utf8_str()));
        Report("the same two statements raw through sqlite3", raw);
    }

    // Sorting by Ident and by flight time with the selection kept.
    view->SetYear(-1);
    view->GetList()->SelectItem(view->GetList()->GetItemCount() / 2);
    const long selected = logs.GetAt(view->GetSelectedRow())->GetId();
    for (const auto& [id, name] : {std::pair<int, const char*>{2, "Ident"}, {16, "Flight time"}})
    {
        QvTimer timer;
        const int sorted = view->SortRequest(ColumnOf(*view, id), true);
        ScreenCells(*view, std::max(0, view->GetSelectedRow() - 20));
        QvBenchUntilIdle(frame);
        const double seconds = timer.Seconds();
        const bool kept = view->GetSelectedRow() >= 0 && logs.GetAt(view->GetSelectedRow())->GetId() == selected;
        Report(wxString::Format("sort by %s (%s, selection %s), until idle", name, sorted ? "sorted" : "NOT SORTED",
                                kept ? "kept" : "LOST")
                   .utf8_str()
                   .data(),
               seconds, "< 200 ms");
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    QvApp::SetDocument(nullptr);
}
