/*
 * Turns what a flight timer or GPS logger recorded into flights with times, landings and
 * airfields. Readers either hand over finished values with SetValues or add positions one by one
 * and let SplitTrack find the flight in them by speed. SplitTrack works on one flight at a time:
 * it trims the track to that flight and hands the remainder out as a new object, which can be
 * split again in turn. CGpsAirfield then matches a name or position to an airfield of the logbook
 * or of the reference list.
 */
#include "model/ImportFlight.h"

#include "airfields/Airfields.h"
#include "airfields/Countrys.h"
#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "model/Airfield.h"
#include "model/Settings.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"

#include <algorithm>
#include <cmath>

namespace {
// Only hour and minute count. An end earlier than the start is taken as the next day: 23:50 to
// 00:20 gives 20 - 1430 = -1410, plus 1440 is 30. Equal times give 0, never a full day.
int MinutesBetween(const COleDateTime& from, const COleDateTime& to)
{
    const int d = (to.GetHour() * 60 + to.GetMinute()) - (from.GetHour() * 60 + from.GetMinute());
    return d < 0 ? d + 1440 : d;
}
} // namespace

bool CGpsPos::IsValid() const { return Time != COleDateTime() && CCoordinate::IsValid(); }

CGpsAirfield::CGpsAirfield(const CString& name, double latitude, double longitude)
    : CCoordinate(latitude, longitude),
      m_name(name)
{
}

bool CGpsAirfield::SetName(const std::string& text)
{
    if (text.empty() || text == "----")
        m_name.clear();
    else
        m_name = wxString::FromUTF8(text).Strip(wxString::both);
    return true;
}

CString CGpsAirfield::GetDisplayText(CQuillavenDoc* document) const
{
    // The lookup runs with create false, so showing a list never adds airfields to the logbook.
    const int mode = document->GetSettings()->GetShowAirfieldsAs();
    if (const CAirfield* airfield = FindAirfield(document, false))
        return airfield->GetCodeOrName(mode);
    if (const CAirfields* reference = QvApp::GetAirfields())
    {
        // A name that is no known ICAO code still gets a second chance by position, provided the
        // position is valid.
        const CAirfields::CAirfield* known = m_name.empty() ? nullptr : reference->FindByIcao(m_name);
        if (!known && IsValid())
            known = reference->FindNearest(GetLatitude(), GetLongitude());
        if (known)
        {
            const CString iata = known->GetIcao().empty() ? CString() : reference->GetIataFromIcao(known->GetIcao());
            return CAirfield::PickCode(mode, known->GetName(), known->GetIcao(), iata);
        }
    }
    if (!m_name.empty())
        return m_name;
    if (!IsValid())
        return CString();
    const CString pattern = document->GetSettings()->GetCoordinateFormatPattern(false);
    return FormatCoordinate(2, GetLatitude(), pattern) + "/" + FormatCoordinate(3, GetLongitude(), pattern);
}

// The steps go from the surest match to the weakest, and the first hit ends the search. With
// create false nothing is written; with create true a row may be added to the logbook.
CAirfield* CGpsAirfield::FindAirfield(CQuillavenDoc* document, bool create) const
{
    CAirfieldData* airfields = document->GetAirfieldData();
    if (!m_name.empty())
    {
        // By ICAO code only: a name that happens to equal the code of
        // another airfield does not decide.
        const long id = airfields->FindIdByIcaoCode(m_name);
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
            // The first candidate may lie at exactly 2.0; after that a row must be strictly
            // nearer. Rows 4 and 9 both at 1.5 therefore give row 4, as the query runs in Id
            // order.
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
    // The country comes from the ICAO code of the reference airfield and stays empty when no
    // country is found for it.
    CString country;
    if (const CCountrys* countrys = QvApp::GetCountrys())
        if (const CCountry* c = countrys->FindByIcao(known->GetIcao()))
            country = c->GetCode();
    // A row of the reference airfield's code, or of its name (names are
    // unique), is taken; a new one gets no IATA code.
    long id = known->GetIcao().empty() ? -1 : airfields->FindIdByIcaoCode(known->GetIcao());
    // Looking up by name as well avoids adding a second row with a name that is already taken.
    if (id < 0)
        id = airfields->FindIdByName(known->GetName());
    if (id >= 0)
        return airfields->GetById(id);
    CDbEntryBase* entry = nullptr;
    bool written = false;
    // A reference airfield without a valid position is stored with 0.0 for both coordinates.
    if (!airfields->AddOrUpdate(&entry, &written, known->GetName(), true, known->GetIcao(), CString(), country,
                                known->IsValid() ? known->GetLatitude() : 0.0,
                                known->IsValid() ? known->GetLongitude() : 0.0, CString()))
        return nullptr;
    return static_cast<CAirfield*>(entry);
}

int CDeviceImportFlight::GetBlockMinutes() const { return MinutesBetween(m_offBlock, m_onBlock); }

int CDeviceImportFlight::GetFlightMinutes() const { return MinutesBetween(m_takeOff, m_landing); }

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
    // From now on the airfield getters return these two, even if the flight also has positions.
    m_hasAirfields = true;
}

