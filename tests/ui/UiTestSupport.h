// Helpers for the window tests: a top-level frame to put controls in, event
// pumping, and synthetic mouse and key events delivered to a window.
#pragma once

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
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
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 30000)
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

// Counts the real presses of one key that reached the program's windows and
// were handled there: a press counts once its release has reached a window
// and the events that its handling queued have run. A test waits on Count()
// to know that a window has had a key and answered it (from any thread).
class KeysHandled : public wxEventFilter
{
public:
    explicit KeysHandled(int keyCode) : m_key(keyCode) { wxEvtHandler::AddFilter(this); }
    ~KeysHandled() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_KEY_UP && static_cast<wxKeyEvent&>(event).GetKeyCode() == m_key)
        {
            // Queued twice: after what the press queued, and after what that queued.
            std::shared_ptr<std::atomic<int>> count = m_count;
            wxTheApp->CallAfter([count] { wxTheApp->CallAfter([count] { ++*count; }); });
        }
        return Event_Skip;
    }
    int Count() const { return *m_count; }

private:
    int m_key;
    std::shared_ptr<std::atomic<int>> m_count = std::make_shared<std::atomic<int>>(0);
};

// The processes whose parent is this one, in any state (also ended ones
// not reaped yet).
inline int ChildProcessCount()
{
    int count = 0;
    DIR* proc = ::opendir("/proc");
    while (const dirent* entry = proc ? ::readdir(proc) : nullptr)
    {
        // Processes only: a folder named by its number.
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t end = stat.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(end + 1));
        std::string state;
        long parent = 0;
        if (fields >> state >> parent && parent == static_cast<long>(::getpid()))
            ++count;
    }
    if (proc)
        ::closedir(proc);
    return count;
}
