// The GPS logger wizard under Xvfb: a GPX file read and analysed on the
// worker, the flights listed and stored through the flight-log editor.
#include "DeviceWizardFixture.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "devices/DlgFlightTimer.h"
#include "devices/DlgGpsFlightPage.h"
#include "devices/DlgGpsLogger.h"
#include "ui/KxBitmap.h"
#include "ui/KxDialog.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "ui/Shots.h"
#include "ui/UiTestSupport.h"
#include "support/OwnDisplay.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <wx/uiaction.h>

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Drives the import wizard from choosing a GPX file to the stored entries, with files written for
// the purpose. Pages are known by index: 0 chooses the file, 1 shows the progress of the reading
// and 2 lists the flights found. The reading goes on in the background, so a test has to pump
// events until the page it waits for is active before it looks at anything. Some tests send
// commands directly, while others show the window and use real clicks and keys on a display of
// their own. The times expected in the list follow from the position of each speed in the track.
class GpsLoggerWizardTest : public DeviceWizardFixture
{
protected:
    // One flight: stand, taxi, fly, taxi, stand; one fix every 10 s.
    std::string WriteGpx()
    {
        const std::string path = dir.File("track.gpx");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before the wizard opens it. Movement begins with the third
        // speed, at 10:12, and the first standstill after the landing is the tenth, at 10:19.
        std::ofstream(path) << Gpx("<?xml version=\"1.0\"?>", {0, 0, 5, 5, 50, 50, 50, 5, 5, 0, 0});
        return path;
    }
    // A track with one fix every minute from 10:10 at these speeds (m/s).
    static std::string Gpx(const std::string& head, const std::vector<double>& speeds, char quote = '"')
    {
        // The index is added to minute 10 without a carry into the hour, so a track may have at
        // most 50 speeds. The head goes in front unchanged, which lets a test put declarations or
        // comments there, and the quote sign is free because XML allows both kinds.
        std::ostringstream out;
        out << head << "<gpx version=\"1.1\"><trk><trkseg>";
        for (size_t i = 0; i < speeds.size(); ++i)
            out << "<trkpt lat=" << quote << 47 + 0.001 * static_cast<double>(i) << quote << " lon=" << quote << "8.5"
                << quote << "><ele>" << 400 + i << "</ele><time>2024-06-02T10:" << (10 + i) << ":00Z</time><speed>"
                << speeds[i] << "</speed></trkpt>";
        out << "</trkseg></trk></gpx>";
        return out.str();
    }
    // A click on Next on the Select page with this file; true once the
    // reading ended.
    bool Read(CDlgGpsLogger& wizard, const std::string& path)
    {
        // A true result says only that the reading is over, not that it went well: a broken file
        // also ends it, back on page 0. Callers have to check the page themselves.
        const CString file = wxString::FromUTF8(path);
        wizard.GetSelectPage()->GetPathEdit()->SetValue(file);
        // The page takes the path when Next is handled.
        return Click(wizard.GetButton(ID_WIZNEXT)) && PumpUntil(
                                                          [&] {
                                                              // The click is handled later, while events are
                                                              // pumped. Before that, page 0 is active and nothing
                                                              // is busy, so the other two conditions would already
                                                              // hold; the path tells that Next was handled. For
                                                              // the same file a second time it would already
                                                              // match, and a different wait is needed.
                                                              return wizard.GetSelectPage()->Path == file &&
                                                                     wizard.GetActiveIndex() != 1 &&
                                                                     !wizard.GetProgressPage()->IsBusy();
                                                          },
                                                          10000);
    }
};
} // namespace

