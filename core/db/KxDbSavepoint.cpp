#include "core/db/KxDb.h"

#include "core/db/KxDbShared.h"

#include <sqlite3.h>

#include <string>

using namespace KxDbShared;

CKxDbSavepoint::CKxDbSavepoint(CKxDbConnection* connection)
{
    m_session = connection ? connection->GetConnection() : nullptr;
    if (!m_session)
        return;
    m_session->ClearErrors();
    // Outside any transaction the savepoint opens one with BEGIN, which
    // SQLite treats as the same: the savepoints nested in it then keep their
    // undo pages only while they are open, where an outermost SAVEPOINT
    // would make them pile up until its end (a bulk store of thousands of
    // items wrote them all to a temporary file).
    if (m_session->Handle() && sqlite3_get_autocommit(m_session->Handle()))
    {
        m_transaction = m_session->RunKept("BEGIN");
        if (m_transaction)
        {
            m_active = true;
            return;
        }
        // Another thread began one in the meantime: a savepoint joins it.
        m_session->ClearErrors();
    }
    // Savepoints nest strictly, so the depth names each one uniquely among
    // those open, and their statements are prepared once per depth.
    m_depth = m_session->SavepointDepth()++;
    m_name = "kx_savepoint_" + std::to_string(m_depth);
    m_active = m_session->RunKept("SAVEPOINT " + m_name);
    if (!m_active)
    {
        m_session->SavepointDepth() = m_depth;
        CKxDbHelper::ShowException(nullptr, m_session);
    }
}

CKxDbSavepoint::~CKxDbSavepoint()
{
    if (m_active)
        Rollback();
}

bool CKxDbSavepoint::Release()
{
    if (!m_active)
        return false;
    m_session->ClearErrors();
    if (!m_session->RunKept(m_transaction ? std::string("COMMIT") : "RELEASE " + m_name))
    {
        CString report;
        CKxDbHelper::DescribeException(nullptr, m_session, report);
        Rollback();
        ShowReport(report);
        return false;
    }
    m_active = false;
    if (!m_transaction)
        m_session->SavepointDepth() = m_depth;
    return true;
}

void CKxDbSavepoint::Rollback()
{
    if (!m_active)
        return;
    if (m_transaction)
    {
        // A failed COMMIT may have ended the transaction already.
        if (!sqlite3_get_autocommit(m_session->Handle()))
            m_session->RunKept("ROLLBACK");
    }
    else
    {
        m_session->RunKept("ROLLBACK TO " + m_name);
        m_session->RunKept("RELEASE " + m_name);
        m_session->SavepointDepth() = m_depth;
    }
    m_active = false;
}

CKxDbTempInMemory::CKxDbTempInMemory(CKxDbConnection* connection)
    : m_session(connection ? connection->GetConnection() : nullptr)
{
    sqlite3* db = m_session ? m_session->Handle() : nullptr;
    if (!db || !sqlite3_get_autocommit(db))
    {
        m_session.reset();
        return;
    }
    DbLock lock(db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA temp_store", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        m_previous = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (m_previous < 0 || m_previous == 2 ||
        sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_session.reset();
}

CKxDbTempInMemory::~CKxDbTempInMemory()
{
    sqlite3* db = m_session ? m_session->Handle() : nullptr;
    if (db && sqlite3_get_autocommit(db))
        sqlite3_exec(db, ("PRAGMA temp_store=" + std::to_string(m_previous)).c_str(), nullptr, nullptr, nullptr);
}
