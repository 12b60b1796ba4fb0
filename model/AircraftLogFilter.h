// Saved filters of the aircraft log (table AircraftLogFilter): a period of
// take-off dates, the pilot, a text in the remark and the two airfields.
#pragma once

#include "model/DbFilter.h"
#include "platform/OleDateTime.h"

// Holds the criteria of one filter, where a value of -1 or an empty text leaves that criterion
// out. Set them through SetValues, which fits the dates to the kind of period, then use GetWhere
// for a query or Matches for a row already in memory.
class CAircraftLogFilter : public CDbFilterEntry
{
public:
    // A virtual call in a constructor runs this class's own Reset, which also resets the base
    // part.
    CAircraftLogFilter() { Reset(); }
    CAircraftLogFilter(const CAircraftLogFilter&) = default;
    CAircraftLogFilter& operator=(const CAircraftLogFilter&) = default;

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    CString GetWhere() override;
    bool Matches(CDbEntryBase* record) override;
    bool IsActive() const override;

    // Like Equals, these ignore Id and Name.
    bool operator==(const CAircraftLogFilter& other) const { return Equals(&other); }
    bool operator!=(const CAircraftLogFilter& other) const { return !Equals(&other); }

    void SetValues(int dateSelect, const COleDateTime& dateFrom, const COleDateTime& dateTo, long pilotId,
                   const CString& comment, long airfieldFromId, long airfieldToId);

    int GetDateSelect() const { return DateSelect; }
    const COleDateTime& GetDateFrom() const { return DateFrom; }
    const COleDateTime& GetDateTo() const { return DateTo; }
    long GetPilotId() const { return PilotId; }
    const CString& GetComment() const { return Comment; }
    long GetAirfieldFromId() const { return AirfieldFromId; }
    long GetAirfieldToId() const { return AirfieldToId; }

private:
    // The kind of period: 2 is whole days from DateFrom to DateTo, 3 is DateFrom onwards, 4 is
    // between two points in time. Other values add no date condition.
    int DateSelect = 0;
    COleDateTime DateFrom;
    COleDateTime DateTo;
    long PilotId = -1;
    CString Comment;
    long AirfieldFromId = -1;
    long AirfieldToId = -1;
};

class CAircraftLogFilterData : public CDbFilterData
{
public:
    explicit CAircraftLogFilterData(CKxDbConnection* connection);

    // Gives a new filter without any restriction, ready to be filled by Read or SetValues.
    CDbFilterEntry* CreateFilter() override { return new CAircraftLogFilter(); }
    void Load() override;
};
