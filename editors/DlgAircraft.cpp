/*
 * Runs the property sheet in which an aircraft is added or edited, and saves it. The sheet's
 * constructor fills the fields of four pages from the record or from presets; the pages build
 * their controls from these fields and copy the input back in DoDataExchange, and three of them
 * check it in Validate. OnFinish reads the fields of all four pages, shown or not, and stores them
 * in one call, so a page that is left out must still hold the record's values. Types created on
 * the way are remembered, so that those no aircraft uses can be deleted again.
 */
#include "editors/DlgAircraft.h"

#include "core/db/KxDb.h"
#include "core/text/TextChoice.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/LogEntryStore.h"
#include "model/EntryRules.h"
#include "model/ModelStringIds.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewAircraft.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int kModuleAircraftLog = 1;
constexpr int kModuleGpsTracking = 2;
constexpr int IDC_AIRCRAFT_TAIL = 1255;
constexpr int IDC_AIRCRAFT_TYPE = 1257;
constexpr int IDC_COST_TYPE = 1259;
constexpr int IDC_COST_PER_HOUR = 1261;
constexpr int IDC_COST_PER_FLIGHT = 1263;
constexpr int IDC_COST_DISCOUNT_PRICE = 1266;
constexpr int IDC_COST_REDUCED = 1703;
constexpr int IDC_COST_GROUP = 1704;
constexpr int IDC_COST_DISCOUNT_FROM = 1706;
// The note of a cost basis the logbook does not record.
constexpr int IDS_BASIS_NOT_RECORDED_HERE = 7491;
constexpr int IDC_COST_BASIS_GROUP = 1709;
constexpr int IDC_COST_BASIS_ICON = 1710;
constexpr int IDC_COST_BASIS_NOTE = 1711;
constexpr int IDC_LOG_KEEP = 1787;
constexpr int IDC_LOG_AUTO = 1788;
constexpr int IDC_LOG_START = 1789;
constexpr int IDC_LOG_NUMBER = 1793;
constexpr int IDC_LOG_LANDINGS = 1795;
constexpr int IDC_LOG_FLIGHTTIME = 1797;
constexpr int IDC_LOG_INPUT_TYPE = 1799;
constexpr int IDC_LOG_GPS = 1846;
constexpr int IDC_LOG_IMEI = 1958;
constexpr int IDC_AIRCRAFT_NOTE = 2009;
// "The aircraft log of this aircraft holds %ld entries. They are deleted..."
constexpr int IDS_AIRCRAFT_LOG_ROWS_DELETED = 6700;

// Text that is not entirely a number, the empty text included, gives -1. That lies below the 0 to
// 99999 range the log page checks, so unreadable input is refused there without a flag of its own.
int ToInt(wxString text)
{
    long value = 0;
    return text.Trim().Trim(false).ToLong(&value) ? static_cast<int>(value) : -1;
}

// The focus is set after the message box has closed, so that the cursor ends up in the field to
// correct. A null control is allowed, since callers pass on what FindWindow returned.
void Fail(wxWindow* control, const CString& text)
{
    KxMessageBox(text, MB_OK);
    if (control)
        control->SetFocus();
}

// Fills one row of a grid with three columns: label, field with its unit, and an empty cell. The
// spacer is needed because the sizer fills cells in order; without it the next label would slip
// into this row.
wxTextCtrl* Add(wxWindow* parent, wxSizer* grid, int labelId, const CString& label, CKxTextInput& input, int id,
                const CString& unit)
{
    grid->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* ctrl = input.Create(parent, id);
    // The unit stands right after its field, however wide the column is
    // for the lists in it.
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(ctrl, 0, wxALIGN_CENTER_VERTICAL);
    field->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(field);
    grid->AddSpacer(0);
    return ctrl;
}
} // namespace

// Page General.

CDlgAircraftPageGeneral::CDlgAircraftPageGeneral() : CKxPropertyPage(300, false) {}

// The cast is not checked: the page must belong to a CDlgAircraft and have its sheet set before
// this is called. The constructor of the sheet sees to that for hidden pages too.
CDlgAircraft* CDlgAircraftPageGeneral::Sheet() const { return static_cast<CDlgAircraft*>(GetSheet()); }

