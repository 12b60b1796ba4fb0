/*
 * Builds the editor page for the date, aircraft, crew, function, airfields and launch of a log
 * entry, and writes what the pilot enters into the entry state held by the sheet. Opening creates
 * the controls, fills them from the entry, derives what depends on them, and binds the event
 * handlers last. Afterwards a handler stores its value, refreshes dependent controls and, for
 * date, crew, aircraft and airfields, announces the change through Entry().Changed. Airfield text
 * takes two steps: a provisional completion while typing and a commit on leaving the field. Two
 * flags steer this: m_initialising marks values set by the program, m_completionAllowed permits
 * completion. Saving commits airfield text that is still pending.
 */
#include "editors/DlgLogPageGeneral.h"

#include "airfields/Coordinate.h"
#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/EditorIds.h"
#include "editors/LogCompletion.h"
#include "model/ImportFlight.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxEdit.h"
#include "ui/KxInputs.h"
#include "views/EditorHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>
#include <utility>

namespace {
// The time of day is dropped. COleDateTime counts months from 1 and wxDateTime from 0, so March
// goes from 3 to 2.
wxDateTime ToWx(const COleDateTime& date)
{
    // An entry without a valid date opens on today, because the date parts of an invalid
    // COleDateTime mean nothing.
    if (date.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                      static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
}
} // namespace

CDlgLogPageGeneral::CDlgLogPageGeneral() : CKxPropertyPage(IDD_LOG_GENERAL, false) {}

// The cast is unchecked, so the page may only be put into a CDlgLog.
CDlgLog* CDlgLogPageGeneral::Sheet() const { return static_cast<CDlgLog*>(GetSheet()); }

// Returns a reference to the sheet's state, not a copy: an assignment through it is at once what
// others reading the sheet's entry see. It needs the page to be in its sheet.
CLogEntryState& CDlgLogPageGeneral::Entry() const { return Sheet()->Entry(); }

// The box becomes a child of the page, which destroys it, so callers must not delete it. The value
// is set with ChangeValue, which sends no text event.
CKxComboBox* CDlgLogPageGeneral::NewListBox(int id, const CString& value)
{
    // Each completes from its list as the pilot types.
    auto* box = new CKxComboBox(true);
    box->Create(this, id);
    box->ChangeValue(value);
    return box;
}

// The order matters: the helpers called after the layout use the control pointers without checking
// them, so the controls have to exist first. The handlers are bound after the initial values are
// in place, so filling the page does not run them.
bool CDlgLogPageGeneral::OnInitDialog()
{
    // Four columns, filled from left to right. Each row has to add exactly four items, padded with
    // fill(), or the rows below shift sideways.
    auto* grid = new wxFlexGridSizer(4, 4, 6);
    // The id matters for the labels that are looked up later with FindWindow: 1310 and 1311 for
    // hiding in a summary, and the launch label for gliders.
    const auto label = [&](int id, int textId) {
        grid->Add(new wxStaticText(this, id, CTranslator::GetText(textId)), 0, wxALIGN_CENTER_VERTICAL);
    };
    const auto fill = [&](int n) {
        for (int i = 0; i < n; ++i)
            grid->AddSpacer(0);
    };
    label(1265, 6016);
    m_dateCtrl = new CKxDateCtrl(this, IDC_LOG_DATE, ToWx(Entry().date));
    grid->Add(m_dateCtrl);
    fill(2);
    label(1267, 6107);
    // Widths of their own, the same whatever the logbook holds.
    // Room for any tail number of its eight characters, the widest letter
    // eight times ("SIM-FNPT" is wider than most).
    m_tailCtrl = KxFitText(NewListBox(IDC_LOG_TAILNUMBER, Entry().tailNumber), wxString('W', 8));
    grid->Add(m_tailCtrl);
    // The label keeps its size when the type name changes; a name too long for it ends in an
    // ellipsis instead of pushing the layout.
    m_typeName = new wxStaticText(this, IDC_LOG_TYPE_NAME, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_typeName->SetMinSize(wxSize(KxTextAreaSize(m_typeName, 20, 1).x, -1));
    grid->Add(m_typeName, 0, wxALIGN_CENTER_VERTICAL);
    fill(1);
    label(1308, 6190);
    m_pilotCtrl = KxFitText(NewListBox(IDC_LOG_PILOT, Entry().pilot), wxString('n', 24));
    grid->Add(m_pilotCtrl, 0, wxEXPAND);
    fill(2);
    label(1426, 6191);
    m_coPilotCtrl = KxFitText(NewListBox(IDC_LOG_COPILOT, Entry().coPilot), wxString('n', 24));
    grid->Add(m_coPilotCtrl, 0, wxEXPAND);
    fill(2);
    label(1309, 6126);
    m_functionCtrl = new wxChoice(this, IDC_LOG_FUNCTION);
    grid->Add(m_functionCtrl);
    m_pilotFlyingCtrl = new wxCheckBox(this, IDC_LOG_PILOT_FLYING, CTranslator::GetText(6128));
    grid->Add(m_pilotFlyingCtrl, 0, wxALIGN_CENTER_VERTICAL);
    fill(1);
    label(1310, 6129);
    m_fromCtrl = new CKxEdit(this, IDC_LOG_FROM, Entry().fromText);
    grid->Add(m_fromCtrl, 0, wxEXPAND);
    auto* fromBrowse = KxBrowseButton(this, IDC_LOG_FROM_BROWSE);
    grid->Add(fromBrowse);
    m_fromCode = KxFixedLabel(this, IDC_LOG_FROM_CODE, {"WWWW", CTranslator::GetText(6194)});
    grid->Add(m_fromCode, 0, wxALIGN_CENTER_VERTICAL);
    label(1311, 6130);
    m_toCtrl = new CKxEdit(this, IDC_LOG_TO, Entry().toText);
    grid->Add(m_toCtrl, 0, wxEXPAND);
    auto* toBrowse = KxBrowseButton(this, IDC_LOG_TO_BROWSE);
    grid->Add(toBrowse);
    m_toCode = KxFixedLabel(this, IDC_LOG_TO_CODE, {"WWWW", CTranslator::GetText(6194)});
    grid->Add(m_toCode, 0, wxALIGN_CENTER_VERTICAL);
    label(IDC_LOG_TAKEOFF_TYPE_LABEL, 6323);
    m_takeOffTypeCtrl = new wxChoice(this, IDC_LOG_TAKEOFF_TYPE);
    grid->Add(m_takeOffTypeCtrl);
    fill(2);
    fill(1);
    m_over100Ctrl = new wxCheckBox(this, IDC_LOG_OVER100KM, CTranslator::GetText(6132));
    grid->Add(m_over100Ctrl);
    fill(2);
    // Columns count from 0, so this is the one with the input controls; it takes the spare width.
    grid->AddGrowableCol(1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL | wxEXPAND, 10);
    SetSizer(outer);
    // The page is as tall as its glider form, with the launch row shown, so
    // the sheet opens with room for every control whatever the aircraft.
    outer->SetMinSize(outer->GetMinSize());

    m_fromCtrl->SetCueText("Name, ICAO, IATA");
    m_toCtrl->SetCueText("Name, ICAO, IATA");
    // The airfield editor comes with the airfield view; until then there
    // is nothing to browse.
    const bool canBrowse = static_cast<bool>(QvEditors().airfield);
    fromBrowse->Enable(canBrowse);
    toBrowse->Enable(canBrowse);
    // FillLists puts the entry's tail number into its box, and CommitTailNumber then reads it from
    // there to find the aircraft and its type.
    FillLists();
    CommitTailNumber();
    UpdatePilotFlying();
    UpdateCrossCountry();
    // A summary has no single route, so its airfield controls are hidden and DoDataExchange does
    // not read them either.
    if (Sheet()->IsSummary())
        for (int id : {1310, IDC_LOG_FROM, IDC_LOG_FROM_BROWSE, IDC_LOG_FROM_CODE, 1311, IDC_LOG_TO, IDC_LOG_TO_BROWSE,
                       IDC_LOG_TO_CODE})
            FindWindow(id)->Hide();
    else
    {
        ShowAirfield(true);
        ShowAirfield(false);
    }
    m_completionAllowed = true;

    // The commit may open a message box, which would disturb a focus change still under way, so it
    // waits until the event is finished. Skip lets the control do its own focus handling.
    m_tailCtrl->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter([this] { CommitTailNumber(); });
    });
    m_tailCtrl->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { CommitTailNumber(); });
    m_pilotCtrl->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        Entry().pilot = m_pilotCtrl->GetValue();
        Entry().Changed(QvLogField::Crew);
    });
    // Outside commercial mode the name is just stored. In commercial mode, removing the co-pilot
    // also corrects the function and the pilot flying, since some choices need a second person.
    m_coPilotCtrl->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CString text = m_coPilotCtrl->GetValue();
        text.Trim(true).Trim(false);
        if (!Sheet()->IsCommercial())
        {
            Entry().coPilot = text;
            return;
        }
        if (text != Entry().coPilot)
        {
            Entry().coPilot = text;
            if (Entry().coPilot.empty())
            {
                // Functions 1 and 6 do not stand without a co-pilot and fall back to 0. With
                // function 0 already set, the remaining pilot must be the one flying.
                if (Entry().flightAs == 1 || Entry().flightAs == 6)
                {
                    Entry().flightAs = 0;
                    // The row is searched by its client data because position and function number
                    // differ. SetSelection sends no choice event, so flightAs is set by hand
                    // above.
                    for (unsigned i = 0; i < m_functionCtrl->GetCount(); ++i)
                        if (reinterpret_cast<wxIntPtr>(m_functionCtrl->GetClientData(i)) == 0)
                            m_functionCtrl->SetSelection(static_cast<int>(i));
                }
                else if (Entry().flightAs == 0 && !Entry().pilotFlying)
                    Entry().pilotFlying = true;
            }
        }
        // Whether the box is shown depends on the co-pilot being empty, so this has to follow the
        // assignment.
        UpdatePilotFlying();
        Entry().Changed(QvLogField::Crew);
    });
    m_functionCtrl->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFunctionChanged(); });
    m_pilotFlyingCtrl->Bind(wxEVT_CHECKBOX,
                            [this](wxCommandEvent&) { Entry().pilotFlying = m_pilotFlyingCtrl->GetValue(); });
    // The exchange reads the whole page, not just the date. Comparing before and after keeps an
    // event that leaves the date as it was from being announced.
    m_dateCtrl->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) {
        const COleDateTime before = Entry().date;
        DoDataExchange(true);
        if (before != Entry().date)
            Entry().Changed(QvLogField::Date);
    });
    for (bool departure : {true, false})
    {
        CKxEdit* field = departure ? m_fromCtrl : m_toCtrl;
        // Remembers the text on entering, index 0 for departure and 1 for arrival. CommitAirfield
        // compares against it to tell an edit from merely passing through the field.
        field->Bind(wxEVT_SET_FOCUS, [this, field, departure](wxFocusEvent& event) {
            event.Skip();
            m_textAtFocus[departure ? 0 : 1] = field->GetValue();
        });
        field->Bind(wxEVT_TEXT, [this, departure](wxCommandEvent& event) {
            event.Skip();
            // The edit finishes its own insertion (and places its caret) first.
            if (m_completionAllowed)
                CallAfter([this, departure] { CompleteAirfield(departure); });
        });
        // Deferred because the commit may ask about an unknown airfield, and a dialog must not
        // open in the middle of a focus change.
        field->Bind(wxEVT_KILL_FOCUS, [this, departure](wxFocusEvent& event) {
            event.Skip();
            CallAfter([this, departure] { CommitAirfield(departure); });
        });
        field->Bind(wxEVT_KEY_DOWN, &CDlgLogPageGeneral::OnAirfieldKey, this);
    }
    fromBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseAirfield(true); });
    toBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseAirfield(false); });
    // From here on an unknown tail number may raise the question about a new aircraft, and an
    // unchanged one is ignored.
    m_initialising = false;
    return true;
}

