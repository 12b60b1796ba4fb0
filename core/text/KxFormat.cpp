/*
 * Turns numbers, dates, times, durations and coordinates into text and reads them back. Separators
 * and the default date pattern come from the locale through KxGetLocaleInfo, while the ISO stamps
 * and the pair DoubleToText and TextToDouble keep one fixed form. The fixed-point, date, time and
 * duration parsers read their digits with ReadDecimal, which has no failure result: it answers 0
 * without digits and a limit of int on overflow. ParseIsoUtc and TextToDouble therefore check the
 * form of the whole text before they convert anything.
 */
#include "core/text/KxFormat.h"
#include "core/text/TextFill.h"

#include "core/aviation/KxLatLon.h"
#include "platform/CFormat.h"
#include "platform/LocaleInfo.h"

#include <climits>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <string>

// Widens each byte to one wide character with no charset conversion, so the text must be ASCII: a
// two-byte UTF-8 letter would come out as two characters. Up to 64 characters fit the stack
// buffer; only longer texts need the heap buffer.
CString KxAsciiText(const char* text, size_t length)
{
    wchar_t small[64];
    std::wstring large;
    wchar_t* wide = small;
    if (length > std::size(small))
    {
        large.resize(length);
        wide = large.data();
    }
    for (size_t i = 0; i < length; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return CString(wide, length);
}

namespace {
CString FromAscii(const std::string& s) { return KxAsciiText(s.data(), s.size()); }

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }

int Clamp(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Reads a decimal integer: leading blanks skipped, an optional sign, then the
// digits up to the first other character. No digits read as 0; a value beyond
// the range of int stops at its limit.
int ReadDecimal(const std::wstring& s, size_t from = 0, size_t to = std::wstring::npos)
{
    if (to > s.size())
        to = s.size();
    size_t i = from;
    while (i < to && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < to && (s[i] == L'+' || s[i] == L'-'))
    {
        negative = s[i] == L'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < to && IsAsciiDigit(s[i]); ++i)
    {
        // Digits are dropped once v has passed 2147483648, so v stays far inside int64_t however
        // long the text is. The limit lies one above INT_MAX so that "-2147483648" is still read
        // exactly; "99999999999" stops growing at ten digits and Clamp makes it INT_MAX.
        if (v <= int64_t(INT_MAX) + 1)
            v = v * 10 + (s[i] - L'0');
    }
    return Clamp(negative ? -v : v);
}

void ReplaceAll(std::wstring& s, const std::wstring& from, const std::wstring& to)
{
    // An empty text is found at every position, so the loop below would never end. ParseFixedPoint
    // passes one when there is no thousands separator.
    if (from.empty())
        return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t p = s.find(from); p != std::wstring::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// Takes the sign from the text and not from the number read, since "-0" reads as 0 and "-0:30"
// would lose its minus.
bool StartsNegative(const std::wstring& s)
{
    for (wchar_t c : s)
    {
        if (!IsBlank(c))
            return c == L'-';
    }
    return false;
}
} // namespace

// Answers the index of the first character that is in the set, or -1. A negative start counts as
// 0; a start behind the end, or an empty set, finds nothing.
int FindFirstOf(const CString& text, const CString& set, int start)
{
    if (start < 0)
        start = 0;
    const std::wstring s = text.ToStdWstring();
    const size_t p = s.find_first_of(set.ToStdWstring(), static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// The counterpart for characters outside the set. Here an empty set excludes nothing, so the start
// itself is answered as long as it lies inside the text.
int FindFirstNotOf(const CString& text, const CString& set, int start)
{
    if (start < 0)
        start = 0;
    const std::wstring s = text.ToStdWstring();
    const size_t p = s.find_first_not_of(set.ToStdWstring(), static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// The locale's short date pattern with a four-digit year and without quotes: "dd.MM.yy" becomes
// "dd.MM.yyyy". FormatDate replaces only a run of four "y", so a shorter year would stay in the
// date as letters. Empty when the locale gives no pattern.
CString GetShortDatePattern()
{
    wxString pattern;
    if (!KxGetLocaleInfo(KxLocaleField::ShortDate, pattern))
        return CString();
    // Every shown date asks for the pattern: the widened form of the last
    // locale pattern is kept (per thread) and made anew only when it changes.
    thread_local wxString lastLocale;
    thread_local CString lastPattern;
    thread_local bool known = false;
    if (known && pattern == lastLocale)
        return lastPattern;
    // Kept before the pattern is edited, because the next call compares it with the raw pattern of
    // the locale.
    lastLocale = pattern;
    if (!pattern.Contains("yyyy"))
    {
        if (pattern.Contains("yy"))
            pattern.Replace("yy", "yyyy");
        else
            pattern.Replace("y", "yyyy");
    }
    pattern.Replace("'", "");
    lastPattern = pattern;
    known = true;
    return pattern;
}

// Callers compare and replace single characters, so a separator of any other length than one falls
// back to ".".
wchar_t GetDecimalSeparator()
{
    wxString sep;
    if (KxGetLocaleInfo(KxLocaleField::DecimalSep, sep) && sep.length() == 1)
        return static_cast<wchar_t>(sep[0].GetValue());
    return L'.';
}

CString GetThousandSeparator()
{
    // The "," stands in only when the locale gives no answer. An empty separator is passed on, and
    // FormatNumber then does no grouping.
    wxString sep;
    if (!KxGetLocaleInfo(KxLocaleField::ThousandSep, sep))
        return ",";
    // Typed input has plain blanks; the desktop's French locale uses the
    // narrow no-break space, Windows the no-break space.
    sep.Replace(wxString(wxUniChar(0x00A0)), " ");
    sep.Replace(wxString(wxUniChar(0x202F)), " ");
    return sep;
}

// With "," and "." as separators, 1234567.5 and two decimals go from "1234567.50" over
// "1234567,50" to "1.234.567,50". The decimal point is exchanged before grouping; afterwards an
// inserted "." would be taken for it.
CString FormatNumber(double value, int decimals, bool minusBehind)
{
    // The sign is kept apart and added last. Inside the text it would count as a digit, and "-123"
    // would be grouped as "-.123".
    const bool negative = value < 0;
    std::wstring text = FromAscii(KxFormatC("%.*f", decimals < 0 ? 0 : decimals, std::fabs(value))).ToStdWstring();
    const wchar_t dec = GetDecimalSeparator();
    for (wchar_t& c : text)
    {
        if (c == L'.')
            c = dec;
    }
    const std::wstring thousand = GetThousandSeparator().ToStdWstring();
    if (!thousand.empty())
    {
        size_t p = text.find(dec);
        if (p == std::wstring::npos)
            p = text.size();
        // Works from right to left, so an insertion does not shift the places still to come. With
        // q > 0 a number of exactly three digits gets no separator in front.
        for (ptrdiff_t q = static_cast<ptrdiff_t>(p) - 3; q > 0; q -= 3)
            text.insert(static_cast<size_t>(q), thousand);
    }
    if (negative)
    {
        if (minusBehind)
            text += L'-';
        else
            text.insert(text.begin(), L'-');
    }
    return CString(text);
}

// The value counts units of the last decimal: 12345 with two decimals is shown as 123.45 in the
// locale's form.
CString FormatFixedPoint(int value, int decimals, bool minusBehind)
{
    double divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    return FormatNumber(value / divisor, decimals, minusBehind);
}

int ParseFixedPoint(const CString& text)
{
    return ParseFixedPoint(text, GetDecimalSeparator(), GetThousandSeparator());
}

// Undoes FormatFixedPoint by taking out both separators and reading the rest as one integer:
// "1.234,56" becomes "123456". The number of decimals is not known here, so the text must carry
// all of them: "12,50" gives 1250, but "12,5" gives 125.
int ParseFixedPoint(const CString& text, wchar_t decimalSep, const CString& thousandSep)
{
    std::wstring s = text.ToStdWstring();
    ReplaceAll(s, std::wstring(1, decimalSep), std::wstring());
    ReplaceAll(s, thousandSep.ToStdWstring(), std::wstring());
    return ReadDecimal(s);
}

namespace {
// Writes the decimal digits of a number, at least width of them, before end;
// answers where they begin.
char* PutDigits(char* end, long long value, int width)
{
    // The amount is taken unsigned because the lowest long long has no positive counterpart in its
    // own type.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* p = end;
    // Digits come out last one first, hence the way backwards from end. The body runs once even
    // for 0, which gives "0", and goes on with zeros up to width; a minus sign comes on top of the
    // width. No terminator is written, so callers use end as the limit.
    do
    {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        --width;
    } while (magnitude != 0 || width > 0);
    if (value < 0)
        *--p = '-';
    return p;
}
} // namespace

CString IntToText(int64_t value, bool showZero)
{
    if (value == 0 && !showZero)
        return CString();
    // The longest value has 19 digits and a sign, which fits.
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    const char* begin = PutDigits(end, value, 1);
    return KxAsciiText(begin, static_cast<size_t>(end - begin));
}

CString DoubleToText(double value, bool showZero)
{
    // Amounts up to 1e-8 count as zero. The comparison is written negated so that NaN, for which
    // it is false, is treated like zero too.
    if (!(std::fabs(value) > 1e-8) && !showZero)
        return CString();
    std::string text = KxFormatC("%0.14f", value);
    const size_t point = text.find('.');
    if (point != std::string::npos)
    {
        // Cuts the trailing zeros but leaves one decimal: "2.50000000000000" becomes "2.5" and
        // "3.00000000000000" becomes "3.0".
        size_t last = text.find_last_not_of('0');
        if (last == point)
            last = point + 1;
        text.erase(last + 1);
    }
    return FromAscii(text);
}

// Reads the form DoubleToText writes, whatever the locale: "1,5", "1e3" and texts with blanks are
// refused, and so is an empty text. The value may be null when only the check is wanted; it is
// left alone on failure.
bool TextToDouble(const CString& text, double* value, bool allowMinus)
{
    if (text.empty())
        return false;
    int minus = 0, points = 0;
    std::string ascii;
    for (wxUniChar ch : text)
    {
        const wxUint32 c = ch.GetValue();
        if (c == '-')
            ++minus;
        else if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
        ascii += static_cast<char>(c);
    }
    if (minus > 1 || (minus == 1 && !allowMinus) || points > 1)
        return false;
    if (value)
        *value = KxStrtodC(ascii.c_str());
    return true;
}

CString FormatDate(const COleDateTime& date, const CString& pattern)
{
    if (!date.IsValid())
        return CString();
    const wxString picture = pattern.empty() ? GetShortDatePattern() : pattern;
    SYSTEMTIME st;
    date.GetAsSystemTime(st);
    // One pass over the picture: "dd" (or, without it, every "d"), "MM" (or
    // every "M") and "yyyy" become the parts; everything else stays.
    // Wide literals: a narrow one would be converted by the C library on
    // every call (an export formats a date per row).
    const bool dd = picture.find(L"dd") != wxString::npos;
    // Both tests look at the whole picture, so once "dd" or "MM" occurs, a single "d" or "M"
    // elsewhere is copied as a letter. 5 March 2024 gives "05.03.2024" with "dd.MM.yyyy" and
    // "5.3.2024" with "d.M.yyyy".
    const bool mm = picture.find(L"MM") != wxString::npos;
    // Built as wide characters and made a string once.
    std::wstring text;
    text.reserve(picture.length() + 4);
    char buffer[16];
    char* const end = buffer + sizeof buffer;
    const auto put = [&](long long value, int width) {
        for (const char* p = PutDigits(end, value, width); p < end; ++p)
            text += static_cast<wchar_t>(*p);
    };
    const size_t n = picture.length();
    for (size_t i = 0; i < n; ++i)
    {
        const wxUniChar c = picture[i];
        const bool twice = i + 1 < n && picture[i + 1] == c;
        if (c == 'd' && dd && twice)
        {
            put(st.wDay, 2);
            ++i;
        }
        else if (c == 'd' && !dd)
            put(st.wDay, 1);
        else if (c == 'M' && mm && twice)
        {
            put(st.wMonth, 2);
            ++i;
        }
        else if (c == 'M' && !mm)
            put(st.wMonth, 1);
        else if (c == 'y' && i + 3 < n && picture[i + 1] == 'y' && picture[i + 2] == 'y' && picture[i + 3] == 'y')
        {
            put(st.wYear, 4);
            // Together with the loop's own step this passes all four letters.
            i += 3;
        }
        else
            text += static_cast<wchar_t>(c.GetValue());
    }
    return CString(text);
}

// Letters of the pattern choose the field, and any other character ends it at its next occurrence
// in the text. The number of letters does not matter: "5.3.2024" with "dd.MM.yyyy" reads 5 up to
// the first point, 3 up to the second and 2024 from the rest. An empty pattern is not replaced by
// the locale's, and the month and year then stay 0.
bool ParseDate(const CString& text, COleDateTime& date, const CString& pattern)
{
    const std::wstring s = text.ToStdWstring();
    int fields[3] = {0, 0, 0}; // day, month, year
    int current = 0;
    size_t pos = 0;
    for (wxUniChar ch : pattern)
    {
        const wchar_t c = static_cast<wchar_t>(ch.GetValue());
        if (c == L'd')
            current = 0;
        else if (c == L'M')
            current = 1;
        else if (c == L'y')
            current = 2;
        else
        {
            const size_t found = s.find(c, pos);
            if (found == std::wstring::npos)
            {
                fields[current] = 0;
                pos = 0;
            }
            else
            {
                fields[current] = ReadDecimal(s, pos, found);
                pos = found + 1;
            }
        }
    }
    fields[current] = ReadDecimal(s, pos);
    // True means that the three parts were read as at least 1; whether the day exists in its month
    // is left to SetDate. Otherwise the date becomes null.
    if (fields[0] >= 1 && fields[1] >= 1 && fields[2] >= 1)
    {
        date.SetDate(fields[2], fields[1], fields[0]);
        return true;
    }
    date.SetStatus(COleDateTime::null);
    return false;
}

// Writes the fields as they are, without a time zone conversion, so the caller must pass UTC. The
// result has 20 characters, or 24 with milliseconds, the two lengths ParseIsoUtc accepts.
CString FormatIsoUtc(const SYSTEMTIME& st)
{
    if (st.wMilliseconds != 0)
        return FromAscii(KxFormatC("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                                   st.wMinute, st.wSecond, st.wMilliseconds));
    return FromAscii(
        KxFormatC("%04d-%02d-%02dT%02d:%02d:%02dZ", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond));
}

bool ParseIsoUtc(const CString& text, SYSTEMTIME& stamp)
{
    const std::wstring s = text.ToStdWstring();
    const size_t n = s.size();
    if (n != 20 && n != 24)
        return false;
    // Each position is checked before any number is read, so num below meets digits only. A text
    // of the wrong form leaves the stamp untouched.
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t c = s[i];
        bool ok;
        if (i == 4 || i == 7)
            ok = c == L'-';
        else if (i == 10)
            ok = c == L'T' || c == L't';
        else if (i == 13 || i == 16)
            ok = c == L':';
        else if (i == 19)
            ok = n == 20 ? (c == L'Z' || c == L'z') : c == L'.';
        else if (i == 23)
            ok = c == L'Z' || c == L'z';
        else
            ok = IsAsciiDigit(c);
        if (!ok)
            return false;
    }
    auto num = [&s](size_t from, size_t count) {
        int v = 0;
        for (size_t i = from; i < from + count; ++i)
            v = v * 10 + (s[i] - L'0');
        return v;
    };
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    const int ms = n == 24 ? num(20, 3) : 0;
    stamp.wYear = static_cast<WORD>(year);
    stamp.wMonth = static_cast<WORD>(month);
    stamp.wDay = static_cast<WORD>(day);
    stamp.wHour = static_cast<WORD>(hour);
    stamp.wMinute = static_cast<WORD>(minute);
    stamp.wSecond = static_cast<WORD>(second);
    stamp.wMilliseconds = static_cast<WORD>(ms);
    // The stamp is already filled here, so after a false answer it may hold values out of range
    // and must not be used. A leap second (":60") is refused.
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 &&
           minute <= 59 && second <= 59 && ms <= 999 && KxIsValidDate(year, month, day);
}

CString FormatIsoDateTime(const COleDateTime& value)
{
    SYSTEMTIME st;
    if (!value.IsValid() || !value.GetAsSystemTime(st))
        return CString();
    // Without milliseconds the result is always the 20-character form.
    st.wMilliseconds = 0;
    return FormatIsoUtc(st);
}

bool ParseIsoDateTime(const CString& text, COleDateTime& value)
{
    SYSTEMTIME st;
    if (!ParseIsoUtc(text, st))
        return false;
    // A fraction of a second in the text is accepted but dropped.
    value.SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return true;
}

CString FormatMonthYear(const COleDateTime& date)
{
    if (!date.IsValid())
        return CString();
    return FromAscii(KxFormatC("%02i/%04i", date.GetMonth(), date.GetYear()));
}

CString FormatTime(const COleDateTime& time)
{
    if (!time.IsValid())
        return CString();
    SYSTEMTIME st;
    time.GetAsSystemTime(st);
    // Two digits are enough, as the hour stays below 24 and full days are in the date part. The
    // array has no terminator, so its size is passed along.
    const char text[5] = {static_cast<char>('0' + st.wHour / 10), static_cast<char>('0' + st.wHour % 10), ':',
                          static_cast<char>('0' + st.wMinute / 10), static_cast<char>('0' + st.wMinute % 10)};
    return KxAsciiText(text, sizeof text);
}

// Gives a time on 30 December 1899, the zero day of OLE dates. The colon is required; a text
// without one, such as "0730", gives an invalid date.
COleDateTime ParseTime(const CString& text)
{
    const std::wstring s = text.ToStdWstring();
    COleDateTime result(0.0);
    const size_t colon = s.find(L':');
    if (colon == std::wstring::npos)
    {
        result.SetStatus(COleDateTime::invalid);
        return result;
    }
    const int hours = ReadDecimal(s, 0, colon);
    const int minutes = ReadDecimal(s, colon + 1);
    // Hours of a full day or more are added as a span, which carries them into the date: "25:30"
    // becomes 31 December 1899, 01:30.
    if (hours > 23)
    {
        result += COleDateTimeSpan(0, hours, minutes, 0);
        SYSTEMTIME st;
        // Thousands of years of hours lie beyond the calendar.
        if (!result.GetAsSystemTime(st))
            result.SetStatus(COleDateTime::invalid);
        return result;
    }
    result.SetDateTime(1899, 12, 30, hours, minutes, 0);
    return result;
}

// Takes the hours from the first two characters and the minutes from the last two, so "0730",
// "07:30" and "7:30" all mean half past seven. An empty text gives the date back with the time it
// had.
COleDateTime ParseTimeOnDate(const CString& text, const COleDateTime& date)
{
    if (text.empty())
        return date;
    const std::wstring s = text.ToStdWstring();
    const int hours = ReadDecimal(s, 0, 2);
    const int minutes = ReadDecimal(s, s.size() >= 2 ? s.size() - 2 : 0);
    COleDateTime result;
    result.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hours, minutes, 0);
    return result;
}

CString FormatMinutes(int64_t minutes, bool allowDecimal, bool showZero)
{
    if (minutes == 0 && !showZero)
        return CString();
    // A negative duration is written as the minus sign and its amount (taken
    // unsigned, so that the most negative value has one too).
    const bool negative = minutes < 0;
    const unsigned long long amount =
        negative ? 0ULL - static_cast<unsigned long long>(minutes) : static_cast<unsigned long long>(minutes);
    const unsigned long long hours = amount / 60, rest = amount % 60;
    std::wstring text;
    // A tenth of an hour is six minutes, so only multiples of six can be written as a decimal
    // without loss: 90 gives "1.5" with the locale's separator, while 95 gives "01:35".
    if (allowDecimal && rest % 6 == 0)
    {
        text = FromAscii(KxFormatC("%llu.%llu", hours, rest / 6)).ToStdWstring();
        const wchar_t dec = GetDecimalSeparator();
        for (wchar_t& c : text)
        {
            if (c == L'.')
                c = dec;
        }
    }
    else
        text = FromAscii(KxFormatC("%02llu:%02llu", hours, rest)).ToStdWstring();
    // Added last, so that -30 keeps its sign as "-00:30" although its hours are 0.
    if (negative)
        text.insert(text.begin(), L'-');
    return CString(text);
}

int ParseMinutes(const CString& text) { return ParseMinutes(text, GetDecimalSeparator()); }

int ParseMinutes(const CString& text, wchar_t decimalSep)
{
    std::wstring s = text.ToStdWstring();
    // "-1:30" is minus one and a half hours, as FormatMinutes writes it.
    const bool negative = StartsNegative(s);
    // ReadDecimal has already applied the minus to the part it stands before. That part is made
    // positive again so that hours and minutes add up, and the sign is applied once to the total:
    // "-1:30" is 1 * 60 + 30 = 90, then -90.
    auto amount = [negative](int v) { return negative && v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v); };
    int64_t total;
    const size_t colon = s.find(L':');
    if (colon != std::wstring::npos)
        total = amount(ReadDecimal(s, 0, colon)) * 60 + amount(ReadDecimal(s, colon + 1));
    else
    {
        // Both the given separator and "." are accepted.
        for (wchar_t& c : s)
        {
            if (c == decimalSep)
                c = L'.';
        }
        const size_t point = s.find(L'.');
        const int hours = point == std::wstring::npos ? 0 : ReadDecimal(s, 0, point);
        // Without a separator the whole number counts tenths of an hour: "15" gives 15 * 6 = 90
        // minutes, the same as "1.5" with 60 + 5 * 6.
        const int tenths = point == std::wstring::npos ? ReadDecimal(s) : ReadDecimal(s, point + 1);
        total = amount(hours) * 60 + amount(tenths) * 6;
    }
    return Clamp(negative ? -total : total);
}

CString FormatCoordinate(int kind, double value, const CString& pattern, wchar_t decimalSep)
{
    CKxLatLon coordinate(kind, value, pattern, decimalSep);
    return coordinate.GetText();
}

// The value may be null when only the check is wanted, and it keeps its content on failure.
bool ParseCoordinate(const CString& text, int kind, double* value, wchar_t decimalSep)
{
    if (text.empty())
        return false;
    CKxLatLon coordinate(text, kind, decimalSep);
    if (coordinate.IsInvalid())
        return false;
    if (value)
        *value = coordinate.GetValue();
    return true;
}

// Replaces "%1" to "%9" by the values in one pass over the pattern, so a "%1" inside a value is
// not filled in again. The places may come in any order or repeat. One without a value stays as
// written, and "%10" is "%1" followed by a "0".
CString FillIn(const CString& pattern, std::initializer_list<CString> values)
{
    const CString* const list = values.begin();
    const size_t count = values.size();
    CString out;
    for (size_t i = 0; i < pattern.length(); ++i)
    {
        const wxUniChar c = pattern[i];
        // The digit is tested before "1" is subtracted from it, so the index into the list cannot
        // fall below 0.
        if (c == '%' && i + 1 < pattern.length() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            static_cast<size_t>(pattern[i + 1].GetValue() - '1') < count)
        {
            out += list[pattern[i + 1].GetValue() - '1'];
            ++i;
        }
        else
            out += c;
    }
    return out;
}
