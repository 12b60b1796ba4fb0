/*
 * Runs the import wizard, either from an XML file (mode 0: File, Select, Progress, Status) or from
 * the tracking service (mode 1: Login, Progress, Status). The pages gather plain fields; OnFinish
 * marks the wizard busy and starts a static task through the Progress page, and the task leaves
 * its counts in the Status page's Options and its messages in the wizard. OnProgressDone then ends
 * the busy state and shows the Status page or goes back to the first page. Arrays such as Counts,
 * Selected and Boxes share the kind as their index.
 */
#include "exchange/DlgImport.h"

#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/secrets/KxSecretStore.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "exchange/ExchangeIds.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/KxEvents.h"
#include "ui/KxIconButton.h"
#include "ui/UiIds.h"
#include "views/ViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <map>

namespace {
CKxConfig* g_config = nullptr;
IKxSecretStore* g_secrets = nullptr;
CKxInternetConnection* g_connection = nullptr;

// Without a store of the program's own the password is not remembered.
class NoSecretStore : public IKxSecretStore
{
public:
    bool IsAvailable() override { return false; }
    bool Store(const wxString&, const wxString&) override { return false; }
    bool Lookup(const wxString&, wxString&) override { return false; }
    // There is nothing stored to remove, so this reports success where Store and Lookup report
    // failure.
    bool Remove(const wxString&) override { return true; }
};

CString Text(unsigned id) { return CTranslator::GetText(id); }

CQuillavenDoc* Doc() { return QvApp::GetDocument(); }

bool AircraftLogActive(CQuillavenDoc* doc)
{
    // Without a document the module counts as switched off, so callers may pass the result of
    // Doc() unchecked.
    return doc && doc->GetSettings()->IsModuleActive(CQuillavenDoc::ModuleAircraftLog);
}

// Which kinds the wizard offers: the aircraft log while it is switched on
// (entries of aircraft that keep no log by hand are left out by the import,
// and the Status page names them), costs only while they are switched on.
bool KindOffered(CQuillavenDoc* doc, int kind)
{
    if (kind == KindAircraftLog)
        return AircraftLogActive(doc);
    if (kind == KindCost)
        return doc && doc->GetSettings()->IsCostActive();
    return true;
}

// The aircraft-log entries of a file left out of an import, with the text
// that tells which and what brings them: "3 ... (D-EABC: 2, D-EFGH: 1)".
CString LeftOutText(unsigned textId, const std::map<CString, int>& byTailNumber)
{
    int total = 0;
    CString list;
    // The map is ordered, so the list comes out sorted by tail number and looks the same each
    // time.
    for (const auto& [tailNumber, count] : byTailNumber)
    {
        total += count;
        if (!list.empty())
            list << ", ";
        list << tailNumber << ": " << count;
    }
    CString text = Text(textId);
    // The total goes in before the list, so a tail number that contained "%1" would stay as it is.
    text.Replace("%1", wxString::Format("%d", total));
    text.Replace("%2", list);
    return text;
}

wxTextCtrl* ReadOnlyEdit(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
}

// A figure the pilot reads: no stop for Tab or the keys, which go on to the
// buttons ("Close" takes Return).
class CFigureField : public wxTextCtrl
{
public:
    CFigureField(wxWindow* parent, int id, int width)
        : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_READONLY)
    {
        SetCanFocus(false);
    }
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};
} // namespace

void QvSetExchangeServices(CKxConfig* config, IKxSecretStore* secrets, CKxInternetConnection* connection)
{
    g_config = config;
    g_secrets = secrets;
    g_connection = connection;
}

void QvRegisterExchange(CKxConfig* config, IKxSecretStore* secrets)
{
    QvSetExchangeServices(config, secrets);
    QvRegistry().importWizard = [](wxWindow* parent, int source) {
        // Source 1 opens the tracking wizard; any other value opens the file wizard. When Create
        // fails, no modal loop is started.
        CDlgImport wizard(parent, source == 1 ? 1 : 0);
        if (wizard.Create())
            wizard.DoModal();
    };
}

// ---------------------------------------------------------------------------
// File page

CDlgImportPageFile::CDlgImportPageFile() : CKxPropertyPage(IDD_IMPORT_FILE, true) {}

bool CDlgImportPageFile::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, IDC_IMPORT_FILE_LABEL, Text(5006)), 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    PathEdit = new wxTextCtrl(this, IDC_IMPORT_PATH, Path);
    row->Add(PathEdit, 1, wxALIGN_CENTER_VERTICAL);
    BrowseButton = new CIconButton(this, IDC_IMPORT_BROWSE, wxString(), wxDefaultPosition, wxDefaultSize);
    BrowseButton->SetIcon(IDI_BROWSE);
    BrowseButton->SetIconSize(12, 12);
    row->Add(BrowseButton, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    SetSizer(sizer);
    PathEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangePath(); });
    BrowseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    return true;
}

