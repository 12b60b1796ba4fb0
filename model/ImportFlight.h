// A flight read from a flight-timer device or a GPS logger, as the
// flight-log editor takes it over: date, tail number, the four times, the
// landings, the two airfields, and the altitude samples and positions that
// are stored with the new entry.
#pragma once

#include "airfields/Coordinate.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class CQuillavenDoc;
class CAirfield;

// One recorded position: where, when, how fast (knots) and how high (as the
// source gave it, no unit conversion).
class CGpsPos : public CCoordinate
{
public:
    CGpsPos() = default;
    CGpsPos(double latitude, double longitude) : CCoordinate(latitude, longitude) {}
    CGpsPos(const CGpsPos& other) = default;
    CGpsPos& operator=(const CGpsPos& other) = default;
    ~CGpsPos() override = default;

    const COleDateTime& GetTime() const { return Time; }
    int GetSpeed() const { return Speed; }
    void SetSpeed(int speed) { Speed = speed; }
    int GetAltitude() const { return Altitude; }
    // A time that is not the zero date and a valid coordinate.
    bool IsValid() const;

    COleDateTime Time;
    int Speed = 0;
    int Altitude = 0;
};

// An airfield of an imported flight: its position and the text the device
// gave (an ICAO code or a name).
class CGpsAirfield : public CCoordinate
{
public:
    CGpsAirfield() = default;
    CGpsAirfield(const CString& name, double latitude, double longitude);

    const CString& GetName() const { return m_name; }
    // Empty text and "----" give no name; others are trimmed. Always true.
    bool SetName(const std::string& text);
    void SetPosition(double latitude, double longitude)
    {
        m_latitude = latitude;
        m_longitude = longitude;
    }

    // The logbook's airfield for it: by ICAO code, else the nearest with a
    // position within 2 NM; else, when allowed, one made from the reference
    // airfields (by code, else the nearest), without IATA code. Null when
    // none.
    CAirfield* FindAirfield(CQuillavenDoc* document, bool create) const;
    // The text the list of imported flights shows: the logbook's airfield
    // by the settings' airfield mode, else a reference airfield, else the
    // name, else the position, else empty.
    CString GetDisplayText(CQuillavenDoc* document) const;

private:
    CString m_name;
};

class CDeviceImportFlight
{
public:
    using PositionList = std::vector<std::unique_ptr<CGpsPos>>;
    // Borrowed from the positions.
    using CandidateList = std::vector<CGpsPos*>;

    CDeviceImportFlight() = default;
    CDeviceImportFlight(const CDeviceImportFlight&) = delete;
    CDeviceImportFlight& operator=(const CDeviceImportFlight&) = delete;
    virtual ~CDeviceImportFlight() = default;

    const COleDateTime& GetDate() const { return m_date; }
    CString GetTailNumber() const { return m_tailNumber.Strip(wxString::both); }
    const COleDateTime& GetOffBlockTime() const { return m_offBlock; }
    const COleDateTime& GetTakeOffTime() const { return m_takeOff; }
    const COleDateTime& GetLandingTime() const { return m_landing; }
    const COleDateTime& GetOnBlockTime() const { return m_onBlock; }
    int GetLandings() const { return m_landings; }
    void SetOffBlockTime(const COleDateTime& time) { m_offBlock = time; }
    void SetOnBlockTime(const COleDateTime& time) { m_onBlock = time; }
    // Minutes from off-block to on-block, and from take-off to landing
    // (over midnight plus 1440).
    int GetBlockMinutes() const;
    int GetFlightMinutes() const;
    // The airfields a reader gave with SetValues; otherwise the positions
    // of the first and last fix (without a name).
    virtual CGpsAirfield GetDepartureAirfield() const;
    virtual CGpsAirfield GetArrivalAirfield() const;

    void SetValues(const COleDateTime& date, const CString& tailNumber, const COleDateTime& offBlock,
                   const COleDateTime& takeOff, const COleDateTime& landing, const COleDateTime& onBlock, int landings,
                   const CGpsAirfield& departure, const CGpsAirfield& arrival);

    void AddAltitude(int altitude);
    void AddPosition(CGpsPos* position);
    // List 0 keeps the first fix of each minute (off-block choices), list 1
    // the last (on-block choices). Other list numbers do nothing.
    void AddTimeCandidate(int list, CGpsPos* position);
    // Null when no candidate was ever added or the number is not 0 or 1.
    const CandidateList* GetTimeCandidates(int list) const;
    bool HasAltitudes() const { return m_altitudes.size() > 1; }
    const std::vector<int>& GetAltitudes() const { return m_altitudes; }
    bool HasPositions() const { return m_positions.size() > 1; }
    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    const PositionList& GetPositions() const { return m_positions; }
    bool IsWithinBlockTime(const CGpsPos* position) const;
    // A date and four times that are set and valid.
    bool IsValid() const;

    // Cuts the track into flights by speed: taxi above taxiThreshold knots,
    // fast above toLaThreshold. Sets the times and landings of this flight,
    // may hand out the rest of the track as a new flight (cutOff), and
    // keeps the running position total up to date. Fixes without a time or
    // out of time order are removed first and take no part.
    void SplitTrack(int& total, std::unique_ptr<CDeviceImportFlight>& cutOff, int taxiThreshold, int toLaThreshold);

protected:
    // Removes the fixes without a time and those out of time order (the
    // fewest that leave the times rising), keeping the total up to date.
    void DropUntimelyPositions(int& total);

    COleDateTime m_date;
    CString m_tailNumber;
    COleDateTime m_offBlock, m_takeOff, m_landing, m_onBlock;
    int m_landings = 0;
    bool m_hasAirfields = false;
    CGpsAirfield m_departure, m_arrival;
    std::vector<int> m_altitudes;
    PositionList m_positions;
    // Set once the untimely fixes are gone, also for a part cut off a
    // checked track, so that the rest of a long track is not checked again
    // for each of its flights.
    bool m_timesInOrder = false;
    std::unique_ptr<CandidateList[]> m_candidates;
};

// The two import wizards towards their list of imported flights.
class IDlgGpsFlight
{
public:
    virtual std::vector<std::unique_ptr<CDeviceImportFlight>>& GetFlights() = 0;
    virtual bool IsGpsDataWanted() const = 0;

protected:
    ~IDlgGpsFlight() = default;
};
