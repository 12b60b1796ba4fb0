// The import wizard under Xvfb, once per mode, driven through its buttons.
#include "ExchangeFixture.h"

#include "../core/LocaleScope.h"

#include "core/KxConfig.h"
#include "core/KxInternet.h"
#include "core/KxSecretStore.h"
#include "core/Translator.h"
#include "exchange/DlgImport.h"
#include "support/Capture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ModalKeys.h"
#include "support/OwnDisplay.h"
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
#include <future>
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
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_EQ(1, wizard.GetActiveIndex());
    wizard.HandleCommand(ID_WIZFINISH);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; }));
    ASSERT_EQ(1u, boxes.texts.size());
    const wxString& message = boxes.texts.front();
    const wxString entry = L"Vantelbo: 02.04.2024 Frankfurt \u2013 Muenchen";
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

// Three flights of one day, the second with a take-off time that is none:
// the wizard names the refused flight in German by its date and route, as
// the flight log lists it, so that it is found among the three.
TEST_F(DlgImportFixture, FileModeNamesARefusedFlightOfThreeThatDayByItsRoute)
{
    CTranslator::SetLanguage(CTranslator::German);
    const LocaleScope dates(kGerman);
    const auto item = [](int id, const char* takeOff, const char* from, const char* to) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"2024-04-02\" takeoff=\"" + takeOff +
               "\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna Pilot</pic><from name=\"" +
               from + "\"/><to name=\"" + to + "\"/><flighttime>30</flighttime><landings>1</landings></item>";
    };
    const std::string file = dir.File("ThreeThatDay.xml");
    WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                   "uuid=\"u-4\" mod=\"2024-05-01T08:00:00Z\"><log>" +
                       item(1, "08:00", "Frankfurt", "Muenchen") + item(2, "25:00", "Muenchen", "Hamburg") +
                       item(3, "10:00", "Hamburg", "Frankfurt") + "</log></quillaven>");
    const long before = Count("SELECT COUNT(*) FROM Log");
    CDlgImport wizard(nullptr, 0);
    ASSERT_TRUE(wizard.Create());
    wizard.SetActivePage(0);
    wizard.FilePage->PathEdit->SetValue(wxString::FromUTF8(file));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_EQ(1, wizard.GetActiveIndex());
    wizard.HandleCommand(ID_WIZFINISH);
    ASSERT_TRUE(PumpUntil([&] { return !wizard.Busy && wizard.GetActiveIndex() == 3; }));
    ASSERT_EQ(1u, boxes.texts.size());
    const wxString entry = L"Vantelbo: 02.04.2024 Muenchen \u2013 Hamburg";
    EXPECT_EQ(L"Der Eintrag \u201e" + entry +
                  L"\u201c wurde nicht \u00fcbernommen: Startzeit: \u201e25:00\u201c ist keine Uhrzeit (hh:mm von "
                  L"00:00 bis 23:59). Der Import wird abgebrochen.",
              boxes.texts.front());
    wxString status = wizard.StatusPage->Info->GetLabel();
    status.Replace("\n", " ");
    EXPECT_EQ(L"Der Import wurde beim Eintrag \u201e" + entry +
                  L"\u201c abgebrochen. Die Eintr\u00e4ge davor wurden gespeichert (Zahlen unten).",
              status);
    EXPECT_EQ(before + 1, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_FALSE(doc->IsBusy());
}

// Pictures of the import wizard, every page of both modes, in German and
// English.
TEST_F(DlgImportFixture, Shots)
{
    if (!ShotsWanted())
        GTEST_SKIP() << "QV_SHOT_DIR not set";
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
