// The logbook document: owns the connection of the open logbook, its
// settings row, one collection per table and one saved-filter list per
// filterable table, and the program's one internet connection. Its whole
// file life lives beside it: the schema and the creation of a logbook file
// (model/DocSchema.cpp), opening, restoring and closing (model/DocFile.cpp),
// the upgrade (model/DocUpgrade.cpp) and the export's document part
// (model/DocExport.cpp). What needs a window goes through the seams.
#pragma once

#include "core/db/KxDb.h"
#include "core/internet/KxInternet.h"
#include "core/xml/KxXMLFile.h"
#include "model/Aircraft.h"
#include "model/AircraftFilter.h"
#include "model/AircraftLog.h"
#include "model/AircraftLogFilter.h"
#include "model/Airfield.h"
#include "model/Cost.h"
#include "model/CostFilter.h"
#include "model/DbChangePublisher.h"
#include "model/Event.h"
#include "model/Log.h"
#include "model/LogFilter.h"
#include "model/Note.h"
#include "model/Person.h"
#include "model/Settings.h"
#include "model/Type.h"
#include "model/TypeFilter.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

// What the logbook export task writes: the file and whether only the rows
// changed since the last export go into it. The export command fills it and
// hands it to the task, which reads it on its worker thread.
struct XmlExportParams
{
    CString Path;
    bool ChangedOnly = false;
    // Out: the values written with blanks in place of characters an XML
    // file cannot hold (texts of an older logbook); the logbook keeps them.
    std::vector<KxXmlReplacement> Replaced;
    // Out: why the file could not be written (a full disk, no access), in
    // the program's language; empty when it was.
    CString Failure;
};

class CQuillavenDoc
{
public:
    // The module bits of the settings' ActiveModules.
    enum
    {
        ModuleAircraftLog = 1,
        ModuleGpsTracking = 2,
    };

    // The address the internet connection asks to prove that the internet
    // can be reached.
    static const char* const InternetCheckAddress;

    CQuillavenDoc();
    virtual ~CQuillavenDoc();
    CQuillavenDoc(const CQuillavenDoc&) = delete;
    CQuillavenDoc& operator=(const CQuillavenDoc&) = delete;

    CString GetDatabasePath() const { return m_connection.IsOpen() ? m_databasePath : CString(); }
    CKxInternetConnection& GetInternetConnection() { return m_internetConnection; }
    const CKxInternetConnection& GetInternetConnection() const { return m_internetConnection; }
    CKxDbConnection* GetConnection() { return &m_connection; }
    CSettings* GetSettings() { return &m_settings; }
    const CSettings* GetSettings() const { return &m_settings; }

    // Notices of the collections' added, changed, deleted and re-read rows,
    // for the views to refresh themselves.
    CDbChangePublisher& GetChanges() { return m_changes; }

    // Busy while a worker works through the document (an import, an export,
    // a device transfer; even reading fills the collections' caches): list
    // views read no collection then, and what changed is told as re-read
    // tables when the state ends. The main thread makes the
    // document busy before it starts the worker and ends the state after the
    // worker ended, e.g. with a CBusyScope around the modal progress window.
    bool IsBusy() const { return m_changes.IsHeld(); }
    // The reports of failed display reads of every collection since the last
    // call (CDbDataBase::GetForDisplay), for a view to show after painting.
    std::vector<CString> TakeDisplayProblems();
    class CBusyScope
    {
    public:
        explicit CBusyScope(CQuillavenDoc* doc) : m_doc(doc) { m_doc->m_changes.Hold(); }
        ~CBusyScope() { m_doc->m_changes.Release(); }
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;

    private:
        CQuillavenDoc* m_doc;
    };