// The plain way through, by commands and without showing the window: choose, read, list, finish.
// One flight has to lead to one editor call and to the fixes between its block times.
TEST_F(GpsLoggerWizardTest, ReadsAnalysesListsAndStores)
{
    Configure("IsGpsDataActive=1");
    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    // Next stays locked without a path and with one that leads to no file. It opens as soon as the
    // file exists, before anything is read.
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(dir.File("missing.gpx")));
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(WriteGpx()));
    EXPECT_TRUE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 2; }, 10000));
    wxGrid* grid = wizard.GetFlightsPage()->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    // Columns 2 and 5 show the off-block and the on-block time.
    EXPECT_EQ(grid->GetCellValue(0, 2), "10:12");
    EXPECT_EQ(grid->GetCellValue(0, 5), "10:19");
    EXPECT_TRUE(wizard.GetFlightsPage()->IsTicked(0));

    wizard.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(edited, 1);
    // A flight that was stored loses its tick, so it would not be stored a second time. Its rows
    // count both ends, 10:12 and 10:19, which makes 8.
    EXPECT_FALSE(wizard.GetFlightsPage()->IsTicked(0));
    // Fixes from off-block to on-block: 10:12 to 10:19.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData"), 8);
    // The default passed here is 0, so 40 can only come from a value the wizard wrote itself. The
    // test never set the threshold.
    EXPECT_EQ(config.GetInt("GpxImport", "ThresholdToLa", 0), 40);
}

