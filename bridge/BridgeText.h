// Text conversions of the bridge library (inline, not exported): wide texts
// to UTF-8 for file names, UTF-8 to Windows-1252 for the machine name.
#pragma once

#include "bridge/KxUtf8.h"

#include <cstdint>
#include <string>

namespace QuillavenBridge::Text {

// A code point in UTF-8; a surrogate half or what lies beyond U+10FFFF
// gives U+FFFD.
inline void AppendUtf8(std::string& out, char32_t c) { KxUtf8::Append(out, KxUtf8::Held(KxUtf8::kScalar, c)); }

// File names on Linux are UTF-8 bytes. wchar_t holds UTF-32 here; a UTF-16
// surrogate pair (should a caller hand one over) is joined.
inline std::string WideToUtf8(const std::wstring& text)
{
    return KxUtf8::Encode(std::wstring_view(text), KxUtf8::kScalar);
}

// Decodes UTF-8; a broken sequence gives U+FFFD, encoded surrogate halves in
// order their one character.
inline std::u32string Utf8ToUtf32(const std::string& text)
{
    std::u32string out;
    KxUtf8::Decode(text, KxUtf8::kScalar, out);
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
