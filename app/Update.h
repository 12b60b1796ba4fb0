// The online update: the check against the update server's description, and
// on request the download of the new version, kept in a private folder and
// never run; the user is told where it is.
#pragma once

#include "platform/Types.h"

class CKxConfig;
class CKxInternetConnection;
class IKxProgress;
class wxWindow;

class CKxUpdate
{
public:
    // What the task hands back to the main thread.
    struct CTaskData
    {
        bool automatic = false;
        bool portable = false;
        int language = 0;
        CString server; // base address, ends with "/"
        CString programVersion;
        CString tempFolder; // ends with "/"
        CKxInternetConnection* connection = nullptr;
        CKxConfig* config = nullptr;
        // Results.
        CString errorText;
        CString downloadedFolder; // where the download was kept
        CString downloadedFile;
        bool newer = false;
        bool current = false; // not newer: tell the user (manual check)
    };

    // The automatic check at start-up when its day has come.
    static void CheckAutomatic(wxWindow* parent, CKxConfig& config);
    // One check (automatic or by the user's command) over the document's
    // internet connection.
    static void Run(wxWindow* parent, CKxConfig& config, bool automatic);
    // The same over the given connection; answers the progress window's
    // result (0 done, 1 cancelled, 2 failed).
    static int Run(wxWindow* parent, CKxConfig& config, bool automatic, CKxInternetConnection& connection);
    // The task itself (worker thread); true unless it failed.
    static bool UpdateTask(IKxProgress* progress, CTaskData& data);
    // The server's base address: the configuration value or the default.
    static CString ServerAddress(const CKxConfig& config);
};
