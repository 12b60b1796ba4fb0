// The dialogs of the settings folder as the application sees them: their
// host (edition, folders, help) is this application, and the main window's
// registry reaches them from the start on.
#include "app/QuillavenApp.h"
#include "settings/SettingsHost.h"
#include "views/ViewHost.h"

#include <wx/stdpaths.h>

void CQuillavenApp::RegisterDialogs()
{
    CQvSettingsHost host;
    host.isPortable = [this] { return IsPortable(); };
    host.isU3Edition = [this] { return IsU3Edition(); };
    host.databaseFolder = [this] { return GetDatabaseFolder(false); };
    host.tempFolder = [this] { return GetTempFolder(); };
    host.programPath = [] { return wxStandardPaths::Get().GetExecutablePath(); };
    host.showHelp = [](const CString& file, const CString& anchor) {
        if (IQvMainWindow* main = QvGetMainWindow())
            main->ShowHelp(file, anchor);
    };
    QvRegisterSettingsDialogs(host);
}
