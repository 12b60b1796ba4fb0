// The flight-log list of a big generated logbook (100,000 flights, or
// QV_BENCH_ORDER_FLIGHTS) reordered and narrowed in the model, as a heading
// click, a year and a saved filter do it: the ids of the list read anew,
// with the wall time and the process's CPU time (medians of five, and the
// first run), beside then the same through the flight-log view in a window
// until it is idle (under xvfb-run). The window workload measures the same
// from outside.
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "model/AppAccess.h"
#include "model/LogFilter.h"
#include "model/Log.h"
#include "model/QuillavenDoc.h"
#include "views/LogList.h"
#include "views/ViewLog.h"
#include "ui/KxListCtrl.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {
// Times reordering and narrowing the flight list, first in CLogData alone and then through a
// CViewLog in a real frame. Measure runs a step five times and prints the medians beside the first
// run. A step without a before hook holds two switches, and its target counts both. The steps that
// follow a write hold one switch and leave resetting and writing to the untimed hook. In the view
// part each request is run until idle, so work put off by one switch isn't charged to the next.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// before, when given, runs ahead of each timed step, untimed.
void Measure(const char* what, const std::function<void(int)>& step, const char* target,
             const std::function<void()>& before = {})
{
    std::vector<double> walls, cpus;
    for (int run = 0; run < 5; ++run)
    {
        // Both clocks start after this call, so its cost stays out of the figures.
        if (before)
            before();
        const double cpu = CpuSeconds();
        QvTimer timer;
        step(run);
        walls.push_back(timer.Seconds());
        cpus.push_back(CpuSeconds() - cpu);
    }
    // The first run beside the median: it finds nothing kept yet.
    std::printf("  %-52s %8.1f ms (CPU %6.1f ms), first %7.1f ms (CPU %6.1f ms)%s%s\n", what,
                QvMedian(walls) * 1000.0, QvMedian(cpus) * 1000.0, walls.front() * 1000.0, cpus.front() * 1000.0,
                target ? "   target " : "", target ? target : "");
}
} // namespace

