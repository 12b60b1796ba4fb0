// Journeys through the windows over the main window and its lists: dialogs
// drawn on the screen, the print preview's buttons, the context menu of a
// flight, the folder keys, the year rows, the filter and the clicks on a list.
#include "mainwindow/EndToEndFixture.h"

// Each dialog that opens over the main window by the pilot's keys shows its
// inside on the screen: the screen's pixels at its place are the pixels the
// dialog drew, not a black rectangle. One start of the program for each.
struct DialogOverTheWindow
{
    const char* what;
    bool first; // the first start: the welcome wizard over the main window
    const char* keys; // pressed in the main window
    const char* name;
};

static void PrintTo(const DialogOverTheWindow& d, std::ostream* out) { *out << d.what; }

class EndToEndDialogs : public EndToEnd, public ::testing::WithParamInterface<DialogOverTheWindow>
{
};

TEST_P(EndToEndDialogs, ShowsOnTheScreen)
{
    ASSERT_TRUE(Have("xwininfo")) << "needs xwininfo (scripts/setup.sh)";
    Store(Flight());
    const DialogOverTheWindow& d = GetParam();
    if (d.first)
        std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    else
        Configure();
    Start();
    if (*d.keys)
    {
        const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
        ASSERT_FALSE(main.empty()) << d.what;
        desktop->Keys(main, d.keys);
    }
    const std::string dialog = desktop->WaitWindow(d.name);
    ASSERT_FALSE(dialog.empty()) << d.what << ": " << desktop->Describe(pid, dir.Path() + "/kept");
    // Every fourth pixel of the dialog's own picture against the screen
    // at its place, until the dialog has drawn itself and the screen
    // shows it.
    long long same = 0, compared = 0, dark = 0;
    const bool shown = WaitFor(
        [&] {
            int left = 0, top = 0;
            const Picture own = desktop->Shot(dialog);
            const Picture screen = desktop->Screen();
            if (!desktop->Place(dialog, left, top) || own.width < 100 || own.height < 50 || screen.width != 1280 ||
                screen.height != 1024)
                return false;
            same = compared = dark = 0;
            for (int y = 0; y < own.height; y += 4)
                for (int x = 0; x < own.width; x += 4)
                {
                    if (left + x < 0 || top + y < 0 || left + x >= screen.width || top + y >= screen.height)
                        continue;
                    ++compared;
                    same += own.At(x, y) == screen.At(left + x, top + y);
                    dark += screen.At(left + x, top + y) == 0;
                }
            // Drawn: mostly not black; shown: the screen has the same pixels.
            return compared > 100 && dark * 2 < compared && same * 100 >= compared * 98;
        },
        60);
    EXPECT_TRUE(shown) << d.what << ": " << same << " of " << compared << " pixels as the dialog drew them, " << dark
                       << " black; " << desktop->Describe(pid, dir.Path() + "/kept");
    EXPECT_EQ(0, Terminate()) << d.what;
}

INSTANTIATE_TEST_SUITE_P(OverTheMainWindow, EndToEndDialogs,
                         ::testing::Values(DialogOverTheWindow{"WelcomeWizard", true, "", "Vantelbo/Quillaven"},
                                           DialogOverTheWindow{"DeleteQuestion", false, "Delete", "Eintrag löschen"},
                                           DialogOverTheWindow{"NewFlightEditor", false, "ctrl+n", "Neuer Eintrag"}),
                         [](const ::testing::TestParamInfo<DialogOverTheWindow>& info) { return info.param.what; });

