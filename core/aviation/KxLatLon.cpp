/*
 * Converts a geographic angle between signed decimal degrees and text, in both directions. Text
 * handed to a constructor or SetText goes through ParseText, which fills m_value; a number goes
 * through Format, which rebuilds m_text from a pattern. Both routes share m_kind and m_decimalSep,
 * so these must be set before either runs. South and west are negative, and a hemisphere letter
 * also decides whether the angle is a latitude or a longitude. Input outside the limits ends in
 * MakeInvalid, which drops text and value together.
 */
#include "core/aviation/KxLatLon.h"

#include "core/text/KxFormat.h"
#include "platform/CFormat.h"

#include <cmath>

namespace {
// The limits sit just under the round figure, so exactly 180 or 90 degrees and exactly 60 minutes
// or seconds count as out of range.
constexpr double kLimitDegrees = 179.99999999;
constexpr double kLimitLatitude = 89.99999999;
constexpr double kLimitSixty = 59.99999999;
// Added before truncating, so that 7.999999995, a rounding error away from 8, counts as 8 whole
// degrees and not 7.
constexpr double kEpsilon = 1e-8;
// Widths and precisions above this are not coordinates but mistakes.
constexpr int kMaxFieldWidth = 64;

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t SeparatorOrLocale(wchar_t sep) { return sep ? sep : GetDecimalSeparator(); }

// The printf part between "%" and the conversion letter: flags, width and
// precision. Anything else makes the "%" a literal character, so a pattern
// never hands printf a conversion it did not ask for.
struct ConversionSpec
{
    std::string flags;
    std::string width;
    std::string precision;
    // Tells a lone "." from no precision at all: printf takes "%.f" as no decimals but "%f" as
    // six.
    bool hasPrecision = false;

    // Splits the text in printf's order and succeeds only if nothing is left over. "05.2" gives
    // flags "0", width "5" and precision "2"; leading zeros land in the flags because "0" is one
    // of them.
    bool Parse(const std::wstring& middle)
    {
        size_t i = 0;
        while (i < middle.size() && std::wstring(L"-+ #0").find(middle[i]) != std::wstring::npos)
            flags += static_cast<char>(middle[i++]);
        while (i < middle.size() && IsAsciiDigit(middle[i]))
            width += static_cast<char>(middle[i++]);
        if (i < middle.size() && middle[i] == L'.')
        {
            hasPrecision = true;
            ++i;
            while (i < middle.size() && IsAsciiDigit(middle[i]))
                precision += static_cast<char>(middle[i++]);
        }
        // The length check has to come before std::stoi, which throws on a number too large for
        // int; here it sees two digits at most.
        if (i != middle.size() || flags.size() > 8 || width.size() > 2 || precision.size() > 2)
            return false;
        return (width.empty() || std::stoi(width) <= kMaxFieldWidth) &&
               (precision.empty() || std::stoi(precision) <= kMaxFieldWidth);
    }

    std::string Build(char conversion) const
    {
        std::string f = "%";
        for (char c : flags)
        {
            // "#" means nothing for integers.
            if (c != '#' || conversion == 'f')
                f += c;
        }
        f += width;
        if (hasPrecision)
            f += "." + precision;
        f += conversion;
        return f;
    }
};

CString FromAscii(const std::string& s) { return CString::FromAscii(s.c_str(), s.size()); }
} // namespace

CKxLatLon::CKxLatLon() : m_decimalSep(SeparatorOrLocale(0)) {}

CKxLatLon::CKxLatLon(int kind) : m_kind(kind), m_decimalSep(SeparatorOrLocale(0)) {}

CKxLatLon::CKxLatLon(const CString& text, int kind, wchar_t decimalSep)
    : m_kind(kind),
      m_text(text),
      m_decimalSep(SeparatorOrLocale(decimalSep))
{
    ParseText(CString());
}

CKxLatLon::CKxLatLon(const CString& text, const CString& pattern, int kind, wchar_t decimalSep)
    : m_kind(kind),
      m_text(text),
      m_decimalSep(SeparatorOrLocale(decimalSep))
{
    ParseText(pattern);
}

