/*
 * Converts typed text to numbers, times and coordinates and back, and runs the text field controls
 * built on those conversions. The Kx functions hold the reading, formatting and key rules and need
 * no window. The controls attach to a wxTextCtrl through CKxTextInput, whose Attach runs the
 * derived class's BindEvents and then shows the stored value. When a field loses the focus,
 * changed text is parsed and rewritten in the standard form, or refused with a beep and left
 * standing. The text held at focus time is a static member of each control class, so it belongs to
 * the field of that class entered last.
 */
#include "ui/KxInputs.h"

#include "core/text/KxFormat.h"
#include "ui/KxEdit.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
std::function<void(unsigned)> g_beepHandler;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring RemoveAll(std::wstring s, const std::wstring& what)
{
    // An empty string is found at every position and erasing it removes nothing, so the loop below
    // would never end.
    if (what.empty())
        return s;
    // The search resumes where the text was erased, because the next characters have moved up to
    // that position.
    for (size_t pos = s.find(what); pos != std::wstring::npos; pos = s.find(what, pos))
        s.erase(pos, what.size());
    return s;
}

// The value of the leading digits; empty is 0. Large values stop at a
// ceiling above every limit the controls check, so they never overflow.
long long LeadingNumber(const std::wstring& s)
{
    long long value = 0;
    for (wchar_t c : s)
    {
        if (!IsDigit(c))
            break;
        value = value * 10 + (c - L'0');
        // Stopping here also ends the reading of a very long digit string, whose remaining digits
        // could only make it larger.
        if (value > 1000000000000LL)
            return 1000000000000LL;
    }
    return value;
}

// Stops at 18 factors, since 10^18 is the largest power of ten that a long long holds.
long long Power10(int decimals)
{
    long long p = 1;
    for (int i = 0; i < decimals && i < 18; ++i)
        p *= 10;
    return p;
}

// Reads a text already known to consist of digits and at most one decimal
// separator; false when the scaled value does not fit an int.
bool ReadScaled(const std::wstring& s, int decimals, wchar_t decimalSep, int& value)
{
    const size_t sep = s.find(decimalSep);
    if (sep == std::wstring::npos)
    {
        // Whole numbers are scaled in integers: "12" with 2 decimals gives 12 * 100 = 1200.
        const long long scaled = LeadingNumber(s) * Power10(decimals);
        if (scaled > INT_MAX)
            return false;
        value = static_cast<int>(scaled);
        return true;
    }
    std::string narrow;
    for (wchar_t c : s)
        narrow += c == decimalSep ? '.' : static_cast<char>(c);
    const double x = std::strtod(narrow.c_str(), nullptr);
    const double scaled = x * static_cast<double>(Power10(decimals));
    // The test uses the same sum as the cast below, so the cast never gets a value beyond int.
    // Written as a negation it also refuses an infinite result from a very long digit string.
    if (!(scaled + 1e-7 < 2147483648.0))
        return false;
    // The small addition makes up for binary fractions that fall just short: "0.29" with 2
    // decimals gives 28.999999999999996, which a plain cast would cut to 28 instead of 29.
    if (x > 0)
        value = static_cast<int>(scaled + 1e-7);
    else
        value = 0;
    return true;
}
} // namespace

// An installed handler replaces the bell completely. Without one the kind has no effect, because
// wxBell takes no argument.
void KxBeep(unsigned kind)
{
    if (g_beepHandler)
        g_beepHandler(kind);
    else
        wxBell();
}

// Passing an empty function brings the bell back. The handler is one for the whole program.
void KxSetBeepHandler(std::function<void(unsigned kind)> handler) { g_beepHandler = std::move(handler); }

// ---- Numbers --------------------------------------------------------------

bool KxIsNumberTextValid(const CString& text, int decimals, wchar_t decimalSep, const CString& thousandSep)
{
    // Grouping is dropped wherever it stands, so "1,234.5" is checked as "1234.5" when the comma
    // is the grouping. An empty text passes all the checks and counts as 0.
    const std::wstring s = RemoveAll(text.ToStdWstring(), thousandSep.ToStdWstring());
    int separators = 0;
    int after = 0;
    for (wchar_t c : s)
    {
        if (IsDigit(c))
        {
            if (separators > 0)
                ++after;
        }
        else if (c == decimalSep)
        {
            if (++separators > 1)
                return false;
        }
        else
            return false;
    }
    // Surplus decimals are refused, not rounded: "1.234" fails with 2 decimals.
    if (after > decimals)
        return false;
    int value = 0;
    // The characters are fine by now, so this reading only finds out whether the scaled value fits
    // an int. With 2 decimals "21474837" fails, as 2147483700 is above INT_MAX.
    return ReadScaled(s, decimals, decimalSep, value);
}

