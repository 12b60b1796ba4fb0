// The keys of a control that draws its own focus mark (the command bar, the
// navigation bar, the tab strip): whether it has them, whether its mark
// shows, Escape handing them back to the owner, and the dotted frame.
// The mark shows while the control has the keys. Keys that came with a
// click show none until a key is pressed; keys from another control of the
// same window show it at once; keys coming back from another window (a
// dialog the control opened has closed) keep the mark as it was when they
// left.
#pragma once

#include "ui/KxRect.h"

class wxColour;
class wxDC;
class wxFocusEvent;
class wxWindow;

class CKxKeyFocus
{
public:
    explicit CKxKeyFocus(wxWindow& control) : m_control(control) {}

    bool HasKeys() const { return m_hasFocus; }
    // The mark is on: it shows whenever the control has the keys.
    bool IsMarkOn() const { return m_markOn; }
    bool IsShown() const { return m_hasFocus && m_markOn; }
    void ShowMark() { m_markOn = true; }
    void HideMark() { m_markOn = false; }

    // A left press on the control: the toolkit gives it the keys after the
    // press when it lacks them, and they come with the click then.
    void Pressed() { m_clickFocus = !m_hasFocus; }
    void Released() { m_clickFocus = false; }

    // wxEVT_SET_FOCUS or wxEVT_KILL_FOCUS reached the control.
    void Track(const wxFocusEvent& event);

    // Escape: asks the owner (the control's parent), by the notification
    // code, to give the keys back to its main control; true when it did.
    bool HandBack(int code) const;

    // The mark: a dotted frame, which shows also while another item is lit.
    static void Draw(wxDC& dc, const KxRc& rect, const wxColour& colour);

private:
    wxWindow& m_control;
    bool m_hasFocus = false;
    // Until a click hides it, the first keys the control gets show the mark.
    bool m_markOn = true;
    bool m_clickFocus = false;
};
