/*
 * Serves canned HTTP answers over loopback sockets. The constructor reserves the port, and one
 * accepting thread hands each connection to a worker thread, which reads the request head, records
 * it, finds the handler for its path and writes the answer in the framing asked for. Routes,
 * recorded requests and the worker list are shared between threads under one mutex. An atomic stop
 * flag, looked at between short waits, lets the destructor end the threads before it closes the
 * listening socket.
 */
#include "support/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

LoopbackHttpServer::LoopbackHttpServer(bool listenNow, std::chrono::seconds lifetime)
    : m_deadline(std::chrono::steady_clock::now() + lifetime)
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads it back, so the port is known
    // even before Listen().
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    {
        // The destructor does not run for a constructor that throws, so the socket is closed here.
        close(m_listenFd);
        throw std::runtime_error("bind failed");
    }
    m_port = ntohs(addr.sin_port);
    if (listenNow)
        Listen();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The accepting thread is joined first, so no worker can be added after the swap. The workers
    // are joined without the lock, because Serve takes it too and would otherwise deadlock.
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& w : workers)
        w.join();
    close(m_listenFd);
}

void LoopbackHttpServer::Listen()
{
    // Starting twice would assign over a joinable thread, which terminates the program.
    if (m_listening)
        return;
    if (listen(m_listenFd, 16) != 0)
        throw std::runtime_error("listen failed");
    m_listening = true;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::Route(const std::string& path, HttpHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(handler);
}

void LoopbackHttpServer::Route(const std::string& path, HttpResponse response)
{
    Route(path, [response](const HttpRequest&) { return response; });
}

std::vector<HttpRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_stop && std::chrono::steady_clock::now() < m_deadline)
    {
        pollfd p{m_listenFd, POLLIN, 0};
        // Waiting at most 50 ms at a time lets the loop notice the stop flag and the deadline
        // without a connection coming in.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Limits each single recv or send to 5 s, so a silent client cannot hold its worker, and
        // the destructor's join, in one call forever.
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_workers.emplace_back([this, fd] {
            Serve(fd);
            close(fd);
        });
    }
}

bool LoopbackHttpServer::SendAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection the
        // client has closed into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void LoopbackHttpServer::Serve(int fd)
{
    // The request head; a body is not expected (GET only).
    std::string head;
    char buffer[1024];
    // The head may arrive in several pieces. A client that closes or times out before the blank
    // line gets no answer and is not recorded.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536)
    {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, size_t(n));
    }
    HttpRequest request;
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t s1 = requestLine.find(' ');
    const size_t s2 = requestLine.find(' ', s1 + 1);
    if (s1 == std::string::npos || s2 == std::string::npos)
        return;
    request.method = requestLine.substr(0, s1);
    // For "GET /a HTTP/1.1" the blanks are at 3 and 6, so the path is the 2 characters from 4,
    // "/a". A query string stays part of it and must be in the route as well.
    request.path = requestLine.substr(s1 + 1, s2 - s1 - 1);
    size_t pos = lineEnd + 2;
    while (true)
    {
        lineEnd = head.find("\r\n", pos);
        // An empty line ends the headers.
        if (lineEnd == std::string::npos || lineEnd == pos)
            break;
        const std::string line = head.substr(pos, lineEnd - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
        {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // A repeated header keeps its last value.
            request.headers[name] = value;
        }
        pos = lineEnd + 2;
    }

    HttpHandler handler;
    {
        // The request is recorded before it is answered, so a test that has its answer finds it in
        // Requests(). The handler is copied and called after the lock is released, so it may
        // itself call Route or Requests.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        auto it = m_routes.find(request.path);
        if (it != m_routes.end())
            handler = it->second;
    }
    const HttpResponse response =
        handler ? handler(request) : HttpResponse::Text(404, "Not Found", "<html>Not Found</html>");

    if (response.stall.count() > 0)
    {
        const auto until = std::chrono::steady_clock::now() + response.stall;
        while (!m_stop && std::chrono::steady_clock::now() < until)
        {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0)
                return; // the client closed the connection
        }
    }

    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    switch (response.framing)
    {
    case HttpResponse::Framing::ContentLength:
        // A declared length of 0 counts as set; only a negative one means the body's size.
        out +=
            "Content-Length: " +
            std::to_string(response.declaredLength >= 0 ? response.declaredLength : (long long)response.body.size()) +
            "\r\n";
        break;
    case HttpResponse::Framing::Chunked: out += "Transfer-Encoding: chunked\r\n"; break;
    case HttpResponse::Framing::Close: break;
    }
    out += "Connection: close\r\n\r\n";
    if (!SendAll(fd, out.data(), out.size()) || request.method == "HEAD")
        return;

    // Without a block size the body goes out in one piece; the minimum of 1 keeps the step above
    // zero. A 10-byte body with block size 4 is sent as 4, 4 and 2 bytes, each its own chunk when
    // chunked.
    const size_t block = response.blockSize ? response.blockSize : std::max<size_t>(response.body.size(), 1);
    for (size_t at = 0; at < response.body.size() && !m_stop; at += block)
    {
        const size_t n = std::min(block, response.body.size() - at);
        if (response.framing == HttpResponse::Framing::Chunked)
        {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            if (!SendAll(fd, size, std::string(size).size()) || !SendAll(fd, response.body.data() + at, n) ||
                !SendAll(fd, "\r\n", 2))
                return;
        }
        else if (!SendAll(fd, response.body.data() + at, n))
            return;
        if (response.pause.count() > 0)
            std::this_thread::sleep_for(response.pause);
    }
    // The chunk of size zero marks the body's end, for an empty body too.
    if (response.framing == HttpResponse::Framing::Chunked)
        SendAll(fd, "0\r\n\r\n", 5);
    // Closing with unread input can reset the connection and lose data still on its way, so only
    // the sending side is closed first. The reading then ends when the client closes or sends
    // nothing for 5 s.
    shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket closes.
    while (recv(fd, buffer, sizeof buffer, 0) > 0)
    {
    }
}
