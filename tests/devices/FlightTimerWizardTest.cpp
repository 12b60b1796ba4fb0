// The flight-timer wizard under Xvfb against a pseudo-terminal playing the
// device: the port found, the Select page, the transfer and the flights.
#include "DeviceWizardFixture.h"
#include "PtyDevice.h"
#include "devices/DlgFlightTimer.h"
#include "ui/UiIds.h"
#include "ui/UiTestSupport.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobut.h>

namespace
{
const char* const kFlight = "DATA_0001DOF=01.02.2010;TA1=095500;TO=100000;LA=110000;TA2=110500;LDG=1;BLK=70;\r\n";
const char* const kFixes = "INDEX=0001DOF=01.02.2010;LOG_TIME=103000;LATI=5002.000N;LONGI=00835.000E;SPEED=60;ALTI=400;\r\n"
                           "INDEX=0002DOF=01.02.2010;LOG_TIME=104000;LATI=5003.000N;LONGI=00836.000E;SPEED=60;ALTI=450;\r\n";

class FlightTimerWizardTest : public DeviceWizardFixture
{
protected:
    void SetUp() override
    {
        DeviceWizardFixture::SetUp();
        CFlightTimerTransfer::ReplyWaitMs = 150;
        CFlightTimerTransfer::SilenceMs = 600;
    }
    void TearDown() override
    {
        CKxSerialPort::SetPortPattern("/dev/ttyUSB%d");
        CFlightTimerTransfer::ReplyWaitMs = 50;
        CFlightTimerTransfer::SilenceMs = 250;
        DeviceWizardFixture::TearDown();
    }
    // "COM 3" is the device's pseudo-terminal.
    void PortIs(const PtyDevice& device)
    {
        const std::string link = dir.File("tty3");
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink(device.Path().c_str(), link.c_str()), 0);
        CKxSerialPort::SetPortPattern(dir.File("tty%d"));
    }
};
} // namespace

TEST_F(FlightTimerWizardTest, MacScanModesReadFlightsThenGpsDataAndStore)
{
    struct Case
    {
        int mode;
        const char* received;
        long fixesStored;
    };
    // Mode 1 reads the fixes for the airfields but stores none; mode 2 stores them.
    for (const Case c : {Case{0, "QR", 0}, Case{1, "QRL", 0}, Case{2, "QRL", 2}})
    {
        Configure("IsGpsDataActive=1");
        Exec("DELETE FROM Log");
        Exec("DELETE FROM LogGpsData");
        PtyDevice device([](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
            else if (byte == 'R')
                d.SendPieces({"[DATA]\r\n", kFlight, "[/DATA]"});
            else if (byte == 'L')
                d.SendPieces({"[DATA]\r\n", kFixes});
        });
        PortIs(device);
        config.SetInt("MacScan FlightTimer", "ImportMode", c.mode);
        CDlgFlightTimer wizard(nullptr, 0, &config);
        ASSERT_TRUE(wizard.Start());
        // Device found and identified: straight to the Select page.
        ASSERT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_EQ(wizard.GetDeviceName(), "FT 7");
        EXPECT_TRUE(wizard.GetSelectPage()->GetChoice(c.mode)->GetValue());
        EXPECT_FALSE(wizard.GetButton(ID_WIZBACK)->IsEnabled());
        ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
        ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 3; }, 10000)) << c.mode;
        ASSERT_EQ(wizard.GetFlightsPage()->GetGrid()->GetNumberRows(), 1);
        wizard.HandleCommand(ID_WIZFINISH);
        EXPECT_EQ(edited, 1);
        edited = 0;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData"), c.fixesStored) << c.mode;
        EXPECT_EQ(device.Received(), c.received);
        EXPECT_EQ(config.GetInt("MacScan FlightTimer", "ImportMode", -1), c.mode);
        EXPECT_EQ(config.GetInt(std::string(CDlgFlightTimer::PortSection().utf8_str()), "Port", -1), 3);
    }
}

TEST_F(FlightTimerWizardTest, TransfersThatFailAndNoDevice)
{
    // Nothing at the port: the USB page stays and says so.
    {
        CKxSerialPort::SetPortPattern(dir.File("none%d"));
        CDlgFlightTimer wizard(nullptr, 0, &config);
        ASSERT_TRUE(wizard.Start());
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        EXPECT_EQ(wizard.GetUsbPage()->GetState(), CDlgFlightTimerPageUsbConnect::NoDevice);
        EXPECT_FALSE(wizard.HandleCommand(ID_WIZNEXT) && wizard.GetActiveIndex() != 0);
        // The device plugged in afterwards: on to Select.
        PtyDevice device([](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
        });
        PortIs(device);
        wizard.GetUsbPage()->OnDeviceChange();
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_EQ(wizard.GetUsbPage()->GetState(), CDlgFlightTimerPageUsbConnect::Connected);
    }
    // Flights that stop before their end marker: back to Select, nothing read;
    // a complete transmission without flights ends the wizard.
    struct Case
    {
        std::vector<std::string> reply;
        int page;
    };
    for (const Case& c : {Case{{"[DATA]\r\n", kFlight}, 1}, Case{{"[DATA]\r\n[/DATA]"}, -1}})
    {
        PtyDevice device([&](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
            else if (byte == 'R')
                d.SendPieces(c.reply);
        });
        PortIs(device);
        CDlgFlightTimer wizard(nullptr, 0, &config);
        ASSERT_TRUE(wizard.Start());
        ASSERT_EQ(wizard.GetActiveIndex(), 1);
        ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 2);
        // Cancel is refused while the transfer runs.
        EXPECT_FALSE(wizard.CanCancel());
        if (c.page >= 0)
            EXPECT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == c.page && !wizard.IsBusy(); }, 10000));
        else
            EXPECT_TRUE(PumpUntil([&] { return !wizard.IsBusy() && !wizard.IsModal(); }, 10000));
        EXPECT_TRUE(wizard.GetFlights().empty());
    }
}

TEST_F(FlightTimerWizardTest, SelectChoicesByDeviceAndGpsSwitch)
{
    struct Case
    {
        int device;
        const char* gps;
        int remembered;
        int checked;
    };
    // Without GPS data a remembered GPS transfer becomes the airfields one;
    // the Oskar device never offers GPS data.
    for (const Case c : {Case{0, "IsGpsDataActive=0", 2, 1}, Case{1, "IsGpsDataActive=1", 1, 1},
                         Case{1, "IsGpsDataActive=1", 2, 0}})
    {
        Configure(c.gps);
        PtyDevice device([](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
            else if (byte == 0x05)
                d.Send("OSKAR\tOSK-7\tv2\t1\r\n\x03");
        });
        PortIs(device);
        config.SetInt(std::string(CDlgFlightTimer::GetDeviceTypeName(c.device).utf8_str()), "ImportMode", c.remembered);
        CDlgFlightTimer wizard(nullptr, c.device, &config);
        ASSERT_TRUE(wizard.Start());
        ASSERT_EQ(wizard.GetActiveIndex(), 1) << c.device;
        EXPECT_FALSE(wizard.GetSelectPage()->GetChoice(2)->IsShown());
        EXPECT_TRUE(wizard.GetSelectPage()->GetChoice(c.checked)->GetValue());
        // Cancel with an open Oskar port ends its transmission.
        EXPECT_TRUE(wizard.CanCancel());
        if (c.device == 1)
        {
            EXPECT_TRUE(PumpUntil([&] { return device.Received().find('\x04') != std::string::npos; }, 3000));
        }
    }
}
