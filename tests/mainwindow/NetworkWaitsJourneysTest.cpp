// Journeys through the program's waits on the internet and the desktop: the
// start's update check without a network, its progress window and retry
// question, help without a browser and the airfield lists' update.
#include "mainwindow/EndToEndFixture.h"

#include "support/LoopbackHttpServer.h"
#include "support/SmallDisk.h"

#include <atomic>
#include <cstring>
#include <set>

// Windows that ask or wait: each stands in front of the main window with the
// keys, a real key answers it, and SIGTERM ends the program from any of them.
class EndToEndWaits : public EndToEnd
{
protected:
    // A returning pilot whose automatic update check is on (the assistant's
    // default) and has never run; more is added to the configuration.
    void ConfigureWithUpdateCheck(const std::string& more = "")
    {
        std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n"
            << "[Software/Belquix/Quillaven/Recent File List]\nFile1=" << path.ToStdString() << "\n"
            << more;
    }

    // The program started with words before it on the command line (an
    // environment variable, a network namespace of its own).
    void StartUnder(const std::string& prefix)
    {
        doc->GetConnection()->Close();
        pid = desktop->Spawn(prefix + " '" + Program() + "'");
        ASSERT_GT(pid, 0);
    }

    static std::string Hex(const std::string& window)
    {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
        return hex;
    }

    // The window manager has made the window active and stacked it on top,
    // and it belongs to the owner window.
    void ExpectInFrontOf(const std::string& window, const std::string& owner, const char* what)
    {
        const std::string hex = Hex(window);
        std::string stacking;
        EXPECT_TRUE(WaitFor(
            [&] {
                stacking = Trim(desktop->Run("xprop -root _NET_CLIENT_LIST_STACKING"));
                return desktop->Active() == window && stacking.size() > hex.size() &&
                       stacking.compare(stacking.size() - hex.size(), hex.size(), hex) == 0;
            },
            60))
            << what << ": active " << desktop->Active() << ", stacking " << stacking;
        EXPECT_NE(std::string::npos, desktop->Run("xprop -id " + window + " WM_TRANSIENT_FOR").find(Hex(owner)))
            << what << " has another owner";
    }

    // SIGTERM, and the seconds until the program has ended.
    int TerminateTimed(double& seconds)
    {
        const auto sent = Clock::now();
        const int status = Terminate();
        seconds = std::chrono::duration<double>(Clock::now() - sent).count();
        return status;
    }
};

