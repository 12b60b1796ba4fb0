#include "core/KxXMLParser.h"

#include "core/KxFileUtil.h"
#include "core/KxProgress.h"
#include "core/StringIds.h"
#include "core/Translator.h"
#include "platform/Ansi.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

static_assert(sizeof(wchar_t) == 4, "the decoder stores whole code points in wchar_t");

namespace {
// The string table's text of a number. Text 5638 reads the same in both user
// languages, so it is taken from the table directly (the German table),
// whatever the program language.
CString LoadTableText(UINT textId) { return CTranslator::GetString(CTranslator::German, textId); }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsSpaceChar(wchar_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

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
        if (v < static_cast<long long>(INT_MAX) + 1)
            v = v * 10 + (*p - '0');
        ++p;
    }
    if (anyDigit)
        *anyDigit = digits;
    v = neg ? -v : v;
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

int Atoi(const std::string& s) { return static_cast<int>(AtoiRange(s.data(), s.data() + s.size())); }

int HexValue(char c)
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
bool IsReferableChar(unsigned long code)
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
bool ReadNumber(const unsigned char* p, size_t n, size_t i, unsigned long& code, size_t& after)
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
bool ReadReference(const unsigned char* p, size_t n, size_t& i, Out& out)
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
bool ReadLooseNumber(const unsigned char* p, size_t n, size_t& i, Out& out)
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
// reads; overlong forms and code points beyond U+10FFFF become U+FFFD.
template <class Out>
bool DecodeUtf8(const unsigned char* p, size_t n, size_t& i, Out& out)
{
    unsigned char b = p[i];
    if (b < 0x80)
    {
        out += static_cast<wchar_t>(b);
        ++i;
        return true;
    }
    int extra;
    unsigned long code;
    if ((b & 0xE0) == 0xC0)
        extra = 1, code = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        extra = 2, code = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        extra = 3, code = b & 0x07;
    else if ((b & 0xFC) == 0xF8)
        extra = 4, code = b & 0x03;
    else if ((b & 0xFE) == 0xFC)
        extra = 5, code = b & 0x01;
    else
    {
        out += KxCharFromAnsi(b);
        ++i;
        return false;
    }
    if (i + static_cast<size_t>(extra) >= n)
    {
        out += KxCharFromAnsi(b);
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k)
    {
        unsigned char c = p[i + static_cast<size_t>(k)];
        if ((c & 0xC0) != 0x80)
        {
            out += KxCharFromAnsi(b);
            ++i;
            return false;
        }
        code = (code << 6) | (c & 0x3F);
    }
    static const unsigned long kMin[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    i += static_cast<size_t>(extra) + 1;
    if (code < kMin[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        out += static_cast<wchar_t>(code >= 0xD800 && code <= 0xDFFF ? code : 0xFFFD);
        return false;
    }
    out += static_cast<wchar_t>(code);
    return true;
}

// A character that is no text: a control character other than tab and line
// breaks (NUL included). DEL and the C1 controls are characters XML allows,
// and a text holding one comes in as it stands.
bool IsControl(wchar_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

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
bool DecodeInto(const std::string& raw, int encoding, bool lineBreaks, bool blanks, Out& out)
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
long long CountLineBreaks(const char* data, size_t size)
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
CString Shortened(const CString& text)
{
    constexpr size_t kMax = 80;
    if (text.length() <= kMax)
        return text;
    return text.Left(kMax) + wxString(wxUniChar(0x2026));
}

bool ParseIsoCore(const std::string& s, COleDateTime& result)
{
    const size_t n = s.size();
    if (n != 20 && n != 24 && n != 25)
        return false;
    if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
        return false;
    static const int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i : kDigits)
        if (!IsDigit(s[static_cast<size_t>(i)]))
            return false;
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
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59 || millis > 999)
        return false;
    COleDateTime dt(year, month, day, hour, minute, second);
    if (dt.GetStatus() != COleDateTime::valid)
        return false;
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

CKxXMLParser::CKxXMLParser(IKxXMLParserObserver* root) : m_root(root) {}

CKxXMLParser::~CKxXMLParser() { XmlEnd(); }

void CKxXMLParser::Reset()
{
    XmlEnd();
    m_strict = false;
    m_notWellFormed = false;
    m_notRead = false;
    m_stop = 0;
    m_skippedEntity.clear();
    m_notStandalone = false;
    m_standalone = false;
    m_rootBegun = false;
    m_wideInput = false;
    m_firstFeed = true;
    m_encodingName.clear();
    m_utf16Order = 0;
    m_utf16Carry = -1;
    m_utf16High = false;
    m_utf16Lines = 1;
    m_encoding = 0;
    m_state = 0;
    m_firstTag = true;
    m_tagName.clear();
    m_attributeName.clear();
    m_attributes.clear();
    m_text.clear();
    m_carry.clear();
    m_open.clear();
    m_tokenStart = -1;
    m_errorText.clear();
    m_refusedElement.clear();
    m_refusedAttribute.clear();
    m_refusalLine = 0;
    m_markup.clear();
    m_markupLast = 0;
    m_markupDepth = 0;
    m_quote = '"';
    m_pos = 0;
    m_fromString = false;
    m_run.clear();
    m_leaf = false;
    m_block = nullptr;
    m_linesBefore = 0;
    m_badElement.clear();
    m_badAttribute.clear();
    m_badReference.clear();
}

bool CKxXMLParser::ParseFile(const CString& path, IKxProgress* progress)
{
    FILE* f = std::fopen(KxFsPath(path).c_str(), "rb");
    if (!f)
        return false;
    // Blocks stay 2048 bytes; the stream reads ahead in larger pieces.
    std::setvbuf(f, nullptr, _IOFBF, 64 * 1024);
    long long length = 0;
    if (progress)
    {
        struct stat st;
        if (::fstat(fileno(f), &st) == 0)
            length = st.st_size;
    }
    Reset();
    const bool strict = m_refuseBadReferences;
    if (strict && !XmlBegin(nullptr))
    {
        std::fclose(f);
        return false;
    }
    char block[BlockSize];
    long long done = 0;
    bool ok = true;
    bool end = false;
    // One block of the file: read into the library's own buffer (strict) or
    // the block above; false at the end of the file or a failed read.
    auto read = [&](char* into, size_t size, size_t& got) {
        got = std::fread(into, 1, size, f);
        if (got == 0)
        {
            ok = !std::ferror(f);
            end = true;
            return false;
        }
        done += static_cast<long long>(got);
        if (progress && length > 0)
            progress->SetPos(static_cast<int>(std::min<long long>(100, done * 100 / length)));
        // A cancelled reading stops at once.
        if (progress && !progress->IsRunning())
        {
            ok = false;
            return false;
        }
        return true;
    };
    while (ok && !end)
    {
        if (!strict)
        {
            size_t got = 0;
            if (read(block, BlockSize, got) && !ParseBlock(block, got))
                ok = false;
            continue;
        }
        // The next piece goes block by block straight into the library's
        // buffer, so the bytes of a long token are held there alone.
        const size_t piece = m_pieceSize;
        char* buffer = static_cast<char*>(XML_GetBuffer(m_xml, static_cast<int>(piece)));
        if (!buffer)
        {
            ok = false;
            break;
        }
        size_t filled = 0, got = 0;
        while (filled < piece && read(buffer + filled, std::min(BlockSize, piece - filled), got))
            filled += got;
        if (ok && filled > 0)
            ok = XmlFeedPiece(buffer, filled, true);
    }
    // The end of the file ends the document.
    if (ok && strict)
        ok = XmlFeed(nullptr, 0, true);
    std::fclose(f);
    XmlEnd();
    return ok && (strict || IsComplete());
}

namespace {
// The encoding an XML declaration at the start of the bytes names, empty
// when there is none.
std::string DeclaredEncoding(const std::string& bytes)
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
} // namespace

bool CKxXMLParser::ParseString(const CString& text)
{
    if (text.empty())
        return true;
    std::string bytes = KxToAnsi(text);
    Reset();
    m_encoding = 1;
    m_fromString = true;
    if (m_refuseBadReferences)
    {
        // The characters are in the ANSI code page now: a document that
        // names no encoding, or ISO-8859-1, is read in it; one that names
        // another encoding was widened byte by byte and reads by its name.
        const std::string declared = DeclaredEncoding(bytes);
        const bool ansi = declared.empty() || wxString(declared).IsSameAs("ISO-8859-1", false);
        const bool ok = XmlBegin(ansi ? "windows-1252" : nullptr) && XmlFeed(bytes.data(), bytes.size(), true);
        XmlEnd();
        return ok;
    }
    return ParseBlock(bytes.data(), bytes.size()) && IsComplete();
}

bool CKxXMLParser::ParseBytes(const std::string& bytes)
{
    Reset();
    if (m_refuseBadReferences)
    {
        bool ok = XmlBegin(nullptr);
        for (size_t done = 0, piece = 0; ok && done < bytes.size(); done += piece)
        {
            piece = std::min(m_pieceSize, bytes.size() - done);
            ok = XmlFeedPiece(bytes.data() + done, piece, false);
        }
        ok = ok && XmlFeed(nullptr, 0, true);
        XmlEnd();
        return ok;
    }
    for (size_t done = 0; done < bytes.size(); done += BlockSize)
        if (!ParseBlock(bytes.data() + done, std::min(BlockSize, bytes.size() - done)))
            return false;
    return IsComplete();
}

bool CKxXMLParser::IsComplete() const
{
    // A document cut off inside a tag is as broken as one with an element
    // left open.
    return m_open.empty() && (m_state == 0 || m_state == 9);
}

void CKxXMLParser::TakeToken(std::string& into, const char* data)
{
    if (m_tokenStart < 0)
        into.swap(m_carry);
    else if (m_carry.empty())
        into.assign(data + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    else
    {
        into.swap(m_carry);
        into.append(data + m_tokenStart, static_cast<size_t>(m_pos - m_tokenStart));
    }
    m_carry.clear();
    m_tokenStart = -1;
}

bool CKxXMLParser::ParseBlock(const char* data, size_t size)
{
    const long n = static_cast<long>(size);
    m_block = data;
    for (m_pos = 0; m_pos < n; ++m_pos)
    {
        const char c = data[m_pos];
        switch (m_state)
        {
        case 0: // content
        case 9:
        {
            // Character data runs up to the next "<", over any number of
            // lines.
            if (m_tokenStart < 0)
                m_tokenStart = m_pos;
            // Most runs are short (a line break and an indent): a plain
            // loop finds their end sooner than a library search.
            const char* lt = std::find(data + m_pos, data + n, '<');
            if (lt == data + n)
            {
                m_pos = n - 1;
                m_state = 9;
                break;
            }
            m_pos = lt - data;
            if (!m_carry.empty())
            {
                TakeToken(m_run, data);
                if (!OnText())
                    return false;
            }
            else
            {
                const char* begin = data + m_tokenStart;
                const char* end = data + m_pos;
                const char* text = std::find_if_not(begin, end, IsBlank);
                if (text != end && std::find(text, end, '&') == end)
                {
                    // Plain text: it is the text now.
                    m_text.assign(begin, end);
                    m_run.clear();
                }
                else if (text != end || (m_leaf && (m_pos + 1 >= n || data[m_pos + 1] == '/')))
                {
                    // References to check, or blanks and line breaks that an
                    // element without children ends with.
                    m_run.assign(begin, end);
                    if (!OnText())
                        return false;
                }
                else
                    m_run.clear(); // blanks between tags: nothing to keep
                m_tokenStart = -1;
            }
            m_tokenStart = m_pos + 1;
            m_state = 1;
            break;
        }

        case 1: // tag name
            if (m_skipMarkup && m_carry.empty() && m_tokenStart == m_pos && (c == '!' || (c == '?' && !m_firstTag)))
            {
                // A comment, document type declaration or processing
                // instruction: passed over.
                m_tokenStart = -1;
                m_markup.clear();
                m_markupLast = 0;
                m_markupDepth = 0;
                m_state = c == '!' ? 13 : 11;
            }
            else if (IsBlank(c))
            {
                TakeToken(m_tagName, data);
                m_state = 5;
            }
            else if (c == '/')
            {
                if (m_carry.empty() && m_tokenStart == m_pos)
                {
                    m_tokenStart = m_pos + 1;
                    m_state = 2;
                }
                else
                {
                    TakeToken(m_tagName, data);
                    m_state = 3;
                }
            }
            else if (c == '>')
            {
                TakeToken(m_tagName, data);
                bool ok = OnTagOpen();
                m_tagName.clear();
                m_state = 0;
                if (!ok)
                    return false;
            }
            break;

        case 2: // end-tag name
            if (c == '>')
            {
                TakeToken(m_tagName, data);
                // An element without child elements has the whole
                // character data between its tags, blanks and line breaks
                // alone included.
                // (The start tag emptied the text; a piece holding more
                // than blanks is in it already.)
                if (m_leaf && m_text.empty())
                    m_text.swap(m_run);
                m_leaf = false;
                bool ok = OnTagClose();
                m_tagName.clear();
                m_text.clear();
                m_state = 0;
                if (!ok)
                    return false;
            }
            break;

        case 3: // tag end
        {
            if (c != '>')
                return false;
            // An empty element has no text; the text of the element around
            // it stays as it was.
            std::string around;
            around.swap(m_text);
            bool ok;
            if (m_attributes.empty())
                ok = OnTagClose();
            else
            {
                ok = OnTagOpen();
                if (ok)
                {
                    m_attributes.clear();
                    ok = OnTagClose();
                }
            }
            m_text.swap(around);
            m_leaf = false;
            m_tagName.clear();
            m_state = 0;
            if (!ok)
                return false;
            break;
        }

        case 4: // after a value
        case 5: // in a tag
            if (IsBlank(c))
                m_state = 5;
            else if (c == '/')
                m_state = 3;
            else if (c == '>')
            {
                // A refused tag keeps its attributes for the refusal's text.
                if (!OnTagOpen())
                    return false;
                m_tagName.clear();
                m_attributes.clear();
                m_state = 0;
            }
            else if (m_state == 5)
            {
                m_tokenStart = m_pos;
                m_state = 6;
            }
            break;

        case 6: // attribute name
            if (c == '=')
            {
                TakeToken(m_attributeName, data);
                m_state = 7;
            }
            else if (c == '>')
            {
                m_tokenStart = -1;
                m_carry.clear();
                if (!OnTagOpen())
                    return false;
                m_tagName.clear();
                m_attributes.clear();
                m_state = 0;
            }
            break;

        case 7: // before a value
            if (c == '"' || (c == '\'' && m_skipMarkup))
            {
                m_quote = c;
                m_tokenStart = m_pos + 1;
                m_state = 8;
            }
            break;

        case 8: // value
        {
            const void* quote = std::memchr(data + m_pos, m_quote, static_cast<size_t>(n - m_pos));
            if (!quote)
            {
                m_pos = n - 1;
                break;
            }
            m_pos = static_cast<const char*>(quote) - data;
            std::string value;
            TakeToken(value, data);
            const bool references = std::find(value.begin(), value.end(), '&') != value.end();
            std::string& stored = m_attributes[m_attributeName];
            stored = std::move(value);
            // Every reference of the value is checked before the element
            // is reported (the value stays readable for the refusal).
            if (references && !CheckReferences(stored, m_tagName, m_attributeName))
                return false;
            m_attributeName.clear();
            m_state = 4;
            break;
        }

        case 13: // after "<!"
            m_markup += c;
            if (m_markup == "--")
                m_state = 10;
            else if (m_markup == "DOCTYPE")
            {
                m_markup.clear();
                m_state = 12;
            }
            else if (std::string_view("--").substr(0, m_markup.size()) != m_markup &&
                     std::string_view("DOCTYPE").substr(0, m_markup.size()) != m_markup)
                return MarkupRefused("<!" + m_markup);
            break;

        case 10: // comment, up to "-->"
            if (c == '>' && m_markupDepth >= 2)
                m_state = 0;
            m_markupDepth = c == '-' ? m_markupDepth + 1 : 0;
            break;

        case 11: // processing instruction, up to "?>"
            if (c == '>' && m_markupLast == '?')
                m_state = 0;
            m_markupLast = c;
            break;

        case 12: // document type declaration, with its internal subset
            if (m_markupLast == '"' || m_markupLast == '\'')
            {
                if (c == m_markupLast)
                    m_markupLast = 0;
                break;
            }
            if (c == '"' || c == '\'')
                m_markupLast = c;
            else if (c == '[')
                ++m_markupDepth;
            else if (c == ']')
                --m_markupDepth;
            else if (c == '>' && m_markupDepth <= 0)
                m_state = 0;
            // Entities are not expanded: a declaration that defines any is
            // refused rather than read with its references unresolved.
            m_markup += c;
            if (m_markup.size() > 8)
                m_markup.erase(0, m_markup.size() - 8);
            if (m_markup == "<!ENTITY")
                return MarkupRefused("<!DOCTYPE ... <!ENTITY");
            break;
        }
    }
    m_pos = n;
    if (m_tokenStart >= 0)
    {
        m_carry.append(data + m_tokenStart, static_cast<size_t>(n - m_tokenStart));
        m_tokenStart = 0;
    }
    m_linesBefore += CountLineBreaks(data, static_cast<size_t>(n));
    m_block = nullptr;
    return true;
}

// Reading through the XML library.

namespace {
// The reference beginning with the "&" at s[at] is one XML reads: one of the
// five named entities or a number naming a character XML allows.
bool IsXmlReference(const std::string& s, size_t at)
{
    std::wstring c;
    size_t i = at;
    if (!ReadReference(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, c) || c.empty())
        return false;
    const unsigned long code = static_cast<unsigned long>(c.back());
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

// A start tag (from its "<"), read as far as it goes: its name, and the
// attribute whose value holds the byte at pos, with that value's bounds.
struct TagPlace
{
    std::string name;
    std::string attribute;
    size_t valueBegin = std::string::npos;
    size_t valueEnd = std::string::npos;
};

TagPlace ReadTagAt(const std::string& tag, size_t pos, std::map<std::string, std::string>* values = nullptr)
{
    TagPlace place;
    size_t i = 1;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '>' && tag[i] != '/')
        ++i;
    place.name = tag.substr(1, i - 1);
    while (i < tag.size())
    {
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '>' || tag[i] == '/')
            break;
        const size_t nameBegin = i;
        while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != '=' && tag[i] != '>')
            ++i;
        const std::string attribute = tag.substr(nameBegin, i - nameBegin);
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            break;
        ++i;
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        const char quote = tag[i++];
        const size_t begin = i;
        size_t end = tag.find(quote, begin);
        if (end == std::string::npos)
            end = tag.size();
        if (values)
            (*values)[attribute] = tag.substr(begin, end - begin);
        if (pos >= begin && pos <= end)
        {
            place.attribute = attribute;
            place.valueBegin = begin;
            place.valueEnd = end;
            break;
        }
        i = end + 1;
    }
    return place;
}

// Where the first reference of the tag that XML does not read begins, npos
// when every one reads.
size_t FirstBadReference(const std::string& tag)
{
    for (size_t at = tag.find('&'); at != std::string::npos; at = tag.find('&', at + 1))
        if (!IsXmlReference(tag, at))
            return at;
    return std::string::npos;
}

// What a reference may hold between its "&" and its ";".
inline bool IsReferenceByte(unsigned char c) { return IsNameChar(c) || c == '#'; }

// The value or text as the library hands it over, in the form the raw
// getters give: UTF-8 with "&" written as a reference, and the characters
// that the reading would turn into others (a CR, and in a value a line break
// or tab, which stood there as references) written as references too.
void AppendRaw(std::string& out, const char* text, size_t length, bool attribute)
{
    size_t run = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        const char* reference = c == '&'                 ? "&amp;"
                                : c == '\r'              ? "&#xD;"
                                : attribute && c == '\n' ? "&#xA;"
                                : attribute && c == '\t' ? "&#x9;"
                                                         : nullptr;
        if (!reference)
            continue;
        out.append(text + run, i - run);
        out += reference;
        run = i + 1;
    }
    out.append(text + run, length - run);
}

// The name of an encoding the first four bytes show that is not read
// (UCS-4 in any byte order, EBCDIC), or null.
const char* UnreadEncodingOf(const unsigned char* b)
{
    static const unsigned char ucs4[][4] = {{0, 0, 0, '<'},     {'<', 0, 0, 0},     {0, 0, '<', 0},
                                            {0, '<', 0, 0},     {0, 0, 0xFE, 0xFF}, {0xFF, 0xFE, 0, 0},
                                            {0, 0, 0xFF, 0xFE}, {0xFE, 0xFF, 0, 0}};
    for (const auto& start : ucs4)
        if (std::equal(start, start + 4, b))
            return "UCS-4";
    static const unsigned char ebcdic[4] = {0x4C, 0x6F, 0xA7, 0x94}; // "<?xm"
    return std::equal(ebcdic, ebcdic + 4, b) ? "EBCDIC" : nullptr;
}

// The encoding an XML declaration at the start of the bytes names (read
// unit by unit in UTF-16: order 1 low byte first, 2 high byte first; a unit
// outside ASCII is no character of a declaration), empty when there is none.
std::string DeclaredEncodingOf(const unsigned char* b, size_t size, int utf16Order)
{
    std::string head;
    if (utf16Order)
    {
        for (size_t i = 0; i + 1 < size && head.size() < 1024; i += 2)
        {
            const unsigned unit = utf16Order == 1 ? b[i] | b[i + 1] << 8 : b[i] << 8 | b[i + 1];
            if (unit != 0xFEFF || i != 0)
                head += unit < 0x80 ? static_cast<char>(unit) : '\x80';
        }
    }
    else
    {
        head.assign(reinterpret_cast<const char*>(b), std::min<size_t>(size, 1024));
        if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
            head.erase(0, 3);
    }
    return DeclaredEncoding(head);
}

// Windows-1252 for the library: ASCII as it is, the 8-bit half through the
// program's table; the five bytes the code page leaves unassigned are no
// character. Any other encoding the library does not know is refused.
int XmlUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
{
    *static_cast<std::string*>(data) = name ? name : "";
    const wxString named = wxString::FromUTF8(name ? name : "");
    if (!named.IsSameAs("windows-1252", false) && !named.IsSameAs("cp1252", false))
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b)
    {
        const wchar_t c = KxCharFromAnsi(static_cast<unsigned char>(b));
        info->map[b] = (b >= 0x80 && b <= 0x9F && c == static_cast<wchar_t>(b)) ? -1 : static_cast<int>(c);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

namespace {
// Plane 16 holds the marks of mended references: U+100000 plus the code.
constexpr unsigned long kMarkBase = 0x100000;

// Whether the bytes hold a character of plane 16 of their own, as UTF-8 or
// as a reference: then no mark could be told from it.
bool HoldsPlaneSixteen(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (p[i] == 0xF4)
            return true;
        unsigned long code = 0;
        size_t after = 0;
        if (p[i] == '&' && ReadNumber(p, n, i, code, after) && code >= kMarkBase)
            return true;
    }
    return false;
}
} // namespace

std::string CKxXMLParser::MendReferences(const std::string& bytes, size_t* mended, bool* marked)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (marked)
        *marked = false;
    if (n >= 2 && (p[0] == 0 || p[1] == 0 || (p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return bytes;
    const bool mark = marked && !HoldsPlaneSixteen(bytes);
    std::string out;
    out.reserve(n + 16);
    size_t i = 0;
    // Markup whose "&" is no reference, copied up to its end.
    const auto copyThrough = [&](const char* end) {
        const size_t at = bytes.find(end, i);
        const size_t stop = at == std::string::npos ? n : at + std::strlen(end);
        out.append(bytes, i, stop - i);
        i = stop;
    };
    while (i < n)
    {
        const char c = bytes[i];
        if (c == '<')
        {
            if (bytes.compare(i, 4, "<!--") == 0)
                copyThrough("-->");
            else if (bytes.compare(i, 9, "<![CDATA[") == 0)
                copyThrough("]]>");
            else if (bytes.compare(i, 2, "<?") == 0)
                copyThrough("?>");
            else
                out += bytes[i++];
            continue;
        }
        if (c != '&' || IsXmlReference(bytes, i))
        {
            out += bytes[i++];
            continue;
        }
        if (mended)
            ++*mended;
        unsigned long code = 0;
        size_t after = 0;
        if (i + 1 < n && p[i + 1] == '#' && ReadNumber(p, n, i, code, after))
        {
            if (mark && code <= 0xFFFF)
            {
                char reference[16];
                std::snprintf(reference, sizeof reference, "&#x%lX;", kMarkBase + code);
                out += reference;
                *marked = true;
            }
            i = after;
            continue;
        }
        out += "&amp;";
        ++i;
    }
    return out;
}

void CKxXMLParser::RestoreMarked(std::string& raw)
{
    if (raw.find('\xF4') == std::string::npos)
        return;
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + i);
        if (b[0] == 0xF4 && i + 3 < raw.size() && b[1] >= 0x80 && b[1] <= 0x8F)
        {
            const unsigned long code = ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) | (b[3] & 0x3Fu);
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%lX;", code);
            out += reference;
            i += 3;
            continue;
        }
        out += raw[i];
    }
    raw.swap(out);
}

bool CKxXMLParser::XmlBegin(const char* encoding)
{
    XmlEnd();
    m_strict = true;
    m_xml = XML_ParserCreate(encoding);
    if (!m_xml)
        return false;
    XML_SetUserData(m_xml, this);
    m_pieceSize = BlockSize;
    m_events = 0;
    m_piecesFed = 0;
    m_bytesFed = 0;
    m_bytesScanned = 0;
    m_readUpTo = 0;
    XML_SetElementHandler(m_xml, XmlStartElement, XmlEndElement);
    XML_SetCharacterDataHandler(m_xml, XmlCharacters);
    XML_SetXmlDeclHandler(m_xml, XmlDeclaration);
    XML_SetEntityDeclHandler(m_xml, XmlEntityDeclaration);
    XML_SetSkippedEntityHandler(m_xml, XmlSkippedEntity);
    XML_SetNotStandaloneHandler(m_xml, XmlNotStandalone);
    XML_SetDefaultHandlerExpand(m_xml, XmlDefault);
    XML_SetProcessingInstructionHandler(m_xml, XmlInstruction);
    XML_SetStartDoctypeDeclHandler(m_xml, XmlDoctype);
    XML_SetAttlistDeclHandler(m_xml, XmlAttributeDeclaration);
    XML_SetUnknownEncodingHandler(m_xml, XmlUnknownEncoding, &m_encodingName);
    // No external entity and no external subset is ever loaded.
    XML_SetParamEntityParsing(m_xml, XML_PARAM_ENTITY_PARSING_NEVER);
    return true;
}

void CKxXMLParser::XmlEnd()
{
    if (m_xml)
        XML_ParserFree(m_xml);
    m_xml = nullptr;
}

void CKxXMLParser::NoteReadUpTo()
{
    const XML_Index at = XML_GetCurrentByteIndex(m_xml);
    if (at >= 0)
        m_readUpTo = static_cast<unsigned long long>(at) + static_cast<unsigned>(XML_GetCurrentByteCount(m_xml));
}

void CKxXMLParser::XmlStop()
{
    if (m_xml)
        XML_StopParser(m_xml, XML_FALSE);
}

bool CKxXMLParser::RefuseAtLine(long long line, const CString& reason)
{
    m_notWellFormed = true;
    CString text = CTranslator::GetText(IDS_XML_NOT_WELL_FORMED);
    text.Replace("%1", wxString::Format("%lld", line));
    text.Replace("%2", reason);
    if (m_errorText.empty())
        m_errorText = text;
    return false;
}

bool CKxXMLParser::XmlFeed(const char* data, size_t size, bool last, bool inBuffer)
{
    if (!m_xml)
        return false;
    if (m_firstFeed && size > 0)
    {
        // UTF-16 (with its byte-order mark, or beginning with an XML
        // declaration) is read by the library; the reader's own scans of the
        // bytes read 8-bit text only.
        m_firstFeed = false;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
        m_wideInput = size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                                    (b[0] == '<' && b[1] == 0) || (b[0] == 0 && b[1] == '<'));
        if (m_wideInput)
            m_utf16Order = (b[0] == 0xFF || b[0] == '<') ? 1 : 2;
        // Without its mark, UTF-16 is known only by an XML declaration (or
        // another processing instruction) at the start; any other document
        // without the mark is UTF-8, and its zero bytes no characters.
        const bool marked = b[0] == 0xFF || b[0] == 0xFE;
        if (m_wideInput && !marked &&
            !(size >= 4 && (m_utf16Order == 1 ? b[2] == '?' && b[3] == 0 : b[2] == 0 && b[3] == '?')))
            return RefuseAtLine(1, CTranslator::GetText(IDS_XML_UTF16_WITHOUT_MARK));
        // UCS-4 and EBCDIC show in their first four bytes; neither is read.
        if (const char* other = size >= 4 ? UnreadEncodingOf(b) : nullptr)
        {
            CString reason = CTranslator::GetText(IDS_XML_UNKNOWN_ENCODING);
            reason.Replace("%1", other);
            return RefuseAtLine(1, reason);
        }
        // The encoding the declaration names, for the refusal of one that
        // is not the encoding the document is written in.
        m_encodingName = DeclaredEncodingOf(b, size, m_utf16Order);
    }
    if (m_utf16Order && !CheckUtf16(reinterpret_cast<const unsigned char*>(data), size, last))
        return RefuseAtLine(m_utf16Lines, CTranslator::GetText(IDS_XML_NOT_A_CHARACTER));
    // The library reads again what it kept of the last piece (a token not
    // yet complete), then the new bytes.
    ++m_piecesFed;
    m_bytesScanned += m_bytesFed - std::min(m_bytesFed, m_readUpTo) + size;
    m_bytesFed += size;
    const XML_Status status = inBuffer ? XML_ParseBuffer(m_xml, static_cast<int>(size), last ? XML_TRUE : XML_FALSE)
                                       : XML_Parse(m_xml, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE);
    if (status == XML_STATUS_OK)
        return true;
    return XmlRefused();
}

