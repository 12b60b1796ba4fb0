/*
 * Shows a person filter as one list for the active state and one for each role. The constructor
 * raises the role values by one, so that -1 becomes list position 0, and StoreCriteria lowers them
 * again; the active state passes unchanged. Between the two, DoDataExchange moves the positions to
 * and from the controls.
 */
#include "settings/DlgPersonFilter.h"

#include "model/Person.h"
#include "model/QuillavenDoc.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/sizer.h>

using namespace QvSet;

namespace {
// One line for each role row. The texts in "only" and "none" become positions 1 and 2, after the
// common first entry.
const struct
{
    int label, labelText, list, only, none;
} kRoles[] = {
    {2027, 6181, IDC_PF_CREW, 6256, 6257},
    {2029, 6124, IDC_PF_INSTRUCTOR, 6258, 6259},
    {2031, 6122, IDC_PF_STUDENT, 6260, 6261},
    {2033, 6182, IDC_PF_PASSENGER, 6262, 6263},
    {IDC_PF_CABINCREW_LABEL, 6216, IDC_PF_CABINCREW, 6264, 6265},
};
} // namespace

CDlgPersonFilter::CDlgPersonFilter(wxWindow* parent, CQuillavenDoc* doc, CPersonFilter* filter, bool isNew)
    : CListFilterDialog(IDD_PERSON_FILTER, parent, doc, filter, isNew),
      m_personFilter(filter)
{
    ActiveSelect = filter->GetActiveSelect();
    CrewIndex = filter->GetCrew() + 1;
    InstructorIndex = filter->GetInstructor() + 1;
    StudentIndex = filter->GetStudent() + 1;
    PassengerIndex = filter->GetPassenger() + 1;
    CabinCrewIndex = filter->GetCabinCrew() + 1;
}

bool CDlgPersonFilter::HasCabinCrewRow() const { return m_document->GetSettings()->IsAirline(); }

void CDlgPersonFilter::CreateControls(wxFlexGridSizer* grid)
{
    QvUi::Row(grid, QvUi::Label(this, 2025, T(6169)), QvUi::Choice(this, IDC_PF_ACTIVE, {T(6148), T(6254), T(6255)}));
    for (const auto& r : kRoles)
    {
        if (r.list == IDC_PF_CABINCREW && !HasCabinCrewRow())
            continue; // the dialog is one row shorter
        QvUi::Row(grid, QvUi::Label(this, r.label, T(r.labelText)),
                  QvUi::Choice(this, r.list, {T(6148), T(r.only), T(r.none)}));
    }
}

void CDlgPersonFilter::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_PF_ACTIVE))
        return;
    // Fields and ids are paired by index, so both arrays must keep the same order.
    int* values[] = {&ActiveSelect, &CrewIndex, &InstructorIndex, &StudentIndex, &PassengerIndex, &CabinCrewIndex};
    const int ids[] = {IDC_PF_ACTIVE,  IDC_PF_CREW,      IDC_PF_INSTRUCTOR,
                       IDC_PF_STUDENT, IDC_PF_PASSENGER, IDC_PF_CABINCREW};
    for (int i = 0; i < 6; ++i)
    {
        // Without the cabin-crew row its list does not exist, and the field keeps its value.
        if (!FindWindow(ids[i]))
            continue;
        // A list without a selection reports a negative position; it is taken as 0, the first
        // entry.
        if (save)
            *values[i] = std::max(0, QvUi::GetSelection(this, ids[i]));
        else
            QvUi::SetSelection(this, ids[i], *values[i]);
    }
}

bool CDlgPersonFilter::StoreCriteria()
{
    // Position 2 is stored as 1 and position 0 as -1. Without the cabin-crew row that criterion is
    // always -1, whatever the filter held before.
    m_personFilter->SetValues(ActiveSelect, CrewIndex - 1, InstructorIndex - 1, StudentIndex - 1, PassengerIndex - 1,
                              HasCabinCrewRow() ? CabinCrewIndex - 1 : -1);
    return true;
}
