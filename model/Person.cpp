/*
 * Stores people with their roles, and decides which of them a saved filter lets through. A
 * person's roles are bits of one integer, Flags, which SetValues sets, Save writes and the filter
 * tests. AddOrUpdate compares, creates or changes a record and passes it to the collection's Add
 * or Update. A filter works in two forms that must select the same people: GetWhere as an SQL
 * condition, Matches on a record in memory. Both Read methods take columns by position, so they
 * depend on the column order in GetEntryColumns and in Load.
 */
#include "model/Person.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"

#include <memory>

namespace {
// The cabin-crew role counts only under the airline licence of the
// logbook the filter is for.
bool IsAirline(const CDbFilterEntry& filter)
{
    // A filter without a logbook counts as not airline, so its cabin-crew criterion is then
    // ignored.
    CQuillavenDoc* doc = filter.GetLogbook();
    return doc && doc->GetSettings()->IsAirline();
}

// A role criterion: 0 the role must be held, 1 it must not be held, any
// other value (-1) no test. The SQL condition and the in-memory test use the
// same arithmetic ((Flags \ bit) MOD 2), so they always agree.
bool RoleHeld(int flags, int bit) { return (flags / bit) % 2 == 1; }

// With bit 4, Flags 12 gives 12\4=3 and 3 MOD 2=1, so the role is held; Flags 8 gives 2 and 0, so
// it is not. Any criterion other than 0 or 1 leaves the condition as it was.
void AppendRole(CString& where, int criterion, int bit)
{
    if (criterion == 0)
        CDbFilterEntry::AppendAnd(where, wxString::Format("(Flags\\%d) MOD 2=1", bit));
    else if (criterion == 1)
        CDbFilterEntry::AppendAnd(where, wxString::Format("(Flags\\%d) MOD 2<>1", bit));
}

bool RolePasses(int criterion, int flags, int bit)
{
    if (criterion == 0)
        return RoleHeld(flags, bit);
    if (criterion == 1)
        return !RoleHeld(flags, bit);
    return true;
}

CString Flag(bool value) { return value ? "1" : "0"; }
} // namespace

// ---------------------------------------------------------------------------
// CPerson

void CPerson::Read(CKxDbRecordset* rs)
{
    // The columns go into a copy that replaces this record only at the end, so an exception
    // half-way leaves the record unchanged.
    CPerson row(*this);
    rs->FillValueLong(0, row.Id, -1);
    rs->FillValueString(1, row.Name);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueBool(3, row.IsActive);
    rs->FillValueInt(4, row.Flags, 0);
    rs->FillValueString(5, row.Comment);
    *this = row;
}

bool CPerson::Save(CKxDbConnection* connection)
{
    CString sql;
    // A negative Id marks a person without a row yet. Both statements have the comment as their
    // only placeholder, so the one bind at position 1 serves either.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags,Comment) VALUES(%s,%s,%s,%d,?)",
                               CKxDbHelper::FormatString(Name, false), Flag(IsChanged), Flag(IsActive), Flags);
    else
        sql = wxString::Format("UPDATE Person SET Name=%s,IsChanged=%s,IsActive=%s,Flags=%d,Comment=? WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), Flag(IsChanged), Flag(IsActive), Flags, Id);
    // The comment is bound, not written into the statement: a long one is
    // converted once and never parsed as SQL.
    CKxDbPreparedCommand cmd(connection, sql);
    cmd.BindString(1, Comment, true);
    return cmd.Execute();
}

CString CPerson::GetListName(CQuillavenDoc*) const { return Name; }

