// Sun positions after the well-known low-precision formulas (day 1 is
// 2000-01-01), day and night after the 30-minute rule, and the night share of
// a flight along its great circle.
#include "core/aviation/KxSun.h"

#include <algorithm>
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

int Sign(double x)
{
    if (IsZero(x))
        return 0;
    return x > 0 ? 1 : -1;
}

double AbsValue(double x) { return x >= 0 ? x : -x; }

bool IsZero(double x) { return x > -DBL_EPSILON && x < DBL_EPSILON; }

namespace {

// Rounding can carry a cosine a hair past 1; the arc cosine must not see it.
double Clamp1(double x)
{
    if (std::isnan(x))
        return 1.0;
    return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x);
}

double SafeAcosDeg(double x) { return AcosDeg(Clamp1(x)); }

// ---------------------------------------------------------------- sun

double DayNumber(int year, int month, int day)
{
    return 367.0 * year - (7 * (year + (month + 9) / 12)) / 4 + (275 * month) / 9 + day - 730530.0;
}

double NormalizeAngle(double x) { return x - std::floor(x * 0.002777777777777778) * 360.0; }

double NormalizeAngle180(double x) { return x - std::floor(x * 0.002777777777777778 + 0.5) * 360.0; }

double SiderealTimeAtZero(double d) { return NormalizeAngle(818.9874 + 0.985647352 * d); }

void SunPosition(double d, double& distance, double& longitude)
{
    const double M = NormalizeAngle(356.047 + 0.9856002585 * d);
    const double w = 282.9404 + 4.70935e-5 * d;
    const double e = 0.016709 - 1.151e-9 * d;
    const double E = M + e * KxRadToDeg * SinDeg(M) * (1.0 + e * CosDeg(M));
    const double x = CosDeg(E) - e;
    const double y = std::sqrt(1.0 - e * e) * SinDeg(E);
    distance = std::sqrt(x * x + y * y);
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
    const double z = y * SinDeg(obliquity);
    y = y * CosDeg(obliquity);
    rightAscension = Atan2Deg(y, x);
    declination = Atan2Deg(z, std::sqrt(x * x + y * y));
}

