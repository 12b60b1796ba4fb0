// Sun positions after the well-known low-precision formulas (day 1 is
// 2000-01-01), day and night after the 30-minute rule, and the night share of
// a flight along its great circle.
#include "core/KxSun.h"

#include <cfloat>
#include <cmath>

// ---------------------------------------------------------------- degrees

double SinDeg(double x) { return std::sin(x * KxDegToRad); }
double CosDeg(double x) { return std::cos(x * KxDegToRad); }
double TanDeg(double x) { return std::tan(x * KxDegToRad); }
double AsinDeg(double x) { return std::asin(x) * KxRadToDeg; }
double AcosDeg(double x) { return std::acos(x) * KxRadToDeg; }
double AtanDeg(double x) { return std::atan(x) * KxRadToDeg; }
double Atan2Deg(double y, double x) { return std::atan2(y, x) * KxRadToDeg; }

// Values inside the IsZero band count as 0, so rounding noise around zero gets no direction.
int Sign(double x)
{
    if (IsZero(x))
        return 0;
    return x > 0 ? 1 : -1;
}

double AbsValue(double x)
{
    return x >= 0 ? x : -x;
}

// The band is open and only about 2.2e-16 wide on either side. It catches results that should be
// exactly zero, not merely small ones. NaN gives false.
bool IsZero(double x)
{
    return x > -DBL_EPSILON && x < DBL_EPSILON;
}

namespace {

// Rounding can carry a cosine a hair past 1; the arc cosine must not see it.
double Clamp1(double x)
{
    // NaN turns into 1, so SafeAcosDeg answers 0 degrees instead of passing NaN on.
    if (std::isnan(x))
        return 1.0;
    return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x);
}

double SafeAcosDeg(double x)
{
    return AcosDeg(Clamp1(x));
}

// ---------------------------------------------------------------- sun

double DayNumber(int year, int month, int day)
{
    // The divisions inside the brackets must stay integer divisions, as their truncation carries
    // the month lengths and leap years. For 2000-01-01: 734000 - 3500 + 30 + 1 - 730530 = 1.
    return 367.0 * year - (7 * (year + (month + 9) / 12)) / 4 + (275 * month) / 9 + day - 730530.0;
}

double NormalizeAngle(double x)
{
    // Brings any angle into 0 up to 360, negative ones too: for -30 the floor is -1, which gives
    // 330.
    return x - std::floor(x * 0.002777777777777778) * 360.0;
}

double NormalizeAngle180(double x)
{
    // The added half turn moves the range to -180 up to 180: 270 becomes -90.
    return x - std::floor(x * 0.002777777777777778 + 0.5) * 360.0;
}

double SiderealTimeAtZero(double d)
{
    // The constants are the sums of those for M and w in SunPosition plus 180 degrees (180 +
    // 356.047 + 282.9404 = 818.9874). Change them only together.
    return NormalizeAngle(818.9874 + 0.985647352 * d);
}

void SunPosition(double d, double& distance, double& longitude)
{
    const double M = NormalizeAngle(356.047 + 0.9856002585 * d);
    const double w = 282.9404 + 4.70935e-5 * d;
    const double e = 0.016709 - 1.151e-9 * d;
    // One correction step in place of solving Kepler's equation by iteration; the orbit is so
    // nearly round (e is about 0.0167) that this is enough. KxRadToDeg is needed because M is in
    // degrees.
    const double E = M + e * KxRadToDeg * SinDeg(M) * (1.0 + e * CosDeg(M));
    const double x = CosDeg(E) - e;
    const double y = std::sqrt(1.0 - e * e) * SinDeg(E);
    distance = std::sqrt(x * x + y * y);
    // The arc tangent lies within 180 degrees of zero and w is near 283, so the sum runs from
    // about 103 to 463. Taking off one turn is enough, and nothing negative needs lifting.
    longitude = Atan2Deg(y, x) + w;
    if (longitude >= 360.0)
        longitude -= 360.0;
}

void SunEquatorial(double d, double& distance, double& rightAscension, double& declination)
{
    double longitude;
    SunPosition(d, distance, longitude);
    double x = distance * CosDeg(longitude);
    double y = distance * SinDeg(longitude);
    const double obliquity = 23.4393 - 3.563e-7 * d;
    // Turns the ecliptic position about the x axis into the equator's plane. z needs the old y, so
    // it must be computed before y is overwritten.
    const double z = y * SinDeg(obliquity);
    y = y * CosDeg(obliquity);
    rightAscension = Atan2Deg(y, x);
    declination = Atan2Deg(z, std::sqrt(x * x + y * y));
}