TEST_F(EndToEnd, ThePreviewsToolbarButtonsTurnPagesZoomPrintAndClose)
{
    // Enough flights for several pages.
    for (int day = 1; day <= 28; ++day)
        for (int month : {3, 4, 5})
            Store(Flight(month, day));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // File, Print, Preview, PDF export, Settings, Help once the logbook is
    // open. The click jumps onto the button: the bar sees the pointer enter,
    // not move, as when it rests there after the window above has closed.
    const auto clickBar = [&](size_t button, const std::string& opens) {
        std::vector<int> bar;
        if (!WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }))
            return std::string();
        desktop->Click(main, bar[button], 16);
        return desktop->WaitWindow(opens);
    };
    const auto openPreview = [&] { return clickBar(2, "Druckvorschau"); };
    const std::string preview = openPreview();
    ASSERT_FALSE(preview.empty());
    std::vector<int> buttons;

    // Close, Print, first, previous, next, last page, Zoom.
    ASSERT_TRUE(WaitFor([&] { return (buttons = desktop->ToolButtons(preview)).size() >= 7; }))
        << buttons.size() << " " << (buttons.empty() ? 0 : buttons.back());
    const auto canvas = [&] {
        const Picture shot = desktop->Shot(preview);
        return std::vector<unsigned>(shot.pixels.begin() + std::min<size_t>(shot.pixels.size(), 80u * shot.width),
                                     shot.pixels.end());
    };
    std::vector<unsigned> before;
    ASSERT_TRUE(WaitFor([&] { return !(before = canvas()).empty(); }));
    desktop->Click(preview, buttons[4], 16); // next page
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 60)) << "the page did not change";
    before = canvas();
    desktop->Click(preview, buttons[2], 16); // first page
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 60)) << "the page did not change back";

    // Zoom: its menu, the first size (400 %).
    before = canvas();
    desktop->Click(preview, buttons[6], 16);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main, preview}).empty()) << "no zoom menu";
    desktop->Run("xdotool key Down Return");
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 60)) << "the zoom did not change";

    // Print shows the print dialog; Escape cancels it.
    desktop->Click(preview, buttons[1], 16);
    const std::string dialog = desktop->WaitWindow("^Drucken$|^Print$");
    EXPECT_FALSE(dialog.empty()) << "no print dialog";
    if (!dialog.empty())
    {
        desktop->Keys(dialog, "Escape");
        EXPECT_TRUE(WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); }));
    }

    desktop->Click(preview, buttons[0], 16); // Close
    EXPECT_TRUE(desktop->WaitGone("Druckvorschau"));
    EXPECT_TRUE(Running());

    // The main window's Print shows the print dialog too: no printer has to
    // answer, and Escape cancels without a failure message.
    const std::string mainDialog = clickBar(1, "^Drucken$|^Print$");
    ASSERT_FALSE(mainDialog.empty()) << "no print dialog from the main window";
    desktop->Keys(mainDialog, "Escape");
    EXPECT_TRUE(desktop->WaitGone("^Drucken$|^Print$"));
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a message after a cancelled print";

    // SIGTERM with the preview open ends the program cleanly.
    ASSERT_FALSE(openPreview().empty());
    EXPECT_EQ(0, Terminate());
    EXPECT_NE(std::string::npos, Config().find("Zoom=0")) << Config();
}