void CDlgLogPageGeneral::FillLists()
{
    CQuillavenDoc* doc = Sheet()->GetDocument();
    // The lists are built when first dropped down or focused: most entries
    // are typed, and the editor opens without them.
    m_tailCtrl->SetDeferredTexts(
        KxQueryTexts(doc->GetConnection(), "SELECT TailNumber FROM Aircraft WHERE IsActive=1 ORDER BY TailNumber"));
    // Each name once, in the order read.
    std::vector<CString> names;
    // Two persons with the same name give one row, as insert reports success just for the first.
    std::set<CString> seen;
    // The backslash is integer division in the query, so the conditions test the two lowest bits
    // of Flags. Flags 6 passes, since 6\2 is 3 and odd; Flags 4 fails, since 4 and 2 are both
    // even.
    for (const CString& name :
         KxQueryTexts(doc->GetConnection(), "SELECT Person.Name FROM Person WHERE IsActive=1 AND ((Flags\\1) MOD 2=1 "
                                            "OR (Flags\\2) MOD 2=1) ORDER BY Name"))
        if (seen.insert(name).second)
            names.push_back(name);
    m_pilotCtrl->SetDeferredTexts(names);
    m_coPilotCtrl->SetDeferredTexts(names);
    m_pilotCtrl->SetValue(Entry().pilot);
    m_coPilotCtrl->SetValue(Entry().coPilot);
    m_tailCtrl->SetValue(Entry().tailNumber);
    std::vector<int> functions = {0, 1};
    // Function 6 is also offered when the entry already has it, whatever the setting says;
    // otherwise no row would match and the choice would open without a selection.
    if (Entry().flightAs == 6 || doc->GetSettings()->HasPicUs())
        functions.push_back(6);
    for (int f : {2, 3, 4, 5})
        functions.push_back(f);
    // With 6 in the list the order is 0, 1, 6, 2, 3, 4, 5, so function 2 sits at position 3. The
    // number therefore travels as client data, stored in the pointer itself with nothing to free.
    for (int f : functions)
    {
        m_functionCtrl->Append(CLog::GetFlightAsName(f), reinterpret_cast<void*>(static_cast<wxIntPtr>(f)));
        if (f == Entry().flightAs)
            m_functionCtrl->SetSelection(static_cast<int>(m_functionCtrl->GetCount() - 1));
    }
    // Here position and value are the same, 0 to 2, so the selection can be used directly as the
    // launch type.
    for (int t = 0; t < 3; ++t)
        m_takeOffTypeCtrl->Append(CLog::GetTakeOffTypeName(t));
    m_takeOffTypeCtrl->SetSelection(Entry().takeOffType);
}

