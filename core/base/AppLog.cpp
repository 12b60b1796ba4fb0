/*
 * Turns log calls into Latin-1 text lines and hands them to a list of output streams, under one
 * mutex that guards the list and the writing. StartAppLog builds the global log and gives it a
 * stream over a file descriptor; WriteText then lays out each line through FormatLine and sends it
 * to the streams whose minimum level allows it. StopAppLog destroys the log, which deletes the
 * owned streams and so closes the descriptor.
 */
#include "core/base/AppLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <streambuf>
#include <sys/syscall.h>
#include <unistd.h>

CAppLog* g_pAppLog = nullptr;

namespace {
// An unbuffered stream buffer over a file descriptor: each line reaches the
// file in one write, so lines of several processes appending do not mix.
class FdStreamBuf : public std::streambuf
{
public:
    explicit FdStreamBuf(int fd) : m_fd(fd) {}
    ~FdStreamBuf() override { ::close(m_fd); }

protected:
    int_type overflow(int_type c) override
    {
        // With no buffer there is nothing to drain, so an end-of-file argument reports success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return WriteAll(&ch, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return WriteAll(s, n) ? n : 0; }

private:
    bool WriteAll(const char* s, std::streamsize n)
    {
        while (n > 0)
        {
            // The system may take only part of the bytes: if 25 of 40 are taken, the next round
            // sends the other 15. A call interrupted by a signal is repeated.
            const ssize_t w = ::write(m_fd, s, static_cast<size_t>(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            s += w;
            n -= w;
        }
        return true;
    }
    int m_fd;
};

class FdStream : public std::ostream
{
public:
    // The base is built before m_buf exists, so it starts without a buffer; rdbuf then attaches
    // m_buf and clears the error state that the null buffer set.
    explicit FdStream(int fd) : std::ostream(nullptr), m_buf(fd) { rdbuf(&m_buf); }

private:
    FdStreamBuf m_buf;
};
} // namespace

CAppLog::CAppLog(const wxString& name, int flags) : m_flags(flags), m_name(name) {}

CAppLog::~CAppLog() { Clear(); }

void CAppLog::AddStream(std::ostream* stream, bool owned, int minLevel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_streams.push_back({stream, owned, minLevel});
}

void CAppLog::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Streams that are not owned stay open and remain the caller's to delete.
    for (const Entry& entry : m_streams)
        if (entry.owned)
            delete entry.stream;
    m_streams.clear();
}

const char* CAppLog::LevelName(int level)
{
    switch (level)
    {
    case LevelInfo: return "INF";
    case LevelDebug: return "DBG";
    case LevelWarning: return "WRN";
    case LevelError: return "ERR";
    default: return "";
    }
}

std::string CAppLog::ToLatin1(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        const auto code = static_cast<unsigned long>(c.GetValue());
        out += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return out;
}

std::string CAppLog::FormatLine(int level, const wxString& file, int line, const wxString& function,
                                const wxString& message) const
{
    std::string out;
    // The blank goes in only once the line has text, so the first field gets no leading blank. An
    // empty later field still adds its blank.
    auto part = [&out](const std::string& text) {
        if (!out.empty())
            out += ' ';
        out += text;
    };
    if (m_flags & FlagTime)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char stamp[32];
        // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 (2 and 124) gives
        // "03/05/24".
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                      local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
        part(stamp);
    }
    if (m_flags & FlagThread)
        part(std::to_string(static_cast<long>(::syscall(SYS_gettid))));
    if (m_flags & FlagName)
        part(ToLatin1(m_name));
    if (m_flags & FlagLevel)
        part(LevelName(level));
    if (m_flags & FlagFunction)
        part(ToLatin1(function));
    if (m_flags & FlagFile)
        part(ToLatin1(file));
    if (m_flags & FlagLine)
        part(std::to_string(line));
    part(ToLatin1(message));
    return out;
}

void CAppLog::WriteText(int level, const wxString& file, int line, const wxString& function, const wxString& message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Entry& entry : m_streams)
    {
        if (level < entry.minLevel || !entry.stream)
            continue;
        // The file is text in the Windows way: lines end with CR LF.
        *entry.stream << FormatLine(level, file, line, function, message) << "\r\n";
        // FdStreamBuf holds nothing back; the flush matters for added streams that do buffer.
        entry.stream->flush();
    }
}

std::unique_ptr<std::ostream> OpenAppLogFile(const wxString& path)
{
    // The mode 0600 applies only when the file is created; an existing file keeps its permissions.
    const int fd = ::open(path.utf8_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FdStream>(fd);
}

void StartAppLog(const wxString& folder)
{
    if (g_pAppLog)
        return;
    auto log = std::make_unique<CAppLog>("Quillaven", CAppLog::FlagTime);
    // release passes the stream to the log, whose Clear deletes it.
    if (std::unique_ptr<std::ostream> file = OpenAppLogFile(folder + "/Quillaven.log"))
        log->AddStream(file.release(), true, CAppLog::LevelInfo);
    g_pAppLog = log.release();
}

void StopAppLog()
{
    delete g_pAppLog;
    g_pAppLog = nullptr;
}
