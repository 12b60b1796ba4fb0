// The airfield list and editor in windows (under Xvfb) on a real logbook
// with reference airfield data and the country table: sun cells, the map
// address, reference checks, the actualization's candidates and stores
// (offline), and a new airfield from its code page by page to Finish.
#include "views/TableViewFixture.h"

#include "support/Capture.h"
#include "support/ModalKeys.h"
#include "support/OwnDisplay.h"
#include "ui/UiTestSupport.h"

#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "core/text/Translator.h"
#include "editors/DlgAirfield.h"
#include "model/AppAccess.h"
#include "support/TempDir.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/DlgDate.h"
#include "ui/KxListCtrl.h"
#include "ui/UiIds.h"
#include "views/ViewAirfield.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <future>
#include <cmath>
#include <fstream>
#include <thread>

// Each test sets the logbook that TableViewFixture supplies against a small reference set, and
// drives either the list view, the actualization functions or the CDlgAirfield sheet. The
// reference set and the country table are fixture members handed to the application as plain
// pointers, so they are valid between SetUp and TearDown. The sheets are steered by sending
// command ids to HandleCommand and by reaching controls through their numeric window ids. Results
// are read back from the controls, from members of the pages and, for stored values, straight from
// the database through Value.
class AirfieldTest : public TableViewFixture
{
protected:
    void SetUp() override
    {
        TableViewFixture::SetUp();
        // A line holds the three-letter code directly followed by the four-letter one, so FRAEDDF
        // links FRA to EDDF. LYREN is shorter, with just two letters behind LYR. The stream is a
        // temporary that closes at the end of its statement, so the file is complete before Load
        // reads the folder.
        std::ofstream(referenceDir.File("Iata.dat")) << "FRAEDDF\nHAMEDDH\nLYREN\n";
        // Frankfurt is called Frankfurt Main here but Frankfurt in the logbook, which lets the
        // tests tell whose name was used. The items carry no country.
        std::ofstream(referenceDir.File("Airfields.xml"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<airfields version=\"1.0\">\n"
               "<item name=\"Frankfurt Main\" icao=\"EDDF\" lat=\"50.0333\" lon=\"8.5706\"/>\n"
               "<item name=\"Hamburg\" icao=\"EDDH\" lat=\"53.6304\" lon=\"9.9882\"/>\n"
               "<item name=\"Sao Paulo\" icao=\"SBGR\" lat=\"-23.4356\" lon=\"-46.4731\"/>\n"
               "</airfields>\n";
        ASSERT_TRUE(reference.Load(referenceDir.Path()));
        countrys.Fill(CTranslator::GetLanguage());
        // The application gets the addresses of fixture members, not owned objects; TearDown has
        // to take them back.
        QvApp::SetAirfields(&reference);
        QvApp::SetCountrys(&countrys);
    }
    void TearDown() override
    {
        // Googletest makes a new fixture object for each test, so pointers left set here would
        // refer to destroyed members once this test ends.
        QvApp::SetAirfields(nullptr);
        QvApp::SetCountrys(nullptr);
        TableViewFixture::TearDown();
    }

    TempDir referenceDir;
    CAirfields reference;
    CCountrys countrys;
};

TEST_F(AirfieldTest, SunCellsNearThePoleAndWithoutPosition)
{
    const long north = AddAirfield("Longyearbyen", "ENSB", "LYR", 78.2461, 15.4656);
    // The new row went into the database; the document's data must read the table again before
    // GetById can find it.
    doc->GetAirfieldData()->Requery();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "airfields", wxDefaultPosition, wxSize(900, 500));
    auto* view = new CViewAirfield(frame);
    frame->Show();
    view->InitialUpdate();
    // Columns are looked up by id because their position in the list may differ from it, and rows
    // by airfield id because of sorting. A column that is not in the list gives "?", which is not
    // empty, so it cannot pass for an expected empty cell.
    const auto cell = [&](long id, int column) {
        CAirfieldData* data = doc->GetAirfieldData();
        for (int i = 0; i < view->GetList()->GetColumnCount(); ++i)
            if (view->GetList()->GetColumnId(i) == column)
                return view->GetCellText(data->IndexOf(data->GetById(id)), i);
        return CString("?");
    };
    // Around 21 March day and night are about equally long everywhere, so even at 78 degrees north
    // the sun rises and sets. In June it does not set there and in December it does not rise, so
    // both cells have to be empty.
    const struct
    {
        int month;
        long airfield;
        bool sunTimes;
    } cases[] = {
        {6, north, false}, // midnight sun
        {12, north, false}, // polar night
        {3, north, true},   {6, fra, true}, {6, nowhere, false}, // no position
    };
    for (const auto& c : cases)
    {
        view->SetSunDate(COleDateTime(2024, c.month, 21, 0, 0, 0));
        // Columns 6 and 7 are filled or empty together: a day without sunrise has no sunset to
        // show either.
        EXPECT_EQ(!cell(c.airfield, 6).empty(), c.sunTimes) << c.month << " " << c.airfield;
        EXPECT_EQ(!cell(c.airfield, 7).empty(), c.sunTimes) << c.month << " " << c.airfield;
    }
    EXPECT_EQ(cell(nowhere, 3), "");
    // The date is set again so that the expected time does not depend on which row of the table
    // came last.
    view->SetSunDate(COleDateTime(2024, 6, 21, 0, 0, 0));
    // The time is in UTC: 03:16 is 05:16 in German summer time.
    EXPECT_EQ(cell(fra, 6), "03:16");
    // The map is offered for a row with a position only.
    CAirfieldData* data = doc->GetAirfieldData();
    view->GetList()->SelectItem(data->IndexOf(data->GetById(nowhere)));
    CQvCommandState state;
    // UpdateCommand judges the row selected at the time of the call, so the selection has to be
    // made first.
    view->UpdateCommand(32876, state);
    EXPECT_FALSE(state.enabled);
    view->GetList()->SelectItem(data->IndexOf(data->GetById(fra)));
    wxString opened;
    // QvOpenUrl returns a replaceable function by reference. The replacement records the address
    // instead of starting a browser, and returns true as a successful opening would.
    QvOpenUrl() = [&opened](const wxString& url) {
        opened = url;
        return true;
    };
    view->RunCommand(32876);
    // Both coordinates are written with six decimals, latitude first: 50.0333 becomes 50.033300.
    EXPECT_EQ(opened, "https://maps.google.com/maps?ll=50.033300,8.570600&spn=0.02,0.02");
    // The lambda set above refers to the local variable opened, which ends with this test, so it
    // has to be replaced by one that captures nothing.
    QvOpenUrl() = [](const wxString&) { return false; };
    // The view is a child of the frame and goes with it, so it is not deleted separately.
    frame->Destroy();
}

TEST_F(AirfieldTest, TheMapAddressKeepsItsPointUnderAGermanLocale)
{
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale is changed.
    const std::string saved = before ? before : "C";
    // Systems name the German locale differently, so the name without encoding is tried when the
    // first is unknown.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "de_DE");
    // German number formatting would give -33,500000, and the comma already separates latitude
    // from longitude in the address. The negative latitude also shows that the sign is kept.
    EXPECT_EQ(QvMapUrl(-33.5, 151.25), "https://maps.google.com/maps?ll=-33.500000,151.250000&spn=0.02,0.02");
    // The numeric locale belongs to the whole process, so the following tests would otherwise run
    // with it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(AirfieldTest, ReferenceChecksWithTheAircraftLogOnAndOff)
{
    // The two references are kept apart: this aircraft log row starts at muc, while the flight
    // below starts and lands at fra. Each airfield thus stands for one kind of reference.
    Exec(wxString::Format("INSERT INTO AircraftLog(IsChanged,Flags,AircraftId,TakeOffTime,FlightTime,Landings,"
                          "CrewCount,PaxCount,AirfieldFromId) VALUES(1,0,%ld,#01/02/2024#,60,1,1,0,%ld)",
                          sep, muc));
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = fra;
    Store(v);
    doc->GetAirfieldData()->Requery();
    // With the module switched off, the aircraft log row still has to protect muc from deletion. A
    // new view is made for each setting, after Configure has applied it.
    for (const char* modules : {"ActiveModules=1", "ActiveModules=0"})
    {
        Configure(modules);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "airfields");
        auto* view = new CViewAirfield(frame);
        view->InitialUpdate();
        CAirfieldData* data = doc->GetAirfieldData();
        // CanDeleteEntry takes a row index, not an airfield id, hence the way through GetById and
        // IndexOf.
        EXPECT_FALSE(view->CanDeleteEntry(data->IndexOf(data->GetById(fra)))) << modules;
        EXPECT_FALSE(view->CanDeleteEntry(data->IndexOf(data->GetById(muc)))) << modules;
        EXPECT_TRUE(view->CanDeleteEntry(data->IndexOf(data->GetById(nowhere)))) << modules;
        frame->Destroy();
    }
}

TEST_F(AirfieldTest, ActualizationCandidatesAndWhatIsStored)
{
    // EDDH: named by its code, no position, no note; EDDF: placed, with a
    // note; ZZZZ: unknown everywhere.
    const long eddh = AddAirfield("EDDH", "EDDH", "", 0, 0);
    const long zzzz = AddAirfield("Nirgendwo", "ZZZZ", "", 0, 0);
    // With a position and a note, EDDF has nothing left to fill in, so it becomes a candidate just
    // when existing values may be replaced.
    Exec(wxString::Format("UPDATE Airfield SET Comment='Tower' WHERE Id=%ld", fra));
    doc->GetAirfieldData()->Requery();
    // The counts build on each other: two airfields lack a position, going online adds EDDM for
    // its empty note, and replacing both kinds of value adds EDDF. The airfield nowhere has no
    // position either but is in no count, since candidates need a four-letter code.
    const struct
    {
        bool replaceCoordinates, replaceNotes, online;
        size_t candidates;
    } cases[] = {
        {false, false, false, 2}, // EDDH, ZZZZ (no position)
        {false, false, true, 3}, // and EDDM (empty note)
        {true, true, true, 4}, // every 4-letter code
        {true, false, true, 3}, // empty notes only
    };
    for (const auto& c : cases)
    {
        // A new job for each row, so that candidates of the row before cannot add to the count.
        QvActualizeJob job;
        job.replaceCoordinates = c.replaceCoordinates;
        job.replaceNotes = c.replaceNotes;
        job.online = c.online;
        QvSelectActualizeCandidates(doc.get(), job);
        EXPECT_EQ(job.airfields.size(), c.candidates) << c.replaceCoordinates << c.replaceNotes << c.online;
    }
    // The actualization runs in three steps that share this job: selecting fills job.airfields
    // from the document, looking up works on the job alone, and storing writes the results back to
    // the document. The order is fixed, since each step uses what the one before left in the job.
    QvActualizeJob job;
    job.replaceCoordinates = true;
    job.replaceNotes = true;
    // The job only points to the reference data and the country table; both have to outlive the
    // look-up.
    job.reference = &reference;
    job.countrys = &countrys;
    QvSelectActualizeCandidates(doc.get(), job);
    int polls = 0;
    // The first callback is asked whether to go on. It agrees 99 times and then refuses, so a
    // look-up that kept polling would end as cancelled instead of hanging the test. The second
    // callback receives the progress, which is ignored here.
    QvLookUpCandidates(
        job, [&polls] { return ++polls < 100; }, [](const CString&, int) {});
    QvStoreActualized(doc.get(), job);
    // The four are EDDF, EDDM, EDDH and ZZZZ. EDDM and ZZZZ are not in the reference file, which
    // leaves two found.
    EXPECT_EQ(job.total, 4);
    EXPECT_EQ(job.found, 2); // EDDF and EDDH from the reference data
    EXPECT_EQ(job.changed, 1); // EDDF holds the reference values already; its name is not its code
    // The stored name was EDDH, the same as the code, so it counts as a placeholder and gives way
    // to Hamburg. HAM comes from the line HAMEDDH in Iata.dat.
    EXPECT_EQ(
        Value(wxString::Format("SELECT Name || ',' || IataCode || ',' || Latitude FROM Airfield WHERE Id=%ld", eddh)),
        "Hamburg,HAM,53.6304");
    // A name that differs from the code is kept even though the job may replace coordinates and
    // notes; otherwise this would read Frankfurt Main.
    EXPECT_EQ(Value(wxString::Format("SELECT Name || ',' || IataCode FROM Airfield WHERE Id=%ld", fra)),
              "Frankfurt,FRA");
    // An airfield that was not found keeps its missing position. IFNULL makes the check hold
    // whether that is stored as 0 or as NULL.
    EXPECT_EQ(Value(wxString::Format("SELECT IFNULL(Latitude,0) FROM Airfield WHERE Id=%ld", zzzz)), "0");
    // The first number counts changed airfields, not found ones: 1 of 4, although 2 were found.
    EXPECT_EQ(QvActualizeMessage(job), CTranslator::GetLanguage() == CTranslator::German
                                           ? wxString::FromUTF8("Es wurden 1 von 4 Flugplätzen aktualisiert.")
                                           : wxString("1 out of 4 airfields have been updated."));
    // Cancelled before the first airfield: nothing found, nothing said.
    QvActualizeJob cancelled;
    cancelled.reference = &reference;
    QvSelectActualizeCandidates(doc.get(), cancelled);
    // Refusing at the first poll sets cancelled before any airfield is looked up. Storing such a
    // job must be harmless, and its message is empty.
    QvLookUpCandidates(
        cancelled, [] { return false; }, [](const CString&, int) {});
    QvStoreActualized(doc.get(), cancelled);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.found, 0);
    EXPECT_EQ(QvActualizeMessage(cancelled), "");
}

