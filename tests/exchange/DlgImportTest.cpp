// The import wizard under Xvfb, once per mode, driven through its buttons.
#include "ExchangeFixture.h"

#include "../core/LocaleScope.h"

#include "core/config/KxConfig.h"
#include "core/internet/KxInternet.h"
#include "core/secrets/KxSecretStore.h"
#include "core/text/Translator.h"
#include "exchange/DlgImport.h"
#include "exchange/ExchangeIds.h"
#include "mainwindow/JourneySupport.h"
#include "model/Aircraft.h"
#include "model/AircraftLog.h"
#include "support/Capture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalKeys.h"
#include "support/OwnDisplay.h"
#include "ui/KxMessageBox.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"
#include "ui/Shots.h"
#include "ui/UiTestSupport.h"
#include "views/ViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

namespace {
class MemoryStore : public IKxSecretStore
{
public:
    bool IsAvailable() override { return true; }
    bool Store(const wxString& name, const wxString& secret) override
    {
        secrets[name] = secret;
        return true;
    }
    bool Lookup(const wxString& name, wxString& secret) override
    {
        if (!secrets.count(name))
            return false;
        secret = secrets[name];
        return true;
    }
    bool Remove(const wxString& name) override
    {
        secrets.erase(name);
        return true;
    }
    std::map<wxString, wxString> secrets;
};

// Counts what the wizard asks of the main window.
class RecordingMainWindow : public IQvMainWindow
{
public:
    bool IsYearListed(int) override { return false; }
    void RefreshYearList() override { ++yearLists; }
    void RunModalFrame(wxFrame*) override {}
    void ShowHelp(const wxString&, const wxString&) override {}
    IQvView* GetView(int) override { return nullptr; }
    int yearLists = 0;
};
} // namespace

class DlgImportFixture : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        KxEnsureImageHandlers();
        KxSetResourceFolder(QV_SOURCE_DIR "/res");
        config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        QvRegisterExchange(&config, &store);
        QvSetMainWindow(&mainWindow);
    }
    void TearDown() override
    {
        QvSetMainWindow(nullptr);
        QvSetExchangeServices(nullptr, nullptr);
        KxSetResourceFolder(wxString());
        ExchangeFixture::TearDown();
    }

    CKxConfig config;
    MemoryStore store;
    RecordingMainWindow mainWindow;

    // The wizard on the file with Next pressed: true when it has read the
    // file and shows what it would import.
    static bool NextOnFile(CDlgImport& wizard, const std::string& file)
    {
        if (!wizard.Create())
            return false;
        wizard.SetActivePage(0);
        wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
        return wizard.HandleCommand(ID_WIZNEXT) && wizard.GetActiveIndex() == 1;
    }

    // Finish pressed: true when the import has run to the status page.
    static bool FinishToTheEnd(CDlgImport& wizard)
    {
        wizard.HandleCommand(ID_WIZFINISH);
        return PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; });
    }
};

TEST_F(DlgImportFixture, FileModeCountsSelectsImportsAndShowsTheCounts)
{
    Configure("IsCostActive=0");
    const std::string file = dir.File("Export.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 2.1\" "
                   "uuid=\"u-1\" mod=\"2024-05-01T08:00:00Z\"><persons><item name=\"Neu A\"/><item name=\"Neu B\"/>"
                   "</persons><notes><item id=\"1\">Hello</item></notes><costs><item id=\"1\" type=\"1\" "
                   "date=\"2024-01-01\"/></costs></quillaven>");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    EXPECT_TRUE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_EQ(1, wizard.GetActiveIndex());
    EXPECT_EQ("Other 2.1", wizard.SelectPage->CreatorEdit->GetValue());
    EXPECT_EQ("Persons (2)", wizard.SelectPage->Boxes[KindPerson]->GetLabel());
    EXPECT_TRUE(wizard.SelectPage->Boxes[KindNote]->GetValue());
    // Costs are switched off: never offered; a kind without items is off.
    EXPECT_FALSE(wizard.SelectPage->Boxes[KindCost]->IsShown());
    EXPECT_FALSE(wizard.SelectPage->Boxes[KindLog]->IsEnabled());
    // Unticking notes keeps them out.
    wizard.SelectPage->Boxes[KindNote]->SetValue(false);
    wizard.SelectPage->OnKindClicked();
    EXPECT_TRUE(wizard.GetButton(ID_WIZFINISH)->IsEnabled());
    std::vector<DbChange> persons;
    CDbSubscription listening =
        doc->GetChanges().Subscribe({DbTable::Person}, [&](const DbChange& c) { persons.push_back(c); });
    wizard.HandleCommand(ID_WIZFINISH);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; }));
    // The lists and the year list hear of the import once, when it ended.
    EXPECT_EQ(persons, (std::vector<DbChange>{{DbTable::Person, -1, DbChangeKind::Rewritten}}));
    EXPECT_EQ("2", wizard.StatusPage->NewEdits[KindPerson]->GetValue());
    EXPECT_EQ("0", wizard.StatusPage->NewEdits[KindNote]->GetValue());
    EXPECT_EQ("Close", wizard.GetButton(KX_ID_CANCEL)->GetLabel());
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Person WHERE Name IN ('Neu A','Neu B')"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Comment"));
    EXPECT_EQ(0, mainWindow.yearLists); // the year list follows the notices itself
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_TRUE(wizard.CanCancel());
}

