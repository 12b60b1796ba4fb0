// The two flight timers over a serial line: identification, read commands,
// the scanners of their transmissions and the records that become
// imported flights. All on the main thread; the wizard forwards the port's
// events and its silence timer here and acts on the outcome.
#pragma once

#include "devices/GpxImport.h"
#include "platform/KxSerialPort.h"

#include <string>
#include <vector>

class IKxProgress;

class CDeviceImportMacScanFlight : public CDeviceImportFlight
{
public:
    CGpsAirfield GetDepartureAirfield() const override;
    CGpsAirfield GetArrivalAirfield() const override;
    bool SetField(const std::string& key, const std::string& value);

    CGpsAirfield DepartureAirfield;
    CGpsAirfield ArrivalAirfield;
};

class CDeviceImportMacScanGpsPos : public CGpsPos
{
public:
    bool SetField(const std::string& key, const std::string& value);
};

class CDeviceImportOskarFlight : public CDeviceImportFlight
{
public:
    CGpsAirfield GetDepartureAirfield() const override;
    CGpsAirfield GetArrivalAirfield() const override;
    // The ten fields of a flight line; block times from the settings'
    // offsets in minutes.
    void Parse(std::vector<std::string> fields, int offsetStart, int offsetLanding);

    CGpsAirfield DepartureAirfield;
    CGpsAirfield ArrivalAirfield;
};

class CFlightTimerTransfer
{
public:
    enum Device
    {
        MacScan = 0,
        Oskar = 1
    };
    enum State
    {
        Idle = 0,
        MacScanFlights = 2,
        MacScanGps = 3,
        OskarFlights = 4,
        OskarBarogram = 5
    };
    // What the wizard does after an event.
    enum class Outcome
    {
        Waiting, // (re)start the silence timer
        ShowFlights, // the flights page
        ReadingGps, // GPS data requested: stay on the progress page
        NoFlights, // "does not contain any flights", end with Cancel
        ReadError, // flights deleted, "error while reading", back to Select
        PortError, // "error while communicating", end with Cancel
        PortLost, // the line failed after the transfer: close the port, keep the flights
        Nothing,
    };
    // A token or line longer than this ends the transfer as a read error.
    static constexpr size_t MaxCarryOver = 64 * 1024;
    // A transmission larger than either bound (bytes received, or lines
    // since the read command) is no device's memory: a device that never
    // sends its end marker ends as a read error. Settings so that a test
    // can lower them.
    static size_t MaxTransferBytes;
    static int MaxTransferLines;
    // Bytes read in one port event at most, so that the window stays
    // responsive (Cancel) while a device streams; the rest comes with the
    // next event.
    static constexpr int MaxBytesPerEvent = 4096;
    // Wait for a reply (ms); a setting so that a loaded machine can stretch it.
    static int ReplyWaitMs;
    static int SilenceMs;

    CFlightTimerTransfer(Device device, CKxSerialPort& port) : m_device(device), m_port(port) {}

    void SetProgress(IKxProgress* progress) { m_progress = progress; }
    void SetTimeOffsets(int start, int landing)
    {
        m_offsetStart = start;
        m_offsetLanding = landing;
    }
    Device GetDevice() const { return m_device; }
    int GetTransferState() const { return TransferState; }
    const CString& GetDeviceName() const { return DeviceName; }
    ImportFlightList& GetFlights() { return Flights; }

    void ResetTransfer();
    // After the port was opened: the device's own identification.
    bool Identify() { return m_device == MacScan ? IdentifyMacScan() : IdentifyOskar(); }
    bool IdentifyMacScan();
    bool IdentifyOskar();
    bool QueryOskarIdentity(CString& name);
    void SwitchOskarSpeed();
    // The read command. MacScan: flights; Oskar: flights, with the barogram
    // when asked. False on a write error (nothing started).
    bool StartReadFlights(bool barogram);
    bool StartReadGpsData();
    void SendEndOfTransmission();
    // Cancel while a transfer runs: the transfer ends and the flights of it
    // are deleted.
    void Abort();

    // A port event (received bytes, or an error code not 0).
    Outcome OnPortEvent(int event, int error, bool gpsWanted);
    // The silence timer fired.
    Outcome OnSilence();

    // Scanners, over blocks of any size.
    bool ParseMacScanData(const char* data, int length);
    bool ParseOskarData(const char* data, int length);

private:
    void OnMacScanLine(const std::string& line);
    void ParseMacScanRecord(const std::string& record);
    void OnOskarLine(const std::string& line);
    void Progress(int percent);
    bool CarryTail(const char* data, int length);
    // Counts a line; false once the transfer has more lines than allowed.
    bool CountLine();
    static void Wait(int ms);

    Device m_device;
    CKxSerialPort& m_port;
    IKxProgress* m_progress = nullptr;
    int m_offsetStart = 0;
    int m_offsetLanding = 0;

    int TransferState = Idle;
    bool MoreDataExpected = false;
    bool m_overflow = false;
    int TokenState = 0;
    int TokenStart = -1;
    int TokenIndex = 0;
    std::string CarryOver;
    int RecordCount = 0;
    size_t m_bytes = 0;
    int m_lines = 0;
    CString DeviceName;
    ImportFlightList Flights;
};

// Splits at TAB; empty fields are dropped.
std::vector<std::string> TokenizeTabs(const std::string& text);
