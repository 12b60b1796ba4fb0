// The flight-timer wizard under Xvfb against a pseudo-terminal playing the
// device: the port found, the Select page, the transfer and the flights.
#include "DeviceWizardFixture.h"
#include "PtyDevice.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "devices/DlgFlightTimer.h"
#include "devices/DlgGpsFlightPage.h"
#include "devices/DlgGpsLogger.h"
#include "ui/UiIds.h"
#include "support/OwnDisplay.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiTestSupport.h"
#include "support/Capture.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <set>
#include <vector>

namespace {
const char* const kFlight = "DATA_0001DOF=01.02.2010;TA1=095500;TO=100000;LA=110000;TA2=110500;LDG=1;BLK=70;\r\n";
const char* const kFixes =
    "INDEX=0001DOF=01.02.2010;LOG_TIME=103000;LATI=5002.000N;LONGI=00835.000E;SPEED=60;ALTI=400;\r\n"
    "INDEX=0002DOF=01.02.2010;LOG_TIME=104000;LATI=5003.000N;LONGI=00836.000E;SPEED=60;ALTI=450;\r\n";

class FlightTimerWizardTest : public DeviceWizardFixture
{
protected:
    void SetUp() override
    {
        DeviceWizardFixture::SetUp();
        CFlightTimerTransfer::ReplyWaitMs = 400;
        CFlightTimerTransfer::SilenceMs = 1500;
    }
    void TearDown() override
    {
        CFlightTimerTransfer::MaxTransferBytes = 16 * 1024 * 1024;
        CFlightTimerTransfer::MaxTransferLines = 500000;
        CKxSerialPort::SetPortPattern("/dev/ttyUSB%d");
        CDlgFlightTimerPageUsbConnect::SysRoot = "/sys";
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
    // What the screen shows in this rectangle, read back with xwd.
    static Picture Shot(const wxRect& rect)
    {
        const Picture screen = ReadXwd(Capture("xwd -silent -root"));
        Picture part;
        const wxRect inside = rect.Intersect(wxRect(0, 0, screen.width, screen.height));
        part.width = inside.width;
        part.height = inside.height;
        for (int y = inside.y; y < inside.GetBottom() + 1; ++y)
            for (int x = inside.x; x < inside.GetRight() + 1; ++x)
                part.pixels.push_back(screen.At(x, y));
        return part;
    }
    // The MacScan wizard started on the device, shown, and its flights read
    // with a real click on Next.
    bool ReadFlights(CDlgFlightTimer& wizard)
    {
        config.SetInt("MacScan FlightTimer", "ImportMode", 0);
        if (!wizard.Start())
            return false;
        wizard.Show();
        return Click(wizard.GetButton(ID_WIZNEXT)) && PumpUntil([&] { return wizard.GetActiveIndex() == 3; }, 10000);
    }
    static size_t Colours(const Picture& picture)
    {
        return std::set<unsigned>(picture.pixels.begin(), picture.pixels.end()).size();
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
    for (const Case c :
         {Case{0, "IsGpsDataActive=0", 2, 1}, Case{1, "IsGpsDataActive=1", 1, 1}, Case{1, "IsGpsDataActive=1", 2, 0}})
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
            EXPECT_TRUE(PumpUntil([&] { return device.Received().find('\x04') != std::string::npos; }, 30000));
        }
    }
}

TEST_F(FlightTimerWizardTest, CablePulledWhileTheEditorRunsKeepsTheFlights)
{
    if (RanOnOwnDisplay("FlightTimerWizardTest.CablePulledWhileTheEditorRunsKeepsTheFlights"))
        return;
    RecordMessages();
    PtyDevice device([](PtyDevice& d, char byte) {
        if (byte == 'Q')
            d.Send("FT_7\r\n");
        else if (byte == 'R')
            d.SendPieces({"[DATA]\r\n", kFlight, "[/DATA]"});
    });
    PortIs(device);
    CDlgFlightTimer wizard(nullptr, 0, &config);
    ASSERT_TRUE(ReadFlights(wizard));

    // The cable is pulled while the flight-log editor of the flight is open;
    // the editor's own event loop sees the hang-up.
    const auto editor = QvEditors().logEntry;
    QvEditors().logEntry = [&](wxWindow* parent, int mode, CQuillavenDoc* document, CLog** entry, CLog* templ,
                               CDeviceImportFlight* flight) {
        device.Unplug();
        EXPECT_TRUE(PumpUntil([&] { return !wizard.IsPortOpen(); }, 10000));
        return editor(parent, mode, document, entry, templ, flight);
    };
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZFINISH)));
    EXPECT_TRUE(PumpUntil([&] { return edited == 1 && !wizard.IsShown(); }, 20000));
    QvEditors().logEntry = editor;
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE OffBlockTime='2010-02-01 09:55:00'"), 1);
    // The port is closed and the user told so; the flights stay until the
    // wizard ends.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CTranslator::GetText(IDS_DEV_CONNECTION_WITH_DEVICE_WAS_LOST));
    EXPECT_EQ(wizard.GetFlights().size(), 1u);
    EXPECT_FALSE(wizard.IsPortOpen());
}

