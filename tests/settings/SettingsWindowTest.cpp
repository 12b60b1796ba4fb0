// The sheets and wizards as windows under the test display: the settings
// sheet in each of its modes, the welcome wizard's language switch, a
// filter sheet as wizard and as tabs, and the airfield completion while
// typing. Buttons are pressed through the sheet's command handling, Help
// by a real click.
#include "model/AircraftLogFilter.h"
#include "model/LogFilter.h"
#include "settings/DlgAircraftLogFilter.h"
#include "settings/DlgFilterSave.h"
#include "settings/DlgLogFilter.h"
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageBackup.h"
#include "settings/DlgSettingsPageLog.h"
#include "settings/DlgWelcome.h"
#include "settings/DlgWelcomePageOpen.h"
#include "settings/DlgWelcomeUSB.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "core/text/Translator.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "support/HelpPages.h"
#include "support/OwnDisplay.h"
#include "ui/Shots.h"
#include "ui/UiIds.h"
#include "ui/UiTestSupport.h"
#include "SettingsFixture.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <future>

namespace {
void SetEdit(wxWindow* page, int id, const wxString& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(page->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->ChangeValue(text);
}

void Choose(wxWindow* page, int id, int index)
{
    auto* choice = dynamic_cast<wxChoice*>(page->FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow* page, int id, bool checked)
{
    wxWindow* w = page->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    wxEventType type = wxEVT_CHECKBOX;
    if (auto* check = dynamic_cast<wxCheckBox*>(w))
        check->SetValue(checked);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(w))
    {
        radio->SetValue(checked);
        type = wxEVT_RADIOBUTTON;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(w);
    event.SetInt(checked ? 1 : 0);
    w->GetEventHandler()->ProcessEvent(event);
}

class SettingsWindowTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        KxSetBrowseHandler([](int, const CString&, CString&) { return false; });
    }
    void TearDown() override
    {
        KxSetBrowseHandler(nullptr);
        SettingsFixture::TearDown();
    }
};

TEST_F(SettingsWindowTest, NewLogbookAssistant)
{
    CDlgSettings sheet(nullptr, doc.get(), 0);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    EXPECT_TRUE(sheet.IsWizardMode());
    EXPECT_EQ(sheet.GetTitle(), "New logbook");
    EXPECT_EQ(sheet.GetButton(ID_WIZNEXT)->GetLabel(), "&Next");
    CKxPropertyPage* database = sheet.GetPage(0);
    SetEdit(database, IDC_SET_DB_FILENAME, "First");
    SetEdit(database, IDC_SET_DB_FOLDER, wxString::FromUTF8(dir.Path()));
    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir.File("First.mdb"))));
    EXPECT_FALSE(sheet.GetButton(ID_WIZBACK)->IsEnabled()); // no way back to the created file
    SetEdit(sheet.GetPage(1), IDC_SET_NAME, "Amelia");
    sheet.HandleCommand(ID_WIZNEXT);
    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK) << (boxes.texts.empty() ? wxString() : boxes.texts.back());
    EXPECT_EQ(Value("SELECT Name FROM Settings"), "Amelia");
    EXPECT_EQ(Value("SELECT Event FROM Event"), "Medical");
    EXPECT_TRUE(doc->GetConnection()->IsOpen()); // the main window shows the new logbook
}

TEST_F(SettingsWindowTest, LogbookWithoutSettingsRow)
{
    OpenLogbook(false);
    CDlgSettings sheet(nullptr, doc.get(), 1);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    EXPECT_EQ(sheet.GetPageCount(), 8);
    EXPECT_FALSE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    SetEdit(sheet.GetPage(0), IDC_SET_NAME, "Bessie");
    // A commercial licence on a new row ticks night and IFR.
    Choose(sheet.GetPage(0), IDC_SET_LICENCE_TYPE, 2);
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(sheet.GetPage(0)->FindWindow(IDC_SET_RATING_IFR))->GetValue());
    sheet.HandleCommand(ID_WIZNEXT);
    sheet.HandleCommand(ID_WIZNEXT);
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    EXPECT_EQ(Value("SELECT Name FROM Settings"), "Bessie");
    EXPECT_EQ(Value("SELECT LicenceType FROM Settings"), "1");
}