bool CDlgImportPageFile::DoDataExchange(bool save)
{
    // Before the window exists there is no control to read or fill. Path then keeps its value, and
    // OnInitDialog hands it to the new control.
    if (!PathEdit)
        return true;
    if (save)
        Path = PathEdit->GetValue();
    else
        PathEdit->ChangeValue(Path);
    return true;
}

bool CDlgImportPageFile::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    // Next is judged afresh on each visit, as the file may have gone and another page may have
    // left the button in a different state.
    OnChangePath();
    return true;
}

void CDlgImportPageFile::OnChangePath()
{
    if (PathEdit)
        Path = PathEdit->GetValue();
    if (GetSheet())
        GetSheet()->EnableButtons(KX_WIZBTN_NEXT, wxFileName::FileExists(Path));
}

void CDlgImportPageFile::OnBrowse()
{
    CString path = Path;
    // SetValue sends a text event, unlike ChangeValue, so OnChangePath runs and brings Path and
    // the Next button up to date. A cancelled browse leaves the field alone.
    if (BrowseForPath(KX_BROWSE_OPEN, "XML-Import", path, CTranslator::GetText(IDS_XCH_SELECT_IMPORT_FILE), Text(6214),
                      "xml", LogbookFolder(), true))
        PathEdit->SetValue(path);
    PathEdit->SetFocus();
}

bool CDlgImportPageFile::Validate()
{
    // The field is read again here, so the check does not depend on an earlier text event. Each
    // failure puts the focus back into the field and keeps the pilot on this page.
    DoDataExchange(true);
    if (!wxFileName::FileExists(Path))
    {
        KxMessageBox(wxString::Format(CTranslator::GetText(IDS_FILE_DOES_NOT_EXIST), Path), MB_ICONERROR);
        PathEdit->SetFocus();
        return false;
    }
    // This object serves a trial parse and is thrown away; the Select page parses the file again
    // to get its counts.
    CQuillavenImportInfo check(0, nullptr, nullptr);
    CString error;
    if (!check.ParseFile(Path, error))
    {
        KxMessageBox(error, MB_ICONERROR);
        PathEdit->SetFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Select page

CDlgImportPageSelect::CDlgImportPageSelect() : CKxPropertyPage(IDD_IMPORT_SELECT, false) {}

bool CDlgImportPageSelect::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, IDC_IMPORT_APPLICATION_LABEL, Text(6215)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    CreatorEdit = ReadOnlyEdit(this, IDC_IMPORT_CREATOR, 260);
    row->Add(CreatorEdit, 1);
    sizer->Add(row, 0, wxEXPAND | wxALL, 8);
    sizer->Add(new wxStaticText(this, IDC_IMPORT_SELECT_LABEL, Text(4995)), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Rows that are not in use are left out; the rows below move up.
    CQuillavenDoc* doc = Doc();
    // Boxes are created for all kinds, even those hidden below, so the loops in OnSetActive and
    // OnKindClicked can use each index without a null check.
    for (int kind = 0; kind < KindCount; ++kind)
    {
        Boxes[kind] = new wxCheckBox(this, IDC_IMPORT_KIND[kind], Text(QvImportKindTextId(kind)));
        Boxes[kind]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnKindClicked(); });
        sizer->Add(Boxes[kind], 0, wxLEFT | wxBOTTOM, 8);
        if (!KindOffered(doc, kind))
            Boxes[kind]->Hide();
    }
    SetSizer(sizer);
    return true;
}

bool CDlgImportPageSelect::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    auto* sheet = static_cast<CDlgImport*>(GetSheet());
    const CString& path = sheet->FilePage->Path;
    // Coming back with the same path keeps the counts and the ticks the pilot has set; another
    // path starts from zero.
    if (AnalysedPath != path)
    {
        // The path is noted before parsing, so a file that fails shows its error once and not
        // again at each return to the page.
        AnalysedPath = path;
        std::fill(std::begin(Counts), std::end(Counts), 0);
        AircraftLogEntries.clear();
        CQuillavenImportInfo counter(0, nullptr, nullptr);
        CString error;
        if (!counter.ParseFile(path, error))
        {
            KxMessageBox(error, MB_ICONERROR, 0, CTranslator::GetText(IDS_XCH_ANALYSE_XML_FILE));
            CreatorEdit->ChangeValue(wxString());
            // With all kinds cleared and disabled, UpdateButtons below leaves Finish off, and the
            // pilot has to go back for another file.
            for (int kind = 0; kind < KindCount; ++kind)
            {
                Selected[kind] = 0;
                Boxes[kind]->SetValue(false);
                Boxes[kind]->Disable();
            }
        }
        else
        {
            CQuillavenDoc* doc = Doc();
            CreatorEdit->ChangeValue(counter.GetCreator());
            AircraftLogEntries = counter.GetAircraftLogEntries();
            for (int kind = 0; kind < KindCount; ++kind)
            {
                // The count is kept even for a kind that is not offered. With costs switched off
                // and 4 cost entries in the file, Selected becomes 0 but Counts stays 4, and the
                // Status page reports those 4 as left behind.
                Counts[kind] = counter.GetCount(kind);
                CString caption = Text(QvImportKindTextId(kind));
                if (Counts[kind] > 0)
                    caption << " (" << Counts[kind] << ")";
                Boxes[kind]->SetLabel(caption);
                // A kind starts ticked when it is offered and the file has entries of it: 12
                // entries give a caption ending in "(12)" and an enabled, ticked box; 0 entries
                // give a plain caption and a disabled box.
                const bool offered = KindOffered(doc, kind) && Counts[kind] > 0;
                Selected[kind] = offered ? 1 : 0;
                Boxes[kind]->Enable(offered);
                Boxes[kind]->SetValue(offered);
            }
            Layout();
        }
    }
    UpdateButtons();
    return true;
}