bool CKxXMLParser::XmlFeedPiece(const char* data, size_t size, bool inBuffer)
{
    // A piece never grows beyond what the library takes in one call.
    static constexpr size_t largestPiece = size_t{1} << 28;
    const unsigned long events = m_events;
    const bool ok = XmlFeed(data, size, false, inBuffer);
    m_pieceSize = m_events != events ? BlockSize : std::min(2 * m_pieceSize, largestPiece);
    return ok;
}

bool CKxXMLParser::CheckUtf16(const unsigned char* data, size_t size, bool last)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (m_utf16Carry < 0)
        {
            m_utf16Carry = data[i];
            continue;
        }
        const unsigned first = static_cast<unsigned>(m_utf16Carry), second = data[i];
        m_utf16Carry = -1;
        const unsigned unit = m_utf16Order == 1 ? (second << 8) | first : (first << 8) | second;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != m_utf16High)
            return false;
        m_utf16High = high;
        if (unit == '\n')
            ++m_utf16Lines;
    }
    return !last || !m_utf16High;
}

void CKxXMLParser::XmlStartElement(void* data, const char* name, const char** attributes)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    if (self->m_stop)
        return;
    self->m_rootBegun = true;
    if (self->RefuseBadName(name))
        return;
    for (int i = 0; attributes[i]; i += 2)
        if (self->RefuseBadName(attributes[i]))
            return;
    if (self->m_open.size() >= MaxDepth)
    {
        self->m_stop = 4;
        self->XmlStop();
        return;
    }
    if (self->m_notStandalone && !self->m_wideInput)
    {
        // With an external subset the library passes over a reference to
        // an entity nowhere declared in a value: it is refused here.
        int offset = 0, size = 0;
        const char* context = XML_GetInputContext(self->m_xml, &offset, &size);
        const int count = XML_GetCurrentByteCount(self->m_xml);
        if (context && count > 0 && offset >= 0 && offset + count <= size)
        {
            const std::string tag(context + offset, static_cast<size_t>(count));
            const size_t at = FirstBadReference(tag);
            if (at != std::string::npos)
            {
                const TagPlace place = ReadTagAt(tag, at);
                const size_t end = std::min(place.valueEnd, tag.size());
                const std::string value = at < end ? tag.substr(at, end - at) : tag.substr(at);
                self->m_notWellFormed = true;
                self->ReportBadReference(value, 0, place.name, place.attribute,
                                         static_cast<long long>(XML_GetCurrentLineNumber(self->m_xml)) +
                                             CountLineBreaks(tag.data(), at));
                self->m_stop = 1;
                self->XmlStop();
                return;
            }
        }
    }
    self->m_tagName = name;
    self->m_attributes.clear();
    // The attributes the tag gives, and those the document's declarations
    // give a default value that the tag leaves out.
    for (int i = 0; attributes[i]; i += 2)
    {
        std::string& value = self->m_attributes[attributes[i]];
        value.clear();
        AppendRaw(value, attributes[i + 1], std::strlen(attributes[i + 1]), true);
    }
    const bool ok = self->OnTagOpen();
    self->m_attributes.clear();
    self->m_tagName.clear();
    if (!ok)
    {
        self->m_stop = 1;
        self->XmlStop();
    }
}

