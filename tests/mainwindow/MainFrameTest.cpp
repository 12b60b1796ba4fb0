// The main window on a real logbook: which commands its update rules enable
// in which state, what they do, the drop-down menus, the language switch,
// the placement and the close.
#include "app/AppIds.h"
#include "app/MainFrm.h"
#include "app/QuillavenApp.h"
#include "model/QuillavenDoc.h"
#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/config/KxRecentFileList.h"
#include "core/text/Translator.h"
#include "model/LogFilter.h"
#include "model/AppAccess.h"
#include "platform/Seams.h"
#include "support/TempDir.h"
#include "ui/KxOutlookCtrl.h"
#include "ui/KxToolBar.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/panel.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {
// Runs on the main thread and drains it in five rounds, since handling one event can queue
// another: a worker's call arrives as a pending event, and its handler may ask for a repaint.
// Yield(true) returns quietly when a yield is already running instead of raising an assertion.
// Tests call this wherever an effect is queued rather than immediate.
void Pump()
{
    for (int i = 0; i < 5; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// A list view as the views register themselves: a pane with a number of entries.
class CTestView : public IQvView
{
public:
    // The parent window owns the panel and destroys it with itself, so this class never deletes
    // it.
    explicit CTestView(wxWindow* parent) : m_panel(new wxPanel(parent)) {}
    wxWindow* GetWindow() override { return m_panel; }
    wxString GetTitle() const override { return "test"; }
    void MarkOutdated() override { ++outdated; }
    void OnUpdate() override { ++updates; }
    void RefreshKeepSelection() override {}
    void SetFilter(CDbFilterEntry* f) override { filter = f; }
    bool HasYears() const override { return true; }
    int GetYear() const override { return year; }
    void SetYear(int y) override { year = y; }
    long GetEntryCount() const override { return entries; }
    bool DoPrint(int mode, wxString&, bool, const wxString&) override
    {
        // Keeps the mode instead of printing. The start value -1 means "not called", which a test
        // can tell from mode 0, the one ID_PRINT passes.
        printed = mode;
        return true;
    }
    bool IsPrinting() const override { return printing; }
    int GetOrientation() const override { return 1; }
    void SetOrientation(int) override {}
    bool UpdateCommand(int id, CQvCommandState& state) override
    {
        // Claims one command and leaves the others unanswered. That is why ID_ENTRY_NEW_SUM, which
        // nobody else handles, stays disabled in the tests.
        if (id != ID_ENTRY_NEW_MAIN)
            return false;
        state.enabled = true;
        return true;
    }
    bool RunCommand(int id) override
    {
        // Accepts whatever id arrives, so when ExecuteCommand returns false for a command, the
        // frame's rule stopped it and not this view.
        ran = id;
        return true;
    }

    wxPanel* m_panel;
    // Tests raise this by hand. The print, PDF and spreadsheet commands are on only when it is
    // above 0.
    long entries = 0;
    int year = -1;
    int printed = -1;
    int ran = 0;
    int outdated = 0;
    int updates = 0;
    // While true, CloseSequence must refuse to close the window.
    bool printing = false;
    CDbFilterEntry* filter = nullptr;
};

// The view the registry's factory made last, not owned here. It is filled only when the frame
// calls that factory, so a test may use it only after RegisterLogView and MakeFrame.
CTestView* g_lastView = nullptr;

// Gives each test a fresh logbook file, a configuration and a document, wired to the program's
// global hooks but with no frame yet. A test registers the views and dialogs it needs, calls
// MakeFrame and opens the logbook itself. Message boxes are answered from a member, so nothing
// waits for a user.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Collects the text and returns the answer set at that moment, so a test can switch from
        // No to Yes between two commands. The handler holds this fixture's address, so TearDown
        // has to remove it.
        KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long, unsigned) {
            messages.push_back(text);
            return answer;
        });
        // The expected titles and shortcut texts are German unless a test switches the language,
        // which is global and would carry over from an earlier test.
        CTranslator::SetLanguage(CTranslator::German);
        path = wxString::FromUTF8(dir.File("Logbook.mdb"));
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(path));
        config.Init(CKxConfig::ModeFile, 9, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        CQuillavenApp::ConnectConfig(&config);
        QvApp::SetDocument(&doc);
        // Starts from empty hooks, then sends opening and closing to this fixture's document. The
        // frame reaches the logbook through these two.
        QvDocumentLife() = CQvDocumentLife();
        QvDocumentLife().openDatabase = [this](const wxString& p) { return doc.OpenDatabase(p, true); };
        QvDocumentLife().closeDatabase = [this](bool save, bool) { doc.CloseDatabase(save); };
        // An empty registry means no view, dialog or wizard exists. Tests rely on that to see
        // commands disabled for want of a target.
        QvRegistry() = CQvRegistry();
    }
    // Takes things down in reverse: the frame goes first because it uses the document, the
    // configuration and the hooks, then the hooks that capture this fixture, then the logbook.
    void TearDown() override
    {
        if (frame)
        {
            // Destroy only schedules the deletion of a top-level window; the Pump after it lets
            // the deletion happen while the document and configuration still exist.
            frame->Destroy();
            Pump();
        }
        QvDocumentLife() = CQvDocumentLife();
        QvRegistry() = CQvRegistry();
        doc.CloseDatabase(false);
        QvApp::SetDocument(nullptr);
        CQuillavenApp::ConnectConfig(nullptr);
        KxSetMessageBoxHandler(nullptr);
        CTranslator::SetLanguage(CTranslator::German);
    }
    // Call it after RegisterLogView when the test needs the view. A failed assertion in here
    // leaves only this helper, not the test that called it.
    void MakeFrame()
    {
        frame = new CMainFrame(&config, &doc, false);
        ASSERT_TRUE(frame->LoadFrame());
        frame->Show();
        Pump();
    }
    // Only stores a factory; no view exists until the frame calls it with a parent window.
    void RegisterLogView()
    {
        QvRegistry().views[ID_VIEW_LOG] = [](wxWindow* parent) {
            g_lastView = new CTestView(parent);
            return g_lastView;
        };
    }
    // Asks for the rule without running the command, so it changes nothing and can be repeated for
    // whole tables.
    bool Enabled(int id) { return frame->GetCommandRule(id).enabled; }

    // Declared first and so destroyed last: the document and the configuration, whose files lie in
    // it, are gone before the directory object is.
    TempDir dir;
    wxString path;
    CKxConfig config;
    CQuillavenDoc doc;
    // Ended with Destroy, never with delete. A test that destroys the frame itself must set this
    // back to null, or TearDown would destroy it a second time.
    CMainFrame* frame = nullptr;
    std::vector<wxString> messages;
    // No is the default, so a question a test did not expect is declined.
    int answer = IDNO;
};
} // namespace

