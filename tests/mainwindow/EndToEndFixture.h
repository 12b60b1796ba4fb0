// The fixture of the journeys through the real program as a pilot meets it:
// the built `quillaven` on a display of the test's own (Xvfb) with a window
// manager (openbox), its own home, data, configuration and runtime folders,
// driven by real key presses and clicks (xdotool) and watched from outside
// (window names, the window manager's active window, screen pictures, the
// exit status, the files it writes).
#pragma once

#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"

#include "mainwindow/JourneyDesktop.h"
#include "mainwindow/JourneySupport.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using journey::Desktop;
using journey::Have;
using journey::KeysTyping;
using journey::Program;
using journey::ReadText;
using journey::Today;
using journey::Trim;
using journey::WaitExit;
using journey::WaitFor;
} // namespace


// A logbook made for the journey (persons, aircraft, airfields of the model
// fixture) in the journey's home, closed before the program opens it.
class EndToEnd : public LogFixture
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwd", "xprop"})
            ASSERT_TRUE(Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
        LogFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (Xfwm())
        {
            for (const char* tool : {"xfwm4", "dbus-run-session", "xlogo"})
                ASSERT_TRUE(Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
        }
        desktop = std::make_unique<Desktop>(dir.Path(), Xfwm() ? "xfwm4" : Managed() ? "openbox" : "none");
        ASSERT_TRUE(desktop->Ready()) << "no display or window manager";
        // Where the pilot's files go.
        ::mkdir((dir.Path() + "/Documents").c_str(), 0700);
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        desktop.reset();
        LogFixture::TearDown();
    }

    // The configuration of a returning user whose last logbook is the
    // fixture's; no update check against the internet.
    void Configure(const std::string& more = "")
    {
        std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
            << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
            << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n"
            << more;
    }

    // An event of the pilot's whose reminder is due today.
    void AddDueEvent()
    {
        Exec(wxString::Format("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                              "VALUES(1,'Medical',#%s#,1,0)",
                              Today()));
    }

    // The program closes the logbook file's connection of the fixture first.
    void Start(const std::string& args = "")
    {
        doc->GetConnection()->Close();
        pid = desktop->Spawn("'" + Program() + "' " + args);
        ASSERT_GT(pid, 0);
    }

    // Alt+F4 on the main window once the start has ended: the main window
    // comes beneath the start picture, and on a loaded machine the key may
    // otherwise come while the start still runs.
    void CloseByAltF4(const std::string& window)
    {
        ASSERT_TRUE(WaitFor([&] { return desktop->Splashes(pid).empty(); }, 90)) << "the start picture stays";
        desktop->Run("xdotool windowactivate --sync " + window);
        desktop->Run("xdotool key --clearmodifiers alt+F4");
    }

    int Terminate()
    {
        if (pid <= 0)
            return -1; // ended and reaped before: see Running
        ::kill(pid, SIGTERM);
        const int status = WaitExit(pid);
        pid = -1;
        return status;
    }

    // Starts the program (prepare writes its configuration first) and holds
    // it (SIGSTOP) the moment its main window is seen while the start
    // picture still covers it; the main window, empty when that did not come
    // about. The picture shows for a fixed time: on a busy machine it may be
    // gone before the main window is seen. Such a start is ended by SIGTERM
    // (it must end with status 0) and the program started again.
    std::string StartHeldBeneathThePicture(const std::function<void()>& prepare)
    {
        for (int attempt = 0; attempt < 6; ++attempt)
        {
            prepare();
            Start();
            std::string main;
            const bool held = WaitFor(
                [&] {
                    const std::vector<std::string> mains = desktop->Windows("^Vantelbo - ");
                    if (mains.empty())
                        return false;
                    main = mains.front();
                    return ::kill(pid, SIGSTOP) == 0;
                },
                120);
            if (!held)
                return std::string();
            if (!desktop->Splashes(pid).empty())
                return main;
            ::kill(pid, SIGCONT);
            EXPECT_EQ(0, Terminate()) << "a start ended while its picture had gone";
        }
        return std::string();
    }

    // Whether the program still runs, or how it ended, for the reader of a
    // failure; one that ended is reaped.
    std::string HowItRuns()
    {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) == 0)
            return pid > 0 ? "the program still runs" : "the program was not started";
        pid = -1;
        return journey::HowItEnded(status);
    }

    // The program still runs. One that ended is reaped and forgotten, so
    // that no later signal goes to a process that has taken its number.
    bool Running()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) != 0)
            pid = -1;
        return pid > 0;
    }

    std::string Config() const { return ReadText(desktop->Home() + "/config/Quillaven/Quillaven.conf"); }

    // A flight with three GPS fixes, stored before the program starts.
    void StoreFlightWithFixes()
    {
        LogValues v = Flight();
        v.times = true;
        const long id = Store(v)->GetId();
        Exec(wxString::Format("INSERT INTO LogGpsData(LogId,Pos,PosTime,Latitude,Longitude,Speed,Altitude) VALUES"
                              "(%ld,1,#2024-06-01 10:01:00#,50,8,0,300),(%ld,2,#2024-06-01 10:30:00#,50.1,8.1,0,900),"
                              "(%ld,3,#2024-06-01 10:59:00#,50.2,8.2,0,200)",
                              id, id, id));
        Exec(wxString::Format("UPDATE Log SET GpsDataCount=3 WHERE Id=%ld", id));
    }

    // The started program's main window of that title once the start
    // picture has gone. The window comes beneath the picture: keys and
    // clicks wait until the picture is gone and the start has handed the
    // window its events. Empty, and a failure said, when either stays.
    std::string MainWindowAfterThePicture(const std::string& title, int seconds = 60)
    {
        const std::string main = desktop->WaitWindow(title, seconds);
        if (main.empty())
        {
            ADD_FAILURE() << "no main window \"" << title << "\"";
            return main;
        }
        if (!WaitFor([&] { return desktop->Splashes(pid).empty(); }, 90))
        {
            ADD_FAILURE() << "the start picture stays";
            return std::string();
        }
        return main;
    }

    // The program started on a flight with GPS fixes: its main window, and
    // the height of the selected row in it (-1 when none shows).
    std::string StartOnFlightWithFixes(int& rowY)
    {
        StoreFlightWithFixes();
        Configure();
        Start();
        const std::string main = MainWindowAfterThePicture("Vantelbo - Logbook");
        if (!main.empty())
            rowY = SelectedRowY(main);
        return main;
    }

    // The height inside the main window of the selected flight's row: the
    // first band of the selection's colour in the list, right of the
    // navigation bar; -1 when none shows.
    int SelectedRowY(const std::string& main) const
    {
        int rowY = -1;
        WaitFor([&] {
            const Picture shot = desktop->Shot(main);
            if (shot.width < 600)
                return false;
            const int x = shot.width - 40;
            for (int y = 60; y < shot.height; ++y)
            {
                const unsigned p = shot.At(x, y);
                const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                // A band of rows, not the headings' coloured foot line.
                if (std::max({r, g, b}) - std::min({r, g, b}) > 100 && shot.At(x, y + 8) == p)
                {
                    rowY = y + 6;
                    return true;
                }
            }
            return false;
        });
        return rowY;
    }

    // The top of the year rows (17 pixels each) in a picture of the main
    // window: under the navigation bar's last group band (20 pixels); -1
    // when none shows.
    static int YearRowsTop(const Picture& shot)
    {
        int top = -1;
        for (int y = 60, run = 0; shot.width > 200 && y < shot.height - 200; ++y)
        {
            run = shot.At(100, y) != 0xFFFFFF ? run + 1 : 0;
            if (run >= 18 && run <= 21 && shot.At(100, y + 1) == 0xFFFFFF)
                top = y + 1;
        }
        return top;
    }

    // The centres of the flight editor's wide fields, top down: pilot,
    // copilot, departure, arrival (white insides at x 300); the registration
    // stands one row above the pilot.
    std::vector<int> EditorFields(const std::string& editor) const
    {
        std::vector<int> fields;
        WaitFor(
            [&] {
                fields = EditorFieldCentres(desktop->Shot(editor));
                return fields.size() >= 4;
            },
            60);
        return fields;
    }

    // The program started on the logbook and its new-flight editor opened by
    // Ctrl+N: the editor's window (empty when none came up) and the centres
    // of its wide fields (see EditorFields).
    std::string StartNewFlightEditor(std::vector<int>& fields)
    {
        Configure();
        Start();
        const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
        if (main.empty())
            return std::string();
        desktop->Keys(main, "ctrl+n");
        const std::string editor = desktop->WaitWindow("Neuer Eintrag");
        if (!editor.empty())
            fields = EditorFields(editor);
        return editor;
    }

    // A click into the window's field there, its text replaced by typing.
    void TypeInto(const std::string& window, int x, int y, const std::string& text) const
    {
        desktop->Click(window, x, y);
        desktop->Run("xdotool key --clearmodifiers ctrl+a");
        desktop->Run("xdotool type --delay 40 " + text);
    }

    // The top of the text field that has the keys in a picture of a window:
    // the theme frames it in its blue (a row of at least 20 pixels of that
    // colour); -1 when no field shows the frame.
    static int FocusedFieldTop(const Picture& shot)
    {
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0, run = 0; x < shot.width; ++x)
            {
                const unsigned p = shot.At(x, y);
                const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                run = (std::abs(r - 53) < 20 && std::abs(g - 132) < 20 && std::abs(b - 228) < 20) ? run + 1 : 0;
                if (run >= 20)
                    return y;
            }
        return -1;
    }

    // Whether the text field at that height in a picture of a window has the
    // keys: the theme's blue frame runs along it (a row of at least 20
    // pixels of that colour within a field's height).
    static bool FieldFocusedAt(const Picture& shot, int y)
    {
        for (int row = std::max(0, y - 18); row <= y + 18 && row < shot.height; ++row)
            for (int x = 0, run = 0; x < shot.width; ++x)
            {
                const unsigned p = shot.At(x, row);
                const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                run = (std::abs(r - 53) < 20 && std::abs(g - 132) < 20 && std::abs(b - 228) < 20) ? run + 1 : 0;
                if (run >= 20)
                    return true;
            }
        return false;
    }

    // A click into the window's text field at that place, made again until
    // the field has the keys; false when it did not take them within the
    // limit.
    bool ClickIntoField(const std::string& window, int x, int y) const
    {
        return WaitFor(
            [&] {
                desktop->Click(window, x, y);
                return WaitFor([&] { return FieldFocusedAt(desktop->Shot(window), y); }, 5);
            },
            90);
    }

    // Waits until the window is the active one and a text field of it has
    // the keys, at another place than before (-1: anywhere); that place.
    int WaitFieldFocused(const std::string& window, int before = -1) const
    {
        int top = -1;
        WaitFor(
            [&] {
                if (desktop->Active() != window)
                    return false;
                top = FocusedFieldTop(desktop->Shot(window));
                return top >= 0 && top != before;
            },
            60);
        return top >= 0 && top != before ? top : -1;
    }

    // The desktop has a program for both kinds of spreadsheet (the command
    // bar offers their exports only then), and its opener notes in
    // ~/opened what it was handed instead of starting one. The program
    // starts on the fixture's logbook.
    void StartWithSpreadsheetPrograms()
    {
        const std::string home = desktop->Home();
        ::mkdir((home + "/data/applications").c_str(), 0700);
        std::ofstream(home + "/data/applications/sheets.desktop")
            << "[Desktop Entry]\nType=Application\nName=Sheets\nExec=true %f\n"
            << "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;"
            << "application/vnd.oasis.opendocument.spreadsheet;\n";
        std::ofstream(home + "/config/mimeapps.list")
            << "[Default Applications]\n"
            << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=sheets.desktop\n"
            << "application/vnd.oasis.opendocument.spreadsheet=sheets.desktop\n";
        const std::string bin = home + "/bin";
        ::mkdir(bin.c_str(), 0700);
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$HOME/opened\"\n";
        ::chmod((bin + "/xdg-open").c_str(), 0700);
        // No session bus: GLib's launcher of one notes in ~/bus-launches
        // each time it is started, and finds none.
        std::ofstream(bin + "/dbus-launch") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$HOME/bus-launches\"\nexit 1\n";
        ::chmod((bin + "/dbus-launch").c_str(), 0700);
        Configure();
        doc->GetConnection()->Close();
        pid = desktop->Spawn("env -u DBUS_SESSION_BUS_ADDRESS PATH='" + bin + "':\"$PATH\" '" + Program() + "'");
        ASSERT_GT(pid, 0);
    }

    static bool Exists(const std::string& file)
    {
        struct stat st
        {
        };
        return ::stat(file.c_str(), &st) == 0 && st.st_size > 0;
    }

    // A command bar button's save dialog with the file's path typed over the
    // proposed name; the dialog's window, empty when none came up.
    std::string TypeIntoSaveDialog(const std::string& main, int button, const std::string& title,
                                   const std::string& file)
    {
        desktop->Click(main, button, 16);
        const std::string dialog = desktop->WaitWindow(title);
        if (dialog.empty())
            return dialog;
        desktop->Keys(dialog, "ctrl+a");
        desktop->Run("xdotool type --delay 30 '" + file + "'");
        return dialog;
    }

    // The save dialog as above, Return pressed until the dialog takes it;
    // true once the file is there and the dialog is gone.
    bool SaveThroughDialog(const std::string& main, int button, const std::string& title, const std::string& file)
    {
        const std::string dialog = TypeIntoSaveDialog(main, button, title, file);
        if (dialog.empty())
            return false;
        const auto open = [&] {
            const std::vector<std::string> shown = desktop->Windows(title);
            return std::find(shown.begin(), shown.end(), dialog) != shown.end();
        };
        const auto taken = [&] { return !open() || Exists(file); };
        // The dialog takes Return once it has looked at the typed name: a
        // Return it let pass is pressed again.
        WaitFor(
            [&] {
                if (taken())
                    return true;
                if (desktop->Active() == dialog)
                    desktop->Run("xdotool key --clearmodifiers Return");
                return WaitFor(taken, 2);
            },
            90);
        return WaitFor([&] { return !open() && Exists(file); }, 60);
    }

    void TypeAFlightThroughEveryPage(int delay);

    // The navigation bar lights the button of the folder shown (an orange
    // band) among the folder buttons, 29 pixels apart, which stand in the
    // order logbook, aircraft log, ..., aircraft from the top: the middle of the lit band
    // in the main window, -1 while none or more than one shows.
    int SelectedFolder(const std::string& main) const
    {
        const Picture shot = desktop->Shot(main);
        std::vector<int> bands;
        for (int y = 48, run = 0; shot.width > 10 && y <= shot.height; ++y)
        {
            bool lit = false;
            if (y < shot.height)
            {
                const unsigned p = shot.At(5, y);
                const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                lit = r > 200 && r - g >= 15 && g - b >= 60;
            }
            if (lit)
                ++run;
            else if (run > 0)
            {
                if (run >= 20)
                    bands.push_back(y - 1 - run / 2);
                run = 0;
            }
        }
        return bands.size() == 1 ? bands.front() : -1;
    }

    // The journey's window manager is xfwm4 instead of openbox.
    virtual bool Xfwm() const { return false; }
    // The journey's display has a window manager.
    virtual bool Managed() const { return true; }

    std::unique_ptr<Desktop> desktop;
    pid_t pid = -1;
};