TEST_F(AirfieldTest, NewAirfieldFromAReferenceCodeToFinishAndTheRememberedChoices)
{
    // The sheet reports its result through this pointer: null beforehand, and set to the new
    // airfield once Finish has stored it.
    CAirfield* airfield = nullptr;
    {
        // The preset is a code in small letters. The sheet recognises it as one, shows it
        // upper-cased on the first page and looks it up at once.
        CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, "eddh");
        ASSERT_TRUE(sheet.BuildSheet());
        EXPECT_FALSE(sheet.GetActiveBox()->IsShown());
        auto* internet = static_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(1834));
        // Without the internet option the wizard answers from the reference data alone, which
        // keeps the test independent of a network.
        internet->SetValue(false);
        EXPECT_EQ(static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634))->GetValue(), "EDDH");
        EXPECT_TRUE(sheet.GetSelectPage()->InfoText().StartsWith("Hamburg\n"));
        sheet.HandleCommand(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(sheet.GetActiveBox()->IsShown());
        CKxPropertyPage* general = sheet.GetPage(1);
        EXPECT_EQ(static_cast<wxTextCtrl*>(general->FindWindow(1234))->GetValue(), "Hamburg");
        EXPECT_EQ(static_cast<wxTextCtrl*>(general->FindWindow(1241))->GetValue(), "HAM");
        // The selection index is used directly as an index into the country table, so the choice
        // has to list the countries in the table's order.
        EXPECT_EQ(countrys.GetAt(static_cast<wxChoice*>(general->FindWindow(1481))->GetSelection()).GetCode(), "DE");
        // The southern hemisphere with a typed latitude.
        static_cast<wxChoice*>(general->FindWindow(1238))->SetSelection(1);
        sheet.HandleCommand(ID_WIZFINISH);
        // If Finish is refused, the last message shown is printed as the reason.
        ASSERT_EQ(sheet.GetReturnCode(), IDOK) << (asked.empty() ? wxString() : asked.back());
    }
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(Value(wxString::Format("SELECT Name || ',' || IcaoCode || ',' || IataCode || ',' || Country || ',' || "
                                     "Latitude FROM Airfield WHERE Id=%ld",
                                     airfield->GetId())),
              "Hamburg,EDDH,HAM,DE,-53.6304");
    // The hemisphere is remembered as its index, the country as its code.
    EXPECT_EQ(ints["Dialogs\\Airfield/LatOrientation"], 1);
    EXPECT_EQ(strings["Dialogs\\Airfield/Country"], "DE");

    // The next airfield without code starts from the remembered choices.
    CAirfield* next = nullptr;
    // This preset is no code, so the code field stays empty and the text becomes the name on the
    // next page.
    CDlgAirfield sheet(nullptr, 0, doc.get(), &next, "Wiese am See");
    ASSERT_TRUE(sheet.BuildSheet());
    EXPECT_EQ(static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634))->GetValue(), "");
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetGeneralPage()->name, "Wiese am See");
    EXPECT_EQ(sheet.GetGeneralPage()->latHemisphere, 1);
    EXPECT_EQ(countrys.GetAt(sheet.GetGeneralPage()->country).GetCode(), "DE");
}

