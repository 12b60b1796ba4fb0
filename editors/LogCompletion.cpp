#include "editors/LogCompletion.h"

#include "core/KxDb.h"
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
    const wchar_t separator = document->GetSettings()->GetPersonSeparator();
    const long length = static_cast<long>(text.length());
    selectionStart = std::clamp(selectionStart, 0L, length);
    selectionEnd = std::clamp(selectionEnd, selectionStart, length);
    long begin = selectionStart;
    while (begin > 0 && text[begin - 1] != separator)
        --begin;
    long end = selectionEnd;
    while (end < length && text[end] != separator)
        ++end;
    CString name = text.Mid(begin, end - begin);
    name.Trim(true).Trim(false);
    if (name.empty())
        return false;
    CString sql = "SELECT Id FROM Person WHERE IsActive=1 AND ";
    if (airline || !commercial)
        sql << wxString::Format("(Flags\\%d) MOD 2=1 AND ", airline ? 16 : 8);
    sql << QvLog::LikeStartsWith("Name", name) << " ORDER BY Name";
    CKxDbCommand cmd(document->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
    if (!rs->HasRecord())
        return false;
    long id = -1;
    rs->FillValueLong(0, id, -1);
    CPerson* person = document->GetPersonData()->GetById(id);
    if (!person)
        return false;
    CString before = begin > 0 ? text.Left(begin) + " " : CString();
    result.text = before + person->GetName();
    result.selectionStart = selectionStart;
    result.selectionEnd = static_cast<long>(result.text.length());
    result.text += text.Mid(end);
    return true;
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
    const long length = static_cast<long>(text.length());
    selectionStart = std::clamp(selectionStart, 0L, length);
    selectionEnd = std::clamp(selectionEnd, selectionStart, length);
    const auto isBreak = [](wxUniChar c) { return c == '\r' || c == '\n'; };
    long begin = selectionStart;
    while (begin > 0 && !isBreak(text[begin - 1]))
        --begin;
    long end = selectionEnd;
    while (end < length && !isBreak(text[end]))
        ++end;
    while (begin < end && wxIsspace(text[begin]))
        ++begin;
    while (end > begin && wxIsspace(text[end - 1]))
        --end;
    const CString line = text.Mid(begin, end - begin);
    if (line.empty())
        return false;
    const auto candidate = m_lines.lower_bound(line);
    if (candidate == m_lines.end() || candidate->length() <= line.length() || !candidate->StartsWith(line))
        return false;
    result.text = text.Left(begin) + *candidate;
    result.selectionStart = selectionStart;
    result.selectionEnd = static_cast<long>(result.text.length());
    result.text += text.Mid(end);
    return true;
}
