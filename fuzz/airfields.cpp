// The reference airfield files from bytes: the input is split into an
// "Iata.dat" and an "Airfields.xml", both written to a private folder and
// loaded from there; the look-ups run on what was read.
#include "FuzzSupport.h"

#include "airfields/Airfields.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string iata = in.ConsumeRandomLengthString(1024);
    const double lat = in.ConsumeFloatingPoint<double>();
    const double lon = in.ConsumeFloatingPoint<double>();
    const std::string xml = in.ConsumeRemainingBytesAsString();
    fuzz::WriteFile("Iata.dat", iata);
    fuzz::WriteFile("Airfields.xml", xml);

    CAirfields airfields;
    airfields.Load(wxString::FromUTF8(fuzz::TempFolder()));
    const CString code = KxFromAnsi(iata.substr(0, 4));
    (void)airfields.GetIataFromIcao(code);
    (void)airfields.GetIcaoFromIata(code.Left(3));
    if (const CAirfields::CAirfield* a = airfields.FindByIcao(code))
        (void)a->GetName();
    airfields.FindNearest(lat, lon);
    airfields.FindNearest(50.0, 8.5);
    return 0;
}