int SunTimes(double latitude, double longitude, int year, int month, int day, double altitude, bool upperLimb,
             double& rise, double& set, int& riseShift, int& setShift)
{
    // The sun is taken at local noon, with east longitudes positive: at 90 degrees east noon falls
    // at 06:00 UT, so a quarter day is added instead of a half.
    const double d = DayNumber(year, month, day) + 0.5 - longitude / 360.0;
    const double sidereal = NormalizeAngle(SiderealTimeAtZero(d) + 180.0 + longitude);
    double distance, rightAscension, declination;
    SunEquatorial(d, distance, rightAscension, declination);
    // Hours UT at which the sun stands highest. The difference is reduced to half a turn either
    // way, which keeps the transit between 0 and 24 hours.
    const double transit = 12.0 - NormalizeAngle180(sidereal - rightAscension) / 15.0;
    // The formula works with the sun's centre. Lowering the wanted altitude by the sun's apparent
    // radius, which shrinks with distance, makes the upper edge the one that touches it.
    if (upperLimb)
        altitude -= 0.2666 / distance;

    // Cosine of the hour angle at which the sun reaches the altitude. Beyond 1 it never climbs
    // that high, beyond -1 it never sinks that low.
    const double c = (SinDeg(altitude) - SinDeg(latitude) * SinDeg(declination)) /
                     (CosDeg(latitude) * CosDeg(declination));
    int result;
    double halfDay;
    if (c >= 1.0) {
        result = SUN_ALWAYS_BELOW;
        halfDay = 0.0;
    } else if (c <= -1.0) {
        result = SUN_ALWAYS_ABOVE;
        halfDay = 12.0;
    } else if (std::isnan(c)) {
        // Only at an exact pole; the sun's declination decides day or night.
        result = (latitude > 0) == (declination > 0) ? SUN_ALWAYS_ABOVE : SUN_ALWAYS_BELOW;
        halfDay = result == SUN_ALWAYS_ABOVE ? 12.0 : 0.0;
    } else {
        result = SUN_RISES_AND_SETS;
        // The sky turns 15 degrees an hour, so an hour angle of 90 degrees means 6 hours on each
        // side of the transit.
        halfDay = AcosDeg(c) / 15.0;
    }

    riseShift = setShift = 0;
    // Times outside the UT day are wrapped and the shift keeps the day: transit 5 with a half day
    // of 7 gives -2, stored as 22 with riseShift -1. One wrap suffices, since the half day is at
    // most 12 hours.
    rise = transit - halfDay;
    if (rise < 0) {
        rise += 24.0;
        riseShift = -1;
    }
    set = transit + halfDay;
    if (set > 24.0) {
        set -= 24.0;
        setShift = 1;
    }
    return result;
}

