// The people a pilot flies with (table Person) with their roles, the
// collection the document holds, the saved person filter (table
// PersonFilter) and the list of saved person filters.
#pragma once

#include "model/DbBase.h"
#include "model/DbFilter.h"

class CPerson : public CDbEntryBase
{
public:
    // Role bits of Flags.
    enum
    {
        RoleCrew = 1,
        RoleInstructor = 2,
        RoleStudent = 4,
        RolePassenger = 8,
        RoleCabinCrew = 16,
    };

    CPerson() = default;
    CPerson(const CPerson&) = default;
    CPerson& operator=(const CPerson&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // The comment taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    void SetValues(const CString& name, bool isActive, bool crew, bool instructor, bool student, bool passenger,
                   bool cabinCrew, const CString& comment);
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    const CString& GetName() const { return Name; }
    const CString& GetComment() const { return Comment; }
    bool GetIsChanged() const { return IsChanged; }
    bool GetIsActive() const { return IsActive; }
    int GetFlags() const { return Flags; }
    bool IsCrew() const { return (Flags & RoleCrew) != 0; }
    bool IsInstructor() const { return (Flags & RoleInstructor) != 0; }
    bool IsStudent() const { return (Flags & RoleStudent) != 0; }
    bool IsPassenger() const { return (Flags & RolePassenger) != 0; }
    bool IsCabinCrew() const { return (Flags & RoleCabinCrew) != 0; }

private:
    CString Name;
    bool IsChanged = true;
    bool IsActive = true;
    int Flags = 0;
    CString Comment;
};

class CPersonData : public CDbDataFiltered
{
public:
    explicit CPersonData(CQuillavenDoc* document);
    ~CPersonData() override = default;

    std::string GetXmlElementName() const override { return "persons"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CPerson; }

    CPerson* GetAt(int row) { return static_cast<CPerson*>(CDbDataBase::GetAt(row)); }
    CPerson* GetById(long id) { return static_cast<CPerson*>(CDbDataBase::GetById(id)); }

    // The store of the editors: writes nothing when the values equal the
    // record's; a new record (person null) is created, handed out and added,
    // and deleted again (person null) when the add fails.
    bool AddOrUpdate(CPerson** person, bool* written, const CString& name, bool isActive, bool crew, bool instructor,
                     bool student, bool passenger, bool cabinCrew, const CString& comment);
    // Id of the row with that name (letter case ignored), -1 when none.
    long FindIdByName(const CString& name);
    // The name belongs to another row than except (null for a new person).
    bool IsNameUsed(const CString& name, const CPerson* except);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CPerson>(target, source); }
};

class CPersonFilter : public CDbFilterEntry
{
public:
    CPersonFilter() { Reset(); }

    void Reset() override;
    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    CDbFilterEntry* Clone() override;
    CDbFilterEntry* CopyFrom(const CDbFilterEntry* other) override;
    bool Equals(const CDbFilterEntry* other) const override;
    CString GetWhere() override;
    bool Matches(CDbEntryBase* record) override;
    bool IsActive() const override;

    void SetValues(int activeSelect, int crew, int instructor, int student, int passenger, int cabinCrew);
    int GetActiveSelect() const { return ActiveSelect; }
    int GetCrew() const { return Crew; }
    int GetInstructor() const { return Instructor; }
    int GetStudent() const { return Student; }
    int GetPassenger() const { return Passenger; }
    int GetCabinCrew() const { return CabinCrew; }

    bool operator==(const CPersonFilter& other) const { return Equals(&other); }
    bool operator!=(const CPersonFilter& other) const { return !Equals(&other); }

private:
    int ActiveSelect = 0;
    int Crew = -1;
    int Instructor = -1;
    int Student = -1;
    int Passenger = -1;
    int CabinCrew = -1;
};

class CPersonFilterData : public CDbFilterData
{
public:
    explicit CPersonFilterData(CKxDbConnection* connection);
    ~CPersonFilterData() override = default;

    CDbFilterEntry* CreateFilter() override { return new CPersonFilter; }
    void Load() override;
};