TEST_F(DlgImportFixture, TrackingModeLogsInImportsAndKeepsThePasswordInTheSecretStore)
{
    LoopbackHttpServer server;
    server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    server.Route("/quillaven.php?u=anna&p=*2470C0C06DEE42FD1618BB99005ADCA2EC9D1E19&last_modified=0",
                 HttpResponse::Text(200, "OK",
                                    "<sledilnik version=\"1.0\"><transfer error=\"0\" format=\"xml\">" +
                                        server.Url("/data.xml") + "</transfer></sledilnik>"));
    server.Route("/data.xml",
                 HttpResponse::Text(200, "OK",
                                    "<quillaven version=\"2.0\" creator=\"GPS Sledilnik\" uuid=\"s\" "
                                    "mod=\"2024-05-02T12:00:00Z\"><log><item date=\"2024-05-01\" takeoff=\"10:00\" "
                                    "landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna "
                                    "Pilot</pic><from name=\"Frankfurt\"/><to name=\"Muenchen\"/>"
                                    "<flighttime>60</flighttime></item></log></quillaven>"));
    config.SetString("GPS Tracking System", "Domain",
                     wxString::FromUTF8("http://127.0.0.1:" + std::to_string(server.Port())));
    // The test's server stands in for the internet and the service.
    CKxInternetConnection connection(nullptr, "Quillaven", wxString::FromUTF8(server.Url("/check")), false);
    QvSetExchangeServices(&config, &store, &connection);
    CDlgImport wizard(nullptr, 1);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    ASSERT_NE(nullptr, wizard.SaveCredentialsButton);
    EXPECT_FALSE(wizard.GetButton(ID_WIZFINISH)->IsEnabled());
    wizard.LoginPage->UserEdit->SetValue("anna");
    wizard.LoginPage->PasswordEdit->SetValue("password");
    EXPECT_TRUE(wizard.GetButton(ID_WIZFINISH)->IsEnabled());
    // Without the aircraft log there is no choice of data.
    EXPECT_FALSE(wizard.LoginPage->ModeAircraftLog->IsShown());
    wizard.HandleCommand(ID_WIZFINISH);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy; }, 20000));
    EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? std::string()
                                                             : std::string(boxes.texts.back().utf8_str()));
    EXPECT_EQ(2, wizard.GetActiveIndex());
    EXPECT_EQ("1", wizard.StatusPage->NewEdits[KindLog]->GetValue());
    doc->GetSettings()->Load(Connection());
    EXPECT_EQ(1714651200, doc->GetSettings()->GetLastSync().GetAsUnixSeconds());
    EXPECT_EQ("anna", config.GetString("GPS Tracking System", "User", ""));
    EXPECT_EQ("", config.GetString("GPS Tracking System", "Password", ""));
    EXPECT_EQ(wxString("password"), store.secrets[wxString("GPS Tracking System")]);
}

