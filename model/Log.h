// The flight log (table Log): one entry per flight, with its own flight-cost
// row (a Cost row of type 4), its passengers (table LogPax) and, when the
// aircraft log is on, its row in the aircraft's log. The collection lists
// the entries of a year or of a saved filter and numbers them.
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CAircraftLog;

class CLog : public CDbEntryBase
{
public:
    // Flags bits.
    enum
    {
        FlagTimes = 1,
        FlagBlock = 2,
        FlagHobbs = 4,
        FlagDecimal = 8,
        FlagCommercial = 16,
        FlagAirline = 32,
        FlagSummary = 64,
    };

    CLog();
    ~CLog() override = default;
    CLog(const CLog&) = default;
    CLog& operator=(const CLog&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool PreSave(CKxDbConnection* connection, bool isNew) override;
    bool Save(CKxDbConnection* connection) override;
    bool PostSave(CKxDbConnection* connection, bool isNew) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;
    // After SetValues, which keeps times and a meter reading only where they
    // count: the ones given are there whatever their values (a file's
    // take-off at the minute of the landing, a reading "to" of 0).
    void KeepGiven(bool times, bool block, bool counter);
    void StoreRolledBack(bool isNew) override;

    void SetValues(bool summary, bool commercial, bool airline, bool times, bool decimal, bool block, bool counter,
                   const COleDateTime& date, long aircraftId, long pilotId, long coPilotId,
                   const std::vector<long>& passengers, int flightAs, bool isPilotFlying, long airfieldFromId,
                   long airfieldToId, int distance, const COleDateTime& takeOffTime, int flightDuration, int flightTime,
                   const COleDateTime& offBlockTime, int blockDuration, int landings, int takeOffType, bool isOver100km,
                   bool ifr, int flightTimeIfr, int flightTimeIfrAct, int flightTimeIfrSim, bool night,
                   int flightTimeNight, int landingsNight, int hobbsFrom, int hobbsTo, int costInputType,
                   long costPersonId, int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour,
                   int approachesIls, int approachesLoc, int approachesVor, int approachesNdb, int approachesGps,
                   int approachesPar, int pax, int airtowType, const CString& comment);
    // The note taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    void SetForeignId(long foreignId) { ForeignId = foreignId; }
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }
    void SetDistance(int distance) { Distance = distance; }
    void SetAltitudesCount(int count) { AltitudesCount = count; }
    void SetGpsDataCount(int count) { GpsDataCount = count; }

    // Creates, updates or removes the aircraft-log row linked to this entry.
    bool UpdateAircraftLog(bool isNew);
    // The aircraft-log row linked to this entry, or null.
    CAircraftLog* FindAircraftLog();
    void ResetNumber() { m_number = -1; }

    long GetForeignId() const { return ForeignId; }
    bool GetIsChanged() const { return IsChanged; }
    int GetFlags() const { return Flags; }
    long GetAircraftId() const { return AircraftId; }
    long GetPilotId() const { return PilotId; }
    long GetCoPilotId() const { return CoPilotId; }
    int GetPaxCount() const { return PaxCount; }
    int GetFlightAs() const { return FlightAs; }
    bool GetIsPilotFlying() const { return IsPilotFlying; }
    long GetAirfieldFromId() const { return AirfieldFromId; }
    long GetAirfieldToId() const { return AirfieldToId; }
    int GetDistance() const { return Distance; }
    bool GetIsOver100km() const { return IsOver100km; }
    int GetTakeOffType() const { return TakeOffType; }
    COleDateTime GetFlightDate() const { return TakeOffTime.GetDatePart(); }

    bool HasTakeOffLandingTimes() const { return (Flags & FlagTimes) != 0; }
    bool HasBlockTimes() const { return (Flags & FlagBlock) != 0; }
    bool HasHobbs() const { return (Flags & FlagHobbs) != 0; }
    bool IsDecimal() const { return (Flags & FlagDecimal) != 0; }
    bool IsCommercial() const { return (Flags & FlagCommercial) != 0; }
    bool IsAirline() const { return (Flags & FlagAirline) != 0; }
    bool IsSummary() const { return (Flags & FlagSummary) != 0; }

