#include "bench/Bench.h"
#include "airfields/Airfields.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}

void RunAirfieldsBench()
{
    std::printf("Reference airfields\n");

    // Loading, as the main frame does it once at start-up.
    constexpr int kLoads = 5;
    double bestLoad = 0.0;
    bool loaded = false;
    size_t icaoCount = 0, otherCount = 0, pairCount = 0;
    for (int i = 0; i < kLoads; ++i)
    {
        CAirfields airfields;
        const auto start = Clock::now();
        loaded = airfields.Load();
        const double ms = MillisecondsSince(start);
        if (i == 0 || ms < bestLoad)
            bestLoad = ms;
        icaoCount = airfields.GetIcaoAirfieldCount();
        otherCount = airfields.GetOtherAirfieldCount();
        pairCount = airfields.GetCodePairCount();
    }
    std::printf("  load Iata.dat + Airfields.xml: %.1f ms (best of %d), %s, %zu airfields by ICAO, "
                "%zu without, %zu code pairs\n",
                bestLoad, kLoads, loaded ? "ok" : "FAILED", icaoCount, otherCount, pairCount);
    if (!loaded)
        return;

    CAirfields airfields;
    airfields.Load();

    // Code look-ups, as the imports and the schema upgrade make them.
    const char* codes[] = {"EDDF", "eddm", "KJFK", "LOWW", "XXXX", "YSSY", "ZBAA", "EGLL"};
    constexpr int kLookups = 200000;
    size_t found = 0;
    auto start = Clock::now();
    for (int i = 0; i < kLookups; ++i)
    {
        const CString code = codes[i % 8];
        found += airfields.FindByIcao(code) != nullptr ? 1 : 0;
        found += airfields.GetIataFromIcao(code).empty() ? 0 : 1;
    }
    double ms = MillisecondsSince(start);
    std::printf("  %d ICAO look-ups (FindByIcao + GetIataFromIcao): %.1f ms, %.2f us each (%zu found)\n",
                kLookups, ms, ms * 1000.0 / kLookups, found);

    // The nearest airfield, a linear search over all of them per call.
    const double positions[][2] = {{50.0334, 8.5707}, {48.1, 11.5}, {40.64, -73.78}, {-33.94, 151.17}};
    constexpr int kNearest = 400;
    size_t hits = 0;
    start = Clock::now();
    for (int i = 0; i < kNearest; ++i)
    {
        const auto& p = positions[i % 4];
        hits += airfields.FindNearest(p[0], p[1]) != nullptr ? 1 : 0;
    }
    ms = MillisecondsSince(start);
    std::printf("  %d FindNearest calls: %.1f ms, %.3f ms each (%zu found)\n", kNearest, ms, ms / kNearest, hits);
}

QV_BENCH(airfields)
{
    (void)workFolder;
    RunAirfieldsBench();
}
