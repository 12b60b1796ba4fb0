#include "model/ImportFlight.h"

#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "core/KxDb.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"

namespace
{
int MinutesBetween(const COleDateTime& from, const COleDateTime& to)
{
    const int d = (to.GetHour() * 60 + to.GetMinute()) - (from.GetHour() * 60 + from.GetMinute());
    return d < 0 ? d + 1440 : d;
}
} // namespace

CGpsAirfield::CGpsAirfield(const CString& name, double latitude, double longitude)
    : CCoordinate(latitude, longitude), m_name(name)
{
}

CAirfield* CGpsAirfield::FindAirfield(CQuillavenDoc* document, bool create) const
{
    CAirfieldData* airfields = document->GetAirfieldData();
    if (!m_name.empty())
    {
        long id = airfields->FindIdByName(m_name);
        if (id < 0)
            id = airfields->FindIdByIcaoCode(m_name);
        if (id >= 0)
            return airfields->GetById(id);
    }
    if (IsValid())
    {
        // The nearest stored airfield within 2 NM (the first of equally near ones).
        CKxDbCommand cmd(document->GetConnection());
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            "SELECT Id,Latitude,Longitude FROM Airfield WHERE Latitude IS NOT NULL AND Longitude IS NOT NULL "
            "ORDER BY Id");
        long best = -1;
        double bestDistance = 2.0;
        for (; rs->HasRecord(); rs->MoveNext())
        {
            long id = -1;
            double latitude = 0;
            double longitude = 0;
            rs->FillValueLong(0, id, -1);
            rs->FillValueDouble(1, latitude);
            rs->FillValueDouble(2, longitude);
            const double distance = GetDistance(GetLatitude(), GetLongitude(), latitude, longitude);
            if (distance <= bestDistance && (best < 0 || distance < bestDistance))
            {
                best = id;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return airfields->GetById(best);
    }
    if (!create)
        return nullptr;
    const CAirfields* reference = QvApp::GetAirfields();
    if (!reference)
        return nullptr;
    const CAirfields::CAirfield* known = reference->FindByIcao(m_name);
    if (!known && IsValid())
        known = reference->FindNearest(GetLatitude(), GetLongitude());
    if (!known)
        return nullptr;
    CString country;
    if (const CCountrys* countrys = QvApp::GetCountrys())
        if (const CCountry* c = countrys->FindByIcao(known->GetIcao()))
            country = c->GetCode();
    bool created = false;
    return airfields->FindOrCreate(known->GetName(), known->GetIcao(), reference->GetIataFromIcao(known->GetIcao()),
                                   country, known->GetLatitude(), known->GetLongitude(), false, &created);
}

int CDeviceImportFlight::GetBlockMinutes() const
{
    return MinutesBetween(m_offBlock, m_onBlock);
}

int CDeviceImportFlight::GetFlightMinutes() const
{
    return MinutesBetween(m_takeOff, m_landing);
}

void CDeviceImportFlight::SetValues(const COleDateTime& date, const CString& tailNumber, const COleDateTime& offBlock,
                                    const COleDateTime& takeOff, const COleDateTime& landing,
                                    const COleDateTime& onBlock, int landings, const CGpsAirfield& departure,
                                    const CGpsAirfield& arrival)
{
    m_date = date;
    m_tailNumber = tailNumber;
    m_offBlock = offBlock;
    m_takeOff = takeOff;
    m_landing = landing;
    m_onBlock = onBlock;
    m_landings = landings;
    m_departure = departure;
    m_arrival = arrival;
}
