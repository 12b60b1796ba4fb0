// Journeys that type flights and aircraft log entries into the real
// program's editors, and take flights from a GPX file, and check what the
// logbook stores.
#include "mainwindow/EndToEndFixture.h"

// The pilot's first motor-glider flight, a local one typed by its code in
// both airfield fields: stored as one local flight without a question, and
// the list takes the motor glider's class and launch columns at once.
TEST_F(EndToEnd, AFirstMotorGliderFlightTypedByCodeIsStoredAsLocalAndItsColumnsAppearAtOnce)
{
    Store(Flight());
    const long egtk = AddAirfield("Oxford Kidlington", "EGTK", "", 51.8361, -1.32);
    const long motorGlider = AddAircraft("D-KAAA", AddType("SF 25C", 5));
    std::vector<int> fields;
    const std::string editor = StartNewFlightEditor(fields);
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(fields.size(), 4u);
    TypeInto(editor, 140, 2 * fields[0] - fields[1], "D-KAAA");
    TypeInto(editor, 220, fields[2], "EGTK");
    TypeInto(editor, 220, fields[3], "EGTK");
    const int arrival = WaitFieldFocused(editor);
    ASSERT_GE(arrival, 0) << "the arrival field does not have the keys";
    // Return goes on to the times: off block, take-off, landing, on block;
    // the first of them takes the keys.
    desktop->Run("xdotool key Return");
    ASSERT_GE(WaitFieldFocused(editor, arrival), 0) << "no time field has the keys";
    for (const char* time : {"09:50", "10:00", "10:40", "10:50"})
    {
        desktop->Run("xdotool key --clearmodifiers ctrl+a");
        desktop->Run(std::string("xdotool type --delay 40 ") + time);
        desktop->Run("xdotool key Tab");
    }
    const Picture page = desktop->Shot(editor);
    desktop->Click(editor, page.width - 75, page.height - 25); // Finish
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag", 60)) << "the editor stays open";
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a question came up";
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Log WHERE AircraftId=%ld AND AirfieldFromId=%ld AND "
                                        "AirfieldToId=%ld",
                                        motorGlider, egtk, egtk)));
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Airfield WHERE IcaoCode='EGTK'"));
    // The motor-glider time (id 38) and the launch columns (39-41) were
    // shown, and their widths kept, without a year clicked or a restart.
    const std::string config = Config();
    for (const char* key : {"Column\\ 39=", "Column\\ 40="})
        EXPECT_NE(std::string::npos, config.find(key)) << key << "\n" << config;
}

