/*
 * Builds the owner page and moves the pilot's name, licence, regulation and ratings between its
 * controls and the public members. A chosen licence type or regulation reaches its member at once,
 * and a click on a rating saves the whole page; otherwise the values are read by
 * DoDataExchange(true). While the settings row still has a negative id, such a choice also presets
 * other values: the licence type can tick ratings on this page, and the regulation can switch the
 * log layout on the format page.
 */
#include "settings/DlgSettingsPageOwner.h"

#include "model/Settings.h"
#include "model/QuillavenDoc.h"
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageFormat.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/UiIds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

CDlgSettingsPageOwner::CDlgSettingsPageOwner() : CKxPropertyPage(IDD_SETTINGS_OWNER, false) {}

bool CDlgSettingsPageOwner::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* owner = new wxStaticBoxSizer(new wxStaticBox(this, 1776, T(6199)), wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 2));
    grid->AddGrowableCol(1);
    wxWindow* box = owner->GetStaticBox();
    QvUi::Row(grid, QvUi::Label(box, 1331, T(6101)), QvUi::Edit(box, IDC_SET_NAME));
    auto* licence = QvUi::Choice(box, IDC_SET_LICENCE_TYPE);
    // The type is kept as item data because the list order differs from the numbering: type 3 sits
    // at index 0 and type 0 at index 1. Reading the plain selection index would give the wrong
    // type.
    for (int type : {3, 0, 1, 2})
        QvUi::AppendData(licence, type, CSettings::LicenceTypeText(type));
    QvUi::Row(grid, QvUi::Label(box, 1356, T(6204)), licence);
    QvUi::Row(grid, QvUi::Label(box, 1364, T(6205)), QvUi::Edit(box, IDC_SET_LICENCE_NUMBER));
    QvUi::Row(grid, QvUi::Label(box, 1661, T(5198)), QvUi::Choice(box, IDC_SET_REGULATION, {"EASA", "FAR", T(6271)}));
    owner->Add(grid, 1, wxEXPAND);
    top->Add(owner, 0, wxEXPAND | wxALL, 7);

    auto* ratings = new wxStaticBoxSizer(new wxStaticBox(this, 1778, T(6287)), wxVERTICAL);
    box = ratings->GetStaticBox();
    const struct
    {
        int id, text;
    } checks[] = {{IDC_SET_RATING_NIGHT, 6285},
                  {IDC_SET_RATING_IFR, 6286},
                  {IDC_SET_RATING_GLIDER, 6324},
                  {IDC_SET_RATING_TOW, 6360}};
    for (const auto& c : checks)
    {
        ratings->Add(QvUi::Check(box, c.id, T(c.text)), 0, wxALL, 3);
        // One click saves every field of the page, so the name and licence number typed so far are
        // taken over too.
        FindWindow(c.id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { DoDataExchange(true); });
    }
    top->Add(ratings, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(top);

    licence->Bind(wxEVT_CHOICE,
                  [this, licence](wxCommandEvent&) { OnLicenceTypeChanged(QvUi::SelectedData(licence)); });
    FindWindow(IDC_SET_REGULATION)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        OnRegulationChanged(QvUi::GetSelection(this, IDC_SET_REGULATION));
    });
    DoDataExchange(false);
    return true;
}

bool CDlgSettingsPageOwner::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    if (GetSheet() && GetSheet()->IsWizardMode())
        GetSheet()->EnableButtons(KX_WIZBTN_BACK, false);
    return true;
}

