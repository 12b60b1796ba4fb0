// The characters of XML text, shared by the two readings of CKxXMLParser
// (through the XML library, and the loose one of web pages) and by its
// getters: references, UTF-8 sequences, the decoding of raw bytes into the
// program's strings, and the pieces of error texts. For the reader's own
// source files only.
#pragma once

#include "bridge/KxUtf8.h"
#include "core/text/Translator.h"
#include "platform/Ansi.h"
#include "platform/Types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == 4, "the decoder stores whole code points in wchar_t");

namespace KxXmlText {
// The string table's text of a number. Text 5638 reads the same in both user
// languages, so it is taken from the table directly (the German table),
// whatever the program language.
inline CString LoadTableText(UINT textId) { return CTranslator::GetString(CTranslator::German, textId); }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsSpaceChar(wchar_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

inline int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A character a reference may name: any code point but NUL, the surrogate
// halves and what lies beyond U+10FFFF.
inline bool IsReferableChar(unsigned long code)
{
    return code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

inline bool IsNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

inline bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || IsDigit(static_cast<char>(c)) || c == '-' || c == '.';
}

// "&#" and decimal digits, or "&#x" and hexadecimal digits (any number of
// them), up to ";", beginning at p[i]: the number (beyond U+10FFFF it stays
// beyond) and the position after the ";".
inline bool ReadNumber(const unsigned char* p, size_t n, size_t i, unsigned long& code, size_t& after)
{
    size_t k = i + 1;
    if (k >= n || p[k] != '#')
        return false;
    ++k;
    const bool hex = k < n && p[k] == 'x';
    if (hex)
        ++k;
    const size_t first = k;
    code = 0;
    for (; k < n; ++k)
    {
        const int digit =
            hex ? HexValue(static_cast<char>(p[k])) : (IsDigit(static_cast<char>(p[k])) ? p[k] - '0' : -1);
        if (digit < 0)
            break;
        if (code <= 0x10FFFF)
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (k == first || k >= n || p[k] != ';')
        return false;
    after = k + 1;
    return true;
}

// The reference that begins with the "&" at p[i]: a number that names a
// character, or one of the five named entities, each up to its ";". On
// success the character goes to out and i moves past the ";"; otherwise
// (anything else after the "&", or a number that names no character)
// nothing changes.
template <class Out>
inline bool ReadReference(const unsigned char* p, size_t n, size_t& i, Out& out)
{
    size_t k = i + 1;
    if (k < n && p[k] == '#')
    {
        unsigned long code = 0;
        size_t after = 0;
        if (!ReadNumber(p, n, i, code, after) || !IsReferableChar(code))
            return false;
        out += static_cast<wchar_t>(code);
        i = after;
        return true;
    }
    if (k >= n || !IsNameStart(p[k]))
        return false;
    const size_t first = k;
    while (k < n && IsNameChar(p[k]))
        ++k;
    if (k >= n || p[k] != ';')
        return false;
    const std::string_view name(reinterpret_cast<const char*>(p) + first, k - first);
    wchar_t c;
    if (name == "amp")
        c = L'&';
    else if (name == "lt")
        c = L'<';
    else if (name == "gt")
        c = L'>';
    else if (name == "quot")
        c = L'"';
    else if (name == "apos")
        c = L'\'';
    else
        return false;
    out += c;
    i = k + 1;
    return true;
}

// A number reference read loosely: NUL and surrogate halves as they are,
// beyond the code points "?".
template <class Out>
inline bool ReadLooseNumber(const unsigned char* p, size_t n, size_t& i, Out& out)
{
    unsigned long code = 0;
    size_t after = 0;
    if (!ReadNumber(p, n, i, code, after))
        return false;
    out += code <= 0x10FFFF ? static_cast<wchar_t>(code) : L'?';
    i = after;
    return true;
}

// One UTF-8 sequence starting at p[i]; advances i. Malformed bytes (a
// continuation byte where a sequence should begin, a sequence cut short)
// are taken as Windows-1252 characters, so a mislabelled 8-bit file still
// reads; overlong forms and code points beyond U+10FFFF become U+FFFD, the
// encoding of a surrogate half that half (for the sink to join). False
// where the sequence is no well-formed character.
template <class Out>
bool DecodeUtf8(const unsigned char* p, size_t n, size_t& i, Out& out)
{
    const KxUtf8::Step step = KxUtf8::Next(p, n, i, false);
    out += static_cast<wchar_t>(KxUtf8::CharOf(step, KxUtf8::kWindows1252));
    i += step.length;
    return step.Ok();
}

// A character that is no text: a control character other than tab and line
// breaks (NUL included). DEL and the C1 controls are characters XML allows,
// and a text holding one comes in as it stands.
inline bool IsControl(wchar_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Decoded characters into a string of the program's, through a small
// buffer into room reserved beforehand (one byte of the input gives one
// character at most), so that a long value is held once and never grown.
// Surrogate halves (from references written for UTF-16 text, or CESU-8
// bytes) are joined into the one character they stand for; a half without
// its partner becomes U+FFFD. Blanks and line breaks at the front are left
// out where asked; Finish leaves them out at the end.
class TextSink
{
public:
    TextSink(CString& out, size_t room, bool trimFront) : m_out(out), m_front(trimFront)
    {
        out.clear();
        out.reserve(room);
    }

    TextSink& operator+=(wchar_t c)
    {
        m_control = m_control || IsControl(c);
        const unsigned long code = static_cast<unsigned long>(c);
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (m_high)
                Put(static_cast<wchar_t>(0xFFFD));
            m_high = code;
            return *this;
        }
        if (code >= 0xDC00 && code <= 0xDFFF)
        {
            Put(static_cast<wchar_t>(m_high ? 0x10000 + ((m_high - 0xD800) << 10) + (code - 0xDC00) : 0xFFFD));
            m_high = 0;
            return *this;
        }
        if (m_high)
            Put(static_cast<wchar_t>(0xFFFD));
        m_high = 0;
        Put(c);
        return *this;
    }

    // The characters taken held a control character other than tab and
    // line breaks.
    bool HadControl() const { return m_control; }

    void Finish(bool trimBack)
    {
        if (m_high)
            Put(static_cast<wchar_t>(0xFFFD));
        m_high = 0;
        m_out.append(m_buffer, m_count);
        m_count = 0;
        if (!trimBack)
            return;
        const wchar_t* text = m_out.wc_str();
        size_t end = m_out.length();
        while (end > 0 && IsSpaceChar(text[end - 1]))
            --end;
        if (end < m_out.length())
            m_out.Truncate(end);
    }

private:
    void Put(wchar_t c)
    {
        if (m_front)
        {
            if (IsSpaceChar(c))
                return;
            m_front = false;
        }
        m_buffer[m_count++] = c;
        if (m_count == kBuffer)
        {
            m_out.append(m_buffer, m_count);
            m_count = 0;
        }
    }

    static constexpr size_t kBuffer = 256;
    CString& m_out;
    bool m_front;
    bool m_control = false;
    unsigned long m_high = 0;
    wchar_t m_buffer[kBuffer];
    size_t m_count = 0;
};

// Decoded characters looked at and dropped: whether any is a control
// character other than tab and line breaks.
struct CheckSink
{
    bool control = false;
    CheckSink& operator+=(wchar_t c)
    {
        control = control || IsControl(c);
        return *this;
    }
};

// Raw bytes to characters into out: references resolved (an "&" that begins
// none stays as it is; a number that names no character gives what the
// loose reading always gave: NUL, a surrogate half or "?"), line breaks
// read as XML reads character data (lineBreaks: CR LF and a lone CR are one
// LF) or attribute values (blanks: every line break and tab a blank too).
// False where the bytes are not well-formed in the encoding.
template <class Out>
inline bool DecodeInto(const std::string& raw, int encoding, bool lineBreaks, bool blanks, Out& out)
{
    bool wellFormed = true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b = p[i];
        if (b == '&')
        {
            if (!ReadReference(p, n, i, out) && !ReadLooseNumber(p, n, i, out))
            {
                out += L'&';
                ++i;
            }
            continue;
        }
        if (lineBreaks && (b == '\r' || b == '\n' || b == '\t'))
        {
            if (b == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            out += blanks ? L' ' : (b == '\t' ? L'\t' : L'\n');
            ++i;
            continue;
        }
        if (encoding == 0)
            wellFormed = DecodeUtf8(p, n, i, out) && wellFormed;
        else
        {
            out += encoding == 2 ? KxCharFromAnsi(b) : static_cast<wchar_t>(b);
            ++i;
        }
    }
    return wellFormed;
}

// The LF bytes of a block, eight bytes at a time: the line of a refusal
// costs the reading almost nothing.
inline long long CountLineBreaks(const char* data, size_t size)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    long long count = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ (kOnes * '\n');
        // The high bit of each byte that is zero in x, exactly.
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        // One bit per byte, summed in the top byte.
        count += static_cast<long long>(((zero >> 7) * kOnes) >> 56);
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

// A value quoted in an error text: long ones are shortened, so that a
// refusal stays readable whatever the file holds.
inline CString Shortened(const CString& text)
{
    constexpr size_t kMax = 80;
    if (text.length() <= kMax)
        return text;
    return text.Left(kMax) + wxString(wxUniChar(0x2026));
}

// The encoding an XML declaration at the start of the bytes names, empty
// when there is none.
inline std::string DeclaredEncoding(const std::string& bytes)
{
    // "<?xml" and a blank; "<?xmlx" begins a processing instruction.
    if (bytes.compare(0, 5, "<?xml") != 0 || bytes.size() < 6 || !std::strchr(" \t\r\n", bytes[5]))
        return std::string();
    const size_t end = bytes.find("?>");
    const size_t at = bytes.find("encoding", 5);
    if (end == std::string::npos || at == std::string::npos || at > end)
        return std::string();
    const size_t open = bytes.find_first_of("\"'", at);
    if (open == std::string::npos || open > end)
        return std::string();
    const size_t close = bytes.find(bytes[open], open + 1);
    if (close == std::string::npos || close > end)
        return std::string();
    return bytes.substr(open + 1, close - open - 1);
}
} // namespace KxXmlText
