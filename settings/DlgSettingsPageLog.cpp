/*
 * Builds the Log page and keeps its choices in member fields, some of them updated by events at
 * once and all of them read by a saving DoDataExchange. The two time-kind flags steer the rest:
 * the time-difference group is shown only when both are 1, and losing either one resets the
 * offsets to 0. A change also goes to the Format page through the settings sheet, because decimal
 * flight-time input is ruled out once a time kind is on. Validate checks the fields, so the saving
 * exchange has to come first.
 */
#include "settings/DlgSettingsPageLog.h"

#include "model/Settings.h"
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageFormat.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

namespace {
// The time-difference group: shown only with both time kinds.
const std::initializer_list<int> kTimeGroup = {2070, IDC_SET_PRESET_OFFBLOCK, IDC_SET_PRESET_TAKEOFF,
                                               1360, IDC_SET_OFFSET_START,    1620,
                                               1924, IDC_SET_OFFSET_LANDING,  1925};

// Looks the spin control up by id; a missing window or one of another type counts as 0, because
// dynamic_cast yields null for both.
int SpinValue(wxWindow* page, int id)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(page->FindWindow(id));
    return spin ? spin->GetValue() : 0;
}
} // namespace

CDlgSettingsPageLog::CDlgSettingsPageLog(CQuillavenDoc* document)
    : CKxPropertyPage(IDD_SETTINGS_LOG, false),
      Document(document)
{
}