void CKxXMLParser::XmlEndElement(void* data, const char* name)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    if (self->m_stop)
        return;
    self->m_tagName = name;
    self->m_text.clear();
    if (!self->m_open.empty())
        self->m_text.swap(self->m_open.back().text);
    const bool ok = self->OnTagClose();
    self->m_text.clear();
    self->m_tagName.clear();
    if (!ok)
    {
        self->m_stop = 1;
        self->XmlStop();
    }
}

void CKxXMLParser::XmlCharacters(void* data, const char* text, int length)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    ++self->m_events;
    self->NoteReadUpTo();
    // Outside the root element stand only blanks and line breaks.
    if (self->m_stop || self->m_open.empty() || length <= 0)
        return;
    AppendRaw(self->m_open.back().text, text, static_cast<size_t>(length), false);
}

void CKxXMLParser::XmlDeclaration(void* data, const char* version, const char* encoding, int standalone)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    if (version)
        self->m_standalone = standalone == 1;
    // The version is "1." and digits (the library takes any text).
    if (version)
    {
        const std::string v = version;
        if (v.size() < 3 || v.compare(0, 2, "1.") != 0 ||
            !std::all_of(v.begin() + 2, v.end(), [](char c) { return IsDigit(c); }))
        {
            if (!self->m_stop)
            {
                self->m_stop = 5;
                self->XmlStop();
            }
            return;
        }
    }
    if (encoding)
        self->m_encoding = wxString::FromUTF8(encoding).IsSameAs("ISO-8859-1", false) ? 1 : 0;
}

