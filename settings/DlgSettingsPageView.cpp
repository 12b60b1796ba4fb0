/*
 * Builds the view page, where optional functions, the splash image and the application log are
 * switched on and off. Every checkbox click goes to its own handler, which updates the member at
 * once, so DoDataExchange only has to copy members to controls. Switching off a function that
 * still has data asks the user first, and a refusal puts the tick back. The two GPS imports also
 * steer the GPS data option through FollowGpsImport. The application log differs from the rest:
 * its handler starts or stops logging and writes the configuration immediately.
 */
#include "settings/DlgSettingsPageView.h"

#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "settings/DlgSettings.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"
#include "ui/DesktopOpen.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using namespace QvSet;

namespace {
// Versions only supplies the row to select: the query gives a record when Versions has a row and
// the Cost table is not empty. The next query works the same way.
const char* const kCostData = "SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM Cost)";
const char* const kGpsData = "SELECT 1 FROM Versions WHERE EXISTS(SELECT 1 FROM LogGpsData)";
const char* const kSection = "Dialogs\\Settings";
} // namespace

CDlgSettingsPageView::CDlgSettingsPageView() : CKxPropertyPage(IDD_SETTINGS_VIEW, false) {}

// Null when the page does not sit in a settings sheet, so callers have to test the result.
CQuillavenDoc* CDlgSettingsPageView::Document() const
{
    CDlgSettings* sheet = SettingsSheetOf(this);
    return sheet ? sheet->GetDocument() : nullptr;
}

