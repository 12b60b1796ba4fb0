/*
 * Keeps the replaceable handlers, poster, locale provider and clocks behind one mutex and falls
 * back to the system when none is installed. A call copies what is installed under the lock,
 * releases it and only then runs the copy. Without a provider the locale is read from the
 * environment's locale names, translated into picture formats and a Windows locale id, and cached
 * until one of those variables changes or a renewal is asked for. The flag for an ending by signal
 * stays outside the mutex, because a signal handler must not wait for a lock.
 */
#include "platform/Seams.h"

#include "platform/LocaleInfo.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <sys/time.h>

namespace {
// Guards the installed functions below and the desktop locale cache. It is not recursive:
// installed code must run after it is released, or a handler that calls back into these functions
// would deadlock.
std::mutex g_mutex;
KxMessageBoxHandler g_messageBox;
KxMainThreadPoster g_poster;
// Shared, so that a call copies a pointer and not the provider (which
// often holds a whole locale).
std::shared_ptr<const KxLocaleProvider> g_locale;
KxClock g_local;
KxClock g_utc;

COleDateTime FromTm(const std::tm& tm)
{
    // std::tm counts years from 1900 and months from 0. A leap second arrives as 60 and is held at
    // 59.
    return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

// "%d.%m.%Y" -> "dd.MM.yyyy"
wxString PosixToPicture(const char* fmt, bool time)
{
    wxString out;
    for (const char* p = fmt; *p; ++p)
    {
        if (*p != '%')
        {
            out += *p;
            continue;
        }
        // Steps over the percent sign and then over modifiers, which the picture has no letters
        // for: "%-d" gives "dd" just as "%d" does.
        ++p;
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0')
            ++p;
        switch (*p)
        {
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "MM"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'H': out += "HH"; break;
        case 'I': out += "hh"; break;
        case 'M': out += "mm"; break;
        case 'S': out += "ss"; break;
        case 'p': out += "tt"; break;
        case 'T': out += "HH:mm:ss"; break;
        case 'R': out += "HH:mm"; break;
        case 'D': out += "MM/dd/yy"; break;
        case 'F': out += "yyyy-MM-dd"; break;
        // A percent sign at the very end: returning here keeps the loop's ++p from stepping past
        // the closing zero.
        case '\0': return out;
        // Other conversions are dropped, while the literal characters around them stay. A format
        // made only of such a conversion, as "%r", ends empty and takes the default below.
        default: break;
        }
    }
    if (out.empty())
        out = time ? "HH:mm:ss" : "dd.MM.yyyy";
    return out;
}

int LcidOf(const std::string& name)
{
    // "de_AT.UTF-8" splits into language "de" and region "AT" and gives 3079. A name without "_"
    // has no region and takes the language's general id.
    const std::string lang = name.substr(0, name.find_first_of("_.@"));
    std::string region;
    auto us = name.find('_');
    if (us != std::string::npos)
        region = name.substr(us + 1, 2);
    if (lang == "de")
        return region == "AT" ? 3079 : region == "CH" ? 2055 : 1031;
    if (lang == "en")
        return region == "GB" ? 2057 : region == "AU" ? 3081 : region == "CA" ? 4105 : 1033;
    if (lang == "fr")
        return 1036;
    if (lang == "it")
        return 1040;
    if (lang == "es")
        return 3082;
    if (lang == "nl")
        return 1043;
    if (lang == "pl")
        return 1045;
    if (lang == "cs")
        return 1029;
    if (lang == "da")
        return 1030;
    if (lang == "sv")
        return 1053;
    if (lang == "fi")
        return 1035;
    if (lang == "nb" || lang == "no")
        return 1044;
    if (lang == "pt")
        return region == "BR" ? 1046 : 2070;
    if (lang == "hu")
        return 1038;
    if (lang == "ru")
        return 1049;
    if (lang == "ja")
        return 1041;
    if (lang == "zh")
        return 2052;
    // Unlisted languages and the names "C" and "POSIX" count as US English.
    return 1033;
}

// The locale's first day of the week, 0 Sunday .. 6 Saturday, as the C
// library keeps it: a day the locale's weeks are counted from (a date
// written as the number yyyymmdd, a Sunday or a Monday) and the first
// weekday counted from that day (1 is that day itself).
int FirstWeekDayOf(locale_t locale)
{
    union
    {
        unsigned int word;
        const char* text;
    } base{};
    // For this item the C library returns the number itself in the place of a pointer, so it is
    // read through the union and must not be followed as text.
    base.text = nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale);
    const int first = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0]);
    std::tm day{};
    // 19971130 becomes year 97, month 10, day 30, as std::tm counts them.
    day.tm_year = static_cast<int>(base.word / 10000) - 1900;
    day.tm_mon = static_cast<int>(base.word / 100 % 100) - 1;
    day.tm_mday = static_cast<int>(base.word % 100);
    // timegm answers -1 both for an error and for the last second of 1969; at noon a valid day
    // cannot give that value.
    day.tm_hour = 12;
    // timegm also fills in tm_wday, which the result needs. Values out of range fall back to
    // Monday.
    if (first < 1 || first > 7 || day.tm_year < 0 || timegm(&day) == -1)
        return 1;
    // 30 November 1997 is a Sunday (0): with first 2 the result is (0 + 2 - 1) % 7 = 1, Monday.
    // Counted from Monday, 1 December, with first 1 it is 1 as well.
    return (day.tm_wday + first - 1) % 7;
}

