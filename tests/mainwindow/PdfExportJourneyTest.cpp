// A long PDF export in the running program: the built `quillaven` on a
// display of the test's own (Xvfb) with a window manager (openbox), the
// export started from the command bar's PDF button and its save dialog by
// real clicks and keys (xdotool), the files read from outside.
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include "core/db/KxDb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using journey::ReadText;
using journey::WaitFor;

// The part files in a folder.
std::vector<std::string> PartFiles(const std::string& folder)
{
    std::vector<std::string> parts;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".part")
            parts.push_back(entry.path().filename().string());
    return parts;
}
} // namespace

class PdfExportJourney : public ProgramJourney
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool", "xwd"}); }

    // Flights enough for a PDF of some hundred pages: copies of one.
    void StoreFlights(int count)
    {
        Store(Flight());
        CopyFirstFlight(count - 1);
    }

    // The PDF button's save dialog with the path typed and taken, and the
    // question whether to replace the file there answered with its default
    // (Yes); true once the export is under way: its part file is there.
    bool StartPdfExport(const std::string& main, const std::string& file)
    {
        std::vector<int> bar;
        if (!WaitFor([&] {
                Run("xdotool mousemove 1279 1023");
                return (bar = ToolButtonCentres(Shot(main))).size() >= 4;
            }))
            return false;
        // Open, Print, Preview, PDF.
        Click(main, bar[3], 16);
        const std::string dialog = WaitWindow("^Exportieren$");
        if (dialog.empty())
            return false;
        KeysTo(dialog, "ctrl+a");
        Run("xdotool type --delay 30 '" + file + "'");
        const std::string folder = file.substr(0, file.rfind('/'));
        const auto underWay = [&] { return !PartFiles(folder).empty(); };
        // The dialog takes Return once it has looked at the typed name; the
        // question that follows takes Return for Yes.
        return WaitFor(
            [&] {
                if (underWay())
                    return true;
                const std::string active = Active();
                if (!active.empty() && active != main)
                    Run("xdotool key --clearmodifiers Return");
                return WaitFor(underWay, 2);
            },
            90);
    }
};

// SIGTERM while a long PDF is being written (its progress window showing)
// ends the program within a short time, as a desktop's logout asks: the PDF that was there stays byte for
// byte, no part file is left beside it, and the program ends cleanly (so
// the next start offers no restore).
TEST_F(PdfExportJourney, SigtermDuringALongPdfExportEndsTheProgramAndKeepsTheOlderPdf)
{
    // Long enough that the export is still under way when the signal comes,
    // also on a fast machine.
    StoreFlights(30000);
    const std::string folder = home + "/Documents";
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    const std::string pdf = folder + "/Flugbuch.pdf";
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.5 older";
    const std::string older = ReadText(pdf);
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(StartPdfExport(main, pdf)) << "no export under way";
    // It shows its progress.
    EXPECT_FALSE(WaitWindow("^PDF-Export$").empty()) << "no progress window";

    const auto signalled = Clock::now();
    ::kill(program, SIGTERM);
    int status = -1;
    const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 60);
    ASSERT_TRUE(ended) << "the program stays after SIGTERM";
    program = -1;
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(20));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(ReadText(pdf) == older) << "the older PDF was replaced";
    EXPECT_TRUE(PartFiles(folder).empty());
}