// Finish with the owner's name left empty: the Owner page comes back with
// its own header and the message; Finish stays available.
TEST_F(SettingsWindowTest, FinishWithoutOwnerNameShowsTheOwnerPage)
{
    OpenLogbook(false);
    CDlgSettings sheet(nullptr, doc.get(), 1);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    sheet.HandleCommand(ID_WIZNEXT);
    sheet.HandleCommand(ID_WIZNEXT);
    ASSERT_EQ(sheet.GetActiveIndex(), 2);
    ASSERT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    boxes.texts.clear();
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_NE(sheet.GetReturnCode(), IDOK);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(sheet.GetPage(0)->IsShown());
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    EXPECT_TRUE(sheet.GetButton(ID_WIZNEXT)->IsEnabled());
    // The name typed now, Finish stores.
    SetEdit(sheet.GetPage(0), IDC_SET_NAME, "Bessie");
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK) << (boxes.texts.empty() ? wxString() : boxes.texts.back());
}

TEST_F(SettingsWindowTest, OrdinarySettingsAsTabs)
{
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    EXPECT_FALSE(sheet.IsWizardMode());
    EXPECT_NE(dynamic_cast<wxNotebook*>(sheet.GetBook()), nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 7);
    // The time differences show only with both time kinds.
    CKxPropertyPage* log = sheet.GetPage(1);
    Click(log, IDC_SET_TAKEOFF_LANDING, true);
    Click(log, IDC_SET_BLOCK, true);
    EXPECT_TRUE(log->FindWindow(IDC_SET_OFFSET_START)->IsShown());
    Click(log, IDC_SET_BLOCK, false);
    EXPECT_FALSE(log->FindWindow(IDC_SET_OFFSET_START)->IsShown());
    // An empty name keeps the sheet open on the Owner page.
    SetEdit(sheet.GetPage(0), IDC_SET_NAME, "  ");
    sheet.SetActivePage(4);
    sheet.HandleCommand(KX_ID_OK);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "Please enter Owner.");
    SetEdit(sheet.GetPage(0), IDC_SET_NAME, "Jean");
    sheet.HandleCommand(KX_ID_OK);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    EXPECT_EQ(Value("SELECT Name FROM Settings"), "Jean");
    EXPECT_EQ(Value("SELECT HasBlockTime FROM Settings"), "0");
}

// Help clicked by the real pointer opens the help page at the section of
// the page shown, which the help page has in both languages.
TEST_F(SettingsWindowTest, HelpClickedOpensThePagesSection)
{
    if (RanOnOwnDisplay())
        return;
    OpenLogbook();
    CDlgSettings sheet(nullptr, doc.get(), 2);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    CString helpFile, helpAnchor;
    QvSettingsHost().showHelp = [&](const CString& file, const CString& anchor) {
        helpFile = file;
        helpAnchor = anchor;
    };
    wxWindow* help = sheet.GetButton(KX_ID_HELP);
    ASSERT_TRUE(PumpUntil([&] { return help->IsShownOnScreen(); })) << "no Help button shows";
    wxUIActionSimulator pointer;
    for (int page = 0; page < sheet.GetPageCount(); ++page)
    {
        SCOPED_TRACE(testing::Message() << "page " << page);
        sheet.SetActivePage(page);
        Pump();
        helpFile.clear();
        helpAnchor.clear();
        pointer.MouseMove(help->GetScreenRect().GetPosition() + help->GetSize() / 2);
        ASSERT_TRUE(PumpUntil([&] { return help->GetScreenRect().Contains(wxGetMousePosition()); }));
        pointer.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return !helpFile.empty(); }, 30000)) << "the click opened no help";
        EXPECT_EQ(helpFile, "FirstStepsSettingsAssi.htm");
        if (page == 1)
        {
            EXPECT_EQ(helpAnchor, "quillaven");
        }
        for (const char* language : {"de", "en"})
            EXPECT_TRUE(HelpPageHasSection(language, std::string(helpFile.utf8_str()), std::string(helpAnchor.utf8_str())))
                << language << " #" << helpAnchor;
    }
}