CGpsAirfield CDeviceImportFlight::GetDepartureAirfield() const
{
    if (m_hasAirfields)
        return m_departure;
    CGpsAirfield result;
    // A first fix that is not valid leaves the result without a position; later fixes are not
    // tried.
    if (!m_positions.empty() && m_positions.front()->IsValid())
        result.SetPosition(m_positions.front()->GetLatitude(), m_positions.front()->GetLongitude());
    return result;
}

CGpsAirfield CDeviceImportFlight::GetArrivalAirfield() const
{
    if (m_hasAirfields)
        return m_arrival;
    CGpsAirfield result;
    if (!m_positions.empty() && m_positions.back()->IsValid())
        result.SetPosition(m_positions.back()->GetLatitude(), m_positions.back()->GetLongitude());
    return result;
}

void CDeviceImportFlight::AddAltitude(int altitude) { m_altitudes.push_back(altitude); }

// Takes ownership of the position. Positions belong in before SplitTrack, which checks the time
// order of a track only once.
void CDeviceImportFlight::AddPosition(CGpsPos* position) { m_positions.emplace_back(position); }

// The list borrows the pointer, so the position must stay in m_positions. Only the last candidate
// is compared, hence calls must come in time order. For 10:15:05 and 10:15:40, list 0 keeps
// 10:15:05 and list 1 ends with 10:15:40.
void CDeviceImportFlight::AddTimeCandidate(int list, CGpsPos* position)
{
    if (list != 0 && list != 1)
        return;
    if (!m_candidates)
        m_candidates = std::make_unique<CandidateList[]>(2);
    CandidateList& candidates = m_candidates[list];
    const auto sameMinute = [](const COleDateTime& a, const COleDateTime& b) {
        return a.GetHour() == b.GetHour() && a.GetMinute() == b.GetMinute();
    };
    if (candidates.empty() || !sameMinute(candidates.back()->GetTime(), position->GetTime()))
        candidates.push_back(position);
    else if (list == 1)
        candidates.back() = position;
}

const CDeviceImportFlight::CandidateList* CDeviceImportFlight::GetTimeCandidates(int list) const
{
    if (!m_candidates || (list != 0 && list != 1))
        return nullptr;
    return &m_candidates[list];
}

bool CDeviceImportFlight::IsWithinBlockTime(const CGpsPos* position) const
{
    // Both ends count: a fix at the off-block or on-block time itself is within.
    return m_offBlock <= position->GetTime() && position->GetTime() <= m_onBlock;
}

bool CDeviceImportFlight::IsValid() const
{
    // A default COleDateTime is the zero date, not an invalid one, so an unset time has to be
    // compared separately.
    const COleDateTime zero;
    if (!m_date.IsValid() || m_date == zero)
        return false;
    for (const COleDateTime* t : {&m_offBlock, &m_takeOff, &m_landing, &m_onBlock})
        if (!t->IsValid() || *t == zero)
            return false;
    return true;
}

