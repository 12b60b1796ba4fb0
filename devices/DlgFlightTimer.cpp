#include "devices/DlgFlightTimer.h"

#include "core/config/KxConfig.h"
#include "core/text/Translator.h"
#include "devices/DeviceIds.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/KxUsb.h"
#include "platform/Seams.h"
#include "ui/KxBitmap.h"
#include "ui/UiIds.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {
constexpr int IDD_FLIGHTTIMER_USB = 366;
constexpr int IDD_FLIGHTTIMER_SELECT = 309;
constexpr int IDC_FT_MODE0 = 1763;
constexpr int IDC_FT_MODE1 = 1764;
constexpr int IDC_FT_MODE2 = 1765;
constexpr int IDC_FT_GROUP = 1766;
constexpr int IDC_FT_STATUS = 1982;
// The CP210x USB-to-UART bridge of both devices.
constexpr uint16_t kVendor = 0x10C4;
constexpr uint16_t kProduct = 0xEA60;
// Serial device numbers tried when looking for the device.
constexpr int kMaxPort = 16;

// The kernel driver of a serial device by sysfs (class/tty/<name>/device/
// driver), empty when sysfs does not tell.
std::string SerialDriverName(const std::string& devicePath, const std::string& sysRoot)
{
    const std::string name = devicePath.substr(devicePath.find_last_of('/') + 1);
    char target[512];
    const std::string link = sysRoot + "/class/tty/" + name + "/device/driver";
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return std::string();
    const std::string driver(target, static_cast<size_t>(n));
    return driver.substr(driver.find_last_of('/') + 1);
}

CString WithType(CString text, const CString& typeName)
{
    text.Replace("%1", typeName);
    return text;
}
} // namespace

// ---------------------------------------------------------------------------
// USB connection page

std::string CDlgFlightTimerPageUsbConnect::SysRoot = "/sys";

CDlgFlightTimerPageUsbConnect::CDlgFlightTimerPageUsbConnect(CDlgFlightTimer* wizard)
    : CKxPropertyPage(IDD_FLIGHTTIMER_USB, false),
      m_wizard(wizard),
      m_poll(this)
{
    Bind(wxEVT_TIMER, &CDlgFlightTimerPageUsbConnect::OnPoll, this, m_poll.GetId());
    Bind(wxEVT_PAINT, &CDlgFlightTimerPageUsbConnect::OnPaint, this);
}

int CDlgFlightTimerPageUsbConnect::GetPictureId() const
{
    // The device to connect (no device), or the device connected without a
    // usable port (no driver, no permission); MacScan 376/377, Oskar 378/379.
    const int base = m_wizard->GetDeviceType() == CFlightTimerTransfer::Oskar ? 378 : 376;
    switch (m_state)
    {
    case NoDevice: return base;
    case NoDriver:
    case NoPermission: return base + 1;
    default: return 0;
    }
}

void CDlgFlightTimerPageUsbConnect::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const int id = GetPictureId();
    if (id == 0)
        return;
    CKxGdiPlusBitmapResource picture;
    if (!picture.Load(id))
        return;
    // Centred across the page and in the height below the label's text.
    const wxSize client = GetClientSize();
    const int top = m_label ? m_label->GetPosition().y + m_label->GetBestSize().y + 20 : 20;
    picture.Draw(dc, (client.x - picture.GetWidth()) / 2,
                 top + std::max(0, (client.y - top - picture.GetHeight()) / 2));
}

bool CDlgFlightTimerPageUsbConnect::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, IDC_FT_STATUS, wxString());
    sizer->Add(m_label, 1, wxEXPAND | wxALL, 12);
    SetSizer(sizer);
    SetState(m_state, true);
    m_poll.Start(1000);
    return true;
}

void CDlgFlightTimerPageUsbConnect::OnPoll(wxTimerEvent&)
{
    if (m_wizard->GetActiveIndex() != 0 || m_wizard->IsBusy() || m_state == Checking)
        return;
    CKxUsbHelper usb;
    const int seen = usb.FindDevice(kVendor, kProduct) ? 1 : 0;
    if (m_bridgeSeen >= 0 && seen != m_bridgeSeen)
        OnDeviceChange();
    m_bridgeSeen = seen;
}

