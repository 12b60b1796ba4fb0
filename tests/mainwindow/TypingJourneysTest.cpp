// Flights typed into the running program by keys alone, as a pilot types
// them: the built `quillaven` on a display of the test's own (Xvfb) with a
// window manager (openbox), real keys by xdotool, the stored rows read back
// from the logbook file once the program has ended.
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using journey::Have;
using journey::KeysTyping;
using journey::Trim;
using journey::WaitFor;

// The keys of a new flight's route and times from its first field: the
// departure, past its browse button the arrival, Return on to the times,
// take-off and landing, and Tab out of the landing.
std::string KeysRouteAndTimes(const std::string& from, const std::string& to, const std::string& takeOff,
                              const std::string& landing)
{
    return " ctrl+a" + KeysTyping(from) + " Tab Tab ctrl+a" + KeysTyping(to) + " Return" + KeysTyping(takeOff) +
           " Tab" + KeysTyping(landing) + " Tab";
}
} // namespace

// The fixture's logbook (persons, aircraft, airfields with positions), a
// display with openbox and the program started on the logbook.
class TypingJourney : public ProgramJourney
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool", "xwd"}); }

    bool Shown(const std::string& name) const { return !Windows(name).empty(); }

    // The centres of the flight editor's wide fields, top down: pilot,
    // copilot, departure, arrival (white insides at x 300).
    std::vector<int> EditorFields(const std::string& editor) const
    {
        std::vector<int> fields;
        WaitFor(
            [&] {
                fields = EditorFieldCentres(Shot(editor));
                return fields.size() >= 4;
            },
            30);
        return fields;
    }

    // The program on the logbook, for a returning user; its main window,
    // empty when none came up. The prefix goes before the program's name
    // (environment settings).
    std::string StartProgram(const std::string& prefix = std::string()) { return StartOnLogbook(prefix); }

    // The new-flight editor opened by Ctrl+N, the pointer on the departure
    // field; the editor's window, empty when none came up.
    std::string StartNewFlightEditor()
    {
        const std::string main = StartProgram();
        if (main.empty())
            return main;
        KeysTo(main, "ctrl+n");
        const std::string editor = WaitWindow("Neuer Eintrag");
        if (editor.empty())
            return editor;
        const std::vector<int> fields = EditorFields(editor);
        if (fields.size() < 4)
            return std::string();
        Click(editor, 220, fields[2]);
        return editor;
    }

    // Finish clicked; true once the editor has closed without a question,
    // the program then ended and the logbook open again for reading.
    bool FinishAndReopen(const std::string& editor)
    {
        const Picture page = Shot(editor);
        Click(editor, page.width - 75, page.height - 25);
        const bool closed = WaitFor([&] { return !Shown("Neuer Eintrag"); }, 60);
        EXPECT_TRUE(closed) << "the editor stays open" << (Shown("^Vantelbo$") ? ", a message is shown" : "");
        EndAndReopen();
        return closed;
    }

    // The program ended, and the logbook open again for reading.
    void EndAndReopen()
    {
        ::kill(program, SIGTERM);
        int status = 0;
        WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 60);
        program = -1;
        CString error;
        EXPECT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error))
            << error;
    }

    // The answer of the sqlite3 program to a query on the logbook file: the
    // columns of each row joined by "|", rows by a line break.
    std::string Stored(const std::string& query) const
    {
        return Trim(Capture("sqlite3 -batch '" + path.ToStdString() + "' \"" + query + "\" 2>&1"));
    }

    // A flight typed by keys alone at `delay` milliseconds a key, the times
    // by Tab from field to field without selecting their text first: each
    // field gets the focus with its text selected after the completion has
    // set it, so the typed time replaces it.
    void TypeTheTimesByTab(int delay)
    {
        Store(Flight()); // the new entry's pilot and aircraft
        const std::string editor = StartNewFlightEditor();
        ASSERT_FALSE(editor.empty()) << "no new-flight editor";
        // Departure, its browse button, arrival; Return goes on to the times:
        // off-block, take-off, landing, on-block, the first with the keys.
        Run("xdotool key --clearmodifiers --delay " + std::to_string(delay) + " ctrl+a" + KeysTyping("EDDF") +
            " Tab Tab ctrl+a" + KeysTyping("EDDM") + " Return" + KeysTyping("08:00") + " Tab" + KeysTyping("08:10") +
            " Tab" + KeysTyping("09:00") + " Tab" + KeysTyping("09:10") + " Tab");
        ASSERT_TRUE(FinishAndReopen(editor));
        ASSERT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
        const CString id = Value("SELECT MAX(Id) FROM Log");
        const auto column = [&](const char* name) {
            return Value(CString("SELECT ") + name + " FROM Log WHERE Id=" + id);
        };
        EXPECT_EQ("08:00", column("SUBSTR(OffBlockTime,12,5)"));
        EXPECT_EQ("08:10", column("SUBSTR(TakeOffTime,12,5)"));
        EXPECT_EQ("50", column("FlightDuration"));
        EXPECT_EQ("50", column("FlightTime"));
        EXPECT_EQ("70", column("BlockDuration"));
        EXPECT_EQ(wxString::Format("%ld", fra), column("AirfieldFromId"));
        EXPECT_EQ(wxString::Format("%ld", muc), column("AirfieldToId"));
    }

};

