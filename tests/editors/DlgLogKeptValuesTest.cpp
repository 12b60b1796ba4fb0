// Values of the flight-log editor that nothing computed may overwrite: a
// time the Times page refused keeps its text while other times are typed,
// and an entry of the simulator category keeps the night part the pilot
// gives it.
#include "views/TableViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/DlgLogPageFlight.h"
#include "editors/DlgLogPageTimes.h"
#include "editors/EditorIds.h"
#include "support/OwnDisplay.h"
#include "ui/KxPropertySheet.h"
#include "ui/UiIds.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>

class DlgLogKeptValues : public TableViewFixture
{
protected:
    // Pumps until the condition holds, at most ten seconds; answers it.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // A real click into the field, its text selected with Ctrl+A, typed over
    // and left by Tab.
    static bool TypeOverAndLeave(wxWindow* field, const char* text)
    {
        if (!field || !WaitFor([&] { return field->IsShownOnScreen(); }))
            return false;
        const wxRect rect = field->GetScreenRect();
        const wxPoint at(rect.x + std::min(rect.width / 4, 30), rect.y + rect.height / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        if (!WaitFor([&] { return wxGetMousePosition() == at; }))
            return false;
        sim.MouseClick();
        if (!WaitFor([&] { return wxWindow::FindFocus() == field; }))
            return false;
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(text);
        Pump();
        sim.Char(WXK_TAB);
        return WaitFor([&] { return wxWindow::FindFocus() != field; });
    }

    // Sets a field's text between the focus events a field gets when the user
    // enters and leaves it.
    static void Enter(wxWindow* window, const wxString& text)
    {
        TableViewFixture::TypeInto(window, text);
        Pump();
    }

    void SetUp() override
    {
        TableViewFixture::SetUp();
        SetNow(COleDateTime(2024, 6, 10, 12, 0, 0), COleDateTime(2024, 6, 10, 10, 0, 0));
    }
    wxWindow* Control(CDlgLog& sheet, int page, int id)
    {
        return sheet.GetPage(sheet.GetPageIndex(page))->FindWindow(id);
    }
};

// A time typed wrong is refused and stays as typed; a time typed in another
// field afterwards, and what it completes, leave it so (it neither turns
// into a valid-looking time nor is moved with the others), and OK names it.
TEST_F(DlgLogKeptValues, ARefusedTimeKeepsItsTextWhenAnotherTimeIsTyped)
{
    if (RanOnOwnDisplay())
        return;
    struct Case
    {
        const char* what;
        int presetType;
        int refusedField;
        const char* refused;
        int typedField;
        const char* typed;
        const char* refusedName; // the refused field's label, leading the message
    };
    const Case cases[] = {
        {"off-block, then take-off", 0, IDC_LOG_OFFBLOCK, "8:75", IDC_LOG_TAKEOFF, "09:00", "Abblockzeit"},
        {"off-block, then take-off it would follow", 1, IDC_LOG_OFFBLOCK, "8:75", IDC_LOG_TAKEOFF, "09:00",
         "Abblockzeit"},
        {"landing, then take-off it would follow", 0, IDC_LOG_LANDING, "25:00", IDC_LOG_TAKEOFF, "09:00", "Landezeit"},
        {"on-block, then landing it would follow", 0, IDC_LOG_ONBLOCK, "9:99", IDC_LOG_LANDING, "10:00", "Anblockzeit"},
        {"on-block, then off-block", 0, IDC_LOG_ONBLOCK, "9:99", IDC_LOG_OFFBLOCK, "08:00", "Anblockzeit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Configure(wxString::Format("HasBlockTime=1,HasTakeOffAndLandingTime=1,PresetType=%d,TimeOffsetStart=10,"
                                   "TimeOffsetLanding=5,HasRatingNight=0,HasRatingIfr=0",
                                   c.presetType));
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(sheet.Build());
        sheet.Show();
        sheet.Raise();
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), "D-EABC");
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_FROM), "EDDF");
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_TO), "EDDM");
        ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(QvPageTimes)));
        auto* refused = static_cast<wxTextCtrl*>(Control(sheet, QvPageTimes, c.refusedField));
        ASSERT_TRUE(TypeOverAndLeave(refused, c.refused));
        EXPECT_EQ(refused->GetValue(), c.refused) << "refused and kept";
        ASSERT_TRUE(TypeOverAndLeave(Control(sheet, QvPageTimes, c.typedField), c.typed));
        EXPECT_EQ(refused->GetValue(), c.refused) << "overwritten after the other time";
        // OK points at the field that holds the refused time.
        asked.clear();
        sheet.HandleCommand(ID_WIZFINISH);
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        EXPECT_EQ(asked.size() == 1 ? asked.front() : wxString(),
                  wxString(c.refusedName) + ": " + CTranslator::GetText(5569));
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == refused; }));
        EXPECT_EQ(refused->GetValue(), c.refused) << "overwritten by the check";
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);
        sheet.Hide();
        Pump();
    }
}

