/*
 * Lets the user settle the logbook on the drive in one of three ways: Choice 0 names a new file, 1
 * copies an existing one and 2 opens one in place. OnInitDialog builds the controls, and the radio
 * and browse handlers keep Choice, CopySource and OpenPath current. DoDataExchange reads the edit
 * fields into the members and Validate trims and checks those members, so saving has to come
 * before validating. CDlgWelcomeUSB::CarryOut then works from the same members.
 */
#include "settings/DlgWelcomeUSBPageDatabase.h"

#include "core/config/KxConfig.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/KxPath.h"
#include "platform/KxU3.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "settings/DlgSettingsPageDatabase.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

using namespace QvSet;

CDlgWelcomeUSBPageDatabase::CDlgWelcomeUSBPageDatabase() : CKxPropertyPage(IDD_WELCOME_USB_DATABASE, false)
{
    CKxConfig* config = QvConfig();
    // The last file used is offered as the copy source; it stays empty without a configuration or
    // when that file no longer exists.
    CopySource = config ? config->GetLastFile() : CString();
    if (!CopySource.empty() && !wxFileExists(CopySource))
        CopySource.clear();
}

CString CDlgWelcomeUSBPageDatabase::GetDataFolder()
{
    if (QvIsU3Edition())
        return KxCombinePath(GetU3DeviceDocumentPath(false), T(6099));
    // For a program at /media/stick/App/prog the folder is /media/stick/App, and ../Data from
    // there means /media/stick/Data.
    const wxString program = wxFileName(QvProgramPath()).GetPath();
    return KxCombinePath(program, "../Data");
}

CString CDlgWelcomeUSBPageDatabase::GetNewDatabasePath() const
{
    const CString folder = GetDataFolder();
    // Without this, an empty folder would give a path at the root of the file system. CarryOut
    // reports the empty path as a database that could not be created.
    if (folder.empty())
        return CString();
    return folder + "/" + CDlgSettingsPageDatabase::WithMdb(FileName);
}

CString CDlgWelcomeUSBPageDatabase::GetCopyTarget() const
{
    // The copy keeps the source's name and extension and drops its folder: /home/me/log.mdb
    // becomes log.mdb in the data folder.
    return GetDataFolder() + "/" + wxFileName(CopySource).GetFullName();
}

bool CDlgWelcomeUSBPageDatabase::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(QvUi::Label(this, IDC_WELUSB_TEXT, CString()), 0, wxALL, 10);
    auto browse = [this](int id) {
        auto* button = new CIconButton(this, id, CString(), wxDefaultPosition, wxDefaultSize);
        button->SetIcon(IDI_BROWSE);
        button->SetIconSize(12, 12);
        return button;
    };
    // Each choice's radio button on a line of its own, its field under it
    // as wide as the page allows: a chosen path stays readable.
    auto* choices = new wxBoxSizer(wxVERTICAL);
    // Adds one choice: the radio button, then a row with label, field and browse button. A
    // browseId of 0 leaves the button out, as for the new file, which is named and not looked up.
    auto choice = [this, choices, &browse](int radioId, bool first, int labelId, int editId, int browseId) {
        choices->Add(QvUi::Radio(this, radioId, CString(), first), 0, wxTOP | wxBOTTOM, 4);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(QvUi::Label(this, labelId, CString()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        // The proportion of 1 gives the field the spare width of the row.
        row->Add(KxFitText(QvUi::Edit(this, editId), wxString('n', 50)), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        if (browseId != 0)
            row->Add(browse(browseId), 0, wxALIGN_CENTER_VERTICAL);
        choices->Add(row, 0, wxEXPAND | wxLEFT | wxBOTTOM, 16);
    };
    choice(IDC_WELUSB_NEW, true, 1727, IDC_WELUSB_FILENAME, 0);
    choice(IDC_WELUSB_COPY, false, 1729, IDC_WELUSB_COPY_SOURCE, IDC_WELUSB_COPY_BROWSE);
    choice(IDC_WELUSB_OPEN, false, 1732, IDC_WELUSB_OPEN_PATH, IDC_WELUSB_OPEN_BROWSE);
    top->Add(choices, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    SetSizer(top);
    // The position in this array becomes Choice, so its order must match the cases in
    // EnableControls, Validate and CarryOut.
    const int radios[] = {IDC_WELUSB_NEW, IDC_WELUSB_COPY, IDC_WELUSB_OPEN};
    for (int i = 0; i < 3; ++i)
        FindWindow(radios[i])->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnChoiceClicked(i); });
    FindWindow(IDC_WELUSB_COPY_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseCopySource(); });
    FindWindow(IDC_WELUSB_OPEN_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseOpenPath(); });
    // Shows the members in the fields, so that a copy source found by the constructor is visible
    // from the start.
    DoDataExchange(false);
    QvUi::SetChecked(this, IDC_WELUSB_NEW, true);
    EnableControls();
    // Runs after the controls exist, since they were made with empty texts and UpdateTexts skips
    // them when they are missing.
    UpdateTexts();
    return true;
}

