/*
 * Stores, loads, numbers and exports the flights of table Log. Storing an entry passes through
 * CLog::PreSave, Save and PostSave, which keep its cost row, aircraft-log row and passenger rows
 * in step; StoreRolledBack brings memory back in line after a failure. CLogData caches the
 * entries, loads them singly or in bulk, and holds prepared statements and the running numbers,
 * which a change makes invalid. A list sorted by type name or tail number can take its order from
 * flight and aircraft pairs kept for one state of the file, read on the main thread or by a
 * worker.
 */
#include "model/Log.h"

#include "airfields/Coordinate.h"
#include "core/base/KxAscending.h"
#include "core/db/KxDb.h"
#include "core/db/KxDbOrder.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "model/Aircraft.h"
#include "model/AircraftLog.h"
#include "model/Airfield.h"
#include "model/Cost.h"
#include "model/LogCommon.h"
#include "model/LogFilter.h"
#include "model/ModelStringIds.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "model/Type.h"
#include "model/WorkerThread.h"
#include "platform/Seams.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {
// Cost type of the flight cost an entry owns.
constexpr int FlightCostType = 4;

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Cost of a duration in minutes at an hourly price, with the discounted
// hourly price for the minutes beyond discountFrom; 64-bit throughout.
int64_t CostOfMinutes(int64_t minutes, int64_t perHour, int64_t perFlight, int64_t discountFrom,
                      int64_t discountPerHour)
{
    // The discount needs both a price and a limit above 0. Example: 90 minutes at 12000 an hour,
    // 500 per flight and 6000 an hour beyond 60 minutes give 12000 + 500 + 3000 = 15500; without
    // the discount it is 18500. Each division drops its own remainder.
    if (discountPerHour > 0 && discountFrom > 0 && minutes > discountFrom)
        return discountFrom * perHour / 60 + perFlight + (minutes - discountFrom) * discountPerHour / 60;
    return minutes * perHour / 60 + perFlight;
}
} // namespace

// ---------------------------------------------------------------------------
// CLog: construction and values

CLog::CLog() = default;

// Brings the input of an editor or import into the form the row keeps: values of a group that is
// switched off are set to 0 or -1, whatever the caller passes. AddOrUpdate compares against these
// stored forms. Nothing is written to the database here.
void CLog::SetValues(bool summary, bool commercial, bool airline, bool times, bool decimal, bool block, bool counter,
                     const COleDateTime& date, long aircraftId, long pilotId, long coPilotId,
                     const std::vector<long>& passengers, int flightAs, bool isPilotFlying, long airfieldFromId,
                     long airfieldToId, int distance, const COleDateTime& takeOffTime, int flightDuration,
                     int flightTime, const COleDateTime& offBlockTime, int blockDuration, int landings, int takeOffType,
                     bool isOver100km, bool ifr, int flightTimeIfr, int flightTimeIfrAct, int flightTimeIfrSim,
                     bool night, int flightTimeNight, int landingsNight, int hobbsFrom, int hobbsTo, int costInputType,
                     long costPersonId, int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour,
                     int approachesIls, int approachesLoc, int approachesVor, int approachesNdb, int approachesGps,
                     int approachesPar, int pax, int airtowType, const CString& comment)
{
    // The flags start from zero, so anything KeepGiven added earlier is lost and it has to be
    // called again after this.
    Flags = 0;
    if (summary)
        Flags |= FlagSummary;
    // An airline flight is also a commercial one; code that asks IsCommercial relies on that.
    if (commercial || airline)
        Flags |= FlagCommercial;
    if (airline)
        Flags |= FlagAirline;
    // A group with a duration of 0 does not get its flag, although its time of day is still stored
    // below. KeepGiven can set the flag afterwards.
    if (times && flightDuration > 0)
        Flags |= FlagTimes;
    if (decimal)
        Flags |= FlagDecimal;
    if (block && blockDuration > 0)
        Flags |= FlagBlock;
    if (counter && hobbsTo > 0)
        Flags |= FlagHobbs;

    AircraftId = aircraftId;
    PilotId = pilotId;
    CoPilotId = coPilotId;
    m_passengers = passengers;
    // Marking the list as loaded makes PostSave replace the stored passenger rows with this one,
    // also when it is empty.
    m_passengersLoaded = true;
    PaxCount = static_cast<int>(passengers.size());
    FlightAs = flightAs;
    IsPilotFlying = isPilotFlying;
    AirfieldFromId = airfieldFromId;
    AirfieldToId = airfieldToId;
    Distance = distance;
    // Both date fields are filled even without times, because the list sorts by them and Save
    // throws for an invalid one. Without times they hold the plain date, and the durations fall
    // back to the flight time.
    TakeOffTime = times ? QvLog::AtTime(date, takeOffTime.GetHour(), takeOffTime.GetMinute()) : date;
    FlightDuration = times ? flightDuration : flightTime;
    FlightTime = flightTime;
    OffBlockTime = block ? QvLog::AtTime(date, offBlockTime.GetHour(), offBlockTime.GetMinute()) : date;
    BlockDuration = block ? blockDuration : flightTime;
    Landings = landings;
    TakeOffType = takeOffType;
    IsOver100km = isOver100km;
    FlightTimeIfr = ifr ? flightTimeIfr : 0;
    FlightTimeIfrAct = ifr ? flightTimeIfrAct : 0;
    FlightTimeIfrSim = ifr ? flightTimeIfrSim : 0;
    // The order ILS, LOC, VOR, NDB, GPS, PAR is shared with ReadColumns, Save, WriteXml and the
    // comparison in AddOrUpdate; all of them go by index.
    const int approaches[6] = {approachesIls, approachesLoc, approachesVor,
                               approachesNdb, approachesGps, approachesPar};
    for (int i = 0; i < 6; ++i)
        Approaches[i] = ifr ? approaches[i] : 0;
    FlightTimeNight = night ? flightTimeNight : 0;
    LandingsNight = night ? landingsNight : 0;
    HobbsFrom = counter ? hobbsFrom : 0;
    HobbsTo = counter ? hobbsTo : 0;
    CostInputType = costInputType;
    const bool cost = costInputType != 0;
    // Without a cost the bearer is -1, the same value that stands for a cost nobody bears.
    m_costPersonId = cost ? costPersonId : -1;
    CostPerHour = cost ? costPerHour : 0;
    CostPerFlight = cost ? costPerFlight : 0;
    DiscountFrom = cost ? discountFrom : 0;
    DiscountCostPerHour = cost ? discountCostPerHour : 0;
    Pax = (commercial || airline) ? pax : 0;
    AirtowType = airtowType;
    Comment = comment;
    IsChanged = true;
}

// ---------------------------------------------------------------------------
// CLog: reading and storing

void CLog::Read(CKxDbRecordset* rs)
{
    ReadColumns(*rs);
    // The bearer is not a column of Log: it is the first person of the cost row, by Pos. This
    // costs a query per entry, which is why LoadIds calls ReadColumns directly and fetches the
    // bearers of a whole chunk together.
    if (CostInputType != 0 && CostId >= 0)
    {
        CQuillavenDoc* doc = GetDocument();
        CLogData* logs = doc->GetLogData();
        CKxDbPreparedCommand& cmd = logs->KeptCommand(logs->m_statements[3], doc->GetConnection(),
                                                      "SELECT PersonId FROM CostPerson WHERE CostId=? ORDER BY Pos");
        cmd.BindLong(1, CostId);
        CKxDbRecordset* persons = cmd.ExecuteWithResult();
        if (persons->HasRecord())
            persons->FillValueLong(0, m_costPersonId, -1);
    }
}

// A template, since LoadEntry reads from a recordset and LoadIds from a row reader. The numbers
// are positions in kLogColumns, and they equal the parameter numbers in Save: CostId, for
// instance, is 33 in both. A new column has to be added in all these places alike.
template <class Row>
void CLog::ReadColumns(const Row& row)
{
    row.FillValueLong(0, Id, 0);
    row.FillValueLong(1, ForeignId, -1);
    row.FillValueBool(2, IsChanged);
    row.FillValueInt(3, Flags, 0);
    row.FillValueLong(4, AircraftId, 0);
    row.FillValueLong(5, PilotId, 0);
    row.FillValueLong(6, CoPilotId, -1);
    row.FillValueInt(7, PaxCount, 0);
    row.FillValueInt(8, FlightAs, 0);
    row.FillValueBool(9, IsPilotFlying);
    row.FillValueLong(10, AirfieldFromId, -1);
    row.FillValueLong(11, AirfieldToId, -1);
    row.FillValueInt(12, Distance, 0);
    row.FillValueDateTime(13, TakeOffTime);
    row.FillValueInt(14, FlightDuration, 0);
    row.FillValueInt(15, FlightTime, 0);
    row.FillValueDateTime(16, OffBlockTime);
    row.FillValueInt(17, BlockDuration, 0);
    row.FillValueInt(18, Landings, 0);
    row.FillValueInt(19, TakeOffType, 0);
    row.FillValueBool(20, IsOver100km);
    row.FillValueInt(21, FlightTimeIfr, 0);
    row.FillValueInt(22, FlightTimeIfrAct, 0);
    row.FillValueInt(23, FlightTimeIfrSim, 0);
    row.FillValueInt(24, FlightTimeNight, 0);
    row.FillValueInt(25, LandingsNight, 0);
    row.FillValueInt(26, HobbsFrom, 0);
    row.FillValueInt(27, HobbsTo, 0);
    row.FillValueInt(28, CostInputType, 0);
    row.FillValueInt(29, CostPerHour, 0);
    row.FillValueInt(30, CostPerFlight, 0);
    row.FillValueInt(31, DiscountFrom, 0);
    row.FillValueInt(32, DiscountCostPerHour, 0);
    row.FillValueLong(33, CostId, -1);
    for (int i = 0; i < 6; ++i)
        row.FillValueInt(34 + i, Approaches[i], 0);
    row.FillValueInt(40, Pax, 0);
    row.FillValueInt(41, AirtowType, 0);
    row.FillValueInt(42, AltitudesCount, 0);
    row.FillValueInt(43, GpsDataCount, 0);
    row.FillValueString(44, Comment);
    // What was derived from the old row goes with it: the passengers are fetched again when asked
    // for, and the number is looked up anew.
    m_passengers.clear();
    m_passengersLoaded = false;
    m_number = -1;
}

