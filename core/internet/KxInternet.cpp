#include "core/internet/KxInternet.h"

#include "core/StringIds.h"
#include "core/text/TextChoice.h"

#include "core/config/AppConfig.h"
#include "core/config/KxConfig.h"
#include "core/base/KxProgress.h"
#include "platform/Ansi.h"
#include "platform/Seams.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <type_traits>

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Brings the message box to the front (the window layer honours it).
constexpr long kMbSetForeground = 0x10000;

// The user agent of downloads; the check session uses the connection's name.
const char* const kDownloadAgent = "Internet";

std::mutex g_credentialsMutex;
KxCredentialsHandler g_credentials;

wxString NotActivatedText()
{
    return QvChosenText(IDS_NET_NOT_ACTIVATED);
}

wxString RetryQuestionText()
{
    return QvChosenText(IDS_NET_RETRY_QUESTION);
}

wxString ConnectErrorText()
{
    return QvChosenText(IDS_NET_CONNECT_ERROR);
}

wxString WriteErrorText()
{
    return QvChosenText(IDS_NET_WRITE_ERROR);
}

wxString DownloadErrorText()
{
    return QvChosenText(IDS_NET_DOWNLOAD_ERROR);
}

wxString TooLargeText()
{
    return QvChosenText(IDS_NET_TOO_LARGE);
}

// "4 MB", "10 KB" or "500 Bytes": the cap as the messages show it.
wxString SizeText(long long bytes)
{
    if (bytes >= 1024 * 1024)
        return wxString::Format("%lld MB", bytes / (1024 * 1024));
    if (bytes >= 1024)
        return wxString::Format("%lld KB", bytes / 1024);
    return wxString::Format("%lld Bytes", bytes);
}

// The system's message for an error number (errno).
wxString GetSystemErrorText(int code)
{
    char buffer[1000];
    const char* message = strerror_r(code, buffer, sizeof buffer);
    wxString text = wxString::FromUTF8(message ? message : "");
    text.Trim(true);
    text.Replace("\r", "");
    text.Replace("\n", " ");
    return text;
}

// "%s (%d)": a file error's message and its operating-system code.
wxString FormatExceptionText(const wxString& message, int code)
{
    wxString text = message;
    text.Trim(true).Trim(false);
    return wxString::Format("%s (%d)", text, code);
}

// The reason of a failed request in plain words, in the program language;
// host names the server, limitSeconds the time limit that ran out.
wxString FailureReason(int code, const wxString& host, long limitSeconds)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QvChosenText(IDS_NET_BAD_ADDRESS);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QvChosenText(IDS_NET_NO_PROXY);
    case CURLE_COULDNT_RESOLVE_HOST:
        return wxString::Format(
            QvChosenText(IDS_NET_NO_HOST),
            host);
    case CURLE_COULDNT_CONNECT:
        return wxString::Format(QvChosenText(IDS_NET_NOT_REACHED),
                                host);
    case CURLE_OPERATION_TIMEDOUT:
        if (limitSeconds == 1)
            return wxString::Format(
                QvChosenText(IDS_NET_TIMEOUT_SECOND),
                host);
        return wxString::Format(
            QvChosenText(IDS_NET_TIMEOUT_SECONDS),
            host, limitSeconds);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return wxString::Format(QvChosenText(IDS_NET_BROKE_OFF),
                                host);
    case CURLE_SEND_ERROR:
        return wxString::Format(
            QvChosenText(IDS_NET_NOT_SENT), host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return wxString::Format(
            QvChosenText(IDS_NET_NOT_SECURE),
            host);
    case CURLE_TOO_MANY_REDIRECTS:
        return wxString::Format(QvChosenText(IDS_NET_TOO_MANY_REDIRECTS),
                                host);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return wxString::Format(
            QvChosenText(IDS_NET_NOT_UNDERSTOOD), host);
    case CURLE_OUT_OF_MEMORY: return QvChosenText(IDS_NET_NO_MEMORY);
    case CURLE_FAILED_INIT:
        return QvChosenText(IDS_NET_NOT_STARTED);
    default:
        return wxString::Format(
            QvChosenText(IDS_NET_TRANSFER_FAILED),
            host.empty() ? wxString("?") : host);
    }
}

