#pragma once
// A modal dialog shown while real keys are pressed on it: for window tests
// on a display of their own.
#include "support/Capture.h"
#include "support/OwnDisplay.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

// Shows the dialog modally and presses the keys (xdotool) once the window
// manager has made the window named `title` active. Answers what
// ShowModal answered: wxID_ABORT when no key reached it within two minutes.
// A dialog that kept the keys and stayed open is closed by Escape, so the
// test ends and its checks tell.
inline int ShowModalPressing(wxDialog& dialog, const std::string& title, const std::string& keys)
{
    dialog.SetTitle(title);
    std::atomic<bool> ended{false};
    std::future<void> pressing = std::async(std::launch::async, [&ended, title, keys] {
        if (PressKeysWhenActive(title, keys).get().empty())
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended)
            Capture("timeout 10 xdotool key Escape 2>/dev/null");
    });
    wxTimer bound;
    bound.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
    bound.StartOnce(120000);
    const int result = dialog.ShowModal();
    ended = true;
    bound.Stop();
    pressing.wait();
    return result;
}
