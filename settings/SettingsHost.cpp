/*
 * Gives the settings code its configuration, folders, help and log through one shared host object
 * whose hooks the program may fill in. Each function reads the host at the time of the call, so a
 * hook set later takes effect from then on; where a hook is unset, a default answers instead.
 */
#include "settings/SettingsHost.h"

#include "core/config/AppConfig.h"
#include "core/base/AppLog.h"
#include "core/config/KxConfig.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"

#include <wx/stdpaths.h>

// The one host is created on first use and handed out by reference, so callers can set its hooks.
CQvSettingsHost& QvSettingsHost()
{
    static CQvSettingsHost host;
    return host;
}

CKxConfig* QvConfig() { return QvSettingsHost().config ? QvSettingsHost().config : g_pConfig; }

// Without a hook the answer is no; the test must come before the call.
bool QvIsPortable() { return QvSettingsHost().isPortable && QvSettingsHost().isPortable(); }

bool QvIsU3Edition() { return QvSettingsHost().isU3Edition && QvSettingsHost().isU3Edition(); }

CString QvDatabaseFolder()
{
    return QvSettingsHost().databaseFolder ? QvSettingsHost().databaseFolder() : GetUserDataFolder();
}

CString QvTempFolder() { return QvSettingsHost().tempFolder ? QvSettingsHost().tempFolder() : GetUserDataFolder(); }

CString QvProgramPath()
{
    return QvSettingsHost().programPath ? QvSettingsHost().programPath() : wxStandardPaths::Get().GetExecutablePath();
}

bool QvOpenDatabase(CQuillavenDoc* doc, const CString& path) { return doc->OpenDatabase(path, false); }

void QvCloseDatabase(CQuillavenDoc* doc, bool saveConfig) { doc->CloseDatabase(saveConfig); }

void QvShowHelp(const CString& file, const CString& anchor)
{
    if (QvSettingsHost().showHelp)
        QvSettingsHost().showHelp(file, anchor);
}

void QvStartAppLog() { StartAppLog(QvTempFolder()); }

void QvStopAppLog() { StopAppLog(); }

void QvWriteAppLog(const CString& text, const char* function, int line)
{
    // Without a running log the text is dropped.
    if (g_pAppLog)
        g_pAppLog->WriteText(0, "DlgSettingsPageView", line, function, text);
}

// Uses the same folder as QvStartAppLog, so the temp folder hook must not change while a log is
// running.
CString QvAppLogPath() { return QvTempFolder() + "/Quillaven.log"; }
