// What an aircraft proposes for the cost of one flight: its cost input type
// and prices, and, with a yearly discount threshold, where this flight
// stands: before it (and how far), already beyond it, or across it (then
// the flight is split at the threshold).
#pragma once

#include "platform/OleDateTime.h"

class CKxDbConnection;
class CAircraft;

class CCostParameters
{
public:
    // The values for a flight: the entry's id (-1 new), its date, the
    // counter difference (hundredths of an hour), the take-off and
    // off-block times of day (minutes), the flight and block durations
    // (0 when not recorded) and the flight-time field's minutes.
    void Compute(CKxDbConnection* connection, const CAircraft* aircraft, long entryId, const COleDateTime& date,
                 int counterDifference, int takeOff, int flightDuration, int offBlock, int blockDuration,
                 int flightTime);

    int GetCostInputType() const { return m_costInputType; }
    int GetCostPerHour() const { return m_costPerHour; }
    int GetCostPerFlight() const { return m_costPerFlight; }
    int GetDiscountFrom() const { return m_discountFrom; }
    int GetDiscountCostPerHour() const { return m_discountCostPerHour; }
    int GetMinutesToDiscount() const { return m_minutesToDiscount; }

    // Minutes flown in the aircraft (or its discount group) this year before
    // the flight, counted as its cost input type counts them.
    static int GetMinutesFlownThisYear(CKxDbConnection* connection, const CAircraft* aircraft, long entryId,
                                       const COleDateTime& date, int takeOff, int flightDuration, int offBlock,
                                       int blockDuration);

private:
    int m_costInputType = 0;
    int m_costPerHour = 0;
    int m_costPerFlight = 0;
    int m_discountFrom = 0;
    int m_discountCostPerHour = 0;
    int m_minutesToDiscount = 0;
};