// Checks first, because ReadScaled relies on a text of digits and one separator at most. On
// failure value keeps what the caller had in it.
bool KxParseNumberText(const CString& text, int decimals, wchar_t decimalSep, const CString& thousandSep, int& value)
{
    if (!KxIsNumberTextValid(text, decimals, decimalSep, thousandSep))
        return false;
    const std::wstring s = RemoveAll(text.ToStdWstring(), thousandSep.ToStdWstring());
    return ReadScaled(s, decimals, decimalSep, value);
}

// Decides on a key by building the text it would leave behind and checking that text, so the same
// digit can be allowed at one caret position and refused at another.
bool KxNumberKeyAllowed(const CString& text, long from, long to, const KxNumberKey& key, int decimals,
                        wchar_t decimalSep, const CString& thousandSep)
{
    if (key.kind == KxNumberKey::Char)
    {
        // Control characters type nothing into the field and are left to it.
        if (key.ch < 32)
            return true;
        if (!IsDigit(key.ch) && !(key.ch == decimalSep && decimals > 0))
            return false;
    }
    const long length = static_cast<long>(text.length());
    // Brings the selection inside the text and in order, so that the Left and Mid calls below get
    // usable positions.
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    // When everything is selected or the field is empty, nothing of the old text remains to
    // conflict with the key.
    if (from == 0 && to == length)
        return true;
    // A text that is already invalid takes further keys, otherwise the user could not edit it back
    // into a valid one.
    if (!KxIsNumberTextValid(text, decimals, decimalSep, thousandSep))
        return true;

    // With 2 decimals and the text "12.34", a 5 at the end gives "12.345" and is refused, while at
    // the start it gives "512.34" and passes. Deletions can fail too: taking the separator out of
    // "21474836.47" leaves a number too large once scaled.
    CString result;
    if (key.kind == KxNumberKey::Char)
        result = text.Left(from) + CString(key.ch) + text.Mid(to);
    else if (from != to)
        result = text.Left(from) + text.Mid(to);
    else if (key.kind == KxNumberKey::Backspace)
        result = from > 0 ? text.Left(from - 1) + text.Mid(from) : text;
    else
        result = from < length ? text.Left(from) + text.Mid(from + 1) : text;
    // Backspace at the start and Delete at the end leave the text as it was, which is valid here,
    // so they pass without a beep.
    return KxIsNumberTextValid(result, decimals, decimalSep, thousandSep);
}

// ---- Times ----------------------------------------------------------------

bool KxParseTimeText(const CString& text, wchar_t decimalSep, const CString& thousandSep, int maxHours,
                     bool decimalDisplay, int& hours, int& minutes)
{
    // The forms accepted are hours and minutes with a colon or blank, hours with one decimal, and
    // plain digits. An empty text reads as 0:00 unless a failure is returned, and hours and
    // minutes are written only on success.
    std::wstring s = text.ToStdWstring();

    // Decimal hours of 1000 and more are shown with grouping; read them back
    // by dropping the grouping in front of the decimal separator.
    const std::wstring group = thousandSep.ToStdWstring();
    // With a comma as grouping and a point as decimal separator, "1,234.5" becomes "1234.5" and
    // reads as 1234 hours 30 minutes. A grouping of ":" is left alone, since the colon separates
    // hours from minutes.
    const size_t decimalAt = s.find(decimalSep);
    if (decimalAt != std::wstring::npos && !group.empty() && group.find(decimalSep) == std::wstring::npos &&
        group != L":")
        s = RemoveAll(s.substr(0, decimalAt), group) + s.substr(decimalAt);

    size_t sepAt = std::wstring::npos;
    int separators = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const wchar_t c = s[i];
        if (IsDigit(c))
            continue;
        if (c != L':' && c != L' ' && c != decimalSep)
            return false;
        // A second separator of any kind makes the text ambiguous, so "1:30:00" is refused.
        if (++separators > 1)
            return false;
        sepAt = i;
    }

    long long h = 0;
    long long m = 0;
    if (sepAt != std::wstring::npos)
    {
        const std::wstring before = s.substr(0, sepAt);
        const std::wstring after = s.substr(sepAt + 1);
        if (s[sepAt] == decimalSep)
        {
            // One decimal of an hour is 6 minutes, so "7.5" gives 7 hours and 6 * 5 = 30 minutes.
            // A second decimal is refused.
            if (after.size() > 1)
                return false;
            h = LeadingNumber(before);
            m = 6 * LeadingNumber(after);
        }
        else
        {
            if (after.size() > 2)
                return false;
            // A single digit after the separator counts as minutes, not tens of minutes: "7:5" is
            // 7:05.
            h = LeadingNumber(before);
            m = LeadingNumber(after);
        }
    }
    else if (decimalDisplay)
        h = LeadingNumber(s);
    else if (s.size() <= 2)
        m = LeadingNumber(s);
    else
    {
        // Without a separator the last two digits are the minutes, so "730" is 7:30, while "45" in
        // the branch above is 0:45. With decimal display on, "45" means 45 hours instead.
        h = LeadingNumber(s.substr(0, s.size() - 2));
        m = LeadingNumber(s.substr(s.size() - 2));
    }
    // Tested while still long long, so an excessive hour count is refused before the casts to int.
    if (h > maxHours || m > 59)
        return false;
    hours = static_cast<int>(h);
    minutes = static_cast<int>(m);
    return true;
}

