/*
 * Lets the user switch the automatic backup on, choose its folder and one of three ways to name
 * the archive, and previews the resulting name. The event handlers write each change straight into
 * Automatic, Folder and FileNameType; the enabling, the info text and Validate work from these
 * fields. DoDataExchange moves the same fields to and from the controls in one go. A refresh of
 * the info ends in ShowInfo, which wraps the text at the current width and lets the sheet grow.
 */
#include "settings/DlgSettingsPageBackup.h"

#include "core/config/BackupSettings.h"
#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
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
#include "ui/KxPropertySheet.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

using namespace QvSet;

namespace {
// The info's room before its text is known.
constexpr int kInfoColumns = 50;
constexpr int kInfoLines = 3;
} // namespace

std::string CDlgSettingsPageBackup::GetConfigSection() { return GetBackupConfigSection(QvIsPortable()); }

CString CDlgSettingsPageBackup::GetBackupFileName(const CString& databasePath, const CString& folder, int type)
{
    return GetBackupFileName(databasePath, folder, type, KxNowLocal());
}

CString CDlgSettingsPageBackup::GetBackupFileName(const CString& databasePath, const CString& folder, int type,
                                                  const COleDateTime& now)
{
    // The leading :: is needed: without it the name would resolve to this static member, which
    // would then call itself without end.
    return ::GetBackupFileName(databasePath, folder, type, now);
}

CDlgSettingsPageBackup::CDlgSettingsPageBackup() : CKxPropertyPage(IDD_SETTINGS_BACKUP, false) {}

bool CDlgSettingsPageBackup::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    CString caption = T(5209);
    if (QvIsPortable())
        caption << " " + CTranslator::GetText(IDS_SET_ON) + " " << wxString::FromUTF8(CKxConfig::GetMachineName());
    // The controls are children of the static box, not of the page. FindWindow on the page still
    // reaches them, because it searches the descendants too.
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
    group->Add(KxInfoGroup(box, 1717, 1718, IDC_SET_BACKUP_INFO, kInfoColumns, kInfoLines, m_info), 0,
               wxEXPAND | wxALL, 3);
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
    // The info takes the group's width once the sheet has laid the page
    // out: its text is broken into lines at that width, not at its first one.
    m_info->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // ShowInfo lays the page out and so can raise further size events. The comparison ends
        // that chain once the text is wrapped at the current width, and CallAfter keeps the new
        // layout out of the running one.
        if (event.GetSize().x != m_wrappedWidth)
            CallAfter([this] { ShowInfo(); });
    });
    // The position in this array is the FileNameType, so the buttons must keep the order used in
    // DoDataExchange and by the cases of UpdateBackupInfo.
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

// Follows the field Automatic, not the check box, so a caller must set the field first, as the
// check box handler does.
void CDlgSettingsPageBackup::EnableBackupControls()
{
    QvUi::Enable(this,
                 {1950, IDC_SET_BACKUP_FOLDER, IDC_SET_BACKUP_BROWSE, 1955, IDC_SET_BACKUP_TYPE_0,
                  IDC_SET_BACKUP_TYPE_1, IDC_SET_BACKUP_TYPE_2},
                 Automatic);
    // The info stays shown: it tells what each name does also before the
    // box is ticked.
    ShowInfo();
}

void CDlgSettingsPageBackup::ShowInfo()
{
    if (!m_info)
        return;
    // The first layout gives the label its current width, at which the text is then wrapped.
    Layout();
    KxSetInfoText(m_info, m_infoText);
    m_wrappedWidth = m_info->GetSize().x;
    // As many lines as the text has: none is cut off at the group's edge.
    const wxSize room = KxTextAreaSize(m_info, kInfoColumns, kInfoLines);
    // The cached best size belongs to the former text and would give a wrong height.
    m_info->InvalidateBestSize();
    wxClientDC dc(m_info);
    dc.SetFont(m_info->GetFont());
    // The larger of two measurements counts. A text of five lines gets the height of five, while
    // one of two lines still gets the three of kInfoLines.
    const int height = std::max(m_info->GetBestSize().y, dc.GetMultiLineTextExtent(m_info->GetLabel()).y);
    m_info->SetMinSize(wxSize(room.x, std::max(room.y, height)));
    Layout();
    if (CKxPropertySheet* sheet = GetSheet())
        sheet->GrowToFit();
}

// Composes the info from a sentence on the naming type and, when the folder exists, an example
// name. The initial type -1 matches no case and adds no sentence.
void CDlgSettingsPageBackup::UpdateBackupInfo()
{
    CString text;
    switch (FileNameType)
    {
    case 0: text = CTranslator::GetText(IDS_SET_EVERY_BACKUP_GOES_INTO_ONE); break;
    case 1: text = CTranslator::GetText(IDS_SET_EACH_DAY_HAS_ARCHIVE_OF); break;
    case 2: text = CTranslator::GetText(IDS_SET_EXISTING_BACKUPS_ARE_KEPT_NEW); break;
    default: break;
    }
    if (!Folder.empty() && wxDirExists(Folder))
    {
        // Named as the real backups are: after the open logbook. The
        // new-logbook assistant has created and opened its logbook before
        // this page can be shown (leaving its first page does that).
        CQuillavenDoc* doc = QvApp::GetDocument();
        const CString databasePath = doc ? doc->GetDatabasePath() : CString();
        text << "\n"
             << CTranslator::GetText(IDS_SET_EXAMPLE) + " " << GetBackupFileName(databasePath, Folder, FileNameType);
    }
    // Kept apart from the label, so that ShowInfo can break it afresh when the width changes.
    m_infoText = text;
    ShowInfo();
}

bool CDlgSettingsPageBackup::OnSetActive()
{
    // The logbook may have been named (and created) since the page was made.
    if (m_info)
        UpdateBackupInfo();
    return CKxPropertyPage::OnSetActive();
}

// The dialog works on a copy, so Folder stays as it was when BrowseForPath returns false.
void CDlgSettingsPageBackup::OnBrowse()
{
    CString folder = Folder;
    if (BrowseForPath(KX_BROWSE_FOLDER, "Backup", folder, CTranslator::GetText(IDS_SET_DIRECTORY_FOR_BACKUP), CString(),
                      CString(), CString(), true))
    {
        Folder = folder;
        QvUi::SetText(this, IDC_SET_BACKUP_FOLDER, Folder);
        UpdateBackupInfo();
    }
}

bool CDlgSettingsPageBackup::DoDataExchange(bool save)
{
    // Before OnInitDialog there are no controls. Returning here leaves the fields as they are, so
    // a page that was never opened keeps its loaded values.
    if (!FindWindow(IDC_SET_BACKUP_AUTO))
        return true;
    const int radios[] = {IDC_SET_BACKUP_TYPE_0, IDC_SET_BACKUP_TYPE_1, IDC_SET_BACKUP_TYPE_2};
    if (save)
    {
        Automatic = QvUi::IsChecked(this, IDC_SET_BACKUP_AUTO);
        Folder = QvUi::GetText(this, IDC_SET_BACKUP_FOLDER);
        // With no button checked, FileNameType keeps its former value.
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
    // With the backup off, an empty or malformed folder does not make the page invalid.
    if (!Automatic)
        return true;
    if (!CheckText(IDC_SET_BACKUP_FOLDER, Folder, 260, false, CTranslator::GetText(IDS_SET_DIRECTORY), 6346))
        return false;
    if (const CString fault = QvFolderFault(Folder); !fault.empty())
    {
        QvUi::Focus(this, IDC_SET_BACKUP_FOLDER);
        KxMessageBox(fault, MB_OK);
        return false;
    }
    return true;
}