void CDlgFlightTimerPageUsbConnect::OnDeviceChange()
{
    if (m_wizard->IsBusy() || m_state == Checking)
        return;
    if (CheckConnection() == Connected && m_wizard->GetActiveIndex() == 0)
        m_wizard->SetActivePage(1);
}

CString CDlgFlightTimerPageUsbConnect::GetStateText() const
{
    switch (m_state)
    {
    case Connected: return CString();
    case NoDriver: return CTranslator::GetText(IDS_DEV_IS_CONNECTED_BUT_SYSTEM_DRIVER);
    case NoDevice: return CTranslator::GetText(IDS_DEV_CONNECT_WITH_COMPUTER_AND_TURN);
    case NoPermission: return CTranslator::GetText(IDS_DEV_SERIAL_PORT_OF_MAY_NOT);
    default: return CTranslator::GetText(IDS_DEV_CHECKING_CONNECTION_WITH_PLEASE_WAIT);
    }
}

void CDlgFlightTimerPageUsbConnect::SetState(int state, bool force)
{
    if (state == m_state && !force)
        return;
    m_state = state;
    if (m_label)
    {
        m_label->SetLabel(WithType(GetStateText(), m_wizard->GetDeviceTypeName()));
        Layout();
        Refresh();
        Update();
    }
}

int CDlgFlightTimerPageUsbConnect::CheckConnection()
{
    wxBusyCursor wait;
    SetState(Checking);
    m_wizard->ClosePort();
    CKxUsbHelper usb;
    const CKxUsbDevice* device = usb.FindDevice(kVendor, kProduct);
    if (device && !device->HasOpenPipes())
    {
        SetState(NoDriver);
        return m_state;
    }
    // The kernel names the port; a bridge the USB tree does not show (a
    // hub it cannot read) is still tried through the serial devices.
    bool denied = false;
    if (FindPort(denied))
        SetState(Connected);
    else
        SetState(denied ? NoPermission : NoDevice);
    return m_state;
}

