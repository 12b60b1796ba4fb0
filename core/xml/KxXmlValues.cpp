// The converters of raw values, shared by both readings: the typed getters
// of attributes and texts read through them.
#include "core/xml/KxXMLParser.h"

#include "core/xml/KxXmlText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

using namespace KxXmlText;

namespace {
// The runtime library's atoi on [begin, end): leading whitespace, an
// optional sign, then digits; stops at the first other byte. Clamped to the
// range of int instead of overflowing.
long long AtoiRange(const char* begin, const char* end, bool* anyDigit = nullptr)
{
    const char* p = begin;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool neg = false;
    if (p < end && (*p == '-' || *p == '+'))
        neg = *p++ == '-';
    long long v = 0;
    bool digits = false;
    while (p < end && IsDigit(*p))
    {
        digits = true;
        // Growth stops once v passes INT_MAX, so v never exceeds 21474836479 and fits in long
        // long, while the loop still consumes the remaining digits. The clamp at the end then
        // gives INT_MAX or INT_MIN.
        if (v < static_cast<long long>(INT_MAX) + 1)
            v = v * 10 + (*p - '0');
        ++p;
    }
    // Lets a caller tell a real "0" from a text without digits, as both return 0.
    if (anyDigit)
        *anyDigit = digits;
    v = neg ? -v : v;
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

// The cast loses nothing because AtoiRange has already clamped the value; an empty text gives 0.
int Atoi(const std::string& s) { return static_cast<int>(AtoiRange(s.data(), s.data() + s.size())); }

// Checks the fixed layout first and reads the numbers by position afterwards. result is written
// only on success, so a refused text leaves the caller's value alone.
bool ParseIsoCore(const std::string& s, COleDateTime& result)
{
    // The length selects one of three forms: 20 for "2024-05-01T12:30:00Z", 24 with ".250" before
    // the Z, 25 with "+02:00" in place of the Z. It must be tested first, since the fixed indexes
    // below rely on it.
    const size_t n = s.size();
    if (n != 20 && n != 24 && n != 25)
        return false;
    if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
        return false;
    // Positions of the digits in the 19 characters that all three forms share; the separators
    // between them were tested above.
    static const int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i : kDigits)
        if (!IsDigit(s[static_cast<size_t>(i)]))
            return false;
    // Does no checking of its own: each range passed to it must already have been tested for
    // digits.
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i)
            v = v * 10 + (s[i] - '0');
        return v;
    };
    int offsetHours = 0, offsetMinutes = 0, millis = 0;
    if (n == 20)
    {
        if (s[19] != 'Z' && s[19] != 'z')
            return false;
    }
    else if (n == 24)
    {
        if (s[19] != '.' || !IsDigit(s[20]) || !IsDigit(s[21]) || !IsDigit(s[22]) || (s[23] != 'Z' && s[23] != 'z'))
            return false;
        millis = num(20, 3);
    }
    else
    {
        if (s[19] != '+' || !IsDigit(s[20]) || !IsDigit(s[21]) || s[22] != ':' || !IsDigit(s[23]) || !IsDigit(s[24]))
            return false;
        offsetHours = num(20, 2);
        offsetMinutes = num(23, 2);
    }
    // These limits are only coarse, as day 31 passes for every month. A date such as 2024-04-31 is
    // left to the status test after construction.
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59 || millis > 999)
        return false;
    COleDateTime dt(year, month, day, hour, minute, second);
    if (dt.GetStatus() != COleDateTime::valid)
        return false;
    // Subtracting the offset turns local time into UTC: 2024-05-01T00:30:00+02:00 becomes 22:30 on
    // 30 April. The status is tested again because the subtraction can leave the range of valid
    // dates.
    if (offsetHours || offsetMinutes)
    {
        dt -= COleDateTimeSpan(0, offsetHours, offsetMinutes, 0);
        if (dt.GetStatus() != COleDateTime::valid)
            return false;
    }
    result = dt;
    return true;
}
} // namespace

