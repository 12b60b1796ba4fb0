// Settings page Database: file name and folder of a new logbook.
#pragma once

#include "ui/KxPropertySheet.h"

class CDlgSettingsPageDatabase : public CKxPropertyPage
{
public:
    CDlgSettingsPageDatabase();

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void OnBrowse();

    // Folder and file name, ".mdb" appended when missing.
    CString GetDatabasePath() const;
    static CString GetDatabasePath(const CString& folder, const CString& fileName);
    // The file name with ".mdb" appended when it does not end in it.
    static CString WithMdb(const CString& fileName);

    CString FileName;
    CString Folder;
};

// Checks of file and folder names shared with the USB wizard: the message
// when the text holds a refused character, else empty.
CString QvFileNameFault(const CString& fileName);
CString QvFolderFault(const CString& folder);
// Whether two paths lie on the same file system (the device of the nearest
// existing folder of each).
bool QvSameFileSystem(const CString& a, const CString& b);
