#include "platform/MemoryGiveBack.h"

#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
std::mutex g_mutex;
std::condition_variable g_done;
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
                g_done.notify_all();
                return;
            }
            g_again = false;
        }
    }).detach();
}

void QvWaitForMemoryGivenBack()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_done.wait(lock, [] { return !g_running; });
}