bool CDlgAircraftPageGeneral::OnInitDialog()
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_tail = new wxTextCtrl(this, IDC_AIRCRAFT_TAIL, tailNumber);
    // The number is fixed when the caller gave one for a new aircraft; the user can then fill in
    // only the rest.
    m_tail->Enable(!tailFixed);
    QvAddRow(this, grid, 1254, CTranslator::GetText(6107), m_tail);
    m_type = new CKxComboBox(true);
    m_type->Create(this, IDC_AIRCRAFT_TYPE);
    KxFitText(m_type, wxString('n', 24)); // the same width whatever types the logbook holds
    for (const CString& name :
         KxQueryTexts(Sheet()->GetDocument()->GetConnection(), "SELECT Name FROM Type WHERE IsActive=1 ORDER BY Name"))
        m_type->Append(name);
    // Set as text after the list is filled, so the record's type shows even when it is inactive
    // and therefore not among the choices.
    m_type->ChangeValue(typeName);
    QvAddRow(this, grid, 1256, CTranslator::GetText(6070), m_type);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    return true;
}

bool CDlgAircraftPageGeneral::DoDataExchange(bool save)
{
    // Without controls there is nothing to exchange; the fields keep what the sheet's constructor
    // put into them, and the exchange counts as done.
    if (!m_tail)
        return true;
    if (save)
    {
        tailNumber = KxXmlCarriable(m_tail->GetValue());
        typeName = KxXmlCarriable(m_type->GetValue());
    }
    else
    {
        m_tail->ChangeValue(tailNumber);
        m_type->ChangeValue(typeName);
    }
    return true;
}

// Also settles typeId, which OnFinish stores; the page works with the type's name until then. It
// may open the type editor and so add a type to the database before the aircraft itself is saved.
bool CDlgAircraftPageGeneral::Validate()
{
    CQuillavenDoc* doc = Sheet()->GetDocument();
    if (!CheckText(IDC_AIRCRAFT_TAIL, tailNumber, 8, false, CTranslator::GetText(6107), 6107))
        return false;
    // The record being edited is passed along so that its own number does not count as taken; for
    // a new aircraft it is null.
    if (doc->GetAircraftData()->IsTailNumberUsed(tailNumber, Sheet()->GetRecord()))
    {
        Fail(m_tail, CTranslator::GetText(5558));
        return false;
    }
    if (!CheckText(IDC_AIRCRAFT_TYPE, typeName, 20, false, CTranslator::GetText(6070), 6070))
        return false;
    // A negative id means that no type has this name. The user is then asked whether to create it,
    // provided a type editor is registered.
    typeId = doc->GetTypeData()->FindIdByName(typeName);
    if (typeId < 0 && QvEditors().type)
    {
        CString question = CTranslator::GetText(5557);
        question.Replace("%1", typeName);
        if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5036)) == IDYES)
        {
            CType* type = nullptr;
            if (QvEditors().type(this, doc, &type, typeName, tailNumber) == wxID_OK && type)
            {
                // The name is read back along with the id, because it may have been changed in the
                // type editor. Noting the id lets DropUnusedNewTypes remove the type if the
                // aircraft is not saved with it.
                typeId = type->GetId();
                typeName = type->GetName();
                Sheet()->NoteNewType(typeId);
            }
        }
    }
    // Reached with no type when the user declined, the type editor was cancelled or none is
    // registered. The page stays open with the focus on the type.
    if (typeId < 0)
    {
        if (m_type)
            m_type->SetFocus();
        return false;
    }
    return true;
}

// Page Cost.

CDlgAircraftPageCost::CDlgAircraftPageCost() : CKxPropertyPage(301, false) {}

CDlgAircraft* CDlgAircraftPageCost::Sheet() const { return static_cast<CDlgAircraft*>(GetSheet()); }

