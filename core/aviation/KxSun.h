// Sunrise, sunset and civil twilight for a date and a position, day or night
// at a moment, and the night share of a flight; trigonometry in degrees.
// Angles and coordinates in decimal degrees (north and east positive), times
// in UT, durations in whole minutes.
#pragma once

#include "platform/OleDateTime.h"

// pi as the program has always taken it (ten decimals), and the conversions
// made from it.
constexpr double KxPi = 3.1415926535;
constexpr double KxDegToRad = KxPi / 180.0;
constexpr double KxRadToDeg = 180.0 / KxPi;

double SinDeg(double x);
double CosDeg(double x);
double TanDeg(double x);
double AsinDeg(double x);
double AcosDeg(double x);
double AtanDeg(double x);
double Atan2Deg(double y, double x);
// 0 when IsZero(x), 1 when x is positive, -1 otherwise.
int Sign(double x);
double AbsValue(double x);
// True when x lies strictly between minus and plus the double epsilon.
bool IsZero(double x);

// Results of the sun functions.
enum
{
    SUN_RISES_AND_SETS = 0, // the sun crosses the altitude
    SUN_ALWAYS_ABOVE = 1, // polar day
    SUN_ALWAYS_BELOW = 2, // polar night
};

// Sunrise and sunset (upper limb at -35') of the date (year, month and day
// are used). A time before 0:00 UT lies on the day before, one after 24:00 on
// the day after. With results 1 and 2 the outputs are filled but meaningless.
int GetSunriseSunset(double latitude, double longitude, const COleDateTime& date, COleDateTime& sunrise,
                     COleDateTime& sunset);
// Begin of morning and end of evening civil twilight (sun's centre at -6°).
int GetCivilTwilight(double latitude, double longitude, const COleDateTime& date, COleDateTime& begin,
                     COleDateTime& end);

// Day counts from 30 minutes before sunrise until 30 minutes after sunset,
// by the sunrise and sunset that bracket the moment at that place (those of
// its local date or of a neighbouring one).
bool IsDaylight(double latitude, double longitude, const COleDateTime& time);

// Minutes of the flight flown at night, and whether the landing is at night:
// the share of the great circle (the shorter way round) flown at night at
// constant speed during the clock minutes from take-off to landing, scaled to
// the flight time. Never more than the flight time; a flight time of 0 gives 0.
int GetNightTime(double latitude1, double longitude1, const COleDateTime& takeoff, double latitude2, double longitude2,
                 const COleDateTime& landing, int flightMinutes, bool& landingAtNight);

// Great circle through two points: central angle, course (-90 to 90) and the
// vertex (the circle's northernmost point).
void GreatCircle(double latitude1, double longitude1, double latitude2, double longitude2, double& centralAngle,
                 double& course, double& vertexLatitude, double& vertexLongitude);

// Clock minutes from one time of day to the next (dates and seconds ignored):
// 0 to 1439.
int ClockMinutesBetween(const COleDateTime& from, const COleDateTime& to);
