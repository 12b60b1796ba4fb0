/*
 * Tests the values of log, cost, type, position and event entries against fixed limits, name lists
 * and one another, and returns the first broken rule as a field plus a translated text. The checks
 * keep no state between calls: values come in as arguments and the answer goes out as a
 * QvRuleFailure, built by the small helpers in the unnamed namespace. Because a check stops at its
 * first failure, the order of its tests decides which message the user sees. The flight log has
 * two routes: QvCheckLogTimes and QvCheckLogFlight compare related values closely, while
 * QvCheckLogValues mostly tests each value alone and then the flight cost.
 */
#include "model/EntryRules.h"

#include "core/text/FieldName.h"
#include "core/text/Translator.h"
#include "model/Aircraft.h"
#include "model/Log.h"
#include "model/Type.h"

#include <charconv>

namespace {
// Texts of the editors' checks, shared with the import.
constexpr int kCounterOrder = 5571;
constexpr int kFlightTimeZero = 5572;
constexpr int kFlightTimeOverTimes = 5573;
constexpr int kFlightTimeOverBlock = 5574;
constexpr int kNightLandingsOver = 5575;
constexpr int kNightOver = 5576;
constexpr int kIfrOver = 5602;
constexpr int kValueInvalid = 5603;
constexpr int kIfrActOver = 5623;
constexpr int kIfrSimOver = 5624;
constexpr int kIfrSumOver = 5625;
constexpr int kRange = 5506;
constexpr int kTooLarge = 7202;
constexpr int kFlightCostName = 6315;
constexpr int kLatitudeOff = 7216;
constexpr int kLongitudeOff = 7217;
constexpr int kNotInList = 6981;
constexpr int kFlightCostItem = 7232;
// Names of values.
constexpr int kFlightTimeName = 6109;
constexpr int kBlockTimeName = 6110;
constexpr int kLandingsName = 6131;
constexpr int kFlightAsName = 6126;
constexpr int kTakeOffTypeName = 6323;
constexpr int kAirtowName = 6361;
constexpr int kPassengersName = 6189;
constexpr int kApproachesName = 6272;
constexpr int kCrewName = 6181;
constexpr int kCostTypeName = 6218;
constexpr int kCostCalculationName = 7213;
constexpr int kCostPerHourName = 6113;
constexpr int kCostPerFlightName = 6114;
constexpr int kDiscountFromName = 6297;
constexpr int kDiscountPriceName = 6298;
constexpr int kCategoryName = 6069;
constexpr int kClassName = 6071;
constexpr int kEngineName = 6072;
constexpr int kWeightName = 6073;
constexpr int kOperationName = 6074;
constexpr int kDaysBeforeName = 6037;
constexpr int kIfrName = 6140;
constexpr int kNightName = 6141;
constexpr int kNightLandingsName = 6142;
constexpr int kIfrActName = 7211;
constexpr int kIfrSimName = 7212;
constexpr int kCounterName = 6171;
constexpr int kDateName = 6016;

// The text must not be empty: QvRuleFailure converts to true by its text alone, so a field with an
// empty text would count as a pass.
QvRuleFailure Fail(QvRuleField field, const CString& text) { return QvRuleFailure{field, text}; }

QvRuleFailure Fail(QvRuleField field, int textId) { return Fail(field, CTranslator::GetText(textId)); }

// For texts with a "%1" placeholder, which takes the translated name of another value, such as the
// time that sets the bound in QvCheckLogFlight.
QvRuleFailure FailNamed(QvRuleField field, int textId, int nameId)
{
    CString text = CTranslator::GetText(textId);
    text.Replace("%1", CTranslator::GetText(nameId));
    return Fail(field, text);
}

QvRuleFailure Range(QvRuleField field, int value, int minimum, int maximum, const CString& name = CString())
{
    // Both ends are allowed: with 0 to 255, the value 255 passes and 256 fails.
    if (value >= minimum && value <= maximum)
        return {};
    return Fail(field, QvRangeText(minimum, maximum, name));
}

// An int as last argument selects this overload, which turns the text number into the name. The
// name is looked up even when the value holds.
QvRuleFailure Range(QvRuleField field, int value, int minimum, int maximum, int nameId)
{
    return Range(field, value, minimum, maximum, CTranslator::GetText(nameId));
}

// A value of a list that has no entry for it, led by the list's name.
QvRuleFailure NotInList(QvRuleField field, int value, const CString& entry, int nameId)
{
    // The caller looks the value up first and passes the name it found. An empty name is the sign
    // that the list has no such value, so a caller can also force the failure by passing an empty
    // string.
    if (!entry.empty())
        return {};
    CString text = CTranslator::GetText(kNotInList);
    text.Replace("%1", wxString::Format("%d", value));
    return Fail(field, CTranslator::GetText(nameId) + ": " + text);
}

// A value below 0 where none may be, led by its name.
QvRuleFailure Negative(QvRuleField field, int value, int nameId)
{
    // Zero passes, and there is no upper limit other than that of int itself.
    if (value >= 0)
        return {};
    return Fail(field, CTranslator::GetText(nameId) + ": " + CTranslator::GetText(kValueInvalid));
}

} // namespace

