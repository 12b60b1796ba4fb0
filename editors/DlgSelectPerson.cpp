/*
 * Lets the user compose a flight's persons text by moving names between two lists. FillLists
 * splits the caller's text into the chosen list and queries table Person for the remaining
 * candidates. Add and Remove move one name at a time and keep a selection in both lists, so that
 * several names can be moved in a row, and UpdateButtons follows each change. The caller's text is
 * replaced when OK is pressed; cancelling leaves it as it was.
 */
#include "editors/DlgSelectPerson.h"

#include "core/db/KxDb.h"
#include "core/text/KxFold.h"
#include "core/text/Translator.h"
#include "editors/DlgPerson.h"
#include "editors/EditorIds.h"
#include "model/QuillavenDoc.h"
#include "ui/KxDialog.h"
#include "ui/KxResources.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDlgSelectPerson::CDlgSelectPerson(wxWindow* parent, CQuillavenDoc* document, CString* persons, bool commercial,
                                   bool airline)
    : wxDialog(parent, IDD_SELECT_PERSON, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_document(document),
      m_persons(persons),
      m_commercial(commercial),
      m_airline(airline)
{
    KxSetSmallIcon(this, 241);
    // The airline flag counts here when commercial is set as well: both give 6216, commercial
    // alone 6184, neither 6189.
    const int title = commercial ? (airline ? 6216 : 6184) : 6189;
    SetTitle(CTranslator::GetPlainText(title));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(new wxStaticText(this, 1486, CTranslator::GetText(commercial ? (airline ? 4996 : 5003) : 6195)), 0,
               wxALL, 10);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    m_candidates = new wxListCtrl(this, IDC_SELECT_CANDIDATES, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING);
    m_candidates->SetMinSize(KxTextAreaSize(m_candidates, 28, 12));
    lists->Add(m_candidates, 1, wxEXPAND);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    auto* add = KxBrowseButton(this, IDC_SELECT_ADD);
    add->SetLabel(">");
    auto* remove = KxBrowseButton(this, IDC_SELECT_REMOVE);
    remove->SetLabel("<");
    moves->Add(add, 0, wxALL, 4);
    moves->Add(remove, 0, wxALL, 4);
    lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL);
    auto* chosenColumn = new wxBoxSizer(wxVERTICAL);
    chosenColumn->Add(new wxStaticText(this, 1485, CTranslator::GetText(title)));
    m_chosen = new wxListBox(this, IDC_SELECT_CHOSEN);
    m_chosen->SetMinSize(KxTextAreaSize(m_chosen, 28, 11));
    chosenColumn->Add(m_chosen, 1, wxEXPAND);
    lists->Add(chosenColumn, 1, wxEXPAND);
    outer->Add(lists, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* newPerson = new wxButton(this, IDC_SELECT_NEW, CTranslator::GetText(4496));
    buttons->Add(newPerson);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, CTranslator::GetText(6000)));
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT, 6);
    outer->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(outer);
    // Filling waits until the sizer has laid out the window, because FillLists takes the column
    // width from the client size of the list.
    FillLists();
    UpdateButtons();
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); });
    newPerson->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewPerson(); });
    m_candidates->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Add(); });
    m_chosen->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Remove(); });
    // Space moves the selected name. Other keys are skipped on to the control, which would
    // otherwise lose its arrow key navigation.
    m_candidates->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE)
            Add();
        else
            event.Skip();
    });
    m_chosen->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE)
            Remove();
        else
            event.Skip();
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            *m_persons = GetChosenText();
            EndModal(wxID_OK);
        },
        wxID_OK);
}

// The chosen list must be filled first, since the candidates are compared with it to leave out
// names already taken.
void CDlgSelectPerson::FillLists()
{
    const wchar_t separator = m_document->GetSettings()->GetPersonSeparator();
    // The escape character 0 turns off wxSplit's backslash handling, so a backslash in a name
    // survives. Blank parts are dropped: with a comma as separator, "A, , B" gives A and B.
    if (!m_persons->empty())
        for (CString name : wxSplit(*m_persons, separator, 0))
        {
            name.Trim(true).Trim(false);
            if (!name.empty())
                m_chosen->Append(name);
        }
    m_candidates->InsertColumn(0, CTranslator::GetText(6101));
    CString sql = "SELECT Name FROM Person WHERE IsActive=1 ";
    // Integer division and MOD 2 test a single bit of Flags. For Flags 24, 24\16 is 1 and 24\8 is
    // 3, both odd, so the person passes either test; for Flags 8, 8\16 is 0 and the airline test
    // fails. A commercial selection without airline lists all active persons.
    if (m_airline || !m_commercial)
        sql << wxString::Format("AND (Flags\\%d) MOD 2=1 ", m_airline ? 16 : 8);
    sql << "ORDER BY Name";
    CKxDbCommand cmd(m_document->GetConnection());
    CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql);
    for (; rs->HasRecord(); rs->MoveNext())
    {
        CString name;
        rs->FillValueString(0, name);
        // Both names are folded before comparing, so a chosen name that differs from the stored
        // one just in case still keeps that person out of the candidates.
        bool chosen = false;
        for (unsigned i = 0; i < m_chosen->GetCount(); ++i)
            chosen = chosen || KxFoldCase(m_chosen->GetString(i)) == KxFoldCase(name);
        if (!chosen)
            m_candidates->InsertItem(m_candidates->GetItemCount(), name);
    }
    m_candidates->SetColumnWidth(0, m_candidates->GetClientSize().x);
    // Selecting the first row lets the user add a name at once, as Add does nothing without a
    // selection.
    if (m_candidates->GetItemCount() > 0)
    {
        m_candidates->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_candidates->EnsureVisible(0);
    }
}

