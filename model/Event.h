// Dated events of the pilot's calendar (table Event), each with an optional
// reminder that becomes due a number of days before the date, and the
// collection the document holds (all events in the order of their text).
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

class CDbEvent : public CDbEntryBase
{
public:
    CDbEvent();
    CDbEvent(const CDbEvent&) = default;
    CDbEvent& operator=(const CDbEvent&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // Without a reminder the days before are 0.
    void SetValues(const CString& text, const COleDateTime& date, bool notify, int daysBefore);
    void SetForeignId(int foreignId) { ForeignId = foreignId; }
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    int GetForeignId() const { return ForeignId; }
    bool GetIsChanged() const { return IsChanged; }
    const CString& GetEvent() const { return Event; }
    const COleDateTime& GetDate() const { return EventDate; }
    bool GetNotify() const { return Notify; }
    int GetNotifyDaysBefore() const { return NotifyDaysBefore; }
    // The date minus the days before, at the event's time of day.
    COleDateTime GetReminderDate() const;

private:
    int ForeignId = -1;
    bool IsChanged = true;
    CString Event;
    COleDateTime EventDate;
    bool Notify = false;
    int NotifyDaysBefore = 0;
};

class CDbEventData : public CDbDataBase
{
public:
    explicit CDbEventData(CQuillavenDoc* document);
    ~CDbEventData() override = default;

    std::string GetXmlElementName() const override { return "events"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CDbEvent; }

    CDbEvent* GetAt(int row) { return static_cast<CDbEvent*>(CDbDataBase::GetAt(row)); }
    CDbEvent* GetById(long id) { return static_cast<CDbEvent*>(CDbDataBase::GetById(id)); }

    bool AddOrUpdate(CDbEvent** event, bool* written, const CString& text, const COleDateTime& date, bool notify,
                     int daysBefore);
    // Id of the event with that text (letter case ignored), -1 when none.
    long FindIdByText(const CString& text);
    // The same, also finding an event whose text has blanks around it (the
    // editor stores texts trimmed; an import or an older logbook may not):
    // an event of exactly that text first.
    long FindIdByTrimmedText(const CString& text);
    bool IsTextUsed(const CString& text, const CDbEvent* except);
    // An event whose reminder is due today or was due earlier.
    bool HasDueReminder();

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CDbEvent>(target, source); }
};
