#include "ui/KxMessageBox.h"

#include "platform/Seams.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <future>

void KxRunOnMainThread(const std::function<void()>& fn)
{
    if (wxIsMainThread() || !wxTheApp)
    {
        fn();
        return;
    }
    std::promise<void> done;
    wxTheApp->CallAfter([&fn, &done] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

int KxShowMessageDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    long wxStyle = 0;
    const long type = style & MB_TYPEMASK;
    const bool english = UiGetLanguage() != 0;
    switch (type)
    {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: wxStyle = wxOK | wxCANCEL; break;
    case MB_YESNO: wxStyle = wxYES_NO; break;
    case MB_YESNOCANCEL:
    case MB_ABORTRETRYIGNORE: wxStyle = wxYES_NO | wxCANCEL; break;
    default: wxStyle = wxOK; break;
    }
    switch (style & MB_ICONMASK)
    {
    case MB_ICONERROR: wxStyle |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wxStyle |= wxICON_QUESTION; break;
    case MB_ICONWARNING: wxStyle |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: wxStyle |= wxICON_INFORMATION; break;
    default: break;
    }
    if ((style & MB_DEFMASK) == MB_DEFBUTTON2)
        wxStyle |= (wxStyle & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    else if ((style & MB_DEFMASK) == MB_DEFBUTTON3 && (wxStyle & wxCANCEL))
        wxStyle |= wxCANCEL_DEFAULT;
    wxMessageDialog dialog(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr), text,
                           caption.empty() ? wxString("Quillaven") : caption, wxStyle);
    if (type == MB_RETRYCANCEL)
        dialog.SetOKCancelLabels(english ? "&Retry" : "&Wiederholen", english ? "Cancel" : "Abbrechen");
    else if (type == MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels(english ? "&Abort" : "&Abbrechen", english ? "&Retry" : "&Wiederholen",
                                    english ? "&Ignore" : "&Ignorieren");
    const int answer = dialog.ShowModal();
    switch (type)
    {
    case MB_RETRYCANCEL: return answer == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == wxID_YES ? IDABORT : answer == wxID_NO ? IDRETRY : IDIGNORE;
    default: break;
    }
    switch (answer)
    {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

void KxInstallMessageBoxHandler()
{
    KxSetMessageBoxHandler([](const wxString& text, const wxString& caption, long style, unsigned) {
        int answer = IDCANCEL;
        KxRunOnMainThread([&] { answer = KxShowMessageDialog(nullptr, text, caption, style); });
        return answer;
    });
}