// A new flight typed through all five pages of the editor by keys alone, sent
// at once as the editor shows, `delay` milliseconds between keys: every
// typed value reaches its field and the stored flight.
void EndToEnd::TypeAFlightThroughEveryPage(int delay)
{
    Exec("UPDATE Settings SET HasBlockTime=1,HasTakeOffAndLandingTime=1,HasRatingNight=1,IsCostActive=1");
    Store(Flight());
    std::vector<int> fields;
    const std::string editor = StartNewFlightEditor(fields);
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(fields.size(), 4u);
    const auto keys = KeysTyping;
    const std::string field = " ctrl+a";
    // General: departure (from the click), its browse button, arrival; Return
    // goes on. Times: off block, take-off, landing, on block. Flight: night
    // ticked, its time and landings. Cost: by flight time, the rate two
    // fields on. Note: a passenger and a remark, back to the passenger and
    // Finish by Return there (Return on the browse button between them
    // would press that button).
    const std::string sequence = field + keys("EDDF") + " Tab Tab" + field + keys("EDDM") + " Return" + //
                                 field + keys("09:50") + " Tab" + field + keys("10:00") + " Tab" + field +
                                 keys("11:30") + " Tab" + field + keys("11:40") + " Tab Return" + //
                                 " space Tab" + field + keys("00:30") + " Tab" + field + keys("1") + " Return" + //
                                 " Down Tab Tab" + field + keys("120") + " Return" + //
                                 keys("Carl Guest") + " Tab Tab" + keys("Rundflug") + " shift+Tab shift+Tab Return";
    // The editor takes keys once the window manager has made it the active
    // window; the departure field is clicked until it has the keys (a click
    // that comes while the editor is still being placed misses it), and
    // only then are the keys typed.
    ASSERT_TRUE(WaitFor([&] { return desktop->Active() == editor; }, 60)) << "the editor is not the active window";
    ASSERT_TRUE(ClickIntoField(editor, 220, fields[2])) << "the departure field does not take the keys";
    desktop->Run("xdotool key --clearmodifiers --delay " + std::to_string(delay) + sequence);
    if (!desktop->WaitGone("Neuer Eintrag", 60))
    {
        // Pictures of the question and of the editor behind it, kept for
        // the reader of the failure.
        const std::string kept = ::testing::TempDir() + "qv-every-page-" + std::to_string(::getpid());
        ::mkdir(kept.c_str(), 0700);
        const std::vector<std::string> questions = desktop->Windows("^Vantelbo$");
        for (size_t i = 0; i < questions.size(); ++i)
            desktop->Run("xwd -silent -id " + questions[i] + " -out " + kept + "/question" + std::to_string(i) +
                         ".xwd");
        desktop->Run("xwd -silent -id " + editor + " -out " + kept + "/editor.xwd");
        if (!questions.empty())
        {
            desktop->Keys(questions.front(), "Return");
            desktop->WaitGone("^Vantelbo$", 60);
            desktop->Run("xwd -silent -id " + editor + " -out " + kept + "/editor-after.xwd");
        }
        ADD_FAILURE() << "the editor stays open, " << questions.size() << " question(s); pictures in " << kept;
    }
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    ASSERT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    const CString id = Value("SELECT MAX(Id) FROM Log");
    const auto column = [&](const char* name) { return Value(CString("SELECT ") + name + " FROM Log WHERE Id=" + id); };
    EXPECT_EQ(wxString::Format("%ld", fra), column("AirfieldFromId"));
    EXPECT_EQ(wxString::Format("%ld", muc), column("AirfieldToId"));
    EXPECT_EQ("09:50", column("SUBSTR(OffBlockTime,12,5)"));
    EXPECT_EQ("10:00", column("SUBSTR(TakeOffTime,12,5)"));
    EXPECT_EQ("90", column("FlightDuration"));
    EXPECT_EQ("90", column("FlightTime"));
    EXPECT_EQ("110", column("BlockDuration"));
    EXPECT_EQ("30", column("FlightTimeNight"));
    EXPECT_EQ("1", column("LandingsNight"));
    EXPECT_EQ("Rundflug", column("Comment"));
    EXPECT_EQ(wxString::Format("%ld", carl), Value("SELECT PersonId FROM LogPax WHERE LogId=" + id));
    // 120.00 an hour for 90 minutes.
    EXPECT_EQ("18000",
              Value("SELECT Cost.CostValue FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE Log.Id=" + id));
}

// Pages get their controls when first shown; the keys come at a steady pace.
TEST_F(EndToEnd, AFlightTypedThroughEveryPageWithoutPausesIsStoredWithAllItsValues) { TypeAFlightThroughEveryPage(15); }

// All keys in one burst, so the program handles each key while the next ones
// already wait: what one key queued for later (a time taken when its field is
// left, its presets, the night time recomputed from it) still runs before the
// next key and does not overwrite what that key and the next page's keys type.
TEST_F(EndToEnd, AFlightTypedThroughEveryPageInOneBurstIsStoredWithAllItsValues) { TypeAFlightThroughEveryPage(0); }