    const COleDateTime& GetTakeOffTime() const { return TakeOffTime; }
    const COleDateTime& GetOffBlockTime() const { return OffBlockTime; }
    COleDateTime GetLandingTime() const;
    COleDateTime GetOnBlockTime() const;
    int GetFlightDuration() const { return FlightDuration; }
    int GetFlightTime() const { return FlightTime; }
    int GetBlockDuration() const { return BlockDuration; }
    int GetTotalTime() const { return HasBlockTimes() ? BlockDuration : FlightTime; }
    int GetLandings() const { return Landings; }
    int GetLandingsNight() const { return LandingsNight; }
    bool IsIfr() const { return FlightTimeIfr > 0; }
    bool IsNight() const { return FlightTimeNight > 0; }
    int GetFlightTimeIfr() const { return FlightTimeIfr; }
    int GetFlightTimeIfrAct() const { return FlightTimeIfrAct; }
    int GetFlightTimeIfrSim() const { return FlightTimeIfrSim; }
    int GetFlightTimeNight() const { return FlightTimeNight; }
    int GetHobbsFrom() const { return HobbsFrom; }
    int GetHobbsTo() const { return HobbsTo; }
    int GetHobbsMode(int preferred) const;
    int GetCostInputType() const { return CostInputType; }
    long GetCostPersonId() const { return m_costPersonId; }
    int GetCostPerHour() const { return CostPerHour; }
    int GetCostPerFlight() const { return CostPerFlight; }
    int GetDiscountFrom() const { return DiscountFrom; }
    int GetDiscountCostPerHour() const { return DiscountCostPerHour; }
    bool HasDiscount() const { return DiscountFrom >= 1 && DiscountCostPerHour >= 1; }
    long GetCostId() const { return CostId; }
    int GetApproaches(int kind) const { return kind >= 0 && kind < 6 ? Approaches[kind] : 0; }
    int GetPax() const { return Pax; }
    int GetAirtowType() const { return AirtowType; }
    int GetAltitudesCount() const { return AltitudesCount; }
    int GetGpsDataCount() const { return GpsDataCount; }
    const CString& GetComment() const { return Comment; }

    // The running number of the entry in the whole logbook (the settings
    // choose what is counted); cached until ResetNumber.
    int GetNumber();
    bool HasSamePassengers(const std::vector<long>& passengers);
    bool IsPassenger(long personId);
    // The passengers' names joined by the settings' person separator and a blank.
    CString GetPassengerNames(CQuillavenDoc* document);
    // The passenger ids (loaded on first use); empty without passengers.
    const std::vector<long>& GetPassengers();
    CString GetDescription() const;

    // The flight cost in hundredths of the currency unit, whole; the cost row
    // holds it only where CostFits (a store of a cost beyond is refused).
    static int64_t ComputeWholeCost(int costInputType, int64_t counterDifference, int flightTime, int totalTime,
                                    int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour);
    static bool CostFits(int64_t cost) { return cost >= INT_MIN && cost <= INT_MAX; }
    // The same for display, held to the int range.
    static int ComputeCost(int costInputType, int counterDifference, int flightTime, int totalTime, int costPerHour,
                           int costPerFlight, int discountFrom, int discountCostPerHour);
    static bool HundredthsToMinutes(int hundredths, int* minutes);
    static CString GetFlightAsName(int value);
    static CString GetTakeOffTypeName(int value);
    static CString GetAirtowTypeName(int value);

private:
    friend class CLogData;

    void LoadPassengers();
    // Read without the look-up of the cost's bearer (the bulk load reads
    // the bearers of many entries with one query), from a recordset or
    // straight from a row reader; both convert every value alike.
    template <class Row>
    void ReadColumns(const Row& row);

    long ForeignId = -1;
    bool IsChanged = true;
    int Flags = 0;
    int m_number = -1;
    // The numbering (CLogData's generation) that m_number belongs to.
    unsigned m_numberGeneration = 0;
    long AircraftId = -1;
    long PilotId = -1;
    long CoPilotId = -1;
    int PaxCount = 0;
    // The passenger ids; meaningful only while m_passengersLoaded (a stored
    // entry reads them on first use, so a store of an entry that never
    // loaded them leaves its LogPax rows as they are).
    std::vector<long> m_passengers;
    bool m_passengersLoaded = false;
    int FlightAs = 0;
    bool IsPilotFlying = true;
    long AirfieldFromId = -1;
    long AirfieldToId = -1;
    int Distance = 0;
    COleDateTime TakeOffTime;
    int FlightDuration = 0;
    int FlightTime = 0;
    COleDateTime OffBlockTime;
    int BlockDuration = 0;
    int Landings = 0;
    int TakeOffType = 0;
    bool IsOver100km = false;
    int FlightTimeIfr = 0;
    int FlightTimeIfrAct = 0;
    int FlightTimeIfrSim = 0;
    int FlightTimeNight = 0;
    int LandingsNight = 0;
    int HobbsFrom = 0;
    int HobbsTo = 0;
    int CostInputType = 0;
    long m_costPersonId = -1;
    int CostPerHour = 0;
    int CostPerFlight = 0;
    int DiscountFrom = 0;
    int DiscountCostPerHour = 0;
    long CostId = -1;
    int Approaches[6] = {0, 0, 0, 0, 0, 0};
    int Pax = 0;
    int AirtowType = 0;
    int AltitudesCount = 0;
    int GpsDataCount = 0;
    CString Comment;

    // What the running store changed in other collections, so that a store
    // that is rolled back can bring them back in step.
    long m_costIdBeforeStore = -1;
    bool m_storeTouchedCosts = false;
    bool m_storeTouchedAircraftLog = false;
};

class CLogFilter;
class CKxDbPreparedCommand;

class CLogData : public CDbDataFiltered
{
public:
    explicit CLogData(CQuillavenDoc* document);
    ~CLogData() override;