void CDlgImportPageSelect::OnKindClicked()
{
    for (int kind = 0; kind < KindCount; ++kind)
        Selected[kind] = Boxes[kind]->GetValue() ? 1 : 0;
    UpdateButtons();
}

void CDlgImportPageSelect::UpdateButtons()
{
    // One ticked kind is enough for Finish. Next stays off here because the import starts with
    // Finish, and OnFinish itself moves on to the Progress page.
    bool any = false;
    for (int selected : Selected)
        any = any || selected != 0;
    GetSheet()->EnableButtons(KX_WIZBTN_NEXT, false);
    GetSheet()->EnableButtons(KX_WIZBTN_FINISH, any);
}

// ---------------------------------------------------------------------------
// Login page and domain dialog

CDlgImportPageLogin::CDlgImportPageLogin() : CKxPropertyPage(IDD_IMPORT_LOGIN, true) {}

bool CDlgImportPageLogin::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    DomainLabel = new CLabel(this, IDC_LOGIN_DOMAIN, Domain);
    DomainLabel->SetTextColor(wxColour(0, 0, 255)).SetFontUnderline(true).SetLink(true, true);
    DomainLabel->SetLinkCursor(wxCursor(wxCURSOR_HAND));
    // The link opens the service's address; without one it asks for it, as
    // the label then shows no address but a word of its own.
    Bind(
        wxEVT_KX_NOTIFY,
        [this](CKxNotifyEvent& event) {
            if (event.GetCode() != KXLBN_CLICK)
            {
                event.Skip();
                return;
            }
            CString base;
            if (QvTrackingBaseUrl(Domain, base))
                KxOpenAddress(base);
            else
                OnChangeDomain();
        },
        IDC_LOGIN_DOMAIN);
    // A left click opens an address that is already set, so this menu is the way to change it.
    DomainLabel->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) {
        wxMenu menu;
        menu.Append(ID_CHANGE_DOMAIN, Text(4503));
        menu.Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { OnChangeDomain(); }, ID_CHANGE_DOMAIN);
        PopupMenu(&menu, DomainLabel->GetPosition() + wxPoint(0, DomainLabel->GetSize().y));
    });
    sizer->Add(DomainLabel, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, IDC_LOGIN_USER_LABEL, Text(6349)), 0, wxALIGN_CENTER_VERTICAL);
    UserEdit = new wxTextCtrl(this, IDC_LOGIN_USER, User);
    grid->Add(UserEdit, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, IDC_LOGIN_PASSWORD_LABEL, Text(6350)), 0, wxALIGN_CENTER_VERTICAL);
    PasswordEdit = new wxTextCtrl(this, IDC_LOGIN_PASSWORD, Password, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(PasswordEdit, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* modeLabel = new wxStaticText(this, IDC_LOGIN_MODE_LABEL, Text(5007));
    ModeLog = new wxRadioButton(this, IDC_LOGIN_MODE_LOG, Text(6099), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    ModeAircraftLog = new wxRadioButton(this, IDC_LOGIN_MODE_AIRCRAFT_LOG, Text(6319));
    sizer->Add(modeLabel, 0, wxALL, 8);
    sizer->Add(ModeLog, 0, wxLEFT | wxBOTTOM, 8);
    sizer->Add(ModeAircraftLog, 0, wxLEFT | wxBOTTOM, 8);
    auto* aircraftLabel = new wxStaticText(this, IDC_LOGIN_AIRCRAFT_LABEL, Text(6106));
    AircraftCombo = new CKxComboBox(true);
    AircraftCombo->Create(this, IDC_LOGIN_AIRCRAFT, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN | wxCB_READONLY);
    KxFitText(AircraftCombo, wxString('n', 24));
    auto* aircraftRow = new wxBoxSizer(wxHORIZONTAL);
    aircraftRow->Add(aircraftLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    aircraftRow->Add(AircraftCombo, 0);
    sizer->Add(aircraftRow, 0, wxLEFT, 8);
    // With no aircraft neither choice is shown, with one the pilot chooses the mode, and with two
    // or more the aircraft as well. AircraftCount must therefore be set before the page is
    // initialised. The single aircraft is still put into the hidden list and selected there, so
    // its id can be read like any other.
    modeLabel->Show(AircraftCount >= 1);
    ModeLog->Show(AircraftCount >= 1);
    ModeAircraftLog->Show(AircraftCount >= 1);
    aircraftLabel->Show(AircraftCount >= 2);
    AircraftCombo->Show(AircraftCount >= 2);
    SetSizer(sizer);
    UserEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    PasswordEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
    RefreshDomain();
    if (AircraftCount > 0)
        FillAircraft();
    // The radio buttons get their state here. For the two text fields it repeats what they were
    // created with, by ChangeValue and so without text events.
    DoDataExchange(false);
    // Loaded credentials cause no text event, so the state of Finish has to be worked out once by
    // hand.
    UpdateButtons();
    return true;
}

bool CDlgImportPageLogin::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    UpdateButtons();
    return true;
}

bool CDlgImportPageLogin::DoDataExchange(bool save)
{
    if (!UserEdit)
        return true;
    if (save)
    {
        User = UserEdit->GetValue();
        Password = PasswordEdit->GetValue();
        // A stored ImportMode of 1 falls back to 0 when no aircraft is left, although the hidden
        // radio button may still be set.
        ImportMode = AircraftCount >= 1 && ModeAircraftLog->GetValue() ? 1 : 0;
        AircraftId = AircraftCombo->GetSelectedItemData();
    }
    else
    {
        UserEdit->ChangeValue(User);
        PasswordEdit->ChangeValue(Password);
        (ImportMode == 1 ? ModeAircraftLog : ModeLog)->SetValue(true);
    }
    return true;
}

void CDlgImportPageLogin::FillAircraft()
{
    CQuillavenDoc* doc = Doc();
    try
    {
        // The condition must stay the same as in the count of the CDlgImport constructor, because
        // that count decides whether this list is shown.
        CKxDbCommand cmd(
            doc->GetConnection(),
            "SELECT Id,TailNumber FROM Aircraft WHERE IsActive=1 AND Imei IS NOT NULL ORDER BY TailNumber");
        for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = -1;
            CString tail;
            rs->FillValueLong(0, id, -1);
            rs->FillValueString(1, tail);
            AircraftCombo->AddItem(static_cast<int>(id), tail);
        }
    }
    catch (const CString& error)
    {
        KxMessageBox(error, MB_ICONERROR);
    }
    // The first aircraft is preselected so that the read-only list does not start empty. After a
    // database error the rows read so far stay usable.
    if (AircraftCombo->GetCount() > 0)
        AircraftCombo->SetSelection(0);
}

void CDlgImportPageLogin::RefreshDomain()
{
    CString base;
    // An address that cannot be used leaves the link empty, while the label still shows the text
    // as entered; with no text at all it shows the "no address" wording. Layout follows because
    // the label's width changes with its text.
    if (!QvTrackingBaseUrl(Domain, base))
        base.clear();
    DomainLabel->SetText(Domain.empty() ? CTranslator::GetText(IDS_XCH_NO_ADDRESS) : Domain);
    DomainLabel->SetLinkUrl(base);
    Layout();
}

void CDlgImportPageLogin::OnChangeDomain()
{
    CDlgDomain dialog(this);
    // The dialog hands its result over through the config and not through a member. Without a
    // config, or after a cancel, Domain stays as it was.
    if (dialog.ShowModal() == wxID_OK && g_config)
    {
        Domain = g_config->GetString("GPS Tracking System", "Domain", CString());
        RefreshDomain();
    }
}

void CDlgImportPageLogin::UpdateButtons()
{
    // Trimming works on copies, so the fields keep their spaces while the pilot types. A user or
    // password of blanks alone counts as empty and leaves Finish off.
    CString user = UserEdit->GetValue(), password = PasswordEdit->GetValue();
    GetSheet()->EnableButtons(KX_WIZBTN_FINISH,
                              !user.Trim(true).Trim(false).empty() && !password.Trim(true).Trim(false).empty());
}

bool CDlgImportPageLogin::Validate()
{
    DoDataExchange(true);
    if (!CheckText(IDC_LOGIN_USER, User, 20, false, Text(6349), 6349) ||
        !CheckText(IDC_LOGIN_PASSWORD, Password, 20, false, Text(6350), 6350))
        return false;
    // No preset service: the address is asked for first.
    CString base;
    // The address is tested again after the dialog, as the pilot may have cancelled it. The page
    // is passed only if Domain can be used by then.
    if (!QvTrackingBaseUrl(Domain, base))
    {
        KxMessageBox(wxString::Format(CTranslator::GetText(IDS_XCH_PLEASE_ENTER), "Domain"), MB_ICONERROR);
        OnChangeDomain();
        return QvTrackingBaseUrl(Domain, base);
    }
    return true;
}

CDlgDomain::CDlgDomain(wxWindow* parent) : CKxDialog(IDD_DOMAIN, parent, CTranslator::GetPlainText(4503))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // What the field takes, above it.
    auto* prompt = new wxStaticText(this, wxID_ANY, CTranslator::GetText(IDS_XCH_TRACKING_ADDRESS_PROMPT));
    sizer->Add(prompt, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    Edit = new wxTextCtrl(this, IDC_DOMAIN_EDIT,
                          g_config ? g_config->GetString("GPS Tracking System", "Domain", CString()) : CString(),
                          wxDefaultPosition, wxDefaultSize);
    KxFitText(Edit, wxString('n', 36));
    // The prompt is wrapped to the width of the field below it, so the field must have its fitted
    // size first; otherwise a long prompt would decide the width of the dialog.
    prompt->Wrap(std::max(Edit->GetMinSize().x, Edit->GetBestSize().x));
    sizer->Add(Edit, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, Text(6000)), 0, wxRIGHT, 8);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    // Enter in the field presses OK.
    ok->SetDefault();
    buttons->Add(ok, 0);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // The handler does not skip the event, so the default closing of the dialog does not happen. A
    // refused address keeps it open with the text still in the field.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (OnOK())
            EndModal(wxID_OK);
    });
}