TEST_F(TypingJourney, TimesTypedByTabAtAQuickPaceAreStoredAsTyped) { TypeTheTimesByTab(20); }

TEST_F(TypingJourney, TimesTypedByTabAtAPilotsPaceAreStoredAsTyped) { TypeTheTimesByTab(300); }

// An approach count takes digits only, as every number field does: "Gu3st"
// typed into the ILS field leaves 3, and the flight is stored with it.
TEST_F(TypingJourney, AnApproachFieldTakesOnlyTheDigitsTyped)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=1,"
         "IsCostActive=0");
    Store(Flight());
    const std::string editor = StartNewFlightEditor();
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    // Departure, its browse button, arrival; Return goes on to the times,
    // then to page Flight, where Space ticks IFR, and on to page Note,
    // whose first field is ILS.
    Run("xdotool key --clearmodifiers --delay 100" + KeysRouteAndTimes("EDDF", "EDDM", "08:00", "09:00") +
        " Return space Return ctrl+a" + KeysTyping("Gu3st") + " Tab");
    ASSERT_TRUE(FinishAndReopen(editor));
    ASSERT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ("3|0", Stored("SELECT ApproachesIls,ApproachesLoc FROM Log WHERE Id=(SELECT MAX(Id) FROM Log)"));
}

// "Belasten von" completes from the crew's names as every person field does:
// "mül" and Tab charge the flight to Müller, and no person "mül" is made.
TEST_F(TypingJourney, TheChargedPersonTypedInPartIsCompletedToAKnownOne)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=1");
    Exec(wxString::FromUTF8("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('M\xC3\xBCller',1,1,1)"));
    const long mueller = LastId("Person");
    Store(Flight());
    const long persons = Count("SELECT COUNT(*) FROM Person");
    const std::string editor = StartNewFlightEditor();
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    // General, Times (take-off, landing, flight time), then Cost: by flight
    // time, the charged person, the price an hour.
    Run("xdotool key --clearmodifiers --delay 120" + KeysRouteAndTimes("EDDF", "EDDM", "10:00", "11:00") +
        " Return Down Tab ctrl+a" + KeysTyping("m\xC3\xBCl") + " Tab ctrl+a" + KeysTyping("120"));
    ASSERT_TRUE(FinishAndReopen(editor));
    const CString id = Value("SELECT MAX(Id) FROM Log");
    EXPECT_EQ(wxString::Format("%ld", mueller),
              Value("SELECT CostPerson.PersonId FROM CostPerson INNER JOIN Log ON Log.CostId=CostPerson.CostId "
                    "WHERE Log.Id=" +
                    id));
    EXPECT_EQ(persons, Count("SELECT COUNT(*) FROM Person"));
    EXPECT_EQ(0, Count(wxString::FromUTF8("SELECT COUNT(*) FROM Person WHERE Name='m\xC3\xBCl'")));
}

