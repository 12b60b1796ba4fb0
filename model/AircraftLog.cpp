/*
 * Stores the flights and remarks of an aircraft's technical log, and works out the running totals
 * of flight time and landings up to each entry. Values are set on an entry through the
 * collection's AddOrUpdate, which skips the write when nothing differs and otherwise saves the row
 * and invalidates the totals. Totals are computed on demand: an entry asks its collection for the
 * sums before it, which come from one pass over the aircraft's rows, and falls back to a query of
 * its own. A shared generation number tells entries and collection when their kept sums are out of
 * date. The list shows one aircraft, narrowed by either a year or a filter.
 */
#include "model/AircraftLog.h"

#include "core/db/KxDb.h"
#include "core/db/KxDbTracking.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "model/Aircraft.h"
#include "model/AircraftLogFilter.h"
#include "model/Airfield.h"
#include "model/LogCommon.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "model/Type.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// CAircraftLog

CAircraftLog::CAircraftLog() : TakeOffTime(COleDateTime::Null()) {}

// The indexes follow the column order of GetEntryColumns; a column added there must be added here
// at the same place.
void CAircraftLog::Read(CKxDbRecordset* rs)
{
    rs->FillValueLong(0, Id, 0);
    rs->FillValueLong(1, ForeignId, -1);
    rs->FillValueBool(2, IsChanged);
    rs->FillValueInt(3, Flags, 0);
    rs->FillValueLong(4, LogId, -1);
    rs->FillValueLong(5, AircraftId, 0);
    rs->FillValueLong(6, PilotId, -1);
    rs->FillValueLong(7, AirfieldFromId, -1);
    rs->FillValueLong(8, AirfieldToId, -1);
    rs->FillValueDateTime(9, TakeOffTime);
    rs->FillValueInt(10, FlightTime, 0);
    rs->FillValueInt(11, Landings, 0);
    rs->FillValueInt(12, CrewCount, 0);
    rs->FillValueInt(13, PaxCount, 0);
    rs->FillValueString(14, Comment);
}

bool CAircraftLog::Save(CKxDbConnection* connection)
{
    // A negative Id marks an entry without a row yet; it decides between INSERT and UPDATE.
    const bool insert = Id < 0;
    std::unique_ptr<CKxDbPreparedCommand> own;
    CKxDbPreparedCommand* cmd = nullptr;
    // An entry in a collection uses the statement the collection keeps, so saving many entries
    // need not prepare it each time. An entry outside one prepares its own, which own keeps alive
    // until Execute has run.
    if (auto* logs = static_cast<CAircraftLogData*>(GetCollection()))
        cmd = &logs->StoreCommand(connection, insert);
    else
    {
        own = std::make_unique<CKxDbPreparedCommand>(connection, CAircraftLogData::StoreSql(insert));
        cmd = own.get();
    }
    // The date first: a null date throws before anything is written.
    cmd->BindDate(9, TakeOffTime, false);
    // Parameters 1 to 14 have the same meaning in both statements of StoreSql. For the link
    // columns, -1 is passed as the value that stands for no link.
    cmd->BindLong(1, ForeignId, -1);
    cmd->BindLong(2, IsChanged ? 1 : 0);
    cmd->BindLong(3, Flags);
    cmd->BindLong(4, LogId, -1);
    cmd->BindLong(5, AircraftId);
    cmd->BindLong(6, PilotId, -1);
    cmd->BindLong(7, AirfieldFromId, -1);
    cmd->BindLong(8, AirfieldToId, -1);
    cmd->BindLong(10, FlightTime);
    cmd->BindLong(11, Landings);
    cmd->BindLong(12, CrewCount);
    cmd->BindLong(13, PaxCount);
    cmd->BindString(14, Comment, false);
    // Only the UPDATE has a fifteenth placeholder, the Id in its WHERE clause.
    if (!insert)
        cmd->BindLong(15, Id);
    return cmd->Execute();
}