// "%s: %s (%d)\n": the failed step, the reason in plain words and the code.
wxString FormatWinInetError(const char* function, int code, const wxString& reason)
{
    return wxString::Format("%s: %s (%d)\n", function, reason, code);
}

wxString FormatHttpStatusError(long status, const std::string& reason, const wxString& url)
{
    return wxString::Format("%d - %s (%s)", int(status), wxString::FromUTF8(reason.c_str()), url);
}

// libcurl, loaded with the first request instead of at the start: it
// brings some twenty libraries of its own (TLS, Kerberos, LDAP, SSH) that a
// session without the network never needs, and the start and the memory
// after it stay free of them.
struct CurlLibrary
{
    bool loaded = false;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
};

const CurlLibrary& Curl()
{
    static const CurlLibrary library = [] {
        CurlLibrary l;
        void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return l;
        bool all = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            all = all && function;
        };
        find(l.global_init, "curl_global_init");
        find(l.easy_init, "curl_easy_init");
        find(l.easy_cleanup, "curl_easy_cleanup");
        find(l.easy_setopt, "curl_easy_setopt");
        find(l.easy_getinfo, "curl_easy_getinfo");
        find(l.free, "curl_free");
        find(l.slist_append, "curl_slist_append");
        find(l.slist_free_all, "curl_slist_free_all");
        find(l.url, "curl_url");
        find(l.url_cleanup, "curl_url_cleanup");
        find(l.url_get, "curl_url_get");
        find(l.url_set, "curl_url_set");
        find(l.multi_init, "curl_multi_init");
        find(l.multi_cleanup, "curl_multi_cleanup");
        find(l.multi_add_handle, "curl_multi_add_handle");
        find(l.multi_remove_handle, "curl_multi_remove_handle");
        find(l.multi_perform, "curl_multi_perform");
        find(l.multi_poll, "curl_multi_poll");
        find(l.multi_info_read, "curl_multi_info_read");
        l.loaded = all && l.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return l;
    }();
    return library;
}

// Whether libcurl is there; every request asks first.
bool InitCurl() { return Curl().loaded; }

// The URL as libcurl takes it: UTF-8, with spaces and non-ASCII bytes
// percent-encoded.
std::string UrlBytes(const wxString& url)
{
    const wxScopedCharBuffer utf8 = url.utf8_str();
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    for (const char* p = utf8.data(); p && *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c >= 0x7F)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += char(c);
    }
    return out;
}

// Splits the URL; only HTTP and HTTPS with a host are accepted. normalized
// receives the URL to request, https whether it is an HTTPS address.
bool CrackUrl(const wxString& url, std::string* normalized, std::string* host, bool* https)
{
    if (!InitCurl())
        return false;
    CURLU* handle = Curl().url();
    if (!handle)
        return false;
    bool ok = Curl().url_set(handle, CURLUPART_URL, UrlBytes(url).c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* hostPart = nullptr;
    char* full = nullptr;
    if (ok)
        ok = Curl().url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
             Curl().url_get(handle, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK &&
             Curl().url_get(handle, CURLUPART_URL, &full, 0) == CURLUE_OK;
    if (ok)
    {
        const std::string s = scheme;
        ok = (s == "http" || s == "https") && *hostPart;
        if (ok && normalized)
            *normalized = full;
        if (ok && host)
            *host = hostPart;
        if (ok && https)
            *https = s == "https";
    }
    Curl().free(scheme);
    Curl().free(hostPart);
    Curl().free(full);
    Curl().url_cleanup(handle);
    return ok;
}

bool IsLoopbackHost(const std::string& host)
{
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]" || host == "::1";
}

// What stands for "a connection is configured" on Linux: a network interface
// other than loopback is up and has an address, or the check address names
// this computer itself. There is no dial-up, so the modem bit is never set.
DWORD QueryConnectedState(const wxString& checkAddress)
{
    std::string host;
    if (CrackUrl(checkAddress, nullptr, &host, nullptr) && IsLoopbackHost(host))
        return INTERNET_CONNECTION_LAN;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return INTERNET_CONNECTION_LAN; // cannot tell: let the check address decide
    DWORD flags = 0;
    for (ifaddrs* a = list; a; a = a->ifa_next)
    {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6)
            flags = INTERNET_CONNECTION_LAN;
    }
    freeifaddrs(list);
    return flags;
}