CKxLatLon::CKxLatLon(const CString& hemisphere, const CString& degrees, const CString& minutes, const CString& seconds)
    : m_decimalSep(SeparatorOrLocale(0))
{
    // The parts are joined with spaces so that ParseText finds separate numbers: "N", "52" and
    // "30" become "N52 30".
    m_text = hemisphere + degrees;
    if (!minutes.empty())
        m_text += " " + minutes;
    if (!seconds.empty())
        m_text += " " + seconds;
    ParseText(CString());
}

CKxLatLon::CKxLatLon(wchar_t hemisphere, int degrees, int minutes, int seconds, const CString& pattern)
    : m_decimalSep(SeparatorOrLocale(0))
{
    // Must run before Format, because it sets the kind from which GetHemisphere picks its letter.
    // 'S' with 10 and 30 gives -10.5.
    const int sign = ApplyHemisphere(hemisphere);
    m_value = (degrees + minutes / 60.0 + seconds / 3600.0) * sign;
    Format(pattern);
}

CKxLatLon::CKxLatLon(int kind, double value, const CString& pattern, wchar_t decimalSep)
    : m_kind(kind),
      m_value(value),
      m_decimalSep(SeparatorOrLocale(decimalSep))
{
    Format(pattern);
}

void CKxLatLon::Reset()
{
    m_kind = Undetermined;
    m_text.clear();
    m_value = 0.0;
}

void CKxLatLon::SetValue(double value)
{
    m_value = value;
    Format(CString());
}

void CKxLatLon::SetValue(double value, const CString& pattern, int kind)
{
    m_kind = kind;
    m_value = value;
    Format(pattern);
}

void CKxLatLon::SetText(const CString& text)
{
    m_text = text;
    ParseText(CString());
}

void CKxLatLon::SetText(const CString& text, const CString& pattern, int kind)
{
    m_kind = kind;
    m_text = text;
    ParseText(pattern);
}

CString CKxLatLon::FormatText(const CString& pattern)
{
    // Replaces the stored text as well as returning it; a value out of range makes the object
    // invalid and the result empty.
    Format(pattern);
    return m_text;
}

wchar_t CKxLatLon::GetHemisphere() const
{
    if (m_kind == Latitude)
        return m_value >= 0 ? L'N' : L'S';
    // Every kind other than Latitude gets E or W, an undetermined one too. Zero counts as north or
    // east.
    return m_value >= 0 ? L'E' : L'W';
}

int CKxLatLon::GetDegrees() const { return static_cast<int>(std::fabs(m_value) + kEpsilon); }

// The cast cuts toward zero, so -10.5 gives -10.
int CKxLatLon::GetSignedDegrees() const { return static_cast<int>(m_value); }

int CKxLatLon::GetMinutes() const { return static_cast<int>(GetExactMinutes()); }

int CKxLatLon::GetSeconds() const { return static_cast<int>(GetExactSeconds() + 0.5); }

double CKxLatLon::GetExactMinutes() const
{
    // The epsilon goes in before the whole degrees are removed, so the split falls at the same
    // place as in GetDegrees.
    const double x = std::fabs(m_value) + kEpsilon;
    return (x - std::floor(x)) * 60;
}

double CKxLatLon::GetExactSeconds() const
{
    // Works in minutes, so the fraction left over is that of a minute: 10.51 degrees are 630.6
    // minutes, which leaves 36 seconds.
    const double y = std::fabs(m_value) * 60 + kEpsilon;
    return (y - std::floor(y)) * 60;
}

// Returns the factor for the value and sets m_kind on the way, overriding a kind the caller gave.
// Other characters, small letters included, leave the kind alone and count as positive.
int CKxLatLon::ApplyHemisphere(wchar_t letter)
{
    switch (letter)
    {
    case L'N': m_kind = Latitude; return 1;
    case L'S': m_kind = Latitude; return -1;
    case L'E': m_kind = Longitude; return 1;
    case L'W': m_kind = Longitude; return -1;
    default: return 1;
    }
}

