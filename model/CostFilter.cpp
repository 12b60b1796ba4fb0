/*
 * Turns a stored choice of dates and aircraft into a test on costs, in two forms that must agree:
 * SQL text for reading the list and a check of one loaded cost. GetDateRange works out the dates
 * for both, so a change to a date criterion belongs there. The aircraft test is written twice, in
 * GetWhere and in Matches, and both go through the flight-log entries that refer to the cost.
 * Relative criteria are worked out from today at each call, so a condition text made yesterday can
 * differ from one made now.
 */
#include "model/CostFilter.h"

#include "model/Log.h"

#include "core/db/KxDb.h"
#include "model/Cost.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"

namespace {
const char* const kNullNotAllowed = "CKxDbHelper::Format() - NULL is not allowed";

COleDateTime FirstOfMonth(int year, int month) { return COleDateTime(year, month, 1, 0, 0, 0); }

// The last day of a month at 23:59:59: the first of the next month at that
// time, less one day.
COleDateTime LastOfMonth(int year, int month)
{
    // For December 2024 month becomes 0 and year 2025, which gives 1 January 2025 23:59:59 and,
    // less a day, 31 December 2024. February 2024 starts from 1 March and ends on the 29th, so
    // leap years need no case of their own.
    if (month == 12)
    {
        month = 0;
        ++year;
    }
    return COleDateTime(year, month + 1, 1, 23, 59, 59) - COleDateTimeSpan(1, 0, 0, 0);
}

const COleDateTime& Required(const COleDateTime& date)
{
    // The exception is a CString, so a handler for std::exception does not catch it. The result
    // refers to the argument itself, which must outlive its use.
    if (date.GetStatus() != COleDateTime::valid)
        throw CString(kNullNotAllowed);
    return date;
}

// The aircraft of a flight-log entry, -1 when there is no such entry: the
// entry comes from the document's flight-log collection, as the list shows it.
long AircraftOfLog(CQuillavenDoc* document, long logId)
{
    const auto* entry = static_cast<const CLog*>(document->GetLogData()->GetById(logId));
    return entry ? entry->GetAircraftId() : -1;
}
} // namespace

void CCostFilter::Reset()
{
    CDbFilterEntry::Reset();
    DateSelect = DateNone;
    DateFrom = COleDateTime(0.0);
    DateTo = COleDateTime(0.0);
    AircraftId = -1;
}

void CCostFilter::Read(CKxDbRecordset* rs)
{
    // The columns go into a copy that is assigned only after the last read, so an exception midway
    // leaves this filter as it was. The numbers are positions in the SELECT of
    // CCostFilterData::Load.
    CCostFilter row;
    row.CopyFrom(this);
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueInt(2, row.DateSelect, 0);
    rs->FillValueDateTime(3, row.DateFrom);
    rs->FillValueDateTime(4, row.DateTo);
    rs->FillValueLong(5, row.AircraftId, -1);
    CopyFrom(&row);
}

bool CCostFilter::Save(CKxDbConnection* connection)
{
    const CString name = CKxDbHelper::FormatString(Name, false);
    const CString from = CKxDbHelper::Format(DateFrom, true);
    const CString to = CKxDbHelper::Format(DateTo, true);
    const CString aircraft = CKxDbHelper::FormatLong(AircraftId, -1);
    CString sql;
    // A negative Id marks a filter without a row yet. The INSERT does not set Id here, so a second
    // Save on the same object would insert again unless the caller has set it.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO CostFilter(Name,DateSelect,DateFrom,DateTo,AircraftId) "
                               "VALUES(%s,%d,%s,%s,%s)",
                               name, DateSelect, from, to, aircraft);
    else
        sql = wxString::Format("UPDATE CostFilter SET Name=%s,DateSelect=%d,DateFrom=%s,DateTo=%s,AircraftId=%s "
                               "WHERE Id=%ld",
                               name, DateSelect, from, to, aircraft, Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CDbFilterEntry* CCostFilter::Clone()
{
    auto* filter = new CCostFilter;
    filter->CopyFrom(this);
    return filter;
}

CDbFilterEntry* CCostFilter::CopyFrom(const CDbFilterEntry* other)
{
    // The cast is unchecked: the argument must be a CCostFilter, here and in Equals.
    const auto* o = static_cast<const CCostFilter*>(other);
    Id = o->Id;
    Name = o->Name;
    DateSelect = o->DateSelect;
    DateFrom = o->DateFrom;
    DateTo = o->DateTo;
    AircraftId = o->AircraftId;
    return this;
}

bool CCostFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CCostFilter*>(other);
    // Id and Name are left out, so two filters saved under different names are equal when they
    // select the same costs.
    return DateSelect == o->DateSelect && DateFrom == o->DateFrom && DateTo == o->DateTo && AircraftId == o->AircraftId;
}

