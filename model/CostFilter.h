// Saved filters of the cost list (table CostFilter): a date range, fixed or
// relative to today, and the flight costs of one aircraft; and the list of
// saved cost filters.
#pragma once

#include "model/DbFilter.h"
#include "platform/OleDateTime.h"

class CCostFilter : public CDbFilterEntry
{
public:
    // Date criteria (DateSelect).
    enum
    {
        DateNone = 0,
        DateThisMonth = 1,
        DatePreviousMonth = 2,
        DateThisYear = 3,
        DatePreviousYear = 4,
        DateRange = 5, // DateFrom to DateTo
        DateFromOn = 6 // DateFrom on
    };

    CCostFilter() { Reset(); }

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    // Condition on table Cost; empty when nothing is selected.
    CString GetWhere() override;
    // The same test on one cost (a CCost).
    bool Matches(CDbEntryBase* record) override;
    bool IsActive() const override;

    // Keeps the date part of dateFrom (selections 5 and 6) and of dateTo
    // (selection 5); the other dates become null.
    void SetValues(int dateSelect, const COleDateTime& dateFrom, const COleDateTime& dateTo, long aircraftId);
    int GetDateSelect() const { return DateSelect; }
    const COleDateTime& GetDateFrom() const { return DateFrom; }
    const COleDateTime& GetDateTo() const { return DateTo; }
    long GetAircraftId() const { return AircraftId; }

    // The range of the date criterion as of today (local time): false
    // without a date criterion; hasTo false for an open end (selection 6).
    // Throws the database layer's text when a needed stored date is null.
    bool GetDateRange(COleDateTime& from, COleDateTime& to, bool& hasTo) const;

    bool operator==(const CCostFilter& other) const { return Equals(&other); }
    bool operator!=(const CCostFilter& other) const { return !Equals(&other); }

private:
    int DateSelect = DateNone;
    COleDateTime DateFrom;
    COleDateTime DateTo;
    long AircraftId = -1;
};

class CCostFilterData : public CDbFilterData
{
public:
    explicit CCostFilterData(CKxDbConnection* connection);
    ~CCostFilterData() override = default;

    CDbFilterEntry* CreateFilter() override { return new CCostFilter; }
    void Load() override;
};
