// Transmissions of both flight timers, as the wizard hands them to the line
// readers: the first byte picks the device and mode and the size of the
// blocks the bytes arrive in; the rest is the transmission (for the MacScan
// device, flights and then GPS data after a "\x01" byte). The port is a
// pseudo-terminal whose other side nobody answers.
#include "FuzzSupport.h"

#include "devices/FlightTimer.h"

#include <fcntl.h>
#include <stdlib.h>

namespace {
int g_master = -1;
CKxSerialPort* g_port = nullptr;

// The read commands the transfer writes are taken off the line.
void Drain()
{
    char buffer[256];
    while (::read(g_master, buffer, sizeof buffer) > 0)
    {
    }
}

void Feed(CFlightTimerTransfer& transfer, const std::string& bytes, size_t block, bool oskar)
{
    for (size_t done = 0; done < bytes.size(); done += block)
    {
        const int n = static_cast<int>(std::min(block, bytes.size() - done));
        const bool ok =
            oskar ? transfer.ParseOskarData(bytes.data() + done, n) : transfer.ParseMacScanData(bytes.data() + done, n);
        if (!ok)
            return;
    }
}

void Check(CFlightTimerTransfer& transfer)
{
    for (const auto& f : transfer.GetFlights())
    {
        if (!f->IsValid())
            std::abort();
        (void)f->GetTailNumber();
        (void)f->GetBlockMinutes();
        (void)f->GetFlightMinutes();
        (void)f->GetDepartureAirfield();
        (void)f->GetArrivalAirfield();
        for (const auto& p : f->GetPositions())
            if (!f->IsWithinBlockTime(p.get()))
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    CFlightTimerTransfer::ReplyWaitMs = 0;
    g_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (g_master < 0 || ::grantpt(g_master) != 0 || ::unlockpt(g_master) != 0)
        std::abort();
    g_port = new CKxSerialPort;
    if (g_port->Open(::ptsname(g_master)) != 0 || !g_port->Setup(57600))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = data[0];
    const bool oskar = choice & 1;
    const bool barogram = choice & 2;
    const size_t block = 1 + static_cast<size_t>(choice >> 2) % 100;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    CFlightTimerTransfer transfer(oskar ? CFlightTimerTransfer::Oskar : CFlightTimerTransfer::MacScan, *g_port);
    transfer.SetTimeOffsets(choice % 7, choice % 11);
    if (!transfer.StartReadFlights(barogram))
        std::abort();
    Drain();
    if (oskar)
        Feed(transfer, bytes, block, true);
    else
    {
        const size_t split = bytes.find('\x01');
        Feed(transfer, bytes.substr(0, split), block, false);
        Check(transfer);
        if (split != std::string::npos && !transfer.GetFlights().empty())
        {
            // What the wizard does after a complete flights transmission.
            if (!transfer.StartReadGpsData())
                std::abort();
            Drain();
            Feed(transfer, bytes.substr(split + 1), block, false);
        }
    }
    Check(transfer);
    (void)transfer.OnSilence();
    Drain();
    if (transfer.GetTransferState() != CFlightTimerTransfer::Idle)
        std::abort();
    return 0;
}