void CKxLatLon::MakeInvalid()
{
    m_kind = Invalid;
    m_text.clear();
    m_value = 0.0;
}

void CKxLatLon::Format(const CString& patternIn)
{
    // The same limit for every kind; NaN is out of range too.
    if (!(m_value >= -kLimitDegrees && m_value <= kLimitDegrees))
    {
        MakeInvalid();
        return;
    }
    if (m_kind == Invalid)
        return;
    const std::wstring pattern = (patternIn.empty() ? CString(DefaultPattern) : patternIn).ToStdWstring();
    std::wstring out;
    size_t p = 0;
    while (p < pattern.size())
    {
        const size_t q = pattern.find(L'%', p);
        if (q == std::wstring::npos)
        {
            out.append(pattern, p, std::wstring::npos);
            break;
        }
        out.append(pattern, p, q - p);
        if (q + 1 >= pattern.size())
            break; // a conversion begun but not finished gives nothing
        // The next conversion letter ends the specification, and whatever lies between must
        // satisfy ConversionSpec. "%%" has nothing between and yields one percent sign.
        const size_t letterPos = pattern.find_first_of(L"HDMSChdmsc%", q + 1);
        if (letterPos == std::wstring::npos)
        {
            out.append(pattern, q, std::wstring::npos);
            break;
        }
        ConversionSpec conversion;
        if (!conversion.Parse(pattern.substr(q + 1, letterPos - q - 1)))
        {
            out += L'%';
            // Resumes right after the "%", so the rest is scanned again: in "%x%D" the "%x" stays
            // as text and "%D" is still converted.
            p = q + 1;
            continue;
        }
        const wchar_t letter = pattern[letterPos];
        std::string piece;
        bool fraction = false;
        switch (letter)
        {
        case L'H':
        case L'h': out += GetHemisphere(); break;
        case L'%': out += L'%'; break;
        // Capitals print whole numbers, small letters fractions. For -10.51, "%D" gives 10, "%C"
        // -10, "%M" 30, "%S" 36 and "%d" 10.510000.
        case L'D': piece = KxFormatC(conversion.Build('d').c_str(), GetDegrees()); break;
        case L'C': piece = KxFormatC(conversion.Build('d').c_str(), GetSignedDegrees()); break;
        case L'M': piece = KxFormatC(conversion.Build('d').c_str(), GetMinutes()); break;
        case L'S': piece = KxFormatC(conversion.Build('d').c_str(), GetSeconds()); break;
        case L'd':
            piece = KxFormatC(conversion.Build('f').c_str(), std::fabs(m_value));
            fraction = true;
            break;
        case L'c':
            piece = KxFormatC(conversion.Build('f').c_str(), m_value);
            fraction = true;
            break;
        case L'm':
            piece = KxFormatC(conversion.Build('f').c_str(), GetExactMinutes());
            fraction = true;
            break;
        case L's':
            piece = KxFormatC(conversion.Build('f').c_str(), GetExactSeconds());
            fraction = true;
            break;
        default: break;
        }
        std::wstring converted = FromAscii(piece).ToStdWstring();
        // Swaps the point in the converted number alone; dots that the pattern itself holds stay
        // as written.
        if (fraction)
        {
            for (wchar_t& c : converted)
            {
                if (c == L'.')
                    c = m_decimalSep;
            }
        }
        out += converted;
        p = letterPos + 1;
    }
    m_text = CString(out);
}

// Skips to the next digit or decimal separator, reads the run and moves pos behind it, so repeated
// calls return degrees, minutes and seconds in turn. With "." as separator "N52 30.5" gives 52,
// 30.5 and then 0, as a missing number counts as zero. A minus sign is skipped too; ParseText
// handles it.
double CKxLatLon::ReadNumber(const std::wstring& text, size_t& pos) const
{
    const size_t n = text.size();
    auto isNumberChar = [this](wchar_t c) { return IsAsciiDigit(c) || c == m_decimalSep; };
    size_t i = pos;
    while (i < n && !isNumberChar(text[i]))
        ++i;
    if (i >= n)
    {
        pos = n;
        return 0.0;
    }
    size_t j = i;
    std::string number;
    for (; j < n && isNumberChar(text[j]); ++j)
        number += text[j] == m_decimalSep ? '.' : static_cast<char>(text[j]);
    pos = j;
    return KxStrtodC(number.c_str());
}

