// The real program as a pilot meets it: the built `quillaven` on a display of
// the test's own (Xvfb) with a window manager (openbox), its own home, data,
// configuration and runtime folders, driven by real key presses and clicks
// (xdotool) and watched from outside (window names, the window manager's
// active window, screen pictures, the exit status, the files it writes).
#include "exchange/ListExport.h"
#include "exchange/Spreadsheet.h"
#include "model/LogFixture.h"
#include "platform/Seams.h"
#include "support/Capture.h"
#include "support/EnvScope.h"
#include "support/LoopbackHttpServer.h"
#include "support/OwnDisplay.h"
#include "ui/KxListCtrl.h"
#include "views/ViewLog.h"
#include "views/report/Report.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Have(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits until check() holds; generous limits, so that a loaded machine only
// makes the test slower.
bool WaitFor(const std::function<bool()>& check, int seconds = 60)
{
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until)
    {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return check();
}

// The display, window manager and private folders of one journey.
class Desktop
{
public:
    explicit Desktop(const std::string& home) : m_home(home)
    {
        for (const char* sub : {"/config", "/config/Quillaven", "/data", "/cache", "/run", "/Documents"})
            ::mkdir((home + sub).c_str(), 0700);
        const std::string number = StartOwnXvfb(m_server);
        if (number.empty())
            return;
        m_display = ":" + number;
        m_env = "env -u WAYLAND_DISPLAY DISPLAY='" + m_display + "' HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home + "/cache' XDG_RUNTIME_DIR='" +
                home + "/run' NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory LANG=C.UTF-8 ";
        // Ready once it has announced itself on the root window; without one
        // no window is made active and no key reaches the program.
        const auto openbox = [this] { return Spawn("openbox --sm-disable"); };
        m_managed = StartWindowManager(m_display, openbox, m_wm);
    }

    ~Desktop()
    {
        for (pid_t pid : {m_wm, m_server})
            if (pid > 0)
            {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
    }

    bool Ready() const { return !m_display.empty() && m_managed; }
    const std::string& Env() const { return m_env; }
    const std::string& Home() const { return m_home; }

    // A tool on the display; none may hang the test.
    std::string Run(const std::string& command) const
    {
        return Capture(m_env + "timeout 30 " + command + " 2>/dev/null");
    }

    pid_t Spawn(const std::string& command) const
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl("/bin/sh", "sh", "-c", ("exec " + m_env + command).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    // The visible windows xdotool finds by the search's terms, first found first.
    std::vector<std::string> Search(const std::string& terms) const
    {
        std::istringstream ids(Run("xdotool search --onlyvisible " + terms));
        std::vector<std::string> out;
        for (std::string id; std::getline(ids, id);)
            if (!id.empty())
                out.push_back(id);
        return out;
    }

    // The visible windows whose name contains the text.
    std::vector<std::string> Windows(const std::string& name) const { return Search("--name '" + name + "'"); }

    // The program's visible windows.
    std::vector<std::string> WindowsOf(pid_t program) const { return Search("--pid " + std::to_string(program)); }

    std::string WaitWindow(const std::string& name, int seconds = 60) const
    {
        std::string found;
        WaitFor(
            [&] {
                const std::vector<std::string> ids = Windows(name);
                found = ids.empty() ? std::string() : ids.front();
                return !found.empty();
            },
            seconds);
        return found;
    }

    bool WaitGone(const std::string& name, int seconds = 60) const
    {
        return WaitFor([&] { return Windows(name).empty(); }, seconds);
    }

    // A window of the program that came up beside the known ones (a menu);
    // a tip window that shows meanwhile is none.
    std::string WaitPopup(pid_t program, const std::vector<std::string>& known, int seconds = 30) const
    {
        std::string found;
        WaitFor(
            [&] {
                for (const std::string& id : WindowsOf(program))
                    if (std::find(known.begin(), known.end(), id) == known.end() &&
                        Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("TOOLTIP") == std::string::npos)
                        found = id;
                return !found.empty();
            },
            seconds);
        return found;
    }

    // The program's visible windows of the start-up picture's size.
    std::vector<std::string> Splashes(pid_t program) const
    {
        std::vector<std::string> out;
        for (const std::string& id : WindowsOf(program))
            if (Run("xdotool getwindowgeometry --shell " + id).find("WIDTH=500\nHEIGHT=300\n") != std::string::npos)
                out.push_back(id);
        return out;
    }

    std::string Name(const std::string& window) const { return Trim(Run("xdotool getwindowname " + window)); }

    // What the display shows, for the reader of a failure: the active
    // window and every visible window of the program with its name and
    // place; a picture of the whole screen is kept in the folder given.
    std::string Describe(pid_t program, const std::string& keep) const
    {
        std::ostringstream out;
        const std::string active = Active();
        out << "active window " << active << " \"" << Name(active) << "\"";
        for (const std::string& id : WindowsOf(program))
        {
            std::string place = Run("xdotool getwindowgeometry " + id);
            std::replace(place.begin(), place.end(), '\n', ' ');
            out << "; window " << id << " \"" << Name(id) << "\" " << Trim(place);
        }
        ::mkdir(keep.c_str(), 0700);
        Run("xwd -silent -root -out " + keep + "/screen.xwd");
        out << "; picture of the screen in " << keep;
        return out.str();
    }
    std::string Active() const { return Trim(Run("xdotool getactivewindow")); }

    // Keys to the window, after the window manager has made it active. A
    // window manager busy mapping the window, or with the start-up picture
    // above it, can pass over one request, as a user's click can miss: the
    // request is made again until the window is active.
    void Keys(const std::string& window, const std::string& keys) const
    {
        WaitFor(
            [&] {
                Run("xdotool windowactivate " + window);
                return WaitFor([&] { return Active() == window; }, 2);
            },
            20);
        Run("xdotool key --clearmodifiers " + keys);
    }

    // The pointer to a place in the window. xdotool's --sync waits for the
    // pointer to move and hangs until the time-out when it already stands
    // there, so the pointer is first put one pixel beside the place.
    void MoveTo(const std::string& window, int x, int y) const
    {
        Run("xdotool mousemove --window " + window + " " + std::to_string(x > 0 ? x - 1 : x + 1) + " " +
            std::to_string(y));
        Run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    }

    void Click(const std::string& window, int x, int y, int button = 1) const
    {
        MoveTo(window, x, y);
        Run("xdotool click " + std::to_string(button));
    }

    Picture Shot(const std::string& window) const { return ReadXwd(Run("xwd -silent -id " + window)); }

    // The centres of a command bar's buttons from left to right.
    std::vector<int> ToolButtons(const std::string& window) const
    {
        // No button is lit by the pointer.
        Run("xdotool mousemove 1279 1023");
        return ToolButtonCentres(Shot(window));
    }

private:
    std::string m_home, m_display, m_env;
    pid_t m_server = -1, m_wm = -1;
    bool m_managed = false;
};

// Waits for the program's end; the exit status, or -1 when it had to be
// killed or was no child to wait for (reaped already: its number may belong
// to another process by now, which no signal may reach).
int WaitExit(pid_t pid, int seconds = 60)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t answer = 0;
    const bool ended = WaitFor([&] { return (answer = ::waitpid(pid, &status, WNOHANG)) != 0; }, seconds);
    if (answer < 0)
        return -1;
    if (!ended)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Program()
{
    return wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
}

std::string Today()
{
    const wxDateTime now = wxDateTime::Now();
    return now.Format("%Y-%m-%d").ToStdString();
}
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
        desktop = std::make_unique<Desktop>(dir.Path());
        ASSERT_TRUE(desktop->Ready()) << "no display or window manager";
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

    int Terminate()
    {
        if (pid <= 0)
            return -1; // ended and reaped before: see Running
        ::kill(pid, SIGTERM);
        const int status = WaitExit(pid);
        pid = -1;
        return status;
    }

    // The program still runs. One that ended is reaped and forgotten, so
    // that no later signal goes to a process that has taken its number.
    bool Running()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) != 0)
            pid = -1;
        return pid > 0;
    }

    std::string Config() const { return ReadFile(desktop->Home() + "/config/Quillaven/Quillaven.conf"); }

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

    // The program started on a flight with GPS fixes: its main window, and
    // the height of the selected row in it (-1 when none shows).
    std::string StartOnFlightWithFixes(int& rowY)
    {
        StoreFlightWithFixes();
        Configure();
        Start();
        const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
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
                if (std::max({r, g, b}) - std::min({r, g, b}) > 100)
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
                const Picture shot = desktop->Shot(editor);
                fields.clear();
                for (int y = 60, run = 0; shot.width > 400 && y < shot.height; ++y)
                {
                    if (shot.At(300, y) == 0xFFFFFF)
                        ++run;
                    else if (run >= 18 && run <= 34) // a field's inside, not a white page
                        fields.push_back(y - run / 2);
                    if (shot.At(300, y) != 0xFFFFFF)
                        run = 0;
                }
                return fields.size() >= 4;
            },
            30);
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

    void TypeAFlightThroughEveryPage(int delay);

    std::unique_ptr<Desktop> desktop;
    pid_t pid = -1;
};

TEST_F(EndToEnd, FirstStartShowsTheWelcomeWizardInFrontAndItsCancelEndsTheProgram)
{
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    Start();
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty());
    // In front of the maximised main window, and it has the keyboard.
    EXPECT_TRUE(WaitFor([&] { return desktop->Active() == wizard; }, 20)) << desktop->Active();
    const std::string stacking = desktop->Run("xprop -root _NET_CLIENT_LIST_STACKING");
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(wizard));
    EXPECT_NE(std::string::npos, stacking.rfind(hex)) << stacking;
    EXPECT_EQ(stacking.size(), stacking.rfind(hex) + std::string(hex).size() + 1) << stacking;

    desktop->Keys(wizard, "Escape");
    EXPECT_EQ(0, WaitExit(pid));
    pid = -1;
    // The wizard runs again at the next start.
    EXPECT_EQ(std::string::npos, Config().find("IsFirst=0")) << Config();
}