bool CDlgSettingsPageView::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* functions = new wxStaticBoxSizer(new wxStaticBox(this, 1775, T(5165)), wxVERTICAL);
    wxWindow* box = functions->GetStaticBox();
    functions->Add(QvUi::Check(box, IDC_SET_COST, T(6315)), 0, wxALL, 2);
    auto* macscan = new wxBoxSizer(wxHORIZONTAL);
    macscan->Add(QvUi::Check(box, IDC_SET_FLIGHTTIMER, "MacScan FlightTimer"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    // The address is just the name of a help page. The handler bound below passes it to QvShowHelp
    // and does not skip the event, which keeps the link control from opening it in a browser
    // itself.
    macscan->Add(
        new wxHyperlinkCtrl(box, IDC_SET_MACSCAN_LINK, CTranslator::GetText(IDS_SET_HELP), "MacScanFlightTimer.htm"), 0,
        wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    functions->Add(macscan);
    functions->Add(QvUi::Check(box, IDC_SET_OSKAR, "Oskar FlightTimer"), 0, wxALL, 2);
    functions->Add(QvUi::Check(box, IDC_SET_GPSLOGGER, wxString::FromUTF8("GPX-Import (GPS Logger)")), 0, wxALL, 2);
    functions->Add(QvUi::Check(box, IDC_SET_GPSDATA, T(6030)), 0, wxALL, 2);
    top->Add(functions, 0, wxEXPAND | wxALL, 7);

    auto* extensions = new wxStaticBoxSizer(new wxStaticBox(this, 1904, T(5155)), wxVERTICAL);
    box = extensions->GetStaticBox();
    extensions->Add(QvUi::Check(box, IDC_SET_AIRCRAFTLOG, T(6319)), 0, wxALL, 2);
    auto* tracking = new wxBoxSizer(wxHORIZONTAL);
    tracking->Add(QvUi::Check(box, IDC_SET_GPSTRACKING, "GPS Tracking System"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    tracking->Add(
        new wxHyperlinkCtrl(box, IDC_SET_GPSTRACKING_LINK, CTranslator::GetText(IDS_SET_HELP), "OskarFlightTimer.htm"),
        0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    extensions->Add(tracking);
    top->Add(extensions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);

    auto* splash = new wxStaticBoxSizer(new wxStaticBox(this, 2080, T(6047)), wxVERTICAL);
    box = splash->GetStaticBox();
    splash->Add(QvUi::Check(box, IDC_SET_SPLASH, T(5200)), 0, wxALL, 2);
    auto* splashRow = new wxBoxSizer(wxHORIZONTAL);
    splashRow->Add(QvUi::Label(box, IDC_SET_SPLASH_LABEL, T(6047)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    splashRow->Add(QvUi::Edit(box, IDC_SET_SPLASH_PATH, 260, wxTE_READONLY), 1, wxALL, 2);
    auto* browse = new CIconButton(box, IDC_SET_SPLASH_BROWSE, CString(), wxDefaultPosition, wxDefaultSize);
    browse->SetIcon(IDI_BROWSE);
    browse->SetIconSize(12, 12);
    splashRow->Add(browse, 0, wxALL, 2);
    splash->Add(splashRow, 0, wxEXPAND);
    top->Add(splash, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);

    auto* log =
        new wxStaticBoxSizer(new wxStaticBox(this, 2089, CTranslator::GetText(IDS_SET_APPLICATION_LOG)), wxHORIZONTAL);
    box = log->GetStaticBox();
    log->Add(QvUi::Check(box, IDC_SET_APPLOG, CTranslator::GetText(IDS_SET_WRITE_APPLICATION_LOG)), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 2);
    log->Add(new wxButton(box, IDC_SET_APPLOG_SHOW, CTranslator::GetText(IDS_SET_SHOW)), 0, wxALL, 2);
    log->Add(new wxButton(box, IDC_SET_APPLOG_DELETE, CTranslator::GetText(IDS_SET_DELETE)), 0, wxALL, 2);
    top->Add(log, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(top);

    // Ties a checkbox to a member function that receives the new state. The inner lambda copies id
    // and handler because it outlives this function.
    auto bindCheck = [this](int id, void (CDlgSettingsPageView::*handler)(bool)) {
        FindWindow(id)->Bind(wxEVT_CHECKBOX,
                             [this, id, handler](wxCommandEvent&) { (this->*handler)(QvUi::IsChecked(this, id)); });
    };
    bindCheck(IDC_SET_COST, &CDlgSettingsPageView::OnCost);
    bindCheck(IDC_SET_FLIGHTTIMER, &CDlgSettingsPageView::OnFlightTimer);
    bindCheck(IDC_SET_OSKAR, &CDlgSettingsPageView::OnOskar);
    bindCheck(IDC_SET_GPSLOGGER, &CDlgSettingsPageView::OnGpsLogger);
    bindCheck(IDC_SET_GPSDATA, &CDlgSettingsPageView::OnGpsData);
    bindCheck(IDC_SET_AIRCRAFTLOG, &CDlgSettingsPageView::OnAircraftLog);
    bindCheck(IDC_SET_GPSTRACKING, &CDlgSettingsPageView::OnGpsTracking);
    bindCheck(IDC_SET_SPLASH, &CDlgSettingsPageView::OnSplash);
    bindCheck(IDC_SET_APPLOG, &CDlgSettingsPageView::OnAppLog);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSplashBrowse(); });
    // The device links open our help page on the device.
    for (int id : {IDC_SET_MACSCAN_LINK, IDC_SET_GPSTRACKING_LINK})
        FindWindow(id)->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { QvShowHelp(event.GetURL(), CString()); });
    FindWindow(IDC_SET_APPLOG_SHOW)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowAppLog(); });
    FindWindow(IDC_SET_APPLOG_DELETE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteAppLog(); });
    // Comes last because SyncChecks needs all the controls.
    DoDataExchange(false);
    return true;
}

// Writes all members to the controls and sets which of them are enabled. Before the controls exist
// it does nothing, so the members can be changed earlier and show up once the page is built.
void CDlgSettingsPageView::SyncChecks()
{
    if (!FindWindow(IDC_SET_COST))
        return;
    QvUi::SetChecked(this, IDC_SET_COST, Cost);
    QvUi::SetChecked(this, IDC_SET_FLIGHTTIMER, FlightTimer);
    QvUi::SetChecked(this, IDC_SET_OSKAR, Oskar);
    QvUi::SetChecked(this, IDC_SET_GPSLOGGER, GpsLogger);
    QvUi::SetChecked(this, IDC_SET_GPSDATA, GpsData);
    QvUi::SetChecked(this, IDC_SET_AIRCRAFTLOG, AircraftLog);
    QvUi::SetChecked(this, IDC_SET_GPSTRACKING, GpsTracking);
    QvUi::SetChecked(this, IDC_SET_SPLASH, Splash);
    QvUi::SetChecked(this, IDC_SET_APPLOG, AppLog);
    // With the splash off the field is blank, but SplashPath keeps its value so that the path can
    // come back when the box is ticked again.
    QvUi::SetText(this, IDC_SET_SPLASH_PATH, Splash ? SplashPath : CString());
    QvUi::Enable(this, {IDC_SET_SPLASH_LABEL, IDC_SET_SPLASH_PATH, IDC_SET_SPLASH_BROWSE}, Splash);
    QvUi::Enable(this, {IDC_SET_APPLOG_SHOW, IDC_SET_APPLOG_DELETE}, AppLog);
}

bool CDlgSettingsPageView::DoDataExchange(bool save)
{
    // The values follow every click, so only the way into the controls is needed.
    if (!save)
        SyncChecks();
    return true;
}

// Tells whether the query finds a record. No document or a closed connection counts as no data, so
// the option can then be switched off without a question.
bool CDlgSettingsPageView::HasData(const CString& sql)
{
    CQuillavenDoc* doc = Document();
    if (!doc || !doc->GetConnection()->IsOpen())
        return false;
    try
    {
        CKxDbCommand cmd(doc->GetConnection(), sql);
        return cmd.ExecuteWithResult()->HasRecord();
    }
    catch (...)
    {
        // If the query fails, data is assumed to exist: better one question too many than an
        // option switched off without warning.
        return true;
    }
}

// True means the option may go off. It asks only when there is data, and anything but OK counts as
// a refusal.
bool CDlgSettingsPageView::ConfirmOff(int controlId, bool hasData, int textId)
{
    if (!hasData)
        return true;
    if (KxMessageBox(T(textId), MB_OKCANCEL | MB_ICONWARNING) == IDOK)
        return true;
    // The click has already cleared the box, so it has to be ticked again to match the member,
    // which stays on.
    QvUi::SetChecked(this, controlId, true);
    return false;
}

// Switching on needs no question, and the short circuit then skips the query too. Switching off
// with data present and Cancel chosen makes ConfirmOff return false, so Cost stays true.
void CDlgSettingsPageView::OnCost(bool on) { Cost = on || !ConfirmOff(IDC_SET_COST, HasData(kCostData), 5641); }

void CDlgSettingsPageView::OnGpsData(bool on) { GpsData = on || !ConfirmOff(IDC_SET_GPSDATA, HasData(kGpsData), 5642); }

// The same rule as HasData: no document means no data, and a failure counts as data so that the
// user is asked.
bool CDlgSettingsPageView::HasModuleData(int module)
{
    CQuillavenDoc* doc = Document();
    try
    {
        return doc && doc->HasModuleData(module);
    }
    catch (...)
    {
        return true;
    }
}

void CDlgSettingsPageView::OnAircraftLog(bool on)
{
    AircraftLog = on || !ConfirmOff(IDC_SET_AIRCRAFTLOG, HasModuleData(CQuillavenDoc::ModuleAircraftLog), 5645);
}

void CDlgSettingsPageView::OnGpsTracking(bool on)
{
    GpsTracking = on || !ConfirmOff(IDC_SET_GPSTRACKING, HasModuleData(CQuillavenDoc::ModuleGpsTracking), 5661);
}

// Lets the GPS data option follow the flight timer and GPS logger imports. The caller sets its own
// member first and passes the state of the other import.
void CDlgSettingsPageView::FollowGpsImport(bool on, bool otherImportOn)
{
    // While the other import is on, the option is left as it stands, whichever way this one was
    // switched.
    if (otherImportOn)
        return;
    // Switching the first import on turns GPS data on. Switching the last one off turns it off
    // only if no GPS data is stored, so no question is needed here.
    if (on)
        GpsData = true;
    else if (GpsData && !HasData(kGpsData))
        GpsData = false;
    QvUi::SetChecked(this, IDC_SET_GPSDATA, GpsData);
}

void CDlgSettingsPageView::OnFlightTimer(bool on)
{
    FlightTimer = on;
    FollowGpsImport(on, GpsLogger);
}

void CDlgSettingsPageView::OnGpsLogger(bool on)
{
    GpsLogger = on;
    FollowGpsImport(on, FlightTimer);
}

// Unlike the other two imports, this one leaves the GPS data option alone.
void CDlgSettingsPageView::OnOskar(bool on) { Oskar = on; }

void CDlgSettingsPageView::OnSplash(bool on)
{
    Splash = on;
    QvUi::Enable(this, {IDC_SET_SPLASH_LABEL, IDC_SET_SPLASH_PATH, IDC_SET_SPLASH_BROWSE}, Splash);
    // Only the displayed text is cleared here; the path itself is dropped in Validate. Ticking the
    // box with no path known opens the file dialog straight away, and if that is cancelled, Splash
    // stays on with an empty path for Validate to check.
    if (!on)
        QvUi::SetText(this, IDC_SET_SPLASH_PATH, CString());
    else if (SplashPath.empty())
        OnSplashBrowse();
    else
        QvUi::SetText(this, IDC_SET_SPLASH_PATH, SplashPath);
}

void CDlgSettingsPageView::OnSplashBrowse()
{
    // The dialog works on a copy, so cancelling leaves the chosen path unchanged.
    CString path = SplashPath;
    if (BrowseForPath(KX_BROWSE_OPEN, "Layout", path, T(6047), T(6365), "bmp,jpg,png", QvDatabaseFolder(), true))
    {
        SplashPath = path;
        QvUi::SetText(this, IDC_SET_SPLASH_PATH, path);
    }
}

void CDlgSettingsPageView::OnAppLog(bool on)
{
    AppLog = on;
    CKxConfig* config = QvConfig();
    if (on)
    {
        // Logging has to run before the first entry can be written.
        QvStartAppLog();
        QvWriteAppLog("Logging activated", "CDlgSettingsPageView::OnBnClickedDlgSettingsHasAppLog", __LINE__);
        if (config)
            config->SetBool(kSection, "HasAppLog", true);
    }
    else
    {
        // The value is removed rather than set to false, so whoever reads it has to take a missing
        // value as off.
        if (config)
            config->DeleteValue(kSection, "HasAppLog");
        // The closing entry must be written before logging stops, or it would not reach the log.
        QvWriteAppLog("Logging deactivated", "CDlgSettingsPageView::OnBnClickedDlgSettingsHasAppLog", __LINE__);
        QvStopAppLog();
    }
    QvUi::Enable(this, {IDC_SET_APPLOG_SHOW, IDC_SET_APPLOG_DELETE}, AppLog);
}

void CDlgSettingsPageView::OnShowAppLog()
{
    // The desktop's program for text files, no shell.
    QvOpenWithDesktop(QvAppLogPath());
}

void CDlgSettingsPageView::OnDeleteAppLog()
{
    const CString path = QvAppLogPath();
    // With no log file there is nothing to confirm or delete.
    if (!wxFileExists(path))
        return;
    if (KxMessageBox(CTranslator::GetText(IDS_SET_DO_YOU_WANT_TO_DELETE), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const bool logging = AppLog;
    // Logging stops before the file is removed, since a file still open for writing may resist
    // deletion or go on receiving entries.
    QvStopAppLog();
    wxRemoveFile(path);
    // Logging resumes only if it was on before. AppLog and the stored setting do not change, as
    // deleting the file is not switching the log off.
    if (logging)
    {
        QvStartAppLog();
        QvWriteAppLog("Logging activated", "CDlgSettingsPageView::OnBnClickedDlgSettingsDeleteAppLogBtn", __LINE__);
    }
}

bool CDlgSettingsPageView::Validate()
{
    if (!Splash)
    {
        // The path is given up only here, so until now the user could untick and tick the box
        // without losing it.
        SplashPath.clear();
        return true;
    }
    return CheckText(IDC_SET_SPLASH_PATH, SplashPath, 260, false, CTranslator::GetText(IDS_SET_IMAGE_FILE), 6047);
}
