// The flight-log editor and the person dialogs in windows (under Xvfb) on a
// real logbook: fields set page by page and the rows stored at Finish, a failed
// check on its page, help anchors, and the person editor's checks.
#include "views/LogViewFixture.h"

#include "core/text/Translator.h"
#include "editors/DlgEvent.h"
#include "editors/DlgLog.h"
#include "editors/DlgLogPageCost.h"
#include "editors/DlgLogPageFlight.h"
#include "editors/DlgLogPageGeneral.h"
#include "editors/DlgLogPageNote.h"
#include "editors/DlgLogPageTimes.h"
#include "editors/DlgPerson.h"
#include "editors/DlgSelectPerson.h"
#include "editors/EditorIds.h"
#include "model/Aircraft.h"
#include "model/ImportFlight.h"
#include "support/Capture.h"
#include "support/HelpPages.h"
#include "support/OwnDisplay.h"
#include "ui/KxEdit.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"
#include "views/ViewHost.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {
void Pump()
{
    for (int i = 0; i < 3; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// Pumps until the condition holds, at most ten seconds; answers it.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Sets a field's text between the focus events a field gets when the user
// enters and leaves it (no keys: the window tests of the real program type).
void Type(wxWindow* window, const wxString& text)
{
    ASSERT_NE(window, nullptr);
    wxFocusEvent in(wxEVT_SET_FOCUS, window->GetId());
    in.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(in);
    if (auto* combo = dynamic_cast<wxComboBox*>(window))
        combo->SetValue(text);
    else
        static_cast<wxTextCtrl*>(window)->SetValue(text);
    wxFocusEvent out(wxEVT_KILL_FOCUS, window->GetId());
    out.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(out);
    Pump();
}
} // namespace

class DlgLogTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        SetNow(COleDateTime(2024, 6, 10, 12, 0, 0), COleDateTime(2024, 6, 10, 10, 0, 0));
    }
    wxWindow* Control(CDlgLog& sheet, int page, int id)
    {
        return sheet.GetPage(sheet.GetPageIndex(page))->FindWindow(id);
    }
};

TEST_F(DlgLogTest, NewEntrySetPageByPageIsStoredAtFinish)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=1,IsCostActive=1,HasRatingNight=1");
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    EXPECT_TRUE(sheet.IsWizardMode());
    EXPECT_EQ(sheet.GetPageCount(), 5);
    EXPECT_EQ(sheet.GetTitle(), CTranslator::GetPlainText(5043));

    Type(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), "D-EABC");
    Type(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
    Type(Control(sheet, QvPageGeneral, IDC_LOG_FROM), "EDDF");
    Type(Control(sheet, QvPageGeneral, IDC_LOG_TO), "Muenchen");
    EXPECT_EQ(sheet.GetGeneralPage()->GetDeparture()->GetId(), fra);
    EXPECT_EQ(sheet.GetGeneralPage()->GetArrival()->GetId(), muc);
    // 161 NM apart: cross-country set by itself.
    EXPECT_TRUE(static_cast<wxCheckBox*>(Control(sheet, QvPageGeneral, IDC_LOG_OVER100KM))->GetValue());

    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    Type(Control(sheet, QvPageTimes, IDC_LOG_TAKEOFF), "10:00");
    Type(Control(sheet, QvPageTimes, IDC_LOG_LANDING), "11:30");
    EXPECT_EQ(sheet.GetTimesPage()->GetFlightTimeMinutes(), 90);

    sheet.HandleCommand(ID_WIZNEXT);
    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(QvPageCost));
    EXPECT_EQ(sheet.GetHelpAnchor(), "cost");
    auto* type = static_cast<wxChoice*>(Control(sheet, QvPageCost, IDC_LOG_COST_TYPE));
    type->SetSelection(1); // flight time
    wxCommandEvent choose(wxEVT_CHOICE, IDC_LOG_COST_TYPE);
    choose.SetEventObject(type);
    type->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(sheet.GetCostPage()->GetChargeTo(), "Anna Pilot"); // the pilot is charged
    Type(Control(sheet, QvPageCost, IDC_LOG_COST_PER_HOUR), "120,00");

    sheet.HandleCommand(ID_WIZNEXT);
    static_cast<wxTextCtrl*>(Control(sheet, QvPageNote, IDC_LOG_PERSONS))->ChangeValue("Carl Guest; Neu Gast");
    static_cast<wxTextCtrl*>(Control(sheet, QvPageNote, IDC_LOG_REMARK))->ChangeValue("Rundflug");
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK) << sheet.GetLastFailure().text;
    ASSERT_NE(entry, nullptr);

    const CString id = wxString::Format("%ld", entry->GetId());
    EXPECT_EQ(Value("SELECT FlightTime FROM Log WHERE Id=" + id), "90");
    EXPECT_EQ(entry->GetTakeOffTime(), COleDateTime(2024, 6, 10, 10, 0, 0));
    EXPECT_EQ(Value("SELECT Distance FROM Log WHERE Id=" + id), "161");
    EXPECT_EQ(Value("SELECT Comment FROM Log WHERE Id=" + id), "Rundflug");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogPax WHERE LogId=" + id), 2);
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Neu Gast'"), "8");
    EXPECT_EQ(Value("SELECT Cost.CostValue FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE Log.Id=" + id),
              "18000");
}

namespace {
// What a page shows, control by control: its id, whether it shows and its
// text, value or choice.
std::vector<std::string> Shown(wxWindow* page)
{
    std::vector<std::string> out;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* w : parent->GetChildren())
        {
            wxString value;
            if (auto* combo = dynamic_cast<wxComboBox*>(w))
                value = combo->GetValue();
            else if (auto* text = dynamic_cast<wxTextCtrl*>(w))
                value = text->GetValue() + (text->IsEnabled() ? "" : " (off)");
            else if (auto* choice = dynamic_cast<wxChoice*>(w))
                value = wxString::Format("%d of %u", choice->GetSelection(), choice->GetCount());
            else if (auto* box = dynamic_cast<wxCheckBox*>(w))
                value = box->GetLabel() + (box->GetValue() ? " [x]" : " [ ]") + (box->IsEnabled() ? "" : " (off)");
            else
                value = w->GetLabel();
            // Controls without an id of their own get one that differs from
            // sheet to sheet.
            const wxString id = w->GetId() >= 0 ? wxString::Format("%d", w->GetId()) : wxString("-");
            out.push_back((id + (w->IsShown() ? " shown " : " hidden ") + value).ToStdString());
            walk(w);
        }
    };
    walk(page);
    return out;
}
} // namespace

