// Filter dialog of the person list: active and the four (for an airline
// pilot five) roles.
#pragma once

#include "settings/ListFilterDialog.h"

class CPersonFilter;

class CDlgPersonFilter : public CListFilterDialog
{
public:
    CDlgPersonFilter(wxWindow* parent, CQuillavenDoc* doc, CPersonFilter* filter, bool isNew);

    // The cabin-crew row exists only for an airline pilot.
    bool HasCabinCrewRow() const;

    int ActiveSelect = 0;
    int CrewIndex = 0; // value + 1
    int InstructorIndex = 0;
    int StudentIndex = 0;
    int PassengerIndex = 0;
    int CabinCrewIndex = 0;

protected:
    void CreateControls(wxFlexGridSizer* grid) override;
    void DoDataExchange(bool save) override;
    bool StoreCriteria() override;

private:
    CPersonFilter* m_personFilter;
};