// Makes or updates the cost row and sets CostId for the Log row that follows. Returning false
// refuses the whole store; when the cost does not fit, that happens before any cost row is
// touched.
bool CLog::PreSave(CKxDbConnection*, bool isNew)
{
    // Keeps what the store changes elsewhere, for StoreRolledBack.
    m_costIdBeforeStore = CostId;
    m_storeTouchedCosts = false;
    m_storeTouchedAircraftLog = false;
    if (CostInputType == 0)
        return true; // a former cost row goes in PostSave

    CQuillavenDoc* doc = GetDocument();
    CCostData* costs = doc->GetCostData();
    // The cost row must exist before the Log row refers to it. A cost
    // without a bearer has no person row.
    std::vector<long> persons;
    if (m_costPersonId >= 0)
        persons.push_back(m_costPersonId);
    // A summary entry, or one with an airfield missing, has no route: the comment is then built
    // from two null airfields.
    CAirfield* from = nullptr;
    CAirfield* to = nullptr;
    if (!IsSummary() && AirfieldFromId >= 0 && AirfieldToId >= 0)
    {
        from = QvLog::FindAirfield(doc, AirfieldFromId);
        to = QvLog::FindAirfield(doc, AirfieldToId);
    }
    const CString comment = CCost::BuildFlightComment(from, to);
    // A cost the row cannot hold whole is refused, never cut.
    const int64_t whole =
        ComputeWholeCost(CostInputType, static_cast<int64_t>(HobbsTo) - HobbsFrom, FlightTime, GetTotalTime(),
                         CostPerHour, CostPerFlight, DiscountFrom, DiscountCostPerHour);
    if (!CostFits(whole))
        return false;
    const int value = static_cast<int>(whole);

    CCost* cost = nullptr;
    // A CostId whose row can no longer be found leaves cost null, and a new row is made below.
    if (!isNew && CostId >= 0)
        cost = static_cast<CCost*>(costs->GetById(CostId));
    // Set before the attempt, so that a write that fails halfway also makes StoreRolledBack read
    // the cost list again.
    m_storeTouchedCosts = true;
    if (cost)
    {
        cost->SetValues(GetFlightDate(), FlightCostType, persons, value, comment);
        return costs->Update(cost);
    }
    auto fresh = std::make_unique<CCost>();
    fresh->SetValues(GetFlightDate(), FlightCostType, persons, value, comment);
    if (!costs->Add(fresh.get()))
        return false;
    // After a successful Add the collection owns the cost; until then the unique_ptr frees it on
    // every way out.
    CostId = fresh.release()->GetId();
    return true;
}

bool CLog::Save(CKxDbConnection* connection)
{
    // Prepared once per connection and kept by the collection: a batch of
    // entries (import, transfer, editor series) parses the statement once.
    CKxDbPreparedCommand& cmd = GetDocument()->GetLogData()->StoreCommand(connection, Id < 0);
    const bool cost = CostInputType != 0;
    // Each helper below advances column by one, so the order of the calls is the order of the
    // columns in StoreCommand. Leaving one out, or moving it, would shift all later values into
    // the wrong columns.
    int column = 0;
    const auto number = [&](long value) { cmd.BindLong(++column, value); };
    const auto orNull = [&](long value, long nullValue) { cmd.BindLong(++column, value, nullValue); };
    // Without a cost the price columns are NULL, whatever the fields hold.
    const auto costValue = [&](int value) {
        if (cost)
            cmd.BindInt(++column, value, 0);
        else
            cmd.BindNull(++column);
    };
    // The dates first: a null date throws before anything is bound.
    const auto date = [&](const COleDateTime& value) { cmd.BindDate(++column, value, false); };
    if (!TakeOffTime.IsValid() || !OffBlockTime.IsValid())
        throw CString("CKxDbHelper::Format() - NULL is not allowed");
    orNull(ForeignId, -1);
    number(IsChanged ? 1 : 0);
    number(Flags);
    number(AircraftId);
    number(PilotId);
    orNull(CoPilotId, -1);
    number(PaxCount);
    number(FlightAs);
    number(IsPilotFlying ? 1 : 0);
    orNull(AirfieldFromId, -1);
    orNull(AirfieldToId, -1);
    number(Distance);
    date(TakeOffTime);
    number(FlightDuration);
    number(FlightTime);
    date(OffBlockTime);
    number(BlockDuration);
    number(Landings);
    number(TakeOffType);
    number(IsOver100km ? 1 : 0);
    number(FlightTimeIfr);
    number(FlightTimeIfrAct);
    number(FlightTimeIfrSim);
    number(FlightTimeNight);
    number(LandingsNight);
    orNull(HobbsFrom, 0);
    orNull(HobbsTo, 0);
    number(CostInputType);
    costValue(CostPerHour);
    costValue(CostPerFlight);
    costValue(DiscountFrom);
    costValue(DiscountCostPerHour);
    // Writing NULL here frees the former cost row, which PostSave can then delete.
    if (cost)
        orNull(CostId, -1);
    else
        cmd.BindNull(++column);
    for (int approaches : Approaches)
        number(approaches);
    if (IsCommercial())
        number(Pax);
    else
        cmd.BindNull(++column);
    number(AirtowType);
    orNull(AltitudesCount, 0);
    orNull(GpsDataCount, 0);
    cmd.BindString(++column, Comment, false);
    // Only the UPDATE has a parameter for the Id, after the 44 columns; the INSERT ends with the
    // comment.
    if (Id >= 0)
        number(Id);
    return cmd.Execute();
}

// Returns the INSERT or the UPDATE, built from one list of names so that both take the same
// parameters in the same order. The statement is kept and belongs to the collection; the caller
// only binds and executes it.
CKxDbPreparedCommand& CLogData::StoreCommand(CKxDbConnection* connection, bool insert)
{
    static const char* const columns[] = {"ForeignId",
                                          "IsChanged",
                                          "Flags",
                                          "AircraftId",
                                          "PilotId",
                                          "CoPilotId",
                                          "PaxCount",
                                          "FlightAs",
                                          "IsPilotFlying",
                                          "AirfieldFromId",
                                          "AirfieldToId",
                                          "Distance",
                                          "TakeOffTime",
                                          "FlightDuration",
                                          "FlightTime",
                                          "OffBlockTime",
                                          "BlockDuration",
                                          "Landings",
                                          "TakeOffType",
                                          "IsOver100km",
                                          "FlightTimeIfr",
                                          "FlightTimeIfrAct",
                                          "FlightTimeIfrSim",
                                          "FlightTimeNight",
                                          "LandingsNight",
                                          "HobbsFrom",
                                          "HobbsTo",
                                          "CostInputType",
                                          "CostPerHour",
                                          "CostPerFlight",
                                          "DiscountFrom",
                                          "DiscountCostPerHour",
                                          "CostId",
                                          "ApproachesIls",
                                          "ApproachesLoc",
                                          "ApproachesVor",
                                          "ApproachesNdb",
                                          "ApproachesGps",
                                          "ApproachesPar",
                                          "Pax",
                                          "AirtowType",
                                          "AltitudesCount",
                                          "GpsDataCount",
                                          "Comment"};
    std::unique_ptr<CKxDbPreparedCommand>& cmd = insert ? m_insertCommand : m_updateCommand;
    // A prepared statement is bound to its connection. When another one is passed, the statement
    // is built anew and the old one is dropped.
    if (!cmd || cmd->GetConnection() != connection)
    {
        CString sql;
        if (insert)
        {
            CString names;
            CString marks;
            for (size_t i = 0; i < std::size(columns); ++i)
            {
                names << (i ? "," : "") << columns[i];
                marks << (i ? ",?" : "?");
            }
            sql << "INSERT INTO Log (" << names << ") VALUES(" << marks << ")";
        }
        else
        {
            sql << "UPDATE Log SET ";
            for (size_t i = 0; i < std::size(columns); ++i)
                sql << (i ? "," : "") << columns[i] << "=?";
            sql << " WHERE Id=?";
        }
        cmd = std::make_unique<CKxDbPreparedCommand>(connection, sql);
    }
    return *cmd;
}

// Writes what depends on the stored Log row: the aircraft-log row, the removal of a cost no longer
// wanted, and the passengers. It must run after Save, because these rows need the Id and the freed
// CostId. The first failed step skips the others and returns false.
bool CLog::PostSave(CKxDbConnection* connection, bool isNew)
{
    CQuillavenDoc* doc = GetDocument();
    // Any store can move the running numbers of the whole logbook.
    doc->GetLogData()->InvalidateNumbers();

    // Every step must succeed: a failed dependent write fails the store,
    // which is then rolled back as a whole.
    bool ok = true;
    if (doc->GetSettings()->IsModuleActive(CQuillavenDoc::ModuleAircraftLog) && !IsSummary())
    {
        m_storeTouchedAircraftLog = true;
        ok = UpdateAircraftLog(isNew);
    }
    if (ok && !isNew && CostInputType == 0 && CostId >= 0)
    {
        // Save has already written CostId as NULL, so the row is free.
        CCostData* costs = doc->GetCostData();
        // Marked before the lookup and the delete, for the same reason as in PreSave.
        m_storeTouchedCosts = true;
        if (auto* cost = static_cast<CCost*>(costs->GetById(CostId)))
            ok = costs->Delete(cost);
        // The link is cleared only once the row is gone, so a failed delete does not lose track of
        // it.
        if (ok)
            CostId = -1;
    }
    // A passenger list that was never loaded is the stored one: its rows
    // stay as they are.
    if (ok && m_passengersLoaded)
    {
        CLogData* logs = doc->GetLogData();
        if (!isNew)
        {
            // The old rows are removed as a whole and written again, instead of working out which
            // ones changed. A new entry has none to remove.
            CKxDbPreparedCommand& cmd =
                logs->KeptCommand(logs->m_statements[5], connection, "DELETE FROM LogPax WHERE LogId=?");
            cmd.BindLong(1, Id);
            ok = cmd.Execute();
        }
        for (size_t i = 0; ok && i < m_passengers.size(); ++i)
        {
            CKxDbPreparedCommand& cmd = logs->KeptCommand(logs->m_statements[0], connection,
                                                          "INSERT INTO LogPax(LogId,Pos,PersonId)VALUES(?,?,?)");
            cmd.BindLong(1, Id);
            // Positions count from 1. LoadPassengers sorts by them, so the order of the list
            // survives storing.
            cmd.BindLong(2, static_cast<long>(i + 1));
            cmd.BindLong(3, m_passengers[i]);
            ok = cmd.Execute();
        }
    }
    return ok;
}