// The German captions are long: every tab of the sheet is still shown side
// by side (no scroll arrows hide one), and a real click on it opens its page.
TEST_F(SettingsWindowTest, EveryTabIsShownAndClickedInGerman)
{
    if (RanOnOwnDisplay("SettingsWindowTest.EveryTabIsShownAndClickedInGerman"))
        return;
    OpenLogbook();
    CTranslator::SetLanguage(CTranslator::German);
    CDlgSettings sheet(nullptr, doc.get(), 2);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    sheet.Raise();
    Pump(200);
    auto* book = dynamic_cast<wxNotebook*>(sheet.GetBook());
    ASSERT_NE(book, nullptr);
    wxUIActionSimulator sim;
    for (int page = book->GetPageCount() - 1; page >= 0; --page)
    {
        // The tab's place, found along the strip.
        wxPoint at(-1, -1);
        for (int y = 4; y < 40 && at.x < 0; y += 4)
            for (int x = 2; x < book->GetSize().x && at.x < 0; x += 3)
                if (book->HitTest(wxPoint(x, y)) == page)
                    at = wxPoint(x + 6, y);
        ASSERT_GE(at.x, 0) << "tab " << page << " (" << book->GetPageText(page) << ") is not shown";
        sim.MouseMove(book->ClientToScreen(at));
        Pump(30);
        sim.MouseClick();
        EXPECT_TRUE(PumpUntil([&] { return book->GetSelection() == page; }, 30000))
            << "tab " << page << " (" << book->GetPageText(page) << ")";
    }
    sheet.Hide();
}

TEST_F(SettingsWindowTest, OffsetGroupsFollowTheRatings)
{
    OpenLogbook();
    Exec("UPDATE Settings SET HasRatingNight=1,HasRatingIfr=0,HasRatingGlider=0");
    doc->GetSettings()->Load(Connection());
    CDlgSettings sheet(nullptr, doc.get(), 2);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    sheet.SetActivePage(4);
    Pump();
    wxWindow* offsets = sheet.GetPage(4);
    // Night alone stands beside the first group.
    EXPECT_TRUE(offsets->FindWindow(1907)->IsShown());
    EXPECT_FALSE(offsets->FindWindow(1908)->IsShown());
    EXPECT_EQ(offsets->FindWindow(1907)->GetPosition().y, offsets->FindWindow(1906)->GetPosition().y);
    // With IFR the night group opens the middle row.
    sheet.SetActivePage(0);
    Click(sheet.GetPage(0), IDC_SET_RATING_IFR, true);
    sheet.SetActivePage(4);
    Pump();
    EXPECT_TRUE(offsets->FindWindow(1908)->IsShown());
    EXPECT_GT(offsets->FindWindow(1907)->GetPosition().y, offsets->FindWindow(1906)->GetPosition().y);
    EXPECT_EQ(offsets->FindWindow(1907)->GetPosition().y, offsets->FindWindow(1908)->GetPosition().y);
}

