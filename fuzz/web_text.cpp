// The web text helpers on a page from the web: cutting an element out of
// it (and each step on its own), then reading the fragment as XML, as the
// program does; and the percent-encoding of query values.
#include "FuzzSupport.h"

#include "core/KxWebText.h"
#include "core/KxXMLParser.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
const char* const kTags[] = {"table", "tr", "td", "div", "span", "li", "a", "p", "x"};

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
