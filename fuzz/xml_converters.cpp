// The XML reader's static converters on raw 8-bit text, with a pattern
// taken from the input where they take one.
#include "FuzzSupport.h"

#include "core/xml/KxXMLParser.h"

#include <fuzzer/FuzzedDataProvider.h>

// Setup runs once per process, then each input is cut into a pattern, an encoding number, a day
// and the remaining bytes, which go through the converters. Their results are ignored, so a run
// fails only by crashing or by a sanitizer report.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The order of these reads decides which bytes become which value; changing it gives saved
    // corpus inputs another meaning.
    const std::string pattern = in.ConsumeRandomLengthString(24);
    const int encoding = in.ConsumeIntegralInRange(0, 2);
    const double day = in.ConsumeFloatingPoint<double>();
    const std::string raw = in.ConsumeRemainingBytesAsString();

    COleDateTime date(day);
    COleDateTime dt;
    SYSTEMTIME st;
    bool b;
    int i;
    double d;
    CKxXMLParser::ParseDate(raw, dt, pattern);
    CKxXMLParser::ParseTimePattern(raw, dt, date, pattern);
    CKxXMLParser::ParseTime(raw, dt, date);
    CKxXMLParser::ParseIsoDateTime(raw, dt);
    CKxXMLParser::ParseIsoDateTime(raw, st);
    CKxXMLParser::ParseBool(raw, b);
    CKxXMLParser::ParseInt(raw, i, false);
    CKxXMLParser::ParseInt(raw, i, true);
    CKxXMLParser::ParseDouble(raw, d, false);
    CKxXMLParser::ParseDouble(raw, d, true);
    (void)CKxXMLParser::Decode(raw, encoding);
    return 0;
}
