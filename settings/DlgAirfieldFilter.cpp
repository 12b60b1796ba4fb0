/*
 * Edits the active and country criteria of an airfield filter. The constructor turns the stored
 * country code into a list row, the controls show that row, and StoreCriteria turns it back into a
 * code.
 */
#include "settings/DlgAirfieldFilter.h"

#include "model/Airfield.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsIds.h"

#include <wx/sizer.h>

using namespace QvSet;

CDlgAirfieldFilter::CDlgAirfieldFilter(wxWindow* parent, CQuillavenDoc* doc, CAirfieldFilter* filter, bool isNew)
    : CListFilterDialog(IDD_AIRFIELD_FILTER, parent, doc, filter, isNew),
      m_airfieldFilter(filter)
{
    // The table must be filled before the code is looked up in it; CreateControls lists the same
    // table, so rows and indexes agree.
    m_countrys.Fill();
    ActiveSelect = filter->GetActiveSelect();
    // A code the table lacks selects the no-restriction entry.
    CountryIndex = filter->GetCountry().empty() ? 0 : 1 + m_countrys.FindIndexByCode(filter->GetCountry());
}

void CDlgAirfieldFilter::CreateControls(wxFlexGridSizer* grid)
{
    QvUi::Row(grid, QvUi::Label(this, 1617, T(6169)), QvUi::Choice(this, IDC_APF_ACTIVE, {T(6148), T(6254), T(6255)}));
    // Row 0 is the no-restriction entry, which puts country i on row i + 1.
    std::vector<CString> countries = {T(6148)};
    for (int i = 0; i < m_countrys.GetSize(); ++i)
        countries.push_back(m_countrys[i].GetDisplayText());
    QvUi::Row(grid, QvUi::Label(this, 2006, T(6193)), QvUi::Choice(this, IDC_APF_COUNTRY, countries));
}

void CDlgAirfieldFilter::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_APF_ACTIVE))
        return;
    if (save)
    {
        // A list without a selection counts as row 0, no restriction.
        ActiveSelect = std::max(0, QvUi::GetSelection(this, IDC_APF_ACTIVE));
        CountryIndex = std::max(0, QvUi::GetSelection(this, IDC_APF_COUNTRY));
    }
    else
    {
        QvUi::SetSelection(this, IDC_APF_ACTIVE, ActiveSelect);
        QvUi::SetSelection(this, IDC_APF_COUNTRY, CountryIndex);
    }
}

bool CDlgAirfieldFilter::StoreCriteria()
{
    CString country;
    // Row 3 stands for m_countrys[2]. Row 0 leaves the code empty, which the constructor reads
    // back as row 0.
    if (CountryIndex > 0 && CountryIndex <= m_countrys.GetSize())
        country = m_countrys[CountryIndex - 1].GetCode();
    m_airfieldFilter->SetValues(ActiveSelect, country);
    return true;
}