CString QvNamedText(int nameId, int textId)
{
    return QvNamedMessage(static_cast<unsigned>(nameId), CTranslator::GetText(static_cast<unsigned>(textId)));
}

CString QvRangeText(int minimum, int maximum, const CString& name)
{
    // The translated text serves as the format string, so each language must keep two integer
    // placeholders, with the minimum first.
    const CString text = wxString::Format(CTranslator::GetText(kRange), minimum, maximum);
    return name.empty() ? text : name + ": " + text;
}

QvRuleFailure QvCheckLogTimes(const QvLogRuleValues& v)
{
    const int flight = v.flightTime;
    // The recorded times are compared before the test for zero. A flight time of 70 minutes
    // against 60 between take-off and landing is reported here, while 0 against 0 passes this line
    // and fails further down.
    if (v.times && flight > v.flightDuration)
        return Fail(QvRuleField::FlightTime, kFlightTimeOverTimes);
    if (v.block && flight > v.blockDuration)
        return Fail(QvRuleField::FlightTime, kFlightTimeOverBlock);
    if (flight <= 0)
        return Fail(QvRuleField::FlightTime, kFlightTimeZero);
    // The limit is 23 * 60 + 59 = 1439 minutes for a single flight and 999 * 60 + 59 = 59999 for a
    // summary, so 1440 fails unless the entry is a summary.
    if (flight > (v.summary ? QvMaxSummaryMinutes : QvMaxFlightMinutes))
        return Fail(QvRuleField::FlightTime,
                    CTranslator::GetText(kFlightTimeName) + ": " + CTranslator::GetText(kValueInvalid));
    // Equal readings fail as well: a counter that is given must have advanced.
    if (v.counter && v.counterFrom >= v.counterTo)
        return Fail(QvRuleField::Counter, kCounterOrder);
    // The readings are in rising order by now, so this catches a pair such as -5 to 10, which the
    // order test lets through.
    if (v.counter && (v.counterFrom < 0 || v.counterTo < 0))
        return Fail(QvRuleField::Counter, QvNamedText(kCounterName, kValueInvalid));
    return Range(QvRuleField::Landings, v.landings, 0, QvMaxLandings, CTranslator::GetText(kLandingsName));
}

