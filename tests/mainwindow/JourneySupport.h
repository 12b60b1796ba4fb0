// Small helpers the journeys through the running program share: waiting on a
// condition, reading a command's answer, and the xdotool keys of a text.
#pragma once

#include "support/Capture.h"
#include "support/OwnDisplay.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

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

// The program's start picture (the window of the splash type among the
// visible windows of the process) while it shows; empty once it is gone. env
// goes before each command: the journey's display and environment.
inline std::string StartPictureOf(const std::string& env, long program)
{
    for (const std::string& id : SearchWindows(env, "--onlyvisible --pid " + std::to_string(program)))
        if (Capture(env + "timeout 30 xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("SPLASH") !=
            std::string::npos)
            return id;
    return std::string();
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
