// The real program under the test's display, with its own home, data,
// configuration and runtime folders: its window appears with its caption and
// class, a second start hands over and ends at once, and SIGTERM closes it
// the normal way (status 0, placement stored, no backup record left, no
// side file beside the logbooks).
#include "app/QuillavenDoc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(EndToEnd, StartSecondStartAndSigterm)
{
    if (!wxGetEnv("DISPLAY", nullptr) || std::system("command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a display and xwininfo";
    TempDir dir;
    const std::string home = dir.Path();
    ::mkdir((home + "/config").c_str(), 0700);
    ::mkdir((home + "/config/Quillaven").c_str(), 0700);
    ::mkdir((home + "/run").c_str(), 0700);
    // No update check against the internet from a test.
    std::ofstream(home + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        // A returning user: the first-start wizard has run before.
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n";
    const std::string program =
        wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                            "/data' XDG_RUNTIME_DIR='" + home + "/run' ";

    // The first start names its logbook.
    const std::string first = home + "/First.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(first)));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::execl("/bin/sh", "sh", "-c", ("exec env " + env + "'" + program + "' '" + first + "'").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The window with its caption and class.
    std::string tree;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until)
    {
        tree = Capture("xwininfo -root -tree 2>/dev/null | grep BQXQuillavenClass");
        if (tree.find("Vantelbo - First") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(std::string::npos, tree.find("\"Vantelbo - First\"")) << tree;

    // A second start ends at once with status 0.
    const auto started = std::chrono::steady_clock::now();
    const int second = std::system((env + "'" + program + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << second;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // A second start naming a logbook has the first one open it.
    const std::string second2 = home + "/Second.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(second2)));
    EXPECT_EQ(0, std::system((env + "'" + program + "' '" + second2 + "' >/dev/null 2>&1").c_str()));
    tree.clear();
    const auto opened = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < opened && tree.find("Vantelbo - Second") == std::string::npos)
    {
        tree = Capture("xwininfo -root -tree 2>/dev/null | grep BQXQuillavenClass");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(std::string::npos, tree.find("\"Vantelbo - Second\"")) << tree;

    ::kill(pid, SIGTERM);
    int status = -1;
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!WIFEXITED(status))
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the program did not end on SIGTERM";
    }
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string conf = ReadFile(home + "/config/Quillaven/Quillaven.conf");
    EXPECT_NE(std::string::npos, conf.find("Maximized=")) << conf;
    EXPECT_EQ(std::string::npos, conf.find("BackupFile=/")) << conf;
    // Every logbook it had open is closed for real: no side file is left.
    for (const std::string& logbook : {first, second2})
        for (const char* side : {"-wal", "-shm"})
            EXPECT_NE(0, ::access((logbook + side).c_str(), F_OK)) << logbook << side;
}

namespace
{
// Waits for a visible top-level window whose title matches and answers its id.
std::string WaitForWindow(const std::string& titleRegex, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        std::string id = Capture("xdotool search --onlyvisible --name '" + titleRegex + "' 2>/dev/null | head -1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        if (!id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return std::string();
}
} // namespace

// The program killed while a logbook is open, then started again: Yes to
// the restore offer puts the copy made at opening back, and the logbook as
// the killed run left it (with an entry saved after the opening) is kept
// beside it under a stamped name.
TEST(EndToEnd, RestoreAfterAKillKeepsTheReplacedLogbook)
{
    if (!wxGetEnv("DISPLAY", nullptr) || std::system("command -v xdotool >/dev/null 2>&1") != 0 ||
        std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a display, xdotool and sqlite3";
    // Key presses go to the focused window: the test runs on a display of its own.
    if (!wxGetEnv("QV_OWN_DISPLAY", nullptr))
    {
        const std::string self = wxStandardPaths::Get().GetExecutablePath().ToStdString();
        const std::string command = "QV_OWN_DISPLAY=1 xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) +
                                    " -s '-screen 0 1280x1024x24' '" + self +
                                    "' --gtest_filter=EndToEnd.RestoreAfterAKillKeepsTheReplacedLogbook";
        EXPECT_EQ(0, std::system(command.c_str())) << command;
        return;
    }
    TempDir dir;
    const std::string home = dir.Path();
    ::mkdir((home + "/config").c_str(), 0700);
    ::mkdir((home + "/config/Quillaven").c_str(), 0700);
    ::mkdir((home + "/run").c_str(), 0700);
    std::ofstream(home + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n";
    const std::string program =
        wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    const std::string env = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                            "/data' XDG_RUNTIME_DIR='" + home + "/run' ";
    const std::string logbook = home + "/Flights.mdb";
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(logbook)));
    const auto start = [&](const std::string& args) {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::execl("/bin/sh", "sh", "-c", ("exec env " + env + "'" + program + "' " + args + " >/dev/null 2>&1").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };

    pid_t pid = start("'" + logbook + "'");
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(WaitForWindow("(Vantelbo|Quillaven) - Flights$", 30).empty());
    // An entry saved while the logbook is open, after its copy was taken.
    ASSERT_EQ(0, std::system(("sqlite3 '" + logbook +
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
        const std::string id = WaitForWindow("^(Vantelbo|Quillaven)$", 30);
        ASSERT_FALSE(id.empty()) << "message box " << box;
        std::system(("xdotool windowfocus --sync " + id + " key --clearmodifiers Return 2>/dev/null").c_str());
        const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < gone &&
               Capture("xdotool search --onlyvisible --name '^(Vantelbo|Quillaven)$' 2>/dev/null").find(id) !=
                   std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(WaitForWindow("(Vantelbo|Quillaven) - Flights$", 30).empty());
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!WIFEXITED(status))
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
