// Filter dialog of the type list: the aircraft filter without the type.
#pragma once

#include "settings/ListFilterDialog.h"

class CTypeFilter;

class CDlgTypeFilter : public CListFilterDialog
{
public:
    CDlgTypeFilter(wxWindow* parent, CQuillavenDoc* doc, CTypeFilter* filter, bool isNew);

    int ActiveSelect = 0;
    int Category = -1;
    int ClassIndex = 0;
    int EngineIndex = 0;
    int WeightIndex = 0;
    int OperationIndex = 0;

protected:
    void CreateControls(wxFlexGridSizer* grid) override;
    void DoDataExchange(bool save) override;
    bool StoreCriteria() override;

private:
    CTypeFilter* m_typeFilter;
};