void CKxXMLParser::XmlEntityDeclaration(void* data, const char*, int, const char*, int, const char*, const char*,
                                        const char*, const char*)
{
    // Entities are not expanded: a declaration that defines any is refused
    // rather than read with its references unresolved.
    auto* self = static_cast<CKxXMLParser*>(data);
    if (self->m_stop)
        return;
    self->m_stop = 2;
    self->XmlStop();
}

void CKxXMLParser::XmlSkippedEntity(void* data, const char* name, int parameter)
{
    // A reference to an entity nowhere declared (the library passes over it
    // where the document has an external subset) is refused.
    auto* self = static_cast<CKxXMLParser*>(data);
    if (self->m_stop || parameter)
        return;
    self->m_skippedEntity = name ? name : "";
    self->m_stop = 3;
    self->XmlStop();
}

void CKxXMLParser::XmlDefault(void* data, const char* text, int length)
{
    // Before the root element, only a reference to a parameter entity
    // begins with "%". No parameter entity is ever declared (entity
    // declarations are refused), so in a standalone document every such
    // reference names one nowhere declared, which XML does not allow.
    auto* self = static_cast<CKxXMLParser*>(data);
    self->NoteReadUpTo();
    if (self->m_stop || self->m_rootBegun || !self->m_standalone || length < 2 || text[0] != '%')
        return;
    self->m_skippedEntity.assign(text + 1, static_cast<size_t>(length - 1));
    if (!self->m_skippedEntity.empty() && self->m_skippedEntity.back() == ';')
        self->m_skippedEntity.pop_back();
    self->m_stop = 6;
    self->XmlStop();
}

