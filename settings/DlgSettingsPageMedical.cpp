/*
 * Shows the date of the next medical examination and an optional reminder some days ahead. Ticking
 * or unticking the reminder goes through OnReminder, which sets a preset number of days, while
 * loading goes through DoDataExchange and keeps the stored one. Validate needs the fields from a
 * saving exchange.
 */
#include "settings/DlgSettingsPageMedical.h"

#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/KxSpinField.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace QvSet;

CDlgSettingsPageMedical::CDlgSettingsPageMedical() : CKxPropertyPage(IDD_SETTINGS_MEDICAL, false) {}

bool CDlgSettingsPageMedical::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, 1777, T(6316)), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
    QvUi::Row(grid, QvUi::Label(box, 1368, T(6206)), QvUi::DatePicker(box, IDC_SET_MEDICAL_DATE));
    group->Add(grid, 0, wxALL, 3);
    group->Add(QvUi::Check(box, IDC_SET_MEDICAL_REMINDER, T(5192)), 0, wxALL, 3);
    auto* days = new wxBoxSizer(wxHORIZONTAL);
    // The limits 0 to 255 are repeated in Validate and have to agree with it.
    auto* field = new CKxSpinField(box, IDC_SET_MEDICAL_DAYS, 1374, 0, 255, 0, 3);
    days->Add(field->GetSizer(), 0, wxALL, 3);
    days->Add(QvUi::Label(box, 1373, T(6207)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    group->Add(days);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    FindWindow(IDC_SET_MEDICAL_REMINDER)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        OnReminder(QvUi::IsChecked(this, IDC_SET_MEDICAL_REMINDER));
    });
    DoDataExchange(false);
    // Sets only the enabled state; OnReminder would replace the loaded number of days with 90.
    QvUi::Enable(this, {1373, IDC_SET_MEDICAL_DAYS, 1374}, Reminder);
    return true;
}

// Ticking always starts at 90, even if another number stood there before: 30, unticked and ticked
// again, becomes 90. Unticking empties the input and stores 0.
void CDlgSettingsPageMedical::OnReminder(bool on)
{
    Reminder = on;
    if (auto* days = dynamic_cast<CKxSpinField*>(FindWindow(IDC_SET_MEDICAL_DAYS)))
    {
        if (on)
            days->SetNumber(90);
        else
            days->ChangeValue(wxString());
    }
    DaysBefore = on ? 90 : 0;
    QvUi::Enable(this, {1373, IDC_SET_MEDICAL_DAYS, 1374}, Reminder);
}

bool CDlgSettingsPageMedical::DoDataExchange(bool save)
{
    auto* days = dynamic_cast<CKxSpinField*>(FindWindow(IDC_SET_MEDICAL_DAYS));
    if (!days)
        return true;
    if (save)
    {
        NextExamination = QvUi::GetDate(this, IDC_SET_MEDICAL_DATE);
        // Has to be read before the days, because the test for a negative number below depends on
        // it.
        Reminder = QvUi::IsChecked(this, IDC_SET_MEDICAL_REMINDER);
        // Without the reminder an empty field counts 0; with it, Validate
        // refuses what is not a number.
        DaysBefore = days->GetNumber();
        if (DaysBefore < 0 && !Reminder)
            DaysBefore = 0;
    }
    else
    {
        QvUi::SetDate(this, IDC_SET_MEDICAL_DATE, NextExamination);
        QvUi::SetChecked(this, IDC_SET_MEDICAL_REMINDER, Reminder);
        days->SetNumber(DaysBefore);
    }
    return true;
}

// The date is checked in either case, the days only while the reminder is on.
bool CDlgSettingsPageMedical::Validate()
{
    if (!QvUi::CheckDate(this, IDC_SET_MEDICAL_DATE, 6206, true))
        return false;
    if (!Reminder)
        return true;
    return CheckRange(IDC_SET_MEDICAL_DAYS, DaysBefore, 0, 255, 6207);
}
