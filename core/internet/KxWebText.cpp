#include "core/internet/KxWebText.h"

#include "platform/Ansi.h"

#include <map>

namespace {
// Start and end tags of these are removed ("br" becomes a line-break mark).
const wchar_t* const kDroppedTags = L"i,b,br,font,div,p,hr,form,input,script";
// Start tags of these lose their attributes.
const wchar_t* const kTableTags = L"table,th,tr,td";
// An end tag of these only counts as open up to the innermost "table".
const wchar_t* const kCellTags = L"th,tr,td";
const wchar_t* const kCommentOpener = L"!--";
const wchar_t* const kLineBreakTag = L"br";
const wchar_t* const kBarrierTag = L"table";

bool IsReservedInUrl(wchar_t c)
{
    return c != 0 && std::wstring(L"%$&+,/:;=?@ \"<>#{}|\\^~[]`").find(c) != std::wstring::npos;
}

void AppendPercent(std::wstring& out, unsigned byte)
{
    static const wchar_t hex[] = L"0123456789ABCDEF";
    out += L'%';
    out += hex[(byte >> 4) & 0xF];
    out += hex[byte & 0xF];
}

// One pass into a new string: replacing in place moves the rest of the
// page for every hit, which a page full of "&" makes quadratic.
void ReplaceAll(std::wstring& s, const std::wstring& from, const std::wstring& to)
{
    if (from.empty())
        return;
    size_t q = s.find(from);
    if (q == std::wstring::npos)
        return;
    std::wstring out;
    out.reserve(s.size() + s.size() / 8);
    size_t p = 0;
    for (; q != std::wstring::npos; q = s.find(from, p))
    {
        out.append(s, p, q - p);
        out += to;
        p = q + from.size();
    }
    out.append(s, p, std::wstring::npos);
    s.swap(out);
}

void LowerRange(std::wstring& s, size_t from, size_t to)
{
    for (size_t k = from; k < to && k < s.size(); ++k)
    {
        if (s[k] >= L'A' && s[k] <= L'Z')
            s[k] = static_cast<wchar_t>(s[k] - L'A' + L'a');
    }
}

std::wstring EndTag(const CString& name) { return L"</" + name.ToStdWstring() + L">"; }

// Position of the count-th occurrence of what, each search starting one
// behind the previous hit.
size_t FindNth(const std::wstring& s, const std::wstring& what, size_t from, int count)
{
    size_t pos = s.find(what, from);
    for (int k = 1; k < count && pos != std::wstring::npos; ++k)
        pos = s.find(what, pos + 1);
    return pos;
}
} // namespace

CString UrlEncode(const CString& text)
{
    std::wstring out;
    out.reserve(text.length() * 3);
    for (wxUniChar ch : text)
    {
        const wxUint32 c = ch.GetValue();
        if (c > 127)
            AppendPercent(out, static_cast<unsigned char>(KxAnsiFromChar(static_cast<wchar_t>(c))));
        else if (c < 0x20 || c == 0x7F || IsReservedInUrl(static_cast<wchar_t>(c)))
            AppendPercent(out, c);
        else
            out += static_cast<wchar_t>(c);
    }
    return CString(out);
}

bool IsInTagList(const CString& list, const CString& name)
{
    const std::wstring l = list.ToStdWstring(), n = name.ToStdWstring();
    size_t start = 0;
    while (true)
    {
        const size_t comma = l.find(L',', start);
        const size_t end = comma == std::wstring::npos ? l.size() : comma;
        if (l.compare(start, end - start, n) == 0)
            return true;
        if (comma == std::wstring::npos)
            return false;
        start = comma + 1;
    }
}

namespace {
// The tags that close implicitly: an open one is closed by a new one of
// them (see ClosesImplicitly), and no other tag closes or is closed so.
bool IsImplicitCloser(const CString& name) { return name == L"li" || name == L"th" || name == L"tr" || name == L"td"; }
} // namespace

bool ClosesImplicitly(const CString& openName, const CString& newName)
{
    if (openName == L"li")
        return newName == L"li";
    if (openName == L"th")
        return newName == L"th" || newName == L"tr";
    if (openName == L"tr")
        return newName == L"tr";
    if (openName == L"td")
        return newName == L"td" || newName == L"tr";
    return false;
}

