// Degree helpers, sunrise and sunset against published times, day and night,
// and the night share of flights.
#include "core/KxSun.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

namespace {

COleDateTime At(int y, int mo, int d, int h, int mi)
{
    return COleDateTime(y, mo, d, h, mi, 0);
}

// Minutes between two date-times (b - a).
double MinutesBetween(const COleDateTime& a, const COleDateTime& b)
{
    return (b - a).GetTotalMinutes();
}

} // namespace

TEST(Sun, DegreeHelpersUseTheProgramsPi)
{
    EXPECT_EQ(KxDegToRad, 0.017453292519444445);
    EXPECT_EQ(KxRadToDeg, 57.29577951471995);
    // The short pi shows in about the eleventh decimal.
    EXPECT_GT(std::fabs(SinDeg(30) - 0.5), 1e-12);
    EXPECT_LT(std::fabs(SinDeg(30) - 0.5), 1e-9);
    EXPECT_NEAR(CosDeg(60), 0.5, 1e-9);
    EXPECT_NEAR(TanDeg(45), 1.0, 1e-9);
    EXPECT_NEAR(AcosDeg(0.5), 60.0, 1e-8);
    EXPECT_NEAR(AsinDeg(0.5), 30.0, 1e-8);
    EXPECT_NEAR(AtanDeg(1.0), 45.0, 1e-8);
    EXPECT_NEAR(Atan2Deg(-1.0, -1.0), -135.0, 1e-8);

    EXPECT_FALSE(IsZero(2.220446049250313e-16));
    EXPECT_FALSE(IsZero(-2.220446049250313e-16));
    EXPECT_TRUE(IsZero(1e-17));
    EXPECT_TRUE(IsZero(0.0));
    EXPECT_EQ(Sign(2.220446049250313e-16), 1);
    EXPECT_EQ(Sign(1e-17), 0);
    EXPECT_EQ(Sign(-3.5), -1);
    EXPECT_EQ(AbsValue(-2.5), 2.5);
    EXPECT_EQ(AbsValue(2.5), 2.5);
}

// Published sunrise and sunset times, converted to UT and rounded to the
// minute: HM Nautical Almanac Office tables for London, the National
// Astronomical Observatory of Japan for Tokyo, and the NOAA Solar Calculator
// for the others. The computation is a low-precision one and truncates to the
// minute, so it may differ by up to three minutes.
// Reference times in UT, to the minute: NOAA's published method for sunrise
// and sunset ("General Solar Position Calculations", NOAA Global Monitoring
// Laboratory: fractional-year series for the equation of time and the
// declination, zenith 90.833 degrees), worked out for each place and date.
// The program's own, simpler method must agree within three minutes.
TEST(Sun, SunriseAndSunsetMatchPublishedTimes)
{
    const struct
    {
        const char* place;
        double latitude, longitude;
        int y, m, d;
        COleDateTime rise, set;
    } cases[] = {
        { "London, summer solstice", 51.5074, -0.1278, 2024, 6, 21, At(2024, 6, 21, 3, 43), At(2024, 6, 21, 20, 21) },
        { "London, winter solstice", 51.5074, -0.1278, 2024, 12, 21, At(2024, 12, 21, 8, 4), At(2024, 12, 21, 15, 53) },
        { "Frankfurt, summer solstice", 50.1109, 8.6821, 2024, 6, 21, At(2024, 6, 21, 3, 14), At(2024, 6, 21, 19, 39) },
        // Far east: the sunrise lies before 0:00 UT, on the day before.
        { "Tokyo, summer solstice", 35.6895, 139.6917, 2024, 6, 21, At(2024, 6, 20, 19, 25), At(2024, 6, 21, 10, 0) },
        { "Sydney, summer solstice", -33.8688, 151.2093, 2024, 12, 21, At(2024, 12, 20, 18, 41), At(2024, 12, 21, 9, 5) },
        // Far west: the sunset lies after 24:00 UT, on the day after.
        { "Los Angeles, summer solstice", 34.0522, -118.2437, 2024, 6, 21, At(2024, 6, 21, 12, 42), At(2024, 6, 22, 3, 8) },
        { "Honolulu, summer solstice", 21.3069, -157.8583, 2024, 6, 21, At(2024, 6, 21, 15, 50), At(2024, 6, 22, 5, 16) },
    };
    for (const auto& c : cases) {
        COleDateTime rise, set;
        ASSERT_EQ(GetSunriseSunset(c.latitude, c.longitude, At(c.y, c.m, c.d, 17, 45), rise, set), SUN_RISES_AND_SETS)
            << c.place;
        EXPECT_LE(std::fabs(MinutesBetween(c.rise, rise)), 3.0) << c.place << ": sunrise " << rise.FormatIso();
        EXPECT_LE(std::fabs(MinutesBetween(c.set, set)), 3.0) << c.place << ": sunset " << set.FormatIso();
        EXPECT_EQ(rise.GetSecond(), 0);
    }

    // Civil twilight frames sunrise and sunset.
    COleDateTime rise, set, begin, end;
    GetSunriseSunset(51.5074, -0.1278, At(2024, 12, 21, 0, 0), rise, set);
    ASSERT_EQ(GetCivilTwilight(51.5074, -0.1278, At(2024, 12, 21, 0, 0), begin, end), SUN_RISES_AND_SETS);
    EXPECT_NEAR(MinutesBetween(begin, rise), 41, 4);
    EXPECT_NEAR(MinutesBetween(set, end), 41, 4);
}

