#include "ui/KxMessageBox.h"

#include "core/text/TextChoice.h"
#include "ui/UiIds.h"

#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "ui/KxSplash.h"
#include "ui/KxToolkitWindows.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/evtloop.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// A call a worker waits for. The toolkit's own queue (CallAfter) cannot be
// run selectively while the main thread waits for a worker, so the calls
// also sit in this queue, which such a wait serves by itself.
struct MainThreadCall
{
    const std::function<void()>* fn;
    bool done = false;
};

std::mutex g_callMutex;
std::condition_variable g_callDone;
std::deque<MainThreadCall*> g_calls;
} // namespace

void KxRunOnMainThread(const std::function<void()>& fn)
{
    if (wxIsMainThread() || !wxTheApp)
    {
        fn();
        return;
    }
    MainThreadCall call{&fn};
    {
        std::lock_guard<std::mutex> lock(g_callMutex);
        g_calls.push_back(&call);
    }
    wxTheApp->CallAfter([] { KxServeMainThreadCalls(); });
    std::unique_lock<std::mutex> lock(g_callMutex);
    g_callDone.wait(lock, [&call] { return call.done; });
}

void KxServeMainThreadCalls()
{
    if (!wxIsMainThread())
        return;
    for (;;)
    {
        MainThreadCall* call = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_callMutex);
            if (g_calls.empty())
                return;
            call = g_calls.front();
            g_calls.pop_front();
        }
        (*call->fn)();
        {
            std::lock_guard<std::mutex> lock(g_callMutex);
            call->done = true;
        }
        g_callDone.notify_all();
    }
}

namespace {
// A yield for window events runs none of the toolkit's queued calls, and on
// GTK it also takes back the wake-up of the idle processing that queuing
// them asked for: a worker's result queued before or during the yield would
// lie in the queue, the loop asleep, until some input came. The wake-up is
// asked for again once the yield is over.
void WakeForQueuedCalls()
{
    if (wxTheApp && wxTheApp->HasPendingEvents())
        wxWakeUpIdle();
}
} // namespace

void KxYieldWindowEvents()
{
    if (!wxTheApp || !wxIsMainThread())
        return;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        WakeForQueuedCalls();
        return;
    }
    // Before the main loop: a loop made for the yield takes the events.
    const std::unique_ptr<wxEventLoopBase> temporary(wxTheApp->GetTraits()->CreateEventLoop());
    temporary->YieldFor(wxEVT_CATEGORY_UI);
    WakeForQueuedCalls();
}

bool KxWaitForWorker(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Outside a running event loop (start-up, shutdown) a temporary one
    // does the repainting.
    std::unique_ptr<wxEventLoopBase> temporary;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop && wxTheApp && wxIsMainThread())
    {
        temporary.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = temporary.get();
    }
    while (!done())
    {
        if (milliseconds >= 0 && std::chrono::steady_clock::now() >= end)
            return done();
        KxServeMainThreadCalls();
        // Only the windowing system's window events (painting, sizing): keys
        // and clicks stay queued, and a filtered yield runs none of the
        // toolkit's queued events either (among them the task's result).
        if (loop)
        {
            loop->YieldFor(wxEVT_CATEGORY_UI);
            WakeForQueuedCalls();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

namespace {
// Notes a paint of any window inside the top-level window while it lives.
class CKxPaintSeen : public wxEventFilter
{
public:
    explicit CKxPaintSeen(wxWindow& top) : m_top(top) { wxEvtHandler::AddFilter(this); }
    ~CKxPaintSeen() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT)
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
                window && wxGetTopLevelParent(window) == &m_top)
                painted = true;
        return Event_Skip;
    }
    bool painted = false;

private:
    wxWindow& m_top;
};
} // namespace

bool KxWaitUntilDrawn(wxTopLevelWindow& window, int milliseconds)
{
    CKxPaintSeen seen(window);
    bool onScreen = false;
    return KxWaitForWorker(
        [&] {
            if (!onScreen && KxToolkitWindowOnScreen(window.GetHandle()))
            {
                // What the toolkit drew before the manager mapped the window
                // went nowhere: it is drawn again, now on the screen.
                onScreen = true;
                seen.painted = false;
                window.Refresh();
            }
            return onScreen && seen.painted;
        },
        milliseconds);
}

wxWindow* KxMessageOwner(wxWindow* parent)
{
    if (parent)
        return parent;
    // A window on its way out (the closed splash) owns no box: the box would go with it.
    const auto leaving = [](wxWindow* w) {
        return w->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(w));
    };
    // The innermost open modal dialog, else the main window.
    wxWindow* owner = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShown() && !leaving(d))
            owner = d;
    if (owner)
        return owner;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() && !leaving(top) ? top : nullptr;
}