bool CDlgAircraftPageCost::OnInitDialog()
{
    const CSettings* settings = Sheet()->GetDocument()->GetSettings();
    const CString currency = settings->GetCurrencySymbol();
    discountFrom.SetMaxHours(99);
    // Must come before the discount row is built, since the unit shown there, "h" or "h:min",
    // depends on it.
    discountFrom.SetDecimal(settings->IsFlightTimeDecimal());
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    std::vector<CString> types;
    // The position in the list is the cost input type itself, 0 to 3. OnCostInputType and
    // DoDataExchange store the selection unchanged, so the order must not be altered.
    for (int t = 0; t < 4; ++t)
        types.push_back(CAircraft::CostInputTypeText(t));
    grid->Add(new wxStaticText(this, 1258, CTranslator::GetText(6294)), 0, wxALIGN_CENTER_VERTICAL);
    m_type = QvMakeChoice(this, IDC_COST_TYPE, types, costInputType);
    grid->Add(m_type);
    grid->AddSpacer(0);
    Add(this, grid, 1260, CTranslator::GetText(6113), perHour, IDC_COST_PER_HOUR, currency + "/h");
    Add(this, grid, 1262, CTranslator::GetText(6114), perFlight, IDC_COST_PER_FLIGHT,
        currency + "/" + CTranslator::GetText(IDS_UNIT_FLIGHT));
    m_reduced = new wxCheckBox(this, IDC_COST_REDUCED, CTranslator::GetText(5107));
    m_reduced->SetValue(reducedPrice);
    grid->Add(m_reduced);
    // Two empty cells complete the check box's row in the grid of three columns.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    Add(this, grid, 1705, CTranslator::GetText(6297), discountFrom, IDC_COST_DISCOUNT_FROM,
        discountFrom.IsDecimal() ? "h" : "h:min");
    Add(this, grid, 1707, CTranslator::GetText(6298), discountPrice, IDC_COST_DISCOUNT_PRICE, currency + "/h");
    grid->Add(new wxStaticText(this, 1708, CTranslator::GetText(6296)), 0, wxALIGN_CENTER_VERTICAL);
    m_group = new CKxComboBox(true);
    m_group->Create(this, IDC_COST_GROUP);
    KxFitText(m_group, wxString('n', 24));
    for (const CString& group :
         KxQueryTexts(Sheet()->GetDocument()->GetConnection(), "SELECT DISTINCT DiscountGroup FROM Aircraft WHERE "
                                                               "DiscountGroup IS NOT NULL ORDER BY DiscountGroup"))
        m_group->Append(group);
    m_group->ChangeValue(discountGroup);
    grid->Add(m_group);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    // Why a basis this logbook does not record charges its flights nothing.
    outer->Add(KxInfoGroup(this, IDC_COST_BASIS_GROUP, IDC_COST_BASIS_ICON, IDC_COST_BASIS_NOTE, 50, 3, m_note), 0,
               wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
    SetSizer(outer);
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCostInputType(); });
    m_reduced->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReducedPrice(); });
    // The values were set in the sheet's constructor, before these controls existed, so their
    // texts are brought up to date now.
    for (CKxTextInput* input :
         std::initializer_list<CKxTextInput*>{&perHour, &perFlight, &discountPrice, &discountFrom})
        input->UpdateText();
    EnableControls();
    return true;
}

// Works in two steps: a cost type other than 0 opens the prices and the discount box, and only
// with that box ticked do the discount fields open. The plain numbers are the ids of the labels,
// which are greyed along with their fields.
void CDlgAircraftPageCost::EnableControls()
{
    const bool priced = costInputType != 0;
    const bool discount = priced && reducedPrice;
    for (int id : {1260, IDC_COST_PER_HOUR, 1262, IDC_COST_PER_FLIGHT, IDC_COST_REDUCED})
        if (wxWindow* w = FindWindow(id))
            w->Enable(priced);
    for (int id : {1705, IDC_COST_DISCOUNT_FROM, 1707, IDC_COST_DISCOUNT_PRICE, 1708, IDC_COST_GROUP})
        if (wxWindow* w = FindWindow(id))
            w->Enable(discount);
    ShowBasisNote();
}

CString CDlgAircraftPageCost::GetBasisNote() const
{
    // Operating time comes from counter readings, block time from block
    // times: a logbook that records neither counts nothing by it. The basis
    // stays on offer, so the aircraft keeps it for a logbook that does.
    const CSettings* settings = Sheet()->GetDocument()->GetSettings();
    // The helper gives back the type it was asked for only when the logbook can offer it; any
    // other answer means that the type is not recorded here.
    const bool recorded = QvOfferedCostType(costInputType, settings->GetHobbsInputType() != 0,
                                            settings->HasBlockTime()) == costInputType;
    if (recorded)
        return CString();
    CString text = CTranslator::GetText(IDS_BASIS_NOT_RECORDED_HERE);
    text.Replace("%1", CAircraft::CostInputTypeText(costInputType));
    return text;
}

void CDlgAircraftPageCost::ShowBasisNote()
{
    if (!m_note)
        return;
    // Group, icon and text appear and vanish together. The new layout is needed because showing or
    // hiding a window does not by itself rearrange the sizer.
    const CString note = GetBasisNote();
    KxSetInfoText(m_note, note);
    for (int id : {IDC_COST_BASIS_GROUP, IDC_COST_BASIS_ICON, IDC_COST_BASIS_NOTE})
        if (wxWindow* w = FindWindow(id))
            w->Show(!note.empty());
    Layout();
}

// Choosing type 0 also wipes the prices and the discount. Validate accepts type 0 without looking
// at them, so leftovers would otherwise be stored unseen. Switching back to another type starts
// from empty prices.
void CDlgAircraftPageCost::OnCostInputType()
{
    costInputType = m_type->GetSelection();
    if (costInputType == 0)
    {
        perHour.SetValue(0);
        perFlight.SetValue(0);
        m_reduced->SetValue(false);
        // Called by hand, because setting a wxCheckBox from code sends no event; without the call
        // reducedPrice and the discount fields would keep their old state.
        OnReducedPrice();
    }
    EnableControls();
}