// Tromsø has polar night from late November to mid January and midnight sun
// from late May to late July; at 80 degrees north both last for months.
TEST(Sun, PolarDayAndNight)
{
    const struct
    {
        double latitude, longitude;
        int month;
        int expected;
    } cases[] = {
        { 69.6492, 18.9553, 12, SUN_ALWAYS_BELOW },
        { 69.6492, 18.9553, 6, SUN_ALWAYS_ABOVE },
        { 80.0, 0.0, 12, SUN_ALWAYS_BELOW },
        { 80.0, 0.0, 6, SUN_ALWAYS_ABOVE },
        { -80.0, 0.0, 6, SUN_ALWAYS_BELOW },
        { 90.0, 0.0, 6, SUN_ALWAYS_ABOVE },
        { -90.0, 0.0, 6, SUN_ALWAYS_BELOW },
    };
    for (const auto& c : cases) {
        COleDateTime rise, set;
        EXPECT_EQ(GetSunriseSunset(c.latitude, c.longitude, At(2024, c.month, 21, 0, 0), rise, set), c.expected)
            << c.latitude << " " << c.month;
        for (int hour = 0; hour < 24; hour += 3)
            EXPECT_EQ(IsDaylight(c.latitude, c.longitude, At(2024, c.month, 21, hour, 0)), c.expected == SUN_ALWAYS_ABOVE)
                << c.latitude << " " << c.month << " " << hour;
    }
}

TEST(Sun, DaylightLastsFromHalfAnHourBeforeSunriseToHalfAnHourAfterSunset)
{
    COleDateTime rise, set;
    GetSunriseSunset(51.5074, -0.1278, At(2024, 12, 21, 0, 0), rise, set);
    const COleDateTimeSpan minute(0, 0, 1, 0), halfHour(0, 0, 30, 0);
    EXPECT_FALSE(IsDaylight(51.5074, -0.1278, rise - halfHour - minute));
    EXPECT_TRUE(IsDaylight(51.5074, -0.1278, rise - halfHour));
    EXPECT_TRUE(IsDaylight(51.5074, -0.1278, set + halfHour));
    EXPECT_FALSE(IsDaylight(51.5074, -0.1278, set + halfHour + minute));
    // Los Angeles on 22 June at 03:00 UT is still the evening of 21 June.
    EXPECT_TRUE(IsDaylight(34.0522, -118.2437, At(2024, 6, 22, 3, 0)));
    EXPECT_FALSE(IsDaylight(34.0522, -118.2437, At(2024, 6, 22, 4, 0)));
}