// The comparison is exact, including case, so "True" or " 1" is refused. An empty text counts as
// false and succeeds; a refused text leaves out unchanged.
bool CKxXMLParser::ParseBool(const std::string& raw, bool& out)
{
    if (raw.empty())
    {
        out = false;
        return true;
    }
    if (raw == "true" || raw == "1" || raw == "wahr")
    {
        out = true;
        return true;
    }
    if (raw == "false" || raw == "0" || raw == "falsch")
    {
        out = false;
        return true;
    }
    return false;
}

bool CKxXMLParser::ParseInt(const std::string& raw, int& out, bool negative)
{
    if (raw.empty())
    {
        out = 0;
        return true;
    }
    // Blanks before the number, then digits to the end; where negatives are
    // allowed one "-" before or after the digits makes the number negative.
    // A number beyond the range of int is refused, never cut to it.
    size_t i = 0;
    while (i < raw.size() && raw[i] == ' ')
        ++i;
    // A text of blanks only is treated like an empty one and gives 0.
    if (i == raw.size())
    {
        out = 0;
        return true;
    }
    size_t end = raw.size();
    const bool leading = raw[i] == '-';
    // A trailing sign is looked for only without a leading one, so the second "-" of "-5-" stays
    // among the digits and refuses the text.
    const bool trailing = !leading && raw[end - 1] == '-';
    if ((leading || trailing) && !negative)
        return false;
    if (leading)
        ++i;
    if (trailing)
        --end;
    // Refuses a lone "-", which has no digits left once the sign is skipped.
    if (i == end)
        return false;
    long long value = 0;
    for (; i < end; ++i)
    {
        if (!IsDigit(raw[i]))
            return false;
        value = value * 10 + (raw[i] - '0');
        // One more than INT_MAX is let through here because "-2147483648" needs that magnitude;
        // without the minus the range test after the loop refuses it. Testing after each digit
        // also keeps value far from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    value = leading || trailing ? -value : value;
    if (value > INT_MAX || value < INT_MIN)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool CKxXMLParser::ParseDouble(const std::string& raw, double& out, bool negative)
{
    if (raw.empty())
    {
        out = 0;
        return true;
    }
    // [-]digits[.digits][e[+-]digits] with at least one digit before the
    // exponent, read whole; "." is the decimal point whatever the locale.
    // Where negatives are allowed, digits[.digits] with a "-" after them is
    // negative too.
    if (raw.size() > 1 && raw.back() == '-' && raw[0] != '-')
    {
        // "1.5-" is read by parsing "1.5" and negating it. The inner call gets negative = false,
        // so "1.5--" fails there and the recursion never goes deeper than one level.
        double value = 0;
        if (!negative || raw.find_first_of("eE") != std::string::npos ||
            !ParseDouble(raw.substr(0, raw.size() - 1), value, false))
            return false;
        out = -value;
        return true;
    }
    size_t i = 0;
    const size_t n = raw.size();
    if (raw[0] == '-')
    {
        if (!negative)
            return false;
        ++i;
    }
    // Counts digits on both sides of the point together, so ".5" and "5." pass while "." and "-"
    // are refused.
    size_t digits = 0;
    while (i < n && IsDigit(raw[i]))
        ++i, ++digits;
    if (i < n && raw[i] == '.')
    {
        ++i;
        while (i < n && IsDigit(raw[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (raw[i] == 'e' || raw[i] == 'E'))
    {
        ++i;
        if (i < n && (raw[i] == '+' || raw[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < n && IsDigit(raw[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // The scan has to reach the end before from_chars runs, because from_chars alone would accept
    // "inf" and "nan" and would stop quietly at trailing characters.
    if (i != n)
        return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + n, value);
    // A well-formed number can still be too large for a double, such as "1e999", and is refused
    // here.
    if (ec != std::errc() || ptr != raw.data() + n || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Letters of the pattern choose the field, and any other character is the separator that ends it;
// how often a letter repeats does not matter. With "dd.MM.yyyy", "1.5.24" is cut into 1, 5 and 24
// and gives 1 May 2024. Unlike the number parsers, a refused text sets out to Null.
bool CKxXMLParser::ParseDate(const std::string& raw, COleDateTime& out, const std::string& pattern)
{
    if (raw.empty())
    {
        out = COleDateTime::Null();
        return true;
    }
    int fields[3] = {0, 0, 0}; // day, month, year
    int selected = -1;
    size_t pos = 0;
    // Each field is read whole: digits only, so that trailing characters
    // ("2024-05-01xyz") refuse the date instead of being dropped.
    bool whole = true;
    auto assign = [&](const std::string& piece) {
        // Text before a separator that precedes the first field letter belongs to no field and is
        // skipped.
        if (selected < 0)
            return;
        // At most nine digits keep the value within int without clamping.
        if (piece.empty() || piece.size() > 9 || !std::all_of(piece.begin(), piece.end(), IsDigit))
            whole = false;
        int v = Atoi(piece);
        // Only a year of exactly two characters is moved to 2000 and later: "24" becomes 2024,
        // "024" stays 24.
        if (selected == 2 && piece.size() == 2)
            v += 2000;
        fields[selected] = v;
    };
    for (char p : pattern)
    {
        if (p == 'd')
            selected = 0;
        else if (p == 'M')
            selected = 1;
        else if (p == 'y')
            selected = 2;
        else
        {
            // If the separator is missing, the field takes the whole rest and pos moves to the
            // end. The next field then gets an empty piece, which refuses the date.
            size_t next = pos < raw.size() ? raw.find(p, pos) : std::string::npos;
            assign(pos < raw.size() ? raw.substr(pos, next == std::string::npos ? std::string::npos : next - pos)
                                    : std::string());
            pos = next == std::string::npos ? raw.size() : next + 1;
        }
    }
    // No separator follows the last field, so it is assigned here from whatever remains.
    assign(pos < raw.size() ? raw.substr(pos) : std::string());
    if (whole && fields[0] >= 1 && fields[1] >= 1 && fields[2] >= 1)
    {
        out.SetDate(fields[2], fields[1], fields[0]);
        return true;
    }
    out = COleDateTime::Null();
    return false;
}

bool CKxXMLParser::ParseTimePattern(const std::string& raw, COleDateTime& out, const COleDateTime& date,
                                    const std::string& pattern)
{
    // Pattern and text are matched position by position, so "h:mm" does not fit "12:30". Positions
    // other than h, m and s are skipped without comparing them.
    if (raw.empty())
    {
        out = COleDateTime::Null();
        return true;
    }
    std::string h, m, s;
    const size_t n = std::min(pattern.size(), raw.size());
    for (size_t i = 0; i < n; ++i)
    {
        std::string* into = pattern[i] == 'h' ? &h : pattern[i] == 'm' ? &m : pattern[i] == 's' ? &s : nullptr;
        if (!into)
            continue;
        if (!IsDigit(raw[i]))
            return false;
        *into += raw[i];
    }
    // A field that received no digits is 0: "12:30" read with "hh:mm:ss" gives second 0.
    const int hour = Atoi(h), minute = Atoi(m), second = Atoi(s);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    out = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hour, minute, second);
    return true;
}

bool CKxXMLParser::ParseTime(const std::string& raw, COleDateTime& out, const COleDateTime& date)
{
    // An empty text is refused here, whereas ParseTimePattern accepts it as Null. The fixed length
    // also keeps the indexes below in range.
    if (raw.size() != 5)
        return false;
    // "hh:mm" whole: a text without its colon ("10000") is no time.
    for (size_t i = 0; i < 5; ++i)
        if (i == 2 ? raw[i] != ':' : !IsDigit(raw[i]))
            return false;
    const int hour = (raw[0] - '0') * 10 + (raw[1] - '0');
    const int minute = (raw[3] - '0') * 10 + (raw[4] - '0');
    if (hour > 23 || minute > 59)
        return false;
    // The calendar day comes from date, the text supplies only hour and minute.
    out = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hour, minute, 0);
    return true;
}

bool CKxXMLParser::ParseIsoDateTime(const std::string& raw, COleDateTime& out) { return ParseIsoCore(raw, out); }

bool CKxXMLParser::ParseIsoDateTime(const std::string& raw, SYSTEMTIME& out)
{
    COleDateTime dt;
    SYSTEMTIME st;
    // Both the parsing and the conversion must succeed before out is touched, hence the local st.
    if (!ParseIsoCore(raw, dt) || !dt.GetAsSystemTime(st))
        return false;
    out = st;
    return true;
}
