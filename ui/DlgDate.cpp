/*
 * Builds a small dialog around one date picker and keeps its result in m_date. The constructor
 * seeds both the picker and m_date from the caller's date. On OK the callback handed to
 * KxCloseOnOkWhen runs TakeDate, which overwrites m_date only once the picker passes its check, so
 * a refused entry or a Cancel leaves the given date in place.
 */
#include "ui/DlgDate.h"

#include "core/text/KxFormat.h"
#include "ui/KxDateCtrl.h"
#include "ui/KxDialog.h"
#include "ui/UiServices.h"

#include <wx/button.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxString CDlgDate::DisplayFormat() { return KxDateFieldPattern(); }

CDlgDate::CDlgDate(wxWindow* parent, const COleDateTime& date) : wxDialog(parent, 326, UiGetText(6016)), m_date(date)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* prompt = new wxStaticText(this, 1804, UiGetText(5134));
    prompt->Wrap(FromDIP(300));
    top->Add(prompt, 0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 1805, UiGetText(6016)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    wxDateTime initial = wxDateTime::Today();
    // wxDateTime counts months from 0 and COleDateTime from 1, so March goes in as 3 - 1 = 2. An
    // invalid date leaves today in the picker.
    if (date.IsValid())
        initial.Set(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                    static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
    m_picker = new CKxDateCtrl(this, 1806, initial);
    row->Add(m_picker);
    top->Add(row, 0, wxLEFT | wxRIGHT, 22);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Cancel left of OK, as in every dialog of the program.
    buttons->Add(new wxButton(this, wxID_CANCEL, UiGetText(6000)), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    top->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    KxCloseOnOkWhen(this, [this] { return TakeDate(); });
}

bool CDlgDate::TakeDate()
{
    if (!m_picker->CheckDate(6016))
        return false;
    const wxDateTime value = m_picker->GetDate();
    m_date = COleDateTime(value.GetYear(), value.GetMonth() + 1, value.GetDay(), 0, 0, 0);
    return true;
}
