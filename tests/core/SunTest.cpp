// Degree helpers, sunrise and sunset against published times, day and night,
// and the night share of flights.
#include "core/aviation/KxSun.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>

namespace {

COleDateTime At(int y, int mo, int d, int h, int mi) { return COleDateTime(y, mo, d, h, mi, 0); }

// Minutes between two date-times (b - a).
double MinutesBetween(const COleDateTime& a, const COleDateTime& b) { return (b - a).GetTotalMinutes(); }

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
        {"London, summer solstice", 51.5074, -0.1278, 2024, 6, 21, At(2024, 6, 21, 3, 43), At(2024, 6, 21, 20, 21)},
        {"London, winter solstice", 51.5074, -0.1278, 2024, 12, 21, At(2024, 12, 21, 8, 4), At(2024, 12, 21, 15, 53)},
        {"Frankfurt, summer solstice", 50.1109, 8.6821, 2024, 6, 21, At(2024, 6, 21, 3, 14), At(2024, 6, 21, 19, 39)},
        // Far east: the sunrise lies before 0:00 UT, on the day before.
        {"Tokyo, summer solstice", 35.6895, 139.6917, 2024, 6, 21, At(2024, 6, 20, 19, 25), At(2024, 6, 21, 10, 0)},
        {"Sydney, summer solstice", -33.8688, 151.2093, 2024, 12, 21, At(2024, 12, 20, 18, 41), At(2024, 12, 21, 9, 5)},
        // Far west: the sunset lies after 24:00 UT, on the day after.
        {"Los Angeles, summer solstice", 34.0522, -118.2437, 2024, 6, 21, At(2024, 6, 21, 12, 42),
         At(2024, 6, 22, 3, 8)},
        {"Honolulu, summer solstice", 21.3069, -157.8583, 2024, 6, 21, At(2024, 6, 21, 15, 50), At(2024, 6, 22, 5, 16)},
    };
    for (const auto& c : cases)
    {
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
        {69.6492, 18.9553, 12, SUN_ALWAYS_BELOW}, {69.6492, 18.9553, 6, SUN_ALWAYS_ABOVE},
        {80.0, 0.0, 12, SUN_ALWAYS_BELOW},        {80.0, 0.0, 6, SUN_ALWAYS_ABOVE},
        {-80.0, 0.0, 6, SUN_ALWAYS_BELOW},        {90.0, 0.0, 6, SUN_ALWAYS_ABOVE},
        {-90.0, 0.0, 6, SUN_ALWAYS_BELOW},
    };
    for (const auto& c : cases)
    {
        COleDateTime rise, set;
        EXPECT_EQ(GetSunriseSunset(c.latitude, c.longitude, At(2024, c.month, 21, 0, 0), rise, set), c.expected)
            << c.latitude << " " << c.month;
        for (int hour = 0; hour < 24; hour += 3)
            EXPECT_EQ(IsDaylight(c.latitude, c.longitude, At(2024, c.month, 21, hour, 0)),
                      c.expected == SUN_ALWAYS_ABOVE)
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
    const double degenerate[][4] = {
        {0, 10, 0, 20}, {47, 8, 47, 8}, {10, 10, 30, 10}, {0, 0, 0, 180}, {47.0, 8.0, 47.0 + 1e-12, 8.0 + 1e-12}};
    for (const auto& p : degenerate)
    {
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
    EXPECT_EQ(GetNightTime(69.65, 18.96, At(2024, 12, 21, 11, 0), 69.65, 18.96, At(2024, 12, 21, 12, 0), 45, atNight),
              45);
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
    for (double delta : {1e-12, 1e-9, 1e-7, 1e-5})
    {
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
    EXPECT_EQ(GetNightTime(50.03, 8.57, At(2024, 12, 21, 22, 0), 48.35, 11.79, At(2024, 12, 21, 23, 0), 60, atNight),
              60);
    EXPECT_TRUE(atNight);
    // And at noon: none of it.
    EXPECT_EQ(GetNightTime(50.03, 8.57, At(2024, 12, 21, 11, 0), 48.35, 11.79, At(2024, 12, 21, 12, 0), 60, atNight),
              0);
    EXPECT_FALSE(atNight);

    // Frankfurt to London, taking off in daylight and landing after dark
    // (day ends at about 15:55 UT in Frankfurt and 16:23 UT in London).
    const int evening =
        GetNightTime(50.03, 8.57, At(2024, 12, 21, 15, 30), 51.47, -0.45, At(2024, 12, 21, 17, 0), 90, atNight);
    EXPECT_GT(evening, 0);
    EXPECT_LT(evening, 90);
    EXPECT_TRUE(atNight);
    // Taking off at night and landing after daybreak.
    const int morning =
        GetNightTime(51.47, -0.45, At(2024, 12, 21, 6, 45), 50.03, 8.57, At(2024, 12, 21, 8, 15), 90, atNight);
    EXPECT_GT(morning, 0);
    EXPECT_LT(morning, 90);
    EXPECT_FALSE(atNight);

    // Across the 180-degree meridian and more than a day: a number within the flight time.
    for (const auto& t : {At(2024, 3, 1, 0, 0), At(2024, 3, 1, 6, 0), At(2024, 3, 1, 12, 0), At(2024, 3, 1, 18, 0)})
    {
        const int m = GetNightTime(-17.75, 177.44, t, 21.32, -157.92, t + COleDateTimeSpan(1, 6, 0, 0), 400, atNight);
        EXPECT_GE(m, 0);
        EXPECT_LE(m, 400);
    }
}

// ---------------------------------------------------------------- against the sun itself
//
// The expected values below come from a second, independent computation
// written here: the sun's position by NOAA's published method ("General Solar
// Position Calculations", NOAA Global Monitoring Laboratory: fractional-year
// series for the equation of time and the declination, full-precision pi),
// with the night rule applied to it directly. A moment is day when the sun's
// upper limb stands at -35' or higher at some moment within 30 minutes of it
// (so from 30 minutes before sunrise until 30 minutes after sunset), or when
// the sun's centre stays above -6 degrees all day. A flight is sampled minute
// by minute along its great circle (the shorter way round) at constant speed.
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// The sun's altitude (degrees) at a place and moment; at a given hour angle
// (degrees) instead of the moment's own when one is passed.
double RefAltitude(double latitude, double longitude, const COleDateTime& t, double hourAngleOverride = -1000.0)
{
    const int year = t.GetYear();
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const double minutes = (t - COleDateTime(year, 1, 1, 0, 0, 0)).GetTotalMinutes();
    const double g = 2.0 * kPi / (leap ? 366.0 : 365.0) * (minutes / 1440.0 - 0.5);
    const double eqTime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                    0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                        0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    const double utMinutes = t.GetHour() * 60.0 + t.GetMinute() + t.GetSecond() / 60.0;
    const double trueSolar = utMinutes + eqTime + 4.0 * longitude;
    const double hourAngle = hourAngleOverride > -999.0 ? hourAngleOverride : trueSolar / 4.0 - 180.0;
    const double phi = latitude * kRad;
    const double cosZenith =
        std::sin(phi) * std::sin(decl) + std::cos(phi) * std::cos(decl) * std::cos(hourAngle * kRad);
    return 90.0 - std::acos(std::max(-1.0, std::min(1.0, cosZenith))) / kRad;
}

bool RefDay(double latitude, double longitude, const COleDateTime& t)
{
    // Lowest altitude of the day (at the lower culmination) above -6°.
    if (RefAltitude(latitude, longitude, t, 180.0) > -6.0)
        return true;
    const double upperLimbAtMinus35 = -35.0 / 60.0 - 16.0 / 60.0; // the sun's centre
    for (int m = -30; m <= 30; ++m)
        if (RefAltitude(latitude, longitude, t + COleDateTimeSpan(0, 0, 0, m * 60)) >= upperLimbAtMinus35)
            return true;
    return false;
}

// The point at a share f of the great circle (intermediate-point formula).
void RefPoint(double lat1, double lon1, double lat2, double lon2, double f, double& lat, double& lon)
{
    const double p1 = lat1 * kRad, l1 = lon1 * kRad, p2 = lat2 * kRad, l2 = lon2 * kRad;
    const double d = 2 * std::asin(std::sqrt(std::pow(std::sin((p2 - p1) / 2), 2) +
                                             std::cos(p1) * std::cos(p2) * std::pow(std::sin((l2 - l1) / 2), 2)));
    if (d < 1e-12)
    {
        lat = lat1;
        lon = lon1;
        return;
    }
    const double a = std::sin((1 - f) * d) / std::sin(d), b = std::sin(f * d) / std::sin(d);
    const double x = a * std::cos(p1) * std::cos(l1) + b * std::cos(p2) * std::cos(l2);
    const double y = a * std::cos(p1) * std::sin(l1) + b * std::cos(p2) * std::sin(l2);
    const double z = a * std::sin(p1) + b * std::sin(p2);
    lat = std::atan2(z, std::sqrt(x * x + y * y)) / kRad;
    lon = std::atan2(y, x) / kRad;
}

// Night minutes of a flight of s clock minutes (each minute judged at its
// middle), scaled to the flight time, and whether the landing is at night.
double RefNightMinutes(double lat1, double lon1, const COleDateTime& t1, double lat2, double lon2, int s, int F,
                       bool& landingAtNight)
{
    int night = 0;
    for (int k = 0; k < s; ++k)
    {
        double lat, lon;
        RefPoint(lat1, lon1, lat2, lon2, (k + 0.5) / s, lat, lon);
        if (!RefDay(lat, lon, t1 + COleDateTimeSpan(0, 0, k, 30)))
            ++night;
    }
    landingAtNight = !RefDay(lat2, lon2, t1 + COleDateTimeSpan(0, 0, s, 0));
    return static_cast<double>(F) * night / s;
}

// Whether the reference state at a place stays the same for five minutes
// either side (a transition within a few minutes may go either way).
bool RefSteady(double latitude, double longitude, const COleDateTime& t)
{
    const COleDateTimeSpan five(0, 0, 5, 0);
    const bool day = RefDay(latitude, longitude, t);
    return RefDay(latitude, longitude, t - five) == day && RefDay(latitude, longitude, t + five) == day;
}

} // namespace

// Day or night at places all round the globe, in all seasons and at every
// hour, agrees with the sun, except within a few minutes of a change. Among
// them the local mornings east of 100 degrees east (Sydney, Tokyo, Auckland:
// before 24:00 UT, on the next local date) and the local evenings west of
// Greenwich after 0:00 UT.
TEST(Sun, DayOrNightAgreesWithTheSunEverywhere)
{
    const struct
    {
        const char* place;
        double latitude, longitude;
    } places[] = {
        {"Sydney", -33.95, 151.18},    {"Tokyo", 35.55, 139.78},        {"Singapore", 1.36, 103.99},
        {"Auckland", -37.01, 174.79},  {"Fiji", -17.76, 177.44},        {"Honolulu", 21.32, -157.92},
        {"Anchorage", 61.17, -149.99}, {"Los Angeles", 33.94, -118.41}, {"Frankfurt", 50.03, 8.57},
        {"Reykjavik", 64.13, -21.94},  {"Ushuaia", -54.84, -68.30},     {"Cape Town", -33.97, 18.60},
        {"Tromso", 69.68, 18.92},      {"Date line", 10.0, 180.0},      {"Date line west", -10.0, -180.0},
    };
    int compared = 0;
    for (const auto& p : places)
    {
        for (int month : {1, 3, 6, 9, 12})
        {
            for (int minute = 0; minute < 1440; minute += 17)
            {
                const COleDateTime t = At(2024, month, 10, 0, 0) + COleDateTimeSpan(0, 0, minute, 0);
                if (!RefSteady(p.latitude, p.longitude, t))
                    continue;
                ++compared;
                const bool day = IsDaylight(p.latitude, p.longitude, t);
                EXPECT_EQ(day, RefDay(p.latitude, p.longitude, t)) << p.place << " " << t.FormatIso();
                // A longitude a full turn away is the same place.
                EXPECT_EQ(IsDaylight(p.latitude, p.longitude - 360.0, t), day) << p.place << " " << t.FormatIso();
            }
        }
    }
    EXPECT_GT(compared, 15 * 5 * 80);
}

// Night minutes and the landing's state of flights east and west, across the
// 180-degree meridian, along one meridian, over the pole and at one airfield,
// in both hemispheres and all seasons, against the sun sampled along the
// great circle: within the larger of 3 minutes and 3 % of the flight time.
TEST(Sun, NightTimeAgreesWithTheSunAlongTheGreatCircle)
{
    const struct
    {
        const char* flight;
        double lat1, lon1;
        COleDateTime takeoff;
        double lat2, lon2;
        int minutes;
    } flights[] = {
        // Across the 180-degree meridian (the long way round gave far more night).
        {"Los Angeles - Sydney", 33.94, -118.41, At(2024, 3, 15, 6, 30), -33.95, 151.18, 900},
        {"Anchorage - Tokyo", 61.17, -149.99, At(2024, 1, 20, 2, 0), 35.55, 139.78, 480},
        {"Tokyo - Honolulu", 35.55, 139.78, At(2024, 7, 1, 11, 0), 21.32, -157.92, 420},
        {"Auckland - Santiago", -37.01, 174.79, At(2024, 9, 5, 7, 0), -33.39, -70.79, 660},
        {"Fiji - Honolulu", -17.76, 177.44, At(2024, 12, 1, 10, 0), 21.32, -157.92, 400},
        // Along one meridian (gave all of the night or none of it).
        {"Frankfurt due south at dusk", 50.03, 8.57, At(2024, 12, 21, 15, 30), 39.0, 8.57, 120},
        {"Frankfurt due north at dawn", 45.0, 8.57, At(2024, 3, 1, 5, 0), 55.0, 8.57, 90},
        {"Cape Town due north by night", -33.97, 18.6, At(2024, 6, 21, 16, 0), 0.0, 18.6, 300},
        // East and west, both hemispheres, all seasons.
        {"Frankfurt - New York, evening", 50.03, 8.57, At(2024, 11, 10, 15, 0), 40.64, -73.78, 510},
        {"New York - London overnight", 40.64, -73.78, At(2024, 2, 1, 1, 0), 51.47, -0.45, 400},
        {"Singapore - Frankfurt", 1.36, 103.99, At(2024, 10, 1, 15, 0), 50.03, 8.57, 780},
        {"Sydney - Perth", -33.95, 151.18, At(2024, 6, 1, 6, 0), -31.94, 115.97, 300},
        {"Johannesburg - Perth", -26.14, 28.24, At(2024, 4, 1, 16, 0), -31.94, 115.97, 640},
        {"Dubai - Los Angeles over the pole, winter", 25.25, 55.36, At(2024, 1, 10, 4, 0), 33.94, -118.41, 960},
        {"Dubai - Los Angeles over the pole, spring", 25.25, 55.36, At(2024, 5, 1, 4, 0), 33.94, -118.41, 960},
        {"Oslo - Longyearbyen, polar night", 60.19, 11.1, At(2024, 12, 15, 10, 0), 78.25, 15.47, 180},
        {"Oslo - Longyearbyen, midnight sun", 60.19, 11.1, At(2024, 6, 15, 22, 0), 78.25, 15.47, 180},
        // Local flights: the Anchorage evening after 0:00 UT counted all as night.
        {"Anchorage circuits, evening", 61.17, -149.99, At(2024, 3, 16, 3, 30), 61.17, -149.99, 70},
        {"Sydney circuits, early morning", -33.95, 151.18, At(2024, 7, 10, 20, 0), -33.95, 151.18, 60},
        {"Frankfurt circuits, dusk", 50.03, 8.57, At(2024, 9, 20, 17, 30), 50.03, 8.57, 90},
        {"Tromso circuits, polar night", 69.68, 18.92, At(2024, 12, 21, 11, 0), 69.68, 18.92, 45},
    };
    for (const auto& f : flights)
    {
        const COleDateTime landing = f.takeoff + COleDateTimeSpan(0, 0, f.minutes, 0);
        bool refLanding = false, landingAtNight = false;
        const double expected =
            RefNightMinutes(f.lat1, f.lon1, f.takeoff, f.lat2, f.lon2, f.minutes, f.minutes, refLanding);
        const int night = GetNightTime(f.lat1, f.lon1, f.takeoff, f.lat2, f.lon2, landing, f.minutes, landingAtNight);
        EXPECT_NEAR(night, expected, std::max(3.0, 0.03 * f.minutes)) << f.flight;
        if (RefSteady(f.lat2, f.lon2, landing))
        {
            EXPECT_EQ(landingAtNight, refLanding) << f.flight;
        }
        // Scaled by the flight time when it is shorter than the clock time.
        const int scaled =
            GetNightTime(f.lat1, f.lon1, f.takeoff, f.lat2, f.lon2, landing, f.minutes / 2, landingAtNight);
        EXPECT_NEAR(scaled, expected / 2, std::max(3.0, 0.03 * f.minutes)) << f.flight;
    }
}
