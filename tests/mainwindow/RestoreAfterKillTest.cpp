// The program killed while a logbook is open, then started again on a
// display of the test's own: the restore offer answered Yes keeps the
// logbook the killed run left under a stamped name beside it.
#include "model/QuillavenDoc.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "support/TempDir.h"

#include "mainwindow/JourneySupport.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The program killed while a logbook is open, then started again: Yes to
// the restore offer puts the copy made at opening back, and the logbook as
// the killed run left it (with an entry saved after the opening) is kept
// beside it under a stamped name.
TEST(RestoreEndToEnd, AfterAKillTheReplacedLogbookIsKept)
{
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1 && command -v sqlite3 >/dev/null 2>&1"), 0)
        << "needs xdotool and sqlite3 (scripts/setup.sh)";
    // Key presses go to the focused window: the test runs on a display of its own.
    if (RanOnOwnDisplay())
        return;
    TempDir dir;
    const std::string home = dir.Path();
    ::mkdir((home + "/config").c_str(), 0700);
    ::mkdir((home + "/config/Quillaven").c_str(), 0700);
    ::mkdir((home + "/run").c_str(), 0700);
    std::ofstream(home + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n";
    const std::string program = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                            "/data' XDG_RUNTIME_DIR='" + home + "/run' ";
    const std::string logbook = home + "/Flights.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(logbook)));
    const auto start = [&](const std::string& args) {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            EndsWithTheTest();
            ::execl("/bin/sh", "sh", "-c",
                    ("exec env " + env + "'" + program + "' " + args + " >/dev/null 2>&1").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };

    pid_t pid = start("'" + logbook + "'");
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(journey::WaitWindow(std::string(), "(Vantelbo|Quillaven) - Flights$", 30).empty());
    // An entry saved while the logbook is open, after its copy was taken.
    ASSERT_EQ(
        0, std::system(
               ("sqlite3 '" + logbook +
                "' \"INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,1,'2024-01-01 00:00:00',4242)\"")
                   .c_str()));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    pid = start("");
    ASSERT_GT(pid, 0);
    // The offer, then the message of the restore: Yes (the default) and OK.
    for (int box = 0; box < 2; ++box)
    {
        const std::string id = journey::WaitWindow(std::string(), "^(Vantelbo|Quillaven)$", 30);
        ASSERT_FALSE(id.empty()) << "message box " << box;
        std::system(("xdotool windowfocus --sync " + id + " key --clearmodifiers Return 2>/dev/null").c_str());
        journey::WaitFor(
            [&] {
                const std::vector<std::string> ids = journey::WindowsNamed(std::string(), "^(Vantelbo|Quillaven)$");
                return std::find(ids.begin(), ids.end(), id) == ids.end();
            },
            10);
    }
    EXPECT_FALSE(journey::WaitWindow(std::string(), "(Vantelbo|Quillaven) - Flights$", 30).empty());
    ::kill(pid, SIGTERM);
    pid_t ended = 0;
    for (int i = 0; i < 100 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Killed only while it runs: once reaped, its number may be another
    // process's.
    if (ended == 0)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }

    const std::string count = "SELECT COUNT(*) FROM Cost WHERE CostValue=4242;";
    EXPECT_EQ("0\n", Capture("sqlite3 '" + logbook + "' \"" + count + "\""));
    const std::string kept = Capture("ls '" + home + "' | grep -E '^Flights_[0-9]{4}(_[0-9]{2}){5}\\.mdb$'");
    ASSERT_FALSE(kept.empty()) << Capture("ls '" + home + "'");
    EXPECT_EQ("1\n", Capture("sqlite3 '" + home + "/" + kept.substr(0, kept.find('\n')) + "' \"" + count + "\""));
}