bool IsTagOpen(const std::vector<CString>& stack, const CString& name)
{
    if (stack.empty())
        return false;
    if (IsInTagList(kCellTags, name))
    {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        {
            if (*it == name)
                return true;
            if (*it == kBarrierTag)
                return false;
        }
        return false;
    }
    for (const CString& open : stack)
    {
        if (open == name)
            return true;
    }
    return false;
}

bool MustCloseBefore(const std::vector<CString>& stack, const CString& name)
{
    if (!IsImplicitCloser(name))
        return false;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        if (*it == kBarrierTag)
            return false;
        if (ClosesImplicitly(*it, name))
            return true;
    }
    return false;
}

void QuoteHtmlAttributes(CString& text)
{
    const std::wstring s = text.ToStdWstring();
    const size_t n = s.size();
    std::wstring out;
    out.reserve(n + n / 8);
    size_t i = 0;
    while (i < n)
    {
        if (s[i] != L'<')
        {
            out += s[i++];
            continue;
        }
        out += s[i++];
        const size_t nameStart = out.size();
        bool inQuotes = false, valueOpen = false, afterBlank = false, namePending = true;
        while (i < n)
        {
            const wchar_t c = s[i];
            if (c == L'>')
            {
                if (namePending)
                    LowerRange(out, nameStart, out.size());
                if (valueOpen && (out.empty() || out.back() != L'"'))
                    out += L'"';
                out += c;
                ++i;
                break; // the tag ends
            }
            if (c == L'"')
            {
                valueOpen = !valueOpen;
                inQuotes = valueOpen;
                out += c;
                ++i;
            }
            else if (c == L'=' && !inQuotes && afterBlank)
            {
                out += c;
                ++i;
                if (!valueOpen)
                {
                    if (i < n)
                    {
                        if (s[i] == L'"')
                            inQuotes = true;
                        else
                            out += L'"';
                        // The quotation mark, or the value's first character,
                        // is taken without being examined.
                        out += s[i++];
                    }
                    valueOpen = true;
                }
                afterBlank = false;
            }
            else if (c == L' ' && !inQuotes)
            {
                if (namePending)
                {
                    LowerRange(out, nameStart, out.size());
                    namePending = false;
                }
                afterBlank = true;
                if (valueOpen && out.back() != L'"')
                {
                    out += L'"';
                    valueOpen = false;
                }
                out += c;
                ++i;
            }
            else
            {
                out += c;
                ++i;
            }
        }
    }
    text = CString(out);
}

namespace {
// The open elements while a page is balanced. Answers what IsTagOpen and
// MustCloseBefore answer for the same stack, without walking it whole for
// every tag: a page with thousands of elements that are never closed
// (images, spans) would otherwise take minutes.
class OpenElements
{
public:
    bool Empty() const { return m_names.empty(); }
    const CString& Back() const { return m_names.back(); }

    void Push(const CString& name)
    {
        const bool linked = IsImplicitCloser(name) || name == kBarrierTag;
        m_linked.push_back(linked ? static_cast<long>(m_names.size()) : Below(m_names.size()));
        m_names.push_back(name);
        ++m_count[name];
    }

    void Pop()
    {
        auto it = m_count.find(m_names.back());
        if (--it->second == 0)
            m_count.erase(it);
        m_names.pop_back();
        m_linked.pop_back();
    }

    bool IsOpen(const CString& name) const
    {
        if (m_count.find(name) == m_count.end())
            return false;
        if (!IsInTagList(kCellTags, name))
            return true;
        // A cell tag counts only above the innermost table. Cell tags and
        // tables are all on the linked chain.
        for (long j = Below(m_names.size()); j >= 0; j = Below(static_cast<size_t>(j)))
        {
            if (m_names[static_cast<size_t>(j)] == name)
                return true;
            if (m_names[static_cast<size_t>(j)] == kBarrierTag)
                return false;
        }
        return false;
    }

    bool MustClose(const CString& name) const
    {
        if (!IsImplicitCloser(name))
            return false;
        for (long j = Below(m_names.size()); j >= 0; j = Below(static_cast<size_t>(j)))
        {
            const CString& open = m_names[static_cast<size_t>(j)];
            if (open == kBarrierTag)
                return false;
            if (ClosesImplicitly(open, name))
                return true;
        }
        return false;
    }

private:
    // The nearest linked element below position end, or -1.
    long Below(size_t end) const { return end == 0 ? -1 : m_linked[end - 1]; }

    std::vector<CString> m_names;
    // For each position: the nearest element at or below it that can close
    // implicitly or is a table, or -1.
    std::vector<long> m_linked;
    std::map<CString, int> m_count;
};
} // namespace

