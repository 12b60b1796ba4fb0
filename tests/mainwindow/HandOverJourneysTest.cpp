// Journeys of a second start: the hand-over of a logbook to the running
// program, with a modal window open or under xfwm4, and a running program
// that was killed or does not answer.
#include "mainwindow/EndToEndFixture.h"

#include <wx/utils.h>

#include <poll.h>
#include <sys/inotify.h>

TEST_F(EndToEnd, ASecondStartHandsOverToTheFirstAndSigtermClosesIt)
{
    Configure();
    const std::string first = path.ToStdString();
    Start("'" + first + "'");
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Logbook").empty());

    // A second start ends at once with status 0 and brings the first to the front.
    const int second = std::system((desktop->Env() + "'" + Program() + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << second;

    // A second start naming a logbook has the first one open it.
    const std::string other = dir.File("Second.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(other)));
    EXPECT_EQ(0, std::system((desktop->Env() + "'" + Program() + "' '" + other + "' >/dev/null 2>&1").c_str()));
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Second").empty());

    EXPECT_EQ(0, Terminate());
    EXPECT_NE(std::string::npos, Config().find("Maximized=")) << Config();
    EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
}

TEST_F(EndToEnd, ALogbookHandedOverWhileAModalWindowIsOpenIsOpenedOnlyAfterItHasClosed)
{
    AddDueEvent();
    Configure();
    Start();
    const std::string first = path.ToStdString();
    const std::string second = dir.File("Second.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(second)));
    const auto handOver = [&](const std::string& logbook) {
        return std::system((desktop->Env() + "'" + Program() + "' '" + logbook + "' >/dev/null 2>&1").c_str());
    };
    // A key typed after the hand-over has reached the window: the program
    // has read the hand-over by then.
    const auto keyArrives = [&](const std::string& window, const std::string& key) {
        const std::vector<unsigned> before = desktop->Shot(window).pixels;
        desktop->Keys(window, key);
        return WaitFor([&] { return desktop->Shot(window).pixels != before; }, 30);
    };

    // The due-reminder question of the start: the hand-over neither opens
    // the logbook inside it nor asks anything over it.
    const std::string question = desktop->WaitWindow("Termine");
    ASSERT_FALSE(question.empty());
    EXPECT_EQ(0, handOver(second));
    EXPECT_TRUE(keyArrives(question, "Tab")) << "the question took no key";
    EXPECT_TRUE(desktop->Windows("Vantelbo - Second").empty()) << "the logbook was switched under the question";
    EXPECT_EQ(1u, desktop->Windows("Termine").size());
    desktop->Keys(question, "alt+n");
    EXPECT_TRUE(desktop->WaitGone("Termine"));
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Second").empty());

    // With no modal window open, a hand-over opens the logbook at once.
    EXPECT_EQ(0, handOver(first));
    const std::string reminder = desktop->WaitWindow("Termine");
    ASSERT_FALSE(reminder.empty());
    desktop->Keys(reminder, "alt+n");
    ASSERT_TRUE(desktop->WaitGone("Termine"));
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());

    // The new-flight editor: the same.
    desktop->Keys(main, "ctrl+n");
    const std::string editor = desktop->WaitWindow("Neuer Eintrag");
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    EXPECT_EQ(0, handOver(second));
    EXPECT_TRUE(keyArrives(editor, "x")) << "the editor took no key";
    EXPECT_FALSE(desktop->Windows("Vantelbo - Logbook").empty());
    EXPECT_TRUE(desktop->Windows("Vantelbo - Second").empty()) << "the logbook was switched under the editor";
    desktop->Keys(editor, "Escape");
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag"));
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Second").empty());
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, AStartAfterAKilledInstanceStartsAndAnInstanceThatDoesNotAnswerIsSaid)
{
    Configure();
    Start();
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Logbook").empty());
    // Killed and not yet reaped: its lock and socket are left, the process
    // is a zombie.
    const pid_t killed = pid;
    ::kill(killed, SIGKILL);
    ASSERT_TRUE(WaitFor([&] {
        const std::string stat = ReadText("/proc/" + std::to_string(killed) + "/stat");
        return stat.find(") Z") != std::string::npos;
    }));
    pid = desktop->Spawn("'" + Program() + "'");
    const auto ownWindow = [&](pid_t program) {
        return WaitFor([&] {
            return !desktop->Search("--pid " + std::to_string(program) + " --name 'Vantelbo - Logbook'").empty();
        });
    };
    EXPECT_TRUE(ownWindow(pid)) << "no window after the killed instance";
    ::waitpid(killed, nullptr, 0);

    // A running instance whose socket has gone cannot be reached: a second
    // start says so and, the message answered, ends with a failure status.
    // A signal at the message ends it as every signal does, with status 0.
    ASSERT_TRUE(ownWindow(pid));
    ::unlink((desktop->Home() + "/run/quillaven-073E1C52_C09B_42D0_A81E_D2B5729B7C61.sock").c_str());
    const struct
    {
        const char* end;
        int signal; // 0: Return
        int status;
    } ends[] = {{"Return", 0, 1}, {"SIGTERM", SIGTERM, 0}, {"SIGINT", SIGINT, 0}, {"SIGHUP", SIGHUP, 0}};
    for (const auto& end : ends)
    {
        SCOPED_TRACE(end.end);
        const pid_t second = desktop->Spawn("'" + Program() + "'");
        std::string message;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> shown = desktop->WindowsOf(second);
                message = shown.empty() ? std::string() : shown.front();
                return !message.empty();
            },
            60))
            << "no message";
        EXPECT_NE(std::string::npos, desktop->Name(message).find("Vantelbo")) << desktop->Name(message);
        if (end.signal)
            ::kill(second, end.signal);
        else
            desktop->Keys(message, "Return");
        EXPECT_EQ(end.status, WaitExit(second));
    }
    EXPECT_EQ(0, Terminate());
}