void CCostFilter::SetValues(int dateSelect, const COleDateTime& dateFrom, const COleDateTime& dateTo, long aircraftId)
{
    DateSelect = dateSelect;
    // Dates the selection does not use are dropped, so leftovers of an earlier choice cannot make
    // two filters differ in Equals.
    DateFrom = dateSelect == DateRange || dateSelect == DateFromOn ? dateFrom.GetDatePart() : COleDateTime::Null();
    DateTo = dateSelect == DateRange ? dateTo.GetDatePart() : COleDateTime::Null();
    AircraftId = aircraftId;
}

bool CCostFilter::GetDateRange(COleDateTime& from, COleDateTime& to, bool& hasTo) const
{
    // For the open end only hasTo changes and the caller's to is left alone, so it must not be
    // used then.
    hasTo = true;
    const COleDateTime today = KxNowLocal();
    const int year = today.GetYear();
    const int month = today.GetMonth();
    switch (DateSelect)
    {
    case DateThisMonth:
        from = FirstOfMonth(year, month);
        to = LastOfMonth(year, month);
        return true;
    case DatePreviousMonth:
        // In January the previous month lies in the year before: from January 2025 the range is 1
        // to 31 December 2024.
        from = month == 1 ? FirstOfMonth(year - 1, 12) : FirstOfMonth(year, month - 1);
        to = month == 1 ? LastOfMonth(year - 1, 12) : LastOfMonth(year, month - 1);
        return true;
    case DateThisYear:
        from = COleDateTime(year, 1, 1, 0, 0, 0);
        to = COleDateTime(year, 12, 31, 23, 59, 59);
        return true;
    case DatePreviousYear:
        from = COleDateTime(year - 1, 1, 1, 0, 0, 0);
        to = COleDateTime(year - 1, 12, 31, 23, 59, 59);
        return true;
    case DateRange:
    {
        from = Required(DateFrom);
        const COleDateTime& last = Required(DateTo);
        // SetValues keeps dates without a time, so the end is moved to the last second of its day.
        // Otherwise a cost at 10:00 on the last day would fall outside the range.
        to = COleDateTime(last.GetYear(), last.GetMonth(), last.GetDay(), 23, 59, 59);
        return true;
    }
    case DateFromOn:
        from = Required(DateFrom);
        hasTo = false;
        return true;
    default: return false;
    }
}

CString CCostFilter::GetWhere()
{
    CString where;
    COleDateTime from;
    COleDateTime to;
    bool hasTo = true;
    if (GetDateRange(from, to, hasTo))
    {
        if (hasTo)
            AppendAnd(where, "CostDate>=" + CKxDbHelper::Format(from, false) +
                                 " AND CostDate<=" + CKxDbHelper::Format(to, false));
        else
            AppendAnd(where, "CostDate>=" + CKxDbHelper::Format(from, false));
    }
    // -1 stands for no aircraft criterion. EXISTS keeps a cost to one row of the list even when
    // several entries refer to it, which a join would not.
    if (AircraftId != -1)
        AppendAnd(where, wxString::Format("EXISTS(SELECT 1 FROM Log WHERE Log.CostId=Cost.Id AND "
                                          "Log.AircraftId=%ld)",
                                          AircraftId));
    return where;
}

bool CCostFilter::Matches(CDbEntryBase* record)
{
    auto* cost = static_cast<CCost*>(record);
    COleDateTime from;
    COleDateTime to;
    bool hasTo = true;
    if (GetDateRange(from, to, hasTo))
    {
        const COleDateTime& date = cost->GetDate();
        // Both ends belong to the range, as with >= and <= in GetWhere.
        if (date < from || (hasTo && date > to))
            return false;
    }
    if (AircraftId == -1)
        return true;
    // Like the SQL condition: the cost passes only as the flight cost of an
    // entry with that aircraft; a cost no entry refers to does not.
    // A cost of no logbook is no flight's.
    CQuillavenDoc* document = cost->GetDocument();
    if (!document)
        return false;
    CKxDbCommand cmd(document->GetConnection(), wxString::Format("SELECT Id FROM Log WHERE CostId=%ld", cost->GetId()));
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    while (rs->HasRecord())
    {
        long logId = -1;
        rs->FillValueLong(0, logId, -1);
        // AircraftOfLog gives -1 for a missing entry, which cannot match because AircraftId is not
        // -1 at this point.
        if (logId >= 0 && AircraftOfLog(document, logId) == AircraftId)
            return true;
        rs->MoveNext();
    }
    return false;
}

bool CCostFilter::IsActive() const { return DateSelect >= 1 || AircraftId != -1; }

// ---------------------------------------------------------------------------
// CCostFilterData

CCostFilterData::CCostFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "CostFilter") {}

// Read takes these columns by position, so the two must be changed together.
void CCostFilterData::Load() { LoadWith("SELECT Id,Name,DateSelect,DateFrom,DateTo,AircraftId FROM CostFilter"); }
