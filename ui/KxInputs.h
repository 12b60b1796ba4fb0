// Edit controls for the values of a logbook: fixed-point numbers (money),
// times of day and durations, latitudes and longitudes. Each keeps a typed
// value beside its text, reads the text when the user leaves the control,
// shows it again in its canonical form, and beeps instead of showing a
// message when the text is not acceptable; pages ask IsValid.
//
// The reading and display rules are plain functions below, so they are
// tested without a display.
#pragma once

#include "core/aviation/KxLatLon.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <wx/textctrl.h>

#include <functional>
#include <vector>

// ---- Beeps ----------------------------------------------------------------

// Beep kinds: a simple beep for a refused key, the error beep for a text
// that cannot be read.
constexpr unsigned KX_BEEP_SIMPLE = 0x0;
constexpr unsigned KX_BEEP_ERROR = 0x10; // MB_ICONHAND

// Rings the bell; tests install a handler that counts instead.
void KxBeep(unsigned kind);
void KxSetBeepHandler(std::function<void(unsigned kind)> handler);

// ---- Numbers --------------------------------------------------------------

// A number text without thousands separators holds only digits and at most
// one decimal separator followed by at most `decimals` digits. Empty is valid.
// A number too large for the scaled integer counts as invalid.
bool KxIsNumberTextValid(const CString& text, int decimals, wchar_t decimalSep, const CString& thousandSep);
// Reads a valid text into the value scaled by 10^decimals; false (value
// unchanged) for an invalid one.
bool KxParseNumberText(const CString& text, int decimals, wchar_t decimalSep, const CString& thousandSep, int& value);

// What the typing filter is asked about.
struct KxNumberKey
{
    enum Kind
    {
        Char,
        Backspace,
        Delete
    } kind = Char;
    wchar_t ch = 0;
};
// The typing filter: whether the key may change the text, whose selection
// runs from `from` to `to` (equal when nothing is selected; the caret then
// stands there).
bool KxNumberKeyAllowed(const CString& text, long from, long to, const KxNumberKey& key, int decimals,
                        wchar_t decimalSep, const CString& thousandSep);

// ---- Times ----------------------------------------------------------------

// Reads a time text (already trimmed) into hours and minutes: "h:mm", "h mm",
// decimal hours with one decimal ("1,5" is 1:30), or digits only (minutes
// for one or two digits, hhmm for more, whole hours in decimal display).
// Hours and minutes change only when the text is valid.
bool KxParseTimeText(const CString& text, wchar_t decimalSep, const CString& thousandSep, int maxHours,
                     bool decimalDisplay, int& hours, int& minutes);
// The display: one decimal when decimalDisplay and the minutes are whole
// tenths of an hour, else "hh:mm" with the hours as wide as the maximum.
CString KxFormatTimeText(int hours, int minutes, int maxHours, bool decimalDisplay);

// ---- Coordinates ----------------------------------------------------------

// The display of a coordinate: false when the value is invalid (the text is
// then left as it is); empty for hideZero and a value within 1e-8 of 0.
bool KxFormatLatLonText(CKxLatLon& value, const CString& pattern, bool hideZero, CString& text);

// ---- Controls ---------------------------------------------------------------

// The three inputs attach to a text control, as a dialog attaches them to the
// edit controls it lays out (or Create makes one). They listen to its events;
// the control keeps being an ordinary wxTextCtrl for sizers and tab order.
class CKxTextInput : public wxEvtHandler
{
public:
    CKxTextInput() = default;
    CKxTextInput(const CKxTextInput&) = delete;
    CKxTextInput& operator=(const CKxTextInput&) = delete;
    ~CKxTextInput() override;

    // Attaches to an existing control (null detaches) and shows the value.
    void Attach(wxTextCtrl* control);
    // Creates a single-line text control and attaches to it.
    wxTextCtrl* Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0);
    wxTextCtrl* GetCtrl() const { return m_ctrl; }
    // The control's window exists.
    bool HasWindow() const { return m_ctrl != nullptr; }
    virtual void UpdateText() = 0;