// The pages get their controls when first shown; each then shows what it
// shows when all are built as the sheet opens, and OK stores the entry as
// it was, for a stored flight with every page in use and for a new one.
TEST_F(DlgLogTest, PagesBuiltWhenFirstShownShowWhatPagesBuiltAtOnceShow)
{
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=1,HasRatingIfr=1,HasRatingNight=1,IsCostActive=1,"
              "HobbsInputType=1");
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    v.over100 = true;
    v.ifr = true;
    v.ifrTime = 40;
    v.ifrAct = 30;
    v.night = true;
    v.nightTime = 20;
    v.nightLandings = 1;
    v.approaches[0] = 2;
    v.hobbsFrom = 1200;
    v.hobbsTo = 1300;
    v.costInputType = 2;
    v.costPersonId = anna;
    v.perHour = 12000;
    v.passengers = {carl};
    v.comment = "Rundflug";
    CLog* stored = Store(v);
    const auto row = [&] {
        std::vector<CString> values;
        for (const char* column :
             {"Flags", "AircraftId", "PilotId", "CoPilotId", "PaxCount", "FlightAs", "IsPilotFlying", "AirfieldFromId",
              "AirfieldToId", "Distance", "TakeOffTime", "FlightDuration", "FlightTime", "OffBlockTime",
              "BlockDuration", "Landings", "TakeOffType", "IsOver100km", "FlightTimeIfr", "FlightTimeIfrAct",
              "FlightTimeIfrSim", "FlightTimeNight", "LandingsNight", "HobbsFrom", "HobbsTo", "CostInputType",
              "CostPerHour", "CostPerFlight", "DiscountFrom", "DiscountCostPerHour", "ApproachesIls", "Pax",
              "AirtowType", "Comment"})
            values.push_back(column + ("=" + Value(CString("SELECT ") + column + " FROM Log")));
        values.push_back(Value("SELECT CostValue FROM Cost"));
        return values;
    };
    const std::vector<CString> before = row();
    for (int mode : {2, 0})
    {
        SCOPED_TRACE(mode);
        CLog* lazyEntry = mode == 2 ? stored : nullptr;
        CLog* eagerEntry = lazyEntry;
        CDlgLog lazy(nullptr, mode, doc.get(), &lazyEntry, mode == 0 ? stored : nullptr, nullptr);
        CDlgLog eager(nullptr, mode, doc.get(), &eagerEntry, mode == 0 ? stored : nullptr, nullptr);
        eager.SetBuildPagesWhenShown(false);
        ASSERT_TRUE(lazy.Build());
        ASSERT_TRUE(eager.Build());
        ASSERT_EQ(lazy.GetPageCount(), 5);
        for (int i = 1; i < lazy.GetPageCount(); ++i)
        {
            EXPECT_FALSE(lazy.GetPage(i)->IsBuilt()) << i;
            EXPECT_TRUE(eager.GetPage(i)->IsBuilt()) << i;
        }
        for (int i = 0; i < lazy.GetPageCount(); ++i)
        {
            ASSERT_TRUE(lazy.SetActivePage(i));
            ASSERT_TRUE(eager.SetActivePage(i));
            Pump();
            EXPECT_EQ(Shown(lazy.GetPage(i)), Shown(eager.GetPage(i))) << "page " << i;
            EXPECT_EQ(lazy.GetPage(i)->GetSize(), eager.GetPage(i)->GetSize()) << "page " << i;
        }
        EXPECT_EQ(lazy.GetSize(), eager.GetSize());
    }
    // Straight to OK from the first page: the stored flight stays as it was.
    CLog* entry = stored;
    CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.HandleCommand(KX_ID_OK);
    ASSERT_EQ(sheet.GetReturnCode(), IDOK) << sheet.GetLastFailure().text;
    EXPECT_EQ(row(), before);
    EXPECT_TRUE(asked.empty()) << asked.front();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogPax"), 1);
}

namespace {
// The main window as far as help goes: what it was asked to open.
class HelpRecorder : public IQvMainWindow
{
public:
    bool IsYearListed(int) override { return true; }
    void RefreshYearList() override {}
    void RunModalFrame(wxFrame*) override {}
    void ShowHelp(const wxString& page, const wxString& section) override
    {
        file = page;
        anchor = section;
    }
    IQvView* GetView(int) override { return nullptr; }
    wxString file, anchor;
};
} // namespace

// Help clicked by the real pointer opens the entry's help page at the
// section of the page shown (the first page at the top): the page has every
// such section in both languages, or the browser shows its top and the
// pilot reads the wrong part.
TEST_F(DlgLogTest, HelpOpensSectionsTheHelpPageHasInBothLanguages)
{
    if (RanOnOwnDisplay())
        return;
    Configure("IsCostActive=1,HasRatingIfr=1,HasRatingNight=1");
    HelpRecorder main;
    QvSetMainWindow(&main);
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    ASSERT_EQ(sheet.GetPageCount(), 5);
    sheet.Show();
    wxWindow* help = sheet.GetButton(KX_ID_HELP);
    ASSERT_TRUE(WaitFor([&] { return help->IsShownOnScreen(); })) << "no Help button shows";
    wxUIActionSimulator sim;
    for (int page = 0; page < sheet.GetPageCount(); ++page)
    {
        SCOPED_TRACE(testing::Message() << "page " << page);
        sheet.SetActivePage(page);
        Pump();
        main.file.clear();
        main.anchor = "none";
        sim.MouseMove(help->GetScreenRect().GetPosition() + help->GetSize() / 2);
        ASSERT_TRUE(WaitFor([&] { return help->GetScreenRect().Contains(wxGetMousePosition()); }));
        sim.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return !main.file.empty(); })) << "the click opened no help";
        EXPECT_EQ(main.file, "FirstStepsLogEntry.htm");
        const std::string section(main.anchor.utf8_str());
        if (page == 0)
        {
            EXPECT_EQ(section, "");
            continue;
        }
        ASSERT_FALSE(section.empty());
        for (const char* language : {"de", "en"})
            EXPECT_TRUE(HelpPageHasSection(language, "FirstStepsLogEntry.htm", section)) << language << " #" << section;
    }
    sheet.Hide();
    QvSetMainWindow(nullptr);
}

TEST_F(DlgLogTest, AFailedCheckShowsItsPageAndStoresNothing)
{
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    v.comment = "old";
    CLog* entry = Store(v);
    CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    EXPECT_FALSE(sheet.IsWizardMode());
    sheet.SetActivePage(sheet.GetPageIndex(QvPageNote));
    Type(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "");
    asked.clear();
    sheet.HandleCommand(KX_ID_OK);
    EXPECT_NE(sheet.GetReturnCode(), IDOK);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CTranslator::GetText(IDS_PILOT_EMPTY));
    EXPECT_EQ(Value("SELECT Comment FROM Log"), "old");

    // Corrected, the change is stored in place.
    Type(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
    static_cast<wxTextCtrl*>(Control(sheet, QvPageNote, IDC_LOG_REMARK))->ChangeValue("new");
    CLog* before = entry;
    sheet.HandleCommand(KX_ID_OK);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    EXPECT_EQ(entry, before);
    EXPECT_EQ(Value("SELECT Comment FROM Log"), "new");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 1);
}