TEST(Sun, ClockMinutesLookAtTheClockOnly)
{
    EXPECT_EQ(ClockMinutesBetween(At(2024, 1, 1, 10, 0), At(2024, 1, 1, 11, 30)), 90);
    EXPECT_EQ(ClockMinutesBetween(At(2024, 1, 1, 23, 50), At(2024, 1, 2, 0, 10)), 20);
    EXPECT_EQ(ClockMinutesBetween(At(2024, 1, 1, 10, 0), At(2024, 1, 2, 11, 30)), 90) << "more than a day wraps";
    EXPECT_EQ(ClockMinutesBetween(At(2024, 1, 1, 10, 0), At(2024, 1, 1, 10, 0)), 0);
}

TEST(Sun, GreatCircleThroughBothPoints)
{
    // Frankfurt to New York: about 3340 NM, i.e. 55.7 degrees.
    double D, course, vLat, vLon;
    GreatCircle(50.0333, 8.5706, 40.6398, -73.7789, D, course, vLat, vLon);
    EXPECT_NEAR(D, 55.66, 0.05);
    EXPECT_GT(vLat, 50.0333);
    EXPECT_NEAR(AtanDeg(TanDeg(vLat) * CosDeg(-73.7789 - vLon)), 40.6398, 1e-6);
    EXPECT_NEAR(AtanDeg(TanDeg(vLat) * CosDeg(8.5706 - vLon)), 50.0333, 1e-6);

    // Degenerate circles give numbers, never NaN.
    const double degenerate[][4] = { { 0, 10, 0, 20 }, { 47, 8, 47, 8 }, { 10, 10, 30, 10 }, { 0, 0, 0, 180 },
                                     { 47.0, 8.0, 47.0 + 1e-12, 8.0 + 1e-12 } };
    for (const auto& p : degenerate) {
        GreatCircle(p[0], p[1], p[2], p[3], D, course, vLat, vLon);
        EXPECT_FALSE(std::isnan(D) || std::isnan(course) || std::isnan(vLat) || std::isnan(vLon))
            << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3];
    }
}

TEST(Sun, NightTimeAtOneAirfield)
{
    const double lat = 51.5074, lon = -0.1278; // London, 21 Dec 2024: day from 07:33 to 16:23 UT
    COleDateTime rise, set;
    GetSunriseSunset(lat, lon, At(2024, 12, 21, 0, 0), rise, set);
    const COleDateTime dayBegins = rise - COleDateTimeSpan(0, 0, 30, 0);
    const COleDateTime dayEnds = set + COleDateTimeSpan(0, 0, 30, 0);
    const COleDateTimeSpan tenMinutes(0, 0, 10, 0), hour(0, 1, 0, 0);
    bool atNight = true;

    // Take-off 10 minutes before the night ends, landing in daylight.
    EXPECT_EQ(GetNightTime(lat, lon, dayBegins - tenMinutes, lat, lon, dayBegins - tenMinutes + hour, 60, atNight), 10);
    EXPECT_FALSE(atNight);
    // Scaled by flight time over clock time.
    EXPECT_EQ(GetNightTime(lat, lon, dayBegins - tenMinutes, lat, lon, dayBegins - tenMinutes + hour, 30, atNight), 5);
    // Into the evening: night from the end of the day.
    EXPECT_EQ(GetNightTime(lat, lon, dayEnds - tenMinutes, lat, lon, dayEnds - tenMinutes + hour, 60, atNight), 50);
    EXPECT_TRUE(atNight);
    // Wholly by day, wholly by night.
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 11, 0), lat, lon, At(2024, 12, 21, 12, 0), 60, atNight), 0);
    EXPECT_FALSE(atNight);
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 19, 0), lat, lon, At(2024, 12, 21, 20, 30), 90, atNight), 90);
    EXPECT_TRUE(atNight);

    // Polar night and midnight sun at Tromsø.
    EXPECT_EQ(GetNightTime(69.65, 18.96, At(2024, 12, 21, 11, 0), 69.65, 18.96, At(2024, 12, 21, 12, 0), 45, atNight), 45);
    EXPECT_TRUE(atNight);
    EXPECT_EQ(GetNightTime(69.65, 18.96, At(2024, 6, 21, 23, 0), 69.65, 18.96, At(2024, 6, 22, 0, 0), 45, atNight), 0);
    EXPECT_FALSE(atNight);
}

