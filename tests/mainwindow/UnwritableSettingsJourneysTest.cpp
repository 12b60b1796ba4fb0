// The installed edition with a settings folder that takes no writes: from
// the start on (a signal while the start says so), or from a moment while
// the program runs (the window manager's close, then the next start). The
// built `quillaven` on a display of the test's own, the folder made
// read-only by the fault library preloaded into the program (which needs no
// privilege and holds for the administrator too), the logbook read by sqlite3.
#include "support/SmallDisk.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include <gtest/gtest.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using journey::WaitFor;

const char* const kBox = "^(Vantelbo|Quillaven)$";
} // namespace

class UnwritableSettings : public ProgramJourney
{
protected:
    std::string SettingsFolder() const { return home + "/config/Quillaven"; }
    std::string SettingsFile() const { return SettingsFolder() + "/Quillaven.conf"; }

    // The program started as it is, on the settings file as it stands; the
    // fault library's words go before it.
    void Start(const std::string& faults)
    {
        const std::string binary =
            wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
        program = Spawn(FaultLibraryEnv(faults) + " '" + binary + "'");
        ASSERT_GT(program, 0);
    }

    // The settings of a returning user whose last logbook is the fixture's.
    void WriteSettings()
    {
        std::ofstream(SettingsFile()) << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
                                      << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
                                      << "[Software/Belquix/Quillaven/Recent File List]\nFile1="
                                      << path.ToStdString() << "\n";
        doc->GetConnection()->Close();
    }

    // How the program ended (its wait status), -1 when it did not within
    // the time: it is killed then.
    int WaitEnd(int seconds)
    {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, seconds);
        if (!ended)
        {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        program = -1;
        return ended ? status : -1;
    }

    // The program's message boxes on the screen (the main window may bear
    // the same title while no logbook is open).
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& id : Windows(kBox))
            if (Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("DIALOG") != std::string::npos)
                boxes.push_back(id);
        return boxes;
    }

    std::string WaitBox(int seconds = 60) const
    {
        std::string box;
        WaitFor(
            [&] {
                const std::vector<std::string> boxes = Boxes();
                box.clear();
                if (!boxes.empty())
                    box = boxes.front();
                return !box.empty();
            },
            seconds);
        return box;
    }

    bool Shown(const std::string& window) const
    {
        const std::vector<std::string> shown = Search("--onlyvisible --pid " + std::to_string(program));
        return std::find(shown.begin(), shown.end(), window) != shown.end();
    }

    std::string Sql(const std::string& sql) const
    {
        return journey::Trim(Capture("sqlite3 '" + path.ToStdString() + "' \"" + sql + "\""));
    }
};

// SIGTERM or SIGINT while the start says that the settings cannot be saved
// ends the program with status 0 (it crashed as the settings store was
// written after the toolkit had gone), and leaves nothing that holds up the
// next start.
TEST_F(UnwritableSettings, ASignalWhileTheStartSaysTheSettingsCannotBeSavedEndsTheProgram)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop"});
    WriteSettings();
    const std::string readOnly = "QV_FAULT_FOLDER='" + SettingsFolder() + "' QV_FAULT_ERRNO=EROFS";
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        Start(readOnly);
        // The notice comes before the main window.
        const std::string notice = WaitBox();
        ASSERT_FALSE(notice.empty()) << "no notice of the settings that cannot be saved";
        EXPECT_TRUE(Windows("Vantelbo - ").empty());
        ::kill(program, signal);
        const int status = WaitEnd(30);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (status == -1 ? std::string("the program did not end") : journey::HowItEnded(status));
    }
    // The next start (the folder takes writes again) opens its window.
    Start(std::string());
    const std::string main = WaitWindow("Vantelbo - Logbook");
    EXPECT_FALSE(main.empty()) << "the next start did not come up";
    ::kill(program, SIGTERM);
    EXPECT_EQ(0, WaitEnd(30));
}

// The settings folder turns read-only while the program runs (a stick
// remounted read-only): the close by the window manager says so over the
// main window while it stands, ends with status 0, and the record of the
// logbook's copy left in the settings file is no sign of a crash: the next
// start offers no restore and the logbook stays as it was.
TEST_F(UnwritableSettings, SettingsThatTurnReadOnlyBringNoRestoreOfferAfterAClose)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop", "sqlite3"});
    Store(Flight(5, 1));
    WriteSettings();
    const std::string readOnlySwitch = home + "/settings-read-only";
    Start("QV_FAULT_FOLDER='" + SettingsFolder() + "' QV_FAULT_ERRNO=EROFS QV_FAULT_WHILE='" + readOnlySwitch + "'");
    const std::string main = WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(WaitFor([&] { return journey::StartPictureOf(env, program).empty(); }, 90))
        << "the start picture stays";
    // The copy taken at the opening is recorded in the settings file.
    ASSERT_NE(journey::ReadText(SettingsFile()).find("BackupFile=/"), std::string::npos)
        << journey::ReadText(SettingsFile());
    // An entry stored while the logbook is open; then the folder turns
    // read-only.
    ASSERT_EQ("", Sql("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                        "VALUES(1,1,'2024-01-01 00:00:00',4242)"));
    std::ofstream(readOnlySwitch) << "on";

    KeysTo(main, "alt+F4");
    const std::string box = WaitBox();
    ASSERT_FALSE(box.empty()) << "the failed save was not said";
    EXPECT_TRUE(Shown(main)) << "the failed save was said after the main window had gone";
    KeysTo(box, "Return");
    const int status = WaitEnd(60);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (status == -1 ? std::string("the program did not end") : journey::HowItEnded(status));
    // The settings file could not be written: it still records the copy.
    ASSERT_NE(journey::ReadText(SettingsFile()).find("BackupFile=/"), std::string::npos)
        << "the settings folder took the writes";

    ::unlink(readOnlySwitch.c_str());
    Start(std::string());
    // No restore offer: the logbook opens without a question.
    std::string question;
    const bool opened = WaitFor(
        [&] {
            const std::vector<std::string> boxes = Boxes();
            question = boxes.empty() ? std::string() : boxes.front();
            return !question.empty() || !Windows("Vantelbo - Logbook").empty();
        },
        60);
    EXPECT_TRUE(opened) << "the next start did not come up";
    EXPECT_TRUE(question.empty()) << "the next start asked a question (the restore offer)";
    if (!question.empty())
        KeysTo(question, "Escape");
    ::kill(program, SIGTERM);
    EXPECT_EQ(0, WaitEnd(30));
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM Cost WHERE CostValue=4242"));
    EXPECT_EQ("", Capture("ls '" + dir.Path() + "' | grep -E '^Logbook_[0-9]{4}'"));
}
