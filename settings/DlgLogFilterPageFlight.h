// Flight-log filter page Flight: period, kind of flight, aircraft and type.
#pragma once

#include "settings/FilterDates.h"
#include "ui/KxPropertySheet.h"

class CQuillavenDoc;

class CDlgLogFilterPageFlight : public CKxPropertyPage
{
public:
    explicit CDlgLogFilterPageFlight(CQuillavenDoc* doc);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void OnDateSelectChanged(int index);
    void UpdateDates();
    void UpdateControls();

    CQuillavenDoc* Document;
    COleDateTime EarliestTakeOff;
    int DateSelect = 0;
    int Count = 0;
    int Unit = 0;
    COleDateTime DateFrom;
    COleDateTime DateTo;
    int TimeFrom = 0; // minutes of the day, -1 invalid
    int TimeTo = 0;
    int TypeOfFlight = 0; // value + 1
    CString AircraftText;
    CString TypeText;

private:
    CFilterDates m_dates;
    bool m_initialised = false;
};
