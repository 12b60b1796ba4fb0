/*
 * Builds controls for grid pages and later reaches them by id alone, so a page need not keep
 * pointers to them. The by-id functions look the window up on each call and find its kind by
 * dynamic_cast; an id that is not found is passed over, and readers then give an empty or negative
 * answer. Drop-down entries can carry an int in their client data, written by AppendData and read
 * back by SelectData and SelectedData.
 */
#include "settings/PageControls.h"

#include "platform/OleDateTime.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxDialog.h"
#include "ui/KxEdit.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace QvUi {
wxStaticText* Label(wxWindow* parent, int id, const CString& text) { return new wxStaticText(parent, id, text); }

wxCheckBox* Check(wxWindow* parent, int id, const CString& text) { return new wxCheckBox(parent, id, text); }

wxRadioButton* Radio(wxWindow* parent, int id, const CString& text, bool firstOfGroup)
{
    // wxRB_GROUP starts a new group that the radio buttons created after it join, so the buttons
    // of one group must be made in a row, the first with firstOfGroup set.
    return new wxRadioButton(parent, id, text, wxDefaultPosition, wxDefaultSize, firstOfGroup ? wxRB_GROUP : 0);
}

wxTextCtrl* Edit(wxWindow* parent, int id, int maxLength, long style)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
    // Zero, the default, leaves the length unlimited.
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

wxChoice* Choice(wxWindow* parent, int id, const std::vector<CString>& entries)
{
    auto* choice = new wxChoice(parent, id);
    for (const CString& e : entries)
        choice->Append(e);
    return choice;
}

wxComboBox* Combo(wxWindow* parent, int id, const std::vector<CString>& entries, bool sorted)
{
    auto* combo = new CKxComboBox(true);
    combo->Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN);
    // A width of its own, not one that follows the longest entry.
    KxFitText(combo, wxString('n', 24));
    // A box filled row by row, or sorting its rows itself, takes time
    // growing with the square of the rows: the rows go in at once, and a
    // sorted box's list (a career of remarks) only when it is needed.
    if (sorted)
        combo->SetDeferredTexts(CKxComboBox::InSortedOrder(entries));
    else
        combo->AppendTexts(entries);
    return combo;
}

wxWindow* DatePicker(wxWindow* parent, int id) { return new CKxDateCtrl(parent, id); }

// Adds exactly one cell per column for grids of two or three columns. The tab order calls need
// label, control and extra to be children of the same parent. In a two-column grid the extra
// window gets its tab position but no cell.
void Row(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control, wxWindow* extra)
{
    // The keys go through a row as it reads, label, field, then its button,
    // whichever of them was made first (a browse button made before the
    // field it fills would otherwise come before it).
    if (label)
        label->MoveBeforeInTabOrder(control);
    if (extra)
        extra->MoveAfterInTabOrder(control);
    if (label)
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    else
        grid->AddSpacer(0);
    grid->Add(control, 1, wxEXPAND | wxALL, 3);
    if (grid->GetCols() > 2)
    {
        // The third cell is filled even without an extra window; otherwise the next row's label
        // would slide up into it.
        if (extra)
            grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        else
            grid->AddSpacer(0);
    }
}

// The int travels inside the client data pointer and is never dereferenced. Going through intptr_t
// widens it with its sign, so -1 comes back as -1 where pointers have 64 bits.
void AppendData(wxChoice* choice, int data, const CString& text)
{
    choice->Append(text, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

// The first entry with the value wins. Without a match the selection is cleared, not left on the
// old entry, and the caller gets false.
bool SelectData(wxChoice* choice, int data)
{
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(i))) == data)
        {
            choice->SetSelection(static_cast<int>(i));
            return true;
        }
    choice->SetSelection(wxNOT_FOUND);
    return false;
}

