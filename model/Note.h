// Free-text notes of the pilot (table Comment) and the collection the
// document holds (all notes in the order of their text, then of their id).
#pragma once

#include "model/DbBase.h"

class CNote : public CDbEntryBase
{
public:
    CNote() = default;
    CNote(const CNote&) = default;
    CNote& operator=(const CNote&) = default;

    void Read(CKxDbRecordset* recordset) override;
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    void SetComment(const CString& comment)
    {
        Comment = comment;
        IsChanged = true;
    }
    // The same, taking the text over and leaving the given one empty.
    void SetComment(CString&& comment)
    {
        TakeText(Comment, comment);
        IsChanged = true;
    }
    void SetForeignId(int foreignId) { ForeignId = foreignId; }
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }

    int GetForeignId() const { return ForeignId; }
    bool GetIsChanged() const { return IsChanged; }
    const CString& GetComment() const { return Comment; }

private:
    int ForeignId = -1;
    bool IsChanged = true;
    CString Comment;
};

class CNoteData : public CDbDataBase
{
public:
    explicit CNoteData(CQuillavenDoc* document);
    ~CNoteData() override = default;

    std::string GetXmlElementName() const override { return "notes"; }
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CNote; }

    CNote* GetAt(int row) { return static_cast<CNote*>(CDbDataBase::GetAt(row)); }
    CNote* GetById(long id) { return static_cast<CNote*>(CDbDataBase::GetById(id)); }

    bool AddOrUpdate(CNote** note, bool* written, const CString& text);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CNote>(target, source); }
};
