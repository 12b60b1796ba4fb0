#include "platform/MemoryGiveBack.h"

#include <malloc.h>

#include <mutex>
#include <thread>

namespace {
std::mutex g_mutex;
bool g_running = false;
bool g_again = false;
} // namespace

void QvGiveMemoryBackSoon()
{
    std::lock_guard<std::mutex> lock(g_mutex);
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
        }
    }).detach();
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
