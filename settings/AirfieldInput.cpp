/*
 * Completes an airfield name during typing and settles the final text when the focus leaves. A key
 * press comes before the text update it causes: OnKeyDown notes whether and where the user types,
 * and Complete acts on those notes. Text set by the code goes through ChangeValue, which sends no
 * text event and so starts no new completion. Create must run before Resolve, which writes to the
 * label unchecked.
 */
#include "settings/AirfieldInput.h"

#include "model/QuillavenDoc.h"
#include "settings/SettingsCommon.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"

#include <wx/stattext.h>

#include <algorithm>

CAirfieldInput::CAirfieldInput(CQuillavenDoc* document, int editId, int labelId)
    : m_document(document),
      m_editId(editId),
      m_labelId(labelId)
{
}

void CAirfieldInput::Create(wxWindow* parent)
{
    m_edit = new CKxEdit(parent, m_editId);
    m_edit->SetMaxLength(50);
    m_typing = false;
    m_edit->SetCueText("Name, ICAO, IATA");
    m_typing = true;
    m_label = KxFixedLabel(parent, m_labelId, {"WWWW", QvSet::T(6194)});
    // Bound after the label exists, as the handlers write to it.
    m_edit->Bind(wxEVT_KEY_DOWN, &CAirfieldInput::OnKeyDown, this);
    m_edit->Bind(wxEVT_TEXT, &CAirfieldInput::OnText, this);
    m_edit->Bind(wxEVT_SET_FOCUS, &CAirfieldInput::OnSetFocus, this);
    m_edit->Bind(wxEVT_KILL_FOCUS, &CAirfieldInput::OnKillFocus, this);
}

CString CAirfieldInput::GetText() const { return m_edit ? CString(m_edit->GetValue()) : CString(); }

void CAirfieldInput::SetText(const CString& text) { SetTextQuietly(text); }

void CAirfieldInput::SetTextQuietly(const CString& text)
{
    m_typing = false;
    if (m_edit)
        m_edit->ChangeValue(text);
    m_typing = true;
}

void CAirfieldInput::OnKeyDown(wxKeyEvent& event)
{
    // Completion while typing forward; deleting stops it.
    const int key = event.GetKeyCode();
    m_typing = key != WXK_BACK && key != WXK_DELETE;
    // Typing at the end of the text (or over a selection that reaches it)
    // gets the completion selected; typing inside the text keeps the caret.
    long from = 0;
    long to = 0;
    m_edit->GetSelection(&from, &to);
    // With "Ham" completed to "Hamburg" the selection runs from 3 to 7, the end, so the next
    // letter still counts as typed at the end.
    m_atEnd = std::max(to, m_edit->GetInsertionPoint()) >= m_edit->GetLastPosition();
    event.Skip();
}

void CAirfieldInput::OnText(wxCommandEvent& event)
{
    Complete();
    event.Skip();
}

void CAirfieldInput::Complete()
{
    if (!m_typing || !m_edit)
        return;
    const CString text = m_edit->GetValue();
    const long length = static_cast<long>(text.length());
    long id = -1;
    if (length > 0)
        id = QvSet::CompleteAirfield(m_document, text);
    if (id >= 0)
    {
        const CString name = QvSet::AirfieldName(m_document, id);
        // Stays off until the next key press or SetText turns it on again.
        m_typing = false;
        m_edit->ChangeValue(name);
        // The completed part is selected, so typing on replaces it; after
        // the edit has placed its caret for the typed text.
        CKxEdit* edit = m_edit;
        // "Ham" completed to "Hamburg" selects 3 to 7. Inside the text both ends are the caret,
        // held to the typed length, so nothing is selected.
        const long selFrom = m_atEnd ? length : std::min(edit->GetInsertionPoint(), length);
        const long selTo = m_atEnd ? static_cast<long>(name.length()) : selFrom;
        edit->SetSelection(selFrom, selTo);
        edit->CallAfter([edit, selFrom, selTo] { edit->SetSelection(selFrom, selTo); });
    }
    // Also runs with id -1, for an empty text or no match, so that no earlier airfield's code
    // stays.
    m_label->SetLabel(QvSet::AirfieldCodeLabel(m_document, id));
}

void CAirfieldInput::OnSetFocus(wxFocusEvent& event)
{
    m_atFocus = GetText();
    event.Skip();
}

void CAirfieldInput::OnKillFocus(wxFocusEvent& event)
{
    Resolve();
    event.Skip();
}

void CAirfieldInput::Resolve()
{
    CString text = GetText();
    text.Trim(true).Trim(false);
    // Unchanged text needs no new lookup; an empty one goes on, so its label is cleared or set.
    if (text == m_atFocus && !m_atFocus.empty())
        return;
    const long id = QvSet::ResolveAirfield(m_document, text);
    if (id >= 0)
    {
        SetTextQuietly(QvSet::AirfieldName(m_document, id));
        m_label->SetLabel(QvSet::AirfieldCodeLabel(m_document, id));
    }
    else
        m_label->SetLabel(CString());
    // Remembers the settled name, so a second call without a change ends early.
    m_atFocus = GetText();
}