void CDeviceImportFlight::DropUntimelyPositions(int& total)
{
    // The longest run of fixes with rising times stays (found in n log n);
    // a fix without time, or one that goes back in time or stands far
    // ahead of its neighbours, would otherwise give false speeds and cut
    // the flight.
    const size_t count = m_positions.size();
    const COleDateTime zero;
    // tails[k] is the index of the fix with the earliest time that ends a rising run of k + 1
    // fixes; previous links each fix to the one before it in its run.
    std::vector<size_t> tails;
    std::vector<long> previous(count, -1);
    for (size_t i = 0; i < count; ++i)
    {
        const COleDateTime& t = m_positions[i]->GetTime();
        if (!t.IsValid() || t == zero)
            continue;
        // The search finds the first tail that is not earlier, so times rise strictly. For 10:00,
        // 10:01, 12:00, 10:02, 10:03 the fix at 10:02 replaces 12:00 as third tail and 10:03
        // extends the run; 12:00 is dropped and total falls by 1.
        const auto at = std::lower_bound(tails.begin(), tails.end(), t, [&](size_t index, const COleDateTime& time) {
            return m_positions[index]->GetTime() < time;
        });
        if (at != tails.begin())
            previous[i] = static_cast<long>(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> keep(count, false);
    // Walks back from the end of the longest run. Without a single usable time the loop does not
    // start and all fixes go.
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = previous[static_cast<size_t>(i)])
        keep[static_cast<size_t>(i)] = true;
    size_t kept = 0;
    // Closes the gaps in place. kept never passes i, so no fix is overwritten before it has been
    // looked at.
    for (size_t i = 0; i < count; ++i)
        if (keep[i])
            m_positions[kept++] = std::move(m_positions[i]);
    m_positions.resize(kept);
    total -= static_cast<int>(count - kept);
}

void CDeviceImportFlight::SplitTrack(int& total, std::unique_ptr<CDeviceImportFlight>& cutOff, int taxiThreshold,
                                     int toLaThreshold)
{
    if (m_positions.empty())
        return;
    if (!m_timesInOrder)
        DropUntimelyPositions(total);
    m_timesInOrder = true;
    const size_t count = m_positions.size();
    if (count == 0)
        return;

    // Speeds from distance and time, unless the source gave any.
    bool hasSpeed = false;
    for (const auto& p : m_positions)
        if (p->GetSpeed() > 0)
        {
            hasSpeed = true;
            break;
        }
    // Distance in nautical miles over seconds, as knots: 0.5 in 30 s is 3600 * 0.5 / 30 = 60. The
    // first fix has no predecessor and stays at 0, as do fixes with no distance or no time between
    // them.
    if (!hasSpeed)
        for (size_t i = 1; i < count; ++i)
        {
            const CGpsPos& a = *m_positions[i - 1];
            CGpsPos& b = *m_positions[i];
            const double d = GetDistance(a.GetLatitude(), a.GetLongitude(), b.GetLatitude(), b.GetLongitude());
            const long long t =
                std::llround((static_cast<double>(b.GetTime()) - static_cast<double>(a.GetTime())) * 86400.0);
            if (d > 0 && t > 0)
                b.SetSpeed(static_cast<int>(3600.0 * d / static_cast<double>(t)));
        }

    enum
    {
        Stopped,
        Taxi,
        Fast
    };
    // A speed equal to a threshold belongs to the slower state: with thresholds 5 and 40, a speed
    // of 40 is still taxi and 41 is fast.
    const auto stateOf = [&](const CGpsPos& p) {
        return p.GetSpeed() > toLaThreshold ? Fast : p.GetSpeed() > taxiThreshold ? Taxi : Stopped;
    };
    // Starting from Stopped makes a track that begins in motion yield an off-block fix at once.
    // The loop then acts on changes of state only and ends at the first fix of a following flight.
    int previous = Stopped;
    bool airborne = false;
    std::vector<size_t> offBlock, onBlock;
    long reTaxi = -1, endOfFast = -1, cut = -1;
    for (size_t i = 0; i < count && cut < 0; ++i)
    {
        const CGpsPos& p = *m_positions[i];
        const int state = stateOf(p);
        if (state == previous)
            continue;
        if (previous == Stopped && state == Taxi)
        {
            if (!airborne)
                offBlock.push_back(i);
            else if (reTaxi < 0)
                reTaxi = static_cast<long>(i);
        }
        else if (previous == Stopped && state == Fast)
        {
            if (airborne)
                cut = static_cast<long>(i);
            else
            {
                offBlock.push_back(i);
                airborne = true;
                m_takeOff = p.GetTime();
            }
        }
        else if (previous == Taxi && state == Stopped)
        {
            if (airborne)
                onBlock.push_back(i);
        }
        else if (previous == Taxi && state == Fast)
        {
            if (!airborne)
            {
                airborne = true;
                m_takeOff = p.GetTime();
            }
            else if (onBlock.empty())
            {
                // Touch-and-go: airborne again without a stop. Its landing
                // was counted when the speed fell below take-off speed.
                endOfFast = -1;
            }
            else
                cut = static_cast<long>(i);
        }
        else // from fast to stopped or taxi
        {
            // A later landing overwrites the time, so m_landing ends as the last one while
            // m_landings counts them all.
            endOfFast = static_cast<long>(i);
            m_landing = p.GetTime();
            ++m_landings;
            if (state == Stopped)
                onBlock.push_back(i);
        }
        if (cut < 0)
            previous = state;
    }

    size_t end = count; // positions kept: [0, end)
    if (cut >= 0)
    {
        cutOff = std::make_unique<CDeviceImportFlight>();
        // The next flight begins with the first taxi after a stop; without one, where the fast run
        // ended.
        long start = reTaxi >= 0 ? reTaxi : endOfFast;
        if (start < 0)
            start = cut;
        // The fixes from the re-taxi or the end of the fast run up to the cut
        // belong to both flights and are copied; the rest moves over instead
        // of being copied again for every flight of a long track.
        cutOff->m_positions.reserve(count - static_cast<size_t>(start));
        for (size_t i = static_cast<size_t>(start); i < count; ++i)
            cutOff->m_positions.push_back(i < static_cast<size_t>(cut) ? std::make_unique<CGpsPos>(*m_positions[i])
                                                                       : std::move(m_positions[i]));
        cutOff->m_timesInOrder = true;
        // With several stops before the cut the last is not used for this flight: stops at fixes
        // 120 and 150 leave 120 as its on-block fix.
        if (onBlock.size() > 1)
            onBlock.pop_back();
        end = static_cast<size_t>(cut);
    }
    else if (previous != Stopped)
    {
        // The track ends in motion: its last fix serves as on-block, and also as the landing if
        // the speed was still fast.
        if (previous == Fast)
        {
            m_landing = m_positions.back()->GetTime();
            ++m_landings;
        }
        onBlock.push_back(count - 1);
    }

    size_t begin = 0;
    // Without a take-off the times stay unset, IsValid stays false and the track is not trimmed.
    if (airborne && !offBlock.empty() && !onBlock.empty())
    {
        m_offBlock = m_positions[offBlock.front()]->GetTime();
        m_date = m_offBlock;
        m_onBlock = m_positions[onBlock.back()]->GetTime();
        begin = offBlock.front();
        end = onBlock.back() + 1;
    }
    if (airborne)
    {
        // A choice is offered only when there is more than one. The pointers survive the erasing
        // below, since that moves the owning pointers and not the positions.
        if (offBlock.size() > 1)
            for (size_t i : offBlock)
                AddTimeCandidate(0, m_positions[i].get());
        if (onBlock.size() > 1)
            for (size_t i : onBlock)
                AddTimeCandidate(1, m_positions[i].get());
    }
    // Positions outside [begin, end) go; candidates lie inside.
    if (end < count)
    {
        // The tail goes first, because erasing the front would shift the index end.
        m_positions.erase(m_positions.begin() + static_cast<std::ptrdiff_t>(end), m_positions.end());
        total -= static_cast<int>(count - end);
    }
    if (begin > 0)
    {
        m_positions.erase(m_positions.begin(), m_positions.begin() + static_cast<std::ptrdiff_t>(begin));
        total -= static_cast<int>(begin);
    }
}