// The date (its year, month and day) shifted by whole days, at the truncated
// hour and minute of the hours value.
COleDateTime MakeSunTime(const COleDateTime& date, int shift, double hours)
{
    const int hour = static_cast<int>(hours);
    const int minute = static_cast<int>((hours - hour) * 60.0);
    COleDateTime day(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    // Adding a span to midnight lets an hours value of exactly 24, which SunTimes leaves
    // unshifted, become 00:00 of the next day.
    return day + COleDateTimeSpan(shift, hour, minute, 0);
}

int SunEvents(double latitude, double longitude, const COleDateTime& date, double altitude, bool upperLimb,
              COleDateTime& first, COleDateTime& second)
{
    double rise, set;
    int riseShift, setShift;
    const int result = SunTimes(latitude, longitude, date.GetYear(), date.GetMonth(), date.GetDay(), altitude,
                                upperLimb, rise, set, riseShift, setShift);
    // Both times are filled in even when the sun does not cross the altitude; they mean sunrise
    // and sunset only if the result is SUN_RISES_AND_SETS.
    first = MakeSunTime(date, riseShift, rise);
    second = MakeSunTime(date, setShift, set);
    return result;
}

const COleDateTimeSpan kHalfHour(0, 0, 30, 0);

// Central angle (degrees) below which two positions are one place.
constexpr double kSamePlaceAngle = 1e-4;

COleDateTime AddMinutes(const COleDateTime& t, int minutes)
{
    return t + COleDateTimeSpan(0, 0, minutes, 0);
}

// ---------------------------------------------------------------- great circle

struct GreatCirclePath
{
    double lat1, lon1;
    // All in degrees. The course comes from a plain arc tangent and so lies within 90 degrees of
    // zero; it tells on which side of the start the northern vertex lies, not the full compass
    // direction.
    double centralAngle, course, vertexLat, vertexLon;

    // Latitude where the circle crosses a longitude; 90 degrees away from the vertex the cosine is
    // 0 and the circle crosses the equator. Not usable along a meridian, where one longitude has
    // many latitudes.
    double LatitudeAt(double longitude) const
    {
        if (IsZero(vertexLat))
            return 0.0;
        return AtanDeg(TanDeg(vertexLat) * CosDeg(longitude - vertexLon));
    }
};

double Arc(double lat1, double lon1, double lat2, double lon2)
{
    // Spherical law of cosines. The clamped arc cosine keeps equal or opposite points from giving
    // NaN.
    return SafeAcosDeg(SinDeg(lat1) * SinDeg(lat2) + CosDeg(lat1) * CosDeg(lat2) * CosDeg(lon2 - lon1));
}

// Scales the flight time by part / whole, kept between 0 and 1 and cut to whole minutes: 95
// minutes with 30 of 60 gives 47.
int TruncatedShare(int flightMinutes, double part, double whole)
{
    // Written as a negated comparison so that a NaN whole ends here too, along with zero and
    // negative ones.
    if (!(whole > 0) || !std::isfinite(part))
        return 0;
    double share = part / whole;
    if (!(share > 0))
        return 0;
    if (share > 1)
        share = 1;
    return static_cast<int>(flightMinutes * share);
}

} // namespace

int GetSunriseSunset(double latitude, double longitude, const COleDateTime& date, COleDateTime& sunrise,
                     COleDateTime& sunset)
{
    // The upper edge at 35 arc minutes below the horizon puts the sun's centre near -0.85 degrees
    // once SunTimes has taken off its radius.
    return SunEvents(latitude, longitude, date, -35.0 / 60.0, true, sunrise, sunset);
}

int GetCivilTwilight(double latitude, double longitude, const COleDateTime& date, COleDateTime& begin,
                     COleDateTime& end)
{
    return SunEvents(latitude, longitude, date, -6.0, false, begin, end);
}

bool IsDaylight(double latitude, double longitude, const COleDateTime& time)
{
    COleDateTime rise, set;
    // Twilight is asked first: where the sun stays above -6 degrees all day it counts as day even
    // if it sets. Where twilight comes but the sun never rises, the second question makes it
    // night.
    int result = GetCivilTwilight(latitude, longitude, time, rise, set);
    if (result != SUN_RISES_AND_SETS)
        return result == SUN_ALWAYS_ABOVE;
    result = GetSunriseSunset(latitude, longitude, time, rise, set);
    if (result != SUN_RISES_AND_SETS)
        return result == SUN_ALWAYS_ABOVE;
    // With sunrise at 05:00 and sunset at 19:00, 04:30 through 19:30 is day, both limits included.
    if (time >= rise - kHalfHour && time <= set + kHalfHour)
        return true;

    // The day before may still be light (a sunset after 24:00 UT).
    const COleDateTime dayBefore = time - COleDateTimeSpan(1, 0, 0, 0);
    if (GetSunriseSunset(latitude, longitude, dayBefore, rise, set) != SUN_RISES_AND_SETS)
        return false;
    return time >= rise - kHalfHour && time <= set + kHalfHour;
}

