// The wizard that transfers flights from a MacScan or Oskar flight timer:
// the USB connection and port, the import mode, the transfer on the main
// thread (port events and a silence timer), and the flights to store.
#pragma once

#include "devices/DlgGpsFlightPage.h"
#include "devices/FlightTimer.h"
#include "ui/KxPropertyPageProgress.h"

#include <wx/timer.h>

class CKxConfig;
class CDlgFlightTimer;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;

class CDlgFlightTimerPageUsbConnect : public CKxPropertyPage
{
public:
    // 0 not checked, 1 checking, 3 device found and port open, 4 device
    // without its kernel driver, 5 no device, 8 a port that may not be
    // opened (permission).
    enum
    {
        NotChecked = 0,
        Checking = 1,
        Connected = 3,
        NoDriver = 4,
        NoDevice = 5,
        NoPermission = 8
    };

    explicit CDlgFlightTimerPageUsbConnect(CDlgFlightTimer* wizard);
    bool OnInitDialog() override;
    int CheckConnection();
    // A device came or went: check again, and on to Select when it is there.
    void OnDeviceChange();
    void StopPolling() { m_poll.Stop(); }
    int GetState() const { return m_state; }
    CString GetStateText() const;

    // Where the kernel's sysfs is read (the serial devices' drivers).
    static std::string SysRoot;

private:
    void SetState(int state, bool force = false);
    bool FindPort(bool& denied);

    void OnPoll(wxTimerEvent& event);
    void OnPaint(wxPaintEvent& event);

public:
    // The device picture of the state (resource number), 0 for none.
    int GetPictureId() const;

private:
    CDlgFlightTimer* m_wizard;
    int m_state = NotChecked;
    wxStaticText* m_label = nullptr;
    // The USB tree is looked at while the page shows, for a bridge that
    // comes or goes.
    wxTimer m_poll;
    int m_bridgeSeen = -1;
};

class CDlgFlightTimerPageSelect : public CKxPropertyPage
{
public:
    explicit CDlgFlightTimerPageSelect(CDlgFlightTimer* wizard);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool Validate() override;
    bool IsGpsReadWanted() const;
    bool IsBarogramWanted() const;
    wxRadioButton* GetChoice(int index) const { return m_choices[index]; }

    int ImportMode = 0;
    bool GpsDataActive = false;

private:
    CDlgFlightTimer* m_wizard;
    wxRadioButton* m_choices[3] = {nullptr, nullptr, nullptr};
};

class CDlgFlightTimer : public CKxPropertySheet, public IDlgGpsFlight
{
public:
    CDlgFlightTimer(wxWindow* parent, int deviceType, CKxConfig* config);
    ~CDlgFlightTimer() override;

    static CString GetDeviceTypeName(int deviceType);
    CString GetDeviceTypeName() const { return GetDeviceTypeName(m_deviceType); }
    int GetDeviceType() const { return m_deviceType; }
    const CString& GetDeviceName() const { return m_transfer.GetDeviceName(); }
    CKxConfig* GetConfig() const { return m_config; }

    bool IsPortOpen() const { return m_port.IsOpen(); }
    void ClosePort();
    bool IsBusy() const { return m_transfer.GetTransferState() != 0; }
    // Opens "COM n", identifies the device and remembers the number for this
    // computer; 0, or the errno of the open (-1 when the device did not answer).
    int OpenPort(int number);

    ImportFlightList& GetFlights() override { return m_transfer.GetFlights(); }
    bool IsGpsDataWanted() const override;

    // Builds the pages and checks the connection: with the device found and
    // its port open the wizard starts on the Select page.
    bool Start();
    bool OnPageChanging(int from, int to) override;
    bool CanCancel() override;
    void OnFinish() override;

    CDlgFlightTimerPageUsbConnect* GetUsbPage() const { return m_usb; }
    CDlgFlightTimerPageSelect* GetSelectPage() const { return m_select; }
    CDlgGpsFlightPageFlights* GetFlightsPage() const { return m_flightsPage; }
    CKxSerialPort& GetPort() { return m_port; }

    // The configuration section of this computer's port.
    static CString PortSection();

private:
    void OnPortEvent(int event, int error);
    void OnPace(wxTimerEvent& event);
    void OnSilence(wxTimerEvent& event);
    void Act(CFlightTimerTransfer::Outcome outcome);
    void StartTransfer();

    int m_deviceType;
    CKxConfig* m_config;
    CDlgFlightTimerPageUsbConnect* m_usb;
    CDlgFlightTimerPageSelect* m_select;
    CKxPropertyPageProgress* m_progress;
    CDlgGpsFlightPageFlights* m_flightsPage;
    CKxSerialPort m_port;
    CFlightTimerTransfer m_transfer;
    wxTimer m_timer;
    // Received bytes are read when this fires, one bounded piece at a time.
    wxTimer m_pace;
    bool m_built = false;
};

// The device wizards' buttons read as the program's other wizards: Back,
// Next, Finish and Cancel in the program's language.
void QvSetDeviceWizardButtonTexts(CKxPropertySheet& wizard);