void CPerson::WriteXml(CQuillavenDoc* document, CKxXMLFile* xml)
{
    // The replacement works on a copy, so the stored name keeps its semicolons.
    CString name = Name;
    if (document->GetSettings()->GetPersonSeparator() == L',')
        name.Replace(";", ",");
    const CString one = IntToText(1, true);
    xml->StartElementWithOneAttr("item", "name", name);
    // Only the exception is written: an active person gets no such element, just as a role that is
    // not held gets none.
    if (!IsActive)
        xml->WriteElement("active", IntToText(0, true));
    if (IsCrew())
        xml->WriteElement("crew", one);
    if (IsInstructor())
        xml->WriteElement("instructor", one);
    if (IsStudent())
        xml->WriteElement("student", one);
    if (IsPassenger())
        xml->WriteElement("passenger", one);
    // Written whenever stored, whatever the licence: the import gives the
    // role to passengers of commercial flights under any licence, so
    // leaving it out would lose it on the way back.
    if (IsCabinCrew())
        xml->WriteElement("cabin", one);
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

void CPerson::SetValues(const CString& name, bool isActive, bool crew, bool instructor, bool student, bool passenger,
                        bool cabinCrew, const CString& comment)
{
    Name = name;
    IsActive = isActive;
    // Changes one bit and keeps the others: with Flags 5, switching off bit 4 leaves 1, and
    // switching on bit 8 gives 13.
    auto setBit = [this](int bit, bool on) { Flags = on ? (Flags | bit) : (Flags & ~bit); };
    setBit(RoleCrew, crew);
    setBit(RoleInstructor, instructor);
    setBit(RoleStudent, student);
    setBit(RolePassenger, passenger);
    setBit(RoleCabinCrew, cabinCrew);
    Comment = comment;
    // Set even when the values are the same as before, which is why AddOrUpdate compares first.
    IsChanged = true;
}

// ---------------------------------------------------------------------------
// CPersonData

CPersonData::CPersonData(CQuillavenDoc* document) : CDbDataFiltered(document, "Person", "Name") {}

// Read fetches these by index, Id as 0 to Comment as 5; a column added or moved here needs the
// same change there.
CString CPersonData::GetEntryColumns() const { return "Id,Name,IsChanged,IsActive,Flags,Comment"; }

CDbEntryBase* CPersonData::LoadEntry(long id) { return LoadEntryById(id); }

bool CPersonData::AddOrUpdate(CPerson** person, bool* written, const CString& name, bool isActive, bool crew,
                              bool instructor, bool student, bool passenger, bool cabinCrew, const CString& comment)
{
    *written = false;
    if (CPerson* p = *person)
    {
        // Success with written still false tells the caller that there was nothing to store,
        // unlike a failure, which returns false.
        if (p->GetName() == name && p->GetIsActive() == isActive && p->IsCrew() == crew &&
            p->IsInstructor() == instructor && p->IsStudent() == student && p->IsPassenger() == passenger &&
            p->IsCabinCrew() == cabinCrew && p->GetComment() == comment)
            return true;
        p->SetValues(name, isActive, crew, instructor, student, passenger, cabinCrew, comment);
        *written = Update(p);
        return *written;
    }
    CPerson* p = new CPerson;
    *person = p;
    p->SetValues(name, isActive, crew, instructor, student, passenger, cabinCrew, comment);
    try
    {
        *written = Add(p);
    }
    catch (...)
    {
        // The caller already holds this pointer, so it is set to null along with the delete,
        // before the exception goes on.
        delete p;
        *person = nullptr;
        throw;
    }
    if (!*written)
    {
        delete p;
        *person = nullptr;
    }
    return *written;
}

long CPersonData::FindIdByName(const CString& name)
{
    // The column's collation ignores letter case for all letters, like the
    // unique index on it.
    return FindIdByColumn("Name", name);
}

bool CPersonData::IsNameUsed(const CString& name, const CPerson* except)
{
    const long id = FindIdByName(name);
    if (id < 0)
        return false;
    // A person may keep their own name or change only its letter case: if the row found has Id 7
    // and except is person 7, the name counts as free. With except null, a row found always means
    // the name is used.
    return !(except && except->GetId() == id);
}

// ---------------------------------------------------------------------------
// CPersonFilter

void CPersonFilter::Reset()
{
    CDbFilterEntry::Reset();
    ActiveSelect = 0;
    // No test is -1 here, not 0, since 0 demands that the role is held. ActiveSelect differs: its
    // 0 means no test.
    Crew = Instructor = Student = Passenger = CabinCrew = -1;
}

void CPersonFilter::Read(CKxDbRecordset* rs)
{
    CPersonFilter row;
    // Starts from the present values, so that the final copy back changes nothing that was not
    // read.
    row.CopyFrom(this);
    rs->FillValueLong(0, row.Id, -1);
    rs->FillValueString(1, row.Name);
    rs->FillValueInt(2, row.ActiveSelect, 0);
    rs->FillValueInt(3, row.Crew, 0);
    rs->FillValueInt(4, row.Instructor, 0);
    rs->FillValueInt(5, row.Student, 0);
    rs->FillValueInt(6, row.Passenger, 0);
    rs->FillValueInt(7, row.CabinCrew, 0);
    CopyFrom(&row);
}

bool CPersonFilter::Save(CKxDbConnection* connection)
{
    CString sql;
    if (Id < 0)
        sql = wxString::Format("INSERT INTO PersonFilter(Name,ActiveSelect,Crew,Instructor,Student,Passenger,"
                               "CabinCrew) VALUES(%s,%d,%d,%d,%d,%d,%d)",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect, Crew, Instructor, Student,
                               Passenger, CabinCrew);
    else
        sql = wxString::Format("UPDATE PersonFilter SET Name=%s,ActiveSelect=%d,Crew=%d,Instructor=%d,Student=%d,"
                               "Passenger=%d,CabinCrew=%d WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), ActiveSelect, Crew, Instructor, Student,
                               Passenger, CabinCrew, Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CDbFilterEntry* CPersonFilter::Clone()
{
    auto* filter = new CPersonFilter;
    filter->CopyFrom(this);
    return filter;
}

CDbFilterEntry* CPersonFilter::CopyFrom(const CDbFilterEntry* other)
{
    // The cast is unchecked: other must be a CPersonFilter. The Id is copied too, so saving a
    // clone of a stored filter updates that same row.
    const auto* o = static_cast<const CPersonFilter*>(other);
    Id = o->Id;
    Name = o->Name;
    SetValues(o->ActiveSelect, o->Crew, o->Instructor, o->Student, o->Passenger, o->CabinCrew);
    return this;
}

// Compares the criteria only; two filters with different names or Ids are equal when they select
// alike.
bool CPersonFilter::Equals(const CDbFilterEntry* other) const
{
    const auto* o = static_cast<const CPersonFilter*>(other);
    return ActiveSelect == o->ActiveSelect && Crew == o->Crew && Instructor == o->Instructor && Student == o->Student &&
           Passenger == o->Passenger && CabinCrew == o->CabinCrew;
}

void CPersonFilter::SetValues(int activeSelect, int crew, int instructor, int student, int passenger, int cabinCrew)
{
    ActiveSelect = activeSelect;
    Crew = crew;
    Instructor = instructor;
    Student = student;
    Passenger = passenger;
    CabinCrew = cabinCrew;
}

// Empty when no criterion applies. ActiveSelect 1 with Crew 0 and Passenger 1 asks for IsActive=1,
// (Flags\1) MOD 2=1 and (Flags\8) MOD 2<>1.
CString CPersonFilter::GetWhere()
{
    CString where;
    if (ActiveSelect == 1)
        AppendAnd(where, "IsActive=1");
    else if (ActiveSelect == 2)
        AppendAnd(where, "IsActive=0");
    AppendRole(where, Crew, CPerson::RoleCrew);
    AppendRole(where, Instructor, CPerson::RoleInstructor);
    AppendRole(where, Student, CPerson::RoleStudent);
    AppendRole(where, Passenger, CPerson::RolePassenger);
    if (IsAirline(*this))
        AppendRole(where, CabinCrew, CPerson::RoleCabinCrew);
    return where;
}

// Each test mirrors one in GetWhere; a criterion changed in one must change in the other, or a
// record in memory would be judged differently from its row. The record must be a CPerson.
bool CPersonFilter::Matches(CDbEntryBase* record)
{
    const auto* person = static_cast<const CPerson*>(record);
    if (ActiveSelect == 1 && !person->GetIsActive())
        return false;
    if (ActiveSelect == 2 && person->GetIsActive())
        return false;
    const int flags = person->GetFlags();
    if (!RolePasses(Crew, flags, CPerson::RoleCrew) || !RolePasses(Instructor, flags, CPerson::RoleInstructor) ||
        !RolePasses(Student, flags, CPerson::RoleStudent) || !RolePasses(Passenger, flags, CPerson::RolePassenger))
        return false;
    if (IsAirline(*this) && !RolePasses(CabinCrew, flags, CPerson::RoleCabinCrew))
        return false;
    return true;
}

bool CPersonFilter::IsActive() const
{
    // A cabin-crew criterion counts only where GetWhere and Matches would apply it, so without the
    // airline licence a filter with nothing else set is reported as inactive.
    return ActiveSelect > 0 || Crew != -1 || Instructor != -1 || Student != -1 || Passenger != -1 ||
           (CabinCrew != -1 && IsAirline(*this));
}

// ---------------------------------------------------------------------------
// CPersonFilterData

CPersonFilterData::CPersonFilterData(CKxDbConnection* connection) : CDbFilterData(connection, "PersonFilter") {}

void CPersonFilterData::Load()
{
    // The order is the one CPersonFilter::Read expects, Id as 0 to CabinCrew as 7.
    LoadWith("SELECT Id,Name,ActiveSelect,Crew,Instructor,Student,Passenger,CabinCrew FROM PersonFilter");
}
