#include "app/EndRequest.h"

#include "app/MainFrm.h"
#include "platform/Seams.h"
#include "ui/KxToolkitWindows.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {
// The signals that end the program as its close does: a request to end
// (a logout, a service manager), Ctrl+C in its terminal, and its terminal
// closed.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe; -1 before the handlers are installed and once
// the pipe is about to close.
std::atomic<int> g_wakeFd{-1};
// Handlers that run now (on any thread): the pipe is closed only once none
// may still write into it, so no byte goes into a descriptor reused since.
std::atomic<int> g_handlersRunning{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnTerminateSignal(int)
{
    ++g_handlersRunning;
    KxSetEndingOnSignal();
    const int saved = errno;
    const int fd = g_wakeFd;
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
    --g_handlersRunning;
}

// The modal dialogs in the order their loops were entered. Only the
// innermost modal loop can be left: a dialog ended from a loop nested in its
// own (a message box over a wizard) is hidden, but its loop runs on and
// keeps the main window disabled.
class CModalDialogs : public wxModalDialogHook
{
public:
    wxDialog* Innermost() const { return m_open.empty() ? nullptr : m_open.back(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto last = std::find(m_open.rbegin(), m_open.rend(), dialog);
        if (last != m_open.rend())
            m_open.erase(std::next(last).base());
    }

private:
    std::vector<wxDialog*> m_open;
};

CModalDialogs& ModalDialogs()
{
    static CModalDialogs dialogs;
    return dialogs;
}
} // namespace

CEndRequest::CEndRequest() = default;

CEndRequest::~CEndRequest()
{
    Stop();
    if (m_wakeRead < 0)
        return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    for (const int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
    // A handler that began before may still hold the descriptor.
    g_wakeFd = -1;
    while (g_handlersRunning > 0)
        ::sched_yield();
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

bool CEndRequest::Requested() { return KxEndingOnSignal(); }

void CEndRequest::Install()
{
    int fds[2];
    if (m_wakeRead < 0 && ::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
        g_wakeFd = m_wakeWrite;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminateSignal;
    // A call that a signal interrupts elsewhere (a read of a flight timer's
    // serial port) goes on instead of failing with EINTR: the end is the
    // event loop's business, not that call's.
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
    ModalDialogs().Register();
    // Watched from here on, in whatever loop runs: a box the start shows
    // before the main window (the notice of an unreadable settings file)
    // ends as well as one over the window.
    m_timer = std::make_unique<wxTimer>();
    m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    if (m_wakeRead >= 0 && !m_wakeSource)
    {
        m_wakeHandler = std::make_unique<CFdWatch>([this]() {
            char buffer[64];
            while (::read(m_wakeRead, buffer, sizeof buffer) > 0)
            {
            }
            Step();
        });
        m_wakeSource.reset(wxEventLoopBase::AddSourceForFD(m_wakeRead, m_wakeHandler.get(), wxEVENT_SOURCE_INPUT));
    }
}

void CEndRequest::Stop()
{
    if (m_timer)
        m_timer->Stop();
    m_wakeSource.reset();
}

bool CEndRequest::BetweenTwoEvents(const CMainFrame* window)
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!wxTheApp || !wxTheApp->IsMainLoopRunning() || !active || !active->IsMain() || active->IsYielding())
        return false;
    if ((window && window->GetModalFrame()) || ModalDialogs().Innermost() || KxToolkitPopupMenuShown())
        return false;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
            return false;
    // The toolkit's own dialogs (the print dialog) hold a grab while they
    // are up.
    return !KxToolkitGrabHeld();
}

void CEndRequest::Step()
{
    if (!Requested())
        return;
    if (m_timer && !m_timer->IsRunning())
        m_timer->Start(100);
    // A pop-up menu spins the loop of the window below it: it goes first,
    // whatever is open beneath it.
    if (KxCloseToolkitPopupMenus() || KxCancelToolkitDialogs())
        return;
    if (wxDialog* dialog = ModalDialogs().Innermost())
    {
        // A dialog that is ending already, or whose loop has not started
        // yet, is left to a later step.
        if (dialog->IsModal() && (!m_inClose || dynamic_cast<wxMessageDialogBase*>(dialog)))
            dialog->EndModal(wxID_CANCEL);
        return;
    }
    if (!m_window || m_closeAsked)
        return;
    if (wxFrame* modal = m_window->GetModalFrame())
    {
        // Its loop dispatches the main loop's events itself.
        const wxEventLoopBase* active = wxEventLoopBase::GetActive();
        if (active && active->IsMain() && !active->IsYielding())
            modal->Close(true);
        return;
    }
    if (!BetweenTwoEvents(m_window))
        return;
    // The window is deleted when the loop next runs idle, and only an event
    // wakes the loop.
    m_closeAsked = true;
    m_inClose = true;
    m_window->Close(true);
    m_inClose = false;
    wxWakeUpIdle();
}
