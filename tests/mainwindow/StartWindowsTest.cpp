// The flight log's keys after the start and after a window over the main
// window has closed, and its menu: the built `quillaven` on a display of the
// test's own (Xvfb) with openbox, real clicks and keys by xdotool, the
// windows watched from outside.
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
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using journey::Have;
using journey::ReadText;
using journey::Trim;
using journey::WaitFor;


// A change of one of the root window's children (a window manager's frame,
// a menu) as xev reports it, in the order the server made them.
struct RootEvent
{
    std::string type; // CreateNotify, ConfigureNotify, MapNotify, UnmapNotify
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// xev's report of the root window's children: blocks parted by a blank
// line, the event's own window after the event window ("event 0x.., window
// 0x.., (x,y), width w, height h").
std::vector<RootEvent> ReadRootEvents(const std::string& report)
{
    std::vector<RootEvent> events;
    std::istringstream in(report);
    std::string block, line;
    const auto take = [&] {
        RootEvent e;
        e.type = block.substr(0, block.find(' '));
        if (e.type != "CreateNotify" && e.type != "ConfigureNotify" && e.type != "MapNotify" &&
            e.type != "UnmapNotify" && e.type != "DestroyNotify")
            return;
        const size_t second = block.find("window 0x", block.find('\n'));
        if (second == std::string::npos)
            return;
        e.window = std::stoul(block.substr(second + 7), nullptr, 16);
        if (const size_t at = block.find('(', second); at != std::string::npos)
            std::sscanf(block.c_str() + at, "(%d,%d), width %d, height %d", &e.x, &e.y, &e.width, &e.height);
        events.push_back(e);
    };
    while (std::getline(in, line))
    {
        if (Trim(line).empty())
        {
            if (!block.empty())
                take();
            block.clear();
        }
        else
            block += line + "\n";
    }
    return events;
}

// The place of a frame when it was mapped the first time, and its place now
// (after its last move); found false when it was never mapped.
struct FramePlace
{
    bool mapped = false;
    size_t mapIndex = 0;
    int mapX = 0, mapY = 0, x = 0, y = 0;
};

FramePlace PlaceOf(const std::vector<RootEvent>& events, unsigned long frame)
{
    FramePlace place;
    int x = 0, y = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const RootEvent& e = events[i];
        if (e.window != frame)
            continue;
        if (e.type == "CreateNotify" || e.type == "ConfigureNotify")
        {
            x = e.x;
            y = e.y;
        }
        else if (e.type == "MapNotify" && !place.mapped)
        {
            place.mapped = true;
            place.mapIndex = i;
            place.mapX = x;
            place.mapY = y;
        }
    }
    place.x = x;
    place.y = y;
    return place;
}

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Whether most of the rectangle on the screen differs from the same place
// before the program started: something is drawn there, not the desktop.
bool Drawn(const Picture& screen, const Picture& desktop, const Rect& r)
{
    if (screen.width != desktop.width || screen.height != desktop.height || r.width <= 0 || r.height <= 0)
        return false;
    long differ = 0, all = 0;
    for (int y = std::max(0, r.y); y < std::min(screen.height, r.y + r.height); y += 2)
        for (int x = std::max(0, r.x); x < std::min(screen.width, r.x + r.width); x += 2, ++all)
            differ += screen.At(x, y) != desktop.At(x, y);
    return all > 0 && differ * 10 >= all * 9;
}
} // namespace

// The fixture's logbook (persons, aircraft, airfields), a display of its own
// with the window manager named, and the program started on the logbook.
class StartWindows : public ProgramJourney
{
protected:
    void Begin(const std::string& managerName = "openbox")
    {
        std::vector<const char*> tools{"Xvfb", "xdotool", "xwd", "xprop", "xwininfo", "xev", "xrefresh"};
        if (managerName == "xfwm4")
            tools.insert(tools.end(), {"xfwm4", "dbus-run-session"});
        else if (managerName != "none")
            tools.push_back(managerName.c_str());
        SetUpJourney(tools, managerName, true);
    }

    void TearDown() override
    {
        if (watcher > 0)
        {
            ::kill(watcher, SIGTERM);
            ::waitpid(watcher, nullptr, 0);
            watcher = -1;
        }
        ProgramJourney::TearDown();
    }

    // The window's inside on the screen.
    Rect Inside(const std::string& window) const
    {
        const std::string info = Run("xwininfo -id " + window);
        Rect r;
        const auto read = [&](const char* label, int& value) {
            const size_t at = info.find(label);
            return at != std::string::npos && std::sscanf(info.c_str() + at + std::strlen(label), "%d", &value) == 1;
        };
        if (!read("Absolute upper-left X:", r.x) || !read("Absolute upper-left Y:", r.y) || !read("Width:", r.width) ||
            !read("Height:", r.height))
            return Rect();
        return r;
    }

    // The window manager's frame of a window: its ancestor that is a child
    // of the root window; 0 when there is none.
    unsigned long Frame(const std::string& window) const
    {
        unsigned long id = std::stoul(window);
        for (int depth = 0; depth < 8; ++depth)
        {
            const std::string tree = Run("xwininfo -tree -id " + std::to_string(id));
            const size_t root = tree.find("Root window id: 0x"), parent = tree.find("Parent window id: 0x");
            if (root == std::string::npos || parent == std::string::npos)
                return 0;
            const unsigned long rootId = std::stoul(tree.substr(root + 16), nullptr, 16);
            const unsigned long parentId = std::stoul(tree.substr(parent + 18), nullptr, 16);
            if (parentId == rootId)
                return id;
            id = parentId;
        }
        return 0;
    }

    // The client windows in the window manager's stacking, bottom first.
    std::vector<unsigned long> Stacking() const
    {
        std::vector<unsigned long> ids;
        const std::string list = Run("xprop -root _NET_CLIENT_LIST_STACKING");
        for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
            ids.push_back(std::stoul(list.substr(at), nullptr, 16));
        return ids;
    }

    // xev reporting the root window's children into a file, from now on:
    // ready once it reports a mark the test puts on the root window.
    void WatchRootWindow()
    {
        rootEvents = home + "/root-events";
        watcher = Spawn("xev -root -event substructure -event property > '" + rootEvents + "'");
        ASSERT_GT(watcher, 0);
        ASSERT_TRUE(WaitFor(
            [&] {
                Run("xprop -root -f _QV_TEST_MARK 8s -set _QV_TEST_MARK ready");
                return WaitFor([&] { return ReadText(rootEvents).find("_QV_TEST_MARK") != std::string::npos; }, 1);
            },
            30))
            << "xev reports nothing";
    }