bool CKxXMLParser::RefuseBadName(const char* name)
{
    // The library's table for ISO-8859-1 lets the ordinal indicators and
    // the micro sign begin names; XML allows none of them in a name (the
    // library refuses them in every other encoding).
    if (!name || m_stop ||
        (!std::strstr(name, "\xC2\xAA") && !std::strstr(name, "\xC2\xB5") && !std::strstr(name, "\xC2\xBA")))
        return false;
    m_stop = 7;
    XmlStop();
    return true;
}

void CKxXMLParser::XmlInstruction(void* data, const char* target, const char*)
{
    static_cast<CKxXMLParser*>(data)->RefuseBadName(target);
}

void CKxXMLParser::XmlDoctype(void* data, const char* name, const char*, const char*, int)
{
    static_cast<CKxXMLParser*>(data)->RefuseBadName(name);
}

void CKxXMLParser::XmlAttributeDeclaration(void* data, const char* element, const char* attribute, const char*,
                                           const char*, int)
{
    auto* self = static_cast<CKxXMLParser*>(data);
    if (!self->RefuseBadName(element))
        self->RefuseBadName(attribute);
}

int CKxXMLParser::XmlNotStandalone(void* data)
{
    static_cast<CKxXMLParser*>(data)->m_notStandalone = true;
    return XML_STATUS_OK;
}

