/*
 * Reads flights from two kinds of flight timer over a serial port and turns them into import
 * records. After identification, StartReadFlights sends the read command and sets TransferState;
 * OnPortEvent then feeds each block to the device's scanner, which joins tokens split between
 * blocks through CarryOver and hands complete lines to the record parsers that fill Flights. The
 * scanner clears MoreDataExpected at the end marker, and only then does OnPortEvent finish the
 * transfer. For MacScan it can go on to request GPS fixes, which are attached to the flights
 * already read, so flights must come first.
 */
#include "devices/FlightTimer.h"

#include "airfields/Airfields.h"
#include "core/base/KxProgress.h"
#include "core/xml/KxXMLParser.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "model/AppAccess.h"

#include <chrono>
#include <thread>

int CFlightTimerTransfer::ReplyWaitMs = 50;
int CFlightTimerTransfer::SilenceMs = 250;
size_t CFlightTimerTransfer::MaxTransferBytes = 16 * 1024 * 1024;
int CFlightTimerTransfer::MaxTransferLines = 500000;

namespace {
const char ENQ = 0x05, ACK = 0x06, ETX = 0x03, EOT = 0x04;

// A default-constructed date counts as not set, just like an invalid one. SetField uses this to
// see which block times an earlier key has already supplied.
bool IsSet(const COleDateTime& t) { return t.IsValid() && t != COleDateTime(); }

const COleDateTimeSpan OneDay(1, 0, 0, 0);

// The airfield with the position of the reference airfield its name codes,
// when it has none of its own.
CGpsAirfield WithReferencePosition(const CGpsAirfield& airfield)
{
    CGpsAirfield result(airfield);
    if (!result.GetName().empty() && !result.IsValid())
        if (const CAirfields* reference = QvApp::GetAirfields())
            if (const CAirfields::CAirfield* known = reference->FindByIcao(result.GetName()))
                if (known->IsValid())
                    result.Assign(*known);
    return result;
}

CString Wide(const std::string& text)
{
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Only then, and not for
    // text that was empty anyway, the bytes are read as Latin-1, where a lone 0xFC is "ü".
    CString wide = wxString::FromUTF8(text);
    return wide.empty() && !text.empty() ? wxString(text.c_str(), wxConvISO8859_1) : wide;
}
} // namespace

std::vector<std::string> TokenizeTabs(const std::string& text)
{
    // "A\t\tB" gives two fields, not three. The callers check the number of fields and then use
    // fixed indexes, so an empty field changes how a line is taken.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = text.find('\t', start);
        const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!piece.empty())
            fields.push_back(piece);
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// MacScan records

bool CDeviceImportMacScanFlight::SetField(const std::string& key, const std::string& value)
{
    // Returning false makes ParseMacScanRecord drop the whole record. Each time is built on one
    // set before it, so the keys are expected in the order DOF, TA1, TO, LA, TA2.
    COleDateTime t;
    if (key == "DOF")
        return CKxXMLParser::ParseDate(value, m_date, "dd.MM.yyyy");
    if (key == "TA1")
    {
        // An unreadable off-block time is no error: m_offBlock stays unset and TO fills it with
        // the take-off time.
        if (CKxXMLParser::ParseTimePattern(value, t, m_date, "hhmmss"))
            m_offBlock = t;
        return true;
    }
    if (key == "TO")
    {
        const bool hasOffBlock = IsSet(m_offBlock);
        if (CKxXMLParser::ParseTimePattern(value, t, hasOffBlock ? m_offBlock : m_date, "hhmmss"))
        {
            // A time carries no date, so one earlier than its predecessor is past midnight: off
            // block 23:50 and take-off 00:05 puts the take-off on the next day.
            if (hasOffBlock && t.IsValid() && t < m_offBlock)
                t += OneDay;
            if (!hasOffBlock)
                m_offBlock = t;
            m_takeOff = t;
            return true;
        }
        // Without a readable take-off the off-block time stands in for it; with neither, the
        // record has no start and is rejected.
        if (!hasOffBlock)
            return false;
        m_takeOff = m_offBlock;
        return true;
    }
    if (key == "LA")
    {
        // An unreadable landing time leaves m_landing unset, and TA2 then supplies it.
        if (CKxXMLParser::ParseTimePattern(value, t, m_takeOff, "hhmmss"))
        {
            if (t.IsValid() && t < m_takeOff)
                t += OneDay;
            m_landing = t;
        }
        return true;
    }
    if (key == "TA2")
    {
        // Mirrors TO: the on-block time also serves as a missing landing, a missing on-block time
        // is taken from the landing, and a record with neither is rejected.
        const bool hasLanding = IsSet(m_landing);
        if (CKxXMLParser::ParseTimePattern(value, t, hasLanding ? m_landing : m_takeOff, "hhmmss"))
        {
            if (t.IsValid() && t < (hasLanding ? m_landing : m_takeOff))
                t += OneDay;
            if (!hasLanding)
                m_landing = t;
            m_onBlock = t;
            return true;
        }
        if (!hasLanding)
            return false;
        m_onBlock = m_landing;
        return true;
    }
    // The results of the coordinate parsers are not checked, so a bad coordinate does not reject
    // the flight; the getters look for another position when the airfield is not valid.
    if (key == "LATI")
        DepartureAirfield.ParseLatitude(value);
    else if (key == "LONGI")
        DepartureAirfield.ParseLongitude(value);
    else if (key == "LDG")
        return CKxXMLParser::ParseInt(value, m_landings, false);
    else if (key == "ICAO_LDG")
        return ArrivalAirfield.SetName(value);
    return true;
}

CGpsAirfield CDeviceImportMacScanFlight::GetDepartureAirfield() const
{
    // The position is sought in three places: the record's own coordinates, the reference airfield
    // of that name, then the first GPS fix. The work is done on a copy, so DepartureAirfield
    // itself stays as read.
    CGpsAirfield result = WithReferencePosition(DepartureAirfield);
    if (!result.IsValid() && !m_positions.empty() && m_positions.front()->IsValid())
        result.Assign(*m_positions.front());
    return result;
}

CGpsAirfield CDeviceImportMacScanFlight::GetArrivalAirfield() const
{
    CGpsAirfield result = WithReferencePosition(ArrivalAirfield);
    // For the arrival the last fix is the fallback, as SetField gives this airfield only a name
    // and no coordinates.
    if (!result.IsValid() && !m_positions.empty() && m_positions.back()->IsValid())
        result.Assign(*m_positions.back());
    return result;
}

bool CDeviceImportMacScanGpsPos::SetField(const std::string& key, const std::string& value)
{
    if (key == "DOF")
        return CKxXMLParser::ParseDate(value, Time, "dd.MM.yyyy");
    // Time is both the result and the date it builds on, so DOF must come before LOG_TIME in the
    // record.
    if (key == "LOG_TIME")
        return CKxXMLParser::ParseTimePattern(value, Time, Time, "hhmmss");
    if (key == "LATI")
        ParseLatitude(value);
    else if (key == "LONGI")
        ParseLongitude(value);
    else if (key == "SPEED")
        return CKxXMLParser::ParseInt(value, Speed, false);
    else if (key == "ALTI")
        return CKxXMLParser::ParseInt(value, Altitude, false);
    return true;
}

// Oskar records

void CDeviceImportOskarFlight::Parse(std::vector<std::string> fields, int offsetStart, int offsetLanding)
{
    // Every early return leaves the flight partly filled; OnOskarLine asks IsValid() afterwards
    // and stores only flights that pass. Fields 4 to 6 are not read.
    if (fields.size() < 10)
        return;
    m_tailNumber = Wide(fields[0]);
    if (!CKxXMLParser::ParseDate(fields[1], m_date, "dd.MM.yy"))
        return;
    if (!CKxXMLParser::ParseTimePattern(fields[2], m_takeOff, m_date, "hh:mm"))
        return;
    // The device gives no block times, so they are derived: take-off 10:00 with an offset of 5
    // gives off block 09:55.
    m_offBlock = m_takeOff - COleDateTimeSpan(0, 0, offsetStart, 0);
    if (!CKxXMLParser::ParseTimePattern(fields[3], m_landing, m_date, "hh:mm"))
        return;
    // Both times were put on the same date, so take-off 23:40 and landing 00:10 needs the extra
    // day. This must happen before the on-block time is derived from the landing.
    if (m_landing < m_takeOff)
        m_landing += OneDay;
    m_onBlock = m_landing + COleDateTimeSpan(0, 0, offsetLanding, 0);
    DepartureAirfield.SetName(fields[7]);
    ArrivalAirfield.SetName(fields[8]);
    CKxXMLParser::ParseInt(fields[9], m_landings, false);
}

CGpsAirfield CDeviceImportOskarFlight::GetDepartureAirfield() const { return WithReferencePosition(DepartureAirfield); }

CGpsAirfield CDeviceImportOskarFlight::GetArrivalAirfield() const { return WithReferencePosition(ArrivalAirfield); }

// The transfer

void CFlightTimerTransfer::ResetTransfer()
{
    // Clears only the state of the scanner and the transfer. Flights and DeviceName are kept, so a
    // caller that wants the flights gone clears them itself.
    TransferState = Idle;
    MoreDataExpected = false;
    m_overflow = false;
    TokenState = 0;
    TokenStart = -1;
    TokenIndex = 0;
    CarryOver.clear();
    RecordCount = 0;
    m_bytes = 0;
    m_lines = 0;
}

void CFlightTimerTransfer::Abort()
{
    // When no transfer runs, the flights of a finished one are left untouched.
    if (TransferState == Idle)
        return;
    if (m_device == Oskar && m_port.IsOpen())
        SendEndOfTransmission();
    ResetTransfer();
    Flights.clear();
}

bool CFlightTimerTransfer::CountLine()
{
    // Exactly MaxTransferLines lines are accepted; the next one sets m_overflow, which stays set
    // until ResetTransfer.
    if (++m_lines > MaxTransferLines)
        m_overflow = true;
    return !m_overflow;
}

void CFlightTimerTransfer::Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void CFlightTimerTransfer::Progress(int percent)
{
    if (m_progress)
        m_progress->SetPos(percent);
}

bool CFlightTimerTransfer::IdentifyMacScan()
{
    char reply[100];
    if (!m_port.Setup(38400))
        return false;
    m_port.SetEventMask(0);
    // The identification needs a silent line.
    if (m_port.Read(reply, sizeof reply) != 0)
        return false;
    if (m_port.Write("Q", 1) != 0)
        return false;
    Wait(ReplyWaitMs);
    const int n = m_port.Read(reply, sizeof reply);
    // The length test comes first so that an error or a short reply never indexes before the
    // buffer. Accepted are 6 to 19 bytes ending in CR LF, which leaves a name of 4 to 17
    // characters.
    if (n <= 5 || reply[n - 2] != '\r' || reply[n - 1] != '\n' || n >= 20)
        return false;
    CString name = Wide(std::string(reply, static_cast<size_t>(n - 2)));
    name.Replace("_", " ");
    DeviceName = name;
    return true;
}

bool CFlightTimerTransfer::QueryOskarIdentity(CString& name)
{
    if (!m_port.IsOpen() || m_port.Write(&ENQ, 1) != 0)
        return false;
    Wait(ReplyWaitMs);
    char reply[100];
    const int n = m_port.Read(reply, sizeof reply);
    // The reply must end in CR LF ETX. More than seven bytes are required first, which also rules
    // out a read error before the indexes are used.
    if (n <= 7 || reply[n - 3] != '\r' || reply[n - 2] != '\n' || reply[n - 1] != ETX)
        return false;
    const std::vector<std::string> fields = TokenizeTabs(std::string(reply, static_cast<size_t>(n - 3)));
    if (fields.size() != 4 || fields[0] != "OSKAR")
        return false;
    name = Wide(fields[1]);
    return true;
}

bool CFlightTimerTransfer::IdentifyOskar()
{
    // Both speeds are tried because SwitchOskarSpeed may have left the device at 57600 in an
    // earlier session.
    for (int baud : {9600, 57600})
    {
        if (!m_port.Setup(baud))
            continue;
        m_port.SetEventMask(0);
        char discard[100];
        if (m_port.Read(discard, sizeof discard) < 0)
            continue;
        if (QueryOskarIdentity(DeviceName))
            return true;
    }
    return false;
}

void CFlightTimerTransfer::SwitchOskarSpeed()
{
    if (!m_port.IsOpen() || m_port.GetBaud() == 57600)
        return;
    // The change of speed counts only when every step succeeds. It compares against DeviceName, so
    // IdentifyOskar must have run before.
    const auto attempt = [this] {
        m_port.SetEventMask(0);
        char reply[100];
        if (m_port.Read(reply, sizeof reply) != 0)
            return false;
        const char request = 0x10;
        if (m_port.Write(&request, 1) != 0)
            return false;
        Wait(ReplyWaitMs);
        // The request goes out at the old speed; the port follows only after the wait, and the ENQ
        // is the first byte sent at the new speed.
        if (!m_port.Setup(57600))
            return false;
        if (m_port.Write(&ENQ, 1) != 0)
            return false;
        Wait(ReplyWaitMs);
        if (m_port.Read(reply, sizeof reply) != 1 || reply[0] != ACK)
            return false;
        CString name;
        // The single ACK shows that the device answers at the new speed; a second ENQ then asks
        // for its identity, which must be the one found before.
        return QueryOskarIdentity(name) && name == DeviceName;
    };
    // If any step fails, the port goes back to 9600 and the transfer goes on at that speed.
    if (!attempt())
        m_port.Setup(9600);
}

bool CFlightTimerTransfer::StartReadFlights(bool barogram)
{
    if (!m_port.IsOpen())
        return false;
    ResetTransfer();
    Flights.clear();
    int target = MacScanFlights;
    char command = 'R';
    if (m_device == Oskar)
    {
        SwitchOskarSpeed();
        target = barogram ? OskarBarogram : OskarFlights;
        command = barogram ? 0x02 : 0x01;
    }
    m_port.SetEventMask(CKxSerialPort::EventReceived | CKxSerialPort::EventError);
    if (m_port.Write(&command, 1) != 0)
        return false;
    if (m_progress)
        m_progress->SetText(CTranslator::GetText(IDS_DEV_READING_FLIGHTS));
    Progress(0);
    // Set only after the command was written, so a failed write leaves the transfer Idle.
    TransferState = target;
    return true;
}

bool CFlightTimerTransfer::StartReadGpsData()
{
    if (!m_port.IsOpen())
        return false;
    // Unlike StartReadFlights this keeps Flights, because the fixes about to arrive are assigned
    // to them.
    ResetTransfer();
    if (m_port.Write("L", 1) != 0)
        return false;
    if (m_progress)
        m_progress->SetText(CTranslator::GetText(IDS_DEV_READING_GPS_DATA));
    Progress(0);
    TransferState = MacScanGps;
    return true;
}

void CFlightTimerTransfer::SendEndOfTransmission() { m_port.Write(&EOT, 1); }

CFlightTimerTransfer::Outcome CFlightTimerTransfer::OnPortEvent(int event, int error, bool gpsWanted)
{
    if (error != 0)
    {
        // After the transfer the flights read stay (the user may be storing
        // them); only a transfer that was running loses its flights.
        if (TransferState == Idle)
            return Flights.empty() ? Outcome::PortError : Outcome::PortLost;
        ResetTransfer();
        Flights.clear();
        return Outcome::PortError;
    }
    if (!(event & CKxSerialPort::EventReceived) || TransferState == Idle)
        return Outcome::Nothing;
    // Assumed anew for each event; the scanner clears it when a block holds the end marker.
    MoreDataExpected = true;
    char block[100];
    int n = 0;
    int taken = 0;
    // A full block suggests that more bytes are waiting, so reading goes on until a short block.
    // The limit is tested after each block: 40 blocks make 4000 bytes, still below 4096, so a 41st
    // is read and the loop stops at 4100.
    do
    {
        n = m_port.Read(block, sizeof block);
        if (n < 0)
        {
            ResetTransfer();
            Flights.clear();
            return Outcome::PortError;
        }
        taken += n;
        m_bytes += static_cast<size_t>(n);
        // Relies on the order of the State values: both Oskar states are numbered above both
        // MacScan states.
        const bool ok = TransferState >= OskarFlights ? ParseOskarData(block, n) : ParseMacScanData(block, n);
        if (!ok || m_bytes > MaxTransferBytes)
        {
            // A device that never ends its line or its transmission.
            ResetTransfer();
            Flights.clear();
            return Outcome::ReadError;
        }
    } while (n == static_cast<int>(sizeof block) && taken < MaxBytesPerEvent);
    if (MoreDataExpected)
        return Outcome::Waiting;

    if (m_device == Oskar)
        SendEndOfTransmission();
    // Kept because ResetTransfer sets TransferState to Idle, and the choice of the next step below
    // still needs it.
    const int state = TransferState;
    ResetTransfer();
    if (Flights.empty())
        return Outcome::NoFlights;
    // If the GPS request cannot be sent, the flights already read are shown without fixes.
    if (state == MacScanFlights && gpsWanted)
        return StartReadGpsData() ? Outcome::ReadingGps : Outcome::ShowFlights;
    return Outcome::ShowFlights;
}