void CDlgSelectPerson::UpdateButtons()
{
    FindWindow(IDC_SELECT_ADD)->Enable(m_candidates->GetItemCount() > 0);
    FindWindow(IDC_SELECT_REMOVE)->Enable(m_chosen->GetCount() > 0);
}

// Moves the selected candidate to the end of the chosen list, so the order of adding becomes the
// order in the persons text.
void CDlgSelectPerson::Add()
{
    const long item = m_candidates->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return;
    // The text has to be read before DeleteItem, after which the same index belongs to the
    // following row.
    m_chosen->Append(m_candidates->GetItemText(item).Left(255));
    m_candidates->DeleteItem(item);
    const long count = m_candidates->GetItemCount();
    if (count > 0)
    {
        // The selection stays at the same position, or goes to the new last row. Deleting row 2 of
        // 5 selects row 2 again; deleting row 4 leaves 4 rows and selects row 3.
        const long next = item < count ? item : count - 1;
        m_candidates->SetItemState(next, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_candidates->EnsureVisible(next);
    }
    m_chosen->SetSelection(static_cast<int>(m_chosen->GetCount()) - 1);
    UpdateButtons();
}

// Moves the selected name back to the candidates. It comes from the list text, not from the
// database, so a name that the query did not return becomes a candidate too.
void CDlgSelectPerson::Remove()
{
    const int index = m_chosen->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    const CString name = m_chosen->GetString(index);
    // Back to its place in the alphabetical candidates (the GTK list does
    // not sort by itself).
    const CString folded = KxFoldCase(name);
    // Counts the rows that sort before the name or equal to it. With Adam and Carl as candidates,
    // Bert passes Adam, stops at Carl and is inserted at 1.
    long place = 0;
    while (place < m_candidates->GetItemCount() && KxFoldCase(m_candidates->GetItemText(place)) <= folded)
        ++place;
    m_candidates->InsertItem(place, name);
    m_chosen->Delete(index);
    const int count = static_cast<int>(m_chosen->GetCount());
    if (count > 0)
        m_chosen->SetSelection(index < count ? index : count - 1);
    // The list has a sorting style and may place the row itself, so the row is looked up by its
    // text instead of relying on place.
    const long found = m_candidates->FindItem(-1, name);
    if (found >= 0)
    {
        m_candidates->SetItemState(found, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_candidates->EnsureVisible(found);
    }
    UpdateButtons();
}

// Creates a person through the editor, preset as cabin crew for an airline selection and as
// passenger otherwise.
void CDlgSelectPerson::NewPerson()
{
    CPerson* person = nullptr;
    CDlgPerson dialog(this, 0, m_document, &person, CString(), !m_airline, m_airline);
    if (dialog.ShowModal() != wxID_OK || !person)
        return;
    // The user may have changed the preset functions. In a non-commercial selection without
    // airline, a person whose passenger box was cleared is stored but not put in the chosen list.
    // A commercial selection without airline accepts every new person.
    const bool fits = (m_airline && person->IsCabinCrew()) || (!m_commercial && person->IsPassenger()) ||
                      (m_commercial && !m_airline);
    if (fits)
    {
        m_chosen->Append(person->GetName());
        m_chosen->SetSelection(static_cast<int>(m_chosen->GetCount()) - 1);
    }
    UpdateButtons();
}

// Joins the names in list order, for example "A, B, C" with a comma as separator, and gives an
// empty text for an empty list. FillLists trims the added blank when it splits the text again.
CString CDlgSelectPerson::GetChosenText() const
{
    const CString separator = CString(m_document->GetSettings()->GetPersonSeparator()) + " ";
    CString text;
    for (unsigned i = 0; i < m_chosen->GetCount(); ++i)
        text << (i ? separator : CString()) << m_chosen->GetString(i);
    return text;
}
