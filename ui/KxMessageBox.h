// Real message boxes for the program: installs the message-box seam's handler
// so that KxMessageBox shows a wx message dialog on the main thread. Called
// from a worker thread, the box is shown on the main thread while the worker
// waits for the answer.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// Installs the handler (the application calls it once at start-up).
void KxInstallMessageBoxHandler();
// Shows the box now, on the calling (main) thread; answers IDOK, IDYES ...
int KxShowMessageDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style);
// Runs fn on the main thread and waits for it; runs it at once on the main thread.
void KxRunOnMainThread(const std::function<void()>& fn);