// Uses flightTime, blockDuration and landings as bounds without checking them itself;
// QvCheckLogTimes is the check that tests flight time and landings.
QvRuleFailure QvCheckLogFlight(const QvLogRuleValues& v)
{
    // IFR and night time may reach the block time only for log type 0 with a block time above 0;
    // otherwise the flight time is the bound. With 60 minutes of flight and 75 of block, 70
    // minutes of IFR pass for log type 0 and fail for any other type. The name in the message
    // follows the same choice.
    const bool blockBound = v.logType == 0 && v.block && v.blockDuration > 0;
    const int bound = blockBound ? v.blockDuration : v.flightTime;
    const int boundName = blockBound ? kBlockTimeName : kFlightTimeName;
    if (v.ifr)
    {
        // Negative values are refused first, since a part below 0 would pass the upper limits and
        // lower the sum tested at the end.
        if (v.ifrTime < 0 || v.ifrAct < 0 || v.ifrSim < 0)
            return Fail(QvRuleField::Ifr, CTranslator::GetText(kIfrName) + ": " + CTranslator::GetText(kValueInvalid));
        if (v.ifrTime > bound)
            return FailNamed(QvRuleField::Ifr, kIfrOver, boundName);
        if (v.ifrAct > v.ifrTime)
            return Fail(QvRuleField::IfrAct, kIfrActOver);
        if (v.ifrSim > v.ifrTime)
            return Fail(QvRuleField::IfrSim, kIfrSimOver);
        // Each part may fit alone while both together do not: with 60 minutes of IFR, 40 and 30
        // pass the two tests above, but their sum of 70 fails. The failure is tied to the first of
        // the two fields.
        if (v.ifrAct + v.ifrSim > v.ifrTime)
            return Fail(QvRuleField::IfrAct, kIfrSumOver);
    }
    // Night values are looked at only when the entry has night time switched on; otherwise
    // whatever they hold is ignored.
    if (v.night)
    {
        if (v.nightTime < 0 || v.nightLandings < 0)
            return Fail(QvRuleField::Night,
                        CTranslator::GetText(kNightName) + ": " + CTranslator::GetText(kValueInvalid));
        if (v.nightTime > bound)
            return FailNamed(QvRuleField::Night, kNightOver, boundName);
        if (v.nightLandings > v.landings)
            return Fail(QvRuleField::NightLandings, kNightLandingsOver);
    }
    return {};
}

QvRuleFailure QvCheckLogValues(const QvLogRuleValues& v)
{
    if (v.date.GetStatus() != COleDateTime::valid)
        return Fail(QvRuleField::Date, QvNamedText(kDateName, kValueInvalid));
    // The if both declares the failure and tests it through its bool conversion, so a broken rule
    // returns at once and a passed one falls through to the next. This pattern carries the rest of
    // the check.
    if (auto f = NotInList(QvRuleField::FlightAs, v.flightAs, CLog::GetFlightAsName(v.flightAs), kFlightAsName))
        return f;
    if (auto f = NotInList(QvRuleField::TakeOffType, v.takeOffType, CLog::GetTakeOffTypeName(v.takeOffType),
                           kTakeOffTypeName))
        return f;
    if (auto f = NotInList(QvRuleField::Airtow, v.airtow, CLog::GetAirtowTypeName(v.airtow), kAirtowName))
        return f;
    // Times and the commercial passengers are 32-bit columns: any value
    // from 0 (the editors' limits of 999:59 and 999 are theirs alone).
    if (auto f = Negative(QvRuleField::FlightTime, v.flightTime, kFlightTimeName))
        return f;
    // The order of the readings is not compared here, unlike in QvCheckLogTimes, so the difference
    // taken for the cost below can be negative.
    if (v.counter && (v.counterFrom < 0 || v.counterTo < 0))
        return Fail(QvRuleField::Counter,
                    CTranslator::GetText(kCounterName) + ": " + CTranslator::GetText(kValueInvalid));
    if (auto f = Range(QvRuleField::Landings, v.landings, 0, QvMaxByte, kLandingsName))
        return f;
    // IFR and night values are tested whatever the ifr and night switches say, unlike in
    // QvCheckLogFlight.
    if (auto f = Negative(QvRuleField::Ifr, v.ifrTime, kIfrName))
        return f;
    if (auto f = Negative(QvRuleField::IfrAct, v.ifrAct, kIfrActName))
        return f;
    if (auto f = Negative(QvRuleField::IfrSim, v.ifrSim, kIfrSimName))
        return f;
    if (auto f = Negative(QvRuleField::Night, v.nightTime, kNightName))
        return f;
    if (auto f = Range(QvRuleField::NightLandings, v.nightLandings, 0, QvMaxByte, kNightLandingsName))
        return f;
    // The day landings are the landings less those by night: more night
    // landings than landings leave a day count below 0 in every print.
    if (v.nightLandings > v.landings)
        return Fail(QvRuleField::NightLandings, kNightLandingsOver);
    if (auto f = Negative(QvRuleField::Pax, v.pax, kPassengersName))
        return f;
    // The positions of the listed persons are one byte.
    if (auto f = Range(QvRuleField::Pax, v.listedPax, 0, QvMaxListedPax, kPassengersName))
        return f;
    // Each of the six counts may go up to 255. They share one field and one name, so the message
    // does not tell which count failed.
    for (int count : v.approaches)
        if (auto f = Range(QvRuleField::Approaches, count, 0, QvMaxByte, kApproachesName))
            return f;
    // Must come before the cost is computed: it ensures that the calculation gets a listed cost
    // type and no negative price.
    if (auto f = QvCheckAircraftCosts(v.costInputType, v.perHour, v.perFlight, v.discountFrom, v.discountPrice))
        return f;
    // The flight's cost row holds what the price comes to, whole.
    if (v.costInputType != 0)
    {
        // Without counter readings the counter part is 0, and without a block time the flight time
        // stands in for it in the call below.
        const long long counter = v.counter ? v.counterTo - v.counterFrom : 0;
        // The amount stays in 64 bits until CostFits has judged it; narrowing it earlier could
        // turn a cost that is too large into one that seems to fit.
        const int64_t cost =
            CLog::ComputeWholeCost(v.costInputType, counter, v.flightTime, v.block ? v.blockDuration : v.flightTime,
                                   v.perHour, v.perFlight, v.discountFrom, v.discountPrice);
        if (!CLog::CostFits(cost))
        {
            // Named with what the price comes to, in units and hundredths.
            const int64_t whole = cost / 100, hundredths = cost % 100 < 0 ? -(cost % 100) : cost % 100;
            CString text = CTranslator::GetText(kTooLarge);
            text.Replace("%1", CTranslator::GetText(kFlightCostName));
            // The minus is added by hand only when the whole part is 0, as a zero carries no sign:
            // -45 gives "-0.45". For -1234 the whole part is already -12, and the hundredths, made
            // positive above, complete it to "-12.34". Two digits are forced, so 1205 reads
            // "12.05".
            text.Replace("%2", wxString::Format("%s%lld.%02lld", cost < 0 && whole == 0 ? "-" : "",
                                                static_cast<long long>(whole), static_cast<long long>(hundredths)));
            return Fail(QvRuleField::CostValue, text);
        }
    }
    return {};
}