CString KxFormatTimeText(int hours, int minutes, int maxHours, bool decimalDisplay)
{
    // One decimal can only show steps of 6 minutes: 7:30 becomes 7 * 10 + 30 / 6 = 75 tenths.
    // Other minutes fall through to the colon form even with decimal display on.
    if (decimalDisplay && minutes % 6 == 0)
        return FormatFixedPoint(hours * 10 + minutes / 6, 1);
    if (maxHours > 99)
    {
        // The hours are padded to the digit count of the largest value: a maximum of 999 gives
        // width 3, so 7:30 shows as "007:30".
        const int width = static_cast<int>(std::log10(static_cast<double>(maxHours))) + 1;
        return CString::Format("%0*d:%02d", width, hours, minutes);
    }
    return CString::Format("%02d:%02d", hours, minutes);
}

// ---- Coordinates ----------------------------------------------------------

bool KxFormatLatLonText(CKxLatLon& value, const CString& pattern, bool hideZero, CString& text)
{
    // A false result leaves text untouched, so callers can keep what the field shows. With
    // hideZero, a zero gives an empty text and still counts as success.
    if (value.IsInvalid())
        return false;
    if (hideZero && std::fabs(value.GetValue()) <= 1e-8)
    {
        text.clear();
        return true;
    }
    const CString formatted = value.FormatText(pattern);
    // Asked again because the value is passed to the formatting as a modifiable object and its
    // state may differ afterwards.
    if (value.IsInvalid())
        return false;
    text = formatted;
    return true;
}

// ---- Attaching to a text control ---------------------------------------------

CKxTextInput::~CKxTextInput() { Detach(); }

// Detaches first, so one object serves one control at a time. Attaching null only detaches.
void CKxTextInput::Attach(wxTextCtrl* control)
{
    Detach();
    m_ctrl = control;
    if (!m_ctrl)
        return;
    m_ctrl->Bind(wxEVT_DESTROY, &CKxTextInput::OnDestroy, this);
    BindEvents();
    UpdateText();
}

// The parent destroys the new control as its child window; this object merely refers to it.
wxTextCtrl* CKxTextInput::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Attach(new wxTextCtrl(parent, id, wxString(), pos, size, style));
    return m_ctrl;
}

// Leaves the text control itself alive. A second call finds no control and does nothing, so Attach
// and the destructor can call it in any state.
void CKxTextInput::Detach()
{
    if (!m_ctrl)
        return;
    for (auto& unbind : m_unbinders)
        unbind();
    m_unbinders.clear();
    m_ctrl->Unbind(wxEVT_DESTROY, &CKxTextInput::OnDestroy, this);
    m_ctrl = nullptr;
}

void CKxTextInput::OnDestroy(wxWindowDestroyEvent& event)
{
    // Destroy events of child windows can travel up to this handler, so only the attached
    // control's own event clears the pointer.
    if (event.GetEventObject() == m_ctrl)
    {
        // The bindings go with the window.
        m_unbinders.clear();
        m_ctrl = nullptr;
    }
    event.Skip();
}

wxString CKxTextInput::GetText() const { return m_ctrl ? m_ctrl->GetValue() : wxString(); }

