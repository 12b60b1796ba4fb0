// A small threaded HTTP/1.1 server on 127.0.0.1 for tests of the internet
// client. It listens on an ephemeral port, answers each request on its own
// thread with what the test routed for the path, closes every connection
// after one answer and stops by itself when destroyed or after its lifetime.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpRequest
{
    std::string method;
    std::string path;
    // Header names in lower case.
    std::map<std::string, std::string> headers;

    std::string Header(const std::string& lowerName) const
    {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpResponse
{
    enum class Framing
    {
        ContentLength, // "Content-Length" (declaredLength when set, else the body's size)
        Close, // no length: the end of the body is the closed connection
        Chunked, // "Transfer-Encoding: chunked"
    };

    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Framing framing = Framing::ContentLength;
    // A Content-Length other than the body's size (more = the connection
    // closes early).
    long long declaredLength = -1;
    // Slow body: sent in blocks of this size with a pause after each.
    size_t blockSize = 0;
    std::chrono::milliseconds pause{0};
    // A stalling server: nothing at all is sent for this long (the wait
    // ends early when the client goes away or the server stops).
    std::chrono::milliseconds stall{0};

    static HttpResponse Text(int status, const std::string& reason, const std::string& body)
    {
        HttpResponse r;
        r.status = status;
        r.reason = reason;
        r.body = body;
        return r;
    }
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class LoopbackHttpServer
{
public:
    // listenNow false binds the port but refuses connections until Listen().
    explicit LoopbackHttpServer(bool listenNow = true, std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Listen();
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;

    void Route(const std::string& path, HttpHandler handler);
    void Route(const std::string& path, HttpResponse response);

    // The requests received so far.
    std::vector<HttpRequest> Requests() const;

private:
    void AcceptLoop();
    void Serve(int fd);
    bool SendAll(int fd, const char* data, size_t size);

    int m_listenFd = -1;
    int m_port = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    bool m_listening = false;
    mutable std::mutex m_mutex;
    std::map<std::string, HttpHandler> m_routes;
    std::vector<HttpRequest> m_requests;
    std::vector<std::thread> m_workers;
    std::thread m_acceptThread;
};