    enum class User
    {
        First,     // the first start: no configuration but no update check
        Returning, // the last logbook is the fixture's
        NoLogbook, // a returning user without a recent logbook
    };
    // more: further sections; the entries of a section written above too
    // join it, so that each section stands in the file once.
    void Configure(User user = User::Returning, const std::string& more = std::string())
    {
        std::string text = "[Software/Belquix/Quillaven/Internet Update]\nIsAutoStart=0\n";
        if (user != User::First)
            text += "[Software/Belquix/Quillaven/Settings]\nIsFirst=0\n";
        if (user == User::Returning)
            text += "[Software/Belquix/Quillaven/Recent File List]\nFile1=" + path.ToStdString() + "\n";
        std::vector<std::pair<std::string, std::string>> sections; // header, entries
        size_t at = 0;
        std::istringstream lines(text + more);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.empty() || line.front() != '[')
            {
                sections[at].second += line + "\n";
                continue;
            }
            at = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == line; }) -
                 sections.begin();
            if (at == sections.size())
                sections.emplace_back(line, std::string());
        }
        std::ofstream conf(home + "/config/Quillaven/Quillaven.conf");
        for (const auto& [header, entries] : sections)
            conf << header << "\n" << entries;
    }

    // An event of the pilot's whose reminder is due today.
    void AddDueEvent()
    {
        Exec(wxString::Format("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                              "VALUES(1,'Medical',#%s#,1,0)",
                              wxDateTime::Now().Format("%Y-%m-%d")));
    }

    // The program's start picture while it shows; empty once it is gone.
    std::string StartPicture() const
    {
        for (const std::string& id : Search("--onlyvisible --pid " + std::to_string(program)))
            if (Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("SPLASH") != std::string::npos)
                return id;
        return std::string();
    }

    // Waits until the start picture is gone (false when it stays); drawn
    // says whether the main window's navigation bar stood drawn on the
    // screen, against the empty desktop, the moment it went.
    bool WaitPictureGone(const std::string& picture, const Picture& desktop, int seconds, bool& drawn)
    {
        drawn = false;
        return WaitFor(
            [&] {
                if (Visible(picture))
                    return false;
                const std::vector<std::string> mains = Windows("^Vantelbo - ");
                if (!mains.empty())
                {
                    const Rect inside = Inside(mains.front());
                    drawn = Drawn(Screen(), desktop, Rect{inside.x + 10, inside.y + inside.height - 200, 150, 150});
                }
                return true;
            },
            seconds);
    }

    // With errors, the program's error output goes to that file.

    void StartProgram(const std::string& errors = std::string())
    {
        doc->GetConnection()->Close();
        const std::string binary =
            wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
        program = Spawn("'" + binary + "'" + (errors.empty() ? std::string() : " 2>'" + errors + "'"));
        ASSERT_GT(program, 0);
    }


    std::string rootEvents;
    pid_t watcher = -1;
};

// The start's windows under both window managers.
class StartQuestion : public StartWindows, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { Begin(GetParam()); }
};

// The question of a due event stands over the main window, which the pilot
// clicks (the list, the navigation bar, the title bar): it stays above it,
// and it keeps the keys' answer.
TEST_P(StartQuestion, TheStartQuestionStaysAboveTheMainWindowWhereverThePilotClicks)
{
    AddDueEvent();
    Configure();
    StartProgram();
    const std::string question = WaitWindow("^Termine$");
    ASSERT_FALSE(question.empty()) << "no question";
    const std::string main = WaitWindow("Vantelbo - Logbook");
    ASSERT_FALSE(main.empty()) << "no main window";
    const unsigned long questionId = std::stoul(question), mainId = std::stoul(main);
    const auto above = [&] {
        const std::vector<unsigned long> stack = Stacking();
        const auto q = std::find(stack.begin(), stack.end(), questionId);
        const auto m = std::find(stack.begin(), stack.end(), mainId);
        return q != stack.end() && m != stack.end() && q > m;
    };
    ASSERT_TRUE(WaitFor(above, 30)) << "the question came up under the main window";
    const Rect inside = Inside(main);
    ASSERT_GT(inside.width, 600);
    // The list right of the navigation, the navigation bar, the title bar
    // (above the inside, in the window manager's frame).
    const struct
    {
        const char* what;
        int x, y;
    } clicks[] = {
        {"the list", inside.width - 60, inside.height - 60},
        {"the navigation bar", 60, inside.height - 80},
        {"the title bar", inside.width / 4, -8},
        {"the list again", inside.width - 120, inside.height / 2 + 100},
    };
    for (const auto& click : clicks)
    {
        Click(main, click.x, click.y);
        // The window manager restacks on the click, before it answers
        // what is asked of it after the click.
        ASSERT_TRUE(WindowManagerCaughtUp([&](const std::string& command) { return Run(command); }))
            << "the window manager does not answer";
        EXPECT_TRUE(above()) << "under the main window after a click on " << click.what << " ("
                             << Run("xprop -root _NET_CLIENT_LIST_STACKING") << ")";
    }
    // The question still answers: No closes it, the program goes on.
    KeysTo(question, "alt+n");
    EXPECT_TRUE(WaitFor([&] { return Windows("^Termine$").empty(); }, 30)) << "the question stays";
    EXPECT_FALSE(Windows("Vantelbo - Logbook").empty());
}

// Each window the start shows over the main window (the due event's
// question, the welcome wizard of a first start, the restore offer after an
// unclean end) is mapped where it stays, centred on the main window, which
// the window manager had mapped and the program had drawn before; the
// window is drawn there.
TEST_P(StartQuestion, TheStartWindowsComeUpDrawnWhereTheyStayOverADrawnMainWindow)
{
    const struct
    {
        const char* what;
        const char* title;
        std::function<void()> prepare;
    } windows[] = {
        {"the due event's question", "^Termine$",
         [&] {
             AddDueEvent();
             Configure();
         }},
        {"the welcome wizard", "^Vantelbo/Quillaven", [&] { Configure(User::First); }},
        // The record of a copy taken at an opening that no close removed.
        {"the restore offer", "^Vantelbo$",
         [&] {
             const std::string copy = home + "/Copy.bak";
             std::ofstream(copy) << "copy";
             Configure(User::NoLogbook, "[Software/Belquix/Quillaven/General]\nBackupFile=" + copy +
                                            "\nBackupDatabase=" + home + "/Gone.mdb\n");
         }},
        // The last logbook, damaged: the reader's word on it comes first.
        {"the damaged logbook's message", "^Vantelbo$",
         [&] {
             const std::string damaged = home + "/Damaged.mdb";
             std::ofstream(damaged) << std::string(4096, 'x');
             Configure(User::NoLogbook, "[Software/Belquix/Quillaven/Recent File List]\nFile1=" + damaged + "\n");
         }},
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        w.prepare();
        const Picture desktop = Screen();
        ASSERT_GT(desktop.width, 0) << "no screen memory";
        WatchRootWindow();
        StartProgram();
        const std::string window = WaitWindow(w.title);
        ASSERT_FALSE(window.empty()) << "no window";
        const std::string main = WaitWindow("^Vantelbo - ");
        ASSERT_FALSE(main.empty()) << "no main window";
        const Rect mainInside = Inside(main);
        // The navigation bar's lower part, away from the start picture and
        // the window: at the first sight of the window already drawn.
        const Rect navigation{mainInside.x + 10, mainInside.y + mainInside.height - 200, 150, 150};
        EXPECT_TRUE(Drawn(Screen(), desktop, navigation)) << "the main window is not drawn";
        const Rect inside = Inside(window);
        EXPECT_TRUE(WaitFor([&] { return Drawn(Screen(), desktop, inside); }, 30)) << "the window is not drawn";
        const unsigned long frame = Frame(window), mainFrame = Frame(main);
        ASSERT_NE(0u, frame);
        ASSERT_NE(0u, mainFrame);
        const std::vector<RootEvent> events = ReadRootEvents(ReadText(rootEvents));
        const FramePlace place = PlaceOf(events, frame), mainPlace = PlaceOf(events, mainFrame);
        ASSERT_TRUE(place.mapped && mainPlace.mapped) << ReadText(rootEvents);
        EXPECT_LT(mainPlace.mapIndex, place.mapIndex) << "mapped before the main window";
        EXPECT_EQ(place.mapX, place.x) << "moved after it was mapped";
        EXPECT_EQ(place.mapY, place.y) << "moved after it was mapped";
        // Centred on the main window's inside, give or take its frame.
        EXPECT_NEAR(mainInside.x + mainInside.width / 2, inside.x + inside.width / 2, 30);
        EXPECT_NEAR(mainInside.y + mainInside.height / 2, inside.y + inside.height / 2, 40);

        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = -1;
        ::kill(watcher, SIGTERM);
        ::waitpid(watcher, nullptr, 0);
        watcher = -1;
        for (const char* leftover : {"/run", "/config/Quillaven"})
            std::system(("rm -rf '" + home + leftover + "'/*").c_str());
        ASSERT_TRUE(WaitFor([&] { return Windows("Vantelbo").empty(); }, 30));
    }
}

