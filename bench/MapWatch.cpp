/*
 * Timestamps the appearing and disappearing of X11 windows on a reader thread with its own display
 * connection. Callers queue window ids and ask for times; the reader selects events on those
 * windows and records what arrives, all shared data being guarded by one mutex. A time is the
 * moment the reader took the event off the queue, not a server timestamp. A default time point
 * means nothing was recorded.
 */
#include "bench/MapWatch.h"

#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct QvMapWatch::State
{
    Display* display = nullptr;
    std::thread reader;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Windows to be selected on by the reader (the connection is its alone).
    std::vector<unsigned long> toWatch;
    // Latest times by window id. A later map overwrites the earlier one, and a destroy after an
    // unmap overwrites the time in gone.
    std::map<unsigned long, Clock::time_point> mapped, gone;
    // Maps of windows directly below the root, in order.
    std::vector<Clock::time_point> topMaps;

    void Run()
    {
        const Window root = DefaultRootWindow(display);
        // On the root this mask reports creation, mapping, unmapping and destruction of its direct
        // children, so these are seen without Watch.
        XSelectInput(display, root, SubstructureNotifyMask);
        XFlush(display);
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        while (!stop)
        {
            std::vector<unsigned long> fresh;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // Taking the whole queue at once keeps the mutex free during the X calls below.
                fresh.swap(toWatch);
            }
            for (unsigned long window : fresh)
            {
                XSelectInput(display, window, StructureNotifyMask);
                // A window already on the screen counts from now.
                XWindowAttributes attributes{};
                // Asked after selecting events, so a map between the two steps is not missed. A
                // time already recorded from an event is kept.
                if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (!mapped.count(window))
                        mapped[window] = Clock::now();
                }
            }
            if (!fresh.empty())
                XFlush(display);
            // Drained fully before the poll, since events already in Xlib's queue would not wake a
            // wait on the socket. The 2 ms timeout bounds how long stop and new windows go
            // unnoticed.
            while (XPending(display))
            {
                XEvent event;
                XNextEvent(display, &event);
                const Clock::time_point now = Clock::now();
                const std::lock_guard<std::mutex> lock(mutex);
                // The server gives the id of a window that went to a new
                // one (another run of the program): what was seen of the
                // old one is forgotten.
                if (event.type == CreateNotify)
                {
                    mapped.erase(event.xcreatewindow.window);
                    gone.erase(event.xcreatewindow.window);
                }
                else if (event.type == MapNotify)
                {
                    mapped[event.xmap.window] = now;
                    // A watched child of the root reports its map twice, once through itself and
                    // once through the root; counting only the latter gives one entry per map.
                    if (event.xmap.event == root)
                        topMaps.push_back(now);
                }
                else if (event.type == UnmapNotify)
                    gone[event.xunmap.window] = now;
                else if (event.type == DestroyNotify)
                    gone[event.xdestroywindow.window] = now;
                changed.notify_all();
            }
            ::poll(&fd, 1, 2);
        }
    }
};

QvMapWatch::QvMapWatch() : m_state(std::make_unique<State>())
{
    m_state->display = XOpenDisplay(nullptr);
    if (m_state->display)
        m_state->reader = std::thread([this] { m_state->Run(); });
}

QvMapWatch::~QvMapWatch()
{
    // The reader must have ended before the display it uses is closed.
    m_state->stop = true;
    if (m_state->reader.joinable())
        m_state->reader.join();
    if (m_state->display)
        XCloseDisplay(m_state->display);
}

bool QvMapWatch::Ok() const { return m_state->display != nullptr; }

void QvMapWatch::Watch(unsigned long window)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->toWatch.push_back(window);
}

QvMapWatch::Clock::time_point QvMapWatch::MappedAt(unsigned long window) const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    const auto found = m_state->mapped.find(window);
    return found == m_state->mapped.end() ? Clock::time_point{} : found->second;
}

QvMapWatch::Clock::time_point QvMapWatch::GoneAt(unsigned long window) const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    const auto found = m_state->gone.find(window);
    return found == m_state->gone.end() ? Clock::time_point{} : found->second;
}

// Returns at once if a later map is already recorded, else waits up to the given seconds. The
// comparison is strict: with maps at 10 and 12, after = 10 gives 12.
QvMapWatch::Clock::time_point QvMapWatch::FirstTopMapAfter(Clock::time_point after, double seconds) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    Clock::time_point found{};
    m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        const auto it = std::upper_bound(m_state->topMaps.begin(), m_state->topMaps.end(), after);
        if (it == m_state->topMaps.end())
            return false;
        found = *it;
        return true;
    });
    return found;
}