// The offset page's labels and group titles: German for German, English for
// English and for a stored language the program has no texts for.
TEST_F(SettingsWindowTest, OffsetLabelsFollowTheLanguage)
{
    OpenLogbook();
    const struct
    {
        int language;
        const char* firstGroup;
        const char* lastNumber;
        const char* seLand;
        const char* category;
        const char* nightGroup;
    } cases[] = {
        {CTranslator::German, "Letzte Flugnummer / Landungen / Gesamtflugzeit", "Letzte Flugnummer", "SE Land",
         "Kategorie / Klasse", "Nachtflug"},
        {CTranslator::English, "Last flight number / Landings / Total flight time", "Last flight number",
         "Single engine land", "Category / Class", "Night flight"},
        {7, "Last flight number / Landings / Total flight time", "Last flight number", "Single engine land",
         "Category / Class", "Night flight"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        CTranslator::SetLanguage(c.language);
        CDlgSettings sheet(nullptr, doc.get(), 2);
        ASSERT_TRUE(sheet.BuildWindow());
        sheet.SetActivePage(4);
        wxWindow* offsets = sheet.GetPage(4);
        EXPECT_EQ(offsets->FindWindow(1906)->GetLabel(), wxString::FromUTF8(c.firstGroup));
        EXPECT_EQ(offsets->FindWindow(1545)->GetLabel(), wxString::FromUTF8(c.lastNumber));
        EXPECT_EQ(offsets->FindWindow(1666)->GetLabel(), wxString::FromUTF8(c.seLand));
        EXPECT_EQ(offsets->FindWindow(1910)->GetLabel(), wxString::FromUTF8(c.category));
        EXPECT_EQ(offsets->FindWindow(1907)->GetLabel(), wxString::FromUTF8(c.nightGroup));
        EXPECT_EQ(offsets->FindWindow(1668)->GetLabel(), "PIC");
    }
    CTranslator::SetLanguage(CTranslator::German);
}

TEST_F(SettingsWindowTest, WelcomeWizardSwitchesLanguageAtOnce)
{
    CTranslator::SetLanguage(CTranslator::German);
    CDlgWelcome wizard(nullptr);
    ASSERT_TRUE(wizard.BuildWindow());
    wizard.Show();
    Pump();
    EXPECT_EQ(wizard.GetButton(ID_WIZNEXT)->GetLabel(), "&Weiter");
    Click(wizard.GetPage(0), IDC_WEL_ENGLISH, true);
    EXPECT_EQ(CTranslator::GetLanguage(), CTranslator::English);
    EXPECT_EQ(wizard.GetButton(ID_WIZNEXT)->GetLabel(), "&Next");
    EXPECT_EQ(wizard.GetButton(KX_ID_CANCEL)->GetLabel(), "Cancel");
    EXPECT_EQ(wizard.GetPage(1)->FindWindow(IDC_WEL_NEW)->GetLabel(), "Create new database");
    EXPECT_EQ(wizard.GetPage(1)->GetHeaderTitle(), "Database");
    EXPECT_EQ(wizard.GetPage(0)->GetHeaderTitle(), "Willkommen/Welcome");
    wizard.HandleCommand(ID_WIZNEXT);
    Click(wizard.GetPage(1), IDC_WEL_OPEN, true);
    EXPECT_FALSE(wizard.IsNewDatabase());
    wizard.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(wizard.GetReturnCode(), IDOK);

    CDlgWelcome cancelled(nullptr);
    ASSERT_TRUE(cancelled.BuildWindow());
    cancelled.HandleCommand(KX_ID_CANCEL);
    EXPECT_EQ(cancelled.GetReturnCode(), IDCANCEL);
}

TEST_F(SettingsWindowTest, FilterSheetAsWizardAndAsTabs)
{
    OpenLogbook();
    CLogFilter filter;
    CDlgLogFilter wizard(nullptr, doc.get(), &filter, true);
    ASSERT_TRUE(wizard.BuildWindow());
    wizard.Show();
    Pump();
    EXPECT_TRUE(wizard.IsWizardMode());
    EXPECT_TRUE(wizard.GetButton(ID_WIZFINISH)->IsEnabled());
    EXPECT_EQ(wizard.GetTitle(), "New filter");
    wizard.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5647));
    EXPECT_TRUE(wizard.IsShown());
    CKxPropertyPage* flight = wizard.GetPage(0);
    wizard.SetActivePage(0);
    Choose(flight, IDC_LF_DATESELECT, 1);
    EXPECT_TRUE(flight->FindWindow(IDC_LF_COUNT)->IsShown());
    Choose(flight, IDC_LF_DATESELECT, 4);
    EXPECT_FALSE(flight->FindWindow(IDC_LF_COUNT)->IsShown());
    EXPECT_TRUE(flight->FindWindow(IDC_LF_TIMEFROM)->IsShown());
    EXPECT_EQ(flight->FindWindow(1506)->GetLabel(), "From");
    wizard.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(wizard.GetReturnCode(), IDOK);
    EXPECT_EQ(filter.GetDateSelect(), 4);
    EXPECT_EQ(filter.GetDateTo().GetHour(), 23);

    CDlgLogFilter tabs(nullptr, doc.get(), &filter, false);
    ASSERT_TRUE(tabs.BuildWindow());
    EXPECT_FALSE(tabs.IsWizardMode());
    EXPECT_NE(dynamic_cast<wxNotebook*>(tabs.GetBook()), nullptr);
    EXPECT_EQ(tabs.GetTitle(), "Change filter");
}

