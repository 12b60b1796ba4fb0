// The rules a stored entry meets, whoever makes it: the editors check what
// is typed, the exchange import each value a file brings, with these same
// texts. Each check answers an empty failure when the values
// hold, else the value it is about and the reason in the program's
// language.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

// The value a failed rule is about (the editors focus its control).
enum class QvRuleField
{
    None,
    Date,
    FlightAs,
    TakeOffType,
    Airtow,
    FlightTime,
    Counter,
    Landings,
    NightLandings,
    Ifr,
    IfrAct,
    IfrSim,
    Night,
    Pax,
    Approaches,
    CostInputType,
    CostValue,
    Crew,
    CostType,
    Category,
    Class,
    Engine,
    Weight,
    Operation,
    Latitude,
    Longitude,
    DaysBefore,
};

struct QvRuleFailure
{
    QvRuleField field = QvRuleField::None;
    CString text;
    explicit operator bool() const { return !text.empty(); }
};

// What a one-byte column of the logbook holds; the other counts and the
// times are 32-bit columns.
constexpr int QvMaxByte = 255;
// Counts the logbook's columns hold (one byte each) and the editors' fields
// take.
constexpr int QvMaxLandings = 255;
constexpr int QvMaxPax = 999; // the passengers of a commercial flight
constexpr int QvMaxListedPax = 255; // persons listed as passengers of a flight
constexpr int QvMaxAircraftLogPax = 255;
constexpr int QvMaxApproaches = 99;
// The aircraft log takes the landings its rows fed from flights carry.
constexpr int QvMaxAircraftLogLandings = QvMaxLandings;
constexpr int QvMinCrew = 1, QvMaxCrew = 4;
constexpr int QvMaxDaysBefore = 255;
// The longest flight time of one entry: 23:59, of a summary entry 999:59.
constexpr int QvMaxFlightMinutes = 23 * 60 + 59;
constexpr int QvMaxSummaryMinutes = 999 * 60 + 59;

// A flight-log entry, in minutes and counts.
struct QvLogRuleValues
{
    COleDateTime date;
    bool summary = false;
    int logType = 0; // 0 EASA: IFR and night time are bound by a block time
    int flightAs = 0, takeOffType = 0, airtow = 0;
    // Take-off and landing given (the flight time may not exceed the
    // minutes between them), the same for the block times.
    bool times = false;
    int flightDuration = 0;
    bool block = false;
    int blockDuration = 0;
    int flightTime = 0;
    // Counter readings given, in hundredths of an hour (or minutes).
    bool counter = false;
    long long counterFrom = 0, counterTo = 0;
    int landings = 0;
    bool ifr = false;
    int ifrTime = 0, ifrAct = 0, ifrSim = 0;
    bool night = false;
    int nightTime = 0, nightLandings = 0;
    int pax = 0, listedPax = 0;
    int approaches[6] = {0, 0, 0, 0, 0, 0};
    int costInputType = 0;
    int perHour = 0, perFlight = 0, discountFrom = 0, discountPrice = 0;
};

// The flight-log rules of the editor's pages Times and Flight: each value
// within its bound and against the values it depends on.
QvRuleFailure QvCheckLogTimes(const QvLogRuleValues& v);
QvRuleFailure QvCheckLogFlight(const QvLogRuleValues& v);
// Each value of a flight-log entry alone, as the import takes it: a valid
// date, lists, counts and times within what their columns hold (not the
// editors' tighter limits), no negative value, and a flight cost that the
// cost row can hold. Across values only no more night landings than
// landings, whose difference is the day landings a print shows.
QvRuleFailure QvCheckLogValues(const QvLogRuleValues& v);

// An aircraft-log entry's times (flight time within take-off to landing
// when given) and landings.
QvRuleFailure QvCheckAircraftLogTimes(bool times, int flightDuration, int flightTime, int landings);
// Each value of an aircraft-log entry alone, within what its column holds
// (a remark line checks its date only).
QvRuleFailure QvCheckAircraftLogValues(const COleDateTime& date, bool remark, int flightTime, int landings, int crew,
                                       int pax);
// A cost entry of one of the four kinds the cost editor makes (the fifth,
// a flight's cost row, comes with its flight).
QvRuleFailure QvCheckCost(const COleDateTime& date, int costType);
// The lists of a type.
QvRuleFailure QvCheckType(int category, int classCode, int engine, int weight, int crew, int operation);
// The cost values of an aircraft.
QvRuleFailure QvCheckAircraftCosts(int costInputType, int perHour, int perFlight, int discountFrom, int discountPrice);
// A position on the globe: latitude -90..90, longitude -180..180.
QvRuleFailure QvCheckPosition(double latitude, double longitude);
// An event's reminder days.
QvRuleFailure QvCheckEvent(const COleDateTime& date, int daysBefore);

// A message led by the name of the field it is about ("Cost per hour: The
// value is invalid. ..."), both given by their text numbers; the name is
// the label's text as QvFieldName reduces it.
CString QvNamedText(int nameId, int textId);

// The text of a range failure ("Please enter a value between %d and %d."),
// led by the field's name when one is given.
CString QvRangeText(int minimum, int maximum, const CString& name = CString());
