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

    std::string Sql(const std::string& sql, const std::string& logbook = std::string()) const
    {
        return journey::Trim(
            Capture("sqlite3 '" + (logbook.empty() ? path.ToStdString() : logbook) + "' \"" + sql + "\""));
    }

    // The settings folder, or the settings and the cache folders together
    // (a home whose file system turned read-only), refuse every write while
    // the switch file exists.
    std::string ReadOnlyWhileSwitched(bool cacheToo) const
    {
        return "QV_FAULT_FOLDER='" + SettingsFolder() + (cacheToo ? ":" + home + "/cache" : std::string()) +
               "' QV_FAULT_ERRNO=EROFS QV_FAULT_WHILE='" + Switch() + "'";
    }
    std::string Switch() const { return home + "/read-only"; }
    void TurnReadOnly(bool on) const
    {
        if (on)
            std::ofstream(Switch()) << "on";
        else
            ::unlink(Switch().c_str());
    }

    // The window of that name once it shows; a box on the way (that the
    // settings cannot be saved) is answered with Return.
    std::string WindowPastBoxes(const std::string& name, int seconds = 90)
    {
        std::string window;
        WaitFor(
            [&] {
                const std::vector<std::string> boxes = Boxes();
                if (!boxes.empty())
                {
                    // Answered once: the keys go nowhere else while it goes.
                    const std::string box = boxes.front();
                    KeysTo(box, "Return");
                    WaitFor([&] { return !Shown(box); }, 30);
                    return false;
                }
                const std::vector<std::string> shown = Windows(name);
                window = shown.empty() ? std::string() : shown.front();
                return !window.empty();
            },
            seconds);
        return window;
    }

    // The logbook's window after the start picture has gone.
    std::string Opened(const std::string& name)
    {
        const std::string window = WindowPastBoxes(name);
        if (window.empty())
            return window;
        EXPECT_TRUE(WaitFor([&] { return journey::StartPictureOf(env, program).empty(); }, 90))
            << "the start picture stays";
        return window;
    }

    void Kill()
    {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = -1;
    }

    // The machine started anew: the runtime folder is emptied.
    void Restart() const { Run("find '" + home + "/run' -mindepth 1 -delete"); }

    // The next start, the home writable again: the restore offer it makes
    // (the box), or empty when the logbook's window came up without one.
    std::string NextStartOffer(const std::string& window)
    {
        TurnReadOnly(false);
        Start(std::string());
        std::string question;
        const bool came = WaitFor(
            [&] {
                const std::vector<std::string> boxes = Boxes();
                question = boxes.empty() ? std::string() : boxes.front();
                return !question.empty() || !Windows(window).empty();
            },
            90);
        EXPECT_TRUE(came) << "the next start did not come up";
        return question;
    }

    // The restore offer answered Yes, and the restored message OK: the
    // logbook that comes up is the one restored.
    void Restore(const std::string& offer, const std::string& window)
    {
        KeysTo(offer, "Return");
        EXPECT_FALSE(WindowPastBoxes(window).empty()) << "not restored: " << window;
    }

    void End()
    {
        ::kill(program, SIGTERM);
        EXPECT_EQ(0, WaitEnd(60));
    }

    // The logbooks kept under a stamped name beside it (a restore keeps the
    // one it replaced).
    std::string Kept(const std::string& stem) const
    {
        return Capture("ls '" + dir.Path() + "' | grep -E '^" + stem + "_[0-9]{4}'");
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

// The home's file system turns read-only (settings and cache folders refuse
// writes together) while a logbook is open; a flight is stored, Alt+F4 ends
// the program cleanly, and the machine restarts (its runtime folder
// emptied). The next start offers no restore, and the flight stays. A run
// killed while the home is read-only is still offered its restore after a
// restart.
TEST_F(UnwritableSettings, AReadOnlyHomeAndARestartOfferARestoreOnlyAfterAKill)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop", "sqlite3"});
    Store(Flight(5, 1));
    WriteSettings();
    const std::string faults = ReadOnlyWhileSwitched(true);
    Start(faults);
    const std::string main = Opened("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    ASSERT_NE(journey::ReadText(SettingsFile()).find("BackupFile=/"), std::string::npos);
    TurnReadOnly(true);
    ASSERT_EQ("", Sql("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                      "VALUES(1,1,'2024-01-01 00:00:00',4242)"));
    KeysTo(main, "alt+F4");
    const std::string box = WaitBox();
    ASSERT_FALSE(box.empty()) << "the failed save was not said";
    KeysTo(box, "Return");
    ASSERT_EQ(0, WaitEnd(60));
    ASSERT_NE(journey::ReadText(SettingsFile()).find("BackupFile=/"), std::string::npos)
        << "the settings folder took the writes";
    Restart();

    const std::string offer = NextStartOffer("Vantelbo - Logbook");
    EXPECT_TRUE(offer.empty()) << "a clean end was offered for restore";
    if (!offer.empty())
        KeysTo(offer, "Escape");
    End();
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM Cost WHERE CostValue=4242"));
    EXPECT_EQ("", Kept("Logbook"));

    // Started on the read-only home, killed, the machine restarted.
    TurnReadOnly(true);
    Start(faults);
    ASSERT_FALSE(Opened("Vantelbo - Logbook").empty());
    Kill();
    Restart();
    const std::string killed = NextStartOffer("Vantelbo - Logbook");
    ASSERT_FALSE(killed.empty()) << "the killed run was not offered its restore";
    Restore(killed, "Vantelbo - Logbook");
    End();
}

// The settings cannot be written; a second start hands logbook B over while
// A is open (A is closed cleanly), then the program is killed while B is
// open: the next start offers B's restore (Yes brings B back and keeps the
// killed run's B beside it), and A is left alone.
TEST_F(UnwritableSettings, TheKilledOfTwoLogbooksIsOfferedItsRestore)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop", "sqlite3"});
    Store(Flight(5, 1));
    WriteSettings();
    const std::string second = dir.File("Second.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(second)));
    Start(ReadOnlyWhileSwitched(false));
    ASSERT_FALSE(Opened("Vantelbo - Logbook").empty());
    TurnReadOnly(true);
    const std::string binary =
        wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    Run("'" + binary + "' '" + second + "'");
    ASSERT_FALSE(WindowPastBoxes("Vantelbo - Second").empty()) << "B was not handed over";
    ASSERT_EQ("", Sql("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                      "VALUES(1,1,'2024-01-01 00:00:00',4242)",
                      second));
    Kill();

    const std::string offer = NextStartOffer("Vantelbo - Logbook");
    ASSERT_FALSE(offer.empty()) << "the killed logbook B was not offered";
    Restore(offer, "Vantelbo - Second");
    End();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM Cost WHERE CostValue=4242", second));
    EXPECT_NE("", Kept("Second"));
    EXPECT_EQ("", Kept("Logbook"));
}

// File > Close while the settings cannot be written, then the program is
// killed with no logbook open: the next start offers no restore. The
// logbook opened again after such a close (a second start hands it over)
// and then killed is offered its restore.
TEST_F(UnwritableSettings, FileCloseWithUnwritableSettingsThenAKillOffersNoRestore)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop", "sqlite3"});
    Store(Flight(5, 1));
    WriteSettings();
    const std::string binary =
        wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    for (const bool reopen : {false, true})
    {
        SCOPED_TRACE(reopen ? "opened again, then killed" : "killed after the close");
        Start(ReadOnlyWhileSwitched(false));
        const std::string main = Opened("Vantelbo - Logbook");
        ASSERT_FALSE(main.empty());
        TurnReadOnly(true);
        ASSERT_TRUE(FileCloseByKeys(main)) << "no drop-down menu";
        ASSERT_FALSE(WindowPastBoxes("Vantelbo - Keine Datenbank").empty()) << "the logbook stays open";
        if (reopen)
        {
            Run("'" + binary + "' '" + path.ToStdString() + "'");
            ASSERT_FALSE(WindowPastBoxes("Vantelbo - Logbook").empty()) << "not handed over";
        }
        Kill();
        const std::string offer = NextStartOffer("Vantelbo - Logbook");
        if (reopen)
        {
            ASSERT_FALSE(offer.empty()) << "the killed run was not offered its restore";
            Restore(offer, "Vantelbo - Logbook");
        }
        else
        {
            EXPECT_TRUE(offer.empty()) << "a clean close was offered for restore";
            if (!offer.empty())
                KeysTo(offer, "Escape");
        }
        End();
    }
}