void CKxLatLon::ParseText(const CString& patternIn)
{
    if (m_text.empty())
    {
        m_value = 0.0;
        return;
    }
    // An earlier failure must not stick: Format does nothing while the kind is Invalid.
    if (m_kind == Invalid)
        m_kind = Undetermined;
    double degrees = 0, minutes = 0, seconds = 0;
    int sign = 1;
    const std::wstring text = m_text.ToStdWstring();
    if (patternIn.empty())
    {
        // A hemisphere letter may stand anywhere in the text and wins over a minus sign, which is
        // looked for only when there is no letter.
        const size_t letter = text.find_first_of(L"NSEW");
        if (letter != std::wstring::npos)
            sign = ApplyHemisphere(text[letter]);
        else
        {
            const size_t first = text.find_first_not_of(L" \t");
            if (first != std::wstring::npos && text[first] == L'-')
                sign = -1;
        }
        size_t pos = 0;
        degrees = ReadNumber(text, pos);
        minutes = ReadNumber(text, pos);
        seconds = ReadNumber(text, pos);
    }
    else
    {
        const std::wstring pattern = patternIn.ToStdWstring();
        double* fields[3] = {&degrees, &minutes, &seconds};
        int fractionDigits[3] = {0, 0, 0};
        // Pattern and text are compared position by position; whatever the longer one has beyond
        // the shorter is ignored.
        const size_t n = std::min(pattern.size(), text.size());
        for (size_t i = 0; i < n; ++i)
        {
            const wchar_t pc = pattern[i], tc = text[i];
            if (pc == L'H' || pc == L'h')
            {
                sign = ApplyHemisphere(tc);
                continue;
            }
            // Both letter sets use the same order, so the index picks the field whether the letter
            // is a capital or small.
            const size_t field = std::wstring(L"DMS").find(pc) != std::wstring::npos ? std::wstring(L"DMS").find(pc)
                                                                                     : std::wstring(L"dms").find(pc);
            if (field == std::wstring::npos || !IsAsciiDigit(tc))
                continue;
            const int digit = tc - L'0';
            // Capitals shift in whole digits, small letters add decimals. "HDD MM.mm" with "S10
            // 30.25" builds 10, then 30, then adds 0.2 and 0.05, giving 10 degrees 30.25 minutes
            // south.
            if (pc == L'D' || pc == L'M' || pc == L'S')
                *fields[field] = *fields[field] * 10 + digit;
            else
                *fields[field] += digit * std::pow(10.0, -(++fractionDigits[field]));
        }
    }
    // Sixty, give or take rounding, is carried to the next unit. Seconds go first because their
    // carry can fill the minutes: "10 59 60" becomes 10 60 0 and then 11 0 0.
    if (seconds > kLimitSixty && seconds < 60.00000001)
    {
        seconds = 0;
        minutes += 1;
    }
    if (minutes > kLimitSixty && minutes < 60.00000001)
    {
        minutes = 0;
        degrees += 1;
    }
    m_value = (minutes / 60 + degrees + seconds / 3600) * sign;
    // Applied to the degrees field after the carry, so a latitude of 89 59 59 passes while 89 60 0
    // has become 90 and fails. An undetermined kind gets the wider limit.
    const double degreeLimit = m_kind == Latitude ? kLimitLatitude : kLimitDegrees;
    if (!(degrees >= 0 && degrees <= degreeLimit) || !(minutes >= 0 && minutes <= kLimitSixty) ||
        !(seconds >= 0 && seconds <= kLimitSixty))
        MakeInvalid();
}