void CDlgWelcomeUSBPageDatabase::UpdateTexts()
{
    SetHeaderTexts(CTranslator::GetText(IDS_SET_DATABASE), CTranslator::GetText(IDS_SET_PLEASE_SPECIFY_DATABASE));
    // A language change can come before this page has its controls; the header is then already
    // set, and OnInitDialog fills in the rest.
    if (!FindWindow(IDC_WELUSB_TEXT))
        return;
    QvUi::SetText(this, IDC_WELUSB_TEXT, T(1599));
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(IDC_WELUSB_TEXT)))
        text->Wrap(420);
    QvUi::SetText(this, IDC_WELUSB_NEW, T(4974));
    QvUi::SetText(this, 1727, T(6300));
    QvUi::SetText(this, IDC_WELUSB_COPY, T(1601));
    QvUi::SetText(this, 1729, T(6301));
    QvUi::SetText(this, 1732, T(6301));
    QvUi::SetText(this, IDC_WELUSB_OPEN, T(1612));
    // The three labels as wide as the widest: the fields start at one x.
    int widest = 0;
    // The widths are measured afresh because the texts may just have changed language, and the
    // cached best size would still belong to the old text. Best widths of 60, 45 and 45 give all
    // three labels a minimum of 60.
    for (int id : {1727, 1729, 1732})
        if (wxWindow* label = FindWindow(id))
        {
            label->SetMinSize(wxDefaultSize);
            label->InvalidateBestSize();
            widest = std::max(widest, label->GetBestSize().x);
        }
    for (int id : {1727, 1729, 1732})
        if (wxWindow* label = FindWindow(id))
            label->SetMinSize(wxSize(widest, -1));
    Layout();
}

void CDlgWelcomeUSBPageDatabase::EnableControls()
{
    // The row of the current choice is the one enabled; the radio buttons themselves are left
    // alone.
    QvUi::Enable(this, {1727, IDC_WELUSB_FILENAME}, Choice == 0);
    QvUi::Enable(this, {1729, IDC_WELUSB_COPY_SOURCE, IDC_WELUSB_COPY_BROWSE}, Choice == 1);
    QvUi::Enable(this, {1732, IDC_WELUSB_OPEN_PATH, IDC_WELUSB_OPEN_BROWSE}, Choice == 2);
}

void CDlgWelcomeUSBPageDatabase::OnChoiceClicked(int choice)
{
    // Set before EnableControls, which reads it.
    Choice = choice;
    EnableControls();
    if (choice == 1)
    {
        // A path typed into the field counts, so it is read before deciding whether to ask. With
        // an empty field the file dialog opens at once; if it is cancelled, the choice stands with
        // an empty path, which Validate turns down.
        CopySource = QvUi::GetText(this, IDC_WELUSB_COPY_SOURCE).Trim(true).Trim(false);
        if (CopySource.empty())
            OnBrowseCopySource();
    }
    else if (choice == 2)
    {
        OpenPath = QvUi::GetText(this, IDC_WELUSB_OPEN_PATH).Trim(true).Trim(false);
        if (OpenPath.empty())
            OnBrowseOpenPath();
    }
}

void CDlgWelcomeUSBPageDatabase::OnBrowseCopySource()
{
    // The dialog works on a copy, so the member and the field change only when BrowseForPath
    // returns true.
    CString path = CopySource;
    if (BrowseForPath(KX_BROWSE_OPEN, "Database", path, P(4466), T(6099), "mdb", CString(), false))
    {
        CopySource = path;
        QvUi::SetText(this, IDC_WELUSB_COPY_SOURCE, path);
    }
}

void CDlgWelcomeUSBPageDatabase::OnBrowseOpenPath()
{
    CString path = OpenPath;
    // Here QvDatabaseFolder is handed over as well, where the copy source passes an empty string.
    if (BrowseForPath(KX_BROWSE_OPEN, "Database", path, P(4466), T(6099), "mdb", QvDatabaseFolder(), true))
    {
        OpenPath = path;
        QvUi::SetText(this, IDC_WELUSB_OPEN_PATH, path);
    }
}