QvRuleFailure QvCheckAircraftLogTimes(bool times, int flightDuration, int flightTime, int landings)
{
    if (times && flightTime > flightDuration)
        return Fail(QvRuleField::FlightTime, kFlightTimeOverTimes);
    if (flightTime <= 0)
        return Fail(QvRuleField::FlightTime, kFlightTimeZero);
    // There is no summary case here, so 1439 minutes is the limit for every entry.
    if (flightTime > QvMaxFlightMinutes)
        return Fail(QvRuleField::FlightTime,
                    CTranslator::GetText(kFlightTimeName) + ": " + CTranslator::GetText(kValueInvalid));
    return Range(QvRuleField::Landings, landings, 0, QvMaxAircraftLogLandings, CTranslator::GetText(kLandingsName));
}

QvRuleFailure QvCheckAircraftLogValues(const COleDateTime& date, bool remark, int flightTime, int landings, int crew,
                                       int pax)
{
    if (date.GetStatus() != COleDateTime::valid)
        return Fail(QvRuleField::Date, QvNamedText(kDateName, kValueInvalid));
    // A remark line passes on its date alone; its counts and times are not looked at, even if
    // negative.
    if (remark)
        return {};
    // Crew and passengers are one byte each, flight time and landings
    // 32-bit columns: the editor's limits (a crew of 1 to 4, 23:59, 255
    // landings) are its own.
    if (auto f = Range(QvRuleField::Crew, crew, 0, QvMaxByte, kCrewName))
        return f;
    if (auto f = Range(QvRuleField::Pax, pax, 0, QvMaxByte, kPassengersName))
        return f;
    if (auto f = Negative(QvRuleField::FlightTime, flightTime, kFlightTimeName))
        return f;
    return Negative(QvRuleField::Landings, landings, kLandingsName);
}