// A whole path typed into the spreadsheet export's save dialog, over the
// proposed name whose extension the dialog leaves unselected: the file is
// written with its extension once.
TEST_F(TypingJourney, APathTypedIntoTheSaveDialogGetsItsExtensionOnce)
{
    for (int day = 1; day <= 2; ++day)
        Store(Flight(5, day));
    // A program for spreadsheets on the desktop (the command bar offers the
    // export only then), whose opener only notes what it was handed.
    ::mkdir((home + "/data/applications").c_str(), 0700);
    std::ofstream(home + "/data/applications/sheets.desktop")
        << "[Desktop Entry]\nType=Application\nName=Sheets\nExec=true %f\n"
        << "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\n"
        << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=sheets.desktop\n";
    const std::string bin = home + "/bin";
    ::mkdir(bin.c_str(), 0700);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n";
    ::chmod((bin + "/xdg-open").c_str(), 0700);
    const std::string main = StartProgram("PATH='" + bin + "':\"$PATH\" ");
    ASSERT_FALSE(main.empty()) << "no main window";
    // Open, Print, Preview, PDF, Excel, ...
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] {
        Run("xdotool mousemove 1279 1023");
        return (bar = ToolButtonCentres(Shot(main))).size() >= 5;
    }));
    Click(main, bar[4], 16);
    const std::string dialog = WaitWindow("^Exportiere nach Excel");
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    const std::string file = home + "/flugbuch.xlsx";
    WaitFor([&] { return Active() == dialog; }, 20);
    Run("xdotool type --delay 30 '" + file + "'");
    const auto exists = [](const std::string& name) {
        struct stat st
        {
        };
        return ::stat(name.c_str(), &st) == 0 && st.st_size > 0;
    };
    // The dialog takes Return once it has looked at the typed name: a Return
    // it let pass is pressed again.
    const auto taken = [&] { return !Shown("^Exportiere nach Excel") || exists(file) || exists(file + ".xlsx"); };
    WaitFor(
        [&] {
            if (taken())
                return true;
            if (Active() == dialog)
                Run("xdotool key --clearmodifiers Return");
            return WaitFor(taken, 2);
        },
        90);
    EXPECT_TRUE(WaitFor([&] { return exists(file) || exists(file + ".xlsx"); }, 60));
    EXPECT_TRUE(exists(file)) << "no " << file;
    EXPECT_FALSE(exists(file + ".xlsx")) << "the extension twice";
}

// A whole flight typed by Tab alone from the editor's first field, a list
// box one stop each: the tail number, the pilot and the co-pilot on page
// General, the times, and on page Cost the kind of cost, the charged person
// and the price an hour. Every field is stored as typed.
TEST_F(TypingJourney, AFlightWithItsCostTypedByTabAloneIsStoredAsTyped)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=1");
    Exec(wxString::FromUTF8("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('M\xC3\xBCller',1,1,1)"));
    const long mueller = LastId("Person");
    LogValues last = Flight(); // the new entry's presets: Anna Pilot in D-1234
    last.aircraftId = glider;
    Store(last);
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+n");
    const std::string editor = WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(EditorFields(editor).size(), 4u) << "the editor's fields do not show";
    // Date, tail number, pilot, co-pilot, function, departure, its browse
    // button, arrival; Return goes on to the times (take-off, landing), and
    // from the flight time on to the cost: by flight time, charged to
    // "mül" completed, 120.00 an hour.
    KeysTo(editor, "--delay 100 Tab ctrl+a" + KeysTyping("D-EABC") + " Tab ctrl+a" + KeysTyping("Hans Neu") + " Tab ctrl+a" +
                       KeysTyping("Carl Guest") + " Tab Tab ctrl+a" + KeysTyping("EDDF") + " Tab Tab ctrl+a" +
                       KeysTyping("EDDM") + " Return" + KeysTyping("10:00") + " Tab" + KeysTyping("11:00") +
                       " Tab Return Down Tab ctrl+a" + KeysTyping("m\xC3\xBCl") + " Tab ctrl+a" + KeysTyping("120") +
                       " Tab");
    ASSERT_TRUE(FinishAndReopen(editor));
    const std::string hans = Stored("SELECT Id FROM Person WHERE Name='Hans Neu' COLLATE BINARY");
    ASSERT_FALSE(hans.empty()) << "no person Hans Neu";
    EXPECT_EQ(wxString::Format("%ld|%s|%ld|%ld|%ld|10:00|60|60|2|12000|0", sep, hans, carl, fra, muc).ToStdString(),
              Stored("SELECT AircraftId,PilotId,CoPilotId,AirfieldFromId,AirfieldToId,SUBSTR(TakeOffTime,12,5),"
                     "FlightDuration,FlightTime,CostInputType,CostPerHour,IFNULL(CostPerFlight,0) FROM Log WHERE Id=(SELECT "
                     "MAX(Id) FROM Log)"))
        << "aircraft, pilot, co-pilot, from, to, take-off, duration, flight time, cost kind, per hour, per flight";
    EXPECT_EQ(std::to_string(mueller), Stored("SELECT CostPerson.PersonId FROM CostPerson INNER JOIN Log ON "
                                              "Log.CostId=CostPerson.CostId WHERE Log.Id=(SELECT MAX(Id) FROM Log)"));
    EXPECT_EQ("12000", Stored("SELECT Cost.CostValue FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE "
                              "Log.Id=(SELECT MAX(Id) FROM Log)"));
}

