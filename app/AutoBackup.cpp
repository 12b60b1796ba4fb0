/*
 * Zips the logbook file into the configured folder when the settings switch the automatic backup
 * on. Control runs straight down: settings, archive path, target folder, leftovers, database file
 * with its journal, and only then opening, filling and closing the archive. A stage that fails
 * reports and returns, so later stages can rely on the earlier ones. Nothing is returned, so the
 * caller learns of a failure only through the log and the message box.
 */
#include "app/AutoBackup.h"

#include "app/AppIds.h"
#include "app/QuillavenApp.h"
#include "core/config/AppConfig.h"
#include "core/base/AppLog.h"
#include "core/config/BackupSettings.h"
#include "core/config/KxConfig.h"
#include "core/db/KxDbFiles.h"
#include "core/base/KxFileUtil.h"
#include "core/text/Translator.h"
#include "bridge/KxZipper.h"
#include "model/ModelStringIds.h"
#include "platform/Seams.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <exception>
#include <unistd.h>

namespace {
// The source labels are fixed and the line is that of this helper, so entries differ only in level
// and text. Without a log object the message is dropped.
void Log(int level, const wxString& message)
{
    if (g_pAppLog)
        g_pAppLog->WriteText(level, "MainFrm", __LINE__, "CMainFrame::CheckAutomaticBackup", message);
}

// A failed backup names the folder and the reason; the technical detail
// goes to the log.
void Failed(const wxString& folder, const wxString& reason, const wxString& detail = wxString())
{
    Log(CAppLog::LevelError, "Backup failed due to zipping error");
    if (!detail.empty())
        Log(CAppLog::LevelError, detail);
    // The box reads: general failure text, blank line, "Folder: " with the folder, then "Reason: "
    // with the reason on a line of its own.
    wxString text = CTranslator::GetText(5655);
    text += CTranslator::GetText(IDS_APP_FOLDER) + " " + folder + CTranslator::GetText(IDS_APP_REASON) + " " + reason;
    KxMessageBox(text, MB_OK | MB_ICONERROR, 0, CTranslator::GetPlainText(6044));
}

// The zipper takes its paths as wide strings.
std::wstring Wide(const CString& text) { return text.ToStdWstring(); }
} // namespace

void CheckAutomaticBackup(const CString& databasePath)
{
    if (!g_pConfig)
        return;
    const auto* app = dynamic_cast<CQuillavenApp*>(wxApp::GetInstance());
    // If the application object is of another class, the cast gives null and the section for the
    // non-portable case is used.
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
        // With no folder chosen, %1 is replaced by the empty setting; otherwise the message names
        // the folder taken from the archive path.
        text.Replace("%1", directory.empty() ? directory : folder);
        KxMessageBox(text, MB_OK | MB_ICONERROR, 0, CTranslator::GetPlainText(6044));
        return;
    }

    // The wait cursor stays until the function returns, on whichever path.
    wxBusyCursor wait;
    // The archive of a backup that was interrupted (the program killed while
    // writing) is of no use and may be as large as the logbook.
    for (const wxString& leftover : RemoveLeftoverArchives(folder, databasePath))
        Log(CAppLog::LevelInfo, "Removed the unfinished archive " + leftover);

    // Tested before the archive is opened, so a missing database leaves no new archive behind.
    if (!wxFileExists(databasePath))
    {
        Failed(folder,
               CTranslator::GetText(IDS_DOC_DATABASE) + databasePath + CTranslator::GetText(IDS_DOC_DOES_NOT_EXIST));
        return;
    }
    // The file must hold all its data by itself: what a journal beside it
    // still holds is written into it first.
    CString foldError;
    int foldFault = 0;
    // Has to come before the zipping: only the database file itself is added, so changes still in
    // the journal would be absent from the backup. EBUSY selects the "still open in another
    // program" text; other faults name the file and the write error.
    if (!KxDbFoldInJournal(databasePath, foldError, &foldFault))
    {
        Failed(folder,
               foldFault == EBUSY ? CTranslator::GetText(IDS_APP_DATABASE_IS_STILL_OPEN_IN)
                                  : CTranslator::GetText(IDS_DOC_DATABASE) + databasePath +
                                        CTranslator::GetText(IDS_APP_CANNOT_BE_WRITTEN) + " " +
                                        KxWriteFailureText(foldFault, wxFileName(databasePath).GetPath()),
               foldError);
        return;
    }
    if (::access(folder.utf8_str(), W_OK) != 0)
    {
        // errno is read here directly after access(), before logging or the message box can change
        // it.
        Failed(folder, KxWriteFailureText(errno, folder));
        return;
    }
    try
    {
        // Declared inside the try block, so the zipper is destroyed on each early return and
        // before a handler below shows its message.
        QuillavenBridge::CKxZipper zipper;
        if (!zipper.OpenZip(Wide(archive)))
        {
            Failed(folder, CTranslator::GetText(IDS_APP_ARCHIVE_COULD_NOT_BE_OPENED));
            return;
        }
        Log(CAppLog::LevelInfo, "ZIP file created");
        if (!zipper.AddFileToZip(Wide(databasePath)))
        {
            Failed(folder, CTranslator::GetText(IDS_DOC_DATABASE) + databasePath +
                               CTranslator::GetText(IDS_APP_COULD_NOT_BE_READ));
            return;
        }
        Log(CAppLog::LevelInfo, "Database file written to ZIP file");
        // Cleared so that a value left by an earlier call is not taken for the reason why closing
        // failed.
        errno = 0;
        if (!zipper.CloseZip())
        {
            // Saved at once, since building the message may overwrite errno. Only a full disk adds
            // a reason to the text; other errors give the plain "could not be written".
            const int writeError = errno;
            Failed(folder,
                   CTranslator::GetText(IDS_APP_ARCHIVE) + archive +
                       (KxIsDiskFull(writeError, folder) ? CTranslator::GetText(IDS_APP_COULD_NOT_BE_WRITTEN) + " " +
                                                               KxWriteFailureText(writeError, folder)
                                                         : CTranslator::GetText(IDS_APP_COULD_NOT_BE_WRITTEN_2)));
            return;
        }
        Log(CAppLog::LevelInfo, "ZIP file closed");
    }
    catch (const std::exception& e)
    {
        // The exception's own text goes to the log only; the user sees the translated sentence.
        Failed(folder,
               CTranslator::GetText(IDS_APP_ARCHIVE) + archive + CTranslator::GetText(IDS_APP_COULD_NOT_BE_OPENED_IS),
               wxString::FromUTF8(e.what()));
    }
    catch (...)
    {
        // Exceptions of other types carry no text to log. Catching them here keeps a failed zip
        // from breaking off the caller's close.
        Failed(folder,
               CTranslator::GetText(IDS_APP_ARCHIVE) + archive + CTranslator::GetText(IDS_APP_COULD_NOT_BE_OPENED));
    }
}