    // Collections, in member order.
    CLogData* GetLogData() { return &m_logData; }
    const CLogData* GetLogData() const { return &m_logData; }
    CAircraftLogData* GetAircraftLogData() { return &m_aircraftLogData; }
    const CAircraftLogData* GetAircraftLogData() const { return &m_aircraftLogData; }
    CCostData* GetCostData() { return &m_costData; }
    const CCostData* GetCostData() const { return &m_costData; }
    CAircraftData* GetAircraftData() { return &m_aircraftData; }
    const CAircraftData* GetAircraftData() const { return &m_aircraftData; }
    CTypeData* GetTypeData() { return &m_typeData; }
    const CTypeData* GetTypeData() const { return &m_typeData; }
    CAirfieldData* GetAirfieldData() { return &m_airfieldData; }
    const CAirfieldData* GetAirfieldData() const { return &m_airfieldData; }
    CPersonData* GetPersonData() { return &m_personData; }
    const CPersonData* GetPersonData() const { return &m_personData; }
    CDbEventData* GetEventData() { return &m_eventData; }
    const CDbEventData* GetEventData() const { return &m_eventData; }
    CNoteData* GetNoteData() { return &m_noteData; }
    const CNoteData* GetNoteData() const { return &m_noteData; }

    // Saved-filter lists, in member order.
    CLogFilterData* GetLogFilterData() { return &m_logFilterData; }
    const CLogFilterData* GetLogFilterData() const { return &m_logFilterData; }
    CAircraftLogFilterData* GetAircraftLogFilterData() { return &m_aircraftLogFilterData; }
    const CAircraftLogFilterData* GetAircraftLogFilterData() const { return &m_aircraftLogFilterData; }
    CCostFilterData* GetCostFilterData() { return &m_costFilterData; }
    const CCostFilterData* GetCostFilterData() const { return &m_costFilterData; }
    CAircraftFilterData* GetAircraftFilterData() { return &m_aircraftFilterData; }
    const CAircraftFilterData* GetAircraftFilterData() const { return &m_aircraftFilterData; }
    CTypeFilterData* GetTypeFilterData() { return &m_typeFilterData; }
    const CTypeFilterData* GetTypeFilterData() const { return &m_typeFilterData; }
    CAirfieldFilterData* GetAirfieldFilterData() { return &m_airfieldFilterData; }
    const CAirfieldFilterData* GetAirfieldFilterData() const { return &m_airfieldFilterData; }
    CPersonFilterData* GetPersonFilterData() { return &m_personFilterData; }
    const CPersonFilterData* GetPersonFilterData() const { return &m_personFilterData; }

    // Module switches: from the settings row while a logbook is open, else
    // from the configuration store ("Dialogs\Settings", default false).
    // The application installs the store's boolean getter once the store
    // exists; without it every switch of a closed document answers false.
    using ConfigGetBool = std::function<bool(const CString& section, const CString& key, bool defaultValue)>;
    static void SetConfigAccess(ConfigGetBool getBool);
    bool IsAircraftLogActive() const;
    bool IsCostActive() const;
    bool IsFlightTimerActive() const;
    bool IsOskarActive() const;
    bool IsGpsLoggerActive() const;
    bool IsGpsTrackingSystemActive() const;

    // Whether the open logbook holds data of the module (1 aircraft logs,
    // 2 GPS tracking); false without a logbook or for another number.
    bool HasModuleData(int module);
    // Removes the data of a switched-off module, all of it or (when a
    // statement fails) none of it; refresh brings the affected collections
    // in step with the database.
    void DeleteModuleData(int module, bool refresh);

    // Route texts of the flight costs and stored distances of the flight-log
    // entries that use the airfield (all entries for an id below 0); false
    // when a write failed.
    bool UpdateCostComments(long airfieldId);
    bool UpdateLogDistances(long airfieldId);