// A logbook of block times without counter readings, and the logbook's
// first flight in an aircraft charged by operating time: the Cost page
// offers no operating time, so it shows "None" with "Charge to" greyed.
// Finish without a pilot names the pilot first: the message closed, page
// General shows, and the name typed into the pilot field stores the
// flight, without a cost, as the page showed it.
TEST_F(TypingJourney, AMissingPilotIsNamedFirstWhereTheAircraftsCostBasisIsNotRecorded)
{
    Exec("UPDATE Settings SET HasBlockTime=1,HasTakeOffAndLandingTime=0,HobbsInputType=0,HasRatingNight=0,"
         "HasRatingIfr=0,IsCostActive=1");
    Exec(wxString::Format("UPDATE Aircraft SET CostInputType=1,CostPerHour=18000,CostPerFlight=0 WHERE Id=%ld", sep));
    ASSERT_EQ(0, Count("SELECT COUNT(*) FROM Log")) << "nothing may preset the pilot";
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+n");
    const std::string editor = WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(EditorFields(editor).size(), 4u) << "the editor's fields do not show";
    // Date, tail number; past the pilot, co-pilot and function to the
    // departure, its browse button, arrival; Return goes on to the block
    // times (off-block, on-block), which the flight time follows.
    KeysTo(editor, "--delay 100 Tab ctrl+a" + KeysTyping("D-EABC") + " Tab Tab Tab Tab ctrl+a" + KeysTyping("EDDF") +
                       " Tab Tab ctrl+a" + KeysTyping("EDDM") + " Return" + KeysTyping("10:00") + " Tab" +
                       KeysTyping("11:00") + " Tab");
    const Picture page = Shot(editor);
    Click(editor, page.width - 75, page.height - 25);
    const std::string message = WaitWindow("^Vantelbo$");
    ASSERT_FALSE(message.empty()) << "Finish without a pilot stored the flight";
    KeysTo(message, "Return");
    ASSERT_TRUE(WaitFor([&] { return !Shown("^Vantelbo$"); }, 30)) << "the message stays";
    ASSERT_TRUE(Shown("Neuer Eintrag")) << "the editor closed";
    const std::vector<int> fields = EditorFields(editor);
    ASSERT_GE(fields.size(), 4u) << "the message sent the pilot away from page General";
    Click(editor, 220, fields[0]);
    KeysTo(editor, "--delay 100 ctrl+a" + KeysTyping("Anna Pilot") + " Tab");
    // Finish is offered from the times on: Return from the arrival goes there.
    Click(editor, 220, fields[3]);
    KeysTo(editor, "Return");
    ASSERT_TRUE(FinishAndReopen(editor));
    EXPECT_EQ(wxString::Format("%ld|%ld|60|0|-1", sep, anna).ToStdString(),
              Stored("SELECT AircraftId,PilotId,BlockDuration,CostInputType,IFNULL(CostId,-1) FROM Log"))
        << "aircraft, pilot, block time, cost kind, cost row";
    EXPECT_EQ("0", Stored("SELECT COUNT(*) FROM Cost"));
}

// An aircraft-log entry typed by Tab alone: the pilot's list box is one
// stop, so the crew and passenger counts typed after it land in their
// fields.
TEST_F(TypingJourney, AnAircraftLogEntryTypedByTabAloneIsStoredAsTyped)
{
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01");
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id=%ld", anna));
    const long entries = Count("SELECT COUNT(*) FROM AircraftLog");
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+b");
    KeysTo(main, "ctrl+n");
    const std::string editor = WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no aircraft-log editor";
    // Date, pilot, crew, passengers, departure, its browse button, arrival;
    // Return goes on to the times: take-off, landing.
    KeysTo(editor, "--delay 100 Tab ctrl+a" + KeysTyping("Hans Neu") + " Tab ctrl+a 2 Tab ctrl+a 3 Tab ctrl+a" +
                       KeysTyping("EDDF") + " Tab Tab ctrl+a" + KeysTyping("EDDM") + " Return" + KeysTyping("10:00") +
                       " Tab" + KeysTyping("11:00") + " Tab");
    ASSERT_TRUE(FinishAndReopen(editor));
    ASSERT_EQ(std::to_string(entries + 1), Stored("SELECT COUNT(*) FROM AircraftLog"));
    const std::string hans = Stored("SELECT Id FROM Person WHERE Name='Hans Neu' COLLATE BINARY");
    ASSERT_FALSE(hans.empty()) << "no person Hans Neu";
    EXPECT_EQ(wxString::Format("%ld|%s|2|3|%ld|%ld|10:00|60", sep, hans, fra, muc).ToStdString(),
              Stored("SELECT AircraftId,PilotId,CrewCount,PaxCount,AirfieldFromId,AirfieldToId,"
                     "SUBSTR(TakeOffTime,12,5),FlightTime FROM AircraftLog WHERE Id=(SELECT MAX(Id) FROM AircraftLog)"))
        << "aircraft, pilot, crew, passengers, from, to, take-off, flight time";
}

