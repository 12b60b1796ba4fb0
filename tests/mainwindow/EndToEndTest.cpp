// The real program under the test's display, with its own home, data,
// configuration and runtime folders: its window appears with its caption and
// class, a second start hands over and ends at once, and SIGTERM closes it
// the normal way (status 0, placement stored, no backup record left).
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
}
