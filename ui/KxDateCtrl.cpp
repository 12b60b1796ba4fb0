#include "ui/KxDateCtrl.h"

#include "core/text/FieldName.h"
#include "core/text/KxFormat.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/UiServices.h"

#include <wx/button.h>
#include <wx/dateevt.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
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

// The names the calendar shows, in the program's language: one text of the
// twelve month names and one of the seven day names from Monday, each a line.
constexpr int kMonthNamesText = 7492;
constexpr int kDayNamesText = 7493;

std::vector<wxString> TextLines(int id, size_t count)
{
    std::vector<wxString> lines;
    const wxString text = UiGetText(id);
    size_t from = 0;
    while (lines.size() < count)
    {
        const size_t to = text.find('\n', from);
        lines.push_back(text.substr(from, to == wxString::npos ? wxString::npos : to - from));
        if (to == wxString::npos)
            break;
        from = to + 1;
    }
    lines.resize(count);
    return lines;
}

// The first day of the calendar's weeks: Monday in the German program; in
// the English one the first day of the desktop locale's weeks.
wxDateTime::WeekDay FirstWeekDay()
{
    const int first = KxFirstWeekDay();
    if (UiGetLanguage() == 0 || first < 0 || first > 6)
        return wxDateTime::Mon;
    return static_cast<wxDateTime::WeekDay>(first);
}

// The day a number of months away, on the same day of the month or the last
// one the month has.
wxDateTime MonthsAway(const wxDateTime& date, int months)
{
    const int index = date.GetYear() * 12 + date.GetMonth() + months;
    const int year = index / 12;
    const auto month = static_cast<wxDateTime::Month>(index % 12);
    const int day = std::min<int>(date.GetDay(), wxDateTime::GetNumberOfDays(month, year));
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year);
}

} // namespace

bool CKxDateCalendar::Create(wxWindow* parent)
{
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxWANTS_CHARS))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_date = wxDateTime::Today();
    Bind(wxEVT_PAINT, &CKxDateCalendar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CKxDateCalendar::OnClick, this);
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (!MoveByKey(e))
            e.Skip();
    });
    return true;
}

wxString CKxDateCalendar::GetStringValue() const { return const_cast<CKxDateCalendar*>(this)->GetComboCtrl()->GetValue(); }

void CKxDateCalendar::OnPopup()
{
    auto* owner = static_cast<CKxDateCtrl*>(GetComboCtrl());
    const wxDateTime date = owner->GetDate();
    m_date = date.IsValid() ? date.GetDateOnly() : wxDateTime::Today();
    Refresh();
}

wxSize CKxDateCalendar::GetAdjustedSize(int minWidth, int, int)
{
    const wxSize best = GetBestSize();
    return wxSize(std::max(minWidth, best.x), best.y);
}

wxString CKxDateCalendar::GetTitle() const
{
    const std::vector<wxString> months = TextLines(kMonthNamesText, 12);
    return wxString::Format("%s %d", months[m_date.GetMonth()], m_date.GetYear());
}

std::vector<wxString> CKxDateCalendar::GetColumnNames() const
{
    // The text starts with Monday; Sunday is week day 0.
    const std::vector<wxString> days = TextLines(kDayNamesText, 7);
    std::vector<wxString> columns;
    for (int i = 0; i < 7; ++i)
        columns.push_back(days[(static_cast<int>(FirstWeekDay()) + i + 6) % 7]);
    return columns;
}

void CKxDateCalendar::Take()
{
    // As if typed: a changed date is announced.
    auto* owner = static_cast<CKxDateCtrl*>(GetComboCtrl());
    owner->ChangeValue(KxDateFieldText(m_date, KxDateFieldPattern()));
    Dismiss();
    owner->CommitText();
}

bool CKxDateCalendar::MoveByKey(const wxKeyEvent& e)
{
    if (e.HasAnyModifiers())
        return false;
    wxDateTime to = m_date;
    switch (e.GetKeyCode())
    {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: to -= wxDateSpan::Day(); break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: to += wxDateSpan::Day(); break;
    case WXK_UP:
    case WXK_NUMPAD_UP: to -= wxDateSpan::Week(); break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: to += wxDateSpan::Week(); break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: to = MonthsAway(m_date, -1); break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: to = MonthsAway(m_date, 1); break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: to.SetDay(1); break;
    case WXK_END:
    case WXK_NUMPAD_END: to.SetToLastMonthDay(); break;
    default: return false;
    }
    Choose(to);
    return true;
}

CKxDateCalendar::Metrics CKxDateCalendar::Measure() const
{
    wxClientDC dc(const_cast<CKxDateCalendar*>(this));
    dc.SetFont(GetFont());
    int width = dc.GetTextExtent("00").x;
    for (const wxString& day : TextLines(kDayNamesText, 7))
        width = std::max(width, dc.GetTextExtent(day).x);
    const int height = dc.GetCharHeight();
    Metrics m;
    m.cell = wxSize(width + FromDIP(12), height + FromDIP(6));
    m.left = FromDIP(4);
    m.header = height + FromDIP(12);
    // The longest title with the arrows beside it fits over the days.
    int title = 0;
    for (const wxString& month : TextLines(kMonthNamesText, 12))
        title = std::max(title, dc.GetTextExtent(month + " 0000").x);
    const int arrows = 2 * (m.cell.x + FromDIP(4));
    if (title + arrows > m.cell.x * 7)
        m.cell.x = (title + arrows + 6) / 7;
    return m;
}