TEST_F(SettingsWindowTest, AirfieldCompletesWhileTypingAndNotAfterBackspace)
{
    // Real keys, given by the window manager to the sheet.
    if (RanOnOwnDisplay(std::string(), true))
        return;
    OpenLogbook();
    Exec("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country) "
         "VALUES('Egelsbach',0,1,'EDFE',NULL,'DE')");
    CAircraftLogFilter filter;
    CDlgAircraftLogFilter sheet(nullptr, doc.get(), &filter, true);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    auto* edit = dynamic_cast<CKxEdit*>(sheet.GetPage(0)->FindWindow(IDC_ALF_AIRFIELD_FROM));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    Pump();
    const std::string title = sheet.GetTitle().ToStdString();
    KeysHandled e('E'); // the first key and the last
    std::future<std::string> typed = PressKeysWhenActive(title, "shift+e g e");
    EXPECT_TRUE(PumpUntil([&] { return e.Count() == 2; }, 90000)) << "the sheet did not have the keys";
    EXPECT_FALSE(typed.get().empty()) << "the sheet never became active";
    EXPECT_EQ(edit->GetValue(), "Egelsbach");
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 9);
    EXPECT_EQ(sheet.GetPage(0)->FindWindow(IDC_ALF_AIRFIELD_FROM_CODE)->GetLabel(), "EDFE");
    // Backspace removes the completed part without completing again.
    KeysHandled back(WXK_BACK);
    std::future<std::string> erased = PressKeysWhenActive(title, "BackSpace");
    EXPECT_TRUE(PumpUntil([&] { return back.Count() == 1; }, 90000)) << "the sheet did not have Backspace";
    EXPECT_FALSE(erased.get().empty());
    EXPECT_EQ(edit->GetValue(), "Ege");
    sheet.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(boxes.texts.back(), QvSet::T(5647)); // "Ege" names no airfield
}
} // namespace

// The settings sheet, the assistants and the filter dialogs, every page, in
// German and English: every text broken into lines shows whole. Pictures of
// them for looking at by eye when QV_SHOT_DIR names a folder.
TEST_F(SettingsWindowTest, EveryPageShowsItsWrappedTextsWholeInBothLanguages)
{
    OpenLogbook();
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        const wxString tag = language == CTranslator::German ? "de" : "en";
        {
            CDlgSettings sheet(nullptr, doc.get(), 2);
            ASSERT_TRUE(sheet.BuildWindow());
            ShootPages(sheet, "settings-" + tag);
        }
        {
            CDlgSettings sheet(nullptr, doc.get(), 1);
            ASSERT_TRUE(sheet.BuildWindow());
            ShootPages(sheet, "settings-assistant-" + tag);
        }
        {
            CDlgWelcome wizard(nullptr);
            ASSERT_TRUE(wizard.BuildWindow());
            ShootPages(wizard, "welcome-" + tag);
        }
        {
            CDlgWelcomeUSB wizard(nullptr);
            ASSERT_TRUE(wizard.BuildWindow());
            ShootPages(wizard, "welcome-usb-" + tag);
        }
        {
            CLogFilter filter;
            CDlgLogFilter sheet(nullptr, doc.get(), &filter, true);
            ASSERT_TRUE(sheet.BuildWindow());
            ShootPages(sheet, "logfilter-" + tag);
        }
        {
            CAircraftLogFilter filter;
            CDlgAircraftLogFilter sheet(nullptr, doc.get(), &filter, true);
            ASSERT_TRUE(sheet.BuildWindow());
            ShootPages(sheet, "aircraftlogfilter-" + tag);
        }
    }
    CTranslator::SetLanguage(CTranslator::German);
}