TEST_F(DlgImportFixture, CancelKeepsWhatWasStoredAndSaysSo)
{
    std::string items;
    for (int i = 0; i < 4000; ++i)
        items += "<item name=\"Cancel " + std::to_string(i) + "\"/>";
    const std::string file = dir.File("Big.xml");
    WriteAll(file, "<quillaven version=\"2.0\" creator=\"x\" uuid=\"u-2\" mod=\"2024-05-01T08:00:00Z\"><persons>" +
                       items + "</persons></quillaven>");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    wizard.HandleCommand(ID_WIZFINISH);
    // The views read nothing while the worker writes.
    EXPECT_TRUE(doc->IsBusy());
    ASSERT_TRUE(PumpUntil([&] { return wizard.StatusPage->Options.Counts[KindPerson].New > 10; }));
    EXPECT_FALSE(wizard.CanCancel()); // asks the task to stop
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy; }));
    const long stored = Count("SELECT COUNT(*) FROM Person WHERE Name LIKE 'Cancel%'");
    EXPECT_GT(stored, 10);
    EXPECT_LT(stored, 4000);
    ASSERT_EQ(3, wizard.GetActiveIndex());
    EXPECT_EQ(CTranslator::GetText(5026), wizard.StatusPage->Info->GetLabel());
    EXPECT_EQ(wxString::Format("%ld", stored), wizard.StatusPage->NewEdits[KindPerson]->GetValue());
    EXPECT_EQ(stored, doc->GetPersonData()->GetCount() - 4);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(doc->IsBusy());
}

// A file with a sound flight, one whose landings are "5-" and one more,
// imported through the wizard in German: the sound flight is stored, the
// faulty one refused with its reason in German, named as the flight log
// lists it and alone; the status page says where the import stopped and
// counts what was stored before, never that the import succeeded.
TEST_F(DlgImportFixture, FileModeRefusesAFaultyFlightWithItsReasonInTheProgramsLanguage)
{
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    const auto item = [](int id, const char* date, const char* landings) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"" + date +
               "\" takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna "
               "Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
               "<flighttime>60</flighttime><landings>" +
               std::string(landings) + "</landings></item>";
    };
    const std::string file = dir.File("Faulty.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                   "uuid=\"u-3\" mod=\"2024-05-01T08:00:00Z\"><log>" +
                       item(1, "2024-04-01", "1") + item(2, "2024-04-02", "5-") + item(3, "2024-04-03", "1") +
                       "</log></quillaven>");
    const long before = Count("SELECT COUNT(*) FROM Log");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(NextOnFile(wizard, file));
    ASSERT_TRUE(FinishToTheEnd(wizard));
    ASSERT_EQ(1u, boxes.texts.size());
    const wxString& message = boxes.texts.front();
    const wxString entry = L"Vantelbo: 02.04.2024 10:00 D-EABC Frankfurt \u2013 Muenchen";
    EXPECT_EQ(L"Der Eintrag \u201e" + entry +
                  L"\u201c wurde nicht \u00fcbernommen: Landungen: 5- ist negativ; hier sind nur Werte ab 0 erlaubt. "
                  L"Der Import wird abgebrochen.",
              message);
    // The status page, as the window shows it.
    wxString status = wizard.StatusPage->Info->GetLabel();
    status.Replace("\n", " ");
    EXPECT_EQ(L"Der Import wurde beim Eintrag \u201e" + entry +
                  L"\u201c abgebrochen. Die Eintr\u00e4ge davor wurden gespeichert (Zahlen unten).",
              status);
    EXPECT_EQ("Vantelbo (1)", wizard.StatusPage->Labels[KindLog]->GetLabel());
    EXPECT_EQ("1", wizard.StatusPage->NewEdits[KindLog]->GetValue());
    EXPECT_EQ(before + 1, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime=#2024-04-01 10:00:00# AND FlightTime=60"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime>=#2024-04-02 00:00:00#"));
    EXPECT_FALSE(doc->IsBusy());
}

