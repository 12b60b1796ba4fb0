// Saved filters of the flight log (table LogFilter): period, kind of flight,
// function on board, crew, aircraft and its type, approaches, passengers,
// comment text, airfields and launch method. The SQL condition and the
// in-memory test select the same entries.
#pragma once

#include "model/DbFilter.h"
#include "platform/OleDateTime.h"

// Holds one set of flight criteria as plain values and offers it both as an SQL condition and as a
// test on a single record. The values come in through Read from a table row or through SetValues,
// and the getters hand them out again. A relative period is reported only while DateSelect is 1.
// CLogFilterData is the collection side and supplies new CLogFilter objects through the base
// class's CreateFilter.
class CLog;

class CLogFilter : public CDbFilterEntry
{
public:
    // The member initialisers run before Reset; called from a constructor, Reset is this class's
    // version even when a derived object is being built.
    CLogFilter() { Reset(); }
    // Copies member by member, so a new field is copied without further code, but Equals, GetWhere
    // and Matches do not pick it up by themselves.
    CLogFilter(const CLogFilter&) = default;
    CLogFilter& operator=(const CLogFilter&) = default;

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    CString GetWhere() override;
    // A criterion changed here needs the same change in GetWhere, or the two would select
    // different flights.
    bool Matches(CDbEntryBase* record) override;
    bool IsActive() const override;

    bool operator==(const CLogFilter& other) const { return Equals(&other); }
    bool operator!=(const CLogFilter& other) const { return !Equals(&other); }

    // Neighbouring parameters share types and int converts silently to long, so swapped arguments
    // still compile; keep to this order.
    void SetValues(int dateSelect, int count, int unit, const COleDateTime& dateFrom, const COleDateTime& dateTo,
                   int typeOfFlight, int flightAs, int pilotFlying, long crewId, long aircraftId, long typeId,
                   int category, int cls, int engine, int weight, int operation, int approaches, long passengerId,
                   int paxFrom, int paxTo, const CString& comment, long airfieldFromId, long airfieldToId,
                   int takeOffType);

    int GetDateSelect() const { return DateSelect; }
    int GetDateSelectCount() const { return DateSelect == 1 ? DateSelectCount : 0; }
    // 0 is also the unit for days, so check DateSelect first to tell "days" from "no relative
    // period".
    int GetDateSelectCountUnit() const { return DateSelect == 1 ? DateSelectCountUnit : 0; }
    const COleDateTime& GetDateFrom() const { return DateFrom; }
    const COleDateTime& GetDateTo() const { return DateTo; }
    int GetTypeOfFlight() const { return TypeOfFlight; }
    int GetFlightAs() const { return FlightAs; }
    int GetPilotFlying() const { return PilotFlying; }
    long GetCrewId() const { return CrewId; }
    long GetAircraftId() const { return AircraftId; }
    long GetTypeId() const { return TypeId; }
    int GetCategory() const { return Category; }
    int GetClass() const { return Class; }
    int GetEngine() const { return Engine; }
    int GetWeight() const { return Weight; }
    int GetOperation() const { return Operation; }
    int GetApproaches() const { return Approaches; }
    long GetPassengerId() const { return PassengerId; }
    int GetPaxFrom() const { return PaxFrom; }
    int GetPaxTo() const { return PaxTo; }
    const CString& GetComment() const { return Comment; }
    long GetAirfieldFromId() const { return AirfieldFromId; }
    long GetAirfieldToId() const { return AirfieldToId; }
    int GetTakeOffType() const { return TakeOffType; }

    // The first day of "the last count days (unit 0) or months (unit 1)".
    static COleDateTime GetRelativeStartDate(int count, int unit);

private:
    // Whether the criteria that depend on the owner's ratings and licence
    // are in force.
    bool UsesApproaches() const;
    bool UsesPaxRange() const;

    int DateSelect = 0;
    // May hold a count that is not in force: with DateSelect 0 and 30 stored here, the getter
    // gives 0.
    int DateSelectCount = 0;
    int DateSelectCountUnit = 0;
    COleDateTime DateFrom;
    COleDateTime DateTo;
    // Codes and ids start at -1, which keeps a stored 0 distinct from the initial state.
    int TypeOfFlight = -1;
    int FlightAs = -1;
    int PilotFlying = -1;
    long CrewId = -1;
    long AircraftId = -1;
    long TypeId = -1;
    int Category = -1;
    int Class = -1;
    int Engine = -1;
    int Weight = -1;
    int Operation = -1;
    int Approaches = -1;
    long PassengerId = -1;
    int PaxFrom = 0;
    int PaxTo = 999;
    CString Comment;
    long AirfieldFromId = -1;
    long AirfieldToId = -1;
    int TakeOffType = -1;
};

class CLogFilterData : public CDbFilterData
{
public:
    explicit CLogFilterData(CKxDbConnection* connection);

    CDbFilterEntry* CreateFilter() override { return new CLogFilter(); }
    void Load() override;
};
