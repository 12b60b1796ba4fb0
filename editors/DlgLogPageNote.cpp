/*
 * Edits the extras of a flight entry, which this page holds in its own members rather than in the
 * shared entry. OnInitDialog fills the controls from the members and DoDataExchange(true) copies
 * them back; Validate works on the members, so the save has to run before it. OnSetActive decides
 * at each visit which groups show, from the kind of sheet and the entry's aircraft. The two
 * completions share m_completion: OnKey sets it before the text changes, the text event queues the
 * work, and the deferred method reads the control afresh.
 */
#include "editors/DlgLogPageNote.h"

#include "core/text/FieldName.h"
#include "core/text/Translator.h"
#include "editors/DlgLog.h"
#include "editors/DlgSelectPerson.h"
#include "editors/EditorIds.h"
#include "model/EntryRules.h"
#include "model/QuillavenDoc.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
const char* const kApproachNames[6] = {"ILS", "LOC", "VOR", "NDB", "GPS", "PAR"};

// Category and engine both have to match: category 5 with engine 1 passes, category 5 with engine
// 2 does not. The type must not be null, so both callers test it first.
bool CanTow(const CType* type)
{
    const int category = type->GetCategory();
    return (category == 0 || category == 5 || category == 6) && (type->GetEngine() == 0 || type->GetEngine() == 1);
}
} // namespace

CDlgLogPageNote::CDlgLogPageNote() : CKxPropertyPage(IDD_LOG_NOTE, false) {}

CDlgLog* CDlgLogPageNote::Sheet() const { return static_cast<CDlgLog*>(GetSheet()); }

// The listener holds this page and the entry by reference, so both must outlive its calls. Changes
// marked as opening are skipped, which leaves the airtow stored with an entry as it is.
void CDlgLogPageNote::ListenToEntry()
{
    CLogEntryState& entry = Sheet()->Entry();
    entry.Listen([this, &entry](const QvLogChange& change) {
        if (change.field != QvLogField::Aircraft || change.opening)
            return;
        CQuillavenDoc* doc = entry.GetDocument();
        // A negative value means no aircraft. The null type that follows makes ResetAirtowFor
        // return at once, so an aircraft that is not known does not clear the airtow.
        CAircraft* aircraft = change.value >= 0 ? doc->GetAircraftData()->GetById(change.value) : nullptr;
        ResetAirtowFor(aircraft ? doc->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr);
    });
}

void CDlgLogPageNote::ResetAirtowFor(const CType* type)
{
    if (airtow == 0 || !type || CanTow(type))
        return;
    airtow = 0;
    // The aircraft can change before OnInitDialog has made the control. Setting the member is
    // enough then, because OnInitDialog selects from it.
    if (m_airtowCtrl)
        m_airtowCtrl->SetSelection(0);
}

bool CDlgLogPageNote::OnInitDialog()
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* approachBox = new wxStaticBoxSizer(wxHORIZONTAL, this, CTranslator::GetText(6272));
    approachBox->GetStaticBox()->SetId(2062);
    for (int i = 0; i < 6; ++i)
    {
        // The label ids go in steps of three, from 2044 to 2059 (2044 + 3 * 5). OnSetActive shows
        // and hides 2044 to 2061 by id, so another counter or step needs that loop changed too.
        approachBox->Add(new wxStaticText(approachBox->GetStaticBox(), 2044 + 3 * i, kApproachNames[i]), 0,
                         wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        m_approachCtrls[i] = KxFitText(new wxTextCtrl(approachBox->GetStaticBox(), IDC_LOG_APPROACH_ILS + 3 * i,
                                                      wxString::Format("%d", approaches[i])),
                                       "0000");
        KxDigitsOnly(m_approachCtrls[i]);
        approachBox->Add(m_approachCtrls[i], 0, wxLEFT, 4);
    }
    // Each group keeps its margin above it, also when the groups above it
    // are hidden.
    outer->Add(approachBox, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    m_personsLabel = new wxStaticText(this, 1427, CTranslator::GetText(6189));
    grid->Add(m_personsLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_personsCtrl = new wxTextCtrl(this, IDC_LOG_PERSONS, persons);
    grid->Add(m_personsCtrl, 0, wxEXPAND);
    auto* browse = KxBrowseButton(this, IDC_LOG_PERSONS_BROWSE);
    grid->Add(browse);
    grid->Add(new wxStaticText(this, 1497, CTranslator::GetText(6189)), 0, wxALIGN_CENTER_VERTICAL);
    m_paxCtrl = new wxTextCtrl(this, IDC_LOG_PAX, wxString::Format("%d", pax));
    KxDigitsOnly(m_paxCtrl);
    grid->Add(m_paxCtrl);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, 2042, CTranslator::GetText(6361)), 0, wxALIGN_CENTER_VERTICAL);
    m_airtowCtrl = new wxChoice(this, IDC_LOG_AIRTOW);
    // The position in the list is the airtow value itself, so the names have to be added in the
    // order 0 to 2.
    for (int t = 0; t < 3; ++t)
        m_airtowCtrl->Append(CLog::GetAirtowTypeName(t));
    m_airtowCtrl->SetSelection(airtow);
    grid->Add(m_airtowCtrl);
    grid->AddSpacer(0);
    grid->AddGrowableCol(1);
    outer->Add(grid, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
    outer->Add(new wxStaticText(this, 1498, CTranslator::GetText(6102)), 0, wxLEFT | wxTOP, 10);
    m_remarkCtrl = new wxTextCtrl(this, IDC_LOG_REMARK, remark, wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE);
    outer->Add(m_remarkCtrl, 1, wxALL | wxEXPAND, 10);
    SetSizer(outer);
    m_airtowCtrl->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { airtow = m_airtowCtrl->GetSelection(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowsePersons(); });
    m_personsCtrl->Bind(wxEVT_TEXT, &CDlgLogPageNote::OnPersonsText, this);
    m_remarkCtrl->Bind(wxEVT_TEXT, &CDlgLogPageNote::OnRemarkText, this);
    // CompleteRemark compares lengths with this text to tell typing from deleting, so it has to be
    // current before the first key.
    m_remarkCtrl->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        m_remarkBefore = m_remarkCtrl->GetValue();
    });
    m_personsCtrl->Bind(wxEVT_KEY_DOWN, &CDlgLogPageNote::OnKey, this);
    m_remarkCtrl->Bind(wxEVT_KEY_DOWN, &CDlgLogPageNote::OnKey, this);
    return true;
}