// Stores the trimmed tail number, looks up its aircraft and lets the type name and launch type
// follow. While the page opens it runs through even for an unchanged text, because the type name
// still has to be filled in.
void CDlgLogPageGeneral::CommitTailNumber()
{
    CString text = m_tailCtrl->GetValue();
    text.Trim(true).Trim(false);
    if (!m_initialising && text == Entry().tailNumber)
        return;
    Entry().tailNumber = text;
    long id = -1;
    CQuillavenDoc* doc = Sheet()->GetDocument();
    // A number that is too long is reported and not looked up: id stays -1, so the page shows no
    // type for it.
    if (Entry().tailNumber.length() > 8)
    {
        CString message = CTranslator::GetText(IDS_TAILNUMBER_TOO_LONG);
        message.Replace("%1", "8");
        KxMessageBox(message, MB_OK);
    }
    else if (!Entry().tailNumber.empty())
    {
        id = doc->GetAircraftData()->FindIdByTailNumber(Entry().tailNumber);
        // The pilot is asked only about an unknown number, not while the page is being filled, and
        // only if an editor for new aircraft is registered. Declining leaves id at -1.
        if (id < 0 && !m_initialising && QvEditors().newAircraft)
        {
            CString question = CTranslator::GetText(IDS_NEW_AIRCRAFT_QUESTION);
            question.Replace("%1", Entry().tailNumber);
            if (KxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetPlainText(5030)) == IDYES)
            {
                id = QvEditors().newAircraft(this, doc, Entry().tailNumber);
                if (id >= 0)
                    m_tailCtrl->AppendText(Entry().tailNumber);
            }
        }
    }
    // Either pointer may be null, for an unknown number or a missing type; the type name is then
    // blank and the aircraft counts as no glider.
    CAircraft* aircraft = id >= 0 ? doc->GetAircraftData()->GetById(id) : nullptr;
    CType* type = aircraft ? doc->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
    m_typeName->SetLabel(type ? type->GetName() : CString());
    if (!m_initialising)
    {
        // Changing from a glider to another aircraft resets launch type 2 to 0; changing to
        // category 5 with 0 selected proposes 2. A launch type already chosen for a glider stays.
        // Skipped while opening, so that the stored choice is not overwritten.
        const int selection = m_takeOffTypeCtrl->GetSelection();
        if (selection != 0 && !(type && type->IsGlider()))
            m_takeOffTypeCtrl->SetSelection(0);
        else if (selection == 0 && type && type->GetCategory() == 5)
            m_takeOffTypeCtrl->SetSelection(2);
        Entry().takeOffType = m_takeOffTypeCtrl->GetSelection();
    }
    UpdateTakeOffTypeRow();
    // While the editor opens only a new entry's cost follows the aircraft.
    if (!m_initialising || Sheet()->IsNew())
        Entry().Changed(QvLogField::Aircraft, static_cast<int>(id), m_initialising);
}

