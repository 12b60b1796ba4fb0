// Filter dialog of the cost list: date ranges and aircraft.
#pragma once

#include "platform/OleDateTime.h"
#include "settings/ListFilterDialog.h"

class CCostFilter;

class CDlgCostFilter : public CListFilterDialog
{
public:
    CDlgCostFilter(wxWindow* parent, CQuillavenDoc* doc, CCostFilter* filter, bool isNew);

    // The pickers' dates for a preset range, from today's local date
    // (5 and 6 keep the user's dates).
    static void RangeFor(int dateSelect, const COleDateTime& today, const COleDateTime& earliest, COleDateTime& from,
                         COleDateTime& to);
    void UpdateDates();
    void UpdateControls();

    int DateSelect = 0;
    COleDateTime DateFrom;
    COleDateTime DateTo;
    CString AircraftText;
    COleDateTime EarliestCost;

protected:
    void CreateControls(wxFlexGridSizer* grid) override;
    void DoDataExchange(bool save) override;
    bool StoreCriteria() override;

private:
    CCostFilter* m_costFilter;
};