// Creates the left and right frames, binds the events, and only then loads the fields into the
// controls and hides what does not apply.
bool CDlgSettingsPageLog::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    // Left frame: which times, operating time, counting rules.
    auto* left = new wxStaticBoxSizer(new wxStaticBox(this, 1771, T(6280)), wxVERTICAL);
    wxWindow* box = left->GetStaticBox();
    left->Add(QvUi::Label(box, 2069, T(5159)), 0, wxALL, 3);
    left->Add(QvUi::Check(box, IDC_SET_TAKEOFF_LANDING, T(5185)), 0, wxALL, 3);
    left->Add(QvUi::Check(box, IDC_SET_BLOCK, T(5186)), 0, wxALL, 3);
    auto* hobbsRow = new wxBoxSizer(wxHORIZONTAL);
    hobbsRow->Add(QvUi::Label(box, 1354, T(6202)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The rows carry the numbers 0, 1, 3, 2, 4 as data, which keeps each h:min entry next to its
    // decimal partner. The third row is therefore HobbsInputType 3, not 2, and has to be read and
    // selected by data, not by row.
    auto* hobbs = QvUi::Choice(box, IDC_SET_HOBBS);
    QvUi::AppendData(hobbs, 0, T(6086));
    QvUi::AppendData(hobbs, 1, T(6201) + " (" + T(6137) + ")");
    QvUi::AppendData(hobbs, 3, T(6201) + " (h:min)");
    QvUi::AppendData(hobbs, 2, T(6202) + " (" + T(6137) + ")");
    QvUi::AppendData(hobbs, 4, T(6202) + " (h:min)");
    hobbsRow->Add(hobbs, 1, wxALL, 3);
    left->Add(hobbsRow, 0, wxEXPAND);
    left->Add(QvUi::Check(box, IDC_SET_STUDENT_SOLO_PIC, T(5170)), 0, wxALL, 3);
    left->Add(QvUi::Check(box, IDC_SET_SIMULATOR, T(5171)), 0, wxALL, 3);
    // This group sits inside the left frame, so its static box is a child of that frame's box and
    // its buttons are children of its own.
    auto* numbers = new wxStaticBoxSizer(new wxStaticBox(box, 1785, T(5166)), wxVERTICAL);
    numbers->Add(QvUi::Radio(numbers->GetStaticBox(), IDC_SET_FLIGHTNO_0, T(5167), true), 0, wxALL, 3);
    numbers->Add(QvUi::Radio(numbers->GetStaticBox(), IDC_SET_FLIGHTNO_1, T(5168), false), 0, wxALL, 3);
    numbers->Add(QvUi::Radio(numbers->GetStaticBox(), IDC_SET_FLIGHTNO_2, T(5169), false), 0, wxALL, 3);
    left->Add(numbers, 0, wxEXPAND | wxALL, 3);
    top->Add(left, 1, wxEXPAND | wxALL, 7);

    // Right frame: presets and the sum row.
    auto* right = new wxStaticBoxSizer(new wxStaticBox(this, 1772, T(5161)), wxVERTICAL);
    box = right->GetStaticBox();
    auto* dateRow = new wxBoxSizer(wxHORIZONTAL);
    dateRow->Add(QvUi::Label(box, 1680, T(6016)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    dateRow->Add(QvUi::Choice(box, IDC_SET_PRESET_DATE, {T(6279), T(6280)}), 1, wxALL, 3);
    right->Add(dateRow, 0, wxEXPAND);
    right->Add(QvUi::Label(box, 2070, T(5160)), 0, wxALL, 3);
    right->Add(QvUi::Radio(box, IDC_SET_PRESET_OFFBLOCK, T(5196), true), 0, wxALL, 3);
    right->Add(QvUi::Radio(box, IDC_SET_PRESET_TAKEOFF, T(5197), false), 0, wxALL, 3);
    auto* diffs = new wxFlexGridSizer(3, wxSize(4, 2));
    // Both spin controls run from 0 to 60, the same limits that Validate passes to CheckRange;
    // change them together.
    auto* start = new wxSpinCtrl(box, IDC_SET_OFFSET_START, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 60, 0);
    auto* landing = new wxSpinCtrl(box, IDC_SET_OFFSET_LANDING, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, 60, 0);
    QvUi::Row(diffs, QvUi::Label(box, 1360, T(5173)), start, QvUi::Label(box, 1620, "min"));
    QvUi::Row(diffs, QvUi::Label(box, 1924, T(5174)), landing, QvUi::Label(box, 1925, "min"));
    right->Add(diffs, 0, wxALL, 3);
    right->Add(QvUi::Check(box, IDC_SET_PRESET_NOTE, T(5195)), 0, wxALL, 3);
    auto* sum = new wxStaticBoxSizer(new wxStaticBox(box, 1774, T(5162)), wxVERTICAL);
    sum->Add(QvUi::Radio(sum->GetStaticBox(), IDC_SET_SUM_ALL, T(5163), true), 0, wxALL, 3);
    sum->Add(QvUi::Radio(sum->GetStaticBox(), IDC_SET_SUM_YEAR, T(5164), false), 0, wxALL, 3);
    right->Add(sum, 0, wxEXPAND | wxALL, 3);
    top->Add(right, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 7);
    SetSizer(top);

    // Either check box stores both flags before OnTimeKindChanged runs, since that method and the
    // Format page's visibility test look at the fields and not at the controls.
    for (int id : {IDC_SET_TAKEOFF_LANDING, IDC_SET_BLOCK})
        FindWindow(id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            HasTakeOffAndLandingTime = QvUi::IsChecked(this, IDC_SET_TAKEOFF_LANDING);
            HasBlockTime = QvUi::IsChecked(this, IDC_SET_BLOCK);
            OnTimeKindChanged();
        });
    // wxWidgets sends the event to the button that becomes selected, so both buttons need the
    // handler for the field to follow either way.
    for (int id : {IDC_SET_PRESET_OFFBLOCK, IDC_SET_PRESET_TAKEOFF})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            PresetType = QvUi::IsChecked(this, IDC_SET_PRESET_OFFBLOCK) ? 0 : 1;
        });
    for (int id : {IDC_SET_SUM_ALL, IDC_SET_SUM_YEAR})
        FindWindow(id)->Bind(wxEVT_RADIOBUTTON,
                             [this](wxCommandEvent&) { SumWithOffsets = QvUi::IsChecked(this, IDC_SET_SUM_ALL); });
    DoDataExchange(false);
    // Only the visibility is applied here. Calling OnTimeKindChanged instead would reset loaded
    // offsets and could alter the Format page merely because this page was opened.
    ApplyTimeDifferenceRule();
    return true;
}

