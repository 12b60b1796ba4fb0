#include "airfields/Coordinate.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {
struct ParseCase
{
    const char* text;
    bool ok;
    double value; // expected when ok
};

constexpr double kStart = 12.5; // a value the failed parses must leave alone
} // namespace

TEST(CoordinateTest, ParsesLatitudeTexts)
{
    const ParseCase cases[] = {
        {"5003.250N", true, 50.0 + 3.25 / 60.0},
        {"5003.250S", true, -(50.0 + 3.25 / 60.0)},
        {"4530S", true, -45.5},
        {"500N", true, 50.0}, // empty minutes count as 0
        {"5003.N", true, 50.05},
        {"50.5N", true, 50.0 + 0.5 / 60.0},
        {"5003.250X", false, 0}, // unknown hemisphere
        {"50N", false, 0}, // too short
        {"", false, 0},
        {"5003,250N", false, 0}, // comma is not a decimal point here
        {"50-3.2N", false, 0}, // no sign in the minutes
        {"5003.2.5N", false, 0}, // two points
        {"5003.250n", false, 0}, // the letter is case-sensitive
    };
    for (const ParseCase& c : cases)
    {
        CCoordinate coordinate(kStart, kStart);
        EXPECT_EQ(coordinate.ParseLatitude(c.text), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(coordinate.GetLatitude(), c.ok ? c.value : kStart) << c.text;
        EXPECT_DOUBLE_EQ(coordinate.GetLongitude(), kStart) << c.text;
    }
}

TEST(CoordinateTest, ParsesLongitudeTexts)
{
    const ParseCase cases[] = {
        {"00832.400E", true, 8.54},
        {"00832.400W", true, -8.54},
        {"8832.4E", true, 883.0 + 2.4 / 60.0}, // no range check: degrees 883
        {"0080E", true, 8.0},
        {"008E", false, 0}, // 4 characters are too few
        {"00832.400N", false, 0},
        {"00832 400E", false, 0}, // blank in the minutes
    };
    for (const ParseCase& c : cases)
    {
        CCoordinate coordinate(kStart, kStart);
        EXPECT_EQ(coordinate.ParseLongitude(c.text), c.ok) << c.text;
        EXPECT_NEAR(coordinate.GetLongitude(), c.ok ? c.value : kStart, 1e-12) << c.text;
        EXPECT_DOUBLE_EQ(coordinate.GetLatitude(), kStart) << c.text;
    }
}

TEST(CoordinateTest, ZeroLatitudeOrLongitudeIsNoPosition)
{
    EXPECT_FALSE(CCoordinate().IsValid());
    EXPECT_FALSE(CCoordinate(0.0, 8.0).IsValid());
    EXPECT_FALSE(CCoordinate(50.0, 0.0).IsValid());
    EXPECT_FALSE(CCoordinate(50.0, 1e-17).IsValid());
    EXPECT_TRUE(CCoordinate(50.0, 2.220446049250313e-16).IsValid()); // the limit itself is not zero
    EXPECT_TRUE(CCoordinate(-33.9, -70.8).IsValid());

    CCoordinate copy;
    copy.Assign(CCoordinate(50.03, 8.57));
    EXPECT_DOUBLE_EQ(copy.GetLatitude(), 50.03);
    EXPECT_DOUBLE_EQ(copy.GetLongitude(), 8.57);
}

TEST(CoordinateTest, DistanceInNauticalMiles)
{
    EXPECT_NEAR(GetDistance(50, 8, 51, 8), 60.0, 1e-6);
    EXPECT_NEAR(GetDistance(0, 0, 0, 1), 60.0, 1e-6);
    EXPECT_NEAR(GetDistance(0, 0, 0, 180), 10800.0, 1e-3); // half the globe
    EXPECT_NEAR(GetDistance(90, 0, -90, 0), 10800.0, 1e-3);
    // Frankfurt to Munich, about 165 NM.
    EXPECT_NEAR(GetDistance(50.0333, 8.5706, 48.3538, 11.7861), 162.0, 3.0);
    // The order of the two points does not matter.
    EXPECT_DOUBLE_EQ(GetDistance(50.0333, 8.5706, 48.3538, 11.7861), GetDistance(48.3538, 11.7861, 50.0333, 8.5706));
}

TEST(CoordinateTest, DistanceIsNeverNaN)
{
    // Equal points must give 0 and antipodes half the globe, never NaN.
    // These points make the sum round beyond [-1, 1] without the clamp.
    const double points[][2] = {{-4.5731149765985606, -82.821778502587023},
                                {47.440185420561647, 175.28254573876143},
                                {67.397377268100058, 114.92761484334522},
                                {-69.741595809543298, 72.518990942542359},
                                {48.812923593451501, -67.166411765809698}};
    for (const auto& p : points)
    {
        const double same = GetDistance(p[0], p[1], p[0], p[1]);
        EXPECT_FALSE(std::isnan(same));
        EXPECT_NEAR(same, 0.0, 1e-3);
        const double opposite = GetDistance(p[0], p[1], -p[0], p[1] + 180.0);
        EXPECT_FALSE(std::isnan(opposite));
        EXPECT_NEAR(opposite, 10800.0, 1e-2);
    }
    EXPECT_FALSE(std::isnan(GetDistance(NAN, 8, 50, 8)));
}
