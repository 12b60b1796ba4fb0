#include "model/Note.h"

#include "core/KxDb.h"
#include "core/KxFormat.h"
#include "core/KxXMLFile.h"

#include <memory>

// ---------------------------------------------------------------------------
// CNote

void CNote::Read(CKxDbRecordset* rs)
{
    CNote row(*this);
    rs->FillValueLong(0, row.Id, -1);
    rs->FillValueInt(1, row.ForeignId, -1);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueString(3, row.Comment);
    *this = row;
}

bool CNote::Save(CKxDbConnection* connection)
{
    CString sql;
    if (Id < 0)
        sql = wxString::Format("INSERT INTO Comment(ForeignId,IsChanged,Comment) VALUES(%s,%s,%s)",
                               CKxDbHelper::FormatLong(ForeignId, -1), IsChanged ? "1" : "0",
                               CKxDbHelper::FormatString(Comment, false));
    else
        sql = wxString::Format("UPDATE Comment SET ForeignId=%s,IsChanged=%s,Comment=%s WHERE Id=%ld",
                               CKxDbHelper::FormatLong(ForeignId, -1), IsChanged ? "1" : "0",
                               CKxDbHelper::FormatString(Comment, false), Id);
    CKxDbCommand cmd(connection, sql);
    return cmd.Execute();
}

CString CNote::GetListName(CQuillavenDoc*) const
{
    // The first line, shortened as the list shows a long note.
    constexpr size_t shown = 40;
    const CString line = Comment.BeforeFirst('\n');
    return line.length() > shown ? line.Left(shown) + wxString(wxUniChar(0x2026)) : line;
}

void CNote::WriteXml(CQuillavenDoc*, CKxXMLFile* xml)
{
    xml->WriteElementWithOneAttr("item", Comment, "id", IntToText(static_cast<int>(Id), true));
}

// ---------------------------------------------------------------------------
// CNoteData

CNoteData::CNoteData(CQuillavenDoc* document) : CDbDataBase(document, "Comment", "Comment,Id") {}

CString CNoteData::GetEntryColumns() const { return "Id,ForeignId,IsChanged,Comment"; }

CDbEntryBase* CNoteData::LoadEntry(long id) { return LoadEntryById(id); }

bool CNoteData::AddOrUpdate(CNote** note, bool* written, const CString& text)
{
    *written = false;
    if (CNote* n = *note)
    {
        if (n->GetComment() == text)
            return true;
        n->SetComment(text);
        *written = Update(n);
        return *written;
    }
    CNote* n = new CNote;
    *note = n;
    n->SetComment(text);
    try
    {
        *written = Add(n);
    }
    catch (...)
    {
        delete n;
        *note = nullptr;
        throw;
    }
    if (!*written)
    {
        delete n;
        *note = nullptr;
    }
    return *written;
}