// The presence of the block check box stands for the whole page: before it exists nothing is
// copied and the fields keep their values. Past that test the controls are used without further
// null checks.
bool CDlgSettingsPageLog::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_SET_BLOCK))
        return true;
    auto* hobbs = static_cast<wxChoice*>(FindWindow(IDC_SET_HOBBS));
    const int radios[] = {IDC_SET_FLIGHTNO_0, IDC_SET_FLIGHTNO_1, IDC_SET_FLIGHTNO_2};
    if (save)
    {
        HobbsInputType = QvUi::SelectedData(hobbs, 0);
        HasTakeOffAndLandingTime = QvUi::IsChecked(this, IDC_SET_TAKEOFF_LANDING);
        HasBlockTime = QvUi::IsChecked(this, IDC_SET_BLOCK);
        StudentSoloPic = QvUi::IsChecked(this, IDC_SET_STUDENT_SOLO_PIC);
        SimulatorFlightTime = QvUi::IsChecked(this, IDC_SET_SIMULATOR);
        PresetDate = QvUi::GetSelection(this, IDC_SET_PRESET_DATE);
        // A hidden spin control still returns its number, which is why OnTimeKindChanged zeroes
        // the controls as well as the fields.
        TimeOffsetStart = SpinValue(this, IDC_SET_OFFSET_START);
        TimeOffsetLanding = SpinValue(this, IDC_SET_OFFSET_LANDING);
        PresetNote = QvUi::IsChecked(this, IDC_SET_PRESET_NOTE);
        // The index of the ticked button becomes FlightNoType; with none ticked the earlier value
        // stays.
        for (int i = 0; i < 3; ++i)
            if (QvUi::IsChecked(this, radios[i]))
                FlightNoType = i;
        PresetType = QvUi::IsChecked(this, IDC_SET_PRESET_OFFBLOCK) ? 0 : 1;
        SumWithOffsets = QvUi::IsChecked(this, IDC_SET_SUM_ALL);
    }
    else
    {
        QvUi::SelectData(hobbs, HobbsInputType);
        // The flags are integers and only 1 counts as on. A value such as 2 shows an empty box,
        // and the next saving exchange then stores 0.
        QvUi::SetChecked(this, IDC_SET_TAKEOFF_LANDING, HasTakeOffAndLandingTime == 1);
        QvUi::SetChecked(this, IDC_SET_BLOCK, HasBlockTime == 1);
        QvUi::SetChecked(this, IDC_SET_STUDENT_SOLO_PIC, StudentSoloPic == 1);
        QvUi::SetChecked(this, IDC_SET_SIMULATOR, SimulatorFlightTime == 1);
        QvUi::SetSelection(this, IDC_SET_PRESET_DATE, PresetDate);
        static_cast<wxSpinCtrl*>(FindWindow(IDC_SET_OFFSET_START))->SetValue(TimeOffsetStart);
        static_cast<wxSpinCtrl*>(FindWindow(IDC_SET_OFFSET_LANDING))->SetValue(TimeOffsetLanding);
        QvUi::SetChecked(this, IDC_SET_PRESET_NOTE, PresetNote == 1);
        // The test keeps the index inside the three-entry array; the default of -1 ticks no button
        // here.
        if (FlightNoType >= 0 && FlightNoType < 3)
            QvUi::SetChecked(this, radios[FlightNoType], true);
        // Any number other than 0 selects take-off, so a PresetType of 2 would come back as 1
        // after saving.
        QvUi::SetChecked(this, PresetType != 0 ? IDC_SET_PRESET_TAKEOFF : IDC_SET_PRESET_OFFBLOCK, true);
        QvUi::SetChecked(this, SumWithOffsets ? IDC_SET_SUM_ALL : IDC_SET_SUM_YEAR, true);
    }
    return true;
}

// Changes visibility only and leaves the offsets alone, which is what lets OnInitDialog use it on
// loaded values. Layout closes or reopens the space of the hidden rows.
void CDlgSettingsPageLog::ApplyTimeDifferenceRule()
{
    const bool both = HasTakeOffAndLandingTime == 1 && HasBlockTime == 1;
    QvUi::Show(this, kTimeGroup, both);
    Layout();
}

// Expects both flags to be up to date. The offsets describe the gap between the two time kinds, so
// they lose their meaning as soon as one is off.
void CDlgSettingsPageLog::OnTimeKindChanged()
{
    if (HasTakeOffAndLandingTime != 1 || HasBlockTime != 1)
    {
        // Field and control are both cleared; otherwise the next saving exchange would read the
        // old number back from the control. With an offset of 10, unticking block time and ticking
        // it again leaves 0.
        TimeOffsetStart = 0;
        TimeOffsetLanding = 0;
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(FindWindow(IDC_SET_OFFSET_START)))
            spin->SetValue(0);
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(FindWindow(IDC_SET_OFFSET_LANDING)))
            spin->SetValue(0);
    }
    ApplyTimeDifferenceRule();
    // One time kind is enough to rule out decimal input, whereas the difference group above needs
    // both.
    if (CDlgSettings* sheet = SettingsSheetOf(this))
        sheet->GetFormatPage()->ApplyFlightTimeRule(HasTakeOffAndLandingTime == 1 || HasBlockTime == 1);
}

// The offsets are checked only while their group is shown, so the user is never sent to a hidden
// control. The first failing check ends the validation.
bool CDlgSettingsPageLog::Validate()
{
    if (HasTakeOffAndLandingTime == 1 && HasBlockTime == 1)
    {
        if (!CheckRange(IDC_SET_OFFSET_START, TimeOffsetStart, 0, 60, 5173))
            return false;
        if (!CheckRange(IDC_SET_OFFSET_LANDING, TimeOffsetLanding, 0, 60, 5174))
            return false;
    }
    return true;
}