// The pilot ticks a flight that overlaps an entry, unticks another and picks
// a later off-block time, all with real clicks and keys (Enter closes the
// drop-down, not the wizard); Back, Next (the file read again) and Finish
// keep every choice, and only the ticked flight gets an editor, with the
// picked time.
TEST_F(GpsLoggerWizardTest, TicksAndPicksSurviveBackNextAndFinish)
{
    // The text has to match the names of the suite and this test, so renaming either means
    // changing it here too. When the call answers true, the steps below must not run again in this
    // pass.
    if (RanOnOwnDisplay("GpsLoggerWizardTest.TicksAndPicksSurviveBackNextAndFinish"))
        return;
    RecordMessages();
    Configure("IsGpsDataActive=1");
    // Flight 1: off-block 10:11 or 10:13, take-off 10:14, on-block 10:17;
    // flight 2: off-block 10:20, on-block 10:24.
    const std::string path = dir.File("two.gpx");
    // Sixteen speeds from 10:10 on. The aircraft rolls at 10:11, stops at 10:12 and rolls again at
    // 10:13, which gives the first flight two possible off-block times. Standing from 10:17 to
    // 10:19 separates the two flights.
    std::ofstream(path) << Gpx("", {0, 5, 0, 5, 50, 50, 5, 0, 0, 0, 5, 50, 50, 5, 0, 0});
    // An entry from 10:05 to 10:15 of that day overlaps flight 1 only.
    LogValues stored;
    // The block ends at 10:15, after the first flight leaves at 10:11 or 10:13 and before the
    // second leaves at 10:20.
    stored.aircraftId = sep;
    stored.pilotId = anna;
    stored.date = COleDateTime(2024, 6, 2, 0, 0, 0);
    stored.block = true;
    stored.offBlock = COleDateTime(1899, 12, 30, 10, 5, 0);
    stored.blockDuration = 10;
    CLog* entry = nullptr;
    bool written = false;
    ASSERT_TRUE(stored.AddOrUpdate(doc->GetLogData(), &entry, &written));
    std::vector<wxString> offBlocks;
    // The editor in place is kept, so the wrapper below can pass each call on and the flight is
    // still stored as usual. It also has to be put back at the end.
    const auto editor = QvEditors().logEntry;
    // The wrapper refers to local variables of this test, so it may not stay registered after the
    // test returns.
    QvEditors().logEntry = [&](wxWindow* parent, int mode, CQuillavenDoc* document, CLog** out, CLog* templ,
                               CDeviceImportFlight* flight) {
        // Noted before the editor runs, so this is the time the wizard handed over and not one
        // changed in the editor.
        offBlocks.push_back(flight->GetOffBlockTime().Format("%H:%M"));
        return editor(parent, mode, document, out, templ, flight);
    };

    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    wizard.Show();
    ASSERT_TRUE(Read(wizard, path));
    ASSERT_EQ(wizard.GetActiveIndex(), 2);
    CDlgGpsFlightPageFlights* page = wizard.GetFlightsPage();
    wxGrid* grid = page->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    // The rows of flight 1 and flight 2, in the wizard's order.
    const int one = grid->GetCellValue(0, 2) == "10:11" ? 0 : 1;
    // There are exactly two rows, so the other one is 1 - one. If the first flight were in neither
    // row, the check of the time below would stop the test.
    const int two = 1 - one;
    ASSERT_EQ(grid->GetCellValue(one, 2), "10:11");
    EXPECT_FALSE(page->IsTicked(one)); // overlaps the stored entry
    EXPECT_TRUE(page->IsTicked(two));

    // Both ticks are turned round, against what the wizard proposed. This way the checks after
    // Back and Next can tell a kept choice from one worked out afresh.
    ASSERT_TRUE(ClickCell(grid, one, 0));
    ASSERT_TRUE(ClickCell(grid, two, 0));
    ASSERT_TRUE(PumpUntil([&] { return page->IsTicked(one) && !page->IsTicked(two); }, 10000));
    // The off-block drop-down of flight 1: the next time offered.
    ASSERT_TRUE(ClickCell(grid, one, 2));
    // F2 opens the cell for editing. The arrow key may be sent only once the editor is shown,
    // otherwise it would move the cursor of the grid to another row.
    wxUIActionSimulator sim;
    sim.Char(WXK_F2);
    ASSERT_TRUE(PumpUntil([&] { return grid->IsCellEditControlShown(); }, 10000));
    // One step down goes from 10:11 to 10:13, and Enter takes it over into the cell.
    sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetCellValue(one, 2) == "10:13"; }, 10000)) << grid->GetCellValue(one, 2);

    // Back to the file and Next: the same flights read again.
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZBACK)));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 0; }, 10000));
    // The helper Read would not wait here, because the page already holds this path from the first
    // time. Waiting for page 2 does, since the wizard stands on page 0.
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZNEXT)));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 2 && !wizard.GetProgressPage()->IsBusy(); }, 10000));
    ASSERT_EQ(grid->GetNumberRows(), 2);
    // The row numbers found earlier are used again, so the second reading has to list the flights
    // in the same order as the first.
    EXPECT_TRUE(page->IsTicked(one));
    EXPECT_FALSE(page->IsTicked(two));
    EXPECT_EQ(grid->GetCellValue(one, 2), "10:13");

    // The file gone meanwhile: only a new reading needs it.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // Finish works with the flights already in memory. If it opened the file once more, it would
    // fail here, as the file has been removed.
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZFINISH)));
    EXPECT_TRUE(PumpUntil([&] { return !wizard.IsShown(); }, 10000));
    QvEditors().logEntry = editor;
    // One call only, for the first flight, and with the picked time instead of the 10:11 first
    // proposed.
    EXPECT_EQ(offBlocks, (std::vector<wxString>{"10:13"}));
    // The entry made at the start and the one from the wizard.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 2);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
}

// The file is well-formed XML, but its point has no latitude. The wizard has to return to the
// choice of the file and must not keep flights from a failed reading.
TEST_F(GpsLoggerWizardTest, BadFileGoesBackToSelectWithTheParserText)
{
    const std::string path = dir.File("bad.gpx");
    std::ofstream(path) << "<gpx><trk><trkpt lon=\"1\"/></trk></gpx>";
    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(path));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    // Waiting for page 0 means something only because Next has left that page before; otherwise
    // the condition would hold at once.
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 0; }, 10000));
    EXPECT_TRUE(wizard.GetFlights().empty());
}

