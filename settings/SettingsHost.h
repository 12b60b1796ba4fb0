// What the settings sheet, the wizards and the filter dialogs need of the
// application without including it: its configuration store, the edition
// (installed or on a removable drive), its folders and its help. The
// application fills it once at start-up through QvRegisterSettingsDialogs;
// tests fill it per fixture.
#pragma once

#include "platform/Types.h"

#include <functional>

class CKxConfig;
class CQuillavenDoc;

struct CQvSettingsHost
{
    CKxConfig* config = nullptr; // null: the program's store
    std::function<bool()> isPortable; // empty: installed edition
    std::function<bool()> isU3Edition; // empty: no U3 drive
    std::function<CString()> databaseFolder; // empty: the user's data folder
    std::function<CString()> tempFolder; // empty: the user's data folder
    std::function<CString()> programPath; // the running program file
    // Opens a help page of res/help/<language> at an anchor.
    std::function<void(const CString& file, const CString& anchor)> showHelp;
};

CQvSettingsHost& QvSettingsHost();

// The host's answers with their defaults.
CKxConfig* QvConfig();
bool QvIsPortable();
bool QvIsU3Edition();
CString QvDatabaseFolder();
CString QvTempFolder();
CString QvProgramPath();
// The document's open (without a backup copy) and close.
bool QvOpenDatabase(CQuillavenDoc* doc, const CString& path);
void QvCloseDatabase(CQuillavenDoc* doc, bool saveConfig);
void QvShowHelp(const CString& file, const CString& anchor);
// The application log in the temporary folder; a line at level 0 from the
// settings' View page.
void QvStartAppLog();
void QvStopAppLog();
void QvWriteAppLog(const CString& text, const char* function, int line);
// The application log file: "Quillaven.log" in the temporary folder.
CString QvAppLogPath();

// Fills the main window's registry with the settings sheet, the welcome
// wizards and the filter dialogs; the program's start calls it once.
void QvRegisterSettingsDialogs(const CQvSettingsHost& host);
