/*
 * Converts between calendar dates and OLE day numbers, and does arithmetic, comparison, formatting
 * and parsing on them. A date becomes a day count through KxDaysFromCivil; the way back runs
 * through Split, which the getters and formatters of a date rely on. Sums, differences and
 * comparisons of dates use a linear scale, because raw OLE doubles before 30 Dec 1899 run
 * backwards within a day. The status travels beside the number, and null outranks invalid when two
 * values are combined.
 */
#include "platform/OleDateTime.h"
#include "platform/Seams.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr double kSecondsPerDay = 86400.0;
// Years the OLE date type accepts.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Splits the years into eras of 400 years, which have 146097 days each. For 30 Dec 1899 the era is
// 4, yoe 299, doy 304 and doe 109511, so the result is 584388 + 109511 - 719468 = -25569.
int64_t DaysFromCivilEpoch(int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from 0 for March to 11 for February; (153 * month + 2) / 5 gives the days before
    // that month: 0, 31, 61, 92.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468; // days since 1970-01-01
}

const int64_t kOleEpoch = DaysFromCivilEpoch(1899, 12, 30);

// OLE dates before the epoch keep the time as a positive fraction behind a
// negative day count (-1.25 is 29 Dec 1899 06:00). Arithmetic works on a
// linear scale instead.
double ToLinear(double dt)
{
    if (dt >= 0.0)
        return dt;
    // For -1.25 whole is -1 and the result -1 + 0.25 = -0.75. A value between -1 and 0 reads as a
    // time on 30 Dec 1899, -0.25 like 0.25.
    double whole = std::trunc(dt);
    return whole + (whole - dt);
}

// Inverse of ToLinear: -0.75 has the floor -1 and the fraction 0.25, which gives -1.25.
double FromLinear(double lin)
{
    if (lin >= 0.0)
        return lin;
    double day = std::floor(lin);
    double frac = lin - day;
    return frac == 0.0 ? day : day - frac;
}

// Seconds on the linear scale. A value far beyond the calendar (or not a
// number at all, as a damaged file can give) is held to +-2^52 seconds, so
// the conversion and the arithmetic on its result stay within 64 bits.
int64_t LinearSeconds(double dt)
{
    constexpr double kLimit = 4503599627370496.0; // 2^52
    const double seconds = ToLinear(dt) * kSecondsPerDay;
    // Written as a negated test because comparisons with NaN are false: NaN ends here, at the
    // lower limit, and does not reach llround.
    if (!(seconds > -kLimit))
        return -static_cast<int64_t>(kLimit);
    if (seconds > kLimit)
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(std::llround(seconds));
}

wxString Pad(int value, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return wxString::FromAscii(buf);
}

// Indexed by wDayOfWeek, so Sunday must stay first; months are indexed by wMonth - 1. The names
// are English whatever the locale.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
} // namespace