TEST_F(EndToEnd, TheChartOfAFlightWithGpsFixesOpensFromTheContextMenuAndItsButtonsWork)
{
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    // The last item of the flight's menu: the chart of the GPS data.
    const auto openChart = [&] {
        desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
        if (desktop->WaitPopup(pid, {main}).empty())
            return std::string();
        // Above "Sort by", the menu's own last item.
        desktop->Run("xdotool key Up Up Return");
        return desktop->WaitWindow("diagramm");
    };
    const std::string chart = openChart();
    ASSERT_FALSE(chart.empty()) << "no chart";

    std::vector<int> buttons;
    ASSERT_TRUE(WaitFor([&] { return (buttons = desktop->ToolButtons(chart)).size() >= 2; }));
    desktop->Click(chart, buttons[1], 16); // Print
    const std::string dialog = desktop->WaitWindow("^Drucken$|^Print$");
    EXPECT_FALSE(dialog.empty()) << "no print dialog";
    if (!dialog.empty())
    {
        desktop->Keys(dialog, "Escape");
        EXPECT_TRUE(WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); }));
    }
    desktop->Click(chart, buttons[0], 16); // Close
    EXPECT_TRUE(desktop->WaitGone("diagramm"));
    EXPECT_TRUE(Running());
    // SIGTERM with the chart open ends the program cleanly.
    ASSERT_FALSE(openChart().empty()) << "no chart the second time";
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, TheGpsDataOfAFlightAreExportedFromTheContextMenuAsGpx)
{
    ASSERT_TRUE(Have("gpsbabel")) << "needs gpsbabel (scripts/setup.sh)";
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    // The flight's menu, then "GPS-Daten exportieren" above the chart and
    // "Sort by".
    desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
    desktop->Run("xdotool key Up Up Up Return");
    const std::string dialog = desktop->WaitWindow("^Exportieren$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    // The dialog starts in the logbook's folder; the name is typed over the proposed one.
    desktop->Keys(dialog, "ctrl+a");
    desktop->Run("xdotool type --delay 30 flight");
    // The chooser lets a Return pass that comes while it still completes the
    // typed name from the folder it reads: as a pilot would, Return is
    // pressed again while the dialog stays with the keys.
    const auto gone = [&] { return desktop->Windows("^Exportieren$").empty(); };
    EXPECT_TRUE(WaitFor(
        [&] {
            if (desktop->Active() == dialog)
                desktop->Run("xdotool key --clearmodifiers Return");
            return WaitFor(gone, 2);
        },
        60))
        << "the file dialog stays";
    const std::string file = path.BeforeLast('/').ToStdString() + "/flight.gpx";
    ASSERT_TRUE(WaitFor([&] { return !ReadText(file).empty(); }, 60)) << file;
    // Read back by an independent reader: the three fixes of the flight.
    EXPECT_EQ(desktop->Run("gpsbabel -t -i gpx -f '" + file + "' -o unicsv,utc=0 -F - | tr -d '\\r'"),
              "No,Latitude,Longitude,Altitude,Date,Time\n"
              "1,50.000000,8.000000,300.0,2024/06/01,10:01:00\n"
              "2,50.100000,8.100000,900.0,2024/06/01,10:30:00\n"
              "3,50.200000,8.200000,200.0,2024/06/01,10:59:00\n");
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, EveryRightClickOnAFlightOpensItsMenu)
{
    Store(Flight(5, 1));
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    const int width = desktop->Shot(main).width;
    const auto visible = [&](const std::string& window) {
        const std::vector<std::string> shown = desktop->WindowsOf(pid);
        return std::find(shown.begin(), shown.end(), window) != shown.end();
    };
    // Each real right click opens the menu, wherever on the row it lands.
    for (int click = 0; click < 8; ++click)
    {
        // The two rows by turns: a click on the other row selects it first.
        desktop->Click(main, width - 40 - 60 * click, rowY + (click % 2) * 22, 3);
        const std::string menu = desktop->WaitPopup(pid, {main}, 60);
        ASSERT_FALSE(menu.empty()) << "no menu at click " << click;
        desktop->Run("xdotool key Escape");
        ASSERT_TRUE(WaitFor([&] { return !visible(menu); }, 60)) << "the menu stays at click " << click;
    }
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, TheFolderKeysSwitchOneAfterAnotherWithoutAClick)
{
    // The aircraft log is kept, so that its folder is there.
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01");
    // A large logbook: its list takes a while to be read and drawn.
    Store(Flight());
    const char* columns =
        "ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
        "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,"
        "IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,"
        "CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,ApproachesIls,ApproachesLoc,"
        "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,Comment";
    for (int doubling = 0; doubling < 17; ++doubling)
        Exec(wxString::Format("INSERT INTO Log (%s) SELECT %s FROM Log", columns, columns));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    const auto selectedFolder = [&] { return SelectedFolder(main); };
    // No button is lit by the pointer.
    desktop->Run("xdotool mousemove 1279 1023");
    int logbook = -1;
    ASSERT_TRUE(WaitFor([&] { return (logbook = selectedFolder()) > 0; }, 60)) << "no folder shown";
    int aircraftLog = -1, aircraft = -1;
    desktop->Keys(main, "ctrl+b");
    EXPECT_TRUE(WaitFor([&] { return (aircraftLog = selectedFolder()) == logbook + 29; }, 60))
        << "ctrl+b did not show the aircraft log: " << aircraftLog << " after the logbook's " << logbook;
    desktop->Keys(main, "ctrl+l");
    EXPECT_TRUE(WaitFor([&] { return (aircraft = selectedFolder()) > aircraftLog; }, 60))
        << "ctrl+l did not show the aircraft: " << aircraft << " after the aircraft log's " << aircraftLog;
    desktop->Keys(main, "ctrl+b");
    EXPECT_TRUE(WaitFor([&] { return selectedFolder() == aircraftLog; }, 60))
        << "ctrl+b did not show the aircraft log again: " << selectedFolder();
    desktop->Keys(main, "ctrl+f");
    EXPECT_TRUE(WaitFor([&] { return selectedFolder() == logbook; }, 60))
        << "ctrl+f did not show the logbook again: " << selectedFolder();
    EXPECT_EQ(0, Terminate());
}

// The chosen year clicked again shows all years; its check mark goes
// without a trace, also where the theme's mark reached beyond its row.
TEST_F(EndToEnd, TheChosenYearClickedAgainShowsAllYearsAndLeavesNoMarkBehind)
{
    Store(Flight());
    LogValues earlier = Flight();
    earlier.date = COleDateTime(2023, 5, 1, 0, 0, 0);
    Store(earlier);
    Configure("[Software/Belquix/Quillaven/Views/Log]\nYear=2024\n");
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The year rows (2024, 2023); a mark is anything but the bar's white
    // left of their texts.
    int top = -1;
    ASSERT_TRUE(WaitFor([&] { return (top = YearRowsTop(desktop->Shot(main))) > 0; }))
        << "no year group in the navigation bar";
    const auto marks = [&] {
        const Picture shot = desktop->Shot(main);
        std::string out;
        for (int row = 0; row < 2; ++row)
        {
            bool mark = false;
            for (int y = top + 17 * row; y < top + 17 * (row + 1); ++y)
                for (int x = 2; x < 17; ++x)
                    mark = mark || shot.At(x, y) != 0xFFFFFF;
            out += mark ? "v" : "-";
        }
        return out;
    };
    EXPECT_TRUE(WaitFor([&] { return marks() == "v-"; }, 60)) << marks();
    // Clicked again and again, the pointer staying on 2024: all years,
    // 2024, all years; no row keeps a trace of the mark.
    desktop->MoveTo(main, 40, top + 8);
    for (const char* expected : {"--", "v-", "--"})
    {
        desktop->Run("xdotool click 1"); // where the pointer stands
        EXPECT_TRUE(WaitFor([&] { return marks() == expected; }, 60)) << expected << ": " << marks();
    }
    EXPECT_EQ(0, Terminate());
    const std::string config = Config();
    EXPECT_NE(std::string::npos, config.find("Year=-1")) << config;
}

// The new flight-log filter opened from the navigation bar, its time range
// chosen by keys: with the count's row or the two rows of dates and times
// the sheet grows, and the tail number's and the type's fields stay whole
// (the fields' white insides right of the sheet's middle).
TEST_F(EndToEnd, TheFlightFilterKeepsEveryRowWholeInEveryTimeRange)
{
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The filter group's band stands right above the years' band; its first
    // row is "Neuer Filter...".
    std::vector<int> bands;
    ASSERT_TRUE(WaitFor([&] {
        const Picture shot = desktop->Shot(main);
        bands.clear();
        for (int y = 60, run = 0; shot.width > 200 && y < shot.height - 200; ++y)
        {
            run = shot.At(100, y) != 0xFFFFFF ? run + 1 : 0;
            if (run >= 18 && run <= 21 && shot.At(100, y + 1) == 0xFFFFFF)
                bands.push_back(y + 1);
        }
        return bands.size() >= 2;
    })) << "no filter and year groups in the navigation bar";
    desktop->Click(main, 40, bands[bands.size() - 2] + 8);
    const std::string sheet = desktop->WaitWindow("Neuer Filter");
    ASSERT_FALSE(sheet.empty()) << desktop->Describe(pid, dir.File("shot"));
    const auto wholeFieldsIn = [&](const Picture& shot) {
        int fields = 0;
        for (int y = 0, run = 0; shot.width > 200 && y <= shot.height; ++y)
        {
            if (y < shot.height && shot.At(shot.width - 80, y) == 0xFFFFFF)
                ++run;
            else
            {
                fields += run >= 20 && run <= 40;
                run = 0;
            }
        }
        return fields;
    };
    const auto wholeFields = [&] { return wholeFieldsIn(desktop->Shot(sheet)); };
    EXPECT_TRUE(WaitFor([&] { return wholeFields() == 2; }, 60)) << wholeFields();
    // The time range's list has the keys when the sheet opens.
    const struct
    {
        const char* keys;
        const char* range;
    } ranges[] = {
        {"Down", "Letzte n Tage/Monate"}, {"Down Down Down", "Individuell mit Uhrzeit"}, {"Up Up Up Up", "Keine"}};
    for (const auto& r : ranges)
    {
        // The sheet drawn anew for the range, and then at rest.
        Picture shown = desktop->Shot(sheet);
        desktop->Keys(sheet, r.keys);
        EXPECT_TRUE(WaitFor([&] { return desktop->Shot(sheet).pixels != shown.pixels; }, 60)) << r.range;
        EXPECT_TRUE(WaitFor(
            [&] {
                const Picture before = desktop->Shot(sheet);
                shown = desktop->Shot(sheet);
                return before.pixels == shown.pixels;
            },
            60))
            << r.range;
        EXPECT_EQ(2, wholeFieldsIn(shown)) << r.range << "; " << desktop->Describe(pid, dir.File("shot"));
    }
    desktop->Keys(sheet, "Escape");
    EXPECT_TRUE(desktop->WaitGone("Neuer Filter"));
    EXPECT_EQ(0, Terminate());
}

// With the cost view shown, the pilot books a first claim to a pilot who has
// no costs yet: the pilot's account tab appears at once, beside the two
// fixed tabs, without a restart or another view.
TEST_F(EndToEnd, AFirstClaimToAPilotShowsThePilotsAccountTabAtOnce)
{
    Exec("UPDATE Settings SET IsCostActive=1");
    Configure();
    const auto started = std::chrono::steady_clock::now();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    const auto shown = std::chrono::steady_clock::now();
    desktop->Keys(main, "ctrl+k");
    const auto keyed = std::chrono::steady_clock::now();
    const auto since = [&](std::chrono::steady_clock::time_point t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t - started).count()) + " ms";
    };
    // The right end of the tab strip under the list: the last drawn pixel
    // in the row of the selected (orange) tab; -1 while no tab shows.
    const auto tabsEnd = [&] {
        const Picture shot = desktop->Shot(main);
        for (int y = shot.height - 1; y >= shot.height - 60 && shot.width > 400; --y)
        {
            const unsigned p = shot.At(200, y);
            if ((p >> 16 & 255) < 200 || (p & 255) > 100)
                continue;
            const unsigned back = shot.At(shot.width - 5, y);
            for (int x = shot.width - 5; x > 200; --x)
                if (shot.At(x, y) != back)
                    return x;
        }
        return -1;
    };
    int before = -1;
    const std::string kept = ::testing::TempDir() + "qv-cost-tabs-" + std::to_string(::getpid());
    ASSERT_TRUE(WaitFor([&] { return (before = tabsEnd()) > 0; }, 60))
        << "no cost view tabs; window shown after " << since(shown) << ", Ctrl+K sent " << since(keyed)
        << " after the start; " << desktop->Describe(pid, kept);
    desktop->Keys(main, "ctrl+n");
    const std::string editor = desktop->WaitWindow("Neue Ausgabe");
    ASSERT_FALSE(editor.empty()) << "no cost editor";
    // Amount, then the type "claim to pilot" (one below the payment the
    // editor offers), which opens the pilot field for a name of its own.
    TypeInto(editor, 110, 64, "25");
    desktop->Click(editor, 200, 99);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main, editor}).empty()) << "the type list does not open";
    desktop->Run("xdotool key Down Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(editor).At(180, 139) == 0xFFFFFF; }, 60))
        << "the pilot field stays shut";
    TypeInto(editor, 180, 139, "'Hugo Neu'");
    const Picture page = desktop->Shot(editor);
    desktop->Click(editor, page.width - 65, page.height - 27); // OK
    EXPECT_TRUE(desktop->WaitGone("Neue Ausgabe", 60)) << "the editor stays open";
    EXPECT_TRUE(WaitFor([&] { return tabsEnd() > before + 20; }, 60))
        << before << " " << tabsEnd() << "; " << desktop->Describe(pid, kept);
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Cost WHERE CostType=2 AND CostValue=-2500"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM CostPerson INNER JOIN Person ON Person.Id=CostPerson.PersonId "
                       "WHERE Person.Name='Hugo Neu'"));
}

