// Aircraft (table Aircraft): tail number, type, how a flight's cost is
// computed, and the settings of the aircraft's technical log; and the
// collection of all aircraft in tail-number order, restricted by a saved
// aircraft filter.
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

class CAircraft : public CDbEntryBase
{
public:
    // What a flight's cost is computed from.
    enum
    {
        CostNone = 0,
        CostOperatingTime = 1,
        CostFlightTime = 2,
        CostBlockTime = 3,
    };
    // How the aircraft log records flight time.
    enum
    {
        FlightTimeTakeOffLanding = 0,
        FlightTimeHoursMinutes = 1,
        FlightTimeDecimal = 2,
    };

    CAircraft() = default;
    CAircraft(const CAircraft&) = default;
    CAircraft& operator=(const CAircraft&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // The comment taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    // Sets every field and marks the row changed. Without an aircraft log the
    // input type and the offsets become 0 and the automatic date null (the
    // IMEI stays as it was; it is not stored then); with one, the automatic
    // date keeps its date part only. LastSync is not touched.
    void SetValues(const CString& tailNumber, bool isActive, int typeId, int costInputType, int costPerHour,
                   int costPerFlight, int discountFrom, int discountCostPerHour, const CString& discountGroup,
                   bool hasLog, int flightTimeInputType, const CString& imei, bool hasAutoLogDate,
                   const COleDateTime& autoLogDate, int offsetFlightNumber, int offsetFlightTime, int offsetLandings,
                   const CString& comment);
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }
    // A null pointer makes LastSync null.
    void SetLastSync(const COleDateTime* lastSync);

    const CString& GetTailNumber() const { return TailNumber; }
    bool GetIsChanged() const { return IsChanged; }
    const COleDateTime& GetLastSync() const { return LastSync; }
    bool GetIsActive() const { return IsActive; }
    int GetTypeId() const { return TypeId; }
    const CString& GetImei() const { return Imei; }
    int GetCostInputType() const { return CostInputType; }
    int GetCostPerHour() const { return CostPerHour; }
    int GetCostPerFlight() const { return CostPerFlight; }
    int GetDiscountFrom() const { return DiscountFrom; }
    int GetDiscountCostPerHour() const { return DiscountCostPerHour; }
    const CString& GetDiscountGroup() const { return DiscountGroup; }
    bool GetHasLog() const { return HasLog; }
    int GetFlightTimeInputType() const { return FlightTimeInputType; }
    const COleDateTime& GetAutoLogDate() const { return AutoLogDate; }
    int GetOffsetFlightNumber() const { return OffsetFlightNumber; }
    int GetOffsetFlightTime() const { return OffsetFlightTime; }
    int GetOffsetLandings() const { return OffsetLandings; }
    const CString& GetComment() const { return Comment; }

    bool HasDiscount() const { return DiscountFrom > 0; }
    bool HasTakeOffLandingInput() const { return FlightTimeInputType == FlightTimeTakeOffLanding; }
    bool HasDecimalFlightTimeInput() const { return FlightTimeInputType == FlightTimeDecimal; }
    bool HasAutoLogDate() const { return HasLog && AutoLogDate.GetStatus() == COleDateTime::valid; }

    // Display text of a cost input type in the current language; empty for
    // other values.
    static CString CostInputTypeText(int type);
    CString GetCostInputTypeText() const { return CostInputTypeText(CostInputType); }
    // Display text of an aircraft-log flight-time input type.
    static CString FlightTimeInputTypeText(int type);
    // The flight-time input type a new aircraft starts with: the settings
    // know only h:min (0) and decimal hours (1), which are the aircraft's
    // types 1 and 2.
    static int PresetFlightTimeInputType(int settingsFlightTimeInputType);

private:
    CString TailNumber;
    bool IsChanged = true;
    COleDateTime LastSync = COleDateTime::Null();
    bool IsActive = true;
    int TypeId = -1;
    int CostInputType = 0;
    int CostPerHour = 0;
    int CostPerFlight = 0;
    int DiscountFrom = 0;
    int DiscountCostPerHour = 0;
    CString DiscountGroup;
    bool HasLog = false;
    int FlightTimeInputType = 0;
    CString Imei;
    COleDateTime AutoLogDate = COleDateTime::Null();
    int OffsetFlightNumber = 0;
    int OffsetFlightTime = 0;
    int OffsetLandings = 0;
    CString Comment;
};

class CAircraftData : public CDbDataFiltered
{
public:
    explicit CAircraftData(CQuillavenDoc* document);
    ~CAircraftData() override = default;

    // Joins table Type when the list's condition or order names its columns.
    CString GetJoin() const override;
    std::string GetXmlElementName() const override { return "aircrafts"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CAircraft; }

    CAircraft* GetAt(int row) { return static_cast<CAircraft*>(CDbDataBase::GetAt(row)); }
    CAircraft* GetById(long id) { return static_cast<CAircraft*>(CDbDataBase::GetById(id)); }

    // The store of the aircraft editor: writes nothing when the values equal
    // the aircraft's; a new aircraft (entry null) is created, handed out and
    // added, and deleted again (entry null) when the add fails. Switching
    // the log off or clearing the IMEI also clears LastSync.
    bool AddOrUpdate(CDbEntryBase** entry, bool* written, const CString& tailNumber, bool isActive, int typeId,
                     int costInputType, int costPerHour, int costPerFlight, int discountFrom, int discountCostPerHour,
                     const CString& discountGroup, bool hasLog, int flightTimeInputType, const CString& imei,
                     bool hasAutoLogDate, const COleDateTime& autoLogDate, int offsetFlightNumber, int offsetFlightTime,
                     int offsetLandings, const CString& comment);
    // Id of the aircraft with that tail number (letter case ignored), -1 when none.
    long FindIdByTailNumber(const CString& tailNumber);
    // The tail number belongs to another aircraft than except (null: none).
    bool IsTailNumberUsed(const CString& tailNumber, const CDbEntryBase* except);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CAircraft>(target, source); }
};
