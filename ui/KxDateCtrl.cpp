#include "ui/KxDateCtrl.h"

#include "core/text/KxFormat.h"
#include "platform/Seams.h"
#include "ui/UiServices.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cwctype>
#include <vector>

CString KxDateFieldPattern()
{
    const CString pattern = GetShortDatePattern();
    return pattern.empty() ? CString("dd.MM.yyyy") : pattern;
}

bool KxReadTypedDate(const CString& text, const CString& pattern, wxDateTime& date)
{
    // The order of day (0), month (1) and year (2) in the pattern.
    int order[3] = {-1, -1, -1};
    int count = 0;
    wxUniChar last = 0;
    for (wxUniChar c : pattern)
    {
        const int field = c == 'd' ? 0 : c == 'M' ? 1 : c == 'y' ? 2 : -1;
        if (field >= 0 && c != last && count < 3)
            order[count++] = field;
        last = c;
    }
    if (count != 3 || order[0] == order[1] || order[1] == order[2] || order[0] == order[2])
        return false;

    // Three groups of digits, separated by runs of ".", "/", "-", blanks or
    // the pattern's own separators.
    wxString separators = ". /-";
    for (wxUniChar c : pattern)
    {
        const wchar_t w = static_cast<wchar_t>(c.GetValue());
        if (!std::iswalnum(static_cast<wint_t>(w)))
            separators += c;
    }
    const wxString s = wxString(text).Strip(wxString::both);
    std::vector<wxString> groups;
    wxString current;
    for (wxUniChar c : s)
    {
        if (c >= '0' && c <= '9')
            current += c;
        else if (separators.Find(c) != wxNOT_FOUND)
        {
            if (!current.empty())
            {
                groups.push_back(current);
                current.clear();
            }
            else if (groups.empty())
                return false;
        }
        else
            return false;
    }
    if (current.empty())
        return false;
    groups.push_back(current);
    if (groups.size() != 3)
        return false;

    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        const wxString& g = groups[i];
        if (g.empty() || g.length() > (order[i] == 2 ? 4u : 2u))
            return false;
        long v = 0;
        g.ToLong(&v);
        if (order[i] == 2 && g.length() == 3)
            return false;
        if (order[i] == 2 && g.length() <= 2)
            v += v < 30 ? 2000 : 1900;
        values[order[i]] = static_cast<int>(v);
    }
    const int day = values[0], month = values[1], year = values[2];
    if (year < 1000 || month < 1 || month > 12 || day < 1)
        return false;
    if (day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return false;
    date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
    return true;
}

CString KxDateFieldText(const wxDateTime& date, const CString& pattern)
{
    if (!date.IsValid())
        return CString();
    return FormatDate(COleDateTime(date.GetYear(), date.GetMonth() + 1, date.GetDay(), 0, 0, 0), pattern);
}

namespace {

// The drop-down calendar; a day clicked or chosen with Enter is taken.
class CDateCalendarPopup : public wxCalendarCtrl, public wxComboPopup
{
public:
    bool Create(wxWindow* parent) override
    {
        const long style = static_cast<long>(wxCAL_SHOW_HOLIDAYS) | static_cast<long>(wxBORDER_SIMPLE);
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize, style))
            return false;
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Take(); });
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& e) {
            // Month and year changes move the selection as well: only a
            // change of the day inside the shown month takes the date.
            if (m_shownMonth == GetDate().GetMonth() && m_shownYear == GetDate().GetYear())
                Take();
            Remember();
            e.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString&) override {}
    wxString GetStringValue() const override { return GetCombo()->GetValue(); }
    void OnPopup() override
    {
        auto* owner = static_cast<CKxDateCtrl*>(GetComboCtrl());
        const wxDateTime date = owner->GetDate();
        SetDate(date.IsValid() ? date : wxDateTime::Today());
        Remember();
    }
    wxSize GetAdjustedSize(int minWidth, int, int) override
    {
        const wxSize best = GetBestSize();
        return wxSize(std::max(minWidth, best.x), best.y);
    }

    // Takes the day the calendar shows chosen (a click, or Return).
    void Take()
    {
        auto* owner = static_cast<CKxDateCtrl*>(GetComboCtrl());
        owner->SetDate(GetDate());
        Dismiss();
        owner->CommitText();
    }

