// A top-level window of a test, deleted with the events its going leaves
// behind, also when a check stops the test: it goes before the logbook it
// shows.
#pragma once

#include <wx/app.h>
#include <wx/window.h>

struct WindowGuard
{
    explicit WindowGuard(wxWindow* shown) : window(shown) {}
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    ~WindowGuard()
    {
        delete window;
        wxTheApp->ProcessPendingEvents();
    }

    wxWindow* window;
};
