// All-or-nothing stores: a savepoint on the connection that is rolled back
// unless Commit() is called. Savepoints nest, so a store inside another
// store joins the outer one.
#pragma once

class CKxDbConnection;

class CDbSavepoint
{
public:
    explicit CDbSavepoint(CKxDbConnection* connection);
    ~CDbSavepoint();
    CDbSavepoint(const CDbSavepoint&) = delete;
    CDbSavepoint& operator=(const CDbSavepoint&) = delete;

    // Whether the savepoint could be opened.
    bool IsOpen() const { return m_open; }
    // Keeps what was written since the savepoint; false when that failed.
    bool Commit();
    // Undoes what was written since the savepoint.
    void Rollback();

private:
    CKxDbConnection* m_connection;
    int m_level = 0;
    bool m_open = false;
};