TEST_F(AirfieldTest, NewAirfieldOfAnImportedFlightTakesItsCodeAndPosition)
{
    // Latitude and longitude are signed here, while the page keeps a number and a hemisphere
    // index; the checks below translate between the two.
    struct Case
    {
        const char* preset;
        CGpsAirfield imported;
        const char* code; // on Select
        const char* name; // on General
        double latitude, longitude;
    };
    // Without a reference airfield the imported position is taken (its code
    // does not become the name); with one the reference position wins.
    const Case cases[] = {
        {"Wiese", CGpsAirfield("EDXY", -47.5, 9.25), "EDXY", "Wiese", -47.5, 9.25},
        {"", CGpsAirfield("EDDH", 53.0, 10.0), "EDDH", "Hamburg", 53.6304, 9.9882},
    };
    // In the first case the preset Wiese stays the name although the imported code is EDXY. In the
    // second, the imported 53.0 and 10.0 give way to Hamburg's 53.6304 and 9.9882.
    for (const Case& c : cases)
    {
        CAirfield* airfield = nullptr;
        CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, c.preset, &c.imported);
        ASSERT_TRUE(sheet.BuildSheet());
        static_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(1834))->SetValue(false);
        EXPECT_EQ(static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634))->GetValue(), c.code);
        sheet.HandleCommand(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        const CDlgAirfieldPageGeneral& g = *sheet.GetGeneralPage();
        EXPECT_EQ(g.name, c.name);
        EXPECT_TRUE(g.hasCoordinates);
        // Magnitude and direction are checked apart: -47.5 has to arrive as 47.5 in size with
        // latHemisphere 1, whatever sign the page's own value has.
        EXPECT_NEAR(std::abs(g.latitude.GetValue()), std::abs(c.latitude), 1e-6) << c.preset;
        EXPECT_NEAR(std::abs(g.longitude.GetValue()), std::abs(c.longitude), 1e-6) << c.preset;
        EXPECT_EQ(g.latHemisphere, c.latitude < 0 ? 1 : 0) << c.preset;
        EXPECT_EQ(g.lonHemisphere, c.longitude < 0 ? 1 : 0) << c.preset;
    }
}

