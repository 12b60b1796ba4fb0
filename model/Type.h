// Aircraft types (table Type): a name and six coded properties (category,
// class, engine, weight, crew, operation) with their display texts, the
// preset of the codes from an aircraft registration, and the collection the
// document holds.
#pragma once

#include "model/DbBase.h"

class CType : public CDbEntryBase
{
public:
    CType() = default;
    CType(const CType&) = default;
    CType& operator=(const CType&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // The comment taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    // Stores the values (codes without a range check) and marks the row changed.
    void SetValues(const CString& name, bool isActive, int category, int classCode, int engine, int weight, int crew,
                   int operation, const CString& comment);
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    const CString& GetName() const { return Name; }
    bool GetIsChanged() const { return IsChanged; }
    bool GetIsActive() const { return IsActive; }
    int GetCategory() const { return Category; }
    int GetClass() const { return Class; }
    int GetEngine() const { return Engine; }
    int GetWeight() const { return Weight; }
    int GetCrew() const { return Crew; }
    int GetOperation() const { return Operation; }
    const CString& GetComment() const { return Comment; }

    bool IsGlider() const { return IsGliderCategory(Category); }

    CString GetCategoryText() const { return CategoryText(Category); }
    CString GetClassText() const { return ClassText(Class); }
    CString GetEngineText() const { return EngineText(Engine); }
    CString GetWeightText() const { return WeightText(Weight); }
    CString GetCrewText() const { return CrewText(Crew); }
    CString GetOperationText() const { return OperationText(Operation); }

    // Display texts of the codes in the current language; a code outside the
    // known values gives an empty text.
    static CString CategoryText(int code);
    static CString ClassText(int code);
    static CString EngineText(int code);
    static CString WeightText(int code);
    static CString CrewText(int code);
    static CString OperationText(int code);
    // Gliders and motor gliders.
    static bool IsGliderCategory(int code) { return code == 4 || code == 5; }

    // Presets the codes for the kind of aircraft that a German, Austrian or
    // Swiss registration designates; the arguments hold the current values,
    // which some rules keep. Other registrations change nothing.
    static void ClassifyRegistration(const CString& registration, int& category, int& classCode, int& engine,
                                     int& weight, int& crew, int& operation);

private:
    CString Name;
    bool IsChanged = true;
    bool IsActive = true;
    int Category = 0;
    int Class = 0;
    int Engine = 0;
    int Weight = 0;
    int Operation = 6;
    int Crew = 0;
    CString Comment;
};

class CTypeData : public CDbDataFiltered
{
public:
    explicit CTypeData(CQuillavenDoc* document);
    ~CTypeData() override = default;

    std::string GetXmlElementName() const override { return "types"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CType; }

    CType* GetAt(int row) { return static_cast<CType*>(CDbDataBase::GetAt(row)); }
    CType* GetById(long id) { return static_cast<CType*>(CDbDataBase::GetById(id)); }

    // The store of the type editor: writes nothing when the values equal the
    // record's; a new record (type null) is created, handed out and added,
    // and deleted again (type null) when the add fails.
    bool AddOrUpdate(CType** type, bool* written, const CString& name, bool isActive, int category, int classCode,
                     int engine, int weight, int crew, int operation, const CString& comment);
    // Id of the type with that name (letter case ignored), -1 when none.
    long FindIdByName(const CString& name);
    // The name belongs to another type than except (null for a new type).
    bool IsNameUsed(const CString& name, const CType* except);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CType>(target, source); }
};
