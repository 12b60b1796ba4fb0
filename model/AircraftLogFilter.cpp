/*
 * Expresses one set of criteria on aircraft-log rows twice: GetWhere builds an SQL condition, and
 * Matches tests a single row in memory. Both go through the same date cases and skip the same
 * unset criteria, so a change to one needs the same change in the other. SetValues prepares the
 * dates for the chosen case, which both then rely on. Load, Read and Save carry the criteria from
 * and to the database and share one set of columns.
 */
#include "model/AircraftLogFilter.h"

#include "core/db/KxDb.h"
#include "model/AircraftLog.h"
#include "model/LogCommon.h"

void CAircraftLogFilter::Reset()
{
    CDbFilterEntry::Reset();
    DateSelect = 0;
    DateFrom = COleDateTime();
    DateTo = COleDateTime();
    PilotId = -1;
    Comment.clear();
    AirfieldFromId = -1;
    AirfieldToId = -1;
}

// The indexes follow the column order of the SELECT in CAircraftLogFilterData::Load; a column
// added there must be added here at the same place. The last argument is the value used when the
// column holds none, so a missing pilot or airfield becomes -1, which means no restriction.
void CAircraftLogFilter::Read(CKxDbRecordset* rs)
{
    rs->FillValueLong(0, Id, 0);
    rs->FillValueString(1, Name);
    rs->FillValueInt(2, DateSelect, 0);
    rs->FillValueDateTime(3, DateFrom);
    rs->FillValueDateTime(4, DateTo);
    rs->FillValueLong(5, PilotId, -1);
    rs->FillValueString(6, Comment);
    rs->FillValueLong(7, AirfieldFromId, -1);
    rs->FillValueLong(8, AirfieldToId, -1);
}

bool CAircraftLogFilter::Save(CKxDbConnection* connection)
{
    CString sql;
    // A negative Id marks a filter that has no row yet, so it is inserted; Id 0 or above updates
    // that row. An empty remark text goes in as NULL, while the name is written even when empty.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO AircraftLogFilter(Name,DateSelect,DateFrom,DateTo,PilotId,Comment,"
                               "AirfieldFromId,AirfieldToId) VALUES(%s,%d,%s,%s,%s,%s,%s,%s)",
                               CKxDbHelper::FormatString(Name, false), DateSelect, CKxDbHelper::Format(DateFrom, true),
                               CKxDbHelper::Format(DateTo, true), CKxDbHelper::FormatLong(PilotId, -1),
                               CKxDbHelper::FormatString(Comment, true), CKxDbHelper::FormatLong(AirfieldFromId, -1),
                               CKxDbHelper::FormatLong(AirfieldToId, -1));
    else
        sql = wxString::Format("UPDATE AircraftLogFilter SET Name=%s,DateSelect=%d,DateFrom=%s,DateTo=%s,PilotId=%s,"
                               "Comment=%s,AirfieldFromId=%s,AirfieldToId=%s WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), DateSelect, CKxDbHelper::Format(DateFrom, true),
                               CKxDbHelper::Format(DateTo, true), CKxDbHelper::FormatLong(PilotId, -1),
                               CKxDbHelper::FormatString(Comment, true), CKxDbHelper::FormatLong(AirfieldFromId, -1),
                               CKxDbHelper::FormatLong(AirfieldToId, -1), Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

// The new object belongs to the caller. It takes over Id too, so saving the clone of a filter with
// Id 7 updates row 7 instead of inserting a second one.
CDbFilterEntry* CAircraftLogFilter::Clone()
{
    auto* filter = new CAircraftLogFilter();
    filter->CopyFrom(this);
    return filter;
}

// The cast is unchecked: other must be a CAircraftLogFilter and not null.
CDbFilterEntry* CAircraftLogFilter::CopyFrom(const CDbFilterEntry* other)
{
    *this = *static_cast<const CAircraftLogFilter*>(other);
    return this;
}

// Compares the criteria only, not Id or Name, so two filters saved under different names are equal
// when they select by the same values.
bool CAircraftLogFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CAircraftLogFilter*>(other);
    return DateSelect == o->DateSelect && DateFrom == o->DateFrom && DateTo == o->DateTo && PilotId == o->PilotId &&
           Comment == o->Comment && AirfieldFromId == o->AirfieldFromId && AirfieldToId == o->AirfieldToId;
}

bool CAircraftLogFilter::IsActive() const
{
    return DateSelect >= 1 || PilotId != -1 || AirfieldFromId != -1 || AirfieldToId != -1 || !Comment.empty();
}

