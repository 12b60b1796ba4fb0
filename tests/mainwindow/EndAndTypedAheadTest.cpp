// The program's end by a signal, also while a pop-up menu is open, and the
// keys a pilot types during the start picture before a question of the start: the
// built `quillaven` on a display of the test's own (Xvfb), real keys, clicks
// and signals from outside, the logbook file read by sqlite3.
#include "model/LogFilter.h"
#include "model/LogFixture.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "mainwindow/JourneySupport.h"
#include "mainwindow/ProgramJourney.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using journey::Trim;
using journey::WaitFor;
} // namespace

class EndAndTypedAhead : public ProgramJourney
{
protected:
    // The signal (SIGTERM unless named); true when the program ended with
    // status 0 within the time. One that stays is killed.
    bool TerminatedWithin(int seconds, int signal = SIGTERM)
    {
        ::kill(program, signal);
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, seconds);
        if (!ended)
        {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        program = -1;
        if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            ADD_FAILURE() << journey::HowItEnded(status);
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// SIGTERM with each kind of pop-up menu open ends the program within a
// bound, with the logbook closed; the next start opens the main window (no
// instance stays that takes no call).
TEST_F(EndAndTypedAhead, SigtermEndsTheProgramWithAnyPopupMenuOpen)
{
    SetUpJourney({"Xvfb", "openbox", "xdotool", "xprop"});
    Exec("UPDATE Settings SET IsCostActive=1");
    Store(Flight(5, 1));
    // A saved filter, whose navigation-bar item has a menu.
    CLogFilterData* filters = doc->GetLogFilterData();
    CDbFilterEntry* saved = filters->CreateFilter();
    saved->SetName("Segler");
    ASSERT_TRUE(filters->Save(&saved));
    // More pilots sharing costs than the cost list's tab bar can show: it
    // gets its menu of all tabs.
    for (int i = 0; i < 40; ++i)
    {
        Exec(wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Mitflieger Nummer %d',1,1,1)",
                              i));
        Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,1,#2024-01-01#,100)");
        Exec("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES((SELECT MAX(Id) FROM Cost),0,"
             "(SELECT MAX(Id) FROM Person))");
    }
    const struct
    {
        const char* what;
        std::function<void(const std::string& main)> open;
    } menus[] = {
        // The list has the keys after the start; Tab gives them to the
        // command bar's first button, Down opens its drop-down.
        {"the command bar's drop-down", [&](const std::string& main) { KeysTo(main, "Tab Down"); }},
        {"the flight list's menu", [&](const std::string& main) { KeysTo(main, "Menu"); }},
        // The navigation bar's first item, the new filter, the saved filter.
        {"the navigation bar's item menu",
         [&](const std::string& main) { KeysTo(main, "shift+Tab Down Down Down Menu"); }},
        // The cost list's tab bar runs along the window's foot; its menu
        // button is the square at its right end.
        {"the tab bar's menu",
         [&](const std::string& main) {
             const Picture flights = Shot(main);
             KeysTo(main, "ctrl+k");
             // Once the costs are shown: the window's foot changes.
             Picture window;
             WaitFor([&] {
                 window = Shot(main);
                 if (window.width != flights.width || window.height != flights.height)
                     return false;
                 for (int x = 0; x < window.width; ++x)
                     if (window.At(x, window.height - 18) != flights.At(x, window.height - 18))
                         return true;
                 return false;
             });
             Click(main, window.width - 14, window.height - 18);
         }},
    };
    for (const auto& menu : menus)
    {
        SCOPED_TRACE(menu.what);
        const std::string main = StartOnLogbook();
        ASSERT_FALSE(main.empty()) << "no main window";
        // Opened again where the first try met a window still being laid
        // out.
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt)
        {
            menu.open(main);
            opened = !WaitPopup({main}, 10).empty();
        }
        ASSERT_TRUE(opened) << "no menu";
        EXPECT_TRUE(TerminatedWithin(30)) << "the program stays after SIGTERM";
        // The logbook was closed: no record of its copy is left.
        EXPECT_EQ(std::string::npos, journey::ReadText(home + "/config/Quillaven/Quillaven.conf").find("BackupFile=/"));
    }
    // The next start opens, and ends.
    ASSERT_FALSE(StartOnLogbook().empty()) << "no main window after the ends";
    EXPECT_TRUE(TerminatedWithin(30));
}

