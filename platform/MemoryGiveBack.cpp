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