TEST_F(AirfieldTest, CodeAndGeneralChecks)
{
    // ED is too short to be a code. EDDF and FRA are refused because Frankfurt is already in the
    // logbook under both. XYZ belongs to no airfield there, and an empty code is allowed because
    // an airfield may have none.
    const struct
    {
        const char* code;
        bool refused;
    } codes[] = {{"ED", true}, {"EDDF", true}, {"FRA", true}, {"XYZ", false}, {"", false}};
    for (const auto& c : codes)
    {
        CAirfield* airfield = nullptr;
        CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, CString());
        ASSERT_TRUE(sheet.BuildSheet());
        static_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(1834))->SetValue(false);
        static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634))->SetValue(c.code);
        asked.clear();
        sheet.HandleCommand(ID_WIZNEXT);
        // A refused code keeps the wizard on its first page, so the page index tells the outcome.
        EXPECT_EQ(sheet.GetActiveIndex() == 0, c.refused) << c.code;
    }
    // A changed airfield keeps its own values; both coordinates 0 are refused.
    CAirfield* airfield = doc->GetAirfieldData()->GetById(muc);
    // Mode 1 edits the airfield that the pointer already names. This sheet has no code page, so
    // the general page is page 0 here and not page 1 as in the wizard.
    CDlgAirfield sheet(nullptr, 1, doc.get(), &airfield, CString());
    ASSERT_TRUE(sheet.BuildSheet());
    EXPECT_NE(sheet.GetActualizeButton(), nullptr);
    static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1684))->SetValue("");
    static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1685))->SetValue("");
    sheet.GetGeneralPage()->latitude.SetValue(0);
    sheet.GetGeneralPage()->longitude.SetValue(0);
    asked.clear();
    sheet.HandleCommand(KX_ID_OK);
    // The assertion stops the test before back() is called on an empty list.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), CTranslator::GetText(5555));
    // One zero is a real position, here a point on the equator at 10 degrees east; just the pair 0
    // and 0 counts as missing.
    sheet.GetGeneralPage()->longitude.SetValue(10);
    sheet.HandleCommand(KX_ID_OK);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
}