TEST_F(EndToEnd, SecondStartWithADueReminderGoesOnToTheWindowWhateverTheAnswer)
{
    AddDueEvent();
    const struct
    {
        const char* keys;
        const char* answer;
    } answers[] = {{"alt+j", "Ja"}, {"alt+n", "Nein"}};
    for (const auto& a : answers)
    {
        Configure();
        Start();
        const std::string question = desktop->WaitWindow("Termine");
        ASSERT_FALSE(question.empty()) << a.answer;
        desktop->Keys(question, a.keys);
        EXPECT_TRUE(desktop->WaitGone("Termine")) << a.answer;
        const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
        EXPECT_FALSE(main.empty()) << a.answer;
        // Still running a while later: the window is there to work in.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(Running()) << a.answer;
        EXPECT_EQ(0, Terminate()) << a.answer;
    }
    EXPECT_NE(std::string::npos, Config().find("Maximized=")) << Config();
}

TEST_F(EndToEnd, SigtermEndsTheProgramWhileAQuestionIsOpen)
{
    AddDueEvent();
    Configure("[Software/Belquix/Quillaven/Dialogs/Settings]\nHasAppLog=1\n");
    Start();
    // The start-up picture is seen, and gone before the question comes.
    EXPECT_TRUE(WaitFor([&] { return !desktop->Splashes(pid).empty(); })) << "no start-up picture";
    ASSERT_FALSE(desktop->WaitWindow("Termine").empty());
    EXPECT_TRUE(desktop->Splashes(pid).empty()) << "the start-up picture is still there with the question";
    // The application log runs from the start.
    const std::string log = desktop->Home() + "/cache/Belquix/Quillaven.log";
    EXPECT_NE(std::string::npos, ReadFile(log).find("Program started")) << ReadFile(log);
    EXPECT_EQ(0, Terminate());
    // A clean end: no backup record of an unclean one is left.
    EXPECT_EQ(std::string::npos, Config().find("BackupFile=/")) << Config();
    EXPECT_NE(std::string::npos, ReadFile(log).find("Program terminated")) << ReadFile(log);
}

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

// The program ends without freeing its memory piece by piece once the
// logbook is closed, its backup written and the configuration saved. Ended
// by SIGTERM and by the window manager's close (Alt+F4), what it leaves must
// be whole: the archive holds the logbook as it is on disk (Python's zipfile
// checks every CRC), the configuration has what the close wrote, the log its
// last line, and no instance lock or socket stays to hold up the next start.
TEST_F(EndToEnd, AnEndWithTheAutomaticBackupLeavesArchiveConfigurationAndLogWhole)
{
    ASSERT_TRUE(Have("python3")) << "needs python3 (scripts/setup.sh)";
    const std::string backup = desktop->Home() + "/backup";
    ::mkdir(backup.c_str(), 0700);
    Configure("[Software/Belquix/Quillaven/Backup]\nIsAutomatic=1\nDirectory=" + backup +
              "\nFilenameType=0\n[Software/Belquix/Quillaven/Dialogs/Settings]\nHasAppLog=1\n");
    const std::string logbook = path.ToStdString();
    const std::string archive = backup + "/Logbook.zip";
    const std::string log = desktop->Home() + "/cache/Belquix/Quillaven.log";
    const std::string check = dir.File("check.py");
    std::ofstream(check) << "import sys, zipfile, hashlib\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "print(z.testzip(), len(z.infolist()), hashlib.sha256(z.read('Logbook.mdb')).hexdigest())\n";
    for (const bool bySignal : {true, false})
    {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Alt+F4");
        Start();
        const std::string window = desktop->WaitWindow("Vantelbo - Logbook");
        ASSERT_FALSE(window.empty());
        if (bySignal)
            EXPECT_EQ(0, Terminate());
        else
        {
            desktop->Run("xdotool windowactivate --sync " + window);
            desktop->Run("xdotool key --clearmodifiers alt+F4");
            EXPECT_EQ(0, WaitExit(pid));
            pid = -1;
        }
        // One more entry each end, the newest the logbook byte for byte.
        const std::string sha = desktop->Run("sha256sum '" + logbook + "'").substr(0, 64);
        EXPECT_EQ(desktop->Run("python3 '" + check + "' '" + archive + "'"),
                  "None " + std::string(bySignal ? "1 " : "2 ") + sha + "\n");
        const std::string config = Config();
        for (const char* written : {"Maximized=", "IsCostActive=", "IsAircraftLogActive=", "File1=" })
            EXPECT_NE(std::string::npos, config.find(written)) << written << "\n" << config;
        EXPECT_EQ(std::string::npos, config.find("BackupFile=/")) << config;
        const std::string text = ReadFile(log);
        EXPECT_NE(std::string::npos, text.find("ZIP file closed")) << text;
        const size_t last = text.rfind("Program terminated");
        EXPECT_TRUE(last != std::string::npos &&
                    text.find_first_not_of("\r\n", last + std::strlen("Program terminated")) == std::string::npos)
            << text;
        for (const auto& entry : std::filesystem::directory_iterator(desktop->Home() + "/run"))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("073E1C52")) << entry.path();
    }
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
        const std::string stat = ReadFile("/proc/" + std::to_string(killed) + "/stat");
        return stat.find(") Z") != std::string::npos;
    }));
    pid = desktop->Spawn("'" + Program() + "'");
    const auto ownWindow = [&](pid_t program) {
        return WaitFor([&] {
            return !Trim(desktop->Run("xdotool search --onlyvisible --pid " + std::to_string(program) +
                                      " --name 'Vantelbo - Logbook'"))
                        .empty();
        });
    };
    EXPECT_TRUE(ownWindow(pid)) << "no window after the killed instance";
    ::waitpid(killed, nullptr, 0);

    // A running instance whose socket has gone cannot be reached: a second
    // start says so and ends with a failure status.
    ASSERT_TRUE(ownWindow(pid));
    ::unlink((desktop->Home() + "/run/quillaven-073E1C52_C09B_42D0_A81E_D2B5729B7C61.sock").c_str());
    const pid_t second = desktop->Spawn("'" + Program() + "'");
    std::string message;
    ASSERT_TRUE(WaitFor(
        [&] {
            message = Trim(desktop->Run("xdotool search --onlyvisible --pid " + std::to_string(second)));
            return !message.empty();
        },
        60))
        << "no message";
    message = message.substr(0, message.find('\n'));
    EXPECT_NE(std::string::npos, desktop->Name(message).find("Vantelbo")) << desktop->Name(message);
    desktop->Keys(message, "Return");
    EXPECT_EQ(1, WaitExit(second));
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, ALogbookWithoutSettingsNamedOnTheCommandLineGetsTheSettingsAssistant)
{
    Configure();
    const std::string bare = dir.File("Bare.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(bare)));
    Start("'" + bare + "'");
    EXPECT_FALSE(desktop->WaitWindow("^Einstellungen$").empty());
    // SIGTERM ends the program also with the assistant open.
    EXPECT_EQ(0, Terminate());
}

// The settings assistant walked by keys as a pilot does: the owner's name
// typed on the Owner page (the first page, or the one after the Database
// page of a new logbook, whose file name is typed first), then Return on
// every page, Finish on the last. Each step waits for the page to turn.
static bool WalkSettingsAssistant(const Desktop& desktop, const std::string& sheet, const std::string& fileName,
                           const std::string& owner)
{
    const auto turned = [&](const std::string& keys) {
        std::vector<unsigned> before = desktop.Shot(sheet).pixels;
        desktop.Keys(sheet, keys);
        return WaitFor([&] { return desktop.Shot(sheet).pixels != before; }, 30);
    };
    if (!fileName.empty())
    {
        desktop.Keys(sheet, "ctrl+a");
        desktop.Run("xdotool type --delay 40 '" + fileName + "'");
        if (!turned("Return"))
            return false;
    }
    desktop.Run("xdotool type --delay 40 '" + owner + "'");
    // Owner, Log, View, Format, Offsets, Medical, Backup: Next; Update: Finish.
    for (int page = 0; page < 7; ++page)
        if (!turned("Return"))
            return false;
    desktop.Keys(sheet, "Return");
    return desktop.WaitGone("^(Neues Vantelbo|Einstellungen|New logbook|Settings)$");
}

// A logbook that holds an event "Medical" already (here spelt "MEDICAL", as
// an import may bring it) gets its settings from the assistant: Finish
// stores the Settings row, shows no message, and the reminder is that one
// event, kept with its own date and reminder.
TEST_F(EndToEnd, TheSettingsAssistantOnALogbookWithAMedicalEventStoresItsSettings)
{
    Configure();
    const std::string bare = dir.File("Imported.mdb");
    ASSERT_TRUE(CQuillavenDoc::CreateDatabase(wxString::FromUTF8(bare)));
    ASSERT_EQ("", desktop->Run("sqlite3 '" + bare +
                               "' \"INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                               "VALUES(1,'MEDICAL','2031-03-15 00:00:00',1,30);\""));
    Start("'" + bare + "'");
    const std::string sheet = desktop->WaitWindow("^Einstellungen$");
    ASSERT_FALSE(sheet.empty()) << "no settings assistant";
    ASSERT_TRUE(WalkSettingsAssistant(*desktop, sheet, "", "Erika Flieger"))
        << desktop->Describe(pid, dir.File("screen"));
    EXPECT_FALSE(desktop->WaitWindow("^Vantelbo - Imported").empty()) << desktop->Describe(pid, dir.File("screen"));
    EXPECT_TRUE(desktop->Windows("^(Vantelbo|Quillaven)$").empty()) << "a message";
    EXPECT_EQ(0, Terminate());
    const auto read = [&](const std::string& sql) {
        return Trim(desktop->Run("sqlite3 -separator '|' '" + bare + "' \"" + sql + "\""));
    };
    EXPECT_EQ(read("SELECT COUNT(*), Name FROM Settings"), "1|Erika Flieger");
    EXPECT_EQ(read("SELECT Event, substr(EventDate,1,10), Notify, NotifyDaysBefore FROM Event"),
              "MEDICAL|2031-03-15|1|30");
}

// The very first logbook of a first start takes the currency of the
// pilot's locale, as every later one does.
TEST_F(EndToEnd, TheFirstLogbookOfAFirstStartTakesTheLocalesCurrency)
{
    doc->GetConnection()->Close();
    const struct
    {
        const char* locale;
        const char* symbol;
    } cases[] = {{"en_US.UTF-8", "$"}, {"en_GB.UTF-8", "\xC2\xA3"}, {"de_DE.UTF-8", "\xE2\x82\xAC"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // A first start: nothing configured but no update check.
        std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
            << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
        const std::string name = std::string("First_") + std::string(c.locale).substr(0, 5);
        pid = desktop->Spawn(std::string("LANG=") + c.locale + " LC_ALL=" + c.locale + " '" + Program() + "'");
        ASSERT_GT(pid, 0);
        const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
        ASSERT_FALSE(wizard.empty()) << "no welcome wizard";
        // Next past the language; "Create new database" is chosen: Finish.
        std::vector<unsigned> before = desktop->Shot(wizard).pixels;
        desktop->Keys(wizard, "Return");
        ASSERT_TRUE(WaitFor([&] { return desktop->Shot(wizard).pixels != before; }, 30)) << "Next did not turn";
        desktop->Keys(wizard, "Return");
        const std::string sheet = desktop->WaitWindow("^Neues Vantelbo$");
        ASSERT_FALSE(sheet.empty()) << desktop->Describe(pid, dir.File("screen"));
        ASSERT_TRUE(WalkSettingsAssistant(*desktop, sheet, name, "Erika Flieger"))
            << desktop->Describe(pid, dir.File("screen"));
        EXPECT_FALSE(desktop->WaitWindow("^Vantelbo - " + name).empty()) << desktop->Describe(pid, dir.File("screen"));
        EXPECT_EQ(0, Terminate());
        const std::string file = Trim(desktop->Run("find '" + desktop->Home() + "' -name '" + name + ".mdb'"));
        ASSERT_FALSE(file.empty()) << "no logbook " << name;
        EXPECT_EQ(Trim(desktop->Run("sqlite3 '" + file + "' 'SELECT CurrencySymbol FROM Settings'")), c.symbol);
    }
}

TEST_F(EndToEnd, ThePreviewsToolbarButtonsTurnPagesZoomPrintAndClose)
{
    // Enough flights for several pages.
    for (int day = 1; day <= 28; ++day)
        for (int month : {3, 4, 5})
            Store(Flight(month, day));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // File, Print, Preview, PDF export, Settings, Help once the logbook is
    // open. The click jumps onto the button: the bar sees the pointer enter,
    // not move, as when it rests there after the window above has closed.
    const auto clickBar = [&](size_t button, const std::string& opens) {
        std::vector<int> bar;
        if (!WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }))
            return std::string();
        desktop->Click(main, bar[button], 16);
        return desktop->WaitWindow(opens);
    };
    const auto openPreview = [&] { return clickBar(2, "Druckvorschau"); };
    const std::string preview = openPreview();
    ASSERT_FALSE(preview.empty());
    std::vector<int> buttons;

    // Close, Print, first, previous, next, last page, Zoom.
    ASSERT_TRUE(WaitFor([&] { return (buttons = desktop->ToolButtons(preview)).size() >= 7; }))
        << buttons.size() << " " << (buttons.empty() ? 0 : buttons.back());
    const auto canvas = [&] {
        const Picture shot = desktop->Shot(preview);
        return std::vector<unsigned>(shot.pixels.begin() + std::min<size_t>(shot.pixels.size(), 80u * shot.width),
                                     shot.pixels.end());
    };
    std::vector<unsigned> before;
    ASSERT_TRUE(WaitFor([&] { return !(before = canvas()).empty(); }));
    desktop->Click(preview, buttons[4], 16); // next page
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 30)) << "the page did not change";
    before = canvas();
    desktop->Click(preview, buttons[2], 16); // first page
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 30)) << "the page did not change back";

    // Zoom: its menu, the first size (400 %).
    before = canvas();
    desktop->Click(preview, buttons[6], 16);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main, preview}).empty()) << "no zoom menu";
    desktop->Run("xdotool key Down Return");
    EXPECT_TRUE(WaitFor([&] { return canvas() != before; }, 30)) << "the zoom did not change";

    // Print shows the print dialog; Escape cancels it.
    desktop->Click(preview, buttons[1], 16);
    const std::string dialog = desktop->WaitWindow("^Drucken$|^Print$");
    EXPECT_FALSE(dialog.empty()) << "no print dialog";
    if (!dialog.empty())
    {
        desktop->Keys(dialog, "Escape");
        EXPECT_TRUE(WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); }));
    }

    desktop->Click(preview, buttons[0], 16); // Close
    EXPECT_TRUE(desktop->WaitGone("Druckvorschau"));
    EXPECT_TRUE(Running());

    // The main window's Print shows the print dialog too: no printer has to
    // answer, and Escape cancels without a failure message.
    const std::string mainDialog = clickBar(1, "^Drucken$|^Print$");
    ASSERT_FALSE(mainDialog.empty()) << "no print dialog from the main window";
    desktop->Keys(mainDialog, "Escape");
    EXPECT_TRUE(desktop->WaitGone("^Drucken$|^Print$"));
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a message after a cancelled print";

    // SIGTERM with the preview open ends the program cleanly.
    ASSERT_FALSE(openPreview().empty());
    EXPECT_EQ(0, Terminate());
    EXPECT_NE(std::string::npos, Config().find("Zoom=0")) << Config();
}