// The question shows its text and buttons from the moment it is on the
// screen, German and English. The program is stopped as soon as the box is
// seen mapped: what the screen shows then, and after the screen has been
// covered black and uncovered again, is what the X server draws by itself,
// without the program. Both are the box as the program later draws it.
TEST_P(StartQuestion, TheStartQuestionIsDrawnTheMomentItIsOnTheScreen)
{
    AddDueEvent();
    const std::string damaged = home + "/Damaged.mdb";
    std::ofstream(damaged) << std::string(4096, 'x');
    const struct
    {
        const char* language;
        const char* title;
        std::string logbook;
        const char* closeKeys;
    } boxes[] = {{"0", "^Termine$", path.ToStdString(), "alt+n"},
                 {"1", "^Events$", path.ToStdString(), "alt+n"},
                 // The last logbook, damaged: the reader's word on it.
                 {"0", "^Vantelbo$", damaged, "Return"}};
    for (const auto& l : boxes)
    {
        SCOPED_TRACE(l.title);
        Configure(User::NoLogbook, std::string("[Software/Belquix/Quillaven/Settings]\nLanguage=") + l.language +
                                       "\n[Software/Belquix/Quillaven/Recent File List]\nFile1=" + l.logbook + "\n");
        StartProgram();
        // Looked for without a pause between the looks.
        std::string box;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (box.empty() && std::chrono::steady_clock::now() < until)
        {
            const std::vector<std::string> found = Windows(l.title);
            if (!found.empty())
                box = found.front();
        }
        ASSERT_FALSE(box.empty()) << "no question";
        ASSERT_EQ(0, ::kill(program, SIGSTOP));
        const Picture first = Screen();
        const Rect inside = Inside(box);
        const auto share = [&](const Picture& a, const std::function<bool(int, int)>& same) {
            long equal = 0, all = 0;
            for (int y = inside.y; y < inside.y + inside.height && y < a.height; y += 2)
                for (int x = inside.x; x < inside.x + inside.width && x < a.width; x += 2, ++all)
                    equal += same(x, y);
            return all > 0 ? static_cast<double>(equal) / all : 0.0;
        };
        Run("xrefresh -black");
        // Uncovered, the box comes back from the server alone: the program
        // is held. xrefresh may end before the server has taken down its
        // black cover, so the screen is read until the box is back.
        Picture uncovered;
        WaitFor(
            [&] {
                uncovered = Screen();
                return uncovered.width > 0 &&
                       share(uncovered, [&](int x, int y) { return uncovered.At(x, y) != 0; }) > 0.9;
            },
            30);
        ASSERT_EQ(0, ::kill(program, SIGCONT));
        ASSERT_GT(inside.width, 100);
        // The box as the running program draws it: covered again, and
        // the program's own painting of its inside awaited.
        Run("xrefresh -black");
        Picture drawn;
        EXPECT_TRUE(WaitFor(
            [&] {
                drawn = Screen();
                return drawn.width > 0 && share(drawn, [&](int x, int y) { return drawn.At(x, y) != 0; }) > 0.9;
            },
            30))
            << "the box is never drawn";
        // Its text: dark pixels among the light background.
        EXPECT_GT(share(drawn, [&](int x, int y) { return (drawn.At(x, y) & 0x808080) == 0; }), 0.005);
        const Picture* const shots[] = {&first, &uncovered};
        for (const Picture* shot : shots)
        {
            ASSERT_EQ(drawn.width, shot->width);
            EXPECT_GT(share(*shot, [&](int x, int y) { return shot->At(x, y) == drawn.At(x, y); }), 0.9)
                << (shot == &first ? "not drawn when it came on the screen"
                                   : "not drawn by the X server without the program");
        }
        KeysTo(box, l.closeKeys);
        EXPECT_TRUE(WaitFor([&] { return Windows(l.title).empty(); }, 30)) << "the box stays";
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = -1;
        std::system(("rm -rf '" + home + "/run'/*").c_str());
        ASSERT_TRUE(WaitFor([&] { return Windows("Vantelbo|Quillaven").empty(); }, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StartQuestion, ::testing::Values("openbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A start under each window manager, and under none.
class StartUnderManager : public StartWindows, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { Begin(GetParam()); }
};

// The start waits for the window manager to put the main window on the
// screen beneath the start picture. The window comes while it waits, never
// only once the wait's limit ran out (the program says so on its error
// output): the pilot would look at the picture all that time. When the
// picture goes, the main window is there, drawn.
TEST_P(StartUnderManager, TheMainWindowComesWhileTheStartWaitsForIt)
{
    Store(Flight(5, 1));
    const Picture desktop = Screen();
    ASSERT_GT(desktop.width, 0) << "no screen memory";
    Configure();
    const std::string errors = home + "/errors";
    StartProgram(errors);
    std::string picture;
    ASSERT_TRUE(WaitFor([&] { return !(picture = StartPicture()).empty(); }, 60))
        << "no start picture";
    bool drawn = false;
    ASSERT_TRUE(WaitPictureGone(picture, desktop, 90, drawn)) << "the picture stays";
    EXPECT_TRUE(drawn) << "the main window was not drawn when the picture went";
    ASSERT_FALSE(WaitWindow("^Vantelbo - Logbook").empty()) << "no main window";
    EXPECT_EQ(std::string::npos, ReadText(errors).find("was not on the screen")) << ReadText(errors);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StartUnderManager,
                         ::testing::Values("openbox", "icewm", "fluxbox", "metacity", "xfwm4", "none"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A start on a display without a window manager: nobody keeps the start
// picture above the main window, which the server maps over it, nor gives
// the main window the keys.
class StartWithoutManager : public StartWindows
{
protected:
    void SetUp() override { Begin("none"); }

    // The root window's children, top-most first.
    std::vector<unsigned long> TopMostFirst() const
    {
        std::vector<unsigned long> ids;
        std::istringstream lines(Run("xwininfo -root -children"));
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find_first_not_of(' ');
                at != std::string::npos && line.compare(at, 2, "0x") == 0)
                ids.push_back(std::stoul(line.substr(at), nullptr, 16));
        return ids;
    }

    // Whether the picture stands above the main window among the root
    // window's children: 1 above, 0 below, -1 when one of them is gone.
    int PictureAbove(const std::string& picture, const std::string& main) const
    {
        const std::vector<unsigned long> order = TopMostFirst();
        const auto p = std::find(order.begin(), order.end(), std::stoul(picture));
        const auto m = std::find(order.begin(), order.end(), std::stoul(main));
        return p == order.end() || m == order.end() ? -1 : p < m ? 1 : 0;
    }
};

// The picture comes in front of the main window once that is mapped and
// stays there until it goes; what the pilot gives the main window while it
// shows is carried out once it has gone, as under a window manager: a right
// click on the flight list opens its menu; Ctrl+K (the costs), then Ctrl+N
// opens a new cost, not a new flight.
TEST_F(StartWithoutManager, ThePictureStaysInFrontAndTheInputGivenMeanwhileIsCarriedOut)
{
    Exec("UPDATE Settings SET IsCostActive=1");
    Store(Flight(5, 1));
    const struct
    {
        const char* what;
        // Given while the picture shows, at a place of the main window the
        // picture does not cover.
        std::function<void(const std::string& main, int x, int y)> give;
        // The window that it opens once the picture is gone.
        std::function<bool(const std::string& window)> opened;
    } inputs[] = {
        {"a right click on the list", [&](const std::string& main, int x, int y) { Click(main, x, y, 3); },
         [&](const std::string& window) { return Trim(Run("xdotool getwindowname " + window)) == "quillaven"; }},
        {"Ctrl+K and Ctrl+N",
         [&](const std::string& main, int x, int y) {
             Run("xdotool mousemove --window " + main + " " + std::to_string(x) + " " + std::to_string(y));
             Run("xdotool key --clearmodifiers ctrl+k ctrl+n");
         },
         // "Neue Ausgabe" and the like; the flight's is "Neuer Eintrag".
         [&](const std::string& window) {
             return Run("xdotool getwindowname " + window).find("Neue ") != std::string::npos;
         }},
    };
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.what);
        Configure();
        StartProgram();
        // The program is held the moment its main window is seen, so that
        // the looks and the input surely come while the picture shows, also
        // on a busy machine: the server keeps the input for it, as for a
        // start that is busy. Between the looks it runs on a little, until
        // it has the picture in front or has taken it away.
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
        const std::string picture = StartPicture();
        ASSERT_FALSE(picture.empty()) << "the picture went before the main window was seen";
        // In front, and the main window has the keys (the server's input
        // focus), as the start sets both once the main window is mapped.
        const auto ready = [&] {
            return PictureAbove(picture, main) == 1 && Trim(Run("xdotool getwindowfocus")) == main;
        };
        bool above = false;
        while (!(above = ready()) && Visible(picture))
        {
            ::kill(program, SIGCONT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(program, SIGSTOP);
        }
        ASSERT_TRUE(above) << "the main window covers the picture or has no keys";
        // A place of the list (right of the navigation, below the command
        // bar) that the picture leaves free.
        const Rect inside = Inside(main), covered = Inside(picture);
        int x = -1, y = -1;
        std::vector<int> rows;
        for (int atY = inside.height / 2; atY > 150; atY -= 40)
            rows.push_back(atY);
        for (int atY = inside.height / 2 + 40; atY < inside.height - 80; atY += 40)
            rows.push_back(atY);
        for (const int atY : rows)
            for (int atX = inside.width - 60; atX > 300 && x < 0; atX -= 40)
                if (inside.x + atX < covered.x || inside.x + atX >= covered.x + covered.width ||
                    inside.y + atY < covered.y || inside.y + atY >= covered.y + covered.height)
                {
                    x = atX;
                    y = atY;
                }
        ASSERT_GE(x, 0) << "the picture covers all of the list";
        input.give(main, x, y);
        ASSERT_TRUE(Visible(picture)) << "the picture went before the input was given";
        ASSERT_EQ(0, ::kill(program, SIGCONT));
        // In front until it goes. Closing the picture hands the keys to the
        // main window, which without a window manager stacks it on top in
        // the same moment the picture leaves: a look that finds the main
        // window over the picture counts only when a later look still finds
        // the picture on the screen.
        bool below = false, overAtLastLook = false;
        ASSERT_TRUE(WaitFor(
            [&] {
                if (!Visible(picture))
                    return true;
                below = below || overAtLastLook;
                overAtLastLook = PictureAbove(picture, main) == 0;
                return false;
            },
            60))
            << "the picture stays";
        EXPECT_FALSE(below) << "the main window came over the picture";
        const std::string window = WaitPopup({main, picture}, 60);
        EXPECT_FALSE(window.empty()) << "the input was lost";
        if (!window.empty())
        {
            EXPECT_TRUE(input.opened(window)) << Run("xdotool getwindowname " + window);
        }

        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = -1;
        std::system(("rm -rf '" + home + "/run'/*").c_str());
        ASSERT_TRUE(WaitFor([&] { return Windows("Vantelbo").empty(); }, 30));
    }
}

// A desktop without a session bus (a bare window manager): the program on
// a PATH of its own, with or without the launcher that looks for a bus
// there, its process creations traced (strace), the desktop's settings
// database as GLib picks it.
class WithoutSessionBus : public StartWindows, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Have("strace")) << "needs strace (scripts/setup.sh)";
        Begin();
    }

    void TearDown() override
    {
        // The program goes first (the fixture's own end), then its tracer.
        StartWindows::TearDown();
        EndProcess(tracer, SIGKILL);
        tracer = -1;
    }

    pid_t tracer = -1;

    // The program's calls that made a process: fork, vfork or clone without
    // CLONE_THREAD (threads are no processes), as strace wrote them.
    static std::vector<std::string> ProcessesCreated(const std::string& trace)
    {
        std::istringstream lines(trace);
        std::vector<std::string> created;
        for (std::string line; std::getline(lines, line);)
        {
            // The process's id, padded with blanks, then the call.
            std::istringstream fields(line);
            long pid = 0;
            std::string rest;
            if (!(fields >> pid) || !std::getline(fields >> std::ws, rest))
                continue;
            const bool cloning = rest.rfind("clone(", 0) == 0 || rest.rfind("clone3(", 0) == 0;
            const bool forking = rest.rfind("fork(", 0) == 0 || rest.rfind("vfork(", 0) == 0;
            if (forking || (cloning && rest.find("CLONE_THREAD") == std::string::npos))
                created.push_back(line);
        }
        return created;
    }
};

// Without a launcher, the start forks nothing to look for a bus; with one,
// it is asked once, as before. Either way a file dialog (Ctrl+O, closed by
// Escape) leaves the terminal quiet: no warning of the settings database
// about the bus it cannot reach.
TEST_P(WithoutSessionBus, TheStartRunsNoMissingLauncherAndTheFileDialogStaysQuiet)
{
    const bool launcher = GetParam();
    Store(Flight(5, 1));
    Configure();
    const std::string launches = home + "/launches";
    if (launcher)
    {
        // A launcher that finds no bus, as dbus-launch does without one.
        const std::string stand = home + "/bin/dbus-launch";
        std::ofstream(stand) << "#!/bin/sh\necho run >> '" << launches << "'\nexit 1\n";
        ::chmod(stand.c_str(), 0755);
    }
    const std::string strace = Trim(Capture("command -v strace"));
    const std::string trace = home + "/trace", errors = home + "/errors";
    doc->GetConnection()->Close();
    const std::string binary = wxStandardPaths::Get().GetExecutablePath().BeforeLast('/').ToStdString() + "/quillaven";
    tracer = Spawn("env -u GSETTINGS_BACKEND -u DBUS_SESSION_BUS_ADDRESS PATH='" + home + "/bin' '" + strace +
                   "' -f -qq -e trace=process -o '" + trace + "' '" + binary + "' 2>'" + errors + "'");
    ASSERT_GT(tracer, 0);
    const std::string main = WaitWindow("^Vantelbo - Logbook");
    ASSERT_FALSE(main.empty()) << "no main window";
    // The program is the tracer's child.
    const std::string child =
        Trim(ReadText("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children"));
    ASSERT_FALSE(child.empty()) << "no traced program";
    program = std::stoi(child);
    const std::vector<std::string> known = Windows(".*");
    KeysTo(main, "ctrl+o");
    const std::string dialog = WaitPopup(known);
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    // Its settings written while it is open and as it closes.
    KeysTo(dialog, "Escape");
    EXPECT_TRUE(WaitFor([&] { return !Visible(dialog); }, 30)) << "the dialog stays";
    // The program ends as the desktop ends it; its tracer ends with it.
    ::kill(program, SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(tracer, nullptr, WNOHANG) == tracer; }, 60)) << "the program stays";
    program = tracer = -1;
    const std::vector<std::string> created = ProcessesCreated(ReadText(trace));
    if (launcher)
    {
        EXPECT_EQ("run\n", ReadText(launches)) << "the launcher was not asked once";
        EXPECT_FALSE(created.empty());
    }
    else
        EXPECT_TRUE(created.empty()) << created.front();
    EXPECT_EQ(std::string::npos, ReadText(errors).find("dconf")) << ReadText(errors);
}