// Names, a tail number and a remark typed at a pilot's pace with real keys,
// each completed from the logbook while typed: what was typed is stored as
// typed, and a proposal only fills in the untyped rest (here taken for the
// tail number, left behind by a blank everywhere else).
TEST_F(EndToEnd, TypedNamesAndRemarksAreStoredAsTypedWhereACompletionWasProposed)
{
    Exec("UPDATE Settings SET HasBlockTime=1,HasTakeOffAndLandingTime=1,HasRatingNight=1,IsCostActive=1");
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id=%ld", anna));
    Exec(wxString::Format("UPDATE Person SET Flags=8 WHERE Id=%ld", carl));
    LogValues earlier = Flight();
    earlier.comment = "Checkride with Anna";
    Store(earlier);
    std::vector<int> fields;
    const std::string editor = StartNewFlightEditor(fields);
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(fields.size(), 4u);
    const auto keys = KeysTyping;
    const auto press = [&](const std::string& sequence) {
        desktop->Run("xdotool key --clearmodifiers --delay 120" + sequence);
    };
    // "d-eab" is completed to the aircraft D-EABC and kept so; the pilot's
    // "anna" gets " Pilot" proposed, which the blank replaces. Each field is
    // typed into once it has the keys.
    ASSERT_TRUE(WaitFor([&] { return desktop->Active() == editor; }, 60)) << "the editor is not the active window";
    ASSERT_TRUE(ClickIntoField(editor, 140, 2 * fields[0] - fields[1])) << "the tail number does not take the keys";
    press(" ctrl+a" + keys("d-eab"));
    ASSERT_TRUE(ClickIntoField(editor, 220, fields[0])) << "the pilot does not take the keys";
    press(" ctrl+a" + keys("anna x"));
    ASSERT_TRUE(ClickIntoField(editor, 220, fields[2])) << "the departure field does not take the keys";
    const std::string field = " ctrl+a";
    press(field + keys("EDDF") + " Tab Tab" + field + keys("EDDM") + " Return" + //
          field + keys("09:50") + " Tab" + field + keys("10:00") + " Tab" + field + keys("11:30") + " Tab" + field +
          keys("11:40") + " Tab Return" + //
          " space Tab" + field + keys("00:30") + " Tab" + field + keys("1") + " Return" + //
          " Down Tab Tab" + field + keys("120") + " Return" + //
          keys("Car Xavier") + " Tab Tab" + keys("Check flight") + " shift+Tab shift+Tab Return");
    if (!desktop->WaitGone("Neuer Eintrag", 60))
    {
        const std::vector<std::string> questions = desktop->Windows("^Vantelbo$");
        ADD_FAILURE() << "the editor stays open, " << questions.size() << " question(s)";
    }
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    ASSERT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    const CString id = Value("SELECT MAX(Id) FROM Log");
    EXPECT_EQ(wxString::Format("%ld", sep), Value("SELECT AircraftId FROM Log WHERE Id=" + id));
    EXPECT_EQ("anna x",
              Value("SELECT Person.Name FROM Person INNER JOIN Log ON Log.PilotId=Person.Id WHERE Log.Id=" + id));
    EXPECT_EQ("Car Xavier", Value("SELECT Person.Name FROM Person INNER JOIN LogPax ON LogPax.PersonId=Person.Id WHERE "
                                  "LogPax.LogId=" +
                                  id));
    EXPECT_EQ("Check flight", Value("SELECT Comment FROM Log WHERE Id=" + id));
    // Nobody was made from a proposal.
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Person WHERE Name LIKE 'Carl%' AND Id<>" + wxString::Format("%ld", carl)));
}

// A stored flight whose night part is not the one its airfields and times
// give (the pilot's own figures, or an import's): opened in the flight editor
// by its row and closed by OK, it keeps its night part as it was stored.
TEST_F(EndToEnd, AStoredNightPartOtherThanTheComputedOneStaysWhenTheEditorIsClosedByOk)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=1");
    LogValues v = Flight();
    v.fromId = fra;
    v.toId = muc;
    v.times = true; // 10:00-11:00 UTC in June: daylight, no night computed
    v.landings = 2;
    v.night = true;
    v.nightTime = 20;
    v.nightLandings = 1;
    Store(v);
    const char* const night = "SELECT Flags || ',' || FlightTimeNight || ',' || LandingsNight FROM Log";
    const std::string stored(Value(night).utf8_str());
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The list's row (the pane the keys go to first) opened by Return.
    desktop->Keys(main, "Return");
    const std::string editor = desktop->WaitWindow("Eintrag ändern");
    ASSERT_FALSE(editor.empty()) << desktop->Describe(pid, dir.File("shot"));
    // Return in the date field, which has the keys: OK.
    desktop->Keys(editor, "Return");
    EXPECT_TRUE(desktop->WaitGone("Eintrag ändern")) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a question at OK";
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ("1,20,1", stored);
    EXPECT_EQ(stored, std::string(Value(night).utf8_str())) << "flags, night minutes, night landings";
}