// A new person typed by keys alone: the name, Tab to "Crew", Space ticks it
// and Return confirms the dialog (it does not untick the box), so the
// person is stored as crew.
TEST_F(TypingJourney, APersonTickedCrewBySpaceAndConfirmedByReturnIsStoredAsCrew)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+p");
    KeysTo(main, "ctrl+n");
    const std::string dialog = WaitWindow("Neue Person");
    ASSERT_FALSE(dialog.empty()) << "no person editor";
    KeysTo(dialog, "--delay 100 ctrl+a" + KeysTyping("M\xC3\xBCller") + " Tab space Return");
    EXPECT_TRUE(WaitFor([&] { return !Shown("Neue Person"); }, 60)) << "Return did not confirm the dialog";
    EndAndReopen();
    EXPECT_EQ("1|1", Stored("SELECT Flags % 2, IsActive FROM Person WHERE Name='M\xC3\xBCller' COLLATE BINARY"))
        << "crew, active";
}

// Return on a focused button presses that button. The flight editor on its
// last page: Tab backwards from the first field to "Zurück" and Return go
// back a page; Return goes on to the last page again, and Tab backwards to
// "Abbrechen" and Return close the editor. The type editor the same from
// its second page. Nothing is stored.
TEST_F(TypingJourney, ReturnOnAFocusedBackOrCancelPressesThatButton)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=1");
    Store(Flight());
    const std::string flights = Stored("SELECT COUNT(*) FROM Log");
    const std::string types = Stored("SELECT COUNT(*) FROM Type");
    const std::string editor = StartNewFlightEditor();
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    // General, Times, Cost, Note; on Note backwards from the first field:
    // Finish, Back; on Cost backwards: Finish, Next, Back, Cancel.
    Run("xdotool key --clearmodifiers --delay 120" + KeysRouteAndTimes("EDDF", "EDDM", "10:00", "11:00") +
        " Return Return shift+Tab shift+Tab Return shift+Tab shift+Tab shift+Tab shift+Tab Return");
    EXPECT_TRUE(WaitFor([&] { return !Shown("Neuer Eintrag"); }, 60)) << "the flight editor stays open";
    EXPECT_EQ(flights, Stored("SELECT COUNT(*) FROM Log")) << "a flight was stored";
    // The type editor: the name, Return to page Note; backwards from the
    // note: Finish, Back; on General backwards from the name: Finish, Next,
    // Cancel ("Active" stands before the buttons).
    const std::string main = WaitWindow("Vantelbo - Logbook");
    KeysTo(main, "ctrl+m");
    KeysTo(main, "ctrl+n");
    const std::string typeEditor = WaitWindow("Neues Muster");
    ASSERT_FALSE(typeEditor.empty()) << "no type editor";
    KeysTo(typeEditor,
           "--delay 120 ctrl+a" + KeysTyping("CANC1") +
               " Return shift+Tab shift+Tab Return shift+Tab shift+Tab shift+Tab Return");
    EXPECT_TRUE(WaitFor([&] { return !Shown("Neues Muster"); }, 60)) << "the type editor stays open";
    EXPECT_EQ(types, Stored("SELECT COUNT(*) FROM Type")) << "a type was stored";
}

// A new type classified by the keys alone: the name, then Tab and Down for
// each list (Up for the operation, which starts at its last entry), Return
// to page Note and Finish reached backwards from the note.
// Every list is stored as shown after its key: each list box is one stop.
TEST_F(TypingJourney, ATypeClassifiedByTabAndTheArrowKeysIsStoredAsShown)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+m");
    KeysTo(main, "ctrl+n");
    const std::string editor = WaitWindow("Neues Muster");
    ASSERT_FALSE(editor.empty()) << "no type editor";
    KeysTo(editor, "--delay 120 ctrl+a" + KeysTyping("TST1") +
                       " Tab Down Tab Down Tab Down Tab Down Tab Down Tab Up Return shift+Tab Return");
    EXPECT_TRUE(WaitFor([&] { return !Shown("Neues Muster"); }, 60)) << "the type editor stays open";
    EXPECT_EQ("1|1|1|1|1|5",
              Stored("SELECT Category,Class,Engine,Weight,Crew,Operation FROM Type WHERE Name='TST1' COLLATE BINARY"))
        << "category, class, engine, weight, crew, operation";
}