void CDlgAircraftPageCost::OnReducedPrice()
{
    reducedPrice = m_reduced->GetValue();
    if (!reducedPrice)
    {
        discountFrom.SetMinutes(0);
        discountPrice.SetValue(0);
        discountGroup.clear();
        m_group->ChangeValue(CString());
    }
    EnableControls();
}

bool CDlgAircraftPageCost::DoDataExchange(bool save)
{
    if (!m_type)
        return true;
    if (save)
    {
        costInputType = m_type->GetSelection();
        reducedPrice = m_reduced->GetValue();
        discountGroup = KxXmlCarriable(m_group->GetValue());
        // Aircraft are grouped by equal text, so blanks at either end would split a group in two.
        discountGroup.Trim(true).Trim(false);
    }
    else
    {
        m_type->SetSelection(costInputType);
        m_reduced->SetValue(reducedPrice);
        m_group->ChangeValue(discountGroup);
        EnableControls();
    }
    return true;
}

bool CDlgAircraftPageCost::Validate()
{
    // Without a cost type the prices mean nothing and are not checked.
    if (costInputType == 0)
        return true;
    // Each message is led by the name of its field.
    if (!perHour.IsValid())
        return Fail(FindWindow(IDC_COST_PER_HOUR), QvNamedText(6113, 5603)), false;
    if (!perFlight.IsValid())
        return Fail(FindWindow(IDC_COST_PER_FLIGHT), QvNamedText(6114, 5603)), false;
    // One of the two prices may be 0, such as a price per hour with no charge per flight, but not
    // both.
    if (perHour.GetValue() == 0 && perFlight.GetValue() == 0)
        return Fail(FindWindow(IDC_COST_PER_HOUR), QvNamedText(6113, 5502)), false;
    if (!reducedPrice)
        return true;
    if (!discountFrom.IsValid())
        return Fail(FindWindow(IDC_COST_DISCOUNT_FROM), QvNamedText(6297, 5603)), false;
    if (!discountPrice.IsValid())
        return Fail(FindWindow(IDC_COST_DISCOUNT_PRICE), QvNamedText(6298, 5603)), false;
    // A discount needs a threshold above 0 and a price above 0. The group is optional and is not
    // checked.
    if (discountFrom.GetMinutes() == 0)
        return Fail(FindWindow(IDC_COST_DISCOUNT_FROM), QvNamedText(6297, 5505)), false;
    if (discountPrice.GetValue() == 0)
        return Fail(FindWindow(IDC_COST_DISCOUNT_PRICE), QvNamedText(6298, 5502)), false;
    return true;
}

// Page Log.

CDlgAircraftPageLog::CDlgAircraftPageLog() : CKxPropertyPage(319, false), startDate(COleDateTime::GetCurrentTime()) {}

CDlgAircraft* CDlgAircraftPageLog::Sheet() const { return static_cast<CDlgAircraft*>(GetSheet()); }

// Whether the GPS module is switched on. When it is off, the controls still exist but are hidden,
// so the code may go on reading and setting them.
bool CDlgAircraftPageLog::GpsFeature() const
{
    return Sheet()->GetDocument()->GetSettings()->IsModuleActive(kModuleGpsTracking);
}