// Checks one table of commands against three states reached one after the other in the same frame,
// then registers two missing targets and sees the commands that depend on them turn on.
TEST_F(MainFrameTest, CommandsByState)
{
    RegisterLogView();
    MakeFrame();
    enum State
    {
        NoDb,
        Open,
        OpenWithEntries
    };
    struct Row
    {
        int id;
        // One expected value per state, in the order of the enum.
        bool noDb, open, entries;
    };
    // Targets not registered here (settings sheet, import, wizards, export)
    // keep their commands disabled in every state.
    const Row rows[] = {
        {ID_FILE_NEW, false, false, false},
        {ID_FILE_OPEN, true, true, true},
        {ID_FILE_CLOSE, false, true, true},
        {ID_FILE_RESTORE, false, true, true},
        {ID_XML_IMPORT, false, false, false},
        {ID_XML_EXPORT, false, false, false},
        {ID_PRINT, false, false, true},
        {ID_FILE_PRINT_PREVIEW, false, false, true},
        {ID_PDF_EXPORT, false, false, true},
        {ID_FILE_PRINT, true, true, true},
        {ID_FILE_PRINT_SETUP, true, true, true},
        {ID_EXCEL, false, false, true},
        {ID_OPENOFFICE, false, false, true},
        {ID_SETTINGS, false, false, false},
        {ID_MACSCAN, false, false, false},
        {ID_GPS_TRACKING, false, false, false},
        {ID_PROGRAMS, true, true, true},
        {ID_APP_ABOUT, true, true, true},
        {ID_CHECK_UPDATE, true, true, true},
        {ID_VIEW_LOG, false, true, true},
        {ID_VIEW_TYPE, false, true, true},
        {ID_VIEW_AIRCRAFT_LOG, false, false, false},
        {ID_ENTRY_NEW_MAIN, true, true, true},
        {ID_ENTRY_NEW_SUM, false, false, false},
        {ID_PROGRAM_FIRST, false, false, false},
        {ID_FILE_MRU_FIRST, false, true, true},
        {ID_FILE_MRU_FIRST + 1, false, false, false},
    };
    // The order matters, as each state builds on the one before: the logbook opened in the second
    // round is still open when the third adds entries.
    for (State state : {NoDb, Open, OpenWithEntries})
    {
        if (state == Open)
        {
            ASSERT_TRUE(frame->OpenDatabase(path));
        }
        if (state == OpenWithEntries)
            g_lastView->entries = 3;
        for (const Row& r : rows)
        {
            // Picks the column for the state. For ID_PRINT this gives false, false, true: it needs
            // entries, not just an open logbook.
            const bool expected = state == NoDb ? r.noDb : state == Open ? r.open : r.entries;
            EXPECT_EQ(expected, Enabled(r.id)) << "command " << r.id << " in state " << state;
        }
    }
    // With the targets registered the commands come alive.
    QvRegistry().settingsSheet = [](wxWindow*, int) { return static_cast<int>(wxID_CANCEL); };
    // Registered after the frame was built and without any refresh: the rules look at the registry
    // each time they are asked.
    QvRegistry().importWizard = [](wxWindow*, int) {};
    EXPECT_TRUE(Enabled(ID_SETTINGS));
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    EXPECT_TRUE(Enabled(ID_XML_IMPORT));
    EXPECT_FALSE(Enabled(ID_GPS_TRACKING)); // the module is off
}

