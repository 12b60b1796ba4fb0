// The main thread's waits for a worker that handle window events only: what
// a worker queues to the main thread meanwhile (its result) runs once the
// event loop runs on, without a key or a pointer move to wake the loop.
#include "UiTestSupport.h"
#include "support/OwnDisplay.h"
#include "ui/KxMessageBox.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <glib.h>

namespace {
// How the worker hands its result to the main thread, as the program's
// workers do.
enum class HandOff
{
    // wxTheApp->CallAfter
    AppCallAfter,
    // a window's CallAfter (the progress window's end)
    WindowCallAfter,
    // a command event posted to a window (the progress page's end)
    PostedCommand,
};

// How the main thread waits meanwhile.
enum class Wait
{
    // KxWaitForWorker, while the worker queues its result
    ForWorker,
    // KxYieldWindowEvents, after the worker queued it
    YieldWindowEvents,
};

struct Case
{
    const char* name;
    HandOff handOff;
    Wait wait;
};

constexpr int kResultId = wxID_HIGHEST + 77;

// Has the running event loop call fn from a source of the toolkit's main
// loop of its own, as it calls a handler of a click or a key: neither from
// wx's idle processing nor from a wx timer, after both of which wx wakes its
// idle processing again anyway.
void RunFromTheLoop(const std::function<void()>& fn)
{
    g_timeout_add(
        0,
        [](gpointer data) -> gboolean {
            (*static_cast<const std::function<void()>*>(data))();
            return G_SOURCE_REMOVE; // once
        },
        const_cast<std::function<void()>*>(&fn));
}
} // namespace

TEST(WorkerWait, AResultQueuedDuringAWaitRunsOnceTheLoopRunsWithoutAnyInput)
{
    // A key or a pointer move from anything else on the display would wake
    // the loop and run the result: the test has a display to itself.
    if (RanOnOwnDisplay())
        return;
    const Case cases[] = {
        {"the application's CallAfter during KxWaitForWorker", HandOff::AppCallAfter, Wait::ForWorker},
        {"a window's CallAfter during KxWaitForWorker", HandOff::WindowCallAfter, Wait::ForWorker},
        {"a posted command during KxWaitForWorker", HandOff::PostedCommand, Wait::ForWorker},
        {"the application's CallAfter before KxYieldWindowEvents", HandOff::AppCallAfter, Wait::YieldWindowEvents},
        {"a window's CallAfter before KxYieldWindowEvents", HandOff::WindowCallAfter, Wait::YieldWindowEvents},
        {"a posted command before KxYieldWindowEvents", HandOff::PostedCommand, Wait::YieldWindowEvents},
    };
    // One limit for the whole table, so that a run with the fault fails
    // within the test's own time limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Never shown: a window on the screen gets the windowing system's
        // events, which would wake the loop as input does.
        auto* window = new wxFrame(nullptr, wxID_ANY, "worker");
        wxGUIEventLoop loop;
        bool ran = false, limitReached = false, waited = false;
        const auto result = [&] {
            ran = true;
            if (loop.IsRunning())
                loop.Exit();
        };
        window->Bind(
            wxEVT_MENU, [&](wxCommandEvent&) { result(); }, kResultId);
        // The limit ends the loop when the result has not run by then; its
        // timer wakes the loop, so it only marks the failure.
        wxTimer limit;
        limit.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            limitReached = true;
            loop.Exit();
        });

        std::mutex mutex;
        std::condition_variable changed;
        bool waiting = false;
        std::atomic<bool> queued{false};
        std::thread worker;
        const auto handOff = [&] {
            switch (c.handOff)
            {
            case HandOff::AppCallAfter: wxTheApp->CallAfter([&] { result(); }); break;
            case HandOff::WindowCallAfter: window->CallAfter([&] { result(); }); break;
            case HandOff::PostedCommand:
            {
                wxCommandEvent done(wxEVT_MENU, kResultId);
                window->GetEventHandler()->AddPendingEvent(done);
                break;
            }
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                queued = true;
            }
            changed.notify_all();
        };

        // Started from inside the running loop, as the program's waits are.
        const std::function<void()> scenario = [&] {
            if (c.wait == Wait::ForWorker)
            {
                // The worker queues its result once the main thread waits.
                worker = std::thread([&] {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        changed.wait(lock, [&] { return waiting; });
                    }
                    handOff();
                });
                // Done once a turn of the wait has handled window events
                // with the result queued.
                int turnsQueued = 0;
                waited = KxWaitForWorker(
                    [&] {
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            waiting = true;
                        }
                        changed.notify_all();
                        return queued && ++turnsQueued > 1;
                    },
                    30000);
            }
            else
            {
                worker = std::thread(handOff);
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    waited = changed.wait_for(lock, std::chrono::seconds(30), [&] { return queued.load(); });
                }
                KxYieldWindowEvents();
            }
            EXPECT_FALSE(ran) << "the wait ran the result itself";
        };
        RunFromTheLoop(scenario);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        limit.StartOnce(std::max(1, static_cast<int>(left.count())));
        loop.Run();
        limit.Stop();
        if (worker.joinable())
            worker.join();

        EXPECT_TRUE(waited);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(limitReached) << "the queued result waited for input that never came";
        window->Destroy();
        // Runs the result when it is still queued: it refers to this case.
        Pump();
    }
}