// A click given to the flight list while the program is busy with the
// airfield folder that Ctrl+U asked for comes when that list has gone and
// lands on the window's bare surface: the keys stay with the list shown, and
// Shift+F10 opens its menu.
TEST_F(EndToEnd, AClickThatOutlivesItsListLeavesTheKeysWithTheListShown)
{
    Configure();
    Start();
    const std::string main = MainWindowAfterThePicture("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(desktop->Activate(main));
    const Picture flights = desktop->Shot(main);
    // Both wait in the queue until the program runs on.
    ASSERT_EQ(0, ::kill(pid, SIGSTOP));
    desktop->Run("xdotool key --clearmodifiers ctrl+u");
    desktop->Click(main, flights.width - 40, 80);
    ASSERT_EQ(0, ::kill(pid, SIGCONT));
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(main).pixels != flights.pixels; }, 60)) << "no airfield list";
    desktop->Keys(main, "shift+F10");
    EXPECT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
}

// The navigation bar's border dragged by the pointer: the list follows the
// bar at once, narrower and wider. The selected row's first pixels, read
// from the screen, stand right of the bar's new edge as they stood right of
// the old one: no grey gap between the two, no column under the bar.
TEST_F(EndToEnd, TheListFollowsTheNavigationBarsDraggedBorder)
{
    Store(Flight(5, 1));
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    // The selection's band, read leftwards from the window's right past the
    // column lines and the row's texts: its leftmost pixel of the band's
    // colour is the list's left edge (inside the list's frame). The frame
    // and the bar's border are upright lines, each column of one colour
    // above and below the row: there the list ends, whatever the bar shows
    // beside it in the band's colour (its selected item).
    const Picture first = desktop->Shot(main);
    const unsigned band = first.At(first.width - 40, rowY);
    int left = first.width - 40;
    for (int x = left, upright = 0; x > 0 && x > left - 30 && upright < 4; --x)
    {
        const unsigned p = first.At(x, rowY);
        if (p == band)
            left = x, upright = 0;
        else if (first.At(x, rowY - 8) == p && first.At(x, rowY + 8) == p)
            ++upright;
        else
            upright = 0;
    }
    ASSERT_GT(left, 100) << "no list right of the bar";
    // The row's first 200 pixels past the focus mark at the band's edge
    // (drawn otherwise once the dragged bar has the keys).
    const auto row = [&](const Picture& shot, int x) {
        std::vector<unsigned> strip;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = 6; dx < 206; ++dx)
                strip.push_back(shot.At(x + dx, rowY + dy));
        return strip;
    };
    const std::vector<unsigned> before = row(first, left);
    // The border is the bar's last five pixels, over its whole height, left
    // of the list's two-pixel frame.
    const int grip = left - 5, y = first.height - 60;
    int edge = left;
    for (const int by : {-60, 120})
    {
        desktop->MoveTo(main, grip + edge - left, y);
        desktop->Run("xdotool mousedown 1");
        for (int step = 1; step <= 4; ++step)
            desktop->Run("xdotool mousemove --window " + main + " " +
                         std::to_string(grip + edge - left + by * step / 4) + " " + std::to_string(y));
        desktop->Run("xdotool mouseup 1");
        edge += by;
        EXPECT_TRUE(WaitFor([&] { return row(desktop->Shot(main), edge) == before; }, 60))
            << "the list does not start at the bar's edge " << edge << " after a drag by " << by << "; "
            << desktop->Describe(pid, dir.Path() + "/kept");
    }
    EXPECT_EQ(0, Terminate());
}

