// Internet client: HTTP(S) GET requests into memory or into a file, with
// progress and cancellation through IKxProgress, and the connection object
// the document keeps to make sure the internet can be reached.
//
// Built on libcurl. Every request is a GET without caching, with the
// certificate checks of HTTPS always on; redirects are followed (never from
// HTTPS down to plain HTTP). A download into a file is written under a
// temporary name in the target folder and renamed only when complete, so a
// failed or cancelled download leaves nothing behind and keeps an older file
// of that name.
//
// No request holds its caller longer than its total time limit, and a
// request with a progress ends within a fraction of a second after the user
// cancelled, whatever the server does (stall, trickle, endless answer).
#pragma once

#include "platform/Types.h"

#include <chrono>
#include <functional>
#include <string>

class CKxConfig;
class IKxProgress;

// Owner of the connection's message boxes. The window layer may pass its
// native window; the core only hands it on.
using KxOwnerWindow = void*;

// Connection flag: the connection runs over a modem (dial-up). Linux has no
// dial-up of its own, so it is never set, but callers keep asking for it.
constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;

// Request methods by number; every request of the program uses 1 "GET".
enum KxHttpMethod
{
    KX_HTTP_OPTIONS = 0,
    KX_HTTP_GET = 1,
    KX_HTTP_HEAD = 2,
    KX_HTTP_POST = 3,
    KX_HTTP_PUT = 4,
    KX_HTTP_DELETE = 5,
    KX_HTTP_TRACE = 6,
    KX_HTTP_CONNECT = 7,
};

// What the credentials question answered when a server (401) or a proxy
// (407) asks for a user name and a password.
enum class KxCredentialsAnswer
{
    Retry, // user and password were filled in: send the request again
    Cancelled, // the user cancelled
    Failed, // nobody could be asked
};

// Asks the user for credentials: url of the request, proxy = the proxy asks
// (407) rather than the server (401). user and password come in with the
// values last tried. Called on the thread that runs the request; the window
// layer shows its dialog on the main thread. The answers are kept only in
// memory for the request that asked.
using KxCredentialsHandler =
    std::function<KxCredentialsAnswer(const wxString& url, bool proxy, wxString& user, wxString& password)>;
// Installs the handler; an empty one restores the default, which answers
// Failed (nobody to ask).
void KxSetCredentialsHandler(KxCredentialsHandler handler);

// Proxy settings a session may use. Host, user name and password are not
// owned; the proxy text "host:port" is built while the proxy counts as set.
class CKxInternetProxy
{
public:
    CKxInternetProxy();
    CKxInternetProxy(const wchar_t* host, int port, const wchar_t* userName, const wchar_t* password);
    CKxInternetProxy(const CKxInternetProxy& other);
    CKxInternetProxy& operator=(const CKxInternetProxy& other);
    virtual ~CKxInternetProxy();

    void Reset();
    // Host not null, not empty, and a port other than 0.
    bool IsSet() const;
    // Null while the proxy is not set.
    const wchar_t* GetProxyString() const;
    const wchar_t* GetUserName() const { return m_userName; }
    const wchar_t* GetPassword() const { return m_password; }

private:
    void Set(const wchar_t* host, int port, const wchar_t* userName, const wchar_t* password);

    const wchar_t* m_host = nullptr;
    int m_port = 0;
    std::wstring m_proxyText;
    const wchar_t* m_userName = nullptr;
    const wchar_t* m_password = nullptr;
};

// The most an answer may hold: text answers (web pages of others, the update
// description) are held whole in memory; files (the update's setup) go to
// disk. An answer whose Content-Length is larger is refused before its body
// is read, one without a length stops when it passes the cap; nothing of it
// is kept.
constexpr long long KX_MAX_TEXT_BYTES = 4LL * 1024 * 1024;
constexpr long long KX_MAX_FILE_BYTES = 1024LL * 1024 * 1024;

// The total time one request may take, from its start to the last byte of
// the answer. Answers held in memory (descriptions, web pages, the check
// request) are small: a minute is plenty even on a poor line. A file (a
// setup) may be large, so it gets a quarter of an hour. The configuration
// section "Internet" overrides both, in seconds: "TimeLimit" and
// "FileTimeLimit" (each kept between 1 second and 24 hours).
constexpr int KX_DEFAULT_TIME_LIMIT_SECONDS = 60;
constexpr int KX_DEFAULT_FILE_TIME_LIMIT_SECONDS = 15 * 60;
// The configured limits in seconds (the defaults above when not set).
int KxTextTimeLimit(const CKxConfig& config);
int KxFileTimeLimit(const CKxConfig& config);

using KxSteadyClock = std::chrono::steady_clock;

// One HTTP request with its download, into memory as text (target 0) or into
// a local file (target 1).
class CKxInternetFile
{
public:
    // Into memory as text. expectedLength 0 = take the length the server
    // gives (only asked for when a progress is given).
    CKxInternetFile(const CString& url, IKxProgress* progress, int expectedLength);
    // Into the file localPath.
    CKxInternetFile(const CString& url, const CString& localPath, IKxProgress* progress, int expectedLength);
    CKxInternetFile(const CKxInternetFile&) = delete;
    CKxInternetFile& operator=(const CKxInternetFile&) = delete;
    virtual ~CKxInternetFile();