// An aircraft charged by operating time in a logbook of block times
// without counter readings: the Cost page offers no operating time and
// shows "None", with "Charge to" and the prices greyed, the aircraft's
// prices not taken, and the reason in its information line. Finish
// without a pilot names the pilot on page General, nothing of the greyed
// cost. A basis the pilot then chooses takes the aircraft's price
// and asks for the person charged.
TEST_F(DlgLogTest, ACostBasisTheLogbookDoesNotRecordShowsAsNoneAndAsksNothingOfIt)
{
    CTranslator::SetLanguage(CTranslator::English);
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=0,HobbsInputType=0,IsCostActive=1,HasRatingNight=0,"
              "HasRatingIfr=0");
    Exec(
        wxString::Format("UPDATE Aircraft SET CostInputType=1,CostPerHour=18000,CostPerFlight=2500 WHERE Id=%ld", sep));
    doc->GetAircraftData()->Requery();
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    Type(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), "D-EABC");
    Type(Control(sheet, QvPageGeneral, IDC_LOG_FROM), "EDDF");
    Type(Control(sheet, QvPageGeneral, IDC_LOG_TO), "Muenchen");
    sheet.SetActivePage(sheet.GetPageIndex(QvPageTimes));
    Type(Control(sheet, QvPageTimes, IDC_LOG_OFFBLOCK), "10:00");
    Type(Control(sheet, QvPageTimes, IDC_LOG_ONBLOCK), "11:00");
    sheet.SetActivePage(sheet.GetPageIndex(QvPageCost));
    auto* type = static_cast<wxChoice*>(Control(sheet, QvPageCost, IDC_LOG_COST_TYPE));
    ASSERT_EQ(type->GetCount(), 3u) << "none, flight time, block time";
    EXPECT_EQ(type->GetStringSelection(), "None");
    EXPECT_FALSE(Control(sheet, QvPageCost, IDC_LOG_CHARGE_TO)->IsEnabled());
    wxString info = static_cast<wxStaticText*>(Control(sheet, QvPageCost, IDC_LOG_COST_INFO))->GetLabel();
    info.Replace("\n", " ");
    EXPECT_TRUE(info.StartsWith("The aircraft's costs are calculated with 'Operating time', which this logbook does "
                                "not record"))
        << info;
    EXPECT_TRUE(Control(sheet, QvPageCost, IDC_LOG_COST_INFO)->IsShown());
    // The aircraft's prices are not taken for a basis nothing is charged by.
    for (int id : {IDC_LOG_COST_PER_HOUR, IDC_LOG_COST_PER_FLIGHT})
    {
        EXPECT_FALSE(Control(sheet, QvPageCost, id)->IsEnabled());
        EXPECT_EQ(static_cast<wxTextCtrl*>(Control(sheet, QvPageCost, id))->GetValue(), "0,00");
    }

    asked.clear();
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_NE(sheet.GetReturnCode(), IDOK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "The pilot cannot be empty.");
    EXPECT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(QvPageGeneral));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);

    // Block time chosen: the aircraft's price, and a person to charge.
    sheet.SetActivePage(sheet.GetPageIndex(QvPageCost));
    type->SetSelection(2);
    wxCommandEvent choose(wxEVT_CHOICE, IDC_LOG_COST_TYPE);
    choose.SetEventObject(type);
    type->GetEventHandler()->ProcessEvent(choose);
    EXPECT_TRUE(Control(sheet, QvPageCost, IDC_LOG_CHARGE_TO)->IsEnabled());
    EXPECT_EQ(sheet.GetCostPage()->GetPerHour(), 18000);
    Type(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
    Type(Control(sheet, QvPageCost, IDC_LOG_CHARGE_TO), "");
    asked.clear();
    sheet.HandleCommand(ID_WIZFINISH);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "The field 'Charge to' cannot be empty.");
    EXPECT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(QvPageCost));
    Type(Control(sheet, QvPageCost, IDC_LOG_CHARGE_TO), "Anna Pilot");
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK) << sheet.GetLastFailure().text;
    EXPECT_EQ(Value("SELECT CostInputType || '|' || CostPerHour || '|' || BlockDuration FROM Log"), "3|18000|60");
    CTranslator::SetLanguage(CTranslator::German);
}

TEST_F(DlgLogTest, NewEntryPresetsFromTheTemplate)
{
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=1,TimeOffsetStart=10,TimeOffsetLanding=5,PresetType=1");
    const long mgType = AddType("Falke", 5);
    const long mg = AddAircraft("D-KAAA", mgType);
    LogValues v = Flight();
    v.aircraftId = mg;
    v.fromId = fra;
    v.toId = muc;
    v.takeOffType = 2;
    CLog* templateEntry = Store(v);
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, templateEntry, nullptr);
    const CDlgLogPageGeneral* g = sheet.GetGeneralPage();
    EXPECT_EQ(g->Entry().tailNumber, "D-KAAA");
    EXPECT_EQ(g->GetDeparture()->GetId(), muc); // the way back
    EXPECT_EQ(g->GetArrival()->GetId(), fra);
    EXPECT_EQ(g->Entry().takeOffType, 2);
    EXPECT_EQ(g->GetDate(), COleDateTime(2024, 6, 10, 0, 0, 0)); // today in UTC
    const CLogTimes& t = sheet.GetTimesPage()->Times();
    EXPECT_EQ(t.offBlock.minutes, 1430);
    EXPECT_EQ(t.onBlock.minutes, 5);
    EXPECT_EQ(t.blockTime.minutes, 15);
}

TEST_F(DlgLogTest, PersonEditorChecksAndStores)
{
    CPerson* person = nullptr;
    CDlgPerson dialog(nullptr, 0, doc.get(), &person, CString(), true, false);
    EXPECT_FALSE(dialog.GetCheck(IDC_PERSON_CABIN_CREW)->IsShown());
    EXPECT_TRUE(dialog.GetCheck(IDC_PERSON_PASSENGER)->GetValue());
    CString separator = CTranslator::GetText(IDS_NAME_SEPARATOR);
    separator.Replace("%1", ";");
    const struct
    {
        const char* name;
        CString text;
    } cases[] = {
        {"   ", CTranslator::GetText(IDS_NAME_EMPTY)},
        {"A;B", separator},
        {"anna pilot", CTranslator::GetText(IDS_PERSON_EXISTS)},
    };
    for (const auto& c : cases)
    {
        asked.clear();
        dialog.GetNameCtrl()->ChangeValue(c.name);
        EXPECT_FALSE(dialog.Store()) << c.name;
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.text);
    }
    const long persons = Count("SELECT COUNT(*) FROM Person");
    dialog.GetNameCtrl()->ChangeValue("  Gerd Gast ");
    ASSERT_TRUE(dialog.Store());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Person"), persons + 1);
    EXPECT_EQ(Value("SELECT Flags FROM Person WHERE Name='Gerd Gast'"), "8");

    // Changing a person may keep its own name; OK without a change writes nothing.
    CDlgPerson change(nullptr, 1, doc.get(), &person, CString(), false, false);
    EXPECT_TRUE(change.Store());
    EXPECT_EQ(change.GetNameCtrl()->GetValue(), "Gerd Gast");
}

