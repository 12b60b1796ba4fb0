/*
 * Keeps a saved restriction on the aircraft list and applies it in two ways: as an SQL condition
 * for the database and as a test on one aircraft in memory. Both ways use the same fields, so a
 * change to one needs the same change in the other. A filter row is read from and stored in table
 * AircraftFilter, and the collection class at the end supplies the query whose column order the
 * reading relies on.
 */
#include "model/AircraftFilter.h"
#include "model/TypeFilter.h"

#include "core/db/KxDb.h"
#include "model/Aircraft.h"
#include "model/QuillavenDoc.h"
#include "model/Type.h"

void CAircraftFilter::Reset()
{
    CDbFilterEntry::Reset();
    ActiveSelect = 0;
    // Here -1 stands for any, since 0 counts as a restriction in HasClassification.
    TypeId = Category = Class = Engine = Weight = Operation = -1;
}

void CAircraftFilter::Read(CKxDbRecordset* rs)
{
    // The row is read into a copy and assigned at the end, so an exception on the way leaves this
    // filter as it was.
    CAircraftFilter row(*this);
    long typeId = -1;
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueInt(2, row.ActiveSelect, 0);
    rs->FillValueLong(3, typeId, -1);
    rs->FillValueInt(4, row.Category, 0);
    rs->FillValueInt(5, row.Class, 0);
    rs->FillValueInt(6, row.Engine, 0);
    rs->FillValueInt(7, row.Weight, 0);
    rs->FillValueInt(8, row.Operation, 0);
    row.TypeId = static_cast<int>(typeId);
    *this = row;
}

bool CAircraftFilter::Save(CKxDbConnection* connection)
{
    CString sql;
    // A negative Id marks a filter without a row yet. TypeId goes through FormatLong with its
    // "any" value -1, while the classification codes are written as plain numbers, -1 included.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO AircraftFilter(Name,ActiveSelect,TypeId,Category,Class,Engine,Weight,"
                               "Operation) VALUES(%s,%d,%s,%d,%d,%d,%d,%d)",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect,
                               CKxDbHelper::FormatLong(TypeId, -1), Category, Class, Engine, Weight, Operation);
    else
        sql = wxString::Format("UPDATE AircraftFilter SET Name=%s,ActiveSelect=%d,TypeId=%s,Category=%d,Class=%d,"
                               "Engine=%d,Weight=%d,Operation=%d WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect,
                               CKxDbHelper::FormatLong(TypeId, -1), Category, Class, Engine, Weight, Operation, Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CDbFilterEntry* CAircraftFilter::Clone()
{
    auto* filter = new CAircraftFilter;
    filter->CopyFrom(this);
    return filter;
}

// The cast is unchecked, so other must be a CAircraftFilter.
CDbFilterEntry* CAircraftFilter::CopyFrom(const CDbFilterEntry* other)
{
    *this = *static_cast<const CAircraftFilter*>(other);
    return this;
}

// Id and Name are left out: two filters with different names but the same conditions are equal,
// also for the operators == and !=.
bool CAircraftFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CAircraftFilter*>(other);
    return ActiveSelect == o->ActiveSelect && TypeId == o->TypeId && Category == o->Category && Class == o->Class &&
           Engine == o->Engine && Weight == o->Weight && Operation == o->Operation;
}

CString CAircraftFilter::GetWhere()
{
    CString where;
    // Table Type has an IsActive column of its own, so the aircraft's is named
    // with its table.
    if (ActiveSelect == 1)
        AppendAnd(where, "Aircraft.IsActive=1");
    else if (ActiveSelect == 2)
        AppendAnd(where, "Aircraft.IsActive=0");
    if (TypeId != -1)
        AppendAnd(where, wxString::Format("TypeId=%d", TypeId));
    // The classification belongs to the type, not the aircraft, so these conditions go to table
    // Type.
    AppendTypeClassWhere(where, "Type", Category, Class, Engine, Weight, Operation);
    return where;
}

bool CAircraftFilter::Matches(CDbEntryBase* record)
{
    const auto* aircraft = static_cast<const CAircraft*>(record);
    if (ActiveSelect == 1 && !aircraft->GetIsActive())
        return false;
    if (ActiveSelect == 2 && aircraft->GetIsActive())
        return false;
    if (TypeId != -1 && aircraft->GetTypeId() != TypeId)
        return false;
    // Tested before the type is looked up, so an aircraft without a type still passes when no
    // classification is set.
    if (!HasClassification())
        return true;
    // The list's inner join drops an aircraft without a type row; so does
    // this test.
    const CType* type = nullptr;
    if (CQuillavenDoc* doc = aircraft->GetDocument())
        type = doc->GetTypeData()->GetById(aircraft->GetTypeId());
    if (!type)
        return false;
    return MatchesTypeClass(*type, Category, Class, Engine, Weight, Operation);
}

bool CAircraftFilter::IsActive() const { return ActiveSelect >= 1 || TypeId != -1 || HasClassification(); }

void CAircraftFilter::SetValues(int activeSelect, int typeId, int category, int classCode, int engine, int weight,
                                int operation)
{
    ActiveSelect = activeSelect;
    TypeId = typeId;
    Category = category;
    Class = classCode;
    Engine = engine;
    Weight = weight;
    Operation = operation;
}

CAircraftFilterData::CAircraftFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "AircraftFilter") {}

void CAircraftFilterData::Load()
{
    // The column order must match the indexes 0 to 8 in Read.
    LoadWith("SELECT Id,Name,ActiveSelect,TypeId,Category,Class,Engine,Weight,Operation FROM AircraftFilter");
}