INSTANTIATE_TEST_SUITE_P(Launcher, WithoutSessionBus, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsksTheLauncherOnce" : "ForksNothing");
                         });

// The flight log's keys and menu on a desktop with openbox.
class FlightLogKeys : public StartWindows
{
protected:
    void SetUp() override { Begin(); }

    // The main window once the program has started on the logbook.
    // The main window once the start picture over it is gone: it comes on
    // the screen beneath the picture, and keys or a picture taken before
    // meet the start picture.
    std::string StartOnLogbook()
    {
        Configure();
        StartProgram();
        const std::string main = WaitWindow("Vantelbo - Logbook");
        if (main.empty() || !WaitFor([&] { return StartPicture().empty(); }, 60))
            return std::string();
        return main;
    }

    // The command bar's buttons from left to right, the pointer away from them.
    std::vector<int> BarButtons(const std::string& window) const
    {
        std::vector<int> buttons;
        WaitFor([&] {
            Run("xdotool mousemove 1279 1023");
            return (buttons = ToolButtonCentres(Shot(window))).size() >= 6;
        });
        return buttons;
    }

    // A click on the selected flight's row (the first band of the
    // selection's colour in the list, right of the navigation): the list
    // has the keys. False when no row shows selected.
    bool ClickSelectedRow(const std::string& main) const
    {
        int rowY = -1;
        WaitFor(
            [&] {
                const Picture shot = Shot(main);
                for (int y = 60; shot.width > 600 && y < shot.height && rowY < 0; ++y)
                {
                    const unsigned p = shot.At(shot.width - 40, y);
                    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                    if (std::max({r, g, b}) - std::min({r, g, b}) > 100)
                        rowY = y + 6;
                }
                return rowY > 0;
            },
            30);
        if (rowY < 0)
            return false;
        Click(main, Inside(main).width - 40, rowY);
        return true;
    }