// Shows the launch row for gliders and hides it for other or unknown aircraft. Layout must follow,
// since showing or hiding a control does not rearrange its neighbours.
void CDlgLogPageGeneral::UpdateTakeOffTypeRow()
{
    CAircraft* aircraft = Entry().GetAircraft();
    CType* type = aircraft ? Sheet()->GetDocument()->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
    const bool show = type && type->IsGlider();
    FindWindow(IDC_LOG_TAKEOFF_TYPE_LABEL)->Show(show);
    m_takeOffTypeCtrl->Show(show);
    Layout();
}

// In commercial mode the box needs a co-pilot and a function other than 4 or 5; otherwise it
// appears just for functions 2 and 3. These two also decide its caption.
void CDlgLogPageGeneral::UpdatePilotFlying()
{
    const bool student = Entry().flightAs == 2 || Entry().flightAs == 3;
    if (Sheet()->IsCommercial())
    {
        m_pilotFlyingCtrl->SetLabel(CTranslator::GetText(student ? 6128 : 6127));
        m_pilotFlyingCtrl->Show(!(Entry().flightAs == 4 || Entry().flightAs == 5 || Entry().coPilot.empty()));
    }
    else
    {
        m_pilotFlyingCtrl->SetLabel(CTranslator::GetText(6128));
        m_pilotFlyingCtrl->Show(student);
    }
    // The value is set even when the box is hidden, because DoDataExchange reads it back without
    // regard to visibility.
    m_pilotFlyingCtrl->SetValue(Entry().pilotFlying);
    Layout();
}

