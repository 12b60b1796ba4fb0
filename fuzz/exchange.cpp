// The exchange-file driver on a document from outside: counting its items
// and checking its root (as the wizard and the tracking service do before an
// import), from bytes and from wide text, and the tracking service's reply
// on the same bytes.
#include "FuzzSupport.h"

#include "exchange/GpsTracking.h"
#include "exchange/ImportInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CString error;
    {
        CQuillavenImportInfo counter(0, nullptr, nullptr);
        const bool ok = counter.ParseBytes(bytes, error);
        // A file that passes the check names this program's version.
        if (ok && counter.GetVersion() != "2.0")
            std::abort();
        for (int kind = 0; kind < KindCount; ++kind)
            if (counter.GetCount(kind) < 0)
                std::abort();
    }
    {
        CQuillavenImportInfo counter(0, nullptr, nullptr);
        counter.ParseText(fuzz::Text(bytes), error);
    }
    CGpsTrackingSystem reply;
    CKxXMLParser parser(&reply);
    if (parser.ParseBytes(bytes) && reply.IsValid() && reply.GetUrl().empty())
        std::abort();
    (void)reply.GetErrorText();
    return 0;
}
