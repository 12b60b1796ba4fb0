#include "platform/MemoryGiveBack.h"

#include <malloc.h>

#include <mutex>
#include <thread>

namespace {
std::mutex g_mutex;
bool g_running = false;
bool g_again = false;
// Holds alive, and whether a give-back was asked for while one was.
int g_holds = 0;
bool g_waiting = false;

// Starts the thread, or has the running one trim once more; g_mutex held.
void StartLocked()
{
    if (g_running)
    {
        g_again = true;
        return;
    }
    g_running = true;
    std::thread([] {
        for (;;)
        {
            ::malloc_trim(0);
            std::lock_guard<std::mutex> lock(g_mutex);
            if (!g_again)
            {
                g_running = false;
                return;
            }
            g_again = false;
            if (g_holds > 0)
            {
                // The next round waits for the work that began meanwhile.
                g_waiting = true;
                g_running = false;
                return;
            }
        }
    }).detach();
}
} // namespace

void QvGiveMemoryBackSoon()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_holds > 0)
    {
        g_waiting = true;
        return;
    }
    StartLocked();
}

QvMemoryGiveBackHold::QvMemoryGiveBackHold()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_holds;
}

QvMemoryGiveBackHold::~QvMemoryGiveBackHold()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_holds == 0 && g_waiting)
    {
        g_waiting = false;
        StartLocked();
    }
}

void QvKeepHeapTop()
{
    // Fixed values end glibc's own threshold adjustment, so both are set
    // the way it would set them after freeing a large block: blocks of this
    // size and up come from their own mapping, the top is trimmed past
    // twice that.
    constexpr int kMapped = 2 * 1024 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, kMapped);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kMapped);
}
