// A serial port on POSIX termios: raw 8N1 without handshake, reads that
// return at once with what has arrived, writes that block, and a listener
// thread that reports port events through a callback.
#pragma once

#include "platform/Types.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CKxSerialPort
{
public:
    // Events the listener reports.
    enum Event
    {
        EventReceived = 1,
        EventError = 2
    };
    using Listener = std::function<void(int event, int error)>;

    CKxSerialPort() = default;
    ~CKxSerialPort();
    CKxSerialPort(const CKxSerialPort&) = delete;
    CKxSerialPort& operator=(const CKxSerialPort&) = delete;

    // Path of "COM n": the kernel's n-th USB serial device, unless tests
    // set another pattern (one "%d").
    static std::string PortPath(int number);
    static void SetPortPattern(const std::string& pattern);

    // 0 on success, else the errno of the open (EACCES: no permission).
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Raw 8N1, no handshake, at 9600, 38400 or 57600 baud; both buffers
    // purged. False for other speeds or when the line refuses.
    bool Setup(int baud);
    int GetBaud() const { return m_baud; }

    // Up to size bytes that have arrived, at once: the count (0 when none),
    // -1 on an error (the errno in GetLastError). Re-arms the listener.
    int Read(char* buffer, int size);
    // Writes all bytes, waiting until they are written: 0 or an errno.
    int Write(const void* data, size_t size);
    int GetLastError() const { return m_lastError; }

    // The listener reports events only while the mask is not 0; after a
    // received-bytes event it waits until the next Read.
    void StartListener(Listener listener);
    void SetEventMask(int mask);
    void StopListener();

private:
    void Run();
    void Wake();

    int m_fd = -1;
    int m_baud = 0;
    int m_lastError = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    bool m_armed = true;
    int m_mask = 0;
    Listener m_listener;
};