int64_t KxDaysFromCivil(int year, int month, int day)
{
    return DaysFromCivilEpoch(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
}

// Reverses KxDaysFromCivil with the same March-based eras. Day 2 gives doe 109513, yoe 299, doy
// 306 and mp 10, hence d 1, m 1 and the year 1899 + 1 = 1900.
void KxCivilFromDays(int64_t days, int& year, int& month, int& day)
{
    int64_t z = days + kOleEpoch + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; the last term keeps the final day of the
    // era, doe 146096, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// Century years are leap years only when 400 divides them: February has 28 days in 1900 and 29 in
// 2000. A month out of range has 0 days.
int KxDaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

bool KxIsValidDate(int year, int month, int day)
{
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= KxDaysInMonth(year, month);
}

// ---------------------------------------------------------------- span

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

// The parts are added without a range check and may be negative or large: 36 hours make 1.5 days.
// The span becomes valid, whatever its status was.
void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    m_span = static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / kSecondsPerDay;
    m_status = valid;
}

// Fractions such as 1/24 have no exact double, so the components are cut from this rounded count;
// truncating m_span itself could lose a second.
int64_t COleDateTimeSpan::GetTotalSecondsRounded() const
{
    return static_cast<int64_t>(std::llround(m_span * kSecondsPerDay));
}

// Integer division and remainder truncate toward zero, so the parts of a negative span share its
// sign: -1.25 days are -108000 seconds, giving -1 day and -6 hours.
long COleDateTimeSpan::GetDays() const { return static_cast<long>(GetTotalSecondsRounded() / 86400); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(GetTotalSecondsRounded() / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(GetTotalSecondsRounded() / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(GetTotalSecondsRounded() % 60); }
double COleDateTimeSpan::GetTotalDays() const { return GetTotalSecondsRounded() / kSecondsPerDay; }
double COleDateTimeSpan::GetTotalHours() const { return GetTotalSecondsRounded() / 3600.0; }
double COleDateTimeSpan::GetTotalMinutes() const { return GetTotalSecondsRounded() / 60.0; }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(GetTotalSecondsRounded()); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span + other.m_span);
    // The number holds the sum even when the status is not valid, so callers must look at the
    // status.
    if (m_status != valid || other.m_status != valid)
        r.m_status = (m_status == null || other.m_status == null) ? null : invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const { return *this + (-other); }

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    return m_status == other.m_status && GetTotalSecondsRounded() == other.GetTotalSecondsRounded();
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    return GetTotalSecondsRounded() < other.GetTotalSecondsRounded();
}

wxString COleDateTimeSpan::Format(const wxString& format) const
{
    wxString out;
    const int64_t total = GetTotalSecondsRounded();
    // The parts are cut from the magnitude and the sign is written with %D alone: -1.25 days give
    // -1 for %D and 06 for %H.
    const int64_t a = total < 0 ? -total : total;
    for (size_t i = 0; i < format.length(); ++i)
    {
        wxUniChar c = format[i];
        if (c != '%' || i + 1 >= format.length())
        {
            out += c;
            continue;
        }
        wxUniChar f = format[++i];
        switch (static_cast<char>(f))
        {
        case 'D': out << (total < 0 ? "-" : "") << static_cast<long long>(a / 86400); break;
        case 'H': out << Pad(static_cast<int>(a / 3600 % 24), 2); break;
        case 'M': out << Pad(static_cast<int>(a / 60 % 60), 2); break;
        case 'S': out << Pad(static_cast<int>(a % 60), 2); break;
        case '%': out << '%'; break;
        default: out << '%' << f; break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- date

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() { return KxNowLocal(); }

COleDateTime COleDateTime::Null()
{
    // The number stays 0.0, so the status is what tells null from 30 Dec 1899 00:00.
    COleDateTime d;
    d.m_status = null;
    return d;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (!KxIsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
    {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const double days = static_cast<double>(KxDaysFromCivil(year, month, day));
    const double time = (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before the epoch the time is subtracted, as the fraction counts away from zero: 29 Dec 1899
    // 06:00 is day -1 and 0.25, stored as -1.25.
    m_dt = days >= 0 ? days + time : days - time;
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
// A time alone is stored on day 0 and replaces any date the value held: 06:00 gives 0.25.
int COleDateTime::SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

// Fills st on success and leaves it untouched otherwise. A valid status is not enough: the year
// must also lie within kMinYear to kMaxYear.
bool COleDateTime::Split(SYSTEMTIME& st) const
{
    if (m_status != valid || !std::isfinite(m_dt))
        return false;
    // Round to the nearest second on the linear scale, then split into day and time.
    const int64_t secs = LinearSeconds(m_dt);
    // Floor division, so inDay stays between 0 and 86399. For -1.25 secs is -64800, days is
    // -(151199 / 86400) = -1 and inDay is 21600, which is 06:00.
    int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    int64_t inDay = secs - days * 86400;
    int y, m, d;
    KxCivilFromDays(days, y, m, d);
    if (y < kMinYear || y > kMaxYear)
        return false;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    st.wHour = static_cast<uint16_t>(inDay / 3600);
    st.wMinute = static_cast<uint16_t>(inDay / 60 % 60);
    st.wSecond = static_cast<uint16_t>(inDay % 60);
    st.wMilliseconds = 0;
    // 30 Dec 1899 was a Saturday.
    int64_t dow = (days + 6) % 7;
    // The remainder of a negative number can be negative: day -8 gives -2, which becomes 5, a
    // Friday.
    if (dow < 0)
        dow += 7;
    st.wDayOfWeek = static_cast<uint16_t>(dow);
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const { return Split(st); }

int COleDateTime::GetYear() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wYear : -1;
}
int COleDateTime::GetMonth() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wMonth : -1;
}
int COleDateTime::GetDay() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wDay : -1;
}
int COleDateTime::GetHour() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wHour : -1;
}
int COleDateTime::GetMinute() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wMinute : -1;
}
int COleDateTime::GetSecond() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wSecond : -1;
}
int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wDayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME st;
    if (!Split(st))
        return -1;
    // 1 February is 31 days after 1 January, so it gives 32.
    return static_cast<int>(KxDaysFromCivil(st.wYear, st.wMonth, st.wDay) - KxDaysFromCivil(st.wYear, 1, 1)) + 1;
}

// Works on the number without a look at the status: the result of Null() gives -25569 * 86400 =
// -2209161600.
int64_t COleDateTime::GetAsUnixSeconds() const { return LinearSeconds(m_dt) + (kOleEpoch * 86400); }

COleDateTime COleDateTime::FromUnixSeconds(int64_t seconds)
{
    return COleDateTime(FromLinear((seconds - kOleEpoch * 86400) / kSecondsPerDay));
}

COleDateTime COleDateTime::GetDatePart() const
{
    SYSTEMTIME st;
    if (!Split(st))
        return *this;
    return COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    if (m_status == null || span.m_status == COleDateTimeSpan::null)
        return Null();
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid)
    {
        r.m_status = invalid;
        return r;
    }
    // The linear scale keeps sums before the epoch right: -1.25 plus 0.5 becomes -0.75 + 0.5 =
    // -0.25, stored as -1.75, 29 Dec 18:00. Adding the raw doubles would give -0.75, which reads
    // as 30 Dec 18:00.
    r.m_dt = FromLinear(ToLinear(m_dt) + span.m_span);
    // Snap to whole seconds so repeated sums do not drift.
    r.m_dt = FromLinear(std::llround(ToLinear(r.m_dt) * kSecondsPerDay) / kSecondsPerDay);
    // Split serves as the range test: a sum outside the supported years becomes invalid, though
    // its number stays.
    SYSTEMTIME st;
    if (!r.Split(st))
        r.m_status = invalid;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan r((LinearSeconds(m_dt) - LinearSeconds(other.m_dt)) / kSecondsPerDay);
    if (m_status != valid || other.m_status != valid)
        r.m_status = (m_status == null || other.m_status == null) ? COleDateTimeSpan::null : COleDateTimeSpan::invalid;
    return r;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    if (m_status != other.m_status)
        return false;
    // Without a valid status the number does not count: two null values are equal whatever they
    // hold.
    if (m_status != valid)
        return true;
    return LinearSeconds(m_dt) == LinearSeconds(other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    // Compares the numbers alone; the result of Null() sorts as 30 Dec 1899 00:00.
    return LinearSeconds(m_dt) < LinearSeconds(other.m_dt);
}

wxString COleDateTime::Format(const wxString& format) const
{
    if (m_status == null)
        return wxString();
    SYSTEMTIME st;
    if (!Split(st))
        return wxString("Invalid DateTime");
    wxString out;
    for (size_t i = 0; i < format.length(); ++i)
    {
        wxUniChar c = format[i];
        if (c != '%' || i + 1 >= format.length())
        {
            out += c;
            continue;
        }
        bool noPad = false;
        wxUniChar f = format[++i];
        // The # needs a code after it; at the very end of the format %# is written as it stands.
        if (f == '#' && i + 1 < format.length())
        {
            noPad = true;
            f = format[++i];
        }
        auto num = [&](int v, int w) { out << (noPad ? wxString::Format("%d", v) : Pad(v, w)); };
        switch (static_cast<char>(f))
        {
        case 'd': num(st.wDay, 2); break;
        case 'm': num(st.wMonth, 2); break;
        case 'Y': num(st.wYear, 4); break;
        case 'y': num(st.wYear % 100, 2); break;
        case 'H': num(st.wHour, 2); break;
        case 'I': num(st.wHour % 12 == 0 ? 12 : st.wHour % 12, 2); break;
        case 'M': num(st.wMinute, 2); break;
        case 'S': num(st.wSecond, 2); break;
        case 'j': num(GetDayOfYear(), 3); break;
        case 'w': out << wxString::Format("%d", st.wDayOfWeek); break;
        case 'p': out << (st.wHour < 12 ? "AM" : "PM"); break;
        case 'a': out << wxString::FromAscii(kDayNames[st.wDayOfWeek]).Left(3); break;
        case 'A': out << wxString::FromAscii(kDayNames[st.wDayOfWeek]); break;
        case 'b': out << wxString::FromAscii(kMonthNames[st.wMonth - 1]).Left(3); break;
        case 'B': out << wxString::FromAscii(kMonthNames[st.wMonth - 1]); break;
        case 'x': out << FormatPicture(KxGetLocale().shortDate); break;
        case 'X': out << FormatPicture(KxGetLocale().timeFormat); break;
        case 'c':
            out << FormatPicture(KxGetLocale().shortDate) << ' ' << FormatPicture(KxGetLocale().timeFormat);
            break;
        case '%': out << '%'; break;
        default: out << '%' << f; break;
        }
    }
    return out;
}

wxString COleDateTime::Format(unsigned long flags) const
{
    if (m_status == null)
        return wxString();
    if (m_status != valid)
        return wxString("Invalid DateTime");
    // One copy of the locale serves both pictures, so date and time come from the same settings.
    // With both flags set the date wins.
    const KxLocale loc = KxGetLocale();
    if (flags & VAR_DATEVALUEONLY)
        return FormatPicture(loc.shortDate);
    if (flags & VAR_TIMEVALUEONLY)
        return FormatPicture(loc.timeFormat);
    return FormatPicture(loc.shortDate) + " " + FormatPicture(loc.timeFormat);
}

wxString COleDateTime::FormatPicture(const wxString& picture) const
{
    if (m_status == null)
        return wxString();
    SYSTEMTIME st;
    if (!Split(st))
        return wxString("Invalid DateTime");
    wxString out;
    size_t i = 0;
    while (i < picture.length())
    {
        wxUniChar c = picture[i];
        if (c == '\'')
        {
            // Quoted literal text.
            ++i;
            while (i < picture.length() && picture[i] != '\'')
                out += picture[i++];
            // Skips the closing quote. Without one the literal runs to the end of the picture, and
            // i passes the length, which ends the loop. Two quotes in a row give nothing.
            ++i;
            continue;
        }
        // The length of a run of one letter picks the form: for 5 March, d gives 5, dd gives 05,
        // and ddd and dddd give the short and full weekday name.
        size_t n = 1;
        while (i + n < picture.length() && picture[i + n] == c)
            ++n;
        switch (static_cast<char>(c))
        {
        case 'd':
            if (n >= 4)
                out << wxString::FromAscii(kDayNames[st.wDayOfWeek]);
            else if (n == 3)
                out << wxString::FromAscii(kDayNames[st.wDayOfWeek]).Left(3);
            else
                out << Pad(st.wDay, static_cast<int>(n));
            break;
        case 'M':
            if (n >= 4)
                out << wxString::FromAscii(kMonthNames[st.wMonth - 1]);
            else if (n == 3)
                out << wxString::FromAscii(kMonthNames[st.wMonth - 1]).Left(3);
            else
                out << Pad(st.wMonth, static_cast<int>(n));
            break;
        case 'y':
            if (n <= 2)
                out << Pad(st.wYear % 100, static_cast<int>(n));
            else
                out << Pad(st.wYear, 4);
            break;
        case 'H': out << Pad(st.wHour, static_cast<int>(std::min<size_t>(n, 2))); break;
        case 'h': out << Pad(st.wHour % 12 == 0 ? 12 : st.wHour % 12, static_cast<int>(std::min<size_t>(n, 2))); break;
        case 'm': out << Pad(st.wMinute, static_cast<int>(std::min<size_t>(n, 2))); break;
        case 's': out << Pad(st.wSecond, static_cast<int>(std::min<size_t>(n, 2))); break;
        case 't': out << (st.wHour < 12 ? wxString("AM").Left(n) : wxString("PM").Left(n)); break;
        default: out << wxString(c, n); break;
        }
        i += n;
    }
    return out;
}

wxString COleDateTime::FormatIso() const
{
    SYSTEMTIME st;
    if (!Split(st))
        return wxString();
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                            st.wSecond);
}

bool COleDateTime::ParseIso(const wxString& text, COleDateTime& out)
{
    int y, mo, d, h = 0, mi = 0, s = 0;
    const std::string t = text.ToStdString(wxConvUTF8);
    char tail = 0;
    // The final %c catches a character after the seconds, which raises the count to 7 and has the
    // text refused. A count of 3 leaves the time at its preset midnight.
    int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n != 6 && n != 3)
        return false;
    COleDateTime r(y, mo, d, h, mi, s);
    if (r.m_status != valid)
        return false;
    // Written only after the constructor has accepted the parts, so a date such as 30 February
    // leaves out unchanged.
    out = r;
    return true;
}
