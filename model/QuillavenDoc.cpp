#include "model/QuillavenDoc.h"

#include "core/config/AppConfig.h"
#include "core/config/KxConfig.h"
#include "model/LogTotalsReader.h"

const char* const CQuillavenDoc::InternetCheckAddress = "https://www.quillaven.org/";

namespace {
// The address that proves the internet can be reached; the configuration may
// name another one (section "Internet", key "CheckAddress").
CString CheckAddress()
{
    const CString configured = g_pConfig ? g_pConfig->GetString("Internet", "CheckAddress", "") : CString();
    return configured.empty() ? CString(CQuillavenDoc::InternetCheckAddress) : configured;
}
} // namespace

// The owner window of the connection's message boxes is the main window;
// none exists in the data model, and the message-box seam finds the main
// window itself.
CQuillavenDoc::CQuillavenDoc()
    : m_internetConnection(nullptr, "Quillaven", CheckAddress(), true),
      m_logData(this),
      m_aircraftLogData(this),
      m_costData(this),
      m_aircraftData(this),
      m_typeData(this),
      m_airfieldData(this),
      m_personData(this),
      m_eventData(this),
      m_noteData(this),
      m_logFilterData(&m_connection),
      m_aircraftLogFilterData(&m_connection),
      m_costFilterData(&m_connection),
      m_aircraftFilterData(&m_connection),
      m_typeFilterData(&m_connection),
      m_airfieldFilterData(&m_connection),
      m_personFilterData(&m_connection)
{
}

CQuillavenDoc::~CQuillavenDoc()
{
    // No read beside the window outlives the connection it reads for.
    if (m_connection.IsOpen())
        QvLogTotalsReader::Stop();
}

// ---------------------------------------------------------------------------
// Module switches

namespace {
CQuillavenDoc::ConfigGetBool& ConfigAccess()
{
    static CQuillavenDoc::ConfigGetBool getBool;
    return getBool;
}
} // namespace

void CQuillavenDoc::SetConfigAccess(ConfigGetBool getBool) { ConfigAccess() = std::move(getBool); }

// The one place that reads the module switches from the configuration store
// while no logbook is open.
bool CQuillavenDoc::ReadConfiguredSwitch(const char* key)
{
    const ConfigGetBool& getBool = ConfigAccess();
    return getBool ? getBool("Dialogs\\Settings", key, false) : false;
}

bool CQuillavenDoc::IsAircraftLogActive() const
{
    return m_connection.IsOpen() ? m_settings.IsModuleActive(ModuleAircraftLog)
                                 : ReadConfiguredSwitch("IsAircraftLogActive");
}

bool CQuillavenDoc::IsCostActive() const
{
    return m_connection.IsOpen() ? m_settings.IsCostActive() : ReadConfiguredSwitch("IsCostActive");
}

bool CQuillavenDoc::IsFlightTimerActive() const
{
    return m_connection.IsOpen() ? m_settings.IsFlightTimerActive() : ReadConfiguredSwitch("IsFlightTimerActive");
}

bool CQuillavenDoc::IsOskarActive() const
{
    return m_connection.IsOpen() ? m_settings.IsOskarActive() : ReadConfiguredSwitch("IsOskarActive");
}

bool CQuillavenDoc::IsGpsLoggerActive() const
{
    return m_connection.IsOpen() ? m_settings.IsGpsLoggerActive() : ReadConfiguredSwitch("IsGpsLoggerActive");
}

bool CQuillavenDoc::IsGpsTrackingSystemActive() const
{
    return m_connection.IsOpen() ? m_settings.IsModuleActive(ModuleGpsTracking)
                                 : ReadConfiguredSwitch("IsGpsTrackingSystemActive");
}

// ---------------------------------------------------------------------------
// Module data

bool CQuillavenDoc::RunsQuery(const CString& sql)
{
    CKxDbCommand cmd(&m_connection, sql);
    return cmd.ExecuteWithResult()->HasRecord();
}

std::vector<CString> CQuillavenDoc::TakeDisplayProblems()
{
    std::vector<CString> problems;
    CDbDataBase* collections[] = {&m_logData,      &m_aircraftLogData, &m_costData,  &m_aircraftData, &m_typeData,
                                  &m_airfieldData, &m_personData,      &m_eventData, &m_noteData};
    for (CDbDataBase* data : collections)
        for (CString& text : data->TakeDisplayProblems())
            problems.push_back(std::move(text));
    return problems;
}

bool CQuillavenDoc::HasModuleData(int module)
{
    if (!m_connection.IsOpen())
        return false;
    switch (module)
    {
    case ModuleAircraftLog:
        return RunsQuery("SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM AircraftLog)") ||
               RunsQuery("SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM Aircraft WHERE HasLog=1)");
    case ModuleGpsTracking:
        return RunsQuery(
            "SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM Aircraft WHERE HasLog=1 AND Imei IS NOT NULL)");
    default: return false;
    }
}

void CQuillavenDoc::DeleteModuleData(int module, bool refresh)
{
    if (!m_connection.IsOpen() || (module != ModuleAircraftLog && module != ModuleGpsTracking))
        return;

    // The statements of one module are one store: when one fails (the
    // command has shown why), none of them stays, so the logbook never keeps
    // half of a module.
    CKxDbSavepoint savepoint(&m_connection);
    if (!savepoint.IsActive())
        return;
    const COleDateTime lastSync = m_settings.GetLastSync();
    CKxDbCommand cmd(&m_connection);
    bool ok = false;
    if (module == ModuleAircraftLog)
    {
        ok = cmd.ExecuteSql("DELETE FROM AircraftLog") && cmd.ExecuteSql("DELETE FROM AircraftLogFilter") &&
             cmd.ExecuteSql("UPDATE Aircraft SET HasLog=0,FlightTimeInputType=NULL,Imei=NULL,LastSync=NULL,"
                            "AutoLogDate=NULL,OffsetFlightNumber=NULL,OffsetFlightTime=NULL,OffsetLandings=NULL "
                            "WHERE HasLog=1");
    }
    else
    {
        m_settings.SetLastSync(nullptr);
        ok = cmd.ExecuteSql("UPDATE Settings SET LastSync=NULL WHERE LastSync IS NOT NULL") &&
             cmd.ExecuteSql("UPDATE Aircraft SET Imei=NULL,LastSync=NULL WHERE Imei IS NOT NULL OR LastSync IS NOT "
                            "NULL");
    }
    if (!ok || !savepoint.Release())
    {
        savepoint.Rollback();
        m_settings.SetLastSync(&lastSync);
        return;
    }

    if (!refresh)
        return;
    // Module 1: the aircraft-log collection is cleared, the aircraft-log
    // filter list freed and the aircraft collection re-read; module 2: the
    // aircraft collection is re-read.
    if (module == ModuleAircraftLog)
    {
        m_aircraftLogData.Clear();
        m_aircraftLogFilterData.FreeAll();
    }
    m_aircraftData.Requery();
}