    // Return opens the selected flight's editor (the list has the keys);
    // Escape closes it again.
    bool ReturnOpensTheEditor(const std::string& main)
    {
        Run("xdotool key --clearmodifiers Return");
        const std::string editor = WaitPopup({main}, 20);
        if (editor.empty() || Run("xdotool getwindowname " + editor).find("Neuer Eintrag") != std::string::npos)
            return false;
        KeysTo(editor, "Escape");
        return WaitFor([&] { return !Visible(editor); }, 30);
    }

    // The Menu key opens the list's menu (it has the keys); Escape closes it.
    bool MenuKeyOpensTheMenu(const std::string& main)
    {
        KeysTo(main, "Menu");
        const std::string menu = WaitPopup({main}, 20);
        if (menu.empty())
            return false;
        Run("xdotool key --clearmodifiers Escape");
        return WaitFor([&] { return !Visible(menu); }, 20);
    }
};

// The Google Earth item of the flight log's menu depends on the desktop's
// program for KML files. The desktop's association files are read once,
// beside the start: the menu opened again and again by the Menu key on a
// flight runs no other program while the pilot waits for it. The desktop's
// xdg-mime here notes each question put to it; the program's desktop file
// is opened when it is looked up (inotify tells the test).
TEST_F(FlightLogKeys, TheFlightLogsMenuStartsNoOtherProgramWhenItOpens)
{
    Store(Flight(5, 1));
    const std::string calls = home + "/xdg-mime-calls";
    std::ofstream(home + "/bin/xdg-mime") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << calls
                                          << "'\necho earth.desktop\n";
    ::chmod((home + "/bin/xdg-mime").c_str(), 0700);
    ::mkdir((home + "/data/applications").c_str(), 0700);
    std::ofstream(home + "/data/applications/earth.desktop")
        << "[Desktop Entry]\nType=Application\nName=Earth\nExec=true %f\n"
        << "MimeType=application/vnd.google-earth.kml+xml;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\napplication/vnd.google-earth.kml+xml=earth.desktop\n";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (home + "/data/applications").c_str(), IN_OPEN), 0);
    int lookUps = 0;
    const auto opened = [&] {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                lookUps += event->len > 0 && std::string(event->name) == "earth.desktop";
                at += sizeof(inotify_event) + event->len;
            }
        return lookUps;
    };
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(ClickSelectedRow(main)) << "no selected flight";
    // The one look-up of the start, done by now.
    EXPECT_TRUE(WaitFor([&] { return opened() >= 1; }, 30)) << "the desktop was never asked";
    const int atStart = opened();
    for (int opening = 1; opening <= 3; ++opening)
        ASSERT_TRUE(MenuKeyOpensTheMenu(main)) << "no menu at opening " << opening;
    EXPECT_EQ(atStart, opened()) << "looked up again while the menu opened";
    EXPECT_EQ("", ReadText(calls)) << "a program was run for the question";
    ::close(watch);
}