bool CDlgWelcomeUSBPageDatabase::DoDataExchange(bool save)
{
    // Without controls the members keep their values, and the exchange still counts as successful.
    if (!FindWindow(IDC_WELUSB_FILENAME))
        return true;
    if (save)
    {
        FileName = QvUi::GetText(this, IDC_WELUSB_FILENAME);
        CopySource = QvUi::GetText(this, IDC_WELUSB_COPY_SOURCE);
        OpenPath = QvUi::GetText(this, IDC_WELUSB_OPEN_PATH);
    }
    else
    {
        QvUi::SetText(this, IDC_WELUSB_FILENAME, FileName);
        QvUi::SetText(this, IDC_WELUSB_COPY_SOURCE, CopySource);
        QvUi::SetText(this, IDC_WELUSB_OPEN_PATH, OpenPath);
    }
    return true;
}

bool CDlgWelcomeUSBPageDatabase::Validate()
{
    // Trims the members in place, so the paths built from them here and later in CarryOut have no
    // blanks at the ends.
    FileName.Trim(true).Trim(false);
    CopySource.Trim(true).Trim(false);
    OpenPath.Trim(true).Trim(false);
    // Puts the focus on the field at fault before the message, and returns false so that a check
    // can end in a single return.
    auto fail = [this](int focus, const CString& message) {
        QvUi::Focus(this, focus);
        KxMessageBox(message, MB_OK);
        return false;
    };
    const CString exists = CTranslator::GetText(IDS_SET_FILE_ALREADY_EXISTS);
    const CString missing = CTranslator::GetText(IDS_FILE_DOES_NOT_EXIST);
    const CString notLogbook = CTranslator::GetText(IDS_SET_FILE_IS_NOT_QUILLAVEN_DATABASE);
    const CString enterFile = CTranslator::GetText(IDS_SET_PLEASE_ENTER_FILE);
    switch (Choice)
    {
    case 0:
        // A bare extension is no name either; Lower makes .MDB count the same.
        if (FileName.empty() || FileName.Lower() == ".mdb")
            return fail(IDC_WELUSB_FILENAME, CTranslator::GetText(IDS_SET_PLEASE_ENTER_FILE_NAME));
        if (const CString fault = QvFileNameFault(FileName); !fault.empty())
            return fail(IDC_WELUSB_FILENAME, fault);
        // Tests the full path, with the name as WithMdb returns it, because that is the file
        // CarryOut creates.
        if (!GetNewDatabasePath().empty() && wxFileExists(GetNewDatabasePath()))
            return fail(IDC_WELUSB_FILENAME, wxString::Format(exists, GetNewDatabasePath()));
        return true;
    case 1:
        if (CopySource.empty())
            return fail(IDC_WELUSB_COPY_SOURCE, enterFile);
        if (!wxFileExists(CopySource))
            return fail(IDC_WELUSB_COPY_SOURCE, wxString::Format(missing, CopySource));
        // Comes after the test for existence, so that a missing file gets its own message and not
        // the one about a wrong format.
        if (!CQuillavenDoc::ReadSchemaVersion(CopySource))
            return fail(IDC_WELUSB_COPY_SOURCE, wxString::Format(notLogbook, CopySource));
        // This also stops a source that already lies in the data folder, because its target is
        // then the file itself.
        if (!GetCopyTarget().empty() && wxFileExists(GetCopyTarget()))
            return fail(IDC_WELUSB_COPY_SOURCE, wxString::Format(exists, GetCopyTarget()));
        return true;
    default:
    {
        if (OpenPath.empty())
            return fail(IDC_WELUSB_OPEN_PATH, enterFile);
        if (!wxFileExists(OpenPath))
            return fail(IDC_WELUSB_OPEN_PATH, wxString::Format(missing, OpenPath));
        // The file has to share a file system with the U3 document folder or, in the other
        // edition, with the program. A logbook on another disk is refused here but can still be
        // taken in with the copy choice, which has no such test.
        const CString drive = QvIsU3Edition() ? CString(GetU3DeviceDocumentPath(false)) : QvProgramPath();
        if (!QvSameFileSystem(OpenPath, drive))
            return fail(IDC_WELUSB_OPEN_PATH,
                        wxString::Format(CTranslator::GetText(IDS_SET_FILE_IS_NOT_LOCATED_ON), OpenPath));
        if (!CQuillavenDoc::ReadSchemaVersion(OpenPath))
            return fail(IDC_WELUSB_OPEN_PATH, wxString::Format(notLogbook, OpenPath));
        return true;
    }
    }
}