// Undoes in memory what the database rollback cannot reach. Restoring CostId matters most: without
// it the entry could point to a cost row that no longer exists, or have lost the link to one that
// does.
void CLog::StoreRolledBack(bool)
{
    CostId = m_costIdBeforeStore;
    CQuillavenDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->GetLogData()->InvalidateNumbers();
    // The cost and aircraft-log collections adopted, changed or forgot rows
    // that the rollback has undone: read their lists again.
    try
    {
        if (m_storeTouchedCosts)
            doc->GetCostData()->Requery();
        if (m_storeTouchedAircraftLog)
            doc->GetAircraftLogData()->Requery();
    }
    catch (...)
    {
        // A failing query has been reported by the database layer.
    }
    m_storeTouchedCosts = false;
    m_storeTouchedAircraftLog = false;
}

// The aircraft-log row that belongs to this flight, or null for an entry not stored yet or without
// such a row. The lookup goes by LogId; the row itself comes from its own collection.
CAircraftLog* CLog::FindAircraftLog()
{
    if (Id < 0)
        return nullptr;
    CQuillavenDoc* doc = GetDocument();
    CLogData* logs = doc->GetLogData();
    CKxDbPreparedCommand& cmd =
        logs->KeptCommand(logs->m_statements[1], doc->GetConnection(), "SELECT id FROM AircraftLog WHERE LogId=?");
    cmd.BindLong(1, Id);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    if (!rs->HasRecord())
        return nullptr;
    long id = 0;
    rs->FillValueLong(0, id, 0);
    return doc->GetAircraftLogData()->GetById(id);
}

// Brings the aircraft-log row in line with the flight. An aircraft that keeps such a log
// automatically, for a flight on or after its start date, gets a row added or updated; in other
// cases a row left from before is deleted. Having neither a need nor a row is a success.
bool CLog::UpdateAircraftLog(bool)
{
    CQuillavenDoc* doc = GetDocument();
    CAircraftLogData* logs = doc->GetAircraftLogData();
    // The linked row is looked up also for an entry called new, so that a
    // second call never makes a second row for one flight.
    CAircraftLog* linked = FindAircraftLog();
    auto* aircraft = static_cast<CAircraft*>(doc->GetAircraftData()->GetById(AircraftId));
    if (aircraft && aircraft->GetHasLog() && aircraft->HasAutoLogDate() &&
        GetFlightDate() >= aircraft->GetAutoLogDate().GetDatePart())
    {
        std::unique_ptr<CAircraftLog> fresh;
        CAircraftLog* row = linked;
        CString comment;
        // The comment of an existing row is carried over, because SetValues replaces all of its
        // values and the flight has no text of its own for it.
        if (row)
            comment = row->GetComment();
        else
            row = (fresh = std::make_unique<CAircraftLog>()).get();
        // A time is given only when the aircraft takes one and the flight has one; the take-off
        // time is preferred to the off-block time.
        const bool hasTimes = aircraft->HasTakeOffLandingInput() && (HasTakeOffLandingTimes() || HasBlockTimes());
        const COleDateTime time = hasTimes ? (HasTakeOffLandingTimes() ? TakeOffTime : OffBlockTime) : COleDateTime();
        // The crew counts 1 without a co-pilot and 2 with one.
        row->SetValues(false, hasTimes, aircraft->HasDecimalFlightTimeInput(), Id, GetFlightDate(), AircraftId, PilotId,
                       AirfieldFromId, AirfieldToId, time, FlightTime, Landings, CoPilotId < 0 ? 1 : 2, PaxCount,
                       comment);
        bool ok = false;
        if (fresh)
        {
            // Ownership passes to the collection only when Add succeeds; otherwise fresh still
            // deletes the row at the end of the block.
            ok = logs->Add(row);
            if (ok)
                fresh.release();
        }
        else
        {
            ok = logs->Update(row);
        }
        // The running totals of the rows after this one have changed.
        if (ok)
            logs->InvalidateTotals();
        return ok;
    }
    // The flight no longer qualifies, for example after a change of aircraft or date, so its
    // former row goes.
    if (linked)
        return logs->Delete(linked);
    return true;
}

// ---------------------------------------------------------------------------
// CLog: derived values

COleDateTime CLog::GetLandingTime() const { return TakeOffTime + COleDateTimeSpan(0, 0, FlightDuration, 0); }

// A span added to a full date carries over midnight by itself: off-block at 23:30 with 60 minutes
// gives 00:30 on the next day.
COleDateTime CLog::GetOnBlockTime() const { return OffBlockTime + COleDateTimeSpan(0, 0, BlockDuration, 0); }

// Converts only what comes out in whole minutes, otherwise returns false and leaves *minutes
// alone. 150 hundredths are 9000 / 100 = 90 minutes, while 133 give 7980, which 100 does not
// divide. Multiples of 5 pass.
bool CLog::HundredthsToMinutes(int hundredths, int* minutes)
{
    const int64_t sixty = static_cast<int64_t>(hundredths) * 60;
    if (sixty % 100 != 0)
        return false;
    *minutes = static_cast<int>(sixty / 100);
    return true;
}

// Chooses how the counter is shown: 1 and 3 with a start and an end reading, 2 and 4 with the end
// value alone; 1 and 2 in decimals, 3 and 4 in minutes. With 1000 to 1150 and preferred 3 the
// result is 3. With 1000 to 1133 it is 1, since 1133 is no whole number of minutes. An entry
// without a counter keeps the preferred mode.
int CLog::GetHobbsMode(int preferred) const
{
    if (!HasHobbs())
        return preferred;
    int minutes = 0;
    const bool keepDecimal = preferred == 1 || preferred == 2;
    if (HobbsFrom != 0)
    {
        const bool whole = HundredthsToMinutes(HobbsFrom, &minutes) && HundredthsToMinutes(HobbsTo, &minutes);
        return whole && !keepDecimal ? 3 : 1;
    }
    return HundredthsToMinutes(HobbsTo, &minutes) && !keepDecimal ? 4 : 2;
}

// The cost before it is narrowed to the column's type, so that PreSave can refuse what does not
// fit. The type picks the basis: 1 the counter difference in hundredths of an hour, 2 the flight
// time, 3 the total time; other values cost nothing.
int64_t CLog::ComputeWholeCost(int costInputType, int64_t counterDifference, int flightTime, int totalTime,
                               int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour)
{
    switch (costInputType)
    {
    case 1:
    {
        const int64_t a = counterDifference;
        // A counter that did not advance costs nothing at all, not even the price per flight.
        if (a <= 0)
            return 0;
        // Minutes are needed only because the discount limit is given in minutes.
        const int64_t minutes = a * 60 / 100;
        if (discountCostPerHour > 0 && discountFrom > 0 && minutes > discountFrom)
            return CostOfMinutes(minutes, costPerHour, costPerFlight, discountFrom, discountCostPerHour);
        // Worked out from the hundredths directly, which keeps the fraction of a minute: 133 at
        // 6000 an hour give 7980, while going through 79 whole minutes would give 7900.
        return a * costPerHour / 100 + costPerFlight;
    }
    case 2: return CostOfMinutes(flightTime, costPerHour, costPerFlight, discountFrom, discountCostPerHour);
    case 3: return CostOfMinutes(totalTime, costPerHour, costPerFlight, discountFrom, discountCostPerHour);
    default: return 0;
    }
}

// The same cost, held at the limits of int when it is too large. It suits showing a value; storing
// goes through ComputeWholeCost and CostFits.
int CLog::ComputeCost(int costInputType, int counterDifference, int flightTime, int totalTime, int costPerHour,
                      int costPerFlight, int discountFrom, int discountCostPerHour)
{
    return ClampToInt(ComputeWholeCost(costInputType, counterDifference, flightTime, totalTime, costPerHour,
                                       costPerFlight, discountFrom, discountCostPerHour));
}

// The running number depends on all flights before this one, so it is worked out by the collection
// and only remembered here.
int CLog::GetNumber()
{
    CQuillavenDoc* doc = GetDocument();
    if (!doc)
        return m_number; // of no logbook: none
    CLogData* data = doc->GetLogData();
    // The remembered number holds only for the generation it was taken in. ResetNumbers starts a
    // new one, and each entry then asks again the next time it is shown.
    if (m_number >= 0 && m_numberGeneration == data->GetNumbersGeneration())
        return m_number;
    m_number = data->GetNumberOf(Id);
    m_numberGeneration = data->GetNumbersGeneration();
    return m_number;
}

// ---------------------------------------------------------------------------
// CLog: passengers

void CLog::LoadPassengers()
{
    CQuillavenDoc* doc = GetDocument();
    // Without passengers there is nothing to ask; the list then stays marked as not loaded, which
    // the callers treat as empty.
    if (m_passengersLoaded || PaxCount < 1 || !doc)
        return;
    std::vector<long> ids;
    CLogData* logs = doc->GetLogData();
    CKxDbPreparedCommand& cmd = logs->KeptCommand(logs->m_statements[4], doc->GetConnection(),
                                                  "SELECT PersonId FROM LogPax WHERE LogId=? ORDER BY Pos");
    cmd.BindLong(1, Id);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    for (; rs->HasRecord(); rs->MoveNext())
    {
        long id = 0;
        rs->FillValueLong(0, id, 0);
        ids.push_back(id);
    }
    // The list is replaced and marked only after the last row. Should the query throw, the entry
    // stays unloaded, and PostSave will not write an incomplete list over the stored one.
    m_passengers = std::move(ids);
    m_passengersLoaded = true;
}

// Returns a reference to the entry's own list. It changes when the entry is read again or given
// new values, so a caller that stores the entry meanwhile should work on a copy.
const std::vector<long>& CLog::GetPassengers()
{
    LoadPassengers();
    if (!m_passengersLoaded)
        m_passengers.clear();
    return m_passengers;
}

// Order counts: the same people in another order are a change, because their positions are stored.
// An entry without passengers matches only an empty list.
bool CLog::HasSamePassengers(const std::vector<long>& passengers)
{
    if (PaxCount > 0)
        LoadPassengers();
    if (!m_passengersLoaded)
        return passengers.empty();
    return m_passengers == passengers;
}

// Answers from PaxCount alone when there are no passengers, which saves the query.
bool CLog::IsPassenger(long personId)
{
    if (PaxCount < 1)
        return false;
    LoadPassengers();
    return std::find(m_passengers.begin(), m_passengers.end(), personId) != m_passengers.end();
}

