// The saved filter of the aircraft list (table AircraftFilter): active or
// inactive aircraft, one type, or the classification of the type; and the
// list of saved aircraft filters the document holds.
#pragma once

#include "model/DbFilter.h"

class CAircraftFilter : public CDbFilterEntry
{
public:
    CAircraftFilter() { Reset(); }
    CAircraftFilter(const CAircraftFilter&) = default;
    CAircraftFilter& operator=(const CAircraftFilter&) = default;

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    // Conditions on the type's classification name table Type, which makes
    // the aircraft list join it.
    CString GetWhere() override;
    // The same test as GetWhere on one CAircraft; its type comes from the
    // document's type collection.
    bool Matches(CDbEntryBase* aircraft) override;
    bool IsActive() const override;

    // activeSelect: 0 all, 1 active only, 2 inactive only; the rest -1 for any.
    void SetValues(int activeSelect, int typeId, int category, int classCode, int engine, int weight, int operation);
    int GetActiveSelect() const { return ActiveSelect; }
    int GetTypeId() const { return TypeId; }
    int GetCategory() const { return Category; }
    int GetClass() const { return Class; }
    int GetEngine() const { return Engine; }
    int GetWeight() const { return Weight; }
    int GetOperation() const { return Operation; }

    bool operator==(const CAircraftFilter& other) const { return Equals(&other); }
    bool operator!=(const CAircraftFilter& other) const { return !Equals(&other); }

private:
    bool HasClassification() const
    {
        return Category != -1 || Class != -1 || Engine != -1 || Weight != -1 || Operation != -1;
    }

    int ActiveSelect = 0;
    int TypeId = -1;
    int Category = -1;
    int Class = -1;
    int Engine = -1;
    int Weight = -1;
    int Operation = -1;
};

class CAircraftFilterData : public CDbFilterData
{
public:
    explicit CAircraftFilterData(CKxDbConnection* connection);
    ~CAircraftFilterData() override = default;

    CDbFilterEntry* CreateFilter() override { return new CAircraftFilter; }
    void Load() override;
};
