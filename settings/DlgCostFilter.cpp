/*
 * Edits the date range and aircraft of a cost filter. DateSelect drives the dates: codes 0 to 4
 * are presets worked out by RangeFor, while 5 and 6 keep the dates already held. A change of the
 * choice sets DateSelect, then recalculates the dates, then adjusts which pickers can be used.
 * StoreCriteria checks the entries and writes them to the filter, with the aircraft name turned
 * into an id.
 */
#include "settings/DlgCostFilter.h"

#include "core/db/KxDb.h"
#include "core/text/FieldName.h"
#include "model/CostFilter.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/FilterSheet.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>

using namespace QvSet;

namespace {
// The tail number's label, which also names its field in a message.
constexpr unsigned kAircraftLabelText = 6107;

// Takes the first day of the next month and goes back one day, which gets leap years right: for
// February 2024, 1 March less one day is 29 February. December is handled apart because there is
// no month 13.
COleDateTime LastDayOfMonth(int year, int month)
{
    if (month == 12)
        return COleDateTime(year, 12, 31, 0, 0, 0);
    return COleDateTime(year, month + 1, 1, 0, 0, 0) - COleDateTimeSpan(1, 0, 0, 0);
}
} // namespace

// Today is passed in, so the result depends on the arguments alone. The earliest date matters only
// for code 0.
void CDlgCostFilter::RangeFor(int dateSelect, const COleDateTime& today, const COleDateTime& earliest,
                              COleDateTime& from, COleDateTime& to)
{
    const int y = today.GetYear();
    const int m = today.GetMonth();
    switch (dateSelect)
    {
    case 0:
        from = earliest;
        to = today;
        break;
    case 1:
        from = COleDateTime(y, m, 1, 0, 0, 0);
        to = LastDayOfMonth(y, m);
        break;
    case 2:
    {
        // In January the previous month belongs to the previous year: for 15 January 2024 the
        // range is 1 to 31 December 2023.
        const int py = m == 1 ? y - 1 : y;
        const int pm = m == 1 ? 12 : m - 1;
        from = COleDateTime(py, pm, 1, 0, 0, 0);
        to = LastDayOfMonth(py, pm);
        break;
    }
    case 3:
        from = COleDateTime(y, 1, 1, 0, 0, 0);
        to = COleDateTime(y, 12, 31, 0, 0, 0);
        break;
    case 4:
        from = COleDateTime(y - 1, 1, 1, 0, 0, 0);
        to = COleDateTime(y - 1, 12, 31, 0, 0, 0);
        break;
    default: break;
    }
}

CDlgCostFilter::CDlgCostFilter(wxWindow* parent, CQuillavenDoc* doc, CCostFilter* filter, bool isNew)
    : CListFilterDialog(IDD_COST_FILTER, parent, doc, filter, isNew),
      m_costFilter(filter)
{
    DateSelect = filter->GetDateSelect();
    DateFrom = filter->GetDateFrom();
    DateTo = filter->GetDateTo();
    AircraftText = AircraftName(doc, filter->GetAircraftId());
    EarliestCost = QueryDate(doc->GetConnection(), "SELECT MIN(CostDate) FROM Cost");
    // Without any cost the range starts today.
    if (EarliestCost.GetStatus() != COleDateTime::valid)
        EarliestCost = TodayLocal();
    // Presets are worked out afresh from today, so the stored dates of a preset do not last: code
    // 1 saved in March and opened in April gives 1 to 30 April. This must come after EarliestCost
    // is set, which code 0 needs.
    UpdateDates();
}