namespace {
// The text shown fits the label: no line is wider, and the label is as high
// as the toolkit needs for all of the lines.
void ExpectWhole(wxStaticText* label, const char* what)
{
    const wxSize need = label->GetBestSize();
    EXPECT_GE(label->GetSize().y, need.y) << what << ": " << label->GetLabel();
    for (const wxString& line : wxSplit(label->GetLabel(), '\n', '\0'))
        EXPECT_LE(label->GetTextExtent(line).x, label->GetSize().x) << what << ": " << line;
}

// A text of one paragraph is broken into lines at the label's own width:
// each line ends where the next line's first word would no longer fit.
void ExpectBrokenAtItsWidth(wxStaticText* label, const char* what)
{
    const wxArrayString lines = wxSplit(label->GetLabel(), '\n', '\0');
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GT(label->GetTextExtent(lines[i] + " " + lines[i + 1].BeforeFirst(' ')).x, label->GetSize().x)
            << what << ": line " << i + 1 << " of " << lines.size() << " in " << label->GetSize().x << " pixels";
}
} // namespace

// The Backup page's info shows with the box unticked, broken into lines at
// the group's width from the start. Its example line shows as soon as the
// box is ticked, and whole for every name type: a long folder's name is
// broken into lines, the group grows with them and stays inside the sheet.
TEST_F(SettingsWindowTest, TheBackupExampleShowsAtOnceAndWholeForEveryNameType)
{
    OpenLogbook();
    const wxString folder = wxString::FromUTF8(dir.File("a-folder-for-the-backups-of-the-logbook/that-is-nested/deep"));
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    // The name type with the longest text.
    config->SetInt("Backup", "FilenameType", 2);
    CDlgSettings sheet(nullptr, doc.get(), 2);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    int index = -1;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (dynamic_cast<CDlgSettingsPageBackup*>(sheet.GetPage(i)))
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(sheet.SetActivePage(index));
    CKxPropertyPage* page = sheet.GetPage(index);
    Pump();
    auto* info = dynamic_cast<wxStaticText*>(page->FindWindow(IDC_SET_BACKUP_INFO));
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(static_cast<wxCheckBox*>(page->FindWindow(IDC_SET_BACKUP_AUTO))->GetValue());
    EXPECT_TRUE(info->IsShownOnScreen()) << "unticked";
    EXPECT_FALSE(info->GetLabel().empty()) << "unticked";
    ExpectBrokenAtItsWidth(info, "at opening");
    static_cast<wxTextCtrl*>(page->FindWindow(IDC_SET_BACKUP_FOLDER))->SetValue(folder);
    Click(page, IDC_SET_BACKUP_AUTO, true);
    Pump();
    const wxString name = wxFileName(doc->GetDatabasePath()).GetName();
    const struct
    {
        int radio;
        const char* what;
        const char* tail; // after the logbook's name
    } types[] = {
        {IDC_SET_BACKUP_TYPE_0, "database name", ".zip"},
        {IDC_SET_BACKUP_TYPE_1, "name and date", "_"},
        {IDC_SET_BACKUP_TYPE_2, "name, date and time", "_"},
    };
    for (const auto& t : types)
    {
        Click(page, t.radio, true);
        Pump();
        EXPECT_TRUE(info->IsShownOnScreen()) << t.what;
        wxString shown = info->GetLabel();
        shown.Replace("\n", "");
        shown.Replace(" ", "");
        wxString example = "Example:" + folder + "/" + name + t.tail;
        example.Replace(" ", "");
        EXPECT_NE(shown.Find(example), wxNOT_FOUND) << t.what << ": " << info->GetLabel();
        EXPECT_TRUE(shown.EndsWith(".zip")) << t.what << ": " << info->GetLabel();
        ExpectWhole(info, t.what);
        const wxRect group = page->FindWindow(1717)->GetScreenRect();
        EXPECT_TRUE(group.Contains(info->GetScreenRect())) << t.what;
        EXPECT_TRUE(page->GetScreenRect().Contains(group)) << t.what;
    }
}

