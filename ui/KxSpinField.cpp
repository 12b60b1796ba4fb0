#include "ui/KxSpinField.h"

#include "ui/KxEdit.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include <algorithm>

CKxSpinField::CKxSpinField(wxWindow* parent, wxWindowID id, wxWindowID spinId, int minimum, int maximum, int value,
                           int digits)
    : wxTextCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT)
{
    KxDigitsOnly(this);
    SetMaxLength(static_cast<unsigned long>(std::max(digits, 1) + 1));
    // Wide enough for the widest number and one digit more.
    SetInitialSize(GetSizeFromTextSize(GetTextExtent(wxString('0', std::max(digits, 1) + 1)).x));
    m_spin = new wxSpinButton(parent, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(minimum, maximum);
    m_spin->SetValue(std::clamp(value, minimum, maximum));
    // The field is the one stop for Tab: keys typed after Tab go into the
    // next field, not to the arrows beside this one (a click on an arrow
    // gives the field the focus back).
    m_spin->SetCanFocus(false);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(this, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_spin, 0, wxEXPAND);
    m_sizer = row;
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        SyncSpin();
        e.Skip();
    });
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
        SetValue(wxString::Format("%d", e.GetPosition()));
        SetFocus();
        SelectAll();
    });
}

int CKxSpinField::GetNumber() const
{
    const wxString text = wxString(GetValue()).Strip(wxString::both);
    long value = 0;
    if (text.empty() || !text.IsNumber() || text.length() > 9 || !text.ToLong(&value))
        return -1;
    return static_cast<int>(value);
}

void CKxSpinField::SetNumber(int value)
{
    ChangeValue(wxString::Format("%d", value));
    SyncSpin();
}

void CKxSpinField::SyncSpin()
{
    const int value = GetNumber();
    if (value >= 0)
        m_spin->SetValue(std::clamp(value, m_spin->GetMin(), m_spin->GetMax()));
}

bool CKxSpinField::Enable(bool enable)
{
    m_spin->Enable(enable);
    return wxTextCtrl::Enable(enable);
}

bool CKxSpinField::Show(bool show)
{
    m_spin->Show(show);
    return wxTextCtrl::Show(show);
}