std::string EnvLocale(const char* category)
{
    // The usual POSIX order: LC_ALL overrides the category, and LANG serves when neither is set.
    // An empty variable counts as unset.
    for (const char* var : {"LC_ALL", category, "LANG"})
    {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return "C";
}
} // namespace

int KxDefaultButton(long style)
{
    const long type = style & MB_TYPEMASK;
    // MB_YESNO with MB_DEFBUTTON2 is 0x104: type 4 and def 1, which picks IDNO in the fifth row.
    const long def = (style & MB_DEFMASK) >> 8;
    // One row for each box type in the order of the MB_ values, so the order must not change.
    // Boxes with fewer than three buttons repeat their last one, which keeps a default beyond the
    // last button within the row.
    static const int buttons[][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
                                     {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                     {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
    if (type > 5)
        return IDOK;
    return buttons[type][def > 2 ? 0 : def];
}

int KxMessageBox(const wxString& text, long style, unsigned helpId, const wxString& caption)
{
    KxMessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_messageBox;
    }
    if (handler)
        return handler(text, caption, style, helpId);
    // With no handler the caption and the help id are not shown, and nobody is waited for.
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    return KxDefaultButton(style);
}

void KxSetMessageBoxHandler(KxMessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messageBox = std::move(handler);
}

bool KxPostToMainThread(std::function<void()> task)
{
    KxMainThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        poster = g_poster;
    }
    // The test comes first because calling an empty std::function throws.
    return poster && poster(std::move(task));
}

void KxSetMainThreadPoster(KxMainThreadPoster poster)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_poster = std::move(poster);
}

namespace {
// The desktop locale as last read, with the variables it was read under:
// reading it loads three locales, too slow for every formatted cell.
struct DesktopLocaleCache
{
    // The values of the variables at the time of reading; a different key makes the entry stale.
    std::string key;
    KxLocale locale;
    bool valid = false;
};
DesktopLocaleCache g_desktop;

std::string DesktopLocaleKey()
{
    std::string key;
    // Has to name each variable that KxReadDesktopLocale looks up, or a change to a missing one
    // would go unnoticed.
    for (const char* var : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LANG"})
    {
        const char* v = std::getenv(var);
        key += v ? v : "";
        // The separator keeps the values apart: "de" followed by nothing differs from nothing
        // followed by "de".
        key += '\n';
    }
    return key;
}

KxLocale CachedDesktopLocale()
{
    const std::string key = DesktopLocaleKey();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_desktop.valid && g_desktop.key == key)
            return g_desktop.locale;
    }
    // Read without the lock, since loading locales is slow. Two threads may therefore both read;
    // each stores a whole entry under the lock.
    KxLocale locale = KxReadDesktopLocale();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_desktop.key = key;
    g_desktop.locale = locale;
    g_desktop.valid = true;
    return locale;
}
} // namespace

void KxRenewDesktopLocale()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_desktop.valid = false;
}