bool CDlgAircraftPageLog::OnInitDialog()
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    m_keepLog = new wxCheckBox(this, IDC_LOG_KEEP, CTranslator::GetText(5128));
    m_keepLog->SetValue(keepLog);
    outer->Add(m_keepLog, 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, 1798, CTranslator::GetText(6033)), 0, wxALIGN_CENTER_VERTICAL);
    std::vector<CString> types;
    // As on the cost page, the list position is the stored value, here 0 to 2. A value of -1
    // stands for no selection.
    for (int t = 0; t < 3; ++t)
        types.push_back(CAircraft::FlightTimeInputTypeText(t));
    m_inputType = QvMakeChoice(this, IDC_LOG_INPUT_TYPE, types, flightTimeInputType);
    grid->Add(m_inputType);
    m_gps = new wxCheckBox(this, IDC_LOG_GPS, "GPS Tracking System");
    m_gps->SetValue(gpsTracking);
    grid->Add(m_gps);
    grid->AddSpacer(0);
    auto* imeiLabel = new wxStaticText(this, 1959, "IMEI");
    grid->Add(imeiLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_imei = new wxTextCtrl(this, IDC_LOG_IMEI, imei);
    grid->Add(m_imei);
    m_auto = new wxCheckBox(this, IDC_LOG_AUTO, CTranslator::GetText(5129));
    m_auto->SetValue(autoEntries);
    grid->Add(m_auto);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, 1790, CTranslator::GetText(6031)), 0, wxALIGN_CENTER_VERTICAL);
    m_date = new CKxDateCtrl(this, IDC_LOG_START, QvToWxDate(startDate));
    grid->Add(m_date);
    outer->Add(grid, 0, wxLEFT | wxRIGHT, 8);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, CTranslator::GetText(6320));
    // The box gets an id so that EnableControls can find and grey it like any other control. The
    // fields within are children of the box, which FindWindow searches as well.
    box->GetStaticBox()->SetId(1791);
    auto* carried = new wxFlexGridSizer(3, 6, 8);
    carried->Add(new wxStaticText(box->GetStaticBox(), 1792, CTranslator::GetText(5002)), 0, wxALIGN_CENTER_VERTICAL);
    m_number = new wxTextCtrl(box->GetStaticBox(), IDC_LOG_NUMBER, wxString::Format("%d", lastFlightNumber));
    KxDigitsOnly(m_number);
    carried->Add(m_number);
    carried->AddSpacer(0);
    carried->Add(new wxStaticText(box->GetStaticBox(), 1796, CTranslator::GetText(6109)), 0, wxALIGN_CENTER_VERTICAL);
    carried->Add(flightTime.Create(box->GetStaticBox(), IDC_LOG_FLIGHTTIME));
    carried->AddSpacer(0);
    carried->Add(new wxStaticText(box->GetStaticBox(), 1794, CTranslator::GetText(6131)), 0, wxALIGN_CENTER_VERTICAL);
    m_landings = new wxTextCtrl(box->GetStaticBox(), IDC_LOG_LANDINGS, wxString::Format("%d", landings));
    KxDigitsOnly(m_landings);
    carried->Add(m_landings);
    box->Add(carried, 0, wxALL, 6);
    outer->Add(box, 0, wxALL | wxEXPAND, 8);
    SetSizer(outer);
    if (keepLog)
        flightTime.SetDecimal(flightTimeInputType == CAircraft::FlightTimeDecimal);
    // The format has to be chosen first, so that the text is written in it: decimal or hours and
    // minutes.
    flightTime.UpdateText();
    if (!GpsFeature())
    {
        // The GPS rows close up.
        m_gps->Hide();
        imeiLabel->Hide();
        m_imei->Hide();
    }
    m_keepLog->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnKeepLog(); });
    m_gps->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnGpsTracking(); });
    m_auto->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoEntries(); });
    // Changes only how the carried flight time is shown and read. The chosen type itself is taken
    // over in DoDataExchange.
    m_inputType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        flightTime.SetDecimal(m_inputType->GetSelection() == CAircraft::FlightTimeDecimal);
    });
    EnableControls();
    return true;
}

// Three groups: most fields need the log, the IMEI also needs GPS tracking, and the start date
// also needs automatic entries. Since the last two exclude each other, a click opens at most one
// of them.
void CDlgAircraftPageLog::EnableControls()
{
    for (int id : {1798, IDC_LOG_INPUT_TYPE, IDC_LOG_GPS, IDC_LOG_AUTO, 1791, 1792, IDC_LOG_NUMBER, 1796,
                   IDC_LOG_FLIGHTTIME, 1794, IDC_LOG_LANDINGS})
        if (wxWindow* w = FindWindow(id))
            w->Enable(keepLog);
    for (int id : {1959, IDC_LOG_IMEI})
        if (wxWindow* w = FindWindow(id))
            w->Enable(keepLog && gpsTracking);
    for (int id : {1790, IDC_LOG_START})
        if (wxWindow* w = FindWindow(id))
            w->Enable(keepLog && autoEntries);
}