// A second start while the first still shows its notice of a damaged
// settings file, before its window: the first answers, and the second ends
// at once with status 0, saying nothing. The logbook it names is the one the
// first opens once the notice is answered.
TEST_F(EndToEnd, ASecondStartDuringTheFirstsNoticeBeforeItsWindowHandsOver)
{
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n"
        << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\nMaximized 1\n"
        << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n";
    Start();
    const std::string notice = desktop->WaitWindow("^Vantelbo$", 120);
    ASSERT_FALSE(notice.empty()) << "no notice of the damaged settings";
    ASSERT_TRUE(desktop->Windows("Vantelbo - ").empty()) << "the main window came before the notice";
    const std::string other = dir.File("Second.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(other)));
    const pid_t second = desktop->Spawn("'" + Program() + "' '" + other + "'");
    EXPECT_EQ(0, WaitExit(second, 60)) << "the second start did not end";
    EXPECT_EQ(1u, desktop->Windows("^Vantelbo$").size()) << "a message of the second start";
    desktop->Keys(notice, "Return");
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Second").empty()) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_EQ(0, Terminate());
}

// The running instance stopped (SIGSTOP) takes no connection and answers
// none. More second starts than the system queues connections for each say
// so within the time limit and end; SIGTERM ends a start that waits at once.
// Once the instance runs again, a start hands over as before.
TEST_F(EndToEnd, SecondStartsAgainstAStoppedInstanceSaySoInTimeAndSigtermEndsTheirWait)
{
    Configure();
    Start();
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Logbook").empty());
    ASSERT_EQ(0, ::kill(pid, SIGSTOP));
    // The connections the system holds for the stopped instance's socket.
    const std::string socket = desktop->Home() + "/run/quillaven-073E1C52_C09B_42D0_A81E_D2B5729B7C61.sock";
    const auto queued = [&] {
        std::istringstream lines(ReadText("/proc/net/unix"));
        int count = -1; // the listening socket itself
        for (std::string line; std::getline(lines, line);)
            count +=
                line.size() >= socket.size() && line.compare(line.size() - socket.size(), socket.size(), socket) == 0;
        return count;
    };
    ASSERT_EQ(0, queued());

    // SIGTERM while the start waits for the answer.
    const pid_t waiting = desktop->Spawn("'" + Program() + "'");
    ASSERT_TRUE(WaitFor([&] { return queued() == 1; }, 60)) << "the start did not reach the instance";
    const auto signalled = Clock::now();
    ::kill(waiting, SIGTERM);
    EXPECT_EQ(0, WaitExit(waiting, 60));
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(4)) << "SIGTERM did not end the wait at once";
    EXPECT_TRUE(desktop->WindowsOf(waiting).empty());

    // A start opens the instance lock when it finds the instance running,
    // and turns to its socket at once: the answer's time limit runs from
    // there. Once the limit is up it reads its configuration, on its way to
    // the message. The program's own start before the lock, however slow on
    // a loaded machine, is not part of the limit; the message that comes
    // after the configuration is not either.
    const int opens = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(opens, 0);
    const std::unique_ptr<const int, void (*)(const int*)> closeOpens(&opens, [](const int* fd) { ::close(*fd); });
    const int runFolder = ::inotify_add_watch(opens, (desktop->Home() + "/run").c_str(), IN_OPEN);
    const int configFolder = ::inotify_add_watch(opens, (desktop->Home() + "/config/Quillaven").c_str(), IN_OPEN);
    ASSERT_GE(runFolder, 0);
    ASSERT_GE(configFolder, 0);
    const std::string lock = "073E1C52_C09B_42D0_A81E_D2B5729B7C61-" + wxGetUserId().ToStdString();
    // The moment the file of the folder watched is next opened, read as it
    // happens (the test waits in poll for it); false when it was not within
    // the limit. Other files' openings meanwhile are passed over.
    const auto opened = [&](int folder, const std::string& name, Clock::time_point& when) {
        const auto until = Clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(opens, buffer, sizeof buffer);
            when = Clock::now();
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->wd == folder && event->len > 0 && name == event->name)
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd ready{opens, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left));
        }
    };
    for (int start = 1; start <= 7; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        // What the starts before did is past.
        for (char buffer[4096]; ::read(opens, buffer, sizeof buffer) > 0;)
        {
        }
        const auto spawned = Clock::now();
        const pid_t second = desktop->Spawn("'" + Program() + "'");
        Clock::time_point reached, gaveUp;
        ASSERT_TRUE(opened(runFolder, lock, reached)) << "the start did not look for the instance";
        ASSERT_TRUE(opened(configFolder, "Quillaven.conf", gaveUp)) << "the start does not go on: it hangs";
        // A limit of 5 seconds from both sides. Not before: the limit began
        // after the start was spawned, whatever kept the test meanwhile. Not
        // much after: the test saw the lock opened no sooner than it was,
        // right before the limit began, so only the start's steps around the
        // limit and the test's waking add to it; 2 s of room for them on a
        // loaded machine (a limit of 8 s shows here).
        EXPECT_GE(gaveUp - spawned, std::chrono::seconds(5)) << "gave up before the limit";
        EXPECT_LT(gaveUp - reached, std::chrono::seconds(7)) << "waited past the limit";
        std::string message;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> windows = desktop->WindowsOf(second);
                message = windows.empty() ? std::string() : windows.front();
                return !message.empty();
            },
            60))
            << "no message: the start hangs";
        EXPECT_EQ("Vantelbo", desktop->Name(message));
        desktop->Keys(message, "Return");
        EXPECT_EQ(1, WaitExit(second));
    }

    ASSERT_EQ(0, ::kill(pid, SIGCONT));
    EXPECT_EQ(0, std::system((desktop->Env() + "timeout 60 '" + Program() + "' >/dev/null 2>&1").c_str()));
    EXPECT_TRUE(Running());
    EXPECT_EQ(0, Terminate());
}