// The pilot's own export, whose aircraft keep an aircraft log, into a new
// logbook with the aircraft log switched on, through the wizard's pages in
// German: the Select page offers the aircraft log. The file does not say which aircraft keep a log,
// so the new aircraft keep none and their entries stay out: the Status page
// says how many, of which aircraft, and what brings them, never that the
// import succeeded. With the log of one aircraft switched on, the same file
// imported again brings its entries; with the other's, the rest; nothing is
// stored twice. The rows are read from the logbook files with Python's
// sqlite3.
TEST_F(DlgImportFixture, AnOwnExportsAircraftLogLeftOutIsNamedAndComesWithTheImportAfterTheLogIsSwitchedOn)
{
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    Configure("ActiveModules=1");
    Exec("UPDATE Aircraft SET HasLog=1");
    doc->GetAircraftData()->Requery();
    for (int day = 1; day <= 3; ++day)
    {
        LogValues flight = Flight(6, day);
        flight.fromId = fra;
        flight.toId = muc;
        Store(flight);
    }
    const auto addAircraftLog = [&](long aircraft, int day, const wchar_t* comment) {
        auto entry = std::make_unique<CAircraftLog>();
        entry->SetValues(false, true, false, -1, COleDateTime(2024, 6, day, 0, 0, 0), aircraft, anna, fra, muc,
                         COleDateTime(2024, 6, day, 9, 0, 0), 40 + day, 1, 1, 0, comment);
        ASSERT_TRUE(doc->GetAircraftLogData()->Add(entry.get()));
        entry.release();
    };
    addAircraftLog(sep, 1, L"Oil checked");
    addAircraftLog(sep, 2, L"");
    addAircraftLog(sep, 3, L"Tyre 'left'");
    addAircraftLog(glider, 4, L"");
    addAircraftLog(glider, 5, L"Winch launch");
    const std::string file = dir.File("Own_Export.xml");
    ExportTo(doc.get(), file);
    const std::string sourceFile(path.utf8_str());

    auto target = NewLogbook("New-Logbook.mdb");
    ASSERT_TRUE(CKxDbCommand::ExecuteDirect(target->GetConnection(), "UPDATE Settings SET ActiveModules=1"));
    target->GetSettings()->Load(target->GetConnection());
    const std::string targetFile = dir.File("New-Logbook.mdb");
    // The aircraft-log rows of a logbook file, as Python's sqlite3 reads them.
    const auto aircraftLog = [](const std::string& logbook) {
        return Capture("/usr/bin/python3 -c \"import sys, sqlite3\n"
                       "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                       "for row in db.execute('SELECT a.TailNumber, l.TakeOffTime, l.FlightTime, l.Landings, "
                       "l.Comment FROM AircraftLog l JOIN Aircraft a ON a.Id = l.AircraftId ORDER BY 1 COLLATE BINARY, "
                       "2 COLLATE BINARY'): "
                       "print(row)\" '" +
                       logbook + "' 2>&1");
    };
    const auto count = [](const std::string& logbook, const std::string& table) {
        return journey::Trim(Capture("/usr/bin/python3 -c \"import sys, sqlite3\n"
                                     "print(sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)"
                                     ".execute('SELECT COUNT(*) FROM " +
                                     table + "').fetchone()[0])\" '" + logbook + "' 2>&1"));
    };
    const std::string expected = aircraftLog(sourceFile);
    ASSERT_EQ(5, std::count(expected.begin(), expected.end(), '\n')) << expected;

    struct Seen
    {
        bool offered = false, ticked = false;
        wxString status;
    };
    // One import through the wizard's pages; what the Select and Status
    // pages showed.
    const auto import = [&](const char* what) {
        Seen seen;
        CDlgImport wizard(nullptr, 0);
        EXPECT_TRUE(wizard.Create());
        wizard.SetActivePage(0);
        wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
        EXPECT_TRUE(wizard.HandleCommand(ID_WIZNEXT)) << what;
        seen.offered = wizard.SelectPage->Boxes[KindAircraftLog]->IsShown();
        seen.ticked = wizard.SelectPage->Boxes[KindAircraftLog]->GetValue();
        wizard.HandleCommand(ID_WIZFINISH);
        EXPECT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; })) << what;
        seen.status = wizard.StatusPage->Info->GetLabel();
        seen.status.Replace("\n", " ");
        EXPECT_TRUE(boxes.texts.empty()) << what << ": " << boxes.texts.front();
        return seen;
    };
    const auto leftOut = [](const char* count, const char* aircraft) {
        wxString text = CTranslator::GetText(IDS_XCH_AIRCRAFT_LOG_LEFT_OUT);
        text.Replace("%1", count);
        text.Replace("%2", aircraft);
        return text;
    };
    const auto switchOnLog = [&](const char* tailNumber) {
        CAircraftData* all = target->GetAircraftData();
        auto* a = static_cast<CAircraft*>(all->GetById(all->FindIdByTailNumber(tailNumber)));
        ASSERT_NE(a, nullptr) << tailNumber;
        a->SetValues(a->GetTailNumber(), a->GetIsActive(), a->GetTypeId(), a->GetCostInputType(), a->GetCostPerHour(),
                     a->GetCostPerFlight(), a->GetDiscountFrom(), a->GetDiscountCostPerHour(), a->GetDiscountGroup(),
                     true, a->GetFlightTimeInputType(), a->GetImei(), false, COleDateTime::Null(),
                     a->GetOffsetFlightNumber(), a->GetOffsetFlightTime(), a->GetOffsetLandings(), a->GetComment());
        ASSERT_TRUE(all->Update(a)) << tailNumber;
    };

    const Seen first = import("first import");
    EXPECT_TRUE(first.offered) << "the Select page does not offer the aircraft log";
    EXPECT_TRUE(first.ticked) << "the Select page does not tick the aircraft log";
    EXPECT_EQ(leftOut("5", "D-1234: 2, D-EABC: 3"), first.status);
    EXPECT_EQ(wxString::npos, first.status.find(CTranslator::GetText(5025)));
    EXPECT_EQ("", aircraftLog(targetFile));
    EXPECT_EQ("3", count(targetFile, "Log"));

    switchOnLog("D-EABC");
    const Seen second = import("second import");
    EXPECT_EQ(leftOut("2", "D-1234: 2"), second.status);
    std::string eabc;
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);)
        if (line.find("'D-EABC'") != std::string::npos)
            eabc += line + "\n";
    EXPECT_EQ(eabc, aircraftLog(targetFile));

    switchOnLog("D-1234");
    const Seen third = import("third import");
    EXPECT_EQ(CTranslator::GetText(5025), third.status);
    EXPECT_EQ(expected, aircraftLog(targetFile));
    EXPECT_EQ("3", count(targetFile, "Log"));
}