// Sets the whole page for the new state of the box. Off empties the fields; on brings back the
// stored values if the record has a log, else the presets. Clearing the box by mistake and ticking
// it again therefore restores the saved state, but not edits made since.
void CDlgAircraftPageLog::OnKeepLog()
{
    keepLog = m_keepLog->GetValue();
    const CAircraft* record = Sheet()->GetRecord();
    if (!keepLog)
    {
        m_inputType->SetSelection(wxNOT_FOUND);
        // With the module off the hidden box is left alone, so that the stored IMEI is not lost on
        // the way.
        if (GpsFeature())
        {
            m_gps->SetValue(false);
            OnGpsTracking();
        }
        m_auto->SetValue(false);
        // The handlers are called directly since SetValue raises no event; they update the fields
        // that belong to the box.
        OnAutoEntries();
        m_number->ChangeValue("0");
        m_landings->ChangeValue("0");
        flightTime.SetMinutes(0);
    }
    else if (record && record->GetHasLog())
    {
        m_inputType->SetSelection(record->GetFlightTimeInputType());
        if (GpsFeature() && !record->GetImei().empty())
        {
            m_gps->SetValue(true);
            OnGpsTracking();
        }
        if (record->HasAutoLogDate())
        {
            m_auto->SetValue(true);
            OnAutoEntries();
        }
        m_number->ChangeValue(wxString::Format("%d", record->GetOffsetFlightNumber()));
        m_landings->ChangeValue(wxString::Format("%d", record->GetOffsetLandings()));
        // The format is set before the minutes, as the input type has just been selected anew.
        flightTime.SetDecimal(m_inputType->GetSelection() == CAircraft::FlightTimeDecimal);
        flightTime.SetMinutes(record->GetOffsetFlightTime());
    }
    else
    {
        // No stored log to return to: the input type is preset from the logbook's settings and the
        // carried totals start at 0.
        m_inputType->SetSelection(
            CAircraft::PresetFlightTimeInputType(Sheet()->GetDocument()->GetSettings()->GetFlightTimeInputType()));
        m_number->ChangeValue("0");
        m_landings->ChangeValue("0");
        flightTime.SetDecimal(m_inputType->GetSelection() == CAircraft::FlightTimeDecimal);
        flightTime.SetMinutes(0);
    }
    EnableControls();
}

// This handler and OnAutoEntries switch each other off. The calls do not go round in circles,
// because each calls the other only after clearing its box, and the branch for a cleared box makes
// no such call.
void CDlgAircraftPageLog::OnGpsTracking()
{
    gpsTracking = m_gps->GetValue();
    const CAircraft* record = Sheet()->GetRecord();
    if (gpsTracking)
    {
        // The stored number comes back when the box is ticked again; for a new aircraft the field
        // is left as it is.
        if (record && record->GetHasLog() && !record->GetImei().empty())
            m_imei->ChangeValue(record->GetImei());
        // Automatic entries and GPS tracking exclude each other.
        m_auto->SetValue(false);
        OnAutoEntries();
    }
    else
        m_imei->ChangeValue(CString());
    EnableControls();
}

// The counterpart of OnGpsTracking. Ticking the box brings back the stored start date, if there is
// one, and clears GPS tracking when that module is on.
void CDlgAircraftPageLog::OnAutoEntries()
{
    autoEntries = m_auto->GetValue();
    const CAircraft* record = Sheet()->GetRecord();
    if (autoEntries)
    {
        if (record && record->HasAutoLogDate())
            m_date->SetDate(QvToWxDate(record->GetAutoLogDate()));
        if (GpsFeature() && m_gps->GetValue())
        {
            m_gps->SetValue(false);
            OnGpsTracking();
        }
    }
    else
        m_date->SetDate(wxDateTime::Today());
    EnableControls();
}

// Copies in one direction only: the page has nothing to do when loading, because OnInitDialog and
// the handlers fill the controls.
bool CDlgAircraftPageLog::DoDataExchange(bool save)
{
    if (!m_keepLog)
        return true;
    if (save)
    {
        keepLog = m_keepLog->GetValue();
        // Gives -1 when nothing is selected, as after the log was switched off; OnFinish raises it
        // to 0 before saving.
        flightTimeInputType = m_inputType->GetSelection();
        gpsTracking = m_gps->GetValue();
        imei = KxXmlCarriable(m_imei->GetValue());
        autoEntries = m_auto->GetValue();
        // A date that cannot be read keeps the last one; Validate refuses it.
        if (m_date->GetDate().IsValid())
            startDate = QvFromWxDate(m_date->GetDate());
        lastFlightNumber = ToInt(m_number->GetValue());
        landings = ToInt(m_landings->GetValue());
    }
    return true;
}

bool CDlgAircraftPageLog::Validate()
{
    // Without a log none of the fields on this page are checked.
    if (!keepLog)
        return true;
    // Checked whether or not automatic entries are on. Clearing that box sets the date to today,
    // so an unreadable date typed before cannot hold the page back.
    if (!m_date->CheckDate(6031))
        return false;
    if (!flightTime.IsValid())
    {
        CString text = CTranslator::GetText(5601);
        text.Replace("%1", CTranslator::GetText(6109));
        Fail(FindWindow(IDC_LOG_FLIGHTTIME), text);
        return false;
    }
    if (!CheckRange(IDC_LOG_NUMBER, lastFlightNumber, 0, 99999, 5002) ||
        !CheckRange(IDC_LOG_LANDINGS, landings, 0, 99999, 6131))
        return false;
    if (gpsTracking && !CheckText(IDC_LOG_IMEI, imei, 15, false, "IMEI", "IMEI"))
        return false;
    if (autoEntries && gpsTracking)
    {
        Fail(m_auto, CTranslator::GetText(5663));
        return false;
    }
    return true;
}

