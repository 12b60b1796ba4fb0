/*
 * Carries events from controls to the windows that handle them, and fires buttons and links from
 * code as if clicked. Notifications and sent commands run their handlers before the call returns,
 * while a posted command waits for the event loop. A null target gets nothing.
 */
#include "ui/KxEvents.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_KX_NOTIFY, CKxNotifyEvent);

CKxNotifyEvent::CKxNotifyEvent(int code, int controlId, wxObject* from)
    : wxCommandEvent(wxEVT_KX_NOTIFY, controlId),
      m_code(code)
{
    SetEventObject(from);
}

long KxSendNotify(wxWindow* target, CKxNotifyEvent& event)
{
    if (!target)
        return 0;
    event.StopPropagation();
    target->GetEventHandler()->ProcessEvent(event);
    return event.GetResult();
}

void KxPostCommand(wxWindow* target, int commandId, wxObject* from)
{
    if (!target)
        return;
    wxCommandEvent event(wxEVT_MENU, commandId);
    event.SetEventObject(from);
    // The queue takes a clone of the event, so this local one may go out of scope before a handler
    // runs.
    target->GetEventHandler()->AddPendingEvent(event);
}

bool KxSendCommand(wxWindow* target, int commandId, wxObject* from)
{
    if (!target)
        return false;
    wxCommandEvent event(wxEVT_MENU, commandId);
    event.SetEventObject(from);
    return target->GetEventHandler()->ProcessEvent(event);
}

void KxPressButton(wxButton& button)
{
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.HandleWindowEvent(click);
}

bool KxActivateLink(wxWindow* focus)
{
    auto* link = dynamic_cast<wxHyperlinkCtrl*>(focus);
    if (!link || !link->IsEnabled())
        return false;
    link->SendEvent();
    return true;
}
