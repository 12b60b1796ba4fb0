// A whole-number field with up and down arrows beside it. The text takes
// digits only and keeps what was typed, also beyond the arrows' range: the
// page that reads it checks the range and says why a value is refused
// (a spin control would clamp 1500 to 999 without a word). The arrows count
// on from the typed number.
#pragma once

#include <wx/textctrl.h>

class wxSizer;
class wxSpinButton;

class CKxSpinField : public wxTextCtrl
{
public:
    // digits: the widest number the field must show.
    CKxSpinField(wxWindow* parent, wxWindowID id, wxWindowID spinId, int minimum, int maximum, int value, int digits);

    // The typed number; -1 when the text is empty or not a number.
    int GetNumber() const;
    void SetNumber(int value);
    wxSpinButton* GetSpin() const { return m_spin; }
    // The field and its arrows side by side, for the caller's layout.
    wxSizer* GetSizer() const { return m_sizer; }

    bool Enable(bool enable = true) override;
    bool Show(bool show = true) override;

private:
    void SyncSpin();

    wxSpinButton* m_spin = nullptr;
    wxSizer* m_sizer = nullptr;
};