TEST_F(EndToEndWaits, WithoutANetworkTheStartUpQuestionsStandInFrontAndSigtermEndsTheStart)
{
    AddDueEvent();
    // No network interface at all: a network namespace of the program's own
    // where the machine grants one; else (an unprivileged container, a
    // chroot) the fault library shows the program every interface but the
    // loopback one as down.
    const char* without = std::getenv("QV_FAULT_WITHOUT_NAMESPACES");
    const bool namespaces = !(without && std::strcmp(without, "1") == 0) && Have("unshare") &&
                            std::system("unshare -rn true >/dev/null 2>&1") == 0;
    const std::string offline = namespaces ? "unshare -rn" : FaultLibraryEnv("QV_FAULT_NO_NETWORK=1");
    std::printf("offline by %s\n", offline.c_str());
    ConfigureWithUpdateCheck();
    StartUnder(offline);
    std::string question = desktop->WaitWindow("^Termine$");
    ASSERT_FALSE(question.empty()) << "no due-reminder question";
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    ExpectInFrontOf(question, main, "the due-reminder question");
    // SIGTERM at the question ends the start: the update check never runs.
    double seconds = 0;
    EXPECT_EQ(0, TerminateTimed(seconds));
    EXPECT_LT(seconds, 10) << "SIGTERM took that long";
    EXPECT_EQ(std::string::npos, Config().find("NextCheck")) << Config();

    // Esc answers the question (No); the automatic check then says that
    // there is no network, once.
    StartUnder(offline);
    question = desktop->WaitWindow("^Termine$");
    ASSERT_FALSE(question.empty());
    ExpectInFrontOf(question, desktop->WaitWindow("Vantelbo - Logbook"), "the due-reminder question");
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_TRUE(desktop->WaitGone("^Termine$")) << "Esc did not answer the question";
    const std::string failure = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(failure.empty()) << "no word of the failed update check";
    ExpectInFrontOf(failure, desktop->WaitWindow("Vantelbo - Logbook"), "the update check's message");
    desktop->Run("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(desktop->WaitGone("^Vantelbo$"));
    // The next check waits for the interval; the check did not complete.
    EXPECT_TRUE(WaitFor([&] { return Config().find("NextCheck=") != std::string::npos; }, 60)) << Config();
    EXPECT_EQ(std::string::npos, Config().find("LastCheck=")) << Config();
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndWaits, SigtermAtTheUpdateChecksRetryQuestionEndsTheProgram)
{
    // A check address where nobody answers: the update check asks whether
    // to try again.
    LoopbackHttpServer refusing(false);
    ConfigureWithUpdateCheck("[Software/Belquix/Quillaven/Internet]\nCheckAddress=" + refusing.Url("/") + "\n");
    Start();
    const std::string question = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(question.empty()) << "no retry question";
    // It belongs to the check's progress window, which stays behind it.
    ExpectInFrontOf(question, desktop->WaitWindow("^Software-Update$"), "the retry question");
    double seconds = 0;
    EXPECT_EQ(0, TerminateTimed(seconds));
    EXPECT_LT(seconds, 10) << "SIGTERM took that long";
}

TEST_F(EndToEndWaits, TheUpdateChecksProgressWindowShowsAndARealEscEndsItAtOnce)
{
    LoopbackHttpServer server(true, std::chrono::seconds(600));
    server.Route("/check", HttpResponse::Text(200, "OK", "ok"));
    std::atomic<bool> asked{false};
    server.Route("/UpdateInfoQuillaven.xml", [&asked](const HttpRequest&) {
        asked = true;
        HttpResponse r = HttpResponse::Text(200, "OK", "never sent");
        r.stall = std::chrono::seconds(120);
        return r;
    });
    ConfigureWithUpdateCheck("[Software/Belquix/Quillaven/Internet]\nCheckAddress=" + server.Url("/check") +
                             "\n[Software/Belquix/Quillaven/Internet Update]\nServer=" + server.Url("/") + "\n");
    Start();
    const std::string progress = desktop->WaitWindow("^Software-Update$");
    ASSERT_FALSE(progress.empty()) << "no progress window";
    ASSERT_TRUE(WaitFor([&] { return asked.load(); })) << "the description was never asked for";
    ExpectInFrontOf(progress, desktop->WaitWindow("Vantelbo - Logbook"), "the progress window");
    // Its drawing and its Cancel button: not a speck.
    const std::string geometry = desktop->Run("xdotool getwindowgeometry --shell " + progress);
    int width = 0, height = 0;
    GeometrySize(geometry, width, height);
    EXPECT_GE(width, 400) << geometry;
    EXPECT_GE(height, 230) << geometry;
    const Picture shot = desktop->Shot(progress);
    EXPECT_GT(std::set<unsigned>(shot.pixels.begin(), shot.pixels.end()).size(), 20u) << "an empty window";

    const auto pressed = Clock::now();
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_TRUE(desktop->WaitGone("^Software-Update$", 60));
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    EXPECT_LT(seconds, 5) << "Esc took that long";
    std::printf("progress window gone %.2f s after Esc\n", seconds);
    // A cancel is no failure to report, and the program goes on.
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a message after the cancel";
    EXPECT_TRUE(Running());
    EXPECT_EQ(std::string::npos, Config().find("LastCheck=")) << Config();
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndWaits, HelpWithoutABrowserSaysSo)
{
    Configure();
    // No browser the desktop's opener could find.
    StartUnder("BROWSER=false");
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }));
    desktop->Click(main, bar[5], 16);
    const std::string message = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(message.empty()) << "no word that the help could not be opened";
    ExpectInFrontOf(message, main, "the help's message");
    desktop->Run("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(desktop->WaitGone("^Vantelbo$"));
    EXPECT_EQ(0, Terminate());
}

