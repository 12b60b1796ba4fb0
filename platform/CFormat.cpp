/*
 * Formats and reads numbers under a "C" locale object that is created once. Formatting switches
 * the calling thread to it for the length of the call, while parsing hands the object directly to
 * strtod_l.
 */
#include "platform/CFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
locale_t CLocale()
{
    // Made once and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Makes the "C" locale current for this thread while it lives.
class ThreadCLocale
{
public:
    ThreadCLocale() : m_old(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~ThreadCLocale()
    {
        if (m_old)
            uselocale(m_old);
    }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t m_old;
};
} // namespace

std::string KxFormatC(const char* format, ...)
{
    ThreadCLocale scope;
    char small[128];
    va_list args;
    va_start(args, format);
    // The return value is the full length even when the text was cut: 127 characters still fit
    // beside the terminator, 128 need the second pass.
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up args, so the list must be started again.
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}

double KxStrtodC(const char* text, char** end)
{
    if (CLocale())
        return strtod_l(text, end, CLocale());
    ThreadCLocale scope;
    return std::strtod(text, end);
}