// A start that asks a question, on a display with a window manager and on
// one without.
class StartQuestionKeys : public EndAndTypedAhead, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "xdotool", "xprop", "xwd", "sqlite3"}, GetParam()); }

    std::string Stored(const std::string& file, const std::string& query) const
    {
        return Trim(Capture("sqlite3 -batch '" + file + "' \"" + query + "\" 2>&1"));
    }

    // Lets the stopped program run on in slices of 20 ms, stopped between
    // them, until what is wanted holds with the program stopped, or its start
    // picture has gone; whether it holds. The slices are how long the
    // program runs between two looks: the wait is on the condition.
    bool RunInSlicesUntil(const std::function<bool()>& wanted) const
    {
        while (!wanted() && !journey::StartPictureOf(env, program).empty())
        {
            ::kill(program, SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(program, SIGSTOP);
        }
        return wanted();
    }

    // Whether the server's keyboard focus is on a window of the program.
    bool ProgramHasTheKeys() const
    {
        const std::string focus = Trim(Run("xdotool getwindowfocus"));
        const std::vector<std::string> own = Search("--pid " + std::to_string(program));
        return !focus.empty() && std::find(own.begin(), own.end(), focus) != own.end();
    }
};

// Keys typed while the start picture shows (Ctrl+N, "a b", Return) answer
// neither the restore offer after an unclean end (default Yes: the logbook
// would be replaced by its copy) nor the question of a due event: the
// question still stands after them, takes a key pressed while it shows
// (Tab moves to its next button) and is answered No by Escape. The logbook
// is as it was, no file is kept aside, and the flight log is still shown.
TEST_P(StartQuestionKeys, KeysTypedDuringTheStartPictureAnswerNoQuestion)
{
    // An entry saved after the copy was taken, which a restore would undo.
    const std::string logbook = path.ToStdString(), copy = home + "/Logbook.bak", before = home + "/before.mdb";
    doc->GetConnection()->Close();
    std::filesystem::copy_file(logbook, copy);
    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) VALUES(1,1,#2024-01-01#,4242)");
    Store(Flight(5, 1));
    const std::string conf = home + "/config/Quillaven/Quillaven.conf";
    const std::string plain = "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
                              "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
                              "[Software/Belquix/Quillaven/Recent File List]\nFile1=" +
                              logbook + "\n";
    const struct
    {
        const char* what;
        const char* title;
        std::function<void()> prepare;
    } questions[] = {
        {"the restore offer", "^Vantelbo$",
         [&] {
             std::ofstream(conf) << plain << "[Software/Belquix/Quillaven/General]\nBackupFile=" << copy
                                 << "\nBackupDatabase=" << logbook << "\n";
         }},
        {"the due event's question", "^Termine$",
         [&] {
             Exec(wxString::Format("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                                   "VALUES(1,'Medical',#%s#,1,0)",
                                   wxDateTime::Now().Format("%Y-%m-%d")));
             std::ofstream(conf) << plain;
         }},
    };
    for (const auto& question : questions)
    {
        SCOPED_TRACE(question.what);
        question.prepare();
        doc->GetConnection()->Close();
        std::filesystem::copy_file(logbook, before, std::filesystem::copy_options::overwrite_existing);
        const std::string binary =
            wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
        program = Spawn("'" + binary + "'");
        ASSERT_GT(program, 0);
        // The program is held from the moment its main window is seen, so
        // that the keys surely come while the picture shows; between the
        // looks it runs on a little until a window of it has the keys.
        std::string main;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> mains = Windows("^Vantelbo - ");
                if (mains.empty())
                    return false;
                main = mains.front();
                return ::kill(program, SIGSTOP) == 0;
            },
            60))
            << "no main window";
        // The stopped program runs in short slices until one of its windows
        // has the keys, and is stopped again before the keys are typed.
        ASSERT_TRUE(RunInSlicesUntil([&] { return ProgramHasTheKeys(); })) << "no window of the program has the keys";
        Run("xdotool key --clearmodifiers ctrl+n a space b Return");
        ASSERT_FALSE(journey::StartPictureOf(env, program).empty()) << "the picture went before the keys were typed";
        ASSERT_TRUE(Windows(question.title).empty()) << "the question came before the keys were typed";
        ASSERT_EQ(0, ::kill(program, SIGCONT));

        const std::string box = WaitWindow(question.title);
        ASSERT_FALSE(box.empty()) << "no question";
        // A key pressed while it shows is its own, and comes after the
        // typed ones: once Tab has moved its mark, those were handled. The
        // box as it stands drawn (two looks alike): a change of its drawing
        // is no sign of Tab.
        Picture shown = Shot(box);
        ASSERT_TRUE(WaitFor(
            [&] {
                const Picture now = Shot(box);
                const bool same = now.pixels == shown.pixels && now.width > 0;
                shown = now;
                return same;
            },
            30))
            << "the question is not drawn";
        Run("xdotool windowfocus --sync " + box + " key --clearmodifiers Tab");
        EXPECT_TRUE(WaitFor(
            [&] {
                const Picture now = Shot(box);
                if (now.width != shown.width || now.height != shown.height)
                    return false;
                for (int y = 0; y < now.height; ++y)
                    for (int x = 0; x < now.width; ++x)
                        if (now.At(x, y) != shown.At(x, y))
                            return true;
                return false;
            },
            30))
            << "Tab did not reach the question";
        EXPECT_TRUE(Visible(box)) << "the question was answered by the keys typed before it";
        Run("xdotool windowfocus --sync " + box + " key --clearmodifiers Escape");
        EXPECT_TRUE(WaitFor([&] { return !Visible(box); }, 30)) << "Escape leaves the question";
        // No: the flight log is shown, and its Ctrl+N is a new flight.
        Run("xdotool windowfocus --sync " + main + " key --clearmodifiers ctrl+n");
        const std::string editor = WaitWindow("^Neuer Eintrag$");
        EXPECT_FALSE(editor.empty()) << "Ctrl+N opens no new flight";
        if (!editor.empty())
            Run("xdotool windowfocus --sync " + editor + " key --clearmodifiers Escape");
        EXPECT_TRUE(TerminatedWithin(60));

        const std::string entry = "SELECT COUNT(*) FROM Cost WHERE CostValue=4242";
        EXPECT_EQ("1", Stored(logbook, entry)) << "the logbook was put back to its copy";
        EXPECT_EQ(Stored(before, "SELECT COUNT(*) FROM Log"), Stored(logbook, "SELECT COUNT(*) FROM Log"));
        EXPECT_EQ("", Trim(Capture("ls '" + home + "' | grep -E '^Logbook_[0-9]{4}'"))) << "a file was kept aside";
        std::system(("rm -rf '" + home + "/run'/*").c_str());
        CString reopened;
        ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", reopened));
    }
}

