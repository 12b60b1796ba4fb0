#include "app/EventLoopPoster.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register them) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A window test program opens the display here; a busy X server may
    // refuse a connection for a moment, so try a few times before giving up
    // with a clear message instead of running tests without a display.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
        started = wxEntryStart(argc, argv);
    }
    if (!started)
    {
        std::fprintf(stderr, "The wx library could not be initialised (is a display available?)\n");
        return 1;
    }
    // Log messages go to the test's output: a GUI log target would show them
    // in a modal box at exit, where no one answers it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // Workers' change notices reach the main thread through the event loop,
    // as in the program.
    KxSetMainThreadPoster(KxAppEventLoopPoster());
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