TEST_F(EndToEnd, TheChartOfAFlightWithGpsFixesOpensFromTheContextMenuAndItsButtonsWork)
{
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    // The last item of the flight's menu: the chart of the GPS data.
    const auto openChart = [&] {
        desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
        if (desktop->WaitPopup(pid, {main}).empty())
            return std::string();
        desktop->Run("xdotool key Up Return");
        return desktop->WaitWindow("diagramm");
    };
    const std::string chart = openChart();
    ASSERT_FALSE(chart.empty()) << "no chart";

    std::vector<int> buttons;
    ASSERT_TRUE(WaitFor([&] { return (buttons = desktop->ToolButtons(chart)).size() >= 2; }));
    desktop->Click(chart, buttons[1], 16); // Print
    const std::string dialog = desktop->WaitWindow("^Drucken$|^Print$");
    EXPECT_FALSE(dialog.empty()) << "no print dialog";
    if (!dialog.empty())
    {
        desktop->Keys(dialog, "Escape");
        EXPECT_TRUE(WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); }));
    }
    desktop->Click(chart, buttons[0], 16); // Close
    EXPECT_TRUE(desktop->WaitGone("diagramm"));
    EXPECT_TRUE(Running());
    // SIGTERM with the chart open ends the program cleanly.
    ASSERT_FALSE(openChart().empty()) << "no chart the second time";
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, TheGpsDataOfAFlightAreExportedFromTheContextMenuAsGpx)
{
    ASSERT_TRUE(Have("gpsbabel")) << "needs gpsbabel (scripts/setup.sh)";
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    // The flight's menu, then "GPS-Daten exportieren" above the chart.
    desktop->Click(main, desktop->Shot(main).width - 40, rowY, 3);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
    desktop->Run("xdotool key Up Up Return");
    const std::string dialog = desktop->WaitWindow("^Exportieren$");
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    // The dialog starts in the logbook's folder; the name is typed over the proposed one.
    desktop->Keys(dialog, "ctrl+a");
    desktop->Run("xdotool type --delay 30 flight");
    // The dialog enables Save once it has looked at the typed name, a moment
    // later: Return is pressed until the dialog takes it, while it has the keys.
    EXPECT_TRUE(WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (desktop->Windows("^Exportieren$").empty())
            return true;
        if (desktop->Active() == dialog)
            desktop->Run("xdotool key Return");
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return desktop->Windows("^Exportieren$").empty();
    })) << "the file dialog stays";
    const std::string file = path.BeforeLast('/').ToStdString() + "/flight.gpx";
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(file).empty(); }, 30)) << file;
    // Read back by an independent reader: the three fixes of the flight.
    EXPECT_EQ(desktop->Run("gpsbabel -t -i gpx -f '" + file + "' -o unicsv,utc=0 -F - | tr -d '\\r'"),
              "No,Latitude,Longitude,Altitude,Date,Time\n"
              "1,50.000000,8.000000,300.0,2024/06/01,10:01:00\n"
              "2,50.100000,8.100000,900.0,2024/06/01,10:30:00\n"
              "3,50.200000,8.200000,200.0,2024/06/01,10:59:00\n");
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, EveryRightClickOnAFlightOpensItsMenu)
{
    Store(Flight(5, 1));
    int rowY = -1;
    const std::string main = StartOnFlightWithFixes(rowY);
    ASSERT_FALSE(main.empty());
    ASSERT_GT(rowY, 0) << "no selected row";
    const int width = desktop->Shot(main).width;
    const auto visible = [&](const std::string& window) {
        return desktop->Run("xdotool search --onlyvisible --pid " + std::to_string(pid)).find(window) !=
               std::string::npos;
    };
    // Each real right click opens the menu, wherever on the row it lands.
    for (int click = 0; click < 8; ++click)
    {
        // The two rows by turns: a click on the other row selects it first.
        desktop->Click(main, width - 40 - 60 * click, rowY + (click % 2) * 22, 3);
        const std::string menu = desktop->WaitPopup(pid, {main}, 10);
        ASSERT_FALSE(menu.empty()) << "no menu at click " << click;
        desktop->Run("xdotool key Escape");
        ASSERT_TRUE(WaitFor([&] { return !visible(menu); }, 20)) << "the menu stays at click " << click;
    }
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, TheFolderKeysSwitchOneAfterAnotherWithoutAClick)
{
    // The aircraft log is kept, so that its folder is there.
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleAircraftLog));
    KeepAircraftLog(sep, "2020-01-01");
    // A large logbook: its list takes a while to be read and drawn.
    Store(Flight());
    const char* columns =
        "ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
        "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,"
        "IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,"
        "CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,ApproachesIls,ApproachesLoc,"
        "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,Comment";
    for (int doubling = 0; doubling < 17; ++doubling)
        Exec(wxString::Format("INSERT INTO Log (%s) SELECT %s FROM Log", columns, columns));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The navigation bar shows each folder chosen.
    const auto navigation = [&] {
        const Picture shot = desktop->Shot(main);
        std::vector<unsigned> part;
        for (int y = 48; y < shot.height; ++y)
            for (int x = 0; x < std::min(shot.width, 170); ++x)
                part.push_back(shot.At(x, y));
        return part;
    };
    for (const char* key : {"ctrl+b", "ctrl+l", "ctrl+b", "ctrl+f"})
    {
        const std::vector<unsigned> before = navigation();
        desktop->Keys(main, key);
        EXPECT_TRUE(WaitFor([&] { return navigation() != before; }, 30)) << key << " did not switch the folder";
    }
    EXPECT_EQ(0, Terminate());
}

