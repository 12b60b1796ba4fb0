// What the settings sheet, the wizards and the filter dialogs need of the
// application without including it: its configuration store, the edition
// (installed or on a removable drive), its folders and the document's open
// and close. The application fills it once at start-up through
// QvRegisterSettingsDialogs; tests fill it per fixture.
#pragma once

#include "platform/Types.h"

#include <functional>

class CKxConfig;
class CQuillavenDoc;

struct CQvSettingsHost
{
    CKxConfig* config = nullptr;
    std::function<bool()> isPortable;                 // empty: installed edition
    std::function<bool()> isU3Edition;                // empty: no U3 drive
    std::function<CString()> databaseFolder;          // empty: the user's data folder
    std::function<CString()> tempFolder;              // empty: the user's data folder
    std::function<CString()> programPath;             // the running program file
    // Opens the logbook into the document (checks, upgrade, settings row);
    // reports its own failures. Empty: the connection is opened and the
    // settings row read.
    std::function<bool(CQuillavenDoc* doc, const CString& path)> openDatabase;
    // Closes the logbook; empty: the connection is closed and the settings reset.
    std::function<void(CQuillavenDoc* doc, bool saveConfig)> closeDatabase;
    // Opens a help page of res/help/<language> at an anchor.
    std::function<void(const CString& file, const CString& anchor)> showHelp;
    // The application log: started, stopped, one line written (level 0).
    std::function<void()> startAppLog;
    std::function<void()> stopAppLog;
    std::function<void(const CString& text, const char* function, int line)> writeAppLog;
};

CQvSettingsHost& QvSettingsHost();

// The host's answers with their defaults.
CKxConfig* QvConfig();
bool QvIsPortable();
bool QvIsU3Edition();
CString QvDatabaseFolder();
CString QvTempFolder();
CString QvProgramPath();
bool QvOpenDatabase(CQuillavenDoc* doc, const CString& path);
void QvCloseDatabase(CQuillavenDoc* doc, bool saveConfig);
void QvShowHelp(const CString& file, const CString& anchor);
void QvStartAppLog();
void QvStopAppLog();
void QvWriteAppLog(const CString& text, const char* function, int line);
// The application log file: "Quillaven.log" in the temporary folder.
CString QvAppLogPath();

// Fills the main window's registry with the settings sheet, the welcome
// wizards and the filter dialogs; the program's start calls it once.
void QvRegisterSettingsDialogs(const CQvSettingsHost& host);
