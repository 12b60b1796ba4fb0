/*
 * Turns a choice of period into concrete dates and collects the kind of flight, the aircraft and
 * the type. A change of DateSelect, Count or Unit leads to UpdateDates, which derives DateFrom and
 * DateTo, while UpdateControls shows the rows that fit the choice. EarliestTakeOff is read once
 * when the page opens and feeds the same calculation. Until m_initialised is set, the count's
 * events are ignored. Validate works on the fields, so DoDataExchange(true) has to run before it.
 */
#include "settings/DlgLogFilterPageFlight.h"

#include "core/db/KxDb.h"
#include "core/text/FieldName.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/FilterSheet.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

using namespace QvSet;

namespace {
// The tail number's label, which also names its field in a message.
constexpr unsigned kAircraftLabelText = 6107;
} // namespace

CDlgLogFilterPageFlight::CDlgLogFilterPageFlight(CQuillavenDoc* doc)
    : CKxPropertyPage(IDD_LOGFILTER_FLIGHT, false),
      Document(doc),
      m_dates({1506, IDC_LF_DATEFROM, IDC_LF_TIMEFROM, 1509, IDC_LF_DATETO, IDC_LF_TIMETO})
{
}

bool CDlgLogFilterPageFlight::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(QvUi::Label(this, 1505, T(6018)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The list position is stored as DateSelect and tested by number: 1 is the count with its
    // unit, 2 and 4 have their dates compared, and 4 also has its times checked. Moving an entry
    // would change the meaning of those tests.
    row->Add(QvUi::Choice(this, IDC_LF_DATESELECT, {T(6148), T(6245), T(6246), T(6247), T(6299)}), 1, wxALL, 3);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(QvUi::Label(this, 1848, T(6332)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    countRow->Add(KxFitText(new wxSpinCtrl(this, IDC_LF_COUNT, wxString(), wxDefaultPosition, wxDefaultSize,
                                           wxSP_ARROW_KEYS, 0, 999, 0),
                            "0000"),
                  0, wxALL, 3);
    countRow->Add(QvUi::Choice(this, IDC_LF_UNIT, {T(6207), T(6333)}), 0, wxALL, 3);
    top->Add(countRow, 0, wxLEFT | wxRIGHT, 7);
    auto* dates = new wxBoxSizer(wxVERTICAL);
    m_dates.Create(this, dates);
    top->Add(dates, 0, wxLEFT | wxRIGHT, 7);
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
    grid->AddGrowableCol(1);
    // TypeOfFlight is the list position, one more than the value: position 0 stands for -1,
    // position 3 for 2.
    QvUi::Row(grid, QvUi::Label(this, 1421, T(6158)),
              QvUi::Choice(this, IDC_LF_TYPEOFFLIGHT, {T(6148), T(6149), T(6150), T(6151), T(6152), T(6153)}));
    QvUi::Row(grid, QvUi::Label(this, 1512, T(kAircraftLabelText)),
              QvUi::Combo(this, IDC_LF_AIRCRAFT, AircraftList(Document)));
    auto* type = QvUi::Combo(this, IDC_LF_TYPE, TypeList(Document));
    // The control itself limits the type to 20 characters; Validate has no test for it.
    type->SetMaxLength(20);
    QvUi::Row(grid, QvUi::Label(this, 1514, T(6070)), type);
    top->Add(grid, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);

    // Has to be known before the first UpdateDates below. In a logbook without flights MIN gives
    // NULL.
    EarliestTakeOff = QueryDate(Document->GetConnection(), "SELECT MIN(TakeOffTime) FROM Log");

    FindWindow(IDC_LF_DATESELECT)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        OnDateSelectChanged(QvUi::GetSelection(this, IDC_LF_DATESELECT));
    });
    auto* count = static_cast<wxSpinCtrl*>(FindWindow(IDC_LF_COUNT));
    // The arrows and the keyboard report through different events, so the count has two handlers
    // that do the same work.
    count->Bind(wxEVT_SPINCTRL, [this, count](wxSpinEvent&) {
        if (!m_initialised)
            return;
        Count = count->GetValue();
        UpdateDates();
    });
    count->Bind(wxEVT_TEXT, [this, count](wxCommandEvent&) {
        // A text event can arrive while the page is still being filled. Without this test it could
        // overwrite Count and the dates with a half-finished state.
        if (!m_initialised)
            return;
        // An emptied field counts as 0, because ToLong leaves the variable alone when it finds no
        // number.
        long value = 0;
        count->GetTextValue().ToLong(&value);
        Count = static_cast<int>(value);
        UpdateDates();
    });
    FindWindow(IDC_LF_UNIT)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        Unit = QvUi::GetSelection(this, IDC_LF_UNIT);
        UpdateDates();
    });
    // The order matters: the controls take the fields, the dates are derived from them, and the
    // rows are shown to match. Only then may the count's events take effect.
    DoDataExchange(false);
    UpdateDates();
    UpdateControls();
    // The load half of DoDataExchange writes the dates but not the times, so they are shown here.
    m_dates.ShowTimes(TimeFrom, TimeTo);
    m_initialised = true;
    return true;
}

