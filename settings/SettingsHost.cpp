#include "settings/SettingsHost.h"

#include "core/KxConfig.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"

#include <wx/stdpaths.h>

CQvSettingsHost& QvSettingsHost()
{
    static CQvSettingsHost host;
    return host;
}

CKxConfig* QvConfig() { return QvSettingsHost().config; }

bool QvIsPortable() { return QvSettingsHost().isPortable && QvSettingsHost().isPortable(); }

bool QvIsU3Edition() { return QvSettingsHost().isU3Edition && QvSettingsHost().isU3Edition(); }

CString QvDatabaseFolder()
{
    return QvSettingsHost().databaseFolder ? QvSettingsHost().databaseFolder() : GetUserDataFolder();
}

CString QvTempFolder() { return QvSettingsHost().tempFolder ? QvSettingsHost().tempFolder() : GetUserDataFolder(); }

CString QvProgramPath()
{
    return QvSettingsHost().programPath ? QvSettingsHost().programPath()
                                        : wxStandardPaths::Get().GetExecutablePath();
}

bool QvOpenDatabase(CQuillavenDoc* doc, const CString& path)
{
    if (QvSettingsHost().openDatabase)
        return QvSettingsHost().openDatabase(doc, path);
    CString error;
    if (!doc->GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
        return false;
    doc->GetSettings()->Load(doc->GetConnection());
    return true;
}

void QvCloseDatabase(CQuillavenDoc* doc, bool saveConfig)
{
    if (QvSettingsHost().closeDatabase)
    {
        QvSettingsHost().closeDatabase(doc, saveConfig);
        return;
    }
    doc->GetConnection()->Close();
    doc->GetSettings()->Reset();
    if (saveConfig && QvConfig())
        QvConfig()->Save();
}

void QvShowHelp(const CString& file, const CString& anchor)
{
    if (QvSettingsHost().showHelp)
        QvSettingsHost().showHelp(file, anchor);
}

void QvStartAppLog()
{
    if (QvSettingsHost().startAppLog)
        QvSettingsHost().startAppLog();
}

void QvStopAppLog()
{
    if (QvSettingsHost().stopAppLog)
        QvSettingsHost().stopAppLog();
}

void QvWriteAppLog(const CString& text, const char* function, int line)
{
    if (QvSettingsHost().writeAppLog)
        QvSettingsHost().writeAppLog(text, function, line);
}

CString QvAppLogPath() { return QvTempFolder() + "/Quillaven.log"; }
