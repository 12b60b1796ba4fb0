/*
 * Builds a backup archive's path by appending to the folder piece by piece; the overload without a
 * moment passes the current local time to the one that does the work.
 */
#include "core/BackupSettings.h"

#include "core/KxConfig.h"
#include "platform/Seams.h"

#include <wx/filename.h>

CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType,
                          const COleDateTime& moment)
{
    CString name = folder;
    if (!name.EndsWith("/"))
        name += "/";
    name += wxFileName(databasePath).GetName();
    // Type 2 passes both tests: 7 March 2024, 18:05:09 gives "_2024_03_07" and then "_18_05_09".
    if (fileNameType == 1 || fileNameType == 2)
        name += wxString::Format("_%04d_%02d_%02d", moment.GetYear(), moment.GetMonth(), moment.GetDay());
    if (fileNameType == 2)
        name += wxString::Format("_%02d_%02d_%02d", moment.GetHour(), moment.GetMinute(), moment.GetSecond());
    return name + ".zip";
}

CString GetBackupFileName(const CString& databasePath, const CString& folder, int fileNameType)
{
    return GetBackupFileName(databasePath, folder, fileNameType, KxNowLocal());
}

std::string GetBackupConfigSection(bool portable)
{
    return portable ? "Backup\\Computers\\" + CKxConfig::GetMachineName() : std::string("Backup");
}
