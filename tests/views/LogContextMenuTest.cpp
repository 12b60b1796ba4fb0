// The flight-log view's context menu: which flight-data items the selected
// entry's altitude samples and GPS fixes, and the GPS-data switch, offer.
#include "LogViewFixture.h"
#include "core/text/Translator.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "views/ViewHost.h"
#include "views/ViewIds.h"
#include "views/ViewLog.h"
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace {
// The menu's commands in order, 0 for a separator.
std::vector<int> Items(const wxMenu& menu)
{
    std::vector<int> ids;
    for (const wxMenuItem* item : menu.GetMenuItems())
        ids.push_back(item->IsSeparator() ? 0 : QvFromMenuId(item->GetId()));
    return ids;
}
} // namespace

class LogContextMenuTest : public LogViewFixture
{
};

TEST_F(LogContextMenuTest, FlightDataItemsFollowTheSelectedEntry)
{
    const std::vector<int> base = {ID_ENTRY_NEW, ID_LOG_NEW_SUM_ENTRY, ID_ENTRY_EDIT, ID_ENTRY_DELETE};
    const auto with = [&base](std::vector<int> more) {
        std::vector<int> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct
    {
        int altitudes, fixes;
        bool gpsActive;
        std::vector<int> expected;
    } cases[] = {
        {0, 0, false, with({0, ID_LOG_GOOGLE_EARTH})},
        {0, 0, true, with({0, ID_LOG_GPS_IMPORT, 0, ID_LOG_GOOGLE_EARTH})},
        {1, 1, true, with({0, ID_LOG_GPS_IMPORT, 0, ID_LOG_GOOGLE_EARTH})}, // one of each is no chart
        {2, 0, false, with({0, ID_LOG_ALTITUDE_CHART, ID_LOG_GOOGLE_EARTH})},
        {0, 2, false,
         with({0, ID_LOG_GPS_DELETE, ID_LOG_GPS_EXPORT, 0, ID_LOG_GPS_ALTITUDE_CHART, ID_LOG_GOOGLE_EARTH})},
        {3, 2, true,
         with({0, ID_LOG_GPS_DELETE, ID_LOG_GPS_EXPORT, 0, ID_LOG_ALTITUDE_CHART, ID_LOG_GPS_ALTITUDE_CHART,
               ID_LOG_GOOGLE_EARTH})},
    };
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(900, 500));
    auto* view = new CViewLog(owner);
    owner->Show();
    const long id = Store(Flight())->GetId();
    view->InitialUpdate();
    for (const auto& c : cases)
    {
        Configure(c.gpsActive ? "IsGpsDataActive=1" : "IsGpsDataActive=0");
        Exec(wxString::Format("UPDATE Log SET AltitudesCount=%d,GpsDataCount=%d WHERE Id=%ld", c.altitudes, c.fixes,
                              id));
        doc->GetLogData()->Requery();
        view->OnUpdate();
        wxTheApp->ProcessPendingEvents();
        view->GetList()->SelectItem(0);
        wxMenu menu;
        ASSERT_TRUE(view->GetContextMenu(menu));
        EXPECT_EQ(Items(menu), c.expected) << c.altitudes << " " << c.fixes << " " << c.gpsActive;
    }

    // One chart alone carries the plain text; a closed logbook offers no flight data.
    CTranslator::SetLanguage(CTranslator::English);
    Exec(wxString::Format("UPDATE Log SET AltitudesCount=0,GpsDataCount=2 WHERE Id=%ld", id));
    doc->GetLogData()->Requery();
    view->OnUpdate();
    view->GetList()->SelectItem(0);
    {
        wxMenu menu;
        view->GetContextMenu(menu);
        const wxMenuItem* chart = menu.FindItem(QvToMenuId(ID_LOG_GPS_ALTITUDE_CHART));
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->GetItemLabel(), "&Height Chart...");
    }
    CTranslator::SetLanguage(CTranslator::German);
    doc->GetConnection()->Close();
    {
        wxMenu menu;
        ASSERT_TRUE(view->GetContextMenu(menu));
        EXPECT_EQ(Items(menu), base);
    }
    owner->Destroy();
    wxTheApp->ProcessPendingEvents();
}