bool CDlgDomain::OnOK()
{
    CString text = Edit->GetValue();
    if (!CheckText(IDC_DOMAIN_EDIT, text, 255, false, "Domain", "Domain"))
        return false;
    CString base;
    if (!QvTrackingBaseUrl(text, base))
    {
        KxMessageBox(CTranslator::GetText(IDS_XCH_PLEASE_ENTER_HOST_NAME_OPTIONALLY), MB_ICONERROR);
        Edit->SetFocus();
        return false;
    }
    // base served as a test; what is stored is the text as typed, and the pages derive the base
    // address from it again whenever they need it.
    if (g_config)
        g_config->SetString("GPS Tracking System", "Domain", text);
    return true;
}

// ---------------------------------------------------------------------------
// Status page

CDlgImportPageStatus::CDlgImportPageStatus() : CKxPropertyPage(IDD_IMPORT_STATUS, false) {}

bool CDlgImportPageStatus::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    Info = KxInfoLabel(this, IDC_IMPORT_STATUS_INFO, 55, 4);
    sizer->Add(Info, 0, wxALL | wxEXPAND, 8);
    auto* grid = new wxFlexGridSizer(3, 2, 12);
    // An empty first cell puts the two headings over the columns of figures, as the rows below
    // begin with a label.
    grid->Add(new wxStaticText(this, wxID_ANY, wxString()));
    grid->Add(new wxStaticText(this, IDC_IMPORT_STATUS_NEW_HEAD[0], Text(6283)));
    grid->Add(new wxStaticText(this, IDC_IMPORT_STATUS_CHANGED_HEAD[0], Text(6284)));
    CQuillavenDoc* doc = Doc();
    for (int kind = 0; kind < KindCount; ++kind)
    {
        // As on the Select page, the controls of hidden kinds exist too, so OnSetActive can fill
        // all rows without a check.
        Labels[kind] = new wxStaticText(this, IDC_IMPORT_STATUS_LABEL[kind], Text(QvImportKindTextId(kind)));
        NewEdits[kind] = new CFigureField(this, IDC_IMPORT_STATUS_NEW[kind], 60);
        ChangedEdits[kind] = new CFigureField(this, IDC_IMPORT_STATUS_CHANGED[kind], 60);
        grid->Add(Labels[kind], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(NewEdits[kind]);
        grid->Add(ChangedEdits[kind]);
        if (!KindOffered(doc, kind))
        {
            Labels[kind]->Hide();
            NewEdits[kind]->Hide();
            ChangedEdits[kind]->Hide();
        }
    }
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 8);
    SetSizer(sizer);
    return true;
}