// In the new-logbook assistant the Backup page's example is named after the
// logbook being created, as its real backups will be.
TEST_F(SettingsWindowTest, TheAssistantsBackupExampleCarriesTheNewLogbooksName)
{
    const wxString folder = wxString::FromUTF8(dir.File("backups"));
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    config->SetBool("Backup", "IsAutomatic", true);
    config->SetString("Backup", "Directory", folder);
    config->SetInt("Backup", "FilenameType", 2);
    CDlgSettings sheet(nullptr, doc.get(), 0);
    ASSERT_TRUE(sheet.BuildWindow());
    sheet.Show();
    Pump();
    SetEdit(sheet.GetPage(0), IDC_SET_DB_FILENAME, "Ferry Flights");
    SetEdit(sheet.GetPage(0), IDC_SET_DB_FOLDER, wxString::FromUTF8(dir.Path()));
    int index = -1;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (dynamic_cast<CDlgSettingsPageBackup*>(sheet.GetPage(i)))
            index = i;
    ASSERT_GT(index, 0);
    for (int step = 0; step < sheet.GetPageCount() && sheet.GetActiveIndex() < index; ++step)
    {
        if (sheet.GetPage(sheet.GetActiveIndex())->FindWindow(IDC_SET_NAME))
            SetEdit(sheet.GetPage(sheet.GetActiveIndex()), IDC_SET_NAME, "Amelia");
        sheet.HandleCommand(ID_WIZNEXT);
        Pump();
    }
    ASSERT_EQ(sheet.GetActiveIndex(), index) << (boxes.texts.empty() ? wxString() : boxes.texts.back());
    auto* info = dynamic_cast<wxStaticText*>(sheet.GetPage(index)->FindWindow(IDC_SET_BACKUP_INFO));
    ASSERT_NE(info, nullptr);
    // Broken into lines at spaces.
    wxString shown = info->GetLabel(), example = folder + "/Ferry Flights_";
    for (const char* gap : {"\n", " "})
    {
        shown.Replace(gap, "");
        example.Replace(gap, "");
    }
    EXPECT_NE(shown.Find(example), wxNOT_FOUND) << info->GetLabel();
    EXPECT_TRUE(shown.EndsWith(".zip")) << info->GetLabel();
    sheet.HandleCommand(ID_WIZFINISH);
}

// The removable-drive wizard's file fields share the page's width, one
// under the other: a chosen path is readable in full.
TEST_F(SettingsWindowTest, TheDriveWizardsFileFieldsShowAWholePath)
{
    CDlgWelcomeUSB wizard(nullptr);
    ASSERT_TRUE(wizard.Build());
    wizard.Show();
    ASSERT_TRUE(wizard.SetActivePage(1));
    Pump();
    CKxPropertyPage* page = wizard.GetPage(1);
    const wxString path = "/media/pilot/USB-STICK/Quillaven/Data/Logbook 2024.mdb";
    auto* copy = dynamic_cast<wxTextCtrl*>(page->FindWindow(IDC_WELUSB_COPY_SOURCE));
    ASSERT_NE(copy, nullptr);
    copy->ChangeValue(path);
    // The entry keeps a few pixels of padding around its text.
    EXPECT_GE(copy->GetClientSize().x, copy->GetTextExtent(path).x + 16);
    const wxRect first = page->FindWindow(IDC_WELUSB_FILENAME)->GetScreenRect();
    for (int id : {IDC_WELUSB_COPY_SOURCE, IDC_WELUSB_OPEN_PATH})
    {
        const wxRect field = page->FindWindow(id)->GetScreenRect();
        EXPECT_EQ(field.x, first.x) << id;
        EXPECT_GT(field.y, first.y) << id;
        EXPECT_TRUE(page->GetScreenRect().Contains(field)) << id;
    }
    for (int radio : {IDC_WELUSB_NEW, IDC_WELUSB_COPY, IDC_WELUSB_OPEN})
        EXPECT_LT(page->FindWindow(radio)->GetScreenRect().GetRight(), page->GetScreenRect().GetRight()) << radio;
}

