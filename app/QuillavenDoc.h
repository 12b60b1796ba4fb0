// The logbook document. For now it holds what creating and checking a
// logbook file needs: its connection, and the schema operations.
#pragma once

#include "core/KxDb.h"
#include "platform/Types.h"

class CQuillavenDoc
{
public:
    // The schema version this program creates, upgrades to and accepts.
    static constexpr int SchemaVersion = 36;

    CQuillavenDoc() = default;
    virtual ~CQuillavenDoc() = default;
    CQuillavenDoc(const CQuillavenDoc&) = delete;
    CQuillavenDoc& operator=(const CQuillavenDoc&) = delete;

    // The path of the open database; empty while none is open.
    CString GetDatabasePath() const { return m_connection.IsOpen() ? m_databasePath : CString(); }
    // The database connection (also while it is closed).
    CKxDbConnection& GetConnection() { return m_connection; }

    // Writes a new logbook file with the complete schema. The file is built
    // under a temporary name beside the path and renamed into place only when
    // complete, so a failure leaves whatever was at the path untouched.
    static bool CreateDatabase(const CString& path);
    // Creates every table, index and view in an empty database; stops at the
    // first statement that fails.
    static bool CreateTables(CKxDbConnection* connection);
    // Records a schema version with the current local time.
    static bool WriteSchemaVersion(CKxDbConnection* connection, int version);
    // Whether the file opens as a database whose table Versions records a
    // version greater than 0. Shows nothing.
    static bool ReadSchemaVersion(const CString& path);
    // The same, giving the version found (0 when none).
    static bool ReadSchemaVersion(const CString& path, int& version);

    // The connection string under which the document's files are opened.
    static CString ConnectionStringOf(const CString& path);

protected:
    CString m_databasePath;
    CKxDbConnection m_connection;
};