private:
    wxComboCtrl* GetCombo() const { return const_cast<CDateCalendarPopup*>(this)->GetComboCtrl(); }
    void Remember()
    {
        m_shownMonth = GetDate().GetMonth();
        m_shownYear = GetDate().GetYear();
    }

    wxDateTime::Month m_shownMonth = wxDateTime::Inv_Month;
    int m_shownYear = 0;
};

} // namespace

CKxDateCtrl::CKxDateCtrl(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER)
{
    SetPopupControl(new CDateCalendarPopup);
    // The base sized itself before this class existed: its size again, now
    // with room for the whole date.
    InvalidateBestSize();
    SetInitialSize(wxDefaultSize);
    SetDate(date);
    m_announced = GetDate();
    if (wxTextCtrl* text = GetTextCtrl())
    {
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            CommitText();
            e.Skip();
        });
        text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) {
            CommitText();
            e.Skip();
        });
    }
    // While the calendar is open its keys are its own: they would come to
    // its window's buttons through the field, where Escape cancels the whole
    // window and Return presses its OK. Escape closes the calendar alone, as
    // in every drop-down list, and Return takes the day it shows chosen.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (!IsPopupShown())
        {
            e.Skip();
            return;
        }
        const int key = e.GetKeyCode();
        if (key == WXK_ESCAPE && !e.HasAnyModifiers())
            Dismiss();
        else if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers())
            static_cast<CDateCalendarPopup*>(GetPopupControl())->Take();
        else
            e.DoAllowNextEvent();
    });
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) {
        CommitText();
        e.Skip();
        // Enter presses the dialog's default button, as in any other field
        // (a property sheet takes Enter before the field sees it). Once per
        // key, however many of the field's windows report it.
        if (m_defaultPending)
            return;
        m_defaultPending = true;
        CallAfter([this] {
            m_defaultPending = false;
            PressDefaultButton();
        });
    });
}

void CKxDateCtrl::PressDefaultButton()
{
    if (IsPopupShown())
        return;
    // A window the key has closed already (the toolkit pressed the button
    // itself) is left alone.
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    if (!top || !top->IsShown())
        return;
    auto* button = dynamic_cast<wxButton*>(top->GetDefaultItem());
    if (!button || !button->IsShown() || !button->IsEnabled())
        return;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

wxDateTime CKxDateCtrl::GetDate() const
{
    wxDateTime date;
    if (!KxReadTypedDate(GetValue(), KxDateFieldPattern(), date))
        return wxDateTime();
    return date;
}

void CKxDateCtrl::SetDate(const wxDateTime& date)
{
    ChangeValue(KxDateFieldText(date, KxDateFieldPattern()));
    m_announced = date.IsValid() ? date.GetDateOnly() : wxDateTime();
}

bool CKxDateCtrl::IsDateReadable(bool allowEmpty) const
{
    if (wxString(GetValue()).Strip(wxString::both).empty())
        return allowEmpty;
    return GetDate().IsValid();
}

bool CKxDateCtrl::CheckDate(bool allowEmpty)
{
    if (IsDateReadable(allowEmpty))
        return true;
    KxMessageBox(UiGetText(5503), MB_OK | MB_ICONEXCLAMATION);
    SetFocus();
    SelectAll();
    return false;
}

void CKxDateCtrl::CommitText()
{
    const wxDateTime date = GetDate();
    if (!date.IsValid())
        return;
    const CString shown = KxDateFieldText(date, KxDateFieldPattern());
    if (GetValue() != shown)
        ChangeValue(shown);
    Announce();
}

void CKxDateCtrl::Announce()
{
    const wxDateTime date = GetDate();
    if (!date.IsValid() || (m_announced.IsValid() && m_announced.IsSameDate(date)))
        return;
    m_announced = date;
    wxDateEvent event(this, date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

wxSize CKxDateCtrl::DoGetBestSize() const
{
    // Room for the longest date of the pattern and the drop-down button.
    const wxString sample = KxDateFieldText(wxDateTime(28, wxDateTime::Dec, 2088), KxDateFieldPattern());
    wxSize best = wxComboCtrl::DoGetBestSize();
    // The entry's own margins and the button come on top of the text.
    const wxSize room = GetSizeFromTextSize(GetTextExtent(sample + "00").x);
    best.x = std::max(best.x, room.x + FromDIP(8));
    return best;
}
