#pragma once

// The main-thread poster of a wx program, installed by the program, the
// tests and the benchmark: it queues the task on the running application
// object's event loop; false while there is no application object. It lives
// above the platform layer, which knows no application object.

#include "platform/Seams.h"

#include <wx/app.h>

#include <functional>
#include <utility>

inline KxMainThreadPoster KxAppEventLoopPoster()
{
    return [](std::function<void()> task) {
        wxAppConsole* app = wxAppConsole::GetInstance();
        if (!app)
            return false;
        app->CallAfter(std::move(task));
        return true;
    };
}
