// A flight read from a flight-timer device or a GPS logger, as the
// flight-log editor takes it over: date, tail number, the four times, the
// landings, and the two airfields by position and text.
#pragma once

#include "airfields/Coordinate.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

class CQuillavenDoc;
class CAirfield;

// An airfield of an imported flight: its position and the text the device
// gave (an ICAO code or a name).
class CGpsAirfield : public CCoordinate
{
public:
    CGpsAirfield() = default;
    CGpsAirfield(const CString& name, double latitude, double longitude);

    const CString& GetName() const { return m_name; }

    // The logbook's airfield for it: by name or ICAO code, else the nearest
    // with a position within 2 NM; else, when allowed, one made from the
    // reference airfields (by code, else the nearest). Null when none.
    CAirfield* FindAirfield(CQuillavenDoc* document, bool create) const;

private:
    CString m_name;
};

class CDeviceImportFlight
{
public:
    virtual ~CDeviceImportFlight() = default;

    const COleDateTime& GetDate() const { return m_date; }
    CString GetTailNumber() const { return m_tailNumber.Strip(wxString::both); }
    const COleDateTime& GetOffBlockTime() const { return m_offBlock; }
    const COleDateTime& GetTakeOffTime() const { return m_takeOff; }
    const COleDateTime& GetLandingTime() const { return m_landing; }
    const COleDateTime& GetOnBlockTime() const { return m_onBlock; }
    int GetLandings() const { return m_landings; }
    // Minutes from off-block to on-block, and from take-off to landing
    // (over midnight plus 1440).
    int GetBlockMinutes() const;
    int GetFlightMinutes() const;
    virtual CGpsAirfield GetDepartureAirfield() const { return m_departure; }
    virtual CGpsAirfield GetArrivalAirfield() const { return m_arrival; }

    void SetValues(const COleDateTime& date, const CString& tailNumber, const COleDateTime& offBlock,
                   const COleDateTime& takeOff, const COleDateTime& landing, const COleDateTime& onBlock,
                   int landings, const CGpsAirfield& departure, const CGpsAirfield& arrival);

private:
    COleDateTime m_date;
    CString m_tailNumber;
    COleDateTime m_offBlock, m_takeOff, m_landing, m_onBlock;
    int m_landings = 1;
    CGpsAirfield m_departure, m_arrival;
};