TEST_F(DlgLogTest, PersonSelectionMovesNamesAndJoinsThem)
{
    Exec("UPDATE Person SET Flags=8");
    doc->GetPersonData()->Requery();
    CString persons = "Carl Guest";
    CDlgSelectPerson dialog(nullptr, doc.get(), &persons, false, false);
    wxListCtrl* candidates = dialog.GetCandidates();
    // Carl is chosen already, so he is no candidate.
    EXPECT_EQ(candidates->FindItem(-1, "Carl Guest"), -1);
    const long dora = candidates->FindItem(-1, "Dora Guest");
    ASSERT_GE(dora, 0);
    candidates->SetItemState(dora, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog.Add();
    EXPECT_EQ(dialog.GetChosenText(), "Carl Guest; Dora Guest");
    dialog.GetChosen()->SetSelection(0);
    dialog.Remove();
    EXPECT_EQ(dialog.GetChosenText(), "Dora Guest");
    EXPECT_GE(candidates->FindItem(-1, "Carl Guest"), 0);
    // A name taken back returns to its alphabetical place among the candidates.
    candidates->SetItemState(candidates->FindItem(-1, "Anna Pilot"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    dialog.Add();
    dialog.GetChosen()->SetSelection(dialog.GetChosen()->FindString("Anna Pilot"));
    dialog.Remove();
    EXPECT_EQ(candidates->GetItemText(0), "Anna Pilot");
    for (long i = 1; i < candidates->GetItemCount(); ++i)
        EXPECT_LE(candidates->GetItemText(i - 1).CmpNoCase(candidates->GetItemText(i)), 0)
            << candidates->GetItemText(i - 1) << " / " << candidates->GetItemText(i);
}

TEST_F(DlgLogTest, NightTimeFollowsTheAirfieldsAndTimes)
{
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=1,LogType=1");
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    CLogEntryState& g = sheet.Entry();
    g.date = COleDateTime(2023, 12, 20, 0, 0, 0);
    g.from = doc->GetAirfieldData()->GetById(fra);
    g.to = doc->GetAirfieldData()->GetById(muc);
    CLogTimes& t = sheet.GetTimesPage()->Times();
    sheet.GetTimesPage()->SetLandings(2);
    // 18:00-19:00 UTC in December: all of it at night, landing at night.
    t.takeOff.Set(18 * 60);
    t.landing.Set(19 * 60);
    t.flightTime.Set(60);
    sheet.GetFlightPage()->UpdateNightTime(false);
    EXPECT_TRUE(sheet.GetFlightPage()->IsNight());
    EXPECT_EQ(sheet.GetFlightPage()->GetNightTime(), 60);
    EXPECT_EQ(sheet.GetFlightPage()->GetNightLandings(), 2);
    // At noon: no night, and the box stays as it was.
    t.takeOff.Set(11 * 60);
    t.landing.Set(12 * 60);
    sheet.GetFlightPage()->UpdateNightTime(false);
    EXPECT_EQ(sheet.GetFlightPage()->GetNightTime(), 0);
    EXPECT_EQ(sheet.GetFlightPage()->GetNightLandings(), 0);
    // An airfield without a position: nothing computed, the landings follow the box.
    g.to = doc->GetAirfieldData()->GetById(nowhere);
    sheet.GetFlightPage()->SetValues(false, 0, 0, 0, true, 30, 0);
    sheet.GetFlightPage()->UpdateNightTime(false);
    EXPECT_EQ(sheet.GetFlightPage()->GetNightTime(), 30);
    EXPECT_EQ(sheet.GetFlightPage()->GetNightLandings(), 2);
}

TEST_F(DlgLogTest, ImportedFlightFillsTheNewEntry)
{
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=1");
    CDeviceImportFlight flight;
    // The departure by ICAO code, the arrival by position (1 NM from Munich).
    flight.SetValues(COleDateTime(2024, 6, 3, 0, 0, 0), " D-EABC ", COleDateTime(1899, 12, 30, 9, 50, 0),
                     COleDateTime(1899, 12, 30, 10, 0, 0), COleDateTime(1899, 12, 30, 11, 10, 0),
                     COleDateTime(1899, 12, 30, 11, 15, 0), 1, CGpsAirfield("EDDF", 50.03, 8.57),
                     CGpsAirfield("", 48.37, 11.78));
    EXPECT_EQ(flight.GetFlightMinutes(), 70);
    EXPECT_EQ(flight.GetBlockMinutes(), 85);
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, &flight);
    ASSERT_TRUE(sheet.Build());
    EXPECT_FALSE(sheet.IsWizardMode()); // an imported flight opens the tabbed sheet
    const CDlgLogPageGeneral& g = *sheet.GetGeneralPage();
    EXPECT_EQ(g.Entry().tailNumber, "D-EABC");
    EXPECT_EQ(g.GetDate(), COleDateTime(2024, 6, 3, 0, 0, 0));
    ASSERT_NE(g.GetDeparture(), nullptr);
    ASSERT_NE(g.GetArrival(), nullptr);
    EXPECT_EQ(g.GetDeparture()->GetId(), fra);
    EXPECT_EQ(g.GetArrival()->GetId(), muc);
    Type(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot");
    sheet.HandleCommand(KX_ID_OK);
    ASSERT_EQ(sheet.GetReturnCode(), IDOK) << sheet.GetLastFailure().text;
    EXPECT_EQ(entry->GetFlightTime(), 70);
    EXPECT_EQ(entry->GetBlockDuration(), 85);
    EXPECT_EQ(entry->GetOffBlockTime(), COleDateTime(2024, 6, 3, 9, 50, 0));
    // Nothing near and no reference data: no airfield.
    EXPECT_EQ(CGpsAirfield("", 10.0, 10.0).FindAirfield(doc.get(), true), nullptr);
}

TEST_F(DlgLogTest, AirfieldNamesCompleteWhileTypingButNotAfterBackspace)
{
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    auto* from = static_cast<wxTextCtrl*>(Control(sheet, QvPageGeneral, IDC_LOG_FROM));
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetEventObject(from);
    key.m_keyCode = 'A';
    from->GetEventHandler()->ProcessEvent(key);
    // Typing "a" after "Fr".
    from->ChangeValue("Fr");
    from->SetInsertionPointEnd();
    from->WriteText("a");
    Pump();
    EXPECT_EQ(from->GetValue(), "Frankfurt");
    long start = 0;
    long end = 0;
    from->GetSelection(&start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(sheet.GetGeneralPage()->GetDeparture()->GetId(), fra);
    // Backspace removes the completed part without completing again.
    key.m_keyCode = WXK_BACK;
    from->GetEventHandler()->ProcessEvent(key);
    from->Remove(3, 9);
    Pump();
    EXPECT_EQ(from->GetValue(), "Fra");
}

TEST_F(DlgLogTest, ImportedAirfieldsReachTheAirfieldEditor)
{
    // The browse button is clicked for real.
    if (RanOnOwnDisplay("DlgLogTest.ImportedAirfieldsReachTheAirfieldEditor"))
        return;
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=1");
    // Neither airfield is in the logbook; there are no reference data.
    CDeviceImportFlight flight;
    flight.SetValues(COleDateTime(2024, 6, 3, 0, 0, 0), "D-EABC", COleDateTime(1899, 12, 30, 9, 50, 0),
                     COleDateTime(1899, 12, 30, 10, 0, 0), COleDateTime(1899, 12, 30, 11, 10, 0),
                     COleDateTime(1899, 12, 30, 11, 15, 0), 1, CGpsAirfield("EDXY", 47.5, 9.5),
                     CGpsAirfield("", 46.25, -7.75));
    std::vector<wxString> opened;
    const auto editor = QvEditors().airfield;
    QvEditors().airfield = [&](wxWindow*, CQuillavenDoc*, CAirfield*, const CString& text,
                               const CGpsAirfield* imported) -> CAirfield* {
        opened.push_back(text + "|" +
                         (imported ? wxString::Format("%s %.2f %.2f", imported->GetName(), imported->GetLatitude(),
                                                      imported->GetLongitude())
                                   : wxString("none")));
        return nullptr;
    };
    CLog* entry = nullptr;
    {
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, &flight);
        ASSERT_TRUE(sheet.Build());
        sheet.Show();
        // The new-airfield question of each field, answered Yes.
        answers = {IDYES};
        Type(Control(sheet, QvPageGeneral, IDC_LOG_FROM), "Alpha");
        answers = {IDYES};
        Type(Control(sheet, QvPageGeneral, IDC_LOG_TO), "Beta");
        // The departure's browse button, clicked.
        wxWindow* browse = Control(sheet, QvPageGeneral, IDC_LOG_FROM_BROWSE);
        ASSERT_TRUE(browse);
        ASSERT_TRUE(WaitFor([&] { return browse->IsShownOnScreen(); }));
        wxUIActionSimulator sim;
        sim.MouseMove(browse->GetScreenRect().GetPosition() + browse->GetSize() / 2);
        ASSERT_TRUE(WaitFor([&] { return browse->GetScreenRect().Contains(wxGetMousePosition()); }));
        sim.MouseClick();
        WaitFor([&] { return opened.size() >= 3; });
        sheet.Hide();
    }
    QvEditors().airfield = editor;
    EXPECT_EQ(opened, (std::vector<wxString>{"Alpha|EDXY 47.50 9.50", "Beta| 46.25 -7.75", "Alpha|EDXY 47.50 9.50"}));
}

// Typed with real keys, an airfield without a code and a tail number show
// "Flugplatz ohne Kennung" and the type's name in full inside the window,
// and neither the window nor the fields move.
TEST_F(DlgLogTest, CodeAndTypeLabelsShowInFullWithoutMovingTheFields)
{
    if (RanOnOwnDisplay("DlgLogTest.CodeAndTypeLabelsShowInFullWithoutMovingTheFields"))
        return;
    CTranslator::SetLanguage(CTranslator::German);
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.Show();
    sheet.Raise();
    auto* from = static_cast<wxTextCtrl*>(Control(sheet, QvPageGeneral, IDC_LOG_FROM));
    auto* tail = Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER);
    auto* code = static_cast<wxStaticText*>(Control(sheet, QvPageGeneral, IDC_LOG_FROM_CODE));
    auto* type = static_cast<wxStaticText*>(Control(sheet, QvPageGeneral, IDC_LOG_TYPE_NAME));
    ASSERT_TRUE(from && tail && code && type);
    ASSERT_TRUE(WaitFor([&] { return from->IsShownOnScreen(); }));
    const wxSize sheetSize = sheet.GetSize();
    const wxRect fromRect = from->GetScreenRect();
    const wxRect tailRect = tail->GetScreenRect();

    wxUIActionSimulator sim;
    const auto typeInto = [&](wxWindow* field, const char* text) {
        field->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        sim.Text(text);
    };
    typeInto(from, "wies");
    EXPECT_TRUE(WaitFor([&] { return code->GetLabel() == CTranslator::GetText(6194); })) << code->GetLabel();
    typeInto(tail, "D-EABC");
    sim.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([&] { return !type->GetLabel().empty(); }));
    Pump();

    const wxRect inside(sheet.GetPage(sheet.GetPageIndex(QvPageGeneral))->GetScreenRect());
    for (wxStaticText* label : {code, type})
    {
        const wxRect shown = label->GetScreenRect();
        EXPECT_GE(shown.width, label->GetTextExtent(label->GetLabel()).x) << label->GetLabel();
        EXPECT_TRUE(inside.Contains(shown)) << label->GetLabel();
    }
    EXPECT_EQ(sheetSize, sheet.GetSize());
    EXPECT_EQ(fromRect, from->GetScreenRect());
    EXPECT_EQ(tailRect, tail->GetScreenRect());
    // A tail number of its full eight characters shows whole in its box.
    auto* tailBox = static_cast<wxControl*>(tail);
    for (const char* number : {"SIM-FNPT", "D-EFGHIJ", "N-MWMWMW"})
        EXPECT_GE(tailBox->GetSize().x, tailBox->GetSizeFromTextSize(tailBox->GetTextExtent(number).x).x) << number;
    sheet.Hide();
}

// The drop-downs offer the active aircraft and pilots, and a pick
// from the opened list with real keys fills the field.
TEST_F(DlgLogTest, PilotDropDownOffersThePilotsAndAPickFillsTheField)
{
    if (RanOnOwnDisplay())
        return;
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id IN (%ld,%ld)", anna, bert));
    Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Aaron Former',1,0,1)");
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.Show();
    sheet.Raise();
    auto* tail = static_cast<wxComboBox*>(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER));
    auto* pilot = static_cast<wxComboBox*>(Control(sheet, QvPageGeneral, IDC_LOG_PILOT));
    auto* coPilot = static_cast<wxComboBox*>(Control(sheet, QvPageGeneral, IDC_LOG_COPILOT));
    ASSERT_TRUE(tail && pilot && coPilot);
    const auto items = [](wxComboBox* box) {
        const wxArrayString strings = box->GetStrings();
        return std::vector<wxString>(strings.begin(), strings.end());
    };
    // What each box offers; its drop-down is built when first needed.
    EXPECT_EQ(static_cast<CKxComboBox*>(tail)->GetTexts(), (std::vector<wxString>{"D-1234", "D-EABC"}));
    for (wxComboBox* box : {pilot, coPilot})
        EXPECT_EQ(static_cast<CKxComboBox*>(box)->GetTexts(), (std::vector<wxString>{"Anna Pilot", "Bert; Copilot"}));
    ASSERT_TRUE(WaitFor([&] { return coPilot->IsShownOnScreen(); }));

    coPilot->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return coPilot->HasFocus(); }));
    ASSERT_TRUE(WaitFor([&] { return items(coPilot) == std::vector<wxString>{"Anna Pilot", "Bert; Copilot"}; }));
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN, wxMOD_ALT);
    Pump();
    sim.Char(WXK_END);
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return coPilot->GetValue() == "Bert; Copilot"; })) << coPilot->GetValue();
    EXPECT_EQ(pilot->GetValue(), wxString());
    sheet.Hide();
}