// "Individual with time" puts To under From: the To picker at the From
// picker's x, in English and in German; back on one row afterwards.
TEST_F(SettingsWindowTest, WithTimesTheToPickerStandsUnderTheFromPicker)
{
    OpenLogbook();
    for (const int language : {CTranslator::English, CTranslator::German})
    {
        CTranslator::SetLanguage(language);
        CLogFilter filter;
        CDlgLogFilter wizard(nullptr, doc.get(), &filter, true);
        ASSERT_TRUE(wizard.BuildWindow());
        wizard.Show();
        CKxPropertyPage* flight = wizard.GetPage(0);
        Choose(flight, IDC_LF_DATESELECT, 4);
        Pump();
        const wxRect from = flight->FindWindow(IDC_LF_DATEFROM)->GetScreenRect();
        const wxRect to = flight->FindWindow(IDC_LF_DATETO)->GetScreenRect();
        EXPECT_EQ(to.x, from.x) << language;
        EXPECT_GE(to.y, from.GetBottom()) << language;
        Choose(flight, IDC_LF_DATESELECT, 2);
        Pump();
        const wxRect fromOne = flight->FindWindow(IDC_LF_DATEFROM)->GetScreenRect();
        const wxRect toOne = flight->FindWindow(IDC_LF_DATETO)->GetScreenRect();
        EXPECT_EQ(toOne.y, fromOne.y) << language;
        EXPECT_GT(toOne.x, fromOne.GetRight()) << language;
        wizard.Hide();
    }
    CTranslator::SetLanguage(CTranslator::English);
}

namespace {
// The position among its siblings is where Tab reaches a control.
int TabPlace(wxWindow* control)
{
    int place = 0;
    for (wxWindow* sibling : control->GetParent()->GetChildren())
    {
        if (sibling == control)
            return place;
        ++place;
    }
    return -1;
}
} // namespace

// Tab goes through a dialog as it reads: a field before the button that
// fills it, Cancel before the OK beside it; the welcome wizard's second
// choice stands clear of the button row in both languages.
TEST_F(SettingsWindowTest, TabFollowsWhatTheDialogShows)
{
    for (int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        {
            CDlgSettings sheet(nullptr, doc.get(), 0);
            ASSERT_TRUE(sheet.BuildWindow());
            wxWindow* page = sheet.GetPage(0);
            EXPECT_LT(TabPlace(page->FindWindow(IDC_SET_DB_FILENAME)), TabPlace(page->FindWindow(IDC_SET_DB_FOLDER)));
            EXPECT_LT(TabPlace(page->FindWindow(IDC_SET_DB_FOLDER)), TabPlace(page->FindWindow(IDC_SET_DB_BROWSE)));
        }
        {
            CLogFilterData* filters = doc->GetLogFilterData();
            CDbFilterEntry* working = nullptr;
            CDlgFilterSave dialog(nullptr, doc.get(), filters, &working);
            ASSERT_TRUE(dialog.BuildWindow());
            EXPECT_LT(TabPlace(dialog.FindWindow(IDC_FS_NAME)), TabPlace(dialog.FindWindow(wxID_CANCEL)));
            EXPECT_LT(TabPlace(dialog.FindWindow(wxID_CANCEL)), TabPlace(dialog.FindWindow(wxID_OK)));
            EXPECT_LT(dialog.FindWindow(wxID_CANCEL)->GetPosition().x, dialog.FindWindow(wxID_OK)->GetPosition().x);
        }
        {
            CDlgWelcome wizard(nullptr);
            ASSERT_TRUE(wizard.BuildWindow());
            wizard.Show();
            wizard.HandleCommand(ID_WIZNEXT);
            Pump();
            wxWindow* open = wizard.FindWindow(IDC_WEL_OPEN);
            ASSERT_NE(open, nullptr);
            ASSERT_TRUE(open->IsShownOnScreen());
            const wxRect row = wizard.FindWindow(ID_WIZNEXT)->GetScreenRect();
            EXPECT_GE(row.GetTop() - open->GetScreenRect().GetBottom(), 16) << language;
            wizard.Hide();
        }
    }
    CTranslator::SetLanguage(CTranslator::German);
}
