// The web text helpers on a page from the web: cutting an element out of
// it (and each step on its own), then reading the fragment as XML, as the
// program does; and the percent-encoding of query values.
#include "FuzzSupport.h"

#include "core/internet/KxWebText.h"
#include "core/xml/KxXMLParser.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {
// Picks a tag and two counts from the input and takes the rest as a page, which goes through the
// encoder, the attribute quoting, the tag balancing and the element extraction. Each helper that
// edits in place gets its own copy, so no step sees the changes of another. The balancer's answer
// is held against a second implementation here, and a difference traps. An extracted fragment is
// parsed as XML, with a reader that fetches the text at every end tag.
const char* const kTags[] = {"table", "tr", "td", "div", "span", "li", "a", "p", "x"};

// BalanceHtmlTags written plainly with its public steps, the stack walked
// whole for every tag: what the balancer must answer.
CString ReferenceBalance(const CString& text)
{
    const std::wstring s = text.ToStdWstring();
    const size_t n = s.size();
    std::wstring out;
    std::vector<CString> stack;
    auto endTag = [](const CString& name) { return L"</" + name.ToStdWstring() + L">"; };
    size_t i = 0;
    while (i < n)
    {
        if (s[i] != L'<')
        {
            out += s[i++];
            continue;
        }
        // Without a further ">" the rest of the page is dropped, but the open tags are still
        // closed below. Past this point the searches for ">" cannot fail.
        if (s.find(L'>', i + 1) == std::wstring::npos)
            break;
        // A comment ends at its first ">", not at "-->": of "<!-- a > b -->" the part " b -->" is
        // copied as text.
        if (s.compare(i + 1, 3, L"!--") == 0)
        {
            i = s.find(L'>', i + 4) + 1;
            continue;
        }
        // The first of these three characters ends the name or marks an end tag: "</td>" stops at
        // the slash and "<td x>" at the space. "<br/>" stops at its slash too and is taken below
        // as an end tag with an empty name.
        const size_t j = s.find_first_of(L"/> ", i + 1);
        if (s[j] == L'/')
        {
            const size_t e = s.find(L'>', j + 1);
            const CString name(s.substr(j + 1, e - j - 1));
            const bool dropped = IsInTagList("i,b,br,font,div,p,hr,form,input,script", name);
            if (!dropped && !stack.empty() && stack.back() == name)
            {
                stack.pop_back();
                out.append(s, i, e - i + 1);
            }
            else if (!dropped && IsTagOpen(stack, name))
            {
                // Closes what is still open inside: with table, tr, td on the stack, "</table>"
                // first writes "</td></tr>". The loop relies on name being on the stack, since
                // back() on an empty one is undefined.
                while (stack.back() != name)
                {
                    out += endTag(stack.back());
                    stack.pop_back();
                }
                stack.pop_back();
                out.append(s, i, e - i + 1);
            }
            // An end tag that matched neither branch is skipped without output.
            i = e + 1;
            continue;
        }
        const CString name(s.substr(i + 1, j - i - 1));
        const size_t e = s.find(L'>', j);
        if (name == "br")
        {
            out += L"\\|";
            i = e + 1;
            continue;
        }
        if (IsInTagList("i,b,br,font,div,p,hr,form,input,script", name))
        {
            i = e + 1;
            continue;
        }
        // MustCloseBefore has to answer false for an empty stack, or back() would be undefined.
        while (MustCloseBefore(stack, name))
        {
            out += endTag(stack.back());
            stack.pop_back();
        }
        std::wstring tag = s.substr(i, e - i + 1);
        // Table tags lose their attributes: "<td class=x>" becomes "<td>".
        if (s[j] == L' ' && IsInTagList("table,th,tr,td", name))
            tag = L"<" + name.ToStdWstring() + L">";
        // Looks at the rewritten tag: "<img />" is empty and not pushed, while "<td />" has become
        // "<td>" and counts as open.
        const bool empty = tag.size() >= 2 && tag[tag.size() - 2] == L'/';
        out += tag;
        if (!empty)
            stack.push_back(name);
        i = e + 1;
    }
    // Innermost first, so the closing tags nest properly.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        out += endTag(*it);
    return CString(out);
}

class Reader : public IKxXMLParserObserver
{
public:
    bool OnEndElement(CKxXMLParser* parser, const std::string&) override
    {
        CString text;
        parser->GetText(text);
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const CString tag = kTags[in.ConsumeIntegralInRange<size_t>(0, std::size(kTags) - 1)];
    const int occurrence = in.ConsumeIntegralInRange(0, 4);
    const int closingCount = in.ConsumeIntegralInRange(0, 4);
    const CString page = fuzz::Text(in.ConsumeRemainingBytesAsString());

    (void)UrlEncode(page);

    CString quoted = page;
    QuoteHtmlAttributes(quoted);
    CString balanced = page;
    BalanceHtmlTags(balanced);
    // The reference walks the whole stack for every tag: small pages only.
    if (page.length() <= 8192 && balanced != ReferenceBalance(page))
        __builtin_trap();
    // The page serves once as the list and once as the name sought.
    IsInTagList(page, tag);
    IsInTagList(tag, page);

    CString fragment = page;
    if (ExtractHtmlElement(tag, fragment, occurrence, closingCount))
    {
        Reader reader;
        CKxXMLParser parser(&reader);
        parser.ParseString(fragment);
    }
    return 0;
}