// Joins the names in their stored order, with the separator from the settings and a blank after
// it.
CString CLog::GetPassengerNames(CQuillavenDoc* document)
{
    if (PaxCount > 0)
        LoadPassengers();
    CString names;
    if (!m_passengersLoaded)
        return names;
    const wchar_t separator = document->GetSettings()->GetPersonSeparator();
    for (size_t i = 0; i < m_passengers.size(); ++i)
    {
        if (i > 0)
            names << separator << ' ';
        if (auto* person = static_cast<CPerson*>(document->GetPersonData()->GetById(m_passengers[i])))
            names << person->GetName();
    }
    return names;
}

// ---------------------------------------------------------------------------
// CLog: texts

CString CLog::GetDescription() const
{
    CString text = FormatDate(TakeOffTime, CString());
    CQuillavenDoc* doc = GetDocument();
    if (doc && AirfieldFromId >= 0 && AirfieldToId >= 0)
    {
        // FindCached looks only at airfields already in memory, so describing an entry runs no
        // query. When either one is not there the text is the date alone.
        auto* from = static_cast<CAirfield*>(doc->GetAirfieldData()->FindCached(AirfieldFromId));
        auto* to = static_cast<CAirfield*>(doc->GetAirfieldData()->FindCached(AirfieldToId));
        if (from && to)
        {
            const int mode = doc->GetSettings()->GetShowAirfieldsAs();
            text << ", " << from->GetCodeOrName(mode) << " -> " << to->GetCodeOrName(mode);
        }
    }
    return text;
}

// FlightAs is stored as an index into this table, so its entries must keep their order. Numbers
// outside 0 to 6 give an empty text.
CString CLog::GetFlightAsName(int value)
{
    static const unsigned ids[] = {IDS_FLIGHT_AS_PIC,         IDS_FLIGHT_AS_SIC,        IDS_FLIGHT_AS_STUDENT,
                                   IDS_FLIGHT_AS_STUDENT_PPL, IDS_FLIGHT_AS_INSTRUCTOR, IDS_FLIGHT_AS_ENGINEER,
                                   IDS_FLIGHT_AS_PICUS};
    if (value < 0 || value > 6)
        return CString();
    return CTranslator::GetText(ids[value]);
}

CString CLog::GetTakeOffTypeName(int value)
{
    switch (value)
    {
    case 0: return QvChosenText(IDS_TAKEOFF_WINCH);
    case 1: return QvChosenText(IDS_TAKEOFF_AEROTOW);
    case 2: return QvChosenText(IDS_TAKEOFF_SELF_LAUNCH);
    default: return CString();
    }
}

CString CLog::GetAirtowTypeName(int value)
{
    switch (value)
    {
    case 0: return QvChosenText(IDS_AIRTOW_NONE);
    case 1: return QvChosenText(IDS_AIRTOW_AIRCRAFT);
    case 2: return "Banner";
    default: return CString();
    }
}

// ---------------------------------------------------------------------------
// CLog: exchange file

CString CLog::GetListName(CQuillavenDoc* document) const
{
    // Named as an import of the exchange file names it: the take-off time
    // where the file gives one, and no route for a sum row.
    const auto* aircraft = static_cast<CAircraft*>(document->GetAircraftData()->GetById(AircraftId));
    return QvLog::EntryName(FormatDate(TakeOffTime, CString()),
                            HasTakeOffLandingTimes() ? FormatTime(TakeOffTime) : CString(),
                            aircraft ? aircraft->GetTailNumber() : CString(),
                            IsSummary() ? CString() : QvLog::RouteName(document, AirfieldFromId, AirfieldToId));
}

// Sets flags that SetValues left out because the duration or the end reading was 0. It only adds
// flags and never clears one, so it belongs after SetValues.
void CLog::KeepGiven(bool times, bool block, bool counter)
{
    if (times)
        Flags |= FlagTimes;
    if (block)
        Flags |= FlagBlock;
    if (counter)
        Flags |= FlagHobbs;
}

// Writes one item element in a form the import can read back. Values equal to their default are
// partly left out, such as the co-pilot or a pilot who did fly, while the elements of a missing
// aircraft or airfield are written empty.
void CLog::WriteXml(CQuillavenDoc* document, CKxXMLFile* xml)
{
    const CString one = L"1";
    const CString none;
    xml->StartElementWithTenAttrs(
        "item", "id", IntToText(static_cast<int>(Id), true), "decimal", IsDecimal() ? one : none, "sum",
        IsSummary() ? one : none, "commercial", IsCommercial() ? one : none, "airline", IsAirline() ? one : none,
        "date", FormatDate(TakeOffTime, L"yyyy-MM-dd"), "off", HasBlockTimes() ? FormatTime(OffBlockTime) : none,
        "takeoff", HasTakeOffLandingTimes() ? FormatTime(TakeOffTime) : none, "landing",
        HasTakeOffLandingTimes() ? FormatTime(GetLandingTime()) : none, "on",
        HasBlockTimes() ? FormatTime(GetOnBlockTime()) : none);

    CString tailNumber;
    CString typeName;
    bool glider = false;
    // Both lookups may fail; the aircraft and type elements are then written empty, and the flight
    // does not count as one of a glider.
    if (auto* aircraft = static_cast<CAircraft*>(document->GetAircraftData()->GetById(AircraftId)))
    {
        tailNumber = aircraft->GetTailNumber();
        if (auto* type = static_cast<CType*>(document->GetTypeData()->GetById(aircraft->GetTypeId())))
        {
            typeName = type->GetName();
            glider = type->IsGlider();
        }
    }
    xml->WriteElement("aircraft", tailNumber);
    xml->WriteElement("type", typeName);
    xml->WriteElement("pic", QvLog::PersonNameForXml(document, PilotId));
    if (CoPilotId >= 0)
        xml->WriteElement("sic", QvLog::PersonNameForXml(document, CoPilotId));
    xml->WriteElement("as", IntToText(FlightAs));
    // Written only for the exception: a missing element stands for a pilot who was flying.
    if (!IsPilotFlying)
        xml->WriteElement("pilotflying", L"0");
    if (!IsSummary())
    {
        const long ids[2] = {AirfieldFromId, AirfieldToId};
        const char* names[2] = {"from", "to"};
        for (int i = 0; i < 2; ++i)
        {
            // Both elements appear for every flight that is not a summary; an airfield that is not
            // found gives them empty attributes.
            CAirfield* airfield = QvLog::FindAirfield(document, ids[i]);
            xml->WriteElementWithThreeAttrs(names[i], none, "name", airfield ? airfield->GetName() : none, "icao",
                                            airfield ? airfield->GetIcaoCode() : none, "iata",
                                            airfield ? airfield->GetIataCode() : none);
        }
    }
    xml->WriteElementWithFourAttrs("flighttime", IntToText(FlightTime), "ifr", IntToText(FlightTimeIfr), "ifract",
                                   IntToText(FlightTimeIfrAct), "ifrsim", IntToText(FlightTimeIfrSim), "night",
                                   IntToText(FlightTimeNight));
    xml->WriteElementWithOneAttr("landings", IntToText(Landings), "night", IntToText(LandingsNight));
    // Values the entry holds are written whatever its kind, so that they come
    // back: a take-off type kept after the type stopped being a glider, a
    // discount of one value alone, approaches of a private or summed IFR
    // flight, the passengers of a commercial summary entry.
    if (glider || TakeOffType != 0)
        xml->WriteElement("takeofftype", IntToText(TakeOffType, true));
    xml->WriteElement("extended", IsOver100km ? one : none);
    if (HasHobbs())
        xml->WriteElementWithTwoAttrs("hobbs", none, "from", IntToText(HobbsFrom, true), "to",
                                      IntToText(HobbsTo, true));
    if (CostInputType != 0)
    {
        xml->WriteElementWithFourAttrs("cost", none, "type", IntToText(CostInputType, true), "name",
                                       QvLog::PersonNameForXml(document, m_costPersonId), "hourly",
                                       IntToText(CostPerHour, true), "flight", IntToText(CostPerFlight));
        // One of the two values is enough for the element, so a limit without a price, or the
        // reverse, is kept as well.
        if (DiscountFrom != 0 || DiscountCostPerHour != 0)
            xml->WriteElementWithTwoAttrs("discount", none, "hourly", IntToText(DiscountCostPerHour, true), "from",
                                          IntToText(DiscountFrom));
    }
    if ((IsCommercial() && !IsSummary()) ||
        std::any_of(std::begin(Approaches), std::end(Approaches), [](int count) { return count != 0; }))
        xml->WriteElementWithSixAttrs("approaches", none, "ils", IntToText(Approaches[0]), "loc",
                                      IntToText(Approaches[1]), "vor", IntToText(Approaches[2]), "ndb",
                                      IntToText(Approaches[3]), "gps", IntToText(Approaches[4]), "par",
                                      IntToText(Approaches[5]));
    if (IsCommercial())
        xml->WriteElement("passengers", IntToText(Pax));
    xml->WriteElement("airtow", IntToText(AirtowType));
    xml->WriteElement("note", Comment);
    if (PaxCount > 0)
    {
        LoadPassengers();
        // Several passengers are grouped under a pax element, while a single one is written as a
        // person element directly in the item.
        if (m_passengers.size() > 1)
        {
            xml->StartElement("pax");
            for (long id : m_passengers)
                xml->WriteElement("person", QvLog::PersonNameForXml(document, id));
            xml->EndElement();
        }
        else if (m_passengers.size() == 1)
        {
            xml->WriteElement("person", QvLog::PersonNameForXml(document, m_passengers[0]));
        }
    }
    // Closes the item opened at the top; the elements between belong to it.
    xml->EndElement();
}

// ---------------------------------------------------------------------------
// CLogData

CLogData::CLogData(CQuillavenDoc* document)
    : CDbDataFiltered(document, "Log", "Log.OffBlockTime,Log.TakeOffTime,Log.Id")
{
}

CLogData::~CLogData() = default;

// The year goes back to -1, meaning no restriction, since it would otherwise still narrow the list
// filled next.
void CLogData::Clear()
{
    CDbDataFiltered::Clear();
    m_year = -1;
    InvalidateNumbers();
}

namespace {
// The columns of an entry, in the order CLog::Read takes them.
const char* const kLogColumns =
    "Id,ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
    "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,"
    "IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,HobbsFrom,HobbsTo,"
    "CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,ApproachesIls,ApproachesLoc,"
    "ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,Pax,AirtowType,AltitudesCount,GpsDataCount,Comment";

} // namespace