CString CDlgImportPageStatus::LeftOut() const
{
    auto* sheet = static_cast<CDlgImport*>(GetSheet());
    // A service import has no Select page, so the code below, which reads that page, must not be
    // reached in mode 1.
    if (!sheet || sheet->Mode != 0)
        return Options.AircraftLogSkipped ? Text(5666) : CString();
    // The file carries no aircraft-log switch of its aircraft: entries of an
    // aircraft that keeps no log by hand here are left out by the import,
    // and all of them while the aircraft log is switched off. The pilot
    // learns how many, of which aircraft, and what brings them.
    CString text;
    // The two cases take their figures from different places. If the kind was imported, the import
    // itself recorded what it skipped; if the module is off, nothing was tried and the Select
    // page's analysis supplies the entries. A kind the pilot unticked while the log is on gets no
    // message, as that was a choice.
    if (Options.Import[KindAircraftLog] && !Options.AircraftLogSkippedBy.empty())
        text = LeftOutText(IDS_XCH_AIRCRAFT_LOG_LEFT_OUT, Options.AircraftLogSkippedBy);
    else if (!Options.Import[KindAircraftLog] && !AircraftLogActive(Doc()) &&
             !sheet->SelectPage->AircraftLogEntries.empty())
        text = LeftOutText(IDS_XCH_AIRCRAFT_LOG_SWITCHED_OFF, sheet->SelectPage->AircraftLogEntries);
    // With costs switched off the file's cost entries are not offered and
    // the cost settings of its flights and aircraft are not read: said the
    // same way, with what brings them.
    const int costItems = sheet->SelectPage->Counts[KindCost];
    // One of the three figures is enough for the message: a file without cost entries of its own
    // still gets it when the cost settings of 2 flights were left out, and it then shows 0, 2 and
    // 0.
    if (!KindOffered(Doc(), KindCost) &&
        (costItems > 0 || Options.FlightCostsLeftOut > 0 || Options.AircraftCostsLeftOut > 0))
    {
        CString costs = Text(IDS_XCH_COSTS_SWITCHED_OFF);
        costs.Replace("%1", wxString::Format("%d", costItems));
        costs.Replace("%2", wxString::Format("%d", Options.FlightCostsLeftOut));
        costs.Replace("%3", wxString::Format("%d", Options.AircraftCostsLeftOut));
        text << (text.empty() ? "" : "\n") << costs;
    }
    return text;
}