// Resets the pilot flying only when the function moves between groups, so that a choice made
// within a group survives. From 0 to 1, or 2 to 3, the tick stays; from 0 to 2 it is cleared; from
// 2 to 0 it is set in commercial mode. Functions 4 and 5 clear it each time.
void CDlgLogPageGeneral::OnFunctionChanged()
{
    const int selection = m_functionCtrl->GetSelection();
    // Without a selection the index is -1, for which there is no client data.
    if (selection < 0)
        return;
    const int v = static_cast<int>(reinterpret_cast<wxIntPtr>(m_functionCtrl->GetClientData(selection)));
    const int o = Entry().flightAs;
    const auto pilotGroup = [](int f) { return f == 0 || f == 1 || f == 6; };
    if (pilotGroup(v))
    {
        if (Sheet()->IsCommercial() && !pilotGroup(o))
            Entry().pilotFlying = true;
    }
    else if (v == 2 || v == 3)
    {
        if (o != 2 && o != 3)
            Entry().pilotFlying = false;
    }
    else
        Entry().pilotFlying = false;
    // Stored after the comparison with the old function and before UpdatePilotFlying, which reads
    // the new one.
    Entry().flightAs = v;
    UpdatePilotFlying();
}

// Decides who controls the tick: with equal texts or two known positions it is computed and the
// box locked, otherwise the pilot sets it.
void CDlgLogPageGeneral::UpdateCrossCountry()
{
    if (Sheet()->IsSummary())
    {
        m_over100Ctrl->Hide();
        return;
    }
    CLogEntryState& e = Entry();
    // Compares the texts, not the airfields, so two empty fields also count as the same place.
    if (e.fromText == e.toText)
    {
        e.over100km = false;
        m_over100Ctrl->Enable(false);
    }
    else if (e.from && e.to && e.from->HasPosition() && e.to->HasPosition())
    {
        // The limit itself does not count: a result of exactly 54 leaves the tick off.
        e.over100km =
            GetDistance(e.from->GetLatitude(), e.from->GetLongitude(), e.to->GetLatitude(), e.to->GetLongitude()) > 54;
        m_over100Ctrl->Enable(false);
    }
    else
        m_over100Ctrl->Enable(true);
    m_over100Ctrl->SetValue(e.over100km);
}