KxLocale KxReadDesktopLocale()
{
    // Starts from the struct's defaults. A locale that cannot be loaded leaves its fields at them,
    // and longDate and currencyDigits are not read at all.
    KxLocale loc;
    const std::string timeName = EnvLocale("LC_TIME");
    const std::string numName = EnvLocale("LC_NUMERIC");
    const std::string monName = EnvLocale("LC_MONETARY");
    // Each category may name a different locale, so each gets its own object and the process
    // locale stays as it is. The strings belong to that object and have to be converted before
    // freelocale.
    if (locale_t lt = newlocale(LC_ALL_MASK, timeName.c_str(), static_cast<locale_t>(nullptr)))
    {
        loc.shortDate = PosixToPicture(nl_langinfo_l(D_FMT, lt), false);
        loc.timeFormat = PosixToPicture(nl_langinfo_l(T_FMT, lt), true);
        freelocale(lt);
    }
    if (locale_t ln = newlocale(LC_ALL_MASK, numName.c_str(), static_cast<locale_t>(nullptr)))
    {
        loc.decimalSep = wxString::FromUTF8(nl_langinfo_l(RADIXCHAR, ln));
        loc.thousandSep = wxString::FromUTF8(nl_langinfo_l(THOUSEP, ln));
        freelocale(ln);
    }
    if (locale_t lm = newlocale(LC_ALL_MASK, monName.c_str(), static_cast<locale_t>(nullptr)))
    {
        wxString cur = wxString::FromUTF8(nl_langinfo_l(CRNCYSTR, lm));
        // The first character tells where the symbol stands; we keep the symbol.
        if (!cur.empty() && (cur[0] == '-' || cur[0] == '+' || cur[0] == '.'))
            cur = cur.Mid(1);
        // "-€" leaves "€". The C locale's bare "-" leaves nothing, so the default symbol stays.
        if (!cur.empty())
            loc.currencySymbol = cur;
        freelocale(lm);
    }
    // Numbers need a decimal separator, but the thousands separator may stay empty: some locales
    // do not group digits.
    if (loc.decimalSep.empty())
        loc.decimalSep = ".";
    // Taken from the name alone, so the id is set even when the system lacks that locale.
    loc.lcid = LcidOf(timeName);
    return loc;
}

KxLocale KxGetLocale()
{
    std::shared_ptr<const KxLocaleProvider> provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        provider = g_locale;
    }
    // The copied pointer keeps the provider alive while it runs, even if another thread replaces
    // it meanwhile.
    return provider ? (*provider)() : CachedDesktopLocale();
}

void KxSetLocaleProvider(KxLocaleProvider provider)
{
    // An empty function becomes a null pointer, which is how the readers tell that no provider is
    // installed.
    auto shared = provider ? std::make_shared<const KxLocaleProvider>(std::move(provider)) : nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_locale = std::move(shared);
}

KxLocaleProvider KxGetLocaleProvider()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_locale ? *g_locale : KxLocaleProvider();
}

COleDateTime KxNowLocal()
{
    KxClock clock;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        clock = g_local;
    }
    if (clock)
        return clock();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The _r form fills our own tm instead of a buffer shared between threads.
    localtime_r(&t, &tm);
    return FromTm(tm);
}

COleDateTime KxNowUtc()
{
    KxClock clock;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        clock = g_utc;
    }
    if (clock)
        return clock();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return FromTm(tm);
}

SYSTEMTIME KxNowUtcStamp()
{
    SYSTEMTIME stamp;
    KxClock clock;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        clock = g_utc;
    }
    if (clock)
    {
        clock().GetAsSystemTime(stamp);
        return stamp;
    }
    // Seconds and milliseconds come from one reading, so they belong together; two readings could
    // straddle a second.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    gmtime_r(&now.tv_sec, &tm);
    FromTm(tm).GetAsSystemTime(stamp);
    // Set last, after GetAsSystemTime has filled the stamp. 999,999,999 ns gives 999, so the value
    // never reaches 1000.
    stamp.wMilliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
    return stamp;
}

void KxSetClock(KxClock local, KxClock utc)
{
    // Both clocks change under one lock, so no call sees them half exchanged.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_local = std::move(local);
    g_utc = std::move(utc);
}

namespace {
// Lock-free, so that the signal handler may set it.
std::atomic<bool> g_endingOnSignal{false};
// Only lock-free atomics may be used in a signal handler; a platform without them fails to build
// here.
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

bool KxEndingOnSignal() { return g_endingOnSignal.load(); }

void KxSetEndingOnSignal(bool ending) { g_endingOnSignal.store(ending); }

int KxFirstWeekDay()
{
    // A locale set for a while (a test, a fixed format) knows only its id:
    // weeks from Sunday in the United States, else from Monday.
    constexpr int kEnglishUnitedStates = 1033;
    if (KxGetLocaleProvider())
        return KxGetLocale().lcid == kEnglishUnitedStates ? 0 : 1;
    const std::string name = EnvLocale("LC_TIME");
    // Loads only the time category and does so at each call; this answer does not go through the
    // desktop cache.
    if (locale_t lt = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr)))
    {
        const int first = FirstWeekDayOf(lt);
        freelocale(lt);
        return first;
    }
    // A locale the system does not have: by its country as above.
    return LcidOf(name) == kEnglishUnitedStates ? 0 : 1;
}
