/*
 * Lays out the Format page in code and moves its settings between member fields and controls.
 * DoDataExchange copies both ways except for the two layout numbers, which on saving are not read
 * back: they change through the choice events, which end in OnLayoutChanged. That method also
 * decides whether a path to the user's own layout file is asked for or dropped. Which rows are
 * visible depends on fields of the Log and View pages, so OnSetActive works it out anew at each
 * visit. Validate judges the fields, so a saving exchange has to run before it.
 */
#include "settings/DlgSettingsPageFormat.h"

#include "core/aviation/KxLatLon.h"
#include "core/text/Translator.h"
#include "model/Settings.h"
#include "settings/DlgSettings.h"
#include "settings/DlgSettingsPageLog.h"
#include "settings/DlgSettingsPageView.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsIds.h"
#include "ui/KxDialog.h"
#include "ui/KxIconButton.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

using namespace QvSet;

namespace {
// Renders one fixed latitude in the given coordinate format, so the list shows real samples
// instead of format names. The value 53.6302778 is 53 degrees, 37 minutes and 49 seconds, which
// gives every part of a pattern something to show. OnInitDialog lists the samples for 0, 1 and 2
// in that order, so the selected row is itself the CoordinateFormat number.
CString SampleLatitude(int format)
{
    CKxLatLon value;
    const CString pattern = CSettings::CoordinateFormatPattern(format, false);
    value.SetValue(53.6302778, pattern, CKxLatLon::Latitude);
    return value.FormatText(pattern);
}

CIconButton* BrowseButton(wxWindow* parent, int id)
{
    auto* button = new CIconButton(parent, id, CString(), wxDefaultPosition, wxDefaultSize);
    button->SetIcon(IDI_BROWSE);
    button->SetIconSize(12, 12);
    return button;
}
} // namespace

CDlgSettingsPageFormat::CDlgSettingsPageFormat() : CKxPropertyPage(IDD_SETTINGS_FORMAT, false) {}