// Follows one logbook through open, print, close and a failed reopening, checking that
// ExecuteCommand returns false for a disabled command and true for one that ran.
TEST_F(MainFrameTest, DisabledCommandsAreDroppedAndEnabledOnesRun)
{
    RegisterLogView();
    MakeFrame();
    EXPECT_FALSE(frame->ExecuteCommand(ID_FILE_CLOSE)); // no logbook
    EXPECT_FALSE(frame->ExecuteCommand(ID_ENTRY_NEW_SUM)); // nobody handles it
    ASSERT_TRUE(frame->OpenDatabase(path));
    EXPECT_EQ("Vantelbo - Logbook", frame->GetTitle());
    // The update pass answers commands only: the windows stay enabled.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(g_lastView->m_panel->IsEnabled());
    // Opening puts the path at the head of the recent list, the slot ID_FILE_MRU_FIRST opens.
    EXPECT_EQ(path, (*config.GetRecentFileList())[0]);
    EXPECT_FALSE(frame->ExecuteCommand(ID_PRINT)); // no entries
    g_lastView->entries = 2;
    EXPECT_TRUE(frame->ExecuteCommand(ID_PRINT));
    // The view got mode 0 rather than the start value -1, so the command reached DoPrint.
    EXPECT_EQ(0, g_lastView->printed);
    EXPECT_TRUE(frame->ExecuteCommand(ID_ENTRY_NEW_MAIN)); // routed to the view
    EXPECT_EQ(ID_ENTRY_NEW_MAIN, g_lastView->ran);
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(frame->IsDatabaseOpen());
    EXPECT_EQ("Vantelbo - Keine Datenbank", frame->GetTitle());
    // Print is offered without a logbook too: it says there is nothing to
    // print and leaves the closed list alone.
    g_lastView->printed = -1;
    // Clears what earlier commands may have reported, so that the count below covers this command
    // alone.
    messages.clear();
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_PRINT));
    EXPECT_EQ(-1, g_lastView->printed);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(wxString::FromUTF8("Es ist keine Datenbank geöffnet: es gibt nichts zu drucken."), messages[0]);
    // The close wrote the module switches.
    EXPECT_FALSE(config.GetBool("Dialogs\\Settings", "IsCostActive", true));
    // A recent file that fails to open leaves the list.
    (*config.GetRecentFileList())[0] = wxString::FromUTF8(dir.File("missing.mdb"));
    // True says that the command ran, not that the file opened; the emptied slot on the next line
    // shows the failure.
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_MRU_FIRST));
    EXPECT_TRUE((*config.GetRecentFileList())[0].empty());
}

// Works on static functions, so it needs no frame. The language is looked up at each call, and the
// same key reads Strg+D and then Ctrl+D.
TEST_F(MainFrameTest, KeysAndShortcutTexts)
{
    struct Key
    {
        int code;
        bool ctrl, shift;
        int command;
    };
    // Command 0 means the key belongs to no command. Upper and lower case D give the same one,
    // while D without Ctrl gives none.
    const Key keys[] = {{'D', true, false, ID_FILE_PRINT},
                        {'d', true, false, ID_FILE_PRINT},
                        {'F', true, false, ID_VIEW_LOG},
                        {'O', true, false, ID_FILE_OPEN},
                        {'C', true, false, 0},
                        {'V', true, false, 0},
                        {'Z', true, false, 0},
                        {WXK_F6, false, true, ID_PREV_PANE},
                        {'D', false, false, 0}};
    for (const Key& k : keys)
        EXPECT_EQ(k.command, CMainFrame::AcceleratorCommand(k.code, k.ctrl, k.shift, false)) << k.code;
    EXPECT_EQ("Strg+D", CMainFrame::ShortcutText(ID_FILE_PRINT));
    EXPECT_EQ("Neu", CMainFrame::ToolTipText(ID_FILE_NEW));
    EXPECT_EQ("", CMainFrame::ToolTipText(ID_VIEW_AIRCRAFT_LOG)); // no prompt text
    CTranslator::SetLanguage(CTranslator::English);
    EXPECT_EQ("Ctrl+D", CMainFrame::ShortcutText(ID_FILE_PRINT));
    EXPECT_EQ("Ctrl+R", CMainFrame::ShortcutText(ID_FILE_RESTORE));
    EXPECT_EQ("", CMainFrame::ShortcutText(ID_APP_ABOUT));
}