TEST_F(DlgLogTest, ChargeToListAndRemarkCompletionAreThereWhenTheirPagesAreShown)
{
    if (RanOnOwnDisplay())
        return;
    Configure("IsCostActive=1");
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id IN (%ld,%ld)", anna, carl));
    LogValues stored = Flight();
    stored.comment = "Rundflug ueber Berlin";
    Store(stored);
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.Show();

    ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(QvPageCost)));
    auto* chargeTo = static_cast<wxComboBox*>(Control(sheet, QvPageCost, IDC_LOG_CHARGE_TO));
    ASSERT_EQ(chargeTo->GetCount(), 2u);
    EXPECT_EQ(chargeTo->GetString(0), "Anna Pilot");
    EXPECT_EQ(chargeTo->GetString(1), "Carl Guest");

    ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(QvPageNote)));
    auto* remark = static_cast<wxTextCtrl*>(Control(sheet, QvPageNote, IDC_LOG_REMARK));
    sheet.Raise();
    remark->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return remark->HasFocus(); }));
    wxUIActionSimulator keys;
    keys.Text("Rund");
    EXPECT_TRUE(WaitFor([&] { return remark->GetValue() == "Rundflug ueber Berlin"; })) << remark->GetValue();
    sheet.Hide();
}

namespace {
// A real click into the field, its text selected with Ctrl+A and typed over.
bool TypeOver(wxWindow* field, const char* text)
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
    return true;
}

// The sheet built and shown in front.
bool Open(CDlgLog& sheet)
{
    if (!sheet.Build())
        return false;
    sheet.Show();
    sheet.Raise();
    return true;
}

// A real click in the middle of a control once it shows and takes input.
bool ClickOn(wxWindow* control)
{
    if (!control || !WaitFor([&] { return control->IsShownOnScreen() && control->IsEnabled(); }))
        return false;
    const wxPoint at = control->GetScreenRect().GetPosition() + control->GetSize() / 2;
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    if (!WaitFor([&] { return wxGetMousePosition() == at; }))
        return false;
    sim.MouseClick();
    Pump();
    return true;
}

// A real click on a button of the sheet.
bool Press(CKxPropertySheet& sheet, int id) { return ClickOn(sheet.GetButton(id)); }
} // namespace

// A local flight typed by code with real keys: departure and arrival both
// "EGTK", in either order, resolve to the one airfield of that code, and the
// entry is stored without a question. A field left by Return (OK while it
// still has the focus) stores what it shows too.
TEST_F(DlgLogTest, BothAirfieldsTypedByTheSameCodeMakeALocalFlight)
{
    if (RanOnOwnDisplay())
        return;
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0");
    const long egtk = AddAirfield("Oxford Kidlington", "EGTK", "", 51.8361, -1.32);
    for (const bool departureFirst : {true, false})
    {
        asked.clear();
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(Open(sheet));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), "D-EABC"));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot"));
        for (const int field :
             departureFirst ? std::vector<int>{IDC_LOG_FROM, IDC_LOG_TO} : std::vector<int>{IDC_LOG_TO, IDC_LOG_FROM})
            ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, field), "EGTK"));
        ASSERT_TRUE(Press(sheet, ID_WIZNEXT));
        ASSERT_TRUE(WaitFor([&] { return sheet.GetActiveIndex() == sheet.GetPageIndex(QvPageTimes); }));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageTimes, IDC_LOG_FLIGHTTIME), "0:40"));
        ASSERT_TRUE(Press(sheet, ID_WIZFINISH));
        EXPECT_TRUE(WaitFor([&] { return entry != nullptr; })) << departureFirst << " " << sheet.GetLastFailure().text;
        EXPECT_TRUE(asked.empty()) << departureFirst << ": " << (asked.empty() ? wxString() : asked[0]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetAirfieldFromId(), egtk) << departureFirst;
        EXPECT_EQ(entry->GetAirfieldToId(), egtk) << departureFirst;
        sheet.Hide();
    }
    // A stored flight's arrival typed over, and Return pressed in the field.
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = fra;
    CLog* stored = Store(v);
    CLog* entry = stored;
    CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(Open(sheet));
    ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_TO), "EGTK"));
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !sheet.IsShown(); })) << sheet.GetLastFailure().text;
    EXPECT_EQ(Value(wxString::Format("SELECT AirfieldToId FROM Log WHERE Id=%ld", stored->GetId())),
              wxString::Format("%ld", egtk));
}

