// The desktop of a journey through the real program: a display of the
// journey's own (Xvfb) with a window manager or none, its own home, data,
// configuration and runtime folders, and the tools that drive and watch the
// program there from outside (xdotool, xwd, xprop).
#pragma once

#include "support/Capture.h"
#include "support/OwnDisplay.h"

#include "mainwindow/JourneySupport.h"

#include <wx/datetime.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace journey {

// The display, window manager and private folders of one journey.
class Desktop
{
public:
    // The window manager is openbox, xfwm4 (which wants a session bus: it
    // runs inside a D-Bus session of its own, ended with it), icewm, fluxbox
    // or metacity, or none at all ("none"). home/bin comes first on the
    // programs' PATH: a journey puts stand-ins of desktop programs there.
    // With screenMemory the server keeps its screen in home/screen, where a
    // test reads what a monitor would show.
    explicit Desktop(const std::string& home, const std::string& manager = "openbox", bool screenMemory = true)
        : m_home(home)
    {
        for (const char* sub : {"/config", "/config/Quillaven", "/data", "/cache", "/run", "/bin", "/screen"})
            ::mkdir((home + sub).c_str(), 0700);
        const std::string number = StartOwnXvfb(m_server, screenMemory ? home + "/screen" : std::string());
        if (number.empty())
            return;
        m_display = ":" + number;
        m_env = "env -u WAYLAND_DISPLAY DISPLAY='" + m_display + "' HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home + "/cache' XDG_RUNTIME_DIR='" +
                home + "/run' PATH='" + home + "/bin':\"$PATH\" NO_AT_BRIDGE=1 GTK_A11Y=none " +
                "GSETTINGS_BACKEND=memory LANG=C.UTF-8 ";
        if (manager == "none")
        {
            // Without a window manager, ready once a client is served, as
            // with one once it has announced itself.
            m_managed = WaitFor(
                [this] { return Run("xprop -root _NET_SUPPORTED").find("_NET_SUPPORTED") != std::string::npos; }, 60);
            return;
        }
        // Any manager but openbox may start helpers of its own: it runs in a
        // group of its own, and its errors go to a file in the home. Ready
        // once it has announced itself on the root window; without one no
        // window is made active and no key reaches the program.
        m_wmGroup = manager != "openbox";
        const std::string command = manager == "openbox" ? "openbox --sm-disable"
                                    : manager == "xfwm4" ? XfwmSessionCommand(home + "/session.log")
                                                         : manager + " 2>>'" + home + "/session.log'";
        m_managed = StartWindowManager(
            m_display, [this, command] { return Spawn(command, m_wmGroup); }, m_wm);
    }

    ~Desktop()
    {
        // The session bus and what it started go with the manager.
        if (m_wmGroup)
            EndProcessGroup(m_wm);
        else
            EndProcess(m_wm);
        EndProcess(m_server);
    }

    bool Ready() const { return !m_display.empty() && m_managed; }
    const std::string& Env() const { return m_env; }
    const std::string& Home() const { return m_home; }
    // The display's name (":N").
    const std::string& DisplayName() const { return m_display; }

    // A tool on the display; none may hang the test.
    std::string Run(const std::string& command) const { return RunOn(m_env, command); }

