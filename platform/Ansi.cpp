/*
 * Converts between wide characters and Windows-1252 bytes one character at a time; the string
 * functions loop over the character functions. Both directions use the same table for 0x80-0x9F,
 * so each byte survives the way to a character and back.
 */
#include "platform/Ansi.h"

namespace {
// Windows-1252 bytes 0x80-0x9F; 0 marks the five unassigned bytes.
const wchar_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                           0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

wchar_t KxCharFromAnsi(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
    {
        wchar_t c = kHigh[b - 0x80];
        return c ? c : static_cast<wchar_t>(b);
    }
    return static_cast<wchar_t>(b);
}

char KxAnsiFromChar(wchar_t c)
{
    // U+0080 to U+009F must not pass here: byte 0x80, for example, stands for the euro sign, so
    // U+0080 ends as '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The zero gaps of the table cannot match, since c = 0 has returned above.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    // The unassigned bytes map to themselves.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
        return static_cast<char>(c);
    return '?';
}

std::string KxToAnsi(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        out += KxAnsiFromChar(static_cast<wchar_t>(c.GetValue()));
    return out;
}

wxString KxFromAnsi(const std::string& bytes)
{
    std::wstring w;
    w.reserve(bytes.size());
    for (unsigned char b : bytes)
        w += KxCharFromAnsi(b);
    return wxString(w);
}