// The main window comes on the screen beneath the start picture and is drawn
// there: when the picture goes, the pilot sees the window ready, not a
// window that only then comes and is drawn. The window manager's frames as
// the server mapped and removed them, in their order.
TEST_F(FlightLogKeys, TheMainWindowIsDrawnBeneathTheStartPictureBeforeItGoes)
{
    Store(Flight(5, 1));
    const Picture desktop = Screen();
    ASSERT_GT(desktop.width, 0) << "no screen memory";
    Configure();
    WatchRootWindow();
    StartProgram();
    std::string picture;
    ASSERT_TRUE(WaitFor([&] { return !(picture = StartPicture()).empty(); }, 60))
        << "no start picture";
    const unsigned long pictureFrame = Frame(picture);
    ASSERT_NE(0u, pictureFrame);
    // Once the picture is gone, the main window shows drawn at once.
    bool drawn = false;
    ASSERT_TRUE(WaitPictureGone(picture, desktop, 60, drawn)) << "the picture stays";
    EXPECT_TRUE(drawn) << "the main window was not drawn when the picture went";
    const std::string main = WaitWindow("^Vantelbo - Logbook");
    ASSERT_FALSE(main.empty()) << "no main window";
    const unsigned long mainFrame = Frame(main);
    ASSERT_NE(0u, mainFrame);
    const std::vector<RootEvent> events = ReadRootEvents(ReadText(rootEvents));
    const FramePlace mainPlace = PlaceOf(events, mainFrame), picturePlace = PlaceOf(events, pictureFrame);
    ASSERT_TRUE(mainPlace.mapped && picturePlace.mapped) << ReadText(rootEvents);
    size_t gone = events.size();
    for (size_t i = picturePlace.mapIndex; i < events.size() && gone == events.size(); ++i)
        if (events[i].window == pictureFrame && (events[i].type == "UnmapNotify" || events[i].type == "DestroyNotify"))
            gone = i;
    ASSERT_LT(gone, events.size()) << "the picture's frame never went";
    EXPECT_LT(mainPlace.mapIndex, gone) << "the main window came only after the picture went";
}

// Right after the start, without a click, the flight list has the keys: the
// Menu key opens its menu, Return opens the selected flight's editor. Also
// where the start's question came over the main window first and was
// answered by its keys.
TEST_F(FlightLogKeys, RightAfterTheStartTheListHasTheKeys)
{
    for (int day = 1; day <= 3; ++day)
        Store(Flight(5, day));
    AddDueEvent();
    for (const bool question : {true, false})
    {
        SCOPED_TRACE(question ? "after the start's question" : "a plain start");
        const std::string main = StartOnLogbook();
        ASSERT_FALSE(main.empty()) << "no main window";
        if (question)
        {
            const std::string box = WaitWindow("^Termine$");
            ASSERT_FALSE(box.empty()) << "no question";
            KeysTo(box, "alt+n");
            ASSERT_TRUE(WaitFor([&] { return Windows("^Termine$").empty(); }, 30)) << "the question stays";
        }
        EXPECT_TRUE(MenuKeyOpensTheMenu(main)) << "the list has no keys after the start";
        EXPECT_TRUE(ReturnOpensTheEditor(main)) << "the list has no keys after the start";
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        program = -1;
        std::system(("rm -rf '" + home + "/run'/*").c_str());
        ASSERT_TRUE(WaitFor([&] { return Windows("Vantelbo").empty(); }, 30));
        // The next start without a reminder.
        ASSERT_EQ(0, std::system(("sqlite3 '" + path.ToStdString() + "' 'UPDATE Event SET Notify=0'").c_str()));
    }
}

// The print preview opened from the command bar and closed by its Close
// button: the flight list has the keys again without a click (the Menu key
// opens its menu, Return the selected flight's editor), and the window's
// shortcuts work.
TEST_F(FlightLogKeys, AfterThePreviewClosesTheListHasTheKeysAgain)
{
    for (int day = 1; day <= 3; ++day)
        Store(Flight(5, day));
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    ASSERT_TRUE(ClickSelectedRow(main)) << "no selected flight";
    ASSERT_TRUE(MenuKeyOpensTheMenu(main)) << "the list has no keys after a click";
    const std::vector<int> bar = BarButtons(main);
    ASSERT_GE(bar.size(), 6u);
    Click(main, bar[2], 16);
    const std::string preview = WaitWindow("Druckvorschau");
    ASSERT_FALSE(preview.empty()) << "no preview";
    std::vector<int> buttons;
    ASSERT_TRUE(WaitFor([&] {
        Run("xdotool mousemove 1279 1023");
        return (buttons = ToolButtonCentres(Shot(preview))).size() >= 7;
    }));
    Click(preview, buttons[0], 16);
    ASSERT_TRUE(WaitFor([&] { return Windows("Druckvorschau").empty(); }, 30)) << "the preview stays";
    ASSERT_TRUE(WaitFor([&] { return Active() == main; }, 30)) << "the main window is not active";
    // The keys as they come, to whatever has them.
    Run("xdotool key --clearmodifiers Menu");
    const std::string menu = WaitPopup({main}, 20);
    EXPECT_FALSE(menu.empty()) << "the Menu key did not reach the list";
    Run("xdotool key --clearmodifiers Escape");
    WaitFor([&] { return menu.empty() || !Visible(menu); }, 20);
    EXPECT_TRUE(ReturnOpensTheEditor(main)) << "Return did not reach the list";
    Run("xdotool key --clearmodifiers ctrl+n");
    EXPECT_FALSE(WaitWindow("^Neuer Eintrag", 30).empty()) << "Ctrl+N did nothing";
}