// The flight list's headings as the program draws them: shaded from a light
// top to a darker foot, and the heading under the real pointer lit while the
// pointer stays on it, the other headings as they were. The plain look
// would be one flat colour top to foot that no pointer changes.
TEST_F(EndToEnd, TheFlightListsHeadingsAreShadedAndLightUnderThePointer)
{
    Configure();
    Start();
    const std::string main = MainWindowAfterThePicture("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The list of an empty logbook is white under its headings; the
    // headings' band is the 20 rows above the white, read down columns right
    // of the navigation bar where no caption stands.
    int rowsTop = -1;
    const auto band = [&](const Picture& shot, int x) {
        std::vector<unsigned> colours;
        for (int y = rowsTop - 20; y < rowsTop; ++y)
            colours.push_back(shot.At(x, y));
        return colours;
    };
    const auto captioned = [](const std::vector<unsigned>& colours) {
        return std::any_of(colours.begin(), colours.end(), [](unsigned p) {
            return (p >> 16 & 255) + (p >> 8 & 255) + (p & 255) < 300 || p == Picture::Outside;
        });
    };
    const auto shaded = [](const std::vector<unsigned>& colours) {
        std::vector<unsigned> distinct = colours;
        std::sort(distinct.begin(), distinct.end());
        const auto brightness = [](unsigned p) { return (p >> 16 & 255) + (p >> 8 & 255) + (p & 255); };
        return std::unique(distinct.begin(), distinct.end()) - distinct.begin() >= 12 &&
               brightness(colours.front()) > brightness(colours.back()) + 60;
    };
    Picture shot;
    std::vector<int> columns, shadedColumns;
    const bool drawn = WaitFor(
        [&] {
            shot = desktop->Shot(main);
            if (shot.width < 600)
                return false;
            rowsTop = -1;
            for (int y = 30, white = 0; y < shot.height / 2 && rowsTop < 0; ++y)
                if ((white = shot.At(shot.width - 60, y) == 0xFFFFFF ? white + 1 : 0) == 10)
                    rowsTop = y - 9;
            if (rowsTop < 50)
                return false;
            columns.clear();
            shadedColumns.clear();
            for (int x = 200; x < shot.width - 40; x += 5)
            {
                const std::vector<unsigned> colours = band(shot, x);
                if (captioned(colours))
                    continue;
                columns.push_back(x);
                if (shaded(colours))
                    shadedColumns.push_back(x);
            }
            return columns.size() > 100 && shadedColumns.size() * 4 > columns.size() * 3;
        },
        60);
    ASSERT_TRUE(drawn) << shadedColumns.size() << " of " << columns.size()
                       << " columns of the headings shaded top to foot above the rows at " << rowsTop;
    // The pointer on a heading the list sorts by (the tail sign's, 150
    // pixels into the list) lights it; a heading far from it stays as it
    // was; off the headings, the lit one goes back.
    const auto tail = std::lower_bound(shadedColumns.begin(), shadedColumns.end(), shadedColumns.front() + 150);
    ASSERT_NE(tail, shadedColumns.end());
    const int lit = *tail, other = shadedColumns.back();
    ASSERT_GT(std::abs(other - lit), 300);
    const std::vector<unsigned> before = band(shot, lit), otherBefore = band(shot, other);
    desktop->MoveTo(main, lit, rowsTop - 10);
    Picture hovered;
    EXPECT_TRUE(WaitFor([&] { return band(hovered = desktop->Shot(main), lit) != before; }, 30))
        << "the heading under the pointer stays as it was";
    EXPECT_EQ(otherBefore, band(hovered, other)) << "a heading away from the pointer changed";
    desktop->MoveTo(main, lit, rowsTop + 200);
    EXPECT_TRUE(WaitFor([&] { return band(desktop->Shot(main), lit) == before; }, 30))
        << "the heading stays lit after the pointer left it";
    EXPECT_EQ(0, Terminate());
}

// File > New logbook closes the logbook and shows its folder while the
// new-logbook assistant is open. The folder's items are the logbook's, as
// they are when the pilot starts from the flight list, wherever he started:
// from the flight list, the cost list's payments, its profit and loss, a
// pilot's account. Each time the assistant is left by Escape, and the
// logbook is open again. The English program.
TEST_F(EndToEnd, ANewLogbookFromAnyListShowsTheLogbooksOwnItemsInTheNavigationBar)
{
    Exec("UPDATE Settings SET IsCostActive=1");
    // A cost shared with a pilot: the cost list has the pilot's account.
    Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Hugo Neu',1,1,1)");
    Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,1,#2024-01-01#,100)");
    Exec("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES((SELECT MAX(Id) FROM Cost),0,"
         "(SELECT MAX(Id) FROM Person))");
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\nLanguage=1\n"
        << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n";
    Start();
    const std::string main = MainWindowAfterThePicture("^Quillaven - Logbook$");
    ASSERT_FALSE(main.empty());
    // The picture of the navigation bar's items (its caption, the folder's
    // commands, the filter and year groups' heads, left of where the
    // assistant comes) once two looks in a row agree.
    const auto navigation = [&] {
        std::vector<unsigned> last, now;
        WaitFor([&] {
            desktop->Run("xdotool mousemove 1279 1023");
            const Picture shot = desktop->Shot(main);
            now.clear();
            for (int y = 48; y < 160 && shot.width > 600 && shot.height > 600; ++y)
                for (int x = 0; x < 150; ++x)
                    now.push_back(shot.At(x, y));
            const bool same = !now.empty() && now == last;
            last = now;
            return same;
        });
        return now;
    };
    const struct
    {
        const char* list;
        const char* keys; // from the flight list
    } roads[] = {{"the flight list", ""},
                 {"the payments", "ctrl+k"},
                 {"the profit and loss", "ctrl+k ctrl+Next"},
                 {"a pilot's account", "ctrl+k ctrl+Next ctrl+Next"}};
    std::vector<unsigned> fromTheFlights;
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.list);
        if (*road.keys)
        {
            const std::vector<unsigned> before = desktop->Shot(main).pixels;
            desktop->Keys(main, road.keys);
            ASSERT_TRUE(WaitFor([&] { return desktop->Shot(main).pixels != before; }, 60)) << "no list shown";
        }
        navigation();
        // The File button's menu, from its arrow; "New logbook..." by its key.
        std::vector<int> bar;
        ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 2; }));
        const std::string sheet = "^New logbook$";
        ASSERT_TRUE(WaitFor(
            [&] {
                if (!desktop->Windows(sheet).empty())
                    return true;
                desktop->Click(main, (bar[0] + bar[1]) / 2 - 4, 24);
                if (!desktop->WaitPopup(pid, {main}, 5).empty())
                    desktop->Run("xdotool key --clearmodifiers n");
                return !desktop->WaitWindow(sheet, 5).empty();
            },
            60))
            << "no new-logbook assistant";
        const std::vector<unsigned> shown = navigation();
        if (fromTheFlights.empty())
            fromTheFlights = shown;
        EXPECT_FALSE(shown.empty());
        EXPECT_TRUE(shown == fromTheFlights) << "the logbook folder shows other items than from the flight list";
        desktop->Keys(desktop->WaitWindow(sheet), "Escape");
        ASSERT_TRUE(desktop->WaitGone(sheet)) << "the assistant stays";
        ASSERT_FALSE(desktop->WaitWindow("^Quillaven - Logbook$").empty()) << "the logbook is not open again";
    }
    EXPECT_EQ(0, Terminate());
}