// Keys typed while the start picture shows, with no question to follow, are
// carried out once the start is done, and once only: Ctrl+N opens one flight
// editor, which Escape closes, and no flight is stored; F6, Home and Return
// press the command bar's first button (Open), where keys carried out twice
// would have moved on to the navigation bar and opened a new flight.
TEST_P(StartQuestionKeys, KeysTypedDuringTheStartPictureAreCarriedOutOnce)
{
    const std::string logbook = path.ToStdString();
    doc->GetConnection()->Close();
    const std::string flightsBefore = Stored(logbook, "SELECT COUNT(*) FROM Log");
    const std::string settings = "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
                                 "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
                                 "[Software/Belquix/Quillaven/Recent File List]\nFile1=" +
                                 logbook + "\n";
    const std::string binary = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    const bool managed = std::string(GetParam()) != "none";
    const auto keysWhereWanted = [&] {
        const std::string picture = journey::StartPictureOf(env, program);
        return managed ? !picture.empty() && Trim(Run("xdotool getwindowfocus")) == picture : ProgramHasTheKeys();
    };
    const struct
    {
        const char* keys;
        const char* opened; // the window's name
    } typed[] = {{"ctrl+n", "^Neuer Eintrag$"}, {"F6 Home Return", "^Vantelbo .*ffnen$"}};
    for (const auto& t : typed)
    {
        SCOPED_TRACE(t.keys);
        // Held as soon as the picture is seen, and run on in short slices
        // until the window the keys go to is the picture (where a window
        // manager gives it the keys) or another window of the program, while
        // the picture still shows. A start whose picture went first is
        // started again.
        bool held = false;
        for (int attempt = 0; attempt < 5 && !held; ++attempt)
        {
            if (program > 0)
            {
                ::kill(program, SIGKILL);
                ::waitpid(program, nullptr, 0);
                std::system(("rm -rf '" + home + "/run'/*").c_str());
            }
            // Each start begins from a clean end: a start killed before has
            // left the record of its logbook's copy, and the restore offer
            // would take the keys.
            std::ofstream(home + "/config/Quillaven/Quillaven.conf") << settings;
            program = Spawn("'" + binary + "'");
            ASSERT_GT(program, 0);
            ASSERT_TRUE(WaitFor(
                [&] { return !journey::StartPictureOf(env, program).empty() && ::kill(program, SIGSTOP) == 0; }, 60))
                << "no start picture";
            held = RunInSlicesUntil(keysWhereWanted);
        }
        ASSERT_TRUE(held) << "the keys are not with the program's window while the picture shows";
        Run("xdotool key --clearmodifiers " + std::string(t.keys));
        ASSERT_FALSE(journey::StartPictureOf(env, program).empty()) << "the picture went before the keys were typed";
        ASSERT_EQ(0, ::kill(program, SIGCONT));

        const std::string opened = WaitWindow(t.opened, 60);
        ASSERT_FALSE(opened.empty()) << "the keys typed during the picture did not open " << t.opened;
        EXPECT_TRUE(Windows("^Neuer Eintrag$").size() + Windows("^Vantelbo .*ffnen$").size() == 1)
            << "the keys typed during the picture opened another window too";
        Run("xdotool windowfocus --sync " + opened + " key --clearmodifiers Escape");
        EXPECT_TRUE(WaitFor([&] { return Windows(t.opened).empty(); }, 30)) << "Escape leaves the window";
        // A Ctrl+N typed now comes after every key typed before: a second
        // editor of the early one would be up before it, and one Escape
        // would leave an editor behind.
        const std::string main = WaitWindow("^Vantelbo - ");
        ASSERT_FALSE(main.empty()) << "no main window";
        Run("xdotool windowfocus --sync " + main + " key --clearmodifiers ctrl+n");
        const std::string again = WaitWindow("^Neuer Eintrag$");
        ASSERT_FALSE(again.empty()) << "Ctrl+N after the start opened no new flight";
        Run("xdotool windowfocus --sync " + again + " key --clearmodifiers Escape");
        EXPECT_TRUE(WaitFor([&] { return Windows("^(Neuer Eintrag|Vantelbo .*ffnen)$").empty(); }, 30))
            << "the keys typed during the picture were carried out twice";
        EXPECT_TRUE(TerminatedWithin(60));
        EXPECT_EQ(flightsBefore, Stored(logbook, "SELECT COUNT(*) FROM Log"));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StartQuestionKeys, ::testing::Values("openbox", "icewm", "none"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Each signal that asks the program to end: a logout's or a service
// manager's SIGTERM, Ctrl+C's SIGINT, a closed terminal's SIGHUP.
class EndBySignal : public EndAndTypedAhead, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override { SetUpJourney({"Xvfb", "openbox", "xdotool"}); }

    std::string Config() const { return journey::ReadText(home + "/config/Quillaven/Quillaven.conf"); }
};

// The signal ends the program as its close does: status 0, the logbook
// closed with the record of its copy cleared, no instance lock or socket
// left; the next start, on the settings as the end left them, opens the
// logbook and asks nothing (no offer to restore the copy).
TEST_P(EndBySignal, TheProgramEndsCleanlyAndTheNextStartAsksNothing)
{
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    // While the logbook is open its copy is on record: an end that left it
    // would bring the restore offer.
    ASSERT_TRUE(WaitFor([&] { return Config().find("BackupFile=/") != std::string::npos; })) << Config();
    EXPECT_TRUE(TerminatedWithin(60, GetParam())) << "the program stays after the signal";
    EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
    for (const auto& entry : std::filesystem::directory_iterator(home + "/run"))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("073E1C52")) << entry.path();

    // Started again as the pilot would, on what the end left.
    const std::string binary = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    program = Spawn("'" + binary + "'");
    std::vector<std::string> questions;
    ASSERT_TRUE(WaitFor([&] {
        questions = Windows("^(Vantelbo|Quillaven)$");
        return !questions.empty() || !Windows("Vantelbo - Logbook").empty();
    })) << "the next start showed nothing";
    EXPECT_TRUE(questions.empty()) << "the next start asks a question (the restore offer)";
    EXPECT_TRUE(TerminatedWithin(60));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });
