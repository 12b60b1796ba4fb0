/*
 * Builds flights from the tracks of a GPX file while it is being parsed, and afterwards cuts and
 * sorts them. Parsing goes down level by level: the file reader makes a flight for each trk, the
 * flight makes a position for each trkpt, and each new object becomes the parser's observer so
 * that it receives its own content. AnalyseFlights then works on the finished list.
 */
#include "devices/GpxImport.h"

#include "core/base/KxProgress.h"

#include <algorithm>
#include <climits>

namespace {
// Truncated toward zero, and held within int: a file's number may be any
// length.
int ToInt(double value)
{
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

bool CGpxImportPos::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    if (name == "time")
        return parser->GetTextIsoDateTime(Time);
    if (name == "speed")
    {
        double metresPerSecond = 0;
        if (!parser->GetTextDouble(metresPerSecond, false))
            return false;
        // Metres per second become knots, truncated: 10 m/s is 36000 m/h, divided by 1852 gives
        // 19.4, stored as 19. Zero and negative speeds leave the field as it was.
        if (metresPerSecond > 0)
            Speed = ToInt(metresPerSecond * 3600.0 / 1852.0);
        return true;
    }
    if (name == "ele")
    {
        double altitude = 0;
        if (!parser->GetTextDouble(altitude, true))
            return false;
        Altitude = ToInt(altitude);
        return true;
    }
    return true;
}

bool CGpxImportFlight::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name != "trkpt")
        return true;
    double latitude = 0;
    double longitude = 0;
    if (!parser->GetAttributeDouble("lat", latitude, true) || !parser->GetAttributeDouble("lon", longitude, true))
        return false;
    // A point off the globe is left out (its content goes to the track,
    // which passes it over).
    if (!(latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0))
        return true;
    // Both coordinates are in range here. The test above is written as a negation so that NaN,
    // which fails every comparison, is left out too.
    auto* position = new CGpxImportPos(latitude, longitude);
    AddPosition(position);
    parser->SetObserver(position);
    return true;
}

bool CGpxImport::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (name != "trk")
        return true;
    auto track = std::make_unique<CGpxImportFlight>();
    // The parser keeps a plain pointer. It stays valid because moving the unique_ptr into the
    // list, or the list growing, does not move the flight itself.
    parser->SetObserver(track.get());
    m_tracks->push_back(std::move(track));
    return true;
}

bool AnalyseFlights(ImportFlightList& flights, int taxiThreshold, int toLaThreshold, IKxProgress* progress)
{
    int total = 0;
    for (const auto& flight : flights)
        total += flight->GetPositionCount();
    int done = 0;
    for (size_t i = 0; i < flights.size(); ++i)
    {
        if (progress && !progress->IsRunning())
            return false;
        std::unique_ptr<CDeviceImportFlight> cutOff;
        flights[i]->SplitTrack(total, cutOff, taxiThreshold, toLaThreshold);
        done += flights[i]->GetPositionCount();
        if (cutOff)
        {
            total += cutOff->GetPositionCount();
            // The rest goes to i + 1, so the next pass splits it again. Inserting can move the
            // list's storage, hence the loop by index.
            flights.insert(flights.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(cutOff));
        }
        if (progress && total != 0)
            progress->SetPos(static_cast<int>(static_cast<long long>(done) * 100 / total));
    }
    if (progress && !progress->IsRunning())
        return false;
    std::erase_if(flights, [](const std::unique_ptr<CDeviceImportFlight>& f) { return !f->IsValid(); });
    // Latest first; of equal off-block times the later in the list first.
    ImportFlightList sorted;
    sorted.reserve(flights.size());
    // Each flight goes before the first one that is not later. From 9:00, 11:00, 10:00 the list
    // grows to 11:00, 10:00, 9:00.
    for (auto& flight : flights)
    {
        auto at = std::find_if(sorted.begin(), sorted.end(), [&](const std::unique_ptr<CDeviceImportFlight>& s) {
            return !(s->GetOffBlockTime() > flight->GetOffBlockTime());
        });
        sorted.insert(at, std::move(flight));
    }
    flights = std::move(sorted);
    return true;
}