// With the aircraft log switched off, the file's aircraft-log entries are
// not offered, and the Status page names them with the switch that brings
// them.
TEST_F(DlgImportFixture, AircraftLogEntriesOfAFileAreNamedWhileTheAircraftLogIsSwitchedOff)
{
    const auto entry = [](int id, const char* tail) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"2024-05-0" + std::to_string(id) +
               "\" takeoff=\"10:00\"><aircraft>" + tail +
               "</aircraft><type>C172</type><pic>Anna Pilot</pic><from name=\"Frankfurt\"/><to "
               "name=\"Frankfurt\"/><flighttime>30</flighttime><landings>1</landings></item>";
    };
    const std::string file = dir.File("Log.xml");
    WriteAll(file, "<quillaven version=\"2.0\" creator=\"x\" uuid=\"u-9\" mod=\"2024-05-01T08:00:00Z\"><persons><item "
                   "name=\"Neu C\"/></persons><aircraftlog>" +
                       entry(1, "D-EABC") + entry(2, "D-KXYZ") + entry(3, "D-EABC") + "</aircraftlog></quillaven>");
    Configure("ActiveModules=0");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    EXPECT_FALSE(wizard.SelectPage->Boxes[KindAircraftLog]->IsShown());
    wizard.HandleCommand(ID_WIZFINISH);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; }));
    wxString text = CTranslator::GetText(IDS_XCH_AIRCRAFT_LOG_SWITCHED_OFF);
    text.Replace("%1", "3");
    text.Replace("%2", "D-EABC: 2, D-KXYZ: 1");
    wxString status = wizard.StatusPage->Info->GetLabel();
    status.Replace("\n", " ");
    EXPECT_EQ(text, status);
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM AircraftLog"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-KXYZ'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Person WHERE Name='Neu C'"));
}

