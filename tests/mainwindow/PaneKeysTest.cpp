// Which part of the main window has the keys after a command that closed and
// opened the logbook, and as F6 and Shift+F6 move them between the panes:
// the built `quillaven` on a display of the test's own (Xvfb) with openbox,
// real keys by xdotool, the windows the keys open watched from outside.
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {
using journey::ReadText;
using journey::Trim;
using journey::WaitFor;
} // namespace

class PaneKeys : public ProgramJourney
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop"}); }

    // The program on the fixture's logbook (a flight, its aircraft), for a
    // returning user; its main window once the start picture is gone, empty
    // when none came up.
    std::string StartProgram()
    {
        Store(Flight());
        const std::string main = StartOnLogbook();
        if (main.empty() || !WaitFor([&] { return journey::StartPictureOf(env, program).empty(); }, 60))
            return std::string();
        return main;
    }

    // The program's visible windows.
    std::vector<std::string> Shown() const { return journey::ShownWindowsOf(env, program); }

    // The keys pressed in the main window, and the name of the window they
    // opened; empty when none came within the time.
    std::string NameOfWindowOpenedBy(const std::string& main, const std::string& keys, int seconds = 30)
    {
        const std::vector<std::string> known = Shown();
        KeysTo(main, keys);
        std::string opened;
        WaitFor(
            [&] {
                for (const std::string& id : Shown())
                    if (std::find(known.begin(), known.end(), id) == known.end())
                        opened = id;
                return !opened.empty();
            },
            seconds);
        if (opened.empty())
            return std::string();
        // The name, once the window has it.
        std::string name;
        WaitFor([&] { return !(name = journey::WindowName(env, opened)).empty(); }, 10);
        lastOpened = opened;
        return name;
    }

    // Escape to the window last opened; true once it has closed.
    bool CloseLastOpened()
    {
        KeysTo(lastOpened, "Escape");
        return WaitFor([&] {
            const std::vector<std::string> shown = Shown();
            return std::find(shown.begin(), shown.end(), lastOpened) == shown.end();
        });
    }

    // Revert to saved begun by the keys given, Yes, then OK on the message
    // that the copy is back; the logbook's copy must have been recorded.
    void RevertToSaved(const std::string& main, const std::string& keys)
    {
        const std::string config = home + "/config/Quillaven/Quillaven.conf";
        ASSERT_TRUE(WaitFor([&] { return ReadText(config).find("BackupFile=/") != std::string::npos; }, 60))
            << ReadText(config);
        ASSERT_EQ("Rücksichern", NameOfWindowOpenedBy(main, keys));
        const std::string asked = lastOpened;
        KeysTo(asked, "Return");
        // The message that the copy is back replaces the question.
        std::string told;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> boxes = Windows("^R.*cksichern$");
            told = boxes.empty() || boxes.back() == asked ? std::string() : boxes.back();
            return !told.empty();
        }));
        KeysTo(told, "Return");
        ASSERT_TRUE(WaitFor([&] { return Windows("^R.*cksichern$").empty(); }));
    }

    std::string lastOpened;
};

// Revert to saved (Ctrl+R, Yes, OK) closes the logbook and opens its copy:
// the list of the logbook opened again has the keys, so Ctrl+O right after
// it opens the file dialog, without a click first.
TEST_F(PaneKeys, CtrlOOpensTheFileDialogRightAfterRevertToSaved)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_NO_FATAL_FAILURE(RevertToSaved(main, "ctrl+r"));
    EXPECT_EQ("Vantelbo öffnen", NameOfWindowOpenedBy(main, "ctrl+o"));
    CloseLastOpened();
}