TEST_F(EndToEnd, TheNewAircraftWizardTakesTypedTextInItsFirstFieldOnEveryPage)
{
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    desktop->Keys(main, "ctrl+l");
    desktop->Keys(main, "ctrl+n");
    const std::string wizard = desktop->WaitWindow("Neues Flugzeug");
    ASSERT_FALSE(wizard.empty()) << "no wizard";
    // No click: the tail number is the first field, the type the next one.
    desktop->Keys(wizard, "End");
    desktop->Run("xdotool type --delay 30 D-EXYZ");
    desktop->Run("xdotool key --clearmodifiers Tab");
    desktop->Run("xdotool type --delay 30 C172");
    // Next: the note page's text takes what is typed next.
    const std::vector<unsigned> firstPage = desktop->Shot(wizard).pixels;
    desktop->Run("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(wizard).pixels != firstPage; }, 30)) << "Next did not turn";
    desktop->Run("xdotool type --delay 30 'Hangar 3'");
    // Finish, the wizard's last button.
    const Picture shot = desktop->Shot(wizard);
    desktop->Click(wizard, shot.width - 55, shot.height - 25);
    EXPECT_TRUE(desktop->WaitGone("Neues Flugzeug")) << "the wizard stays";
    EXPECT_EQ(0, Terminate());
    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Aircraft WHERE TailNumber='D-EXYZ' AND TypeId=%ld "
                                        "AND Comment='Hangar 3'",
                                        sepType)));
}

// What a pilot sees of the main window's language: the command bar, the
// navigation bar with its folders and groups, and the tip of the bar's first
// button.
struct LanguageLook
{
    std::vector<unsigned> bar, navigation, tip;
    bool operator==(const LanguageLook& other) const
    {
        return bar == other.bar && navigation == other.navigation && tip == other.tip;
    }
};

TEST_F(EndToEnd, EnglishChosenInTheWelcomeWizardIsTheWindowsLanguageWithoutARestart)
{
    std::ofstream(desktop->Home() + "/config/Quillaven/Quillaven.conf")
        << "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
    Start();
    const std::string wizard = desktop->WaitWindow("Vantelbo/Quillaven");
    ASSERT_FALSE(wizard.empty());
    ASSERT_TRUE(WaitFor([&] { return desktop->Active() == wizard; }, 20));
    // "English" on the first page, Next; "Open existing database" on the
    // second, Finish. Each step waits for the wizard to show the last one.
    const auto settled = [&] {
        std::vector<unsigned> last, now;
        WaitFor([&] {
            now = desktop->Shot(wizard).pixels;
            const bool same = !now.empty() && now == last;
            last = now;
            return same;
        });
        return now;
    };
    const auto step = [&](const std::function<void()>& input) {
        const std::vector<unsigned> before = settled();
        input();
        return WaitFor([&] { return desktop->Shot(wizard).pixels != before; }, 30);
    };
    ASSERT_TRUE(step([&] { desktop->Click(wizard, 60, 188); })) << "English not chosen";
    ASSERT_TRUE(step([&] { desktop->Keys(wizard, "alt+n"); })) << "Next did not turn the page";
    ASSERT_TRUE(step([&] { desktop->Click(wizard, 80, 200); })) << "Open existing database not chosen";
    settled();
    desktop->Click(wizard, 463, 254);
    // The file chooser speaks English too; the logbook's path typed into it.
    const std::string chooser = desktop->WaitWindow("^Open logbook");
    ASSERT_FALSE(chooser.empty()) << "no English file chooser";
    desktop->Keys(chooser, "ctrl+l");
    desktop->Run("xdotool type --delay 30 '" + path.ToStdString() + "'");
    desktop->Run("xdotool key --clearmodifiers Return");
    std::string main = desktop->WaitWindow("^Quillaven - Logbook$");
    ASSERT_FALSE(main.empty()) << "the caption is not English";

    // The window's look once it has settled, and the tip shown over the
    // command bar's first button.
    const auto look = [&](const std::string& window) {
        LanguageLook seen;
        const auto regions = [&] {
            desktop->Run("xdotool mousemove 1279 1023");
            const Picture shot = desktop->Shot(window);
            LanguageLook parts;
            if (shot.width < 600 || shot.height < 600)
                return parts;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < shot.width; ++x)
                    parts.bar.push_back(shot.At(x, y));
            for (int y = 48; y < shot.height; ++y)
                for (int x = 0; x < 170; ++x)
                    parts.navigation.push_back(shot.At(x, y));
            return parts;
        };
        LanguageLook last;
        WaitFor([&] {
            LanguageLook now = regions();
            const bool settled = !now.bar.empty() && now == last;
            last = std::move(now);
            return settled;
        });
        seen = last;
        const std::vector<int> buttons = desktop->ToolButtons(window);
        if (buttons.empty())
            return seen;
        std::string tip;
        WaitFor(
            [&] {
                desktop->MoveTo(window, buttons[0], 16);
                desktop->Run("xdotool mousemove_relative --sync 1 0");
                return WaitFor(
                    [&] {
                        std::istringstream ids(
                            desktop->Run("xdotool search --onlyvisible --pid " + std::to_string(pid)));
                        for (std::string id; std::getline(ids, id);)
                            if (!id.empty() && id != window)
                                tip = id;
                        return !tip.empty();
                    },
                    5);
            },
            60);
        if (!tip.empty())
            seen.tip = desktop->Shot(tip).pixels;
        return seen;
    };
    const LanguageLook chosen = look(main);
    ASSERT_FALSE(chosen.tip.empty()) << "no tip over the command bar";
    EXPECT_EQ(0, Terminate());

    // A start in English from the outset looks the same.
    Start();
    main = desktop->WaitWindow("^Quillaven - Logbook$");
    ASSERT_FALSE(main.empty());
    const LanguageLook restarted = look(main);
    EXPECT_TRUE(chosen.bar == restarted.bar) << "the command bar differs from a start in English";
    EXPECT_TRUE(chosen.navigation == restarted.navigation) << "the navigation bar differs from a start in English";
    EXPECT_TRUE(chosen.tip == restarted.tip) << "the tip differs from a start in English";
    EXPECT_EQ(0, Terminate());
}