// Headers as loggers write them must not disturb the reading, and a file that gives nothing must
// say so with exactly one message. Success is silent and ends on page 2, failure ends on page 0.
TEST_F(GpsLoggerWizardTest, FilesOfLoggersAndEveryFailureSaid)
{
    if (RanOnOwnDisplay("GpsLoggerWizardTest.FilesOfLoggersAndEveryFailureSaid"))
        return;
    RecordMessages();
    const std::vector<double> flight = {0, 0, 5, 5, 50, 50, 50, 5, 5, 0, 0};
    // Cutting this text in half leaves elements open, so the parser has to report an error
    // although the points before the cut are complete.
    const std::string whole = Gpx("<?xml version='1.0'?>", flight);
    const CString noFlights = CTranslator::GetText(IDS_DEV_GPX_FILE_DOES_NOT_CONTAIN);
    struct Case
    {
        const char* name;
        std::string content;
        int page; // where the wizard ends up
        bool message; // a message was shown
    };
    const Case cases[] = {
        {"comment and processing instruction",
         Gpx("<?xml version=\"1.0\"?><!-- written by a logger --><?logger v2?>", flight), 2, false},
        {"single quotes", Gpx("", flight, '\''), 2, false},
        {"document type", Gpx("<!DOCTYPE gpx SYSTEM \"gpx.dtd\">", flight), 2, false},
        {"cut off", whole.substr(0, whole.size() / 2), 0, true},
        {"no flights", Gpx("", {0, 0, 5, 5, 0}), 0, true},
    };
    // Each case uses a new wizard but the same file name, so the file is overwritten each time and
    // nothing read earlier can be left over.
    for (const Case& c : cases)
    {
        // Messages are recorded for the whole test, so the list has to be emptied for the count to
        // belong to one case.
        messages.clear();
        const std::string path = dir.File("logger.gpx");
        std::ofstream(path, std::ios::trunc) << c.content;
        CDlgGpsLogger wizard(nullptr, &config);
        ASSERT_TRUE(wizard.Build());
        wizard.SetActivePage(0);
        wizard.Show();
        ASSERT_TRUE(Read(wizard, path)) << c.name;
        EXPECT_EQ(wizard.GetActiveIndex(), c.page) << c.name;
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u) << c.name;
        if (c.page == 2)
        {
            EXPECT_EQ(wizard.GetFlightsPage()->GetGrid()->GetNumberRows(), 1) << c.name;
        }
        // This track taxis at 5 and never reaches flying speed. The check for an empty list keeps
        // a missing message a failed count instead of an access beyond the end.
        if (std::string(c.name) == "no flights" && !messages.empty())
        {
            EXPECT_EQ(messages[0], noFlights);
        }
        if (std::string(c.name) == "cut off" && !messages.empty())
        {
            // The path has to be in the message, so the pilot can see which file was broken.
            EXPECT_NE(messages[0].Find(wxString::FromUTF8(path)), wxNOT_FOUND);
        }
    }
}