    // Opening and closing. OpenDatabase reports every
    // failure itself and answers whether the logbook is open and loaded;
    // with backup a copy of the file is kept beside it first and recorded in
    // the configuration until the logbook is closed again.
    bool OpenDatabase(const CString& path, bool backup);
    // Closes the logbook file. With freeLoaded false (the program's end,
    // which the process's end follows), what was read from the file stays in
    // memory instead of being freed row by row.
    void CloseDatabase(bool save, bool freeLoaded = true);
    // The backup copy of a logbook file: "<name>.bak" for a ".mdb" file,
    // else "<full name>.bak".
    static CString BackupPathOf(const CString& databasePath);
    // The recorded backup copy of a logbook that is (or was, when the
    // program ended without closing it) open, and the file it was taken
    // from; false when none is recorded. A record that the settings could
    // not take was kept aside in the user's cache or runtime folder and
    // comes first; a record whose logbook was noted closed cleanly is none.
    static bool ReadBackupRecord(CString& backupPath, CString& databasePath);
    // Clears the record: the copy it names is no longer offered.
    static void ForgetBackupRecord();
    // The settings could not be written after the logbook was closed: the
    // record of its copy, which the settings file still holds, would be
    // taken for a program that did not end properly. The clean close is
    // noted for that copy alone where it can be written: beside the copy
    // ("<copy>.closed"), else under the copy's name in the user's cache
    // folder or the runtime folder. The next start offers no restore for
    // that copy; a copy taken anew at a later opening is no longer covered.
    static void NoteCleanClose();
    // Copies a backup over the (closed) logbook it came from; false with
    // the reason when the file could not be replaced. A logbook that holds
    // other data than the copy is first kept beside it under a stamped name
    // (keptPath, empty when none was needed); when it cannot be kept,
    // nothing is replaced.
    static bool RestoreBackup(const CString& backupPath, const CString& databasePath, CString& errorText,
                              CString& keptPath);
    // The message of a successful restore, naming the kept file.
    static wxString RestoredText(const CString& keptPath);

    // Logbook XML export. The change test sets
    // anyChanged when a row of an exported table is marked changed since the
    // last export, anyUnchanged when one is not.
    void IsChanged(bool* anyChanged, bool* anyUnchanged);
    // The root start tag of the exchange file, with the logbook's identity.
    void WriteXmlRoot(CKxXMLFile* writer);

    // Upgrade of an older logbook to the current schema: all steps in one transaction, so a failure leaves the file as
    // it was.
    bool UpgradeDatabase(int version) { return UpgradeDatabase(version, SchemaVersion); }
    // The same up to the given version only.
    bool UpgradeDatabase(int version, int lastVersion);
    // Data migrations of the upgrade: pilot names become persons (step 5),
    // airfields get their country (step 6).
    bool MigratePilotNames();
    bool MigratePersonName(long logId, int pos, const CString& name, long* personId, bool asCrew);
    bool MigrateAirfieldCountries();

    // Schema and creation (model/DocSchema.cpp).
    static constexpr int SchemaVersion = 36;
    static bool CreateDatabase(const CString& path);
    static bool CreateTables(CKxDbConnection* connection);
    static bool WriteSchemaVersion(CKxDbConnection* connection, int version);
    static bool ReadSchemaVersion(const CString& path);
    static bool ReadSchemaVersion(const CString& path, int& version);
    static CString ConnectionStringOf(const CString& path);
    // The indexes of a new logbook that no schema version named: those for
    // reading an entry's dependent rows, one aircraft's log and the flight
    // log in its own order.
    static std::vector<const char*> ReadIndexes();

protected:
    // Steps of OpenDatabase: the collections and filter lists of the open
    // logbook, with the years the list views last showed.
    void LoadCollections();
    // Frees the collections and filter lists read from the closed file.
    void FreeLoaded();
    // The configuration store's value of a module switch.
    static bool ReadConfiguredSwitch(const char* key);
    bool RunsQuery(const CString& sql);

    // Members in construction order; the collections reach the connection
    // through the document, the filter lists keep the connection itself.
    CString m_databasePath;
    CKxInternetConnection m_internetConnection;
    CKxDbConnection m_connection;
    CDbChangePublisher m_changes;
    CSettings m_settings;
    // Collections.
    CLogData m_logData;
    CAircraftLogData m_aircraftLogData;
    CCostData m_costData;
    CAircraftData m_aircraftData;
    CTypeData m_typeData;
    CAirfieldData m_airfieldData;
    CPersonData m_personData;
    CDbEventData m_eventData;
    CNoteData m_noteData;
    // Filter lists.
    CLogFilterData m_logFilterData;
    CAircraftLogFilterData m_aircraftLogFilterData;
    CCostFilterData m_costFilterData;
    CAircraftFilterData m_aircraftFilterData;
    CTypeFilterData m_typeFilterData;
    CAirfieldFilterData m_airfieldFilterData;
    CPersonFilterData m_personFilterData;
};