CFlightTimerTransfer::Outcome CFlightTimerTransfer::OnSilence()
{
    const int state = TransferState;
    ResetTransfer();
    // Silence is an accepted end for GPS data, so the flights are kept. In a flight transfer it
    // means the end marker never came, and the incomplete list is deleted.
    if (state == MacScanGps)
        return Flights.empty() ? Outcome::NoFlights : Outcome::ShowFlights;
    if (state == Idle)
        return Outcome::Nothing;
    Flights.clear();
    return Outcome::ReadError;
}

bool CFlightTimerTransfer::CarryTail(const char* data, int length)
{
    // Saves the unfinished token before the caller's block is reused. TokenStart becomes 0 because
    // the token goes on at the first byte of the next block; it equals length when the token
    // starts exactly there, and then nothing is copied.
    if (TokenStart >= 0)
    {
        if (TokenStart < length)
            CarryOver.append(data + TokenStart, static_cast<size_t>(length - TokenStart));
        TokenStart = 0;
    }
    if (CarryOver.size() > MaxCarryOver)
        m_overflow = true;
    return !m_overflow;
}

bool CFlightTimerTransfer::ParseMacScanData(const char* data, int length)
{
    // Joins the carried part with the part in this block, up to but not including the current
    // character. "[/DA" followed by "TA]" in the next block gives "DATA".
    const auto take = [&]() {
        std::string token = CarryOver;
        if (TokenStart >= 0 && TokenStart < TokenIndex)
            token.append(data + TokenStart, static_cast<size_t>(TokenIndex - TokenStart));
        CarryOver.clear();
        TokenStart = -1;
        return token;
    };
    for (TokenIndex = 0; TokenIndex < length; ++TokenIndex)
    {
        const char c = data[TokenIndex];
        // State 0 is between tokens, 1 inside an opening tag, 2 inside a closing tag and 3 inside
        // a data line. The state outlives the block, so a transmission may be cut anywhere.
        switch (TokenState)
        {
        case 0:
            if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
                break;
            if (c == '[')
            {
                TokenStart = TokenIndex + 1;
                CarryOver.clear();
                TokenState = 1;
            }
            else
            {
                if (TokenStart < 0)
                    TokenStart = TokenIndex;
                TokenState = 3;
            }
            break;
        case 1:
            // The slash counts only as the first character after '['. CarryOver must be empty too,
            // or a slash at the start of a new block would pass as the first one although part of
            // the tag was already read.
            if (c == '/' && TokenIndex == TokenStart && CarryOver.empty())
            {
                ++TokenStart;
                TokenState = 2;
            }
            else if (c == ']')
            {
                take();
                TokenState = 0;
            }
            break;
        case 2:
            if (c == ']')
            {
                // Only the closing DATA tag ends the transmission; other tags are skipped.
                if (take() == "DATA" && (TransferState == MacScanFlights || TransferState == MacScanGps))
                    MoreDataExpected = false;
                TokenState = 0;
            }
            break;
        default:
            // A '[' also ends a data line, so the last record is not lost when the closing tag
            // follows without a line break.
            if (c == '\r' || c == '\n' || c == '[')
            {
                if (TokenStart >= 0 || !CarryOver.empty())
                {
                    OnMacScanLine(take());
                    if (!CountLine())
                        return false;
                }
                TokenState = 0;
                if (c == '[')
                {
                    TokenStart = TokenIndex + 1;
                    TokenState = 1;
                }
            }
            break;
        }
    }
    return CarryTail(data, length);
}

void CFlightTimerTransfer::OnMacScanLine(const std::string& line)
{
    if (TransferState != MacScanFlights && TransferState != MacScanGps)
        return;
    // Skips the prefix and the four characters after it unseen: "DATA_0001DOF=01.02.2020;" leaves
    // "DOF=01.02.2020;". The size tests make sure that at least one character remains.
    if (line.size() >= 10 && line.compare(0, 5, "DATA_") == 0)
        ParseMacScanRecord(line.substr(9));
    else if (line.size() >= 11 && line.compare(0, 6, "INDEX=") == 0)
        ParseMacScanRecord(line.substr(10));
}