// Two flights read; the pilot unticks the first with a real click. Back and
// Next transfer them again and keep the tick; the cable is pulled on the
// flights page, and Finish still stores the ticked flight alone.
TEST_F(FlightTimerWizardTest, TicksSurviveANewTransferAndFinishStoresAfterTheCableIsPulled)
{
    if (RanOnOwnDisplay("FlightTimerWizardTest.TicksSurviveANewTransferAndFinishStoresAfterTheCableIsPulled"))
        return;
    RecordMessages();
    const char* const second = "DATA_0002DOF=01.02.2010;TA1=135500;TO=140000;LA=150000;TA2=150500;LDG=1;BLK=70;\r\n";
    PtyDevice device([&](PtyDevice& d, char byte) {
        if (byte == 'Q')
            d.Send("FT_7\r\n");
        else if (byte == 'R')
            d.SendPieces({"[DATA]\r\n", kFlight, second, "[/DATA]"});
    });
    PortIs(device);
    CDlgFlightTimer wizard(nullptr, 0, &config);
    ASSERT_TRUE(ReadFlights(wizard));
    CDlgGpsFlightPageFlights* page = wizard.GetFlightsPage();
    ASSERT_EQ(page->GetGrid()->GetNumberRows(), 2);
    ASSERT_TRUE(ClickCell(page->GetGrid(), 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !page->IsTicked(0); }, 10000));

    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZBACK)));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 1; }, 10000));
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZNEXT)));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 3 && !wizard.IsBusy(); }, 10000));
    EXPECT_EQ(device.Received(), "QRR");
    ASSERT_EQ(page->GetGrid()->GetNumberRows(), 2);
    EXPECT_FALSE(page->IsTicked(0));
    EXPECT_TRUE(page->IsTicked(1));

    device.Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !wizard.IsPortOpen() && messages.size() == 1; }, 10000));
    EXPECT_EQ(messages[0], CTranslator::GetText(IDS_DEV_CONNECTION_WITH_DEVICE_WAS_LOST));
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZFINISH)));
    EXPECT_TRUE(PumpUntil([&] { return !wizard.IsShown(); }, 10000)) << wizard.GetActiveIndex();
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE OffBlockTime='2010-02-01 13:55:00'"), 1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FlightTimerWizardTest, EndlessDeviceEndsAtTheBound)
{
    RecordMessages();
    // The stream keeps the line busy: only the bound may end it, never a
    // silence of a slow machine.
    CFlightTimerTransfer::SilenceMs = 20000;
    const CString readError = CTranslator::GetText(IDS_DEV_ERROR_OCCURED_WHILE_READING_FLIGHTS);
    struct Case
    {
        const char* name;
        size_t maxBytes;
        int maxLines;
    };
    // Flight records without end: a bound on the lines or on the bytes of a
    // transfer ends it as a read error.
    for (const Case c : {Case{"lines", 16 * 1024 * 1024, 300}, Case{"bytes", 200 * 1024, 500000}})
    {
        messages.clear();
        CFlightTimerTransfer::MaxTransferBytes = c.maxBytes;
        CFlightTimerTransfer::MaxTransferLines = c.maxLines;
        PtyDevice device([](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
            else if (byte == 'R')
                d.SendEndlessly(kFlight);
        });
        PortIs(device);
        CDlgFlightTimer wizard(nullptr, 0, &config);
        ASSERT_TRUE(wizard.Start());
        wizard.Show();
        ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
        ASSERT_TRUE(wizard.IsBusy()) << c.name;
        EXPECT_TRUE(PumpUntil([&] { return !wizard.IsBusy(); }, 60000)) << c.name;
        EXPECT_EQ(wizard.GetActiveIndex(), 1) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], readError);
        EXPECT_TRUE(wizard.GetFlights().empty()) << c.name;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);
        wizard.Hide();
    }
}