// Page Note.

CDlgAircraftPageNote::CDlgAircraftPageNote() : CKxPropertyPage(302, false) {}

bool CDlgAircraftPageNote::OnInitDialog()
{
    m_note = new wxTextCtrl(this, IDC_AIRCRAFT_NOTE, note, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_note->SetMinSize(KxTextAreaSize(m_note, 40, 8));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_note, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    return true;
}

bool CDlgAircraftPageNote::DoDataExchange(bool save)
{
    if (m_note && save)
        note = KxXmlCarriable(m_note->GetValue());
    else if (m_note)
        m_note->ChangeValue(note);
    return true;
}

// The sheet.

CDlgAircraft::CDlgAircraft(wxWindow* parent, bool edit, CQuillavenDoc* document, CAircraft** aircraft,
                           const CString& tailNumber)
    : CQvRecordSheet(CTranslator::GetPlainText(edit ? 5032 : 5030), parent, !edit, QvHasHSwitch() ? 129 : 230),
      m_edit(edit),
      m_document(document),
      m_aircraft(aircraft),
      m_general(new CDlgAircraftPageGeneral()),
      m_cost(new CDlgAircraftPageCost()),
      m_log(new CDlgAircraftPageLog()),
      m_note(new CDlgAircraftPageNote())
{
    // The pages are filled here, before any of their controls exist. What is not set keeps the
    // page's own default.
    const CSettings* settings = document->GetSettings();
    const CAircraft* record = GetRecord();
    CDlgAircraftPageGeneral& g = *m_general;
    CDlgAircraftPageCost& c = *m_cost;
    CDlgAircraftPageLog& l = *m_log;
    if (record)
    {
        m_activeValue = record->GetIsActive();
        g.tailNumber = record->GetTailNumber();
        g.typeId = record->GetTypeId();
        // A record may have no type, or one that is not found; the name then stays empty and
        // Validate asks for it.
        if (CType* type = record->GetTypeId() >= 0 ? document->GetTypeData()->GetById(record->GetTypeId()) : nullptr)
            g.typeName = type->GetName();
        c.costInputType = record->GetCostInputType();
        c.perHour.SetValue(record->GetCostPerHour());
        c.perFlight.SetValue(record->GetCostPerFlight());
        // The discount fields are loaded only when a discount is in force, in line with OnFinish,
        // which stores zeros and an empty group without one.
        c.reducedPrice = record->HasDiscount();
        if (c.reducedPrice)
        {
            c.discountFrom.SetMinutes(record->GetDiscountFrom());
            c.discountPrice.SetValue(record->GetDiscountCostPerHour());
            c.discountGroup = record->GetDiscountGroup();
        }
        l.keepLog = record->GetHasLog();
        // The IMEI stays while the GPS controls are hidden or unused.
        l.gpsTracking = !record->GetImei().empty();
        l.imei = record->GetImei();
        if (l.keepLog)
        {
            l.flightTimeInputType = record->GetFlightTimeInputType();
            l.autoEntries = record->HasAutoLogDate();
            if (l.autoEntries)
                l.startDate = record->GetAutoLogDate();
            l.lastFlightNumber = record->GetOffsetFlightNumber();
            l.flightTime.SetMinutes(record->GetOffsetFlightTime());
            l.landings = record->GetOffsetLandings();
        }
        m_note->note = record->GetComment();
    }
    else
    {
        g.tailNumber = tailNumber;
        g.tailFixed = !tailNumber.empty();
        if (settings->IsCostActive())
        {
            // A new aircraft starts with the cost type chosen for the last one added.
            c.costInputType = UiConfigGetInt("Dialogs\\Aircraft", "CostInputType", 0);
            // The remembered type may not suit this logbook: without counter readings, operating
            // time gives way to flight time. A value outside 0 to 3 falls back to no cost.
            if (c.costInputType == CAircraft::CostOperatingTime && !settings->HasHobbs())
                c.costInputType = CAircraft::CostFlightTime;
            if (c.costInputType < 0 || c.costInputType > 3)
                c.costInputType = 0;
        }
        if (settings->IsModuleActive(kModuleAircraftLog))
            l.flightTimeInputType = CAircraft::PresetFlightTimeInputType(settings->GetFlightTimeInputType());
    }
    // For pages that are not shown. They still need their sheet and are held in m_hiddenPages,
    // because OnFinish reads them like the others and writes the record's values back unchanged.
    const auto keep = [this](CKxPropertyPage* page) {
        page->SetSheet(this);
        m_hiddenPages.emplace_back(page);
    };
    AddPage(m_general, CTranslator::GetText(6164), CTranslator::GetText(5104));
    // The page also appears with costs switched off if the record already has a cost type, so that
    // existing data can be seen and changed. The log page follows the same rule.
    if (settings->IsCostActive() || (record && record->GetCostInputType() != 0))
        AddPage(m_cost, CTranslator::GetText(6112), CTranslator::GetText(5105));
    else
        keep(m_cost);
    if (settings->IsModuleActive(kModuleAircraftLog) || (record && record->GetHasLog()))
        AddPage(m_log, CTranslator::GetText(6319), CTranslator::GetText(5127));
    else
        keep(m_log);
    AddPage(m_note, CTranslator::GetText(6102), CTranslator::GetText(5106));
    SetFirstFinishPage(0);
}

CDlgAircraft::~CDlgAircraft() = default;

// Deletes the types created from this sheet that no aircraft refers to. The count is taken from
// the database, so a type that another aircraft uses by now stays. The list is emptied at the end,
// which makes a second call do nothing.
void CDlgAircraft::DropUnusedNewTypes()
{
    CTypeData* types = m_document->GetTypeData();
    for (long id : m_newTypes)
    {
        try
        {
            CKxDbCommand cmd(m_document->GetConnection());
            CKxDbRecordset* rs =
                cmd.ExecuteWithResultSql(wxString::Format("SELECT COUNT(*) FROM Aircraft WHERE TypeId=%ld", id));
            // Starts at 1 so that a count that could not be read leaves the type in place.
            long used = 1;
            if (rs->HasRecord())
                rs->FillValueLong(0, used, 1);
            if (used == 0)
                if (CType* type = types->GetById(id))
                    types->Delete(type);
        }
        catch (...)
        {
            // Reported by the database layer; the type stays.
        }
    }
    m_newTypes.clear();
}

// Saves the sheet. Answering no to the question, or a failed save, returns without closing, so the
// input remains on screen.
void CDlgAircraft::OnFinish()
{
    const CDlgAircraftPageGeneral& g = *m_general;
    const CDlgAircraftPageCost& c = *m_cost;
    const CDlgAircraftPageLog& l = *m_log;
    CAircraft* record = GetRecord();
    // Switching the log off deletes the aircraft's log rows: ask first.
    if (record && record->GetHasLog() && !l.keepLog)
    {
        CKxDbCommand cmd(m_document->GetConnection());
        long rows = 0;
        CKxDbRecordset* rs = cmd.ExecuteWithResultSql(
            wxString::Format("SELECT COUNT(*) FROM AircraftLog WHERE AircraftId=%ld", record->GetId()));
        if (rs->HasRecord())
            rs->FillValueLong(0, rows, 0);
        // An empty log has nothing to lose, so it is switched off without a question.
        if (rows > 0)
        {
            const CString question = wxString::Format(QvChosenText(IDS_AIRCRAFT_LOG_ROWS_DELETED), rows);
            if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    CDbEntryBase* stored = record;
    bool written = false;
    // Values that depend on a switch are replaced when it is off: no discount gives 0, 0 and an
    // empty group, no log gives input type 0, and no GPS tracking gives an empty IMEI. std::max
    // turns a missing selection or a negative flight time into 0.
    const bool ok = m_document->GetAircraftData()->AddOrUpdate(
        &stored, &written, g.tailNumber, IsActiveChecked(), g.typeId, c.costInputType, c.perHour.GetValue(),
        c.perFlight.GetValue(), c.reducedPrice ? c.discountFrom.GetMinutes() : 0,
        c.reducedPrice ? c.discountPrice.GetValue() : 0, c.reducedPrice ? c.discountGroup : CString(), l.keepLog,
        l.keepLog ? std::max(0, l.flightTimeInputType) : 0, l.gpsTracking ? l.imei : CString(), l.autoEntries,
        l.startDate, l.lastFlightNumber, std::max(0, l.flightTime.GetMinutes()), l.landings, m_note->note);
    if (!ok)
    {
        KxMessageBox(CTranslator::GetText(m_edit ? 5548 : 5547), MB_OK);
        return;
    }
    *m_aircraft = static_cast<CAircraft*>(stored);
    // Remembered only for new aircraft, because the constructor uses it as a preset for the next
    // new one; editing an old aircraft does not change that preset.
    if (!m_edit && m_document->GetSettings()->IsCostActive())
        UiConfigSetInt("Dialogs\\Aircraft", "CostInputType", c.costInputType);
    EndDialog(IDOK);
}
