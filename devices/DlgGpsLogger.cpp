/*
 * Runs the import of a GPX file in three steps: the Select page collects path, mode and speeds,
 * ReadTask parses and analyses on the worker, and the flights page stores the result. Leaving the
 * Select page starts the worker, which fills m_flights and m_error; OnProgressDone then moves on
 * to the flights or back to the start. While m_running is set, the wizard neither closes nor
 * leaves the progress page. The file also registers the functions that open both device wizards.
 */
#include "devices/DlgGpsLogger.h"

#include "core/config/KxConfig.h"
#include "core/StringIds.h"
#include "core/text/Translator.h"
#include "devices/DlgFlightTimer.h"
#include "devices/DeviceIds.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "model/Settings.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"
#include "views/ViewHost.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

namespace {
// The constructor reads the import mode and thresholds from this section and OnFinish writes them
// back, so the key names must agree in both.
const char* const kSection = "GpxImport";
} // namespace

// ---------------------------------------------------------------------------
// Select page

CDlgGpsLoggerPageSelect::CDlgGpsLoggerPageSelect() : CKxPropertyPage(IDD_GPSLOGGER_SELECT, true) {}

bool CDlgGpsLoggerPageSelect::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, CTranslator::GetText(IDS_DEV_PLEASE_SELECT_GPX_FILE_THAT)), 0, wxALL,
               6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_path = new wxTextCtrl(this, IDC_GPX_PATH, Path);
    row->Add(m_path, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new CIconButton(this, IDC_GPX_BROWSE, wxString(), wxDefaultPosition, wxDefaultSize);
    browse->SetIcon(IDI_BROWSE);
    browse->SetIconSize(12, 12);
    row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* modes = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP opens the group and the second button joins it, so just one of the two can be on.
    m_modes[0] = new wxRadioButton(this, IDC_GPX_MODE_TIMES, CTranslator::GetText(IDS_DEV_IMPORT_FLIGHT_TIMES),
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_modes[1] = new wxRadioButton(this, IDC_GPX_MODE_GPS, CTranslator::GetText(IDS_DEV_IMPORT_FLIGHT_TIMES_AND_GPS));
    modes->Add(m_modes[0], 0, wxALL, 3);
    modes->Add(m_modes[1], 0, wxALL, 3);
    options->Add(modes, 1, wxALL, 6);
    // Without the GPS data switch there is no mode to choose.
    if (!GpsDataActive)
        modes->ShowItems(false);

    // The thresholds in a group of their own, so the pilot sees what the two
    // speeds are for.
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, 2100, CTranslator::GetText(6040)), wxVERTICAL);
    // The controls in the group are children of the static box, not of the page, as wxWidgets
    // recommends for a wxStaticBoxSizer.
    wxWindow* box = group->GetStaticBox();
    auto* thresholds = new wxFlexGridSizer(3, 4, 6);
    const CString knots = CTranslator::GetText(6041);
    // The limits 1 to 150 are repeated in Validate, for both speeds; change them together.
    m_taxi = KxFitText(new wxSpinCtrl(box, IDC_GPX_TAXI, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                      1, 150, ThresholdTaxi),
                       "0000");
    m_toLa = KxFitText(new wxSpinCtrl(box, IDC_GPX_TOLA, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                      1, 150, ThresholdToLa),
                       "0000");
    thresholds->Add(new wxStaticText(box, 2101, CTranslator::GetText(6042)), 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(m_taxi);
    thresholds->Add(new wxStaticText(box, 2107, knots), 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(new wxStaticText(box, 2102, CTranslator::GetText(6043)), 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(m_toLa);
    thresholds->Add(new wxStaticText(box, 2108, knots), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(thresholds, 0, wxALL, 3);
    options->Add(group, 0, wxALL, 6);
    sizer->Add(options, 0, wxEXPAND);
    // A hint of several lines, not one line as wide as the screen.
    auto* hint = KxInfoLabel(this, wxID_ANY, 60, 3);
    KxSetInfoText(hint, CTranslator::GetText(IDS_DEV_IN_ORDER_TO_GET_CORRECT));
    sizer->Add(hint, 0, wxALL, 6);
    SetSizer(sizer);

    // Typing a path rechecks Next at once. Filling the field in DoDataExchange uses ChangeValue,
    // which sends no event, so OnSetActive makes the check for that case.
    m_path->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateNext(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CString path = m_path->GetValue();
        // SetValue sends the text event, so a browsed file updates Next just like a typed one.
        if (BrowseForPath(KX_BROWSE_OPEN, "GPX-Import", path, CTranslator::GetText(IDS_DEV_SELECT_GPX_FILE),
                          CTranslator::GetText(IDS_DEV_GPS_EXCHANGE_FORMAT), "gpx", LogbookFolder(), true))
            m_path->SetValue(path);
        m_path->SetFocus();
    });
    DoDataExchange(false);
    return true;
}

// Before OnInitDialog there are no controls, and the fields simply keep their values.
bool CDlgGpsLoggerPageSelect::DoDataExchange(bool save)
{
    if (!m_path)
        return true;
    if (save)
    {
        Path = m_path->GetValue();
        // With the GPS data switch off the buttons are hidden, and the mode stays at the 0 set by
        // the wizard's constructor.
        if (GpsDataActive)
            ImportMode = m_modes[1]->GetValue() ? 1 : 0;
        ThresholdTaxi = m_taxi->GetValue();
        ThresholdToLa = m_toLa->GetValue();
    }
    else
    {
        m_path->ChangeValue(Path);
        // Any mode other than 1, the initial -1 included, selects the first button.
        m_modes[ImportMode == 1 ? 1 : 0]->SetValue(true);
        m_taxi->SetValue(ThresholdTaxi);
        m_toLa->SetValue(ThresholdToLa);
    }
    return true;
}

// The Next button belongs to the sheet, so it is touched only while this page is the active one.
// Exists is also true for a folder; CheckReadable turns that away when Next is pressed.
void CDlgGpsLoggerPageSelect::UpdateNext()
{
    if (GetSheet() && GetSheet()->GetActivePage() == this)
    {
        const bool exists = wxFileName::Exists(m_path->GetValue());
        GetSheet()->EnableButtons(2 /* Next */, exists);
    }
}

bool CDlgGpsLoggerPageSelect::OnSetActive()
{
    // The base class goes first, so that the file check has the last word on Next.
    const bool result = CKxPropertyPage::OnSetActive();
    UpdateNext();
    return result;
}

// The fields are filled from the controls first, because the checks read the fields. Equal speeds
// pass: 40 and 40 are accepted, while taxi 41 with takeoff 40 is refused and the focus goes to the
// takeoff field. The path is not looked at here.
bool CDlgGpsLoggerPageSelect::Validate()
{
    DoDataExchange(true);
    if (!CheckRange(IDC_GPX_TAXI, ThresholdTaxi, 1, 150, 6042) ||
        !CheckRange(IDC_GPX_TOLA, ThresholdToLa, 1, 150, 6043))
        return false;
    if (ThresholdToLa < ThresholdTaxi)
    {
        KxMessageBox(CTranslator::GetText(IDS_DEV_THRESHOLD_FOR_TAKEOFF_LANDING_MUST), MB_OK | MB_ICONEXCLAMATION);
        m_toLa->SetFocus();
        return false;
    }
    return true;
}

bool CDlgGpsLoggerPageSelect::CheckReadable() const
{
    // A path that cannot be read is named, instead of going back silently.
    // Only asked, not opened: the reading opens it on the worker.
    if (::access(Path.utf8_str(), R_OK) != 0 || wxFileName::DirExists(Path))
    {
        KxMessageBox(CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_OPENED) + Path, MB_OK | MB_ICONERROR, 0, "GPX-Import");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Wizard

CDlgGpsLogger::CDlgGpsLogger(wxWindow* parent, CKxConfig* config)
    : CKxPropertySheet(wxString("GPX-Import"), parent),
      m_config(config)
{
    m_select = new CDlgGpsLoggerPageSelect;
    m_progress = new CKxPropertyPageProgress(true);
    m_flightsPage = new CDlgGpsFlightPageFlights(this);
    const CQuillavenDoc* document = QvApp::GetDocument();
    // Without a document the GPS data switch counts as off.
    m_select->GpsDataActive = document && document->GetSettings()->IsGpsDataActive();
    // The conditional covers the whole condition: the stored mode, with 1 as its default, is used
    // only with the switch on and a configuration present; otherwise the mode is 0.
    m_select->ImportMode = m_select->GpsDataActive && config ? config->GetInt(kSection, "ImportMode", 1) : 0;
    // Without a configuration the page's own initial values, 3 and 40, stay.
    if (config)
    {
        m_select->ThresholdTaxi = config->GetInt(kSection, "ThresholdTaxi", 3);
        m_select->ThresholdToLa = config->GetInt(kSection, "ThresholdToLa", 40);
    }
    // The header band first: pages added to a wizard get header texts.
    SetBackground(350, 359, 0, 0);
    AddPage(m_select, CTranslator::GetText(IDS_DEV_SELECT_FILE),
            CTranslator::GetText(IDS_DEV_IMPORT_FLIGHTS_AND_GPS_DATA));
    AddPage(m_progress, CTranslator::GetText(IDS_DEV_READING_DATA),
            CTranslator::GetText(IDS_DEV_READING_DATA_FROM_GPX_FILE));
    AddPage(m_flightsPage, CTranslator::GetText(IDS_DEV_SELECT_FLIGHTS),
            CTranslator::GetText(IDS_DEV_PLEASE_SELECT_FLIGHTS_TO_BE));
    // The order of the AddPage calls gives the page numbers 0, 1 and 2 that OnPageChanging,
    // OnProgressDone and OnFinish use as literals.
    SetFirstFinishPage(2);
}

// Must succeed before ShowModal; the button texts are set on the window that Build has made.
bool CDlgGpsLogger::Start()
{
    if (!Build())
        return false;
    QvSetDeviceWizardButtonTexts(*this);
    return true;
}

// ReadTask works on this wizard's flight list and Select page, so a running worker is told to stop
// before they go.
CDlgGpsLogger::~CDlgGpsLogger()
{
    if (m_progress && m_progress->IsBusy())
        m_progress->Stop();
}

bool CDlgGpsLogger::OnPageChanging(int from, int to)
{
    if (from == 0 && to == 1)
    {
        if (!m_select->CheckReadable())
            return false;
        // Set before the worker starts, so that Cancel and page changes are already held back when
        // it runs. Clearing the error keeps the text of an earlier attempt from being shown again.
        m_running = true;
        m_error.clear();
        return m_progress->Start(&CDlgGpsLogger::ReadTask, this);
    }
    // Never onto the progress page from the flights page, nor away from it
    // while the worker runs.
    if (from == 2 && to == 1)
    {
        // Back from the flights goes straight to the Select page; returning false drops the move
        // to the progress page that was asked for.
        SetActivePage(0);
        return false;
    }
    return !(from == 1 && m_running);
}

// Start was given this wizard as the observer, which makes the cast back valid. Parsing takes the
// progress from 0 to 70, the analysis from 70 to 100. Errors are not shown here but left in
// m_error for OnProgressDone.
bool CDlgGpsLogger::ReadTask(CKxPropertyPageProgress* page, IKxProgressObserver* observer)
{
    auto* wizard = static_cast<CDlgGpsLogger*>(observer);
    page->SetText(CTranslator::GetText(IDS_READING_DATA));
    page->SetRange(0, 70, true);
    // A second reading starts from an empty list instead of adding to the first.
    wizard->m_flights.clear();
    CGpxImport reader(&wizard->m_flights);
    CKxXMLParser parser(&reader);
    parser.SetSkipMarkup(true);
    const bool parsed = parser.ParseFile(wizard->m_select->Path, page);
    if (!parsed)
    {
        // Every failure is said: the parser's text, else that the file
        // cannot be read (not a file); a file that is not well-formed XML
        // (cut off, say) is named with the line and what is wrong.
        const CString cannotRead = CTranslator::GetText(IDS_DEV_FILE_CANNOT_BE_READ) + wizard->m_select->Path;
        // A reading that the pilot stopped also ends up here; it leaves no error text, so the
        // return to the Select page is silent.
        if (page->IsRunning())
            wizard->m_error = parser.GetErrorText().empty() ? cannotRead
                              : parser.IsNotWellFormed()    ? cannotRead + "\n\n" + parser.GetErrorText()
                                                            : parser.GetErrorText();
        wizard->m_flights.clear();
        return false;
    }
    // A stop that comes after the parsing has finished still skips the analysis.
    if (!page->IsRunning())
        return false;
    page->SetText(CTranslator::GetText(IDS_DEV_ANALYSING_DATA));
    page->SetRange(70, 100, true);
    return AnalyseFlights(wizard->m_flights, wizard->m_select->ThresholdTaxi, wizard->m_select->ThresholdToLa, page);
}

// False keeps the wizard open. Once OnProgressDone has cleared m_running, a further Cancel closes
// it.
bool CDlgGpsLogger::CanCancel()
{
    if (!m_running)
        return true;
    // Cancel while reading stops the reading; its end brings back the
    // Select page.
    m_progress->Stop();
    return false;
}

// Status 0 stands for success. A reading that succeeds but finds no flights is turned into a
// failure with a message of its own, so the flights page is not opened with an empty list.
void CDlgGpsLogger::OnProgressDone(int status)
{
    m_running = false;
    if (status == 0 && m_flights.empty())
    {
        m_error = CTranslator::GetText(IDS_DEV_GPX_FILE_DOES_NOT_CONTAIN);
        status = 1;
    }
    if (status == 0)
        SetActivePage(2);
    else
    {
        // Whatever a failed or stopped reading left behind is dropped before the Select page
        // returns.
        m_flights.clear();
        SetActivePage(0);
    }
    // Shown after the page change, so the message stands over the page the pilot continues on.
    // After a stop the text is empty and nothing appears.
    if (!m_error.empty())
    {
        KxMessageBox(m_error, MB_OK | MB_ICONERROR, 0, "GPX-Import");
        m_error.clear();
    }
}

// On the flights page a false from StoreFlights keeps the wizard open and leaves the settings
// unwritten. Cancel does not come through here, so it saves no thresholds or mode.
void CDlgGpsLogger::OnFinish()
{
    if (GetActiveIndex() == 2 && !m_flights.empty() && !m_flightsPage->StoreFlights())
        return;
    if (m_config)
    {
        // With the switch off the mode was forced to 0; writing that would overwrite the pilot's
        // stored choice.
        if (m_select->GpsDataActive)
            m_config->SetInt(kSection, "ImportMode", m_select->ImportMode);
        m_config->SetInt(kSection, "ThresholdTaxi", m_select->ThresholdTaxi);
        m_config->SetInt(kSection, "ThresholdToLa", m_select->ThresholdToLa);
    }
    EndDialog(wxID_OK);
}

// Both functions keep a copy of the config pointer, so the configuration must outlive their
// registration. The wizard lives on the stack for the length of its modal run, and is not shown
// when Start fails.
void QvRegisterDevices(CKxConfig* config)
{
    QvRegisterGpsDataCommands();
    QvRegistry().gpsLoggerWizard = [config](wxWindow* parent) {
        CDlgGpsLogger wizard(parent, config);
        if (wizard.Start())
            wizard.ShowModal();
    };
    QvRegistry().flightTimerWizard = [config](wxWindow* parent, int device) {
        CDlgFlightTimer wizard(parent, device, config);
        if (wizard.Start())
            wizard.ShowModal();
    };
}
