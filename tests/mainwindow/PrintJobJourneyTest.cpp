// A long print job in the running program: the built `quillaven` on a
// display of the test's own (Xvfb) with a window manager (openbox), the print
// started from the command bar's Print button, the toolkit's print dialog
// answered by real keys (xdotool) and printing to a file (the toolkit's
// "Print to File" printer, the only one it is given), the files read from
// outside.
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using journey::ReadText;
using journey::WaitFor;
} // namespace

class PrintJobJourney : public ProgramJourney
{
protected:
    void SetUp() override
    {
        SetUpJourney({"Xvfb", "openbox", "xdotool", "xwd"});
        if (HasFatalFailure())
            return;
        // The toolkit prints to files alone (no print server is asked), into
        // the documents folder.
        ASSERT_EQ(::mkdir((home + "/config/gtk-3.0").c_str(), 0700), 0);
        std::ofstream(home + "/config/gtk-3.0/settings.ini") << "[Settings]\ngtk-print-backends=file\n";
        std::ofstream(home + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
        ASSERT_TRUE(std::filesystem::create_directories(home + "/Documents"));
        // Flights enough for a print job of thousands of pages.
        Store(Flight());
        CopyFirstFlight(39999);
    }

    // The files the print to a file left in the documents folder.
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/Documents"))
            files.push_back(entry.path().filename().string());
        return files;
    }

    // The print dialog or the print's progress window, told apart by their
    // height (both bear the print command's name); empty when none shows.
    std::string PrintWindow(bool dialog) const
    {
        for (const std::string& id : Windows("^(Drucken|Print)$"))
        {
            const int height = Shot(id).height;
            if (height > 0 && (height > 320) == dialog)
                return id;
        }
        return std::string();
    }

    // The Print button, the print dialog answered by Return (the printer
    // to a file, chosen as the only one), and the print job under way: its
    // progress window, once the dialog has gone. Empty when the job did not
    // come to show its progress.
    std::string StartPrintJob(const std::string& main)
    {
        std::vector<int> bar;
        if (!WaitFor([&] {
                Run("xdotool mousemove 1279 1023");
                return (bar = ToolButtonCentres(Shot(main))).size() >= 4;
            }))
            return std::string();
        // Open, Print, Preview, PDF. The pages are laid out before the
        // dialog comes.
        Click(main, bar[1], 16);
        std::string dialog;
        if (!WaitFor([&] { return !(dialog = PrintWindow(true)).empty(); }, 180))
            return std::string();
        // No printer is chosen at first (the printer to a file is nobody's
        // default): Down chooses the first of the printer list, which has
        // the keys, and Return prints on it. Pressed again until the dialog
        // has gone (the list fills once the dialog shows).
        if (!WaitFor(
                [&] {
                    if (PrintWindow(true).empty())
                        return true;
                    KeysTo(dialog, "Down Return");
                    return WaitFor([&] { return PrintWindow(true).empty(); }, 2);
                },
                60))
            return std::string();
        std::string progress;
        WaitFor([&] { return !(progress = PrintWindow(false)).empty(); }, 60);
        return progress;
    }
};

// A print job of thousands of pages to a file shows its progress; Escape on
// the progress window stops it, and so does the window manager's close
// (Alt+F4), as Cancel does: nothing is printed (no file), nothing is said,
// and the program goes on. SIGTERM during the next such job ends the program
// within a short time, as a desktop's logout asks, with status 0 and nothing
// printed; the next start finds a clean end (no restore offer).
TEST_F(PrintJobJourney, ThePrintJobShowsItsProgressAndStopsOnEscapeAndOnSigterm)
{
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";

    std::string progress;
    for (const char* keys : {"Escape", "alt+F4"})
    {
        SCOPED_TRACE(keys);
        progress = StartPrintJob(main);
        ASSERT_FALSE(progress.empty()) << "the print job showed no progress";
        KeysTo(progress, keys);
        EXPECT_TRUE(WaitFor([&] { return Windows("^(Drucken|Print)$").empty(); }, 60)) << "the job's progress stays";
        // Given time to write what it would have printed.
        EXPECT_FALSE(WaitFor([&] { return !Printed().empty(); }, 5)) << "a stopped job printed";
        EXPECT_TRUE(Windows("^Vantelbo$").empty()) << "a message after a stopped print";
        ASSERT_EQ(::waitpid(program, nullptr, WNOHANG), 0) << "the program ended";
    }

    progress = StartPrintJob(main);
    ASSERT_FALSE(progress.empty()) << "the second print job showed no progress";
    const auto signalled = Clock::now();
    ::kill(program, SIGTERM);
    int status = -1;
    const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 120);
    ASSERT_TRUE(ended) << "the program stays after SIGTERM";
    program = -1;
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << journey::HowItEnded(status);
    EXPECT_TRUE(Printed().empty()) << "a job ended by SIGTERM printed " << Printed().front();
    // A clean end: no backup record of an unclean one is left.
    const std::string config = ReadText(home + "/config/Quillaven/Quillaven.conf");
    EXPECT_EQ(config.find("BackupFile=/"), std::string::npos) << config;
}
