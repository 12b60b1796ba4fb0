// The aircraft-log filter sheet with its single page.
#pragma once

#include "settings/AirfieldInput.h"
#include "settings/FilterDates.h"
#include "settings/FilterSheet.h"

class CQuillavenDoc;
class CAircraftLogFilter;

class CDlgAircraftLogFilterPageFlight : public CKxPropertyPage
{
public:
    explicit CDlgAircraftLogFilterPageFlight(CQuillavenDoc* doc);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;
    void OnDateSelectChanged(int dateSelect);
    void UpdateDates();

    CQuillavenDoc* Document;
    // Read from the log when the page is initialised; not set before that.
    COleDateTime EarliestTakeOff;
    int DateSelect = 0; // 0, 2, 3 or 4
    COleDateTime DateFrom;
    COleDateTime DateTo;
    // Minutes since midnight, 0 to 1439, used when DateSelect is 4.
    int TimeFrom = 0;
    int TimeTo = 0;
    // The pilot and the airfields are held as typed names; the sheet looks up their ids when it
    // stores the criteria.
    CString PilotText;
    CString Comment;
    CString AirfieldFrom;
    CString AirfieldTo;

private:
    CFilterDates m_dates;
    CAirfieldInput m_from;
    CAirfieldInput m_to;
};

class CDlgAircraftLogFilter : public CFilterSheet
{
public:
    CDlgAircraftLogFilter(wxWindow* parent, CQuillavenDoc* doc, CAircraftLogFilter* filter, bool isNew);

    void OnFinish() override;
    // Writes the page's fields into the filter; true when the filter then restricts anything.
    bool StoreCriteria();
    CDlgAircraftLogFilterPageFlight* GetFlightPage() const { return m_page; }

private:
    CQuillavenDoc* m_document;
    // Edited in place, so it must outlive the sheet.
    CAircraftLogFilter* m_filter;
    CDlgAircraftLogFilterPageFlight* m_page;
};