void CDlgLogPageNote::LoadRemarkLines()
{
    // CompleteRemark comes here as well while the pilot types; the flag keeps the remarks from
    // being read again each time.
    if (m_remarkLinesLoaded)
        return;
    m_remarkLinesLoaded = true;
    m_remarkLines.Load(Sheet()->GetDocument());
}

bool CDlgLogPageNote::OnSetActive()
{
    LoadRemarkLines();
    CDlgLog* sheet = Sheet();
    const bool approachesShown = sheet->Entry().ifr;
    bool personsShown = true;
    bool paxShown = true;
    // An airtow already set keeps its row on show without the rating, so that it can still be seen
    // and changed.
    bool airtowShown = sheet->GetDocument()->GetSettings()->HasRatingAirtow() || airtow != 0;
    if (sheet->IsSummary() && sheet->IsAirline())
        personsShown = paxShown = airtowShown = false;
    else
    {
        CAircraft* aircraft = sheet->Entry().GetAircraft();
        CType* type = aircraft ? sheet->GetDocument()->GetTypeData()->GetById(aircraft->GetTypeId()) : nullptr;
        const bool helicopter = type && (type->GetCategory() == 2 || type->GetCategory() == 3);
        // Without a known type, the row stays as the rating and the value decided.
        if (airtowShown && type)
            airtowShown = CanTow(type);
        paxShown = sheet->IsCommercial() && !helicopter;
        // A commercial airline sheet shows 6216, or 6184 with a helicopter; a commercial sheet
        // that is not airline shows 6184, any other 6189. An unknown type counts as no helicopter.
        // The number is kept because Validate names the field by it.
        m_personsLabelText = !sheet->IsCommercial() ? 6189 : sheet->IsAirline() && !helicopter ? 6216 : 6184;
        m_personsLabel->SetLabel(CTranslator::GetText(m_personsLabelText));
    }
    for (int id = 2044; id <= 2061; ++id)
        if (wxWindow* w = FindWindow(id))
            w->Show(approachesShown);
    FindWindow(2062)->Show(approachesShown);
    for (int id : {1427, IDC_LOG_PERSONS, IDC_LOG_PERSONS_BROWSE})
        FindWindow(id)->Show(personsShown);
    for (int id : {1497, IDC_LOG_PAX})
        FindWindow(id)->Show(paxShown);
    for (int id : {2042, IDC_LOG_AIRTOW})
        FindWindow(id)->Show(airtowShown);
    Layout();
    return CKxPropertyPage::OnSetActive();
}

void CDlgLogPageNote::OnKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F4 && event.GetEventObject() == m_personsCtrl)
    {
        BrowsePersons();
        return;
    }
    // Backspace and Delete switch completion off, or the text just removed would be proposed again
    // at once. The key arrives before the text event, so the flag is already right when that event
    // asks for it.
    m_completion = key != WXK_BACK && key != WXK_DELETE;
    event.Skip();
}

// The dialog works on persons through a pointer, so the member first takes over what was typed.
// After a cancel the control still shows the old text, and the next save reads persons from it
// again. ChangeValue sends no text event, so picked names start no completion.
void CDlgLogPageNote::BrowsePersons()
{
    persons = m_personsCtrl->GetValue();
    CDlgSelectPerson dialog(this, Sheet()->GetDocument(), &persons, Sheet()->IsCommercial(), Sheet()->IsAirline());
    if (dialog.ShowModal() == wxID_OK)
        m_personsCtrl->ChangeValue(persons);
}

