// Filter dialog of the airfield list: active and country.
#pragma once

#include "airfields/Countrys.h"
#include "settings/ListFilterDialog.h"

class CAirfieldFilter;

class CDlgAirfieldFilter : public CListFilterDialog
{
public:
    CDlgAirfieldFilter(wxWindow* parent, CQuillavenDoc* doc, CAirfieldFilter* filter, bool isNew);

    int ActiveSelect = 0;
    int CountryIndex = 0; // 0 no restriction, else 1 + index in the country table
    const CCountrys& GetCountrys() const { return m_countrys; }

protected:
    void CreateControls(wxFlexGridSizer* grid) override;
    void DoDataExchange(bool save) override;
    bool StoreCriteria() override;

private:
    CAirfieldFilter* m_airfieldFilter;
    CCountrys m_countrys;
};
