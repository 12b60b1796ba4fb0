// A GPX file from a logger, read as the GPS-logger wizard reads it, and its
// tracks cut into flights with thresholds taken from the first bytes. What
// the analysis hands on must hold: valid flights, latest first, fixes on
// the globe in rising time order.
#include "FuzzSupport.h"

#include "devices/GpxImport.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int taxi = 3, toLa = 40;
    if (size >= 2)
    {
        taxi = 1 + data[0] % 150;
        toLa = taxi + data[1] % (151 - taxi);
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ImportFlightList flights;
    CGpxImport reader(&flights);
    CKxXMLParser parser(&reader);
    parser.SetSkipMarkup(true);
    if (!parser.ParseBytes(bytes))
    {
        (void)parser.GetErrorText();
        return 0;
    }
    for (const auto& track : flights)
        for (const auto& p : track->GetPositions())
            if (!(std::fabs(p->GetLatitude()) <= 90 && std::fabs(p->GetLongitude()) <= 180))
                std::abort();
    if (!AnalyseFlights(flights, taxi, toLa))
        std::abort();
    for (size_t i = 0; i < flights.size(); ++i)
    {
        const CDeviceImportFlight& f = *flights[i];
        if (!f.IsValid() || f.GetLandings() < 1)
            std::abort();
        if (i > 0 && flights[i - 1]->GetOffBlockTime() < f.GetOffBlockTime())
            std::abort();
        const auto& positions = f.GetPositions();
        for (size_t k = 1; k < positions.size(); ++k)
            if (!(positions[k - 1]->GetTime() < positions[k]->GetTime()))
                std::abort();
        for (int list : {0, 1})
            if (const auto* candidates = f.GetTimeCandidates(list))
                for (const CGpsPos* c : *candidates)
                    (void)c->GetTime().GetHour();
        (void)f.GetBlockMinutes();
        (void)f.GetFlightMinutes();
        (void)f.GetDepartureAirfield();
        (void)f.GetArrivalAirfield();
    }
    return 0;
}