void BalanceHtmlTags(CString& text)
{
    const std::wstring s = text.ToStdWstring();
    const size_t n = s.size();
    std::wstring out;
    out.reserve(n + n / 8);
    OpenElements stack;
    size_t i = 0;
    while (i < n)
    {
        if (s[i] != L'<')
        {
            out += s[i++];
            continue;
        }
        // A "<" with no ">" behind it begins a tag that never ends: the rest
        // is no content and is left out.
        if (s.find(L'>', i + 1) == std::wstring::npos)
            break;
        if (s.compare(i + 1, 3, kCommentOpener) == 0)
        {
            const size_t e = s.find(L'>', i + 4);
            if (e != std::wstring::npos)
            {
                i = e + 1; // the first ">" ends the comment
                continue;
            }
        }
        // Found for sure: a ">" lies behind i.
        const size_t j = s.find_first_of(L"/> ", i + 1);
        if (s[j] == L'/')
        {
            const size_t e = s.find(L'>', j + 1);
            const CString name(s.substr(j + 1, e - j - 1));
            const bool dropped = IsInTagList(kDroppedTags, name);
            if (!dropped && !stack.Empty() && stack.Back() == name)
            {
                stack.Pop();
                out.append(s, i, e - i + 1);
            }
            else if (dropped || !stack.IsOpen(name))
            {
                // A stray end tag is removed.
            }
            else
            {
                // Close what is still open inside the element.
                while (stack.Back() != name)
                {
                    out += EndTag(stack.Back());
                    stack.Pop();
                }
                stack.Pop();
                out.append(s, i, e - i + 1);
            }
            i = e + 1;
            continue;
        }
        const CString name(s.substr(i + 1, j - i - 1));
        const size_t e = s.find(L'>', j);
        if (name == kLineBreakTag)
        {
            out += L"\\|";
            i = e + 1;
            continue;
        }
        if (IsInTagList(kDroppedTags, name))
        {
            i = e + 1;
            continue;
        }
        while (stack.MustClose(name))
        {
            out += EndTag(stack.Back());
            stack.Pop();
        }
        std::wstring tag = s.substr(i, e - i + 1);
        if (s[j] == L' ' && IsInTagList(kTableTags, name))
            tag = L"<" + name.ToStdWstring() + L">";
        const bool empty = tag.size() >= 2 && tag[tag.size() - 2] == L'/';
        out += tag;
        if (!empty)
            stack.Push(name);
        i = e + 1;
    }
    for (; !stack.Empty(); stack.Pop())
        out += EndTag(stack.Back());
    text = CString(out);
}

bool ExtractHtmlElement(const CString& tag, CString& page, int occurrence, int closingCount)
{
    if (occurrence < 1 || closingCount < 1)
        return false;
    const CString open = "<" + tag;
    const CString close = "</" + tag + ">";
    page.Replace(open.Upper(), open);
    page.Replace(close.Upper(), close);
    std::wstring s = page.ToStdWstring();
    const std::wstring openW = open.ToStdWstring(), closeW = close.ToStdWstring();
    const size_t start = FindNth(s, openW, 0, occurrence);
    if (start == std::wstring::npos)
        return false;
    const size_t end = FindNth(s, closeW, start + 1, closingCount);
    if (end == std::wstring::npos)
        return false;
    CString fragment(s.substr(start, end + closeW.size() - start));
    QuoteHtmlAttributes(fragment);
    BalanceHtmlTags(fragment);
    s = fragment.ToStdWstring();
    std::wstring cleaned;
    cleaned.reserve(s.size());
    for (wchar_t c : s)
    {
        if (c != L'\r' && c != L'\n')
            cleaned += c;
    }
    static const std::pair<const wchar_t*, const wchar_t*> entities[] = {
        {L"&deg;", L"\u00B0"},   {L"&nbsp;", L" "},      {L"&auml;", L"\u00E4"},       {L"&ouml;", L"\u00F6"},
        {L"&uuml;", L"\u00FC"},  {L"&Auml;", L"\u00C4"}, {L"&Ouml;", L"\u00D6"},       {L"&Uuml;", L"\u00DC"},
        {L"&szlig;", L"\u00DF"}, {L"&", L"&amp;"},       {L"&amp;euro;", L"&#x20AC;"}, {L"'", L"&apos;"},
    };
    for (const auto& [from, to] : entities)
        ReplaceAll(cleaned, from, to);
    page = CString(cleaned);
    return true;
}