// Settings every request shares: GET without caching, certificate checks
// on, only HTTP and HTTPS, redirects followed but never from HTTPS down to
// HTTP, timeouts for a server that stops answering.
curl_slist* ConfigureRequest(CURL* curl, const std::string& url, bool https, const char* userAgent,
                             const CKxInternetProxy* proxy, int method, char* errorBuffer,
                             std::chrono::milliseconds limit)
{
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_USERAGENT, userAgent);
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // HTTP/1.1 answers carry the status text the error messages show.
    Curl().easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // The request's whole time; RunRequest keeps it too, this is the library's own guard.
    Curl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<long long>(limit.count(), 1)));
    if (proxy && proxy->IsSet())
    {
        Curl().easy_setopt(curl, CURLOPT_PROXY, static_cast<const char*>(wxString(proxy->GetProxyString()).utf8_str()));
        if (proxy->GetUserName())
            Curl().easy_setopt(curl, CURLOPT_PROXYUSERNAME,
                               static_cast<const char*>(wxString(proxy->GetUserName()).utf8_str()));
        if (proxy->GetPassword())
            Curl().easy_setopt(curl, CURLOPT_PROXYPASSWORD,
                               static_cast<const char*>(wxString(proxy->GetPassword()).utf8_str()));
    }
    switch (method)
    {
    case KX_HTTP_GET: Curl().easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
    case KX_HTTP_HEAD: Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L); break;
    default:
    {
        static const char* const names[] = {"OPTIONS", "GET", "HEAD", "POST", "PUT", "DELETE", "TRACE", "CONNECT"};
        Curl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method >= 0 && method < 8 ? names[method] : "GET");
        break;
    }
    }
    curl_slist* headers = Curl().slist_append(nullptr, "Pragma: no-cache");
    if (headers)
        headers = Curl().slist_append(headers, "Cache-Control: no-cache");
    Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    return headers;
}

// Reads the status text of the last status line of the answer (a redirect
// or a 100 Continue comes before the final one).
void TakeHeaderLine(const char* data, size_t size, long* status, std::string* reason)
{
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) != 0)
        return;
    const size_t codeStart = line.find(' ');
    if (codeStart == std::string::npos)
        return;
    const size_t reasonStart = line.find(' ', codeStart + 1);
    *status = std::strtol(line.c_str() + codeStart + 1, nullptr, 10);
    *reason = reasonStart == std::string::npos ? std::string() : line.substr(reasonStart + 1);
}

// The check request stops as soon as the head of the answer is in.
size_t DiscardBody(char*, size_t, size_t, void* userdata)
{
    *static_cast<bool*>(userdata) = true;
    return 0;
}

size_t IgnoreHeader(char*, size_t size, size_t count, void*) { return size * count; }

// The time left for a request: its own limit, cut to what is left until
// the deadline when one is set. Zero or less: no time left.
std::chrono::milliseconds TimeLeft(std::chrono::milliseconds limit, KxSteadyClock::time_point deadline)
{
    if (deadline == KxSteadyClock::time_point{})
        return limit;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - KxSteadyClock::now());
    return std::min(limit, left);
}

// Whole seconds for the messages, at least 1.
long LimitSeconds(std::chrono::milliseconds limit)
{
    return std::max<long>(1, long(std::chrono::ceil<std::chrono::seconds>(limit).count()));
}

// How a request run by RunRequest ended besides libcurl's code.
struct RunOutcome
{
    bool cancelled = false; // the progress said stop
    bool timedOut = false; // the time limit ran out
};