bool CDlgImportPageStatus::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    // Never a success while entries of the file stay behind.
    const CString leftOut = LeftOut();
    CString text;
    // The order sets the rank: a failure goes before a cancel, and the success text appears only
    // when neither happened and nothing was left out. If entries were left out of a finished
    // import, their message stands alone.
    if (Failed)
    {
        // A stopped import is no success: where it stopped, and that what
        // came before it is stored.
        text = Options.StoppedAt.empty() ? Text(IDS_XCH_IMPORT_STOPPED) : Text(IDS_XCH_IMPORT_STOPPED_AT);
        text.Replace("%1", Options.StoppedAt);
    }
    else if (Cancelled)
        text = Text(5026);
    else if (leftOut.empty())
        text = Text(5025);
    if (!leftOut.empty())
        text << (text.empty() ? "" : "\n") << leftOut;
    KxSetInfoText(Info, text);
    // A longer text gets the lines it needs; the window grows with it.
    const int lines = static_cast<int>(Info->GetLabel().Freq('\n')) + 1;
    // The height is that of at least four lines: a text of 2 lines gets 4, one of 6 gets 6. The
    // width stays as it is, so the text does not wrap anew.
    Info->SetMinSize(wxSize(Info->GetMinSize().x, KxTextAreaSize(Info, 55, std::max(4, lines)).y));
    for (int kind = 0; kind < KindCount; ++kind)
    {
        CString caption = Text(QvImportKindTextId(kind));
        if (Options.Counts[kind].Read > 0)
            caption << " (" << Options.Counts[kind].Read << ")";
        Labels[kind]->SetLabel(caption);
        NewEdits[kind]->ChangeValue(wxString::Format("%d", Options.Counts[kind].New));
        ChangedEdits[kind]->ChangeValue(wxString::Format("%d", Options.Counts[kind].Changed));
    }
    Layout();
    if (GetSheet())
        GetSheet()->GrowToFit();
    return true;
}

// ---------------------------------------------------------------------------
// The wizard

CDlgImport::CDlgImport(wxWindow* parent, int mode)
    : CKxPropertySheet(CTranslator::GetPlainText(mode == 1 ? 6213 : 4491), parent),
      Mode(mode)
{
    SetShowHelpButton(false);
    SetBackground(IDB_WIZARD_HEADER, mode == 1 ? IDI_IMPORT_TRACKING : IDI_IMPORT_FILE, 0, 0);
    // The order of the AddPage calls fixes the page indexes. The page that starts the import is 1
    // in mode 0 and 0 in mode 1; SetFirstFinishPage, IsLastPage and OnFinish each rely on that, so
    // a page added in front means changing all three.
    if (Mode == 0)
    {
        FilePage = new CDlgImportPageFile();
        SelectPage = new CDlgImportPageSelect();
        AddPage(FilePage, Text(6210), Text(4993));
        AddPage(SelectPage, Text(6211), Text(4994));
        ProgressPage = new CKxPropertyPageProgress(true);
        AddPage(ProgressPage, Text(6310), Text(5194));
    }
    else
    {
        // The settings are read before the pages exist.
        LoginPage = new CDlgImportPageLogin();
        CQuillavenDoc* doc = Doc();
        if (doc && doc->GetSettings()->IsModuleActive(CQuillavenDoc::ModuleAircraftLog))
        {
            try
            {
                CKxDbCommand cmd(doc->GetConnection(),
                                 "SELECT COUNT(*) FROM Aircraft WHERE IsActive=1 AND Imei IS NOT NULL");
                CKxDbRecordset* rs = cmd.ExecuteWithResult();
                long count = 0;
                if (rs->HasRecord())
                    rs->FillValueLong(0, count, 0);
                // If the query throws, AircraftCount keeps its initial value and the wizard still
                // opens; the count only decides which extra choices the Login page shows.
                LoginPage->AircraftCount = static_cast<int>(count);
            }
            catch (const CString&)
            {
            }
        }
        NoSecretStore none;
        if (g_config)
            Settings.Load(*g_config, g_secrets ? *g_secrets : none, LoginPage->AircraftCount);
        // The page's OnInitDialog creates its controls from these fields, so they are filled
        // before the page is added to the sheet.
        LoginPage->Domain = Settings.Domain;
        LoginPage->User = Settings.User;
        LoginPage->Password = Settings.Password;
        LoginPage->ImportMode = Settings.ImportMode;
        AddPage(LoginPage, Text(6212), Text(5177));
        ProgressPage = new CKxPropertyPageProgress(true);
        AddPage(ProgressPage, Text(6310), Text(5179));
    }
    StatusPage = new CDlgImportPageStatus();
    AddPage(StatusPage, Text(6352), Text(5181));
    SetFirstFinishPage(Mode == 0 ? 1 : 0);
}

