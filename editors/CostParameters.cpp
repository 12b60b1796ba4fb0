/*
 * Finds the price of a flight for an aircraft that becomes cheaper after a number of minutes in
 * the year. Compute clears all results, takes the normal prices and places the flight against the
 * threshold by the minutes used before it. Results that do not apply stay 0, so the split point
 * and the minutes still missing are never both set.
 */
#include "editors/CostParameters.h"

#include "core/db/KxDb.h"
#include "model/Aircraft.h"

int CCostParameters::GetMinutesFlownThisYear(CKxDbConnection* connection, const CAircraft* aircraft, long entryId,
                                             const COleDateTime& date, int takeOff, int flightDuration, int offBlock,
                                             int blockDuration)
{
    const int type = aircraft->GetCostInputType();
    CString sql = "SELECT SUM(";
    sql << (type == 1   ? "Log.HobbsTo - Log.HobbsFrom"
            : type == 2 ? "Log.FlightTime"
                        : "Log.BlockDuration")
        << ") FROM Log ";
    const CString& group = aircraft->GetDiscountGroup();
    // Aircraft that share a discount group add up their minutes together; without a group the
    // aircraft counts alone.
    if (!group.empty())
        sql << "INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id WHERE Aircraft.DiscountGroup="
            << CKxDbHelper::FormatString(group, false);
    else
        sql << wxString::Format("WHERE Log.AircraftId=%ld", aircraft->GetId());
    const COleDateTime day = date.GetDatePart();
    sql << " AND Log.TakeOffTime>=" << CKxDbHelper::Format(COleDateTime(day.GetYear(), 1, 1, 0, 0, 0), false)
        << " AND ";
    const auto at = [&](int minutes) {
        return CKxDbHelper::Format(
            COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), minutes / 60 % 24, minutes % 60, 0), false);
    };
    // Earlier flights are cut off at take-off, else at off-block. Without either duration the bare
    // date decides: a new entry counts rows up to and including it, a stored one uses the smaller
    // Id for rows with the same date value.
    if (flightDuration >= 1)
        sql << "Log.TakeOffTime<" << at(takeOff) << " AND Log.OffBlockTime<" << at(takeOff);
    else if (blockDuration >= 1)
        sql << "Log.TakeOffTime<" << at(offBlock) << " AND Log.OffBlockTime<" << at(offBlock);
    else if (entryId < 0)
        sql << "TakeOffTime<=" << CKxDbHelper::Format(day, false);
    else
        sql << "(Log.TakeOffTime<" << CKxDbHelper::Format(day, false)
            << " OR (Log.TakeOffTime=" << CKxDbHelper::Format(day, false)
            << wxString::Format(" AND Log.Id<%ld))", entryId);
    // The backslash is integer division in Access SQL, so this tests the bit of value 4: flags 6
    // pass, flags 8 do not.
    if (type == 1)
        sql << " AND (Log.Flags\\4) MOD 2=1";
    CKxDbCommand cmd(connection);
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
    int used = 0;
    if (rs->HasRecord())
        rs->FillValueInt(0, used, 0);
    // Counter sums are hundredths of an hour: 125 become 75 minutes, fractions dropped.
    return type == 1 ? used * 60 / 100 : used;
}

void CCostParameters::Compute(CKxDbConnection* connection, const CAircraft* aircraft, long entryId,
                              const COleDateTime& date, int counterDifference, int takeOff, int flightDuration,
                              int offBlock, int blockDuration, int flightTime)
{
    *this = CCostParameters();
    if (!aircraft || aircraft->GetCostInputType() == 0)
        return;
    m_costInputType = aircraft->GetCostInputType();
    m_costPerHour = aircraft->GetCostPerHour();
    m_costPerFlight = aircraft->GetCostPerFlight();
    if (!aircraft->HasDiscount())
        return;
    const int used =
        GetMinutesFlownThisYear(connection, aircraft, entryId, date, takeOff, flightDuration, offBlock, blockDuration);
    const int threshold = aircraft->GetDiscountFrom();
    if (used >= threshold)
    {
        m_costPerHour = aircraft->GetDiscountCostPerHour();
        return;
    }
    int flight = 0;
    switch (m_costInputType)
    {
    case 1: flight = counterDifference * 60 / 100; break;
    case 2: flight = flightTime; break;
    case 3: flight = blockDuration; break;
    default: break;
    }
    // With threshold 600 and 570 minutes used, a flight of 50 is split after 30. One of exactly 30
    // is not split and has nothing missing, so both results stay 0.
    if (flight > 0 && flight > threshold - used)
    {
        m_discountFrom = threshold - used;
        m_discountCostPerHour = aircraft->GetDiscountCostPerHour();
    }
    else if (threshold > used + flight)
        m_minutesToDiscount = threshold - used - flight;
}