bool CDlgSettingsPageOwner::DoDataExchange(bool save)
{
    // Without controls there is nothing to exchange, so the members keep their values. The name
    // field stands for the whole page here.
    if (!FindWindow(IDC_SET_NAME))
        return true;
    auto* licence = static_cast<wxChoice*>(FindWindow(IDC_SET_LICENCE_TYPE));
    if (save)
    {
        Name = QvUi::GetText(this, IDC_SET_NAME);
        LicenceType = QvUi::SelectedData(licence);
        LicenceNumber = QvUi::GetText(this, IDC_SET_LICENCE_NUMBER);
        Regulation = QvUi::GetSelection(this, IDC_SET_REGULATION);
        RatingNight = QvUi::IsChecked(this, IDC_SET_RATING_NIGHT);
        RatingIfr = QvUi::IsChecked(this, IDC_SET_RATING_IFR);
        RatingGlider = QvUi::IsChecked(this, IDC_SET_RATING_GLIDER);
        RatingTow = QvUi::IsChecked(this, IDC_SET_RATING_TOW);
    }
    else
    {
        QvUi::SetText(this, IDC_SET_NAME, Name);
        QvUi::SelectData(licence, LicenceType);
        QvUi::SetText(this, IDC_SET_LICENCE_NUMBER, LicenceNumber);
        QvUi::SetSelection(this, IDC_SET_REGULATION, Regulation);
        // The ratings are integers and only the value 1 shows as ticked.
        QvUi::SetChecked(this, IDC_SET_RATING_NIGHT, RatingNight == 1);
        QvUi::SetChecked(this, IDC_SET_RATING_IFR, RatingIfr == 1);
        QvUi::SetChecked(this, IDC_SET_RATING_GLIDER, RatingGlider == 1);
        QvUi::SetChecked(this, IDC_SET_RATING_TOW, RatingTow == 1);
    }
    return true;
}

bool CDlgSettingsPageOwner::Validate()
{
    // The first failing field ends the check, so the licence number is looked at only once the
    // name has passed.
    if (!CheckText(IDC_SET_NAME, Name, 30, false, T(6199), 6101))
        return false;
    return CheckText(IDC_SET_LICENCE_NUMBER, LicenceNumber, 20, true, CString(), 6205);
}

namespace {
// True only for a page inside a settings sheet whose settings row has a negative id. Existing rows
// are left alone by the presets below.
bool IsNewRow(const CKxPropertyPage* page)
{
    CDlgSettings* sheet = SettingsSheetOf(page);
    return sheet && sheet->GetDocument()->GetSettings()->GetId() < 0;
}
} // namespace

void CDlgSettingsPageOwner::OnLicenceTypeChanged(int licenceType)
{
    LicenceType = licenceType;
    // Types 1 and 2 tick night and instrument ratings. Changing back to 0 or 3 does not untick
    // them.
    if (IsNewRow(this) && (licenceType == 1 || licenceType == 2))
    {
        RatingNight = 1;
        RatingIfr = 1;
        QvUi::SetChecked(this, IDC_SET_RATING_NIGHT, true);
        QvUi::SetChecked(this, IDC_SET_RATING_IFR, true);
    }
}

void CDlgSettingsPageOwner::OnRegulationChanged(int regulation)
{
    // The old value has to be kept before the member is overwritten, since it tells which layout
    // the format page should still have.
    const int old = Regulation;
    Regulation = regulation;
    CDlgSettings* sheet = SettingsSheetOf(this);
    if (!sheet || !IsNewRow(this))
        return;
    CDlgSettingsPageFormat* format = sheet->GetFormatPage();
    // The layout follows only while it matches the old regulation. Going from 0 to 1 with layout 0
    // gives layout 1; a layout of 4 matches neither preset and stays.
    if (format->LogLayout != (old == 1 ? 1 : 0))
        return;
    format->LogLayout = regulation == 1 ? 1 : 0;
    format->LogLayoutPath.clear();
    // The format page may not have its controls yet. Its members are set in either case, and the
    // controls only when they exist.
    if (format->FindWindow(IDC_SET_LOG_LAYOUT))
    {
        format->ApplyLayoutRows();
        QvUi::SelectData(static_cast<wxChoice*>(format->FindWindow(IDC_SET_LOG_LAYOUT)), format->LogLayout);
        QvUi::SetText(format, IDC_SET_LOG_LAYOUT_PATH, CString());
    }
}
