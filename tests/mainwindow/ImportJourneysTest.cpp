// The exchange-file import in the running program: the built `quillaven` on
// a display of the test's own (Xvfb) with a window manager (openbox), the
// wizard opened from the command bar and walked by real keys (xdotool), the
// logbook read back with Python's sqlite3 once the program has ended.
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
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using journey::Have;
using journey::Trim;
using journey::WaitFor;

// The xdotool keys that type a path.
std::string KeysOfPath(const std::string& path)
{
    std::string keys;
    for (const char c : path)
        keys += c == '/'   ? " slash"
                : c == '.' ? " period"
                : c == '_' ? " underscore"
                : c == '-' ? " minus"
                           : std::string(" ") + c;
    return keys;
}
} // namespace

class ImportJourney : public ProgramJourney
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool", "xwd", "python3"}); }

    // The program on the fixture's logbook, for a returning user; its main
    // window, empty when none came up.
    std::string StartProgram() { return StartOnLogbook(); }

    // The import wizard opened from the Open button's menu of the command
    // bar; the wizard's window, empty when none came up.
    std::string OpenImportWizard(const std::string& main)
    {
        std::vector<int> bar;
        if (!WaitFor([&] {
                Run("xdotool mousemove 1279 1023");
                return (bar = ToolButtonCentres(Shot(main))).size() >= 2;
            }))
            return std::string();
        // The button's menu opens from its arrow at its right end, which
        // ends before the next button's picture.
        const std::string wizard = "^Importieren$";
        WaitFor(
            [&] {
                if (!Windows(wizard).empty())
                    return true;
                Click(main, (bar[0] + bar[1]) / 2 - 4, 24);
                Run("xdotool key --clearmodifiers i");
                return !WaitWindow(wizard, 5).empty();
            },
            60);
        return WaitWindow(wizard, 1);
    }

    // The Python sqlite3 answer to a query on the logbook file.
    std::string Query(const std::string& sql) const
    {
        return Trim(Capture("/usr/bin/python3 -c \"import sys, sqlite3\n"
                            "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                            "for row in db.execute(sys.argv[2]): print(row)\" '" +
                            path.ToStdString() + "' \"" + sql + "\" 2>&1"));
    }
};