// Runs one prepared request. libcurl's own callbacks are not called while a
// server sends nothing, so the request is driven here in steps of at most
// 100 ms: between them the progress is asked whether the user cancelled and
// the clock whether the time is up.
CURLcode RunRequest(CURL* curl, IKxProgress* progress, std::chrono::milliseconds limit, RunOutcome& outcome)
{
    if (limit.count() <= 0)
    {
        outcome.timedOut = true;
        return CURLE_OPERATION_TIMEDOUT;
    }
    if (progress && !progress->IsRunning())
    {
        outcome.cancelled = true;
        return CURLE_ABORTED_BY_CALLBACK;
    }
    CURLM* multi = Curl().multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (Curl().multi_add_handle(multi, curl) != CURLM_OK)
    {
        Curl().multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    const KxSteadyClock::time_point end = KxSteadyClock::now() + limit;
    CURLcode result = CURLE_OK;
    for (;;)
    {
        int running = 0;
        if (Curl().multi_perform(multi, &running) != CURLM_OK)
        {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
        {
            result = CURLE_GOT_NOTHING;
            int left = 0;
            while (CURLMsg* message = Curl().multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                    result = message->data.result;
            break;
        }
        if (progress && !progress->IsRunning())
        {
            outcome.cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const KxSteadyClock::time_point now = KxSteadyClock::now();
        if (now >= end)
        {
            outcome.timedOut = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        const auto wait =
            std::min(std::chrono::milliseconds(100), std::chrono::ceil<std::chrono::milliseconds>(end - now));
        Curl().multi_poll(multi, nullptr, 0, int(wait.count()), nullptr);
    }
    Curl().multi_remove_handle(multi, curl);
    Curl().multi_cleanup(multi);
    if (result == CURLE_OPERATION_TIMEDOUT)
        outcome.timedOut = true;
    return result;
}

std::chrono::milliseconds ClampedSeconds(int seconds)
{
    return std::chrono::seconds(std::clamp(seconds, 1, 24 * 60 * 60));
}
} // namespace

int KxTextTimeLimit(const CKxConfig& config)
{
    return int(LimitSeconds(ClampedSeconds(config.GetInt("Internet", "TimeLimit", KX_DEFAULT_TIME_LIMIT_SECONDS))));
}

int KxFileTimeLimit(const CKxConfig& config)
{
    return int(
        LimitSeconds(ClampedSeconds(config.GetInt("Internet", "FileTimeLimit", KX_DEFAULT_FILE_TIME_LIMIT_SECONDS))));
}

void KxSetCredentialsHandler(KxCredentialsHandler handler)
{
    std::lock_guard<std::mutex> lock(g_credentialsMutex);
    g_credentials = std::move(handler);
}

static KxCredentialsAnswer AskCredentials(const wxString& url, bool proxy, wxString& user, wxString& password)
{
    KxCredentialsHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_credentialsMutex);
        handler = g_credentials;
    }
    return handler ? handler(url, proxy, user, password) : KxCredentialsAnswer::Failed;
}

// ---------------------------------------------------------------------------
// CKxInternetProxy

CKxInternetProxy::CKxInternetProxy() = default;

CKxInternetProxy::CKxInternetProxy(const wchar_t* host, int port, const wchar_t* userName, const wchar_t* password)
{
    Set(host, port, userName, password);
}

CKxInternetProxy::CKxInternetProxy(const CKxInternetProxy& other)
{
    Set(other.m_host, other.m_port, other.m_userName, other.m_password);
}

CKxInternetProxy& CKxInternetProxy::operator=(const CKxInternetProxy& other)
{
    if (this != &other)
        Set(other.m_host, other.m_port, other.m_userName, other.m_password);
    return *this;
}

CKxInternetProxy::~CKxInternetProxy() = default;

void CKxInternetProxy::Reset() { Set(nullptr, 0, nullptr, nullptr); }

void CKxInternetProxy::Set(const wchar_t* host, int port, const wchar_t* userName, const wchar_t* password)
{
    m_host = host;
    m_port = port;
    m_userName = userName;
    m_password = password;
    m_proxyText.clear();
    if (IsSet())
        m_proxyText = wxString::Format("%s:%d", wxString(m_host), m_port).ToStdWstring();
}

bool CKxInternetProxy::IsSet() const { return m_host && *m_host && m_port != 0; }

const wchar_t* CKxInternetProxy::GetProxyString() const { return IsSet() ? m_proxyText.c_str() : nullptr; }

// ---------------------------------------------------------------------------
// CKxInternetFile

struct CKxInternetFile::Transfer
{
    CKxInternetFile* self = nullptr;
    CURL* curl = nullptr;
    bool bodyWanted = true;
    FILE* file = nullptr;

    bool headerSeen = false; // any line of an answer arrived
    long status = 0; // of the last status line
    std::string reason; // its status text
    bool headChecked = false; // the final answer's status was looked at
    bool statusRefused = false; // ... and it was not 200
    bool stoppedAfterHead = false;
    long long contentLength = -1;
    bool cancelled = false;
    bool tooLarge = false; // the answer is larger than the cap
    int fileError = 0; // errno of a failed write
    bool unexpected = false; // an exception in a callback

    bool CheckHead();

    static size_t OnHeader(char* data, size_t size, size_t count, void* userdata)
    {
        auto* t = static_cast<Transfer*>(userdata);
        try
        {
            t->headerSeen = true;
            TakeHeaderLine(data, size * count, &t->status, &t->reason);
            return size * count;
        }
        catch (...)
        {
            t->unexpected = true;
            return 0;
        }
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* userdata)
    {
        auto* t = static_cast<Transfer*>(userdata);
        try
        {
            return t->self->TakeBlock(*t, data, size * count) ? size * count : 0;
        }
        catch (...)
        {
            t->unexpected = true;
            return 0;
        }
    }

    // Lets the user cancel while the server keeps us waiting.
    static int OnProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(userdata);
        IKxProgress* progress = t->self->m_progress;
        if (progress && !progress->IsRunning())
        {
            t->cancelled = true;
            return 1;
        }
        return 0;
    }
};

bool CKxInternetFile::Transfer::CheckHead()
{
    headChecked = true;
    long code = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (code != 0)
        status = code;
    if (status != 200)
    {
        statusRefused = true;
        return false;
    }
    curl_off_t length = -1;
    if (Curl().easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        contentLength = length;
    if (bodyWanted && contentLength > self->m_maxLength)
    {
        tooLarge = true;
        return false;
    }
    // Without a length from the server the answer is still read; the
    // progress then only reaches 100 at the end.
    if (self->m_progress && self->m_expectedLength == 0 && contentLength > 0)
        self->m_expectedLength = contentLength;
    return true;
}

CKxInternetFile::CKxInternetFile(const CString& url, IKxProgress* progress, int expectedLength)
    : m_url(url),
      m_target(0),
      m_progress(progress),
      m_expectedLength(expectedLength > 0 ? expectedLength : 0),
      m_maxLength(KX_MAX_TEXT_BYTES),
      m_timeLimit(std::chrono::seconds(KX_DEFAULT_TIME_LIMIT_SECONDS))
{
}

CKxInternetFile::CKxInternetFile(const CString& url, const CString& localPath, IKxProgress* progress,
                                 int expectedLength)
    : m_url(url),
      m_target(1),
      m_localPath(localPath),
      m_progress(progress),
      m_expectedLength(expectedLength > 0 ? expectedLength : 0),
      m_maxLength(KX_MAX_FILE_BYTES),
      m_timeLimit(std::chrono::seconds(KX_DEFAULT_FILE_TIME_LIMIT_SECONDS))
{
}

CKxInternetFile::~CKxInternetFile() = default;

bool CKxInternetFile::TakeBlock(Transfer& t, const char* data, size_t size)
{
    if (!t.headChecked && !t.CheckHead())
        return false;
    if (!t.bodyWanted)
    {
        t.stoppedAfterHead = true;
        return false;
    }
    if (m_progress && !m_progress->IsRunning())
    {
        t.cancelled = true;
        return false;
    }
    if (static_cast<long long>(size) > m_maxLength - m_received)
    {
        t.tooLarge = true;
        return false;
    }
    if (m_target == 0)
        m_text += KxFromAnsi(std::string(data, size));
    else if (std::fwrite(data, 1, size, t.file) != size)
    {
        t.fileError = errno ? errno : EIO;
        return false;
    }
    m_received += static_cast<long long>(size);
    if (m_progress && m_expectedLength > 0)
        m_progress->SetPos(m_received < m_expectedLength ? int(m_received * 100 / m_expectedLength) : 100);
    return true;
}

bool CKxInternetFile::Perform(const CKxInternetProxy* proxy, int method, bool bodyWanted, Transfer& t)
{
    std::string url, host;
    bool https = false;
    if (!CrackUrl(m_url, &url, &host, &https))
    {
        m_errorText = FormatWinInetError("InternetCrackUrl", CURLE_URL_MALFORMAT,
                                         FailureReason(CURLE_URL_MALFORMAT, wxString(), 0));
        return false;
    }
    const wxString hostName = wxString::FromUTF8(host.c_str());
    const std::chrono::milliseconds limit = TimeLeft(m_timeLimit, m_deadline);
    if (limit.count() <= 0)
    {
        // The time was used up before this request began: nothing is sent.
        m_errorText = FormatWinInetError("HttpSendRequest", CURLE_OPERATION_TIMEDOUT,
                                         FailureReason(CURLE_OPERATION_TIMEDOUT, hostName, LimitSeconds(m_timeLimit)));
        return false;
    }
    CURL* curl = InitCurl() ? Curl().easy_init() : nullptr;
    if (!curl)
    {
        m_errorText =
            FormatWinInetError("InternetOpen", CURLE_FAILED_INIT, FailureReason(CURLE_FAILED_INIT, hostName, 0));
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = ConfigureRequest(curl, url, https, kDownloadAgent, proxy, method, errorBuffer, limit);
    t.self = this;
    t.curl = curl;
    t.bodyWanted = bodyWanted;
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    m_received = 0;
    RunOutcome outcome;
    const CURLcode rc = RunRequest(curl, m_progress, limit, outcome);
    // An answer without a body never reached the body callback.
    if (rc == CURLE_OK && !t.headChecked)
        t.CheckHead();
    bool ok = false;
    if (t.cancelled || outcome.cancelled)
        ok = false; // the error text stays as it was
    else if (t.unexpected)
        m_errorText = wxString::Format(DownloadErrorText(), m_url);
    else if (t.fileError)
        ok = false; // reported by the caller, who knows the file
    else if (t.statusRefused)
        m_errorText = FormatHttpStatusError(t.status, t.reason, m_url);
    else if (t.tooLarge)
        m_errorText = wxString::Format(TooLargeText(), m_url, SizeText(m_maxLength));
    else if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && t.stoppedAfterHead))
        ok = true;
    else
    {
        const char* step = "InternetReadFile";
        if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL)
            step = "InternetCrackUrl";
        else if (!t.headChecked)
            step = "HttpSendRequest";
        // libcurl's own text (errorBuffer) is English and technical; the
        // user gets the reason in the program language.
        m_errorText = FormatWinInetError(step, rc, FailureReason(rc, hostName, LimitSeconds(limit)));
    }
    Curl().easy_cleanup(curl);
    Curl().slist_free_all(headers);
    return ok;
}