TEST(Sun, NightTimeNeverDividesByZero)
{
    const double lat = 51.5074, lon = -0.1278;
    bool atNight = false;
    // Flight time 0: no night minutes, but the landing is still judged.
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 20, 0), 50.0, 8.0, At(2024, 12, 21, 21, 0), 0, atNight), 0);
    EXPECT_TRUE(atNight);
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 11, 0), 50.0, 8.0, At(2024, 12, 21, 12, 0), 0, atNight), 0);
    EXPECT_FALSE(atNight);

    // A local flight whose landing clock time equals its take-off clock time.
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 20, 0), lat, lon, At(2024, 12, 21, 20, 0), 30, atNight), 30);
    EXPECT_TRUE(atNight);
    EXPECT_EQ(GetNightTime(lat, lon, At(2024, 12, 21, 12, 0), lat, lon, At(2024, 12, 22, 12, 0), 30, atNight), 0);
    EXPECT_FALSE(atNight);

    // Two airfields so close that the angle between them computes as zero,
    // or as rounding noise, count as one airfield.
    for (double delta : { 1e-12, 1e-9, 1e-7, 1e-5 }) {
        const int minutes = GetNightTime(lat, lon, At(2024, 12, 21, 16, 13), lat + delta, lon + delta,
                                         At(2024, 12, 21, 17, 13), 60, atNight);
        EXPECT_GE(minutes, 0) << delta;
        EXPECT_LE(minutes, 60) << delta;
        EXPECT_TRUE(atNight) << delta;
    }
}

TEST(Sun, NightTimeBetweenTwoAirfields)
{
    bool atNight = false;
    // Frankfurt to Munich in a December night: all of it.
    EXPECT_EQ(GetNightTime(50.03, 8.57, At(2024, 12, 21, 22, 0), 48.35, 11.79, At(2024, 12, 21, 23, 0), 60, atNight), 60);
    EXPECT_TRUE(atNight);
    // And at noon: none of it.
    EXPECT_EQ(GetNightTime(50.03, 8.57, At(2024, 12, 21, 11, 0), 48.35, 11.79, At(2024, 12, 21, 12, 0), 60, atNight), 0);
    EXPECT_FALSE(atNight);

    // Frankfurt to London, taking off in daylight and landing after dark
    // (day ends at about 15:55 UT in Frankfurt and 16:23 UT in London).
    const int evening = GetNightTime(50.03, 8.57, At(2024, 12, 21, 15, 30), 51.47, -0.45, At(2024, 12, 21, 17, 0), 90, atNight);
    EXPECT_GT(evening, 0);
    EXPECT_LT(evening, 90);
    EXPECT_TRUE(atNight);
    // Taking off at night and landing after daybreak.
    const int morning = GetNightTime(51.47, -0.45, At(2024, 12, 21, 6, 45), 50.03, 8.57, At(2024, 12, 21, 8, 15), 90, atNight);
    EXPECT_GT(morning, 0);
    EXPECT_LT(morning, 90);
    EXPECT_FALSE(atNight);

    // One meridian: all night or nothing.
    EXPECT_EQ(GetNightTime(47.0, 10.0, At(2024, 12, 21, 22, 0), 52.0, 10.0, At(2024, 12, 21, 23, 0), 60, atNight), 60);
    EXPECT_TRUE(atNight);
    EXPECT_EQ(GetNightTime(47.0, 10.0, At(2024, 12, 21, 15, 30), 52.0, 10.0, At(2024, 12, 21, 16, 30), 60, atNight), 0);
    EXPECT_TRUE(atNight);

    // Across the 180-degree meridian and more than a day: a number within the flight time.
    for (const auto& t : { At(2024, 3, 1, 0, 0), At(2024, 3, 1, 6, 0), At(2024, 3, 1, 12, 0), At(2024, 3, 1, 18, 0) }) {
        const int m = GetNightTime(-17.75, 177.44, t, 21.32, -157.92, t + COleDateTimeSpan(1, 6, 0, 0), 400, atNight);
        EXPECT_GE(m, 0);
        EXPECT_LE(m, 400);
    }
}