// Compares the menus entry by entry before and after opening, so a moved or added entry shows up
// here.
TEST_F(MainFrameTest, DropDownMenus)
{
    RegisterLogView();
    MakeFrame();
    // Reduces a menu to its command ids. A 0 in the expected lists is an entry that carries no
    // command.
    auto commands = [](const std::vector<CMainFrame::MenuItem>& items) {
        std::vector<int> ids;
        for (const auto& i : items)
            ids.push_back(i.command);
        return ids;
    };
    // Without a logbook only New and Open are left.
    EXPECT_EQ((std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN}), commands(frame->BuildDropDownMenu(ID_FILE_OPEN)));
    ASSERT_TRUE(frame->OpenDatabase(path));
    EXPECT_EQ((std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, 0, ID_FILE_RESTORE, 0, ID_XML_IMPORT,
                                ID_XML_EXPORT, 0, ID_FILE_MRU_FIRST}),
              commands(frame->BuildDropDownMenu(ID_FILE_OPEN)));
    const auto print = frame->BuildDropDownMenu(ID_PRINT);
    EXPECT_EQ((std::vector<int>{ID_FILE_PRINT, ID_FILE_PRINT_SETUP, 0, ID_LAST_PAGE_ONLY}), commands(print));
    // The shortcut comes from the key table, not from the text table.
    EXPECT_EQ("&Drucken\tStrg+D", print[0].text);
    const auto settings = frame->BuildDropDownMenu(ID_SETTINGS);
    // An assertion, not an expectation, because the next lines index into the list and would read
    // past the end of a shorter one.
    ASSERT_EQ(6u, settings.size());
    EXPECT_FALSE(settings[2].checked); // English
    EXPECT_TRUE(settings[3].checked); // German
    // Restore is offered while the copy made at opening exists.
    EXPECT_FALSE(frame->BuildDropDownMenu(ID_FILE_OPEN)[4].grayed);
    // Outside the flight-log folders the print menu has no last-page item.
    ASSERT_TRUE(frame->SelectFolder(ID_VIEW_TYPE));
    // Four entries become two: the last-page item and the 0 entry before it both go.
    EXPECT_EQ(2u, frame->BuildDropDownMenu(ID_PRINT).size());
}

// The toolbar has three looks: never opened, open, and closed with a recent file. The third keeps
// the drop-down of the second, but its folders are disabled again.
TEST_F(MainFrameTest, ToolbarFollowsTheLogbookAndTheLanguage)
{
    MakeFrame();
    CKxToolBar* bar = frame->GetCommandBar();
    // First-start look: no logbook, no recent file.
    EXPECT_TRUE(bar->FindButton(ID_FILE_NEW)->IsVisible());
    EXPECT_FALSE(bar->FindButton(ID_FILE_OPEN)->IsDropDown());
    EXPECT_EQ(CTranslator::GetPlainText(4466), bar->FindButton(ID_FILE_OPEN)->GetText());
    EXPECT_FALSE(bar->FindButton(ID_PRINT)->IsVisible());
    ASSERT_TRUE(frame->OpenDatabase(path));
    EXPECT_FALSE(bar->FindButton(ID_FILE_NEW)->IsVisible());
    EXPECT_TRUE(bar->FindButton(ID_FILE_OPEN)->IsDropDown());
    EXPECT_TRUE(bar->FindButton(ID_PRINT)->IsVisible());
    EXPECT_TRUE(frame->GetNavigationBar()->FindFolder(ID_VIEW_LOG)->IsEnabled());
    // Hidden altogether, not just disabled, as the costs module is off in a new logbook.
    EXPECT_FALSE(frame->GetNavigationBar()->FindFolder(ID_VIEW_COST)->IsVisible());
    // Closed again with a recent file: the open button keeps its menu.
    frame->ExecuteCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(bar->FindButton(ID_FILE_OPEN)->IsDropDown());
    EXPECT_FALSE(bar->FindButton(ID_FILE_NEW)->IsVisible());
    EXPECT_FALSE(frame->GetNavigationBar()->FindFolder(ID_VIEW_LOG)->IsEnabled());

    // The language switch must rewrite the title, buttons and folders of the running window; no
    // new frame is made here.
    EXPECT_TRUE(frame->ExecuteCommand(ID_LANGUAGE_ENGLISH));
    EXPECT_EQ("Quillaven - No database", frame->GetTitle());
    EXPECT_EQ("File", bar->FindButton(ID_FILE_OPEN)->GetText());
    EXPECT_EQ("Aircraft", frame->GetNavigationBar()->FindFolder(ID_VIEW_AIRCRAFT)->GetText());
    IKxOutlookItem* log = frame->GetNavigationBar()->FindFolder(ID_VIEW_LOG);
    ASSERT_GT(log->GetCount(), 0);
    wxString newEntry = CTranslator::GetText(5043);
    // The text table marks the access key with "&", which the navigation item does not show, so it
    // is taken out before comparing.
    newEntry.Replace("&", "");
    EXPECT_EQ(newEntry, log->GetAt(0)->GetText());
    EXPECT_TRUE(frame->GetCommandRule(ID_LANGUAGE_ENGLISH).checked);
}

