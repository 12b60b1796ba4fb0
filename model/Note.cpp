#include "model/Note.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"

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
    // The text is bound, not written into the statement: a long note is
    // converted once into UTF-8 and never parsed as SQL. The statement lives
    // for this store only, so the text it holds goes with it.
    CKxDbPreparedCommand cmd(connection, Id < 0 ? CString("INSERT INTO Comment(ForeignId,IsChanged,Comment) "
                                                          "VALUES(?,?,?)")
                                                : CString("UPDATE Comment SET ForeignId=?,IsChanged=?,Comment=? "
                                                          "WHERE Id=?"));
    cmd.BindLong(1, ForeignId, -1);
    cmd.BindLong(2, IsChanged ? 1 : 0);
    cmd.BindString(3, Comment, false);
    if (Id >= 0)
        cmd.BindLong(4, Id);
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
