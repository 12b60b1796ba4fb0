// Settings page Backup: the automatic zip backup when the logbook closes.
// Also where the backup settings live and how a backup file is named,
// which the application's automatic backup uses.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxPropertySheet.h"

#include <string>

class wxStaticText;

class CDlgSettingsPageBackup : public CKxPropertyPage
{
public:
    CDlgSettingsPageBackup();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void EnableBackupControls();
    void UpdateBackupInfo();
    void OnBrowse();

    // "Backup", or "Backup\Computers\<computer>" on a removable drive.
    static std::string GetConfigSection();
    // The backup archive of a logbook: folder, name without extension,
    // "_yyyy_MM_dd" for type 1 and 2, "_hh_mm_ss" for type 2, ".zip".
    static CString GetBackupFileName(const CString& databasePath, const CString& folder, int type);
    static CString GetBackupFileName(const CString& databasePath, const CString& folder, int type,
                                     const COleDateTime& now);

    bool Automatic = false;
    CString Folder;
    int FileNameType = -1;

private:
    // The info text broken into lines at the group's width, the page grown
    // to all of its lines.
    void ShowInfo();
    wxStaticText* m_info = nullptr;
    CString m_infoText;
    // The width the info's text was last broken into lines at.
    int m_wrappedWidth = 0;
};