// Both statements list the columns in the same order, which lets Save bind them with one set of
// parameter numbers.
CString CAircraftLogData::StoreSql(bool insert)
{
    return insert ? CString("INSERT INTO AircraftLog(ForeignId,IsChanged,Flags,LogId,AircraftId,PilotId,"
                            "AirfieldFromId,AirfieldToId,TakeOffTime,FlightTime,Landings,CrewCount,PaxCount,"
                            "Comment) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                  : CString("UPDATE AircraftLog SET ForeignId=?,IsChanged=?,Flags=?,LogId=?,AircraftId=?,"
                            "PilotId=?,AirfieldFromId=?,AirfieldToId=?,TakeOffTime=?,FlightTime=?,"
                            "Landings=?,CrewCount=?,PaxCount=?,Comment=? WHERE Id=?");
}

CKxDbPreparedCommand& CAircraftLogData::StoreCommand(CKxDbConnection* connection, bool insert)
{
    // Slot 0 keeps the INSERT and slot 1 the UPDATE, so switching between the two does not replace
    // the other's statement.
    return KeptCommand(m_storeCommands[insert ? 0 : 1], connection, StoreSql(insert));
}

CAircraftLogData::~CAircraftLogData() = default;

// Sets the fields in memory only; the caller has to store the entry. Flag bits other than the
// comment, times and decimal ones stay as they were.
void CAircraftLog::SetValues(bool isComment, bool hasTimes, bool isDecimal, long logId, const COleDateTime& date,
                             long aircraftId, long pilotId, long airfieldFromId, long airfieldToId,
                             const COleDateTime& time, int flightTime, int landings, int crewCount, int paxCount,
                             const CString& comment)
{
    IsChanged = true;
    if (isComment)
        Flags |= FlagComment;
    else
        Flags &= ~FlagComment;
    if (hasTimes)
    {
        // An entry with take-off and landing times is never marked decimal as well.
        Flags |= FlagTimes;
        Flags &= ~FlagDecimal;
    }
    else
    {
        Flags &= ~FlagTimes;
        // Six minutes are a tenth of an hour, so only multiples of 6 can be shown as a decimal
        // with one digit: 90 minutes is 1.5 and keeps the flag, 100 minutes is not a whole number
        // of tenths and loses it.
        if (isDecimal && flightTime % 6 == 0)
            Flags |= FlagDecimal;
        else
            Flags &= ~FlagDecimal;
    }
    LogId = logId;
    AircraftId = aircraftId;
    PilotId = pilotId;
    AirfieldFromId = airfieldFromId;
    AirfieldToId = airfieldToId;
    // Without times the entry is put at midnight of its date, so the sort by take-off places it
    // before that day's later flights.
    TakeOffTime = hasTimes ? QvLog::AtTime(date, time.GetHour(), time.GetMinute()) : QvLog::AtTime(date, 0, 0);
    FlightTime = flightTime;
    Landings = landings;
    CrewCount = crewCount;
    PaxCount = paxCount;
    Comment = comment;
}

// The flight time is in minutes and the date moves along: a take-off at 23:30 with 90 minutes
// gives 01:00 on the next day.
COleDateTime CAircraftLog::GetLandingTime() const { return TakeOffTime + COleDateTimeSpan(0, 0, FlightTime, 0); }

CString CAircraftLog::GetDateText() const { return FormatDate(TakeOffTime, CString()); }

// The kept totals count only while the entry is in a collection whose generation is still the one
// they were computed in. A write to another row can change this entry's totals too, which is why a
// mark on the entry alone would not do.
bool CAircraftLog::TotalsKnown() const
{
    const auto* logs = static_cast<const CAircraftLogData*>(GetCollection());
    return m_totalsComputed && logs && m_totalsGeneration == logs->GetTotalsGeneration();
}

// Computes both totals when they are out of date, so asking for the landings afterwards costs
// nothing more.
int64_t CAircraftLog::GetFlightTimeTotal()
{
    if (!TotalsKnown())
        ComputeTotals();
    return m_flightTimeTotal;
}

int64_t CAircraftLog::GetLandingsTotal()
{
    if (!TotalsKnown())
        ComputeTotals();
    return m_landingsTotal;
}