// The journeys on a desktop whose window manager is xfwm4, which activates
// whatever window it is asked to, also one under a modal window.
class EndToEndXfwm : public EndToEnd
{
protected:
    bool Xfwm() const override { return true; }

    // Another program's window in front with the keys, then a second start:
    // the program comes to the front, and the window that has the keys (as
    // the window manager and the X server say) is the one named. The window
    // manager's active window is watched all the while: no other window of
    // the program, the main window above all, has it for a moment. Whether
    // the manager takes a request in between is a race, so the hand-over is
    // made several times.
    void HandOverFromBehind(const std::string& modal)
    {
        if (other <= 0)
            other = desktop->Spawn("xlogo");
        const std::string logo = desktop->WaitWindow("^xlogo$");
        ASSERT_FALSE(logo.empty()) << "no window of another program";
        const std::string watched = dir.File("active-windows");
        const pid_t watcher = desktop->Spawn("xprop -root -spy _NET_ACTIVE_WINDOW > '" + watched + "'");
        ASSERT_GT(watcher, 0);
        const auto hex = [](const std::string& window) {
            char text[32];
            std::snprintf(text, sizeof text, "0x%lx", std::stoul(window));
            return std::string(text);
        };
        // The windows the watcher saw active, in their order ("window id #
        // 0x600003, 0x0": xfwm4 adds an empty second window).
        const auto seen = [&] {
            std::vector<std::string> ids;
            std::istringstream lines(ReadText(watched));
            for (std::string line; std::getline(lines, line);)
                if (const size_t at = line.find("# "); at != std::string::npos)
                    ids.push_back(Trim(line.substr(at + 2, line.find(',', at) - at - 2)));
            return ids;
        };
        for (int round = 1; round <= 5; ++round)
        {
            ASSERT_TRUE(desktop->Activate(logo)) << "xlogo took no keys";
            ASSERT_TRUE(WaitFor([&] { return !seen().empty() && seen().back() == hex(logo); }, 60))
                << "the watcher missed xlogo";
            EXPECT_EQ(0, std::system((desktop->Env() + "timeout 60 '" + Program() + "' >/dev/null 2>&1").c_str()));
            EXPECT_TRUE(WaitFor([&] { return desktop->Active() != logo; }, 60)) << "the program stayed behind";
            // The window manager may take a moment over each request it got.
            EXPECT_TRUE(WaitFor(
                [&] { return desktop->Active() == modal && Trim(desktop->Run("xdotool getwindowfocus")) == modal; },
                60))
                << "round " << round << ": " << desktop->Describe(pid, dir.File("shot"));
        }
        ::kill(watcher, SIGTERM);
        ::waitpid(watcher, nullptr, 0);
        std::string others;
        for (const std::string& id : seen())
            if (id != hex(logo) && id != hex(modal) && id != "0x0")
                others += " " + id + " \"" + desktop->Name(std::to_string(std::stoul(id, nullptr, 16))) + "\"";
        EXPECT_EQ("", others) << "active during the hand-overs besides xlogo and " << hex(modal);
        EXPECT_EQ(modal, desktop->Active()) << desktop->Name(desktop->Active());
        EXPECT_EQ(modal, Trim(desktop->Run("xdotool getwindowfocus")));
    }