// With costs switched off the file's cost entries and the cost settings of
// its flights and aircraft are left out: the status page says how many and
// what brings them, in German and in English, as it does for an aircraft log
// left behind, and no longer that the import succeeded. A flight and an
// aircraft the logbook holds keep their own cost settings.
TEST_F(DlgImportFixture, CostsLeftOutWhileCostsAreSwitchedOffAreCountedAndExplained)
{
    Configure("IsCostActive=0");
    LogValues flown = Flight(6, 1);
    flown.times = true;
    flown.takeOff = COleDateTime(2024, 6, 1, 10, 0, 0);
    flown.fromId = fra;
    flown.toId = muc;
    flown.costInputType = 2;
    flown.perHour = 12300;
    Store(flown);
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=1,CostPerHour=4500 WHERE Id=%ld", sep));
    const auto flight = [](const char* day, const char* costs) {
        return std::string("<item id=\"") + day + "\" date=\"2024-06-" + day +
               "\" takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna "
               "Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
               "<flighttime>60</flighttime><landings>1</landings>" +
               costs + "</item>";
    };
    const std::string file = dir.File("Costs.xml");
    WriteAll(file, "<quillaven version=\"2.0\" creator=\"x\" uuid=\"u-costs\" mod=\"2024-07-01T08:00:00Z\"><aircrafts>"
                   "<item name=\"D-EABC\"><type>C172</type><cost type=\"2\" hourly=\"9900\"/></item>"
                   "<item name=\"D-KNEW\"><type>C172</type><discount hourly=\"100\"/></item>"
                   "<item name=\"D-KTRI\"><type>C172</type><cost type=\"2\" hourly=\"5000\"/></item></aircrafts><log>" +
                       flight("01", "<cost type=\"1\" name=\"Anna Pilot\" hourly=\"15000\"/>") +
                       flight("02", "<discount hourly=\"9000\" from=\"60\"/>") + flight("03", "") +
                       "</log><costs><item id=\"7\" type=\"1\" date=\"2024-06-01\"><value>500</value></item>"
                       "<item id=\"8\" type=\"2\" date=\"2024-06-02\"><value>700</value></item></costs></quillaven>");
    const struct
    {
        int language;
        const char* text;
    } languages[] = {
        {CTranslator::German,
         "Nicht importiert: 2 Kosteneintr\u00e4ge der Datei und die "
         "Kostenangaben von 2 Fl\u00fcgen und 3 Flugzeugen, da die Kosten in den Einstellungen ausgeschaltet sind. "
         "Schalten Sie die Kosten in den Einstellungen ein und importieren Sie dieselbe Datei noch einmal: Dann werden "
         "sie \u00fcbernommen, und nichts wird doppelt gespeichert."},
        {CTranslator::English,
         "Not imported: 2 cost entries of the file and the cost settings of 2 flights and 3 aircraft, because costs "
         "are "
         "switched off in the settings. Switch on costs in the settings and import the same file again: they are then "
         "brought in, and nothing is stored twice."},
    };
    for (const auto& l : languages)
    {
        CTranslator::SetLanguage(l.language);
        CDlgImport wizard(nullptr, 0);
        ASSERT_TRUE(NextOnFile(wizard, file));
        ASSERT_TRUE(FinishToTheEnd(wizard));
        wxString status = wizard.StatusPage->Info->GetLabel();
        status.Replace("\n", " ");
        EXPECT_EQ(wxString::FromUTF8(l.text), status);
    }
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Cost WHERE CostType<>4"));
    EXPECT_EQ(3, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log WHERE CostInputType=2 AND CostPerHour=12300"));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Aircraft WHERE Id=%ld AND CostInputType=1 AND "
                                        "CostPerHour=4500",
                                        sep)));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-KNEW' AND DiscountCostPerHour IS NOT NULL "
                       "AND DiscountCostPerHour<>0"));
}