// Return in a field of a plain dialog confirms it with what the field shows:
// on the cost editor's list "Typ" (which the toolkit would open), in the
// person editor's name field (a dialog without a default button otherwise).
TEST_F(TypingJourney, ReturnInAFieldOfADialogConfirmsIt)
{
    Exec("UPDATE Settings SET IsCostActive=1");
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const struct
    {
        const char* view; // the keys of the list
        const char* window;
        std::string keys;
        const char* query;
        const char* stored;
    } dialogs[] = {
        {"ctrl+k", "Neue Ausgabe", "Tab ctrl+a 1 2 Tab Return",
         "SELECT CostValue FROM Cost WHERE Id=(SELECT MAX(Id) FROM Cost)", "-1200"},
        {"ctrl+p", "Neue Person", "ctrl+a" + KeysTyping("Nora Neu") + " Return",
         "SELECT COUNT(*) FROM Person WHERE Name='Nora Neu' COLLATE BINARY", "1"},
    };
    for (const auto& d : dialogs)
    {
        KeysTo(main, d.view);
        KeysTo(main, "ctrl+n");
        const std::string dialog = WaitWindow(d.window);
        ASSERT_FALSE(dialog.empty()) << "no " << d.window;
        KeysTo(dialog, "--delay 120 " + d.keys);
        EXPECT_TRUE(WaitFor([&] { return !Shown(d.window); }, 60)) << d.window << " stays open";
        EXPECT_TRUE(WaitFor([&] { return Stored(d.query) == d.stored; }, 30)) << d.window << ": " << Stored(d.query);
        // A dialog left open (a list dropped down) is closed for the next.
        if (Shown(d.window))
            KeysTo(dialog, "Escape Escape");
    }
}

// A sheet opened from a list's context menu (Shift+F10, the first item)
// takes Return on a focused button as that button: Cancel closes it, Back
// turns back a page and Help shows the help, and nothing is stored. The
// flight editor with a flight typed that Finish would store.
class ContextMenuSheet : public TypingJourney, public ::testing::WithParamInterface<int>
{
};

// Each case starts the program of its own: on a busy machine the four of
// them together take longer than one test may.
TEST_P(ContextMenuSheet, ReturnOnAFocusedButtonOfASheetOpenedFromTheContextMenuPressesIt)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=0");
    Store(Flight());
    std::ofstream(home + "/bin/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n";
    ::chmod((home + "/bin/xdg-open").c_str(), 0700);
    const std::string flights = Stored("SELECT COUNT(*) FROM Log");
    const std::string types = Stored("SELECT COUNT(*) FROM Type");
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    // A flight that Finish stores: from the date, Tab to the departure.
    const std::string flight = "Tab Tab Tab Tab Tab ctrl+a" + KeysTyping("EDDF") + " Tab Tab ctrl+a" +
                               KeysTyping("EDDM") + " Return" + KeysTyping("10:00") + " Tab" + KeysTyping("11:00") +
                               " Tab";
    const struct
    {
        const char* what;
        const char* view;
        const char* window;
        std::string keys; // in the sheet, ending on Return on the button
        bool closes; // the button closes the sheet
        const char* help; // the help page the button shows, if any
    } cases[] = {
        // Times, Note; on Note backwards from the first field: Finish, Back.
        {"Back on the last page", "ctrl+f", "Neuer Eintrag", flight + " Return shift+Tab shift+Tab Return", false,
         nullptr},
        // Times; backwards from the flight time: landing, take-off, Finish,
        // Next, Back, Cancel, Help.
        {"Cancel", "ctrl+f", "Neuer Eintrag",
         flight + " shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return", true, nullptr},
        {"Help", "ctrl+f", "Neuer Eintrag",
         flight + " shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return", false,
         "FirstStepsLogEntry"},
        // The type editor: its name, then backwards: Finish, Next, Cancel
        // ("Active" stands before the buttons).
        {"Cancel of the type editor", "ctrl+m", "Neues Muster",
         "ctrl+a" + KeysTyping("CTX1") + " shift+Tab shift+Tab shift+Tab Return", true, nullptr},
    };
    {
        const auto& c = cases[GetParam()];
        SCOPED_TRACE(c.what);
        // The view, then its menu; where no menu came, both are given
        // again, as the pilot would press them again. (A menu the keys
        // brought late meets the repeated keys, which it leaves alone.)
        bool menu = false;
        for (int attempt = 0; attempt < 4 && !menu; ++attempt)
        {
            KeysTo(main, c.view);
            KeysTo(main, "shift+F10");
            menu = !WaitWindow("^quillaven$", 20).empty();
        }
        // The menu takes the keys once it is up: Down lights its first item.
        ASSERT_TRUE(menu) << "no context menu";
        Run("xdotool key Down Return");
        const std::string sheet = WaitWindow(c.window);
        ASSERT_FALSE(sheet.empty()) << "no " << c.window << " from the context menu";
        KeysTo(sheet, "--delay 150 " + c.keys);
        if (c.closes)
        {
            EXPECT_TRUE(WaitFor([&] { return !Shown(c.window); }, 60)) << c.window << " stays open";
        }
        if (c.help)
        {
            EXPECT_TRUE(
                WaitFor([&] { return journey::ReadText(home + "/opened").find(c.help) != std::string::npos; }, 60))
                << "no help shown";
        }
        // A sheet left open is closed by Escape, which stores nothing.
        if (!c.closes && Shown(c.window))
            KeysTo(sheet, "Escape");
        EXPECT_TRUE(WaitFor([&] { return !Shown(c.window); }, 60)) << c.window << " stays open";
        EXPECT_EQ(flights, Stored("SELECT COUNT(*) FROM Log")) << "a flight was stored";
        EXPECT_EQ(types, Stored("SELECT COUNT(*) FROM Type")) << "a type was stored";
    }
}

