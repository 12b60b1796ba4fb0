// A pseudo-terminal that plays a flight timer from the master side.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The device: a thread on the master side that answers each received byte.
class PtyDevice
{
public:
    // Returns the bytes to send back (may sleep, write in pieces, or close).
    using Handler = std::function<void(PtyDevice& device, char byte)>;

    explicit PtyDevice(Handler handler) : m_handler(std::move(handler))
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(m_master, 0);
        grantpt(m_master);
        unlockpt(m_master);
        m_path = ptsname(m_master);
        m_thread = std::thread([this] { Run(); });
    }
    ~PtyDevice()
    {
        m_stop = true;
        m_thread.join();
        CloseMaster();
    }

    const std::string& Path() const { return m_path; }
    // The line speed the port set, as the master sees it.
    int Baud() const
    {
        termios tio{};
        if (m_master < 0 || tcgetattr(m_master, &tio) != 0)
            return 0;
        switch (cfgetospeed(&tio))
        {
        case B9600: return 9600;
        case B38400: return 38400;
        case B57600: return 57600;
        default: return -1;
        }
    }
    // Writes all bytes unless the test ends first.
    void Send(const std::string& bytes)
    {
        size_t done = 0;
        while (m_master >= 0 && done < bytes.size() && !m_stop && !m_unplug)
        {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                return;
            else
            {
                pollfd fd{m_master, POLLOUT, 0};
                ::poll(&fd, 1, 20);
            }
        }
    }
    // Sends in pieces with a pause between them (separate reads).
    void SendPieces(const std::vector<std::string>& pieces)
    {
        for (const auto& piece : pieces)
        {
            Send(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // A device that never ends its transmission: the line again and again
    // until the test ends or the cable is pulled.
    void SendEndlessly(const std::string& line)
    {
        while (!m_stop && !m_unplug && m_master >= 0)
            Send(line);
    }
    // Pulls the cable: the device's thread closes its side, which the port
    // sees as a hang-up.
    void Unplug() { m_unplug = true; }
    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void Run()
    {
        while (!m_stop && m_master >= 0)
        {
            if (m_unplug)
            {
                CloseMaster();
                return;
            }
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received += buffer[i];
                }
                m_handler(*this, buffer[i]);
            }
        }
    }

    Handler m_handler;
    int m_master = -1;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unplug{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_received;
};