// Real clicks on Next and then on Cancel while the device streams flight
// records without end at the pseudo-terminal's full speed: the stream must
// leave the window its clicks, and Cancel ends the transfer with nothing
// kept or stored.
TEST_F(FlightTimerWizardTest, ClickOnCancelStopsADeviceStreamingAtFullSpeed)
{
    if (RanOnOwnDisplay("FlightTimerWizardTest.ClickOnCancelStopsADeviceStreamingAtFullSpeed"))
        return;
    RecordMessages();
    // Neither a silence nor the bounds may end the transfer before the click.
    CFlightTimerTransfer::SilenceMs = 60000;
    CFlightTimerTransfer::MaxTransferBytes = size_t(1) << 40;
    CFlightTimerTransfer::MaxTransferLines = 2000000000;
    std::atomic<bool> streaming{false};
    PtyDevice device([&](PtyDevice& d, char byte) {
        if (byte == 'Q')
            d.Send("FT_7\r\n");
        else if (byte == 'R')
        {
            // A hundred records per write: faster than the port can read.
            std::string records;
            for (int i = 0; i < 100; ++i)
                records += kFlight;
            streaming = true;
            d.SendEndlessly(records);
        }
    });
    PortIs(device);
    CDlgFlightTimer wizard(nullptr, 0, &config);
    ASSERT_TRUE(wizard.Start());
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
    wizard.Show();
    ASSERT_TRUE(Click(wizard.GetButton(ID_WIZNEXT)));
    ASSERT_TRUE(PumpUntil([&] { return wizard.IsBusy() && !wizard.GetFlights().empty(); }, 20000));
    ASSERT_TRUE(streaming.load());
    ASSERT_TRUE(Click(wizard.GetButton(KX_ID_CANCEL)));
    EXPECT_TRUE(PumpUntil([&] { return !wizard.IsShown(); }, 20000));
    EXPECT_EQ(wizard.GetReturnCode(), IDCANCEL);
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_TRUE(wizard.GetFlights().empty());
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);
}

// The wizard as the pilot sees it: the connection page shows the device to
// connect, and each page's header band shows its own title and subtitle.
TEST_F(FlightTimerWizardTest, HeaderTextsAndTheDevicePictureAreDrawn)
{
    if (RanOnOwnDisplay("FlightTimerWizardTest.HeaderTextsAndTheDevicePictureAreDrawn"))
        return;
    CKxSerialPort::SetPortPattern(dir.File("none%d"));
    for (int type : {0, 1})
    {
        CDlgFlightTimer wizard(nullptr, type, &config);
        ASSERT_TRUE(wizard.Start());
        ASSERT_EQ(wizard.GetUsbPage()->GetState(), CDlgFlightTimerPageUsbConnect::NoDevice);
        wizard.Show();
        CKxPropertyPage* page = wizard.GetPage(0);
        ASSERT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }, 10000));
        // The picture fills the page below its text with many colours; an
        // empty page has its background and the text's few.
        const wxRect area = page->GetScreenRect();
        const wxRect below(area.x, area.y + area.height / 3, area.width, area.height * 2 / 3);
        Picture picture;
        EXPECT_TRUE(PumpUntil([&] { return Colours(picture = Shot(below)) > 64; }, 10000))
            << type << ": " << Colours(picture) << " colours";
        // The header band above the page: the texts of the connection page,
        // then those of the Select page.
        const wxRect sheet = wizard.GetScreenRect();
        const wxRect band(sheet.x, area.y - 60, sheet.width, 55);
        ASSERT_GE(band.y, sheet.y);
        Picture first;
        ASSERT_TRUE(PumpUntil([&] { return Colours(first = Shot(band)) > 8; }, 10000)) << type;
        wizard.SetActivePage(1);
        Picture second;
        EXPECT_TRUE(
            PumpUntil([&] { return (second = Shot(band)).pixels != first.pixels && Colours(second) > 8; }, 10000))
            << type;
        wizard.Hide();
    }
}