namespace {
// A character the fifth edition of XML 1.0 allows in names: at their start
// (first), or after it.
bool IsFifthEditionName(unsigned long c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
        (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
        (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
        (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
        (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF))
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
                      c == 0x203F || c == 0x2040);
}
} // namespace

unsigned long CKxXMLParser::FifthEditionNameChar(const std::string& before, const std::string& after) const
{
    // The character the library stopped at, in the encoding it read (UTF-16
    // is not kept for this).
    if (m_wideInput || after.empty())
        return 0;
    const wxString encoding = wxString::FromUTF8(m_encodingName);
    const auto* p = reinterpret_cast<const unsigned char*>(after.data());
    unsigned long code = 0;
    if (encoding.empty() || encoding.IsSameAs("UTF-8", false))
    {
        std::wstring c;
        size_t i = 0;
        if (!DecodeUtf8(p, after.size(), i, c))
            return 0;
        code = static_cast<unsigned long>(c[0]);
    }
    else if (encoding.IsSameAs("windows-1252", false) || encoding.IsSameAs("cp1252", false))
        code = static_cast<unsigned long>(KxCharFromAnsi(p[0]));
    else
        return 0;
    // After a byte of a name the character continues it; anywhere else a
    // name would begin with it.
    const unsigned char last = before.empty() ? 0 : static_cast<unsigned char>(before.back());
    const bool inName = last >= 0x80 || IsNameChar(last);
    return code >= 0x80 && IsFifthEditionName(code, !inName) ? code : 0;
}

bool CKxXMLParser::XmlRefused()
{
    const XML_Error code = XML_GetErrorCode(m_xml);
    // An observer's refusal, or one the reader made with its own text.
    if (m_stop == 1)
        return false;
    m_notWellFormed = true;
    const long long line = static_cast<long long>(XML_GetCurrentLineNumber(m_xml));
    // The bytes before the fault and from it on, as far as the library
    // keeps them.
    std::string before, after;
    {
        int offset = 0, size = 0;
        const char* context = m_wideInput ? nullptr : XML_GetInputContext(m_xml, &offset, &size);
        if (context && offset >= 0 && offset <= size)
        {
            before.assign(context, static_cast<size_t>(offset));
            after.assign(context + offset, static_cast<size_t>(size - offset));
        }
    }
    std::string element = m_open.empty() ? std::string() : m_open.back().name;
    // Inside a start tag: its bytes from its "<", and the fault's place in them.
    std::string tag;
    size_t inTag = std::string::npos;
    {
        const size_t lt = before.rfind('<');
        const size_t gt = before.rfind('>');
        if (lt != std::string::npos && (gt == std::string::npos || gt < lt) && lt + 1 < before.size() &&
            before[lt + 1] != '/' && before[lt + 1] != '!' && before[lt + 1] != '?')
            tag = before.substr(lt) + after, inTag = before.size() - lt;
        else if (!after.empty() && after[0] == '<' && after.size() > 1 && after[1] != '/' && after[1] != '!' &&
                 after[1] != '?')
            tag = after, inTag = 0;
    }
    TagPlace place;
    if (inTag != std::string::npos)
    {
        place = ReadTagAt(tag, inTag);
        element = place.name;
    }

    // A reference XML does not read: named with its element, attribute and
    // piece, as the loose reading names it.
    const std::string openElement = m_open.empty() ? std::string() : m_open.back().name;
    std::string reference; // in a text, from the "&" on
    size_t ampInTag = std::string::npos;
    long long referenceLine = line;
    if (code == XML_ERROR_UNDEFINED_ENTITY || code == XML_ERROR_BAD_CHAR_REF)
    {
        // The library points at the start tag, or at the reference.
        if (inTag == 0)
        {
            ampInTag = FirstBadReference(tag);
            if (ampInTag != std::string::npos)
                referenceLine += CountLineBreaks(tag.data(), ampInTag);
        }
        else if (!after.empty() && after[0] == '&')
        {
            if (inTag != std::string::npos)
                ampInTag = inTag;
            else
                reference = after;
        }
    }
    else if (code == XML_ERROR_INVALID_TOKEN)
    {
        // The library points at the first byte after the "&" that does not
        // fit a reference.
        size_t k = before.size();
        while (k > 0 && before.size() - k < 40 && static_cast<unsigned char>(before[k - 1]) < 0x80 &&
               IsReferenceByte(static_cast<unsigned char>(before[k - 1])))
            --k;
        if (k > 0 && before[k - 1] == '&')
        {
            if (inTag != std::string::npos && inTag != 0)
                ampInTag = inTag - (before.size() - k + 1);
            else
                reference = before.substr(k - 1) + after;
        }
    }
    if (ampInTag != std::string::npos)
    {
        // The tag's values as they stand, up to the faulty one, name the
        // element for the refusal.
        m_attributes.clear();
        const TagPlace value = ReadTagAt(tag, ampInTag, &m_attributes);
        const size_t end = std::min(value.valueEnd, tag.size());
        ReportBadReference(tag.substr(ampInTag, end > ampInTag ? end - ampInTag : std::string::npos), 0, value.name,
                           value.attribute, referenceLine);
        return false;
    }
    if (!reference.empty())
    {
        ReportBadReference(reference.substr(0, reference.find('<')), 0, openElement, std::string(), referenceLine);
        return false;
    }
    if (m_stop == 3)
    {
        ReportBadReference("&" + m_skippedEntity + ";", 0, openElement, std::string(), line);
        return false;
    }

    // Bytes that are no character, or control characters.
    const unsigned char faultByte = after.empty() ? 0 : static_cast<unsigned char>(after[0]);
    const bool notText =
        code == XML_ERROR_INVALID_TOKEN && !after.empty() &&
        ((faultByte < 0x20 && faultByte != '\t' && faultByte != '\n' && faultByte != '\r') || faultByte >= 0x80);
    // A character of a name that only the fifth edition of XML 1.0 allows.
    const unsigned long nameChar = notText ? FifthEditionNameChar(before, after) : 0;
    if (notText && !nameChar && m_refuseBadText)
    {
        m_tagName = element;
        RefuseBadText(inTag != std::string::npos ? place.attribute : std::string());
        m_tagName.clear();
        return false;
    }

    CString reason;
    bool named = !element.empty();
    auto say = [](UINT id, const CString& value = CString()) {
        CString text = CTranslator::GetText(id);
        text.Replace("%1", value);
        return text;
    };
    // Well-formed markup of a kind the program does not read is named as
    // such, not as a fault of the document.
    if (m_stop == 2)
        reason = say(IDS_XML_DECLARES_ENTITIES), named = false, m_notRead = true;
    else if (nameChar)
    {
        reason = say(IDS_XML_FIFTH_EDITION_NAME, CString(wxUniChar(static_cast<unsigned>(nameChar))));
        reason.Replace("%2", wxString::Format("%04lX", nameChar));
        m_notRead = true;
    }
    else if (m_stop == 4)
        reason = say(IDS_XML_TOO_DEEP, wxString::Format("%zu", MaxDepth));
    else if (m_stop == 6)
        reason = say(IDS_XML_UNDECLARED_PARAMETER_ENTITY, Shortened(wxString::FromUTF8(m_skippedEntity))),
        named = false;
    else if (code == XML_ERROR_DUPLICATE_ATTRIBUTE)
    {
        size_t end = 0;
        while (end < after.size() && !IsBlank(after[end]) && after[end] != '=')
            ++end;
        reason = say(IDS_XML_DUPLICATE_ATTRIBUTE, Shortened(Decode(after.substr(0, end))));
    }
    else if (code == XML_ERROR_JUNK_AFTER_DOC_ELEMENT)
        reason = say(IDS_XML_AFTER_ROOT), named = false;
    else if (code == XML_ERROR_UNKNOWN_ENCODING)
        reason = say(IDS_XML_UNKNOWN_ENCODING, Shortened(wxString::FromUTF8(m_encodingName))), named = false;
    else if (code == XML_ERROR_INCORRECT_ENCODING)
    {
        reason = say(IDS_XML_WRONG_ENCODING, Shortened(wxString::FromUTF8(m_encodingName)));
        reason.Replace("%2", m_wideInput ? "UTF-16" : "UTF-8");
        named = false;
    }
    else if (code == XML_ERROR_TAG_MISMATCH)
        reason = say(IDS_XML_END_TAG_MISMATCH, Shortened(Decode(element))), named = false;
    else if (code == XML_ERROR_NO_ELEMENTS && !m_open.empty())
        reason = say(IDS_XML_ELEMENT_NOT_CLOSED, Shortened(Decode(element))), named = false;
    else if (code == XML_ERROR_NO_ELEMENTS)
        reason = say(IDS_XML_NO_ELEMENT), named = false;
    else if (code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR ||
             code == XML_ERROR_UNCLOSED_CDATA_SECTION)
        reason = say(IDS_XML_ENDS_INSIDE);
    else if (code == XML_ERROR_MISPLACED_XML_PI)
        reason = say(IDS_XML_MISPLACED_DECLARATION);
    else if (code == XML_ERROR_INVALID_TOKEN && faultByte == '<' && inTag != std::string::npos &&
             !place.attribute.empty())
        reason = say(IDS_XML_LESS_THAN_IN_VALUE, Shortened(Decode(place.attribute)));
    else if (code == XML_ERROR_INVALID_TOKEN && before.size() >= 2 && faultByte == '>' &&
             before.compare(before.size() - 2, 2, "]]") == 0)
        reason = say(IDS_XML_CDATA_END_IN_TEXT);
    else if (notText)
        reason = say(IDS_XML_NOT_A_CHARACTER);
    else
        reason = say(IDS_XML_MARKUP_NOT_ALLOWED);
    CString text = CTranslator::GetText(m_notRead ? (named ? IDS_XML_NOT_READ_IN : IDS_XML_NOT_READ)
                                                  : (named ? IDS_XML_NOT_WELL_FORMED_IN : IDS_XML_NOT_WELL_FORMED));
    text.Replace("%1", wxString::Format("%lld", line));
    text.Replace("%3", Shortened(Decode(element)));
    text.Replace("%2", reason);
    if (m_errorText.empty())
        m_errorText = text;
    return false;
}

bool CKxXMLParser::OnText()
{
    // Blanks and line breaks alone never replace the text; they stay in the
    // run for an element without children that ends here.
    if (std::all_of(m_run.begin(), m_run.end(), IsBlank))
        return true;
    if (!CheckReferences(m_run, m_open.empty() ? std::string() : m_open.back().name, std::string()))
        return false;
    m_text.swap(m_run);
    m_run.clear();
    return true;
}

bool CKxXMLParser::CheckReferences(const std::string& raw, const std::string& element, const std::string& attribute)
{
    if (!m_refuseBadReferences)
        return true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    std::wstring ignored;
    size_t at = 0;
    for (;;)
    {
        const void* amp = std::memchr(p + at, '&', n - at);
        if (!amp)
            return true;
        at = static_cast<size_t>(static_cast<const unsigned char*>(amp) - p);
        ignored.clear();
        if (!ReadReference(p, n, at, ignored))
            break;
    }
    // The line of the tag or of the end of the text.
    long long line = m_linesBefore + 1;
    if (m_block)
        line += CountLineBreaks(m_block, static_cast<size_t>(std::max(0L, m_pos)));
    ReportBadReference(raw, at, element, attribute, line);
    return false;
}

void CKxXMLParser::ReportBadReference(const std::string& raw, size_t at, const std::string& element,
                                      const std::string& attribute, long long line)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    // The piece from the "&" on: up to its ";" where one follows soon, else
    // a few characters, never beyond the line.
    size_t end = at + 1;
    const size_t semi = raw.find(';', at);
    if (semi != std::string::npos && semi - at < 24)
        end = semi + 1;
    else
        end = std::min(n, at + 12);
    const size_t lineEnd = raw.find_first_of("\r\n", at);
    if (lineEnd != std::string::npos)
        end = std::min(end, lineEnd);
    while (end < n && (p[end] & 0xC0) == 0x80)
        ++end;
    m_badElement = element;
    m_badAttribute = attribute;
    if (m_refusalLine == 0)
        m_refusalLine = line;
    // The piece as the file writes it: its "&" are not resolved.
    std::string piece;
    for (size_t k = at; k < end; ++k)
        piece += p[k] == '&' ? std::string("&amp;") : std::string(1, static_cast<char>(p[k]));
    m_badReference = Decode(piece);
    if (m_errorText.empty())
    {
        CString text =
            CTranslator::GetText(attribute.empty() ? IDS_XML_BAD_REFERENCE : IDS_XML_BAD_REFERENCE_ATTRIBUTE);
        text.Replace("%1", wxString::Format("%lld", line));
        text.Replace("%2", Shortened(Decode(element)));
        text.Replace("%4", Shortened(Decode(attribute)));
        text.Replace("%3", Shortened(m_badReference));
        m_errorText = text;
    }
}