    // Runs the request and reads the whole answer. True only for status 200
    // with the whole answer received (and, for a file, written and renamed
    // into place). A cancellation gives false and leaves the error text as
    // it was.
    bool Download(const CKxInternetProxy* proxy, int method);
    // The Content-Length of the answer to a GET request (its body is not
    // read).
    bool GetContentLength(const CKxInternetProxy* proxy, int* length);

    // A smaller cap than the target's default (KX_MAX_TEXT_BYTES or
    // KX_MAX_FILE_BYTES), for an answer whose size is known to be small.
    void SetMaxLength(long long bytes) { m_maxLength = bytes > 0 ? bytes : 0; }
    long long GetMaxLength() const { return m_maxLength; }
    // The request's total time limit (defaults: see KX_DEFAULT_...), and a
    // moment by which it ends in any case (none when default-constructed).
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds GetTimeLimit() const { return m_timeLimit; }
    void SetDeadline(KxSteadyClock::time_point deadline) { m_deadline = deadline; }

    const CString& GetText() const { return m_text; }
    const CString& GetErrorText() const { return m_errorText; }

private:
    struct Transfer;
    friend struct Transfer;

    // Runs one request; bodyWanted false stops as soon as the answer's head
    // is in. Fills the error text on failure.
    bool Perform(const CKxInternetProxy* proxy, int method, bool bodyWanted, Transfer& transfer);
    // Takes one block of the answer; false stops the transfer.
    bool TakeBlock(Transfer& transfer, const char* data, size_t size);

    CString m_url;
    int m_target = 0;
    CString m_text;
    CString m_localPath;
    CString m_errorText;
    IKxProgress* m_progress = nullptr;
    long long m_received = 0;
    long long m_expectedLength = 0;
    long long m_maxLength = 0;
    std::chrono::milliseconds m_timeLimit;
    KxSteadyClock::time_point m_deadline{};
};

// The document's connection: proves that the internet can be reached by
// asking the check address, keeps the text of the last failure and runs
// downloads (each with its own session).
class CKxInternetConnection
{
public:
    // name: user agent of the check session and caption of its message
    // boxes; checkAddress: an address that answers 200 when the internet can
    // be reached.
    CKxInternetConnection(KxOwnerWindow ownerWindow, const CString& name, const CString& checkAddress,
                          bool askBeforeHangUp);
    CKxInternetConnection(const CKxInternetConnection&) = delete;
    CKxInternetConnection& operator=(const CKxInternetConnection&) = delete;
    virtual ~CKxInternetConnection();

    // 0 connected, 1 cancelled by the user, 2 failed.
    int Connect(IKxProgress* progress);
    void Disconnect(IKxProgress* progress);
    bool IsConnected() const;
    bool IsModemConnection() const { return (m_connectionFlags & INTERNET_CONNECTION_MODEM) != 0; }
    const CString& GetErrorText() const { return m_errorText; }

    bool DownloadFile(const CString& url, const CString& localPath, IKxProgress* progress);
    // On false the text is left untouched.
    bool DownloadText(const CString& url, CString& text, IKxProgress* progress);
    // The same with a limit on the answer's size in bytes (0: none).
    bool DownloadText(const CString& url, CString& text, IKxProgress* progress, long long maxLength);
    bool GetRemoteFileSize(const CString& url, int* size);

    // The total time limits of the connection's requests: answers held in
    // memory and the check request, and files. Read from the main
    // configuration store when one exists at construction.
    void SetTimeLimits(std::chrono::milliseconds text, std::chrono::milliseconds file);
    std::chrono::milliseconds GetTextTimeLimit() const { return m_textTimeLimit; }
    std::chrono::milliseconds GetFileTimeLimit() const { return m_fileTimeLimit; }
    // A moment by which every request of the connection ends, whatever its
    // own limit (a task that must not hold its window longer); a
    // default-constructed time point removes it.
    void SetDeadline(KxSteadyClock::time_point deadline) { m_deadline = deadline; }

private:
    int Dial();
    int OpenSession(IKxProgress* progress);
    int SendCheckRequest(IKxProgress* progress);
    void CloseSession();
    int AskRetry(IKxProgress* progress);

    KxOwnerWindow m_ownerWindow = nullptr;
    CString m_name;
    CString m_checkAddress;
    bool m_askBeforeHangUp = false;
    bool m_connected = false;
    DWORD m_connectionFlags = 0;
    // Linux never dials; kept at 0.
    uintptr_t m_dialUpConnection = 0;
    // The check session (a libcurl handle that keeps its connection open).
    void* m_session = nullptr;
    CKxInternetProxy m_proxy;
    CString m_errorText;
    std::chrono::milliseconds m_textTimeLimit;
    std::chrono::milliseconds m_fileTimeLimit;
    KxSteadyClock::time_point m_deadline{};
};