// Cancel during the reading ends the reading, not the wizard: it goes back to page 0, stays open,
// has no flights and shows no message.
TEST_F(GpsLoggerWizardTest, CancelWhileReadingReturnsToSelect)
{
    if (RanOnOwnDisplay("GpsLoggerWizardTest.CancelWhileReadingReturnsToSelect"))
        return;
    RecordMessages();
    // The file is a pipe that a writer keeps open: the reading waits for
    // more until Cancel was pressed, whatever the machine's speed.
    const std::string path = dir.File("slow.gpx");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    wizard.Show();
    std::atomic<bool> reading{false};
    // The writer needs its own thread, because this one has to pump events for the wizard. It uses
    // the wizard by reference and therefore has to be joined before the wizard goes away.
    std::thread writer([&] {
        int fd = -1;
        for (int i = 0; i < 5000 && fd < 0; ++i)
        {
            // With O_NONBLOCK, opening a pipe for writing fails as long as nobody reads it,
            // instead of waiting. The loop tries again every 2 ms, about 10 seconds in all, and
            // the thread can give up if the reading never starts.
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        // The first 200 characters break off inside the track, so the reader cannot be finished
        // with them. The flag is set only when they were written in full.
        const std::string head = Gpx("", {0, 0, 5, 50, 50, 5, 0}).substr(0, 200);
        if (::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()))
            reading = true;
        // The pipe stays open while the worker runs, since closing it would end the file and with
        // it the reading. The limit of 10000 steps of 2 ms keeps the thread from waiting forever
        // if Cancel has no effect.
        for (int i = 0; i < 10000 && wizard.GetProgressPage()->IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::close(fd);
    });
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(path));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    EXPECT_TRUE(PumpUntil([&] { return reading.load(); }, 10000));
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    ASSERT_TRUE(Click(wizard.GetButton(KX_ID_CANCEL)));
    // Both conditions are needed: the page may change while the worker is still ending, and the
    // wizard can be used again only after both.
    EXPECT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 0 && !wizard.GetProgressPage()->IsBusy(); }, 15000));
    // The writer leaves its loop when the worker has stopped, so the join comes after that wait.
    writer.join();
    EXPECT_TRUE(wizard.IsShown());
    EXPECT_TRUE(wizard.GetFlights().empty());
    EXPECT_TRUE(messages.empty());
    wizard.Hide();
}

// The import and the export each remember a folder under a key of their own. Both choosers are
// answered by a handler, so no file dialog opens.
TEST_F(GpsLoggerWizardTest, GpxChoosersRememberTheirFolders)
{
    if (RanOnOwnDisplay("GpsLoggerWizardTest.GpxChoosersRememberTheirFolders"))
        return;
    // The folders are remembered in the configuration set here. It belongs to the fixture, so it
    // is taken away again before the test ends.
    UiUseConfig(&config);
    std::vector<CString> keys;
    const CString folder = wxString::FromUTF8(dir.Path());
    // The mode decides the file name, in.gpx for opening and out.gpx for saving. The handler
    // refers to local variables and has to be removed before they go out of scope.
    KxSetBrowseHandler([&](int mode, const CString& key, CString& path) {
        keys.push_back(key);
        path = folder + (mode == KX_BROWSE_SAVE ? "/out.gpx" : "/in.gpx");
        return true;
    });
    // The browse icon button of the wizard, clicked.
    {
        CDlgGpsLogger wizard(nullptr, &config);
        ASSERT_TRUE(wizard.Build());
        wizard.SetActivePage(0);
        wizard.Show();
        ASSERT_TRUE(Click(wizard.GetSelectPage()->FindWindow(IDC_GPX_BROWSE)));
        EXPECT_TRUE(PumpUntil([&] { return !keys.empty(); }, 30000));
        EXPECT_EQ(wizard.GetSelectPage()->GetPathEdit()->GetValue(), folder + "/in.gpx");
        wizard.Hide();
    }
    // The flight log's GPX export.
    QvRegisterGpsDataCommands();
    // This entry has no fixes. The export still has to write a file.
    LogValues v;
    v.aircraftId = sep;
    v.pilotId = anna;
    CLog* entry = nullptr;
    bool written = false;
    ASSERT_TRUE(v.AddOrUpdate(doc->GetLogData(), &entry, &written));
    QvEditors().gpsData(nullptr, ID_LOG_GPS_EXPORT, doc.get(), entry);
    EXPECT_TRUE(wxFileExists(folder + "/out.gpx"));
    KxSetBrowseHandler({});
    UiUseConfig(nullptr);
    // The order shows which chooser ran first, and the two entries show that each asked exactly
    // once.
    EXPECT_EQ(keys, (std::vector<CString>{"GPX-Import", "GPX-Export"}));
    // Only the folder is kept, without the name of the chosen file.
    EXPECT_EQ(config.GetString("RecentDirectories", "GPX-Import", ""), folder);
    EXPECT_EQ(config.GetString("RecentDirectories", "GPX-Export", ""), folder);
}