// The caller picks the value for "nothing selected"; it needs one that no entry carries, or the
// two cases look alike.
int SelectedData(const wxChoice* choice, int none)
{
    const int sel = choice->GetSelection();
    if (sel == wxNOT_FOUND)
        return none;
    return static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(static_cast<unsigned>(sel))));
}

void Show(wxWindow* page, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (wxWindow* w = page->FindWindow(id))
            w->Show(show);
}

void Enable(wxWindow* page, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (wxWindow* w = page->FindWindow(id))
            w->Enable(enable);
}

void SetText(wxWindow* page, int id, const CString& text)
{
    wxWindow* w = page->FindWindow(id);
    // ChangeValue sends no text event, so filling an edit box from code is not taken for typing.
    // Windows that are neither edit nor combo box get the text as their label.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w))
        edit->ChangeValue(text);
    else if (auto* combo = dynamic_cast<wxComboBox*>(w))
        combo->SetValue(text);
    else if (w)
        w->SetLabel(text);
}

CString GetText(wxWindow* page, int id)
{
    wxWindow* w = page->FindWindow(id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w))
        return edit->GetValue();
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo->GetValue();
    return w ? w->GetLabel() : CString();
}

// Works for check boxes and radio buttons; any other window, or none, counts as not checked.
bool IsChecked(wxWindow* page, int id)
{
    wxWindow* w = page->FindWindow(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(w))
        return check->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(w))
        return radio->GetValue();
    return false;
}

void SetChecked(wxWindow* page, int id, bool checked)
{
    wxWindow* w = page->FindWindow(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(w))
        check->SetValue(checked);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(w))
        radio->SetValue(checked);
}

int GetSelection(wxWindow* page, int id)
{
    if (auto* choice = dynamic_cast<wxChoice*>(page->FindWindow(id)))
        return choice->GetSelection();
    if (auto* combo = dynamic_cast<wxComboBox*>(page->FindWindow(id)))
        return combo->GetSelection();
    return -1;
}

// An index outside the list clears the selection. With three entries, 2 selects the last one,
// while 3 and -1 both select nothing.
void SetSelection(wxWindow* page, int id, int index)
{
    if (auto* choice = dynamic_cast<wxChoice*>(page->FindWindow(id)))
        choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
    else if (auto* combo = dynamic_cast<wxComboBox*>(page->FindWindow(id)))
        combo->SetSelection(index >= 0 && index < static_cast<int>(combo->GetCount()) ? index : wxNOT_FOUND);
}

void Focus(wxWindow* page, int id)
{
    if (wxWindow* w = page->FindWindow(id))
        w->SetFocus();
}

// A missing picker or one without a valid date gives a default COleDateTime; the time of day is
// always midnight.
COleDateTime GetDate(wxWindow* page, int id)
{
    auto* picker = dynamic_cast<CKxDateCtrl*>(page->FindWindow(id));
    if (!picker || !picker->GetDate().IsValid())
        return COleDateTime();
    const wxDateTime d = picker->GetDate();
    // wxDateTime counts months from 0 and COleDateTime from 1: March is 2 in the picker and 3
    // here. SetDate takes the 1 off again.
    return COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), 0, 0, 0);
}

void SetDate(wxWindow* page, int id, const COleDateTime& date)
{
    auto* picker = dynamic_cast<CKxDateCtrl*>(page->FindWindow(id));
    if (!picker)
        return;
    // A null or invalid date leaves the picker as it was; it does not empty it.
    if (date.GetStatus() != COleDateTime::valid)
        return;
    picker->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                               static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear()));
}

// A field that is missing, disabled or hidden passes unchecked, since the user could not correct
// it. Otherwise the picker decides.
bool CheckDate(wxWindow* page, int id, unsigned nameId, bool allowEmpty)
{
    auto* picker = dynamic_cast<CKxDateCtrl*>(page->FindWindow(id));
    return !picker || !picker->IsEnabled() || !picker->IsShown() || picker->CheckDate(nameId, allowEmpty);
}
} // namespace QvUi
