#include "app/AutoBackup.h"

#include "app/QuillavenApp.h"
#include "core/AppConfig.h"
#include "core/AppLog.h"
#include "core/BackupSettings.h"
#include "core/KxConfig.h"
#include "core/Translator.h"
#include "bridge/KxZipper.h"
#include "platform/Seams.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace
{
void Log(int level, const wxString& message)
{
    if (g_pAppLog)
        g_pAppLog->WriteText(level, "MainFrm", __LINE__, "CMainFrame::CheckAutomaticBackup", message);
}

void Failed()
{
    Log(CAppLog::LevelError, "Backup failed due to zipping error");
    KxMessageBox(CTranslator::GetText(5655), MB_OK | MB_ICONERROR, 0, CTranslator::GetPlainText(6044));
}

std::wstring Wide(const CString& text) { return text.ToStdWstring(); }
} // namespace

void CheckAutomaticBackup(const CString& databasePath)
{
    if (!g_pConfig)
        return;
    const auto* app = dynamic_cast<CQuillavenApp*>(wxApp::GetInstance());
    const std::string section = GetBackupConfigSection(app && app->IsPortable());
    if (!g_pConfig->GetBool(section, "IsAutomatic", false))
        return;
    Log(CAppLog::LevelInfo, "Automatic backup");
    const CString directory = g_pConfig->GetString(section, "Directory");
    const int type = g_pConfig->GetInt(section, "FilenameType", 0);
    const CString archive = GetBackupFileName(databasePath, directory, type);
    Log(CAppLog::LevelInfo, "BackupPath: " + archive);

    // No folder chosen counts as a missing folder.
    const wxString folder = wxFileName(archive).GetPath();
    if (directory.empty() || !wxDirExists(folder))
    {
        wxString text = CTranslator::GetText(5656);
        text.Replace("%1", directory.empty() ? directory : folder);
        KxMessageBox(text, MB_OK | MB_ICONERROR, 0, CTranslator::GetPlainText(6044));
        return;
    }

    wxBusyCursor wait;
    try
    {
        QuillavenBridge::CKxZipper zipper;
        if (!zipper.OpenZip(Wide(archive)))
        {
            Failed();
            return;
        }
        Log(CAppLog::LevelInfo, "ZIP file created");
        if (!zipper.AddFileToZip(Wide(databasePath)))
        {
            Failed();
            return;
        }
        Log(CAppLog::LevelInfo, "Database file written to ZIP file");
        if (!zipper.CloseZip())
        {
            Failed();
            return;
        }
        Log(CAppLog::LevelInfo, "ZIP file closed");
    }
    catch (...)
    {
        Failed();
    }
}