void CKxTextInput::SetText(const wxString& text)
{
    // ChangeValue sends no text event, so showing a value does not run OnTextChanged. Equal text
    // is not written again, which leaves the caret and selection as they are.
    if (m_ctrl && m_ctrl->GetValue() != text)
        m_ctrl->ChangeValue(text);
}

// ---- Number control ---------------------------------------------------------

CString CKxNumCtrl::s_focusText;

CKxNumCtrl::CKxNumCtrl(int decimals)
    : m_decimalSep(::GetDecimalSeparator()),
      m_thousandSep(::GetThousandSeparator()),
      m_decimals(decimals)
{
}

void CKxNumCtrl::BindEvents()
{
    Listen(wxEVT_CHAR, &CKxNumCtrl::OnChar);
    Listen(wxEVT_KEY_DOWN, &CKxNumCtrl::OnKeyDown);
    Listen(wxEVT_SET_FOCUS, &CKxNumCtrl::OnSetFocus);
    Listen(wxEVT_KILL_FOCUS, &CKxNumCtrl::OnKillFocus);
    Listen(wxEVT_TEXT, &CKxNumCtrl::OnTextChanged);
}

// The value is an integer scaled by the decimals: 1234 with 2 decimals stands for 12.34.
void CKxNumCtrl::SetValue(int scaled)
{
    m_value = scaled;
    m_valid = true;
    UpdateText();
}

void CKxNumCtrl::UpdateText()
{
    // While m_valid is false the refused text stays in the field for the user to correct.
    if (HasWindow() && m_valid)
        SetText(FormatFixedPoint(m_value, m_decimals));
}

bool CKxNumCtrl::KeyAllowed(const KxNumberKey& key) const
{
    long from = 0;
    long to = 0;
    GetCtrl()->GetSelection(&from, &to);
    return KxNumberKeyAllowed(GetText(), from, to, key, m_decimals, m_decimalSep, m_thousandSep);
}

void CKxNumCtrl::OnChar(wxKeyEvent& event)
{
    const wxChar ch = event.GetUnicodeKey();
    // Navigation keys, control characters and shortcuts pass.
    if (ch == WXK_NONE || ch < 32 || ch == WXK_DELETE || event.ControlDown() || event.AltDown())
    {
        event.Skip();
        return;
    }
    // The character its key's press let pass: the field has taken the
    // selection away meanwhile, so judged again it could be refused.
    if (m_passedAtPress != 0 && static_cast<wchar_t>(ch) == m_passedAtPress)
    {
        m_passedAtPress = 0;
        event.Skip();
        return;
    }
    KxNumberKey key;
    key.ch = static_cast<wchar_t>(ch);
    if (KeyAllowed(key))
        event.Skip();
    else
        KxBeep(KX_BEEP_SIMPLE);
}

void CKxNumCtrl::OnKeyDown(wxKeyEvent& event)
{
    // A pass covers only the character of the latest key press, so a leftover from an earlier key
    // cannot let another character in.
    m_passedAtPress = 0;
    const int code = event.GetKeyCode();
    KxNumberKey key;
    if (code == WXK_BACK || code == WXK_DELETE || code == WXK_NUMPAD_DELETE)
        key.kind = code == WXK_BACK ? KxNumberKey::Backspace : KxNumberKey::Delete;
    else
    {
        // A key that types a character is judged at its press: the field
        // takes a selected text away before it offers the character, so a
        // character refused only then would still delete the selection.
        // Keys with Ctrl or Alt (copy, paste, a label's key) and keys that
        // type nothing go on.
        const unsigned c = KxTypedCharacter(event);
        if (c < 0x20 || c == 0x7F || (event.GetModifiers() & ~wxMOD_SHIFT) != 0 || !GetCtrl()->IsEditable())
        {
            event.Skip();
            return;
        }
        key.ch = static_cast<wchar_t>(c);
    }
    if (KeyAllowed(key))
    {
        if (key.kind == KxNumberKey::Char)
            m_passedAtPress = key.ch;
        // Skipping lets the key go on to produce its character event. A refused key is not
        // skipped, so the field and its selection stay unchanged.
        event.Skip();
    }
    else
        KxBeep(KX_BEEP_SIMPLE);
}

void CKxNumCtrl::OnSetFocus(wxFocusEvent& event)
{
    s_focusText = GetText();
    event.Skip();
    GetCtrl()->SelectAll();
}

void CKxNumCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    CString text = GetText();
    text.Trim(true).Trim(false);
    // An untouched field showing the stored value is not parsed again, which spares a value whose
    // text the parser would refuse, such as one with a minus sign. An untouched text that differs
    // from the stored value is still read, so a refused entry beeps again.
    if (text == s_focusText && s_focusText == FormatFixedPoint(m_value, m_decimals))
        return;
    int value = 0;
    if (KxParseNumberText(text, m_decimals, m_decimalSep, m_thousandSep, value))
    {
        m_value = value;
        m_valid = true;
        UpdateText();
    }
    else
    {
        m_valid = false;
        KxBeep(KX_BEEP_ERROR);
    }
}

void CKxNumCtrl::OnTextChanged(wxCommandEvent& event)
{
    CString text = GetText();
    text.Trim(true).Trim(false);
    int value = 0;
    m_valid = KxParseNumberText(text, m_decimals, m_decimalSep, m_thousandSep, value);
    // While the text is unreadable, m_value keeps the last number that could be read.
    if (m_valid)
        m_value = value;
    event.Skip();
}

// ---- Time control -----------------------------------------------------------

CString CKxTimeCtrl::s_focusText;

CKxTimeCtrl::CKxTimeCtrl(int maximumHours) : m_decimalSep(::GetDecimalSeparator()), m_maxHours(maximumHours) {}

void CKxTimeCtrl::BindEvents()
{
    Listen(wxEVT_SET_FOCUS, &CKxTimeCtrl::OnSetFocus);
    Listen(wxEVT_KILL_FOCUS, &CKxTimeCtrl::OnKillFocus);
}

void CKxTimeCtrl::SetDecimal(bool on)
{
    if (on == m_decimal)
        return;
    // Decimal display is not switched on while the minutes are no multiple of 6: at 7:45 the
    // request leaves the field in the colon form.
    m_decimal = on && m_minutes % 6 == 0;
    if (m_valid)
        UpdateText();
}

void CKxTimeCtrl::SetTime(const COleDateTime& time)
{
    // A time that is not valid has no hours and minutes: it shows as 00:00.
    m_hours = time.IsValid() ? time.GetHour() : 0;
    m_minutes = time.IsValid() ? time.GetMinute() : 0;
    m_valid = true;
    UpdateText();
}

void CKxTimeCtrl::SetTimeOfDay(int minutes)
{
    // A negative time counts back from midnight: -30 becomes 1410, which is 23:30. Only one day is
    // added.
    if (minutes < 0)
        minutes += 1440;
    SetMinutes(minutes);
}

void CKxTimeCtrl::SetMinutes(int minutes)
{
    m_hours = minutes / 60;
    m_minutes = minutes % 60;
    m_valid = true;
    UpdateText();
}

COleDateTime CKxTimeCtrl::GetTime() const
{
    // 30 December 1899 is day zero of OLE dates, so the result carries a time of day and no date.
    COleDateTime time;
    if (m_valid)
        time.SetDateTime(1899, 12, 30, m_hours, m_minutes, 0);
    else
        time.SetStatus(COleDateTime::invalid);
    return time;
}

void CKxTimeCtrl::UpdateText()
{
    // A field that holds a refused text keeps it until the pilot changes it
    // or a value is set: it must not look valid while it is not.
    if (HasWindow() && m_valid)
        SetText(KxFormatTimeText(m_hours, m_minutes, m_maxHours, m_decimal));
}

// Compares with the text of the time field entered last, so the answer is meaningful only for that
// field.
bool CKxTimeCtrl::IsModified() const
{
    CString text = GetText();
    text.Trim(true).Trim(false);
    return text != s_focusText;
}

int CKxTimeCtrl::GetFocusMinutes() { return ParseMinutes(s_focusText); }

void CKxTimeCtrl::OnSetFocus(wxFocusEvent& event)
{
    s_focusText = GetText();
    s_focusText.Trim(true).Trim(false);
    event.Skip();
    GetCtrl()->SelectAll();
}

void CKxTimeCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    CString text = GetText();
    text.Trim(true).Trim(false);
    // Text left as it was is not parsed, so the stored time stays and an earlier refused entry
    // does not beep again.
    const bool modified = text != s_focusText;
    if (modified)
    {
        int hours = m_hours;
        int minutes = m_minutes;
        if (KxParseTimeText(text, m_decimalSep, ::GetThousandSeparator(), m_maxHours, m_decimal, hours, minutes))
        {
            m_hours = hours;
            m_minutes = minutes;
            m_valid = true;
            UpdateText();
        }
        else
        {
            m_valid = false;
            KxBeep(KX_BEEP_ERROR);
        }
    }
    // Runs after the new time is stored, and also when the text was refused. The second argument
    // comes from the text at focus time, so the callback can compare old and new.
    if (m_onLeft)
        m_onLeft(modified, GetFocusMinutes());
}

