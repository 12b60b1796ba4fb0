// The cost view on the generated 20,000-flight logbook: the refresh (tabs,
// columns, count, sums) and the cells of the first screen in each account
// mode, a pilot's tab included, beside the sum statement run raw. Needs a
// display (run the benchmark under xvfb-run).
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "model/AppAccess.h"
#include "model/Cost.h"
#include "model/QuillavenDoc.h"
#include "ui/KxListCtrl.h"
#include "ui/KxTabCtrl.h"
#include "views/ViewCost.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Takes seconds and prints milliseconds; without a target the last two fields stay empty.
void Report(const char* what, double seconds, const char* target = nullptr)
{
    std::printf("  %-58s %8.1f ms%s%s\n", what, seconds * 1000.0, target ? "   target " : "", target ? target : "");
}

// Fetches the texts of at most 40 rows. Summing their lengths puts every text to use, and a sum of
// zero reveals that the timing covered no content.
void FirstScreen(CViewCost& view)
{
    CKxListCtrl* list = view.GetList();
    size_t length = 0;
    for (int row = 0; row < 40 && row < list->GetItemCount(); ++row)
        for (int column = 0; column < list->GetColumnCount(); ++column)
            length += view.GetCellText(row, column).length();
    if (length == 0)
        std::printf("  (empty screen)\n");
}
} // namespace

QV_BENCH(cost_view)
{
    // The view needs a GUI application object and a display; checking first avoids generating the
    // logbook for nothing.
    if (dynamic_cast<wxApp*>(wxTheApp) == nullptr || !std::getenv("DISPLAY"))
    {
        std::printf("  no display: run under xvfb-run\n");
        return;
    }
    CQuillavenDoc doc;
    if (!QvBenchOpenLogbook(workFolder, doc))
        return;
    CCostData& costs = *doc.GetCostData();
    costs.SetYear(-1);
    costs.SetMode(0, -1);
    std::printf("  %d costs in all\n", doc.GetCostData()->CountRows(false));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "cost_view", wxDefaultPosition, wxSize(1200, 800));
    frame->Show();
    auto* view = new CViewCost(frame);
    view->SetSize(frame->GetClientSize());
    view->InitialUpdate();
    // The first pilot's tab: the first active crew member with costs by name.
    long pilot = -1;
    {
        CKxDbCommand cmd(doc.GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            "SELECT Person.Id FROM Person WHERE IsActive=1 AND (Flags\\1) MOD 2=1 AND EXISTS(SELECT 1 FROM "
            "CostPerson WHERE CostPerson.PersonId=Person.Id) ORDER BY Name");
        // Without such a person pilot stays -1.
        if (rs && rs->HasRecord())
            rs->FillValueLong(0, pilot, -1);
    }
    IKxTabItem* pilotItem = view->GetTabs()->FindTab(static_cast<int>(pilot));
    // A pilot without a tab gives -1, and the loop then skips that mode.
    const int pilotTab = pilotItem ? view->GetTabs()->IndexOf(pilotItem) : -1;
    struct Mode
    {
        const char* name;
        int index;
    };
    for (const Mode& mode : {Mode{"payments", 0}, Mode{"profit and loss", 1}, Mode{"first pilot's tab", pilotTab}})
    {
        if (mode.index < 0)
            continue;
        // The switch happens before the timer starts, so only the refresh and the cells are
        // measured. Tabs 0 and 1 belong to no pilot and pass -1; from index 2 on the pilot's id
        // goes along.
        view->TabChanged(mode.index, mode.index >= 2 ? static_cast<int>(pilot) : -1);
        QvTimer timer;
        view->Refresh(true);
        FirstScreen(*view);
        // Read before the report line is put together, which keeps the formatting out of the
        // figure.
        const double seconds = timer.Seconds();
        Report(wxString::Format("%s: refresh with tabs and sums, first screen (%d rows)", mode.name,
                                view->GetList()->GetItemCount())
                   .utf8_str()
                   .data(),
               seconds, "< 100 ms");
        // The statement takes the mode and condition the cost data holds now, so it has to run
        // before the next pass switches tabs. QvBenchRunRaw starts its timer after translating the
        // statement, so this is the time of SQLite alone.
        Report("  the sum statement raw through sqlite3",
               QvBenchRunRaw(doc.GetConnection(),
                             std::string(QvCostSumsSql(costs.GetMode(), costs.GetWhere()).utf8_str())));
    }
    // Destroy only schedules the deletion of a top-level window. Processing the pending events
    // lets the frame and its view go while the document, a local of this function, still exists.
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    // The document dies at the end of this function, so the global pointer to it is cleared first.
    QvApp::SetDocument(nullptr);
}
