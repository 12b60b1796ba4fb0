// The thread of a read beside the window: told to give up, it ends and its
// owner's wait returns.
#include "model/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

// A read that goes on as long as it is not told to give up (as a read of a
// large logbook would): a stop, and the end of its owner, tell it and return
// once it has ended. Should neither tell it, the test lets the read end
// itself after a generous wait and fails.
TEST(WorkerThreadTest, AStopTellsAReadThatWouldGoOnToGiveUpAndReturns)
{
    for (const bool ownerGoes : {false, true})
    {
        SCOPED_TRACE(ownerGoes ? "its owner goes" : "stopped");
        auto worker = std::make_unique<QvWorkerThread>();
        const std::atomic<bool>& givenUp = worker->GivenUp();
        std::atomic<bool> released{false};
        std::atomic<long> partsRead{0};
        worker->Start([&] {
            while (!givenUp && !released)
            {
                ++partsRead;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // The read is under way.
        const auto started = std::chrono::steady_clock::now();
        while (partsRead == 0 && std::chrono::steady_clock::now() - started < std::chrono::minutes(1))
            std::this_thread::yield();
        ASSERT_GT(partsRead, 0);
        std::future<void> stop = std::async(std::launch::async, [&] {
            if (ownerGoes)
                worker.reset();
            else
                worker->Stop();
        });
        const bool returned = stop.wait_for(std::chrono::seconds(50)) == std::future_status::ready;
        const long readAtReturn = partsRead;
        released = true;
        stop.get();
        ASSERT_TRUE(returned) << "the read was not told to give up";
        // Ended, not left running: it reads nothing after the stop returned.
        EXPECT_EQ(readAtReturn, partsRead.load());
    }
}