    void Clear() override;
    bool Delete(CDbEntryBase* record) override;
    CString GetJoin() const override;
    std::string GetXmlElementName() const override { return "log"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString BuildWhere() override;
    void SetFilter(CDbFilterEntry* filter) override;
    bool ReadOrderedIds(std::vector<long>& ids) override;
    // Reads the aircraft of every flight, which a sort by the type's or the
    // aircraft's name needs, ahead of the first such sort (a big logbook
    // reads it while its first screen is built).
    void PrepareSortByName();
    // The same read beside the window, on a worker through a connection of
    // its own, where the file keeps the write-ahead journal: kept when no
    // write came between its start and its end. A read of the same state of
    // the file goes on; any other is given up first. Main thread only.
    void PrepareSortByNameBeside();
    // Whether the aircraft of every flight are kept for the file as it
    // stands now; whether a read beside the window is under way.
    bool IsSortByNamePrepared();
    static bool IsPreparingSortByName();
    // Gives up the read beside the window and waits for its thread to end.
    static void StopPreparingSortByName();

    CLog* GetAt(int row) { return static_cast<CLog*>(CDbDataBase::GetAt(row)); }
    CLog* GetById(long id) { return static_cast<CLog*>(CDbDataBase::GetById(id)); }

    void SetYear(int year);
    int GetYear() const { return m_year; }

    // The editor's store: writes nothing when the values equal the entry's;
    // a new entry (*entry null) is created and added, and deleted again
    // (*entry null) when the add fails. The distance is computed from the
    // two airfields.
    bool AddOrUpdate(CLog** entry, bool* written, bool summary, bool commercial, bool airline, bool times, bool decimal,
                     bool block, bool counter, const COleDateTime& date, long aircraftId, long pilotId, long coPilotId,
                     const std::vector<long>& passengers, int flightAs, bool isPilotFlying, long airfieldFromId,
                     long airfieldToId, const COleDateTime& takeOffTime, int flightDuration, int flightTime,
                     const COleDateTime& offBlockTime, int blockDuration, int landings, int takeOffType,
                     bool isOver100km, bool ifr, int flightTimeIfr, int flightTimeIfrAct, int flightTimeIfrSim,
                     bool night, int flightTimeNight, int landingsNight, int hobbsFrom, int hobbsTo, int costInputType,
                     long costPersonId, int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour,
                     int approachesIls, int approachesLoc, int approachesVor, int approachesNdb, int approachesGps,
                     int approachesPar, int pax, int airtowType, const CString& comment);

    // Whether another stored flight of that day, of the aircraft or pilot
    // (-1: any), overlaps the given times (entry: the one being edited).
    bool HasOverlappingFlight(const CLog* entry, bool hasTimes, bool hasBlock, const COleDateTime& date,
                              const COleDateTime& takeOffTime, int flightDuration, const COleDateTime& offBlockTime,
                              int blockDuration, long aircraftId, long pilotId);

    // Sets the running number of every cached entry back to "not computed"
    // (a new generation of numbers: no walk over the entries).
    void ResetNumbers();
    unsigned GetNumbersGeneration() const { return m_numbersGeneration; }
    // The running number of an entry, from the numbers of the whole logbook
    // read with one query and kept until a store or removal changes them.
    int GetNumberOf(long id);
    // Forgets the kept numbers (after a store that can move them).
    void InvalidateNumbers() { m_numbersValid = false; }

    // Loads the entries of the rows first to last that are not cached yet,
    // a few hundred with one query (a list that shows those rows; the
    // export). An entry that cannot be read is left to GetAt, which reports it.
    void LoadRows(int first, int last) override;
    // The statement that stores an entry (a new one or a changed one),
    // prepared once for the connection.
    CKxDbPreparedCommand& StoreCommand(CKxDbConnection* connection, bool insert);
    // The export loads every exported entry with its passengers in bulk first.
    void ExportXml(CQuillavenDoc* document, CKxXMLFile* xml, IKxProgress* progress, bool changedOnly, int total,
                   int* counter) override;

    // The airfield distance the editor stores for a flight: whole nautical
    // miles between two different airfields that both have a position, else 0.
    int ComputeDistance(bool summary, long airfieldFromId, long airfieldToId);

    // Reads the entries of these ids that are not cached into the cache;
    // with passengers also their passenger lists.
    void LoadIds(const std::vector<long>& ids, bool passengers);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CLog>(target, source); }

private:
    // Whether the view numbers the rows itself (then cached numbers are not
    // reset after a store).
    bool ViewNumbersRows() const;
    void ComputeNumbers(int flightNoType);

    int m_year = -1;
    // Numbers of the whole table without the settings' offset, by id.
    std::unordered_map<long, int> m_numbers;
    bool m_numbersValid = false;
    int m_numbersType = -1;
    int m_numbersNotFound = 0;
    unsigned m_numbersGeneration = 1;
    std::unique_ptr<CKxDbPreparedCommand> m_insertCommand;
    std::unique_ptr<CKxDbPreparedCommand> m_updateCommand;
    // Statements of an entry's store and read, kept prepared: 0 a passenger
    // row, 1 the linked aircraft-log row, 2 an entry by its id, 3 the cost
    // bearer, 4 the passengers, 5 the removal of the passenger rows.
    std::unique_ptr<CKxDbPreparedCommand> m_statements[6];
    friend class CLog;
};