// The cost page's information why the aircraft, typed with real keys,
// counts nothing here by its basis shows every one of its lines in both
// languages: the text as wrapped at the box's width, measured, fits the box,
// and the box lies within the page.
TEST_F(DlgLogTest, TheCostPagesInformationShowsWholeInBothLanguages)
{
    if (RanOnOwnDisplay())
        return;
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=0,HobbsInputType=0,IsCostActive=1,HasRatingNight=0,"
              "HasRatingIfr=0");
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=1,CostPerHour=18000,CostPerFlight=0 WHERE Id=%ld", sep));
    doc->GetAircraftData()->Requery();
    for (const int language : {CTranslator::German, CTranslator::English})
    {
        SCOPED_TRACE(language == CTranslator::German ? "German" : "English");
        CTranslator::SetLanguage(language);
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(Open(sheet));
        // The registration typed with real keys, and Tab on to the next field.
        wxWindow* tail = Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER);
        ASSERT_TRUE(TypeOver(tail, "D-EABC"));
        wxUIActionSimulator().Char(WXK_TAB);
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() && wxWindow::FindFocus() != tail; }));
        sheet.SetActivePage(sheet.GetPageIndex(QvPageCost));
        auto* info = static_cast<wxStaticText*>(Control(sheet, QvPageCost, IDC_LOG_COST_INFO));
        ASSERT_TRUE(WaitFor([&] { return info->IsShownOnScreen() && !info->GetLabel().empty(); }));
        Pump();
        CString expected = CTranslator::GetText(IDS_COST_BASIS_NOT_RECORDED);
        expected.Replace("%1", CAircraft::CostInputTypeText(1));
        wxString shown = info->GetLabel();
        shown.Replace("\n", " ");
        EXPECT_EQ(expected, shown);
        wxClientDC dc(info);
        dc.SetFont(info->GetFont());
        const wxSize needed = dc.GetMultiLineTextExtent(info->GetLabel());
        EXPECT_LE(needed.y, info->GetSize().y) << info->GetLabel();
        EXPECT_LE(needed.x, info->GetSize().x) << info->GetLabel();
        const wxRect page = sheet.GetPage(sheet.GetPageIndex(QvPageCost))->GetScreenRect();
        EXPECT_TRUE(page.Contains(info->GetScreenRect())) << "the box leaves the page";
        sheet.Hide();
    }
    CTranslator::SetLanguage(CTranslator::German);
}

// With counter readings, a new entry's start reading is the end reading of
// its aircraft's last entry, and follows a registration typed over with
// real keys: a glider without counter starts at 0 and is stored so.
TEST_F(DlgLogTest, CounterStartFollowsTheAircraft)
{
    if (RanOnOwnDisplay())
        return;
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=0,HobbsInputType=1");
    const long mg = AddAircraft("D-KAAA", AddType("SF 25C", 5));
    LogValues motorGlider = Flight(6, 1);
    motorGlider.aircraftId = mg;
    motorGlider.fromId = motorGlider.toId = fra;
    motorGlider.counter = true;
    motorGlider.hobbsFrom = 100000;
    motorGlider.hobbsTo = 100100;
    CLog* mgEntry = Store(motorGlider);
    LogValues gliderFlight = Flight(6, 2);
    gliderFlight.aircraftId = glider;
    gliderFlight.fromId = gliderFlight.toId = fra;
    CLog* gliderEntry = Store(gliderFlight);
    struct Case
    {
        CLog* templateEntry;
        int startBefore;
        std::vector<std::pair<const char*, int>> typed; // registration, start reading then
    };
    const Case cases[] = {
        {mgEntry, 100100, {{"D-1234", 0}, {"D-KAAA", 100100}, {"D-1234", 0}}},
        {gliderEntry, 0, {{"D-KAAA", 100100}, {"D-1234", 0}}},
    };
    for (const Case& c : cases)
    {
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, c.templateEntry, nullptr);
        ASSERT_TRUE(Open(sheet));
        EXPECT_EQ(sheet.GetTimesPage()->GetCounterFrom(), c.startBefore);
        for (const auto& [tail, start] : c.typed)
        {
            ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), tail));
            // Leaving the field commits the registration.
            ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot"));
            EXPECT_TRUE(WaitFor([&] { return sheet.GetTimesPage()->GetCounterFrom() == start; }))
                << tail << ": " << sheet.GetTimesPage()->GetCounterFrom();
        }
        ASSERT_TRUE(Press(sheet, ID_WIZNEXT));
        ASSERT_TRUE(WaitFor([&] { return sheet.GetActiveIndex() == sheet.GetPageIndex(QvPageTimes); }));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageTimes, IDC_LOG_FLIGHTTIME), "0:40"));
        ASSERT_TRUE(Press(sheet, ID_WIZFINISH));
        EXPECT_TRUE(WaitFor([&] { return entry != nullptr; })) << sheet.GetLastFailure().text;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetAircraftId(), glider);
        EXPECT_EQ(entry->GetHobbsFrom(), 0);
        sheet.Hide();
    }
}

// At the size the editor opens with, the cross-country box stays on its page
// whatever class the registration typed with real keys names: a new entry
// typed as a glider (its launch row appears) and as a motor glider.
TEST_F(DlgLogTest, EveryGeneralControlFitsThePageForGliders)
{
    if (RanOnOwnDisplay())
        return;
    AddAircraft("D-KAAA", AddType("SF 25C", 5));
    for (const char* tail : {"D-1234", "D-KAAA"})
    {
        CLog* entry = nullptr;
        CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(Open(sheet));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), tail));
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot"));
        wxWindow* page = sheet.GetPage(sheet.GetPageIndex(QvPageGeneral));
        wxWindow* launch = page->FindWindow(IDC_LOG_TAKEOFF_TYPE);
        ASSERT_TRUE(WaitFor([&] { return launch->IsShownOnScreen(); })) << tail;
        wxWindow* box = page->FindWindow(IDC_LOG_OVER100KM);
        Pump();
        EXPECT_TRUE(box->IsShownOnScreen()) << tail;
        const wxRect visible(page->GetClientSize());
        EXPECT_TRUE(visible.Contains(box->GetRect()))
            << tail << ": " << box->GetRect().GetBottom() << " > " << visible.GetBottom();
        sheet.Hide();
    }
}

namespace {
// What the screen shows of the window, read back with xwd.
std::vector<unsigned> Shot(wxWindow* window)
{
    const Picture screen = ReadXwd(Capture("xwd -silent -root"));
    const wxRect r = window->GetScreenRect().Intersect(wxRect(0, 0, screen.width, screen.height));
    std::vector<unsigned> pixels;
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            pixels.push_back(screen.At(x, y));
    return pixels;
}
} // namespace