bool CKxInternetFile::Download(const CKxInternetProxy* proxy, int method)
{
    Transfer t;
    std::string tempPath;
    bool ok = false;
    try
    {
        m_text.clear();
        if (m_target == 1)
        {
            // Written under a hidden temporary name beside the target and
            // renamed when complete.
            const wxFileName target(m_localPath);
            wxString folder = target.GetPath();
            if (folder.empty())
                folder = ".";
            tempPath =
                std::string(folder.fn_str()) + "/." + std::string(target.GetFullName().fn_str()) + ".part-XXXXXX";
            const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
            if (fd < 0)
            {
                t.fileError = errno;
                tempPath.clear();
            }
            else if (!(t.file = fdopen(fd, "wb")))
            {
                t.fileError = errno;
                close(fd);
            }
        }
        if (!t.fileError)
        {
            ok = Perform(proxy, method, true, t);
            if (ok && t.file)
            {
                FILE* file = t.file;
                t.file = nullptr;
                if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
                    t.fileError = errno ? errno : EIO;
                if (std::fclose(file) != 0 && !t.fileError)
                    t.fileError = errno ? errno : EIO;
                if (!t.fileError && std::rename(tempPath.c_str(), m_localPath.fn_str()) != 0)
                    t.fileError = errno;
                if (!t.fileError)
                    tempPath.clear();
                ok = !t.fileError;
            }
        }
        if (t.fileError)
        {
            ok = false;
            m_errorText = wxString::Format(WriteErrorText(), m_localPath,
                                           FormatExceptionText(GetSystemErrorText(t.fileError), t.fileError));
        }
    }
    catch (...)
    {
        ok = false;
        m_errorText = wxString::Format(DownloadErrorText(), m_url);
    }
    if (t.file)
        std::fclose(t.file);
    if (!tempPath.empty())
        unlink(tempPath.c_str());
    if (!ok)
        m_text.clear(); // never half an answer
    else if (m_progress)
        m_progress->SetPos(100);
    return ok;
}

