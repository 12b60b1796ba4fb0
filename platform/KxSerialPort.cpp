/*
 * Drives a serial port from the caller's thread while a second thread waits for events on it. The
 * order is Open, Setup, StartListener, and a mask other than 0 to let events through. The listener
 * polls the port together with a pipe that wakes it when the mask or the stop flag changes. After
 * reporting bytes it rests until Read arms it again. The mutex guards the stop flag, the mask and
 * the armed flag between the two threads.
 */
#include "platform/KxSerialPort.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
std::string& Pattern()
{
    static std::string pattern = "/dev/ttyUSB%d";
    return pattern;
}
} // namespace

CKxSerialPort::~CKxSerialPort() { Close(); }

std::string CKxSerialPort::PortPath(int number)
{
    char path[256];
    std::snprintf(path, sizeof path, Pattern().c_str(), number);
    return path;
}

void CKxSerialPort::SetPortPattern(const std::string& pattern) { Pattern() = pattern; }

int CKxSerialPort::Open(const std::string& path)
{
    Close();
    // O_NOCTTY keeps the port from becoming the controlling terminal. O_NONBLOCK lets the open
    // return without a carrier and makes later reads and writes return at once.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return m_lastError = errno;
    m_fd = fd;
    m_baud = 0;
    m_lastError = 0;
    return 0;
}

void CKxSerialPort::Close()
{
    // The thread polls m_fd, so it must have ended before the descriptor is closed and its number
    // can be given out again.
    StopListener();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_baud = 0;
}

bool CKxSerialPort::Setup(int baud)
{
    speed_t speed;
    switch (baud)
    {
    case 9600: speed = B9600; break;
    case 38400: speed = B38400; break;
    case 57600: speed = B57600; break;
    default: return false;
    }
    termios tio{};
    if (m_fd < 0 || tcgetattr(m_fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSTOPB | PARENB | CSIZE | CRTSCTS);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return false;
    tcflush(m_fd, TCIOFLUSH);
    m_baud = baud;
    return true;
}

int CKxSerialPort::Read(char* buffer, int size)
{
    if (m_fd < 0)
    {
        m_lastError = EBADF;
        return -1;
    }
    const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(size));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Arming comes after the read, so the bytes just taken do not raise another event. If the
        // buffer was too small for all of them, the next poll reports the rest.
        m_armed = true;
    }
    m_cv.notify_all();
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    m_lastError = errno;
    return -1;
}

int CKxSerialPort::Write(const void* data, size_t size)
{
    if (m_fd < 0)
        return EBADF;
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return m_lastError = errno;
            pollfd out{m_fd, POLLOUT, 0};
            // Each wait for room in the output buffer lasts at most 1000 ms; a line that takes
            // nothing in that time ends the write with EIO.
            if (::poll(&out, 1, 1000) <= 0 || (out.revents & (POLLERR | POLLHUP)))
                return m_lastError = EIO;
            continue;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    // write only fills the kernel's buffer; tcdrain waits until the bytes have been sent.
    tcdrain(m_fd);
    return 0;
}

void CKxSerialPort::StartListener(Listener listener)
{
    StopListener();
    if (m_fd < 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_listener = std::move(listener);
    // The flags need no lock here, as the old thread has been joined and the new one is not yet
    // started. The mask keeps its value from before.
    m_stop = false;
    m_armed = true;
    m_thread = std::thread([this] { Run(); });
}

void CKxSerialPort::SetEventMask(int mask)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mask = mask;
    }
    // The listener may be waiting on the condition variable or inside poll, and each needs its own
    // signal.
    m_cv.notify_all();
    Wake();
}

// Must not be called from the listener callback, because the thread would then join itself.
void CKxSerialPort::StopListener()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    Wake();
    m_thread.join();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
}

void CKxSerialPort::Wake()
{
    if (m_wake[1] >= 0)
    {
        const char byte = 1;
        // The pipe does not block. If it is full the byte is dropped, which does no harm: the
        // bytes already in it wake the poll.
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &byte, 1);
    }
}

void CKxSerialPort::Run()
{
    for (;;)
    {
        {
            // Nothing to watch while muted or until the last event was read.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || (m_armed && m_mask != 0); });
            if (m_stop)
                return;
        }
        // The lock is released before the poll, which has no time limit, so Read and SetEventMask
        // are not held up by it.
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
        {
            char drain[16];
            while (::read(m_wake[0], drain, sizeof drain) > 0)
            {
            }
            // The flags may have changed, so the loop starts over and tests them before looking at
            // the port.
            continue;
        }
        int event = 0;
        int error = 0;
        {
            // Stop and mask are tested again because they can change between the end of the poll
            // and this lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            if (m_mask == 0)
                continue;
            // A hang-up (the device unplugged) wins over data still pending.
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            {
                event = EventError;
                error = EIO;
                // A dead line is reported once.
                m_mask = 0;
            }
            else if (fds[0].revents & POLLIN)
            {
                event = EventReceived;
                m_armed = false;
            }
        }
        // The callback runs on the listener thread without the lock, so it can itself call Read or
        // SetEventMask.
        if (event)
            m_listener(event, error);
    }
}