// Keeps only the dates that the chosen case uses and nulls the others, so leftover input is
// neither stored nor compared by Equals. With 3 and an end date of 5 May, for example, DateTo
// becomes null. Case 2 and 3 cut the time off, case 4 keeps it. Id and Name stay as they are.
void CAircraftLogFilter::SetValues(int dateSelect, const COleDateTime& dateFrom, const COleDateTime& dateTo,
                                   long pilotId, const CString& comment, long airfieldFromId, long airfieldToId)
{
    DateSelect = dateSelect;
    if (dateSelect == 2 || dateSelect == 3)
        DateFrom = dateFrom.GetDatePart();
    else if (dateSelect == 4)
        DateFrom = dateFrom;
    else
        DateFrom = COleDateTime::Null();
    if (dateSelect == 2)
        DateTo = dateTo.GetDatePart();
    else if (dateSelect == 4)
        DateTo = dateTo;
    else
        DateTo = COleDateTime::Null();
    PilotId = pilotId;
    Comment = comment;
    AirfieldFromId = airfieldFromId;
    AirfieldToId = airfieldToId;
}

// Each criterion in use adds one term joined by AND; with none in use the result is empty.
CString CAircraftLogFilter::GetWhere()
{
    CString where;
    switch (DateSelect)
    {
    // Whole days, both included: the upper bound is the end of DateTo's day, otherwise a take-off
    // at 14:30 on the last day would be left out.
    case 2:
        AppendAnd(where, "AircraftLog.TakeOffTime>=" + CKxDbHelper::Format(DateFrom, false) +
                             " AND AircraftLog.TakeOffTime<=" + CKxDbHelper::Format(QvLog::EndOfDay(DateTo), false));
        break;
    case 3: AppendAnd(where, "AircraftLog.TakeOffTime>=" + CKxDbHelper::Format(DateFrom, false)); break;
    // The modulo picks the FlagTimes bit: Flags 5 gives 1, a row with times, and Flags 8 gives 0.
    // The outer parentheses keep the OR together when further terms are appended with AND.
    case 4:
        // Rows with times between the two points in time, rows without
        // times (recorded at 00:00) between the two days.
        AppendAnd(where,
                  wxString::Format("(((AircraftLog.Flags\\%d) MOD 2=1 AND AircraftLog.TakeOffTime>=", 1) +
                      CKxDbHelper::Format(DateFrom, false) +
                      " AND AircraftLog.TakeOffTime<=" + CKxDbHelper::Format(DateTo, false) +
                      wxString::Format(") OR ((AircraftLog.Flags\\%d) MOD 2<>1 AND AircraftLog.TakeOffTime>=", 1) +
                      CKxDbHelper::Format(QvLog::AtTime(DateFrom, 0, 0), false) +
                      " AND AircraftLog.TakeOffTime<=" + CKxDbHelper::Format(QvLog::EndOfDay(DateTo), false) + "))");
        break;
    default: break;
    }
    if (PilotId != -1)
        AppendAnd(where, wxString::Format("AircraftLog.PilotId=%ld", PilotId));
    if (!Comment.empty())
        AppendAnd(where, QvLog::LikeContains("AircraftLog.Comment", Comment));
    if (AirfieldFromId != -1)
        AppendAnd(where, wxString::Format("AircraftLog.AirfieldFromId=%ld", AirfieldFromId));
    if (AirfieldToId != -1)
        AppendAnd(where, wxString::Format("AircraftLog.AirfieldToId=%ld", AirfieldToId));
    return where;
}

// Tests the criteria one by one and rejects the row at the first that fails. The record must be a
// CAircraftLog, as the cast is unchecked.
bool CAircraftLogFilter::Matches(CDbEntryBase* record)
{
    const auto* entry = static_cast<const CAircraftLog*>(record);
    const COleDateTime& time = entry->GetTakeOffTime();
    switch (DateSelect)
    {
    case 2:
        if (!(DateFrom <= time && time <= QvLog::EndOfDay(DateTo)))
            return false;
        break;
    case 3:
        if (!(time >= DateFrom))
            return false;
        break;
    case 4:
        // For a period from 10 May 14:00 to 12 May 10:00, a flight with times at 10 May 13:00 is
        // rejected, but a row without times on 10 May, held at 00:00, is accepted because only its
        // day counts.
        if (entry->HasTimes())
        {
            if (!(DateFrom <= time && time <= DateTo))
                return false;
        }
        else if (!(QvLog::AtTime(DateFrom, 0, 0) <= time && time <= QvLog::EndOfDay(DateTo)))
        {
            return false;
        }
        break;
    default: break;
    }
    if (PilotId != -1 && entry->GetPilotId() != PilotId)
        return false;
    if (!Comment.empty() && !QvLog::ContainsNoCase(entry->GetComment(), Comment))
        return false;
    if (AirfieldFromId != -1 && entry->GetAirfieldFromId() != AirfieldFromId)
        return false;
    if (AirfieldToId != -1 && entry->GetAirfieldToId() != AirfieldToId)
        return false;
    return true;
}

CAircraftLogFilterData::CAircraftLogFilterData(CKxDbConnection* connection)
    : CDbFilterData(connection, "AircraftLogFilter")
{
}

void CAircraftLogFilterData::Load()
{
    // Read takes these columns by position, 0 to 8, so their order is fixed.
    LoadWith("SELECT Id,Name,DateSelect,DateFrom,DateTo,PilotId,Comment,AirfieldFromId,AirfieldToId FROM "
             "AircraftLogFilter");
}