bool CKxInternetFile::GetContentLength(const CKxInternetProxy* proxy, int* length)
{
    try
    {
        Transfer t;
        if (!Perform(proxy, KX_HTTP_GET, false, t))
            return false;
        if (t.contentLength < 0 || t.contentLength > 0x7FFFFFFF)
        {
            m_errorText = FormatWinInetError("HttpQueryInfo", CURLE_OK,
                                             QvChosenText(IDS_NET_NO_SIZE));
            return false;
        }
        if (length)
            *length = int(t.contentLength);
        return true;
    }
    catch (...)
    {
        m_errorText = wxString::Format(DownloadErrorText(), m_url);
        return false;
    }
}

// ---------------------------------------------------------------------------
// CKxInternetConnection

CKxInternetConnection::CKxInternetConnection(KxOwnerWindow ownerWindow, const CString& name,
                                             const CString& checkAddress, bool askBeforeHangUp)
    : m_ownerWindow(ownerWindow),
      m_name(name),
      m_checkAddress(checkAddress),
      m_askBeforeHangUp(askBeforeHangUp),
      m_textTimeLimit(std::chrono::seconds(KX_DEFAULT_TIME_LIMIT_SECONDS)),
      m_fileTimeLimit(std::chrono::seconds(KX_DEFAULT_FILE_TIME_LIMIT_SECONDS))
{
    m_proxy.Reset();
    if (g_pConfig)
        SetTimeLimits(std::chrono::seconds(KxTextTimeLimit(*g_pConfig)),
                      std::chrono::seconds(KxFileTimeLimit(*g_pConfig)));
}