TEST_F(FlightTimerWizardTest, OnlyPortsOfTheCp210xDriverAreTried)
{
    // sysfs names the driver of "COM 3": another serial device hears nothing.
    const std::string sys = dir.File("sys");
    for (const char* folder :
         {"/class/tty/tty3/device", "/bus/usb-serial/drivers/ftdi_sio", "/bus/usb-serial/drivers/cp210x"})
        std::filesystem::create_directories(sys + folder);
    CDlgFlightTimerPageUsbConnect::SysRoot = sys;
    struct Case
    {
        const char* driver;
        int state;
        const char* received;
    };
    for (const Case c : {Case{"ftdi_sio", CDlgFlightTimerPageUsbConnect::NoDevice, ""},
                         Case{"cp210x", CDlgFlightTimerPageUsbConnect::Connected, "Q"}})
    {
        const std::string link = sys + "/class/tty/tty3/device/driver";
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink((sys + "/bus/usb-serial/drivers/" + c.driver).c_str(), link.c_str()), 0);
        PtyDevice device([](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_7\r\n");
        });
        const int baud = device.Baud();
        PortIs(device);
        CDlgFlightTimer wizard(nullptr, 0, &config);
        ASSERT_TRUE(wizard.Start());
        EXPECT_EQ(wizard.GetUsbPage()->GetState(), c.state) << c.driver;
        // The page shows the device to connect.
        EXPECT_EQ(wizard.GetUsbPage()->GetPictureId(), c.state == CDlgFlightTimerPageUsbConnect::NoDevice ? 376 : 0);
        wizard.ClosePort();
        EXPECT_EQ(device.Received(), c.received) << c.driver;
        if (c.state != CDlgFlightTimerPageUsbConnect::Connected)
        {
            EXPECT_EQ(device.Baud(), baud) << c.driver;
        }
    }
}

// The flight-timer and GPS logger wizards label their buttons as the
// program's other wizards do, in either language.
TEST_F(FlightTimerWizardTest, BothDeviceWizardsButtonsReadAsTheOtherWizards)
{
    CKxSerialPort::SetPortPattern(dir.File("none%d"));
    const int before = CTranslator::GetLanguage();
    const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, KX_ID_CANCEL};
    const struct
    {
        int language;
        std::vector<wxString> texts;
    } cases[] = {
        {CTranslator::German,
         {wxString::FromUTF8("&Zur\xC3\xBC"
                             "ck"),
          "&Weiter", "&Fertig stellen", "Abbrechen"}},
        {CTranslator::English, {"&Back", "&Next", "&Finish", "Cancel"}},
    };
    for (const auto& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        CDlgFlightTimer timer(nullptr, 0, &config);
        ASSERT_TRUE(timer.Start());
        CDlgGpsLogger logger(nullptr, &config);
        ASSERT_TRUE(logger.Start());
        for (CKxPropertySheet* wizard : {static_cast<CKxPropertySheet*>(&timer), static_cast<CKxPropertySheet*>(&logger)})
            for (size_t i = 0; i < 4; ++i)
            {
                ASSERT_NE(wizard->GetButton(ids[i]), nullptr) << ids[i];
                EXPECT_EQ(wizard->GetButton(ids[i])->GetLabel(), c.texts[i]) << wizard->GetTitle();
            }
    }
    CTranslator::SetLanguage(before);
}

// The connection page (a text and a picture) is no stop of its own: the keys
// start on a button of the wizard and Tab goes from button to button, as
// the real Tab key moves them.
TEST_F(FlightTimerWizardTest, TheKeysStartOnAButtonAndTabGoesFromButtonToButton)
{
    if (RanOnOwnDisplay("FlightTimerWizardTest.TheKeysStartOnAButtonAndTabGoesFromButtonToButton", true))
        return;
    CKxSerialPort::SetPortPattern(dir.File("none%d"));
    CDlgFlightTimer wizard(nullptr, 0, &config);
    ASSERT_TRUE(wizard.Start());
    wizard.SetTitle("Timer wizard keys");
    // Where the keys are when each Tab comes: where the one before took them.
    std::vector<wxWindow*> focus;
    wizard.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_TAB)
            focus.push_back(KxFocusIn(&wizard));
        event.Skip();
    });
    wizard.Show();
    std::future<std::string> keys = PressKeysWhenActive("Timer wizard keys", "Tab Tab Tab Tab Tab");
    EXPECT_TRUE(PumpUntil([&] { return focus.size() == 5; }, 90000)) << focus.size() << " Tabs arrived";
    keys.wait();
    for (size_t i = 0; i < focus.size(); ++i)
    {
        SCOPED_TRACE(i);
        wxWindow* at = focus[i];
        ASSERT_NE(at, nullptr) << "no control has the keys";
        EXPECT_TRUE(dynamic_cast<wxButton*>(at) && at->GetParent() == &wizard)
            << "the keys are on a " << at->GetClassInfo()->GetClassName() << " of " << at->GetSize().x << "x"
            << at->GetSize().y;
    }
    wizard.Hide();
}
