// Text conversions of the bridge library (inline, not exported): wide texts
// to UTF-8 for file names, UTF-8 to Windows-1252 for the machine name.
#pragma once

#include <cstdint>
#include <string>

namespace QuillavenBridge::Text {

inline void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// File names on Linux are UTF-8 bytes. wchar_t holds UTF-32 here; a UTF-16
// surrogate pair (should a caller hand one over) is joined.
inline std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = static_cast<char32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
        {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Decodes UTF-8; a broken sequence gives U+FFFD for its first byte.
inline std::u32string Utf8ToUtf32(const std::string& text)
{
    std::u32string out;
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80)
        {
            c = b;
        }
        else if ((b & 0xE0) == 0xC0)
        {
            c = b & 0x1F;
            extra = 1;
        }
        else if ((b & 0xF0) == 0xE0)
        {
            c = b & 0x0F;
            extra = 2;
        }
        else if ((b & 0xF8) == 0xF0)
        {
            c = b & 0x07;
            extra = 3;
        }
        else
        {
            out += 0xFFFD;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k)
        {
            if (i + k >= text.size())
            {
                ok = false;
                break;
            }
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            out += 0xFFFD;
            ++i;
            continue;
        }
        out += c;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Windows-1252, one byte per character; what it lacks becomes '?'.
inline char AnsiFromCodePoint(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

inline std::string Utf8ToAnsi(const std::string& text)
{
    std::string out;
    for (char32_t c : Utf8ToUtf32(text))
        out += AnsiFromCodePoint(c);
    return out;
}

} // namespace QuillavenBridge::Text