// No view is registered on purpose: the folders must still be selectable and carry their groups,
// while the commands that need a view stay off.
TEST_F(MainFrameTest, FoldersItemsAndEmptyPane)
{
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    struct Expect
    {
        int folder;
        bool filters, years;
    };
    // Of these folders only the flight log has a year group, and only the notes have no filter
    // group.
    const Expect folders[] = {{ID_VIEW_LOG, true, true},     {ID_VIEW_AIRCRAFT, true, false},
                              {ID_VIEW_TYPE, true, false},   {ID_VIEW_AIRFIELD, true, false},
                              {ID_VIEW_PERSON, true, false}, {ID_VIEW_NOTE, false, false}};
    for (const Expect& e : folders)
    {
        ASSERT_TRUE(frame->SelectFolder(e.folder)) << e.folder;
        IKxOutlookItem* folder = frame->GetNavigationBar()->GetSelectedFolder();
        EXPECT_EQ(e.filters, folder->FindById(ID_FILTER_GROUP) != nullptr) << e.folder;
        EXPECT_EQ(e.years, folder->FindById(ID_YEAR_GROUP) != nullptr) << e.folder;
        // No view registered: an empty pane, and the folder's commands are off.
        EXPECT_EQ(nullptr, frame->GetView(e.folder));
        EXPECT_FALSE(frame->GetCommandRule(ID_FILTER_WORKING).enabled);
        EXPECT_FALSE(frame->GetCommandRule(ID_ENTRY_NEW_MAIN).enabled);
    }
    // Closed, the module switches come from the configuration.
    frame->ExecuteCommand(ID_FILE_CLOSE);
    EXPECT_FALSE(frame->GetNavigationBar()->FindFolder(ID_VIEW_AIRCRAFT_LOG)->IsVisible());
    config.SetBool("Dialogs\\Settings", "IsAircraftLogActive", true);
    // Changing the configuration alone does not touch the bar; this call makes it read the switch
    // again.
    frame->UpdateNavigationBar();
    EXPECT_TRUE(frame->GetNavigationBar()->FindFolder(ID_VIEW_AIRCRAFT_LOG)->IsVisible());
    // Shown because the module is on, disabled because no logbook is open: the two are decided
    // separately.
    EXPECT_FALSE(frame->GetNavigationBar()->FindFolder(ID_VIEW_AIRCRAFT_LOG)->IsEnabled());
}

TEST_F(MainFrameTest, YearListFromAWorkerIsBuiltOnTheMainThread)
{
    RegisterLogView();
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    EXPECT_FALSE(frame->IsYearListed(2024));
    IKxOutlookItem* log = frame->GetNavigationBar()->FindFolder(ID_VIEW_LOG);
    IKxOutlookItem* years = log->FindById(ID_YEAR_GROUP);
    ASSERT_NE(nullptr, years);
    // A year no entry has, added by hand as a marker. It survives until the list is rebuilt from
    // the logbook, so its disappearance shows when the rebuild ran.
    years->AddCommand("1999", ID_YEAR_FIRST, -1);
    EXPECT_TRUE(frame->IsYearListed(1999));
    std::thread worker([this]() { frame->RefreshYearList(); });
    // After the join the worker's call has returned for certain, so a list still unchanged means
    // queued work and not a thread that has yet to start.
    worker.join();
    // Queued: the group is untouched until the main thread runs it.
    EXPECT_TRUE(frame->IsYearListed(1999));
    Pump();
    EXPECT_FALSE(frame->IsYearListed(1999)); // the empty logbook has no years
}