// A new aircraft-log entry typed by keys, its times by Tab from field to
// field without selecting their text first, at a quick and at a pilot's
// pace: the take-off time left completes the landing time at once, before
// the landing field takes the keys and selects its text, so the landing
// typed there replaces it; the flight time follows. The row is stored as
// typed.
class EndToEndAircraftLogTimes : public EndToEnd, public ::testing::WithParamInterface<int>
{
};

TEST_P(EndToEndAircraftLogTimes, TimesTypedByTabAreStoredAsTyped)
{
    const int delay = GetParam();
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01"); // take-off and landing times typed
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The aircraft log's folder, then its new entry (the flight editor's new
    // entry bears the same title: Ctrl+N only once the folder shows).
    desktop->Run("xdotool mousemove 1279 1023");
    int logbook = -1;
    ASSERT_TRUE(WaitFor([&] { return (logbook = SelectedFolder(main)) > 0; })) << "no folder shown";
    desktop->Keys(main, "ctrl+b");
    ASSERT_TRUE(WaitFor([&] { return SelectedFolder(main) == logbook + 29; })) << "no aircraft log";
    desktop->Keys(main, "ctrl+n");
    const std::string editor = desktop->WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no aircraft-log editor";
    // The pilot's, departure's and arrival's fields, top down: white insides
    // 18 to 34 pixels high at x 250 below the page's header (right of the
    // airfield fields' grey hints).
    std::vector<int> fields;
    const auto found = [&] {
        const Picture shot = desktop->Shot(editor);
        fields.clear();
        for (int y = 60, run = 0; shot.width > 400 && y < shot.height; ++y)
        {
            if (shot.At(250, y) == 0xFFFFFF)
                ++run;
            else
            {
                if (run >= 18 && run <= 34)
                    fields.push_back(y - run / 2);
                run = 0;
            }
        }
        return fields.size() == 3;
    };
    ASSERT_TRUE(WaitFor(found)) << fields.size() << " fields";
    desktop->Click(editor, 250, fields[0]);
    desktop->Run("xdotool key --clearmodifiers --delay 120 ctrl+a" + KeysTyping("Anna Pilot"));
    desktop->Click(editor, 250, fields[1]);
    // Departure, its browse button, arrival; Return turns to the times page,
    // whose take-off time has the keys.
    desktop->Run("xdotool key --clearmodifiers --delay " + std::to_string(delay) + " ctrl+a" + KeysTyping("EDDF") +
                 " Tab Tab ctrl+a" + KeysTyping("EDDM") + " Return" + KeysTyping("08:00") + " Tab" +
                 KeysTyping("08:50") + " Tab");
    // Finish, the last button.
    const Picture page = desktop->Shot(editor);
    desktop->Click(editor, page.width - 75, page.height - 25);
    if (!desktop->WaitGone("Neuer Eintrag"))
        ADD_FAILURE() << "the editor stays open, " << desktop->Windows("^Vantelbo$").size() << " message(s)";
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    ASSERT_EQ(1, Count("SELECT COUNT(*) FROM AircraftLog"));
    EXPECT_EQ("08:00", Value("SELECT SUBSTR(TakeOffTime,12,5) FROM AircraftLog"));
    EXPECT_EQ("50", Value("SELECT FlightTime FROM AircraftLog"));
    EXPECT_EQ(wxString::Format("%ld,%ld,%ld", anna, fra, muc),
              Value("SELECT PilotId || ',' || AirfieldFromId || ',' || AirfieldToId FROM AircraftLog"));
}

INSTANTIATE_TEST_SUITE_P(Paces, EndToEndAircraftLogTimes, ::testing::Values(20, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 100 ? std::string("Quick") : std::string("PilotsPace");
                         });

