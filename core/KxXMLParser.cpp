#include "core/KxXMLParser.h"

#include "core/KxFileUtil.h"
#include "core/KxProgress.h"
#include "core/StringIds.h"
#include "core/Translator.h"
#include "platform/Ansi.h"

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
bool ReadReference(const unsigned char* p, size_t n, size_t& i, std::wstring& out)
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
bool ReadLooseNumber(const unsigned char* p, size_t n, size_t& i, std::wstring& out)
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
bool DecodeUtf8(const unsigned char* p, size_t n, size_t& i, std::wstring& out)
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

// Surrogate halves (from references written for UTF-16 text, or CESU-8
// bytes) are joined into the one character they stand for; a half without
// its partner becomes U+FFFD.
void JoinSurrogates(std::wstring& w)
{
    size_t o = 0;
    for (size_t i = 0; i < w.size(); ++i)
    {
        unsigned long c = static_cast<unsigned long>(w[i]);
        if (c >= 0xD800 && c <= 0xDFFF)
        {
            if (c <= 0xDBFF && i + 1 < w.size())
            {
                unsigned long low = static_cast<unsigned long>(w[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    w[o++] = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            w[o++] = static_cast<wchar_t>(0xFFFD);
            continue;
        }
        w[o++] = w[i];
    }
    w.resize(o);
}

bool HasSurrogates(const std::wstring& w)
{
    for (wchar_t c : w)
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    return false;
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

// A character that is no text: a control character other than tab and line
// breaks (NUL included), DEL and the C1 controls.
bool IsControl(wchar_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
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

CKxXMLParser::~CKxXMLParser() = default;

void CKxXMLParser::Reset()
{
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
    char block[BlockSize];
    long long done = 0;
    bool ok = true;
    for (;;)
    {
        size_t n = std::fread(block, 1, BlockSize, f);
        if (n == 0)
        {
            ok = !std::ferror(f);
            break;
        }
        done += static_cast<long long>(n);
        if (!ParseBlock(block, n))
        {
            ok = false;
            break;
        }
        if (progress && length > 0)
            progress->SetPos(static_cast<int>(std::min<long long>(100, done * 100 / length)));
        // A cancelled reading stops at once.
        if (progress && !progress->IsRunning())
        {
            ok = false;
            break;
        }
    }
    std::fclose(f);
    return ok && IsComplete();
}

bool CKxXMLParser::ParseString(const CString& text)
{
    if (text.empty())
        return true;
    std::string bytes = KxToAnsi(text);
    Reset();
    m_encoding = 1;
    m_fromString = true;
    return ParseBlock(bytes.data(), bytes.size()) && IsComplete();
}

bool CKxXMLParser::ParseBytes(const std::string& bytes)
{
    Reset();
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
    // The piece as the file writes it: its "&" are not resolved.
    std::string piece;
    for (size_t k = at; k < end; ++k)
        piece += p[k] == '&' ? std::string("&amp;") : std::string(1, static_cast<char>(p[k]));
    m_badReference = Decode(piece);
    if (m_errorText.empty())
    {
        // The line of the tag or of the end of the text.
        long long line = m_linesBefore + 1;
        if (m_block)
            line += CountLineBreaks(m_block, static_cast<size_t>(std::max(0L, m_pos)));
        CString text =
            CTranslator::GetText(attribute.empty() ? IDS_XML_BAD_REFERENCE : IDS_XML_BAD_REFERENCE_ATTRIBUTE);
        text.Replace("%1", wxString::Format("%lld", line));
        text.Replace("%2", Shortened(Decode(element)));
        text.Replace("%4", Shortened(Decode(attribute)));
        text.Replace("%3", Shortened(m_badReference));
        m_errorText = text;
    }
    return false;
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
    m_open.push_back(OpenElement{m_tagName, observer});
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
                detail += " " + Shortened(Decode(name)) + "=\"" + Shortened(KxFromAnsi(value)) + "\"";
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
    bool clean = true;
    Decode(raw, (m_fromString && m_encoding == 1) ? 2 : m_encoding, &clean);
    return clean;
}

bool CKxXMLParser::RefuseBadText(const std::string& attribute)
{
    if (m_errorText.empty())
    {
        m_refusedElement = m_tagName;
        m_refusedAttribute = attribute;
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

CString CKxXMLParser::Decode(const std::string& raw) const { return DecodeAs(raw, Form::AsIs, true); }

CString CKxXMLParser::DecodeAs(const std::string& raw, Form form, bool trim) const
{
    std::wstring w = DecodeWide(raw, (m_fromString && m_encoding == 1) ? 2 : m_encoding, form, nullptr);
    if (trim)
    {
        size_t first = 0, last = w.size();
        while (first < last && IsSpaceChar(w[first]))
            ++first;
        while (last > first && IsSpaceChar(w[last - 1]))
            --last;
        if (first > 0 || last < w.size())
            w = w.substr(first, last - first);
    }
    return CString(w);
}

CString CKxXMLParser::Decode(const std::string& raw, int encoding) { return Decode(raw, encoding, nullptr); }

CString CKxXMLParser::Decode(const std::string& raw, int encoding, bool* clean)
{
    std::wstring w = DecodeWide(raw, encoding, Form::AsIs, clean);
    size_t first = 0, last = w.size();
    while (first < last && IsSpaceChar(w[first]))
        ++first;
    while (last > first && IsSpaceChar(w[last - 1]))
        --last;
    if (first > 0 || last < w.size())
        w = w.substr(first, last - first);
    return CString(w);
}

std::wstring CKxXMLParser::DecodeWide(const std::string& raw, int encoding, Form form, bool* clean)
{
    bool wellFormed = true;
    std::wstring w;
    w.reserve(raw.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    size_t i = 0;
    while (i < n)
    {
        unsigned char b = p[i];
        if (b == '&')
        {
            // A reference; an "&" that begins none stays as it is. Where
            // the parser reads such text (a file of the program's own
            // settings) a number that names no character gives what it
            // always gave: NUL, a surrogate half (joined below) or "?".
            if (!ReadReference(p, n, i, w) && !ReadLooseNumber(p, n, i, w))
            {
                w += L'&';
                ++i;
            }
            continue;
        }
        if (form != Form::AsIs && (b == '\r' || b == '\n' || b == '\t'))
        {
            // Line breaks as XML reads them: CR LF and a lone CR are one
            // LF; in an attribute value every line break and tab is a blank.
            if (b == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            w += form == Form::Attribute ? L' ' : (b == '\t' ? L'\t' : L'\n');
            ++i;
            continue;
        }
        if (encoding == 0)
            wellFormed = DecodeUtf8(p, n, i, w) && wellFormed;
        else
        {
            w += encoding == 2 ? KxCharFromAnsi(b) : static_cast<wchar_t>(b);
            ++i;
        }
    }
    if (HasSurrogates(w))
        JoinSurrogates(w);
    if (clean)
        *clean = wellFormed && std::none_of(w.begin(), w.end(), IsControl);
    return w;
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