// Builds the three groups, then binds the events, then fills the controls. The order matters:
// FindWindow(...)->Bind uses the window without a null test, and the exchange at the end needs
// every control in place.
bool CDlgSettingsPageFormat::OnInitDialog()
{
    CKxPropertyPage::OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* formats = new wxStaticBoxSizer(new wxStaticBox(this, 1779, T(6198)), wxVERTICAL);
    wxWindow* box = formats->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(4, 2));
    grid->AddGrowableCol(1);
    QvUi::Row(grid, QvUi::Label(box, 1487, T(6014)), QvUi::Edit(box, IDC_SET_CURRENCY));
    // Row numbers are stored as they are in FlightTimeInput, so h:min must stay row 0 and the
    // decimal entry row 1; ApplyFlightTimeRule relies on that.
    QvUi::Row(grid, QvUi::Label(box, IDC_SET_FLIGHTTIME_LABEL, T(5189)),
              QvUi::Choice(box, IDC_SET_FLIGHTTIME_INPUT, {"h:min", T(6137)}));
    QvUi::Row(grid, QvUi::Label(box, 1484, T(5190)),
              QvUi::Choice(box, IDC_SET_AIRFIELDS_AS, {T(6100), T(6340), T(6101)}));
    QvUi::Row(grid, QvUi::Label(box, 1689, T(6317)),
              QvUi::Choice(box, IDC_SET_COORDINATES, {SampleLatitude(0), SampleLatitude(1), SampleLatitude(2)}));
    QvUi::Row(grid, QvUi::Label(box, 1471, T(5191)), QvUi::Choice(box, IDC_SET_PERSON_SEPARATOR, {";", ","}));
    formats->Add(grid, 1, wxEXPAND);
    top->Add(formats, 0, wxEXPAND | wxALL, 7);

    const CString deprecated = CTranslator::GetText(IDS_SET_DEPRECATED);
    auto* print = new wxStaticBoxSizer(new wxStaticBox(this, 1780, T(5212)), wxVERTICAL);
    // The box variable is reused for each group, because controls in a wxStaticBoxSizer should be
    // children of its static box rather than of the page.
    box = print->GetStaticBox();
    grid = new wxFlexGridSizer(3, wxSize(4, 2));
    grid->AddGrowableCol(1);
    // Each row carries its layout number as data, since the display order 0, 5, 1, 6, 2, 3, 4
    // differs from the numbers. The last row has index 6 but stands for layout 4, so a row index
    // must never be stored as LogLayout.
    auto* layouts = QvUi::Choice(box, IDC_SET_LOG_LAYOUT);
    QvUi::AppendData(layouts, 0, T(6292) + " (EASA)");
    QvUi::AppendData(layouts, 5, T(6292) + " (JAR, " + deprecated + ")");
    QvUi::AppendData(layouts, 1, T(6292) + " (FAR)");
    QvUi::AppendData(layouts, 6, T(6292) + " (FAR, " + deprecated + ")");
    QvUi::AppendData(layouts, 2, T(6291));
    QvUi::AppendData(layouts, 3, T(6291) + " (" + T(6293) + ")");
    QvUi::AppendData(layouts, 4, T(6290));
    QvUi::Row(grid, QvUi::Label(box, 1696, T(6289)), layouts);
    // The path is read-only: it changes through the browse button or a layout change, not by
    // typing.
    QvUi::Row(grid, QvUi::Label(box, 1699, T(6290)), QvUi::Edit(box, IDC_SET_LOG_LAYOUT_PATH, 0, wxTE_READONLY),
              BrowseButton(box, IDC_SET_LOG_LAYOUT_BROWSE));
    print->Add(grid, 1, wxEXPAND);
    top->Add(print, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);

    auto* acPrint = new wxStaticBoxSizer(new wxStaticBox(this, IDC_SET_ACLOG_GROUP, T(5213)), wxVERTICAL);
    box = acPrint->GetStaticBox();
    grid = new wxFlexGridSizer(3, wxSize(4, 2));
    grid->AddGrowableCol(1);
    // The aircraft log has its own numbering: here the user's own layout is 2, while in the list
    // above it is 4.
    auto* acLayouts = QvUi::Choice(box, IDC_SET_ACLOG_LAYOUT);
    QvUi::AppendData(acLayouts, 0, T(6319) + " (JAR)");
    QvUi::AppendData(acLayouts, 1, T(6291));
    QvUi::AppendData(acLayouts, 2, T(6290));
    QvUi::Row(grid, QvUi::Label(box, 2094, T(6289)), acLayouts);
    QvUi::Row(grid, QvUi::Label(box, 2096, T(6290)), QvUi::Edit(box, IDC_SET_ACLOG_LAYOUT_PATH, 0, wxTE_READONLY),
              BrowseButton(box, IDC_SET_ACLOG_LAYOUT_BROWSE));
    acPrint->Add(grid, 1, wxEXPAND);
    top->Add(acPrint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(top);

    // ApplyFlightTimeRule tests the field and not the control, so the field has to follow the
    // choice at once instead of waiting for the next saving exchange.
    FindWindow(IDC_SET_FLIGHTTIME_INPUT)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        FlightTimeInput = QvUi::GetSelection(this, IDC_SET_FLIGHTTIME_INPUT);
    });
    layouts->Bind(wxEVT_CHOICE, [this, layouts](wxCommandEvent&) { OnLogLayoutChanged(QvUi::SelectedData(layouts)); });
    acLayouts->Bind(wxEVT_CHOICE,
                    [this, acLayouts](wxCommandEvent&) { OnAircraftLogLayoutChanged(QvUi::SelectedData(acLayouts)); });
    FindWindow(IDC_SET_LOG_LAYOUT_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseLayout(false); });
    FindWindow(IDC_SET_ACLOG_LAYOUT_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseLayout(true); });
    DoDataExchange(false);
    ApplyLayoutRows();
    return true;
}