// Adds flights straight in the database, which tells nobody, and then checks which notice brings
// the year into the list and at what moment.
TEST_F(MainFrameTest, TheYearListAndTheBarsFollowTheNotices)
{
    RegisterLogView();
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    ASSERT_FALSE(frame->IsYearListed(2031));
    // A fresh logbook: the person, type and aircraft get the number 1.
    CKxDbConnection* connection = doc.GetConnection();
    for (const char* sql :
         {"INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Anna',1,1,0)",
          "INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
          "VALUES('C172',1,1,0,0,0,0,0,0)",
          "INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
          "VALUES('D-EABC',1,1,1,0,0,0,0)"})
        ASSERT_TRUE(CKxDbCommand::ExecuteDirect(connection, sql)) << sql;
    // Stores one flight for the aircraft and pilot with number 1 inserted above. The year goes in
    // twice, for the take-off and the off-block time. It must return nothing, because the
    // assertion inside leaves with a plain return.
    const auto addFlight = [&](int year) {
        ASSERT_TRUE(CKxDbCommand::ExecuteDirect(
            connection,
            wxString::Format(
                "INSERT INTO Log(IsChanged,Flags,AircraftId,PilotId,PaxCount,FlightAs,IsPilotFlying,Distance,"
                "TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,IsOver100km,"
                "FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,CostInputType,"
                "ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,AirtowType) "
                "VALUES(0,0,1,1,0,0,1,0,#05/01/%d 10:00:00#,60,60,#05/01/%d 09:55:00#,70,1,0,0,0,0,0,0,0,0,"
                "0,0,0,0,0,0,0)",
                year, year)));
    };
    // A list read anew (another year, a filter) brings no year.
    addFlight(2031);
    doc.GetLogData()->Requery();
    Pump();
    EXPECT_FALSE(frame->IsYearListed(2031));
    // A stored row does, once the step that stored it is done.
    doc.GetChanges().Publish(DbTable::Log, 1, DbChangeKind::Added);
    // Publishing only queues the rebuild, so the year is still absent until events are processed.
    EXPECT_FALSE(frame->IsYearListed(2031));
    Pump();
    EXPECT_TRUE(frame->IsYearListed(2031));
    // A worker's rows are told when the document's busy state ends.
    {
        // Ends at the closing brace. The Pump inside the scope shows that processing events is not
        // enough while the document is busy: 2032 appears only after the scope has ended and
        // events ran again.
        CQuillavenDoc::CBusyScope busy(&doc);
        std::thread worker([&] {
            addFlight(2032);
            doc.GetChanges().Publish(DbTable::Log, 2, DbChangeKind::Added);
        });
        // The main thread waits here, so the two threads never use the connection at the same
        // time.
        worker.join();
        Pump();
        EXPECT_FALSE(frame->IsYearListed(2032));
    }
    Pump();
    EXPECT_TRUE(frame->IsYearListed(2032));

    // The settings bring and take the buttons of the modules.
    const auto gpxShown = [&] { return frame->GetCommandBar()->FindButton(ID_GPX_IMPORT)->IsVisible(); };
    // The UPDATE below changes only rows that exist, so the settings are stored first.
    ASSERT_TRUE(doc.GetSettings()->Save(connection));
    for (const bool on : {true, false})
    {
        ASSERT_TRUE(CKxDbCommand::ExecuteDirect(
            connection, wxString::Format("UPDATE Settings SET IsGpsLoggerActive=%d", on ? 1 : 0)));
        // The SQL changed the file only. The settings object has to be loaded again before the
        // notice, or listeners would read the old switch from it.
        doc.GetSettings()->Load(connection);
        doc.GetChanges().Publish(DbTable::Settings, doc.GetSettings()->GetId(), DbChangeKind::Changed);
        // No Pump comes before this check: the buttons follow a settings notice at once, unlike
        // the year list.
        EXPECT_EQ(gpxShown(), on);
    }
}