    void TearDown() override
    {
        if (other > 0)
        {
            ::kill(other, SIGTERM);
            ::waitpid(other, nullptr, 0);
        }
        EndToEnd::TearDown();
    }

    pid_t other = -1;
};

TEST_F(EndToEndXfwm, AHandOverKeepsTheKeysInTheOpenQuestion)
{
    ASSERT_TRUE(Have("xlogo")) << "needs xlogo (scripts/setup.sh)";
    AddDueEvent();
    Configure();
    Start();
    const std::string question = desktop->WaitWindow("Termine");
    ASSERT_FALSE(question.empty());
    HandOverFromBehind(question);
    // A real key, not aimed at any window: the question takes it.
    desktop->Run("xdotool key --clearmodifiers alt+n");
    EXPECT_TRUE(desktop->WaitGone("Termine", 60)) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Logbook").empty());
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndXfwm, AHandOverKeepsTheKeysInThePrintPreview)
{
    ASSERT_TRUE(Have("xlogo")) << "needs xlogo (scripts/setup.sh)";
    for (int day = 1; day <= 3; ++day)
        Store(Flight(3, day));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }));
    desktop->Click(main, bar[2], 16);
    const std::string preview = desktop->WaitWindow("Druckvorschau");
    ASSERT_FALSE(preview.empty());
    HandOverFromBehind(preview);
    // The window manager's close key goes to the preview, which closes; the
    // main window stays.
    desktop->Run("xdotool key --clearmodifiers alt+F4");
    EXPECT_TRUE(desktop->WaitGone("Druckvorschau", 60)) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_EQ(1u, desktop->Windows("Vantelbo - Logbook").size());
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndXfwm, AHandOverKeepsTheKeysInTheErrorOfADamagedLogbookNamedOnTheCommandLine)
{
    ASSERT_TRUE(Have("xlogo")) << "needs xlogo (scripts/setup.sh)";
    const std::string damaged = dir.File("Damaged.mdb");
    std::ofstream(damaged) << "SQLite format 3" << std::string(4000, 'x');
    Configure();
    Start("'" + damaged + "'");
    const std::string error = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(error.empty()) << "no error box";
    HandOverFromBehind(error);
    desktop->Run("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(desktop->WaitGone("^Vantelbo$", 60)) << desktop->Describe(pid, dir.File("shot"));
    EXPECT_TRUE(Running());
    EXPECT_EQ(0, Terminate());
}