namespace {
// Keeps a shown window centred on its owner while the owner still moves or
// changes its size: a main window that the window manager maximises only
// after the box is on the screen (a busy machine) has another middle.
class CKxCentreOnOwner : public wxEvtHandler
{
public:
    // ownerOffScreen: the owner was not on the screen when the window was
    // shown.
    CKxCentreOnOwner(wxTopLevelWindow& window, wxWindow& owner, bool ownerOffScreen) : m_window(window), m_owner(owner)
    {
        m_owner.Bind(wxEVT_SIZE, &CKxCentreOnOwner::OnOwnerChanged, this);
        m_owner.Bind(wxEVT_MOVE, &CKxCentreOnOwner::OnOwnerChanged, this);
        Bind(wxEVT_TIMER, &CKxCentreOnOwner::OnOwnerWatch, this);
        if (ownerOffScreen)
            m_ownerWatch.Start(50);
    }
    ~CKxCentreOnOwner() override
    {
        m_owner.Unbind(wxEVT_SIZE, &CKxCentreOnOwner::OnOwnerChanged, this);
        m_owner.Unbind(wxEVT_MOVE, &CKxCentreOnOwner::OnOwnerChanged, this);
    }
    // With nearly, a window off its centre by no more than a window
    // manager's frame stays: the toolkit placed it before it knew the
    // frame's sizes, and it is not moved under the pilot's eyes for that.
    void Centre(bool nearly = false)
    {
        if (!m_window.IsShown() || !m_owner.IsShownOnScreen())
            return;
        const wxRect owner = m_owner.GetScreenRect(), window = m_window.GetScreenRect();
        const wxPoint off = owner.GetPosition() + owner.GetSize() / 2 - window.GetPosition() - window.GetSize() / 2;
        if (nearly && std::abs(off.x) <= kFrameSlack && std::abs(off.y) <= kFrameSlack)
            return;
        m_window.CentreOnParent();
    }

private:
    void OnOwnerChanged(wxEvent& e)
    {
        e.Skip();
        // Queued on this handler, so a box closed meanwhile drops it.
        CallAfter([this] { Centre(); });
    }
    // A box shown before the window manager had its owner on the screen is
    // one the manager knew no owner for: it let the owner come over the box
    // at the next click. Once the owner is on the screen, the manager is
    // told the box's owner again and shows the box. (The start shows its
    // windows only over a main window on the screen; a box of another
    // program's call may come earlier.)
    void OnOwnerWatch(wxTimerEvent&)
    {
        wxWindow* owner = wxGetTopLevelParent(&m_owner);
        if (!m_window.IsShown() || !owner || ++m_watched > kWatchTicks)
        {
            m_ownerWatch.Stop();
            return;
        }
        if (!KxToolkitWindowOnScreen(owner->GetHandle()))
            return;
        m_ownerWatch.Stop();
        KxRenewToolkitOwner(m_window.GetHandle(), owner->GetHandle());
        KxPresentToolkitWindow(m_window.GetHandle());
    }
    static constexpr int kWatchTicks = 600; // 30 s at 50 ms
    static constexpr int kFrameSlack = 32;
    wxTimer m_ownerWatch{this};
    int m_watched = 0;
    wxTopLevelWindow& m_window;
    wxWindow& m_owner;
};
} // namespace

void KxBringToFrontWhenShown(wxTopLevelWindow& window)
{
    // Asked once the window manager has the window: a window shown while the
    // pilot has not touched the program yet is otherwise stacked where the
    // manager likes, and gets no keys.
    auto centring = std::make_shared<std::unique_ptr<CKxCentreOnOwner>>();
    window.Bind(wxEVT_SHOW, [&window, centring](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown())
        {
            centring->reset();
            return;
        }
        // Asked as the window is shown: by the time the queued call runs,
        // the manager may have mapped the owner, but it took the window's
        // owner when it was not on the screen yet.
        wxWindow* ownerTop = window.GetParent() ? wxGetTopLevelParent(window.GetParent()) : nullptr;
        const bool ownerOffScreen = ownerTop && !KxToolkitWindowOnScreen(ownerTop->GetHandle());
        window.CallAfter([&window, centring, ownerOffScreen] {
            if (!window.IsShown())
                return;
            if (wxWindow* owner = window.GetParent())
            {
                *centring = std::make_unique<CKxCentreOnOwner>(window, *owner, ownerOffScreen);
                (*centring)->Centre(true);
            }
            KxPresentToolkitWindow(window.GetHandle());
        });
    });
    // The owner outlives the box; its handlers go with the box.
    window.Bind(wxEVT_DESTROY, [&window, centring](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == &window)
            centring->reset();
    });
}

