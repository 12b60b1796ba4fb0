// The fixture of a journey through the running program: the fixture's
// logbook, a display of the journey's own with a window manager, private
// home and XDG folders, the commands run in that environment, and the
// windows found, typed into and clicked from outside.
#pragma once

#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneyDesktop.h"
#include "mainwindow/JourneySupport.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class ProgramJourney : public LogFixture
{
protected:
    // The display, its window manager (openbox; xfwm4 in a D-Bus session of
    // its own; icewm, fluxbox or metacity; "none" for none) and the
    // program's private folders; tools are the programs the journey needs
    // besides. home/bin comes first on the program's PATH:
    // a journey puts stand-ins of desktop programs there. With screenMemory
    // the server keeps its screen in home/screen, where a test reads what a
    // monitor would show.
    void SetUpJourney(const std::vector<const char*>& tools, const std::string& managerName = "openbox",
                      bool screenMemory = false)
    {
        for (const char* tool : tools)
            ASSERT_TRUE(journey::Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
        LogFixture::SetUp();
        if (HasFatalFailure())
            return;
        home = dir.Path();
        desktop = std::make_unique<journey::Desktop>(home, managerName, screenMemory);
        ASSERT_TRUE(desktop->Ready()) << "no display or window manager (" << managerName << ")";
        env = desktop->Env();
    }

    void TearDown() override
    {
        EndProcess(program, SIGKILL);
        program = -1;
        // The display and window manager go with the desktop.
        desktop.reset();
        LogFixture::TearDown();
    }

    // With ownGroup, the command and whatever it starts form a process
    // group of their own, which one signal ends.
    pid_t Spawn(const std::string& command, bool ownGroup = false) const { return desktop->Spawn(command, ownGroup); }

    std::string Run(const std::string& command) const { return journey::RunOn(env, command); }

    // The windows xdotool search finds by the arguments, oldest first (made
    // again when a window vanished while it looked).
    std::vector<std::string> Search(const std::string& arguments) const { return SearchWindows(env, arguments); }

    // The visible windows of that name (a regular expression), oldest first.
    std::vector<std::string> Windows(const std::string& name) const { return journey::WindowsNamed(env, name); }

    // The first visible window of that name once there is one; empty when
    // none came within the time.
    std::string WaitWindow(const std::string& name, int seconds = 60) const
    {
        return journey::WaitWindow(env, name, seconds);
    }

    // Whether the window is one of the program's visible windows.
    bool Visible(const std::string& window) const { return journey::VisibleOf(env, program, window); }

    // A window of the program that came up beside the known ones (a menu).
    std::string WaitPopup(const std::vector<std::string>& known, int seconds = 30) const
    {
        return journey::WaitPopup(env, program, known, seconds);
    }

    std::string Active() const { return journey::ActiveWindow(env); }

    // The window made the active one by the window manager (asked again
    // while it passes over a request).
    void Activate(const std::string& window) const { journey::Activate(env, window, 30); }

    // The keys, once the window manager has made the window the active one.
    void KeysTo(const std::string& window, const std::string& keys) const
    {
        Activate(window);
        Run("xdotool key --clearmodifiers " + keys);
    }

    // A real click at a place of the window.
    void Click(const std::string& window, int x, int y, int button = 1) const
    {
        journey::Click(env, window, x, y, button);
    }

    // File > Close by the keys: the command bar's first button (F6 Home),
    // its drop-down menu (Down: New, Open, Close). False when no menu came.
    bool FileCloseByKeys(const std::string& main) const
    {
        bool menu = false;
        for (int attempt = 0; attempt < 4 && !menu; ++attempt)
        {
            KeysTo(main, attempt == 0 ? "F6 Home Down" : "Escape Down");
            menu = !WaitWindow("^quillaven$", 20).empty();
        }
        if (menu)
            Run("xdotool key --clearmodifiers Down Down Down Return");
        return menu;
    }

    Picture Shot(const std::string& window) const { return ReadXwd(Run("xwd -silent -id " + window)); }

    // What the screen shows, from the server's screen memory (a journey set
    // up with screenMemory).
    Picture Screen() const { return journey::ScreenIn(home + "/screen"); }

    // The program started on the fixture's logbook, for a returning user
    // (no update check, the logbook the last one opened); its main window,
    // empty when none came up. The prefix goes before the program's name
    // (environment settings).
    std::string StartOnLogbook(const std::string& prefix = std::string())
    {
        std::ofstream(home + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
            << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
            << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n";
        doc->GetConnection()->Close();
        const std::string binary =
            wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
        program = Spawn(prefix + "'" + binary + "'");
        return WaitWindow("Vantelbo - Logbook");
    }

    std::unique_ptr<journey::Desktop> desktop;
    std::string home, env;
    pid_t program = -1;
};
