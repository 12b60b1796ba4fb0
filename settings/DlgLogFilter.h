// The flight-log filter sheet: pages Flight, Pilot, Type and Extras. It
// turns the filter's ids into names for the pages when it is constructed and
// the names back into ids when it is finished; it answers OK only when the
// filter then restricts anything.
#pragma once

#include "settings/FilterSheet.h"

class CQuillavenDoc;
class CLogFilter;
class CDlgLogFilterPageFlight;
class CDlgLogFilterPagePilot;
class CDlgLogFilterPageAircraft;
class CDlgLogFilterPageExtras;

class CDlgLogFilter : public CFilterSheet
{
public:
    CDlgLogFilter(wxWindow* parent, CQuillavenDoc* doc, CLogFilter* filter, bool isNew);

    void OnFinish() override;
    // Writes the pages' criteria into the filter; true when it restricts.
    bool StoreCriteria();

    CQuillavenDoc* GetDocument() const { return m_document; }
    CDlgLogFilterPageFlight* GetFlightPage() const { return m_flight; }
    CDlgLogFilterPagePilot* GetPilotPage() const { return m_pilot; }
    CDlgLogFilterPageAircraft* GetAircraftPage() const { return m_aircraft; }
    CDlgLogFilterPageExtras* GetExtrasPage() const { return m_extras; }

private:
    void LoadCriteria();

    CQuillavenDoc* m_document;
    CLogFilter* m_filter;
    CDlgLogFilterPageFlight* m_flight;
    CDlgLogFilterPagePilot* m_pilot;
    CDlgLogFilterPageAircraft* m_aircraft;
    CDlgLogFilterPageExtras* m_extras;
};
