/*
 * Filters aircraft types by active state and five codes, and keeps named filters in a table. The
 * criteria are applied in two ways, as an SQL condition by GetWhere and on a loaded record by
 * Matches, and both have to accept the same types. A code criterion of -1 is switched off, as is
 * ActiveSelect 0. The two free functions at the end handle the five codes, one for each way.
 */
#include "model/TypeFilter.h"

#include "core/db/KxDb.h"
#include "model/Type.h"

void CTypeFilter::Reset()
{
    CDbFilterEntry::Reset();
    ActiveSelect = 0;
    // The value is -1 and not 0, since 0 is a real code (category 0 is the land airplane) and
    // would narrow the list.
    Category = Class = Engine = Weight = Operation = -1;
}

void CTypeFilter::Read(CKxDbRecordset* rs)
{
    // Filled as a copy first, so an exception on the way leaves this filter unchanged. The
    // positions follow the SELECT in CTypeFilterData::Load.
    CTypeFilter row(*this);
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueInt(2, row.ActiveSelect, 0);
    rs->FillValueInt(3, row.Category, 0);
    rs->FillValueInt(4, row.Class, 0);
    rs->FillValueInt(5, row.Engine, 0);
    rs->FillValueInt(6, row.Weight, 0);
    rs->FillValueInt(7, row.Operation, 0);
    *this = row;
}

bool CTypeFilter::Save(CKxDbConnection* connection)
{
    CString sql;
    if (Id < 0)
        sql = wxString::Format("INSERT INTO TypeFilter(Name,ActiveSelect,Category,Class,Engine,Weight,Operation) "
                               "VALUES(%s,%d,%d,%d,%d,%d,%d)",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect, Category, Class, Engine, Weight,
                               Operation);
    else
        sql = wxString::Format("UPDATE TypeFilter SET Name=%s,ActiveSelect=%d,Category=%d,Class=%d,Engine=%d,"
                               "Weight=%d,Operation=%d WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect, Category, Class, Engine, Weight,
                               Operation, Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

// The copy takes over Id and Name as well as the criteria, and the new object passes to the
// caller.
CDbFilterEntry* CTypeFilter::Clone()
{
    auto* filter = new CTypeFilter;
    filter->CopyFrom(this);
    return filter;
}

CDbFilterEntry* CTypeFilter::CopyFrom(const CDbFilterEntry* other)
{
    *this = *static_cast<const CTypeFilter*>(other);
    return this;
}

bool CTypeFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CTypeFilter*>(other);
    // Id and Name are left out: two filters with different names and the same criteria are equal.
    return ActiveSelect == o->ActiveSelect && Category == o->Category && Class == o->Class && Engine == o->Engine &&
           Weight == o->Weight && Operation == o->Operation;
}

// ActiveSelect 1 and Category 4 give the two conditions IsActive=1 and Category=4. Without a
// criterion the text stays empty.
CString CTypeFilter::GetWhere()
{
    CString where;
    if (ActiveSelect == 1)
        AppendAnd(where, "IsActive=1");
    else if (ActiveSelect == 2)
        AppendAnd(where, "IsActive=0");
    AppendTypeClassWhere(where, "", Category, Class, Engine, Weight, Operation);
    return where;
}

bool CTypeFilter::Matches(CDbEntryBase* record)
{
    const auto* type = static_cast<const CType*>(record);
    if (ActiveSelect == 1 && !type->GetIsActive())
        return false;
    if (ActiveSelect == 2 && type->GetIsActive())
        return false;
    return MatchesTypeClass(*type, Category, Class, Engine, Weight, Operation);
}

// Concerns the filter's own criteria, not the IsActive column of the types.
bool CTypeFilter::IsActive() const
{
    return ActiveSelect >= 1 || Category != -1 || Class != -1 || Engine != -1 || Weight != -1 || Operation != -1;
}

void CTypeFilter::SetValues(int activeSelect, int category, int classCode, int engine, int weight, int operation)
{
    ActiveSelect = activeSelect;
    Category = category;
    Class = classCode;
    Engine = engine;
    Weight = weight;
    Operation = operation;
}

CTypeFilterData::CTypeFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "TypeFilter") {}

void CTypeFilterData::Load()
{
    LoadWith("SELECT Id,Name,ActiveSelect,Category,Class,Engine,Weight,Operation FROM TypeFilter");
}

void AppendTypeClassWhere(CString& where, const char* table, int category, int classCode, int engine, int weight,
                          int operation)
{
    // An empty table name gives bare column names; a name such as T gives T.Engine=2, which a
    // query needs when it joins tables with equal column names. The pointer is read at once, so it
    // must not be null.
    const wxString prefix = *table ? wxString(table) + "." : wxString();
    const struct
    {
        const char* column;
        int value;
    } criteria[] = {
        {"Category", category}, {"Class", classCode}, {"Engine", engine}, {"Weight", weight}, {"Operation", operation}};
    for (const auto& c : criteria)
        if (c.value != -1)
            CDbFilterEntry::AppendAnd(where, wxString::Format("%s%s=%d", prefix, c.column, c.value));
}

// Counterpart of AppendTypeClassWhere for a loaded record; a criterion added to one has to be
// added to the other.
bool MatchesTypeClass(const CType& type, int category, int classCode, int engine, int weight, int operation)
{
    return (category == -1 || type.GetCategory() == category) && (classCode == -1 || type.GetClass() == classCode) &&
           (engine == -1 || type.GetEngine() == engine) && (weight == -1 || type.GetWeight() == weight) &&
           (operation == -1 || type.GetOperation() == operation);
}
