/*
 * Reads, writes and searches the rows of table Event and works out when their reminders fall due.
 * CDbEvent carries one row: Read and Save move it between the database and the fields, and
 * SetValues is how an edit reaches them. CDbEventData finds rows by text or Id, and its
 * AddOrUpdate compares, sets and stores in one call. The text lookups give an Id, with -1 for no
 * match.
 */
#include "model/Event.h"

#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "platform/Seams.h"

#include <memory>

namespace {
CString Flag(bool value) { return value ? "1" : "0"; }
} // namespace

// ---------------------------------------------------------------------------
// CDbEvent

CDbEvent::CDbEvent() : EventDate(0.0) {}

// Columns are taken by position, so their order must stay that of GetEntryColumns. They go into a
// copy first: a column that throws halfway leaves the entry as it was.
void CDbEvent::Read(CKxDbRecordset* rs)
{
    CDbEvent row(*this);
    rs->FillValueLong(0, row.Id, -1);
    rs->FillValueInt(1, row.ForeignId, -1);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueString(3, row.Event);
    rs->FillValueDateTime(4, row.EventDate);
    rs->FillValueBool(5, row.Notify);
    rs->FillValueInt(6, row.NotifyDaysBefore, 0);
    *this = row;
}

bool CDbEvent::Save(CKxDbConnection* connection)
{
    // Format throws for a date that is not valid: no statement runs then.
    const CString date = CKxDbHelper::Format(EventDate, false);
    // Without a reminder the column is NULL, which Read turns back into 0, the value SetValues
    // keeps in that case.
    const CString daysBefore = Notify ? IntToText(NotifyDaysBefore, true) : CString("NULL");
    CString sql;
    // A negative Id marks an entry that has no row yet.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO Event(ForeignId,IsChanged,Event,EventDate,Notify,NotifyDaysBefore) "
                               "VALUES(%s,%s,%s,%s,%s,%s)",
                               CKxDbHelper::FormatLong(ForeignId, -1), Flag(IsChanged),
                               CKxDbHelper::FormatString(Event, false), date, Flag(Notify), daysBefore);
    else
        sql = wxString::Format("UPDATE Event SET ForeignId=%s,IsChanged=%s,Event=%s,EventDate=%s,Notify=%s,"
                               "NotifyDaysBefore=%s WHERE Id=%ld",
                               CKxDbHelper::FormatLong(ForeignId, -1), Flag(IsChanged),
                               CKxDbHelper::FormatString(Event, false), date, Flag(Notify), daysBefore, Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CString CDbEvent::GetListName(CQuillavenDoc*) const { return Event; }

void CDbEvent::WriteXml(CQuillavenDoc*, CKxXMLFile* xml)
{
    xml->WriteElementWithFourAttrs("item", FormatDate(EventDate, L"yyyy-MM-dd"), "id", wxString::Format("%ld", Id),
                                   "event", Event, "notify", Notify ? CString("1") : CString(), "notifyDaysBefore",
                                   Notify ? IntToText(NotifyDaysBefore, true) : CString());
}

void CDbEvent::SetValues(const CString& text, const COleDateTime& date, bool notify, int daysBefore)
{
    Event = text;
    EventDate = date;
    Notify = notify;
    NotifyDaysBefore = notify ? daysBefore : 0;
    IsChanged = true;
}

COleDateTime CDbEvent::GetReminderDate() const
{
    // An event on 20 May at 14:00 with 7 days before gives 13 May at 14:00. Without a reminder the
    // result is the event's own date, so GetNotify has to be asked as well.
    return EventDate - COleDateTimeSpan(static_cast<long>(NotifyDaysBefore), 0, 0, 0);
}

// ---------------------------------------------------------------------------
// CDbEventData

CDbEventData::CDbEventData(CQuillavenDoc* document) : CDbDataBase(document, "Event", "Event") {}

CString CDbEventData::GetEntryColumns() const
{
    return "Id,ForeignId,IsChanged,Event,EventDate,Notify,NotifyDaysBefore";
}

CDbEntryBase* CDbEventData::LoadEntry(long id) { return LoadEntryById(id); }

// With *event null a new entry is made and handed back through it; otherwise the given one is
// changed. An unchanged entry returns true with *written false, so only written tells whether a
// row was stored.
bool CDbEventData::AddOrUpdate(CDbEvent** event, bool* written, const CString& text, const COleDateTime& date,
                               bool notify, int daysBefore)
{
    *written = false;
    if (CDbEvent* e = *event)
    {
        // The days count only while the entry has a reminder: SetValues stores 0 without one, so a
        // leftover number from the caller must not look like a change.
        const bool changed = e->GetEvent() != text || e->GetDate() != date || e->GetNotify() != notify ||
                             (e->GetNotify() && e->GetNotifyDaysBefore() != daysBefore);
        if (!changed)
            return true;
        e->SetValues(text, date, notify, daysBefore);
        *written = Update(e);
        return *written;
    }
    CDbEvent* e = new CDbEvent;
    *event = e;
    e->SetValues(text, date, notify, daysBefore);
    try
    {
        *written = Add(e);
    }
    catch (...)
    {
        // A date that cannot be stored: the new record is not kept.
        delete e;
        *event = nullptr;
        throw;
    }
    if (!*written)
    {
        // Add did not take the entry, so it is still owned here.
        delete e;
        *event = nullptr;
    }
    return *written;
}

long CDbEventData::FindIdByText(const CString& text)
{
    // The column's collation ignores letter case for all letters, like the
    // unique index on it.
    CKxDbCommand cmd(GetConnection(), "SELECT Id FROM Event WHERE Event=" + CKxDbHelper::FormatString(text, false));
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    long id = -1;
    if (rs->HasRecord())
        rs->FillValueLong(0, id, -1);
    return id;
}

long CDbEventData::FindIdByTrimmedText(const CString& text)
{
    // The exact text wins, even when a row with a lower Id matches after trimming.
    const long exact = FindIdByText(text);
    if (exact >= 0)
        return exact;
    CString wanted = text;
    wanted.Trim(true).Trim(false);
    CKxDbCommand cmd(GetConnection(), "SELECT Id,Event FROM Event ORDER BY Id");
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    while (rs->HasRecord())
    {
        long id = -1;
        CString name;
        rs->FillValueLong(0, id, -1);
        rs->FillValueString(1, name);
        name.Trim(true).Trim(false);
        // Both sides are trimmed by now; with several matches the lowest Id is returned.
        if (KxEqualsNoCase(name, wanted))
            return id;
        rs->MoveNext();
    }
    return -1;
}

bool CDbEventData::IsTextUsed(const CString& text, const CDbEvent* except)
{
    const long id = FindIdByText(text);
    if (id < 0)
        return false;
    // An event may keep its own text: a hit on except itself does not count as used.
    return !(except && except->GetId() == id);
}

bool CDbEventData::HasDueReminder()
{
    const COleDateTime today = KxNowLocal().GetDatePart();
    CKxDbCommand cmd(GetConnection(), "SELECT Id FROM Event ORDER BY Event");
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    while (rs->HasRecord())
    {
        long id = -1;
        rs->FillValueLong(0, id, -1);
        const CDbEvent* event = GetById(id);
        // The first due reminder ends the search; a row that GetById cannot deliver is passed
        // over.
        if (event && event->GetNotify() && event->GetReminderDate() <= today)
            return true;
        rs->MoveNext();
    }
    return false;
}