int SunTimes(double latitude, double longitude, int year, int month, int day, double altitude, bool upperLimb,
             double& rise, double& set, int& riseShift, int& setShift)
{
    const double d = DayNumber(year, month, day) + 0.5 - longitude / 360.0;
    const double sidereal = NormalizeAngle(SiderealTimeAtZero(d) + 180.0 + longitude);
    double distance, rightAscension, declination;
    SunEquatorial(d, distance, rightAscension, declination);
    const double transit = 12.0 - NormalizeAngle180(sidereal - rightAscension) / 15.0;
    if (upperLimb)
        altitude -= 0.2666 / distance;

    const double c =
        (SinDeg(altitude) - SinDeg(latitude) * SinDeg(declination)) / (CosDeg(latitude) * CosDeg(declination));
    int result;
    double halfDay;
    if (c >= 1.0)
    {
        result = SUN_ALWAYS_BELOW;
        halfDay = 0.0;
    }
    else if (c <= -1.0)
    {
        result = SUN_ALWAYS_ABOVE;
        halfDay = 12.0;
    }
    else if (std::isnan(c))
    {
        // Only at an exact pole; the sun's declination decides day or night.
        result = (latitude > 0) == (declination > 0) ? SUN_ALWAYS_ABOVE : SUN_ALWAYS_BELOW;
        halfDay = result == SUN_ALWAYS_ABOVE ? 12.0 : 0.0;
    }
    else
    {
        result = SUN_RISES_AND_SETS;
        halfDay = AcosDeg(c) / 15.0;
    }

    riseShift = setShift = 0;
    rise = transit - halfDay;
    if (rise < 0)
    {
        rise += 24.0;
        riseShift = -1;
    }
    set = transit + halfDay;
    if (set > 24.0)
    {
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
    return day + COleDateTimeSpan(shift, hour, minute, 0);
}

int SunEvents(double latitude, double longitude, const COleDateTime& date, double altitude, bool upperLimb,
              COleDateTime& first, COleDateTime& second)
{
    double rise, set;
    int riseShift, setShift;
    const int result = SunTimes(latitude, longitude, date.GetYear(), date.GetMonth(), date.GetDay(), altitude,
                                upperLimb, rise, set, riseShift, setShift);
    first = MakeSunTime(date, riseShift, rise);
    second = MakeSunTime(date, setShift, set);
    return result;
}

const COleDateTimeSpan kHalfHour(0, 0, 30, 0);

// Central angle (degrees) below which two positions are one place.
constexpr double kSamePlaceAngle = 1e-4;

// Clock minutes between two looks at the sun along a flight; a change of day
// and night between two looks is then found to the minute by halving.
constexpr int kLookMinutes = 5;

COleDateTime AddMinutes(const COleDateTime& t, int minutes) { return t + COleDateTimeSpan(0, 0, minutes, 0); }

// The local solar date at the place: the date of UT shifted by the
// longitude (15 degrees an hour).
COleDateTime LocalSolarDate(double longitude, const COleDateTime& time)
{
    const COleDateTime local(static_cast<double>(time) + longitude / 360.0);
    return COleDateTime(local.GetYear(), local.GetMonth(), local.GetDay(), 0, 0, 0);
}

// The day of one local date: from 30 minutes before sunrise until 30 minutes
// after sunset. A date on which the sun's centre stays above -6 degrees, or
// the sun never sets, is day throughout (its span then reaches from one
// midnight to the next); false when the date has no day.
bool DaySpan(double latitude, double longitude, const COleDateTime& date, COleDateTime& begin, COleDateTime& end)
{
    COleDateTime first, second;
    const int civil = GetCivilTwilight(latitude, longitude, date, first, second);
    if (civil == SUN_ALWAYS_BELOW)
        return false;
    if (civil == SUN_RISES_AND_SETS)
    {
        const int sun = GetSunriseSunset(latitude, longitude, date, first, second);
        if (sun == SUN_ALWAYS_BELOW)
            return false;
    }
    // For a day throughout, the half hour closes the gap that truncation to
    // the minute can leave between one date's span and the next.
    begin = first - kHalfHour;
    end = second + kHalfHour;
    return true;
}

// Unit vector of a position.
struct Vector3
{
    double x, y, z;
};

Vector3 ToVector(double latitude, double longitude)
{
    return {CosDeg(latitude) * CosDeg(longitude), CosDeg(latitude) * SinDeg(longitude), SinDeg(latitude)};
}

// The great circle from one position to another, followed by the share of
// the way flown. Shorter way round, so a route across the 180-degree
// meridian and one along a meridian are flown as the aircraft flies them.
class GreatCircleRoute
{
public:
    GreatCircleRoute(double latitude1, double longitude1, double latitude2, double longitude2)
    {
        m_start = ToVector(latitude1, longitude1);
        const Vector3 end = ToVector(latitude2, longitude2);
        const double dot = m_start.x * end.x + m_start.y * end.y + m_start.z * end.z;
        Vector3 w = {end.x - dot * m_start.x, end.y - dot * m_start.y, end.z - dot * m_start.z};
        double length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        m_angle = std::atan2(length, dot);
        if (!(length > 1e-12))
        {
            // One place, or two opposite ones: every way is as short; go north.
            w = {-SinDeg(latitude1) * CosDeg(longitude1), -SinDeg(latitude1) * SinDeg(longitude1), CosDeg(latitude1)};
            length = 1.0;
        }
        m_toward = {w.x / length, w.y / length, w.z / length};
    }

    void At(double share, double& latitude, double& longitude) const
    {
        const double c = std::cos(share * m_angle), s = std::sin(share * m_angle);
        const Vector3 p = {c * m_start.x + s * m_toward.x, c * m_start.y + s * m_toward.y,
                           c * m_start.z + s * m_toward.z};
        latitude = Atan2Deg(p.z, std::sqrt(p.x * p.x + p.y * p.y));
        longitude = Atan2Deg(p.y, p.x);
    }

private:
    Vector3 m_start{}, m_toward{};
    double m_angle = 0.0; // radians
};

double Arc(double lat1, double lon1, double lat2, double lon2)
{
    return SafeAcosDeg(SinDeg(lat1) * SinDeg(lat2) + CosDeg(lat1) * CosDeg(lat2) * CosDeg(lon2 - lon1));
}

int TruncatedShare(int flightMinutes, double part, double whole)
{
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
    return SunEvents(latitude, longitude, date, -35.0 / 60.0, true, sunrise, sunset);
}

int GetCivilTwilight(double latitude, double longitude, const COleDateTime& date, COleDateTime& begin,
                     COleDateTime& end)
{
    return SunEvents(latitude, longitude, date, -6.0, false, begin, end);
}

bool IsDaylight(double latitude, double longitude, const COleDateTime& time)
{
    // The day of the local date at that place, or a neighbouring date's day
    // reaching into it (a late sunset, an early sunrise, the turn of a polar
    // day), brackets the moment.
    longitude = NormalizeAngle180(longitude);
    const COleDateTime date = LocalSolarDate(longitude, time);
    for (int shift : {0, -1, 1})
    {
        COleDateTime begin, end;
        if (DaySpan(latitude, longitude, date + COleDateTimeSpan(shift, 0, 0, 0), begin, end) && time >= begin &&
            time <= end)
            return true;
    }
    return false;
}

void GreatCircle(double latitude1, double longitude1, double latitude2, double longitude2, double& centralAngle,
                 double& course, double& vertexLatitude, double& vertexLongitude)
{
    centralAngle = Arc(latitude1, longitude1, latitude2, longitude2);
    course = AtanDeg(CosDeg(latitude1) * CosDeg(latitude2) * SinDeg(longitude2 - longitude1) /
                     (SinDeg(latitude2) - SinDeg(latitude1) * CosDeg(centralAngle)));
    if (std::isnan(course))
        course = 0.0; // no direction (one point, or two opposite ones)
    if (IsZero(course) || AbsValue(course) == 180.0)
    {
        vertexLatitude = 90.0;
        vertexLongitude = 0.0;
        return;
    }
    vertexLatitude = SafeAcosDeg(SinDeg(AbsValue(course)) * CosDeg(latitude1));
    const double tanVertex = TanDeg(vertexLatitude);
    // On the equator the circle has no vertex longitude: any will do.
    const double ratio = IsZero(tanVertex) ? 1.0 : TanDeg(latitude1) / tanVertex;
    vertexLongitude = Sign(course) * AbsValue(SafeAcosDeg(ratio)) + longitude1;
}

int ClockMinutesBetween(const COleDateTime& from, const COleDateTime& to)
{
    int minutes = (to.GetHour() - from.GetHour()) * 60 + to.GetMinute() - from.GetMinute();
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

int GetNightTime(double latitude1, double longitude1, const COleDateTime& takeoff, double latitude2, double longitude2,
                 const COleDateTime& landing, int flightMinutes, bool& landingAtNight)
{
    const int s = ClockMinutesBetween(takeoff, landing);
    const int F = flightMinutes;
    if (F <= 0 || s == 0)
    {
        // No flight time, or no clock time between take-off and landing
        // (times that disagree with the flight time, or exactly a whole
        // day): the flight counts as at night when its landing is.
        landingAtNight = !IsDaylight(latitude2, longitude2, landing);
        return F > 0 && landingAtNight ? F : 0;
    }

    // The aircraft flies the great circle at constant speed during the clock
    // minutes, so a share of the time is the same share of the distance. Two
    // places closer than about 11 m count as one (the arc cosine cannot tell
    // such small angles from noise).
    const bool samePlace = (latitude1 == latitude2 && longitude1 == longitude2) ||
                           !(Arc(latitude1, longitude1, latitude2, longitude2) >= kSamePlaceAngle);
    const GreatCircleRoute route(latitude1, longitude1, latitude2, longitude2);
    auto dayAt = [&](int minute) {
        double latitude = latitude1, longitude = longitude1;
        if (!samePlace)
            route.At(static_cast<double>(minute) / s, latitude, longitude);
        return IsDaylight(latitude, longitude, AddMinutes(takeoff, minute));
    };

    // Night lies between the last minute of a day and the first minute of
    // the next: the half hours of the rule end and begin on whole minutes.
    bool day = dayAt(0);
    int nightBegins = 0, night = 0;
    for (int from = 0; from < s;)
    {
        const int to = std::min(from + kLookMinutes, s);
        const bool dayTo = dayAt(to);
        if (dayTo != day)
        {
            int a = from, b = to;
            while (b - a > 1)
            {
                const int middle = (a + b) / 2;
                (dayAt(middle) == day ? a : b) = middle;
            }
            if (day)
                nightBegins = a;
            else
                night += b - nightBegins;
            day = dayTo;
        }
        from = to;
    }
    if (!day)
        night += s - nightBegins;
    landingAtNight = !day;
    return TruncatedShare(F, night, s);
}
