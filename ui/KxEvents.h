// How the controls report to their owners. A notification is a CKxNotifyEvent
// of type wxEVT_KX_NOTIFY whose id is the sending control's id and whose code
// says what happened (the numbers in UiIds.h); it is sent synchronously and
// the owner may answer through SetResult. Commands are wxEVT_MENU events with
// the command id, so frames handle toolbar, navigation and menu alike.
#pragma once

#include <wx/colour.h>
#include <wx/event.h>

class CKxNotifyEvent : public wxCommandEvent
{
public:
    explicit CKxNotifyEvent(int code = 0, int controlId = 0, wxObject* from = nullptr);

    int GetCode() const { return m_code; }

    // Payload, named by what the controls carry.
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    const wxColour& GetColour() const { return m_colour; }
    void SetColour(const wxColour& colour) { m_colour = colour; }
    void* GetItem() const { return m_item; }
    void SetItem(void* item) { m_item = item; }
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }

    // The owner's answer; 0 when nobody answered.
    long GetResult() const { return m_result; }
    void SetResult(long result) { m_result = result; }

    wxEvent* Clone() const override { return new CKxNotifyEvent(*this); }

private:
    int m_code;
    int m_index = 0;
    int m_value = 0;
    bool m_flag = false;
    wxColour m_colour;
    void* m_item = nullptr;
    wxString m_text;
    long m_result = 0;
};

wxDECLARE_EVENT(wxEVT_KX_NOTIFY, CKxNotifyEvent);

// Sends the notification to the target window only (it does not travel to
// the target's parents) and answers the owner's result.
long KxSendNotify(wxWindow* target, CKxNotifyEvent& event);
// Posts a command (wxEVT_MENU with that id) to the target, from a control.
void KxPostCommand(wxWindow* target, int commandId, wxObject* from);
// Sends a command synchronously; true when a handler took it.
bool KxSendCommand(wxWindow* target, int commandId, wxObject* from);

// Presses the button as a click does: its click event goes to the button and
// on to its window.
class wxButton;
void KxPressButton(wxButton& button);

// Return on a focused link of the toolkit acts as its click does: the link
// opens its address (its window's handler, when it has one, decides how).
// True when the window is such a link and it acted.
bool KxActivateLink(wxWindow* focus);