    // With ownGroup, the command and whatever it starts form a process
    // group of their own, which one signal ends.
    pid_t Spawn(const std::string& command, bool ownGroup = false) const
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            EndsWithTheTest();
            if (ownGroup)
                ::setpgid(0, 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl("/bin/sh", "sh", "-c", ("exec " + m_env + command).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    // The visible windows xdotool finds by the search's terms, oldest first
    // (made again when a window vanished while it looked).
    std::vector<std::string> Search(const std::string& terms) const
    {
        return SearchWindows(m_env, "--onlyvisible " + terms);
    }

    // The visible windows whose name contains the text.
    std::vector<std::string> Windows(const std::string& name) const { return WindowsNamed(m_env, name); }

    // The program's visible windows.
    std::vector<std::string> WindowsOf(pid_t program) const { return journey::WindowsOf(m_env, program); }

    std::string WaitWindow(const std::string& name, int seconds = 60) const
    {
        return journey::WaitWindow(m_env, name, seconds);
    }

    bool WaitGone(const std::string& name, int seconds = 60) const { return journey::WaitGone(m_env, name, seconds); }

    // A window of the program that came up beside the known ones (a menu);
    // a tip window that shows meanwhile is none.
    std::string WaitPopup(pid_t program, const std::vector<std::string>& known, int seconds = 30) const
    {
        return journey::WaitPopup(m_env, program, known, seconds);
    }

    // The program's start-up picture while it shows (none once it is gone).
    std::vector<std::string> Splashes(pid_t program) const
    {
        const std::string id = StartPictureOf(m_env, program);
        return id.empty() ? std::vector<std::string>() : std::vector<std::string>{id};
    }

    std::string Name(const std::string& window) const { return WindowName(m_env, window); }

    // The names of all visible windows, one a line, for the reader of a
    // failure.
    std::string Names() const
    {
        std::string names;
        for (const std::string& id : Search("--name ."))
            names += Name(id) + "\n";
        return names;
    }

    // What the display shows, for the reader of a failure: the active
    // window and every visible window of the program with its name and
    // place; a picture of the whole screen is kept in the folder given.
    std::string Describe(pid_t program, const std::string& keep) const
    {
        std::ostringstream out;
        const std::string active = Active();
        out << "active window " << active << " \"" << Name(active) << "\"";
        for (const std::string& id : WindowsOf(program))
        {
            std::string place = Run("xdotool getwindowgeometry " + id);
            std::replace(place.begin(), place.end(), '\n', ' ');
            out << "; window " << id << " \"" << Name(id) << "\" " << Trim(place);
        }
        ::mkdir(keep.c_str(), 0700);
        Run("xwd -silent -root -out " + keep + "/screen.xwd");
        out << "; picture of the screen in " << keep;
        return out.str();
    }
    std::string Active() const { return ActiveWindow(m_env); }

    // Has the window manager make the window active; false when it did not
    // within the limit (see journey::Activate).
    bool Activate(const std::string& window, int seconds = 60) const
    {
        return journey::Activate(m_env, window, seconds);
    }

    // Keys to the window, after the window manager has made it active.
    void Keys(const std::string& window, const std::string& keys) const
    {
        Activate(window);
        Run("xdotool key --clearmodifiers " + keys);
    }

    // The pointer to a place in the window.
    void MoveTo(const std::string& window, int x, int y) const { journey::MoveTo(m_env, window, x, y); }

    void Click(const std::string& window, int x, int y, int button = 1) const
    {
        journey::Click(m_env, window, x, y, button);
    }

    Picture Shot(const std::string& window) const { return ReadXwd(Run("xwd -silent -id " + window)); }

    // What the screen shows, read from the server's screen memory (see
    // journey::ScreenIn).
    Picture Screen() const { return ScreenIn(m_home + "/screen"); }

    // The place of the window's inside on the screen.
    bool Place(const std::string& window, int& x, int& y) const
    {
        const std::string info = Run("xwininfo -id " + window);
        const size_t ax = info.find("Absolute upper-left X:"), ay = info.find("Absolute upper-left Y:");
        return ax != std::string::npos && ay != std::string::npos &&
               std::sscanf(info.c_str() + ax, "Absolute upper-left X: %d", &x) == 1 &&
               std::sscanf(info.c_str() + ay, "Absolute upper-left Y: %d", &y) == 1;
    }

    // The centres of a command bar's buttons from left to right.
    std::vector<int> ToolButtons(const std::string& window) const
    {
        // No button is lit by the pointer.
        Run("xdotool mousemove 1279 1023");
        return ToolButtonCentres(Shot(window));
    }

private:
    std::string m_home, m_display, m_env;
    pid_t m_server = -1, m_wm = -1;
    bool m_managed = false;
    bool m_wmGroup = false;
};

// Waits for the program's end; the exit status, or -1 when it had to be
// killed or was no child to wait for (reaped already: its number may belong
// to another process by now, which no signal may reach).
inline int WaitExit(pid_t pid, int seconds = 60)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t answer = 0;
    const bool ended = WaitFor([&] { return (answer = ::waitpid(pid, &status, WNOHANG)) != 0; }, seconds);
    if (answer < 0)
        return -1;
    if (!ended)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::string Program()
{
    return wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
}

inline std::string Today()
{
    const wxDateTime now = wxDateTime::Now();
    return now.Format("%Y-%m-%d").ToStdString();
}

} // namespace journey
