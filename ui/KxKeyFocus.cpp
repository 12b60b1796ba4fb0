/*
 * Turns focus events into the mark's state, passes Escape to the parent and draws the frame.
 */
#include "ui/KxKeyFocus.h"

#include "ui/KxEvents.h"

#include <wx/dc.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

void CKxKeyFocus::Track(const wxFocusEvent& event)
{
    m_hasFocus = event.GetEventType() == wxEVT_SET_FOCUS;
    if (!m_hasFocus)
        return;
    const bool clickFocus = m_clickFocus;
    // Spent on one focus gain, so a later one by keyboard is not taken for a click.
    m_clickFocus = false;
    if (clickFocus || wxGetMouseState().LeftIsDown())
    {
        m_markOn = false;
        return;
    }
    // The window losing the keys; when null, the mark stays as it was.
    const wxWindow* from = event.GetWindow();
    if (from && wxGetTopLevelParent(const_cast<wxWindow*>(from)) == wxGetTopLevelParent(&m_control))
        m_markOn = true;
}

bool CKxKeyFocus::HandBack(int code) const
{
    CKxNotifyEvent notify(code, m_control.GetId(), &m_control);
    return KxSendNotify(m_control.GetParent(), notify) != 0;
}

void CKxKeyFocus::Draw(wxDC& dc, const KxRc& rect, const wxColour& colour)
{
    // A filled brush would paint over the item inside the frame.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(rect.ToWx());
}