void GreatCircle(double latitude1, double longitude1, double latitude2, double longitude2, double& centralAngle,
                 double& course, double& vertexLatitude, double& vertexLongitude)
{
    centralAngle = Arc(latitude1, longitude1, latitude2, longitude2);
    course = AtanDeg(CosDeg(latitude1) * CosDeg(latitude2) * SinDeg(longitude2 - longitude1) /
                     (SinDeg(latitude2) - SinDeg(latitude1) * CosDeg(centralAngle)));
    if (std::isnan(course))
        course = 0.0; // no direction (one point, or two opposite ones)
    if (IsZero(course) || AbsValue(course) == 180.0) {
        vertexLatitude = 90.0;
        vertexLongitude = 0.0;
        return;
    }
    // The circle's northernmost latitude, never negative. A start on the equator with course 45
    // gives a vertex at 45 degrees.
    vertexLatitude = SafeAcosDeg(SinDeg(AbsValue(course)) * CosDeg(latitude1));
    const double tanVertex = TanDeg(vertexLatitude);
    // On the equator the circle has no vertex longitude: any will do.
    const double ratio = IsZero(tanVertex) ? 1.0 : TanDeg(latitude1) / tanVertex;
    // The ratio gives the longitude distance to the vertex and the sign of the course its side. A
    // southeast course of 135 degrees was folded to -45, so its northern vertex lies to the west,
    // behind the start.
    vertexLongitude = Sign(course) * AbsValue(SafeAcosDeg(ratio)) + longitude1;
}

