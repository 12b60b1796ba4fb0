#include "model/DbSavepoint.h"

#include "core/KxDb.h"

namespace
{
// Nesting depth, for distinct savepoint names. One thread at a time uses a
// connection, as everywhere in the data model.
int g_depth = 0;
} // namespace

CDbSavepoint::CDbSavepoint(CKxDbConnection* connection) : m_connection(connection)
{
    if (!m_connection || !m_connection->IsOpen())
        return;
    m_level = ++g_depth;
    m_open = CKxDbCommand::ExecuteDirect(m_connection, wxString::Format("SAVEPOINT qvstore%d", m_level));
    if (!m_open)
        --g_depth;
}

CDbSavepoint::~CDbSavepoint()
{
    if (m_open)
        Rollback();
}

bool CDbSavepoint::Commit()
{
    if (!m_open)
        return false;
    m_open = false;
    --g_depth;
    return CKxDbCommand::ExecuteDirect(m_connection, wxString::Format("RELEASE qvstore%d", m_level));
}

void CDbSavepoint::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --g_depth;
    CKxDbCommand::ExecuteDirect(m_connection, wxString::Format("ROLLBACK TO qvstore%d", m_level));
    CKxDbCommand::ExecuteDirect(m_connection, wxString::Format("RELEASE qvstore%d", m_level));
}