// Finish pressed on the last page with no flight time: while the message
// says so, the header already shows the times page it is shown over, as it
// does when that page is reached by Back.
TEST_F(DlgLogTest, TheHeaderNamesThePageAFailedCheckShows)
{
    if (RanOnOwnDisplay())
        return;
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(Open(sheet));
    ASSERT_TRUE(sheet.IsWizardMode());
    ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_TAILNUMBER), "D-EABC"));
    ASSERT_TRUE(TypeOver(Control(sheet, QvPageGeneral, IDC_LOG_PILOT), "Anna Pilot"));
    wxWindow* header = sheet.GetHeaderWindow();
    ASSERT_NE(header, nullptr);
    const auto go = [&](int id, int to) {
        while (sheet.GetActiveIndex() != to)
        {
            const int from = sheet.GetActiveIndex();
            if (!Press(sheet, id) || !WaitFor([&] { return sheet.GetActiveIndex() != from; }))
                return false;
        }
        Pump();
        return true;
    };
    const int times = sheet.GetPageIndex(QvPageTimes);
    ASSERT_TRUE(go(ID_WIZNEXT, sheet.GetPageCount() - 1));
    const std::vector<unsigned> lastHeader = Shot(header);
    std::vector<unsigned> shownWithMessage;
    KxSetMessageBoxHandler([&](const wxString& text, const wxString&, long, unsigned) {
        asked.push_back(text);
        // A message box's own loop lets the sheet paint before it is read.
        Pump();
        shownWithMessage = Shot(header);
        return IDOK;
    });
    ASSERT_TRUE(Press(sheet, ID_WIZFINISH));
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(sheet.GetActiveIndex(), times);
    EXPECT_EQ(entry, nullptr);
    // The times page reached by Back paints the header it should.
    ASSERT_TRUE(go(ID_WIZNEXT, sheet.GetPageCount() - 1));
    ASSERT_TRUE(go(ID_WIZBACK, times));
    const std::vector<unsigned> timesHeader = Shot(header);
    EXPECT_TRUE(lastHeader != timesHeader);
    EXPECT_TRUE(shownWithMessage == timesHeader) << "the header still shows the page Finish was pressed on";
    sheet.Hide();
}

namespace {
// An information group on the page: the box "Info" (1717) shown, holding
// the information icon (1718) and, right of it, the information text (1719).
void ExpectInfoGroup(wxWindow* page, const char* what)
{
    auto* box = dynamic_cast<wxStaticBox*>(page->FindWindow(1717));
    auto* icon = dynamic_cast<wxStaticBitmap*>(page->FindWindow(1718));
    auto* text = dynamic_cast<wxStaticText*>(page->FindWindow(1719));
    ASSERT_TRUE(box && icon && text) << what;
    EXPECT_EQ(box->GetLabel(), "Info") << what;
    EXPECT_TRUE(box->IsShownOnScreen() && icon->IsShownOnScreen() && text->IsShownOnScreen()) << what;
    EXPECT_TRUE(icon->GetBitmap().IsOk()) << what;
    EXPECT_EQ(icon->GetBitmap().GetSize(), wxSize(32, 32)) << what;
    EXPECT_FALSE(text->GetLabel().empty()) << what;
    const wxRect group = box->GetScreenRect(), picture = icon->GetScreenRect(), line = text->GetScreenRect();
    EXPECT_TRUE(group.Contains(picture) && group.Contains(line)) << what;
    EXPECT_GE(line.x, picture.GetRight()) << what;
}
} // namespace

// The discount reminder of the Cost page and the event's reminder stand in
// information groups with the information icon.
TEST_F(DlgLogTest, InformationLinesStandInGroupsWithTheInformationIcon)
{
    Configure("IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=2,CostPerHour=15000,CostPerFlight=1000,"
                          "DiscountFrom=1200,DiscountCostPerHour=12000 WHERE Id=%ld",
                          sep));
    doc->GetAircraftData()->Requery();
    CLog* templateEntry = Store(Flight());
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, templateEntry, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.Show();
    ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(QvPageCost)));
    Pump();
    ExpectInfoGroup(sheet.GetPage(sheet.GetPageIndex(QvPageCost)), "cost page");
    sheet.Hide();

    CDbEvent* event = nullptr;
    CDlgEvent eventSheet(nullptr, 0, doc.get(), &event);
    ASSERT_TRUE(eventSheet.Prepare());
    eventSheet.Show();
    Pump();
    ExpectInfoGroup(eventSheet.GetEventPage(), "event sheet");
    eventSheet.Hide();
}

// Without approaches the persons row is the Note page's first: it keeps the
// page's margin to the tab strip, as the approaches group does when shown.
TEST_F(DlgLogTest, TheNotePagesFirstRowKeepsItsMarginToTheTabs)
{
    CLog* entry = nullptr;
    CDlgLog sheet(nullptr, 0, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(sheet.Build());
    sheet.Show();
    const int note = sheet.GetPageIndex(QvPageNote);
    ASSERT_TRUE(sheet.SetActivePage(note));
    Pump();
    wxWindow* page = sheet.GetPage(note);
    ASSERT_FALSE(page->FindWindow(2062)->IsShown()); // no IFR flight: no approaches
    wxWindow* label = page->FindWindow(1427);
    wxWindow* field = page->FindWindow(IDC_LOG_PERSONS);
    ASSERT_TRUE(label->IsShownOnScreen());
    EXPECT_GE(std::min(label->GetPosition().y, field->GetPosition().y), 10);
    sheet.Hide();
}

// Night landings typed on page Flight after ticking the night box of a day
// flight between airfields with positions are stored as typed: the checks at
// OK commit the airfields again, which changes nothing the night part is
// computed from, so it is not computed anew over the typed value.
TEST_F(DlgLogTest, NightLandingsTypedAfterTheNightBoxAreStoredAsTyped)
{
    if (RanOnOwnDisplay())
        return;
    Configure("HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=1,LogType=0");
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    v.times = true; // 10:00-11:00 UTC in June: daylight
    v.landings = 2;
    CLog* entry = Store(v);
    {
        CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(Open(sheet));
        sheet.SetActivePage(sheet.GetPageIndex(QvPageFlight));
        auto* night = static_cast<wxCheckBox*>(Control(sheet, QvPageFlight, IDC_LOG_NIGHT));
        ASSERT_TRUE(ClickOn(night));
        ASSERT_TRUE(WaitFor([&] { return night->GetValue(); })) << "the night box was not ticked";
        // Computed for the day: no night time, no night landing.
        EXPECT_EQ(sheet.GetFlightPage()->GetNightTime(), 0);
        EXPECT_EQ(sheet.GetFlightPage()->GetNightLandings(), 0);
        ASSERT_TRUE(TypeOver(Control(sheet, QvPageFlight, IDC_LOG_NIGHT_LANDINGS), "1"));
        wxUIActionSimulator().Char(WXK_TAB);
        ASSERT_TRUE(Press(sheet, KX_ID_OK));
        ASSERT_TRUE(WaitFor([&] { return sheet.GetReturnCode() == IDOK; })) << sheet.GetLastFailure().text;
        EXPECT_EQ(Value("SELECT LandingsNight FROM Log"), "1");
        EXPECT_EQ(Value("SELECT FlightTimeNight FROM Log"), "0");
        sheet.Hide();
    }

    // A time changed afterwards computes the night part again.
    CDlgLog again(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
    ASSERT_TRUE(Open(again));
    again.SetActivePage(again.GetPageIndex(QvPageTimes));
    ASSERT_TRUE(TypeOver(Control(again, QvPageTimes, IDC_LOG_LANDING), "11:10"));
    wxUIActionSimulator().Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([&] { return again.GetFlightPage()->GetNightLandings() == 0; }));
    again.Hide();
}

// The checks of pages Times and Flight on a stored entry that breaks one
// rule each: OK shows that rule's text on its page and stores nothing.
TEST_F(DlgLogTest, TheTimesAndFlightPagesRefuseWhatTheEntryRulesRefuse)
{
    const auto named = [](int text, int name) {
        CString out = CTranslator::GetText(text);
        out.Replace("%1", CTranslator::GetText(name));
        return out;
    };
    struct Case
    {
        const char* what;
        const char* settings;
        std::function<void(LogValues&)> values;
        int page;
        CString text;
        const char* nightLandingsTyped = nullptr; // typed over the stored night landings
    };
    const char* easaBoth = "HasBlockTime=1,HasTakeOffAndLandingTime=1,LogType=0,HobbsInputType=0";
    const char* farTimes = "HasBlockTime=0,HasTakeOffAndLandingTime=1,LogType=1,HobbsInputType=0";
    // Take-off 10:00, landing 11:00 (60 minutes); off-block 09:50, on-block
    // 11:10 (80 minutes); one landing.
    const auto timed = [](LogValues& v) {
        v.times = true;
        v.block = true;
    };
    const Case cases[] = {
        {"flight time above take-off to landing", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.flightTime = 70;
         },
         QvPageTimes, CTranslator::GetText(5573)},
        {"flight time above block time", easaBoth,
         [&](LogValues& v) {
             timed(v);
             v.takeOff = COleDateTime(1899, 12, 30, 9, 0, 0);
             v.flightDuration = 140;
             v.flightTime = 90;
         },
         QvPageTimes, CTranslator::GetText(5574)},
        {"counter end not above its start", "HasBlockTime=0,HasTakeOffAndLandingTime=0,HobbsInputType=1",
         [&](LogValues& v) {
             v.counter = true;
             v.hobbsFrom = 12345;
             v.hobbsTo = 12345;
         },
         QvPageTimes, CTranslator::GetText(5571)},
        {"IFR time above block time (EASA)", easaBoth,
         [&](LogValues& v) {
             timed(v);
             v.ifr = true;
             v.ifrTime = 81;
         },
         QvPageFlight, named(5602, 6110)},
        {"IFR time above flight time (FAR)", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.ifr = true;
             v.ifrTime = 61;
         },
         QvPageFlight, named(5602, 6109)},
        {"actual IFR above IFR", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.ifr = true;
             v.ifrTime = 60;
             v.ifrAct = 70;
         },
         QvPageFlight, CTranslator::GetText(5623)},
        {"simulated IFR above IFR", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.ifr = true;
             v.ifrTime = 60;
             v.ifrSim = 70;
         },
         QvPageFlight, CTranslator::GetText(5624)},
        {"actual and simulated IFR together above IFR", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.ifr = true;
             v.ifrTime = 60;
             v.ifrAct = 40;
             v.ifrSim = 30;
         },
         QvPageFlight, CTranslator::GetText(5625)},
        {"night time above block time (EASA)", easaBoth,
         [&](LogValues& v) {
             timed(v);
             v.night = true;
             v.nightTime = 81;
         },
         QvPageFlight, named(5576, 6110)},
        {"night time above flight time (FAR)", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.night = true;
             v.nightTime = 61;
         },
         QvPageFlight, named(5576, 6109)},
        {"night landings above landings", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.night = true;
             v.nightTime = 30;
             v.nightLandings = 2;
         },
         QvPageFlight, CTranslator::GetText(5575)},
        // Named by their own name, not by the Times page's "Landungen".
        {"night landings beyond what the field takes", farTimes,
         [&](LogValues& v) {
             timed(v);
             v.night = true;
             v.nightTime = 30;
         },
         QvPageFlight, "Nacht-Ldg.: " + wxString::Format(CTranslator::GetText(5506), 0, 9999), "10000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Configure(CString(c.settings) + ",HasRatingIfr=1,HasRatingNight=1");
        LogValues v = Flight();
        v.fromId = fra;
        v.toId = muc;
        v.comment = "stored";
        c.values(v);
        CLog* entry = Store(v);
        CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(sheet.Build());
        sheet.SetActivePage(sheet.GetPageIndex(QvPageNote));
        static_cast<wxTextCtrl*>(Control(sheet, QvPageNote, IDC_LOG_REMARK))->ChangeValue("changed");
        if (c.nightLandingsTyped)
        {
            sheet.SetActivePage(sheet.GetPageIndex(QvPageFlight)); // built when first shown
            auto* nightLandings = static_cast<wxTextCtrl*>(Control(sheet, QvPageFlight, IDC_LOG_NIGHT_LANDINGS));
            ASSERT_NE(nightLandings, nullptr);
            nightLandings->ChangeValue(c.nightLandingsTyped);
        }
        asked.clear();
        sheet.HandleCommand(KX_ID_OK);
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        EXPECT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(c.page));
        EXPECT_EQ(asked.size(), 1u);
        if (!asked.empty())
        {
            EXPECT_EQ(asked[0], c.text);
        }
        EXPECT_EQ(Value(wxString::Format("SELECT Comment FROM Log WHERE Id=%ld", entry->GetId())), "stored");
    }
}