// Copies the entry's airfield into the field and its code label, so a typed code gives way to the
// airfield's name. Without an airfield the typed text stays and only the label is cleared.
void CDlgLogPageGeneral::ShowAirfield(bool departure)
{
    CAirfield* airfield = departure ? Entry().from : Entry().to;
    CKxEdit* field = departure ? m_fromCtrl : m_toCtrl;
    wxStaticText* code = departure ? m_fromCode : m_toCode;
    if (!field)
        return;
    if (!airfield)
    {
        code->SetLabel(wxString());
        return;
    }
    (departure ? Entry().fromText : Entry().toText) = airfield->GetName();
    // Completion is held off while the program writes the name, and the previous state is restored
    // since callers may have it either way.
    const bool allowed = m_completionAllowed;
    m_completionAllowed = false;
    field->ChangeValue(airfield->GetName());
    m_completionAllowed = allowed;
    const CString shown = airfield->GetDisplayCode(Sheet()->GetDocument()->GetSettings()->GetShowAirfieldsAs());
    // Text 6194 marks a known airfield without a code of the chosen kind, as distinct from the
    // blank label of an unknown one.
    code->SetLabel(shown.empty() ? CTranslator::GetText(6194) : shown);
}

// Finds an airfield by the typed prefix and writes its full name into the field. The result goes
// into the entry but is provisional: CommitAirfield resolves the text again once an edited field
// is left.
void CDlgLogPageGeneral::CompleteAirfield(bool departure)
{
    // Checked again because this call was queued: a completion or a deleting key in between may
    // have withdrawn the permission.
    if (!m_completionAllowed)
        return;
    CKxEdit* field = departure ? m_fromCtrl : m_toCtrl;
    const CString text = field->GetValue();
    // The caret has to be read before ChangeValue, which moves it.
    long start = 0;
    long end = 0;
    field->GetSelection(&start, &end);
    CAirfield*& airfield = departure ? Entry().from : Entry().to;
    airfield = nullptr;
    if (!text.empty())
        airfield = QvFindAirfieldByPrefix(Sheet()->GetDocument(), text);
    wxStaticText* code = departure ? m_fromCode : m_toCode;
    if (airfield)
    {
        // Stays off until the next key press, where OnAirfieldKey decides again; calls still
        // queued then do nothing.
        m_completionAllowed = false;
        field->ChangeValue(airfield->GetName());
        const CString shown = airfield->GetDisplayCode(Sheet()->GetDocument()->GetSettings()->GetShowAirfieldsAs());
        code->SetLabel(shown.empty() ? CTranslator::GetText(6194) : shown);
    }
    else
        code->SetLabel(wxString());
    // The length is that of the text before completion. With 3 letters typed and a name of 9, the
    // call gets 3 and 9 and can tell the typed part from the added one.
    const KxEditSelection next =
        KxCompletionSelection(static_cast<long>(text.length()), field->GetLastPosition(), KxEditSelection{start, end});
    field->SetSelection(next.from, next.to);
}

// Turns the field's text into an airfield of the entry and announces the change if the text
// differs from that at focus. With ask false, as when saving, no question appears.
void CDlgLogPageGeneral::CommitAirfield(bool departure, bool ask)
{
    CKxEdit* field = departure ? m_fromCtrl : m_toCtrl;
    CString text = field->GetValue();
    text.Trim(true).Trim(false);
    CString& atFocus = m_textAtFocus[departure ? 0 : 1];
    const bool changed = text != atFocus;
    CAirfield*& airfield = departure ? Entry().from : Entry().to;
    if (m_initialising || changed)
    {
        (departure ? Entry().fromText : Entry().toText) = text;
        // Cleared first, so an emptied field leaves the entry without an airfield rather than with
        // the previous one.
        airfield = nullptr;
        if (!text.empty())
        {
            bool created = false;
            // Four characters are also tried as an ICAO code and three as an IATA code: "EDDF"
            // fills the second argument, "FRA" the third. Other lengths count as a name alone.
            airfield = Sheet()->GetDocument()->GetAirfieldData()->FindOrCreate(
                text, text.length() == 4 ? text : CString(), text.length() == 3 ? text : CString(), CString(), 0, 0,
                true, &created);
            if (!airfield && ask && QvEditors().airfield)
                airfield = Sheet()->AskNewAirfield(text, departure);
        }
        ShowAirfield(departure);
    }
    if (changed)
    {
        // The text the field now shows is the one committed; without the
        // question the field's leaving still gets its turn.
        if (ask)
            atFocus = field->GetValue().Strip(wxString::both);
        OnAirfieldsChanged();
    }
}