// The logbook opened through a symbolic link, the program killed after an
// entry was saved, then started again: Yes to the restore offer puts the
// copy made at opening back into the file the link leads to, the link stays
// a link, and the logbook as the killed run left it is kept beside the link.
TEST_F(EndToEnd, ALogbookOpenedThroughALinkIsRestoredIntoTheLinksTargetAfterAKill)
{
    doc->GetConnection()->Close();
    const std::string target = dir.File("data/Flights.mdb");
    ::mkdir(dir.File("data").c_str(), 0700);
    ASSERT_EQ(std::rename(path.utf8_str(), target.c_str()), 0);
    const std::string link = dir.File("Flights.mdb");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    Configure();
    Start("'" + link + "'");
    ASSERT_FALSE(desktop->WaitWindow("Vantelbo - Flights$").empty())
        << desktop->Run("sh -c 'for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done'");
    const std::string count = "sqlite3 '" + target + "' 'SELECT COUNT(*) FROM Cost WHERE CostValue=4242;'";
    ASSERT_EQ(desktop->Run("sqlite3 '" + link +
                           "' \"INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue) "
                           "VALUES(1,1,'2024-01-01 00:00:00',4242)\" && " +
                           count),
              "1\n");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;

    Start();
    // The offer (Yes is the default), then the message of the restore.
    for (const char* box : {"offer", "restored"})
    {
        const std::string id = desktop->WaitWindow("^Vantelbo$");
        ASSERT_FALSE(id.empty()) << box;
        desktop->Keys(id, "Return");
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<std::string> open = desktop->Windows("^Vantelbo$");
            return std::find(open.begin(), open.end(), id) == open.end();
        })) << box;
    }
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Flights$").empty());
    EXPECT_EQ(0, Terminate());

    struct stat st
    {
    };
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    char named[4096] = {};
    ASSERT_GT(::readlink(link.c_str(), named, sizeof named - 1), 0);
    EXPECT_EQ(std::string(named), target);
    EXPECT_EQ(desktop->Run(count), "0\n") << "the link's target was not restored";
    const std::string kept =
        Trim(desktop->Run("ls '" + dir.Path() + "' | grep -E '^Flights_[0-9]{4}(_[0-9]{2}){5}\\.mdb$'"));
    ASSERT_FALSE(kept.empty()) << desktop->Run("ls -la '" + dir.Path() + "'");
    EXPECT_EQ(desktop->Run("sqlite3 '" + dir.File(kept) + "' 'SELECT COUNT(*) FROM Cost WHERE CostValue=4242;'"),
              "1\n");
    EXPECT_EQ(Trim(desktop->Run("ls '" + dir.File("data") + "'")), "Flights.mdb");
}

// A logbook whose path holds ";" opens like any other; a database of another
// program offered to the running program is refused without a byte of it,
// or a file beside it, changed.
TEST_F(EndToEnd, ALogbookWithASemicolonOpensAndAForeignDatabaseStaysAsItWas)
{
    doc->GetConnection()->Close();
    const std::string odd = dir.File("Flug;buch Data Source=x.mdb");
    ASSERT_TRUE(std::filesystem::copy_file(path.ToStdString(), odd));
    Configure();
    Start("'" + odd + "'");
    const std::string main = desktop->WaitWindow("Vantelbo - Flug;buch Data Source=x$");
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(desktop->Windows("^Vantelbo$|^Datenbank").empty()) << "a message while opening";

    ::mkdir(dir.File("other").c_str(), 0700);
    const std::string foreign = dir.File("other/Contacts.db");
    ASSERT_EQ(desktop->Run("sqlite3 '" + foreign +
                           "' 'CREATE TABLE Contact(Name TEXT); "
                           "INSERT INTO Contact VALUES(1);' && echo made"),
              "made\n");
    const std::string listing = "ls -a '" + dir.File("other") + "'";
    const std::string filesBefore = desktop->Run(listing);
    const std::string shaBefore = desktop->Run("sha256sum '" + foreign + "'");
    // A second start hands the file to the running program.
    EXPECT_EQ(0, std::system((desktop->Env() + "'" + Program() + "' '" + foreign + "' >/dev/null 2>&1").c_str()));
    const std::string refusal = desktop->WaitWindow("^Datenbank öffnen$");
    ASSERT_FALSE(refusal.empty()) << "no refusal";
    desktop->Keys(refusal, "Return");
    EXPECT_TRUE(desktop->WaitGone("^Datenbank öffnen$"));
    EXPECT_EQ(desktop->Run("sha256sum '" + foreign + "'"), shaBefore);
    EXPECT_EQ(desktop->Run(listing), filesBefore);
    EXPECT_EQ(0, Terminate());
    // The logbook was the one opened, not a file cut at the ";".
    EXPECT_NE(std::string::npos, Config().find("Flug;buch Data Source=x.mdb")) << Config();
    EXPECT_FALSE(std::filesystem::exists(dir.File("Flug")));
}

// The dialogs GTK draws itself follow the program's language, also after a
// switch while the program runs, though the desktop's locale is English:
// the print dialog is "Drucken" in German and "Print" in English.
TEST_F(EndToEnd, GtksOwnDialogsSpeakTheProgramsLanguageAndFollowASwitch)
{
    Store(Flight(3, 1));
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; }));
    const auto printDialog = [&] {
        WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() >= 6; });
        desktop->Click(main, bar[1], 16);
        std::string dialog;
        WaitFor([&] {
            for (const char* name : {"^Drucken$", "^Print$"})
                if (const std::vector<std::string> ids = desktop->Windows(name); !ids.empty())
                    dialog = ids.front();
            return !dialog.empty();
        });
        const std::string name = dialog.empty() ? std::string() : desktop->Name(dialog);
        if (!dialog.empty())
        {
            desktop->Keys(dialog, "Escape");
            WaitFor([&] { return desktop->Windows("^Drucken$|^Print$").empty(); });
        }
        return name;
    };
    EXPECT_EQ(printDialog(), "Drucken") << desktop->Run(
        "sh -c 'for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done'");

    // Settings' drop-down part (the arrow at the button's right end), then
    // "Englisch", the menu's second entry.
    const Picture shot = desktop->Shot(main);
    int arrow = -1;
    for (int x = bar[5] - 16; x > bar[4] && arrow < 0; --x)
        for (int y = 18; y < 32 && arrow < 0; ++y)
            if (shot.At(x, y) != shot.At(1, y))
                arrow = x - 3;
    ASSERT_GT(arrow, 0) << "no drop-down arrow";
    desktop->Click(main, arrow, 24);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no settings menu";
    desktop->Run("xdotool key Down Down Return");
    ASSERT_FALSE(desktop->WaitWindow("^Quillaven - Logbook$").empty()) << "the language did not switch";
    EXPECT_EQ(printDialog(), "Print");
    EXPECT_EQ(0, Terminate());
}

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
            20))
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
    ASSERT_TRUE(Have("unshare")) << "needs unshare";
    AddDueEvent();
    // No network interface at all: a network namespace of the program's own.
    const std::string offline = "unshare -rn";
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
    EXPECT_TRUE(WaitFor([&] { return Config().find("NextCheck=") != std::string::npos; }, 20)) << Config();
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
    EXPECT_TRUE(desktop->WaitGone("^Software-Update$", 20));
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

// A read-only logbook named on the command line that is also the last one
// opened: the pilot is told once that it cannot be written, not twice.
TEST_F(EndToEnd, AReadOnlyLogbookIsReportedOnce)
{
    doc->GetConnection()->Close();
    ASSERT_EQ(::chmod(path.utf8_str(), 0444), 0);
    Configure();
    Start("'" + path.ToStdString() + "'");
    const std::string first = desktop->WaitWindow("^(Vantelbo|Quillaven)$");
    ASSERT_FALSE(first.empty())
        << "no message"
        << desktop->Run("sh -c 'for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done'");
    desktop->Keys(first, "Return");
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> open = desktop->Windows("^(Vantelbo|Quillaven)$");
        return std::find(open.begin(), open.end(), first) == open.end();
    }));
    // The start goes on to its window without a second message.
    EXPECT_FALSE(desktop->WaitWindow("Vantelbo - Keine Datenbank").empty());
    EXPECT_FALSE(WaitFor([&] { return !desktop->Windows("^(Vantelbo|Quillaven)$").empty(); }, 5)) << "a second message";
    EXPECT_EQ(0, Terminate());
    ::chmod(path.utf8_str(), 0644);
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
    // The airfield list, its menu by the keyboard, the last item: actualize.
    const std::vector<unsigned> before = desktop->Shot(main).pixels;
    desktop->Keys(main, "ctrl+u");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(main).pixels != before; }, 30)) << "no airfield list";
    // The list takes the keys after a click on its first row.
    desktop->Click(main, desktop->Shot(main).width - 40, 80);
    desktop->Keys(main, "shift+F10");
    ASSERT_FALSE(desktop->WaitPopup(pid, {main}).empty()) << "no context menu";
    desktop->Run("xdotool key Up Return");
    const std::string options = desktop->WaitWindow("ktualisier");
    ASSERT_FALSE(options.empty()) << "no options of the actualize";
    desktop->Keys(options, "Return");
    const std::string progress = desktop->WaitWindow("^Aktualisiere Flugpl");
    ASSERT_FALSE(progress.empty()) << "no progress window while the internet is checked";
    ASSERT_TRUE(WaitFor([&] { return asked.load(); }));
    ExpectInFrontOf(progress, main, "the progress window");
    const auto pressed = Clock::now();
    desktop->Run("xdotool key --clearmodifiers Escape");
    EXPECT_TRUE(desktop->WaitGone("^Aktualisiere Flugpl", 20));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - pressed).count(), 5);
    // A cancel asks nothing more.
    EXPECT_TRUE(desktop->Windows("^Vantelbo$|^Flugpl").empty());
    EXPECT_EQ(0, Terminate());
}