// A GPX file with two flights in a year the logbook does not hold yet: the
// flight the pilot unticks gets no editor and is not stored, the ticked one
// is, and the year list shows the new year at once.
TEST_F(EndToEnd, AnUntickedGpxFlightIsNotStoredAndTheNewYearIsListedAtOnce)
{
    Store(Flight());
    Exec("UPDATE Settings SET IsGpsLoggerActive=1,IsGpsDataActive=1");
    // One fix a minute from 10:10 on 2 June 2022 at these speeds (m/s):
    // a flight from 10:11 to 10:17 and one from 10:20 to 10:24.
    const std::string gpx = dir.File("two.gpx");
    {
        const double speeds[] = {0, 5, 0, 5, 50, 50, 5, 0, 0, 0, 5, 50, 50, 5, 0, 0};
        std::ofstream out(gpx);
        out << "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>";
        for (int i = 0; i < 16; ++i)
            out << "<trkpt lat=\"" << 47 + 0.001 * i << "\" lon=\"8.5\"><ele>" << 400 + i
                << "</ele><time>2022-06-02T10:" << (10 + i) << ":00Z</time><speed>" << speeds[i] << "</speed></trkpt>";
        out << "</trkseg></trk></gpx>";
    }
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The rows of the year list holding a text, under the bar's last group band.
    const auto years = [&] {
        const Picture shot = desktop->Shot(main);
        const int top = YearRowsTop(shot);
        int rows = 0;
        for (int row = 0; top > 0 && row < 5; ++row)
        {
            bool text = false;
            for (int y = top + 17 * row; y < top + 17 * (row + 1); ++y)
                for (int x = 18; x < 60; ++x)
                    text = text || (shot.At(x, y) & 0xFF) < 128;
            rows += text ? 1 : 0;
        }
        return rows;
    };
    ASSERT_TRUE(WaitFor([&] { return years() == 1; }, 60)) << years();

    // The command bar is drawn once the start picture no longer covers it.
    std::vector<int> buttons;
    ASSERT_TRUE(WaitFor([&] { return (buttons = desktop->ToolButtons(main)).size() >= 5; })) << buttons.size();
    desktop->Click(main, buttons[4], 20); // GPX-Import
    const std::string wizard = desktop->WaitWindow("^GPX-Import$");
    ASSERT_FALSE(wizard.empty()) << "no GPX wizard";
    ASSERT_GE(WaitFieldFocused(wizard), 0) << "the file field does not have the keys";
    desktop->Run("xdotool type --delay 20 '" + gpx + "'");
    const auto press = [&](const std::string& window, int fromRight) {
        const Picture page = desktop->Shot(window);
        desktop->Click(window, page.width - fromRight, page.height - 25);
    };
    press(wizard, 178); // Next
    // The flights page: a blue tick box for each flight, the later one first.
    const auto ticks = [&] {
        const Picture shot = desktop->Shot(wizard);
        std::vector<int> out;
        for (int y = 60, run = 0; shot.width > 100 && y < shot.height - 60; ++y)
        {
            const unsigned p = shot.At(16, y);
            run = ((p & 0xFF) > 180 && (p >> 16) < 120) ? run + 1 : 0;
            if (run == 6)
                out.push_back(y);
        }
        return out;
    };
    ASSERT_TRUE(WaitFor([&] { return ticks().size() == 2; }, 60)) << ticks().size();
    desktop->Click(wizard, 16, ticks()[0]);
    ASSERT_TRUE(WaitFor([&] { return ticks().size() == 1; }, 60)) << "the tick stays";
    press(wizard, 75); // Finish
    // One editor, for the ticked flight: the pilot names aircraft, pilot and
    // airfields.
    const std::string editor = desktop->WaitWindow("Neuer Eintrag", 60);
    ASSERT_FALSE(editor.empty()) << "no editor for the ticked flight";
    const std::vector<int> fields = EditorFields(editor);
    ASSERT_GE(fields.size(), 4u);
    TypeInto(editor, 140, 2 * fields[0] - fields[1], "D-EABC");
    TypeInto(editor, 200, fields[0], "'Anna Pilot'");
    TypeInto(editor, 220, fields[2], "EDDF");
    TypeInto(editor, 220, fields[3], "EDDF");
    press(editor, 50); // OK
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag", 60)) << "the editor stays";
    EXPECT_TRUE(desktop->WaitGone("^GPX-Import$", 60)) << "the wizard stays";
    EXPECT_TRUE(desktop->Windows("Neuer Eintrag").empty()) << "an editor for the unticked flight";
    EXPECT_TRUE(WaitFor([&] { return years() == 2; }, 60)) << years();
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime>#2022-06-02 10:00:00# AND "
                       "TakeOffTime<#2022-06-02 10:20:00#"));
}