// Real keys into the code fields of the new-airfield wizard: the letters come
// out upper-cased in the typed order, and the code finds its airfield.
TEST_F(AirfieldTest, TypedCodesKeepTheirOrder)
{
    if (RanOnOwnDisplay())
        return;
    CAirfield* airfield = nullptr;
    CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, CString());
    ASSERT_TRUE(sheet.BuildSheet());
    sheet.Show();
    static_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(1834))->SetValue(false);
    // The field must hold the focus before keys are sent, since simulated keys go to the focused
    // window. Selecting everything makes the typed text replace the old code.
    const auto type = [](wxTextCtrl* field, const char* keys, const wxString& expected) {
        field->SetFocus();
        EXPECT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 30000));
        field->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(keys);
        // The wait goes by length, not by content, so letters in the wrong order show up at once
        // in the comparison below instead of as a timeout.
        PumpUntil([&] { return field->GetValue().length() == expected.length(); }, 30000);
        ::Pump(50);
        EXPECT_EQ(expected, field->GetValue()) << keys;
    };
    auto* code = static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634));
    type(code, "eddh", "EDDH");
    EXPECT_EQ("EDDH", sheet.GetSelectPage()->code);
    EXPECT_TRUE(sheet.GetSelectPage()->InfoText().StartsWith("Hamburg\n")) << sheet.GetSelectPage()->InfoText();
    type(code, "ham", "HAM");
    // The field holds the three-letter code, yet the page resolves it to the four-letter one
    // through the reference data: HAM gives EDDH.
    EXPECT_EQ("EDDH", sheet.GetSelectPage()->GetIcaoCode());

    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    CKxPropertyPage* general = sheet.GetPage(1);
    EXPECT_EQ("Hamburg", static_cast<wxTextCtrl*>(general->FindWindow(1234))->GetValue());
    // Frankfurt is in the logbook already; typing its code still finds it.
    auto* icao = static_cast<wxTextCtrl*>(general->FindWindow(1233));
    // Unlike the code page, which refuses a code already in the logbook on Next, this field just
    // looks it up. The name changes to the reference's Frankfurt Main, not the logbook's
    // Frankfurt.
    type(icao, "eddf", "EDDF");
    EXPECT_EQ("Frankfurt Main", static_cast<wxTextCtrl*>(general->FindWindow(1234))->GetValue());
    EXPECT_EQ(countrys.GetAt(static_cast<wxChoice*>(general->FindWindow(1481))->GetSelection()).GetCode(), "DE");
    type(static_cast<wxTextCtrl*>(general->FindWindow(1241)), "fra", "FRA");
    sheet.Hide();
}