bool CDlgFlightTimerPageUsbConnect::FindPort(bool& denied)
{
    // Serial devices of the CP210x bridge only: another device (a modem, an
    // FTDI cable) gets neither a speed change nor identification bytes. A
    // device whose driver sysfs does not tell is tried.
    std::vector<int> candidates;
    for (int n = 0; n < kMaxPort; ++n)
    {
        const std::string path = CKxSerialPort::PortPath(n);
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        const std::string driver = SerialDriverName(path, SysRoot);
        if (driver.empty() || driver == "cp210x")
            candidates.push_back(n);
    }
    if (candidates.empty())
        return false;
    // This computer's port of last time first.
    const int remembered =
        m_wizard->GetConfig()
            ? m_wizard->GetConfig()->GetInt(std::string(CDlgFlightTimer::PortSection().utf8_str()), "Port", -1)
            : -1;
    std::vector<int> order;
    for (int n : candidates)
        if (n == remembered)
            order.push_back(n);
    for (int n : candidates)
        if (n != remembered)
            order.push_back(n);
    for (int n : order)
    {
        const int result = m_wizard->OpenPort(n);
        if (result == 0)
            return true;
        if (result == EACCES || result == EPERM)
            denied = true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Select page

CDlgFlightTimerPageSelect::CDlgFlightTimerPageSelect(CDlgFlightTimer* wizard)
    : CKxPropertyPage(IDD_FLIGHTTIMER_SELECT, true),
      m_wizard(wizard)
{
}

bool CDlgFlightTimerPageSelect::OnInitDialog()
{
    if (ImportMode == 2 && !GpsDataActive)
        ImportMode = 1;
    CKxPropertyPage::OnInitDialog();
    const bool macScan = m_wizard->GetDeviceType() == CFlightTimerTransfer::MacScan;
    auto* box = new wxStaticBox(this, IDC_FT_GROUP, m_wizard->GetDeviceTypeName());
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    m_choices[0] = new wxRadioButton(box, IDC_FT_MODE0, CTranslator::GetText(IDS_DEV_TRANSFER_FLIGHT_TIMES_ONLY),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_choices[1] = new wxRadioButton(box, IDC_FT_MODE1,
                                     macScan ? CTranslator::GetText(IDS_DEV_TRANSFER_FLIGHT_TIMES_AND_AIRFIELDS)
                                             : CTranslator::GetText(IDS_DEV_TRANSFER_FLIGHT_TIMES_AND_BAROGRAM));
    m_choices[2] =
        new wxRadioButton(box, IDC_FT_MODE2, CTranslator::GetText(IDS_DEV_TRANSFER_FLIGHT_TIMES_AIRFIELDS_AND));
    for (wxRadioButton* choice : m_choices)
        group->Add(choice, 0, wxALL, 4);
    // The third choice only for the MacScan device with GPS data switched on.
    if (!macScan || !GpsDataActive)
        m_choices[2]->Hide();
    if (ImportMode < 0 || ImportMode > 2 || !m_choices[ImportMode]->IsShown())
        ImportMode = 0;
    m_choices[ImportMode]->SetValue(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, 12);
    SetSizer(sizer);
    return true;
}

bool CDlgFlightTimerPageSelect::OnSetActive()
{
    CKxPropertyPage::OnSetActive();
    // Back never leads to the USB page.
    GetSheet()->EnableButtons(KX_WIZBTN_BACK, false);
    if (wxWindow* box = FindWindow(IDC_FT_GROUP))
        box->SetLabel(m_wizard->GetDeviceTypeName() + " - " + m_wizard->GetDeviceName());
    return true;
}

bool CDlgFlightTimerPageSelect::Validate()
{
    // The open port is asked for by a new transfer only (Next): the check of
    // all pages on Finish stores the flights already read also after the
    // device was unplugged.
    ImportMode = 0;
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->IsShown() && m_choices[i]->GetValue())
            ImportMode = i;
    if (CKxConfig* config = m_wizard->GetConfig())
        config->SetInt(std::string(m_wizard->GetDeviceTypeName().utf8_str()), "ImportMode", ImportMode);
    return true;
}

bool CDlgFlightTimerPageSelect::IsGpsReadWanted() const
{
    return m_wizard->GetDeviceType() == CFlightTimerTransfer::MacScan && (ImportMode == 1 || ImportMode == 2);
}

bool CDlgFlightTimerPageSelect::IsBarogramWanted() const
{
    return m_wizard->GetDeviceType() == CFlightTimerTransfer::Oskar && ImportMode == 1;
}

// ---------------------------------------------------------------------------
// Wizard

CDlgFlightTimer::CDlgFlightTimer(wxWindow* parent, int deviceType, CKxConfig* config)
    : CKxPropertySheet(WithType(CTranslator::GetText(IDS_DEV_IMPORT_FLIGHTS_FROM), GetDeviceTypeName(deviceType)),
                       parent),
      m_deviceType(deviceType),
      m_config(config),
      m_transfer(deviceType == 1 ? CFlightTimerTransfer::Oskar : CFlightTimerTransfer::MacScan, m_port),
      m_timer(this),
      m_pace(this)
{
    m_usb = new CDlgFlightTimerPageUsbConnect(this);
    m_select = new CDlgFlightTimerPageSelect(this);
    m_progress = new CKxPropertyPageProgress(false);
    m_flightsPage = new CDlgGpsFlightPageFlights(this);
    const CString typeName = GetDeviceTypeName();
    if (const CQuillavenDoc* document = QvApp::GetDocument())
    {
        const CSettings* settings = document->GetSettings();
        m_select->GpsDataActive = settings->IsGpsDataActive();
        m_transfer.SetTimeOffsets(settings->GetTimeOffsetStart(), settings->GetTimeOffsetLanding());
    }
    if (config)
        m_select->ImportMode = config->GetInt(std::string(typeName.utf8_str()), "ImportMode", 0);
    // The header band first: pages added to a wizard get header texts.
    SetBackground(350, 0, deviceType == 1 ? 381 : 380, 0);
    AddPage(m_usb, CTranslator::GetText(IDS_DEV_CHECK_CONNECTION),
            WithType(CTranslator::GetText(IDS_DEV_CHECK_CONNECTION_WITH), typeName));
    AddPage(m_select, CTranslator::GetText(IDS_DEV_SELECT_DATA),
            CTranslator::GetText(IDS_DEV_PLEASE_SELECT_DATA_THAT_YOU));
    AddPage(m_progress, CTranslator::GetText(IDS_DEV_READING_DATA),
            WithType(CTranslator::GetText(IDS_DEV_READING_DATA_FROM), typeName));
    AddPage(m_flightsPage, CTranslator::GetText(IDS_DEV_SELECT_FLIGHTS),
            CTranslator::GetText(IDS_DEV_PLEASE_SELECT_FLIGHTS_TO_BE));
    SetFirstFinishPage(3);
    m_transfer.SetProgress(m_progress);
    Bind(wxEVT_TIMER, &CDlgFlightTimer::OnSilence, this, m_timer.GetId());
    Bind(wxEVT_TIMER, &CDlgFlightTimer::OnPace, this, m_pace.GetId());
}

CDlgFlightTimer::~CDlgFlightTimer()
{
    m_timer.Stop();
    m_pace.Stop();
    m_usb->StopPolling();
    ClosePort();
}

CString CDlgFlightTimer::GetDeviceTypeName(int deviceType)
{
    return deviceType == 1 ? "Oskar FlightTimer" : "MacScan FlightTimer";
}

CString CDlgFlightTimer::PortSection()
{
    return wxString::FromUTF8("FlightTimer\\Computers\\" + CKxConfig::GetMachineName());
}

void CDlgFlightTimer::ClosePort()
{
    m_pace.Stop();
    m_port.StopListener();
    m_port.Close();
}

int CDlgFlightTimer::OpenPort(int number)
{
    ClosePort();
    m_timer.Stop();
    m_transfer.ResetTransfer();
    m_transfer.GetFlights().clear();
    const int result = m_port.Open(CKxSerialPort::PortPath(number));
    if (result != 0)
        return result;
    if (!m_transfer.Identify())
    {
        ClosePort();
        return -1;
    }
    // Port events come from the listener thread; the transfer runs here.
    m_port.StartListener(
        [this](int event, int error) { CallAfter([this, event, error] { OnPortEvent(event, error); }); });
    m_port.SetEventMask(CKxSerialPort::EventReceived | CKxSerialPort::EventError);
    if (m_config)
        m_config->SetInt(std::string(PortSection().utf8_str()), "Port", number);
    return 0;
}

bool CDlgFlightTimer::IsGpsDataWanted() const
{
    return m_deviceType == CFlightTimerTransfer::MacScan && m_select->ImportMode == 2;
}

void QvSetDeviceWizardButtonTexts(CKxPropertySheet& wizard)
{
    const std::pair<int, int> texts[] = {{ID_WIZBACK, 6161}, {ID_WIZNEXT, 6162}, {ID_WIZFINISH, 6163}, {KX_ID_CANCEL, 6000}};
    for (const auto& [id, text] : texts)
        if (wxButton* button = wizard.GetButton(id))
            button->SetLabel(CTranslator::GetText(text));
    wizard.Layout();
}

bool CDlgFlightTimer::Start()
{
    if (!Build())
        return false;
    QvSetDeviceWizardButtonTexts(*this);
    if (m_usb->CheckConnection() == CDlgFlightTimerPageUsbConnect::Connected)
        SetActivePage(1);
    return true;
}

bool CDlgFlightTimer::OnPageChanging(int from, int to)
{
    if (from == 0 && to > from)
        return m_usb->CheckConnection() == CDlgFlightTimerPageUsbConnect::Connected;
    if (from == 1 && to > from)
    {
        // Without an open port the page stays, no message.
        if (!IsPortOpen())
            return false;
        SetActivePage(2);
        StartTransfer();
        return false;
    }
    if (from == 3 && to < from)
    {
        SetActivePage(1);
        return false;
    }
    if (from == 2 && IsBusy())
        return false;
    return true;
}

void CDlgFlightTimer::StartTransfer()
{
    if (!m_transfer.StartReadFlights(m_select->IsBarogramWanted()))
    {
        Act(CFlightTimerTransfer::Outcome::PortError);
        return;
    }
    m_timer.StartOnce(CFlightTimerTransfer::SilenceMs);
}

void CDlgFlightTimer::OnPortEvent(int event, int error)
{
    if (!m_port.IsOpen())
        return;
    m_timer.Stop();
    if (error != 0)
    {
        m_pace.Stop();
        Act(m_transfer.OnPortEvent(event, error, m_select->IsGpsReadWanted()));
        return;
    }
    // The bytes are read when the pace timer fires. Each read lets the
    // listener report the next bytes at once, and a device that streams at
    // full speed would otherwise keep the queue of pending calls from ever
    // running empty: clicks, keys and painting would wait until the stream
    // ended. Through the timer every piece read is followed by a full pass of
    // the event loop, whose input and painting come first.
    if (!m_pace.IsRunning())
        m_pace.StartOnce(1);
}

void CDlgFlightTimer::OnPace(wxTimerEvent&)
{
    if (!m_port.IsOpen())
        return;
    Act(m_transfer.OnPortEvent(CKxSerialPort::EventReceived, 0, m_select->IsGpsReadWanted()));
}

void CDlgFlightTimer::OnSilence(wxTimerEvent&) { Act(m_transfer.OnSilence()); }

void CDlgFlightTimer::Act(CFlightTimerTransfer::Outcome outcome)
{
    using Outcome = CFlightTimerTransfer::Outcome;
    switch (outcome)
    {
    case Outcome::Waiting:
    case Outcome::ReadingGps: m_timer.StartOnce(CFlightTimerTransfer::SilenceMs); break;
    case Outcome::ShowFlights: SetActivePage(3); break;
    case Outcome::NoFlights:
        KxMessageBox(CTranslator::GetText(IDS_DEV_DEVICE_DOES_NOT_CONTAIN_ANY), MB_OK | MB_ICONINFORMATION);
        EndDialog(wxID_CANCEL);
        break;
    case Outcome::ReadError:
        KxMessageBox(CTranslator::GetText(IDS_DEV_ERROR_OCCURED_WHILE_READING_FLIGHTS), MB_OK | MB_ICONINFORMATION);
        SetActivePage(1);
        break;
    case Outcome::PortError:
        m_timer.Stop();
        KxMessageBox(CTranslator::GetText(IDS_DEV_ERROR_OCCURED_WHILE_COMMUNICATING_WITH), MB_OK | MB_ICONERROR);
        EndDialog(wxID_CANCEL);
        break;
    case Outcome::PortLost:
        // The flights read stay until the wizard ends, also while the
        // flight-log editor of one of them is open.
        m_timer.Stop();
        ClosePort();
        KxMessageBox(CTranslator::GetText(IDS_DEV_CONNECTION_WITH_DEVICE_WAS_LOST), MB_OK | MB_ICONWARNING);
        break;
    case Outcome::Nothing: break;
    }
}

bool CDlgFlightTimer::CanCancel()
{
    // Cancel stops a running transfer (the Oskar device hears its end) and
    // keeps none of its flights; nothing is stored before Finish.
    m_timer.Stop();
    m_pace.Stop();
    if (IsBusy())
        m_transfer.Abort();
    else if (m_deviceType == CFlightTimerTransfer::Oskar && m_port.IsOpen())
        m_transfer.SendEndOfTransmission();
    return true;
}

void CDlgFlightTimer::OnFinish()
{
    if (GetActiveIndex() == 3 && !GetFlights().empty() && !m_flightsPage->StoreFlights())
        return;
    EndDialog(wxID_OK);
}