namespace {
// The toolkit's message box, which the X server shows drawn from the moment
// it is mapped: its text and buttons, not what lay beneath it until the
// toolkit's first painting, which comes only once the window manager has
// mapped it and this thread gets to it.
class CKxMessageDialog : public wxGenericMessageDialog
{
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;
    int ShowModal() override
    {
        // What the box's own ShowModal does first (its buttons and text,
        // laid out at its size), done here so that it can be drawn before
        // it is shown.
        DoCreateMsgdialog();
        SendSizeEvent();
        const wxSize inside = GetClientSize();
        KxDrawBeforeShown(GetHandle(), inside.x, inside.y);
        return wxDialog::ShowModal();
    }
};
} // namespace

int KxShowMessageDialog(wxWindow* parent, const wxString& text, const wxString& caption, long style)
{
    long wxStyle = 0;
    const long type = style & MB_TYPEMASK;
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
    // A box with one button has no second one to make the default.
    if ((style & MB_DEFMASK) == MB_DEFBUTTON2 && (wxStyle & (wxYES_NO | wxCANCEL)))
        wxStyle |= (wxStyle & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    else if ((style & MB_DEFMASK) == MB_DEFBUTTON3 && (wxStyle & wxCANCEL))
        wxStyle |= wxCANCEL_DEFAULT;
    // No question is hidden behind the start-up picture.
    CKxSplashThread::CloseActive();
    // The toolkit's own dialog rather than the desktop's: its buttons carry
    // the program's language, not the system's, and it runs the toolkit's
    // modal loop, which a closing program can end (EndModal).
    // Without a caption of its own, the program's name in the program language.
    wxString title = caption.empty() ? UiGetText(6099) : caption;
    if (title.empty())
        title = "Quillaven";
    // The box grows with its longest line: a long one is broken so that the
    // box stays well inside the screen it is shown on.
    wxWindow* owner = KxMessageOwner(parent);
    const int screen = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxRect area = wxDisplay(screen == wxNOT_FOUND ? 0u : static_cast<unsigned>(screen)).GetClientArea();
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxScreenDC dc;
    dc.SetFont(font);
    const int lineWidth = std::min(dc.GetCharWidth() * 80, area.width / 2);
    const wxString wrapped =
        KxWrapText([&](const wxString& line) { return dc.GetTextExtent(line).x <= lineWidth; }, text);
    CKxMessageDialog dialog(owner, wrapped, title, wxStyle);
    const wxString cancel = QvChosenText(IDS_CANCEL);
    if (type == MB_RETRYCANCEL)
        dialog.SetOKCancelLabels(QvChosenText(IDS_RETRY_BUTTON), cancel);
    else if (type == MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels(QvChosenText(IDS_ABORT_BUTTON), QvChosenText(IDS_RETRY_BUTTON),
                                    QvChosenText(IDS_IGNORE_BUTTON));
    else if (wxStyle & wxYES_NO)
        dialog.SetYesNoCancelLabels(QvChosenText(IDS_YES_BUTTON), QvChosenText(IDS_NO_BUTTON), cancel);
    else
        dialog.SetOKCancelLabels("OK", cancel);
    // Escape and the title bar's close answer the box's own "No" where it
    // has no Cancel button, or its "Yes" where the caller says that "Yes"
    // is the answer that changes nothing.
    const bool escapeYes = type == MB_YESNO && (style & MB_ESCAPEYES);
    if ((wxStyle & wxYES_NO) && !(wxStyle & wxCANCEL))
        dialog.SetEscapeId(escapeYes ? wxID_YES : wxID_NO);
    KxBringToFrontWhenShown(dialog);
    const int answer = dialog.ShowModal();
    switch (type)
    {
    case MB_RETRYCANCEL: return answer == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == wxID_YES ? IDABORT : answer == wxID_NO ? IDRETRY : IDIGNORE;
    // Closing a box without a Cancel button (Esc, the title bar) answers
    // one of its own buttons: "No" (or "Yes", as asked) for a question,
    // "OK" for a notice.
    case MB_YESNO: return answer == wxID_YES || (escapeYes && answer != wxID_NO) ? IDYES : IDNO;
    default:
        if (!(wxStyle & (wxYES_NO | wxCANCEL)))
            return IDOK;
        break;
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