// F6 moves the keys from the list to the command bar, to the navigation bar
// and round to the list again; Shift+F6 goes the other way. What the keys do
// tells where they are: Home and Return in the command bar press its first
// button (Open), Return in the list opens the chosen flight. The window a
// command opened gives the keys back to the list when it closes.
TEST_F(PaneKeys, F6CyclesThePanesAndComesBack)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string open = "Vantelbo öffnen", flight = "Eintrag ändern";
    // The list has the keys after the start; F6 gives them to the command bar.
    EXPECT_EQ(open, NameOfWindowOpenedBy(main, "F6 Home Return"));
    ASSERT_TRUE(CloseLastOpened());
    // Three times F6 from the list: the command bar, the navigation bar and
    // the list again.
    EXPECT_EQ(flight, NameOfWindowOpenedBy(main, "F6 F6 F6 Return"));
    ASSERT_TRUE(CloseLastOpened());
    // Twice Shift+F6 from the list: past the navigation bar to the command
    // bar; three times: round to the list.
    EXPECT_EQ(open, NameOfWindowOpenedBy(main, "shift+F6 shift+F6 Home Return"));
    ASSERT_TRUE(CloseLastOpened());
    EXPECT_EQ(flight, NameOfWindowOpenedBy(main, "shift+F6 shift+F6 shift+F6 Return"));
    ASSERT_TRUE(CloseLastOpened());
}

namespace {
// The pane keys' journeys with the helpers of the commands that hand the
// keys on: a save dialog typed into, a command bar's drop-down menu.
class KeysAfterCommands : public PaneKeys
{
protected:
    // The path typed into the save dialog and Return pressed (again where
    // the dialog let a Return pass) until the file is written.
    bool SaveAs(const std::string& dialog, const std::string& file)
    {
        WaitFor([&] { return Active() == dialog; }, 20);
        Run("xdotool type --delay 30 '" + file + "'");
        const auto written = [&] {
            std::ifstream in(file);
            return in.good() && in.peek() != std::ifstream::traits_type::eof();
        };
        return WaitFor(
            [&] {
                if (written())
                    return true;
                if (Active() == dialog)
                    Run("xdotool key --clearmodifiers Return");
                return WaitFor(written, 2);
            },
            90);
    }
};
} // namespace

// Revert to saved by the keys, begun from the list and from the navigation
// bar: the list of the logbook opened again has the keys, so Return opens
// the selected flight, not the navigation bar's first item ("Neuer
// Eintrag...").
TEST_F(KeysAfterCommands, ReturnOpensTheSelectedFlightRightAfterRevertToSaved)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    for (const char* begun : {"ctrl+r", "F6 F6 ctrl+r"})
    {
        SCOPED_TRACE(begun);
        ASSERT_NO_FATAL_FAILURE(RevertToSaved(main, begun));
        EXPECT_EQ("Eintrag ändern", NameOfWindowOpenedBy(main, "Return"));
        ASSERT_TRUE(CloseLastOpened());
    }
}

// File > Close from the command bar's drop-down menu: the navigation bar has
// the keys, so Shift+F6 goes from it to the command bar, whose first button
// (Open) Home and Return press.
TEST_F(KeysAfterCommands, TheNavigationBarHasTheKeysAfterFileClose)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(FileCloseByKeys(main)) << "no drop-down menu";
    ASSERT_TRUE(WaitFor([&] { return Windows("Vantelbo - Logbook").empty(); })) << "the logbook stays open";
    EXPECT_EQ("Vantelbo öffnen", NameOfWindowOpenedBy(main, "shift+F6 Home Return"));
    CloseLastOpened();
}

// The PDF export by the keys (F6, the command bar's fourth button, Return,
// a file typed): the keys go back to the list, so Return opens the selected
// flight instead of pressing the export's button again.
TEST_F(KeysAfterCommands, TheListHasTheKeysAfterThePdfExport)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    // Open, Print, Preview, PDF.
    ASSERT_FALSE(NameOfWindowOpenedBy(main, "F6 Home Right Right Right Return").empty()) << "no save dialog";
    const std::string dialog = lastOpened;
    const std::string file = home + "/flugbuch.pdf";
    ASSERT_TRUE(SaveAs(dialog, file)) << "no " << file;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> shown = Shown();
        return std::find(shown.begin(), shown.end(), dialog) == shown.end();
    })) << "the save dialog stays";
    EXPECT_EQ("Eintrag ändern", NameOfWindowOpenedBy(main, "Return"));
    CloseLastOpened();
}