// Three local flights of one day from one airfield, two of them in one
// aircraft: the import refuses the second by its date, take-off time, tail
// number and route, as the flight log lists it, so that it is found among
// the three; a take-off time that is none is named as the file gives it.
TEST_F(DlgImportFixture, FileModeNamesARefusedFlightOfThreeThatDayByTimeTailAndRoute)
{
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    const auto item = [](int id, const char* date, const char* takeOff, const char* tail, const char* landings) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"" + date + "\" takeoff=\"" + takeOff +
               "\" landing=\"11:00\"><aircraft>" + tail +
               "</aircraft><type>C172</type><pic>Anna Pilot</pic><from name=\"Egelsbach\"/><to "
               "name=\"Egelsbach\"/><flighttime>30</flighttime><landings>" +
               landings + "</landings></item>";
    };
    const struct
    {
        const char* date;
        const char* takeOff;
        const char* landings;
        const wchar_t* reason;
        const wchar_t* entry;
    } cases[] = {
        {"2024-04-02", "09:30", "5-", L"Landungen: 5- ist negativ; hier sind nur Werte ab 0 erlaubt.",
         L"Vantelbo: 02.04.2024 09:30 D-EABC Egelsbach \u2013 Egelsbach"},
        {"2024-04-03", "25:00", "1", L"Startzeit: \u201e25:00\u201c ist keine Uhrzeit (hh:mm von 00:00 bis 23:59).",
         L"Vantelbo: 03.04.2024 25:00 D-EABC Egelsbach \u2013 Egelsbach"},
    };
    for (const auto& c : cases)
    {
        boxes.texts.clear();
        const std::string file = dir.File(std::string("ThreeThatDay") + c.landings + ".xml");
        WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                       "uuid=\"u-4" +
                           std::string(c.landings) + "\" mod=\"2024-05-01T08:00:00Z\"><log>" +
                           item(1, c.date, "08:00", "D-EABC", "1") + item(2, c.date, c.takeOff, "D-EABC", c.landings) +
                           item(3, c.date, "09:30", "D-KXYZ", "1") + "</log></quillaven>");
        const long before = Count("SELECT COUNT(*) FROM Log");
        CDlgImport wizard(nullptr, 0);
        ASSERT_TRUE(NextOnFile(wizard, file));
        ASSERT_TRUE(FinishToTheEnd(wizard));
        ASSERT_EQ(1u, boxes.texts.size());
        const wxString entry = c.entry;
        EXPECT_EQ(L"Der Eintrag \u201e" + entry + L"\u201c wurde nicht \u00fcbernommen: " + c.reason +
                      L" Der Import wird abgebrochen.",
                  boxes.texts.front());
        wxString status = wizard.StatusPage->Info->GetLabel();
        status.Replace("\n", " ");
        EXPECT_EQ(L"Der Import wurde beim Eintrag \u201e" + entry +
                      L"\u201c abgebrochen. Die Eintr\u00e4ge davor wurden gespeichert (Zahlen unten).",
                  status);
        EXPECT_EQ(before + 1, Count("SELECT COUNT(*) FROM Log"));
        EXPECT_FALSE(doc->IsBusy());
    }
}

// The wizard's check of the chosen file refuses a local flight of three that
// day by its date, take-off time, tail number and route, as the import names
// it, and the line of the faulty text; the box that says so stays well
// inside the screen, its long reason broken into lines (the window manager's
// geometry of the real box).
TEST_F(DlgImportFixture, TheFileCheckNamesARefusedFlightByTimeTailAndRouteInABoxInsideTheScreen)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    const auto item = [](int id, const char* takeOff, const char* note) {
        return "\n<item id=\"" + std::to_string(id) + "\" date=\"2024-04-02\" takeoff=\"" + takeOff +
               "\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna Pilot</pic>"
               "<from name=\"Egelsbach\"/><to name=\"Egelsbach\"/><flighttime>30</flighttime><landings>1</landings>"
               "<note>" +
               note + "</note></item>";
    };
    const std::string file = dir.File("CheckedThreeThatDay.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                   "uuid=\"u-5\" mod=\"2024-05-01T08:00:00Z\"><log>" +
                       item(1, "08:00", "Platzrunden") + item(2, "09:30", "Tom & Jerry flogen mit") +
                       item(3, "10:15", "Heimflug") + "</log></quillaven>");
    std::vector<wxString> texts;
    KxSetMessageBoxHandler([&texts](const wxString& text, const wxString& caption, long style, unsigned) {
        texts.push_back(text);
        return KxShowMessageDialog(nullptr, text, caption, style);
    });
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    std::future<std::string> closed = PressKeysWhenActive("Vantelbo", "Return");
    wizard.HandleCommand(ID_WIZNEXT);
    const std::string geometry = closed.get();
    KxSetMessageBoxHandler({});
    EXPECT_EQ(0, wizard.GetActiveIndex());
    ASSERT_EQ(1u, texts.size());
    EXPECT_TRUE(texts[0].StartsWith(L"Die XML-Datei ist fehlerhaft.\n\nVantelbo: 02.04.2024 09:30 D-EABC Egelsbach "
                                    L"\u2013 Egelsbach\nZeile 3, Bemerkung: \u201e& Jerry flog\u201c ist kein"))
        << texts[0];
    int width = 0, height = 0;
    GeometrySize(geometry, width, height);
    EXPECT_GT(width, 0) << geometry;
    EXPECT_LE(width, 1280 * 2 / 3) << geometry;
}

