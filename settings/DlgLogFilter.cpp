/*
 * Moves the criteria of a flight-log filter to and from four pages. LoadCriteria fills the pages'
 * fields and StoreCriteria reads them back, so a criterion added to one must be added to the other
 * with the matching conversion. Several codes are shifted by one on the way, because the pages
 * count list rows from 0 while the filter uses -1 below its first code.
 */
#include "settings/DlgLogFilter.h"

#include "model/LogCommon.h"
#include "model/LogFilter.h"
#include "model/QuillavenDoc.h"
#include "settings/DlgLogFilterPageAircraft.h"
#include "settings/DlgLogFilterPageExtras.h"
#include "settings/DlgLogFilterPageFlight.h"
#include "settings/DlgLogFilterPagePilot.h"
#include "settings/SettingsCommon.h"

using namespace QvSet;

CDlgLogFilter::CDlgLogFilter(wxWindow* parent, CQuillavenDoc* doc, CLogFilter* filter, bool isNew)
    : CFilterSheet(parent, doc, filter, isNew),
      m_document(doc),
      m_filter(filter)
{
    m_flight = new CDlgLogFilterPageFlight(doc);
    m_pilot = new CDlgLogFilterPagePilot(doc);
    m_aircraft = new CDlgLogFilterPageAircraft(doc);
    m_extras = new CDlgLogFilterPageExtras(doc);
    AddPage(m_flight, T(6115), T(4997));
    AddPage(m_pilot, T(6117), T(4998));
    AddPage(m_aircraft, T(6070), T(4999));
    AddPage(m_extras, T(6248), T(5000));
    SetFirstFinishPage(0);
    // Comes last because it writes straight into the page objects created above.
    LoadCriteria();
}

void CDlgLogFilter::LoadCriteria()
{
    const CLogFilter& f = *m_filter;
    const CSettings* settings = m_document->GetSettings();
    m_flight->DateSelect = f.GetDateSelect();
    // For the other codes the page keeps its own defaults for count and unit.
    if (f.GetDateSelect() == 1)
    {
        m_flight->Count = f.GetDateSelectCount();
        m_flight->Unit = f.GetDateSelectCountUnit();
    }
    m_flight->DateFrom = f.GetDateFrom();
    m_flight->DateTo = f.GetDateTo();
    // The stored dates hold a time of day only for code 4; 06:30 is loaded as 390 minutes.
    m_flight->TimeFrom = f.GetDateSelect() == 4 ? MinutesOfDay(f.GetDateFrom()) : 0;
    m_flight->TimeTo = f.GetDateSelect() == 4 ? MinutesOfDay(f.GetDateTo()) : 0;
    // Turns the stored code into a list row: -1 becomes row 0 and code 2 becomes row 3.
    // StoreCriteria subtracts the one again.
    m_flight->TypeOfFlight = f.GetTypeOfFlight() + 1;
    m_flight->AircraftText = AircraftName(m_document, f.GetAircraftId());
    m_flight->TypeText = TypeName(m_document, f.GetTypeId());

    m_pilot->FlightAs = f.GetFlightAs();
    m_pilot->PilotFlying = f.GetPilotFlying();
    m_pilot->CrewText = PersonName(m_document, f.GetCrewId());

    // Not shifted like the four below, because the category list carries the code itself, -1
    // included, as row data.
    m_aircraft->Category = f.GetCategory();
    m_aircraft->ClassIndex = f.GetClass() + 1;
    m_aircraft->EngineIndex = f.GetEngine() + 1;
    m_aircraft->WeightIndex = f.GetWeight() + 1;
    m_aircraft->OperationIndex = f.GetOperation() + 1;

    // Without the IFR rating the page starts from -1 rather than the stored value.
    m_extras->Approaches = settings->HasRatingIfr() ? f.GetApproaches() : -1;
    m_extras->PassengerText = PersonName(m_document, f.GetPassengerId());
    // Without the commercial setting the stored passenger limits are replaced by 0 to 999.
    m_extras->PaxFrom = settings->IsCommercial() ? f.GetPaxFrom() : 0;
    m_extras->PaxTo = settings->IsCommercial() ? f.GetPaxTo() : 999;
    m_extras->Comment = f.GetComment();
    m_extras->AirfieldFrom = AirfieldName(m_document, f.GetAirfieldFromId());
    m_extras->AirfieldTo = AirfieldName(m_document, f.GetAirfieldToId());
    m_extras->TakeOffType = f.GetTakeOffType();
}

// Looks up the ids for the names, rebuilds the dates and hands everything to the filter in one
// SetValues call. The arguments are mostly plain numbers, so a swapped pair would still compile.
bool CDlgLogFilter::StoreCriteria()
{
    CDlgLogFilterPageFlight& fl = *m_flight;
    const long aircraftId = AircraftIdByName(m_document, fl.AircraftText, QvIsNoRestriction(fl.AircraftText));
    const long typeId = TypeIdByName(m_document, fl.TypeText, QvIsNoRestriction(fl.TypeText));
    const long crewId = PersonIdByName(m_document, m_pilot->CrewText, QvIsNoRestriction(m_pilot->CrewText));
    const long passengerId =
        PersonIdByName(m_document, m_extras->PassengerText, QvIsNoRestriction(m_extras->PassengerText));
    const long fromId = AirfieldIdByName(m_document, m_extras->AirfieldFrom);
    const long toId = AirfieldIdByName(m_document, m_extras->AirfieldTo);
    COleDateTime from = fl.DateFrom;
    COleDateTime to = fl.DateTo;
    // Puts the minutes back into the dates: 390 / 60 = 6 and 390 % 60 = 30 give 06:30.
    if (fl.DateSelect == 4)
    {
        from = QvLog::AtTime(from, fl.TimeFrom / 60, fl.TimeFrom % 60);
        to = QvLog::AtTime(to, fl.TimeTo / 60, fl.TimeTo % 60);
    }
    const int flightAs = m_pilot->FlightAs;
    // The pilot-flying choice counts only for these FlightAs values. With 4, for example, -1 is
    // stored whatever the page holds, and the page's own field stays as it was.
    const bool pilotFlyingApplies = flightAs == 0 || flightAs == 1 || flightAs == 2 || flightAs == 3 || flightAs == 6;
    // Count and unit are stored as 0 unless DateSelect is 1, so values left over from an earlier
    // choice do not reach the filter.
    m_filter->SetValues(fl.DateSelect, fl.DateSelect == 1 ? fl.Count : 0, fl.DateSelect == 1 ? fl.Unit : 0, from, to,
                        fl.TypeOfFlight - 1, flightAs, pilotFlyingApplies ? m_pilot->PilotFlying : -1, crewId,
                        aircraftId, typeId, m_aircraft->Category, m_aircraft->ClassIndex - 1,
                        m_aircraft->EngineIndex - 1, m_aircraft->WeightIndex - 1, m_aircraft->OperationIndex - 1,
                        m_extras->Approaches, passengerId, m_extras->PaxFrom, m_extras->PaxTo, m_extras->Comment,
                        fromId, toId, m_extras->TakeOffType);
    return m_filter->IsActive();
}

void CDlgLogFilter::OnFinish()
{
    // Has to come before EndIfActive, so that the filter holds the new criteria by then.
    StoreCriteria();
    EndIfActive();
}