void CKxInternetConnection::SetTimeLimits(std::chrono::milliseconds text, std::chrono::milliseconds file)
{
    m_textTimeLimit = std::max(text, std::chrono::milliseconds(1));
    m_fileTimeLimit = std::max(file, std::chrono::milliseconds(1));
}

CKxInternetConnection::~CKxInternetConnection() { CloseSession(); }

void CKxInternetConnection::CloseSession()
{
    if (m_session)
        Curl().easy_cleanup(static_cast<CURL*>(m_session));
    m_session = nullptr;
}

int CKxInternetConnection::Connect(IKxProgress* progress)
{
    int result = 2;
    try
    {
        m_connectionFlags = QueryConnectedState(m_checkAddress);
        if (m_connectionFlags == 0)
        {
            m_errorText = NotActivatedText();
            return 2;
        }
        // Linux has no offline mode of its own to switch off.
        result = 0;
        for (int pass = 0;; ++pass)
        {
            if (result == 0 && IsModemConnection())
                result = Dial();
            if (result == 0)
                result = OpenSession(progress);
            if (pass == 0 && !m_connected && result == 2)
            {
                result = AskRetry(progress) == IDRETRY ? 0 : 1;
                if (result == 0)
                    continue;
            }
            break;
        }
    }
    catch (const std::exception& e)
    {
        m_errorText = wxString::Format(ConnectErrorText(), wxString::FromUTF8(e.what()));
        result = 2;
    }
    catch (...)
    {
        m_errorText = wxString::Format(ConnectErrorText(), GetSystemErrorText(errno));
        result = 2;
    }
    return result;
}

int CKxInternetConnection::AskRetry(IKxProgress* progress)
{
    const wxString text = RetryQuestionText();
    if (progress)
        return progress->MessageBox(text, MB_RETRYCANCEL | MB_ICONINFORMATION, 0);
    return KxMessageBox(text, MB_RETRYCANCEL | MB_ICONINFORMATION | kMbSetForeground, 0, m_name);
}

int CKxInternetConnection::Dial()
{
    // No dial-up on Linux: the network is brought up by the system.
    return 0;
}

int CKxInternetConnection::OpenSession(IKxProgress* progress)
{
    CloseSession();
    int result = 2;
    if (CrackUrl(m_checkAddress, nullptr, nullptr, nullptr))
    {
        m_session = InitCurl() ? Curl().easy_init() : nullptr;
        if (m_session)
            result = SendCheckRequest(progress);
    }
    if (result != 0)
        CloseSession();
    m_connected = result == 0;
    return result;
}