QV_BENCH(list_order)
{
    // Text that atoi can't read gives 0, and the logbook then has no flights.
    const int flights =
        std::getenv("QV_BENCH_ORDER_FLIGHTS") ? std::atoi(std::getenv("QV_BENCH_ORDER_FLIGHTS")) : 100000;
    const CString path = wxString::FromUTF8(workFolder) + "/Logbook.mdb";
    if (!CQuillavenDoc::CreateDatabase(path))
        return;
    CQuillavenDoc doc;
    CString error;
    if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
        return;
    QvApp::SetDocument(&doc);
    doc.GetSettings()->Save(doc.GetConnection());
    QvBenchGenerateLogbook(doc, true, flights);
    doc.GetSettings()->Load(doc.GetConnection());
    CKxDbCommand::ExecuteDirect(doc.GetConnection(),
                                "INSERT INTO LogFilter(Name,DateSelect,TypeOfFlight,FlightAs,PilotFlying,Category,"
                                "Class,Engine,Weight,Operation,Approaches,PaxFrom,PaxTo) "
                                "VALUES('Strecke',0,0,-1,-1,-1,-1,-1,-1,-1,-1,0,999)");
    // The filter was inserted by SQL past the model, so it has to be loaded before FindByName can
    // find it below.
    doc.GetLogFilterData()->Load();
    CLogData& logs = *doc.GetLogData();
    logs.SetYear(-1);
    logs.Requery();
    // The first screen loaded, as the view holds it.
    logs.LoadRows(0, 40);
    std::printf("  %d flights\n", logs.GetCount());

    for (const auto& [id, name] :
         {std::pair<int, const char*>{2, "Ident"}, {3, "Type"}, {16, "Flight time"}, {21, "Comment"}, {1, "Date"}})
    {
        // The order texts are built once, outside the timed step.
        CString ascending, descending;
        CLogList::GetSortOrder(id, true, ascending);
        CLogList::GetSortOrder(id, false, descending);
        // The pointer from data() belongs to temporaries. They live until the end of this whole
        // statement, so it stays valid while Measure runs.
        Measure(
            wxString::Format("sort by %s, ascending then descending", name).utf8_str().data(),
            [&](int) {
                logs.SetOrderBy(ascending);
                logs.SetOrderBy(descending);
            },
            "< 400 ms (two sorts)");
        // Back to the default order, so that the next heading's first run doesn't start from this
        // one's.
        logs.SetOrderBy(logs.GetDefaultOrderBy());
    }
    Measure(
        "year 2024 on, then all years",
        [&](int) {
            // The year -1 stands for all years. Ending on it gives the next run the full list
            // again.
            logs.SetYear(2024);
            logs.SetYear(-1);
        },
        "< 400 ms (two switches)");
    CDbFilterEntry* filter = doc.GetLogFilterData()->FindByName("Strecke");
    if (!filter)
    {
        std::printf("  the saved filter is missing\n");
        return;
    }
    Measure(
        "saved filter on, then off",
        [&](int) {
            logs.SetFilter(filter);
            logs.SetFilter(nullptr);
        },
        "< 400 ms (on and off)");

    // Without an application object or an X display no window can be made, so the model's figures
    // stand alone.
    if (!dynamic_cast<wxApp*>(wxTheApp) || !std::getenv("DISPLAY"))
    {
        std::printf("  no display: the view's part left out\n");
        QvApp::SetDocument(nullptr);
        return;
    }
    // Made with new because wxWidgets deletes a frame itself after Destroy, together with its
    // child view.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list_order", wxDefaultPosition, wxSize(1400, 900));
    frame->Show();
    auto* view = new CViewLog(frame);
    view->SetSize(frame->GetClientSize());
    view->InitialUpdate();
    QvBenchUntilIdle(frame);
    // SortRequest takes a column's position, while the loops below name columns by id. The result
    // is -1 when the list doesn't show that id.
    const auto columnOf = [&](int id) {
        for (int i = 0; i < view->GetList()->GetColumnCount(); ++i)
            if (view->GetList()->GetColumnId(i) == id)
                return i;
        return -1;
    };
    // The middle entry is selected, so the view's steps run with a selection in the list.
    view->GetList()->SelectItem(view->GetList()->GetItemCount() / 2);
    for (const auto& [id, name] : {std::pair<int, const char*>{2, "Ident"}, {16, "Flight time"}, {1, "Date"}})
    {
        Measure(
            wxString::Format("view: sort by %s, asc. then desc., until idle", name).utf8_str().data(),
            [&](int) {
                view->SortRequest(columnOf(id), true);
                QvBenchUntilIdle(frame);
                view->SortRequest(columnOf(id), false);
                QvBenchUntilIdle(frame);
            },
            "< 400 ms (two sorts)");
    }
    // The loop above ends with the date descending, so ascending order is set again before the
    // year and filter steps.
    view->SortRequest(columnOf(1), true);
    QvBenchUntilIdle(frame);
    Measure(
        "view: year 2024 on, then all years, until idle",
        [&](int) {
            view->SetYear(2024);
            QvBenchUntilIdle(frame);
            view->SetYear(-1);
            QvBenchUntilIdle(frame);
        },
        "< 400 ms (two switches)");
    Measure(
        "view: saved filter on, then off, until idle",
        [&](int) {
            view->SetFilter(filter);
            QvBenchUntilIdle(frame);
            view->SetFilter(nullptr);
            QvBenchUntilIdle(frame);
        },
        "< 400 ms (on and off)");
    // The first switch after a write: no kept sum may be taken, so the
    // totals are read from the file again.
    const auto write = [&] {
        // Each call adds one landing to the same flight: five runs in each of three measurements
        // add 15. Running until idle lets the view finish with the write before the clock starts.
        CKxDbCommand::ExecuteDirect(doc.GetConnection(), "UPDATE Log SET Landings=Landings+1 WHERE Id=1");
        QvBenchUntilIdle(frame);
    };
    Measure(
        "view: after a write, year 2024 on, until idle", [&](int) {
            view->SetYear(2024);
            QvBenchUntilIdle(frame);
        },
        "< 200 ms", [&] {
            // The write comes last. Were it made before this switch, the untimed switch would be
            // the first after the write and the timed one could use kept sums again.
            view->SetYear(-1);
            QvBenchUntilIdle(frame);
            write();
        });
    Measure(
        "view: after a write, year 2024 off, until idle", [&](int) {
            view->SetYear(-1);
            QvBenchUntilIdle(frame);
        },
        "< 200 ms", [&] {
            // The mirror of the step before: the year is on and settled first, then the write, so
            // that the timed switch back to all years is the first one after it.
            view->SetYear(2024);
            QvBenchUntilIdle(frame);
            write();
        });
    view->SetYear(-1);
    QvBenchUntilIdle(frame);
    Measure(
        "view: after a write, saved filter on, until idle", [&](int) {
            view->SetFilter(filter);
            QvBenchUntilIdle(frame);
        },
        "< 200 ms", [&] {
            view->SetFilter(nullptr);
            QvBenchUntilIdle(frame);
            write();
        });
    view->SetFilter(nullptr);
    QvBenchUntilIdle(frame);
    // Destroy only marks the frame for deletion. Processing the pending events deletes it and its
    // view while the document on this stack still exists.
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    QvApp::SetDocument(nullptr);
}