// The command bar by the keys alone. Tab from the flight list reaches the
// bar and marks its first button; the arrows, Home and End move the mark
// over the shown buttons (Open, Print, Preview, PDF, Settings, Help) and
// stop at the ends; Return and Space press the marked button as a click on
// its body does (the settings open, Escape closes them and the keys are back
// on the list, and Tab returns to the bar); Down, F4 and
// Alt+Down open its menu as a click on its arrow does, which Escape closes
// with nothing opened, and whose entries Down and Return choose; the
// settings chosen there give the keys back to the list, where Return opens
// the selected flight.
TEST_F(FlightLogKeys, TheCommandBarIsWorkedByTheKeysAlone)
{
    for (int day = 1; day <= 3; ++day)
        Store(Flight(5, day));
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    const std::vector<int> bar = BarButtons(main);
    ASSERT_EQ(6u, bar.size());
    const Picture plain = Shot(main);
    // The buttons drawn otherwise than in the bar without the keys: the
    // one that shows the mark.
    const auto marked = [&] {
        std::vector<int> out;
        const Picture now = Shot(main);
        if (now.width != plain.width || now.height != plain.height)
            return std::vector<int>{-1};
        for (size_t i = 0; i < bar.size(); ++i)
        {
            bool differs = false;
            for (int y = 2; y < 48 && !differs; ++y)
                for (int x = bar[i] - 20; x <= bar[i] + 20 && !differs; ++x)
                    differs = now.At(x, y) != plain.At(x, y);
            if (differs)
                out.push_back(static_cast<int>(i));
        }
        return out;
    };
    const auto markedOnly = [&](int button) {
        std::vector<int> now;
        const bool shown = WaitFor([&] { return (now = marked()) == std::vector<int>{button}; }, 30);
        if (!shown)
        {
            std::string list;
            for (int i : now)
                list += " " + std::to_string(i);
            ADD_FAILURE() << "marked:" << list << " instead of " << button;
        }
        return shown;
    };
    ASSERT_TRUE(marked().empty()) << "a button shows a mark before the keys reach the bar";
    // From the list the next stop is the command bar.
    KeysTo(main, "Tab");
    ASSERT_TRUE(markedOnly(0)) << "Tab from the list does not mark the bar's first button";
    const struct
    {
        const char* keys;
        int mark;
    } moves[] = {
        {"Right", 1}, {"End", 5}, {"Left", 4}, {"Home", 0}, {"Left", 0}, {"Right Right Right Right", 4},
    };
    for (const auto& move : moves)
    {
        KeysTo(main, move.keys);
        ASSERT_TRUE(markedOnly(move.mark)) << move.keys;
    }
    for (const char* press : {"Return", "space"})
    {
        KeysTo(main, press);
        const std::string sheet = WaitWindow("^Einstellungen$", 60);
        ASSERT_FALSE(sheet.empty()) << press << " on Settings does not open the settings";
        KeysTo(sheet, "Escape");
        ASSERT_TRUE(WaitFor([&] { return Windows("^Einstellungen$").empty(); }, 30)) << "the settings stay";
        // A window opened from the bar gives the keys back to the list.
        ASSERT_TRUE(WaitFor([&] { return marked().empty(); }, 30)) << "after the settings the bar keeps a mark";
        KeysTo(main, "Tab End Left");
        ASSERT_TRUE(markedOnly(4)) << "Tab from the list after the settings";
    }
    for (const char* open : {"Down", "F4", "alt+Down"})
    {
        KeysTo(main, open);
        const std::string menu = WaitPopup({main}, 30);
        ASSERT_FALSE(menu.empty()) << open << " on Settings opens no menu";
        Run("xdotool key --clearmodifiers Escape");
        ASSERT_TRUE(WaitFor([&] { return !Visible(menu); }, 30)) << "Escape leaves the menu of " << open;
        ASSERT_TRUE(markedOnly(4)) << "after the menu of " << open;
        EXPECT_TRUE(Windows("^Einstellungen$").empty()) << "the menu of " << open << " opened the settings";
    }
    // The menu's entries are chosen by the keys too: its first, the settings.
    KeysTo(main, "Down");
    ASSERT_FALSE(WaitPopup({main}, 30).empty()) << "Down opens no menu";
    Run("xdotool key --clearmodifiers Down Return");
    const std::string sheet = WaitWindow("^Einstellungen$", 60);
    ASSERT_FALSE(sheet.empty()) << "the menu's first entry does not open the settings";
    KeysTo(sheet, "Escape");
    ASSERT_TRUE(WaitFor([&] { return Windows("^Einstellungen$").empty(); }, 30)) << "the settings stay";
    EXPECT_TRUE(WaitFor([&] { return marked().empty(); }, 30)) << "after the settings from the menu the bar keeps a mark";
    Run("xdotool key --clearmodifiers Return");
    const std::string editor = WaitPopup({main}, 30);
    ASSERT_FALSE(editor.empty()) << "Return after Escape opens nothing";
    EXPECT_EQ("Eintrag \xC3\xA4ndern", Trim(Run("xdotool getwindowname " + editor)))
        << "Return after Escape did not reach the list";
}

namespace {
// The first row of the picture, between the columns x0 and x1, where it
// differs from `before`; -1 when none does (or the pictures differ in size).
int FirstChangedRow(const Picture& before, const Picture& now, int x0, int x1)
{
    if (before.width != now.width || before.height != now.height)
        return -1;
    for (int y = 0; y < now.height; ++y)
        for (int x = x0; x < std::min(x1, now.width); ++x)
            if (now.At(x, y) != before.At(x, y))
                return y;
    return -1;
}

// Whether the list's part of the window (right of the navigation bar,
// below the command bar) differs between the pictures.
bool ListDiffers(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return true;
    for (int y = 60; y < a.height - 30; y += 2)
        for (int x = 200; x < a.width - 30; x += 2)
            if (a.At(x, y) != b.At(x, y))
                return true;
    return false;
}
} // namespace

// The navigation bar by the keys alone. Shift+Tab from the flight list
// gives it the keys and marks its first item; Down passes over the group
// headings; Return on "Neuer Filter..." opens the filter sheet, on the saved
// filter and on a year item shows the list filtered and, again, whole; the
// Menu key opens the saved filter's menu, whose first entry edits it;
// Escape gives the keys back to the list; End and Return open the last
// folder, whose "Neue Notiz..." Home, Down and Return open.
TEST_F(FlightLogKeys, TheNavigationBarIsWorkedByTheKeysAlone)
{
    Store(Flight(5, 1));
    Store(Flight(5, 2));
    LogValues older = Flight(5, 3);
    older.date = COleDateTime(2023, 5, 3, 0, 0, 0);
    older.aircraftId = glider;
    Store(older);
    // A saved filter: the glider's flights.
    CLogFilterData* filters = doc->GetLogFilterData();
    CDbFilterEntry* saved = filters->CreateFilter();
    static_cast<CLogFilter*>(saved)->SetValues(0, 0, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, glider, -1, -1,
                                               -1, -1, -1, -1, -1, -1, 0, 999, "", -1, -1, -1);
    saved->SetName("Segler");
    ASSERT_TRUE(filters->Save(&saved));
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    Run("xdotool mousemove 1279 1023");
    // The window as it stays while the list has the keys.
    Picture plain = Shot(main);
    ASSERT_TRUE(WaitFor([&] {
        const Picture now = Shot(main);
        const bool same = FirstChangedRow(plain, now, 0, now.width) < 0 && now.width > 600;
        plain = now;
        return same;
    }));
    // The top of the bar's marked item: the first row of the bar drawn
    // otherwise than in the plain window.
    const auto markAt = [&] { return FirstChangedRow(plain, Shot(main), 2, 170); };
    // Where the mark stands after one key. One at a time: the first place
    // below the last is where the mark stands once the key is handled, but
    // only a passing one while further keys are on their way.
    const auto markMovesTo = [&](const char* key, int after) {
        KeysTo(main, key);
        int y = -1;
        WaitFor([&] { return (y = markAt()) > after; }, 30);
        return y;
    };
    ASSERT_LT(markAt(), 0) << "the bar shows a mark before it has the keys";
    const int first = markMovesTo("shift+Tab", 0);
    ASSERT_GT(first, 0) << "Shift+Tab from the list marks nothing in the bar";
    const int second = markMovesTo("Down", first);
    ASSERT_GT(second, first) << "Down does not move the mark";
    const int newFilter = markMovesTo("Down", second);
    ASSERT_GT(newFilter, second) << "Down does not move the mark";
    KeysTo(main, "Return");
    const std::string sheet = WaitPopup({main}, 60);
    ASSERT_FALSE(sheet.empty()) << "Return on \"Neuer Filter...\" opens nothing";
    KeysTo(sheet, "Escape");
    ASSERT_TRUE(WaitFor([&] { return !Visible(sheet); }, 30)) << "the filter sheet stays";
    ASSERT_TRUE(WaitFor([&] { return markAt() == newFilter; }, 30)) << "the mark is gone after the sheet";
    const int savedFilter = markMovesTo("Down", newFilter);
    ASSERT_GT(savedFilter, newFilter);
    // Return on the saved filter and on a year item shows the list
    // filtered, and again whole.
    const auto returnFiltersAndUnfilters = [&](const char* what) {
        const Picture whole = Shot(main);
        KeysTo(main, "Return");
        Picture filtered;
        EXPECT_TRUE(WaitFor([&] { return ListDiffers(whole, filtered = Shot(main)); }, 30))
            << "Return on " << what << " leaves the list as it was";
        KeysTo(main, "Return");
        EXPECT_TRUE(WaitFor([&] { return ListDiffers(filtered, Shot(main)); }, 30))
            << "Return again on " << what << " leaves the list filtered";
    };
    returnFiltersAndUnfilters("the saved filter");
    // The saved filter's menu: its first entry edits the filter.
    KeysTo(main, "Menu");
    const std::string menu = WaitPopup({main}, 30);
    ASSERT_FALSE(menu.empty()) << "the Menu key opens no menu on the saved filter";
    Run("xdotool key --clearmodifiers Down Return");
    const std::string edit = WaitPopup({main}, 60);
    ASSERT_FALSE(edit.empty()) << "the menu's first entry opens nothing";
    KeysTo(edit, "Escape");
    ASSERT_TRUE(WaitFor([&] { return !Visible(edit); }, 30)) << "the filter sheet stays";
    const int year = markMovesTo("Down", savedFilter);
    ASSERT_GT(year, savedFilter);
    returnFiltersAndUnfilters("the year");
    KeysTo(main, "Escape");
    EXPECT_TRUE(WaitFor([&] { return markAt() < 0; }, 30)) << "Escape leaves the mark on the bar";
    Run("xdotool key --clearmodifiers Return");
    const std::string editor = WaitPopup({main}, 30);
    ASSERT_FALSE(editor.empty()) << "Return after Escape opens nothing";
    EXPECT_EQ("Eintrag \xC3\xA4ndern", Trim(Run("xdotool getwindowname " + editor)));
    KeysTo(editor, "Escape");
    ASSERT_TRUE(WaitFor([&] { return !Visible(editor); }, 30));
    // The last folder, then its second item.
    KeysTo(main, "shift+Tab End Return Home Down Return");
    EXPECT_FALSE(WaitWindow("^Neue Notiz$", 60).empty()) << "no new note by the keys";
}