// Neither wizard is shown here. Building them is enough to check titles, pictures and the
// arrangement of the controls.
TEST_F(GpsLoggerWizardTest, BothWizardsShowTheirHeaders)
{
    CDlgGpsLogger logger(nullptr, &config);
    ASSERT_TRUE(logger.Build());
    CDlgFlightTimer timer(nullptr, 1, &config);
    ASSERT_TRUE(timer.Build());
    // The two wizards have different types, so both are cast to their common base to go into one
    // list.
    for (CKxPropertySheet* sheet : {static_cast<CKxPropertySheet*>(&logger), static_cast<CKxPropertySheet*>(&timer)})
    {
        EXPECT_TRUE(sheet->IsWizardMode());
        for (int i = 0; i < sheet->GetPageCount(); ++i)
        {
            EXPECT_FALSE(sheet->GetPage(i)->GetHeaderTitle().empty()) << i;
            EXPECT_FALSE(sheet->GetPage(i)->GetHeaderSubtitle().empty()) << i;
        }
    }
    // The header icon and the connection page's device pictures exist.
    EXPECT_TRUE(KxLoadIcon(359, 32, 32).IsOk());
    for (int id : {376, 377, 378, 379, 380, 381})
    {
        CKxGdiPlusBitmapResource picture;
        EXPECT_TRUE(picture.Load(id) && picture.IsOk()) << id;
    }
    // The two threshold speeds stand in a group that says what they are.
    wxWindow* select = logger.GetSelectPage();
    // The cast gives null if the window is missing or is not a group box, and the test stops
    // before using it.
    auto* thresholds = wxDynamicCast(select->FindWindow(2100), wxStaticBox);
    ASSERT_TRUE(thresholds);
    EXPECT_EQ(thresholds->GetLabel(), CTranslator::GetText(IDS_DEV_THRESHOLDS));
    // The fields have to be children of the group box itself, not just lie inside its frame as
    // neighbours of it.
    for (int id : {IDC_GPX_TAXI, IDC_GPX_TOLA})
        EXPECT_EQ(select->FindWindow(id)->GetParent(), thresholds) << id;
    // The page that reads is the second in this wizard but the third in the other, so the indexes
    // differ.
    EXPECT_EQ(logger.GetPage(1)->GetHeaderSubtitle(), CTranslator::GetText(IDS_DEV_READING_DATA_FROM_GPX_FILE));
    EXPECT_EQ(timer.GetPage(2)->GetHeaderSubtitle(), CTranslator::GetText(IDS_DEV_READING_DATA_FROM_OSKAR_FLIGHTTIMER));
}

// Both device wizards, every page, in German and English: every text broken
// into lines shows whole (pictures when QV_SHOT_DIR is set).
TEST_F(GpsLoggerWizardTest, EveryPageShowsItsWrappedTextsWholeInBothLanguages)
{
    for (int language : {CTranslator::German, CTranslator::English})
    {
        // The language is switched before the wizards are built, and each language gets new ones.
        CTranslator::SetLanguage(language);
        const wxString tag = language == CTranslator::German ? "de" : "en";
        {
            CDlgGpsLogger logger(nullptr, &config);
            ASSERT_TRUE(logger.Build());
            // The tag goes into the name, for example "gpslogger-de", so the pictures of one
            // language do not replace those of the other.
            ShootPages(logger, "gpslogger-" + tag);
        }
        {
            CDlgFlightTimer timer(nullptr, 1, &config);
            ASSERT_TRUE(timer.Build());
            ShootPages(timer, "flighttimer-" + tag);
        }
    }
    // The language is set for the whole program and not for one wizard, so it is put back to
    // German for the tests that follow.
    CTranslator::SetLanguage(CTranslator::German);
}