// The night part of a flight between two airfields with a position is
// worked out from the sun, except for an entry of the simulator category:
// time in a flight simulator is no night flight time, and what the pilot
// gives stays as given. Flights at Frankfurt from 22:00 to 23:30 UTC on a
// June night, stored through the editor.
TEST_F(DlgLogKeptValues, ASimulatorEntryGetsNoNightTimeComputed)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=1,LogType=1");
    const long simulatorType = AddType("FNPT II", 8); // category 8: simulator
    AddAircraft("SIM-1", simulatorType);
    struct Case
    {
        const char* what;
        const char* tail;
        bool nightTicked; // the pilot ticks the night box before the airfields are typed
        int nightTyped; // and types this night time
        const char* storedNight;
        const char* storedNightLandings;
        const char* nightTypedLater = nullptr; // typed on the Flight page over the computed night time
        const char* tailLater = nullptr; // the tail number typed over after the times
    };
    const Case cases[] = {
        {"aircraft", "D-EABC", false, 0, "90", "1"},
        {"simulator", "SIM-1", false, 0, "0", "0"},
        {"simulator with night given", "SIM-1", true, 30, "30", "1"},
        // A night part computed for the aircraft first is taken back when
        // the entry becomes a simulator's; one the pilot typed stays.
        {"aircraft, then simulator", "D-EABC", false, 0, "0", "0", nullptr, "SIM-1"},
        {"aircraft, night typed, then simulator", "D-EABC", false, 0, "45", "1", "0:45", "SIM-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM Log");
        doc->GetLogData()->Requery();
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(sheet.Build());
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), c.tail);
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
        if (c.nightTicked)
            sheet.GetFlightPage()->SetValues(false, 0, 0, 0, true, c.nightTyped, 1);
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_FROM), "EDDF");
        Enter(Control(sheet, QvPageGeneral, IDC_LOG_TO), "EDDF");
        sheet.HandleCommand(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(QvPageTimes));
        Enter(Control(sheet, QvPageTimes, IDC_LOG_TAKEOFF), "22:00");
        Enter(Control(sheet, QvPageTimes, IDC_LOG_LANDING), "23:30");
        ASSERT_EQ(sheet.GetTimesPage()->GetFlightTimeMinutes(), 90);
        if (c.nightTypedLater)
        {
            ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(QvPageFlight)));
            Enter(Control(sheet, QvPageFlight, IDC_LOG_NIGHT_TIME), c.nightTypedLater);
        }
        if (c.tailLater)
            Enter(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), c.tailLater);
        sheet.HandleCommand(ID_WIZFINISH);
        ASSERT_EQ(sheet.GetReturnCode(), IDOK) << sheet.GetLastFailure().text;
        ASSERT_NE(entry, nullptr);
        const CString id = wxString::Format("%ld", entry->GetId());
        EXPECT_EQ(Value("SELECT FlightTimeNight FROM Log WHERE Id=" + id), c.storedNight);
        EXPECT_EQ(Value("SELECT LandingsNight FROM Log WHERE Id=" + id), c.storedNightLandings);
        EXPECT_EQ(Value("SELECT a.TailNumber FROM Log l JOIN Aircraft a ON a.Id=l.AircraftId WHERE l.Id=" + id),
                  c.tailLater ? c.tailLater : c.tail);
    }
}