// Fills the cache for many ids with a few statements per chunk instead of several per entry: first
// the rows, then the cost bearers and, if wanted, the passengers. Entries already in the cache are
// not read again, so pointers to them stay good and their values are not replaced.
void CLogData::LoadIds(const std::vector<long>& ids, bool passengers)
{
    CKxDbConnection* connection = GetConnection();
    try
    {
        for (size_t from = 0; from < ids.size(); from += kBulkChunk)
        {
            // The ids are taken in pieces of kBulkChunk, the last one shorter: with a chunk of
            // 100, a list of 250 gives 100, 100 and 50.
            const size_t to = std::min(ids.size(), from + kBulkChunk);
            std::vector<long> chunk(ids.begin() + static_cast<ptrdiff_t>(from),
                                    ids.begin() + static_cast<ptrdiff_t>(to));
            const CString condition = IdCondition(chunk);
            std::vector<CLog*> fresh;
            {
                // Straight from the statement: each value is converted once,
                // with no copy of the rows in between.
                CKxDbRowReader rows(connection, CString("SELECT ") + kLogColumns + " FROM Log WHERE " + condition);
                while (rows.Next())
                {
                    long id = 0;
                    rows.FillValueLong(0, id, 0);
                    // The condition may bring more rows than were asked for, and some may be
                    // cached already. Taking one of those would replace a cached entry that others
                    // still point to.
                    if (!WantsId(chunk, id) || m_cache.count(id))
                        continue;
                    auto entry = std::make_unique<CLog>();
                    // ReadColumns is used here instead of Read, which would run a bearer query for
                    // each entry. The block below supplies the bearers.
                    entry->SetCollection(this);
                    entry->ReadColumns(rows);
                    fresh.push_back(entry.get());
                    // The cache takes over the entry; the pointer in fresh is only borrowed for
                    // the cost step.
                    m_cache[id] = entry.release();
                }
            }
            // The bearers of the flight costs, the first person of each cost.
            std::unordered_map<long, CLog*> byCost;
            std::vector<long> costs;
            for (CLog* entry : fresh)
                if (entry->CostInputType != 0 && entry->CostId >= 0)
                {
                    byCost[entry->CostId] = entry;
                    costs.push_back(entry->CostId);
                }
            if (!costs.empty())
            {
                CKxDbRowReader rows(connection, "SELECT CostId,PersonId FROM CostPerson WHERE " +
                                                    IdCondition(costs, "CostId") + " ORDER BY CostId,Pos");
                long last = -1;
                while (rows.Next())
                {
                    long costId = 0;
                    rows.FillValueLong(0, costId, 0);
                    // Rows come sorted by cost and position, so the first row of each cost names
                    // its bearer and the rest are skipped.
                    if (costId == last)
                        continue;
                    last = costId;
                    auto it = byCost.find(costId);
                    if (it != byCost.end())
                        rows.FillValueLong(1, it->second->m_costPersonId, -1);
                }
            }
            if (!passengers)
                continue;
            std::unordered_map<long, CLog*> withPax;
            std::vector<long> logs;
            for (long id : chunk)
            {
                auto* entry = static_cast<CLog*>(FindCached(id));
                // This covers the whole chunk and not just the fresh entries, since an entry
                // cached earlier may still lack its passengers.
                if (entry && entry->PaxCount > 0 && !entry->m_passengersLoaded)
                {
                    withPax[id] = entry;
                    entry->m_passengers.clear();
                    logs.push_back(id);
                }
            }
            if (logs.empty())
                continue;
            // The chunk's own range when its ids lie close together: the
            // flights with passengers among them are scattered over it, and
            // a list of them costs more to parse than the range to scan.
            const bool range = static_cast<unsigned long>(chunk.back() - chunk.front()) < 2 * chunk.size();
            const CString pax = range ? wxString::Format("LogId BETWEEN %ld AND %ld", chunk.front(), chunk.back())
                                      : IdCondition(logs, "LogId");
            CKxDbRowReader rows(connection, "SELECT LogId,PersonId FROM LogPax WHERE " + pax + " ORDER BY LogId,Pos");
            while (rows.Next())
            {
                long logId = 0;
                long personId = 0;
                rows.FillValueLong(0, logId, 0);
                rows.FillValueLong(1, personId, 0);
                // The range can also bring passengers of flights that are not in withPax; those
                // rows are passed over.
                auto it = withPax.find(logId);
                if (it != withPax.end())
                    it->second->m_passengers.push_back(personId);
            }
            // Marked only after all rows have been read, including flights for which none came. If
            // the reader throws before this, the entries stay unloaded and LoadPassengers fetches
            // their lists later.
            for (auto& entry : withPax)
                entry.second->m_passengersLoaded = true;
        }
    }
    catch (const CString&)
    {
        // A row that cannot be read stays unloaded; GetById reports it.
    }
}