// Choosing a period also presets it: entry 1 starts at 90 with unit 0, entry 4 at today for the
// whole day. The other entries leave the fields to UpdateDates.
void CDlgLogFilterPageFlight::OnDateSelectChanged(int index)
{
    DateSelect = index;
    if (index == 1)
    {
        // The fields are set before the controls, since SetValue can raise the count's text event,
        // and its handler calculates with Unit.
        Count = 90;
        Unit = 0;
        if (auto* count = dynamic_cast<wxSpinCtrl*>(FindWindow(IDC_LF_COUNT)))
            count->SetValue(90);
        QvUi::SetSelection(this, IDC_LF_UNIT, 0);
    }
    else if (index == 4)
    {
        DateFrom = DateTo = TodayUtc();
        TimeFrom = 0;
        // The last minute of the day: 23 * 60 + 59 = 1439.
        TimeTo = 1439;
        m_dates.ShowDates(DateFrom, DateTo);
        m_dates.ShowTimes(TimeFrom, TimeTo);
    }
    UpdateDates();
    UpdateControls();
}

// Writes the derived dates back to the controls at once, so that fields and display agree and a
// later save exchange reads the same days.
void CDlgLogFilterPageFlight::UpdateDates()
{
    QvFilterDatesFor(DateSelect, Count, Unit, EarliestTakeOff, DateFrom, DateTo);
    m_dates.ShowDates(DateFrom, DateTo);
}

// The rows are shown or hidden first, then laid out, and the sheet grows last, when the space
// needed is known. A page without a sheet skips the last step.
void CDlgLogFilterPageFlight::UpdateControls()
{
    QvUi::Show(this, {1848, IDC_LF_COUNT, IDC_LF_UNIT}, DateSelect == 1);
    m_dates.Update(DateSelect);
    Layout();
    // A row shown more (the count, the times) makes the sheet taller, so
    // that no row below is squeezed away.
    if (CKxPropertySheet* sheet = GetSheet())
        sheet->GrowToFit();
}

bool CDlgLogFilterPageFlight::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_LF_DATESELECT))
        return true;
    if (save)
    {
        DateSelect = QvUi::GetSelection(this, IDC_LF_DATESELECT);
        long value = 0;
        // Read from the text, as in the count's own handler, so both paths give the same number
        // for the same input.
        static_cast<wxSpinCtrl*>(FindWindow(IDC_LF_COUNT))->GetTextValue().ToLong(&value);
        Count = static_cast<int>(value);
        Unit = QvUi::GetSelection(this, IDC_LF_UNIT);
        DateFrom = m_dates.GetFrom();
        DateTo = m_dates.GetTo();
        // Minutes of the day; a negative result marks a time that cannot be used, which Validate
        // refuses for entry 4.
        TimeFrom = m_dates.GetFromMinutes();
        TimeTo = m_dates.GetToMinutes();
        TypeOfFlight = QvUi::GetSelection(this, IDC_LF_TYPEOFFLIGHT);
        AircraftText = QvUi::GetText(this, IDC_LF_AIRCRAFT);
        TypeText = QvUi::GetText(this, IDC_LF_TYPE);
    }
    else
    {
        QvUi::SetSelection(this, IDC_LF_DATESELECT, DateSelect);
        static_cast<wxSpinCtrl*>(FindWindow(IDC_LF_COUNT))->SetValue(Count);
        QvUi::SetSelection(this, IDC_LF_UNIT, Unit);
        m_dates.ShowDates(DateFrom, DateTo);
        QvUi::SetSelection(this, IDC_LF_TYPEOFFLIGHT, TypeOfFlight);
        QvUi::SetText(this, IDC_LF_AIRCRAFT, AircraftText);
        QvUi::SetText(this, IDC_LF_TYPE, TypeText);
    }
    return true;
}

// Checks dates, their order, the times and the aircraft, and stops at the first failure with the
// focus on the field concerned.
bool CDlgLogFilterPageFlight::Validate()
{
    if (!QvUi::CheckDate(this, IDC_LF_DATEFROM, m_dates.FromLabelText()) ||
        !QvUi::CheckDate(this, IDC_LF_DATETO, CFilterDates::ToLabelText))
        return false;
    // Compares the days only, with the time set to zero: the same day at both ends passes whatever
    // the times are, while an end one day earlier is refused. Both dates must be valid, since the
    // comparison takes their parts.
    if ((DateSelect == 2 || DateSelect == 4) && DateFrom.GetStatus() == COleDateTime::valid &&
        DateTo.GetStatus() == COleDateTime::valid &&
        COleDateTime(DateTo.GetYear(), DateTo.GetMonth(), DateTo.GetDay(), 0, 0, 0) <
            COleDateTime(DateFrom.GetYear(), DateFrom.GetMonth(), DateFrom.GetDay(), 0, 0, 0))
    {
        QvUi::Focus(this, IDC_LF_DATETO);
        KxMessageBox(T(5600), MB_OK);
        return false;
    }
    if (DateSelect == 4)
    {
        if (TimeFrom < 0 || TimeTo < 0)
        {
            // If both times are invalid, the first one is named and gets the focus.
            const bool from = TimeFrom < 0;
            QvUi::Focus(this, from ? IDC_LF_TIMEFROM : IDC_LF_TIMETO);
            KxMessageBox(QvNamedText(from ? CFilterDates::FromTimesLabelText : CFilterDates::ToLabelText, 5603), MB_OK);
            return false;
        }
    }
    // Trims the field itself at both ends, so outer blanks neither count towards the limit nor
    // remain in the criterion.
    AircraftText.Trim(true).Trim(false);
    // The text for no restriction may be longer than a tail number, so it is exempt. Of the
    // others, eight characters pass and nine are refused.
    if (!QvIsNoRestriction(AircraftText) && AircraftText.length() > 8)
    {
        QvUi::Focus(this, IDC_LF_AIRCRAFT);
        KxMessageBox(QvNamedMessage(kAircraftLabelText, wxString::Format(T(5507), 8)), MB_OK);
        return false;
    }
    return true;
}