// The import stops at a refused flight and shows why in a message box over
// the wizard; SIGTERM then ends the program as with any other window open:
// box, wizard and main window close and the process ends. The logbook holds
// what the stopped import stored before the refused flight, and nothing of
// it or after it.
TEST_F(ImportJourney, SigtermWithTheImportsErrorBoxOpenEndsTheProgram)
{
    const auto item = [](int id, const char* date, const char* landings) {
        return "<item id=\"" + std::to_string(id) + "\" date=\"" + date +
               "\" takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type><pic>Anna "
               "Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" icao=\"EDDM\"/>"
               "<flighttime>60</flighttime><landings>" +
               std::string(landings) + "</landings></item>";
    };
    const std::string file = dir.File("Faulty_Export.xml");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                           "uuid=\"u-term\" mod=\"2024-05-01T08:00:00Z\"><log>" +
                               item(1, "2024-04-01", "1") + item(2, "2024-04-02", "5-") + item(3, "2024-04-03", "1") +
                               "</log></quillaven>";
    Store(Flight());
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string before = Query("SELECT COUNT(*) FROM Log");
    ASSERT_EQ("(1,)", before);

    const std::string wizard = OpenImportWizard(main);
    ASSERT_FALSE(wizard.empty()) << "no import wizard";
    // The path typed into the File page's field, Alt+W ("&Weiter") to the
    // Select page, where Return starts the import.
    KeysTo(wizard, KeysOfPath(file) + " alt+w");
    // The Select page counts the file; Return there is Finish.
    const auto boxOpen = [&] { return Windows("^Importieren$").size() >= 2; };
    WaitFor(
        [&] {
            if (boxOpen())
                return true;
            KeysTo(wizard, "Return");
            return WaitFor(boxOpen, 10);
        },
        60);
    ASSERT_TRUE(boxOpen()) << "no error box over the wizard";

    const auto signalled = Clock::now();
    ::kill(program, SIGTERM);
    int status = -1;
    const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 60);
    EXPECT_TRUE(ended) << "the program stays after SIGTERM; windows: " << Windows("^Importieren$").size() << " import, "
                       << Windows("Vantelbo - Logbook").size() << " main";
    if (!ended)
        return;
    program = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(30));
    // The flight before the refused one is stored, nothing after it.
    EXPECT_EQ("(2,)", Query("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ("(1,)", Query("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2024-04-01%'"));
    EXPECT_EQ("(0,)",
              Query("SELECT COUNT(*) FROM Log WHERE TakeOffTime >= '2024-04-02' AND TakeOffTime < '2024-05-01'"));
}

// With every kind of the file unticked on the Select page, Finish is grey,
// and Return there presses nothing: no import runs, the wizard stays on the
// page. Ticked again by the keys, Return imports.
TEST_F(ImportJourney, ReturnWithEveryKindUntickedImportsNothing)
{
    const std::string file = dir.File("One_Flight.xml");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other 1.0\" "
                           "uuid=\"u-none\" mod=\"2024-05-01T08:00:00Z\"><log><item id=\"1\" date=\"2024-04-01\" "
                           "takeoff=\"10:00\" landing=\"11:00\"><aircraft>D-EABC</aircraft><type>C172</type>"
                           "<pic>Anna Pilot</pic><from name=\"Frankfurt\" icao=\"EDDF\"/><to name=\"Muenchen\" "
                           "icao=\"EDDM\"/><flighttime>60</flighttime><landings>1</landings></item></log></quillaven>";
    Store(Flight());
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_EQ("(1,)", Query("SELECT COUNT(*) FROM Log"));
    const std::string wizard = OpenImportWizard(main);
    ASSERT_FALSE(wizard.empty()) << "no import wizard";
    // The path, Alt+W to the Select page, which opens on the box of the
    // flights, the one kind of the file (its creator is read-only); Space
    // unticks it, and Return meets a grey Finish. Space ticks it
    // again and Return imports: the one flight of the file is stored once.
    // Had the first Return imported, the wizard would have gone on to its
    // report of nothing imported, and the keys after it stored nothing.
    // All in one burst: each key, also the one after Alt+W, reaches the
    // page the keys before it left.
    KeysTo(wizard, KeysOfPath(file) + " alt+w space Return space Return");
    EXPECT_TRUE(WaitFor([&] { return Query("SELECT COUNT(*) FROM Log") == "(2,)"; }, 60))
        << Query("SELECT COUNT(*) FROM Log");
    EXPECT_EQ("(1,)", Query("SELECT COUNT(*) FROM Log WHERE TakeOffTime LIKE '2024-04-01%'"));
}

// Logbooks A and B both hold an event of id 5. A's file (its event and a
// note), then B's file of events alone, then A's file again (with a second
// note), each through the wizard: every event keeps its own text and date,
// B's is not taken for A's by the shared id.
TEST_F(ImportJourney, AnEventOfAnotherLogbookIsNeverOverwritten)
{
    const auto exchange = [&](const std::string& name, const std::string& uuid, const std::string& body) {
        const std::string file = dir.File(name);
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quillaven version=\"2.0\" creator=\"Other "
                               "1.0\" uuid=\"" +
                                   uuid + "\" mod=\"2024-05-01T08:00:00Z\">" + body + "</quillaven>";
        return file;
    };
    const std::string checkride = "<events><item id=\"5\" event=\"Checkride A\">2027-03-01</item></events>";
    const std::string a =
        exchange("Logbook_A.xml", "u-logbook-a", checkride + "<notes><item id=\"1\">Note A</item></notes>");
    const std::string b = exchange("Logbook_B.xml", "u-logbook-b",
                                   "<events><item id=\"5\" event=\"Seminar B\">2027-09-01</item></events>");
    const std::string again =
        exchange("Logbook_A_again.xml", "u-logbook-a",
                 checkride + "<notes><item id=\"1\">Note A</item><item id=\"2\">Note A2</item></notes>");
    Store(Flight());
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto wizards = [&] { return Windows("^Importieren$").size(); };
    const struct
    {
        const std::string& file;
        const char* done; // the query that answers (1,) once the import ran
    } runs[] = {
        {a, "SELECT COUNT(*) FROM Comment"},
        {b, "SELECT COUNT(*) FROM Event WHERE EventDate LIKE '2027-09-01%'"},
        {again, "SELECT COUNT(*)-1 FROM Comment"},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.file);
        const std::string wizard = OpenImportWizard(main);
        ASSERT_FALSE(wizard.empty()) << "no import wizard";
        // The path, Alt+W to the Select page, whose boxes are ticked for every
        // kind of the file; Return is Finish.
        KeysTo(wizard, KeysOfPath(run.file) + " alt+w Return");
        // Done, or stopped with a message box over the wizard.
        ASSERT_TRUE(WaitFor([&] { return Query(run.done) == "(1,)" || wizards() >= 2; }, 60)) << Query(run.done);
        ASSERT_EQ(1u, wizards()) << "the import stopped";
        // Escape is the Status page's Close.
        WaitFor(
            [&] {
                KeysTo(wizard, "Escape");
                return WaitFor([&] { return wizards() == 0; }, 5);
            },
            60);
        ASSERT_EQ(0u, wizards());
    }
    EXPECT_EQ("('Checkride A', '2027-03-01')\n('Seminar B', '2027-09-01')",
              Query("SELECT Event, substr(EventDate,1,10) FROM Event ORDER BY EventDate"));
}