// The cross-country tick is brought up to date before the announcement, so that listeners find it
// matching the new airfields.
void CDlgLogPageGeneral::OnAirfieldsChanged()
{
    UpdateCrossCountry();
    Entry().Changed(QvLogField::Airfields);
}

// Runs before the edit changes its text, so the flag set here applies to the text event of the
// same key.
void CDlgLogPageGeneral::OnAirfieldKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F4)
    {
        BrowseAirfield(event.GetEventObject() == m_fromCtrl);
        return;
    }
    // After a deletion, completion would at once put back the letters just removed.
    m_completionAllowed = key != WXK_BACK && key != WXK_DELETE;
    event.Skip();
}

void CDlgLogPageGeneral::BrowseAirfield(bool departure)
{
    // The buttons are disabled without an airfield editor, but F4 still gets here.
    if (!QvEditors().airfield)
    {
        KxBeep(KX_BEEP_ERROR);
        return;
    }
    m_initialising = true;
    CAirfield*& airfield = departure ? Entry().from : Entry().to;
    CKxEdit* field = departure ? m_fromCtrl : m_toCtrl;
    // Held in a local so that the raw pointer passed on stays valid until the editor returns.
    const auto imported = Sheet()->ImportedAirfield(departure);
    // A null result leaves the entry's airfield and the field as they were.
    if (CAirfield* stored =
            QvEditors().airfield(this, Sheet()->GetDocument(), airfield, field->GetValue(), imported.get()))
    {
        airfield = stored;
        ShowAirfield(departure);
    }
    field->SetFocus();
    field->SelectAll();
    m_initialising = false;
}

// A page whose controls were not created has no date to check and passes.
bool CDlgLogPageGeneral::Validate() { return !m_dateCtrl || m_dateCtrl->CheckDate(6016); }

// Moves values from the controls to the entry when saving and back otherwise. The function and the
// airfields are not put back here; they are shown by FillLists and ShowAirfield.
bool CDlgLogPageGeneral::DoDataExchange(bool save)
{
    // Without controls the entry already holds the values, so there is nothing to exchange.
    if (!m_dateCtrl)
        return true;
    if (save)
    {
        // A date that cannot be read keeps the last one; Validate refuses it.
        const wxDateTime d = m_dateCtrl->GetDate();
        if (d.IsValid())
            Entry().date = COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), 0, 0, 0);
        Entry().tailNumber = m_tailCtrl->GetValue();
        Entry().tailNumber.Trim(true).Trim(false);
        Entry().pilot = m_pilotCtrl->GetValue();
        Entry().coPilot = m_coPilotCtrl->GetValue();
        Entry().pilotFlying = m_pilotFlyingCtrl->GetValue();
        if (!Sheet()->IsSummary())
        {
            // A field still holding the focus (Finish by key) or whose
            // leaving is not handled yet resolves its text now.
            CommitAirfield(true, false);
            CommitAirfield(false, false);
            Entry().fromText = m_fromCtrl->GetValue();
            Entry().toText = m_toCtrl->GetValue();
        }
        // An empty selection is -1 and is stored as launch type 0.
        Entry().takeOffType = std::max(0, m_takeOffTypeCtrl->GetSelection());
        Entry().over100km = m_over100Ctrl->GetValue();
        // The names are in the entry by now; one over 255 characters ends the exchange with the
        // result of KxCheckText. The cast back to wxComboBox holds because both windows listed are
        // combo boxes.
        const std::pair<wxWindow*, unsigned> names[] = {{m_pilotCtrl, 6190}, {m_coPilotCtrl, 6191}};
        for (const auto& [w, label] : names)
        {
            CString name = static_cast<wxComboBox*>(w)->GetValue();
            if (name.length() > 255)
                return KxCheckText(w, name, 255, true, CString(), label);
        }
    }
    else
    {
        m_dateCtrl->SetDate(ToWx(Entry().date));
        m_tailCtrl->SetValue(Entry().tailNumber);
        m_pilotCtrl->SetValue(Entry().pilot);
        m_coPilotCtrl->SetValue(Entry().coPilot);
        m_pilotFlyingCtrl->SetValue(Entry().pilotFlying);
        m_takeOffTypeCtrl->SetSelection(Entry().takeOffType);
        m_over100Ctrl->SetValue(Entry().over100km);
    }
    return true;
}