// The chosen year clicked again shows all years; its check mark goes
// without a trace, also where the theme's mark reached beyond its row.
TEST_F(EndToEnd, TheChosenYearClickedAgainShowsAllYearsAndLeavesNoMarkBehind)
{
    Store(Flight());
    LogValues earlier = Flight();
    earlier.date = COleDateTime(2023, 5, 1, 0, 0, 0);
    Store(earlier);
    Configure("[Software/Belquix/Quillaven/Views/Log]\nYear=2024\n");
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The year rows (2024, 2023); a mark is anything but the bar's white
    // left of their texts.
    int top = -1;
    ASSERT_TRUE(WaitFor([&] { return (top = YearRowsTop(desktop->Shot(main))) > 0; }))
        << "no year group in the navigation bar";
    const auto marks = [&] {
        const Picture shot = desktop->Shot(main);
        std::string out;
        for (int row = 0; row < 2; ++row)
        {
            bool mark = false;
            for (int y = top + 17 * row; y < top + 17 * (row + 1); ++y)
                for (int x = 2; x < 17; ++x)
                    mark = mark || shot.At(x, y) != 0xFFFFFF;
            out += mark ? "v" : "-";
        }
        return out;
    };
    EXPECT_TRUE(WaitFor([&] { return marks() == "v-"; }, 30)) << marks();
    // Clicked again and again, the pointer staying on 2024: all years,
    // 2024, all years; no row keeps a trace of the mark.
    desktop->MoveTo(main, 40, top + 8);
    for (const char* expected : {"--", "v-", "--"})
    {
        desktop->Run("xdotool click 1"); // where the pointer stands
        EXPECT_TRUE(WaitFor([&] { return marks() == expected; }, 30)) << expected << ": " << marks();
    }
    EXPECT_EQ(0, Terminate());
    const std::string config = Config();
    EXPECT_NE(std::string::npos, config.find("Year=-1")) << config;
}

// The pilot's first motor-glider flight, a local one typed by its code in
// both airfield fields: stored as one local flight without a question, and
// the list takes the motor glider's class and launch columns at once.
TEST_F(EndToEnd, AFirstMotorGliderFlightTypedByCodeIsStoredAsLocalAndItsColumnsAppearAtOnce)
{
    Store(Flight());
    const long egtk = AddAirfield("Oxford Kidlington", "EGTK", "", 51.8361, -1.32);
    const long motorGlider = AddAircraft("D-KAAA", AddType("SF 25C", 5));
    std::vector<int> fields;
    const std::string editor = StartNewFlightEditor(fields);
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(fields.size(), 4u);
    TypeInto(editor, 140, 2 * fields[0] - fields[1], "D-KAAA");
    TypeInto(editor, 220, fields[2], "EGTK");
    TypeInto(editor, 220, fields[3], "EGTK");
    // Return goes on to the times: off block, take-off, landing, on block.
    desktop->Run("xdotool key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const char* time : {"09:50", "10:00", "10:40", "10:50"})
    {
        desktop->Run("xdotool key --clearmodifiers ctrl+a");
        desktop->Run(std::string("xdotool type --delay 40 ") + time);
        desktop->Run("xdotool key Tab");
    }
    const Picture page = desktop->Shot(editor);
    desktop->Click(editor, page.width - 75, page.height - 25); // Finish
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag", 30)) << "the editor stays open";
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a question came up";
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count(wxString::Format("SELECT COUNT(*) FROM Log WHERE AircraftId=%ld AND AirfieldFromId=%ld AND "
                                        "AirfieldToId=%ld",
                                        motorGlider, egtk, egtk)));
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Airfield WHERE IcaoCode='EGTK'"));
    // The motor-glider time (id 38) and the launch columns (39-41) were
    // shown, and their widths kept, without a year clicked or a restart.
    const std::string config = Config();
    for (const char* key : {"Column\\ 39=", "Column\\ 40="})
        EXPECT_NE(std::string::npos, config.find(key)) << key << "\n" << config;
}

// A new flight typed through all five pages of the editor by keys alone, sent
// at once as the editor shows, `delay` milliseconds between keys: every
// typed value reaches its field and the stored flight.
void EndToEnd::TypeAFlightThroughEveryPage(int delay)
{
    Exec("UPDATE Settings SET HasBlockTime=1,HasTakeOffAndLandingTime=1,HasRatingNight=1,IsCostActive=1");
    Store(Flight());
    std::vector<int> fields;
    const std::string editor = StartNewFlightEditor(fields);
    ASSERT_FALSE(editor.empty()) << "no new-flight editor";
    ASSERT_GE(fields.size(), 4u);
    // Each character of a text as the key that types it.
    const auto keys = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == ':' ? " colon" : c == ',' ? " comma" : c == ' ' ? " space" : std::string(" ") + c;
        return out;
    };
    const std::string field = " ctrl+a";
    // General: departure (from the click), its browse button, arrival; Return
    // goes on. Times: off block, take-off, landing, on block. Flight: night
    // ticked, its time and landings. Cost: by flight time, the rate two
    // fields on. Note: a passenger and a remark, Finish by Return.
    const std::string sequence =
        field + keys("EDDF") + " Tab Tab" + field + keys("EDDM") + " Return" +             //
        field + keys("09:50") + " Tab" + field + keys("10:00") + " Tab" + field + keys("11:30") + " Tab" + field +
        keys("11:40") + " Tab Return" +                                                        //
        " space Tab" + field + keys("00:30") + " Tab" + field + keys("1") + " Return" +       //
        " Down Tab Tab" + field + keys("120") + " Return" +                                    //
        keys("Carl Guest") + " Tab Tab" + keys("Rundflug") + " shift+Tab Return";
    desktop->MoveTo(editor, 220, fields[2]);
    desktop->Run("xdotool click 1 key --clearmodifiers --delay " + std::to_string(delay) + sequence);
    if (!desktop->WaitGone("Neuer Eintrag", 30))
    {
        // Pictures of the question and of the editor behind it, kept for
        // the reader of the failure.
        const std::string kept = ::testing::TempDir() + "qv-every-page-" + std::to_string(::getpid());
        ::mkdir(kept.c_str(), 0700);
        const std::vector<std::string> questions = desktop->Windows("^Vantelbo$");
        for (size_t i = 0; i < questions.size(); ++i)
            desktop->Run("xwd -silent -id " + questions[i] + " -out " + kept + "/question" + std::to_string(i) + ".xwd");
        desktop->Run("xwd -silent -id " + editor + " -out " + kept + "/editor.xwd");
        if (!questions.empty())
        {
            desktop->Keys(questions.front(), "Return");
            desktop->WaitGone("^Vantelbo$", 10);
            desktop->Run("xwd -silent -id " + editor + " -out " + kept + "/editor-after.xwd");
        }
        ADD_FAILURE() << "the editor stays open, " << questions.size() << " question(s); pictures in " << kept;
    }
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    ASSERT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    const CString id = Value("SELECT MAX(Id) FROM Log");
    const auto column = [&](const char* name) { return Value(CString("SELECT ") + name + " FROM Log WHERE Id=" + id); };
    EXPECT_EQ(wxString::Format("%ld", fra), column("AirfieldFromId"));
    EXPECT_EQ(wxString::Format("%ld", muc), column("AirfieldToId"));
    EXPECT_EQ("09:50", column("SUBSTR(OffBlockTime,12,5)"));
    EXPECT_EQ("10:00", column("SUBSTR(TakeOffTime,12,5)"));
    EXPECT_EQ("90", column("FlightDuration"));
    EXPECT_EQ("90", column("FlightTime"));
    EXPECT_EQ("110", column("BlockDuration"));
    EXPECT_EQ("30", column("FlightTimeNight"));
    EXPECT_EQ("1", column("LandingsNight"));
    EXPECT_EQ("Rundflug", column("Comment"));
    EXPECT_EQ(wxString::Format("%ld", carl), Value("SELECT PersonId FROM LogPax WHERE LogId=" + id));
    // 120.00 an hour for 90 minutes.
    EXPECT_EQ("18000", Value("SELECT Cost.CostValue FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE Log.Id=" + id));
}

// Pages get their controls when first shown; the keys come at a steady pace.
TEST_F(EndToEnd, AFlightTypedThroughEveryPageWithoutPausesIsStoredWithAllItsValues)
{
    TypeAFlightThroughEveryPage(15);
}

// All keys in one burst, so the program handles each key while the next ones
// already wait: what one key queued for later (a time taken when its field is
// left, its presets, the night time recomputed from it) still runs before the
// next key and does not overwrite what that key and the next page's keys type.
TEST_F(EndToEnd, AFlightTypedThroughEveryPageInOneBurstIsStoredWithAllItsValues)
{
    TypeAFlightThroughEveryPage(0);
}

