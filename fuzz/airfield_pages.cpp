// An airfield web page from bytes: each source's reading steps (code check,
// reduction, parse by the page reader) as the look-up runs them, and the
// country page's search for the airfield address.
#include "FuzzSupport.h"

#include "airfields/AirfieldWebInfo.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int source = in.PickValueInArray({1, 2, 4, 5, 6});
    const CString icao = KxFromAnsi(in.ConsumeRandomLengthString(6));
    const CString page = KxFromAnsi(in.ConsumeRemainingBytesAsString());
    CAirfieldWebInfo info(nullptr, icao);
    if (ReadAirfieldPage(source, page, info))
    {
        (void)info.GetFormattedName(50);
        (void)info.BuildNote(true, true, true);
    }
    (void)FindWorldaerodataAirfieldUrl(page, icao);
    return 0;
}