// A coordinate typed into the editor and confirmed with OK is refused when
// it is no number or lies beyond the pole or the date line: a message, the
// focus on the field, nothing stored.
TEST_F(AirfieldTest, CoordinateThatIsNoNumberOrOutOfRangeIsRefused)
{
    if (RanOnOwnDisplay())
        return;
    // Both coordinates are joined into one text, so a single comparison at the end shows that
    // neither was changed.
    const CString position =
        "SELECT Latitude || '/' || Longitude FROM Airfield WHERE Id=" + wxString::Format("%ld", muc);
    const CString before = Value(position);
    // 95 lies beyond the pole at 90 degrees and 181 beyond the date line at 180. N 10 would be a
    // fine latitude but is typed into the longitude field, where N is no direction. The escapes
    // are the UTF-8 bytes of the umlauts, hence FromUTF8 in the check.
    const struct
    {
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {1684, "abc", "Die geographische Breite ist ung\xC3\xBCltig"},
        {1684, "N 95", "Die geographische Breite ist ung\xC3\xBCltig"},
        {1685, "E 181", "Die geographische L\xC3\xA4nge ist ung\xC3\xBCltig"},
        {1685, "N 10", "Die geographische L\xC3\xA4nge ist ung\xC3\xBCltig"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        CAirfield* airfield = doc->GetAirfieldData()->GetById(muc);
        // Each input gets its own sheet, because a refused OK leaves the sheet open with the bad
        // text in it.
        CDlgAirfield sheet(nullptr, 1, doc.get(), &airfield, CString());
        ASSERT_TRUE(sheet.BuildSheet());
        sheet.Show();
        auto* field = static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(c.field));
        ASSERT_NE(field, nullptr);
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 30000));
        field->SelectAll();
        asked.clear();
        wxUIActionSimulator sim;
        sim.Text(c.typed);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == c.typed; }, 30000)) << field->GetValue();
        // OK while the typed text is still in the field (not yet read on leaving it).
        sheet.HandleCommand(KX_ID_OK);
        ASSERT_FALSE(asked.empty());
        EXPECT_TRUE(asked.back().StartsWith(wxString::FromUTF8(c.message))) << asked.back();
        EXPECT_NE(sheet.GetReturnCode(), IDOK);
        EXPECT_EQ(wxWindow::FindFocus(), field);
        sheet.Hide();
    }
    EXPECT_EQ(Value(position), before);
}

