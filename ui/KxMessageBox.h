// Real message boxes for the program: installs the message-box seam's handler
// so that KxMessageBox shows a wx message dialog on the main thread. Called
// from a worker thread, the box is shown on the main thread while the worker
// waits for the answer.
#pragma once

#include <wx/string.h>

#include <functional>

class wxFont;
class wxTopLevelWindow;
class wxWindow;

// Installs the handler (the application calls it once at start-up).
void KxInstallMessageBoxHandler();
// Shows the box now, on the calling (main) thread; answers IDOK, IDYES ...
int KxShowMessageDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style);
// The owner of a box: the given parent, else the innermost open modal
// dialog, else the main window; never a window on its way out.
wxWindow* KxMessageOwner(wxWindow* parent);
// Once the window is on the screen, it is raised and given the keys.
void KxBringToFrontWhenShown(wxTopLevelWindow& window);
// Waits on the main thread, at most the given time, until the window manager
// shows the window on the screen and the window has been drawn there; answers
// whether both happened. Meanwhile only the windowing system's window events
// are handled (as KxWaitForWorker does).
bool KxWaitUntilDrawn(wxTopLevelWindow& window, int milliseconds);
// Runs fn on the main thread and waits for it; runs it at once on the main
// thread. From a worker the call is queued to the main thread, which runs it
// from its event loop or from KxServeMainThreadCalls, whichever comes first.
void KxRunOnMainThread(const std::function<void()>& fn);
// Runs the calls workers have queued through KxRunOnMainThread now (main
// thread only; elsewhere it does nothing).
void KxServeMainThreadCalls();
// Waits on the main thread until done() holds, at most the given time (a
// negative time waits without limit); answers done(). Meanwhile the workers'
// queued calls run (a box a task asks for is shown) and windows are
// repainted, but no key, click or other queued event is handled: the caller
// may be in the middle of handling one itself.
bool KxWaitForWorker(const std::function<bool()>& done, int milliseconds);
// Handles the windowing system's window events that are waiting now
// (painting, sizing, mapping, the window manager's answers), on the main
// thread, also before the main loop runs (the start): a plain yield does
// nothing there, as no event loop is active yet. Keys and clicks stay
// queued, and no window is disabled meanwhile.
void KxYieldWindowEvents();
