// Window tests that need the X server to themselves.
#pragma once

#include <csignal>
#include <functional>
#include <future>
#include <string>
#include <sys/types.h>
#include <vector>

// Real pointer moves, clicks and keys go through the X server to whatever
// window is under the pointer or has the focus, and a text selection is
// cleared when another program on the display selects text. On a display
// shared by tests running in parallel, another test's window can take the
// click, the key or the selection. A test that depends on any of these runs
// itself again in a program of its own on a display of its own (an Xvfb
// started for it), where no other window interferes.
//
// Answers true in the outer run, after the inner run's result is checked
// (the caller then returns); false in the inner run, which does the work.
// The test is named "Suite.Name"; empty means the running test. With
// windowManager, a window manager (openbox) runs on that display, so that
// windows are stacked and given the keys as on a pilot's desktop. screen is
// the display's size and depth as Xvfb takes it ("1024x768x24" for a small
// screen).
bool RanOnOwnDisplay(const std::string& testName = std::string(), bool windowManager = false,
                     const std::string& screen = "1280x1024x24");

// Starts an Xvfb (1280x1024, 24 bits, or the screen given) on a free display, which the server
// itself picks and names on a pipe once it takes connections, so parallel
// tests never race for a number. Answers the number ("12"), empty when no
// server came up within a minute; server is the process to end afterwards.
// With a folder, the server keeps its screen memory there as the file
// Xvfb_screen0 (xwd's format): what a monitor would show, read without
// asking the server.
std::string StartOwnXvfb(pid_t& server, const std::string& screenFolder = std::string(),
                         const std::string& screen = "1280x1024x24");

// Starts a window manager on the display by `spawn` (which answers its
// process) and waits until it has announced itself on the root window. One
// that ends before that is started again, a few times; false when none
// announced itself within a minute. manager is the process to end
// afterwards: the running one, or -1 when the last one ended.
bool StartWindowManager(const std::string& display, const std::function<pid_t()>& spawn, pid_t& manager);

// The command that runs xfwm4, which wants a session bus, inside a D-Bus
// session of its own. Its errors, and those of the bus and of what the bus
// starts for it (xfconfd), go to the file logFile and never to the test's
// own output, which the test runner reads until every writer has closed it.
std::string XfwmSessionCommand(const std::string& logFile);

// Called in a forked child of the test before it starts a program: the
// program is killed when the test's program ends, also by a crash. No
// window manager, server or program under test outlives the test, where it
// would hold the test runner's output open until the runner's limit.
void EndsWithTheTest();

// Ends a process of the test's own by the signal and reaps it, killed when
// it has not ended within 15 s; nothing for none (pid not above 0).
void EndProcess(pid_t pid, int signal = SIGTERM);

// Ends a process group that leader started as its own (setpgid): the whole
// group is asked to end, and once the leader is reaped the group is waited
// for until none of it is left, killed when it lingers (the leader too, when
// it holds the signal back). A session bus may
// start a service (xfconfd) while it ends; that one is still in the group.
void EndProcessGroup(pid_t leader);

// Waits until the window manager has handled everything that reached it
// before (a click and the restacking it causes): it is asked to change the
// number of desktops and back, which it does only after what came before.
// run runs a command on the display and answers its output. False when the
// manager did not answer within a limit that holds on a loaded machine.
bool WindowManagerCaughtUp(const std::function<std::string(const std::string&)>& run);

// Presses keys on the display's keyboard (xdotool) once the window manager
// has made the window of that name the active one, on a thread of its own so
// that the caller's thread keeps its windows going. Answers the window's
// geometry as the window manager saw it before the keys ("WIDTH=..."), empty
// when the window did not become active within a minute (no key is pressed).
std::future<std::string> PressKeysWhenActive(const std::string& windowName, const std::string& keys);
// Width and height out of xdotool's "getwindowgeometry --shell" answer; 0
// when it names none.
void GeometrySize(const std::string& geometry, int& width, int& height);

// The windows `xdotool search` finds by the arguments ("--onlyvisible --name
// '^Title$'"), oldest first; env goes before the command (the display and
// the environment of the test's own, empty for the current one). A window
// destroyed while the search looks at it (a window manager takes down its
// frame as a dialog closes, a program replaces a window) makes the server
// answer with an error, on which xdotool ends without naming any window: the
// search is then made again, so that a window that is there is found.
std::vector<std::string> SearchWindows(const std::string& env, const std::string& arguments);
