/*
 * Completes typed text from two sources: queries run at each call on the Airfield and Person
 * tables, and a sorted set of remark lines held in memory. Name and remark completion take the
 * same path: KxTypedPart cuts out the typed piece, one candidate is looked up for it, and
 * KxCompleteTyped makes the result from that candidate. CRemarkLines proposes nothing until Load
 * or Add has filled it, and further loads add to what it holds.
 */
#include "editors/LogCompletion.h"

#include "core/db/KxDb.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"

CAirfield* QvFindAirfieldByPrefix(CQuillavenDoc* document, const CString& typed)
{
    if (typed.empty())
        return nullptr;
    CKxDbCommand cmd(document->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT Id FROM Airfield WHERE IsActive=1 AND " +
                                                  QvLog::LikeStartsWith("Name", typed) + " ORDER BY Country,Name");
    if (!rs->HasRecord())
        return nullptr;
    long id = -1;
    rs->FillValueLong(0, id, -1);
    return document->GetAirfieldData()->GetById(id);
}

bool QvCompletePersonName(CQuillavenDoc* document, bool commercial, bool airline, const CString& text,
                          long selectionStart, long selectionEnd, QvCompletion& result)
{
    const wxString separator(document->GetSettings()->GetPersonSeparator());
    const CString name = KxTypedPart(text, selectionStart, selectionEnd, separator);
    if (name.empty())
        return false;
    CString sql = "SELECT Name FROM Person WHERE IsActive=1 AND ";
    // Integer division by the flag's value and MOD 2 leave that one bit: Flags 16 passes the test
    // for 16 (16\16=1) but not the one for 8 (16\8=2, even).
    if (airline || !commercial)
        sql << wxString::Format("(Flags\\%d) MOD 2=1 AND ", airline ? 16 : 8);
    sql << QvLog::LikeStartsWith("Name", name) << " ORDER BY Name LIMIT 1";
    CKxDbCommand cmd(document->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
    if (!rs->HasRecord())
        return false;
    CString found;
    rs->FillValueString(0, found);
    return KxCompleteTyped(text, selectionStart, selectionEnd, {found}, true, separator, result);
}

void CRemarkLines::Add(const CString& line) { m_lines.insert(line); }

void CRemarkLines::Load(CQuillavenDoc* document, const char* table)
{
    CKxDbCommand cmd(document->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
        wxString::Format("SELECT Comment FROM %s WHERE Comment IS NOT NULL AND Comment<>''", table));
    for (; rs->HasRecord(); rs->MoveNext())
    {
        CString remark;
        rs->FillValueString(0, remark);
        remark.Replace("\r\n", "\n");
        remark.Replace("\r", "\n");
        // The 0 turns off wxSplit's escape character, so a backslash in a remark stays plain text.
        for (CString line : wxSplit(remark, '\n', 0))
        {
            line.Trim(true).Trim(false);
            if (!line.empty())
                Add(line);
        }
    }
}

bool CRemarkLines::Complete(const CString& text, long selectionStart, long selectionEnd, QvCompletion& result) const
{
    const wxString breaks = "\r\n";
    const CString line = KxTypedPart(text, selectionStart, selectionEnd, breaks);
    if (line.empty())
        return false;
    // Only the first line not less than the typed one is tried.
    const auto candidate = m_lines.lower_bound(line);
    // The set is sorted, so lines starting with the typed text follow directly from here. A stored
    // line equal to the typed one comes first and hides the longer ones behind it.
    if (candidate == m_lines.end())
        return false;
    return KxCompleteTyped(text, selectionStart, selectionEnd, {*candidate}, false, breaks, result);
}
