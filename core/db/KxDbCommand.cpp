/*
 * Runs SQL text through the session of a connection and hands back either success or a recordset.
 * A failure travels two ways: Execute shows a report and returns false, while ExecuteWithResult
 * throws the message as a CString. Both clear the session's errors before running, so what is
 * reported belongs to this statement. The recordset stays owned by the command, so its pointer
 * must not be deleted or used after the command is gone.
 */
#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"

using namespace KxDbShared;

CKxDbCommand::CKxDbCommand(CKxDbConnection* connection, const CString& sql) : m_connection(connection), m_sql(sql) {}

CKxDbCommand::~CKxDbCommand() = default;

bool CKxDbCommand::Execute()
{
    KxDbConnectionRef session = m_connection ? m_connection->GetConnection() : nullptr;
    if (!session)
    {
        ShowReport(ReportOf({NotOpenError()}));
        return false;
    }
    session->ClearErrors();
    if (!session->Run(m_sql, nullptr))
    {
        CKxDbHelper::ShowException(nullptr, session);
        return false;
    }
    return true;
}

bool CKxDbCommand::ExecuteSql(const CString& sql)
{
    SetCommandText(sql);
    return Execute();
}

CKxDbRecordset* CKxDbCommand::ExecuteWithResult()
{
    // The previous recordset goes first: a pointer from an earlier call is dead from here on, even
    // when this call throws.
    m_result.reset();
    KxDbConnectionRef session = m_connection ? m_connection->GetConnection() : nullptr;
    CString failure = L"KxDbCommand::ExecuteWithResult() - Ungültiges Statement\n\n";
    if (!session)
        throw failure + m_sql + "\n\n" + ReportOf({NotOpenError()});
    session->ClearErrors();
    std::unique_ptr<CKxDbRecordset> result(new CKxDbRecordset);
    if (!session->Run(m_sql, result.get()))
    {
        failure += m_sql + "\n\n";
        CKxDbHelper::DescribeException(nullptr, session, failure);
        throw failure;
    }
    // Stored only after the run succeeded, so after a throw the command holds no result.
    m_result = std::move(result);
    return m_result.get();
}

CKxDbRecordset* CKxDbCommand::ExecuteWithResultSql(const CString& sql)
{
    SetCommandText(sql);
    return ExecuteWithResult();
}

bool CKxDbCommand::ExecuteDirect(CKxDbConnection* connection, const CString& sql)
{
    CKxDbCommand command(connection, sql);
    return command.Execute();
}

// Gives the first column of each row as text. A failing statement leaves as a thrown CString, so
// rs is not null here; the texts are copied out because the recordset dies with cmd on return.
std::vector<CString> KxQueryTexts(CKxDbConnection* connection, const CString& sql)
{
    CKxDbCommand cmd(connection, sql);
    CKxDbRecordset* rs = cmd.ExecuteWithResult();
    std::vector<CString> texts;
    texts.reserve(rs->GetRecordCount());
    for (; rs->HasRecord(); rs->MoveNext())
    {
        CString text;
        rs->FillValueString(0, text);
        texts.push_back(text);
    }
    return texts;
}