protected:
    wxString GetText() const;
    // Replaces the text without a change notification.
    void SetText(const wxString& text);
    virtual void BindEvents() = 0;
    // Binds a handler of the derived input to the control, to be unbound
    // again when the input detaches.
    template <class Event, class Input>
    void Listen(const wxEventTypeTag<Event>& type, void (Input::*method)(Event&))
    {
        Input* self = static_cast<Input*>(this);
        m_ctrl->Bind(type, method, self);
        wxTextCtrl* ctrl = m_ctrl;
        m_unbinders.push_back([ctrl, type, method, self] { ctrl->Unbind(type, method, self); });
    }

private:
    void OnDestroy(wxWindowDestroyEvent& event);
    void Detach();

    wxTextCtrl* m_ctrl = nullptr;
    std::vector<std::function<void()>> m_unbinders;
};

// Fixed-point number input. Keys that would make the text unreadable are
// refused with a beep.
class CKxNumCtrl : public CKxTextInput
{
public:
    explicit CKxNumCtrl(int decimals);

    void SetValue(int scaled);
    int GetValue() const { return m_value; }
    bool IsValid() const { return m_valid; }
    void UpdateText() override;

    wchar_t GetDecimalSeparator() const { return m_decimalSep; }
    const CString& GetThousandSeparator() const { return m_thousandSep; }

protected:
    void BindEvents() override;

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    bool KeyAllowed(const KxNumberKey& key) const;

    wchar_t m_decimalSep;
    CString m_thousandSep;
    int m_decimals;
    int m_value = 0;
    bool m_valid = true;
    // The character whose key's press was let pass, until it arrives.
    wchar_t m_passedAtPress = 0;
    static CString s_focusText;
};

// Time of day or duration in hours and minutes. Typing is free; the text is
// read when the control is left.
class CKxTimeCtrl : public CKxTextInput
{
public:
    explicit CKxTimeCtrl(int maximumHours);

    void SetMaxHours(int maximumHours) { m_maxHours = maximumHours; }
    int GetMaxHours() const { return m_maxHours; }
    void SetDecimal(bool on);
    bool IsDecimal() const { return m_decimal; }

    void SetTime(const COleDateTime& time);
    void SetTimeOfDay(int minutes);
    void SetMinutes(int minutes);
    COleDateTime GetTime() const;
    int GetHours() const { return m_valid ? m_hours : -1; }
    int GetMinutesPart() const { return m_valid ? m_minutes : -1; }
    int GetMinutes() const { return m_valid ? m_hours * 60 + m_minutes : -1; }
    bool IsValid() const { return m_valid; }
    void UpdateText() override;

    // The trimmed text differs from the text it had when it got the focus.
    bool IsModified() const;
    // The minutes the focused time control showed when it got the focus.
    static int GetFocusMinutes();
    // Called each time the control is left, after it has read its text:
    // whether the text was changed since it got the focus, and the minutes
    // it showed then. What the handler completes is in place before the
    // next field takes the focus (and selects its text), so keys typed
    // there replace the completed text.
    using LeftHandler = std::function<void(bool modified, int focusMinutes)>;
    void SetLeftHandler(LeftHandler handler) { m_onLeft = std::move(handler); }

protected:
    void BindEvents() override;

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wchar_t m_decimalSep;
    bool m_decimal = false;
    int m_maxHours;
    int m_hours = 0;
    int m_minutes = 0;
    bool m_valid = true;
    LeftHandler m_onLeft;
    static CString s_focusText;
};

// Latitude or longitude input.
class CKxLatLonCtrl : public CKxTextInput
{
public:
    explicit CKxLatLonCtrl(bool longitude);

    void SetFormat(const CString& pattern);
    void SetHideZero(bool hide);
    void SetValue(double degrees);
    // The signed value in degrees (south and west negative).
    double GetValue() const { return m_value.GetValue(); }
    double GetAbsValue() const;
    bool IsValid() const { return !m_value.IsInvalid(); }
    // Reads a text typed since the value was last shown (one confirmed
    // without leaving the field; an empty text is 0); true when the value is
    // a coordinate of the control's kind within 90 (180) degrees.
    bool ReadText();
    void UpdateText() override;

protected:
    void BindEvents() override;

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    int Kind() const { return m_longitude ? CKxLatLon::Longitude : CKxLatLon::Latitude; }

    bool m_longitude;
    bool m_hideZero = false;
    CKxLatLon m_value;
    CString m_pattern;
    static CString s_focusText;
};
