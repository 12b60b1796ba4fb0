// Small helpers the journeys through the running program share: waiting on a
// condition, reading a command's answer, the xdotool keys of a text, and
// finding, activating and clicking the program's windows from outside. env
// goes before each command: the journey's display and environment (empty:
// the test's own).
#pragma once

#include "support/Capture.h"
#include "support/OwnDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace journey {

// Waits until check() holds; generous limits, so that a loaded machine only
// makes the test slower.
inline bool WaitFor(const std::function<bool()>& check, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return check();
}

// The whole of a file, empty when it cannot be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A tool on the display; none may hang the test.
inline std::string RunOn(const std::string& env, const std::string& command)
{
    return Capture(env + "timeout 30 " + command + " 2>/dev/null");
}

// The visible windows of that name (a regular expression), oldest first.
inline std::vector<std::string> WindowsNamed(const std::string& env, const std::string& name)
{
    return SearchWindows(env, "--onlyvisible --name '" + name + "'");
}

// The first visible window of that name once there is one; empty when none
// came within the time.
inline std::string WaitWindow(const std::string& env, const std::string& name, int seconds = 60)
{
    std::string found;
    WaitFor(
        [&] {
            const std::vector<std::string> ids = WindowsNamed(env, name);
            found = ids.empty() ? std::string() : ids.front();
            return !found.empty();
        },
        seconds);
    return found;
}

// Whether no visible window of that name is left within the time.
inline bool WaitGone(const std::string& env, const std::string& name, int seconds = 60)
{
    return WaitFor([&] { return WindowsNamed(env, name).empty(); }, seconds);
}

// The visible windows of the process, oldest first.
inline std::vector<std::string> WindowsOf(const std::string& env, long program)
{
    return SearchWindows(env, "--onlyvisible --pid " + std::to_string(program));
}

// Whether the window is one of the process's visible windows.
inline bool VisibleOf(const std::string& env, long program, const std::string& window)
{
    const std::vector<std::string> shown = WindowsOf(env, program);
    return std::find(shown.begin(), shown.end(), window) != shown.end();
}

inline bool IsTooltip(const std::string& env, const std::string& window)
{
    return RunOn(env, "xprop -id " + window + " _NET_WM_WINDOW_TYPE").find("TOOLTIP") != std::string::npos;
}

// The visible windows of the process but tool tips.
inline std::vector<std::string> ShownWindowsOf(const std::string& env, long program)
{
    std::vector<std::string> out;
    for (const std::string& id : WindowsOf(env, program))
        if (!IsTooltip(env, id))
            out.push_back(id);
    return out;
}

// A window of the process that came up beside the known ones (a menu); a
// tool tip that shows meanwhile is none. Empty when none came within the
// time.
inline std::string WaitPopup(const std::string& env, long program, const std::vector<std::string>& known,
                             int seconds = 30)
{
    std::string found;
    WaitFor(
        [&] {
            for (const std::string& id : WindowsOf(env, program))
                if (std::find(known.begin(), known.end(), id) == known.end() && !IsTooltip(env, id))
                    found = id;
            return !found.empty();
        },
        seconds);
    return found;
}

// The program's start picture (the window of the splash type among the
// visible windows of the process) while it shows; empty once it is gone.
inline std::string StartPictureOf(const std::string& env, long program)
{
    for (const std::string& id : WindowsOf(env, program))
        if (RunOn(env, "xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("SPLASH") != std::string::npos)
            return id;
    return std::string();
}

inline std::string WindowName(const std::string& env, const std::string& window)
{
    return Trim(RunOn(env, "xdotool getwindowname " + window));
}

inline std::string ActiveWindow(const std::string& env) { return Trim(RunOn(env, "xdotool getactivewindow")); }

// Has the window manager make the window active; false when it did not
// within the limit. A window manager busy mapping the window, or with the
// start-up picture above it, can pass over one request, as a user's click
// can miss: the request is made again until the window is active.
inline bool Activate(const std::string& env, const std::string& window, int seconds = 60)
{
    return WaitFor(
        [&] {
            RunOn(env, "xdotool windowactivate " + window);
            return WaitFor([&] { return ActiveWindow(env) == window; }, 2);
        },
        seconds);
}

// The pointer to a place in the window. xdotool's --sync waits for the
// pointer to move and hangs until the time-out when it already stands
// there, so the pointer is first put one pixel beside the place.
inline void MoveTo(const std::string& env, const std::string& window, int x, int y)
{
    RunOn(env, "xdotool mousemove --window " + window + " " + std::to_string(x > 0 ? x - 1 : x + 1) + " " +
                   std::to_string(y));
    RunOn(env, "xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

// What the screen shows, from the screen memory an Xvfb keeps in the folder
// (StartOwnXvfb). A picture of the root window by xwd is no witness where
// windows of other visuals overlap (the window manager's frames and the
// toolkit's windows): xwd then reads each visual's part from one window of
// it, and the server answers black where another window covers that one.
inline Picture ScreenIn(const std::string& folder) { return ReadXwd(ReadText(folder + "/Xvfb_screen0")); }

// A real click at a place of the window.
inline void Click(const std::string& env, const std::string& window, int x, int y, int button = 1)
{
    MoveTo(env, window, x, y);
    RunOn(env, "xdotool click " + std::to_string(button));
}


// How a process ended, from its wait status, for the reader of a failure.
inline std::string HowItEnded(int status)
{
    return WIFSIGNALED(status) ? "the program ended by signal " + std::to_string(WTERMSIG(status))
                               : "the program ended with status " + std::to_string(WEXITSTATUS(status));
}

inline bool Have(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Each character of a text as the xdotool key that types it, each after a
// blank.
inline std::string KeysTyping(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (text.compare(i, 2, "\xC3\xBC") == 0) // ü
        {
            out += " udiaeresis";
            ++i;
        }
        else
            out += c == ':'   ? " colon"
                   : c == ',' ? " comma"
                   : c == ' ' ? " space"
                   : c == '-' ? " minus"
                              : std::string(" ") + c;
    }
    return out;
}

} // namespace journey