namespace {
// The command bar's drop-down menus run by the keys: the button reached by
// F6 and the keys given (Home: File; End: Help; End Left: Settings), Down
// opening its menu.
class KeysAfterMenuCommands : public KeysAfterCommands
{
protected:
    // The menu of the button open; false when it did not open.
    bool OpenMenu(const std::string& main, const std::string& button)
    {
        bool menu = false;
        for (int attempt = 0; attempt < 4 && !menu; ++attempt)
        {
            KeysTo(main, attempt == 0 ? "F6 " + button + " Down" : "Escape Down");
            menu = !WaitWindow("^quillaven$", 20).empty();
        }
        return menu;
    }
    // The window the keys typed into an open menu opened; empty when none.
    std::string WindowOpenedInMenu(const std::string& keys)
    {
        const std::vector<std::string> known = Shown();
        Run("xdotool key --clearmodifiers " + keys);
        std::string opened;
        WaitFor(
            [&] {
                for (const std::string& id : Shown())
                    if (std::find(known.begin(), known.end(), id) == known.end() &&
                        Trim(Run("xdotool getwindowname " + id)) != "quillaven")
                        opened = id;
                return !opened.empty();
            },
            60);
        return opened;
    }
    bool Gone(const std::string& window)
    {
        return WaitFor([&] {
            const std::vector<std::string> shown = Shown();
            return std::find(shown.begin(), shown.end(), window) == shown.end();
        });
    }
};
} // namespace

// Every command of the command bar's menus that opens a window gives the
// keys back to the list when the window has closed: Return right after it
// opens the selected flight, where the keys left on the bar's button would
// open its menu again. The exchange-file export (a save dialog typed into),
// the About box, the import wizard (both closed by Escape) and, opening no
// window but a menu, the language switch.
TEST_F(KeysAfterMenuCommands, TheListHasTheKeysAfterEveryWindowOfTheCommandBar)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string file = home + "/austausch.xml";
    const struct
    {
        const char* command;
        const char* button;
        const char* inMenu;
        int close; // 0 a file typed, 1 Escape, 2 nothing to close
        const char* editor;
    } commands[] = {
        {"exchange-file export", "Home", "x", 0, "Eintrag ändern"},
        {"About", "End", "Up Return", 1, "Eintrag ändern"},
        {"import wizard", "Home", "i", 1, "Eintrag ändern"},
        {"language switch", "End Left", "Down Down Return", 2, "Change entry"},
    };
    for (const auto& c : commands)
    {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(OpenMenu(main, c.button)) << "no drop-down menu";
        if (c.close == 2)
        {
            Run("xdotool key --clearmodifiers " + std::string(c.inMenu));
            ASSERT_TRUE(WaitFor([&] { return Windows("^quillaven$").empty() && !Windows("Quillaven - ").empty(); }))
                << "the language stays";
        }
        else
        {
            const std::string opened = WindowOpenedInMenu(c.inMenu);
            ASSERT_FALSE(opened.empty()) << "no window";
            if (c.close == 0)
                ASSERT_TRUE(SaveAs(opened, file)) << "no " << file;
            else
                KeysTo(opened, "Escape");
            ASSERT_TRUE(Gone(opened)) << "the window stays";
        }
        // The command is done once the main window stands alone again (the
        // export's progress window gone).
        ASSERT_TRUE(WaitFor([&] { return Shown() == std::vector<std::string>{main}; })) << "a window stays";
        EXPECT_EQ(c.editor, NameOfWindowOpenedBy(main, "Return"));
        ASSERT_TRUE(CloseLastOpened());
    }
}

namespace {
// The program on a display without a window manager: nobody but the program
// hands the keys to a window, and the X server gives the keys of a window
// that closes to the window under the pointer.
class KeysWithoutAWindowManager : public PaneKeys
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "xdotool", "xprop"}, "none"); }
};
} // namespace

