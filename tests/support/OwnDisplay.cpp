#include "support/OwnDisplay.h"

#include "support/Capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

void EndsWithTheTest()
{
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have ended before the request was made.
    if (::getppid() != parent)
        ::_exit(127);
}

std::string StartOwnXvfb(pid_t& server, const std::string& screenFolder, const std::string& screen)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::string();
    server = ::fork();
    if (server == 0)
    {
        EndsWithTheTest();
        ::dup2(fds[1], 3);
        if (fds[0] != 3)
            ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Keys typed by a test repeat only after 30 s held: on a loaded
        // machine a key's release may come late, and the server's own
        // repeat would type the key twice. The server does not reset when
        // its last client leaves: on a display without a window manager a
        // tool's look ends, and a program connecting during the reset would
        // be turned away.
        if (screenFolder.empty())
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                     "-ardelay", "30000", static_cast<char*>(nullptr));
        else
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                     "-ardelay", "30000", "-fbdir", screenFolder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    // A loaded machine may take a while; a server that never answers ends
    // the wait after a minute.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server > 0 && std::chrono::steady_clock::now() < until)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0)
            continue;
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    return number;
}

bool StartWindowManager(const std::string& display, const std::function<pid_t()>& spawn, pid_t& manager)
{
    const std::string ask = "DISPLAY='" + display + "' timeout 30 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
    manager = -1;
    // On a loaded machine openbox now and then ends before it has announced
    // itself; a manager that ended is started again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        manager = spawn();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (manager > 0 && std::chrono::steady_clock::now() < until)
        {
            if (Capture(ask).find("window id") != std::string::npos)
                return true;
            if (::waitpid(manager, nullptr, WNOHANG) == manager)
                manager = -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (manager > 0)
            return false; // still running but silent: waiting longer will not help
    }
    return false;
}

// A process of the group still runs. One that ended but is not reaped yet
// (its parent is the system's first process) no longer counts: it holds no
// file open.
static bool GroupLives(pid_t group)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool lives = false;
    while (const dirent* entry = ::readdir(proc))
    {
        const std::string name = entry->d_name;
        if (lives || name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // "pid (command) state ppid pgrp ...": the command may hold blanks.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0, pgrp = 0;
        lives = rest >> state >> parent >> pgrp && pgrp == group && state != 'Z' && state != 'X';
    }
    ::closedir(proc);
    return lives;
}

std::string XfwmSessionCommand(const std::string& logFile)
{
    return "dbus-run-session -- xfwm4 --compositor=off --sm-client-disable 2>>'" + logFile + "'";
}

namespace {
// Waits until the process has ended, up to the limit; true once it is
// reaped (or was no child of ours).
bool ReapedWithin(pid_t pid, std::chrono::steady_clock::time_point until)
{
    for (;;)
    {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace

// A process may hold the signal back (fluxbox blocks SIGTERM at times): the
// wait for it has a limit, after which it is killed.
void EndProcess(pid_t pid, int signal)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    if (!ReapedWithin(pid, std::chrono::steady_clock::now() + std::chrono::seconds(15)))
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

void EndProcessGroup(pid_t leader)
{
    if (leader <= 0)
        return;
    ::kill(-leader, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    const bool reaped = ReapedWithin(leader, until);
    while (reaped && GroupLives(leader) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(-leader, SIGKILL);
    if (!reaped)
        ::waitpid(leader, nullptr, 0);
}

bool WindowManagerCaughtUp(const std::function<std::string(const std::string&)>& run)
{
    const auto desktops = [&] {
        const std::string answer = run("timeout 30 xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null");
        const size_t at = answer.find("= ");
        return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 2);
    };
    const auto waitFor = [&](int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (desktops() != count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return desktops() == count;
    };
    const int count = desktops();
    if (count < 1)
        return false;
    run("timeout 30 xdotool set_num_desktops " + std::to_string(count + 1) + " 2>/dev/null");
    const bool answered = waitFor(count + 1);
    run("timeout 30 xdotool set_num_desktops " + std::to_string(count) + " 2>/dev/null");
    return waitFor(count) && answered;
}

namespace {
// Starts openbox on the display for the own-display run.
pid_t SpawnWindowManager(const std::string& display)
{
    const pid_t manager = ::fork();
    if (manager == 0)
    {
        EndsWithTheTest();
        ::setenv("DISPLAY", display.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return manager;
}
} // namespace

bool RanOnOwnDisplay(const std::string& testName, bool windowManager, const std::string& screen)
{
    if (std::getenv("QV_OWN_DISPLAY"))
        return false;
    std::string name = testName;
    if (name.empty())
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        name = std::string(info->test_suite_name()) + "." + info->name();
    }
    pid_t server = -1;
    const std::string number = StartOwnXvfb(server, std::string(), screen);
    if (number.empty())
    {
        EndProcess(server);
        ADD_FAILURE() << "no display of its own for " << name << " (is Xvfb installed?)";
        return true;
    }
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
    {
        EndProcess(server);
        ADD_FAILURE() << "the test program's path is unknown";
        return true;
    }
    self[length] = '\0';
    const std::string filter = "--gtest_filter=" + name;
    const std::string display = ":" + number;
    pid_t manager = -1;
    const auto openbox = [&display] { return SpawnWindowManager(display); };
    const bool managed = !windowManager || StartWindowManager(display, openbox, manager);
    if (!managed)
    {
        EndProcess(manager);
        EndProcess(server);
        ADD_FAILURE() << "no window manager for " << name << " (is openbox installed?)";
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        EndsWithTheTest();
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QV_OWN_DISPLAY", "1", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(self, self, filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    EndProcess(manager);
    EndProcess(server);
    EXPECT_TRUE(child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " failed on its own display " << display << " (status " << status << ")";
    return true;
}

std::future<std::string> PressKeysWhenActive(const std::string& windowName, const std::string& keys)
{
    return std::async(std::launch::async, [windowName, keys] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until)
        {
            const std::string active = Capture("timeout 10 xdotool getactivewindow 2>/dev/null");
            if (!active.empty() &&
                Capture("timeout 10 xdotool getwindowname " + active + " 2>/dev/null") == windowName + "\n")
            {
                const std::string geometry =
                    Capture("timeout 10 xdotool getwindowgeometry --shell " + active + " 2>/dev/null");
                Capture("timeout 10 xdotool key --clearmodifiers " + keys + " 2>/dev/null");
                return geometry;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    });
}

void GeometrySize(const std::string& geometry, int& width, int& height)
{
    width = height = 0;
    const size_t at = geometry.find("WIDTH=");
    if (at != std::string::npos)
        std::sscanf(geometry.c_str() + at, "WIDTH=%d\nHEIGHT=%d", &width, &height);
}

std::vector<std::string> SearchWindows(const std::string& env, const std::string& arguments)
{
    std::string found;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        found = Capture(env + "timeout 30 xdotool search " + arguments + " 2>&1");
        if (found.find("X Error") == std::string::npos)
            break;
    }
    std::istringstream ids(found);
    std::vector<std::string> out;
    for (std::string id; std::getline(ids, id);)
        if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
            out.push_back(id);
    return out;
}