// A GPX file with two flights in a year the logbook does not hold yet: the
// flight the pilot unticks gets no editor and is not stored, the ticked one
// is, and the year list shows the new year at once.
TEST_F(EndToEnd, AnUntickedGpxFlightIsNotStoredAndTheNewYearIsListedAtOnce)
{
    Store(Flight());
    Exec("UPDATE Settings SET IsGpsLoggerActive=1,IsGpsDataActive=1");
    // One fix a minute from 10:10 on 2 June 2022 at these speeds (m/s):
    // a flight from 10:11 to 10:17 and one from 10:20 to 10:24.
    const std::string gpx = dir.File("two.gpx");
    {
        const double speeds[] = {0, 5, 0, 5, 50, 50, 5, 0, 0, 0, 5, 50, 50, 5, 0, 0};
        std::ofstream out(gpx);
        out << "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>";
        for (int i = 0; i < 16; ++i)
            out << "<trkpt lat=\"" << 47 + 0.001 * i << "\" lon=\"8.5\"><ele>" << 400 + i
                << "</ele><time>2022-06-02T10:" << (10 + i) << ":00Z</time><speed>" << speeds[i] << "</speed></trkpt>";
        out << "</trkseg></trk></gpx>";
    }
    Configure();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // The rows of the year list holding a text, under the bar's last group band.
    const auto years = [&] {
        const Picture shot = desktop->Shot(main);
        const int top = YearRowsTop(shot);
        int rows = 0;
        for (int row = 0; top > 0 && row < 5; ++row)
        {
            bool text = false;
            for (int y = top + 17 * row; y < top + 17 * (row + 1); ++y)
                for (int x = 18; x < 60; ++x)
                    text = text || (shot.At(x, y) & 0xFF) < 128;
            rows += text ? 1 : 0;
        }
        return rows;
    };
    ASSERT_TRUE(WaitFor([&] { return years() == 1; }, 30)) << years();

    const std::vector<int> buttons = desktop->ToolButtons(main);
    ASSERT_GE(buttons.size(), 5u);
    desktop->Click(main, buttons[4], 20); // GPX-Import
    const std::string wizard = desktop->WaitWindow("^GPX-Import$");
    ASSERT_FALSE(wizard.empty()) << "no GPX wizard";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    desktop->Run("xdotool type --delay 20 '" + gpx + "'");
    const auto press = [&](const std::string& window, int fromRight) {
        const Picture page = desktop->Shot(window);
        desktop->Click(window, page.width - fromRight, page.height - 25);
    };
    press(wizard, 178); // Next
    // The flights page: a blue tick box for each flight, the later one first.
    const auto ticks = [&] {
        const Picture shot = desktop->Shot(wizard);
        std::vector<int> out;
        for (int y = 60, run = 0; shot.width > 100 && y < shot.height - 60; ++y)
        {
            const unsigned p = shot.At(16, y);
            run = ((p & 0xFF) > 180 && (p >> 16) < 120) ? run + 1 : 0;
            if (run == 6)
                out.push_back(y);
        }
        return out;
    };
    ASSERT_TRUE(WaitFor([&] { return ticks().size() == 2; }, 30)) << ticks().size();
    desktop->Click(wizard, 16, ticks()[0]);
    ASSERT_TRUE(WaitFor([&] { return ticks().size() == 1; }, 30)) << "the tick stays";
    press(wizard, 75); // Finish
    // One editor, for the ticked flight: the pilot names aircraft, pilot and
    // airfields.
    const std::string editor = desktop->WaitWindow("Neuer Eintrag", 30);
    ASSERT_FALSE(editor.empty()) << "no editor for the ticked flight";
    const std::vector<int> fields = EditorFields(editor);
    ASSERT_GE(fields.size(), 4u);
    TypeInto(editor, 140, 2 * fields[0] - fields[1], "D-EABC");
    TypeInto(editor, 200, fields[0], "'Anna Pilot'");
    TypeInto(editor, 220, fields[2], "EDDF");
    TypeInto(editor, 220, fields[3], "EDDF");
    press(editor, 50); // OK
    EXPECT_TRUE(desktop->WaitGone("Neuer Eintrag", 30)) << "the editor stays";
    EXPECT_TRUE(desktop->WaitGone("^GPX-Import$", 30)) << "the wizard stays";
    EXPECT_TRUE(desktop->Windows("Neuer Eintrag").empty()) << "an editor for the unticked flight";
    EXPECT_TRUE(WaitFor([&] { return years() == 2; }, 30)) << years();
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM Log"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Log WHERE TakeOffTime>#2022-06-02 10:00:00# AND "
                       "TakeOffTime<#2022-06-02 10:20:00#"));
}

// With the cost view shown, the pilot books a first claim to a pilot who has
// no costs yet: the pilot's account tab appears at once, beside the two
// fixed tabs, without a restart or another view.
TEST_F(EndToEnd, AFirstClaimToAPilotShowsThePilotsAccountTabAtOnce)
{
    Exec("UPDATE Settings SET IsCostActive=1");
    Configure();
    const auto started = std::chrono::steady_clock::now();
    Start();
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    const auto shown = std::chrono::steady_clock::now();
    desktop->Keys(main, "ctrl+k");
    const auto keyed = std::chrono::steady_clock::now();
    const auto since = [&](std::chrono::steady_clock::time_point t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t - started).count()) + " ms";
    };
    // The right end of the tab strip under the list: the last drawn pixel
    // in the row of the selected (orange) tab; -1 while no tab shows.
    const auto tabsEnd = [&] {
        const Picture shot = desktop->Shot(main);
        for (int y = shot.height - 1; y >= shot.height - 60 && shot.width > 400; --y)
        {
            const unsigned p = shot.At(200, y);
            if ((p >> 16 & 255) < 200 || (p & 255) > 100)
                continue;
            const unsigned back = shot.At(shot.width - 5, y);
            for (int x = shot.width - 5; x > 200; --x)
                if (shot.At(x, y) != back)
                    return x;
        }
        return -1;
    };
    int before = -1;
    const std::string kept = ::testing::TempDir() + "qv-cost-tabs-" + std::to_string(::getpid());
    ASSERT_TRUE(WaitFor([&] { return (before = tabsEnd()) > 0; }, 30))
        << "no cost view tabs; window shown after " << since(shown) << ", Ctrl+K sent "
        << since(keyed) << " after the start; " << desktop->Describe(pid, kept);
    desktop->Keys(main, "ctrl+n");
    const std::string editor = desktop->WaitWindow("Neue Ausgabe");
    ASSERT_FALSE(editor.empty()) << "no cost editor";
    // Amount, then the type "claim to pilot" (one below the payment the
    // editor offers), which opens the pilot field for a name of its own.
    TypeInto(editor, 110, 64, "25");
    desktop->Click(editor, 200, 99);
    ASSERT_FALSE(desktop->WaitPopup(pid, {main, editor}).empty()) << "the type list does not open";
    desktop->Run("xdotool key Down Return");
    ASSERT_TRUE(WaitFor([&] { return desktop->Shot(editor).At(180, 139) == 0xFFFFFF; }, 30))
        << "the pilot field stays shut";
    TypeInto(editor, 180, 139, "'Hugo Neu'");
    const Picture page = desktop->Shot(editor);
    desktop->Click(editor, page.width - 65, page.height - 27); // OK
    EXPECT_TRUE(desktop->WaitGone("Neue Ausgabe", 30)) << "the editor stays open";
    EXPECT_TRUE(WaitFor([&] { return tabsEnd() > before + 20; }, 30))
        << before << " " << tabsEnd() << "; " << desktop->Describe(pid, kept);
    EXPECT_EQ(0, Terminate());

    CString error;
    ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Cost WHERE CostType=2 AND CostValue=-2500"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM CostPerson INNER JOIN Person ON Person.Id=CostPerson.PersonId "
                       "WHERE Person.Name='Hugo Neu'"));
}

namespace {
// A cell of a sheet as one line, "row column kind value" (1-based): "s" and
// the text (backslashes and line breaks escaped) for a text, "n" and the
// number to six places for any number (a date as days since 30 Dec 1899, a
// duration as days). Empty cells have no line.
std::string SheetLine(int row, int column, const CSheetValue& value)
{
    if (value.type == CSheetValue::Empty || (value.type == CSheetValue::Text && value.text.empty()))
        return std::string();
    std::string line = std::to_string(row) + " " + std::to_string(column);
    if (value.type != CSheetValue::Text)
    {
        char number[64];
        std::snprintf(number, sizeof number, " n %.6f\n", value.number);
        return line + number;
    }
    line += " s ";
    for (char c : std::string(value.text.utf8_str()))
        line += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return line + "\n";
}

// The same lines read from an .xlsx by openpyxl and from an .ods by odfpy.
const char* const kXlsxCells = R"(import sys, datetime, openpyxl
from openpyxl.utils.datetime import to_excel
sys.stdout.reconfigure(encoding='utf-8')
def line(r, c, v):
    if v is None or v == '':
        return
    if isinstance(v, str):
        print(r, c, 's', v.replace('\\', '\\\\').replace('\n', '\\n'))
        return
    if isinstance(v, datetime.timedelta):
        v = v.total_seconds() / 86400
    elif isinstance(v, datetime.datetime) or isinstance(v, datetime.date):
        v = to_excel(v)
    elif isinstance(v, datetime.time):
        v = (v.hour * 3600 + v.minute * 60 + v.second) / 86400
    print(r, c, 'n', '%.6f' % v)
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for cell in row:
        line(cell.row, cell.column, cell.value)
)";

const char* const kOdsCells = R"(import sys, re, datetime
from odf.opendocument import load
from odf.table import Table, TableRow
from odf.text import P
from odf import teletype
sys.stdout.reconfigure(encoding='utf-8')
TABLE = 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'
OFFICE = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
def days(value):
    if value.startswith('P'):
        m = re.fullmatch(r'(-?)P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:([\d.]+)S)?', value)
        d = int(m[2] or 0) + (int(m[3] or 0) * 3600 + int(m[4] or 0) * 60 + float(m[5] or 0)) / 86400
        return -d if m[1] else d
    moment = datetime.datetime.fromisoformat(value)
    return (moment - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
def cell_text(cell):
    kind = cell.attributes.get((OFFICE, 'value-type'))
    if kind in ('float', 'percentage', 'currency'):
        return 'n %.6f' % float(cell.attributes[(OFFICE, 'value')])
    if kind == 'date':
        return 'n %.6f' % days(cell.attributes[(OFFICE, 'date-value')])
    if kind == 'time':
        return 'n %.6f' % days(cell.attributes[(OFFICE, 'time-value')])
    text = '\n'.join(teletype.extractText(p) for p in cell.getElementsByType(P))
    if kind is None and not text:
        return None
    return 's ' + text.replace('\\', '\\\\').replace('\n', '\\n') if text else None
table = load(sys.argv[1]).spreadsheet.getElementsByType(Table)[0]
r = 0
for row in table.getElementsByType(TableRow):
    cells, c = [], 0
    for cell in row.childNodes:
        if cell.qname[1] not in ('table-cell', 'covered-table-cell'):
            continue
        repeat = int(cell.attributes.get((TABLE, 'number-columns-repeated')) or 1)
        text = cell_text(cell)
        for _ in range(repeat if text else 0):
            cells.append((c + 1 + _, text))
        c += repeat
    repeat = int(row.attributes.get((TABLE, 'number-rows-repeated')) or 1)
    for _ in range(repeat if cells else 0):
        for column, text in cells:
            print(r + 1 + _, column, text)
    r += repeat
)";
} // namespace

