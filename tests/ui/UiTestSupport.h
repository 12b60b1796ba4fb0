// Helpers for the window tests: a top-level frame to put controls in, event
// pumping, and synthetic mouse and key events delivered to a window.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <thread>

// Runs pending events until nothing is left (or the time is up).
inline void Pump(int milliseconds = 0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    wxTheApp->ProcessPendingEvents();
}

// Pumps until the condition holds, at most the given time; answers it.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = leftDown;
    window->GetEventHandler()->ProcessEvent(event);
}

inline void SendKeyDown(wxWindow* window, int key, bool ctrl = false, bool shift = false)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(window);
    event.m_keyCode = key;
    event.m_controlDown = ctrl;
    event.m_shiftDown = shift;
    window->GetEventHandler()->ProcessEvent(event);
}

// A frame that lives for one test.
struct TestFrame
{
    wxFrame* frame;
    explicit TestFrame(const wxSize& size = wxSize(600, 400))
        : frame(new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, size))
    {
        frame->Show();
        Pump();
    }
    ~TestFrame()
    {
        frame->Destroy();
        Pump();
    }
    wxFrame* operator->() const { return frame; }
};