// A value the editor cannot read, or a text too long to store, is refused
// on its page by OK, named as its field's label names it; nothing is stored.
TEST_F(DlgLogTest, AValueThatCannotBeReadIsNamedByItsField)
{
    CTranslator::SetLanguage(CTranslator::English);
    Configure("HasBlockTime=1,HasTakeOffAndLandingTime=1,LogType=0,HobbsInputType=0,IsCostActive=1,"
              "HasRatingIfr=1,HasRatingNight=1");
    const std::string badTime = ": The time is invalid. Please enter a valid time in the format h:min.";
    const std::string badValue = ": The value is invalid. Please enter a valid value.";
    const std::string tooLong = ": Please do not enter more than 255 characters.";
    const wxString longText('x', 256);
    const struct
    {
        int page;
        int id;
        wxString typed;
        std::string text;
    } cases[] = {
        {QvPageGeneral, IDC_LOG_PILOT, longText, "Pilot (PIC)" + tooLong},
        {QvPageGeneral, IDC_LOG_COPILOT, longText, "Copilot (SIC)" + tooLong},
        {QvPageTimes, IDC_LOG_OFFBLOCK, "9:7x", "Off-block" + badTime},
        {QvPageTimes, IDC_LOG_TAKEOFF, "10:7x", "Takeoff time" + badTime},
        {QvPageTimes, IDC_LOG_LANDING, "11:7x", "Landing time" + badTime},
        {QvPageTimes, IDC_LOG_ONBLOCK, "11:8x", "On-block" + badTime},
        {QvPageTimes, IDC_LOG_FLIGHTTIME, "1:7x", "The Flight time is not valid."},
        {QvPageCost, IDC_LOG_COST_PER_HOUR, "12x", "Cost per hour" + badValue},
        {QvPageCost, IDC_LOG_COST_PER_FLIGHT, "12x", "Cost per flight" + badValue},
        {QvPageCost, IDC_LOG_DISCOUNT_FROM, "1:7x", "Discount after" + badValue},
        {QvPageCost, IDC_LOG_DISCOUNT_PRICE, "12x", "Discount price" + badValue},
        {QvPageCost, IDC_LOG_CHARGE_TO, longText, "Charge to" + tooLong},
        {QvPageFlight, IDC_LOG_IFR_TIME, "0:3x", "The IFR flight time is not valid."},
        {QvPageFlight, IDC_LOG_IFR_ACT, "0:1x", "The IMC is not valid."},
        {QvPageFlight, IDC_LOG_IFR_SIM, "0:1x", "The SIM is not valid."},
        {QvPageFlight, IDC_LOG_NIGHT_TIME, "0:2x", "The Night flight time is not valid."},
        {QvPageNote, IDC_LOG_PERSONS, longText, "Passengers" + tooLong},
    };
    int day = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A day of its own: the entries of the rows before do not overlap it.
        LogValues v = Flight(6, ++day);
        v.fromId = fra;
        v.toId = muc;
        v.times = v.block = true;
        v.ifr = v.night = true;
        v.ifrTime = 30;
        v.nightTime = 20;
        v.costInputType = 2; // by flight time
        v.costPersonId = v.pilotId;
        v.perHour = 12000;
        v.comment = "stored";
        CLog* entry = Store(v);
        CDlgLog sheet(nullptr, 2, doc.get(), &entry, nullptr, nullptr);
        ASSERT_TRUE(sheet.Build());
        sheet.SetActivePage(sheet.GetPageIndex(c.page));
        Type(Control(sheet, c.page, c.id), c.typed);
        asked.clear();
        sheet.HandleCommand(KX_ID_OK);
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        EXPECT_EQ(sheet.GetActiveIndex(), sheet.GetPageIndex(c.page));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].ToStdString(wxConvUTF8), c.text);
        EXPECT_EQ(Value(wxString::Format("SELECT Comment FROM Log WHERE Id=%ld", entry->GetId())), "stored");
    }
    CTranslator::SetLanguage(CTranslator::German);
}
