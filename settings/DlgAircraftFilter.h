// Filter dialog of the aircraft list: active, type, category and the coded
// type values.
#pragma once

#include "settings/ListFilterDialog.h"

class CAircraftFilter;

class CDlgAircraftFilter : public CListFilterDialog
{
public:
    CDlgAircraftFilter(wxWindow* parent, CQuillavenDoc* doc, CAircraftFilter* filter, bool isNew);

    int ActiveSelect = 0;
    CString TypeText;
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
    CAircraftFilter* m_aircraftFilter;
};

// The rows of the coded type values shared by both dialogs.
void QvAddTypeCodeRows(wxWindow* parent, wxFlexGridSizer* grid, const int ids[5], const int labels[5]);
void QvExchangeTypeCodes(wxWindow* parent, const int ids[5], bool save, int& category, int* indices[4]);
