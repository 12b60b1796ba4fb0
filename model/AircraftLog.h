// The technical log of an aircraft (table AircraftLog): one row per flight of
// the aircraft, or a dated comment line. Rows are entered in the aircraft-log
// editor, made from flight-log entries (LogId names the entry) or imported.
// The collection lists the rows of one aircraft, optionally of one year or
// restricted by a saved aircraft-log filter, in date order.
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class CAircraftLog : public CDbEntryBase
{
public:
    // Flags bits.
    enum
    {
        FlagTimes = 1,
        FlagDecimal = 4,
        FlagComment = 8,
    };

    CAircraftLog();
    ~CAircraftLog() override = default;
    CAircraftLog(const CAircraftLog&) = default;
    CAircraftLog& operator=(const CAircraftLog&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    void SetValues(bool isComment, bool hasTimes, bool isDecimal, long logId, const COleDateTime& date, long aircraftId,
                   long pilotId, long airfieldFromId, long airfieldToId, const COleDateTime& time, int flightTime,
                   int landings, int crewCount, int paxCount, const CString& comment);
    void SetForeignId(long foreignId) { ForeignId = foreignId; }
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    long GetForeignId() const { return ForeignId; }
    bool GetIsChanged() const { return IsChanged; }
    int GetFlags() const { return Flags; }
    long GetLogId() const { return LogId; }
    long GetAircraftId() const { return AircraftId; }
    long GetPilotId() const { return PilotId; }
    long GetAirfieldFromId() const { return AirfieldFromId; }
    long GetAirfieldToId() const { return AirfieldToId; }
    const COleDateTime& GetTakeOffTime() const { return TakeOffTime; }
    int GetFlightTime() const { return FlightTime; }
    int GetLandings() const { return Landings; }
    int GetCrewCount() const { return CrewCount; }
    int GetPaxCount() const { return PaxCount; }
    const CString& GetComment() const { return Comment; }

    bool HasLogEntry() const { return LogId >= 0; }
    bool IsComment() const { return (Flags & FlagComment) != 0; }
    bool HasTimes() const { return (Flags & FlagTimes) != 0; }
    bool IsDecimal() const { return (Flags & FlagDecimal) != 0 && (Flags & FlagTimes) == 0; }

    COleDateTime GetTakeOffDate() const { return TakeOffTime.GetDatePart(); }
    COleDateTime GetLandingTime() const;
    CString GetDateText() const;

    // Running totals of flight time and landings of the aircraft up to and
    // including this row, in list order; computed on first use and kept
    // until InvalidateTotals. 64 bits wide: a row may hold up to 2^31-1
    // minutes or landings, so their sums go beyond an int.
    int64_t GetFlightTimeTotal();
    int64_t GetLandingsTotal();
    void InvalidateTotals() { m_totalsComputed = false; }

private:
    // Whether the kept totals are still those of the stored rows.
    bool TotalsKnown() const;
    void ComputeTotals();

    long ForeignId = -1;
    bool IsChanged = true;
    int Flags = 0;
    long LogId = -1;
    long AircraftId = -1;
    long PilotId = -1;
    long AirfieldFromId = -1;
    long AirfieldToId = -1;
    COleDateTime TakeOffTime;
    int FlightTime = 0;
    int Landings = 0;
    int CrewCount = 0;
    int PaxCount = 0;
    CString Comment;
    bool m_totalsComputed = false;
    int64_t m_flightTimeTotal = 0;
    int64_t m_landingsTotal = 0;
    unsigned m_totalsGeneration = 0;
};

class CAircraftLogFilter;

class CAircraftLogData : public CDbDataFiltered
{
public:
    explicit CAircraftLogData(CQuillavenDoc* document);
    ~CAircraftLogData() override;

    void Clear() override;
    bool Delete(CDbEntryBase* record) override;
    std::string GetXmlElementName() const override { return "aircraftlog"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CAircraftLog; }
    CString BuildWhere() override;
    void SetFilter(CDbFilterEntry* filter) override;

    CAircraftLog* GetAt(int row) { return static_cast<CAircraftLog*>(CDbDataBase::GetAt(row)); }
    CAircraftLog* GetById(long id) { return static_cast<CAircraftLog*>(CDbDataBase::GetById(id)); }

    void SetYearAndAircraft(int year, long aircraftId);
    void SetYear(int year);
    void SetAircraft(long aircraftId);
    int GetYear() const { return m_year; }
    long GetAircraftId() const { return m_aircraftId; }

    // Whether a flight with times would overlap another flight with times of
    // the same aircraft on the same day (entry: the row being edited, or null).
    bool HasTimeOverlap(const CDbEntryBase* entry, long aircraftId, const COleDateTime& date, bool isComment,
                        bool hasTimes, const COleDateTime& time, int flightTime);

    // The editor's store: writes nothing when the values equal the entry's;
    // a new entry (*entry null) is created and added, and deleted again
    // (*entry null) when the add fails.
    bool AddOrUpdate(CDbEntryBase** entry, bool* written, bool isComment, bool hasTimes, bool isDecimal, long logId,
                     const COleDateTime& date, long aircraftId, long pilotId, long airfieldFromId, long airfieldToId,
                     const COleDateTime& time, int flightTime, int landings, int crewCount, int paxCount,
                     const CString& comment);

    // Resets the running totals of every cached row (they are computed
    // again on their next use).
    void InvalidateTotals() { ++m_totalsGeneration; }
    unsigned GetTotalsGeneration() const { return m_totalsGeneration; }
    // The flight time and landings of the stored rows of the entry's
    // aircraft before it (take-off time, then id), from running totals of all
    // rows of that aircraft computed in one ordered pass; false when the
    // entry is not stored as it stands (then the caller asks the database).
    bool GetStoredTotalsBefore(const CAircraftLog& entry, int64_t& flightTime, int64_t& landings);

    // The row's insert (0) or update (1) statement, prepared once per
    // connection and kept: flights stored one after another write a row each.
    CKxDbPreparedCommand& StoreCommand(CKxDbConnection* connection, bool insert);
    static CString StoreSql(bool insert);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override
    {
        AssignAs<CAircraftLog>(target, source);
    }

private:
    struct RunningTotal
    {
        long aircraftId;
        double takeOffTime;
        int64_t flightTimeBefore;
        int64_t landingsBefore;
    };

    std::unique_ptr<CKxDbPreparedCommand> m_storeCommands[2];
    int m_year = -1;
    long m_aircraftId = -1;
    unsigned m_totalsGeneration = 1;
    // Running totals by row id, for the aircraft in m_totalsAircraft, valid
    // for m_runningTotalsGeneration.
    std::unordered_map<long, RunningTotal> m_runningTotals;
    std::unordered_set<long> m_totalsAircraft;
    unsigned m_runningTotalsGeneration = 0;
};
