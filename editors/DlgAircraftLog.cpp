/*
 * Edits one aircraft log entry on three pages (general data, times and landings, note), and stores
 * a dated remark through a smaller dialog. The sheet's constructor fills the pages' values from an
 * existing entry, or else from defaults and an optional template. Each page builds its controls
 * from those values, copies input back in DoDataExchange and checks it in Validate. OnFinish then
 * reads the values directly from the pages, looks for overlapping times and writes pilot and entry
 * through one store. An entry that has a log entry counts as linked: its general data and times
 * are disabled and go unchecked, which leaves the note to edit.
 */
#include "editors/DlgAircraftLog.h"

#include "core/db/KxDb.h"
#include "core/text/TextChoice.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "editors/EditorIds.h"
#include "editors/FinishStore.h"
#include "editors/LogTimes.h"
#include "editors/RecordSheet.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxEdit.h"
#include "ui/KxResources.h"
#include "ui/KxSpinField.h"
#include "ui/UiIds.h"
#include "views/EditorHost.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int IDI_AIRCRAFT_LOG = 322;
constexpr int IDC_AL_DATE = 1266;
constexpr int IDC_AL_PILOT = 1280;
constexpr int IDC_AL_FROM = 1282;
constexpr int IDC_AL_TO = 1283;
constexpr int IDC_AL_FROM_CODE = 1312;
constexpr int IDC_AL_TO_CODE = 1313;
constexpr int IDC_AL_FROM_BROWSE = 1483;
constexpr int IDC_AL_TO_BROWSE = 1476;
constexpr int IDC_AL_CREW = 1825;
constexpr int IDC_AL_PAX = 1826;
constexpr int IDC_AL_TAKEOFF = 1318;
constexpr int IDC_AL_LANDING = 1319;
constexpr int IDC_AL_FLIGHTTIME = 1284;
constexpr int IDC_AL_LANDINGS = 1291;
constexpr int IDC_AL_NOTE = 1382;
// Page indexes for SetActivePage and GetPage, so they must follow the order of the AddPage calls
// in the sheet's constructor.
enum
{
    PageGeneral,
    PageTimes,
    PageNote
};

// Has no time of day, so the "later than today" check in Validate compares whole days, and by the
// UTC date rather than the local one.
COleDateTime TodayUtc() { return KxNowUtc().GetDatePart(); }

// No airfield gives an empty label, while a known airfield without a code in the chosen display
// format gives text 6194. The pilot can thus tell an unresolved name from a missing code.
CString CodeText(CQuillavenDoc* doc, const CAirfield* airfield)
{
    if (!airfield)
        return CString();
    const CString code = airfield->GetDisplayCode(doc->GetSettings()->GetShowAirfieldsAs());
    return code.empty() ? CTranslator::GetText(6194) : code;
}

// Seconds are dropped: 14:35:50 gives 14 * 60 + 35 = 875.
int MinutesOfDay(const COleDateTime& time) { return time.GetHour() * 60 + time.GetMinute(); }
} // namespace

// Page General.

CDlgAircraftLogPageGeneral::CDlgAircraftLogPageGeneral() : CKxPropertyPage(331, false) {}

// The cast is unchecked, so this page can only be added to a CDlgAircraftLog.
CDlgAircraftLog* CDlgAircraftLogPageGeneral::Sheet() const { return static_cast<CDlgAircraftLog*>(GetSheet()); }