CDlgImport::~CDlgImport() = default;

CString CDlgImport::Caption() const { return CTranslator::GetPlainText(Mode == 1 ? 6213 : 4491); }

bool CDlgImport::Create()
{
    if (!Build())
        return false;
    if (Mode == 1)
    {
        // The box belongs to the sheet and not to the Login page, because it stands in line with
        // the buttons. OnFinish hides it and OnProgressDone brings it back when the pilot returns
        // to the login.
        SaveCredentialsButton = new wxCheckBox(this, IDC_SAVE_CREDENTIALS, Text(6351));
        SaveCredentialsButton->SetValue(Settings.Credentials);
        ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT, false);
    }
    else
    {
        if (wxButton* back = GetButton(ID_WIZBACK))
            back->SetLabel(Text(6161));
        if (wxButton* next = GetButton(ID_WIZNEXT))
            next->SetLabel(Text(6162));
    }
    if (wxButton* finish = GetButton(ID_WIZFINISH))
        finish->SetLabel(Text(6353));
    if (wxButton* cancel = GetButton(KX_ID_CANCEL))
        cancel->SetLabel(Text(6000));
    if (SaveCredentialsButton)
    {
        // Placed once the button row has its final texts and layout, and
        // again whenever the sheet lays it out anew.
        Layout();
        PlaceSaveCredentials();
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            // CallAfter waits until the sheet has handled the size event. The box takes its place
            // from Cancel, which has not moved yet while this handler runs.
            CallAfter([this] { PlaceSaveCredentials(); });
        });
    }
    return true;
}

void CDlgImport::PlaceSaveCredentials()
{
    wxButton* cancel = GetButton(KX_ID_CANCEL);
    if (!SaveCredentialsButton || !cancel)
        return;
    // At the bottom left: as far from the left edge as Cancel's right edge
    // is from the right edge, its top a pixel below Cancel's.
    const wxRect r = cancel->GetRect();
    // In a client area 500 wide, a Cancel button at x = 410 with a width of 80 ends at 490, so the
    // box goes to x = 10.
    SaveCredentialsButton->SetPosition(wxPoint(GetClientSize().x - (r.x + r.width), r.y + 1));
}

bool CDlgImport::IsLastPage() const
{
    // Finish (and Enter) starts the import from the Select or the Login page.
    return GetActiveIndex() == (Mode == 0 ? 1 : 0);
}

bool CDlgImport::CanCancel()
{
    if (!Busy)
        return true;
    // The worker still uses the wizard and its pages, so the window must not close yet. Stop
    // passes the request on, and OnProgressDone clears Busy once the task has ended.
    ProgressPage->Stop();
    return false;
}

void CDlgImport::OnFinish()
{
    // Enter can reach this handler from another page or a second time; without the test a second
    // task could start beside the first.
    if (GetActiveIndex() != (Mode == 0 ? 1 : 0) || Busy)
        return;
    Busy = true;
    ErrorText.clear();
    InfoText.clear();
    // The marks of an earlier run are cleared, as the pilot can come back from a cancelled or
    // failed import and start again.
    StatusPage->Cancelled = false;
    StatusPage->Failed = false;
    if (Mode == 1)
    {
        SaveCredentialsButton->Hide();
        // The choice is taken from the box even though it has just been hidden; hiding does not
        // change its value. The settings are saved before the import starts, so they are kept even
        // if it fails.
        Settings.Credentials = SaveCredentialsButton->GetValue();
        Settings.User = LoginPage->User;
        Settings.Password = LoginPage->Password;
        Settings.ImportMode = LoginPage->ImportMode;
        NoSecretStore none;
        if (g_config)
            Settings.Save(*g_config, g_secrets ? *g_secrets : none, LoginPage->AircraftCount);
    }
    // The views keep away from the collections while the worker writes.
    if (CQuillavenDoc* doc = Doc())
        m_busy = std::make_unique<CQuillavenDoc::CBusyScope>(doc);
    SetActivePage(ProgressIndex());
    ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT | KX_WIZBTN_FINISH, false);
    // Update paints the window at once, so the Progress page is visible before the task starts.
    Refresh();
    Update();
    ProgressPage->Start(Mode == 0 ? ImportFileTask : ImportWebServiceTask, this);
}