// First gives a stored placement that does not fit the screen, then moves the window, closes it
// and builds a second frame from what the first one stored.
TEST_F(MainFrameTest, PlacementStoredOnCloseAndUsedOnlyOnScreen)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // On a screen 1920 wide the window would start at 1870 and, being 400 wide, reach 2270, so
    // most of it would lie outside.
    config.SetInt("Settings", "x", screen.width - 50);
    config.SetInt("Settings", "y", 10);
    config.SetInt("Settings", "cx", 400);
    config.SetInt("Settings", "cy", 300);
    MakeFrame();
    EXPECT_LT(frame->GetRect().GetRight(), screen.GetRight() + 1); // past the edge: default place
    // The display answers a new placement when it gets to it, and an answer
    // to the first placement may still be on its way: wait until the frame
    // reports the new one.
    const wxRect placed(30, 40, 640, 480);
    frame->SetSize(placed);
    // An upper limit for a slow display. The loop ends as soon as the size matches, and the
    // assertion after it reports a timeout.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (frame->GetRect() != placed && std::chrono::steady_clock::now() < until)
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(placed, frame->GetRect());
    ASSERT_TRUE(frame->OpenDatabase(path));
    // Closes the logbook and stores the placement but leaves the window alive, which is why the
    // test destroys it itself further down.
    ASSERT_TRUE(frame->CloseSequence());
    EXPECT_FALSE(doc.GetConnection()->IsOpen());
    EXPECT_EQ(640, config.GetInt("Settings", "cx", -1));
    // The default passed is true, so false can only come from a value that was stored.
    EXPECT_FALSE(config.GetBool("Settings", "Maximized", true));
    frame->Destroy();
    Pump();
    // MakeFrame sets the pointer again. Were it to fail early, TearDown would otherwise find the
    // address of a destroyed window.
    frame = nullptr;
    MakeFrame();
    EXPECT_EQ(640, frame->GetSize().x);
}

// A running print must keep the logbook open, and the user is told so with exactly one message.
TEST_F(MainFrameTest, CloseRefusedWhilePrinting)
{
    RegisterLogView();
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    g_lastView->printing = true;
    EXPECT_FALSE(frame->CloseSequence());
    EXPECT_TRUE(doc.GetConnection()->IsOpen());
    EXPECT_EQ(1u, messages.size());
}

TEST_F(MainFrameTest, RestorePutsBackTheCopyMadeAtOpening)
{
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    // Makes a new command on each call, so the count comes from the logbook open at that moment,
    // also after the restore has replaced it. A result of -1 means no number was read.
    auto versions = [this]() {
        CKxDbCommand command(doc.GetConnection(), "SELECT COUNT(*) FROM Versions");
        long n = -1;
        command.ExecuteWithResult()->FillValueLong(0, n, -1);
        return n;
    };
    const long before = versions();
    // The marker row: it is written after the copy was made, so a successful restore has to lose
    // it. The count goes up by one and then back.
    ASSERT_TRUE(CKxDbCommand::ExecuteDirect(doc.GetConnection(),
                                            "INSERT INTO Versions(Version,ValidFrom) VALUES(99,#01/01/2024#)"));
    ASSERT_EQ(before + 1, versions());
    answer = IDNO;
    // True although the answer is No: the command ran and asked, and only the row count shows that
    // nothing was restored.
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_RESTORE));
    EXPECT_EQ(before + 1, versions()); // declined: nothing changes
    answer = IDYES;
    messages.clear();
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILE_RESTORE));
    ASSERT_TRUE(doc.GetConnection()->IsOpen());
    EXPECT_EQ(before, versions());
    // The question and then the report; the list was cleared just before, so the declined attempt
    // does not count.
    ASSERT_EQ(2u, messages.size());
    // The replaced logbook (with the row added since the opening) is kept and named.
    EXPECT_TRUE(messages[1].StartsWith(CTranslator::GetText(5606) + "\n\n")) << messages[1];
}