bool CDlgAircraftLogPageGeneral::OnInitDialog()
{
    CQuillavenDoc* doc = Sheet()->GetDocument();
    // Four columns: label, input, browse button, airfield code. The sizer fills its cells in the
    // order of the Add calls, so rows without button and code add two spacers; leaving one out
    // would shift the cells after it.
    auto* grid = new wxFlexGridSizer(4, 6, 8);
    grid->AddGrowableCol(1);
    const auto label = [&](int id, int text) {
        grid->Add(new wxStaticText(this, id, CTranslator::GetText(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(1265, 6016);
    m_date = new CKxDateCtrl(this, IDC_AL_DATE, QvToWxDate(date));
    grid->Add(m_date);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    label(1308, 6190);
    // Names complete while typed, as in the cost editor.
    auto* pilotBox = new CKxComboBox(true);
    pilotBox->Create(this, IDC_AL_PILOT);
    KxFitText(pilotBox, wxString('n', 24)); // the same width whatever names the logbook holds
    m_pilot = pilotBox;
    CKxDbCommand cmd(doc->GetConnection());
    // The integer division and MOD test the two lowest bits of Flags, and one of them is enough.
    // Flags 6 passes, as 6\2 = 3 is odd; Flags 4 does not, as both 4 and 4\2 = 2 are even.
    for (CKxDbRecordset* rs = cmd.ExecuteWithResultSql("SELECT Person.Name FROM Person WHERE IsActive=1 AND "
                                                       "((Flags\\1) MOD 2=1 OR (Flags\\2) MOD 2=1) ORDER BY Name");
         rs->HasRecord(); rs->MoveNext())
    {
        CString name;
        // Persons can share a name, and the box holds names without ids, so a second one would add
        // nothing to choose from.
        rs->FillValueString(0, name);
        if (m_pilot->FindString(name, true) == wxNOT_FOUND)
            m_pilot->Append(name);
    }
    // Set as text, not by selecting a list item, because the pilot of an older entry may be
    // missing from the list, for example when no longer active.
    m_pilot->ChangeValue(pilot);
    grid->Add(m_pilot, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    label(1827, 6181);
    m_crew = new CKxSpinField(this, IDC_AL_CREW, 1294, 0, 4, crew, 1);
    grid->Add(m_crew->GetSizer());
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    label(1828, 6189);
    m_pax = new CKxSpinField(this, IDC_AL_PAX, 1296, 0, QvMaxAircraftLogPax, pax, 3);
    grid->Add(m_pax->GetSizer());
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    // Builds one airfield row and its handlers for either direction. The references to the member
    // pointers let the same code fill the departure or the destination fields.
    const auto airfieldRow = [&](bool departure) {
        label(departure ? 1310 : 1311, departure ? 6129 : 6130);
        wxTextCtrl*& field = departure ? m_from : m_to;
        field = new wxTextCtrl(this, departure ? IDC_AL_FROM : IDC_AL_TO, departure ? fromText : toText);
        field->SetMaxLength(50);
        field->SetHint("Name, ICAO, IATA");
        grid->Add(field, 1, wxEXPAND);
        auto* browse = KxBrowseButton(this, departure ? IDC_AL_FROM_BROWSE : IDC_AL_TO_BROWSE);
        browse->Enable(static_cast<bool>(QvEditors().airfield));
        grid->Add(browse);
        wxStaticText*& code = departure ? m_fromCode : m_toCode;
        code = KxFixedLabel(this, departure ? IDC_AL_FROM_CODE : IDC_AL_TO_CODE, {"WWWW", CTranslator::GetText(6194)});
        grid->Add(code, 0, wxALIGN_CENTER_VERTICAL);
        // Remembers the text on entry, so that passing through the field without a change starts
        // no lookup and no question when the focus leaves.
        field->Bind(wxEVT_SET_FOCUS, [this, departure, field](wxFocusEvent& e) {
            e.Skip();
            m_textOnFocus[departure ? 0 : 1] = field->GetValue();
        });
        field->Bind(wxEVT_KILL_FOCUS, [this, departure](wxFocusEvent& e) {
            e.Skip();
            ResolveAirfield(departure, false);
        });
        field->Bind(wxEVT_TEXT, [this, departure](wxCommandEvent& e) {
            e.Skip();
            CompleteAirfield(departure);
        });
        // The key arrives before the text event it causes, so this decides whether
        // CompleteAirfield may act on it. Without the exception for Backspace and Delete, the part
        // just removed would be proposed again at once. F4 is not skipped, so the text control
        // doesn't see it.
        field->Bind(wxEVT_KEY_DOWN, [this, departure](wxKeyEvent& e) {
            m_complete = e.GetKeyCode() != WXK_BACK && e.GetKeyCode() != WXK_DELETE;
            if (e.GetKeyCode() == WXK_F4 && QvEditors().airfield)
            {
                EditAirfield(departure);
                return;
            }
            e.Skip();
        });
        browse->Bind(wxEVT_BUTTON, [this, departure](wxCommandEvent&) { EditAirfield(departure); });
    };
    airfieldRow(true);
    airfieldRow(false);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    ShowCode(true);
    ShowCode(false);
    // Goes together with Validate, which accepts a linked entry without looking at it. A control
    // left enabled here would pass its value on to the store unchecked.
    if (Sheet()->IsLinked())
        for (int id : {IDC_AL_DATE, IDC_AL_PILOT, IDC_AL_CREW, IDC_AL_PAX, IDC_AL_FROM, IDC_AL_FROM_BROWSE,
                       IDC_AL_FROM_CODE, IDC_AL_TO, IDC_AL_TO_BROWSE, IDC_AL_TO_CODE})
            FindWindow(id)->Enable(false);
    return true;
}

void CDlgAircraftLogPageGeneral::ShowCode(bool departure)
{
    wxStaticText* code = departure ? m_fromCode : m_toCode;
    if (code)
        code->SetLabel(CodeText(Sheet()->GetDocument(), departure ? from : to));
}

// Proposes an airfield while the pilot types. If "Fra" finds "Frankfurt", the field shows the
// whole name with characters 3 to 9 selected, so the next letter replaces the proposed rest. Text
// without a match clears the airfield and its code but stays in the field.
void CDlgAircraftLogPageGeneral::CompleteAirfield(bool departure)
{
    wxTextCtrl* field = Field(departure);
    if (!m_complete || !field)
        return;
    const CString typed = field->GetValue();
    long start = 0, end = 0;
    field->GetSelection(&start, &end);
    CAirfield*& airfield = departure ? from : to;
    airfield = typed.empty() ? nullptr : QvFindAirfieldByPrefix(Sheet()->GetDocument(), typed);
    if (airfield)
    {
        // Stops completion until the next key press sets the flag again. ChangeValue sends no text
        // event, so the handler doesn't call itself.
        m_complete = false;
        field->ChangeValue(airfield->GetName());
        const long length = static_cast<long>(typed.length());
        // A caret inside the typed part means the pilot is editing in the middle. It stays there
        // instead of jumping to the proposed rest.
        if (end < length)
            field->SetSelection(start, end);
        else
            field->SetSelection(length, static_cast<long>(airfield->GetName().length()));
    }
    ShowCode(departure);
}

// Turns the text of a field into an airfield: first by lookup, then by asking whether to create
// one. Leaving the field calls it with always false, which skips unchanged text; Validate calls it
// with always true to get an answer for a field still without an airfield. If both ways fail, the
// airfield stays null and the text is kept.
void CDlgAircraftLogPageGeneral::ResolveAirfield(bool departure, bool always)
{
    wxTextCtrl* field = Field(departure);
    if (!field)
        return;
    CString text = field->GetValue();
    text.Trim(true).Trim(false);
    if (!always && text == m_textOnFocus[departure ? 0 : 1])
        return;
    // Set before the question below can open. That box takes the focus, and the field's focus
    // handler may then call this method again; with the text already recorded, the inner call
    // returns without a second question.
    m_textOnFocus[departure ? 0 : 1] = text;
    CAirfield*& airfield = departure ? from : to;
    airfield = nullptr;
    if (!text.empty())
    {
        bool created = false;
        // The length decides how the text is offered besides as a name: four characters also as an
        // ICAO code, three also as an IATA code. "EDDF" is thus tried as name and ICAO code, "FRA"
        // as name and IATA code.
        airfield = Sheet()->GetDocument()->GetAirfieldData()->FindOrCreate(text, text.length() == 4 ? text : CString(),
                                                                           text.length() == 3 ? text : CString(),
                                                                           CString(), 0, 0, true, &created);
        if (!airfield)
            airfield = Sheet()->AskNewAirfield(this, text);
    }
    if (airfield)
    {
        m_complete = false;
        field->ChangeValue(airfield->GetName());
        m_textOnFocus[departure ? 0 : 1] = airfield->GetName();
    }
    ShowCode(departure);
}

// Opens the airfield editor for the field, from the browse button or F4. A null result keeps the
// airfield and text as they were. A stored one is also recorded as the text on focus, so leaving
// the field doesn't look it up again. The focus returns to the field in both cases.
void CDlgAircraftLogPageGeneral::EditAirfield(bool departure)
{
    if (!QvEditors().airfield)
        return;
    wxTextCtrl* field = Field(departure);
    CAirfield*& airfield = departure ? from : to;
    if (CAirfield* stored = QvEditors().airfield(this, Sheet()->GetDocument(), airfield, field->GetValue(), nullptr))
    {
        airfield = stored;
        m_complete = false;
        field->ChangeValue(stored->GetName());
        m_textOnFocus[departure ? 0 : 1] = stored->GetName();
        ShowCode(departure);
    }
    field->SetFocus();
    field->SelectAll();
}

bool CDlgAircraftLogPageGeneral::DoDataExchange(bool save)
{
    // Only saving does work here, since OnInitDialog already gave the controls their values.
    // Before the controls exist, the values set by the sheet's constructor stand.
    if (!m_date || !save)
        return true;
    // A date that cannot be read keeps the last one; Validate refuses it.
    if (m_date->GetDate().IsValid())
        date = QvFromWxDate(m_date->GetDate());
    pilot = KxXmlCarriable(m_pilot->GetValue());
    crew = m_crew->GetNumber();
    pax = m_pax->GetNumber();
    fromText = KxXmlCarriable(m_from->GetValue());
    toText = KxXmlCarriable(m_to->GetValue());
    return true;
}

// Checks the values that DoDataExchange has copied, so that must have run before. The airfields
// come last because resolving them can ask questions and open an editor, which should not happen
// while a simpler field is still wrong.
bool CDlgAircraftLogPageGeneral::Validate()
{
    if (Sheet()->IsLinked())
        return true;
    CQuillavenDoc* doc = Sheet()->GetDocument();
    if (!m_date->CheckDate(6016))
        return false;
    if (!CheckText(IDC_AL_PILOT, pilot, 255, false, QvChosenText(IDS_EDIT_A_PILOT), 6190) ||
        !CheckRange(IDC_AL_CREW, crew, QvMinCrew, QvMaxCrew, 6181) ||
        !CheckRange(IDC_AL_PAX, pax, 0, QvMaxAircraftLogPax, 6189) ||
        !CheckText(IDC_AL_FROM, fromText, 50, false, QvChosenText(IDS_EDIT_A_TAKEOFF_FIELD), 6129) ||
        !CheckText(IDC_AL_TO, toText, 50, false, QvChosenText(IDS_EDIT_A_LANDING_FIELD), 6130))
        return false;
    if (date > TodayUtc())
    {
        KxMessageBox(CTranslator::GetText(5562), MB_OK);
        m_date->SetFocus();
        return false;
    }
    // The separator is a setting, so it is read at each check. With ";" as separator, a pilot
    // entered as "A;B" is refused with a message that shows the character.
    const CString separator(doc->GetSettings()->GetPersonSeparator());
    if (pilot.Contains(separator))
    {
        CString text = CTranslator::GetText(5592);
        text.Replace("%1", separator);
        KxMessageBox(text, MB_OK);
        m_pilot->SetFocus();
        return false;
    }
    // Departure goes first, and a failure there ends the check before the destination can raise
    // its own question. OnFinish stores the ids of these airfields, not the typed texts, so
    // neither may be null for an entry that is not linked.
    for (bool departure : {true, false})
    {
        CAirfield*& airfield = departure ? from : to;
        if (!airfield)
            ResolveAirfield(departure, true);
        if (!airfield)
        {
            Field(departure)->SetFocus();
            return false;
        }
    }
    return true;
}

// Page Times.

CDlgAircraftLogPageTimes::CDlgAircraftLogPageTimes() : CKxPropertyPage(335, false) {}

CDlgAircraftLog* CDlgAircraftLogPageTimes::Sheet() const { return static_cast<CDlgAircraftLog*>(GetSheet()); }

bool CDlgAircraftLogPageTimes::OnInitDialog()
{
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    const auto row = [&](int labelId, int text, CKxTimeCtrl& input, int id, int unitId, const wxString& unit) {
        grid->Add(new wxStaticText(this, labelId, CTranslator::GetText(text)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(input.Create(this, id));
        grid->Add(new wxStaticText(this, unitId, unit), 0, wxALIGN_CENTER_VERTICAL);
    };
    // Take-off and landing get controls only when the entry works with times. Code that looks for
    // their ids has to expect null otherwise.
    if (times)
    {
        row(1317, 6133, takeOff, IDC_AL_TAKEOFF, 1379, "UTC");
        row(1316, 6134, landing, IDC_AL_LANDING, 1378, "UTC");
    }
    const CAircraft* aircraft = Sheet()->GetAircraft();
    // Has to come before the flight time row, which picks its unit label from IsDecimal. An
    // aircraft that isn't found means hours and minutes.
    flightTime.SetDecimal(aircraft && aircraft->HasDecimalFlightTimeInput());
    row(1304, 6109, flightTime, IDC_AL_FLIGHTTIME, 1387, flightTime.IsDecimal() ? "h" : "h:min");
    grid->Add(new wxStaticText(this, 1314, CTranslator::GetText(6131)), 0, wxALIGN_CENTER_VERTICAL);
    m_landings = new CKxSpinField(this, IDC_AL_LANDINGS, 1292, 0, QvMaxAircraftLogLandings, landings, 3);
    grid->Add(m_landings->GetSizer());
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    for (CKxTimeCtrl* input : {&takeOff, &landing, &flightTime})
        input->UpdateText();
    if (times)
    {
        // Completed at once, before the next field takes the keys.
        takeOff.SetLeftHandler([this](bool modified, int old) {
            // Focus can also leave an input while the window is being torn down, and the handler
            // must not change other inputs then.
            if (!IsBeingDeleted())
                OnTakeOffChanged(modified, old);
        });
        landing.SetLeftHandler([this](bool modified, int) {
            if (!IsBeingDeleted())
                OnLandingChanged(modified);
        });
    }
    if (Sheet()->IsLinked())
        for (int id : {IDC_AL_TAKEOFF, 1379, IDC_AL_LANDING, 1378, IDC_AL_FLIGHTTIME, 1387, IDC_AL_LANDINGS})
            if (wxWindow* w = FindWindow(id))
                w->Enable(false);
    return true;
}

// Minutes from take-off to landing, with a landing before the take-off taken as the next day:
// 23:30 to 00:20 gives 20 - 1410 = -1390, plus 1440 = 50. Equal times give 0, not 24 hours.
// Missing or invalid times also give 0, which OnFinish treats as an entry without times.
int CDlgAircraftLogPageTimes::ComputeFlightMinutes() const
{
    if (!times || !takeOff.IsValid() || !landing.IsValid())
        return 0;
    int minutes = landing.GetMinutes() - takeOff.GetMinutes();
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

void CDlgAircraftLogPageTimes::OnTakeOffChanged(bool modified, int oldMinutes)
{
    if (!modified || !takeOff.IsValid())
        return;
    // The landing follows the take-off as long as it is empty or still equal to the old take-off.
    // With both at 10:00, a take-off moved to 10:30 takes the landing along and the flight time
    // becomes 0. A landing at 11:15 stays, and the flight time becomes 45 minutes.
    if (!landing.IsValid() || landing.GetMinutes() == oldMinutes)
        landing.SetTimeOfDay(takeOff.GetMinutes());
    if (landing.IsValid())
        flightTime.SetMinutes(ComputeFlightMinutes());
}

void CDlgAircraftLogPageTimes::OnLandingChanged(bool modified)
{
    // Recalculating replaces a flight time typed by hand, so it happens only after a real change.
    // Tabbing through the landing field leaves the typed value alone.
    if (modified && landing.IsValid() && takeOff.IsValid())
        flightTime.SetMinutes(ComputeFlightMinutes());
}

bool CDlgAircraftLogPageTimes::DoDataExchange(bool save)
{
    // Only the landings need copying, because OnFinish reads the time inputs directly.
    if (m_landings && save)
        landings = m_landings->GetNumber();
    return true;
}

bool CDlgAircraftLogPageTimes::Validate()
{
    if (Sheet()->IsLinked())
        return true;
    // Shows the message, moves the focus to the field and returns false, so that a check can
    // return its result directly.
    const auto fail = [this](int id, const CString& text) {
        KxMessageBox(text, MB_OK);
        if (wxWindow* w = FindWindow(id))
            w->SetFocus();
        return false;
    };
    if (times && !takeOff.IsValid())
        return fail(IDC_AL_TAKEOFF, QvNamedText(6133, 5569));
    if (times && !landing.IsValid())
        return fail(IDC_AL_LANDING, QvNamedText(6134, 5569));
    if (!flightTime.IsValid())
    {
        CString text = CTranslator::GetText(5601);
        text.Replace("%1", CTranslator::GetText(6109));
        return fail(IDC_AL_FLIGHTTIME, text);
    }
    // The entry rules the import shares.
    const bool timesGiven = times && takeOff.IsValid() && landing.IsValid() &&
                            (takeOff.GetMinutes() > 0 || landing.GetMinutes() > 0);
    // Both fields at 00:00 count as no times given, and the duration is then 0. One value above
    // zero is enough: 00:00 to 01:10 is a given pair.
    const int duration = timesGiven ? QvMinutesBetween(takeOff.GetMinutes(), landing.GetMinutes()) : 0;
    // The failure converts to true when a rule is broken. It names the field at fault; any field
    // other than the landings puts the focus on the flight time.
    if (const QvRuleFailure failure =
            QvCheckAircraftLogTimes(timesGiven, duration, flightTime.GetMinutes(), landings))
        return fail(failure.field == QvRuleField::Landings ? IDC_AL_LANDINGS : IDC_AL_FLIGHTTIME, failure.text);
    return true;
}

// Page Note.

CDlgAircraftLogPageNote::CDlgAircraftLogPageNote() : CKxPropertyPage(332, false) {}

bool CDlgAircraftLogPageNote::OnInitDialog()
{
    m_note = new wxTextCtrl(this, IDC_AL_NOTE, note, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    m_note->SetMinSize(KxTextAreaSize(m_note, 40, 8));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_note, 1, wxALL | wxEXPAND, 12);
    SetSizer(outer);
    m_lines.Load(static_cast<CDlgAircraftLog*>(GetSheet())->GetDocument(), "AircraftLog");
    // Starting point for the length comparison in OnText. Set before the handler is bound, so the
    // first change is compared with the loaded note.
    m_previous = note;
    m_note->Bind(wxEVT_TEXT, &CDlgAircraftLogPageNote::OnText, this);
    m_note->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        m_complete = e.GetKeyCode() != WXK_BACK && e.GetKeyCode() != WXK_DELETE;
        e.Skip();
    });
    return true;
}

// Proposes the rest of a line from the loaded lines while the note is typed. It acts only if the
// last key was not Backspace or Delete and the text has not become shorter, so cutting text or
// typing over a longer selection proposes nothing.
void CDlgAircraftLogPageNote::OnText(wxCommandEvent& event)
{
    event.Skip();
    const CString text = m_note->GetValue();
    if (m_complete && text.length() >= m_previous.length())
    {
        long start = 0, end = 0;
        m_note->GetSelection(&start, &end);
        QvCompletion result;
        if (m_lines.Complete(text, start, end, result))
        {
            // Suppose "Oil" is completed to "Oil change" with the rest selected. The remembered
            // text stays "Oil" with 3 characters, so a blank typed over the rest gives 4
            // characters and completes again. Remembering all 10 characters would make the 4 look
            // like a deletion.
            m_complete = false;
            m_note->ChangeValue(result.text);
            m_note->SetSelection(result.selectionStart, result.selectionEnd);
            // The next letter typed over the proposed rest deletes nothing
            // typed: it completes again.
            m_previous = text;
            return;
        }
    }
    m_previous = m_note->GetValue();
}

bool CDlgAircraftLogPageNote::DoDataExchange(bool save)
{
    if (m_note && save)
        note = KxXmlCarriable(m_note->GetValue());
    return true;
}

bool CDlgAircraftLogPageNote::Validate()
{
    // Trims the copied value, not the control. An empty note is accepted.
    note.Trim(true).Trim(false);
    return true;
}

// The sheet.

CDlgAircraftLog::CDlgAircraftLog(wxWindow* parent, CQuillavenDoc* document, long aircraftId, CAircraftLog** entry,
                                 CAircraftLog* templateEntry)
    : CKxPropertySheet(CTranslator::GetPlainText(*entry ? 5044 : 5043), parent,
                       *entry && (*entry)->HasLogEntry() ? 2 : 0),
      m_document(document),
      m_aircraftId(aircraftId),
      m_entry(entry),
      m_general(new CDlgAircraftLogPageGeneral()),
      m_times(new CDlgAircraftLogPageTimes()),
      m_note(new CDlgAircraftLogPageNote())
{
    CAircraftLog* existing = *entry;
    if (!existing)
        SetBackground(IDB_WIZARD_HEADER, IDI_AIRCRAFT_LOG, 0, 0);
    KxSetSmallIcon(this, IDI_AIRCRAFT_LOG);
    AddPage(m_general, CTranslator::GetText(6164), CTranslator::GetText(6167));
    AddPage(m_times, CTranslator::GetText(6166), CTranslator::GetText(6168));
    AddPage(m_note, CTranslator::GetText(6102), CTranslator::GetText(6175));
    SetFirstFinishPage(1);
    CDlgAircraftLogPageGeneral& g = *m_general;
    CDlgAircraftLogPageTimes& t = *m_times;
    const CAircraft* aircraft = GetAircraft();
    // A negative id or a person that is not found gives an empty name, which Validate refuses
    // unless the entry is linked.
    const auto personName = [document](long id) {
        CPerson* person = id >= 0 ? document->GetPersonData()->GetById(id) : nullptr;
        return person ? person->GetName() : CString();
    };
    CAirfieldData* airfields = document->GetAirfieldData();
    if (existing)
    {
        g.date = existing->GetTakeOffDate();
        g.pilot = personName(existing->GetPilotId());
        g.crew = existing->GetCrewCount();
        g.pax = existing->GetPaxCount();
        g.from = existing->GetAirfieldFromId() >= 0 ? airfields->GetById(existing->GetAirfieldFromId()) : nullptr;
        g.to = existing->GetAirfieldToId() >= 0 ? airfields->GetById(existing->GetAirfieldToId()) : nullptr;
        g.fromText = g.from ? g.from->GetName() : CString();
        g.toText = g.to ? g.to->GetName() : CString();
        // An entry that already has times keeps its time fields even if the aircraft no longer
        // asks for them. Otherwise its times could neither be seen nor changed.
        t.times = (aircraft && aircraft->HasTakeOffLandingInput()) || existing->HasTimes();
        if (existing->HasTimes())
        {
            t.takeOff.SetTimeOfDay(MinutesOfDay(existing->GetTakeOffTime()));
            t.landing.SetTimeOfDay(MinutesOfDay(existing->GetLandingTime()));
        }
        t.flightTime.SetMinutes(existing->GetFlightTime());
        t.landings = existing->GetLandings();
        m_note->note = existing->GetComment();
    }
    else
    {
        // A new entry normally starts with today. If the log data is set to a past year and there
        // is a template, the template's date is used instead: with 2020 set, today would lie
        // outside that year. Without a template it is today in either case.
        const int year = document->GetAircraftLogData()->GetYear();
        g.date =
            templateEntry && year > 0 && year < KxNowUtc().GetYear() ? templateEntry->GetTakeOffDate() : TodayUtc();
        if (templateEntry)
        {
            g.pilot = personName(templateEntry->GetPilotId());
            g.crew = templateEntry->GetCrewCount();
            g.pax = templateEntry->GetPaxCount();
            // The new entry departs where the template entry landed. The destination stays empty
            // for the pilot to fill in.
            g.from =
                templateEntry->GetAirfieldToId() >= 0 ? airfields->GetById(templateEntry->GetAirfieldToId()) : nullptr;
            g.fromText = g.from ? g.from->GetName() : CString();
        }
        t.times = aircraft && aircraft->HasTakeOffLandingInput();
        t.landings = 1;
    }
}

// Reads the caller's pointer, which is null for a new entry, so a new entry is never linked. When
// this is true, the entry can be used without a null check.
bool CDlgAircraftLog::IsLinked() const { return *m_entry && (*m_entry)->HasLogEntry(); }

CAircraft* CDlgAircraftLog::GetAircraft() const { return m_document->GetAircraftData()->GetById(m_aircraftId); }

// Returns null if no airfield editor is registered, if the pilot declines, or if the editor
// returns none. The typed text is handed to the editor so it need not be entered again.
CAirfield* CDlgAircraftLog::AskNewAirfield(wxWindow* parent, const CString& text)
{
    if (!QvEditors().airfield)
        return nullptr;
    CString question = CTranslator::GetText(5565);
    question.Replace("%1", text);
    if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5040)) != IDYES)
        return nullptr;
    return QvEditors().airfield(parent, m_document, nullptr, text, nullptr);
}

// The page is switched before the message, so the pilot sees the field in question and it can take
// the focus afterwards.
void CDlgAircraftLog::Fail(int page, int control, const CString& text)
{
    SetActivePage(page);
    KxMessageBox(text, MB_OK);
    if (wxWindow* w = GetPage(page)->FindWindow(control))
        w->SetFocus();
}

// Stores the entry and closes the sheet. On a failure it shows the page concerned and leaves the
// sheet open with the input in place.
void CDlgAircraftLog::OnFinish()
{
    const CDlgAircraftLogPageGeneral& g = *m_general;
    const CDlgAircraftLogPageTimes& t = *m_times;
    CAircraftLog* existing = *m_entry;
    const int flightMinutes = t.ComputeFlightMinutes();
    // Equal take-off and landing times count as no times here, since the difference is 0. The
    // entry then goes in with the bare date as its take-off.
    const bool hasTimes = t.times && flightMinutes > 0;
    COleDateTime takeOff = g.date;
    if (hasTimes)
        takeOff = COleDateTime(g.date.GetYear(), g.date.GetMonth(), g.date.GetDay(), t.takeOff.GetHours(),
                               t.takeOff.GetMinutesPart(), 0);
    // Every check before anything is written: a refused entry creates no pilot.
    if (!IsLinked() && m_document->GetAircraftLogData()->HasTimeOverlap(existing, m_aircraftId, g.date, false, hasTimes,
                                                                        takeOff, flightMinutes))
    {
        // Without time fields the date is the only thing the pilot can change to end the overlap,
        // so the message leads there.
        if (t.times)
            Fail(PageTimes, IDC_AL_TAKEOFF, CTranslator::GetText(5615));
        else
            Fail(PageGeneral, IDC_AL_DATE, CTranslator::GetText(5615));
        return;
    }
    // The pilot and the entry are stored together or not at all.
    const int notStored = existing ? 5548 : 5547;
    CQvFinishStore store(m_document);
    if (!store.IsActive())
    {
        Fail(PageGeneral, IDC_AL_DATE, store.FailureText(notStored));
        return;
    }
    CPersonData* persons = m_document->GetPersonData();
    long pilotId = persons->FindIdByName(g.pilot);
    // A name not yet known becomes a new person with the instructor, student, passenger and cabin
    // crew flags off; the update call below shows their order. The new person is reported to the
    // store, because an entry that fails later must take the person back too.
    if (pilotId < 0)
    {
        CPerson* person = nullptr;
        bool written = false;
        if (!persons->AddOrUpdate(&person, &written, g.pilot, true, true, false, false, false, false, CString()) ||
            !person)
        {
            Fail(PageGeneral, IDC_AL_PILOT, store.FailureText(5547));
            return;
        }
        store.Added(persons, person);
        pilotId = person->GetId();
    }
    else if (!existing)
    {
        // A new entry naming a known person who is not marked as crew updates that person. The
        // other flags and the comment are passed along with their present values so the update
        // keeps them. Changing an existing entry leaves the person alone.
        auto* person = static_cast<CPerson*>(persons->FindCached(pilotId));
        if (person && !person->IsCrew())
        {
            bool written = false;
            store.Updating(person);
            persons->AddOrUpdate(&person, &written, person->GetName(), true, true, person->IsInstructor(),
                                 person->IsStudent(), person->IsPassenger(), person->IsCabinCrew(),
                                 person->GetComment());
        }
    }
    CDbEntryBase* stored = existing;
    bool written = false;
    store.Updating(existing);
    // stored begins as the existing entry, or null for a new one, and holds the result afterwards.
    // A linked entry passes its log id again to keep the link; others pass -1, as does an airfield
    // that is not set.
    const bool ok = m_document->GetAircraftLogData()->AddOrUpdate(
        &stored, &written, false, hasTimes, t.flightTime.IsDecimal(), IsLinked() ? existing->GetLogId() : -1, g.date,
        m_aircraftId, pilotId, g.from ? g.from->GetId() : -1, g.to ? g.to->GetId() : -1, takeOff,
        t.flightTime.GetMinutes(), t.landings, g.crew, g.pax, m_note->note);
    if (ok && !existing)
        store.Added(m_document->GetAircraftLogData(), stored);
    // Commit is tried only if the entry was written. The caller's pointer is assigned after that,
    // so a failure leaves it as it was.
    if (!ok || !store.Commit())
    {
        store.Undo();
        Fail(PageGeneral, IDC_AL_DATE, store.FailureText(notStored));
        return;
    }
    *m_entry = static_cast<CAircraftLog*>(stored);
    EndDialog(IDOK);
}

// The remark dialog.

CDlgAircraftLogComment::CDlgAircraftLogComment(wxWindow* parent, CQuillavenDoc* document, long aircraftId,
                                               CAircraftLog** entry)
    : CDlgFreeText(parent, 375, CTranslator::GetPlainText(*entry ? 5044 : 5103), IDI_AIRCRAFT_LOG, IDC_AL_NOTE,
                   *entry ? (*entry)->GetComment() : CString(), 45, 6),
      m_document(document),
      m_aircraftId(aircraftId),
      m_entry(entry)
{
    const CAircraftLog* existing = *entry;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 1265, CTranslator::GetText(6016)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_date = new CKxDateCtrl(this, IDC_AL_DATE, QvToWxDate(existing ? existing->GetTakeOffDate() : TodayUtc()));
    row->Add(m_date);
    LayOut(row);
    // The date comes before the text in the order of the keys.
    m_date->MoveBeforeInTabOrder(GetTextCtrl());
}

// Text and date are checked before anything is written. The first flag, true here and false in
// OnFinish, marks the entry as a remark: it has no times, -1 for log entry, pilot and both
// airfields, and 0 for flight time, landings, crew and passengers. The caller's pointer changes
// only on success.
bool CDlgAircraftLogComment::Store()
{
    CString text;
    if (!TakeText(text))
        return false;
    if (!m_date->CheckDate(6016))
        return false;
    const COleDateTime date = QvFromWxDate(m_date->GetDate());
    CDbEntryBase* stored = *m_entry;
    bool written = false;
    if (!m_document->GetAircraftLogData()->AddOrUpdate(&stored, &written, true, false, false, -1, date, m_aircraftId,
                                                       -1, -1, -1, date, 0, 0, 0, 0, text))
    {
        StoreFailed(*m_entry != nullptr, m_date);
        return false;
    }
    *m_entry = static_cast<CAircraftLog*>(stored);
    return true;
}