// The events view's tab bar by the keys: Ctrl+Page Down and Ctrl+Page Up
// from the list show the notes and the events, Left and Right in the tab bar
// as well; a note is made, edited and deleted by the keys alone.
TEST_F(FlightLogKeys, TheNotesAreShownMadeEditedAndDeletedByTheKeys)
{
    Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) VALUES(1,'Medical',#2031-01-01#,0,0)");
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    const auto note = [&] {
        return Trim(Capture("sqlite3 '" + path.ToStdString() + "' 'SELECT Comment FROM Comment'"));
    };
    // Return on the list opens the shown row's editor, which tells the tab.
    const auto returnOpens = [&](const std::string& title) {
        Run("xdotool key --clearmodifiers Return");
        const std::string editor = WaitWindow("^" + title + "$", 30);
        if (!editor.empty())
            KeysTo(editor, "Escape");
        return !editor.empty() && WaitFor([&] { return !Visible(editor); }, 30);
    };
    // The events view and a new note, by their shortcuts.
    KeysTo(main, "ctrl+t ctrl+n");
    const std::string made = WaitWindow("^Neue Notiz$", 60);
    ASSERT_FALSE(made.empty()) << "no new note";
    KeysTo(made, journey::KeysTyping("Erste Notiz") + " alt+o");
    ASSERT_TRUE(WaitFor([&] { return note() == "Erste Notiz"; }, 30)) << note();
    // The new note shows among the notes, where the list edits it.
    KeysTo(main, "Escape");
    const std::string editor = [&] {
        Run("xdotool key --clearmodifiers Return");
        return WaitWindow("^Notiz \xC3\xA4ndern$", 30);
    }();
    ASSERT_FALSE(editor.empty()) << "the list does not show the new note";
    KeysTo(editor, "ctrl+a" + journey::KeysTyping("Zweite Notiz") + " alt+o");
    ASSERT_TRUE(WaitFor([&] { return note() == "Zweite Notiz"; }, 30)) << note();
    KeysTo(main, "ctrl+Prior");
    EXPECT_TRUE(returnOpens("Termin \xC3\xA4ndern")) << "Ctrl+Page Up does not show the events";
    KeysTo(main, "ctrl+Next");
    EXPECT_TRUE(returnOpens("Notiz \xC3\xA4ndern")) << "Ctrl+Page Down does not show the notes";
    KeysTo(main, "ctrl+Prior");
    ASSERT_TRUE(returnOpens("Termin \xC3\xA4ndern")) << "Ctrl+Page Up does not show the events";
    // The tab bar follows the list; Left and Right choose its tabs.
    KeysTo(main, "Tab Right Left Right shift+Tab");
    EXPECT_TRUE(returnOpens("Notiz \xC3\xA4ndern")) << "Right in the tab bar does not show the notes";
    KeysTo(main, "Delete");
    const std::string question = WaitPopup({main}, 30);
    ASSERT_FALSE(question.empty()) << "Delete asks nothing";
    KeysTo(question, "alt+j");
    EXPECT_TRUE(WaitFor([&] { return note().empty(); }, 30)) << note();
}

// The GPS tracking wizard's link to the service, which has no address yet:
// a stop of the keys, where Space and Return act as its click and ask for
// the address; Return does not reach the wizard's Finish, which the typed
// name and password have made the default.
TEST_F(FlightLogKeys, SpaceAndReturnOnTheServicesLinkAskForItsAddress)
{
    Exec(wxString::Format("UPDATE Settings SET ActiveModules=%d",
                          doc->GetSettings()->GetActiveModules() | CQuillavenDoc::ModuleGpsTracking));
    const std::string main = StartOnLogbook();
    ASSERT_FALSE(main.empty()) << "no main window";
    // The command bar's GPS button: the one before Settings and Help.
    KeysTo(main, "Tab End Left Left Return");
    const std::string wizard = WaitWindow("^GPS Tracking System$", 60);
    ASSERT_FALSE(wizard.empty()) << "no GPS tracking wizard";
    // The page opens on the name; the password follows, the link comes
    // before them.
    KeysTo(wizard, journey::KeysTyping("pilot") + " Tab" + journey::KeysTyping("geheim") + " shift+Tab shift+Tab");
    for (const char* key : {"space", "Return"})
    {
        SCOPED_TRACE(key);
        KeysTo(wizard, key);
        const std::string asked = WaitPopup({main, wizard}, 30);
        ASSERT_FALSE(asked.empty()) << key << " on the link opens nothing";
        EXPECT_EQ("Domain \xC3\xA4ndern", Trim(Run("xdotool getwindowname " + asked)));
        KeysTo(asked, "Escape");
        ASSERT_TRUE(WaitFor([&] { return !Visible(asked); }, 30)) << "the address dialog stays";
        EXPECT_TRUE(Visible(wizard)) << "the wizard went on";
    }
}