TEST_F(MainFrameTest, WorkingFilterIsCreatedAppliedOfferedAndDeleted)
{
    RegisterLogView();
    MakeFrame();
    ASSERT_TRUE(frame->OpenDatabase(path));
    EXPECT_FALSE(frame->GetCommandRule(ID_FILTER_WORKING).enabled); // no filter dialog registered
    int calls = 0;
    bool lastIsNew = false;
    QvRegistry().filterEditors[ID_VIEW_LOG] = [&](wxWindow*, CDbFilterEntry* filter, bool isNew) {
        ++calls;
        lastIsNew = isNew;
        // The cast holds because this editor is registered for the flight-log folder only, whose
        // filters are of this type.
        static_cast<CLogFilter*>(filter)->SetValues(0, 0, 0, COleDateTime::Null(), COleDateTime::Null(), -1, -1, -1, -1,
                                                    -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, "glider", -1, -1, -1);
        return true;
    };
    CQvCommandRule rule = frame->GetCommandRule(ID_FILTER_WORKING);
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(CTranslator::GetText(4481), rule.text);
    EXPECT_TRUE(frame->ExecuteCommand(ID_FILTER_WORKING));
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(lastIsNew);
    // The working filter sits in the filter list under the id -1, so its presence there tells
    // whether it exists.
    CDbFilterEntry* working = doc.GetLogFilterData()->GetById(-1);
    ASSERT_NE(nullptr, working);
    EXPECT_EQ(working, g_lastView->filter);
    EXPECT_EQ("Filter", frame->GetCommandRule(ID_FILTER_WORKING).text);
    // A filter the list does not apply (switched off) shows no check mark:
    // the update clears a mark set before.
    wxUpdateUIEvent update(ID_FILTER_WORKING);
    frame->GetEventHandler()->ProcessEvent(update);
    // GetSetChecked says that a handler set the mark at all, GetChecked to which value. Both are
    // needed, as an untouched event also reads as unchecked.
    EXPECT_TRUE(update.GetSetChecked());
    EXPECT_FALSE(update.GetChecked());

    // The mouse on the item offers edit and delete (saving needs its dialog).
    IKxOutlookItem* item = frame->GetNavigationBar()->GetSelectedFolder()->FindById(ID_FILTER_WORKING);
    ASSERT_NE(nullptr, item);
    // Called directly in place of a real mouse move; the two buttons are added to the item by this
    // call.
    frame->OnNavigationHover(item);
    ASSERT_EQ(2, item->GetCount());
    EXPECT_EQ(ID_FILTER_EDIT, item->GetAt(0)->GetId());
    IKxOutlookItem* deleteButton = item->GetAt(1);
    EXPECT_EQ(ID_FILTER_DELETE, deleteButton->GetId());

    answer = IDNO;
    frame->OnNavigationMenuButton(deleteButton);
    EXPECT_NE(nullptr, doc.GetLogFilterData()->GetById(-1));
    answer = IDYES;
    frame->OnNavigationMenuButton(deleteButton);
    EXPECT_EQ(nullptr, doc.GetLogFilterData()->GetById(-1));
    // The view holds a bare pointer to the filter, so deleting the filter has to take it away from
    // the view as well.
    EXPECT_EQ(nullptr, g_lastView->filter);
}

// The new-logbook assistant opens the logbook it makes on the way; while it
// runs, the commands on it and their navigation items stay off (look and
// rule) as without a logbook.
TEST_F(MainFrameTest, NoCommandActsOnTheLogbookTheAssistantIsMaking)
{
    RegisterLogView();
    MakeFrame();
    ASSERT_FALSE(frame->IsDatabaseOpen());
    std::vector<std::string> onDuringAssistant;
    bool ran = false;
    // Stands in for the assistant and runs inside ExecuteCommand. Everything it sees is the state
    // of the frame in the middle of the command, with the logbook opened through the document and
    // not through the frame.
    QvRegistry().settingsSheet = [&](wxWindow*, int mode) {
        ran = true;
        EXPECT_EQ(0, mode);
        EXPECT_TRUE(doc.OpenDatabase(path, true));
        CKxOutlookCtrl* bar = frame->GetNavigationBar();
        // Brings the bar up to date first, so that the walk below reads the items as they would be
        // shown.
        bar->LayoutNow();
        // Walks the item tree to its full depth and notes each enabled command item. It is a
        // std::function because a lambda held in auto cannot call itself by name.
        std::function<void(const CKxOutlookCtrl::CItem*)> visit = [&](const CKxOutlookCtrl::CItem* item) {
            if (item->GetKind() == CKxOutlookCtrl::KindCommand && item->IsEnabled())
                onDuringAssistant.push_back("item " + item->GetText().utf8_string());
            for (const auto& child : item->GetChildren())
                visit(child.get());
        };
        visit(static_cast<CKxOutlookCtrl::CItem*>(bar->GetSelectedFolder()));
        // CTestView itself answers ID_ENTRY_NEW_MAIN with enabled, so for that command to be off
        // the frame has to overrule the view.
        for (int id : {ID_ENTRY_NEW_MAIN, ID_ENTRY_NEW_SUM, ID_FILTER_WORKING, ID_VIEW_LOG})
            if (Enabled(id))
                onDuringAssistant.push_back("rule " + std::to_string(id));
        // Closes before returning Cancel, so the command ends as it began, without a logbook.
        doc.CloseDatabase(false);
        return static_cast<int>(wxID_CANCEL);
    };
    frame->ExecuteCommand(ID_FILE_NEW);
    // Without this check an assistant that was never called would leave the list empty and the
    // test would pass for nothing.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onDuringAssistant.empty()) << ::testing::PrintToString(onDuringAssistant);
}