// A code pasted with the real Ctrl+V into the new-airfield wizard shows
// upper-cased, as a typed one does, on the code page and in the ICAO field.
TEST_F(AirfieldTest, PastedCodesShowUpperCased)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    CAirfield* airfield = nullptr;
    CDlgAirfield sheet(nullptr, 0, doc.get(), &airfield, CString());
    ASSERT_TRUE(sheet.BuildSheet());
    // The key helper finds the window by this title, so it has to match the one passed to
    // PressKeysWhenActive.
    sheet.SetTitle("new airfield");
    sheet.Show();
    sheet.Raise();
    static_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(1834))->SetValue(false);
    // An ASSERT in here leaves just this lambda, not the test. The dialog code sees an ordinary
    // paste: the text lies on the clipboard and a real key combination fetches it.
    const auto paste = [&](wxTextCtrl* field, const char* text, const wxString& expected) {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 10000));
        field->SelectAll();
        std::future<std::string> keys = PressKeysWhenActive("new airfield", "ctrl+v");
        // The keys are sent in the background while this thread keeps handling events. Waiting on
        // the future directly would block the very window that has to receive them.
        ASSERT_TRUE(
            PumpUntil([&] { return keys.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 90000));
        ASSERT_FALSE(keys.get().empty()) << "the wizard never became the active window";
        // The wait ignores case, so a paste that stayed in small letters ends it quickly and is
        // then reported by the exact comparison below.
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().Upper() == expected; }, 10000)) << field->GetValue();
        ::Pump(50);
        EXPECT_EQ(field->GetValue(), expected) << text;
    };
    auto* code = static_cast<wxTextCtrl*>(sheet.GetPage(0)->FindWindow(1634));
    paste(code, "eddh", "EDDH");
    EXPECT_EQ(sheet.GetSelectPage()->code, "EDDH");
    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    CKxPropertyPage* general = sheet.GetPage(1);
    paste(static_cast<wxTextCtrl*>(general->FindWindow(1233)), "eddf", "EDDF");
    EXPECT_EQ(static_cast<wxTextCtrl*>(general->FindWindow(1234))->GetValue(), "Frankfurt Main");
    sheet.Hide();
}

// The airfield list's date dialog: a date typed with real keys and a real
// Enter in the date field press OK; the dialog ends with OK and that date.
TEST_F(AirfieldTest, EnterInTheDateDialogsFieldPressesOk)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    const KxLocaleProvider previous = KxGetLocaleProvider();
    // 1031 is the Windows locale id for German, which fixes the date order to day, month, year
    // with periods whatever the machine uses.
    KxSetLocaleProvider([] { return KxLocaleForId(1031); });
    CDlgDate dialog(nullptr, COleDateTime(2026, 12, 13, 0, 0, 0));
    // The keys replace the whole text with 05.01.2027. Day, month and year all differ from the
    // starting date, and reading the month first would give 1 May, so a mix-up cannot pass.
    const int result = ShowModalPressing(dialog, "date dialog", "ctrl+a 0 5 period 0 1 period 2 0 2 7 Return");
    // Restored before the checks, so that a failing one cannot leave the German provider behind
    // for later tests.
    KxSetLocaleProvider(previous);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetDate(), COleDateTime(2027, 1, 5, 0, 0, 0));
}