void CDlgLogPageNote::OnPersonsText(wxCommandEvent& event)
{
    event.Skip();
    // The edit finishes its own insertion (and places its caret) first.
    if (m_completion)
        CallAfter(&CDlgLogPageNote::CompletePersons);
}

void CDlgLogPageNote::CompletePersons()
{
    // Tested again, because a Backspace or Delete may have come between queuing this call and
    // running it.
    if (!m_completion)
        return;
    long start = 0;
    long end = 0;
    m_personsCtrl->GetSelection(&start, &end);
    QvCompletion result;
    if (QvCompletePersonName(Sheet()->GetDocument(), Sheet()->IsCommercial(), Sheet()->IsAirline(),
                             m_personsCtrl->GetValue(), start, end, result))
    {
        // Stops a second queued call from completing the text that was just completed. The next
        // ordinary key sets the flag again.
        m_completion = false;
        m_personsCtrl->ChangeValue(result.text);
        m_personsCtrl->SetSelection(result.selectionStart, result.selectionEnd);
    }
}

// Queued without testing m_completion, unlike for the persons: after a deletion CompleteRemark
// still has to record the shorter text for its next comparison.
void CDlgLogPageNote::OnRemarkText(wxCommandEvent& event)
{
    event.Skip();
    CallAfter(&CDlgLogPageNote::CompleteRemark);
}

// Say "Che" is typed and "Check flight" proposed: m_remarkBefore stays "Che". Typing "c" over the
// selection gives "Chec", 4 characters against 3, and completion goes on; measured against the 12
// of the proposal it would stop. Text that got shorter by other means, such as cutting, is not
// completed.
void CDlgLogPageNote::CompleteRemark()
{
    const CString text = m_remarkCtrl->GetValue();
    if (m_completion && text.length() >= m_remarkBefore.length())
    {
        long start = 0;
        long end = 0;
        m_remarkCtrl->GetSelection(&start, &end);
        QvCompletion result;
        LoadRemarkLines();
        if (m_remarkLines.Complete(text, start, end, result))
        {
            m_completion = false;
            m_remarkCtrl->ChangeValue(result.text);
            m_remarkCtrl->SetSelection(result.selectionStart, result.selectionEnd);
            // The proposed rest is selected: the next letter typed over it
            // shortens the text but deletes nothing typed, and completes again.
            m_remarkBefore = text;
            return;
        }
    }
    m_remarkBefore = m_remarkCtrl->GetValue();
}

bool CDlgLogPageNote::DoDataExchange(bool save)
{
    // Before OnInitDialog there are no controls; the members then keep what the sheet put into
    // them.
    if (!m_remarkCtrl)
        return true;
    if (save)
    {
        for (int i = 0; i < 6; ++i)
        {
            long value = -1;
            // " 3 " is read as 3, while an empty field or "x" becomes -1, which lies below the
            // lower bound of 0 that Validate passes on. The passenger count is treated the same
            // way.
            if (!m_approachCtrls[i]->GetValue().Strip(wxString::both).ToLong(&value))
                value = -1;
            approaches[i] = static_cast<int>(value);
        }
        persons = m_personsCtrl->GetValue();
        long count = -1;
        if (!m_paxCtrl->GetValue().Strip(wxString::both).ToLong(&count))
            count = -1;
        pax = static_cast<int>(count);
        // With nothing selected GetSelection returns -1, which is stored as 0.
        airtow = std::max(0, m_airtowCtrl->GetSelection());
        remark = m_remarkCtrl->GetValue();
    }
    else
    {
        for (int i = 0; i < 6; ++i)
            m_approachCtrls[i]->ChangeValue(wxString::Format("%d", approaches[i]));
        m_personsCtrl->ChangeValue(persons);
        m_paxCtrl->ChangeValue(wxString::Format("%d", pax));
        m_airtowCtrl->SetSelection(airtow);
        m_remarkCtrl->ChangeValue(remark);
    }
    return true;
}

// Trims only the members; the controls keep their text. It returns at the first value refused, so
// the ones after it wait for the next attempt.
bool CDlgLogPageNote::Validate()
{
    remark.Trim(true).Trim(false);
    for (int i = 0; i < 6; ++i)
        if (!KxCheckRange(m_approachCtrls[i], approaches[i], 0, QvMaxApproaches,
                          QvFieldName(6272) + " " + kApproachNames[i]))
            return false;
    persons.Trim(true).Trim(false);
    if (!KxCheckText(m_personsCtrl, persons, 255, true, CString(), m_personsLabelText))
        return false;
    if (!KxCheckRange(m_paxCtrl, pax, 0, QvMaxPax, 6189))
        return false;
    return true;
}