// The desktop's opener fails only after a moment (a browser that it waited
// for gave up): eight presses of Help meanwhile bring one message, and
// nothing else comes once it is answered.
TEST_F(EndToEndWaits, HelpPressedWhileTheOpenerIsUnderWaySaysSoOnce)
{
    const std::string home = desktop->Home();
    ::mkdir((home + "/bin").c_str(), 0700);
    std::ofstream(home + "/bin/xdg-open") << "#!/bin/sh\necho started >> \"$HOME/openers\"\n"
                                          << "while [ ! -e \"$HOME/fail\" ]; do sleep 0.05; done\n"
                                          << "echo ended >> \"$HOME/openers\"\nexit 4\n";
    ::chmod((home + "/bin/xdg-open").c_str(), 0700);
    const auto count = [&](const std::string& word) {
        std::istringstream lines(ReadText(home + "/openers"));
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line == word;
        return n;
    };
    Configure();
    StartUnder("PATH='" + home + "/bin':\"$PATH\"");
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }));
    for (int press = 1; press <= 8; ++press)
    {
        desktop->Click(main, bar[5], 16);
        ASSERT_TRUE(WaitFor([&] { return count("started") == press; }, 60)) << "press " << press << " opened nothing";
    }
    std::ofstream(home + "/fail") << "now\n";
    ASSERT_TRUE(WaitFor([&] { return count("ended") == 8; }, 60)) << "the openers stay";
    const std::string message = desktop->WaitWindow("^Vantelbo$");
    ASSERT_FALSE(message.empty()) << "no word that the help could not be opened";
    desktop->Keys(message, "Return");
    ASSERT_TRUE(desktop->WaitGone("^Vantelbo$")) << desktop->Windows("^Vantelbo$").size() << " messages stay";
    // The main window takes keys again: no message waited behind the first.
    desktop->Keys(main, "ctrl+n");
    EXPECT_FALSE(desktop->WaitWindow("^Neuer Eintrag").empty()) << "the main window took no keys";
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a second message";
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEndWaits, TheAirfieldListsActualizeChecksTheInternetBehindAProgressWindowThatEscEnds)
{
    // A check address that keeps the program waiting.
    LoopbackHttpServer server(true, std::chrono::seconds(600));
    std::atomic<bool> asked{false};
    server.Route("/check", [&asked](const HttpRequest&) {
        asked = true;
        HttpResponse r = HttpResponse::Text(200, "OK", "ok");
        r.stall = std::chrono::seconds(120);
        return r;
    });
    Configure("[Software/Belquix/Quillaven/Internet]\nCheckAddress=" + server.Url("/check") + "\n");
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The airfield list, its menu by the keyboard, the item above "Sort by": actualize.
    const std::vector<unsigned> before = desktop->Shot(main).pixels;
    desktop->Keys(main, "ctrl+u");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(main).pixels != before; }, 60)) << "no airfield list";
    // The list takes the keys after a click on its first row.
    desktop->Click(main, desktop->Shot(main).width - 40, 80);
    desktop->Keys(main, "shift+F10");
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
    desktop->Run("xdotool key Up Up Return");
    const std::string options = desktop->WaitWindow("ktualisier");
    ASSERT_FALSE(options.empty()) << "no options of the actualize";
    desktop->Keys(options, "Return");
    const std::string progress = desktop->WaitWindow("^Aktualisiere Flugpl");
    ASSERT_FALSE(progress.empty()) << "no progress window while the internet is checked";
    ASSERT_TRUE(WaitFor([&] { return asked.load(); }));
    ExpectInFrontOf(progress, main, "the progress window");
    const auto pressed = Clock::now();
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_TRUE(desktop->WaitGone("^Aktualisiere Flugpl", 60));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - pressed).count(), 5);
    // A cancel asks nothing more.
    EXPECT_TRUE(desktop->Windows("^Vantelbo$|^Flugpl").empty());
    EXPECT_EQ(0, Terminate());
}