namespace {
// Nothing a task throws may end the program on the worker thread.
template <class Task>
bool Guarded(CString& errorText, Task task)
{
    try
    {
        // The task's own result passes through unchanged. An exception becomes false with a text
        // in errorText, which OnProgressDone shows later on.
        return task();
    }
    catch (const CString& error)
    {
        errorText = error;
    }
    catch (const std::exception& error)
    {
        errorText = wxString::FromUTF8(error.what());
    }
    catch (...)
    {
        errorText = CTranslator::GetText(IDS_XCH_IMPORT_FAILED);
    }
    return false;
}
} // namespace

bool CDlgImport::ImportFileTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer)
{
    // The cast holds because OnFinish passes the wizard itself as the observer; starting this task
    // with another observer would break it.
    auto* wizard = static_cast<CDlgImport*>(observer);
    return Guarded(wizard->ErrorText, [&] { return RunFileImport(page, wizard); });
}

bool CDlgImport::ImportWebServiceTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer)
{
    auto* wizard = static_cast<CDlgImport*>(observer);
    return Guarded(wizard->ErrorText, [&] { return RunServiceImport(page, wizard); });
}

bool CDlgImport::RunFileImport(CKxPropertyPageProgress* page, CDlgImport* wizard)
{
    CDlgImportPageSelect* select = wizard->SelectPage;
    const bool costs = Doc()->GetSettings()->IsCostActive();
    int total = 0;
    // The total covers just the entries that will be read. With 12 and 3 entries ticked it is 15;
    // cost entries are left out of it while costs are switched off.
    for (int kind = 0; kind < KindCount; ++kind)
        if (select->Selected[kind] && (kind != KindCost || costs))
            total += select->Counts[kind];
    // The flags are passed by position, so their order must match the numbering of the kinds, and
    // a new kind needs an argument of its own here. The new object also replaces the options of an
    // earlier run.
    const int* s = select->Selected;
    wizard->StatusPage->Options = CImportOptions(s[0] != 0, s[1] != 0, s[2] != 0, s[3] != 0, s[4] != 0, s[5] != 0,
                                                 s[6] != 0, s[7] != 0, s[8] != 0, total);
    const std::string path(wizard->FilePage->Path.utf8_str());
    return QvImportExchange(Doc(), path, true, &wizard->StatusPage->Options, page, wizard->ErrorText);
}

bool CDlgImport::RunServiceImport(CKxPropertyPageProgress* page, CDlgImport* wizard)
{
    // The task runs on the worker thread, so it reads the page's plain fields and not its
    // controls, which belong to the main thread.
    CDlgImportPageLogin* login = wizard->LoginPage;
    CGpsTrackingRun run;
    run.Document = Doc();
    run.Connection = g_connection ? g_connection : &run.Document->GetInternetConnection();
    run.Progress = page;
    run.Options = &wizard->StatusPage->Options;
    run.Domain = login->Domain;
    run.User = login->User;
    run.Password = login->Password;
    run.ImportMode = login->ImportMode;
    run.AircraftId = login->AircraftId;
    const bool ok = run.Run();
    // run ends with this function, so its messages are copied to the wizard, where OnProgressDone
    // picks them up.
    wizard->ErrorText = run.ErrorText;
    wizard->InfoText = run.InfoText;
    return ok;
}

void CDlgImport::OnProgressDone(int status)
{
    Busy = false;
    // This asks whether the import stored anything before it ended, which decides below where the
    // wizard goes.
    const bool changed = StatusPage->Options.HasNewOrChanged();
    // The end of the busy state tells each table the import wrote once:
    // the lists and the year list follow.
    m_busy.reset();
    // Both marks are set before the page changes, because the Status page builds its text from
    // them when it becomes active.
    StatusPage->Cancelled = status == 1;
    StatusPage->Failed = status == 2;
    // A cancelled or failed run that stored something still goes to the Status page: status 1 with
    // 5 new entries shows those 5. With nothing stored the wizard returns to its first page, and
    // the pilot can try again.
    if (status == 0 || changed)
    {
        SetActivePage(StatusIndex());
        ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT | KX_WIZBTN_FINISH, false);
        if (wxButton* cancel = GetButton(KX_ID_CANCEL))
            cancel->SetLabel(Text(6354));
    }
    else if (Mode == 0)
    {
        SetActivePage(0);
        ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT | KX_WIZBTN_FINISH, true);
    }
    else
    {
        SaveCredentialsButton->Show();
        SetActivePage(0);
        ShowButtons(KX_WIZBTN_BACK | KX_WIZBTN_NEXT, false);
        ShowButtons(KX_WIZBTN_FINISH, true);
    }
    // A cancel (status 1) shows no message, as the pilot asked for it. Otherwise an error goes
    // before an information text, so at most one box appears.
    if (status != 1 && !ErrorText.empty())
        KxMessageBox(ErrorText, MB_ICONERROR, 0, Caption());
    else if (status != 1 && !InfoText.empty())
        KxMessageBox(InfoText, MB_ICONINFORMATION, 0, Caption());
    // Both texts are emptied after use, so a message is not shown again at the end of a later run.
    ErrorText.clear();
    InfoText.clear();
}