// Looks at hours and minutes only, never at the date: 23:50 to 00:20 gives -1410 + 1440 = 30. A
// whole day gives 0, and swapped arguments give the rest of the day.
int ClockMinutesBetween(const COleDateTime& from, const COleDateTime& to)
{
    int minutes = (to.GetHour() - from.GetHour()) * 60 + to.GetMinute() - from.GetMinute();
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

int GetNightTime(double latitude1, double longitude1, const COleDateTime& takeoff, double latitude2,
                 double longitude2, const COleDateTime& landing, int flightMinutes, bool& landingAtNight)
{
    // The clock minutes s place the flight against the sun, while the result is a share of F, so
    // the two may differ.
    const int s = ClockMinutesBetween(takeoff, landing);
    const int F = flightMinutes;
    // No minutes to share out, but the caller still gets the state at landing.
    if (F <= 0) {
        landingAtNight = !IsDaylight(latitude2, longitude2, landing);
        return 0;
    }

    GreatCirclePath path {};
    path.lat1 = latitude1;
    path.lon1 = longitude1;
    GreatCircle(latitude1, longitude1, latitude2, longitude2, path.centralAngle, path.course, path.vertexLat,
                path.vertexLon);
    const double D = path.centralAngle;
    // Two places closer than about 11 m count as one: the arc cosine cannot
    // resolve such small angles (its answers near 1 are off by some 1e-6
    // degrees), so shares of the distance between them would be noise, or a
    // division by zero when the angle computes as 0.
    const bool samePlace = (latitude1 == latitude2 && longitude1 == longitude2) || !(D >= kSamePlaceAngle);

    if (samePlace) {
        COleDateTime rise, set;
        int result = GetCivilTwilight(latitude1, longitude1, takeoff, rise, set);
        // Overwrites the twilight times on purpose: below, rise and set are those of the sun
        // itself. The twilight result still decides first, in the same order as in IsDaylight.
        const int sunResult = GetSunriseSunset(latitude1, longitude1, takeoff, rise, set);
        if (result == SUN_RISES_AND_SETS)
            result = sunResult;
        if (result == SUN_ALWAYS_ABOVE) {
            landingAtNight = false;
            return 0;
        }
        if (result == SUN_ALWAYS_BELOW) {
            landingAtNight = true;
            return F;
        }
        if (s == 0) {
            // No clock time passes between take-off and landing (times that
            // disagree with the flight time, or exactly a whole day): the
            // flight counts as at night when its landing is.
            landingAtNight = !IsDaylight(latitude2, longitude2, landing);
            return landingAtNight ? F : 0;
        }
        const COleDateTime r = rise - kHalfHour;
        const COleDateTime e = set + kHalfHour;
        int night = 0;
        landingAtNight = false;
        // Night before the morning limit r runs until the landing or until r, whichever comes
        // first.
        if (takeoff < r) {
            if (landing <= r) {
                night += ClockMinutesBetween(takeoff, landing);
                landingAtNight = true;
            } else {
                night += ClockMinutesBetween(takeoff, r);
            }
        }
        // Night after the evening limit e. With sunset at 19:00, take-off at 19:00 and landing at
        // 20:30, night counts from 19:30: 60 of 90 clock minutes, so a flight time of 80 yields
        // 53.
        if (landing > r && landing > e) {
            COleDateTime rise2, set2;
            const int next =
                GetSunriseSunset(latitude1, longitude1, takeoff + COleDateTimeSpan(1, 0, 0, 0), rise2, set2);
            if (next == SUN_ALWAYS_ABOVE) {
                landingAtNight = false;
                return 0;
            }
            if (next == SUN_ALWAYS_BELOW) {
                landingAtNight = true;
                night = s;
            } else {
                const COleDateTime r2 = rise2 - kHalfHour;
                // A take-off after the evening limit starts the night part itself; otherwise the
                // minutes between take-off and e would count as well.
                const COleDateTime& from = takeoff >= e ? takeoff : e;
                if (landing <= r2) {
                    night += ClockMinutesBetween(from, landing);
                    landingAtNight = true;
                } else {
                    // Landing after the next morning limit: only the dark hours count, and
                    // landingAtNight keeps the false set above.
                    night += ClockMinutesBetween(from, r2);
                }
            }
        }
        return TruncatedShare(F, night, s);
    }

    // Two places: the aircraft flies the great circle at constant speed during
    // the clock minutes; night is measured as a share of the distance.
    bool day = IsDaylight(latitude1, longitude1, takeoff);
    // Night so far, in degrees of arc like D, so that the final share is a plain ratio of the two.
    double N = 0.0;
    double nightLat = latitude1, nightLon = longitude1; // where the current night began
    const int n = s / 60 + 1;                           // one segment per started hour

    // The walk below steps in longitude and asks LatitudeAt for the latitude, which cannot tell
    // points of one meridian apart.
    if (IsZero(path.course) || AbsValue(path.course) == 180.0) {
        // Both places on one meridian: all night or none.
        const bool landingDay = IsDaylight(latitude2, longitude2, landing);
        N = (!day && !landingDay) ? D : 0.0;
        landingAtNight = !landingDay;
        return TruncatedShare(F, N, D);
    }

    const double span = longitude2 - longitude1; // the plain difference, not reduced to ±180
    const double step = span / n;
    auto timeAt = [&](double lat, double lon) {
        // Clock time at a point from its share of the distance: 10 of 30 degrees in 90 minutes is
        // 30 minutes after take-off.
        const double minutes = s * Arc(latitude1, longitude1, lat, lon) / D;
        return AddMinutes(takeoff, std::isfinite(minutes) ? static_cast<int>(minutes) : 0);
    };

    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const double lonA = longitude1 + i * step;
        // The last segment ends at the destination's own longitude, so rounding in the steps
        // cannot move the end point.
        const double lonB = last ? longitude2 : longitude1 + (i + 1) * step;
        const double latB = path.LatitudeAt(lonB);
        const bool dayB = IsDaylight(latB, lonB, timeAt(latB, lonB));

        // day holds the state at the segment's start. Only a segment whose ends differ is searched
        // for a change.
        if (dayB != day) {
            // Locate the change by halving the segment.
            double half = (lonB - lonA) / 2.0;
            double lonX = lonA + half;
            double latX = 0.0;
            double tolerance = AbsValue(s * step / span);
            while (tolerance > 0.1) {
                latX = path.LatitudeAt(lonX);
                const bool dayX = IsDaylight(latX, lonX, timeAt(latX, lonX));
                half /= 2.0;
                tolerance = AbsValue(s * half * step / (span * D));
                // While the probe still has the old state, the change lies further on, otherwise
                // further back. half carries the sign of the flight direction, so westbound
                // flights work the same way.
                if (tolerance > 0.01)
                    lonX += dayX == day ? half : -half;
            }
            if (dayB) {
                N += Arc(nightLat, nightLon, latX, lonX); // night ends here
            } else {
                // The start of a night is only remembered here; its arc is added when day returns
                // or at the landing, which for the last segment is now.
                nightLat = latX; // night begins here
                nightLon = lonX;
                if (last)
                    N += Arc(nightLat, nightLon, latB, lonB);
            }
            day = dayB;
        } else if (!day && last) {
            // Dark since take-off without a change: the whole distance is taken as it is, so the
            // share is exactly 1 and all of F counts.
            if (nightLon == longitude1)
                N = D;
            else
                N += Arc(nightLat, nightLon, latB, lonB);
        }
    }
    // The last point checked was the end of the path at landing time, so day now holds the state
    // there.
    landingAtNight = !day;
    return TruncatedShare(F, N, D);
}