// The automatic update check on a machine without a network: its message
// closed by Escape, the main window has the keys again, with the pointer
// away from it, and Ctrl+N opens a new flight.
TEST_F(KeysWithoutAWindowManager, TheMainWindowHasTheKeysAfterTheUpdateChecksMessage)
{
    Store(Flight());
    std::ofstream(home + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
        << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n";
    doc->GetConnection()->Close();
    const std::string binary = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    program = Spawn(FaultLibraryEnv("QV_FAULT_NO_NETWORK=1") + " '" + binary + "'");
    const std::string main = WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string told = WaitWindow("^Vantelbo$");
    ASSERT_FALSE(told.empty()) << "no word of the failed update check";
    // The pointer in the screen's corner, off the main window.
    Run("xdotool mousemove 1279 1023");
    ASSERT_TRUE(WaitFor([&] { return Trim(Run("xdotool getwindowfocus")) == told; }, 30))
        << "the message lacks the keys";
    Run("xdotool key --clearmodifiers Escape");
    ASSERT_TRUE(WaitFor([&] { return Windows("^Vantelbo$").empty(); }, 30)) << "Escape did not close the message";
    const std::vector<std::string> known = Shown();
    Run("xdotool key --clearmodifiers ctrl+n");
    std::string opened;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const std::string& id : Shown())
                if (std::find(known.begin(), known.end(), id) == known.end())
                    opened = id;
            return !opened.empty();
        },
        30))
        << "Ctrl+N opened nothing";
    if (!opened.empty())
    {
        EXPECT_EQ("Neuer Eintrag", Trim(Run("xdotool getwindowname " + opened)));
    }
}

// The exchange-file export by the keys without a window manager: once the
// save dialog has closed, the main window has the keys again, with the
// pointer away from it, and Return opens the selected flight.
TEST_F(KeysWithoutAWindowManager, TheListHasTheKeysAfterTheExchangeFileExport)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    // Nobody hands the keys to a window here: the test gives them, as a
    // click would where a window manager ran.
    const auto giveKeys = [&](const std::string& window) { Run("xdotool windowfocus --sync " + window); };
    const auto opened = [&](const std::vector<std::string>& known, const std::string& name) {
        std::string found;
        WaitFor(
            [&] {
                for (const std::string& id : Shown())
                    if (std::find(known.begin(), known.end(), id) == known.end() &&
                        Trim(Run("xdotool getwindowname " + id)) == name)
                        found = id;
                return !found.empty();
            },
            60);
        return found;
    };
    std::vector<std::string> known = Shown();
    giveKeys(main);
    Run("xdotool key --clearmodifiers F6 Home Down");
    ASSERT_FALSE(WaitWindow("^quillaven$", 30).empty()) << "no drop-down menu";
    Run("xdotool key --clearmodifiers x");
    const std::string dialog = opened(known, "Exportieren");
    ASSERT_FALSE(dialog.empty()) << "no save dialog";
    const std::string file = home + "/austausch.xml";
    giveKeys(dialog);
    Run("xdotool type --delay 30 '" + file + "'");
    // Return again while the dialog stays (it lets one pass while it still
    // completes the typed name).
    const auto written = [&] {
        std::ifstream in(file);
        return in.good() && in.peek() != std::ifstream::traits_type::eof();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            if (written())
                return true;
            const std::vector<std::string> shown = Shown();
            if (std::find(shown.begin(), shown.end(), dialog) != shown.end())
            {
                giveKeys(dialog);
                Run("xdotool key --clearmodifiers Return");
            }
            return WaitFor(written, 2);
        },
        90))
        << "no " << file;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> shown = Shown();
        return std::find(shown.begin(), shown.end(), dialog) == shown.end();
    })) << "the save dialog stays";
    // The pointer in the screen's corner, off the main window; the export
    // done, the main window asks for the keys.
    Run("xdotool mousemove 1279 1023");
    EXPECT_TRUE(WaitFor([&] { return Trim(Run("xdotool getwindowfocus")) == main; }, 60))
        << "the main window lacks the keys";
    known = Shown();
    Run("xdotool key --clearmodifiers Return");
    EXPECT_FALSE(opened(known, "Eintrag ändern").empty()) << "Return opened no flight";
}