// ---- Coordinate control -------------------------------------------------------

CString CKxLatLonCtrl::s_focusText;

namespace {
// A coordinate's text holds a number and no letter but the hemispheres'
// (the free-form reading would take "abc" for 0).
bool HoldsCoordinate(const CString& text)
{
    bool digit = false;
    for (wxUniChar c : text)
    {
        if (wxIsdigit(c))
            digit = true;
        else if (wxIsalpha(c) && wxString("NSEWOnsewo").Find(c) == wxNOT_FOUND)
            return false;
    }
    return digit;
}
} // namespace

CKxLatLonCtrl::CKxLatLonCtrl(bool longitude)
    : m_longitude(longitude),
      m_value(longitude ? CKxLatLon::Longitude : CKxLatLon::Latitude),
      m_pattern(wxString::FromUTF8("%H %D\xC2\xB0 %.3m'"))
{
}

void CKxLatLonCtrl::BindEvents()
{
    Listen(wxEVT_SET_FOCUS, &CKxLatLonCtrl::OnSetFocus);
    Listen(wxEVT_KILL_FOCUS, &CKxLatLonCtrl::OnKillFocus);
}

void CKxLatLonCtrl::SetFormat(const CString& pattern)
{
    m_pattern = pattern;
    UpdateText();
}

void CKxLatLonCtrl::SetHideZero(bool hide)
{
    m_hideZero = hide;
    UpdateText();
}

void CKxLatLonCtrl::SetValue(double degrees)
{
    // A value that turns out not valid is stored but leaves the shown text alone.
    m_value.Set(degrees, m_pattern, Kind());
    if (IsValid())
        UpdateText();
}

double CKxLatLonCtrl::GetAbsValue() const { return std::fabs(m_value.GetValue()); }

// Brings the value up to date without waiting for the focus to leave, and tells whether it is a
// usable coordinate. An empty field counts as 0.
bool CKxLatLonCtrl::ReadText()
{
    CString shown;
    // If the field still shows exactly what the stored value formats to, it is not parsed. Reading
    // it back would cut the value to the decimals shown.
    if (HasWindow() && !(KxFormatLatLonText(m_value, m_pattern, m_hideZero, shown) && shown == GetText()))
    {
        CString text = GetText();
        text.Trim(true).Trim(false);
        if (text.empty())
            m_value.Set(0, m_pattern, Kind());
        else
        {
            m_value.Parse(text, CString(), Kind());
            if (!m_value.IsInvalid() && (m_value.GetKind() != Kind() || !HoldsCoordinate(text)))
                m_value.SetKind(CKxLatLon::Invalid);
        }
        if (!m_value.IsInvalid())
            UpdateText();
    }
    // Applies to set values as well as typed ones. The isfinite test refuses infinities and NaN.
    return !m_value.IsInvalid() && std::isfinite(m_value.GetValue()) &&
           std::fabs(m_value.GetValue()) <= (m_longitude ? 180.0 : 90.0);
}

void CKxLatLonCtrl::UpdateText()
{
    CString text;
    if (HasWindow() && KxFormatLatLonText(m_value, m_pattern, m_hideZero, text))
        SetText(text);
}

void CKxLatLonCtrl::OnSetFocus(wxFocusEvent& event)
{
    s_focusText = GetText();
    event.Skip();
    GetCtrl()->SelectAll();
}

void CKxLatLonCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    const CString text = GetText();
    // Unchanged text keeps the stored value with its full precision, including digits the pattern
    // does not show.
    if (text == s_focusText)
        return;
    m_value.Parse(text, CString(), Kind());
    // A hemisphere letter of the other kind (E or W in a latitude, N or S in
    // a longitude) would store the number as the wrong coordinate.
    if (!m_value.IsInvalid() && (m_value.GetKind() != Kind() || (!text.empty() && !HoldsCoordinate(text))))
        m_value.SetKind(CKxLatLon::Invalid);
    if (m_value.IsInvalid())
        KxBeep(KX_BEEP_ERROR);
    else
        UpdateText();
}
