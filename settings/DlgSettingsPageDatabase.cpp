/*
 * Asks for the name and folder of a logbook database and joins them into one path ending in .mdb.
 * DoDataExchange carries the values between the controls and the fields; Validate and
 * GetDatabasePath read the fields, so the controls must be saved into them first. The two fault
 * checks return a message or an empty string, and the device comparison serves the warning of a
 * portable installation.
 */
#include "settings/DlgSettingsPageDatabase.h"

#include "core/text/Translator.h"
#include "platform/KxU3.h"
#include "platform/Seams.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

using namespace QvSet;

namespace {
// One hit is enough, since the message lists the whole refused set; an empty result means that
// none of the characters occurs.
CString FaultOf(const CString& text, const char* characters, int faultText)
{
    const wxString refused = wxString::FromUTF8(characters);
    for (wxUniChar c : refused)
        if (text.Find(c) != wxNOT_FOUND)
            return CTranslator::GetText(faultText) + "\n\t" + refused;
    return CString();
}

// The device of the nearest existing folder of a path, -1 when none.
long long DeviceOf(const CString& path)
{
    wxFileName name(path);
    // A path that is no folder yet starts at its parent part. For /media/stick/logs/new.mdb with
    // just /media/stick present, stat fails on /media/stick/logs and succeeds one step up, so a
    // file still to be created has a device too.
    wxString folder = wxFileName::DirExists(path) ? path : name.GetPath();
    while (!folder.empty())
    {
        struct stat info;
        if (stat(folder.utf8_str(), &info) == 0)
            return static_cast<long long>(info.st_dev);
        const wxString parent = wxFileName(folder).GetPath();
        // The root is its own parent; without this test the loop would not end there.
        if (parent == folder)
            break;
        folder = parent;
    }
    return -1;
}
} // namespace

// Unlike a folder, a file name may hold no separator: GetDatabasePath appends it to the folder,
// and a/b would lead into another one.
CString QvFileNameFault(const CString& fileName)
{
    return FaultOf(fileName, "\\/:*?\"<>|", IDS_SET_FILE_NAME_MUST_NOT_CONTAIN);
}

CString QvFolderFault(const CString& folder)
{
    // "/" separates folders here, so it is allowed in a folder.
    return FaultOf(folder, "*?\"<>|", IDS_SET_DIRECTORY_MUST_NOT_CONTAIN);
}

bool QvSameFileSystem(const CString& a, const CString& b)
{
    const long long da = DeviceOf(a);
    // Two paths without a device both give -1; the first test keeps them from counting as equal.
    return da >= 0 && da == DeviceOf(b);
}

CDlgSettingsPageDatabase::CDlgSettingsPageDatabase()
    : CKxPropertyPage(IDD_SETTINGS_DATABASE, true),
      Folder(QvDatabaseFolder())
{
}

bool CDlgSettingsPageDatabase::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* grid = new wxFlexGridSizer(3, wxSize(4, 4));
    grid->AddGrowableCol(1);
    QvUi::Row(grid, QvUi::Label(this, 1927, T(6300)), QvUi::Edit(this, IDC_SET_DB_FILENAME));
    auto* browse = new CIconButton(this, IDC_SET_DB_BROWSE, CString(), wxDefaultPosition, wxDefaultSize);
    browse->SetIcon(IDI_BROWSE);
    browse->SetIconSize(12, 12);
    QvUi::Row(grid, QvUi::Label(this, 1930, T(6346)), QvUi::Edit(this, IDC_SET_DB_FOLDER), browse);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    DoDataExchange(false);
    return true;
}

void CDlgSettingsPageDatabase::OnBrowse()
{
    // Takes over typed text first, so that the dialog is given the folder now in the field.
    DoDataExchange(true);
    CString folder = Folder;
    if (BrowseForPath(KX_BROWSE_FOLDER, "Database", folder,
                      CTranslator::GetText(IDS_SET_DIRECTORY_FOR_QUILLAVEN_DATABASE), CString(), CString(),
                      QvDatabaseFolder(), true))
    {
        Folder = folder;
        QvUi::SetText(this, IDC_SET_DB_FOLDER, Folder);
    }
}

bool CDlgSettingsPageDatabase::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_SET_DB_FILENAME))
        return true;
    if (save)
    {
        FileName = QvUi::GetText(this, IDC_SET_DB_FILENAME);
        Folder = QvUi::GetText(this, IDC_SET_DB_FOLDER);
    }
    else
    {
        QvUi::SetText(this, IDC_SET_DB_FILENAME, FileName);
        QvUi::SetText(this, IDC_SET_DB_FOLDER, Folder);
    }
    return true;
}

// Adds the extension unless it is there in any letter case: log becomes log.mdb, Log.MDB stays,
// log.txt becomes log.txt.mdb.
CString CDlgSettingsPageDatabase::WithMdb(const CString& fileName)
{
    if (fileName.length() < 4 || fileName.Right(4).Lower() != ".mdb")
        return fileName + ".mdb";
    return fileName;
}

CString CDlgSettingsPageDatabase::GetDatabasePath(const CString& folder, const CString& fileName)
{
    CString path = folder;
    // A folder that ends in a slash gets no second one. An empty folder gets none either, so log
    // becomes the relative log.mdb, not /log.mdb.
    if (!path.empty() && !path.EndsWith("/"))
        path << "/";
    return path + WithMdb(fileName);
}

CString CDlgSettingsPageDatabase::GetDatabasePath() const { return GetDatabasePath(Folder, FileName); }

bool CDlgSettingsPageDatabase::Validate()
{
    FileName.Trim(true).Trim(false);
    // A bare .mdb would pass WithMdb unchanged and leave nothing before the extension.
    if (FileName.empty() || FileName.Lower() == ".mdb")
    {
        QvUi::Focus(this, IDC_SET_DB_FILENAME);
        KxMessageBox(CTranslator::GetText(IDS_SET_PLEASE_ENTER_FILE_NAME), MB_OK);
        return false;
    }
    if (const CString fault = QvFileNameFault(FileName); !fault.empty())
    {
        QvUi::Focus(this, IDC_SET_DB_FILENAME);
        KxMessageBox(fault, MB_OK);
        return false;
    }
    if (!CheckText(IDC_SET_DB_FOLDER, Folder, 260, false, CTranslator::GetText(IDS_SET_DIRECTORY), 6346))
        return false;
    if (const CString fault = QvFolderFault(Folder); !fault.empty())
    {
        QvUi::Focus(this, IDC_SET_DB_FOLDER);
        KxMessageBox(fault, MB_OK);
        return false;
    }
    if (QvIsPortable())
    {
        const CString drive = QvIsU3Edition() ? CString(GetU3AppDataPath(false)) : QvProgramPath();
        // The database need not exist yet, as its nearest existing folder counts. An undetermined
        // device counts as different. OK accepts the other drive, any other answer returns to the
        // folder field.
        if (!QvSameFileSystem(drive, GetDatabasePath()))
        {
            const CString message = wxString::Format(CTranslator::GetText(IDS_SET_DATABSE_WILL_NOT_BE_CREATED),
                                                     wxFileName(drive).GetPath());
            if (KxMessageBox(message, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            {
                QvUi::Focus(this, IDC_SET_DB_FOLDER);
                return false;
            }
        }
    }
    return true;
}