// Back on the last page, Cancel, Help, Cancel of the type editor.
INSTANTIATE_TEST_SUITE_P(Buttons, ContextMenuSheet, ::testing::Range(0, 4));

// Escape on a question after Finish whose "Yes" goes back to the editor (a
// speed or a flight time too high to be true) goes back to the editor: the
// flight is not stored, and the editor's own Escape then closes it.
TEST_F(TypingJourney, EscapeOnAPlausibilityQuestionGoesBackToTheEditor)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=0");
    LogValues last = Flight(); // the new entry's presets: an aeroplane
    last.aircraftId = sep;
    Store(last);
    const std::string flights = Stored("SELECT COUNT(*) FROM Log");
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const struct
    {
        const char* what;
        const char* from;
        const char* to;
        const char* takeOff;
        const char* landing;
    } cases[] = {
        {"161 NM in 5 minutes", "EDDF", "EDDM", "10:00", "10:05"},
        {"four hours from Frankfurt to Frankfurt", "EDDF", "EDDF", "10:00", "14:00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KeysTo(main, "ctrl+n");
        const std::string editor = WaitWindow("Neuer Eintrag");
        ASSERT_FALSE(editor.empty()) << "no new-flight editor";
        KeysTo(editor, "--delay 150 Tab Tab Tab Tab Tab ctrl+a" + KeysTyping(c.from) + " Tab Tab ctrl+a" +
                           KeysTyping(c.to) + " Return" + KeysTyping(c.takeOff) + " Tab" + KeysTyping(c.landing) +
                           " Tab");
        const Picture page = Shot(editor);
        Click(editor, page.width - 75, page.height - 25); // Finish
        const std::string question = WaitWindow("^Vantelbo$");
        ASSERT_FALSE(question.empty()) << "no question";
        KeysTo(question, "Escape");
        EXPECT_TRUE(WaitFor([&] { return !Shown("^Vantelbo$"); }, 60)) << "the question stays";
        EXPECT_TRUE(Shown("Neuer Eintrag")) << "the editor closed";
        EXPECT_EQ(flights, Stored("SELECT COUNT(*) FROM Log")) << "the flight was stored";
        if (Shown("Neuer Eintrag"))
            KeysTo(editor, "Escape");
        EXPECT_TRUE(WaitFor([&] { return !Shown("Neuer Eintrag"); }, 60)) << "the editor stays open";
        EXPECT_EQ(flights, Stored("SELECT COUNT(*) FROM Log")) << "the flight was stored";
    }
}

// Text pasted into a count field keeps only what typing it would keep: the
// remark "Ab7cD" copied by Ctrl+C and pasted by Ctrl+V after the 3 typed
// into the ILS field gives 37.
TEST_F(TypingJourney, APasteIntoACountFieldKeepsOnlyItsDigits)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=1,"
         "IsCostActive=0");
    Store(Flight());
    const std::string editor = StartNewFlightEditor();
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    // As above, to page Note with IFR ticked, whose first field is ILS; on
    // to the remark past the other five approaches, the passengers and
    // their button; the remark copied, and back to ILS.
    Run("xdotool key --clearmodifiers --delay 120" + KeysRouteAndTimes("EDDF", "EDDM", "08:00", "09:00") +
        " Return space Return Tab Tab Tab Tab Tab Tab Tab Tab" + KeysTyping("Ab7cD") +
        " ctrl+a ctrl+c shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a 3 "
        "ctrl+v Tab");
    ASSERT_TRUE(FinishAndReopen(editor));
    EXPECT_EQ("37|Ab7cD", Stored("SELECT ApproachesIls,Comment FROM Log WHERE Id=(SELECT MAX(Id) FROM Log)"));
}