// Refreshes what depends on other pages, whose fields may have changed since the last visit.
// Without a settings sheet, or before the controls exist, the rows stay as they are.
bool CDlgSettingsPageFormat::OnSetActive()
{
    if (CDlgSettings* sheet = SettingsSheetOf(this); sheet && FindWindow(IDC_SET_FLIGHTTIME_INPUT))
    {
        const CDlgSettingsPageLog* log = sheet->GetLogPage();
        // The input choice is offered only when neither time kind is on: with block time 1 and
        // take-off/landing 0 the row is hidden.
        const bool timeRow = log->HasTakeOffAndLandingTime != 1 && log->HasBlockTime != 1;
        QvUi::Show(this, {IDC_SET_FLIGHTTIME_LABEL, IDC_SET_FLIGHTTIME_INPUT}, timeRow);
        ApplyLayoutRows();
    }
    return CKxPropertyPage::OnSetActive();
}

void CDlgSettingsPageFormat::ApplyLayoutRows()
{
    if (!FindWindow(IDC_SET_LOG_LAYOUT))
        return;
    QvUi::Show(this, {1699, IDC_SET_LOG_LAYOUT_PATH, IDC_SET_LOG_LAYOUT_BROWSE}, LogLayout == 4);
    CDlgSettings* sheet = SettingsSheetOf(this);
    // A page standing outside a settings sheet has no View page to ask and shows the aircraft-log
    // group.
    const bool module = sheet ? sheet->GetViewPage()->AircraftLog : true;
    QvUi::Show(this, {IDC_SET_ACLOG_GROUP, 2094, IDC_SET_ACLOG_LAYOUT}, module);
    // The file row needs both conditions: with the module off it stays hidden even when
    // AircraftLogLayout is 2.
    QvUi::Show(this, {2096, IDC_SET_ACLOG_LAYOUT_PATH, IDC_SET_ACLOG_LAYOUT_BROWSE}, module && AircraftLogLayout == 2);
    Layout();
}

// Called by the Log page when a time check box changes. It works one way only: switching the time
// kinds off again does not bring decimal input back.
void CDlgSettingsPageFormat::ApplyFlightTimeRule(bool anyTimeKind)
{
    if (anyTimeKind && FlightTimeInput == 1)
    {
        FlightTimeInput = 0;
        QvUi::SetSelection(this, IDC_SET_FLIGHTTIME_INPUT, 0);
    }
}

// Shared by both layout lists; the flag picks the field, the path and the edit control. The number
// is stored first because ApplyLayoutRows reads it, and the rows are updated before a file dialog
// can open.
void CDlgSettingsPageFormat::OnLayoutChanged(bool aircraftLog, int layout)
{
    (aircraftLog ? AircraftLogLayout : LogLayout) = layout;
    CString& path = aircraftLog ? AircraftLogLayoutPath : LogLayoutPath;
    const int edit = aircraftLog ? IDC_SET_ACLOG_LAYOUT_PATH : IDC_SET_LOG_LAYOUT_PATH;
    ApplyLayoutRows();
    // The own layout asks for its file at once; any other forgets it.
    if (layout == (aircraftLog ? 2 : 4))
    {
        // Cancelling the dialog leaves the own layout chosen with an empty path, which Validate
        // then hands to CheckText.
        if (path.empty())
            BrowseLayout(aircraftLog);
        else
            QvUi::SetText(this, edit, path);
    }
    else
    {
        // Going from layout 4 to 0 and back to 4 therefore opens the file dialog again.
        path.clear();
        QvUi::SetText(this, edit, CString());
    }
}

void CDlgSettingsPageFormat::OnLogLayoutChanged(int layout) { OnLayoutChanged(false, layout); }

void CDlgSettingsPageFormat::OnAircraftLogLayoutChanged(int layout) { OnLayoutChanged(true, layout); }