// The command bar's Excel, OpenOffice and PDF buttons, each through its save
// dialog by real clicks and keys: what the files hold, read back by readers
// of their own (openpyxl, odfpy, pdftotext), is the list as the program
// shows it, cell for cell, taken from the same logbook by the list's own
// code. The flights are those a writer gets wrong: names and remarks with
// umlauts and XML's special characters, a line break and a double space, a
// crew with passengers, a time past midnight, a sum of more than 24 hours,
// two years; and enough flights for two printed pages.
TEST_F(EndToEnd, TheCommandBarsExportsHoldTheListCellForCell)
{
    for (const char* tool : {"pdftotext", "pdfinfo"})
        ASSERT_TRUE(Have(tool)) << "needs " << tool << " (scripts/setup.sh)";
    ASSERT_EQ(Capture("/usr/bin/python3 -c 'import openpyxl, odf.opendocument; print(1)' 2>&1"), "1\n")
        << "needs /usr/bin/python3 with openpyxl and odfpy (scripts/setup.sh)";

    Exec("UPDATE Settings SET HasBlockTime=1,HasRatingIfr=1,HasRatingNight=1");
    // Texts beyond ASCII are taken as UTF-8 whatever this process's locale.
    const auto utf8 = [](const char* text) { return wxString::FromUTF8(text); };
    Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('" + utf8("Jürgen Müller & <Söhne>") + "',1,1,0)");
    const long jurgen = LastId("Person");
    LogValues crew = Flight(12, 30);
    crew.date = COleDateTime(2023, 12, 30, 0, 0, 0);
    crew.pilotId = jurgen;
    crew.coPilotId = bert;
    crew.passengers = {carl, dora};
    crew.fromId = fra;
    crew.toId = muc;
    crew.times = true;
    crew.block = true;
    crew.offBlock = COleDateTime(1899, 12, 30, 22, 55, 0);
    crew.takeOff = COleDateTime(1899, 12, 30, 23, 5, 0);
    crew.flightDuration = crew.flightTime = 95;
    crew.blockDuration = 115;
    crew.night = true;
    crew.nightTime = 95;
    crew.nightLandings = 1;
    crew.comment = utf8("Tank & Öl <voll> \"frisch\" 'geprüft'");
    Store(crew);
    LogValues sum = Flight(1, 1);
    sum.summary = true;
    sum.flightTime = 6000;
    sum.landings = 250;
    sum.comment = utf8("Übertrag");
    Store(sum);
    LogValues gliding = Flight(6, 3);
    gliding.aircraftId = glider;
    gliding.passengers = {dora};
    gliding.landings = 3;
    gliding.comment = utf8("Überführung ÄÖÜ ß\nzweite Zeile");
    Store(gliding);
    LogValues ifr = Flight(6, 4);
    ifr.ifr = true;
    ifr.ifrTime = 30;
    ifr.toId = nowhere;
    ifr.comment = "]]> &amp; <![CDATA[ Platzrunde  2x";
    Store(ifr);
    // Enough plain flights for a second printed page.
    for (int day = 1; day <= 22; ++day)
        Store(Flight(5, day));

    // The desktop has a program for both kinds of spreadsheet (the command
    // bar offers their exports only then), and its opener notes what it was
    // handed instead of starting one.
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
    Configure();
    doc->GetConnection()->Close();
    pid = desktop->Spawn("PATH='" + bin + "':\"$PATH\" '" + Program() + "'");
    ASSERT_GT(pid, 0);
    const std::string main = desktop->WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty());
    // Open, Print, Preview, PDF, Excel, OpenOffice, Settings, Help.
    std::vector<int> bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = desktop->ToolButtons(main)).size() == 8; })) << bar.size();

    const std::string folder = home + "/Documents";
    const auto exists = [](const std::string& file) {
        struct stat st
        {
        };
        return ::stat(file.c_str(), &st) == 0 && st.st_size > 0;
    };
    // A button's save dialog, the file's path typed over the proposed name,
    // Return pressed until the dialog takes it; true once the file is there
    // and the dialog is gone.
    const auto save = [&](int button, const std::string& title, const std::string& file) {
        desktop->Click(main, button, 16);
        const std::string dialog = desktop->WaitWindow(title);
        if (dialog.empty())
            return false;
        const auto open = [&] {
            const std::vector<std::string> shown = desktop->Windows(title);
            return std::find(shown.begin(), shown.end(), dialog) != shown.end();
        };
        desktop->Keys(dialog, "ctrl+a");
        desktop->Run("xdotool type --delay 30 '" + file + "'");
        WaitFor(
            [&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                if (!open() || exists(file))
                    return true;
                if (desktop->Active() == dialog)
                    desktop->Run("xdotool key --clearmodifiers Return");
                std::this_thread::sleep_for(std::chrono::seconds(1));
                return !open() || exists(file);
            },
            90);
        return WaitFor([&] { return !open() && exists(file); }, 60);
    };
    const std::string xlsx = folder + "/flights.xlsx", ods = folder + "/flights.ods", pdf = folder + "/flights.pdf";
    ASSERT_TRUE(save(bar[4], "^Exportiere nach Excel", xlsx)) << "no Excel file";
    ASSERT_TRUE(WaitFor([&] { return desktop->Windows("^Exportiere nach").empty(); }));
    ASSERT_TRUE(save(bar[5], "^Exportiere nach OpenOffice", ods)) << "no OpenOffice file";
    ASSERT_TRUE(WaitFor([&] { return desktop->Windows("^Exportiere nach").empty(); }));
    ASSERT_TRUE(save(bar[3], "^Exportieren$", pdf)) << "no PDF";
    // The PDF is complete once its reader takes it.
    EXPECT_TRUE(
        WaitFor([&] { return Capture("pdfinfo '" + pdf + "' 2>/dev/null").find("Pages:") != std::string::npos; }));
    EXPECT_TRUE(desktop->Windows("^Vantelbo$").empty()) << "a message after the exports";
    EXPECT_EQ(0, Terminate());
    // Both spreadsheets were handed to the desktop as they were saved.
    EXPECT_EQ(ReadFile(home + "/opened"), xlsx + "\n" + ods + "\n");

    // The same logbook in this process, with the list the program shows:
    // under the program's locale, all years, the columns as configured.
    const EnvScope language("LANG", "C.UTF-8");
    KxRenewDesktopLocale();
    CQuillavenDoc logbook;
    QvApp::SetDocument(&logbook);
    ASSERT_TRUE(logbook.OpenDatabase(path, false));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(1200, 600));
    // The window goes before the logbook it shows, also when a check stops the test.
    const struct Closer
    {
        wxFrame* frame;
        ~Closer()
        {
            delete frame;
            wxTheApp->ProcessPendingEvents();
        }
    } closer{frame};
    auto* view = new CViewLog(frame);
    frame->Show();
    view->InitialUpdate();
    wxTheApp->ProcessPendingEvents();
    const CListSnapshot list = SnapshotList(*view);
    EXPECT_EQ(list.GetRowCount(), 26);
    std::string expected;
    for (size_t c = 0; c < list.headings.size(); ++c)
        expected += SheetLine(1, int(c) + 1, CSheetValue::MakeText(list.headings[c]));
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (size_t c = 0; c < list.headings.size(); ++c)
            expected += SheetLine(r + 2, int(c) + 1, list.GetValue(r, int(c)));
    // The texts that catch a writer out are among them.
    for (const char* text :
         {"s Jürgen Müller & <Söhne>", "s Bert; Copilot", "Carl Guest; Dora Guest",
          "s Überführung ÄÖÜ ß\\nzweite Zeile", "s ]]> &amp; <![CDATA[ Platzrunde  2x", " n 4.166667\n"})
        EXPECT_NE(expected.find(text), std::string::npos) << text << "\n" << expected;
    EXPECT_EQ(RunPythonReader(dir.Path(), kXlsxCells, xlsx), expected);
    EXPECT_EQ(RunPythonReader(dir.Path(), kOdsCells, ods), expected);

    // The PDF: every flight's date, registration and remark (its lines, the
    // spaces as the text reader sets them), and the pages the print counts.
    const std::string text = Capture("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    const auto squeezed = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if ((c != ' ' && c != '\n') || (!out.empty() && out.back() != ' '))
                out += c == '\n' ? ' ' : c;
        return out;
    };
    const std::string printed = squeezed(text);
    int checked = 0;
    for (int r = 0; r < list.GetRowCount(); ++r)
        for (int c = 0; c < int(list.headings.size()); ++c)
        {
            const int id = view->GetList()->GetColumnId(c);
            if (id != 1 && id != 2 && id != 21)
                continue;
            std::istringstream lines(std::string(view->GetCellText(r, c).utf8_str()));
            for (std::string line; std::getline(lines, line);)
                if (!line.empty())
                {
                    ++checked;
                    EXPECT_NE(printed.find(squeezed(line)), std::string::npos) << "row " << r << ": " << line;
                }
        }
    EXPECT_GE(checked, 10);
    QvReport::Document report;
    int orientation = 0;
    wxString error;
    ASSERT_TRUE(view->BuildReport(report, orientation, error, true)) << error;
    const std::string info = Capture("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_GE(report.PageCount(), 2);
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), report.PageCount()) << info;
}
