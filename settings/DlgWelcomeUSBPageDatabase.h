// Second page of the removable-drive wizard: the logbook on the drive.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgWelcomeUSBPageDatabase : public CKxPropertyPage
{
public:
    CDlgWelcomeUSBPageDatabase();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void UpdateTexts();
    void EnableControls();
    void OnChoiceClicked(int choice);
    void OnBrowseCopySource();
    void OnBrowseOpenPath();

    bool IsNew() const { return Choice == 0; }
    bool IsOpen() const { return Choice == 2; }
    // The drive's data folder: the U3 document folder's program folder, else
    // the folder Data beside the program's folder.
    static CString GetDataFolder();
    CString GetNewDatabasePath() const;
    CString GetCopySource() const { return CopySource; }
    CString GetCopyTarget() const;
    CString GetOpenPath() const { return OpenPath; }

    CString FileName;
    CString CopySource;
    CString OpenPath;
    int Choice = 0;
};
