// The saved filter of the aircraft-type list (table TypeFilter): active or
// inactive types and given codes of category, class, engine, weight and
// operation; and the list of saved type filters the document holds.
#pragma once

#include "model/DbFilter.h"

class CType;

// The classification criteria of a type (category, class, engine, weight,
// operation; -1 for any), which the type, aircraft and flight-log filters
// share: the SQL conditions on the type's columns, named with `table` (may be
// empty), and the same test on one type in memory.
void AppendTypeClassWhere(CString& where, const char* table, int category, int classCode, int engine, int weight,
                          int operation);
bool MatchesTypeClass(const CType& type, int category, int classCode, int engine, int weight, int operation);

class CTypeFilter : public CDbFilterEntry
{
public:
    CTypeFilter() { Reset(); }
    CTypeFilter(const CTypeFilter&) = default;
    CTypeFilter& operator=(const CTypeFilter&) = default;

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    CString GetWhere() override;
    // The same test as GetWhere on one CType.
    bool Matches(CDbEntryBase* type) override;
    bool IsActive() const override;

    // activeSelect: 0 all, 1 active only, 2 inactive only; codes -1 for any.
    void SetValues(int activeSelect, int category, int classCode, int engine, int weight, int operation);
    int GetActiveSelect() const { return ActiveSelect; }
    int GetCategory() const { return Category; }
    int GetClass() const { return Class; }
    int GetEngine() const { return Engine; }
    int GetWeight() const { return Weight; }
    int GetOperation() const { return Operation; }

    bool operator==(const CTypeFilter& other) const { return Equals(&other); }
    bool operator!=(const CTypeFilter& other) const { return !Equals(&other); }

private:
    int ActiveSelect = 0;
    int Category = -1;
    int Class = -1;
    int Engine = -1;
    int Weight = -1;
    int Operation = -1;
};

class CTypeFilterData : public CDbFilterData
{
public:
    explicit CTypeFilterData(CKxDbConnection* connection);
    ~CTypeFilterData() override = default;

    CDbFilterEntry* CreateFilter() override { return new CTypeFilter; }
    void Load() override;
};