QvRuleFailure QvCheckCost(const COleDateTime& date, int costType)
{
    if (date.GetStatus() != COleDateTime::valid)
        return Fail(QvRuleField::Date, QvNamedText(kDateName, kValueInvalid));
    // Type 4 is caught ahead of the range test so that it gets a message of its own; otherwise it
    // would be reported as a value missing from the list.
    if (costType == 4)
        return FailNamed(QvRuleField::CostType, kFlightCostItem, kCostTypeName);
    // The empty entry makes NotInList fail without a lookup, so a type of 7 is reported with that
    // number in the text.
    if (costType < 0 || costType > 3)
        return NotInList(QvRuleField::CostType, costType, CString(), kCostTypeName);
    return {};
}

// The lists in CType are the rule: a code is accepted when its lookup gives a text that is not
// empty, so no second set of limits has to be kept here. The first unknown code in the order below
// is the one reported.
QvRuleFailure QvCheckType(int category, int classCode, int engine, int weight, int crew, int operation)
{
    if (auto f = NotInList(QvRuleField::Category, category, CType::CategoryText(category), kCategoryName))
        return f;
    if (auto f = NotInList(QvRuleField::Class, classCode, CType::ClassText(classCode), kClassName))
        return f;
    if (auto f = NotInList(QvRuleField::Engine, engine, CType::EngineText(engine), kEngineName))
        return f;
    if (auto f = NotInList(QvRuleField::Weight, weight, CType::WeightText(weight), kWeightName))
        return f;
    if (auto f = NotInList(QvRuleField::Crew, crew, CType::CrewText(crew), kCrewName))
        return f;
    return NotInList(QvRuleField::Operation, operation, CType::OperationText(operation), kOperationName);
}

// Also called by QvCheckLogValues for the cost values of a flight, so a change here affects both
// kinds of entry. Prices of 0 are accepted, and the four amounts share the CostValue field, told
// apart only by the name in the text.
QvRuleFailure QvCheckAircraftCosts(int costInputType, int perHour, int perFlight, int discountFrom, int discountPrice)
{
    if (auto f = NotInList(QvRuleField::CostInputType, costInputType, CAircraft::CostInputTypeText(costInputType),
                           kCostCalculationName))
        return f;
    if (auto f = Negative(QvRuleField::CostValue, perHour, kCostPerHourName))
        return f;
    if (auto f = Negative(QvRuleField::CostValue, perFlight, kCostPerFlightName))
        return f;
    if (auto f = Negative(QvRuleField::CostValue, discountFrom, kDiscountFromName))
        return f;
    return Negative(QvRuleField::CostValue, discountPrice, kDiscountPriceName);
}

QvRuleFailure QvCheckPosition(double latitude, double longitude)
{
    // South and west are negative: the bounds are signed.
    const auto off = [](QvRuleField field, int textId, double value) {
        CString text = CTranslator::GetText(textId);
        // The shortest text that reads back as the value, "." whatever the locale.
        char digits[32];
        // to_chars writes no closing zero, so the length must come from the returned end pointer.
        // Its error code can be left aside because the shortest form of a double takes at most 24
        // characters, well within the 32 of the buffer.
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.Replace("%1", wxString::FromUTF8(digits, static_cast<size_t>(end - digits)));
        return Fail(field, text);
    };
    // Written as a negated "inside" test so that NaN fails too: every comparison with NaN is
    // false, and a test for "below -90 or above 90" would let it through. The poles themselves
    // pass.
    if (!(latitude >= -90.0 && latitude <= 90.0))
        return off(QvRuleField::Latitude, kLatitudeOff, latitude);
    // Both -180 and 180 are accepted, although they name the same meridian.
    if (!(longitude >= -180.0 && longitude <= 180.0))
        return off(QvRuleField::Longitude, kLongitudeOff, longitude);
    return {};
}

QvRuleFailure QvCheckEvent(const COleDateTime& date, int daysBefore)
{
    if (date.GetStatus() != COleDateTime::valid)
        return Fail(QvRuleField::Date, QvNamedText(kDateName, kValueInvalid));
    // A reminder of 0 days is allowed, and 255 is the last value that passes.
    return Range(QvRuleField::DaysBefore, daysBefore, 0, QvMaxDaysBefore, kDaysBeforeName);
}