void CDlgCostFilter::CreateControls(wxFlexGridSizer* grid)
{
    // The row number is used directly as DateSelect, so the order of these entries must match the
    // cases in RangeFor.
    QvUi::Row(grid, QvUi::Label(this, 1674, T(6018)),
              QvUi::Choice(this, IDC_CF_DATESELECT, {T(6148), T(6275), T(6276), T(6277), T(6278), T(6246), T(6247)}));
    QvUi::Row(grid, QvUi::Label(this, IDC_CF_DATEFROM_LABEL, T(6016)), QvUi::DatePicker(this, IDC_CF_DATEFROM));
    QvUi::Row(grid, QvUi::Label(this, IDC_CF_DATETO_LABEL, T(6017)), QvUi::DatePicker(this, IDC_CF_DATETO));
    QvUi::Row(grid, QvUi::Label(this, 1701, T(kAircraftLabelText)),
              QvUi::Combo(this, IDC_CF_AIRCRAFT, AircraftList(m_document)));
    // DateSelect has to be set first because both calls depend on it. Going from a preset to 5
    // leaves the preset's dates in the pickers as a starting point.
    FindWindow(IDC_CF_DATESELECT)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        DateSelect = QvUi::GetSelection(this, IDC_CF_DATESELECT);
        UpdateDates();
        UpdateControls();
    });
}

void CDlgCostFilter::UpdateDates()
{
    RangeFor(DateSelect, TodayLocal(), EarliestCost, DateFrom, DateTo);
    // The constructor calls this before any picker exists; then only the fields are set.
    if (FindWindow(IDC_CF_DATEFROM))
    {
        QvUi::SetDate(this, IDC_CF_DATEFROM, DateFrom);
        QvUi::SetDate(this, IDC_CF_DATETO, DateTo);
    }
}

// With 5 both dates can be edited, with 6 only the start and the end is hidden. The presets show
// both dates greyed out.
void CDlgCostFilter::UpdateControls()
{
    QvUi::Enable(this, {IDC_CF_DATEFROM_LABEL, IDC_CF_DATEFROM}, DateSelect == 5 || DateSelect == 6);
    QvUi::Enable(this, {IDC_CF_DATETO_LABEL, IDC_CF_DATETO}, DateSelect == 5);
    QvUi::Show(this, {IDC_CF_DATETO_LABEL, IDC_CF_DATETO}, DateSelect != 6);
    Layout();
}

void CDlgCostFilter::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_CF_DATESELECT))
        return;
    if (save)
    {
        DateSelect = std::max(0, QvUi::GetSelection(this, IDC_CF_DATESELECT));
        DateFrom = QvUi::GetDate(this, IDC_CF_DATEFROM);
        DateTo = QvUi::GetDate(this, IDC_CF_DATETO);
        AircraftText = QvUi::GetText(this, IDC_CF_AIRCRAFT);
    }
    else
    {
        QvUi::SetSelection(this, IDC_CF_DATESELECT, DateSelect);
        QvUi::SetDate(this, IDC_CF_DATEFROM, DateFrom);
        QvUi::SetDate(this, IDC_CF_DATETO, DateTo);
        QvUi::SetText(this, IDC_CF_AIRCRAFT, AircraftText);
        UpdateControls();
    }
}

bool CDlgCostFilter::StoreCriteria()
{
    if (!QvUi::CheckDate(this, IDC_CF_DATEFROM, 6016) || !QvUi::CheckDate(this, IDC_CF_DATETO, 6017))
        return false;
    // Only 5 lets the user choose both ends, so only there is their order checked. Equal dates
    // pass as a one-day range.
    if (DateSelect == 5 && DateTo < DateFrom)
    {
        QvUi::Focus(this, IDC_CF_DATETO);
        KxMessageBox(T(5600), MB_OK);
        return false;
    }
    // Trimming both ends first keeps stray blanks out of the length check and the name lookup.
    AircraftText.Trim(true).Trim(false);
    const bool none = QvIsNoRestriction(AircraftText);
    // The no-restriction text is exempt from the limit, as it is not a tail number and may be
    // longer than 8 characters.
    if (!none && AircraftText.length() > 8)
    {
        QvUi::Focus(this, IDC_CF_AIRCRAFT);
        KxMessageBox(QvNamedMessage(kAircraftLabelText, wxString::Format(T(5507), 8)), MB_OK);
        return false;
    }
    m_costFilter->SetValues(DateSelect, DateFrom, DateTo, AircraftIdByName(m_document, AircraftText, none));
    return true;
}
