// The program's end asked for by SIGTERM, SIGINT or SIGHUP, with its rules
// in one place:
// - The signal handler only notes the request (KxEndingOnSignal) and writes a
//   byte into a pipe that whatever event loop runs watches: the main loop, a
//   dialog's or box's, a pop-up menu's, the toolkit's own dialogs'. Nothing
//   runs while no signal comes.
// - Once asked, the start goes no further, and each step ends what holds the
//   program, innermost first: an open pop-up menu, the toolkit's own dialogs,
//   the innermost modal dialog or box, a frame run modally. Only a loop's
//   innermost modal window can be left; the one below it is ended at a later
//   step, once its own loop runs again.
// - The main window closes only between two events: in the main loop itself,
//   not in a yield, not in a pop-up menu's loop (the toolkit runs a pop-up
//   menu by spinning the main loop), not under a modal window. While it
//   closes, only boxes are ended: the close's own work runs to its end.
// - A timer takes a step every 100 ms until the process ends, so that what
//   comes up later (a box at idle time, from the window's close or from the
//   last save of the settings) is ended as well.
#pragma once

#include <wx/evtloopsrc.h>

#include <functional>
#include <memory>

class CMainFrame;
class wxTimer;

// Calls a function whenever a descriptor can be read, in whatever event loop
// runs (the main one, a dialog's, the toolkit's own print dialog's).
class CFdWatch : public wxEventLoopSourceHandler
{
public:
    explicit CFdWatch(std::function<void()> onRead) : m_onRead(std::move(onRead)) {}
    void OnReadWaiting() override { m_onRead(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> m_onRead;
};

class CEndRequest
{
public:
    CEndRequest();
    // Signals end the process the default way from here on (everything is
    // on disk by then), and the pipe is closed once no handler still runs.
    ~CEndRequest();
    CEndRequest(const CEndRequest&) = delete;
    CEndRequest& operator=(const CEndRequest&) = delete;

    // Installs the handlers of SIGTERM, SIGINT and SIGHUP and watches the
    // pipe.
    void Install();
    // Whether a signal asked the program to end. Any thread.
    static bool Requested();
    // The pipe's end that can be read once a signal came (-1 before Install),
    // for a wait outside the event loops to end at once.
    int WakeFd() const { return m_wakeRead; }
    // The window that closes at the end; null once it has gone.
    void SetWindow(CMainFrame* window) { m_window = window; }
    // One step towards the end; nothing while none was asked for.
    void Step();
    // No more steps: at the very end of the program.
    void Stop();

    // Whether the program stands between two events of its main loop, where
    // the main window may close or switch its logbook: the main loop runs
    // itself (not a yield, a pop-up menu's or a modal window's loop) and no
    // modal window, frame run modally or pop-up menu is open.
    static bool BetweenTwoEvents(const CMainFrame* window);

private:
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    CMainFrame* m_window = nullptr;
    // The window was asked to close (once), and that close runs now.
    bool m_closeAsked = false;
    bool m_inClose = false;
    std::unique_ptr<wxTimer> m_timer;
    std::unique_ptr<wxEventLoopSourceHandler> m_wakeHandler;
    std::unique_ptr<wxEventLoopSource> m_wakeSource;
};
