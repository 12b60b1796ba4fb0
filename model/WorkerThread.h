// The thread of a read beside the window, which can be told to give up.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A worker that looks between two parts of its work whether it is to give
// up. Its owner stops it at the latest when it goes: the thread never
// outlives what it works for.
class QvWorkerThread
{
public:
    QvWorkerThread() = default;
    ~QvWorkerThread() { Stop(); }
    QvWorkerThread(const QvWorkerThread&) = delete;
    QvWorkerThread& operator=(const QvWorkerThread&) = delete;

    void Start(std::function<void()> work) { m_thread = std::thread(std::move(work)); }
    // Whether the worker is to give up.
    const std::atomic<bool>& GivenUp() const { return m_giveUp; }
    // Tells the worker to give up (nothing once it has ended) and waits for
    // its end.
    void Stop()
    {
        m_giveUp = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_giveUp{false};
    std::thread m_thread;
};