// 0 the check address answered 200, 1 the user cancelled (credentials or
// the progress), 2 failed.
int CKxInternetConnection::SendCheckRequest(IKxProgress* progress)
{
    CURL* curl = static_cast<CURL*>(m_session);
    std::string url;
    bool https = false;
    if (!CrackUrl(m_checkAddress, &url, nullptr, &https))
        return 2;
    const std::string agent(m_name.utf8_str());
    wxString user, password, proxyUser, proxyPassword;
    std::string userBytes, passwordBytes, proxyUserBytes, proxyPasswordBytes;
    for (;;)
    {
        char errorBuffer[CURL_ERROR_SIZE] = {};
        const std::chrono::milliseconds limit = TimeLeft(m_textTimeLimit, m_deadline);
        if (limit.count() <= 0)
            return 2;
        curl_slist* headers =
            ConfigureRequest(curl, url, https, agent.c_str(), &m_proxy, KX_HTTP_GET, errorBuffer, limit);
        bool bodyStarted = false;
        Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &IgnoreHeader);
        Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
        Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &bodyStarted);
        if (!userBytes.empty() || !passwordBytes.empty())
        {
            Curl().easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
            Curl().easy_setopt(curl, CURLOPT_USERNAME, userBytes.c_str());
            Curl().easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.c_str());
        }
        if (!proxyUserBytes.empty() || !proxyPasswordBytes.empty())
        {
            Curl().easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
            Curl().easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUserBytes.c_str());
            Curl().easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPasswordBytes.c_str());
        }
        RunOutcome outcome;
        const CURLcode rc = RunRequest(curl, progress, limit, outcome);
        Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        Curl().slist_free_all(headers);
        if (outcome.cancelled)
            return 1;
        if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && bodyStarted))
            return 2;
        long status = 0;
        if (Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status == 0)
            status = 200;
        if (status == 401 || status == 407)
        {
            const bool proxy = status == 407;
            const KxCredentialsAnswer answer =
                AskCredentials(m_checkAddress, proxy, proxy ? proxyUser : user, proxy ? proxyPassword : password);
            if (answer == KxCredentialsAnswer::Cancelled)
                return 1;
            if (answer != KxCredentialsAnswer::Retry)
                return 2;
            (proxy ? proxyUserBytes : userBytes) = (proxy ? proxyUser : user).utf8_str();
            (proxy ? proxyPasswordBytes : passwordBytes) = (proxy ? proxyPassword : password).utf8_str();
            continue;
        }
        return status == 200 ? 0 : 2;
    }
}

bool CKxInternetConnection::IsConnected() const
{
    return m_connected && m_session && CrackUrl(m_checkAddress, nullptr, nullptr, nullptr);
}

void CKxInternetConnection::Disconnect(IKxProgress*)
{
    if (!m_connected)
        return;
    CloseSession();
    // A dial-up connection would be hung up here after asking; Linux has
    // none, so there is nothing to ask.
    m_connected = false;
}

bool CKxInternetConnection::DownloadFile(const CString& url, const CString& localPath, IKxProgress* progress)
{
    CKxInternetFile file(url, localPath, progress, 0);
    file.SetTimeLimit(m_fileTimeLimit);
    file.SetDeadline(m_deadline);
    const bool ok = file.Download(&m_proxy, KX_HTTP_GET);
    if (!ok)
        m_errorText = file.GetErrorText();
    return ok;
}

bool CKxInternetConnection::DownloadText(const CString& url, CString& text, IKxProgress* progress)
{
    return DownloadText(url, text, progress, 0);
}

bool CKxInternetConnection::DownloadText(const CString& url, CString& text, IKxProgress* progress, long long maxLength)
{
    CKxInternetFile file(url, progress, 0);
    file.SetTimeLimit(m_textTimeLimit);
    file.SetDeadline(m_deadline);
    if (maxLength > 0)
        file.SetMaxLength(maxLength);
    const bool ok = file.Download(&m_proxy, KX_HTTP_GET);
    if (ok)
        text = file.GetText();
    else
        m_errorText = file.GetErrorText();
    return ok;
}

bool CKxInternetConnection::GetRemoteFileSize(const CString& url, int* size)
{
    CKxInternetFile file(url, nullptr, 0);
    file.SetTimeLimit(m_textTimeLimit);
    file.SetDeadline(m_deadline);
    const bool ok = file.GetContentLength(&m_proxy, size);
    if (!ok)
        m_errorText = file.GetErrorText();
    return ok;
}