namespace {
// Calls field(key, value) for each "key=value;" pair until it answers false.
template <typename F>
bool ForEachPair(const std::string& record, F field)
{
    size_t start = 0;
    size_t equals = std::string::npos;
    for (size_t i = 0; i < record.size(); ++i)
    {
        // The last '=' before the ';' separates key and value, so "A=B=C;" gives the key "A=B". A
        // pair without '=' is skipped, and text after the last ';' is ignored.
        if (record[i] == '=')
            equals = i;
        else if (record[i] == ';')
        {
            if (equals != std::string::npos &&
                !field(record.substr(start, equals - start), record.substr(equals + 1, i - equals - 1)))
                return false;
            start = i + 1;
            equals = std::string::npos;
        }
    }
    return true;
}
} // namespace

void CFlightTimerTransfer::ParseMacScanRecord(const std::string& record)
{
    if (TransferState == MacScanFlights)
    {
        auto flight = std::make_unique<CDeviceImportMacScanFlight>();
        const bool accepted =
            ForEachPair(record, [&](const std::string& k, const std::string& v) { return flight->SetField(k, v); });
        if (accepted && flight->IsValid())
            Flights.push_back(std::move(flight));
        ++RecordCount;
        // The number of records is not known in advance, so the bar takes 100 flights as full and
        // stays there. Rejected records count too.
        Progress(RecordCount >= 100 ? 100 : RecordCount);
    }
    else if (TransferState == MacScanGps && !Flights.empty())
    {
        auto position = std::make_unique<CDeviceImportMacScanGpsPos>();
        const bool accepted =
            ForEachPair(record, [&](const std::string& k, const std::string& v) { return position->SetField(k, v); });
        if (accepted && position->IsValid())
            for (auto& flight : Flights)
                if (flight->IsWithinBlockTime(position.get()))
                {
                    // The fix goes to the first flight whose block time contains it. release()
                    // empties the pointer, so the loop must end here.
                    flight->AddPosition(position.release());
                    break;
                }
        ++RecordCount;
        Progress(RecordCount >= 1500 ? 100 : RecordCount * 100 / 1500);
    }
}

bool CFlightTimerTransfer::ParseOskarData(const char* data, int length)
{
    for (TokenIndex = 0; TokenIndex < length; ++TokenIndex)
    {
        const char c = data[TokenIndex];
        if (c == ETX)
            MoreDataExpected = false;
        else if (c == '\n')
            continue;
        else if (c == '\r')
        {
            // After the first CR TokenStart is never negative again during the transfer, so an
            // empty line is also passed on and counted.
            if (TokenStart >= 0)
            {
                std::string line = CarryOver;
                line.append(data + TokenStart, static_cast<size_t>(TokenIndex - TokenStart));
                CarryOver.clear();
                OnOskarLine(line);
                if (!CountLine())
                    return false;
            }
            TokenStart = TokenIndex + 1;
        }
        else if (TokenStart < 0)
            TokenStart = TokenIndex;
    }
    return CarryTail(data, length);
}

void CFlightTimerTransfer::OnOskarLine(const std::string& line)
{
    std::vector<std::string> fields = TokenizeTabs(line);
    // A line of eleven fields loses its first, so that Parse finds the ten it expects at fixed
    // indexes.
    if (fields.size() == 11)
        fields.erase(fields.begin());
    if (fields.size() == 10)
    {
        auto flight = std::make_unique<CDeviceImportOskarFlight>();
        flight->Parse(std::move(fields), m_offsetStart, m_offsetLanding);
        if (flight->IsValid())
            Flights.push_back(std::move(flight));
    }
    else if (fields.size() == 2)
    {
        int altitude = 0;
        // An altitude line names no flight; its value goes to the last flight stored, and before
        // the first one it is dropped.
        if (CKxXMLParser::ParseInt(fields[1], altitude, false) && !Flights.empty())
            Flights.back()->AddAltitude(altitude);
    }
    // The total is unknown, so the bar runs round again and again: with a span of 10, record 25
    // shows 50 percent; with 1000, record 1250 shows 25.
    const int span = TransferState == OskarBarogram ? 1000 : 10;
    Progress((RecordCount % span) * 100 / span);
    ++RecordCount;
}