// The import wizard, every page of both modes, in German and English: every
// text broken into lines shows whole (pictures when QV_SHOT_DIR is set).
TEST_F(DlgImportFixture, EveryPageShowsItsWrappedTextsWholeInBothLanguages)
{
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        const wxString tag = language == CTranslator::German ? "de" : "en";
        for (int mode : {0, 1})
        {
            CDlgImport wizard(nullptr, mode);
            ASSERT_TRUE(wizard.Create());
            ShootPages(wizard, wxString::Format("import-%d-%s", mode, tag));
        }
    }
    CTranslator::SetLanguage(CTranslator::German);
}

// The tracking wizard's save-credentials box stands at the sheet's bottom
// left, as far from the left edge as Cancel's right edge is from the right
// edge, its top a pixel below Cancel's; also after the sheet was resized.
TEST_F(DlgImportFixture, TheSaveCredentialsBoxMirrorsCancelAtTheBottomLeft)
{
    CDlgImport wizard(nullptr, 1);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.Show();
    wxCheckBox* box = wizard.SaveCredentialsButton;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return box->IsShownOnScreen(); }, 10000));
    const auto expectPlace = [&](const char* what) {
        const wxRect cancel = wizard.GetButton(KX_ID_CANCEL)->GetRect();
        const wxRect place = box->GetRect();
        EXPECT_EQ(place.x, wizard.GetClientSize().x - (cancel.x + cancel.width)) << what;
        EXPECT_EQ(place.y, cancel.y + 1) << what;
        EXPECT_LT(place.GetRight(), wizard.GetButton(ID_WIZFINISH)->GetRect().x) << what;
        EXPECT_LT(place.GetRight(), cancel.x) << what;
    };
    // The sheet may still take its final size after it is shown: the box
    // follows each layout.
    const auto placed = [&] {
        const wxRect cancel = wizard.GetButton(KX_ID_CANCEL)->GetRect();
        return box->GetPosition() == wxPoint(wizard.GetClientSize().x - (cancel.x + cancel.width), cancel.y + 1);
    };
    EXPECT_TRUE(PumpUntil(placed, 10000));
    expectPlace("opened");
    const int widthBefore = wizard.GetClientSize().x;
    wizard.SetSize(wizard.GetSize() + wxSize(160, 60));
    EXPECT_TRUE(PumpUntil([&] { return wizard.GetClientSize().x != widthBefore && placed(); }, 10000));
    expectPlace("resized");
}

// A real Enter in the "Change domain" dialog's field presses OK: the dialog
// ends with OK and the host is stored.
TEST_F(DlgImportFixture, EnterInTheDomainFieldPressesOk)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    CDlgDomain dialog(nullptr);
    dialog.Edit->ChangeValue("tracking.example.org");
    const int result = ShowModalPressing(dialog, "change domain", "Return");
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(config.GetString("GPS Tracking System", "Domain", ""), "tracking.example.org");
}

// A page opens with the keys on the first field the pilot fills in: not on
// the link that shows the tracking service's address (here none), not on
// the read-only name of the program that wrote the file.
TEST_F(DlgImportFixture, PagesOpenWithTheKeysOnTheFirstFieldThePilotFillsIn)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    const auto name = [](wxWindow* w) {
        return w ? wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " " + std::to_string(w->GetId())
                 : std::string("none");
    };
    {
        CDlgImport wizard(nullptr, 1);
        ASSERT_TRUE(wizard.Create());
        wizard.Show();
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == wizard.LoginPage->UserEdit; }, 20000))
            << "login page: " << name(wxWindow::FindFocus());
        wizard.Hide();
    }
    const std::string file = dir.File("Export.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 2.1\" "
                   "uuid=\"u-1\" mod=\"2024-05-01T08:00:00Z\"><persons><item name=\"Neu A\"/></persons>"
                   "</quillaven>");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.Show();
    ASSERT_TRUE(PumpUntil([&] { return wizard.IsActive(); }, 20000));
    ASSERT_TRUE(NextOnFile(wizard, file));
    wxWindow* first = nullptr;
    for (wxCheckBox* box : wizard.SelectPage->Boxes)
        if (!first && box && box->IsShown() && box->IsEnabled())
            first = box;
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == first; }, 20000))
        << "data page: " << name(wxWindow::FindFocus());
    wizard.Hide();
}