wxSize CKxDateCalendar::DoGetBestSize() const
{
    const Metrics m = Measure();
    return wxSize(m.left * 2 + m.cell.x * 7, m.header + m.cell.y * 7 + m.left);
}

wxRect CKxDateCalendar::DayRect(const Metrics& m, int day) const
{
    wxDateTime first = m_date;
    first.SetDay(1);
    const int column = (static_cast<int>(first.GetWeekDay()) - static_cast<int>(FirstWeekDay()) + 7) % 7;
    const int offset = column + day - 1;
    return wxRect(m.left + (offset % 7) * m.cell.x, m.header + m.cell.y * (1 + offset / 7), m.cell.x, m.cell.y);
}

wxRect CKxDateCalendar::PreviousArrow(const Metrics& m) const { return wxRect(m.left, 0, m.cell.x, m.header); }

wxRect CKxDateCalendar::NextArrow(const Metrics& m) const
{
    return wxRect(GetClientSize().x - m.left - m.cell.x, 0, m.cell.x, m.header);
}

void CKxDateCalendar::Choose(const wxDateTime& date)
{
    if (!date.IsValid() || date.GetYear() < 1000 || date.GetYear() > 9999)
        return;
    m_date = date.GetDateOnly();
    Refresh();
}

void CKxDateCalendar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const Metrics m = Measure();
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);

    // The month and year between the arrows that turn the month.
    dc.DrawLabel(GetTitle(), wxRect(0, 0, GetClientSize().x, m.header), wxALIGN_CENTRE);
    dc.DrawLabel(wxString::FromUTF8("\xE2\x97\x80"), PreviousArrow(m), wxALIGN_CENTRE);
    dc.DrawLabel(wxString::FromUTF8("\xE2\x96\xB6"), NextArrow(m), wxALIGN_CENTRE);

    // The day names, from the first day of the week.
    const std::vector<wxString> columns = GetColumnNames();
    dc.SetTextForeground(grey);
    for (int i = 0; i < 7; ++i)
        dc.DrawLabel(columns[i], wxRect(m.left + i * m.cell.x, m.header, m.cell.x, m.cell.y), wxALIGN_CENTRE);
    dc.SetPen(wxPen(grey));
    dc.DrawLine(m.left, m.header + m.cell.y - 1, m.left + 7 * m.cell.x, m.header + m.cell.y - 1);

    // The month's days, the chosen one marked and today framed.
    const wxDateTime today = wxDateTime::Today();
    const int count = wxDateTime::GetNumberOfDays(m_date.GetMonth(), m_date.GetYear());
    for (int d = 1; d <= count; ++d)
    {
        const wxRect r = DayRect(m, d);
        wxRect inner = r;
        inner.Deflate(1);
        const bool chosen = d == m_date.GetDay();
        if (chosen)
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.DrawRectangle(inner);
        }
        if (today.GetDay() == d && today.GetMonth() == m_date.GetMonth() && today.GetYear() == m_date.GetYear())
        {
            dc.SetPen(wxPen(text));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(inner);
        }
        dc.SetTextForeground(chosen ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : text);
        dc.DrawLabel(wxString::Format("%d", d), r, wxALIGN_CENTRE);
    }
}

void CKxDateCalendar::OnClick(wxMouseEvent& e)
{
    const Metrics m = Measure();
    const wxPoint at = e.GetPosition();
    if (PreviousArrow(m).Contains(at))
        Choose(MonthsAway(m_date, -1));
    else if (NextArrow(m).Contains(at))
        Choose(MonthsAway(m_date, 1));
    else
    {
        const int count = wxDateTime::GetNumberOfDays(m_date.GetMonth(), m_date.GetYear());
        for (int d = 1; d <= count; ++d)
            if (DayRect(m, d).Contains(at))
            {
                m_date.SetDay(static_cast<wxDateTime::wxDateTime_t>(d));
                Take();
                return;
            }
    }
}

CKxDateCtrl::CKxDateCtrl(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER)
{
    SetPopupControl(new CKxDateCalendar);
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
    // in every drop-down list, and leaves the field as it was; Return takes
    // the day it shows chosen. The keys stay in the field's text, so the
    // calendar's own keys (the arrows, Page Up and Down, Home and End) are
    // handed to it here, where the text would move its cursor with them.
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
            static_cast<CKxDateCalendar*>(GetPopupControl())->Take();
        else if (!static_cast<CKxDateCalendar*>(GetPopupControl())->MoveByKey(e))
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

bool CKxDateCtrl::CheckDate(unsigned nameId, bool allowEmpty)
{
    if (IsDateReadable(allowEmpty))
        return true;
    KxMessageBox(QvNamedMessage(nameId, UiGetText(5503)), MB_OK | MB_ICONEXCLAMATION);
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
