// Which part of the main window has the keys after a command that closed and
// opened the logbook, and as F6 and Shift+F6 move them between the panes:
// the built `quillaven` on a display of the test's own (Xvfb) with openbox,
// real keys by xdotool, the windows the keys open watched from outside.
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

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
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const std::string& id : Search("--onlyvisible --pid " + std::to_string(program)))
            if (Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("TOOLTIP") == std::string::npos)
                out.push_back(id);
        return out;
    }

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
        WaitFor([&] { return !(name = Trim(Run("xdotool getwindowname " + opened))).empty(); }, 10);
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

    std::string lastOpened;
};

// Revert to saved (Ctrl+R, Yes, OK) closes the logbook and opens its copy:
// the list of the logbook opened again has the keys, so Ctrl+O right after
// it opens the file dialog, without a click first.
TEST_F(PaneKeys, CtrlOOpensTheFileDialogRightAfterRevertToSaved)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    // The copy taken as the logbook opened is recorded.
    const std::string config = home + "/config/Quillaven/Quillaven.conf";
    ASSERT_TRUE(WaitFor([&] { return ReadText(config).find("BackupFile=/") != std::string::npos; }, 60))
        << ReadText(config);
    const std::string question = NameOfWindowOpenedBy(main, "ctrl+r");
    ASSERT_EQ("Rücksichern", question);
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
    EXPECT_EQ("Vantelbo öffnen", NameOfWindowOpenedBy(main, "ctrl+o"));
    CloseLastOpened();
}

// F6 moves the keys from the list to the command bar, to the navigation bar
// and round to the list again; Shift+F6 goes the other way. What the keys do
// tells where they are: Home and Return in the command bar press its first
// button (Open), Return in the list opens the chosen flight.
TEST_F(PaneKeys, F6CyclesThePanesAndComesBack)
{
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::string open = "Vantelbo öffnen", flight = "Eintrag ändern";
    // The list has the keys after the start; F6 gives them to the command bar.
    EXPECT_EQ(open, NameOfWindowOpenedBy(main, "F6 Home Return"));
    ASSERT_TRUE(CloseLastOpened());
    // Twice F6 from the command bar: past the navigation bar to the list.
    EXPECT_EQ(flight, NameOfWindowOpenedBy(main, "F6 F6 Return"));
    ASSERT_TRUE(CloseLastOpened());
    // Twice Shift+F6 from the list: past the navigation bar to the command
    // bar; once more from there: the list.
    EXPECT_EQ(open, NameOfWindowOpenedBy(main, "shift+F6 shift+F6 Home Return"));
    ASSERT_TRUE(CloseLastOpened());
    EXPECT_EQ(flight, NameOfWindowOpenedBy(main, "shift+F6 Return"));
    ASSERT_TRUE(CloseLastOpened());
}