// Every shortcut of the main window works wherever the pointer rests in
// it: on a list's tab bar after a click, on the navigation bar and on a
// list's header, each lit under the pointer. A view's shortcut and Ctrl+N
// open that view's editor.
TEST_F(TypingJourney, TheMainWindowsShortcutsWorkWhereverThePointerRests)
{
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d,IsCostActive=1",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01");
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    KeysTo(main, "ctrl+k");
    const Picture window = Shot(main);
    const struct
    {
        const char* what;
        int x, y; // where the pointer rests (from the bottom where negative)
        bool click; // clicked there first
        const char* keys;
        const char* editor;
    } cases[] = {
        {"the cost list's tab bar", 215, -18, true, "ctrl+b", "Neuer Eintrag"},
        {"the navigation bar", 70, -75, false, "ctrl+m", "Neues Muster"},
        {"a list's header", 600, 64, false, "ctrl+p", "Neue Person"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int y = c.y < 0 ? window.height + c.y : c.y;
        // The window is active before the pointer comes: asked again after,
        // the window manager's request would end what the pointer began.
        Activate(main);
        if (c.click)
            Click(main, c.x, y);
        // The pointer moves on a little and rests there.
        Run("xdotool mousemove --window " + main + " " + std::to_string(c.x + 1) + " " + std::to_string(y));
        Run("xdotool mousemove --sync --window " + main + " " + std::to_string(c.x + 2) + " " + std::to_string(y));
        Run(std::string("xdotool key --clearmodifiers ") + c.keys);
        Run("xdotool key --clearmodifiers ctrl+n");
        const std::string editor = WaitWindow(c.editor, 30);
        EXPECT_FALSE(editor.empty()) << "no " << c.editor;
        if (!editor.empty())
            KeysTo(editor, "Escape");
        EXPECT_TRUE(WaitFor([&] { return !Shown(c.editor); }, 60));
    }
}

// A letter typed over a selected price is refused and leaves the price: in
// the cost editor's amount and in the flight's price an hour, each selected
// by Ctrl+A after it was typed. The amount is stored as typed before the
// letter. The price keeps its selection too: Left goes to the selection's
// start, where a 1 typed before the 20 makes 120 (without the selection
// Left stops before the 0: 210; with the text gone: 1).
TEST_F(TypingJourney, ALetterTypedOverASelectedPriceLeavesThePrice)
{
    Exec("UPDATE Settings SET HasBlockTime=0,HasTakeOffAndLandingTime=1,HasRatingNight=0,HasRatingIfr=0,"
         "IsCostActive=1");
    Store(Flight());
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    // The cost editor: the type, the amount, Return confirms it.
    KeysTo(main, "ctrl+k");
    KeysTo(main, "ctrl+n");
    const std::string dialog = WaitWindow("Neue Ausgabe");
    ASSERT_FALSE(dialog.empty()) << "no cost editor";
    KeysTo(dialog, "--delay 120 Tab ctrl+a 1 2 ctrl+a a Tab Return");
    EXPECT_TRUE(WaitFor([&] { return !Shown("Neue Ausgabe"); }, 60)) << "the cost editor stays open";
    EXPECT_TRUE(WaitFor([&] { return Stored("SELECT COUNT(*) FROM Cost") == "1"; }, 30));
    EXPECT_EQ("-1200", Stored("SELECT CostValue FROM Cost")) << "the amount";
    // The flight: General, Times, then Cost: by flight time, charged to
    // Anna Pilot, 120 an hour.
    KeysTo(main, "ctrl+f");
    KeysTo(main, "ctrl+n");
    const std::string editor = WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    const std::vector<int> fields = EditorFields(editor);
    ASSERT_GE(fields.size(), 4u) << "the editor's fields do not show";
    Click(editor, 220, fields[2]);
    Run("xdotool key --clearmodifiers --delay 120" + KeysRouteAndTimes("EDDF", "EDDM", "10:00", "11:00") +
        " Return Down Tab ctrl+a" + KeysTyping("Anna Pilot") + " Tab ctrl+a" + KeysTyping("20") +
        " ctrl+a a Left 1 Tab");
    ASSERT_TRUE(FinishAndReopen(editor));
    EXPECT_EQ("12000|12000", Stored("SELECT Log.CostPerHour,Cost.CostValue FROM Log INNER JOIN Cost ON "
                                    "Cost.Id=Log.CostId WHERE Log.Id=(SELECT MAX(Id) FROM Log)"))
        << "price an hour, the flight's cost";
}