bool CKxXMLParser::MarkupRefused(const std::string& markup)
{
    if (m_errorText.empty())
    {
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", Decode(markup));
        m_errorText = text;
    }
    return false;
}

bool CKxXMLParser::OnTagOpen()
{
    if (m_firstTag)
    {
        m_firstTag = false;
        if (m_tagName == "?xml")
        {
            CString encoding;
            if (GetAttribute("encoding", encoding))
            {
                if (encoding.IsSameAs("UTF-8", false))
                    m_encoding = 0;
                else if (encoding.IsSameAs("ISO-8859-1", false))
                    m_encoding = 1;
            }
            return true;
        }
    }
    // A processing instruction that opens the document is no element.
    if (m_skipMarkup && !m_tagName.empty() && m_tagName[0] == '?')
        return true;
    IKxXMLParserObserver* observer = m_open.empty() ? m_root : m_open.back().observer;
    m_open.push_back(OpenElement{m_tagName, observer, std::string()});
    // Its text begins here (the text before it was its parent's, which a
    // child's end tag empties anyway).
    m_leaf = true;
    m_text.clear();
    if (m_refuseBadText)
        for (const auto& attribute : m_attributes)
            if (!IsCleanText(attribute.second))
                return RefuseBadText(attribute.first);
    bool ok = observer ? observer->OnStartElement(this, m_tagName) : true;
    if (!ok && m_errorText.empty())
    {
        CString detail = "Open Tag: " + Decode(m_tagName);
        if (!m_attributes.empty())
        {
            detail += ",";
            for (const auto& [name, value] : m_attributes)
                detail += " " + Shortened(Decode(name)) + "=\"" +
                          Shortened(m_strict ? DecodeAs(value, Form::AsIs, false) : KxFromAnsi(value)) + "\"";
        }
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", detail);
        m_errorText = text;
    }
    return ok;
}

