// The logbook document: owns the connection of the open logbook, its
// settings row, one collection per table and one saved-filter list per
// filterable table. The database creation, opening and closing live in the
// application layer, which defines those members.
#pragma once

#include "core/KxDb.h"
#include "model/Aircraft.h"
#include "model/AircraftFilter.h"
#include "model/Type.h"
#include "model/TypeFilter.h"
#include "platform/Types.h"

class CQuillavenDoc
{
public:
    CQuillavenDoc();
    virtual ~CQuillavenDoc();
    CQuillavenDoc(const CQuillavenDoc&) = delete;
    CQuillavenDoc& operator=(const CQuillavenDoc&) = delete;

    CString GetDatabasePath() const { return m_connection.IsOpen() ? m_databasePath : CString(); }
    CKxDbConnection* GetConnection() { return &m_connection; }

    CAircraftData* GetAircraftData() { return &m_aircraftData; }
    const CAircraftData* GetAircraftData() const { return &m_aircraftData; }
    CTypeData* GetTypeData() { return &m_typeData; }
    const CTypeData* GetTypeData() const { return &m_typeData; }

    CAircraftFilterData* GetAircraftFilterData() { return &m_aircraftFilterData; }
    const CAircraftFilterData* GetAircraftFilterData() const { return &m_aircraftFilterData; }
    CTypeFilterData* GetTypeFilterData() { return &m_typeFilterData; }
    const CTypeFilterData* GetTypeFilterData() const { return &m_typeFilterData; }

    // Schema and creation (application layer).
    static bool CreateDatabase(const CString& path);
    static bool CreateTables(CKxDbConnection* connection);
    static bool WriteSchemaVersion(CKxDbConnection* connection, int version);
    static bool ReadSchemaVersion(const CString& path);

protected:
    CString m_databasePath;
    CKxDbConnection m_connection;
    CAircraftData m_aircraftData;
    CTypeData m_typeData;
    CAircraftFilterData m_aircraftFilterData;
    CTypeFilterData m_typeFilterData;
};