// Prepares the rows about to be shown, from first to last inclusive, so that drawing them finds
// flights, passengers, airfields and people in memory. A range outside the list is cut to it; an
// empty one loads nothing.
void CLogData::LoadRows(int first, int last)
{
    std::vector<long> ids;
    first = std::max(first, 0);
    last = std::min(last, GetCount() - 1);
    // The rows not read yet, and read rows whose passengers are not: a list
    // or a snapshot that shows the passengers then asks nothing per row.
    for (int row = first; row <= last; ++row)
    {
        const long id = m_ids[static_cast<size_t>(row)];
        const auto* cached = static_cast<const CLog*>(FindCached(id));
        if (!cached || (cached->PaxCount > 0 && !cached->m_passengersLoaded))
            ids.push_back(id);
    }
    LoadIds(ids, true);
    // The airfields and crew the rows name, read in bulk as well: a list
    // shows them on every row, and read one by one they cost a query each.
    std::vector<long> airfields, persons;
    // This can only run after LoadIds, because the airfield and person ids come from the loaded
    // entries. A row that could not be read is simply missing here.
    for (int row = first; row <= last; ++row)
        if (const auto* entry = static_cast<const CLog*>(FindCached(m_ids[static_cast<size_t>(row)])))
        {
            for (long id : {entry->AirfieldFromId, entry->AirfieldToId})
                if (id >= 0)
                    airfields.push_back(id);
            for (long id : {entry->PilotId, entry->CoPilotId})
                if (id >= 0)
                    persons.push_back(id);
        }
    // The same few airfields and people return on many rows; sorting and removing repeats leaves
    // each id once.
    for (std::vector<long>* ids : {&airfields, &persons})
    {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    CQuillavenDoc* doc = GetOwner();
    if (doc && !airfields.empty())
        doc->GetAirfieldData()->LoadEntries(airfields);
    if (doc && !persons.empty())
        doc->GetPersonData()->LoadEntries(persons);
}

// Loads the flights in bulk before the general export walks through them, which saves reading them
// one at a time. The condition on IsChanged limits that to the flights an export of changes needs.
void CLogData::ExportXml(CQuillavenDoc* document, CKxXMLFile* xml, IKxProgress* progress, bool changedOnly, int total,
                         int* counter)
{
    CString sql = "SELECT Id FROM Log";
    if (changedOnly)
        sql << " WHERE IsChanged=1";
    std::vector<long> ids;
    {
        CKxDbCommand cmd(document->GetConnection(), sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        for (; rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids.push_back(id);
        }
    }
    LoadIds(ids, true);
    CDbDataFiltered::ExportXml(document, xml, progress, changedOnly, total, counter);
}

// Reads a single flight, with its cost bearer, and passes ownership to the caller; null when no
// row has this id. For many flights LoadIds is the cheaper way.
CDbEntryBase* CLogData::LoadEntry(long id)
{
    CKxDbPreparedCommand& cmd = KeptCommand(m_statements[2], CString("SELECT ") + kLogColumns + " FROM Log WHERE id=?");
    cmd.BindLong(1, id);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    if (!rs->HasRecord())
        return nullptr;
    auto entry = std::make_unique<CLog>();
    // Set before Read, which asks the entry for its document when the flight has a cost.
    entry->SetCollection(this);
    entry->Read(rs);
    return entry.release();
}

// The year is taken from the take-off time, so a flight that leaves the block on 31 December and
// takes off after midnight belongs to the new year. A filter condition is joined to it with AND.
CString CLogData::BuildWhere()
{
    CString where;
    if (m_year > 0)
        where = wxString::Format("YEAR(TakeOffTime)=%d", m_year);
    if (m_filter)
    {
        const CString condition = m_filter->GetWhere();
        if (!condition.empty())
            CDbFilterEntry::AppendAnd(where, condition);
    }
    return where;
}

// Year and filter exclude each other: setting a filter drops the year. Passing null keeps the
// year, which SetYear depends on.
void CLogData::SetFilter(CDbFilterEntry* filter)
{
    if (filter && m_year > 0)
        m_year = -1;
    CDbDataFiltered::SetFilter(filter);
}

// The year is stored before the filter is cleared, since BuildWhere reads both at the end. A year
// of 0 or less lifts the restriction and leaves a filter in place. Choosing the current year again
// does nothing.
void CLogData::SetYear(int year)
{
    if (year == m_year)
        return;
    m_year = year;
    if (m_year > 0)
        SetFilter(nullptr);
    SetWhere(BuildWhere(), true);
}

namespace {
// Flights with their aircraft (id, aircraft id).
using FlightAircraft = std::vector<std::pair<long, long>>;

// The aircraft of every flight, sorted by the flight's id and in the list's
// date order.
struct FlightsOfLog
{
    FlightAircraft byId;
    FlightAircraft byDate;
};

// The flights' date order of the whole list: its default order.
const char* const kDateOrder = "Log.OffBlockTime,Log.TakeOffTime,Log.Id";

// The flight with this id and its aircraft, from flights sorted by id; null
// when there is none.
const std::pair<long, long>* FlightById(const FlightAircraft& byId, long id)
{
    // A binary search, so byId must be sorted by id. The pointer leads into the vector and is good
    // only as long as that is not changed.
    const auto flight =
        KxFindAscending(byId.begin(), byId.end(), id, [](const std::pair<long, long>& p) { return p.first; });
    return flight == byId.end() ? nullptr : &*flight;
}

// The aircraft of every flight read through a session, with one scan of the
// flights and one of the date index. Null when a read fails (the list's own
// query then reports it), the two reads disagree (the file changed between
// them) or cancel is set.
std::shared_ptr<FlightsOfLog> ReadFlightsOfLog(KxDbSession& session, const std::atomic<bool>& cancel)
{
    wxString reason;
    // Runs one query and gives each row to take. It returns true only after the last row; a
    // failure, a cancel or a false from take ends it with false, so a partial result is never
    // used.
    const auto scan = [&](const wxString& sql, const auto& take) {
        const std::unique_ptr<CKxDbRowReader> rows = CKxDbRowReader::Reading(session, sql, reason);
        if (!rows)
            return false;
        for (;;)
        {
            // Asked once per row, so giving up takes effect soon even in a long logbook. Relaxed
            // order is enough, as the flag carries no other data with it.
            if (cancel.load(std::memory_order_relaxed))
                return false;
            switch (rows->Advance(reason))
            {
            case CKxDbRowReader::Step::Row:
                if (!take(*rows))
                    return false;
                break;
            case CKxDbRowReader::Step::Done: return true;
            case CKxDbRowReader::Step::Failed: return false;
            }
        }
    };
    auto flights = std::make_shared<FlightsOfLog>();
    // Two integers of every flight, in id order, straight from the statement.
    if (!scan("SELECT Id,IFNULL(AircraftId,-1) FROM Log ORDER BY Id", [&](const CKxDbRowReader& rows) {
            // A flight without an aircraft gets -1 and stays in the list, so both scans must
            // arrive at the same number of flights.
            flights->byId.emplace_back(static_cast<long>(rows.Integer(0)), static_cast<long>(rows.Integer(1)));
            return true;
        }))
        return nullptr;
    // The ids in date order from the date index alone, each given its
    // aircraft from the scan above.
    const FlightAircraft& byId = flights->byId;
    flights->byDate.reserve(byId.size());
    if (!scan(wxString("SELECT Log.Id FROM Log ORDER BY ") + kDateOrder, [&](const CKxDbRowReader& rows) {
            const auto* flight = FlightById(byId, static_cast<long>(rows.Integer(0)));
            // An id unknown to the first scan means a flight was added in between, and the result
            // is given up.
            if (flight)
                flights->byDate.push_back(*flight);
            return flight != nullptr;
        }))
        return nullptr;
    // The opposite case: a flight deleted between the scans makes the second list shorter.
    if (flights->byDate.size() != byId.size())
        return nullptr;
    return flights;
}

// The aircraft of every flight as last read, kept while the file holds the
// same rows: the same opening, no write of this connection or another one
// since. Sorting a heading up and down reads them once.
struct KeptFlights
{
    // Guards mark and flights as a pair, so a reader never sees the flights of one state with the
    // mark of another.
    std::mutex lock;
    KxDbChangeMark mark;
    std::shared_ptr<const FlightsOfLog> flights;
};

KeptFlights& Kept()
{
    static KeptFlights kept;
    return kept;
}

std::shared_ptr<const FlightsOfLog> KeptAt(const KxDbChangeMark& mark)
{
    KeptFlights& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    // An unknown mark never matches. The caller receives its own share of the list, which stays
    // alive even if Keep replaces the kept one meanwhile.
    return mark.IsKnown() && kept.mark == mark ? kept.flights : nullptr;
}

// Only the latest list is kept, one for the whole program: keeping the flights of another file
// replaces it.
void Keep(const KxDbChangeMark& mark, std::shared_ptr<const FlightsOfLog> flights)
{
    KeptFlights& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.mark = mark;
    kept.flights = std::move(flights);
}

// The aircraft of every flight, kept as above or read now through the
// connection.
std::shared_ptr<const FlightsOfLog> AircraftOfFlights(CKxDbConnection* connection)
{
    // The mark is taken before the read and compared again afterwards.
    const KxDbChangeMark now = KxDbCurrentMark(connection);
    if (auto kept = KeptAt(now))
        return kept;
    const KxDbConnectionRef session = connection->GetConnection();
    if (!session)
        return nullptr;
    static const std::atomic<bool> going{false};
    std::shared_ptr<const FlightsOfLog> flights = ReadFlightsOfLog(*session, going);
    // A write during the read would make the list older than the mark. It is then returned for
    // this one use but not kept.
    if (flights && now.IsKnown() && KxDbCurrentMark(connection) == now)
        Keep(now, flights);
    return flights;
}

// A read of the flights' aircraft beside the window, through a connection of
// its own that cannot write. What it read is kept only when the window's
// connection saw no write (of its own or another one's) between the start of
// the read and its end.
struct ReadBeside
{
    // The window's connection, used on the main thread to ask for its mark; the worker reads
    // through a session of its own.
    CKxDbConnection* connection = nullptr;
    // The opening and state of the file at the start; a connection closed
    // or opened anew since has another mark.
    KxDbChangeMark mark;
    // Written by the worker before it posts its end.
    std::shared_ptr<const FlightsOfLog> flights;
    // Declared last: stopped first when the read goes.
    QvWorkerThread worker;
};

// The read under way; touched on the main thread only.
std::shared_ptr<ReadBeside> g_readBeside;

// The end of a read, on the main thread.
void ReadBesideEnded(const std::shared_ptr<ReadBeside>& read)
{
    // An end may arrive after the read was replaced by a newer one, whose state must not be
    // disturbed.
    if (g_readBeside != read)
        return; // given up or replaced
    g_readBeside.reset();
    // The worker is stopped before its result is taken over. The parameter still holds the read,
    // so it outlives the reset above.
    read->worker.Stop();
    if (read->flights && KxDbCurrentMark(read->connection) == read->mark)
        Keep(read->mark, read->flights);
}
} // namespace

// Supplies the list's ids for the four orders by type name or tail number, up or down. False means
// another order, or a list of flights that could not be had or does not match; ids is changed only
// on success.
bool CLogData::ReadOrderedIds(std::vector<long>& ids)
{
    // A heading of the type's or the aircraft's name sorts by that text,
    // equal texts in date order. Each aircraft gets the rank of its text
    // under the same sort key the list query would use, read once; the rows
    // are taken in date order (kept for the whole list, else read through
    // the date index) and put in rank order, each rank keeping its date
    // order. The query's joins and condition apply.
    static const char* const kAfterDescending = " DESC,Log.OffBlockTime ASC,Log.TakeOffTime ASC,Log.Id ASC";
    static const struct
    {
        const char* column;
        const char* tables;
    } kNames[] = {{"Type.Name", "Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id"},
                  {"Aircraft.TailNumber", "Aircraft"}};
    const char* column = nullptr;
    const char* tables = nullptr;
    bool descending = false;
    for (const auto& name : kNames)
    {
        // The whole order text must match, including the date order behind the name, because the
        // result is built with exactly that order among equal names.
        if (m_orderBy == CString(name.column) + "," + kDateOrder)
            column = name.column;
        else if (m_orderBy == CString(name.column) + kAfterDescending)
        {
            column = name.column;
            descending = true;
        }
        if (column)
        {
            tables = name.tables;
            break;
        }
    }
    if (!column)
        return false;
    CKxDbConnection* connection = GetConnection();
    std::unordered_map<long, long> ranks;
    long rankCount = 0;
    {
        // DENSE_RANK gives equal texts the same rank without gaps. Two aircraft of one type thus
        // share a rank, and their flights mix by date as the query would have them.
        CKxDbCommand cmd(connection, "SELECT Aircraft.Id,DENSE_RANK() OVER (ORDER BY " +
                                         CKxDbOrderKeys::WithSortKeys(connection, column) + ") FROM " + tables);
        for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            long rank = 0;
            rs->FillValueLong(0, id, 0);
            rs->FillValueLong(1, rank, 0);
            // Rank 0 is reserved for flights to be left out, so ranks have to start at 1.
            if (rank < 1)
                return false;
            ranks[id] = rank;
            rankCount = std::max(rankCount, rank);
        }
    }
    // A flight whose aircraft has no rank (0 here) is left out, as the
    // query's join leaves it. Flights of one aircraft follow each other
    // often: the last aircraft's rank is at hand.
    long lastAircraft = -1;
    long lastRank = -1;
    const auto rankOf = [&](long aircraft) {
        // A negative lastRank makes the first call look up its aircraft even when that is -1, the
        // value of a flight without one.
        if (aircraft != lastAircraft || lastRank < 0)
        {
            const auto rank = ranks.find(aircraft);
            lastAircraft = aircraft;
            // Descending turns the ranks round: with 3 ranks, rank 1 becomes 3 and rank 3 becomes
            // 1. Dates within a rank still run forward.
            lastRank = rank == ranks.end() ? 0 : descending ? rankCount + 1 - rank->second : rank->second;
        }
        return lastRank;
    };
    const std::shared_ptr<const FlightsOfLog> flights = AircraftOfFlights(connection);
    if (!flights)
        return false;
    // The flights in date order with their aircraft: the kept order as it
    // is for the whole list, else the rows of the condition read through
    // the date index (the date index alone without a condition).
    const FlightAircraft* inDateOrder = &flights->byDate;
    FlightAircraft chosen;
    if (!m_where.empty())
    {
        CString sql = "SELECT Log.Id FROM Log";
        // Type is tested first because its join brings in Aircraft as well; a condition naming
        // both tables needs the wider join. GetJoin follows the same rule.
        if (m_where.Contains("Type."))
            sql << " INNER JOIN (Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id";
        else if (m_where.Contains("Aircraft."))
            sql << " INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id";
        sql << " WHERE " << m_where << " ORDER BY " << kDateOrder;
        CKxDbRowReader reader(connection, sql);
        while (reader.Next())
        {
            const auto* flight = FlightById(flights->byId, static_cast<long>(reader.Integer(0)));
            // The condition found a flight the kept list does not have, so the two do not describe
            // the same state.
            if (!flight)
                return false;
            chosen.push_back(*flight);
        }
        inDateOrder = &chosen;
    }
    // A counting sort by rank keeps the date order within each rank:
    // counted, then placed.
    std::vector<size_t> starts(static_cast<size_t>(rankCount) + 2, 0);
    // Each flight is counted one place above its rank, so that the sums below turn counts into
    // starting places.
    for (const auto& flight : *inDateOrder)
        if (const long rank = rankOf(flight.second); rank > 0)
            ++starts[static_cast<size_t>(rank) + 1];
    // Example: flights 11, 12 and 13 in date order with ranks 2, 1 and 2. The counts 0, 0, 1, 2
    // add up to 0, 0, 1, 3: rank 1 starts at place 0, rank 2 at place 1, and the last sum is the
    // length. Placing them gives 12, 11, 13.
    for (size_t r = 1; r < starts.size(); ++r)
        starts[r] += starts[r - 1];
    ids.assign(starts.back(), 0);
    for (const auto& flight : *inDateOrder)
        if (const long rank = rankOf(flight.second); rank > 0)
            ids[starts[static_cast<size_t>(rank)]++] = flight.first;
    return true;
}

// Only the effect on the kept list matters here, so the result is dropped. The read runs on the
// calling thread; PrepareSortByNameBeside does it without holding that thread up.
void CLogData::PrepareSortByName()
{
    if (GetConnection()->IsOpen())
        AircraftOfFlights(GetConnection());
}

// Starts reading the flights' aircraft in a worker, if that is of use and can be done beside the
// window. During a transaction it does not start, because a second connection cannot see writes
// that are not committed yet. Must be called on the main thread, which alone touches g_readBeside.
void CLogData::PrepareSortByNameBeside()
{
    CKxDbConnection* connection = GetConnection();
    const KxDbConnectionRef session = connection->GetConnection();
    // A reader beside a file without the write-ahead journal would hold off
    // the window's writes.
    if (!session || !session->IsWal() || KxDbInTransaction(connection))
        return;
    const KxDbChangeMark now = KxDbCurrentMark(connection);
    // Nothing to do without a known state, with the list already kept, or with a read of this very
    // state under way. A read of an older state is stopped and replaced.
    if (!now.IsKnown() || KeptAt(now) ||
        (g_readBeside && g_readBeside->connection == connection && g_readBeside->mark == now))
        return;
    StopPreparingSortByName();
    auto read = std::make_shared<ReadBeside>();
    read->connection = connection;
    read->mark = now;
    g_readBeside = read;
    // The worker's own copy: the string is never shared between threads.
    const wxString path = wxString(session->Path().wc_str());
    // The worker holds the read only as long as it runs; its end is told on
    // the main thread, which holds the read from then on.
    ReadBeside* const worker = read.get();
    // The worker gets a plain pointer and only the posted end a weak one. The thread therefore
    // never keeps the read alive, and an end that comes after the read was given up finds nothing.
    read->worker.Start([worker, path, weak = std::weak_ptr<ReadBeside>(read)] {
        KxDbSession reading;
        // Both scans in one read transaction: one state of the file.
        if (reading.Open(path, true) && reading.RunNative("BEGIN"))
        {
            worker->flights = ReadFlightsOfLog(reading, worker->worker.GivenUp());
            reading.RunNative("COMMIT");
        }
        // Posted also when opening or reading failed. The flights are then null and nothing is
        // kept, but the main thread still learns that the read is over.
        KxPostToMainThread([weak] {
            if (const std::shared_ptr<ReadBeside> ended = weak.lock())
                ReadBesideEnded(ended);
        });
    });
}

// True only for the file's present state: after any write the kept list no longer matches, and
// this turns false until the flights are read again.
bool CLogData::IsSortByNamePrepared()
{
    return GetConnection()->IsOpen() && KeptAt(KxDbCurrentMark(GetConnection())) != nullptr;
}

bool CLogData::IsPreparingSortByName() { return g_readBeside != nullptr; }

void CLogData::StopPreparingSortByName()
{
    // The global pointer is emptied first, so the read already counts as given up while its worker
    // is being stopped. The local pointer keeps the object alive until Stop has returned.
    const std::shared_ptr<ReadBeside> read = std::move(g_readBeside);
    g_readBeside.reset();
    if (read)
        read->worker.Stop();
}

// Joins only the tables that the condition or the sort order names; the plain list reads Log
// alone. As the joins are inner ones, a list that uses them leaves out flights without an
// aircraft.
CString CLogData::GetJoin() const
{
    const auto uses = [this](const char* text) { return m_where.Contains(text) || m_orderBy.Contains(text); };
    if (uses("Type."))
        return "INNER JOIN (Aircraft INNER JOIN Type ON Aircraft.TypeId=Type.Id) ON Log.AircraftId=Aircraft.Id";
    if (uses("Aircraft."))
        return "INNER JOIN Aircraft ON Log.AircraftId=Aircraft.Id";
    return CString();
}

// True when numbers are plain positions and the list is unfiltered in its default order. Delete
// and AddOrUpdate then do without ResetNumbers.
bool CLogData::ViewNumbersRows() const
{
    return GetOwner()->GetSettings()->GetFlightNoType() == 0 && !m_filter && m_orderBy == m_defaultOrderBy;
}

// Removes a flight with its aircraft-log and cost rows inside one savepoint, and drops it from the
// collection only after that has been released. On false the entry is still in the collection.
bool CLogData::Delete(CDbEntryBase* record)
{
    auto* entry = static_cast<CLog*>(record);
    CQuillavenDoc* doc = GetOwner();
    CKxDbConnection* connection = GetConnection();
    // Noted before anything is deleted, since the cost row can only go at the very end.
    const long costId = entry->GetCostId();
    bool touchedAircraftLog = false;
    bool touchedCosts = false;
    bool ok = false;
    {
        // The aircraft-log row, the entry and its cost row go together or
        // not at all.
        CKxDbSavepoint savepoint(connection);
        if (!savepoint.IsActive())
            return false;
        try
        {
            ok = true;
            if (doc->GetSettings()->IsModuleActive(CQuillavenDoc::ModuleAircraftLog) && !entry->IsSummary())
            {
                if (CAircraftLog* row = entry->FindAircraftLog())
                {
                    touchedAircraftLog = true;
                    ok = doc->GetAircraftLogData()->Delete(row);
                }
            }
            if (ok)
                ok = CKxDbCommand::ExecuteDirect(connection,
                                                 wxString::Format("DELETE FROM Log WHERE Id=%ld", entry->GetId()));
            // The cost row goes after the Log row, which refers to it.
            if (ok && costId != -1)
            {
                CCostData* costs = doc->GetCostData();
                if (auto* cost = static_cast<CCost*>(costs->GetById(costId)))
                {
                    touchedCosts = true;
                    ok = costs->Delete(cost);
                }
            }
            // Releasing is part of the result: if it fails, the deletes are undone like those of
            // any other failed step.
            if (ok)
                ok = savepoint.Release();
        }
        catch (...)
        {
            ok = false;
        }
        if (!ok)
        {
            // The database is put back first and the collections are read again after it; the
            // other way round they would pick up the state being undone. Only those that were
            // touched need it.
            savepoint.Rollback();
            try
            {
                if (touchedAircraftLog)
                    doc->GetAircraftLogData()->Requery();
                if (touchedCosts)
                    doc->GetCostData()->Requery();
            }
            catch (...)
            {
                // Reported by the database layer.
            }
            return false;
        }
    }
    // The entry is not to be used after this point.
    Forget(entry);
    InvalidateNumbers();
    if (!ViewNumbersRows())
        ResetNumbers();
    return true;
}

// Whole nautical miles, cut off and not rounded: 99.9 gives 99. The result is 0 for a summary, for
// equal or missing airfields and for airfields without a position, so 0 also stands for unknown.
int CLogData::ComputeDistance(bool summary, long airfieldFromId, long airfieldToId)
{
    if (summary || airfieldFromId < 0 || airfieldToId < 0 || airfieldFromId == airfieldToId)
        return 0;
    CAirfield* from = QvLog::FindAirfield(m_owner, airfieldFromId);
    CAirfield* to = QvLog::FindAirfield(m_owner, airfieldToId);
    if (!from || !to || !from->HasPosition() || !to->HasPosition())
        return 0;
    return static_cast<int>(
        GetDistance(from->GetLatitude(), from->GetLongitude(), to->GetLatitude(), to->GetLongitude()));
}

// Stores a new flight or changes an existing one, depending on *entry. An entry that already has
// all these values is not written: the result is true and *written stays false, so IsChanged and
// the numbers are left alone.
bool CLogData::AddOrUpdate(CLog** entry, bool* written, bool summary, bool commercial, bool airline, bool times,
                           bool decimal, bool block, bool counter, const COleDateTime& date, long aircraftId,
                           long pilotId, long coPilotId, const std::vector<long>& passengers, int flightAs,
                           bool isPilotFlying, long airfieldFromId, long airfieldToId, const COleDateTime& takeOffTime,
                           int flightDuration, int flightTime, const COleDateTime& offBlockTime, int blockDuration,
                           int landings, int takeOffType, bool isOver100km, bool ifr, int flightTimeIfr,
                           int flightTimeIfrAct, int flightTimeIfrSim, bool night, int flightTimeNight,
                           int landingsNight, int hobbsFrom, int hobbsTo, int costInputType, long costPersonId,
                           int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour,
                           int approachesIls, int approachesLoc, int approachesVor, int approachesNdb,
                           int approachesGps, int approachesPar, int pax, int airtowType, const CString& comment)
{
    *written = false;
    bool result = false;
    const int distance = ComputeDistance(summary, airfieldFromId, airfieldToId);
    // One lambda for both branches, so a new flight and a changed one get their values in exactly
    // the same way.
    const auto setValues = [&](CLog* log) {
        log->SetValues(summary, commercial, airline, times, decimal, block, counter, date, aircraftId, pilotId,
                       coPilotId, passengers, flightAs, isPilotFlying, airfieldFromId, airfieldToId, distance,
                       takeOffTime, flightDuration, flightTime, offBlockTime, blockDuration, landings, takeOffType,
                       isOver100km, ifr, flightTimeIfr, flightTimeIfrAct, flightTimeIfrSim, night, flightTimeNight,
                       landingsNight, hobbsFrom, hobbsTo, costInputType, costPersonId, costPerHour, costPerFlight,
                       discountFrom, discountCostPerHour, approachesIls, approachesLoc, approachesVor, approachesNdb,
                       approachesGps, approachesPar, pax, airtowType, comment);
    };
    if (*entry)
    {
        CLog* log = *entry;
        const int approaches[6] = {approachesIls, approachesLoc, approachesVor,
                                   approachesNdb, approachesGps, approachesPar};
        // Single values are compared first; each group of times, IFR, night, counter and cost
        // values is compared only if it is in use. SetValues clears an unused group, so what the
        // caller passes for it does not matter.
        bool same = summary == log->IsSummary() && commercial == log->IsCommercial() && airline == log->IsAirline() &&
                    times == log->HasTakeOffLandingTimes() && decimal == log->IsDecimal() &&
                    block == log->HasBlockTimes() && counter == log->HasHobbs() && date == log->GetFlightDate() &&
                    aircraftId == log->AircraftId && pilotId == log->PilotId && coPilotId == log->CoPilotId &&
                    log->HasSamePassengers(passengers) && flightAs == log->FlightAs &&
                    isPilotFlying == log->IsPilotFlying && airfieldFromId == log->AirfieldFromId &&
                    airfieldToId == log->AirfieldToId && distance == log->Distance;
        // Times of day are compared by hour and minute on the entry's day.
        if (same && times)
            same = QvLog::AtTime(date, takeOffTime.GetHour(), takeOffTime.GetMinute()) == log->TakeOffTime &&
                   flightDuration == log->FlightDuration;
        same = same && flightTime == log->FlightTime;
        // The stored off-block time holds the flight's date plus hour and minute, so the input is
        // brought to that form first. Comparing the raw values would report a change because of
        // the day or the seconds.
        if (same && block)
            same = QvLog::AtTime(date, offBlockTime.GetHour(), offBlockTime.GetMinute()) == log->OffBlockTime &&
                   blockDuration == log->GetTotalTime();
        same = same && landings == log->Landings && takeOffType == log->TakeOffType &&
               isOver100km == log->IsOver100km && ifr == log->IsIfr();
        if (same && ifr)
            same = flightTimeIfr == log->FlightTimeIfr && flightTimeIfrAct == log->FlightTimeIfrAct &&
                   flightTimeIfrSim == log->FlightTimeIfrSim;
        same = same && night == log->IsNight();
        if (same && night)
            same = flightTimeNight == log->FlightTimeNight && landingsNight == log->LandingsNight;
        if (same && counter)
            same = hobbsFrom == log->HobbsFrom && hobbsTo == log->HobbsTo;
        // The bearer is compared even without a cost. SetValues stores -1 in that case, so a
        // caller without a cost has to pass -1, or the entry counts as changed.
        same = same && costInputType == log->CostInputType && costPersonId == log->m_costPersonId;
        if (same && costInputType != 0)
            same = costPerHour == log->CostPerHour && costPerFlight == log->CostPerFlight &&
                   discountFrom == log->DiscountFrom && discountCostPerHour == log->DiscountCostPerHour;
        for (int i = 0; same && i < 6; ++i)
            same = approaches[i] == log->Approaches[i];
        // Pax follows the same rule: it is stored as 0 for a flight that is neither commercial nor
        // airline.
        same = same && pax == log->Pax && airtowType == log->AirtowType && comment == log->Comment;
        if (same)
            return true;
        setValues(log);
        result = Update(log);
        *written = result;
    }
    else
    {
        auto log = std::make_unique<CLog>();
        setValues(log.get());
        result = Add(log.get());
        *written = result;
        // The collection has taken the new entry over. When Add fails, the unique_ptr deletes it
        // and *entry stays null.
        if (result)
            *entry = log.release();
    }
    if (result && *written)
    {
        // A new or moved flight shifts the numbers of those after it. Entries remember their own
        // number, so they also need the new generation unless the numbers are just the rows of the
        // view.
        InvalidateNumbers();
        if (!ViewNumbersRows())
            ResetNumbers();
    }
    return result;
}

// Tells whether another flight of the same aircraft or the same pilot overlaps this one in time.
// Without any times there is nothing to compare and the answer is false. A negative aircraft or
// pilot id is not used as a condition, and the entry being edited is excluded by its Id.
bool CLogData::HasOverlappingFlight(const CLog* entry, bool hasTimes, bool hasBlock, const COleDateTime& date,
                                    const COleDateTime& takeOffTime, int flightDuration,
                                    const COleDateTime& offBlockTime, int blockDuration, long aircraftId, long pilotId)
{
    if (!hasTimes && !hasBlock)
        return false;
    // The block time is the wider interval and is preferred when there is one.
    const COleDateTime& startTime = hasBlock ? offBlockTime : takeOffTime;
    // MinuteStamp turns day and time into one count of minutes, so intervals over midnight compare
    // like any others.
    int64_t start = QvLog::MinuteStamp(QvLog::AtTime(date, startTime.GetHour(), startTime.GetMinute()));
    // The date is that of the take-off. Off-block at 23:50 with a take-off at 00:10 would seem to
    // lie after it, so it moves back a day by 1440 minutes.
    if (hasBlock && hasTimes &&
        start > QvLog::MinuteStamp(QvLog::AtTime(date, takeOffTime.GetHour(), takeOffTime.GetMinute())))
        start -= 1440; // off-block before midnight, take-off after it
    const int64_t end = start + (hasBlock ? blockDuration : flightDuration);

    // Times are compared as intervals: flights of the day before and after
    // can reach over midnight into this one.
    CString sql = "SELECT Flags,TakeOffTime,FlightDuration,OffBlockTime,BlockDuration FROM Log WHERE " +
                  QvLog::AroundDay("TakeOffTime", date) +
                  wxString::Format(" AND ((Flags\\%d) MOD 2=1 OR (Flags\\%d) MOD 2=1)",
                                   static_cast<int>(CLog::FlagTimes), static_cast<int>(CLog::FlagBlock));
    if (aircraftId >= 0 && pilotId >= 0)
        sql << wxString::Format(" AND (AircraftId=%ld OR PilotId=%ld)", aircraftId, pilotId);
    else if (aircraftId >= 0)
        sql << wxString::Format(" AND AircraftId=%ld", aircraftId);
    else if (pilotId >= 0)
        sql << wxString::Format(" AND PilotId=%ld", pilotId);
    // Otherwise a flight being edited would overlap with its own stored row.
    if (entry)
        sql << wxString::Format(" AND Id<>%ld", entry->GetId());

    CKxDbCommand cmd(GetConnection(), sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    for (; rs->HasRecord(); rs->MoveNext())
    {
        int flags = 0;
        int duration = 0;
        int block = 0;
        COleDateTime takeOff;
        COleDateTime offBlock;
        rs->FillValueInt(0, flags, 0);
        rs->FillValueDateTime(1, takeOff);
        rs->FillValueInt(2, duration, 0);
        rs->FillValueDateTime(3, offBlock);
        rs->FillValueInt(4, block, 0);
        // The query tests the same bits in SQL by integer division: for a mask of 4 and Flags of
        // 12, 12\4 is 3, and 3 MOD 2 is 1, so the bit is set. This works for masks of a single
        // bit.
        const bool rowTimes = (flags & CLog::FlagTimes) != 0;
        const bool rowBlock = (flags & CLog::FlagBlock) != 0;
        if (!rowTimes && !rowBlock)
            continue;
        const int64_t takeOffStamp = QvLog::MinuteStamp(takeOff);
        int64_t rowStart = rowBlock ? QvLog::MinuteStamp(offBlock) : takeOffStamp;
        // The same step back over midnight as for the flight being checked; without it the stored
        // row would seem to start a day late.
        if (rowBlock && rowTimes && rowStart > takeOffStamp)
            rowStart -= 1440;
        const int64_t rowEnd = rowBlock ? rowStart + block : takeOffStamp + duration;
        // The ends do not count: a flight from 10:00 to 11:00 and one from 11:00 to 12:00 do not
        // overlap. One minute in common is enough.
        if (rowStart < end && start < rowEnd)
            return true;
    }
    return false;
}

void CLogData::ResetNumbers()
{
    InvalidateNumbers();
    // Entries compare this counter in CLog::GetNumber; raising it makes every remembered number
    // out of date at once, without visiting the entries.
    ++m_numbersGeneration;
}

// Works out the amounts for all flights in one pass. GetNumberOf adds the offset and 1 to them.
// The valid flag is set only at the end, so a query that throws leaves the table to be built again
// on the next call.
void CLogData::ComputeNumbers(int flightNoType)
{
    m_numbers.clear();
    m_numbersValid = false;
    m_numbersType = flightNoType;
    if (flightNoType == 1 || flightNoType == 2)
    {
        // Every row before an entry adds what it counts: one flight (a
        // summary as many as its landings), or its landings.
        const CString middle = flightNoType == 1 ? wxString::Format("IIF((Log.Flags\\%d) MOD 2=1,Log.Landings,1) ",
                                                                    static_cast<int>(CLog::FlagSummary))
                                                 : CString("Log.Landings ");
        CKxDbCommand cmd(GetConnection(),
                         "SELECT Log.Id," + middle + "FROM Log ORDER BY Log.OffBlockTime,Log.TakeOffTime,Log.Id");
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        m_numbers.reserve(rs->GetRecordCount());
        int64_t sum = 0;
        for (; rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            long count = 0;
            rs->FillValueLong(0, id, 0);
            rs->FillValueLong(1, count, 0);
            // The sum is taken before this flight's own count is added. Example for type 1: a
            // flight, a summary with 5 landings and another flight get 0, 1 and 6, hence the
            // numbers 1, 2 and 7 with an offset of 0.
            m_numbers.emplace(id, ClampToInt(sum));
            sum += count;
        }
        // A flight not in the table gets the full sum, as if it came after all others: number 8 in
        // the example above.
        m_numbersNotFound = ClampToInt(sum);
    }
    else
    {
        // The position in the whole table in the default order.
        CKxDbCommand cmd(GetConnection(), BuildListQuery(true));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        m_numbers.reserve(rs->GetRecordCount());
        int pos = 0;
        for (; rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            m_numbers.emplace(id, pos++);
        }
        // With plain positions a flight that is not found gets the offset itself, because the 1
        // added in GetNumberOf cancels this -1.
        m_numbersNotFound = -1;
    }
    m_numbersValid = true;
}

// The amounts are built on the first question after a change and then serve all entries. A change
// of the numbering type in the settings is noticed here too, as it no longer matches the type they
// were built for.
int CLogData::GetNumberOf(long id)
{
    const CSettings* settings = GetOwner()->GetSettings();
    const int type = settings->GetFlightNoType();
    // Settings other than 1 and 2 all count positions, so they share kind 0 and do not cause a new
    // computation among themselves.
    const int kind = type == 1 || type == 2 ? type : 0;
    if (!m_numbersValid || m_numbersType != kind)
        ComputeNumbers(kind);
    const auto it = m_numbers.find(id);
    const int amount = it != m_numbers.end() ? it->second : m_numbersNotFound;
    // Added in 64 bits and then limited, so that a large offset cannot overflow.
    return ClampToInt(static_cast<int64_t>(settings->GetOffsetFlightNumber()) + 1 + amount);
}