namespace {
// A take-off time as the file holds it (ISO text of the date, with or
// without the time, or a day number) as a day number; NaN for another form
// (the row's totals are then asked of the database).
double StoredTakeOff(const CKxDbRowReader& rows, int column)
{
    switch (rows.KindOf(column))
    {
    // A numeric column is taken as the day number itself, the form m_dt has.
    case CKxDbRowReader::Kind::Integer:
    case CKxDbRowReader::Kind::Number: return rows.Number(column);
    case CKxDbRowReader::Kind::Text: break;
    case CKxDbRowReader::Kind::Null: return std::nan("");
    }
    const std::string_view text = rows.Text(column);
    // Reads digits only, so a sign or a blank makes the text unreadable. It does not check the
    // length; the callers below test the size of the text first.
    const auto number = [&](size_t at, size_t length, int& value) {
        value = 0;
        for (size_t i = at; i < at + length; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test has to come first, as it keeps the index accesses within the text: 10
    // characters are a date, 19 a date with time.
    const bool date = (text.size() == 10 || text.size() == 19) && text[4] == '-' && text[7] == '-' &&
                      number(0, 4, year) && number(5, 2, month) && number(8, 2, day);
    // For a text of 10 characters the time parts stay 0, which means midnight.
    const bool time =
        date && (text.size() == 10 || (text[10] == ' ' && text[13] == ':' && text[16] == ':' && number(11, 2, hour) &&
                                       number(14, 2, minute) && number(17, 2, second)));
    if (!date || !time)
        return std::nan("");
    const COleDateTime value(year, month, day, hour, minute, second);
    // Digits alone do not make a date: February 31 gets this far and is turned down by the status.
    return value.GetStatus() == COleDateTime::valid ? value.m_dt : std::nan("");
}
} // namespace

// The entry must be in a collection, because the connection and the generation come from it.
void CAircraftLog::ComputeTotals()
{
    auto* data = static_cast<CAircraftLogData*>(GetCollection());
    int64_t flightTime = 0;
    int64_t landings = 0;
    // The first choice is the collection's kept sums, which cost one pass per aircraft rather than
    // one query per entry.
    if (!data->GetStoredTotalsBefore(*this, flightTime, landings))
    {
        // A row not stored as it stands: the rows before its own take-off.
        const CString date = CKxDbHelper::Format(TakeOffTime, false);
        // Rows with the same take-off are ordered by Id, as in the list, so that each total fits
        // the entry's place there.
        CKxDbCommand cmd(data->GetConnection(),
                         wxString::Format("SELECT SUM(FlightTime),SUM(Landings) FROM AircraftLog WHERE "
                                          "AircraftId=%ld AND (TakeOffTime<%s OR (TakeOffTime=%s AND Id<%ld))",
                                          AircraftId, date, date, Id));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        long sumTime = 0;
        long sumLandings = 0;
        // SUM over no rows gives NULL, which the default 0 turns into an empty sum.
        if (rs->HasRecord())
        {
            rs->FillValueLong(0, sumTime, 0);
            rs->FillValueLong(1, sumLandings, 0);
        }
        flightTime = sumTime;
        landings = sumLandings;
    }
    // The sums so far exclude this entry, and its own values are added from memory. With 60 and 90
    // minutes before it and 30 of its own, the total is 180.
    m_flightTimeTotal = flightTime + FlightTime;
    m_landingsTotal = landings + Landings;
    m_totalsComputed = true;
    m_totalsGeneration = data->GetTotalsGeneration();
}

CString CAircraftLog::GetListName(CQuillavenDoc* document) const
{
    // Named as an import of the exchange file names it.
    const auto* aircraft = static_cast<CAircraft*>(document->GetAircraftData()->GetById(AircraftId));
    return QvLog::EntryName(FormatDate(TakeOffTime, CString()), HasTimes() ? FormatTime(TakeOffTime) : CString(),
                            aircraft ? aircraft->GetTailNumber() : CString(),
                            QvLog::RouteName(document, AirfieldFromId, AirfieldToId));
}

void CAircraftLog::WriteXml(CQuillavenDoc* document, CKxXMLFile* xml)
{
    // Without times, the take-off and landing attributes stay empty, so the midnight held in
    // TakeOffTime is not written as a real time.
    const bool times = HasTimes();
    // A remark (comment line) says so, so that an import keeps it a remark.
    xml->StartElementWithSixAttrs(
        "item", "id", IntToText(static_cast<int>(Id), true), "comment", IsComment() ? CString("1") : CString(),
        "decimal", IsDecimal() ? CString(L"1") : CString(), "date", FormatDate(TakeOffTime, L"yyyy-MM-dd"), "takeoff",
        times ? FormatTime(TakeOffTime) : CString(), "landing", times ? FormatTime(GetLandingTime()) : CString());
    CString tailNumber;
    CString typeName;
    // When the aircraft or its type is not found, the elements are still written, but empty.
    if (auto* aircraft = static_cast<CAircraft*>(document->GetAircraftData()->GetById(AircraftId)))
    {
        tailNumber = aircraft->GetTailNumber();
        if (auto* type = static_cast<CType*>(document->GetTypeData()->GetById(aircraft->GetTypeId())))
            typeName = type->GetName();
    }
    xml->WriteElement("aircraft", tailNumber);
    xml->WriteElement("type", typeName);
    // Like the airfields: no element for a pilot the person list lacks.
    if (PilotId >= 0 && document->GetPersonData()->GetById(PilotId))
        xml->WriteElement("pic", QvLog::PersonNameForXml(document, PilotId));
    xml->WriteElement("crew", IntToText(CrewCount));
    xml->WriteElement("pax", IntToText(PaxCount));
    // An airfield that is not found gets no element at all.
    if (CAirfield* from = QvLog::FindAirfield(document, AirfieldFromId))
        xml->WriteElementWithThreeAttrs("from", CString(), "name", from->GetName(), "icao", from->GetIcaoCode(), "iata",
                                        from->GetIataCode());
    if (CAirfield* to = QvLog::FindAirfield(document, AirfieldToId))
        xml->WriteElementWithThreeAttrs("to", CString(), "name", to->GetName(), "icao", to->GetIcaoCode(), "iata",
                                        to->GetIataCode());
    xml->WriteElement("flighttime", IntToText(FlightTime));
    xml->WriteElement("landings", IntToText(Landings));
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

// ---------------------------------------------------------------------------
// CAircraftLogData

CAircraftLogData::CAircraftLogData(CQuillavenDoc* document)
    : CDbDataFiltered(document, "AircraftLog", "AircraftLog.TakeOffTime,AircraftLog.Id")
{
    m_where = BuildWhere();
}

// Returns to no year and no aircraft. The condition is rebuilt last, since BuildWhere reads both
// members, and it is assigned directly rather than through SetWhere.
void CAircraftLogData::Clear()
{
    CDbDataFiltered::Clear();
    InvalidateTotals();
    m_year = -1;
    m_aircraftId = -1;
    m_where = BuildWhere();
}

// The sums change only when the row is really gone, so a failed delete leaves them valid.
bool CAircraftLogData::Delete(CDbEntryBase* record)
{
    if (!CDbDataBase::Delete(record))
        return false;
    InvalidateTotals();
    return true;
}

CString CAircraftLogData::GetEntryColumns() const
{
    // Read takes the values by position, so the order here must match its indexes 0 to 14.
    return "Id,ForeignId,IsChanged,Flags,LogId,AircraftId,PilotId,AirfieldFromId,AirfieldToId,"
           "TakeOffTime,FlightTime,Landings,CrewCount,PaxCount,Comment";
}

CDbEntryBase* CAircraftLogData::LoadEntry(long id) { return LoadEntryById(id); }

// The aircraft condition is always present, while a year of 0 or less adds none. Year 2020 and
// aircraft 5 give YEAR(AircraftLog.TakeOffTime)=2020 joined with AircraftLog.AircraftId=5,
// followed by the filter's condition if it has one.
CString CAircraftLogData::BuildWhere()
{
    CString where;
    if (m_year > 0)
        where = wxString::Format("YEAR(AircraftLog.TakeOffTime)=%d", m_year);
    CDbFilterEntry::AppendAnd(where, wxString::Format("AircraftLog.AircraftId=%ld", m_aircraftId));
    if (m_filter)
    {
        const CString condition = m_filter->GetWhere();
        if (!condition.empty())
            CDbFilterEntry::AppendAnd(where, condition);
    }
    return where;
}

void CAircraftLogData::SetFilter(CDbFilterEntry* filter)
{
    // A year and a filter exclude each other. The year is dropped before the base class takes the
    // filter, so that a condition built from then on no longer contains it. Removing the filter
    // with null leaves the year alone.
    if (filter && m_year > 0)
        m_year = -1;
    CDbDataFiltered::SetFilter(filter);
}

// Changes both in one step, so the list gets its new condition once instead of once for each
// value.
void CAircraftLogData::SetYearAndAircraft(int year, long aircraftId)
{
    if (year == m_year && aircraftId == m_aircraftId)
        return;
    m_year = year;
    m_aircraftId = aircraftId;
    // The new year displaces the filter. Passing null does not reset m_year in SetFilter, so the
    // year set above survives.
    if (m_year > 0 && m_filter)
        SetFilter(nullptr);
    SetWhere(BuildWhere(), true);
}

void CAircraftLogData::SetYear(int year)
{
    // An unchanged year returns early and keeps the filter.
    if (year == m_year)
        return;
    m_year = year;
    if (m_year > 0 && m_filter)
        SetFilter(nullptr);
    SetWhere(BuildWhere(), true);
}

// Unlike a change of year, a change of aircraft keeps the filter and the year.
void CAircraftLogData::SetAircraft(long aircraftId)
{
    if (aircraftId == m_aircraftId)
        return;
    m_aircraftId = aircraftId;
    SetWhere(BuildWhere(), true);
}

// Gives the sums of the aircraft's rows before this entry, without the entry's own values. It
// returns false, with the output values untouched, when the entry is new or differs from its
// stored row; ComputeTotals then queries the database.
bool CAircraftLogData::GetStoredTotalsBefore(const CAircraftLog& entry, int64_t& flightTime, int64_t& landings)
{
    if (entry.GetId() < 0)
        return false;
    // Both containers must be emptied together: an aircraft still marked as loaded would not be
    // read again, and its entries would no longer be found.
    if (m_runningTotalsGeneration != m_totalsGeneration)
    {
        m_runningTotals.clear();
        m_totalsAircraft.clear();
        m_runningTotalsGeneration = m_totalsGeneration;
    }
    const long aircraftId = entry.GetAircraftId();
    // The insert succeeds only the first time an aircraft is asked for in this generation, so its
    // rows are read once, even if it has none.
    if (m_totalsAircraft.insert(aircraftId).second)
    {
        // One pass over the aircraft's rows in list order (the index on
        // aircraft and take-off time serves it), straight from the
        // statement; the totals are kept by id until the next write.
        const std::string countSql = "SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=" + std::to_string(aircraftId);
        // The count only sizes the map in advance. The present size is added because the map holds
        // the rows of several aircraft.
        const int64_t count = CKxDbChangeTracker::ReadInteger(GetConnection(), countSql.c_str(), 0);
        m_runningTotals.reserve(m_runningTotals.size() + static_cast<size_t>(std::max<int64_t>(count, 0)));
        CKxDbRowReader rows(GetConnection(),
                            wxString::Format("SELECT Id,TakeOffTime,FlightTime,Landings FROM AircraftLog "
                                             "WHERE AircraftId=%ld ORDER BY TakeOffTime,Id",
                                             aircraftId));
        int64_t timeSum = 0;
        int64_t landingsSum = 0;
        while (rows.Next())
        {
            // The sums are kept before the row's own values are added: rows of 60, 45 and 30
            // minutes keep 0, 60 and 105.
            m_runningTotals[static_cast<long>(rows.Integer(0))] =
                RunningTotal{aircraftId, StoredTakeOff(rows, 1), timeSum, landingsSum};
            timeSum += rows.Integer(2);
            landingsSum += rows.Integer(3);
        }
    }
    // The take-off comparison is written as a negated equality because NaN equals nothing: a
    // stored time that StoredTakeOff could not read ends here and leaves the sums to the query.
    const auto it = m_runningTotals.find(entry.GetId());
    // A row whose aircraft or take-off in memory is not the stored one is
    // not stored as it stands.
    if (it == m_runningTotals.end() || it->second.aircraftId != aircraftId ||
        !(it->second.takeOffTime == entry.GetTakeOffTime().m_dt))
        return false;
    flightTime = it->second.flightTimeBefore;
    landings = it->second.landingsBefore;
    return true;
}

// Tells whether the flight would overlap another of the same aircraft. Remarks and entries without
// times have no period to compare, so they never overlap. The query applies the same rule to the
// stored rows by asking for Flags equal to the times flag alone, which leaves out rows with a
// further flag set.
bool CAircraftLogData::HasTimeOverlap(const CDbEntryBase* entry, long aircraftId, const COleDateTime& date,
                                      bool isComment, bool hasTimes, const COleDateTime& time, int flightTime)
{
    if (isComment || !hasTimes)
        return false;
    // Both periods are compared in whole minutes on one continuous scale, so a flight over
    // midnight needs no special case.
    const int64_t newStart = QvLog::MinuteStamp(QvLog::AtTime(date, time.GetHour(), time.GetMinute()));
    const int64_t newEnd = newStart + flightTime;
    // Entries of the day before and after can reach over midnight.
    CString sql =
        wxString::Format("SELECT TakeOffTime,FlightTime FROM AircraftLog WHERE AircraftId=%ld AND ", aircraftId) +
        QvLog::AroundDay("TakeOffTime", date) +
        wxString::Format(" AND Flags=%d", static_cast<int>(CAircraftLog::FlagTimes));
    // An edited entry is left out, as it would otherwise overlap its own stored row.
    if (entry)
        sql << wxString::Format(" AND Id<>%ld", entry->GetId());
    CKxDbCommand cmd(GetConnection(), sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    for (; rs->HasRecord(); rs->MoveNext())
    {
        COleDateTime start;
        int minutes = 0;
        rs->FillValueDateTime(0, start);
        rs->FillValueInt(1, minutes, 0);
        const int64_t rowStart = QvLog::MinuteStamp(start);
        const int64_t rowEnd = rowStart + minutes;
        // The end does not belong to the period: 10:00 to 11:00 and 11:00 to 12:00 do not overlap,
        // while a start at 10:59 does.
        if (rowStart < newEnd && newStart < rowEnd)
            return true;
    }
    return false;
}

// With an entry in *entry it is updated; with null a new one is created and handed out through it.
// A result of true with *written false means that nothing had to be stored.
bool CAircraftLogData::AddOrUpdate(CDbEntryBase** entry, bool* written, bool isComment, bool hasTimes, bool isDecimal,
                                   long logId, const COleDateTime& date, long aircraftId, long pilotId,
                                   long airfieldFromId, long airfieldToId, const COleDateTime& time, int flightTime,
                                   int landings, int crewCount, int paxCount, const CString& comment)
{
    *written = false;
    bool result = false;
    if (*entry)
    {
        auto* log = static_cast<CAircraftLog*>(*entry);
        // A negative logId means no link, so it is compared through HasLogEntry and not by its
        // value.
        const bool linkedAlike = logId >= 0 ? log->GetLogId() == logId : !log->HasLogEntry();
        // The time of day is compared only for an entry with times. Without them the stored time
        // is midnight, and whatever time the caller passes has no effect.
        const bool unchanged = isComment == log->IsComment() && hasTimes == log->HasTimes() &&
                               isDecimal == log->IsDecimal() && linkedAlike && log->GetTakeOffDate() == date &&
                               log->GetAircraftId() == aircraftId && log->GetPilotId() == pilotId &&
                               log->GetAirfieldFromId() == airfieldFromId && log->GetAirfieldToId() == airfieldToId &&
                               (!log->HasTimes() || (log->GetTakeOffTime().GetHour() == time.GetHour() &&
                                                     log->GetTakeOffTime().GetMinute() == time.GetMinute())) &&
                               log->GetFlightTime() == flightTime && log->GetLandings() == landings &&
                               log->GetCrewCount() == crewCount && log->GetPaxCount() == paxCount &&
                               log->GetComment() == comment;
        // Returning before SetValues also keeps IsChanged as it was, so confirming the same values
        // does not mark the entry as changed.
        if (unchanged)
            return true;
        log->SetValues(isComment, hasTimes, isDecimal, logId, date, aircraftId, pilotId, airfieldFromId, airfieldToId,
                       time, flightTime, landings, crewCount, paxCount, comment);
        result = Update(log);
        *written = result;
    }
    else
    {
        auto log = std::make_unique<CAircraftLog>();
        log->SetValues(isComment, hasTimes, isDecimal, logId, date, aircraftId, pilotId, airfieldFromId, airfieldToId,
                       time, flightTime, landings, crewCount, paxCount, comment);
        *entry = nullptr;
        // The pointer keeps the new entry until Add has succeeded. When Add fails, the entry is
        // deleted on leaving the block and *entry stays null.
        result = Add(log.get());
        *written = result;
        if (result)
            *entry = log.release();
    }
    // A stored entry can shift the totals of the later ones, so the kept sums are given up only
    // after a successful write.
    if (result && *written)
        InvalidateTotals();
    return result;
}