bool CKxXMLParser::OnTagClose()
{
    IKxXMLParserObserver* observer = m_open.empty() ? m_root : m_open.back().observer;
    if (m_refuseBadText && !IsCleanText(m_text))
        return RefuseBadText();
    bool ok = observer ? observer->OnEndElement(this, m_tagName) : true;
    if (!m_open.empty() && m_open.back().name == m_tagName)
        m_open.pop_back();
    if (!ok && m_errorText.empty())
    {
        CString detail = "Close Tag: " + Decode(m_tagName);
        if (!m_text.empty())
            detail += ", " + Shortened(Decode(m_text));
        CString text = LoadTableText(IDS_PARSER_ERROR);
        text.Replace("%1", detail);
        m_errorText = text;
    }
    return ok;
}

bool CKxXMLParser::IsCleanText(const std::string& raw) const
{
    // Read through without keeping the characters: a long value costs no
    // string of its own.
    CheckSink check;
    return DecodeInto(raw, RawEncoding(), false, false, check) && !check.control;
}

bool CKxXMLParser::RefuseBadText(const std::string& attribute)
{
    if (m_errorText.empty())
    {
        m_refusedElement = m_tagName;
        m_refusedAttribute = attribute;
        if (m_xml && m_refusalLine == 0)
            m_refusalLine = static_cast<long long>(XML_GetCurrentLineNumber(m_xml));
        CString text = CTranslator::GetText(IDS_XML_NOT_TEXT);
        text.Replace("%1", Shortened(Decode(m_tagName)));
        m_errorText = text;
    }
    return false;
}

void CKxXMLParser::SetObserver(IKxXMLParserObserver* observer)
{
    if (!m_open.empty())
        m_open.back().observer = observer;
}

void CKxXMLParser::SetErrorText(UINT textId) { m_errorText = LoadTableText(textId); }

// Attributes.

bool CKxXMLParser::HasAttribute(const std::string& name) const { return m_attributes.find(name) != m_attributes.end(); }

bool CKxXMLParser::GetAttributeRaw(const std::string& name, std::string& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    out = it->second;
    return true;
}

bool CKxXMLParser::GetAttribute(const std::string& name, CString& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    out = DecodeAs(it->second, Form::Attribute, true);
    return true;
}

bool CKxXMLParser::GetWholeAttribute(const std::string& name, CString& out) const
{
    auto it = m_attributes.find(name);
    if (it == m_attributes.end())
        return false;
    out = DecodeAs(it->second, Form::Attribute, false);
    return true;
}

bool CKxXMLParser::GetAttributeBool(const std::string& name, bool& out) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseBool(it->second, out);
}

bool CKxXMLParser::GetAttributeInt(const std::string& name, int& out, bool negative) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseInt(it->second, out, negative);
}

bool CKxXMLParser::GetAttributeDouble(const std::string& name, double& out, bool negative) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseDouble(it->second, out, negative);
}

bool CKxXMLParser::GetAttributeDate(const std::string& name, COleDateTime& out, const std::string& pattern) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseDate(it->second, out, pattern);
}

bool CKxXMLParser::GetAttributeTime(const std::string& name, COleDateTime& out, const COleDateTime& date) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseTime(it->second, out, date);
}

bool CKxXMLParser::GetAttributeIsoDateTime(const std::string& name, COleDateTime& out) const
{
    auto it = m_attributes.find(name);
    return it != m_attributes.end() && ParseIsoDateTime(it->second, out);
}

// Text.

void CKxXMLParser::GetText(CString& out) const { out = DecodeAs(m_text, Form::Text, true); }

void CKxXMLParser::GetWholeText(CString& out) const { out = DecodeAs(m_text, Form::Text, false); }

bool CKxXMLParser::GetTextBool(bool& out) const { return ParseBool(m_text, out); }

bool CKxXMLParser::GetTextInt(int& out, bool negative) const { return ParseInt(m_text, out, negative); }

bool CKxXMLParser::GetTextDouble(double& out, bool negative) const { return ParseDouble(m_text, out, negative); }

bool CKxXMLParser::GetTextDate(COleDateTime& out, const std::string& pattern) const
{
    return ParseDate(m_text, out, pattern);
}

bool CKxXMLParser::GetTextTime(COleDateTime& out, const COleDateTime& date) const
{
    return ParseTime(m_text, out, date);
}

bool CKxXMLParser::GetTextIsoDateTime(COleDateTime& out) const { return ParseIsoDateTime(m_text, out); }

// Decoding.

int CKxXMLParser::RawEncoding() const
{
    // The library hands every text over in UTF-8.
    if (m_strict)
        return 0;
    return (m_fromString && m_encoding == 1) ? 2 : m_encoding;
}

CString CKxXMLParser::Decode(const std::string& raw) const { return DecodeAs(raw, Form::AsIs, true); }

CString CKxXMLParser::DecodeAs(const std::string& raw, Form form, bool trim) const
{
    CString out;
    TextSink sink(out, raw.size(), trim);
    DecodeInto(raw, RawEncoding(), form != Form::AsIs, form == Form::Attribute, sink);
    sink.Finish(trim);
    return out;
}

CString CKxXMLParser::Decode(const std::string& raw, int encoding) { return Decode(raw, encoding, nullptr); }

CString CKxXMLParser::Decode(const std::string& raw, int encoding, bool* clean)
{
    CString out;
    TextSink sink(out, raw.size(), true);
    const bool wellFormed = DecodeInto(raw, encoding, false, false, sink);
    sink.Finish(true);
    if (clean)
        *clean = wellFormed && !sink.HadControl();
    return out;
}

// Converters.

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
    if (i == raw.size())
    {
        out = 0;
        return true;
    }
    size_t end = raw.size();
    const bool leading = raw[i] == '-';
    const bool trailing = !leading && raw[end - 1] == '-';
    if ((leading || trailing) && !negative)
        return false;
    if (leading)
        ++i;
    if (trailing)
        --end;
    if (i == end)
        return false;
    long long value = 0;
    for (; i < end; ++i)
    {
        if (!IsDigit(raw[i]))
            return false;
        value = value * 10 + (raw[i] - '0');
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
    if (i != n)
        return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + n, value);
    if (ec != std::errc() || ptr != raw.data() + n || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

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
        if (selected < 0)
            return;
        if (piece.empty() || piece.size() > 9 || !std::all_of(piece.begin(), piece.end(), IsDigit))
            whole = false;
        int v = Atoi(piece);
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
            size_t next = pos < raw.size() ? raw.find(p, pos) : std::string::npos;
            assign(pos < raw.size() ? raw.substr(pos, next == std::string::npos ? std::string::npos : next - pos)
                                    : std::string());
            pos = next == std::string::npos ? raw.size() : next + 1;
        }
    }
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
    const int hour = Atoi(h), minute = Atoi(m), second = Atoi(s);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    out = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hour, minute, second);
    return true;
}

bool CKxXMLParser::ParseTime(const std::string& raw, COleDateTime& out, const COleDateTime& date)
{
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
    out = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), hour, minute, 0);
    return true;
}

bool CKxXMLParser::ParseIsoDateTime(const std::string& raw, COleDateTime& out) { return ParseIsoCore(raw, out); }

bool CKxXMLParser::ParseIsoDateTime(const std::string& raw, SYSTEMTIME& out)
{
    COleDateTime dt;
    SYSTEMTIME st;
    if (!ParseIsoCore(raw, dt) || !dt.GetAsSystemTime(st))
        return false;
    out = st;
    return true;
}
