#include "settings/DlgSettingsPageBackup.h"

#include "core/BackupSettings.h"
#include "core/KxConfig.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgSettingsPageDatabase.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"

#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

std::string CDlgSettingsPageBackup::GetConfigSection() { return GetBackupConfigSection(QvIsPortable()); }

CString CDlgSettingsPageBackup::GetBackupFileName(const CString& databasePath, const CString& folder, int type)
{
    return GetBackupFileName(databasePath, folder, type, KxNowLocal());
}

CString CDlgSettingsPageBackup::GetBackupFileName(const CString& databasePath, const CString& folder, int type,
                                                  const COleDateTime& now)
{
    return ::GetBackupFileName(databasePath, folder, type, now);
}

CDlgSettingsPageBackup::CDlgSettingsPageBackup() : CKxPropertyPage(IDD_SETTINGS_BACKUP, false) {}

bool CDlgSettingsPageBackup::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    CString caption = T(5209);
    if (QvIsPortable())
        caption << DeEn(" auf ", " on ") << wxString::FromUTF8(CKxConfig::GetMachineName());
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, 1949, caption), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();
    group->Add(QvUi::Check(box, IDC_SET_BACKUP_AUTO, T(5210)), 0, wxALL, 3);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(QvUi::Label(box, 1950, T(6346)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    folderRow->Add(QvUi::Edit(box, IDC_SET_BACKUP_FOLDER), 1, wxALL, 3);
    auto* browse = new CIconButton(box, IDC_SET_BACKUP_BROWSE, CString(), wxDefaultPosition, wxDefaultSize);
    browse->SetIcon(IDI_BROWSE);
    browse->SetIconSize(12, 12);
    folderRow->Add(browse, 0, wxALL, 3);
    group->Add(folderRow, 0, wxEXPAND);
    group->Add(QvUi::Label(box, 1955, T(5211)), 0, wxALL, 3);
    group->Add(QvUi::Radio(box, IDC_SET_BACKUP_TYPE_0, T(6045), true), 0, wxLEFT, 12);
    group->Add(QvUi::Radio(box, IDC_SET_BACKUP_TYPE_1, T(6045) + " + " + T(6016), false), 0, wxLEFT, 12);
    group->Add(QvUi::Radio(box, IDC_SET_BACKUP_TYPE_2, T(6045) + " + " + T(6016) + " + " + T(6314), false), 0, wxLEFT,
               12);
    auto* info = new wxStaticBoxSizer(new wxStaticBox(box, 1717, CString()), wxVERTICAL);
    info->Add(QvUi::Label(info->GetStaticBox(), IDC_SET_BACKUP_INFO, CString()), 0, wxEXPAND | wxALL, 3);
    group->Add(info, 0, wxEXPAND | wxALL, 3);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);

    FindWindow(IDC_SET_BACKUP_AUTO)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        Automatic = QvUi::IsChecked(this, IDC_SET_BACKUP_AUTO);
        EnableBackupControls();
    });
    FindWindow(IDC_SET_BACKUP_FOLDER)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        Folder = QvUi::GetText(this, IDC_SET_BACKUP_FOLDER);
        UpdateBackupInfo();
    });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    const int radios[] = {IDC_SET_BACKUP_TYPE_0, IDC_SET_BACKUP_TYPE_1, IDC_SET_BACKUP_TYPE_2};
    for (int i = 0; i < 3; ++i)
        FindWindow(radios[i])->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            FileNameType = i;
            UpdateBackupInfo();
        });
    DoDataExchange(false);
    EnableBackupControls();
    UpdateBackupInfo();
    return true;
}

void CDlgSettingsPageBackup::EnableBackupControls()
{
    QvUi::Enable(this, {1950, IDC_SET_BACKUP_FOLDER, IDC_SET_BACKUP_BROWSE, 1955, IDC_SET_BACKUP_TYPE_0,
                        IDC_SET_BACKUP_TYPE_1, IDC_SET_BACKUP_TYPE_2},
                 Automatic);
    QvUi::Show(this, {1717, 1718, IDC_SET_BACKUP_INFO}, Automatic);
    Layout();
}

void CDlgSettingsPageBackup::UpdateBackupInfo()
{
    CString text;
    switch (FileNameType)
    {
    case 0:
        text = DeEn("Alle Datensicherungen kommen in ein Archiv: die neueste Kopie trägt den Namen der Datenbank, "
                    "frühere bleiben mit Datum und Uhrzeit im Namen darin erhalten.",
                    "Every backup goes into one archive: the newest copy has the database's name, earlier copies "
                    "stay in it with their date and time in the name.");
        break;
    case 1:
        text = DeEn("Jeder Tag hat ein eigenes Archiv. Eine weitere Datensicherung am gleichen Tag kommt hinzu; "
                    "die früheren Kopien des Tages bleiben mit der Uhrzeit im Namen darin erhalten.",
                    "Each day has an archive of its own. A further backup on the same day is added to it; the "
                    "day's earlier copies stay in it with their time in the name.");
        break;
    case 2:
        text = DeEn("Vorhandene Datensicherungen bleiben erhalten. Eine neue Datensicherung wird immer zusätzlich "
                    "erstellt.",
                    "Existing backups are kept. A new backup is always created in addition.");
        break;
    default: break;
    }
    if (!Folder.empty() && wxDirExists(Folder))
    {
        CQuillavenDoc* doc = QvApp::GetDocument();
        text << "\n" << DeEn("Beispiel: ", "Example: ")
             << GetBackupFileName(doc ? doc->GetDatabasePath() : CString(), Folder, FileNameType);
    }
    QvUi::SetText(this, IDC_SET_BACKUP_INFO, text);
}

void CDlgSettingsPageBackup::OnBrowse()
{
    CString folder = Folder;
    if (BrowseForPath(KX_BROWSE_FOLDER, "Backup", folder, DeEn("Ordner für die Datensicherung", "Directory for the backup"),
                      CString(), CString(), CString(), true))
    {
        Folder = folder;
        QvUi::SetText(this, IDC_SET_BACKUP_FOLDER, Folder);
        UpdateBackupInfo();
    }
}

bool CDlgSettingsPageBackup::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_SET_BACKUP_AUTO))
        return true;
    const int radios[] = {IDC_SET_BACKUP_TYPE_0, IDC_SET_BACKUP_TYPE_1, IDC_SET_BACKUP_TYPE_2};
    if (save)
    {
        Automatic = QvUi::IsChecked(this, IDC_SET_BACKUP_AUTO);
        Folder = QvUi::GetText(this, IDC_SET_BACKUP_FOLDER);
        for (int i = 0; i < 3; ++i)
            if (QvUi::IsChecked(this, radios[i]))
                FileNameType = i;
    }
    else
    {
        QvUi::SetChecked(this, IDC_SET_BACKUP_AUTO, Automatic);
        QvUi::SetText(this, IDC_SET_BACKUP_FOLDER, Folder);
        for (int i = 0; i < 3; ++i)
            QvUi::SetChecked(this, radios[i], FileNameType == i);
    }
    return true;
}

bool CDlgSettingsPageBackup::Validate()
{
    if (!Automatic)
        return true;
    if (!CheckText(IDC_SET_BACKUP_FOLDER, Folder, 260, false, DeEn("einen Ordner", "a directory")))
        return false;
    if (const CString fault = QvFolderFault(Folder); !fault.empty())
    {
        QvUi::Focus(this, IDC_SET_BACKUP_FOLDER);
        KxMessageBox(fault, MB_OK);
        return false;
    }
    return true;
}
