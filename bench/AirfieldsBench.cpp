/*
 * Times the reference airfields in three stages: loading, look-ups by code and the search for the
 * nearest airfield. A failed load ends the run after its line is printed, since the later stages
 * need filled tables. Each stage also counts what it found, so a fast figure that comes from
 * finding nothing shows up in the output.
 */
#include "bench/Bench.h"
#include "airfields/Airfields.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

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
        // A new object each round makes every load start from empty tables.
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

    // The objects timed above are gone with their rounds, so the tables are loaded once more,
    // untimed, for the look-ups.
    CAirfields airfields;
    airfields.Load();

    // Code look-ups, as the imports and the schema upgrade make them.
    const char* codes[] = {"EDDF", "eddm", "KJFK", "LOWW", "XXXX", "YSSY", "ZBAA", "EGLL"};
    constexpr int kLookups = 200000;
    size_t found = 0;
    auto start = Clock::now();
    for (int i = 0; i < kLookups; ++i)
    {
        // The modulus must match the number of codes. Building the string is part of the time
        // measured.
        const CString code = codes[i % 8];
        found += airfields.FindByIcao(code) != nullptr ? 1 : 0;
        found += airfields.GetIataFromIcao(code).empty() ? 0 : 1;
    }
    // One look-up in the figures is a pass with both calls: 100 ms in all would give 0.50 us each,
    // and found can reach twice kLookups.
    double ms = MillisecondsSince(start);
    std::printf("  %d ICAO look-ups (FindByIcao + GetIataFromIcao): %.1f ms, %.2f us each (%zu found)\n", kLookups, ms,
                ms * 1000.0 / kLookups, found);

    // The nearest airfield, from the grid: fixed places and random points
    // over Europe and the whole globe. Median of five rounds.
    const double positions[][2] = {{50.0334, 8.5707}, {48.1, 11.5}, {40.64, -73.78}, {-33.94, 151.17}};
    constexpr int kNearest = 100000;
    std::vector<std::pair<double, double>> points;
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        // The unsigned product wraps at 32 bits. The shift keeps the upper 24 bits, and dividing
        // by 2^24 gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < kNearest; ++i)
    {
        // Of every four points one is a fixed place, one lies anywhere between 80 degrees south
        // and north, and two lie in 36 to 61 north, 10 west to 30 east. The fixed places take
        // turns: i = 0, 4, 8, 12 give the four, and i = 16 starts over.
        if (i % 4 == 0)
            points.emplace_back(positions[i / 4 % 4][0], positions[i / 4 % 4][1]);
        else if (i % 4 == 1)
            points.emplace_back(-80.0 + 160.0 * next(), -180.0 + 360.0 * next());
        else
            points.emplace_back(36.0 + 25.0 * next(), -10.0 + 40.0 * next());
    }
    std::vector<double> rounds;
    size_t hits = 0;
    for (int round = 0; round < 5; ++round)
    {
        // Reset each round, so the printed count belongs to one pass over the points and not to
        // five.
        hits = 0;
        start = Clock::now();
        for (const auto& p : points)
            hits += airfields.FindNearest(p.first, p.second) != nullptr ? 1 : 0;
        rounds.push_back(MillisecondsSince(start));
    }
    ms = QvMedian(rounds);
    std::printf("  %d FindNearest calls: %.1f ms, %.4f ms each (%zu found; median of 5)   target < 0.05 ms each\n",
                kNearest, ms, ms / kNearest, hits);
}

QV_BENCH(airfields)
{
    (void)workFolder;
    RunAirfieldsBench();
}