void CDlgSettingsPageFormat::BrowseLayout(bool aircraftLog)
{
    CString& path = aircraftLog ? AircraftLogLayoutPath : LogLayoutPath;
    // The dialog works on a copy, so the stored path changes only when BrowseForPath reports
    // success.
    CString chosen = path;
    const CString description = (aircraftLog ? T(6319) : T(6099)) + " Layout";
    if (BrowseForPath(KX_BROWSE_OPEN, "Layout", chosen, T(5095), description, "rpt", QvDatabaseFolder(), true))
    {
        path = chosen;
        QvUi::SetText(this, aircraftLog ? IDC_SET_ACLOG_LAYOUT_PATH : IDC_SET_LOG_LAYOUT_PATH, path);
    }
}

// Before the controls exist this succeeds without touching the fields, so values set by the owner
// of the page survive.
bool CDlgSettingsPageFormat::DoDataExchange(bool save)
{
    if (!FindWindow(IDC_SET_CURRENCY))
        return true;
    if (save)
    {
        CurrencySymbol = QvUi::GetText(this, IDC_SET_CURRENCY);
        FlightTimeInput = QvUi::GetSelection(this, IDC_SET_FLIGHTTIME_INPUT);
        ShowAirfieldsAs = QvUi::GetSelection(this, IDC_SET_AIRFIELDS_AS);
        CoordinateFormat = QvUi::GetSelection(this, IDC_SET_COORDINATES);
        PersonSeparator = QvUi::GetSelection(this, IDC_SET_PERSON_SEPARATOR);
        LogLayoutPath = QvUi::GetText(this, IDC_SET_LOG_LAYOUT_PATH);
        AircraftLogLayoutPath = QvUi::GetText(this, IDC_SET_ACLOG_LAYOUT_PATH);
    }
    else
    {
        QvUi::SetText(this, IDC_SET_CURRENCY, CurrencySymbol);
        QvUi::SetSelection(this, IDC_SET_FLIGHTTIME_INPUT, FlightTimeInput);
        QvUi::SetSelection(this, IDC_SET_AIRFIELDS_AS, ShowAirfieldsAs);
        QvUi::SetSelection(this, IDC_SET_COORDINATES, CoordinateFormat);
        QvUi::SetSelection(this, IDC_SET_PERSON_SEPARATOR, PersonSeparator);
        // Selects by attached number and not by row: LogLayout 5 marks the second row.
        QvUi::SelectData(static_cast<wxChoice*>(FindWindow(IDC_SET_LOG_LAYOUT)), LogLayout);
        QvUi::SelectData(static_cast<wxChoice*>(FindWindow(IDC_SET_ACLOG_LAYOUT)), AircraftLogLayout);
        QvUi::SetText(this, IDC_SET_LOG_LAYOUT_PATH, LogLayoutPath);
        QvUi::SetText(this, IDC_SET_ACLOG_LAYOUT_PATH, AircraftLogLayoutPath);
    }
    return true;
}

// Checks the currency symbol, then the path of each own layout. Paths are trimmed first, so one
// made of blanks counts as empty. For any other layout the path is cleared, so no leftover file
// name stays beside a built-in layout.
bool CDlgSettingsPageFormat::Validate()
{
    LogLayoutPath.Trim(true).Trim(false);
    AircraftLogLayoutPath.Trim(true).Trim(false);
    if (!CheckText(IDC_SET_CURRENCY, CurrencySymbol, 3, false, CTranslator::GetText(IDS_SET_CURRENCY_SYMBOL), 6014))
        return false;
    if (LogLayout == 4)
    {
        if (!CheckText(IDC_SET_LOG_LAYOUT_PATH, LogLayoutPath, 260, false, CTranslator::GetText(IDS_SET_LAYOUT), 6290))
            return false;
    }
    else
        LogLayoutPath.clear();
    if (AircraftLogLayout == 2)
    {
        if (!CheckText(IDC_SET_ACLOG_LAYOUT_PATH, AircraftLogLayoutPath, 260, false,
                       CTranslator::GetText(IDS_SET_LAYOUT), 6290))
            return false;
    }
    else
        AircraftLogLayoutPath.clear();
    return true;
}
